// The FTP download worker: logs in (as "anonymous" unless the URL names a
// user), fetches one file in binary mode over a passive data connection and
// writes it into the local file.
#pragma once

#include "globalincs/pstypes.h"

#include <memory>
#include <string>

namespace inetfile {
class transfer;
}

class CFtpGet {
public:
    // Opens the local file, checks the URL and starts the thread
    // "FTPObjThread"; each failure leaves its state.
    CFtpGet(const char* url, const char* local_file, const char* password, ushort port);
    ~CFtpGet();
    CFtpGet(const CFtpGet&) = delete;
    CFtpGet& operator=(const CFtpGet&) = delete;

    int state() const;
    int bytes_received() const;
    void abort_get();

    const std::string& user() const { return m_user; }
    const std::string& host() const { return m_host; }
    const std::string& directory() const { return m_directory; }
    const std::string& file_name() const { return m_file_name; }

private:
    bool parse_url(const char* url);

    std::string m_user = "anonymous";
    std::string m_host;
    std::string m_directory;
    std::string m_file_name;
    std::unique_ptr<inetfile::transfer> m_transfer;
};
