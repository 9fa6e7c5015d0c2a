// The wingman status records and gauge on the recording back end: when the
// gauge is worth drawing, where the backgrounds and the wings' dots go in
// each expansion mode, the dot colours by hull, the hit flash, the wing
// labels and the slots of later waves.
#include "hud/hudwingmanstatus.h"

#include "alphacolors/alphacolors.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "ship/ship_instance.h"

#include "hud_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using hud_testing::HudWorld;

namespace {

std::vector<const kest::testing::GrCall*> draws(const kest::testing::GrRecorder& rec)
{
    return rec.calls_of("op_render_primitives");
}

// The top-left corners of the bitmaps drawn since the recorder was cleared,
// in drawing order: the quads of the streamed vertices (x, y, u, v) whose
// texture coordinates cover a whole frame.
std::vector<std::pair<float, float>> bitmap_corners(const kest::testing::GrRecorder& rec)
{
    // Only the vertices of the last recorded call are read, so a test that compares corners relies
    // on that one buffer holding every quad of the render.
    std::vector<std::pair<float, float>> corners;
    const auto calls = draws(rec);
    if (calls.empty()) {
        return corners;
    }
    const std::vector<float> v = calls.back()->vertices<float>();
    // A vertex takes four floats and a quad sixteen. The scan moves one vertex at a time until the
    // texture coordinates read (0,0), (0,1), (1,0), (1,1), then the extra 12 plus the loop's own 4
    // skip the whole quad. The bound i + 16 keeps the lookahead to v[i + 15] inside the vector.
    for (std::size_t i = 0; i + 16 <= v.size(); i += 4) {
        if (v[i + 2] == 0 && v[i + 3] == 0 && v[i + 6] == 0 && v[i + 7] == 1 && v[i + 10] == 1 && v[i + 11] == 0 &&
            v[i + 14] == 1 && v[i + 15] == 1) {
            corners.emplace_back(v[i], v[i + 1]);
            i += 12;
        }
    }
    return corners;
}

using Corners = std::vector<std::pair<float, float>>;

// Fixture with five named squadron wings, empty status records and a gauge placed at (300, 200).
// The expected corners in the tests are offsets from that position.
class WingmanStatus : public HudWorld {
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        // Xstr_inited is global, so its old value is kept for TearDown() to put back.
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        hud_wingman_status_reset();
        const char* names[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
        // The names array must hold at least MAX_SQUADRON_WINGS entries. The tests rely on the
        // order: index 0 is Alpha, 2 is Gamma.
        for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
            std::strcpy(Squadron_wing_name_list[i], names[i]);
        }
        m_gauge.setBaseResolution(1280, 960);
        m_gauge.setPosition(300, 200);
        m_gauge.setActive(true);
        m_gauge.initialize();
    }
    void TearDown() override
    {
        hud_wingman_status_reset();
        Xstr_inited = m_xstr_inited;
        HudWorld::TearDown();
    }

    // Writes the record directly and marks the wing used as well, so a test needs neither ships
    // nor a mission.
    static void alive(int wing, int pos, float hull = 1.0f)
    {
        Wingman_status[wing].used = 1;
        Wingman_status[wing].status[pos] = HUD_WINGMAN_STATUS_ALIVE;
        Wingman_status[wing].hull[pos] = hull;
    }

    HudGaugeWingmanStatus m_gauge;
    bool m_xstr_inited = false;
};

// With the argument 1 the live ships decide: one in slot 0 is not enough, a second in slot 3 is.
// With those same two ships alive, 0 still gives false and 2 gives true.
TEST_F(WingmanStatus, OneWingIsDrawnOnlyWithTwoLiveShips)
{
    m_gauge.setBitmaps("blink", "blink", "blink", "blink");
    alive(0, 0);
    EXPECT_FALSE(hud_wingman_status_worth_drawing(1));
    recorder().clear();
    m_gauge.render(0.0f);
    EXPECT_TRUE(draws(recorder()).empty());

    alive(0, 3);
    EXPECT_TRUE(hud_wingman_status_worth_drawing(1));
    recorder().clear();
    m_gauge.render(0.0f);
    EXPECT_FALSE(draws(recorder()).empty());

    EXPECT_FALSE(hud_wingman_status_worth_drawing(0));
    EXPECT_TRUE(hud_wingman_status_worth_drawing(2));
}

TEST_F(WingmanStatus, LeftModeMovesTheOriginAndPlacesTheWings)
{
    m_gauge.setBitmaps("blink", "blink", "blink", "blink");
    m_gauge.setEntryWidth(35);
    m_gauge.setLeftBgWidth(50);
    m_gauge.setMultipleWingOffsets(46, 10);
    for (int w = 0; w < 3; ++w) {
        alive(w, 0);
    }
    recorder().clear();
    m_gauge.render(0.0f);
    // With three wings in use the origin moves left by one entry width: 300 - 35 = 265. The
    // backgrounds then follow at 265 + 50 = 315 and 315 + 35 = 350.
    EXPECT_EQ(m_gauge.originX(), 300 - 35);
    EXPECT_EQ(m_gauge.originY(), 200);
    // Left background, one entry background, the right background, then one
    // dot per wing at start x - 35, start x and start x + 35 from the origin.
    const Corners expected = {{265, 200}, {315, 200}, {350, 200}, {265 + 46 - 35, 210}, {265 + 46, 210},
        {265 + 46 + 35, 210}};
    EXPECT_EQ(bitmap_corners(recorder()), expected);
}

TEST_F(WingmanStatus, DownModeStacksOneEntryPerWing)
{
    // The fourth bitmap is the dot. Leaving it null means that only backgrounds show up among the
    // corners.
    m_gauge.setBitmaps("blink", "blink", "blink", nullptr);
    m_gauge.setGrowMode(HudGaugeWingmanStatus::GROW_DOWN);
    m_gauge.setEntryWidth(12);
    m_gauge.setLeftBgWidth(20);
    m_gauge.setRightBgOffset(3);
    // Wings 1 and 4 are used with a gap between them, yet they get adjacent entries.
    alive(1, 0);
    alive(4, 0);
    recorder().clear();
    m_gauge.render(0.0f);
    EXPECT_EQ(m_gauge.originX(), 300);
    // Going down, the widths act as heights: 200 + 20 = 220 for the first entry, 220 + 12 = 232
    // for the second, and 232 + 12 + 3 = 247 for the last piece, where 3 is the right background
    // offset.
    const Corners expected = {{300, 200}, {300, 220}, {300, 232}, {300, 247}};
    EXPECT_EQ(bitmap_corners(recorder()), expected);
}

TEST_F(WingmanStatus, HullAtHalfOrBelowDrawsRed)
{
    // With only the dot bitmap set, the first recorded draw call is the dot, and its material
    // carries the colour to check.
    m_gauge.setBitmaps(nullptr, nullptr, nullptr, "blink");
    const gr_color saved = Color_red;
    Color_red.red = 200;
    Color_red.green = 10;
    Color_red.blue = 20;
    Color_red.alpha = 255;
    Color_red.is_alphacolor = 1;
    Color_red.screen_sig = -1;
    // 0.5 belongs to the red range, while 0.51 is just outside it.
    const struct {
        float hull;
        bool red;
    } cases[] = {{0.5f, true}, {0.51f, false}, {0.1f, true}};
    for (const auto& c : cases) {
        alive(0, 0, c.hull);
        recorder().clear();
        m_gauge.drawDots(0, 0, 1);
        const auto calls = draws(recorder());
        ASSERT_FALSE(calls.empty());
        const vec4& colour = calls.front()->mat->get_color();
        // The material holds components from 0 to 1. Scaling by 255 and adding 0.5 before the cast
        // rounds to the nearest integer, so 200 / 255 comes back as 200 and not 199.
        const bool red = static_cast<int>(colour.x * 255.0f + 0.5f) == Color_red.red &&
                         static_cast<int>(colour.y * 255.0f + 0.5f) == Color_red.green &&
                         static_cast<int>(colour.z * 255.0f + 0.5f) == Color_red.blue;
        EXPECT_EQ(red, c.red) << c.hull;
    }
    Color_red = saved;
}

TEST_F(WingmanStatus, AHitSlotAlternatesEvery200msFor1400ms)
{
    // The test moves the global clock by hand and must put it back at the end.
    const int start = stamp_ticker;
    EXPECT_FALSE(m_gauge.slotFlashBright(2, 4)) << "a slot never hit does not flash";
    hud_wingman_status_start_flash(2, 4);
    std::vector<bool> phases;
    // Seven samples, each 1 ms into its 200 ms interval, from start + 1 to start + 1201.
    for (int t = 0; t < 1400; t += 200) {
        stamp_ticker = start + t + 1;
        phases.push_back(m_gauge.slotFlashBright(2, 4));
        EXPECT_EQ(m_gauge.slotFlashBright(2, 4), phases.back()) << "within an interval the phase holds";
    }
    // Only the alternation is checked, so the flash may begin in either phase.
    for (std::size_t i = 1; i < phases.size(); ++i) {
        EXPECT_NE(phases[i], phases[i - 1]) << i;
    }
    stamp_ticker = start + 1400;
    EXPECT_FALSE(m_gauge.slotFlashBright(2, 4));
    EXPECT_FALSE(m_gauge.slotFlashBright(2, 3)) << "other slots stay steady";
    stamp_ticker = start;
}

TEST_F(WingmanStatus, SettingASlotEmptyRecomputesWhetherTheWingIsUsed)
{
    hud_wingman_status_set_alive(1, 2);
    hud_wingman_status_set_departed(1, 3);
    Wingman_status[1].used = 1;
    EXPECT_EQ(Wingman_status[1].status[2], HUD_WINGMAN_STATUS_ALIVE);
    EXPECT_EQ(Wingman_status[1].status[3], HUD_WINGMAN_STATUS_NOT_HERE);
    // The departed ship in slot 3 still counts, so the wing stays used. Clearing that slot too
    // leaves nothing and drops the flag.
    hud_wingman_status_set_none(1, 2);
    EXPECT_EQ(Wingman_status[1].used, 1);
    hud_wingman_status_set_none(1, 3);
    EXPECT_EQ(Wingman_status[1].used, 0);
    hud_wingman_status_set_dead(1, 0);
    EXPECT_EQ(Wingman_status[1].status[0], HUD_WINGMAN_STATUS_DEAD);
}

TEST_F(WingmanStatus, WingLabelIsTheLowercasedStartOfItsName)
{
    // Room for three letters and the terminator. The buffer is used again for "Be", so a missing
    // terminator would leave the old "p" and give "bep".
    char label[4] = {};
    hud_wingman_wing_abbreviation(0, label);
    EXPECT_STREQ(label, "alp");
    std::strcpy(Squadron_wing_name_list[1], "Be");
    hud_wingman_wing_abbreviation(1, label);
    EXPECT_STREQ(label, "be");
}

TEST_F(WingmanStatus, LaterWavesTakeTheLowestFreePosition)
{
    wing w;
    // The lower-case name must still match "Gamma", squadron index 2.
    std::strcpy(w.name, "gamma");
    w.current_wave = 2;
    w.current_count = 3;
    // Positions 0 and 2 are taken by the ships already in the wing, which leaves 1 as the lowest
    // free one for ship 12.
    Ships[10].wingman_status_position = 0;
    Ships[11].wingman_status_position = 2;
    Ships[12] = ship{};
    w.ship_index[0] = 10;
    w.ship_index[1] = 11;
    w.ship_index[2] = 12;
    hud_wingman_assign_slot(&w, &Ships[12], nullptr);
    EXPECT_EQ(Ships[12].wingman_status_wing, 2);
    EXPECT_EQ(Ships[12].wingman_status_position, 1);

    // A wing that is not a squadron wing gets no slot.
    std::strcpy(w.name, "Omega");
    Ships[13] = ship{};
    hud_wingman_assign_slot(&w, &Ships[13], nullptr);
    EXPECT_EQ(Ships[13].wingman_status_wing, -1);
    // Ships is global, so the entries used here are cleared again.
    for (int i = 10; i < 14; ++i) {
        Ships[i] = ship{};
    }
}

} // namespace
