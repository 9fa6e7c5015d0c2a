// The generic logs: a fixed table of named text files that other modules
// append lines to through the file layer's text output.
#include "cfile/generic_log.h"

#include "cfile/cfile.h"

#include "osapi/dialogs.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

// The index picks the row, so the order has to match LOGFILE_MULTI_LOG (0) and LOGFILE_EVENT_LOG
// (1). Both logs start closed.
generic_log_file Generic_logs[MAX_LOGFILES] = {
    {"multi.log", nullptr},
    {"event.log", nullptr},
};

namespace {

bool genlog_valid_index(int index)
{
    return index >= 0 && index < MAX_LOGFILES;
}

} // namespace

bool generic_log_open(int index)
{
    if (!genlog_valid_index(index)) {
        return false;
    }
    generic_log_file& log = Generic_logs[index];
    // An open log is left alone: opening its file again with "wt" would empty it and drop the
    // first stream without closing it.
    if (log.cfp == nullptr) {
        log.cfp = cfile_open(LOCATION, log.filename, "wt", CFILE_NORMAL, CF_TYPE_DATA);
    }
    return log.cfp != nullptr;
}

void generic_log_close(int index)
{
    if (!genlog_valid_index(index) || Generic_logs[index].cfp == nullptr) {
        return;
    }
    cfile_close(Generic_logs[index].cfp);
    // Marks the log as closed, so later writes return early and generic_log_open can open it
    // again.
    Generic_logs[index].cfp = nullptr;
}

void generic_log_write(int index, const char* text, bool add_time)
{
    if (!genlog_valid_index(index) || Generic_logs[index].cfp == nullptr || text == nullptr) {
        return;
    }
    // One byte more than a line keeps, for the newline.
    char line[GENERIC_LOG_LINE_LEN + 1];
    std::size_t used = 0;
    if (add_time) {
        const std::time_t now = std::time(nullptr);
        std::tm local = {};
        // When the local time cannot be had, the line goes out without a stamp.
        if (localtime_r(&now, &local) != nullptr) {
            used = std::strftime(line, GENERIC_LOG_LINE_LEN, "%m/%d %H:%M:%S~   ", &local);
        }
    }
    // The stamp counts against the line's limit: its 18 characters leave 1023 - 18 = 1005 for the
    // text. The newline then lands at index 1023 at the latest and the terminator at 1024, the
    // last byte of the buffer.
    const std::size_t room = static_cast<std::size_t>(GENERIC_LOG_LINE_LEN - 1) - used;
    const std::size_t length = ::strnlen(text, room);
    std::memcpy(line + used, text, length);
    used += length;
    line[used++] = '\n';
    line[used] = '\0';
    cfile_stream* cfp = Generic_logs[index].cfp;
    cfile_put_string(line, cfp);
    cfile_flush(cfp);
}

void generic_log_printf(int index, const char* format, ...)
{
    if (format == nullptr || !genlog_valid_index(index) || Generic_logs[index].cfp == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    const std::string text = dialogs_vformat(format, args);
    va_end(args);
    generic_log_write(index, text.c_str(), false);
}
