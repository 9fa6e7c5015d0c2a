// Base types, limits and the failure-report and logging entry points that every
// engine source uses. The reports and the log are implemented by the osapi
// module (dialogs.cpp, outwnd.cpp); this header only declares them so that it
// stays cheap to include.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

using ubyte = std::uint8_t;
using sbyte = std::int8_t;
using ushort = std::uint16_t;
using uint = std::uint32_t;
using ulong = unsigned long;
using fix = int; // 16.16 fixed point

// The project-wide string alias.
using QRT_string = std::string;

constexpr int MAX_PATH_LEN = 256;
constexpr int NAME_LENGTH = 32;
// Ship classes a table may define; per-class counters are this long.
constexpr int MAX_SHIP_CLASSES = 500;

#if defined(__GNUC__)
#define KEST_PRINTF_FORMAT(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#define KEST_NORETURN __attribute__((noreturn))
#else
#define KEST_PRINTF_FORMAT(fmt_index, first_arg)
#define KEST_NORETURN
#endif

// Source location of the caller, for the report functions.
#define LOCATION __FILE__, __LINE__

// ---- Failure reports (implemented in osapi/dialogs.cpp) ----
// Returns only when the user chose Debug and execution resumed in a debugger.
void report_assertion_failure(const char* expression, const char* file, int line, const char* format = nullptr, ...)
    KEST_PRINTF_FORMAT(4, 5);
void report_error(const char* file, int line, const char* format, ...) KEST_PRINTF_FORMAT(3, 4);
void report_warning(const char* file, int line, const char* format, ...) KEST_PRINTF_FORMAT(3, 4);
void report_release_warning(const char* file, int line, const char* format, ...) KEST_PRINTF_FORMAT(3, 4);
void report_extra_warning(const char* file, int line, const char* format, ...) KEST_PRINTF_FORMAT(3, 4);
void report_trap(const char* file, int line);
void report_out_of_memory();

// Number of warnings raised so far (also those dropped in non-interactive runs).
extern int warning_count;
// Number of errors reported so far (report_error, parse errors included).
extern int error_count;

// ---- Debug log (implemented in osapi/outwnd.cpp) ----
void log_printf(const char* format, ...) KEST_PRINTF_FORMAT(1, 2);
void log_printf_category(const char* category, const char* format, ...) KEST_PRINTF_FORMAT(2, 3);

// ---- Assertions ----
// Assert and Assertion are checks of program invariants: active in the fast
// debug build, compiled out of the release build. Bounds that outside data can
// cross are never checked by these alone.
#if defined(NDEBUG)
// Nothing is evaluated, but the check still compiles, so that a value or a
// helper only an assertion reads still counts as read.
#define Assert(expr)                                                                                                   \
    do {                                                                                                               \
        if (false) {                                                                                                   \
            (void)(expr);                                                                                              \
        }                                                                                                              \
    } while (false)
#define Assertion(expr, ...)                                                                                           \
    do {                                                                                                               \
        if (false) {                                                                                                   \
            (void)(expr);                                                                                              \
            report_assertion_failure(#expr, __FILE__, __LINE__, __VA_ARGS__);                                          \
        }                                                                                                              \
    } while (false)
#define KEST_EXTRA_CHECKS 0
#else
#define Assert(expr)                                                                                                   \
    do {                                                                                                               \
        if (!(expr)) {                                                                                                 \
            report_assertion_failure(#expr, __FILE__, __LINE__);                                                       \
        }                                                                                                              \
    } while (false)
#define Assertion(expr, ...)                                                                                           \
    do {                                                                                                               \
        if (!(expr)) {                                                                                                 \
            report_assertion_failure(#expr, __FILE__, __LINE__, __VA_ARGS__);                                          \
        }                                                                                                              \
    } while (false)
#define KEST_EXTRA_CHECKS 1
#endif

// Verify stays in both builds.
#define Verify(expr)                                                                                                   \
    do {                                                                                                               \
        if (!(expr)) {                                                                                                 \
            report_assertion_failure(#expr, __FILE__, __LINE__);                                                       \
        }                                                                                                              \
    } while (false)

// Breakpoint trap with a log line; returns when a debugger resumes.
#define Int3() report_trap(__FILE__, __LINE__)

#define UNREACHABLE(...) report_error(__FILE__, __LINE__, __VA_ARGS__)

template <typename T, std::size_t N>
constexpr std::size_t array_size(const T (&)[N]) noexcept
{
    return N;
}
