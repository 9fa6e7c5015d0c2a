/*
 * Plays the server's side of a chat connection without a thread of its own. The waiting calls run
 * the caller's step, which moves the client, and then look at the socket. Bytes read collect in
 * m_received, from which lines() is made afresh on each call, until clear() empties it.
 */
#include "chat_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace lobby_testing {

FakeChatServer::FakeChatServer() = default;

FakeChatServer::~FakeChatServer()
{
    hang_up();
}

std::string FakeChatServer::address() const
{
    return "127.0.0.1:" + std::to_string(port());
}

bool FakeChatServer::accept(const std::function<void()>& step, int timeout_ms)
{
    return kest::testing::wait_until(
        [&] {
            // The step stops once a client is there; with one already connected, accept succeeds
            // without running it.
            if (m_client < 0 && step) {
                step();
            }
            if (m_client < 0) {
                m_client = m_listener.accept_one(1);
            }
            return m_client >= 0;
        },
        timeout_ms);
}

void FakeChatServer::send(const std::string& line)
{
    send_raw(line + "\r\n");
}

void FakeChatServer::send_raw(const std::string& bytes)
{
    if (m_client >= 0) {
        kest::testing::send_all(m_client, bytes);
    }
}

void FakeChatServer::hang_up()
{
    if (m_client >= 0) {
        ::close(m_client);
        // Keeps the destructor from closing the descriptor twice and lets accept take a new
        // client.
        m_client = -1;
    }
}

const std::string& FakeChatServer::received()
{
    while (m_client >= 0) {
        pollfd entry = {m_client, POLLIN, 0};
        // A zero timeout takes just what has already arrived, so reading never blocks the thread
        // that also drives the client.
        if (::poll(&entry, 1, 0) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t got = ::recv(m_client, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            break;
        }
        m_received.append(buffer, static_cast<std::size_t>(got));
    }
    return m_received;
}

std::vector<std::string> FakeChatServer::lines()
{
    std::vector<std::string> out;
    std::string current;
    for (const char c : received()) {
        if (c == '\r' || c == '\n') {
            // The client ends lines with LF CR, which leaves an empty piece between the two.
            if (!current.empty()) {
                out.push_back(current);
            }
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        out.push_back(current);
    }
    return out;
}

bool FakeChatServer::wait_for(const std::string& line, const std::function<void()>& step, int timeout_ms)
{
    return kest::testing::wait_until(
        [&] {
            if (step) {
                step();
            }
            // Covers everything since the last clear(), so a line that came before this call
            // matches too.
            const auto all = lines();
            return std::find(all.begin(), all.end(), line) != all.end();
        },
        timeout_ms);
}

void FakeChatServer::clear()
{
    // Reads first, so that bytes already waiting in the socket are forgotten as well.
    received();
    m_received.clear();
}

} // namespace lobby_testing
