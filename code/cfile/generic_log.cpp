// The generic logs: a fixed table of named text files that other modules
// append lines to through the file layer's text output.
#include "cfile/generic_log.h"

#include "cfile/cfile.h"

#include "osapi/dialogs.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>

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
    Generic_logs[index].cfp = nullptr;
}

void generic_log_write(int index, const char* text, bool add_time)
{
    if (!genlog_valid_index(index) || Generic_logs[index].cfp == nullptr || text == nullptr) {
        return;
    }
    char line[GENERIC_LOG_LINE_LEN];
    line[0] = '\0';
    if (add_time) {
        const std::time_t now = std::time(nullptr);
        std::tm local = {};
        if (localtime_r(&now, &local) != nullptr) {
            std::strftime(line, sizeof(line), "%m/%d %H:%M:%S~   ", &local);
        }
    }
    // A line that does not fit is reported by the bounded append, which
    // empties the buffer: nothing of it is written then.
    if (safe_string_append(LOCATION, line, sizeof(line), text) != 0 ||
        safe_string_append(LOCATION, line, sizeof(line), "\n") != 0) {
        return;
    }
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
