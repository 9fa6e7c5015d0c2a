#include "sexp_mission_fixture.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_special_arguments.h"
#include "sexp/sexp_types.h"

#include "cmdline/cmdline.h"
#include "math/floating.h"
#include "network/multi.h"
#include "playerman/player.h"

#include <cstring>
#include <string>

namespace {

int Operator_result = 0;

// Ignores its arguments, so with this handler on OP_PLUS the call ( + 1 2 ) can yield 12, SEXP_NAN
// or SEXP_NAN_FOREVER as the test chooses.
int fixed_result_operator(int, int, int)
{
    return Operator_result;
}

// The readers run in the game: the editor keeps no caches.
class SexpReaders : public sexp_test::MissionTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first so that the assignments below have the last word.
        MissionTest::SetUp();
        Kest_running = false;
        m_noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = true; // warnings go to the log only
    }

    void TearDown() override
    {
        // The entries refer to character buffers local to a test, which no longer exist by now.
        Argument_replacements.clear();
        sexp_set_operator_handler(OP_PLUS, nullptr);
        // Tests point Player at a player on their own stack, so the pointer must not outlive them.
        // The same holds for m_player in the network slots below.
        Player = nullptr;
        Player_obj = nullptr;
        Game_mode = GM_NORMAL;
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        Cmdline_noninteractive = m_noninteractive;
        MissionTest::TearDown();
    }

    // Marks the text as a string atom whatever it looks like, so "-17" or "42" reaches the readers
    // as a string too.
    static int string_atom(const char* text)
    {
        return atom(text, SEXP_ATOM_STRING);
    }

    // Starts from a fresh OSWPT each time, so nothing is carried over from an earlier target.
    static OSWPT resolve(const char* text)
    {
        OSWPT target;
        sexp_resolve_target(&target, string_atom(text));
        return target;
    }

private:
    bool m_noninteractive = false;
};

TEST_F(SexpReaders, NumbersAndTheirCache)
{
    // With a ship really named "42", the null answers below can only come from the number record
    // on the node, not from a failed lookup.
    add_registry("42", Registry_present, &Objects[First_object]);
    const int node = atom("42");
    EXPECT_TRUE(sexp_atom_is_number(node));
    EXPECT_EQ(sexp_atom_number(node), 42);
    ASSERT_NE(Sexp_nodes[node].cache, nullptr);
    EXPECT_EQ(Sexp_nodes[node].cache->kind, SEXP_CACHE_NUMBER);
    // Its record answers for a number: no ship, no wing, though a ship has the name.
    EXPECT_EQ(sexp_ship_entry(node), nullptr);
    EXPECT_EQ(sexp_wing(node), nullptr);

    // The two readers disagree on purpose in some rows. An empty text and a lone sign pass as the
    // number 0, while " 12" and "7up" are no numbers and still read as 12 and 7.
    const struct {
        const char* text;
        int number;
        bool is_number;
    } cases[] = {
        {"-17", -17, true}, {"+5", 5, true}, {"", 0, true}, {"-", 0, true}, {" 12", 12, false},
        {"7up", 7, false}, {"Alpha", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sexp_atom_is_number(string_atom(c.text)), c.is_number) << c.text;
        EXPECT_EQ(sexp_atom_number(string_atom(c.text)), c.number) << c.text;
    }

    // A variable reference is read anew each time.
    const int root = read("( + @Count[3] 1 )");
    const int reference = argument(root, 0);
    EXPECT_EQ(sexp_atom_number(reference), 3);
    EXPECT_EQ(Sexp_nodes[reference].cache, nullptr);
    // Only the variable's text changes and the node is left alone, so the 8 below must come from a
    // new look at the variable.
    std::strcpy(Sexp_variables[get_index_sexp_variable_name("Count")].text, "8");
    EXPECT_EQ(sexp_atom_number(reference), 8);
}

TEST_F(SexpReaders, ShipsAndWingsAreCachedOnceFound)
{
    const int alpha = string_atom("Alpha 1");
    ASSERT_NE(sexp_ship_entry(alpha), nullptr);
    EXPECT_STREQ(sexp_ship_entry(alpha)->name, "Alpha 1");
    ASSERT_NE(Sexp_nodes[alpha].cache, nullptr);
    EXPECT_EQ(Sexp_nodes[alpha].cache->kind, SEXP_CACHE_SHIP_ENTRY);
    // Depends on the ship lookups above: they left the ship record on this very node.
    EXPECT_EQ(sexp_wing(alpha), nullptr); // a ship's record answers no wing

    // Registry names compare exactly, wing names without case.
    EXPECT_EQ(sexp_ship_entry(string_atom("alpha 1")), nullptr);
    const int wing_node = string_atom("ALPHA");
    EXPECT_EQ(sexp_wing(wing_node), &Wings[0]);
    EXPECT_EQ(Sexp_nodes[wing_node].cache->kind, SEXP_CACHE_WING);

    // A name that resolves to nothing is looked up again: a ship that arrives
    // later is found.
    const int later = string_atom("Delta 1");
    EXPECT_EQ(sexp_ship_entry(later), nullptr);
    EXPECT_EQ(Sexp_nodes[later].cache, nullptr);
    // Only the registry changes here. The same node now finds the ship because the failed lookup
    // above left no cache record on it.
    add_registry("Delta 1", Registry_present, &Objects[First_object + 5]);
    ASSERT_NE(sexp_ship_entry(later), nullptr);
    EXPECT_STREQ(sexp_ship_entry(later)->name, "Delta 1");
}

TEST_F(SexpReaders, ThePlaceholderStandsForItsArgument)
{
    const int placeholder = string_atom("<argument>");
    ASSERT_TRUE(Sexp_nodes[placeholder].flags & SEXP_NODE_ARG_PLACEHOLDER);

    // An argument node: the answer is cached there, never on the placeholder.
    const int argument_node = string_atom("Alpha 1");
    char alpha[] = "Alpha 1";
    // Pairs the replacement text with the node it came from, and that node is where the answer may
    // be cached.
    Argument_replacements.emplace_back(alpha, argument_node);
    ASSERT_NE(sexp_ship_entry(placeholder), nullptr);
    EXPECT_STREQ(sexp_ship_entry(placeholder)->name, "Alpha 1");
    EXPECT_EQ(Sexp_nodes[placeholder].cache, nullptr);
    ASSERT_NE(Sexp_nodes[argument_node].cache, nullptr);
    EXPECT_EQ(Sexp_nodes[argument_node].cache->kind, SEXP_CACHE_SHIP_ENTRY);

    // A generated argument (for-ship-class names): looked up every time.
    char generated[NAME_LENGTH] = "Alpha 2";
    // Node -1 means that there is no argument node to hold a cache record.
    Argument_replacements.back() = {generated, -1};
    ASSERT_NE(sexp_ship_entry(placeholder), nullptr);
    EXPECT_STREQ(sexp_ship_entry(placeholder)->name, "Alpha 2");
    EXPECT_EQ(Sexp_nodes[placeholder].cache, nullptr);
    // Overwrites the buffer in place without touching the replacement entry. Getting "Cruiser 1"
    // next shows that the answer for "Alpha 2" was kept nowhere.
    std::strcpy(generated, "Cruiser 1");
    ASSERT_NE(sexp_ship_entry(placeholder), nullptr);
    EXPECT_STREQ(sexp_ship_entry(placeholder)->name, "Cruiser 1");
}

TEST_F(SexpReaders, TargetsOfEveryKind)
{
    // Wings[1] is "Reserve". With no flags it resolves as not present, whereas WF_WING_GONE makes
    // "Fled" an exited target. The wing count is set to 3 to take in index 2.
    Wings[1].flags = 0;
    std::strcpy(Wings[2].name, "Fled");
    Wings[2].flags = WF_WING_GONE;
    Num_wings = 3;

    // Team stays -1 except for team targets. The form in angle brackets means any ship of the team
    // and ignores case, the bare team name means the whole team, and an unknown team such as
    // "pirates" gives no target.
    const struct {
        const char* text;
        int type;
        int team;
    } cases[] = {
        {"Alpha 1", OSWPT_TYPE_SHIP, -1},
        {"Alpha", OSWPT_TYPE_WING, -1},
        {"Path A:1", OSWPT_TYPE_WAYPOINT, -1},
        {"Path A:2", OSWPT_TYPE_NONE, -1}, // a waypoint without an object
        {"<any friendly>", OSWPT_TYPE_SHIP_ON_TEAM, 0},
        {"<ANY Hostile>", OSWPT_TYPE_SHIP_ON_TEAM, 1},
        {"hostile", OSWPT_TYPE_WHOLE_TEAM, 1},
        {"Gamma 1", OSWPT_TYPE_PARSE_OBJECT, -1},
        {"Gone 1", OSWPT_TYPE_EXITED, -1},
        {"Fled", OSWPT_TYPE_EXITED, -1},
        {"Reserve", OSWPT_TYPE_WING_NOT_PRESENT, -1},
        {"<None>", OSWPT_TYPE_NONE, -1},
        {"Nobody", OSWPT_TYPE_NONE, -1},
        {"<any pirates>", OSWPT_TYPE_NONE, -1},
    };
    for (const auto& c : cases) {
        const OSWPT target = resolve(c.text);
        EXPECT_EQ(target.type, c.type) << c.text;
        EXPECT_EQ(target.team, c.team) << c.text;
    }

    const OSWPT ship = resolve("Alpha 1");
    EXPECT_STREQ(ship.name, "Alpha 1");
    EXPECT_EQ(ship.objp, &Objects[First_object]);
    EXPECT_EQ(ship.ship_entry, &Ship_registry_entries[0]);
    const OSWPT point = resolve("Path A:1");
    EXPECT_EQ(point.objp, &Objects[First_object + 10]);
    EXPECT_EQ(point.waypointp, &Mission_waypoint_lists.back().get_waypoints()[0]);

    // An override text wins over the node.
    OSWPT target;
    sexp_resolve_target(&target, string_atom("Alpha 1"), "Reserve");
    EXPECT_EQ(target.type, OSWPT_TYPE_WING_NOT_PRESENT);
    EXPECT_EQ(target.wingp, &Wings[1]);
    // Node -1 is accepted here because the override text supplies the name.
    sexp_resolve_target(&target, -1, "Gamma 1");
    EXPECT_EQ(target.type, OSWPT_TYPE_PARSE_OBJECT);
}

// A node another operator read as a number (a script's formula text is not
// checked) names no target, as its cache answers no ship or wing.
TEST_F(SexpReaders, ANodeCachedAsANumberNamesNoTarget)
{
    // Only "42" gets a ship, so the loop covers a number that matches a ship name and one that was
    // given none.
    add_registry("42", Registry_present, &Objects[First_object]);
    for (const char* text : {"42", "7"}) {
        SCOPED_TRACE(text);
        const int node = string_atom(text);
        EXPECT_TRUE(sexp_atom_is_number(node));
        // Called for its side effect: it leaves the number record that the assertions below
        // require.
        sexp_atom_number(node);
        ASSERT_NE(Sexp_nodes[node].cache, nullptr);
        ASSERT_EQ(Sexp_nodes[node].cache->kind, SEXP_CACHE_NUMBER);
        OSWPT target;
        // Starts from a wrong type, so OSWPT_TYPE_NONE below shows that the resolver wrote the
        // field.
        target.type = OSWPT_TYPE_SHIP;
        sexp_resolve_target(&target, node);
        EXPECT_EQ(target.type, OSWPT_TYPE_NONE);
        EXPECT_EQ(target.objp, nullptr);
    }
}

TEST_F(SexpReaders, WingLeaderFallsBackToTheFirstShip)
{
    // A leader index that exists is used as it is: index 1 gives the second ship's object.
    Wings[0].special_ship = 1;
    OSWPT target = resolve("Alpha");
    EXPECT_EQ(target.type, OSWPT_TYPE_WING);
    EXPECT_EQ(target.objp, &Objects[First_object + 1]);

    for (int special : {-1, 5, 40}) {
        Wings[0].special_ship = special;
        // Must exist before the wing is resolved, or the warning would be missed. A new capture
        // per round ties the text to its own index.
        kest::testing::LogCapture log;
        target = resolve("Alpha");
        const std::string text = log.text();
        EXPECT_EQ(target.type, OSWPT_TYPE_WING);
        EXPECT_EQ(target.objp, &Objects[First_object]) << special;
        const std::string warning = "Substituting ship 'Alpha 1' at index 0 for nonexistent wing leader at index " +
                                    std::to_string(special) + "!";
        EXPECT_NE(text.find(warning), std::string::npos) << text;
    }
}

TEST_F(SexpReaders, PlayersFlyingShips)
{
    const int alpha = string_atom("Alpha 1");
    // Starts at 7 so that the -1 below proves the slot is written even when no player is found.
    int slot = 7;
    EXPECT_EQ(sexp_player_from_ship_node(alpha, false, &slot), nullptr);
    EXPECT_EQ(slot, -1);

    player local;
    local.objnum = First_object;
    Player = &local;
    Player_obj = &Objects[First_object];
    EXPECT_EQ(sexp_player_from_ship_node(alpha, false), &local);
    EXPECT_EQ(sexp_player_from_ship_node(string_atom("Alpha 2"), false), nullptr);
    EXPECT_EQ(sexp_player_from_ship_node(string_atom("Nobody"), true), nullptr);

    // In a network game the slot of the participant flying it.
    Game_mode = GM_MULTIPLAYER;
    player remote;
    remote.objnum = First_object + 1;
    Net_players[3].flags = NETINFO_FLAG_CONNECTED;
    Net_players[3].m_player = &remote;
    // Flies no ship yet and is tied to "Gamma 1" only through the parse object in its network
    // slot. The reader finds it only when its second argument is true.
    player arriving;
    Net_players[5].flags = NETINFO_FLAG_CONNECTED;
    Net_players[5].m_player = &arriving;
    Net_players[5].p_info.p_objp = &Parse_object_list[0];

    EXPECT_EQ(sexp_player_from_ship_node(string_atom("Alpha 2"), false, &slot), &remote);
    EXPECT_EQ(slot, 3);
    // Player still flies Alpha 1, but in a network game the search goes by the network slots, and
    // none of them holds that player.
    EXPECT_EQ(sexp_player_from_ship_node(alpha, false, &slot), nullptr);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(sexp_player_from_ship_node(string_atom("Gamma 1"), false, &slot), nullptr);
    EXPECT_EQ(sexp_player_from_ship_node(string_atom("Gamma 1"), true, &slot), &arriving);
    EXPECT_EQ(slot, 5);
    // Clears the connected flag and leaves m_player set, so the flag alone decides that the slot
    // no longer counts.
    Net_players[3].flags = 0; // gone from the game
    EXPECT_EQ(sexp_player_from_ship_node(string_atom("Alpha 2"), false), nullptr);
}

TEST_F(SexpReaders, AnglesVectorsAndNotANumber)
{
    const int root = read("( + -370 0 720 )");
    int cursor = argument(root, 0);
    angles a{1.0f, 1.0f, 1.0f};
    bool nan = false;
    bool nan_forever = false;
    // The numbers are degrees in the order p, b, h. Whole turns drop out and the sign stays: -370
    // becomes -10 and 720 becomes 0, and the results are then stored in radians.
    EXPECT_EQ(sexp_eval_angles(&a, &cursor, &nan, &nan_forever), 3);
    EXPECT_FLOAT_EQ(a.p, -10.0f * PI / 180.0f);
    EXPECT_FLOAT_EQ(a.b, 0.0f);
    EXPECT_FLOAT_EQ(a.h, 0.0f);
    EXPECT_EQ(cursor, -1);
    EXPECT_FALSE(nan || nan_forever);

    // Missing numbers are 0.
    const int short_root = read("( + 5 -7 )");
    cursor = argument(short_root, 0);
    vec3d v;
    // Filled with 9 so that the 0 expected in z must have been written by the reader.
    v.x = v.y = v.z = 9.0f;
    EXPECT_EQ(sexp_eval_vector(&v, &cursor, &nan, &nan_forever), 2);
    EXPECT_FLOAT_EQ(v.x, 5.0f);
    EXPECT_FLOAT_EQ(v.y, -7.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);

    // A call whose stored value ends as not-a-number gives 0 and its flag.
    sexp_set_operator_handler(OP_PLUS, fixed_result_operator);
    const int call = read("( - ( + 1 2 ) 0 )");
    const int nested = argument(call, 0);
    Operator_result = 12;
    EXPECT_EQ(sexp_eval_number(nested, nan, nan_forever), 12);
    EXPECT_FALSE(nan || nan_forever);
    // Clears the values stored by the last evaluation before the operator's result changes, so
    // that the nested call is evaluated afresh.
    sexp_reset_node_values(call);
    Operator_result = SEXP_NAN;
    EXPECT_EQ(sexp_eval_number(nested, nan, nan_forever), 0);
    EXPECT_TRUE(nan);
    EXPECT_FALSE(nan_forever);
    sexp_reset_node_values(call);
    Operator_result = SEXP_NAN_FOREVER;
    EXPECT_EQ(sexp_eval_number(nested, nan, nan_forever), 0);
    EXPECT_FALSE(nan);
    EXPECT_TRUE(nan_forever);

    // The flags of a triple merge those of its numbers.
    sexp_reset_node_values(call);
    Operator_result = SEXP_NAN;
    cursor = argument(call, 0);
    int x = 0;
    int y = 0;
    int z = 0;
    nan = nan_forever = false;
    // The first number is not a number and the second is a plain 0, yet nan stays set. Two
    // arguments were read, so z takes the default 4.
    EXPECT_EQ(eval_int_triple(&cursor, &x, &y, &z, &nan, &nan_forever, 4), 2);
    EXPECT_TRUE(nan);
    EXPECT_EQ(z, 4);
}

TEST_F(SexpReaders, NumberFamiliesAndSmallLookups)
{
    // One argument of two: the second is 0, the flags are the first's.
    sexp_set_operator_handler(OP_PLUS, fixed_result_operator);
    Operator_result = SEXP_NAN;
    const int one = read("( - ( + 1 2 ) )");
    int cursor = argument(one, 0);
    bool nan = false;
    // Starts true and must end false: the reader overwrites both flags instead of adding to what
    // the caller passed in.
    bool nan_forever = true;
    int first = 9;
    int second = 9;
    EXPECT_EQ(sexp_eval_two_numbers(cursor, nan, nan_forever, first, second), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(nan);
    EXPECT_FALSE(nan_forever);
    EXPECT_EQ(cursor, -1);

    const int three = read("( - 4 -5 6 )");
    cursor = argument(three, 0);
    float f[3] = {};
    EXPECT_EQ(sexp_eval_three_floats(cursor, nan, nan_forever, f[0], f[1], f[2]), 3);
    EXPECT_FLOAT_EQ(f[1], -5.0f);
    EXPECT_FALSE(nan || nan_forever);

    // Four integers through a conversion, a missing one the default.
    cursor = argument(three, 0);
    int q[4] = {};
    nan = nan_forever = false;
    // Limits a value to 0 through 5, so 4, -5 and 6 become 4, 0 and 5. The default 255 lies
    // outside that range, which shows that defaults skip the conversion.
    const auto clamp = [](int value) { return value < 0 ? 0 : (value > 5 ? 5 : value); };
    EXPECT_EQ(eval_int_quad(&cursor, &q[0], &q[1], &q[2], &q[3], &nan, &nan_forever, clamp, 255), 3);
    EXPECT_EQ(q[0], 4);
    EXPECT_EQ(q[1], 0);
    EXPECT_EQ(q[2], 5);
    EXPECT_EQ(q[3], 255);

    // The names compare exactly, so "<All Engines>" is no special name and gives 0, as does a null
    // text.
    EXPECT_EQ(sexp_special_subsystem_kind("<all engines>"), 1);
    EXPECT_EQ(sexp_special_subsystem_kind("<all turrets>"), 2);
    EXPECT_EQ(sexp_special_subsystem_kind("<All Engines>"), 0);
    EXPECT_EQ(sexp_special_subsystem_kind(nullptr), 0);

    // A present ship whose parse object has its class; one changed since, or
    // without a parse object, does not match.
    ship_registry_record& alpha = Ship_registry_entries[Ship_registry_map["Alpha 1"]];
    EXPECT_FALSE(ship_registry_class_matches(&alpha));
    parse_object p;
    p.ship_class = Ships[0].ship_info_index;
    alpha.p_objp = &p;
    EXPECT_TRUE(ship_registry_class_matches(&alpha));
    // The ship itself keeps its class and only the parse object's changes, which is enough to end
    // the match.
    p.ship_class = 1;
    EXPECT_FALSE(ship_registry_class_matches(&alpha));
    // The registry entry must let go of p, which lives on this test's stack.
    alpha.p_objp = nullptr;
    EXPECT_FALSE(ship_registry_class_matches(nullptr));
}

// Conversion whose result type differs from its input: 20 becomes 2.0. The default for a missing
// number is given in the converted type, as with 7.5 below.
float tenth(int number)
{
    return static_cast<float>(number) / 10.0f;
}

TEST_F(SexpReaders, ConvertedTriplesAndCoordinateTexts)
{
    // Two arguments of three: the third takes the default; a number not known
    // yet gives the conversion of 0 and its flag.
    sexp_set_operator_handler(OP_PLUS, fixed_result_operator);
    Operator_result = SEXP_NAN;
    const int call = read("( - 20 ( + 1 2 ) )");
    int cursor = argument(call, 0);
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool nan = false;
    bool nan_forever = false;
    EXPECT_EQ(eval_number_triple(&cursor, &x, &y, &z, &nan, &nan_forever, tenth, 7.5f), 2);
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(z, 7.5f);
    EXPECT_TRUE(nan);
    EXPECT_FALSE(nan_forever);

    const int pair = read("( - 30 )");
    cursor = argument(pair, 0);
    int a = 0;
    int b = 0;
    nan = false;
    // The one number present is doubled, 30 to 60, while the missing one gives -1 and not -2, as a
    // default is not converted.
    EXPECT_EQ(eval_int_pair(&cursor, &a, &b, &nan, &nan_forever, [](int n) { return n * 2; }, -1), 1);
    EXPECT_EQ(a, 60);
    EXPECT_EQ(b, -1);

    // Holds five numbers for a reader of six, so the last element must change from 9 to 0.
    const int six = read("( - 1 2 3 4 5 )");
    cursor = argument(six, 0);
    float numbers[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(sexp_eval_six_floats(cursor, nan, nan_forever, numbers), 5);
    EXPECT_FLOAT_EQ(numbers[4], 5.0f);
    EXPECT_FLOAT_EQ(numbers[5], 0.0f);
    EXPECT_FALSE(nan || nan_forever);

    // Accepted are three unsigned numbers in parentheses, with a point allowed at either end of a
    // number. One space or tab separates them and a blank may stand just inside the parentheses,
    // but a double space, a sign, a second point or text after the closing parenthesis is refused.
    const struct {
        const char* text;
        bool coordinate;
    } texts[] = {
        {"(1 2 3)", true},    {"(.5 2. 3)", true},   {"( 1\t2 3 )", true}, {"(1 2)", false},
        {"(1 2 3 4)", false}, {"(-1 2 3)", false},   {"(1.2.3 2 3)", false}, {"(1  2 3)", false},
        {"(1 2 3", false},    {"", false},           {"(1 2 3)x", false}, {"(1 2 3) ", false},
    };
    for (const auto& t : texts) {
        // The reader answers 0 for a match and -1 otherwise, so its result must not be used as a
        // truth value.
        EXPECT_EQ(sexp_is_coordinate_text(t.text), t.coordinate ? 0 : -1) << t.text;
    }
    EXPECT_EQ(sexp_is_coordinate_text(nullptr), -1);
}

} // namespace
