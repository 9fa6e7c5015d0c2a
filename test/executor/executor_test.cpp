// Executors: the order of a processing pass, rescheduling, posting during a
// pass and the current executor.
#include "executor/Executor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using executor::Executor;
using Result = Executor::CallbackResult;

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
    ex.post(Executor::Callback());
    EXPECT_THROW(ex.process(), std::bad_function_call);
    EXPECT_EQ(Executor::currentExecutor(), nullptr);
    // The locks were released: the next pass runs (and meets the callback again).
    EXPECT_THROW(ex.process(), std::bad_function_call);
}

} // namespace
