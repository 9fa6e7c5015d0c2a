// The radar gauges on the harness's fixture mission, drawn on the recording
// back end with sound on OpenAL Soft's loopback device: the sensor-damage
// rules with their static and static loop, the range text and setting, the
// flat and polygon blip placement, and the "see_all" switch.
#include "radar/radar.h"
#include "radar/radarorb.h"
#include "radar/radartarvex.h"

#include "game_harness.h"
#include "../hud/hud_test_support.h"
#include "gr_recorder.h"
#include "playback_fixture.h"

#include "debugconsole/console.h"
#include "mediawriter.h"
#include "imagewriters.h"
#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "mission/missiontime.h"
#include "sound/ds.h"
#include "render/3d.h"
#include "osapi/dialogs.h"
#include "gamesnd/gamesnd.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/util/UniformBufferManager.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "graphics/grtypes.h"
#include "utils/unicode.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "sound/sound.h"
#include "weapon/emp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using kest::testing::GameHarness;

namespace {

// A flat radar that records its blip passes.
class RecordingRadar : public HudGaugeRadarStd {
public:
    // Records the call before passing it on, so one frame leaves three readable results: an empty
    // list means that no blips were drawn, {false} that they were drawn plainly and {true} that
    // they were drawn distorted.
    void drawAllBlips(bool distort) override
    {
        passes.push_back(distort);
        HudGaugeRadarStd::drawAllBlips(distort);
    }
    std::vector<bool> passes;
};

// Runs a fixture mission, a sound device and a drawing recorder together, with one flat radar at
// (100, 700) sized 120 by 100. The tests steer it through globals (sensor hits, EMP, skill, target
// flags, range), so SetUp gives these known values and TearDown puts most of them back.
class RadarGame : public sound_testing::PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        m_harness = std::make_unique<GameHarness>();
        // Files go in before the harness starts, and putFiles lets a derived fixture add its own
        // at the same point.
        m_harness->put_file("data/sounds/static.wav",
            mediawriter::wav_encode(mediawriter::tone(22050, 1, 22050, 440.0, 0.5)));
        m_harness->put_file("data/hud/radarback.ani", hud_testing::animation(2, 8, 8, 10));
        putFiles(*m_harness);
        ASSERT_TRUE(m_harness->start()) << m_harness->load_log();
        ASSERT_TRUE(snd_init());
        game_snd loop = entry("static.wav", 0.5f);
        loop.name = "48";
        Snds.push_back(loop);
        m_recorder = std::make_unique<kest::testing::GrRecorder>(1280, 960);
        // The sensors helper dereferences Player_ship without a check, so the fixture stops here
        // if the mission gave no player ship.
        ASSERT_NE(Player_ship, nullptr);
        Player_obj->hull_strength = 100.0f;
        // One sensor with 100 maximum hits makes the current hits read as a percentage:
        // set_sensors(0.25f) stores 25.
        sensors().count = 1;
        sensors().max_hits = 100.0f;
        sensors().current_hits = 100.0f;
        m_skill = Game_skill_level;
        Game_skill_level = 2;
        Radar_target_id_flags = 0;
        hud_gauge_config.rp_dist = 2;
        radar_blip_lists_clear();
        // A fixed seed makes the random static and jitter start from the same state in each test.
        kest_srand(7);
        m_radar.setBaseResolution(1280, 960);
        m_radar.setPosition(100, 700);
        m_radar.setRadarSize(120, 100);
        m_radar.setBlipRadius(2, 3);
        m_radar.setActive(true);
        m_radar.loadBackground("radarback");
        m_radar.initialize();
    }
    void TearDown() override
    {
        // The loop is stopped and the blips are unlinked while sound and mission still exist. The
        // harness goes last because the recorder and the playback fixture were set up on top of
        // it.
        radar_static_sound_stop();
        radar_blip_lists_clear();
        Game_skill_level = m_skill;
        Emp_hud_intensity = 0.0f;
        Radar_target_id_flags = 0;
        m_recorder.reset();
        PlaybackTest::TearDown();
        m_harness.reset();
    }

    // Called from SetUp on the complete object, so an override in a derived fixture is reached
    // even though the base class makes the call.
    virtual void putFiles(GameHarness& game) { (void)game; }

    static ship_subsys_type_total& sensors() { return Player_ship->subsystem_type_totals[SUBSYSTEM_SENSORS]; }
    static void set_sensors(float fraction) { sensors().current_hits = 100.0f * fraction; }

    // One frame of radar drawing, the ticker moved on by ms first.
    void frame(int ms = 20)
    {
        // The ticker moves by ms while render is always told 0.02 s, so a test that steps by 10 or
        // 37 ms changes the ticker's pace alone. The list is cleared first so that it describes
        // this frame only.
        stamp_ticker += ms;
        m_radar.passes.clear();
        m_radar.render(0.02f);
    }

    // A blip of the pool in a dim list of category 0.
    static radar_blip* blip(int index, float x, float y, float z, int flags = 0)
    {
        // The slot is wiped before it is linked, so an index may be used again only after the
        // lists have been cleared, as the orb's distance test does on each turn of its loop.
        radar_blip* b = &Radar_blip_pool[index];
        *b = radar_blip();
        b->position.x = x;
        b->position.y = y;
        b->position.z = z;
        // The distance is stored beside the position and must agree with it: (0, 0, 100) gives
        // 100. The orb scales its points by this value.
        b->dist = std::sqrt(x * x + y * y + z * z);
        b->flags = flags;
        radar_blip_list_append(&Radar_dim_blips[0], b);
        return b;
    }

    std::unique_ptr<GameHarness> m_harness;
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
    RecordingRadar m_radar;
    int m_skill = 0;
};

TEST_F(RadarGame, EmptyListsDrawNoBlipsAndHealthySensorsNoStatic)
{
    frame();
    EXPECT_EQ(m_radar.passes, std::vector<bool>{false});
    EXPECT_FALSE(m_recorder->calls_of("op_render_primitives").empty()) << "the background still draws";
    EXPECT_FALSE(Radar_static_sound.isValid());

    // A blip list with one contact adds one circle over the empty frame.
    m_recorder->clear();
    frame();
    // The empty frame's call count serves as the baseline, which keeps the check independent of
    // how many calls the background takes. Clearing the recorder before each of the two frames
    // makes the counts comparable.
    const auto empty = m_recorder->calls().size();
    blip(1, 0, 0, 100);
    m_recorder->clear();
    frame();
    EXPECT_GT(m_recorder->calls().size(), empty);
}

TEST_F(RadarGame, SkillZeroIgnoresADestroyedSensor)
{
    Game_skill_level = 0;
    set_sensors(0.0f);
    // 200 frames of 20 ms make 4 s, twice the delay after which a destroyed sensor blanks the
    // radar at higher skill, so both the static and the blanking would have had time to appear.
    for (int i = 0; i < 200; ++i) {
        frame(20);
        ASSERT_EQ(m_radar.passes, std::vector<bool>{false}) << "frame " << i;
    }
    EXPECT_FALSE(Radar_static_sound.isValid());
}

// A quarter of the sensor hits lies between the blanking limit of a tenth and the clear limit of
// 0.4, so the radar switches between plain and distorted blips. The loop measures the length of
// each run over 1000 frames of 10 ms, which is 10 s.
TEST_F(RadarGame, DamagedSensorsAlternateAndTheLoopFollowsTheStatic)
{
    set_sensors(0.25f);
    bool last = false;
    int changes = 0;
    int run_ms = 0;
    // Starts far above any run that fits in the 10 s, so the first measured run replaces it.
    int shortest = 1 << 30;
    int longest = 0;
    // Holds the sound instance of the current static run and is invalid between runs. A restart in
    // the middle of a run would show as a different id.
    sound_instance_id playing;
    for (int i = 0; i < 1000; ++i) {
        frame(10);
        ASSERT_EQ(m_radar.passes.size(), 1u);
        const bool distorted = m_radar.passes[0];
        EXPECT_EQ(distorted, m_radar.staticPlaying());
        EXPECT_EQ(Radar_static_sound.isValid(), distorted) << "the loop plays exactly while the static does";
        if (distorted) {
            if (playing.isValid()) {
                EXPECT_EQ(Radar_static_sound, playing) << "started once per static run";
            }
            playing = Radar_static_sound;
            EXPECT_TRUE(snd_instance_is_playing(playing));
        } else {
            if (playing.isValid()) {
                EXPECT_FALSE(snd_instance_is_playing(playing)) << "stopped with the static";
            }
            playing = sound_instance_id();
        }
        if (i > 0 && distorted != last) {
            ++changes;
            // The first change ends the run that was already going when the test began, so its
            // length would say nothing about the rule. The run still open after the last frame is
            // not measured either.
            if (changes > 1) {
                shortest = std::min(shortest, run_ms);
                longest = std::max(longest, run_ms);
            }
            run_ms = 0;
        }
        // Added after the check for a change, so a frame counts towards the run it belongs to:
        // five distorted frames in a row add up to 50, which the sixth frame then records.
        run_ms += 10;
        last = distorted;
    }
    EXPECT_GT(changes, 10);
    EXPECT_GE(shortest, 50);
    EXPECT_LE(longest, 760);

    // Back above 0.4 it clears at once.
    set_sensors(0.9f);
    frame();
    EXPECT_EQ(m_radar.passes, std::vector<bool>{false});
    EXPECT_FALSE(Radar_static_sound.isValid());
}

TEST_F(RadarGame, BelowATenthTheRadarBlanksTwoSecondsAfterTheDropAndStaysBlank)
{
    // One frame with healthy sensors comes first, so the radar sees the drop happen and the two
    // seconds count from it.
    frame();
    set_sensors(0.05f);
    int blank_from = -1;
    for (int ms = 20; ms <= 6000; ms += 20) {
        frame(20);
        // Keeps the first blank frame only. As ms counts from the drop in steps of 20, a value
        // from 2000 to 2020 allows one frame of slack, and the loop runs on to 6000 to show that
        // the picture does not come back.
        if (m_radar.passes.empty() && blank_from < 0) {
            blank_from = ms;
        }
        if (blank_from >= 0) {
            ASSERT_TRUE(m_radar.passes.empty()) << "stays blank at " << ms;
            ASSERT_FALSE(Radar_static_sound.isValid()) << "no static while blank";
        }
    }
    EXPECT_GE(blank_from, 2000);
    EXPECT_LE(blank_from, 2020);

    set_sensors(1.0f);
    frame();
    EXPECT_EQ(m_radar.passes, std::vector<bool>{false});
    // The repair in between has to reset the delay. If the old drop time were kept, the radar
    // would blank in this very frame and the list would be empty.
    set_sensors(0.05f);
    frame();
    EXPECT_EQ(m_radar.passes.size(), 1u) << "a new drop starts a new two seconds";
}

TEST_F(RadarGame, AnyEmpKeepsTheBlipsDistorted)
{
    // The sensors are at full strength here, so the distortion comes from the EMP alone, and even
    // a hundredth of its full intensity is enough. Unlike sensor damage it does not alternate: all
    // 100 frames must be distorted.
    Emp_hud_intensity = 0.01f;
    for (int i = 0; i < 100; ++i) {
        frame(37);
        ASSERT_EQ(m_radar.passes, std::vector<bool>{true});
    }
    EXPECT_TRUE(Radar_static_sound.isValid());
}

// The filled circles drawn since the recorder was cleared: centre and radius.
struct Circle {
    float x, y, r;
};
// Takes the first two vertices of each triangle fan: the first is the centre and the second lies
// on the rim, so their distance is the radius. Vertices (160, 750) and (162, 750) give a radius of
// 2.
std::vector<Circle> circles(const kest::testing::GrRecorder& rec)
{
    std::vector<Circle> out;
    for (const auto* call : rec.calls_of("op_render_primitives")) {
        if (call->i(1) != PRIM_TYPE_TRI_FAN) {
            continue;
        }
        // Argument 6 is the byte offset of the fan's vertices in the recorded buffer. A call whose
        // buffer ends before four floats is skipped, since the copy would read past its end.
        const std::size_t offset = static_cast<std::size_t>(call->i(6));
        if (offset + 4 * sizeof(float) > call->buffer_contents.size()) {
            continue;
        }
        float f[4];
        std::memcpy(f, call->buffer_contents.data() + offset, sizeof(f));
        out.push_back({f[0], f[1], std::hypot(f[2] - f[0], f[3] - f[1])});
    }
    return out;
}

TEST_F(RadarGame, UnderStaticEveryBlipIsACircleJitteredUpToTenPixelsTimesTheEmp)
{
    m_radar.setCenterOffsets(60.0f, 50.0f);
    radar_blip* b = blip(1, 0, 0, 100);
    b->radar_image_2d = 12345; // an image that is never drawn under static
    int cx = 0;
    int cy = 0;
    // blipPosition gives the place without jitter, which the drawn circles are measured against.
    m_radar.blipPosition(b, &cx, &cy);
    for (float emp : {1.0f, 0.5f}) {
        Emp_hud_intensity = emp;
        float largest = 0.0f;
        for (int i = 0; i < 60; ++i) {
            m_recorder->clear();
            frame();
            const std::vector<Circle> drawn = circles(*m_recorder);
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_NEAR(drawn[0].r, 2.0f, 0.01f) << "a plain circle of diameter 4";
            const float dx = std::fabs(drawn[0].x - static_cast<float>(cx));
            const float dy = std::fabs(drawn[0].y - static_cast<float>(cy));
            // The bound is 10 pixels at full EMP and 5 at half; the extra 0.5 leaves room for
            // rounding to whole pixels.
            ASSERT_LE(dx, 10.0f * emp + 0.5f);
            ASSERT_LE(dy, 10.0f * emp + 0.5f);
            largest = std::max(largest, std::max(dx, dy));
        }
        // Upper bounds alone would also pass if nothing moved, so over 60 frames at least one
        // circle must be off by more than 2 pixels at full EMP, or 1 at half.
        EXPECT_GT(largest, 2.0f * emp) << "the circles do move";
    }
}

TEST_F(RadarGame, TheTargetCrossNeedsATargetBlip)
{
    // The buffer manager is created before the path renderer and released after it, so it exists
    // for the renderer's whole life.
    uniform_buffer_manager = std::make_unique<UniformBufferManager>();
    graphics::paths::PathRenderer::init();
    Radar_target_id_flags = RTIF_CROSSHAIRS;
    radar_blip* b = blip(1, 0, 0, 100);
    m_recorder->clear();
    frame();
    const std::size_t without = m_recorder->calls().size();
    // The flag is the only thing changed between the two frames; the crosshair setting is on in
    // both. Additional calls therefore come from the target flag.
    b->flags = BLIP_CURRENT_TARGET;
    m_recorder->clear();
    frame();
    const std::size_t with = m_recorder->calls().size();
    graphics::paths::PathRenderer::shutdown();
    uniform_buffer_manager.reset();
    EXPECT_GT(with, without) << "the cross round the target's blip";
}

// The scale is the wanted size divided by the longer side, so the image fits a square of that
// size: 16 / 64 = 0.25 whichever side is the long one. A size of -1 keeps the image as it is, and
// a size above the longer side enlarges it.
TEST_F(RadarGame, BlipImagesScaleToTheirSize)
{
    EXPECT_FLOAT_EQ(HudGaugeRadarStd::blipImageScale(32, 64, -1), 1.0f) << "its own size";
    EXPECT_FLOAT_EQ(HudGaugeRadarStd::blipImageScale(32, 64, 16), 0.25f) << "16 of the taller side";
    EXPECT_FLOAT_EQ(HudGaugeRadarStd::blipImageScale(64, 32, 16), 0.25f) << "16 of the wider side";
    EXPECT_FLOAT_EQ(HudGaugeRadarStd::blipImageScale(32, 32, 32), 1.0f);
    EXPECT_FLOAT_EQ(HudGaugeRadarStd::blipImageScale(32, 32, 64), 2.0f);
}

TEST_F(RadarGame, UnderStaticTheTargetKeepsItsPlainPosition)
{
    blip(1, 0, 0, 100, BLIP_CURRENT_TARGET);
    int cx = 0;
    int cy = 0;
    m_radar.blipPosition(&Radar_blip_pool[1], &cx, &cy);
    for (float emp : {1.0f, 0.5f}) {
        Emp_hud_intensity = emp;
        for (int i = 0; i < 50; ++i) {
            frame();
            // At full EMP a jittered blip may sit up to 10 pixels away, so an exact match over 50
            // frames shows that the stored target position is taken without the jitter.
            EXPECT_EQ(m_radar.targetBlipX(), cx) << "the target's position is the unjittered one";
        }
    }
}

// With the gauge at (100, 700) and offsets of (60, 50), the centre is (160, 750). The angle away
// from straight ahead sets the distance from it, and the direction across the view sets which way
// the blip goes.
TEST_F(RadarGame, FlatRadarPlacement)
{
    m_radar.setCenterOffsets(60.0f, 50.0f);
    int x = 0;
    int y = 0;
    // Straight ahead: the centre plus the centre offset.
    m_radar.blipPosition(blip(1, 0, 0, 500), &x, &y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 750);
    // Behind, slightly off to the right: half the width out, at the rim.
    m_radar.blipPosition(blip(2, 1, 0, -1000), &x, &y);
    // The blip is a thousandth off straight behind, so it lands just short of the rim at 220;
    // hence the tolerance of one pixel.
    EXPECT_NEAR(x, 160 + 60, 1);
    EXPECT_EQ(y, 750);
    // Behind and slightly up: scaled by size y / size x.
    m_radar.blipPosition(blip(3, 0, 1, -1000), &x, &y);
    EXPECT_EQ(x, 160);
    // The rim is an ellipse: upwards it lies 60 * 100 / 120 = 50 pixels out, and up on the screen
    // means a smaller y.
    EXPECT_NEAR(y, 750 - 50, 1);
    // Planar length below 0.01: the centre, even straight behind.
    m_radar.blipPosition(blip(4, 0.001f, 0.001f, -1000), &x, &y);
    // The planar length is about 0.0014 here. Without the limit, a blip straight behind would go
    // to the rim in a direction decided by tiny differences.
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 750);
}

// plotBlip works in place: it takes a point within the unit circle and leaves its offset in
// pixels, where 1 stands for half the radar size, here 50. Points near the circle are pulled in so
// that they stay inside the polygon.
TEST_F(RadarGame, SquareRadarPullsAxisBlipsOntoItsSides)
{
    // Four corners turned by 45 degrees put flat sides across the axes, so the diagonals reach the
    // full radius and the axes reach only cos 45 = 0.7071 of it, or 35.36 pixels.
    HudGaugeRadarNgon square(4, 45.0f);
    square.setRadarSize(100, 100);
    vec3d corner = {0.70710678f, 0.70710678f, 0.0f};
    square.plotBlip(&corner);
    EXPECT_NEAR(corner.x, 50.0f * 0.70710678f, 0.01f) << "a diagonal blip reaches the corner";
    EXPECT_NEAR(corner.y, 50.0f * 0.70710678f, 0.01f);
    vec3d axis = {1.0f, 0.0f, 0.0f};
    square.plotBlip(&axis);
    EXPECT_NEAR(axis.x, 50.0f * 0.7071f, 0.05f) << "an axis blip is pulled in to the side";
    EXPECT_NEAR(axis.y, 0.0f, 0.001f);
    // 0.5 is below the inner radius of 0.7071, so the point is only scaled: 0.5 * 50 = 25.
    vec3d inside = {0.5f, 0.0f, 0.0f};
    square.plotBlip(&inside);
    EXPECT_NEAR(inside.x, 25.0f, 0.001f) << "inside the inner radius nothing changes";

    HudGaugeRadarNgon hexagon;
    hexagon.setRadarSize(100, 100);
    vec3d left = {-1.0f, 0.0f, 0.0f};
    hexagon.plotBlip(&left);
    EXPECT_NEAR(left.x, -50.0f, 0.01f) << "a hexagon with offset 0 has a corner on the axis";
}

TEST_F(RadarGame, RangeTextAndRangeNames)
{
    m_radar.initInfinityIcon();
    EXPECT_EQ(m_radar.infinityIcon(), static_cast<char>(lcl_font_special_index(0)));
    // The mode is a global that other text code may read, so it is switched on for this one call
    // and off again before any check.
    unicode_text_mode = true;
    m_radar.initInfinityIcon();
    unicode_text_mode = false;
    EXPECT_EQ(m_radar.infinityIcon(), '*') << "special index 0 shows the star";

    // Reading the log discards the lines written so far, so the search below covers only the three
    // valid ranges.
    m_harness->read_new_log();
    for (int range : {0, 1, 2}) {
        hud_gauge_config.rp_dist = range;
        m_radar.drawRangeText();
    }
    EXPECT_EQ(m_harness->read_new_log().find("Unknown radar range"), std::string::npos);
    hud_gauge_config.rp_dist = 3;
    m_recorder->clear();
    m_radar.drawRangeText();
    EXPECT_NE(m_harness->read_new_log().find("Unknown radar range: 3!"), std::string::npos);
    // An unknown range is logged and then draws no text at all, instead of falling back to one of
    // the known names.
    EXPECT_TRUE(m_recorder->calls_of("op_render_primitives").empty());

    EXPECT_STREQ(radar_range_name(0, nullptr), "2000 M");
    EXPECT_STREQ(radar_range_name(1, nullptr), "10,000 M");
    // Names 0 and 1 come back without a buffer. Range 2 is given one and leaves its text there as
    // well, so the buffer must be long enough for the word.
    char name[32] = {};
    EXPECT_STREQ(radar_range_name(2, name), "infinity");
    EXPECT_STREQ(name, "infinity");
    // Values just outside 0 to 2 on either side give null, so a caller has to check the result
    // before using it as text.
    EXPECT_EQ(radar_range_name(3, nullptr), nullptr);
    EXPECT_EQ(radar_range_name(-1, nullptr), nullptr);
}

// The commands build on each other: the first toggle turns the switch on, the second turns it off,
// status leaves it off, and an explicit argument sets it. The switch is a global, so it is cleared
// before and after.
TEST_F(RadarGame, SeeAllTogglesWithoutArgumentAndStatusOnlyPrints)
{
    See_all = false;
    EXPECT_NE(GameHarness::run_console("see_all").find("See_all set to TRUE"), std::string::npos);
    EXPECT_TRUE(See_all);
    EXPECT_NE(GameHarness::run_console("see_all").find("FALSE"), std::string::npos);
    EXPECT_FALSE(See_all);
    EXPECT_NE(GameHarness::run_console("see_all status").find("See_all = FALSE"), std::string::npos);
    EXPECT_FALSE(See_all);
    GameHarness::run_console("see_all true");
    EXPECT_TRUE(See_all);
    See_all = false;
}

} // namespace

namespace {

// Adds an orb gauge with the same place and size to the flat radar's fixture. The flat gauge
// exists too but is not rendered in these tests, so the recorded calls come from the orb.
class OrbRadar : public RadarGame {
protected:
    void SetUp() override
    {
        RadarGame::SetUp();
        m_orb.setBaseResolution(1280, 960);
        m_orb.setPosition(100, 700);
        m_orb.setRadarSize(120, 100);
        m_orb.setBlipRadius(2, 3);
        m_orb.setActive(true);
        m_orb.loadBackground("radarback");
        m_orb.initialize();
        // Distances are divided by this range, so a contact at 1000 lies at length 1.
        Radar_bright_range = 1000.0f;
    }
    // Counts draw calls of the line type, not vertices, so the totals below rest on each segment
    // being drawn by a call of its own.
    static std::size_t lines(const kest::testing::GrRecorder& rec)
    {
        std::size_t n = 0;
        for (const auto* call : rec.calls_of("op_render_primitives")) {
            n += call->i(1) == PRIM_TYPE_LINES ? 1 : 0;
        }
        return n;
    }
    HudGaugeRadarOrb m_orb;
};

TEST_F(OrbRadar, EmptyListsDrawTheRingsAndNoBlips)
{
    m_recorder->clear();
    stamp_ticker += 20;
    m_orb.render(0.02f);
    EXPECT_EQ(lines(*m_recorder), 48u) << "three rings of sixteen segments";

    // A contact adds its stalk.
    blip(1, 0, 0, 500);
    m_recorder->clear();
    stamp_ticker += 20;
    m_orb.render(0.02f);
    EXPECT_EQ(lines(*m_recorder), 49u);
}

TEST_F(OrbRadar, DistanceScalesWithinThreeQuartersAndFiveQuarters)
{
    // Each length is the distance over the bright range of 1000, held between 0.75 and 1.25: 2000
    // gives 2 and is cut to 1.25, 100 gives 0.1 and is raised to 0.75, and 900 stays at 0.9.
    const struct {
        float distance;
        float length;
    } cases[] = {{2000.0f, 1.25f}, {100.0f, 0.75f}, {1000.0f, 1.0f}, {900.0f, 0.9f}};
    for (const auto& c : cases) {
        radar_blip_lists_clear();
        // The shares 0.6 and 0.8 make a vector exactly as long as the distance, since 0.36 + 0.64
        // = 1, and fix y / z at 0.75 for the direction check.
        const vec3d p = m_orb.blipPoint(blip(1, 0.0f, c.distance * 0.6f, c.distance * 0.8f));
        EXPECT_NEAR(vm_vec_mag(&p), c.length, 1e-4f) << c.distance;
        EXPECT_NEAR(p.y / p.z, 0.75f, 1e-4f) << "the direction is kept";
    }
    // A distance of zero has no direction to scale and would mean dividing by zero, so a fixed
    // axis at the inner length stands in. This blip is a local one and is not linked into any
    // list.
    radar_blip zero;
    zero.dist = 0.0f;
    const vec3d p = m_orb.blipPoint(&zero);
    EXPECT_NEAR(p.x, 0.75f, 1e-6f) << "a blip at the eye points along x";
}

TEST_F(OrbRadar, TheTargetDotIsThreeTimesTheOthers)
{
    const vec3d near_point = {0.0f, 0.0f, -2.9f}; // 0.1 from the eye: the radius wins
    // Both points are measured from an eye at z = -3. Close to it the dot follows the given
    // radius, and the target gets the factor three as well: 3 * 3 / 300 = 0.03 against 2 / 300.
    EXPECT_FLOAT_EQ(m_orb.dotRadius(near_point, 3), 3.0f / 100.0f);
    EXPECT_FLOAT_EQ(m_orb.dotRadius(near_point, 2), 2.0f / 300.0f);
    const vec3d far_point = {0.0f, 0.0f, 1.0f}; // 4 from the eye: sqrt(32) wins
    // Far away the distance term replaces both radii, so only the factor three is left. If the
    // radii still counted, the ratio would be 4.5, as it is for the near point.
    EXPECT_FLOAT_EQ(m_orb.dotRadius(far_point, 3) / m_orb.dotRadius(far_point, 2), 3.0f);
    Radar_target_id_flags = RTIF_BLINK;
    Missiontime = 1 << 13;
    // A negative radius is the sign for a hidden dot, so callers must test it before they draw.
    EXPECT_LT(m_orb.dotRadius(far_point, 3), 0.0f) << "the blink's hidden phase";
    EXPECT_GT(m_orb.dotRadius(far_point, 2), 0.0f) << "only the target blinks";
}

// At half EMP the length is multiplied by a random factor from 0.625 to 0.75. The outer point ends
// between 0.78 and 0.94, above the inner shell; the inner one would fall to 0.5625 at most and is
// therefore always raised to 0.75.
TEST_F(OrbRadar, EmpStaticShortensAndClampsTheLength)
{
    Emp_hud_intensity = 0.5f;
    const vec3d outer = {0.0f, 0.0f, 1.25f};
    const vec3d inner = {0.0f, 0.0f, 0.75f};
    for (int i = 0; i < 200; ++i) {
        const vec3d a = m_orb.staticPoint(outer);
        const float la = vm_vec_mag(&a);
        ASSERT_GE(la, 1.25f * 0.625f - 1e-4f);
        ASSERT_LE(la, 1.25f * 0.75f + 1e-4f);
        const vec3d b = m_orb.staticPoint(inner);
        ASSERT_NEAR(vm_vec_mag(&b), 0.75f, 1e-4f) << "clamped at the inner shell";
    }
}

} // namespace

namespace {

std::string tga(int w, int h)
{
    imagewriters::TgaImage image;
    image.width = w;
    image.height = h;
    // Three bytes per pixel, all 200, give a plain grey picture; the tests need the bitmaps to
    // load and do not look at their contents.
    image.pixels.assign(static_cast<std::size_t>(w * h * 3), 200);
    return imagewriters::tga_encode(image);
}

// The swept-disc radar with all five bitmaps and four sounds: a loop
// ("60"), an arrival beep ("61") and a departure beep ("62").
class TarvexRadar : public RadarGame {
protected:
    // Runs inside RadarGame::SetUp before the harness starts, so the bitmaps and sounds are in
    // place when this fixture asks for them.
    void putFiles(GameHarness& game) override
    {
        for (const char* name : {"tx_xy", "tx_xzyz", "tx_sweep", "tx_target", "tx_unknown"}) {
            game.put_file(std::string("data/hud/") + name + ".tga", tga(8, 8));
        }
        game.put_file("data/sounds/loop.wav", mediawriter::wav_encode(mediawriter::tone(22050, 1, 22050, 440.0, 0.5)));
        game.put_file("data/sounds/beep.wav", mediawriter::wav_encode(mediawriter::tone(22050, 1, 2205, 880.0, 0.5)));
        game.put_file("data/sounds/bop.wav", mediawriter::wav_encode(mediawriter::tone(22050, 1, 2205, 220.0, 0.5)));
    }
    void SetUp() override
    {
        // The base goes first because the entries and the gauge need the running game and sound
        // system. The sounds are then added before initSounds, which looks them up by number.
        RadarGame::SetUp();
        add_sound("60", "loop.wav");
        add_sound("61", "beep.wav");
        add_sound("62", "bop.wav");
        m_tarvex.setBaseResolution(1280, 960);
        m_tarvex.setPosition(100, 700);
        m_tarvex.setRadarSize(120, 100);
        m_tarvex.setBlipRadius(2, 3);
        m_tarvex.setActive(true);
        m_tarvex.loadBitmaps("tx_xy", "tx_xzyz", "tx_sweep", "tx_target", "tx_unknown");
        m_tarvex.initSounds(gamesnd_get_by_number(60), gamesnd_get_by_number(61), gamesnd_get_by_number(62),
            gamesnd_id(), gamesnd_id(), 0.5f, 2.0f, 2.0f);
        m_tarvex.initialize();
        viewer_mode_bits = 0;
    }
    void TearDown() override
    {
        viewer_mode_bits = 0;
        RadarGame::TearDown();
    }

    static void add_sound(const char* number, const char* file)
    {
        game_snd gs = entry(file, 0.5f);
        gs.name = number;
        Snds.push_back(gs);
    }
    // Playing channels of the game sound numbered so.
    static int playing(int number)
    {
        const game_snd* gs = gamesnd_entry_for_handle(gamesnd_get_by_number(number));
        if (gs->sound_entries[0].load_signature < 0) {
            return 0;
        }
        int n = 0;
        for (int ch = 0; ch < Num_channels; ++ch) {
            if (ds_channel_is_playing(ch) && ds_get_channel_snd_id(ch) == gs->sound_entries[0].load_signature) {
                ++n;
            }
        }
        return n;
    }
    // The index is used unchecked, so the name must belong to a ship of the fixture mission.
    static ship& ship_named(const char* name) { return Ships[GameHarness::ship_index(name)]; }

    HudGaugeRadarTarvex m_tarvex;
};

TEST_F(TarvexRadar, ContactsFadeOverOneSweepTurnAfterTheSweepPassed)
{
    // At mission time 0 the sweep stands at angle 0: its plane is y = 0.
    Missiontime = 0;
    m_tarvex.render(0.02f);
    EXPECT_NEAR(m_tarvex.sweepNormal().y, 1.0f, 1e-5f);

    Mission_frame_time = 0.5f;
    radar_blip* in_plane = blip(1, 100, 0, 0);
    // A contact in the sweep's plane has its timer reset to zero and shows at the peak alpha of
    // 0.75.
    EXPECT_FLOAT_EQ(m_tarvex.blipAlpha(in_plane), 0.75f);
    EXPECT_FLOAT_EQ(in_plane->time_since_swept, 0.0f);

    radar_blip* above = blip(2, 0, 100, 0);
    above->time_since_swept = 2.5f;
    // The stored 2.5 s grows by the frame time of 0.5 to 3 s, half a turn, which leaves 0.75 * (1
    // - 3 / 6) = 0.375. Past a full turn the result stops at zero and does not go negative.
    EXPECT_FLOAT_EQ(m_tarvex.blipAlpha(above), 0.375f) << "3 s after the sweep of a 6 s turn";
    above->time_since_swept = 10.0f;
    EXPECT_FLOAT_EQ(m_tarvex.blipAlpha(above), 0.0f);

    // A ship hidden from sensors doubles; a tagged ship stays full.
    ship& alpha2 = ship_named("Alpha 2");
    object* alpha2_obj = GameHarness::ship_object("Alpha 2");
    radar_blip* hidden = blip(3, 100, 0, 0);
    hidden->objp = alpha2_obj;
    alpha2.flags.set(Ship::Ship_Flags::Hidden_from_sensors);
    // Twice the peak of 0.75 gives 1.5, so the result is not limited to 1.
    EXPECT_FLOAT_EQ(m_tarvex.blipAlpha(hidden), 1.5f);
    alpha2.flags.remove(Ship::Ship_Flags::Hidden_from_sensors);
    alpha2.tag_time_left = 10.0f;
    radar_blip* tagged = blip(4, 0, 100, 0);
    tagged->objp = alpha2_obj;
    tagged->time_since_swept = 5.0f;
    // A tagged ship skips the fade altogether, so its timer is neither advanced nor reset.
    EXPECT_FLOAT_EQ(m_tarvex.blipAlpha(tagged), 1.0f);
    EXPECT_FLOAT_EQ(tagged->time_since_swept, 5.0f) << "left alone";
}

TEST_F(TarvexRadar, EmptyListsDrawTheDiscsAndTheSweep)
{
    m_recorder->clear();
    m_tarvex.render(0.02f);
    // The sweep twice over three quads, the discs twice over three.
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 12u);
    // The contact lies off the sweep's plane at y = 100; it must add one call and not two,
    // although the discs and the sweep are drawn twice.
    blip(1, 0, 100, 100);
    m_recorder->clear();
    m_tarvex.render(0.02f);
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 13u) << "one contact, drawn in one of the two passes";
}

TEST_F(TarvexRadar, ArrivalsBeepOnceWithinTheDelayAndNeverOnTheFirstFrame)
{
    // The first frame: every ship becomes visible, no beep.
    m_harness->step(1);
    // Mission time equal to one frame's length marks the first frame, in which the beeps are held
    // back. Without that, all ships present at the start would count as arrivals.
    ASSERT_EQ(Missiontime, Mission_frame_time_fix);
    ship_named("Alpha 1").radar_visible_since = Missiontime;
    ship_named("Alpha 2").radar_visible_since = Missiontime;
    m_tarvex.onFrame(0.0f);
    EXPECT_EQ(playing(61), 0);

    // Two arrivals in one frame: one beep.
    m_harness->step(1);
    // A ship counts as arriving when its visible-since time equals the present mission time, so
    // the stamp must be set after the step and before onFrame.
    ship_named("Alpha 1").radar_visible_since = Missiontime;
    ship_named("Alpha 2").radar_visible_since = Missiontime;
    m_tarvex.onFrame(0.0f);
    EXPECT_EQ(playing(61), 1);

    // One second later, within the 2 s delay: none.
    m_harness->run_until(static_cast<float>(Missiontime) / 65536.0f + 1.0f);
    ship_named("Alpha 2").radar_visible_since = Missiontime;
    m_tarvex.onFrame(0.0f);
    EXPECT_EQ(playing(61), 1);

    // Past the delay a departure and an arrival each beep.
    m_harness->run_until(static_cast<float>(Missiontime) / 65536.0f + 1.5f);
    ship_named("Alpha 2").radar_visible_since = Missiontime;
    // A departure is a ship no longer visible, marked by -1, whose last contact is the present
    // time.
    ship_named("Alpha 1").radar_visible_since = -1;
    ship_named("Alpha 1").radar_last_contact = Missiontime;
    m_tarvex.onFrame(0.0f);
    // The first beep is still counted, although 2205 samples at 22050 Hz last 0.1 s: a loopback
    // device moves on only as samples are drawn from it. The count therefore works as a running
    // total here.
    EXPECT_EQ(playing(61), 2);
    EXPECT_EQ(playing(62), 1);
}

TEST_F(TarvexRadar, TheLoopStopsInAnOutsideViewAndStartsAgainInTheCockpit)
{
    m_tarvex.onFrame(0.0f);
    EXPECT_EQ(playing(60), 1);
    m_tarvex.onFrame(0.0f);
    EXPECT_EQ(playing(60), 1) << "not started twice";
    // An outside view has to end the loop and also forget its instance; a stale id could make the
    // gauge believe that the loop still plays and keep it silent back in the cockpit.
    viewer_mode_bits = VM_EXTERNAL;
    m_tarvex.onFrame(0.0f);
    EXPECT_EQ(playing(60), 0);
    EXPECT_FALSE(m_tarvex.loopInstance().isValid());
    viewer_mode_bits = 0;
    m_tarvex.onFrame(0.0f);
    EXPECT_EQ(playing(60), 1);
}

} // namespace
