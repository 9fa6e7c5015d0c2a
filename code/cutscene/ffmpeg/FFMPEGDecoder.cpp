#include "cutscene/ffmpeg/FFMPEGDecoder.h"

#include "cutscene/ffmpeg/internal.h"

#include "cfile/cfile.h"
#include "libs/ffmpeg/FFmpegContext.h"
#include "libs/ffmpeg/ffmpeg.h"
#include "localization/localize.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <strings.h>
#include <thread>

namespace cutscene {
namespace ffmpeg {

namespace {

const char* const MOVIE_EXTENSIONS[] = {"webm", "mp4", "ogg", "png", "mve"};
const char* const SUBTITLE_EXTENSIONS[] = {"srt"};
// The root folder wins over the movies folder.
const int MOVIE_PATH_TYPES[] = {CF_TYPE_ROOT, CF_TYPE_MOVIES};

// The queues hold two seconds of frames, but a file may declare any frame
// rate and picture size: they never hold more than this many decoded
// picture bytes, nor fewer than two frames.
constexpr std::size_t MAX_QUEUED_PICTURE_BYTES = std::size_t(256) << 20;

using libs::ffmpeg::FFmpegContext;

QRT_string error_text(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE * 4] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// The current language's record as the movies see it: the untranslated mode
// uses the first record.
struct MovieLanguage {
    QRT_string name = "English";
    QRT_string tag;
};

MovieLanguage current_language()
{
    MovieLanguage language;
    if (Lcl_languages.empty()) {
        return language;
    }
    std::size_t index = 0;
    if (Lcl_current_lang >= 0 && Lcl_current_lang != LCL_UNTRANSLATED &&
        static_cast<std::size_t>(Lcl_current_lang) < Lcl_languages.size()) {
        index = static_cast<std::size_t>(Lcl_current_lang);
    }
    language.name = Lcl_languages[index].lang_name;
    language.tag = Lcl_languages[index].lang_ext;
    return language;
}

std::unique_ptr<FFmpegContext> open_file(const QRT_string& name)
{
    for (int path_type : MOVIE_PATH_TYPES) {
        if (!cfile_exists(name.c_str(), path_type)) {
            continue;
        }
        try {
            return FFmpegContext::createContext(name, path_type);
        } catch (const std::exception& e) {
            log_printf("Error opening %s: %s\n", name.c_str(), e.what());
            return nullptr;
        }
    }
    return nullptr;
}

QRT_string language_of_code(const char* code)
{
    if (std::strcmp(code, "eng") == 0) {
        return "English";
    }
    if (std::strcmp(code, "ger") == 0) {
        return "German";
    }
    if (std::strcmp(code, "spa") == 0) {
        return "Spanish";
    }
    log_printf("FFmpeg log: Found unknown language value '%s'!\n", code);
    return "English";
}

// A codec context for the stream, filled and opened. Null when it cannot be
// filled (logged); open is false when only opening failed (logged with the
// stream's own text).
AVCodecContext* make_codec_context(const AVCodec* codec, const AVStream* stream, const char* kind, bool* opened)
{
    *opened = false;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr) {
        log_printf("FFMPEG: Failed to copy context parameters! Error: %s\n", error_text(AVERROR(ENOMEM)).c_str());
        return nullptr;
    }
    int ret = avcodec_parameters_to_context(context, stream->codecpar);
    if (ret < 0) {
        log_printf("FFMPEG: Failed to copy context parameters! Error: %s\n", error_text(ret).c_str());
        avcodec_free_context(&context);
        return nullptr;
    }
    // Timestamps of decoded subtitles are rescaled from the packets' units.
    context->pkt_timebase = stream->time_base;
    ret = avcodec_open2(context, codec, nullptr);
    if (ret < 0) {
        log_printf("FFMPEG: Failed to open %s codec! Error: %s\n", kind, error_text(ret).c_str());
        return context;
    }
    *opened = true;
    return context;
}

void log_codec(const char* kind, const AVCodec* codec)
{
    log_printf("FFmpeg: Using %s codec %s (%s).\n", kind,
        codec->long_name != nullptr ? codec->long_name : "<Unknown>",
        codec->name != nullptr ? codec->name : "<Unknown>");
}

std::unique_ptr<MovieStreams> build_streams(AVFormatContext* movie, AVFormatContext* subtitles,
    const MoviePlaybackOptions& options)
{
    auto streams = std::make_unique<MovieStreams>();

    if (subtitles != nullptr && options.loopMovie) {
        log_printf("FFmpeg: External subtitles and looping movies are not supported!\n");
        return nullptr;
    }

    const AVCodec* codec = nullptr;
    int ret = av_find_best_stream(movie, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (ret < 0) {
        if (ret == AVERROR_STREAM_NOT_FOUND) {
            log_printf("FFmpeg: No video stream found in file!\n");
        } else if (ret == AVERROR_DECODER_NOT_FOUND) {
            log_printf("FFmpeg: Codec for video stream could not be found!\n");
        } else {
            log_printf("FFmpeg: Unknown error while finding video stream!\n");
        }
        return nullptr;
    }
    streams->videoStreamIndex = ret;
    streams->videoStream = movie->streams[ret];
    streams->videoCodec = codec;

    if (options.withAudio) {
        codec = nullptr;
        ret = av_find_best_stream(movie, AVMEDIA_TYPE_AUDIO, -1, streams->videoStreamIndex, &codec, 0);
        if (ret >= 0) {
            streams->audioStreamIndex = ret;
            streams->audioStream = movie->streams[ret];
            streams->audioCodec = codec;
        } else if (ret == AVERROR_STREAM_NOT_FOUND) {
            log_printf("FFmpeg: No audio stream found in file!\n");
        } else if (ret == AVERROR_DECODER_NOT_FOUND) {
            log_printf("FFmpeg: Codec for audio stream could not be found!\n");
        } else {
            log_printf("FFmpeg: Unknown error while finding audio stream!\n");
        }
    }

    if (subtitles != nullptr) {
        ret = av_find_best_stream(subtitles, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
        if (ret >= 0) {
            streams->subtitleStreamIndex = ret;
            streams->subtitleStream = subtitles->streams[ret];
            streams->externalSubtitles = true;
        } else if (ret == AVERROR_STREAM_NOT_FOUND) {
            log_printf("FFmpeg: No subtitle stream found in subtitle file!\n");
        } else if (ret == AVERROR_DECODER_NOT_FOUND) {
            log_printf("FFmpeg: Codec for subtitle stream could not be found!\n");
        } else {
            log_printf("FFmpeg: Unknown error while finding subtitle stream!\n");
        }
    }

    if (streams->subtitleStream == nullptr) {
        const MovieLanguage language = current_language();
        for (unsigned int i = 0; i < movie->nb_streams; ++i) {
            AVStream* stream = movie->streams[i];
            if (stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) {
                continue;
            }
            const AVDictionaryEntry* entry = av_dict_get(stream->metadata, "language", nullptr, 0);
            if (entry == nullptr || entry->value == nullptr) {
                continue;
            }
            if (strcasecmp(language_of_code(entry->value).c_str(), language.name.c_str()) == 0) {
                streams->subtitleStreamIndex = static_cast<int>(i);
                streams->subtitleStream = stream;
                break;
            }
        }
    }

    streams->videoParameters.copyFrom(streams->videoStream->codecpar);
    // The pictures are converted and kept on textures of this size and
    // format: a file that declares none FFmpeg can convert is not played.
    const StreamParameters& video = streams->videoParameters;
    const AVPixelFormat pixelFormat = static_cast<AVPixelFormat>(video.pixelFormat);
    if (av_image_check_size(static_cast<unsigned int>(std::max(video.width, 0)),
            static_cast<unsigned int>(std::max(video.height, 0)), 0, nullptr) < 0 ||
        video.width <= 0 || video.height <= 0 || sws_isSupportedInput(pixelFormat) <= 0) {
        log_printf("FFmpeg: Video stream of %dx%d in format %d cannot be shown!\n", video.width, video.height,
            video.pixelFormat);
        return nullptr;
    }

    if (options.loopMovie && !movie_can_loop(streams->videoParameters.codecId)) {
        log_printf("FFmpeg: Looping is not supported for osprane (MVE) movies!\n");
        return nullptr;
    }

    bool opened = false;
    streams->videoCodecCtx = make_codec_context(streams->videoCodec, streams->videoStream, "video", &opened);
    if (!opened) {
        return nullptr;
    }
    log_codec("video", streams->videoCodec);

    if (streams->audioStream != nullptr) {
        streams->audioParameters.copyFrom(streams->audioStream->codecpar);
        streams->audioCodecCtx = make_codec_context(streams->audioCodec, streams->audioStream, "audio", &opened);
        if (streams->audioCodecCtx == nullptr) {
            return nullptr;
        }
        if (opened) {
            log_codec("audio", streams->audioCodec);
        } else {
            // Played without sound: nothing decodes this stream.
            avcodec_free_context(&streams->audioCodecCtx);
            streams->audioStreamIndex = -1;
            streams->audioStream = nullptr;
        }
    }

    if (streams->subtitleStream != nullptr) {
        streams->subtitleParameters.copyFrom(streams->subtitleStream->codecpar);
        streams->subtitleCodec = avcodec_find_decoder(streams->subtitleParameters.codecId);
        if (streams->subtitleCodec == nullptr) {
            log_printf("FFmpeg: Codec for subtitle stream could not be found!\n");
            streams->subtitleStream = nullptr;
            streams->subtitleStreamIndex = -1;
            streams->externalSubtitles = false;
        } else {
            streams->subtitleCodecCtx =
                make_codec_context(streams->subtitleCodec, streams->subtitleStream, "subtitle", &opened);
            if (streams->subtitleCodecCtx == nullptr) {
                return nullptr;
            }
            if (opened) {
                log_codec("subtitle", streams->subtitleCodec);
            } else {
                avcodec_free_context(&streams->subtitleCodecCtx);
            }
        }
    }
    return streams;
}

// The frame rate: the stream's real rate, else its average, else the codec's
// time base.
double frame_rate(const MovieStreams& streams)
{
    double rate = av_q2d(streams.videoStream->r_frame_rate);
    if (rate < 1e-6) {
        rate = av_q2d(streams.videoStream->avg_frame_rate);
    }
    if (rate < 1e-6 && streams.videoCodecCtx->time_base.num != 0) {
        rate = 1.0 / av_q2d(streams.videoCodecCtx->time_base);
    }
    return rate;
}

// Reads the next packet. False at the end of the input, also after a failed
// read that did not move the file position (it would fail the same way again).
bool read_packet(AVFormatContext* format, AVPacket* packet)
{
    for (;;) {
        const int64_t position = format->pb != nullptr ? avio_tell(format->pb) : -1;
        const int ret = av_read_frame(format, packet);
        if (ret >= 0) {
            return true;
        }
        if (ret == AVERROR_EOF || (format->pb != nullptr && avio_feof(format->pb))) {
            return false;
        }
        log_printf("FFMPEG: Failed to read frame! Error: %s\n", error_text(ret).c_str());
        if (format->pb == nullptr || avio_tell(format->pb) == position) {
            return false;
        }
    }
}

struct PacketHolder {
    AVPacket* packet = av_packet_alloc();
    ~PacketHolder() { av_packet_free(&packet); }
};

} // namespace

FFMPEGDecoder::FFMPEGDecoder() = default;

FFMPEGDecoder::~FFMPEGDecoder()
{
    release();
}

bool FFMPEGDecoder::openMovie(const QRT_string& name, const MoviePlaybackOptions& options)
{
    libs::ffmpeg::initialize();

    QRT_string base = name;
    std::transform(base.begin(), base.end(), base.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto dot = base.find('.');
    if (dot != QRT_string::npos) {
        base.erase(dot);
    }

    std::unique_ptr<FFmpegContext> input;
    for (const char* extension : MOVIE_EXTENSIONS) {
        input = open_file(base + "." + extension);
        if (input) {
            break;
        }
    }
    if (!input) {
        return false;
    }

    std::unique_ptr<FFmpegContext> subtitleInput;
    const MovieLanguage language = current_language();
    for (const char* extension : SUBTITLE_EXTENSIONS) {
        const QRT_string candidate =
            language.tag.empty() ? base + "." + extension : base + "-" + language.tag + "." + extension;
        subtitleInput = open_file(candidate);
        if (subtitleInput) {
            break;
        }
    }

    auto streams = build_streams(input->ctx(), subtitleInput ? subtitleInput->ctx() : nullptr, options);
    if (!streams) {
        return false;
    }

    const double fps = frame_rate(*streams);
    const double seconds_of_frames = 2.0 * std::ceil(std::max(fps, 0.0));
    const AVCodecContext* video = streams->videoCodecCtx;
    const std::size_t picture_bytes =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::max(video->width, 1)) *
                                     static_cast<std::size_t>(std::max(video->height, 1)) * 4);
    const std::size_t most_frames = std::max<std::size_t>(2, MAX_QUEUED_PICTURE_BYTES / picture_bytes);
    createQueues(seconds_of_frames >= static_cast<double>(most_frames) ? most_frames
                                                                        : static_cast<std::size_t>(seconds_of_frames));

    release();
    m_input = std::move(input);
    m_subtitleInput = std::move(subtitleInput);
    m_streams = std::move(streams);
    m_withAudio = options.withAudio;
    m_loopMovie = options.loopMovie;
    return true;
}

MovieInfo FFMPEGDecoder::queryInfo() const
{
    MovieInfo info;
    if (!m_streams) {
        return info;
    }
    info.width = m_streams->videoParameters.width;
    info.height = m_streams->videoParameters.height;
    info.fps = static_cast<float>(frame_rate(*m_streams));
    info.pixelFormat =
        toMoviePixelFormat(getConversionTarget(static_cast<AVPixelFormat>(m_streams->videoParameters.pixelFormat)));
    return info;
}

bool FFMPEGDecoder::providesAudio() const
{
    return m_streams && m_streams->audioStreamIndex >= 0;
}

bool FFMPEGDecoder::providesSubtitles() const
{
    return m_streams && m_streams->subtitleStream != nullptr && m_streams->subtitleCodecCtx != nullptr;
}

void FFMPEGDecoder::release()
{
    m_streams.reset();
    m_input.reset();
    m_subtitleInput.reset();
}

void FFMPEGDecoder::runSubtitleFile(void* decoder_ptr)
{
    auto* decoder = static_cast<SubtitleDecoder*>(decoder_ptr);
    PacketHolder holder;
    if (holder.packet == nullptr) {
        return;
    }
    AVFormatContext* format = m_subtitleInput->ctx();
    while (isDecoding() && read_packet(format, holder.packet)) {
        if (holder.packet->stream_index == m_streams->subtitleStreamIndex) {
            decoder->feedPacket(holder.packet);
            while (auto frame = decoder->takeFrame()) {
                pushSubtitleFrame(std::move(frame));
            }
        }
        av_packet_unref(holder.packet);
    }
    if (isDecoding()) {
        decoder->drainCodec();
        while (auto frame = decoder->takeFrame()) {
            pushSubtitleFrame(std::move(frame));
        }
    }
}

void FFMPEGDecoder::runDecoding()
{
    MovieStreams& streams = *m_streams;
    auto videoDecoder = std::make_unique<VideoDecoder>(
        &streams, getConversionTarget(static_cast<AVPixelFormat>(streams.videoParameters.pixelFormat)));
    std::unique_ptr<AudioDecoder> audioDecoder;
    if (providesAudio()) {
        audioDecoder = std::make_unique<AudioDecoder>(&streams);
    }
    std::unique_ptr<SubtitleDecoder> subtitleDecoder;
    if (providesSubtitles()) {
        subtitleDecoder = std::make_unique<SubtitleDecoder>(&streams);
    }

    // The subtitle file's thread ends when decoding stops or its file ends;
    // it is waited for on every way out. An exception closes the queues
    // first, so that the thread cannot stay blocked on a full one.
    std::thread subtitleThread;
    struct Joiner {
        FFMPEGDecoder* decoder;
        std::thread& thread;
        ~Joiner()
        {
            if (std::uncaught_exceptions() > 0) {
                decoder->stopDecoding();
            }
            if (thread.joinable()) {
                thread.join();
            }
        }
    } joiner{this, subtitleThread};
    if (streams.externalSubtitles && subtitleDecoder) {
        subtitleThread = std::thread([this, &subtitleDecoder] {
            try {
                runSubtitleFile(subtitleDecoder.get());
            } catch (const std::exception& e) {
                log_printf("Video: Subtitle decoding ended: %s\n", e.what());
            }
        });
    }

    PacketHolder holder;
    AVFormatContext* format = m_input->ctx();
    if (holder.packet != nullptr) {
        do {
            if (m_loopMovie) {
                const int ret = av_seek_frame(format, -1, 0, AVSEEK_FLAG_BACKWARD);
                if (ret < 0) {
                    log_printf("FFMPEG: Failed to seek to start of movie file! Error: %s\n", error_text(ret).c_str());
                    break;
                }
            }
            videoDecoder->flushCodec();
            if (audioDecoder) {
                audioDecoder->flushCodec();
            }
            if (subtitleDecoder && !streams.externalSubtitles) {
                subtitleDecoder->flushCodec();
            }

            std::size_t passFrames = 0;
            while (isDecoding() && read_packet(format, holder.packet)) {
                const int index = holder.packet->stream_index;
                if (index == streams.videoStreamIndex) {
                    videoDecoder->feedPacket(holder.packet);
                    while (auto frame = videoDecoder->takeFrame()) {
                        pushVideoFrame(std::move(frame));
                        ++passFrames;
                    }
                } else if (audioDecoder && index == streams.audioStreamIndex) {
                    audioDecoder->feedPacket(holder.packet);
                    while (auto frame = audioDecoder->takeFrame()) {
                        pushAudioFrame(std::move(frame));
                    }
                } else if (subtitleDecoder && !streams.externalSubtitles && index == streams.subtitleStreamIndex) {
                    subtitleDecoder->feedPacket(holder.packet);
                    while (auto frame = subtitleDecoder->takeFrame()) {
                        pushSubtitleFrame(std::move(frame));
                    }
                }
                av_packet_unref(holder.packet);
            }

            if (isDecoding()) {
                videoDecoder->drainCodec();
                while (auto frame = videoDecoder->takeFrame()) {
                    pushVideoFrame(std::move(frame));
                    ++passFrames;
                }
                if (audioDecoder) {
                    audioDecoder->drainCodec();
                    while (auto frame = audioDecoder->takeFrame()) {
                        pushAudioFrame(std::move(frame));
                    }
                }
            }
            // A movie that gave no picture would be read again and again
            // without end.
            if (m_loopMovie && passFrames == 0) {
                log_printf("FFmpeg: Looping movie has no video frames, stopping!\n");
                break;
            }
        } while (m_loopMovie && isDecoding());
    }

    // The subtitle file is read to its end before the queues close: a movie
    // that decodes faster than its subtitle file would otherwise lose cues.
    // A stop still ends the thread at once.
    if (subtitleThread.joinable()) {
        subtitleThread.join();
    }
    stopDecoding();
}

} // namespace ffmpeg
} // namespace cutscene
