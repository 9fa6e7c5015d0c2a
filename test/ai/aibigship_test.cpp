// Attack points on big ships and the strafing reaction, on the harness's
// fixture mission with a ring-shaped cruiser (two blocks with a gap at its
// centre) and a transport.
#include "ai/aibigship.h"
#include "ai/aiturret.h"

#include "ai_scene.h"

#include "ai/aitarget.h"
#include "model/model_subsystem.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using ai_testing::AiScene;
using ai_testing::vec;
using kest::testing::GameHarness;

// Two 20-unit blocks 80 apart on the x axis; nothing at the centre.
std::string ring_model()
{
    modelwriter::Model model = modelwriter::sample_box();
    modelwriter::Submodel hull;
    hull.name = "hull";
    hull.add_box({-60.0f, -10.0f, -10.0f}, {-40.0f, 10.0f, 10.0f});
    hull.add_box({40.0f, -10.0f, -10.0f}, {60.0f, 10.0f, 10.0f});
    model.submodels[0] = hull;
    model.docks.clear();
    return modelwriter::encode(model);
}

const char* const Big_ship_table = "#Ship Classes\n"
                                   "$Name: Test Ring\n+Use Template: Light Hull\n"
                                   "$POF file: ring.pof\n"
                                   "$Flags: ( \"cruiser\" )\n"
                                   "$Name: Test Transport\n+Use Template: Light Hull\n"
                                   "$POF file: gunship.pof\n"
                                   "$Flags: ( \"transport\" )\n"
                                   "#End\n";

class AiBigShips : public AiScene {
protected:
    void SetUp() override
    {
        m_game.put_file("data/models/ring.pof", ring_model());
        m_game.put_file("data/tables/bigship-shp.tbm", Big_ship_table);
        AiScene::SetUp();
    }
    // The Raider arrives as a hostile ring at pos.
    void ring_at(const vec3d& pos)
    {
        ASSERT_TRUE(m_game.arrive("Raider"));
        m_game.step();
        ASSERT_NO_FATAL_FAILURE(set_class("Raider", "Test Ring"));
        place("Raider", pos, "Hostile");
    }
    ship_subsys* turret()
    {
        ship_subsys* ss = ship_subsystem_by_name(&shp("Gunship"), "turret01");
        EXPECT_NE(ss, nullptr);
        return ss;
    }
    static object* shot(const char* shooter, const char* weapon)
    {
        object* from = obj(shooter);
        const int objnum = weapon_create(&from->pos, &from->orient, weapon_info_lookup(weapon), OBJ_INDEX(from));
        EXPECT_GE(objnum, 0);
        return &Objects[objnum];
    }
};

TEST(AiBigShipTries, FourWithinOneRadiusOneFromThreeOn)
{
    const struct {
        float dist;
        int tries;
    } cases[] = {{0.0f, 4}, {99.0f, 4}, {100.0f, 3}, {250.0f, 2}, {300.0f, 1}, {2000.0f, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(big_ship_attack_tries(c.dist, 100.0f), c.tries) << c.dist;
    }
    EXPECT_EQ(big_ship_attack_tries(50.0f, 0.0f), 1);
}

// Facing the ring, the attack point lies on one of its blocks, the frame
// point is that point in the ring's frame and the normal is a face normal.
TEST_F(AiBigShips, AVisibleVertexGivesAPointOnTheHull)
{
    ASSERT_NO_FATAL_FAILURE(ring_at(vec(0.0f, 0.0f, 1000.0f)));
    const object* ring = obj("Raider");
    const vec3d from = vec(0.0f, 0.0f, 700.0f);
    const vec3d ahead = vec(0.0f, 0.0f, 1.0f);
    for (int trial = 0; trial < 10; ++trial) {
        vec3d point;
        vec3d local;
        vec3d normal;
        big_ship_attack_point(ring, &from, &ahead, &point, &local, 0.0f, 2000.0f, &normal);
        EXPECT_GE(std::fabs(point.x), 40.0f - 0.01f) << trial;
        EXPECT_LE(std::fabs(point.x), 60.0f + 0.01f) << trial;
        EXPECT_NEAR(local.x, point.x - ring->pos.x, 1e-3f);
        EXPECT_NEAR(local.z, point.z - ring->pos.z, 1e-3f);
        EXPECT_NEAR(vm_vec_mag(&normal), 1.0f, 1e-3f);
    }
}

// Nothing in view, or nothing within the weapon's reach, leaves the ring's
// centre, whose ray passes through the gap: the centre, a zero frame point
// and a zero normal.
TEST_F(AiBigShips, NoVisibleVertexAndAMissedRayGiveTheCentre)
{
    ASSERT_NO_FATAL_FAILURE(ring_at(vec(0.0f, 0.0f, 1000.0f)));
    const object* ring = obj("Raider");
    const vec3d from = vec(0.0f, 0.0f, 700.0f);
    const struct {
        const char* what;
        vec3d forward;
        float reach;
    } cases[] = {{"facing away", vec(0.0f, 0.0f, -1.0f), 2000.0f}, {"out of reach", vec(0.0f, 0.0f, 1.0f), 50.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vec3d point = vec(1.0f, 1.0f, 1.0f);
        vec3d local = vec(1.0f, 1.0f, 1.0f);
        vec3d normal = vec(1.0f, 1.0f, 1.0f);
        big_ship_attack_point(ring, &from, &c.forward, &point, &local, 0.5f, c.reach, &normal);
        EXPECT_TRUE(vm_vec_same(&point, &ring->pos));
        EXPECT_TRUE(vm_vec_is_null(&local));
        EXPECT_TRUE(vm_vec_is_null(&normal));
    }
}

// A turret asking twice within 2 s gets the same point of the hull, carried
// along when the ring moves.
TEST_F(AiBigShips, ATurretKeepsItsPointOnTheMovingHull)
{
    ASSERT_NO_FATAL_FAILURE(ring_at(vec(-200.0f, 300.0f, 300.0f)));
    ship_subsys* ss = turret();
    ASSERT_NE(ss, nullptr);
    vec3d gun_pos;
    vec3d gun_dir;
    turret_gun_world_position(obj("Gunship"), ss, &gun_pos, &gun_dir, true, nullptr);
    vec3d first;
    big_ship_attack_point_for_turret(obj("Raider"), ss, &gun_pos, &gun_dir, &first, 2000.0f,
        ss->system_info->turret_fov);
    EXPECT_FALSE(stamp_passed(ss->turret_attack_point_stamp));
    const int wait = stamp_until(ss->turret_attack_point_stamp);
    EXPECT_GE(wait, 2000);
    EXPECT_LE(wait, 2500);

    m_game.step(10);
    obj("Raider")->pos.x += 50.0f;
    vec3d second;
    big_ship_attack_point_for_turret(obj("Raider"), ss, &gun_pos, &gun_dir, &second, 2000.0f,
        ss->system_info->turret_fov);
    EXPECT_NEAR(second.x, first.x + 50.0f, 1e-3f);
    EXPECT_NEAR(second.y, first.y, 1e-3f);
    EXPECT_NEAR(second.z, first.z, 1e-3f);
}

// A fighter attacking the ring and hit by another ship's shot strafes a
// cruiser that fired it (submode 202) but turns plainly on a transport.
TEST_F(AiBigShips, AFighterHitByACruiserStrafesItButNotATransport)
{
    ASSERT_NO_FATAL_FAILURE(ring_at(vec(0.0f, 0.0f, 600.0f)));
    for (const char* cls : {GameHarness::Turret_class, "Test Transport"}) {
        SCOPED_TRACE(cls);
        ASSERT_NO_FATAL_FAILURE(set_class("Gunship", cls));
        place("Gunship", vec(-200.0f, 0.0f, 300.0f), "Hostile");
        ai_info& aip = ai("Alpha 2");
        aip.ok_to_target_time = 1;
        aip.target_objnum = objnum("Raider");
        aip.targeted_subsys = nullptr;
        aip.mode = AIM_ATTACK;
        aip.submode = SM_ATTACK;
        ai_ship_hit(obj("Alpha 2"), shot("Gunship", "Test Hull"), nullptr);
        const bool cruiser = std::string(cls) == GameHarness::Turret_class;
        EXPECT_EQ(aip.target_objnum, objnum("Gunship"));
        EXPECT_EQ(aip.mode, cruiser ? AIM_STRAFE : AIM_ATTACK);
        if (cruiser) {
            EXPECT_EQ(aip.submode, AIS_STRAFE_AVOID);
            EXPECT_EQ(aip.previous_mode, AIM_ATTACK);
            EXPECT_EQ(aip.submode_param_1, m_game.mission_time());
        }
    }
}

// Turning on the turret that fired takes courage: below 15 never, far above
// it always (the turret's ship being the target).
TEST_F(AiBigShips, CourageDecidesWhetherAShipTurnsOnTheTurret)
{
    place("Gunship", vec(-200.0f, 0.0f, 300.0f), "Hostile");
    ship_subsys* ss = turret();
    ASSERT_NE(ss, nullptr);
    ai_info& aip = ai("Alpha 2");
    aip.target_objnum = objnum("Gunship");
    for (const float courage : {10.0f, 200.0f}) {
        SCOPED_TRACE(courage);
        aip.ai_courage = courage;
        bool turned = false;
        for (int i = 0; i < 50 && !turned; ++i) {
            aip.targeted_subsys = nullptr;
            object* weapon_objp = shot("Gunship", "Test Hull");
            Weapons[weapon_objp->instance].turret = ss;
            ai_strafe_consider_turret(obj("Alpha 2"), weapon_objp);
            turned = aip.targeted_subsys == ss;
        }
        EXPECT_EQ(turned, courage > 100.0f);
    }
}

} // namespace
