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
