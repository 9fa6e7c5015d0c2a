// The multiplayer log "multi.log": one line per notable network event, each
// with the local date and time. A standalone server also shows the lines of
// multi_log_string in its window. Nothing is written while the log is closed.
#pragma once

#include "globalincs/pstypes.h"

// Writes the time stamp and the text as one line (cut at 1023 characters); a
// null text writes nothing.
void multi_log_string(const char* text);
// Formats the text and writes it with the time stamp; never shown in the
// standalone server's window.
void multi_log_printf(const char* format, ...) KEST_PRINTF_FORMAT(1, 2);
