/*
 * Sub-allocates short-lived uniform data from one GPU buffer divided into NUM_SEGMENTS equal
 * segments, which successive frames use in turn. acquireSlice reserves a range and returns a slice
 * whose aligner writes to CPU shadow memory; the slice's upload then sends that range to the GPU
 * through submitData. onFrameEnd fences the segment just used and waits for the next one, so data
 * still being drawn from is not overwritten. When space runs out, resize starts a new buffer and
 * retires the old one behind a fence.
 */
#include "graphics/util/UniformBufferManager.h"

#include "graphics/2d.h"

#include "globalincs/pstypes.h"

#include <cstring>

std::unique_ptr<UniformBufferManager> uniform_buffer_manager;

// Goes up on each resize and at each frame end, so by two when a frame end resizes. Being static,
// it keeps counting when one manager replaces another.
std::uint64_t UniformBufferManager::_generation = 0;

namespace {

// How long and how often the frame end waits for a segment to come free.
constexpr std::uint64_t UNIFORM_FENCE_WAIT_NS = 500000000;
// Ten waits of half a second: a segment that is still busy after about 5 seconds is reported as an
// error.
constexpr int UNIFORM_FENCE_WAIT_TRIES = 10;

constexpr std::size_t UNIFORM_INITIAL_SEGMENT_SIZE = 4096;

} // namespace

// GenericData has no fixed size and ends in the error branch, so acquireSlice must be given a
// nonzero element_size for it. The ModelData value has to match the static_assert on
// model_uniform_data.
std::size_t uniform_block_element_size(uniform_block_type type)
{
    switch (type) {
    case uniform_block_type::Lights:
        return 96;
    case uniform_block_type::ModelData:
        return 1504;
    case uniform_block_type::NanoVGData:
        return 192;
    case uniform_block_type::DecalInfo:
        return 176;
    case uniform_block_type::Matrices:
        return 128;
    default:
        report_error(LOCATION, "Invalid block type encountered!");
        return 0;
    }
}

std::size_t uniform_block_header_size(uniform_block_type type)
{
    switch (type) {
    case uniform_block_type::Lights:
        return 412;
    case uniform_block_type::DecalInfo:
        return 288;
    case uniform_block_type::ModelData:
    case uniform_block_type::NanoVGData:
    case uniform_block_type::Matrices:
    case uniform_block_type::GenericData:
        return 0;
    default:
        report_error(LOCATION, "Invalid block type encountered!");
        return 0;
    }
}

// ---- UniformBufferSlice ----

UniformBufferSlice::UniformBufferSlice() : _parent(nullptr), _offset(0) {}

UniformBufferSlice::UniformBufferSlice(UniformBufferManager* parent, std::size_t offset, gr_buffer_handle handle,
    const UniformAligner& aligner)
    : _parent(parent), _offset(offset), _handle(handle), _aligner(aligner)
{
}

// Sends the slice's whole range, header and padding included. What was written through the aligner
// is only in CPU memory until then.
void UniformBufferSlice::upload()
{
    Assertion(_parent != nullptr, "Uploaded a slice that belongs to no uniform buffer!");
    _parent->submitData(_offset, _aligner.getSize());
}

// ---- UniformBufferManager ----

UniformBufferManager::UniformBufferManager()
{
    const bool success = gr_screen.op_get_property(gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, &_offset_alignment);
    Assertion(success, "Uniform buffer usage requires a backend which allows to query the offset alignment!");
    (void)success;
    // Must be settled before resize, which picks the buffer's usage hint by it and decides whether
    // to map.
    _use_persistent_mapping = gr_screen.op_has_capability(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING);

    resize(UNIFORM_INITIAL_SEGMENT_SIZE);
}

UniformBufferManager::~UniformBufferManager()
{
    if (_active_buffer.isValid()) {
        gr_screen.op_delete_buffer(_active_buffer);
        _active_buffer = gr_buffer_handle::invalid();
    }
    deleteSegmentFences();
    for (retired_buffer& retired : _retired_buffers) {
        gr_screen.op_delete_fence(retired.fence);
        gr_screen.op_delete_buffer(retired.handle);
    }
    _retired_buffers.clear();
}

void UniformBufferManager::resize(std::size_t segment_size)
{
    ++_generation;
    // Nothing is retired on the constructor's call. The shadow memory goes along with the GPU
    // buffer, so pointers held by earlier slices stay valid until the retired entry is released.
    if (_active_buffer.isValid()) {
        // The old buffer goes as a whole once the GPU has passed this point.
        _retired_buffers.push_back({std::move(_shadow_uniform_buffer), _active_buffer, gr_screen.op_create_fence()});
        _active_buffer = gr_buffer_handle::invalid();
    }

    // These fences guard segments of the old buffer; the new one has not been used by the GPU, so
    // its segments start without any.
    deleteSegmentFences();

    _buffer_size = NUM_SEGMENTS * segment_size;
    // The bytes are left uninitialised, so fields that nobody fills hold arbitrary values.
    _shadow_uniform_buffer.reset(new std::uint8_t[_buffer_size]);

    _active_buffer = gr_screen.op_create_buffer(BufferType::Uniform,
        _use_persistent_mapping ? BufferUsageHint::PersistentMapping : BufferUsageHint::Dynamic);
    // Passing null reserves the storage without uploading anything; it has to exist before the
    // buffer can be mapped.
    gr_screen.op_update_buffer_data(_active_buffer, _buffer_size, nullptr);
    _buffer_mapped = nullptr;
    if (_use_persistent_mapping) {
        _buffer_mapped = static_cast<std::uint8_t*>(gr_screen.op_map_buffer(_active_buffer));
    }

    _segment_size = segment_size;
    _active_segment = 0;
    _segment_offset = 0;
}

void UniformBufferManager::deleteSegmentFences()
{
    for (void*& fence : _segment_fences) {
        if (fence != nullptr) {
            gr_screen.op_delete_fence(fence);
            fence = nullptr;
        }
    }
}

void UniformBufferManager::waitForSegment(std::size_t segment)
{
    // A reference to the array slot, so that clearing it below prevents a second wait on a deleted
    // fence. Null means there is nothing to wait for.
    void*& fence = _segment_fences[segment];
    if (fence == nullptr) {
        return;
    }

    bool passed = false;
    for (int i = 0; i < UNIFORM_FENCE_WAIT_TRIES; ++i) {
        if (gr_screen.op_wait_fence(fence, UNIFORM_FENCE_WAIT_NS)) {
            passed = true;
            break;
        }
        log_printf("Missed uniform fence deadline!!\n");
    }

    gr_screen.op_delete_fence(fence);
    fence = nullptr;

    if (!passed) {
        report_error(LOCATION, "Failed to wait until uniform range is available! Get a coder.");
    }
}

UniformBufferSlice UniformBufferManager::acquireSlice(uniform_block_type type, std::size_t num_elements,
    std::size_t element_size)
{
    const std::size_t alignment = _offset_alignment > 0 ? static_cast<std::size_t>(_offset_alignment) : 0;

    for (;;) {
        const std::size_t data_size = element_size != 0 ? element_size : uniform_block_element_size(type);
        const std::size_t header_size = uniform_block_header_size(type);
        const std::size_t total = UniformAligner::getBufferSize(alignment, num_elements, data_size, header_size);

        const std::size_t offset = _active_segment * _segment_size + _segment_offset;
        // The resize resets the active segment and offset, so the position is worked out again on
        // the next pass. The size doubles until the slice fits; one that would end exactly at the
        // buffer's end also triggers growth.
        if (offset + total >= _buffer_size) {
            resize(2 * _segment_size);
            continue;
        }

        // A slice that runs past its segment's end writes into segments whose
        // data earlier frames may still be drawing from: wait for those first.
        for (std::size_t segment = _active_segment + 1; segment < NUM_SEGMENTS; ++segment) {
            // With 4096-byte segments, segment 0 active, offset 4000 and total 200, the end at
            // 4200 passes 4096 but not 8192, so only segment 1 is waited for.
            if (offset + total > segment * _segment_size) {
                waitForSegment(segment);
            }
        }

        // The total is a multiple of the alignment, which keeps the following slice's start
        // aligned too.
        _segment_offset += total;
        return UniformBufferSlice(this, offset, _active_buffer,
            UniformAligner(_shadow_uniform_buffer.get() + offset, total, alignment, data_size, header_size));
    }
}

void UniformBufferManager::submitData(std::size_t offset, std::size_t size)
{
    if (_use_persistent_mapping) {
        std::memcpy(_buffer_mapped + offset, _shadow_uniform_buffer.get() + offset, size);
        // The mapped range is flushed explicitly, after the copy, so that the GPU gets to see the
        // new bytes.
        gr_screen.op_flush_mapped_buffer(_active_buffer, offset, size);
    } else {
        gr_screen.op_update_buffer_data_offset(_active_buffer, offset, size, _shadow_uniform_buffer.get() + offset);
    }
}

void UniformBufferManager::onFrameEnd()
{
    gr_screen.op_push_debug_group("Performing uniform frame end operations");
    ++_generation;

    // The offset exceeds the segment size when slices ran on into later segments: 6000 bytes used
    // with 4096-byte segments lead to segments of 6000. This branch sets no segment fence because
    // the retired buffer carries its own.
    if (_segment_offset > _segment_size) {
        // The next frames get segments as large as this one needed.
        resize(_segment_offset);
    } else {
        // Created before moving on, so that it covers the commands that read this frame's segment.
        _segment_fences[_active_segment] = gr_screen.op_create_fence();
        _segment_offset = 0;
        _active_segment = (_active_segment + 1) % NUM_SEGMENTS;
        waitForSegment(_active_segment);
    }

    // Oldest first, and never past one the GPU still uses.
    std::size_t released = 0;
    while (released < _retired_buffers.size()) {
        retired_buffer& retired = _retired_buffers[released];
        // A timeout of 0 only polls, so releasing old buffers does not stall the frame.
        if (!gr_screen.op_wait_fence(retired.fence, 0)) {
            break;
        }
        gr_screen.op_delete_fence(retired.fence);
        gr_screen.op_delete_buffer(retired.handle);
        ++released;
    }
    // Erasing the entries also frees the shadow memory they own.
    _retired_buffers.erase(_retired_buffers.begin(), _retired_buffers.begin() + static_cast<std::ptrdiff_t>(released));

    gr_screen.op_pop_debug_group();
}
