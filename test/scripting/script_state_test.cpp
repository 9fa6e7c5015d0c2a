// The script system's Lua state without the scripting API above it: what
// creation sets up and takes away, the default script, init functions, the
// bitmap cache, hook variables and the tear-down.
#include "ade_test_types.h"
#include "lua_error_capture.h"

#include "executor/Executor.h"
#include "scripting/ade_services.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaValue.h"
#include "scripting/scripting.h"

#include "game_folder.h"
#include "kest_testing.h"

#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using kest::testing::LogCapture;
using scripting_test::LuaErrorCapture;

namespace {

// Runs a chunk in the state and returns its one result as text ("nil" for
// nil, "true"/"false", numbers as Lua writes them, the type name otherwise).
std::string lua_result(lua_State* L, const std::string& chunk)
{
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
        lua_settop(L, top);
        return "error: " + error;
    }
    std::string text;
    switch (lua_type(L, -1)) {
    case LUA_TNIL:
        text = "nil";
        break;
    case LUA_TBOOLEAN:
        text = lua_toboolean(L, -1) ? "true" : "false";
        break;
    case LUA_TNUMBER:
    case LUA_TSTRING:
        text = lua_tostring(L, -1);
        break;
    default:
        text = lua_typename(L, lua_type(L, -1));
        break;
    }
    lua_settop(L, top);
    return text;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Reports made while opening a state: the scripting tests' two libraries
// that claim one name report once.
std::vector<std::string> creation_reports(LuaErrorCapture& reports)
{
    std::vector<std::string> taken = reports.take();
    taken.erase(std::remove_if(taken.begin(), taken.end(),
                    [](const std::string& report) { return contains(report, "Couldn't create metatable"); }),
        taken.end());
    return taken;
}

TEST(ScriptStateCreation, OpensARestrictedStateWithTheInterfaceInstalled)
{
    LuaErrorCapture reports;
    ScriptState state("Test Scripting");
    EXPECT_STREQ(state.get_name(), "Test Scripting");
    EXPECT_EQ(state.get_lua_state(), nullptr);
    EXPECT_EQ(state.get_languages(), 0);

    LogCapture log;
    ASSERT_TRUE(state.create_lua_state());
    const std::string text = log.text();
    EXPECT_TRUE(creation_reports(reports).empty());

    // The progress lines, in order.
    std::size_t at = 0;
    for (const char* line : {"LUA: Opening LUA state...\n", "LUA: Initializing base Lua libraries...\n",
             "LUA: Beginning ADE initialization\n", "ADE: Initializing enumeration constants...\n",
             "ADE: Assigning Lua session...\n", "ADE: Loading default scripts...\n"}) {
        const std::size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos) << line;
        at = found == std::string::npos ? at : found;
    }

    lua_State* L = state.get_lua_state();
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(state.get_languages() & SC_LUA, SC_LUA);
    EXPECT_EQ(ScriptState::from_lua_state(L), &state);
    lua_getfield(L, LUA_REGISTRYINDEX, "_lua_mainthread");
    EXPECT_EQ(lua_tothread(L, -1), L);
    lua_pop(L, 1);

    const struct {
        const char* expression;
        const char* value;
    } globals[] = {
        // No program runs, no file is removed or renamed, no native code loads.
        {"os.execute", "nil"},
        {"os.remove", "nil"},
        {"os.rename", "nil"},
        {"io.popen", "nil"},
        {"package.loadlib", "nil"},
        // The rest of the libraries stay.
        {"type(os.time())", "number"},
        {"type(os.clock)", "function"},
        {"type(io.open)", "function"},
        {"type(debug.traceback)", "function"},
        // Preload, the default script's loader and the Lua file searcher; the
        // two searchers of native libraries are gone.
        {"#package.loaders", "3"},
        {"debug.getinfo(package.loaders[2], 'S').source", "default cfile_require.lua"},
        {"debug.getinfo(package.loaders[3], 'S').what", "C"},
        // Top-level entries of the registry, by name and short name.
        {"testlib.f()", "f called"},
        {"tl.f()", "f called"},
    };
    for (const auto& g : globals) {
        EXPECT_EQ(lua_result(L, std::string("return ") + g.expression), g.value) << g.expression;
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(ScriptStateCreation, AStateNotMadeByTheScriptSystemIsRefused)
{
    std::unique_ptr<lua_State, decltype(&lua_close)> bare(luaL_newstate(), lua_close);
    kest::testing::ScopedExceptionMode exceptions;
    try {
        ScriptState::from_lua_state(bare.get());
        FAIL() << "a bare state was accepted";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_TRUE(contains(e.what(), "Function called for Lua state that is not properly set up!")) << e.what();
    }
}

// The default script comes from the scripts folder only while the game
// settings allow it; otherwise, and when that file cannot be read, the
// built-in one runs.
class DefaultScript : public ::testing::Test {
protected:
    void TearDown() override { Enable_external_default_scripts = false; }

    kest::testing::GameFolder m_folder;
    LuaErrorCapture m_reports;
};

TEST_F(DefaultScript, ChosenByTheSettingAndReadability)
{
    const std::string external = "external_ran = true\n"
                                 "table.insert(package.loaders, 2, function() return nil end)\n";
    const struct {
        const char* name;
        bool enabled;
        bool readable;
        const char* source;
        const char* external_ran;
        const char* warning; // in the log; nullptr: none
    } cases[] = {
        {"setting off", false, true, "default cfile_require.lua", "nil", nullptr},
        {"setting on", true, true, "cfile_require.lua", "true", nullptr},
        {"file gone after indexing", true, false, "default cfile_require.lua", "nil", "Failed to open default file"},
    };
    m_folder.put("data/scripts/cfile_require.lua", external);
    ASSERT_EQ(m_folder.start(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Enable_external_default_scripts = c.enabled;
        if (!c.readable) {
            // Still in the file index, no longer on disk.
            ASSERT_EQ(std::remove(m_folder.file("data/scripts/cfile_require.lua").c_str()), 0);
        }
        ScriptState state("Test Scripting");
        LogCapture log;
        ASSERT_TRUE(state.create_lua_state());
        const std::string text = log.text();
        EXPECT_TRUE(creation_reports(m_reports).empty());
        lua_State* L = state.get_lua_state();
        EXPECT_EQ(lua_result(L, "return debug.getinfo(package.loaders[2], 'S').source"), c.source);
        EXPECT_EQ(lua_result(L, "return external_ran"), c.external_ran);
        if (c.warning != nullptr) {
            EXPECT_TRUE(contains(text, c.warning)) << text;
        } else {
            EXPECT_FALSE(contains(text, "WARNING: ")) << text;
        }
    }
}

TEST_F(DefaultScript, AFailingScriptIsReportedAndCreationGoesOn)
{
    m_folder.put("data/scripts/cfile_require.lua", "this is not lua");
    ASSERT_EQ(m_folder.start(), 0);
    Enable_external_default_scripts = true;
    ScriptState state("Test Scripting");
    ASSERT_TRUE(state.create_lua_state());
    const std::vector<std::string> reports = creation_reports(m_reports);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(contains(reports[0], "Error while loading default script: [string \"cfile_require.lua\"]:1:"))
        << reports[0];
    EXPECT_NE(state.get_lua_state(), nullptr);
    EXPECT_EQ(lua_result(state.get_lua_state(), "return #package.loaders"), "2");
}

// A state opened by the script system, with Lua's reports answered.
class OpenScriptState : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_state.create_lua_state());
        creation_reports(m_reports);
        L = m_state.get_lua_state();
    }

    // An init function made of the code.
    script_function function_of(const std::string& code, const std::string& name)
    {
        script_function function;
        function.language = SC_LUA;
        function.function = luacpp::LuaFunction::from_code(L, code, name);
        function.function.set_error_function(luacpp::LuaFunction::from_c_closure(L, &ade_lua_error_handler, {}));
        return function;
    }

    // The current value of a hook variable as text, "unset" when it has none.
    std::string hook_value(const char* name)
    {
        const auto& variables = m_state.get_hook_variables();
        const auto it = variables.find(name);
        if (it == variables.end() || it->second.empty()) {
            return "unset";
        }
        it->second.back()->push_onto(L);
        lua_setglobal(L, "hook_value");
        return lua_result(L, "return hook_value");
    }

    LuaErrorCapture m_reports;
    ScriptState m_state{"Test Scripting"};
    lua_State* L = nullptr;
};

TEST_F(OpenScriptState, InitFunctionsRunOnceAndAFailureStopsNoOther)
{
    m_state.add_init_function(function_of("first = 1", "first"));
    m_state.add_init_function(function_of("error('second fails')", "second"));
    m_state.add_init_function(function_of("third = 3", "third"));
    m_state.add_init_function(script_function()); // nothing compiled
    m_state.run_init_functions();
    EXPECT_EQ(lua_result(L, "return first"), "1");
    EXPECT_EQ(lua_result(L, "return third"), "3");
    const std::vector<std::string> reports = m_reports.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(contains(reports[0], "second fails")) << reports[0];
    EXPECT_EQ(m_state.init_function_count(), 0u);

    lua_result(L, "first = nil");
    m_state.run_init_functions();
    EXPECT_EQ(lua_result(L, "return first"), "nil");
}

TEST_F(OpenScriptState, ClearRunsTheCallbacksInOrderBeforeClosing)
{
    std::vector<std::string> seen;
    m_state.on_state_destroy([&](lua_State* state) {
        // The state is still open: its globals can be read.
        seen.push_back("first " + lua_result(state, "return type(os)"));
    });
    m_state.on_state_destroy([&](lua_State* state) { seen.push_back(state == L ? "second" : "second, other state"); });
    m_state.add_init_function(function_of("never = true", "never"));
    m_state.set_hook_variable("Ship", 's', "Alpha 1");

    m_state.clear();
    EXPECT_EQ(seen, (std::vector<std::string>{"first table", "second"}));
    EXPECT_EQ(m_state.get_lua_state(), nullptr);
    EXPECT_STREQ(m_state.get_name(), "");
    EXPECT_EQ(m_state.get_languages(), 0);
    // The init function's reference went before the state (checked by the
    // address sanitizer in its build).
    EXPECT_EQ(m_state.init_function_count(), 0u);
    EXPECT_TRUE(m_state.get_hook_variables().empty());
    EXPECT_EQ(m_state.get_state_destroy_callbacks().size(), 2u);

    m_state.clear();
    EXPECT_EQ(seen.size(), 2u) << "without a state nothing runs";
}

TEST_F(OpenScriptState, ClearDropsTheExecutorsCallbacksBeforeClosing)
{
    // Notes its name when the callback holding it is destroyed.
    struct witness {
        witness(std::vector<std::string>& seen, const char* name) : seen(seen), name(name) {}
        ~witness() { seen.push_back(name); }
        std::vector<std::string>& seen;
        std::string name;
    };
    std::vector<std::string> seen;
    m_state.on_state_destroy([&](lua_State*) { seen.push_back("state destroyed"); });
    const std::pair<executor::Executor*, const char*> queues[] = {
        {executor::OnFrameExecutor.get(), "frame callback"},
        {executor::OnSimulationExecutor.get(), "simulation callback"},
        {executor::OnSimulationExecutor.get(), "simulation callback, not yet run"},
    };
    int calls = 0;
    for (const auto& queue : queues) {
        auto held = std::make_shared<witness>(seen, queue.second);
        const luacpp::LuaValue value = luacpp::LuaValue::create_value(L, std::string(queue.second));
        queue.first->post([held, value, &calls] {
            ++calls;
            return executor::Executor::CallbackResult::Reschedule;
        });
        if (queue.first == executor::OnSimulationExecutor.get() && calls == 0) {
            executor::OnSimulationExecutor->process(); // one in the active list, one pending
        }
    }
    m_state.clear();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.back(), "state destroyed") << "every callback went before the state";
    executor::OnFrameExecutor->process();
    executor::OnSimulationExecutor->process();
    EXPECT_EQ(calls, 1);
}

// Whether the callback left for the exit below was destroyed.
bool Exit_callback_gone = false;

// Left for the exit: the script system's destructor closes the state after
// the test, and the callback, which holds a reference into it, must be gone
// before that. The check runs at the exit, so a failure ends the program
// with status 1.
TEST(ScriptStateExit, ALuaCallbackLeftOnTheSimulationExecutorGoesBeforeTheState)
{
    struct witness {
        ~witness() { Exit_callback_gone = true; }
    };
    LuaErrorCapture reports;
    ASSERT_TRUE(The_script_state.create_lua_state());
    lua_State* L = The_script_state.get_lua_state();
    const luacpp::LuaValue value = luacpp::LuaValue::create_value(L, std::string("waiting"));
    auto held = std::make_shared<witness>();
    executor::OnSimulationExecutor->post(
        [value, held] { return executor::Executor::CallbackResult::Reschedule; });
    The_script_state.on_state_destroy([](lua_State*) {
        if (!Exit_callback_gone) {
            std::fputs("A callback holding a Lua reference outlived the Lua state\n", stderr);
            std::_Exit(1);
        }
    });
}

TEST_F(OpenScriptState, HookVariablesStackPerName)
{
    hook_variable_map& variables = m_state.get_hook_variables();
    const struct {
        const char* step;
        std::function<void(ScriptState&)> action;
        const char* ship; // "Ship"'s current value
        int count;        // variables scripts can read
        std::size_t entries;
    } steps[] = {
        {"Ship set", [](ScriptState& s) { s.set_hook_variable("Ship", 's', "first"); }, "first", 1, 1},
        {"Ship set again", [](ScriptState& s) { s.set_hook_variable("Ship", 's', "second"); }, "second", 1, 1},
        {"Ship popped once", [](ScriptState& s) { s.pop_hook_variable("Ship"); }, "first", 1, 1},
        {"never-set name popped", [](ScriptState& s) { s.pop_hook_variable("Target"); }, "first", 1, 2},
        {"Ship set a third time", [](ScriptState& s) { s.set_hook_variable("Ship", 's', "third"); }, "third", 1, 2},
        {"Weapon set", [](ScriptState& s) { s.set_hook_variable("Weapon", 'i', 7); }, "third", 2, 3},
        {"Weapon popped", [](ScriptState& s) { s.pop_hook_variables({"Weapon"}); }, "third", 1, 3},
        {"format 0 sets nothing", [](ScriptState& s) { s.set_hook_variable("Count", '\0', 5); }, "third", 1, 3},
        {"a boolean", [](ScriptState& s) { s.set_hook_variable("Flag", 'b', true); }, "third", 2, 4},
        {"Ship popped twice", [](ScriptState& s) { s.pop_hook_variables({"Ship", "Ship", "Flag"}); }, "unset", 0, 4},
        {"Ship popped once more", [](ScriptState& s) { s.pop_hook_variable("Ship"); }, "unset", 0, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.action(m_state);
        EXPECT_EQ(hook_value("Ship"), s.ship);
        EXPECT_EQ(hook_variable_count(variables), s.count);
        EXPECT_EQ(variables.size(), s.entries);
        EXPECT_EQ(lua_gettop(L), 0) << "values live in the registry, not on the stack";
    }
    EXPECT_EQ(variables.count("Count"), 0u);
    m_state.pop_hook_variable("Count");
    EXPECT_TRUE(variables.at("Count").empty());
}

TEST_F(OpenScriptState, HookVariableValuesKeepTheirTypes)
{
    m_state.set_hook_variable("Action", 's', "FIRE_PRIMARY");
    m_state.set_hook_variable("MouseButton", 'i', 4);
    m_state.set_hook_variable("Builtin", 'b', false);
    EXPECT_EQ(hook_value("Action"), "FIRE_PRIMARY");
    EXPECT_EQ(hook_value("MouseButton"), "4");
    EXPECT_EQ(hook_value("Builtin"), "false");
    // Without the scripting API, objects and positions still take a value, so
    // that popping them stays balanced.
    m_state.push_hook_objects({{"Self", nullptr}, {"Object", nullptr}});
    m_state.set_hitpos_hook_variable(vec3d{});
    EXPECT_EQ(hook_variable_count(m_state.get_hook_variables()), 6);
    m_state.pop_hook_variables({"Action", "MouseButton", "Builtin", "Self", "Object", "Hitpos"});
    EXPECT_EQ(hook_variable_count(m_state.get_hook_variables()), 0);
}

TEST(ScriptStateHooks, WithoutAStateNothingChanges)
{
    ScriptState state("Test Scripting");
    state.set_hook_variable("Key", 's', "Shift-A");
    state.set_hook_variable("MouseButton", 'i', 1);
    state.push_hook_objects({{"Ship", nullptr}});
    state.set_hitpos_hook_variable(vec3d{});
    state.pop_hook_variables({"Key", "MouseButton", "Never"});
    EXPECT_TRUE(state.get_hook_variables().empty());
    EXPECT_EQ(state.run_conditional_hooks(CHA_KEYPRESSED), 0);
    EXPECT_FALSE(state.eval_string("x = 1"));
}

// The bitmap cache, with a stand-in for the bitmap manager that counts loads.
class BitmapCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = Ade_services.load_bitmap;
        Loads.clear();
        Ade_services.load_bitmap = [](const char* name) {
            Loads.push_back(name);
            return std::string(name) == "missing" ? -1 : 100 + static_cast<int>(Loads.size());
        };
    }
    void TearDown() override { Ade_services.load_bitmap = m_saved; }

    static std::vector<std::string> Loads;
    int (*m_saved)(const char*) = nullptr;
};

std::vector<std::string> BitmapCache::Loads;

TEST_F(BitmapCache, LoadsEachNameOnceWhateverItsCaseOrLength)
{
    ScriptState state("Test Scripting");
    const std::string long_name(40, 'n');
    const struct {
        std::string name;
        int handle;
        std::size_t loads;
    } cases[] = {
        {"Img", 101, 1},
        {"IMG", 101, 1},
        // A name longer than a bitmap slot's is kept whole.
        {long_name, 102, 2},
        {std::string(40, 'N'), 102, 2},
        {long_name.substr(0, 31), 103, 3},
        // A failed load is not kept: the next ask loads again.
        {"missing", -1, 4},
        {"missing", -1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(state.load_bitmap(c.name.c_str()), c.handle);
        EXPECT_EQ(Loads.size(), c.loads);
    }
}

} // namespace
