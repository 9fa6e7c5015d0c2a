/*
 * Holds the queue side of the movie decoder: decoding threads push frames in, the player takes
 * them out without waiting, and stopDecoding ends both. createQueues has to run before the first
 * push, because pushes use the queues untested, while the size, pop and stop calls accept missing
 * ones.
 */
#include "cutscene/Decoder.h"

namespace cutscene {

namespace {

template <typename Queue>
std::size_t queue_size(const Queue& queue)
{
    return queue ? queue->size() : 0;
}

template <typename Queue, typename Frame>
bool queue_try_pop(Queue& queue, Frame& frame)
{
    return queue && queue->try_pull_element(frame);
}

} // namespace

Decoder::~Decoder() = default;

void Decoder::createQueues(std::size_t size)
{
    m_queueSize = size;
    m_videoQueue = std::make_unique<util::sync_bounded_queue<VideoFramePtr>>(size + 1);
    m_audioQueue = std::make_unique<util::sync_bounded_queue<AudioFramePtr>>(size + 1);
    m_subtitleQueue = std::make_unique<util::sync_bounded_queue<SubtitleFramePtr>>(size + 1);
}

bool Decoder::bufferingDone() const
{
    if (!m_decoding.load()) {
        return true;
    }
    // One full queue is enough, since a decoder blocked on it cannot fill the others. The size
    // test keeps 0 >= 0 from counting as done before createQueues ran; with size 5, the fifth
    // entry in one queue ends buffering.
    return m_queueSize > 0 && (queue_size(m_videoQueue) >= m_queueSize || queue_size(m_audioQueue) >= m_queueSize ||
                                  queue_size(m_subtitleQueue) >= m_queueSize);
}

void Decoder::stopDecoding()
{
    // Cleared before the queues close, so a thread woken by the closing already sees that decoding
    // has stopped.
    m_decoding = false;
    if (m_videoQueue) {
        m_videoQueue->close();
    }
    if (m_audioQueue) {
        m_audioQueue->close();
    }
    if (m_subtitleQueue) {
        m_subtitleQueue->close();
    }
}

void Decoder::pushVideoFrame(VideoFramePtr&& frame)
{
    Assertion(frame != nullptr, "Invalid video data passed!");
    m_videoQueue->push(std::move(frame));
}

void Decoder::pushAudioFrame(AudioFramePtr&& frame)
{
    Assertion(frame != nullptr, "Invalid audio data passed!");
    m_audioQueue->push(std::move(frame));
}

void Decoder::pushSubtitleFrame(SubtitleFramePtr&& frame)
{
    Assertion(frame != nullptr, "Invalid subtitle data passed!");
    m_subtitleQueue->push(std::move(frame));
}

bool Decoder::tryPopVideoFrame(VideoFramePtr& frame)
{
    return queue_try_pop(m_videoQueue, frame);
}

bool Decoder::tryPopAudioFrame(AudioFramePtr& frame)
{
    return queue_try_pop(m_audioQueue, frame);
}

bool Decoder::tryPopSubtitleFrame(SubtitleFramePtr& frame)
{
    return queue_try_pop(m_subtitleQueue, frame);
}

std::size_t Decoder::getVideoQueueSize() const
{
    return queue_size(m_videoQueue);
}

std::size_t Decoder::getAudioQueueSize() const
{
    return queue_size(m_audioQueue);
}

std::size_t Decoder::getSubtitleQueueSize() const
{
    return queue_size(m_subtitleQueue);
}

} // namespace cutscene
