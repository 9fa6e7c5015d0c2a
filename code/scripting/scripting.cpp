// The script system object: its Lua state from creation to tear-down, the
// hooks it declares itself, init functions and the bitmap cache.
#include "scripting/scripting.h"

#include "scripting/ade.h"
#include "scripting/ade_services.h"
#include "scripting/hook_api.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaUtil.h"
#include "scripting/scripting_local.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "executor/Executor.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"

#include <lua.hpp>

#include <cstdlib>
#include <cstring>

// Brings a Lua state up and takes it down again around one ScriptState object. create_lua_state
// opens the state, restricts its libraries, installs the interface and the constants, and only
// then hands it to set_lua_state, which closes a previous state through close_lua_state.
// Conditional hooks, hook variables and init functions can hold references into that state, so
// close_lua_state drops them whether it is reached from clear, the destructor or a replacement.
// The bitmap cache and the destroy callbacks belong to the object instead and carry over to the
// next state.
ScriptState The_script_state("MV2_Open Scripting");
long long Script_frame_value = 0;

namespace {

// Registry key for the address of the owning ScriptState: create_lua_state writes it and
// from_lua_state reads it back.
const char Script_state_key[] = "QRT_ScriptState";
const char Default_script_name[] = "cfile_require.lua";

// The hooks the script system declares, in this order, each with the action
// number its conditional hooks are filed under.
const std::vector<std::shared_ptr<BuiltinHook>> Script_builtin_hooks = {
    BuiltinHook::create_shared("On Game Init", CHA_GAMEINIT),
    BuiltinHook::create_shared("On Splash Screen", CHA_SPLASHSCREEN),
    BuiltinHook::create_shared("On State Start", CHA_ONSTATESTART),
    BuiltinHook::create_shared("On Action", CHA_ONACTION),
    BuiltinHook::create_shared("On Action Stopped", CHA_ONACTIONSTOPPED),
    BuiltinHook::create_shared("On Key Pressed", CHA_KEYPRESSED),
    BuiltinHook::create_shared("On Key Released", CHA_KEYRELEASED),
    BuiltinHook::create_shared("On Mouse Moved", CHA_MOUSEMOVED),
    BuiltinHook::create_shared("On Mouse Pressed", CHA_MOUSEPRESSED),
    BuiltinHook::create_shared("On Mouse Released", CHA_MOUSERELEASED),
    BuiltinHook::create_shared("On State End", CHA_ONSTATEEND),
    BuiltinHook::create_shared("On Mission Start", CHA_MISSIONSTART),
    BuiltinHook::create_shared("On HUD Draw", CHA_HUDDRAW),
    BuiltinHook::create_shared("On Ship Collision", CHA_COLLIDESHIP),
    BuiltinHook::create_shared("On Weapon Collision", CHA_COLLIDEWEAPON),
    BuiltinHook::create_shared("On Debris Collision", CHA_COLLIDEDEBRIS),
    BuiltinHook::create_shared("On Asteroid Collision", CHA_COLLIDEASTEROID),
    BuiltinHook::create_shared("On Object Render", CHA_OBJECTRENDER),
    BuiltinHook::create_shared("On Death", CHA_DEATH),
    BuiltinHook::create_shared("On Mission End", CHA_MISSIONEND),
    BuiltinHook::create_shared("On Weapon Delete", CHA_ONWEAPONDELETE),
    BuiltinHook::create_shared("On Weapon Equipped", CHA_ONWEAPONEQUIPPED),
    BuiltinHook::create_shared("On Weapon Fired", CHA_ONWEAPONFIRED),
    BuiltinHook::create_shared("On Weapon Selected", CHA_ONWEAPONSELECTED),
    BuiltinHook::create_shared("On Weapon Deselected", CHA_ONWEAPONDESELECTED),
    BuiltinHook::create_shared("On Gameplay Start", CHA_GAMEPLAYSTART),
    BuiltinHook::create_shared("On Turret Fired", CHA_ONTURRETFIRED),
    BuiltinHook::create_shared("On Primary Fire", CHA_ONPRIMARYFIRE),
    BuiltinHook::create_shared("On Secondary Fire", CHA_ONSECONDARYFIRE),
    BuiltinHook::create_shared("On Ship Arrive", CHA_ONSHIPARRIVE),
    BuiltinHook::create_shared("On Beam Collision", CHA_COLLIDEBEAM),
    BuiltinHook::create_shared("On Afterburner Engage", CHA_AFTERBURNERSTART),
    BuiltinHook::create_shared("On Afterburner Stop", CHA_AFTERBURNEREND),
    BuiltinHook::create_shared("On Beam Fire", CHA_BEAMFIRE),
    BuiltinHook::create_shared("On Simulation", CHA_SIMULATION),
    BuiltinHook::create_shared("On Load Screen", CHA_LOADSCREEN),
    BuiltinHook::create_shared("On Campaign Mission Accept", CHA_CAMPAIGNMISSIONACCEPT),
    BuiltinHook::create_shared("On Ship Depart", CHA_ONSHIPDEPART),
    BuiltinHook::create_shared("On Weapon Created", CHA_ONWEAPONCREATED),
    BuiltinHook::create_shared("On Waypoints Done", CHA_ONWAYPOINTSDONE),
    BuiltinHook::create_shared("On Subsystem Destroyed", CHA_ONSUBSYSTEMDESTROYED),
    BuiltinHook::create_shared("On Goals Cleared", CHA_ONGOALSCLEARED),
    BuiltinHook::create_shared("On Briefing Stage", CHA_ONBRIEFSTAGE),
};

// Lua's allocator: a request of size 0 frees; a failed reallocation is
// reported as running out of memory.
void* script_lua_allocate(void*, void* block, std::size_t, std::size_t size)
{
    // Lua also asks for size 0 with a null block, which free accepts. Returning null here is what
    // Lua's allocator contract expects for a freed block.
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return mem_realloc_checked(block, size);
}

// The table index must be absolute: pushing the nil moves the top, so an index of -1 would then
// name the nil and not the table. lua_setfield pops the nil, which leaves the stack as it was.
void set_field_nil(lua_State* L, int table, const char* field)
{
    lua_pushnil(L);
    lua_setfield(L, table, field);
}

// Scripts may not start programs or load native code, and may not remove or
// rename files through the os library. What stays of "package" is the preload
// table and the search for Lua files; "debug" stays for the error reports'
// traceback.
void script_restrict_libraries(lua_State* L)
{
    // A library that is not there reads as nil. The table check skips it, and the pop after each
    // block removes whatever was pushed, so the stack ends level on both paths.
    lua_getglobal(L, "os");
    if (lua_istable(L, -1)) {
        const int os = lua_gettop(L);
        set_field_nil(L, os, "execute");
        set_field_nil(L, os, "remove");
        set_field_nil(L, os, "rename");
    }
    lua_pop(L, 1);

    lua_getglobal(L, "io");
    if (lua_istable(L, -1)) {
        set_field_nil(L, lua_gettop(L), "popen");
    }
    lua_pop(L, 1);

    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        const int package = lua_gettop(L);
        set_field_nil(L, package, "loadlib");
        lua_getfield(L, package, "loaders");
        if (lua_istable(L, -1)) {
            // Searchers 3 and 4 load C libraries; searchers 1 and 2 (preload,
            // Lua files) stay.
            const int loaders = lua_gettop(L);
            // Cleared from the end down, so the list never has a hole in the middle. With four
            // searchers, i takes 4 and then 3, and entries 1 and 2 remain.
            for (int i = static_cast<int>(lua_objlen(L, loaders)); i > 2; --i) {
                lua_pushnil(L);
                lua_rawseti(L, loaders, i);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// Makes each enumeration constant a Lua global under its own name. The service table must be
// filled before the state is created, since without the list or the push function no constant is
// installed. If two entries share a name, the later one replaces the earlier.
void script_install_enumerations(lua_State* L)
{
    if (Ade_services.enumerations == nullptr || Ade_services.push_enumeration == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < Ade_services.enumeration_count; ++i) {
        const ade_enumeration_def& def = Ade_services.enumerations[i];
        Ade_services.push_enumeration(L, def.value, true);
        lua_setglobal(L, def.name);
    }
}

} // namespace

bool script_function::is_valid() const
{
    // Only the reference decides: language is already SC_LUA for code that then failed to compile.
    return function.has_reference();
}

int hook_variable_count(const hook_variable_map& variables)
{
    int count = 0;
    for (const auto& entry : variables) {
        // A name whose value stack is empty is not counted: two values under one name and none
        // under another give 1.
        if (!entry.second.empty()) {
            ++count;
        }
    }
    return count;
}

ScriptState::ScriptState(const char* name)
{
    if (name != nullptr) {
        std::strncpy(m_name, name, sizeof(m_name) - 1);
    }
    // strncpy writes no terminator when the name fills the 31 bytes it may copy, so the last byte
    // is set here. A null name leaves the text empty.
    m_name[sizeof(m_name) - 1] = '\0';
}

ScriptState::~ScriptState()
{
    clear();
}

bool ScriptState::create_lua_state()
{
    log_printf("LUA: Opening LUA state...\n");
    lua_State* L = lua_newstate(&script_lua_allocate, nullptr);
    if (L == nullptr) {
        report_warning(LOCATION, "Could not initialize Lua");
        return false;
    }

    log_printf("LUA: Initializing base Lua libraries...\n");
    luaL_openlibs(L);
    luacpp::init_main_thread(L);
    // The registry holds the object's plain address, so the object must stay where it is for as
    // long as the state lives.
    lua_pushlightuserdata(L, this);
    lua_setfield(L, LUA_REGISTRYINDEX, Script_state_key);
    // Done after the libraries are opened and before the default script runs, so that no script
    // gets to keep a copy of a removed function.
    script_restrict_libraries(L);

    log_printf("LUA: Beginning ADE initialization\n");
    ade_install_entries(L);

    log_printf("ADE: Initializing enumeration constants...\n");
    script_install_enumerations(L);

    log_printf("ADE: Assigning Lua session...\n");
    // Must come before the default script: replacing an earlier state empties the hook lists and
    // the executors, which would also discard what the default script had just set up.
    set_lua_state(L);

    log_printf("ADE: Loading default scripts...\n");
    // An error in the default script is reported inside the call, so creation still counts as
    // successful.
    load_default_script(L);
    return true;
}

void ScriptState::load_default_script(lua_State* L)
{
    QRT_string source;
    QRT_string chunk_name;
    if (Enable_external_default_scripts && cfile_exists_unpacked(Default_script_name, CF_TYPE_SCRIPTS)) {
        cfile_stream* cfp = cfile_open(LOCATION, Default_script_name, "rb", CFILE_NORMAL, CF_TYPE_SCRIPTS);
        if (cfp == nullptr) {
            // The file was listed but cannot be read: the built-in text serves.
            report_warning(LOCATION, "Failed to open default file '%s'; the built-in one is used instead.",
                Default_script_name);
        } else {
            source = script_read_open_file(cfp);
            cfile_close(cfp);
            chunk_name = Default_script_name;
        }
    }
    // An empty chunk name means that no external file was read. The name is tested and not the
    // source, so an external file without content still replaces the built-in text.
    if (chunk_name.empty()) {
        const builtin_file file = builtin_file_lookup(Default_script_name);
        if (file.contents != nullptr) {
            source.assign(reinterpret_cast<const char*>(file.contents), file.size);
        }
        // The prefix lets error messages tell the built-in text from an external file of the same
        // name.
        chunk_name = "default ";
        chunk_name += Default_script_name;
    }

    // Compile errors and errors raised while running both arrive as LuaException and are reported
    // the same way.
    try {
        script_compile(L, source, chunk_name).invoke(L);
    } catch (const luacpp::LuaException& e) {
        report_lua_error(L, "Error while loading default script: %s", e.what());
    }
}

void ScriptState::close_lua_state()
{
    // Every reference into the state goes before the state does.
    m_conditional_hooks.clear();
    m_hook_variables.clear();
    m_init_functions.clear();
    // Without a state the destroy callbacks do not run, so calling clear and later the destructor
    // runs them once for a given state.
    if (m_lua != nullptr) {
        // Deferred callbacks hold references into the state too (every wait
        // a script started), and nothing drains the simulation executor.
        executor::OnFrameExecutor->clear();
        executor::OnSimulationExecutor->clear();
        // m_lua is still set here, so a callback can work with the open state. A callback must not
        // register another one, because growing the list would invalidate this loop.
        for (const auto& callback : m_state_destroy_callbacks) {
            callback(m_lua);
        }
        lua_close(m_lua);
        m_lua = nullptr;
    }
}

void ScriptState::set_lua_state(lua_State* L)
{
    // Setting the state already held closes nothing and keeps the hooks, variables and init
    // functions.
    if (m_lua != L) {
        close_lua_state();
    }
    m_lua = L;
    if (L != nullptr) {
        m_languages |= SC_LUA;
    } else {
        m_languages &= ~SC_LUA;
    }
}

ScriptState* ScriptState::from_lua_state(lua_State* L)
{
    // The registry is shared by all coroutines of a state, so the lookup also works when L is a
    // coroutine.
    lua_getfield(L, LUA_REGISTRYINDEX, Script_state_key);
    Assertion(lua_islightuserdata(L, -1), "Function called for Lua state that is not properly set up!");
    auto* state = static_cast<ScriptState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return state;
}

void ScriptState::add_init_function(script_function function)
{
    m_init_functions.push_back(std::move(function));
}

// A function added while this runs goes into the emptied member list and waits for the next call.
void ScriptState::run_init_functions()
{
    // Taken out first, so that a function which adds another (or clears the
    // state) does not change the list being walked.
    std::vector<script_function> functions;
    functions.swap(m_init_functions);
    for (const script_function& function : functions) {
        if (!function.is_valid()) {
            continue;
        }
        try {
            // Runs in the state the function itself refers to, not in whatever m_lua holds at that
            // moment.
            function.function.invoke(function.function.get_state());
        } catch (const luacpp::LuaException&) {
            // Its error handler has reported it; the next one runs.
        }
    }
}

int ScriptState::load_bitmap(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (const script_image& image : m_images) {
        // Names differing only in case share one entry: after "Logo" is loaded, asking for "logo"
        // returns the same handle without another load.
        if (stricmp_ascii(image.fname.c_str(), name) == 0) {
            return image.handle;
        }
    }
    // Without a loading service the result is -1, as for a null name. Failures are not stored, so
    // the next request for the name tries again.
    const int handle = Ade_services.load_bitmap != nullptr ? Ade_services.load_bitmap(name) : -1;
    if (handle < 0) {
        return handle;
    }
    script_image image;
    image.fname = name;
    image.handle = handle;
    m_images.push_back(std::move(image));
    return handle;
}

// The callback stays registered after a state closes and runs again when a later state does, so it
// must cope with being called more than once.
void ScriptState::on_state_destroy(state_destroy_callback callback)
{
    m_state_destroy_callbacks.push_back(std::move(callback));
}

void ScriptState::clear()
{
    close_lua_state();
    // create_lua_state does not set the name again, so a system reopened after clear has an empty
    // one.
    m_name[0] = '\0';
    m_languages = 0;
}
