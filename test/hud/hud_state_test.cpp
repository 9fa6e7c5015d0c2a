// The HUD-wide services: the warning text flash, the gauge list in use for
// lookups, pop-ups and flashes, the colour levels, the HUD animation player,
// the support ship's docking estimate and the HUD-wide settings.
#include "hud/hud.h"

#include "hud/hudconfig.h"
#include "hud/hudparse.h"

#include "ai/ai.h"
#include "graphics/2d.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missiongoals.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include "hud_test_support.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

using hud_testing::HudWorld;

// The fixture adds nothing to HudWorld. The tests change global state such as stamp_ticker, Ships
// and Mission_goals, and put back by hand what they moved, so code added here has to do the same
// for the tests that run after it.
class HudState : public HudWorld {};

TEST_F(HudState, LaunchWaitsForARunningFlashAndEmpStaysUntilItEnds)
{
    const int start = stamp_ticker;
    hud_text_flash_start("Launch", 1000, 100);
    EXPECT_STREQ(Hud_text_flash.text, "Launch") << "nothing flashes yet: the launch warning starts";

    hud_text_flash_start("Missile", 1000, 200);
    // The launch text in capitals is held back as well, so the match ignores case. If case
    // counted, this call would replace "Missile" like any other text.
    hud_text_flash_start("LAUNCH", 1000, 100);
    EXPECT_STREQ(Hud_text_flash.text, "Missile") << "a running flash keeps its text";
    // "Missile" began at start and lasts 1000, so at start + 1000 exactly it already counts as
    // ended. The end of a flash does not belong to it.
    stamp_ticker = start + 1000;
    hud_text_flash_start("Launch", 1000, 100);
    EXPECT_STREQ(Hud_text_flash.text, "Launch") << "once it ended the launch warning starts";
    EXPECT_EQ(Hud_text_flash.interval, 100);

    // This flash begins at start + 1000 and lasts 5000, so it guards itself up to start + 6000.
    // "Blast" is refused before that and accepted on that very tick.
    hud_text_flash_start("Emp", 5000, 200);
    EXPECT_STREQ(Hud_text_flash.text, "Emp") << "any text replaces a running flash but Emp";
    hud_text_flash_start("Blast", 2000, 200);
    EXPECT_STREQ(Hud_text_flash.text, "Emp");
    stamp_ticker = start + 6000;
    hud_text_flash_start("Blast", 2000, 200);
    EXPECT_STREQ(Hud_text_flash.text, "Blast");

    // An endless flash guards itself until a null text empties it.
    hud_text_flash_start("Emp", -1, 200);
    // A duration of -1 sets no end, so even a million ticks later the text still holds off
    // "Blast".
    stamp_ticker = start + 1000000;
    hud_text_flash_start("Blast", 2000, 200);
    EXPECT_STREQ(Hud_text_flash.text, "Emp");
    hud_text_flash_start(nullptr, 0, 0);
    hud_text_flash_start("Launch", 2000, 200);
    EXPECT_STREQ(Hud_text_flash.text, "Launch");
    stamp_ticker = start;
}

// The gauge list is chosen through the player's ship: Player_ship, its ship_info_index, then that
// class's hud_gauges, or hud_default_gauges when the class has none. Class 0 stays empty and class
// 1 gets a gauge of the same name, so the two lists can be told apart by address.
TEST_F(HudState, AClassWithoutGaugesUsesTheDefaultList)
{
    const int start = stamp_ticker;
    Ship_info.clear();
    Ship_info.emplace_back();
    Ship_info.emplace_back();
    Ships[0].ship_info_index = 0;
    Player_ship = &Ships[0];

    hud_default_gauges.push_back(std::make_unique<HudGauge>(HUD_RADAR, false, 0, 0, 0, "Scope", nullptr, nullptr, 0, 0));
    hud_default_gauges.push_back(
        std::make_unique<HudGauge>(0, HUD_DAMAGE_GAUGE, false, false, 0, 255, 255, 255));
    // The references name the gauges and not the pointers in the vector, so they stay good even if
    // the vector grows later.
    HudGauge& scope = *hud_default_gauges[0];
    HudGauge& damage = *hud_default_gauges[1];
    damage.setPopUp(true);
    Ship_info[1].hud_gauges.push_back(
        std::make_unique<HudGauge>(HUD_RADAR, false, 0, 0, 0, "Scope", nullptr, nullptr, 0, 0));
    HudGauge& own_scope = *Ship_info[1].hud_gauges[0];
    stamp_ticker = start + 1;

    // Names count exactly.
    EXPECT_EQ(hud_gauge_lookup_by_name("Scope"), &scope);
    EXPECT_EQ(hud_gauge_lookup_by_name("scope"), nullptr);

    // A pop-up of a type whose bit is clear changes nothing.
    hud_gauge_popup_start(HUD_DAMAGE_GAUGE, 3000);
    EXPECT_FALSE(damage.isPoppedUp());
    // The type number is the bit number in popup_flags. The gauge's own setPopUp(true) was not
    // enough above; the bit has to be set as well.
    hud_gauge_config.popup_flags = 1u << HUD_DAMAGE_GAUGE;
    EXPECT_EQ(hud_gauge_is_popup(HUD_DAMAGE_GAUGE), 1);
    hud_gauge_popup_start(HUD_DAMAGE_GAUGE, 3000);
    EXPECT_TRUE(damage.isPoppedUp());

    hud_gauge_start_flash(HUD_RADAR);
    // A flash state of 0 shows that a flash was started, and -1 that none was. The scope of class
    // 1 has the same type but is not in the list in use, so it stays at -1.
    EXPECT_EQ(scope.flashState(), 0);
    EXPECT_EQ(own_scope.flashState(), -1);

    // A class with gauges of its own uses only those.
    Ships[0].ship_info_index = 1;
    EXPECT_EQ(hud_gauge_lookup_by_name("Scope"), &own_scope);
    hud_gauge_start_flash(HUD_RADAR);
    EXPECT_EQ(own_scope.flashState(), 0);
    EXPECT_EQ(&hud_gauges_in_use(), &Ship_info[1].hud_gauges);

    // The index is taken back before the class table is emptied, so Ships[0] is not left pointing
    // at an entry that is gone. Clearing the table also destroys own_scope.
    Ships[0].ship_info_index = -1;
    Ship_info.clear();
    stamp_ticker = start;
}

TEST_F(HudState, ColourLevelsAndTheDefaultColour)
{
    // Green is too large and blue is negative on purpose: 300 has to come out as 255 and -5 as 0.
    Hud_base_color = {10, 300, -5};
    hud_init_color_levels();
    for (int i = 0; i < HUD_NUM_COLOR_LEVELS; ++i) {
        // Alpha climbs in steps of 16: level 0 has 16, level 1 has 32, level 14 has 240. Level 15
        // would reach 256, which is more than a colour byte holds, so it is 255.
        EXPECT_EQ(Hud_color_levels[i].alpha, i == 15 ? 255 : (i + 1) * 16) << i;
        EXPECT_EQ(Hud_color_levels[i].green, 255) << "components are clamped";
        EXPECT_EQ(Hud_color_levels[i].blue, 0);
    }
    // Level 3 has alpha (3 + 1) * 16 = 64, the value expected after the default colour is set.
    HUD_color_alpha = 3;
    hud_set_default_color();
    EXPECT_EQ(gr_screen.current_color.alpha, 64);
    Hud_base_color = Hud_color_presets[0];

    // Both toggles return the new state and not the old one. Contrast starts off, so the first
    // call gives 1, while drawing starts on, so its toggle gives 0 and hides the HUD until
    // hud_set_draw(1).
    EXPECT_EQ(hud_toggle_contrast(), 1);
    EXPECT_EQ(hud_toggle_contrast(), 0);
    EXPECT_EQ(hud_toggle_draw(), 0);
    EXPECT_TRUE(hud_is_hidden());
    hud_set_draw(1);
    // Side names match without regard to case. A name that is neither left nor right gives 0.
    EXPECT_EQ(hud_side_from_name("LEFT"), 1);
    EXPECT_EQ(hud_side_from_name("right"), 2);
    EXPECT_EQ(hud_side_from_name("up"), 0);
}

TEST_F(HudState, AnimationsPlayOnceLoopOrHoldTheLastFrame)
{
    hud_anim missing;
    hud_anim_init(&missing, 0, 0, "nothing");
    {
        // While this object lives, the warning raised for a missing animation arrives as an
        // exception that can be checked.
        kest::testing::ScopedExceptionMode exceptions;
        EXPECT_THROW(hud_anim_load(&missing), os::dialogs::WarningException);
    }

    // Drawn in the current colour: a HUD colour with alpha.
    hud_init_color_levels();
    hud_set_default_color();

    // Two frames at ten a second: 0.2 s in all.
    hud_anim once;
    hud_anim held;
    hud_anim_init(&once, 10, 20, "blink");
    hud_anim_init(&held, 10, 20, "blink");
    ASSERT_EQ(hud_anim_load(&once), 0);
    EXPECT_EQ(once.num_frames, 2);
    EXPECT_FLOAT_EQ(once.total_time, 0.2f);

    recorder().clear();
    // At ten frames a second 0.15 s falls in frame 1, the second one. The time passed in is added
    // to what the animation has already played.
    EXPECT_EQ(hud_anim_render(&once, 0.15f), 1);
    EXPECT_EQ(gr_screen.current_bitmap, once.first_frame + 1);
    EXPECT_EQ(recorder().count("op_render_primitives"), 1u);
    // The total is now 0.15 + 0.1 = 0.25 s, past the 0.2 s of the animation, so it returns 0.
    EXPECT_EQ(hud_anim_render(&once, 0.1f), 0) << "over without loop or hold";

    // This animation was set up but not loaded, and the first render does the loading. The last
    // two arguments are loop and hold, here off and on.
    EXPECT_EQ(hud_anim_render(&held, 0.05f, false, true), 1) << "loads on first use";
    EXPECT_EQ(gr_screen.current_bitmap, held.first_frame);
    recorder().clear();
    // The total of 1.05 s is far past the end, yet hold keeps the result at 1 and draws the last
    // frame once more.
    EXPECT_EQ(hud_anim_render(&held, 1.0f, false, true), 1);
    EXPECT_EQ(gr_screen.current_bitmap, held.first_frame + 1) << "the last frame stays";
    EXPECT_EQ(recorder().count("op_render_primitives"), 1u);
}

TEST_F(HudState, DockingTimeOfASupportShip)
{
    // Object 1 is the support ship, object 2 the ship it docks with.
    Objects[1].type = OBJ_SHIP;
    Objects[1].instance = 1;
    Ships[1].ai_index = 1;
    Ai_info[1].goal_objnum = 2;
    Objects[2].type = OBJ_SHIP;
    Objects[2].instance = 2;

    struct Case {
        float d, s, r, m;
        int seconds;
    };
    // The columns are distance, speed, closing speed and top forward speed. In the first row 5 <=
    // 10 / 2, so 100 / 10 = 10 s. Seconds are cut and not rounded: 20 / 7.5 = 2.67 gives 2. A
    // division by zero ends as INT_MAX.
    const Case cases[] = {
        {100.0f, 10.0f, 5.0f, 50.0f, 10},      // r <= s / 2: d / s
        {200.0f, 10.0f, 30.0f, 50.0f, 13},     // the approach in stages
        {50.0f, 10.0f, 30.0f, 50.0f, 8},       // 4 + 20 / 5
        {20.0f, 10.0f, 30.0f, 50.0f, 2},       // 20 / 7.5
        {100.0f, 0.0f, 0.0f, 50.0f, INT_MAX},  // still: d / 0
        {200.0f, 10.0f, 30.0f, 0.0f, INT_MAX}, // no forward speed
    };
    for (const Case& c : cases) {
        Objects[1].pos = vec3d{0.0f, 0.0f, 0.0f};
        Objects[2].pos = vec3d{0.0f, 0.0f, c.d};
        Objects[1].phys_info.vel = vec3d{0.0f, 0.0f, c.r};
        Objects[2].phys_info.vel = vec3d{0.0f, 0.0f, 0.0f};
        // The speed is set apart from the velocity, so s and r can differ freely. With the other
        // ship at rest, the closing speed is just c.r, and the distance along z is just c.d.
        Objects[1].phys_info.speed = c.s;
        Objects[1].phys_info.max_vel = vec3d{0.0f, 0.0f, c.m};
        EXPECT_EQ(hud_get_dock_time(&Objects[1]), c.seconds) << c.d << " " << c.s << " " << c.r << " " << c.m;
    }

    Ai_info[1].goal_objnum = -1;
    // The capture has to exist before the call. The text is compared only up to "line ", so the
    // check survives edits that move the code.
    kest::testing::LogCapture log;
    EXPECT_EQ(hud_get_dock_time(&Objects[1]), 0);
    EXPECT_NE(log.text().find("'aip->goal_objnum == -1' in hud_get_dock_time(), line "), std::string::npos);

    for (int i : {1, 2}) {
        Objects[i].type = OBJ_NONE;
        Objects[i].instance = -1;
        Objects[i].phys_info = physics_record();
    }
    Ships[1].ai_index = -1;
}

TEST_F(HudState, SupportViewStartsLingersAndStops)
{
    const int start = stamp_ticker;
    hud_support_view_start();
    EXPECT_EQ(Hud_support_view.active, 1);
    EXPECT_TRUE(stamp_passed(Hud_support_view.stop_timer));

    // The abort forgets the ship, marks the view as aborted and leaves it 2000 to run.
    Hud_support_objnum = 5;
    hud_support_view_abort();
    EXPECT_EQ(Hud_support_view.aborted, 1);
    EXPECT_EQ(Hud_support_objnum, -1);
    EXPECT_EQ(stamp_until(Hud_support_view.stop_timer), 2000);

    // The clock has not moved since the abort, so the 2000 are still running and a plain stop
    // leaves the view up. Passing true ends it at once and clears both flags.
    hud_support_view_stop();
    EXPECT_EQ(Hud_support_view.active, 1) << "it lingers";
    EXPECT_EQ(Hud_support_view.aborted, 1);
    hud_support_view_stop(true);
    EXPECT_EQ(Hud_support_view.active, 0);
    EXPECT_EQ(Hud_support_view.aborted, 0);
    EXPECT_EQ(hud_support_find_ship(-1), -1);
    Hud_support_view = hud_support_view_state();
    stamp_ticker = start;
}

TEST_F(HudState, ObjectiveNoticeCountsTheGoalsOfItsKind)
{
    Num_goals = 4;
    Mission_goals[0].type = PRIMARY_GOAL;
    Mission_goals[0].satisfied = GOAL_COMPLETE;
    Mission_goals[1].type = PRIMARY_GOAL;
    Mission_goals[1].satisfied = GOAL_INCOMPLETE;
    Mission_goals[2].type = PRIMARY_GOAL | INVALID_GOAL;
    Mission_goals[2].satisfied = GOAL_FAILED;
    Mission_goals[3].type = BONUS_GOAL;
    Mission_goals[3].satisfied = GOAL_FAILED;

    // The goal code reaches the notice through its hook.
    ASSERT_NE(Mission_goal_services.hud_objective_message, nullptr);
    Mission_goal_services.hud_objective_message(PRIMARY_GOAL, GOAL_COMPLETE);
    // Goals 0 and 1 are counted. Goal 2 is primary too but carries the invalid bit, and goal 3 is
    // of another kind, so the total is 2 with one complete.
    EXPECT_EQ(Hud_objective_notice.total, 2);
    EXPECT_EQ(Hud_objective_notice.done, 1);
    EXPECT_EQ(Hud_objective_notice.status, GOAL_COMPLETE);
    EXPECT_EQ(stamp_until(Hud_objective_notice.timer), 7000);

    for (int i = 0; i < 4; ++i) {
        Mission_goals[i] = mission_goal();
    }
    Num_goals = 0;
}

TEST_F(HudState, ObjectColoursByTagAsteroidAndTeam)
{
    // Pair 0 selection, 2 tagged, 3 the traitor team's; bright variants differ.
    for (int pair = 0; pair < 4; ++pair) {
        // Red is ten times the pair number, so the red read back names the pair used: 30 is pair
        // 3. Green tells the plain variant, 1, from the bright one, 2.
        gr_color_init_alpha(&Iff_colors[pair].colors[0], 10 * pair, 1, 1, 100, AC_TYPE_HUD);
        gr_color_init_alpha(&Iff_colors[pair].colors[1], 10 * pair, 2, 2, 240, AC_TYPE_HUD);
    }
    const int traitor = Iff_traitor;
    const int teams = Num_iffs;
    Num_iffs = 2;
    Iff_traitor = 1;
    Iff_teams[1].color_index = 3;

    Objects[1].type = OBJ_SHIP;
    Objects[1].instance = 1;
    Ships[1].team = 1;
    Objects[2].type = OBJ_ASTEROID;
    Objects[2].instance = 0;
    ai_info player_ai;
    player_ai.target_objnum = 2;
    Player_ai = &player_ai;

    hud_set_iff_color(&Objects[1]);
    EXPECT_EQ(gr_screen.current_color.red, 30) << "an untagged ship: its team's colour";
    // A positive time left makes the ship tagged, and the tag wins over the team: red changes from
    // 30 to 20 although the team stays the same.
    Ships[1].tag_time_left = 2.0f;
    hud_set_iff_color(&Objects[1], true);
    EXPECT_EQ(gr_screen.current_color.red, 20) << "a tagged ship";
    EXPECT_EQ(gr_screen.current_color.green, 2) << "bright";
    // The player's target is object 2, so this asteroid takes the traitor team's pair 3. Once the
    // target is -1 it falls back to pair 0.
    hud_set_iff_color(&Objects[2]);
    EXPECT_EQ(gr_screen.current_color.red, 30) << "the targeted asteroid";
    player_ai.target_objnum = -1;
    hud_set_iff_color(&Objects[2]);
    EXPECT_EQ(gr_screen.current_color.red, 0) << "any other asteroid";

    Ships[1].tag_time_left = -1.0f;
    Ships[1].team = 0;
    Iff_traitor = traitor;
    Num_iffs = teams;
    Iff_teams[1].color_index = 0;
    for (int i : {1, 2}) {
        Objects[i].type = OBJ_NONE;
        Objects[i].instance = -1;
    }
}

TEST_F(HudState, HudWideSettingsStartValues)
{
    // These globals are read as HudWorld leaves them, so changing a start value means changing it
    // here too.
    EXPECT_FLOAT_EQ(Hud_length_unit_factor, 1.0f);
    EXPECT_FLOAT_EQ(Hud_speed_unit_factor, 1.0f);
    EXPECT_EQ(Escort_list_limit, 3);
    EXPECT_EQ(Hud_max_directives, 5);
    EXPECT_EQ(Hud_reticle_style, HUD_RETICLE_STYLE_MV2);
    EXPECT_EQ(targetbox_wireframe_mode, 0);
    EXPECT_EQ(targetbox_shader_effect, -1);
    EXPECT_TRUE(Hud_load_retail_config);
    EXPECT_EQ(Hud_gauge_font, -1);
    EXPECT_FALSE(Hud_ballistic_primaries);
}
