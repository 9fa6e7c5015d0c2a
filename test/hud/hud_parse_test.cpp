// The HUD gauges table: file-level settings, configurations and their screen
// rules, placement and scaling of entries, per-class copies, the warnings of
// broken entries, and the player's configuration pushed into the gauges.

#include "hud_test_support.h"

#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudescort.h"
#include "hud/hudflight.h"
#include "hud/hudlead.h"
#include "hud/hudthrottle.h"
#include "hud/hudmessage.h"
#include "hud/hudparse.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "localization/localize.h"
#include "playerman/player.h"
#include "radar/radar.h"
#include "radar/radarorb.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "utils/unicode.h"

#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include "kest_testing.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// res is the resolution class beside the size in pixels: 0 goes with 640 x 480 here, and 1 with
// 1024 x 600 and larger.
struct screen_size {
    int w, h;
    int res;
};

// One table file, the screen it is read on and what must hold afterwards. check returns void,
// which lets it use the ASSERT macros. before runs after the fixture's set-up, so whatever it
// changes must be put back in HudTable::TearDown.
struct table_case {
    const char* name;
    std::string text;
    screen_size screen;
    // Checks the lists and settings after the file is read; log is what the
    // reader wrote to the debug log.
    std::function<void(const std::string& log)> check;
    // Sets what the read depends on beyond the screen, when given.
    std::function<void()> before = nullptr;
};

// Writes straight into the global screen, with the centre area covering all of it from the origin.
// Callers must have saved the screen fields first, since nothing is kept here.
void set_screen(screen_size s)
{
    gr_screen.width = s.w;
    gr_screen.height = s.h;
    gr_screen.center_width = s.w;
    gr_screen.center_height = s.h;
    gr_screen.center_x = 0;
    gr_screen.center_y = 0;
    gr_screen.res = s.res;
}

// These settings are globals that a table changes only where it has the key, so a value from one
// read would leak into the next. It runs before and after each table case, and a new file-level
// setting that a case changes belongs here too.
void reset_settings()
{
    Hud_load_retail_config = true;
    Hud_gauge_font = -1;
    Hud_chase_view_only = false;
    Hud_max_directives = 5;
    Escort_list_limit = 3;
    Hud_length_unit_factor = 1.0f;
    Hud_speed_unit_factor = 1.0f;
    targetbox_wireframe_mode = 0;
    targetbox_shader_effect = -1;
    Hud_lock_wireframe_mode = false;
    Hud_scale_gauges = true;
    Hud_force_scaling_above_w = -1;
    Hud_force_scaling_above_h = -1;
    Hud_reticle_style = HUD_RETICLE_STYLE_MV2;
    Hud_ballistic_primaries = false;
}

// Replaces the whole class list, so a name's place in the argument list is its index in Ship_info.
// At most NAME_LENGTH - 1 characters are copied, which leaves the last byte as the new entry had
// it.
void ship_classes(std::initializer_list<const char*> names)
{
    Ship_info.clear();
    for (const char* name : names) {
        Ship_info.emplace_back();
        std::strncpy(Ship_info.back().name, name, NAME_LENGTH - 1);
    }
}

HudGauge& gauge_at(std::size_t i)
{
    // ASSERT_LT cannot be used in a function that returns a value. The failure is recorded here,
    // and at() then throws instead of reading past the end.
    EXPECT_LT(i, hud_default_gauges.size());
    return *hud_default_gauges.at(i);
}

int pos_x(const HudGauge& g)
{
    int x = 0, y = 0;
    g.getPosition(&x, &y);
    return x;
}

int pos_y(const HudGauge& g)
{
    int x = 0, y = 0;
    g.getPosition(&x, &y);
    return y;
}

// Parser warnings raised by the read under test.
int Warnings_raised = 0;

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// table_case. Without it a failing case would be printed as raw bytes.
void PrintTo(const table_case& c, std::ostream* os)
{
    *os << c.name;
}

// A fatal report ends the read as the editor's reads do, rather than the run.
void throw_on_error(const std::string& message)
{
    // ParseException is what the table reader catches and logs as "Unable to parse", so a fatal
    // report becomes something a case can check.
    throw parse::ParseException(message);
}

const screen_size Screen_640 = {640, 480, 0};
const screen_size Screen_1024 = {1024, 768, 1};

// A default configuration around the entries.
std::string config(const std::string& head, const std::string& entries)
{
    // Without a "$Ships:" line in head the gauges go to hud_default_gauges. Both arguments must
    // end their lines themselves, as nothing is added between the parts.
    return "#Gauge Config\n" + head + "$Gauges:\n" + entries + "$End Gauges\n#End\n";
}

// Each row becomes a test of its own with fresh settings, so rows do not depend on their order.
// The log wording is compared literally, and changing a message in the reader means changing it
// here.
const table_case Cases[] = {
    {"FileLevelOnly",
        "$Max Directives: 7\n$Max Escort Ships: 5\n$Length Unit Multiplier: 2\n$Wireframe Targetbox: 5\n"
        "$Targetbox Shader Effect: -3\n",
        Screen_640,
        [](const std::string&) {
            EXPECT_TRUE(hud_default_gauges.empty());
            EXPECT_EQ(Hud_max_directives, 7);
            EXPECT_EQ(Escort_list_limit, 5);
            EXPECT_FLOAT_EQ(Hud_length_unit_factor, 2.0f);
            // No speed multiplier is given, so speed takes the length multiplier of 2. The
            // wireframe mode 5 is out of range and leaves 0, while the shader effect -3 ends as 0
            // and not as the -1 it was reset to.
            EXPECT_FLOAT_EQ(Hud_speed_unit_factor, 2.0f);
            EXPECT_EQ(targetbox_wireframe_mode, 0);
            EXPECT_EQ(targetbox_shader_effect, 0);
        }},
    {"EscortRowsAreClampedAndBadMultipliersReset",
        "$Max Escort Ships: 99\n$Length Unit Multiplier: -2\n$Speed Unit Multiplier: 3\n", Screen_640,
        [](const std::string& log) {
            // 99 rows are cut to 20, and the negative length multiplier goes back to 1 without
            // touching the speed multiplier, which has its own key. Two bad values give two
            // warnings.
            EXPECT_EQ(Escort_list_limit, 20);
            EXPECT_FLOAT_EQ(Hud_length_unit_factor, 1.0f);
            EXPECT_FLOAT_EQ(Hud_speed_unit_factor, 3.0f);
            EXPECT_NE(log.find("\"$Length Unit Multiplier:\" value of \"-2.000000\" is invalid!"), std::string::npos);
            EXPECT_EQ(Warnings_raised, 2);
        }},
    {"TextAfterReticleStyleIsIgnored",
        "$Reticle Style: MV1\nthis is not a key\n" +
            config("$Base: 640 480\n", "+Messages: default\n"),
        Screen_640,
        [](const std::string&) {
            // With a reticle style read, the reader skips text it does not know up to the next
            // configuration. The case after this one has no such key, and there the same kind of
            // text ends the file.
            EXPECT_EQ(Hud_reticle_style, HUD_RETICLE_STYLE_MV1);
            EXPECT_EQ(hud_default_gauges.size(), 1u);
        }},
    {"StrayLineWithoutReticleStyleStopsTheFile",
        "$Max Directives: 6\nstray text\n" + config("$Base: 640 480\n", "+Messages: default\n"), Screen_640,
        [](const std::string&) {
            // The key before the stray line has already taken effect, while the configuration
            // after it is never reached.
            EXPECT_EQ(Hud_max_directives, 6);
            EXPECT_TRUE(hud_default_gauges.empty());
        }},
    {"WideScreenSkippedOnFourThree",
        config("$Base: 640 480\n$Required Aspect: Wide Screen\n", "+Messages: default\n") +
            config("$Base: 640 480\n$Required Aspect: Full Screen\n", "+Lag: default\n"),
        Screen_640,
        [](const std::string&) {
            // 640 x 480 is four to three, so the wide configuration with its message gauge is
            // passed over. The one gauge left is of type 14, the lag gauge of the second
            // configuration.
            ASSERT_EQ(hud_default_gauges.size(), 1u);
            EXPECT_EQ(gauge_at(0).gaugeObject(), 14);
        }},
    {"MinSkipsOnShorterScreen", config("$Base: 1024 768\n$Min: 1024 768\n", "+Lag: default\n"),
        {1024, 600, 1}, [](const std::string&) { EXPECT_TRUE(hud_default_gauges.empty()); }},
    {"MinKeepsOnWiderScreen", config("$Base: 1024 768\n$Min: 1024 768\n", "+Lag: default\n"),
        {1280, 720, 1}, [](const std::string&) { EXPECT_EQ(hud_default_gauges.size(), 1u); }},
    {"StrayTextWarnsOnceAndResumes",
        config("$Base: 640 480\n", "+Lag: default\nbogus line here\nmore bogus\n+Kills: default\n"), Screen_640,
        [](const std::string& log) {
            EXPECT_NE(log.find("Detected invalid tokens while parsing HUD gauges: [bogus line here]"), std::string::npos);
            // Two stray lines in a row give one warning, since the reader skips on to the next
            // entry it knows. The kills gauge, type 48, is therefore still built.
            EXPECT_EQ(Warnings_raised, 1);
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            EXPECT_EQ(gauge_at(1).gaugeObject(), 48);
        }},
    {"OriginAndOffset", config("$Base: 640 480\n", "+Lag:\nOrigin: (0.5, 1.0)\nOffset: -89 -148\n"),
        Screen_640,
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 1u);
            // The origin is a fraction of the base size and the offset is added in pixels: 0.5 *
            // 640 - 89 = 231 across and 1.0 * 480 - 148 = 332 down.
            EXPECT_EQ(pos_x(gauge_at(0)), 231);
            EXPECT_EQ(pos_y(gauge_at(0)), 332);
        }},
    {"PositionLeavesOriginUnread",
        config("$Base: 640 480\n", "+Lag:\nPosition: 10 20\nOrigin: (0.5, 0.5)\nOffset: 1 1\n"),
        Screen_640,
        [](const std::string& log) {
            ASSERT_EQ(hud_default_gauges.size(), 1u);
            // Once Position has been read, the origin and offset are no longer expected. They
            // count as stray text, with a single warning for both lines, and the gauge stays at
            // 10, 20.
            EXPECT_EQ(pos_x(gauge_at(0)), 10);
            EXPECT_EQ(pos_y(gauge_at(0)), 20);
            EXPECT_NE(log.find("Detected invalid tokens while parsing HUD gauges: [Origin:"), std::string::npos);
            EXPECT_EQ(Warnings_raised, 1);
        }},
    {"LoneOffsetStopsTheFile",
        config("$Base: 640 480\n", "+Lag: default\n+Kills:\nOffset: 3 4\n+Ping: default\n"), Screen_640,
        [](const std::string& log) {
            // An offset with no origin is an error and not a warning. It ends the whole file: the
            // lag gauge built earlier stays, and the kills gauge and the ping entry after it are
            // lost.
            EXPECT_EQ(hud_default_gauges.size(), 1u);
            EXPECT_NE(log.find("TABLES: Unable to parse 'case.tbl'!  Error message = HUD gauges table: Offset must also "
                               "have Origin defined"),
                std::string::npos);
        }},
    {"FileColourLocksEntries", "$Color: 300 10 -5\n" + config("$Base: 640 480\n", "+Lag: default\n"),
        Screen_640,
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 1u);
            // The components are clamped to 0 to 255, so 300 becomes 255 and -5 becomes 0. A
            // colour set for the file also locks the gauge's colour.
            EXPECT_EQ(gauge_at(0).gaugeColor().red, 255);
            EXPECT_EQ(gauge_at(0).gaugeColor().green, 10);
            EXPECT_EQ(gauge_at(0).gaugeColor().blue, 0);
            EXPECT_TRUE(gauge_at(0).isColorLocked());
        }},
    {"OrbWithoutSwitchAddsNothing", config("$Base: 640 480\n", "+Radar Orb: default\n+Radar: default\n"),
        Screen_640,
        [](const std::string&) {
            // The orb keyword counts only with Cmdline_orb_radar on, which is off here, so the
            // single gauge is the standard radar.
            ASSERT_EQ(hud_default_gauges.size(), 1u);
            EXPECT_NE(dynamic_cast<HudGaugeRadarStd*>(&gauge_at(0)), nullptr);
        }},
    {"ScaledBaseWidensToTheScreen", config("$Base: 1024 768\n", "+Lag:\nPosition: 0 0\n+Kills:\nScale Gauge: no\n"),
        {1920, 1080, 1},
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            int w = 0, h = 0;
            gauge_at(0).getBaseResolution(&w, &h);
            // A gauge with its own position keeps the base of its configuration, 1024 x 768, on
            // the larger screen. "Scale Gauge: no" makes the screen itself the base, so the second
            // gauge has 1920 x 1080.
            EXPECT_EQ(w, 1024);
            EXPECT_EQ(h, 768);
            gauge_at(1).getBaseResolution(&w, &h);
            EXPECT_EQ(w, 1920);
            EXPECT_EQ(h, 1080);
        }},
    {"ForceScalingAbove", config("$Base: 1024 768\n", "+Lag:\nScale Gauge: no\nForce Scaling Above: 1280 960\n"),
        {1600, 1200, 1},
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 1u);
            int w = 0, h = 0;
            gauge_at(0).getBaseResolution(&w, &h);
            // The screen of 1600 x 1200 is larger than the given 1280 x 960, so that size becomes
            // the base even though the entry asks not to be scaled.
            EXPECT_EQ(w, 1280);
            EXPECT_EQ(h, 960);
        }},
    {"DefaultPlacementOnHighResolution", config("$Base: 640 480\n", "+Lag: default\n"), {1920, 1080, 1},
        [](const std::string&) {
            int w = 0, h = 0;
            gauge_at(0).getBaseResolution(&w, &h);
            // An entry left at its default placement does not use the configured 640 x 480 here.
            // Its base is 768 high and as wide as the screen's shape asks: 768 * 1920 / 1080 =
            // 1365.3, cut to 1365.
            EXPECT_EQ(w, 1365);
            EXPECT_EQ(h, 768);
        }},
    {"ShipsGetIndependentCopiesAndColourCarries",
        "#Gauge Config\n$Ships: (\"Alpha\" \"Beta\" \"Gamma\")\n$Color: 10 20 30\n$Base: 640 480\n$Gauges:\n"
        "+Lag: default\n+Kills: default\n$End Gauges\n#End\n"
        "#Gauge Config\n$Ships: (\"Beta\")\n$Base: 640 480\n$Gauges:\n+Ping: default\n$End Gauges\n#End\n"
        "#Gauge Config\n$Base: 640 480\n$Gauges:\n+Ping: default\n$End Gauges\n#End\n"
        "#Gauge Config\n$Ships: (\"Nobody\")\n$Base: 640 480\n$Gauges:\n+Ping: default\n$End Gauges\n#End\n",
        Screen_640,
        [](const std::string&) {
            ASSERT_EQ(Ship_info.size(), 3u);
            // The first configuration gives all three classes two gauges. The second adds one for
            // Beta alone, which makes three, and the last names an unknown class and adds nothing
            // anywhere.
            ASSERT_EQ(Ship_info[0].hud_gauges.size(), 2u);
            ASSERT_EQ(Ship_info[1].hud_gauges.size(), 3u);
            ASSERT_EQ(Ship_info[2].hud_gauges.size(), 2u);
            EXPECT_TRUE(Ship_info[0].hud_custom_gauges);
            EXPECT_EQ(Ship_info[0].hud_gauges[0]->gaugeObject(), 14);
            EXPECT_EQ(Ship_info[0].hud_gauges[1]->gaugeObject(), 48);
            // The classes must not share gauge objects, because each gauge keeps its own colour
            // and state.
            EXPECT_NE(Ship_info[0].hud_gauges[0].get(), Ship_info[2].hud_gauges[0].get());
            // The colour of the first configuration carries to the next
            // "$Ships:" one and is dropped by the default one.
            EXPECT_EQ(Ship_info[1].hud_gauges[2]->gaugeColor().red, 10);
            ASSERT_EQ(hud_default_gauges.size(), 1u);
            EXPECT_FALSE(gauge_at(0).isColorLocked());
            Ship_info[0].hud_gauges[0]->setColorLocked(false);
            Ship_info[0].hud_gauges[0]->updateColor(200, 0, 0);
            // Recolouring Alpha's gauge must leave Gamma's at 10, which would fail if both came
            // from one shared object.
            EXPECT_EQ(Ship_info[2].hud_gauges[0]->gaugeColor().red, 10);
        }},
    {"DeprecatedShipIsReadAndLogged",
        "#Gauge Config\n$Ship: Beta\n$Base: 640 480\n$Gauges:\n+Lag: default\n$End Gauges\n#End\n", Screen_640,
        [](const std::string& log) {
            EXPECT_NE(log.find("$Ship in hud_gauges.tbl and -hdg.tbms is deprecated."), std::string::npos);
            // The old key still works: the gauge goes to Beta, the second class, and not to the
            // default list.
            EXPECT_EQ(Ship_info[1].hud_gauges.size(), 1u);
            EXPECT_TRUE(hud_default_gauges.empty());
        }},
    {"CockpitTargetIgnoredInDefaultConfiguration",
        config("$Base: 640 480\n", "+Lag:\nPosition: 5 6\nCockpit Target: screen\n+Kills: default\n"), Screen_640,
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            // The key is accepted without stopping the entry, but the name stays empty, since only
            // configurations for ship classes draw to a cockpit texture.
            EXPECT_STREQ(gauge_at(0).cockpitTargetName(), "");
        }},
    {"CanvasFallsBackToDisplaySize",
        "#Gauge Config\n$Ships: (\"Alpha\")\n$Base: 640 480\n$Gauges:\n+Lag:\nPosition: 5 6\n"
        "Cockpit Target: screen\nCanvas Size: 0 100\nDisplay Size: 256 256\n$End Gauges\n#End\n",
        Screen_640,
        [](const std::string&) {
            ASSERT_EQ(Ship_info[0].hud_gauges.size(), 1u);
            const HudGauge& g = *Ship_info[0].hud_gauges[0];
            EXPECT_STREQ(g.cockpitTargetName(), "screen");
            int w = 0, h = 0;
            g.getCanvasSize(&w, &h);
            // A canvas with a zero side is rejected as a whole. The height comes from the display
            // size too, so it is 256 and not the 100 that was given.
            EXPECT_EQ(w, 256);
            EXPECT_EQ(h, 256);
        }},
    {"NgonSidesBelowThreeWarnsAndBuildsStandard",
        "#Gauge Config\n$Ships: (\"Alpha\" \"Beta\")\n$Base: 640 480\n$Gauges:\n+Radar: default\nNgon Sides: 2\n"
        "+Radar: default\nNgon Sides: 5\nNgon Offset: 30\n$End Gauges\n#End\n",
        Screen_640,
        [](const std::string& log) {
            EXPECT_NE(log.find("Invalid value for 'Ngon Sides'! Value must be greater than 3."), std::string::npos);
            // Two sides cannot make a polygon, so the entry warns and still builds a radar, of the
            // standard kind. The second entry, with five sides, builds the polygon radar, and both
            // classes receive both gauges.
            ASSERT_EQ(Ship_info[0].hud_gauges.size(), 2u);
            ASSERT_EQ(Ship_info[1].hud_gauges.size(), 2u);
            EXPECT_EQ(dynamic_cast<HudGaugeRadarNgon*>(Ship_info[0].hud_gauges[0].get()), nullptr);
            EXPECT_NE(dynamic_cast<HudGaugeRadarStd*>(Ship_info[0].hud_gauges[0].get()), nullptr);
            // Each class's copy of the polygon radar is a polygon radar.
            EXPECT_NE(dynamic_cast<HudGaugeRadarNgon*>(Ship_info[0].hud_gauges[1].get()), nullptr);
            // Copying through the base class alone would lose the derived type, so the second
            // class is checked as well as the first.
            EXPECT_NE(dynamic_cast<HudGaugeRadarNgon*>(Ship_info[1].hud_gauges[1].get()), nullptr);
        }},
    {"NgonSidesAfterPlacementIsNotRead",
        config("$Base: 640 480\n", "+Radar:\nPosition: 1 1\nNgon Sides: 5\n+Lag: default\n"), Screen_640,
        [](const std::string& log) {
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            // The order of keys matters. "Ngon Sides" is looked for right after the keyword line,
            // and here the position has come first, so the radar is an ordinary one and the key is
            // reported as stray text.
            EXPECT_EQ(dynamic_cast<HudGaugeRadarNgon*>(&gauge_at(0)), nullptr);
            EXPECT_NE(log.find("Detected invalid tokens while parsing HUD gauges: [Ngon Sides: 5]"), std::string::npos);
        }},
    {"SweptDiscReadsNoColourAndChecksItsSounds",
        config("$Base: 640 480\n",
            "+Radar RVX: default\nLoop Volume: 0\nMinimum Beep Delay: -1\n"
            "+Radar RVX: default\nColor: 1 2 3\nSize: 5 5\n"),
        Screen_640,
        [](const std::string& log) {
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            EXPECT_NE(log.find("\"Loop Volume:\" value of \"0.000000\" is invalid!"), std::string::npos);
            EXPECT_NE(log.find("\"Minimum Beep Delay:\" value of \"-1.000000\" is invalid!"), std::string::npos);
            EXPECT_NE(log.find("Detected invalid tokens while parsing HUD gauges: [Color: 1 2 3]"), std::string::npos);
            // One warning each for the zero volume, the negative delay and the stray colour. The
            // size line after the colour is skipped with it and adds no fourth.
            EXPECT_EQ(Warnings_raised, 3);
        }},
    {"AutoaimFrameBeyondTheAnimationIsZero",
        config("$Base: 640 480\n", "+Center Reticle: default\nFilename: ret10\nAutoaim Frame: 99\n"
                                   "+Center Reticle: default\nFilename: ret10\nAutoaim Frame: 7\n"),
        Screen_640,
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            // The animation supplied by the fixture ends before frame 99, so that entry falls back
            // to 0, while frame 7 exists and is kept.
            EXPECT_EQ(dynamic_cast<HudGaugeReticle&>(gauge_at(0)).autoaimFrame(), 0);
            EXPECT_EQ(dynamic_cast<HudGaugeReticle&>(gauge_at(1)).autoaimFrame(), 7);
        }},
    {"CustomGaugeKeys",
        config("$Base: 640 480\n",
            "+Custom:\nPosition: 3 4\nName: probe\nText: hello\nGauge Type: radar\nActive by default: no\n"
            "Filename: ret10\n+Custom:\nPosition: 3 4\nName: scope\nText: t\nGauge Type: RADAR\n"
            "Filename: ret10\n+Custom: default\nName: ignored\n"),
        Screen_640,
        [](const std::string& log) {
            ASSERT_EQ(hud_default_gauges.size(), 3u);
            EXPECT_STREQ(gauge_at(0).customName(), "probe");
            EXPECT_STREQ(gauge_at(0).customText(), "hello");
            // The gauge type is matched with regard to case: "radar" is not recognised and leaves
            // the custom gauge's usual type, while "RADAR" in the next entry is.
            EXPECT_EQ(gauge_at(0).configType(), HUD_CENTER_RETICLE);
            EXPECT_TRUE(gauge_at(0).startsInactive());
            EXPECT_EQ(pos_x(gauge_at(0)), 3);
            EXPECT_EQ(gauge_at(1).configType(), HUD_RADAR);
            EXPECT_FALSE(gauge_at(1).startsInactive());
            // After "default" a custom gauge reads no keys of its own, so the name is left over as
            // stray text.
            EXPECT_STREQ(gauge_at(2).customName(), "");
            EXPECT_NE(log.find("Detected invalid tokens while parsing HUD gauges: [Name: ignored]"), std::string::npos);
        }},
    {"NestedKeysWithoutTheirParentStopTheEntry",
        config("$Base: 640 480\n", "+Weapons: default\nAlt Ballistic Filename: x\nHeader Offsets: (1, 1)\n"
                                   "+Weapon Energy: default\nText Alignment: left\n+Lag: default\n"),
        Screen_640,
        [](const std::string& log) {
            // All three gauges are built, although two of them are followed by a key that makes
            // sense only after another one. Such a key ends its entry with a warning, and the
            // lines behind it are skipped up to the next keyword.
            EXPECT_EQ(hud_default_gauges.size(), 3u);
            EXPECT_NE(log.find("[Alt Ballistic Filename: x]"), std::string::npos);
            EXPECT_NE(log.find("[Text Alignment: left]"), std::string::npos);
            EXPECT_EQ(Warnings_raised, 2);
        }},
    {"EscortHeaderDefaultsToTheTranslatedWord",
        config("$Base: 640 480\n", "+Escort View: default\n+Escort View: default\nHeader Text: Guarding\n"),
        Screen_640,
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            // Without a "Header Text:" key the gauge takes its built-in word, and with one the
            // given text replaces it unchanged.
            EXPECT_STREQ(dynamic_cast<HudGaugeEscort&>(gauge_at(0)).headerText(), "monitoring");
            EXPECT_STREQ(dynamic_cast<HudGaugeEscort&>(gauge_at(1)).headerText(), "Guarding");
        }},
    {"MaxLinesKeepsOneLineMore", config("$Base: 640 480\n", "+Messages: default\nMax Lines: 3\n+Messages: default\n"),
        Screen_640,
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            // The window has one row more than the lines asked for, so 3 gives 4, which is also
            // the default. The extra row is the one in which a new line enters from below.
            EXPECT_EQ(dynamic_cast<HudGaugeMessages&>(gauge_at(0)).maxLines(), 4);
            EXPECT_EQ(dynamic_cast<HudGaugeMessages&>(gauge_at(1)).maxLines(), 4);
        }},
    {"Mv1LeadIndicatorOnHighResolution",
        "$Reticle Style: MV1\n" +
            config("$Base: 1024 768\n", "+Lead Indicator: default\n+Lead Indicator: default\nCenter Offsets: (3, 4)\n"),
        Screen_1024,
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            const auto& lead = dynamic_cast<HudGaugeLeadIndicator&>(gauge_at(0));
            // The offsets default to the middle of the frame. The high-resolution MV1 animation
            // supplied by the fixture is 40 x 40, hence 20 and 20, and explicit offsets in the
            // second entry win over that.
            EXPECT_FLOAT_EQ(lead.centerOffsetX(), 20.0f);
            EXPECT_FLOAT_EQ(lead.centerOffsetY(), 20.0f);
            const auto& placed = dynamic_cast<HudGaugeLeadIndicator&>(gauge_at(1));
            EXPECT_FLOAT_EQ(placed.centerOffsetX(), 3.0f);
            EXPECT_FLOAT_EQ(placed.centerOffsetY(), 4.0f);
        }},
    {"Mv2LeadIndicatorOnLowResolution", config("$Base: 640 480\n", "+Lead Indicator: default\n"), Screen_640,
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 1u);
            // The low-resolution MV2 animation is 16 pixels wide, so its middle is at 8.
            EXPECT_FLOAT_EQ(dynamic_cast<HudGaugeLeadIndicator&>(gauge_at(0)).centerOffsetX(), 8.0f);
        }},
    {"AutoLabelsInEnglish", config("$Base: 640 480\n", "+Auto Speed: default\n+Auto Target: default\n"), Screen_640,
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            int x = 0, y = 0;
            dynamic_cast<HudGaugeAutoIndicator&>(gauge_at(0)).getLabelOffsets(&x, &y);
            // The label is placed by language, and the next case reads the same table in Polish.
            // There x goes from 10 to 9 for the speed label and from 7 to 2 for the target label.
            EXPECT_EQ(x, 10);
            EXPECT_EQ(y, 10);
            dynamic_cast<HudGaugeAutoIndicator&>(gauge_at(1)).getLabelOffsets(&x, &y);
            EXPECT_EQ(x, 7);
        }},
    {"AutoLabelsInPolish", config("$Base: 640 480\n", "+Auto Speed: default\n+Auto Target: default\n"), Screen_640,
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            int x = 0, y = 0;
            dynamic_cast<HudGaugeAutoIndicator&>(gauge_at(0)).getLabelOffsets(&x, &y);
            EXPECT_EQ(x, 9);
            EXPECT_EQ(y, 10);
            dynamic_cast<HudGaugeAutoIndicator&>(gauge_at(1)).getLabelOffsets(&x, &y);
            EXPECT_EQ(x, 2);
            EXPECT_EQ(y, 10);
        },
        [] { Lang_is_polish = true; }},
    {"BareHardpointsShowSecondariesFromAbove",
        config("$Base: 640 480\n", "+Hardpoints: default\n+Hardpoints: default\nSize: (80, 60)\nView Direction: Front\n"
                                   "Show Primary Weapons: yes\nShow Secondary Weapons: no\n"),
        Screen_640,
        [](const std::string&) {
            ASSERT_EQ(hud_default_gauges.size(), 2u);
            const auto& bare = dynamic_cast<HudGaugeHardpoints&>(gauge_at(0));
            int w = 0, h = 0;
            bare.getSize(&w, &h);
            // An entry with no keys falls back to 150 x 150, view direction 0 and secondary
            // weapons only. The second entry changes every one of these, so each key is seen to
            // have an effect.
            EXPECT_EQ(w, 150);
            EXPECT_EQ(h, 150);
            EXPECT_EQ(bare.viewDirection(), 0);
            EXPECT_FALSE(bare.showsPrimaries());
            EXPECT_TRUE(bare.showsSecondaries());
            const auto& keyed = dynamic_cast<HudGaugeHardpoints&>(gauge_at(1));
            keyed.getSize(&w, &h);
            EXPECT_EQ(w, 80);
            EXPECT_EQ(h, 60);
            EXPECT_EQ(keyed.viewDirection(), 1);
            EXPECT_TRUE(keyed.showsPrimaries());
            EXPECT_FALSE(keyed.showsSecondaries());
        }},
};

// Runs one table_case per test on top of the common HUD world. It saves the screen, the language
// and the text mode, and clears the ship classes and switches a case may have set, so that cases
// leave nothing behind.
class HudTable : public hud_testing::HudWorld, public ::testing::WithParamInterface<table_case> {
protected:
    void putFiles(kest::testing::GameFolder& folder) override
    {
        // The name is fixed because the test body reads "case.tbl" and an expected error message
        // quotes it.
        folder.put_table("case.tbl", GetParam().text);
        folder.put("data/hud/ret10.ani", hud_testing::animation(10, 4, 4, 10));
        folder.put("data/hud/lead1.ani", hud_testing::animation(8, 16, 16, 10));
        // The frame sizes are part of the expectations: the lead indicator's default offsets are
        // half of 40 here and half of 16 for the plain animation. A change of size must be carried
        // over to those cases.
        folder.put("data/hud/2_lead1_mv1.ani", hud_testing::animation(8, 40, 40, 10));
    }
    void SetUp() override
    {
        hud_testing::HudWorld::SetUp();
        reset_settings();
        // The cases rely on this order and look the classes up as Ship_info[0], [1] and [2].
        ship_classes({"Alpha", "Beta", "Gamma"});
        Ship_tables_read = true;
        m_xstr = Xstr_inited;
        Xstr_inited = true;
        m_unicode = unicode_text_mode;
        unicode_text_mode = true;
        // Copies only the base part of the global screen, which holds the size fields that
        // set_screen() changes. It must happen in SetUp, before the test body sets the case's
        // screen.
        m_saved = static_cast<const screen_fields&>(gr_screen);
    }
    void TearDown() override
    {
        static_cast<screen_fields&>(gr_screen) = m_saved;
        reset_settings();
        Ship_info.clear();
        Ship_tables_read = false;
        Xstr_inited = m_xstr;
        unicode_text_mode = m_unicode;
        Cmdline_orb_radar = false;
        Lang_is_polish = false;
        hud_testing::HudWorld::TearDown();
    }

private:
    screen_fields m_saved;
    bool m_xstr = false;
    bool m_unicode = false;
};

// The screen and the case's own preparation come before the read, because conditions and scaling
// are worked out while the table is being read.
TEST_P(HudTable, ReadsAsExpected)
{
    set_screen(GetParam().screen);
    if (GetParam().before) {
        GetParam().before();
    }
    kest::testing::LogCapture log;
    // The counter runs on through the whole program, so only the difference over this read says
    // how many warnings the table raised.
    const int warnings_before = Parse_warning_count;
    const error_report_hook_fn hook = Error_report_hook;
    // In place only around the read, so an error elsewhere is still handled in the usual way.
    Error_report_hook = throw_on_error;
    hud_gauges_tbl_parse("case.tbl");
    Error_report_hook = hook;
    // Must be set before check runs, since the cases compare it.
    Warnings_raised = Parse_warning_count - warnings_before;
    GetParam().check(log.text());
}

// The case name becomes the test's name, so it must be unique and consist of letters and digits,
// which GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, HudTable, ::testing::ValuesIn(Cases),
    [](const ::testing::TestParamInfo<table_case>& info) { return std::string(info.param.name); });

} // namespace

namespace {

class HudConfigApply : public hud_testing::HudWorld {};

// Builds three gauges without a table. Two share the radar's type, so one show bit governs both,
// and any difference between them comes from the colour lock or from starting inactive.
TEST_F(HudConfigApply, ShowBitsPopUpAndColourReachTheGauges)
{
    hud_default_gauges.push_back(std::make_unique<HudGauge>(HUD_RADAR, false, 0, 0, 0, "a", nullptr, nullptr, 0, 0));
    hud_default_gauges.push_back(std::make_unique<HudGauge>(HUD_LAG_GAUGE, false, 0, 0, 0, "b", nullptr, nullptr, 0, 0));
    hud_default_gauges.push_back(std::make_unique<HudGauge>(HUD_RADAR, false, 0, 0, 0, "c", nullptr, nullptr, 0, 0));
    // The list owns the gauges through pointers, so these references stay good as long as the
    // entries are not removed.
    HudGauge& radar = *hud_default_gauges[0];
    HudGauge& lag = *hud_default_gauges[1];
    HudGauge& late = *hud_default_gauges[2];
    late.setActiveByDefault(false);
    radar.setColorLocked(true);
    hud_gauge_config.show_flags = 1u << HUD_RADAR;
    // The show bits are split over two words. Types below 32 use show_flags, and the others use
    // the second word from bit 0, so the lag gauge's type 38 is bit 6 there.
    hud_gauge_config.show_flags2 = 1u << (HUD_LAG_GAUGE - 32);
    hud_gauge_config.popup_flags2 = 1u << (HUD_LAG_GAUGE - 32);
    gr_color_init_alpha(&hud_gauge_config.colors[HUD_LAG_GAUGE], 1, 2, 3, 200, AC_TYPE_HUD);
    gr_color_init_alpha(&hud_gauge_config.colors[HUD_RADAR], 9, 9, 9, 200, AC_TYPE_HUD);

    hud_gauges_init_from_config();
    EXPECT_TRUE(radar.isActive());
    EXPECT_TRUE(lag.isActive());
    EXPECT_TRUE(lag.isPopUp());
    EXPECT_FALSE(radar.isPopUp());
    EXPECT_FALSE(late.isActive());
    // The lag gauge takes the configured colour with its opacity. The radar is locked, so the red
    // of 9 must not reach it.
    EXPECT_EQ(lag.gaugeColor().green, 2);
    EXPECT_EQ(lag.gaugeColor().alpha, 200);
    EXPECT_NE(radar.gaugeColor().red, 9);

    // A gauge that starts inactive follows the show bits once switched on,
    // and stays off once switched off.
    hud_apply_config_to_gauges();
    EXPECT_FALSE(late.isActive());
    // Switching the gauge on once is what makes it follow the show bits. Clearing the bit turns it
    // off again, after which setting the bit is not enough to bring it back.
    late.setActive(true);
    hud_apply_config_to_gauges();
    EXPECT_TRUE(late.isActive());
    hud_gauge_config.show_flags = 0;
    hud_apply_config_to_gauges();
    EXPECT_FALSE(late.isActive());
    hud_gauge_config.show_flags = 1u << HUD_RADAR;
    hud_apply_config_to_gauges();
    EXPECT_FALSE(late.isActive());
    EXPECT_FALSE(Hud_ballistic_primaries);
}

} // namespace

namespace {

// type is compared with gaugeObject() and config with configType(). The rows stand in the order of
// their types, and 26 is left out because the orb radar is not built without its switch.
struct default_row {
    const char* keyword;
    int type;
    int config;
};

// Every keyword with "default": the gauge of its type and configuration type.
const default_row Default_rows[] = {
    {"+Custom:", 0, 9}, {"+Messages:", 1, 27}, {"+Training Messages:", 2, 18}, {"+Support:", 3, 37},
    {"+Damage:", 4, 26}, {"+Wingman Status:", 5, 31}, {"+Auto Speed:", 6, 15}, {"+Auto Target:", 7, 14},
    {"+Countermeasures:", 8, 29}, {"+Talking Head:", 9, 25}, {"+Directives:", 10, 18}, {"+Weapons:", 11, 16},
    {"+Objective Notify:", 12, 30}, {"+Squad Message:", 13, 36}, {"+Lag:", 14, 38},
    {"+Mini Target Shields:", 15, 23}, {"+Player Shields:", 16, 12}, {"+Target Shields:", 17, 11},
    {"+Escort View:", 18, 17}, {"+Mission Time:", 19, 4}, {"+ETS Weapons:", 20, 13}, {"+ETS Shields:", 21, 13},
    {"+ETS Engines:", 22, 13}, {"+Target Monitor:", 23, 8}, {"+Extra Target Data:", 24, 10}, {"+Radar:", 25, 7},
    {"+Radar RVX:", 27, 7}, {"+Afterburner Energy:", 28, 20}, {"+Weapon Energy:", 29, 21},
    {"+Text Warnings:", 30, 35}, {"+Center Reticle:", 31, 9}, {"+Throttle:", 32, 6},
    {"+Threat Indicator:", 33, 19}, {"+Lead Indicator:", 34, 0}, {"+Lead Sight:", 35, 0},
    {"+Lock Indicator:", 36, 0}, {"+Weapon Linking:", 37, 19}, {"+Multiplayer Messages:", 38, 27},
    {"+Voice Status:", 39, 27}, {"+Ping:", 40, 38}, {"+Supernova:", 41, 18}, {"+Offscreen Indicator:", 42, 24},
    {"+Target Brackets:", 43, 24}, {"+Orientation Tee:", 44, 1}, {"+Hostile Triangle:", 45, 2},
    {"+Target Triangle:", 46, 3}, {"+Missile Triangles:", 47, 28}, {"+Kills:", 48, 33},
    {"+Fixed Messages:", 49, 27}, {"+ETS Retail:", 50, 13}, {"+Flight Path Marker:", 51, 9},
    {"+Warhead Count:", 52, 16}, {"+Hardpoints:", 53, 16}, {"+Primary Weapons:", 54, 16},
    {"+Secondary Weapons:", 55, 16}, {"+Scripted Gauge:", 56, 9},
};

// Writes one entry per row in the same order, so a gauge's index in the list is its row's index.
std::string all_defaults_table()
{
    std::string entries;
    for (const default_row& row : Default_rows) {
        entries += std::string(row.keyword) + " default\n";
        // The scripted gauge reads its name even after "default", unlike the custom gauge, and the
        // test uses it to recognise the last entry.
        if (row.type == 56) {
            entries += "Name: script\n";
        }
    }
    return config("$Base: 1024 768\n", entries);
}

// Sets up the text state that reading needs and puts it back afterwards. HudSampleTable builds on
// it and replaces only the files, so changes here affect the sample table's test as well.
class HudTableDefaults : public hud_testing::HudWorld {
protected:
    // Localisation has started before any table is read.
    void SetUp() override
    {
        hud_testing::HudWorld::SetUp();
        m_xstr = Xstr_inited;
        Xstr_inited = true;
        // No language table: the radars take "*" for infinity.
        m_unicode = unicode_text_mode;
        unicode_text_mode = true;
    }
    void TearDown() override
    {
        Xstr_inited = m_xstr;
        unicode_text_mode = m_unicode;
        hud_testing::HudWorld::TearDown();
    }
    bool m_xstr = false;
    bool m_unicode = false;

    void putFiles(kest::testing::GameFolder& folder) override
    {
        folder.put_table("all.tbl", all_defaults_table());
        // Holds both radar keywords, to show that the switch changes the plain one too.
        folder.put_table("orb.tbl", config("$Base: 640 480\n", "+Radar: default\n+Radar Orb: default\n"));
    }
};

TEST_F(HudTableDefaults, EveryKeywordBuildsItsTypeInOrder)
{
    hud_gauges_tbl_parse("all.tbl");
    // The loop indexes both lists by the same number, so a difference in length must stop the test
    // here.
    ASSERT_EQ(hud_default_gauges.size(), std::size(Default_rows));
    for (std::size_t i = 0; i < std::size(Default_rows); ++i) {
        SCOPED_TRACE(Default_rows[i].keyword);
        EXPECT_EQ(hud_default_gauges[i]->gaugeObject(), Default_rows[i].type);
        EXPECT_EQ(hud_default_gauges[i]->configType(), Default_rows[i].config);
    }
    EXPECT_STREQ(hud_default_gauges.back()->customName(), "script");
    hud_default_gauges.clear();
}

TEST_F(HudTableDefaults, OrbSwitchMakesEitherRadarKeywordAnOrb)
{
    Cmdline_orb_radar = true;
    hud_gauges_tbl_parse("orb.tbl");
    // Turned off before the first assertion, because a failing ASSERT returns at once and would
    // leave the switch on for later tests.
    Cmdline_orb_radar = false;
    ASSERT_EQ(hud_default_gauges.size(), 2u);
    EXPECT_NE(dynamic_cast<HudGaugeRadarOrb*>(hud_default_gauges[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<HudGaugeRadarOrb*>(hud_default_gauges[1].get()), nullptr);
}

} // namespace

namespace {

// The sample data's table, read as the game reads it at start-up.
class HudSampleTable : public HudTableDefaults {
protected:
    // Replaces the parent's files, so all.tbl and orb.tbl do not exist in this fixture. The table
    // has the name under which the game looks for it, since the test goes through the start-up
    // function.
    void putFiles(kest::testing::GameFolder& folder) override
    {
        const std::string data = kest::testing::sample_data_dir() + "/data/";
        folder.put_table("hud_gauges.tbl", kest::testing::read_file(data + "tables/hud_gauges.tbl"));
        for (const char* frames : {"sample_time.ani", "sample_kills.ani", "sample_lag.ani", "sample_minishield.ani",
                 "sample_support.ani", "sample_head.ani", "sample_objective.ani", "sample_dir_top.ani",
                 "sample_dir_entry.ani", "sample_dir_bottom.ani", "sample_comm_top.ani", "sample_comm_entry.ani",
                 "sample_comm_bottom.ani", "sample_damage_top.ani", "sample_damage_entry.ani",
                 "sample_damage_bottom.ani", "sample_toggle.ani", "sample_ets.ani", "sample_cmeasure.ani",
                 "sample_escort_top.ani", "sample_escort_entry.ani", "sample_escort_bottom.ani", "sample_energy.ani",
                 "sample_lead.ani", "sample_leadsight.ani", "sample_dot.png", "sample_warhead.ani", "sample_extra.ani",
                 "sample_flightpath.ani", "sample_monitor.ani", "sample_integrity.ani", "sample_wing_dot.ani",
                 "sample_radar.ani", "sample_wing_left.ani", "sample_wing_entry.ani", "sample_wing_right.ani",
                 "sample_wpn_ptop.ani", "sample_wpn_pmid.ani", "sample_wpn_pbot.ani", "sample_wpn_stop.ani",
                 "sample_wpn_smid.ani", "sample_wpn_sbot.ani", "sample_list_first.ani", "sample_list_entry.ani",
                 "sample_list_last.ani", "sample_lock.ani", "sample_lockspin.ani", "sample_link_arc.ani",
                 "sample_link_p1.ani", "sample_link_p2.ani", "sample_link_s1.ani", "sample_link_s2.ani",
                 "sample_link_s3.ani", "sample_rvx_xy.png", "sample_rvx_xzyz.png", "sample_rvx_sweep.png",
                 "sample_rvx_contact.png", "sample_rvx_unknown.png", "sample_wpn_ptop_b.ani", "sample_wpn_pmid_b.ani",
                 "sample_wpn_pbot_b.ani", "sample_wpn_stop_b.ani", "sample_wpn_smid_b.ani", "sample_wpn_sbot_b.ani",
                 "sample_reticle.ani", "sample_throttle.ani", "sample_threat_arc.ani", "sample_threat_dumb.ani",
                 "sample_threat_lock.ani"}) {
            // The folder holds only what is put in it, so an animation newly named in the sample
            // table must be added to this list as well.
            folder.put(std::string("data/hud/") + frames, kest::testing::read_file(data + "hud/" + frames));
        }
    }
    void SetUp() override
    {
        HudTableDefaults::SetUp();
        // Saved before set_screen() overwrites it. The expected positions below are worked out for
        // 1024 x 768.
        m_saved = static_cast<const screen_fields&>(gr_screen);
        set_screen(Screen_1024);
        reset_settings();
        // The sample table has a layout for this class, and without a matching name that layout
        // would be dropped.
        ship_classes({"Fixture Wedge"});
        Ship_tables_read = true;
    }
    void TearDown() override
    {
        static_cast<screen_fields&>(gr_screen) = m_saved;
        reset_settings();
        Ship_info.clear();
        Ship_tables_read = false;
        HudTableDefaults::TearDown();
    }

private:
    screen_fields m_saved;
};

TEST_F(HudSampleTable, SampleTableReadsWithoutWarnings)
{
    kest::testing::LogCapture log;
    const int warnings_before = Parse_warning_count;
    hud_gauges_tables_init();
    // Taken once, right after the read, so that every check below sees the same text and can print
    // it on failure.
    const std::string text = log.text();
    EXPECT_EQ(Parse_warning_count, warnings_before) << text;
    // The count covers parser warnings alone. The searches of the log also catch a table that was
    // given up and entries that were cut short.
    EXPECT_EQ(text.find("WARNING"), std::string::npos) << text;
    EXPECT_EQ(text.find("Unable to parse"), std::string::npos) << text;
    EXPECT_EQ(text.find("invalid tokens"), std::string::npos) << text;

    // Every gauge type but the orb radar, which needs its switch.
    ASSERT_EQ(hud_default_gauges.size(), std::size(Default_rows));
    for (std::size_t i = 0; i < std::size(Default_rows); ++i) {
        SCOPED_TRACE(Default_rows[i].keyword);
        // The sample table lists its gauges in the order of Default_rows, so moving an entry there
        // breaks this comparison.
        EXPECT_EQ(hud_default_gauges[i]->gaugeObject(), Default_rows[i].type);
    }
    EXPECT_STREQ(hud_default_gauges.back()->customName(), "sample script");
    EXPECT_EQ(Hud_max_directives, 5);
    // The reset value is 3, so 4 shows that the sample table's own setting was read.
    EXPECT_EQ(Escort_list_limit, 4);

    // The sample fighter's own layout, in its own colour, centred reticle.
    ASSERT_EQ(Ship_info.size(), 1u);
    EXPECT_TRUE(Ship_info[0].hud_custom_gauges);
    ASSERT_EQ(Ship_info[0].hud_gauges.size(), 9u);
    const HudGauge& reticle = *Ship_info[0].hud_gauges[0];
    EXPECT_EQ(reticle.gaugeObject(), 31);
    EXPECT_EQ(reticle.gaugeColor().green, 240);
    // The centre of the screen less 20 pixels each way, 492 across and 364 down.
    EXPECT_EQ(pos_x(reticle), 512 - 20);
    EXPECT_EQ(pos_y(reticle), 384 - 20);
    EXPECT_EQ(Ship_info[0].hud_gauges[5]->gaugeObject(), 19);
    EXPECT_EQ(pos_x(*Ship_info[0].hud_gauges[5]), 1024 - 60);
    EXPECT_EQ(Ship_info[0].hud_gauges[7]->gaugeObject(), 45);
    EXPECT_EQ(Ship_info[0].hud_gauges[8]->gaugeObject(), 25);
    hud_default_gauges.clear();
}

} // namespace
