// The reticle triangles on the recording back end: a target within the circle
// shows nothing, one beyond it a filled triangle just outside the circle with
// its apex outwards; an attacker within the circle an outlined triangle seven
// pixels inside, apex inwards; the tail continues from the apex.
#include "hud/hudreticle.h"

#include "ai/ai.h"
#include "graphics/2d.h"
#include "iff_defs/iff_defs.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/view_vertex.h"
#include "weapon/weapon.h"

#include "hud_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

using hud_testing::HudWorld;

namespace {

// The vertices of every primitive of the given kind, as (x, y) pairs.
std::vector<std::pair<float, float>> drawn(const kest::testing::GrRecorder& rec, int prim)
{
    // Points from successive draws are joined in call order, so a test can pick a vertex by its
    // index: for lines, 2n and 2n + 1 are the ends of segment n; for triangles, 3n to 3n + 2 are
    // one triangle.
    std::vector<std::pair<float, float>> points;
    for (const auto* call : rec.calls_of("op_render_primitives")) {
        if (call->i(1) != prim) {
            continue;
        }
        // Two floats a vertex from the draw's byte offset and first vertex.
        const std::vector<float> v = call->vertices<float>();
        // Argument 6 is in bytes and argument 3 in vertices, so both are turned into a float
        // index. A byte offset of 48 with first vertex 3 gives 12 + 6 = 18, the x of the first
        // point drawn.
        const std::size_t first = static_cast<std::size_t>(call->i(6)) / sizeof(float) +
                                  static_cast<std::size_t>(call->i(3)) * 2;
        for (std::int64_t n = 0; n < call->i(4); ++n) {
            const std::size_t i = first + static_cast<std::size_t>(n) * 2;
            // A draw that runs past the recorded data loses those points instead of reading out of
            // bounds, and the size checks in the tests then fail.
            if (i + 1 < v.size()) {
                points.emplace_back(v[i], v[i + 1]);
            }
        }
    }
    return points;
}

// Sets up a player ship as object 0 at the origin and a target as object 1, which the tests move
// about. The gauges are centred on (640, 480) with radius 100, so expected pixels can be worked
// out by hand from those numbers. The game globals are pointed at members of the fixture, so each
// test starts with its own player and AI state.
class ReticleTriangles : public HudWorld {
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        Objects[0].type = OBJ_SHIP;
        Objects[0].pos = vmd_zero_vector;
        // An asteroid takes a colour without needing the sides' table.
        Objects[1].type = OBJ_ASTEROID;
        Objects[1].instance = -1;
        m_traitor = Iff_traitor;
        // The saved value goes back in TearDown, as this global outlives the fixture.
        Iff_traitor = -1;
        Player_obj = &Objects[0];
        Player = &m_player;
        Player_ai = &m_ai;
        m_ai.target_objnum = 1;
        // The casts give both addresses one type, which the braced list needs, and let one loop
        // give the two gauges the same geometry.
        for (HudGaugeReticleTriangle* g : {static_cast<HudGaugeReticleTriangle*>(&m_target),
                 static_cast<HudGaugeReticleTriangle*>(&m_hostile)}) {
            g->setBaseResolution(1280, 960);
            g->setPosition(640, 480);
            g->setRadius(100);
            g->setTriBase(6.0f);
            g->setTriHeight(7.0f);
            g->setActive(true);
        }
    }
    void TearDown() override
    {
        // The attacker test sets this to 1; left so, later tests would start with an attacker
        // already present.
        Hud_nearest_attacker_objnum = -1;
        Iff_traitor = m_traitor;
        Objects[0].type = OBJ_NONE;
        Objects[1].type = OBJ_NONE;
        Player_ai = nullptr;
        HudWorld::TearDown();
    }

    // Renders one gauge in a frame of its own, with the eye at the origin looking along +z. The
    // recorder is cleared after the eye is set up, so it holds only what this gauge drew, even
    // when a test renders several times.
    void render(HudGauge& gauge)
    {
        g3_begin_frame(false);
        vec3d eye = vmd_zero_vector;
        matrix orient = vmd_identity_matrix;
        g3_setup_eye(&eye, &orient, 1.0f);
        recorder().clear();
        gauge.render(0.0f);
        g3_finish_frame();
    }

    HudGaugeTargetTriangle m_target;
    HudGaugeHostileTriangle m_hostile;
    player m_player;
    ai_info m_ai;
    int m_traitor = -1;
};

TEST_F(ReticleTriangles, ATargetWithinTheCircleShowsNoTriangle)
{
    Objects[1].pos = {{{1.0f, 0.0f, 100.0f}}};
    render(m_target);
    EXPECT_TRUE(drawn(recorder(), PRIM_TYPE_TRIS).empty());
}

TEST_F(ReticleTriangles, ATargetToTheRightGetsAFilledTriangleOutsideTheCircleApexOutwards)
{
    // A hundred across for one ahead projects far to the right of the circle. The base centre is
    // at x = 640 + 100 + 4 = 744, its corners 6 above and below y = 480, and the apex at 744 + 7 =
    // 751.
    Objects[1].pos = {{{100.0f, 0.0f, 1.0f}}};
    render(m_target);
    const auto tris = drawn(recorder(), PRIM_TYPE_TRIS);
    ASSERT_EQ(tris.size(), 3u);
    // Base centre at radius + 4 to the right of the centre; apex 7 further.
    EXPECT_NEAR(tris[0].first, 744.0f, 0.01f);
    EXPECT_NEAR(tris[0].second, 486.0f, 0.01f);
    EXPECT_NEAR(tris[1].first, 744.0f, 0.01f);
    EXPECT_NEAR(tris[1].second, 474.0f, 0.01f);
    EXPECT_NEAR(tris[2].first, 751.0f, 0.01f);
    EXPECT_NEAR(tris[2].second, 480.0f, 0.01f);
}

TEST_F(ReticleTriangles, AnAttackerWithinTheCircleIsOutlinedSevenPixelsInsideApexInwards)
{
    render(m_hostile);
    EXPECT_TRUE(recorder().calls_of("op_render_primitives").empty()) << "no attacker, no triangle";

    Hud_nearest_attacker_objnum = 1;
    Objects[1].pos = {{{0.0f, 1.0f, 100.0f}}}; // a little above the centre
    render(m_hostile);
    EXPECT_TRUE(drawn(recorder(), PRIM_TYPE_TRIS).empty());
    const auto lines = drawn(recorder(), PRIM_TYPE_LINES);
    // Three sides with two ends each. The even entries are where the sides start, so 0, 2 and 4
    // are the three corners.
    ASSERT_EQ(lines.size(), 6u);
    // Base centre 93 pixels above the centre, apex 7 pixels nearer the centre.
    EXPECT_NEAR(lines[0].first, 646.0f, 0.01f);
    // World y points up and screen y down: 480 - 93 = 387 for the base, and the apex towards the
    // centre is at 387 + 7 = 394.
    EXPECT_NEAR(lines[0].second, 387.0f, 0.01f);
    EXPECT_NEAR(lines[2].first, 634.0f, 0.01f);
    EXPECT_NEAR(lines[2].second, 387.0f, 0.01f);
    EXPECT_NEAR(lines[4].first, 640.0f, 0.01f);
    EXPECT_NEAR(lines[4].second, 394.0f, 0.01f);
}

TEST_F(ReticleTriangles, TheTailRunsTwentyPixelsOnFromTheApex)
{
    Objects[1].pos = {{{-100.0f, 0.0f, 1.0f}}};
    g3_begin_frame(false);
    vec3d eye = vmd_zero_vector;
    matrix orient = vmd_identity_matrix;
    g3_setup_eye(&eye, &orient, 1.0f);
    recorder().clear();
    // Calls the drawing step directly, because the hostile gauge's own render draws the outline
    // without a tail, as the six vertices in the test above show.
    m_hostile.drawTriangle(&Objects[1].pos, true, true, true);
    g3_finish_frame();
    const auto lines = drawn(recorder(), PRIM_TYPE_LINES);
    // The triangle is filled here and so is not among the lines, which leaves just the tail. It
    // starts at the apex, 640 - 104 - 7 = 529, and ends 20 further out at 509.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].first, 529.0f, 0.01f);
    EXPECT_NEAR(lines[1].first, 509.0f, 0.01f);
    EXPECT_NEAR(lines[1].second, 480.0f, 0.01f);
}

TEST_F(ReticleTriangles, TheTeeFacesWhereTheTargetLooks)
{
    HudGaugeOrientationTee tee;
    tee.setBaseResolution(1280, 960);
    tee.setPosition(640, 480);
    tee.setRadius(100);
    // The target ahead with its left side towards the player: s < 0, f = 0,
    // so the tee sits on the ray at angle 0, right of the centre.
    Objects[1].pos = {{{0.0f, 0.0f, 100.0f}}};
    Objects[1].orient = vmd_identity_matrix;
    Objects[1].orient.rvec = {{{0.0f, 0.0f, -1.0f}}};
    Objects[1].orient.fvec = {{{1.0f, 0.0f, 0.0f}}};
    render(tee);
    const auto lines = drawn(recorder(), PRIM_TYPE_LINES);
    ASSERT_EQ(lines.size(), 4u);
    // The first pair is the bar, 8 pixels long and 113 from the centre. The second is the stem,
    // from the middle of the bar 8 pixels inwards, ending 5 outside the circle.
    const std::vector<std::pair<float, float>> expected = {{753.0f, 484.0f}, {753.0f, 476.0f}, {753.0f, 480.0f},
        {745.0f, 480.0f}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(lines[i].first, expected[i].first, 0.01f) << i;
        EXPECT_NEAR(lines[i].second, expected[i].second, 0.01f) << i;
    }
}

TEST_F(ReticleTriangles, HiddenTargetGaugesDrawNeitherTheTargetTriangleNorTheTee)
{
    HudGaugeOrientationTee tee;
    tee.setBaseResolution(1280, 960);
    tee.setPosition(640, 480);
    tee.setRadius(100);
    Objects[1].pos = {{{100.0f, 0.0f, 1.0f}}};
    m_player.target_gauges_hidden = true;
    render(m_target);
    EXPECT_TRUE(drawn(recorder(), PRIM_TYPE_TRIS).empty());
    render(tee);
    EXPECT_TRUE(drawn(recorder(), PRIM_TYPE_LINES).empty());
    m_player.target_gauges_hidden = false;
    // The same target shows up again once the flag is cleared, so the empty results above came
    // from the flag and not from the target's position.
    render(m_target);
    EXPECT_EQ(drawn(recorder(), PRIM_TYPE_TRIS).size(), 3u);
}

TEST_F(ReticleTriangles, MissilesHomingOnThePlayerAreFilledForLockAndOutlinedOtherwise)
{
    std::vector<weapon_info> saved;
    // The weapon table is global, so it is swapped out for a two-entry one, an aspect seeker at 0
    // and a heat seeker at 1, and swapped back after rendering.
    saved.swap(Weapon_info);
    Weapon_info.resize(2);
    Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Homing_aspect);
    Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_heat);
    obj_init();
    const int player = obj_create(OBJ_SHIP, -1, -1, nullptr, &vmd_zero_vector, 1.0f, {});
    // obj_create picks the slot, so the pointer set in SetUp has to be replaced by the object just
    // created.
    Player_obj = &Objects[player];
    Player_obj->orient = vmd_identity_matrix;
    const vec3d left{{{-100.0f, 0.0f, 1.0f}}};
    const vec3d above{{{0.0f, 100.0f, 1.0f}}};
    const vec3d right{{{100.0f, 0.0f, 1.0f}}};
    const int lock = obj_create(OBJ_WEAPON, -1, 0, nullptr, &left, 1.0f, {});
    const int heat = obj_create(OBJ_WEAPON, -1, 1, nullptr, &above, 1.0f, {});
    const int elsewhere = obj_create(OBJ_WEAPON, -1, 2, nullptr, &right, 1.0f, {});
    obj_commit_created_objects();
    ASSERT_GE(lock, 0);
    ASSERT_GE(heat, 0);
    ASSERT_GE(elsewhere, 0);
    for (int i = 0; i < 3; ++i) {
        Weapons[i].weapon_info_index = i == 1 ? 1 : 0;
        // The third missile homes on the list head, which is not the player, so it must add
        // nothing to either count below.
        Weapons[i].homing_object = i == 2 ? &obj_used_list : Player_obj;
    }

    HudGaugeMissileTriangles gauge;
    gauge.setBaseResolution(1280, 960);
    gauge.setPosition(640, 480);
    gauge.setRadius(100);
    gauge.setTriBase(6.0f);
    gauge.setTriHeight(7.0f);
    render(gauge);
    const auto tris = drawn(recorder(), PRIM_TYPE_TRIS);
    const auto lines = drawn(recorder(), PRIM_TYPE_LINES);

    // Globals are put back before the drawing is checked, since a failed ASSERT leaves the
    // function at once.
    for (int i = 0; i < 3; ++i) {
        Weapons[i].weapon_info_index = -1;
        Weapons[i].homing_object = &obj_used_list;
    }
    obj_init();
    Weapon_info.swap(saved);

    ASSERT_EQ(tris.size(), 3u) << "one filled triangle: the lock missile on the left";
    EXPECT_NEAR(tris[2].first, 529.0f, 0.01f);
    // The heat seeker above: three sides; each missile a 20-pixel tail.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_NEAR(lines[1].first, 509.0f, 0.01f) << "the lock missile's tail";
    EXPECT_NEAR(lines[9].second, 480.0f - 104.0f - 27.0f, 0.01f) << "the heat seeker's tail";
}

// Adds the gauge for targets outside the view. Position and drawing are tested apart: place()
// feeds a world point through projection into computeIndicatorPosition, while the drawing tests
// pass coordinates straight to drawIndicator.
class OffscreenIndicator : public ReticleTriangles {
protected:
    void SetUp() override
    {
        ReticleTriangles::SetUp();
        Objects[0].orient = vmd_identity_matrix;
        m_gauge.setBaseResolution(1280, 960);
        m_gauge.setMaxTriSeparation(20.0f);
        m_gauge.setMaxFrontSeparation(10.0f);
        m_gauge.setTriBase(6.0f);
        m_gauge.setTriHeight(7.0f);
    }

    // Whether the target at pos gets a place, with the outputs.
    bool place(const vec3d& pos, float* coords, int* direction, float* half)
    {
        g3_begin_frame(false);
        vec3d eye = vmd_zero_vector;
        matrix orient = vmd_identity_matrix;
        g3_setup_eye(&eye, &orient, 1.0f);
        view_vertex v = {};
        g3_vertex_from_world(&v, &pos);
        const bool placed = m_gauge.computeIndicatorPosition(&v, &pos, coords, direction, half);
        g3_finish_frame();
        return placed;
    }

    HudGaugeOffscreen m_gauge;
};

TEST_F(OffscreenIndicator, TheSeparationGrowsAsTheTargetFallsBehind)
{
    struct Case {
        vec3d pos;
        float half;
    };
    // Here d is the cosine between the player's forward vector and the direction from target to
    // player, so -1 is dead ahead. The values fit a gap of (d + 1) * 10 ahead and (d + 1) * 20
    // from abeam backwards, of which half is reported. Abeam gives 20 / 2 = 10; nearly straight
    // behind, about 40 is capped to 30, giving 15.
    const Case cases[] = {
        {{{{0.0f, 10.0f, 100.0f}}}, 0.0f},                                   // d + 1 at most 0.2
        {{{{0.0f, 100.0f, 100.0f}}}, (1.0f - 0.70710678f) * 10.0f / 2.0f}, // ahead, off to the side
        {{{{100.0f, 0.0f, 0.0f}}}, 10.0f},                                  // abeam: d = 0
        {{{{0.0f, 5.0f, -100.0f}}}, 15.0f},                                 // behind: capped at 20 + 10
    };
    for (const Case& c : cases) {
        float coords[2] = {-5.0f, -5.0f};
        int direction = -5;
        float half = -5.0f;
        // The result is ignored because only the separation matters here. The -5 start value makes
        // the check fail if half is never written.
        place(c.pos, coords, &direction, &half);
        EXPECT_NEAR(half, c.half, 0.01f) << c.pos.y << " " << c.pos.z;
    }
}

TEST_F(OffscreenIndicator, EdgesAndPointsInsideTheView)
{
    float coords[2] = {-5.0f, -5.0f};
    int direction = -5;
    float half = 0.0f;
    EXPECT_FALSE(place({{{0.0f, 0.0f, 100.0f}}}, coords, &direction, &half)) << "in view";
    // A target in view leaves the direction as it was, so a caller must look at the return value
    // before using it.
    EXPECT_EQ(direction, -5);
    // Out through the top-left corner: the left edge wins over the top, and
    // the mark moves down to clear the corner.
    ASSERT_TRUE(place({{{-400.0f, 300.0f, 100.0f}}}, coords, &direction, &half));
    EXPECT_EQ(direction, 1);
    EXPECT_EQ(coords[0], static_cast<float>(gr_screen.clip_left));
    // The mark reaches half + 6 to each side of its centre. Here half is about 4.02, so the centre
    // moves to floor(10.02) = 10.
    EXPECT_EQ(coords[1], std::floor(6.0f + half));
    ASSERT_TRUE(place({{{300.0f, 0.0f, 100.0f}}}, coords, &direction, &half));
    EXPECT_EQ(direction, 0);
    ASSERT_TRUE(place({{{0.0f, 300.0f, 100.0f}}}, coords, &direction, &half));
    EXPECT_EQ(direction, 2);
    ASSERT_TRUE(place({{{0.0f, -300.0f, 100.0f}}}, coords, &direction, &half));
    EXPECT_EQ(direction, 3);
}

TEST_F(OffscreenIndicator, AProjectionThatOverflowsClearsThePlayersTarget)
{
    float coords[2] = {-5.0f, -5.0f};
    int direction = -5;
    float half = 0.0f;
    // Straight behind: the cut towards the view ends on the eye itself.
    EXPECT_FALSE(place({{{0.0f, 0.0f, -100.0f}}}, coords, &direction, &half));
    EXPECT_EQ(direction, -5);
    // The failure also has a side effect: the target that SetUp set to 1 is dropped.
    EXPECT_EQ(m_ai.target_objnum, -1);
}

TEST_F(OffscreenIndicator, TheRightEdgeMarkIsTwoTrianglesAndABar)
{
    const float coords[2] = {1279.0f, 400.0f};
    recorder().clear();
    // With half the gap at 5 and a base of 6, the triangles span y = 389 to 395 and 405 to 411,
    // and the bar joins them across the gap from 395 to 405.
    m_gauge.drawIndicator(coords, 0, 0.0f, 5.0f);
    const auto tris = drawn(recorder(), PRIM_TYPE_TRIS);
    ASSERT_EQ(tris.size(), 6u);
    EXPECT_NEAR(tris[0].first, 1274.0f, 0.01f);
    EXPECT_NEAR(tris[0].second, 389.0f, 0.01f);
    EXPECT_NEAR(tris[5].second, 411.0f, 0.01f);
    const auto lines = drawn(recorder(), PRIM_TYPE_LINES);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].first, 1274.0f, 0.01f);
    EXPECT_NEAR(lines[0].second, 395.0f, 0.01f);
    EXPECT_NEAR(lines[1].second, 405.0f, 0.01f);
}

TEST_F(OffscreenIndicator, TheDistanceIsWrittenBesideTheMarkOnlyWhenAboveZero)
{
    const float coords[2] = {1279.0f, 400.0f};
    recorder().clear();
    m_gauge.drawIndicator(coords, 0, 0.0f, 5.0f);
    const std::size_t marks_only = recorder().count("op_render_primitives");
    recorder().clear();
    m_gauge.drawIndicator(coords, 0, 250.0f, 5.0f);
    // Only an increase is checked, so the test does not depend on how many draws the text takes.
    EXPECT_GT(recorder().count("op_render_primitives"), marks_only) << "the text \"250\" is drawn";
}

} // namespace
