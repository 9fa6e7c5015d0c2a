// Hands out byte ranges (offset and size) of a storage it does not own, such as
// a GPU buffer, and grows that storage through a callback when no free range is
// large enough. Only bookkeeping lives here; the owner keeps the bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class HeapAllocator {
public:
    // Called with the new total size in bytes; it must make the storage at
    // least that large, keeping the bytes already handed out where they are.
    using resize_callback = std::function<void(std::size_t new_size)>;

    // Calls the callback once with the initial size (1 MiB).
    explicit HeapAllocator(resize_callback resize);

    // First fit in offset order; grows the storage until the request fits.
    std::size_t allocate(std::size_t size);

    // The offset must be the start of an allocated range.
    void free(std::size_t offset);

private:
    struct Range {
        std::size_t offset;
        std::size_t size;

        std::size_t end() const { return offset + size; }
        // Ranges are ordered by where they start.
        bool operator<(const Range& other) const { return offset < other.offset; }
    };

    void addFreeRange(std::size_t offset, std::size_t size);
    void addAllocatedRange(std::size_t offset, std::size_t size);
    void checkRangesMerged() const;

    std::size_t _totalSize;
    std::size_t _lastGrowth;
    resize_callback _resizeCallback;

    // Both sorted by offset; no two free ranges touch.
    std::vector<Range> _freeRanges;
    std::vector<Range> _allocatedRanges;
};
