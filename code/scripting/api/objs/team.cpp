// The members of the scripts' team handle: an index into Iff_teams, valid
// from 0 to below Num_iffs.
#include "scripting/ade_args.h"
#include "scripting/api/objs/handles.h"

#include "iff_defs/iff_defs.h"

#include <cstring>

namespace {

// Bounds check that the functions below apply before a team number is used as an index into
// Iff_teams or handed to the iff functions. With Num_iffs at 3, team 2 passes, while 3 and -1
// fail.
bool team_valid(int team)
{
    return team >= 0 && team < Num_iffs;
}

// Compares the raw indices without asking team_valid, so two handles holding the same out-of-range
// number are also equal.
int team_eq(lua_State* L)
{
    int first = -1;
    int second = -1;
    if (!ade_args_read(L, "oo", l_Team().value_target(&first), l_Team().value_target(&second))) {
        return ade_args_push(L, "b", false);
    }
    // Two handles of no team are the same (no) team.
    return ade_args_push(L, "b", first == second);
}

int team_name(lua_State* L)
{
    int team = -1;
    const char* new_name = nullptr;
    // The name is optional, so new_name stays null on a plain read. The validity test must come
    // after the read, which fills in team.
    if (!ade_args_read(L, "o|s", l_Team().value_target(&team), &new_name) || !team_valid(team)) {
        return ade_args_push(L, "s", "");
    }
    iff_team_info& info = Iff_teams[team];
    // The write goes into the shared Iff_teams entry, so the new name shows through every handle
    // with this index.
    if (ade_setting(L) && new_name != nullptr) {
        std::strncpy(info.iff_name, new_name, NAME_LENGTH - 1);
        // strncpy adds no terminator when the source fills the count. A name of NAME_LENGTH
        // characters loses its last one, and the shortened name is what gets returned.
        info.iff_name[NAME_LENGTH - 1] = '\0';
    }
    return ade_args_push(L, "s", info.iff_name);
}

int team_get_color(lua_State* L)
{
    int team = -1;
    if (!ade_args_read(L, "o", l_Team().value_target(&team)) || !team_valid(team)) {
        // Returning 0 gives Lua no results, so a script that assigns the call sees nil.
        return 0;
    }
    const gr_color* color = iff_team_color(team, 0, 0);
    return ade_args_push(L, "iii", color->red, color->green, color->blue);
}

int team_is_valid(lua_State* L)
{
    int team = -1;
    if (!ade_args_read(L, "o", l_Team().value_target(&team))) {
        return 0;
    }
    // A handle that was read but holds a bad index yields false; only a failed read yields
    // nothing.
    return ade_args_push(L, "b", team_valid(team));
}

int team_attacks(lua_State* L)
{
    int team = -1;
    int other = -1;
    // False covers unreadable or invalid teams too, so a script can't tell those from a team that
    // doesn't attack.
    if (!ade_args_read(L, "oo", l_Team().value_target(&team), l_Team().value_target(&other)) ||
        !team_valid(team) || !team_valid(other)) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", iff_team_attacks(team, other));
}

const ade_function_registrar Team_eq("__eq", &team_eq, l_Team(), "team, team",
    "Checks whether two teams are the same team", "boolean", "true if equal, false otherwise");
// One function serves both reading and assigning Name; ade_setting tells it which is happening.
const ade_virtvar_registrar Team_name("Name", &team_name, l_Team(), "string", "Team name", "string",
    "Team name, or empty string if handle is invalid");
const ade_function_registrar Team_get_color("getColor", &team_get_color, l_Team(), nullptr,
    "Gets the IFF color of the specified Team", scripting::ade_type_info::from_tuple({"number", "number", "number"}),
    "rgb color for the specified team or nil if invalid");
const ade_function_registrar Team_is_valid("isValid", &team_is_valid, l_Team(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Team_attacks("attacks", &team_attacks, l_Team(), "team",
    "Checks the IFF status of another team", "boolean", "True if this team attacks the specified team");

} // namespace
