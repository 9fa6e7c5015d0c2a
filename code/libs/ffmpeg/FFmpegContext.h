// A media container of the file layer opened for FFmpeg: the file's bytes reach
// FFmpeg through our own read and seek callbacks, so loose files and archive
// members are demuxed alike and FFmpeg never sees a file name.
#pragma once

#include "libs/ffmpeg/FFmpegException.h"

#include "globalincs/pstypes.h"

#include <cstdint>
#include <memory>

struct AVFormatContext;
struct AVIOContext;
struct cfile_stream;

namespace libs {
namespace ffmpeg {

class FFmpegContext {
public:
    ~FFmpegContext();
    FFmpegContext(const FFmpegContext&) = delete;
    FFmpegContext& operator=(const FFmpegContext&) = delete;

    // Opens the container in an open file, which the context owns from the
    // call on (it is closed with the context, also when this throws). Throws
    // FFmpegException when the data is no media FFmpeg can read.
    static std::unique_ptr<FFmpegContext> createContext(cfile_stream* file);
    // Opens the named file of the path type ("Failed to open file!" when it
    // cannot be opened), then as above.
    static std::unique_ptr<FFmpegContext> createContext(const QRT_string& path, int path_type);

    // The opened container, for stream lookup, packet reading and seeking.
    // Used by one thread at a time.
    AVFormatContext* ctx() const { return m_ctx; }

    // FFmpeg's I/O callbacks over a file of the file layer (opaque = the
    // file): bytes read, or -1 when nothing was read; the new position, the
    // length for the size query, or -1.
    static int readFunction(void* opaque, uint8_t* buffer, int size);
    static int64_t seekFunction(void* opaque, int64_t offset, int whence);

private:
    explicit FFmpegContext(cfile_stream* file);

    AVFormatContext* m_ctx = nullptr;
    // Kept apart from the format context: FFmpeg frees a format context that
    // fails to open, but the I/O context and its buffer stay ours.
    AVIOContext* m_io = nullptr;
    cfile_stream* m_file = nullptr;
};

} // namespace ffmpeg
} // namespace libs
