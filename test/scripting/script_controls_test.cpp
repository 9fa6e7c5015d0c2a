// The Controls library through a real Lua state on the harness's mission:
// the mouse position and buttons, the cursor, the joystick axis settings and
// head tracking. SDL runs on its offscreen video driver, so no display is
// needed; the mouse layer's state is fed as its event listeners feed it.
// Script errors are answered and kept for the tests.
#include "lua_error_capture.h"
#include "script_snippets.h"

#include "game_harness.h"
#include "gr_recorder.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "headtracking/headtracking.h"
#include "io/control_axes.h"
#include "io/cursor.h"
#include "io/joy.h"
#include "io/mouse.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using kest::testing::GrRecorder;
using scripting_test::LuaErrorCapture;
using scripting_test::Results;

namespace {

// Reads gr_screen at each call instead of keeping a copy, so the mouse layer sees the size that is
// current when it asks.
mouse_screen_info screen_of_the_recorder()
{
    mouse_screen_info info;
    info.max_w = gr_screen.width;
    info.max_h = gr_screen.height;
    return info;
}

// The harness, the recording back end on a 1024 x 768 screen and SDL's video
// without a display; the mouse layer is started by the tests that need it.
class ControlsWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL's video is brought up once and left running by TearDown, so later tests in the same
        // program skip this. The driver variable has to be set before SDL_InitSubSystem, because
        // SDL picks its video driver there.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        }
        m_game = std::make_unique<GameHarness>();
        // The callback has to be registered before start. It makes the recorder when the harness
        // brings up graphics, and it keeps a pointer to this fixture.
        m_game->set_graphics_start([this] {
            m_recorder = std::make_unique<GrRecorder>(1024, 768);
            return true;
        });
        ASSERT_TRUE(m_game->start()) << m_game->load_log();
        mouse_set_screen_source(&screen_of_the_recorder);
        // The command line flag and the axis map are globals that tests change, so their values
        // are kept here and put back in TearDown.
        m_noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = false;
        m_axes = Control_axis_map;
        m_lua = std::make_unique<scripting_test::LuaSnippets>();
        // Reports from setting up the Lua side are dropped, so the tests can compare exact counts.
        m_reports.take();
    }
    void TearDown() override
    {
        // The order matters: the snippets go first, then the harness, and the recorder last, so
        // that the harness is taken down while the graphics back end made for it still exists.
        m_lua.reset();
        Control_axis_map = m_axes;
        mouse_set_screen_source(nullptr);
        m_game.reset();
        m_recorder.reset();
        Cmdline_noninteractive = m_noninteractive;
    }

    std::vector<std::string> run(const std::string& chunk) { return m_lua->run(chunk); }
    std::string one(const std::string& chunk) { return m_lua->one(chunk); }

    // Members are destroyed in reverse order of declaration, so the recorder standing before the
    // harness keeps the same lifetime rule that TearDown follows.
    std::unique_ptr<GrRecorder> m_recorder;
    std::unique_ptr<GameHarness> m_game;
    std::unique_ptr<scripting_test::LuaSnippets> m_lua;
    LuaErrorCapture m_reports;
    control_axis_map m_axes{};
    bool m_noninteractive = true;
};

// Runs first in a program that runs every test: the mouse layer has not
// started yet.
TEST_F(ControlsWorld, WithoutTheMouseLayerTheMouseMembersGiveTheirDefaults)
{
    // The ScriptControls fixture starts the mouse layer and does not stop it again. Once one of
    // its tests has run in this program, the defaults below can no longer be observed.
    if (mouse_is_inited()) {
        GTEST_SKIP() << "an earlier test of this run started the mouse layer";
    }
    // A missing mouse layer is no script error: each call answers with a plain default, and
    // MouseControlStatus gives nil instead of a boolean.
    EXPECT_EQ(run("return io.getMouseX(), io.getMouseY(), io.isMouseButtonDown(MOUSE_LEFT_BUTTON), "
                  "io.forceMousePosition(1, 1), io.MouseControlStatus, io.setCursorImage('cursor')"),
        (Results{"0", "0", "false", "false", "nil", "false"}));
    EXPECT_EQ(one("return io.setCursorHidden(true)"), "<none>");
    EXPECT_TRUE(m_reports.take().empty());
}

// Adds a running mouse layer, a cursor stack and a saved game state to the base fixture. These are
// program-wide, so whatever a test changes in them has to be undone in TearDown.
class ScriptControls : public ControlsWorld {
protected:
    void SetUp() override
    {
        ControlsWorld::SetUp();
        mouse_start();
        // The mask names all three buttons and 0 releases them. A button recorded as down would
        // otherwise still count as down in the next test.
        mouse_record_button(MOUSE_BIT_LEFT | MOUSE_BIT_RIGHT | MOUSE_BIT_MIDDLE, 0);
        cursor_stack::create();
        // Both the depth and the bottom entry are kept, because enter_game_play overwrites the two
        // together.
        m_depth = gs_current_stack;
        m_top = gs[0];
    }
    void TearDown() override
    {
        mouse_record_button(MOUSE_BIT_LEFT | MOUSE_BIT_RIGHT | MOUSE_BIT_MIDDLE, 0);
        cursor_stack::destroy();
        gs_current_stack = m_depth;
        gs[0] = m_top;
        // Removes a tracker that a test may have installed, so that the next test again begins
        // without a provider.
        headtracking::internal::set_provider(nullptr);
        // The base part goes last, since the steps above undo what was set up on top of it.
        ControlsWorld::TearDown();
    }

    static void enter_game_play()
    {
        // The value is the index of the top entry, so 0 means a stack with one state and -1 an
        // empty one.
        gs_current_stack = 0;
        gs[0].current_state = GS_STATE_GAME_PLAY;
    }

    int m_depth = -1;
    gs_stack_level m_top{};
};

TEST_F(ScriptControls, MousePositionsAreClampedIntoTheScreen)
{
    // On the 1024 x 768 screen -5 is pulled up to 0 and 5000 down to 767, the last row.
    mouse_record_motion(-5, 5000, 0, 0);
    EXPECT_EQ(one("return io.getMouseX()"), "0");
    // The clamped position was stored: y reads the last row.
    EXPECT_EQ(one("return io.getMouseY()"), "767");
    mouse_record_motion(300, 200, 0, 0);
    EXPECT_EQ(run("return io.getMouseX(), io.getMouseY()"), (Results{"300", "200"}));

    // Forcing a position does not clamp: it accepts or refuses. The screen's width and height
    // themselves still pass, so 1024 is taken for x and 1025 is not; negative values are refused.
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return io.forceMousePosition(1024, 0)", "true"},
        {"return io.forceMousePosition(0, 768)", "true"},
        {"return io.forceMousePosition(-1, 0)", "false"},
        {"return io.forceMousePosition(1025, 0)", "false"},
        {"return io.forceMousePosition(0, -1)", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    EXPECT_TRUE(m_reports.take().empty());
    // Out-of-range numbers are refused silently, but a missing argument is a script error as well:
    // the answer is again false, this time with one report.
    EXPECT_EQ(one("return io.forceMousePosition(5)"), "false");
    EXPECT_EQ(m_reports.take().size(), 1u) << "the reader's report";
}

TEST_F(ScriptControls, AnyNamedButtonThatIsDownCounts)
{
    // Only the right button is down, so a case is true exactly when its list includes that button,
    // wherever it stands among the arguments.
    mouse_record_button(MOUSE_BIT_RIGHT, 1);
    const struct {
        const char* chunk;
        const char* result;
    } cases[] = {
        {"return io.isMouseButtonDown(MOUSE_LEFT_BUTTON, MOUSE_RIGHT_BUTTON)", "true"},
        {"return io.isMouseButtonDown(MOUSE_LEFT_BUTTON)", "false"},
        {"return io.isMouseButtonDown(MOUSE_MIDDLE_BUTTON, MOUSE_LEFT_BUTTON, MOUSE_RIGHT_BUTTON)", "true"},
        // Values that name no button add nothing.
        {"return io.isMouseButtonDown(AUDIOSTREAM_VOICE)", "false"},
        {"return io.isMouseButtonDown(AUDIOSTREAM_VOICE, MOUSE_RIGHT_BUTTON)", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptControls, AxisInversionGoesThroughTheAxisMap)
{
    // Slots 0 and 1 hold 0 and 1, so X reads as not inverted and Y as inverted. The script then
    // swaps the two, and the invert entries checked below show that its writes reached the C++
    // map.
    Control_axis_map = control_axis_map{{0, 1, 3, -1, -1}, {0, 1, 0, 0, 0}};
    EXPECT_EQ(run("return io.XAxisInverted, io.YAxisInverted"), (Results{"false", "true"}));
    EXPECT_EQ(run("io.XAxisInverted = true io.YAxisInverted = false return io.XAxisInverted, io.YAxisInverted"),
        (Results{"true", "false"}));
    EXPECT_EQ(Control_axis_map.invert[0], 1);
    EXPECT_EQ(Control_axis_map.invert[1], 0);
    EXPECT_TRUE(m_reports.take().empty());

    // The value 2 does not occur in the first list, which holds 0, 1, 3, -1 and -1. The read then
    // gives nil and reports the axis by its number.
    EXPECT_EQ(one("return io.ZAxisInverted"), "nil");
    EXPECT_EQ(m_reports.take(), std::vector<std::string>{"Control axis 2 not found!"});
}

TEST_F(ScriptControls, SettingsReadAsThePilotStoresThem)
{
    // The dead zone is converted on its way to the script, from 14 to 2, while the two
    // sensitivities come back as they are stored.
    Joy_dead_zone_size = 14;
    Joy_sensitivity = 7;
    Mouse_sensitivity = 3;
    // Starting from false makes the script's first write a visible change, which is then checked
    // in the C++ variable as well.
    Use_mouse_to_fly = false;
    EXPECT_EQ(run("return io.getJoyDeadzone(), io.getJoySensitivity(), io.getMouseSensitivity()"),
        (Results{"2", "7", "3"}));
    EXPECT_EQ(run("io.MouseControlStatus = true return io.MouseControlStatus"), (Results{"true"}));
    EXPECT_TRUE(Use_mouse_to_fly);
    EXPECT_EQ(run("io.MouseControlStatus = false return io.MouseControlStatus"), (Results{"false"}));
    // Puts the global back even if the script's own write of false did not take effect.
    Use_mouse_to_fly = false;
}

TEST_F(ScriptControls, HidingTheCursorInGamePlayGrabsTheMouse)
{
    cursor_stack* cursors = cursor_stack::get();
    ASSERT_NE(cursors, nullptr);
    enter_game_play();
    // No second argument is given, so the grab follows the game state. In game play hiding also
    // grabs the mouse, which gives {false, true}: not shown, grabbed.
    EXPECT_EQ(one("io.setCursorHidden(true)"), "<none>");
    ASSERT_EQ(cursors->status_stack().size(), 1u);
    EXPECT_EQ(cursors->status_stack().back(), (cursor_status{false, true}));
    // SDL_QUERY only asks for the cursor's state and leaves it unchanged, so the check does not
    // disturb what it measures.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Hiding twice must change the entry in place. If each call pushed a new one, the stack would
    // grow and a single show would not match it.
    one("io.setCursorHidden(true)");
    EXPECT_EQ(cursors->status_stack().size(), 1u);
    EXPECT_EQ(cursors->status_stack().back(), (cursor_status{false, true}));

    EXPECT_EQ(one("io.setCursorHidden(false)"), "<none>");
    // Showing the cursor does not release the mouse: the grab stays until a later call asks for
    // something else.
    EXPECT_EQ(cursors->status_stack().back(), (cursor_status{true, true}));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // An explicit second argument overrides the game play default, so the mouse is released
    // although the state is still game play.
    one("io.setCursorHidden(true, false)");
    EXPECT_EQ(cursors->status_stack().back(), (cursor_status{false, false}));

    // Outside game play the mouse is not grabbed by default; with the empty
    // stack of this program neither.
    gs[0].current_state = GS_STATE_GAME_PLAY + 1;
    // Showing first makes the following hide a real change, so the entry checked next comes from
    // this call and not from the one before.
    one("io.setCursorHidden(false) io.setCursorHidden(true)");
    EXPECT_EQ(cursors->status_stack().back(), (cursor_status{false, false}));
    gs_current_stack = -1;
    one("io.setCursorHidden(false) io.setCursorHidden(true)");
    EXPECT_EQ(cursors->status_stack().back(), (cursor_status{false, false}));
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptControls, CursorImagesThatDoNotLoadChangeNothing)
{
    cursor_stack* cursors = cursor_stack::get();
    ASSERT_NE(cursors, nullptr);
    EXPECT_EQ(one("return io.setCursorImage('nothing')"), "false");
    EXPECT_EQ(cursors->current(), nullptr);
    // The same call is repeated in standalone mode, where the answer must also be false. TearDown
    // does not restore this flag; the EXPECT between the two assignments does not end the test, so
    // the reset is reached even if it fails.
    Cmdline_standalone = true;
    EXPECT_EQ(one("return io.setCursorImage('nothing')"), "false");
    Cmdline_standalone = false;
}

// Supplies six different values, so a getter that read the wrong field would show up in the
// comparison.
class FixedTracker : public headtracking::internal::HeadTrackingProvider {
public:
    bool query(HeadTrackingStatus* status) override
    {
        status->x = 0.1f;
        status->y = 0.2f;
        status->z = 0.3f;
        status->pitch = -0.5f;
        status->roll = 0.25f;
        status->yaw = 0.75f;
        return true;
    }
};

TEST_F(ScriptControls, HeadTrackingReadsTheProvidersLastUpdate)
{
    const char* const values = "return io.getTrackIRPitch(), io.getTrackIRYaw(), io.getTrackIRRoll(), "
                               "io.getTrackIRX(), io.getTrackIRY(), io.getTrackIRZ()";
    // Without a provider an update fails and the getters answer zero instead of raising an error.
    EXPECT_EQ(one("return io.updateTrackIR()"), "false");
    EXPECT_EQ(run(values), (Results{"0", "0", "0", "0", "0", "0"}));

    // Ownership of the tracker passes to the head tracking code here; the fixture's TearDown lets
    // go of it by setting a null provider.
    headtracking::internal::set_provider(std::make_unique<FixedTracker>());
    // The update has to come before the reads, since the getters return what the last update
    // stored. The values are then listed as pitch, yaw, roll, which is not the order in which the
    // tracker fills them.
    EXPECT_EQ(one("return io.updateTrackIR()"), "true");
    EXPECT_EQ(run(values), (Results{"-0.5", "0.75", "0.25", "0.1", "0.2", "0.3"}));
}

} // namespace
