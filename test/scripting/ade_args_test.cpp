// Reading arguments and pushing results by format strings: what each format
// reads, reports and returns when a script calls a native function, the
// readings of call results, and the program errors of formats that do not fit
// their values.
#include "ade_test_types.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"

#include "osapi/dialogs.h"
#include "utils/unicode.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using scripting_test::AdeState;
using scripting_test::l_TestObj;
using scripting_test::test_library;

namespace {

// The reading that "testlib.read" runs; it describes what the destinations
// hold afterwards in Reading.
std::function<int(lua_State*)> Reading;
// Set to "unread" before a table case runs, so a reading that was never called cannot pass for one
// that left its destinations alone.
std::string Read;

// The reading's own result goes back to Lua as a number, so the script's return value shows what
// ade_args_read returned. The push returns how many values it pushed, which is the count a native
// function owes Lua.
int testlib_read(lua_State* L)
{
    const int result = Reading(L);
    return ade_args_push(L, "i", result);
}

const ade_function_registrar Testlib_read("read", &testlib_read, test_library(), nullptr, "Runs a test's reading",
    "number", "What the reading returned");

// Keeps a null pointer apart from an empty text: the first gives null, the second a pair of
// quotes.
std::string describe(const char* text)
{
    return text == nullptr ? "null" : std::string("\"") + text + "\"";
}

struct read_case {
    const char* what;
    const char* call; // Lua code calling testlib.read
    std::function<int(lua_State*)> reading;
    int result;
    std::string read;
    std::vector<std::string> reports;
};

// The needed count covers the arguments before the bar, so "os|o" needs 2 even though it can read
// 3.
std::string not_enough(const char* name, int need, int had)
{
    return std::string("Not enough arguments for '") + name + "' - need " + std::to_string(need) + ", had " +
        std::to_string(had) +
        ". If you are using objects or handles, make sure that you are using \":\" to access member functions, "
        "rather than \".\"";
}

int read_os_o(lua_State* L)
{
    // The destinations start with values that the scripts do not pass, so one that was left
    // untouched is visible in the description. The other readings follow the same pattern.
    int first = -1;
    const char* text = nullptr;
    int second = -1;
    const int result = ade_args_read(L, "os|o", l_TestObj().value_target(&first), &text,
        l_TestObj().value_target(&second));
    Read = std::to_string(first) + " " + describe(text) + " " + std::to_string(second);
    return result;
}

int read_o_b(lua_State* L)
{
    int handle = -1;
    // Starts as true because a nil converted to a flag would give false; an unchanged true shows
    // that the nil was refused.
    bool flag = true;
    const int result = ade_args_read(L, "o|b", l_TestObj().value_target(&handle), &flag);
    Read = std::to_string(handle) + (flag ? " true" : " false");
    return result;
}

int read_o_o(lua_State* L)
{
    int first = -1;
    int second = -1;
    const int result = ade_args_read(L, "o|o", l_TestObj().value_target(&first), l_TestObj().value_target(&second));
    Read = std::to_string(first) + " " + std::to_string(second);
    return result;
}

int read_i_b(lua_State* L)
{
    int number = -1;
    bool flag = true;
    const int result = ade_args_read(L, "ib", &number, &flag);
    Read = std::to_string(number) + (flag ? " true" : " false");
    return result;
}

int read_optional_o(lua_State* L)
{
    int handle = -1;
    const int result = ade_args_read(L, "|o", l_TestObj().value_target(&handle));
    Read = std::to_string(handle);
    return result;
}

int read_skip_s(lua_State* L)
{
    const char* text = nullptr;
    // The star passes over one argument and takes no destination, yet it counts in the result:
    // reading "b" from (1, 'b') returns 2.
    const int result = ade_args_read(L, "*s", &text);
    Read = describe(text);
    return result;
}

int read_skip(lua_State* L)
{
    Read = "";
    return ade_args_read(L, "*");
}

int read_numbers(lua_State* L)
{
    int i = 0;
    int x = 0;
    float f = 0;
    const char* s = nullptr;
    // For "i" the fraction is dropped, so 3.9 gives 3, and "x" stores a value times 65536, so 1.5
    // gives 98304. A number too large for the destination, such as 1e10, ends at 2147483647.
    const int result = ade_args_read(L, "ixfs", &i, &x, &f, &s);
    char text[64];
    std::snprintf(text, sizeof(text), "%d %d %g ", i, x, f);
    // Reading a number as text makes Lua convert the stack slot itself, so argument 4 is a string
    // afterwards. When an earlier argument fails, the slot is not reached and still holds a
    // number.
    Read = text + describe(s) + " " + ade_type_name_at(L, 4);
    return result;
}

int read_b(lua_State* L)
{
    bool flag = true;
    const int result = ade_args_read(L, "b", &flag);
    Read = flag ? "true" : "false";
    return result;
}

int read_o(lua_State* L)
{
    int handle = -1;
    const int result = ade_args_read(L, "o", l_TestObj().value_target(&handle));
    Read = std::to_string(handle);
    return result;
}

int read_tua(lua_State* L)
{
    luacpp::LuaTable table;
    luacpp::LuaFunction function;
    luacpp::LuaValue any;
    const int result = ade_args_read(L, "tua", &table, &function, &any);
    // A reference that was not filled prints 0, whereas one that received nil prints 1, so a
    // failed reading can be told from a nil that was read.
    Read = std::to_string(static_cast<int>(table.get_value_type())) + " " +
        std::to_string(static_cast<int>(function.get_value_type())) + " " +
        std::to_string(static_cast<int>(any.get_value_type()));
    return result;
}

int read_s(lua_State* L)
{
    const char* text = nullptr;
    const int result = ade_args_read(L, "s", &text);
    Read = describe(text);
    return result;
}

} // namespace

// A missing or mistyped required argument makes the result 0, but destinations filled before it
// keep their values: (5, 'x') read as "ib" leaves 5. A mistyped optional flag is reported and the
// reading goes on, so (h, nil) read as "o|b" still returns 2. A nil for an optional handle is
// accepted without a report.
TEST_F(AdeState, ArgumentsAreReadByTheFormat)
{
    const std::string handle_expected = "read: Argument 1 is an invalid type '%s'; type 'testobj' expected";
    // The userdata cases check that a handle is recognised by both its type and its block. The
    // object made by newproxy carries the right metatable but has no room for an int, so reading
    // its payload would run past the block.
    const read_case cases[] = {
        {"too few", "testlib.read(h)", read_os_o, 0, "-1 null -1", {not_enough("read", 2, 1)}},
        {"required only", "testlib.read(h, 'a')", read_os_o, 2, "5 \"a\" -1", {}},
        {"all", "testlib.read(h, 'a', h)", read_os_o, 3, "5 \"a\" 5", {}},
        {"optional flag given nil", "testlib.read(h, nil)", read_o_b, 2, "5 true",
            {"read: Argument 2 is an invalid type 'nil'; boolean expected"}},
        {"optional handle given nil", "testlib.read(h, nil)", read_o_o, 2, "5 -1", {}},
        {"wrong required type", "testlib.read(5, 'x')", read_i_b, 0, "5 true",
            {"read: Argument 2 is an invalid type 'string'; boolean expected"}},
        {"nothing optional given", "testlib.read()", read_optional_o, 0, "-1", {}},
        {"optional handle given", "testlib.read(h)", read_optional_o, 1, "5", {}},
        {"skipped then read", "testlib.read(1, 'b')", read_skip_s, 2, "\"b\"", {}},
        {"skipped", "testlib.read(1)", read_skip, 1, "", {}},
        {"nothing to skip", "testlib.read()", read_skip, 0, "", {not_enough("read", 1, 0)}},
        {"numbers", "testlib.read(3.9, 1.5, '0.25', 42)", read_numbers, 4, "3 98304 0.25 \"42\" string", {}},
        {"negative and huge numbers", "testlib.read(-3.9, 1e10, 0, 0)", read_numbers, 4, "-3 2147483647 0 \"0\" string",
            {}},
        {"not a number", "testlib.read(3, 'x', 0, 0)", read_numbers, 0, "3 0 0 null number",
            {"read: Argument 2 is an invalid type 'string'; number expected"}},
        {"a number is no boolean", "testlib.read(1)", read_b, 0, "true",
            {"read: Argument 1 is an invalid type 'number'; boolean expected"}},
        {"nil for a handle", "testlib.read(nil)", read_o, 0, "-1",
            {"read: Argument 1 is an invalid type 'nil'; type 'testobj' expected"}},
        {"a number for a handle", "testlib.read(2)", read_o, 0, "-1",
            {"read: Argument 1 is an invalid type 'number'; type 'testobj' expected"}},
        {"another type's handle", "testlib.read(other)", read_o, 0, "-1",
            {"Argument 1 is the wrong type of userdata; 'testother' given, but 'testobj' expected"}},
        {"a library", "testlib.read(testlib)", read_o, 0, "-1",
            {"Argument 1 is the wrong type of userdata; 'testlib' given, but 'testobj' expected"}},
        {"a file", "testlib.read(io.stdout)", read_o, 0, "-1",
            {"Argument 1 is the wrong type of userdata; 'userdata' given, but 'testobj' expected"}},
        {"a userdata without metatable", "testlib.read(newproxy())", read_o, 0, "-1",
            {"Argument 1 is the wrong type of userdata; 'userdata' given, but 'testobj' expected"}},
        {"a block too small for the payload",
            "testlib.read((function() local p = newproxy() debug.setmetatable(p, getmetatable(h)) return p end)())",
            read_o, 0, "-1", {"Argument 1 is the wrong type of userdata; 'userdata' given, but 'testobj' expected"}},
        {"table, function, any", "testlib.read({}, print, nil)", read_tua, 3, "6 7 1", {}},
        {"a table for a function", "testlib.read({}, {}, 1)", read_tua, 0, "6 0 0",
            {"read: Argument 2 is an invalid type 'table'; function expected."}},
    };
    set_handle(5);
    // The second handle has another registered type, so the report can name both the given and the
    // expected one.
    ade_args_push(L, "o", scripting_test::l_TestOther().wrap_value(6));
    lua_setglobal(L, "other");
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.what);
        Reading = c.reading;
        Read = "unread";
        // A script error stops the test here, because the checks below read the stack that the
        // script leaves behind.
        ASSERT_NO_FATAL_FAILURE(run(std::string("return ") + c.call));
        EXPECT_EQ(lua_tonumber(L, 1), c.result);
        EXPECT_EQ(Read, c.read);
        // Taking the reports also empties the list, so a case does not see those of the case
        // before it.
        EXPECT_EQ(m_reports.take(), c.reports);
        // The one value is the script's result; a reading must not leave helper values such as
        // metatables on the stack.
        EXPECT_EQ(lua_gettop(L), 1);
    }
}

TEST_F(AdeState, ALightUserdataIsNoHandleAndAMissingTypeFieldMatchesNoType)
{
    // The type at index 0 is whatever registered first; a value whose metatable
    // has no "__adeid" must not pass for it.
    static int anchor = 7;
    int payload = -1;
    // A missing field reads as nil, and nil converted to a number is 0, which would equal this
    // type index unless the field's presence is checked separately.
    ade_object_target<int> first_type{0, &payload, nullptr};
    Reading = [&](lua_State* state) { return ade_args_read(state, "o", first_type); };

    ASSERT_NO_FATAL_FAILURE(run("return testlib.read(io.stdout)"));
    EXPECT_EQ(lua_tonumber(L, 1), 0);
    EXPECT_EQ(payload, -1);
    ASSERT_EQ(m_reports.take().size(), 1u);

    // A light userdata is a bare address without a block or size, so it must be refused by its Lua
    // type before its payload is looked at.
    lua_pushlightuserdata(L, &anchor);
    lua_setglobal(L, "light");
    int* pointer = nullptr;
    // Each test sets the reading function before its script calls it.
    // cppcheck-suppress danglingLifetime
    Reading = [&](lua_State* state) { return ade_args_read(state, "o", l_TestObj().pointer_target(&pointer)); };
    ASSERT_NO_FATAL_FAILURE(run("return testlib.read(light)"));
    EXPECT_EQ(lua_tonumber(L, 1), 0);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_EQ(m_reports.take(),
        (std::vector<std::string>{"read: Argument 1 is an invalid type 'light userdata'; type 'testobj' expected"}));
}

TEST_F(AdeState, ALongFunctionNameIsCut)
{
    const std::string name(200, 'n');
    Reading = read_os_o;
    // The function is called through a table field with the long name, so Lua's call information
    // supplies that name for the report instead of "read".
    ASSERT_NO_FATAL_FAILURE(run("local t = {" + name + " = testlib.read} return t." + name + "(h)"));
    EXPECT_EQ(lua_tonumber(L, 1), 0);
    const std::vector<std::string> reports = m_reports.take();
    ASSERT_EQ(reports.size(), 1u);
    // Of the 200 characters, 127 remain, and the rest of the message follows the cut name intact.
    EXPECT_EQ(reports[0], not_enough(std::string(127, 'n').c_str(), 2, 1));
}

TEST_F(AdeState, InUnicodeModeInvalidTextsAreReportedAndReplaced)
{
    struct text_case {
        const char* literal; // a Lua string literal
        bool unicode;
        std::string read;
        std::vector<std::string> reports;
    };
    // The byte 255 cannot occur in UTF-8, while 195 169 is a valid two byte sequence. The report
    // quotes the text before the bad byte, so a bad first byte needs a wording of its own. Outside
    // Unicode mode the bytes pass through unchanged. The last expected text is split in two
    // because "c" and "d" would otherwise be taken as further hex digits of the escape.
    const text_case cases[] = {
        {"'ab\\255cd'", true, "\"Invalid UTF-8 sequence detected!\"",
            {"An invalid UTF-8 encoding sequence was detected! The error was detected directly after this string "
             "\"ab\"."}},
        {"'\\255'", true, "\"Invalid UTF-8 sequence detected!\"",
            {"An invalid UTF-8 encoding sequence was detected! The first invalid character was as the start of the "
             "string."}},
        {"'caf\\195\\169'", true, "\"caf\xc3\xa9\"", {}},
        {"'ab\\255cd'", false, "\"ab\xff" "cd\"", {}},
    };
    Reading = read_s;
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.literal);
        // The mode is a global, so it is switched on around the script alone and is off again
        // before the results are compared.
        unicode_text_mode = c.unicode;
        ASSERT_NO_FATAL_FAILURE(run(std::string("return testlib.read(") + c.literal + ")"));
        unicode_text_mode = false;
        EXPECT_EQ(lua_tonumber(L, 1), 1) << "the reading goes on";
        EXPECT_EQ(Read, c.read);
        EXPECT_EQ(m_reports.take(), c.reports);
    }
}

TEST_F(AdeState, CallResultsAreReadAboveTheSkipCount)
{
    // These three values stand for what was on the stack before a call; the boolean pushed next
    // plays the call's result at index 4.
    ASSERT_NO_FATAL_FAILURE(run("return 1, 2, 3"));
    lua_pushboolean(L, 1);
    bool flag = false;
    Ade_args_skip_count = 3;
    Ade_args_reading_results = true;
    EXPECT_EQ(ade_args_read(L, "b", &flag), 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(Ade_args_skip_count, 0) << "the settings serve one reading";
    EXPECT_FALSE(Ade_args_reading_results);

    lua_pop(L, 1);
    lua_pushnumber(L, 1);
    // Both settings have to be given again, since the previous reading cleared them. The failed
    // readings below clear them too, so each one starts by setting them.
    Ade_args_skip_count = 3;
    Ade_args_reading_results = true;
    EXPECT_EQ(ade_args_read(L, "b", &flag), 0);
    // No native function is running here, so the report has no name to give. The argument number
    // is the absolute stack index, 4, and not the position among the results.
    EXPECT_EQ(m_reports.take(),
        (std::vector<std::string>{"<UNKNOWN>: Argument 4 is an invalid type 'number'; boolean expected"}));

    lua_pop(L, 1);
    // The three older values are still on the stack, but those below the skip count do not count
    // as results, hence "had 0".
    Ade_args_skip_count = 3;
    Ade_args_reading_results = true;
    EXPECT_EQ(ade_args_read(L, "b", &flag), 0);
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{not_enough("<UNKNOWN>", 1, 0)}));
}

TEST_F(AdeState, ATypeCharacterAfterTheLastDestinationIsFatal)
{
    set_handle(1);
    // Two handles are pushed so that the stack satisfies the format; what is missing is the second
    // destination.
    lua_getglobal(L, "h");
    lua_getglobal(L, "h");
    int handle = -1;
    kest::testing::ScopedExceptionMode exceptions;
    try {
        // The first "o" is read before the mismatch is noticed, so the error names just the
        // remaining format and the handle already holds 1.
        ade_args_read(L, "oo", l_TestObj().value_target(&handle));
        // A non-fatal failure, so the check of the handle after the block still runs.
        ADD_FAILURE() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid format string 'o'!"), std::string::npos) << e.what();
    }
    EXPECT_EQ(handle, 1);
}

namespace {

// The pushed values, described one by one.
std::string describe_stack(lua_State* L, int from)
{
    std::string text;
    for (int i = from; i <= lua_gettop(L); ++i) {
        if (!text.empty()) {
            text += " ";
        }
        char number[64];
        switch (lua_type(L, i)) {
        case LUA_TNUMBER:
            // Seventeen digits identify a double exactly, so a value that went through a float
            // shows it: 0.1f prints as 0.10000000149011612.
            std::snprintf(number, sizeof(number), "%.17g", lua_tonumber(L, i));
            text += number;
            break;
        case LUA_TSTRING: {
            std::size_t length = 0;
            // The length is taken from Lua because a pushed text may contain a zero byte, which
            // would otherwise end it early.
            const char* s = lua_tolstring(L, i, &length);
            text += "\"" + std::string(s, length) + "\"";
            break;
        }
        case LUA_TBOOLEAN:
            text += lua_toboolean(L, i) ? "true" : "false";
            break;
        case LUA_TUSERDATA:
            // The block is read as an int, so the stack may hold just userdata whose payload
            // starts with one, as the test handles do.
            text += "userdata:" + std::to_string(*static_cast<int*>(lua_touserdata(L, i)));
            break;
        default:
            text += lua_typename(L, lua_type(L, i));
            break;
        }
    }
    return text;
}

} // namespace

TEST_F(AdeState, ResultsArePushedByTheFormat)
{
    luacpp::LuaFunction print;
    lua_getglobal(L, "print");
    // Moves the function from the stack into a reference, so it survives the lua_settop calls that
    // empty the stack between cases.
    luacpp::convert_pop_value(L, print);
    const unsigned char byte = 255;
    struct push_case {
        const char* what;
        std::function<int()> push;
        int count;
        std::string pushed;
    };
    // A star pushes nil without using up a value, so "u*o" turns two values into three results.
    // The largest fixed point number prints as 32768 and not 32767.99998, because it is rounded to
    // float precision on the way. An unsigned char counts as a number, a null text becomes nil,
    // and so do references that refer to nothing.
    const push_case cases[] = {
        {"nothing", [&] { return ade_args_push(L, ""); }, 0, ""},
        {"generic for", [&] { return ade_args_push(L, "u*o", print, l_TestObj().wrap_value(3)); }, 3,
            "function nil userdata:3"},
        {"fixed point", [&] { return ade_args_push(L, "xxx", 65536, -98304, 2147483647); }, 3, "1 -1.5 32768"},
        {"float", [&] { return ade_args_push(L, "f", 0.1f); }, 1, "0.10000000149011612"},
        {"integers", [&] { return ade_args_push(L, "ii", 2147483647, byte); }, 2, "2147483647 255"},
        {"texts", [&] { return ade_args_push(L, "ss", static_cast<const char*>(nullptr), std::string("a\0b", 3)); },
            2, "nil \"a" + std::string(1, '\0') + "b\""},
        {"flags", [&] { return ade_args_push(L, "bb", true, false); }, 2, "true false"},
        {"no references",
            [&] { return ade_args_push(L, "tua", luacpp::LuaTable(), luacpp::LuaFunction(), luacpp::LuaValue()); },
            3, "nil nil nil"},
    };
    for (const push_case& c : cases) {
        SCOPED_TRACE(c.what);
        lua_settop(L, 0);
        EXPECT_EQ(c.push(), c.count);
        EXPECT_EQ(describe_stack(L, 1), c.pushed);
    }
}

TEST_F(AdeState, FormatsThatDoNotFitTheirValuesAreProgramErrors)
{
    struct format_error {
        const char* what;
        std::function<void()> push;
        std::string message;
        // How many values are on the stack when the assertion fires; what was pushed before the
        // mismatch stays there.
        int pushed;
    };
    // The check runs as the values are used up. In "o*" the handle is pushed first, and then the
    // star has no value left to follow it. In "**" two nils are pushed, the format ends and the
    // value 1 is left over. The format letter must also suit the C++ type, so an int is not
    // accepted for "f".
    const format_error errors[] = {
        {"a star alone", [&] { ade_args_push(L, "*"); }, "No class parameters left but format is not empty!", 0},
        {"a trailing star", [&] { ade_args_push(L, "o*", l_TestObj().wrap_value(1)); },
            "No class parameters left but format is not empty!", 1},
        {"stars only", [&] { ade_args_push(L, "**", 1); },
            "Format was empty but there were still parameters in the argument list!", 2},
        {"an integer as float", [&] { ade_args_push(L, "f", 1); }, "Invalid character 'f' for number type!", 0},
        {"a float as integer", [&] { ade_args_push(L, "i", 1.0f); }, "Invalid character 'i' for number type!", 0},
        {"a text as flag", [&] { ade_args_push(L, "b", "text"); },
            "Invalid format character 'b' for string type!", 0},
    };
    kest::testing::ScopedExceptionMode exceptions;
    for (const format_error& e : errors) {
        SCOPED_TRACE(e.what);
        // The failed pushes leave values behind, so the stack is emptied before each case to make
        // the count below its own.
        lua_settop(L, 0);
        try {
            e.push();
            ADD_FAILURE() << "no assertion";
        } catch (const os::dialogs::AssertException& ex) {
            EXPECT_NE(std::string(ex.what()).find(e.message), std::string::npos) << ex.what();
        }
        EXPECT_EQ(lua_gettop(L), e.pushed);
    }
}
