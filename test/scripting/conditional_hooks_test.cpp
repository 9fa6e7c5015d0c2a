// Conditional-hook blocks in the script system's state: their conditions the
// core answers itself, running and overriding, the scripting tables that fill
// them, the start-up sequence, and hooks fired with their parameters.
#include "lua_error_capture.h"

#include "scripting/ade_services.h"
#include "scripting/hook_api.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/scripting.h"

#include "game_folder.h"
#include "kest_testing.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

using kest::testing::LogCapture;
using scripting_test::LuaErrorCapture;

namespace {

// Registered while the program's static objects are built, so its id is there before the first
// test. The parameter list is what fire checks names against: the last test on this fixture passes
// "Pain_Type", which is not in it, and expects the assertion.
const std::shared_ptr<scripting::Hook> Test_fired_hook = scripting::Hook::create_shared("Test Fired Hook",
    "Fired by the tests.",
    {{"Ship", "ship", "A ship."}, {"CountermeasuresLeft", "number", "A count."}, {"Countermeasure", "weapon", "A"},
        {"Text", "string", "A text."}});
// Its id differs from CHA_DEATH and the other built-in actions, so blocks made for those must not
// make its check_override return true.
const std::shared_ptr<scripting::OverridableHook> Test_override_hook =
    scripting::OverridableHook::create_shared("Test Override Hook", "Asked by the tests.", {{"Self", "ship", "A"}});

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Works on the one global script state: a new Lua state is made before a test and cleared after
// it. Tests add blocks made by block(), fire them, then read what the hooks left in the Lua global
// "trace".
class ConditionalHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_folder.start(), 0);
        // Asserted, since L is used without a null check from here on.
        ASSERT_TRUE(The_script_state.create_lua_state());
        // Drops what start-up reported, so that a test can count its own reports; the running test
        // expects exactly one.
        m_reports.take();
        L = The_script_state.get_lua_state();
        // The hooks append with "trace .. 'a'", and joining to nil is an error in Lua, so the
        // global must begin as a string.
        ASSERT_NO_FATAL_FAILURE(run_lua("trace = ''"));
    }
    void TearDown() override { The_script_state.clear(); }

    void parse_text(const std::string& text)
    {
        // Kept in a member, so the pointer handed to the loader stays good after this function
        // returns.
        m_text = text;
        load_default_file_text(m_text.c_str(), m_text.size());
        reset_parse_position();
    }
    // An ASSERT leaves just the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE when they must not go on.
    void run_lua(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
    std::string lua_text(const std::string& expression)
    {
        const int top = lua_gettop(L);
        // The result is ignored: on failure the error message is on top of the stack and is
        // returned as the text, where it shows up in the failed comparison.
        luaL_dostring(L, ("return tostring(" + expression + ")").c_str());
        const std::string text = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
        // Puts the stack back to its height at entry. The text was copied first, as Lua may
        // collect the string once it is off the stack.
        lua_settop(L, top);
        return text;
    }
    // A block of the code under the action, with the conditions.
    conditional_hook_block block(int action, const std::string& code, const std::string& override_code = "",
        std::vector<script_condition> conditions = {})
    {
        conditional_hook_block b;
        for (const auto& c : conditions) {
            // Fails if the block has no free condition slot left.
            EXPECT_TRUE(b.add_condition(c));
        }
        script_action a;
        a.action_type = action;
        // With code "x()" and override "return true" the parser gets "[x()]", a new line, and
        // "+Override: [return true]". An empty override_code leaves the second part out, so the
        // action has no override function.
        parse_text("[" + code + "]" + (override_code.empty() ? "" : "\n+Override: [" + override_code + "]"));
        // Reads from the position parse_text has just reset, so no other parsing may come between
        // the two.
        script_parse(a.hook, "test block");
        EXPECT_TRUE(b.add_action(a));
        return b;
    }
    // The blocks read, as action ids and chunk names.
    std::vector<std::pair<int, std::string>> read_actions()
    {
        std::vector<std::pair<int, std::string>> actions;
        for (const auto& b : The_script_state.get_conditional_hooks()) {
            for (const auto& a : b.get_actions()) {
                // lua_getinfo with ">" takes the function off the stack again, so the stack does
                // not grow with the number of actions.
                a.hook.hook_function.function.push_onto(L);
                lua_Debug ar;
                lua_getinfo(L, ">S", &ar);
                // The source is the chunk name given when the code was compiled; that is how a
                // test tells which table entry an action came from.
                actions.emplace_back(a.action_type, ar.source);
            }
        }
        return actions;
    }

    kest::testing::GameFolder m_folder;
    LuaErrorCapture m_reports;
    lua_State* L = nullptr;
    std::string m_text;
};

TEST_F(ConditionalHooks, VersionApplicationAndFreeSlots)
{
    // A global other tests read too; it is put back after the cases.
    const bool was_running = Kest_running;
    const struct {
        int kind;
        const char* value;
        bool kest_running;
        bool holds;
    } cases[] = {
        {CHC_VERSION, "21.1.0", true, true},
        {CHC_VERSION, "21.1", true, true},
        {CHC_VERSION, "21", true, false},
        {CHC_VERSION, "21.1.0.1", true, false},
        {CHC_APPLICATION, "KEST", true, true},
        {CHC_APPLICATION, "kest2_open", true, true},
        {CHC_APPLICATION, "Morvane", true, false},
        {CHC_APPLICATION, "Morvane", false, true},
        {CHC_APPLICATION, "KEST", false, false},
        // Without the game's answers, conditions on game data fail.
        {CHC_MISSION, "m1", true, false},
    };
    const auto saved = Ade_services.test_condition;
    // With no handler the core has nobody to ask about missions, so the CHC_MISSION row must come
    // out false instead of calling through null.
    Ade_services.test_condition = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Kest_running = c.kest_running;
        conditional_hook_block b;
        ASSERT_TRUE(b.add_condition({c.kind, c.value}));
        EXPECT_EQ(b.conditions_hold(CHA_GAMEINIT, nullptr, 0), c.holds);
    }
    Ade_services.test_condition = saved;
    Kest_running = was_running;
    EXPECT_TRUE(conditional_hook_block().conditions_hold(CHA_GAMEINIT, nullptr, 0)) << "a global block";
    // Condition names are found whatever their case. A miss gives CHC_NONE for conditions but -1
    // for hooks.
    EXPECT_EQ(script_condition_from_name("ship CLASS"), CHC_SHIPCLASS);
    EXPECT_EQ(script_condition_from_name("Nothing"), CHC_NONE);
    EXPECT_EQ(script_hook_id_from_name("On Game Init"), CHA_GAMEINIT);
    EXPECT_EQ(script_hook_id_from_name("on game init"), -1) << "hook names compare exactly";
}

TEST_F(ConditionalHooks, RunningCountsHeldBlocksAndGoesOnAfterFailures)
{
    // Blocks run in the order they are added, which is why the letters of "trace" can be compared
    // as one string.
    The_script_state.add_conditional_hook_block(block(CHA_GAMEINIT, "trace = trace .. 'a'"));
    The_script_state.add_conditional_hook_block(block(CHA_GAMEINIT, "error('b fails')"));
    // Holds, without an action of the fired type: counted, nothing runs.
    The_script_state.add_conditional_hook_block(block(CHA_MISSIONSTART, "trace = trace .. 'x'"));
    // Does not hold.
    The_script_state.add_conditional_hook_block(
        block(CHA_GAMEINIT, "trace = trace .. 'y'", "", {{CHC_VERSION, "20"}}));
    // A block a script adds during the run runs in it.
    The_script_state.add_conditional_hook_block(block(CHA_GAMEINIT, "trace = trace .. 'c' add_block()"));
    lua_pushcfunction(L, [](lua_State*) {
        // A lambda must capture nothing to serve as a lua_CFunction, so the count is static. It
        // lets the first call alone add a block.
        static int added = 0;
        if (added++ == 0) {
            conditional_hook_block late;
            script_action a;
            a.action_type = CHA_GAMEINIT;
            // Filled by hand, where block() leaves language and function to script_parse.
            a.hook.hook_function.language = SC_LUA;
            a.hook.hook_function.function =
                luacpp::LuaFunction::from_code(The_script_state.get_lua_state(), "trace = trace .. 'd'", "late");
            late.add_action(a);
            // The list grows while run_conditional_hooks is going through it, so the run must cope
            // with that and still reach the new block.
            The_script_state.add_conditional_hook_block(late);
        }
        return 0;
    });
    lua_setglobal(L, "add_block");

    // Five blocks hold: 'a', the failing one, the mission-start one, 'c' and the late 'd'. The
    // block for version 20 is not counted. The trace has three letters, since the failing block
    // stops before writing and the mission-start block has nothing to run for this action.
    EXPECT_EQ(The_script_state.run_conditional_hooks(CHA_GAMEINIT), 5);
    EXPECT_EQ(lua_text("trace"), "acd");
    const std::vector<std::string> reports = m_reports.take();
    // One failure gives one report; conditions that do not hold and actions of another type are
    // silent.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(contains(reports[0], "b fails")) << reports[0];

    ScriptState without("Without Lua");
    without.add_conditional_hook_block(conditional_hook_block());
    // The block has no conditions and would hold, yet without a Lua state the count is 0.
    EXPECT_EQ(without.run_conditional_hooks(CHA_GAMEINIT), 0);
}

TEST_F(ConditionalHooks, OverridesComeOnlyFromOverrideFunctionsReturningTrue)
{
    const struct {
        const char* what;
        const char* override_code;
        bool overrides;
    } cases[] = {
        {"no override function", "", false},
        {"returns false", "return false", false},
        {"returns nothing", "trace = trace .. 'o'", false},
        {"returns true", "trace = trace .. 'o' return true", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Blocks of the row before would still be asked, and one returning true would decide the
        // answer for this row.
        The_script_state.get_conditional_hooks().clear();
        ASSERT_NO_FATAL_FAILURE(run_lua("trace = ''"));
        The_script_state.add_conditional_hook_block(block(CHA_DEATH, "trace = trace .. 'h'", c.override_code));
        // The "returns nothing" row shows that running an override function is not enough: the
        // value it returns must be true.
        EXPECT_EQ(The_script_state.conditional_hook_overrides(CHA_DEATH), c.overrides);
        EXPECT_EQ(The_script_state.conditional_hook_overrides(CHA_MISSIONSTART), false);
        EXPECT_FALSE(contains(lua_text("trace"), "h")) << "no hook function runs";
        // No block has this hook's id yet, so the blocks for CHA_DEATH must not count for it.
        EXPECT_EQ(Test_override_hook->check_override(), false);
    }
    The_script_state.get_conditional_hooks().clear();
    The_script_state.add_conditional_hook_block(
        block(Test_override_hook->getHookIdentifier(), "", "return true"));
    // The parameter is set for the question and taken away after it: the next line finds no hook
    // variable left.
    EXPECT_TRUE(Test_override_hook->check_override(nullptr, {{"Self", 'o', static_cast<object*>(nullptr)}}));
    EXPECT_EQ(hook_variable_count(The_script_state.get_hook_variables()), 0);
}

TEST_F(ConditionalHooks, ANinthConditionIsDroppedWithAWarning)
{
    std::string table = "#Conditional Hooks\n";
    // One more than the eight slots. The ninth is dropped, but the block and its action are kept.
    for (int i = 0; i < 9; ++i) {
        table += "$Version: 21.1\n";
    }
    table += "$On Game Init: [ ran = true ]\n#End\n";
    m_folder.put_table("nine-sct.tbm", table);
    LogCapture log;
    script_parse_table("nine-sct.tbm");
    const std::string text = log.text();
    EXPECT_TRUE(contains(text,
        "Could not add condition to conditional hook in file 'nine-sct.tbm'; you may have more than 8"))
        << text;
    ASSERT_EQ(The_script_state.get_conditional_hooks().size(), 1u);
    const conditional_hook_block& b = The_script_state.get_conditional_hooks()[0];
    // All eight slots are filled, and the data is the text as written in the table.
    for (int slot = 0; slot < MAX_HOOK_CONDITIONS; ++slot) {
        EXPECT_EQ(b.get_condition(slot).condition_type, CHC_VERSION);
        EXPECT_EQ(b.get_condition(slot).data, "21.1");
    }
    conditional_hook_block full = b;
    // A full block refuses with false and leaves any warning to the caller, as the table parser
    // does above.
    EXPECT_FALSE(full.add_condition({CHC_VERSION, "21.1"}));
}

TEST_F(ConditionalHooks, TablesFillGlobalAndConditionalBlocks)
{
    // Errors keep what was read before them: with tokens out of order, or without "#End", the
    // first hook stays in the list. In the row with the failing action, the good block after it is
    // not read either, so no action is expected at all.
    const struct {
        const char* what;
        const char* table;
        // Action ids are plain numbers here, so a change to the numbering shows up. Global hooks
        // are named by their token, conditional ones by file and hook name.
        std::vector<std::pair<int, std::string>> actions;
        const char* log; // expected in the log, or nullptr
    } cases[] = {
        {"every global token in order",
            "#Global Hooks\n$Global: [ ]\n$Splash: [ ]\n$GameInit: [ ]\n$Simulation: [ ]\n$HUD: [ ]\n#End\n",
            {{1, "Global"}, {8, "Splash"}, {9, "GameInit"}, {37, "Simulation"}, {6, "HUD"}}, nullptr},
        {"a token out of order",
            "#Global Hooks\n$HUD: [ ]\n$Global: [ ]\n#End\n", {{6, "HUD"}},
            "TABLES: Unable to parse 't-sct.tbm'!  Error message ="},
        {"no end", "#Global Hooks\n$GameInit: [ ]\n", {{9, "GameInit"}},
            "TABLES: Unable to parse 't-sct.tbm'!  Error message ="},
        {"only conditional hooks",
            "#Conditional Hooks\n$Application: KEST\n$On Game Init: [ ]\n+Override: [ return true ]\n"
            "$On Mission Start: 1\n#End\n",
            {{9, "t-sct.tbm - On Game Init"}, {10, "t-sct.tbm - On Mission Start"}}, nullptr},
        {"a block whose only action fails ends the section",
            "#Conditional Hooks\n$Version: 21.1\n$On Game Init: [ x = = 1 ]\n$Version: 21.1\n"
            "$On Game Init: [ ]\n#End\n",
            {}, "No actions specified for conditional hook in file 't-sct.tbm'"},
        {"an unclosed bracket", "#Global Hooks\n$GameInit: [ x = 1 \n#End\n", {},
            "TABLES: Unable to parse 't-sct.tbm'!  Error message ="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        The_script_state.get_conditional_hooks().clear();
        m_folder.put_table("t-sct.tbm", c.table);
        // Made anew for each row, so a message from an earlier row cannot satisfy this one.
        LogCapture log;
        script_parse_table("t-sct.tbm");
        const std::string text = log.text();
        // Code that does not compile is reported as well; those reports are expected and dropped.
        m_reports.take();
        EXPECT_EQ(read_actions(), c.actions);
        if (c.log != nullptr) {
            EXPECT_TRUE(contains(text, c.log)) << text;
        } else {
            EXPECT_FALSE(contains(text, "TABLES: Unable")) << text;
        }
    }
    // The override of a conditional action carries the action's name.
    The_script_state.get_conditional_hooks().clear();
    // Row 3 is "only conditional hooks", the one with an override. The index is a position, so
    // rows added before it move it.
    m_folder.put_table("t-sct.tbm", cases[3].table);
    script_parse_table("t-sct.tbm");
    // A reference into the list of blocks, so the list must not change while it is in use.
    const script_function& override_function =
        The_script_state.get_conditional_hooks()[0].get_actions()[0].hook.override_function;
    ASSERT_TRUE(override_function.is_valid());
    override_function.function.push_onto(L);
    lua_Debug ar;
    lua_getinfo(L, ">S", &ar);
    EXPECT_STREQ(ar.source, "t-sct.tbm - On Game Init override");
    EXPECT_TRUE(The_script_state.conditional_hook_overrides(CHA_GAMEINIT));
}

TEST_F(ConditionalHooks, FiringSetsTheParametersForTheRunOnly)
{
    const int id = Test_fired_hook->getHookIdentifier();
    std::vector<std::string> seen;
    // The Lua function cannot capture the local vector, so it goes through this static pointer,
    // set again on every run of the test.
    static std::vector<std::string>* Seen = nullptr;
    Seen = &seen;
    lua_pushcfunction(L, [](lua_State*) {
        std::string line;
        for (const char* name : {"Ship", "CountermeasuresLeft", "Countermeasure", "Text"}) {
            const auto& values = The_script_state.get_hook_variables();
            const auto it = values.find(name);
            // One character per name: the number of values stacked under it, or "-" if there is
            // none.
            line += it == values.end() || it->second.empty() ? "-" : std::to_string(it->second.size());
        }
        Seen->push_back(line);
        return 0;
    });
    lua_setglobal(L, "look");
    The_script_state.add_conditional_hook_block(block(id, "look()"));

    // An outer value set beforehand shows that firing stacks on top of it instead of replacing it.
    The_script_state.set_hook_variable("Text", 's', "outer");
    // Returns 1 for the one block that holds. "Unset" has type '\0': it is not among the
    // documented names, yet it is neither rejected nor stored.
    EXPECT_EQ(Test_fired_hook->fire(nullptr, 0,
                  {{"Ship", 'o', static_cast<object*>(nullptr)}, {"CountermeasuresLeft", 'i', 3},
                      {"Countermeasure", 'o', static_cast<object*>(nullptr)}, {"Text", 's', "inner"},
                      {"Unset", '\0', 0}}),
        1);
    // During the run each name held one value more; "Text" the outer's too.
    EXPECT_EQ(seen, (std::vector<std::string>{"1112"}));
    EXPECT_EQ(The_script_state.get_hook_variables().at("Text").size(), 1u);
    // The one value left in total is the outer "Text", so every parameter of the run was popped.
    EXPECT_EQ(hook_variable_count(The_script_state.get_hook_variables()), 1);
    The_script_state.pop_hook_variable("Text");

    // While this stands, a failed assertion arrives as an AssertException that the test can catch.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        Test_fired_hook->fire(nullptr, 0, {{"Pain_Type", 'i', 1}});
        FAIL() << "an undocumented parameter was accepted";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_TRUE(contains(e.what(), "Hook 'Test Fired Hook' does not accept parameter 'Pain_Type'.")) << e.what();
    }
    // The assertion comes after the variables were set.
    EXPECT_EQ(The_script_state.get_hook_variables().at("Pain_Type").size(), 1u);
}

// No fixture here: script_init makes the Lua state itself, and the test clears it at the end.
TEST(ConditionalHooksStartup, InitReadsTheTablesThenThePlainLuaFiles)
{
    LuaErrorCapture reports;
    kest::testing::GameFolder folder;
    folder.put_table("scripting.tbl", "#Global Hooks\n$GameInit: [ order = (order or '') .. 'G' ]\n#End\n");
    folder.put_table("b-sct.tbm", "#Global Hooks\n$GameInit: [ order = (order or '') .. 'B' ]\n#End\n");
    folder.put_table("a-sct.lua", "order = (order or '') .. 'L'\n");
    ASSERT_EQ(folder.start(), 0);
    LogCapture log;
    script_init(false, false);
    const std::string text = log.text();
    // The search goes on from the last line found, so the messages must come in this order. A
    // missing line leaves the position alone and the others are still checked.
    std::size_t at = 0;
    for (const char* line : {"SCRIPTING: Beginning initialization sequence...\n",
             "SCRIPTING: Beginning Lua initialization...\n", "SCRIPTING: Beginning main hook parse sequence....\n",
             "SCRIPTING: Parsing pure Lua scripts\n", "SCRIPTING: Inititialization complete.\n"}) {
        const std::size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos) << line;
        at = found == std::string::npos ? at : found;
    }
    ASSERT_EQ(The_script_state.get_conditional_hooks().size(), 2u);
    // The plain Lua file is held as an init function and has not run yet; the two table hooks are
    // conditional blocks instead.
    EXPECT_EQ(The_script_state.init_function_count(), 1u);
    The_script_state.run_init_functions();
    // The second call must do nothing: had the file run twice, the order below would begin with
    // "LL".
    The_script_state.run_init_functions();
    EXPECT_EQ(The_script_state.run_conditional_hooks(CHA_GAMEINIT), 2);
    lua_State* L = The_script_state.get_lua_state();
    lua_getglobal(L, "order");
    // 'L' comes first because the init functions ran before the hooks were fired, then 'G' from
    // scripting.tbl and 'B' from b-sct.tbm.
    EXPECT_STREQ(lua_tostring(L, -1), "LGB") << "scripting.tbl before the modular tables";
    lua_pop(L, 1);
    The_script_state.clear();
}

} // namespace
