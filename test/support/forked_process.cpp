/*
 * Joins a test and a forked child by two pipes and passes single text lines over them. start()
 * makes the pipes and forks, and each side closes the ends it doesn't use; finish() waits for the
 * child and reaps it. The destructor calls finish(0), so a child still running is killed before
 * the test's pipe ends close.
 */
#include "forked_process.h"

#include "kest_testing.h"
#include "wait_until.h"

#include <algorithm>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kest {
namespace testing {

std::string read_pipe_line(int fd, int timeout_ms)
{
    std::string line;
    pollfd entry = {fd, POLLIN, 0};
    // Reads byte by byte, so nothing after the line break leaves the pipe and the next call starts
    // at the next line. A timeout or a closed pipe gives back what came so far.
    while (poll(&entry, 1, timeout_ms) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1 || c == '\n') {
            break;
        }
        line += c;
        timeout_ms = 1000;
    }
    return line;
}

void write_pipe_line(int fd, std::string line)
{
    std::replace(line.begin(), line.end(), '\n', ' ');
    line += '\n';
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        _exit(3);
    }
}

ForkedMachine::~ForkedMachine()
{
    if (m_pid > 0) {
        finish(0);
    }
    if (m_report >= 0) {
        close(m_report);
    }
    if (m_command >= 0) {
        close(m_command);
    }
}

bool ForkedMachine::start(const std::function<void(int report_fd, int command_fd)>& life)
{
    int report[2];
    int command[2];
    if (pipe(report) != 0) {
        return false;
    }
    if (pipe(command) != 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        leave_forked_child_without_exit_handlers();
        close(report[0]);
        close(command[1]);
        life(report[1], command[0]);
        _exit(4);
    }
    // If the parent kept this write end open, reading the report pipe would never meet its end
    // after the child is gone.
    close(report[1]);
    close(command[0]);
    if (child < 0) {
        close(report[0]);
        close(command[1]);
        return false;
    }
    m_pid = child;
    m_report = report[0];
    m_command = command[1];
    return true;
}

int ForkedMachine::finish(int wait_ms)
{
    int status = 0;
    if (m_pid <= 0) {
        return status;
    }
    // waitpid gives 0 while the child runs, so its pid and an error both end the wait.
    const bool ended = wait_until([&] { return waitpid(m_pid, &status, WNOHANG) != 0; }, wait_ms, 10);
    if (!ended) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
    // A later finish() then returns 0 at once and signals no reused pid.
    m_pid = -1;
    return status;
}

int ForkedMachine::terminate(int wait_ms)
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
    }
    return finish(wait_ms);
}

} // namespace testing
} // namespace kest
