// Helpers shared by the reports, the log and the call-stack capture; private
// to the osapi module.
#pragma once

#include <cstdarg>
#include <string>

// printf-style formatting into a string of exactly the needed length (one
// sizing pass, one formatting pass), so that no report or log line is cut.
// `args` is left untouched: the function works on its own copies.
std::string dialogs_vformat(const char* format, va_list args);
