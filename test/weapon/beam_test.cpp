// Beams in the running game: firing from the fixture gunship's turret and
// from ships, and the aiming of each beam type.
#include "weapon_world.h"

#include "weapon/beam.h"

#include "model/model.h"
#include "model/model_subsystem.h"
#include "osapi/dialogs.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"

#include <cmath>
#include <string>

using weapon_flight_test::WeaponWorld;

namespace {

const char* const Beam_classes = "#Secondary Weapons\n"
                                 "$Name: Beam Bomb\n$Velocity: 100.0\n$Lifetime: 5.0\n"
                                 "$Flags: ( \"Spawn Lance Beam, 2\" )\n"
                                 "#End\n"
                                 "#Beam Weapons\n"
                                 "$Name: Slash Beam\n$Damage: 20\n$Flags: ( \"beam\" )\n"
                                 "$BeamInfo:\n+Type: 1\n+Life: 2.0\n+Warmup: 500\n+Warmdown: 500\n"
                                 "+Beam Flags: ( \"burst shares random target\" )\n"
                                 "$Section:\n+Width: 4.0\n+Texture: beam_core\n"
                                 "$Name: Flak Beam\n$Damage: 5\n$Flags: ( \"beam\" )\n"
                                 "$BeamInfo:\n+Type: 3\n+Life: 1.0\n+Warmup: 100\n+Warmdown: 100\n"
                                 "+Miss Factor: 10.0 10.0 10.0 10.0 10.0\n+Shots: 9\n+Initial Width Factor: 0.05\n"
                                 "$Section:\n+Width: 3.0\n+Texture: beam_core\n"
                                 "$Name: Lance E\n$Damage: 1000\n$Flags: ( \"beam\" )\n"
                                 "$BeamInfo:\n+Type: 4\n+Life: 1.0\n+Warmup: 100\n+Warmdown: 100\n+BeamWidth: 20.0\n"
                                 "$Section:\n+Width: 2.0\n+Texture: beam_core\n"
                                 "#End\n";

class BeamFiring : public WeaponWorld {
protected:
    void start()
    {
        m_harness.keep_log_category("Beam");
        m_harness.keep_log_category("BEAM");
        load(Beam_classes);
        m_gunship = kest::testing::GameHarness::ship_object("Gunship");
        ASSERT_NE(m_gunship, nullptr);
        ship& gunship = Ships[m_gunship->instance];
        for (ship_subsys* ss = gunship.subsys_list.next; ss != &gunship.subsys_list; ss = ss->next) {
            if (ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_TURRET) {
                m_turret = ss;
            }
        }
        ASSERT_NE(m_turret, nullptr);
        log();
    }

    // A fixture wedge above the gunship, where its upward turret sees it.
    int target_above(float height = 400.0f)
    {
        return make_ship("Fixture Wedge", vec3d{m_gunship->pos.x, m_gunship->pos.y + height, m_gunship->pos.z});
    }

    beam_fire_request turret_request(const char* beam_class, int target_objnum)
    {
        beam_fire_request request;
        request.beam_info_index = weapon_class(beam_class);
        request.shooter = m_gunship;
        request.turret = m_turret;
        request.accuracy = 1.0f;
        request.target = target_objnum >= 0 ? &Objects[target_objnum] : nullptr;
        request.fire_method = BeamFireMethod::Turret;
        return request;
    }

    static beam& beam_at(int objnum) { return Beams[Objects[objnum].instance]; }

    object* m_gunship = nullptr;
    ship_subsys* m_turret = nullptr;
};

TEST_F(BeamFiring, LaunchRefusesBadRequests)
{
    start();
    const int target = target_above();

    beam_fire_request no_target = turret_request("Lance Beam", -1);
    EXPECT_EQ(beam_launch(&no_target), -1);

    beam_fire_request not_a_beam = turret_request("Turret Laser", target);
    EXPECT_EQ(beam_launch(&not_a_beam), -1);
    const int classes = weapon_info_size();
    EXPECT_TRUE(contains(log(), "beam_info_index (" + std::to_string(not_a_beam.beam_info_index) +
                                    ") invalid (either <0, >= " + std::to_string(classes) +
                                    ", or not actually a beam)!"));

    beam_fire_request bad_method = turret_request("Lance Beam", target);
    bad_method.fire_method = static_cast<BeamFireMethod>(6);
    {
        kest::testing::ScopedExceptionMode exceptions;
        try {
            beam_launch(&bad_method);
            ADD_FAILURE() << "no assertion";
        } catch (const os::dialogs::AssertException& e) {
            EXPECT_TRUE(contains(e.what(), "Unrecognized beam fire method in beam_has_valid_params"));
        }
    }

    // With the pool used up the next request is refused before any check:
    // even the unknown method asserts nothing.
    EXPECT_EQ(Beam_count, 0);
    beam_fire_request ok = turret_request("Lance Beam", target);
    for (int i = 0; i < MAX_BEAMS; ++i) {
        ASSERT_GE(beam_launch(&ok), 0) << i;
    }
    EXPECT_EQ(Beam_count, MAX_BEAMS);
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_EQ(beam_launch(&bad_method), -1);
    EXPECT_EQ(beam_launch(&ok), -1);
}

TEST_F(BeamFiring, LaunchedBeamTakesItsClass)
{
    start();
    const int target = target_above();
    beam_fire_request request = turret_request("Lance Beam", target);
    const stamp before = stamp_now();
    const int objnum = beam_launch(&request);
    ASSERT_GE(objnum, 0);
    const object& objp = Objects[objnum];
    EXPECT_EQ(objp.type, OBJ_BEAM);
    EXPECT_FLOAT_EQ(objp.radius, 1.0f);
    EXPECT_TRUE(objp.flags[Object::Object_Flags::Collides]);
    EXPECT_EQ(objp.parent, OBJ_INDEX(m_gunship));
    const beam& b = beam_at(objnum);
    EXPECT_EQ(b.objnum, objnum);
    EXPECT_EQ(b.type, BEAM_TYPE_A);
    EXPECT_FLOAT_EQ(b.life_left, 3.0f);
    EXPECT_FLOAT_EQ(b.life_total, 3.0f);
    EXPECT_FLOAT_EQ(b.range, 3000.0f);
    EXPECT_FLOAT_EQ(b.damage_threshold, 0.8f);
    EXPECT_FLOAT_EQ(b.beam_collide_width, 16.0f); // the widest section
    EXPECT_EQ(b.team, Ships[m_gunship->instance].team);
    EXPECT_EQ(b.warmdown_stamp, -1);
    EXPECT_GE(b.warmup_stamp - before, 1500);
    EXPECT_LE(b.warmup_stamp - stamp_now(), 1500);
    EXPECT_EQ(beam_weapon_class(&objp), weapon_class("Lance Beam"));
    EXPECT_EQ(beam_parent_object(&objp), OBJ_INDEX(m_gunship));
    EXPECT_EQ(Beam_count, 1);

    // Default range, and a width factor never below 0.1.
    beam_fire_request flak = turret_request("Flak Beam", target);
    const int flak_obj = beam_launch(&flak);
    ASSERT_GE(flak_obj, 0);
    EXPECT_FLOAT_EQ(beam_at(flak_obj).range, BEAM_DEFAULT_RANGE);
    EXPECT_FLOAT_EQ(beam_at(flak_obj).current_width_factor, 0.1f);

    beam_release(&beam_at(objnum));
    EXPECT_EQ(Objects[objnum].type == OBJ_BEAM && Objects[objnum].signature != 0 &&
                  !Objects[objnum].flags[Object::Object_Flags::Should_be_dead],
        false);
    EXPECT_EQ(Beam_count, 1);
    EXPECT_TRUE(contains(log(), "Recycled beam (1 beams remaining)\n"));
}

TEST_F(BeamFiring, TypeChangesAtLaunch)
{
    start();
    const int wedge = target_above();
    const int wedge_radar = 0;

    // A type D beam at a ship type whose beams hit easily fires as type A.
    const int cruiser = make_ship(kest::testing::GameHarness::Turret_class, vec3d{m_gunship->pos.x, 600.0f, m_gunship->pos.z});
    beam_fire_request at_cruiser = turret_request("Flak Beam", cruiser);
    const int d_at_cruiser = beam_launch(&at_cruiser);
    ASSERT_GE(d_at_cruiser, 0);
    EXPECT_EQ(beam_at(d_at_cruiser).type, BEAM_TYPE_A);
    beam_fire_request at_fighter = turret_request("Flak Beam", wedge);
    const int d_at_fighter = beam_launch(&at_fighter);
    ASSERT_GE(d_at_fighter, 0);
    EXPECT_EQ(beam_at(d_at_fighter).type, BEAM_TYPE_D);

    // A slash at a subsystem fires as type A.
    beam_fire_request slash = turret_request("Slash Beam", wedge);
    slash.target_subsys = ship_get_indexed_subsys(&Ships[Objects[wedge].instance], wedge_radar);
    ASSERT_NE(slash.target_subsys, nullptr);
    const int a_beam = beam_launch(&slash);
    ASSERT_GE(a_beam, 0);
    EXPECT_EQ(beam_at(a_beam).type, BEAM_TYPE_A);

    // The fighter-beam fire flag makes a targeting laser, aimed along the nose.
    Ships[m_gunship->instance].weapon_energy = 50.0f;
    beam_fire_request laser = turret_request("Slash Beam", -1);
    laser.fire_method = BeamFireMethod::Primary_bank;
    laser.bfi_flags = BFIF_IS_FIGHTER_BEAM;
    laser.targeting_laser_offset = vec3d{0.0f, 2.0f, 0.0f};
    const int c_beam = beam_launch(&laser);
    ASSERT_GE(c_beam, 0);
    const beam& c = beam_at(c_beam);
    EXPECT_EQ(c.type, BEAM_TYPE_C);
    vec3d expected_start;
    vm_vec_scale_add(&expected_start, &m_gunship->pos, &m_gunship->orient.uvec, 2.0f);
    EXPECT_NEAR(vm_vec_dist(&c.last_start, &expected_start), 0.0f, 1e-3f);
    vec3d span;
    vm_vec_sub(&span, &c.last_shot, &c.last_start);
    EXPECT_NEAR(vm_vec_mag(&span), BEAM_DEFAULT_RANGE, 0.5f);
    EXPECT_NEAR(vm_vec_dot_product(&span, &m_gunship->orient.fvec), BEAM_DEFAULT_RANGE, 0.5f);
}

TEST_F(BeamFiring, DetonationFiresChildBeams)
{
    start();
    const int wedge = make_ship("Fixture Wedge", vec3d{0.0f, 500.0f, 0.0f});
    const int bomb = fire("Beam Bomb", wedge);
    ASSERT_GE(bomb, 0);
    Objects[bomb].pos = vec3d{50.0f, 520.0f, 80.0f};
    spawn_child_weapons(&Objects[bomb]);
    ASSERT_EQ(Beam_count, 2);
    for (const beam* b = Beam_used_list.next; b != &Beam_used_list; b = b->next) {
        EXPECT_EQ(b->weapon_info_index, weapon_class("Lance Beam"));
        EXPECT_EQ(b->flags & (BF_FLOATING_BEAM | BF_TARGETING_COORDS), BF_FLOATING_BEAM | BF_TARGETING_COORDS);
        EXPECT_EQ(b->objp, &Objects[wedge]);
        EXPECT_EQ(b->firingpoint, -1);
        EXPECT_NEAR(vm_vec_dist(&b->last_start, &Objects[bomb].pos), 0.0f, 1e-4f);
        EXPECT_NEAR(vm_vec_dist(&b->last_shot, &b->target_pos1), 0.0f, 1e-4f);
        EXPECT_NEAR(vm_vec_dist(&b->last_shot, &b->last_start), Objects[bomb].radius, 1e-3f);
    }
}

TEST_F(BeamFiring, FiringChecks)
{
    start();
    const int target = target_above();
    beam_fire_request request = turret_request("Lance Beam", target);

    // A targeting laser of a ship without weapon energy is refused at firing.
    Ships[m_gunship->instance].weapon_energy = 0.0f;
    beam_fire_request laser = turret_request("Slash Beam", -1);
    laser.fire_method = BeamFireMethod::Primary_bank;
    laser.bfi_flags = BFIF_IS_FIGHTER_BEAM;
    EXPECT_EQ(beam_launch(&laser), -1);
    std::string text = log();
    EXPECT_TRUE(contains(text, "Killing beam at initial fire because of illegal targeting!!!\n"));
    EXPECT_TRUE(contains(text, "Recycled beam (0 beams remaining)\n"));
    EXPECT_EQ(Beam_count, 0);

    // A shooter replaced since firing kills the beam.
    const int objnum = beam_launch(&request);
    ASSERT_GE(objnum, 0);
    beam& b = beam_at(objnum);
    EXPECT_EQ(beam_check_fire(&b), 1);
    b.sig = m_gunship->signature + 1;
    EXPECT_EQ(beam_check_fire(&b), -1);
    EXPECT_TRUE(contains(log(), "BEAM : killing beam because of invalid parent object SIGNATURE!\n"));
    EXPECT_EQ(beam_parent_object(&Objects[objnum]), -1);
    b.sig = m_gunship->signature;

    // A disrupted or destroyed turret kills it.
    m_turret->disruption_stamp = stamp_from_now(5000);
    EXPECT_EQ(beam_check_fire(&b), -1);
    m_turret->disruption_stamp = 1;
    const float hits = m_turret->current_hits;
    m_turret->current_hits = 0.0f;
    EXPECT_EQ(beam_check_fire(&b), -1);
    EXPECT_TRUE(contains(log(), "BEAM : killing beam because turret has been destroyed!\n"));
    m_turret->current_hits = hits;
    EXPECT_EQ(beam_check_fire(&b), 1);

    // Below the gunship the upward turret cannot fire.
    const int below = target_above(-400.0f);
    beam_fire_request low = turret_request("Lance Beam", below);
    EXPECT_EQ(beam_launch(&low), -1);
    text = log();
    EXPECT_TRUE(contains(text, "BEAM : powering beam down because of FOV condition!\n"));
    EXPECT_TRUE(contains(text, "Killing beam at initial fire because of illegal targeting!!!\n"));
}

TEST_F(BeamFiring, TypeDShotAimsGrow)
{
    start();
    const int target = target_above();
    beam_fire_request request = turret_request("Flak Beam", target);
    const int objnum = beam_launch(&request);
    ASSERT_GE(objnum, 0);
    beam& b = beam_at(objnum);
    ASSERT_EQ(b.type, BEAM_TYPE_D);
    EXPECT_EQ(b.binfo.shot_count, 5); // 9 asked

    beam_compute_aim_info(&b, 1.0f, 3, 0);
    EXPECT_EQ(b.binfo.shot_count, 3);
    const float limits[3] = {11.0f, 13.0f, 15.4f};
    float largest[3] = {};
    for (int round = 0; round < 400; ++round) {
        beam_compute_aim_info(&b, 1.0f, 3, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(b.binfo.shot_aim[i], 0.0f);
            EXPECT_LT(b.binfo.shot_aim[i], limits[i] + 1e-4f) << i;
            largest[i] = std::max(largest[i], b.binfo.shot_aim[i]);
        }
    }
    EXPECT_GT(largest[1], 11.0f);
    EXPECT_GT(largest[2], 13.0f);
}

TEST_F(BeamFiring, SlashUsesTheSeedsOctantRow)
{
    start();
    const int target = target_above();
    const object& target_obj = Objects[target];
    const int model_num = beam_target_model(&target_obj);
    ASSERT_GE(model_num, 0);
    struct Case {
        int seed;
        int row;
    };
    for (const Case& c : {Case{13, 5}, Case{-3, 5}, Case{-13, 3}}) {
        beam_fire_request request = turret_request("Slash Beam", target);
        request.burst_seed = c.seed;
        const int objnum = beam_launch(&request);
        ASSERT_GE(objnum, 0) << c.seed;
        const beam& b = beam_at(objnum);
        vec3d p1;
        vec3d p2;
        beam_octant_corners(&target_obj, model_num, c.row, &p1, &p2);
        vec3d dir1;
        vm_vec_sub(&dir1, &p1, &b.last_start);
        vm_vec_normalize(&dir1);
        vec3d dir2;
        vm_vec_sub(&dir2, &p2, &b.last_start);
        vm_vec_normalize(&dir2);
        EXPECT_NEAR(vm_vec_dist(&dir1, &b.binfo.dir_a), 0.0f, 1e-4f) << c.seed;
        EXPECT_NEAR(vm_vec_dist(&dir2, &b.binfo.dir_b), 0.0f, 1e-4f) << c.seed;
        vec3d expected_end;
        vm_vec_scale_add(&expected_end, &b.last_start, &b.binfo.dir_a, BEAM_DEFAULT_RANGE);
        EXPECT_NEAR(vm_vec_dist(&expected_end, &b.last_shot), 0.0f, 0.05f) << c.seed;
    }
}

TEST_F(BeamFiring, EndPointsByType)
{
    start();
    const int target = target_above();

    // Type A at a subsystem passes through it to twice its distance.
    beam_fire_request at_subsys = turret_request("Lance Beam", target);
    at_subsys.target_subsys = ship_get_indexed_subsys(&Ships[Objects[target].instance], 0);
    ASSERT_NE(at_subsys.target_subsys, nullptr);
    const int a_beam = beam_launch(&at_subsys);
    ASSERT_GE(a_beam, 0);
    const beam& a = beam_at(a_beam);
    vec3d subsys_pos;
    ASSERT_TRUE(subsystem_world_position(&subsys_pos, &Objects[target], at_subsys.target_subsys));
    vec3d doubled;
    vm_vec_sub(&doubled, &subsys_pos, &a.last_start);
    vm_vec_scale_add(&doubled, &a.last_start, &doubled, 2.0f);
    EXPECT_NEAR(vm_vec_dist(&doubled, &a.last_shot), 0.0f, 1e-3f);

    // Type E runs exactly its range along the turret's direction.
    beam_fire_request along = turret_request("Lance E", target);
    const int e_beam = beam_launch(&along);
    ASSERT_GE(e_beam, 0);
    const beam& e = beam_at(e_beam);
    vec3d span;
    vm_vec_sub(&span, &e.last_shot, &e.last_start);
    EXPECT_NEAR(vm_vec_mag(&span), BEAM_DEFAULT_RANGE, 0.05f);
    EXPECT_NEAR(vm_vec_dot_product(&span, &m_gunship->orient.uvec), BEAM_DEFAULT_RANGE, 0.05f);
}

} // namespace
