#include "scripting/api/objs/file.h"

file_h::~file_h() = default;

const ade_obj<bytearray_h>& l_Bytearray()
{
    static const ade_obj<bytearray_h> type("bytearray", "An array of binary data");
    return type;
}

const ade_obj<file_h>& l_File()
{
    static const ade_obj<file_h> type("file", "File handle");
    return type;
}

namespace {

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
int bytearray_len(lua_State*)
{
    return 0;
}

int file_is_valid(lua_State*)
{
    return 0;
}

int file_close(lua_State*)
{
    return 0;
}

int file_flush(lua_State*)
{
    return 0;
}

int file_get_name(lua_State*)
{
    return 0;
}

int file_get_path(lua_State*)
{
    return 0;
}

int file_read(lua_State*)
{
    return 0;
}

int file_seek(lua_State*)
{
    return 0;
}

int file_write(lua_State*)
{
    return 0;
}

int file_write_bytes(lua_State*)
{
    return 0;
}

int file_read_bytes(lua_State*)
{
    return 0;
}

const ade_function_registrar Bytearray_op_len("__len", &bytearray_len, l_Bytearray(), nullptr,
    "The number of bytes in this array",
    "number", "The length in bytes");
const ade_function_registrar File_isValid("isValid", &file_is_valid, l_File(), nullptr,
    "Detects whether handle is valid",
    "boolean", "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar File_close("close", &file_close, l_File(), nullptr,
    "Instantly closes file and invalidates all file handles",
    nullptr, nullptr);
const ade_function_registrar File_flush("flush", &file_flush, l_File(), nullptr,
    "Flushes file buffer to disk.",
    "boolean", "True for success, false on failure");
const ade_function_registrar File_getName("getName", &file_get_name, l_File(), nullptr,
    "Returns the name of the given file",
    "string", "Name of the file handle, or an empty string if it doesn't have one, or the handle is invalid");
const ade_function_registrar File_getPath("getPath", &file_get_path, l_File(), nullptr,
    "Determines path of the given file",
    "string", "Path string of the file handle, or an empty string if it doesn't have one, or the handle is invalid");
const ade_function_registrar File_read("read", &file_read, l_File(), "number|string, any...",
    "Reads part of or all of a file, depending on arguments passed. Based on basic Lua file:read function.Returns nil when the end of the file is reached.<br><ul><li>\"*n\" - Reads a number.</li><li>\"*a\" - Reads the rest of the file and returns it as a string.</li><li>\"*l\" - Reads a line. Skips the end of line markers.</li><li>(number) - Reads given number of characters, then returns them as a string.</li></ul>",
    scripting::ade_type_info::from_varargs({scripting::ade_type_info::from_alternatives({"number", "string"})}), "Requested data, or nil if the function fails");
const ade_function_registrar File_seek("seek", &file_seek, l_File(), "[string Whence=\"cur\", number Offset=0]",
    "Changes position of file, or gets location.Whence can be:<li>\"set\" - File start.</li><li>\"cur\" - Current position in file.</li><li>\"end\" - File end.</li></ul>",
    "number", "new offset, or false or nil on failure");
const ade_function_registrar File_write("write", &file_write, l_File(), "string|number, any...",
    "Writes a series of Lua strings or numbers to the current file.",
    "number", "Number of items successfully written.");
const ade_function_registrar File_writeBytes("writeBytes", &file_write_bytes, l_File(), "bytearray bytes",
    "Writes the specified data to the file",
    "number", "Number of bytes successfully written.");
const ade_function_registrar File_readBytes("readBytes", &file_read_bytes, l_File(), nullptr,
    "Reads the entire contents of the file as a byte array.<br><b>Warning:</b> This may change the position inside the file.",
    "bytearray", "The bytes read from the file or empty array on error");

} // namespace
