/*
 * Builds each log line and passes it to the generic log. multi_log_string stamps the line itself,
 * because the standalone window shows the same text, while multi_log_printf leaves the stamp to
 * generic_log_write through its last argument.
 */
#include "network/multi_log.h"

#include "network/multi.h"
#include "network/stand_gui.h"

#include "cfile/generic_log.h"
#include "osapi/dialogs.h"

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Appends as much of text as the line holds, always leaving it terminated.
void append_cut(char* line, std::size_t size, const char* text)
{
    // With a size of 8 and "abc" in the line, used is 3, so at most 4 characters are added and the
    // terminator lands in the last place, 7.
    const std::size_t used = std::strlen(line);
    if (used + 1 >= size) {
        return;
    }
    const std::size_t length = ::strnlen(text, size - used - 1);
    std::memcpy(line + used, text, length);
    line[used + length] = '\0';
}

} // namespace

void multi_log_string(const char* text)
{
    if (text == nullptr) {
        return;
    }
    char stamp_text[128] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    // When the local time cannot be had, the stamp stays empty and the text is still logged.
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(stamp_text, sizeof(stamp_text), "%m/%d %H:%M:%S~   ", &local);
    }
    char line[GENERIC_LOG_LINE_LEN] = "";
    append_cut(line, sizeof(line), stamp_text);
    append_cut(line, sizeof(line), text);
    generic_log_write(LOGFILE_MULTI_LOG, line, false);
    if ((Game_mode & GM_STANDALONE_SERVER) != 0) {
        standalone_add_log_line(line);
    }
}

void multi_log_printf(const char* format, ...)
{
    if (format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    const std::string text = dialogs_vformat(format, args);
    va_end(args);
    generic_log_write(LOGFILE_MULTI_LOG, text.c_str(), true);
}
