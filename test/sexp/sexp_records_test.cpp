// The records operators write for the clients of a multiplayer game: kept on
// a host only, labelled with the operator being evaluated, read back item by
// item in the order written.
#include "sexp_game_fixture.h"

#include "sexp/operator_codes.h"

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

// Writes a record of as many integers as its argument says.
int writing_many(int node, int, int)
{
    const int count = eval_sexp(node);
    Current_sexp_network_packet.start_callback();
    for (int i = 0; i < count; ++i) {
        Current_sexp_network_packet.send_int(i);
    }
    Current_sexp_network_packet.end_callback();
    return SEXP_TRUE;
}

class SexpRecords : public SharedGame {
protected:
    void TearDown() override
    {
        Game->set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
        SharedGame::TearDown();
    }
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
    const std::vector<ubyte>& packet = Current_sexp_network_packet.current_packet();
    sexp_network_packet reader;
    reader.load_received(packet.data(), static_cast<int>(packet.size()));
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
    EXPECT_EQ(reader.record_bytes_left(), 0);
    EXPECT_FALSE(reader.get_int(number));
    EXPECT_EQ(reader.packet_bytes_left(), 1); // the terminator
}

TEST_F(SexpRecords, SendingOutsideARecordIsReported)
{
    stand_in(OP_SEND_MESSAGE, sending_without_record);
    EXPECT_TRUE(eval("( send-message \"Courier\" \"High\" \"Welcome\" )").warnings.empty());
    Game->set_multiplayer_host(true);
    const auto e = eval("( send-message \"Courier\" \"High\" \"Welcome\" )");
    ASSERT_EQ(e.warnings.size(), 1u);
    EXPECT_EQ(e.warnings[0], "Attempt to send data in multi_sexp.cpp without first starting a callback");
    EXPECT_TRUE(e.records.empty());
}

TEST_F(SexpRecords, RecordsFillPacketsOfAtMost1218Bytes)
{
    stand_in(OP_SEND_MESSAGE, writing_many);
    Game->set_multiplayer_host(true);
    // Records of 6 + 396 + 1 bytes: three fit a packet, the fourth starts the next.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(eval("( send-message 99 )").records.size(), 1u);
    }
    ASSERT_EQ(Current_sexp_network_packet.finished_packets().size(), 1u);
    EXPECT_EQ(Current_sexp_network_packet.finished_packets()[0].size(), 3u * 403u);
    EXPECT_EQ(Current_sexp_network_packet.current_packet().size(), 403u);

    // One record too big for any packet is dropped.
    const auto e = eval("( send-message 400 )");
    EXPECT_TRUE(e.records.empty());
    ASSERT_EQ(e.warnings.size(), 1u);
    EXPECT_EQ(e.warnings[0], "Sexp send-message has attempted to write too much data to a single packet. It is "
                             "advised that you split this SEXP up into smaller ones");
    EXPECT_EQ(Current_sexp_network_packet.records().size(), 4u);
}

} // namespace
