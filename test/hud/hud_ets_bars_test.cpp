// The energy bars of the player's ship on the recording back end: which
// frames a bar draws at each level and how many dark rows, and the slots of
// the combined gauge when systems are missing.
#include "hud/hudets.h"

#include "ai_scene.h"
#include "gr_recorder.h"
#include "hud_drawn_quads.h"
#include "hud_test_support.h"

#include "playerman/player.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using ai_testing::AiScene;

constexpr int Bar_height = 41;
constexpr int Bar_x = 100;
constexpr int Bar_y = 200;
constexpr int Bottom_y = 60;

class EtsBars : public AiScene {
protected:
    void SetUp() override
    {
        m_game.put_file("data/hud/etsbar.ani", hud_testing::animation(3, 4, Bar_height, 10));
        AiScene::SetUp();
        m_recorder = std::make_unique<kest::testing::GrRecorder>(1280, 960);
        Player_obj = obj("Alpha 1");
        Player_ship = &shp("Alpha 1");
        Ship_info[Player_ship->ship_info_index].max_weapon_energy = 100.0f;
    }
    void TearDown() override
    {
        m_recorder.reset();
        AiScene::TearDown();
    }
    static void setUp(HudGaugeEts& gauge)
    {
        gauge.setBaseResolution(1280, 960);
        gauge.setPosition(Bar_x, Bar_y);
        gauge.setBarBitmap("etsbar");
        gauge.setBarHeight(Bar_height);
        gauge.setTopOffsets(0, 0);
        gauge.setBottomOffsets(0, Bottom_y);
        gauge.setLetterOffsets(0, -12);
    }
    // (frame, rows) of each bitmap drawn.
    std::vector<std::pair<int, int>> pieces(const HudGaugeEts& gauge) const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& b : hud_testing::drawn_bitmaps(*m_recorder)) {
            out.emplace_back(b.bitmap - gauge.firstFrame(), static_cast<int>(b.y1 - b.y0 + 0.5f));
        }
        return out;
    }

    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
};

TEST_F(EtsBars, EachLevelDrawsItsDarkAndLitPieces)
{
    HudGaugeEtsWeapons gauge;
    setUp(gauge);
    ASSERT_GE(gauge.firstFrame(), 0);
    using Pieces = std::vector<std::pair<int, int>>;
    struct bar_case {
        int index;
        Pieces expected;
    };
    const bar_case cases[] = {
        {0, {{0, Bar_height}, {0, Bar_height}}},   // all dark
        {12, {{1, Bar_height}, {2, Bar_height}}},  // all lit
        {6, {{0, 20}, {0, 20}, {1, 21}, {2, 21}}}, // 41 x 0.5 = 20.5 dark rows, cut to 20
        {-3, {{0, Bar_height}, {0, Bar_height}}},  // out of range: clamped
        {15, {{1, Bar_height}, {2, Bar_height}}},
    };
    for (const bar_case& c : cases) {
        m_recorder->clear();
        gauge.drawBar(c.index);
        EXPECT_EQ(pieces(gauge), c.expected) << c.index;
    }

    // The top piece fills from the bottom up, the bottom piece from the top
    // down.
    m_recorder->clear();
    gauge.drawBar(6);
    const auto drawn = hud_testing::drawn_bitmaps(*m_recorder);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_FLOAT_EQ(drawn[0].y0, Bar_y);                       // dark top rows
    EXPECT_FLOAT_EQ(drawn[1].y0, Bar_y + Bottom_y + 21);       // dark bottom rows
    EXPECT_FLOAT_EQ(drawn[2].y0, Bar_y + 20);                  // lit top rows
    EXPECT_FLOAT_EQ(drawn[3].y0, Bar_y + Bottom_y);            // lit bottom rows
}

TEST_F(EtsBars, TheCombinedGaugeSlotsThePresentSystems)
{
    HudGaugeEtsRetail gauge;
    setUp(gauge);
    gauge.setLetters('G', 'S', 'E');
    gauge.setGaugePositions(100, 140, 180);
    struct slot_case {
        bool shields, engines;
        std::vector<float> bars_x; // one entry per bar (four pieces each at levels 1 .. 11)
        char last_letter;
    };
    const slot_case cases[] = {
        {true, true, {100, 140, 180}, 'E'},
        {false, true, {100, 140}, 'E'}, // weapons in slot 0, engines in slot 1
        {false, false, {}, ' '},        // two systems missing: nothing
    };
    for (const slot_case& c : cases) {
        obj("Alpha 1")->flags.set(Object::Object_Flags::No_shields, !c.shields);
        Ship_info[Player_ship->ship_info_index].max_velocity.z = c.engines ? 70.0f : 0.0f;
        Player_ship->ets_weapon_index = 4;
        Player_ship->ets_shield_index = c.shields ? 4 : 0;
        Player_ship->ets_engine_index = c.engines ? 4 : 0;
        gauge.setLetter(' ');
        m_recorder->clear();
        gauge.render(0.0f);
        std::vector<float> xs;
        for (const auto& b : hud_testing::drawn_bitmaps(*m_recorder)) {
            if (b.bitmap >= gauge.firstFrame() && b.bitmap < gauge.firstFrame() + 3 &&
                (xs.empty() || xs.back() != b.x0)) {
                xs.push_back(b.x0);
            }
        }
        EXPECT_EQ(xs, c.bars_x) << c.shields << c.engines;
        EXPECT_EQ(gauge.letter(), c.last_letter) << c.shields << c.engines;
    }
}

TEST_F(EtsBars, ASingleGaugeDrawsOnlyItsOwnPresentSystem)
{
    HudGaugeEtsShields shields;
    setUp(shields);
    m_recorder->clear();
    shields.render(0.0f);
    EXPECT_FALSE(hud_testing::drawn_bitmaps(*m_recorder).empty());

    obj("Alpha 1")->flags.set(Object::Object_Flags::No_shields);
    m_recorder->clear();
    shields.render(0.0f);
    EXPECT_TRUE(hud_testing::drawn_bitmaps(*m_recorder).empty());

    // A bar that did not load draws nothing.
    HudGaugeEtsWeapons missing;
    missing.setBaseResolution(1280, 960);
    m_game.read_new_log();
    missing.setBarBitmap("nosuchbar");
    EXPECT_NE(m_game.read_new_log().find("Cannot load hud ani: nosuchbar"), std::string::npos);
    m_recorder->clear();
    missing.render(0.0f);
    EXPECT_TRUE(m_recorder->calls_of("op_render_primitives").empty());
}

} // namespace
