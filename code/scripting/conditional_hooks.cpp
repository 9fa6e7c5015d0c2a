// Conditional hooks: blocks of actions that run when a hook fires under up to
// eight conditions on the situation, read from the scripting tables or added
// by scripts. The conditions on game data (mission, state, objects, weapons,
// keys and controls) are answered by the scripting API above the game
// modules, through Ade_services; the core answers the version and the
// application itself.
#include "scripting/scripting.h"

#include "scripting/ade_services.h"
#include "scripting/hook_api.h"

#include "globalincs/switches.h"
#include "globalincs/version.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

#include <cstdio>
#include <string>

namespace {

// Ties a table spelling to its CHC_ value. The lookups in both directions and the table reader
// walk one array of these, so a condition added there is known to them at once; conditions_hold
// needs its own case for the new value, or its default branch passes it over like a free slot.
struct condition_name {
    const char* name;
    int kind;
};

// In the order the reader tries them.
const condition_name Condition_names[] = {
    {"State", CHC_STATE},
    {"Campaign", CHC_CAMPAIGN},
    {"Mission", CHC_MISSION},
    {"Object Type", CHC_OBJECTTYPE},
    {"Ship", CHC_SHIP},
    {"Ship class", CHC_SHIPCLASS},
    {"Ship type", CHC_SHIPTYPE},
    {"Weapon class", CHC_WEAPONCLASS},
    {"KeyPress", CHC_KEYPRESS},
    {"Action", CHC_ACTION},
    {"Version", CHC_VERSION},
    {"Application", CHC_APPLICATION},
};

bool equals_ignoring_case(const QRT_string& value, const char* name)
{
    return stricmp_ascii(value.c_str(), name) == 0;
}

// Accepts the full three-part version or just its first two parts. If the program were 3.8.1, the
// values "3.8.1" and "3.8" would match, while "3" and "3.8.0" would not, since the whole text is
// compared.
bool version_matches(const QRT_string& value)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%i.%i.%i", VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD);
    if (equals_ignoring_case(value, text)) {
        return true;
    }
    std::snprintf(text, sizeof(text), "%i.%i", VERSION_MAJOR, VERSION_MINOR);
    return equals_ignoring_case(value, text);
}

// Kest_running picks one list, so a condition naming the editor fails in the game and the other
// way round. One matching spelling is enough.
bool application_matches(const QRT_string& value)
{
    static const char* const Editor_names[] = {"KEST2_Open", "KEST2Open", "KEST 2", "KEST"};
    static const char* const Game_names[] = {"MV2_Open", "MV2Open", "Morvane 2", "Morvane"};
    for (const char* name : Kest_running ? Editor_names : Game_names) {
        if (equals_ignoring_case(value, name)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Ignores ASCII letter case and expects the bare name, without the "$" and ":" that
// script_parse_condition looks for. A null or unknown name gives CHC_NONE, the value that also
// marks a free slot, so a caller must check for it before building a condition.
int script_condition_from_name(const char* name)
{
    if (name == nullptr) {
        return CHC_NONE;
    }
    for (const condition_name& condition : Condition_names) {
        if (stricmp_ascii(condition.name, name) == 0) {
            return condition.kind;
        }
    }
    return CHC_NONE;
}

const char* script_condition_name(int kind)
{
    for (const condition_name& condition : Condition_names) {
        if (condition.kind == kind) {
            return condition.name;
        }
    }
    return "";
}

std::vector<const char*> script_condition_names()
{
    std::vector<const char*> names;
    for (const condition_name& condition : Condition_names) {
        names.push_back(condition.name);
    }
    return names;
}

// Unlike condition names, hook names must match in letter case too. An unknown or null name gives
// -1.
int script_hook_id_from_name(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (const scripting::HookBase* hook : scripting::HookBase::getAllHooks()) {
        if (hook->getHookName() == name) {
            return hook->getHookIdentifier();
        }
    }
    return -1;
}

// Takes the first slot whose type is CHC_NONE, so conditions are kept, and later tested, in the
// order they were added. With every slot taken the block stays unchanged and the result is false.
bool conditional_hook_block::add_condition(const script_condition& condition)
{
    for (script_condition& slot : m_conditions) {
        if (slot.condition_type == CHC_NONE) {
            slot = condition;
            return true;
        }
    }
    return false;
}

bool conditional_hook_block::add_action(const script_action& action)
{
    if (!action.hook.is_set()) {
        return false;
    }
    m_actions.push_back(action);
    return true;
}

// The filled slots are tested in order, stopping at the first that fails; a block with no
// conditions therefore holds. objp and more_data are only passed on to the service.
bool conditional_hook_block::conditions_hold(int action, object* objp, int more_data) const
{
    for (const script_condition& condition : m_conditions) {
        switch (condition.condition_type) {
        case CHC_VERSION:
            if (!version_matches(condition.data)) {
                return false;
            }
            break;
        case CHC_APPLICATION:
            if (!application_matches(condition.data)) {
                return false;
            }
            break;
        case CHC_MISSION:
        case CHC_SHIP:
        case CHC_SHIPCLASS:
        case CHC_SHIPTYPE:
        case CHC_STATE:
        case CHC_CAMPAIGN:
        case CHC_WEAPONCLASS:
        case CHC_OBJECTTYPE:
        case CHC_KEYPRESS:
        case CHC_ACTION: {
            if (Ade_services.test_condition == nullptr) {
                return false;
            }
            const int result = Ade_services.test_condition(
                condition.condition_type, condition.data.c_str(), action, objp, more_data);
            // This answer settles the whole block at once: later slots are not looked at, so the
            // order of adding matters. With such a condition in slot 0 and a version that does not
            // match in slot 1, the block still holds; swapped, it fails.
            if (result == ADE_CONDITION_ENDS_HELD) {
                return true;
            }
            if (result != ADE_CONDITION_HOLDS) {
                return false;
            }
            break;
        }
        default:
            // A free slot.
            break;
        }
    }
    return true;
}

bool conditional_hook_block::run(int action) const
{
    // A copy: a script may add blocks, moving this one.
    const std::vector<script_action> actions = m_actions;
    for (const script_action& entry : actions) {
        if (entry.action_type == action) {
            run_script_function(entry.hook.hook_function);
        }
    }
    return true;
}

bool conditional_hook_block::is_override(int action) const
{
    const std::vector<script_action> actions = m_actions;
    for (const script_action& entry : actions) {
        if (entry.action_type != action || !entry.hook.hook_function.is_valid()) {
            continue;
        }
        bool overrides = false;
        script_call_returning_bool(entry.hook.override_function, &overrides);
        if (overrides) {
            return true;
        }
    }
    return false;
}

void ScriptState::add_conditional_hook_block(conditional_hook_block block)
{
    m_conditional_hooks.push_back(std::move(block));
}

// Conditions are tested just before each block runs, so what an earlier block's script changed can
// decide whether a later one runs. The count is of blocks whose conditions held, including those
// with no entry for this action.
int ScriptState::run_conditional_hooks(int action, object* objp, int more_data)
{
    if (m_lua == nullptr) {
        return 0;
    }
    // By position over the current count: blocks a script adds during the run
    // run in it too, and no reference into the list is held across a script.
    int count = 0;
    for (std::size_t i = 0; i < m_conditional_hooks.size(); ++i) {
        if (!m_conditional_hooks[i].conditions_hold(action, objp, more_data)) {
            continue;
        }
        ++count;
        const conditional_hook_block block = m_conditional_hooks[i];
        block.run(action);
    }
    return count;
}

bool ScriptState::conditional_hook_overrides(int action, object* objp)
{
    if (m_lua == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < m_conditional_hooks.size(); ++i) {
        if (!m_conditional_hooks[i].conditions_hold(action, objp, 0)) {
            continue;
        }
        const conditional_hook_block block = m_conditional_hooks[i];
        if (block.is_override(action)) {
            return true;
        }
    }
    return false;
}

// ---- Reading blocks from a table ----

int script_parse_condition()
{
    skip_blanks();
    for (const condition_name& condition : Condition_names) {
        // The colon is part of the token: without it "$Ship" would also match the start of "$Ship
        // class:", as Ship stands earlier in the table.
        const QRT_string token = QRT_string("$") + condition.name + ":";
        if (accept_token(token.c_str())) {
            return condition.kind;
        }
    }
    return CHC_NONE;
}

const scripting::HookBase* script_parse_action()
{
    skip_blanks();
    for (const scripting::HookBase* hook : scripting::HookBase::getAllHooks()) {
        const QRT_string token = "$" + hook->getHookName() + ":";
        if (accept_token(token.c_str())) {
            return hook;
        }
    }
    return nullptr;
}

// Reads one block: one or more conditions, then its actions. False comes back in two cases: no
// condition stands at the reading place, and nothing was added; or conditions were read but no
// action was accepted, and the block has been taken out again.
bool script_parse_conditional_hook_block(const char* filename)
{
    int kind = script_parse_condition();
    if (kind == CHC_NONE) {
        return false;
    }
    const char* file = filename != nullptr ? filename : "";
    // Filled in place, by position: reading code compiles it, nothing more.
    std::vector<conditional_hook_block>& blocks = The_script_state.get_conditional_hooks();
    blocks.emplace_back();
    const std::size_t index = blocks.size() - 1;
    while (kind != CHC_NONE) {
        script_condition condition;
        condition.condition_type = kind;
        stuff_string(condition.data, F_NAME);
        // A condition beyond the limit is read and dropped with a warning, so the text after it
        // still parses; the block then runs under the conditions that did fit.
        if (!blocks[index].add_condition(condition)) {
            report_warning(LOCATION, "Could not add condition to conditional hook in file '%s'; you may have more than %d",
                file, MAX_HOOK_CONDITIONS);
        }
        kind = script_parse_condition();
    }

    bool any_action = false;
    while (const scripting::HookBase* hook = script_parse_action()) {
        script_action action;
        action.action_type = hook->getHookIdentifier();
        const QRT_string chunk_name = QRT_string(file) + " - " + hook->getHookName();
        script_parse(action.hook, chunk_name.c_str());
        if (blocks[index].add_action(action)) {
            any_action = true;
        }
    }
    if (!any_action) {
        report_warning(LOCATION, "No actions specified for conditional hook in file '%s'", file);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(index));
        return false;
    }
    return true;
}
