// Writes sound files for test fixtures, fuzz seeds and sample data: RIFF WAV
// files of 8- or 16-bit PCM (our own writer; all numbers little-endian) and
// OGG Vorbis files (FFmpeg's Vorbis encoder and OGG muxer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mediawriter {

// Interleaved signed 16-bit samples: frames × channels values.
struct Sound {
    int sample_rate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

// A sine tone of the frequency and amplitude (0..1) on every channel; channel
// c is scaled by 1 / (c + 1), so that channels can be told apart.
Sound tone(int sample_rate, int channels, int frames, double frequency, double amplitude);

// The WAV file's bytes: format 1 (PCM) with bits 8 (unsigned, the top byte of
// each sample) or 16. Other widths give an empty string.
std::string wav_encode(const Sound& sound, int bits = 16);

// The OGG file's bytes at the Vorbis quality (-1..10); false and a message
// when the encoder cannot be made or fails.
bool ogg_encode(const Sound& sound, double quality, std::string& out, std::string* error);

// Writes the bytes to the file; false and a message when it cannot.
bool write_file(const std::string& path, const std::string& bytes, std::string* error);

} // namespace mediawriter

namespace mediawriter {

// A subtitle cue: shown from start to end (seconds).
struct Cue {
    double start = 0.0;
    double end = 0.0;
    std::string text;
};

// A short movie of one solid colour, for the movie player's fixtures.
struct Movie {
    // libavformat muxer: "webm", "mp4", "mov", "matroska", ...
    std::string container = "webm";
    // libavcodec encoder: "libvpx" (VP8), "mpeg4", "png", "ffv1", ...
    std::string video_codec = "libvpx";
    // FFmpeg pixel format name the frames are encoded in ("yuv420p", "rgba",
    // "yuv420p10le"); the frames are filled in it directly.
    std::string pixel_format = "yuv420p";
    int width = 32;
    int height = 16;
    // Frame rate as a fraction (25/1, 30000/1001, ...).
    int rate_num = 25;
    int rate_den = 1;
    int frames = 10;
    // When not 0: the width the container declares, which the pictures then
    // do not have (a broken file).
    int declared_width = 0;
    // The picture's colour.
    unsigned char red = 200, green = 40, blue = 40;
    // An audio stream when it has samples: Vorbis in WebM and Matroska, AAC
    // in MP4.
    Sound audio;
    // An embedded subtitle stream when there are cues (WebVTT in WebM, SubRip
    // in Matroska), with its "language" entry.
    std::vector<Cue> subtitles;
    std::string subtitle_language = "eng";
};

// The movie file's bytes; false and a message when an encoder or the muxer
// is missing or fails.
bool movie_encode(const Movie& movie, std::string& out, std::string* error);

// A SubRip (".srt") file of the cues.
std::string srt_encode(const std::vector<Cue>& cues);

} // namespace mediawriter
