/*
 * Passes a log line on only when the log is open and its category is switched on, then writes and
 * flushes it. The printf-style entry points format their text and hand it to log_write, which
 * looks up the category, adds an unknown one if the filter state allows it, and writes. Stream,
 * filter state and category list are shared under one recursive lock. Categories come from the
 * filter file, from three fixed names when that file is missing, or from the logged lines
 * themselves. Opening and closing log their own lines by the same path, so the order in which they
 * change the shared state matters.
 */
#include "osapi/outwnd.h"

#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include "globalincs/switches.h"

#include <sys/stat.h>
#include <strings.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct outwnd_category {
    char name[NAME_LENGTH];
    ubyte enabled;
};

// Filter states.
constexpr int Outwnd_filter_read = 0;
constexpr int Outwnd_filter_missing = 1;     // no filter file, notice still to be written
constexpr int Outwnd_filter_missing_told = 2; // no filter file, notice written

const char* const Outwnd_filter_name = "debug_filter.cfg";
constexpr int Outwnd_filter_line_length = 34;

// log_write may re-enter itself: a line that adds a category can raise a
// report, and every report writes to the log first.
std::recursive_mutex Outwnd_lock;
// Atomic because outwnd_write_va and log_write test it before the lock is taken.
std::atomic<bool> Outwnd_open{false};
FILE* Outwnd_stream = nullptr;
// False for stdout, which has to stay open for the rest of the program when the log closes.
bool Outwnd_owns_stream = false;
int Outwnd_filter_state = Outwnd_filter_read;
// Until load_debug_filter has run, new categories stay in memory only, so that an existing filter
// file is not overwritten before it has been read.
bool Outwnd_filter_loaded = false;

std::vector<outwnd_category>& outwnd_categories()
{
    static std::vector<outwnd_category> list;
    return list;
}

// These names start switched on and a filter file cannot switch them off: a line "-Error" loads as
// enabled and is saved back as "+Error".
bool outwnd_is_builtin(const char* name)
{
    return strcasecmp(name, "general") == 0 || strcasecmp(name, "error") == 0 || strcasecmp(name, "warning") == 0;
}

std::string outwnd_filter_relative_path()
{
    return std::string("data/") + Outwnd_filter_name;
}

// The local time as the opening and closing lines show it.
std::string outwnd_now_text()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[50];
    // On a result of 0 the buffer's contents are unspecified, so it is made an empty string.
    if (std::strftime(text, sizeof(text), "%a %b %d %H:%M:%S %Y", &local) == 0) {
        text[0] = '\0';
    }
    return text;
}

// Rewrites the whole file from the list, one line per category such as "+General". Called with the
// lock held. If the file cannot be opened, the list simply stays in memory.
void outwnd_write_filter_file()
{
    FILE* fp = std::fopen(os_native_path(config_file_path(outwnd_filter_relative_path())).c_str(), "w");
    if (fp == nullptr) {
        return;
    }
    for (const auto& category : outwnd_categories()) {
        std::fprintf(fp, "%c%s\n", category.enabled ? '+' : '-', category.name);
    }
    std::fclose(fp);
}

void outwnd_write_va(const char* category, const char* format, va_list args)
{
    // Tested before formatting, so that a line bound to be dropped costs no formatting work.
    if (category == nullptr || format == nullptr || !Outwnd_open || dialog_exception_mode) {
        return;
    }
    std::string text = dialogs_vformat(format, args);
    log_write(category, text.c_str());
}

} // namespace

void log_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    outwnd_write_va("General", format, args);
    va_end(args);
}

void log_printf_category(const char* category, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    outwnd_write_va(category, format, args);
    va_end(args);
}

void log_write(const char* id, const char* text)
{
    if (dialog_exception_mode || id == nullptr || text == nullptr || !Outwnd_open) {
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(Outwnd_lock);
    // Looked at again under the lock, since another thread may have closed the log after the test
    // above.
    if (Outwnd_stream == nullptr) {
        return;
    }

    if (Outwnd_filter_state == Outwnd_filter_missing) {
        // The state must change before the notice is written: the nested calls come through here
        // too and would otherwise recurse without end. The notice appears even if the line that
        // triggered it is then dropped.
        Outwnd_filter_state = Outwnd_filter_missing_told;
        log_write("general", "==========================================================================\n");
        log_write("general", "DEBUG SPEW: No debug_filter.cfg found, so only general, error, and warning\n");
        log_write("general", "categories can be shown and no debug_filter.cfg info will be saved.\n");
        log_write("general", "==========================================================================\n");
    }

    auto& categories = outwnd_categories();
    const outwnd_category* found = nullptr;
    for (const auto& category : categories) {
        if (strcasecmp(category.name, id) == 0) {
            found = &category;
            break;
        }
    }

    if (found != nullptr) {
        if (!found->enabled) {
            return;
        }
    } else {
        // Without a filter file the list takes no new names, so a line under an unlisted category
        // such as "Parse" is dropped.
        if (Outwnd_filter_state != Outwnd_filter_read) {
            return;
        }
        Assert(strlen(id)+1 < NAME_LENGTH);
        outwnd_category entry{};
        safe_string_copy(LOCATION, entry.name, sizeof(entry.name), id);
        // A new "Parse" starts switched off: its first line is still written below, later ones
        // return early above.
        entry.enabled = outwnd_is_builtin(id) ? 1 : 0;
        categories.push_back(entry);
        if (Outwnd_filter_loaded) {
            outwnd_write_filter_file();
        }
        // The line that introduced the category is written even when it was
        // added switched off.
    }

    std::fputs(text, Outwnd_stream);
    // Flushed line by line, so that lines already logged are not left in the stream's buffer if
    // the program crashes.
    std::fflush(Outwnd_stream);
}

void load_debug_filter()
{
    std::lock_guard<std::recursive_mutex> guard(Outwnd_lock);
    Outwnd_filter_loaded = true;

    std::string relative = outwnd_filter_relative_path();
    FILE* fp = std::fopen(os_native_path(config_file_path(relative)).c_str(), "r");
    auto& categories = outwnd_categories();
    if (fp == nullptr) {
        Outwnd_filter_state = Outwnd_filter_missing;
        for (const char* name : {"error", "general", "warning"}) {
            outwnd_category entry{};
            std::strcpy(entry.name, name);
            entry.enabled = 1;
            categories.push_back(entry);
        }
        return;
    }

    Outwnd_filter_state = Outwnd_filter_read;
    char inbuf[Outwnd_filter_line_length + 1];
    while (std::fgets(inbuf, sizeof(inbuf), fp) != nullptr) {
        if (inbuf[0] != '+' && inbuf[0] != '-') {
            continue;
        }
        // One line end, whether the file was written here or on Windows.
        std::size_t length = std::strlen(inbuf);
        if (length > 0 && inbuf[length - 1] == '\n') {
            inbuf[--length] = '\0';
            // A '\r' left at the end of the name would keep log_write from ever matching the
            // category.
            if (length > 0 && inbuf[length - 1] == '\r') {
                inbuf[--length] = '\0';
            }
        }
        Assert(strlen(inbuf+1) < NAME_LENGTH);
        outwnd_category entry{};
        safe_string_copy(LOCATION, entry.name, sizeof(entry.name), inbuf + 1);
        entry.enabled = (inbuf[0] == '+' || outwnd_is_builtin(entry.name)) ? 1 : 0;
        categories.push_back(entry);
    }
    if (std::ferror(fp)) {
        log_printf_category("Error", "Error reading \"%s\"\n", relative.c_str());
    }
    std::fclose(fp);
}

void open_debug_log()
{
    std::lock_guard<std::recursive_mutex> guard(Outwnd_lock);
    // A second call while a stream is held does nothing, as reopening the file would truncate the
    // running log.
    if (Outwnd_open || dialog_exception_mode || Outwnd_stream != nullptr) {
        return;
    }

    std::string display_name;
    if (Cmdline_stdout_log) {
        Outwnd_stream = stdout;
        Outwnd_owns_stream = false;
        display_name = "<stdout>";
    } else {
        const char* name = "mv2_open.log";
        if (Kest_running) {
            name = "kest2_open.log";
        } else if (Cmdline_standalone) {
            name = "mv2_standalone.log";
        }
        ::mkdir(os_native_path(config_file_path("data")).c_str(), 0777);

        display_name = config_file_path(std::string("data/") + name);
        Outwnd_stream = std::fopen(os_native_path(display_name).c_str(), "wb");
        Outwnd_owns_stream = Outwnd_stream != nullptr;
    }

    // Raised before the opening lines below, which log_write would drop while the flag is false.
    Outwnd_open = Outwnd_stream != nullptr;
    if (!Outwnd_open) {
        std::fprintf(stderr, "Error opening %s\n", display_name.c_str());
        return;
    }

    log_printf_category("General", "Opened log '%s', %s ...\n", display_name.c_str(), outwnd_now_text().c_str());
    log_printf("Legacy config mode is %s.\nReason: %s\n", legacy_config_mode_active() ? "ENABLED" : "DISABLED",
               legacy_config_mode_reason());
}

void close_debug_log()
{
    std::lock_guard<std::recursive_mutex> guard(Outwnd_lock);
    if (!dialog_exception_mode && Outwnd_stream != nullptr) {
        // Has to come before the stream and the flag are cleared, or log_write would drop it.
        log_printf_category("General", "... Log closed, %s\n", outwnd_now_text().c_str());
        if (Outwnd_owns_stream) {
            std::fclose(Outwnd_stream);
        }
        Outwnd_stream = nullptr;
        Outwnd_owns_stream = false;
    }
    Outwnd_open = false;
}

// Unlike close_debug_log, this writes no closing line and closes an owned file even in exception
// mode.
void outwnd_reset()
{
    std::lock_guard<std::recursive_mutex> guard(Outwnd_lock);
    if (Outwnd_stream != nullptr && Outwnd_owns_stream) {
        std::fclose(Outwnd_stream);
    }
    Outwnd_stream = nullptr;
    Outwnd_owns_stream = false;
    Outwnd_open = false;
    Outwnd_filter_state = Outwnd_filter_read;
    Outwnd_filter_loaded = false;
    outwnd_categories().clear();
}
