// Pieces of script code: read from the scripting tables and plain Lua files,
// compiled in the script system's state under their chunk names, and run with
// or without a boolean result. Every compiled function gets the scripting
// interface's error handler, so a failing script is reported with its
// traceback and the call ends in a LuaException the runners catch.
#include "scripting/scripting.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/lua/LuaException.h"
#include "scripting/scripting_local.h"

#include "cfile/cfile.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

// Reads the whole stream in one go. An empty file or a negative length gives an empty string, and
// a short read trims the text to the bytes that arrived. The stream stays open; the caller closes
// it.
QRT_string script_read_open_file(cfile_stream* cfp)
{
    const int length = cfilelength(cfp);
    QRT_string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        const int got = cfread(&text[0], 1, length, cfp);
        text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    }
    return text;
}

// The error handler is attached to the function itself, so it applies wherever the function is
// invoked later. The callers in this file wrap this in a try block, since a failure comes out as a
// LuaException.
luacpp::LuaFunction script_compile(lua_State* L, const QRT_string& source, const QRT_string& chunk_name)
{
    luacpp::LuaFunction function = luacpp::LuaFunction::from_code(L, source, chunk_name);
    function.set_error_function(luacpp::LuaFunction::from_c_closure(L, &ade_lua_error_handler, {}));
    return function;
}

namespace {

// Line feeds before a bracketed block's code, so that Lua counts its lines as
// the table does: the code begins after the blanks that follow "[".
std::size_t lines_before_bracketed_code()
{
    std::size_t lines = static_cast<std::size_t>(std::max(current_line_number() - 1, 0));
    for (const char* p = Mp + 1; *p == ' ' || *p == '\t' || *p == '\n'; ++p) {
        if (*p == '\n') {
            ++lines;
        }
    }
    return lines;
}

// The code a text of eval_string stands for; false when the text is refused.
bool code_of_eval_text(const char* text, QRT_string& code)
{
    if (text == nullptr || text[0] == '{') {
        return false;
    }
    code = text;
    // Brackets around the text are optional but must be paired: "[x = 1]" has 7 characters and
    // yields the 5 of "x = 1", "[]" yields empty code, and "[x = 1" is refused.
    if (!code.empty() && code[0] == '[') {
        if (code.size() < 2 || code.back() != ']') {
            return false;
        }
        code = code.substr(1, code.size() - 2);
    }
    return true;
}

// Brackets a script call in the graphics debug group "Lua code".
class lua_code_debug_group {
public:
    // Whether a group was opened is remembered, so the destructor closes one only if this object
    // opened it, on the early returns after a script error too.
    lua_code_debug_group() : m_open(Ade_services.push_debug_group != nullptr)
    {
        if (m_open) {
            Ade_services.push_debug_group("Lua code");
        }
    }
    ~lua_code_debug_group()
    {
        if (m_open && Ade_services.pop_debug_group != nullptr) {
            Ade_services.pop_debug_group();
        }
    }
    lua_code_debug_group(const lua_code_debug_group&) = delete;
    lua_code_debug_group& operator=(const lua_code_debug_group&) = delete;

private:
    bool m_open;
};

} // namespace

// Reads one piece of code in one of three forms: "[[file]]" names a Lua file, "[code]" holds
// statements, and anything else is a single-line expression whose value is returned. If the file
// or block cannot be read, only the language has been set.
void script_parse_function(script_function& function, const char* chunk_name)
{
    function.language = SC_LUA;
    QRT_string name = chunk_name != nullptr ? chunk_name : "";
    QRT_string source;

    // The double bracket has to be tested first, because "[[" also begins with "[" and would
    // otherwise be taken for inline code.
    if (check_token("[[")) {
        char* file_name = read_block_between("[[", "]]");
        if (file_name == nullptr) {
            return;
        }
        cfile_stream* cfp = cfile_open(LOCATION, file_name, "rb", CFILE_NORMAL, CF_TYPE_SCRIPTS);
        if (cfp == nullptr) {
            report_warning(LOCATION, "Could not load lua script file '%s'", file_name);
            std::free(file_name);
            return;
        }
        source = script_read_open_file(cfp);
        cfile_close(cfp);
        // Code from a file is compiled under the file's name instead of the given chunk name, so
        // errors point to that file. The name is copied before its buffer is freed.
        name = file_name;
        std::free(file_name);
    } else if (check_token("[")) {
        const std::size_t lines = lines_before_bracketed_code();
        char* block = read_block_between("[", "]");
        if (block == nullptr) {
            return;
        }
        source.assign(lines, '\n');
        source += block;
        source += '\n';
        std::free(block);
    } else {
        QRT_string expression;
        stuff_string(expression, F_RAW_LINE);
        source = "return " + expression;
    }

    // The state is checked only after the code has been read, so that the parser has moved past it
    // even when nothing can be compiled.
    lua_State* L = The_script_state.get_lua_state();
    if (L == nullptr) {
        return;
    }
    try {
        function.function = script_compile(L, source, name);
    } catch (const luacpp::LuaException& e) {
        // A failed compile leaves an empty function in place of whatever was there, and the error
        // is reported here, so parsing of the table goes on.
        function.function = luacpp::LuaFunction();
        report_lua_error(L, "%s", e.what());
    }
}

void script_parse(script_hook& hook, const char* chunk_name)
{
    // Counts every call, named or not, for the whole run.
    static int parse_count = 0;
    ++parse_count;

    QRT_string name;
    if (chunk_name != nullptr) {
        name = chunk_name;
    } else {
        // The fixed text takes 21 characters and an int at most 11, so with the terminator 33 of
        // the 48 bytes are enough.
        char text[48];
        std::snprintf(text, sizeof(text), "script_parse() count %d", parse_count);
        name = text;
    }

    script_parse_function(hook.hook_function, name.c_str());
    // The override is optional and must follow the main code directly. Its suffix tells the two
    // apart in error messages, as in "Global" and "Global override".
    if (accept_token("+Override:")) {
        script_parse_function(hook.override_function, (name + " override").c_str());
    }
}

void script_load_lua_file(const char* filename)
{
    cfile_stream* cfp = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, CF_TYPE_TABLES);
    if (cfp == nullptr) {
        report_warning(LOCATION, "Could not open lua script file '%s'", filename);
        return;
    }
    const QRT_string source = script_read_open_file(cfp);
    // The stream is closed before compiling, so a syntax error that throws cannot leave it open.
    cfile_close(cfp);

    lua_State* L = The_script_state.get_lua_state();
    if (L == nullptr) {
        return;
    }
    try {
        script_function function;
        function.language = SC_LUA;
        function.function = script_compile(L, source, filename);
        // The file's code is not invoked here; it is handed to the script state as an init
        // function.
        The_script_state.add_init_function(std::move(function));
    } catch (const luacpp::LuaException& e) {
        report_lua_error(L, "Failed to parse %s: %s", filename, e.what());
    }
}

// Runs the function for its effects and drops its results. A function that is not valid counts as
// success, so false means that a script raised an error.
bool run_script_function(const script_function& function)
{
    if (!function.is_valid()) {
        return true;
    }
    lua_code_debug_group group;
    try {
        function.function.invoke(function.function.get_state());
    } catch (const luacpp::LuaException&) {
        // The error handler has reported it.
        return false;
    }
    return true;
}

bool script_call_returning_bool(const script_function& function, bool* result)
{
    if (!function.is_valid()) {
        return true;
    }
    lua_code_debug_group group;
    std::vector<luacpp::LuaValue> results;
    lua_State* L = function.function.get_state();
    try {
        results = function.function.invoke(L);
    } catch (const luacpp::LuaException&) {
        return false;
    }
    // Only the first result is read. When the script returns nothing, or the function is not
    // valid, the target is left untouched while the call still returns true, so callers need to
    // set a default beforehand.
    if (result != nullptr && !results.empty()) {
        const int top = lua_gettop(L);
        // A result without a valid reference pushes nothing; nil takes its place so that the
        // reader still finds a value in the slot it expects.
        if (!results.front().push_onto(L)) {
            lua_pushnil(L);
        }
        // The reader is told to skip what was already on the stack: with 5 values there, the
        // result sits at index 6 and reading starts at that slot. Resetting the top afterwards
        // removes it.
        Ade_args_skip_count = top;
        Ade_args_reading_results = true;
        ade_args_read(L, "b", result);
        lua_settop(L, top);
    }
    return true;
}

bool ScriptState::eval_string(const char* code, const char* chunk_name)
{
    QRT_string text;
    if (m_lua == nullptr || !code_of_eval_text(code, text)) {
        return false;
    }
    // The default name uses the text as it was passed in, brackets included. It cannot be null
    // here, since a null text was refused above.
    const QRT_string name = chunk_name != nullptr ? QRT_string(chunk_name) : QRT_string("String: ") + code;
    // One handler covers both compiling and running, so a syntax error and a runtime error both
    // end in false.
    try {
        script_compile(m_lua, text, name).invoke(m_lua);
    } catch (const luacpp::LuaException& e) {
        report_lua_error(m_lua, "%s", e.what());
        return false;
    }
    return true;
}

bool script_eval_text_with_result(const char* text, script_value& result, const char* chunk_name)
{
    // Cleared first, so that a caller who reuses the object never sees an old value after a
    // failure.
    result = script_value();
    lua_State* L = The_script_state.get_lua_state();
    QRT_string code;
    if (L == nullptr || !code_of_eval_text(text, code)) {
        return false;
    }
    const QRT_string name = chunk_name != nullptr ? QRT_string(chunk_name) : QRT_string("String: ") + text;
    std::vector<luacpp::LuaValue> results;
    try {
        // The text is treated as an expression: "[1 + 2]" is compiled as "return 1 + 2" and gives
        // the number 3.
        results = script_compile(L, "return " + code, name).invoke(L);
    } catch (const luacpp::LuaException& e) {
        report_lua_error(L, "%s", e.what());
        return false;
    }
    if (!results.empty()) {
        const luacpp::LuaValue& value = results.front();
        // The kind is tested before reading because as_number would also accept a numeric string;
        // this way the string "5" stays text. A boolean, nil or table result leaves present unset,
        // though the call still returns true.
        if (value.get_value_type() == luacpp::ValueType::NUMBER) {
            result.present = true;
            result.is_number = true;
            result.number = value.as_number();
        } else if (value.get_value_type() == luacpp::ValueType::STRING) {
            result.present = true;
            result.text = value.as_string();
        }
    }
    return true;
}
