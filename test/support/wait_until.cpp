/*
 * Polls the condition on the calling thread until it holds or a steady-clock deadline passes.
 */
#include "wait_until.h"

#include <chrono>
#include <thread>

namespace kest
{
namespace testing
{

bool wait_until(const std::function<bool()>& done, int limit_ms, int pause_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    for (;;) {
        // Read before done(), so a condition that comes true during the last pause still counts.
        const bool late = std::chrono::steady_clock::now() >= end;
        if (done()) {
            return true;
        }
        if (late) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    }
}

} // namespace testing
} // namespace kest
