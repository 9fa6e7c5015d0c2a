// Executors: queues of deferred callbacks that the engine drains at a fixed
// point of its frame. Any thread may post; a processing pass runs on the
// thread that drains the executor. The frame executor is drained first thing
// at every frame end.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace executor {

class Executor {
public:
    enum class CallbackResult {
        Done = 0,       // removed after the call
        Reschedule = 1, // called again in the next pass
    };
    using Callback = std::function<CallbackResult()>;

    Executor() = default;
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // Queues the callback for the next pass; callable during a pass.
    void post(Callback cb);

    // Calls every queued callback once. An exception from a callback leaves
    // the pass with the executor ready for the next one; the callback stays.
    void process();

    // The executor whose pass runs on the calling thread, or null.
    static Executor* currentExecutor();

private:
    std::mutex _callbacksMutex;      // held for a whole pass
    std::vector<Callback> _callbacks; // touched only during a pass
    std::mutex _addedCallbacksMutex;
    std::vector<Callback> _addedCallbacks;
};

// Drained at the end of every rendered frame.
extern const std::shared_ptr<Executor> OnFrameExecutor;

} // namespace executor
