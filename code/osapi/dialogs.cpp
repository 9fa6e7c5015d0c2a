/*
 * Turns errors, warnings, failed assertions, Lua errors and traps into log lines and then into an
 * outcome: an exception in dialog_exception_mode, a text on standard error and an abort in a
 * noninteractive run (warnings are only logged there), or a box whose answer exits, continues or
 * traps. The report functions build the text; show_error_dialog, show_warning_dialog and
 * dialogs_run_continue_box decide and share dialogs_show_button_box. Two scope objects alter this
 * while they live: one makes report_error return, the other collects warnings. The bounded string
 * operations and mem_realloc_checked report their failures through report_error.
 */
#include "osapi/dialogs.h"

#include "osapi/callstack.h"
#include "osapi/dialog_boxes.h"
#include "osapi/osapi.h"

#include "globalincs/switches.h"

#include <SDL.h>
#include <lua.hpp>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>

// While set, reports throw one of the os::dialogs exceptions instead of opening a box. Where a
// function also tests Cmdline_noninteractive, that test comes first and wins.
bool dialog_exception_mode = false;
// Counts warnings that are only logged or gathered as well; an extra warning that is switched off
// is not counted.
int warning_count = 0;
// Raised by report_error before it looks for a refusing scope, so refused errors count too.
// Assertions do not pass through there and are not counted.
int error_count = 0;
// Receives the formatted message without file and line, before the error is refused or shown.
error_report_hook_fn Error_report_hook = nullptr;

namespace {

// How many ErrorsRefuseScope are alive.
int Dialogs_errors_refused = 0;
// The warnings of the innermost WarningsGatherScope, null when none is alive.
std::vector<std::string>* Dialogs_gathered_warnings = nullptr;

// A null member means SDL's own call, so the initial state needs no set-up.
dialog_box_provider Dialogs_box_provider{nullptr, nullptr};
// Told false before a box or trap and true once the program goes on. Optional.
graphics_activation_fn Dialogs_graphics_activation = nullptr;
// Appends its own dump to a Lua error report. Optional.
lua_stack_dump_fn Dialogs_lua_stack_dump = nullptr;
// When set, Exit in the warning and Lua boxes needs a second confirmation.
bool Dialogs_exit_asks = false;

const char* const Dialogs_clipboard_note = "\n[ This info is in the clipboard so you can paste it somewhere now ]\n";
const char* const Dialogs_error_debug_note = "\n\nUse Debug to break into Debugger, Exit will close the application.\n";
const char* const Dialogs_warning_debug_note = "\n\nUse Debug to break into Debugger\n";
const char* const Dialogs_lua_separator = "------------------------------------------------------------------\n";

// Bounds the height of a box. The notes about the clipboard and the buttons are added after the
// cut, so they stay visible.
constexpr std::size_t Dialogs_max_report_lines = 30;

// The box's text is wrapped to at most three quarters of the screen's width,
// taking a character as 8 pixels (the system boxes' font is narrower); when
// the screen is unknown, to 100 characters.
constexpr int Dialogs_box_char_width = 8;
constexpr std::size_t Dialogs_default_box_columns = 100;
constexpr std::size_t Dialogs_min_box_columns = 40;

// Button identifiers as the boxes return them.
constexpr int Dialogs_error_debug = 0;
// The identifiers differ between the two kinds of box: 1 is Exit in the error box but Continue in
// the warning box. Compare an answer only with the set its box was built from.
constexpr int Dialogs_error_exit = 1;
constexpr int Dialogs_warning_debug = 0;
constexpr int Dialogs_warning_continue = 1;
constexpr int Dialogs_warning_exit = 2;

void dialogs_set_graphics_active(bool active)
{
    if (Dialogs_graphics_activation != nullptr) {
        Dialogs_graphics_activation(active);
    }
}

std::size_t screen_box_columns()
{
    SDL_Rect bounds{};
    // The display can be asked only while SDL's video subsystem is up. A report made earlier than
    // that falls back to the fixed width.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0) {
        return Dialogs_default_box_columns;
    }
    // A usable width of 1920 gives 1920 * 3 / 4 / 8 = 180 columns. A width of 320 would give 30
    // and is raised to the minimum of 40.
    const std::size_t columns = static_cast<std::size_t>(bounds.w) * 3 / 4 / Dialogs_box_char_width;
    return columns < Dialogs_min_box_columns ? Dialogs_min_box_columns : columns;
}

// Shows a box with the given buttons (listed in the order they appear) and
// returns the id of the chosen one, or -1 when the box could not be shown.
int dialogs_show_button_box(Uint32 kind, const char* title, const std::string& message,
                            const SDL_MessageBoxButtonData* buttons, int button_count)
{
    // The system boxes do not wrap: a long line would run off the screen.
    const std::string shown = wrap_box_text(message, screen_box_columns());
    SDL_MessageBoxData data{};
    data.flags = kind;
    data.window = dialog_parent_window();
    data.title = title;
    // Points into the local string, which has to outlive the call that shows the box.
    data.message = shown.c_str();
    data.numbuttons = button_count;
    data.buttons = buttons;
    data.colorScheme = nullptr;

    // Starts as no choice, so a provider that succeeds without setting an id is not taken for
    // button 0, which is Debug.
    int button = -1;
    int result = Dialogs_box_provider.show_box != nullptr ? Dialogs_box_provider.show_box(&data, &button)
                                                          : SDL_ShowMessageBox(&data, &button);
    if (result < 0) {
        return -1;
    }
    return button;
}

// Whether the user, asked once more, wants Exit to end the program; Return,
// Escape and a box that cannot be shown keep it running.
bool dialogs_confirm_exit()
{
    const SDL_MessageBoxButtonData buttons[] = {
        {0, Dialogs_warning_exit, "Exit"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, Dialogs_warning_continue,
         "Continue"},
    };
    const int button = dialogs_show_button_box(SDL_MESSAGEBOX_WARNING, "Exit?",
                                               "Exit ends the program at once, and work that was not saved is lost.\n"
                                               "Continue goes on as if the report had not come.",
                                               buttons, static_cast<int>(array_size(buttons)));
    // Anything but an explicit Exit, including -1 for a box that failed, counts as no.
    return button == Dialogs_warning_exit;
}

// The box of the warning and Lua reports: Exit, Continue, and Debug when a
// debugger can take the trap (without one the trap would end the program
// unasked). Returns only when the user continued (or resumed from the
// debugger); Exit ends the process.
void dialogs_run_continue_box(Uint32 kind, const char* title, const std::string& message, bool offer_debug)
{
    // When Exit asks for confirmation, Return moves from Exit to Continue, so a key pressed by
    // reflex does not start the exit.
    const Uint32 exit_flags = Dialogs_exit_asks ? 0 : SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 continue_flags = Dialogs_exit_asks
                                      ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT
                                      : SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    const SDL_MessageBoxButtonData buttons[] = {
        {exit_flags, Dialogs_warning_exit, "Exit"},
        {continue_flags, Dialogs_warning_continue, "Continue"},
        {0, Dialogs_warning_debug, "Debug"},
    };
    // Debug stands last in the array, so lowering the count from 3 to 2 is enough to drop it.
    const int button_count = static_cast<int>(array_size(buttons)) - (offer_debug ? 0 : 1);

    dialogs_set_graphics_active(false);
    int button = dialogs_show_button_box(kind, title, message, buttons, button_count);
    // A refused confirmation is turned into Continue and then takes the ordinary way out through
    // the switch.
    if (button == Dialogs_warning_exit && Dialogs_exit_asks && !dialogs_confirm_exit()) {
        button = Dialogs_warning_continue;
    }
    switch (button) {
    case Dialogs_warning_exit:
        // abort runs no destructors and no atexit handlers, and the default action of its signal
        // may leave a core dump.
        std::abort();
    case Dialogs_warning_debug:
        // report_trap switches the graphics off and on itself, so on this path the activation
        // callback gets the same state twice in a row.
        report_trap(LOCATION);
        break;
    default:
        // Continue, and a box that could not be shown.
        break;
    }
    dialogs_set_graphics_active(true);
}

std::string dialogs_format_va(const char* format, va_list args)
{
    return format != nullptr ? dialogs_vformat(format, args) : std::string();
}

// Goes through report_error, so it can return when errors are refused and can throw in exception
// mode. Callers must leave the destination in its final state before calling it.
void dialogs_report_string_error(const char* file, int line, const char* code, std::size_t size, const char* source)
{
    report_error(file, line, "%s: String error. Please Report.\nTrying to put into %zu byte buffer:\n%s", code, size,
                 source != nullptr ? source : "");
}

// A report that ends the program with no box to show it (a program run
// without a user, a box that cannot be shown, a trap no debugger takes) goes
// to standard error too: the log may not be open, and a run's output would
// otherwise end without a word of where it stopped. Plain writes: the
// program may be in a bad state.
void dialogs_tell_stderr(const char* text)
{
    dialogs_write_stderr("\n");
    dialogs_write_stderr(text);
    dialogs_write_stderr("\n");
}

[[noreturn]] void dialogs_abort_with(const char* text)
{
    dialogs_tell_stderr(text);
    std::abort();
}

// Formats here, once, and passes the result on as plain text; a percent sign in the message is not
// interpreted again.
void dialogs_warning_va(const char* file, int line, const char* format, va_list args)
{
    ++warning_count;
    std::string message = dialogs_format_va(format, args);
    show_warning_dialog(file, line, message.c_str());
}

} // namespace

void dialogs_write_stderr(const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        // write may take only part of the text, so the loop moves on by what was accepted. It
        // gives up at the first failure, as there is nowhere left to report one.
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0) {
            return;
        }
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Formats twice: a first pass without a buffer yields the length, a second fills a string of
// exactly that size. Each pass works on its own va_copy because vsnprintf uses up the list it is
// given, so the caller's list stays untouched and still needs its va_end. An empty result and a
// formatting error both give an empty string.
std::string dialogs_vformat(const char* format, va_list args)
{
    va_list sizing;
    va_copy(sizing, args);
    int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length <= 0) {
        return std::string();
    }

    std::string text(static_cast<std::size_t>(length), '\0');
    va_list formatting;
    va_copy(formatting, args);
    // The extra byte is for the terminator, which lands on the string's own.
    std::vsnprintf(&text[0], text.size() + 1, format, formatting);
    va_end(formatting);
    return text;
}

void dialogs_set_graphics_activation(graphics_activation_fn fn)
{
    Dialogs_graphics_activation = fn;
}

void dialogs_set_lua_stack_dump(lua_stack_dump_fn fn)
{
    Dialogs_lua_stack_dump = fn;
}

void dialogs_set_exit_asks(bool on)
{
    Dialogs_exit_asks = on;
}

dialog_box_provider dialogs_set_box_provider(const dialog_box_provider& provider)
{
    // Handing back the old provider lets a caller restore it when done.
    dialog_box_provider previous = Dialogs_box_provider;
    Dialogs_box_provider = provider;
    return previous;
}

// The result points into the argument and lives only as long as it does. "code/osapi/dialogs.cpp"
// gives "dialogs.cpp", a path without separators is returned whole, and null gives an empty
// string.
const char* file_name_of_path(const char* path)
{
    if (path == nullptr) {
        return "";
    }
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') {
            name = p + 1;
        }
    }
    return name;
}

// Every line that is kept ends in a newline, even if the last one of the text had none.
std::string truncate_report_lines(const std::string& text)
{
    std::istringstream in(text);
    std::string result;
    std::string line;
    std::size_t count = 0;
    while (std::getline(in, line)) {
        result += line;
        result += '\n';
        if (++count == Dialogs_max_report_lines) {
            result += "[...]";
            break;
        }
    }
    return result;
}

std::size_t dialogs_box_columns()
{
    return screen_box_columns();
}

// Breaks lines longer than the given number of characters, preferring the last blank, then the
// place after the last slash or backslash, and cutting in mid-word only as a last resort. With 10
// columns "hello brave world" becomes "hello", "brave" and "world": the first ten characters end
// inside "brave", so the break goes to the blank before it, and "brave world" is again one
// character too long. Newlines already in the text are kept, and 0 columns turns wrapping off.
std::string wrap_box_text(const std::string& text, std::size_t columns)
{
    if (columns == 0) {
        return text;
    }
    // UTF-8 continuation bytes have the form 10xxxxxx. Skipping them makes a character of several
    // bytes count once and never be split.
    auto starts_character = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    std::string result;
    result.reserve(text.size());
    std::size_t line_start = 0;
    // Equality is allowed so that the empty line after a final newline is visited too; it then
    // ends the loop through last.
    while (line_start <= text.size()) {
        std::size_t line_end = text.find('\n', line_start);
        const bool last = line_end == std::string::npos;
        if (last) {
            line_end = text.size();
        }
        std::size_t start = line_start;
        for (;;) {
            // Where the piece's (columns + 1)-th character starts, and the
            // breaks the first columns characters offer.
            std::size_t pos = start;
            std::size_t count = 0;
            std::size_t blank = std::string::npos;
            std::size_t separator = std::string::npos;
            while (pos < line_end && count < columns) {
                if (text[pos] == ' ') {
                    blank = pos;
                } else if (text[pos] == '/' || text[pos] == '\\') {
                    // The break falls after the separator, which stays at the end of the upper
                    // line.
                    separator = pos + 1;
                }
                ++pos;
                while (pos < line_end && !starts_character(text[pos])) {
                    ++pos;
                }
                ++count;
            }
            // The rest fits, including a rest of exactly the allowed width.
            if (pos >= line_end) {
                result.append(text, start, line_end - start);
                break;
            }
            // A blank just past the limit is the best break of all: the piece before it fills the
            // whole width.
            if (text[pos] == ' ') {
                blank = pos;
            }
            // A blank at the very start is no use as a break, since it would give an empty piece.
            if (blank != std::string::npos && blank > start) {
                result.append(text, start, blank - start);
                start = blank + 1;
                // The blanks at a break go with it.
                while (start < line_end && text[start] == ' ') {
                    ++start;
                }
            } else if (separator != std::string::npos && separator < pos) {
                result.append(text, start, separator - start);
                start = separator;
            } else {
                // At least one character has been passed here, because columns is not 0, so start
                // advances and the loop ends.
                result.append(text, start, pos - start);
                start = pos;
            }
            result += '\n';
        }
        if (last) {
            break;
        }
        result += '\n';
        line_start = line_end + 1;
    }
    return result;
}

// Starts the video subsystem if it is not running, as SDL's clipboard needs it; if that fails, the
// copy is quietly skipped. Reports copy before they show their box, so the screen's width may then
// be known for the wrapping as well.
void copy_text_to_clipboard(const char* text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return;
    }
    SDL_SetClipboardText(text);
}

std::string clipboard_text()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return {};
    }
    if (SDL_HasClipboardText() != SDL_TRUE) {
        return {};
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return {};
    }
    // Copied first, because SDL's buffer has to be given back with SDL_free.
    std::string out = text;
    SDL_free(text);
    return out;
}

// Linux lists the tracing process in this file: "TracerPid:" followed by 0 means none, and another
// number is the tracer's process id. If the file cannot be opened, the answer is no.
bool debugger_attached()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return false;
    }
    static const char tracer[] = "TracerPid:";
    bool attached = false;
    char line[256];
    while (std::fgets(line, sizeof(line), status) != nullptr) {
        if (std::strncmp(line, tracer, sizeof(tracer) - 1) == 0) {
            // The size of the array includes its terminator, hence the minus one; strtol skips the
            // white space before the number.
            attached = std::strtol(line + sizeof(tracer) - 1, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

// Only the windowed modes give a box a parent; otherwise it stands alone.
SDL_Window* dialog_parent_window()
{
    if (Cmdline_window || Cmdline_fullscreen_window) {
        return main_sdl_window();
    }
    return nullptr;
}

// Returns only when the user chose Debug and execution was resumed after the trap. Every other way
// out is an abort or an exception, so code after an error report runs only in that case or when
// report_error refused the error.
void show_error_dialog(const char* text)
{
    log_printf("\n%s\n", text);

    if (Cmdline_noninteractive) {
        dialogs_abort_with(text);
    }
    if (dialog_exception_mode) {
        throw os::dialogs::ErrorException(text);
    }

    // The call stack is collected only past the two early exits, so exceptions and noninteractive
    // aborts carry the bare text.
    std::string stream = text;
    stream += "\n";
    stream += dump_call_stack();
    copy_text_to_clipboard(stream.c_str());

    std::string message = truncate_report_lines(stream);
    message += Dialogs_clipboard_note;
    message += Dialogs_error_debug_note;

    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, Dialogs_error_exit, "Exit"},
        {0, Dialogs_error_debug, "Debug"},
    };

    dialogs_set_graphics_active(false);
    int button =
        dialogs_show_button_box(SDL_MESSAGEBOX_ERROR, "Error!", message, buttons, static_cast<int>(array_size(buttons)));
    if (button < 0) {
        // Nothing can continue, and nobody saw why.
        dialogs_abort_with(text);
    }
    // Whatever is not Debug ends the program, so an unexpected id from a provider does too.
    if (button != Dialogs_error_debug) {
        std::abort();
    }
    report_trap(LOCATION);
    dialogs_set_graphics_active(true);
}

// The tests are ordered: a noninteractive run only logs, so nothing is thrown or gathered there;
// exception mode comes before gathering; and the box is the last resort. The log line is written
// in each of these cases.
void show_warning_dialog(const char* file, int line, const char* message)
{
    const char* name = file_name_of_path(file);
    log_printf("WARNING: \"%s\" at %s:%d\n", message, name, line);

    if (Cmdline_noninteractive) {
        return;
    }
    if (dialog_exception_mode) {
        throw os::dialogs::WarningException(message);
    }
    if (Dialogs_gathered_warnings != nullptr) {
        Dialogs_gathered_warnings->push_back(message);
        return;
    }

    std::string stream = "Warning: ";
    stream += message;
    stream += "\nFile: ";
    stream += name;
    stream += "\nLine: ";
    stream += std::to_string(line);
    stream += "\n";
    copy_text_to_clipboard(stream.c_str());
    stream += "\n";

    // Asked once, so that the note in the text and the Debug button agree.
    const bool offer_debug = debugger_attached();
    // Only the box is shortened; the clipboard already holds the full text.
    std::string box_text = truncate_report_lines(stream);
    box_text += Dialogs_clipboard_note;
    if (offer_debug) {
        box_text += Dialogs_warning_debug_note;
    }
    dialogs_run_continue_box(SDL_MESSAGEBOX_WARNING, "Warning!", box_text, offer_debug);
}

// Does not look at the refusing scope: a failed assertion goes on to show_error_dialog even where
// report_error would return. The format may be null for an assertion without a message.
void report_assertion_failure(const char* expression, const char* file, int line, const char* format, ...)
{
    const char* name = file_name_of_path(file);
    std::string stream = "Assert: \"";
    stream += expression;
    stream += "\"\nFile: ";
    stream += name;
    stream += "\nLine: ";
    stream += std::to_string(line);
    stream += "\n";

    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        std::string message = dialogs_vformat(format, args);
        va_end(args);
        stream += message;
        stream += "\n";
        log_printf("ASSERTION: \"%s\" at %s:%d\n %s\n", expression, name, line, message.c_str());
    } else {
        log_printf("ASSERTION: \"%s\" at %s:%d\n", expression, name, line);
    }

    // Tested before the stack is collected, so the exception text holds only the expression, the
    // place and the message.
    if (dialog_exception_mode) {
        throw os::dialogs::AssertException(stream);
    }

    stream += "\n";
    stream += dump_call_stack();
    copy_text_to_clipboard(stream.c_str());

    std::string message = truncate_report_lines(stream);
    message += Dialogs_clipboard_note;
    message += Dialogs_error_debug_note;
    show_error_dialog(message.c_str());
}

// Counts, calls the hook, and only then asks whether errors are refused. When they are, the
// message is logged and the caller goes on, so callers need a sensible path after this call.
void report_error(const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = dialogs_format_va(format, args);
    va_end(args);

    ++error_count;
    if (Error_report_hook != nullptr) {
        Error_report_hook(message);
    }
    if (Dialogs_errors_refused > 0) {
        log_printf("ERROR (refused, the program goes on): \"%s\" at %s:%d\n", message.c_str(), file_name_of_path(file),
            line);
        return;
    }

    std::string text = "Error: ";
    text += message;
    text += "\nFile: ";
    text += file_name_of_path(file);
    text += "\nLine: ";
    text += std::to_string(line);
    text += "\n";
    show_error_dialog(text.c_str());
}

void report_warning(const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    dialogs_warning_va(file, line, format, args);
    va_end(args);
}

void report_release_warning(const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    dialogs_warning_va(file, line, format, args);
    va_end(args);
}

// The switch is tested first, so a suppressed warning costs no formatting and leaves warning_count
// alone.
void report_extra_warning(const char* file, int line, const char* format, ...)
{
    if (!Cmdline_extra_warn) {
        return;
    }
    va_list args;
    va_start(args, format);
    dialogs_warning_va(file, line, format, args);
    va_end(args);
}

// With a format, the text comes from the arguments and the values on the Lua stack stay. With a
// null format, the error is taken from the top of the Lua stack and the whole stack is then
// emptied, so a caller must not rely on its own values afterwards.
void report_lua_error(lua_State* L, const char* format, ...)
{
    std::string text;
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        text = dialogs_vformat(format, args);
        va_end(args);
    } else {
        text = "LUA ERROR: ";
        if (lua_gettop(L) > 0) {
            const char* error = lua_tostring(L, -1);
            // Null for a value that is neither a string nor a number, for instance an error raised
            // with a table; the report then has only its heading.
            if (error != nullptr) {
                text += error;
            }
        }
        lua_settop(L, 0);
    }

    text += "\n\n";
    text += Dialogs_lua_separator;

    lua_getglobal(L, "debug");
    if (!lua_isnil(L, -1)) {
        text += "\n";
        // Indexing anything but a table could raise a Lua error from inside the
        // reporter; a script that replaced the library simply gets no traceback.
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "traceback");
            // Takes the debug table out from under the function, which leaves just the function
            // for the call.
            lua_remove(L, -2);
            // On success the single result is the traceback, on failure it is the error message.
            // Either way one value is on top, so the same code appends it.
            if (lua_pcall(L, 0, 1, 0) != 0) {
                text += "Error while retrieving stack: ";
            }
            const char* result = lua_tostring(L, -1);
            if (result != nullptr) {
                text += result;
            }
        }
        // Removes the call's result, or the replaced debug value itself when it was not a table.
        lua_pop(L, 1);
    }

    text += "\n";
    text += Dialogs_lua_separator;
    if (Dialogs_lua_stack_dump != nullptr) {
        std::string dump;
        Dialogs_lua_stack_dump(L, dump);
        text += dump;
    }
    text += "\n";
    text += Dialogs_lua_separator;

    log_printf("Lua Error: %s\n", text.c_str());

    // Unlike a warning, a Lua error ends a noninteractive run.
    if (Cmdline_noninteractive) {
        dialogs_abort_with(text.c_str());
    }
    if (dialog_exception_mode) {
        throw os::dialogs::LuaErrorException(text);
    }

    copy_text_to_clipboard(text.c_str());
    std::string message = truncate_report_lines(text);
    message += "\n";
    message += Dialogs_clipboard_note;
    dialogs_run_continue_box(SDL_MESSAGEBOX_ERROR, "Error!", message, debugger_attached());
}

// Returns 0 when the box was shown and a negative value when it was not. A null text is shown as
// an empty one.
int show_message_box(int kind, const char* text)
{
    if (dialog_exception_mode) {
        throw os::dialogs::WarningException(text != nullptr ? text : "");
    }

    Uint32 flags = 0;
    const char* title = nullptr;
    switch (kind) {
    case os::dialogs::MESSAGEBOX_ERROR:
        flags = SDL_MESSAGEBOX_ERROR;
        title = "Error";
        break;
    case os::dialogs::MESSAGEBOX_WARNING:
        flags = SDL_MESSAGEBOX_WARNING;
        title = "Warning";
        break;
    case os::dialogs::MESSAGEBOX_INFORMATION:
        flags = SDL_MESSAGEBOX_INFORMATION;
        title = "Information";
        break;
    default:
        // An unknown kind is a programming error. The -1 is reached only if a debugger resumes
        // after the trap.
        report_trap(LOCATION);
        return -1;
    }

    SDL_Window* parent = dialog_parent_window();
    const std::string shown = wrap_box_text(text != nullptr ? text : "", screen_box_columns());
    if (Dialogs_box_provider.show_simple_box != nullptr) {
        return Dialogs_box_provider.show_simple_box(flags, title, shown.c_str(), parent);
    }
    return SDL_ShowSimpleMessageBox(flags, title, shown.c_str(), parent);
}

// Logs the place and the stack before raising SIGTRAP, since the signal's default action ends the
// process. Under a debugger the program stops at the raise and, once resumed, switches the
// graphics back on and returns.
void report_trap(const char* file, int line)
{
    log_printf("Int3(): From %s at line %d\n", file, line);
    dialogs_set_graphics_active(false);
    const std::string stack = dump_call_stack();
    log_printf("%s\n", stack.c_str());
    if (!debugger_attached()) {
        // The trap ends the program.
        std::string text = "Int3(): From ";
        text += file != nullptr ? file : "";
        text += " at line ";
        text += std::to_string(line);
        text += "\n";
        text += stack;
        dialogs_tell_stderr(text.c_str());
    }
    std::raise(SIGTRAP);
    dialogs_set_graphics_active(true);
}

void report_out_of_memory()
{
    log_printf("Memory allocation failed!!!!!!!!!!!!!!!!!!!\n");
    report_error(LOCATION, "Out of memory.  Try closing down other applications, increasing your\nvirtual memory size, "
                           "or installing more physical RAM.\n");
}

// After a failed realloc the old block is still allocated and still the caller's. If the report
// returns, as it does while errors are refused, the result is null, so the caller must keep its
// old pointer until it has checked.
void* mem_realloc_checked(void* block, std::size_t size)
{
    void* result = std::realloc(block, size);
    // A zero size may legitimately free the block and give no pointer back.
    if (result == nullptr && size != 0) {
        report_out_of_memory();
    }
    return result;
}

// The checks both bounded string operations start with: 0 when the copy may
// go on, else the error code after the report.
static int dialogs_check_string_args(const char* file, int line, char* dest, std::size_t size, const char* source)
{
    if (dest == nullptr) {
        dialogs_report_string_error(file, line, "EINVAL", size, source);
        return EINVAL;
    }
    if (source == nullptr) {
        // The destination is emptied only if it has room for the terminator, and before the
        // report, which may throw.
        if (size > 0) {
            dest[0] = '\0';
        }
        dialogs_report_string_error(file, line, "EINVAL", size, source);
        return EINVAL;
    }
    if (size == 0) {
        dialogs_report_string_error(file, line, "ERANGE", size, source);
        return ERANGE;
    }
    return 0;
}

// Copies up to and including the terminator. With a size of 4, "abc" fits exactly; "abcd" fills
// the buffer without a terminator, so the destination is emptied and ERANGE returned. The result
// is never a shortened string.
int safe_string_copy(const char* file, int line, char* dest, std::size_t size, const char* source)
{
    if (int rc = dialogs_check_string_args(file, line, dest, size, source)) {
        return rc;
    }

    for (std::size_t i = 0; i < size; ++i) {
        dest[i] = source[i];
        if (source[i] == '\0') {
            return 0;
        }
    }
    dest[0] = '\0';
    dialogs_report_string_error(file, line, "ERANGE", size, source);
    return ERANGE;
}

// With a size of 8 and "abcde" in place, 3 bytes are left: "fg" needs 3 with its terminator and
// fits, "fgh" needs 4 and fails. On overflow the earlier content is lost too, since the
// destination is emptied.
int safe_string_append(const char* file, int line, char* dest, std::size_t size, const char* source)
{
    if (int rc = dialogs_check_string_args(file, line, dest, size, source)) {
        return rc;
    }

    std::size_t used = strnlen(dest, size);
    std::size_t needed = std::strlen(source) + 1;
    // used equals size when no terminator lies within the buffer. Testing it first and
    // subtracting, not adding, keeps the arithmetic from wrapping.
    if (used == size || needed > size - used) {
        dest[0] = '\0';
        dialogs_report_string_error(file, line, "ERANGE", size, source);
        return ERANGE;
    }
    std::memcpy(dest + used, source, needed);
    return 0;
}

// Takes the hook away as well, so a refused error is counted and logged but does not reach the
// hook. Scopes may nest, because the refusals are counted and each scope puts back the hook it
// found.
os::dialogs::ErrorsRefuseScope::ErrorsRefuseScope() : m_previous_hook(Error_report_hook)
{
    Error_report_hook = nullptr;
    ++Dialogs_errors_refused;
}

os::dialogs::ErrorsRefuseScope::~ErrorsRefuseScope()
{
    --Dialogs_errors_refused;
    Error_report_hook = m_previous_hook;
}

// Remembers the scope around it, so that warnings go to the innermost one and the outer one takes
// over again afterwards.
os::dialogs::WarningsGatherScope::WarningsGatherScope() : m_previous(Dialogs_gathered_warnings)
{
    Dialogs_gathered_warnings = &m_messages;
}

os::dialogs::WarningsGatherScope::~WarningsGatherScope()
{
    finish();
}

// Ends the gathering and hands over the messages; the destructor calls it as well. The flag makes
// the restoring happen once: a second call must not put m_previous back over a scope opened in the
// meantime, and it finds no messages left.
std::vector<std::string> os::dialogs::WarningsGatherScope::finish()
{
    if (m_active) {
        m_active = false;
        Dialogs_gathered_warnings = m_previous;
    }
    std::vector<std::string> messages;
    messages.swap(m_messages);
    return messages;
}
