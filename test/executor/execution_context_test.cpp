// Execution contexts on a game-state stack the tests set themselves: when a
// game-state context runs, waits or is gone, what a wrapped callback is told,
// how combined contexts decide, and a state outside the three.
#include "executor/ExecutionContext.h"
#include "executor/Executor.h"

#include "kest_testing.h"

#include "gamesequence/gamesequence.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using executor::Executor;
using executor::IExecutionContext;
using Result = Executor::CallbackResult;
using State = IExecutionContext::State;

// A stack level as the test wants it: its state and the value kept with it.
struct level {
    int state;
    // Stored as state_stamp. It tells two stays in the same state apart, such as Play entered with
    // 2 and Play entered with 5.
    int entry_value;
};

class ExecutionContexts : public ::testing::Test {
protected:
    // The stack is global, so it is emptied here for whatever test runs next.
    ~ExecutionContexts() override { gs_current_stack = -1; }

    static void set_stack(const std::vector<level>& levels)
    {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // Starts from a fresh record, so no other field of an earlier level survives.
            gs[i] = gs_stack_level();
            gs[i].current_state = levels[i].state;
            gs[i].state_stamp = levels[i].entry_value;
        }
        // Index of the top level, which is -1 for an empty list. Old records above the top stay in
        // gs, so only this index says that a level has been left.
        gs_current_stack = static_cast<int>(levels.size()) - 1;
    }

    // Posts the context's callback, which notes each state it is told ("R"
    // or "I") and asks to be called again.
    void post_watched(std::shared_ptr<IExecutionContext> context)
    {
        m_executor.post(executor::runInContext(std::move(context), [this](State state) {
            // A "?" would mean that the callback was called while suspended, which no case
            // expects.
            m_told += state == State::Running ? "R" : state == State::Invalid ? "I" : "?";
            return Result::Reschedule;
        }));
    }

    Executor m_executor;
    std::string m_told;
};

// Gives failed comparisons a readable text. A value outside the three states falls through the
// switch to "?".
const char* state_name(State state)
{
    switch (state) {
    case State::Running:
        return "Running";
    case State::Suspended:
        return "Suspended";
    case State::Invalid:
        return "Invalid";
    }
    return "?";
}

// A context that answers what it is given, counting the questions.
class fixed_context : public IExecutionContext {
public:
    explicit fixed_context(State state) : m_state(state) {}
    State determineState() const override
    {
        ++asked;
        return m_state;
    }
    // Mutable because determineState is const but still has to count its calls.
    mutable int asked = 0;

private:
    State m_state;
};

constexpr int Menu = GS_STATE_MAIN_MENU;
constexpr int Play = GS_STATE_GAME_PLAY;
constexpr int Options = GS_STATE_OPTIONS_MENU;

TEST_F(ExecutionContexts, AGameStateContextFollowsItsStayOnTheStack)
{
    struct stack_step {
        std::vector<level> stack;
        State expected;
        const char* told; // what the wrapped callback was told in this pass
    };
    struct stack_case {
        const char* name;
        std::vector<stack_step> steps; // the context is made on the first stack
    };
    // While another state lies on top, the callback is not called but stays posted, so it hears
    // "R" again later. Once the context is invalid, the callback is told "I" a single time and
    // then dropped, although it asks to be called again. That is why "popped" ends with the
    // context Running and nothing told: Play with 2 is back, but the callback is gone. A context
    // made on an empty stack stays invalid whatever is entered later.
    const stack_case cases[] = {
        {"suspended below another state, then running again",
            {{{{Menu, 1}, {Play, 2}}, State::Running, "R"},
                {{{Menu, 1}, {Play, 2}, {Options, 3}}, State::Suspended, ""},
                {{{Menu, 1}, {Play, 2}, {Options, 3}}, State::Suspended, ""},
                {{{Menu, 1}, {Play, 2}}, State::Running, "R"}}},
        {"popped",
            {{{{Menu, 1}, {Play, 2}}, State::Running, "R"}, {{{Menu, 1}}, State::Invalid, "I"},
                {{{Menu, 1}}, State::Invalid, ""}, {{{Menu, 1}, {Play, 2}}, State::Running, ""}}},
        {"on top with another kept value",
            {{{{Menu, 1}, {Play, 2}}, State::Running, "R"}, {{{Menu, 1}, {Play, 5}}, State::Invalid, "I"},
                {{{Menu, 1}, {Play, 2}}, State::Running, ""}}},
        {"suspended, then left", {{{{Play, 7}}, State::Running, "R"}, {{{Play, 7}, {Menu, 8}}, State::Suspended, ""},
                                     {{{Menu, 8}}, State::Invalid, "I"}}},
        {"the stack emptied", {{{{Play, 7}}, State::Running, "R"}, {{}, State::Invalid, "I"}}},
        {"made on an empty stack",
            {{{}, State::Invalid, "I"}, {{{Play, 0}}, State::Invalid, ""}, {{{Menu, 0}}, State::Invalid, ""}}},
    };
    for (const stack_case& c : cases) {
        SCOPED_TRACE(c.name);
        set_stack(c.steps.front().stack);
        // The context remembers the level on top at this moment, so the first stack has to be set
        // before it is made. The loop sets that stack again for its first pass, which changes
        // nothing.
        auto context = executor::GameStateExecutionContext::for_current_state();
        post_watched(context);
        int pass = 0;
        for (const stack_step& step : c.steps) {
            SCOPED_TRACE("pass " + std::to_string(++pass));
            set_stack(step.stack);
            EXPECT_STREQ(state_name(context->determineState()), state_name(step.expected));
            // Cleared before each pass, so the comparison sees only what process() caused this
            // time.
            m_told.clear();
            m_executor.process();
            EXPECT_EQ(m_told, step.told);
        }
        // A case that ends running or suspended would still have its callback posted and would
        // report into the next case.
        m_executor.clear();
    }
}

TEST_F(ExecutionContexts, CombinedContextsAskEveryContext)
{
    struct combined_case {
        std::vector<State> parts;
        State expected;
    };
    // Invalid outweighs Suspended, and Suspended outweighs Running. In the first case, stopping at
    // the first part that is not running would wrongly give Suspended. With no parts the answer is
    // Running.
    const combined_case cases[] = {
        {{State::Suspended, State::Invalid}, State::Invalid},
        {{State::Invalid, State::Suspended, State::Running}, State::Invalid},
        {{State::Running, State::Suspended}, State::Suspended},
        {{State::Running, State::Running}, State::Running},
        {{}, State::Running},
    };
    for (const combined_case& c : cases) {
        std::vector<std::shared_ptr<IExecutionContext>> parts;
        std::vector<std::shared_ptr<fixed_context>> fixed;
        std::string name;
        for (State state : c.parts) {
            fixed.push_back(std::make_shared<fixed_context>(state));
            parts.push_back(fixed.back());
            name += std::string(state_name(state)) + " ";
        }
        SCOPED_TRACE(name);
        // The list is moved into the combined context, while fixed keeps its own shared pointers
        // so the counts can be read afterwards.
        const executor::CombinedExecutionContext combined(std::move(parts));
        EXPECT_STREQ(state_name(combined.determineState()), state_name(c.expected));
        for (const auto& part : fixed) {
            // Exactly one question each: the parts after an Invalid one are still asked, and none
            // is asked twice.
            EXPECT_EQ(part->asked, 1);
        }
    }
}

TEST_F(ExecutionContexts, AnUnknownStateIsAFatalError)
{
    kest::testing::ScopedExceptionMode exceptions;
    // The context hands back the value 3 unchanged, which matches none of the three states, and
    // the error text must name it.
    post_watched(std::make_shared<fixed_context>(static_cast<State>(3)));
    try {
        m_executor.process();
        ADD_FAILURE() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Unhandled context state 3"), std::string::npos) << e.what();
    }
    // The error was raised before the wrapped callback could be called.
    EXPECT_EQ(m_told, "");

    // An empty context-aware callback fails when it is to be called.
    m_executor.clear();
    // Posting an empty callback is accepted. Invalid is a state in which the callback gets called,
    // so process() reaches the empty function and throws.
    m_executor.post(executor::runInContext(std::make_shared<fixed_context>(State::Invalid), nullptr));
    EXPECT_THROW(m_executor.process(), std::bad_function_call);
}

} // namespace
