/*
 * Keeps two offset-sorted lists, free and allocated ranges, that together describe one growing
 * storage. allocate cuts a block from the front of the first free range that fits and records it;
 * free looks the block up by its offset and hands it to addFreeRange, which merges it with its
 * neighbours. Growth takes the same merging path, so a large request can be met by several growth
 * steps in a row.
 */
#include "utils/HeapAllocator.h"

#include "globalincs/pstypes.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t HEAP_INITIAL_SIZE = 0x100000;  // 1 MiB
constexpr std::size_t HEAP_MIN_GROWTH = 0x100000;    // 1 MiB
constexpr std::size_t HEAP_MAX_GROWTH = 0x1400000;   // 20 MiB

} // namespace

HeapAllocator::HeapAllocator(resize_callback resize)
    : _totalSize(HEAP_INITIAL_SIZE), _lastGrowth(HEAP_INITIAL_SIZE), _resizeCallback(std::move(resize))
{
    _resizeCallback(_totalSize);
    _freeRanges.push_back({0, _totalSize});
}

std::size_t HeapAllocator::allocate(std::size_t size)
{
    for (;;) {
        for (auto it = _freeRanges.begin(); it != _freeRanges.end(); ++it) {
            if (it->size < size) {
                continue;
            }

            // The offset is read before the range shrinks from its front; a range used up exactly
            // is dropped, so no empty one stays in the list.
            auto offset = it->offset;
            it->offset += size;
            it->size -= size;
            if (it->size == 0) {
                _freeRanges.erase(it);
            }
            addAllocatedRange(offset, size);
            return offset;
        }

        // Nothing fits: grow the storage and try again. The new space lands
        // behind the old end, so it merges with a free range that reaches it.
        _lastGrowth = std::min(_lastGrowth * 2, HEAP_MAX_GROWTH);
        // Growth doubles up to the cap: 2, 4, 8, 16, then 20 MiB each time. A 5 MiB request on an
        // untouched heap grows it from 1 to 3 to 7 MiB before it fits.
        auto added = std::max(_lastGrowth, HEAP_MIN_GROWTH);
        auto newRangeOffset = _totalSize;
        _totalSize += added;
        _resizeCallback(_totalSize);
        addFreeRange(newRangeOffset, added);
    }
}

void HeapAllocator::free(std::size_t offset)
{
    // Ranges compare by offset alone, so the size of 0 in the search key has no effect.
    auto it = std::lower_bound(_allocatedRanges.begin(), _allocatedRanges.end(), Range{offset, 0});
    Assertion(it != _allocatedRanges.end(), "Specified offset was not found in the allocated ranges!");
    if (it == _allocatedRanges.end()) {
        return;
    }
    Assertion(it->offset == offset, "Specified offset does not point to the start of an allocated range!");
    if (it->offset != offset) {
        return;
    }

    // Copied because erase invalidates the iterator.
    auto range = *it;
    _allocatedRanges.erase(it);
    addFreeRange(range.offset, range.size);
}

void HeapAllocator::addFreeRange(std::size_t offset, std::size_t size)
{
    if (size == 0) {
        return;
    }

    Assertion(std::is_sorted(_freeRanges.begin(), _freeRanges.end()),
        "Free ranges were not sorted before adding a free range.");

    // after is the first free range starting beyond the new one, before the last one not beyond
    // it; end() stands for no such neighbour.
    auto after = std::upper_bound(_freeRanges.begin(), _freeRanges.end(), Range{offset, size});
    auto before = after == _freeRanges.begin() ? _freeRanges.end() : std::prev(after);

    if (before != _freeRanges.end() && before->end() == offset) {
        before->size += size;
        // before already includes the new block here. With 0-10 and 20-30 free, adding 10-20 gives
        // 0-20, which now touches 20 and becomes 0-30.
        if (after != _freeRanges.end() && after->offset == before->end()) {
            before->size += after->size;
            _freeRanges.erase(after);
        }
    } else if (after != _freeRanges.end() && after->offset == offset + size) {
        after->offset = offset;
        after->size += size;
    } else {
        _freeRanges.insert(after, Range{offset, size});
    }

    checkRangesMerged();
}

void HeapAllocator::checkRangesMerged() const
{
#if KEST_EXTRA_CHECKS
    bool first = true;
    std::size_t lastEnd = 0;
    for (const auto& range : _freeRanges) {
        if (!first) {
            Assertion(lastEnd != range.offset, "Found unmerged ranges at offset %zu!", range.offset);
        }
        first = false;
        lastEnd = range.end();
    }
#endif
}

void HeapAllocator::addAllocatedRange(std::size_t offset, std::size_t size)
{
    Range range{offset, size};

    Assertion(std::is_sorted(_allocatedRanges.begin(), _allocatedRanges.end()), "Allocated ranges are not sorted!");
    Assertion(!std::binary_search(_allocatedRanges.begin(), _allocatedRanges.end(), range),
        "Allocated ranges already contain the specified range!");

    // Inserting at the upper bound keeps the order that the binary search in free relies on.
    _allocatedRanges.insert(std::upper_bound(_allocatedRanges.begin(), _allocatedRanges.end(), range), range);

    Assertion(std::is_sorted(_allocatedRanges.begin(), _allocatedRanges.end()), "Allocated ranges are not sorted!");
}
