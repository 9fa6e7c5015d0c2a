#include "utils/HeapAllocator.h"

#include "osapi/dialogs.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr std::size_t MiB = 0x100000;

// Records every size the allocator asks its storage to grow to.
struct HeapFixture {
    std::vector<std::size_t> sizes;
    HeapAllocator heap{[this](std::size_t size) { sizes.push_back(size); }};
};

} // namespace

TEST(HeapAllocator, FirstFitReusesFreedSpace)
{
    HeapFixture f;
    EXPECT_EQ(f.sizes, std::vector<std::size_t>{MiB});

    EXPECT_EQ(f.heap.allocate(16), 0u);
    EXPECT_EQ(f.heap.allocate(16), 16u);
    f.heap.free(0);
    EXPECT_EQ(f.heap.allocate(8), 0u);
    EXPECT_EQ(f.heap.allocate(8), 8u);
    EXPECT_EQ(f.heap.allocate(8), 32u);
    EXPECT_EQ(f.sizes.size(), 1u);
}

TEST(HeapAllocator, FreedNeighboursMergeIntoOneRange)
{
    HeapFixture f;
    auto a = f.heap.allocate(16);
    auto b = f.heap.allocate(16);
    auto c = f.heap.allocate(16);

    f.heap.free(b);
    f.heap.free(a);
    f.heap.free(c);

    // Only one range spanning the whole storage can hold all of it.
    EXPECT_EQ(f.heap.allocate(MiB), 0u);
    EXPECT_EQ(f.sizes.size(), 1u);
}

TEST(HeapAllocator, GrowthDoublesUpToTwentyMiB)
{
    struct Case {
        std::size_t request;
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {
        {MiB + 1, {MiB, 3 * MiB}},
        {8 * MiB, {MiB, 3 * MiB, 7 * MiB, 15 * MiB}},
        {64 * MiB, {MiB, 3 * MiB, 7 * MiB, 15 * MiB, 31 * MiB, 51 * MiB, 71 * MiB}},
    };
    for (const auto& c : cases) {
        HeapFixture f;
        EXPECT_EQ(f.heap.allocate(c.request), 0u) << c.request;
        EXPECT_EQ(f.sizes, c.sizes) << c.request;
    }
}

TEST(HeapAllocator, GrowthMergesWithTheFreeTail)
{
    HeapFixture f;
    EXPECT_EQ(f.heap.allocate(MiB - 0x10000), 0u);
    // The 64 KiB tail plus the new space hold the request.
    EXPECT_EQ(f.heap.allocate(0x20000), MiB - 0x10000);
    EXPECT_EQ(f.sizes, (std::vector<std::size_t>{MiB, 3 * MiB}));
    // The rest of the new space follows directly.
    EXPECT_EQ(f.heap.allocate(16), MiB + 0x10000);
}

TEST(HeapAllocator, GrowthStepsAfterAnEarlierGrowth)
{
    HeapFixture f;
    f.heap.allocate(MiB);
    EXPECT_EQ(f.heap.allocate(1), MiB); // grows by 2 MiB
    // 2 MiB - 1 left: grows by 4 MiB, which joins the space left before it.
    EXPECT_EQ(f.heap.allocate(2 * MiB), MiB + 1);
    EXPECT_EQ(f.sizes, (std::vector<std::size_t>{MiB, 3 * MiB, 7 * MiB}));
}

TEST(HeapAllocator, FreeOfAnOffsetThatIsNoRangeStartAsserts)
{
    kest::testing::ScopedExceptionMode exceptions;
    HeapFixture f;
    f.heap.allocate(16);
    auto second = f.heap.allocate(16);

    EXPECT_THROW(f.heap.free(second + 4), os::dialogs::AssertException); // inside a range
    EXPECT_THROW(f.heap.free(second + 16), os::dialogs::AssertException); // past every range

    // The failed calls left the bookkeeping alone.
    f.heap.free(second);
    EXPECT_EQ(f.heap.allocate(16), second);
}

// Random allocations and frees: ranges never overlap, stay inside the storage,
// and freeing everything leaves the whole storage as one range again.
TEST(HeapAllocator, RandomWorkloadKeepsRangesDisjoint)
{
    HeapFixture f;
    std::mt19937 rng(1234);
    std::map<std::size_t, std::size_t> live; // offset -> size

    for (int step = 0; step < 3000; ++step) {
        if (live.empty() || rng() % 3 != 0) {
            std::size_t size = 1 + rng() % 0x8000;
            auto offset = f.heap.allocate(size);
            ASSERT_LE(offset + size, f.sizes.back());

            auto next = live.lower_bound(offset);
            if (next != live.end()) {
                ASSERT_LE(offset + size, next->first);
            }
            if (next != live.begin()) {
                auto prev = std::prev(next);
                ASSERT_LE(prev->first + prev->second, offset);
            }
            live[offset] = size;
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            f.heap.free(it->first);
            live.erase(it);
        }
    }

    for (const auto& range : live) {
        f.heap.free(range.first);
    }
    auto total = f.sizes.back();
    auto growths = f.sizes.size();
    EXPECT_EQ(f.heap.allocate(total), 0u);
    EXPECT_EQ(f.sizes.size(), growths);
}
