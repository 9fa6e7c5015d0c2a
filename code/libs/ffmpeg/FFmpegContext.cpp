#include "libs/ffmpeg/FFmpegContext.h"

#include "libs/ffmpeg/FFmpegHeaders.h"

#include "cfile/cfile.h"

#include <cerrno>
#include <limits>

namespace libs {
namespace ffmpeg {

namespace {

constexpr int IO_BUFFER_SIZE = 8192;

QRT_string ffmpeg_error_text(int code)
{
    char text[1024];
    av_strerror(code, text, sizeof(text));
    return text;
}

// A data file must not make FFmpeg open anything else: a playlist or
// concatenation format would otherwise read other paths or URLs it names. The
// nested opens of the format context are refused here, and an empty protocol
// list refuses those of the contexts such formats make for themselves.
int refuse_nested_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

} // namespace

int FFmpegContext::readFunction(void* opaque, uint8_t* buffer, int size)
{
    auto* file = static_cast<cfile_stream*>(opaque);
    const int read = cfread(buffer, 1, size, file);
    return read > 0 ? read : -1;
}

int64_t FFmpegContext::seekFunction(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<cfile_stream*>(opaque);
    if (whence == AVSEEK_SIZE) {
        return cfilelength(file);
    }
    int origin = CF_SEEK_SET;
    if (whence == SEEK_CUR) {
        origin = CF_SEEK_CUR;
    } else if (whence == SEEK_END) {
        origin = CF_SEEK_END;
    }
    if (offset < std::numeric_limits<int>::min() || offset > std::numeric_limits<int>::max()) {
        return -1;
    }
    if (cfile_seek(file, static_cast<int>(offset), origin) != 0) {
        return -1;
    }
    return static_cast<int64_t>(cftell(file));
}

FFmpegContext::FFmpegContext(cfile_stream* file) : m_file(file)
{
    Assertion(file != nullptr, "Invalid file pointer passed!");
}

FFmpegContext::~FFmpegContext()
{
    // The format context is flagged as using our own I/O, so FFmpeg leaves
    // the I/O context and its buffer (which it may have replaced) to us.
    if (m_ctx != nullptr) {
        m_ctx->pb = nullptr;
        avformat_close_input(&m_ctx);
    }
    if (m_io != nullptr) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_file != nullptr) {
        cfile_close(m_file);
        m_file = nullptr;
    }
}

std::unique_ptr<FFmpegContext> FFmpegContext::createContext(cfile_stream* file)
{
    Assertion(file != nullptr, "File pointer must be valid!");
    if (file == nullptr) {
        throw FFmpegException("Failed to open file!");
    }
    std::unique_ptr<FFmpegContext> instance(new FFmpegContext(file));

    instance->m_ctx = avformat_alloc_context();
    if (instance->m_ctx == nullptr) {
        throw FFmpegException("Failed to allocate context!");
    }

    auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER_SIZE));
    if (buffer == nullptr) {
        throw FFmpegException("Failed to allocate IO buffer!");
    }
    instance->m_io =
        avio_alloc_context(buffer, IO_BUFFER_SIZE, 0, file, &FFmpegContext::readFunction, nullptr, &FFmpegContext::seekFunction);
    if (instance->m_io == nullptr) {
        av_free(buffer);
        throw FFmpegException("Failed to allocate IO context!");
    }
    instance->m_ctx->pb = instance->m_io;
    instance->m_ctx->io_open = &refuse_nested_open;
    if (av_opt_set(instance->m_ctx, "protocol_whitelist", "", 0) < 0) {
        throw FFmpegException("Failed to allocate context!");
    }

    const AVInputFormat* format = nullptr;
    int ret = av_probe_input_buffer2(instance->m_io, &format, nullptr, nullptr, 0, 0);
    if (ret < 0) {
        throw FFmpegException("Could not open movie file! Error: " + ffmpeg_error_text(ret));
    }
    instance->m_ctx->iformat = format;
    instance->m_ctx->flags |= AVFMT_FLAG_CUSTOM_IO;

    // On failure FFmpeg frees the format context and clears the pointer.
    ret = avformat_open_input(&instance->m_ctx, nullptr, format, nullptr);
    if (ret < 0) {
        throw FFmpegException("Could not open movie file! Error: " + ffmpeg_error_text(ret));
    }

    ret = avformat_find_stream_info(instance->m_ctx, nullptr);
    if (ret < 0) {
        throw FFmpegException("Failed to get stream information! Error: " + ffmpeg_error_text(ret));
    }
    return instance;
}

std::unique_ptr<FFmpegContext> FFmpegContext::createContext(const QRT_string& path, int path_type)
{
    cfile_stream* file = cfile_open(LOCATION, path.c_str(), "rb", CFILE_NORMAL, path_type, false, CF_LOCATION_ANY);
    if (file == nullptr) {
        throw FFmpegException("Failed to open file!");
    }
    return createContext(file);
}

} // namespace ffmpeg
} // namespace libs
