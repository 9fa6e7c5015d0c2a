// Training texts and the training gauges: key and waypoint tokens translated
// on the harness's fixture mission, the directives list (which directives,
// their colours, flashing and wrapping) and the training message box, drawn
// on the recording back end.
#include "mission/missiontraining.h"

#include "hud/hudconfig.h"
#include "hud/hudparse.h"

#include "ai/ai.h"
#include "alphacolors/alphacolors.h"
#include "gamesequence/gamesequence.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/software/FontManager.h"
#include "graphics/util/UniformBufferManager.h"
#include "io/controlsconfig.h"
#include "io/key.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "object/waypoint.h"
#include "playerman/player.h"
#include "popup/popup.h"

#include "game_harness.h"
#include "kest_testing.h"
#include "hud_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using hud_testing::HudWorld;

// Seconds as the mission clock counts them (16.16 fixed point).
constexpr fix seconds(double s)
{
    // One second is 65536, so 1.25 seconds is 81920.
    return static_cast<fix>(s * 65536.0);
}

// ---- Tokens ----

class TrainingTokens : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string mission = kest::testing::GameHarness::fixture_mission();
        const std::string last_point = "( 200, 0, 600 )\n";
        const auto at = mission.find(last_point);
        // The edit below needs the line to be there: npos plus a length is no usable position.
        ASSERT_NE(at, std::string::npos);
        // Adds a third point to the end of the path, which the waypoint test counts on. The text
        // has to be changed before the mission is started from it.
        mission.insert(at + last_point.size(), "( 400, 0, 900 )\n");
        ASSERT_TRUE(m_game.start(mission)) << m_game.load_log();
        // Gives the actions their default keys, which the tokens are looked up by. Tests change
        // the bindings, so TearDown builds them anew.
        control_defaults_build();
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
    }
    void TearDown() override
    {
        Xstr_inited = m_xstr_inited;
        control_defaults_build();
        Popup_test_answer = 0;
        The_mission.game_type &= ~MISSION_TYPE_TRAINING;
        // Takes out the events a test caused, so that they don't wait in the queue for the next
        // one.
        while (gameseq_get_event() != -1) {
        }
    }

    kest::testing::GameHarness m_game;

private:
    bool m_xstr_inited = false;
};

TEST_F(TrainingTokens, KeyTokensBecomeTheActionsBindings)
{
    // The token names the default key; the text shows the current binding.
    Control_actions[TARGET_NEXT].key = KEY_Y;

    // $T$ finds TARGET_NEXT by its default key T and prints its present key Y. Where an action has
    // a key and a button, both are named. A token that can't be matched stays in the text with its
    // signs.
    const struct {
        const char* text;
        const char* translated;
    } cases[] = {
        {"Press $H$ to target the nearest hostile.", "Press H or Button 3 to target the nearest hostile."},
        {"Press $shift-h$.", "Press Shift-H."},
        {"Press $T$ now.", "Press Y now."},
        {"Press $F1$ now.", "Press $F1$ now."},                 // no enabled action has that key
        {"Pay $5 and press $H$", "Pay $5 and press H or Button 3"}, // scanning goes on after a lone sign
        {"Ends with $H", "Ends with $H"},
        {"Empty $$ token $H$", "Empty $$ token $H$"}, // an empty token ends the scan
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(message_translate_tokens(c.text), c.translated) << c.text;
    }
}

TEST_F(TrainingTokens, UnboundActionInTrainingAsksForABinding)
{
    // Key and button are both taken away, since an action with either one still counts as bound.
    Control_actions[TARGET_NEXT].key = -1;
    Control_actions[TARGET_NEXT].joy_button = -1;
    // The queue is emptied first, so the events read below come from the calls under test.
    while (gameseq_get_event() != -1) {
    }
    // Outside training the binding is only named.
    EXPECT_EQ(message_translate_tokens("Press $T$ then $H$."), "Press None then H or Button 3.");
    // No event waits here: without a training mission the missing binding isn't asked about.
    EXPECT_EQ(gameseq_get_event(), -1);

    The_mission.game_type |= MISSION_TYPE_TRAINING;
    Popup_test_answer = 0; // bind the control
    // After the answer 0 the rest of the text is still translated, and the event that opens the
    // control settings is posted.
    EXPECT_EQ(message_translate_tokens("Press $T$ then $H$."), "Press None then H or Button 3.");
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_CONTROL_CONFIG);
    Popup_test_answer = 1; // abort the mission: the rest stays as written
    // After the answer 1 the translation stops at the unbound token, so $H$ keeps its signs, and
    // the event that ends the game is posted.
    EXPECT_EQ(message_translate_tokens("Press $T$ then $H$."), "Press None then $H$.");
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_END_GAME);
    // Each of the two calls in training posted one event, and both have been read.
    EXPECT_EQ(gameseq_get_event(), -1);
}

TEST_F(TrainingTokens, WaypointTokenCountsThePlayersPathFromOne)
{
    ASSERT_NE(Player_ai, nullptr);
    waypoint_list* patrol = find_matching_waypoint_list("Patrol");
    ASSERT_NE(patrol, nullptr);
    // Two points from the fixture and the one put in by SetUp.
    ASSERT_EQ(patrol->get_waypoints().size(), 3u);
    Player_ai->wp_list = patrol;
    // The index counts from 0, so 2 is the third point and is shown as 3.
    Player_ai->wp_index = 2;

    EXPECT_EQ(message_translate_tokens("Fly to waypoint #wp#."), "Fly to waypoint 3.");
    // Capital letters in the token are accepted too.
    EXPECT_EQ(message_translate_tokens("#WP# of 3"), "3 of 3");
    // An unknown token is left as it is, and the scan goes on to the next one.
    EXPECT_EQ(message_translate_tokens("Point #home# then #wp#"), "Point #home# then 3");
    EXPECT_EQ(message_translate_tokens("Only # one"), "Only # one");

    // With no path to count along, the token stays in the text.
    Player_ai->wp_list = nullptr;
    Player_ai->wp_index = -1;
    EXPECT_EQ(message_translate_tokens("No path: #wp#"), "No path: #wp#");
}

// ---- Gauges ----

struct Box {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The bounds of the first filled path drawn, in screen pixels (the fill
// vertices lie half a pixel inside the anti-aliased edge).
Box filled_box(const kest::testing::GrRecorder& rec)
{
    // Starts inside out, so that the first vertex replaces all four bounds.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    const auto calls = rec.calls_of("op_render_nanovg");
    if (calls.empty()) {
        // The function returns a value, and gtest's fatal checks work in void functions alone, so
        // the failure is noted and the box returned as it is.
        ADD_FAILURE() << "no path was drawn";
        return box;
    }
    const auto v = calls.front()->vertices<float>(); // x, y, u, v per vertex
    const auto first = static_cast<std::size_t>(calls.front()->i(3));
    const auto count = static_cast<std::size_t>(calls.front()->i(4));
    // Arguments 3 and 4 are the first vertex and the number of vertices. The second condition
    // keeps the reads within the recorded floats.
    for (std::size_t i = first; i < first + count && (i + 1) * 4 <= v.size(); ++i) {
        box.left = std::min(box.left, v[i * 4]);
        box.right = std::max(box.right, v[i * 4]);
        box.top = std::min(box.top, v[i * 4 + 1]);
        box.bottom = std::max(box.bottom, v[i * 4 + 1]);
    }
    // Undoes the inset on each side: a fill vertex at 348.5 stands for a left edge at 348.
    box.left -= 0.5f;
    box.top -= 0.5f;
    box.right += 0.5f;
    box.bottom += 0.5f;
    return box;
}

class TrainingGauges : public HudWorld {
protected:
    void SetUp() override
    {
        // The base class goes first, because the fonts must be loaded before one can be chosen.
        HudWorld::SetUp();
        font::FontManager::setCurrentFontByIndex(0); // 8 x 16 pixels a character
        colors_table_init();
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        training_mission_reset();
        mission_goals_and_events_reset();
        // Well past zero, so that a directive satisfied at time 0 counts as satisfied long ago.
        Missiontime = seconds(100);
        Hud_max_directives = 5;
        // The directives gauge is shown in training missions without being switched on, so the
        // tests run as one.
        The_mission.game_type = MISSION_TYPE_TRAINING;
    }
    void TearDown() override
    {
        training_mission_reset();
        mission_goals_and_events_reset();
        Missiontime = 0;
        Hud_max_directives = 5;
        The_mission.game_type = 0;
        Game_mode = GM_NORMAL;
        Netgame = netgame_info();
        // A test points this at a local variable, which is gone by now.
        Net_player = nullptr;
        Xstr_inited = m_xstr_inited;
        HudWorld::TearDown();
    }

    // A directive that is current, or satisfied at the given mission time.
    static int add_event(const std::string& text, int result = 0, fix satisfied_time = 0)
    {
        // Takes the next free slot. The number returned is the index into Mission_events, by which
        // a test changes the event afterwards.
        const int n = Num_mission_events++;
        mission_event& ev = Mission_events[n];
        std::snprintf(ev.name, sizeof(ev.name), "Event %d", n);
        // One more than the text's length, for the terminator strcpy writes.
        ev.objective_text.reset(new char[text.size() + 1]);
        std::strcpy(ev.objective_text.get(), text.c_str());
        ev.event_flags = MEF_CURRENT;
        // Any state but failed: -1 here would make the directive show as failed.
        ev.formula = 1;
        ev.result = result;
        ev.satisfied_time = satisfied_time;
        // The bare event number stands for the directive's text. The same number with
        // DIRECTIVE_KEY_LINE added stands for its key line.
        Active_directives.push_back(n);
        return n;
    }

    // All measures are in the 640 x 480 base. The first text line comes to x = 5 + 3 = 8 and y =
    // 178 + 14 = 192, and each further line is 9 lower.
    static HudGaugeDirectives directives_gauge()
    {
        HudGaugeDirectives gauge;
        gauge.setBaseResolution(640, 480);
        gauge.setPosition(5, 178);
        gauge.initHeaderOffsets(2, 2);
        gauge.initMiddleFrameOffsetY(12);
        gauge.initTextStartOffsets(3, 14);
        gauge.initTextHeight(9);
        gauge.initMaxLineWidth(167);
        gauge.setActive(true);
        return gauge;
    }

private:
    bool m_xstr_inited = false;
};

TEST_F(TrainingGauges, DirectivesShowTheLastMaximumWithTheirState)
{
    for (int i = 1; i <= 7; ++i) {
        add_event("Directive " + std::to_string(i));
    }
    // The remaining count is added to the text in brackets.
    Mission_events[4].count = 3;
    Mission_events[5].formula = -1; // failed
    // Its satisfied time is 0 and the mission stands at 100 seconds, so the flashing is over and
    // the colour is a steady blue.
    Mission_events[6].result = 1;   // satisfied long ago
    HudGaugeDirectives gauge = directives_gauge();
    const auto lines = gauge.layoutLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front().text, "Directive 3");
    EXPECT_EQ(lines[2].text, "Directive 5 [3]");
    EXPECT_EQ(lines.back().text, "Directive 7");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].y, 178 + 14 + 9 * static_cast<int>(i));
        EXPECT_EQ(lines[i].x, 5 + 3);
    }
    // The addresses are compared, so the line must use this very colour object and not one that
    // looks the same.
    EXPECT_EQ(lines[0].color, &Color_bright_white);
    EXPECT_EQ(lines[3].color, &Color_bright_red);
    EXPECT_EQ(lines[4].color, &Color_bright_blue);

    recorder().clear();
    gauge.render(0.0f);
    EXPECT_GT(recorder().count("op_render_primitives"), 0u);

    Active_directives.clear();
    recorder().clear();
    gauge.render(0.0f);
    EXPECT_EQ(recorder().count("op_render_primitives"), 0u) << "no directive, no box";
}

TEST_F(TrainingGauges, ASatisfiedDirectiveFlashesForTwoSeconds)
{
    const struct {
        fix since;
        const gr_color* color;
    } cases[] = {
        {seconds(1.25), &Color_bright_blue}, // first half of a period
        {seconds(1.1), &Color_bright_white}, // second half
        {seconds(1.9), &Color_bright_white},
        {seconds(3.0), &Color_bright_blue}, // steady afterwards
        {seconds(3.3), &Color_bright_blue},
    };
    const int event = add_event("Destroy the drone", 1, Missiontime);
    HudGaugeDirectives gauge = directives_gauge();
    // Kept aside because the loop moves Missiontime. Each case counts from this moment and not
    // from the case before.
    const fix satisfied = Missiontime;
    for (const auto& c : cases) {
        Mission_events[event].satisfied_time = satisfied;
        Missiontime = satisfied + c.since;
        const auto lines = gauge.layoutLines();
        ASSERT_EQ(lines.size(), 1u);
        // At 1.1 and 1.9 seconds the line is white and at 1.25 blue, so it alternates. At 3.0 and
        // 3.3 it is blue both times.
        EXPECT_EQ(lines[0].color, c.color) << c.since;
    }
}

TEST_F(TrainingGauges, KeyLinesAndLongDirectivesAreLaidOut)
{
    // The key line below needs the default bindings, which this fixture's SetUp doesn't build.
    control_defaults_build();
    const int event = add_event("Target every hostile fighter in the area"); // 40 characters, 320 pixels
    Mission_events[event].objective_key_text.reset(new char[8]);
    std::strcpy(Mission_events[event].objective_key_text.get(), "[$T$]");
    // The same event a second time, with the bit that asks for its key text.
    Active_directives.push_back(event | DIRECTIVE_KEY_LINE);

    HudGaugeDirectives gauge = directives_gauge();
    const auto lines = gauge.layoutLines();
    // At 8 pixels a character the 167 pixels hold 20 characters. "Target every hostile" takes 160
    // and "fighter in the area" 152, or 164 with the indent of 12. The key line is the third.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].x, 8);
    EXPECT_EQ(lines[1].x, 8 + 12) << "the second line is indented";
    EXPECT_EQ(lines[1].y, lines[0].y + 9);
    EXPECT_EQ(lines[0].text + " " + lines[1].text, "Target every hostile fighter in the area");
    // The key text goes through the same token translation as a message, and the brackets stay.
    EXPECT_EQ(lines[2].text, "[T]");
    EXPECT_EQ(lines[2].color, &Color_normal);
}

TEST_F(TrainingGauges, DirectivesOfAnotherTeamAndOutsideTrainingAreNotShown)
{
    add_event("Ours");
    const int theirs = add_event("Theirs");
    // The local player is in team 0, so this directive belongs to the other side.
    Mission_events[theirs].team = 1;
    net_player_record local;
    local.p_info.team = 0;
    Net_player = &local;
    Game_mode = GM_MULTIPLAYER;
    Netgame.type_flags = NG_TYPE_TVT;
    HudGaugeDirectives gauge = directives_gauge();
    auto lines = gauge.layoutLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Ours");
    // The teams of player and directive are unchanged, so the second line comes back because of
    // the game type alone.
    Netgame.type_flags = 0;
    EXPECT_EQ(gauge.layoutLines().size(), 2u) << "a game without teams shows every directive";

    EXPECT_TRUE(gauge.canRender());
    The_mission.game_type = 0;
    EXPECT_FALSE(gauge.canRender()) << "outside training only when switched on";
    // The view's bit in the gauge settings is what switches the gauge on where the mission isn't a
    // training one.
    hud_gauge_config.show_flags |= 1u << HUD_DIRECTIVES_VIEW;
    EXPECT_TRUE(gauge.canRender());
}

TEST_F(TrainingGauges, DirectivesBoxIsBuiltOfItsThreeBackgrounds)
{
    HudGaugeDirectives gauge = directives_gauge();
    {
        // Makes a warning arrive as an exception the test can catch. It ends with the inner block,
        // before the good backgrounds are loaded.
        kest::testing::ScopedExceptionMode exceptions;
        try {
            // The test folder has an animation called blink and none called directives2, so the
            // middle piece can't be found.
            gauge.load_backgrounds("blink", "directives2", "blink");
            ADD_FAILURE() << "a missing background is warned about";
        } catch (const os::dialogs::WarningException& e) {
            EXPECT_NE(std::string(e.what()).find("Cannot load hud ani: directives2"), std::string::npos);
        }
    }
    // Loads all three again, since the call above was cut short by its exception.
    gauge.load_backgrounds("blink", "blink", "blink");
    add_event("First");
    add_event("Second");
    recorder().clear();
    gauge.render(0.0f);
    // Top and bottom pieces, one middle piece and one text per line, and the title.
    EXPECT_EQ(recorder().count("op_render_primitives"), 2u + 2u * 2u + 1u);
}

TEST_F(TrainingGauges, TrainingMessageBoxHighlightsMarkedWords)
{
    // The box is a filled path.
    uniform_buffer_manager = std::make_unique<UniformBufferManager>();
    // Started after the uniform buffer manager has been made, and shut down at the end before that
    // manager is freed.
    graphics::paths::PathRenderer::init();
    HudGaugeTrainingMessages gauge;
    gauge.setBaseResolution(640, 480);
    gauge.setPosition(174, 40);
    gauge.setActive(true);

    training_message_display& shown = Training_message_display;
    shown.text = "Press T to target.Then fire.";
    shown.num_lines = 2;
    // Each line is a start and a length in the one text: 18 characters from 0, then 10 from 18.
    // That is why the text has no space after the first full stop.
    shown.lines[0] = {0, 18};
    shown.lines[1] = {18, 10};
    shown.num_marks = 2;
    // A mark is a position and whether highlighting starts (1) or ends (0) there. Character 6 is
    // the T, and character 7 is the space after it.
    shown.marks[0] = {6, 1};
    shown.marks[1] = {7, 0};

    recorder().clear();
    gauge.render(0.0f);
    const auto drawn = recorder().count("op_render_primitives");
    // "Press ", "T" and " to target.", then "Then fire."; the marked word white.
    ASSERT_EQ(drawn, 4u);
    const gr_color* expected[] = {&Color_bright_blue, &Color_white, &Color_bright_blue, &Color_bright_blue};
    const auto pieces = recorder().calls_of("op_render_primitives");
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_NE(pieces[i]->mat, nullptr);
        const vec4 c = pieces[i]->mat->get_color();
        // The colour table holds 0 to 255 and the material 0 to 1, hence the division.
        EXPECT_NEAR(c.x, expected[i]->red / 255.0f, 0.01f) << i;
        EXPECT_NEAR(c.z, expected[i]->blue / 255.0f, 0.01f) << i;
        EXPECT_NEAR(c.y, expected[i]->green / 255.0f, 0.01f) << i;
    }
    // The box: 266 x 3 lines of 16 in the 640 x 480 base, drawn twice as large.
    const Box box = filled_box(recorder());
    // Twice the position (174, 40) gives (348, 80), twice the width 266 gives 532, and 3 x 16 x 2
    // gives 96.
    EXPECT_NEAR(box.left, 348.0f, 0.5f);
    EXPECT_NEAR(box.top, 80.0f, 0.5f);
    EXPECT_NEAR(box.right - box.left, 532.0f, 0.5f);
    EXPECT_NEAR(box.bottom - box.top, 96.0f, 0.5f);

    Training_failure = true;
    recorder().clear();
    gauge.render(0.0f);
    EXPECT_EQ(recorder().count("op_render_primitives"), 0u) << "a failed trainee sees no message";
    // Put back so that the next empty drawing is due to the timestamp and not to this flag.
    Training_failure = false;

    shown.timestamp = 1; // due at once: already passed
    recorder().clear();
    gauge.render(0.0f);
    EXPECT_EQ(recorder().count("op_render_primitives"), 0u) << "an ended message";
    // Back to 0, with which the message was drawn at first, so that the last check depends on the
    // number of lines alone.
    shown.timestamp = 0;

    // The text is still set here, so it is the missing lines that keep the box from being drawn.
    shown.num_lines = 0;
    recorder().clear();
    gauge.render(0.0f);
    EXPECT_EQ(recorder().count("op_render_primitives"), 0u);
    graphics::paths::PathRenderer::shutdown();
    uniform_buffer_manager.reset();
}

} // namespace
