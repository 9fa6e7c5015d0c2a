// The scripts' CFile library ("cf"): the engine's file layer for scripts.
// Files of the typed data locations are tested for, deleted, renamed and
// listed, and opened (or a temporary file made) as "file" handles. A script
// names a location by its directory ("data/scripts"; "/" is the root).
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/libs/libs_local.h"
#include "scripting/api/objs/file.h"

#include "cfile/cfile.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const ade_library_registrar CFile_library("CFile", nullptr, "cf", "CFile MV2 filesystem access");

// A name a script may write, delete or rename in a path type's folder. No
// part of it is "..", a name of one part included. The file layer takes a
// name with a folder part from the game folder, whatever the path type: such
// a name is accepted only where it names a file below that path type's folder
// (the root's is the whole game folder), so it is not absolute and begins
// with the path type's directory.
bool name_stays_below(const char* name, int path_type)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || name[0] == '\\') {
        return false;
    }
    std::string normalised = name;
    std::replace(normalised.begin(), normalised.end(), '/', '\\');
    std::size_t part = 0;
    for (std::size_t i = 0; i <= normalised.size(); ++i) {
        if (i == normalised.size() || normalised[i] == '\\') {
            if (normalised.compare(part, i - part, "..") == 0) {
                return false;
            }
            part = i + 1;
        }
    }
    // A name without a folder part names a file in the path type's folder.
    if (normalised.find('\\') == std::string::npos) {
        return true;
    }
    if (normalised.back() == '\\' || !CF_TYPE_SPECIFIED(path_type)) {
        return false;
    }
    const char* directory = Pathtypes[path_type].path;
    const std::size_t length = std::strlen(directory);
    return length == 0 || (normalised.size() > length + 1 && normalised[length] == '\\' &&
                              strnicmp_ascii(normalised.c_str(), directory, length) == 0);
}

// The path type a location text names; 0 for an empty text or one naming
// none.
int named_location(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return CF_TYPE_INVALID;
    }
    return cfile_path_type_from_name(path);
}

int l_CFile_deleteFile_f(lua_State* L)
{
    const char* name = nullptr;
    const char* path = nullptr;
    if (!ade_args_read(L, "ss", &name, &path)) {
        return ade_args_push(L, "b", false);
    }
    const int path_type = named_location(path);
    if (path_type == CF_TYPE_INVALID || !name_stays_below(name, path_type)) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", cfile_delete(name, path_type, CF_LOCATION_ANY));
}

int l_CFile_fileExists_f(lua_State* L)
{
    const char* name = nullptr;
    const char* path = "";
    bool in_archives = false;
    if (!ade_args_read(L, "s|sb", &name, &path, &in_archives) || name == nullptr) {
        return 0;
    }
    int path_type = CF_TYPE_ANY;
    if (path != nullptr && path[0] != '\0') {
        path_type = cfile_path_type_from_name(path);
        if (path_type == CF_TYPE_INVALID) {
            return ade_args_push(L, "b", false);
        }
    }
    const bool found = in_archives ? cfile_exists(name, path_type) : cfile_exists_unpacked(name, path_type);
    return ade_args_push(L, "b", found);
}

int l_CFile_listFiles_f(lua_State* L)
{
    const char* directory = nullptr;
    const char* filter = nullptr;
    if (!ade_args_read(L, "ss", &directory, &filter) || directory == nullptr || filter == nullptr) {
        return 0;
    }
    if (filter[0] == '\0') {
        report_lua_error(L, "The filter \"%s\" is not valid! It may not be empty.", filter);
        return 0;
    }
    if (filter[0] != '*') {
        report_lua_error(L, "The filter \"%s\" is not valid! The first character must be a '*'.", filter);
        return 0;
    }
    const char* dot = std::strchr(filter, '.');
    const std::string extension = dot != nullptr ? dot : "";

    const int path_type = cfile_path_type_from_name(directory);
    if (path_type == CF_TYPE_INVALID) {
        report_lua_error(L, "The directory \"%s\" is not valid!", directory);
        return 0;
    }
    std::vector<std::string> names;
    cf_get_file_list(names, path_type, filter, CF_SORT_NAME, nullptr, CF_LOCATION_ANY);

    lua_createtable(L, static_cast<int>(names.size()), 0);
    int key = 1;
    for (const std::string& name : names) {
        const std::string listed = name + extension;
        lua_pushlstring(L, listed.data(), listed.size());
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

int l_CFile_openFile_f(lua_State* L)
{
    const char* name = nullptr;
    const char* mode = "r";
    const char* path = "";
    if (!ade_args_read(L, "s|ss", &name, &mode, &path) || name == nullptr || mode == nullptr) {
        return ade_args_push(L, "o", l_File().wrap_value(file_h()));
    }
    // No file has an empty name; the file layer takes that for a caller's
    // mistake.
    if (name[0] == '\0') {
        return ade_args_push(L, "o", l_File().wrap_value(file_h()));
    }
    int path_type = CF_TYPE_ANY;
    if (path != nullptr && path[0] != '\0') {
        path_type = cfile_path_type_from_name(path);
        if (path_type == CF_TYPE_INVALID) {
            return ade_args_push(L, "o", l_File().wrap_value(file_h()));
        }
    }
    // A file is written below one location's folder: a writing mode needs a
    // path, as the description tells script writers.
    const bool writes = std::strpbrk(mode, "wa+") != nullptr;
    if (writes && (path_type == CF_TYPE_ANY || !name_stays_below(name, path_type))) {
        return ade_args_push(L, "o", l_File().wrap_value(file_h()));
    }
    if (!script_may_keep_file()) {
        return ade_args_push(L, "o", l_File().wrap_value(file_h()));
    }
    file_h file(cfile_open(LOCATION, name, mode, CFILE_NORMAL, path_type, false, CF_LOCATION_ANY));
    if (!cfile_is_valid(file.cf)) {
        file.cf = nullptr;
    }
    return ade_args_push(L, "o", l_File().wrap_value(std::move(file)));
}

int l_CFile_openTempFile_f(lua_State* L)
{
    if (!script_may_keep_file()) {
        return ade_args_push(L, "o", l_File().wrap_value(file_h()));
    }
    return ade_args_push(L, "o", l_File().wrap_value(file_h(cfile_open_temporary())));
}

int l_CFile_renameFile_f(lua_State* L)
{
    const char* old_name = nullptr;
    const char* new_name = nullptr;
    const char* path = nullptr;
    if (!ade_args_read(L, "sss", &old_name, &new_name, &path)) {
        return ade_args_push(L, "b", false);
    }
    const int path_type = named_location(path);
    if (path_type == CF_TYPE_INVALID || !name_stays_below(old_name, path_type) ||
        !name_stays_below(new_name, path_type)) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", cfile_rename(old_name, new_name, path_type) == CF_RENAME_SUCCESS);
}

const ade_function_registrar CFile_deleteFile("deleteFile", &l_CFile_deleteFile_f, CFile_library,
    "string Filename, string Path",
    "Deletes given file. Path must be specified. Use a slash for the root directory.", "boolean",
    "True if deleted, false");
const ade_function_registrar CFile_fileExists("fileExists", &l_CFile_fileExists_f, CFile_library,
    "string Filename, [string Path = \"\", boolean CheckRKs = false]",
    "Checks if a file exists. Use a blank string for path for any directory, or a slash for the root directory.",
    "boolean", "True if file exists, false or nil otherwise");
const ade_function_registrar CFile_listFiles("listFiles", &l_CFile_listFiles_f, CFile_library,
    "string directory, string filter",
    "Lists all the files in the specified directory and optionally applies a filter. The filter must have the "
    "format \"*<rest>\" (the wildcard has to appear at the start).",
    "table", "A table with all files in the directory or nil if an error occured");
const ade_function_registrar CFile_openFile("openFile", &l_CFile_openFile_f, CFile_library,
    "string Filename, [string Mode=\"r\", string Path = \"\"]",
    "Opens a file. 'Mode' uses standard C fopen arguments. In read mode use a blank string for path for any "
    "directory, or a slash for the root directory. When using write mode a valid path must be specified. Be "
    "EXTREMELY CAREFUL when using this function, as you may PERMANENTLY delete any file by accident",
    "file", "File handle, or invalid file handle if the specified file couldn't be opened");
const ade_function_registrar CFile_openTempFile("openTempFile", &l_CFile_openTempFile_f, CFile_library, "",
    "Opens a temp file that is automatically deleted when closed", "file",
    "File handle, or invalid file handle if tempfile couldn't be created");
const ade_function_registrar CFile_renameFile("renameFile", &l_CFile_renameFile_f, CFile_library,
    "string CurrentFilename, string NewFilename, string Path",
    "Renames given file. Path must be specified. Use a slash for the root directory.", "boolean",
    "True if file was renamed, otherwise false");

} // namespace
