// The movie decoder interface: a decoding thread fills three bounded queues
// (video frames, audio chunks, subtitles) that the movie player empties on
// the main thread. A full queue blocks the decoder; stopping closes the queues
// so that a blocked decoder wakes and ends.
#pragma once

#include "cutscene/frames.h"

#include "globalincs/pstypes.h"
#include "utils/sync_bounded_queue.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace cutscene {

struct MoviePlaybackOptions {
    bool withAudio = true;
    bool loopMovie = false;
};

enum class MoviePixelFormat : int {
    UNKNOWN = 0,
    YUV420P = 1, // three 8-bit planes, chroma at half width and height
    BGR = 2,     // packed 24-bit
    BGRA = 3,    // packed 32-bit
};

struct MovieInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    float fps = -1.0f;
    MoviePixelFormat pixelFormat = MoviePixelFormat::UNKNOWN;
};

using VideoFramePtr = std::unique_ptr<VideoFrame>;
using AudioFramePtr = std::unique_ptr<AudioFrame>;
using SubtitleFramePtr = std::unique_ptr<SubtitleFrame>;

class Decoder {
public:
    Decoder() = default;
    virtual ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Finds and opens the movie (the caller's extension is ignored) and sizes
    // the queues; false when it cannot be found or used.
    virtual bool openMovie(const QRT_string& name, const MoviePlaybackOptions& options) = 0;
    virtual MovieInfo queryInfo() const = 0;
    // The decode loop, on the decoding thread, until the movie ends or
    // decoding stops. A push into a closed queue throws sync_queue_is_closed.
    virtual void runDecoding() = 0;
    virtual bool providesAudio() const = 0;
    virtual bool providesSubtitles() const = 0;
    // Frees the movie; called after the decoding thread ended.
    virtual void release() = 0;

    // True when any queue holds queue-size entries or decoding has stopped.
    bool bufferingDone() const;
    bool isDecoding() const { return m_decoding.load(); }
    // Clears the decoding flag, then closes the video, audio and subtitle
    // queues: every waiting push wakes and throws. Any thread.
    void stopDecoding();

    // Main thread: never wait; true when an entry was taken.
    bool tryPopVideoFrame(VideoFramePtr& frame);
    bool tryPopAudioFrame(AudioFramePtr& frame);
    bool tryPopSubtitleFrame(SubtitleFramePtr& frame);

    // Entries held now (0 before the queues exist).
    std::size_t getVideoQueueSize() const;
    std::size_t getAudioQueueSize() const;
    std::size_t getSubtitleQueueSize() const;
    std::size_t getQueueSize() const { return m_queueSize; }

protected:
    // Replaces the three queues by empty ones holding size entries each.
    void createQueues(std::size_t size);

    // Decoding threads: block while the queue is full.
    void pushVideoFrame(VideoFramePtr&& frame);
    void pushAudioFrame(AudioFramePtr&& frame);
    void pushSubtitleFrame(SubtitleFramePtr&& frame);

private:
    std::unique_ptr<util::sync_bounded_queue<VideoFramePtr>> m_videoQueue;
    std::unique_ptr<util::sync_bounded_queue<AudioFramePtr>> m_audioQueue;
    std::unique_ptr<util::sync_bounded_queue<SubtitleFramePtr>> m_subtitleQueue;
    // Written by the main thread and read by the decoding threads.
    std::atomic<bool> m_decoding{true};
    std::size_t m_queueSize = 0;
};

} // namespace cutscene
