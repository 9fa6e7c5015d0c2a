// The lead indicator and lead sight on the recording back end: the frame for
// each range case, the indicator's frame placed by its centre offsets on the
// lead point, and the sight at the gauge moved by the vector from the lead
// point to the target.
#include "hud/hudlead.h"

#include "graphics/2d.h"
#include "iff_defs/iff_defs.h"
#include "object/object.h"
#include "render/3d.h"
#include "render/view_vertex.h"

#include "hud_test_support.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using hud_testing::HudWorld;

namespace {

TEST(LeadFrame, EachRangeCaseHasItsFrame)
{
    struct Case {
        float dist, primary, secondary;
        int frame;
    };
    const Case cases[] = {
        {500, 1000, 2000, 1}, {1500, 1000, 2000, 0}, {500, 1000, 100, 2}, {500, 1000, -1, 2},
        {3000, 1000, 2000, -1}, {1000, 1000, 1000, -1}, // equal to a range is out of it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hud_lead_frame(c.dist, c.primary, c.secondary), c.frame) << c.dist << " " << c.secondary;
    }
}

// The upper-left corners of the bitmaps the last draw put on screen.
std::vector<std::pair<float, float>> bitmap_corners(const kest::testing::GrRecorder& rec)
{
    std::vector<std::pair<float, float>> corners;
    for (const auto* call : rec.calls_of("op_render_primitives")) {
        const std::vector<float> v = call->vertices<float>();
        for (std::size_t i = 0; i + 16 <= v.size(); i += 4) {
            if (v[i + 2] == 0 && v[i + 3] == 0 && v[i + 6] == 0 && v[i + 7] == 1 && v[i + 10] == 1 &&
                v[i + 11] == 0 && v[i + 14] == 1 && v[i + 15] == 1) {
                corners.emplace_back(v[i], v[i + 1]);
                i += 12;
            }
        }
    }
    return corners;
}

class LeadGauges : public HudWorld {
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        m_traitor = Iff_traitor;
        Iff_traitor = -1;
        m_target.type = OBJ_ASTEROID; // coloured without the sides' table
        m_target.instance = -1;
        // The selection colour, which the asteroid takes, opaque.
        m_selection = Iff_colors[IFF_COLOR_SELECTION].colors[1];
        HudGauge plain(0, 0, false, false, 0, 255, 255, 255);
        plain.setGaugeColor();
        Iff_colors[IFF_COLOR_SELECTION].colors[1] = gr_screen.current_color;
    }
    void TearDown() override
    {
        Iff_colors[IFF_COLOR_SELECTION].colors[1] = m_selection;
        Iff_traitor = m_traitor;
        HudWorld::TearDown();
    }
    // Where a world point lands on the 1280 x 960 screen.
    static std::pair<float, float> screen_of(const vec3d& p)
    {
        view_vertex v = {};
        g3_vertex_from_world(&v, &p);
        g3_vertex_to_screen(&v);
        return {v.screen_x, v.screen_y};
    }
    void begin()
    {
        g3_begin_frame(false);
        vec3d eye = vmd_zero_vector;
        matrix orient = vmd_identity_matrix;
        g3_setup_eye(&eye, &orient, 1.0f);
        recorder().clear();
    }

    object m_target;
    int m_traitor = -1;
    gr_color m_selection = {};
};

TEST_F(LeadGauges, TheIndicatorFrameSitsOnTheLeadPointByItsCentreOffsets)
{
    HudGaugeLeadIndicator gauge;
    gauge.setBaseResolution(1280, 960);
    gauge.setCenterOffsets(2.0f, 3.0f);
    gauge.setBitmaps("blink");
    ASSERT_GE(gauge.firstFrame(), 0);
    const vec3d lead{{{10.0f, 5.0f, 100.0f}}};
    begin();
    gauge.drawLeadFrame(0, &m_target, &lead);
    const auto at = screen_of(lead);
    const vec3d behind{{{0.0f, 0.0f, -100.0f}}};
    gauge.drawLeadFrame(0, &m_target, &behind); // off screen: nothing
    g3_finish_frame();
    const std::vector<std::pair<float, float>> expected = {
        {static_cast<float>(static_cast<int>(at.first - 2.0f)), static_cast<float>(static_cast<int>(at.second - 3.0f))}};
    EXPECT_EQ(bitmap_corners(recorder()), expected);
}

TEST_F(LeadGauges, WithoutFramesTheIndicatorDrawsNothing)
{
    HudGaugeLeadIndicator gauge;
    gauge.setBaseResolution(1280, 960);
    gauge.setBitmaps("nosuchani");
    EXPECT_EQ(gauge.firstFrame(), -1);
    const vec3d lead{{{0.0f, 0.0f, 100.0f}}};
    begin();
    gauge.drawLeadFrame(1, &m_target, &lead);
    g3_finish_frame();
    EXPECT_TRUE(bitmap_corners(recorder()).empty());
}

TEST_F(LeadGauges, TheSightSitsAtTheGaugeMovedFromTheLeadPointToTheTarget)
{
    HudGaugeLeadSight gauge;
    gauge.setBaseResolution(1280, 960);
    gauge.setPosition(600, 400);
    gauge.setBitmaps("blink");
    EXPECT_EQ(gauge.halfWidth(), 2);
    EXPECT_EQ(gauge.halfHeight(), 2);
    const vec3d target{{{20.0f, 0.0f, 100.0f}}};
    const vec3d lead{{{10.0f, 10.0f, 100.0f}}};
    begin();
    gauge.drawSight(1, &target, &lead);
    const auto t = screen_of(target);
    const auto l = screen_of(lead);
    g3_finish_frame();
    const float x = static_cast<float>(static_cast<int>(t.first - 2.0f - l.first + 600.0f + 0.5f));
    const float y = static_cast<float>(static_cast<int>(t.second - 2.0f - l.second + 400.0f + 0.5f));
    const std::vector<std::pair<float, float>> expected = {{x, y}};
    EXPECT_EQ(bitmap_corners(recorder()), expected);
}

} // namespace
