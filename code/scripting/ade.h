// The scripting core's view of a Lua state: descriptions of the values on its
// stack (for the Lua error reports) and the hooks through which the core takes
// part in the failure reports of the OS layer.
#pragma once

#include <string>

struct lua_State;

// Appends, for every stack slot from the bottom (1) to the top, "\r\n<slot>: "
// and a description of the value. The stack is left as it was found.
void ade_dump_lua_stack(lua_State* L, std::string& out);

// Name of the API entry with the given registry index, null when no entry has
// that index. Stack dumps use it to name tables and userdata of API types.
const char* ade_entry_name(long index);

// Makes the failure reports include the Lua stack dump. Called by the
// scripting start-up; reports made before it carry no dump.
void script_install_report_hooks();
