// The small libraries scripts lean on, through the script system's Lua state
// on the fixture mission: bit operations, code-point strings in both text
// modes, the enumeration constants and the hook variables.
#include "script_frames_fixture.h"

#include "scripting/api/objs/enums.h"

#include "game_harness.h"

#include "utils/unicode.h"

#include <set>
#include <string>
#include <vector>

using kest::testing::GameHarness;

namespace {

// Checks the bit, utf8, enumeration and hook variable libraries by running chunks and comparing
// their results as text. The helpers of the base fixture give a single result (one), the joined
// results (all) or a list (run), and reports() hands over the script errors since the last call.
// The text mode is a global that one test switches for each row, so this class remembers it and
// puts it back. The hook test fills the script system's global state from C++ and has to remove
// what it added, in matching numbers.
class ScriptBasics : public scripting_test::ScriptFrames {
protected:
    void TearDown() override
    {
        unicode_text_mode = m_unicode;
        ScriptFrames::TearDown();
    }

    // Wraps any number, including ones outside the known range, so a test can hold enumeration
    // values that no constant in Lua has.
    void set_enumeration(const char* global, int value)
    {
        ade_args_push(L, "o", l_Enum().wrap_value(enum_h(value)));
        lua_setglobal(L, global);
    }

    // Read when the fixture is constructed, before a test body can change the mode.
    bool m_unicode = unicode_text_mode;
};

TEST_F(ScriptBasics, BitOperationsWorkOnSigned32BitIntegers)
{
    // Bit 31 is the sign bit, so setting it in 0 gives -2147483648, and it counts as set in -1.
    // Fractions are cut off first: 7.9 becomes 7, and 7 AND 3 is 3. A bit number outside 0 to 31
    // gives 0 rather than the unchanged value.
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return bit.AND(-1, 255)", "255"},
        {"return bit.OR(12, 3)", "15"},
        {"return bit.XOR(6, 3)", "5"},
        {"return bit.AND(7.9, 3)", "3"},
        {"return bit.addBit(0, 31)", "-2147483648"},
        {"return bit.addBit(1, 4)", "17"},
        {"return bit.toggleBit(5, 0)", "4"},
        {"return bit.toggleBit(5, 32)", "0"},
        {"return bit.addBit(5, -1)", "0"},
        {"return bit.checkBit(5, 2)", "true"},
        {"return bit.checkBit(5, 1)", "false"},
        {"return bit.checkBit(-1, 31)", "true"},
        // Outside 0..31 the answer is the number 0, not a boolean.
        {"local r = bit.checkBit(1, -1) return type(r) .. ' ' .. r", "number 0"},
        {"local r = bit.checkBit(1, 32) return type(r) .. ' ' .. r", "number 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    EXPECT_TRUE(reports().empty());

    // An argument that is no number: the reader's report, and 0.
    EXPECT_EQ(one("return bit.AND('x', 1)"), "0");
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_EQ(one("return bit.checkBit(1)"), "0");
    EXPECT_EQ(reports().size(), 1u);
}

TEST_F(ScriptBasics, CodePointStringsFollowTheTextMode)
{
    // Both ends of a range are included, and negative positions count from the end. In
    // sub('abcde', 0, -4) the start is raised to 1 and -4 means position 2, which leaves "ab"; a
    // start after the end gives an empty string.
    const struct {
        bool unicode;
        const char* chunk;
        const char* result;
    } cases[] = {
        {true, "return utf8.sub('abcde', -2)", "de"},
        {true, "return utf8.sub('abcde', 4, 2)", ""},
        {true, "return utf8.sub('abcde', 2, 4)", "bcd"},
        {true, "return utf8.sub('abcde', -10, 100)", "abcde"},
        {true, "return utf8.sub('abcde', 0, -4)", "ab"},
        {true, "return utf8.len('')", "0"},
        {true, "return utf8.len('\xC3\xA9')", "1"},
        {false, "return utf8.len('\xC3\xA9')", "2"},
        {true, "return utf8.len('a\xC3\xA9\xE2\x82\xAC')", "3"},
        {true, "return utf8.sub('a\xC3\xA9\xE2\x82\xAC', 2, 2)", "\xC3\xA9"},
        {true, "return utf8.sub('a\xC3\xA9\xE2\x82\xAC', -1)", "\xE2\x82\xAC"},
        // Byte mode: the second code point is half of the two-byte character.
        {false, "return #utf8.sub('a\xC3\xA9', 2, 2)", "1"},
        {false, "return utf8.sub('a\xC3\xA9', -2) == '\xC3\xA9'", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        unicode_text_mode = c.unicode;
        EXPECT_EQ(one(c.chunk), c.result);
    }
    EXPECT_TRUE(reports().empty());

    // Reading failures give nothing, after the reader's report.
    EXPECT_EQ(all("return utf8.len()"), "");
    EXPECT_EQ(all("return utf8.sub('abc')"), "");
    EXPECT_EQ(reports().size(), 2u);
}

TEST_F(ScriptBasics, EnumerationsAreNamedByTheirValueAndConstantsStayPut)
{
    // Three values without a name: 0, the first number past the range, and a negative one.
    set_enumeration("zero", 0);
    set_enumeration("beyond", 89);
    set_enumeration("none", -1);
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return tostring(LOCK)", "LOCK"},
        {"return tostring(FIREBALL_WARP_EFFECT)", "FIREBALL_WARP_EFFECT"},
        {"return tostring(zero)", "<INVALID>"},
        {"return tostring(beyond)", "<INVALID>"},
        {"return tostring(none)", "<INVALID>"},
        {"return LOCK == LOCK", "true"},
        {"return LOCK == UNLOCK", "false"},
        // A constant keeps its value when a script assigns into it.
        {"LOCK[UNLOCK] = 1 return tostring(LOCK)", "LOCK"},
        // An enumeration a function made takes the assigned key's value.
        {"local e = async.context.combineContexts():determineState() e[CONTEXT_INVALID] = 0 return tostring(e)",
            "CONTEXT_INVALID"},
        {"local e = async.context.combineContexts():determineState() e[CONTEXT_INVALID] = 0 "
         "return e == CONTEXT_INVALID, e == CONTEXT_VALID",
            "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    EXPECT_TRUE(reports().empty());

    // Valid and named are different things: 0 lies inside the range and is valid, yet has an empty
    // name and prints as <INVALID>. The range ends at 88.
    EXPECT_TRUE(enum_h(0).isValid());
    EXPECT_TRUE(enum_h(88).isValid());
    EXPECT_FALSE(enum_h(89).isValid());
    EXPECT_FALSE(enum_h(-1).isValid());
    EXPECT_STREQ(lua_enumeration_name(0), "");
    EXPECT_STREQ(lua_enumeration_name(-1), "");
    EXPECT_STREQ(lua_enumeration_name(84), "CONTEXT_SUSPENDED");
}

TEST_F(ScriptBasics, HookVariablesAreSeenOnlyWhileTheirHookHoldsThem)
{
    // A variable that is not set reads as nil, but an index of hv.Globals that does not exist
    // gives empty text.
    const char* const chunk = "return hv.Ship, hv.Weapon, #hv.Globals, hv.Globals[1], hv.Globals[2], hv.Globals[0], "
                              "hv.Globals[3], hv.Globals['x']";
    EXPECT_EQ(all(chunk), "nil, nil, 0, , , , , ");
    reports(); // the reader's report of the index 'x'

    object* alpha = GameHarness::ship_object("Alpha 1");
    ASSERT_NE(alpha, nullptr);
    The_script_state.set_hook_object("Ship", alpha);
    The_script_state.set_hook_variable("Weapon", 's', "Laser");
    const std::vector<std::string> inside = run(chunk);
    ASSERT_EQ(inside.size(), 8u);
    EXPECT_EQ(inside[0], "Alpha 1");
    EXPECT_EQ(inside[1], "Laser");
    EXPECT_EQ(inside[2], "2");
    // Compared as a set because the order of the names is not fixed.
    EXPECT_EQ((std::set<std::string>{inside[3], inside[4]}), (std::set<std::string>{"Ship", "Weapon"}));
    EXPECT_EQ(inside[5], "");
    EXPECT_EQ(inside[6], "");
    // Assigning through the library changes nothing.
    EXPECT_EQ(one("hv.Weapon = 'other' return hv.Weapon"), "Laser");

    // A value pushed over another hides it until it is removed again.
    The_script_state.set_hook_variable("Weapon", 's', "Missile");
    EXPECT_EQ(one("return hv.Weapon"), "Missile");
    // Removes just the newest value of that name, so the one below it shows again.
    The_script_state.pop_hook_variable("Weapon");
    EXPECT_EQ(one("return hv.Weapon"), "Laser");

    // One value of each name is left by now, so removing each once empties the list.
    The_script_state.pop_hook_variables({"Ship", "Weapon"});
    EXPECT_EQ(all(chunk), "nil, nil, 0, , , , , ");
}

} // namespace
