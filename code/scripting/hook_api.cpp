#include "scripting/hook_api.h"

#include "globalincs/pstypes.h"
#include "scripting/scripting.h"

#include <algorithm>

namespace scripting {

namespace {

struct hook_registry {
    int last_hook_id = 45;
    std::vector<HookBase*> hooks;
};

hook_registry& hook_registry_instance()
{
    static hook_registry registry;
    return registry;
}

} // namespace

HookBase::HookBase(std::string name, std::string description, std::vector<HookVariableDocumentation> parameters,
    int id)
    : hook_name(std::move(name)), hook_description(std::move(description)), hook_parameters(std::move(parameters))
{
    hook_registry& registry = hook_registry_instance();
    Assertion(std::find_if(registry.hooks.begin(), registry.hooks.end(),
                  [this](const HookBase* hook) { return hook->getHookName() == hook_name; }) == registry.hooks.end(),
        "Hook '%s' already exists!", hook_name.c_str());
    if (id < 0) {
        hook_id = ++registry.last_hook_id;
    } else {
        hook_id = id;
    }
    registry.hooks.push_back(this);
}

const std::vector<HookBase*>& HookBase::getAllHooks()
{
    return hook_registry_instance().hooks;
}

Hook::Hook(std::string name, std::string description, std::vector<HookVariableDocumentation> parameters, int id)
    : HookBase(std::move(name), std::move(description), std::move(parameters), id)
{
}

std::shared_ptr<Hook> Hook::create_shared(std::string name, std::string description, int id)
{
    return create_shared(std::move(name), std::move(description), {}, id);
}

std::shared_ptr<Hook> Hook::create_shared(std::string name, std::string description,
    std::vector<HookVariableDocumentation> parameters, int id)
{
    // The constructor is protected, so make_shared cannot reach it.
    struct enabler : Hook {
        enabler(std::string n, std::string d, std::vector<HookVariableDocumentation> p, int i)
            : Hook(std::move(n), std::move(d), std::move(p), i)
        {
        }
    };
    return std::make_shared<enabler>(std::move(name), std::move(description), std::move(parameters), id);
}

void Hook::run(object* objp) const
{
    Script_system.run_conditional_hooks(getHookIdentifier(), objp);
}

OverridableHook::OverridableHook(std::string name, std::string description,
    std::vector<HookVariableDocumentation> parameters, int id)
    : Hook(std::move(name), std::move(description), std::move(parameters), id)
{
}

std::shared_ptr<OverridableHook> OverridableHook::create_shared(std::string name, std::string description,
    std::vector<HookVariableDocumentation> parameters, int id)
{
    struct enabler : OverridableHook {
        enabler(std::string n, std::string d, std::vector<HookVariableDocumentation> p, int i)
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
