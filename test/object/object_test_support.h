// Helpers of the object tests: a fresh table, objects of a kind, console runs
// and a debugger stand-in that resumes after a breakpoint trap.
#pragma once

#include "object/object.h"

#include <csignal>
#include <string>

namespace object_test {

// Resets the table and every hook the tests install.
void reset_objects();

// A committed object of the kind at the origin; its object number.
int make_object(int type, object_flags flags = {}, int instance = 0);

// Runs a console command line and returns what it printed.
std::string run_console(const char* line);

// Stands in for a debugger that resumes after the breakpoint trap.
class ResumingTrap {
public:
    ResumingTrap() { m_previous = std::signal(SIGTRAP, [](int) {}); }
    ~ResumingTrap() { std::signal(SIGTRAP, m_previous); }
    ResumingTrap(const ResumingTrap&) = delete;
    ResumingTrap& operator=(const ResumingTrap&) = delete;

private:
    void (*m_previous)(int) = nullptr;
};

int count_of(const std::string& text, const std::string& what);

} // namespace object_test
