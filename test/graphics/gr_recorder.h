// A recording graphics back end for tests: it starts graphics as the back end
// of the screen record, answers every operation like a simple back end and
// records each call, so drawing code is tested by what it asks the back end
// to do.
//
// Use (link the test program with kest_gr_recorder):
//
//     #include "gr_recorder.h"
//
//     TEST(Hud, DrawsOneLine) {
//         kest::testing::GrRecorder rec(1024, 768); // graphics start-up with this back end
//         draw_something();
//         ASSERT_EQ(rec.count("op_render_primitives"), 1u);
//         const auto& call = *rec.last("op_render_primitives");
//         EXPECT_EQ(call.i(1), PRIM_TYPE_LINES);       // argument 1: the primitive type
//         EXPECT_EQ(call.mat->get_blend_mode(), BLEND_ALPHA);
//         auto vertices = call.vertices<float>();      // the vertex data that was drawn
//     }
//
// Each call is a GrCall: the operation's member name ("op_clear"), its
// arguments in order (integers, enums, bools and buffer handles as integers;
// floats; texts; other pointers as addresses) and copies of what pointer
// arguments showed at the time of the call: the material (of its own kind),
// the vertex layout, the bytes handed to buffer and texture updates, and the
// contents of the GPU buffer a draw reads from.
//
// What the recorder answers: GPU buffers get handles 0, 1, 2, ... and keep
// their contents (buffer()); shaders get one handle per kind and flags;
// queries and fences get fresh ids; z-buffer, stencil, culling and colour
// writes return the previous state as a real back end does; op_set_clip,
// op_reset_clip, op_set_clear_color, op_set_line_width and
// op_activate_viewport update gr_screen as their contracts say. Capabilities
// are all false and property 0 is 4 unless the test changes `capabilities`
// or `int_properties` before the code under test runs. op_map_buffer returns
// the buffer's storage only while CAPABILITY_PERSISTENT_BUFFER_MAPPING is set.
//
// One recorder at a time. The destructor shuts graphics down and restores
// gr_screen as it was before the recorder started.
#pragma once

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/vertex_layout.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace kest {
namespace testing {

using GrArg = std::variant<std::int64_t, double, std::string, const void*>;

struct GrCall {
    std::string op;
    std::vector<GrArg> args;

    std::shared_ptr<material> mat;       // copy of the material argument
    std::optional<vertex_layout> layout; // copy of the vertex layout argument
    std::vector<ubyte> data;             // bytes passed to a buffer or texture update
    std::vector<ubyte> buffer_contents;  // contents of the drawn buffer at the call

    // Argument n as an integer, a float, a text or an address; the wrong kind
    // throws std::bad_variant_access.
    std::int64_t i(std::size_t n) const { return std::get<std::int64_t>(args.at(n)); }
    double f(std::size_t n) const { return std::get<double>(args.at(n)); }
    const std::string& s(std::size_t n) const { return std::get<std::string>(args.at(n)); }
    const void* p(std::size_t n) const { return std::get<const void*>(args.at(n)); }

    // The drawn buffer's contents read as an array of T.
    template <typename T>
    std::vector<T> vertices() const
    {
        std::vector<T> out(buffer_contents.size() / sizeof(T));
        if (!out.empty()) {
            std::memcpy(out.data(), buffer_contents.data(), out.size() * sizeof(T));
        }
        return out;
    }
};

class GrRecorder {
public:
    // Starts graphics (gr_setup_screen) on a width x height surface with this
    // back end as the OpenGL back end.
    explicit GrRecorder(int width = 1024, int height = 768);
    ~GrRecorder();
    GrRecorder(const GrRecorder&) = delete;
    GrRecorder& operator=(const GrRecorder&) = delete;

    const std::vector<GrCall>& calls() const { return m_calls; }
    // Operation names in call order.
    std::vector<std::string> names() const;
    std::vector<const GrCall*> calls_of(const std::string& op) const;
    std::size_t count(const std::string& op) const;
    // The last call of the operation, null when there was none.
    const GrCall* last(const std::string& op) const;
    void clear() { m_calls.clear(); }

    // Fills op_render_model_instances (left empty otherwise, as by a back
    // end that cannot draw instances), recorded with the count as its last
    // argument.
    void offer_model_instances();

    // Contents of a live buffer, null for an unknown or deleted handle.
    const std::vector<ubyte>* buffer(gr_buffer_handle handle) const;
    std::size_t live_buffer_count() const { return m_buffers.size(); }

    // Answers the test may change.
    std::set<gr_capability> capabilities;
    std::map<gr_property, int> int_properties = {{gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, 4}};
    std::map<gr_property, float> float_properties;

    // Back-end state kept like a real back end.
    int zbuffer_mode = 0;
    int stencil_mode = 0;
    bool culling = false;
    bool color_writes = true;
    float alpha_threshold = 0.0f;
    int fill_mode = 2;
    int depth_bias = 0;

private:
    friend struct GrRecorderAccess;

    void fill();
    GrCall& record(GrCall call);
    std::vector<ubyte> contents_of(gr_buffer_handle handle) const;

    std::vector<GrCall> m_calls;
    std::map<int, std::vector<ubyte>> m_buffers;
    int m_next_buffer = 0;
    std::map<std::pair<int, unsigned int>, int> m_shaders;
    int m_next_query = 0;
    std::uintptr_t m_next_fence = 0;

    screen m_saved_screen;
    bool m_saved_inited = false;
};

} // namespace testing
} // namespace kest
