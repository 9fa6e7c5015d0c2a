/*
 * Fetches one file over FTP by splitting the URL, setting up a curl handle and handing the work to
 * a shared transfer object. The constructor does all the setup and starts the transfer; the other
 * methods only query or stop it.
 */
#include "inetfile/cftp.h"

#include "inetfile/inetfile_local.h"

#include <strings.h>

CFtpGet::CFtpGet(const char* url, const char* local_file, const char* password, ushort port)
    : m_transfer(std::make_unique<inetfile::transfer>(inetfile::transfer::kind::ftp))
{
    // The handle exists only after make_handles succeeds, so this precedes every option below. On
    // failure nothing is started.
    if (!m_transfer->open_output(local_file) || !m_transfer->make_handles()) {
        return;
    }
    if (!parse_url(url)) {
        m_transfer->set_state(INET_STATE_UNSUPPORTED_URL);
        return;
    }
    CURL* handle = m_transfer->handle();
    curl_easy_setopt(handle, CURLOPT_USERNAME, m_user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, password != nullptr ? password : "");
    curl_easy_setopt(handle, CURLOPT_PORT, static_cast<long>(port));
    // Passive data connections, EPSV first, binary transfers.
    curl_easy_setopt(handle, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);
    std::string remote = m_directory.empty() ? m_file_name : m_directory + "/" + m_file_name;
    m_transfer->start("ftp://" + m_host + "/" + remote, "FTPObjThread");
}

CFtpGet::~CFtpGet() = default;

bool CFtpGet::parse_url(const char* url)
{
    if (url == nullptr || ::strncasecmp(url, "ftp:", 4) != 0) {
        return false;
    }
    std::string rest(url + 4);
    const std::size_t start = rest.find_first_not_of('/');
    rest.erase(0, start == std::string::npos ? rest.size() : start);
    // A colon after the scheme is refused, so neither a port nor a password can be given in the
    // URL; both come from the constructor's arguments.
    if (rest.find(':') != std::string::npos || !inetfile::url_text_is_plain(rest)) {
        return false;
    }
    const std::size_t first = rest.find('/');
    if (first == std::string::npos || first == 0) {
        return false;
    }
    m_host = rest.substr(0, first);
    // "user@host" names the user to log in as.
    const std::size_t at = m_host.rfind('@');
    if (at != std::string::npos) {
        m_user = m_host.substr(0, at);
        m_host.erase(0, at + 1);
        if (m_user.empty() || m_host.empty()) {
            return false;
        }
    }
    const std::size_t last = rest.rfind('/');
    // With a single slash, last equals first and the directory is empty. A trailing slash leaves
    // no file name and fails.
    m_directory = last > first ? rest.substr(first + 1, last - first - 1) : std::string();
    m_file_name = rest.substr(last + 1);
    return !m_file_name.empty();
}

int CFtpGet::state() const
{
    return m_transfer->state();
}

int CFtpGet::bytes_received() const
{
    return m_transfer->bytes_received();
}

void CFtpGet::abort_get()
{
    m_transfer->stop();
}
