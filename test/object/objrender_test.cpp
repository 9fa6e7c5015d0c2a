/*
 * Runs object_render_queue() on a loaded mission and checks which objects reach its draw callback
 * and in what order. SetUp() takes the Renders flag off the mission's objects and opens a frame
 * with the eye at the origin. A test then calls place() for the ships it wants, and run() returns
 * what was drawn. The view size, fog settings, mission flags and Kest_running are globals, so
 * TearDown() sets them again for the next test.
 */
#include "game_harness.h"

#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "mission/missionparse.h"
#include "nebula/neb2.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using kest::testing::GameHarness;

// The harness's mission seen from the origin along +z; only the objects a
// test places take part.
class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed start ends the set-up here and prints the load log.
        ASSERT_TRUE(m_harness.start()) << m_harness.load_log();
        for (int i = 0; i <= Highest_object_index; ++i) {
            Objects[i].flags.remove(Object::Object_Flags::Renders);
        }
        // A 640 x 480 view of square pixels.
        m_screen = gr_screen;
        // Only these three fields change; TearDown() restores them from the copy just taken.
        gr_screen.clip_width = 640;
        gr_screen.clip_height = 480;
        gr_screen.pixel_aspect = 1.0f;
        // The frame stays open for the whole test, because both the queue and object_in_view()
        // need the eye set below. TearDown() finishes it.
        g3_begin_frame(false);
        const vec3d eye = vmd_zero_vector;
        g3_setup_eye(&eye, &vmd_identity_matrix, 1.0f);
    }

    void TearDown() override
    {
        g3_finish_frame();
        gr_screen.clip_width = m_screen.clip_width;
        gr_screen.clip_height = m_screen.clip_height;
        gr_screen.pixel_aspect = m_screen.pixel_aspect;
        The_mission.flags = decltype(The_mission.flags)();
        Neb2_render_mode = NEB2_RENDER_NONE;
        Neb2_object_skipping = false;
        Kest_running = false;
    }

    // The ship placed at pos and drawn from now on.
    object* place(const char* name, float x, float y, float z)
    {
        object* objp = GameHarness::ship_object(name);
        EXPECT_NE(objp, nullptr) << name;
        objp->pos = vec3d{{{x, y, z}}};
        objp->flags.set(Object::Object_Flags::Renders);
        return objp;
    }

    // What the queue drew, in order.
    std::vector<object*> run(bool* player_apart = nullptr)
    {
        std::vector<object*> drawn;
        object_render_queue([&drawn](object* objp) { drawn.push_back(objp); }, player_apart);
        return drawn;
    }

    // Gives the place of an object in the drawing order, or -1 if it was not drawn.
    static int position(const std::vector<object*>& drawn, const object* objp)
    {
        const auto it = std::find(drawn.begin(), drawn.end(), objp);
        return it == drawn.end() ? -1 : static_cast<int>(it - drawn.begin());
    }

    // The model belongs to the ship's class, so the way there is from the object to its ship and
    // on to the class entry.
    static int model_of(const object* objp) { return Ship_info[Ships[objp->instance].ship_info_index].model_num; }

    GameHarness m_harness;
    screen m_screen;
};

TEST_F(RenderQueueTest, ViewDecidesWhatIsDrawn)
{
    // With the radius of 950 set below, the cube spans x from 50 to 1950 and z from -850 to 1050.
    // Part of it lies in view although the centre is far off to the right.
    object* edge = place("Alpha 2", 1000.0f, 0.0f, 100.0f);
    object* behind = place("Beta 1", 0.0f, 0.0f, -500.0f);
    const float radius = edge->radius;
    edge->radius = 950.0f; // the cube reaches into the view, its centre does not
    const std::vector<object*> drawn = run();
    EXPECT_NE(position(drawn, edge), -1);
    EXPECT_EQ(position(drawn, behind), -1);
    EXPECT_TRUE(edge->flags[Object::Object_Flags::Was_drawn]);
    EXPECT_FALSE(behind->flags[Object::Object_Flags::Was_drawn]);

    // With radius 1 the cube shrinks to its centre, which is out of view. The ship's own radius is
    // put back afterwards.
    edge->radius = 1.0f;
    EXPECT_FALSE(object_in_view(edge));
    edge->radius = radius;
    // The queue is a global that must end each run empty, or old entries would be drawn again.
    EXPECT_TRUE(Render_queue.empty());
}

TEST_F(RenderQueueTest, SortedByModelThenFarthestFirst)
{
    object* near_wedge = place("Beta 1", 0.0f, 0.0f, 100.0f);
    object* far_wedge = place("Alpha 2", 0.0f, 0.0f, 400.0f);
    object* gunship = place("Gunship", 0.0f, 0.0f, 50.0f);
    // The test needs two ships that share a model and a third with another one; otherwise the
    // order checks below would prove nothing.
    ASSERT_EQ(model_of(near_wedge), model_of(far_wedge));
    ASSERT_NE(model_of(near_wedge), model_of(gunship));

    std::vector<object*> drawn = run();
    EXPECT_LT(position(drawn, far_wedge), position(drawn, near_wedge));
    // Which model has the lower number depends on loading, so the expected order is worked out
    // here instead of being fixed.
    const bool gunship_first = model_of(gunship) < model_of(near_wedge);
    EXPECT_EQ(position(drawn, gunship) < position(drawn, far_wedge), gunship_first);

    // Depths do not change the order of models.
    gunship->pos.z = 1000.0f;
    drawn = run();
    // The gunship went from the nearest of the three, at 50, to the farthest, at 1000, yet its
    // place relative to the wedges must stay the same.
    EXPECT_EQ(position(drawn, gunship) < position(drawn, far_wedge), gunship_first);
}

TEST_F(RenderQueueTest, ModelsInTheFirstPassOthersInTheSecond)
{
    object* ship = place("Beta 1", 0.0f, 0.0f, 200.0f);
    // The fireball is created at the ship's own position, so distance cannot decide which of the
    // two is drawn first.
    const vec3d at = ship->pos;
    object_flags flags;
    flags.set(Object::Object_Flags::Renders);
    const int fireball = obj_create(OBJ_FIREBALL, -1, -1, &vmd_identity_matrix, &at, 1.0f, flags);
    ASSERT_GE(fireball, 0);
    // Merges the new object into the objects in use before the queue goes through them.
    obj_commit_created_objects();

    const std::vector<object*> drawn = run();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], ship);
    EXPECT_EQ(drawn[1], &Objects[fireball]);
    EXPECT_TRUE(Objects[fireball].flags[Object::Object_Flags::Was_drawn]);
    Objects[fireball].flags.remove(Object::Object_Flags::Renders);
}

TEST_F(RenderQueueTest, FogCullsOnlyOutsideTheEditor)
{
    // Straight ahead and inside the view, so only fog can keep this ship from being drawn.
    object* far_ship = place("Beta 1", 0.0f, 0.0f, 100000.0f);
    The_mission.flags.set(Mission::Spec_Flags::Full_nebula);
    Neb2_render_mode = NEB2_RENDER_HTL;
    Neb2_object_skipping = true;

    EXPECT_EQ(position(run(), far_ship), -1);
    EXPECT_TRUE(far_ship->flags[Object::Object_Flags::Was_drawn]); // visited all the same

    // Kest_running marks the editor. With the same fog settings the ship is now drawn.
    Kest_running = true;
    EXPECT_NE(position(run(), far_ship), -1);
}

TEST_F(RenderQueueTest, PlayerShipAndDeferredShipsAreLeftToTheCaller)
{
    ASSERT_NE(Player_obj, nullptr);
    place("Alpha 1", 0.0f, 0.0f, 100.0f);
    object* other = place("Beta 1", 0.0f, 0.0f, 150.0f);
    ship_info& sip = Ship_info[Ships[Player_obj->instance].ship_info_index];
    // The flag sits on the ship class, which other ships may share, so it is removed again at the
    // end of the test.
    sip.flags.set(Ship::Class_Flags::Show_ship_model);
    Ships[other->instance].deferred_draw = 1;

    bool apart = false;
    const std::vector<object*> drawn = run(&apart);
    // The player's ship is kept out of the drawn list, and this output tells the caller to draw
    // it.
    EXPECT_TRUE(apart);
    EXPECT_EQ(position(drawn, Player_obj), -1);
    EXPECT_EQ(position(drawn, other), -1);
    ASSERT_EQ(Deferred_ships.size(), 1u);
    EXPECT_EQ(Deferred_ships[0], other);

    // The queue leaves Deferred_ships filled for its caller, so the test has to empty it.
    Deferred_ships.clear();
    Ships[other->instance].deferred_draw = 0;
    sip.flags.remove(Ship::Class_Flags::Show_ship_model);
}

} // namespace
