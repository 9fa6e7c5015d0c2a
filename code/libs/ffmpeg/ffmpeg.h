// Start-up of the FFmpeg libraries: the versions found at run time are checked
// against those the program was built with, and FFmpeg's own log goes into the
// debug log.
#pragma once

#include <cstdarg>

namespace libs {
namespace ffmpeg {

// Runs once per process (later calls do nothing), before any sound file or
// movie is opened through FFmpeg. A library of another major version, or of
// an older minor version, is a fatal error.
void initialize();

// Logs both versions (packed as major << 16 | minor << 8 | micro) and reports
// the fatal error for a different major or an older minor version; the micro
// part is never compared.
void check_version(const char* name, unsigned int current, unsigned int compiled);

// FFmpeg's log callback: warnings and more severe messages go to the debug log
// as "FFMPEG Log: " and FFmpeg's line with its prefix; the rest is dropped.
// Any thread that runs FFmpeg code may call it.
void ffmpeg_log_callback(void* context, int level, const char* format, va_list args);

} // namespace ffmpeg
} // namespace libs
