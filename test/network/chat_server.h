// A fake chat server for the lobby tests: one listening TCP socket on
// 127.0.0.1 that takes one client and speaks the IRC-style lines the chat
// client parses. The test drives both sides from its own thread; every wait
// is bounded in wall-clock time and polls the client through the given step.
#pragma once

#include "inet_servers.h"
#include "wait_until.h"

#include <functional>
#include <string>
#include <vector>

namespace lobby_testing {

class FakeChatServer {
public:
    FakeChatServer();
    ~FakeChatServer();
    FakeChatServer(const FakeChatServer&) = delete;
    FakeChatServer& operator=(const FakeChatServer&) = delete;

    unsigned short port() const { return m_listener.port(); }
    // "127.0.0.1:port"
    std::string address() const;
    // Takes the client's connection, running step between looks.
    bool accept(const std::function<void()>& step, int timeout_ms = kest::testing::Wait_limit_ms);
    bool connected() const { return m_client >= 0; }

    // Sends the line with CR LF.
    void send(const std::string& line);
    void send_raw(const std::string& bytes);
    // Closes the client's connection.
    void hang_up();

    // Reads what has come; the bytes as received, and the lines split at CR
    // or LF (empty ones left out).
    const std::string& received();
    std::vector<std::string> lines();
    // Runs step and reads until a line equal to line came; false after timeout_ms.
    bool wait_for(const std::string& line, const std::function<void()>& step,
                  int timeout_ms = kest::testing::Wait_limit_ms);
    // Forgets what was received so far.
    void clear();

private:
    kest::testing::LoopbackListener m_listener;
    int m_client = -1;
    std::string m_received;
};

} // namespace lobby_testing
