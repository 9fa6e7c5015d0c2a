// The script system: the one Lua state the engine runs scripts in, with what
// lives as long as it (init functions, hook variables, bitmaps loaded for
// scripts, the callbacks run before it closes), the hooks the system declares
// itself, and the pieces of script code read from tables and Lua files.
// Main thread only. Without a Lua state every hook operation does nothing.
#pragma once

#include "scripting/ade.h"
#include "scripting/lua/LuaFunction.h"

#include "globalincs/pstypes.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct lua_State;
class object;
struct ship_subsys_handle;
struct vec3d;

namespace luacpp {
class UniqueLuaReference;
} // namespace luacpp
namespace scripting {
class HookBase;
} // namespace scripting

// Action numbers under which conditional hooks are filed and fired: the ids
// of the built-in hooks, and 1 for "On Frame", which the graphics front end
// declares. 32 and 33 are not used.
enum conditional_hook_action : int {
    CHA_DEATH = 0,                  // "On Death"
    CHA_ONFRAME = 1,                // "On Frame"
    CHA_COLLIDESHIP = 2,            // "On Ship Collision"
    CHA_COLLIDEWEAPON = 3,          // "On Weapon Collision"
    CHA_COLLIDEDEBRIS = 4,          // "On Debris Collision"
    CHA_COLLIDEASTEROID = 5,        // "On Asteroid Collision"
    CHA_HUDDRAW = 6,                // "On HUD Draw"
    CHA_OBJECTRENDER = 7,           // "On Object Render"
    CHA_SPLASHSCREEN = 8,           // "On Splash Screen"
    CHA_GAMEINIT = 9,               // "On Game Init"
    CHA_MISSIONSTART = 10,          // "On Mission Start"
    CHA_MISSIONEND = 11,            // "On Mission End"
    CHA_MOUSEMOVED = 12,            // "On Mouse Moved"
    CHA_MOUSEPRESSED = 13,          // "On Mouse Pressed"
    CHA_MOUSERELEASED = 14,         // "On Mouse Released"
    CHA_KEYPRESSED = 15,            // "On Key Pressed"
    CHA_KEYRELEASED = 16,           // "On Key Released"
    CHA_ONSTATESTART = 17,          // "On State Start"
    CHA_ONSTATEEND = 18,            // "On State End"
    CHA_ONWEAPONDELETE = 19,        // "On Weapon Delete"
    CHA_ONWEAPONEQUIPPED = 20,      // "On Weapon Equipped"
    CHA_ONWEAPONFIRED = 21,         // "On Weapon Fired"
    CHA_ONWEAPONSELECTED = 22,      // "On Weapon Selected"
    CHA_ONWEAPONDESELECTED = 23,    // "On Weapon Deselected"
    CHA_GAMEPLAYSTART = 24,         // "On Gameplay Start"
    CHA_ONTURRETFIRED = 25,         // "On Turret Fired"
    CHA_ONPRIMARYFIRE = 26,         // "On Primary Fire"
    CHA_ONSECONDARYFIRE = 27,       // "On Secondary Fire"
    CHA_ONSHIPARRIVE = 28,          // "On Ship Arrive"
    CHA_COLLIDEBEAM = 29,           // "On Beam Collision"
    CHA_ONACTION = 30,              // "On Action"
    CHA_ONACTIONSTOPPED = 31,       // "On Action Stopped"
    CHA_AFTERBURNERSTART = 34,      // "On Afterburner Engage"
    CHA_AFTERBURNEREND = 35,        // "On Afterburner Stop"
    CHA_BEAMFIRE = 36,              // "On Beam Fire"
    CHA_SIMULATION = 37,            // "On Simulation"
    CHA_LOADSCREEN = 38,            // "On Load Screen"
    CHA_CAMPAIGNMISSIONACCEPT = 39, // "On Campaign Mission Accept"
    CHA_ONSHIPDEPART = 40,          // "On Ship Depart"
    CHA_ONWEAPONCREATED = 41,       // "On Weapon Created"
    CHA_ONWAYPOINTSDONE = 42,       // "On Waypoints Done"
    CHA_ONSUBSYSTEMDESTROYED = 43,  // "On Subsystem Destroyed"
    CHA_ONGOALSCLEARED = 44,        // "On Goals Cleared"
    CHA_ONBRIEFSTAGE = 45,          // "On Briefing Stage"
};

// Languages of script code; bit 0 of ScriptState's language set is Lua.
constexpr int SC_NONE = 0;
constexpr int SC_LUA = 1;

// A compiled piece of script code. The function is empty when compiling
// failed or nothing was given; only valid functions are ever called.
struct script_function {
    // SC_NONE until reading its code begins, then SC_LUA.
    int language = SC_NONE;
    luacpp::LuaFunction function;

    // Holds a reference into a Lua state.
    bool is_valid() const;
};

// The code attached to one action: the function that may override the
// engine's default behaviour, then the hook function itself.
struct script_hook {
    script_function override_function;
    script_function hook_function;

    // The override function alone does not make a hook set.
    bool is_set() const { return hook_function.is_valid(); }
};

// Kinds of conditions under which a conditional-hook block runs.
enum script_condition_kind : int {
    CHC_NONE = -1,
    CHC_MISSION = 0,
    CHC_SHIP = 1,
    CHC_SHIPCLASS = 2,
    CHC_SHIPTYPE = 3,
    CHC_STATE = 4,
    CHC_CAMPAIGN = 5,
    CHC_WEAPONCLASS = 6,
    CHC_OBJECTTYPE = 7,
    CHC_KEYPRESS = 8,
    CHC_ACTION = 9,
    CHC_VERSION = 10,
    CHC_APPLICATION = 11,
};

// A block holds at most this many conditions.
constexpr int MAX_HOOK_CONDITIONS = 8;

struct script_condition {
    // CHC_NONE marks a free slot.
    int condition_type = CHC_NONE;
    QRT_string data;
};

// Code attached to one hook: its id, then the override and hook functions.
struct script_action {
    int action_type = -1;
    script_hook hook;
};

// Actions that run when their hook fires while every condition holds. A
// block without conditions (a global hook) runs on every firing. Copies share
// the compiled functions.
class conditional_hook_block {
public:
    // Takes the first free slot; false when all are used.
    bool add_condition(const script_condition& condition);
    // Keeps an action whose hook function compiled; false otherwise.
    bool add_action(const script_action& action);
    // Whether the block runs for a firing of the action with the object (may
    // be null) and the extra data.
    bool conditions_hold(int action, object* objp, int more_data) const;
    // Runs the hook function of each action of the type, in order; a failing
    // one does not stop the others.
    bool run(int action) const;
    // Whether an override function of an action of the type returns true;
    // conditions are not looked at and no hook function runs.
    bool is_override(int action) const;

    const std::vector<script_action>& get_actions() const { return m_actions; }
    const script_condition& get_condition(int slot) const { return m_conditions[slot]; }

private:
    std::vector<script_action> m_actions;
    script_condition m_conditions[MAX_HOOK_CONDITIONS];
};

// A bitmap loaded for scripts, by the name it was asked for.
struct script_image {
    QRT_string fname;
    int handle = -1;
};

// Hook variable name -> its values, the current one last. A reference keeps
// its value alive in the Lua registry until the last holder drops it.
using hook_variable_map =
    std::unordered_map<QRT_string, std::vector<std::shared_ptr<luacpp::UniqueLuaReference>>>;

// The number of hook variables scripts can read: names holding at least one
// value, each counted once.
int hook_variable_count(const hook_variable_map& variables);

class ScriptState {
public:
    // The name is cut to 31 characters.
    explicit ScriptState(const char* name);
    // Runs clear(): the destroy callbacks run and the Lua state closes.
    ~ScriptState();
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

    // Opens the Lua state: standard libraries, registry keys, the scripting
    // interface, the enumeration constants and the default script. False
    // (after a warning) when Lua cannot give a state.
    bool create_lua_state();

    lua_State* get_lua_state() const { return m_lua; }
    // Closes the current state, if any, as clear() does (references dropped,
    // destroy callbacks run), and takes the new one, owned from now on; null
    // leaves the system without Lua.
    void set_lua_state(lua_State* L);
    // The script system a state was created by. A state that did not come from
    // create_lua_state is a program error.
    static ScriptState* from_lua_state(lua_State* L);

    const char* get_name() const { return m_name; }
    int get_languages() const { return m_languages; }

    // The documentation record of the whole scripting interface: conditions,
    // hooks by name, global hook variables, the registry and the enumerations.
    scripting::ScriptingDocumentation build_documentation(const ade_doc_error_reporter& reporter) const;

    // Functions run once at game initialisation.
    void add_init_function(script_function function);
    // Runs every init function in order, then forgets them all. A function
    // that fails has been reported by its error handler; the others still run.
    void run_init_functions();
    std::size_t init_function_count() const { return m_init_functions.size(); }

    // The bitmap handle for a name, loading it the first time; names compare
    // without case. A failed load (negative result) is not kept.
    int load_bitmap(const char* name);

    // Compiles and runs a text of code: a text starting with "{" is refused,
    // one starting with "[" must end with "]" and runs what lies between. The
    // chunk name defaults to "String: " and the text. False when refused,
    // without a state, or when the code fails (reported).
    bool eval_string(const char* code, const char* chunk_name = nullptr);

    // ---- Hook variables ----
    // Pushes a value onto the named variable's stack under the one-character
    // format ('s' a text, 'i' an integer, 'b' a boolean); format 0 sets
    // nothing.
    void set_hook_variable(const char* name, char format, const char* value);
    void set_hook_variable(const char* name, char format, int value);
    void set_hook_variable(const char* name, char format, bool value);
    // Pushes each object's handle onto its variable's stack (null gives the
    // invalid object handle).
    void push_hook_objects(std::initializer_list<std::pair<const char*, object*>> objects);
    void set_hook_object(const char* name, object* objp);
    // Pushes a mission message by number as a "message" handle.
    void set_hook_message(const char* name, int message_num);
    // Pushes a position as a "vector" onto the "Hitpos" variable's stack.
    void set_hitpos_hook_variable(const vec3d& position);
    // Pushes a "subsystem" handle onto the named variable's value stack (nil
    // without the scripting API).
    void set_hook_variable(const char* name, const ship_subsys_handle& subsystem);
    // Removes the most recent value of each variable; a name without a value
    // is passed over.
    void pop_hook_variable(const char* name);
    void pop_hook_variables(std::initializer_list<const char*> names);
    hook_variable_map& get_hook_variables() { return m_hook_variables; }
    const hook_variable_map& get_hook_variables() const { return m_hook_variables; }

    // ---- Conditional hooks ----
    void add_conditional_hook_block(conditional_hook_block block);
    std::vector<conditional_hook_block>& get_conditional_hooks() { return m_conditional_hooks; }
    // Runs the actions of the type in every block whose conditions hold and
    // returns how many blocks held, with or without such an action; 0
    // without a Lua state. Blocks scripts add during the run run in it.
    int run_conditional_hooks(int action, object* objp = nullptr, int more_data = 0);

    // Whether an override function of the action, in a block whose conditions
    // hold for the object (extra data 0), returns true: the engine then skips
    // its own response. No hook function runs.
    bool conditional_hook_overrides(int action, object* objp = nullptr);

    // ---- Tear-down ----
    // Registers a callback that runs, in order of registration, just before
    // the Lua state closes; modules that keep references into the state
    // (script functions, values) drop them there.
    using state_destroy_callback = std::function<void(lua_State*)>;
    void on_state_destroy(state_destroy_callback callback);
    const std::vector<state_destroy_callback>& get_state_destroy_callbacks() const
    {
        return m_state_destroy_callbacks;
    }

    // Drops the hook variables and the init functions, then, when a Lua state
    // exists, the callbacks queued on the two global executors, runs every
    // state-destroy callback with the state and closes it; the name and the
    // language set are emptied. Bitmaps and the callbacks stay.
    void clear();

private:
    // Drops every reference into the state, runs the destroy callbacks and
    // closes it.
    void close_lua_state();
    // Runs the default script "cfile_require.lua" in the new state.
    void load_default_script(lua_State* L);
    // Takes the value on top of the stack as the variable's newest value.
    void push_top_as_hook_variable(const char* name);

    char m_name[32] = {};
    int m_languages = 0;
    lua_State* m_lua = nullptr;
    std::vector<script_image> m_images;
    std::vector<conditional_hook_block> m_conditional_hooks;
    std::vector<script_function> m_init_functions;
    hook_variable_map m_hook_variables;
    std::vector<state_destroy_callback> m_state_destroy_callbacks;
};

// The program's script system. It holds no Lua state until scripting starts.
extern ScriptState The_script_state;

// Scripts' per-frame value: the frame end sets it back to 0 after the "On
// Frame" hook ran.
extern long long Script_frame_value;

// ---- Script code ----

// Reads one piece of code at the parse position and compiles it in the
// script system's state: "[[file]]" (the file's whole content, from the
// scripts folder), "[code]" (brackets nest; the code keeps the table's line
// numbers) or the rest of the line as an expression whose value is returned.
// Failures are reported and leave the function empty.
void script_parse_function(script_function& function, const char* chunk_name);
// Reads the hook function, then an optional "+Override:" and the override
// function, named after the chunk name with " override" added. Without a
// chunk name the code is named "script_parse() count %d" with the number of
// calls so far.
void script_parse(script_hook& hook, const char* chunk_name = nullptr);
// Compiles a plain Lua file of the tables folder as an init function.
void script_load_lua_file(const char* filename);
// Runs a valid function without arguments; true also for one that is not
// valid (nothing runs), false when it raised an error.
bool run_script_function(const script_function& function);
// Runs as run_script_function and reads the first result, when there is one,
// as a boolean into *result (when given).
bool script_call_returning_bool(const script_function& function, bool* result);

// ---- Conditional hooks from tables ----

// The condition kind of a name, case ignored; CHC_NONE for none.
int script_condition_from_name(const char* name);
// Every condition name, in the order the reader tries them.
std::vector<const char*> script_condition_names();
// The id of the hook of exactly that name; -1 for none.
int script_hook_id_from_name(const char* name);
// At the parse position: "$" and a condition name and ":" are consumed and
// its kind returned; CHC_NONE (nothing consumed) otherwise.
int script_parse_condition();
// At the parse position: "$" and a hook name and ":" are consumed and the
// hook returned; null (nothing consumed) otherwise.
const scripting::HookBase* script_parse_action();
// Reads one block of the "#Conditional Hooks" section into the script
// system. False when no block starts here, or when none of its actions
// compiled (the block is then dropped with a warning).
bool script_parse_conditional_hook_block(const char* filename);
// Reads one piece of code (and its override) as a block without conditions
// for the action; the block is kept even when the code did not compile.
void script_parse_global_hook(int action_type, const char* chunk_name);
// Reads one scripting table; a parse error ends the file, with a log line,
// and keeps what was read.
void script_parse_table(const char* filename);
// Opens the Lua state, writes "scripting.html" and "scripting.json" in the
// current folder as asked, and reads "scripting.tbl", the "*-sct.tbm" tables
// and the "*-sct.lua" files. After a failed state creation nothing is read.
void script_init(bool output_html, bool output_json);

// What a script returned: a number, a text or nothing.
struct script_value {
    bool present = false;
    bool is_number = false;
    double number = 0.0;
    QRT_string text;
};

// As ScriptState::eval_string on the program's script system, with "return "
// put before the code; result receives what the script gave.
bool script_eval_text_with_result(const char* text, script_value& result, const char* chunk_name = nullptr);
