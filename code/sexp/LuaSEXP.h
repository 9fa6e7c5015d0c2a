// An operator whose action is a Lua function, declared by a mod's table with
// its parameters and return type. The script that sets the action does so
// later, through the scripting interface.
#pragma once

#include "sexp/DynamicSEXP.h"

#include "scripting/lua/LuaFunction.h"

#include <utility>
#include <vector>

struct lua_State;

namespace sexp {

// A declared parameter: its type name, lower-cased, and its argument type.
using lua_sexp_parameter = std::pair<QRT_string, int>;

class LuaSEXP : public DynamicSEXP {
public:
    explicit LuaSEXP(QRT_string name);
    ~LuaSEXP() override;

    void initialize() override;
    int min_argument_count() const override;
    int max_argument_count() const override;
    int argument_type(int argnum) const override;
    int evaluate(int node) override;
    int return_type() const override;
    int subcategory() const override;
    // The stored category, except that Change is reported as its second range,
    // where codes are still free.
    int category() const override;

    // The parameter of a position: a fixed one, else the repeating ones in
    // turn; ("<none>", SEXP_ARG_NONE) for a negative position, and with a
    // warning for a position the declaration does not cover.
    lua_sexp_parameter argument_info(int argnum) const;

    // The Lua value an argument node becomes for the parameter of its position.
    luacpp::LuaValue convert_argument(lua_State* L, int node, int argnum) const;
    // The operator's value from the action's results, by the return kind.
    int check_result(const std::vector<luacpp::LuaValue>& results) const;

    void set_action(const luacpp::LuaFunction& action);
    luacpp::LuaFunction get_action() const { return m_action; }

    // The declaration, as the operator table reader fills it in.
    void set_argument_counts(int min_args, int max_args);
    void add_parameter(lua_sexp_parameter parameter, bool repeating);
    void set_return_type(int return_type);
    void set_category(int category);
    void set_subcategory(int subcategory);
    void set_help_text(QRT_string help_text);

private:
    // Destroyed in reverse order: the parameter lists before the action.
    luacpp::LuaFunction m_action;
    int m_min_args = 0;
    int m_max_args;
    std::vector<lua_sexp_parameter> m_fixed_parameters;
    std::vector<lua_sexp_parameter> m_repeat_parameters;
    int m_return_type;
    int m_category;
    int m_subcategory;
    // Whether a call without an action has been warned about: a script may
    // evaluate the operator many times.
    bool m_warned_without_action = false;
};

} // namespace sexp
