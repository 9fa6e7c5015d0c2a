/*
 * Checks the global gr_screen: the layout of its operation members, how they behave when nothing
 * has filled them, and what the two stub fillers put there. Most operations act like
 * std::function, so an empty one converts to false and throws when called, while two are plain
 * function pointers that rest on gr_unfilled_ functions instead. The shared helper
 * expect_stub_answers runs after a filler and calls the operations through gr_screen. Later tests
 * drive start-up and shutdown through gr_setup_screen, with and without the editor flag, and clip
 * forwarding. Because these tests write globals, they use a fixture that saves gr_screen and
 * Kest_running first.
 */
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/grtypes.h"
#include "graphics/vertex_layout.h"

#include "bmpman/pixel_format.h"
#include "globalincs/switches.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Restores gr_screen and the editor flag after each test.
class GrScreenTest : public ::testing::Test {
protected:
    // Runs before each test body. The old values must be copied before gr_screen is replaced, or
    // TearDown would put back the blank screen. Kest_running is saved but not changed here, so a
    // test whose result depends on it sets it itself.
    void SetUp() override
    {
        m_saved = gr_screen;
        m_saved_kest = Kest_running;
        gr_screen = screen();
    }
    void TearDown() override
    {
        // This assignment also drops the operations a test installed, including lambdas that refer
        // to locals of the finished test body.
        gr_screen = m_saved;
        Kest_running = m_saved_kest;
    }

private:
    screen m_saved;
    bool m_saved_kest = true;
};

// The viewport properties are only passed on, never read, by the operations
// under test here.
const os::ViewportProperties& no_viewport_properties()
{
    static const std::uint64_t storage[32] = {};
    return *reinterpret_cast<const os::ViewportProperties*>(storage);
}

// Yields a name and address pair for one member. The addresses are cast to const char* so that
// members of different types can be compared by their position inside the one gr_screen object.
// The name only serves the failure message.
#define GR_MEMBER(name) {#name, reinterpret_cast<const char*>(&gr_screen.name)}

// Pins the declaration order of the operations. Moving a member of the struct without moving its
// row here makes one address no longer lower than the next, and the failure names the two members
// involved.
TEST_F(GrScreenTest, OperationsFollowTheFieldsInTableOrder)
{
    const std::vector<std::pair<const char*, const char*>> ops = {
        GR_MEMBER(op_present_frame),
        GR_MEMBER(op_set_clip),
        GR_MEMBER(op_reset_clip),
        GR_MEMBER(op_clear),
        GR_MEMBER(op_save_screenshot),
        GR_MEMBER(op_get_zbuffer_mode),
        GR_MEMBER(op_set_zbuffer_mode),
        GR_MEMBER(op_clear_zbuffer),
        GR_MEMBER(op_set_stencil_mode),
        GR_MEMBER(op_clear_stencil),
        GR_MEMBER(op_set_alpha_mask),
        GR_MEMBER(op_save_screen),
        GR_MEMBER(op_restore_screen),
        GR_MEMBER(op_free_saved_screen),
        GR_MEMBER(op_read_region),
        GR_MEMBER(op_set_culling),
        GR_MEMBER(op_set_color_writes),
        GR_MEMBER(op_preload_texture),
        GR_MEMBER(op_set_clear_color),
        GR_MEMBER(op_bm_free_texture),
        GR_MEMBER(op_bm_on_create),
        GR_MEMBER(op_bm_init_slot),
        GR_MEMBER(op_bm_begin_paging),
        GR_MEMBER(op_bm_on_data),
        GR_MEMBER(op_bm_make_render_target),
        GR_MEMBER(op_bm_set_render_target),
        GR_MEMBER(op_set_texture_addressing),
        GR_MEMBER(op_create_buffer),
        GR_MEMBER(op_delete_buffer),
        GR_MEMBER(op_update_buffer_data),
        GR_MEMBER(op_update_buffer_data_offset),
        GR_MEMBER(op_map_buffer),
        GR_MEMBER(op_flush_mapped_buffer),
        GR_MEMBER(op_update_transform_buffer),
        GR_MEMBER(op_post_set_effect),
        GR_MEMBER(op_post_set_defaults),
        GR_MEMBER(op_post_begin),
        GR_MEMBER(op_post_end),
        GR_MEMBER(op_post_save_zbuffer),
        GR_MEMBER(op_post_restore_zbuffer),
        GR_MEMBER(op_deferred_lighting_begin),
        GR_MEMBER(op_deferred_lighting_end),
        GR_MEMBER(op_deferred_lighting_finish),
        GR_MEMBER(op_scene_texture_begin),
        GR_MEMBER(op_scene_texture_end),
        GR_MEMBER(op_copy_effect_texture),
        GR_MEMBER(op_set_depth_bias),
        GR_MEMBER(op_set_fill_mode),
        GR_MEMBER(op_set_line_width),
        GR_MEMBER(op_draw_sphere),
        GR_MEMBER(op_find_or_create_shader),
        GR_MEMBER(op_rebuild_all_shaders),
        GR_MEMBER(op_reset_render_states),
        GR_MEMBER(op_update_texture),
        GR_MEMBER(op_read_texture),
        GR_MEMBER(op_shadow_map_begin),
        GR_MEMBER(op_shadow_map_end),
        GR_MEMBER(op_begin_decal_pass),
        GR_MEMBER(op_end_decal_pass),
        GR_MEMBER(op_render_model),
        GR_MEMBER(op_render_shield_impact),
        GR_MEMBER(op_render_primitives),
        GR_MEMBER(op_render_primitives_particle),
        GR_MEMBER(op_render_primitives_distortion),
        GR_MEMBER(op_render_movie),
        GR_MEMBER(op_render_primitives_batched),
        GR_MEMBER(op_render_nanovg),
        GR_MEMBER(op_render_decals),
        GR_MEMBER(op_render_rocket_primitives),
        GR_MEMBER(op_has_capability),
        GR_MEMBER(op_get_property),
        GR_MEMBER(op_push_debug_group),
        GR_MEMBER(op_pop_debug_group),
        GR_MEMBER(op_create_query),
        GR_MEMBER(op_issue_query),
        GR_MEMBER(op_query_available),
        GR_MEMBER(op_get_query_result),
        GR_MEMBER(op_delete_query),
        GR_MEMBER(op_create_viewport),
        GR_MEMBER(op_activate_viewport),
        GR_MEMBER(op_bind_uniform_buffer),
        GR_MEMBER(op_create_fence),
        GR_MEMBER(op_wait_fence),
        GR_MEMBER(op_delete_fence),
        GR_MEMBER(op_set_viewport),
    };
    // Guards the list itself: a row dropped by mistake would leave the order check passing. Adding
    // an operation means adding its row and raising this number. ASSERT is used because front()
    // below needs a list with rows.
    ASSERT_EQ(ops.size(), 85u);

    EXPECT_LT(reinterpret_cast<const char*>(&gr_screen.line_width), ops.front().second)
        << "the operations come after the fields";
    // Starts at 1 because each step compares a row with the one before it. The comparison is
    // strict, so a member listed twice in a row fails as well.
    for (size_t i = 1; i < ops.size(); ++i) {
        EXPECT_LT(ops[i - 1].second, ops[i].second) << ops[i - 1].first << " must come before " << ops[i].first;
    }
    // Slots 69 and 79 hold plain function pointers.
    EXPECT_EQ(sizeof(gr_screen.op_render_rocket_primitives), sizeof(void (*)()));
    // The slot numbers count from one: op_present_frame is 1, op_render_rocket_primitives 69,
    // op_create_viewport 79 and op_set_viewport 85. Comparing sizes tells a bare pointer from a
    // std::function, which is larger on the usual standard libraries.
    EXPECT_EQ(sizeof(gr_screen.op_create_viewport), sizeof(void (*)()));
}

#undef GR_MEMBER

// Uses the blank screen from SetUp, where no filler has run. The exception comes from the empty
// wrapper itself, so the argument 3 never reaches an operation.
TEST_F(GrScreenTest, EmptyOperationThrowsBadFunctionCall)
{
    EXPECT_FALSE(gr_screen.op_clear);
    EXPECT_THROW(gr_screen.op_clear(), std::bad_function_call);
    EXPECT_THROW(gr_screen.op_set_zbuffer_mode(3), std::bad_function_call);
}

// The two pointer members cannot be tested for emptiness like the others, because a blank screen
// already points them at real functions. Code that wants to know whether they are filled has to
// compare them with these gr_unfilled_ addresses.
TEST_F(GrScreenTest, UnfilledPointerOperationIsAnAssertion)
{
    EXPECT_EQ(gr_screen.op_render_rocket_primitives, &gr_unfilled_render_rocket_primitives);
    EXPECT_EQ(gr_screen.op_create_viewport, &gr_unfilled_create_viewport);
#if KEST_EXTRA_CHECKS
    // Must be alive before the calls below: in this mode a failed assertion arrives as an
    // AssertException that EXPECT_THROW can catch. The calls are compiled only with
    // KEST_EXTRA_CHECKS, so other builds check just the two addresses above.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(gr_screen.op_render_rocket_primitives(nullptr, PRIM_TYPE_TRIS, nullptr, 0, gr_buffer_handle(),
                     gr_buffer_handle()),
        os::dialogs::AssertException);
    EXPECT_THROW(gr_screen.op_create_viewport(no_viewport_properties()), os::dialogs::AssertException);
#endif
}

// Calls every operation that a stub fills and checks its harmless answer.
void expect_stub_answers()
{
    // Works on whatever filler the caller ran, so call it only after one. It returns void because
    // the ASSERT macros leave the function with a plain return. That return ends only this helper,
    // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    screen& s = gr_screen;
    // Every filler fills the two pointer members.
    ASSERT_NE(s.op_render_rocket_primitives, &gr_unfilled_render_rocket_primitives);
    // Checked before anything is called, since calling a pointer that still has its unfilled
    // target would trip an assertion instead of giving an answer.
    ASSERT_NE(s.op_create_viewport, &gr_unfilled_create_viewport);

    // For an operation without a result, not throwing is the whole proof that it is filled: an
    // empty one would throw std::bad_function_call here. The null pointers passed further down
    // also show that the stub does not need real data.
    EXPECT_NO_THROW(s.op_set_clip(1, 2, 3, 4, RESIZE_NONE));
    EXPECT_NO_THROW(s.op_reset_clip());
    EXPECT_NO_THROW(s.op_clear());
    EXPECT_NO_THROW(s.op_save_screenshot("shot"));
    EXPECT_EQ(s.op_get_zbuffer_mode(), 0);
    // The setters answer 0 whatever they are given. The mode 3 passed here is not reported back as
    // a previous or current mode.
    EXPECT_EQ(s.op_set_zbuffer_mode(3), 0);
    EXPECT_NO_THROW(s.op_clear_zbuffer(1));
    EXPECT_EQ(s.op_set_stencil_mode(2), 0);
    EXPECT_NO_THROW(s.op_clear_stencil());
    EXPECT_EQ(s.op_set_alpha_mask(1, 0.5f), 0);
    // Unlike its neighbours this one answers 1, not 0 or -1. The restore and free calls below are
    // given -1 instead, to show that they accept a handle that was never handed out.
    EXPECT_EQ(s.op_save_screen(), 1);
    EXPECT_NO_THROW(s.op_restore_screen(-1));
    EXPECT_NO_THROW(s.op_free_saved_screen(-1));
    EXPECT_NO_THROW(s.op_read_region(0, 0, 0, nullptr));
    EXPECT_EQ(s.op_set_culling(1), 0);
    EXPECT_EQ(s.op_set_color_writes(1), 0);
    EXPECT_EQ(s.op_preload_texture(5, 0), 0);
    EXPECT_NO_THROW(s.op_set_clear_color(1, 2, 3));
    EXPECT_NO_THROW(s.op_bm_free_texture(nullptr, false));
    EXPECT_NO_THROW(s.op_bm_on_create(nullptr));
    EXPECT_NO_THROW(s.op_bm_init_slot(nullptr));
    EXPECT_NO_THROW(s.op_bm_begin_paging());
    // True with a null data pointer, whereas making or setting a render target below answers 0.
    EXPECT_TRUE(s.op_bm_on_data(0, nullptr));
    EXPECT_EQ(s.op_bm_make_render_target(0, nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(s.op_bm_set_render_target(-1, 0), 0);
    EXPECT_NO_THROW(s.op_set_texture_addressing(1));

    // The stub hands out the invalid handle -1. The same handle is then passed to every later call
    // that takes a buffer, including the draws, so this also shows that a caller may carry on with
    // it without checking isValid().
    const gr_buffer_handle buffer = s.op_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
    EXPECT_FALSE(buffer.isValid());
    EXPECT_EQ(buffer, gr_buffer_handle(-1));
    EXPECT_NO_THROW(s.op_update_buffer_data(buffer, 16, nullptr));
    EXPECT_NO_THROW(s.op_update_buffer_data_offset(buffer, 0, 16, nullptr));
    // Mapping gives null, so there is no memory to write to, yet flushing the range 0 to 16
    // afterwards is still accepted.
    EXPECT_EQ(s.op_map_buffer(buffer), nullptr);
    EXPECT_NO_THROW(s.op_flush_mapped_buffer(buffer, 0, 16));
    EXPECT_NO_THROW(s.op_delete_buffer(buffer));
    EXPECT_NO_THROW(s.op_update_transform_buffer(nullptr, 0));

    EXPECT_NO_THROW(s.op_post_set_effect("saturation", 50, nullptr));
    EXPECT_NO_THROW(s.op_post_set_defaults());
    EXPECT_NO_THROW(s.op_post_begin());
    EXPECT_NO_THROW(s.op_post_end());
    EXPECT_NO_THROW(s.op_post_save_zbuffer());
    EXPECT_NO_THROW(s.op_post_restore_zbuffer());
    EXPECT_NO_THROW(s.op_deferred_lighting_begin());
    EXPECT_NO_THROW(s.op_deferred_lighting_end());
    EXPECT_NO_THROW(s.op_deferred_lighting_finish());
    EXPECT_NO_THROW(s.op_scene_texture_begin());
    EXPECT_NO_THROW(s.op_scene_texture_end());
    EXPECT_NO_THROW(s.op_copy_effect_texture());
    EXPECT_NO_THROW(s.op_set_depth_bias(2));
    EXPECT_NO_THROW(s.op_set_fill_mode(1));
    EXPECT_NO_THROW(s.op_set_line_width(2.0f));
    EXPECT_NO_THROW(s.op_draw_sphere(nullptr, 1.0f));
    // -1 stands for no shader program, whatever the kind and flags.
    EXPECT_EQ(s.op_find_or_create_shader(SDR_TYPE_MODEL, 0x4), -1);
    EXPECT_NO_THROW(s.op_reset_render_states());
    EXPECT_NO_THROW(s.op_update_texture(0, 32, nullptr, 0, 0));
    EXPECT_NO_THROW(s.op_read_texture(nullptr, 0));
    EXPECT_NO_THROW(s.op_shadow_map_begin(nullptr, nullptr));
    EXPECT_NO_THROW(s.op_shadow_map_end());
    EXPECT_NO_THROW(s.op_render_model(nullptr, nullptr, nullptr, 0));
    EXPECT_NO_THROW(s.op_render_shield_impact(nullptr, PRIM_TYPE_TRIS, nullptr, buffer, 3));
    EXPECT_NO_THROW(s.op_render_primitives(nullptr, PRIM_TYPE_TRIS, nullptr, 0, 3, buffer, 0));
    EXPECT_NO_THROW(s.op_render_primitives_particle(nullptr, PRIM_TYPE_POINTS, nullptr, 0, 3, buffer));
    EXPECT_NO_THROW(s.op_render_primitives_distortion(nullptr, PRIM_TYPE_TRIS, nullptr, 0, 3, buffer));
    EXPECT_NO_THROW(s.op_render_movie(nullptr, PRIM_TYPE_TRI_STRIP, nullptr, 4, buffer, 0));
    EXPECT_NO_THROW(s.op_render_primitives_batched(nullptr, PRIM_TYPE_TRIS, nullptr, 0, 3, buffer));
    EXPECT_NO_THROW(s.op_render_nanovg(nullptr, PRIM_TYPE_TRIS, nullptr, 0, 3, buffer));
    EXPECT_NO_THROW(s.op_render_rocket_primitives(nullptr, PRIM_TYPE_TRIS, nullptr, 3, buffer, buffer));

    EXPECT_FALSE(s.op_has_capability(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING));
    EXPECT_FALSE(s.op_has_capability(gr_capability::CAPABILITY_UNNAMED_0));

    // The one property in this helper that the stub answers. It starts at 0 so that the 4 can only
    // have been written by the call.
    int alignment = 0;
    EXPECT_TRUE(s.op_get_property(gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment));
    EXPECT_EQ(alignment, 4);
    // 77 is a marker. The call returns false and must leave the output alone, so a caller can
    // preset a fallback value and keep it. The 7.0f below checks the same for a float property.
    int max_size = 77;
    EXPECT_FALSE(s.op_get_property(gr_property::UNIFORM_BUFFER_MAX_SIZE, &max_size));
    EXPECT_EQ(max_size, 77);
    float anisotropy = 7.0f;
    EXPECT_FALSE(s.op_get_property(gr_property::MAX_ANISOTROPY, &anisotropy));
    EXPECT_EQ(anisotropy, 7.0f);

    EXPECT_NO_THROW(s.op_push_debug_group("group"));
    EXPECT_NO_THROW(s.op_pop_debug_group());
    EXPECT_EQ(s.op_create_query(), -1);
    EXPECT_NO_THROW(s.op_issue_query(-1, QueryType::Timestamp));
    // The query never becomes available, yet asking for its result still returns 0, so code that
    // loops until this turns true would not end on the stub.
    EXPECT_FALSE(s.op_query_available(-1));
    EXPECT_EQ(s.op_get_query_result(-1), 0u);
    EXPECT_NO_THROW(s.op_delete_query(-1));

    EXPECT_EQ(s.op_create_viewport(no_viewport_properties()), nullptr);
    EXPECT_NO_THROW(s.op_activate_viewport(nullptr));
    EXPECT_NO_THROW(s.op_bind_uniform_buffer(uniform_block_type::Matrices, 0, 64, buffer));
    EXPECT_EQ(s.op_create_fence(), nullptr);
    // A null fence counts as already reached, so the wait reports success. This fits
    // op_create_fence, which returned null just above.
    EXPECT_TRUE(s.op_wait_fence(nullptr, 1000));
    EXPECT_NO_THROW(s.op_delete_fence(nullptr));
    EXPECT_NO_THROW(s.op_set_viewport(0, 0, 640, 480));

    // The four members no stub fills.
    EXPECT_FALSE(s.op_rebuild_all_shaders);
    EXPECT_FALSE(s.op_begin_decal_pass);
    EXPECT_FALSE(s.op_end_decal_pass);
    EXPECT_FALSE(s.op_render_decals);
    // Empty wrappers throw before using their arguments, so the callback is never run. Code that
    // may run on the stub has to test these four members before calling them.
    EXPECT_THROW(s.op_rebuild_all_shaders([](size_t, size_t) {}), std::bad_function_call);
    EXPECT_THROW(s.op_begin_decal_pass(), std::bad_function_call);
    EXPECT_THROW(s.op_end_decal_pass(), std::bad_function_call);
    const indexed_vertex_source source;
    EXPECT_THROW(s.op_render_decals(nullptr, PRIM_TYPE_TRIS, nullptr, 0, source), std::bad_function_call);
}

TEST_F(GrScreenTest, StubFillerOneAnswersHarmlessly)
{
    // This filler reports success and also installs op_present_frame, which the shared helper
    // leaves out because the two fillers differ there.
    EXPECT_TRUE(gr_stub_backend_init());
    ASSERT_NO_FATAL_FAILURE(expect_stub_answers());
    ASSERT_TRUE(gr_screen.op_present_frame);
    EXPECT_NO_THROW(gr_screen.op_present_frame());
}

TEST_F(GrScreenTest, StubFillerTwoLeavesThePresentFrameEmpty)
{
    // Fills the same operations as the other filler but not op_present_frame, so that member stays
    // as blank as SetUp made it.
    gr_stub_backend_fill();
    ASSERT_NO_FATAL_FAILURE(expect_stub_answers());
    EXPECT_FALSE(gr_screen.op_present_frame);
    EXPECT_THROW(gr_screen.op_present_frame(), std::bad_function_call);

    // An operation installed before the fill survives it.
    int presented = 0;
    // Captures a local by reference, so it must not be called once the test has returned; TearDown
    // replaces it.
    gr_screen.op_present_frame = [&presented]() { ++presented; };
    gr_stub_backend_fill();
    // The count of 1 shows two things: the second fill did not replace the lambda, and the fill
    // did not call it.
    gr_screen.op_present_frame();
    EXPECT_EQ(presented, 1);
}

TEST_F(GrScreenTest, StubFillerOneForcesTheLowResolution)
{
    // Every value set here differs from what the stub would force, so a field that ends up at
    // 640x480 was written by the filler, and one that keeps its number was left alone.
    gr_screen.res = GR_1024;
    gr_screen.width = 1024;
    gr_screen.height = 768;
    gr_screen.base_width = 1024;
    gr_screen.center_width = 1000;
    Gr_screen_components = {};
    Gr_texture_components = {};
    // Set after the whole record was zeroed, so that the alpha entry has a mask that can be
    // recognised afterwards.
    Gr_texture_components.alpha = {1, 15, 255, 0x8000};

    gr_stub_backend_init();

    EXPECT_EQ(gr_screen.res, GR_640);
    EXPECT_EQ(gr_screen.width, 640);
    EXPECT_EQ(gr_screen.height, 480);
    // Only res, width and height are forced. The base and centre sizes keep the caller's values
    // and may therefore disagree with the new 640x480.
    EXPECT_EQ(gr_screen.base_width, 1024);
    EXPECT_EQ(gr_screen.center_width, 1000);

    // Both global component sets get the same layout of eight bits per colour. The mask follows
    // from bits and shift: for red, 255 shifted left by 16 is 0xFF0000, and for green, 255 shifted
    // left by 8 is 0xFF00.
    for (const pixel_component_set* set : {&Gr_screen_components, &Gr_texture_components}) {
        EXPECT_EQ(set->red.bits, 8);
        EXPECT_EQ(set->red.shift, 16);
        EXPECT_EQ(set->red.scale, 1);
        EXPECT_EQ(set->red.mask, 0xFF0000u);
        EXPECT_EQ(set->green.shift, 8);
        EXPECT_EQ(set->green.mask, 0xFF00u);
        EXPECT_EQ(set->blue.shift, 0);
        EXPECT_EQ(set->blue.mask, 0xFFu);
    }
    EXPECT_EQ(Gr_texture_components.alpha.mask, 0x8000u) << "alpha is not touched";
}

TEST_F(GrScreenTest, ClearOperationsKeepsTheFields)
{
    gr_stub_backend_init();
    // Differs from the 640 that the filler has just forced, so a reset of the fields could not go
    // unnoticed.
    gr_screen.width = 800;
    // The member is a plain function pointer, so only a lambda without captures can be assigned to
    // it.
    gr_screen.op_render_rocket_primitives = [](interface_material*, primitive_type, vertex_layout*, int,
                                                gr_buffer_handle, gr_buffer_handle) {};

    // Wrapped operations become empty again, while the two pointer members return to their
    // gr_unfilled_ functions rather than to null.
    gr_clear_operations();

    EXPECT_EQ(gr_screen.width, 800);
    EXPECT_FALSE(gr_screen.op_clear);
    EXPECT_FALSE(gr_screen.op_present_frame);
    EXPECT_EQ(gr_screen.op_render_rocket_primitives, &gr_unfilled_render_rocket_primitives);
    EXPECT_EQ(gr_screen.op_create_viewport, &gr_unfilled_create_viewport);
}

TEST_F(GrScreenTest, StubStartUpOutsideTheEditor)
{
    // Outside the editor the requested GR_STUB is honoured. With the flag set, the same call would
    // go to OpenGL, as the next test shows.
    Kest_running = false;
    ASSERT_TRUE(gr_setup_screen(1024, 768, 32, GR_STUB, 4.0f / 3.0f));
    EXPECT_TRUE(gr_inited);
    EXPECT_EQ(gr_screen.mode, GR_STUB);
    EXPECT_EQ(gr_screen.res, GR_640) << "the stub forces the low resolution";
    EXPECT_EQ(gr_screen.width, 640);
    EXPECT_EQ(gr_screen.render_target, -1);
    EXPECT_EQ(gr_screen.envmap_target, -1);
    EXPECT_EQ(gr_screen.line_width, 1.0f);
    EXPECT_EQ(gr_screen.pixel_aspect, 1.0f);
    // 32 bits per pixel divided by 8.
    EXPECT_EQ(gr_screen.bytes_per_pixel, 4);
    EXPECT_EQ(gr_screen.op_create_query(), -1);
    // Read before the shutdown so that it can be compared with the signature of the second
    // start-up.
    const int first_signature = gr_screen.signature;
    gr_shutdown();
    EXPECT_FALSE(gr_inited);

    // Asks for 16 bits on purpose. The stub still ends up with 8 bits of green, so its layout is
    // written after the one chosen from the requested depth.
    ASSERT_TRUE(gr_setup_screen(640, 480, 16, GR_STUB, 4.0f / 3.0f));
    EXPECT_NE(gr_screen.signature, first_signature) << "every start-up takes a new signature";
    EXPECT_EQ(Gr_screen_components.green.bits, 8) << "the stub overrides the 16-bit screen layout";
    gr_shutdown();
}

TEST_F(GrScreenTest, EditorStartUpRequiresTheOpenGLBackEnd)
{
    Kest_running = true;
    // Clears any registered start function, so OpenGL has nothing to start with. The mode is
    // switched to GR_OPENGL before the failure, and gr_inited stays false.
    gr_set_backend_start(GR_OPENGL, nullptr, nullptr);
    EXPECT_FALSE(gr_setup_screen(1024, 768, 32, GR_STUB, 4.0f / 3.0f));
    EXPECT_EQ(gr_screen.mode, GR_OPENGL) << "the editor always draws through OpenGL";
    EXPECT_FALSE(gr_inited);

    bool started = false;
    gr_set_backend_start(
        GR_OPENGL,
        [&started]() {
            started = true;
            // Fills the operations without touching the resolution, so the requested width of 1024
            // survives. Calling gr_stub_backend_init() here would turn it into 640.
            gr_stub_backend_fill();
            return true;
        },
        []() {});
    EXPECT_TRUE(gr_setup_screen(1024, 768, 32, GR_STUB, 4.0f / 3.0f));
    EXPECT_TRUE(started);
    EXPECT_EQ(gr_screen.width, 1024) << "only the stub filler forces 640x480";
    gr_shutdown();
    // Removes the start function, which holds a reference to the local started and must not
    // outlive this test.
    gr_set_backend_start(GR_OPENGL, nullptr, nullptr);
}

TEST_F(GrScreenTest, CapabilityNames)
{
    EXPECT_STREQ(gr_capability_name(gr_capability::CAPABILITY_BPTC), "BPTC Texture Compression");
    // This capability is a valid enum value but has no entry in gr_capabilities, so its name falls
    // back to the fixed text.
    EXPECT_STREQ(gr_capability_name(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING), "Invalid Capability");
    ASSERT_EQ(gr_capabilities.size(), 1u);
    EXPECT_EQ(gr_capabilities[0].capability, gr_capability::CAPABILITY_BPTC);
}

TEST_F(GrScreenTest, ClipAreaGoesThroughTheOperation)
{
    std::vector<int> args;
    // Stands in for a back end and records what arrives, in argument order.
    gr_screen.op_set_clip = [&args](int x, int y, int w, int h, int resize_mode) {
        args = {x, y, w, h, resize_mode};
    };
    // The negative x shows that gr_set_clip_area neither clamps nor scales the rectangle; that is
    // left to the operation behind it.
    gr_set_clip_area(-5, 10, 300, 200, RESIZE_MENU);
    EXPECT_EQ(args, (std::vector<int>{-5, 10, 300, 200, RESIZE_MENU}));
}

} // namespace
