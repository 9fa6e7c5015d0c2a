// Handles of game objects in a Lua state with the scripting API installed:
// the handle type an object number gives, the check of handle types with one
// level of derivation, a ship answering the members of "object", and the
// reports for handles of the wrong type or missing members.
#include "lua_error_capture.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/ship.h"
#include "scripting/lua/LuaUtil.h"

#include "object/object.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

namespace {

// Members the tests give "object" and "ship": "ship" has its own "testName".
int object_test_name(lua_State* L)
{
    return ade_args_push(L, "s", "object");
}

int ship_test_name(lua_State* L)
{
    return ade_args_push(L, "s", "ship");
}

int object_test_var(lua_State* L)
{
    return ade_args_push(L, "s", "object variable");
}

// These registrars are constructed with the program's globals, before any test runs, so the
// entries are registered by the time SetUp installs them into a Lua state. The name testName is
// given to both types so that the answer tells which type's member was found, while testOnlyObject
// and TestVar exist on "object" alone.
const ade_function_registrar Object_test_name("testName", &object_test_name, l_Object(), nullptr, "", "string", "");
const ade_function_registrar Object_test_only("testOnlyObject", &object_test_name, l_Object(), nullptr, "", "string",
    "");
const ade_virtvar_registrar Object_test_var("TestVar", &object_test_var, l_Object(), nullptr, "", "string", "");
const ade_function_registrar Ship_test_name("testName", &ship_test_name, l_Ship(), nullptr, "", "string", "");

// The payload a test reading found, and what the reading returned.
object_handle Read_handle;

int read_ship(lua_State* L)
{
    // Resetting first keeps a payload from an earlier call out of the result: after a refused
    // reading objp is null, which the test checks.
    Read_handle = object_handle();
    // The script gets the reading's own return value as a number, 1 for a handle that was read and
    // 0 for a refused one.
    return ade_args_push(L, "i", ade_args_read(L, "o", l_Ship().value_target(&Read_handle)));
}

int read_object(lua_State* L)
{
    Read_handle = object_handle();
    return ade_args_push(L, "i", ade_args_read(L, "o", l_Object().value_target(&Read_handle)));
}

// The library must stand above its two functions, since globals of one source file are constructed
// in order and both take it as their parent.
const ade_library_registrar Test_api("testapi", nullptr, nullptr, "Readers for the tests");
const ade_function_registrar Read_ship("readShip", &read_ship, Test_api, "ship", "", "number", "");
const ade_function_registrar Read_object("readObject", &read_object, Test_api, "object", "", "number", "");

class ScriptHandles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Type and signature are set before the handles are made below, because a handle keeps the
        // signature its object had at that moment.
        Objects[Ship_slot].type = OBJ_SHIP;
        Objects[Ship_slot].signature = 71;
        Objects[Fireball_slot].type = OBJ_FIREBALL;
        Objects[Fireball_slot].signature = 72;
        L = luaL_newstate();
        luaL_openlibs(L);
        luacpp::init_main_thread(L);
        ade_install_entries(L);
        ASSERT_TRUE(m_reports.take().empty());
        ade_push_object_by_number(L, Ship_slot);
        lua_setglobal(L, "s");
        // The same object as "s", but wrapped as a plain "object", so the two globals differ only
        // in handle type.
        ade_args_push(L, "o", l_Object().wrap_value(object_handle(&Objects[Ship_slot])));
        lua_setglobal(L, "o");
    }
    void TearDown() override
    {
        lua_close(L);
        // Objects is global and outlives the test, so each slot a test may have filled is emptied,
        // including Other_slot, which SetUp leaves alone.
        for (int slot : {Ship_slot, Fireball_slot, Other_slot}) {
            Objects[slot].clear();
        }
    }

    // Clears the stack first, so the chunk's results start at index 1. A failed assertion here
    // leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void run(const std::string& chunk)
    {
        lua_settop(L, 0);
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    }

    // The type name and payload of the handle on top of the stack.
    std::string type_of_top()
    {
        // Nothing is pushed when there is no metatable, so this early return leaves the stack as
        // it was.
        if (!lua_getmetatable(L, -1)) {
            return "no metatable";
        }
        lua_getfield(L, -1, "__adeid");
        const auto id = static_cast<std::size_t>(lua_tonumber(L, -1));
        // Drops the id and the metatable, so the handle is on top again for the caller to read.
        lua_pop(L, 2);
        return ade_entry_registry::instance().entry(id).name;
    }

    static constexpr int Ship_slot = 11;
    static constexpr int Fireball_slot = 12;
    static constexpr int Other_slot = 13;

    lua_State* L = nullptr;
    scripting_test::LuaErrorCapture m_reports;
};

} // namespace

TEST_F(ScriptHandles, AnObjectNumberGivesTheHandleOfItsKind)
{
    struct kind_case {
        int objnum;
        int type; // -1: the slot is left as it is
        const char* handle_type;
        bool invalid;
    };
    // MAX_OBJECTS is the first number past the array and -1 the last before it. Fireballs and jump
    // nodes have no handle type of their own here: they give a valid handle of the plain "object"
    // type.
    const kind_case cases[] = {
        {MAX_OBJECTS, -1, "object", true},
        {-1, -1, "object", true},
        {100000, -1, "object", true},
        {Ship_slot, OBJ_SHIP, "ship", false},
        {Fireball_slot, OBJ_FIREBALL, "object", false},
        {Other_slot, OBJ_WEAPON, "weapon", false},
        {Other_slot, OBJ_WAYPOINT, "waypoint", false},
        {Other_slot, OBJ_DEBRIS, "debris", false},
        {Other_slot, OBJ_ASTEROID, "asteroid", false},
        {Other_slot, OBJ_BEAM, "beam", false},
        {Other_slot, OBJ_JUMP_NODE, "object", false},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.objnum);
        SCOPED_TRACE(c.handle_type);
        // Also keeps the rows with numbers outside the array from writing to Objects.
        if (c.type >= 0) {
            Objects[c.objnum].type = static_cast<sbyte>(c.type);
            // Each type gives another signature, so rows sharing Other_slot can't pass with the
            // signature of the row before.
            Objects[c.objnum].signature = 90 + c.type;
        }
        EXPECT_EQ(ade_push_object_by_number(L, c.objnum), 1);
        EXPECT_EQ(type_of_top(), c.handle_type);
        // The size is checked before the userdata is read as an object_handle, so the copy below
        // stays within its memory.
        ASSERT_EQ(lua_objlen(L, -1), sizeof(object_handle));
        object_handle handle = *static_cast<object_handle*>(lua_touserdata(L, -1));
        if (c.invalid) {
            EXPECT_EQ(handle.objp, nullptr);
            EXPECT_EQ(handle.sig, -1);
        } else {
            EXPECT_EQ(handle.objp, &Objects[c.objnum]);
            EXPECT_EQ(handle.sig, Objects[c.objnum].signature);
        }
        lua_pop(L, 1);
    }
}

TEST_F(ScriptHandles, AShipIsAnObjectButAnObjectIsNoShip)
{
    struct read_case {
        const char* call;
        int result;
        bool read;
        std::vector<std::string> reports;
    };
    // "s" passes both readers, since a ship is accepted where an object is expected, but "o" is
    // refused as a ship even though it names the same ship. The handle's type decides, not the
    // type of the object in the slot.
    const read_case cases[] = {
        {"testapi.readObject(s)", 1, true, {}},
        {"testapi.readShip(s)", 1, true, {}},
        {"testapi.readObject(o)", 1, true, {}},
        {"testapi.readShip(o)", 0, false,
            {"Argument 1 is the wrong type of userdata; 'object' given, but 'ship' expected"}},
        {"testapi.readShip(nil)", 0, false, {"readShip: Argument 1 is an invalid type 'nil'; type 'ship' expected"}},
        {"testapi.readShip('s')", 0, false,
            {"readShip: Argument 1 is an invalid type 'string'; type 'ship' expected"}},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_NO_FATAL_FAILURE(run(std::string("return ") + c.call));
        EXPECT_EQ(lua_tonumber(L, 1), c.result);
        EXPECT_EQ(Read_handle.objp, c.read ? &Objects[Ship_slot] : nullptr);
        EXPECT_EQ(m_reports.take(), c.reports);
    }
}

TEST_F(ScriptHandles, AShipAnswersTheMembersOfObjectItsOwnFirst)
{
    // Lua 5.1 calls __eq for two userdata only if both metatables hold the same function, so the
    // rawequal result shows why s == o can be true across two types.
    ASSERT_NO_FATAL_FAILURE(run("return s:testName(), o:testName(), s:testOnlyObject(), s.TestVar, s == o, "
                                "rawequal(getmetatable(s).__eq, getmetatable(o).__eq)"));
    EXPECT_STREQ(lua_tostring(L, 1), "ship");
    EXPECT_STREQ(lua_tostring(L, 2), "object");
    EXPECT_STREQ(lua_tostring(L, 3), "object");
    EXPECT_STREQ(lua_tostring(L, 4), "object variable");
    EXPECT_EQ(lua_toboolean(L, 5), 1) << "one __eq serves both types";
    EXPECT_EQ(lua_toboolean(L, 6), 1);
    EXPECT_TRUE(m_reports.take().empty());

    ASSERT_NO_FATAL_FAILURE(run("return s:isValid(), testapi.readObject ~= nil"));
    EXPECT_EQ(lua_toboolean(L, 1), 1);
    // The handle still holds signature 71 and points at the same slot, so the mismatch with 5
    // alone makes it invalid.
    Objects[Ship_slot].signature = 5;
    ASSERT_NO_FATAL_FAILURE(run("return s:isValid()"));
    EXPECT_EQ(lua_toboolean(L, 1), 0) << "the slot holds another object now";

    // A ship hands unknown keys to its subsystem indexer; an object has none.
    ASSERT_NO_FATAL_FAILURE(run("return o.nothing"));
    // A missing member is reported but doesn't raise: the chunk runs on and gets nil.
    EXPECT_TRUE(lua_isnil(L, 1));
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"Could not find index 'nothing' in type 'object'"}));
}

TEST_F(ScriptHandles, TheStackDumpNamesAShip)
{
    // One value of each kind goes in from index 1 up, matching the numbering of the expected dump.
    lua_settop(L, 0);
    lua_pushnil(L);
    lua_pushboolean(L, 1);
    lua_pushnumber(L, 2.5);
    lua_pushstring(L, "s");
    lua_newtable(L);
    lua_getglobal(L, "s");
    QRT_string out;
    ade_dump_lua_stack(L, out);
    EXPECT_EQ(out, "\r\n1: NIL\r\n2: Boolean [1]\r\n3: Number [2.500000]\r\n4: String [s]\r\n5: Table w/ no "
                   "metatable\r\n6: Userdata [ship]");
    // Dumping must leave the six values in place, though it looks into metatables to name them.
    EXPECT_EQ(lua_gettop(L), 6);
}
