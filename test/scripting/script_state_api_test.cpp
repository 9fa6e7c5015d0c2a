// The script system with the scripting API above it: the enumeration
// constants of a new state, hook variables holding typed handles, bitmaps
// loaded for scripts, the release rule of collected textures and the debug
// group around script code, on the recording graphics back end.
#include "lua_error_capture.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/texture.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/scripting.h"

#include "game_folder.h"
#include "gr_recorder.h"
#include "imagewriters.h"

#include "bmpman/bmpman.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// The type name of the handle on top of the stack ("" for no handle).
std::string handle_type(lua_State* L)
{
    // Both checks leave the stack as it was when they fail, since lua_getmetatable pushes nothing
    // for a value without a metatable. A string, such as the "Action" hook variable, ends here
    // with "".
    if (!lua_isuserdata(L, -1) || !lua_getmetatable(L, -1)) {
        return "";
    }
    // The metatable holds the type's index in the entry registry under "__adeid". Popping two
    // drops that number and the metatable, so the handle is on top again and the caller can still
    // read its payload.
    lua_getfield(L, -1, "__adeid");
    const auto id = static_cast<std::size_t>(lua_tonumber(L, -1));
    lua_pop(L, 2);
    return ade_entry_registry::instance().entry(id).name;
}

// The members' order matters: m_reports is built before m_state and destroyed after it, so it is
// there for the state's whole life. L is only borrowed from m_state, which closes it.
class ScriptStateApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_state.create_lua_state());
        L = m_state.get_lua_state();
    }

    // Runs a chunk and returns its one result as text.
    std::string result_of(const std::string& chunk)
    {
        // A chunk that fails to compile is not called; either failure leaves its message on top of
        // the stack. Asking for exactly one result makes a chunk that returns nothing give nil,
        // shown as "nil".
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            const std::string error = lua_tostring(L, -1);
            // Empties the whole stack, not just this chunk's part, so callers must not keep values
            // there across a call. The text is copied first because Lua owns the characters.
            lua_settop(L, 0);
            return "error: " + error;
        }
        // Numbers count as strings here and come back as their digits. A boolean would come back
        // as "boolean", which is why the tests wrap comparisons in tostring.
        const std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : lua_typename(L, lua_type(L, -1));
        lua_settop(L, 0);
        return text;
    }

    scripting_test::LuaErrorCapture m_reports;
    ScriptState m_state{"Test Scripting"};
    lua_State* L = nullptr;
};

TEST_F(ScriptStateApi, EveryEnumerationIsAConstantGlobal)
{
    std::set<int> values;
    for (const ade_enumeration_def& def : Lua_enumerations) {
        SCOPED_TRACE(def.name);
        lua_getglobal(L, def.name);
        ASSERT_EQ(handle_type(L), "enumeration");
        // The payload's size is checked before the cast below reads it as an enum_h.
        ASSERT_EQ(lua_objlen(L, -1), sizeof(enum_h));
        const enum_h value = *static_cast<const enum_h*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        EXPECT_EQ(value.index, def.value);
        EXPECT_TRUE(value.is_constant);
        EXPECT_EQ(def.reserved, 0);
        values.insert(def.value);
    }
    // 88 names, each value from 1 to 88 once.
    EXPECT_EQ(std::size(Lua_enumerations), 88u);
    // The three checks work together: 88 distinct integers with lowest 1 and highest 88 leave no
    // gap. If two names shared a value, the set would hold only 87.
    EXPECT_EQ(values.size(), 88u);
    EXPECT_EQ(*values.begin(), 1);
    EXPECT_EQ(*values.rbegin(), 88);

    EXPECT_EQ(result_of("return tostring(LOCK)"), "LOCK");
    EXPECT_EQ(result_of("return tostring(FIREBALL_WARP_EFFECT)"), "FIREBALL_WARP_EFFECT");
    EXPECT_EQ(result_of("return tostring(LOCK == UNLOCK)"), "false");
    EXPECT_EQ(result_of("return tostring(LOCK == LOCK)"), "true");
    // A constant keeps its value when assigned to.
    EXPECT_EQ(result_of("LOCK[UNLOCK] = 1 return tostring(LOCK)"), "LOCK");
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptStateApi, EveryTopLevelLibraryIsAGlobal)
{
    ade_entry_registry& registry = ade_entry_registry::instance();
    int libraries = 0;
    for (std::size_t i = 0; i < registry.entry_count(); ++i) {
        const ade_table_entry& entry = registry.entry(i);
        // Keeps entries that have no parent and are instanced; nested entries and those without an
        // instance are skipped.
        if (entry.parent_index != ADE_NO_INDEX || !entry.instanced) {
            continue;
        }
        ++libraries;
        // Either name may be null and is then passed over; both names of one library have to give
        // a userdata.
        for (const char* name : {entry.name, entry.short_name}) {
            if (name != nullptr) {
                EXPECT_EQ(result_of(std::string("return type(") + name + ")"), "userdata") << name;
            }
        }
    }
    // Without this the test would also pass if the filter above let no entry through.
    EXPECT_GT(libraries, 0);
}

TEST_F(ScriptStateApi, HookVariablesHoldTypedHandles)
{
    constexpr int ship_slot = 21;
    constexpr int fireball_slot = 22;
    // The two slots get different signatures, so a handle that took the wrong object shows up in
    // both its pointer and its signature.
    Objects[ship_slot].type = OBJ_SHIP;
    Objects[ship_slot].signature = 81;
    Objects[fireball_slot].type = OBJ_FIREBALL;
    Objects[fireball_slot].signature = 82;

    m_state.push_hook_objects({{"Ship", &Objects[ship_slot]}, {"Object", &Objects[fireball_slot]}, {"Killer", nullptr}});
    m_state.set_hitpos_hook_variable(vec3d{{{1.0f, -2.5f, 0.0f}}});
    m_state.set_hook_variable("Action", 's', "FIRE_PRIMARY");
    // The handle keeps this local's address, so the variable is popped below before turret goes
    // out of scope.
    ship_subsys turret;
    m_state.set_hook_variable("Subsystem", ship_subsys_handle(&Objects[ship_slot], &turret));

    const struct {
        const char* name;
        const char* type;
        const object* objp; // for object handles
    } cases[] = {
        {"Ship", "ship", &Objects[ship_slot]},
        {"Object", "object", &Objects[fireball_slot]},
        // No object: the invalid handle, not nil.
        {"Killer", "object", nullptr},
        {"Hitpos", "vector", nullptr},
        {"Action", "", nullptr},
        {"Subsystem", "subsystem", &Objects[ship_slot]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& values = m_state.get_hook_variables().at(c.name);
        ASSERT_EQ(values.size(), 1u);
        // Each name has its own stack of values and back() is the current one. Pushing it leaves
        // the hook variable itself in place until the pop at the end.
        values.back()->push_onto(L);
        EXPECT_EQ(handle_type(L), c.type);
        if (std::strcmp(c.type, "ship") == 0 || std::strcmp(c.type, "object") == 0) {
            const object_handle handle = *static_cast<const object_handle*>(lua_touserdata(L, -1));
            EXPECT_EQ(handle.objp, c.objp);
            // A handle made from no object carries signature -1, as "Killer" shows.
            EXPECT_EQ(handle.sig, c.objp != nullptr ? c.objp->signature : -1);
        }
        // Takes the value off the stack and keeps it as a global, because result_of clears the
        // stack and its chunks can only reach globals.
        lua_setglobal(L, "value");
        if (std::strcmp(c.name, "Hitpos") == 0) {
            EXPECT_EQ(result_of("return tostring(value)"), "(1.000000,-2.500000,0.000000)");
        }
        if (std::strcmp(c.name, "Action") == 0) {
            EXPECT_EQ(result_of("return value"), "FIRE_PRIMARY");
        }
        if (std::strcmp(c.name, "Subsystem") == 0) {
            lua_getglobal(L, "value");
            const ship_subsys_handle handle = *static_cast<const ship_subsys_handle*>(lua_touserdata(L, -1));
            lua_pop(L, 1);
            EXPECT_EQ(handle.objp, c.objp);
            EXPECT_EQ(handle.sig, 81);
            EXPECT_EQ(handle.ss, &turret);
        }
    }
    m_state.pop_hook_variables({"Ship", "Object", "Killer", "Hitpos", "Action", "Subsystem"});
    EXPECT_EQ(hook_variable_count(m_state.get_hook_variables()), 0);
    // Objects is global and outlives the fixture, so the used slots are emptied for later tests.
    Objects[ship_slot].clear();
    Objects[fireball_slot].clear();
}

// With the bitmap manager running on the recording back end and a game folder
// holding "img.tga".
class ScriptStateBitmaps : public ScriptStateApi {
protected:
    void SetUp() override
    {
        imagewriters::TgaImage image;
        image.width = 2;
        image.height = 2;
        image.bpp = 24;
        // 2 x 2 pixels at 24 bits, 3 bytes each, make 12 bytes.
        image.pixels.assign(12, 0x40);
        m_folder.put("data/effects/img.tga", imagewriters::tga_encode(image));
        ASSERT_EQ(m_folder.start(), 0);
        m_recorder = std::make_unique<kest::testing::GrRecorder>(1024, 768);
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        // Empty functions stand in for the drawing calls these tests have no use for.
        gi.reset_viewport_projection = []() {};
        gi.draw_rect = [](int, int, int, int, int, int, int) {};
        bm_set_graphics_interface(gi);
        bm_init();
        // The state comes last, once the folder, the recorder and the bitmap manager are up.
        ScriptStateApi::SetUp();
    }
    void TearDown() override
    {
        // Values still held are collected with the state, after the manager
        // has gone: they release nothing.
        if (bm_inited) {
            // Skipped when the test has already closed the manager itself.
            bm_close();
        }
        // Cleared by hand because m_state belongs to the base class and would otherwise outlive
        // m_recorder and m_folder, which are destroyed first.
        m_state.clear();
        bm_set_graphics_interface(bm_graphics_interface());
        m_recorder.reset();
    }

    // Hands Lua a texture value of the bitmap and lets it collect the value.
    void collect_texture(int bitmap)
    {
        ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(bitmap)));
        // The stack held the only reference to the value, so the full collection that follows
        // finalizes it before this function returns.
        lua_pop(L, 1);
        lua_gc(L, LUA_GCCOLLECT, 0);
    }

    kest::testing::GameFolder m_folder;
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
};

TEST_F(ScriptStateBitmaps, ANameLoadsOnceWhateverItsCase)
{
    const int handle = m_state.load_bitmap("Img");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(m_state.load_bitmap("IMG"), handle);
    EXPECT_EQ(bm_get_entry(handle)->load_count, 1) << "the second name found the first load";
    EXPECT_LT(m_state.load_bitmap("absent"), 0);
}

TEST_F(ScriptStateBitmaps, ACollectedTextureReleasesOnlyABitmapNothingElseHolds)
{
    const int handle = bm_load("img");
    ASSERT_GE(handle, 0);

    // Loaded elsewhere: the texture leaves it.
    collect_texture(handle);
    EXPECT_TRUE(bm_is_valid(handle));
    // The count is still 1, so collecting the texture did not take away the other holder's load
    // either.
    EXPECT_EQ(bm_get_entry(handle)->load_count, 1);

    // Held by nothing else: released with the texture.
    bm_get_entry(handle)->load_count = 0;
    collect_texture(handle);
    EXPECT_FALSE(bm_is_valid(handle));

    // Invalid handles and a manager that has shut down release nothing.
    collect_texture(-1);
    collect_texture(0x7fff0000);
    const int again = bm_load("img");
    ASSERT_GE(again, 0);
    // The same setup that led to a release above, so now only the closed manager can make the
    // difference.
    bm_get_entry(again)->load_count = 0;
    bm_close();
    collect_texture(again);
    EXPECT_FALSE(bm_inited);
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptStateBitmaps, ScriptCodeRunsInTheLuaCodeDebugGroup)
{
    // The parse and run calls below are given no state, so this test opens the global one beside
    // the fixture's own.
    ASSERT_TRUE(The_script_state.create_lua_state());
    const std::string text = "[ ran = true ]";
    load_default_file_text(text.c_str(), text.size());
    reset_parse_position();
    script_function function;
    script_parse_function(function, "Debug group");
    ASSERT_TRUE(function.is_valid());

    // Forgets earlier graphics calls, so the exact list below covers the run alone: one push, one
    // pop and nothing between or around them.
    m_recorder->clear();
    EXPECT_TRUE(run_script_function(function));
    ASSERT_EQ(m_recorder->names(), (std::vector<std::string>{"op_push_debug_group", "op_pop_debug_group"}));
    EXPECT_EQ(m_recorder->last("op_push_debug_group")->s(0), "Lua code");

    // The function refers into the global state, so it is dropped before that state is closed.
    function = script_function();
    The_script_state.clear();
}

} // namespace
