// The tables in which mods declare operators carried out by Lua functions
// ("*-sexp.tbm"), and the start-up and shut-down of the operators defined at
// run time.
#pragma once

#include <memory>

namespace sexp {
class DynamicSEXP;
}

// Reads one "#Lua SEXPs" table file and registers each operator it declares.
// A file that fails to parse is logged and the rest of it skipped.
void parse_lua_sexp_table(const char* filename);

// Registers the operators that waited for it, in the order they came, then
// those of every "*-sexp.tbm" table, and has the operators defined in Lua
// dropped when the scripting system closes its Lua state. Later operators
// register at once.
void dynamic_sexp_init();
bool dynamic_sexp_initialized();

// Registers the operator now, or keeps it until dynamic_sexp_init when that
// has not run yet. Returns the code, 0 while it waits, -1 when refused.
int dynamic_sexp_register(std::unique_ptr<sexp::DynamicSEXP> op);
