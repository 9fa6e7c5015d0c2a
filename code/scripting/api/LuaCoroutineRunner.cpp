#include "scripting/api/LuaCoroutineRunner.h"

#include "scripting/api/async_local.h"
#include "scripting/api/objs/async.h"

#include "executor/ExecutionContext.h"
#include "executor/Executor.h"
#include "scripting/ade_args.h"
#include "scripting/lua/LuaException.h"

#include "osapi/dialogs.h"

#include <lua.hpp>

#include <cstdio>
#include <utility>

namespace scripting {
namespace api {

namespace {

using executor::Executor;
using executor::IExecutionContext;

// One run of a coroutine. Nothing holds it by name: the callbacks it posts
// and the continuations it registers on the awaited promise hold it, and so
// does the call running a step. When the last of them goes, the coroutine's
// reference, the executor and the context go with it.
class run_resolve_context : public resolve_context, public std::enable_shared_from_this<run_resolve_context> {
public:
    run_resolve_context(luacpp::LuaThread coroutine, std::shared_ptr<Executor> executor_,
        std::shared_ptr<IExecutionContext> context_)
        : thread(std::move(coroutine)), executor(std::move(executor_)), context(std::move(context_))
    {
    }

    void setResolver(Resolver resolver) override
    {
        _resolver = std::move(resolver);
        resumeCoroutine({});
    }

    // Continues the coroutine with the values: now without an executor,
    // otherwise as a step on the executor gated by the context.
    void resumeCoroutine(std::vector<luacpp::LuaValue> values);

private:
    // Runs the callback at once when the executor's pass runs on this thread
    // now (posting it again if it asks for that), else posts it.
    void scheduleOrRun(Executor::Callback callback);
    // Steps asked for while a step of this run is under way (an awaited
    // promise that was settled already) run in its loop instead of nesting,
    // so that a long chain of such steps cannot exhaust the native stack.
    void stepCoroutine(std::vector<luacpp::LuaValue> values);
    void stepOnce(std::vector<luacpp::LuaValue> values);
    // Settles the run's promise once; later calls do nothing.
    void settle(bool isError, const std::vector<luacpp::LuaValue>& values);
    luacpp::LuaValue text(const char* message) const { return async_text_value(thread.get_state(), message); }

    Resolver _resolver;
    luacpp::LuaThread thread;
    std::shared_ptr<Executor> executor;
    std::shared_ptr<IExecutionContext> context;

    bool m_stepping = false;
    bool m_has_next = false;
    std::vector<luacpp::LuaValue> m_next;
};

void run_resolve_context::resumeCoroutine(std::vector<luacpp::LuaValue> values)
{
    if (!executor) {
        stepCoroutine(std::move(values));
        return;
    }
    std::shared_ptr<run_resolve_context> self = shared_from_this();
    Executor::Callback callback;
    if (context) {
        callback = executor::runInContext(context, [self, values](IExecutionContext::State state) {
            if (state == IExecutionContext::State::Invalid) {
                self->settle(true, {self->text("Coroutine context became invalid.")});
            } else {
                self->stepCoroutine(values);
            }
            return Executor::CallbackResult::Done;
        });
    } else {
        callback = [self, values]() {
            self->stepCoroutine(values);
            return Executor::CallbackResult::Done;
        };
    }
    scheduleOrRun(std::move(callback));
}

void run_resolve_context::scheduleOrRun(Executor::Callback callback)
{
    if (executor.get() == Executor::currentExecutor()) {
        if (callback() == Executor::CallbackResult::Reschedule) {
            executor->post(std::move(callback));
        }
        return;
    }
    executor->post(std::move(callback));
}

void run_resolve_context::stepCoroutine(std::vector<luacpp::LuaValue> values)
{
    if (m_stepping) {
        m_next = std::move(values);
        m_has_next = true;
        return;
    }
    struct stepping_guard {
        bool& flag;
        explicit stepping_guard(bool& f) : flag(f) { flag = true; }
        ~stepping_guard() { flag = false; }
    } guard(m_stepping);

    for (;;) {
        stepOnce(std::move(values));
        if (!m_has_next) {
            return;
        }
        m_has_next = false;
        values = std::move(m_next);
        m_next.clear();
    }
}

void run_resolve_context::stepOnce(std::vector<luacpp::LuaValue> values)
{
    if (!_resolver) {
        return; // the run has ended
    }
    luacpp::LuaThread::ResumeState result;
    try {
        result = thread.resume(values);
    } catch (const luacpp::LuaException& error) {
        // A failure the error callback did not take: the run fails with it.
        settle(true, {text(error.what())});
        return;
    }
    if (result.completed) {
        settle(false, result.values);
        return;
    }

    if (result.values.size() != 1) {
        char message[96];
        std::snprintf(message, sizeof(message), "Wrong number of yielded values. Should be 1 but is %zu",
            result.values.size());
        report_lua_error(thread.get_state(), "%s", message);
        settle(true, {text(message)});
        return;
    }

    // The yielded value is read as a promise on the coroutine's own stack.
    lua_State* co = thread.get_thread_state();
    const int top = lua_gettop(co);
    if (!lua_checkstack(co, 1)) {
        settle(true, {text("Coroutine stack overflow.")});
        return;
    }
    if (!result.values.front().push_onto(co)) {
        lua_pushnil(co);
    }
    LuaPromise* yielded = nullptr;
    Ade_args_skip_count = top;
    Ade_args_reading_results = true;
    const bool read = ade_args_read(co, "o", l_Promise().pointer_target(&yielded)) != 0 && yielded != nullptr;
    LuaPromise awaited = read ? *yielded : LuaPromise();
    lua_settop(co, top);
    if (!read) {
        // The coroutine stays suspended for good; the run never settles.
        report_lua_error(co,
            "Failed to get promise after coroutine yielded. Make sure you only use async.await in async coroutines.");
        return;
    }

    std::shared_ptr<run_resolve_context> self = shared_from_this();
    awaited.continueWith([self](const std::vector<luacpp::LuaValue>& resolved) {
        self->resumeCoroutine(resolved);
        return std::vector<luacpp::LuaValue>();
    });
    awaited.catchError([self](const std::vector<luacpp::LuaValue>& errors) {
        self->settle(true, errors);
        return std::vector<luacpp::LuaValue>();
    });
}

void run_resolve_context::settle(bool isError, const std::vector<luacpp::LuaValue>& values)
{
    if (!_resolver) {
        return;
    }
    Resolver resolver = std::move(_resolver);
    _resolver = nullptr;
    resolver(isError, values);
}

} // namespace

LuaPromise runAsyncCoroutine(luacpp::LuaThread thread, std::shared_ptr<executor::Executor> executor,
    std::shared_ptr<executor::IExecutionContext> context)
{
    auto run = std::make_shared<run_resolve_context>(std::move(thread), std::move(executor), std::move(context));
    return LuaPromise(std::static_pointer_cast<resolve_context>(run));
}

} // namespace api
} // namespace scripting
