/*
 * Builds a one-colour movie in memory with FFmpeg, and SubRip text by plain string formatting.
 * movie_encode creates one MovieMuxer and hands it first to the add_ steps, which open the
 * encoders and create the streams, then to the write_ steps, which fill the shared frame or packet
 * over and over and send it to the muxer. The streams have to exist before the header is written,
 * and packets can only come after it. A step that fails stores a message and returns false, and
 * the muxer's destructor then releases whatever had been made by that point.
 */
#include "mediawriter.h"
#include "encoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mediawriter {

namespace {

// Stores the message unless the caller passed null, and returns false in every case so that a
// failing step can report and leave in one statement.
bool fail(std::string* error, const std::string& message)
{
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

// Owns the contexts, the frame and the packet for one movie. The pointers start as null and
// FFmpeg's free functions accept that, so an early return can happen at any stage of setup. It
// must not be copied, because both copies would free the same pointers.
struct MovieMuxer {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    // The streams belong to the format context and go away with it, so the destructor does not
    // free them one by one.
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    // Stays null when the movie has no cues; movie_encode tests this to decide whether to write
    // subtitles.
    AVStream* subtitle_stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    ~MovieMuxer()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        free_output(format);
    }

    // Sends the frame (null flushes) and writes every packet that comes back.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* input)
    {
        return encode_into(format, codec, stream, packet, input);
    }
};

// BT.601 limited range, as the decoders assume without other information.
void rgb_to_yuv(const Movie& movie, int& y, int& u, int& v)
{
    // The default colour 200, 40, 40 gives y = 16 + 75.4 = 91, u = 128 - 23.7 = 104 and v = 128 +
    // 70.3 = 198. The y weights add up to 219, so white lands on 235; the u and v weights each add
    // up to 0, so greys give 128.
    const double r = movie.red, g = movie.green, b = movie.blue;
    y = static_cast<int>(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0));
    u = static_cast<int>(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0));
    v = static_cast<int>(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0));
}

// Fills the frame with the movie's colour in the frame's own pixel format.
bool fill_picture(const Movie& movie, AVFrame* frame)
{
    const AVPixelFormat format = static_cast<AVPixelFormat>(frame->format);
    int y = 0, u = 0, v = 0;
    rgb_to_yuv(movie, y, u, v);
    if (format == AV_PIX_FMT_YUV420P) {
        const int values[3] = {y, u, v};
        for (int plane = 0; plane < 3; ++plane) {
            // The chroma planes have half the size, rounded up so that odd sizes keep their last
            // row and column: 33 pixels need 17 chroma samples.
            const int h = plane == 0 ? frame->height : (frame->height + 1) / 2;
            const int w = plane == 0 ? frame->width : (frame->width + 1) / 2;
            for (int row = 0; row < h; ++row) {
                // Rows are found through linesize because FFmpeg may pad them beyond the visible
                // width.
                std::memset(frame->data[plane] + row * frame->linesize[plane], values[plane],
                    static_cast<std::size_t>(w));
            }
        }
        return true;
    }
    if (format == AV_PIX_FMT_YUV420P10LE) {
        // Limited range in 10 bits is the 8-bit value times four: 91 becomes 364.
        const int values[3] = {y << 2, u << 2, v << 2};
        for (int plane = 0; plane < 3; ++plane) {
            const int h = plane == 0 ? frame->height : (frame->height + 1) / 2;
            const int w = plane == 0 ? frame->width : (frame->width + 1) / 2;
            for (int row = 0; row < h; ++row) {
                uint8_t* line = frame->data[plane] + row * frame->linesize[plane];
                for (int x = 0; x < w; ++x) {
                    // Each sample takes two bytes, low byte first: 364 is stored as 0x6C, 0x01.
                    line[2 * x] = static_cast<uint8_t>(values[plane] & 0xFF);
                    line[2 * x + 1] = static_cast<uint8_t>(values[plane] >> 8);
                }
            }
        }
        return true;
    }
    if (format == AV_PIX_FMT_RGBA || format == AV_PIX_FMT_RGB24) {
        const int bytes = format == AV_PIX_FMT_RGBA ? 4 : 3;
        for (int row = 0; row < frame->height; ++row) {
            uint8_t* line = frame->data[0] + row * frame->linesize[0];
            for (int x = 0; x < frame->width; ++x) {
                line[x * bytes] = movie.red;
                line[x * bytes + 1] = movie.green;
                line[x * bytes + 2] = movie.blue;
                if (bytes == 4) {
                    line[x * bytes + 3] = 255;
                }
            }
        }
        return true;
    }
    // An encoder may accept a format that has no fill code here; write_video turns this false into
    // an error message.
    return false;
}

bool add_video(MovieMuxer& mux, const Movie& movie, std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(movie.video_codec.c_str());
    if (codec == nullptr) {
        return fail(error, "no video encoder " + movie.video_codec);
    }
    const AVPixelFormat pixel_format = av_get_pix_fmt(movie.pixel_format.c_str());
    if (pixel_format == AV_PIX_FMT_NONE) {
        return fail(error, "unknown pixel format " + movie.pixel_format);
    }
    mux.video = avcodec_alloc_context3(codec);
    if (mux.video == nullptr) {
        return fail(error, "out of memory");
    }
    mux.video->width = movie.width;
    mux.video->height = movie.height;
    mux.video->pix_fmt = pixel_format;
    // One tick is one frame, the inverse of the rate, so write_video can use the frame number as
    // the timestamp: at 25/1, frame 10 is shown at 0.4 seconds.
    mux.video->time_base = AVRational{movie.rate_den, movie.rate_num};
    mux.video->framerate = AVRational{movie.rate_num, movie.rate_den};
    mux.video->gop_size = 12;
    mux.video->bit_rate = 200000;
    mux.video->flags |= AV_CODEC_FLAG_BITEXACT;
    mux.video->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    // Some containers keep the codec's setup data in the file header. The flag has to be set
    // before avcodec_open2, which produces that data; the copy into codecpar below then carries it
    // to the muxer.
    if ((mux.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        mux.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(mux.video, codec, nullptr) < 0) {
        return fail(error, "cannot open the video encoder");
    }
    mux.video_stream = avformat_new_stream(mux.format, nullptr);
    if (mux.video_stream == nullptr ||
        avcodec_parameters_from_context(mux.video_stream->codecpar, mux.video) < 0) {
        return fail(error, "cannot add the video stream");
    }
    // Changed after the encoder's parameters were copied, so only the container's value differs:
    // the encoder goes on making pictures of movie.width.
    if (movie.declared_width > 0) {
        mux.video_stream->codecpar->width = movie.declared_width;
    }
    // This is a request; avformat_write_header may replace it with a time base that suits the
    // container.
    mux.video_stream->time_base = mux.video->time_base;
    mux.video_stream->avg_frame_rate = mux.video->framerate;
    mux.video_stream->r_frame_rate = mux.video->framerate;
    return true;
}

bool add_audio(MovieMuxer& mux, const Movie& movie, std::string* error)
{
    const bool mp4 = movie.container == "mp4" || movie.container == "mov";
    const AVCodec* codec = avcodec_find_encoder(mp4 ? AV_CODEC_ID_AAC : AV_CODEC_ID_VORBIS);
    if (codec == nullptr) {
        return fail(error, "no audio encoder");
    }
    mux.audio = avcodec_alloc_context3(codec);
    if (mux.audio == nullptr) {
        return fail(error, "out of memory");
    }
    // Takes the first sample format the encoder lists, or planar float when it lists none.
    mux.audio->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    mux.audio->sample_rate = movie.audio.sample_rate;
    av_channel_layout_default(&mux.audio->ch_layout, movie.audio.channels);
    mux.audio->time_base = AVRational{1, movie.audio.sample_rate};
    mux.audio->bit_rate = 64000;
    mux.audio->flags |= AV_CODEC_FLAG_BITEXACT;
    // FFmpeg refuses to open encoders it marks as experimental, its own Vorbis encoder among them,
    // unless this level is set.
    mux.audio->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    // Vorbis runs at a constant quality of 3, which FFmpeg expects in lambda units; AAC is left
    // with the bit rate set above.
    if (!mp4) {
        mux.audio->flags |= AV_CODEC_FLAG_QSCALE;
        mux.audio->global_quality = 3 * FF_QP2LAMBDA;
    }
    if ((mux.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        mux.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(mux.audio, codec, nullptr) < 0) {
        return fail(error, "cannot open the audio encoder");
    }
    mux.audio_stream = avformat_new_stream(mux.format, nullptr);
    if (mux.audio_stream == nullptr ||
        avcodec_parameters_from_context(mux.audio_stream->codecpar, mux.audio) < 0) {
        return fail(error, "cannot add the audio stream");
    }
    mux.audio_stream->time_base = mux.audio->time_base;
    return true;
}

bool add_subtitles(MovieMuxer& mux, const Movie& movie, std::string* error)
{
    mux.subtitle_stream = avformat_new_stream(mux.format, nullptr);
    if (mux.subtitle_stream == nullptr) {
        return fail(error, "cannot add the subtitle stream");
    }
    mux.subtitle_stream->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
    // WebM takes WebVTT; every other container name gets SubRip here. No encoder is opened, so the
    // codec fields are filled in by hand.
    mux.subtitle_stream->codecpar->codec_id = movie.container == "webm" ? AV_CODEC_ID_WEBVTT : AV_CODEC_ID_SUBRIP;
    mux.subtitle_stream->time_base = AVRational{1, 1000};
    av_dict_set(&mux.subtitle_stream->metadata, "language", movie.subtitle_language.c_str(), 0);
    return true;
}

bool write_video(MovieMuxer& mux, const Movie& movie, std::string* error)
{
    for (int i = 0; i < movie.frames; ++i) {
        // Each picture gets a fresh buffer, since the encoder may still hold a reference to the
        // last one. Unreferencing also resets the frame's fields, so format and size are set again
        // before the buffer is requested.
        av_frame_unref(mux.frame);
        mux.frame->format = mux.video->pix_fmt;
        mux.frame->width = movie.width;
        mux.frame->height = movie.height;
        if (av_frame_get_buffer(mux.frame, 0) < 0 || !fill_picture(movie, mux.frame)) {
            return fail(error, "cannot fill a video frame in " + movie.pixel_format);
        }
        mux.frame->pts = i;
        if (!mux.encode(mux.video, mux.video_stream, mux.frame)) {
            return fail(error, "video encoding failed");
        }
    }
    // Encoders may hold frames back; without this flush the last ones would be missing from the
    // file.
    if (!mux.encode(mux.video, mux.video_stream, nullptr)) {
        return fail(error, "video encoding failed");
    }
    return true;
}

bool write_audio(MovieMuxer& mux, const Movie& movie, std::string* error)
{
    const Sound& sound = movie.audio;
    // Some encoders report a frame size of 0, meaning they take any length; 1024 is used then. The
    // last block may be shorter: 2500 frames go out as 1024, 1024 and 452.
    const int frame_size = mux.audio->frame_size > 0 ? mux.audio->frame_size : 1024;
    const int frames = sound.frames();
    for (int start = 0; start < frames; start += frame_size) {
        const int count = std::min(frame_size, frames - start);
        if (!fill_audio_frame(mux.frame, mux.audio, sound, start, count)) {
            return fail(error, "cannot allocate an audio frame");
        }
        // The audio time base is one sample, so the position in the sound is the timestamp.
        mux.frame->pts = start;
        if (!mux.encode(mux.audio, mux.audio_stream, mux.frame)) {
            return fail(error, "audio encoding failed");
        }
    }
    if (!mux.encode(mux.audio, mux.audio_stream, nullptr)) {
        return fail(error, "audio encoding failed");
    }
    return true;
}

// Subtitle packets carry the cue's text as it is; no encoder is involved.
bool write_subtitles(MovieMuxer& mux, const Movie& movie, std::string* error)
{
    // Cues should be sorted by start time, because the muxer rejects decode times that run
    // backwards within a stream.
    for (const Cue& cue : movie.subtitles) {
        av_packet_unref(mux.packet);
        if (av_new_packet(mux.packet, static_cast<int>(cue.text.size())) < 0) {
            return fail(error, "out of memory");
        }
        std::memcpy(mux.packet->data, cue.text.data(), cue.text.size());
        mux.packet->pts = mux.packet->dts = std::llround(cue.start * 1000.0);
        mux.packet->duration = std::llround((cue.end - cue.start) * 1000.0);
        mux.packet->flags |= AV_PKT_FLAG_KEY;
        mux.packet->stream_index = mux.subtitle_stream->index;
        // The header may have replaced the 1/1000 time base asked for in add_subtitles, so the
        // millisecond times are converted to the one in force.
        av_packet_rescale_ts(mux.packet, AVRational{1, 1000}, mux.subtitle_stream->time_base);
        if (av_interleaved_write_frame(mux.format, mux.packet) < 0) {
            return fail(error, "cannot write a subtitle");
        }
    }
    return true;
}

} // namespace

// Fills out only after the trailer has been written, so a failed call leaves the caller's string
// as it was.
bool movie_encode(const Movie& movie, std::string& out, std::string* error)
{
    MovieMuxer mux;
    if (avformat_alloc_output_context2(&mux.format, nullptr, movie.container.c_str(), nullptr) < 0 ||
        mux.format == nullptr) {
        return fail(error, "no muxer " + movie.container);
    }
    mux.format->flags |= AVFMT_FLAG_BITEXACT;
    mux.frame = av_frame_alloc();
    mux.packet = av_packet_alloc();
    if (mux.frame == nullptr || mux.packet == nullptr) {
        return fail(error, "out of memory");
    }
    if (!add_video(mux, movie, error)) {
        return false;
    }
    if (!movie.audio.samples.empty() && !add_audio(mux, movie, error)) {
        return false;
    }
    if (!movie.subtitles.empty() && !add_subtitles(mux, movie, error)) {
        return false;
    }
    // The dynamic buffer is memory that the muxer can seek in, which formats that go back to fill
    // in sizes need.
    if (avio_open_dyn_buf(&mux.format->pb) < 0 || avformat_write_header(mux.format, nullptr) < 0) {
        return fail(error, "cannot write the " + movie.container + " header");
    }
    if (!write_video(mux, movie, error)) {
        return false;
    }
    if (mux.audio != nullptr && !write_audio(mux, movie, error)) {
        return false;
    }
    if (mux.subtitle_stream != nullptr && !write_subtitles(mux, movie, error)) {
        return false;
    }
    // Writes out packets still queued for interleaving and the closing data, so it has to run
    // before the buffer is taken.
    if (av_write_trailer(mux.format) < 0) {
        return fail(error, "cannot finish the file");
    }
    uint8_t* buffer = nullptr;
    const int size = avio_close_dyn_buf(mux.format->pb, &buffer);
    // Closing the buffer freed the I/O context; clearing the pointer keeps the destructor from
    // passing on a stale one.
    mux.format->pb = nullptr;
    out.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size > 0 ? size : 0));
    av_free(buffer);
    return true;
}

std::string srt_encode(const std::vector<Cue>& cues)
{
    auto timestamp = [](double seconds) {
        // Rounding to whole milliseconds comes first so that carries work: 59.9996 seconds becomes
        // 60000 ms and prints 00:01:00,000. Likewise 3661.5 seconds prints 01:01:01,500.
        const long long ms = std::llround(seconds * 1000.0);
        char text[32];
        std::snprintf(text, sizeof(text), "%02lld:%02lld:%02lld,%03lld", ms / 3600000, (ms / 60000) % 60,
            (ms / 1000) % 60, ms % 1000);
        return std::string(text);
    };
    std::string out;
    int number = 1;
    for (const Cue& cue : cues) {
        out += std::to_string(number++) + "\n" + timestamp(cue.start) + " --> " + timestamp(cue.end) + "\n" +
               cue.text + "\n\n";
    }
    return out;
}

} // namespace mediawriter
