// Running code on a stack as small as the smallest one a thread of the
// program gets, on the calling thread, so that code bound to one thread (the
// engine's main-thread state, Qt widgets) shows it fits that stack.
#pragma once

#include <cstddef>
#include <functional>

namespace kest {
namespace testing {

// The smallest stack a thread of the program gets: what a thread it starts is
// given when the stack limit is unlimited (with a limit, the limit: 8 MiB by
// default, which the main thread gets too).
constexpr std::size_t Smallest_thread_stack = std::size_t{2} << 20;

// Runs work on the calling thread on a stack of its own of bytes, with a guard
// page past its end: running out of it ends the test program. An exception
// work throws is thrown again once back on the thread's own stack. Fails the
// test (fatally) when the stack cannot be made.
void run_on_stack(std::size_t bytes, const std::function<void()>& work);

} // namespace testing
} // namespace kest
