// A script's timed wait on the game harness's ticker: drained by the
// simulation executor once a frame, it waits until its due stamp has passed
// and resolves once, or is cancelled when its game state leaves first.
#include "executor/ExecutionContext.h"
#include "executor/Executor.h"
#include "executor/TimedWait.h"

#include "game_harness.h"

#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "scripting/lua/LuaValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using executor::Executor;
using kest::testing::GameHarness;

class TimedWait : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_game.start()) << m_game.load_log(); }
    void TearDown() override
    {
        executor::OnSimulationExecutor->clear();
        gs_current_stack = -1;
    }

    GameHarness m_game;
};

TEST_F(TimedWait, ResolvesOnceWhenDueOrCancelledWhenItsStateLeaves)
{
    struct wait_case {
        const char* name;
        int delay_ms;
        int leave_at_frame; // the frame whose pass finds the state gone: 0 never, -1 the frame it falls due
        bool cancelled;
        int min_waits; // the passes it waits (a frame is about 33 ms of game time)
        int max_waits;
    };
    const wait_case cases[] = {
        {"due after 100 ms", 100, 0, false, 2, 3},
        {"due after 0 ms", 0, 0, false, 0, 0},
        {"its state leaves first", 1000, 3, true, 2, 2},
        {"its state leaves as it falls due", 100, -1, true, 2, 3},
    };
    for (const wait_case& c : cases) {
        SCOPED_TRACE(c.name);
        gs_current_stack = -1;
        gameseq_push_state(GS_STATE_MAIN_MENU);
        gameseq_push_state(GS_STATE_GAME_PLAY);

        const stamp due = stamp_from_now(c.delay_ms);
        auto owner = std::make_shared<int>(0);
        std::vector<std::string> resolutions;
        std::string passes; // per pass: W waits, D done
        int first_frame = m_game.frame();
        int resolved_frame = -1;
        auto wait = executor::runInContext(executor::GameStateExecutionContext::for_current_state(),
            executor::timed_wait_callback(due, owner,
                [&](bool cancelled, const std::vector<luacpp::LuaValue>& values) {
                    resolutions.push_back(std::string(cancelled ? "cancelled" : "resolved") + " with " +
                                          std::to_string(values.size()) + " values");
                    resolved_frame = m_game.frame() - first_frame;
                }));
        executor::OnSimulationExecutor->post([&passes, &c, due, wait] {
            const Executor::CallbackResult result = wait();
            if (result == Executor::CallbackResult::Reschedule) {
                passes += 'W';
                EXPECT_FALSE(stamp_passed(due)) << "waited past its stamp";
            } else {
                passes += 'D';
            }
            return result;
        });
        owner.reset();

        int due_frame = 0;
        for (int frame = 1; frame <= 8; ++frame) {
            m_game.step();
            if (due_frame == 0 && stamp_passed(due)) {
                due_frame = frame;
            }
            if (frame == c.leave_at_frame || (c.leave_at_frame < 0 && frame == due_frame)) {
                gameseq_leave_state();
            }
            // The game's simulation step drains the executor after the objects moved.
            executor::OnSimulationExecutor->process();
        }
        const int resolved_at = c.leave_at_frame > 0 ? c.leave_at_frame : due_frame;
        EXPECT_GE(resolved_at, c.min_waits + 1);
        EXPECT_LE(resolved_at, c.max_waits + 1);
        EXPECT_EQ(passes, std::string(resolved_at - 1, 'W') + "D");
        EXPECT_EQ(resolved_frame, resolved_at);
        ASSERT_EQ(resolutions.size(), 1u);
        EXPECT_EQ(resolutions[0], std::string(c.cancelled ? "cancelled" : "resolved") + " with 0 values");
    }
}

TEST_F(TimedWait, TheCallbackKeepsItsOwnerUntilItIsRemoved)
{
    gameseq_push_state(GS_STATE_GAME_PLAY);
    auto owner = std::make_shared<int>(0);
    int resolved = 0;
    executor::OnSimulationExecutor->post(executor::runInContext(executor::GameStateExecutionContext::for_current_state(),
        executor::timed_wait_callback(stamp_from_now(50), owner, [&](bool, const std::vector<luacpp::LuaValue>&) {
            ++resolved;
        })));
    EXPECT_EQ(owner.use_count(), 2);
    executor::OnSimulationExecutor->process();
    EXPECT_EQ(owner.use_count(), 2) << "still waiting";
    m_game.step(3);
    executor::OnSimulationExecutor->process();
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(owner.use_count(), 1);

    // An empty resolver fails when the wait would resolve.
    executor::OnSimulationExecutor->post(executor::runInContext(
        executor::GameStateExecutionContext::for_current_state(), executor::timed_wait_callback(1, nullptr, nullptr)));
    EXPECT_THROW(executor::OnSimulationExecutor->process(), std::bad_function_call);
}

} // namespace
