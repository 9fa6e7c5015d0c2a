// The uniform buffers and heaps on the OpenGL back end: with and without
// persistent mapping, the bytes reach the GPU buffer where the offsets say.
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"

#include "graphics/2d.h"
#include "graphics/opengl/gropengl_local.h"

#include "gl_testing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using kest::testing::GlScreen;

// Reads a range straight back from the GL buffer object, so the result shows what the buffer holds
// and not what a CPU-side copy says. The target argument serves to look up the buffer's id; the
// read goes through GL_COPY_READ_BUFFER, which leaves the binding of that target as the code under
// test set it.
std::vector<ubyte> gl_util_test_contents(gr_buffer_handle handle, GLenum target, size_t offset, size_t size)
{
    std::vector<ubyte> bytes(size);
    kgl::glBindBuffer(GL_COPY_READ_BUFFER, opengl_buffer_get_id(target, handle));
    kgl::glGetBufferSubData(GL_COPY_READ_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size),
        bytes.data());
    kgl::glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return bytes;
}

// Fills frames of light slices across growth and segment turns, checking each
// slice's bytes in the GPU buffer. Returns the number of mismatches.
int gl_util_test_uniform_frames()
{
    // Needs a live GlScreen, since the manager works through gr_screen; both callers create the
    // screen first.
    uniform_buffer_manager = std::make_unique<UniformBufferManager>();
    int mismatches = 0;
    for (int frame = 0; frame < 6; ++frame) {
        // Frame 3 asks for more than a segment.
        const size_t count = frame == 3 ? 40 : 3;
        // With 256-byte alignment, 40 lights take 512 + 40 * 256 = 10752 bytes, against 1280 for 3
        // lights.
        UniformBufferSlice slice = uniform_buffer_manager->acquireSlice(uniform_block_type::Lights, count);
        std::memset(slice.aligner().getHeader(), 0x40 + frame, 412);
        for (size_t i = 0; i < count; ++i) {
            // The largest value is 3 * 16 + 39 = 87, so it fits a byte and compares exactly on
            // reading back.
            std::memset(slice.aligner().addElement(), static_cast<int>(frame * 16 + i), 96);
        }
        slice.upload();
        gr_screen.op_bind_uniform_buffer(uniform_block_type::Lights, slice.getElementBufferOffset(0), 96 * count,
            slice.bufferHandle());

        void* fence = gr_screen.op_create_fence();
        gr_screen.op_wait_fence(fence, 1000000000ull);
        gr_screen.op_delete_fence(fence);
        if (gl_util_test_contents(slice.bufferHandle(), GL_UNIFORM_BUFFER, slice.getBufferOffset(0), 1)[0] !=
            0x40 + frame) {
            ++mismatches;
        }
        for (size_t i = 0; i < count; ++i) {
            const auto element = gl_util_test_contents(slice.bufferHandle(), GL_UNIFORM_BUFFER,
                slice.getElementBufferOffset(i), 96);
            // Checking the first and last of the 96 bytes catches an element that was shifted or
            // cut short.
            if (element[0] != frame * 16 + i || element[95] != frame * 16 + i) {
                ++mismatches;
            }
        }
        // Ends the frame after the checks, because a frame end may retire the buffer whose handle
        // the slice still holds.
        uniform_buffer_manager->onFrameEnd();
    }
    // Runs while the caller's GlScreen still exists, so the manager can release its buffers
    // through it.
    uniform_buffer_manager.reset();
    return mismatches;
}

TEST(GlUniformBuffers, SlicesReachTheMappedBuffer)
{
    GlScreen screen(64, 64);
    // Stops here if the mapping is absent; otherwise the frames would test the unmapped path under
    // this test's name.
    ASSERT_TRUE(gr_screen.op_has_capability(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING));
    EXPECT_EQ(gl_util_test_uniform_frames(), 0);
}

TEST(GlUniformBuffers, SlicesReachTheBufferWithoutBufferStorage)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The override has to be in the environment before the context is created. The statement runs
    // in a child process, so neither the variable nor the screen reaches other tests, and the
    // result comes back as text on stderr.
    EXPECT_EXIT(
        {
            setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_buffer_storage", 1);
            GlScreen screen(64, 64);
            const bool persistent = gr_screen.op_has_capability(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING);
            std::fprintf(stderr, "persistent %d mismatches %d\n", persistent, gl_util_test_uniform_frames());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "persistent 0 mismatches 0\n");
}

TEST(GlGpuHeaps, OffsetsSurviveGrowthInTheGpuBuffer)
{
    GlScreen screen(64, 64);
    gr_heap_init();

    const std::vector<ubyte> first(100, 0x3C);
    // Starts at 1 so that the 0 expected below must have been written by the call.
    size_t offset = 1;
    gr_buffer_handle handle;
    gr_heap_allocate(GpuHeap::ModelIndex, first.size(), first.data(), offset, handle);
    EXPECT_EQ(offset, 0u);

    // 1572864 bytes, more than the 1048576 a heap's buffer starts with, so this allocation forces
    // growth.
    const std::vector<ubyte> big(3 * 1048576 / 2, 0x7E);
    size_t big_offset = 0;
    gr_buffer_handle big_handle;
    gr_heap_allocate(GpuHeap::ModelIndex, big.size(), big.data(), big_offset, big_handle);
    EXPECT_EQ(big_handle, handle);

    // Growth has to carry the old bytes along: the first range is read after the second
    // allocation.
    EXPECT_EQ(gl_util_test_contents(handle, GL_ELEMENT_ARRAY_BUFFER, 0, 100), first);
    EXPECT_EQ(gl_util_test_contents(handle, GL_ELEMENT_ARRAY_BUFFER, big_offset + big.size() - 1, 1)[0], 0x7E);

    gr_heap_shutdown();
}

} // namespace
