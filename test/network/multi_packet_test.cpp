/*
 * Checks that network fields keep their size, rounding and clamping when written and read back,
 * and that a datagram holding several packets is taken apart correctly. The field tests encode a
 * value, look at the bytes or bits, then decode it. The walk tests register small handlers, feed
 * datagrams to multi_process_datagram or through the loopback socket, and inspect what the
 * handlers appended to the shared Handled list. What a handler reads decides where the next packet
 * starts. Registrations, Net_players, Game_mode and Netgame are globals, so the fixture sets them
 * up before a test and resets them afterwards.
 */
#include "network/multi_packet.h"

#include "network/vlnet2.h"

#include "io/timer.h"
#include "net_loopback.h"
#include "physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kest::testing::FakeReliablePeer;
using kest::testing::LoopbackFamily;

// ---- Field encodings ----

TEST(PacketFields, AStringLongerThanItsDestinationIsCutAndStillSteppedOver)
{
    multi_packet_builder builder(PKT_GAME_CHAT);
    const std::string forty(40, 'n');
    builder.add_string(forty.c_str());
    builder.add_int(0x12345678);
    builder.add_string("");
    // The type byte, a length byte with 40 characters, the int, and a lone length byte of 0 for
    // the empty string.
    ASSERT_EQ(builder.size(), 1 + 41 + 4 + 1);
    EXPECT_EQ(builder.data()[1], 40);

    // The reader starts behind the type byte, so the first read is already the string.
    multi_packet_reader reader(builder.data(), builder.size());
    // Room for 32 characters and the terminator, so 8 of the 40 are dropped. The reader must still
    // advance by the length on the wire, or the int would be read out of the middle of the string.
    char name[33];
    reader.get_string(name, sizeof(name));
    EXPECT_EQ(std::string(name), std::string(32, 'n'));
    EXPECT_EQ(reader.offset(), 1 + 41); // the int is read 41 bytes behind the length byte
    EXPECT_EQ(reader.get_int(), 0x12345678);
    reader.get_string(name, sizeof(name));
    EXPECT_EQ(std::string(name), "");
    EXPECT_FALSE(reader.failed());

    // A string that claims more than the datagram holds fails the reader.
    multi_packet_reader short_reader(builder.data(), 20);
    // Twenty bytes hold the type, the length byte and 18 of the 40 characters that the length
    // announces.
    short_reader.get_string(name, sizeof(name));
    EXPECT_TRUE(short_reader.failed());
    EXPECT_EQ(std::string(name), "");
}

TEST(PacketFields, BitPackedPositionIsScaledAndClamped)
{
    // One unit is 512 steps. The x and z fields have 27 signed bits and y has 26, so the far
    // values stop at different limits. In the last row NaN becomes 0, and 0.001 * 512 = 0.512 goes
    // to 1 instead of being truncated to 0.
    const struct {
        vec3d in;
        int x, y, z; // the packed integers
    } cases[] = {
        {{{{1.0f, -1.0f, 0.5f}}}, 512, -512, 256},
        {{{{1e9f, -1e9f, -1e9f}}}, (1 << 26) - 1, -(1 << 25), -(1 << 26)},
        {{{{NAN, 0.001f, -0.001f}}}, 0, 1, -1},
    };
    for (const auto& c : cases) {
        ubyte data[16] = {};
        vec3d pos = c.in;
        ASSERT_EQ(multi_pack_unpack_position(true, data, &pos), 10);
        bit_stream stream;
        bit_stream_begin(&stream, data);
        // The fields must be read in the order and widths in which they were packed: 27 + 26 + 27
        // = 80 bits, exactly ten bytes.
        EXPECT_EQ(bit_stream_read_signed(&stream, 27), c.x);
        EXPECT_EQ(bit_stream_read_signed(&stream, 26), c.y);
        EXPECT_EQ(bit_stream_read_signed(&stream, 27), c.z);
        EXPECT_EQ(bit_stream_bytes_used(&stream), 10);
        vec3d back{};
        EXPECT_EQ(multi_pack_unpack_position(false, data, &back), 10);
        // Decoding is compared with the packed integer and not with the input, since clamping and
        // rounding have already changed it: 0.001 comes back as 1 / 512, about 0.00195.
        EXPECT_FLOAT_EQ(back.x, c.x / 512.0f);
        EXPECT_FLOAT_EQ(back.y, c.y / 512.0f);
        EXPECT_FLOAT_EQ(back.z, c.z / 512.0f);
    }
    // 80 bits fill the bytes from their highest bit: 512 in 27 bits starts
    // with 17 zero bits and a one.
    ubyte data[16] = {};
    vec3d pos{{{1.0f, -1.0f, 0.5f}}};
    multi_pack_unpack_position(true, data, &pos);
    EXPECT_EQ(data[0], 0x00);
    EXPECT_EQ(data[1], 0x00);
    // Bits 16 and 17 of the stream land in the top of this byte: a zero, then the one, which gives
    // 0x40.
    EXPECT_EQ(data[2], 0x40);
}

TEST(PacketFields, OrientationFieldKeepsFourFloatsAndTheSigns)
{
    // Sixteen bytes of floats and one more byte make up the field, so five of the nine matrix
    // entries have to be rebuilt on reading. The identity has no negative entry, which leaves the
    // last byte 0.
    matrix identity{};
    identity.rvec.x = identity.uvec.y = identity.fvec.z = 1.0f;
    ubyte packet[MULTI_ORIENT_SIZE + 4] = {};
    int size = 0;
    // The position is advanced by the call: size goes from 0 to 17, and offset does the same when
    // reading.
    multi_add_orient(packet, size, &identity);
    ASSERT_EQ(size, 17);
    float floats[4];
    std::memcpy(floats, packet, sizeof(floats));
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[1], 0.0f);
    EXPECT_EQ(floats[2], 0.0f);
    EXPECT_EQ(floats[3], 1.0f);
    EXPECT_EQ(packet[16], 0);
    int offset = 0;
    matrix back{};
    multi_get_orient(packet, offset, &back);
    EXPECT_EQ(offset, 17);
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(back.a1d[i], identity.a1d[i]) << i;
    }

    // A rotation with every sign bit in use comes back within rounding.
    matrix turned{};
    const angles a{0.7f, -2.1f, 2.6f};
    vm_matrix_from_angles(&turned, &a);
    // Both positions go back to 0, otherwise the second matrix would be written and read behind
    // the first.
    size = 0;
    multi_add_orient(packet, size, &turned);
    offset = 0;
    multi_get_orient(packet, offset, &back);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(back.a1d[i], turned.a1d[i], 1e-3f) << i;
    }
}

TEST(PacketFields, SubsystemListPadsToGroupsOfSevenWithContinuationBits)
{
    // A set bit in a flag byte uses up the next entry of values, lowest bit first. The five set
    // bits here take 0.5 for entry 0, 1.0 and 0.25 for entry 2, 2.0 for entry 3 and 0.0 for entry
    // 7. Bit 0x01 is the health and is encoded differently from the higher bits.
    std::vector<ubyte> flags = {0x01, 0, 0x03, 0x40, 0, 0, 0, 0x01};
    std::vector<float> values = {0.5f, 1.0f, 0.25f, 2.0f, 0.0f};
    ubyte data[256] = {};
    const int written = multi_pack_unpack_subsystem_list(true, data, &flags, &values);

    // Walk the bits by hand: entry 0 (health only), 1 (empty), 2 (health
    // and 0x02), 3 (0x40), 4-6 empty, then the continuation bit.
    bit_stream stream;
    bit_stream_begin(&stream, data);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 1), 1u);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 1), 1u);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 7), 63u); // floor(0.5 * 127)
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 1), 0u);  // health was all
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 1), 0u);
    // Two bits read together: the entry is present and has a health value.
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 2), 3u);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 7), 127u);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 1), 1u); // more follows
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 1), 1u);
    // Health has 7 bits and a scale of 127, the other values have 9 bits and a scale of 511. The
    // 127 of the health above therefore means 1.0, while this one is 0.25: 0.25 * 511 = 127.75,
    // rounded down.
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 9), 127u); // floor(0.25 * 511)
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 5), 0u);
    // Binary 10. Without a health value no "more follows" bit is spent, and the five bits for 0x02
    // to 0x20 come directly after.
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 2), 2u); // entry 3: present, no health
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 5), 0u);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 1), 1u);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 9), 511u); // 2.0 clamped
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 3), 0u);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 1), 1u); // continuation after the 7th
    // Entry 7 (health 0), six padding entries, and the final 0.
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 3), 6u);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 7), 0u);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 1), 0u);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 6), 0u);
    EXPECT_EQ(bit_stream_read_unsigned(&stream, 1), 0u); // no group after the 14th
    // The reads above add up to 75 bits, which need ten bytes.
    EXPECT_EQ(bit_stream_bytes_used(&stream), written);

    std::vector<ubyte> flags_back;
    std::vector<float> values_back;
    // When reading, the last argument limits how many bytes may be used; the writing calls leave
    // it out.
    EXPECT_EQ(multi_pack_unpack_subsystem_list(false, data, &flags_back, &values_back, written), written);
    std::vector<ubyte> expected_flags = {0x01, 0, 0x03, 0x40, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(flags_back, expected_flags); // padded to 14, and one more
    ASSERT_EQ(values_back.size(), 5u);
    // The health went out as 63 of 127, so 0.5 returns as about 0.496. The 2.0 was clamped to 511
    // of 511 and returns as 1.0.
    EXPECT_FLOAT_EQ(values_back[0], 63.0f / 127.0f);
    EXPECT_FLOAT_EQ(values_back[3], 1.0f);

    // A list whose continuation bits never end stops at the datagram's end.
    ubyte endless[8];
    std::memset(endless, 0xFF, sizeof(endless));
    flags_back.clear();
    values_back.clear();
    // The result is -1 instead of a byte count, so it must be checked before it is used to advance
    // through a packet.
    EXPECT_EQ(multi_pack_unpack_subsystem_list(false, endless, &flags_back, &values_back, 8), -1);

    std::vector<ubyte> none;
    // An empty flag list takes no bytes at all, not even a continuation bit, although values still
    // has entries.
    EXPECT_EQ(multi_pack_unpack_subsystem_list(true, data, &none, &values), 0);
}

TEST(PacketFields, DesiredMotionPacksFourBytesWithRotationThreeWithout)
{
    // The components travel as fractions of these maxima. For the rotation that is -0.4 / 2 = -0.2
    // on x, 5 / 1 clamped to 1 on y, and 0 on z, where the maximum is 0.
    physics_record pi{};
    pi.max_rotvel = {{{2.0f, 1.0f, 0.0f}}};
    pi.max_vel = {{{10.0f, 0.0f, 50.0f}}};
    pi.afterburner_max_vel = {{{0.0f, 0.0f, 100.0f}}};
    pi.desired_rotvel = {{{-0.4f, 5.0f, 3.0f}}};
    vec3d local{{{5.0f, 9.0f, -40.0f}}};
    ubyte full[8] = {};
    ubyte part[8] = {};
    EXPECT_EQ(multi_pack_unpack_desired_vel_and_desired_rotvel(true, true, full, &pi, &local), 4);
    EXPECT_EQ(multi_pack_unpack_desired_vel_and_desired_rotvel(true, false, part, &pi, &local), 3);

    // The copy keeps the maxima because the decoder multiplies the fractions by its own; a
    // receiver with other maxima would get other speeds. The rotations are zeroed so that what the
    // decoder writes can be told from what was there.
    physics_record back = pi;
    back.rotvel = {};
    back.desired_rotvel = {};
    vec3d local_back{};
    EXPECT_EQ(multi_pack_unpack_desired_vel_and_desired_rotvel(false, true, full, &back, &local_back), 4);
    // The desired rotation arrives as the current one; an axis with no
    // maximum goes as 0; a fraction beyond 1 is clamped.
    EXPECT_NEAR(back.rotvel.x, -0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(back.rotvel.y, 1.0f);
    EXPECT_FLOAT_EQ(back.rotvel.z, 0.0f);
    // Still the zero set above: decoding leaves the desired rotation untouched.
    EXPECT_FLOAT_EQ(back.desired_rotvel.x, 0.0f);
    EXPECT_NEAR(local_back.x, 5.714f, 0.001f); // round(3.5) = 4 sevenths of 10
    EXPECT_FLOAT_EQ(local_back.y, 0.0f);
    EXPECT_NEAR(local_back.z, -40.0f, 0.2f);
    vec3d part_back{};
    EXPECT_EQ(multi_pack_unpack_desired_vel_and_desired_rotvel(false, false, part, &back, &part_back), 3);
    // Leaving out the rotation saves a byte and does not change how the sideways speed is coded.
    EXPECT_FLOAT_EQ(part_back.x, local_back.x);
}

TEST(PacketFields, VelocityTravelsInTheShipsFrame)
{
    // With these axes the world velocity (3, 2.5, -100) becomes (2.5, -3, -100) in the ship's
    // frame: x is the dot product with rvec, y with uvec and z with fvec. Reading must use the
    // same orientation to turn it back.
    matrix orient{};
    orient.rvec.y = 1.0f; // right points up the world's y
    orient.uvec.x = -1.0f;
    orient.fvec.z = 1.0f;
    physics_record pi{};
    pi.vel = {{{3.0f, 2.5f, -100.0f}}};
    // The rotation is sent in steps of 1/32, so 0.5 and 0.25 are exact as 16 and 8. The -20 would
    // be -640 steps and stops at -512.
    pi.rotvel = {{{0.5f, -20.0f, 0.25f}}};
    ubyte data[8] = {};
    EXPECT_EQ(multi_pack_unpack_vel(true, data, &orient, &pi), 4);
    EXPECT_EQ(multi_pack_unpack_rotvel(true, data + 4, &pi), 4);
    physics_record back{};
    EXPECT_EQ(multi_pack_unpack_vel(false, data, &orient, &back), 4);
    EXPECT_EQ(multi_pack_unpack_rotvel(false, data + 4, &back), 4);
    EXPECT_FLOAT_EQ(back.vel.x, 3.0f);
    EXPECT_FLOAT_EQ(back.vel.y, 2.5f);
    EXPECT_FLOAT_EQ(back.vel.z, -100.0f);
    EXPECT_FLOAT_EQ(back.rotvel.x, 0.5f);
    EXPECT_FLOAT_EQ(back.rotvel.y, -16.0f); // -512 / 32: the end of the range
    EXPECT_FLOAT_EQ(back.rotvel.z, 0.25f);
}

// ---- The walk and the dispatcher ----

struct handled_packet {
    int type;
    // Taken from the header, so it is the id of the sending player's record, or -1 when the
    // address belongs to no player.
    short from_id;
    // What the handler read from the packet; chat stores the id plus the text length, so that one
    // number covers both fields.
    int value;
};
// Shared by the handlers below and the tests. It grows until cleared, so tests that walk several
// datagrams empty it in between.
std::vector<handled_packet> Handled;

// Cargo revealed: a signature.
void handle_signature(multi_packet_reader& reader, header_info* hinfo)
{
    // The type is read from the packet itself, which lets one handler serve several codes.
    const int type = reader.packet()[0];
    const int signature = reader.get_ushort();
    // Handlers read first and act afterwards. A packet refused for its role also runs through its
    // handler, because only the reads tell its length; failed() is then what keeps the handler
    // from acting.
    if (!reader.failed()) {
        Handled.push_back({type, hinfo->id, signature});
    }
}

// Chat: a player id and a string.
void handle_chat(multi_packet_reader& reader, header_info* hinfo)
{
    const short id = reader.get_short();
    char text[16];
    reader.get_string(text, sizeof(text));
    if (!reader.failed()) {
        // An id of 5 with the text "abc" is stored as 8.
        Handled.push_back({PKT_GAME_CHAT, hinfo->id, id + static_cast<int>(std::strlen(text))});
    }
}

// Heartbeat: an int and a flag.
void handle_int_and_flag(multi_packet_reader& reader, header_info* hinfo)
{
    const int type = reader.packet()[0];
    const int value = reader.get_int();
    // The flag is not kept but has to be read, or the next packet would be taken to start one byte
    // too early.
    reader.get_ubyte();
    if (!reader.failed()) {
        Handled.push_back({type, hinfo->id, value});
    }
}

std::string packet(ubyte type, const std::string& fields)
{
    // Fields given as a plain literal end at their first zero byte, so zeros have to come from
    // u16, i32 or a string built with a length.
    return std::string(1, static_cast<char>(type)) + fields;
}

std::string u16(ushort v)
{
    return kest::testing::u16_bytes(v);
}

std::string i32(int v)
{
    std::string s(4, '\0');
    // Copies the int in the byte order of the machine running the test.
    std::memcpy(&s[0], &v, 4);
    return s;
}

class PacketWalk : public kest::testing::NetLoopbackTest {
protected:
    void SetUp() override
    {
        NetLoopbackTest::SetUp();
        Handled.clear();
        // Registrations are global, so any left from before are dropped first.
        multi_clear_packet_handlers();
        ASSERT_TRUE(multi_register_packet_handler(PKT_CARGO_REVEALED, handle_signature));
        ASSERT_TRUE(multi_register_packet_handler(PKT_JOIN, handle_signature));
        ASSERT_TRUE(multi_register_packet_handler(PKT_OBJECT_UPDATE_NEW, handle_signature));
        ASSERT_TRUE(multi_register_packet_handler(PKT_GAME_CHAT, handle_chat));
        ASSERT_TRUE(multi_register_packet_handler(PKT_HEARTBEAT, handle_int_and_flag));
        // The last argument names the role that the local machine must have for the packet to be
        // acted on; the registrations above it leave the role at its default.
        ASSERT_TRUE(multi_register_packet_handler(PKT_SELF_DESTRUCT, handle_signature, multi_packet_role::Master));
        ASSERT_TRUE(multi_register_packet_handler(PKT_NOTIFY_NEW_PLAYER, handle_signature, multi_packet_role::Client));
        ASSERT_TRUE(multi_register_packet_handler(PKT_COUNTDOWN, handle_signature, multi_packet_role::Standalone));

        Game_mode = GM_MULTIPLAYER;
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        // This machine is the master with id 1 in slot 0, and the sender at the known address is
        // player 77 in slot 3. No slot has the stranger's address.
        Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
        Net_players[0].player_id = 1;
        Net_player = &Net_players[0];
        Net_players[3].flags = NETINFO_FLAG_CONNECTED;
        Net_players[3].player_id = 77;
        Net_players[3].p_info.addr = known;
    }

    void TearDown() override
    {
        multi_clear_packet_handlers();
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        Net_player = nullptr;
        Game_mode = GM_NORMAL;
        Netgame = netgame_info();
        NetLoopbackTest::TearDown();
    }

    void walk(const std::string& datagram, const net_address& from, bool reliable = false)
    {
        multi_process_datagram(reinterpret_cast<const ubyte*>(datagram.data()), static_cast<int>(datagram.size()),
            &from, reliable);
    }

    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        // Searching again from one character behind each match counts overlapping matches too.
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    }

    net_address known = kest::testing::loopback_address(LoopbackFamily::V4Mapped, 7000);
    net_address stranger = kest::testing::loopback_address(LoopbackFamily::V4Mapped, 7001);
};

TEST_F(PacketWalk, KnownPacketsAreHandledInOrderUntilAnUnknownType)
{
    auto log = capture_network_log();
    // Three packets of known length, then a code without a meaning, then a valid packet. The
    // length of the unknown one cannot be told, so the walk has to stop there and the last packet
    // is not reached.
    const std::string datagram = packet(PKT_CARGO_REVEALED, u16(0x1234)) + packet(PKT_GAME_CHAT, u16(5) + "\3abc") +
                                 packet(PKT_HEARTBEAT, i32(-9) + "\1") + packet(0x05, "") +
                                 packet(PKT_CARGO_REVEALED, u16(1));
    const fix before = timer_fixed_seconds();
    walk(datagram, known);
    ASSERT_EQ(Handled.size(), 3u);
    EXPECT_EQ(Handled[0].type, PKT_CARGO_REVEALED);
    EXPECT_EQ(Handled[0].value, 0x1234);
    EXPECT_EQ(Handled[0].from_id, 77);
    EXPECT_EQ(Handled[1].type, PKT_GAME_CHAT);
    EXPECT_EQ(Handled[1].value, 5 + 3);
    EXPECT_EQ(Handled[2].type, PKT_HEARTBEAT);
    EXPECT_EQ(Handled[2].value, -9);
    EXPECT_GT(Net_players[3].last_heard_time, before); // every datagram from its address counts
    const std::string text = log->text();
    EXPECT_EQ(count(text, "Received packet with unknown type 5\n"), 1);
}

TEST_F(PacketWalk, UnknownAndRetiredCodesAndUnregisteredTypesEndTheWalk)
{
    // The log gives the code in decimal, so 0xA2 appears as 162. A listed type without a handler
    // ends the walk just like an unlisted code, since nothing can tell its length.
    const struct {
        int type;
        const char* logged;
    } cases[] = {
        {0x00, "Received packet with unknown type 0\n"},
        {0xA2, "Received packet with unknown type 162\n"},
        {0xC7, "Received packet with unknown type 199\n"},
        {0xF2, "Received packet with unknown type 242\n"},
        {PKT_SEXP, "Received packet with unknown type 241\n"}, // listed, no handler yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Handled.clear();
        auto log = capture_network_log();
        // The cargo packet behind the bad one is valid; an empty Handled shows that the walk did
        // not resume there.
        walk(packet(static_cast<ubyte>(c.type), u16(1)) + packet(PKT_CARGO_REVEALED, u16(2)), known);
        EXPECT_TRUE(Handled.empty());
        EXPECT_EQ(count(log->text(), c.logged), 1);
    }
    // Codes outside the list cannot be given a handler either.
    EXPECT_FALSE(multi_register_packet_handler(0xA2, handle_signature));
    EXPECT_FALSE(multi_register_packet_handler(0x05, handle_signature));
}

TEST_F(PacketWalk, StrangersReachOnlyTheTypesTheyMaySend)
{
    auto log = capture_network_log();
    // The object update ends the walk for a sender without a player record, so the second join
    // behind it is lost too. This happens without either log message.
    walk(packet(PKT_JOIN, u16(3)) + packet(PKT_OBJECT_UPDATE_NEW, u16(4)) + packet(PKT_JOIN, u16(5)), stranger);
    ASSERT_EQ(Handled.size(), 1u);
    EXPECT_EQ(Handled[0].type, PKT_JOIN);
    EXPECT_EQ(Handled[0].from_id, -1);
    const std::string text = log->text();
    EXPECT_EQ(text.find("unknown type"), std::string::npos);
    EXPECT_EQ(text.find("Refused"), std::string::npos);
}

// Only the packet's length is taken: its handler acts on nothing, and the
// packets behind it are handled.
TEST_F(PacketWalk, APacketForTheOtherRoleIsSteppedOverAndThePacketsBehindItAreHandled)
{
    // A Master packet needs the master flag, a Client packet needs it absent, and a Standalone
    // packet needs GM_STANDALONE_SERVER in the game mode.
    const struct {
        const char* what;
        int flags;        // of the local record
        int game_mode;
        ubyte type;
        bool handled;
    } cases[] = {
        {"a client request on the master", NETINFO_FLAG_AM_MASTER, GM_MULTIPLAYER, PKT_SELF_DESTRUCT, true},
        {"a client request on a client", 0, GM_MULTIPLAYER, PKT_SELF_DESTRUCT, false},
        {"a host notice on a client", 0, GM_MULTIPLAYER, PKT_NOTIFY_NEW_PLAYER, true},
        {"a host notice on the master", NETINFO_FLAG_AM_MASTER, GM_MULTIPLAYER, PKT_NOTIFY_NEW_PLAYER, false},
        {"a standalone's packet elsewhere", NETINFO_FLAG_AM_MASTER, GM_MULTIPLAYER, PKT_COUNTDOWN, false},
        {"a standalone's packet on one", NETINFO_FLAG_AM_MASTER, GM_MULTIPLAYER | GM_STANDALONE_SERVER,
         PKT_COUNTDOWN, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Handled.clear();
        Net_players[0].flags = NETINFO_FLAG_CONNECTED | c.flags;
        Game_mode = c.game_mode;
        auto log = capture_network_log();
        // The cargo packet is open to any role. Handling it with the value 9 proves that exactly
        // two bytes were skipped for a refused packet.
        walk(packet(c.type, u16(8)) + packet(PKT_CARGO_REVEALED, u16(9)), known);
        const std::string text = log->text();
        if (c.handled) {
            ASSERT_EQ(Handled.size(), 2u);
            EXPECT_EQ(text.find("Refused packet"), std::string::npos);
        } else {
            ASSERT_EQ(Handled.size(), 1u);
            EXPECT_EQ(Handled[0].type, PKT_CARGO_REVEALED);
            EXPECT_EQ(Handled[0].value, 9);
            EXPECT_EQ(count(text, "Refused packet of type " + std::to_string(c.type)), 1);
        }
    }

    // One cut short by the end of its datagram is refused as any other.
    Handled.clear();
    Net_players[0].flags = NETINFO_FLAG_CONNECTED;
    Game_mode = GM_MULTIPLAYER;
    auto log = capture_network_log();
    // As a client this machine would refuse the self-destruct for its role, but its ushort has
    // only one byte left. No length can be taken, and the log names the overrun.
    walk(packet(PKT_CARGO_REVEALED, u16(1)) + packet(PKT_SELF_DESTRUCT, "\1"), known);
    ASSERT_EQ(Handled.size(), 1u);
    EXPECT_EQ(count(log->text(), "Received packet of type 171 that ends beyond its datagram"), 1);
}

TEST_F(PacketWalk, APacketThatEndsBeyondItsDatagramIsRefused)
{
    auto log = capture_network_log();
    // The heartbeat's int is cut short: nothing of it is handled.
    walk(packet(PKT_CARGO_REVEALED, u16(1)) + packet(PKT_HEARTBEAT, "\1\2"), known);
    // Type 183 is the heartbeat: two of its int's four bytes are present.
    ASSERT_EQ(Handled.size(), 1u);
    EXPECT_EQ(count(log->text(), "Received packet of type 183 that ends beyond its datagram"), 1);

    // A chat string that claims more than is left.
    Handled.clear();
    // The length byte claims 48 characters and three follow. The literal is split because the
    // letters a, b and c are hex digits and would otherwise become part of the escape.
    walk(packet(PKT_GAME_CHAT, u16(1) + "\x30" "abc"), known);
    EXPECT_TRUE(Handled.empty());
}

TEST_F(PacketWalk, AClientCountsTheUnreliableBytesItReceivesInAMission)
{
    // Without the master flag the local record is a client.
    Net_players[0].flags = NETINFO_FLAG_CONNECTED;
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
    const std::string datagram = packet(PKT_CARGO_REVEALED, u16(1));
    walk(datagram, known, false);
    walk(datagram, known, true);
    // The type byte and the ushort of the first walk; the same datagram sent as reliable adds
    // nothing.
    EXPECT_EQ(Net_players[0].received_bytes, 3);
}

TEST_F(PacketWalk, AnInGameJoinerTossesUnreliableDatagramsButReadsItsConnection)
{
    // This machine is a client joining a game in progress; the fake peer is
    // its server.
    FakeReliablePeer server(LoopbackFamily::V4Mapped);
    ASSERT_TRUE(server.valid());
    // Both acknowledgements are sent before connecting, because nothing in this thread could
    // answer while the connect call is waiting for them.
    ASSERT_TRUE(server.send_ack(transport_port(), REL_CONNECT_SEQ));
    ASSERT_TRUE(server.send_ack(transport_port(), REL_IAMHERE_SEQ));
    int socket = -1;
    vlnet_rel_connect_to_server(&socket, &server.address());
    ASSERT_EQ(socket, 1);
    // Slot 3 is emptied and filled again as the server, so that its address and id 5 replace the
    // known sender.
    Net_players[3] = net_player_record();
    Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_INGAME_JOIN;
    Net_players[0].reliable_socket = socket;
    Netgame.server_addr = server.address();
    Net_players[3].flags = NETINFO_FLAG_CONNECTED;
    Net_players[3].player_id = 5;
    Net_players[3].p_info.addr = server.address();

    auto log = capture_network_log();
    // The raw datagram needs a zero byte ahead of its packet, built with a length because a
    // literal would lose it.
    ASSERT_TRUE(server.send_raw(transport_port(), std::string(1, '\0') + packet(PKT_CARGO_REVEALED, u16(10))));
    ASSERT_TRUE(server.send_data(transport_port(), 0, packet(PKT_CARGO_REVEALED, u16(11))));
    // Arrival over the socket takes time, so reading is repeated until a handler has run.
    ASSERT_TRUE(pump_until([&] {
        multi_read_incoming();
        return !Handled.empty();
    }));
    ASSERT_EQ(Handled.size(), 1u);
    EXPECT_EQ(Handled[0].value, 11);
    EXPECT_EQ(Handled[0].from_id, 5);
    EXPECT_EQ(Multi_read_count, 0);
    multi_read_incoming(); // the unreliable one went first; it is tossed by now at the latest

    // The joining flag stays set; the change of state alone lets unreliable datagrams through.
    Net_players[0].state = NETPLAYER_STATE_INGAME_SHIP_SELECT;
    ASSERT_TRUE(server.send_raw(transport_port(), std::string(1, '\0') + packet(PKT_CARGO_REVEALED, u16(12))));
    ASSERT_TRUE(pump_until([&] {
        multi_read_incoming();
        return Handled.size() == 2;
    }));
    EXPECT_EQ(Handled[1].value, 12);
    // One message for the value 10 and none for the 12, which was handled.
    EXPECT_EQ(count(log->text(), "Tossing UDP like a good little ingame joiner...\n"), 1);
}

} // namespace
