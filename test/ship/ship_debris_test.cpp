// Ships breaking up: live debris of destroyed submodels, hull debris, and
// the speed limits every piece of a class obeys.
#include "ship_damage_world.h"

#include "debris/debris.h"
#include "math/random.h"
#include "model/model_debris.h"

#include <vector>

namespace ship_damage_test {
namespace {

class ShipDebris : public DamageWorld {
protected:
    void SetUp() override
    {
        DamageWorld::SetUp();
        wreck = make_ship(Damage_class, vec3d{0.0f, 0.0f, 400.0f});
        ASSERT_NE(wreck, nullptr);
        spinner = subsystem(wreck, "spinner");
    }

    submodel_instance& spinner_instance()
    {
        return *spinner->submodel_instance_1;
    }

    // The debris objects made so far.
    static std::vector<object*> pieces()
    {
        std::vector<object*> found;
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            if (objp->type == OBJ_DEBRIS) {
                found.push_back(objp);
            }
        }
        for (object* objp = GET_FIRST(&obj_pending_list); objp != END_OF_LIST(&obj_pending_list);
             objp = GET_NEXT(objp)) {
            if (objp->type == OBJ_DEBRIS) {
                found.push_back(objp);
            }
        }
        return found;
    }

    // The velocity of the one live piece released with the spinner turning at
    // rate (radians per second), from a fixed random sequence.
    vec3d live_piece_velocity(float rate, float speed_factor)
    {
        spinner_instance().current_turn_rate = rate;
        const std::size_t before = pieces().size();
        kest_srand(1234);
        model_release_live_debris(wreck, &ship_of(wreck), spinner, &wreck->pos, speed_factor);
        const std::vector<object*> now = pieces();
        EXPECT_EQ(now.size(), before + 1);
        return now.empty() ? vmd_zero_vector : now.back()->phys_info.vel;
    }

    object* wreck = nullptr;
    ship_subsys* spinner = nullptr;
};

TEST_F(ShipDebris, LiveDebrisComesOnlyFromSubmodelsThatHaveSome)
{
    model_release_live_debris(wreck, &ship_of(wreck), subsystem(wreck, "turret01"), &wreck->pos, 1.0f);
    EXPECT_TRUE(pieces().empty()) << "the turret has no live debris";

    spinner->flags.set(Ship::Subsystem_Flags::No_live_debris);
    model_release_live_debris(wreck, &ship_of(wreck), spinner, &wreck->pos, 1.0f);
    EXPECT_TRUE(pieces().empty());

    spinner->flags.remove(Ship::Subsystem_Flags::No_live_debris);
    model_release_live_debris(wreck, &ship_of(wreck), spinner, &wreck->pos, 1.0f);
    ASSERT_EQ(pieces().size(), 1u);
    const debris& piece = Debris[static_cast<std::size_t>(pieces()[0]->instance)];
    EXPECT_EQ(piece.is_hull, 1);
    EXPECT_STREQ(model_get_by_id(piece.model_num)->submodel[static_cast<std::size_t>(piece.submodel_num)].name,
        "debris-spinner");
}

TEST_F(ShipDebris, ATurningSubmodelThrowsItsPiecesAlongItsTurn)
{
    // No explosion either, so that both pieces draw the same random values.
    Num_fireball_types = 0;
    // Still: the pieces fly as the debris code throws them.
    const vec3d still = live_piece_velocity(0.0f, 2.5f);
    const debris first = Debris[static_cast<std::size_t>(pieces().back()->instance)];
    const vec3d where = pieces().back()->pos;
    kest_srand(1234);
    object* same = debris_spawn(wreck, first.model_num, first.submodel_num, &where, &wreck->pos, true, 2.5f);
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(vm_vec_equal(&still, &same->phys_info.vel));

    // Turning at 1 rad/s about y, 2 units from the axis: the turn adds k x 2
    // along the turn, and a speed factor above 1 is k.
    const vec3d turning = live_piece_velocity(1.0f, 2.5f);
    vec3d added;
    vm_vec_sub(&added, &turning, &still);
    EXPECT_NEAR(vm_vec_mag(&added), 2.5f * 2.0f, 1e-3f);
    EXPECT_NEAR(added.x, 0.0f, 1e-3f);
    EXPECT_NEAR(added.y, 0.0f, 1e-3f);
}

TEST_F(ShipDebris, SubmodelZeroReleasesTheHullPiecesWhateverTheCount)
{
    polygon_model* pm = model_get_by_id(class_of(wreck).model_num);
    ASSERT_EQ(pm->detail[0], 0);
    model_release_submodel_debris(wreck, 0, 0, &wreck->pos);
    const std::vector<object*> made = pieces();
    ASSERT_EQ(made.size(), 2u) << "the hull piece and the spinner's live piece";
    std::vector<std::string> names;
    for (object* objp : made) {
        const debris& piece = Debris[static_cast<std::size_t>(objp->instance)];
        names.push_back(pm->submodel[static_cast<std::size_t>(piece.submodel_num)].name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"debris01", "debris-spinner"}));
    EXPECT_TRUE(spinner_instance().blown_off);

    // A blown-off submodel releases nothing more.
    model_release_submodel_debris(wreck, 0, 0, &wreck->pos);
    EXPECT_EQ(pieces().size(), 3u);
}

TEST_F(ShipDebris, EveryPieceKeepsToTheClassSpeedRange)
{
    ship_info& sip = class_of(wreck);
    sip.debris_min_speed = 10.0f;
    sip.debris_max_speed = 20.0f;
    for (int i = 0; i < 10; ++i) {
        model_release_submodel_debris(wreck, 0, 0, &wreck->pos);
    }
    ASSERT_GE(pieces().size(), 10u);
    for (object* objp : pieces()) {
        const float speed = vm_vec_mag(&objp->phys_info.vel);
        EXPECT_GE(speed, 10.0f - 1e-4f);
        EXPECT_LT(speed, 20.0f);
    }

    // Only a floor: slow pieces speed up; a piece at rest takes the ship's
    // forward direction.
    sip.debris_max_speed = -1.0f;
    object* piece = pieces().front();
    piece->phys_info.vel = vmd_zero_vector;
    ASSERT_TRUE(shipfx_limit_debris_velocity(piece, &ship_of(wreck)));
    const vec3d expected{0.0f, 0.0f, 10.0f};
    EXPECT_TRUE(vm_vec_equal(&piece->phys_info.vel, &expected));
    EXPECT_FALSE(shipfx_limit_debris_velocity(nullptr, &ship_of(wreck)));
}

} // namespace
} // namespace ship_damage_test
