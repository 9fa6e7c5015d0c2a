// Executors: the order of a processing pass, rescheduling, posting during a
// pass and from another thread, nested passes, clearing and the current
// executor.
#include "executor/Executor.h"

#include "kest_testing.h"

#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using executor::Executor;
using Result = Executor::CallbackResult;

// A finished callback's place is filled from the end of the list and that place is called again in
// the same pass. P leaves the first place, R moves into it and runs next, then Q: "PRQ". The list
// is now R, Q, so the second pass gives "RQ".
TEST(Executor, FinishedCallbacksLeaveAndTheLastTakesTheirPlace)
{
    Executor ex;
    std::string calls;
    ex.post([&] {
        calls += 'P';
        return Result::Done;
    });
    ex.post([&] {
        calls += 'Q';
        return Result::Reschedule;
    });
    ex.post([&] {
        calls += 'R';
        return Result::Reschedule;
    });
    ex.process();
    EXPECT_EQ(calls, "PRQ");
    calls.clear();
    ex.process();
    EXPECT_EQ(calls, "RQ");
}

TEST(Executor, PostsDuringAPassRunInTheNextAndTheCurrentExecutorIsKnown)
{
    Executor ex;
    int inner = 0;
    Executor* seen = nullptr;
    ex.post([&] {
        seen = Executor::currentExecutor();
        // Posting to the executor that is running this very callback must neither block nor extend
        // the running pass, so inner is still 0 after the first process() and 1 after the second.
        ex.post([&] {
            ++inner;
            return Result::Done;
        });
        return Result::Done;
    });
    EXPECT_EQ(Executor::currentExecutor(), nullptr);
    ex.process();
    EXPECT_EQ(seen, &ex);
    EXPECT_EQ(inner, 0);
    ex.process();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(Executor::currentExecutor(), nullptr);
}

TEST(Executor, AThrowingCallbackLeavesTheExecutorUsable)
{
    Executor ex;
    // An empty std::function throws std::bad_function_call when called, which makes it the
    // shortest way to have an exception leave a pass.
    ex.post(Executor::Callback());
    EXPECT_THROW(ex.process(), std::bad_function_call);
    EXPECT_EQ(Executor::currentExecutor(), nullptr);
    // The locks were released: the next pass runs (and meets the callback again).
    EXPECT_THROW(ex.process(), std::bad_function_call);
}

TEST(Executor, ANestedPassIsRefusedWithoutDeadlock)
{
    kest::testing::ScopedExceptionMode exceptions;
    Executor ex;
    Executor other;
    std::vector<std::string> refusals;
    int other_calls = 0;
    other.post([&] {
        ++other_calls;
        return Result::Done;
    });
    for (Executor* nested : {&ex, &other}) {
        // nested is captured by value because the callbacks run in ex.process(), after the loop
        // variable is gone. The first callback nests a pass of ex in itself, the second a pass of
        // another executor; both are refused, since the current executor is shared by all
        // executors.
        ex.post([&, nested] {
            try {
                nested->process();
                refusals.push_back("not refused");
            } catch (const os::dialogs::AssertException& e) {
                refusals.push_back(e.what());
            }
            return Result::Done;
        });
    }
    ex.process();
    ASSERT_EQ(refusals.size(), 2u);
    for (const std::string& refusal : refusals) {
        EXPECT_NE(refusal.find("currentExecutorRef == nullptr"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("Executor is already processing! Only one is allowed at a time."), std::string::npos)
            << refusal;
    }
    EXPECT_EQ(other_calls, 0) << "the refused pass called nothing";
    EXPECT_EQ(Executor::currentExecutor(), nullptr);
    // The refusal left the callback queued in other, so it runs once no pass is active.
    other.process();
    EXPECT_EQ(other_calls, 1);
}

TEST(Executor, CallbacksPostedFromAnotherThreadDuringPassesAllRun)
{
    constexpr int Posted = 2000;
    Executor ex;
    // Atomic because the main thread reads it in the loop condition while posts are still being
    // made.
    std::atomic<int> ran{0};
    std::thread poster([&] {
        for (int i = 0; i < Posted; ++i) {
            ex.post([&] {
                ++ran;
                return Result::Done;
            });
        }
    });
    // Passes run while the other thread posts; bounded in count and time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int pass = 0; pass < 1000000 && ran < Posted && std::chrono::steady_clock::now() < deadline; ++pass) {
        ex.process();
    }
    // Joining first means that all 2000 posts are in before the last pass, which picks up whatever
    // was posted after the loop's final one.
    poster.join();
    ex.process();
    EXPECT_EQ(ran, Posted);
}

TEST(Executor, ClearDropsQueuedCallbacksUncalled)
{
    Executor ex;
    auto held = std::make_shared<int>(0);
    int calls = 0;
    ex.post([&calls, held] {
        ++calls;
        return Result::Reschedule;
    });
    ex.process(); // now in the active list
    ex.post([&calls, held] {
        ++calls;
        return Result::Reschedule;
    }); // still pending
    // Each callback holds its own copy of the pointer: one in the active list, one pending, and
    // held itself make 3. The count therefore shows when a callback is destroyed, even one that
    // was never called.
    EXPECT_EQ(held.use_count(), 3);
    ex.clear();
    EXPECT_EQ(held.use_count(), 1) << "both lists were emptied";
    ex.process();
    // The one call is from the pass before clear(); neither dropped callback ran afterwards.
    EXPECT_EQ(calls, 1);

    EXPECT_NE(executor::OnFrameExecutor, nullptr);
    EXPECT_NE(executor::OnSimulationExecutor, nullptr);
    EXPECT_NE(executor::OnFrameExecutor, executor::OnSimulationExecutor);
}

} // namespace
