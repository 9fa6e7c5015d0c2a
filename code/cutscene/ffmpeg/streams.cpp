// The per-stream decoders and the conversion rules they share with the
// movie decoder.
#include "cutscene/ffmpeg/internal.h"

#include "tracing/categories.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cstring>

namespace cutscene {
namespace ffmpeg {

namespace {

// The fields of an event line before its text.
constexpr int SUBTITLE_EVENT_FIELDS_BEFORE_TEXT = 8;

// A converted picture, owned with the FFmpeg frame that describes it.
class FFMPEGVideoFrame : public VideoFrame {
public:
    explicit FFMPEGVideoFrame(AVFrame* frame) : m_frame(frame) {}
    ~FFMPEGVideoFrame() override
    {
        av_freep(&m_frame->data[0]);
        av_frame_free(&m_frame);
    }

    std::size_t planeCount() const override { return m_frame->format == AV_PIX_FMT_YUV420P ? 3 : 1; }

    FramePlaneSize planeSize(std::size_t plane) const override
    {
        FramePlaneSize size;
        size.width = static_cast<std::size_t>(width);
        size.height = static_cast<std::size_t>(height);
        if (m_frame->format == AV_PIX_FMT_YUV420P && plane > 0) {
            size.width /= 2;
            size.height /= 2;
        }
        size.stride = static_cast<std::size_t>(m_frame->linesize[plane]);
        return size;
    }

    const std::uint8_t* planeData(std::size_t plane) const override { return m_frame->data[plane]; }

private:
    AVFrame* m_frame;
};

} // namespace

void StreamParameters::copyFrom(const AVCodecParameters* parameters)
{
    width = parameters->width;
    height = parameters->height;
    pixelFormat = parameters->format;
    sampleFormat = parameters->format;
    const AVChannelLayout& layout = parameters->ch_layout;
    if (layout.order == AV_CHANNEL_ORDER_NATIVE) {
        channelLayout = layout.u.mask;
    } else if (layout.nb_channels > 0) {
        AVChannelLayout fallback;
        av_channel_layout_default(&fallback, layout.nb_channels);
        channelLayout = fallback.order == AV_CHANNEL_ORDER_NATIVE ? fallback.u.mask : 0;
        av_channel_layout_uninit(&fallback);
    } else {
        channelLayout = 0;
    }
    sampleRate = parameters->sample_rate;
    codecId = parameters->codec_id;
}

void MovieStreams::release()
{
    avcodec_free_context(&videoCodecCtx);
    avcodec_free_context(&audioCodecCtx);
    avcodec_free_context(&subtitleCodecCtx);
    videoStreamIndex = audioStreamIndex = subtitleStreamIndex = -1;
    videoStream = audioStream = subtitleStream = nullptr;
    videoCodec = audioCodec = subtitleCodec = nullptr;
}

AVPixelFormat getConversionTarget(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_RGB24:
    case AV_PIX_FMT_BGR24:
    case AV_PIX_FMT_BGR8:
    case AV_PIX_FMT_BGR4:
    case AV_PIX_FMT_BGR4_BYTE:
    case AV_PIX_FMT_RGB8:
    case AV_PIX_FMT_RGB4:
    case AV_PIX_FMT_RGB4_BYTE:
    case AV_PIX_FMT_RGB48BE:
    case AV_PIX_FMT_RGB48LE:
    case AV_PIX_FMT_BGR48BE:
    case AV_PIX_FMT_BGR48LE:
    case AV_PIX_FMT_RGB565BE:
    case AV_PIX_FMT_RGB565LE:
    case AV_PIX_FMT_RGB555BE:
    case AV_PIX_FMT_RGB555LE:
    case AV_PIX_FMT_RGB444BE:
    case AV_PIX_FMT_RGB444LE:
    case AV_PIX_FMT_BGR565BE:
    case AV_PIX_FMT_BGR565LE:
    case AV_PIX_FMT_BGR555BE:
    case AV_PIX_FMT_BGR555LE:
    case AV_PIX_FMT_BGR444BE:
    case AV_PIX_FMT_BGR444LE:
    case AV_PIX_FMT_0RGB:
    case AV_PIX_FMT_RGB0:
    case AV_PIX_FMT_0BGR:
    case AV_PIX_FMT_BGR0:
        return AV_PIX_FMT_BGR24;
    case AV_PIX_FMT_ARGB:
    case AV_PIX_FMT_RGBA:
    case AV_PIX_FMT_ABGR:
    case AV_PIX_FMT_BGRA:
    case AV_PIX_FMT_RGBA64BE:
    case AV_PIX_FMT_RGBA64LE:
    case AV_PIX_FMT_BGRA64BE:
    case AV_PIX_FMT_BGRA64LE:
        return AV_PIX_FMT_BGRA;
    default:
        return AV_PIX_FMT_YUV420P;
    }
}

MoviePixelFormat toMoviePixelFormat(AVPixelFormat target)
{
    switch (target) {
    case AV_PIX_FMT_YUV420P:
        return MoviePixelFormat::YUV420P;
    case AV_PIX_FMT_BGR24:
        return MoviePixelFormat::BGR;
    case AV_PIX_FMT_BGRA:
        return MoviePixelFormat::BGRA;
    default:
        return MoviePixelFormat::UNKNOWN;
    }
}

bool movie_can_loop(AVCodecID video_codec)
{
    return video_codec != AV_CODEC_ID_INTERPLAY_VIDEO;
}

int out_channel_count()
{
    static const int count = [] {
        const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        return stereo.nb_channels;
    }();
    return count;
}

// ---- Video ----

VideoDecoder::VideoDecoder(MovieStreams* streams, AVPixelFormat targetFormat)
    : FFMPEGStreamDecoder(streams), m_destinationFormat(targetFormat)
{
    const StreamParameters& params = m_input->videoParameters;
    m_swsCtx = sws_getContext(params.width, params.height, static_cast<AVPixelFormat>(params.pixelFormat),
        params.width, params.height, m_destinationFormat, SWS_BILINEAR, nullptr, nullptr, nullptr);
}

VideoDecoder::~VideoDecoder()
{
    sws_freeContext(m_swsCtx);
}

void VideoDecoder::handleDecodedFrame(AVFrame* frame)
{
    const StreamParameters& params = m_input->videoParameters;
    // The player's textures have the declared size; a picture of another
    // size would be read past its end.
    if (frame->width != params.width || frame->height != params.height) {
        log_printf("FFmpeg: Dropped a video frame of %dx%d in a %dx%d stream!\n", frame->width, frame->height,
            params.width, params.height);
        return;
    }
    // The conversion was set up for the stream's format.
    if (frame->format != params.pixelFormat) {
        log_printf("FFmpeg: Dropped a video frame in format %d in a stream of format %d!\n", frame->format,
            params.pixelFormat);
        return;
    }

    AVFrame* converted = av_frame_alloc();
    if (converted == nullptr) {
        return;
    }
    converted->format = m_destinationFormat;
    converted->width = params.width;
    converted->height = params.height;
    if (av_image_alloc(converted->data, converted->linesize, params.width, params.height, m_destinationFormat,
            1) < 0) {
        av_frame_free(&converted);
        return;
    }

    if (m_destinationFormat == static_cast<AVPixelFormat>(params.pixelFormat)) {
        av_image_copy(converted->data, converted->linesize, const_cast<const uint8_t**>(frame->data),
            frame->linesize, m_destinationFormat, params.width, params.height);
    } else if (m_swsCtx != nullptr) {
        sws_scale(m_swsCtx, frame->data, frame->linesize, 0, params.height, converted->data, converted->linesize);
    } else {
        av_freep(&converted->data[0]);
        av_frame_free(&converted);
        return;
    }

    auto video = std::make_unique<FFMPEGVideoFrame>(converted);
    video->width = params.width;
    video->height = params.height;
    video->id = ++m_frameId;
    const AVRational time_base = m_input->videoStream->time_base;
    video->frameTime = static_cast<double>(frame->best_effort_timestamp) * av_q2d(time_base);
    pushFrame(std::move(video));
}

void VideoDecoder::receiveFrames()
{
    while (avcodec_receive_frame(m_input->videoCodecCtx, m_decodeFrame) == 0) {
        handleDecodedFrame(m_decodeFrame);
        av_frame_unref(m_decodeFrame);
    }
}

void VideoDecoder::feedPacket(AVPacket* packet)
{
    trace_scope_guard scope(tracing::FFmpegDecodeVideo);
    for (;;) {
        const int sent = avcodec_send_packet(m_input->videoCodecCtx, packet);
        receiveFrames();
        if (sent != AVERROR(EAGAIN)) {
            break;
        }
    }
}

void VideoDecoder::drainCodec()
{
    trace_scope_guard scope(tracing::FFmpegDecodeVideo);
    avcodec_send_packet(m_input->videoCodecCtx, nullptr);
    receiveFrames();
}

void VideoDecoder::flushCodec()
{
    avcodec_flush_buffers(m_input->videoCodecCtx);
}

// ---- Audio ----

AudioDecoder::AudioDecoder(MovieStreams* streams) : FFMPEGStreamDecoder(streams)
{
    const StreamParameters& params = m_input->audioParameters;
    AVChannelLayout in_layout;
    if (params.channelLayout == 0 || av_channel_layout_from_mask(&in_layout, params.channelLayout) < 0) {
        av_channel_layout_default(&in_layout, m_input->audioCodecCtx->ch_layout.nb_channels);
    }
    const AVChannelLayout out_layout = AV_CHANNEL_LAYOUT_STEREO;

    m_resampleCtx = swr_alloc();
    if (m_resampleCtx != nullptr) {
        av_opt_set_chlayout(m_resampleCtx, "in_chlayout", &in_layout, 0);
        av_opt_set_int(m_resampleCtx, "in_sample_rate", params.sampleRate, 0);
        av_opt_set_sample_fmt(m_resampleCtx, "in_sample_fmt", static_cast<AVSampleFormat>(params.sampleFormat), 0);
        av_opt_set_chlayout(m_resampleCtx, "out_chlayout", &out_layout, 0);
        av_opt_set_int(m_resampleCtx, "out_sample_rate", OUT_SAMPLE_RATE, 0);
        av_opt_set_sample_fmt(m_resampleCtx, "out_sample_fmt", OUT_SAMPLE_FORMAT, 0);
        if (swr_init(m_resampleCtx) < 0) {
            log_printf("FFMPEG: Failed to initialize the audio resampler!\n");
            swr_free(&m_resampleCtx);
        }
    }
    av_channel_layout_uninit(&in_layout);

    m_maxOutNumSamples = m_outNumSamples = static_cast<int>(
        av_rescale_rnd(1024, OUT_SAMPLE_RATE, std::max(params.sampleRate, 1), AV_ROUND_UP));
    if (av_samples_alloc(&m_outData, &m_outLinesize, out_channel_count(), m_maxOutNumSamples, OUT_SAMPLE_FORMAT,
            1) < 0) {
        log_printf("FFMPEG: Failed to allocate samples array!\n");
        m_outData = nullptr;
    }
    m_audioBuffer.reserve(static_cast<std::size_t>(out_channel_count()) * OUT_SAMPLE_RATE / 2);
}

AudioDecoder::~AudioDecoder()
{
    swr_free(&m_resampleCtx);
    av_freep(&m_outData);
}

void AudioDecoder::flushAudioBuffer()
{
    if (m_audioBuffer.empty()) {
        return;
    }
    auto frame = std::make_unique<AudioFrame>();
    frame->audioData = m_audioBuffer;
    frame->channels = out_channel_count();
    frame->rate = OUT_SAMPLE_RATE;
    pushFrame(std::move(frame));
    m_audioBuffer.clear();
}

void AudioDecoder::handleDecodedFrame(AVFrame* frame)
{
    if (m_resampleCtx == nullptr) {
        return;
    }
    const int out_samples = static_cast<int>(
        av_rescale_rnd(swr_get_delay(m_resampleCtx, frame->sample_rate) + frame->nb_samples, OUT_SAMPLE_RATE,
            std::max(frame->sample_rate, 1), AV_ROUND_UP));
    if (out_samples > m_maxOutNumSamples || m_outData == nullptr) {
        av_freep(&m_outData);
        if (av_samples_alloc(&m_outData, &m_outLinesize, out_channel_count(), out_samples, OUT_SAMPLE_FORMAT, 1) <
            0) {
            log_printf("FFMPEG: Failed to allocate samples!!!\n");
            m_outData = nullptr;
            m_maxOutNumSamples = 0;
            return;
        }
        m_maxOutNumSamples = out_samples;
    }
    m_outNumSamples = out_samples;

    const int converted = swr_convert(m_resampleCtx, &m_outData, m_outNumSamples,
        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) {
        log_printf("FFMPEG: Error while converting audio!\n");
        return;
    }
    const int bytes = av_samples_get_buffer_size(nullptr, out_channel_count(), converted, OUT_SAMPLE_FORMAT, 1);
    if (bytes < 0) {
        log_printf("FFMPEG: Could not get sample buffer size!\n");
        return;
    }

    const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
    const auto* samples = reinterpret_cast<const std::int16_t*>(m_outData);
    if (m_audioBuffer.size() + count > m_audioBuffer.capacity()) {
        flushAudioBuffer();
    }
    m_audioBuffer.insert(m_audioBuffer.end(), samples, samples + count);
}

void AudioDecoder::receiveFrames()
{
    while (avcodec_receive_frame(m_input->audioCodecCtx, m_decodeFrame) == 0) {
        handleDecodedFrame(m_decodeFrame);
        av_frame_unref(m_decodeFrame);
    }
}

void AudioDecoder::feedPacket(AVPacket* packet)
{
    trace_scope_guard scope(tracing::FFmpegDecodeAudio);
    for (;;) {
        const int sent = avcodec_send_packet(m_input->audioCodecCtx, packet);
        receiveFrames();
        if (sent != AVERROR(EAGAIN)) {
            break;
        }
    }
}

void AudioDecoder::drainCodec()
{
    trace_scope_guard scope(tracing::FFmpegDecodeAudio);
    avcodec_send_packet(m_input->audioCodecCtx, nullptr);
    receiveFrames();
    flushAudioBuffer();
}

void AudioDecoder::flushCodec()
{
    avcodec_flush_buffers(m_input->audioCodecCtx);
}

// ---- Subtitles ----

QRT_string subtitle_event_text(const char* line)
{
    const char* text = line;
    for (int commas = 0; commas < SUBTITLE_EVENT_FIELDS_BEFORE_TEXT; ++commas) {
        text = std::strchr(text, ',');
        if (text == nullptr) {
            break;
        }
        ++text;
    }
    if (text == nullptr) {
        log_printf("Received an ill-formed ASS line from FFmpeg! Text was '%s'.\n", line);
        text = line;
    }
    QRT_string result;
    for (const char* c = text; *c != '\0'; ++c) {
        if (c[0] == '\\' && c[1] == 'N') {
            result.push_back('\n');
            ++c;
        } else {
            result.push_back(*c);
        }
    }
    return result;
}

std::unique_ptr<SubtitleFrame> subtitle_frame_from(const AVSubtitle& subtitle, const AVPacket& packet,
    AVRational time_base)
{
    if (subtitle.format != 1) {
        log_printf("FFmpeg: Detected a non-text subtitle! This is not supported yet!\n");
        return nullptr;
    }
    if (subtitle.num_rects < 1 || subtitle.rects == nullptr || subtitle.rects[0] == nullptr) {
        return nullptr;
    }

    double base = 0.0;
    if (subtitle.pts != AV_NOPTS_VALUE) {
        base = static_cast<double>(subtitle.pts) / AV_TIME_BASE;
    } else if (packet.pts != AV_NOPTS_VALUE) {
        base = static_cast<double>(packet.pts) * av_q2d(time_base);
    } else {
        return nullptr;
    }

    auto frame = std::make_unique<SubtitleFrame>();
    frame->displayStartTime = base + subtitle.start_display_time / 1000.0;
    frame->displayEndTime = base + subtitle.end_display_time / 1000.0;
    if (subtitle.end_display_time == 0 && time_base.num != 0) {
        frame->displayEndTime = base + static_cast<double>(packet.duration) * av_q2d(time_base);
    }

    const AVSubtitleRect* rect = subtitle.rects[0];
    switch (rect->type) {
    case SUBTITLE_BITMAP:
        log_printf("FFmpeg: Detected a non-text subtitle! This is not supported yet!\n");
        return nullptr;
    case SUBTITLE_TEXT:
        frame->text = rect->text != nullptr ? rect->text : "";
        break;
    case SUBTITLE_ASS:
        frame->text = subtitle_event_text(rect->ass != nullptr ? rect->ass : "");
        break;
    default:
        log_printf("FFmpeg: Detected unknown subtitle name in movie!\n");
        return nullptr;
    }
    frame->text.erase(std::remove(frame->text.begin(), frame->text.end(), '\r'), frame->text.end());
    return frame;
}

SubtitleDecoder::SubtitleDecoder(MovieStreams* streams) : FFMPEGStreamDecoder(streams) {}

void SubtitleDecoder::handleSubtitle(const AVSubtitle& subtitle, const AVPacket& packet)
{
    auto frame = subtitle_frame_from(subtitle, packet, m_input->subtitleStream->time_base);
    if (frame) {
        pushFrame(std::move(frame));
    }
}

void SubtitleDecoder::feedPacket(AVPacket* packet)
{
    if (m_input->subtitleCodecCtx == nullptr) {
        return;
    }
    AVSubtitle subtitle;
    int got = 0;
    if (avcodec_decode_subtitle2(m_input->subtitleCodecCtx, &subtitle, &got, packet) >= 0 && got != 0) {
        handleSubtitle(subtitle, *packet);
        avsubtitle_free(&subtitle);
    }
}

void SubtitleDecoder::drainCodec()
{
    if (m_input->subtitleCodecCtx == nullptr) {
        return;
    }
    AVPacket* empty = av_packet_alloc();
    if (empty == nullptr) {
        return;
    }
    for (;;) {
        AVSubtitle subtitle;
        int got = 0;
        if (avcodec_decode_subtitle2(m_input->subtitleCodecCtx, &subtitle, &got, empty) < 0 || got == 0) {
            break;
        }
        handleSubtitle(subtitle, *empty);
        avsubtitle_free(&subtitle);
    }
    av_packet_free(&empty);
}

void SubtitleDecoder::flushCodec()
{
    if (m_input->subtitleCodecCtx != nullptr) {
        avcodec_flush_buffers(m_input->subtitleCodecCtx);
    }
}

} // namespace ffmpeg
} // namespace cutscene
