// Beams in the running game: firing from the fixture gunship's turret and
// from ships, the aiming of each beam type, the collision handlers with their
// hit records, beam damage and the beam console commands.
#include "weapon_test_fixture.h"
#include "weapon_world.h"
#include "script_override.h"

#include "weapon/beam.h"

#include "ai/ai_profiles.h"
#include "hud/hudshield.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "object/objectshield.h"
#include "osapi/dialogs.h"
#include "scripting/scripting.h"
#include "ship/armor.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"

#include <algorithm>
#include <cmath>
#include <string>

using weapon_flight_test::WeaponWorld;
using weapon_test::run_console;

namespace {

// Class table loaded by start(). The type numbers count from zero, so 3 fires as BEAM_TYPE_D and 4
// is type E. Flak Beam asks for 9 shots and a width factor of 0.05, which the tests expect to be
// limited to 5 and 0.1. The three beams here name no range and so get BEAM_DEFAULT_RANGE. The 2 in
// the bomb's flag is the number of child beams the detonation test counts.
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

// Fixture with a gunship and one of its turrets as the shooter. A test must call start() before it
// uses the helpers, since m_gunship and m_turret are null until then. The call belongs inside
// ASSERT_NO_FATAL_FAILURE, because a fatal failure in start() merely returns from start() and the
// test would run on with null pointers.
class BeamFiring : public WeaponWorld {
protected:
    void start()
    {
        // Both spellings are kept because the beam messages that the tests look for are checked
        // through this log.
        m_harness.keep_log_category("Beam");
        m_harness.keep_log_category("BEAM");
        ASSERT_NO_FATAL_FAILURE(load(Beam_classes));
        m_gunship = kest::testing::GameHarness::ship_object("Gunship");
        ASSERT_NE(m_gunship, nullptr);
        ship& gunship = Ships[m_gunship->instance];
        // The subsystem list is a ring whose head is subsys_list itself, so coming back to the
        // head ends the walk. With several turrets the last one found is used.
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

    // Builds a complete request for a shot from the turret; tests then change single fields of the
    // copy they get. A negative target number leaves the target null.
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

    // Expects the number of a live beam object: the instance of an object of another type would
    // index Beams wrongly, and a failed launch gives -1. Tests therefore check the result of
    // beam_launch first.
    static beam& beam_at(int objnum) { return Beams[Objects[objnum].instance]; }

    object* m_gunship = nullptr;
    ship_subsys* m_turret = nullptr;
};

TEST_F(BeamFiring, LaunchRefusesBadRequests)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();

    // A turret shot without a target is refused, whereas the fighter-beam request in
    // TypeChangesAtLaunch launches without one.
    beam_fire_request no_target = turret_request("Lance Beam", -1);
    EXPECT_EQ(beam_launch(&no_target), -1);

    // The index itself is in range, so this request reaches the last of the conditions that the
    // message lists.
    beam_fire_request not_a_beam = turret_request("Turret Laser", target);
    EXPECT_EQ(beam_launch(&not_a_beam), -1);
    const int classes = weapon_info_size();
    EXPECT_TRUE(contains(log(), "beam_info_index (" + std::to_string(not_a_beam.beam_info_index) +
                                    ") invalid (either <0, >= " + std::to_string(classes) +
                                    ", or not actually a beam)!"));

    beam_fire_request bad_method = turret_request("Lance Beam", target);
    bad_method.fire_method = static_cast<BeamFireMethod>(6);
    {
        // The block ends exception mode again before the launches that fill the pool.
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
    // One request can be launched repeatedly; each launch takes a beam of its own from the pool.
    for (int i = 0; i < MAX_BEAMS; ++i) {
        ASSERT_GE(beam_launch(&ok), 0) << i;
    }
    EXPECT_EQ(Beam_count, MAX_BEAMS);
    // In exception mode an assertion would leave beam_launch as an exception and fail the test. A
    // plain -1 for the bad method thus shows that the full pool was noticed first.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_EQ(beam_launch(&bad_method), -1);
    EXPECT_EQ(beam_launch(&ok), -1);
}

TEST_F(BeamFiring, LaunchedBeamTakesItsClass)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();
    beam_fire_request request = turret_request("Lance Beam", target);
    // Taken before the launch so that the warmup time can be bounded from both sides.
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
    // The launch happened at some moment between before and now, and the stamp is that moment plus
    // 1500. Measured from before it is at least 1500 ahead, measured from now at most 1500,
    // however long the launch took.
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
    // Accepts either way of ending the object: the slot is no longer a beam with a signature, or
    // it is still there but marked Should_be_dead.
    EXPECT_EQ(Objects[objnum].type == OBJ_BEAM && Objects[objnum].signature != 0 &&
                  !Objects[objnum].flags[Object::Object_Flags::Should_be_dead],
        false);
    // The flak beam is still alive, so one remains, and the log line names the same number.
    EXPECT_EQ(Beam_count, 1);
    EXPECT_TRUE(contains(log(), "Recycled beam (1 beams remaining)\n"));
}

TEST_F(BeamFiring, TypeChangesAtLaunch)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int wedge = target_above();
    const int wedge_radar = 0;

    // A type D beam at a ship type whose beams hit easily fires as type A.
    const int cruiser = make_ship(kest::testing::GameHarness::Turret_class, vec3d{m_gunship->pos.x, 600.0f, m_gunship->pos.z});
    beam_fire_request at_cruiser = turret_request("Flak Beam", cruiser);
    const int d_at_cruiser = beam_launch(&at_cruiser);
    ASSERT_GE(d_at_cruiser, 0);
    EXPECT_EQ(beam_at(d_at_cruiser).type, BEAM_TYPE_A);
    // Same class and same turret as before; the target alone decides whether the type stays D.
    beam_fire_request at_fighter = turret_request("Flak Beam", wedge);
    const int d_at_fighter = beam_launch(&at_fighter);
    ASSERT_GE(d_at_fighter, 0);
    EXPECT_EQ(beam_at(d_at_fighter).type, BEAM_TYPE_D);

    // A slash at a subsystem fires as type A.
    beam_fire_request slash = turret_request("Slash Beam", wedge);
    // Index 0 picks the first subsystem of the wedge. The assertion below matters, because with a
    // null subsystem this would be an ordinary slash at the ship.
    slash.target_subsys = ship_get_indexed_subsys(&Ships[Objects[wedge].instance], wedge_radar);
    ASSERT_NE(slash.target_subsys, nullptr);
    const int a_beam = beam_launch(&slash);
    ASSERT_GE(a_beam, 0);
    EXPECT_EQ(beam_at(a_beam).type, BEAM_TYPE_A);

    // The fighter-beam fire flag makes a targeting laser, aimed along the nose.
    Ships[m_gunship->instance].weapon_energy = 50.0f;
    beam_fire_request laser = turret_request("Slash Beam", -1);
    // The request names no target, so the direction has to come from the shooter. The weapon
    // energy set above is needed too: FiringChecks shows the same kind of request refused at zero
    // energy.
    laser.fire_method = BeamFireMethod::Primary_bank;
    laser.bfi_flags = BFIF_IS_FIGHTER_BEAM;
    laser.targeting_laser_offset = vec3d{0.0f, 2.0f, 0.0f};
    const int c_beam = beam_launch(&laser);
    ASSERT_GE(c_beam, 0);
    const beam& c = beam_at(c_beam);
    EXPECT_EQ(c.type, BEAM_TYPE_C);
    vec3d expected_start;
    // The offset is in the ship's own axes, so its y of 2 moves the start two units along the
    // ship's up vector, not along the world's.
    vm_vec_scale_add(&expected_start, &m_gunship->pos, &m_gunship->orient.uvec, 2.0f);
    EXPECT_NEAR(vm_vec_dist(&c.last_start, &expected_start), 0.0f, 1e-3f);
    vec3d span;
    vm_vec_sub(&span, &c.last_shot, &c.last_start);
    // The length equals the range, and so does the part of it along the nose. Both can hold only
    // if the beam runs parallel to the nose and forward; the length alone would accept any
    // direction.
    EXPECT_NEAR(vm_vec_mag(&span), BEAM_DEFAULT_RANGE, 0.5f);
    EXPECT_NEAR(vm_vec_dot_product(&span, &m_gunship->orient.fvec), BEAM_DEFAULT_RANGE, 0.5f);
}

TEST_F(BeamFiring, DetonationFiresChildBeams)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int wedge = make_ship("Fixture Wedge", vec3d{0.0f, 500.0f, 0.0f});
    const int bomb = fire("Beam Bomb", wedge);
    ASSERT_GE(bomb, 0);
    // The bomb is moved away from where it was fired, so that beams starting at the wedge or at
    // the launch point would fail the distance check below.
    Objects[bomb].pos = vec3d{50.0f, 520.0f, 80.0f};
    spawn_child_weapons(&Objects[bomb]);
    ASSERT_EQ(Beam_count, 2);
    // The used list is a ring with Beam_used_list as its head, so the walk stops when it meets the
    // head again.
    for (const beam* b = Beam_used_list.next; b != &Beam_used_list; b = b->next) {
        EXPECT_EQ(b->weapon_info_index, weapon_class("Lance Beam"));
        EXPECT_EQ(b->flags & (BF_FLOATING_BEAM | BF_TARGETING_COORDS), BF_FLOATING_BEAM | BF_TARGETING_COORDS);
        // The child beams are tied to the ship that was handed to fire, not to the bomb, although
        // they start at the bomb's position.
        EXPECT_EQ(b->objp, &Objects[wedge]);
        EXPECT_EQ(b->firingpoint, -1);
        EXPECT_NEAR(vm_vec_dist(&b->last_start, &Objects[bomb].pos), 0.0f, 1e-4f);
        EXPECT_NEAR(vm_vec_dist(&b->last_shot, &b->target_pos1), 0.0f, 1e-4f);
        // A child beam ends at its own target point, which lies one bomb radius from its start.
        EXPECT_NEAR(vm_vec_dist(&b->last_shot, &b->last_start), Objects[bomb].radius, 1e-3f);
    }
}

TEST_F(BeamFiring, FiringChecks)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();
    beam_fire_request request = turret_request("Lance Beam", target);

    // A targeting laser of a ship without weapon energy is refused at firing.
    Ships[m_gunship->instance].weapon_energy = 0.0f;
    // Slash Beam becomes a targeting laser through the fire flag, and that kind of beam depends on
    // the ship's weapon energy.
    beam_fire_request laser = turret_request("Slash Beam", -1);
    laser.fire_method = BeamFireMethod::Primary_bank;
    laser.bfi_flags = BFIF_IS_FIGHTER_BEAM;
    EXPECT_EQ(beam_launch(&laser), -1);
    std::string text = log();
    // The refusal comes after a beam was taken from the pool: the log shows it killed and then
    // recycled, which is why the count must be back at 0.
    EXPECT_TRUE(contains(text, "Killing beam at initial fire because of illegal targeting!!!\n"));
    EXPECT_TRUE(contains(text, "Recycled beam (0 beams remaining)\n"));
    EXPECT_EQ(Beam_count, 0);

    // A shooter replaced since firing kills the beam.
    const int objnum = beam_launch(&request);
    ASSERT_GE(objnum, 0);
    beam& b = beam_at(objnum);
    EXPECT_EQ(beam_check_fire(&b), 1);
    // The beam keeps the signature of its shooter. A different one means that the object slot now
    // belongs to something else, so the beam is killed and beam_parent_object gives -1.
    b.sig = m_gunship->signature + 1;
    EXPECT_EQ(beam_check_fire(&b), -1);
    EXPECT_TRUE(contains(log(), "BEAM : killing beam because of invalid parent object SIGNATURE!\n"));
    EXPECT_EQ(beam_parent_object(&Objects[objnum]), -1);
    // Restored so that the next checks can fail because of the turret and for no other reason.
    b.sig = m_gunship->signature;

    // A disrupted or destroyed turret kills it.
    m_turret->disruption_stamp = stamp_from_now(5000);
    EXPECT_EQ(beam_check_fire(&b), -1);
    // Ends the disruption, as the final check with result 1 confirms, so that the destroyed turret
    // is tested by itself.
    m_turret->disruption_stamp = 1;
    const float hits = m_turret->current_hits;
    m_turret->current_hits = 0.0f;
    EXPECT_EQ(beam_check_fire(&b), -1);
    EXPECT_TRUE(contains(log(), "BEAM : killing beam because turret has been destroyed!\n"));
    m_turret->current_hits = hits;
    EXPECT_EQ(beam_check_fire(&b), 1);

    // Below the gunship the upward turret cannot fire.
    const int below = target_above(-400.0f);
    // The wedge is 400 units below the gunship, behind a turret that faces up. This refusal too
    // comes at the first firing step, after the field-of-view check has logged its reason.
    beam_fire_request low = turret_request("Lance Beam", below);
    EXPECT_EQ(beam_launch(&low), -1);
    text = log();
    EXPECT_TRUE(contains(text, "BEAM : powering beam down because of FOV condition!\n"));
    EXPECT_TRUE(contains(text, "Killing beam at initial fire because of illegal targeting!!!\n"));
}

TEST_F(BeamFiring, TypeDShotAimsGrow)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();
    beam_fire_request request = turret_request("Flak Beam", target);
    const int objnum = beam_launch(&request);
    ASSERT_GE(objnum, 0);
    beam& b = beam_at(objnum);
    ASSERT_EQ(b.type, BEAM_TYPE_D);
    EXPECT_EQ(b.binfo.shot_count, 5); // 9 asked

    // The count passed in replaces the 5 set at launch, so the loop below needs to look at three
    // aims only.
    beam_compute_aim_info(&b, 1.0f, 3, 0);
    EXPECT_EQ(b.binfo.shot_count, 3);
    // These limits fit 1 plus the miss factor of 10, with the factor growing by 1.2 from shot to
    // shot: 1 + 10 = 11, 1 + 12 = 13 and 1 + 14.4 = 15.4.
    const float limits[3] = {11.0f, 13.0f, 15.4f};
    float largest[3] = {};
    // The aims are random, so many rounds are drawn and the largest value of each shot is kept.
    for (int round = 0; round < 400; ++round) {
        beam_compute_aim_info(&b, 1.0f, 3, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(b.binfo.shot_aim[i], 0.0f);
            EXPECT_LT(b.binfo.shot_aim[i], limits[i] + 1e-4f) << i;
            largest[i] = std::max(largest[i], b.binfo.shot_aim[i]);
        }
    }
    // The upper limits alone would pass if all three shots shared the first range. These two
    // checks require later shots to exceed the limit of the shot before. With evenly spread values
    // a single round stays below it with a chance of about 0.85, so 400 rounds in a row
    // practically cannot.
    EXPECT_GT(largest[1], 11.0f);
    EXPECT_GT(largest[2], 13.0f);
}

TEST_F(BeamFiring, SlashUsesTheSeedsOctantRow)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();
    const object& target_obj = Objects[target];
    const int model_num = beam_target_model(&target_obj);
    ASSERT_GE(model_num, 0);
    struct Case {
        int seed;
        int row;
    };
    // The row is the seed brought into 0 to 7 by multiples of 8: 13 - 8 = 5, -3 + 8 = 5 and -13 +
    // 16 = 3. The negative seeds matter because the C++ remainder keeps the sign and would give -3
    // and -5, which are no rows.
    for (const Case& c : {Case{13, 5}, Case{-3, 5}, Case{-13, 3}}) {
        beam_fire_request request = turret_request("Slash Beam", target);
        request.burst_seed = c.seed;
        const int objnum = beam_launch(&request);
        ASSERT_GE(objnum, 0) << c.seed;
        const beam& b = beam_at(objnum);
        vec3d p1;
        vec3d p2;
        // The expected corners are worked out from the row and turned into directions from the
        // beam's own start. These are unit vectors, so the small tolerance below limits the angle,
        // whatever the distance to the target.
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
        // A slash that has just been launched points along its first direction, dir_a, and runs
        // the full range.
        vm_vec_scale_add(&expected_end, &b.last_start, &b.binfo.dir_a, BEAM_DEFAULT_RANGE);
        EXPECT_NEAR(vm_vec_dist(&expected_end, &b.last_shot), 0.0f, 0.05f) << c.seed;
    }
}

TEST_F(BeamFiring, SharedFireDirectionSlashRunsItsRange)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();
    // The flag sits in system_info, which the turret merely points to, so it can outlast this
    // test. It is removed directly after the launch, before the assertion that could leave the
    // test early.
    m_turret->system_info->flags.set(Model::Subsystem_Flags::Share_fire_direction);
    beam_fire_request request = turret_request("Slash Beam", target);
    const int objnum = beam_launch(&request);
    m_turret->system_info->flags.remove(Model::Subsystem_Flags::Share_fire_direction);
    ASSERT_GE(objnum, 0);
    const beam& b = beam_at(objnum);
    EXPECT_NEAR(vm_vec_dist(&b.last_start, &b.last_shot), BEAM_DEFAULT_RANGE, 0.05f);

    // The collision pass reads the same two points.
    vec3d start;
    vec3d end;
    ASSERT_TRUE(beam_end_points(&Objects[objnum], &start, &end));
    EXPECT_TRUE(vm_vec_same(&start, &b.last_start));
    EXPECT_TRUE(vm_vec_same(&end, &b.last_shot));
    // An object that is not a beam has no end points, and the answer is false.
    EXPECT_FALSE(beam_end_points(&Objects[target], &start, &end));
}

TEST_F(BeamFiring, EndPointsByType)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();

    // Type A at a subsystem passes through it to twice its distance.
    beam_fire_request at_subsys = turret_request("Lance Beam", target);
    // The first subsystem is the aim point here; the assertion keeps a null one from turning this
    // into a shot at the ship as a whole.
    at_subsys.target_subsys = ship_get_indexed_subsys(&Ships[Objects[target].instance], 0);
    ASSERT_NE(at_subsys.target_subsys, nullptr);
    const int a_beam = beam_launch(&at_subsys);
    ASSERT_GE(a_beam, 0);
    const beam& a = beam_at(a_beam);
    vec3d subsys_pos;
    ASSERT_TRUE(subsystem_world_position(&subsys_pos, &Objects[target], at_subsys.target_subsys));
    // Holds the way from the start to the subsystem first and the expected end point afterwards.
    // With a subsystem 400 units straight above the start, the end would lie 800 units above it.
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
    // The length and its part along the gunship's up vector both equal the range, so the beam runs
    // exactly along the direction in which the turret faces.
    EXPECT_NEAR(vm_vec_mag(&span), BEAM_DEFAULT_RANGE, 0.05f);
    EXPECT_NEAR(vm_vec_dot_product(&span, &m_gunship->orient.uvec), BEAM_DEFAULT_RANGE, 0.05f);
}

// Adds a beam that is ready to hit. It is launched in the normal way and then given its end points
// by hand, so the collision handlers can be called directly without running the game's frames.
class BeamCollisions : public BeamFiring {
protected:
    // A firing type E beam straight up through the ship above the gunship.
    beam& firing_beam_through(int target)
    {
        beam_fire_request request = turret_request("Lance E", target);
        m_beam_obj = beam_launch(&request);
        // A fatal assertion returns without a value and cannot be used in a function that returns
        // a reference, so a failed launch is merely recorded here.
        EXPECT_GE(m_beam_obj, 0);
        beam& b = beam_at(m_beam_obj);
        b.warmup_stamp = -1; // as the beam's firing step would once warmed up
        // The line is 400 units long and centred on the target, so it enters from below and leaves
        // at the top.
        b.last_start = vec3d{Objects[target].pos.x, Objects[target].pos.y - 200.0f, Objects[target].pos.z};
        b.last_shot = vec3d{Objects[target].pos.x, Objects[target].pos.y + 200.0f, Objects[target].pos.z};
        return b;
    }

    int m_beam_obj = -1;
};

TEST_F(BeamCollisions, WarmingBeamTouchesNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();
    beam& b = firing_beam_through(target);
    // Puts the beam back into warmup, with 1000 still to go.
    b.warmup_stamp = stamp_from_now(1000);
    // 777 is a marker: if it is still there after the call, the handler did not touch the next
    // check time.
    int next_check = 777;
    EXPECT_EQ(beam_hit_test_ship(&Objects[m_beam_obj], &Objects[target], &next_check), 0);
    EXPECT_EQ(next_check, 777);
    EXPECT_EQ(b.f_collision_count, 0);
}

TEST_F(BeamCollisions, WideBeamSweepsASphereAndKeepsEntryAndExit)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();
    Objects[target].radius = 10.0f;
    beam& b = firing_beam_through(target);
    ASSERT_TRUE(beam_will_kill(&b, &Objects[target])); // 1000 x 8.82 against 300
    int next_check = 777;
    EXPECT_EQ(beam_hit_test_ship(&Objects[m_beam_obj], &Objects[target], &next_check), 0);
    EXPECT_EQ(next_check, 1);
    ASSERT_EQ(b.f_collision_count, 2);
    // Both records carry the sphere that was swept along the line. Its radius is half the class's
    // beam width: 20 / 2 = 10.
    for (int i = 0; i < 2; ++i) {
        const beam_collision& hit = b.f_collisions[i];
        EXPECT_EQ(hit.c_objnum, target);
        EXPECT_TRUE(hit.cinfo.flags & MC_SWEPT_SPHERE);
        EXPECT_FLOAT_EQ(hit.cinfo.radius, 10.0f);
    }
    // The entry is recorded before the exit. The beam climbs, so the exit point must also be the
    // higher one.
    EXPECT_EQ(b.f_collisions[0].is_exit_collision, 0);
    EXPECT_EQ(b.f_collisions[1].is_exit_collision, 1);
    EXPECT_GT(b.f_collisions[1].cinfo.hit_world.y, b.f_collisions[0].cinfo.hit_world.y);

    // A beam that will not kill leaves no exit record; the shooter itself is
    // never tested.
    Objects[target].hull_strength = 1.0e6f;
    // Emptied by hand, since the handler adds to the records and the two from above would be
    // counted again.
    b.f_collision_count = 0;
    EXPECT_EQ(beam_hit_test_ship(&Objects[m_beam_obj], &Objects[target], &next_check), 0);
    ASSERT_EQ(b.f_collision_count, 1);
    EXPECT_EQ(b.f_collisions[0].is_exit_collision, 0);
    // The result is 1 for a pair that is passed over, as with the shooter here, and 0 for a pair
    // that was tested.
    EXPECT_EQ(beam_hit_test_ship(&Objects[m_beam_obj], m_gunship, &next_check), 1);
}

TEST_F(BeamCollisions, ScriptOverridesKeepTheHitOut)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();
    Objects[target].hull_strength = 1.0e6f; // one entry hit, no exit
    beam& b = firing_beam_through(target);
    struct Case {
        int action; // whose override holds
        script_condition holder;
        int records;
    };
    // Matches the target by its ship name, so the last case holds an override for the right ship
    // but on the wrong side of the collision.
    const script_condition the_target{CHC_SHIP, Ships[Objects[target].instance].ship_name};
    const Case cases[] = {
        {CHA_COLLIDEBEAM, the_target, 0},           // the ship's "On Beam Collision"
        {CHA_COLLIDESHIP, {CHC_OBJECTTYPE, "Beam"}, 0}, // the beam's "On Ship Collision"
        {CHA_COLLIDESHIP, the_target, 1},           // another object's override changes nothing
    };
    ASSERT_TRUE(The_script_state.create_lua_state());
    for (const Case& c : cases) {
        // Clears the hook of the previous case, whose override would otherwise still keep the hit
        // out.
        The_script_state.get_conditional_hooks().clear();
        ASSERT_TRUE(kest::testing::add_script_override(c.action, "return true", {c.holder}));
        b.f_collision_count = 0;
        int next_check = 777;
        EXPECT_EQ(beam_hit_test_ship(&Objects[m_beam_obj], &Objects[target], &next_check), 0);
        // The next check time is set even when a script overrides the hit, so an override changes
        // the records and not the timing.
        EXPECT_EQ(next_check, 1);
        EXPECT_EQ(b.f_collision_count, c.records) << c.action;
    }
    // The handlers must remove the variables they set for the scripts, whether or not an override
    // held.
    EXPECT_EQ(hook_variable_count(The_script_state.get_hook_variables()), 0);
    The_script_state.clear();
}

TEST_F(BeamCollisions, FullRecordsReplaceTheFarthest)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();
    beam& b = firing_beam_through(target);
    model_collision_query mc;
    model_collision_query_init(&mc);
    for (int i = 1; i <= MAX_BEAM_COLLISIONS; ++i) {
        // The times rise in steps of 0.05, so the last slot holds the farthest hit when the
        // records are full.
        mc.hit_time = static_cast<float>(i) / 20.0f;
        beam_record_collision(&b, &Objects[target], &mc);
    }
    ASSERT_EQ(b.f_collision_count, MAX_BEAM_COLLISIONS);
    mc.hit_time = 0.9f; // farther than all
    beam_record_collision(&b, &Objects[target], &mc);
    EXPECT_EQ(b.f_collision_count, MAX_BEAM_COLLISIONS);
    // With the records full, a new hit takes the place of the farthest one even when it is farther
    // still: 0.9 lands in the last slot and the count stays.
    EXPECT_FLOAT_EQ(b.f_collisions[MAX_BEAM_COLLISIONS - 1].cinfo.hit_time, 0.9f);
    mc.hit_time = 0.01f;
    beam_record_collision(&b, &Objects[target], &mc, 2);
    EXPECT_FLOAT_EQ(b.f_collisions[MAX_BEAM_COLLISIONS - 1].cinfo.hit_time, 0.01f);
    EXPECT_EQ(b.f_collisions[MAX_BEAM_COLLISIONS - 1].quadrant, 2);
    // The records are not in order of distance: the hit at 0.01 sits in the last slot, behind the
    // one at 0.05 in the first. Code that wants the nearest hit has to compare them with
    // beam_collision_nearer.
    EXPECT_TRUE(beam_collision_nearer(b.f_collisions[MAX_BEAM_COLLISIONS - 1], b.f_collisions[0]));
}

TEST_F(BeamCollisions, WeaponsTheBeamMeets)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();
    beam& b = firing_beam_through(target);
    // The current profile is handed out as const, and the test has to switch one of its flags. It
    // is shared state, so the old value is saved here and put back below.
    ai_profile& profile = *const_cast<ai_profile*>(ai_profile_current());
    const bool saved = profile.flags[AI::Profile_Flags::Beams_damage_weapons];

    // A primary on the beam's line: skipped unless the profile lets beams hit
    // weapons with hit points.
    const int laser = fire("Turret Laser", target);
    ASSERT_GE(laser, 0);
    // Puts the laser on the middle of the beam's line, so that its position is no reason to skip
    // it.
    Objects[laser].pos = Objects[target].pos;
    weapon_info& laser_class = Weapon_info[weapon_class("Turret Laser")];
    const int hitpoints = laser_class.weapon_hitpoints;
    profile.flags.set(AI::Profile_Flags::Beams_damage_weapons, false);
    // Three combinations follow: flag off with 50 hit points is skipped, flag on with 50 is
    // tested, flag on with 0 is skipped. Both conditions are therefore needed.
    laser_class.weapon_hitpoints = 50;
    EXPECT_EQ(beam_pair_can_skip(&Objects[m_beam_obj], &Objects[laser]), 1);
    profile.flags.set(AI::Profile_Flags::Beams_damage_weapons, true);
    EXPECT_EQ(beam_pair_can_skip(&Objects[m_beam_obj], &Objects[laser]), 0);
    laser_class.weapon_hitpoints = 0;
    EXPECT_EQ(beam_pair_can_skip(&Objects[m_beam_obj], &Objects[laser]), 1);
    laser_class.weapon_hitpoints = hitpoints;
    profile.flags.set(AI::Profile_Flags::Beams_damage_weapons, saved);

    // Off the line, or beyond the range, needs no test.
    const int off_line = make_ship("Fixture Wedge", vec3d{m_gunship->pos.x + 300.0f, m_gunship->pos.y + 400.0f,
                                                           m_gunship->pos.z});
    // This ship stands 300 units beside a beam that reaches 10 units to each side; the target on
    // the line is the counterpart.
    EXPECT_EQ(beam_pair_can_skip(&Objects[m_beam_obj], &Objects[off_line]), 1);
    EXPECT_EQ(beam_pair_can_skip(&Objects[m_beam_obj], &Objects[target]), 0);

    // A weapon of the beam's own shooter is not tested.
    const int own = fire("Turret Laser", OBJ_INDEX(m_gunship));
    ASSERT_GE(own, 0);
    int next_check = 777;
    // The result 1 and the empty records show that the pair was passed over before any hit could
    // be noted.
    EXPECT_EQ(beam_hit_test_weapon(&Objects[m_beam_obj], &Objects[own], &next_check), 1);
    EXPECT_EQ(b.f_collision_count, 0);
}

TEST_F(BeamFiring, ShipDamage)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int target = target_above();
    beam_fire_request request = turret_request("Lance Beam", target);
    const int objnum = beam_launch(&request);
    ASSERT_GE(objnum, 0);
    beam& b = beam_at(objnum);
    // Another team than the target's, so that the cap on friendly damage stays out of the
    // attenuation cases.
    b.team = static_cast<char>(Ships[Objects[target].instance].team + 1);

    // "+Attenuation: 0.8" over a range of 3000: full damage to 2400, then
    // falling to nothing at the range.
    struct Case {
        float threshold;
        float length;
        float damage;
    };
    // At 2700 half of the stretch from 2400 to 3000 is left, 300 / 600, so 45 becomes 22.5; at
    // 2850 a quarter is left, 11.25. At exactly 3000 the full 45 is expected, as the falloff
    // covers lengths short of the range. A threshold of 1 means no falloff, and 0 starts it at the
    // muzzle, so 1500 of 3000 gives half.
    for (const Case& c : {Case{0.8f, 2000.0f, 45.0f}, Case{0.8f, 2400.0f, 45.0f}, Case{0.8f, 2700.0f, 22.5f},
             Case{0.8f, 2850.0f, 11.25f}, Case{0.8f, 3000.0f, 45.0f}, Case{1.0f, 2700.0f, 45.0f},
             Case{0.0f, 1500.0f, 22.5f}}) {
        b.damage_threshold = c.threshold;
        // Moving the end along one axis from the start makes the beam's length exactly c.length.
        b.last_shot = b.last_start;
        b.last_shot.y += c.length;
        EXPECT_NEAR(beam_ship_damage(&b, &Objects[target]), c.damage, 1e-3f) << c.threshold << " " << c.length;
    }

    // Against its own team the beam deals at most the skill level's cap.
    b.damage_threshold = 1.0f;
    b.team = static_cast<char>(Ships[Objects[target].instance].team);
    // The skill level is a global, saved here and restored after the loop.
    const int skill = Game_skill_level;
    for (int level = 0; level < NUM_SKILL_LEVELS; ++level) {
        Game_skill_level = level;
        EXPECT_FLOAT_EQ(beam_ship_damage(&b, &Objects[target]),
            std::min(45.0f, ai_profile_current()->beam_friendly_damage_cap[level]))
            << level;
    }
    Game_skill_level = skill;
    EXPECT_EQ(beam_ship_damage(&b, &Objects[objnum]), 0.0f); // not a ship

    // The kill estimate: 45 x 8.8235292 = 397 against the hull, and against
    // the shields too for a class that does not pierce them (beams do unless
    // told not to).
    object& t = Objects[target];
    EXPECT_EQ(Ships[t.instance].hull_armor_type, -1);
    weapon_info& lance = Weapon_info[b.weapon_info_index];
    ASSERT_TRUE(lance.wi_flags[Weapon::Info_Flags::Pierce_shields]);
    shield_set_total_strength(&t, 100.0f);
    ASSERT_GT(shield_total_strength(&t), 99.0f);
    // 45 x 8.8235292 is about 397.06, so a hull of 397 falls and one of 398 stands. The shield of
    // 100 plays no part while the class pierces shields.
    t.hull_strength = 397.0f;
    EXPECT_TRUE(beam_will_kill(&b, &t));
    t.hull_strength = 398.0f;
    EXPECT_FALSE(beam_will_kill(&b, &t));
    lance.wi_flags.remove(Weapon::Info_Flags::Pierce_shields);
    // Without piercing, the shield counts as well: 298 + 100 = 398 is more than 397.06. Once the
    // shield is set to 0, the same hull falls.
    t.hull_strength = 298.0f;
    EXPECT_FALSE(beam_will_kill(&b, &t));
    shield_set_total_strength(&t, 0.0f);
    EXPECT_TRUE(beam_will_kill(&b, &t));
    // The flag belongs to the weapon class and not to this beam, so it is put back for the armor
    // cases that follow.
    lance.wi_flags.set(Weapon::Info_Flags::Pierce_shields);

    // An armored hull: no piercing kind for the beam's damage type means no
    // kill; below the piercing limit the beam always kills.
    ASSERT_GE(lance.damage_type_idx, 0);
    // The rule is tied to the beam's own damage type, which is why that index must be valid. The
    // limit of 0.5 is a share of the ship's full hull strength.
    armor_type armor;
    armor_type_set_name(&armor, "Beam Test Plate");
    armor_damage_rule rule;
    rule.damage_type = lance.damage_type_idx;
    rule.piercing_type = SADTF_PIERCING_DEFAULT;
    rule.piercing_start_limit = 0.5f;
    armor.rules.push_back(rule);
    Armor_types.push_back(armor);
    // Ships refer to armor by index, and the new entry is the last one.
    Ships[t.instance].hull_armor_type = static_cast<int>(Armor_types.size()) - 1;
    const float max_hull = Ships[t.instance].ship_max_hull_strength;
    ASSERT_GT(max_hull, 0.0f);
    // 0.4 is below the limit of 0.5, so the beam kills without any comparison of damage and hull.
    t.hull_strength = 0.4f * max_hull;
    EXPECT_TRUE(beam_will_kill(&b, &t));
    t.hull_strength = 0.6f * max_hull; // above the limit: hull against damage
    // The hull strength depends on the ship class, so the expected answer is worked out here
    // instead of being fixed.
    EXPECT_EQ(beam_will_kill(&b, &t), 397.0f > t.hull_strength);
    // The change goes to the entry in Armor_types, as push_back stored a copy and editing the
    // local armor would have no effect.
    Armor_types.back().rules[0].piercing_type = SADTF_PIERCING_NONE;
    // Even a hull of 1 counts as not killed when the rule has no piercing kind.
    t.hull_strength = 1.0f;
    EXPECT_FALSE(beam_will_kill(&b, &t));
    // The ship's index is reset before the entry goes, so that it does not point past the end of
    // the table.
    Ships[t.instance].hull_armor_type = -1;
    Armor_types.pop_back();
}

TEST_F(BeamFiring, ConsoleCommands)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string listing = run_console("beam_list");
    int number = 0;
    std::string expected;
    // Builds the expected list from the class table itself. The number counts beams alone and
    // starts at 1, so other weapons in between leave no gap.
    for (const weapon_info& wi : Weapon_info) {
        if (wi.wi_flags[Weapon::Info_Flags::Beam]) {
            expected += "Beam " + std::to_string(++number) + " : " + wi.name + "\n";
        }
    }
    // The three beams of this file's table and Lance Beam make at least four; an empty list would
    // otherwise match anything.
    EXPECT_GE(number, 4);
    // The line break is added because the last expected line ends in one, which the console text
    // may lack.
    EXPECT_TRUE(contains(listing + "\n", expected)) << listing;
    const std::string help = run_console("b_whack_damage help");
    EXPECT_TRUE(contains(help,
        // The console wraps lines at 80 columns.
        "Sets the threshold to determine whether a big whack or a small whack should be \n"
        "applied. Values equal or greater than this threshold will trigger a big whack, \n"
        "while smaller values will trigger a small whack")) << help;
    // Asking for help must not change the value.
    EXPECT_FLOAT_EQ(b_whack_damage, 150.0f);

    struct Case {
        const char* line;
        float* value;
        float expected;
    };
    // The commands write to globals, so the values are kept here and put back at the end in the
    // same order.
    const float saved[] = {b_whack_small, b_whack_big, b_whack_damage, blight, BEAM_TYPE_A_accuracy_factor};
    // Each case carries a pointer to the variable that its command should set, so a command wired
    // to the wrong variable shows up. 0.25, 3.5 and 12000.5 also check that fractions survive.
    for (const Case& c : {Case{"b_whack_small 2500", &b_whack_small, 2500.0f},
             Case{"b_whack_big 12000.5", &b_whack_big, 12000.5f}, Case{"b_whack_damage 90", &b_whack_damage, 90.0f},
             Case{"blight 3.5", &blight, 3.5f}, Case{"b_aim 0.25", &BEAM_TYPE_A_accuracy_factor, 0.25f}}) {
        run_console(c.line);
        EXPECT_FLOAT_EQ(*c.value, c.expected) << c.line;
    }
    // This command sets a whole number, so it does not fit the table of float variables and is
    // checked by itself.
    run_console("h_time 250");
    EXPECT_EQ(Beam_muzzle_stamp, 250);
    b_whack_small = saved[0];
    b_whack_big = saved[1];
    b_whack_damage = saved[2];
    blight = saved[3];
    BEAM_TYPE_A_accuracy_factor = saved[4];
    Beam_muzzle_stamp = 100;
}

} // namespace
