/*
 * Drives the reports (warnings, errors, assertions, Lua errors, traps and plain message boxes) and
 * checks their text, the log, the buttons offered and whether the program goes on. Most tests
 * replace the box functions with DialogsFakeBoxes, which gives a chosen answer and records what
 * would have been shown; in exception mode the reports throw instead. Reports that end the process
 * run in death tests, that is, in a child process. The switches, counters, error hook and box
 * provider are global, so the helper classes put back what they change.
 */
#include "osapi/dialogs.h"

#include "osapi/dialog_boxes.h"
#include "osapi/outwnd.h"

#include "globalincs/switches.h"

#include "forked_process.h"
#include "kest_testing.h"
#include "own_x_server.h"
#include "wait_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <SDL.h>
#include <X11/Xlib.h>

#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using kest::testing::ScopedExceptionMode;
using kest::testing::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// Sets a global switch for a scope. The old value is taken in the initializer list, before the
// body overwrites the variable. It keeps a reference, so the variable must outlive it.
class DialogsScopedSwitch {
public:
    DialogsScopedSwitch(bool& variable, bool value) : m_variable(variable), m_previous(variable) { variable = value; }
    ~DialogsScopedSwitch() { m_variable = m_previous; }

private:
    bool& m_variable;
    bool m_previous;
};

// What the boxes would have shown, and the answer the next box gives.
struct DialogsBoxRecord {
    int answer = -1; // button id, or -1 for "cannot be shown"
    std::vector<int> answers; // taken first, one per box, before answer
    std::vector<std::string> titles; // of every box shown
    int shown = 0;
    Uint32 flags = 0;
    std::string title;
    std::string message;
    struct Button {
        Uint32 flags;
        int id;
        std::string text;
    };
    std::vector<Button> buttons;
    std::vector<bool> graphics_calls;
};

// The box functions are plain function pointers with no argument for user data, so they find their
// record through this pointer. It is set only while a DialogsFakeBoxes lives, and that object's
// end clears it, so two of them must not overlap.
DialogsBoxRecord* Dialogs_test_record = nullptr;

// Keeps to the SDL convention: 0 with the button's id stored, or a negative result for a box that
// could not be shown, in which case the id is left untouched.
int dialogs_test_show_box(const SDL_MessageBoxData* data, int* button_id)
{
    DialogsBoxRecord& record = *Dialogs_test_record;
    ++record.shown;
    record.flags = data->flags;
    record.title = data->title;
    record.titles.push_back(data->title);
    record.message = data->message;
    // Title, message, flags and buttons describe the last box, whereas titles and shown add up
    // over all boxes.
    record.buttons.clear();
    for (int i = 0; i < data->numbuttons; ++i) {
        record.buttons.push_back({data->buttons[i].flags, data->buttons[i].buttonid, data->buttons[i].text});
    }
    int answer = record.answer;
    // With answers {2, 1} the first box gets 2 and the second 1; a third would get the general
    // answer.
    if (!record.answers.empty()) {
        answer = record.answers.front();
        record.answers.erase(record.answers.begin());
    }
    if (answer < 0) {
        return -1;
    }
    *button_id = answer;
    return 0;
}

// The simple form has no choice of buttons, so the button list and titles stay as they were.
int dialogs_test_show_simple_box(Uint32 flags, const char* title, const char* text, SDL_Window* parent)
{
    DialogsBoxRecord& record = *Dialogs_test_record;
    ++record.shown;
    record.flags = flags;
    record.title = title;
    record.message = text;
    return 0;
}

void dialogs_test_graphics(bool active)
{
    Dialogs_test_record->graphics_calls.push_back(active);
}

// Answers every box from a record instead of showing it, and records the
// graphics activation the reports ask for.
class DialogsFakeBoxes {
public:
    explicit DialogsFakeBoxes(int answer)
    {
        m_record.answer = answer;
        // The record must be in place before the provider is installed, since the box functions
        // use the pointer without checking it.
        Dialogs_test_record = &m_record;
        m_previous = dialogs_set_box_provider({&dialogs_test_show_box, &dialogs_test_show_simple_box});
        dialogs_set_graphics_activation(&dialogs_test_graphics);
    }
    // Undone in reverse: the fake functions are taken out before the pointer they depend on is
    // cleared. The earlier provider comes back, while the graphics callback is set to none.
    ~DialogsFakeBoxes()
    {
        dialogs_set_graphics_activation(nullptr);
        dialogs_set_box_provider(m_previous);
        Dialogs_test_record = nullptr;
    }
    DialogsBoxRecord& record() { return m_record; }

private:
    DialogsBoxRecord m_record;
    dialog_box_provider m_previous{};
};

// Stands in for a debugger that resumes after the breakpoint trap.
class DialogsResumingDebugger {
public:
    // A trap signal normally ends the process. With a handler that does nothing, execution
    // continues after the trap, as it would after a debugger resumed it.
    DialogsResumingDebugger() { m_previous = std::signal(SIGTRAP, [](int) {}); }
    ~DialogsResumingDebugger() { std::signal(SIGTRAP, m_previous); }

private:
    void (*m_previous)(int) = nullptr;
};

// A debugger of the test's own: a child process that traces this one from
// construction to destruction and resumes it after every stop, as a debugger
// does when the user goes on. A breakpoint trap goes no further (the child
// says "trap"); every other signal is passed on. Where the system lets no
// process trace another, attached() is false and refusal() says why.
class DialogsAttachedDebugger {
public:
    DialogsAttachedDebugger()
    {
        // Systems that restrict tracing to ancestors let the process name
        // its tracer.
        prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        const pid_t traced = getpid();
        if (!m_tracer.start([traced](int report_fd, int) { trace(traced, report_fd); })) {
            m_refusal = "no child process";
            return;
        }
        // The child's first line is either "attached" or the system's reason for refusing. Waiting
        // for it also makes sure that tracing is in effect before the test goes on.
        m_refusal = kest::testing::read_pipe_line(m_tracer.report(), kest::testing::Wait_limit_ms);
        m_attached = m_refusal == "attached";
    }
    // The tracer's end detaches this process.
    ~DialogsAttachedDebugger() { m_tracer.finish(0); }
    DialogsAttachedDebugger(const DialogsAttachedDebugger&) = delete;
    DialogsAttachedDebugger& operator=(const DialogsAttachedDebugger&) = delete;

    bool attached() const { return m_attached; }
    const std::string& refusal() const { return m_refusal; }
    // The next stop the debugger resumed ("trap"), empty when none came.
    std::string nextStop() { return kest::testing::read_pipe_line(m_tracer.report(), kest::testing::Wait_limit_ms); }

private:
    // Runs in the child process until the traced process is gone or the child is ended.
    static void trace(pid_t traced, int report_fd)
    {
        // Seizing attaches without stopping the traced process, so there is no first stop to be
        // resumed.
        if (ptrace(PTRACE_SEIZE, traced, nullptr, nullptr) != 0) {
            kest::testing::write_pipe_line(report_fd, std::strerror(errno));
            // Leaves at once, without running the exit handlers or flushing the buffers that the
            // child inherited from the test program.
            _exit(0);
        }
        kest::testing::write_pipe_line(report_fd, "attached");
        for (;;) {
            int status = 0;
            // A tracer may wait for its traced process although that is no child of its own. A
            // failed wait, or a status other than a stop, means that there is nothing left to
            // trace.
            if (waitpid(traced, &status, __WALL) != traced || !WIFSTOPPED(status)) {
                _exit(0);
            }
            int passed = WSTOPSIG(status);
            // The bits above the low 16 carry the ptrace event. A stop of the whole process
            // arrives as this event; continuing it would undo the stop, while listening leaves it
            // stopped and still delivers later events.
            if ((status >> 16) == PTRACE_EVENT_STOP) {
                // A stop of the whole process (SIGSTOP and its kin) is left to
                // its own course.
                ptrace(PTRACE_LISTEN, traced, nullptr, nullptr);
                continue;
            }
            if (passed == SIGTRAP) {
                kest::testing::write_pipe_line(report_fd, "trap");
                // Zero means that no signal is delivered on resuming, so the trap ends here and
                // does not reach the traced process.
                passed = 0;
            }
            // The last argument is the number of the signal to deliver, passed in the form of a
            // pointer.
            ptrace(PTRACE_CONT, traced, nullptr, reinterpret_cast<void*>(static_cast<std::intptr_t>(passed)));
        }
    }

    kest::testing::ForkedMachine m_tracer;
    bool m_attached = false;
    std::string m_refusal;
};

// The debug log written into a scratch folder (the working folder, which is
// the configuration folder in portable mode).
class DialogsLogFolder {
public:
    // Portable mode is switched on in the initializer list, before the log is opened, because it
    // decides that the log goes below the working folder.
    DialogsLogFolder() : m_portable(Cmdline_portable_mode, true)
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
        outwnd_reset();
        open_debug_log();
    }
    // The log is closed and the old working folder restored before the members are destroyed, so
    // the scratch folder is neither in use nor the current one when it goes away.
    ~DialogsLogFolder()
    {
        close_debug_log();
        outwnd_reset();
        std::filesystem::current_path(m_previous);
    }
    std::string contents() const { return kest::testing::read_file(m_dir.file("data/kest2_open.log")); }

private:
    TempDir m_dir;
    DialogsScopedSwitch m_portable;
    std::filesystem::path m_previous;
};

// A report that ends the process leaves no core file behind.
void dialogs_no_core_file()
{
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

// Every line ends with a break, so the text holds exactly as many breaks as lines.
std::string dialogs_numbered_lines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    return text;
}

} // namespace

TEST(Dialogs, FileNameIsThePartAfterTheLastSeparator)
{
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"src\\code\\x.cpp", "x.cpp"}, {"src/code/x.cpp", "x.cpp"}, {"x.cpp", "x.cpp"},
        {"a/b\\c.cpp", "c.cpp"},       {"a\\b/c.cpp", "c.cpp"},    {"dir/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(file_name_of_path(c.path), c.shown) << c.path;
    }
}

TEST(Dialogs, ReportTextIsCutAtThirtyLines)
{
    // The cut comes with the thirtieth line break: 29 lines stay as they are, while 30 already get
    // the mark although nothing follows them.
    EXPECT_EQ(truncate_report_lines(dialogs_numbered_lines(29)), dialogs_numbered_lines(29));
    EXPECT_EQ(truncate_report_lines(dialogs_numbered_lines(30)), dialogs_numbered_lines(30) + "[...]");
    EXPECT_EQ(truncate_report_lines(dialogs_numbered_lines(31)), dialogs_numbered_lines(30) + "[...]");
    // Empty lines count and are kept, and a last line without a break receives one.
    EXPECT_EQ(truncate_report_lines("a\n\nb"), "a\n\nb\n");
}

TEST(Dialogs, ExceptionModeThrowsTheReportsAndLogsNothing)
{
    DialogsLogFolder log;
    ScopedExceptionMode exceptions;
    // Installed to show that no box is asked for; the answer itself is not used.
    DialogsFakeBoxes boxes(1);

    int warnings = warning_count;
    try {
        // The doubled percent sign comes out as one, which shows that the text went through the
        // formatting once. The exception carries the bare message, unlike those for errors and
        // assertions, which add file and line.
        report_warning("src\\code\\x.cpp", 12, "fuel at %d%%", 7);
        ADD_FAILURE() << "no exception";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_STREQ(e.what(), "fuel at 7%");
    }
    // Counting comes before throwing, so a warning is counted even when it leaves by an exception.
    EXPECT_EQ(warning_count, warnings + 1);

    try {
        report_error("src/code/y.cpp", 5, "boom %s", "now");
        ADD_FAILURE() << "no exception";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_STREQ(e.what(), "Error: boom now\nFile: y.cpp\nLine: 5\n");
    }

    try {
        report_assertion_failure("a == b", "z.cpp", 9, "a is %d", 3);
        ADD_FAILURE() << "no exception";
    } catch (const os::dialogs::AssertException& e) {
        EXPECT_STREQ(e.what(), "Assert: \"a == b\"\nFile: z.cpp\nLine: 9\na is 3\n");
    }

    for (int kind : {0, 1, 2}) {
        // Each of the three kinds throws the warning exception, including the one for errors.
        EXPECT_THROW(show_message_box(kind, "hello"), os::dialogs::WarningException);
    }

    EXPECT_EQ(boxes.record().shown, 0);
    EXPECT_TRUE(boxes.record().graphics_calls.empty());
    EXPECT_THAT(log.contents(), Not(HasSubstr("fuel")));
    EXPECT_THAT(log.contents(), Not(HasSubstr("boom")));
    EXPECT_THAT(log.contents(), Not(HasSubstr("ASSERTION")));
}

TEST(Dialogs, ExtraWarningsNeedTheirSwitch)
{
    ScopedExceptionMode exceptions;
    int warnings = warning_count;
    {
        DialogsScopedSwitch extra(Cmdline_extra_warn, false);
        EXPECT_NO_THROW(report_extra_warning(LOCATION, "quiet %d", 1));
        // With the switch off the call has no effect at all: it neither throws nor counts.
        EXPECT_EQ(warning_count, warnings);
    }
    {
        DialogsScopedSwitch extra(Cmdline_extra_warn, true);
        try {
            report_extra_warning(LOCATION, "loud %d%%", 2);
            ADD_FAILURE() << "no exception";
        } catch (const os::dialogs::WarningException& e) {
            EXPECT_STREQ(e.what(), "loud 2%");
        }
        EXPECT_EQ(warning_count, warnings + 1);
    }
}

TEST(Dialogs, NoninteractiveWarningIsLoggedAndReturns)
{
    DialogsLogFolder log;
    // 2 is the id of Exit, so a box shown by mistake would end the test program as well as raise
    // the count.
    DialogsFakeBoxes boxes(2);
    DialogsScopedSwitch noninteractive(Cmdline_noninteractive, true);

    int warnings = warning_count;
    report_warning("src\\code\\x.cpp", 12, "low %s", "fuel");
    report_release_warning("src/code/y.cpp", 3, "hot");

    EXPECT_EQ(warning_count, warnings + 2);
    EXPECT_EQ(boxes.record().shown, 0);
    EXPECT_THAT(log.contents(), HasSubstr("WARNING: \"low fuel\" at x.cpp:12\n"));
    EXPECT_THAT(log.contents(), HasSubstr("WARNING: \"hot\" at y.cpp:3\n"));
}

namespace {

// Runs a report in non-interactive mode with the log in a fixed folder below
// the working folder, so that the parent can read what the ended child wrote.
void dialogs_noninteractive_child(const std::string& folder, void (*report)())
{
    // Everything from here on happens in the child of a death test, so the changed folder,
    // switches and callbacks do not reach the parent.
    dialogs_no_core_file();
    std::filesystem::current_path(folder);
    Cmdline_portable_mode = true;
    Cmdline_noninteractive = true;
    // The callback and the box function do nothing but leave a line on standard error, which the
    // parent's matcher looks for and rejects.
    dialogs_set_graphics_activation([](bool) { std::fputs("graphics switched\n", stderr); });
    dialogs_set_box_provider({[](const SDL_MessageBoxData*, int*) {
                                  std::fputs("box shown\n", stderr);
                                  return 1;
                              },
                              nullptr});
    outwnd_reset();
    open_debug_log();
    report();
    // Reached only when the report returned. The line fails the matcher, and the exit code 0 does
    // not count as a death.
    std::fputs("report returned\n", stderr);
    std::exit(0);
}

// Any leftover folder is removed first, so a log from an earlier run cannot satisfy the check. The
// path is absolute, so it stays valid after the child changes its working folder.
std::string dialogs_fresh_folder(const std::string& name)
{
    std::filesystem::path folder = std::filesystem::current_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

} // namespace

// Without a box the report still says where the program stopped: on
// standard error, which a test program's output ends with.
TEST(DialogsDeathTest, NoninteractiveFailuresEndTheProcessWithoutABox)
{
    // The log and standard error receive different wording, so each case lists both. Paths are
    // shortened to the file name in either.
    const struct {
        const char* name;
        void (*report)();
        const char* logged;
        const char* told; // on standard error
    } cases[] = {
        {"error", [] { report_error("src\\code\\x.cpp", 12, "broken %d", 4); },
         "\nError: broken 4\nFile: x.cpp\nLine: 12\n\n", "\nError: broken 4\nFile: x.cpp\nLine: 12\n"},
        {"assertion", [] { report_assertion_failure("ok", "src/code/x.cpp", 9); }, "ASSERTION: \"ok\" at x.cpp:9\n",
         "Assert: \"ok\"\nFile: x.cpp\nLine: 9\n"},
        {"assertion with a message", [] { report_assertion_failure("n > 0", "x.cpp", 3, "n is %d", -1); },
         "ASSERTION: \"n > 0\" at x.cpp:3\n n is -1\n", "Assert: \"n > 0\"\nFile: x.cpp\nLine: 3\nn is -1\n"},
        {"lua", [] {
             // The state is not closed, because the report ends the child process.
             lua_State* L = luaL_newstate();
             lua_pushstring(L, "bad script");
             report_lua_error(L);
         },
         "Lua Error: LUA ERROR: bad script\n\n----", "LUA ERROR: bad script\n"},
    };
    for (const auto& c : cases) {
        std::string folder = dialogs_fresh_folder(std::string("noninteractive_") + c.name);
        // The matcher is applied to what the child wrote on standard error; the log is read
        // afterwards, when the child has ended.
        EXPECT_DEATH(dialogs_noninteractive_child(folder, c.report),
                     ::testing::AllOf(HasSubstr(c.told), Not(HasSubstr("box shown")),
                                      Not(HasSubstr("graphics switched")), Not(HasSubstr("report returned"))))
            << c.name;
        EXPECT_THAT(kest::testing::read_file(folder + "/data/kest2_open.log"), HasSubstr(c.logged)) << c.name;
        std::filesystem::remove_all(folder);
    }
}

TEST(Dialogs, WarningBoxContinuesAndRestoresGraphics)
{
    DialogsFakeBoxes boxes(1);
    report_warning("src\\code\\x.cpp", 12, "low fuel");

    const DialogsBoxRecord& box = boxes.record();
    // A single box, answered with 1, the id of Continue, so the report returns and the test can
    // look at it.
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(box.flags, static_cast<Uint32>(SDL_MESSAGEBOX_WARNING));
    EXPECT_EQ(box.title, "Warning!");
    // No debugger traces the test: Debug is neither offered nor mentioned.
    EXPECT_EQ(box.message, "Warning: low fuel\nFile: x.cpp\nLine: 12\n\n"
                           "\n[ This info is in the clipboard so you can paste it somewhere now ]\n");
    ASSERT_EQ(box.buttons.size(), 2u);
    EXPECT_EQ(box.buttons[0].text, "Exit");
    // The report decides by the ids and not by the positions: in a warning 2 is Exit, 1 is
    // Continue and 0 is Debug. In an error box, Exit has the id 1.
    EXPECT_EQ(box.buttons[0].id, 2);
    EXPECT_EQ(box.buttons[0].flags, static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT));
    EXPECT_EQ(box.buttons[1].text, "Continue");
    EXPECT_EQ(box.buttons[1].id, 1);
    EXPECT_EQ(box.buttons[1].flags, static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT));
    // Graphics are switched off before the box and on again after it.
    EXPECT_EQ(box.graphics_calls, (std::vector<bool>{false, true}));
}

// Debug breaks into a debugger that traces the program; without one its trap
// would end the program unasked, losing unsaved work, so the warning and Lua
// boxes offer it only with one attached. The error box, which ends the
// program either way, keeps it.
TEST(Dialogs, WarningAndLuaBoxesOfferDebugOnlyToADebugger)
{
    lua_State* L = luaL_newstate();
    // An outer debugger would add the third button and would also keep the test's own tracer from
    // attaching.
    ASSERT_FALSE(debugger_attached()) << "the test runs under a debugger";
    {
        DialogsFakeBoxes boxes(1);
        report_warning(LOCATION, "look at this");
        EXPECT_EQ(boxes.record().buttons.size(), 2u);
        EXPECT_THAT(boxes.record().message, Not(HasSubstr("Debug")));
        report_lua_error(L, "script failed");
        ASSERT_EQ(boxes.record().buttons.size(), 2u);
        EXPECT_EQ(boxes.record().buttons[1].text, "Continue");
        // Two reports one after the other, each with its own off and on.
        EXPECT_EQ(boxes.record().graphics_calls, (std::vector<bool>{false, true, false, true}));
    }

    DialogsAttachedDebugger debugger;
    if (!debugger.attached()) {
        // Closed by hand because skipping returns from the test at once.
        lua_close(L);
        GTEST_SKIP() << "no process may trace this one: " << debugger.refusal();
    }
    EXPECT_TRUE(debugger_attached());
    {
        // 0 is the id of Debug, so both reports below run into a trap, which the tracer swallows
        // and resumes.
        DialogsFakeBoxes boxes(0);
        report_warning(LOCATION, "look at this");
        const DialogsBoxRecord& box = boxes.record();
        ASSERT_EQ(box.buttons.size(), 3u);
        EXPECT_EQ(box.buttons[2].text, "Debug");
        EXPECT_EQ(box.buttons[2].id, 0);
        EXPECT_EQ(box.buttons[2].flags, 0u);
        EXPECT_THAT(box.message, ::testing::EndsWith("somewhere now ]\n\n\nUse Debug to break into Debugger\n"));
        // The box, then the trap: graphics off twice, on twice.
        EXPECT_EQ(box.graphics_calls, (std::vector<bool>{false, false, true, true}));
        // The trap really happened. Without this, a report that returned without breaking would
        // pass as well.
        EXPECT_EQ(debugger.nextStop(), "trap");
    }
    {
        DialogsFakeBoxes boxes(0);
        report_lua_error(L, "script failed");
        ASSERT_EQ(boxes.record().buttons.size(), 3u);
        EXPECT_EQ(boxes.record().buttons[2].text, "Debug");
        // The Lua box has the button but not the hint about it that the warning text carries.
        EXPECT_THAT(boxes.record().message, Not(HasSubstr("Use Debug")));
        EXPECT_EQ(debugger.nextStop(), "trap");
    }
    lua_close(L);
}

// Where the user's unsaved work is at stake, a warning does not end the
// program on a stray Return, and Exit asks once more.
TEST(Dialogs, WithExitAskingReturnContinuesAndExitAsksFirst)
{
    // A scope object, so that the setting is taken back even when a fatal assertion leaves the
    // test early.
    struct ExitAsks {
        ExitAsks() { dialogs_set_exit_asks(true); }
        ~ExitAsks() { dialogs_set_exit_asks(false); }
    } asks;
    const Uint32 return_key = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 escape_key = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    {
        DialogsFakeBoxes boxes(1);
        report_warning(LOCATION, "an unknown goal type");
        const DialogsBoxRecord& box = boxes.record();
        ASSERT_EQ(box.buttons.size(), 2u);
        EXPECT_EQ(box.buttons[0].text, "Exit");
        EXPECT_EQ(box.buttons[0].flags, 0u);
        EXPECT_EQ(box.buttons[1].text, "Continue");
        // Both keys now lead to Continue and Exit has none, whereas without the setting Return
        // belongs to Exit.
        EXPECT_EQ(box.buttons[1].flags, return_key | escape_key);
        EXPECT_EQ(box.titles, std::vector<std::string>{"Warning!"});
    }
    {
        // Exit, then Continue on the question: the report returns.
        DialogsFakeBoxes boxes(-1);
        // Exit (2) on the warning, then Continue (1) on the question. The record's message and
        // buttons afterwards belong to the question, the second box.
        boxes.record().answers = {2, 1};
        report_warning(LOCATION, "an unknown goal type");
        const DialogsBoxRecord& box = boxes.record();
        EXPECT_EQ(box.titles, (std::vector<std::string>{"Warning!", "Exit?"}));
        EXPECT_EQ(box.message, "Exit ends the program at once, and work that was not saved is lost.\n"
                               "Continue goes on as if the report had not come.");
        ASSERT_EQ(box.buttons.size(), 2u);
        EXPECT_EQ(box.buttons[0].text, "Exit");
        EXPECT_EQ(box.buttons[1].flags, return_key | escape_key);
        // One off and one on for the two boxes together: graphics stay off between the warning and
        // the question.
        EXPECT_EQ(box.graphics_calls, (std::vector<bool>{false, true}));
    }
    {
        // A question that cannot be shown keeps the program running too.
        DialogsFakeBoxes boxes(-1);
        // The 2 is used up by the warning, so the question gets the general answer -1 and counts
        // as not shown. The report must return, or the test would end here.
        boxes.record().answers = {2};
        report_warning(LOCATION, "an unknown goal type");
        EXPECT_EQ(boxes.record().shown, 2);
    }
    // Exit twice ends it.
    EXPECT_DEATH(
        {
            dialogs_no_core_file();
            DialogsFakeBoxes boxes(2);
            report_warning(LOCATION, "leave");
        },
        "");
}

TEST(Dialogs, BoxTextIsWrappedToItsWidth)
{
    // A line breaks at a space, which is dropped, or after a path separator, which is kept. A
    // piece without either is cut at the width, so "abcdefghij" at 4 gives 4, 4 and 2 letters.
    // Width counts characters and not bytes: four two-byte letters at width 2 make two lines of
    // four bytes. In "a  b" both spaces vanish in one break.
    const struct {
        const char* text;
        std::size_t columns;
        const char* wrapped;
    } cases[] = {
        {"short line\nand another", 20, "short line\nand another"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly nine", 12, "exactly nine"},
        {"/home/designer/missions/a.mv2", 12, "/home/\ndesigner/\nmissions/\na.mv2"},
        {"C:\\data\\missions", 8, "C:\\data\\\nmissions"},
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9\n\xc3\xa9\xc3\xa9"},
        {"a  b", 1, "a\nb"},
        {"", 10, ""},
        {"ends with a break\n", 30, "ends with a break\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrap_box_text(c.text, c.columns), c.wrapped) << c.text;
    }

    // A report's long line reaches the box in lines that fit a screen (of
    // any width the text is longer than at 8 pixels a character).
    DialogsFakeBoxes boxes(1);
    // 10 words of 6 characters and 90 of 7, the space included, make a single line of 690
    // characters.
    std::string sentence;
    for (int i = 0; i < 100; ++i) {
        sentence += "word" + std::to_string(i) + " ";
    }
    report_warning(LOCATION, "%s", sentence.c_str());
    const std::string& shown = boxes.record().message;
    std::size_t longest = 0;
    std::size_t start = 0;
    // Measures each line up to its break. The closing text of a report ends with a break, so no
    // last piece is missed.
    for (std::size_t end = shown.find('\n'); end != std::string::npos; end = shown.find('\n', start)) {
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    // The exact width depends on the screen, so the check sets bounds: not needlessly narrow, yet
    // shorter than the unbroken sentence.
    EXPECT_GE(longest, 40u);
    EXPECT_LT(longest, sentence.size()) << shown;
    std::string joined = shown;
    // Turning breaks back into spaces shows that wrapping lost no words, wherever the lines were
    // divided.
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_THAT(joined, HasSubstr("word0 word1 word2"));
    EXPECT_THAT(joined, HasSubstr("word98 word99"));
}

TEST(Dialogs, WarningBoxThatCannotBeShownCountsAsContinue)
{
    DialogsFakeBoxes boxes(-1);
    report_warning(LOCATION, "nobody sees this");
    EXPECT_EQ(boxes.record().shown, 1);
    // Graphics are switched back on even though no box appeared.
    EXPECT_EQ(boxes.record().graphics_calls, (std::vector<bool>{false, true}));
}

TEST(Dialogs, DebugResumedFromTheDebuggerReturnsToTheCaller)
{
    // The answer Debug raises a trap, and this handler lets the report return from it so that the
    // box can be examined.
    DialogsResumingDebugger debugger;
    {
        DialogsFakeBoxes boxes(0);
        report_error("src/code/x.cpp", 40, "%s", dialogs_numbered_lines(40).c_str());
        const DialogsBoxRecord& box = boxes.record();
        EXPECT_EQ(box.title, "Error!");
        EXPECT_EQ(box.flags, static_cast<Uint32>(SDL_MESSAGEBOX_ERROR));
        ASSERT_EQ(box.buttons.size(), 2u);
        EXPECT_EQ(box.buttons[0].text, "Exit");
        // Exit is 1 here and not 2 as in a warning, so the same answer means different things to
        // the two kinds of box.
        EXPECT_EQ(box.buttons[0].id, 1);
        EXPECT_EQ(box.buttons[0].flags, static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT));
        EXPECT_EQ(box.buttons[1].text, "Debug");
        EXPECT_EQ(box.buttons[1].id, 0);
        EXPECT_THAT(box.message, StartsWith("Error: line 1\nline 2\n"));
        // "Error: line 1" is the first of the 30 lines shown.
        EXPECT_THAT(box.message, HasSubstr("line 30\n[...]\n[ This info is in the clipboard"));
        EXPECT_THAT(box.message, HasSubstr("Use Debug to break into Debugger, Exit will close the application.\n"));
        EXPECT_THAT(box.message, Not(HasSubstr("line 31")));
        // The first off belongs to the box and the second to the trap inside it; the two on calls
        // follow as both are left.
        EXPECT_EQ(box.graphics_calls, (std::vector<bool>{false, false, true, true}));
    }
}

TEST(DialogsDeathTest, ExitAndUnshownErrorBoxesEndTheProcess)
{
    // Three ways to the end: Exit on a warning (2), Exit on an error (1), and an error box that
    // cannot be shown. In the last case nobody has seen the text, so it must appear on standard
    // error, whereas an unshown warning simply continues.
    EXPECT_DEATH(
        {
            dialogs_no_core_file();
            DialogsFakeBoxes boxes(2);
            report_warning(LOCATION, "leave");
        },
        "");
    EXPECT_DEATH(
        {
            dialogs_no_core_file();
            DialogsFakeBoxes boxes(1);
            report_error(LOCATION, "leave");
        },
        "");
    EXPECT_DEATH(
        {
            dialogs_no_core_file();
            DialogsFakeBoxes boxes(-1);
            report_error(LOCATION, "nobody sees this");
        },
        "Error: nobody sees this\nFile: dialogs_test.cpp\nLine: [0-9]+\n");
}

namespace {

// A type of the test's own, so that catching it proves that the hook threw and not exception mode.
struct dialogs_hook_report {
    std::string message;
};

// What the hook threw for an error report; empty when it threw nothing.
std::string dialogs_hook_report_of(const char* message)
{
    // Catches the hook's type alone; an exception from the reports themselves passes through and
    // fails the test.
    try {
        report_error("src/code/x.cpp", 4, "%s", message);
    } catch (const dialogs_hook_report& report) {
        return report.message;
    }
    return std::string();
}

} // namespace

// While a refusal scope lives, an error returns to its caller and is
// counted; a hook set inside it (a reader's own read scope) takes the
// reports, and the hook set before comes back after it.
TEST(Dialogs, ErrorsInARefusalScopeReturnToTheirCaller)
{
    // An error that is neither refused nor taken by a hook then throws, instead of showing a box
    // and ending the program.
    ScopedExceptionMode exceptions;
    const error_report_hook_fn hook = Error_report_hook;
    Error_report_hook = [](const std::string& message) { throw dialogs_hook_report{"outer " + message}; };
    const int errors = error_count;
    {
        const os::dialogs::ErrorsRefuseScope refusals;
        // The scope comes before the outer hook: the report returns, although that hook would
        // throw.
        EXPECT_NO_THROW(report_error("src/code/x.cpp", 3, "bad %s", "data"));
        Error_report_hook = [](const std::string& message) { throw dialogs_hook_report{"inner " + message}; };
        EXPECT_EQ(dialogs_hook_report_of("inside"), "inner inside");
        // With the inner hook gone, the nested scope has to leave the enclosing one in force,
        // which the report after it shows.
        Error_report_hook = nullptr;
        {
            const os::dialogs::ErrorsRefuseScope nested;
        }
        EXPECT_NO_THROW(report_error("src/code/x.cpp", 5, "after a nested scope"));
    }
    // Three reports so far: the refused one, the one the inner hook took and the one after the
    // nested scope. All are counted, whichever way they ended.
    EXPECT_EQ(error_count, errors + 3);
    // The outer hook is back, even though the hook was replaced and then cleared inside the scope.
    EXPECT_EQ(dialogs_hook_report_of("outside"), "outer outside");
    Error_report_hook = hook;
}

// The test programs' own provider (installed by every test program's entry):
// a report's box is written to standard error and answered at once, and no
// window appears on the display.
TEST(DialogsDeathTest, TestProgramsAnswerBoxesAtOnceWithoutAWindow)
{
    // Interactive and without exception mode, so that the reports take the path that asks for a
    // box.
    DialogsScopedSwitch interactive(Cmdline_noninteractive, false);
    DialogsScopedSwitch boxes_shown(dialog_exception_mode, false);

    // Windows mapped on the display from here on are told to the root window;
    // the display is the test's own, which no other test program draws on.
    kest::testing::OwnXServer own_server;
    // Without a display the watch for windows is left out and the text checks still run.
    Display* display = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (display != nullptr) {
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        // Makes sure that the server has taken the request before the first report, or an early
        // window could go unnoticed.
        XSync(display, False);
    }

    ::testing::internal::CaptureStderr();
    report_warning(LOCATION, "a warning nobody answers");
    const int plain = show_message_box(os::dialogs::MESSAGEBOX_INFORMATION, "a plain box");
    const std::string told = ::testing::internal::GetCapturedStderr();
    // The plain box is answered with its OK button, for which the call returns 0.
    EXPECT_EQ(plain, 0);
    EXPECT_THAT(told, HasSubstr("[test box, warning] Warning!\nWarning: a warning nobody answers\n"));
    // The provider picks the harmless answer for a warning, so the program goes on. For the error
    // below it picks Exit, which ends the child.
    EXPECT_THAT(told, HasSubstr("[test box answered] Continue\n"));
    EXPECT_THAT(told, HasSubstr("[test box, information] Information\na plain box\n[test box answered] OK\n"));

    EXPECT_DEATH(
        {
            dialogs_no_core_file();
            report_error(LOCATION, "an error nobody answers");
        },
        "test box, error\\] Error!\nError: an error nobody answers(.|\n)*test box answered\\] Exit");

    if (display != nullptr) {
        // After the round trip to the server, notices of windows mapped up to now have arrived in
        // the queue, so the loop can stop when the queue is empty.
        XSync(display, False);
        int mapped = 0;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            mapped += event.type == MapNotify ? 1 : 0;
        }
        EXPECT_EQ(mapped, 0);
        XCloseDisplay(display);
    }
}

TEST(DialogsDeathTest, TrapWithoutADebuggerEndsTheProcess)
{
    // Checks the cause of the end and not just that it ended: the process must die of the trap
    // signal itself, after the place was written to standard error.
    EXPECT_EXIT(
        {
            dialogs_no_core_file();
            report_trap(LOCATION);
        },
        ::testing::KilledBySignal(SIGTRAP), "Int3\\(\\): From [^\n]*dialogs_test.cpp at line [0-9]+\n");
}

TEST(Dialogs, MessageBoxKindsAndTitles)
{
    DialogsFakeBoxes boxes(0);
    const struct {
        int kind;
        Uint32 flags;
        const char* title;
    } cases[] = {
        {0, SDL_MESSAGEBOX_ERROR, "Error"},
        {1, SDL_MESSAGEBOX_WARNING, "Warning"},
        {2, SDL_MESSAGEBOX_INFORMATION, "Information"},
    };
    for (const auto& c : cases) {
        // The return value is the id of the answered button, here the 0 given above.
        EXPECT_EQ(show_message_box(c.kind, "text"), 0);
        EXPECT_EQ(boxes.record().flags, c.flags);
        EXPECT_EQ(boxes.record().title, c.title);
        EXPECT_EQ(boxes.record().message, "text");
    }
    // Plain message boxes leave graphics alone, unlike the reports.
    EXPECT_TRUE(boxes.record().graphics_calls.empty());
}

TEST(Dialogs, LuaErrorTakesTheMessageFromTheStackAndEmptiesIt)
{
    ScopedExceptionMode exceptions;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // Something below the message shows that the report clears the whole stack and not just the
    // top. The message is a number, so it must also be turned into text.
    lua_pushstring(L, "below");
    lua_pushnumber(L, 42);
    try {
        report_lua_error(L);
        ADD_FAILURE() << "no exception";
    } catch (const os::dialogs::LuaErrorException& e) {
        // The rule is 66 dashes long and stands before and after the stack traceback.
        std::string separator(66, '-');
        EXPECT_THAT(e.what(), StartsWith("LUA ERROR: 42\n\n" + separator + "\n\nstack traceback:"));
        EXPECT_THAT(e.what(), ::testing::EndsWith("\n" + separator + "\n"));
    }
    EXPECT_EQ(lua_gettop(L), 0);

    lua_pushstring(L, "kept");
    try {
        report_lua_error(L, "custom %d", 5);
        ADD_FAILURE() << "no exception";
    } catch (const os::dialogs::LuaErrorException& e) {
        EXPECT_THAT(e.what(), StartsWith("custom 5\n\n"));
    }
    // With a message of its own the report does not take anything from the stack, so the caller's
    // value stays.
    EXPECT_EQ(lua_gettop(L), 1);
    lua_close(L);
}

TEST(Dialogs, LuaErrorBoxOffersContinue)
{
    // 1 is Continue in the Lua box, so the call returns and the state can be closed.
    DialogsFakeBoxes boxes(1);
    lua_State* L = luaL_newstate();
    report_lua_error(L, "script %s failed", "intro");
    lua_close(L);

    const DialogsBoxRecord& box = boxes.record();
    EXPECT_EQ(box.title, "Error!");
    EXPECT_EQ(box.flags, static_cast<Uint32>(SDL_MESSAGEBOX_ERROR));
    ASSERT_EQ(box.buttons.size(), 2u);
    EXPECT_EQ(box.buttons[1].text, "Continue");
    EXPECT_THAT(box.message, StartsWith("script intro failed\n"));
    EXPECT_THAT(box.message, ::testing::EndsWith("\n\n[ This info is in the clipboard so you can paste it somewhere now ]\n"));
    EXPECT_EQ(box.graphics_calls, (std::vector<bool>{false, true}));
}

TEST(Dialogs, SafeStringCopyReportsWhatDoesNotFit)
{
    {
        // Three characters and the terminator fill the four bytes exactly, which still fits.
        char buffer[4] = "xyz";
        EXPECT_EQ(safe_string_copy(LOCATION, buffer, sizeof(buffer), "abc"), 0);
        EXPECT_STREQ(buffer, "abc");
    }
    {
        ScopedExceptionMode exceptions;
        char buffer[4] = "xyz";
        try {
            // "abcd" needs five bytes with its terminator, one more than the buffer has.
            safe_string_copy("src\\code\\x.cpp", 7, buffer, sizeof(buffer), "abcd");
            ADD_FAILURE() << "no exception";
        } catch (const os::dialogs::ErrorException& e) {
            EXPECT_STREQ(e.what(), "Error: ERANGE: String error. Please Report.\nTrying to put into 4 byte buffer:\n"
                                   "abcd\nFile: x.cpp\nLine: 7\n");
        }
        // The buffer is emptied before the report is made, so it holds a valid empty string even
        // when the report throws.
        EXPECT_STREQ(buffer, "");
    }

    // With the report answered and resumed, the codes come back to the caller.
    DialogsResumingDebugger debugger;
    // Each failing copy below puts up an error box, which is answered with Debug. Together with
    // the trap handler above, that lets the call return its code.
    DialogsFakeBoxes boxes(0);
    {
        char buffer[4] = "xyz";
        // 34 is ERANGE, for a text that does not fit; 22 below is EINVAL, for a null source or
        // destination.
        EXPECT_EQ(safe_string_copy(LOCATION, buffer, sizeof(buffer), "abcd"), 34);
        EXPECT_STREQ(buffer, "");
        EXPECT_THAT(boxes.record().message, HasSubstr("ERANGE: String error. Please Report.\nTrying to put into 4 byte buffer:\nabcd\n"));
    }
    {
        char buffer[4] = "xyz";
        EXPECT_EQ(safe_string_copy(LOCATION, buffer, sizeof(buffer), nullptr), 22);
        EXPECT_STREQ(buffer, "");
        EXPECT_THAT(boxes.record().message, HasSubstr("EINVAL: String error."));
    }
    EXPECT_EQ(safe_string_copy(LOCATION, nullptr, 4, "a"), 22);
    {
        char buffer[1] = {'q'};
        // With a size of zero not even a terminator may be written, so the byte must keep its
        // value.
        EXPECT_EQ(safe_string_copy(LOCATION, buffer, 0, "a"), 34);
        EXPECT_EQ(buffer[0], 'q');
    }
}

TEST(Dialogs, SafeStringAppendNeedsRoomForTheWholeText)
{
    DialogsResumingDebugger debugger;
    DialogsFakeBoxes boxes(0);
    // "ab", "c" and the terminator need four bytes. With three the text does not fit, and the
    // buffer is emptied, not filled in part. With two, no terminator is found within the stated
    // size. With zero nothing is touched and "ab" stays.
    const struct {
        std::size_t size;
        int result;
        const char* after;
    } cases[] = {
        {4, 0, "abc"},
        {3, 34, ""},
        {2, 34, ""}, // no terminator within the buffer
        {0, 34, "ab"},
    };
    for (const auto& c : cases) {
        // The array is larger than the sizes passed in, so comparing the result stays within it in
        // every case.
        char buffer[8] = "ab";
        EXPECT_EQ(safe_string_append(LOCATION, buffer, c.size, "c"), c.result) << c.size;
        EXPECT_STREQ(buffer, c.after) << c.size;
    }
    char buffer[8] = "ab";
    EXPECT_EQ(safe_string_append(LOCATION, buffer, sizeof(buffer), nullptr), 22);
    EXPECT_STREQ(buffer, "");
}

TEST(Dialogs, ReallocationReportsRunningOutOfMemory)
{
    ScopedExceptionMode exceptions;
    // A null block makes this a plain allocation; the next call then grows it.
    void* block = mem_realloc_checked(nullptr, 16);
    ASSERT_NE(block, nullptr);
    block = mem_realloc_checked(block, 64);
    ASSERT_NE(block, nullptr);
    // A zero size frees the block; no pointer back is no shortage.
    EXPECT_NO_THROW(block = mem_realloc_checked(block, 0));
    // After a size of zero the pointer is null or a fresh minimal block, and free accepts both.
    std::free(block);

    // Near the largest size there is, so no allocation can succeed. Volatile keeps the compiler
    // from working with the value as a known constant.
    volatile std::size_t huge = SIZE_MAX - 4096;
    try {
        mem_realloc_checked(nullptr, huge);
        ADD_FAILURE() << "no exception";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_THAT(e.what(), StartsWith("Error: Out of memory.  Try closing down other applications"));
    }
}
