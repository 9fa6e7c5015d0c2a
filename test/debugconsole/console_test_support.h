// Helpers of the debug-console tests: the keyboard the console's pause reads,
// and the console's output as text.
#pragma once

#include <string>

namespace console_test {

// Starts the timer and the keyboard once (console_pause reads keys from it).
void start_keyboard();

// Queues the key codes as presses and releases.
void queue_keys(std::initializer_list<int> keys);

// Starts a fresh console line with a unique marker; console_output_since gives
// every line printed after it, joined with "\n".
std::string console_mark();
std::string console_output_since(const std::string& mark);

} // namespace console_test
