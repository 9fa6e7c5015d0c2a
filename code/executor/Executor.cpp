#include "executor/Executor.h"

#include "globalincs/pstypes.h"

namespace executor {

// The script system empties both when it closes its Lua state, also when it
// goes at exit: they must outlive it whatever the order of the static
// objects of other files.
const std::shared_ptr<Executor> OnFrameExecutor __attribute__((init_priority(101))) = std::make_shared<Executor>();
const std::shared_ptr<Executor> OnSimulationExecutor __attribute__((init_priority(101))) =
    std::make_shared<Executor>();

namespace {

thread_local Executor* currentExecutorRef = nullptr;

// Restores the thread's executor however the pass ends.
class executor_pass_guard {
public:
    explicit executor_pass_guard(Executor* executor) { currentExecutorRef = executor; }
    ~executor_pass_guard() { currentExecutorRef = nullptr; }
    executor_pass_guard(const executor_pass_guard&) = delete;
    executor_pass_guard& operator=(const executor_pass_guard&) = delete;
};

} // namespace

void Executor::post(Callback cb)
{
    std::lock_guard<std::mutex> lock(_addedCallbacksMutex);
    _addedCallbacks.push_back(std::move(cb));
}

void Executor::process()
{
    // A pass inside a pass on this thread would deadlock on its own lock.
    Assertion(currentExecutorRef == nullptr, "Executor is already processing! Only one is allowed at a time.");
    if (currentExecutorRef != nullptr) {
        return;
    }

    std::unique_lock<std::mutex> processing(_callbacksMutex, std::defer_lock);
    std::unique_lock<std::mutex> pending(_addedCallbacksMutex, std::defer_lock);
    std::lock(processing, pending);

    executor_pass_guard guard(this);

    for (Callback& cb : _addedCallbacks) {
        _callbacks.push_back(std::move(cb));
    }
    _addedCallbacks.clear();
    pending.unlock();

    std::size_t i = 0;
    while (i < _callbacks.size()) {
        if (_callbacks[i]() != CallbackResult::Done) {
            ++i;
            continue;
        }
        // The last callback takes the place of the finished one and is called next.
        if (i + 1 < _callbacks.size()) {
            _callbacks[i] = std::move(_callbacks.back());
        }
        _callbacks.pop_back();
    }
}

Executor* Executor::currentExecutor()
{
    return currentExecutorRef;
}

void Executor::clear()
{
    // The pass's own walk holds the processing lock and the list.
    Assertion(currentExecutorRef != this, "An executor cannot be cleared during its own pass!");
    if (currentExecutorRef == this) {
        return;
    }

    std::vector<Callback> dropped;
    std::vector<Callback> dropped_pending;
    {
        std::unique_lock<std::mutex> processing(_callbacksMutex, std::defer_lock);
        std::unique_lock<std::mutex> pending(_addedCallbacksMutex, std::defer_lock);
        std::lock(processing, pending);
        dropped.swap(_callbacks);
        dropped_pending.swap(_addedCallbacks);
    }
    // Destroyed outside the locks: a callback's destructor may post again.
}

} // namespace executor
