/*
 * Keeps the registry of hooks and carries a firing from the engine to the script state. Each hook
 * enters itself in the registry while it is constructed, which is also where its id is settled. A
 * firing pushes its arguments as hook variables, runs or queries the conditional hooks filed under
 * that id, and pops the same names again. Push and pop must stay paired, because the variables are
 * stacks shared with any outer firing still in progress.
 */
#include "scripting/hook_api.h"

#include "globalincs/pstypes.h"
#include "scripting/scripting.h"

#include <algorithm>
#include <cstring>

namespace scripting {

namespace {

// The counter and the list live together so that one function-local static sets up both before the
// first hook needs them.
struct hook_registry {
    // Hooks declared without an id are numbered after the highest built-in id.
    int last_hook_id = 45;
    std::vector<HookBase*> _hooks;
};

// Created on first use, so hooks may be declared from any static initialiser.
hook_registry& hook_registry_instance()
{
    static hook_registry registry;
    return registry;
}

} // namespace

HookBase::HookBase(std::string name, std::string description, std::vector<hook_parameter_doc> parameters, int id)
    : hook_name(std::move(name)), hook_description(std::move(description)), hook_parameters(std::move(parameters))
{
    hook_registry& registry = hook_registry_instance();
    // Compares with the member hook_name because the parameter name has already been moved from.
    // The check comes before the push_back, or the hook would find itself.
    Assertion(std::find_if(registry._hooks.begin(), registry._hooks.end(),
                  [this](const HookBase* hook) { return hook->getHookName() == hook_name; }) == registry._hooks.end(),
        "Hook '%s' already exists!", hook_name.c_str());
    // The counter is raised before use, so the first two hooks with a negative id get 46 and 47.
    // An id of 0 or more is kept and does not move the counter.
    hook_id = id < 0 ? ++registry.last_hook_id : id;
    // The pointer is stored while the derived constructors have yet to run, so code that walks the
    // list must not call is_overridable on a hook still under construction.
    registry._hooks.push_back(this);
}

bool HookBase::hasParameter(const char* name) const
{
    if (name == nullptr) {
        return false;
    }
    return std::any_of(hook_parameters.begin(), hook_parameters.end(), [name](const hook_parameter_doc& parameter) {
        // Compares the characters, case included, and skips parameters without a name, since
        // strcmp must not get a null.
        return parameter.name != nullptr && std::strcmp(parameter.name, name) == 0;
    });
}

const std::vector<HookBase*>& HookBase::getAllHooks()
{
    // This is the live list, not a copy: constructing another hook while iterating over it can
    // invalidate the iterators.
    return hook_registry_instance()._hooks;
}

Hook::Hook(std::string name, std::string description, std::vector<hook_parameter_doc> parameters, int id)
    : HookBase(std::move(name), std::move(description), std::move(parameters), id)
{
}

std::shared_ptr<Hook> Hook::create_shared(std::string name, std::string description, int id)
{
    // Four arguments select the overload below. With no parameters documented, firing such a hook
    // with any argument that is set trips the assertion in set_arguments.
    return create_shared(std::move(name), std::move(description), {}, id);
}

std::shared_ptr<Hook> Hook::create_shared(std::string name, std::string description,
    std::vector<hook_parameter_doc> parameters, int id)
{
    // The constructor is protected, so make_shared (one allocation for the
    // hook and its control block) reaches it through a local subclass.
    struct enabler : Hook {
        enabler(std::string n, std::string d, std::vector<hook_parameter_doc> p, int i)
            : Hook(std::move(n), std::move(d), std::move(p), i)
        {
        }
    };
    return std::make_shared<enabler>(std::move(name), std::move(description), std::move(parameters), id);
}

// Pushes one value per argument and returns a name for each push, so a name given twice is listed
// twice and popped twice. The result holds the callers' pointers, which must stay valid until
// remove_arguments has run.
std::vector<const char*> Hook::set_arguments(std::initializer_list<hook_argument> arguments) const
{
    std::vector<const char*> names;
    names.reserve(arguments.size());
    for (const hook_argument& argument : arguments) {
        switch (argument.format) {
        case '\0':
            // Not set, so not removed either: an outer firing's value stays.
            continue;
        case 'o':
            if (argument.is_message) {
                The_script_state.set_hook_message(argument.name, argument.int_value);
            } else {
                The_script_state.set_hook_object(argument.name, argument.object_value);
            }
            break;
        case 's':
            The_script_state.set_hook_variable(argument.name, argument.format, argument.text_value);
            break;
        case 'b':
            The_script_state.set_hook_variable(argument.name, argument.format, argument.bool_value);
            break;
        // Any format not listed above, 'i' among them, is pushed from int_value.
        default:
            The_script_state.set_hook_variable(argument.name, argument.format, argument.int_value);
            break;
        }
        names.push_back(argument.name);
    }
    // Only names that were set are checked; an argument with format 0 may be undocumented.
    for (const char* param : names) {
        Assertion(hasParameter(param), "Hook '%s' does not accept parameter '%s'.", getHookName().c_str(), param);
    }
    return names;
}

void Hook::remove_arguments(const std::vector<const char*>& names)
{
    for (const char* name : names) {
        The_script_state.pop_hook_variable(name);
    }
}

int Hook::fire(object* objp, int more_data, std::initializer_list<hook_argument> arguments) const
{
    // The names are kept across the run because remove_arguments needs exactly this list to
    // restore the outer values.
    const std::vector<const char*> names = set_arguments(arguments);
    const int count = The_script_state.run_conditional_hooks(getHookIdentifier(), objp, more_data);
    remove_arguments(names);
    return count;
}

OverridableHook::OverridableHook(std::string name, std::string description,
    std::vector<hook_parameter_doc> parameters, int id)
    : Hook(std::move(name), std::move(description), std::move(parameters), id)
{
}

std::shared_ptr<OverridableHook> OverridableHook::create_shared(std::string name, std::string description,
    std::vector<hook_parameter_doc> parameters, int id)
{
    struct enabler : OverridableHook {
        enabler(std::string n, std::string d, std::vector<hook_parameter_doc> p, int i)
            : OverridableHook(std::move(n), std::move(d), std::move(p), i)
        {
        }
    };
    return std::make_shared<enabler>(std::move(name), std::move(description), std::move(parameters), id);
}

// Pushes and pops like fire but only asks for the override. The variables are gone on return, so a
// later fire has to be given its arguments again.
bool OverridableHook::check_override(object* objp, std::initializer_list<hook_argument> arguments) const
{
    const std::vector<const char*> names = set_arguments(arguments);
    const bool overridden = The_script_state.conditional_hook_overrides(getHookIdentifier(), objp);
    remove_arguments(names);
    return overridden;
}

} // namespace scripting

// Derives from HookBase directly and so has neither fire nor check_override.
BuiltinHook::BuiltinHook(std::string name, int id) : scripting::HookBase(std::move(name), std::string(), {}, id) {}

std::shared_ptr<BuiltinHook> BuiltinHook::create_shared(std::string name, int id)
{
    struct enabler : BuiltinHook {
        enabler(std::string n, int i) : BuiltinHook(std::move(n), i) {}
    };
    return std::make_shared<enabler>(std::move(name), id);
}
