// Executors: queues of deferred callbacks that the engine drains at a fixed
// point of its frame. Any thread may post; a processing pass runs on the
// thread that drains the executor. The frame executor is drained first thing
// at every frame end; the simulation executor by the game's simulation step,
// which this program does not have.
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

    // Destroys every queued callback without calling it, so that what the
    // callbacks hold (Lua references) goes now. Not from inside a pass of
    // this executor.
    void clear();

private:
    std::mutex _callbacksMutex;      // held for a whole pass
    std::vector<Callback> _callbacks; // touched only during a pass
    std::mutex _addedCallbacksMutex;
    std::vector<Callback> _addedCallbacks;
};

// The two executors of the whole run. They are made before, and released
// after, every object of ordinary static initialisation.
// Drained at the end of every rendered frame.
extern const std::shared_ptr<Executor> OnFrameExecutor;
// Drained after the objects' simulation, before rendering: the place for
// physics manipulations.
extern const std::shared_ptr<Executor> OnSimulationExecutor;

} // namespace executor
