// Ship rollback on the master: the frame ring's lookups, and the pass that
// replays late client shots among the ships where they were.
#include "network/multi_obj.h"

#include "net_mission.h"

#include "object/collideshipship.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace net_mission_testing;

// The weapons the ship fired that are still in flight.
std::vector<object*> weapons_of(const object* shooter)
{
    std::vector<object*> found;
    for (object& o : Objects) {
        if (o.type == OBJ_WEAPON && o.parent == OBJ_INDEX(shooter) &&
            !o.flags[Object::Object_Flags::Should_be_dead]) {
            found.push_back(&o);
        }
    }
    return found;
}

class Rollback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.start_master()) << game.game().load_log();
        game.seat(1, "Alpha 2");
        shooter = NetMission::ship_object("Alpha 2");
        ASSERT_NE(shooter, nullptr);
        // Frames 0 to 100 recorded: the current one sits at index 10.
        for (int i = 0; i < 100; ++i) {
            game.step();
            multi_oo_advance_frame();
        }
        ASSERT_EQ(Oo_info.cur_frame_index, 10);
    }

    // The ship's recorded place in ring entries first..last.
    static void record_place(const object* objp, const vec3d& pos, int first, int last)
    {
        oo_ship_history& h = Oo_info.frame_info[objp->net_signature];
        for (int k = first; k <= last; ++k) {
            h.positions[k] = pos;
            h.orientations[k] = vmd_identity_matrix;
            h.velocities[k] = vmd_zero_vector;
            h.rotational_velocities[k] = vmd_zero_vector;
        }
    }

    NetMission game;
    object* shooter = nullptr;
};

TEST_F(Rollback, FrameLookupsFindTheRingEntryOfAFrame)
{
    // The ring's times as frames 71 to 100 left them.
    const int start = Oo_info.timestamps[71 % MAX_FRAMES_RECORDED];
    const auto time_of = [&](int frame) { return Oo_info.timestamps[frame % MAX_FRAMES_RECORDED] - start; };
    ASSERT_GT(time_of(88), time_of(85));
    struct Case {
        int frame;
        int after_ms;
        int expected;
    };
    const Case cases[] = {
        {100, 0, 10}, {85, 0, 25}, {71, 0, 11},
        // Thirty frames or more old, from the future, negative: none.
        {70, 0, -1}, {40, 0, -1}, {101, 0, -1}, {-1, 0, -1},
        // Later by some milliseconds: the entry whose span holds the moment.
        {85, time_of(88) - time_of(85), 28}, {95, time_of(96) - time_of(95) + 5, 6},
        // A moment inside the frame's own span is not looked up.
        {95, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(multi_ship_record_frame_index(c.frame, c.after_ms), c.expected)
            << "frame " << c.frame << " + " << c.after_ms << " ms";
    }
    EXPECT_EQ(multi_ship_record_get_time_elapsed(5, 8), Oo_info.timestamps[8] - Oo_info.timestamps[5]);
    EXPECT_EQ(multi_ship_record_get_time_elapsed(30, 8), 0);
    EXPECT_EQ(multi_ship_record_previous_index(), 9);
}

// Shots of ring entries 5 and 8, with the current entry 10: the pass
// replays 5 to 9, each shot fires at its own step, and the weapons of 5 fly
// on through steps 6 to 9.
TEST_F(Rollback, LateShotsFireAtTheirStepAndTheirWeaponsFlyOn)
{
    // Out of the other ships' way.
    const vec3d at5 = {{{0.0f, 500.0f, 0.0f}}};
    const vec3d at8 = {{{2000.0f, 500.0f, 0.0f}}};
    const vec3d now = shooter->pos;
    multi_ship_record_queue_shot(shooter, &at5, &vmd_identity_matrix, 5, false);
    multi_ship_record_queue_shot(shooter, &at8, &vmd_identity_matrix, 8, false);
    EXPECT_TRUE(multi_ship_record_rollback_pending());
    multi_ship_record_rollback_pass();
    EXPECT_FALSE(multi_ship_record_rollback_pending());
    EXPECT_TRUE(vm_vec_equal(&shooter->pos, &now));

    const object* from5 = nullptr;
    const object* from8 = nullptr;
    for (const object* w : weapons_of(shooter)) {
        (w->pos.x < 1000.0f ? from5 : from8) = w;
    }
    ASSERT_NE(from5, nullptr);
    ASSERT_NE(from8, nullptr);
    // The same gun point, so the difference of their flights is the weapon's
    // speed over entries 5 to 8.
    const float speed = from5->phys_info.vel.z;
    ASSERT_GT(speed, 0.0f);
    const float seconds_5_to_8 = static_cast<float>(multi_ship_record_get_time_elapsed(5, 8)) / 1000.0f;
    EXPECT_NEAR((from5->pos.z - at5.z) - (from8->pos.z - at8.z), speed * seconds_5_to_8, 0.05f);
    const weapon& w5 = Weapons[from5->instance];
    const weapon& w8 = Weapons[from8->instance];
    EXPECT_NEAR(w8.lifeleft - w5.lifeleft, seconds_5_to_8, 1e-3f);
}

// A weapon of a late shot meets the ships where they were at each later
// step, a ship behind an unused slot of the ship table among them.
TEST_F(Rollback, AWeaponHitsAShipWhereItWasBehindAnEmptySlot)
{
    // The target in the last slot taken, a ship before it gone.
    object* target = nullptr;
    const char* victim = nullptr;
    for (const char* name : {"Alpha 1", "Courier", "Cargo 1", "Gunship"}) {
        object* objp = NetMission::ship_object(name);
        ASSERT_NE(objp, nullptr) << name;
        if (target == nullptr || objp->instance > target->instance) {
            target = objp;
        }
    }
    for (const char* name : {"Courier", "Cargo 1", "Gunship"}) {
        object* objp = NetMission::ship_object(name);
        if (objp != target && objp->instance < target->instance && victim == nullptr) {
            victim = name;
        }
    }
    ASSERT_NE(victim, nullptr);
    ASSERT_TRUE(game.game().destroy(victim));
    game.step(2);
    ASSERT_LT(GameHarness::ship_index(victim), 0);

    const vec3d muzzle = {{{0.0f, 500.0f, 0.0f}}};
    const vec3d in_the_way = {{{0.0f, 500.0f, 60.0f + target->radius}}};
    record_place(target, in_the_way, 0, MAX_FRAMES_RECORDED - 1);
    const vec3d far_away = {{{5000.0f, 0.0f, 0.0f}}};
    target->pos = far_away;
    const float strength = shield_total_strength(target) + target->hull_strength;

    multi_ship_record_queue_shot(shooter, &muzzle, &vmd_identity_matrix, 5, false);
    multi_ship_record_rollback_pass();
    EXPECT_TRUE(weapons_of(shooter).empty()) << "the shot flew through";
    EXPECT_LT(shield_total_strength(target) + target->hull_strength, strength);
    EXPECT_TRUE(vm_vec_equal(&target->pos, &far_away));
}

// Shots of the current entry alone: the pass leaves them for the next
// frame, in which their entry lies in the past.
TEST_F(Rollback, ShotsOfTheCurrentFrameWaitForTheNextPass)
{
    const vec3d muzzle = {{{0.0f, 500.0f, 0.0f}}};
    multi_ship_record_queue_shot(shooter, &muzzle, &vmd_identity_matrix, Oo_info.cur_frame_index, false);
    multi_ship_record_rollback_pass();
    EXPECT_TRUE(multi_ship_record_rollback_pending());
    EXPECT_TRUE(weapons_of(shooter).empty());
    game.step();
    multi_oo_advance_frame();
    multi_ship_record_rollback_pass();
    EXPECT_FALSE(multi_ship_record_rollback_pending());
    EXPECT_FALSE(weapons_of(shooter).empty());
}

// Ships stand where the replay put them: two that meet during it neither
// push nor hurt each other.
TEST_F(Rollback, ShipsDoNotCollideWhileShotsAreReplayed)
{
    object* a = NetMission::ship_object("Alpha 2");
    object* b = NetMission::ship_object("Gunship");
    // Friendly ships meet only when they were drawn.
    a->flags.set(Object::Object_Flags::Was_drawn);
    b->flags.set(Object::Object_Flags::Was_drawn);
    const auto meet = [&] {
        b->pos = {{{0.0f, 900.0f, 0.0f}}};
        b->last_pos = b->pos;
        a->last_pos = {{{0.0f, 900.0f, -3.0f * (a->radius + b->radius)}}};
        a->pos = b->pos;
        a->phys_info.vel = {{{0.0f, 0.0f, 30.0f}}};
        b->phys_info.vel = {{{0.0f, 0.0f, -30.0f}}};
        collision_pair pair;
        pair.a = a;
        pair.b = b;
        collision_handler_ship_ship(&pair);
    };
    const vec3d pos = {{{0.0f, 900.0f, 0.0f}}};
    multi_ship_record_queue_shot(a, &pos, &vmd_identity_matrix, 5, false);
    ASSERT_TRUE(multi_ship_record_rollback_pending());
    meet();
    EXPECT_EQ(a->phys_info.vel.z, 30.0f);
    EXPECT_EQ(b->phys_info.vel.z, -30.0f);

    multi_oo_level_init();
    meet();
    EXPECT_NE(a->phys_info.vel.z, 30.0f) << "outside a replay they push each other apart";
}

TEST(RollbackTracker, ObjectNumbersOutsideTheTableAreRefused)
{
    multi_oo_level_init();
    multi_ship_record_track_weapon(MAX_OBJECTS);
    multi_ship_record_track_weapon(-1);
    multi_ship_record_track_weapon(12);
    EXPECT_EQ(Oo_info.rollback_weapon_tracker, std::vector<int>{12});
    multi_oo_level_init();
}

} // namespace
