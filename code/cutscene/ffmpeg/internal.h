// The FFmpeg movie decoder's own parts: the record of the chosen streams and
// the per-stream decoders that turn packets into the player's frames. Only
// the decoder and its tests use this header.
#pragma once

#include "cutscene/Decoder.h"

#include "libs/ffmpeg/FFmpegHeaders.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace cutscene {
namespace ffmpeg {

// A copy of a stream's codec parameters (the values shown until one is
// copied in).
struct StreamParameters {
    int width = -1;
    int height = -1;
    int pixelFormat = -1;
    std::uint64_t channelLayout = 0;
    int sampleRate = -1;
    int sampleFormat = -1;
    AVCodecID codecId = AV_CODEC_ID_NONE;

    void copyFrom(const AVCodecParameters* parameters);
};

// The streams of one opened movie; releasing it closes the codec contexts.
struct MovieStreams {
    int videoStreamIndex = -1;
    AVStream* videoStream = nullptr;
    StreamParameters videoParameters;
    const AVCodec* videoCodec = nullptr;
    AVCodecContext* videoCodecCtx = nullptr;

    int audioStreamIndex = -1;
    AVStream* audioStream = nullptr;
    StreamParameters audioParameters;
    const AVCodec* audioCodec = nullptr;
    AVCodecContext* audioCodecCtx = nullptr;

    bool externalSubtitles = false;
    int subtitleStreamIndex = -1;
    AVStream* subtitleStream = nullptr;
    StreamParameters subtitleParameters;
    const AVCodec* subtitleCodec = nullptr;
    AVCodecContext* subtitleCodecCtx = nullptr;

    MovieStreams() = default;
    ~MovieStreams() { release(); }
    MovieStreams(const MovieStreams&) = delete;
    MovieStreams& operator=(const MovieStreams&) = delete;

    void release();
};

// The pixel format a stream's pictures are converted to: packed RGB without
// alpha to BGR24, with alpha to BGRA, everything else to planar YUV 4:2:0.
AVPixelFormat getConversionTarget(AVPixelFormat format);
MoviePixelFormat toMoviePixelFormat(AVPixelFormat target);

// Whether movies of the video codec may loop: MVE movies cannot be sought to
// their start.
bool movie_can_loop(AVCodecID video_codec);

// Output of the audio decoder: 48 kHz 16-bit stereo.
constexpr int OUT_SAMPLE_RATE = 48000;
constexpr AVSampleFormat OUT_SAMPLE_FORMAT = AV_SAMPLE_FMT_S16;
int out_channel_count();

// The text field of a subtitle event line as this FFmpeg gives it ("ReadOrder,
// Layer, Style, Name, MarginL, MarginR, MarginV, Effect, Text"): everything
// after the eighth comma, with each "\N" as a line break. A line with fewer
// fields is used whole (and logged).
QRT_string subtitle_event_text(const char* line);

// The subtitle FFmpeg decoded from the packet, as the player shows it; null
// for one that is dropped (bitmaps, no text, no time). FFmpeg gives the
// subtitle's own timestamp in microseconds (AV_TIME_BASE); the packet's is in
// the stream's time base.
std::unique_ptr<SubtitleFrame> subtitle_frame_from(const AVSubtitle& subtitle, const AVPacket& packet,
    AVRational time_base);

// Decodes one stream's packets into finished frames, oldest first. Used by
// one thread at a time.
template <typename T>
class FFMPEGStreamDecoder {
public:
    explicit FFMPEGStreamDecoder(MovieStreams* streams) : m_input(streams), m_decodeFrame(av_frame_alloc()) {}
    virtual ~FFMPEGStreamDecoder() { av_frame_free(&m_decodeFrame); }
    FFMPEGStreamDecoder(const FFMPEGStreamDecoder&) = delete;
    FFMPEGStreamDecoder& operator=(const FFMPEGStreamDecoder&) = delete;

    virtual void feedPacket(AVPacket* packet) = 0;
    // Sends the end of the stream and collects every remaining frame.
    virtual void drainCodec() = 0;
    // Forgets the codec's buffered state (before a looping movie's next pass).
    virtual void flushCodec() = 0;

    // The oldest finished frame, or null.
    std::unique_ptr<T> takeFrame()
    {
        if (m_frameQueue.empty()) {
            return nullptr;
        }
        std::unique_ptr<T> frame = std::move(m_frameQueue.front());
        m_frameQueue.pop_front();
        return frame;
    }

protected:
    void pushFrame(std::unique_ptr<T>&& frame) { m_frameQueue.push_back(std::move(frame)); }

    MovieStreams* m_input; // not owned
    AVFrame* m_decodeFrame;

private:
    std::deque<std::unique_ptr<T>> m_frameQueue;
};

class VideoDecoder : public FFMPEGStreamDecoder<VideoFrame> {
public:
    VideoDecoder(MovieStreams* streams, AVPixelFormat targetFormat);
    ~VideoDecoder() override;

    void feedPacket(AVPacket* packet) override;
    void drainCodec() override;
    void flushCodec() override;

private:
    void handleDecodedFrame(AVFrame* frame);
    void receiveFrames();

    int m_frameId = 0;
    SwsContext* m_swsCtx = nullptr;
    AVPixelFormat m_destinationFormat;
};

class AudioDecoder : public FFMPEGStreamDecoder<AudioFrame> {
public:
    explicit AudioDecoder(MovieStreams* streams);
    ~AudioDecoder() override;

    void feedPacket(AVPacket* packet) override;
    void drainCodec() override;
    void flushCodec() override;

private:
    void handleDecodedFrame(AVFrame* frame);
    void receiveFrames();
    void flushAudioBuffer();

    SwrContext* m_resampleCtx = nullptr;
    uint8_t* m_outData = nullptr;
    int m_outLinesize = 0;
    int m_maxOutNumSamples = 0;
    int m_outNumSamples = 0;
    std::vector<std::int16_t> m_audioBuffer;
};

class SubtitleDecoder : public FFMPEGStreamDecoder<SubtitleFrame> {
public:
    explicit SubtitleDecoder(MovieStreams* streams);

    void feedPacket(AVPacket* packet) override;
    void drainCodec() override;
    void flushCodec() override;

private:
    void handleSubtitle(const AVSubtitle& subtitle, const AVPacket& packet);
};

} // namespace ffmpeg
} // namespace cutscene
