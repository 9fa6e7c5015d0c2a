// The sound file reader: a file of the file layer demuxed and decoded through
// FFmpeg and converted into one interleaved format that OpenAL can play
// (unsigned 8-bit, signed 16-bit or 32-bit float; mono or stereo).
#pragma once

#include "sound/IAudioFile.h"

#include "globalincs/pstypes.h"

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVStream;
struct SwrContext;

namespace libs {
namespace ffmpeg {
class FFmpegContext;
}
} // namespace libs

namespace sound {
namespace ffmpeg {

// A sample layout: rate, FFmpeg channel mask and FFmpeg sample format.
struct AudioProperties {
    int sample_rate = -1;
    uint64_t channel_layout = static_cast<uint64_t>(-1);
    int sample_format = -1;
};

class FFmpegAudioReader;

class FFmpegWaveFile : public IAudioFile {
public:
    FFmpegWaveFile();
    ~FFmpegWaveFile() override;
    FFmpegWaveFile(const FFmpegWaveFile&) = delete;
    FFmpegWaveFile& operator=(const FFmpegWaveFile&) = delete;

    // Failures are logged ("SOUND ==> Could not open wave file ...") and give
    // false; the caller then frees the object.
    bool open(const char* pszFilename, bool keep_extension = false) override;
    bool rewind() override;
    int read(char* pdest, int length) override;
    AudioFileProperties getFileProperties() override;
    // Only mono can be asked for (positional sounds); any other count than
    // the current one throws libs::ffmpeg::FFmpegException.
    void setResamplingProperties(const ResampleProperties& resampleProps) override;

private:
    // Replaces the resampler by one from the source to these properties;
    // throws libs::ffmpeg::FFmpegException when FFmpeg refuses the pair.
    void setAdjustedAudioProperties(const AudioProperties& targetProps);
    // Samples still held by the resampler, into the free rest of the buffer.
    int drainResampler(char* pdest, int length, int written, int frame_size);

    std::unique_ptr<libs::ffmpeg::FFmpegContext> m_ctx;
    AudioProperties m_srcProperties;
    AudioProperties m_targetProperties;
    SwrContext* m_resampleCtx = nullptr;
    int m_audioStreamIndex = -1;
    AVStream* m_audioStream = nullptr;
    AVFrame* m_decodeFrame = nullptr;
    AVCodecContext* m_audioCodecCtx = nullptr;
    std::unique_ptr<FFmpegAudioReader> m_audioReader;

    // The name messages show (the found name with its extension).
    char m_filename[NAME_LENGTH] = {};
};

} // namespace ffmpeg
} // namespace sound
