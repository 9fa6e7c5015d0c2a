// The missile lock gauge on the recording back end: nothing without secondary
// ammunition, the lock and spin animations placed on a locked target, the
// triangles' pace, the blinking of a finished spin, and the reset of the
// player's lock.
#include "hud/hudlock.h"

#include "ai/ai.h"
#include "io/timer.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/view_vertex.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include "hud_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using hud_testing::HudWorld;

namespace {

// Scans only the last primitives call, so bitmaps that should be seen together must have been
// drawn in one call. A vertex is four floats, x y u v, and a bitmap is recognised by four vertices
// in a row whose texture corners run (0,0), (0,1), (1,0), (1,1). A quad that shows just part of
// its texture is not counted.
std::vector<std::pair<float, float>> bitmap_corners(const kest::testing::GrRecorder& rec)
{
    std::vector<std::pair<float, float>> corners;
    const auto calls = rec.calls_of("op_render_primitives");
    // back() on an empty list is undefined, so a draw that recorded nothing returns no corners
    // here.
    if (calls.empty()) {
        return corners;
    }
    const std::vector<float> v = calls.back()->vertices<float>();
    for (std::size_t i = 0; i + 16 <= v.size(); i += 4) {
        if (v[i + 2] == 0 && v[i + 3] == 0 && v[i + 6] == 0 && v[i + 7] == 1 && v[i + 10] == 1 && v[i + 11] == 0 &&
            v[i + 14] == 1 && v[i + 15] == 1) {
            corners.emplace_back(v[i], v[i + 1]);
            // With the loop's own step of 4 this passes all 16 floats of the quad, so its later
            // vertices are not tried as the start of another one.
            i += 12;
        }
    }
    return corners;
}

// The angle past the last quarter turn, in degrees: the four triangles look
// the same a quarter turn on.
float turn_degrees(float radians)
{
    const float full = 1.5707964f;
    // fmod keeps the sign of its argument, so a negative turn needs a quarter added: -10 degrees
    // comes back as 80.
    float r = std::fmod(radians, full);
    if (r < 0) {
        r += full;
    }
    return r * 180.0f / 3.1415927f;
}

// Makes object 0 and ship 0 the player's, with a player and AI record owned by the fixture, one
// missile lock slot and a secondary bank that holds ammunition. Tests change single values from
// this state, which on its own lets the gauge draw.
class LockGauge : public HudWorld {
protected:
    void SetUp() override
    {
        HudWorld::SetUp();
        Objects[0].type = OBJ_SHIP;
        Objects[0].instance = 0;
        Ships[0].weapons.current_secondary_bank = 0;
        Ships[0].weapons.secondary_bank_ammo[0] = 4;
        // lock_ahead() and the clearing test index slot 0 directly, so the list must hold an
        // entry.
        Ships[0].missile_locks.assign(1, lock_slot{});
        Player_obj = &Objects[0];
        Player_ship = &Ships[0];
        Player = &m_player;
        Player_ai = &m_ai;
        m_gauge.setBaseResolution(1280, 960);
        m_gauge.setActive(true);
        m_gauge.initialize();
    }
    void TearDown() override
    {
        // Ships and Objects are global arrays, so the entries changed in SetUp are put back before
        // the base fixture closes down.
        Ships[0].missile_locks.clear();
        Ships[0].weapons.secondary_bank_ammo[0] = 0;
        Objects[0].type = OBJ_NONE;
        Objects[0].instance = -1;
        HudWorld::TearDown();
    }

    // A locked slot straight ahead of the eye, and where it projects.
    std::pair<int, int> lock_ahead()
    {
        // Projects through the current eye, so it may run only after g3_setup_eye. The result is
        // cut to whole pixels, which lets the tests compare corners exactly.
        lock_slot& slot = Ships[0].missile_locks[0];
        slot.lock_pos = {{{0.0f, 0.0f, 100.0f}}};
        slot.locked = true;
        slot.indicator_visible = true;
        view_vertex v = {};
        g3_vertex_from_world(&v, &slot.lock_pos);
        g3_vertex_to_screen(&v);
        return {static_cast<int>(v.screen_x), static_cast<int>(v.screen_y)};
    }

    // The order matters: the eye must be set before the lock point is projected, and the recorder
    // is emptied last so that it holds the gauge's own calls alone. The frame time of 0 keeps the
    // animations from advancing.
    void render()
    {
        g3_begin_frame(false);
        vec3d eye = vmd_zero_vector;
        matrix orient = vmd_identity_matrix;
        g3_setup_eye(&eye, &orient, 1.0f);
        const auto point = lock_ahead();
        m_point = point;
        m_gauge.setGaugeColor(); // the target has no side here to colour it
        recorder().clear();
        m_gauge.render(0.0f);
        g3_finish_frame();
    }

    HudGaugeLock m_gauge;
    player m_player;
    ai_info m_ai;
    std::pair<int, int> m_point;
};

// The slot is locked and visible and both animations are loaded, so the empty bank is the only
// thing that can stop the drawing.
TEST_F(LockGauge, WithoutSecondaryAmmunitionNothingIsDrawn)
{
    m_gauge.setBitmaps("blink", "blink");
    Ships[0].weapons.secondary_bank_ammo[0] = 0;
    render();
    EXPECT_TRUE(recorder().calls_of("op_render_primitives").empty());
}

TEST_F(LockGauge, ALockedSlotShowsTheLockFrameAndTheSpinCentredByTheirOffsets)
{
    m_gauge.setBitmaps("blink", "blink");
    m_gauge.setLockCenterOffset(10, 12);
    m_gauge.setLockedCenterOffset(3, 5);
    render();
    const float x = static_cast<float>(m_point.first);
    const float y = static_cast<float>(m_point.second);
    // Each corner is the lock point less that animation's offset, with the lock frame drawn before
    // the spin.
    const std::vector<std::pair<float, float>> expected = {{x - 10, y - 12}, {x - 3, y - 5}};
    EXPECT_EQ(bitmap_corners(recorder()), expected);
    EXPECT_EQ(m_gauge.lockAnim().time_elapsed, 0.0f) << "a locked slot shows the first frame";
}

// The angle is global and may start anywhere, so turns are measured from its value before the
// first draw. That draw turns one step at once, five redraws at 39 ms add nothing, and the draw at
// 40 ms brings the total to 30 degrees.
TEST_F(LockGauge, TrianglesTurn15DegreesPer40msHoweverOftenDrawn)
{
    const int start = stamp_ticker;
    const float before = Lock_triangle_angle;
    m_gauge.renderLockTriangles(100, 100, 9);
    EXPECT_NEAR(turn_degrees(Lock_triangle_angle - before), 15.0f, 0.01f);
    for (int i = 0; i < 5; ++i) {
        stamp_ticker = start + 39;
        m_gauge.renderLockTriangles(100, 100, 9);
    }
    EXPECT_NEAR(turn_degrees(Lock_triangle_angle - before), 15.0f, 0.01f);
    stamp_ticker = start + 40;
    m_gauge.renderLockTriangles(100, 100, 9);
    EXPECT_NEAR(turn_degrees(Lock_triangle_angle - before), 30.0f, 0.01f);
    stamp_ticker = start;
}

TEST_F(LockGauge, AFinishedBlinkingSpinAlternatesEvery100ms)
{
    m_gauge.setBitmaps("blink", "blink");
    m_gauge.setBlinkLockedAnimation(true);
    lock_slot slot;
    slot.spin_anim_time = 1.0f; // past the spin's 0.2 s
    const int start = stamp_ticker;
    std::vector<int> phases;
    for (int t = 0; t <= 400; t += 50) {
        stamp_ticker = start + t;
        m_gauge.renderLockedIndicator(50, 50, &slot, 0.0f);
        phases.push_back(m_gauge.blinkVisible());
    }
    // Nine samples 50 ms apart cover 0 to 400 ms, so each phase of 100 ms is seen twice, and the
    // one at 400 ms begins a new visible phase.
    EXPECT_EQ(phases, (std::vector<int>{1, 1, 0, 0, 1, 1, 0, 0, 1}));
    stamp_ticker = start;
}

TEST_F(LockGauge, ClearingFallsBackByTheMinimumLockTime)
{
    const bool had_weapons = !Weapon_info.empty();
    // The bank points at weapon 0, so the list needs at least one entry. One is added only if the
    // list is empty, and only then removed again at the end.
    if (!had_weapons) {
        Weapon_info.emplace_back();
    }
    const float saved_lock_time = Weapon_info[0].min_lock_time;
    Weapon_info[0].min_lock_time = 2.0f;
    Ships[0].weapons.secondary_bank_weapons[0] = 0;
    Ships[0].missile_locks[0].locked = true;
    m_ai.current_target_is_locked = true;
    m_player.locking_subsys_parent = 7;

    hud_lock_clear(0.5f);
    EXPECT_FLOAT_EQ(m_player.lock_time_to_target, 1.0f);
    EXPECT_FALSE(m_ai.current_target_is_locked);
    EXPECT_FALSE(Ships[0].missile_locks[0].locked);
    EXPECT_EQ(m_player.locking_subsys_parent, -1);
    EXPECT_EQ(m_player.lock_indicator_x, -1);

    Ships[0].weapons.current_secondary_bank = -1;
    hud_lock_clear(1.0f);
    EXPECT_FLOAT_EQ(m_player.lock_time_to_target, 0.0f);
    Ships[0].weapons.current_secondary_bank = 0;
    Weapon_info[0].min_lock_time = saved_lock_time;
    if (!had_weapons) {
        Weapon_info.clear();
    }
}

} // namespace
