/*
 * Runs one HTTP download: the constructor opens the output file, makes the libcurl handles, splits
 * the URL, sets the proxy and starts the thread, in that order. The first step that fails ends the
 * constructor and leaves its state for state() to report. The object owns the transfer, and the
 * remaining calls only forward to it.
 */
#include "inetfile/chttpget.h"

#include "inetfile/inetfile_local.h"

#include <strings.h>

namespace {

constexpr std::size_t max_path_length = 200;
constexpr std::size_t max_file_name_length = 100;
constexpr long http_service_port = 80;

} // namespace

Chttpget::Chttpget(const char* url, const char* local_file, const char* proxy_host, ushort proxy_port)
    : m_transfer(std::make_unique<inetfile::transfer>(inetfile::transfer::kind::http))
{
    // The file is opened for writing before the URL is looked at, so a refused URL still creates
    // or empties the local file.
    if (!m_transfer->open_output(local_file) || !m_transfer->make_handles()) {
        return;
    }
    if (!parse_url(url)) {
        m_transfer->set_state(INET_STATE_UNSUPPORTED_URL);
        return;
    }
    CURL* handle = m_transfer->handle();
    if (proxy_host != nullptr && proxy_host[0] != '\0') {
        const std::string host(proxy_host);
        const bool v6 = host.find(':') != std::string::npos;
        const std::string proxy = "http://" + (v6 ? "[" + host + "]" : host);
        curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(handle, CURLOPT_PROXYPORT, proxy_port != 0 ? static_cast<long>(proxy_port) : http_service_port);
        // The proxy serves every host, whatever the environment lists.
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
    }
    m_transfer->start("http://" + m_host + m_path, "HTTPObjThread");
}

Chttpget::~Chttpget() = default;

bool Chttpget::parse_url(const char* url)
{
    if (url == nullptr || ::strncasecmp(url, "http:", 5) != 0) {
        return false;
    }
    std::string rest(url + 5);
    const std::size_t start = rest.find_first_not_of('/');
    rest.erase(0, start == std::string::npos ? rest.size() : start);
    // A port (or anything else after a colon) is not taken.
    if (rest.find(':') != std::string::npos || !inetfile::url_text_is_plain(rest)) {
        return false;
    }
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos || slash == 0) {
        return false;
    }
    m_host = rest.substr(0, slash);
    m_path = rest.substr(slash);
    m_file_name = rest.substr(rest.rfind('/') + 1);
    return m_path.size() <= max_path_length && m_file_name.size() <= max_file_name_length;
}

int Chttpget::state() const
{
    return m_transfer->state();
}

int Chttpget::bytes_received() const
{
    return m_transfer->bytes_received();
}

void Chttpget::abort_get()
{
    m_transfer->stop();
}
