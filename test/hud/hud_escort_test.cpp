// The escort list on the game harness's fixture mission: which flagged ships
// are listed and in what order, the limit, toggling, the full-list report,
// stale rows, hit flashes and the hull percentage a row shows.
#include "hud/hudescort.h"

#include "ai/ai.h"
#include "game_harness.h"
#include "hud/hudmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

// Flags ships for escort, has the hud_escort functions rebuild or change the list, and compares
// the resulting rows. Setting the flag alone does not touch the list, so the tests follow it with
// a rebuild, an add or an arrival. List, limit and pending messages are globals shared by the
// tests, which is why the fixture resets them each time. The dogfight test fills the network
// player table instead, and the hull percentage is checked without a mission.
extern int Escort_list_limit;

namespace {

using kest::testing::GameHarness;

class EscortList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        Escort_list_limit = 3;
        // The flags are removed here for every slot because the clear below is told to leave them;
        // a ship still flagged would turn up as an extra row at the next rebuild.
        for (int i = 0; i < MAX_SHIPS; ++i) {
            Ships[i].flags.remove(Ship::Ship_Flags::Escort);
        }
        hud_escort_clear_all(false);
        HUD_msg_pending.clear();
    }
    void TearDown() override { Escort_list_limit = 3; }

    static int objnum(const char* name) { return OBJ_INDEX(GameHarness::ship_object(name)); }
    static ship& ship_named(const char* name) { return Ships[GameHarness::ship_index(name)]; }

    // Flags a ship with a priority; the list is rebuilt afterwards.
    static void flag(const char* name, int priority)
    {
        ship& s = ship_named(name);
        s.escort_priority = priority;
        s.flags.set(Ship::Ship_Flags::Escort);
    }

    // Reads the rows through hud_escort_get_objnum, so a row without a valid object shows as "?"
    // and Objects is not indexed with -1.
    static std::vector<std::string> listed()
    {
        std::vector<std::string> names;
        for (int i = 0; i < hud_escort_num_ships(); ++i) {
            const int o = hud_escort_get_objnum(i);
            names.push_back(o >= 0 ? Ships[Objects[o].instance].ship_name : "?");
        }
        return names;
    }

    GameHarness m_game;
};

TEST_F(EscortList, SortsByPriorityThenNameWithoutCase)
{
    // The ship with priority 80 comes first although "gamma" is last by name; the two at 50 are
    // ordered by name. Flags are set before the renaming, since the helpers look ships up by name.
    flag("Courier", 50);
    flag("Cargo 1", 50);
    flag("Gunship", 80);
    std::strcpy(ship_named("Courier").ship_name, "beta");
    std::strcpy(ship_named("Cargo 1").ship_name, "Alpha");
    std::strcpy(ship_named("Gunship").ship_name, "gamma");
    hud_escort_list_rebuild(true);
    EXPECT_EQ(listed(), (std::vector<std::string>{"gamma", "Alpha", "beta"}));
    EXPECT_EQ(Escort_view_shown, 1);
}

TEST_F(EscortList, LimitCutsTheListAndTheOthersKeepTheirFlags)
{
    // Priorities rise by 10 along this array, from 10 for Alpha 1 to 50 for Gunship, so the limit
    // of 3 keeps the last three names, in reverse.
    const char* names[] = {"Alpha 1", "Alpha 2", "Courier", "Cargo 1", "Gunship"};
    int priority = 10;
    for (const char* n : names) {
        flag(n, priority);
        priority += 10;
    }
    hud_escort_list_rebuild(false);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Gunship", "Cargo 1", "Courier"}));
    EXPECT_TRUE(ship_named("Alpha 1").flags[Ship::Ship_Flags::Escort]);
    EXPECT_TRUE(ship_named("Alpha 2").flags[Ship::Ship_Flags::Escort]);

    // Clearing with flags clears only the listed ships' flags.
    hud_escort_clear_all(true);
    EXPECT_EQ(hud_escort_num_ships(), 0);
    EXPECT_FALSE(ship_named("Gunship").flags[Ship::Ship_Flags::Escort]);
    EXPECT_TRUE(ship_named("Alpha 2").flags[Ship::Ship_Flags::Escort]);
}

TEST_F(EscortList, TogglingRemovesAndAddsBack)
{
    flag("Courier", 10);
    hud_escort_list_rebuild(false);
    hud_escort_add_or_flash(objnum("Gunship"), true);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Courier", "Gunship"}));
    EXPECT_TRUE(ship_named("Gunship").flags[Ship::Ship_Flags::Escort]);

    // The same call takes a listed ship off, flag included, and puts an unlisted one back; Courier
    // returns to its old place ahead of Gunship.
    hud_escort_add_or_flash(objnum("Courier"), false);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Gunship"}));
    EXPECT_FALSE(ship_named("Courier").flags[Ship::Ship_Flags::Escort]);

    hud_escort_add_or_flash(objnum("Courier"), false);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Courier", "Gunship"}));
    EXPECT_TRUE(HUD_msg_pending.empty());

    // Negative object numbers and objects that are not ships change nothing.
    hud_escort_add_or_flash(-1, false);
    EXPECT_EQ(hud_escort_num_ships(), 2);
}

TEST_F(EscortList, AFullListReportsAShipThatDoesNotSortIn)
{
    // Three ships at 50 fill the list to its limit, so one with priority 0 sorts behind them all
    // and finds no row.
    flag("Courier", 50);
    flag("Cargo 1", 50);
    flag("Gunship", 50);
    hud_escort_list_rebuild(false);

    // Quiet: no report, and the ship keeps its flag without being listed.
    ship_named("Alpha 2").escort_priority = 0;
    hud_escort_add_ship(objnum("Alpha 2"), true);
    EXPECT_TRUE(HUD_msg_pending.empty());
    EXPECT_TRUE(ship_named("Alpha 2").flags[Ship::Ship_Flags::Escort]);
    EXPECT_EQ(hud_escort_num_ships(), 3);

    ship_named("Alpha 1").escort_priority = 0;
    hud_escort_add_ship(objnum("Alpha 1"), false);
    ASSERT_EQ(HUD_msg_pending.size(), 1u);
    EXPECT_EQ(HUD_msg_pending[0].text, "Escort list is full with 3 ships");

    // A ship that sorts in pushes the last row out silently.
    HUD_msg_pending.clear();
    ship_named("Alpha 1").escort_priority = 90;
    // The refused add can leave the ship flagged, as the check on Alpha 2 shows, so the flag is
    // removed to make this add start from an unflagged ship.
    ship_named("Alpha 1").flags.remove(Ship::Ship_Flags::Escort);
    hud_escort_add_ship(objnum("Alpha 1"), false);
    EXPECT_TRUE(HUD_msg_pending.empty());
    EXPECT_EQ(listed().front(), "Alpha 1");
    EXPECT_EQ(hud_escort_num_ships(), 3);
}

TEST_F(EscortList, StealthShipsAreListedOnlyForTheirOwnSide)
{
    flag("Courier", 10);
    flag("Cargo 1", 20);
    flag("Gunship", 30);
    // One ship for each case: a stealth ship of the player's side is listed, one also hidden from
    // friends is not, nor is one of another side. The two hidden ships have the higher priorities,
    // so either would show ahead of Courier if it were let in.
    const int own = Player_ship->team;
    ship_named("Courier").team = own;
    ship_named("Courier").flags.set(Ship::Ship_Flags::Stealth);
    ship_named("Cargo 1").team = own;
    ship_named("Cargo 1").flags.set(Ship::Ship_Flags::Stealth);
    ship_named("Cargo 1").flags.set(Ship::Ship_Flags::Friendly_stealth_invis);
    ship_named("Gunship").team = own + 1;
    ship_named("Gunship").flags.set(Ship::Ship_Flags::Stealth);
    hud_escort_list_rebuild(false);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Courier"}));
}

TEST_F(EscortList, StaleRowsAndRowsPastTheListGiveNoObject)
{
    flag("Courier", 10);
    hud_escort_list_rebuild(false);
    EXPECT_EQ(hud_escort_get_objnum(0), objnum("Courier"));
    EXPECT_EQ(hud_escort_get_objnum(1), -1);
    EXPECT_EQ(hud_escort_get_objnum(-1), -1);
    // A row is valid only while its signature matches the object's. Courier still exists here, yet
    // the changed signature alone makes the row give -1.
    Escort_entries[0].obj_signature += 1000;
    EXPECT_EQ(hud_escort_get_objnum(0), -1);
}

TEST_F(EscortList, AHitFlashesTheRowAndTheFlashSurvivesRebuildsByMerge)
{
    flag("Courier", 10);
    flag("Gunship", 20);
    hud_escort_list_rebuild(false);
    // Courier has the lower priority and so sits in row 1; a flash_end of 0 means the row is not
    // flashing.
    escort_flash_on_hit(objnum("Courier"));
    EXPECT_NE(Escort_entries[1].flash_end, 0);
    EXPECT_EQ(Escort_entries[0].flash_end, 0);

    // Adding a ship merges: the flashing row keeps its flash in its new place.
    ship_named("Cargo 1").escort_priority = 30;
    // Cargo 1 enters at row 0 and pushes Courier from row 1 to row 2. The flash must move with the
    // ship rather than stay with the row number, and the new row must start without one.
    hud_escort_add_ship(objnum("Cargo 1"), true);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Cargo 1", "Gunship", "Courier"}));
    EXPECT_NE(Escort_entries[2].flash_end, 0);
    EXPECT_EQ(Escort_entries[0].flash_end, 0);
}

TEST_F(EscortList, TargetNextCyclesThroughTheRows)
{
    flag("Courier", 10);
    flag("Gunship", 20);
    hud_escort_list_rebuild(false);
    // Starting from row 0, Gunship, the first call steps to row 1, Courier, and the second wraps
    // round to row 0.
    Escort_last_target = 0;
    hud_escort_target_next();
    EXPECT_EQ(Player_ai->target_objnum, objnum("Courier"));
    hud_escort_target_next();
    EXPECT_EQ(Player_ai->target_objnum, objnum("Gunship"));
}

TEST_F(EscortList, AFlaggedShipJoinsTheListWhenItArrives)
{
    parse_object* raider = GameHarness::parse_object_named("Raider");
    ASSERT_NE(raider, nullptr);
    // The flag goes on the parse object before the ship exists; the test asks for no rebuild, so
    // the arrival itself must bring the ship into the list.
    raider->flags.set(Mission::Parse_Object_Flags::SF_Escort);
    ASSERT_TRUE(m_game.arrive("Raider"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"Raider"}));
    EXPECT_TRUE(HUD_msg_pending.empty());
}

TEST_F(EscortList, ADogfightListsThePlayersInTheGameByKills)
{
    const int mode = Game_mode;
    Game_mode |= GM_MULTIPLAYER;
    Netgame.type_flags = NG_TYPE_DOGFIGHT;
    // Net_players is given pointers to these locals, so its entries have to be reset before the
    // test returns.
    player pilots[3];
    // Player 12 has the most kills but observes, so it must not appear. Player 11 is master and
    // host and is listed, while 13 is master without being host and is left out.
    const struct {
        short id;
        int flags;
        player* pilot;
        int kills;
    } slots[] = {
        {10, NETINFO_FLAG_CONNECTED, &pilots[0], 2},
        {11, NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST, &pilots[1], 5},
        {12, NETINFO_FLAG_CONNECTED | NETINFO_FLAG_OBSERVER, &pilots[2], 9},
        {13, NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER, nullptr, 0}, // the server's own entry
        {14, 0, nullptr, 0},                                               // not connected
        {15, NETINFO_FLAG_CONNECTED, nullptr, 0},                          // no player record yet
    };
    for (std::size_t i = 0; i < std::size(slots); ++i) {
        Net_players[i].player_id = slots[i].id;
        Net_players[i].flags = slots[i].flags;
        Net_players[i].m_player = slots[i].pilot;
        if (slots[i].pilot != nullptr) {
            slots[i].pilot->stats.m_kill_count_ok = slots[i].kills;
        }
    }
    // The result is the index in the table, not the id; 14 fills an entry but is not connected, so
    // it is not found.
    EXPECT_EQ(net_player_index_by_id(11), 1);
    EXPECT_EQ(net_player_index_by_id(14), -1);

    flag("Courier", 50); // ships are not listed in a dogfight
    hud_escort_list_rebuild(true);
    ASSERT_EQ(hud_escort_num_ships(), 3);
    // More kills first; the player without a record keeps its place.
    EXPECT_EQ(Escort_entries[0].np_id, 11);
    EXPECT_EQ(Escort_entries[1].np_id, 10);
    EXPECT_EQ(Escort_entries[2].np_id, 15);
    // A player's row has no object behind it, which is why this test compares np_id instead of
    // using listed().
    EXPECT_EQ(hud_escort_get_objnum(0), -1);

    // Player 10 is still connected in the table, so the rebuild that follows the removal finds it
    // again.
    hud_escort_remove_player(10);
    ASSERT_EQ(hud_escort_num_ships(), 3) << "the rebuild brings the player back";
    hud_escort_clear_all(false);
    // Adding one player to the emptied list gives all three rows, as the others are taken from the
    // table too.
    hud_escort_add_player(15);
    EXPECT_EQ(hud_escort_num_ships(), 3);

    for (net_player_record& np : Net_players) {
        np = net_player_record();
    }
    Netgame.type_flags = 0;
    // The mode is put back before the last clear, so that later tests list ships again and not
    // players.
    Game_mode = mode;
    hud_escort_clear_all(false);
}

TEST(EscortHull, PercentRoundsAndShiftsBelowAHundred)
{
    const struct {
        float fraction;
        int percent;
        // Halves round up: 0.505 gives 51 and 0.995 gives 100, which is not shifted, while 0.994
        // gives 99 and is. 0.004 would round to 0 but shows 1, and only an empty hull shows 0.
        bool shifted;
    } cases[] = {{0.004f, 1, true}, {0.995f, 100, false}, {0.994f, 99, true}, {0.0f, 0, true}, {1.0f, 100, false},
        {0.505f, 51, true}};
    for (const auto& c : cases) {
        bool shifted = false;
        EXPECT_EQ(hud_escort_hull_percent(c.fraction, &shifted), c.percent) << c.fraction;
        EXPECT_EQ(shifted, c.shifted) << c.fraction;
    }
}

} // namespace
