/*
 * Runs an operator whose body is a Lua function. The setters record the declaration, which
 * argument_info turns into a parameter for each argument position. On evaluation the argument
 * nodes are walked in order, convert_argument makes a Lua value of each by its declared type, the
 * action is invoked, and check_result turns what it returned into an operator value. Handles to
 * game objects are made through the hooks in Lua_sexp_services, which this code only calls. The
 * declaration has to be complete before the operator is registered, whereas the action may be set
 * later, because it is looked up on each evaluation.
 */
#include "sexp/LuaSEXP.h"

#include "sexp/lua_sexp_services.h"
#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"

#include "gamesnd/gamesnd.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionmessage.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaTable.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <climits>
#include <cmath>
#include <limits>

// Shared by all Lua operators. A hook that is still null makes its arguments reach the script as
// nil, so each use below tests for null first.
lua_sexp_services Lua_sexp_services;

namespace sexp {

namespace {

// A null objp is passed on to the hook, so "no such ship" is the hook's to represent; nil is made
// here only when the hook itself is absent.
luacpp::LuaValue ship_value(lua_State* L, object* objp)
{
    if (Lua_sexp_services.ship_handle == nullptr) {
        return luacpp::LuaValue::make_nil(L);
    }
    return Lua_sexp_services.ship_handle(L, objp);
}

// The index counts within the table that kind names. Callers pass the result of a failed lookup,
// such as -1 for an unknown wing, straight through.
luacpp::LuaValue index_value(lua_State* L, lua_sexp_handle_kind kind, int index)
{
    if (Lua_sexp_services.index_handle == nullptr) {
        return luacpp::LuaValue::make_nil(L);
    }
    return Lua_sexp_services.index_handle(L, kind, index);
}

luacpp::LuaValue waypointlist_value(lua_State* L, const char* name)
{
    if (Lua_sexp_services.waypointlist_handle == nullptr) {
        return luacpp::LuaValue::make_nil(L);
    }
    return Lua_sexp_services.waypointlist_handle(L, name);
}

} // namespace

// Until the setters run, the operator takes any number of arguments from 0 up, returns nothing and
// belongs to no submenu. The default category, Change, is reported by category() as the second
// Change range.
LuaSEXP::LuaSEXP(QRT_string name)
    : DynamicSEXP(std::move(name)), m_max_args(INT_MAX), m_return_type(SEXP_RET_NONE),
      m_category(OP_CATEGORY_CHANGE), m_subcategory(-1)
{
}

LuaSEXP::~LuaSEXP() = default;

// Nothing is left to prepare: the setters have already filled in the declaration by the time
// dynamic_sexp_add calls this.
void LuaSEXP::initialize() {}

int LuaSEXP::min_argument_count() const
{
    return m_min_args;
}

int LuaSEXP::max_argument_count() const
{
    return m_max_args;
}

// Goes through argument_info, so asking about a position the declaration does not cover also gives
// its warning.
int LuaSEXP::argument_type(int argnum) const
{
    return argument_info(argnum).second;
}

lua_sexp_parameter LuaSEXP::argument_info(int argnum) const
{
    if (argnum < 0) {
        return {"<none>", SEXP_ARG_NONE};
    }
    // The negative case has to be gone by now, since the cast to an unsigned type would turn -1
    // into a huge position.
    const auto fixed = m_fixed_parameters.size();
    if (static_cast<std::size_t>(argnum) < fixed) {
        return m_fixed_parameters[argnum];
    }
    // Repeating parameters are counted from the end of the fixed ones. With 2 fixed and 3
    // repeating parameters, position 6 gives (6 - 2) % 3 = 1, the second repeating one. The test
    // for an empty list also keeps the modulus from being zero.
    if (!m_repeat_parameters.empty()) {
        return m_repeat_parameters[(argnum - fixed) % m_repeat_parameters.size()];
    }
    report_warning(LOCATION, "Not enough parameters specified for Lua SEXP %s!", m_name.c_str());
    return {"<none>", SEXP_ARG_NONE};
}

// The declared type decides the conversion, not the look of the node. Types that may need
// evaluation or a cached entry work from the node, the others look up its text.
luacpp::LuaValue LuaSEXP::convert_argument(lua_State* L, int node, int argnum) const
{
    const lua_sexp_parameter parameter = argument_info(argnum);
    const char* text = CTEXT(node);
    switch (parameter.second) {
    case SEXP_ARG_BOOL:
        return luacpp::LuaValue::create_value(L, sexp_evaluates_true(node) != 0);
    case SEXP_ARG_NUMBER: {
        bool is_nan = false;
        bool is_nan_forever = false;
        const int value = sexp_eval_number(node, is_nan, is_nan_forever);
        // A missing value becomes a Lua NaN rather than a number such as 0, so a script can tell
        // the two apart: NaN is the one number that is not equal to itself.
        if (is_nan || is_nan_forever) {
            return luacpp::LuaValue::create_value(L, std::numeric_limits<double>::quiet_NaN());
        }
        return luacpp::LuaValue::create_value(L, value);
    }
    case SEXP_ARG_SHIP: {
        const ship_registry_record* entry = sexp_ship_entry(node);
        // The type name decides here, as "shipname" shares its argument type with ship handles. It
        // yields the name as a string whatever the ship's status, so a script can also name a ship
        // that is not present.
        if (parameter.first == "shipname") {
            return entry != nullptr ? luacpp::LuaValue::create_value(L, entry->name) : ship_value(L, nullptr);
        }
        // Only a ship that is present has an object to make a handle from; in the other cases the
        // hook gets null.
        if (entry != nullptr && entry->status == Registry_present && entry->objp != nullptr) {
            Assertion(entry->objp->type == OBJ_SHIP,
                "Ship '%s' was found in the Ships array but has a different object type in the Objects array. Get a "
                "coder!",
                entry->name);
            return ship_value(L, entry->objp);
        }
        return ship_value(L, nullptr);
    }
    case SEXP_ARG_WING: {
        const wing* wingp = sexp_wing(node);
        // Subtracting the start of the Wings array turns the pointer into the wing's index.
        return index_value(L, lua_sexp_handle_kind::wing, wingp != nullptr ? static_cast<int>(wingp - Wings) : -1);
    }
    case SEXP_ARG_TEAM:
        return index_value(L, lua_sexp_handle_kind::team, iff_index_by_name(text));
    case SEXP_ARG_MESSAGE: {
        int found = -1;
        // The search starts after the built-in messages, so the name of a built-in message alone
        // gives -1. Both limits are tested so that the index stays inside Messages, and the first
        // match wins, ignoring ASCII case.
        for (int i = Num_builtin_messages; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
            if (stricmp_ascii(Messages[static_cast<std::size_t>(i)].name, text) == 0) {
                found = i;
                break;
            }
        }
        return index_value(L, lua_sexp_handle_kind::message, found);
    }
    case SEXP_ARG_WAYPOINT_PATH: {
        const waypoint_list* path = find_matching_waypoint_list(text);
        return waypointlist_value(L, path != nullptr ? path->get_name() : "");
    }
    case SEXP_ARG_WEAPON_NAME:
        return index_value(L, lua_sexp_handle_kind::weaponclass, weapon_info_lookup(text));
    case SEXP_ARG_SHIP_CLASS_NAME:
        return index_value(L, lua_sexp_handle_kind::shipclass, ship_info_lookup(text));
    case SEXP_ARG_VARIABLE_NAME:
        return index_value(L, lua_sexp_handle_kind::variable, node_variable_index(node));
    case SEXP_ARG_STRING:
        return luacpp::LuaValue::create_value(L, text);
    case SEXP_ARG_GAME_SOUND:
        return index_value(L, lua_sexp_handle_kind::soundentry, gamesnd_lookup_by_name(text, Snds));
    // A type the table reader accepts needs a case above. SEXP_ARG_NONE would end here too, which
    // is why evaluate does not convert arguments beyond the declaration.
    default:
        report_error(LOCATION,
            "Unhandled argument type! Someone added an argument type but didn't add handling code to execute().");
        return luacpp::LuaValue::make_nil(L);
    }
}

// A result that does not fit the declared kind gives a warning and a plain fallback, 0 or false,
// and not SEXP_NAN, which evaluate uses for a Lua error.
int LuaSEXP::check_result(const std::vector<luacpp::LuaValue>& results) const
{
    const char* name = m_name.c_str();
    switch (m_return_type) {
    case SEXP_RET_NUMBER: {
        if (results.size() != 1) {
            report_warning(LOCATION, "Wrong number of return values for Lua SEXP '%s'! Expected 1, got %zu.", name,
                results.size());
            return 0;
        }
        double number = 0.0;
        // Only a finite number that an int holds is a value.
        if (results[0].get_value_type() == luacpp::ValueType::NUMBER) {
            number = results[0].as_number();
        }
        // The range is tested before the cast, because converting a double that an int cannot hold
        // is undefined. Truncating first lets a fraction at the edge pass: 2147483647.5 becomes
        // 2147483647, 2147483648 is refused, and -3.7 becomes -3.
        if (results[0].get_value_type() != luacpp::ValueType::NUMBER || !std::isfinite(number) ||
            std::trunc(number) > static_cast<double>(INT_MAX) || std::trunc(number) < static_cast<double>(INT_MIN)) {
            report_warning(LOCATION, "Wrong return type detected for Lua SEXP '%s', expected a number.", name);
            return 0;
        }
        return static_cast<int>(number);
    }
    case SEXP_RET_BOOL: {
        if (results.size() != 1) {
            report_warning(LOCATION, "Wrong number of return values for Lua SEXP '%s'! Expected 1, got %zu.", name,
                results.size());
            return SEXP_FALSE;
        }
        // Lua's own truth rule, by which 0 and strings count as true, is not applied: the script
        // has to return a real boolean.
        if (results[0].get_value_type() != luacpp::ValueType::BOOLEAN) {
            report_warning(LOCATION, "Wrong return type detected for Lua SEXP '%s', expected a boolean.", name);
            return SEXP_FALSE;
        }
        return results[0].as_bool() ? SEXP_TRUE : SEXP_FALSE;
    }
    // Surplus results are warned about and dropped; the operator still counts as carried out.
    case SEXP_RET_NONE:
        if (!results.empty()) {
            report_warning(LOCATION, "Wrong number of return values for Lua SEXP '%s'! Expected 0, got %zu.", name,
                results.size());
        }
        return SEXP_TRUE;
    default:
        return SEXP_TRUE;
    }
}

// Fixed parameters become one Lua argument each, and every round of the repeating ones becomes one
// table. With 1 fixed and 2 repeating parameters, the arguments a b c d reach the action as a, {b,
// c}, {d}.
int LuaSEXP::evaluate(int node)
{
    if (!m_action.has_reference()) {
        // A mod whose start-up script failed leaves its operators so; each
        // formula using one would otherwise end the program.
        if (!m_warned_without_action) {
            m_warned_without_action = true;
            log_printf("Lua SEXP '%s' has no action and cannot be evaluated.\n", m_name.c_str());
            report_warning(LOCATION, "Lua SEXP called without a valid action function! A script probably failed to set "
                                     "the action for some reason.");
        }
        return SEXP_CANT_EVALUATE;
    }
    lua_State* L = m_action.get_state();
    try {
        std::vector<luacpp::LuaValue> args;
        const int fixed = static_cast<int>(m_fixed_parameters.size());
        const int repeated = static_cast<int>(m_repeat_parameters.size());
        int position = 0;
        int n = node;
        // The position advances with the node, since it selects the parameter in convert_argument.
        // The list may end early; the missing arguments are simply not passed.
        for (; n != -1 && position < fixed; n = CDR(n), ++position) {
            args.push_back(convert_argument(L, n, position));
        }
        // The call is made only for the warning it gives; its result is not used.
        if (n != -1 && repeated == 0) {
            // Arguments the declaration does not cover are not passed.
            argument_info(position);
        }
        while (n != -1 && repeated > 0) {
            std::vector<luacpp::LuaValue> group;
            // The inner loop also stops at the end of the list, so the last table may be shorter
            // than the others.
            for (int i = 0; i < repeated && n != -1; ++i, n = CDR(n), ++position) {
                group.push_back(convert_argument(L, n, position));
            }
            luacpp::LuaTable sequence = luacpp::LuaTable::create_empty(L);
            for (std::size_t i = 0; i < group.size(); ++i) {
                // Lua sequences start at 1, hence the shift from the vector's index.
                sequence.add_value(static_cast<int>(i + 1), group[i]);
            }
            args.push_back(sequence);
        }
        return check_result(m_action.invoke(L, args));
    } catch (const luacpp::LuaException& e) {
        log_printf("Lua SEXP '%s' failed: %s\n", m_name.c_str(), e.what());
        // Conversion errors raised as LuaException end here as well as errors in the action. An
        // operator without a return value counts as done, while a number or boolean operator
        // reports that it has no value.
        return m_return_type == SEXP_RET_NONE ? SEXP_TRUE : SEXP_NAN;
    }
}

int LuaSEXP::return_type() const
{
    return m_return_type;
}

int LuaSEXP::subcategory() const
{
    return m_subcategory;
}

int LuaSEXP::category() const
{
    // dynamic_sexp_add builds the code from this value, and dynamic_sexp_next_code asserts that it
    // is not the first Change range.
    return m_category == OP_CATEGORY_CHANGE ? OP_CATEGORY_CHANGE2 : m_category;
}

// A later call replaces the action, and the next evaluation uses the new one.
void LuaSEXP::set_action(const luacpp::LuaFunction& action)
{
    Assertion(action.has_reference(), "Invalid function handle supplied!");
    m_action = action;
}

// dynamic_sexp_add copies both limits into the operator table, so a change after registration does
// not reach that entry.
void LuaSEXP::set_argument_counts(int min_args, int max_args)
{
    m_min_args = min_args;
    m_max_args = max_args;
}

// The order of calls is the order of positions within each list. Fixed and repeating parameters
// may be added in any mix, as the fixed ones come first in argument_info regardless.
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
