/*
 * Turns the type names of a mod's table into engine argument types and return kinds. The plain
 * lookups report an unknown name as -1, and the two functions for declared parameters and results
 * build on them, putting a usable default in its place after a report. Both directions share one
 * lower-casing step, so the keys of the two maps must be written in lower case.
 */
#include "sexp/lua_sexp_types.h"

#include "sexp/sexp_types.h"

#include "parse/parselo.h"

#include <cctype>

namespace {

QRT_string lower_cased(const char* name)
{
    QRT_string text = name != nullptr ? name : "";
    for (char& c : text) {
        // std::tolower is undefined for negative values other than EOF, so a byte above 127 is
        // first made unsigned.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

const std::unordered_map<QRT_string, int> Lua_sexp_argument_types = {
    {"boolean", SEXP_ARG_BOOL},
    {"number", SEXP_ARG_NUMBER},
    {"ship", SEXP_ARG_SHIP},
    {"shipname", SEXP_ARG_SHIP},
    {"string", SEXP_ARG_STRING},
    {"team", SEXP_ARG_TEAM},
    {"waypointpath", SEXP_ARG_WAYPOINT_PATH},
    {"variable", SEXP_ARG_VARIABLE_NAME},
    {"message", SEXP_ARG_MESSAGE},
    {"wing", SEXP_ARG_WING},
    {"shipclass", SEXP_ARG_SHIP_CLASS_NAME},
    {"weaponclass", SEXP_ARG_WEAPON_NAME},
    {"soundentry", SEXP_ARG_GAME_SOUND},
};

const std::unordered_map<QRT_string, int> Lua_sexp_return_types = {
    {"number", SEXP_RET_NUMBER},
    {"boolean", SEXP_RET_BOOL},
    {"nothing", SEXP_RET_NONE},
};

std::pair<QRT_string, int> lua_sexp_argument_type_of(const char* name)
{
    QRT_string key = lower_cased(name);
    const auto it = Lua_sexp_argument_types.find(key);
    // The iterator points into the map, not into key, and the type is read before key is moved
    // into the result.
    const int type = it == Lua_sexp_argument_types.end() ? -1 : it->second;
    return {std::move(key), type};
}

int lua_sexp_return_type_of(const char* name)
{
    const auto it = Lua_sexp_return_types.find(lower_cased(name));
    return it == Lua_sexp_return_types.end() ? -1 : it->second;
}

std::pair<QRT_string, int> lua_sexp_parameter_type(const char* name)
{
    auto parameter = lua_sexp_argument_type_of(name);
    if (parameter.second < 0) {
        report_parse_problem(0, "Unknown parameter type '%s'!", name);
        parameter = {"string", SEXP_ARG_STRING};
    }
    return parameter;
}

int lua_sexp_return_type(const char* name)
{
    const int type = lua_sexp_return_type_of(name);
    if (type < 0) {
        report_parse_problem(0, "Unknown return type '%s'!", name);
        return SEXP_RET_NONE;
    }
    return type;
}
