/*
 * Generates tones, encodes them as WAV and Ogg, and checks the resulting bytes. WAV fields are
 * read back by offset through u32_at and u16_at.
 */
#include "mediawriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Little-endian, so the lowest byte comes first. The cast to uint8_t stops a signed char of 0x80
// or more from filling the upper bits. At least four bytes must follow the offset.
uint32_t u32_at(const std::string& bytes, std::size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// The padding lets the last two bytes be read with the four-byte reader; the mask drops whatever
// follows them.
uint32_t u16_at(const std::string& bytes, std::size_t at)
{
    return u32_at(bytes + std::string(2, '\0'), at) & 0xFFFF;
}

TEST(MediaWriter, ToneScalesEachChannel)
{
    // 8000 / 2000 makes a period of 4 frames, and samples are interleaved: index 2 is frame 1,
    // index 6 is frame 3, the trough.
    const mediawriter::Sound sound = mediawriter::tone(8000, 2, 8, 2000.0, 0.5);
    ASSERT_EQ(sound.samples.size(), 16u);
    EXPECT_EQ(sound.frames(), 8);
    EXPECT_EQ(sound.samples[0], 0);
    // A quarter period in: the crest, halved on the second channel.
    EXPECT_EQ(sound.samples[2], 16384);
    EXPECT_EQ(sound.samples[3], 8192);
    EXPECT_EQ(sound.samples[6], -16384);
}

TEST(MediaWriter, WavHeaderDescribesThePcmData)
{
    struct Case {
        int channels;
        int bits;
    };
    for (const Case& c : {Case{1, 16}, Case{2, 8}, Case{6, 16}}) {
        const mediawriter::Sound sound = mediawriter::tone(22050, c.channels, 100, 440.0, 0.5);
        const std::string wav = mediawriter::wav_encode(sound, c.bits);
        const uint32_t data_size = 100u * static_cast<uint32_t>(c.channels * c.bits / 8);
        ASSERT_EQ(wav.size(), 44u + data_size) << c.channels << "/" << c.bits;
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
        EXPECT_EQ(u32_at(wav, 4), 36u + data_size);
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32_at(wav, 16), 16u);
        EXPECT_EQ(u16_at(wav, 20), 1u);
        EXPECT_EQ(u16_at(wav, 22), static_cast<uint32_t>(c.channels));
        EXPECT_EQ(u32_at(wav, 24), 22050u);
        EXPECT_EQ(u32_at(wav, 28), 22050u * static_cast<uint32_t>(c.channels * c.bits / 8));
        EXPECT_EQ(u16_at(wav, 32), static_cast<uint32_t>(c.channels * c.bits / 8));
        EXPECT_EQ(u16_at(wav, 34), static_cast<uint32_t>(c.bits));
        EXPECT_EQ(wav.substr(36, 4), "data");
        EXPECT_EQ(u32_at(wav, 40), data_size);
    }

    // 8 bits: the top byte of each sample, offset to unsigned.
    mediawriter::Sound levels;
    levels.channels = 1;
    levels.samples = {0, 32767, -32768, 256};
    // The length is explicit because of the zero byte. 256 is 0x0100: top byte 1, plus 0x80, gives
    // 0x81.
    EXPECT_EQ(mediawriter::wav_encode(levels, 8).substr(44), std::string("\x80\xff\x00\x81", 4));
    EXPECT_TRUE(mediawriter::wav_encode(levels, 24).empty());
}

TEST(MediaWriter, OggIsAVorbisStreamThatEncodesTheSameTwice)
{
    const mediawriter::Sound sound = mediawriter::tone(22050, 2, 22050, 440.0, 0.5);
    std::string first;
    std::string second;
    std::string error;
    ASSERT_TRUE(mediawriter::ogg_encode(sound, 1.0, first, &error)) << error;
    ASSERT_TRUE(mediawriter::ogg_encode(sound, 1.0, second, &error)) << error;
    ASSERT_GT(first.size(), 64u);
    EXPECT_EQ(first.substr(0, 4), "OggS");
    EXPECT_NE(first.find("vorbis"), std::string::npos);
    // Requires that nothing in the stream, its serial number included, varies between calls.
    EXPECT_EQ(first, second);
}

} // namespace
