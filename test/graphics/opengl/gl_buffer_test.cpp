/*
 * Exercises the OpenGL back end's buffers, vertex layouts, queries and fences through gr_screen
 * and checks the results by asking the driver directly. The helpers build a small program, draw
 * one triangle through a layout and return a pixel, so a layout is judged by the colour it
 * produces as well as by queried state. The GlBufferTest cases share one screen, so bindings and
 * handle numbers carry over between them, and handles are compared with each other instead of with
 * fixed numbers. The case without the binding extensions runs in a child process, because it
 * changes the environment before creating its own screen.
 */
#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropengl_local.h"
#include "graphics/opengl/gropenglstate.h"

#include "graphics/2d.h"
#include "graphics/vertex_layout.h"

#include "osapi/dialogs.h"

#include "gl_testing.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using kest::testing::GlCallCounter;
using kest::testing::GlScreen;

using namespace kgl;

std::vector<unsigned char> gl_buffer_test_contents(GLenum target, GLuint name, size_t size)
{
    // The size must not exceed the buffer's storage: GL then reports an error, copies nothing, and
    // the zeros set here are returned.
    std::vector<unsigned char> bytes(size);
    GLint previous = 0;
    // The copy-read target is separate from the array, index and uniform targets, so reading
    // contents leaves the bindings under test alone. Its own previous binding is put back
    // afterwards.
    glGetIntegerv(GL_COPY_READ_BUFFER_BINDING, &previous);
    glBindBuffer(GL_COPY_READ_BUFFER, name);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(size), bytes.data());
    glBindBuffer(GL_COPY_READ_BUFFER, static_cast<GLuint>(previous));
    (void)target;
    return bytes;
}

// A program that draws its vertices in their own colour; the attributes sit
// at the locations of the engine's attribute table.
GLuint gl_buffer_test_program()
{
    const char* vs = "#version 150\n"
                     "in vec3 vertPosition;\n"
                     "in vec4 vertColor;\n"
                     "out vec4 color;\n"
                     "void main() { color = vertColor; gl_Position = vec4(vertPosition, 1.0); }\n";
    const char* fs = "#version 150\n"
                     "in vec4 color;\n"
                     "out vec4 fragOut;\n"
                     "void main() { fragOut = color; }\n";
    const GLuint program = glCreateProgram();
    for (const auto& stage : {std::make_pair(GL_VERTEX_SHADER, vs), std::make_pair(GL_FRAGMENT_SHADER, fs)}) {
        const GLuint shader = glCreateShader(stage.first);
        glShaderSource(shader, 1, &stage.second, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // An attached shader is only marked for deletion here; it goes away with the program it
        // belongs to.
        glDeleteShader(shader);
    }
    // Attribute locations take effect at link time, so both must be bound before glLinkProgram.
    glBindAttribLocation(program, POSITION, "vertPosition");
    glBindAttribLocation(program, COLOR, "vertColor");
    glLinkProgram(program);
    return program;
}

// Position and colour are interleaved in one buffer. The layout takes its stride and offsets from
// sizeof and offsetof, so data and layout stay in step when fields change.
struct gl_buffer_test_vertex {
    float pos[3];
    ubyte color[4];
};

// One triangle covering the whole surface, drawn with the layout from a
// buffer that starts with a pad of one vertex (the base offset).
std::array<ubyte, 4> gl_buffer_test_draw(vertex_layout& layout, const std::array<ubyte, 4>& color)
{
    const gl_buffer_test_vertex pad = {};
    // The long edge runs along x + y = 2 through the corner (1, 1), so the whole -1..1 square lies
    // inside. Equal colours at the corners make interpolation yield that colour everywhere.
    const gl_buffer_test_vertex tri[3] = {{{-1.0f, -1.0f, 0.0f}, {color[0], color[1], color[2], color[3]}},
        {{3.0f, -1.0f, 0.0f}, {color[0], color[1], color[2], color[3]}},
        {{-1.0f, 3.0f, 0.0f}, {color[0], color[1], color[2], color[3]}}};
    // The zeroed pad makes a lost base offset visible: index 0 would then fetch the pad, and the
    // triangle would change both shape and colour.
    std::vector<unsigned char> data(sizeof(pad) + sizeof(tri));
    std::memcpy(data.data(), &pad, sizeof(pad));
    std::memcpy(data.data() + sizeof(pad), tri, sizeof(tri));
    // Indices count from the first vertex behind the pad, because the bind below receives
    // sizeof(pad) as the base offset.
    const std::array<GLushort, 3> indices = {0, 1, 2};

    const gr_buffer_handle vb = gr_screen.op_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
    const gr_buffer_handle ib = gr_screen.op_create_buffer(BufferType::Index, BufferUsageHint::Static);
    gr_screen.op_update_buffer_data(vb, data.size(), data.data());
    gr_screen.op_update_buffer_data(ib, sizeof(indices), indices.data());

    const GLuint program = gl_buffer_test_program();
    // The program has to be current before the layout is bound: without attribute binding, the
    // bind enables only the arrays that the current program reads.
    GL_state.UseProgram(program);
    opengl_bind_vertex_layout(layout, opengl_buffer_get_id(GL_ARRAY_BUFFER, vb),
        opengl_buffer_get_id(GL_ELEMENT_ARRAY_BUFFER, ib), sizeof(pad));
    // With an index buffer bound, the null pointer means byte offset 0 in that buffer.
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);

    std::array<ubyte, 4> pixel = {};
    // No clear is needed first, since the triangle covers this pixel whatever was there before.
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());

    // GL keeps a deleted program alive while it is current, so it is released first.
    GL_state.UseProgram(0);
    glDeleteProgram(program);
    gr_screen.op_delete_buffer(vb);
    gr_screen.op_delete_buffer(ib);
    return pixel;
}

vertex_layout gl_buffer_test_layout()
{
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION3, sizeof(gl_buffer_test_vertex), offsetof(gl_buffer_test_vertex, pos));
    layout.add_component(FORMAT_COLOR4, sizeof(gl_buffer_test_vertex), offsetof(gl_buffer_test_vertex, color));
    return layout;
}

// The screen is created before the first case and destroyed after the last. A case that changes
// the vertex array or program binding therefore hands that state on to the next one.
class GlBufferTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screen = new GlScreen(64, 64); }
    static void TearDownTestSuite()
    {
        delete screen;
        screen = nullptr;
    }
    static GlScreen* screen;
};
GlScreen* GlBufferTest::screen = nullptr;

TEST_F(GlBufferTest, BuffersAreCreatedFilledUpdatedAndDeleted)
{
    const gr_buffer_handle vb = gr_screen.op_create_buffer(BufferType::Vertex, BufferUsageHint::Dynamic);
    const gr_buffer_handle other = gr_screen.op_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
    ASSERT_TRUE(vb.isValid());
    // Handles count upwards by one, whatever number the suite has reached by now.
    EXPECT_EQ(other.value(), vb.value() + 1);
    const GLuint name = opengl_buffer_get_id(GL_ARRAY_BUFFER, vb);
    // GL turns a generated name into a buffer object when it is first bound, which happens in the
    // first update.
    EXPECT_EQ(glIsBuffer(name), GL_FALSE) << "no storage before the first update";

    const std::array<unsigned char, 8> first = {1, 2, 3, 4, 5, 6, 7, 8};
    gr_screen.op_update_buffer_data(vb, first.size(), first.data());
    // An update leaves its buffer bound to the buffer's target; the size query further down relies
    // on this.
    EXPECT_EQ(GlScreen::get_int(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(name));
    const std::array<unsigned char, 3> patch = {70, 80, 90};
    // Three bytes from offset 2 replace 3, 4 and 5; the bytes on either side must survive.
    gr_screen.op_update_buffer_data_offset(vb, 2, patch.size(), patch.data());
    EXPECT_EQ(gl_buffer_test_contents(GL_ARRAY_BUFFER, name, 8),
        (std::vector<unsigned char>{1, 2, 70, 80, 90, 6, 7, 8}));

    // Null data allocates storage of the given size.
    gr_screen.op_update_buffer_data(vb, 1000, nullptr);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 1000);

    // Deleting a buffer leaves no array buffer bound, whichever was bound.
    gr_screen.op_update_buffer_data(other, 4, first.data());
    // GL itself unbinds only the buffer being deleted. With the other one bound here, the zero
    // after deleting vb must come from the delete operation.
    EXPECT_EQ(GlScreen::get_int(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(opengl_buffer_get_id(GL_ARRAY_BUFFER, other)));
    gr_screen.op_delete_buffer(vb);
    EXPECT_EQ(GlScreen::get_int(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(glIsBuffer(name), GL_FALSE);
    gr_screen.op_delete_buffer(other);

    // Handles are never reused.
    const gr_buffer_handle next = gr_screen.op_create_buffer(BufferType::Index, BufferUsageHint::Streaming);
    // Both earlier buffers are gone, yet numbering continues: with vb at 4 and other at 5, next is
    // 6.
    EXPECT_EQ(next.value(), other.value() + 1);
    gr_screen.op_delete_buffer(next);
}

TEST_F(GlBufferTest, PersistentBuffersAreMappedOnceAndFlushedByRange)
{
    ASSERT_TRUE(GLAD_GL_ARB_buffer_storage);
    const gr_buffer_handle ub = gr_screen.op_create_buffer(BufferType::Uniform, BufferUsageHint::PersistentMapping);
    // The storage has to exist before it can be mapped, hence the update with null data first.
    gr_screen.op_update_buffer_data(ub, 512, nullptr);
    auto* mapped = static_cast<unsigned char*>(gr_screen.op_map_buffer(ub));
    ASSERT_NE(mapped, nullptr);
    std::memset(mapped + 256, 0xAB, 16);
    // The flushed range matches the write: offset 256 and length 16 cover bytes 256 to 271, the
    // two ends checked below.
    gr_screen.op_flush_mapped_buffer(ub, 256, 16);
    // The fence is created after the flush, and waiting on it lets the GPU catch up before the
    // contents are read back.
    void* fence = gr_screen.op_create_fence();
    EXPECT_TRUE(gr_screen.op_wait_fence(fence, 1000000000ull));
    gr_screen.op_delete_fence(fence);
    const auto contents = gl_buffer_test_contents(GL_UNIFORM_BUFFER, opengl_buffer_get_id(GL_UNIFORM_BUFFER, ub), 512);
    EXPECT_EQ(contents[256], 0xAB);
    EXPECT_EQ(contents[271], 0xAB);

    // Has to be in place before the misuse below, which is expected to surface as exceptions.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(gr_screen.op_update_buffer_data(ub, 512, nullptr), os::dialogs::AssertException)
        << "persistent storage is never resized";
    EXPECT_THROW(gr_screen.op_update_buffer_data_offset(ub, 0, 4, mapped), os::dialogs::AssertException);
    const gr_buffer_handle plain = gr_screen.op_create_buffer(BufferType::Vertex, BufferUsageHint::Dynamic);
    // Only buffers created with the persistent hint can be mapped.
    EXPECT_THROW(gr_screen.op_map_buffer(plain), os::dialogs::AssertException);
    gr_screen.op_delete_buffer(plain);
    gr_screen.op_delete_buffer(ub);
}

TEST_F(GlBufferTest, UniformRangesBindToTheBlockBindingPoint)
{
    const gr_buffer_handle ub = gr_screen.op_create_buffer(BufferType::Uniform, BufferUsageHint::Dynamic);
    gr_screen.op_update_buffer_data(ub, 4096, nullptr);
    // GL accepts a uniform range only at a multiple of this alignment, so the offset is derived
    // from it. With 256 the range covers bytes 512 to 639; 4096 bytes are enough up to an
    // alignment of 1984.
    const GLint alignment = GlScreen::get_int(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT);

    gr_screen.op_bind_uniform_buffer(uniform_block_type::Matrices, static_cast<size_t>(alignment) * 2, 128, ub);
    // The numeric value of the block type is the index of its binding point.
    const GLuint point = static_cast<GLuint>(uniform_block_type::Matrices);
    GLint bound = 0;
    GLint64 start = 0;
    GLint64 size = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, point, &bound);
    glGetInteger64i_v(GL_UNIFORM_BUFFER_START, point, &start);
    glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, point, &size);
    EXPECT_EQ(bound, static_cast<GLint>(opengl_buffer_get_id(GL_UNIFORM_BUFFER, ub)));
    EXPECT_EQ(start, alignment * 2);
    EXPECT_EQ(size, 128);

    // The invalid handle clears the binding point, so the query must then report buffer 0.
    gr_screen.op_bind_uniform_buffer(uniform_block_type::Matrices, 0, 0, gr_buffer_handle::invalid());
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, point, &bound);
    EXPECT_EQ(bound, 0);
    gr_screen.op_delete_buffer(ub);
}

TEST_F(GlBufferTest, LayoutsBindAsSharedVertexArraysAndDraw)
{
    ASSERT_TRUE(GLAD_GL_ARB_vertex_attrib_binding);
    vertex_layout layout = gl_buffer_test_layout();
    EXPECT_EQ(gl_buffer_test_draw(layout, {10, 200, 30, 255}), (std::array<ubyte, 4>{10, 200, 30, 255}));
    // The draw helper leaves the layout's vertex array bound, which is how its name is learned
    // here.
    const GLint vao = GlScreen::get_int(GL_VERTEX_ARRAY_BINDING);
    EXPECT_NE(vao, static_cast<GLint>(GL_vao));

    GLint normalized = 0;
    GLint type = 0;
    GLint relative = 0;
    // These queries read the currently bound vertex array, so they must come before GL_vao is
    // bound again.
    glGetVertexAttribiv(COLOR, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    glGetVertexAttribiv(COLOR, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    glGetVertexAttribiv(COLOR, GL_VERTEX_ATTRIB_RELATIVE_OFFSET, &relative);
    // Normalised bytes reach the shader as 0..1; otherwise 10 would arrive as 10.0 and saturate.
    EXPECT_EQ(normalized, GL_TRUE);
    EXPECT_EQ(type, GL_UNSIGNED_BYTE);
    EXPECT_EQ(relative, static_cast<GLint>(offsetof(gl_buffer_test_vertex, color)));

    // An equal layout shares the object; the second bind of the same
    // buffers and offset costs one vertex-array bind.
    vertex_layout same = gl_buffer_test_layout();
    // Moving away first makes the check below meaningful: only the layout bind can bring the
    // earlier object back.
    GL_state.BindVertexArray(GL_vao);
    GlCallCounter calls;
    // Zero buffers are enough here because nothing is drawn; only the choice of vertex array
    // matters.
    opengl_bind_vertex_layout(same, 0, 0, 0);
    EXPECT_EQ(GlScreen::get_int(GL_VERTEX_ARRAY_BINDING), vao);
    EXPECT_EQ(calls.count("glGenVertexArrays"), 0u);

    vertex_layout other;
    other.add_component(FORMAT_POSITION3, sizeof(gl_buffer_test_vertex), 0);
    // A layout without the colour component must not share the earlier object.
    opengl_bind_vertex_layout(other, 0, 0, 0);
    EXPECT_NE(GlScreen::get_int(GL_VERTEX_ARRAY_BINDING), vao);
    GL_state.BindVertexArray(GL_vao);
}

// The override must be in the environment before the context is created. The threadsafe style runs
// the test program anew for the child, so the setting does not reach the other cases.
TEST(GlBufferFreshProcess, WithoutAttributeBindingOnlyTheProgramsAttributesAreEnabled)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The child prints its findings as one line, which the parent matches along with exit code 0.
    // The colour array is enabled by hand before the second bind, so "colour 0" shows that the
    // bind switched it off, while "vao 1" shows that GL_vao stayed in use.
    EXPECT_EXIT(
        {
            setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_vertex_attrib_binding -GL_ARB_buffer_storage", 1);
            GlScreen screen(64, 64);
            vertex_layout layout = gl_buffer_test_layout();
            const auto pixel = gl_buffer_test_draw(layout, {200, 20, 40, 255});

            // A program without "vertColor": the colour array is switched off.
            GL_state.Array.EnableVertexAttrib(COLOR);
            const char* vs = "#version 150\nin vec3 vertPosition;\nvoid main() { gl_Position = vec4(vertPosition, 1.0); }\n";
            const GLuint program = glCreateProgram();
            const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
            glShaderSource(shader, 1, &vs, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glBindAttribLocation(program, POSITION, "vertPosition");
            glLinkProgram(program);
            GL_state.UseProgram(program);
            opengl_bind_vertex_layout(layout, 0, 0, 0);
            GLint color_enabled = -1;
            GLint position_enabled = -1;
            glGetVertexAttribiv(COLOR, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &color_enabled);
            glGetVertexAttribiv(POSITION, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &position_enabled);
            GL_state.UseProgram(0);

            std::fprintf(stderr, "binding %d storage %d vao %d pixel %d %d %d colour %d position %d\n",
                GLAD_GL_ARB_vertex_attrib_binding, GLAD_GL_ARB_buffer_storage,
                GlScreen::get_int(GL_VERTEX_ARRAY_BINDING) == static_cast<GLint>(GL_vao), pixel[0], pixel[1],
                pixel[2], color_enabled, position_enabled);
            kest::testing::leave_child(0);
        },
        ::testing::ExitedWithCode(0), "binding 0 storage 0 vao 1 pixel 200 20 40 colour 0 position 1\n");
}

TEST_F(GlBufferTest, QueriesAndFencesReturnResults)
{
    ASSERT_TRUE(gr_screen.op_has_capability(gr_capability::CAPABILITY_TIMESTAMP_QUERY));
    const int first = gr_screen.op_create_query();
    const int second = gr_screen.op_create_query();
    EXPECT_EQ(second, first + 1);
    // Unlike buffer handles, query numbers are recycled: the next query created gets the freed
    // one.
    gr_screen.op_delete_query(first);
    EXPECT_EQ(gr_screen.op_create_query(), first) << "a deleted record is reused";

    gr_screen.op_issue_query(first, QueryType::Timestamp);
    // The clear puts some work between the two timestamps.
    gr_screen.op_clear();
    gr_screen.op_issue_query(second, QueryType::Timestamp);
    void* fence = gr_screen.op_create_fence();
    ASSERT_NE(fence, nullptr);
    EXPECT_TRUE(gr_screen.op_wait_fence(fence, 2000000000ull));
    EXPECT_TRUE(gr_screen.op_wait_fence(fence, 0)) << "a passed fence answers a poll";
    gr_screen.op_delete_fence(fence);

    for (int query : {first, second}) {
        // The cap of 1000 polls turns a result that never arrives into a failed assertion instead
        // of an endless loop.
        int polls = 0;
        while (!gr_screen.op_query_available(query) && polls < 1000) {
            ++polls;
        }
        ASSERT_TRUE(gr_screen.op_query_available(query));
    }
    const std::uint64_t t0 = gr_screen.op_get_query_result(first);
    const std::uint64_t t1 = gr_screen.op_get_query_result(second);
    EXPECT_GT(t0, 0u);
    // Equal times are accepted, as the timer may not advance between two close queries.
    EXPECT_GE(t1, t0);
    gr_screen.op_delete_query(first);
    gr_screen.op_delete_query(second);

    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(gr_screen.op_query_available(1000), os::dialogs::AssertException);
    int not_a_fence = 0;
    // A pointer that did not come from op_create_fence must be refused.
    EXPECT_THROW(gr_screen.op_wait_fence(&not_a_fence, 0), os::dialogs::AssertException);
}

} // namespace
