// The scripting state that engine code runs script hooks through: hook
// variables handed to the scripts of a hook, and the conditional hooks run for
// an action. Without a Lua state every operation does nothing.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct lua_State;
class object;
struct ship_subsys_handle;
struct vec3d;

// Action numbers of the conditional hooks that the input layer, the
// mission's arrivals, the ships, the weapons in flight, the AI and the
// campaign run.
enum conditional_hook_action : int {
    CHA_DEATH = 0,
    CHA_COLLIDESHIP = 2,   // "On Ship Collision"
    CHA_COLLIDEWEAPON = 3, // "On Weapon Collision"
    CHA_COLLIDEDEBRIS = 4,
    CHA_COLLIDEASTEROID = 5,
    CHA_MOUSEMOVED = 12,
    CHA_MOUSEPRESSED = 13,
    CHA_MOUSERELEASED = 14,
    CHA_KEYPRESSED = 15,
    CHA_KEYRELEASED = 16,
    CHA_ONWEAPONDELETE = 19,
    CHA_ONTURRETFIRED = 25, // "On Turret Fired"
    CHA_ONSHIPARRIVE = 28,
    CHA_ONWEAPONCREATED = 41,
    CHA_ONSUBSYSTEMDESTROYED = 43,
    CHA_ONGOALSCLEARED = 44,
    CHA_COLLIDEBEAM = 45,
    CHA_CAMPAIGNMISSIONACCEPT = 39, // "On Campaign Mission Accept"
};

class ScriptState {
public:
    // The Lua state is not owned; null means scripting is not running.
    explicit ScriptState(lua_State* L = nullptr) : m_lua(L) {}
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

    lua_State* lua_session() const { return m_lua; }
    // Takes up a Lua state (not owned) once scripting starts; clear() lets go.
    void set_lua_session(lua_State* L) { m_lua = L; }

    // Pushes a value onto the named variable's value stack: format 's' for a
    // text, 'i' for an integer (the overload must match the format).
    void set_hook_variable(const char* name, char format, const char* value);
    void set_hook_variable(const char* name, char format, int value);
    // Pushes each object onto its variable's value stack. Until scripts have
    // an object handle type, the value pushed is nil.
    void push_hook_objects(std::initializer_list<std::pair<const char*, object*>> objects);

    // Pushes a position onto the "Hitpos" variable's value stack.
    void set_hitpos_hook_variable(const vec3d& position);
    // Pushes a subsystem onto the named variable's value stack.
    void set_hook_variable(const char* name, const ship_subsys_handle& subsystem);

    // Removes the most recent value of the variable(s).
    void pop_hook_variable(const char* name);
    void pop_hook_variables(std::initializer_list<const char*> names);

    // Runs the conditional-hook blocks whose conditions hold for the action and
    // returns how many ran; 0 without a Lua state.
    int run_conditional_hooks(int action, object* objp = nullptr, int more_data = 0);

    // Whether a conditional hook of the action overrides the engine's own
    // response for the object. Script conditions need the scripting tables,
    // so only the C++ conditions added below can say so yet.
    bool conditional_hook_overrides(int action, object* objp = nullptr) const;
    using override_condition = std::function<bool(int action, object* objp)>;
    // Adds a condition; conditional_hook_overrides holds when any holds.
    void add_override_condition(override_condition condition);
    void clear_override_conditions();

    // Registers a callback that runs, in order of registration, just before
    // the Lua state goes away; modules that keep references into the state
    // (script functions, values) drop them there.
    using state_destroy_callback = std::function<void(lua_State*)>;
    void on_state_destroy(state_destroy_callback callback);

    // Forgets the hook variables and, when a Lua state is set, runs every
    // state-destroy callback with it and lets go of it. The callbacks stay
    // registered. The state itself belongs to whoever created it.
    void clear();

    // Variable name -> registry references of its values, the current value
    // last. Hooks push before they run and pop afterwards.
    std::unordered_map<std::string, std::vector<int>> hook_variable_map;

    std::vector<state_destroy_callback> state_destroy_callbacks;
    std::vector<override_condition> override_conditions;

private:
    void push_hook_reference(const char* name);

    lua_State* m_lua;
};

// The program's scripting state. It holds no Lua state until scripting starts.
extern ScriptState Script_system;

// Scripts' per-frame value: the frame end sets it back to 0 after the "On
// Frame" hook ran.
extern long long Script_frame_value;

// What a script returned: a number, a text or nothing.
struct script_value {
    bool present = false;
    bool is_number = false;
    double number = 0.0;
    std::string text;
};

// Runs a text as a script in Script_system's Lua state; false when there is
// no state, or the text does not compile or fails. A text starting with "{",
// or with "[" but not ending in "]", is refused; "[...]" runs what is inside.
// The chunk name defaults to "String: " and the text.
bool script_eval_text(const char* text, const char* chunk_name = nullptr);
// The same with "return " put before the text; result receives what the
// script gave.
bool script_eval_text_with_result(const char* text, script_value& result, const char* chunk_name = nullptr);
