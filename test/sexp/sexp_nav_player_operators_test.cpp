// Nav points on waypoints, the player statistics and respawn counts behind a
// ship, and target hotkeys in the game harness; and the nav point and respawn
// records written on a host and replayed on a fresh load of the fixture.
#include "sexp_game_fixture.h"
#include "sexp_replay_support.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_nav_player_operators.h"

#include "ai/autopilot.h"
#include "hud/hudtarget.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "network/multi_sexp.h"
#include "object/waypoint.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace {

using sexp_replay_test::number_signatures;
using sexp_replay_test::packet_of;

ship& ship_named(const char* name)
{
    return Ships[GameHarness::ship_index(name)];
}

// The nav point table as the player sees it.
struct nav_view {
    std::string name;
    int flags = 0;
    std::string path; // empty for none
    int waypoint_num = 0;
    int target_objnum = -1;

    bool operator==(const nav_view& o) const
    {
        return name == o.name && flags == o.flags && path == o.path && waypoint_num == o.waypoint_num &&
               target_objnum == o.target_objnum;
    }
};

std::ostream& operator<<(std::ostream& out, const nav_view& v)
{
    return out << "{" << v.name << " flags " << v.flags << " path '" << v.path << "' " << v.waypoint_num << " obj "
               << v.target_objnum << "}";
}

std::vector<nav_view> nav_table()
{
    std::vector<nav_view> table;
    for (const NavPoint& nav : Navs) {
        if (nav.flags == 0) {
            continue;
        }
        nav_view v;
        v.name = nav.name;
        v.flags = nav.flags;
        v.path = nav.target_path != nullptr ? nav.target_path->get_name() : "";
        v.waypoint_num = nav.waypoint_num;
        v.target_objnum = nav.target_objnum;
        table.push_back(v);
    }
    return table;
}

// Each record as a client receives it, handed to its replay.
void replay(const std::vector<sexp_network_record>& records)
{
    for (const sexp_network_record& record : records) {
        const std::vector<ubyte> bytes = packet_of(record);
        Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
        switch (Current_sexp_network_packet.get_next_operator()) {
        case OP_ADD_NAV_WAYPOINT:
            multi_sexp_add_nav_waypoint_replay();
            break;
        case OP_ADD_NAV_SHIP:
            multi_sexp_add_nav_ship_replay();
            break;
        case OP_DEL_NAV:
            multi_sexp_del_nav_replay();
            break;
        case OP_SET_RESPAWNS:
            multi_sexp_set_respawns_replay();
            break;
        default:
            ADD_FAILURE() << "no replay for " << record.op_code;
            break;
        }
    }
    Current_sexp_network_packet.reset();
}

class NavPlayerOperators : public sexp_game_test::OwnGame {
protected:
    void TearDown() override
    {
        game.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        Netgame = netgame_info();
    }

    // Each number formula evaluated without an error: what it returned.
    void expect_numbers(const std::vector<sexp_game_test::stored_case>& cases)
    {
        for (const sexp_game_test::stored_case& c : cases) {
            EXPECT_EQ(run(c.text).returned, c.stored) << c.text;
        }
    }

    FormulaEvaluation run(const std::string& text)
    {
        FormulaEvaluation e = game.evaluate(text);
        EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
        return e;
    }
};

TEST_F(NavPlayerOperators, NavPointsOnWaypoints)
{
    // The player flies Alpha 1 of wing Alpha, team Friendly.
    struct nav_case {
        const char* formula;
        const char* nav;
        int flags;         // 0: not added
        const char* path;  // the path found, "" for none
        int waypoint_num;
        std::size_t record_items; // 0: no record
    };
    const std::size_t head = (2 + 5) + (2 + 6) + 4; // two texts of five and six characters, an integer
    const nav_case cases[] = {
        {"( add-nav-waypoint \"Nav 1\" \"Patrol\" 0 )", "Nav 1", NP_WAYPOINT, "Patrol", 1, head},
        {"( add-nav-waypoint \"Nav 2\" \"Patrol\" 2 \"Hostile\" )", "Nav 2", NP_WAYPOINT | NP_HIDDEN, "Patrol", 2,
            head + 2 + 7},
        {"( add-nav-waypoint \"Nav 3\" \"Patrol\" 1 \"Friendly\" )", "Nav 3", NP_WAYPOINT, "Patrol", 1, head + 2 + 8},
        {"( add-nav-waypoint \"Nav 4\" \"Patrol\" 1 \"Alpha 1\" )", "Nav 4", NP_WAYPOINT, "Patrol", 1, head + 2 + 7},
        {"( add-nav-waypoint \"Nav 5\" \"Patrol\" 1 \"Alpha 2\" )", "Nav 5", NP_WAYPOINT | NP_HIDDEN, "Patrol", 1,
            head + 2 + 7},
        {"( add-nav-waypoint \"Nav 6\" \"Patrol\" 1 \"Alpha\" )", "Nav 6", NP_WAYPOINT, "Patrol", 1, head + 2 + 5},
        // A ship still to arrive is no kind that shows the nav point.
        {"( add-nav-waypoint \"Nav 7\" \"Patrol\" 1 \"Raider\" )", "Nav 7", NP_WAYPOINT | NP_HIDDEN, "Patrol", 1,
            head + 2 + 6},
        {"( add-nav-waypoint \"Nav 8\" \"Nowhere\" 3 )", "Nav 8", NP_WAYPOINT, "", 3, (2 + 5) + (2 + 7) + 4},
        // Not a number yet (the ship has not arrived), and never (no such ship).
        {"( add-nav-waypoint \"Later\" \"Patrol\" ( hits-left \"Raider\" ) )", "Later", 0, "", 0, 0},
    };
    game.set_multiplayer_host(true);
    for (const nav_case& c : cases) {
        SCOPED_TRACE(c.formula);
        const FormulaEvaluation e = run(c.formula);
        EXPECT_EQ(e.returned, SEXP_TRUE);
        const int index = nav_find(c.nav);
        if (c.flags == 0) {
            EXPECT_EQ(index, -1);
            EXPECT_TRUE(e.records.empty());
            continue;
        }
        ASSERT_GE(index, 0);
        EXPECT_EQ(Navs[index].flags, c.flags);
        EXPECT_EQ(Navs[index].target_path != nullptr ? std::string(Navs[index].target_path->get_name()) : "",
            c.path);
        EXPECT_EQ(Navs[index].waypoint_num, c.waypoint_num);
        ASSERT_EQ(e.records.size(), 1u);
        EXPECT_EQ(e.records[0].op_code, OP_ADD_NAV_WAYPOINT);
        EXPECT_EQ(e.records[0].items.size(), c.record_items);
    }

    // The table is full: a ninth nav point is not added.
    ASSERT_EQ(nav_table().size(), 8u);
    run("( add-nav-waypoint \"Nav 9\" \"Patrol\" 1 )");
    EXPECT_EQ(nav_find("Nav 9"), -1);
    EXPECT_EQ(nav_table().size(), 8u);
}

TEST_F(NavPlayerOperators, StatisticsOfThePlayerInSinglePlayer)
{
    Player->stats.m_kill_count_ok = 5;
    Player->stats.m_assists = 2;
    Player->stats.m_deaths = 1;
    Player->stats.m_score = 40;
    expect_numbers({
        {"( num_kills \"Alpha 1\" )", 5},
        {"( num_assists \"Alpha 1\" )", 2},
        {"( ship_score \"Alpha 1\" )", 40},
        {"( ship-deaths \"Alpha 1\" )", 1},
        // Respawns count only in network games.
        {"( respawns-left \"Alpha 1\" )", 0},
        // Ships not the player's have no statistics.
        {"( num_kills \"Alpha 2\" )", 0},
        {"( ship_score \"Raider\" )", 0},
        {"( ship-deaths \"Alpha 2\" )", 0},
        {"( num_assists \"Nobody\" )", 0},
    });
}

TEST_F(NavPlayerOperators, StatisticsAndRespawnsInANetworkGame)
{
    game.set_multiplayer_host(true);
    Netgame.respawn = 3;
    GameHarness::parse_object_named("Alpha 1")->respawns_used = 1;
    mission_log_append_entry(LOG_SHIP_DESTROYED, "Alpha 1", "Raider", 0);
    mission_log_append_entry(LOG_SELF_DESTRUCTED, "Alpha 1", nullptr, 0);
    mission_log_append_entry(LOG_SHIP_DESTROYED, "Alpha 2", nullptr, 0);
    mission_log_append_entry(LOG_SHIP_ARRIVED, "Alpha 1", nullptr, 0);

    // No network player flies the player start: it counts from its parse
    // object and the log; other statistics and other ships give 0.
    expect_numbers({
        {"( ship-deaths \"Alpha 1\" )", 2},
        {"( respawns-left \"Alpha 1\" )", 2},
        {"( num_kills \"Alpha 1\" )", 0},
        {"( ship-deaths \"Alpha 2\" )", 0},
        {"( respawns-left \"Alpha 2\" )", 0},
    });

    // A network player waiting to respawn as Alpha 1.
    player waiting;
    waiting.stats.m_kill_count_ok = 4;
    waiting.stats.m_deaths = 1;
    Net_players[1].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_RESPAWN_PENDING;
    Net_players[1].m_player = &waiting;
    Net_players[1].p_info.p_objp = GameHarness::parse_object_named("Alpha 1");
    // Kills by class: a count below 0 adds nothing to its type.
    waiting.stats.m_kills[ship_info_lookup("Fixture Wedge")] = 2;
    waiting.stats.m_kills[ship_info_lookup("Fixture Wedge Mk2")] = -1;
    expect_numbers({
        {"( respawns-left \"Alpha 1\" )", 3},
        {"( ship-deaths \"Alpha 1\" )", 1},
        {"( num_kills \"Alpha 1\" )", 4},
        {"( num_class_kills \"Alpha 1\" \"Fixture Wedge\" )", 2},
        {"( num_type_kills \"Alpha 1\" \"fighter\" )", 2},
        {"( is-player ( true ) \"Alpha 1\" )", SEXP_TRUE},
    });
    // Back in a ship: the respawn is used.
    Net_players[1].flags = NETINFO_FLAG_CONNECTED;
    expect_numbers({{"( respawns-left \"Alpha 1\" )", 2}});
    // A dogfight does not count respawns.
    Netgame.type_flags = NG_TYPE_DOGFIGHT;
    expect_numbers({{"( respawns-left \"Alpha 1\" )", 0}});
}

TEST_F(NavPlayerOperators, PlayerDataOfAnotherOperatorIsAnError)
{
    const int node = game.formula("( num_kills \"Alpha 1\" )");
    ASSERT_GE(node, 0);
    const int argument = Sexp_nodes[node].rest;
    struct reported : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    const error_report_hook_fn hook = Error_report_hook;
    Error_report_hook = [](const std::string& message) { throw reported(message); };
    std::string message;
    try {
        sexp_player_data(argument, OP_PLUS);
    } catch (const reported& error) {
        message = error.what();
    }
    Error_report_hook = hook;
    EXPECT_NE(message.find("return-player-data was called with invalid type " + std::to_string(OP_PLUS) +
                           " on node " + std::to_string(argument) + "!"),
        std::string::npos)
        << message;
}

TEST_F(NavPlayerOperators, TargetHotkeys)
{
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    object* courier = GameHarness::ship_object("Courier");
    ASSERT_NE(alpha2, nullptr);
    ASSERT_NE(courier, nullptr);
    for (int set = 0; set < MAX_KEYED_TARGETS; ++set) {
        hud_target_hotkey_clear_set(set);
    }
    const auto sets_of = [](const object* objp) {
        std::vector<int> sets;
        for (int set = 0; set < MAX_KEYED_TARGETS; ++set) {
            if (hud_target_hotkey_has(set, objp)) {
                sets.push_back(set);
            }
        }
        return sets;
    };

    // No such key, or a key not yet a number: nothing.
    EXPECT_EQ(run("( add-remove-hotkey ( true ) 8 \"Alpha 2\" \"Courier\" )").returned, SEXP_TRUE);
    run("( add-remove-hotkey ( true ) ( hits-left \"Raider\" ) \"Courier\" )");
    EXPECT_TRUE(sets_of(alpha2).empty());
    EXPECT_TRUE(sets_of(courier).empty());

    // A wing puts each of its ships on (the player's own ship never).
    run("( add-remove-hotkey ( true ) 3 \"Alpha\" \"Courier\" )");
    EXPECT_EQ(sets_of(alpha2), std::vector<int>{3});
    EXPECT_EQ(sets_of(courier), std::vector<int>{3});
    EXPECT_TRUE(sets_of(GameHarness::ship_object("Alpha 1")).empty());

    // A ship whose own hotkey is the key stays on when added, and comes off
    // when removed; one with another hotkey is left alone by a removal.
    ship_named("Courier").hotkey = 3;
    run("( add-remove-hotkey ( true ) 3 \"Courier\" )");
    EXPECT_EQ(sets_of(courier), std::vector<int>{3});
    run("( add-remove-hotkey ( false ) 3 \"Courier\" \"Alpha 2\" )");
    EXPECT_TRUE(sets_of(courier).empty());
    EXPECT_EQ(sets_of(alpha2), std::vector<int>{3});

    // Ships still to arrive and other names are skipped.
    run("( add-remove-hotkey ( true ) 4 \"Raider\" \"Hostile\" \"Nobody\" )");
    EXPECT_EQ(hud_target_hotkey_count(4), 0);
}

// ---- Replays ----

class NavPlayerReplays : public ::testing::Test {
protected:
    void TearDown() override { Current_sexp_network_packet.reset(); }

    // The records the formulas write on a host; check runs before the host ends.
    static std::vector<sexp_network_record> host_records(const std::vector<std::string>& formulas,
        const std::function<void()>& check)
    {
        GameHarness host;
        EXPECT_TRUE(host.start()) << host.load_log();
        number_signatures();
        host.set_multiplayer_host(true);
        std::vector<sexp_network_record> records;
        for (const std::string& text : formulas) {
            const FormulaEvaluation e = host.evaluate(text);
            EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
            records.insert(records.end(), e.records.begin(), e.records.end());
        }
        check();
        host.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
        return records;
    }
};

TEST_F(NavPlayerReplays, ClientsGetTheHostsNavPoints)
{
    std::vector<nav_view> on_host;
    const std::vector<sexp_network_record> records = host_records(
        {
            "( add-nav-waypoint \"Nav 1\" \"Patrol\" 0 )",
            "( add-nav-waypoint \"Nav 2\" \"Patrol\" 2 \"Hostile\" )",
            "( add-nav-waypoint \"Nav 3\" \"Patrol\" 2 \"Alpha\" )",
            "( add-nav-waypoint \"Nav 4\" \"Patrol\" 1 \"Alpha 2\" )",
            "( add-nav-waypoint \"Nav 5\" \"Nowhere\" 1 )",
            "( add-nav-ship \"Escort\" \"Courier\" )",
            "( del-nav \"Nav 3\" )",
            "( del-nav \"Nothing\" )",
        },
        [&] { on_host = nav_table(); });
    ASSERT_EQ(records.size(), 8u);
    ASSERT_EQ(on_host.size(), 5u);
    EXPECT_EQ(on_host[1].flags, NP_WAYPOINT | NP_HIDDEN);
    EXPECT_EQ(on_host[4].name, "Escort");

    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    ASSERT_TRUE(nav_table().empty());
    replay(records);
    EXPECT_EQ(nav_table(), on_host);

    // Records cut short add nothing.
    std::vector<sexp_network_record> cut = {records[0], records[5]};
    cut[0].items.resize(cut[0].items.size() - 2);
    cut[1].items.resize(2 + 6);
    nav_reset();
    replay(cut);
    EXPECT_TRUE(nav_table().empty());
}

TEST_F(NavPlayerReplays, ClientsGetTheHostsRespawnCounts)
{
    std::vector<sexp_network_record> records = host_records(
        {"( set-respawns 2 \"Alpha 1\" \"Raider\" \"Nobody\" )", "( set-respawns 1 \"Alpha 2\" \"Alpha 1\" )"},
        [] {
            EXPECT_EQ(GameHarness::parse_object_named("Alpha 1")->respawns_used, 1u);
            EXPECT_EQ(GameHarness::parse_object_named("Raider")->respawns_used, 2u);
        });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].items.size(), 4u + 2u + 2u);

    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    number_signatures();
    replay(records);
    EXPECT_EQ(GameHarness::parse_object_named("Alpha 1")->respawns_used, 1u);
    EXPECT_EQ(GameHarness::parse_object_named("Alpha 2")->respawns_used, 1u);
    // Alpha 1 arrived at the start: found all the same.
    EXPECT_EQ(GameHarness::parse_object_named("Raider")->respawns_used, 2u);

    // A signature of no parse object ends the replay.
    sexp_network_record unknown = records[1];
    unknown.items[4] = 0xEE;
    unknown.items[5] = 0xEE;
    for (std::size_t i = 0; i < 4; ++i) {
        unknown.items[i] = i == 0 ? 3 : 0;
    }
    replay({unknown});
    EXPECT_EQ(GameHarness::parse_object_named("Alpha 2")->respawns_used, 1u);
    EXPECT_EQ(GameHarness::parse_object_named("Alpha 1")->respawns_used, 1u);
}

} // namespace
