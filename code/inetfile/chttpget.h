// The HTTP download worker: one GET of a URL without a port, directly or
// through a proxy, whose body is written into the local file when the server
// answers 200.
#pragma once

#include "globalincs/pstypes.h"

#include <memory>
#include <string>

namespace inetfile {
class transfer;
}

class Chttpget {
public:
    // Opens the local file, checks the URL and starts the thread
    // "HTTPObjThread"; each failure leaves its state. An empty proxy host
    // means no proxy.
    Chttpget(const char* url, const char* local_file, const char* proxy_host = nullptr, ushort proxy_port = 0);
    ~Chttpget();
    Chttpget(const Chttpget&) = delete;
    Chttpget& operator=(const Chttpget&) = delete;

    int state() const;
    int bytes_received() const;
    void abort_get();

    const std::string& host() const { return m_host; }
    const std::string& path() const { return m_path; }
    const std::string& file_name() const { return m_file_name; }

private:
    // Splits the URL; false when it is not one this worker takes.
    bool parse_url(const char* url);

    std::string m_host;
    std::string m_path;
    std::string m_file_name;
    std::unique_ptr<inetfile::transfer> m_transfer;
};
