/*
 * Decodes one audio stream of an .ogg or .wav file into interleaved PCM that the device layer can
 * play. open sets up the demuxer and decoder, picks an output format and builds the resampler;
 * read then pulls frames through FFmpegAudioReader and the resampler into the caller's buffer.
 * setResamplingProperties may switch the output to mono and must come after open, which fills in
 * the formats it starts from. Setup errors are thrown as FFmpegException: open turns them into
 * false, while setResamplingProperties lets them reach its caller.
 */
#include "sound/ffmpeg/FFmpegWaveFile.h"

#include "sound/ds.h"

#include "cfile/cfile.h"
#include "libs/ffmpeg/FFmpegContext.h"
#include "libs/ffmpeg/FFmpegHeaders.h"
#include "osapi/dialogs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <strings.h>

namespace sound {
namespace ffmpeg {

using libs::ffmpeg::FFmpegContext;
using libs::ffmpeg::FFmpegException;

namespace {

constexpr uint64_t LAYOUT_MONO = AV_CH_FRONT_CENTER;                    // 4
constexpr uint64_t LAYOUT_STEREO = AV_CH_FRONT_LEFT | AV_CH_FRONT_RIGHT; // 3

// Each set bit of a mask is one speaker, so counting bits gives the channels: the stereo mask 3
// gives 2, the mono mask 4 gives 1, and 0 gives 0.
int layout_channels(uint64_t mask)
{
    return av_popcount64(mask);
}

QRT_string ffmpeg_error_text(int code)
{
    char text[1024];
    av_strerror(code, text, sizeof(text));
    return text;
}

// Tries the part at each position of the text, so it may sit anywhere and not just at the end. An
// empty text gives false.
bool contains_no_case(const char* text, const char* part)
{
    const std::size_t part_length = std::strlen(part);
    for (const char* at = text; *at != '\0'; ++at) {
        if (strncasecmp(at, part, part_length) == 0) {
            return true;
        }
    }
    return false;
}

// The channel mask of a stream's layout; a layout without one (unspecified
// order) gets the default layout of its channel count, or 0 when FFmpeg knows
// none for that count.
uint64_t layout_mask(const AVChannelLayout& layout)
{
    // The mask shares a union with other data, so it may be read only when the order says that it
    // is a mask.
    if (layout.order == AV_CHANNEL_ORDER_NATIVE && layout.u.mask != 0) {
        return layout.u.mask;
    }
    // For two channels of unspecified order this gives the stereo mask.
    AVChannelLayout fallback;
    av_channel_layout_default(&fallback, layout.nb_channels);
    const uint64_t mask = fallback.order == AV_CHANNEL_ORDER_NATIVE ? fallback.u.mask : 0;
    av_channel_layout_uninit(&fallback);
    return mask;
}

} // namespace

// Pulls decoded frames of one stream: asks the decoder, feeds it packets of
// that stream when it wants more, and flushes it at the end of the file.
class FFmpegAudioReader {
public:
    FFmpegAudioReader(int stream_idx, AVFormatContext* format_ctx, AVCodecContext* codec_ctx)
        : m_streamIdx(stream_idx), m_formatCtx(format_ctx), m_codecCtx(codec_ctx)
    {
    }

    // False once decoding has ended (end of data or an error).
    bool readFrame(AVFrame* frame)
    {
        // Packets and frames do not pair up: one packet may give several frames, and several
        // packets may be needed for one. The decoder is therefore asked for a frame before it is
        // fed again.
        for (;;) {
            const int ret = avcodec_receive_frame(m_codecCtx, frame);
            if (ret == 0) {
                return true;
            }
            // EAGAIN means that the decoder wants input. Any other code, including the end-of-file
            // code that follows the flush, ends decoding.
            if (ret != AVERROR(EAGAIN)) {
                return false;
            }
            if (!sendNextPacket()) {
                return false;
            }
        }
    }

private:
    bool sendNextPacket()
    {
        AVPacket* packet = av_packet_alloc();
        if (packet == nullptr) {
            return false;
        }
        bool sent = false;
        // Packets of other streams, such as cover art, are dropped until one of the wanted stream
        // turns up.
        for (;;) {
            // A read error also lands here and is treated as the end of the file, so what was
            // decoded up to then is still delivered.
            if (av_read_frame(m_formatCtx, packet) < 0) {
                // End of the file: let the decoder give what it still holds.
                sent = avcodec_send_packet(m_codecCtx, nullptr) >= 0;
                break;
            }
            if (packet->stream_index != m_streamIdx) {
                av_packet_unref(packet);
                continue;
            }
            sent = avcodec_send_packet(m_codecCtx, packet) >= 0;
            // The decoder holds its own reference to the data after a send, so this one is
            // released whether or not the send worked.
            av_packet_unref(packet);
            break;
        }
        av_packet_free(&packet);
        return sent;
    }

    // The two contexts are borrowed from FFmpegWaveFile, which frees them; this class must not use
    // them after that.
    int m_streamIdx;
    AVFormatContext* m_formatCtx;
    AVCodecContext* m_codecCtx;
};

// This one frame is reused for every decoded frame; read releases its data after each conversion.
FFmpegWaveFile::FFmpegWaveFile() : m_decodeFrame(av_frame_alloc())
{
    if (m_decodeFrame == nullptr) {
        report_out_of_memory();
    }
}

// The free functions accept null, so an object whose open failed halfway is destroyed the same
// way. The reader may go after the contexts it points to because its destructor does not touch
// them.
FFmpegWaveFile::~FFmpegWaveFile()
{
    av_frame_free(&m_decodeFrame);
    avcodec_free_context(&m_audioCodecCtx);
    swr_free(&m_resampleCtx);
    m_ctx.reset();
    m_audioReader.reset();
}

bool FFmpegWaveFile::open(const char* pszFilename, bool keep_extension)
{
    // Stored before anything can fail, so that the message in the catch block can name the file.
    safe_string_copy(LOCATION, m_filename, sizeof(m_filename), pszFilename);

    try {
        cfile_stream* file = nullptr;
        if (keep_extension) {
            if (!contains_no_case(pszFilename, ".ogg") && !contains_no_case(pszFilename, ".wav")) {
                throw FFmpegException("Unknown file extension.");
            }
            const cfile_location location = cfile_find_location(pszFilename, CF_TYPE_ANY);
            if (!location.found) {
                throw FFmpegException("File not found.");
            }
            file = cfile_open_location(LOCATION, location, "rb");
        } else {
            const char* extensions[] = {".ogg", ".wav"};
            const cfile_location_ext location = cfile_find_with_extensions(pszFilename, 2, extensions, CF_TYPE_ANY);
            if (!location.found) {
                throw FFmpegException("File not found with any known extension.");
            }
            // Replaces the name as given with the one found, extension included, for the later log
            // messages.
            safe_string_copy(LOCATION, m_filename, sizeof(m_filename), location.name_ext.c_str());
            file = cfile_open_location(LOCATION, location, "rb");
        }
        if (file == nullptr) {
            throw FFmpegException("Failed to open file.");
        }

        m_ctx = FFmpegContext::createContext(file);

        const AVCodec* codec = nullptr;
        m_audioStreamIndex = av_find_best_stream(m_ctx->ctx(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_audioStreamIndex < 0 || codec == nullptr) {
            m_audioStreamIndex = -1;
            throw FFmpegException("Failed to find audio stream in file.");
        }
        // Points into the demuxer context and is valid only as long as m_ctx.
        m_audioStream = m_ctx->ctx()->streams[m_audioStreamIndex];

        m_audioCodecCtx = avcodec_alloc_context3(codec);
        if (m_audioCodecCtx == nullptr) {
            throw FFmpegException(ffmpeg_error_text(AVERROR(ENOMEM)));
        }
        // The decoder gets rate, layout and codec setup data from the stream and needs them before
        // it is opened.
        int ret = avcodec_parameters_to_context(m_audioCodecCtx, m_audioStream->codecpar);
        if (ret < 0) {
            throw FFmpegException(ffmpeg_error_text(ret));
        }
        ret = avcodec_open2(m_audioCodecCtx, codec, nullptr);
        if (ret < 0) {
            throw FFmpegException(ffmpeg_error_text(ret));
        }

        const AVCodecParameters* params = m_audioStream->codecpar;
        m_srcProperties.sample_rate = params->sample_rate;
        m_srcProperties.channel_layout = layout_mask(params->ch_layout);
        m_srcProperties.sample_format = params->format;

        AudioProperties target;
        target.sample_rate = m_srcProperties.sample_rate;
        // Sound buffers hold one or two channels, so a 5.1 stream with six is mixed down to
        // stereo; mono and stereo keep their layout.
        target.channel_layout = layout_channels(m_srcProperties.channel_layout) > 2 ? LAYOUT_STEREO
                                                                                    : m_srcProperties.channel_layout;
        int preferred_size = 1;
        if (Ds_sound_quality == 1) {
            preferred_size = 2;
        } else if (Ds_sound_quality == 2) {
            preferred_size = Ds_float32_supported ? 4 : 2;
        }
        const int source_size = av_get_bytes_per_sample(static_cast<AVSampleFormat>(m_srcProperties.sample_format));
        // Taking the smaller size avoids widening samples without any gain. At quality 2 with
        // float support, a 16-bit file gives min(4, 2) = 2 and stays 16-bit; at quality 1, a float
        // stream gives min(2, 4) = 2.
        switch (std::min(preferred_size, source_size)) {
        case 1:
            target.sample_format = AV_SAMPLE_FMT_U8;
            break;
        case 2:
            target.sample_format = AV_SAMPLE_FMT_S16;
            break;
        case 4:
            target.sample_format = AV_SAMPLE_FMT_FLT;
            break;
        default:
            // Only a stream without a known sample format gets here.
            throw FFmpegException("Unhandled switch value!");
        }
        setAdjustedAudioProperties(target);

        log_printf_category("SOUND", "SOUND => %s => Using codec %s (%s)\n", m_filename, codec->long_name,
            codec->name);
    } catch (const FFmpegException& e) {
        log_printf("SOUND ==> Could not open wave file %s for streaming. Reason: %s\n", m_filename, e.what());
        return false;
    }

    rewind();
    // Created last, so on a new object read returns -1 until open has succeeded.
    m_audioReader = std::make_unique<FFmpegAudioReader>(m_audioStreamIndex, m_ctx->ctx(), m_audioCodecCtx);
    log_printf("SOUND => Successfully opened: %s\n", m_filename);
    return true;
}

bool FFmpegWaveFile::rewind()
{
    if (!m_ctx || m_audioCodecCtx == nullptr) {
        return false;
    }
    const int ret = av_seek_frame(m_ctx->ctx(), m_audioStreamIndex, 0, AVSEEK_FLAG_BYTE);
    if (ret < 0) {
        return false;
    }
    // Drops frames the decoder still holds and ends its flushed state; after reaching the end of
    // the file it would otherwise accept no more packets. The demuxer's queued packets, which
    // belong to the old position, go next.
    avcodec_flush_buffers(m_audioCodecCtx);
    avformat_flush(m_ctx->ctx());
    return true;
}

// Fetches samples that the resampler kept because an earlier output buffer was full, and returns
// the new total of bytes written.
int FFmpegWaveFile::drainResampler(char* pdest, int length, int written, int frame_size)
{
    if (swr_get_out_samples(m_resampleCtx, 0) < 1) {
        return written;
    }
    // A single output pointer is enough because the target formats chosen in open are all
    // interleaved.
    auto* out = reinterpret_cast<uint8_t*>(pdest + written);
    // The room is given in sample frames, not bytes: with 4096 bytes, 4000 of them written and
    // 4-byte frames, it is 24. Null input asks only for what is held back.
    const int converted = swr_convert(m_resampleCtx, &out, (length - written) / frame_size, nullptr, 0);
    if (converted > 0) {
        written += converted * frame_size;
    }
    Assertion(written <= length, "Buffer overrun!!! Decoding has written more data into the buffer than available!");
    return written;
}

int FFmpegWaveFile::read(char* pdest, int length)
{
    if (m_resampleCtx == nullptr || !m_audioReader || pdest == nullptr) {
        return -1;
    }
    // 16-bit stereo gives 2 * 2 = 4 bytes. Output is written in whole frames only.
    const int frame_size = layout_channels(m_targetProperties.channel_layout) *
                           av_get_bytes_per_sample(static_cast<AVSampleFormat>(m_targetProperties.sample_format));
    if (frame_size <= 0 || length < frame_size) {
        return -1;
    }

    // Samples left from the previous call come before anything newly decoded, or the sound would
    // play out of order.
    int written = drainResampler(pdest, length, 0, frame_size);
    if (length - written < frame_size) {
        return written;
    }

    const int source_channels = layout_channels(m_srcProperties.channel_layout);
    while (m_audioReader->readFrame(m_decodeFrame)) {
        // The resampler reads the frame as the layout it was made for: a
        // stream that changes format, channel count or rate ends here.
        if (m_decodeFrame->format != m_srcProperties.sample_format ||
            m_decodeFrame->ch_layout.nb_channels != source_channels ||
            m_decodeFrame->sample_rate != m_srcProperties.sample_rate) {
            log_printf_category("SOUND", "SOUND => %s => The decoded samples changed their format; decoding stops.\n",
                m_filename);
            av_frame_unref(m_decodeFrame);
            break;
        }
        auto* out = reinterpret_cast<uint8_t*>(pdest + written);
        // Input that does not fit stays in the resampler: a frame of 1024 samples with room for
        // 300 writes 300 and leaves 724 for the next call.
        const int converted = swr_convert(m_resampleCtx, &out, (length - written) / frame_size,
            const_cast<const uint8_t**>(m_decodeFrame->extended_data), m_decodeFrame->nb_samples);
        av_frame_unref(m_decodeFrame);
        if (converted < 0) {
            break;
        }
        written += converted * frame_size;
        Assertion(written <= length,
            "Buffer overrun!!! Decoding has written more data into the buffer than available!");
        // Less than one frame of room counts as full, so a 1001-byte request with 4-byte frames
        // returns 1000.
        if (length - written < frame_size) {
            return written;
        }
    }

    written = drainResampler(pdest, length, written, frame_size);
    // A short last block is returned with its real size; the call after it finds nothing and
    // returns -1.
    return written > 0 ? written : -1;
}

AudioFileProperties FFmpegWaveFile::getFileProperties()
{
    AudioFileProperties props;
    // Without a working resampler there is no valid target format, so the default properties are
    // returned.
    if (m_audioStream == nullptr || m_resampleCtx == nullptr) {
        return props;
    }
    const AVRational time_base = m_audioStream->time_base;
    const auto duration = static_cast<int32_t>(m_audioStream->duration);

    props.bytes_per_sample = av_get_bytes_per_sample(static_cast<AVSampleFormat>(m_targetProperties.sample_format));
    // The duration counts time base units: 88200 units of 1/44100 second are 2 seconds.
    props.duration = duration * av_q2d(time_base);
    if (time_base.den > 0) {
        // Converts the duration to sample frames per channel, rounding up so that a partial one is
        // counted. For 1501 units of 1/1000 second at 22050 Hz, 33097.05 becomes 33098.
        const int64_t total = av_rescale_rnd(duration, static_cast<int64_t>(time_base.num) * m_targetProperties.sample_rate,
            time_base.den, AV_ROUND_UP);
        props.total_samples = static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, total)));
    } else {
        props.total_samples = 0;
    }
    props.num_channels = layout_channels(m_targetProperties.channel_layout);
    props.sample_rate = m_targetProperties.sample_rate;
    return props;
}

void FFmpegWaveFile::setResamplingProperties(const ResampleProperties& resampleProps)
{
    // Asking for the channel count already in use keeps the resampler and the samples it holds.
    if (resampleProps.num_channels == layout_channels(m_targetProperties.channel_layout)) {
        return;
    }
    // Only mixing down to mono is offered; asking for stereo from a mono file throws.
    if (resampleProps.num_channels != 1) {
        throw FFmpegException("Number of channels to resample to is not supported!");
    }
    AudioProperties target = m_targetProperties;
    target.channel_layout = LAYOUT_MONO;
    // Sample rate and format stay the same. The rebuild discards samples held by the old
    // resampler, so this belongs before the first read.
    setAdjustedAudioProperties(target);
}

void FFmpegWaveFile::setAdjustedAudioProperties(const AudioProperties& targetProps)
{
    // Also sets the pointer to null, which makes swr_alloc_set_opts2 below allocate a new context
    // instead of changing the old one.
    swr_free(&m_resampleCtx);
    m_targetProperties = targetProps;

    AVChannelLayout in_layout;
    AVChannelLayout out_layout;
    // A mask of 0, from a channel count without a default layout, is rejected here. The nesting
    // matters: each layout is released only if it was filled in, and only after the resampler has
    // taken its copy.
    int ret = av_channel_layout_from_mask(&in_layout, m_srcProperties.channel_layout);
    if (ret >= 0) {
        ret = av_channel_layout_from_mask(&out_layout, m_targetProperties.channel_layout);
        if (ret >= 0) {
            ret = swr_alloc_set_opts2(&m_resampleCtx, &out_layout,
                static_cast<AVSampleFormat>(m_targetProperties.sample_format), m_targetProperties.sample_rate,
                &in_layout, static_cast<AVSampleFormat>(m_srcProperties.sample_format), m_srcProperties.sample_rate,
                0, nullptr);
            av_channel_layout_uninit(&out_layout);
        }
        av_channel_layout_uninit(&in_layout);
    }
    if (ret >= 0 && m_resampleCtx != nullptr) {
        ret = swr_init(m_resampleCtx);
    }
    // The layouts and formats come from the file: one FFmpeg cannot convert
    // fails the file rather than the program.
    if (ret < 0 || m_resampleCtx == nullptr) {
        // Leaves the pointer null, so read and getFileProperties refuse to work after a failure.
        swr_free(&m_resampleCtx);
        throw FFmpegException("Resample context creation failed! This should not happen!");
    }
}

} // namespace ffmpeg
} // namespace sound
