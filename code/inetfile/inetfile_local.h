// The transfer both download workers stand on: one libcurl transfer run on a
// thread the transfer owns. The thread writes the output file and the state
// word; the main thread reads the state, and stops the thread through the
// abort flag and a wake-up of the transfer's poll, then joins it.
#pragma once

#include "inetfile/inetgetfile.h"

#include <curl/curl.h>

#include <atomic>
#include <string>
#include <thread>

struct cfile_stream;

namespace inetfile {

// Checks a URL's text once its scheme and slashes are off: no blank or
// control character, and within the length the workers keep.
bool url_text_is_plain(const std::string& text);

class transfer {
public:
    enum class kind { http, ftp };

    explicit transfer(kind k);
    // Stops and joins the thread, then closes the file.
    ~transfer();
    transfer(const transfer&) = delete;
    transfer& operator=(const transfer&) = delete;

    // Main thread, before start. Each false leaves the failure's state.
    bool open_output(const char* local_file);
    bool make_handles();
    // The options of the one request, set on the handle before the start.
    CURL* handle() { return m_easy; }
    // Starts the thread under the name; false (state 0) when it cannot.
    bool start(const std::string& url, const char* thread_name);

    // Ends the transfer where it stands and joins the thread; the output
    // file is closed afterwards. Safe to call more than once.
    void stop();

    int state() const { return m_state.load(); }
    void set_state(int state) { m_state.store(state); }
    int bytes_received() const { return m_bytes.load(); }

private:
    void run();
    // The final state from libcurl's result.
    void finish(CURLcode result);
    void on_header_line(const char* line, std::size_t length);
    std::size_t on_body(const char* data, std::size_t length);

    static std::size_t header_callback(char* buffer, std::size_t size, std::size_t count, void* self);
    static std::size_t write_callback(char* buffer, std::size_t size, std::size_t count, void* self);
    static int prereq_callback(void* self, char* conn_primary_ip, char* conn_local_ip, int conn_primary_port,
        int conn_local_port);

    kind m_kind;
    std::atomic<int> m_state{INET_STATE_JUST_CREATED};
    std::atomic<int> m_bytes{0};
    std::atomic<bool> m_abort{false};
    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    cfile_stream* m_file = nullptr;
    std::string m_url;
    std::thread m_thread;
    // Worker thread only, while it runs.
    bool m_status_seen = false;
    bool m_bad_status = false;
    bool m_write_failed = false;
};

} // namespace inetfile
