/*
 * Keeps the command table and implements the built-in help and debug commands. Each
 * console_command constructor inserts its own address into dc_commands in name order, and
 * console_find_command, the help listing and the debug command read that table. Handlers take no
 * parameters and fetch their arguments through the console parser, so the order of those reads
 * decides what a command line means.
 */
#include "debugconsole/console.h"

#include "debugconsole/consoleparse.h"

#include <strings.h>

// Zero-initialised before any static constructor runs, so commands in every
// translation unit can register during static initialisation.
console_command* dc_commands[DC_MAX_COMMANDS];
int dc_commands_size = 0;

// The table stores the object's address, so the object must outlive every lookup. Returning early
// on a full table or a duplicate name leaves the object constructed but unregistered, so it can't
// be found by lookup.
console_command::console_command(const char* name_, const char* help_, handler_fn handler)
    : name(name_), help(help_), func(handler)
{
    Assert(name_ != nullptr);

    if (dc_commands_size >= DC_MAX_COMMANDS) {
        report_error(LOCATION, "Too many debug console commands! Please inform a coder to increase DC_MAX_COMMANDS.");
        return;
    }

    // Finds the first entry that sorts after the new name. If "help" is present and "debug"
    // arrives, the scan stops at 0, "help" shifts to 1 and "debug" takes its place.
    int position = 0;
    for (; position < dc_commands_size; ++position) {
        const int order = strcasecmp(dc_commands[position]->name, name_);
        if (order == 0) {
            report_error(LOCATION, "Debug Command %s already exists! Please inform a coder immediately.", name_);
            return;
        }
        if (order > 0) {
            break;
        }
    }

    // Runs from the end downwards so that no pointer is overwritten before it has been copied.
    for (int i = dc_commands_size; i > position; --i) {
        dc_commands[i] = dc_commands[i - 1];
    }
    dc_commands[position] = this;
    ++dc_commands_size;
}

// Linear scan using the same case-blind comparison as registration, so at most one entry can
// match. The name must not be null.
console_command* console_find_command(const char* name)
{
    for (int i = 0; i < dc_commands_size; ++i) {
        if (strcasecmp(dc_commands[i]->name, name) == 0) {
            return dc_commands[i];
        }
    }
    return nullptr;
}

void console_bool_command(const char* command_name, const char* variable_name, bool& value)
{
    // The help and status words are tested before a boolean is read, and both return without
    // touching the variable.
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: %s [bool]\nSets %s to true or false.  If nothing passed, then toggles it.\n",
            command_name, variable_name);
        return;
    }
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("%s = %s\n", variable_name, value ? "TRUE" : "FALSE");
        return;
    }
    // Reading into a local leaves the variable unchanged until the parser reports whether a
    // boolean was there; the toggle needs that old value.
    bool given = false;
    if (console_maybe_read_bool(given)) {
        value = given;
    } else {
        value = !value;
    }
    console_printf("%s set to %s\n", variable_name, value ? "TRUE" : "FALSE");
}

namespace {

void dc_help()
{
    QRT_string topic;
    if (console_maybe_read_string(topic)) {
        // Tested before the lookup, so "help help" prints this reply and not the command's own
        // help text.
        if (topic == "help" || topic == "man") {
            console_printf("Orlend Command: Sorry pilot. You're on your own.\n");
            return;
        }
        const console_command* command = console_find_command(topic.c_str());
        if (command != nullptr) {
            console_printf("%s\n", command->help);
        } else {
            console_printf("Command not found: '%s'\n", topic.c_str());
        }
        return;
    }

    console_printf("Morvane Open Debug Console\n");
    console_printf(" These commands are defined internally.\n");
    console_printf(" Typing 'help function_name' will give the short help on the function.\n");
    console_printf(" Some functions may have detailed help, try passing \"help\" or \"--help\" to them.");
    console_printf(" F3 selects last command line. Up and Down arrow keys scroll through the command history\n");
    console_printf("\n");
    console_printf(" Available commands:\n");

    for (int i = 0; i < dc_commands_size; ++i) {
        // Pauses when the count of line breaks since start-up is a multiple of the visible rows,
        // such as 25, 50 or 75 with 25 rows. The zero test on dc_rows guards the remainder.
        if (dc_printed_lines != 0 && dc_rows != 0 && dc_printed_lines % dc_rows == 0) {
            // The listing goes on whichever key ends the pause.
            console_pause();
        }
        console_printf(" %s - %s\n", dc_commands[i]->name, dc_commands[i]->help);
    }
}

void dc_debug()
{
    // Verbose lasts for this one command, however it ends.
    struct dc_verbose_scope {
        // The destructor clears the flag on the early return for an unknown command too. It sets
        // false and does not restore an earlier value.
        dc_verbose_scope() { Dc_debug_on = true; }
        ~dc_verbose_scope() { Dc_debug_on = false; }
    } verbose;

    const QRT_string name = console_read_string();
    console_command* command = console_find_command(name.c_str());
    if (command == nullptr) {
        console_printf("<debug> Command not found: '%s'\n", name.c_str());
        return;
    }
    console_printf("<debug> Executing command: '%s'\n", name.c_str());
    // A command registered with a null handler is announced but runs nothing.
    if (command->func != nullptr) {
        command->func();
    }
}

console_command Dc_help_command("help", "Displays the help list.", dc_help);
console_command Dc_debug_command("debug", "Runs a command in debug mode.", dc_debug);

} // namespace
