// The records operators write for the clients of a multiplayer game: kept on
// a host only, labelled with the operator being evaluated, read back item by
// item in the order written; complete records leave in one packet when the
// next would not fit, and the record still open moves to the front.
#include "sexp_game_fixture.h"

#include "sexp/operator_codes.h"

#include "network/multi.h"
#include "network/multi_packet.h"
#include "network/multi_sexp.h"
#include "object/object.h"

#include <string>
#include <vector>

using kest::testing::GameHarness;
using sexp_game_test::SharedGame;

namespace {

// An operator that writes one record: a number, a truth value, a float, a
// text and the ship its argument names.
int recording_operator(int node, int, int)
{
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(-7);
    Current_sexp_network_packet.send_bool(true);
    Current_sexp_network_packet.send_float(2.5f);
    Current_sexp_network_packet.send_string("Welcome");
    Current_sexp_network_packet.send_ship(GameHarness::ship_index(CTEXT(node)));
    Current_sexp_network_packet.end_callback();
    return SEXP_TRUE;
}

int sending_without_record(int, int, int)
{
    Current_sexp_network_packet.send_int(1);
    return SEXP_TRUE;
}

// Writes a record of as many one-byte items as its argument says.
int writing_bytes(int node, int, int)
{
    const int count = eval_sexp(node);
    Current_sexp_network_packet.start_callback();
    for (int i = 0; i < count; ++i) {
        Current_sexp_network_packet.send_bool((i & 1) != 0);
    }
    Current_sexp_network_packet.end_callback();
    return SEXP_TRUE;
}

// Writes a record of one text as long as its argument says.
int writing_text(int node, int, int)
{
    const int length = eval_sexp(node);
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_string(std::string(static_cast<std::size_t>(length), 't'));
    Current_sexp_network_packet.end_callback();
    return SEXP_TRUE;
}

std::vector<ubyte> buffer()
{
    return std::vector<ubyte>(
        Current_sexp_network_packet.data, Current_sexp_network_packet.data + Current_sexp_network_packet.packet_size);
}

int size_field_at(const std::vector<ubyte>& bytes, std::size_t at)
{
    return static_cast<short>(bytes[at] | (bytes[at + 1] << 8));
}

class SexpRecords : public SharedGame {
protected:
    void SetUp() override
    {
        SharedGame::SetUp();
        Current_sexp_network_packet.reset();
        m_sent_before = Game->sexp_packets_sent().size();
    }
    void TearDown() override
    {
        Game->set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
        SharedGame::TearDown();
    }

    // The number of PKT_SEXP packets the host sent in this test, and the
    // records of the first.
    std::size_t sent() const { return Game->sexp_packets_sent().size() - m_sent_before; }
    const std::vector<ubyte>& first_sent() const { return Game->sexp_packets_sent()[m_sent_before]; }

    std::size_t m_sent_before = 0;
};

TEST_F(SexpRecords, AHostKeepsRecordsReadBackInOrder)
{
    stand_in(OP_SEND_MESSAGE, recording_operator);
    // Outside a network game nothing is kept.
    EXPECT_TRUE(eval("( send-message \"Courier\" \"High\" \"Welcome\" )").records.empty());

    Game->set_multiplayer_host(true);
    const ushort signature = 4321;
    GameHarness::ship_object("Courier")->net_signature = signature;
    const auto e = eval("( when ( true ) ( send-message \"Courier\" \"High\" \"Welcome\" ) )");
    ASSERT_EQ(e.records.size(), 1u);
    EXPECT_EQ(e.records[0].op_code, OP_SEND_MESSAGE);
    EXPECT_EQ(e.records[0].items.size(), 4u + 1u + 4u + (2u + 7u) + 2u);

    // The packet reads back as written.
    const std::vector<ubyte> packet = buffer();
    sexp_network_packet reader;
    reader.new_packet(packet.data(), static_cast<int>(packet.size()));
    EXPECT_EQ(reader.get_next_operator(), OP_SEND_MESSAGE);
    int number = 0;
    bool flag = false;
    float fraction = 0.0f;
    std::string text;
    int shipnum = -1;
    EXPECT_TRUE(reader.get_int(number));
    EXPECT_TRUE(reader.get_bool(flag));
    EXPECT_TRUE(reader.get_float(fraction));
    EXPECT_TRUE(reader.get_string(text));
    EXPECT_TRUE(reader.get_ship(shipnum));
    EXPECT_EQ(number, -7);
    EXPECT_TRUE(flag);
    EXPECT_EQ(fraction, 2.5f);
    EXPECT_EQ(text, "Welcome");
    EXPECT_EQ(shipnum, GameHarness::ship_index("Courier"));
    // Nothing past the record's items is handed out.
    EXPECT_EQ(reader.current_argument_count, 0);
    EXPECT_FALSE(reader.get_int(number));
    EXPECT_EQ(reader.sexp_bytes_left, 1); // the terminator
    // A few small records stay buffered: nothing was sent.
    EXPECT_EQ(sent(), 0u);
}

TEST_F(SexpRecords, SendingOutsideARecordIsReported)
{
    stand_in(OP_SEND_MESSAGE, sending_without_record);
    EXPECT_TRUE(eval("( send-message \"Courier\" \"High\" \"Welcome\" )").warnings.empty());
    Game->set_multiplayer_host(true);
    const auto e = eval("( send-message \"Courier\" \"High\" \"Welcome\" )");
    ASSERT_EQ(e.warnings.size(), 1u);
    EXPECT_EQ(e.warnings[0], "Attempt to send data in multi_sexp without first starting a callback");
    EXPECT_TRUE(e.records.empty());
}

// Records of 600 and 700 data bytes: the append of the second that no longer
// fits sends the first alone; the open record moves to the front, where its
// end writes its size.
TEST_F(SexpRecords, AFullBufferSendsItsCompleteRecordsAndKeepsTheOpenOne)
{
    stand_in(OP_SEND_MESSAGE, writing_bytes);
    Game->set_multiplayer_host(true);
    ASSERT_EQ(eval("( send-message 600 )").records.size(), 1u);
    EXPECT_EQ(Current_sexp_network_packet.packet_size, 607);
    EXPECT_EQ(sent(), 0u);

    const auto e = eval("( send-message 700 )");
    ASSERT_EQ(e.records.size(), 1u);
    EXPECT_EQ(e.records[0].items.size(), 700u);
    ASSERT_EQ(sent(), 1u);
    const std::vector<ubyte>& first = first_sent();
    ASSERT_EQ(first.size(), 607u);
    EXPECT_EQ(size_field_at(first, 4), 600);
    EXPECT_EQ(first.back(), CALLBACK_TERMINATOR);

    const std::vector<ubyte> rest = buffer();
    ASSERT_EQ(rest.size(), 707u);
    EXPECT_EQ(size_field_at(rest, 4), 700);
    EXPECT_EQ(rest.back(), CALLBACK_TERMINATOR);
    EXPECT_EQ(Current_sexp_network_packet.type[706], SEXP_ITEM_TERMINATOR);
    EXPECT_EQ(Current_sexp_network_packet.type[707], SEXP_ITEM_NONE);
}

TEST_F(SexpRecords, ARecordNoPacketHoldsIsDroppedOnceWarnedAndTheNextRecords)
{
    stand_in(OP_SEND_MESSAGE, writing_bytes);
    Game->set_multiplayer_host(true);
    const auto e = eval("( send-message 1215 )");
    EXPECT_TRUE(e.records.empty());
    ASSERT_EQ(e.warnings.size(), 1u);
    EXPECT_EQ(e.warnings[0], "Sexp send-message has attempted to write too much data to a single packet. It is "
                             "advised that you split this SEXP up into smaller ones");
    EXPECT_EQ(sent(), 0u);
    EXPECT_EQ(Current_sexp_network_packet.packet_size, 0);
    EXPECT_FALSE(Current_sexp_network_packet.cannot_send_data);

    const auto next = eval("( send-message 3 )");
    EXPECT_TRUE(next.warnings.empty());
    ASSERT_EQ(next.records.size(), 1u);
    EXPECT_EQ(next.records[0].items.size(), 3u);
    EXPECT_EQ(Current_sexp_network_packet.packet_size, 10);

    // A text that fits no packet even once the records before it were sent:
    // those leave, the text's record is dropped, the buffer never overruns.
    stand_in(OP_SEND_MESSAGE, writing_text);
    const auto text = eval("( send-message 1213 )");
    ASSERT_EQ(text.warnings.size(), 1u);
    EXPECT_TRUE(text.records.empty());
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(first_sent().size(), 10u) << "the record before it";
    EXPECT_EQ(Current_sexp_network_packet.packet_size, 0);
}

TEST_F(SexpRecords, AnEmptyRecordIsSevenBytesAndYieldsNoValues)
{
    stand_in(OP_SEND_MESSAGE, writing_bytes);
    Game->set_multiplayer_host(true);
    ASSERT_EQ(eval("( send-message 0 )").records.size(), 1u);
    const std::vector<ubyte> packet = buffer();
    ASSERT_EQ(packet.size(), 7u);
    EXPECT_EQ(size_field_at(packet, 4), 0);
    EXPECT_EQ(packet[6], CALLBACK_TERMINATOR);

    sexp_network_packet reader;
    reader.new_packet(packet.data(), 7);
    EXPECT_EQ(reader.get_next_operator(), OP_SEND_MESSAGE);
    int number = 5;
    float fraction = 1.5f;
    bool flag = true;
    ushort value = 9;
    std::string text = "kept";
    char name[32] = "kept";
    vec3d point{{{1.0f, 2.0f, 3.0f}}};
    int shipnum = -1;
    object* objp = nullptr;
    parse_object* p_objp = nullptr;
    EXPECT_FALSE(reader.get_int(number));
    EXPECT_FALSE(reader.get_float(fraction));
    EXPECT_FALSE(reader.get_bool(flag));
    EXPECT_FALSE(reader.get_short(value));
    EXPECT_FALSE(reader.get_string(text));
    EXPECT_FALSE(reader.get_string(name));
    EXPECT_FALSE(reader.get_vec3d(&point));
    EXPECT_FALSE(reader.get_ship(shipnum));
    EXPECT_FALSE(reader.get_object(objp));
    EXPECT_FALSE(reader.get_parse_object(p_objp));
    EXPECT_EQ(number, 5);
    EXPECT_EQ(text, "kept");
    reader.finished_callback();
    EXPECT_EQ(reader.sexp_bytes_left, 0);
    EXPECT_EQ(reader.op_num, -1);
}

// A client of the host: the record bytes of the PKT_SEXP packets queued for it.
class SexpPacketSend : public SexpRecords {
protected:
    void SetUp() override
    {
        SexpRecords::SetUp();
        Game->set_multiplayer_host(true);
        Net_players[1] = net_player_record();
        Net_players[1].flags = NETINFO_FLAG_CONNECTED;
        Net_players[1].player_id = 7;
    }
    void TearDown() override
    {
        Net_players[1] = net_player_record();
        SexpRecords::TearDown();
    }
};

TEST_F(SexpPacketSend, SendsSevenBytesOrMoreAsOnePacket)
{
    for (int i = 0; i < 7; ++i) {
        Current_sexp_network_packet.data[i] = static_cast<ubyte>(i + 1);
    }
    stand_in(OP_SEND_MESSAGE, [](int, int, int) {
        Current_sexp_network_packet.send_sexp_packet(6);
        return SEXP_TRUE;
    });
    const auto e = eval("( send-message 0 )");
    ASSERT_EQ(e.warnings.size(), 1u);
    EXPECT_EQ(e.warnings[0], "Invalid call to send_sexp_packet. Not enough data included!");
    EXPECT_EQ(Net_players[1].s_info.reliable_buffer_size, 0);

    Current_sexp_network_packet.send_sexp_packet(7);
    ASSERT_EQ(Net_players[1].s_info.reliable_buffer_size, 10);
    const ubyte* sent_bytes = Net_players[1].s_info.reliable_buffer;
    EXPECT_EQ(sent_bytes[0], PKT_SEXP);
    EXPECT_EQ(sent_bytes[1] | (sent_bytes[2] << 8), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(sent_bytes[3 + i], i + 1);
    }
}

// The master's frame sends what its records complete; an open record stays.
TEST_F(SexpPacketSend, CompleteRecordsLeaveAtTheEndOfTheFrame)
{
    stand_in(OP_SEND_MESSAGE, writing_bytes);
    ASSERT_EQ(eval("( send-message 2 )").records.size(), 1u);
    ASSERT_EQ(eval("( send-message 1 )").records.size(), 1u);
    EXPECT_EQ(Net_players[1].s_info.reliable_buffer_size, 0);
    multi_sexp_send_complete_records();
    ASSERT_EQ(Net_players[1].s_info.reliable_buffer_size, 3 + 9 + 8);
    EXPECT_EQ(Current_sexp_network_packet.packet_size, 0);
    multi_sexp_send_complete_records();
    EXPECT_EQ(Net_players[1].s_info.reliable_buffer_size, 3 + 9 + 8) << "nothing more to send";
}

} // namespace
