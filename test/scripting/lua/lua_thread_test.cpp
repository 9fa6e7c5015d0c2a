// Coroutines resumed from engine code: what each resume passes in and out,
// how failures end (an exception, or a callback that accepts them), and that
// the main state's stack is untouched by every resume.
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaThread.h"
#include "scripting/lua/LuaUtil.h"
#include "scripting/lua/LuaValue.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

using luacpp::LuaFunction;
using luacpp::LuaThread;
using luacpp::LuaValue;

namespace {

// Each test gets its own state with the standard libraries loaded, so globals, registry slots and
// stack contents of one test can't reach another.
class LuaThreads : public ::testing::Test {
protected:
    // L is initialised from m_state, which works because m_state is declared first; swapping the
    // two members would read an unset pointer here. The state is closed with the fixture, after
    // the locals of the test body, such as thread wrappers, have let go of their references.
    LuaThreads() : m_state(luaL_newstate(), lua_close), L(m_state.get())
    {
        luaL_openlibs(L);
        luacpp::init_main_thread(L);
    }

    LuaThread thread_of(const std::string& body)
    {
        return LuaThread::create(L, LuaFunction::from_code(L, body, "coroutine body"));
    }

    std::vector<LuaValue> numbers(const std::vector<int>& values)
    {
        std::vector<LuaValue> result;
        for (int value : values) {
            result.push_back(LuaValue::create_value(L, value));
        }
        return result;
    }

    std::unique_ptr<lua_State, decltype(&lua_close)> m_state;
    lua_State* L;
};

// The values of a resume as text, "1 2" for two numbers.
std::string texts(const std::vector<LuaValue>& values)
{
    // The separator depends on the text gathered so far, so an empty list gives "" and two numbers
    // give "1 2". A leading empty string would get no space after it.
    std::string text;
    for (const LuaValue& value : values) {
        text += (text.empty() ? "" : " ") + value.as_string();
    }
    return text;
}

TEST_F(LuaThreads, ResumesPassValuesInAndOut)
{
    struct resume_step {
        std::vector<int> args;
        const char* outcome; // "yield", "return", "throw" or "accepted"
        const char* values;
    };
    struct thread_case {
        const char* name;
        const char* body;
        bool accept_errors; // an error callback that returns true
        std::vector<resume_step> steps;
    };
    // Each row is a script and the resumes made on it in order, all on the same coroutine. In the
    // parameter case, 2 and 3 become a and b and yield 5; then 4 and 10 come back from yield as c
    // and d, so it returns 40 and the kept a, "40 2".
    const thread_case cases[] = {
        {"yields twice, then returns", "coroutine.yield(1, 2) return 3", false,
            {{{}, "yield", "1 2"}, {{}, "return", "3"}}},
        {"returns nothing", "local x = 1", false, {{{}, "return", ""}}},
        {"first arguments are the parameters, later ones what yield returns",
            "local a, b = ... local c, d = coroutine.yield(a + b) return c * d, a", false,
            {{{2, 3}, "yield", "5"}, {{4, 10}, "return", "40 2"}}},
        {"a finished coroutine fails to resume", "return 1", false,
            {{{}, "return", "1"}, {{}, "throw", ""}, {{7}, "throw", ""}}},
        {"a finished coroutine, failure accepted", "return 1", true,
            {{{}, "return", "1"}, {{}, "accepted", ""}}},
        {"an error in the body", "coroutine.yield(1) error('broken')", false,
            {{{}, "yield", "1"}, {{}, "throw", ""}, {{}, "throw", ""}}},
        {"an error in the body, accepted", "error('broken')", true, {{{}, "accepted", ""}, {{}, "accepted", ""}}},
    };
    for (const thread_case& c : cases) {
        SCOPED_TRACE(c.name);
        lua_pushstring(L, "below");
        // The marker string counts towards the height, so a resume that pops too much is caught as
        // well as one that leaves something behind.
        const int height = lua_gettop(L);
        LuaThread thread = thread_of(c.body);
        EXPECT_EQ(lua_gettop(L), height) << "creation";
        if (c.accept_errors) {
            thread.set_error_callback([](lua_State*, lua_State*) { return true; });
        }
        int step_number = 0;
        for (const resume_step& step : c.steps) {
            SCOPED_TRACE("resume " + std::to_string(++step_number));
            // Held as a std::string so that the comparisons below look at the characters and not
            // at pointers to literals.
            const std::string outcome = step.outcome;
            if (outcome == "throw") {
                try {
                    thread.resume(numbers(step.args));
                    ADD_FAILURE() << "no exception";
                } catch (const luacpp::LuaException& e) {
                    EXPECT_STREQ(e.what(), "Lua coroutine failed to resume!");
                }
            } else {
                const LuaThread::ResumeState state = thread.resume(numbers(step.args));
                // An accepted failure is reported like a return without values: completed is true
                // and the list is empty. Only a yield leaves completed false.
                EXPECT_EQ(state.completed, outcome != "yield");
                EXPECT_EQ(texts(state.values), step.values);
            }
            EXPECT_EQ(lua_gettop(L), height);
            EXPECT_STREQ(lua_tostring(L, -1), "below");
        }
        lua_settop(L, 0);
    }
}

TEST_F(LuaThreads, TheErrorCallbackSeesBothStatesAndTheMessage)
{
    // Level 0 keeps Lua from putting the chunk name and line in front, so the message can be
    // compared whole.
    LuaThread thread = thread_of("error('broken body', 0)");
    lua_State* seen_state = nullptr;
    lua_State* seen_thread = nullptr;
    std::string message;
    thread.set_error_callback([&](lua_State* state, lua_State* thread_state) {
        seen_state = state;
        seen_thread = thread_state;
        // The message lies on top of the coroutine's stack, not the main one. It is copied into a
        // std::string because the pointer from lua_tostring is only good while Lua keeps the
        // value.
        message = lua_tostring(thread_state, -1);
        return false;
    });
    EXPECT_THROW(thread.resume({}), luacpp::LuaException) << "a callback answering false accepts nothing";
    EXPECT_EQ(seen_state, L);
    EXPECT_EQ(seen_thread, thread.get_thread_state());
    EXPECT_NE(seen_thread, L);
    EXPECT_EQ(message, "broken body");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaThreads, ACoroutineThatCannotBeResumedIsLeftAsItWas)
{
    // Declared before the lambda that captures it by reference and filled in afterwards: the body
    // needs the resume_self global, and the lambda needs the wrapper. The lambda first runs during
    // the resume below, when the wrapper is already bound.
    LuaThread thread;
    std::string inner;
    const LuaFunction resume_self =
        LuaFunction::from_std_function(L, [&](lua_State*, const std::vector<LuaValue>&) {
            // The refusal is caught inside the native function, so the script carries on and its
            // return value shows whether the frame survived. The argument 1 must not stay on the
            // running coroutine's stack, where it would lie among that frame's own values.
            try {
                thread.resume({LuaValue::create_value(L, 1)});
                inner = "resumed";
            } catch (const luacpp::LuaException& e) {
                inner = e.what();
            }
            return std::vector<LuaValue>{LuaValue::create_value(L, std::string("after"))};
        });
    resume_self.push_onto(L);
    lua_setglobal(L, "resume_self");
    thread = thread_of("local a = 'local' local r = resume_self() return a, r");
    std::vector<std::string> told;
    thread.set_error_callback([&](lua_State*, lua_State* thread_state) {
        // Refusals reach the callback in the same way as errors in a body, with the reason on top
        // of the coroutine's stack. The exception text is the same for each, so this list is what
        // tells a running coroutine from a finished one.
        told.push_back(lua_tostring(thread_state, -1));
        return false;
    });

    // Resumed from inside itself: refused, and its running frame untouched.
    const LuaThread::ResumeState state = thread.resume({});
    EXPECT_EQ(inner, "Lua coroutine failed to resume!");
    EXPECT_TRUE(state.completed);
    EXPECT_EQ(texts(state.values), "local after");

    // Finished: refused, and nothing is left on its stack.
    EXPECT_THROW(thread.resume({}), luacpp::LuaException);
    // The callback has read the reason by now, so it must be gone from the coroutine's stack;
    // otherwise repeated attempts would pile up messages.
    EXPECT_EQ(lua_gettop(thread.get_thread_state()), 0);
    EXPECT_THROW(thread.resume({}), luacpp::LuaException);
    EXPECT_EQ(told, (std::vector<std::string>{"cannot resume non-suspended coroutine", "cannot resume dead coroutine",
                        "cannot resume dead coroutine"}));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaThreads, OnlyCoroutinesBind)
{
    lua_newtable(L);
    LuaThread thread;
    try {
        // from_stack leaves the table where it is, so one value on the stack afterwards means that
        // the type check cleaned up after itself even though it threw.
        thread.bind_reference(luacpp::UniqueLuaReference::from_stack(L, -1));
        ADD_FAILURE() << "no exception";
    } catch (const luacpp::LuaException& e) {
        EXPECT_STREQ(e.what(), "Reference does not refer to a thread!");
    }
    EXPECT_EQ(lua_gettop(L), 1) << "the checked value was popped again";
    EXPECT_FALSE(thread.has_reference());

    // A reference that pushes nothing binds as nothing, and cannot be resumed.
    thread.bind_reference(nullptr);
    EXPECT_FALSE(thread.has_reference());
    EXPECT_THROW(thread.resume({}), luacpp::LuaException);
    EXPECT_EQ(lua_gettop(L), 1);

    // The coroutine a wrapper refers to stays alive through its copies.
    LuaThread made = thread_of("coroutine.yield('a') return 'b'");
    LuaThread copy = made;
    // With the first wrapper emptied, the copy's reference is all that keeps the coroutine from
    // the full collection below. Resuming it to "a" and then "b" shows that its suspended position
    // survived too.
    made = LuaThread();
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(copy.get_reference()->get_state(), L);
    EXPECT_EQ(texts(copy.resume({}).values), "a");
    EXPECT_EQ(texts(copy.resume({}).values), "b");
}

} // namespace
