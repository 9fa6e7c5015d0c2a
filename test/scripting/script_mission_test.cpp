// The Mission library's functions on the harness's fixture mission: formulas
// run from text, ships, waypoints, weapons and fireballs made by scripts,
// messages, starting and loading missions, the background, the mission's
// facts and the list of ships still to arrive.
#include "mission_library_fixture.h"
#include "script_world.h"

#include "scripting/api/objs/async.h"
#include "scripting/api/objs/background_element.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/ship.h"

#include "cfile/cfile.h"
#include "executor/Executor.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "scripting/hook_api.h"
#include "scripting/lua/LuaReference.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using scripting_test::MissionLibraryTest;
using scripting_test::tiny_tga;

namespace {

std::string variable_text(const char* name)
{
    const int index = get_index_sexp_variable_name(name);
    return index < 0 ? "<none>" : Sexp_variables[index].text;
}

// The chunks under test are text, so a value made in C++ reaches them through a Lua global. The
// setters push a wrapped handle and name it, and global_object goes the other way, reading back
// the object behind a handle that a chunk stored.
class MissionFunctions : public MissionLibraryTest {
protected:
    // lua_setglobal pops the value that ade_args_push left, so the Lua stack ends as it began and
    // the setters can be called in any order.
    void set_vector(const char* global, float x, float y, float z)
    {
        const vec3d v = {{{x, y, z}}};
        ade_args_push(L, "o", l_Vector().wrap_value(v));
        lua_setglobal(L, global);
    }
    // The index is wrapped as given, with no range check here, so a test can make a handle of a
    // slot that does not exist.
    void set_background(const char* global, BackgroundType kind, int index)
    {
        ade_args_push(L, "o", l_BackgroundElement().wrap_value(background_el_h(kind, index)));
        lua_setglobal(L, global);
    }
    // The object of the handle a global holds, null for none.
    object* global_object(const char* name)
    {
        // An unset global is pushed as nil, which does not read as an object handle and so ends as
        // a null result.
        lua_getglobal(L, name);
        object_handle handle;
        // The reader counts arguments from the bottom of the stack. Skipping all but the top one
        // makes it read the value just pushed: with three values on the stack, two are skipped.
        Ade_args_skip_count = lua_gettop(L) - 1;
        const bool read = ade_args_read(L, "o", l_Object().value_target(&handle)) != 0;
        // This empties the whole stack, not just the value pushed above, so nothing a caller still
        // needs may be lying on it.
        lua_settop(L, 0);
        return read && object_handle_is_valid(&handle) ? handle.objp : nullptr;
    }
    // An exact, case-sensitive search from the front: the first message of that name wins, and -1
    // means that none has it.
    static int message_index(const char* name)
    {
        for (int i = 0; i < Num_messages; ++i) {
            if (std::strcmp(Messages[static_cast<std::size_t>(i)].name, name) == 0) {
                return i;
            }
        }
        return -1;
    }
};

// The two evaluators are told apart by what they answer: evaluateSEXP a truth value,
// evaluateNumericSEXP a number. In Lua only a not-a-number differs from itself, so the "true" of
// the v ~= v row means that the evaluator returned one.
TEST_F(MissionFunctions, FormulasRunFromText)
{
    const struct {
        const char* chunk;
        // A std::string rather than a literal, because one row builds its expected text from
        // UNINITIALIZED at run time.
        std::string result;
    } cases[] = {
        {"return mn.evaluateSEXP('( true )')", "true"},
        {"return mn.evaluateSEXP('( false )')", "false"},
        // A number is no truth value.
        {"return mn.evaluateSEXP('( + 2 3 )')", "false"},
        {"return mn.evaluateSEXP('( is-ship-stealthy !Alpha 2! )')", "false"},
        {"return mn.evaluateNumericSEXP('( + 2 3 )')", "5"},
        // A ship yet to arrive has no hit points: not a number.
        {"local v = mn.evaluateNumericSEXP('( hits-left !Raider! )') return v ~= v", "true"},
        // A text that is no formula gives the runner's marker, as a number.
        {"return mn.evaluateNumericSEXP('( + 2')", std::to_string(UNINITIALIZED)},
        {"return mn.evaluateSEXP('no formula (')", "false"},
        {"return mn.evaluateSEXP()", "false"},
        {"return mn.evaluateNumericSEXP({})", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    // The two are the last rows: a call with no argument at all, and a table where text is wanted.
    // The malformed formulas before them are strings, so they pass the reader and add no report
    // here.
    EXPECT_EQ(errors().size(), 2u) << "the reader reports the two unreadable arguments";
}

// A formula text whose operators are given a number of arguments they do not
// take, or that holds an AI goal where no goal is read or a
// do-for-valid-arguments outside an argument conditional, is refused as a
// text that does not read: the operators read their arguments as the counts
// promise, and those have no evaluation of their own there.
TEST_F(MissionFunctions, FormulaTextsOfWrongArgumentCountsAreRefused)
{
    // A numeric evaluation has no false to return, so a refused text shows as this marker. The
    // rows run through evaluateSEXP and runSEXP show the same refusal as "false".
    const std::string refused = std::to_string(UNINITIALIZED);
    // Accepted rows stand among the refused ones as the contrast: ai-chase is refused on its own
    // but runs inside add-goal, and do-for-valid-arguments is refused on its own but runs inside
    // when-argument. The plain sum at the end shows that the refusals leave the evaluator working.
    const struct {
        const char* chunk;
        std::string result;
    } cases[] = {
        {"return mn.evaluateNumericSEXP('( get-throttle-speed )')", refused},
        {"return mn.evaluateNumericSEXP('( hits-left )')", refused},
        {"return mn.evaluateNumericSEXP('( + 2 ( hits-left ) )')", refused},
        {"return mn.evaluateSEXP('( when ( true ) ( get-throttle-speed ) )')", "false"},
        {"return mn.evaluateSEXP('( true 1 2 )')", "false"},
        {"return mn.runSEXP('( modify-variable @Counter[0] )')", "false"},
        // The AI goals are only read as the arguments of goal operators.
        {"return mn.evaluateSEXP('( ai-chase !Raider! 50 )')", "false"},
        {"return mn.runSEXP('( goals ( ai-warp-out 50 ) )')", "false"},
        {"return mn.evaluateSEXP('( and ( ai-warp-out 50 ) )')", "false"},
        {"return mn.runSEXP('( add-goal !Alpha 2! ( ai-chase !Raider! 50 ) )')", "true"},
        // do-for-valid-arguments is carried out by its argument conditional.
        {"return mn.evaluateSEXP('( do-for-valid-arguments ( true ) )')", "false"},
        {"return mn.runSEXP('( do-for-valid-arguments ( modify-variable @Counter[0] 4 ) )')", "false"},
        {"return mn.runSEXP('( when-argument ( any-of !a! ) ( true ) "
         "( do-for-valid-arguments ( modify-variable @Counter[0] 0 ) ) )')",
            "true"},
        {"return mn.evaluateNumericSEXP('( + 2 3 )')", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    EXPECT_EQ(variable_text("Counter"), "0");
}

// The log says which operator made a text refused, and why: its place, or
// its count wherever it stands.
TEST_F(MissionFunctions, RefusedFormulaTextsNameTheUnfitOperatorAndWhy)
{
    // The reason names the innermost unfit operator, not the one that encloses it. In the first
    // row the sum has arguments enough, and it is hits-left inside it that is named. An ai-chase
    // without arguments in its rightful place under add-goal fails on its count, not on its type.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"( + 2 ( hits-left ) )", "Argument count is illegal: hits-left"},
        {"( ai-chase !Raider! 50 )", "Argument type mismatch: ai-chase"},
        {"( and ( ai-warp-out 50 ) )", "Argument type mismatch: ai-warp-out"},
        {"( add-goal !Alpha 2! ( ai-chase ) )", "Argument count is illegal: ai-chase"},
        {"( do-for-valid-arguments ( true ) )", "Argument type mismatch: do-for-valid-arguments"},
        {"( when-argument ( any-of !a! ) ( true ) ( do-for-valid-arguments ) )",
            "Argument count is illegal: do-for-valid-arguments"},
    };
    // Reading takes what has been logged so far, so the first row is not judged by lines that the
    // set-up wrote.
    m_game.read_new_log();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(one(std::string("return mn.evaluateSEXP('") + c.text + "')"), "false");
        const std::string log = m_game.read_new_log();
        // The closing newline is part of the match: the operator's name must end the line, so a
        // longer name that merely begins the same does not pass.
        EXPECT_NE(log.find(std::string("could not be read: ") + c.reason + "\n"), std::string::npos) << log;
    }
}

// A formula text is not checked as a mission's formulas are: an argument
// supplier met outside an operator that takes one, or one without its
// arguments, is false, and a conditional without arguments does nothing.
TEST_F(MissionFunctions, UncheckedFormulaTextsOfArgumentOperatorsAreFalse)
{
    // Three kinds are mixed here: suppliers standing alone, with and without arguments,
    // conditionals that lack some or all of theirs, and suppliers used as operands of "or" and
    // "and". The last two show that a supplier counts as false inside a larger formula too.
    const char* const texts[] = {"( any-of !a! !b! )", "( every-of !a! )", "( random-of !a! )",
        "( random-multiple-of !a! )", "( number-of 1 !a! )", "( in-sequence !a! )", "( in-sequence )",
        "( for-counter 1 3 )", "( for-ship-class !Fixture Wedge! )", "( for-ship-type !fighter! )",
        "( for-ship-team !Friendly! )", "( for-ship-species !Terran! )", "( for-players )", "( first-of 1 !a! )",
        "( any-of )", "( when )", "( every-time )", "( when-argument )", "( when-argument ( any-of !a! ) )",
        "( or ( any-of !a! ) ( false ) )", "( and ( every-of !a! ) ( true ) )"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The results of these three calls are not looked at; getting through them is the point,
        // as each entry takes its own way into the evaluator. The truth value is checked by the
        // separate call below.
        for (const char* function : {"evaluateSEXP", "evaluateNumericSEXP", "runSEXP"}) {
            run(std::string("return mn.") + function + "('" + text + "')");
        }
        EXPECT_EQ(one(std::string("return mn.evaluateSEXP('") + text + "')"), "false");
    }
    // Takes and drops whatever reports the runs left. This test makes no claim about them.
    errors();
}

// A formula text is read with the operator checks only, not with a mission's
// argument checks: an operator that asserted on what a checked formula holds
// refuses instead, and sums of its numbers stay inside the integers. Each of
// these used to stop the program.
TEST_F(MissionFunctions, OperatorsRefuseWhatAnUncheckedFormulaTextHolds)
{
    // Both branches of the conditional are covered: with a real condition, as in ( true ) 4 5, the
    // first value comes back, while a bare number or string as the condition yields no number.
    // runSEXP still answers "true" for such a formula, since the text itself was read and run.
    expect_all({
        // A condition that is no operator: never a number.
        {"local v = mn.evaluateNumericSEXP('( functional-if-then-else 1 1 1 )') return v ~= v", "true"},
        {"return mn.runSEXP('( functional-if-then-else !x! 1 1 )')", "true"},
        {"return mn.evaluateNumericSEXP('( functional-if-then-else ( true ) 4 5 )')", "4"},
        // A number equal to the evaluator's marker of no value.
        {"return mn.evaluateNumericSEXP('( + " + std::to_string(UNINITIALIZED) + " )')", std::to_string(UNINITIALIZED)},
        // A mission that is not the campaign's: warned, and nothing changes.
        {"return mn.runSEXP('( next-mission !nowhere! )')", "true"},
        {"return mn.runSEXP('( next-mission !! )')", "true"},
    });
    // The whole list is compared, so it also shows that the rows before the two next-mission ones
    // warn of nothing.
    const std::vector<std::string> warned = warnings();
    EXPECT_EQ(warned, (std::vector<std::string>{
                          "Mission name nowhere not found in campaign file for next-mission command",
                          "Mission name is NULL in campaign file for next-mission command!"}));

    // The directive value is held at the ends of the integers.
    const struct {
        // Two of these values make 3389177860, past INT_MAX at 2147483647; plain 32-bit wrapping
        // would turn that into -905789436. The second row does the same at the negative end.
        const char* value;
        int held;
    } sums[] = {{"1694588930", INT_MAX}, {"-1694588930", INT_MIN}};
    for (const auto& s : sums) {
        const std::string add = std::string("mn.runSEXP('( directive-value ") + s.value + " 0 )') ";
        // The value is given once and then added twice, so the last addition starts from a total
        // already held at the limit and must stay there.
        run(std::string("mn.runSEXP('( directive-value ") + s.value + " )') " + add + add);
        EXPECT_EQ(Directive_value, s.held) << s.value;
    }
    EXPECT_TRUE(errors().empty());
}

// In the editor no formula text runs: the mission is the designer's work,
// which the formula's actions would change. It used to stop the editor.
TEST_F(MissionFunctions, FormulaTextsDoNotRunInTheEditor)
{
    // This flag is global and outlives the test. Just EXPECT checks, which do not leave the
    // function, stand between here and the line that clears it, so a failure cannot carry editor
    // mode into later tests.
    Kest_running = true;
    m_game.read_new_log();
    EXPECT_EQ(one("return mn.evaluateNumericSEXP('( + 1 2 )')"), std::to_string(UNINITIALIZED));
    EXPECT_EQ(all("return mn.runSEXP('( modify-variable @Counter[0] 5 )'), mn.evaluateSEXP('( true )')"),
        "false|false");
    // The refusal is logged in the same form as a text that does not read, so a caller sees the
    // marker or false and the log gives the reason.
    EXPECT_NE(m_game.read_new_log().find("could not be read: Formulas do not run in the editor."), std::string::npos);
    Kest_running = false;
    EXPECT_EQ(variable_text("Counter"), "0");
    // The same sort of formula works again once the flag is down, which ties the refusals above to
    // the flag and not to the text.
    EXPECT_EQ(one("return mn.evaluateNumericSEXP('( + 1 2 )')"), "3");
}

// Each run writes a different number to the same variable, so every check shows that its own text
// ran and not an earlier one.
TEST_F(MissionFunctions, RunSexpWrapsItsTextInAWhenAndWarnsOfBareTextOnce)
{
    EXPECT_EQ(one("return mn.runSEXP('( modify-variable @Counter[0] 7 )')"), "true");
    EXPECT_EQ(variable_text("Counter"), "7");
    EXPECT_TRUE(warnings().empty());

    EXPECT_EQ(one("return mn.runSEXP('modify-variable @Counter[0] 8')"), "true");
    EXPECT_EQ(variable_text("Counter"), "8");
    const std::vector<std::string> first = warnings();
    ASSERT_EQ(first.size(), 1u);
    // rfind with a start of 0 can match only at the beginning, which makes this a test of the
    // prefix. The rest of the warning is left open.
    EXPECT_EQ(first[0].rfind("Invalid SEXP syntax: SEXPs must be surrounded by parentheses.", 0), 0u) << first[0];

    // Later bare texts run without a word; leading blanks before '(' count as none.
    EXPECT_EQ(one("return mn.runSEXP('modify-variable @Counter[0] 9')"), "true");
    // The backslashes are doubled for C++, so Lua receives its own escapes and makes the tab and
    // the newline. Were the blanks not skipped, this text would be taken for a bare one and
    // wrapped again.
    EXPECT_EQ(one("return mn.runSEXP(' \\t\\n( modify-variable @Counter[0] 10 )')"), "true");
    EXPECT_EQ(variable_text("Counter"), "10");
    EXPECT_TRUE(warnings().empty());
}

TEST_F(MissionFunctions, CreatedShipsArriveWithTheirNameTeamAndHooks)
{
    // Static because the function given to Lua is a plain C function: its lambda can capture
    // nothing, so it can only reach storage that needs no capture.
    static std::string Seen;
    // A static keeps its text when the test is run again in the same process, so it has to start
    // empty.
    Seen.clear();
    lua_pushcfunction(L, [](lua_State* state) {
        // Each hook variable holds a stack of values, the innermost hook's last, so back() is the
        // one now in force. A missing name or an empty stack is recorded as "unset;" and would
        // show up in the comparisons below.
        const auto& values = The_script_state.get_hook_variables();
        const auto it = values.find("Ship");
        if (it == values.end() || it->second.empty()) {
            Seen += "unset;";
            return 0;
        }
        it->second.back()->push_onto(state);
        object_handle handle;
        Ade_args_skip_count = lua_gettop(state) - 1;
        // Read as a ship: a plain object handle would be refused.
        if (ade_args_read(state, "o", l_Ship().value_target(&handle)) && object_handle_is_valid(&handle)) {
            Seen += std::string(Ships[handle.objp->instance].ship_name) + ";";
        }
        // Takes off the value pushed above, so the function hands the stack back as it got it,
        // with no results.
        lua_pop(state, 1);
        return 0;
    });
    // The hook text below calls look() by this name, so both must change together.
    lua_setglobal(L, "look");
    const std::string table = "#Conditional Hooks\n$Version: 21.1\n$On Ship Arrive: [ look() ]\n#End\n";
    load_default_file_text(table.c_str(), table.size());
    // The loaded text is parsed from its start. The section header has to be consumed first,
    // because the block reader begins with the entries after it.
    reset_parse_position();
    ASSERT_TRUE(accept_token("#Conditional Hooks"));
    ASSERT_TRUE(script_parse_conditional_hook_block("test-sct.tbm"));

    // Refused creations come first, while nothing has been seen yet: no arguments, then a class
    // index that has no class. The empty Seen afterwards shows that a refused ship runs no arrival
    // hook.
    EXPECT_EQ(one("return mn.createShip():isValid()"), "false");
    // A class handle of no class of the table.
    ade_args_push(L, "o", l_ShipClass().wrap_value(900));
    lua_setglobal(L, "stale");
    EXPECT_EQ(one("return mn.createShip('Odd', stale):isValid()"), "false");
    EXPECT_EQ(GameHarness::ship_index("Odd"), -1);
    EXPECT_EQ(Seen, "");

    EXPECT_EQ(all("local s = mn.createShip('Delta 1#b', tb.ShipClasses['Fixture Wedge'], nil, nil, "
                  "mn.Teams['Hostile']) return s:isValid(), s.Name"),
              "true|Delta 1#b");
    // One entry, so the hook ran once, and by then the ship already had its name and could be read
    // through a handle. Later arrivals append to the same text, which makes the order visible as
    // well.
    EXPECT_EQ(Seen, "Delta 1#b;");
    const int shipnum = GameHarness::ship_index("Delta 1#b");
    ASSERT_GE(shipnum, 0);
    const ship& delta = Ships[shipnum];
    // The name keeps its '#b', by which scripts and the log find the ship, while the name shown to
    // the player stops before the '#'.
    EXPECT_TRUE(delta.flags[Ship::Ship_Flags::Display_name_set]);
    EXPECT_EQ(delta.display_name, "Delta 1");
    EXPECT_STREQ(Iff_teams[delta.team].iff_name, "Hostile");
    int time = -1;
    // The arrival is logged under the full name, with the '#' part, so a lookup of "Delta 1" would
    // not be the same query.
    EXPECT_TRUE(mission_log_get_time(LOG_SHIP_ARRIVED, "Delta 1#b", nullptr, &time));

    // Without a '#' the name is the one shown; the team stays the class's.
    EXPECT_EQ(one("return mn.createShip('Delta 2', tb.ShipClasses[1]):isValid()"), "true");
    EXPECT_FALSE(Ships[GameHarness::ship_index("Delta 2")].flags[Ship::Ship_Flags::Display_name_set]);
    EXPECT_EQ(Seen, "Delta 1#b;Delta 2;");
    // Variables set for a hook must be taken away when it has run. Any left behind would be seen
    // by later hooks.
    EXPECT_EQ(hook_variable_count(The_script_state.get_hook_variables()), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(MissionFunctions, WarpEffectsGetTheirDurationsFixed)
{
    // Two distinct points, 100 apart along z, because the effect at the first is pointed at the
    // second. The case where both are the same is refused further down.
    set_vector("here", 0.0f, 0.0f, 100.0f);
    set_vector("there", 0.0f, 0.0f, 200.0f);
    // The default sounds.
    ade_args_push(L, "o", l_SoundEntry().wrap_value(-1));
    lua_setglobal(L, "sound");
    // The first three numbers are what is asked for, the next three what the fireball ends up
    // with. Asking for 3 s gives 4 s, the least allowed. With 4 s and 3 s each for opening and
    // closing, the sum of 6 exceeds the whole, so each is cut to half the duration, 2 s. A
    // corrected effect is still made, along with its report.
    const struct {
        float duration;
        float open;
        float close;
        float lasts;
        float opens;
        float closes;
        std::vector<std::string> reports;
    } cases[] = {
        {5.0f, 1.0f, 1.0f, 5.0f, 1.0f, 1.0f, {}},
        {3.0f, 1.0f, 1.0f, 4.0f, 1.0f, 1.0f, {"The duration of the warp effect must be at least 4 seconds"}},
        {4.0f,
         3.0f,
         3.0f,
         4.0f,
         2.0f,
         2.0f,
         {"The duration of the warp effect must be higher than the sum of the opening and close durations"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        // The handle is stored in the global f and not just returned, so that the object behind it
        // can be inspected from C++ after the chunk has ended.
        const std::string chunk = "f = mn.createWarpeffect(here, there, 20, " + std::to_string(c.duration) +
                                  ", tb.FireballClasses[2], sound, sound, " + std::to_string(c.open) + ", " +
                                  std::to_string(c.close) + ") return f:isValid()";
        EXPECT_EQ(one(chunk), "true");
        EXPECT_EQ(errors(), c.reports);
        const object* objp = global_object("f");
        ASSERT_NE(objp, nullptr);
        // An assertion, because the instance is an index into Fireballs only for an object of this
        // type.
        ASSERT_EQ(objp->type, OBJ_FIREBALL);
        const fireball& fb = Fireballs[objp->instance];
        EXPECT_FLOAT_EQ(fb.total_time, c.lasts);
        EXPECT_FLOAT_EQ(fb.warp_open_duration, c.opens);
        EXPECT_FLOAT_EQ(fb.warp_close_duration, c.closes);
        EXPECT_EQ(fb.render_type, FIREBALL_WARP_EFFECT);
        EXPECT_TRUE(fb.flags & FB_FLAG_SCRIPTED_WARP);
    }

    // Unlike a bad duration, this is not corrected: no fireball is made and the handle is invalid.
    EXPECT_EQ(one("return mn.createWarpeffect(here, here, 20, 5, tb.FireballClasses[2], sound, sound):isValid()"),
              "false");
    EXPECT_EQ(errors(), (std::vector<std::string>{"The warp effect cannot be pointing at itself"}));
    EXPECT_EQ(one("return mn.createWarpeffect(here):isValid()"), "false");
    EXPECT_EQ(errors().size(), 1u) << "the reader's report";

    EXPECT_EQ(one("return mn.createExplosion(here, 10, tb.FireballClasses[1], true):isValid()"), "true");
    EXPECT_EQ(one("return mn.createExplosion(here, 10, tb.FireballClasses[99]):isValid()"), "false");
}

TEST_F(MissionFunctions, WaypointsAndWeaponsAreMadeWhereAsked)
{
    set_vector("spot", 5.0f, 6.0f, 7.0f);
    // The pointer is last read before the call that adds a new path, so it does not matter here
    // whether adding a list moves the others.
    waypoint_list* patrol = find_matching_waypoint_list("Patrol");
    ASSERT_NE(patrol, nullptr);
    const std::size_t paths = Mission_waypoint_lists.size();
    EXPECT_EQ(one("return mn.createWaypoint(spot, mn.WaypointLists['Patrol']):isValid()"), "true");
    ASSERT_EQ(patrol->get_waypoints().size(), 3u);
    // The three coordinates differ, so a mixed-up axis would show. The new point goes to the end
    // of its path.
    EXPECT_FLOAT_EQ(patrol->get_waypoints().back().get_pos()->y, 6.0f);
    EXPECT_EQ(one("return mn.createWaypoint():isValid()"), "true");
    EXPECT_EQ(Mission_waypoint_lists.size(), paths + 1) << "without a path a new one starts";

    EXPECT_EQ(one("return mn.createWeapon():isValid()"), "false");
    // One past the last class, worked out in Lua so that it stays out of range whatever the number
    // of weapons in the table.
    EXPECT_EQ(one("return mn.createWeapon(tb.WeaponClasses[#tb.WeaponClasses + 1]):isValid()"), "false");
    // The count of 1 shows that the two refused calls before it left no weapon behind.
    EXPECT_EQ(all("local w = mn.createWeapon(tb.WeaponClasses[1], nil, spot, mn.Ships['Alpha 1']) "
                  "return w:isValid(), #mn.Weapons"),
              "true|1");
    const int objnum = Weapons[0].objnum >= 0 ? Weapons[0].objnum : -1;
    ASSERT_GE(objnum, 0);
    // The parent is an index into Objects, not into Ships, hence the conversion from the ship's
    // object.
    EXPECT_EQ(Objects[objnum].parent, OBJ_INDEX(GameHarness::ship_object("Alpha 1")));
    EXPECT_TRUE(errors().empty());
}

TEST_F(MissionFunctions, MessagesAreAddedAndSent)
{
    const int before = Num_messages;
    EXPECT_EQ(all("local m = mn.addMessage('Note', 'Read this', mn.Personas['Wingman 1']) "
                  "return m:isValid(), m.Name, m.Message"),
              "true|Note|Read this");
    ASSERT_EQ(Num_messages, before + 1);
    // The message stores the persona as an index, so the handle given by the script is compared
    // through a lookup of the same name.
    EXPECT_EQ(Messages[before].persona_index, message_persona_by_name("Wingman 1"));

    // Texts that do not fit the message's buffers are refused, not cut.
    const struct {
        // Each buffer needs one byte for the closing zero. A name of 31 characters fills 32 bytes
        // and fits while 32 do not; for the text the edge lies between 511 and 512.
        std::string chunk;
        bool added;
        const char* buffer;
    } texts[] = {
        {"return mn.addMessage(string.rep('n', 31), 'x'):isValid()", true, nullptr},
        {"return mn.addMessage(string.rep('n', 32), 'x'):isValid()", false, "32 byte buffer"},
        {"return mn.addMessage('long', string.rep('t', 511)):isValid()", true, nullptr},
        {"return mn.addMessage('longer', string.rep('t', 512)):isValid()", false, "512 byte buffer"},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.chunk);
        // Taken anew for each row, because the rows that succeed raise the count for those after
        // them.
        const int count = Num_messages;
        EXPECT_EQ(one(c.chunk), c.added ? "true" : "false");
        EXPECT_EQ(Num_messages, count + (c.added ? 1 : 0));
        const std::vector<std::string> reports = errors();
        // Exactly one report for a refusal and none for a success. It is asserted, since the next
        // check reads the first report.
        ASSERT_EQ(reports.size(), c.buffer != nullptr ? 1u : 0u);
        if (c.buffer != nullptr) {
            EXPECT_NE(reports[0].find(c.buffer), std::string::npos) << reports[0];
        }
    }
    EXPECT_EQ(one("return mn.addMessage('No voice', 'x', nil):isValid()"), "true");

    // Starts the queue empty, so the rows below can give absolute counts and the checks after them
    // can name slots.
    MessageQ_num = 0;
    const struct {
        const char* chunk;
        const char* result;
        const char* report;
        // The number waiting after the row, not the number it adds: it stands at 2 through the
        // four refused sends and goes to 3 with the last. The rows therefore depend on their
        // order.
        int queued;
    } sends[] = {
        {"return mn.sendMessage(nil, mn.Messages['Welcome'])", "true", nullptr, 1},
        {"return mn.sendMessage('Base', mn.Messages['Welcome'], 0.5, MESSAGE_PRIORITY_HIGH)", "true", nullptr, 2},
        {"return mn.sendMessage('Base', mn.BuiltinMessages[1])", "false", "Cannot send built-in messages!", 2},
        {"return mn.sendMessage('Base', mn.Messages['Welcome'], -1)", "false", "Invalid negative delay of -1.000000!",
         2},
        {"return mn.sendMessage('Base', mn.Messages['Welcome'], 0, MISSION_REPEAT)", "false",
         "Invalid enumeration used! Must be one of MESSAGE_PRIORITY_*.", 2},
        {"return mn.sendMessage('Base', mn.Messages[1000])", "false", nullptr, 2},
        // Beyond what a stamp reaches: queued at the longest delay.
        {"return mn.sendMessage('Base', mn.Messages['Welcome'], 1e12)", "true", nullptr, 3},
    };
    for (const auto& c : sends) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
        EXPECT_EQ(MessageQ_num, c.queued);
        EXPECT_EQ(errors(), c.report != nullptr ? std::vector<std::string>{c.report} : std::vector<std::string>{});
    }
    EXPECT_STREQ(MessageQ[1].who_from, "<none>") << "the sender-less message, queued behind the high one";
    EXPECT_STREQ(MessageQ[0].who_from, "Base");
    EXPECT_EQ(MessageQ[0].priority, MESSAGE_PRIORITY_HIGH);
    // The script asked for 1e12 seconds; the stamp holds half the wrap limit, the furthest it can
    // lie ahead and still be read as the future.
    EXPECT_EQ(stamp_until(MessageQ[2].min_delay_stamp), STAMP_WRAP_LIMIT / 2);
    // Not a number is refused with the negative delays.
    EXPECT_EQ(one("return mn.sendMessage('Base', mn.Messages['Welcome'], 0/0)"), "false");
    EXPECT_EQ(MessageQ_num, 3);
    // Every ordered comparison with a not-a-number is false, so a plain test for less than zero
    // would let it through. Only the start of the report is compared, because platforms print such
    // a value differently.
    const std::vector<std::string> refused = errors();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].rfind("Invalid negative delay of ", 0), 0u) << refused[0];
    // The queue is global, so the three messages still waiting are dropped here and not left for
    // whatever runs next.
    MessageQ_num = 0;
}

TEST_F(MissionFunctions, TrainingMessagesAreQueuedDueAfterTheirDelay)
{
    // The checks below read slots 0 and 1, which hold this test's messages only if the queue
    // starts empty.
    training_message_queue_clear();
    // The script's 1.5 seconds in milliseconds. The stamp is compared exactly, which works because
    // no frame is stepped between making this one and sending the message.
    const stamp due = stamp_from_now(1500);
    EXPECT_EQ(one("return mn.sendTrainingMessage(mn.Messages['Welcome'], 5, 1.5)"), "true");
    ASSERT_EQ(Training_message_queue_count, 1);
    EXPECT_EQ(Training_message_queue[0].timestamp, due);
    EXPECT_EQ(Training_message_queue[0].length, 5);
    EXPECT_EQ(Training_message_queue[0].num, message_index("Welcome"));

    EXPECT_EQ(one("return mn.sendTrainingMessage(mn.Messages['Welcome'], 5, -1)"), "false");
    // The delay is left out here, so it is the display time alone that gets this message refused.
    EXPECT_EQ(one("return mn.sendTrainingMessage(mn.Messages['Welcome'], -2)"), "false");
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"Got invalid delay of -1.000000 seconds!", "Got invalid time of -2 seconds!"}));
    // Neither refusal touched the queue: the message from the first call is still the only one in
    // it.
    EXPECT_EQ(Training_message_queue_count, 1);

    // Not a number is no delay; beyond what a stamp reaches is the longest.
    EXPECT_EQ(one("return mn.sendTrainingMessage(mn.Messages['Welcome'], 5, 0/0)"), "false");
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(one("return mn.sendTrainingMessage(mn.Messages['Welcome'], 5, 1e12)"), "true");
    ASSERT_EQ(Training_message_queue_count, 2);
    EXPECT_EQ(stamp_until(Training_message_queue[1].timestamp), STAMP_WRAP_LIMIT / 2);

    EXPECT_EQ(one("return mn.sendPlainMessage('Plain words')"), "true");
}

TEST_F(MissionFunctions, MissionFacts)
{
    std::strcpy(Game_current_mission_filename, "harness.mv2");
    // Thirty frames of 1/30 s make about one second, which is why the time is checked against 0.9
    // and not for equality.
    m_game.step(30);
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return mn.getMissionFilename()", "harness"},
        {"return mn.getMissionTitle()", "Harness Mission"},
        {"return mn.getMissionTime() > 0.9", "true"},
        {"return mn.isNebula(), mn.isSubspace(), mn.isRedAlertMission(), mn.isInCampaign()", "false"},
        {"return mn.simulateFrame()", "true"},
        {"return mn.applyShudder(1, 2)", "true"},
        {"return mn.applyShudder(-1, 2)", "false"},
        {"return mn.getObjectFromSignature(0):isValid()", "false"},
        {"return mn.getObjectFromSignature(-1):isValid()", "false"},
        {"return mn.getObjectFromSignature(mn.Ships['Alpha 1']:getSignature()).Name", "Alpha 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    // The whole list again: the signatures 0 and -1 give an invalid handle without a report, and
    // the negative shudder is the one row that complains.
    EXPECT_EQ(errors(), (std::vector<std::string>{"Illegal shudder values given. Must be bigger than zero, got time "
                                                  "of -1.000000 and intensity of 2.000000."}));

    // The flags are set directly on the mission and the functions follow at once, so they read the
    // mission's present state. Subspace is left unset and must stay false beside the other two.
    The_mission.flags.set(Mission::Spec_Flags::Full_nebula);
    The_mission.flags.set(Mission::Spec_Flags::Red_alert_mission);
    EXPECT_EQ(all("return mn.isNebula(), mn.isSubspace(), mn.isRedAlertMission()"), "true|false|true");

    run("mn.unloadMission()");
    // After unloading, the time is back at zero and the file name is empty, so nothing follows the
    // separator.
    EXPECT_EQ(all("return mn.getMissionTime(), mn.getMissionFilename()"), "0|");
}

TEST_F(MissionFunctions, WaitsRefuseATimeOfNoLength)
{
    // select('#', ...) counts the values returned. Zero means that the call gave back nothing at
    // all, where a returned nil would count as one.
    for (const char* chunk : {"return select('#', mn.waitAsync(0))", "return select('#', mn.waitAsync(-1))"}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(one(chunk), "0");
    }
    EXPECT_EQ(errors(),
              (std::vector<std::string>{"Invalid wait time 0.000000 specified. Must be greater than zero.",
                                        "Invalid wait time -1.000000 specified. Must be greater than zero."}));
    // Not a number is no time either.
    EXPECT_EQ(one("return select('#', mn.waitAsync(0/0))"), "0");
    // Only the number of reports is checked, as the text would contain a printed not-a-number.
    EXPECT_EQ(errors().size(), 1u);
}

// Waits settle on the simulation executor, which the game processes once a
// frame; here a frame hook of the harness does.
class MissionWaits : public MissionFunctions {
protected:
    // The base comes first, as the hook needs the game it sets up. From then on every m_game.step
    // processes the executor once per frame. A game state is pushed because a wait errors as soon
    // as the state it was made in is gone.
    void SetUp() override
    {
        MissionFunctions::SetUp();
        m_game.add_frame_hook("simulation executor", [](GameHarness&) { executor::OnSimulationExecutor->process(); });
        gameseq_push_state(GS_STATE_GAME_PLAY);
    }
    void TearDown() override
    {
        // -1 is the empty state stack. It is global, so the state pushed in SetUp is taken off
        // before the base cleans up.
        gs_current_stack = -1;
        MissionFunctions::TearDown();
    }
};

TEST_F(MissionWaits, AWaitResolvesOnceItsMissionTimeHasPassed)
{
    run("second = mn.waitAsync(1) at_once = mn.waitAsync(0.0004)");
    // Even the wait that is already due is unresolved at first: waits settle when the executor
    // runs, never inside waitAsync itself.
    EXPECT_EQ(all("return second:isResolved(), at_once:isResolved()"), "false|false");
    // Less than a millisecond is none: due on the first processing.
    m_game.step(1);
    EXPECT_EQ(all("return at_once:isResolved(), select('#', at_once:getValue()), second:isResolved()"), "true|0|false");
    // A frame is 1/30 s: 29 frames fall short of the second, 31 pass it.
    m_game.step(28);
    EXPECT_EQ(one("return second:isResolved()"), "false");
    // This makes 31 frames in all, about 1.033 s, against 0.967 s at the check before. Frame 30
    // falls on the boundary itself, where rounding would decide, so it is not tested.
    m_game.step(2);
    EXPECT_EQ(all("return second:isResolved(), second:isErrored()"), "true|false");
    EXPECT_TRUE(errors().empty());
}

// More milliseconds than an int holds: the wait never passes, and still
// errors when its game state ends.
TEST_F(MissionWaits, AWaitBeyondEveryTimestampNeverPasses)
{
    // 1e12 seconds are 1e15 milliseconds, where an int ends near 2.1e9; math.huge is infinity.
    // Converting either directly to an int would be undefined.
    run("far = mn.waitAsync(1e12) endless = mn.waitAsync(math.huge)");
    m_game.step(3);
    EXPECT_EQ(all("return far:isResolved(), far:isErrored(), endless:isResolved(), endless:isErrored()"),
        "false|false|false|false");
    // Emptying the state stack ends the state the waits belong to. They learn of it when the
    // executor next runs, so a step has to follow before they are read.
    gs_current_stack = -1;
    m_game.step(1);
    EXPECT_EQ(all("return far:isErrored(), endless:isErrored()"), "true|true");
    EXPECT_TRUE(errors().empty());
}

// A wait longer than the longest stamp reaches never passes either: 12.43
// days lie just beyond the point where stamps wrap round to the present, 20
// days well beyond it, 10 days beyond half of it.
TEST_F(MissionWaits, AWaitBeyondTheLongestStampDoesNotWrapRoundToThePresent)
{
    // 1073742 s are 1073742000 ms, just 176 more than 2 to the power of 30. A stamp wrapping there
    // would fall due after 176 ms, well within the 30 frames, about one second, that follow.
    run("ten_days = mn.waitAsync(864000) wrap = mn.waitAsync(1073742) twenty_days = mn.waitAsync(1728000)");
    m_game.step(30);
    EXPECT_EQ(all("return ten_days:isResolved(), wrap:isResolved(), twenty_days:isResolved()"), "false|false|false");
    gs_current_stack = -1;
    m_game.step(1);
    EXPECT_EQ(all("return ten_days:isErrored(), wrap:isErrored(), twenty_days:isErrored()"), "true|true|true");
    EXPECT_TRUE(errors().empty());
}

TEST_F(MissionWaits, AWaitErrorsWhenItsGameStateEndsFirst)
{
    run("waiting = mn.waitAsync(1)");
    // Three frames are a tenth of the second asked for, so the wait is surely still pending when
    // its state ends.
    m_game.step(3);
    EXPECT_EQ(one("return waiting:isResolved()"), "false");
    gs_current_stack = -1;
    m_game.step(1);
    // The error carries no value: the count is 0, just as a resolved wait returns none.
    EXPECT_EQ(all("return waiting:isErrored(), select('#', waiting:getErrorValue())"), "true|0");
    EXPECT_TRUE(errors().empty());
}

TEST_F(MissionFunctions, TheArrivalListIteratesTheShipsYetToArrive)
{
    // Ship_arrival_list is the head of a ring and no entry itself, so the walk starts after it and
    // ends on coming back to it. The names are joined in list order, in the same form the Lua
    // chunk builds.
    const auto waiting = [] {
        std::string names;
        for (parse_object* p = Ship_arrival_list.next; p != &Ship_arrival_list; p = p->next) {
            names += std::string(p->name) + ";";
        }
        return names;
    };
    const std::string before = waiting();
    // Makes sure that there is something to iterate; otherwise two empty texts would compare as
    // equal below.
    ASSERT_NE(before.find("Raider;"), std::string::npos);
    const std::string names = "local names = '' for p in mn.getArrivalList() do names = names .. p.Name .. ';' end "
                              "return names";
    EXPECT_EQ(one(names), before);
    ASSERT_TRUE(m_game.arrive("Raider"));
    EXPECT_EQ(waiting().find("Raider;"), std::string::npos);
    // The list is walked again on both sides after the arrival, so the iterator must follow the
    // live list and not a copy made earlier.
    EXPECT_EQ(one(names), waiting());
}

TEST_F(MissionFunctions, StartMissionOnlyFromTheMainMenuWithAMissionFile)
{
    m_game.put_file("data/missions/next.mv2", GameHarness::fixture_mission());
    // The file was added while the game was running, so the roots are scanned again before its
    // name can be found.
    cfile_rescan_roots();
    // Events left by the set-up would be taken for the result of the first call.
    while (gameseq_get_event() != -1) {
    }
    // Gives the script's answer and the first event posted, then drains the rest so that every
    // call starts with an empty queue. "false/-1" therefore means refused and no event posted.
    const auto started = [this](const std::string& chunk) {
        const std::string result = one(chunk);
        const int event = gameseq_get_event();
        while (gameseq_get_event() != -1) {
        }
        return result + "/" + std::to_string(event);
    };

    // In a mission, and with no game state at all.
    EXPECT_EQ(started("return mn.startMission('next')"), "false/-1");
    // The conditions are lifted one at a time: first the running mission, then the lack of a
    // state, then the wrong state. Each call still fails on the next one, until the main menu is
    // on top.
    Game_mode &= ~GM_IN_MISSION;
    EXPECT_EQ(started("return mn.startMission('next')"), "false/-1");
    gameseq_push_state(GS_STATE_GAME_PLAY);
    EXPECT_EQ(started("return mn.startMission('next')"), "false/-1");

    gameseq_push_state(GS_STATE_MAIN_MENU);
    // The main menu alone is not enough: with the multiplayer flag up the same call is refused.
    // The flag is cleared straight after, or the successful starts below would fail too.
    Game_mode |= GM_MULTIPLAYER;
    EXPECT_EQ(started("return mn.startMission('next')"), "false/-1");
    Game_mode &= ~GM_MULTIPLAYER;
    EXPECT_EQ(started("return mn.startMission('missing')"), "false/-1");
    // The extension may be given, but it is dropped before the name is stored, as the next check
    // shows.
    EXPECT_EQ(started("return mn.startMission('next.mv2')"), "true/" + std::to_string(GS_EVENT_START_GAME));
    EXPECT_STREQ(Game_current_mission_filename, "next");
    // With false as the second argument a different event is posted, the quick start.
    EXPECT_EQ(started("return mn.startMission('next', false)"), "true/" + std::to_string(GS_EVENT_START_GAME_QUICK));
    EXPECT_EQ(started("return mn.startMission(MESSAGE_PRIORITY_LOW)"), "false/-1");
    EXPECT_TRUE(errors().empty());

    // A name too long for the file name is reported, not fatal.
    EXPECT_EQ(started("return mn.startMission(string.rep('m', 32))"), "false/-1");
    const std::vector<std::string> reports = errors();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("32 byte buffer"), std::string::npos) << reports[0];

    gs_current_stack = -1;
    // The mode flag was cleared near the top of this test, while the fixture's mission is still
    // loaded, so it is set again to match.
    Game_mode |= GM_IN_MISSION;
}

TEST_F(MissionFunctions, LoadingAndUnloadingMissions)
{
    m_game.put_file("data/missions/next.mv2", GameHarness::fixture_mission());
    cfile_rescan_roots();
    // A mission that is not there leaves the running one alone.
    EXPECT_EQ(one("return mn.loadMission('missing')"), "false");
    EXPECT_NE(GameHarness::ship_index("Gunship"), -1);
    // Marks the running mission with a position that the file does not contain. Finding -200
    // afterwards shows that the ship was read again and not carried over.
    GameHarness::ship_object("Gunship")->pos.x = 12345.0f;
    // Cleared beforehand so that the check after loading shows loadMission setting the flag
    // itself.
    Game_mode &= ~GM_IN_MISSION;
    EXPECT_EQ(one("return mn.loadMission('next')"), "true");
    EXPECT_TRUE(Game_mode & GM_IN_MISSION);
    ASSERT_NE(GameHarness::ship_index("Gunship"), -1);
    EXPECT_FLOAT_EQ(GameHarness::ship_object("Gunship")->pos.x, -200.0f) << "the mission was read afresh";
    EXPECT_STREQ(The_mission.name, "Harness Mission");

    EXPECT_EQ(one("mn.unloadMission() return mn.getMissionTime()"), "0");
    EXPECT_FALSE(Game_mode & GM_IN_MISSION);
    EXPECT_STREQ(Game_current_mission_filename, "");
}

// ---- The background ----

class MissionBackground : public MissionFunctions {
protected:
    // The base SetUp is not called; start() is called here instead, once the image and the tables
    // are in place, so that the game finds them when it starts.
    void SetUp() override
    {
        m_game.put_file("data/effects/TestStar.tga", tiny_tga());
        m_game.put_file("data/tables/stars.tbl", "$Sun: TestStar\n$Sunglow: TestStar\n$SunRGBI: 1 1 1 1\n#end\n");
        m_game.put_file("data/tables/test-str.tbm", "$Bitmap: TestStar\n#end\n");
        // A fatal failure inside start() would only leave that function. This macro leaves SetUp
        // as well, so the starfield is not initialised on a game that did not start.
        ASSERT_NO_FATAL_FAILURE(start());
        starfield_init();
        // Slots are counted from zero in the test, so none may be taken beforehand.
        starfield_clear_instances();
    }
};

TEST_F(MissionBackground, ElementsArePlacedWithinTheirLimitsAndRemovedBySlot)
{
    // Every number given lies outside its range and is moved to the nearest limit, not refused:
    // the scales 50 and 0.01 become 18 and 0.1, the divisions 9 and 0 become 5 and 1.
    EXPECT_EQ(all("local b = mn.addBackgroundBitmap('TestStar', nil, 50, 0.01, 9, 0) return b:isValid()"), "true");
    ASSERT_EQ(Starfield_instances.size(), 1u);
    const starfield_instance& bitmap = Starfield_instances[0];
    EXPECT_FLOAT_EQ(bitmap.scale_x, 18.0f);
    EXPECT_FLOAT_EQ(bitmap.scale_y, 0.1f);
    EXPECT_EQ(bitmap.div_x, 5);
    EXPECT_EQ(bitmap.div_y, 1);

    // Kept in the global sun, since its handle is removed and then asked about again further down.
    // Its scale of 2 lies within the limits and stays as it is.
    EXPECT_EQ(one("sun = mn.addSunBitmap('TestStar', nil, 2) return sun:isValid()"), "true");
    ASSERT_EQ(Suns.size(), 1u);
    EXPECT_FLOAT_EQ(Suns[0].scale_x, 2.0f);
    EXPECT_EQ(Suns[0].div_x, 1);

    EXPECT_EQ(one("return mn.addBackgroundBitmap('NoSuchStar'):isValid()"), "false");
    EXPECT_EQ(errors(), (std::vector<std::string>{"Background bitmap NoSuchStar not found!"}));
    // A name of 31 characters is looked up; one of 32 cannot fit and is reported.
    EXPECT_EQ(one("return mn.addSunBitmap(string.rep('s', 31)):isValid()"), "false");
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(one("return mn.addSunBitmap(string.rep('s', 32)):isValid()"), "false");
    const std::vector<std::string> reports = errors();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("32 byte buffer"), std::string::npos) << reports[0];

    EXPECT_EQ(one("return mn.removeBackgroundElement(sun)"), "true");
    // Removal marks the entry as having no definition and does not erase it, so the indices held
    // by other handles keep pointing at the same elements.
    EXPECT_EQ(Suns[0].def_index, -1);
    // The element keeps its slot, so the slot past the last is the one refused.
    set_background("past", BackgroundType::Sun, 1);
    set_background("none", BackgroundType::None, 0);
    set_background("negative", BackgroundType::Bitmap, -1);
    EXPECT_EQ(all("return mn.removeBackgroundElement(past), mn.removeBackgroundElement(none), "
                  "mn.removeBackgroundElement(negative), sun:isValid()"),
              "false|false|false|true");
    // Just the slot past the end is reported; the handle of no kind and the negative index are
    // refused silently. The removed sun still counts as valid, because its slot exists.
    EXPECT_EQ(errors(), (std::vector<std::string>{"Background slot 1 does not exist. Slot must be less than 1."}));
}

} // namespace
