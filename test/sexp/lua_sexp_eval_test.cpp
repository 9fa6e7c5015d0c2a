// Operators carried out by Lua functions, evaluated in the game harness with
// a real Lua state: the arguments the function receives, the results turned
// into values, Lua errors absorbed, and the operators gone with the state.
#include "sexp_game_fixture.h"

#include "sexp/LuaSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/lua_sexp_types.h"
#include "sexp/sexp_operators.h"

#include "scripting/ade.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/wing.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaUtil.h"

#include "iff_defs/iff_defs.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace {

// Several handle types get their members with their own modules; one member
// each gives them a metatable here, by which a test tells a handle's type.
int handle_test_member(lua_State*)
{
    // Zero tells Lua that the function returns no results; the member is there to be registered,
    // not called.
    return 0;
}
// These registrars are namespace-scope objects, so they are constructed before a test's SetUp
// calls ade_install_entries.
const ade_function_registrar Team_test_member("testMember", &handle_test_member, l_Team(), nullptr, "", nullptr,
    nullptr);
const ade_function_registrar Message_test_member("testMember", &handle_test_member, l_Message(), nullptr, "",
    nullptr, nullptr);
const ade_function_registrar Waypointlist_test_member("testMember", &handle_test_member, l_WaypointList(), nullptr,
    "", nullptr, nullptr);
const ade_function_registrar Weaponclass_test_member("testMember", &handle_test_member, l_WeaponClass(), nullptr, "",
    nullptr, nullptr);
const ade_function_registrar Shipclass_test_member("testMember", &handle_test_member, l_ShipClass(), nullptr, "",
    nullptr, nullptr);
const ade_function_registrar Variable_test_member("testMember", &handle_test_member, l_SEXPVariable(), nullptr, "",
    nullptr, nullptr);
const ade_function_registrar Sound_test_member("testMember", &handle_test_member, l_SoundEntry(), nullptr, "",
    nullptr, nullptr);

// The payload of the handle at the index when it is a value of the type.
template <typename Payload>
bool handle_of(lua_State* L, int index, const ade_obj<Payload>& type, Payload& out)
{
    // The size must match before the memory may be read as a Payload. It does not settle the type,
    // as several kinds of handle hold a plain int. lua_getmetatable pushes nothing when it fails,
    // so this early return leaves the stack as it was.
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(Payload) ||
        !lua_getmetatable(L, index)) {
        return false;
    }
    lua_getfield(L, -1, "__adeid");
    // The metatable's __adeid is compared with the index of the wanted type, which separates
    // handles with equal payloads, such as a wing and a team.
    const bool same = lua_tonumber(L, -1) == static_cast<lua_Number>(type.index());
    // Removes the id and the metatable. This has to come before index is used again, since a
    // negative index counts from the top and would point elsewhere while they lie there.
    lua_pop(L, 2);
    if (same) {
        // Written only on a match; callers can preset a value like -2 to notice that nothing was
        // stored.
        out = *static_cast<const Payload*>(lua_touserdata(L, index));
    }
    return same;
}

// Walks all wing slots with a case-sensitive comparison and returns the first match, or -1 when no
// wing has the name.
std::ptrdiff_t sexp_wing_index_of(const char* name)
{
    for (int i = 0; i < MAX_WINGS; ++i) {
        if (std::strcmp(Wings[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// Gives each test a fresh Lua state beside its game, so globals such as captured or handles do not
// carry over. Tests declare an operator from a Lua chunk, evaluate a formula that uses it, and
// then inspect the globals the chunk stored.
class LuaSexpEvaluation : public sexp_game_test::OwnGame {
protected:
    void SetUp() override
    {
        OwnGame::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        // The state must exist and be made known as the main thread before functions are bound to
        // it; the ade entries then supply the metatables that handle_of reads.
        luacpp::init_main_thread(L);
        ade_install_entries(L);
    }
    void TearDown() override
    {
        // The operators let go of their functions while the state lives.
        dynamic_sexp_drop_lua();
        lua_close(L);
    }

    // The function the chunk returns.
    luacpp::LuaFunction function(const std::string& chunk)
    {
        // On failure the error message is on top of the stack, which is what the failure output
        // reads. On success the chunk's function lies there instead.
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
        luacpp::LuaFunction f;
        f.bind_reference(luacpp::UniqueLuaReference::from_stack(L, -1));
        // The reference taken above keeps the function alive, so the stack can be emptied for the
        // next helper.
        lua_settop(L, 0);
        return f;
    }

    // Registers an operator of that name, returning what the chunk's function
    // returns; parameters are (type name, repeating).
    void declare(const std::string& name, int return_type,
        const std::vector<std::pair<std::string, bool>>& parameters, const std::string& chunk)
    {
        auto op = std::make_unique<sexp::LuaSEXP>(name);
        op->set_category(OP_CATEGORY_CHANGE);
        // Wide enough for the argument lists of all the tests here, including operators called
        // with none.
        op->set_argument_counts(0, 20);
        op->set_return_type(return_type);
        for (const auto& p : parameters) {
            op->add_parameter(lua_sexp_parameter_type(p.first.c_str()), p.second);
        }
        // An empty chunk leaves the operator without an action, which the test of missing actions
        // relies on.
        if (!chunk.empty()) {
            op->set_action(function(chunk));
        }
        const int code = dynamic_sexp_add(std::move(op));
        // Ownership of the operator has moved by now and only the code remains. A failing ASSERT
        // leaves just this function, which is why callers wrap declare in ASSERT_NO_FATAL_FAILURE.
        ASSERT_GT(code, 0);
        m_codes.push_back(code);
    }

    // The Lua expression's value as text.
    std::string lua_text(const std::string& expression)
    {
        // tostring turns nil and booleans into text as well. Without it lua_tostring would return
        // null for them, and a std::string cannot be built from null.
        EXPECT_EQ(luaL_dostring(L, ("return tostring(" + expression + ")").c_str()), 0);
        const std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }

    lua_State* L = nullptr;

private:
    std::vector<int> m_codes;
};

TEST_F(LuaSexpEvaluation, FixedAndRepeatedArguments)
{
    ASSERT_NO_FATAL_FAILURE(
        declare("lua-args-test", SEXP_RET_NUMBER,
                {{"number", false}, {"string", false}, {"boolean", false}, {"number", true}, {"string", true}},
                "return function(...) captured = {...}; return select('#', ...) end"));
    const FormulaEvaluation e =
        game.evaluate("( lua-args-test 7 \"seven\" ( true ) 1 \"a\" 2 \"b\" )");
    EXPECT_TRUE(e.error.empty()) << e.error;
    // The function sees five arguments, not seven: three fixed ones and one table for each
    // repeating parameter. Table 4 collects 1 and 2, table 5 collects "a" and "b"... as the groups
    // are read below.
    EXPECT_EQ(e.returned, 5);
    EXPECT_EQ(lua_text("captured[1]"), "7");
    EXPECT_EQ(lua_text("captured[2]"), "seven");
    EXPECT_EQ(lua_text("captured[3]"), "true");
    EXPECT_EQ(lua_text("type(captured[4])"), "table");
    EXPECT_EQ(lua_text("captured[4][1] + 0"), "1");
    EXPECT_EQ(lua_text("captured[4][2]"), "a");
    EXPECT_EQ(lua_text("captured[5][1] + captured[5][1]"), "4");
    EXPECT_EQ(lua_text("captured[5][2]"), "b");
    // An unfinished group is passed as far as it goes.
    game.evaluate("( lua-args-test 7 \"seven\" ( false ) 1 \"a\" 2 )");
    // The values 1 and "a" make a full group, while 2 starts one that lacks its string.
    EXPECT_EQ(lua_text("#captured[5]"), "1");
    // The first call passed true, so false confirms that captured comes from the second call.
    EXPECT_EQ(lua_text("captured[3]"), "false");
}

TEST_F(LuaSexpEvaluation, ResultsBecomeValues)
{
    // One row per Lua result: the declared return type, the expression the function returns, the
    // value expected from it, and a part of the expected warning or null for none.
    struct result_case {
        int return_type;
        const char* result;
        int value;
        const char* warning;
    };
    // Fractions are cut toward zero, so -2.7 gives -2 and not -3. Text that looks like a number, a
    // number too large for an int, NaN and a wrong number of results all give 0 with a warning.
    // For an operator without a return type a surplus result is warned about but still counts as
    // SEXP_TRUE.
    const std::vector<result_case> cases = {
        {SEXP_RET_NUMBER, "3.9", 3, nullptr},
        {SEXP_RET_NUMBER, "-2.7", -2, nullptr},
        {SEXP_RET_NUMBER, "'12'", 0, "Wrong return type detected for Lua SEXP 'lua-result-2', expected a number."},
        {SEXP_RET_NUMBER, "1e12", 0, "expected a number."},
        {SEXP_RET_NUMBER, "0/0", 0, "expected a number."},
        {SEXP_RET_NUMBER, "1, 2", 0, "Wrong number of return values for Lua SEXP 'lua-result-5'! Expected 1, got 2."},
        {SEXP_RET_BOOL, "true", SEXP_TRUE, nullptr},
        {SEXP_RET_BOOL, "1", SEXP_FALSE, "expected a boolean."},
        {SEXP_RET_NONE, "", SEXP_TRUE, nullptr},
        {SEXP_RET_NONE, "4", SEXP_TRUE, "Expected 0, got 1."},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const result_case& c = cases[i];
        // The row's position becomes part of the name, and two warnings quote it (lua-result-2 and
        // lua-result-5); a row inserted ahead of them changes those names.
        const std::string name = "lua-result-" + std::to_string(i);
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(
            declare(name, c.return_type, {}, std::string("return function() return ") + c.result + " end"));
        const FormulaEvaluation e = game.evaluate("( " + name + " )");
        EXPECT_TRUE(e.error.empty()) << e.error;
        // Numbers are read from what the evaluation returned, the other types from the value
        // stored for the formula.
        const int value = c.return_type == SEXP_RET_NUMBER ? e.returned : e.stored;
        EXPECT_EQ(value, c.value);
        if (c.warning != nullptr) {
            EXPECT_TRUE(e.warned(c.warning)) << e.log;
        } else {
            // Rows without a warning demand that none at all was raised, not merely that a certain
            // one is absent.
            EXPECT_TRUE(e.warnings.empty()) << e.log;
        }
    }
}

TEST_F(LuaSexpEvaluation, ErrorsAndMissingActions)
{
    ASSERT_NO_FATAL_FAILURE(declare("lua-failing-action", SEXP_RET_NONE, {}, "return function() error('broken') end"));
    ASSERT_NO_FATAL_FAILURE(
        declare("lua-failing-number", SEXP_RET_NUMBER, {}, "return function() error('broken') end"));
    ASSERT_NO_FATAL_FAILURE(declare("lua-no-action", SEXP_RET_NUMBER, {}, ""));
    // A Lua error does not reach the evaluation: the action still ends as SEXP_TRUE, while an
    // operator that owes a number yields SEXP_NAN.
    EXPECT_EQ(game.evaluate("( lua-failing-action )").stored, SEXP_TRUE);
    EXPECT_EQ(game.evaluate("( lua-failing-number )").stored, SEXP_NAN);
    // A mod whose start-up script failed: the operator cannot be evaluated,
    // with one warning however often it is met (it used to end the game).
    const FormulaEvaluation missing = game.evaluate("( lua-no-action )");
    EXPECT_TRUE(missing.error.empty()) << missing.error;
    EXPECT_EQ(missing.stored, SEXP_CANT_EVALUATE);
    // Comparing the whole list proves that exactly one warning was raised.
    EXPECT_EQ(missing.warnings, (std::vector<std::string>{"Lua SEXP called without a valid action function! A script "
                                                          "probably failed to set the action for some reason."}));
    EXPECT_TRUE(missing.logged("Lua SEXP 'lua-no-action' has no action and cannot be evaluated.")) << missing.log;
    const FormulaEvaluation again = game.evaluate("( lua-no-action )");
    EXPECT_TRUE(again.error.empty()) << again.error;
    // The outcome is the same the second time, but neither the warning nor the log line is
    // repeated.
    EXPECT_EQ(again.stored, SEXP_CANT_EVALUATE);
    EXPECT_TRUE(again.warnings.empty()) << again.log;
    EXPECT_FALSE(again.logged("lua-no-action")) << again.log;
}

TEST_F(LuaSexpEvaluation, ShipsByNameOrHandle)
{
    ASSERT_NO_FATAL_FAILURE(declare("lua-ships", SEXP_RET_NONE, {{"shipname", false}, {"ship", false}, {"ship", false}},
                                    "return function(a, b, c) first = a; second = b; third = c end"));
    game.evaluate("( lua-ships \"Raider\" \"Raider\" \"Alpha 2\" )");
    // A shipname parameter arrives as a plain string, while the same name passed for a ship
    // parameter becomes a handle.
    EXPECT_EQ(lua_text("first"), "Raider");

    lua_getglobal(L, "second");
    object_handle raider;
    ASSERT_TRUE(handle_of(L, -1, l_Ship(), raider));
    // The handle is of the ship type even though it refers to no object: a null pointer with
    // signature -1. Lua code therefore receives a handle here and not nil.
    EXPECT_EQ(raider.objp, nullptr);
    EXPECT_EQ(raider.sig, -1);
    lua_getglobal(L, "third");
    object_handle alpha2;
    ASSERT_TRUE(handle_of(L, -1, l_Ship(), alpha2));
    EXPECT_EQ(alpha2.objp, GameHarness::ship_object("Alpha 2"));
    // The handle records the object's signature next to its pointer, so both must agree with the
    // live ship.
    EXPECT_EQ(alpha2.sig, alpha2.objp->signature);
    lua_settop(L, 0);
}

TEST_F(LuaSexpEvaluation, HandlesOfEachKind)
{
    ASSERT_NO_FATAL_FAILURE(declare("lua-handles", SEXP_RET_NONE,
                                    {{"wing", false},
                                     {"team", false},
                                     {"message", false},
                                     {"weaponclass", false},
                                     {"shipclass", false},
                                     {"variable", false},
                                     {"soundentry", false},
                                     {"waypointpath", false},
                                     {"wing", false}},
                                    "return function(...) handles = {...} end"));
    const FormulaEvaluation e = game.evaluate("( lua-handles \"Alpha\" \"Friendly\" \"Welcome\" \"Turret Laser\" "
                                              "\"Fixture Wedge\" @Counter[0] \"Nothing\" \"Patrol\" \"Nobody\" )");
    EXPECT_TRUE(e.error.empty()) << e.error;
    // Covers kinds whose payload is a plain int. The message, variable and waypoint path are
    // looked at separately after the loop.
    struct index_case {
        int position;
        const ade_obj<int>* kind;
        int index;
    };
    // Expected indices come from the game's own lookups, so they follow the fixture's tables.
    // "Nothing" and "Nobody" name no entry, and their handles keep the right type with index -1.
    const index_case cases[] = {
        {1, &l_Wing(), static_cast<int>(sexp_wing_index_of("Alpha"))},
        {2, &l_Team(), iff_index_by_name("Friendly")},
        {4, &l_WeaponClass(), weapon_info_lookup("Turret Laser")},
        {5, &l_ShipClass(), ship_info_lookup("Fixture Wedge")},
        {7, &l_SoundEntry(), -1},
        {9, &l_Wing(), -1},
    };
    for (const index_case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_GE(c.index, -1);
        lua_getglobal(L, "handles");
        lua_rawgeti(L, -1, c.position);
        // Neither a valid index nor the -1 of an unknown name, so a payload that was never written
        // fails the comparison.
        int index = -2;
        EXPECT_TRUE(handle_of(L, -1, *c.kind, index));
        EXPECT_EQ(index, c.index);
        // A handle of one kind is no handle of another.
        EXPECT_FALSE(handle_of(L, -1, c.kind == &l_Team() ? l_Wing() : l_Team(), index));
        lua_settop(L, 0);
    }
    lua_getglobal(L, "handles");
    lua_rawgeti(L, -1, 3);
    int message = -2;
    EXPECT_TRUE(handle_of(L, -1, l_Message(), message));
    EXPECT_GE(message, 0);
    // The variable argument carries the slot and the name it holds.
    lua_rawgeti(L, -2, 6);
    sexpvar_h variable;
    EXPECT_TRUE(handle_of(L, -1, l_SEXPVariable(), variable));
    // @Counter[0] refers to variable slot 0.
    EXPECT_EQ(variable.idx, 0);
    EXPECT_STREQ(variable.variable_name, "Counter");
    // Drops the variable so that index -2 is the handles table again; the message handle still
    // lies above it.
    lua_pop(L, 1);
    lua_rawgeti(L, -2, 8);
    waypointlist_handle path;
    EXPECT_TRUE(handle_of(L, -1, l_WaypointList(), path));
    EXPECT_STREQ(path.name, "Patrol");
    lua_settop(L, 0);
}

TEST_F(LuaSexpEvaluation, OperatorsGoWithTheLuaState)
{
    ASSERT_NO_FATAL_FAILURE(declare("lua-dropped", SEXP_RET_NUMBER, {}, "return function() return 1 end"));
    EXPECT_EQ(game.evaluate("( lua-dropped )").returned, 1);
    // The formula is built while the operator is still whole, so the evaluation further down meets
    // it only after the functions are gone.
    const int formula = game.formula("( lua-dropped )");
    // TearDown calls this again, so dropping has to work with nothing left to drop.
    dynamic_sexp_drop_lua();
    // The name stays in the operator table; it is the evaluation that fails, with an error naming
    // the operator.
    EXPECT_GE(get_operator_index("lua-dropped"), 0);
    const FormulaEvaluation e = game.evaluate(formula);
    EXPECT_NE(e.error.find("Looking for SEXP operator, found 'lua-dropped'."), std::string::npos) << e.error;
}

} // namespace
