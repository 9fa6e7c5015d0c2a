// Lua values as JSON and their byte form: which values become arrays, objects
// and scalars, what is left out or refused, and tables that contain
// themselves or nest past the bound.
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaSerialize.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaUtil.h"
#include "scripting/lua/LuaValue.h"

#include "libs/jansson/json.h"

#include "thread_stack.h"

#include <gtest/gtest.h>

#include <jansson.h>
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using luacpp::LuaTable;
using luacpp::LuaValue;

namespace {

class LuaSerialize : public ::testing::Test {
protected:
    LuaSerialize() : m_state(luaL_newstate(), lua_close), L(m_state.get())
    {
        luaL_openlibs(L);
        luacpp::init_main_thread(L);
    }

    // The value a chunk returns ("return " is added to a plain expression).
    LuaValue value_of(const std::string& code)
    {
        const std::string chunk = code.find("return") == std::string::npos ? "return " + code : code;
        const std::vector<LuaValue> results = luacpp::LuaFunction::from_code(L, chunk, "value").invoke(L);
        return results.empty() ? LuaValue() : results[0];
    }

    LuaTable table_of(const std::string& code)
    {
        LuaTable table;
        table.bind_reference(value_of(code).get_reference());
        return table;
    }

    std::unique_ptr<lua_State, decltype(&lua_close)> m_state;
    lua_State* L;
};

// The byte form with its kind byte checked and taken off.
std::string serialized_text(const LuaValue& value)
{
    const std::vector<std::uint8_t> bytes = luacpp::serialize_value(value);
    EXPECT_FALSE(bytes.empty());
    if (bytes.empty()) {
        return "(no bytes)";
    }
    EXPECT_EQ(bytes[0], 0) << "the kind byte of JSON text";
    return std::string(bytes.begin() + 1, bytes.end());
}

// count tables, each in the next; the innermost holds the expression's value.
std::string nested_tables(int count, const std::string& innermost = "")
{
    return "local t = {" + innermost + "} for i = 2, " + std::to_string(count) + " do t = {t} end return t";
}

TEST_F(LuaSerialize, ValuesBecomeTheirJsonText)
{
    struct serialize_case {
        const char* code;
        std::string text; // after the kind byte; empty: a value without JSON form
    };
    const serialize_case cases[] = {
        {"nil", "null"},
        {"true", "true"},
        {"false", "false"},
        {"2.5", "2.5"},
        {"'text'", "\"text\""},
        {"'say \"hi\"\\n'", "\"say \\\"hi\\\"\\n\""},
        {"'caf\\195\\169'", "\"caf\xC3\xA9\""},
        {"'a\\0b'", "\"a\\u0000b\""},
        {"{1, 2, 3}", "[1.0,2.0,3.0]"},
        {"{a = 1}", "{\"a\":1.0}"},
        {"{}", "{}"},
        {"{1, b = 'x'}", "[1.0]"},
        {"{[2] = 5}", "{}"},
        {"{[1.5] = 1, [true] = 2, s = 3}", "{\"s\":3.0}"},
        {"{1, nil, 3}", "[1.0,null,3.0]"},
        {"{a = {1, {b = 'c'}}}", "{\"a\":[1.0,{\"b\":\"c\"}]}"},
        {"local s = {1} return {s, {s}}", "[[1.0],[[1.0]]]"},
        // Without a JSON form: left out of tables, and alone nothing follows
        // the kind byte.
        {"'a\\255b'", ""},
        {"{'a\\255b', 'ok'}", "[\"ok\"]"},
        {"{x = 'a\\255b', y = 1}", "{\"y\":1.0}"},
        {"{['k\\255'] = 1}", "{}"},
        {"{['a\\0b'] = 1, c = 2}", "{\"c\":2.0}"},
        {"1/0", ""},
        {"-1/0", ""},
        {"0/0", ""},
        {"{1, 1/0, 0/0, 2}", "[1.0,2.0]"},
        {"{x = 1/0, y = -1/0, z = 0/0}", "{}"},
    };
    for (const serialize_case& c : cases) {
        SCOPED_TRACE(c.code);
        const LuaValue value = value_of(c.code);
        EXPECT_EQ(serialized_text(value), c.text);
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(LuaSerialize, UnsupportedValuesAndLoopsThrowAndTheStateGoesOn)
{
    struct refused_case {
        std::string code;
        bool runtime_error; // "Unsupported value type!", else a LuaException
        const char* message;
    };
    const char* const too_deep = "Cannot serialize values nested deeper than 2048 levels!";
    const refused_case cases[] = {
        {"print", true, "Unsupported value type!"},
        {"{1, print}", true, "Unsupported value type!"},
        {"{a = {b = coroutine.create(function() end)}}", true, "Unsupported value type!"},
        {"{io.stdout}", true, "Unsupported value type!"},
        {"local t = {} t.self = t return t", false, "Cannot serialize a table that contains itself!"},
        {"local t = {} t[1] = {x = {t}} return t", false, "Cannot serialize a table that contains itself!"},
        {nested_tables(luacpp::LUA_JSON_MAX_DEPTH + 1), false, too_deep},
        {nested_tables(luacpp::LUA_JSON_MAX_DEPTH, "1"), false, too_deep},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.code.substr(0, 60));
        const LuaValue value = value_of(c.code);
        lua_pushstring(L, "below");
        try {
            luacpp::serialize_value(value);
            ADD_FAILURE() << "no exception";
        } catch (const luacpp::LuaException& e) {
            EXPECT_FALSE(c.runtime_error) << e.what();
            EXPECT_STREQ(e.what(), c.message);
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(c.runtime_error) << e.what();
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(lua_gettop(L), 1);
        EXPECT_STREQ(lua_tostring(L, 1), "below");
        lua_settop(L, 0);
    }
    EXPECT_THROW(luacpp::serialize_value(LuaValue()), std::runtime_error) << "a value without reference";
    EXPECT_EQ(serialized_text(value_of("{'still works'}")), "[\"still works\"]");
}

TEST_F(LuaSerialize, ValuesNestUpToTheBoundAndReadBack)
{
    struct deep_case {
        const char* name;
        int tables;
        const char* innermost;
        std::string text_inside; // what the innermost brackets hold
    };
    const int max = luacpp::LUA_JSON_MAX_DEPTH;
    const deep_case cases[] = {
        {"2048 tables, the innermost empty", max, "", "{}"},
        {"2047 tables, the innermost holding a number", max - 1, "1", "[1.0]"},
        {"2047 tables, the innermost holding a table", max - 1, "{}", "[{}]"},
    };
    for (const deep_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = serialized_text(value_of(nested_tables(c.tables, c.innermost)));
        const std::size_t brackets = static_cast<std::size_t>(c.tables) - 1;
        EXPECT_EQ(text, std::string(brackets, '[') + c.text_inside + std::string(brackets, ']'));
        EXPECT_EQ(lua_gettop(L), 0);

        // What is written reads back within jansson's own depth limit.
        json_error_t error;
        json_t* parsed = json_loadb(text.data(), text.size(), 0, &error);
        EXPECT_NE(parsed, nullptr) << error.text;
        json_decref(parsed);
    }
    // The conversions of a table's own form count that table as a level.
    EXPECT_THROW(luacpp::table_to_json_array(table_of(nested_tables(max, "1"))), luacpp::LuaException);
    EXPECT_EQ(lua_gettop(L), 0);
}

// The reader takes back whatever the writer writes, however deep, and leaves
// the stack as it found it, also when the text does not read.
TEST_F(LuaSerialize, TheByteFormReadsBackAsDeepAsItIsWritten)
{
    const int max = luacpp::LUA_JSON_MAX_DEPTH;
    for (const char* innermost : {"", "1", "{}"}) {
        SCOPED_TRACE(innermost);
        const int tables = innermost[0] == '\0' ? max : max - 1;
        const std::vector<std::uint8_t> bytes = luacpp::serialize_value(value_of(nested_tables(tables, innermost)));
        const LuaValue back = luacpp::deserialize_value(L, bytes);
        EXPECT_EQ(back.get_value_type(), luacpp::ValueType::TABLE);
        EXPECT_EQ(luacpp::serialize_value(back), bytes);
        EXPECT_EQ(lua_gettop(L), 0);
    }

    lua_pushinteger(L, 7);
    const std::string broken = "[[{\"a\": [1, 2";
    EXPECT_THROW(luacpp::deserialize_json_text(L, broken.data(), broken.size()), json_exception);
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);

    // Zero bytes survive in texts.
    const std::string zeros = "{\"ab\": \"c\\u0000d\"}";
    const LuaValue table = luacpp::deserialize_json_text(L, zeros.data(), zeros.size());
    ASSERT_TRUE(table.push_onto(L));
    lua_getfield(L, -1, "ab");
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, length), std::string("c\0d", 3));
    lua_settop(L, 0);
}

// Both ways on the program's smallest thread stack: nesting past the bound
// (by far, or by one) is refused with its error, the bound itself is read and
// written, and a table holding itself is refused.
TEST_F(LuaSerialize, NestingIsBoundedBothWaysOnTheSmallestStack)
{
    const int max = luacpp::LUA_JSON_MAX_DEPTH;
    struct nesting_case {
        const char* what;
        bool reading;        // JSON text read into a value, or a value written
        std::string input;   // the text, or the chunk that makes the value
        const char* refused; // what the error says, "" for none
    };
    auto arrays = [](int n) {
        const auto count = static_cast<std::size_t>(n);
        return std::string(count, '[') + std::string(count, ']');
    };
    const char* const too_deep = "Cannot serialize values nested deeper than 2048 levels!";
    const nesting_case cases[] = {
        {"reading 100000 levels", true, arrays(100000), "maximum parsing depth reached"},
        {"reading one past the bound", true, arrays(max + 1), "maximum parsing depth reached"},
        {"reading the bound", true, arrays(max), ""},
        {"writing 100000 levels", false, nested_tables(100000), too_deep},
        {"writing one past the bound", false, nested_tables(max + 1), too_deep},
        {"writing the bound", false, nested_tables(max), ""},
        {"writing a table holding itself", false, "local t = {} t[1] = {t} return t",
            "Cannot serialize a table that contains itself!"},
    };
    for (const nesting_case& c : cases) {
        SCOPED_TRACE(c.what);
        const LuaValue value = c.reading ? LuaValue() : value_of(c.input);
        std::string error;
        ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_thread_stack(kest::testing::smallest_thread_stack(), [&] {
            try {
                if (c.reading) {
                    const LuaValue back = luacpp::deserialize_json_text(L, c.input.data(), c.input.size());
                    EXPECT_EQ(back.get_value_type(), luacpp::ValueType::TABLE);
                } else {
                    const std::vector<std::uint8_t> bytes = luacpp::serialize_value(value);
                    EXPECT_EQ(bytes.size(), 1 + 2 * (static_cast<std::size_t>(max) - 1) + 2);
                }
            } catch (const std::exception& e) {
                error = e.what();
            }
        }));
        if (c.refused[0] == '\0') {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        }
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(LuaSerialize, TheTableConversionsChooseTheirForm)
{
    struct table_case {
        const char* name;
        json_t* (*convert)(const LuaTable&);
        const char* code;
        const char* text;
    };
    const table_case cases[] = {
        {"either, element 1", &luacpp::table_to_json, "{7, k = 1}", "[7.0]"},
        {"either, no element 1", &luacpp::table_to_json, "{k = 1, [2] = 2}", "{\"k\":1.0}"},
        {"object of an array", &luacpp::table_to_json_object, "{1, 2, k = 'v'}", "{\"k\":\"v\"}"},
        {"array of an object", &luacpp::table_to_json_array, "{k = 'v'}", "[]"},
        {"array with holes", &luacpp::table_to_json_array, "{1, nil, nil, 4}", "[1.0,null,null,4.0]"},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.name);
        json_t* json = c.convert(table_of(c.code));
        EXPECT_EQ(json_dump_string_and_release(json), c.text);
    }

    json_t* text = luacpp::to_json(value_of("'x'"));
    EXPECT_TRUE(json_is_string(text));
    json_decref(text);
    EXPECT_EQ(luacpp::to_json(value_of("1/0")), nullptr);
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
