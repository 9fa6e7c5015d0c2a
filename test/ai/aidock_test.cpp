// The stay-docked placement over models with docks made by the model writer.
#include "ai/aidock.h"

#include "model_fixture.h"

#include "model/model_instance.h"
#include "object/object.h"
#include "object/objectdock.h"

#include <gtest/gtest.h>

#include <cmath>

using model_testing::ModelTest;

namespace
{

// Ships carry their model id as their instance in these tests, and the
// dockee may have a model instance.
int instance_model(const object* objp)
{
    return objp->instance;
}
int Dockee_instance = -1;
int Dockee_object = -1;
int dockee_model_instance(const object* objp)
{
    return OBJ_INDEX(objp) == Dockee_object ? Dockee_instance : -1;
}

class DockPlacement : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_kept_ship_hooks = Object_kind_hooks[OBJ_SHIP];
        m_kept_ai_hooks = Object_ai_hooks;
        obj_init();
        Object_kind_hooks[OBJ_SHIP] = object_kind_hooks{};
        Object_kind_hooks[OBJ_SHIP].model_number = instance_model;
        Object_kind_hooks[OBJ_SHIP].model_instance = dockee_model_instance;
        Dockee_instance = -1;
        Dockee_object = -1;
        Object_ai_hooks = object_ai_hooks{};
        ai_dock_init();
    }
    void TearDown() override
    {
        // The hooks the ship and AI modules installed serve the tests after.
        Object_kind_hooks[OBJ_SHIP] = m_kept_ship_hooks;
        Object_ai_hooks = m_kept_ai_hooks;
        obj_init();
        ModelTest::TearDown();
    }

    object_kind_hooks m_kept_ship_hooks{};
    object_ai_hooks m_kept_ai_hooks{};

    // A box with a dock on its front (docker.pof) and one with a dock on its
    // top, carried by a rotating submodel (dockee.pof).
    void start_models()
    {
        modelwriter::Model docker = model_testing::box_model(5.0f);
        docker.docks.push_back(modelwriter::make_dock("front", {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f}));
        ASSERT_NO_FATAL_FAILURE(put_model("docker.pof", docker));

        modelwriter::Model dockee = model_testing::box_model(10.0f);
        dockee.docks.push_back(modelwriter::make_dock("top", {2.0f, 10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
        ASSERT_NO_FATAL_FAILURE(put_model("dockee.pof", dockee));
        ASSERT_NO_FATAL_FAILURE(start());
        m_docker_model = model_load_file("docker.pof");
        m_dockee_model = model_load_file("dockee.pof");
        ASSERT_GE(m_docker_model, 0);
        ASSERT_GE(m_dockee_model, 0);
    }

    object* ship(int model, const vec3d& pos, const matrix& orient)
    {
        const int objnum = obj_create(OBJ_SHIP, -1, model, &orient, &pos, 10.0f, {});
        EXPECT_GE(objnum, 0);
        obj_commit_created_objects();
        return &Objects[objnum];
    }

    static void clear_marks()
    {
        for (object& objp : Objects) {
            objp.flags.remove(Object::Object_Flags::Dock_walk_visited);
        }
    }

    // The world frame of an object's first dock.
    static void dock_frame(const object* objp, vec3d* point, matrix* orient)
    {
        ai_dock_world_frame(point, orient, objp, model_get_by_id(objp->instance), -1, 0);
    }

    int m_docker_model = -1;
    int m_dockee_model = -1;
};

void expect_vec_near(const vec3d& a, const vec3d& b, float tol = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(DockPlacement, DockFrameIsTheMiddleOfItsPointsFacingItsNormal)
{
    ASSERT_NO_FATAL_FAILURE(start_models());
    matrix turned;
    const vec3d fwd = {1.0f, 0.0f, 0.0f};
    vm_vector_2_matrix(&turned, &fwd);
    object* dockee = ship(m_dockee_model, {100.0f, 0.0f, 0.0f}, turned);

    vec3d point;
    matrix orient;
    dock_frame(dockee, &point, &orient);
    // Model (2, 10, 0) with the model's x turned to world -z.
    expect_vec_near(point, {100.0f, 10.0f, -2.0f});
    expect_vec_near(orient.fvec, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(vm_vec_dot_product(&orient.uvec, &orient.fvec), 0.0f, 1e-5f);
    EXPECT_EQ(ai_dock_moving_submodel(model_get_by_id(m_dockee_model), 0), -1);
}

TEST_F(DockPlacement, MovingTheGroupBringsTheDockPointsTogetherOnlyWithTheMarksCleared)
{
    ASSERT_NO_FATAL_FAILURE(start_models());
    matrix turned;
    const vec3d fwd = {1.0f, 0.0f, 0.0f};
    const vec3d up = {0.0f, 0.0f, 1.0f};
    vm_vector_2_matrix(&turned, &fwd, &up);
    object* dockee = ship(m_dockee_model, {100.0f, 20.0f, -50.0f}, turned);
    object* docker = ship(m_docker_model, {-30.0f, 7.0f, 12.0f}, vmd_identity_matrix);
    dock_link_objects(docker, 0, dockee, 0);

    // A walk left its marks: nothing moves.
    dock_move_group(dockee);
    const vec3d placed = docker->pos;
    dockee->pos.x += 25.0f;
    dock_move_group(dockee);
    EXPECT_EQ(docker->pos.x, placed.x);

    clear_marks();
    dock_move_group(dockee);
    vec3d docker_point;
    vec3d dockee_point;
    matrix docker_frame;
    matrix dockee_frame;
    dock_frame(docker, &docker_point, &docker_frame);
    dock_frame(dockee, &dockee_point, &dockee_frame);
    expect_vec_near(docker_point, dockee_point);
    // Facing each other, up vectors agreeing.
    EXPECT_NEAR(vm_vec_dot_product(&docker_frame.fvec, &dockee_frame.fvec), -1.0f, 1e-4f);
    EXPECT_NEAR(vm_vec_dot_product(&docker_frame.uvec, &dockee_frame.uvec), 1.0f, 1e-4f);
    EXPECT_TRUE(is_valid_matrix(&docker->orient));

    // Held in place from the other side as well.
    docker->pos.y -= 40.0f;
    ai_keep_docked(dockee, docker);
    dock_frame(docker, &docker_point, &docker_frame);
    expect_vec_near(docker_point, dockee_point);
}

TEST_F(DockPlacement, ADockOnATurningSubmodelTurnsWithIt)
{
    // A hull with an arm (submodel 1, 10 up) that turns about y; the dock's
    // path hangs on the arm, so the dock turns with it.
    modelwriter::Model model = model_testing::box_model(5.0f);
    modelwriter::Submodel arm = model_testing::empty_submodel("arm", 0);
    arm.offset = {0.0f, 10.0f, 0.0f};
    arm.movement_type = modelwriter::MOVEMENT_ROTATE;
    arm.movement_axis = modelwriter::AXIS_Y;
    model.submodels.push_back(arm);
    modelwriter::Path path;
    path.name = "armpath";
    path.parent = "arm";
    path.vertices = {{{0.0f, 10.0f, 20.0f}, 1.0f, {}}, {{0.0f, 10.0f, 8.0f}, 1.0f, {}}};
    model.paths.push_back(path);
    modelwriter::Dock dock = modelwriter::make_dock("arm dock", {0.0f, 10.0f, 6.0f}, {0.0f, 0.0f, 1.0f});
    dock.paths = {0};
    model.docks.push_back(dock);
    ASSERT_NO_FATAL_FAILURE(put_model("arm.pof", model));
    ASSERT_NO_FATAL_FAILURE(start_models());
    const int arm_model = model_load_file("arm.pof");
    ASSERT_GE(arm_model, 0);
    const polygon_model* pm = model_get_by_id(arm_model);
    ASSERT_EQ(ai_dock_moving_submodel(pm, 0), 1);

    object* dockee = ship(arm_model, {0.0f, 0.0f, 0.0f}, vmd_identity_matrix);
    Dockee_object = OBJ_INDEX(dockee);
    Dockee_instance = model_instance_create(true, arm_model);
    polygon_model_instance* pmi = model_instance_get(Dockee_instance);
    ASSERT_NE(pmi, nullptr);

    // At rest the dock lies 6 ahead of the arm.
    vec3d point;
    matrix orient;
    ai_dock_world_frame(&point, &orient, dockee, pm, 1, 0);
    expect_vec_near(point, {0.0f, 10.0f, 6.0f});
    expect_vec_near(orient.fvec, {0.0f, 0.0f, 1.0f});

    // The arm turned a quarter: the dock swings round the arm's axis.
    const vec3d side = {1.0f, 0.0f, 0.0f};
    vm_vector_2_matrix(&pmi->submodel[1].orientation, &side);
    ai_dock_world_frame(&point, &orient, dockee, pm, 1, 0);
    EXPECT_NEAR(point.y, 10.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(point.x), 6.0f, 1e-3f);
    EXPECT_NEAR(point.z, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(orient.fvec.x), 1.0f, 1e-4f);

    // A docker placed at it meets the turned dock.
    object* docker = ship(m_docker_model, {50.0f, 0.0f, 0.0f}, vmd_identity_matrix);
    dock_link_objects(docker, 0, dockee, 0);
    ai_keep_docked(dockee, docker);
    vec3d docker_point;
    matrix docker_frame;
    dock_frame(docker, &docker_point, &docker_frame);
    expect_vec_near(docker_point, point);
    EXPECT_NEAR(vm_vec_dot_product(&docker_frame.fvec, &orient.fvec), -1.0f, 1e-4f);
}

} // namespace
