// Servers that the download and lobby tests run in their own process, on
// 127.0.0.1 at ports the system picks: a small HTTP server (reached as a
// proxy, so that the URLs the system refuses to carry ports stay plain) and
// a small passive-mode FTP server. Each serves on a thread of its own until
// it goes away; every wait is bounded in wall-clock time.
#pragma once

#include "wait_until.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kest {
namespace testing {

// A listening TCP socket on 127.0.0.1.
class LoopbackListener {
public:
    explicit LoopbackListener(int backlog = 8);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int fd() const { return m_fd; }
    unsigned short port() const { return m_port; }
    // The next connection within timeout_ms; -1 when none came.
    int accept_one(int timeout_ms) const;

private:
    int m_fd = -1;
    unsigned short m_port = 0;
};

// A port on 127.0.0.1 where nothing listens.
unsigned short closed_loopback_port();

// Reads one line ended by LF (a CR before it dropped) within timeout_ms;
// false when the peer closed, nothing came or stop was raised.
bool read_line(int fd, std::string* line, int timeout_ms = Wait_limit_ms, const std::atomic<bool>* stop = nullptr);
bool send_all(int fd, const std::string& bytes);

class HttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        // Sends the header and this many bytes of the body, then holds the
        // connection open until the client goes away or the server stops
        // (at most the shared wait limit).
        int stall_after = -1;
        // The header carries no "Content-Length:"; the body ends with the connection.
        bool no_length = false;
    };
    struct Request {
        std::string target; // as sent: the whole URL through a proxy
        std::vector<std::string> headers;
        bool has_header(const std::string& name) const;
        std::string header(const std::string& name) const;
    };

    // With slow_accept, the listen queue starts full (one connection that
    // is taken only after 300 ms), so a new connection waits for the
    // client's first retransmitted connection request.
    explicit HttpServer(bool slow_accept = false);
    ~HttpServer();

    unsigned short port() const { return m_listener.port(); }
    // Replies by path ("/banners/list.cfg"); any other path gets 404.
    void put(const std::string& path, const Reply& reply);
    void put(const std::string& path, const std::string& body);
    std::vector<Request> requests() const;
    int connections() const { return m_connections.load(); }

private:
    void serve();
    void answer(int fd);

    LoopbackListener m_listener;
    bool m_slow_accept;
    int m_blocker = -1;
    mutable std::mutex m_mutex;
    std::map<std::string, Reply> m_replies;
    std::vector<Request> m_requests;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
    std::vector<std::thread> m_sessions; // one per connection, joined at the end
};

class FtpServer {
public:
    FtpServer();
    ~FtpServer();

    unsigned short port() const { return m_listener.port(); }
    // A file by its path from the root ("pub/banner.png").
    void put(const std::string& path, const std::string& bytes);
    // Only this password logs in; empty: any.
    void set_password(const std::string& password) { m_password = password; }
    // Every command line received, in order ("USER anonymous").
    std::vector<std::string> commands() const;

private:
    void serve();
    void session(int fd);

    LoopbackListener m_listener;
    std::string m_password;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_files;
    std::vector<std::string> m_commands;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::thread> m_sessions;
};

} // namespace testing
} // namespace kest
