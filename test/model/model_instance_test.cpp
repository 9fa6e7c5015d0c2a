#include "model_fixture.h"

#include "model/model_instance.h"
#include "model/modelanim.h"

#include "io/timer.h"
#include "math/floating.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship_instance.h"
#include "starfield/starfield.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using model_testing::empty_submodel;
using model_testing::ModelTest;

namespace {

// A hull with a turret: base (submodel 1, turning about y, 10 units up) and
// gun (submodel 2, turning about x, 1 unit above the base).
modelwriter::Model turret_model()
{
    modelwriter::Model model = model_testing::box_model(5.0f);
    modelwriter::Submodel base = empty_submodel("turret01", 0);
    base.offset = {0.0f, 10.0f, 0.0f};
    base.movement_type = modelwriter::MOVEMENT_ROTATE;
    base.movement_axis = modelwriter::AXIS_Y;
    base.add_box({-1, -1, -1}, {1, 1, 1});
    modelwriter::Submodel gun = empty_submodel("turret01-arm", 1);
    gun.offset = {0.0f, 1.0f, 0.0f};
    gun.movement_type = modelwriter::MOVEMENT_ROTATE;
    gun.movement_axis = modelwriter::AXIS_X;
    gun.add_box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    model.submodels.push_back(base);
    model.submodels.push_back(gun);
    return model;
}

class InstanceTest : public ModelTest {
protected:
    void TearDown() override
    {
        Model_ship_hooks = model_ship_hooks();
        Frame_time_seconds = 0.0f;
        ModelTest::TearDown();
    }

    int load_turret_model()
    {
        put_model("turret.pof", turret_model());
        if (::testing::Test::HasFatalFailure()) {
            return -1;
        }
        start();
        if (::testing::Test::HasFatalFailure()) {
            return -1;
        }
        return model_load_file("turret.pof");
    }
};

ship_subsys* Turret_subsys = nullptr;
ship_subsys* the_turret_subsys(object*, const subsystem_definition*)
{
    return Turret_subsys;
}

// A turret definition for the turret model's base and gun.
subsystem_definition turret_definition()
{
    subsystem_definition turret;
    turret.type = SUBSYSTEM_TURRET;
    turret.subobj_num = 1;
    turret.turret_gun_submodel = 2;
    turret.turret_num_firing_points = 1;
    turret.turret_norm = {{{0.0f, 1.0f, 0.0f}}};
    return turret;
}

} // namespace

TEST_F(InstanceTest, NumbersReuseTheHighestFreeEntry)
{
    const int id = load_turret_model();
    ASSERT_GE(id, 0);
    EXPECT_EQ(model_instance_create(true, id), 0);
    EXPECT_EQ(model_instance_create(false, id), 1);
    EXPECT_EQ(model_instance_create(false, id), 2);
    model_instance_delete(0);
    model_instance_delete(2);
    EXPECT_EQ(model_instance_get(2), nullptr);
    EXPECT_EQ(model_instance_create(false, id), 2);
    EXPECT_EQ(model_instance_create(false, id), 0);
    EXPECT_EQ(model_instance_create(false, id), 3);

    const polygon_model_instance* pmi = model_instance_get(1);
    ASSERT_NE(pmi, nullptr);
    EXPECT_EQ(pmi->id, 1);
    EXPECT_EQ(pmi->model_num, id);
    const submodel_instance& smi = pmi->submodel[2];
    EXPECT_EQ(smi.step_state, 2);
    EXPECT_FALSE(smi.blown_off);
    EXPECT_TRUE(vm_matrix_is_identity(&smi.orientation));

    // Unloading every model deletes every instance.
    Skybox_instance = 1;
    model_unload_all();
    EXPECT_TRUE(Polygon_model_instances.empty());
    EXPECT_EQ(Skybox_instance, -1);
}

TEST_F(InstanceTest, PointsAndDirectionsFollowTheSubmodelTurnsToTheWorld)
{
    const int id = load_turret_model();
    ASSERT_GE(id, 0);
    const polygon_model* pm = model_get_by_id(id);
    polygon_model_instance* pmi = model_instance_get(model_instance_create(true, id));
    ASSERT_NE(pmi, nullptr);

    // Base turned a quarter about y, gun a quarter about x.
    pmi->submodel[1].cur_angle = PI_2;
    model_submodel_update_orientation(&pm->submodel[1], &pmi->submodel[1], true);
    pmi->submodel[2].cur_angle = PI_2;
    model_submodel_update_orientation(&pm->submodel[2], &pmi->submodel[2], true);

    // The object sits at (100, 0, 0), turned a half turn about y.
    matrix orient;
    const euler_angles half = {0.0f, 0.0f, PI};
    vm_matrix_from_angles(&orient, &half);
    const vec3d pos = {{{100.0f, 0.0f, 0.0f}}};

    // The gun's forward direction: turned up by the gun, kept by the base
    // (which turns about the same up axis) ...
    const vec3d forward = {{{0.0f, 0.0f, 1.0f}}};
    vec3d dir;
    model_local_dir_to_world(&dir, &forward, pm, pmi, 2, &vmd_identity_matrix);
    vec3d point;
    model_local_point_to_world(&point, &forward, pm, pmi, 2, &vmd_identity_matrix, &vmd_zero_vector);
    vec3d both_point;
    vec3d both_dir;
    model_local_point_and_dir_to_world(
        &both_point, &both_dir, pm, pmi, 2, &forward, &forward, &vmd_identity_matrix, &vmd_zero_vector);
    EXPECT_NEAR(vm_vec_dist(&both_point, &point), 0.0f, 1e-5f);
    EXPECT_NEAR(vm_vec_dist(&both_dir, &dir), 0.0f, 1e-5f);
    // ... the point is that direction from the gun's origin at (0, 11, 0).
    vec3d origin;
    model_submodel_world_position(&origin, pm, pmi, 2, &vmd_identity_matrix, &vmd_zero_vector);
    EXPECT_NEAR(origin.y, 11.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(dir.y), 1.0f, 1e-5f);
    EXPECT_NEAR(point.y, 11.0f + dir.y, 1e-5f);

    // The object's own place and turn apply last.
    vec3d world;
    const vec3d zero = vmd_zero_vector;
    model_local_point_to_world(&world, &zero, pm, pmi, 2, &orient, &pos);
    EXPECT_NEAR(world.x, 100.0f, 1e-4f);
    EXPECT_NEAR(world.y, 11.0f, 1e-4f);

    vec3d sum;
    model_submodel_offset_sum(&sum, pm, 2);
    EXPECT_NEAR(sum.y, 11.0f, 1e-6f);

    // Back from the world into the base's frame.
    vec3d local;
    const vec3d above = {{{100.0f, 12.0f, 0.0f}}};
    model_world_to_submodel_point(&local, &above, pm, pmi, 1, &orient, &pos);
    EXPECT_NEAR(local.y, 2.0f, 1e-4f);
    EXPECT_NEAR(std::hypot(local.x, local.z), 0.0f, 1e-4f);
}

TEST_F(InstanceTest, TurretsTurnByTheirStepTheShortWayOrAwayFromPi)
{
    const int id = load_turret_model();
    ASSERT_GE(id, 0);
    const polygon_model* pm = model_get_by_id(id);
    polygon_model_instance* pmi = model_instance_get(model_instance_create(true, id));
    ship_subsys ss;
    // The turret's record is reached only through the model hook, which the fixture resets before the record goes.
    // cppcheck-suppress danglingLifetime
    Turret_subsys = &ss;
    Model_ship_hooks.subsys_of_definition = the_turret_subsys;

    // Reset aims at the last trigger's angles (gun x, base y) with a third of
    // the step: 1.5 rad/s over 1 s.
    queued_animation rest;
    rest.type = TRIGGER_TYPE_INITIAL;
    subsystem_definition turret = turret_definition();
    turret.triggers = &rest;
    turret.n_triggers = 1;
    turret.turret_turn_rate = 1.5f;
    Frame_time_seconds = 1.0f;
    object ship_object;

    struct Case {
        float base_from;
        float base_to;
        bool base_fov;
        float expected;
    };
    const Case cases[] = {
        {6.2f, 0.1f, false, 0.1f}, // through 0: about 0.18 to go
        {4.0f, 2.0f, false, 3.5f}, // the short way passes pi
        {4.0f, 2.0f, true, 4.5f},  // a base field of view goes round the other way
    };
    for (const Case& c : cases) {
        pmi->submodel[1].cur_angle = c.base_from;
        rest.angle = {{{0.0f, c.base_to, 0.0f}}};
        turret.flags.set(Model::Subsystem_Flags::Turret_base_fov, c.base_fov);
        EXPECT_EQ(model_turret_aim(&ship_object, pm, pmi, &turret, &vmd_zero_vector, true), 1);
        EXPECT_NEAR(pmi->submodel[1].cur_angle, c.expected, 1e-5f) << c.base_from << " to " << c.base_to;
    }
    EXPECT_TRUE(turret.flags[Model::Subsystem_Flags::Turret_matrix]);

    // A turret whose gun is its base does not aim.
    turret.turret_gun_submodel = 1;
    EXPECT_EQ(model_turret_aim(&ship_object, pm, pmi, &turret, &vmd_zero_vector, true), 0);
}

TEST_F(InstanceTest, AGunWhoseRestUpOpposesTheTurretNormalAimsHalfATurnFurther)
{
    const int id = load_turret_model();
    ASSERT_GE(id, 0);
    const polygon_model* pm = model_get_by_id(id);
    polygon_model_instance* pmi = model_instance_get(model_instance_create(true, id));
    ship_subsys ss;
    // The turret's record is reached only through the model hook, which the fixture resets before the record goes.
    // cppcheck-suppress danglingLifetime
    Turret_subsys = &ss;
    Model_ship_hooks.subsys_of_definition = the_turret_subsys;
    object ship_object;
    ship_object.orient = vmd_identity_matrix;
    ship_object.pos = vmd_zero_vector;
    Frame_time_seconds = 1.0f;

    // A step large enough to reach any angle.
    const vec3d target = {{{0.0f, 30.0f, 40.0f}}};
    float desired[2] = {};
    for (int k = 0; k < 2; ++k) {
        subsystem_definition turret = turret_definition();
        turret.turret_turn_rate = 100.0f;
        turret.turret_norm = {{{0.0f, k == 0 ? 1.0f : -1.0f, 0.0f}}};
        pmi->submodel[2].cur_angle = 0.0f;
        ASSERT_EQ(model_turret_aim(&ship_object, pm, pmi, &turret, &target, false), 1);
        desired[k] = pmi->submodel[2].cur_angle;
        EXPECT_EQ(ss.turret_idle_stamp, 1); // no reset delay: due at once
    }
    float difference = std::fmod(desired[1] - desired[0] + PI2, PI2);
    EXPECT_NEAR(difference, PI, 1e-4f);
}

TEST_F(InstanceTest, StateGoesToTheDamagedReplacementAndTheDetailVersions)
{
    modelwriter::Model model = turret_model();
    model.submodels.push_back(empty_submodel("turret01-destroyed", 0));
    ASSERT_NO_FATAL_FAILURE(put_model("turret.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    const int id = model_load_file("turret.pof");
    const polygon_model* pm = model_get_by_id(id);
    ASSERT_EQ(pm->submodel[1].replacement, 3);
    polygon_model_instance* pmi = model_instance_get(model_instance_create(true, id));

    pmi->submodel[1].blown_off = true;
    pmi->submodel[1].cur_angle = 1.25f;
    pmi->submodel[3].blown_off = true;
    model_replicate_submodel_state(pm, pmi, nullptr, 1, 0);
    EXPECT_FALSE(pmi->submodel[3].blown_off);
    EXPECT_FLOAT_EQ(pmi->submodel[3].cur_angle, 1.25f);

    model_replicate_submodel_state(pm, pmi, nullptr, 1, MODEL_REPLICATE_UNBLOW);
    EXPECT_FALSE(pmi->submodel[1].blown_off);
    EXPECT_TRUE(pmi->submodel[3].blown_off);
}

TEST_F(InstanceTest, OnlySlowlyTurnedRotatingSubmodelsAreCollidedApart)
{
    modelwriter::Model model = model_testing::box_model(5.0f);
    for (int i = 0; i < 4; ++i) {
        modelwriter::Submodel spinner = empty_submodel("spinner" + std::to_string(i), 0);
        spinner.movement_type = modelwriter::MOVEMENT_ROTATE;
        spinner.movement_axis = modelwriter::AXIS_Z;
        spinner.offset = {3.0f, 0.0f, 0.0f};
        model.submodels.push_back(spinner);
    }
    ASSERT_NO_FATAL_FAILURE(put_model("spin.pof", model));
    ASSERT_NO_FATAL_FAILURE(start());
    const int id = model_load_file("spin.pof");
    const int instance = model_instance_create(false, id);
    polygon_model_instance* pmi = model_instance_get(instance);

    const float turns[4][2] = {{0.0f, 0.6f}, {0.0f, 0.5f}, {0.6f, 0.0f}, {0.1f, 6.2f}};
    for (int i = 0; i < 4; ++i) {
        pmi->submodel[i + 1].prev_angle = turns[i][0];
        pmi->submodel[i + 1].cur_angle = turns[i][1];
    }
    Object_kind_hooks[OBJ_WEAPON].model_instance = [](const object*) { return 0; };
    object weapon;
    weapon.type = OBJ_WEAPON;
    ASSERT_EQ(instance, 0);
    std::vector<int> list;
    model_rotating_submodels_for_collision(&list, &weapon);
    Object_kind_hooks[OBJ_WEAPON].model_instance = nullptr;
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<int>{2, 3, 4}));

    // The point of a spinner's axis: its origin, as it turns about z; the
    // instance's angle is left as it was.
    const polygon_model* pm = model_get_by_id(id);
    model_submodel_init_axis_point(pm, pmi, 1);
    EXPECT_TRUE(pmi->submodel[1].axis_point_set);
    EXPECT_NEAR(pmi->submodel[1].axis_point.x, 3.0f, 1e-4f);
    EXPECT_NEAR(pmi->submodel[1].axis_point.y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(pmi->submodel[1].cur_angle, 0.6f);
}

TEST_F(InstanceTest, InitialTriggersSetTurretAnglesAndInstantTriggersTurnSubmodels)
{
    const int id = load_turret_model();
    ASSERT_GE(id, 0);
    const int instance = model_instance_create(true, id);
    polygon_model_instance* pmi = model_instance_get(instance);

    // A turret with an "initial" trigger: y is the base's angle, x the gun's.
    queued_animation initial;
    initial.type = TRIGGER_TYPE_INITIAL;
    initial.angle = {{{0.3f, 1.2f, 0.0f}}};
    subsystem_definition turret = turret_definition();
    turret.triggers = &initial;
    turret.n_triggers = 1;
    // A triggered door on the base's parent frame (submodel 1 stands in).
    queued_animation open;
    open.type = TRIGGER_TYPE_DOCKED;
    open.angle = {{{0.5f, 0.0f, -0.25f}}};
    subsystem_definition door;
    door.subobj_num = 1;
    door.flags.set(Model::Subsystem_Flags::Triggered);
    door.triggers = &open;
    door.n_triggers = 1;

    ship shipp;
    shipp.model_instance_num = instance;
    shipp.objnum = 5;
    ship_subsys turret_ss;
    turret_ss.system_info = &turret;
    ship_subsys door_ss;
    door_ss.system_info = &door;
    door_ss.parent_objnum = 5;
    door_ss.animation_record = 0;
    Triggered_rotations.assign(1, triggered_rotation());
    ship_subsys_list_append(&shipp, &turret_ss);
    ship_subsys_list_append(&shipp, &door_ss);

    static int bank_changes = 0;
    bank_changes = 0;
    Model_ship_hooks.primary_bank_changed = [](ship*) { ++bank_changes; };
    shipp.weapons.primary_animation_done[1] = 99;
    model_anim_set_initial_states(&shipp);
    EXPECT_EQ(bank_changes, 1);
    EXPECT_EQ(shipp.weapons.primary_animation_done[1], 0);
    EXPECT_FLOAT_EQ(pmi->submodel[1].cur_angle, 1.2f);
    EXPECT_FLOAT_EQ(pmi->submodel[2].cur_angle, 0.3f);
    EXPECT_FALSE(vm_matrix_is_identity(&pmi->submodel[2].orientation));

    // An instant trigger: current and end angles at once, the submodel turned
    // by the angles (each wrapped into [0, 2 pi)).
    Objects[5].type = OBJ_SHIP;
    Object_kind_hooks[OBJ_SHIP].model_instance = [](const object*) { return 0; };
    ASSERT_EQ(instance, 0);
    EXPECT_TRUE(model_anim_trigger_type(&shipp, TRIGGER_TYPE_DOCKED, ANIMATION_SUBTYPE_ALL, 1, true));
    Object_kind_hooks[OBJ_SHIP].model_instance = nullptr;
    Objects[5].type = OBJ_NONE;
    EXPECT_FLOAT_EQ(Triggered_rotations[0].current_ang.x, 0.5f);
    EXPECT_FLOAT_EQ(Triggered_rotations[0].end_angle.z, -0.25f);
    const euler_angles a = {0.5f, PI2 - 0.25f, 0.0f}; // pitch x, bank z, heading y
    matrix expected;
    vm_matrix_from_angles(&expected, &a);
    EXPECT_FALSE(vm_matrices_differ(&expected, &pmi->submodel[1].orientation));
    ship_subsys_list_clear(&shipp);
    Triggered_rotations.clear();
}

TEST_F(InstanceTest, ScreenExtentsOfBoxesAndSpheresInFrontOfTheEyeOnly)
{
    ASSERT_NO_FATAL_FAILURE(put_model("box.pof", modelwriter::sample_box()));
    ASSERT_NO_FATAL_FAILURE(put_texture("box"));
    ASSERT_NO_FATAL_FAILURE(start());
    const int box = model_load_file("box.pof");
    ASSERT_GE(box, 0);
    g3_begin_frame(true);
    const vec3d eye = {{{0.0f, 0.0f, -100.0f}}};
    g3_setup_eye(&eye, &vmd_identity_matrix, 1.0f);

    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    const vec3d ahead = vmd_zero_vector;
    EXPECT_EQ(submodel_find_2d_bound(box, 0, &vmd_identity_matrix, &ahead, &x1, &y1, &x2, &y2), 0);
    EXPECT_LT(x1, x2);
    EXPECT_LT(y1, y2);
    // Centred on the canvas.
    EXPECT_NEAR(x1 + x2, Canvas_width, 2);
    EXPECT_NEAR(y1 + y2, Canvas_height, 2);
    EXPECT_EQ(model_find_2d_bound(box, &vmd_identity_matrix, &ahead, &x1, &y1, &x2, &y2), 0);
    EXPECT_EQ(model_sphere_screen_extents(&ahead, 10.0f, &x1, &y1, &x2, &y2), 0);
    EXPECT_NEAR(x1 + x2 - Canvas_width, y1 + y2 - Canvas_height, 2);

    // Behind the eye nothing projects; half behind, the model's box does not
    // count as seen.
    const vec3d behind = {{{0.0f, 0.0f, -300.0f}}};
    EXPECT_EQ(submodel_find_2d_bound(box, 0, &vmd_identity_matrix, &behind, &x1, &y1, &x2, &y2), 2);
    EXPECT_NE(model_sphere_screen_extents(&behind, 10.0f, &x1, &y1, &x2, &y2), 0);
    const vec3d straddling = {{{0.0f, 0.0f, -100.0f}}};
    EXPECT_EQ(model_find_2d_bound(box, &vmd_identity_matrix, &straddling, &x1, &y1, &x2, &y2), 2);
    EXPECT_EQ(submodel_find_2d_bound(box, 5, &vmd_identity_matrix, &ahead, &x1, &y1, &x2, &y2), 1);
    g3_finish_frame();
}
