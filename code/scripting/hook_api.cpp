#include "scripting/hook_api.h"

#include "globalincs/pstypes.h"
#include "scripting/scripting.h"

#include <algorithm>
#include <cstring>

namespace scripting {

namespace {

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
    Assertion(std::find_if(registry._hooks.begin(), registry._hooks.end(),
                  [this](const HookBase* hook) { return hook->getHookName() == hook_name; }) == registry._hooks.end(),
        "Hook '%s' already exists!", hook_name.c_str());
    hook_id = id < 0 ? ++registry.last_hook_id : id;
    registry._hooks.push_back(this);
}

bool HookBase::hasParameter(const char* name) const
{
    if (name == nullptr) {
        return false;
    }
    return std::any_of(hook_parameters.begin(), hook_parameters.end(), [name](const hook_parameter_doc& parameter) {
        return parameter.name != nullptr && std::strcmp(parameter.name, name) == 0;
    });
}

const std::vector<HookBase*>& HookBase::getAllHooks()
{
    return hook_registry_instance()._hooks;
}

Hook::Hook(std::string name, std::string description, std::vector<hook_parameter_doc> parameters, int id)
    : HookBase(std::move(name), std::move(description), std::move(parameters), id)
{
}

std::shared_ptr<Hook> Hook::create_shared(std::string name, std::string description, int id)
{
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

void Hook::run(object* objp) const
{
    The_script_state.run_conditional_hooks(getHookIdentifier(), objp);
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

bool OverridableHook::is_overridden(object* objp) const
{
    return m_override ? m_override(objp) : false;
}

} // namespace scripting

BuiltinHook::BuiltinHook(std::string name, int id) : scripting::HookBase(std::move(name), std::string(), {}, id) {}

std::shared_ptr<BuiltinHook> BuiltinHook::create_shared(std::string name, int id)
{
    struct enabler : BuiltinHook {
        enabler(std::string n, int i) : BuiltinHook(std::move(n), i) {}
    };
    return std::make_shared<enabler>(std::move(name), id);
}
