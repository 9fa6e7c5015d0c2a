#include "scripting/api/LuaPromise.h"

#include "scripting/lua/LuaException.h"

#include "globalincs/pstypes.h"

#include <cstddef>
#include <iterator>
#include <utility>

namespace scripting {
namespace api {

resolve_context::~resolve_context() = default;

// Waits in its source promise's list; settling the source settles the
// chained promise through _resolver.
class continuation_resolve_context : public resolve_context {
public:
    continuation_resolve_context(bool reacts_to_error, LuaPromise::Continuation fn)
        : reactsToError(reacts_to_error), continuation(std::move(fn))
    {
    }

    void setResolver(Resolver resolver) override { _resolver = std::move(resolver); }

    bool reactsToError;
    LuaPromise::Continuation continuation;
    Resolver _resolver;
};

struct LuaPromise::internal_state : std::enable_shared_from_this<LuaPromise::internal_state> {
    State state = State::Invalid;
    std::vector<luacpp::LuaValue> values;
    std::vector<std::shared_ptr<continuation_resolve_context>> continuations;

    internal_state() = default;
    internal_state(const internal_state&) = delete;
    internal_state& operator=(const internal_state&) = delete;
    ~internal_state();

    void resolve(bool isError, const std::vector<luacpp::LuaValue>& resolveValues);
};

namespace {

// Set while the outermost dropped state lets go of its waiting continuations.
// Each continuation holds its chained promise's state, which holds its own
// continuations: a state dropped meanwhile hands its list over here instead
// of destroying it inside the call, so a long unsettled chain goes in a loop.
std::vector<std::shared_ptr<continuation_resolve_context>>* Dropped_continuations = nullptr;

} // namespace

LuaPromise::internal_state::~internal_state()
{
    if (continuations.empty()) {
        return;
    }
    if (Dropped_continuations != nullptr) {
        Dropped_continuations->insert(Dropped_continuations->end(), std::make_move_iterator(continuations.begin()),
            std::make_move_iterator(continuations.end()));
        return;
    }
    std::vector<std::shared_ptr<continuation_resolve_context>> dropped = std::move(continuations);
    Dropped_continuations = &dropped;
    while (!dropped.empty()) {
        std::shared_ptr<continuation_resolve_context> last = std::move(dropped.back());
        dropped.pop_back();
        last.reset();
    }
    Dropped_continuations = nullptr;
}

namespace {

// Runs the continuation (none gives no values) on the values. Whether it
// succeeded; results holds what it returned, or the values it failed with
// (none for a Lua error).
bool run_continuation(const LuaPromise::Continuation& fn, const std::vector<luacpp::LuaValue>& values,
    std::vector<luacpp::LuaValue>* results)
{
    try {
        *results = fn ? fn(values) : std::vector<luacpp::LuaValue>();
        return true;
    } catch (const LuaPromise::continuation_failed& failure) {
        *results = failure.values();
    } catch (const luacpp::LuaException&) {
        results->clear();
    }
    return false;
}

// Runs one continuation of a settlement and settles its chained promise. A
// continuation that fails errors the chained promise; the others still run.
void settle_continuation(continuation_resolve_context& cont, bool isError,
    const std::vector<luacpp::LuaValue>& values)
{
    Assertion(static_cast<bool>(cont._resolver), "Promise resolved without a resolver! Probably called twice...");
    Resolver resolver = std::move(cont._resolver);
    LuaPromise::Continuation fn = std::move(cont.continuation);
    cont._resolver = nullptr;
    cont.continuation = nullptr;
    if (!resolver) {
        return;
    }
    if (cont.reactsToError != isError) {
        resolver(isError, values);
        return;
    }
    std::vector<luacpp::LuaValue> results;
    const bool succeeded = run_continuation(fn, values, &results);
    resolver(!succeeded, results);
}

} // namespace

namespace {

// One continuation to run on its source promise's settlement. The source is
// settled and keeps the values the continuation is given.
struct delivery {
    std::shared_ptr<LuaPromise::internal_state> source;
    std::shared_ptr<continuation_resolve_context> continuation;
};
using delivery_list = std::vector<delivery>;

// Set while the outermost settlement runs its continuations: a settlement
// asked for meanwhile (a chained promise, or one a continuation settles)
// adds its continuations here instead of running them inside the call, so
// that no chain, however long, nests native calls.
delivery_list* Settling_collector = nullptr;

// Runs the deliveries and everything they set off, in the order nested calls
// would: what running one delivery asks for runs right after it, before the
// next delivery of its list. The lists wait on a stack in the heap; a list
// whose last delivery is taken leaves it, so a chain keeps one list.
void run_deliveries(delivery_list first)
{
    struct pending_list {
        delivery_list items;
        std::size_t next;
    };
    std::vector<pending_list> lists;
    lists.push_back({std::move(first), 0});
    // An exception other than a Lua error leaves the rest undelivered, as it
    // leaves a settlement's later continuations.
    struct collector_reset {
        ~collector_reset() { Settling_collector = nullptr; }
    } reset;
    while (!lists.empty()) {
        pending_list& top = lists.back();
        delivery item = std::move(top.items[top.next++]);
        if (top.next == top.items.size()) {
            lists.pop_back();
        }
        delivery_list asked;
        Settling_collector = &asked;
        settle_continuation(*item.continuation, item.source->state == LuaPromise::State::Errored,
            item.source->values);
        Settling_collector = nullptr;
        if (!asked.empty()) {
            lists.push_back({std::move(asked), 0});
        }
    }
}

} // namespace

void LuaPromise::internal_state::resolve(bool isError, const std::vector<luacpp::LuaValue>& resolveValues)
{
    // Settling is one-way; a second settlement would break every holder.
    Assertion(state == State::Pending, "Promise settled more than once!");
    if (state != State::Pending) {
        return;
    }
    if (&resolveValues != &values) {
        values = resolveValues;
    }
    state = isError ? State::Errored : State::Resolved;

    // The list is taken first: the promise is settled, so nothing can join it
    // any more.
    std::vector<std::shared_ptr<continuation_resolve_context>> waiting;
    waiting.swap(continuations);
    if (waiting.empty()) {
        return;
    }
    // Each delivery holds the state: it must outlive its own settlement even
    // if the last holder goes inside a continuation.
    const std::shared_ptr<internal_state> self = shared_from_this();
    delivery_list deliveries;
    deliveries.reserve(waiting.size());
    for (auto& cont : waiting) {
        deliveries.push_back({self, std::move(cont)});
    }
    if (Settling_collector != nullptr) {
        Settling_collector->insert(Settling_collector->end(), std::make_move_iterator(deliveries.begin()),
            std::make_move_iterator(deliveries.end()));
        return;
    }
    run_deliveries(std::move(deliveries));
}

LuaPromise::LuaPromise() : m_state(std::make_shared<internal_state>()) {}

LuaPromise::LuaPromise(const std::shared_ptr<resolve_context>& context) : m_state(std::make_shared<internal_state>())
{
    m_state->state = State::Pending;
    internal_state* raw = m_state.get();
    // Shared, so that copies of the resolver still settle only once.
    auto self = std::make_shared<std::shared_ptr<internal_state>>(raw->shared_from_this());
    Resolver resolver = [raw, self](bool isError, const std::vector<luacpp::LuaValue>& values) {
        Assertion(*self != nullptr, "Resolver called multiple times!");
        if (*self == nullptr) {
            return;
        }
        // Dropped only after the settlement: the continuations may run long.
        const std::shared_ptr<internal_state> held = std::move(*self);
        raw->resolve(isError, values);
    };
    if (context) {
        context->setResolver(std::move(resolver));
    }
}

LuaPromise::LuaPromise(std::shared_ptr<internal_state> state) : m_state(std::move(state)) {}

LuaPromise::~LuaPromise() = default;

LuaPromise LuaPromise::resolved(std::vector<luacpp::LuaValue> values)
{
    LuaPromise promise;
    promise.m_state->state = State::Resolved;
    promise.m_state->values = std::move(values);
    return promise;
}

LuaPromise LuaPromise::errored(std::vector<luacpp::LuaValue> values)
{
    LuaPromise promise;
    promise.m_state->state = State::Errored;
    promise.m_state->values = std::move(values);
    return promise;
}

LuaPromise::State LuaPromise::state() const
{
    return m_state != nullptr ? m_state->state : State::Invalid;
}

bool LuaPromise::isValid() const
{
    return state() != State::Invalid;
}

bool LuaPromise::isResolved() const
{
    return state() == State::Resolved;
}

bool LuaPromise::isErrored() const
{
    return state() == State::Errored;
}

const std::vector<luacpp::LuaValue>& LuaPromise::resolveValue() const
{
    static const std::vector<luacpp::LuaValue> none;
    Assertion(isResolved(), "Tried to get value from unresolved promise!");
    return isResolved() ? m_state->values : none;
}

const std::vector<luacpp::LuaValue>& LuaPromise::errorValue() const
{
    static const std::vector<luacpp::LuaValue> none;
    Assertion(isErrored(), "Tried to get error value from unresolved promise!");
    return isErrored() ? m_state->values : none;
}

LuaPromise LuaPromise::addContinuation(bool reactsToError, Continuation fn) const
{
    auto cont = std::make_shared<continuation_resolve_context>(reactsToError, std::move(fn));
    m_state->continuations.push_back(cont);
    return LuaPromise(std::static_pointer_cast<resolve_context>(cont));
}

LuaPromise LuaPromise::continueWith(Continuation fn) const
{
    switch (state()) {
    case State::Pending:
        return addContinuation(false, std::move(fn));
    case State::Resolved: {
        std::vector<luacpp::LuaValue> results;
        const bool succeeded = run_continuation(fn, m_state->values, &results);
        return succeeded ? resolved(std::move(results)) : errored(std::move(results));
    }
    case State::Errored:
        return errored(m_state->values);
    case State::Invalid:
        break;
    }
    return LuaPromise();
}

LuaPromise LuaPromise::catchError(Continuation fn) const
{
    switch (state()) {
    case State::Pending:
        return addContinuation(true, std::move(fn));
    case State::Resolved:
        return resolved(m_state->values);
    case State::Errored: {
        std::vector<luacpp::LuaValue> results;
        const bool succeeded = run_continuation(fn, m_state->values, &results);
        return succeeded ? resolved(std::move(results)) : errored(std::move(results));
    }
    case State::Invalid:
        break;
    }
    return LuaPromise();
}

} // namespace api
} // namespace scripting
