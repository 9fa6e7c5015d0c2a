// Model vertex and index data live in two long-lived GPU buffers managed as
// heaps: ranges are allocated and freed by offset, and a buffer grows (keeping
// every offset and its handle) when no free range fits. A CPU copy of each
// buffer makes growth one upload. Render thread only.
#pragma once

#include "graphics/grtypes.h"

#include <cstddef>
#include <memory>

class HeapAllocator;

enum class GpuHeap {
    ModelVertex = 0,
    ModelIndex = 1,

    NUM_VALUES
};

class GPUMemoryHeap {
public:
    // Creates the buffer and sizes it to the allocator's first 1 MiB.
    explicit GPUMemoryHeap(GpuHeap heap_type);
    ~GPUMemoryHeap();
    GPUMemoryHeap(const GPUMemoryHeap&) = delete;
    GPUMemoryHeap& operator=(const GPUMemoryHeap&) = delete;

    // Copies size bytes from source into a free range and returns its offset.
    std::size_t allocateGpuData(std::size_t size, const void* source);
    // The offset must be the start of an allocated range.
    void freeGpuData(std::size_t offset);

    gr_buffer_handle bufferHandle() const { return _bufferHandle; }
    void* dataPointer(std::size_t offset);

private:
    void resizeBuffer(std::size_t new_size);

    std::unique_ptr<HeapAllocator> _allocator;
    gr_buffer_handle _bufferHandle;
    void* _dataBuffer = nullptr; // malloc'd CPU copy of the whole buffer
    std::size_t _bufferSize = 0;
};

// Both heaps, in kind order; existing ones are replaced.
void gr_heap_init();
void gr_heap_shutdown();

GPUMemoryHeap* gr_get_heap(GpuHeap heap_type);

void gr_heap_allocate(GpuHeap heap_type, std::size_t size, const void* data, std::size_t& offset_out,
    gr_buffer_handle& handle_out);
void gr_heap_deallocate(GpuHeap heap_type, std::size_t offset);
