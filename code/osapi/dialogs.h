// Failure reports: assertions, errors, warnings and Lua errors go to the debug
// log first, then to a modal box, an exception (exception mode) or nowhere
// (non-interactive runs). The report entry points themselves are declared in
// globalincs/pstypes.h so that every source has them.
#pragma once

#include "globalincs/pstypes.h"

#include <cstdarg>
#include <stdexcept>
#include <string>
#include <vector>

struct lua_State;
struct SDL_Window;

namespace os {
namespace dialogs {

class DialogException : public std::runtime_error {
public:
    explicit DialogException(const std::string& msg) : std::runtime_error(msg) {}
};
class AssertException : public DialogException {
public:
    using DialogException::DialogException;
};
class ErrorException : public DialogException {
public:
    using DialogException::DialogException;
};
class WarningException : public DialogException {
public:
    using DialogException::DialogException;
};
class LuaErrorException : public DialogException {
public:
    using DialogException::DialogException;
};

// Kinds of show_message_box.
enum MessageBoxKind : int { MESSAGEBOX_ERROR = 0, MESSAGEBOX_WARNING = 1, MESSAGEBOX_INFORMATION = 2 };

} // namespace dialogs
} // namespace os

// While on, the reporters throw the exceptions above instead of showing boxes,
// and the debug log writes nothing. The program never switches it on; tests do.
extern bool dialog_exception_mode;

void report_lua_error(lua_State* L, const char* format = nullptr, ...) KEST_PRINTF_FORMAT(2, 3);
int show_message_box(int kind, const char* text);

// Reallocation that reports running out of memory.
void* mem_realloc_checked(void* block, std::size_t size);

// Writes text to standard error with plain writes and nothing else (no lock,
// no allocation), for a program in a bad state: a crash handler may call it.
void dialogs_write_stderr(const char* text);

// printf-style formatting into a string of exactly the needed length (one
// sizing pass, one formatting pass), so that no report or log line is cut.
// `args` is left untouched: the function works on its own copies.
std::string dialogs_vformat(const char* format, va_list args);

// Bounded copy and append: 0 on success, 22 (EINVAL) for a missing buffer or
// source, 34 (ERANGE) when the text does not fit; failures are reported.
int safe_string_copy(const char* file, int line, char* dest, std::size_t size, const char* source);
int safe_string_append(const char* file, int line, char* dest, std::size_t size, const char* source);

// The shared last steps of the reports: the error box (assertions, errors,
// running out of memory) and the warning box (the three warning reporters).
void show_error_dialog(const char* text);
void show_warning_dialog(const char* file, int line, const char* message);

// Report-building steps.
// The part of a source path after its last backslash or slash (the whole path
// when it has neither), so that reports show "x.cpp" for "src\\code\\x.cpp"
// and for "src/code/x.cpp" alike.
const char* file_name_of_path(const char* path);
// The first 30 lines of the text, each ended by "\n"; "[...]" follows once the
// 30th line has been taken, even when nothing else follows.
std::string truncate_report_lines(const std::string& text);
// Puts the text on the system clipboard; silently does nothing when SDL's video
// subsystem cannot be started.
void copy_text_to_clipboard(const char* text);
// The text on the system clipboard; empty when it holds none or SDL's video
// subsystem cannot be started.
std::string clipboard_text();
// Whether a debugger traces the process (the TracerPid line of its status
// on Linux). The warning and Lua boxes offer Debug only then: without one the
// breakpoint trap would end the program.
bool debugger_attached();
// The window a box is parented to: the main SDL window in the windowed modes
// ("-window", "-fullscreen_window"), else none.
SDL_Window* dialog_parent_window();
// The text with every line longer than the given number of characters broken
// so that none is: at the last blank that keeps the line short enough, else
// after the last path separator, else inside the word. Characters are counted
// whole (UTF-8), and the line breaks already there stay.
std::string wrap_box_text(const std::string& text, std::size_t columns);
// How many characters a line of a box may hold on this screen.
std::size_t dialogs_box_columns();

// While on, the boxes that offer Continue (warnings, Lua errors) make it the
// answer of the Return key, and Exit asks once more before it ends the
// program: a program that holds a user's unsaved work (the editor) turns it
// on. Off by default.
void dialogs_set_exit_asks(bool on);

// The graphics layer and the scripting core sit above this module; they install
// their parts of the reports here when they start (gr_window_activate of the
// graphics module, ade_dump_lua_stack of the scripting module). Until then the
// reports skip those steps.
using graphics_activation_fn = void (*)(bool active);
using lua_stack_dump_fn = void (*)(lua_State* L, std::string& out);
void dialogs_set_graphics_activation(graphics_activation_fn fn);
void dialogs_set_lua_stack_dump(lua_stack_dump_fn fn);

// While set, report_error passes its message to the hook before anything else
// happens; a hook that throws ends the work in hand instead of the program
// (the mission reader's read scope). Null: errors stop the program.
using error_report_hook_fn = void (*)(const std::string& message);
extern error_report_hook_fn Error_report_hook;

namespace os {
namespace dialogs {

// While alive, report_error logs its report and returns to its caller, which
// gives up the work in hand with a failure, instead of passing the report to
// the hook or ending the program: around a load a script asks for, where the
// file is outside input (a script can write any bytes into a file and load
// it). The readers report bad data and then close their files, give back
// their bitmap slots and return their failure; an exception thrown through
// them would leave those behind. The hook set before comes back afterwards,
// and one set inside (a reader's own read scope) takes the reports while it
// lasts. Scopes nest.
class ErrorsRefuseScope {
public:
    ErrorsRefuseScope();
    ~ErrorsRefuseScope();
    ErrorsRefuseScope(const ErrorsRefuseScope&) = delete;
    ErrorsRefuseScope& operator=(const ErrorsRefuseScope&) = delete;

private:
    error_report_hook_fn m_previous_hook;
};

// While alive, a warning whose box would be shown is logged and kept
// instead, in the order the warnings came, and the owner shows them in one
// box (the editor's mission load, whose warnings come by the dozen). An
// inner scope takes the warnings while it lasts.
class WarningsGatherScope {
public:
    WarningsGatherScope();
    ~WarningsGatherScope();
    WarningsGatherScope(const WarningsGatherScope&) = delete;
    WarningsGatherScope& operator=(const WarningsGatherScope&) = delete;

    // Stops the gathering and returns the warnings kept; later calls return
    // none.
    std::vector<std::string> finish();

private:
    std::vector<std::string> m_messages;
    std::vector<std::string>* m_previous;
    bool m_active = true;
};

} // namespace dialogs
} // namespace os
