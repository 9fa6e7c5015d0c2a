// Helpers the script system's own sources share.
#pragma once

#include "scripting/lua/LuaFunction.h"

#include "globalincs/pstypes.h"

struct cfile_stream;
struct lua_State;

// The whole content of an open file, as far as it reads.
QRT_string script_read_open_file(cfile_stream* cfp);

// Compiles the source under the chunk name and gives the function the
// scripting interface's error handler; a compile error throws LuaException.
luacpp::LuaFunction script_compile(lua_State* L, const QRT_string& source, const QRT_string& chunk_name);
