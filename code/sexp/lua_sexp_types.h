// The type names that a mod's table gives the parameters and the result of an
// operator defined in Lua, and the engine's argument types and return kinds
// they stand for. Names are looked up lower-cased.
#pragma once

#include "globalincs/pstypes.h"

#include <unordered_map>
#include <utility>

// Fixed before main; read through the lookups below.
extern const std::unordered_map<QRT_string, int> Lua_sexp_argument_types;
extern const std::unordered_map<QRT_string, int> Lua_sexp_return_types;

// (lower-cased name, argument type); the type is -1 for an unknown name.
std::pair<QRT_string, int> lua_sexp_argument_type_of(const char* name);

// The return kind of the name, -1 for an unknown name.
int lua_sexp_return_type_of(const char* name);

// What a declared parameter becomes: its known type, or after a warning a
// text parameter ("string").
std::pair<QRT_string, int> lua_sexp_parameter_type(const char* name);

// What a declared result becomes: its known kind, or after a warning nothing
// (an action).
int lua_sexp_return_type(const char* name);
