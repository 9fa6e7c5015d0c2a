// Turrets firing when asked, timing their next shot and aiming with lead,
// on the harness's gunship; and the turret targeting console values.
#include "ai/aiturret.h"

#include "ai_scene.h"

#include "io/timer.h"
#include "model/model_subsystem.h"
#include "ship/ship_subsystems.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ai_testing::AiScene;
using ai_testing::vec;
using kest::testing::GameHarness;

class AiTurretFire : public AiScene {
protected:
    void SetUp() override
    {
        AiScene::SetUp();
        ss = ship_subsystem_by_name(&shp("Gunship"), "turret01");
        ASSERT_NE(ss, nullptr);
        def = ss->system_info;
        kept_points = def->turret_num_firing_points;
        kept_flags = def->flags;
        ss->weapons.num_primary_banks = 1;
        ss->weapons.primary_bank_weapons[0] = weapon_info_lookup("Test Hull");
        ss->weapons.next_primary_fire_stamp[0] = 1;
        place("Alpha 2", vec(-200.0f, 200.0f, 300.0f), "Hostile");
        ss->turret_enemy_objnum = objnum("Alpha 2");
        ss->turret_enemy_sig = obj("Alpha 2")->signature;
        turret_gun_world_position(obj("Gunship"), ss, &gun_pos, &gun_dir, true, nullptr);
    }
    void TearDown() override
    {
        def->turret_num_firing_points = kept_points;
        def->flags = kept_flags;
        AiScene::TearDown();
    }
    bool fire(int bank = 0) { return turret_fire_bank(bank, ss, objnum("Gunship"), &gun_pos, &gun_dir, 0.0f); }

    ship_subsys* ss = nullptr;
    subsystem_definition* def = nullptr;
    int kept_points = 0;
    decltype(subsystem_definition::flags) kept_flags;
    vec3d gun_pos{};
    vec3d gun_dir{};
};

// In salvo mode with four firing points, shots 1 to 3 go while the bank's
// stamp is pending; the fourth waits for it and then sets it anew.
TEST_F(AiTurretFire, ASalvoFiresUpToItsLastShotWhileTheStampIsPending)
{
    def->turret_num_firing_points = 4;
    def->turret_firing_points[2] = def->turret_firing_points[0];
    def->turret_firing_points[3] = def->turret_firing_points[1];
    def->flags.set(Model::Subsystem_Flags::Salvo);
    ss->weapons.next_primary_fire_stamp[0] = stamp_from_now(60000);
    for (int shot = 0; shot < 4; ++shot) {
        ss->turret_next_fire_pos = shot;
        const int before = Num_weapons;
        const bool fired = fire();
        EXPECT_EQ(fired, shot < 3) << shot;
        EXPECT_EQ(Num_weapons, before + (shot < 3 ? 1 : 0)) << shot;
        EXPECT_EQ(ss->turret_next_fire_pos, shot) << shot;
    }
    EXPECT_EQ(shp("Gunship").last_fired_turret, ss);
    EXPECT_TRUE(ss->flags[Ship::Subsystem_Flags::Has_fired]);

    ss->weapons.next_primary_fire_stamp[0] = 1;
    EXPECT_TRUE(fire());
    EXPECT_FALSE(stamp_passed(ss->weapons.next_primary_fire_stamp[0]));
}

// The next shot's wait: the fire wait scaled by the hostile (or friendly)
// fire-delay scale and 0.9 to 1.1, exactly the fire wait with "same turret
// cooldown", divided by the rate-of-fire scale (0: the firing points, 2).
TEST_F(AiTurretFire, TheNextShotWaitsByTheAiScales)
{
    const int cls = weapon_info_lookup("Test Hull");
    weapon_info& wip = Weapon_info[static_cast<std::size_t>(cls)];
    const float kept_wait = wip.fire_wait;
    wip.fire_wait = 2.0f;
    ai_info& aip = ai("Gunship");
    aip.ai_ship_fire_delay_scale_hostile = 1.25f;
    aip.ai_ship_fire_delay_scale_friendly = 0.5f;
    aip.ai_class_autoscale = false;
    const struct {
        const char* what;
        const char* team;
        bool same_cooldown;
        float rof_scale;
        int low;
        int high;
    } cases[] = {
        {"hostile", "Hostile", false, 1.0f, 2250, 2750},
        {"friendly", "Friendly", false, 1.0f, 900, 1100},
        {"same turret cooldown", "Hostile", true, 1.0f, 2000, 2000},
        {"rate of fire by points", "Hostile", true, 0.0f, 1000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shp("Gunship").team = iff_index_by_name(c.team);
        wip.wi_flags.set(Weapon::Info_Flags::Same_turret_cooldown, c.same_cooldown);
        for (int i = 0; i < 20; ++i) {
            ss->rof_scale = c.rof_scale;
            turret_schedule_next_shot(0, cls, ss, &aip);
            const int wait = stamp_until(ss->weapons.next_primary_fire_stamp[0]);
            EXPECT_GE(wait, c.low);
            EXPECT_LE(wait, c.high);
        }
        EXPECT_EQ(ss->rof_scale, c.rof_scale == 0.0f ? 2.0f : c.rof_scale);
    }
    wip.wi_flags.remove(Weapon::Info_Flags::Same_turret_cooldown);
    wip.fire_wait = kept_wait;
}

// A shot the AI holds back (no enemy) counts as fired, makes nothing and
// makes the turret wait 0.9 to 1.1 s, unless the profile forbids that delay.
TEST_F(AiTurretFire, AShotTheAiHoldsBackWaitsAboutASecond)
{
    ss->turret_enemy_objnum = -1;
    ai_info& aip = ai("Gunship");
    for (const bool no_delay : {false, true}) {
        SCOPED_TRACE(no_delay);
        aip.ai_profile_flags.set(AI::Profile_Flags::Dont_insert_random_turret_fire_delay, no_delay);
        ss->turret_stamp = 1;
        const int before = Num_weapons;
        EXPECT_TRUE(fire());
        EXPECT_EQ(Num_weapons, before);
        if (no_delay) {
            EXPECT_EQ(ss->turret_stamp, 1);
        } else {
            EXPECT_GE(stamp_until(ss->turret_stamp), 900);
            EXPECT_LE(stamp_until(ss->turret_stamp), 1100);
        }
    }
}

// What a turret refuses: a bank without weapon, a target protected from the
// weapon, beams that are not free, a turret without firing points.
TEST_F(AiTurretFire, RefusedShotsFireNothing)
{
    const int before = Num_weapons;
    const int beams_before = Beam_count;
    EXPECT_FALSE(fire(1));

    obj("Alpha 2")->flags.set(Object::Object_Flags::Laser_protected);
    EXPECT_FALSE(fire());
    obj("Alpha 2")->flags.remove(Object::Object_Flags::Laser_protected);

    def->turret_num_firing_points = 0;
    EXPECT_FALSE(fire());
    def->turret_num_firing_points = kept_points;

    ss->weapons.primary_bank_weapons[0] = weapon_info_lookup("Lance Beam");
    ASSERT_GE(ss->weapons.primary_bank_weapons[0], 0);
    ss->weapons.flags &= ~SW_FLAG_BEAM_FREE;
    EXPECT_FALSE(fire());
    EXPECT_EQ(Beam_count, beams_before);
    EXPECT_EQ(Num_weapons, before);
}

TEST_F(AiTurretFire, BankQueries)
{
    ship_weapon_state& swp = ss->weapons;
    EXPECT_EQ(turret_first_bank(&swp), 0);
    EXPECT_EQ(turret_bank_weapon_info(&swp, 0), &Weapon_info[static_cast<std::size_t>(swp.primary_bank_weapons[0])]);
    swp.secondary_bank_weapons[0] = -1;
    EXPECT_EQ(turret_bank_weapon_info(&swp, 3), nullptr);
    swp.next_secondary_fire_stamp[1] = 12345;
    EXPECT_EQ(turret_bank_ready_stamp(&swp, 4), 12345);
    swp.num_primary_banks = 0;
    swp.num_secondary_banks = 1;
    EXPECT_EQ(turret_first_bank(&swp), 3);
    swp.num_secondary_banks = 0;
    EXPECT_EQ(turret_first_bank(&swp), -1);
}

// A turret sharing one fire direction aims at its enemy as it last pictured
// it: after the enemy moves, at the old place until the picture is renewed.
TEST_F(AiTurretFire, SharedDirectionAimsAtTheEnemysPicture)
{
    def->flags.set(Model::Subsystem_Flags::Share_fire_direction);
    ai_info& aip = ai("Gunship");
    aip.ai_accuracy = 1.0f;
    aip.ai_turret_max_aim_update_delay = 100.0f;
    ss->turret_time_enemy_in_range = 0.0f;
    ss->next_aim_pos_time = 0;
    obj("Alpha 2")->phys_info.vel = vmd_zero_vector;
    vec3d pos;
    vec3d dir = vec(0.0f, 0.0f, 0.0f);
    turret_gun_world_position(obj("Gunship"), ss, &pos, &dir, false, nullptr);
    vec3d want;
    vm_vec_unit_direction(&want, &obj("Alpha 2")->pos, &pos);
    EXPECT_GT(vm_vec_dot_product(&dir, &want), 0.999f);
    EXPECT_TRUE(vm_vec_same(&ss->last_aim_enemy_pos, &obj("Alpha 2")->pos));

    ss->next_aim_pos_time = m_game.mission_time() + 100 * 65536;
    const vec3d old_pos = obj("Alpha 2")->pos;
    obj("Alpha 2")->pos.x += 300.0f;
    turret_gun_world_position(obj("Gunship"), ss, &pos, &dir, false, nullptr);
    EXPECT_GT(vm_vec_dot_product(&dir, &want), 0.999f);
    EXPECT_TRUE(vm_vec_same(&ss->last_aim_enemy_pos, &old_pos));

    // Without an enemy (a beam aimed by its own request) the barrel decides.
    ss->turret_enemy_objnum = -1;
    turret_gun_world_position(obj("Gunship"), ss, &pos, &dir, false, nullptr);
    EXPECT_TRUE(vm_vec_same(&dir, &gun_dir));
}

TEST_F(AiTurretFire, ConsoleCommands)
{
    EXPECT_NE(GameHarness::run_console("mf 0").find("Value must be a non-negative, non-zero integer"),
        std::string::npos);
    EXPECT_EQ(aifft_max_checks, 5);
    GameHarness::run_console("mf 7");
    EXPECT_EQ(aifft_max_checks, 7);
    aifft_max_checks = 5;

    const bool kept = Use_parent_target;
    GameHarness::run_console("use_parent_target true");
    EXPECT_TRUE(Use_parent_target);
    EXPECT_NE(GameHarness::run_console("use_parent_target status").find("Use_parent_target = TRUE"),
        std::string::npos);
    Use_parent_target = kept;

    GameHarness::run_console("lethality_range 3.5");
    EXPECT_FLOAT_EQ(Lethality_range_const, 3.5f);
    Lethality_range_const = 2.0f;
}

} // namespace
