// Runs one debug console command line as the console would and returns what
// it printed, without the final line breaks. Tests that use it link the
// debugconsole module.
#pragma once

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"

#include <string>

namespace kest {
namespace testing {

inline std::string run_console_command(const std::string& line)
{
    dc_buffer.clear();
    dc_buffer.emplace_back();
    Cp = line.c_str();
    const QRT_string name = console_read_string();
    console_command* command = console_find_command(name.c_str());
    if (command != nullptr) {
        command->func();
    }
    Cp = nullptr;
    std::string text;
    for (const QRT_string& row : dc_buffer) {
        text += row;
        text += '\n';
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return command != nullptr ? text : "no command " + std::string(name);
}

} // namespace testing
} // namespace kest
