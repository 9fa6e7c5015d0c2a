/*
 * Checks a bounded queue of move-only elements: its capacity and order, and what closing does to a
 * blocked producer and to the elements still held.
 */
#include "utils/sync_bounded_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

using Queue = util::sync_bounded_queue<std::unique_ptr<int>>;

TEST(SyncBoundedQueue, HoldsOneLessThanItsSlotsInOrder)
{
    Queue queue(4);
    for (int i = 1; i <= 3; ++i) {
        queue.push(std::make_unique<int>(i));
    }
    EXPECT_EQ(queue.size(), 3u);
    std::unique_ptr<int> value;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(queue.try_pull_element(value));
        EXPECT_EQ(*value, i);
    }
    EXPECT_FALSE(queue.try_pull_element(value));
    EXPECT_EQ(queue.try_pull(value), util::queue_op_status::empty);
}

TEST(SyncBoundedQueue, ClosingWakesAWaitingPushAndKeepsWhatIsHeld)
{
    // Two slots hold one element, so the push below fills the queue and the one in the task has to
    // wait.
    Queue queue(2);
    queue.push(std::make_unique<int>(1));
    auto blocked = std::async(std::launch::async, [&queue] {
        try {
            queue.push(std::make_unique<int>(2));
        } catch (const util::sync_queue_is_closed& e) {
            return std::string(e.what());
        }
        return std::string("pushed");
    });
    // A timeout here means the push is still waiting; had it returned or thrown, the future would
    // be ready.
    EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    queue.close();
    ASSERT_EQ(blocked.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(blocked.get(), "Sync Bounded Queue is closed");

    // A closed queue refuses pushes at once and still gives what it holds.
    EXPECT_THROW(queue.push(std::make_unique<int>(3)), util::sync_queue_is_closed);
    std::unique_ptr<int> value;
    ASSERT_TRUE(queue.try_pull_element(value));
    EXPECT_EQ(*value, 1);
    // Once drained, a closed queue answers closed where an open one answers empty.
    EXPECT_EQ(queue.try_pull(value), util::queue_op_status::closed);
}

} // namespace
