// The processor time a test's own thread has used: the measure of work the
// tests of how time grows with input compare. Other programs' load on the
// machine stretches the wall clock between two readings, not this.
#pragma once

#include <chrono>
#include <ctime>

namespace kest {
namespace testing {

inline std::chrono::nanoseconds thread_work_time()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace testing
} // namespace kest
