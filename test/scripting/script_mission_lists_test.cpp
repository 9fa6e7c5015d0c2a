// The Mission library's lists and the mission event handle on the
// harness's fixture mission, with a second waypoint path added: keys by
// number and by name, lengths, the one list that can be assigned, and the
// event members.
#include "mission_library_fixture.h"

#include "scripting/api/objs/LuaSEXP.h"
#include "scripting/api/objs/particle.h"

#include "asteroid/asteroid.h"
#include "hud/hudescort.h"
#include "iff_defs/iff_defs.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "object/object.h"
#include "sexp/DynamicSEXP.h"
#include "sexp/LuaSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using scripting_test::MissionLibraryTest;

namespace {

// The added path Return has two points, which the expectations below count on: Patrol is path 1,
// Return is path 2, and the two together hold four waypoints.
class MissionLists : public MissionLibraryTest {
protected:
    void SetUp() override
    {
        std::string mission = GameHarness::fixture_mission();
        // The path goes in right before the messages heading. If the fixture mission had no such
        // heading, find would give npos and insert would throw, so the test could not run on a
        // mission lacking its second path.
        mission.insert(mission.find("#Messages\n"), "$Name: Return\n$List: (\n( 500, 0, 0 )\n( 600, 0, 0 )\n)\n");
        ASSERT_NO_FATAL_FAILURE(start(mission));
    }

    // The name of the ship in the n-th used Ships slot.
    static std::string nth_ship_name(int n)
    {
        // Only used slots count down n, because the decrement is the last operand and is reached
        // after the slot has passed both other tests. With used slots 0, 2 and 5, n = 3 stops at
        // slot 5.
        for (int i = 0; i < MAX_SHIPS; ++i) {
            if (Ships[i].objnum >= 0 && Objects[Ships[i].objnum].type == OBJ_SHIP && --n == 0) {
                return Ships[i].ship_name;
            }
        }
        // Fewer than n used slots, or an n below 1, give the empty text; the caller asserts
        // against it before using the name.
        return "";
    }
};

TEST_F(MissionLists, KeysByNumberAndByName)
{
    const std::string third = nth_ship_name(3);
    ASSERT_FALSE(third.empty());
    // The cases fix three rules: numbers count from 1, names match whatever their case, and a text
    // key that is no name is read as a number. 'alpha 2' finds Alpha 2, '3' finds the third ship,
    // and '2ab' finds path 2 by its leading digits, while 'ab' has none and finds nothing.
    expect_all({
        {"return mn.Ships['alpha 2'].Name", "Alpha 2"},
        {"return mn.Ships[3].Name", third},
        {"return mn.Ships['3'].Name", third},
        {"return mn.Ships[0]:isValid(), mn.Ships[-1]:isValid(), mn.Ships['Nobody']:isValid()", "false|false|false"},
        {"return mn.Ships[#mn.Ships].Name ~= '', mn.Ships[#mn.Ships + 1]:isValid()", "true|false"},
        {"return mn.Wings['Beta'].Name, mn.Wings[1].Name, mn.Wings[3]:isValid(), #mn.Wings", "Beta|Alpha|false|2"},
        {"return mn.Teams[2].Name, mn.Teams['hostile'].Name, mn.Teams[0]:isValid(), #mn.Teams",
         std::string(Iff_teams[1].iff_name) + "|Hostile|false|" + std::to_string(Num_iffs)},
        {"return mn.Personas['Wingman 1'].Name, mn.Personas[1]:isValid(), mn.Personas[#mn.Personas + 1]:isValid()",
         "Wingman 1|true|false"},
        {"return mn.WaypointLists['patrol'].Name, mn.WaypointLists[2].Name, mn.WaypointLists['2ab'].Name",
         "Patrol|Return|Return"},
        {"return mn.WaypointLists[3]:isValid(), mn.WaypointLists['ab']:isValid(), #mn.WaypointLists", "false|false|2"},
        {"return #mn.Waypoints, mn.Waypoints[4]:isValid(), mn.Waypoints[5]:isValid()", "4|true|false"},
        {"return mn.Events['later'].Name, mn.Events[1].Name, mn.Events['2'].Name, #mn.Events", "Later|Start|Later|2"},
        {"return mn.Events[3]:isValid(), mn.Events['none']:isValid()", "false|false"},
    });
    // A ship named by the number wins over the number.
    std::strcpy(Ships[GameHarness::ship_index("Gunship")].ship_name, "3");
    // The numeric key 3 now gives the renamed Gunship, so the name lookup comes first even when
    // the script passes a number rather than a text.
    EXPECT_EQ(all("return mn.Ships[3].Name"), "3");
    // A path name can be at most 31 characters: a longer key finds nothing.
    EXPECT_EQ(one("return mn.WaypointLists[string.rep('w', 40)]:isValid()"), "false");
    // Keys that find nothing give invalid handles without any script error.
    EXPECT_TRUE(errors().empty());
}

TEST_F(MissionLists, MessagesAreFoundInTheirOwnPartOfTheList)
{
    ASSERT_GT(Num_builtin_messages, 0);
    const std::string builtin = Messages[0].name;
    // Built-in messages fill the front of Messages and the mission's own follow. With five
    // built-in ones, mn.Messages[1] would be Messages[5] and mn.BuiltinMessages[1] would be
    // Messages[0].
    const std::string first = Messages[static_cast<std::size_t>(Num_builtin_messages)].name;
    expect_all({
        {"return mn.Messages[1].Name, mn.BuiltinMessages[1].Name", first + "|" + builtin},
        {"return mn.Messages['" + first + "'].Name, mn.BuiltinMessages['" + builtin + "'].Name", first + "|" + builtin},
        {"return mn.Messages['" + builtin + "']:isValid(), mn.BuiltinMessages['Welcome']:isValid()", "false|false"},
        {"return mn.Messages['1'].Name, mn.Messages[0]:isValid()", first + "|false"},
        {"return #mn.Messages, #mn.BuiltinMessages",
         std::to_string(Num_messages - Num_builtin_messages) + "|" + std::to_string(Num_builtin_messages)},
        {"return mn.Messages[#mn.Messages]:isValid(), mn.Messages[#mn.Messages + 1]:isValid()", "true|false"},
    });
}

TEST_F(MissionLists, CountsOfTheObjectTables)
{
    const int asteroids = Num_asteroids;
    // Two asteroids are counted while the system is off, so the 0 expected next can come only from
    // the switch and not from an empty table. The real count was kept above and goes back
    // afterwards.
    Num_asteroids = 2;
    Asteroid_system_on = false;
    EXPECT_EQ(one("return #mn.Asteroids"), "0");
    Asteroid_system_on = true;
    EXPECT_EQ(one("return #mn.Asteroids"), "2");
    EXPECT_EQ(one("return mn.Asteroids[0]:isValid()"), "false");
    Num_asteroids = asteroids;

    expect_all({
        {"return #mn.Weapons, mn.Weapons[1]:isValid(), #mn.Beams, mn.Beams[1]:isValid()", "0|false|0|false"},
        {"return #mn.Fireballs, mn.Fireballs[1]:isValid(), #mn.Debris, mn.Debris[1]:isValid()", "0|false|0|false"},
        {"return #mn.EscortShips, mn.EscortShips[1]:isValid()", "0|false"},
    });

    // Ships count only once they are set up.
    const int ships = std::stoi(one("return #mn.Ships"));
    // The count must be above zero here, or the 0 expected once the flag is cleared would show
    // nothing.
    EXPECT_GT(ships, 0);
    Ship_tables_read = false;
    EXPECT_EQ(one("return #mn.Ships"), "0");
    Ship_tables_read = true;
    EXPECT_TRUE(errors().empty());
}

TEST_F(MissionLists, AnEscortRowWhoseObjectSlotWasReusedIsInvalid)
{
    object* courier = GameHarness::ship_object("Courier");
    ASSERT_NE(courier, nullptr);
    hud_escort_add_ship(OBJ_INDEX(courier), true);
    ASSERT_EQ(Num_escort_ships, 1);
    EXPECT_EQ(all("return mn.EscortShips[1].Name, #mn.EscortShips"), "Courier|1");
    // The slot taken by an object made later carries another signature.
    courier->signature += 1000;
    // The row is still in the escort list, but its object no longer has the signature the row was
    // made with. Row 2 is simply past the end.
    EXPECT_EQ(all("return mn.EscortShips[1]:isValid(), mn.EscortShips[2]:isValid()"), "false|false");
    // The courier gets its own signature back before the list is emptied, so that the object
    // leaves the test as it came.
    courier->signature -= 1000;
    hud_escort_clear_all(true);
}

TEST_F(MissionLists, SexpVariablesAreReadSetAndMade)
{
    const int count = sexp_variable_count();
    // The cases share one set of variables and depend on their order: the reads of missing names
    // come before 'new' is made, so its length of count + 1 also shows that those reads added
    // nothing.
    const std::vector<lua_case> cases = {
        {"return mn.SEXPVariables['Counter'].Value, mn.SEXPVariables['Leader'].Name", "0|Leader"},
        {"mn.SEXPVariables['Counter'] = 12 return mn.SEXPVariables['Counter'].Value", "12"},
        {"return mn.SEXPVariables[2].Name, mn.SEXPVariables['1'].Name", "Leader|Counter"},
        // Reading a name no variable bears makes nothing.
        {"return mn.SEXPVariables['unknown']:isValid(), #mn.SEXPVariables", "false|" + std::to_string(count)},
        {"return mn.SEXPVariables['-99999999999']:isValid(), mn.SEXPVariables[0]:isValid()", "false|false"},
        {"mn.SEXPVariables['new'] = 'v' return mn.SEXPVariables['new'].Value, #mn.SEXPVariables",
         "v|" + std::to_string(count + 1)},
        {"mn.SEXPVariables['five'] = 5 return mn.SEXPVariables['five'].Value", "5"},
        // A number naming a free slot has no variable to set: nothing is written.
        {"local v = mn.SEXPVariables['200'] local w = mn.SEXPVariables[200] return v:isValid(), w:isValid()",
         "false|false"},
    };
    expect_all(cases);
    const int made = get_index_sexp_variable_name("new");
    ASSERT_GE(made, 0);
    // The Lua type of the first value assigned decides the variable's type: 'v' made a string
    // variable, and 5 makes a number variable whose value is still stored as text.
    EXPECT_TRUE(Sexp_variables[made].type & SEXP_VARIABLE_STRING);
    const int five = get_index_sexp_variable_name("five");
    ASSERT_GE(five, 0);
    EXPECT_TRUE(Sexp_variables[five].type & SEXP_VARIABLE_NUMBER);
    EXPECT_STREQ(Sexp_variables[five].text, "5");

    // Key 200 in Lua is index 199 here. The slot must be free beforehand for the checks after the
    // assignment to mean anything.
    ASSERT_EQ(Sexp_variables[199].type, SEXP_VARIABLE_NOT_USED);
    run("mn.SEXPVariables[200] = 'x'");
    EXPECT_EQ(Sexp_variables[199].type, SEXP_VARIABLE_NOT_USED);
    // The number is not taken as a name either: no variable called 200 was made.
    EXPECT_EQ(get_index_sexp_variable_name("200"), -1);
    EXPECT_TRUE(errors().empty());

    // Names and values that do not fit a variable are refused, not cut.
    const int before = sexp_variable_count();
    // A buffer of 32 bytes holds 31 characters and the terminator, so this is the longest name
    // that fits; one more character is refused below.
    EXPECT_EQ(one("mn.SEXPVariables[string.rep('n', 31)] = 'ok' return #mn.SEXPVariables"), std::to_string(before + 1));
    EXPECT_TRUE(errors().empty());
    run("mn.SEXPVariables[string.rep('n', 32)] = 'long'");
    run("mn.SEXPVariables['longvalue'] = string.rep('v', 32)");
    const std::vector<std::string> reports = errors();
    ASSERT_EQ(reports.size(), 2u);
    for (const std::string& report : reports) {
        EXPECT_NE(report.find("32 byte buffer"), std::string::npos) << report;
    }
    // Just the 31-character name was added; neither the long name nor the variable with the long
    // value left an entry behind.
    EXPECT_EQ(sexp_variable_count(), before + 1);
}

// An operator defined at run time, but not in Lua.
class NativeOperator : public sexp::DynamicSEXP {
public:
    NativeOperator() : DynamicSEXP("native-test-op") {}
    void initialize() override {}
    int min_argument_count() const override { return 0; }
    int max_argument_count() const override { return 0; }
    int argument_type(int) const override { return 0; }
    // This test looks the operator up and never evaluates it, so the answers of these overrides
    // matter only for registering it.
    int evaluate(int) override { return SEXP_TRUE; }
    int return_type() const override { return 0; }
    int subcategory() const override { return -1; }
    int category() const override { return OP_CATEGORY_TIME; }
};

TEST_F(MissionLists, LuaSexpsKnowOnlyOperatorsDefinedInLua)
{
    auto lua_op = std::make_unique<sexp::LuaSEXP>("lua-test-op");
    lua_op->set_category(OP_CATEGORY_TIME);
    lua_op->set_argument_counts(0, 0);
    // The plain pointer is taken before the move below, which leaves lua_op empty. It serves to
    // compare with what the handles hold.
    sexp::LuaSEXP* defined = lua_op.get();
    ASSERT_GT(dynamic_sexp_add(std::move(lua_op)), 0);
    ASSERT_GT(dynamic_sexp_add(std::make_unique<NativeOperator>()), 0);

    // Each chunk leaves its handle in the global h. The row gives the operator that handle must
    // hold, or null, and the one report expected, or null for none.
    const struct {
        const char* chunk;
        sexp::LuaSEXP* op;
        const char* report;
    } cases[] = {
        {"h = mn.LuaSEXPs['lua-test-op']", defined, nullptr},
        // A built-in operator is simply none of them.
        {"h = mn.LuaSEXPs['true']", nullptr, nullptr},
        {"h = mn.LuaSEXPs['native-test-op']", nullptr, "Specified dynamic SEXP name does not refer to a Lua SEXP!"},
        {"h = mn.LuaSEXPs['no-such-operator']", nullptr, "SEXP 'no-such-operator' is not known to the SEXP system!"},
        {"mn.LuaSEXPs['lua-test-op'] = 1 h = mn.LuaSEXPs['lua-test-op']", defined,
         "Setting of Lua SEXPs is not supported!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        run(c.chunk);
        lua_getglobal(L, "h");
        // The handle starts with a pointer that is no operator, so a null found afterwards was
        // written by the read and is not just the starting value.
        lua_sexp_h handle(reinterpret_cast<sexp::LuaSEXP*>(1));
        // The reader is told to pass over whatever lies below h on the stack: with three values
        // there, two are skipped and the third is read.
        Ade_args_skip_count = lua_gettop(L) - 1;
        EXPECT_TRUE(ade_args_read(L, "o", l_LuaSEXP().value_target(&handle)));
        lua_settop(L, 0);
        EXPECT_EQ(handle.op, c.op);
        EXPECT_EQ(errors(), c.report != nullptr ? std::vector<std::string>{c.report} : std::vector<std::string>{});
    }
}

// ---- The mission event handle ----

TEST_F(MissionLists, EventMembersReadAndChangeTheEvent)
{
    mission_event& start_event = Mission_events[0];
    // The text is cleared first, so that the case reading an unset DirectiveKeypressText gets an
    // empty result whatever the mission gave the event.
    start_event.objective_key_text.reset();
    // The first case renames the event, so the later ones reach it by number. Event names are cut
    // to 31 characters, unlike the variable names above, which are refused. Assigning nil, or a
    // text for a number, leaves the old value.
    expect_all({
        {"local e = mn.Events['Start'] e.Name = string.rep('x', 40) return #e.Name", "31"},
        {"local e = mn.Events[1] e.DirectiveText = 'Go' e.DirectiveText = nil return e.DirectiveText", "Go"},
        {"return mn.Events[1].DirectiveKeypressText", ""},
        {"local e = mn.Events[1] e.DirectiveKeypressText = 'Press' return e.DirectiveKeypressText", "Press"},
        {"local e = mn.Events[2] e.Interval = -3 e.Score = 50 e.RepeatCount = 4 e.ObjectCount = 2 "
         "return e.Interval, e.Score, e.RepeatCount, e.ObjectCount",
         "-3|50|4|2"},
        {"local e = mn.Events[2] e.Score = 'many' return e.Score", "50"},
        {"return mn.Events[2]:isValid(), mn.Events[3]:isValid()", "true|false"},
    });
    EXPECT_EQ(std::string(start_event.name), std::string(31, 'x'));
    EXPECT_STREQ(start_event.objective_text.get(), "Go");
    EXPECT_EQ(Mission_events[1].interval, -3);
    EXPECT_EQ(Mission_events[1].score, 50);
    EXPECT_EQ(errors().size(), 2u) << "the reader's reports of the text given for a number, read and assigned";

    // A handle at the event count names no event.
    event_h past;
    // Indices run from 0 to Num_mission_events - 1, so the count itself is the first that names no
    // event: 2 on this mission.
    past.handle = Num_mission_events;
    ade_args_push(L, "o", l_Event().wrap_value(past));
    lua_setglobal(L, "past");
    EXPECT_EQ(all("past.Score = 9 return past:isValid(), past.Score, past.Name, past.DirectiveText"), "false|0||");
    // The array has a record at that index, so a write that slipped through would show here as a
    // 9.
    EXPECT_EQ(Mission_events[Num_mission_events].score, 0);
}

} // namespace
