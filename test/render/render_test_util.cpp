/*
 * Keeps one recording back end alive for the whole program and turns its recorded draw calls into
 * lines, circles and vertices that tests can compare. The fixture puts the global renderer state
 * into a known condition before a test and unwinds what the test left open afterwards. The readers
 * pick calls by their integer arguments: index 1 holds the primitive type, 4 the vertex count and
 * 6 the byte offset into the captured buffer.
 */
#include "render_test_util.h"

#include "render/batching.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace render_test {

namespace {

std::unique_ptr<kest::testing::GrRecorder> Shared_recorder;

class RecorderEnvironment : public ::testing::Environment {
public:
    void TearDown() override { Shared_recorder.reset(); }
};

// GoogleTest takes ownership of the environment and deletes it. Initialising this constant
// registers it before the tests run, and its teardown follows the last test.
const ::testing::Environment* const Recorder_environment =
    ::testing::AddGlobalTestEnvironment(new RecorderEnvironment);

// Reads all the requested floats or none: a range reaching past the captured buffer gives zeros.
// Four floats at offset 8 need 24 bytes, so a 20 byte buffer yields four zeros.
std::vector<float> floats_at(const kest::testing::GrCall& call, std::size_t byte_offset, std::size_t count)
{
    std::vector<float> out(count);
    if (byte_offset + count * sizeof(float) <= call.buffer_contents.size()) {
        std::memcpy(out.data(), call.buffer_contents.data() + byte_offset, count * sizeof(float));
    }
    return out;
}

bool is_2d_shape(const kest::testing::GrCall& call, primitive_type type)
{
    return call.i(1) == type && call.layout && call.layout->num_components() == 1 &&
           call.layout->has_format(FORMAT_POSITION2);
}

} // namespace

kest::testing::GrRecorder& recorder()
{
    if (!Shared_recorder) {
        Shared_recorder = std::make_unique<kest::testing::GrRecorder>(Canvas_w, Canvas_h);
    }
    return *Shared_recorder;
}

std::vector<ScreenLine> drawn_lines()
{
    std::vector<ScreenLine> lines;
    for (const auto* call : recorder().calls_of("op_render_primitives")) {
        if (is_2d_shape(*call, PRIM_TYPE_LINES)) {
            const auto f = floats_at(*call, static_cast<std::size_t>(call->i(6)), 4);
            lines.push_back({f[0], f[1], f[2], f[3]});
        }
    }
    return lines;
}

std::vector<ScreenCircle> drawn_circles()
{
    std::vector<ScreenCircle> circles;
    for (const auto* call : recorder().calls_of("op_render_primitives")) {
        if (is_2d_shape(*call, PRIM_TYPE_TRI_FAN)) {
            const auto f = floats_at(*call, static_cast<std::size_t>(call->i(6)), 4);
            // The fan starts with its centre, followed by a rim point. A centre of (100, 100) and
            // a rim point of (103, 104) give a radius of 5.
            circles.push_back({f[0], f[1], std::hypot(f[2] - f[0], f[3] - f[1])});
        }
    }
    return circles;
}

std::size_t draw_call_count()
{
    std::size_t count = 0;
    for (const char* op : {"op_render_primitives", "op_render_primitives_particle", "op_render_primitives_distortion",
             "op_render_primitives_batched", "op_draw_sphere"}) {
        count += recorder().count(op);
    }
    return count;
}

std::vector<view_vertex> drawn_vertices(const kest::testing::GrCall& call)
{
    const std::size_t offset = static_cast<std::size_t>(call.i(6));
    const std::size_t count = static_cast<std::size_t>(call.i(4));
    std::vector<view_vertex> out(count);
    if (offset + count * sizeof(view_vertex) <= call.buffer_contents.size()) {
        std::memcpy(out.data(), call.buffer_contents.data() + offset, count * sizeof(view_vertex));
    } else {
        ADD_FAILURE() << "the drawn buffer does not hold the vertices";
    }
    return out;
}

void RenderTest::SetUp()
{
    m_exceptions = std::make_unique<kest::testing::ScopedExceptionMode>();
    auto& r = recorder();
    r.capabilities.clear();
    gr_set_clip_area(0, 0, Canvas_w, Canvas_h, RESIZE_NONE);
    gr_reset_matrices();
    gr_color white;
    gr_color_init_rgb(&white, 255, 255, 255);
    gr_set_current_color(&white);
    // Clearing comes last because the set-up calls above may themselves be recorded.
    r.clear();
}

void RenderTest::TearDown()
{
    // Nothing queued may leak into the next test.
    batching_draw_all(false);
    batching_draw_all(true);
    while (instance_depth > 0) {
        g3_pop_instance(false);
    }
    if (G3_count != 0) {
        // One finish must bring the count to exactly zero, or g3_finish_frame reports an
        // unbalanced frame; hence the count is forced to 1 first.
        G3_count = 1;
        g3_finish_frame();
    }
    gr_reset_matrices();
    htl_view_matrix_set = false;
    modelview_matrix_depth = 1;
    gr_scale_matrix_set = false;
    htl_2d_matrix_set = false;
    htl_2d_matrix_depth = 0;
    gr_proj_matrix_set = false;
    m_exceptions.reset();
}

void RenderTest::begin_frame(const vec3d& pos, const matrix& orient, float zoom)
{
    // The frame has to be open before the eye is set, since g3_setup_eye asserts outside a frame.
    g3_begin_frame(true);
    g3_setup_eye(&pos, &orient, zoom);
}

} // namespace render_test
