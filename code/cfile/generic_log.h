// The engine's small named text logs beside the debug log: one for the
// multiplayer code and one for mission events. Callers append lines by log
// index; a log that is not open takes nothing.
#pragma once

#include "globalincs/pstypes.h"

struct cfile_stream;

enum : int { LOGFILE_MULTI_LOG = 0, LOGFILE_EVENT_LOG = 1, MAX_LOGFILES = 2 };

constexpr int GENERIC_LOG_NAME_LEN = 32;
// A line (time stamp included, newline not) keeps at most
// GENERIC_LOG_LINE_LEN - 1 characters; the rest is cut off.
constexpr int GENERIC_LOG_LINE_LEN = 1024;

struct generic_log_file {
    char filename[GENERIC_LOG_NAME_LEN]; // "multi.log", "event.log"
    cfile_stream* cfp;                   // nullptr while the log is closed
};

// Indexed by LOGFILE_*. Open files are owned here: close a log before the
// file layer shuts down.
extern generic_log_file Generic_logs[MAX_LOGFILES];

// Creates (or empties) the log's file in the data folder and opens it; false
// when the index is out of range or the file cannot be created. An open log
// stays as it is.
bool generic_log_open(int index);
void generic_log_close(int index);

// Appends text and a newline to the log when it is open, the local time first
// ("03/05 14:07:09~   ") when add_time is set; the file is flushed after each
// line. A line too long is cut, never refused.
void generic_log_write(int index, const char* text, bool add_time);
// Formats text of any length and writes it without time stamp.
void generic_log_printf(int index, const char* format, ...) KEST_PRINTF_FORMAT(2, 3);
