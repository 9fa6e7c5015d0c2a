/*
 * Tests the recorder and window activation by calling the gr_ wrappers or the gr_screen operations
 * directly, then reading the recorded calls, the recorder's state or the screen record. Each test
 * makes a GrRecorder in a local scope, so graphics run only there and gr_screen is put back at its
 * end. The two GraphicsActivation tests also register a WatchedViewport as the main one; they
 * release the viewports and restore the globals they saved, since both outlive the recorder.
 */
#include "graphics/gr_aliases.h"

#include "globalincs/switches.h"
#include "osapi/dialog_boxes.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include "gr_recorder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using kest::testing::GrRecorder;

TEST(GrRecorder, StartsGraphicsAndRestoresTheScreenRecord)
{
    // A marker set before start-up: seeing 123 again after the scope shows that the old record was
    // put back, not merely cleared.
    gr_screen.width = 123;
    {
        GrRecorder rec(800, 600);
        EXPECT_TRUE(gr_inited);
        EXPECT_EQ(gr_screen.width, 800);
        EXPECT_EQ(gr_screen.current_bitmap, -1);
        EXPECT_TRUE(rec.calls().empty()) << "start-up calls are not kept";
        gr_clear();
        EXPECT_EQ(rec.names(), std::vector<std::string>{"op_clear"});
    }
    EXPECT_FALSE(gr_inited);
    EXPECT_EQ(gr_screen.width, 123);
    EXPECT_FALSE(gr_screen.op_clear);
    // The marker sits outside the recorder's scope, so the test has to undo it itself.
    gr_screen.width = 0;
}

TEST(GrRecorder, KeepsBufferContentsAndTheDrawnData)
{
    GrRecorder rec;
    const std::array<float, 6> line = {0.0f, 0.0f, 1.0f, 10.0f, 20.0f, 1.0f};
    const gr_buffer_handle buffer = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Dynamic);
    ASSERT_TRUE(buffer.isValid());
    // Hands over 24 bytes, six floats, which the draw must later give back as the same six values.
    gr_update_buffer_data(buffer, sizeof(line), line.data());

    vertex_layout layout;
    layout.add_component(FORMAT_POSITION3, 12, 0);
    material mat;
    mat.set_blend_mode(BLEND_ADDITIVE);
    // Recorded arguments follow this order: material 0, type 1, layout 2, offset 3, vertex count
    // 4, buffer 5. The indices below rely on it.
    gr_render_primitives(&mat, PRIM_TYPE_LINES, &layout, 0, 2, buffer, 0);

    const kest::testing::GrCall* draw = rec.last("op_render_primitives");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->i(1), PRIM_TYPE_LINES);
    EXPECT_EQ(draw->i(4), 2);
    EXPECT_EQ(draw->i(5), buffer.value());
    EXPECT_EQ(draw->mat->get_blend_mode(), BLEND_ADDITIVE);
    EXPECT_EQ(*draw->layout, layout);
    EXPECT_EQ(draw->vertices<float>(), std::vector<float>(line.begin(), line.end()));

    // Later changes do not alter what the draw saw.
    mat.set_blend_mode(BLEND_NONE);
    const float moved = 99.0f;
    gr_screen.op_update_buffer_data_offset(buffer, 0, sizeof(moved), &moved);
    EXPECT_EQ(draw->mat->get_blend_mode(), BLEND_ADDITIVE);
    EXPECT_EQ(draw->vertices<float>()[0], 0.0f);
    EXPECT_EQ((*rec.buffer(buffer))[0], reinterpret_cast<const ubyte*>(&moved)[0]);

    gr_delete_buffer(buffer);
    EXPECT_EQ(rec.buffer(buffer), nullptr);
    // Still one, because the partial update went through op_update_buffer_data_offset, which is
    // recorded under its own name.
    EXPECT_EQ(rec.count("op_update_buffer_data"), 1u);
}

TEST(GrRecorder, KeepsRasterStateLikeABackEnd)
{
    GrRecorder rec;
    // Setters return the mode they replace: 0 is the recorder's initial mode, and the next call
    // gets back the 3 set here.
    EXPECT_EQ(gr_zbuffer_set(3), 0);
    EXPECT_EQ(gr_zbuffer_set(0), 3);
    EXPECT_EQ(gr_set_cull(true), 0);
    EXPECT_EQ(gr_set_cull(false), 1);
    gr_reset_depth_buffer(true);
    // The last explicit mode was 0, so the 3 comes from the depth reset.
    EXPECT_EQ(rec.zbuffer_mode, 3);

    gr_set_line_width(2.5f);
    EXPECT_EQ(gr_screen.line_width, 2.5f);
    // 300 does not fit a colour byte; it is clamped to 255, where plain truncation would give 44.
    gr_screen.op_set_clear_color(10, 20, 300);
    EXPECT_EQ(gr_screen.clear_color.blue, 255);

    // The left edge at 2000 lies beyond the 1024 wide screen, so it is pulled back to the last
    // column, 1023, which leaves a width of 1.
    gr_set_clip_area(2000, 0, 100, 50, RESIZE_NONE);
    EXPECT_EQ(gr_screen.offset_x, 1023);
    EXPECT_EQ(gr_screen.clip_width, 1);
    gr_reset_clip();
    EXPECT_EQ(gr_screen.clip_width, 1024);
}

TEST(GrRecorder, DepthModeWrapperConvertsToZBufferModes)
{
    GrRecorder rec;
    // A material depth mode of 1 (test, no writes) is z-buffer mode 2.
    EXPECT_EQ(gr_set_depth_mode(DEPTH_READ), DEPTH_NONE);
    EXPECT_EQ(rec.last("op_set_zbuffer_mode")->i(0), 2);
    // The return value is converted the other way: z-buffer mode 2, set by the previous call,
    // comes back as DEPTH_READ.
    EXPECT_EQ(gr_set_depth_mode(DEPTH_WRITE), DEPTH_READ);
    EXPECT_EQ(rec.last("op_set_zbuffer_mode")->i(0), 1);
    EXPECT_EQ(gr_set_depth_mode(DEPTH_FULL), DEPTH_WRITE);
    EXPECT_EQ(rec.last("op_set_zbuffer_mode")->i(0), 3);
    EXPECT_EQ(gr_set_depth_mode(DEPTH_NONE), DEPTH_FULL);
}

TEST(GrRecorder, AnswersCanBeChanged)
{
    GrRecorder rec;
    EXPECT_FALSE(gr_query_capability(gr_capability::CAPABILITY_DEFERRED_LIGHTING));
    // Capabilities are looked up at the time of the query, so a change after start-up takes effect
    // at once.
    rec.capabilities.insert(gr_capability::CAPABILITY_DEFERRED_LIGHTING);
    EXPECT_TRUE(gr_query_capability(gr_capability::CAPABILITY_DEFERRED_LIGHTING));

    int alignment = 0;
    rec.int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = 256;
    EXPECT_TRUE(gr_screen.op_get_property(gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment));
    EXPECT_EQ(alignment, 256);

    const gr_buffer_handle buffer = gr_create_buffer(BufferType::Uniform, BufferUsageHint::PersistentMapping);
    // Null data with a size still gives the buffer 64 bytes of storage, which the mapping below
    // exposes.
    gr_update_buffer_data(buffer, 64, nullptr);
    EXPECT_EQ(gr_screen.op_map_buffer(buffer), nullptr);
    rec.capabilities.insert(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING);
    auto* mapped = static_cast<ubyte*>(gr_screen.op_map_buffer(buffer));
    ASSERT_NE(mapped, nullptr);
    // Writes through the mapped pointer land in the recorder's own storage, so buffer() shows them
    // without another update.
    mapped[3] = 7;
    EXPECT_EQ((*rec.buffer(buffer))[3], 7);
}

TEST(GrRecorder, RecordsThePointerOperationsAndTexts)
{
    GrRecorder rec;
    interface_material ui;
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, 20, 0);
    // Handles 4 and 5 were never created here; they only need to turn up in the recorded arguments
    // as integers.
    gr_render_rocket_primitives(&ui, PRIM_TYPE_TRIS, &layout, 6, gr_buffer_handle(4), gr_buffer_handle(5));
    gr_push_debug_group("libRocket::RenderGeometry");
    gr_pop_debug_group();

    EXPECT_EQ(rec.names(), (std::vector<std::string>{"op_render_rocket_primitives", "op_push_debug_group",
                               "op_pop_debug_group"}));
    const auto& draw = *rec.last("op_render_rocket_primitives");
    EXPECT_EQ(draw.i(3), 6);
    EXPECT_EQ(draw.i(5), 5);
    EXPECT_EQ(draw.mat->get_shader_type(), SDR_TYPE_ROCKET_UI);
    // GrCall holds the copy through a pointer to material, so this cast fails if only the base
    // part was copied.
    EXPECT_NE(dynamic_cast<interface_material*>(draw.mat.get()), nullptr) << "the copy keeps its kind";
    EXPECT_EQ(rec.last("op_push_debug_group")->s(0), "libRocket::RenderGeometry");
}

// A viewport the test can watch.
class WatchedViewport : public os::Viewport {
public:
    // There is no real window behind this viewport, so the tests need no display; it has a fixed
    // size and notes what it is asked to do.
    SDL_Window* toSDLWindow() override { return nullptr; }
    std::pair<uint32_t, uint32_t> getSize() override { return {640, 400}; }
    void swapBuffers() override {}
    void setState(os::ViewportState state) override { states.push_back(state); }
    void minimize() override { ++minimized; }
    void restore() override { ++restored; }

    std::vector<os::ViewportState> states;
    int minimized = 0;
    int restored = 0;
};

TEST(GrRecorder, ActivatingAViewportTakesItsSize)
{
    GrRecorder rec;
    WatchedViewport viewport;
    // Start-up used the default 1024 x 768, so 640 x 400 can only come from the viewport's
    // getSize().
    gr_screen.op_activate_viewport(&viewport);
    EXPECT_EQ(gr_screen.width, 640);
    EXPECT_EQ(gr_screen.height, 400);
    EXPECT_EQ(gr_screen.clip_height, 400);
}

TEST(GraphicsActivation, ActsOnTheMainViewportOnlyOnChange)
{
    const bool saved_window = Cmdline_window;
    auto owned = std::make_unique<WatchedViewport>();
    // Ownership moves away on the next line; this plain pointer stays usable until
    // release_os_viewports().
    WatchedViewport* viewport = owned.get();
    set_main_viewport(add_viewport(std::move(owned)));

    gr_window_activate(true);
    gr_window_activate(false);
    EXPECT_EQ(viewport->minimized, 0) << "nothing happens before graphics start";

    {
        GrRecorder rec;
        // Any value other than 1.0 would do, to show that activation resets the gamma.
        Gr_gamma = 1.8f;
        gr_window_activate(true);
        ASSERT_EQ(viewport->states.size(), 1u);
        EXPECT_EQ(viewport->states[0], os::ViewportState::Fullscreen);
        EXPECT_EQ(Gr_gamma, 1.0f);
        gr_window_activate(true);
        EXPECT_EQ(viewport->states.size(), 1u) << "no change, nothing done";

        gr_window_activate(false);
        EXPECT_EQ(viewport->minimized, 1);

        // Graphics were deactivated just above, so the next activation is a real change; in
        // windowed mode it calls restore() and requests no new state.
        Cmdline_window = true;
        gr_window_activate(true);
        EXPECT_EQ(viewport->restored, 1);
        EXPECT_EQ(viewport->states.size(), 1u);
        gr_window_activate(false);
    }

    Cmdline_window = saved_window;
    release_os_viewports();
}

// Answers every box with "Continue" and counts the boxes.
int Boxes_shown = 0;
int graphics_test_continue_box(const SDL_MessageBoxData*, int* button_id)
{
    ++Boxes_shown;
    *button_id = 1;
    // As with SDL_ShowMessageBox, 0 reports success and the chosen button goes out through
    // button_id.
    return 0;
}

TEST(GraphicsActivation, FailureReportsDeactivateGraphicsAroundABox)
{
    const bool saved_window = Cmdline_window;
    const bool saved_exceptions = dialog_exception_mode;
    // In windowed mode coming back calls restore(), which is what this test counts.
    Cmdline_window = true;
    dialog_exception_mode = false;
    const dialog_box_provider previous = dialogs_set_box_provider({graphics_test_continue_box, nullptr});

    auto owned = std::make_unique<WatchedViewport>();
    WatchedViewport* viewport = owned.get();
    set_main_viewport(add_viewport(std::move(owned)));
    {
        // Graphics start-up installs the activation into the reports.
        GrRecorder rec;
        gr_window_activate(true);
        // The activation above already called restore(), so the baseline is taken after it.
        const int restored = viewport->restored;

        // Runs the whole round trip before returning: deactivate and minimize, show the box, then
        // activate and restore.
        report_warning(LOCATION, "a warning with a box");
        EXPECT_EQ(Boxes_shown, 1);
        EXPECT_EQ(viewport->minimized, 1) << "graphics give way to the box";
        EXPECT_EQ(viewport->restored, restored + 1) << "and come back after it";
        gr_window_activate(false);
    }
    release_os_viewports();

    // The provider is global, so the earlier one must return or later tests would have their boxes
    // answered here.
    dialogs_set_box_provider(previous);
    dialog_exception_mode = saved_exceptions;
    Cmdline_window = saved_window;
}

} // namespace
