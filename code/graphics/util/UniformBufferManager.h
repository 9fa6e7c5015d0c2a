// Per-frame shader constants: one GPU buffer, divided into three segments used
// in turn from frame to frame, hands out slices for one uniform block kind at a
// time. Slices are written into a CPU copy and uploaded; a slice is valid for
// the current frame only. Fences keep the CPU from rewriting bytes the GPU
// may still read. Render thread only.
#pragma once

#include "graphics/grtypes.h"
#include "graphics/util/UniformAligner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class UniformBufferManager;

class UniformBufferSlice {
public:
    // No manager, offset 0, no buffer, alignment 1, no data.
    UniformBufferSlice();
    UniformBufferSlice(UniformBufferManager* parent, std::size_t offset, gr_buffer_handle handle,
        const UniformAligner& aligner);

    UniformAligner& aligner() { return _aligner; }
    gr_buffer_handle bufferHandle() const { return _handle; }

    // Offsets in the whole buffer, for binding ranges.
    std::size_t getBufferOffset(std::size_t local_offset) const { return _offset + local_offset; }
    std::size_t getElementBufferOffset(std::size_t index) const { return _offset + _aligner.getOffset(index); }
    std::size_t getCurrentElementBufferOffset() const { return _offset + _aligner.getCurrentOffset(); }

    // Copies the slice's bytes into the manager's current buffer.
    void upload();

private:
    UniformBufferManager* _parent;
    std::size_t _offset;
    gr_buffer_handle _handle;
    UniformAligner _aligner;
};

class UniformBufferManager {
public:
    // Queries the offset alignment and persistent mapping from the back end
    // and makes a buffer of three 4096-byte segments.
    UniformBufferManager();
    ~UniformBufferManager();
    UniformBufferManager(const UniformBufferManager&) = delete;
    UniformBufferManager& operator=(const UniformBufferManager&) = delete;

    // element_size 0 is the kind's default size.
    UniformBufferSlice acquireSlice(uniform_block_type type, std::size_t num_elements, std::size_t element_size = 0);

    // Fences the segment just used and waits until the next one is free, then
    // releases the retired buffers the GPU is done with.
    void onFrameEnd();

    std::size_t getBufferSize() const { return _buffer_size; }
    // Changes whenever bytes handed out before may stop being readable where
    // they were: a new buffer, the end of a frame, a new manager. Data
    // uploaded under the same generation stays in place and may be bound
    // again.
    static std::uint64_t generation() { return _generation; }
    std::size_t getUsedSize() const { return _segment_offset; }

private:
    friend class UniformBufferSlice;

    struct retired_buffer {
        std::unique_ptr<std::uint8_t[]> shadow;
        gr_buffer_handle handle;
        void* fence;
    };

    static constexpr std::size_t NUM_SEGMENTS = 3;

    void resize(std::size_t segment_size);
    // Drops the fences of all segments without waiting for them.
    void deleteSegmentFences();
    // Blocks until the segment's pending fence has passed, then drops it.
    void waitForSegment(std::size_t segment);
    void submitData(std::size_t offset, std::size_t size);

    std::array<void*, NUM_SEGMENTS> _segment_fences = {};
    gr_buffer_handle _active_buffer;
    std::size_t _buffer_size = 0;
    std::uint8_t* _buffer_mapped = nullptr;
    std::size_t _active_segment = 0;
    std::size_t _segment_size = 0;
    std::size_t _segment_offset = 0; // bytes handed out in the current segment this frame
    int _offset_alignment = -1;
    bool _use_persistent_mapping = false;
    std::vector<retired_buffer> _retired_buffers;
    std::unique_ptr<std::uint8_t[]> _shadow_uniform_buffer;
    static std::uint64_t _generation;
};

// Created by graphics start-up, destroyed at shut-down.
extern std::unique_ptr<UniformBufferManager> uniform_buffer_manager;

// Default element size and header size of a block kind; the error "Invalid
// block type encountered!" for kinds that have none (and 0 is returned).
std::size_t uniform_block_element_size(uniform_block_type type);
std::size_t uniform_block_header_size(uniform_block_type type);
