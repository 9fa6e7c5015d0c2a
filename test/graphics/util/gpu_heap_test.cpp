/*
 * Checks the heaps that hand out ranges of one growing buffer per heap, with GrRecorder standing
 * in for the graphics back end. The fixture brings the heaps up before a test and down after it;
 * the recorder keeps the calls and the buffer contents, so tests compare offsets and handles with
 * the bytes stored there. Offsets and handles must outlive growth, since callers hold on to them.
 */
#include "graphics/util/GPUMemoryHeap.h"

#include "graphics/2d.h"

#include "osapi/dialogs.h"

#include "gr_recorder.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kest::testing::GrRecorder;

// The recorder is a member, so it exists before SetUp creates the heaps and outlives the TearDown
// that releases their buffers.
class GpuHeapTest : public ::testing::Test {
protected:
    void SetUp() override { gr_heap_init(); }
    void TearDown() override { gr_heap_shutdown(); }

    GrRecorder rec;
};

TEST_F(GpuHeapTest, OffsetsAndTheBufferSurviveGrowth)
{
    const std::vector<ubyte> a(100, 0xA1);
    const std::vector<ubyte> b(100, 0xB2);
    // 99 is neither expected result, so 0 and 100 prove that the calls wrote the offsets.
    size_t offset_a = 99;
    size_t offset_b = 99;
    gr_buffer_handle handle_a;
    gr_buffer_handle handle_b;
    gr_heap_allocate(GpuHeap::ModelVertex, a.size(), a.data(), offset_a, handle_a);
    gr_heap_allocate(GpuHeap::ModelVertex, b.size(), b.data(), offset_b, handle_b);
    EXPECT_EQ(offset_a, 0u);
    EXPECT_EQ(offset_b, 100u);
    EXPECT_EQ(handle_a, handle_b);
    EXPECT_EQ(rec.buffer(handle_a)->size(), 1048576u);

    size_t index_offset = 99;
    gr_buffer_handle index_handle;
    gr_heap_allocate(GpuHeap::ModelIndex, b.size(), b.data(), index_offset, index_handle);
    EXPECT_EQ(index_offset, 0u) << "each heap has its own buffer";
    EXPECT_NE(index_handle, handle_a);

    // More than the free space: the buffer grows, offsets and handle stay.
    const std::vector<ubyte> big(2 * 1048576, 0xC3);
    size_t offset_big = 0;
    gr_buffer_handle handle_big;
    gr_heap_allocate(GpuHeap::ModelVertex, big.size(), big.data(), offset_big, handle_big);
    EXPECT_EQ(handle_big, handle_a);
    const std::vector<ubyte>& stored = *rec.buffer(handle_a);
    ASSERT_GE(stored.size(), offset_big + big.size());
    EXPECT_EQ(stored[0], 0xA1);
    EXPECT_EQ(stored[199], 0xB2);
    EXPECT_EQ(stored[offset_big + big.size() - 1], 0xC3);
    // Byte 150 lies in b's range, 100 to 199, so the heap's own data pointer must also find it
    // after growth.
    EXPECT_EQ(*static_cast<ubyte*>(gr_get_heap(GpuHeap::ModelVertex)->dataPointer(150)), 0xB2);

    // A freed range is handed out again.
    gr_heap_deallocate(GpuHeap::ModelVertex, offset_b);
    size_t again = 0;
    gr_heap_allocate(GpuHeap::ModelVertex, b.size(), b.data(), again, handle_b);
    EXPECT_EQ(again, offset_b);
}

TEST_F(GpuHeapTest, HeapsGoWithTheirBuffers)
{
    const gr_buffer_handle vertex = gr_get_heap(GpuHeap::ModelVertex)->bufferHandle();
    const gr_buffer_handle index = gr_get_heap(GpuHeap::ModelIndex)->bufferHandle();
    EXPECT_EQ(rec.calls_of("op_create_buffer")[0]->i(0), static_cast<int>(BufferType::Vertex));
    EXPECT_EQ(rec.calls_of("op_create_buffer")[1]->i(0), static_cast<int>(BufferType::Index));
    // TearDown shuts the heaps down again, so a second shutdown must be harmless.
    gr_heap_shutdown();
    EXPECT_EQ(rec.buffer(vertex), nullptr);
    EXPECT_EQ(rec.buffer(index), nullptr);
    EXPECT_EQ(gr_get_heap(GpuHeap::ModelVertex), nullptr);

    // Makes a failed assertion throw, so the out-of-range heap can be tested without ending the
    // program.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(gr_get_heap(GpuHeap::NUM_VALUES), os::dialogs::AssertException);
}

} // namespace
