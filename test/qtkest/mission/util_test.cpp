// The editor's object and text helpers.
#include "mission/util.h"

#include "editor_test_support.h"

#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The world is reset both before and after each test, so a test starts from a known state even
// when something outside this fixture ran first. A derived fixture that overrides either method
// has to call it here too.
class EditorUtil : public ::testing::Test {
protected:
    void SetUp() override { editor_test::reset_world(); }
    void TearDown() override { editor_test::reset_world(); }
};

// Positions run along the x axis at the point's index, so points(4) has x from 0 to 3, with y and
// z at 0 throughout.
std::vector<vec3d> points(int count)
{
    std::vector<vec3d> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(vec3d{{{static_cast<float>(i), 0.0f, 0.0f}}});
    }
    return list;
}

TEST_F(EditorUtil, ValidObjectsAreTheSlotsInUse)
{
    const int ship = editor_test::make_ship("Alpha 1");
    EXPECT_TRUE(query_valid_object(ship));
    // The next two indices lie one step outside the range at either end. The third, ship + 1, is
    // in range but unoccupied, which holds because this test makes a single ship.
    EXPECT_FALSE(query_valid_object(-1));
    EXPECT_FALSE(query_valid_object(MAX_OBJECTS));
    EXPECT_FALSE(query_valid_object(ship + 1));
    obj_delete(ship);
    obj_free_doomed_slots();
    EXPECT_FALSE(query_valid_object(ship));
}

TEST_F(EditorUtil, ObjectNamesByKind)
{
    const int ship = editor_test::make_ship("GTC Fortune");
    const int start = editor_test::make_ship("Alpha 1", OBJ_START);
    waypoint_add_list("Beta", points(1));
    waypoint_add_list("Alpha", points(4));
    waypoint_create_game_objects();
    // The index counts from 0 while the displayed name counts from 1, so index 2 is expected as
    // "Alpha:3". The object number can be asked for only once the game objects have been created.
    const int third = waypoint_by_index_in_list(find_matching_waypoint_list("Alpha"), 2)->get_objnum();
    const vec3d origin = vmd_zero_vector;
    const int icon = obj_create(OBJ_POINT, -1, 0, nullptr, &origin, 1.0f, {});
    const int other = obj_create(OBJ_FIREBALL, -1, 0, nullptr, &origin, 1.0f, {});
    obj_commit_created_objects();

    EXPECT_STREQ(object_name(ship), "GTC Fortune");
    EXPECT_STREQ(object_name(start), "Alpha 1");
    EXPECT_STREQ(object_name(third), "Alpha:3");
    EXPECT_STREQ(object_name(icon), "Briefing icon");
    EXPECT_STREQ(object_name(other), "*unknown*");
    EXPECT_STREQ(object_name(-1), "*none*");
    // This is a legal index with no object in it, and it gives the same text as an index out of
    // range.
    EXPECT_STREQ(object_name(MAX_OBJECTS - 1), "*none*");
    EXPECT_EQ(object_ship_index(start), Objects[start].instance);
}

TEST_F(EditorUtil, AMovedWaypointKeepsItsNewPosition)
{
    waypoint_add_list("Alpha", points(2));
    waypoint_create_game_objects();
    waypoint* wpt = waypoint_by_index_in_list(find_matching_waypoint_list("Alpha"), 1);
    object& objp = Objects[wpt->get_objnum()];
    // Writing to the object leaves the waypoint's own position alone until object_after_move()
    // carries it over. The points start with z at 0, so reading 9 shows that the copy was made.
    objp.pos = vec3d{{{7.0f, 8.0f, 9.0f}}};
    object_after_move(&objp);
    EXPECT_EQ(wpt->get_pos()->z, 9.0f);
}

// Two ships of a starting wing, each with a primary of class 3 and a full
// secondary bank of class 7 (capacity 40, cargo size 2).
class WingWeapons : public EditorUtil {
protected:
    void SetUp() override
    {
        EditorUtil::SetUp();
        // The swap sets the current table aside in the fixture and leaves an empty one, which then
        // gets indices 0 to 7, just enough for classes 3 and 7.
        m_weapons.swap(Weapon_info);
        Weapon_info.resize(8);
        Weapon_info[7].cargo_size = 2.0f;
        std::strcpy(Wings[0].name, "Alpha");
        Wings[0].wave_count = 2;
        for (int k = 0; k < 2; ++k) {
            const int objnum = editor_test::make_ship(k == 0 ? "Alpha 1" : "Alpha 2");
            const int shipnum = Objects[objnum].instance;
            Wings[0].ship_index[k] = shipnum;
            ship_weapon_state& weapons = Ships[shipnum].weapons;
            weapons.num_primary_banks = 1;
            weapons.primary_bank_weapons[0] = 3;
            weapons.num_secondary_banks = 1;
            weapons.secondary_bank_weapons[0] = 7;
            weapons.secondary_bank_ammo[0] = 100;
            weapons.secondary_bank_capacity[0] = 40;
        }
        std::copy(std::begin(Starting_wings), std::end(Starting_wings), m_starting);
        // The first starting slot refers to Wings[0], and -1 leaves the other two without a wing.
        Starting_wings[0] = 0;
        Starting_wings[1] = Starting_wings[2] = -1;
    }
    void TearDown() override
    {
        // The globals changed in SetUp() are put back before the base class resets the world.
        // Swapping again returns the original weapon table, and the eight test entries go away
        // with the fixture.
        std::copy(std::begin(m_starting), std::end(m_starting), Starting_wings);
        Wings[0] = wing();
        Weapon_info.swap(m_weapons);
        The_mission.game_type = 0;
        EditorUtil::TearDown();
    }

    std::vector<weapon_info> m_weapons;
    int m_starting[MAX_STARTING_WING_SLOTS] = {};
};

TEST_F(WingWeapons, StartingWingsCountTheirBanks)
{
    // The array starts at 99, so the 0 expected for the unused class 0 shows that the count clears
    // old values rather than adding to them.
    std::vector<int> counts(WEAPON_COUNT_SLOTS, 99);
    The_mission.game_type = MISSION_TYPE_SINGLE;
    count_team_weapons(0, counts.data());
    EXPECT_EQ(counts[3], 2);
    // Each ship carries 40 / 2 = 20 of class 7 in its full bank, so two ships make 40. Primaries
    // count one per bank, which gives 2 for class 3.
    EXPECT_EQ(counts[7], 40);
    EXPECT_EQ(counts[0], 0);

    // In a team-versus-team mission only the team's own wing counts.
    The_mission.game_type = MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_TEAMS;
    // TearDown() does not restore TVT_wings, so the old value is kept and put back within the
    // test.
    const int old_tvt = TVT_wings[1];
    TVT_wings[1] = -1;
    count_team_weapons(1, counts.data());
    EXPECT_EQ(counts[3], 0);
    TVT_wings[1] = old_tvt;

    std::vector<int> none(WEAPON_COUNT_SLOTS, 0);
    // A wing index of -1 must add nothing; comparing the whole array catches a stray write to any
    // slot.
    count_wing_weapons(none.data(), -1);
    EXPECT_EQ(none, std::vector<int>(WEAPON_COUNT_SLOTS, 0));
}

TEST(EditorText, TrailingNewline)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // These lengths sit on either side of the limit: 1022 characters still have room for the
    // newline, making 1023, while a text already 1023 long is left unchanged.
    const std::string long1022(1022, 'a');
    const std::string long1023(1023, 'a');
    const std::vector<Case> cases = {
        {"", "\n"},
        {"text\n", "text\n"},
        {"text", "text\n"},
        {long1022, long1022 + "\n"},
        {long1023, long1023},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        ensure_trailing_newline(text);
        EXPECT_EQ(text, c.out) << "length " << c.in.size();
    }
}

TEST(EditorText, DoubleQuotesAreStripped)
{
    std::string quoted = "say \"hello\" now";
    strip_double_quotes(quoted);
    EXPECT_EQ(quoted, "say hello now");
    std::string plain = "no quotes";
    strip_double_quotes(plain);
    EXPECT_EQ(plain, "no quotes");
}

// Each name the check refuses is named by what it holds; each it lets through
// comes back from a name's line as the mission writer makes it.
TEST(EditorText, NamesAFileCannotKeepAreNamedByWhatTheyHold)
{
    const struct {
        std::string name;
        std::string held;
    } cases[] = {
        {"Alpha 1", ""},
        {"A/B *! x */ (1) $x #y \\z \xc3\xa9", ""},
        {"A\tB", ""},
        {"Alpha \"1\"", "a double quote (\")"},
        {"A;B", "a semicolon (;)"},
        {"A\nB", "a line break"},
        {"A\rB", "a line break"},
        {"A/*B", "\"/*\""},
        {"A!*B", "\"!*\""},
        {" A", "a blank at the start or end"},
        {"A\t", "a blank at the start or end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(name_file_problem(c.name), c.held);
        if (!c.held.empty()) {
            continue;
        }
        // The tabs and the comment after the name must not end up in the value read back. Finding
        // "$Next:" afterwards shows that reading stopped at the end of the name's line.
        const std::string text = "$Name: " + c.name + "\t\t;! Object #1\n$Next:\n";
        load_default_file_text(text.data(), text.size());
        reset_parse_position();
        require_token("$Name:");
        char read[NAME_LENGTH];
        stuff_string(read, F_NAME, NAME_LENGTH);
        EXPECT_EQ(std::string(read), c.name);
        EXPECT_EQ(accept_token("$Next:"), 1);
    }
}

TEST(EditorText, UserNameIsShortAndSet)
{
    const std::string name = os_user_name();
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 255u);
}

TEST(EditorText, TeamArrivalAnchors)
{
    // The team table is global, so its count and first two names are saved here and restored at
    // the end. The checks in between are EXPECT ones, which carry on after a failure, so the
    // restoring lines are still reached.
    const int old_count = Num_iffs;
    char old_names[2][NAME_LENGTH];
    std::memcpy(old_names[0], Iff_teams[0].iff_name, NAME_LENGTH);
    std::memcpy(old_names[1], Iff_teams[1].iff_name, NAME_LENGTH);
    std::strcpy(Iff_teams[0].iff_name, "Friendly");
    std::strcpy(Iff_teams[1].iff_name, "Hostile");
    Num_iffs = 2;

    struct Case {
        int team;
        bool players;
        bool retail;
        const char* text;
    };
    // The retail flag changes the wording only for team 1 without players, giving "enemy" in place
    // of the team's own name. Names from the table appear in lower case, so "Hostile" becomes
    // "hostile".
    const Case cases[] = {
        {0, true, false, "<any friendly player>"},
        {0, false, true, "<any friendly>"},
        {1, false, true, "<any enemy>"},
        {1, true, true, "<any hostile player>"},
        {1, false, false, "<any hostile>"},
    };
    char buffer[SPECIAL_ANCHOR_NAME_LENGTH];
    for (const auto& c : cases) {
        special_arrival_anchor_name(buffer, c.team, c.players, c.retail);
        EXPECT_STREQ(buffer, c.text);
    }
    // The low part of the value selects team 1, and 0x100 asks for the player form. Without that
    // bit, the same team with the retail flag set falls back to "<any enemy>".
    special_arrival_anchor_name_from_value(0x1000 | 0x100 | 1, buffer, true);
    EXPECT_STREQ(buffer, "<any hostile player>");
    special_arrival_anchor_name_from_value(0x1000 | 1, buffer, true);
    EXPECT_STREQ(buffer, "<any enemy>");

    Num_iffs = old_count;
    std::memcpy(Iff_teams[0].iff_name, old_names[0], NAME_LENGTH);
    std::memcpy(Iff_teams[1].iff_name, old_names[1], NAME_LENGTH);
}

} // namespace
