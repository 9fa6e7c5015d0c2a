// The gauge base on the recording back end: brightness and flash, pop-up,
// the visibility test in its order, coordinate mapping and text limits, and
// the custom gauges' text, animation, frame and per-mission reset.
#include "hud/hudgauge.h"

#include "hud/hud.h"

#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "systemvars/systemvars.h"
#include "weapon/emp.h"

#include "hud_test_support.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using hud_testing::HudWorld;

namespace {

// An active gauge placed in a 640 x 480 base. Its stamps start 1 ms ahead:
// the game clock moves on by that, so no pop-up or flash still runs.
HudGauge plain_gauge(int config = HUD_RADAR, int disabled_views = VM_EXTERNAL_CAMERA_LOCKED_VIEWS,
    bool message_gauge = false)
{
    // A gauge has to be made active here, or every drawing and visibility test would stop at the
    // inactive check. Callers that depend on exact times must allow for the clock step below: a
    // stamp_ticker value saved before this call is 1 ms behind the one the gauge is returned at.
    HudGauge gauge(0, config, false, message_gauge, disabled_views, 255, 255, 255);
    gauge.setBaseResolution(640, 480);
    gauge.setActive(true);
    stamp_ticker += 1;
    return gauge;
}

// Whether the float sequence holds the run `part` somewhere.
bool holds_run(const std::vector<float>& all, const std::vector<float>& part)
{
    // The floats must match exactly and lie side by side. An empty part counts as found in any
    // sequence that isn't empty.
    return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
}

// The vertices of every draw since the recorder was last cleared.
std::vector<const kest::testing::GrCall*> draws(const kest::testing::GrRecorder& rec)
{
    // One entry per draw call, so the size of the result is the number of draws. Tests clear the
    // recorder right before the action they measure, which keeps earlier draws out of the count.
    return rec.calls_of("op_render_primitives");
}

// The names of the debug groups opened, in order.
std::vector<std::string> groups(const kest::testing::GrRecorder& rec)
{
    std::vector<std::string> names;
    // Argument 0 of the call is the group's name. The order of the names stands for the order of
    // drawing, which the custom gauge test relies on.
    for (const auto* call : rec.calls_of("op_push_debug_group")) {
        names.push_back(call->s(0));
    }
    return names;
}

} // namespace

class HudGaugeTest : public HudWorld {};

TEST_F(HudGaugeTest, BrightnessArgumentsSetTheAlphaOfEachContrast)
{
    // Saved before plain_gauge() moves the shared clock, and written back at the end so that the
    // next test starts from the same time.
    const int start = stamp_ticker;
    struct Case {
        int bright_index;
        int normal;
        int high_contrast;
    };
    // The named brightnesses have one alpha for normal and one for high contrast. The plain
    // indices 0 to 15 ignore contrast and give 15 alpha steps each: 8 gives 8 * 15 = 120 and 15
    // gives 225.
    const Case cases[] = {
        {HUD_C_NORMAL, 120, 190},
        {HUD_C_BRIGHT, 220, 255},
        {HUD_C_DIM, 80, 130},
        {HUD_C_OWN_STATE, 120, 190}, // not flashing
        {0, 0, 0},
        {8, 120, 120},
        {15, 225, 225},
    };
    HudGauge gauge = plain_gauge();
    for (const Case& c : cases) {
        for (int contrast = 0; contrast < 2; ++contrast) {
            Hud_high_contrast = contrast;
            gauge.setGaugeColor(c.bright_index);
            const int expected = contrast ? c.high_contrast : c.normal;
            EXPECT_EQ(gauge.gaugeColor().alpha, expected) << c.bright_index << " contrast " << contrast;
            EXPECT_EQ(gr_screen.current_color.alpha, expected) << "the colour is made current";
            EXPECT_EQ(gauge.gaugeColor().red, 255) << "only alpha changes";
        }
    }

#if KEST_EXTRA_CHECKS
    // Lets the failed check arrive as an exception that EXPECT_THROW can catch. Index 16 is the
    // first one past the valid range.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(gauge.setGaugeColor(16), os::dialogs::AssertException);
#else
    gauge.setGaugeColor(16);
    // 225 is the alpha of index 15 and also the one left by the last case above, so this holds
    // whether 16 is clamped or ignored.
    EXPECT_EQ(gauge.gaugeColor().alpha, 225);
#endif
    stamp_ticker = start;
}

TEST_F(HudGaugeTest, AFlashTogglesEveryTwoHundredMillisecondsForFiveSeconds)
{
    // Taken before plain_gauge(), so the flash below begins at start + 1. The times in the table
    // count from start: the first change is due at 2, and the five seconds end at 1 + 5000 = 5001.
    const int start = stamp_ticker;
    HudGauge gauge = plain_gauge();
    EXPECT_EQ(gauge.flashState(), -1) << "a new gauge is not flashing once its first stamp passed";

    gauge.beginFlash();
    EXPECT_EQ(gauge.flashState(), 0) << "before the first change";
    // The state changes when it is asked for, at most once per call, and the next change is due
    // 200 ms after that. Missed periods are not made up: after the change at 402 the next call
    // comes at 5000 and toggles just once, from 1 to 0. Adding or removing a row therefore changes
    // the states expected after it.
    const std::pair<int, int> states[] = {{2, 1}, {201, 1}, {202, 0}, {401, 0}, {402, 1}, {5000, 0}, {5001, -1}};
    for (const auto& [at, state] : states) {
        stamp_ticker = start + at;
        EXPECT_EQ(gauge.flashState(), state) << at << " ms";
    }

    // Brightness -4 follows the flash: bright in phase 1, dim in phase 0.
    stamp_ticker = start + 20000;
    // At 20000 ms the first flash is long over, so this one starts afresh in phase 0.
    gauge.beginFlash();
    stamp_ticker += 1;
    // setGaugeColor() asks for the flash state itself, so this call makes the change that fell due
    // 1 ms after the start. The alphas 220 and 80 are those of HUD_C_BRIGHT and HUD_C_DIM at
    // normal contrast.
    gauge.setGaugeColor(HUD_C_OWN_STATE);
    EXPECT_EQ(gauge.gaugeColor().alpha, 220);
    stamp_ticker += 200;
    gauge.setGaugeColor(HUD_C_OWN_STATE);
    EXPECT_EQ(gauge.gaugeColor().alpha, 80);
    stamp_ticker = start;
}

TEST_F(HudGaugeTest, PopUpsShowForTheirTimeOrUntilTheNext)
{
    HudGauge gauge = plain_gauge();
    // Taken after plain_gauge(), unlike in the flash test, so pop-up times count from start
    // itself.
    const int start = stamp_ticker;
    gauge.beginPopUp(-1);
    EXPECT_FALSE(gauge.isPoppedUp()) << "only pop-up gauges pop up";

    gauge.setPopUp(true);
    gauge.beginPopUp(1000);
    EXPECT_TRUE(gauge.isPoppedUp());
    stamp_ticker = start + 1000;
    // The end is exclusive: a pop-up of 1000 ms begun at start is still up at start and gone at
    // start + 1000.
    EXPECT_FALSE(gauge.isPoppedUp());

    gauge.beginPopUp(-1);
    stamp_ticker = start + 1000000;
    EXPECT_TRUE(gauge.isPoppedUp()) << "a negative time lasts until the next pop-up";
    // This also shows that a new pop-up replaces a running one, even one without an end.
    gauge.beginPopUp(0);
    EXPECT_FALSE(gauge.isPoppedUp()) << "0 hides it at once";
    stamp_ticker = start;
}

TEST_F(HudGaugeTest, CanRenderTestsInOrder)
{
    // Each case below builds a gauge and so moves the clock by 1 ms; the saved value undoes all of
    // them at once.
    const int start = stamp_ticker;
    // The player's ship, for the energy gauge's "no-ets" test.
    Objects[0].type = OBJ_SHIP;
    // Ties the object to Ships[0], the ship whose No_ets flag the last cases set.
    Objects[0].instance = 0;
    Player_obj = &Objects[0];

    // The defaults describe a radar gauge that is no message gauge, so a row names these values
    // just where its case depends on them. set_up runs on the finished gauge and may change
    // globals as well.
    struct Case {
        const char* name;
        std::function<void(HudGauge&)> set_up;
        bool drawn;
        int config = HUD_RADAR;
        int disabled_views = VM_EXTERNAL_CAMERA_LOCKED_VIEWS;
        bool message_gauge = false;
    };
    const Case cases[] = {
        {"plain", [](HudGauge&) {}, true},
        {"hidden by a formula, even as a message gauge in messages-only",
            [](HudGauge& g) {
                // Both settings are needed to show the order: messages-only mode alone would draw
                // this message gauge, so the formula must be tested first.
                g.setHiddenBySexp(true);
                Hud_messages_only = 1;
            },
            false, HUD_MESSAGE_LINES, 0, true},
        {"messages only: other gauges", [](HudGauge&) { Hud_messages_only = 1; }, false},
        {"messages only: a message gauge", [](HudGauge&) { Hud_messages_only = 1; }, true, HUD_MESSAGE_LINES,
            0, true},
        {"messages only wins over a hidden HUD",
            [](HudGauge&) {
                // With both set, a test of Hud_shown placed before the messages-only test would
                // hide the gauge, and the expected true would fail.
                Hud_messages_only = 1;
                Hud_shown = 0;
            },
            true, HUD_MESSAGE_LINES, 0, true},
        {"HUD hidden", [](HudGauge&) { Hud_shown = 0; }, false},
        {"inactive", [](HudGauge& g) { g.setActive(false); }, false},
        {"no detail bit 128", [](HudGauge&) { detail_flags &= ~DETAIL_FLAG_HUD; }, false},
        {"2005 in another ship's view", [](HudGauge&) { viewer_mode_bits = VM_OTHER_SHIP; }, false,
            HUD_RADAR, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS},
        {"1989 in another ship's view", [](HudGauge&) { viewer_mode_bits = VM_OTHER_SHIP; }, true},
        {"1989 in the external view", [](HudGauge&) { viewer_mode_bits = VM_EXTERNAL; }, false},
        {"chase view only, outside it", [](HudGauge& g) { g.setChaseViewOnly(true); }, false},
        {"chase view only, in it",
            [](HudGauge& g) {
                // Pairs with the row above, which sets the same flag without the chase view.
                g.setChaseViewOnly(true);
                viewer_mode_bits = VM_CHASE;
            },
            true},
        {"pop-up not popped", [](HudGauge& g) { g.setPopUp(true); }, false},
        {"pop-up popped",
            [](HudGauge& g) {
                g.setPopUp(true);
                // The negative time keeps the pop-up from running out, so the result doesn't
                // depend on the clock.
                g.beginPopUp(-1);
            },
            true},
        {"energy gauge on a no-ets ship", [](HudGauge&) { Ships[0].flags.set(Ship::Ship_Flags::No_ets); }, false,
            HUD_ETS_GAUGE},
        {"other gauge on a no-ets ship", [](HudGauge&) { Ships[0].flags.set(Ship::Ship_Flags::No_ets); }, true},
    };
    for (const Case& c : cases) {
        // Every global that a case may change is put back first, so the rows are independent and
        // can be reordered.
        Hud_shown = 1;
        Hud_messages_only = 0;
        // -1 sets all bits, DETAIL_FLAG_HUD among them; the detail case then takes that single bit
        // away.
        detail_flags = -1;
        viewer_mode_bits = 0;
        Ships[0].flags.reset();
        HudGauge gauge = plain_gauge(c.config, c.disabled_views, c.message_gauge);
        // Must follow plain_gauge(), which activates the gauge: the other way round, the
        // "inactive" case would be undone.
        c.set_up(gauge);
        EXPECT_EQ(gauge.canRender(), c.drawn) << c.name;
    }
    Ships[0].flags.reset();
    // Frees the object slot again, now that no case needs a player's ship.
    Objects[0].type = OBJ_NONE;
    Objects[0].instance = -1;
    stamp_ticker = start;
}

TEST_F(HudGaugeTest, DrawingMapsBaseCoordinatesAndRestoresTheScale)
{
    // The scale in force before any gauge call. Gauges draw in their own base resolution, and a
    // scale left behind would distort whatever is drawn next.
    const gr_screen_scale before = gr_get_screen_scale();
    const bool scaling_before = gr_screen.scaling_active;
    HudGauge gauge = plain_gauge();

    // 640 x 480 base units on the 1280 x 960 screen: two pixels each.
    recorder().clear();
    gauge.drawLine(10, 10, 20, 10);
    ASSERT_EQ(draws(recorder()).size(), 1u);
    // The end points (10, 10) and (20, 10) become (20, 20) and (40, 20). The run also requires x
    // and y to follow one another with no other values between the two points.
    EXPECT_TRUE(holds_run(draws(recorder())[0]->vertices<float>(), {20.0f, 20.0f, 40.0f, 20.0f}));

    // One entry for each drawing call that changes the scale on the way. resetClip() has to stay
    // last, since the clip checks after the loop expect the area set by setClip() to be gone.
    const std::function<void()> operations[] = {
        [&] { gauge.drawLine(1, 2, 3, 4); },
        [&] { gauge.drawString(5, 5, "HUD"); },
        [&] { gauge.drawString(5, 5, -1, "HUD"); },
        [&] { gauge.drawPrintf(5, 5, "%d", 7); },
        [&] { gauge.drawStringCentered(5, 5, 100, "HUD"); },
        [&] { gauge.drawCircle(50, 50, 10, true); },
        [&] { gauge.setClip(10, 10, 100, 100); },
        [&] { gauge.resetClip(); },
    };
    // The scale is compared after every single operation, so a failure can't be hidden by a later
    // call that restores it.
    for (const auto& operation : operations) {
        operation();
        const gr_screen_scale& after = gr_get_screen_scale();
        EXPECT_FLOAT_EQ(after.sx, before.sx);
        EXPECT_FLOAT_EQ(after.sy, before.sy);
        EXPECT_EQ(gr_screen.scaling_active, scaling_before);
    }

    // The whole screen again after a reset of the clip.
    EXPECT_EQ(gr_screen.clip_width, 1280);
    // The clip is in screen pixels here, not in the 640 x 480 base units of the gauge.
    EXPECT_EQ(gr_screen.clip_height, 960);
}

TEST_F(HudGaugeTest, PrintfDrawsAtMostTwoHundredFiftyFiveCharacters)
{
    // One pixel a character, so that no character leaves the screen.
    HudGauge gauge = plain_gauge();
    // Must come before applyFont(), which makes the chosen font current for the text drawn below.
    gauge.setFontIndex(2);
    gauge.applyFont();
    const auto drawn_vertices = [&](const std::string& text) {
        recorder().clear();
        gauge.drawPrintf(0, 0, "%s", text.c_str());
        std::size_t vertices = 0;
        for (const auto* call : draws(recorder())) {
            // Argument 4 is the vertex count of the draw. The sum over all draws grows with the
            // number of characters, however the text is divided into draws.
            vertices += static_cast<std::size_t>(call->i(4));
        }
        return vertices;
    };
    // Comparing 255 with 254 proves that the last allowed character is still drawn. Without it, a
    // lower limit of, say, 200 would pass the comparison of 300 with 255 too.
    const std::size_t full = drawn_vertices(std::string(255, 'A'));
    EXPECT_GT(full, drawn_vertices(std::string(254, 'A')));
    EXPECT_EQ(drawn_vertices(std::string(300, 'A')), full);
}

TEST_F(HudGaugeTest, TextOfGaugeIdMinusTwoBypassesTheEmpInterference)
{
    HudGauge gauge = plain_gauge();
    // Full interference: every roll hits, and a text of group -1 is wiped.
    Emp_hud_intensity = 1.0f;
    recorder().clear();
    gauge.drawString(10, 10, -2, "Plain");
    EXPECT_FALSE(draws(recorder()).empty()) << "-2 draws the text as it is";
    recorder().clear();
    gauge.drawString(10, 10, -1, "Scrambled");
    EXPECT_TRUE(draws(recorder()).empty()) << "-1 goes through the interference";

    // Serves the last check and also leaves the interference off for later tests.
    Emp_hud_intensity = 0.0f;
    recorder().clear();
    gauge.drawString(10, 10, -1, "Calm");
    EXPECT_FALSE(draws(recorder()).empty()) << "without interference -1 draws too";
}

TEST_F(HudGaugeTest, CockpitTargetCanvasDefaultsToTheDisplay)
{
    HudGauge gauge = plain_gauge();
    gauge.setCockpitTarget("", 1, 2, 64, 32, 0, 0);
    EXPECT_STREQ(gauge.cockpitTargetName(), "") << "an empty name sets nothing";
    int w = 0;
    int h = 0;
    gauge.getCanvasSize(&w, &h);
    // -1 is the answer of a gauge without a cockpit target.
    EXPECT_EQ(w, -1);

    gauge.setCockpitTarget("Left", 1, 2, 64, 32, 0, 0);
    gauge.getCanvasSize(&w, &h);
    // The canvas was given as 0 x 0, so the display's own 64 x 32 is used.
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    gauge.setCockpitTarget("Left", 1, 2, 64, 32, 128, 0);
    gauge.getCanvasSize(&w, &h);
    // With 128 x 0 the canvas is dropped as a whole: the width falls back to 64 instead of keeping
    // its valid 128.
    EXPECT_EQ(w, 64) << "both canvas sides must be above 0";
    gauge.setCockpitTarget("Left", 1, 2, 64, 32, 128, 96);
    gauge.getCanvasSize(&w, &h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 96);
    EXPECT_STREQ(gauge.cockpitTargetName(), "Left");
}

TEST_F(HudGaugeTest, CustomGaugeDrawsItsTextThenItsFrame)
{
    HudGauge gauge(HUD_RADAR, false, 255, 255, 255, "Box", "Hi", "blink", 4, 6);
    gauge.setBaseResolution(640, 480);
    // An animation that failed to load would leave no frame to draw, and the checks below would
    // fail for the wrong reason.
    ASSERT_EQ(gauge.customFrameCount(), 2);
    recorder().clear();
    gauge.render(0.0f);
    std::vector<std::string> names = groups(recorder());
    const auto bitmap = std::find(names.begin(), names.end(), "Draw AA-bitmap");
    ASSERT_NE(bitmap, names.end());
    // Some other group was opened before the bitmap's, and the two draws counted below leave the
    // text as the one that came before it.
    EXPECT_NE(bitmap, names.begin()) << "the text comes first";
    EXPECT_EQ(draws(recorder()).size(), 2u) << "text, then frame";

    HudGauge silent(HUD_RADAR, false, 255, 255, 255, "Quiet", nullptr, "blink", 4, 6);
    silent.setBaseResolution(640, 480);
    // A null text is kept as an empty string, so customText() can be read without a null check.
    EXPECT_STREQ(silent.customText(), "");
    recorder().clear();
    silent.render(0.0f);
    names = groups(recorder());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "Draw AA-bitmap") << "a gauge without text draws its animation alone";
    EXPECT_EQ(draws(recorder()).size(), 1u);

    // A gauge of the built-in kinds draws nothing in the base render.
    HudGauge plain = plain_gauge();
    recorder().clear();
    plain.render(0.0f);
    // Stricter than counting draws: not even a debug group or a state change may be recorded.
    EXPECT_TRUE(recorder().calls().empty());
}

TEST_F(HudGaugeTest, CustomNamesTextsFramesAndTheMissionReset)
{
    const std::string name31(31, 'n');
    // The gauges go into the default list because the lookup by name searches the gauges in use.
    hud_default_gauges.push_back(
        std::make_unique<HudGauge>(HUD_RADAR, false, 0, 0, 0, name31.c_str(), "Table", "blink", 0, 0));
    hud_default_gauges.push_back(std::make_unique<HudGauge>(HUD_RADAR, false, 0, 0, 0, nullptr, nullptr, nullptr, 0, 0));
    // Refers to the gauge, not to the list's slot, so it stays valid if the vector grows.
    HudGauge& named = *hud_default_gauges[0];
    HudGauge& unnamed = *hud_default_gauges[1];
    EXPECT_EQ(named.customName(), name31) << "31 characters are kept whole";
    EXPECT_EQ(hud_gauge_lookup_by_name(name31.c_str()), &named);
    EXPECT_STREQ(unnamed.customName(), "");
    EXPECT_EQ(hud_gauge_lookup_by_name(""), nullptr) << "a gauge without name is never found";
    EXPECT_EQ(hud_gauge_lookup_by_name(nullptr), nullptr);
    EXPECT_EQ(unnamed.customFrameCount(), 0);

    {
        // The inner block ends the exception mode before the remaining checks. 32 characters is
        // the shortest name refused.
        kest::testing::ScopedExceptionMode exceptions;
        const std::string name32(32, 'n');
        EXPECT_THROW(HudGauge(HUD_RADAR, false, 0, 0, 0, name32.c_str(), nullptr, nullptr, 0, 0),
            os::dialogs::ErrorException);
    }

    // Frames run 0 .. count - 1; count itself would draw past the animation.
    named.setCustomFrame(1);
    // blink has two frames, so 1 is the last valid one. Values out of range are ignored, not
    // clamped: -1 leaves frame 1 in place where clamping would give 0.
    EXPECT_EQ(named.customFrame(), 1);
    named.setCustomFrame(2);
    EXPECT_EQ(named.customFrame(), 1);
    named.setCustomFrame(-1);
    EXPECT_EQ(named.customFrame(), 1);

    named.setCustomText("Mission");
    named.setColorOverridden(true);
    named.updateColor(1, 2, 3);
    // Red is 255 although the gauge was built with 0, 0, 0, and the refused update must leave that
    // value as it is.
    EXPECT_EQ(named.gaugeColor().red, 255) << "an overridden colour keeps";
    EXPECT_STREQ(named.customText(), "Mission");
    // Brings back the text given to the constructor, frame 0 and an ordinary colour. The next
    // updateColor() proves that the override is really gone.
    named.initialize();
    EXPECT_STREQ(named.customText(), "Table");
    EXPECT_FALSE(named.isColorOverridden());
    EXPECT_EQ(named.customFrame(), 0);
    named.updateColor(1, 2, 3);
    EXPECT_EQ(named.gaugeColor().red, 1);

    // Text, frame and position belong to custom gauges only.
    HudGauge plain = plain_gauge();
    plain.setCustomText("x");
    plain.setCustomPosition(9, 9);
    // Starts at -1 so that the 0 checked below must have been written by getPosition().
    int x = -1;
    int y = -1;
    plain.getPosition(&x, &y);
    EXPECT_STREQ(plain.customText(), "");
    EXPECT_EQ(x, 0);
}
