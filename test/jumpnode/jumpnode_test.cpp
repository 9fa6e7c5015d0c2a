// Jump nodes over the sample node model, read through the recording back end.
#include "jumpnode/jumpnode.h"

#include "model_fixture.h"

#include "ai/ai.h"
#include "globalincs/switches.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"
#include "lighting/lighting.h"
#include "localization/localize.h"
#include "model/model_instance.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using model_testing::ModelTest;

namespace
{

// Runs jump nodes through creation, naming, lookup, drawing, model changes, hiding and a full
// object table, with a real model reader underneath. A test calls start_with first, because model
// files have to be in place before the file layer starts, and then creates nodes. The nodes live
// in the global Jump_nodes list and their objects in the global Objects table, so SetUp and
// TearDown put this shared state back. Drawing is judged by what lands in a model_draw_queue, or
// by the draw parameters alone.
class JumpNodeTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // A global that outlives the test, so its old value is kept here and put back in TearDown.
        m_saved_xstr = Xstr_inited;
        Xstr_inited = true;
        obj_init();
        Jump_node_hooks = jump_node_hooks{};
    }
    void TearDown() override
    {
        // The nodes go first, while the object table and the models they refer to still exist;
        // obj_init and the base TearDown come later for that reason.
        jump_node_clear_all();
        Jump_node_hooks = jump_node_hooks{};
        Player_ai = nullptr;
        // One test sets this to false to take the in-game colour path, which would otherwise carry
        // over into the next test.
        Kest_running = true;
        obj_init();
        gr_heap_shutdown();
        uniform_buffer_manager.reset();
        lights_clear_frame();
        Xstr_inited = m_saved_xstr;
        ModelTest::TearDown();
    }

    // The committed sample node model (or none), then the file layer, the
    // recorder and what drawing needs.
    void start_with(bool with_model)
    {
        if (with_model) {
            for (const char* file : {"models/subspacenode.pof", "maps/subspacenode.png"}) {
                // A failed ASSERT inside a helper leaves only that helper. The wrapper makes this
                // function, and in turn the test body, stop as well.
                ASSERT_NO_FATAL_FAILURE(
                    put(std::string("data/") + file,
                        kest::testing::read_file(kest::testing::sample_data_dir() + "/data/" + file)));
            }
        }
        // Comes after the files are written; a test with models of its own likewise calls
        // put_model before start_with.
        ASSERT_NO_FATAL_FAILURE(start());
        gr_heap_init();
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
    }

    static std::unique_ptr<model_draw_queue> queue(jump_node* node)
    {
        // A fresh queue per call, so the result shows this one render request and nothing left
        // from an earlier one.
        auto scene = std::make_unique<model_draw_queue>();
        scene->init();
        jump_node_queue_render(node, scene.get(), &vmd_zero_vector);
        return scene;
    }
    static bool queued_anything(const model_draw_queue& scene)
    {
        // Both lists count, because a node in its default look asks for an outline without
        // polygons, while one with a model of its own may ask for polygons.
        return !scene.draws().empty() || !scene.outlines().empty();
    }

private:
    bool m_saved_xstr = false;
};

TEST_F(JumpNodeTest, NodesTakeNumberedNamesTheModelsRadiusAndAnObject)
{
    ASSERT_NO_FATAL_FAILURE(start_with(true));
    const vec3d at = {0.0f, 100.0f, 0.0f};
    jump_node* first = jump_node_create(&at);
    jump_node* second = jump_node_create(&vmd_zero_vector);
    EXPECT_STREQ(first->get_name(), "Jump Node 0");
    EXPECT_STREQ(second->get_name(), "Jump Node 1");
    EXPECT_EQ(warnings(), 0);

    ASSERT_GE(first->get_model_num(), 0);
    const float radius = model_get_radius(first->get_model_num());
    EXPECT_GT(radius, 50.0f);
    EXPECT_FLOAT_EQ(first->get_radius(), radius);
    // The sample model has no part that turns by itself, so no model instance is made; -1 stands
    // for none.
    EXPECT_EQ(first->get_polymodel_instance_num(), -1);

    ASSERT_GE(first->get_objnum(), 0);
    const object* objp = first->get_obj();
    EXPECT_EQ(objp->type, OBJ_JUMP_NODE);
    EXPECT_FLOAT_EQ(objp->radius, radius);
    EXPECT_EQ(objp->pos.y, 100.0f);
    EXPECT_TRUE(objp->flags[Object::Object_Flags::Renders]);
    EXPECT_EQ(object_get_model_instance(objp), -1);

    // Lookup by name ignores case, and an unknown name gives null.
    EXPECT_EQ(jump_node_by_name("JUMP NODE 1"), second);
    EXPECT_EQ(jump_node_by_name("Jump Node 2"), nullptr);
    EXPECT_EQ(jump_node_by_object(second->get_objnum()), second);

    // A ship inside the radius is in the node; one beyond is not.
    obj_commit_created_objects();
    // The node sits at y = 100, so this point is exactly one radius away: the boundary itself
    // still counts as inside.
    const vec3d inside = {0.0f, 100.0f + radius, 0.0f};
    const vec3d outside = {0.0f, 100.0f + radius + 1.0f, 0.0f};
    // A plain point object takes the place of a ship. Its own radius of 1 does not widen the node:
    // at radius + 1 from the centre it is already outside.
    const int probe = obj_create(OBJ_POINT, -1, 0, nullptr, &inside, 1.0f, {});
    EXPECT_EQ(jump_node_containing(&Objects[probe]), first);
    Objects[probe].pos = outside;
    EXPECT_EQ(jump_node_containing(&Objects[probe]), nullptr);

    // Clearing deletes the nodes' objects.
    const int objnum = first->get_objnum();
    // The object number was read beforehand, because the clear destroys the node that first points
    // to.
    jump_node_clear_all();
    EXPECT_TRUE(Jump_nodes.empty());
    EXPECT_EQ(Objects[objnum].type, OBJ_NONE);
}

TEST_F(JumpNodeTest, DrawingQueuesTheOutlineInOpaqueGreenUnlessHidden)
{
    ASSERT_NO_FATAL_FAILURE(start_with(true));
    jump_node* node = jump_node_create(&vmd_zero_vector);

    model_draw_params params;
    jump_node_get_draw_params(node, &params);
    // Compares the whole flag word, so an extra flag fails the test just as a lost one does.
    EXPECT_EQ(params.get_model_flags(), MR_SHOW_OUTLINE | MR_NO_POLYGONS | MR_NO_LIGHTING | MR_NO_TEXTURING |
                                            MR_NO_CULL | MR_NO_BATCH | MR_COLORED_WIREFRAME);
    EXPECT_EQ(params.get_color().red, 0);
    EXPECT_EQ(params.get_color().green, 255);
    EXPECT_EQ(params.get_color().blue, 0);
    EXPECT_EQ(params.get_color().alpha, 255);
    EXPECT_TRUE(queued_anything(*queue(node)));

    jump_node_show(node, false);
    EXPECT_TRUE(node->is_hidden());
    // A hidden node adds neither draws nor outlines to the queue.
    EXPECT_FALSE(queued_anything(*queue(node)));
    jump_node_show(node, true);
    EXPECT_TRUE(queued_anything(*queue(node)));

    // Polygons, and a colour of its own (clamped).
    jump_node_set_model(node, "subspacenode.pof", true);
    // Out-of-range channels go to the nearest limit: 300 becomes 255 and -5 becomes 0, while 128
    // and 64 pass through unchanged.
    jump_node_set_color(node, 300, -5, 128, 64);
    jump_node_get_draw_params(node, &params);
    // With the last argument of jump_node_set_model true, the outline and no-polygon flags are
    // gone and the model is drawn solid.
    EXPECT_EQ(params.get_model_flags(), MR_NO_LIGHTING | MR_NO_BATCH);
    EXPECT_EQ(params.get_color().red, 255);
    EXPECT_EQ(params.get_color().green, 0);
    EXPECT_EQ(params.get_color().blue, 128);
    EXPECT_EQ(params.get_color().alpha, 64);
    EXPECT_TRUE(node->is_colored());
    EXPECT_TRUE(node->is_special_model());
}

TEST_F(JumpNodeTest, InTheGameANodeWithoutItsOwnColourTakesTheHudColour)
{
    ASSERT_NO_FATAL_FAILURE(start_with(true));
    jump_node* node = jump_node_create(&vmd_zero_vector);
    // The hook fills in the colour and returns true to say that it supplied one. Red 10 differs
    // from the node's default 0, so the checks below can tell which source won.
    Jump_node_hooks.hud_color = [](gr_color* out) {
        gr_color_init_alpha(out, 10, 20, 30, 255, 0);
        return true;
    };
    model_draw_params params;
    jump_node_get_draw_params(node, &params);
    EXPECT_EQ(params.get_color().red, 0); // the editor keeps the node's colour

    Kest_running = false;
    jump_node_get_draw_params(node, &params);
    EXPECT_EQ(params.get_color().red, 10);
    // A colour set on the node takes precedence over the hook: red becomes 1, not 10.
    jump_node_set_color(node, 1, 2, 3, 255);
    jump_node_get_draw_params(node, &params);
    EXPECT_EQ(params.get_color().red, 1);
}

TEST_F(JumpNodeTest, WithoutAModelTheRadiusIsZeroAndNoShipIsInside)
{
    ASSERT_NO_FATAL_FAILURE(start_with(false));
    jump_node* node = jump_node_create(&vmd_zero_vector);
    // A lower bound rather than an exact count, since more than one layer may warn about the same
    // absent file.
    EXPECT_GE(warnings(), 1); // the model reader's and the node's
    EXPECT_EQ(node->get_model_num(), -1);
    EXPECT_EQ(node->get_radius(), 0.0f);
    EXPECT_EQ(node->get_obj()->radius, 0.0f);

    // The probe is at the node's very centre, so its distance of 0 equals the radius of 0. The
    // boundary counts as inside for a node with a model, so a zero radius has to be ruled out
    // separately.
    const int probe = obj_create(OBJ_POINT, -1, 0, nullptr, &vmd_zero_vector, 1.0f, {});
    EXPECT_EQ(jump_node_containing(&Objects[probe]), nullptr);
    EXPECT_FALSE(queued_anything(*queue(node)));

    // A model that cannot be loaded changes nothing.
    const int before = warnings();
    jump_node_set_model(node, "missing.pof");
    EXPECT_GT(warnings(), before);
    EXPECT_EQ(node->get_model_num(), -1);
    // The failed load must not mark the node as having a special model either.
    EXPECT_FALSE(node->is_special_model());
}

TEST_F(JumpNodeTest, ANewModelResizesTheObjectAndReplacesTheInstance)
{
    // A model with a fan that turns by itself needs an instance.
    modelwriter::Model spinning = model_testing::box_model(3.0f);
    modelwriter::Submodel fan = model_testing::empty_submodel("fan", 0);
    fan.movement_axis = modelwriter::AXIS_Y;
    // This property is what makes the part turn by itself, and so what makes the model need an
    // instance.
    fan.properties = "$dumb_rotate_rate: 2";
    spinning.submodels.push_back(fan);
    ASSERT_NO_FATAL_FAILURE(put_model("spinning.pof", spinning));
    ASSERT_NO_FATAL_FAILURE(put_model("box.pof", modelwriter::sample_box()));
    ASSERT_NO_FATAL_FAILURE(start_with(true));
    jump_node* node = jump_node_create(&vmd_zero_vector);
    const float node_radius = node->get_radius();
    EXPECT_EQ(node->get_polymodel_instance_num(), -1);

    jump_node_set_model(node, "box.pof");
    const float box_radius = model_get_radius(node->get_model_num());
    // The two radii have to differ, or the equalities below would hold even if nothing had been
    // resized.
    EXPECT_NE(box_radius, node_radius);
    EXPECT_FLOAT_EQ(node->get_radius(), box_radius);
    EXPECT_FLOAT_EQ(node->get_obj()->radius, box_radius);
    EXPECT_EQ(object_model_number(node->get_obj()), -1); // jump nodes answer only the instance query

    jump_node_set_model(node, "spinning.pof");
    const int instance = node->get_polymodel_instance_num();
    ASSERT_GE(instance, 0);
    ASSERT_NE(model_instance_get(instance), nullptr);
    EXPECT_EQ(model_instance_get(instance)->model_num, node->get_model_num());
    // The node and its object must name the same instance, since other code reaches it through the
    // object.
    EXPECT_EQ(object_get_model_instance(node->get_obj()), instance);

    // Back to a model without turning parts: the instance goes.
    jump_node_set_model(node, "box.pof");
    EXPECT_EQ(node->get_polymodel_instance_num(), -1);
    // The old index now finds nothing, so the instance was really freed and not merely forgotten
    // by the node.
    EXPECT_EQ(model_instance_get(instance), nullptr);

    // A node made while the default model turns gets one at once, and gives
    // it back when it goes.
    jump_node_set_model(node, "spinning.pof");
    // Kept in a local because the node is gone after the clear, and the index is then the way to
    // ask whether its instance went too.
    const int again = node->get_polymodel_instance_num();
    ASSERT_GE(again, 0);
    jump_node_clear_all();
    EXPECT_EQ(model_instance_get(again), nullptr);
}

TEST_F(JumpNodeTest, NamesStayUniqueAfterDeletionsAndRenamesAreWarned)
{
    ASSERT_NO_FATAL_FAILURE(start_with(true));
    jump_node_create(&vmd_zero_vector);
    jump_node_create(&vmd_zero_vector);
    // Deleting the first leaves one node, whose name is the next default.
    Jump_nodes.pop_front();
    // The remaining node is called Jump Node 1. One node in the list would suggest number 1 again,
    // which is taken, so the new one becomes number 2.
    jump_node* third = jump_node_create(&vmd_zero_vector);
    EXPECT_STREQ(third->get_name(), "Jump Node 2");

    // Case does not make a name new.
    jump_node_rename(&Jump_nodes.front(), "jump node 0");
    jump_node* fourth = jump_node_create(&vmd_zero_vector);
    // Number 1 is free again after the rename, yet the new node gets 3: numbering does not go back
    // to fill the lowest gap.
    EXPECT_STREQ(fourth->get_name(), "Jump Node 3");

    const int before = warnings();
    // A duplicate name is warned about but still applied, so two nodes now share it.
    jump_node_rename(fourth, "Jump Node 2");
    EXPECT_EQ(warnings(), before + 1);
    EXPECT_STREQ(fourth->get_name(), "Jump Node 2");
    jump_node_rename(fourth, "Alpha Gate");
    // A node is not compared with itself, so changing the case of its own name brings no warning,
    // and the count stays at before + 1.
    jump_node_rename(fourth, "alpha gate"); // its own name in another case
    EXPECT_EQ(warnings(), before + 1);
    EXPECT_STREQ(fourth->get_name(), "alpha gate");
}

TEST_F(JumpNodeTest, HidingTheNodeClearsThePlayersTargetOnIt)
{
    ASSERT_NO_FATAL_FAILURE(start_with(true));
    jump_node* node = jump_node_create(&vmd_zero_vector);
    jump_node* other = jump_node_create(&vmd_zero_vector);
    ai_info player_ai;
    Player_ai = &player_ai;
    player_ai.target_objnum = node->get_objnum();

    // Neither showing the targeted node nor hiding a different one may touch the target.
    jump_node_show(node, true);
    jump_node_show(other, false);
    EXPECT_EQ(player_ai.target_objnum, node->get_objnum());
    jump_node_show(node, false);
    EXPECT_EQ(player_ai.target_objnum, -1);
    // Player_ai points at a local of this test, so it is cleared before that goes out of scope.
    // The next call then also covers hiding a node with no player AI present.
    Player_ai = nullptr;
    // In the editor there is no player.
    jump_node_show(node, false);
    EXPECT_TRUE(node->is_hidden());
}

TEST_F(JumpNodeTest, AFullTableLeavesTheNodeWithoutAnObject)
{
    ASSERT_NO_FATAL_FAILURE(start_with(true));
    // Fills the table until obj_create reports failure with a negative number; the loop needs no
    // body.
    while (obj_create(OBJ_POINT, -1, 0, nullptr, &vmd_zero_vector, 1.0f, {}) >= 0) {
    }
    const int before = warnings();
    jump_node* node = jump_node_create(&vmd_zero_vector);
    EXPECT_EQ(node->get_objnum(), -1);
    EXPECT_GT(warnings(), before);
    // The points filling the table are at the origin, just like the node, so only the lack of an
    // object keeps the node from containing this one.
    EXPECT_EQ(jump_node_containing(&Objects[0]), nullptr);
    jump_node_render_all(); // skips it
    jump_node_clear_all();
    // Clearing a node whose object number is -1 must not delete anybody else's object, so the
    // table is still full.
    EXPECT_EQ(Num_objects, MAX_OBJECTS);
}

} // namespace
