/*
 * Checks how uniform data is laid out, handed out per frame and uploaded, against a recorder in
 * place of a GPU. UniformAligner places a header and elements at aligned offsets;
 * UniformBufferManager cuts slices from a buffer of three segments, one per frame in turn. Callers
 * fill a slice through its aligner and then upload it, and onFrameEnd fences the frame and moves
 * to the next segment. The fences decide when a segment may be reused and when an outgrown buffer
 * may be deleted. The last test follows matrix uniforms through the same path.
 */
#include "graphics/util/UniformBufferManager.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/util/UniformAligner.h"

#include "osapi/dialogs.h"

#include "gr_recorder.h"
#include "kest_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

using kest::testing::GrRecorder;

TEST(UniformAligner, ElementsAndHeadersSitAtAlignedOffsets)
{
    std::vector<std::uint8_t> bytes(2048);

    // Alignment 256, 96-byte elements after a 412-byte header.
    UniformAligner aligned(bytes.data(), bytes.size(), 256, 96, 412);
    // The 412-byte header rounds up to 512, and the 96-byte elements then step by 256: 512, 768.
    EXPECT_EQ(aligned.addElement(), bytes.data() + 512);
    EXPECT_EQ(aligned.addElement(), bytes.data() + 768);
    EXPECT_EQ(aligned.getOffset(0), 512u);
    EXPECT_EQ(aligned.getOffset(1), 768u);
    // The current offset is the start of the element added last, not the end of the data.
    EXPECT_EQ(aligned.getCurrentOffset(), 768u);
    EXPECT_EQ(aligned.getHeader(), bytes.data());
    EXPECT_EQ(UniformAligner::getBufferSize(256, 3, 96, 412), 512u + 3 * 256u);

    // Without alignment everything is packed.
    UniformAligner packed(bytes.data(), bytes.size(), 0, 96, 412);
    EXPECT_EQ(packed.addElement(), bytes.data() + 412);
    EXPECT_EQ(packed.addElement(), bytes.data() + 508);
    EXPECT_EQ(UniformAligner::getBufferSize(0, 3, 96, 412), 412u + 3 * 96u);

    kest::testing::ScopedExceptionMode exceptions;
    // 352 bytes hold exactly two elements: the second starts at 256 and ends at 256 + 96 = 352.
    // The last element needs no padding after it, but a third would start at 512.
    UniformAligner full(bytes.data(), 256 + 96, 256, 96, 0);
    full.addElement();
    full.addElement();
    EXPECT_THROW(full.addElement(), os::dialogs::AssertException);
    EXPECT_THROW(full.addTypedElement<std::uint64_t>(), os::dialogs::AssertException);
    // Two elements exist, so index 2 is one past the last.
    EXPECT_THROW(full.getOffset(2), os::dialogs::AssertException);
}

// The alignment is set before make_manager runs, because the offsets expected in the tests depend
// on it. TearDown drops the global manager while the recorder is still alive to take its calls.
class UniformBufferTest : public ::testing::Test {
protected:
    void SetUp() override { rec.int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = 256; }
    void TearDown() override { uniform_buffer_manager.reset(); }

    UniformBufferManager& make_manager()
    {
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        return *uniform_buffer_manager;
    }

    // The fences passed to op_wait_fence with a nonzero timeout, in order.
    std::vector<const void*> blocking_waits() const
    {
        std::vector<const void*> waits;
        // A call with timeout 0 just asks whether a fence has passed and does not stall the frame,
        // so it is left out.
        for (const auto* call : rec.calls_of("op_wait_fence")) {
            if (call->i(1) != 0) {
                waits.push_back(call->p(0));
            }
        }
        return waits;
    }

    GrRecorder rec;
};

TEST_F(UniformBufferTest, SlicesFollowOneAnotherAndAReachedEndGrowsTheBuffer)
{
    UniformBufferManager& ubm = make_manager();
    EXPECT_EQ(ubm.getBufferSize(), 3u * 4096u);

    // The lights take 512 for the padded header plus 2 * 256, which puts the next slice at 1024.
    // The matrices have no header and fill one 256-byte step, giving 1280 used.
    UniformBufferSlice lights = ubm.acquireSlice(uniform_block_type::Lights, 2);
    EXPECT_EQ(lights.getBufferOffset(0), 0u);
    EXPECT_EQ(lights.getElementBufferOffset(0), 512u);
    EXPECT_EQ(lights.getElementBufferOffset(1), 768u);
    UniformBufferSlice matrices = ubm.acquireSlice(uniform_block_type::Matrices, 1);
    EXPECT_EQ(matrices.getBufferOffset(0), 1024u);
    EXPECT_EQ(ubm.getUsedSize(), 1280u);

    std::memset(lights.aligner().addElement(), 0x11, 96);
    std::memset(lights.aligner().addElement(), 0x22, 96);
    lights.upload();
    // The recorder's buffer is read at the slice's own offsets, so this covers both the layout and
    // the upload.
    const auto* stored = rec.buffer(lights.bufferHandle());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ((*stored)[512], 0x11);
    EXPECT_EQ((*stored)[768 + 95], 0x22);

    // A request that exactly reaches the buffer's end grows it first.
    const gr_buffer_handle first_buffer = lights.bufferHandle();
    // 12288 - 1280 = 11008 bytes: the slice would end exactly at the buffer's end, which already
    // counts as full.
    const size_t rest = ubm.getBufferSize() - ubm.getUsedSize();
    rec.clear();
    UniformBufferSlice big = ubm.acquireSlice(uniform_block_type::GenericData, 1, rest);
    // The segment doubles from 4096 to 8192, and the slice starts at 0 of a new buffer. Slices
    // taken earlier keep the old handle, which is why the old buffer has to live on for now.
    EXPECT_EQ(ubm.getBufferSize(), 3u * 8192u);
    EXPECT_NE(big.bufferHandle(), first_buffer);
    EXPECT_EQ(big.getBufferOffset(0), 0u);
    EXPECT_EQ(rec.count("op_create_fence"), 1u) << "the old buffer is fenced as a whole";
    EXPECT_EQ(rec.count("op_delete_buffer"), 0u) << "and kept until its fence has passed";

    // The frame overran its new segment, so the frame end grows the buffer
    // once more; both old buffers have passed their fences.
    ubm.onFrameEnd();
    // The slice used 11008 bytes of an 8192-byte segment, hence the second growth. Deletion goes
    // in order of retirement.
    ASSERT_EQ(rec.count("op_delete_buffer"), 2u);
    EXPECT_EQ(rec.calls_of("op_delete_buffer")[0]->i(0), first_buffer.value());
    EXPECT_EQ(rec.calls_of("op_delete_buffer")[1]->i(0), big.bufferHandle().value());
}

TEST_F(UniformBufferTest, FrameEndRotatesSegmentsAndGrowsToTheFramesUsage)
{
    UniformBufferManager& ubm = make_manager();

    // Three small frames: each ends with a fence, and the segment about to be
    // reused is waited for first.
    std::vector<const void*> fences;
    // The first two frame ends move on to segments 1 and 2, which no frame has used yet, so they
    // wait for nothing. The third returns to segment 0 and must wait for the fence of the first
    // frame.
    for (int frame = 0; frame < 3; ++frame) {
        ubm.acquireSlice(uniform_block_type::ModelData, 1);
        ubm.onFrameEnd();
        fences.push_back(rec.last("op_create_fence")->p(0));
    }
    EXPECT_EQ(ubm.getBufferSize(), 3u * 4096u) << "a frame within its segment keeps the size";
    EXPECT_EQ(blocking_waits(), (std::vector<const void*>{fences[0]})) << "segment 0 came round after three frames";

    // A frame that used more than one segment sizes the next ones after it.
    ubm.acquireSlice(uniform_block_type::ModelData, 3); // 3 x 1536
    // 4608 bytes against a 4096-byte segment. The next segment size is the usage itself, giving a
    // buffer of 3 * 4608 = 13824 bytes.
    const size_t used = ubm.getUsedSize();
    EXPECT_EQ(used, 3u * 1536u);
    ubm.onFrameEnd();
    EXPECT_EQ(ubm.getBufferSize(), 3u * used);
    EXPECT_EQ(ubm.getUsedSize(), 0u);
}

TEST_F(UniformBufferTest, RetiredBuffersAreFreedOldestFirst)
{
    UniformBufferManager& ubm = make_manager();
    const gr_buffer_handle first = ubm.acquireSlice(uniform_block_type::Matrices, 1).bufferHandle();
    // A slice as large as the whole buffer cannot fit behind the matrices, so this retires the
    // first buffer and creates its fence. The same step below retires the second.
    ubm.acquireSlice(uniform_block_type::GenericData, 1, ubm.getBufferSize());
    const void* first_fence = rec.last("op_create_fence")->p(0);
    const gr_buffer_handle second = ubm.acquireSlice(uniform_block_type::Matrices, 1).bufferHandle();
    ubm.acquireSlice(uniform_block_type::GenericData, 1, ubm.getBufferSize());
    ASSERT_NE(first, second);

    // The younger fence has passed, the older not: nothing goes.
    std::set<const void*> passed;
    // Replaces the recorder's wait with one that reports a fence as passed once the test has put
    // it in the set.
    gr_screen.op_wait_fence = [&](void* fence, std::uint64_t) { return passed.count(fence) != 0; };
    passed.insert(rec.last("op_create_fence")->p(0));
    rec.clear();
    // Freeing stops at the first retired buffer whose fence is still pending, so the older one
    // holds back the younger.
    ubm.onFrameEnd();
    EXPECT_EQ(rec.count("op_delete_buffer"), 0u);

    passed.insert(first_fence);
    ubm.onFrameEnd();
    ASSERT_EQ(rec.count("op_delete_buffer"), 2u);
    EXPECT_EQ(rec.calls_of("op_delete_buffer")[0]->i(0), first.value());
    EXPECT_EQ(rec.calls_of("op_delete_buffer")[1]->i(0), second.value());
}

// Data written past the end of its segment lands in segments that the two
// frames before may still be drawing from; their fences must have passed
// before the slice is handed out.
TEST_F(UniformBufferTest, SliceRunningPastItsSegmentWaitsForTheSegmentsItOverlaps)
{
    UniformBufferManager& ubm = make_manager();
    std::vector<const void*> fences;
    for (int frame = 0; frame < 3; ++frame) {
        ubm.acquireSlice(uniform_block_type::Matrices, 1);
        ubm.onFrameEnd();
        fences.push_back(rec.last("op_create_fence")->p(0));
    }
    // Back in segment 0; segments 1 and 2 hold the last two frames.
    ASSERT_EQ(blocking_waits(), (std::vector<const void*>{fences[0]}));
    rec.clear();

    // Covers bytes 0 to 2047 of segment 0, whose fence was waited for at the last frame end.
    ubm.acquireSlice(uniform_block_type::GenericData, 1, 2048);
    EXPECT_TRUE(blocking_waits().empty()) << "a slice inside its segment waits for nothing";

    // Runs from 2048 to 6144 and so crosses into segment 1, which starts at 4096. Segment 2 starts
    // at 8192 and is not touched.
    UniformBufferSlice across = ubm.acquireSlice(uniform_block_type::GenericData, 1, 4096);
    EXPECT_EQ(across.getBufferOffset(0), 2048u);
    EXPECT_EQ(blocking_waits(), (std::vector<const void*>{fences[1]})) << "segment 1 only";
    // A fence is deleted once waited for, so a later slice in the same segment does not wait for
    // it again.
    EXPECT_EQ(rec.last("op_delete_fence")->p(0), fences[1]);

    // Runs from 6144 to 10240: it starts in segment 1, already waited for, and reaches into
    // segment 2. It ends below 12288, so the buffer does not grow.
    ubm.acquireSlice(uniform_block_type::GenericData, 1, 4096);
    EXPECT_EQ(blocking_waits(), (std::vector<const void*>{fences[1], fences[2]}));
}

TEST_F(UniformBufferTest, PersistentMappingWritesThroughTheMapping)
{
    // Must come before the manager is created, which maps its buffer at once.
    rec.capabilities.insert(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING);
    UniformBufferManager& ubm = make_manager();
    ASSERT_EQ(rec.count("op_map_buffer"), 1u);

    UniformBufferSlice slice = ubm.acquireSlice(uniform_block_type::Matrices, 1);
    ubm.acquireSlice(uniform_block_type::Matrices, 1);
    // The third slice starts at 2 * 256 = 512, so a flush that ignored the slice's offset would
    // show.
    UniformBufferSlice second = ubm.acquireSlice(uniform_block_type::Matrices, 1);
    std::memset(second.aligner().addElement(), 0x5A, 128);
    second.upload();
    const auto* flush = rec.last("op_flush_mapped_buffer");
    ASSERT_NE(flush, nullptr);
    EXPECT_EQ(flush->i(1), 512);
    // The flush covers the aligned 256 bytes, not just the 128 that were written.
    EXPECT_EQ(flush->i(2), 256);
    EXPECT_EQ((*rec.buffer(slice.bufferHandle()))[512], 0x5A);
    EXPECT_EQ(rec.count("op_update_buffer_data_offset"), 0u);
}

TEST_F(UniformBufferTest, MatricesUploadOncePerChange)
{
    make_manager();
    // Marks the uniforms as out of date, so the first upload below does real work whatever earlier
    // tests left behind.
    gr_matrix_uniforms_current = false;
    gr_reset_viewport_projection();
    rec.clear();

    gr_upload_matrix_uniforms();
    gr_upload_matrix_uniforms();
    // The first upload sets the flag, and the second finds it set and binds nothing.
    ASSERT_EQ(rec.count("op_bind_uniform_buffer"), 1u);
    const auto* bind = rec.last("op_bind_uniform_buffer");
    EXPECT_EQ(bind->i(0), static_cast<int>(uniform_block_type::Matrices));
    EXPECT_EQ(bind->i(2), 128);

    const auto* stored = rec.buffer(gr_buffer_handle(static_cast<int>(bind->i(3))));
    ASSERT_NE(stored, nullptr);
    float proj0 = 0.0f;
    float modelview15 = 0.0f;
    // The block is two 64-byte matrices, modelview first. Float 15 at byte 60 is the last of the
    // modelview, 1 for an identity; byte 64 starts the projection.
    std::memcpy(&modelview15, stored->data() + bind->i(1) + 15 * sizeof(float), sizeof(float));
    std::memcpy(&proj0, stored->data() + bind->i(1) + 64, sizeof(float));
    EXPECT_EQ(modelview15, 1.0f);
    EXPECT_EQ(proj0, gr_proj_matrix.a1d[0]);

    // Texture panning is not part of this block, so it must not cause an upload; resetting the
    // projection must.
    gr_set_texture_panning(0.5f, 0.5f, true);
    gr_upload_matrix_uniforms();
    EXPECT_EQ(rec.count("op_bind_uniform_buffer"), 1u);
    gr_reset_viewport_projection();
    gr_upload_matrix_uniforms();
    EXPECT_EQ(rec.count("op_bind_uniform_buffer"), 2u);
    // The first upload used 128 bytes, padded to 256, so the second slice starts there.
    EXPECT_EQ(rec.last("op_bind_uniform_buffer")->i(1), 256);
}

} // namespace
