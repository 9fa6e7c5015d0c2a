/*
 * Checks how FFmpegWaveFile finds, opens, converts, reads and rewinds sound files. The tests
 * encode tones or hand-made samples into a temporary game folder, start it, open a file by name
 * and compare its properties and bytes with what went in. The files must be written before
 * start(), and the quality and float globals must be set before open(), because they decide the
 * format that is delivered. The fixture saves both globals and puts them back.
 */
#include "sound/IAudioFile.h"
#include "sound/ds.h"
#include "sound/ffmpeg/FFmpegWaveFile.h"

#include "libs/ffmpeg/FFmpegException.h"

#include "game_folder.h"
#include "kest_testing.h"
#include "mediawriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kest::testing::GameFolder;
using kest::testing::LogCapture;
using sound::AudioFileProperties;
using sound::ResampleProperties;
using sound::ffmpeg::FFmpegWaveFile;
using ::testing::HasSubstr;

// Everything the file delivers, read in pieces of the given size.
std::string read_all(sound::IAudioFile& file, int piece)
{
    std::string data;
    std::vector<char> buffer(static_cast<std::size_t>(piece));
    for (;;) {
        const int read = file.read(buffer.data(), piece);
        // A negative result is the end. The piece must hold at least one sample frame, or the
        // first read already fails and the result is empty.
        if (read < 0) {
            return data;
        }
        data.append(buffer.data(), static_cast<std::size_t>(read));
    }
}

std::string wav_data(const std::string& wav)
{
    // A plain PCM WAV file has 44 bytes ahead of its samples: 12 for RIFF, 24 for the format chunk
    // and 8 for the data chunk's header.
    return wav.substr(44);
}

class WaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_quality = Ds_sound_quality;
        m_float = Ds_float32_supported;
        // The common starting point: quality 1 without float output, which delivers 16-bit sources
        // unchanged.
        Ds_sound_quality = 1;
        Ds_float32_supported = false;
    }
    void TearDown() override
    {
        Ds_sound_quality = m_quality;
        Ds_float32_supported = m_float;
    }

    void put_wav(const std::string& name, const mediawriter::Sound& sound, int bits = 16)
    {
        m_game.put("data/sounds/" + name, mediawriter::wav_encode(sound, bits));
    }
    void put_ogg(const std::string& name, const mediawriter::Sound& sound)
    {
        std::string ogg;
        std::string error;
        // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(mediawriter::ogg_encode(sound, 1.0, ogg, &error)) << error;
        m_game.put("data/sounds/" + name, ogg);
    }
    void start() { ASSERT_EQ(m_game.start(), 0); }

    GameFolder m_game;

private:
    int m_quality = 1;
    bool m_float = false;
};

TEST_F(WaveFile, DeliversMonoOrStereoInTheSmallerOfTheQualityAndSourceWidths)
{
    const mediawriter::Sound stereo = mediawriter::tone(44100, 2, 44100, 440.0, 0.5);
    put_wav("tone.wav", stereo);
    put_wav("low.wav", mediawriter::tone(11025, 1, 11025, 440.0, 0.5), 8);
    put_wav("six.wav", mediawriter::tone(22050, 6, 2205, 440.0, 0.5));
    ASSERT_NO_FATAL_FAILURE(put_ogg("music.ogg", mediawriter::tone(22050, 2, 22050, 440.0, 0.5)));
    ASSERT_NO_FATAL_FAILURE(start());

    struct Case {
        const char* name;
        int quality;
        bool float32;
        int bytes_per_sample;
        int channels;
        int rate;
        int total_samples;
    };
    // Quality 0 allows 1 byte per sample, quality 1 allows 2, and quality 2 allows 4 if float
    // output is supported and 2 if not. The source can lower that: the 16-bit tone.wav stays at 2
    // bytes at quality 2, and the 8-bit low.wav stays at 1, while music.ogg decodes to float and
    // reaches 4. Six channels are mixed down to two.
    const Case cases[] = {
        {"tone.wav", 1, false, 2, 2, 44100, 44100},
        {"tone.wav", 2, true, 2, 2, 44100, 44100},
        {"tone.wav", 0, false, 1, 2, 44100, 44100},
        {"music.ogg", 1, false, 2, 2, 22050, 22050},
        {"music.ogg", 2, true, 4, 2, 22050, 22050},
        {"music.ogg", 2, false, 2, 2, 22050, 22050},
        {"six.wav", 1, false, 2, 2, 22050, 2205},
        {"low.wav", 2, true, 1, 1, 11025, 11025},
        {"low.wav", 1, false, 1, 1, 11025, 11025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " at quality " << c.quality);
        Ds_sound_quality = c.quality;
        Ds_float32_supported = c.float32;
        FFmpegWaveFile file;
        ASSERT_TRUE(file.open(c.name, true));
        const AudioFileProperties props = file.getFileProperties();
        EXPECT_EQ(props.bytes_per_sample, c.bytes_per_sample);
        EXPECT_EQ(props.num_channels, c.channels);
        EXPECT_EQ(props.sample_rate, c.rate);
        EXPECT_EQ(props.total_samples, c.total_samples);
        // For six.wav this is 2205 / 22050, a tenth of a second.
        EXPECT_NEAR(props.duration, static_cast<double>(c.total_samples) / c.rate, 0.001);
        const int frame_bytes = c.channels * c.bytes_per_sample;
        // Each piece holds one second of sound.
        const std::string data = read_all(file, c.rate * frame_bytes);
        // A Vorbis decoder gives its own count around the stream's end.
        const int slack = std::string(c.name).find(".ogg") != std::string::npos ? 2048 : 0;
        // For the WAV files the slack is 0, so the size must match exactly. For music.ogg with
        // float samples a frame has 8 bytes, which allows 2048 * 8 = 16384 bytes either way.
        EXPECT_NEAR(static_cast<double>(data.size()), static_cast<double>(c.total_samples * frame_bytes),
            slack * frame_bytes);
        // Whatever the length, no frame may be cut in half.
        EXPECT_EQ(data.size() % static_cast<std::size_t>(frame_bytes), 0u);
    }

    // The samples are the tone they were made from.
    Ds_sound_quality = 1;
    FFmpegWaveFile tone;
    ASSERT_TRUE(tone.open("tone"));
    // Neither width nor channels change at quality 1, so the bytes must equal the encoded ones
    // exactly.
    EXPECT_EQ(read_all(tone, 44100 * 4), wav_data(mediawriter::wav_encode(stereo)));
    FFmpegWaveFile low;
    ASSERT_TRUE(low.open("low"));
    EXPECT_EQ(read_all(low, 11025), wav_data(mediawriter::wav_encode(mediawriter::tone(11025, 1, 11025, 440.0, 0.5), 8)));
}

TEST_F(WaveFile, NamesAreLookedUpByExtension)
{
    // The two files named "both" differ in channels, stereo for Ogg and mono for WAV, so the
    // channel count tells which one was opened.
    ASSERT_NO_FATAL_FAILURE(put_ogg("both.ogg", mediawriter::tone(22050, 2, 2205, 440.0, 0.5)));
    put_wav("both.wav", mediawriter::tone(11025, 1, 1102, 440.0, 0.5));
    put_wav("a.wav.mp3", mediawriter::tone(11025, 1, 1102, 440.0, 0.5));
    // Text under a sound's name: the lookup succeeds and the failure comes from opening the
    // contents.
    m_game.put("data/sounds/fake.wav", "#Sound Effects\n$Name: none\n#End\n");
    ASSERT_NO_FATAL_FAILURE(start());

    struct Case {
        const char* name;
        bool keep_extension;
        int channels; // 0: the open fails with the reason
        const char* reason;
    };
    // Unless the extension is kept, it is dropped and the known ones are tried, Ogg ahead of WAV.
    // That is why "both.wav" gives the stereo file in one row and the mono file in another.
    const Case cases[] = {
        {"both", false, 2, nullptr},
        {"both.wav", false, 2, nullptr},
        {"BOTH.OGG", true, 2, nullptr},
        {"both.wav", true, 1, nullptr},
        {"x.mp3", true, 0, "Unknown file extension."},
        {"a.wav.mp3", true, 0, "File not found."},
        {"missing.wav", true, 0, "File not found."},
        {"missing", false, 0, "File not found with any known extension."},
        {"fake.wav", true, 0, "Could not open movie file! Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FFmpegWaveFile file;
        // A new capture for each case keeps earlier messages out of the text.
        LogCapture log;
        const bool opened = file.open(c.name, c.keep_extension);
        const std::string text = log.text();
        if (c.channels == 0) {
            EXPECT_FALSE(opened);
            EXPECT_THAT(text, HasSubstr(std::string("SOUND ==> Could not open wave file ") + c.name +
                                        " for streaming. Reason: " + c.reason));
            continue;
        }
        ASSERT_TRUE(opened) << text;
        EXPECT_EQ(file.getFileProperties().num_channels, c.channels);
    }

    // Without the extension kept, messages name the file that was found.
    LogCapture log;
    FFmpegWaveFile file;
    // The second argument is left out here, which means the extension is not kept.
    ASSERT_TRUE(file.open("both.wav"));
    EXPECT_THAT(log.text(), HasSubstr("SOUND => Successfully opened: both.ogg\n"));
}

TEST_F(WaveFile, ReadsFrameByFrameToTheEndAndRewinds)
{
    mediawriter::Sound five;
    five.sample_rate = 8000;
    five.channels = 1;
    // Five different values with changing signs, so a skipped, repeated or byte-swapped sample
    // would show.
    five.samples = {100, -200, 300, -400, 500};
    put_wav("five.wav", five);
    ASSERT_NO_FATAL_FAILURE(put_ogg("loop.ogg", mediawriter::tone(22050, 2, 11025, 440.0, 0.5)));
    ASSERT_NO_FATAL_FAILURE(start());

    FFmpegWaveFile file;
    ASSERT_TRUE(file.open("five.wav", true));
    for (int16_t expected : five.samples) {
        int16_t sample = 0;
        // Two bytes are exactly one frame of mono 16-bit sound.
        ASSERT_EQ(file.read(reinterpret_cast<char*>(&sample), 2), 2);
        EXPECT_EQ(sample, expected);
    }
    int16_t sample = 0;
    EXPECT_EQ(file.read(reinterpret_cast<char*>(&sample), 2), -1);
    // The end is lasting: asking again gives -1 until the file is rewound.
    EXPECT_EQ(file.read(reinterpret_cast<char*>(&sample), 2), -1);
    ASSERT_TRUE(file.rewind());
    ASSERT_EQ(file.read(reinterpret_cast<char*>(&sample), 2), 2);
    EXPECT_EQ(sample, 100);
    // Less than one sample frame: nothing can be written.
    EXPECT_EQ(file.read(reinterpret_cast<char*>(&sample), 1), -1);

    FFmpegWaveFile music;
    ASSERT_TRUE(music.open("loop.ogg", true));
    const std::string first = read_all(music, 4096);
    // 11025 stereo frames of 4 bytes make 44100 bytes, give or take the decoder's 2048 frames.
    ASSERT_NEAR(static_cast<double>(first.size()), 11025.0 * 4, 2048.0 * 4);
    ASSERT_TRUE(music.rewind());
    // The smaller pieces also show that the data does not depend on how it is cut up.
    EXPECT_EQ(read_all(music, 1000), first);
}

TEST_F(WaveFile, OnlyMonoCanBeAskedFor)
{
    const mediawriter::Sound stereo = mediawriter::tone(22050, 2, 2205, 440.0, 0.5);
    put_wav("stereo.wav", stereo);
    ASSERT_NO_FATAL_FAILURE(start());

    FFmpegWaveFile file;
    ASSERT_TRUE(file.open("stereo.wav", true));
    ResampleProperties props;
    // Asking for the channel count the file already has is accepted and changes nothing.
    props.num_channels = 2;
    file.setResamplingProperties(props);
    EXPECT_EQ(file.getFileProperties().num_channels, 2);
    props.num_channels = 6;
    // The refusal leaves the file usable, as the switch to mono just below shows.
    EXPECT_THROW(file.setResamplingProperties(props), libs::ffmpeg::FFmpegException);

    props.num_channels = 1;
    file.setResamplingProperties(props);
    EXPECT_EQ(file.getFileProperties().num_channels, 1);
    // 2205 frames of one 2-byte sample make 4410 bytes, half of the stereo size.
    EXPECT_EQ(read_all(file, 22050 * 2).size(), 2205u * 2);

    // The source is stereo, but the target is mono by now, and the request is judged against the
    // target.
    props.num_channels = 2;
    try {
        file.setResamplingProperties(props);
        ADD_FAILURE() << "stereo asked of a mono target";
    } catch (const libs::ffmpeg::FFmpegException& e) {
        EXPECT_STREQ(e.what(), "Number of channels to resample to is not supported!");
    }
}

} // namespace
