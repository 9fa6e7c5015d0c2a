// The Parsing library ("parse"): scripts read a text file with the engine's
// own token parser. The parser is one global state shared with the engine,
// so a script's reading replaces whatever text the engine read last; the
// parser's exceptions and error reports are caught here and never reach Lua
// or end the program.
#include "scripting/ade_args.h"
#include "scripting/api/libs/libs_local.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"

#include <string>

namespace {

const ade_library_registrar& l_Parsing()
{
    static const ade_library_registrar library("Parsing", nullptr, "parse", "Engine parsing library");
    return library;
}

bool parser_active(lua_State* L)
{
    if (Parse_text == nullptr) {
        report_lua_error(L, "Parsing system is currently not active!");
        return false;
    }
    return true;
}

// Runs a step of the parser for a script. The parser's exceptions, and the
// error reports it makes about the text (a missing token, a number that is
// not there; fatal unless "-noparseerrors" is given), end the step instead of
// the program: they are logged and the caller gives its error value.
template <typename Step>
bool run_parse_step(Step&& step)
{
    try {
        parse::ErrorsEndReadScope scope;
        step();
        return true;
    } catch (const parse::ParseException& e) {
        log_printf("PARSE: Error while parsing: %s\n", e.what());
        return false;
    }
}

// While the engine's own reading is paused around a nested one, its text, its
// place in it and its file name stay: a script may neither free nor replace
// them.
bool engine_reading_paused()
{
    return !Bookmarks.empty();
}

int parsing_read_file_text(lua_State* L)
{
    const char* filename = nullptr;
    const char* directory = nullptr;
    if (!ade_args_read(L, "s|s", &filename, &directory)) {
        return ade_args_push(L, "b", false);
    }
    int path_type = CF_TYPE_ANY;
    if (directory != nullptr) {
        path_type = cfile_path_type_from_name(directory);
        if (path_type == CF_TYPE_INVALID) {
            return ade_args_push(L, "b", false);
        }
    }
    if (!script_text_fits(L, filename, MAX_PATH_LEN) || engine_reading_paused()) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", run_parse_step([&] {
        // The file layer takes an empty name for a program error; from a
        // script it is a file that cannot be read.
        if (filename[0] == '\0') {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, path_type);
        reset_parse_position();
    }));
}

int parsing_stop(lua_State* L)
{
    if (engine_reading_paused()) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", run_parse_step([] { release_parse_buffers(); }));
}

// An error the script reports is one about its file: without "-noparseerrors"
// it ends the call (false) as the parser's own errors do, with the message
// and the file's name and line in the log, and the program goes on.
int parsing_display_message(lua_State* L)
{
    const char* message = nullptr;
    bool error = false;
    if (!parser_active(L) || !ade_args_read(L, "s|b", &message, &error)) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", run_parse_step([&] { report_parse_problem(error ? 1 : 0, "%s", message); }));
}

int parsing_required_string(lua_State* L)
{
    const char* token = nullptr;
    if (!parser_active(L) || !ade_args_read(L, "s", &token)) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", run_parse_step([&] { require_token(token); }));
}

int parsing_optional_string(lua_State* L)
{
    const char* token = nullptr;
    if (!parser_active(L) || !ade_args_read(L, "s", &token)) {
        return ade_args_push(L, "b", false);
    }
    bool found = false;
    run_parse_step([&] { found = accept_token(token) != 0; });
    return ade_args_push(L, "b", found);
}

int parsing_get_string(lua_State* L)
{
    std::string text;
    if (!parser_active(L) || !run_parse_step([&] { stuff_string(text, F_NAME); })) {
        return 0;
    }
    return ade_args_push(L, "s", text);
}

int parsing_get_float(lua_State* L)
{
    float value = 0.0f;
    if (!parser_active(L) || !run_parse_step([&] { read_float_token(&value, false); })) {
        return 0;
    }
    return ade_args_push(L, "f", value);
}

int parsing_get_int(lua_State* L)
{
    int value = 0;
    if (!parser_active(L) || !run_parse_step([&] { read_int_token(&value, false); })) {
        return 0;
    }
    return ade_args_push(L, "i", value);
}

int parsing_get_boolean(lua_State* L)
{
    bool value = false;
    if (!parser_active(L) || !run_parse_step([&] { read_bool_token(&value, true); })) {
        return 0;
    }
    return ade_args_push(L, "b", value);
}

const ade_function_registrar Parsing_readFileText(
    "readFileText", &parsing_read_file_text, l_Parsing(),
    "string file, [string directory /* by default searches everywhere */]",
    "Reads the text of the given file into the parsing system. If a directory is given then the file is read from "
    "that location.",
    "boolean", "true if the operation was successful, false otherwise");
const ade_function_registrar Parsing_stop("stop", &parsing_stop, l_Parsing(), nullptr,
                                          "Stops parsing and frees any allocated resources.", "boolean",
                                          "true if the operation was successful, false otherwise");
const ade_function_registrar Parsing_displayMessage(
    "displayMessage", &parsing_display_message, l_Parsing(), "string message, boolean error = false",
    "Displays a message dialog which includes the current file name and line number. If <i>error</i> is set the "
    "message will be displayed as an error.",
    "boolean", "true if the operation was successful, false otherwise");
const ade_function_registrar Parsing_requiredString("requiredString", &parsing_required_string, l_Parsing(),
                                                    "string token",
                                                    "Require that a string appears at the current position.", "boolean",
                                                    "true if the operation was successful, false otherwise");
const ade_function_registrar Parsing_optionalString("optionalString", &parsing_optional_string, l_Parsing(),
                                                    "string token",
                                                    "Check if the string appears at the current position in the file.",
                                                    "boolean", "true if the token is present, false otherwise");
const ade_function_registrar Parsing_getString("getString", &parsing_get_string, l_Parsing(), nullptr,
                                               "Gets a single line of text from the file", "string",
                                               "Text or nil on error");
const ade_function_registrar Parsing_getFloat("getFloat", &parsing_get_float, l_Parsing(), nullptr,
                                              "Gets a floating point number from the file", "string",
                                              "number or nil on error");
const ade_function_registrar Parsing_getInt("getInt", &parsing_get_int, l_Parsing(), nullptr,
                                            "Gets an integer number from the file", "string", "number or nil on error");
const ade_function_registrar Parsing_getBoolean("getBoolean", &parsing_get_boolean, l_Parsing(), nullptr,
                                                "Gets a boolean value from the file", "boolean",
                                                "boolean value or nil on error");

} // namespace
