// The Lua value, table and function wrappers and the stack conversions on a
// bare Lua state: what each reads and refuses, how calls turn Lua errors into
// exceptions, and that every operation leaves the stack as it found it.
#include "scripting/lua/LuaConvert.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaUtil.h"
#include "scripting/lua/LuaValue.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using luacpp::LuaFunction;
using luacpp::LuaTable;
using luacpp::LuaValue;
using luacpp::ValueType;

namespace {

class LuaWrappers : public ::testing::Test {
protected:
    LuaWrappers() : m_state(luaL_newstate(), lua_close), L(m_state.get())
    {
        luaL_openlibs(L);
        luacpp::init_main_thread(L);
    }

    // The chunk name given here is what Lua puts into compile errors.
    LuaFunction compile(const std::string& code) { return LuaFunction::from_code(L, code, "test chunk"); }

    // Pushes the value of a Lua expression.
    void push(const std::string& expression)
    {
        // The added "return " turns a bare expression into a chunk with one result. A failed
        // ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
        // well.
        ASSERT_EQ(luaL_loadstring(L, ("return " + expression).c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    }

    std::unique_ptr<lua_State, decltype(&lua_close)> m_state;
    lua_State* L;
};

// Reads the top value with one of the pops; the text of what it read.
bool pop_with(lua_State* L, char reader, std::string& read)
{
    // Each target starts with a value that the refused rows expect back, such as -1 or
    // "unchanged", so a pop that writes to its target before refusing is noticed.
    switch (reader) {
    case 'd': {
        double d = -1;
        const bool ok = luacpp::convert_pop_double(L, d);
        read = std::to_string(d);
        return ok;
    }
    case 'i': {
        int i = -1;
        const bool ok = luacpp::convert_pop_int(L, i);
        read = std::to_string(i);
        return ok;
    }
    case 'b': {
        bool b = true;
        const bool ok = luacpp::convert_pop_bool(L, b);
        read = b ? "true" : "false";
        return ok;
    }
    default: {
        QRT_string s = "unchanged";
        const bool ok = luacpp::convert_pop_string(L, s);
        read = s;
        return ok;
    }
    }
}

} // namespace

TEST_F(LuaWrappers, PopsTakeOnlyWhatTheyAcceptAndLeaveTheRest)
{
    struct pop_case {
        const char* pushed; // a Lua expression
        char reader;        // d double, i int, b bool, s string
        bool accepted;
        std::string read; // what the target holds afterwards
    };
    // Fractions are cut towards zero, so 3.9 gives 3 and -3.9 gives -3. Numbers outside the int
    // range stop at its ends, 1e10 at 2147483647, and 0/0, which is not a number, gives 0. Strings
    // that read as numbers are taken as numbers and numbers as strings, but booleans are never
    // made from nil or 1. The string with a zero byte must keep all three characters.
    const pop_case cases[] = {
        {"'12.5'", 'd', true, "12.500000"},
        {"'abc'", 'd', false, "-1.000000"},
        {"3.9", 'i', true, "3"},
        {"-3.9", 'i', true, "-3"},
        {"'12'", 'i', true, "12"},
        {"1e10", 'i', true, "2147483647"},
        {"-1e10", 'i', true, "-2147483648"},
        {"0/0", 'i', true, "0"},
        {"nil", 'b', false, "true"},
        {"1", 'b', false, "true"},
        {"false", 'b', true, "false"},
        {"7", 's', true, "7"},
        {"'a\\0b'", 's', true, std::string("a\0b", 3)},
        {"{}", 's', false, "unchanged"},
    };
    for (const pop_case& c : cases) {
        SCOPED_TRACE(c.pushed);
        ASSERT_NO_FATAL_FAILURE(push(c.pushed));
        // Lua's own string conversion can change a number in its slot, so the type is compared as
        // well as the height to show that a refused value is untouched.
        const int type_before = lua_type(L, 1);
        std::string read;
        EXPECT_EQ(pop_with(L, c.reader, read), c.accepted);
        EXPECT_EQ(read, c.read);
        if (c.accepted) {
            EXPECT_EQ(lua_gettop(L), 0);
        } else {
            ASSERT_EQ(lua_gettop(L), 1) << "a refused value stays";
            EXPECT_EQ(lua_type(L, 1), type_before);
        }
        lua_settop(L, 0);
    }
    // With nothing on the stack there is no value to refuse, and each reader must still answer
    // false instead of reaching below the bottom.
    for (char reader : {'d', 'i', 'b', 's'}) {
        std::string read;
        EXPECT_FALSE(pop_with(L, reader, read)) << "empty stack, reader " << reader;
    }
}

TEST_F(LuaWrappers, PushesAddExactlyOneValue)
{
    // This is the largest 32-bit unsigned value. It doesn't fit a signed int, so a push through
    // one would come out negative, while a double holds it exactly.
    luacpp::convert_push_size(L, 4294967295u);
    EXPECT_EQ(lua_tonumber(L, -1), 4294967295.0);
    luacpp::convert_push_cstring(L, nullptr);
    EXPECT_TRUE(lua_isnil(L, -1));
    // The length is asked for separately because reading the string up to its first zero byte
    // would show one character and hide a cut.
    luacpp::convert_push_string(L, std::string("a\0b", 3));
    std::size_t length = 0;
    lua_tolstring(L, -1, &length);
    EXPECT_EQ(length, 3u);
    luacpp::convert_push(L, LuaValue());
    EXPECT_TRUE(lua_isnil(L, -1)) << "a value without reference pushes nil";
    EXPECT_EQ(lua_gettop(L), 4);
}

TEST_F(LuaWrappers, ReadersCheckTheSlot)
{
    // The one function sits in slot 1, which -1 also names. Index 0 is never a slot, and 2 lies
    // above the top.
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    EXPECT_FALSE(luacpp::convert_is_valid_index(L, 0));
    EXPECT_TRUE(luacpp::convert_is_valid_index(L, -1));
    EXPECT_FALSE(luacpp::convert_is_valid_index(L, 2));

    LuaTable table;
    EXPECT_FALSE(luacpp::convert_read_table(L, table, 1));
    EXPECT_FALSE(table.has_reference());
    try {
        // The same wrong type ends differently here: the reader above answers false, while this
        // pop throws from the table's own check. Neither takes the function off the stack.
        luacpp::convert_pop_value(L, table, 1);
        ADD_FAILURE() << "no exception";
    } catch (const luacpp::LuaException& e) {
        EXPECT_STREQ(e.what(), "Reference does not refere to a table!");
    }
    EXPECT_EQ(lua_gettop(L), 1);

    LuaFunction function;
    EXPECT_TRUE(luacpp::convert_read_function(L, function, 1));
    EXPECT_EQ(lua_gettop(L), 1) << "the read slot stays";
    LuaValue any;
    // Unlike the read above, a successful pop removes the slot, leaving the stack empty.
    EXPECT_TRUE(luacpp::convert_pop_value(L, any, -1));
    EXPECT_EQ(any.get_value_type(), ValueType::FUNCTION);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaWrappers, ValuesAreMadeAndReadWithoutChangingTheStack)
{
    lua_pushstring(L, "below");
    const LuaValue flag = LuaValue::create_value(L, true);
    const LuaValue text = LuaValue::create_value(L, std::string("text"));
    const LuaValue number = LuaValue::create_value(L, 2.5);
    // A string literal makes a Lua string, not a boolean or a number; as_number then converts it,
    // since "12" reads as a number.
    const LuaValue numeric_text = LuaValue::create_value(L, "12");
    const LuaValue nil = LuaValue::make_nil(L);
    EXPECT_EQ(lua_gettop(L), 1);

    EXPECT_EQ(flag.get_value_type(), ValueType::BOOLEAN);
    EXPECT_TRUE(flag.as_bool());
    EXPECT_EQ(text.get_value_type(), ValueType::STRING);
    EXPECT_EQ(text.as_string(), "text");
    EXPECT_EQ(number.get_value_type(), ValueType::NUMBER);
    EXPECT_EQ(number.as_string(), "2.5");
    EXPECT_EQ(numeric_text.as_number(), 12.0);
    EXPECT_EQ(nil.get_value_type(), ValueType::NIL);
    EXPECT_EQ(nil.get_reference()->get_ref(), LUA_REFNIL);

    // A value of another kind is refused, and what was pushed to read it goes.
    const std::function<void()> refused[] = {
        [&] { number.as_bool(); },
        [&] { nil.as_string(); },
        [&] { text.as_number(); },
        [&] { LuaValue().as_bool(); },
    };
    for (const auto& read : refused) {
        try {
            read();
            ADD_FAILURE() << "no exception";
        } catch (const luacpp::LuaException& e) {
            EXPECT_STREQ(e.what(), "Failed to pop value");
        }
        EXPECT_EQ(lua_gettop(L), 1);
    }
    EXPECT_STREQ(lua_tostring(L, 1), "below");
}

TEST_F(LuaWrappers, InvokeGivesResultsInOrderAndErrorsAsExceptions)
{
    struct call_case {
        const char* code;
        bool with_handler;
        std::vector<ValueType> results; // when it succeeds
        const char* error;              // when it fails
    };
    // The error value decides the exception text. A table has no text and gets a fixed message,
    // while 5 becomes "5". Level 0 keeps the position out of the string. With a handler, the text
    // is whatever the handler returns. In the last row the call succeeds, so the handler must
    // neither run nor show up among the results, which are the two arguments in order.
    const call_case cases[] = {
        {"return 's', 2, nil", false, {ValueType::STRING, ValueType::NUMBER, ValueType::NIL}, nullptr},
        {"return", false, {}, nullptr},
        {"error({})", false, {}, "Invalid lua value on stack!"},
        {"error(5, 0)", false, {}, "5"},
        {"error('plain', 0)", false, {}, "plain"},
        {"error('plain', 0)", true, {}, "handled: plain"},
        {"return ...", true, {ValueType::NUMBER, ValueType::STRING}, nullptr},
    };
    const LuaFunction handler = compile("return 'handled: ' .. tostring(...)");
    for (const call_case& c : cases) {
        SCOPED_TRACE(c.code);
        LuaFunction function = compile(c.code);
        if (c.with_handler) {
            function.set_error_function(handler);
        }
        lua_pushstring(L, "below");
        // Every case gets both arguments, but only the chunk with "..." looks at them; for the
        // others they show that unused arguments are cleared away too.
        const std::vector<LuaValue> args = {LuaValue::create_value(L, 1), LuaValue::create_value(L, "two")};
        try {
            const std::vector<LuaValue> results = function.invoke(L, args);
            ASSERT_EQ(c.error, nullptr) << "no exception";
            std::vector<ValueType> kinds;
            for (const LuaValue& result : results) {
                kinds.push_back(result.get_value_type());
            }
            EXPECT_EQ(kinds, c.results);
        } catch (const luacpp::LuaException& e) {
            // A row without an expected error must not get here; the exception text is added to
            // the failure so that the cause can be seen.
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.error);
        }
        ASSERT_EQ(lua_gettop(L), 1);
        EXPECT_STREQ(lua_tostring(L, 1), "below");
        lua_settop(L, 0);
    }

    // The call operator takes just the state and runs the function without arguments.
    const std::vector<LuaValue> first = compile("return 's', 2, nil")(L);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].as_string(), "s");
    EXPECT_EQ(first[1].as_number(), 2.0);
}

// Lua promises a native caller only a few free slots; a call with more values
// than that must ask for room, or it writes past the end of the stack.
TEST_F(LuaWrappers, InvokeAsksLuaForRoomForManyValues)
{
    const LuaFunction count = compile("return select('#', ...)");
    const LuaFunction handler = compile("return 'handled: ' .. tostring(...)");
    for (const bool with_handler : {false, true}) {
        SCOPED_TRACE(with_handler ? "with a handler" : "without a handler");
        LuaFunction function = count;
        if (with_handler) {
            function.set_error_function(handler);
        }
        // The function takes a slot beside its arguments, so 19 arguments need 20 slots and 20
        // need 21, on either side of the 20 that Lua's LUA_MINSTACK promises. A handler takes one
        // more. The larger counts need the stack to grow well beyond that.
        for (const int n : {19, 20, 400, 7000}) {
            SCOPED_TRACE(n);
            // The list holds copies of one value that share a single reference, so the count
            // strains the stack and not the registry.
            const std::vector<LuaValue> args(static_cast<std::size_t>(n), LuaValue::create_value(L, 1));
            lua_pushstring(L, "below");
            const std::vector<LuaValue> results = function.invoke(L, args);
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0].as_number(), n);
            ASSERT_EQ(lua_gettop(L), 1);
            lua_settop(L, 0);
        }

        // More than Lua gives a native caller: refused as a Lua error, the
        // stack as it was.
        const std::vector<LuaValue> too_many(9000, LuaValue::create_value(L, 1));
        lua_pushstring(L, "below");
        EXPECT_THROW(function.invoke(L, too_many), luacpp::LuaException);
        ASSERT_EQ(lua_gettop(L), 1);
        EXPECT_STREQ(lua_tostring(L, 1), "below");
        lua_settop(L, 0);
    }

    // As many results as the function gives, each taken with room to spare.
    const std::vector<LuaValue> results =
        compile("local t = {} for i = 1, 7000 do t[i] = i end return unpack(t)")(L);
    ASSERT_EQ(results.size(), 7000u);
    EXPECT_EQ(results.front().as_number(), 1.0);
    EXPECT_EQ(results.back().as_number(), 7000.0);
    EXPECT_EQ(lua_gettop(L), 0);

    // From inside a native function, whose own slots are in use.
    const LuaFunction inner = LuaFunction::from_std_function(L, [count](lua_State* thread,
                                                                  const std::vector<LuaValue>&) {
        // These 15 integers stay on the native function's stack during the nested call. The nested
        // call must neither count them as results nor hand them back to Lua, which the single
        // result of 400 below confirms.
        for (int i = 0; i < 15; ++i) {
            lua_pushinteger(thread, i);
        }
        return count.invoke(thread, std::vector<LuaValue>(400, LuaValue::create_value(thread, 2)));
    });
    ASSERT_TRUE(inner.push_onto(L));
    lua_setglobal(L, "inner");
    const std::vector<LuaValue> nested = compile("return inner()")(L);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0].as_number(), 400.0);
}

TEST_F(LuaWrappers, CompileErrorsNameTheChunk)
{
    try {
        // The expression breaks off after the sign, so this fails while compiling and nothing is
        // run. The parser's message must not stay on the stack.
        LuaFunction::from_code(L, "return +", "broken chunk");
        ADD_FAILURE() << "no exception";
    } catch (const luacpp::LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("broken chunk"), std::string::npos) << e.what();
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaWrappers, WrappedCallablesAnswerLuaAndGoWithTheirClosure)
{
    // The shared int only serves as a probe: the callable keeps one share, and the weak pointer
    // tells whether the callable still exists without keeping it alive.
    auto alive = std::make_shared<int>(0);
    {
        std::weak_ptr<int> watch = alive;
        LuaFunction wrapped = LuaFunction::from_std_function(
            L, [kept = alive](lua_State* thread, const std::vector<LuaValue>& args) {
                // A single string argument makes the callable throw; any other call returns the
                // argument count and "second". That lets one function serve both the result checks
                // and the error check.
                if (args.size() == 1 && args[0].get_value_type() == ValueType::STRING) {
                    throw std::runtime_error("refused: " + args[0].as_string());
                }
                return std::vector<LuaValue>{LuaValue::create_value(thread, static_cast<int>(args.size())),
                    LuaValue::create_value(thread, "second")};
            });
        alive.reset();
        EXPECT_FALSE(watch.expired()) << "the closure keeps the callable";

        ASSERT_TRUE(wrapped.push_onto(L));
        lua_setglobal(L, "wrapped");
        // wrapped(1, 2, 3) gives 3 and "second", so c has no value left and becomes nil. The
        // second call gives 0 and "second", which select counts as 2. Together that makes four
        // results.
        const std::vector<LuaValue> results =
            compile("local a, b, c = wrapped(1, 2, 3) return a, b, c, select('#', wrapped())")(L);
        ASSERT_EQ(results.size(), 4u);
        EXPECT_EQ(results[0].as_number(), 3.0);
        EXPECT_EQ(results[1].as_string(), "second");
        EXPECT_EQ(results[2].get_value_type(), ValueType::NIL);
        EXPECT_EQ(results[3].as_number(), 2.0) << "exactly the callable's two results";

        // An engine exception reaches the script as a Lua error.
        const std::vector<LuaValue> caught = compile("return pcall(wrapped, 'x')")(L);
        ASSERT_EQ(caught.size(), 2u);
        EXPECT_FALSE(caught[0].as_bool());
        EXPECT_EQ(caught[1].as_string(), "refused: x");

        // Both the global and the C++ handle hold the closure, so both must go before the
        // collection; with either left, the callable would stay alive and the check below would
        // fail.
        lua_pushnil(L);
        lua_setglobal(L, "wrapped");
        wrapped = LuaFunction();
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_TRUE(watch.expired()) << "collected with its closure";
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaWrappers, TablesAreWalkedWithTheStackRestored)
{
    lua_pushstring(L, "below");
    const LuaTable empty = LuaTable::create_empty(L);
    {
        auto it = empty.begin();
        EXPECT_TRUE(it == empty.end());
    }
    EXPECT_EQ(lua_gettop(L), 1);

    LuaTable table = LuaTable::create_empty(L);
    table.add_value("name", LuaValue::create_value(L, "text"));
    table.add_value(1, 10);
    table.add_value(2, 20);
    // The length counts the entries 1 and 2 and not the one under "name", though the walk below
    // visits all three.
    EXPECT_EQ(table.get_length(), 2u);
    EXPECT_EQ(table.get_value(2).as_number(), 20.0);
    EXPECT_EQ(table.get_value(7).get_value_type(), ValueType::NIL) << "a missing key";
    EXPECT_EQ(lua_gettop(L), 1);

    // Collected in a map because Lua promises no order for a walk. The step count is kept apart,
    // since a key visited twice would vanish in the map.
    std::map<std::string, std::string> seen;
    int steps = 0;
    for (auto it = table.begin(); it != table.end(); ++it) {
        const auto pair = *it;
        seen[pair.first.as_string()] = pair.second.as_string();
        ++steps;
        // Three values are the marker, the table and the key. The body of the loop must leave them
        // in place, because the next step goes on from that key.
        EXPECT_EQ(lua_gettop(L), 3) << "the table and the key wait on the stack";
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(seen, (std::map<std::string, std::string>{{"1", "10"}, {"2", "20"}, {"name", "text"}}));
    EXPECT_EQ(lua_gettop(L), 1);

    // Copies of an iterator share the walk but keep their own end flag.
    {
        auto first = table.begin();
        auto second = first;
        const std::string before = (*second).first.as_string();
        // Moving the first iterator also moves what the second one reads. After three steps the
        // first has passed the last of the three entries and equals end, but the second still
        // compares as unfinished, so its own comparison can't be used to tell that the shared walk
        // is over.
        ++first;
        EXPECT_NE((*second).first.as_string(), before);
        ++first;
        ++first;
        EXPECT_TRUE(first == table.end());
        EXPECT_FALSE(second == table.end());
    }
    EXPECT_EQ(lua_gettop(L), 1);

    // A table wrapper without a reference is refused with an exception, whereas a real table with
    // nothing in it is a valid metatable. The stack height must be the same after both.
    EXPECT_THROW(table.set_metatable(LuaTable()), luacpp::LuaException);
    EXPECT_TRUE(table.set_metatable(empty));
    EXPECT_EQ(lua_gettop(L), 1);
}
