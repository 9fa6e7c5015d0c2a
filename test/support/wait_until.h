// Waiting in a test for something that happens on another thread, in another
// process or across a socket: the condition is looked at again and again on
// the real clock until it holds or a time limit passes. The limit is
// generous, since a busy machine stretches every step and a wait counted in
// loops would stretch with it; an idle machine ends the wait as soon as the
// condition holds. A test that expects nothing to come waits a short time of
// its own instead.
#pragma once

#include <functional>

namespace kest
{
namespace testing
{

// The longest wait for something that should come, in milliseconds.
constexpr int Wait_limit_ms = 30000;

// Calls done until it returns true, pausing pause_ms between calls, for at
// most limit_ms of wall-clock time (done is called at least once, and once
// more when the time is up); whether it returned true.
bool wait_until(const std::function<bool()>& done, int limit_ms = Wait_limit_ms, int pause_ms = 1);

} // namespace testing
} // namespace kest
