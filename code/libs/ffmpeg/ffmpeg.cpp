/*
 * Compares the version numbers the loaded FFmpeg libraries report with those in the headers, then
 * redirects FFmpeg's messages to the program's log. A single start-up call drives it: five version
 * checks run first, then the log callback is installed, and a flag is set last to turn later calls
 * into no-ops. That flag is a plain bool without a lock, so the first call must not overlap
 * another.
 */
#include "libs/ffmpeg/ffmpeg.h"

#include "libs/ffmpeg/FFmpegHeaders.h"

#include "globalincs/pstypes.h"

namespace libs {
namespace ffmpeg {

namespace {

bool Ffmpeg_initialized = false;

// FFmpeg's warning level: anything less severe is dropped from the log.
constexpr int FFMPEG_LOG_LEVEL = AV_LOG_WARNING;

// The packed number 0x3C1F66 splits into major 0x3C = 60, minor 0x1F = 31 and micro 0x66 = 102.
unsigned int version_major(unsigned int version)
{
    return version >> 16;
}

unsigned int version_minor(unsigned int version)
{
    return (version >> 8) & 0xFF;
}

unsigned int version_micro(unsigned int version)
{
    return version & 0xFF;
}

} // namespace

void check_version(const char* name, unsigned int current, unsigned int compiled)
{
    log_printf("FFmpeg: Using %s with version %d.%d.%d. Compiled with version %d.%d.%d\n", name,
        static_cast<int>(version_major(current)), static_cast<int>(version_minor(current)),
        static_cast<int>(version_micro(current)), static_cast<int>(version_major(compiled)),
        static_cast<int>(version_minor(compiled)), static_cast<int>(version_micro(compiled)));

    // The major parts are compared first because minor numbers can only be ordered within one
    // major. Built with 60.31, a library at 60.40 passes and one at 60.3 is reported.
    if (version_major(current) != version_major(compiled)) {
        report_error(LOCATION,
            "The major version of the %s library is not the same as the one this executable was compiled with!\n"
            "Current major version is %u but this executable was compiled with major version %u.\n"
            "This may be caused by using outdated DLLs, if you downloaded these builds then try reextracting the "
            "zip file.",
            name, version_major(current), version_major(compiled));
        return;
    }
    if (version_minor(current) < version_minor(compiled)) {
        report_error(LOCATION,
            "The minor version of the %s library is not the same as the one this executable was compiled with!\n"
            "Current minor version is %u but this executable was compiled with minor version %u.\n"
            "This may be caused by using outdated DLLs, if you downloaded these builds then try reextracting the "
            "zip file.",
            name, version_minor(current), version_minor(compiled));
    }
}

void ffmpeg_log_callback(void* context, int level, const char* format, va_list args)
{
    // FFmpeg's level numbers grow as severity falls (error 16, warning 24, info 32), so larger
    // means less important. The test is needed here because FFmpeg applies its own level filter
    // only in its default callback.
    if (level > FFMPEG_LOG_LEVEL) {
        return;
    }
    char buffer[1024];
    // Being local, this starts at 1 for every call, so each piece gets a prefix and threads share
    // no state. Lines longer than the buffer are cut.
    int print_prefix = 1;
    av_log_format_line(context, level, format, args, buffer, static_cast<int>(sizeof(buffer)), &print_prefix);
    log_printf("FFMPEG Log: %s", buffer);
}

void initialize()
{
    if (Ffmpeg_initialized) {
        return;
    }
    // The compiled versions are those of the headers this program was built
    // with; FFmpeg registers its formats and codecs by itself.
    check_version("libavcodec", avcodec_version(), LIBAVCODEC_VERSION_INT);
    check_version("libavformat", avformat_version(), LIBAVFORMAT_VERSION_INT);
    check_version("libavutil", avutil_version(), LIBAVUTIL_VERSION_INT);
    check_version("libswresample", swresample_version(), LIBSWRESAMPLE_VERSION_INT);
    check_version("libswscale", swscale_version(), LIBSWSCALE_VERSION_INT);

    av_log_set_callback(&ffmpeg_log_callback);
    av_log_set_level(FFMPEG_LOG_LEVEL);

    log_printf("FFmpeg library initialized!\n");
    log_printf("FFmpeg: License: %s\n", avformat_license());
    Ffmpeg_initialized = true;
}

} // namespace ffmpeg
} // namespace libs
