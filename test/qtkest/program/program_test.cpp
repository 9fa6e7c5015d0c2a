// The editor program: its crash and Qt message handlers, the splash texts,
// and whole runs of editor_main. A run is a child process of this program
// ("--child <case> [switches]") in a copy of the sample game folder; an
// observer installed before Qt's application object exists reports what it
// saw on standard output, and the tests read that.
#include "editor_main.h"

#include "KestApplication.h"
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "ui/KestView.h"
#include "ui/widgets/renderwidget.h"

#include "kest_testing.h"
#include "test_machine.h"
#include "wait_until.h"

#include "jumpnode/jumpnode.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "globalincs/version.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- The child ----

std::string Child_case;
std::vector<std::string> Splash_texts;
int Completions = 0;
bool Window_shown_at_completion = false;
// The window's size when the start-up completed, and the available area of
// its screen.
QSize Window_size_at_completion;
QSize Available_at_completion;
QElapsedTimer Since_completion;
std::vector<std::string> Loads;
bool Connected = false;

// A pixel of the compass axis drawn in the colour whose main component is
// main_index: the path renderer smooths thin lines, so a line's pixels hold
// that colour at part coverage over the background (black or grid grey).
bool has_axis_colour(const QImage& image, const QRect& area, int main_index)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            const int m = c[main_index];
            const int o1 = c[(main_index + 1) % 3];
            const int o2 = c[(main_index + 2) % 3];
            if (m >= 120 && m >= 2 * std::max(o1, o2) + 40 && std::abs(o1 - o2) <= 2) {
                return true;
            }
        }
    }
    return false;
}

bool has_colour(const QImage& image, const QRect& area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) & 0xffffffu) == (colour & 0xffffffu)) {
                return true;
            }
        }
    }
    return false;
}

void report_and_close(mvo::kest::KestView* view)
{
    static bool reported = false;
    if (reported) {
        return;
    }
    reported = true;
    std::printf("\nSPLASH %s", "");
    for (const auto& text : Splash_texts) {
        std::printf("%s|", text.c_str());
    }
    std::printf("\nCOMPLETIONS %d\nSHOWN %d\n", Completions, Window_shown_at_completion ? 1 : 0);
    std::printf("WINDOW %d %d of %d %d\n", Window_size_at_completion.width(), Window_size_at_completion.height(),
                Available_at_completion.width(), Available_at_completion.height());
    std::printf("IDENTITY %s|%s|%s|%d\n", qPrintable(QCoreApplication::organizationName()),
                qPrintable(QCoreApplication::applicationName()), qPrintable(QGuiApplication::applicationDisplayName()),
                QGuiApplication::windowIcon().isNull() ? 0 : 1);
    for (const auto& load : Loads) {
        std::printf("LOAD %s\n", load.c_str());
    }
    if (Child_case == "grab" || Child_case == "gl33") {
        QWindow* window = view->getRenderWindow();
        // The software driver shows a window's new size some frames later,
        // a busy machine draws late, and the test programs of a run share
        // one X server without a window manager, where another program's
        // window may come over this one: raise the window and draw frames
        // until the picture shows the grid and the compass, up to the shared
        // limit.
        QImage image;
        bool grid[2] = {};
        bool compass[2] = {};
        kest::testing::wait_until(
            [&] {
                view->raise();
                window->requestUpdate();
                QTest::qWait(50);
                image = window->screen()->grabWindow(window->winId()).toImage();
                const QRect corner(image.width() - 100, 0, 100, 100);
                grid[0] = has_colour(image, image.rect(), qRgb(64, 64, 64));
                grid[1] = has_colour(image, image.rect(), qRgb(128, 128, 128));
                compass[0] = has_axis_colour(image, corner, 0);
                compass[1] = has_axis_colour(image, corner, 1);
                return grid[0] && grid[1] && compass[0] && compass[1];
            },
            kest::testing::Wait_limit_ms, 0);
        std::printf("GRAB %dx%d grid %d %d compass %d %d\n", image.width(), image.height(), grid[0] ? 1 : 0,
                    grid[1] ? 1 : 0, compass[0] ? 1 : 0, compass[1] ? 1 : 0);
    }
    std::fflush(stdout);
    // As a window manager closes it: Qt drops the native windows at once.
    view->windowHandle()->close();
}

// The signal cases: the window, unchanged, is sent SIGTERM ("sigterm"), or,
// holding unsaved work, SIGINT ("sigint") as a terminal's Ctrl+C. The first
// question is answered Cancel, which keeps the editor ("KEPT"), and SIGINT
// comes again; the second is answered No. A window still open after 20
// seconds is closed ("FALLBACK").
int Questions = 0;

void start_signal_case(mvo::kest::KestView* view)
{
    // Once the first mission is set up, which the start-up's completion
    // queues.
    QTimer::singleShot(300, view, [view] {
        const bool interrupt = Child_case == "sigint";
        view->setWindowModified(interrupt);
        std::raise(interrupt ? SIGINT : SIGTERM);
    });
    auto* watcher = new QTimer(view);
    QObject::connect(watcher, &QTimer::timeout, view, [view] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        ++Questions;
        std::printf("\nASKED %s\n", qPrintable(box->windowTitle()));
        std::fflush(stdout);
        if (Questions == 1) {
            box->button(QMessageBox::Cancel)->click();
            QTimer::singleShot(300, view, [view] {
                std::printf("\nKEPT %d\n", view->isVisible() ? 1 : 0);
                std::fflush(stdout);
                std::raise(SIGINT);
            });
        } else {
            box->button(QMessageBox::No)->click();
        }
    });
    watcher->start(20);
    QTimer::singleShot(20000, view, [view] {
        std::printf("\nFALLBACK\n");
        std::fflush(stdout);
        view->windowHandle()->close();
    });
}

// Connects to the program's objects as soon as they exist.
void observe()
{
    if (!Connected && kestApp != nullptr) {
        Connected = true;
        QObject::connect(kestApp, &mvo::kest::KestApplication::initializeComplete, [] {
            ++Completions;
            Since_completion.start();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* view = qobject_cast<mvo::kest::KestView*>(widget)) {
                    Window_shown_at_completion = view->isVisible();
                    Window_size_at_completion = view->size();
                    Available_at_completion = view->screen()->availableGeometry().size();
                    view->resize(800, 600);
                    view->activateWindow();
                    // With a mission to load, wait for it (a busy machine
                    // may take many seconds) and a few frames after it; else
                    // the first frames are enough.
                    const bool loads = Child_case == "mission" || Child_case == "quit";
                    QObject::connect(view->getEditor(), &mvo::kest::Editor::missionLoaded,
                                     [view, loads](const std::string& path) {
                                         if (!path.empty()) {
                                             Loads.push_back(std::to_string(Since_completion.elapsed()) + " " + path);
                                             if (loads) {
                                                 QTimer::singleShot(300, view, [view] { report_and_close(view); });
                                             }
                                         }
                                     });
                    if (Child_case == "sigterm" || Child_case == "sigint") {
                        start_signal_case(view);
                    } else {
                        QTimer::singleShot(loads ? 60000 : 800, view, [view] { report_and_close(view); });
                    }
                }
            }
        });
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<QSplashScreen*>(widget)) {
            if (splash->property("observed").isNull()) {
                splash->setProperty("observed", true);
                QObject::connect(splash, &QSplashScreen::messageChanged,
                                 [](const QString& text) { Splash_texts.push_back(text.toStdString()); });
            }
        }
    }
}

// Runs when Qt's application object is made: a timer on it looks for the
// program's objects from the first events on.
void install_observer()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &observe);
    timer->start(1);
}

std::string make_game_folder(const std::string& which)
{
    const fs::path game = fs::current_path() / ("game-" + which);
    fs::remove_all(game);
    fs::create_directories(game);
    fs::copy(fs::path(kest::testing::sample_data_dir()) / "data", game / "data", fs::copy_options::recursive);
    const fs::path home = fs::current_path() / ("home-" + which);
    fs::remove_all(home);
    fs::create_directories(home / "config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    return game.string();
}

int run_child(const std::string& which, int argc, char** argv)
{
    Child_case = which;
    const std::string game = make_game_folder(which);
    fs::current_path(game);
    qAddPreRoutine(install_observer);

    std::vector<char*> args;
    std::string program = "qtkest";
    args.push_back(program.data());
    std::string noninteractive = "-noninteractive";
    args.push_back(noninteractive.data());
    for (int i = 0; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    const int result = mvo::kest::editor_main(count, args.data());
    std::printf("\nRESULT %d\nVIEWS_SHOWN %d\n", result, Window_shown_at_completion ? 1 : 0);
    std::fflush(stdout);
    if (Child_case == "quit") {
        // What the exit handlers still find, then the program's own end.
        std::printf("LEFT jump nodes %d\n", static_cast<int>(Jump_nodes.size()));
        std::fflush(stdout);
        std::exit(result);
    }
    // The display's clean-up at exit can hang in the software driver's
    // threads; the answers are out.
    std::_Exit(0);
}

// ---- The tests ----

struct ChildRun {
    std::string output;
    int status = -1; // as waitpid gives it
    std::string line(const char* key) const
    {
        const std::string start = std::string("\n") + key + " ";
        const auto pos = output.find(start);
        if (pos == std::string::npos) {
            return "<missing>";
        }
        const auto end = output.find('\n', pos + 1);
        return output.substr(pos + start.size(), end - pos - start.size());
    }
};

ChildRun run(const std::string& which, const std::string& switches = "", const std::string& environment = "")
{
    // A child that hangs is stopped, so the test fails with what it printed.
    const std::string command = environment + " timeout -k 5 180 " + fs::read_symlink("/proc/self/exe").string() +
                                " --child " + which + " " + switches + " 2>&1";
    ChildRun child;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return child;
    }
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        child.output.append(buffer, got);
    }
    child.status = pclose(pipe);
    return child;
}

bool have_display()
{
    return std::getenv("DISPLAY") != nullptr;
}

} // namespace

TEST(EditorProgram, StageTextsNameEveryAnnouncedStageButTheSettings)
{
    const auto texts = mvo::kest::stage_texts();
    EXPECT_EQ(texts.size(), 41u);
    EXPECT_EQ(texts.count(4), 0u);
    EXPECT_EQ(texts.at(17), "Initializing briefing icons");
    EXPECT_EQ(texts.at(20), "Initializing briefing icons");
    EXPECT_EQ(texts.at(0), "Initializing OS interface");
    EXPECT_EQ(texts.at(41), "Running game init scripting hook");
}

TEST(EditorProgram, QtMessagesGoToTheLogAndStandardError)
{
    struct Case {
        QtMsgType type;
        const char* line;
    };
    const Case cases[] = {
        {QtDebugMsg, "Qt Debug: seen\n"},
        {QtInfoMsg, "Qt Info: seen\n"},
        {QtWarningMsg, "Qt Warning: seen\n"},
        {QtCriticalMsg, "Qt Critical: seen\n"},
    };
    for (const Case& c : cases) {
        kest::testing::LogCapture log;
        ::testing::internal::CaptureStderr();
        mvo::kest::qt_message_handler(c.type, QMessageLogContext(), QStringLiteral("seen"));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.line);
        EXPECT_NE(log.text().find(c.line), std::string::npos) << c.line;
    }
}

TEST(EditorProgram, AFatalQtMessageWithoutFileIsReportedFromUnknown)
{
    kest::testing::ScopedExceptionMode exceptions;
    try {
        mvo::kest::qt_message_handler(QtFatalMsg, QMessageLogContext(), QStringLiteral("boom"));
        ADD_FAILURE() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Qt Critical: boom"), std::string::npos) << text;
        EXPECT_NE(text.find("File: Unknown"), std::string::npos) << text;
    }
    try {
        mvo::kest::qt_message_handler(QtFatalMsg, QMessageLogContext("dir/source.cpp", 42, "f", "c"),
                                      QStringLiteral("boom"));
        ADD_FAILURE() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("File: source.cpp"), std::string::npos) << text;
        EXPECT_NE(text.find("Line: 42"), std::string::npos) << text;
    }
}

TEST(EditorProgram, ACrashPrintsTheStackAndEndsAtOnceKeepingTheLog)
{
    // A fixed folder for the log: the death test's child runs the test again
    // from its start.
    kest::testing::ScopedUserFolder user;
    const fs::path data_home = fs::current_path() / "crash-home";
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    os_reset_config_decision_for_tests();
    const std::string log_path = os_native_path(config_file_path("data/kest2_open.log"));
    fs::remove(log_path);

    // Nothing of the normal exit (exit handlers, buffered output) may run in
    // the broken process.
    EXPECT_EXIT(
        {
            std::signal(SIGSEGV, mvo::kest::crash_handler);
            Kest_running = true;
            outwnd_reset();
            Cmdline_stdout_log = false;
            open_debug_log();
            log_printf("written before the crash\n");
            std::atexit([] { std::fputs("exit handler ran\n", stderr); });
            std::fputs("unflushed", stdout);
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(11), "^Stack: ");
    std::ifstream in(log_path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("written before the crash\n"), std::string::npos) << log_path;
}

TEST(EditorProgram, GetFlagsEndsTheStartUpWithoutAWindow)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    const ChildRun child = run("flags", "-get_flags");
    EXPECT_EQ(child.line("RESULT"), "-1") << child.output;
    EXPECT_EQ(child.line("VIEWS_SHOWN"), "0") << child.output;
}

TEST(EditorProgram, SplashShowsEachStageThenTheWindowAndCompletesOnce)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    const ChildRun child = run("plain");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    EXPECT_EQ(child.line("COMPLETIONS"), "1") << child.output;
    EXPECT_EQ(child.line("SHOWN"), "1") << child.output;
    EXPECT_EQ(child.output.find("\nLOAD "), std::string::npos) << child.output;
    EXPECT_EQ(child.line("IDENTITY"), std::string("FarvaneProductions|qtKEST|qtKEST v") + VERSION_FULL_STRING + "|1");

    // Stages in the start-up's order (no scripting, no text for 4), then the
    // window.
    const std::string expected =
        "Initializing OS interface|Initializing Timer|Parsing command line|Initializing CFile|"
        "Initializing locale|Initializing sound|Initializing graphics|Initializing Fonts|Initializing keyboard|"
        "Initializing mouse|Initializing particles|Initializing IFF|Initializing species|"
        "Initializing briefing icons|Initializing HUD comm orders|Initializing alpha colors|"
        "Initializing briefing icons|Initializing briefings|Initializing objects|Initializing model system|"
        "Initializing AI|Initializing AI profiles|Initializing armors|Initializing weaponry|Initializing medals|"
        "Initializing glow points|Initializing ships|Initializing parser|Initializing techroom intel|"
        "Initializing nebulas|Initializing stars|Initializing SSMs|Initializing event music|"
        "Initializing fiction viewer|Initializing command briefing|Initializing campaign system|"
        "Initializing nebula lightning|Initializing FFmpeg|Initializing dynamic SEXP system|"
        "Running game init scripting hook|Showing editor window|";
    EXPECT_EQ(child.line("SPLASH"), expected);
}

TEST(EditorProgram, TheWindowOpensAtAUsableSizeWithoutAWindowManager)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    // The test display has no window manager to maximise the window: it
    // keeps the size the program gave it, most of the screen.
    const ChildRun child = run("size");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    int width = 0;
    int height = 0;
    int availableWidth = 0;
    int availableHeight = 0;
    ASSERT_EQ(std::sscanf(child.line("WINDOW").c_str(), "%d %d of %d %d", &width, &height, &availableWidth,
                  &availableHeight),
        4)
        << child.output;
    EXPECT_GE(width, std::min(1024, availableWidth)) << child.line("WINDOW");
    EXPECT_GE(height, std::min(768, availableHeight)) << child.line("WINDOW");
    EXPECT_GE(width, availableWidth * 9 / 10) << child.line("WINDOW");
    EXPECT_GE(height, availableHeight * 9 / 10) << child.line("WINDOW");
    EXPECT_LE(width, availableWidth) << child.line("WINDOW");
    EXPECT_LE(height, availableHeight) << child.line("WINDOW");
}

TEST(EditorProgram, WithoutASoundDeviceTheWindowOpensWithoutABox)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    // A driver list naming no driver opens no device, as a machine without a
    // sound card: the start-up goes on silent, and nothing waits for a click.
    const ChildRun child = run("nosound", "", "ALSOFT_DRIVERS=none");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    EXPECT_EQ(child.line("SHOWN"), "1") << child.output;
    EXPECT_EQ(child.output.find("[test box"), std::string::npos) << child.output;
    const std::string log =
        kest::testing::read_file((fs::current_path() / "game-nosound" / "data" / "kest2_open.log").string());
    EXPECT_NE(log.find("\n  ERROR: Unable to find suitable playback device!\n"), std::string::npos) << log;
}

TEST(EditorProgram, StartMissionLoadsHalfASecondAfterCompletion)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    const ChildRun child = run("mission", "-start_mission sample.mv2");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    const std::string load = child.line("LOAD");
    ASSERT_NE(load, "<missing>") << child.output;
    const int after = std::atoi(load.c_str());
    EXPECT_GE(after, 500) << load;
    // Only the lower bound is the behaviour; a loaded machine may take long
    // to come back to the timer.
    EXPECT_LT(after, 20000) << load;
    EXPECT_NE(load.find("sample.mv2"), std::string::npos) << load;
}

TEST(EditorProgram, QuittingWithAJumpNodeLoadedEndsCleanly)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    // The sample mission has a jump node; the run ends through the exit
    // handlers, as the program does.
    const ChildRun child = run("quit", "-start_mission sample.mv2", "timeout -k 5 120");
    ASSERT_NE(child.line("LOAD"), "<missing>") << child.output;
    EXPECT_EQ(child.line("LEFT"), "jump nodes 0") << child.output;
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.status << child.output;
}

// SIGTERM and SIGINT end the editor as closing its window does: at once with
// nothing unsaved, else after the question, whose Cancel keeps it running.
TEST(EditorProgram, InterruptAndTerminateSignalsCloseTheWindow)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    const ChildRun terminated = run("sigterm");
    EXPECT_EQ(terminated.line("RESULT"), "0") << terminated.output;
    EXPECT_EQ(terminated.output.find("\nASKED "), std::string::npos) << terminated.output;
    EXPECT_EQ(terminated.output.find("\nFALLBACK"), std::string::npos) << terminated.output;

    const ChildRun interrupted = run("sigint");
    EXPECT_EQ(interrupted.line("RESULT"), "0") << interrupted.output;
    EXPECT_EQ(interrupted.line("ASKED"), "Changes detected") << interrupted.output;
    EXPECT_EQ(interrupted.line("KEPT"), "1") << interrupted.output;
    const std::size_t first = interrupted.output.find("\nASKED ");
    EXPECT_NE(interrupted.output.find("\nASKED ", first + 1), std::string::npos) << interrupted.output;
    EXPECT_EQ(interrupted.output.find("\nFALLBACK"), std::string::npos) << interrupted.output;
}

TEST(EditorProgram, TheEmptyViewShowsGridAndCompass)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    const ChildRun child = run("grab");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    const std::string grab = child.line("GRAB");
    EXPECT_NE(grab.find("grid 1 1 compass 1 1"), std::string::npos) << grab << child.output;
}

TEST(EditorProgram, TheEngineDrawsOnAnOpenGL33Driver)
{
    if (!have_display()) {
        GTEST_SKIP() << "no display";
    }
    // Newer versions are refused one by one until 3.3 is made.
    const ChildRun child = run("gl33", "", "MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330");
    EXPECT_EQ(child.line("RESULT"), "0") << child.output;
    const std::string grab = child.line("GRAB");
    EXPECT_NE(grab.find("grid 1 1"), std::string::npos) << grab << child.output;
}

int main(int argc, char** argv)
{
    kest::testing::keep_drivers_loaded();
    kest::testing::use_machine_independent_setup();
    kest::testing::answer_boxes_at_once();
    if (argc >= 3 && std::string(argv[1]) == "--child") {
        return run_child(argv[2], argc - 3, argv + 3);
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    return RUN_ALL_TESTS();
}
