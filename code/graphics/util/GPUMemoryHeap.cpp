/*
 * Each heap keeps a GPU buffer and a CPU copy of equal size, while a HeapAllocator decides which
 * offsets are in use. An allocation may first grow both through the resizeBuffer callback, then
 * writes the data to both at the same offset. The gr_heap functions find the heaps in one table,
 * which gr_heap_init has to fill before the first allocation.
 */
#include "graphics/util/GPUMemoryHeap.h"

#include "graphics/2d.h"

#include "globalincs/pstypes.h"
#include "tracing/categories.h"
#include "utils/HeapAllocator.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed by the GpuHeap value; the entries are null before gr_heap_init and after
// gr_heap_shutdown.
std::array<std::unique_ptr<GPUMemoryHeap>, static_cast<std::size_t>(GpuHeap::NUM_VALUES)> Gpu_heaps;

BufferType gpu_heap_buffer_type(GpuHeap heap_type)
{
    switch (heap_type) {
    case GpuHeap::ModelVertex:
        return BufferType::Vertex;
    case GpuHeap::ModelIndex:
        return BufferType::Index;
    default:
        report_error(LOCATION, "Invalid heap type detected!");
        return BufferType::Vertex;
    }
}

} // namespace

GPUMemoryHeap::GPUMemoryHeap(GpuHeap heap_type)
{
    // The buffer must exist before the allocator, which asks for its first size while being
    // constructed and so already uploads to this handle.
    _bufferHandle = gr_screen.op_create_buffer(gpu_heap_buffer_type(heap_type), BufferUsageHint::Static);
    _allocator = std::make_unique<HeapAllocator>([this](std::size_t new_size) { resizeBuffer(new_size); });
}

GPUMemoryHeap::~GPUMemoryHeap()
{
    if (_bufferHandle.isValid()) {
        gr_screen.op_delete_buffer(_bufferHandle);
        _bufferHandle = gr_buffer_handle::invalid();
    }
    std::free(_dataBuffer);
    _dataBuffer = nullptr;
    _bufferSize = 0;
}

void GPUMemoryHeap::resizeBuffer(std::size_t new_size)
{
    // The result goes to a separate pointer because a failed realloc leaves the old block alive. A
    // successful one keeps the contents but may move them, so pointers from dataPointer do not
    // survive growth.
    void* grown = std::realloc(_dataBuffer, new_size);
    if (grown == nullptr) {
        report_out_of_memory();
        return;
    }
    _dataBuffer = grown;
    _bufferSize = new_size;

    // The whole copy goes up at once; offsets handed out so far stay valid.
    gr_screen.op_update_buffer_data(_bufferHandle, _bufferSize, _dataBuffer);
}

std::size_t GPUMemoryHeap::allocateGpuData(std::size_t size, const void* source)
{
    // Must come before _dataBuffer is read: allocating can grow the heap and move the copy.
    const std::size_t offset = _allocator->allocate(size);
    std::memcpy(static_cast<std::uint8_t*>(_dataBuffer) + offset, source, size);
    gr_screen.op_update_buffer_data_offset(_bufferHandle, offset, size, source);
    return offset;
}

void GPUMemoryHeap::freeGpuData(std::size_t offset)
{
    _allocator->free(offset);
}

void* GPUMemoryHeap::dataPointer(std::size_t offset)
{
    return static_cast<std::uint8_t*>(_dataBuffer) + offset;
}

void gr_heap_init()
{
    Gpu_heaps[0] = std::make_unique<GPUMemoryHeap>(GpuHeap::ModelVertex);
    Gpu_heaps[1] = std::make_unique<GPUMemoryHeap>(GpuHeap::ModelIndex);
}

void gr_heap_shutdown()
{
    for (auto& heap : Gpu_heaps) {
        heap.reset();
    }
}

GPUMemoryHeap* gr_get_heap(GpuHeap heap_type)
{
    // NUM_VALUES is the table's size, so as an index it would lie one past the last entry.
    Assertion(heap_type != GpuHeap::NUM_VALUES, "Invalid heap type value detected.");
    return Gpu_heaps[static_cast<std::size_t>(heap_type)].get();
}

void gr_heap_allocate(GpuHeap heap_type, std::size_t size, const void* data, std::size_t& offset_out,
    gr_buffer_handle& handle_out)
{
    trace_scope_guard scope(tracing::GPUHeapAllocate);
    GPUMemoryHeap* heap = gr_get_heap(heap_type);
    offset_out = heap->allocateGpuData(size, data);
    handle_out = heap->bufferHandle();
}

void gr_heap_deallocate(GpuHeap heap_type, std::size_t offset)
{
    trace_scope_guard scope(tracing::GPUHeapDeallocate);
    gr_get_heap(heap_type)->freeGpuData(offset);
}
