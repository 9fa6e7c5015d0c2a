// Object updates on one machine: the master's byte windows, shares and send
// intervals, the sections it chooses and how it writes them, and what a
// machine does with the records it receives.
#include "network/multi_obj.h"

#include "network/multi_packet.h"

#include "net_mission.h"

#include "ai/ai.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "hud/hudsquadmsg.h"
#include "io/timer.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace net_mission_testing;

// The fields of a record the master wrote.
struct Record {
    ushort signature = 0;
    ushort flags = 0;
    std::string data;
};

Record parse_master_record(const ubyte* bytes, int length)
{
    Record r;
    EXPECT_GE(length, 6);
    r.signature = static_cast<ushort>(bytes[0] | (bytes[1] << 8));
    r.flags = static_cast<ushort>(bytes[2] | (bytes[3] << 8));
    const int size = bytes[4] | (bytes[5] << 8);
    EXPECT_EQ(length, 6 + size);
    r.data.assign(reinterpret_cast<const char*>(bytes + 6), static_cast<std::size_t>(size));
    return r;
}

// The master's byte share per client: the server level's total over the
// granularity and the counted participants (a playing server is not counted).
struct ShareCase {
    bool standalone;
    int clients;
    int server_level;
    int datarate_cap;
    int expected;
};

class Shares : public ::testing::TestWithParam<ShareCase> {};

TEST_P(Shares, TheServerTotalIsSplitAmongTheCountedParticipants)
{
    const ShareCase& c = GetParam();
    NetMission game;
    ASSERT_TRUE(game.start_master(c.standalone)) << game.game().load_log();
    Net_players[0].p_info.options.obj_update_level = c.server_level;
    Multi_options_g.datarate_cap = c.datarate_cap;
    for (int i = 1; i <= c.clients; ++i) {
        game.seat(i, nullptr, OBJ_UPDATE_LOW);
    }
    OO_gran = 1;
    multi_oo_rate_frame();
    EXPECT_EQ(OO_player_share, c.expected);
    // Each client's window now lasts a second from here.
    for (int i = 1; i <= c.clients; ++i) {
        EXPECT_EQ(stamp_until(Net_players[i].oo_send_stamp), 1000);
        EXPECT_EQ(Net_players[i].oo_bytes_sent, 0);
    }
    Multi_options_g = multi_global_options();
}

INSTANTIATE_TEST_SUITE_P(Levels, Shares,
    ::testing::Values(ShareCase{false, 3, OBJ_UPDATE_LOW, 0, 600}, ShareCase{true, 4, OBJ_UPDATE_LOW, 0, 450},
        ShareCase{false, 1, OBJ_UPDATE_MEDIUM, 0, 3400}, ShareCase{false, 2, OBJ_UPDATE_HIGH, 5000, 2500},
        // A level beyond the table counts as the LAN level.
        ShareCase{false, 1, 9, 0, 500000000}));

class ObjectUpdates : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.start_master()) << game.game().load_log();
        OO_gran = 1;
        client = &game.seat(1, "Alpha 2", OBJ_UPDATE_LOW);
    }
    void TearDown() override { Multi_options_g = multi_global_options(); }

    // One frame of the master: the windows, every client's updates, then
    // the ring moves on.
    void master_frame()
    {
        multi_oo_rate_frame();
        multi_oo_server_frame();
        multi_oo_advance_frame();
        game.step();
    }

    oo_send_record& send_record(int slot, const object* objp)
    {
        return Oo_info.player_frame_info[slot][objp->net_signature];
    }

    NetMission game;
    net_player_record* client = nullptr;
};

TEST_F(ObjectUpdates, EveryShipHasItsSignatureAndRecords)
{
    for (const char* name : {"Alpha 1", "Alpha 2", "Courier", "Cargo 1", "Gunship"}) {
        const object* objp = NetMission::ship_object(name);
        ASSERT_NE(objp, nullptr) << name;
        EXPECT_GE(objp->net_signature, SHIP_SIG_MIN) << name;
        EXPECT_LT(objp->net_signature, Oo_info.interp.size()) << name;
        EXPECT_EQ(send_record(1, objp).subsys_health.size(),
            static_cast<std::size_t>(Ship_info[Ships[objp->instance].ship_info_index].n_subsystems))
            << name;
    }
}

// The send interval of a ship by its place relative to the client's view and
// the client's level: the rows of the interval table.
TEST_F(ObjectUpdates, SendIntervalsFollowTheClientsLevelAndTheShipsPlace)
{
    struct Row {
        const char* what;
        bool target;
        float z; // along the client's view direction
        int ms[4];
    };
    const Row rows[] = {
        {"target", true, 700.0f, {50, 50, 20, 20}},
        {"in front, near", false, 100.0f, {150, 100, 66, 66}},
        {"in front, middle", false, 400.0f, {250, 180, 120, 66}},
        {"in front, far", false, 700.0f, {750, 350, 150, 66}},
        {"behind, near", false, -100.0f, {300, 200, 100, 66}},
        {"behind, middle", false, -400.0f, {800, 600, 300, 66}},
        {"behind, far", false, -600.0f, {2500, 1500, 400, 66}},
    };
    object* ship = NetMission::ship_object("Gunship");
    ubyte record[OO_MAX_DATA_SIZE + 8];
    for (const Row& row : rows) {
        for (int level = 0; level < 4; ++level) {
            client->p_info.options.obj_update_level = level;
            client->oo_target_objnum = row.target ? OBJ_INDEX(ship) : -1;
            ship->pos = client->view_position;
            ship->pos.z += row.z;
            send_record(1, ship).timestamp = -1;
            ASSERT_GT(multi_oo_select_sections(client, ship, record), 0);
            EXPECT_EQ(stamp_until(send_record(1, ship).timestamp), row.ms[level]) << row.what << ", level " << level;
        }
    }
}

// A still ship behind the client that is not its target: its first record
// carries what the client did not know, later ones only the header, each
// at its interval (2500 ms on the lowest level, longer than the limit
// beyond which a window's stamp counts as stale).
TEST_F(ObjectUpdates, AStillShipBehindGetsHeaderOnlyRecordsAtItsInterval)
{
    object* ship = NetMission::ship_object("Gunship");
    ship->pos = client->view_position;
    ship->pos.z -= 1000.0f;
    ship->phys_info.vel = vmd_zero_vector;
    ship->phys_info.rotvel = vmd_zero_vector;
    ubyte record[OO_MAX_DATA_SIZE + 8];

    const int first = multi_oo_select_sections(client, ship, record);
    ASSERT_GT(first, 6);
    Record r = parse_master_record(record, first);
    EXPECT_EQ(r.flags & OO_POS_NEW, 0);
    EXPECT_NE(r.flags & OO_HULL_NEW, 0);
    // Not due again before its interval.
    EXPECT_EQ(multi_oo_select_sections(client, ship, record), 0);
    game.step(2500 / 33 + 2);
    const int later = multi_oo_select_sections(client, ship, record);
    ASSERT_EQ(later, 6);
    r = parse_master_record(record, later);
    EXPECT_EQ(r.signature, ship->net_signature);
    EXPECT_EQ(r.flags & (OO_POS_NEW | OO_HULL_NEW | OO_SHIELDS_NEW | OO_AI_NEW | OO_SUBSYSTEMS_NEW), 0);
    EXPECT_TRUE(r.data.empty());
}

TEST_F(ObjectUpdates, TheHullByteNeverReadsZeroForALiveShip)
{
    object* ship = NetMission::ship_object("Gunship");
    const float max_hull = Ships[ship->instance].ship_max_hull_strength;
    ASSERT_GT(max_hull, 0.0f);
    const std::pair<float, int> cases[] = {{0.001f, 1}, {1.0f, 255}, {-0.5f, 0}, {0.5f, 127}, {1.5f, 255}};
    ubyte record[OO_MAX_DATA_SIZE + 8];
    for (const auto& c : cases) {
        ship->hull_strength = c.first * max_hull;
        const int n = multi_oo_write_record(ship, client, OO_HULL_NEW, record);
        const Record r = parse_master_record(record, n);
        ASSERT_NE(r.flags & OO_HULL_NEW, 0);
        ASSERT_FALSE(r.data.empty());
        EXPECT_EQ(static_cast<ubyte>(r.data[0]), c.second) << "fraction " << c.first;
    }
}

TEST_F(ObjectUpdates, FullShieldsAreSentOnceUntilAQuadrantChanges)
{
    object* ship = NetMission::ship_object("Gunship");
    ASSERT_GT(ship->n_quadrants, 0);
    for (int i = 0; i < ship->n_quadrants; ++i) {
        shield_set_quad(ship, i, shield_get_max_quad(ship));
    }
    ubyte record[OO_MAX_DATA_SIZE + 8];
    const auto shields_sent = [&] {
        send_record(1, ship).timestamp = -1;
        const int n = multi_oo_select_sections(client, ship, record);
        return (parse_master_record(record, n).flags & OO_SHIELDS_NEW) != 0;
    };
    EXPECT_TRUE(shields_sent());
    EXPECT_FALSE(shields_sent());
    EXPECT_FALSE(shields_sent());
    shield_set_quad(ship, 1, shield_get_max_quad(ship) / 2.0f);
    EXPECT_TRUE(shields_sent());
    EXPECT_TRUE(shields_sent()); // still not full
    shield_set_quad(ship, 1, shield_get_max_quad(ship));
    EXPECT_TRUE(shields_sent()); // full again: sent once more
    EXPECT_FALSE(shields_sent());
}

// A model may give a ship so many shield quadrants that its record, kept
// within OO_MAX_DATA_SIZE, still leaves no room in a packet for the marker
// and the stop byte: no packet grows past what a packet may hold.
TEST_F(ObjectUpdates, NoPacketGrowsPastItsSizeForARecordOfManyQuadrants)
{
    object* ship = NetMission::ship_object("Gunship");
    ASSERT_NE(ship, nullptr);
    const int kept_quadrants = ship->n_quadrants;
    const std::vector<float> kept_strength = ship->shield_quadrant;
    client->p_info.options.obj_update_level = OBJ_UPDATE_LAN;
    client->oo_target_objnum = OBJ_INDEX(ship);

    // 28 bytes of motion and a hull byte: the shields fill the data to the
    // record's limit (or just below it), so the record takes 1213 to 1215
    // bytes with its header.
    for (int quadrants : {1176, 1178, 1180}) {
        SCOPED_TRACE(quadrants);
        ship->n_quadrants = quadrants;
        ship->shield_quadrant.assign(static_cast<std::size_t>(quadrants), 1.0f);
        send_record(1, ship).timestamp = -1;
        send_record(1, ship).shields_full = false;
        ship->hull_strength -= 1.0f;
        NetMission::take_sent(1);
        multi_oo_player_send_frame(client);
        const std::vector<SentPacket> sent = NetMission::take_sent(1);
        ASSERT_FALSE(sent.empty());
        for (const SentPacket& packet : sent) {
            EXPECT_LE(packet.bytes.size(), static_cast<std::size_t>(MAX_PACKET_SIZE - 1));
            EXPECT_EQ(static_cast<ubyte>(packet.bytes.back()), 0x00); // the stop byte
        }
    }
    ship->n_quadrants = kept_quadrants;
    ship->shield_quadrant = kept_strength;
    client->oo_target_objnum = -1;
}

TEST_F(ObjectUpdates, TheFrameTimeByteSaturatesAndGuessesOnNegativeGaps)
{
    const std::pair<int, int> cases[] = {{33, 33}, {255, 255}, {256, 255}, {4000, 255}, {-1, 17}, {-500, 17}, {0, 0}};
    for (const auto& c : cases) {
        const int current = Oo_info.cur_frame_index;
        const int previous = current == 0 ? MAX_FRAMES_RECORDED - 1 : current - 1;
        Oo_info.timestamps[current] = Oo_info.timestamps[previous] + c.first;
        EXPECT_EQ(multi_oo_frame_time_byte(), c.second) << "gap " << c.first;
    }
}

// A capped client gets no more records in its window; a LAN client is
// never capped.
TEST_F(ObjectUpdates, TheByteCapStopsAClientButNeverALanClient)
{
    Net_players[0].p_info.options.obj_update_level = OBJ_UPDATE_HIGH;
    Multi_options_g.datarate_cap = 200; // one counted client: its share
    for (const int level : {OBJ_UPDATE_LOW, OBJ_UPDATE_LAN}) {
        client->p_info.options.obj_update_level = level;
        client->oo_send_stamp = -1;
        game.game().read_new_log();
        int frames_capped = 0;
        int header_only_growth = 0;
        for (int frame = 0; frame < 20; ++frame) {
            const int before = client->oo_bytes_sent;
            const bool window_fresh = stamp_until(client->oo_send_stamp) <= 0;
            master_frame();
            if (!window_fresh && before >= 200) {
                ++frames_capped;
                // Capped: only the packet header and stop byte go out.
                header_only_growth += client->oo_bytes_sent - before == 6 + 1 + OO_PACKET_OVERHEAD ? 1 : 0;
            }
            NetMission::take_sent(1);
        }
        const std::string log = game.game().read_new_log();
        if (level == OBJ_UPDATE_LOW) {
            EXPECT_NE(log.find("Capping client\n"), std::string::npos);
            EXPECT_GT(frames_capped, 0);
            EXPECT_EQ(header_only_growth, frames_capped);
        } else {
            EXPECT_EQ(log.find("Capping client"), std::string::npos);
        }
    }
}

// The ships behind the client's view plane go first, each side nearest
// first, so that a cap cuts off the farthest of those in front.
TEST_F(ObjectUpdates, ShipsGoOutFarSideFirstThenNearestFirst)
{
    client->p_info.options.obj_update_level = OBJ_UPDATE_LAN;
    const object* own = NetMission::ship_object("Alpha 2");
    const auto place = [&](const char* name, float dz) {
        object* objp = NetMission::ship_object(name);
        objp->pos = own->pos;
        objp->pos.z += dz;
        return objp->net_signature;
    };
    const std::vector<ushort> expected = {place("Cargo 1", -50.0f), place("Gunship", -400.0f),
        place("Courier", 30.0f), place("Alpha 1", 600.0f)};
    NetMission::take_sent(1);
    multi_oo_player_send_frame(client);
    std::vector<ushort> order;
    for (const SentPacket& packet : NetMission::take_sent(1)) {
        ASSERT_EQ(packet.type, PKT_OBJECT_UPDATE_NEW);
        const auto* bytes = reinterpret_cast<const ubyte*>(packet.bytes.data());
        std::size_t at = 6;
        while (at < packet.bytes.size() && bytes[at] == 0xFF) {
            const ushort sig = static_cast<ushort>(bytes[at + 1] | (bytes[at + 2] << 8));
            if (std::find(expected.begin(), expected.end(), sig) != expected.end()) {
                order.push_back(sig);
            }
            at += 7 + static_cast<std::size_t>(bytes[at + 5] | (bytes[at + 6] << 8));
        }
    }
    EXPECT_EQ(order, expected);
}

// ---- Applying received records ----

class Applying : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.start_client(2, "Alpha 2")) << game.game().load_log();
        ship = NetMission::ship_object("Gunship");
        ASSERT_NE(ship, nullptr);
    }

    std::string motion(const vec3d& pos, const matrix& orient, const vec3d& vel)
    {
        return motion_section(pos, orient, vel, ship, false);
    }

    NetMission game;
    object* ship = nullptr;
};

matrix turned(float heading)
{
    angles a{0.0f, 0.0f, heading};
    matrix m;
    vm_matrix_from_angles(&m, &a);
    return m;
}

TEST_F(Applying, AnOlderFrameNeverMovesTheObject)
{
    const vec3d far_away = {{{1000.0f, 50.0f, 2000.0f}}};
    const vec3d elsewhere = {{{-3000.0f, 0.0f, 500.0f}}};
    const vec3d moving = {{{0.0f, 0.0f, 10.0f}}};
    const ushort sig = ship->net_signature;
    NetMission::receive(0, update_packet(10, {master_record(sig, OO_POS_NEW, motion(far_away, turned(0.5f), moving))}));
    EXPECT_NEAR(ship->pos.x, far_away.x, 0.01f);
    EXPECT_NEAR(ship->pos.z, far_away.z, 0.01f);
    const vec3d vel_before = ship->phys_info.vel;
    const matrix orient_before = ship->orient;
    NetMission::receive(0, update_packet(9, {master_record(sig, OO_POS_NEW, motion(elsewhere, turned(2.0f), {}))}));
    NetMission::receive(0, update_packet(10, {master_record(sig, OO_POS_NEW, motion(elsewhere, turned(2.0f), {}))}));
    EXPECT_NEAR(ship->pos.x, far_away.x, 0.01f);
    EXPECT_TRUE(vm_vec_equal(&ship->phys_info.vel, &vel_before));
    EXPECT_FALSE(vm_matrices_differ(&ship->orient, &orient_before));
}

TEST_F(Applying, ANearUpdateOfAMovingObjectTurnsAndSpeedsItButLeavesItsPlace)
{
    const vec3d start = ship->pos;
    vec3d near = start;
    near.x += 50.0f;
    const vec3d vel = {{{0.0f, 0.0f, 12.0f}}};
    const matrix orient = turned(1.0f);
    NetMission::receive(0,
        update_packet(5, {master_record(ship->net_signature, OO_POS_NEW, motion(near, orient, vel))}));
    EXPECT_TRUE(vm_vec_equal(&ship->pos, &start));
    EXPECT_NEAR(ship->phys_info.vel.z, 12.0f, 0.3f);
    EXPECT_NEAR(vm_vec_dot_product(&ship->orient.fvec, &orient.fvec), 1.0f, 1e-3f);

    // Stopped: the place is taken whatever the distance.
    NetMission::receive(0,
        update_packet(6, {master_record(ship->net_signature, OO_POS_NEW, motion(near, orient, vmd_zero_vector))}));
    EXPECT_NEAR(ship->pos.x, near.x, 1.0f / 512.0f);
}

TEST_F(Applying, ASecondRecordOfTheSameFrameDoesNotReplaceTheFirstsMotion)
{
    const vec3d first = {{{900.0f, 0.0f, 0.0f}}};
    const vec3d second = {{{-900.0f, 0.0f, 0.0f}}};
    const ushort sig = ship->net_signature;
    NetMission::receive(0, update_packet(7, {master_record(sig, OO_POS_NEW, motion(first, turned(0.0f), {})),
                                                master_record(sig, OO_POS_NEW, motion(second, turned(3.0f), {}))}));
    EXPECT_NEAR(ship->pos.x, 900.0f, 0.01f);
    EXPECT_NEAR(ship->orient.fvec.z, 1.0f, 1e-3f);
}

TEST_F(Applying, APositionBeyondTheRangeIsClampedToItsEdge)
{
    const vec3d high = {{{0.0f, 70000.0f, 0.0f}}};
    NetMission::receive(0, update_packet(3, {master_record(ship->net_signature, OO_POS_NEW,
                                                motion(high, turned(0.0f), vmd_zero_vector))}));
    EXPECT_FLOAT_EQ(ship->pos.y, static_cast<float>((1 << 25) - 1) / 512.0f);
}

// Records from a machine other than the server are consumed and ignored.
TEST_F(Applying, OnlyTheServerMovesShipsOnAClient)
{
    game.seat(3, "Beta 1");
    const vec3d start = ship->pos;
    const vec3d far_away = {{{5000.0f, 0.0f, 0.0f}}};
    const std::string packet =
        update_packet(4, {master_record(ship->net_signature, OO_POS_NEW, motion(far_away, turned(0.0f), {}))});
    EXPECT_EQ(NetMission::receive(3, packet), static_cast<int>(packet.size()));
    EXPECT_TRUE(vm_vec_equal(&ship->pos, &start));
}

// The frame-time list keeps the ring's frames only, whatever number the
// sender's frame has; a negative frame refuses the packet.
TEST_F(Applying, FrameNumbersFromThePeerAreBoundedByTheRing)
{
    const std::string huge = update_packet(INT_MAX, {}, 77);
    EXPECT_EQ(NetMission::receive(0, huge), static_cast<int>(huge.size()));
    EXPECT_EQ(Oo_info.received_frametimes[0][INT_MAX % MAX_FRAMES_RECORDED], 77);
    EXPECT_EQ(NetMission::receive(0, update_packet(-1, {}, 5)), MULTI_PACKET_DROP_REST);
}

// The master takes motion and controls from a client, never hull, shields,
// AI or support-ship state.
TEST(ClientRecords, ServerOnlySectionsFromAClientAreSkipped)
{
    NetMission game;
    ASSERT_TRUE(game.start_master()) << game.game().load_log();
    game.seat(1, "Alpha 2");
    object* alpha2 = NetMission::ship_object("Alpha 2");
    int frame = 20;
    for (const ushort flag : {OO_HULL_NEW, OO_SHIELDS_NEW, OO_AI_NEW, OO_SUPPORT_SHIP}) {
        game.game().read_new_log();
        const float hull = alpha2->hull_strength;
        const vec3d far_away = {{{4000.0f, 0.0f, 0.0f}}};
        const std::string data =
            empty_control_data() + motion_section(far_away, alpha2->orient, {}, alpha2, true) + u8(0);
        const std::string packet = update_packet(++frame, {client_record(OO_POS_NEW | OO_PLAYER_SHIP | flag, data)});
        EXPECT_EQ(NetMission::receive(1, packet), static_cast<int>(packet.size()));
        EXPECT_EQ(alpha2->hull_strength, hull);
        EXPECT_LT(alpha2->pos.x, 1000.0f) << "flag " << flag;
        char expected[96];
        std::snprintf(expected, sizeof(expected), "Invalid flag from client, please report! oo_flags value: %d\n",
            OO_POS_NEW | OO_PLAYER_SHIP | flag);
        EXPECT_NE(game.game().read_new_log().find(expected), std::string::npos) << "flag " << flag;
    }
    // Without them the motion is taken, and the view follows it.
    const vec3d far_away = {{{4000.0f, 0.0f, 0.0f}}};
    const std::string data = empty_control_data() + motion_section(far_away, alpha2->orient, {}, alpha2, true);
    NetMission::receive(1, update_packet(40, {client_record(OO_POS_NEW | OO_PLAYER_SHIP, data)}));
    EXPECT_NEAR(alpha2->pos.x, 4000.0f, 0.01f);
    EXPECT_NEAR(Net_players[1].view_position.x, 4000.0f, 0.01f);
}

// A client's target is taken from its records unless it names the client's
// own ship: the master's orders on the client's behalf assert that it never
// does.
TEST(ClientRecords, AClientsOwnShipIsNeverTakenAsItsTarget)
{
    NetMission game;
    ASSERT_TRUE(game.start_master()) << game.game().load_log();
    game.seat(1, "Alpha 2");
    hud_squadmsg_init_order_names();
    object* alpha2 = NetMission::ship_object("Alpha 2");
    object* courier = NetMission::ship_object("Courier");
    const ai_info& aip = Ai_info[Ships[alpha2->instance].ai_index];
    const auto targeting = [&](int frame, const object* target) {
        const std::string control = u8(0) + u16(target->net_signature) + u16(0xFFFF) + u16(0xFFFF) + u16(0);
        const std::string data = control + motion_section(alpha2->pos, alpha2->orient, {}, alpha2, true);
        return update_packet(frame, {client_record(OO_POS_NEW | OO_PLAYER_SHIP, data)});
    };
    NetMission::receive(1, targeting(20, courier));
    EXPECT_EQ(aip.target_objnum, OBJ_INDEX(courier));
    NetMission::receive(1, targeting(21, alpha2));
    EXPECT_EQ(aip.target_objnum, OBJ_INDEX(courier)) << "its own ship";

    // An order the client then gives stands in its target for the moment and
    // puts it back.
    const std::string order = u8(PKT_PLAYER_ORDER) + u8(SQUAD_MSG_SHIP) + i32(courier->instance) +
                              i32(COVER_ME_ITEM) + u16(courier->net_signature) + u16(0xFFFF);
    EXPECT_EQ(NetMission::receive(1, order), 14);
    EXPECT_EQ(aip.target_objnum, OBJ_INDEX(courier));
}

} // namespace

namespace {

// What the granularity command prints for an argument line.
std::string granularity_command(const std::string& arguments)
{
    dc_buffer.clear();
    dc_buffer.emplace_back();
    Cp = arguments.c_str();
    multi_oo_gran_command();
    Cp = nullptr;
    std::string text;
    for (const QRT_string& row : dc_buffer) {
        text += row;
        text += '\n';
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

TEST(Granularity, TheConsoleCommandSetsAndShowsIt)
{
    OO_gran = 1;
    EXPECT_EQ(granularity_command("status"), "Current Granularity is '1' (default is 1)");
    EXPECT_EQ(granularity_command("4"), "Ganularity set to 4");
    EXPECT_EQ(OO_gran, 4);
    EXPECT_EQ(granularity_command("--?"), "Current Granularity is '4' (default is 1)");
    EXPECT_EQ(granularity_command("help"), "Usage: oog <OO_gran>\nSets bandwidth granularity");
    EXPECT_EQ(OO_gran, 4);
    OO_gran = 1;
}

} // namespace
