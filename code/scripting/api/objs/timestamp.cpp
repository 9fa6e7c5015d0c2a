/*
 * Lets scripts subtract two unsigned timestamps to get a signed timespan, and read that span as
 * seconds.
 */
#include "scripting/api/objs/timestamp.h"

#include "scripting/ade_args.h"

const ade_obj<std::uint64_t>& l_TimeStamp()
{
    static const ade_obj<std::uint64_t> type("timestamp", "A real time time stamp of unspecified precision and resolution.");
    return type;
}

const ade_obj<std::int64_t>& l_TimeSpan()
{
    static const ade_obj<std::int64_t> type("timespan", "A difference between two time stamps");
    return type;
}

namespace {

int timestamp_sub(lua_State* L)
{
    // With left 5 and right 8 the unsigned difference wraps to 2^64 - 3, which becomes -3 as a
    // signed value. A failed read gives a span of 0, not nil.
    std::uint64_t left = 0;
    std::uint64_t right = 0;
    if (!ade_args_read(L, "oo", l_TimeStamp().value_target(&left), l_TimeStamp().value_target(&right))) {
        return ade_args_push(L, "o", l_TimeSpan().wrap_value(std::int64_t{0}));
    }
    // Two's-complement difference: an earlier left operand gives a negative span.
    const auto span = static_cast<std::int64_t>(left - right);
    return ade_args_push(L, "o", l_TimeSpan().wrap_value(span));
}

int timespan_get_seconds(lua_State* L)
{
    std::int64_t span = 0;
    if (!ade_args_read(L, "o", l_TimeSpan().value_target(&span))) {
        return ade_args_push(L, "f", 0.0f);
    }
    // A span of 1500000000 gives 1.5. The float rounds long spans: near one hour (3.6e12
    // nanoseconds) its steps are 262144 nanoseconds wide.
    const float nanoseconds = static_cast<float>(static_cast<double>(span));
    return ade_args_push(L, "f", nanoseconds / 1.0e9f);
}

const ade_function_registrar Timestamp_sub("__sub", &timestamp_sub, l_TimeStamp(), "timestamp other",
    "Computes the difference between two timestamps", "timespan", "The time difference");
const ade_function_registrar Timespan_get_seconds("getSeconds", &timespan_get_seconds, l_TimeSpan(), nullptr,
    "Gets the value of this timestamp in seconds", "number", "The timespan value in seconds");

} // namespace
