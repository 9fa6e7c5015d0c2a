// Hooks: named points in the engine at which scripts may run. Each is declared
// once, by the module that owns the point, as a static object; the registry
// lists them in construction order for the scripting tables to find by name.
#pragma once

#include "scripting/ade_doc.h"

#include <initializer_list>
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

// One value a firing hands to its scripts as the hook variable of its name,
// pushed under its format: 'o' an object (null gives the invalid object
// handle), 'i' an integer, 's' a text, 'b' a boolean. Format 0 sets nothing.
// A mission message, made by message(), is pushed as a "message" handle.
struct hook_argument {
    static hook_argument message(const char* n, int message_num)
    {
        hook_argument argument(n, 'o', message_num);
        argument.is_message = true;
        return argument;
    }

    hook_argument(const char* n, char f, object* o) : name(n), format(f), object_value(o) {}
    hook_argument(const char* n, char f, int i) : name(n), format(f), int_value(i) {}
    hook_argument(const char* n, char f, const char* t) : name(n), format(f), text_value(t) {}
    hook_argument(const char* n, char f, bool b) : name(n), format(f), bool_value(b) {}

    const char* name;
    char format;
    object* object_value = nullptr;
    int int_value = 0;
    const char* text_value = nullptr;
    bool bool_value = false;
    bool is_message = false;
};

class Hook : public HookBase {
public:
    static std::shared_ptr<Hook> create_shared(std::string name, std::string description, int id = -1);
    static std::shared_ptr<Hook> create_shared(std::string name, std::string description,
        std::vector<hook_parameter_doc> parameters, int id = -1);

    bool is_overridable() const override { return false; }

    // Sets the arguments as hook variables, runs the conditional hooks of the
    // hook's id for the object and the extra data, and removes the variables
    // again; returns the number of blocks that ran (0 without a Lua state).
    // An argument the hook does not document is a program error.
    int fire(object* objp = nullptr, int more_data = 0, std::initializer_list<hook_argument> arguments = {}) const;

protected:
    // Sets the arguments (format 0 left out) and returns their names.
    std::vector<const char*> set_arguments(std::initializer_list<hook_argument> arguments) const;
    static void remove_arguments(const std::vector<const char*>& names);

protected:
    Hook(std::string name, std::string description, std::vector<hook_parameter_doc> parameters, int id);
};

// A hook whose scripts may take the engine's place: the engine asks
// check_override before doing its own work and fires the hook afterwards.
class OverridableHook : public Hook {
public:
    static std::shared_ptr<OverridableHook> create_shared(std::string name, std::string description,
        std::vector<hook_parameter_doc> parameters, int id = -1);

    bool is_overridable() const override { return true; }

    // With the arguments set as hook variables: whether an override function
    // of the hook, in a block whose conditions hold for the object, returns
    // true. False without a Lua state.
    bool check_override(object* objp = nullptr, std::initializer_list<hook_argument> arguments = {}) const;

protected:
    OverridableHook(std::string name, std::string description, std::vector<hook_parameter_doc> parameters, int id);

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
