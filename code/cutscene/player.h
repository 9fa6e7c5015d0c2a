// Plays one opened movie: owns its decoder and the decoding thread, keeps the
// movie clock, takes frames, audio and subtitles from the decoder's queues in
// step with it, streams the audio through its own OpenAL source and keeps the
// current picture on the presenter's textures. The caller's thread (main
// thread) runs everything here; a player plays its movie once.
#pragma once

#include "cutscene/Decoder.h"

#include <AL/al.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

namespace cutscene {

namespace player {
class VideoPresenter;
}

struct MoviePlayerState {
    MovieInfo movieInfo;
    Decoder* decoder = nullptr; // not owned

    bool playbackStarted = false;
    std::uint64_t playbackTime = 0; // microseconds

    bool audioInited = false;
    bool audioActive = false;
    ALuint audioSid = 0;
    std::vector<ALuint> audioBuffers;
    std::deque<ALuint> unqueuedAudioBuffers;

    bool videoInited = false;
    VideoFramePtr currentFrame;
    VideoFramePtr nextFrame;
    std::unique_ptr<player::VideoPresenter> videoPresenter;

    std::deque<SubtitleFramePtr> queuedSubtitles;
    SubtitleFramePtr currentSubtitle;
};

class MoviePlayer {
public:
    // Logs the name, opens the movie through FFmpeg and starts decoding; null
    // when the movie cannot be found or used.
    static std::unique_ptr<MoviePlayer> create(const QRT_string& name, const MoviePlaybackOptions& options);

    // Starts the decoding thread on the opened decoder.
    MoviePlayer(std::unique_ptr<Decoder>&& decoder, const MoviePlaybackOptions& options);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Advances the clock by the elapsed microseconds (once the decoder's
    // buffers first filled) and presents what is due; true while the movie
    // still plays.
    bool update(std::uint64_t elapsed);
    bool isReady() const;
    bool playbackStarted() const { return m_state.playbackStarted; }
    // Screen pixels; nothing without a current frame or a presenter.
    void draw(float left, float top, float right, float bottom);
    QRT_string getCurrentSubtitle() const;
    const MovieInfo& getMovieProperties() const { return m_state.movieInfo; }
    double getCurrentTime() const { return static_cast<double>(m_state.playbackTime) * 1e-6; }
    const MoviePlayerState& state() const { return m_state; }
    Decoder* decoder() const { return m_decoder.get(); }
    // Buffers queued on the audio source (0 without audio).
    int queuedAudioBuffers() const;

    // Stops decoding, tears down audio and video and waits for the thread.
    void stopMovie();

private:
    void initAudio();
    void deinitAudio();
    void processVideoData();
    void processSubtitleData();
    bool processAudioData();

    std::unique_ptr<Decoder> m_decoder;
    std::unique_ptr<std::thread> m_decoderThread;
    MoviePlayerState m_state;
};

} // namespace cutscene
