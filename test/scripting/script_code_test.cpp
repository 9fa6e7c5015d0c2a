// Pieces of script code read at the parse position and compiled in the
// script system's state, code evaluated from a text, plain Lua files, and the
// runners with their debug group.
#include "lua_error_capture.h"

#include "scripting/ade_services.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/scripting.h"

#include "game_folder.h"
#include "kest_testing.h"

#include "parse/parselo.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using kest::testing::LogCapture;
using scripting_test::LuaErrorCapture;

namespace {

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Every test starts with a fresh Lua state over its own small game folder. The usual path is
// parse_text, then script_parse_function into a script_function, then chunk_of or invoke to look
// at what was compiled, with compile and run errors collected in m_reports.
class ScriptCode : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three files cover the outcomes a test needs: one that returns a value, one that sets
        // a global, and one with a syntax error. They are put in the folder before it starts.
        m_folder.put("data/scripts/found.lua", "return 5\n");
        m_folder.put("data/tables/good-sct.lua", "loaded_from_file = 1\n");
        m_folder.put("data/tables/bad-sct.lua", "x = = 1\n");
        ASSERT_EQ(m_folder.start(), 0);
        ASSERT_TRUE(The_script_state.create_lua_state());
        // Drops whatever was reported while the state was set up, so that the exact report counts
        // in the tests start from zero.
        m_reports.take();
        L = The_script_state.get_lua_state();
        // The debug group hooks are global function pointers and one test replaces them. Without
        // the saved pair, later tests would go on calling that test's lambdas.
        m_saved_push = Ade_services.push_debug_group;
        m_saved_pop = Ade_services.pop_debug_group;
    }
    void TearDown() override
    {
        Ade_services.push_debug_group = m_saved_push;
        Ade_services.pop_debug_group = m_saved_pop;
        // The state ends here, so L must not be used afterwards.
        The_script_state.clear();
    }

    // Makes the text the parser's input, positioned at its start.
    void parse_text(const std::string& text)
    {
        // The fixture keeps its own copy, so the pointer handed to the parser on the next line
        // stays good until the next call, even when the caller passed a temporary string.
        m_text = text;
        load_default_file_text(m_text.c_str(), m_text.size());
        reset_parse_position();
    }

    // The chunk name a compiled function carries.
    std::string chunk_of(const script_function& function)
    {
        // When push_onto answers false there is no function for lua_getinfo to take, so the helper
        // has to leave before that call.
        if (!function.function.push_onto(L)) {
            return "(empty)";
        }
        lua_Debug ar;
        // The '>' makes lua_getinfo take the function from the top of the stack and pop it, which
        // leaves the stack as it was. 'S' fills in the source fields, and ar.source is the chunk
        // name given at compile time.
        lua_getinfo(L, ">S", &ar);
        return ar.source != nullptr ? ar.source : "";
    }

    std::string global(const char* name)
    {
        lua_getglobal(L, name);
        // lua_isstring also accepts numbers, so a global holding 1 comes back as "1". A boolean or
        // a table gives "?". The text is copied before the pop, because Lua's pointer is only good
        // while the value is on the stack.
        const std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : (lua_isnil(L, -1) ? "nil" : "?");
        lua_pop(L, 1);
        return text;
    }

    kest::testing::GameFolder m_folder;
    // Being a member, the capture exists before SetUp runs, so errors raised while the state is
    // created land here too.
    LuaErrorCapture m_reports;
    lua_State* L = nullptr;
    std::string m_text;
    void (*m_saved_push)(const char*) = nullptr;
    void (*m_saved_pop)() = nullptr;
};

TEST_F(ScriptCode, ThreeFormsCompileUnderTheirChunkNames)
{
    const struct {
        const char* text;
        const char* chunk;
        double result;
    } cases[] = {
        // The rest of the line is an expression whose value is returned.
        {"1 + 2   \n", "Expression", 3},
        {"[ return 4 ]", "Block", 4},
        // Brackets inside the block nest.
        {"[ local t = {} t[1] = 6 return t[1] ]", "Nested", 6},
        // A file of the scripts folder, named after itself.
        {"[[found.lua]]", "found.lua", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        parse_text(c.text);
        script_function function;
        // The file case is given the name "Given" but must still end up with the chunk name
        // "found.lua". This shows that a file's own name wins over the name passed in.
        script_parse_function(function, std::strcmp(c.chunk, "found.lua") == 0 ? "Given" : c.chunk);
        EXPECT_EQ(function.language, SC_LUA);
        ASSERT_TRUE(function.is_valid());
        EXPECT_EQ(chunk_of(function), c.chunk);
        // Each form must return exactly one value. For the first case that means the bare text 1 +
        // 2 yields 3 without a written return.
        const auto results = function.function.invoke(L);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].as_number(), c.result);
    }
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptCode, ErrorsInABracketedBlockNameTheTableLine)
{
    parse_text("#Global Hooks\n"
               "$GameInit: [\n"
               "    a = 1\n"
               "    b = = 2\n"
               "]\n"
               "$Simulation: [ c = = 3 ]\n");
    require_token("#Global Hooks");
    require_token("$GameInit:");
    script_function first;
    script_parse_function(first, "Global - GameInit");
    // This token is only next if the failed block was read through to its closing bracket. A
    // compile error must not leave the parser in the middle of the code.
    require_token("$Simulation:");
    script_function second;
    script_parse_function(second, "Global - Simulation");

    // The language is set even though compilation failed. It tells which kind of code was found,
    // while is_valid tells whether there is something to run.
    EXPECT_EQ(first.language, SC_LUA);
    EXPECT_FALSE(first.is_valid());
    EXPECT_FALSE(second.is_valid());
    const std::vector<std::string> reports = m_reports.take();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(contains(reports[0], "[string \"Global - GameInit\"]:4:")) << reports[0];
    // The second block opens and fails on the same line, the sixth, so its report carries that
    // line unchanged.
    EXPECT_TRUE(contains(reports[1], "[string \"Global - Simulation\"]:6:")) << reports[1];
}

TEST_F(ScriptCode, AMissingFileWarnsAndLeavesTheFunctionEmpty)
{
    parse_text("[[missing.lua]]\n");
    script_function function;
    // The capture has to exist before the parse that writes the warning. A missing file goes to
    // the log only, which is why m_reports must stay empty below.
    LogCapture log;
    script_parse_function(function, "Missing");
    EXPECT_TRUE(contains(log.text(), "Could not load lua script file 'missing.lua'")) << log.text();
    EXPECT_EQ(function.language, SC_LUA);
    EXPECT_FALSE(function.is_valid());
    EXPECT_TRUE(m_reports.take().empty());
}

// GoogleTest runs the tests of a suite in the order they are defined unless told to shuffle. The
// tests above call script_parse_function directly and so leave the count alone; a script_parse
// call added before this test would shift the expected numbers.
TEST_F(ScriptCode, ScriptParseNamesNamelessCodeByItsCallCount)
{
    // The count lasts for the whole run; this test is the first to parse.
    parse_text("[ return 1 ]\n+Override: [ return true ]\n"
               "2\n"
               "3\n");
    script_hook first;
    script_parse(first);
    EXPECT_EQ(chunk_of(first.hook_function), "script_parse() count 1");
    EXPECT_EQ(chunk_of(first.override_function), "script_parse() count 1 override");
    EXPECT_TRUE(first.is_set());

    script_hook named;
    // Named code advances the count too: this is the second call, so the next nameless hook is
    // number 3 and not 2.
    script_parse(named, "Named");
    EXPECT_EQ(chunk_of(named.hook_function), "Named");
    EXPECT_FALSE(named.override_function.is_valid());
    // With no +Override: after the code the override keeps SC_NONE, unlike a block that was found
    // but failed to compile, which has SC_LUA.
    EXPECT_EQ(named.override_function.language, SC_NONE);

    script_hook third;
    script_parse(third);
    EXPECT_EQ(chunk_of(third.hook_function), "script_parse() count 3");

    // An override alone does not make a hook set.
    script_hook override_only;
    override_only.override_function = first.override_function;
    EXPECT_FALSE(override_only.is_set());
}

TEST_F(ScriptCode, EvalStringRunsRefusesAndReports)
{
    // The cases separate three ways to end: code that runs, text that is refused without a report
    // (an unclosed bracket or braces), and code that fails to compile or run and is reported. A
    // syntax error gives one report and a runtime error two.
    const struct {
        const char* code;
        bool ran;
        std::size_t reports;
        const char* report; // part of the first report
    } cases[] = {
        {"[x = 1]", true, 0, nullptr},
        {"y = 2", true, 0, nullptr},
        {"[x = 3", false, 0, nullptr},
        {"{}", false, 0, nullptr},
        {"{x = 4}", false, 0, nullptr},
        {"z = = 1", false, 1, "[string \"String: z = = 1\"]:1:"},
        // The error handler reports the failure, then the evaluation.
        {"error('boom')", false, 2, "boom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(The_script_state.eval_string(c.code), c.ran);
        const std::vector<std::string> reports = m_reports.take();
        ASSERT_EQ(reports.size(), c.reports);
        if (c.report != nullptr) {
            EXPECT_TRUE(contains(reports[0], c.report)) << reports[0];
        }
    }
    // x still holds the value of the first case, which proves that neither "[x = 3" nor "{x = 4}"
    // was run in part.
    EXPECT_EQ(global("x"), "1");
    EXPECT_EQ(global("y"), "2");

    EXPECT_TRUE(The_script_state.eval_string("w = 5", "Named chunk"));
    EXPECT_EQ(global("w"), "5");

    script_value value;
    // The return value says whether the code was evaluated, and present says whether it gave a
    // value. So nil succeeds with present false, while the braces fail outright.
    EXPECT_TRUE(script_eval_text_with_result("[6 * 7]", value));
    EXPECT_TRUE(value.present && value.is_number);
    EXPECT_EQ(value.number, 42.0);
    EXPECT_TRUE(script_eval_text_with_result("'text'", value));
    EXPECT_EQ(value.text, "text");
    EXPECT_TRUE(script_eval_text_with_result("nil", value));
    EXPECT_FALSE(value.present);
    EXPECT_FALSE(script_eval_text_with_result("{1}", value));
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptCode, RunnersBracketEachCallInTheDebugGroup)
{
    // The hooks are plain function pointers, so the lambdas cannot capture anything. A static
    // local can be used without a capture, but it outlives the test and therefore has to be
    // cleared first.
    static std::vector<std::string> groups;
    groups.clear();
    Ade_services.push_debug_group = [](const char* name) { groups.push_back(std::string("push ") + name); };
    Ade_services.pop_debug_group = []() { groups.push_back("pop"); };

    // Wrapping the code in brackets makes it a block, so statements such as an assignment or a
    // bare return compile as well as expressions would.
    auto compile = [this](const std::string& code) {
        parse_text("[ " + code + " ]");
        script_function function;
        script_parse_function(function, "Runner");
        return function;
    };
    const std::vector<std::string> one_call = {"push Lua code", "pop"};

    // Only a returned false changes the flag; returning nothing, or failing, leaves it as the
    // caller set it. The two reports of the error case are one for each run.
    const struct {
        const char* code;
        bool returned;       // what run_script_function returns
        bool bool_returned;  // what script_call_returning_bool returns
        bool flag;           // the flag afterwards, from an initial 'true'
        std::size_t reports; // of the two runs together
    } cases[] = {
        {"ran = (ran or 0) + 1", true, true, true, 0},
        {"return false", true, true, false, 0},
        {"return true", true, true, true, 0},
        {"return", true, true, true, 0},
        {"error('run fails')", false, false, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const script_function function = compile(c.code);
        ASSERT_TRUE(function.is_valid());
        groups.clear();
        EXPECT_EQ(run_script_function(function), c.returned);
        // This is checked for the failing script as well: the group must be closed even when the
        // call ends in an error.
        EXPECT_EQ(groups, one_call);
        groups.clear();
        bool flag = true;
        EXPECT_EQ(script_call_returning_bool(function, &flag), c.bool_returned);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(groups, one_call);
        EXPECT_EQ(m_reports.take().size(), c.reports);
        // The runners must leave Lua's stack empty, after errors too, or leftovers would pile up
        // from call to call.
        EXPECT_EQ(lua_gettop(L), 0);
    }
    // Two, because each case goes through both runners and each of them executes the code once.
    EXPECT_EQ(global("ran"), "2");

    // Nothing compiled: nothing runs and no group opens.
    groups.clear();
    bool flag = true;
    // An empty function counts as success, so callers need not test is_valid before running a
    // hook.
    EXPECT_TRUE(run_script_function(script_function()));
    EXPECT_TRUE(script_call_returning_bool(script_function(), &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(groups.empty());
}

TEST_F(ScriptCode, PlainLuaFilesBecomeInitFunctions)
{
    LogCapture log;
    // Three outcomes in a row: the first file compiles, the second goes to the Lua error reports,
    // and the third only to the log. A bad file does not stop the ones after it.
    script_load_lua_file("good-sct.lua");
    script_load_lua_file("bad-sct.lua");
    script_load_lua_file("gone-sct.lua");
    EXPECT_TRUE(contains(log.text(), "Could not open lua script file 'gone-sct.lua'")) << log.text();
    const std::vector<std::string> reports = m_reports.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(contains(reports[0], "Failed to parse bad-sct.lua: [string \"bad-sct.lua\"]:1:")) << reports[0];

    ASSERT_EQ(The_script_state.init_function_count(), 1u);
    // Loading only compiles and queues the file. Its global appears once run_init_functions has
    // executed the queued function.
    EXPECT_EQ(global("loaded_from_file"), "nil");
    The_script_state.run_init_functions();
    EXPECT_EQ(global("loaded_from_file"), "1");
}

} // namespace
