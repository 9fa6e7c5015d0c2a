/*
 * Serves canned HTTP and FTP replies over loopback sockets to tests in the same process. Each
 * server runs an accept loop on its own thread and hands a connection to a session thread, which
 * reads with read_line and answers with send_all. Tests fill the reply maps and read the request
 * logs under a mutex shared with the sessions. Accept loops and line reads wait in short slices
 * and look at m_stop in between, so a destructor that raises the flag can join the threads.
 */
#include "inet_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <strings.h>

namespace kest {
namespace testing {

namespace {

sockaddr_in loopback(unsigned short port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// poll reports hang-ups and errors as events too, so true may mean end of stream and not data. A
// timeout (0) and a failed poll (-1) both give false.
bool wait_readable(int fd, int timeout_ms)
{
    pollfd entry = {fd, POLLIN, 0};
    return ::poll(&entry, 1, timeout_ms) > 0;
}

std::string lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

LoopbackListener::LoopbackListener(int backlog)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    // Port 0 lets the system pick a free port at bind; getsockname below reports which one.
    sockaddr_in address = loopback(0);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_fd, backlog) != 0) {
        ::close(m_fd);
        // A failed listener keeps fd -1 and port 0: accept_one then returns -1 at once and the
        // destructor closes nothing.
        m_fd = -1;
        return;
    }
    socklen_t length = sizeof(address);
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

int LoopbackListener::accept_one(int timeout_ms) const
{
    if (m_fd < 0 || !wait_readable(m_fd, timeout_ms)) {
        return -1;
    }
    return ::accept(m_fd, nullptr, nullptr);
}

unsigned short closed_loopback_port()
{
    // Bound just long enough to learn a free port number; the destructor closes the socket on
    // return.
    const LoopbackListener listener;
    return listener.port();
}

bool read_line(int fd, std::string* line, int timeout_ms, const std::atomic<bool>* stop)
{
    line->clear();
    // One deadline covers the whole line, so a peer that trickles bytes cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline && (stop == nullptr || !stop->load())) {
        if (!wait_readable(fd, 20)) {
            continue;
        }
        // Reading one byte at a time leaves whatever follows the LF in the socket for the next
        // call.
        char c = 0;
        if (::recv(fd, &c, 1, 0) != 1) {
            return false;
        }
        if (c == '\n') {
            if (!line->empty() && line->back() == '\r') {
                line->pop_back();
            }
            return true;
        }
        line->push_back(c);
    }
    return false;
}

bool send_all(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop resumes at sent. MSG_NOSIGNAL turns a
        // write to a closed peer into an error return; otherwise SIGPIPE would by default end the
        // test process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// ---- HTTP ----

bool HttpServer::Request::has_header(const std::string& name) const
{
    // The colon is part of the prefix, so asking for "Accept" does not match an "Accept-Encoding"
    // line.
    const std::string prefix = lower(name) + ":";
    for (const auto& line : headers) {
        if (lower(line).compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

std::string HttpServer::Request::header(const std::string& name) const
{
    const std::string prefix = lower(name) + ":";
    for (const auto& line : headers) {
        if (lower(line).compare(0, prefix.size(), prefix) == 0) {
            const std::size_t start = line.find_first_not_of(' ', prefix.size());
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}

HttpServer::HttpServer(bool slow_accept) : m_listener(slow_accept ? 0 : 8), m_slow_accept(slow_accept)
{
    if (slow_accept) {
        // One connection fills the listen queue.
        m_blocker = ::socket(AF_INET, SOCK_STREAM, 0);
        // The system completes this connection without an accept. It has to be queued before the
        // constructor returns, or the test's client could take the place first.
        sockaddr_in address = loopback(port());
        ::connect(m_blocker, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    // Started last, when m_sessions and the other members that serve() uses have been constructed.
    m_thread = std::thread([this] { serve(); });
}

HttpServer::~HttpServer()
{
    // The flag comes first, or the join would not return. serve() joins its sessions before it
    // ends, so after this join no server thread touches the members.
    m_stop.store(true);
    m_thread.join();
    if (m_blocker >= 0) {
        ::close(m_blocker);
    }
}

void HttpServer::put(const std::string& path, const Reply& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies[path] = reply;
}

void HttpServer::put(const std::string& path, const std::string& body)
{
    Reply reply;
    reply.body = body;
    put(path, reply);
}

std::vector<HttpServer::Request> HttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void HttpServer::serve()
{
    if (m_slow_accept) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Takes the blocker's connection off the queue; it gets no answer and is not counted in
        // connections().
        const int queued = m_listener.accept_one(1000);
        if (queued >= 0) {
            ::close(queued);
        }
    }
    while (!m_stop.load()) {
        const int fd = m_listener.accept_one(20);
        if (fd < 0) {
            continue;
        }
        ++m_connections;
        m_sessions.emplace_back([this, fd] {
            answer(fd);
            ::close(fd);
        });
    }
    for (auto& session : m_sessions) {
        session.join();
    }
}

void HttpServer::answer(int fd)
{
    std::string line;
    if (!read_line(fd, &line, Wait_limit_ms, &m_stop)) {
        return;
    }
    Request request;
    const std::size_t first = line.find(' ');
    const std::size_t second = line.find(' ', first + 1);
    if (first != std::string::npos && second != std::string::npos) {
        request.target = line.substr(first + 1, second - first - 1);
    }
    // An empty line ends the headers; the cap of 100 lines bounds a request that sends none.
    for (int i = 0; i < 100 && read_line(fd, &line, Wait_limit_ms, &m_stop) && !line.empty(); ++i) {
        request.headers.push_back(line);
    }
    std::string path = request.target;
    if (path.compare(0, 7, "http://") == 0) {
        const std::size_t slash = path.find('/', 7);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    Reply reply;
    reply.status = 404;
    reply.body = "not here";
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Logged before the reply goes out, so a client that has its answer can find the request
        // in requests(). The reply is copied here so that sending runs without the lock.
        m_requests.push_back(request);
        const auto found = m_replies.find(path);
        if (found != m_replies.end()) {
            reply = found->second;
        }
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + (reply.status == 200 ? " OK" : " Not Found") +
                       "\r\nConnection: close\r\n";
    if (!reply.no_length) {
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    }
    head += "\r\n";
    if (reply.stall_after < 0) {
        send_all(fd, head + reply.body);
        return;
    }
    // Unless no_length is set, the header still announces the full size, so the client goes on
    // waiting for the rest: with a 100000-byte body and stall_after 3000, 97000 bytes stay unsent.
    send_all(fd, head + reply.body.substr(0, static_cast<std::size_t>(reply.stall_after)));
    // Held until the client goes away or the server stops.
    wait_until(
        [&] {
            // recv gives 0 or less once the client has closed; a byte that does arrive is dropped
            // and the wait goes on.
            char byte = 0;
            return m_stop.load() || (wait_readable(fd, 10) && ::recv(fd, &byte, 1, 0) <= 0);
        },
        Wait_limit_ms, 0);
}

// ---- FTP ----

FtpServer::FtpServer()
{
    m_thread = std::thread([this] { serve(); });
}

FtpServer::~FtpServer()
{
    m_stop.store(true);
    m_thread.join();
}

void FtpServer::put(const std::string& path, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files[path] = bytes;
}

std::vector<std::string> FtpServer::commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

void FtpServer::serve()
{
    while (!m_stop.load()) {
        const int fd = m_listener.accept_one(20);
        if (fd >= 0) {
            m_sessions.emplace_back([this, fd] {
                session(fd);
                ::close(fd);
            });
        }
    }
    for (auto& session : m_sessions) {
        session.join();
    }
}

void FtpServer::session(int fd)
{
    send_all(fd, "220 test server ready\r\n");
    std::string directory;
    std::unique_ptr<LoopbackListener> data;
    std::string line;
    while (read_line(fd, &line, Wait_limit_ms, &m_stop)) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_commands.push_back(line);
        }
        const std::size_t blank = line.find(' ');
        const std::string verb = lower(line.substr(0, blank));
        const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        // Paths grow by plain joining: "CWD pub", "CWD banners" and "RETR b2.png" look up
        // "pub/banners/b2.png".
        const std::string path = directory.empty() ? argument : directory + "/" + argument;
        std::string file;
        bool exists = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto found = m_files.find(path);
            exists = found != m_files.end();
            if (exists) {
                file = found->second;
            }
        }
        if (verb == "user") {
            send_all(fd, "331 password please\r\n");
        } else if (verb == "pass") {
            send_all(fd, m_password.empty() || argument == m_password ? "230 logged in\r\n" : "530 denied\r\n");
        } else if (verb == "pwd") {
            send_all(fd, "257 \"/\"\r\n");
        } else if (verb == "cwd") {
            directory = directory.empty() ? argument : directory + "/" + argument;
            send_all(fd, "250 ok\r\n");
        } else if (verb == "type") {
            send_all(fd, "200 ok\r\n");
        } else if (verb == "epsv") {
            // Listening before the reply goes out lets the client connect as soon as it has read
            // the port.
            data = std::make_unique<LoopbackListener>();
            send_all(fd, "229 Entering Extended Passive Mode (|||" + std::to_string(data->port()) + "|)\r\n");
        } else if (verb == "pasv") {
            data = std::make_unique<LoopbackListener>();
            // PASV carries the port as two decimal bytes: 50000 is sent as 195,80, since 195 * 256
            // + 80 = 50000.
            send_all(fd, "227 Entering Passive Mode (127,0,0,1," + std::to_string(data->port() >> 8) + "," +
                             std::to_string(data->port() & 0xFF) + ")\r\n");
        } else if (verb == "size") {
            send_all(fd, exists ? "213 " + std::to_string(file.size()) + "\r\n" : "550 no such file\r\n");
        } else if (verb == "retr") {
            // A transfer needs an EPSV or PASV before it; without one it gets the same 550 as an
            // unknown file, and the session goes on.
            if (!exists || data == nullptr) {
                send_all(fd, "550 no such file\r\n");
                continue;
            }
            send_all(fd, "150 opening data connection\r\n");
            const int channel = data->accept_one(Wait_limit_ms);
            if (channel >= 0) {
                // The close that follows marks the end of the file for the client, so it comes
                // before the 226.
                send_all(channel, file);
                ::close(channel);
            }
            // One listener serves one transfer; the next RETR needs a new EPSV or PASV.
            data.reset();
            send_all(fd, "226 transfer complete\r\n");
        } else if (verb == "quit") {
            send_all(fd, "221 bye\r\n");
            return;
        } else {
            send_all(fd, "502 not implemented\r\n");
        }
    }
}

} // namespace testing
} // namespace kest
