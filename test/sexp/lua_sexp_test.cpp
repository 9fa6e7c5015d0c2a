/*
 * These tests check operators backed by Lua at three levels: the maps from type names to numbers,
 * the LuaSEXP object itself, and the registry that appends such operators to the global table
 * Operators. An operator is built, given a category and argument counts, then moved into
 * dynamic_sexp_add, which returns its new code or -1 on refusal. Tests that get as far as adding
 * or holding an operator run inside run_in_child, because Operators, its help and the registry are
 * shared state and other tests count on the built-in contents. Refusals and fallbacks are
 * recognised by the text they leave in the captured log.
 */
#include "sexp/LuaSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/lua_sexp_types.h"
#include "sexp/sexp_help.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"

#include "sexp_test_util.h"

#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaUtil.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <map>
#include <memory>
#include <string>

using sexp_test::run_in_child;

namespace {

// The argument counts 1 and 2 and the help text built from the name are fixed here, and the
// registry tests compare the appended rows with exactly these values. The default subcategory of
// -1 is the same value query_operator_submenu gives for an operator without a submenu.
std::unique_ptr<sexp::LuaSEXP> lua_operator(const std::string& name, int category, int subcategory = -1)
{
    auto op = std::make_unique<sexp::LuaSEXP>(name);
    op->set_category(category);
    op->set_subcategory(subcategory);
    op->set_argument_counts(1, 2);
    op->set_help_text(name + "\r\n\tA test operator.");
    return op;
}

// Warnings go to the log instead of a box while it lives.
class QuietWarnings {
public:
    // The old flag is saved before it is overwritten, so objects may overlap: a second one created
    // while the first lives saves true and restores true, and only the first brings back the
    // original value.
    QuietWarnings() : m_noninteractive(Cmdline_noninteractive) { Cmdline_noninteractive = true; }
    ~QuietWarnings() { Cmdline_noninteractive = m_noninteractive; }
    std::string log() { return m_log.text(); }

private:
    bool m_noninteractive;
    kest::testing::LogCapture m_log;
};

// An operator that tells when it is destroyed.
class WatchedSEXP : public sexp::LuaSEXP {
public:
    // The flag is borrowed and is written only when the destructor runs, which lets a test see
    // that the registry dropped an operator it no longer has a pointer to.
    WatchedSEXP(const char* name, bool* destroyed) : LuaSEXP(name), m_destroyed(destroyed) {}
    ~WatchedSEXP() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

} // namespace

TEST(LuaSexpTypes, NamesMapToArgumentTypesAndReturnKinds)
{
    // Copying into a sorted map with std::string keys makes the comparison independent of the
    // order in which the source lists its entries.
    const std::map<std::string, int> arguments(Lua_sexp_argument_types.begin(), Lua_sexp_argument_types.end());
    const std::map<std::string, int> expected_arguments = {
        {"boolean", 3}, {"number", 4}, {"ship", 5},     {"shipname", 5}, {"string", 50},     {"team", 9},
        {"waypointpath", 16}, {"variable", 38}, {"message", 13}, {"wing", 6}, {"shipclass", 33},
        {"weaponclass", 32},  {"soundentry", 88}};
    EXPECT_EQ(arguments, expected_arguments);

    const std::map<std::string, int> returns(Lua_sexp_return_types.begin(), Lua_sexp_return_types.end());
    EXPECT_EQ(returns, (std::map<std::string, int>{{"number", 1}, {"boolean", 2}, {"nothing", 3}}));

    // The lookup lowers the case of the name and hands the lowered form back next to the number,
    // so "ShipName" becomes "shipname" with 5. An unknown name keeps its text and gets -1, and no
    // fallback is chosen at this level.
    EXPECT_EQ(lua_sexp_argument_type_of("ShipName"), (std::pair<QRT_string, int>{"shipname", 5}));
    EXPECT_EQ(lua_sexp_argument_type_of("NUMBER").second, 4);
    EXPECT_EQ(lua_sexp_argument_type_of("float"), (std::pair<QRT_string, int>{"float", -1}));
    EXPECT_EQ(lua_sexp_return_type_of("Number"), 1);
    EXPECT_EQ(lua_sexp_return_type_of("void"), -1);
    EXPECT_EQ(lua_sexp_return_type_of("ship"), -1) << "the two maps are separate";
}

TEST(LuaSexpTypes, UnknownNamesFallBackWithAWarning)
{
    // These two functions replace the -1 of the plain lookups with a usable type: an unknown
    // parameter becomes a string (50) and an unknown return type becomes nothing (3).
    QuietWarnings quiet;
    EXPECT_EQ(lua_sexp_parameter_type("Ship"), (std::pair<QRT_string, int>{"ship", 5}));
    EXPECT_EQ(lua_sexp_return_type("boolean"), 2);
    // The text is read before the second capture starts, so known and unknown names are judged on
    // separate logs.
    const std::string before = quiet.log();
    EXPECT_EQ(before.find("Unknown"), std::string::npos) << "known names draw no warning";

    QuietWarnings second;
    EXPECT_EQ(lua_sexp_parameter_type("float"), (std::pair<QRT_string, int>{"string", 50}));
    EXPECT_EQ(lua_sexp_return_type("void"), 3);
    const std::string log = second.log();
    EXPECT_NE(log.find("Unknown parameter type 'float'!"), std::string::npos) << log;
    EXPECT_NE(log.find("Unknown return type 'void'!"), std::string::npos) << log;
}

TEST(LuaSexp, AnswersFromItsDeclaration)
{
    // The second argument of add_parameter marks parameters that repeat. Two are fixed here and
    // two repeat, so from position 2 on the type is chosen by (position - 2) % 2: position 4 gives
    // 0, the number, and position 5 gives 1, the string.
    sexp::LuaSEXP op("lua-declared");
    EXPECT_EQ(op.return_type(), SEXP_RET_NONE);
    op.add_parameter({"ship", SEXP_ARG_SHIP}, false);
    op.add_parameter({"boolean", SEXP_ARG_BOOL}, false);
    op.add_parameter({"number", SEXP_ARG_NUMBER}, true);
    op.add_parameter({"string", SEXP_ARG_STRING}, true);

    const int expected[] = {SEXP_ARG_SHIP, SEXP_ARG_BOOL, SEXP_ARG_NUMBER, SEXP_ARG_STRING, SEXP_ARG_NUMBER,
                            SEXP_ARG_STRING};
    for (int position = 0; position < 6; ++position) {
        EXPECT_EQ(op.argument_type(position), expected[position]) << position;
    }
    EXPECT_EQ(op.argument_info(-1), (sexp::lua_sexp_parameter{"<none>", SEXP_ARG_NONE}));

    // The swap matters to the registry, since dynamic_sexp_next_code asserts when it is asked for
    // a number in the first Change range.
    op.set_category(OP_CATEGORY_CHANGE);
    EXPECT_EQ(op.category(), OP_CATEGORY_CHANGE2) << "Change takes its codes from the second range";
    op.set_category(OP_CATEGORY_STATUS);
    EXPECT_EQ(op.category(), OP_CATEGORY_STATUS);

    // With no repeating parameter there is nothing to cycle through, so position 1 is past the end
    // and gives SEXP_ARG_NONE along with a warning that names the operator.
    sexp::LuaSEXP fixed_only("lua-fixed");
    fixed_only.add_parameter({"ship", SEXP_ARG_SHIP}, false);
    QuietWarnings quiet;
    EXPECT_EQ(fixed_only.argument_type(1), SEXP_ARG_NONE);
    EXPECT_NE(quiet.log().find("Not enough parameters specified for Lua SEXP lua-fixed!"), std::string::npos);
}

// A script that failed at start-up leaves its operators without actions: each
// evaluation yields "cannot evaluate", with one warning per operator.
TEST(LuaSexp, WithoutAnActionItCannotBeEvaluated)
{
    sexp::LuaSEXP op("lua-idle");
    QuietWarnings quiet;
    EXPECT_EQ(op.evaluate(0), SEXP_CANT_EVALUATE);
    EXPECT_EQ(op.evaluate(0), SEXP_CANT_EVALUATE);
    const std::string log = quiet.log();
    const std::string warning = "Lua SEXP called without a valid action function!";
    // The second search starts one character after the first hit, so it can only find a repeated
    // warning. If the warning is missing altogether, npos + 1 wraps to 0 and only the first
    // expectation fails.
    const std::size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;

    // Another operator without an action warns once of its own (the first
    // log is closed by now).
    QuietWarnings other_quiet;
    sexp::LuaSEXP other("lua-idle-too");
    EXPECT_EQ(other.evaluate(0), SEXP_CANT_EVALUATE);
    EXPECT_EQ(other.evaluate(0), SEXP_CANT_EVALUATE);
    const std::string other_log = other_quiet.log();
    const std::size_t other_first = other_log.find(warning);
    EXPECT_NE(other_first, std::string::npos) << "each operator warns once";
    EXPECT_EQ(other_log.find(warning, other_first + 1), std::string::npos) << other_log;
}

TEST(LuaSexp, DestroyingThroughTheBaseReleasesTheLuaFunction)
{
    // The state is declared before the function handle and the operator, so it is destroyed after
    // them and their references are released while it is still open.
    std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), lua_close);
    lua_State* L = state.get();
    // The chunk needs getmetatable and newproxy from the base library. newproxy(true) makes a
    // userdata with a metatable of its own, and once the chunk has returned, the closure's upvalue
    // is all that keeps that userdata alive.
    luaL_openlibs(L);
    luacpp::init_main_thread(L);
    // The action keeps a userdata alive whose collection sets a global.
    ASSERT_EQ(luaL_dostring(L, "collected = false\n"
                               "local sentinel = newproxy(true)\n"
                               "getmetatable(sentinel).__gc = function() collected = true end\n"
                               "action = function() return sentinel end\n"),
              0);
    lua_getglobal(L, "action");
    luacpp::LuaFunction action;
    action.bind_reference(luacpp::UniqueLuaReference::from_stack(L, -1));
    lua_pop(L, 1);
    // With the stack entry popped and the global cleared, the registry slot is the remaining path
    // to the function.
    lua_pushnil(L);
    lua_setglobal(L, "action");
    // The slot number is noted now because the handle is emptied below, and the later checks read
    // the registry directly.
    const int slot = action.get_reference()->get_ref();

    // The pointer has the base type on purpose: reset() then deletes through DynamicSEXP, which
    // reaches the LuaSEXP members only through a virtual destructor. The casts are needed for the
    // setters of the derived class.
    std::unique_ptr<sexp::DynamicSEXP> op = std::make_unique<sexp::LuaSEXP>("lua-owned");
    static_cast<sexp::LuaSEXP&>(*op).set_action(action);
    static_cast<sexp::LuaSEXP&>(*op).add_parameter({"ship", SEXP_ARG_SHIP}, false);
    // Emptying the test's own handle leaves the operator as the sole owner, so the check after the
    // collection shows that set_action kept a reference.
    action = luacpp::LuaFunction();

    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot);
    EXPECT_TRUE(lua_isfunction(L, -1)) << "the operator holds the function";
    lua_pop(L, 1);

    op.reset();
    lua_gc(L, LUA_GCCOLLECT, 0);
    // A second full cycle gives a finalizer that was only queued by the first one the chance to
    // run.
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot);
    // The check is for "not a function" and not for nil, because luaL_unref stores a free-list
    // number in a released slot.
    EXPECT_FALSE(lua_isfunction(L, -1)) << "the registry slot is free";
    lua_pop(L, 1);
    lua_getglobal(L, "collected");
    EXPECT_TRUE(lua_toboolean(L, -1)) << "nothing keeps the function alive";
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(DynamicSexp, AppendedOperatorsTakeTheNextNumberOfTheirCategory)
{
    run_in_child([] {
        const std::size_t operators = Operators.size();
        // A new code is one above the highest number in use and carries bit 13: Logical ends at
        // 0x2611, so the first addition gets 0x2612. Change and Change2 share one sequence, which
        // is why the last two rows get 0x2a3b and 0x2a3c.
        struct {
            const char* name;
            int category;
            int code;
        } const cases[] = {
            {"lua-logical", OP_CATEGORY_LOGICAL, 0x2612},        {"lua-logical-2", OP_CATEGORY_LOGICAL, 0x2613},
            {"lua-status", OP_CATEGORY_STATUS, 0x2857},          {"lua-event", OP_CATEGORY_EVENT_GOALS, 0x2f0d},
            {"lua-change", OP_CATEGORY_CHANGE, 0x2a3b},          {"lua-change-2", OP_CATEGORY_CHANGE2, 0x2a3c},
        };
        for (const auto& c : cases) {
            auto op = lua_operator(c.name, c.category, 0x90e);
            // The raw pointer is taken before the move, only to check that the registry holds this
            // very object.
            sexp::DynamicSEXP* held = op.get();
            EXPECT_EQ(dynamic_sexp_add(std::move(op)), c.code) << c.name;
            EXPECT_EQ(dynamic_sexp_lookup(c.code), held) << c.name;

            const sexp_operator_entry& entry = Operators.back();
            EXPECT_EQ(entry.name, c.name);
            EXPECT_EQ(entry.code, c.code);
            EXPECT_EQ(entry.min_args, 1);
            EXPECT_EQ(entry.max_args, 2);
            // The kind does not follow the category here: even the Logical and Status additions
            // are expected to be actions.
            EXPECT_EQ(entry.kind, SEXP_KIND_ACTION);
            EXPECT_EQ(get_operator_index(c.name), static_cast<int>(Operators.size()) - 1);
            EXPECT_EQ(sexp_help_text(c.code), std::string(c.name) + "\r\n\tA test operator.");
            EXPECT_EQ(query_operator_submenu(c.code), 0x90e);
        }
        EXPECT_EQ(Operators.size(), operators + 6);
        EXPECT_EQ(query_operator_category(0x2a3b), OP_CATEGORY_CHANGE);
        // 0x2614 is one past the last Logical code handed out above, so nothing is held under it.
        EXPECT_EQ(dynamic_sexp_lookup(0x2614), nullptr);
    });
}

TEST(DynamicSexp, TheFirstChangeRangeIsRefused)
{
    // The test relies on this object to have the failed assertion arrive as an exception whose
    // text can be examined.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        dynamic_sexp_next_code(OP_CATEGORY_CHANGE);
        ADD_FAILURE() << "asking for a number in 0x900 must fail its assertion";
    } catch (const os::dialogs::AssertException& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("category != OP_CATEGORY_CHANGE"), std::string::npos) << what;
        EXPECT_NE(what.find("The primary change category is full so it can't be used for new operators!"),
                  std::string::npos)
            << what;
    }
}

TEST(DynamicSexp, NamesLongerThanANodeAreRefused)
{
    run_in_child([] {
        QuietWarnings quiet;
        const std::size_t operators = Operators.size();
        const std::size_t help = Operator_help.size();
        // Thirty-two characters is one too many and 31 is the longest name accepted. The refusal
        // must come before anything is written, so both the operator table and the help table keep
        // their sizes.
        const std::string name32(32, 'x');
        EXPECT_EQ(dynamic_sexp_add(lua_operator(name32, OP_CATEGORY_TIME)), -1);
        EXPECT_EQ(Operators.size(), operators);
        EXPECT_EQ(Operator_help.size(), help);
        EXPECT_EQ(get_operator_index(name32.c_str()), -1);
        EXPECT_NE(quiet.log().find(name32), std::string::npos) << "the refusal is reported";

        const std::string name31(31, 'y');
        EXPECT_EQ(dynamic_sexp_add(lua_operator(name31, OP_CATEGORY_TIME)), 0x250a)
            << "a refused operator uses up no number";
    });
}

TEST(DynamicSexp, ACategoryWithoutNumbersLeftIsRefused)
{
    run_in_child([] {
        QuietWarnings quiet;
        // Built-in codes of the second Change range end at 0x2a3a, so 0x3b to 0xff are the 197
        // numbers left. The low byte is then used up, and one more would carry into the next
        // category.
        for (int number = 0x3b; number <= 0xff; ++number) {
            ASSERT_EQ(dynamic_sexp_add(lua_operator("lua-change-" + std::to_string(number), OP_CATEGORY_CHANGE)),
                      0x2a00 | number);
        }
        const std::size_t operators = Operators.size();
        EXPECT_EQ(dynamic_sexp_add(lua_operator("lua-change-full", OP_CATEGORY_CHANGE)), -1)
            << "0x2b00 would be the code of when";
        EXPECT_EQ(Operators.size(), operators);
        EXPECT_NE(quiet.log().find("lua-change-full"), std::string::npos);
        EXPECT_EQ(query_operator_code("when"), 0xb00);
    });
}

TEST(DynamicSexp, TheTableNeverPassesItsLimit)
{
    run_in_child([] {
        QuietWarnings quiet;
        // Up to 200 from each of three categories with that many numbers left: more than the table takes.
        int added = 0;
        // The built-in table has 575 rows and the loops offer up to 600 more. Once the limit is
        // reached the inner condition fails at once, so the remaining categories add nothing.
        for (int category : {OP_CATEGORY_TIME, OP_CATEGORY_OBJECTIVES, OP_CATEGORY_AI_GOALS}) {
            for (int i = 0; i < 200 && Operators.size() < static_cast<std::size_t>(MAX_OPERATORS); ++i) {
                ASSERT_GT(dynamic_sexp_add(lua_operator("lua-" + std::to_string(added++), category)), 0);
            }
        }
        ASSERT_EQ(Operators.size(), static_cast<std::size_t>(MAX_OPERATORS));
        // Training still has numbers left, so this refusal can only come from the table limit and
        // not from a full category.
        EXPECT_EQ(dynamic_sexp_add(lua_operator("lua-one-too-many", OP_CATEGORY_TRAINING)), -1);
        EXPECT_EQ(Operators.size(), static_cast<std::size_t>(MAX_OPERATORS));
        EXPECT_NE(quiet.log().find("lua-one-too-many"), std::string::npos);
        EXPECT_EQ(get_operator_index("lua-one-too-many"), -1);
    });
}

TEST(DynamicSexp, ASecondOperatorForAHeldCodeIsDiscarded)
{
    run_in_child([] {
        bool first_destroyed = false;
        bool second_destroyed = false;
        auto first = std::make_unique<WatchedSEXP>("lua-first", &first_destroyed);
        sexp::DynamicSEXP* held = first.get();
        // 0x2cff is the last number of its category and no built-in operator uses it, so the code
        // is free for the first call.
        EXPECT_TRUE(dynamic_sexp_hold(0x2cff, std::move(first)));
        // Ownership passes to the call even when it returns false, so the rejected operator is
        // gone by the next line while the first stays registered.
        EXPECT_FALSE(dynamic_sexp_hold(0x2cff, std::make_unique<WatchedSEXP>("lua-second", &second_destroyed)));
        EXPECT_TRUE(second_destroyed);
        EXPECT_FALSE(first_destroyed);
        EXPECT_EQ(dynamic_sexp_lookup(0x2cff), held);
    });
}
