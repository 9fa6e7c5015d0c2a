/*
 * Tests the operating system layer from start-up to shutdown: event dispatch, viewports, the
 * choice of configuration folder, SDL log forwarding and processor affinity. Each fixture builds
 * on OsLayerEnv, which points the environment and the working folder into a temporary tree before
 * the layer is first asked anything. Event tests push SDL events into the real queue and pump
 * them, then read what listeners and hooks recorded. Configuration tests put files with chosen
 * times in place, reset the remembered decision and query again; that order matters, because a
 * decision made earlier would otherwise answer for the new files.
 */
#include "osapi/osapi.h"

#include "osapi/dialogs.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"

#include "globalincs/switches.h"

#include "kest_testing.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using kest::testing::TempDir;
using kest::testing::write_file;

// Gives each test its own preference folder, registry store and working
// folder, and forgets the configuration decision of the test before.
class OsLayerEnv : public ::testing::Test {
protected:
    // The old working folder is saved before anything changes, since TearDown needs it. The
    // environment has to point into the temporary tree before the first path query, and the
    // decision is reset last, when folders and switches are in their starting state.
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        m_old_cwd = cwd;
        setenv("HOME", m_root.path().c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root.path() + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root.path() + "/config").c_str(), 1);
        // mkdir creates one level only, so the work folder is made directly below the temporary
        // root and must exist before chdir.
        ASSERT_EQ(mkdir(work().c_str(), 0700), 0);
        ASSERT_EQ(chdir(work().c_str()), 0);
        Cmdline_portable_mode = false;
        Cmdline_set_cpu_affinity = false;
        Cmdline_fix_registry = false;
        os_reset_config_decision_for_tests();
    }

    // Runs before the fixture's members are destroyed, so the process has left the work folder by
    // the time m_root goes away. The switches are cleared because they are globals that outlive
    // the fixture.
    void TearDown() override
    {
        config_profile_free();
        os_reset_config_decision_for_tests();
        Cmdline_portable_mode = false;
        Cmdline_set_cpu_affinity = false;
        Cmdline_fix_registry = false;
        ASSERT_EQ(chdir(m_old_cwd.c_str()), 0);
    }

    std::string work() const { return m_root.path() + "/work"; }
    // The folder SDL derives from XDG_DATA_HOME, written out independently so that tests can
    // compare it with preference_path(). It ends in a slash, so file names are appended directly.
    std::string pref() const { return m_root.path() + "/share/FarvaneProductions/MorvaneOpen/"; }

    // A fatal assertion only leaves the function it is in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE. Call it after writing the file, because writing sets the time to
    // the present.
    static void set_mtime(const std::string& path, std::time_t when)
    {
        utimbuf times{when, when};
        ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
    }

    TempDir m_root;
    std::string m_old_cwd;
};

// A window of SDL's dummy video driver, standing in for a graphics viewport.
class TestViewport : public os::Viewport {
public:
    // When deleted is given, the destructor sets it to true, so the flag must outlive the
    // viewport. The video subsystem has to be running already; otherwise the window stays null,
    // which make_windows checks through toSDLWindow().
    explicit TestViewport(bool* deleted = nullptr) : m_deleted(deleted)
    {
        m_window = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    }
    ~TestViewport() override
    {
        if (m_window != nullptr) {
            SDL_DestroyWindow(m_window);
        }
        if (m_deleted != nullptr) {
            *m_deleted = true;
        }
    }
    SDL_Window* toSDLWindow() override { return m_window; }
    std::pair<uint32_t, uint32_t> getSize() override { return {64, 64}; }
    void swapBuffers() override {}
    void setState(os::ViewportState) override {}
    void minimize() override {}
    void restore() override {}

private:
    SDL_Window* m_window = nullptr;
    bool* m_deleted = nullptr;
};

// Records shared by the two hooks below and the OsWindows tests. The hooks receive nothing but the
// value, so they have no other place to store it. make_windows and TearDown empty both lists.
std::vector<bool> Test_graphics_calls;
std::vector<int> Test_game_events;

void test_record_graphics(bool active)
{
    Test_graphics_calls.push_back(active);
}

void test_record_game_event(int event)
{
    Test_game_events.push_back(event);
}

// The event is zeroed first, so fields not set here are 0. The window id is what ties the event to
// the main or the second window.
SDL_Event test_window_event(SDL_Window* window, uint8_t what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = what;
    return event;
}

void test_push(SDL_Event event)
{
    // SDL_PushEvent copies the event, so the address of the by-value parameter is enough. It
    // returns 1 when queued, 0 when a filter dropped it and a negative value on error; only 1 is
    // accepted here.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// ---------------------------------------------------------------------------

class OsEventListeners : public OsLayerEnv {
protected:
    // Starts only SDL's event subsystem, without os_startup. The event type is reserved through
    // SDL, so it cannot collide with a built-in one; SDL returns the largest uint32_t when no type
    // is left.
    void SetUp() override
    {
        OsLayerEnv::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        m_type = SDL_RegisterEvents(1);
        ASSERT_NE(m_type, static_cast<uint32_t>(-1));
    }
    void TearDown() override
    {
        SDL_Quit();
        OsLayerEnv::TearDown();
    }

    void push_own_event()
    {
        SDL_Event event{};
        event.type = m_type;
        ASSERT_NO_FATAL_FAILURE(test_push(event));
    }

    uint32_t m_type = 0;
};

// The listener with priority -1 is registered after the one with 5 but runs first. While it
// returns false, one event yields p-1, p5. Once first_consumes is true, two events yield p-1, p-1,
// because returning true ends the dispatch of that event only. The handler captures the flag by
// reference, so flipping it needs no new registration. The listener with -10 would come before
// both if types were ignored.
TEST_F(OsEventListeners, LowerPriorityRunsFirstAndConsumingStopsTheRest)
{
    std::vector<std::string> calls;
    bool first_consumes = false;
    add_event_listener(m_type, 5, [&](const SDL_Event&) {
        calls.push_back("p5");
        return true;
    });
    add_event_listener(m_type, -1, [&](const SDL_Event&) {
        calls.push_back("p-1");
        return first_consumes;
    });
    // A listener of another type never sees these events.
    add_event_listener(m_type + 1000, -10, [&](const SDL_Event&) {
        calls.push_back("other");
        return true;
    });

    ASSERT_NO_FATAL_FAILURE(push_own_event());
    pump_os_events();
    EXPECT_EQ(calls, (std::vector<std::string>{"p-1", "p5"}));

    calls.clear();
    first_consumes = true;
    ASSERT_NO_FATAL_FAILURE(push_own_event());
    ASSERT_NO_FATAL_FAILURE(push_own_event());
    pump_os_events();
    EXPECT_EQ(calls, (std::vector<std::string>{"p-1", "p-1"}));
}

// Compares the second id with the first instead of a fixed number, so listeners registered earlier
// in the process do not matter. Only the lower bound of 1 is absolute.
TEST_F(OsEventListeners, IdsAreDistinctAndIncreasing)
{
    const int a = add_event_listener(m_type, 0, [](const SDL_Event&) { return false; });
    const int b = add_event_listener(m_type, 0, [](const SDL_Event&) { return false; });
    EXPECT_GE(a, 1);
    EXPECT_EQ(b, a + 1);
}

TEST_F(OsEventListeners, EmptyHandlerIsReportedAndSkipped)
{
    int later_calls = 0;
    add_event_listener(m_type, 1, [&](const SDL_Event&) {
        ++later_calls;
        return true;
    });
    {
        // Turns the assertion into an exception that the test can catch. The block ends the mode
        // before events are pumped.
        kest::testing::ScopedExceptionMode exceptions;
        EXPECT_THROW(add_event_listener(m_type, 0, os_event_handler()), os::dialogs::AssertException);
    }
    // The empty handler had priority 0 and would be reached before the listener with priority 1. A
    // count of 1 shows that pumping gets past it.
    ASSERT_NO_FATAL_FAILURE(push_own_event());
    pump_os_events();
    EXPECT_EQ(later_calls, 1);
}

// ---------------------------------------------------------------------------

class OsWindows : public OsLayerEnv {
protected:
    // The dummy driver must be selected before the video subsystem starts, as SDL reads the
    // variable at that point. The recording hooks are installed last, after start-up.
    void SetUp() override
    {
        OsLayerEnv::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        os_startup();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        os_set_graphics_activation(test_record_graphics);
        os_set_game_event_queue(test_record_game_event);
    }
    // The hooks are removed before os_shutdown, so shutting down adds nothing to the records, and
    // the lists are then emptied for the next test.
    void TearDown() override
    {
        os_set_graphics_activation(nullptr);
        os_set_game_event_queue(nullptr);
        os_shutdown();
        Test_graphics_calls.clear();
        Test_game_events.clear();
        OsLayerEnv::TearDown();
    }

    // Makes a main and a second window and drops the events their creation queued.
    void make_windows()
    {
        // add_viewport takes over the unique_ptr and returns a plain pointer for the test to use.
        // Pumping after set_main_viewport and then clearing both lists lets a test compare exact
        // contents from here on.
        m_main = add_viewport(std::make_unique<TestViewport>());
        m_other = add_viewport(std::make_unique<TestViewport>());
        ASSERT_NE(m_main->toSDLWindow(), nullptr) << SDL_GetError();
        ASSERT_NE(m_other->toSDLWindow(), nullptr) << SDL_GetError();
        set_main_viewport(m_main);
        pump_os_events();
        Test_graphics_calls.clear();
        Test_game_events.clear();
    }

    // Non-owning pointers, valid until the layer releases its viewports. They stay null in tests
    // that do not call make_windows.
    os::Viewport* m_main = nullptr;
    os::Viewport* m_other = nullptr;
};

// Key, wheel and window events keep their window id in different members of the SDL_Event union,
// so each kind is checked by itself.
TEST_F(OsWindows, EventsOfOtherWindowsAreNotForTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(make_windows());
    EXPECT_EQ(main_viewport(), m_main);
    EXPECT_EQ(main_sdl_window(), m_main->toSDLWindow());

    const uint32_t main_id = SDL_GetWindowID(m_main->toSDLWindow());
    const uint32_t other_id = SDL_GetWindowID(m_other->toSDLWindow());

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = other_id;
    EXPECT_FALSE(event_for_main_window(key));
    key.key.windowID = main_id;
    EXPECT_TRUE(event_for_main_window(key));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = other_id;
    EXPECT_FALSE(event_for_main_window(wheel));

    EXPECT_FALSE(event_for_main_window(test_window_event(m_other->toSDLWindow(), SDL_WINDOWEVENT_CLOSE)));
    EXPECT_TRUE(event_for_main_window(test_window_event(m_main->toSDLWindow(), SDL_WINDOWEVENT_CLOSE)));

    // Events that belong to no window are for everybody.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(event_for_main_window(quit));
}

TEST_F(OsWindows, FocusChangesOfTheMainWindowSwitchTheActiveState)
{
    ASSERT_NO_FATAL_FAILURE(make_windows());
    EXPECT_FALSE(app_is_active());

    // A second window's focus does not count and is left to other listeners.
    int unconsumed = 0;
    // Sees only what listeners with a lower priority value did not consume. The count reaches 1
    // with the second window's event and must stay there, which shows that the main window's
    // events are consumed.
    add_event_listener(SDL_WINDOWEVENT, 10, [&](const SDL_Event&) {
        ++unconsumed;
        return true;
    });
    ASSERT_NO_FATAL_FAILURE(test_push(test_window_event(m_other->toSDLWindow(), SDL_WINDOWEVENT_FOCUS_GAINED)));
    pump_os_events();
    EXPECT_FALSE(app_is_active());
    EXPECT_EQ(unconsumed, 1);
    EXPECT_TRUE(Test_graphics_calls.empty());

    ASSERT_NO_FATAL_FAILURE(test_push(test_window_event(m_main->toSDLWindow(), SDL_WINDOWEVENT_FOCUS_GAINED)));
    pump_os_events();
    EXPECT_TRUE(app_is_active());
    EXPECT_EQ(Test_graphics_calls, std::vector<bool>{true});

    // Gaining the focus again only re-applies the state.
    ASSERT_NO_FATAL_FAILURE(test_push(test_window_event(m_main->toSDLWindow(), SDL_WINDOWEVENT_RESTORED)));
    ASSERT_NO_FATAL_FAILURE(test_push(test_window_event(m_main->toSDLWindow(), SDL_WINDOWEVENT_MINIMIZED)));
    ASSERT_NO_FATAL_FAILURE(test_push(test_window_event(m_main->toSDLWindow(), SDL_WINDOWEVENT_FOCUS_LOST)));
    pump_os_events();
    EXPECT_FALSE(app_is_active());
    EXPECT_EQ(Test_graphics_calls, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(unconsumed, 1);
    EXPECT_TRUE(Test_game_events.empty());
}

// Closing the second window queues nothing. Closing the main one queues one quit event and
// SDL_QUIT a second, so repeated requests are not merged.
TEST_F(OsWindows, ClosingTheMainWindowOrQuittingQueuesTheQuitEvent)
{
    ASSERT_NO_FATAL_FAILURE(make_windows());
    ASSERT_NO_FATAL_FAILURE(test_push(test_window_event(m_other->toSDLWindow(), SDL_WINDOWEVENT_CLOSE)));
    pump_os_events();
    EXPECT_TRUE(Test_game_events.empty());

    ASSERT_NO_FATAL_FAILURE(test_push(test_window_event(m_main->toSDLWindow(), SDL_WINDOWEVENT_CLOSE)));
    pump_os_events();
    EXPECT_EQ(Test_game_events, std::vector<int>{OS_GS_EVENT_QUIT_GAME});

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_NO_FATAL_FAILURE(test_push(quit));
    pump_os_events();
    EXPECT_EQ(Test_game_events, (std::vector<int>{OS_GS_EVENT_QUIT_GAME, OS_GS_EVENT_QUIT_GAME}));
}

// SDL would turn SIGINT and SIGTERM into its quit event, which only a game
// loop reads: the program keeps them, to end it or to close its window. They
// stay as the process was started with them: the default, or ignored where
// the shell that started it ignores them (a background job of a script).
TEST_F(OsWindows, InterruptAndTerminateSignalsStayTheProgramsOwn)
{
    for (int signal_number : {SIGINT, SIGTERM}) {
        struct sigaction current = {};
        // With a null new action, sigaction only reports the current handler and changes nothing.
        ASSERT_EQ(sigaction(signal_number, nullptr, &current), 0);
        EXPECT_TRUE(current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) << signal_number;
    }
}

// The flag is set by the viewport's destructor, so it proves real deletion and not just a cleared
// list. The main viewport must become null as well, or it would point to a destroyed object.
TEST_F(OsWindows, ViewportsAreDeletedOnRelease)
{
    bool deleted = false;
    os::Viewport* viewport = add_viewport(std::make_unique<TestViewport>(&deleted));
    set_main_viewport(viewport);
    release_os_viewports();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(main_viewport(), nullptr);
    EXPECT_EQ(main_sdl_window(), nullptr);
}

// ---------------------------------------------------------------------------

using OsConfigFolder = OsLayerEnv;

TEST_F(OsConfigFolder, PreferencePathComesFromTheUsersDataFolder)
{
    EXPECT_EQ(std::string(preference_path()), pref());
    struct stat info;
    // The folder must exist after the query, not just be named: preference_path() creates it.
    EXPECT_EQ(stat(pref().c_str(), &info), 0);
}

TEST_F(OsConfigFolder, UnavailablePreferencePathWarnsOnceAndFallsBackToTheWorkingFolder)
{
    // A data folder below a plain file cannot be created.
    ASSERT_TRUE(write_file(m_root.path() + "/blocker", "x"));
    setenv("XDG_DATA_HOME", (m_root.path() + "/blocker/share").c_str(), 1);
    // Stays active for all three calls, so a second warning would throw and fail the test. The
    // first call throws; the later ones return the fallback quietly.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(preference_path(), os::dialogs::WarningException);
    EXPECT_EQ(std::string(preference_path()), ".\\");
    EXPECT_EQ(std::string(preference_path()), ".\\");
}

TEST_F(OsConfigFolder, PreferencePathOutsideAsciiIsAnError)
{
    // The two escaped bytes are one UTF-8 character. The message has to contain both, so the error
    // must name the whole character and not its first byte.
    setenv("XDG_DATA_HOME", (m_root.path() + "/d\xC3\xA4ta").c_str(), 1);
    kest::testing::ScopedExceptionMode exceptions;
    try {
        preference_path();
        FAIL() << "no error raised";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Unicode character (\xC3\xA4)"), std::string::npos) << e.what();
    }
}

TEST_F(OsConfigFolder, PortableModeUsesTheWorkingFolder)
{
    Cmdline_portable_mode = true;
    EXPECT_FALSE(legacy_config_mode_active());
    EXPECT_STREQ(legacy_config_mode_reason(), "Legacy mode disabled since portable mode was enabled.");
    // Configuration paths use backslashes whatever separator the caller passed; os_native_path
    // turns them into slashes that the file system understands.
    EXPECT_EQ(config_file_path("data/x.cfg"), ".\\data\\x.cfg");
    EXPECT_EQ(os_native_path(config_file_path("data/x.cfg")), "./data/x.cfg");
}

// Without mv2_open.ini in the preference folder no times are compared, and paths lead to the
// working folder.
TEST_F(OsConfigFolder, NoSettingsFileMeansLegacyMode)
{
    EXPECT_TRUE(legacy_config_mode_active());
    EXPECT_STREQ(legacy_config_mode_reason(),
        "Legacy mode enabled since the old config exists while the new config does not exist.");
    EXPECT_EQ(config_file_path("data\\x.cfg"), ".\\data\\x.cfg");
}

// The newer of the new location's two files counts against the old command line. With ini 1000000,
// an old command line of 2000000 wins, but a new command line of 3000000 wins it back. At 2000000
// against 2000000 the new location is kept, so the old one must be strictly newer.
TEST_F(OsConfigFolder, DecisionFollowsTheMoreRecentlyUsedLocation)
{
    struct Case {
        const char* what;
        std::time_t new_ini;
        std::time_t new_cmdline; // 0: missing
        std::time_t old_cmdline; // 0: missing
        bool legacy;
        const char* reason;
    };
    const char* const old_newer =
        "Legacy mode enabled since the old config location was used more recently than the new location.";
    const char* const new_newer =
        "Legacy mode disabled since the new config location was used more recently than the old location.";
    const Case cases[] = {
        {"only the new file", 1000000, 0, 0, false, new_newer},
        {"old command line newer", 1000000, 0, 2000000, true, old_newer},
        {"new command line newest", 1000000, 3000000, 2000000, false, new_newer},
        {"same time keeps the new location", 2000000, 0, 2000000, false, new_newer},
    };
    ASSERT_EQ(mkdir("data", 0700), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        os_reset_config_decision_for_tests();
        const std::string dir = preference_path();
        // The result is ignored because the folder already exists from the second case on.
        mkdir((dir + "data").c_str(), 0700);
        const std::string ini = dir + "mv2_open.ini";
        const std::string new_cmdline = dir + "data/cmdline_mvo.cfg";
        ASSERT_TRUE(write_file(ini, "[Default]\n"));
        ASSERT_NO_FATAL_FAILURE(set_mtime(ini, c.new_ini));
        // Removes what the case before may have left, as a stale command line file would take part
        // in the comparison. A missing file is no error here.
        std::remove(new_cmdline.c_str());
        std::remove("data/cmdline_mvo.cfg");
        if (c.new_cmdline != 0) {
            ASSERT_TRUE(write_file(new_cmdline, "-window\n"));
            ASSERT_NO_FATAL_FAILURE(set_mtime(new_cmdline, c.new_cmdline));
        }
        if (c.old_cmdline != 0) {
            ASSERT_TRUE(write_file("data/cmdline_mvo.cfg", "-window\n"));
            ASSERT_NO_FATAL_FAILURE(set_mtime("data/cmdline_mvo.cfg", c.old_cmdline));
        }
        // The files and their times are final only now, so whatever was decided before is dropped
        // and the next query looks at them afresh.
        os_reset_config_decision_for_tests();
        EXPECT_EQ(legacy_config_mode_active(), c.legacy);
        EXPECT_STREQ(legacy_config_mode_reason(), c.reason);
        // Only the relative part gets backslashes; the preference folder in front keeps its
        // slashes.
        EXPECT_EQ(config_file_path("data/x.cfg"), c.legacy ? std::string(".\\data\\x.cfg") : pref() + "data\\x.cfg");
    }
}

TEST_F(OsConfigFolder, RecentRegistryUseMeansLegacyMode)
{
    // Settings written while in legacy mode land in the registry store and make
    // the old location the more recent one.
    os_startup();
    // Holds because no settings file exists yet, and it is needed: only in legacy mode does the
    // write below go to the registry store.
    ASSERT_TRUE(legacy_config_mode_active());
    config_write_uint(nullptr, "ScreenshotNum", 3);
    os_shutdown();
    ASSERT_NE(registry_last_write_time(), 0);

    ASSERT_TRUE(write_file(pref() + "mv2_open.ini", "[Default]\n"));
    // Dated an hour back so the registry write is clearly newer. With equal times the new location
    // would win.
    ASSERT_NO_FATAL_FAILURE(set_mtime(pref() + "mv2_open.ini", std::time(nullptr) - 3600));
    os_reset_config_decision_for_tests();
    EXPECT_TRUE(legacy_config_mode_active());
    EXPECT_STREQ(legacy_config_mode_reason(),
        "Legacy mode enabled since the old config location was used more recently than the new location.");
}

TEST_F(OsConfigFolder, RegistryCountsBeforeStartUp)
{
    // The debug log asks for the decision before os_startup has run.
    const std::time_t now = std::time(nullptr);
    // Also creates the preference folder that mv2_open.ini is written into below.
    ASSERT_EQ(std::string(preference_path()), pref());
    ASSERT_EQ(mkdir((m_root.path() + "/config").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((m_root.path() + "/config/qtkest").c_str(), 0700), 0);
    // The store is written by hand, so no layer code has touched it before the decision. The four
    // backslashes in the literal are two in the file, and @time holds seconds since the epoch:
    // now, against now - 3600 for the settings file.
    ASSERT_TRUE(write_file(m_root.path() + "/config/qtkest/registry",
        "[HKEY_LOCAL_MACHINE:Software\\\\Brannock\\\\Morvane2]\n@time=" + std::to_string(now) + "\n"));
    ASSERT_TRUE(write_file(pref() + "mv2_open.ini", "[Default]\n"));
    ASSERT_NO_FATAL_FAILURE(set_mtime(pref() + "mv2_open.ini", now - 3600));
    os_reset_config_decision_for_tests();
    EXPECT_TRUE(legacy_config_mode_active());
    EXPECT_STREQ(legacy_config_mode_reason(),
        "Legacy mode enabled since the old config location was used more recently than the new location.");
}

// A missing file has the time 0, which callers can use as "not there". Both queries accept
// backslash paths, and the content check shows that the test for update access does not truncate
// the file.
TEST_F(OsConfigFolder, FileQueries)
{
    EXPECT_EQ(file_modification_time("missing.txt"), 0);
    EXPECT_FALSE(file_exists_for_update("missing.txt"));

    ASSERT_EQ(mkdir("sub", 0700), 0);
    ASSERT_TRUE(write_file("sub/f.txt", "keep"));
    ASSERT_NO_FATAL_FAILURE(set_mtime("sub/f.txt", 1234567));
    EXPECT_EQ(file_modification_time(".\\sub\\f.txt"), 1234567);
    EXPECT_TRUE(file_exists_for_update(".\\sub\\f.txt"));
    EXPECT_EQ(kest::testing::read_file("sub/f.txt"), "keep");
    // A folder cannot be opened for update.
    EXPECT_FALSE(file_exists_for_update("sub"));
}

TEST_F(OsConfigFolder, SdlMessagesGoToTheDebugLog)
{
    Cmdline_portable_mode = true;
    // Start and end with a fresh log state, so that neither earlier tests nor this one's log
    // affect others. The log must be open before os_startup for the initialization line to reach
    // it.
    outwnd_reset();
    open_debug_log();
    os_startup();
    SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "loud %d", 1);
    // Category 42 is not one of SDL's named categories, so the line is labelled UNKNOWN but still
    // written.
    SDL_LogMessage(42, SDL_LOG_PRIORITY_ERROR, "odd");
    // Below "INF" the lines go to the "SDL" category, which is off by default:
    // only the line that introduced the category shows.
    SDL_LogVerbose(SDL_LOG_CATEGORY_VIDEO, "quiet");
    SDL_LogDebug(SDL_LOG_CATEGORY_VIDEO, "quieter");
    os_shutdown();
    outwnd_reset();

    const std::string log = kest::testing::read_file("data/kest2_open.log");
    EXPECT_NE(log.find("  Initializing SDL "), std::string::npos) << log;
    EXPECT_NE(log.find("SDL [WRN][AUDIO]: loud 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("SDL [ERR][UNKNOWN]: odd\n"), std::string::npos) << log;
    // The newline in the pattern matters, because "quiet" alone would also match the start of
    // "quieter".
    EXPECT_NE(log.find("SDL [VRB][VIDEO]: quiet\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("quieter"), std::string::npos) << log;
}

// ---------------------------------------------------------------------------

class OsCpuAffinity : public OsLayerEnv {
protected:
    void SetUp() override
    {
        OsLayerEnv::SetUp();
        // Read before the possible skip: GTEST_SKIP leaves SetUp early, but TearDown still runs
        // and restores this mask.
        ASSERT_EQ(sched_getaffinity(0, sizeof(m_saved), &m_saved), 0);
        if (CPU_COUNT(&m_saved) < 2 || !CPU_ISSET(0, &m_saved) || !CPU_ISSET(1, &m_saved)) {
            GTEST_SKIP() << "needs processors 0 and 1";
        }
        // Non-legacy mode, so the setting comes from the settings file.
        ASSERT_TRUE(write_file(pref_via_sdl() + "mv2_open.ini", "[Default]\nProcessorAffinity=1\n"));
        // Finding the folder came before the file existed, so the decision is reset for os_startup
        // to see the settings file.
        os_reset_config_decision_for_tests();
        Cmdline_set_cpu_affinity = true;
    }
    void TearDown() override
    {
        sched_setaffinity(0, sizeof(m_saved), &m_saved);
        OsLayerEnv::TearDown();
    }

    // Asks the layer itself, which also creates the folder; pref() only builds the name.
    static std::string pref_via_sdl() { return preference_path(); }

    static void restrict_to(std::initializer_list<int> cpus)
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu : cpus) {
            CPU_SET(cpu, &set);
        }
        // Process id 0 means the calling thread, the one that later runs os_startup and is read
        // back by current_cpus.
        ASSERT_EQ(sched_setaffinity(0, sizeof(set), &set), 0);
    }

    // Lists processors in ascending order, so results can be compared directly with a literal
    // vector.
    static std::vector<int> current_cpus()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        sched_getaffinity(0, sizeof(set), &set);
        std::vector<int> cpus;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set)) {
                cpus.push_back(cpu);
            }
        }
        return cpus;
    }

    cpu_set_t m_saved;
};

// Allowed are processors 0 and 1 (mask 3) and the setting is mask 1, which leaves processor 0. The
// result is read after os_shutdown, so the restriction outlasts it.
TEST_F(OsCpuAffinity, SettingRestrictsTheProcessors)
{
    ASSERT_NO_FATAL_FAILURE(restrict_to({0, 1}));
    os_startup();
    os_shutdown();
    EXPECT_EQ(current_cpus(), std::vector<int>{0});
}

// Applying the setting would move the thread to processor 0, outside the one processor it was
// given.
TEST_F(OsCpuAffinity, SingleUsableProcessorIsLeftAlone)
{
    // Masks 1 and 2: the setting (processor 0) is not applied.
    ASSERT_NO_FATAL_FAILURE(restrict_to({1}));
    os_startup();
    os_shutdown();
    EXPECT_EQ(current_cpus(), std::vector<int>{1});
}

TEST_F(OsCpuAffinity, WithoutTheSwitchNothingChanges)
{
    // Undoes the switch that SetUp turned on. The settings file still asks for processor 0, so the
    // unchanged result depends on the switch alone.
    Cmdline_set_cpu_affinity = false;
    ASSERT_NO_FATAL_FAILURE(restrict_to({0, 1}));
    os_startup();
    os_shutdown();
    EXPECT_EQ(current_cpus(), (std::vector<int>{0, 1}));
}

} // namespace
