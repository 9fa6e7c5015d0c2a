// A second process of a test: a child forked with a pipe each way, and the
// lines the test and the child pass over them. Plain POSIX; every wait is
// bounded in wall-clock time, and a child still running when its test is done
// with it is ended.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace kest {
namespace testing {

// Lines between a test and the machine it forked. One line from the pipe,
// waiting at most timeout_ms for its first byte and a second for each next;
// empty when none came.
std::string read_pipe_line(int fd, int timeout_ms);
// Writes the line, its own line breaks turned into blanks, and a line break;
// a forked machine that cannot write ends with code 3.
void write_pipe_line(int fd, std::string line);

// A second machine of a test in a forked process, with a pipe each way: the
// machine writes its lines to the report pipe and reads the test's commands
// from the command pipe. The test's ends close with it, and a machine still
// running then is killed.
class ForkedMachine {
public:
    ForkedMachine() = default;
    ~ForkedMachine();
    ForkedMachine(const ForkedMachine&) = delete;
    ForkedMachine& operator=(const ForkedMachine&) = delete;

    // Forks; the child runs life with its ends of the two pipes and ends its
    // process itself. False when a pipe or the fork failed.
    bool start(const std::function<void(int report_fd, int command_fd)>& life);
    // The test's ends: the machine's lines and its commands.
    int report() const { return m_report; }
    int command() const { return m_command; }
    // Waits up to wait_ms for the machine to end, then kills it; its wait
    // status (0 when none was started).
    int finish(int wait_ms);
    // Asks the machine to end with SIGTERM, then finishes it as finish does.
    int terminate(int wait_ms);

private:
    pid_t m_pid = -1;
    int m_report = -1;
    int m_command = -1;
};

} // namespace testing
} // namespace kest
