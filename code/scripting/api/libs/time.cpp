// The "Time" library (time): the real-time clock as scripts read it.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/timestamp.h"

#include "io/timer.h"

#include <cstdint>

namespace {

const ade_library_registrar& l_Time()
{
    static const ade_library_registrar library("Time", nullptr, "time", "Real-Time library");
    return library;
}

int l_Time_getCurrentTime_f(lua_State* L)
{
    // The timer runs from start-up on, before any script can.
    const std::uint64_t now = timer_nanoseconds();
    return ade_args_push(L, "o", l_TimeStamp().wrap_value(now));
}

const ade_function_registrar Time_getCurrentTime("getCurrentTime", &l_Time_getCurrentTime_f, l_Time(), nullptr,
    "Gets the current real-time timestamp.", "timestamp", "The current time");

} // namespace
