/*
 * Picks a download worker by the URL's scheme, starts it and translates its state into simple
 * questions for a polling caller. At most one of the two workers exists; when the arguments or the
 * scheme are refused there is none, and the front's own status tells why. Polling only reads the
 * worker's state, while aborting or destroying the front blocks until the worker's thread has
 * ended.
 */
#include "inetfile/inetgetfile.h"

#include "inetfile/cftp.h"
#include "inetfile/chttpget.h"

#include <strings.h>

#include <chrono>
#include <new>
#include <thread>

inet_settings Inet_settings;

namespace {

// The front waits this long after starting a worker, so that its thread is
// under way when the caller first polls.
constexpr auto start_wait = std::chrono::seconds(1);

} // namespace

bool inet_state_is_error(int state)
{
    switch (state) {
    case INET_STATE_THREAD_FAILED:
    case INET_STATE_SOCKET_ERROR:
    case INET_STATE_UNSUPPORTED_URL:
    case INET_STATE_HOST_NOT_FOUND:
    case INET_STATE_CANT_CONNECT:
    case INET_STATE_LOGIN_FAILED:
    case 9:
    case INET_STATE_SERVER_ERROR:
    case 13:
    case INET_STATE_RECEIVE_ERROR:
    case INET_STATE_FILE_ERROR:
        return true;
    // States still under way, a finished download and any number not listed above all count as no
    // error.
    default:
        return false;
    }
}

InetGetFile::InetGetFile(const char* url, const char* local_file)
{
    // The null tests must come first, because the tests after them read the strings.
    if (url == nullptr || local_file == nullptr || url[0] == '\0' || local_file[0] == '\0') {
        m_status = INET_STATUS_BAD_ARGUMENTS;
    } else if (::strncasecmp(url, "http:", 5) == 0) {
        m_use_http = true;
        const char* proxy = Inet_settings.http_proxy_host.c_str();
        m_http.reset(new (std::nothrow) Chttpget(url, local_file, proxy, Inet_settings.http_proxy_port));
        if (m_http == nullptr) {
            m_status = INET_STATUS_NO_WORKER;
        }
    } else if (::strncasecmp(url, "ftp:", 4) == 0) {
        m_ftp.reset(new (std::nothrow) CFtpGet(url, local_file, Inet_settings.ftp_anonymous_password.c_str(),
            Inet_settings.ftp_port));
        if (m_ftp == nullptr) {
            m_status = INET_STATUS_NO_WORKER;
        }
    } else {
        m_status = INET_STATUS_UNKNOWN_URL;
    }
    // Reached on every branch, so the calling thread is held for a second even when no worker was
    // made.
    std::this_thread::sleep_for(start_wait);
}

InetGetFile::~InetGetFile()
{
    inet_abort();
}

int InetGetFile::worker_state() const
{
    if (m_use_http) {
        return m_http != nullptr ? m_http->state() : -1;
    }
    return m_ftp != nullptr ? m_ftp->state() : -1;
}

int InetGetFile::bytes_received() const
{
    if (m_http != nullptr) {
        return m_http->bytes_received();
    }
    return m_ftp != nullptr ? m_ftp->bytes_received() : 0;
}

bool InetGetFile::inet_is_file_error() const
{
    // Without a worker the state would be -1; testing the status first settles the refused cases
    // without asking for it.
    if (m_status != INET_STATUS_RUNNING) {
        return true;
    }
    const int state = worker_state();
    return state < 0 || inet_state_is_error(state);
}

bool InetGetFile::inet_is_connecting() const
{
    return worker_state() == INET_STATE_CONNECTING;
}

bool InetGetFile::inet_is_receiving() const
{
    return worker_state() == INET_STATE_RECEIVING;
}

bool InetGetFile::inet_is_file_received() const
{
    return worker_state() == INET_STATE_RECEIVED;
}

void InetGetFile::inet_abort()
{
    if (m_http != nullptr) {
        m_http->abort_get();
    }
    if (m_ftp != nullptr) {
        m_ftp->abort_get();
    }
}
