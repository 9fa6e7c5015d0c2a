// Hooks: named points in the engine at which scripts may run. Each is declared
// once, by the module that owns the point, as a static object; the registry
// lists them in construction order for the scripting tables to find by name.
#pragma once

#include "scripting/ade_doc.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class object;

namespace scripting {

class HookBase {
public:
    virtual ~HookBase() = default;
    HookBase(const HookBase&) = delete;
    HookBase& operator=(const HookBase&) = delete;

    virtual bool is_overridable() const = 0;

    const std::string& getHookName() const { return hook_name; }
    const std::string& getHookDescription() const { return hook_description; }
    // The values the hook hands to its scripts, in declaration order.
    const std::vector<hook_parameter_doc>& getHookParameters() const { return hook_parameters; }
    int getHookIdentifier() const { return hook_id; }
    // Whether a parameter has exactly that name.
    bool hasParameter(const char* name) const;

    // Every hook constructed so far, in construction order (not owned). Hooks
    // are never removed: a hook object lives as long as the program.
    static const std::vector<HookBase*>& getAllHooks();

protected:
    // Registers the hook. A non-negative id is kept; a negative one takes the
    // next number above the built-in hooks' (46, 47, ...). A name that is
    // already registered is a program error.
    HookBase(std::string name, std::string description, std::vector<hook_parameter_doc> parameters, int id);

private:
    std::string hook_name;
    std::string hook_description;
    std::vector<hook_parameter_doc> hook_parameters;
    int hook_id = 0;
};

class Hook : public HookBase {
public:
    static std::shared_ptr<Hook> create_shared(std::string name, std::string description, int id = -1);
    static std::shared_ptr<Hook> create_shared(std::string name, std::string description,
        std::vector<hook_parameter_doc> parameters, int id = -1);

    bool is_overridable() const override { return false; }

    // Runs the script actions attached to the hook (none without a Lua state).
    void run(object* objp = nullptr) const;

protected:
    Hook(std::string name, std::string description, std::vector<hook_parameter_doc> parameters, int id);
};

// A hook whose scripts may take the engine's place: the engine asks
// is_overridden before doing its own work and runs the hook afterwards.
class OverridableHook : public Hook {
public:
    static std::shared_ptr<OverridableHook> create_shared(std::string name, std::string description,
        std::vector<hook_parameter_doc> parameters, int id = -1);

    bool is_overridable() const override { return true; }

    // Whether a script condition of the hook takes over for objp. Without a
    // script state only a condition installed by set_override_condition can.
    bool is_overridden(object* objp = nullptr) const;

    // Installs (or, with an empty function, removes) a native condition that
    // stands in for the scripts' override conditions.
    void set_override_condition(std::function<bool(object*)> condition) { m_override = std::move(condition); }

protected:
    OverridableHook(std::string name, std::string description, std::vector<hook_parameter_doc> parameters, int id);

private:
    std::function<bool(object*)> m_override;
};

} // namespace scripting

// One of the hooks the script system itself declares: a name and a fixed id
// (the action number its conditional hooks are filed under), no description
// and no parameters. Scripts may override each of them.
class BuiltinHook : public scripting::HookBase {
public:
    static std::shared_ptr<BuiltinHook> create_shared(std::string name, int id);

    bool is_overridable() const override { return true; }

protected:
    BuiltinHook(std::string name, int id);
};
