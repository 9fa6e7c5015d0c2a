// Promises of the scripts' asynchronous interface: a result that arrives
// later, as a list of Lua values or of error values. A promise is settled
// through a one-shot resolver that its resolve context receives when the
// promise is made; settling runs every chained continuation, depth first,
// before the outermost resolver call returns (a settlement asked for inside a
// continuation runs when that continuation has returned). Nothing here defers
// work beyond that: a resolve context that waits posts a callback on an
// executor. Main thread only; no locks.
#pragma once

#include "scripting/lua/LuaValue.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace scripting {
namespace api {

// Settles a promise: isError picks Errored over Resolved, the values are the
// results or the error values. Meant to be called once.
using Resolver = std::function<void(bool isError, const std::vector<luacpp::LuaValue>& values)>;

// Knows how a promise is settled: it is handed the promise's resolver when
// the promise is made and calls it when the work is done, at once or later.
// The promise never holds its context; whoever waits (a posted callback, a
// Lua function, a continuation list) does.
class resolve_context {
public:
    virtual ~resolve_context();
    virtual void setResolver(Resolver resolver) = 0;
};

class continuation_resolve_context;

class LuaPromise {
public:
    enum class State : std::int32_t {
        Invalid = 0,  // never settles
        Pending = 1,  // waits for its resolver
        Resolved = 2, // values holds the results
        Errored = 3,  // values holds the error values
    };

    // Values in, values out: what a continuation does with a settlement.
    using Continuation = std::function<std::vector<luacpp::LuaValue>(const std::vector<luacpp::LuaValue>&)>;

    struct internal_state;

    // Thrown by a continuation that failed: the chained promise is errored
    // with the values instead of resolved, and the settlement goes on.
    class continuation_failed : public std::exception {
    public:
        explicit continuation_failed(std::vector<luacpp::LuaValue> values) : m_values(std::move(values)) {}
        const char* what() const noexcept override { return "promise continuation failed"; }
        const std::vector<luacpp::LuaValue>& values() const { return m_values; }

    private:
        std::vector<luacpp::LuaValue> m_values;
    };

    // An Invalid promise.
    LuaPromise();
    // A Pending promise whose resolver goes to the context's setResolver,
    // which may settle it before this constructor returns.
    explicit LuaPromise(const std::shared_ptr<resolve_context>& context);
    // A further holder of an existing state (null gives an empty promise).
    explicit LuaPromise(std::shared_ptr<internal_state> state);
    virtual ~LuaPromise();

    // Copies share the state; moving leaves the source empty.
    LuaPromise(const LuaPromise&) = default;
    LuaPromise& operator=(const LuaPromise&) = default;
    LuaPromise(LuaPromise&&) noexcept = default;
    LuaPromise& operator=(LuaPromise&&) noexcept = default;

    static LuaPromise resolved(std::vector<luacpp::LuaValue> values);
    static LuaPromise errored(std::vector<luacpp::LuaValue> values);

    State state() const;
    // Neither empty nor Invalid.
    bool isValid() const;
    bool isResolved() const;
    bool isErrored() const;

    // The held values; asking in the wrong state is a program error (an empty
    // list is returned then).
    const std::vector<luacpp::LuaValue>& resolveValue() const;
    const std::vector<luacpp::LuaValue>& errorValue() const;

    // Chains fn to success (continueWith) or to an error (catchError): the
    // returned promise resolves with fn's results when this one settles that
    // way, and takes this one's settlement unchanged otherwise. On a settled
    // promise fn runs at once; on an Invalid one the result is Invalid.
    LuaPromise continueWith(Continuation fn) const;
    LuaPromise catchError(Continuation fn) const;

private:
    // Appends a continuation to a Pending promise and returns its chained
    // promise.
    LuaPromise addContinuation(bool reactsToError, Continuation fn) const;

    std::shared_ptr<internal_state> m_state;
};

} // namespace api
} // namespace scripting
