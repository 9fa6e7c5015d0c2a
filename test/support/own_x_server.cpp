#include "own_x_server.h"

#include "wait_until.h"

#include <gtest/gtest.h>
#include <SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kest {
namespace testing {

namespace {

// The child's code when there is no Xvfb to run, as a shell's.
constexpr int No_server_code = 127;

} // namespace

OwnXServer::OwnXServer(const std::string& font_path)
{
    // A death test's child runs the test from its start again: it keeps the
    // server its parent made.
    if (::testing::internal::InDeathTestChild()) {
        m_running = std::getenv("DISPLAY") != nullptr;
        return;
    }
    m_owner = true;
    m_video_before = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    const char* previous = std::getenv("DISPLAY");
    m_had_display = previous != nullptr;
    m_previous = m_had_display ? previous : "";
    unsetenv("DISPLAY");
    // The server writes its display number to the report pipe's end it is
    // given, says nothing into the test's output and ends with the test.
    // Made before the fork: the child only starts the server.
    std::vector<std::string> words = {"Xvfb", "-displayfd", "", "-screen", "0", "640x480x24", "-nolisten", "tcp",
        "-noreset"};
    if (!font_path.empty()) {
        words.push_back("-fp");
        words.push_back(font_path + ",built-ins");
    }
    const bool started = m_server.start([&words](int report_fd, int command_fd) {
        close(command_fd);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        close(quiet);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        words[2] = std::to_string(report_fd);
        std::vector<char*> args;
        for (std::string& word : words) {
            args.push_back(&word[0]);
        }
        args.push_back(nullptr);
        execvp("Xvfb", args.data());
        _exit(No_server_code);
    });
    if (!started) {
        ADD_FAILURE() << "no process for an X server of the test's own";
        return;
    }
    const std::string number = read_pipe_line(m_server.report(), Wait_limit_ms);
    if (number.empty()) {
        const int status = m_server.terminate(Wait_limit_ms);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != No_server_code) {
            ADD_FAILURE() << "Xvfb started but named no display (wait status " << status << ")";
        }
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    m_running = true;
}

OwnXServer::~OwnXServer()
{
    if (!m_owner) {
        return;
    }
    if (!m_video_before && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    m_server.terminate(Wait_limit_ms);
    if (m_had_display) {
        setenv("DISPLAY", m_previous.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

} // namespace testing
} // namespace kest
