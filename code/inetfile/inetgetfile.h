// Downloads of small files (the online lobby's banner list and banner images)
// from web and FTP servers. An InetGetFile starts one worker on a thread of
// its own; the main thread polls the worker's state until the file is
// received or the download failed, and then deletes the front.
#pragma once

#include "globalincs/pstypes.h"

#include <memory>
#include <string>

class Chttpget;
class CFtpGet;

// The worker's state, written by its thread and read by the main thread.
constexpr int INET_STATE_THREAD_FAILED = 0;    // the thread could not start
constexpr int INET_STATE_SOCKET_ERROR = 1;     // no transfer could be made
constexpr int INET_STATE_UNSUPPORTED_URL = 2;
constexpr int INET_STATE_CONNECTING = 3;       // FTP: the thread has started
constexpr int INET_STATE_HOST_NOT_FOUND = 4;
constexpr int INET_STATE_CANT_CONNECT = 5;
constexpr int INET_STATE_CONNECTED = 6;
constexpr int INET_STATE_LOGIN_FAILED = 7;     // FTP
constexpr int INET_STATE_LOGGED_IN = 8;        // FTP
constexpr int INET_STATE_SERVER_ERROR = 10;    // HTTP: a status other than 200
constexpr int INET_STATE_RECEIVING = 11;
constexpr int INET_STATE_RECEIVED = 12;
constexpr int INET_STATE_RECEIVE_ERROR = 14;
constexpr int INET_STATE_FILE_ERROR = 15;      // the local file could not be created
constexpr int INET_STATE_JUST_CREATED = 16;

// The front's own status.
constexpr int INET_STATUS_RUNNING = 0;
constexpr int INET_STATUS_BAD_ARGUMENTS = 1;
constexpr int INET_STATUS_UNKNOWN_URL = 3;     // neither "http:" nor "ftp:"
constexpr int INET_STATUS_NO_WORKER = 7;

// Settings of the downloads; main thread only, read when a download starts.
struct inet_settings {
    // HTTP downloads go through this proxy when its host is not empty; port 0
    // is the "http" service's port.
    std::string http_proxy_host;
    ushort http_proxy_port = 0;
    // URLs carry no port: FTP servers are reached at this one.
    ushort ftp_port = 21;
    // The password of an anonymous FTP login.
    std::string ftp_anonymous_password = "guest@localhost";
};
extern inet_settings Inet_settings;

class InetGetFile {
public:
    // Starts downloading url into local_file, a full path as
    // cfile_default_path gives it, and returns after waiting one second.
    InetGetFile(const char* url, const char* local_file);
    // Stops the worker, waits for its thread to end and closes the file.
    ~InetGetFile();
    InetGetFile(const InetGetFile&) = delete;
    InetGetFile& operator=(const InetGetFile&) = delete;

    // A non-zero status, or a worker state that ends the download unsuccessfully.
    bool inet_is_file_error() const;
    bool inet_is_connecting() const;
    bool inet_is_receiving() const;
    bool inet_is_file_received() const;
    // Ends the transfer where it stands; the thread has ended when this returns.
    void inet_abort();

    int status() const { return m_status; }
    // The worker's state; -1 without a worker.
    int worker_state() const;
    // Bytes written to the local file so far.
    int bytes_received() const;

private:
    int m_status = INET_STATUS_RUNNING;
    bool m_use_http = false;
    std::unique_ptr<Chttpget> m_http;
    std::unique_ptr<CFtpGet> m_ftp;
};

// Whether a worker state ends a download unsuccessfully.
bool inet_state_is_error(int state);
