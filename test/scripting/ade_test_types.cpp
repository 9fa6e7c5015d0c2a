/*
 * Registers a small set of Lua libraries, handle types and members before main, and supplies the
 * fixture that opens a Lua state holding them. The library and the types live in function-local
 * statics, so a registrar in any file can name them whatever the order of static initialisation.
 * Members that go through record_call leave what they saw in Last_member_call, which a test can
 * read after running a chunk. SetUp clears that record, opens the state and installs the entries;
 * run and set_handle then work on it until TearDown closes it.
 */
#include "ade_test_types.h"

#include "scripting/ade_args.h"
#include "scripting/lua/LuaUtil.h"

#include "mod_table/mod_table.h"

namespace scripting_test {

member_call Last_member_call;
// Not cleared by SetUp, so the count runs on from one test to the next in a process.
int Old_function_calls = 0;

namespace {

void record_call(lua_State* L)
{
    ++Last_member_call.calls;
    Last_member_call.setting = ade_setting(L);
    // Read before anything is pushed, so the stack top is still the number of arguments Lua
    // passed.
    Last_member_call.arguments = lua_gettop(L);
}

int testlib_f(lua_State* L)
{
    return ade_args_push(L, "s", "f called");
}

int testlib_var(lua_State* L)
{
    record_call(L);
    return ade_args_push(L, "b", ade_setting(L));
}

int testlib_old(lua_State*)
{
    ++Old_function_calls;
    return 0;
}

int testdup_g(lua_State* L)
{
    return ade_args_push(L, "s", "g called");
}

int testobj_name(lua_State* L)
{
    return ade_args_push(L, "s", "testobj");
}

int testobj_value(lua_State* L)
{
    record_call(L);
    int* payload = nullptr;
    int value = 0;
    // Asks for a pointer to the payload instead of a copy, so that the assignment below can write
    // through it.
    if (!ade_args_read(L, "o|i", l_TestObj().pointer_target(&payload), &value)) {
        return 0;
    }
    if (ade_setting(L)) {
        *payload = value;
    }
    return ade_args_push(L, "i", *payload);
}

int testobj_indexer(lua_State* L)
{
    record_call(L);
    int payload = 0;
    const char* key = nullptr;
    if (!ade_args_read(L, "os", l_TestObj().value_target(&payload), &key)) {
        return 0;
    }
    // A handle holding 5 indexed with "abc" gives "abc:5".
    return ade_args_push(L, "s", std::string(key) + ":" + std::to_string(payload));
}

int testobj_len(lua_State* L)
{
    int payload = 0;
    if (!ade_args_read(L, "o", l_TestObj().value_target(&payload))) {
        return 0;
    }
    return ade_args_push(L, "i", payload);
}

int testobj_fail(lua_State* L)
{
    return luaL_error(L, "member failed");
}

int testother_name(lua_State* L)
{
    return ade_args_push(L, "s", "testother");
}

const ade_function_registrar Testlib_f("f", &testlib_f, test_library(), nullptr, "A function", "string", "A text");
const ade_virtvar_registrar Testlib_var("Var", &testlib_var, test_library(), "boolean", "A virtual variable",
    "boolean", "Whether it was assigned");
const ade_function_registrar Testlib_old("old", &testlib_old, test_library(), nullptr, "An old function", nullptr,
    nullptr, Old_function_deprecation, "Use f instead");

const ade_library_registrar Testdup_first("testdup", nullptr, nullptr, "The first of two libraries of one name");
const ade_function_registrar Testdup_first_g("g", &testdup_g, Testdup_first, nullptr, "A function", "string", "");
const ade_library_registrar Testdup_second("testdup", nullptr, nullptr, "The second of two libraries of one name");
const ade_function_registrar Testdup_second_g("g", &testdup_g, Testdup_second, nullptr, "A function", "string", "");

const ade_function_registrar Testobj_name("name", &testobj_name, l_TestObj(), nullptr, "Its type", "string", "");
const ade_virtvar_registrar Testobj_value("Value", &testobj_value, l_TestObj(), "number", "The payload", "number",
    "The payload");
const ade_indexer_registrar Testobj_indexer(&testobj_indexer, l_TestObj(), "string Key", "Key and payload", "string",
    "");
const ade_function_registrar Testobj_len("__len", &testobj_len, l_TestObj(), nullptr, "The payload", "number", "");
const ade_virtvar_registrar Testobj_fail("Fail", &testobj_fail, l_TestObj(), nullptr, "Raises an error", nullptr,
    nullptr);
const ade_function_registrar Testother_name("name", &testother_name, l_TestOther(), nullptr, "Its type", "string",
    "");

// The call constructs the type before main; no member registrar here names it, so nothing else in
// this file would.
const ade_registrar& Testbare_type = l_TestBare();

} // namespace

const ade_library_registrar& test_library()
{
    static const ade_library_registrar library("testlib", nullptr, "tl", "A library for the tests");
    return library;
}

const ade_obj<int>& l_TestObj()
{
    static const ade_obj<int> type("testobj", "A handle for the tests");
    return type;
}

const ade_obj<int>& l_TestOther()
{
    static const ade_obj<int> type("testother", "Another handle for the tests");
    return type;
}

const ade_obj<int>& l_TestBare()
{
    static const ade_obj<int> type("testbare", "A handle without members");
    return type;
}

void AdeState::SetUp()
{
    Game_settings_target_version = version_record{};
    Last_member_call = member_call();
    L = luaL_newstate();
    luaL_openlibs(L);
    luacpp::init_main_thread(L);
    ade_install_entries(L);
    m_install_reports = m_reports.take();
    ASSERT_EQ(lua_gettop(L), 0);
}

void AdeState::TearDown()
{
    lua_close(L);
    Game_settings_target_version = version_record{};
}

void AdeState::run(const std::string& chunk)
{
    // Drops the results of an earlier chunk, so the first result of this one is at index 1.
    lua_settop(L, 0);
    // A failed assertion leaves only this function: the calling test goes on, with Lua's error
    // message on the stack.
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
}

void AdeState::set_handle(int value)
{
    ade_args_push(L, "o", l_TestObj().wrap_value(value));
    lua_setglobal(L, "h");
}

} // namespace scripting_test
