// Turret guns on the harness's gunship: where they fire from and which way.
#include "ai/aiturret.h"

#include "ai_scene.h"

#include "camera/camera.h"
#include "model/model_subsystem.h"
#include "ship/ship_geometry.h"
#include "ship/ship_subsystems.h"

#include <gtest/gtest.h>

namespace {

using ai_testing::AiScene;
using ai_testing::vec;

class AiTurrets : public AiScene {
protected:
    ship_subsys* turret()
    {
        ship_subsys* ss = ship_subsystem_by_name(&shp("Gunship"), "turret01");
        EXPECT_NE(ss, nullptr);
        return ss;
    }
};

void expect_near(const vec3d& got, const vec3d& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// The gun sits 1.5 above and 6 behind the ship's centre; its firing points
// 0.5 above the gun, the second 0.2 further on.
TEST_F(AiTurrets, GunsFireFromTheirNextFiringPointOrTheirOrigin)
{
    place("Gunship", vec(-200.0f, 0.0f, 300.0f));
    ship_subsys* ss = turret();
    ASSERT_NE(ss, nullptr);
    vec3d pos;
    vec3d dir;
    ss->turret_next_fire_pos = 0;
    turret_gun_world_position(obj("Gunship"), ss, &pos, &dir, true, nullptr);
    expect_near(pos, vec(-200.0f, 2.0f, 294.0f));
    expect_near(dir, vec(0.0f, 1.0f, 0.0f));
    ss->turret_next_fire_pos = 3;
    turret_gun_world_position(obj("Gunship"), ss, &pos, nullptr, true, nullptr);
    expect_near(pos, vec(-200.0f, 2.0f, 294.2f));

    // Towards a target point without the barrel.
    const vec3d target = vec(-200.0f, 2.0f, 394.2f);
    turret_gun_world_position(obj("Gunship"), ss, &pos, &dir, false, &target);
    expect_near(dir, vec(0.0f, 0.0f, 1.0f));

    // Without firing points: the gun's origin, no division by zero.
    subsystem_definition* def = ss->system_info;
    const int points = def->turret_num_firing_points;
    def->turret_num_firing_points = 0;
    turret_gun_world_position(obj("Gunship"), ss, &pos, &dir, true, nullptr);
    def->turret_num_firing_points = points;
    expect_near(pos, vec(-200.0f, 1.5f, 294.0f));
}

// A camera on the turret follows its gun; the ship code learns the turret's
// weapon flags.
TEST_F(AiTurrets, CamerasAndShipsAskTurretsThroughTheirHooks)
{
    place("Gunship", vec(-200.0f, 0.0f, 300.0f));
    ship_subsys* ss = turret();
    ASSERT_NE(ss, nullptr);
    ASSERT_NE(Camera_ship_hooks.turret_gun_world_position, nullptr);
    ss->turret_next_fire_pos = 0;
    vec3d pos;
    vec3d dir;
    EXPECT_TRUE(Camera_ship_hooks.turret_gun_world_position(obj("Gunship"), ss->system_info->subobj_num, &pos, &dir));
    expect_near(pos, vec(-200.0f, 2.0f, 294.0f));
    EXPECT_FALSE(Camera_ship_hooks.turret_gun_world_position(obj("Gunship"), 0, &pos, &dir));

    ASSERT_NE(Ship_geometry_hooks.turret_weapon_has_flag, nullptr);
    EXPECT_FALSE(Ship_geometry_hooks.turret_weapon_has_flag(&ss->weapons, static_cast<int>(Weapon::Info_Flags::Beam)));
    EXPECT_TRUE(turret_any_bank_subtype(&ss->weapons, WP_LASER));
    EXPECT_FALSE(turret_any_bank_subtype(&ss->weapons, WP_MISSILE));
}

} // namespace
