/*
 * Plays a movie by decoding on a second thread while the caller's thread takes the results out of
 * the decoder's queues. update advances the playback clock, then picks the video frame and
 * subtitle due at that time and refills OpenAL's buffers; draw and getCurrentSubtitle only hand
 * out what update chose. The clock starts once the decoder has buffered enough, and update keeps
 * returning true until decoding has ended and the remaining queues and sound have run out.
 * stopMovie ends decoding, frees audio and video and joins the thread, which must happen before
 * the decoder is released.
 */
#include "cutscene/player.h"

#include "cutscene/ffmpeg/FFMPEGDecoder.h"
#include "cutscene/player/VideoPresenter.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "sound/openal.h"
#include "sound/sound.h"
#include "tracing/categories.h"

#include <exception>

namespace cutscene {

namespace {

// Upper limit of chunks held by OpenAL at one time; further chunks wait in the decoder's queue
// until a buffer is free.
constexpr std::size_t MAX_AUDIO_BUFFERS = 15;

// Body of the decoder thread. An exception leaving a thread's function would end the program
// through std::terminate, so both handlers stop here.
void run_decoder(Decoder* decoder)
{
    try {
        decoder->runDecoding();
    } catch (const std::exception& e) {
        log_printf("Video: An exception was thrown while decoding the video: %s\n", e.what());
        // Nothing fills the queues any more: what they hold plays out and the
        // movie then ends instead of waiting for a skip key.
        decoder->stopDecoding();
    } catch (...) {
        log_printf("Video: An exception was thrown while decoding the video!\n");
        decoder->stopDecoding();
    }
}

} // namespace

// Returns null when the movie can't be opened; otherwise the player takes ownership of the decoder
// and decoding begins in its constructor.
std::unique_ptr<MoviePlayer> MoviePlayer::create(const QRT_string& name, const MoviePlaybackOptions& options)
{
    log_printf("Creating player for movie '%s'.\n", name.c_str());
    auto decoder = std::make_unique<ffmpeg::FFMPEGDecoder>();
    if (!decoder->openMovie(name, options)) {
        return nullptr;
    }
    return std::make_unique<MoviePlayer>(std::move(decoder), options);
}

MoviePlayer::MoviePlayer(std::unique_ptr<Decoder>&& decoder, const MoviePlaybackOptions& options)
    : m_decoder(std::move(decoder))
{
    Assertion(!m_state.videoInited,
        "Internal State has been initialized before! Create a new player for replaying a movie.");

    Decoder* raw = m_decoder.get();
    // The lambda holds a bare pointer to the decoder, which the player owns, so the thread must be
    // joined before m_decoder is destroyed.
    m_decoderThread = std::make_unique<std::thread>([raw] { run_decoder(raw); });

    m_state.movieInfo = m_decoder->queryInfo();
    m_state.decoder = raw;

    if (!m_state.videoInited) {
        // In stub mode there is no presenter: frames are still taken from the queue by time, but
        // uploading and drawing are skipped.
        if (gr_screen.mode != GR_STUB) {
            m_state.videoPresenter = std::make_unique<player::VideoPresenter>(m_state.movieInfo);
        }
        m_state.videoInited = true;
    }
    if (options.withAudio) {
        initAudio();
    }
}

MoviePlayer::~MoviePlayer()
{
    // stopMovie clears videoInited, so it isn't run a second time when the caller has already
    // stopped the movie.
    if (m_state.videoInited) {
        stopMovie();
    }
    m_decoder->release();
}

// audioActive says whether sound is wanted and possible, audioInited whether source and buffers
// exist. With audioActive false, processAudioData throws the chunks away.
void MoviePlayer::initAudio()
{
    if (m_state.audioInited) {
        return;
    }
    if (!m_decoder->providesAudio() || Cmdline_nosound || !Sound_enabled) {
        m_state.audioActive = false;
        return;
    }
    m_state.audioActive = true;
    OpenAL_ErrorCheck(alGenSources(1, &m_state.audioSid), return );
    OpenAL_ErrorPrint(alSourcef(m_state.audioSid, AL_GAIN, 1.0f));

    m_state.audioBuffers.assign(MAX_AUDIO_BUFFERS, 0);
    OpenAL_ErrorCheck(alGenBuffers(static_cast<ALsizei>(MAX_AUDIO_BUFFERS), m_state.audioBuffers.data()), return );
    // A new buffer is free; from here on each one moves between this list and the source's queue.
    for (ALuint buffer : m_state.audioBuffers) {
        m_state.unqueuedAudioBuffers.push_back(buffer);
    }
    m_state.audioInited = true;
}

// Does nothing when audio was never set up or is already gone, so repeated calls are fine.
void MoviePlayer::deinitAudio()
{
    if (!m_state.audioInited) {
        return;
    }
    // Stopping marks the queued buffers as processed, so the unqueue below can take them off.
    // OpenAL refuses to delete a buffer still attached to a source, hence the order stop, unqueue,
    // delete source, delete buffers.
    OpenAL_ErrorPrint(alSourceStop(m_state.audioSid));
    ALint processed = 0;
    OpenAL_ErrorPrint(alGetSourcei(m_state.audioSid, AL_BUFFERS_PROCESSED, &processed));
    if (processed > 0) {
        std::vector<ALuint> buffers(static_cast<std::size_t>(processed));
        OpenAL_ErrorPrint(alSourceUnqueueBuffers(m_state.audioSid, processed, buffers.data()));
    }
    OpenAL_ErrorPrint(alDeleteSources(1, &m_state.audioSid));
    for (ALuint buffer : m_state.audioBuffers) {
        if (alIsBuffer(buffer)) {
            OpenAL_ErrorPrint(alDeleteBuffers(1, &buffer));
        }
    }
    m_state.audioBuffers.clear();
    m_state.unqueuedAudioBuffers.clear();
    m_state.audioInited = false;
}

// May be called again: each part checks whether it still has something to free.
void MoviePlayer::stopMovie()
{
    // Has to precede the join below, which would otherwise wait for the decoder to reach its end
    // by itself.
    m_decoder->stopDecoding();
    deinitAudio();
    if (m_state.videoInited) {
        m_state.videoPresenter.reset();
        m_state.videoInited = false;
    }
    if (m_decoderThread && m_decoderThread->joinable()) {
        m_decoderThread->join();
    }
}

// Stays true once playback has started, whatever the decoder reports about buffering later.
bool MoviePlayer::isReady() const
{
    return m_state.playbackStarted || m_decoder->bufferingDone();
}

// Keeps two frames: currentFrame is on screen, nextFrame has been popped but is not due yet.
void MoviePlayer::processVideoData()
{
    trace_scope_guard scope(tracing::ProcessVideoData);
    if (m_decoder->getVideoQueueSize() == 0) {
        return;
    }
    double now = getCurrentTime();

    if (!m_state.currentFrame && !m_state.nextFrame) {
        [[maybe_unused]] const bool popped = m_decoder->tryPopVideoFrame(m_state.nextFrame);
        // The queue was not empty above and the player pops frames only here, so this pop is
        // expected to succeed.
        Assertion(popped, "Failed to pop frame!");
    }
    if (!m_state.nextFrame && !m_decoder->tryPopVideoFrame(m_state.nextFrame)) {
        return;
    }
    if (m_state.nextFrame->frameTime > now) {
        return;
    }

    bool changed = false;
    // Catches up by dropping late frames: at 0.10 s with frames at 0.04, 0.08 and 0.12, the one at
    // 0.08 becomes current and 0.12 stays in nextFrame.
    while (m_state.nextFrame && m_state.nextFrame->frameTime <= now) {
        if (m_state.currentFrame && m_state.currentFrame->frameTime > m_state.nextFrame->frameTime) {
            // The movie started over: so does its clock.
            m_state.playbackTime = 0;
            // The local copy needs the reset too. After a jump from 9.96 s to a frame at 0.0, the
            // frame at 0.04 must wait; compared with the old time it would be due at once, and so
            // would those after it.
            now = 0.0;
        }
        m_state.currentFrame = std::move(m_state.nextFrame);
        changed = true;
        if (!m_decoder->tryPopVideoFrame(m_state.nextFrame)) {
            m_state.nextFrame.reset();
        }
    }
    // Outside the loop, so only the last frame chosen is uploaded, not those passed over.
    if (changed && m_state.videoPresenter) {
        m_state.videoPresenter->uploadFrame(m_state.currentFrame.get());
    }
}

// Only the front of the queue is examined, which relies on subtitles arriving in order of start
// time.
void MoviePlayer::processSubtitleData()
{
    SubtitleFramePtr entry;
    while (m_decoder->tryPopSubtitleFrame(entry)) {
        m_state.queuedSubtitles.push_back(std::move(entry));
    }
    const double now = getCurrentTime();
    if (m_state.currentSubtitle) {
        // A subtitle keeps its place up to and including its end time. One lasting from 2 s to 5 s
        // holds back another that starts at 4 s until 5 s has passed.
        if (m_state.currentSubtitle->displayEndTime >= now) {
            return;
        }
        m_state.currentSubtitle.reset();
    }
    // When several have started, the latest wins: at 5.0 s with starts at 3.0, 4.5 and 6.0, the
    // second is shown and the third stays queued.
    while (!m_state.queuedSubtitles.empty() && m_state.queuedSubtitles.front()->displayStartTime <= now) {
        m_state.currentSubtitle = std::move(m_state.queuedSubtitles.front());
        m_state.queuedSubtitles.pop_front();
    }
}

// Returns whether the source is playing, which update uses to let the last buffers sound after the
// queues are empty.
bool MoviePlayer::processAudioData()
{
    trace_scope_guard scope(tracing::ProcessAudioData);
    if (!m_state.audioActive) {
        if (m_decoder->providesAudio()) {
            AudioFramePtr chunk;
            // Without sound the chunks must still be removed, because update treats a filled audio
            // queue as a movie that is still running.
            while (m_decoder->tryPopAudioFrame(chunk)) {
                chunk.reset();
            }
        }
        return false;
    }
    if (!m_state.audioInited) {
        return false;
    }

    ALint processed = 0;
    OpenAL_ErrorCheck(alGetSourcei(m_state.audioSid, AL_BUFFERS_PROCESSED, &processed), return false);
    // Played buffers go back to the free list first, so that the loop below can refill them in the
    // same call.
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        OpenAL_ErrorPrint(alSourceUnqueueBuffers(m_state.audioSid, 1, &buffer));
        m_state.unqueuedAudioBuffers.push_back(buffer);
    }

    while (!m_state.unqueuedAudioBuffers.empty()) {
        AudioFramePtr chunk;
        if (!m_decoder->tryPopAudioFrame(chunk)) {
            break;
        }
        const ALuint buffer = m_state.unqueuedAudioBuffers.front();
        m_state.unqueuedAudioBuffers.pop_front();
        const ALenum format = chunk->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // The size is in bytes while audioData counts samples: 4096 samples make 8192 bytes.
        // alBufferData copies them, so the chunk may be destroyed at the end of this pass.
        OpenAL_ErrorCheck(alBufferData(buffer, format, chunk->audioData.data(),
                              static_cast<ALsizei>(chunk->audioData.size() * sizeof(std::int16_t)), chunk->rate),
            return false);
        OpenAL_ErrorCheck(alSourceQueueBuffers(m_state.audioSid, 1, &buffer), return false);
    }

    ALint state = 0;
    OpenAL_ErrorCheck(alGetSourcei(m_state.audioSid, AL_SOURCE_STATE, &state), return false);
    ALint queued = 0;
    OpenAL_ErrorCheck(alGetSourcei(m_state.audioSid, AL_BUFFERS_QUEUED, &queued), return false);
    if (state != AL_PLAYING && queued > 0) {
        // First start, or a restart after the source ran dry.
        OpenAL_ErrorPrint(alSourcePlay(m_state.audioSid));
    }
    // Read again because the play call above may have changed it.
    OpenAL_ErrorCheck(alGetSourcei(m_state.audioSid, AL_SOURCE_STATE, &state), return false);
    return state == AL_PLAYING;
}

// Expects the microseconds since the last call. The call that starts playback doesn't add them, so
// time spent buffering never reaches the clock and the movie begins at its first frame.
bool MoviePlayer::update(std::uint64_t elapsed)
{
    if (m_state.playbackStarted) {
        m_state.playbackTime += elapsed;
    } else if (m_decoder->bufferingDone()) {
        m_state.playbackStarted = true;
    } else {
        return true;
    }

    bool audioPlaying = false;
    {
        trace_scope_guard scope(tracing::ProcessDecoderData);
        processVideoData();
        processSubtitleData();
        audioPlaying = processAudioData();
    }

    // A finished decoder is not the end: queued chunks and frames, and sound already handed to
    // OpenAL, still have to play out.
    return m_decoder->isDecoding() || (m_decoder->getAudioQueueSize() > 0 && m_decoder->providesAudio()) ||
           audioPlaying || m_decoder->getVideoQueueSize() > 0;
}

// Draws the last uploaded frame again on each call, and nothing before the first frame or after
// stopMovie.
void MoviePlayer::draw(float left, float top, float right, float bottom)
{
    if (!m_state.currentFrame || !m_state.videoPresenter) {
        return;
    }
    m_state.videoPresenter->drawFrame(left, top, right, bottom);
}

QRT_string MoviePlayer::getCurrentSubtitle() const
{
    return m_state.currentSubtitle ? m_state.currentSubtitle->text : QRT_string();
}

int MoviePlayer::queuedAudioBuffers() const
{
    if (!m_state.audioInited) {
        return 0;
    }
    // Also counts buffers that have been played but not yet unqueued; stays 0 if the query fails.
    ALint queued = 0;
    OpenAL_ErrorPrint(alGetSourcei(m_state.audioSid, AL_BUFFERS_QUEUED, &queued));
    return queued;
}

} // namespace cutscene
