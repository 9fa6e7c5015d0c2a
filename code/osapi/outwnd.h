// Debug log: printf-style lines under category names, written to
// "data/kest2_open.log" below the configuration folder (or to standard output
// with "-stdout_log") and filtered by "data/debug_filter.cfg". log_printf and
// log_printf_category themselves are declared in globalincs/pstypes.h.
#pragma once

// Writes a finished text under a category: dropped while the log is closed, in
// exception mode, or when the category is switched off. A category met for the
// first time joins the filter (and the filter file, once it has been loaded).
void log_write(const char* category, const char* text);

// Reads the filter file into the category list; without one only "general",
// "error" and "warning" are shown and a notice says so.
void load_debug_filter();

// Opens the log (truncating an earlier one) and writes the opening line.
void open_debug_log();
// Writes the closing line with the date and closes the log.
void close_debug_log();

// Returns the log to its state at program start: closed, no categories, no
// filter. Tests use it to start over within one process.
void outwnd_reset();
