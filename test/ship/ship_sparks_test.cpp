// Hit sparks, gun flashes and the console settings of the ship effects.
#include "ship_damage_world.h"

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "mod_table/mod_table.h"
#include "particle/particle.h"
#include "ship/warp_params.h"
#include "weapon/muzzleflash.h"


namespace ship_damage_test {
namespace {

// Checks spark counts, spark slots, particle emitters, gun flashes and console commands by calling
// the ship effect functions and reading their global state. The fixture adds to DamageWorld a
// clean-up of the globals that outlive a test: multipliers, switches, muzzle flashes and
// particles. Tests place ships, add sparks with ship_add_hit_spark and then ask ship_spark_emitter
// about a slot, so the order of the hits decides the slot numbers. The mission test stands apart
// from the fixture, because it needs its own harness to start an edited mission.
class ShipSparks : public DamageWorld {
protected:
    // Puts back the globals before the world itself is torn down. The viewer mode and the player
    // flash setting are not among them, so the cockpit test resets those itself.
    void TearDown() override
    {
        // The console test reads 1.2 from particle_num before it ever sets it, so it depends on
        // this value.
        Particle_life = Particle_width = Particle_number = 1.2f;
        Bs_exp_fire_time_mult = 1.0f;
        Wash_on = true;
        Mflash_info.clear();
        Particles.clear();
        DamageWorld::TearDown();
    }

    // The offset runs along the world axes and ignores the ship's orientation, so it matches the
    // ship's own frame as long as the ship is not turned.
    static vec3d at(const object* objp, float x, float y, float z)
    {
        return vec3d{objp->pos.x + x, objp->pos.y + y, objp->pos.z + z};
    }
};

TEST_F(ShipSparks, HowManySparksAShipHolds)
{
    object* fighter = named("Alpha 2");
    ASSERT_TRUE(class_of(fighter).flags[Ship::Class_Flags::Fighter]);
    for (const auto& [hull, sparks] : {std::pair{1.0f, 1}, std::pair{0.5f, 2}, std::pair{0.2f, 3}}) {
        // The hull is set as a fraction of the ship's own maximum, so the expected counts do not
        // depend on the hit points in the table.
        fighter->hull_strength = hull * ship_of(fighter).ship_max_hull_strength;
        EXPECT_EQ(get_max_sparks(fighter), sparks) << hull;
    }
    object* cruiser = make_ship();
    // A ship that is not a fighter gets its count from the radius. The hull stays untouched in
    // this loop.
    for (const auto& [radius, sparks] : {std::pair{30.0f, 3}, std::pair{100.0f, 8}, std::pair{75.0f, 6}}) {
        cruiser->radius = radius;
        EXPECT_EQ(get_max_sparks(cruiser), sparks) << radius;
    }
}

TEST_F(ShipSparks, AHitOnAnExistingSparkOfAFullBigShipTakesItsSlot)
{
    object* cruiser = make_ship(Damage_class, vec3d{0.0f, 0.0f, 100.0f});
    // A radius of 30 allows three sparks, so the three hits below fill the ship exactly and a
    // fourth has to reuse a slot.
    cruiser->radius = 30.0f;
    const vec3d hits[] = {at(cruiser, 5, 0, 0), at(cruiser, -5, 0, 0), at(cruiser, 0, 0, 8)};
    ship& s = ship_of(cruiser);
    ship_add_hit_spark(cruiser, &hits[0], -1);
    EXPECT_EQ(s.next_spark_stamp, 1) << "the first spark starts the timer";
    ship_add_hit_spark(cruiser, &hits[1], -1);
    ship_add_hit_spark(cruiser, &hits[2], -1);
    ASSERT_EQ(s.num_hits, 3);

    // This point lies about 0.7 from the second hit, but more than 9 from the first and the third,
    // so slot 1 is the clear choice.
    const vec3d near_second = at(cruiser, -5.5f, 0.5f, 0);
    EXPECT_EQ(ship_choose_spark_to_replace(cruiser, &near_second), 1);
    ship_add_hit_spark(cruiser, &near_second, -1);
    EXPECT_EQ(s.num_hits, 3);
    // Sparks are kept in the ship's frame: the hit at world z 100 on a ship standing at z 100 is
    // stored with z 0.
    const vec3d local{-5.5f, 0.5f, 0.0f};
    EXPECT_TRUE(vm_vec_equal(&s.sparks[1].pos, &local));
}

TEST_F(ShipSparks, ASparkBehindTheWarpPlaneOfAnArrivingShipIsDark)
{
    object* arriving = make_ship(Damage_class, vec3d{0.0f, 0.0f, 100.0f});
    const int shipnum = arriving->instance;
    ship& s = ship_of(arriving);
    // The sparks sit 8 ahead of and 8 behind the centre, so slot 0 and slot 1 fall on different
    // sides of the warp plane.
    const vec3d front = at(arriving, 0, 0, 8);
    const vec3d back = at(arriving, 0, 0, -8);
    ship_add_hit_spark(arriving, &front, -1);
    ship_add_hit_spark(arriving, &back, -1);

    // The test sets up both halves of an arrival by hand, the stage flag and the warp effect. The
    // ship's smart pointer takes ownership of the effect.
    s.flags.set(Ship::Ship_Flags::Arriving_stage_1);
    s.warpin_effect.reset(new WarpEffect(arriving, WD_WARP_IN));
    particle_emitter pe;
    int type = 0;
    EXPECT_TRUE(ship_spark_emitter(shipnum, 0, false, &pe, &type));
    EXPECT_EQ(type, PARTICLE_FIRE);
    EXPECT_TRUE(vm_vec_equal(&pe.vel, &vmd_zero_vector)) << "no drift while arriving";
    EXPECT_FALSE(ship_spark_emitter(shipnum, 1, false, &pe, &type));

    // The warp effect stays in place, so it is the flag alone that brings the rear spark back.
    s.flags.remove(Ship::Ship_Flags::Arriving_stage_1);
    EXPECT_TRUE(ship_spark_emitter(shipnum, 1, false, &pe, &type));
}

TEST_F(ShipSparks, TheDefaultDamageSpewGrowsWithLargeModels)
{
    object* cruiser = make_ship();
    // The emitter is asked for slot 0 further down, so the ship needs one spark. Where it sits
    // does not matter here.
    ship_add_hit_spark(cruiser, &cruiser->pos, -1);
    // The size that counts is the radius of the model, not that of the object, so the cases change
    // the model.
    polygon_model* pm = model_get_by_id(class_of(cruiser).model_num);
    struct Case {
        float multipliers;
        float model_radius;
        int low;
        int high;
        float variance;
        float max_life;
    };
    // The plain values are 20 to 50 particles, variance 0.2 and life 1.5. With multipliers of 1.2
    // a model of radius 20 keeps them and one of 40 gets the full factor. Radius 30 lies halfway
    // and gets 1.1, so 20 becomes 22 and 1.5 becomes 1.65.
    const Case cases[] = {
        {1.0f, 60.0f, 20, 50, 0.2f, 1.5f},
        {1.2f, 40.0f, 24, 60, 0.24f, 1.8f},
        {1.2f, 30.0f, 22, 55, 0.22f, 1.65f},
        {1.2f, 20.0f, 20, 50, 0.2f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model_radius);
        Particle_life = Particle_width = Particle_number = c.multipliers;
        pm->radius = c.model_radius;
        particle_emitter pe;
        int type = 0;
        ASSERT_TRUE(ship_spark_emitter(cruiser->instance, 0, true, &pe, &type));
        EXPECT_EQ(type, PARTICLE_SMOKE);
        EXPECT_EQ(pe.num_low, c.low);
        EXPECT_EQ(pe.num_high, c.high);
        EXPECT_NEAR(pe.normal_variance, c.variance, 1e-5f);
        EXPECT_NEAR(pe.max_life, c.max_life, 1e-5f);
    }
}

TEST(MissionSparks, ADamagedShipFromTheMissionStartsWithSparks)
{
    kest::testing::GameHarness harness;
    std::string mission = kest::testing::GameHarness::fixture_mission();
    const std::size_t alpha2 = mission.find("$Name: Alpha 2");
    // The search starts at Alpha 2, so the hull line lands in that ship's entry and not in an
    // earlier one. If the name is not found, this search fails too, and one check covers both.
    const std::size_t cargo = mission.find("$Cargo 1: Nothing\n", alpha2);
    ASSERT_NE(cargo, std::string::npos);
    mission.insert(cargo + std::strlen("$Cargo 1: Nothing\n"), "+Initial Hull: 50\n");
    ASSERT_TRUE(harness.start(mission)) << harness.load_log();
    // A fighter at half its hull holds two sparks; a whole ship none.
    const ship& wingman = Ships[kest::testing::GameHarness::ship_index("Alpha 2")];
    EXPECT_EQ(wingman.num_hits, 2);
    EXPECT_EQ(wingman.sparks[0].submodel_num, -1);
    EXPECT_EQ(Ships[kest::testing::GameHarness::ship_index("Alpha 1")].num_hits, 0);
}

TEST_F(ShipSparks, AGunThatFiresAgainRestartsItsFlash)
{
    object* gunboat = make_ship();
    const int model = class_of(gunboat).model_num;
    const int laser = weapon_info_lookup("Pulse Laser");
    const vec3d nose_gun{0.0f, 0.0f, 9.0f};
    const vec3d tail_gun{0.0f, 0.0f, -9.0f};
    ship_flash_create(gunboat, model, &nose_gun, &gunboat->orient.fvec, true, laser);
    // Ship_flash_last is the index of the last entry in use, so 0 means one flash.
    ASSERT_EQ(Ship_flash_last, 0);
    EXPECT_EQ(Ship_flash[0].objnum, OBJ_INDEX(gunboat));
    EXPECT_EQ(Ship_flash[0].light_index, 0) << "the nearest flashing light";
    EXPECT_FLOAT_EQ(Ship_flash[0].flash_period, 0.25f);

    // The time is moved on by hand so that a restart can be told from a call that did nothing.
    Ship_flash[0].flash_time = 0.1f;
    ship_flash_create(gunboat, model, &nose_gun, &gunboat->orient.fvec, true, laser);
    EXPECT_EQ(Ship_flash_last, 0);
    EXPECT_FLOAT_EQ(Ship_flash[0].flash_time, 0.0f);

    // The tail gun is nearest to another light, so it gets its own entry although the ship is the
    // same. With the flag false the flash lasts 0.5 instead of 0.25.
    ship_flash_create(gunboat, model, &tail_gun, &gunboat->orient.fvec, false, laser);
    ASSERT_EQ(Ship_flash_last, 1);
    EXPECT_EQ(Ship_flash[1].light_index, 1);
    EXPECT_FLOAT_EQ(Ship_flash[1].flash_period, 0.5f);
}

TEST_F(ShipSparks, ThePlayerInTheCockpitSeesOnlyTheLightFlash)
{
    // A muzzle flash of one blob, so that each flash makes one particle.
    mflash_info flash;
    std::strcpy(flash.name, "Test Flash");
    mflash_blob_info blob;
    blob.anim_id = bm_load_animation("ExpSmall");
    ASSERT_GE(blob.anim_id, 0);
    blob.radius = 1.0f;
    flash.blobs.push_back(blob);
    Mflash_info.push_back(flash);
    const int laser = weapon_info_lookup("Pulse Laser");
    // The weapon names its flash by index, and 0 is the flash just added as long as the list was
    // empty before.
    Weapon_info[static_cast<std::size_t>(laser)].muzzle_flash = 0;
    // The model is passed separately from the shooter, so all the cases share one model and one
    // gun position.
    const int scarab = class_of(make_ship()).model_num;
    const vec3d gun{0.0f, 0.0f, 9.0f};

    struct Case {
        const char* name;
        object* shooter;
        int view;
        bool setting;
        std::size_t particles;
    };
    object* wingman = named("Alpha 2");
    // The particle is left out when three things meet: the shooter is the player, the view is not
    // external and the setting is off. Each of the other rows changes one of them.
    const Case cases[] = {
        {"another ship", wingman, 0, false, 1},
        {"the player in the cockpit", Player_obj, 0, false, 0},
        {"the player from outside", Player_obj, VM_EXTERNAL, false, 1},
        {"the player with the setting on", Player_obj, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The particles of the case before would otherwise be counted again.
        Particles.clear();
        viewer_mode_bits = c.view;
        Render_player_muzzle_flashes = c.setting;
        ship_flash_create(c.shooter, scarab, &gun, &c.shooter->orient.fvec, true, laser);
        EXPECT_EQ(Particles.size(), c.particles);
        bool light_flash = false;
        // The bound is inclusive because Ship_flash_last is an index and not a count.
        for (int i = 0; i <= Ship_flash_last; ++i) {
            light_flash = light_flash || Ship_flash[i].objnum == OBJ_INDEX(c.shooter);
        }
        EXPECT_TRUE(light_flash);
    }
    viewer_mode_bits = 0;
    Render_player_muzzle_flashes = false;
}

TEST_F(ShipSparks, TheConsoleSetsTheSparkMultipliersAndTheSwitches)
{
    using kest::testing::GameHarness;
    // Values outside the range are pulled to its nearest end and the reply shows the result: 7
    // becomes 5, a width of -1 becomes 0 and a fire time multiplier of 0 becomes 0.1.
    EXPECT_EQ(GameHarness::run_console("particle_life 7"), "Particle_life set to 5.000000");
    EXPECT_FLOAT_EQ(Particle_life, 5.0f);
    EXPECT_EQ(GameHarness::run_console("particle_num ?"), "Particle_number : 1.200000");
    EXPECT_EQ(GameHarness::run_console("particle_width -1"), "Particle_width set to 0.000000");
    EXPECT_EQ(GameHarness::run_console("bs_exp_fire_time_mult 0"), "Bs_exp_fire_time_mult set to 0.100000");
    EXPECT_FLOAT_EQ(Bs_exp_fire_time_mult, 0.1f);

    // A switch command without an argument toggles, so this gives FALSE because Wash_on starts out
    // true.
    EXPECT_EQ(GameHarness::run_console("engine_wash"), "Wash_on set to FALSE");
    EXPECT_FALSE(Wash_on);
    // Asking for the status reports the switch and leaves it as it is.
    EXPECT_EQ(GameHarness::run_console("bs_exp_fire_low status"), "Bs_exp_fire_low = TRUE");
    EXPECT_EQ(GameHarness::run_console("bs_exp_fire_low help"),
        "Usage: bs_exp_fire_low [bool]\nSets Bs_exp_fire_low to true or false.  If nothing passed, then toggles it.");
}

} // namespace
} // namespace ship_damage_test
