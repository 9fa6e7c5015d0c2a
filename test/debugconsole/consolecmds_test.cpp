/*
 * Tests the console's command table, the help and debug commands and the boolean switch helper,
 * using a few commands registered here. The common path is run_command_line: it prints a mark,
 * points Cp at the typed line, looks up the command by its first word, calls its handler and
 * returns what was printed after the mark. Handlers read their arguments through the same Cp, so
 * the cursor is state shared by the tests and the commands. The test commands are namespace-scope
 * objects, so they are registered before the tests run.
 */
#include "debugconsole/console.h"

#include "console_test_support.h"
#include "debugconsole/consoleparse.h"
#include "io/key.h"
#include "kest_testing.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>

using namespace console_test;

namespace {

// Written by gamma_handler, so that a test can check after the command has returned which mode it
// ran in and what argument it read.
bool Gamma_saw_verbose = false;
int Gamma_argument = 0;

void gamma_handler()
{
    // The flag has to be sampled while the command runs, since debug has switched it off again by
    // the time the test can look.
    Gamma_saw_verbose = Dc_debug_on;
    Gamma_argument = console_read_int();
}

void empty_handler() {}

// Registered in an order that is not the sorted one.
console_command Test_gamma_command("gamma", "Third test command.", gamma_handler);
console_command Test_alpha_command("alpha", "First test command.", empty_handler);
console_command Test_beta_command("Beta", "Second test command.", empty_handler);

// Compares the exact spelling, unlike console_find_command, and returns -1 for a name that is not
// in the table.
int table_index(const char* name)
{
    for (int i = 0; i < dc_commands_size; ++i) {
        if (std::string(dc_commands[i]->name) == name) {
            return i;
        }
    }
    return -1;
}

// Runs a command line the way the console's input loop would.
std::string run_command_line(const char* line)
{
    const std::string mark = console_mark();
    // After the name is read, Cp stands on the rest of the line, which is where the handler looks
    // for its arguments.
    Cp = line;
    const std::string name = console_read_string();
    console_command* command = console_find_command(name.c_str());
    if (command == nullptr) {
        ADD_FAILURE() << "no command " << name;
        return {};
    }
    command->func();
    Cp = nullptr;
    return console_output_since(mark);
}

} // namespace

TEST(ConsoleCommands, RegisterInNameOrderIgnoringCase)
{
    const int alpha = table_index("alpha");
    const int beta = table_index("Beta");
    const int debug = table_index("debug");
    const int gamma = table_index("gamma");
    const int help = table_index("help");
    // Only alpha needs this check. A missing later name gives -1 and breaks the rising chain
    // below, but -1 for alpha would still pass as less than beta.
    ASSERT_GE(alpha, 0);
    EXPECT_LT(alpha, beta);
    EXPECT_LT(beta, debug);
    EXPECT_LT(debug, gamma);
    EXPECT_LT(gamma, help);
    // Strictly rising neighbours also prove that no two names are equal when case is ignored.
    for (int i = 1; i < dc_commands_size; ++i) {
        EXPECT_LT(strcasecmp(dc_commands[i - 1]->name, dc_commands[i]->name), 0);
    }

    EXPECT_EQ(console_find_command("BETA"), &Test_beta_command);
    EXPECT_EQ(console_find_command("delta"), nullptr);
}

TEST(ConsoleCommands, NameDifferingOnlyInCaseIsADuplicate)
{
    const int before = dc_commands_size;
    // While this object lives, a fatal error arrives as an ErrorException that the test can catch.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        new console_command("ALPHA", "Duplicate.", empty_handler);
        ADD_FAILURE() << "duplicate accepted";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Debug Command ALPHA already exists! Please inform a coder immediately."),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(dc_commands_size, before);
    // The lookup still yields the first object, so the refused one did not take its place.
    EXPECT_EQ(console_find_command("alpha"), &Test_alpha_command);
}

TEST(ConsoleCommands, TableHoldsAtMostThreeHundred)
{
    // EXPECT_EXIT runs the block in a child process, so the full table does not reach the other
    // tests. The verdict comes back as the exit code, 0 for success.
    EXPECT_EXIT(
        {
            static std::deque<std::string> names;
            static std::deque<console_command*> commands;
            while (dc_commands_size < DC_MAX_COMMANDS) {
                // A deque does not move its elements when it grows at the end, so the name
                // pointers handed to earlier commands stay valid. A vector could move the strings
                // and leave those pointers dangling.
                names.push_back("filler" + std::to_string(names.size()));
                commands.push_back(new console_command(names.back().c_str(), "Filler.", empty_handler));
            }
            kest::testing::ScopedExceptionMode exceptions;
            bool refused = false;
            try {
                new console_command("one_too_many", "Overflow.", empty_handler);
            } catch (const os::dialogs::ErrorException& e) {
                refused = std::string(e.what()).find("Too many debug console commands! Please inform a coder to "
                                                     "increase DC_MAX_COMMANDS.") != std::string::npos;
            }
            std::exit(refused && dc_commands_size == DC_MAX_COMMANDS && !console_find_command("one_too_many") ? 0
                                                                                                               : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ConsoleCommands, HelpOnOneCommand)
{
    EXPECT_EQ(run_command_line("help help"), "Orlend Command: Sorry pilot. You're on your own.\n");
    EXPECT_EQ(run_command_line("help man"), "Orlend Command: Sorry pilot. You're on your own.\n");
    EXPECT_EQ(run_command_line("help GAMMA"), "Third test command.\n");
    EXPECT_EQ(run_command_line("help delta"), "Command not found: 'delta'\n");
}

TEST(ConsoleCommands, HelpListsEveryCommandAndPausesEachScreen)
{
    start_keyboard();
    // Drops keys left over from earlier tests, so that only the ones queued next can answer a
    // pause.
    keyboard_flush();
    // Enough keys for any pause the listing makes; the rest are flushed.
    queue_keys({KEY_A, KEY_A, KEY_A, KEY_A});

    const std::string output = run_command_line("help");
    keyboard_flush();

    // A backward search limited to position 0 can match only at the very start, so this is a
    // "starts with" check.
    EXPECT_EQ(output.rfind("Morvane Open Debug Console\n These commands are defined internally.\n", 0), 0u) << output;
    EXPECT_NE(output.find("\n Available commands:\n"), std::string::npos);
    const auto alpha = output.find(" alpha - First test command.\n");
    const auto beta = output.find(" Beta - Second test command.\n");
    const auto debug = output.find(" debug - Runs a command in debug mode.\n");
    const auto help = output.find(" help - Displays the help list.\n");
    ASSERT_NE(alpha, std::string::npos);
    EXPECT_LT(alpha, beta);
    EXPECT_LT(beta, debug);
    EXPECT_LT(debug, help);
}

TEST(ConsoleCommands, HelpPausesWhenThePrintedLinesFillTheRows)
{
    start_keyboard();
    keyboard_flush();
    // With one row every printed-line count is a multiple of the rows, so the
    // listing pauses before its first command (the pause's redraw then brings
    // the rows back to at least 25).
    dc_rows = 1;
    queue_keys({KEY_ESC, KEY_ESC, KEY_ESC});
    const std::string output = run_command_line("help");
    EXPECT_NE(output.find("More to follow. Press any key to continue. ESC halts output..."), std::string::npos)
        << output;
    EXPECT_NE(output.find(" help - Displays"), std::string::npos) << "Escape does not stop help" << output;
    EXPECT_EQ(dc_rows, DC_DEFAULT_ROWS);
    keyboard_flush();
}

TEST(ConsoleCommands, DebugRunsOneCommandVerbosely)
{
    // Cleared first, so that true afterwards can come only from this run.
    Gamma_saw_verbose = false;
    EXPECT_EQ(run_command_line("debug gamma 0x10"), "<debug> Executing command: 'gamma'\n");
    EXPECT_TRUE(Gamma_saw_verbose);
    // debug takes the word gamma and leaves the cursor before 0x10, which gamma_handler then reads
    // as 1 * 16 + 0 = 16.
    EXPECT_EQ(Gamma_argument, 16);
    EXPECT_FALSE(Dc_debug_on);

    EXPECT_EQ(run_command_line("debug delta"), "<debug> Command not found: 'delta'\n");
    EXPECT_FALSE(Dc_debug_on);

    // Failures of the command or of debug itself leave verbose off as well.
    try {
        // The read of x throws out of gamma_handler while debug mode is on, so the flag has to be
        // reset on the way out of an exception too.
        run_command_line("debug gamma x");
        ADD_FAILURE() << "no parse error";
    } catch (const errParse& e) {
        EXPECT_EQ(e.found_token, "x");
        EXPECT_EQ(e.expected_type, DCT_INT);
    }
    EXPECT_FALSE(Dc_debug_on);
    try {
        // Only blanks follow the word debug, so here it is debug's own read of a command name that
        // throws.
        run_command_line("debug   ");
        ADD_FAILURE() << "no parse error";
    } catch (const errParse& e) {
        EXPECT_EQ(e.found_token, "Nothing!");
        EXPECT_EQ(e.expected_type, DCT_STRING);
    }
    EXPECT_FALSE(Dc_debug_on);
    // A handler that throws skips the reset in run_command_line, which leaves Cp inside the last
    // line.
    Cp = nullptr;
}

namespace {
bool Test_switch = false;
void switch_handler()
{
    console_bool_command("switch", "Test_switch", Test_switch);
}
console_command Test_switch_command("switch", "Sets or toggles the boolean: Test_switch", switch_handler);
} // namespace

TEST(ConsoleCommands, BooleanSwitchHelpStatusSetAndToggle)
{
    Test_switch = false;
    const struct {
        const char* line;
        const char* output;
        bool after;
    } cases[] = {
        {"switch help", "Usage: switch [bool]\nSets Test_switch to true or false.  If nothing passed, then toggles it.\n",
            false},
        {"switch --status", "Test_switch = FALSE\n", false},
        {"switch", "Test_switch set to TRUE\n", true},
        {"switch ?", "Test_switch = TRUE\n", true},
        {"switch", "Test_switch set to FALSE\n", false},
        {"switch true", "Test_switch set to TRUE\n", true},
        {"switch 1", "Test_switch set to TRUE\n", true},
        {"switch no", "Test_switch set to FALSE\n", false},
    };
    // The cases share one variable and must run in order. The first bare "switch" turns false into
    // TRUE, "switch ?" only reports that, and the next bare "switch" turns it back to FALSE.
    for (const auto& c : cases) {
        EXPECT_EQ(run_command_line(c.line), c.output) << c.line;
        EXPECT_EQ(Test_switch, c.after) << c.line;
    }
}
