#include "ship/ship_geometry.h"

#include "ai/ai.h"
#include "io/timer.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

vec3d v3(float x, float y, float z)
{
    return {{{x, y, z}}};
}

constexpr int SHIP = 3;
constexpr int SHIP_OBJECT = 10;
constexpr int MODEL_SLOT = 7;

// One ship (Ships[3], object 10) whose class model is a 20-unit box placed
// by hand in a model slot, at (100, 0, 0) turned a quarter about y.
class ShipGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Polygon_models[MODEL_SLOT] = std::make_unique<polygon_model>();
        polygon_model* pm = Polygon_models[MODEL_SLOT].get();
        pm->id = MODEL_SLOT;
        pm->bbox_min = v3(-10, -10, -10);
        pm->bbox_max = v3(10, 10, 10);
        Ship_info.resize(1);
        Ship_info[0].model_num = MODEL_SLOT;

        object& obj = Objects[SHIP_OBJECT];
        obj.type = OBJ_SHIP;
        obj.instance = SHIP;
        obj.pos = v3(100, 0, 0);
        const euler_angles quarter = {0.0f, 0.0f, 1.5707964f};
        vm_matrix_from_angles(&obj.orient, &quarter);
        Ships[SHIP].objnum = SHIP_OBJECT;
        Ships[SHIP].ship_info_index = 0;
    }

    void TearDown() override
    {
        ship_subsys_list_clear(&Ships[SHIP]);
        Ships[SHIP] = ship();
        for (int node : m_attackers) {
            if (node >= 0) {
                ship_obj_list_remove(node);
            }
        }
        for (int i = 0; i < static_cast<int>(m_attackers.size()); ++i) {
            Objects[20 + i].type = OBJ_NONE;
            Objects[20 + i].instance = -1;
            Ships[20 + i] = ship();
            Ai_info[i] = ai_info();
        }
        Objects[SHIP_OBJECT].type = OBJ_NONE;
        Objects[SHIP_OBJECT].instance = -1;
        Ship_info.clear();
        Polygon_models[MODEL_SLOT].reset();
        Ship_geometry_hooks = ship_geometry_hooks();
        Weapon_info.clear();
    }

    // A working subsystem of the kind at pnt (ship frame).
    ship_subsys* add_subsys(int type, const vec3d& pnt)
    {
        m_definitions.push_back(std::make_unique<subsystem_definition>());
        subsystem_definition* def = m_definitions.back().get();
        def->type = type;
        def->pnt = pnt;
        m_subsystems.push_back(std::make_unique<ship_subsys>());
        ship_subsys* ss = m_subsystems.back().get();
        ss->system_info = def;
        ss->current_hits = 10.0f;
        ss->max_hits = 10.0f;
        ship_subsys_list_append(&Ships[SHIP], ss);
        return ss;
    }

    // A ship whose AI targets ss (ships 20 and on, objects 20 and on).
    void add_attacker(ship_subsys* ss)
    {
        const int i = static_cast<int>(m_attackers.size());
        Objects[20 + i].type = OBJ_SHIP;
        Objects[20 + i].instance = 20 + i;
        Ships[20 + i].objnum = 20 + i;
        Ships[20 + i].ai_index = i;
        Ai_info[i].targeted_subsys = ss;
        m_attackers.push_back(-1);
    }
    std::vector<std::unique_ptr<subsystem_definition>> m_definitions;
    std::vector<std::unique_ptr<ship_subsys>> m_subsystems;
    std::vector<int> m_attackers; // ship object list nodes, -1 while not linked

    void reserve_attackers() { m_attackers.reserve(16); }
};

const ship_subsys* In_view = nullptr;
bool only_in_view(const ship_subsys* ss, const object*, const vec3d*, const vec3d*, bool facing)
{
    return facing && (In_view == nullptr || ss == In_view);
}

} // namespace

TEST_F(ShipGeometryTest, TheNearestBoxPointIsThePointInsideOrOnAFace)
{
    const object* obj = &Objects[SHIP_OBJECT];
    vec3d out;
    const vec3d inside = v3(104, 3, -2);
    EXPECT_TRUE(object_box_closest_point(obj, &inside, &out));
    EXPECT_NEAR(vm_vec_dist(&out, &inside), 0.0f, 1e-4f);

    // 30 units along world x is 30 along the ship's forward axis: clamped to
    // the face 10 out, the other coordinates kept.
    const vec3d beyond = v3(130, 3, -2);
    EXPECT_FALSE(object_box_closest_point(obj, &beyond, &out));
    EXPECT_NEAR(out.x, 110.0f, 1e-4f);
    EXPECT_NEAR(out.y, 3.0f, 1e-4f);
    EXPECT_NEAR(out.z, -2.0f, 1e-4f);
}

TEST_F(ShipGeometryTest, TurretFieldsOfViewAroundTheGunAndAcrossTheBase)
{
    ship_subsys* turret = add_subsys(SUBSYSTEM_TURRET, v3(0, 5, 0));
    subsystem_definition* def = turret->system_info;
    const vec3d normal = v3(0, 1, 0);

    // Straight along the gun normal with size_mod 0: d = 1.
    struct Limits {
        float minimum;
        float maximum;
        bool passes;
    };
    const Limits limits[] = {
        {0.5f, 1.0f, true}, {1.0f, 1.0f, true}, {-1.0f, 2.0f, true}, {0.5f, 0.99f, false}, {1.01f, 1.0f, false}};
    for (const Limits& l : limits) {
        def->turret_fov = l.minimum;
        def->barrel_elevation = l.maximum;
        EXPECT_EQ(turret_fov_test(turret, &normal, 0.0f, &normal), l.passes) << l.minimum << " " << l.maximum;
    }

    // A direction 60 degrees off the normal passes a 90-degree cone; size_mod
    // widens a 45-degree one enough.
    def->turret_fov = 0.0f;
    def->barrel_elevation = 1.0f;
    const vec3d slanted = v3(0.8660254f, 0.5f, 0);
    EXPECT_TRUE(turret_fov_test(turret, &normal, 0.0f, &slanted));
    def->turret_fov = 0.7071f;
    EXPECT_FALSE(turret_fov_test(turret, &normal, 0.0f, &slanted));
    EXPECT_TRUE(turret_fov_test(turret, &normal, 0.25f, &slanted));

    // A restricted base: y / |(x, y)| across the base axes against the base limit.
    def->turret_fov = 0.0f;
    def->flags.set(Model::Subsystem_Flags::Turret_base_fov);
    turret->turret_base_ref[0] = v3(1, 0, 0);
    turret->turret_base_ref[1] = v3(0, 0, 1);
    def->turret_base_fov = -0.5f;
    EXPECT_TRUE(turret_fov_test(turret, &normal, 0.0f, &slanted)); // r = 0
    def->turret_base_fov = 0.5f;
    EXPECT_FALSE(turret_fov_test(turret, &normal, 0.0f, &slanted));
    EXPECT_TRUE(turret_fov_test_gun_only(turret, &normal, 0.0f, &slanted));
    EXPECT_TRUE(turret_fov_test(turret, &normal, 0.0f, &normal)); // x = y = 0
    def->flags.set(Model::Subsystem_Flags::Turret_base_fov, false);
    EXPECT_FALSE(turret_fov_test_with_base(turret, &normal, 0.0f, &slanted));

    // Toward a target object: its size widens the cone.
    object target;
    target.pos = v3(100 + 8.660254f, 5.0f + 5.0f, 0);
    target.radius = 10.0f;
    def->turret_fov = 0.7071f;
    const vec3d turret_pos = v3(100, 5, 0);
    EXPECT_TRUE(turret_target_in_fov(&target, turret, &normal, &turret_pos, 10.0f));
    target.radius = 0.0f;
    EXPECT_FALSE(turret_target_in_fov(&target, turret, &normal, &turret_pos, 10.0f));
}

TEST_F(ShipGeometryTest, TheLeastTargetedSubsystemPrefersOneInViewWithFewerThanFourAttackers)
{
    reserve_attackers();
    ship_subsys* seen = add_subsys(SUBSYSTEM_SENSORS, v3(0, 0, 5));
    ship_subsys* hidden = add_subsys(SUBSYSTEM_SENSORS, v3(0, 0, -5));
    add_subsys(SUBSYSTEM_ENGINE, v3(0, 0, -9));
    ship_subsys* broken = add_subsys(SUBSYSTEM_SENSORS, v3(0, 5, 0));
    broken->current_hits = 0.0f;
    In_view = seen;
    Ship_geometry_hooks.subsys_in_view_cone = only_in_view;

    for (int i = 0; i < 3; ++i) {
        add_attacker(seen);
    }
    add_attacker(hidden);
    add_attacker(seen); // the fourth, linked only below
    for (int i = 0; i < 4; ++i) {
        m_attackers[static_cast<std::size_t>(i)] = ship_obj_list_add(20 + i);
    }
    const vec3d attacker = v3(200, 0, 0);
    EXPECT_EQ(ship_least_targeted_subsys(&Ships[SHIP], SUBSYSTEM_SENSORS, &attacker), seen);

    m_attackers[4] = ship_obj_list_add(24);
    EXPECT_EQ(ship_least_targeted_subsys(&Ships[SHIP], SUBSYSTEM_SENSORS, &attacker), hidden);
    EXPECT_EQ(ship_least_targeted_subsys(&Ships[SHIP], SUBSYSTEM_RADAR, &attacker), nullptr);
}

TEST_F(ShipGeometryTest, TheNearestEngineInView)
{
    ship_subsys* front = add_subsys(SUBSYSTEM_ENGINE, v3(0, 0, 9));
    ship_subsys* back = add_subsys(SUBSYSTEM_ENGINE, v3(0, 0, -9));
    Ship_geometry_hooks.subsys_in_view_cone = only_in_view;
    In_view = nullptr;
    // The ship's forward axis is world x: the front engine is at x = 109.
    const vec3d viewer = v3(200, 0, 0);
    EXPECT_EQ(ship_nearest_subsys_in_view(&Ships[SHIP], &viewer), nullptr); // no engine strength
    Ships[SHIP].subsystem_type_totals[SUBSYSTEM_ENGINE].current_hits = 20.0f;
    EXPECT_EQ(ship_nearest_subsys_in_view(&Ships[SHIP], &viewer), front);
    In_view = back;
    EXPECT_EQ(ship_nearest_subsys_in_view(&Ships[SHIP], &viewer), back);
}

TEST_F(ShipGeometryTest, ElectronicsHitsDisruptNearbySubsystemsAndAddUp)
{
    ship_subsys* engine = add_subsys(SUBSYSTEM_ENGINE, v3(0, 0, -9));
    ship_subsys* sensors = add_subsys(SUBSYSTEM_SENSORS, v3(0, 0, 9));
    ship_subsys* far_turret = add_subsys(SUBSYSTEM_TURRET, v3(0, 0, 9));
    far_turret->system_info->pnt = v3(0, 0, 9);
    Weapon_info.resize(1);
    weapon_info& wip = Weapon_info[0];
    wip.shockwave.outer_rad = 30.0f;
    wip.elec_time = 1000;
    wip.elec_use_new_style = 1;
    wip.elec_eng_mult = 0.5f;
    wip.elec_weap_mult = 1.0f;
    wip.elec_beam_mult = 3.0f;
    wip.elec_sensors_mult = 2.0f;
    wip.elec_randomness = 0;

    // The impact 25 units behind the ship's back (world x = 75): the engine
    // (at x = 91) is 16 away, the front parts (x = 109) 34.
    const vec3d impact = v3(75, 0, 0);
    weapon_electronics_disrupt(&Objects[SHIP_OBJECT], &impact, 0);
    EXPECT_EQ(engine->disruption_stamp, stamp_from_now(500));
    EXPECT_EQ(sensors->disruption_stamp, 1);
    EXPECT_EQ(far_turret->disruption_stamp, 1);

    // A second hit while still disrupted adds its time.
    weapon_electronics_disrupt(&Objects[SHIP_OBJECT], &impact, 0);
    EXPECT_EQ(engine->disruption_stamp, stamp_from_now(1000));

    // Near the front: sensors by their multiplier, a beam turret by the beam one.
    Ship_geometry_hooks.turret_weapon_has_flag = [](const ship_weapon_state*, int flag) { return flag == 27; };
    const vec3d front = v3(120, 0, 0);
    weapon_electronics_disrupt(&Objects[SHIP_OBJECT], &front, 0);
    EXPECT_EQ(sensors->disruption_stamp, stamp_from_now(2000));
    EXPECT_EQ(far_turret->disruption_stamp, stamp_from_now(3000));
}
