/*
 * Lets a script define an operator: setters store its argument limits, parameter list, return
 * type, category, submenu, help text and action, and the query methods answer from those fields.
 * The parameters sit in two lists, a fixed one for the leading arguments and a repeating one
 * cycled over the arguments after them. Until a setter is called, a new object has no upper
 * argument limit, returns nothing and belongs to the Change category with no submenu.
 */
#include "parse/sexp/LuaSEXP.h"

#include "parse/sexp/sexp_operators.h"
#include "parse/sexp/sexp_types.h"

#include <climits>

namespace sexp {

// The name is moved into the base, so the parameter is spent afterwards. INT_MAX stands for no
// upper limit, and a subcategory of -1 for no submenu, as in the built-in operator table.
LuaSEXP::LuaSEXP(QRT_string name)
    : DynamicSEXP(std::move(name)), m_max_args(INT_MAX), m_return_type(SEXP_RET_NONE),
      m_category(OP_CATEGORY_CHANGE), m_subcategory(-1)
{
}

LuaSEXP::~LuaSEXP() = default;

void LuaSEXP::initialize() {}

int LuaSEXP::min_argument_count() const
{
    return m_min_args;
}

int LuaSEXP::max_argument_count() const
{
    return m_max_args;
}

int LuaSEXP::argument_type(int argnum) const
{
    return argument_info(argnum).second;
}

// Argument numbers count from 0. With 2 fixed and 3 repeating parameters, argnum 6 gives (6 - 2) %
// 3 = 1, the second repeating one.
lua_sexp_parameter LuaSEXP::argument_info(int argnum) const
{
    // Must come before the cast below, which would turn -1 into a huge unsigned number.
    if (argnum < 0) {
        return {"<none>", SEXP_ARG_NONE};
    }
    const auto fixed = m_fixed_parameters.size();
    if (static_cast<std::size_t>(argnum) < fixed) {
        return m_fixed_parameters[argnum];
    }
    // The emptiness test also keeps the remainder from dividing by zero.
    if (!m_repeat_parameters.empty()) {
        return m_repeat_parameters[(argnum - fixed) % m_repeat_parameters.size()];
    }
    report_warning(LOCATION, "Not enough parameters specified for Lua SEXP %s!", m_name.c_str());
    return {"<none>", SEXP_ARG_NONE};
}

int LuaSEXP::evaluate(int /*node*/)
{
    // The constructor sets no action, so an operator can get here without set_action having been
    // called.
    if (!m_action.has_reference()) {
        report_error(LOCATION, "Lua SEXP called without a valid action function! A script probably failed to set the "
                               "action for some reason.");
        return SEXP_CANT_EVALUATE;
    }
    // Running the action turns the argument nodes into Lua values; that comes
    // with the node readers and the scripting handle types.
    return SEXP_CANT_EVALUATE;
}

int LuaSEXP::return_type() const
{
    return m_return_type;
}

int LuaSEXP::subcategory() const
{
    return m_subcategory;
}

// OP_CATEGORY_CHANGE is never returned: it becomes OP_CATEGORY_CHANGE2, which
// query_operator_category folds back.
int LuaSEXP::category() const
{
    return m_category == OP_CATEGORY_CHANGE ? OP_CATEGORY_CHANGE2 : m_category;
}

void LuaSEXP::set_action(const luacpp::LuaFunction& action)
{
    Assertion(action.has_reference(), "Invalid function handle supplied!");
    m_action = action;
}

void LuaSEXP::set_argument_counts(int min_args, int max_args)
{
    m_min_args = min_args;
    m_max_args = max_args;
}

// Call order fixes argument order within each list; repeating parameters follow the fixed ones
// even when added first.
void LuaSEXP::add_parameter(lua_sexp_parameter parameter, bool repeating)
{
    (repeating ? m_repeat_parameters : m_fixed_parameters).push_back(std::move(parameter));
}

void LuaSEXP::set_return_type(int return_type)
{
    m_return_type = return_type;
}

void LuaSEXP::set_category(int category)
{
    m_category = category;
}

void LuaSEXP::set_subcategory(int subcategory)
{
    m_subcategory = subcategory;
}

void LuaSEXP::set_help_text(QRT_string help_text)
{
    m_help_text = std::move(help_text);
}

} // namespace sexp
