#include "render_test_util.h"

#include "render/3d.h"

#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using render_test::drawn_lines;
using render_test::RenderTest;
using render_test::ScreenLine;

view_vertex view_point(float x, float y, float z)
{
    view_vertex v;
    const vec3d p = {x, y, z};
    g3_vertex_from_view(&v, &p);
    g3_compute_codes(&v);
    return v;
}

TEST_F(RenderTest, LineLeavingTheViewIsCutAtTheViewPlanesAndDrawn)
{
    begin_frame();
    // From the middle of the view to behind the eye on the right.
    view_vertex a = view_point(0.0f, 0.0f, 10.0f);
    view_vertex b = view_point(5.0f, 0.0f, -10.0f);
    const view_vertex b_before = b;
    ASSERT_TRUE(b.codes & CC_BEHIND);

    EXPECT_EQ(g3_draw_line_clipped(&a, &b), 0);

    const std::vector<ScreenLine> lines = drawn_lines();
    ASSERT_EQ(lines.size(), 1u);
    // One end at the projected centre, the other on the right border.
    const ScreenLine& l = lines[0];
    const float far_x = l.x1 == 320.0f ? l.x2 : l.x1;
    EXPECT_NEAR(far_x, 640.0f, 1e-3f);
    EXPECT_FLOAT_EQ(l.y1, 240.0f);
    EXPECT_FLOAT_EQ(l.y2, 240.0f);

    EXPECT_EQ(g3_temp_vertices_in_use(), 0);
    // The caller's far end keeps its coordinates and codes.
    EXPECT_FLOAT_EQ(b.world.x, b_before.world.x);
    EXPECT_EQ(b.codes, b_before.codes);
}

TEST_F(RenderTest, ClippedLinesFollowTheirCases)
{
    begin_frame();
    struct Case {
        const char* what;
        vec3d a, b;
        bool drawn;
    };
    const Case cases[] = {
        {"both off the left", {-20.0f, 0.0f, 10.0f}, {-30.0f, 1.0f, 5.0f}, false},
        {"both behind", {0.0f, 0.0f, -1.0f}, {1.0f, 1.0f, -5.0f}, false},
        {"inside", {-1.0f, -1.0f, 10.0f}, {1.0f, 2.0f, 4.0f}, true},
        {"off screen on both sides, in front", {-20.0f, 0.0f, 10.0f}, {20.0f, 0.0f, 10.0f}, true},
        {"behind, crossing to the top left", {-1.0f, 8.0f, 10.0f}, {3.0f, -2.0f, -4.0f}, true},
        {"end at the eye", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, false},
    };
    for (const Case& c : cases) {
        rec().clear();
        view_vertex a = view_point(c.a.x, c.a.y, c.a.z);
        view_vertex b = view_point(c.b.x, c.b.y, c.b.z);
        g3_draw_line_clipped(&a, &b);
        EXPECT_EQ(drawn_lines().size(), c.drawn ? 1u : 0u) << c.what;
        EXPECT_EQ(g3_temp_vertices_in_use(), 0) << c.what;
    }
}

TEST_F(RenderTest, LinesInFrontAreLeftToTheTwoDimensionalDrawer)
{
    begin_frame();
    view_vertex a = view_point(-20.0f, 0.0f, 10.0f);
    view_vertex b = view_point(20.0f, 0.0f, 10.0f);
    g3_draw_line_clipped(&a, &b);
    const auto lines = drawn_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].x1, 320.0f - 640.0f);
    EXPECT_FLOAT_EQ(lines[0].x2, 320.0f + 640.0f);
}

TEST_F(RenderTest, CutPointsLieExactlyOnTheirPlane)
{
    begin_frame();
    const view_vertex inside = view_point(0.0f, 0.0f, 1.0f);
    const view_vertex right = view_point(3.0f, 0.3f, 1.0f);
    const view_vertex top = view_point(0.1f, 7.0f, 2.0f);

    view_vertex* r = g3_clip_edge_to_plane(CC_OFF_RIGHT, &inside, &right);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->world.z, r->world.x);
    EXPECT_FALSE(r->codes & CC_OFF_RIGHT);
    EXPECT_EQ(r->flags, PF_TEMP_POINT);

    view_vertex* t = g3_clip_edge_to_plane(CC_OFF_TOP, &inside, &top);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->world.z, t->world.y);
    EXPECT_EQ(t->codes, 0);

    EXPECT_EQ(g3_temp_vertices_in_use(), 2);
    g3_free_temp_vertex(t);
    g3_free_temp_vertex(r);
    EXPECT_EQ(g3_temp_vertices_in_use(), 0);
    EXPECT_EQ(r->flags, 0);
}

TEST_F(RenderTest, TemporaryPoolRefusesToOverrunOrTakeForeignRecords)
{
    begin_frame();
    std::vector<view_vertex*> taken;
    for (int i = 0; i < G3_TEMP_POOL_SIZE; ++i) {
        taken.push_back(g3_get_temp_vertex());
        ASSERT_NE(taken.back(), nullptr);
    }
    EXPECT_THROW(g3_get_temp_vertex(), os::dialogs::WarningException);
    EXPECT_EQ(g3_temp_vertices_in_use(), G3_TEMP_POOL_SIZE);

    // A line that needs cutting cannot get a record: it is reported and nothing is drawn.
    view_vertex a = view_point(0.0f, 0.0f, 10.0f);
    view_vertex b = view_point(5.0f, 0.0f, -10.0f);
    EXPECT_THROW(g3_draw_line_clipped(&a, &b), os::dialogs::WarningException);
    EXPECT_TRUE(drawn_lines().empty());
    EXPECT_EQ(g3_temp_vertices_in_use(), G3_TEMP_POOL_SIZE);

    // A record that is not a pool record is reported and not taken in.
    view_vertex foreign = view_point(1.0f, 1.0f, 1.0f);
    EXPECT_THROW(g3_free_temp_vertex(&foreign), os::dialogs::AssertException);
    foreign.flags = PF_TEMP_POINT;
    g3_free_temp_vertex(&foreign);
    EXPECT_EQ(g3_temp_vertices_in_use(), G3_TEMP_POOL_SIZE);

    for (view_vertex* p : taken) {
        g3_free_temp_vertex(p);
    }
    EXPECT_EQ(g3_temp_vertices_in_use(), 0);
    // Giving one back twice is reported and does not corrupt the pool.
    EXPECT_THROW(g3_free_temp_vertex(taken[0]), os::dialogs::AssertException);
    EXPECT_EQ(g3_temp_vertices_in_use(), 0);

    // Every record handed out is a distinct one.
    std::vector<view_vertex*> again;
    for (int i = 0; i < G3_TEMP_POOL_SIZE; ++i) {
        again.push_back(g3_get_temp_vertex());
    }
    std::sort(again.begin(), again.end());
    EXPECT_EQ(std::unique(again.begin(), again.end()), again.end());

    // The frame end clears the count; the next frame refills the pool.
    g3_finish_frame();
    EXPECT_EQ(g3_temp_vertices_in_use(), 0);
}

TEST_F(RenderTest, TemporaryPoolRefusesARecordKeptFromAnEarlierFrame)
{
    begin_frame();
    g3_get_temp_vertex();
    view_vertex* kept = g3_get_temp_vertex(); // never given back in its frame
    g3_finish_frame();

    begin_frame();
    std::vector<view_vertex*> taken = {g3_get_temp_vertex()};
    {
        m_exceptions.reset(); // the debug log stays closed while reports throw
        kest::testing::LogCapture log;
        g3_free_temp_vertex(kept);
        EXPECT_NE(log.text().find("Temporary 3D vertex 1 was not handed out in this frame; it is not taken back."),
            std::string::npos)
            << log.text();
    }
    m_exceptions = std::make_unique<kest::testing::ScopedExceptionMode>();
    EXPECT_EQ(g3_temp_vertices_in_use(), 1);

    // The rest of the pool is still handed out once each.
    while (g3_temp_vertices_in_use() < G3_TEMP_POOL_SIZE) {
        taken.push_back(g3_get_temp_vertex());
    }
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(std::unique(taken.begin(), taken.end()), taken.end());
    g3_finish_frame();
}

} // namespace
