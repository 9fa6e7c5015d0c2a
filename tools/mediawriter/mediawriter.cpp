/*
 * Makes sine tones and turns interleaved 16-bit samples into WAV bytes, laid out by hand, or OGG
 * Vorbis bytes through FFmpeg. Both formats are built in memory, and write_file puts the result on
 * disk. For OGG the encoder is opened before the stream is added, because the stream copies its
 * parameters; then come the header, the frames, a flush and the trailer. For each run of samples,
 * fill_audio_frame loads the frame and encode_into sends it and drains the finished packets.
 */
#include "mediawriter.h"
#include "encoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <fstream>

namespace mediawriter {

namespace {

void put_u16(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// The low half goes first, so the result is little-endian whatever the host: 0x12345678 becomes 78
// 56 34 12.
void put_u32(std::string& out, uint32_t value)
{
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

// Everything the OGG writer allocates, released in one place.
struct OggEncoder {
    AVCodecContext* codec = nullptr;
    AVFormatContext* format = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    // The FFmpeg free functions accept pointers to null and free_output tests for it, so
    // ogg_encode can return from any stage of its setup.
    ~OggEncoder()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        free_output(format);
    }

    // Sends the frame (null flushes) and writes every packet the encoder
    // gives back.
    bool encode(AVFrame* input) { return encode_into(format, codec, format->streams[0], packet, input); }
};

bool fail(std::string* error, const std::string& message)
{
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

} // namespace

Sound tone(int sample_rate, int channels, int frames, double frequency, double amplitude)
{
    Sound sound;
    sound.sample_rate = sample_rate;
    sound.channels = channels;
    sound.samples.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    const double two_pi = 6.283185307179586;
    for (int i = 0; i < frames; ++i) {
        const double value = std::sin(two_pi * frequency * i / sample_rate) * amplitude * 32767.0;
        for (int c = 0; c < channels; ++c) {
            sound.samples.push_back(static_cast<int16_t>(std::lround(value / (c + 1))));
        }
    }
    return sound;
}

std::string wav_encode(const Sound& sound, int bits)
{
    if (bits != 8 && bits != 16) {
        return {};
    }
    const uint32_t bytes_per_sample = static_cast<uint32_t>(bits / 8);
    const uint32_t block_align = bytes_per_sample * static_cast<uint32_t>(sound.channels);
    const uint32_t data_size = static_cast<uint32_t>(sound.samples.size()) * bytes_per_sample;

    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header. The 36 is 4 for WAVE, 24 for the fmt chunk
    // with its header and 8 for the data chunk's header.
    put_u32(out, 36 + data_size);
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, 1); // PCM
    put_u16(out, static_cast<uint32_t>(sound.channels));
    put_u32(out, static_cast<uint32_t>(sound.sample_rate));
    // Bytes per second: 16-bit stereo at 44100 Hz has blocks of 4 bytes and gives 176400.
    put_u32(out, static_cast<uint32_t>(sound.sample_rate) * block_align);
    put_u16(out, block_align);
    put_u16(out, static_cast<uint32_t>(bits));
    out += "data";
    put_u32(out, data_size);
    for (int16_t sample : sound.samples) {
        if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128
            // and 32767 becomes 255.
            out.push_back(static_cast<char>((sample >> 8) + 128));
        } else {
            put_u16(out, static_cast<uint16_t>(sample));
        }
    }
    return out;
}

bool ogg_encode(const Sound& sound, double quality, std::string& out, std::string* error)
{
    const AVCodec* vorbis = avcodec_find_encoder(AV_CODEC_ID_VORBIS);
    if (vorbis == nullptr) {
        return fail(error, "no Vorbis encoder");
    }
    OggEncoder enc;
    enc.codec = avcodec_alloc_context3(vorbis);
    enc.packet = av_packet_alloc();
    enc.frame = av_frame_alloc();
    if (enc.codec == nullptr || enc.packet == nullptr || enc.frame == nullptr) {
        return fail(error, "out of memory");
    }
    enc.codec->sample_fmt = vorbis->sample_fmts != nullptr ? vorbis->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    enc.codec->sample_rate = sound.sample_rate;
    av_channel_layout_default(&enc.codec->ch_layout, sound.channels);
    enc.codec->time_base = AVRational{1, sound.sample_rate};
    // QSCALE makes the encoder use global_quality. GLOBAL_HEADER puts the Vorbis headers into
    // extradata, which reaches the muxer with the stream's parameters. BITEXACT keeps library
    // version strings out of the output.
    enc.codec->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_GLOBAL_HEADER | AV_CODEC_FLAG_BITEXACT;
    enc.codec->global_quality = static_cast<int>(quality * FF_QP2LAMBDA);
    // FFmpeg's own Vorbis encoder is marked experimental, and avcodec_open2 refuses it without
    // this setting.
    enc.codec->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (avcodec_open2(enc.codec, vorbis, nullptr) < 0) {
        return fail(error, "cannot open the Vorbis encoder");
    }

    if (avformat_alloc_output_context2(&enc.format, nullptr, "ogg", nullptr) < 0 || enc.format == nullptr) {
        return fail(error, "no OGG muxer");
    }
    enc.format->flags |= AVFMT_FLAG_BITEXACT;
    AVStream* stream = avformat_new_stream(enc.format, nullptr);
    if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, enc.codec) < 0) {
        return fail(error, "cannot add the stream");
    }
    stream->time_base = enc.codec->time_base;
    if (avio_open_dyn_buf(&enc.format->pb) < 0 || avformat_write_header(enc.format, nullptr) < 0) {
        return fail(error, "cannot write the OGG header");
    }

    // A frame_size of 0 means the encoder takes runs of any length. The last run may be shorter:
    // 2500 frames in steps of 1024 give 1024, 1024 and 452.
    const int frame_size = enc.codec->frame_size > 0 ? enc.codec->frame_size : 1024;
    const int frames = sound.frames();
    for (int start = 0; start < frames; start += frame_size) {
        const int count = std::min(frame_size, frames - start);
        if (!fill_audio_frame(enc.frame, enc.codec, sound, start, count)) {
            return fail(error, "cannot allocate a frame");
        }
        // The time base is one sample, so the index of the first sample is the timestamp.
        enc.frame->pts = start;
        if (!enc.encode(enc.frame)) {
            return fail(error, "encoding failed");
        }
    }
    // The null frame makes the encoder give up what it still holds. Those packets must be written
    // before the trailer.
    if (!enc.encode(nullptr) || av_write_trailer(enc.format) < 0) {
        return fail(error, "cannot finish the file");
    }

    uint8_t* buffer = nullptr;
    const int size = avio_close_dyn_buf(enc.format->pb, &buffer);
    // Closing has already freed the I/O context. Clearing the pointer stops the destructor's
    // free_output from closing it again.
    enc.format->pb = nullptr;
    out.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size > 0 ? size : 0));
    av_free(buffer);
    return true;
}

bool write_file(const std::string& path, const std::string& bytes, std::string* error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers both opening
    // and writing.
    if (!file) {
        return fail(error, "cannot write " + path);
    }
    return true;
}

bool encode_into(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVPacket* packet, AVFrame* input)
{
    if (avcodec_send_frame(codec, input) < 0) {
        return false;
    }
    for (;;) {
        const int ret = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants more input and EOF that a flush is complete, so both end
        // the loop as success. Draining this far each time leaves the encoder ready for the next
        // frame.
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) {
            return true;
        }
        if (ret < 0) {
            return false;
        }
        // avformat_write_header may have replaced the stream's time base, so the encoder's
        // timestamps are converted to the one now in force.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, ready for the next
        // round.
        if (av_interleaved_write_frame(format, packet) < 0) {
            return false;
        }
    }
}

void free_output(AVFormatContext*& format)
{
    if (format == nullptr) {
        return;
    }
    // pb is still set only when encoding stopped early. avformat_free_context does not release it,
    // so the buffer has to go first.
    if (format->pb != nullptr) {
        uint8_t* buffer = nullptr;
        avio_close_dyn_buf(format->pb, &buffer);
        av_free(buffer);
    }
    avformat_free_context(format);
    format = nullptr;
}

bool fill_audio_frame(AVFrame* frame, const AVCodecContext* codec, const Sound& sound, int start, int count)
{
    // The encoder may still hold the previous buffer, so each run gets a new one. Unref also
    // resets the fields, and av_frame_get_buffer needs the count, format and layout set again
    // before it can size the buffer.
    av_frame_unref(frame);
    frame->nb_samples = count;
    frame->format = codec->sample_fmt;
    frame->sample_rate = sound.sample_rate;
    if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0) {
        return false;
    }
    const bool planar = av_sample_fmt_is_planar(codec->sample_fmt) != 0;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < sound.channels; ++c) {
            // Samples are interleaved: in stereo, start 1024, i 2 and c 1 read index 2053.
            // Dividing by 32768 maps them to -1.0 up to just below 1.0. start + count must not go
            // past sound.frames().
            const float value = sound.samples[static_cast<std::size_t>((start + i) * sound.channels + c)] / 32768.0f;
            if (planar) {
                reinterpret_cast<float*>(frame->extended_data[c])[i] = value;
            } else {
                reinterpret_cast<float*>(frame->extended_data[0])[i * sound.channels + c] = value;
            }
        }
    }
    return true;
}

} // namespace mediawriter
