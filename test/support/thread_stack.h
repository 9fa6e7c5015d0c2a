// Running a piece of a test on a thread with the smallest stack a thread of
// the program gets, so that a reader's deepest admitted input is shown to fit
// where any of the program's threads could read it.
#pragma once

#include <cstddef>
#include <functional>

namespace kest
{
namespace testing
{

// The smallest stack of the program's threads: the program sets no stack
// size anywhere (its std::thread and Qt threads take the system's default),
// so it is the default a new thread gets, the main thread's stack limit, or
// what a thread gets when the limit is unlimited (Smallest_thread_stack),
// whichever is smallest.
std::size_t smallest_thread_stack();

// Runs work on a new thread with a stack of stack_bytes (several times that
// in a build with the address sanitizer, whose frames are larger) and waits
// for it to end. GoogleTest's non-fatal checks may be used inside; an
// exception that leaves work is reported as a failure of the calling test.
void run_on_thread_stack(std::size_t stack_bytes, const std::function<void()>& work);

} // namespace testing
} // namespace kest
