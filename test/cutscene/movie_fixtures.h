// Movie fixtures written by the media writer into a game folder, and a
// helper that runs a decoder to its end and keeps everything it produced.
#pragma once

#include "cutscene/Decoder.h"

#include "game_folder.h"
#include "mediawriter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace cutscene_testing {

inline mediawriter::Movie small_movie(const std::string& container = "webm", const std::string& codec = "libvpx",
    const std::string& pixel_format = "yuv420p")
{
    mediawriter::Movie movie;
    movie.container = container;
    movie.video_codec = codec;
    movie.pixel_format = pixel_format;
    return movie;
}

inline void put_movie(kest::testing::GameFolder& game, const std::string& relative, const mediawriter::Movie& movie)
{
    std::string bytes;
    std::string error;
    ASSERT_TRUE(mediawriter::movie_encode(movie, bytes, &error)) << error;
    game.put(relative, bytes);
}

struct DecodedMovie {
    std::vector<cutscene::VideoFramePtr> video;
    std::vector<cutscene::AudioFramePtr> audio;
    std::vector<cutscene::SubtitleFramePtr> subtitles;
};

// Runs the decode loop on a thread of its own and takes every entry until
// the decoder stopped and its queues are empty.
inline DecodedMovie decode_all(cutscene::Decoder& decoder)
{
    DecodedMovie out;
    std::thread thread([&decoder] { decoder.runDecoding(); });
    for (;;) {
        bool took = false;
        cutscene::VideoFramePtr video;
        while (decoder.tryPopVideoFrame(video)) {
            out.video.push_back(std::move(video));
            took = true;
        }
        cutscene::AudioFramePtr audio;
        while (decoder.tryPopAudioFrame(audio)) {
            out.audio.push_back(std::move(audio));
            took = true;
        }
        cutscene::SubtitleFramePtr subtitle;
        while (decoder.tryPopSubtitleFrame(subtitle)) {
            out.subtitles.push_back(std::move(subtitle));
            took = true;
        }
        if (!took && !decoder.isDecoding() && decoder.getVideoQueueSize() == 0 &&
            decoder.getAudioQueueSize() == 0 && decoder.getSubtitleQueueSize() == 0) {
            break;
        }
        if (!took) {
            std::this_thread::yield();
        }
    }
    thread.join();
    return out;
}

} // namespace cutscene_testing
