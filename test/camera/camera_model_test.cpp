// Cameras riding on a ship's model: eyepoints of a submodel and its children.
#include "camera/camera.h"

#include "model_fixture.h"

#include "io/timer.h"
#include "model/model_instance.h"
#include "object/object.h"

#include <gtest/gtest.h>

using model_testing::ModelTest;

namespace
{

// Ships carry their model id as their instance in these tests, and may have
// a model instance.
int instance_model(const object* objp)
{
    return objp->instance;
}
int Ship_model_instance = -1;
int ship_model_instance(const object*)
{
    return Ship_model_instance;
}

class CameraOnModel : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        camera_clear_all();
        stamp_reset();
        obj_init();
        Object_kind_hooks[OBJ_SHIP] = object_kind_hooks{};
        Object_kind_hooks[OBJ_SHIP].model_number = instance_model;
        Object_kind_hooks[OBJ_SHIP].model_instance = ship_model_instance;
        Ship_model_instance = -1;
    }
    void TearDown() override
    {
        camera_clear_all();
        Object_kind_hooks[OBJ_SHIP] = object_kind_hooks{};
        Ship_model_instance = -1;
        obj_init();
        ModelTest::TearDown();
    }

    // A hull (0) with a child (1) holding an eyepoint that looks along the
    // model's x axis, and a second child (2) without one below a third (3).
    int load_model()
    {
        modelwriter::Model model = model_testing::box_model(5.0f);
        model.submodels.push_back(model_testing::empty_submodel("eyes", 0));
        model.submodels.push_back(model_testing::empty_submodel("arm", 0));
        model.submodels.push_back(model_testing::empty_submodel("hand", 2));
        modelwriter::Eye eye;
        eye.parent = 1;
        eye.position = {0.0f, 2.0f, 3.0f};
        eye.normal = {1.0f, 0.0f, 0.0f};
        model.eyes.push_back(eye);
        put_model("eyes.pof", model);
        if (::testing::Test::HasFatalFailure()) {
            return -1;
        }
        start();
        if (::testing::Test::HasFatalFailure()) {
            return -1;
        }
        const int id = model_load_file("eyes.pof");
        EXPECT_GE(id, 0);
        return id;
    }
};

void expect_vec_near(const vec3d& a, const vec3d& b, float tol = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraOnModel, EyepointsOfTheSubmodelOrItsChildrenPlaceAndTurnTheView)
{
    const int model = load_model();
    ASSERT_GE(model, 0);
    EXPECT_EQ(camera_eyepoint_lookup(model, 0), 0); // through its child
    EXPECT_EQ(camera_eyepoint_lookup(model, 1), 0);
    EXPECT_EQ(camera_eyepoint_lookup(model, 2), -1);

    matrix turned;
    const vec3d fwd = {1.0f, 0.0f, 0.0f};
    const vec3d up = {0.0f, 1.0f, 0.0f};
    vm_vector_2_matrix(&turned, &fwd, &up);
    const vec3d where = {50.0f, 0.0f, 0.0f};
    const int ship = obj_create(OBJ_SHIP, -1, model, &turned, &where, 5.0f, {});
    obj_commit_created_objects();

    camera* cam = camera_create("c").get_camera();
    cam->set_object_host(&Objects[ship], 0);
    vec3d pos;
    matrix ori;
    cam->compute_view(&pos, &ori);
    // The eyepoint (0, 2, 3) and its direction (model x) in world terms.
    vec3d eye_world;
    const vec3d eye_local = {0.0f, 2.0f, 3.0f};
    vm_vec_rotate_transposed(&eye_world, &eye_local, &turned);
    vm_vec_add_in_place(&eye_world, &where);
    expect_vec_near(pos, eye_world);
    expect_vec_near(ori.fvec, turned.rvec);
    expect_vec_near(ori.uvec, up);

    // No eyepoint: the offset is taken in the host's frame.
    const vec3d offset = {0.0f, 0.0f, 10.0f};
    cam->move_to(&offset);
    cam->set_object_host(&Objects[ship], 3);
    cam->compute_view(&pos, &ori);
    expect_vec_near(pos, {60.0f, 0.0f, 0.0f});
    expect_vec_near(ori.fvec, turned.fvec);
}

TEST_F(CameraOnModel, AShipsInstanceTurnsTheEyepointWithItsSubmodel)
{
    const int model = load_model();
    ASSERT_GE(model, 0);
    Ship_model_instance = model_instance_create(true, model);
    polygon_model_instance* pmi = model_instance_get(Ship_model_instance);
    ASSERT_NE(pmi, nullptr);
    // The eyepoint's submodel turned a quarter about y.
    const vec3d side = {1.0f, 0.0f, 0.0f};
    vm_vector_2_matrix(&pmi->submodel[1].orientation, &side);

    const vec3d where = {0.0f, 0.0f, -20.0f};
    const int ship = obj_create(OBJ_SHIP, -1, model, &vmd_identity_matrix, &where, 5.0f, {});
    obj_commit_created_objects();
    camera* cam = camera_create("c").get_camera();
    cam->set_object_host(&Objects[ship], 1);
    vec3d pos;
    matrix ori;
    cam->compute_view(&pos, &ori);

    const polygon_model* pm = model_get_by_id(model);
    vec3d turned_eye;
    vec3d turned_dir;
    model_local_point_to_world(&turned_eye, &pm->eyes[0].pnt, pm, pmi, 1, &vmd_identity_matrix, &where);
    model_local_dir_to_world(&turned_dir, &pm->eyes[0].norm, pm, pmi, 1, &vmd_identity_matrix);
    expect_vec_near(pos, turned_eye);
    expect_vec_near(ori.fvec, turned_dir);
    // The turn is not the still model's: the eyepoint moved.
    const vec3d still = {0.0f, 2.0f, -17.0f};
    EXPECT_GT(vm_vec_dist(&pos, &still), 1.0f);
}

} // namespace
