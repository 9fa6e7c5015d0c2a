/*
 * Checks the multiplayer bookkeeping that needs no network traffic: network signatures, player
 * ids, record lookups, objects found by signature, and the counts drawn from flag words. The tests
 * share the global Net_players array and the signature counters, which the fixture clears before
 * and after each test, so a test fills in just the records it needs. Signature and id tests draw
 * numbers until the counter wraps, then check where it restarts. The lookup and count tests write
 * records by hand and compare each answer with what those records hold.
 */
#include "network/multi.h"

#include "object/object.h"
#include "playerman/player.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

class MultiRecords : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    // Assigns a fresh record to each slot instead of clearing single fields, so a field added to
    // the record later is reset too. Passing true restarts debris and waypoint numbering as well,
    // which a reset with false leaves running.
    static void clear()
    {
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        Net_player = nullptr;
        multi_reset_network_signatures(true);
    }
};

// Takes signatures until the kind hands out `last`, then returns the next one.
ushort after(int kind, ushort last)
{
    // A ushort has 0x10000 values, so this many draws covers a full cycle of any kind. Without the
    // bound, a range that never reaches `last` would hang the test instead of failing it.
    for (int i = 0; i < 0x10000; ++i) {
        if (multi_assign_network_signature(kind) == last) {
            return multi_assign_network_signature(kind);
        }
    }
    ADD_FAILURE() << "never reached " << last;
    return 0;
}

TEST_F(MultiRecords, SignaturesRunThroughTheirKindsRangesAndStartOver)
{
    const struct {
        const char* what;
        int kind;
        ushort first;
        ushort last;
    } ranges[] = {
        {"ships", MULTI_SIG_SHIP, 1, 8174},
        {"asteroids", MULTI_SIG_ASTEROID, 0x4000, 0x6FFE},
        {"non-permanent objects", MULTI_SIG_NON_PERMANENT, 0x8000, 0xFFFE},
        {"debris", MULTI_SIG_DEBRIS, 0x2000, 0x3FFE},
        {"waypoints", MULTI_SIG_WAYPOINT, 0x7000, 0x7FFE},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.what);
        multi_reset_network_signatures(true);
        EXPECT_EQ(multi_assign_network_signature(r.kind), r.first);
        EXPECT_EQ(multi_assign_network_signature(r.kind), r.first + 1);
        EXPECT_EQ(multi_assign_network_signature(r.kind), r.first + 2);
        // Three signatures are already taken here, so the helper draws from first + 3 up to the
        // last one and returns the draw after it. For asteroids that is 0x4003 up to 0x6FFE, then
        // 0x4000 again.
        EXPECT_EQ(after(r.kind, r.last), r.first);
    }

    // Setting the counter: what every machine is told to hand out next.
    multi_set_network_signature(0x6FFE, MULTI_SIG_ASTEROID);
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_ASTEROID), 0x6FFE);
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_ASTEROID), 0x4000);
    multi_set_network_signature(0x1234, MULTI_SIG_NON_PERMANENT);
    // The value set lies below this kind's range and is moved into it by 0x8000: 0x1234 comes out
    // as 0x9234. The get_next call that follows just looks at the counter and takes nothing from
    // it.
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_NON_PERMANENT), 0x9234);
    EXPECT_EQ(multi_get_next_network_signature(MULTI_SIG_NON_PERMANENT), 0x9235);
    multi_set_network_signature(0x2100, MULTI_SIG_DEBRIS);
    EXPECT_EQ(multi_get_next_network_signature(MULTI_SIG_DEBRIS), 0x2100);
    // The top of a range starts over instead of running into the next kind's
    // numbers; 0xFFFF is never handed out.
    multi_set_network_signature(8175, MULTI_SIG_SHIP);
    // Counting alone turns over after 8174, but 8175 is accepted when it is set outright. It is
    // handed out once and the count then returns to 1.
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_SHIP), 8175);
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_SHIP), 1);
    multi_set_network_signature(0x7FFF, MULTI_SIG_NON_PERMANENT);
    // With 0x8000 added, 0x7FFF would become 0xFFFF, so the counter starts over at 0x8000 instead.
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_NON_PERMANENT), 0x8000);
    // A signature outside its kind's range (as a packet may carry) changes
    // nothing; waypoints keep their own count.
    {
        // With the extra checks on, bad calls throw; without them they are ignored and an unknown
        // kind yields 0. Both builds must leave the counters alone, which the lines after this
        // block confirm: ships go on with 2 and debris still stands at 0x2100.
        kest::testing::ScopedExceptionMode exceptions;
#if KEST_EXTRA_CHECKS
        EXPECT_ANY_THROW(multi_set_network_signature(0x4000, MULTI_SIG_SHIP));
        EXPECT_ANY_THROW(multi_set_network_signature(0, MULTI_SIG_DEBRIS));
        EXPECT_ANY_THROW(multi_assign_network_signature(0));
#else
        multi_set_network_signature(0x4000, MULTI_SIG_SHIP);
        multi_set_network_signature(0, MULTI_SIG_DEBRIS);
        EXPECT_EQ(multi_assign_network_signature(0), 0);
#endif
    }
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_SHIP), 2);
    EXPECT_EQ(multi_get_next_network_signature(MULTI_SIG_DEBRIS), 0x2100);
    multi_set_network_signature(0x7100, MULTI_SIG_WAYPOINT);
    multi_reset_network_signatures(true);
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_WAYPOINT), 0x7000);
    EXPECT_EQ(multi_assign_network_signature(6), 0);

    // A further mission of the same game keeps counting debris and waypoints.
    multi_assign_network_signature(MULTI_SIG_DEBRIS);
    multi_assign_network_signature(MULTI_SIG_SHIP);
    multi_reset_network_signatures(false);
    // Since the full reset one ship, one debris and one waypoint signature have been taken. The
    // partial reset returns ships to 1, while debris goes on with 0x2001 and waypoints with
    // 0x7001.
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_SHIP), 1);
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_DEBRIS), 0x2001);
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_WAYPOINT), 0x7001);
}

TEST_F(MultiRecords, PlayerIdsRunToTwentyThousandAndStartAgain)
{
    // Nothing is assumed about the first id, so the test passes wherever the counter stands. The
    // bounds checked in the loop also end it if the counter ever steps past 20000, which is itself
    // a valid id.
    short id = multi_get_new_id();
    while (id != 20000) {
        ASSERT_GE(id, 0);
        ASSERT_LT(id, 20000);
        id = multi_get_new_id();
    }
    EXPECT_EQ(multi_get_new_id(), 0);
    EXPECT_EQ(multi_get_new_id(), 1);
}

TEST_F(MultiRecords, LookupsFindConnectedRecordsOnly)
{
    net_address shared;
    // Two 0xFF bytes at 10 and 11 mark an IPv4 address mapped into the 16-byte IPv6 form; the last
    // four bytes carry the IPv4 part.
    shared.addr[10] = shared.addr[11] = 0xFF;
    shared.addr[12] = 192;
    shared.addr[13] = 0;
    shared.addr[14] = 2;
    shared.addr[15] = 7;
    player pilots[3];
    std::strcpy(pilots[0].callsign, "Bluejay");
    std::strcpy(pilots[1].callsign, "Wren");
    std::strcpy(pilots[2].callsign, "Wren");
    // Records 2, 3 and 4 get ids 100 to 102, sockets 40 to 42 and ports 7808 to 7810. Slots 0 and
    // 1 stay unused, so the free slot search must give 0.
    for (int i = 0; i < 3; ++i) {
        net_player_record& np = Net_players[i + 2];
        np.flags = NETINFO_FLAG_CONNECTED;
        np.player_id = static_cast<short>(100 + i);
        np.m_player = &pilots[i];
        np.reliable_socket = 40 + i;
        fill_net_addr(&np.p_info.addr, shared.addr, static_cast<ushort>(7808 + i));
    }
    Net_players[4].flags = 0; // Wren's second record has left

    net_address where = shared;
    where.port = 7809;
    EXPECT_EQ(find_player_by_address(&where), 3); // the port tells two behind one address apart
    where.port = 7810;
    // Port 7810, id 102 and socket 42 are all still stored in record 4. The lookups miss it
    // because its connected flag is gone, not because the data were wiped.
    EXPECT_EQ(find_player_by_address(&where), -1);
    EXPECT_EQ(net_player_index_by_id(101), 3);
    EXPECT_EQ(net_player_index_by_id(102), -1);
    EXPECT_EQ(net_player_index_by_callsign("Wren"), 3);
    EXPECT_EQ(net_player_index_by_callsign("wren"), -1);
    EXPECT_EQ(find_player_by_socket(40), 2);
    EXPECT_EQ(find_player_by_socket(42), -1);
    EXPECT_EQ(find_free_player_slot(), 0);
    for (net_player_record& np : Net_players) {
        np.flags |= NETINFO_FLAG_CONNECTED;
    }
    EXPECT_EQ(find_free_player_slot(), -1);
    EXPECT_EQ(net_player_ship_index(12), -1);
    EXPECT_EQ(net_player_ship_index(-1), -1);
    EXPECT_EQ(net_player_ship_index(2), -1); // no ship
}

TEST_F(MultiRecords, SignatureZeroNamesNoObjectEvenWhenOneCarriesIt)
{
    obj_init();
    const int objnum = obj_create(OBJ_POINT, -1, 0, nullptr, nullptr, 0.0f, {});
    ASSERT_GE(objnum, 0);
    // The object really carries 0, so a plain comparison would find it. The null result shows that
    // 0 is treated as no signature at all.
    Objects[objnum].net_signature = 0;
    EXPECT_EQ(multi_object_by_signature(0), nullptr);
    Objects[objnum].net_signature = 0x8123;
    EXPECT_EQ(multi_object_by_signature(0x8123), &Objects[objnum]); // created this frame
    obj_commit_created_objects();
    EXPECT_EQ(multi_object_by_signature(0x8123), &Objects[objnum]);
    EXPECT_EQ(multi_object_by_signature(0x8124), nullptr);
    obj_delete(objnum);
}

TEST_F(MultiRecords, CountsFollowTheFlagWords)
{
    const int connected = NETINFO_FLAG_CONNECTED;
    // A master that is not also the host counts as a standalone server. An observer is permanent
    // unless NETINFO_FLAG_OBS_PLAYER is set too, and then it counts as a player.
    const struct {
        int flags;
        bool standalone;
        bool perm_observer;
        bool playing;
    } cases[] = {
        {connected | NETINFO_FLAG_AM_MASTER, true, false, false},
        {connected | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST, false, false, true},
        {connected | NETINFO_FLAG_GAME_HOST, false, false, true},
        {connected | NETINFO_FLAG_OBSERVER, false, true, false},
        {connected | NETINFO_FLAG_OBSERVER | NETINFO_FLAG_OBS_PLAYER, false, false, true},
        {connected, false, false, true},
        {NETINFO_FLAG_OBSERVER, false, true, false}, // not connected
        {0, false, false, false},
    };
    int players = 0;
    int observers = 0;
    int connections = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        net_player_record& np = Net_players[i];
        np.flags = c.flags;
        EXPECT_EQ(MULTI_STANDALONE(np), c.standalone) << i;
        EXPECT_EQ(MULTI_PERM_OBSERVER(np), c.perm_observer) << i;
        players += c.playing ? 1 : 0;
        observers += c.perm_observer && MULTI_CONNECTED(np) ? 1 : 0;
        connections += MULTI_CONNECTED(np) && !c.standalone ? 1 : 0;
    }
    EXPECT_EQ(multi_num_players(), players);
    EXPECT_EQ(multi_num_observers(), observers);
    EXPECT_EQ(multi_num_connections(), connections);
    // The sums above come from the table, so fixed numbers guard against a wrong table. Counting
    // rows from 0, rows 1, 2, 4 and 5 play, row 3 is the one connected observer, and rows 1 to 5
    // are connections.
    EXPECT_EQ(players, 4);
    EXPECT_EQ(observers, 1);
    EXPECT_EQ(connections, 5);

    // The highest rank counts the pilots that play.
    EXPECT_EQ(multi_highest_rank(), -1);
    player pilots[2];
    pilots[0].stats.rank = 7; // the standalone server's own pilot
    pilots[1].stats.rank = 3;
    // Record 0 is the standalone master from the table, so its rank 7 is passed over and the 3 of
    // record 1 is the highest. Before these lines no record had a pilot, hence the -1.
    Net_players[0].m_player = &pilots[0];
    Net_players[1].m_player = &pilots[1];
    EXPECT_EQ(multi_highest_rank(), 3);
}

} // namespace
