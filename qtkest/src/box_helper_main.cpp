// The box helper: shows one of the engine's boxes for the editor, in a
// program of its own that the editor starts by exec, so that the system box
// library runs in a fresh single-threaded process rather than in a fork of
// the editor's threads. Standard input holds the box (box_request.h); the
// answer goes to standard output as "<result> <button id>\n".
//
// It ends with the editor: the editor sets SIGTERM as its death signal
// before the exec and makes it lead a process group of its own, and SIGTERM
// ends the whole group, which also holds the process the box library forks
// for the window. That process goes with the helper however the helper ends
// (SIGKILL too): every child the helper forks takes the helper's death as
// its own death signal.
#include "box_request.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

// The group is ended only when this process leads it: otherwise the signal
// would reach the editor's own group.
volatile std::sig_atomic_t Leads_group = 0;

// The helper's own process number, for the children it forks.
pid_t Helper = 0;

// In each child the helper forks (the box library's window): it ends when
// the helper ends, also when the helper ended before this ran.
void child_goes_with_the_helper()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != Helper) {
        ::_exit(1);
    }
}

void end_the_box(int)
{
    ::kill(Leads_group != 0 ? 0 : ::getpid(), SIGKILL);
    ::_exit(1);
}

bool read_request(std::string& bytes)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > mvo::kest::Box_request_max_bytes) {
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <process id of the editor>\n", argc > 0 ? argv[0] : "qtkest_box");
        return 2;
    }
    ::setpgid(0, 0);
    Leads_group = ::getpgrp() == ::getpid() ? 1 : 0;
    Helper = ::getpid();
    pthread_atfork(nullptr, nullptr, child_goes_with_the_helper);
    struct sigaction action = {};
    action.sa_handler = end_the_box;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    // An editor that ended before the handler was in place ended this
    // process with the signal's default; one that is not the parent at all
    // gets no box.
    if (static_cast<long>(::getppid()) != std::strtol(argv[1], nullptr, 10)) {
        return 1;
    }

    std::string bytes;
    mvo::kest::BoxRequest request;
    if (!read_request(bytes) || !mvo::kest::decodeBoxRequest(bytes, request)) {
        std::fprintf(stderr, "qtkest_box: the box to show could not be read\n");
        return 2;
    }

    // With its video subsystem up the library shows the box through the
    // display's own driver; without, it first tries programs the system may
    // lack.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "qtkest_box: no video: %s\n", SDL_GetError());
    }
    int result = -1;
    int button = -1;
    if (request.simple) {
        result = SDL_ShowSimpleMessageBox(request.flags, request.title.c_str(), request.message.c_str(), nullptr);
        button = 0;
    } else {
        std::vector<SDL_MessageBoxButtonData> buttons;
        for (const mvo::kest::BoxRequest::Button& entry : request.buttons) {
            buttons.push_back({entry.flags, entry.id, entry.text.c_str()});
        }
        SDL_MessageBoxData data{};
        data.flags = request.flags;
        data.window = nullptr;
        data.title = request.title.c_str();
        data.message = request.message.c_str();
        data.numbuttons = static_cast<int>(buttons.size());
        data.buttons = buttons.data();
        data.colorScheme = nullptr;
        result = SDL_ShowMessageBox(&data, &button);
    }
    if (result < 0) {
        std::fprintf(stderr, "qtkest_box: the box could not be shown: %s\n", SDL_GetError());
    }
    std::printf("%d %d\n", result, button);
    std::fflush(stdout);
    return 0;
}
