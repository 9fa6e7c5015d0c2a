// An X server of the test's own for as long as it lives, named by DISPLAY, so
// that the windows other test programs map on the shared server never count
// as this process's. Without Xvfb there is none and DISPLAY stays unset; a
// server that starts but names no display fails the test. The video subsystem
// a test starts on it ends with it, so later tests of the process start
// theirs on the shared server again.
#pragma once

#include "forked_process.h"

#include <string>

namespace kest {
namespace testing {

class OwnXServer {
public:
    // font_path, when given, is put before the server's built-in fonts.
    explicit OwnXServer(const std::string& font_path = std::string());
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // Whether DISPLAY names the server.
    bool running() const { return m_running; }

private:
    bool m_owner = false;
    bool m_running = false;
    bool m_video_before = false;
    ForkedMachine m_server;
    bool m_had_display = false;
    std::string m_previous;
};

} // namespace testing
} // namespace kest
