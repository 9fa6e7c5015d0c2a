#include "inetfile/inetfile_local.h"

#include "cfile/cfile.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace inetfile {

namespace {

// A connection attempt gives up after this long; servers beyond the local
// network need more than a few milliseconds to answer.
constexpr long connect_timeout_ms = 20000;
// How long the thread's poll sleeps when nothing happens; a stop wakes it at once.
constexpr int poll_timeout_ms = 1000;
// The longest URL the workers keep.
constexpr std::size_t max_url_length = 299;

std::once_flag Curl_global_once;

void curl_global_start()
{
    // Once, from the main thread, before any worker thread exists.
    std::call_once(Curl_global_once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::atexit([] { curl_global_cleanup(); });
    });
}

} // namespace

bool url_text_is_plain(const std::string& text)
{
    if (text.size() > max_url_length) {
        return false;
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

transfer::transfer(kind k) : m_kind(k) {}

transfer::~transfer()
{
    stop();
    if (m_multi != nullptr) {
        curl_multi_cleanup(m_multi);
    }
    if (m_easy != nullptr) {
        curl_easy_cleanup(m_easy);
    }
}

bool transfer::open_output(const char* local_file)
{
    m_file = cfile_open(LOCATION, local_file, "wb", CFILE_FULL_PATH, CF_TYPE_ANY);
    if (m_file == nullptr) {
        set_state(INET_STATE_FILE_ERROR);
        return false;
    }
    return true;
}

bool transfer::make_handles()
{
    curl_global_start();
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    if (m_easy == nullptr || m_multi == nullptr) {
        set_state(INET_STATE_SOCKET_ERROR);
        return false;
    }
    const bool http = m_kind == kind::http;
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, http ? "http" : "ftp");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, connect_timeout_ms);
    // No proxy unless a worker sets one: none from the environment either.
    curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
    // The body is stored as it arrives, so no content encoding is offered.
    curl_easy_setopt(m_easy, CURLOPT_ACCEPT_ENCODING, nullptr);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &transfer::header_callback);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &transfer::write_callback);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_PREREQFUNCTION, &transfer::prereq_callback);
    curl_easy_setopt(m_easy, CURLOPT_PREREQDATA, this);
    return true;
}

bool transfer::start(const std::string& url, const char* thread_name)
{
    m_url = url;
    curl_easy_setopt(m_easy, CURLOPT_URL, m_url.c_str());
    if (m_kind == kind::ftp) {
        set_state(INET_STATE_CONNECTING);
    }
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        set_state(INET_STATE_THREAD_FAILED);
        return false;
    }
    pthread_setname_np(m_thread.native_handle(), thread_name);
    return true;
}

void transfer::stop()
{
    if (m_thread.joinable()) {
        m_abort.store(true);
        curl_multi_wakeup(m_multi);
        m_thread.join();
    }
    if (m_file != nullptr) {
        cfile_close(m_file);
        m_file = nullptr;
    }
}

void transfer::run()
{
    curl_multi_add_handle(m_multi, m_easy);
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done && !m_abort.load()) {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy) {
                result = message->data.result;
                done = true;
            }
        }
        if (done || running == 0) {
            break;
        }
        curl_multi_poll(m_multi, nullptr, 0, poll_timeout_ms, nullptr);
    }
    curl_multi_remove_handle(m_multi, m_easy);
    if (m_abort.load()) {
        // A stopped transfer keeps the state it reached.
        return;
    }
    if (m_file != nullptr) {
        cfile_flush(m_file);
    }
    finish(result);
}

void transfer::finish(CURLcode result)
{
    const int reached = state();
    const bool connected = reached != INET_STATE_JUST_CREATED && reached != INET_STATE_CONNECTING;
    int final_state = INET_STATE_RECEIVE_ERROR;
    if (m_bad_status) {
        final_state = INET_STATE_SERVER_ERROR;
    } else if (result == CURLE_OK) {
        final_state = INET_STATE_RECEIVED;
    } else if (result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_RESOLVE_PROXY) {
        final_state = INET_STATE_HOST_NOT_FOUND;
    } else if (!connected) {
        final_state = result == CURLE_URL_MALFORMAT || result == CURLE_UNSUPPORTED_PROTOCOL
                          ? INET_STATE_UNSUPPORTED_URL
                          : INET_STATE_CANT_CONNECT;
    } else if (m_kind == kind::ftp && (reached == INET_STATE_CONNECTED || result == CURLE_LOGIN_DENIED)) {
        // Connected but never logged in: the server refused the user or the password.
        final_state = INET_STATE_LOGIN_FAILED;
    } else if (m_kind == kind::http && !m_status_seen && result != CURLE_GOT_NOTHING) {
        // Connected, but what came back was no HTTP answer.
        final_state = INET_STATE_SERVER_ERROR;
    }
    set_state(final_state);
}

void transfer::on_header_line(const char* line, std::size_t length)
{
    if (m_kind == kind::ftp) {
        // Server replies: the greeting, the login's answer and the transfer's start.
        if (state() == INET_STATE_CONNECTING) {
            set_state(INET_STATE_CONNECTED);
        }
        if (length >= 3 && std::strncmp(line, "230", 3) == 0) {
            set_state(INET_STATE_LOGGED_IN);
        } else if (length >= 3 && (std::strncmp(line, "150", 3) == 0 || std::strncmp(line, "125", 3) == 0)) {
            set_state(INET_STATE_RECEIVING);
        }
        return;
    }
    if (!m_status_seen) {
        // The status line: "HTTP/", a version, a blank and the status.
        m_status_seen = true;
        const std::string text(line, length);
        const std::size_t blank = text.find(' ');
        if (text.compare(0, 5, "HTTP/") != 0 || blank == std::string::npos ||
            std::atoi(text.c_str() + blank + 1) != 200) {
            m_bad_status = true;
        }
        return;
    }
    if (length == 0 || line[0] == '\r' || line[0] == '\n') {
        // The header ends; the body follows.
        set_state(INET_STATE_RECEIVING);
    }
}

std::size_t transfer::on_body(const char* data, std::size_t length)
{
    if (m_abort.load() || m_file == nullptr) {
        return 0;
    }
    if (state() != INET_STATE_RECEIVING) {
        set_state(INET_STATE_RECEIVING);
    }
    const int written = cfile_write(data, 1, static_cast<int>(length), m_file);
    if (written != static_cast<int>(length)) {
        m_write_failed = true;
        return 0;
    }
    m_bytes.fetch_add(written);
    return length;
}

std::size_t transfer::header_callback(char* buffer, std::size_t size, std::size_t count, void* self)
{
    auto* me = static_cast<transfer*>(self);
    const std::size_t length = size * count;
    me->on_header_line(buffer, length);
    // A status other than 200 ends the transfer before any of the body is stored.
    return me->m_bad_status || me->m_abort.load() ? 0 : length;
}

std::size_t transfer::write_callback(char* buffer, std::size_t size, std::size_t count, void* self)
{
    return static_cast<transfer*>(self)->on_body(buffer, size * count);
}

int transfer::prereq_callback(void* self, char*, char*, int, int)
{
    auto* me = static_cast<transfer*>(self);
    if (me->m_kind == kind::http) {
        me->set_state(INET_STATE_CONNECTED);
    }
    return me->m_abort.load() ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

} // namespace inetfile
