/*
 * Plays sound files from a table of slots by decoding them piece by piece into OpenAL buffers.
 * Opening claims a slot, and Create gives it a decoder, a source and buffers; play fills the queue
 * through cue and starts an SDL timer, whose service calls swap played buffers for newly decoded
 * ones and, at the end of the data, loop, rewind or destroy the stream. The handle functions check
 * the index and take the stream's lock before calling methods such as play and stop, which take no
 * lock themselves. audiostream_init has to run first, and audio_stream_destroy deletes the OpenAL
 * objects before it marks the slot free.
 */
#include "sound/audiostr.h"

#include "sound/audiostr_local.h"
#include "sound/ds.h"
#include "sound/ffmpeg/FFmpegWaveFile.h"
#include "sound/openal.h"
#include "sound/sound.h"

#include "io/timer.h"

#include <AL/efx.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// A handle is an index into this array. Running timers hold pointers to its elements, so the
// elements must not move.
AudioStream Audio_streams[MAX_AUDIO_STREAMS];

namespace {

bool Audiostream_inited = false;
bool Audiostream_use_timer = true;

// Decoding scratch: the load buffer for cueing (main thread, or the timer
// thread when a looping stream starts over), the service buffer for refills
// (timer thread). Each has its own lock, always taken after a stream's lock.
char* Wavedata_load_buffer = nullptr;
char* Wavedata_service_buffer = nullptr;
SDL_mutex* Audiostream_load_mutex = nullptr;
SDL_mutex* Audiostream_service_mutex = nullptr;

constexpr int AUDIOSTREAM_TIMER_RESOLUTION = 1;
// Names of this length or more do not fit a stream's file name.
constexpr std::size_t AUDIOSTREAM_NAME_LENGTH = 32;

// Holds a lock for a scope.
class stream_lock {
public:
    explicit stream_lock(SDL_mutex* mutex) : m_mutex(mutex) { SDL_LockMutex(m_mutex); }
    ~stream_lock() { SDL_UnlockMutex(m_mutex); }
    // Not copyable, since a copy would unlock the same mutex a second time.
    stream_lock(const stream_lock&) = delete;
    stream_lock& operator=(const stream_lock&) = delete;

private:
    SDL_mutex* m_mutex;
};

// The data pointer is the stream itself, as start_timer stored it.
bool audiostream_service_callback(void* data)
{
    return static_cast<AudioStream*>(data)->service();
}

// Runs on SDL's timer thread: the same interval again while the stream goes
// on, else the timer ends.
Uint32 audiostream_timer_proc(Uint32 interval, void* param)
{
    const audio_stream_timer& timer = static_cast<AudioStream*>(param)->service_timer;
    if (timer.callback == nullptr) {
        return 0;
    }
    return timer.callback(timer.data) ? interval : 0;
}

ALint audiostream_source_state(ALuint source)
{
    // A failed query leaves AL_INITIAL, which is_done_playing counts as not playing.
    ALint state = AL_INITIAL;
    OpenAL_ErrorPrint(alGetSourcei(source, AL_SOURCE_STATE, &state));
    return state;
}

// The result repeats the asserted condition, so callers still back out when the assertion does not
// stop the program.
bool audiostream_slot_valid(int handle)
{
    Assertion(handle >= 0 && handle < MAX_AUDIO_STREAMS, "Invalid audio stream %d", handle);
    return handle >= 0 && handle < MAX_AUDIO_STREAMS;
}

// The used stream of a handle, null (after the assertion) for a free one.
AudioStream* audiostream_used(int handle)
{
    if (!audiostream_slot_valid(handle)) {
        return nullptr;
    }
    AudioStream& stream = Audio_streams[handle];
    Assertion(stream.status == ASF_USED, "Audio stream %d is not open", handle);
    // The status is read here without the stream's lock, and the timer thread can free a stream at
    // the end of a fade; a caller that depends on the status has to test it again once it holds
    // the lock.
    return stream.status == ASF_USED ? &stream : nullptr;
}

} // namespace

// ---- The stream ----

AudioStream::AudioStream() : m_mutex(SDL_CreateMutex())
{
}

// Releases the decoder and the lock only; the OpenAL source and buffers are deleted by
// audio_stream_destroy.
AudioStream::~AudioStream()
{
    wave.reset();
    if (m_mutex != nullptr) {
        SDL_DestroyMutex(m_mutex);
    }
}

// Puts the slot back to its unopened state. The source and buffer ids are zeroed, not deleted, so
// audio_stream_destroy must have run on a used slot before this. Zero ids mean "nothing created"
// to the other methods.
void AudioStream::init_data()
{
    stop_timer();
    cued = false;
    playing = false;
    paused = false;
    looping = false;
    fade = false;
    destroy_when_faded = false;
    reading_done = false;
    fade_timestamp = 0;
    past_limit_timestamp = 0;
    past_limit = false;
    wave.reset();
    file_properties = sound::AudioFileProperties();
    volume = 1.0f;
    fade_cutoff = 0.0f;
    buffer_size = 0;
    service_period = 250;
    source_id = 0;
    std::fill(std::begin(buffer_ids), std::end(buffer_ids), 0u);
    bytes_read = 0;
    max_bytes = -1;
}

// Expects type to be set already: it decides whether the extension is kept and whether the reverb
// is fed. On failure it returns false with the decoder dropped and the ids at zero; the caller
// frees the slot.
bool AudioStream::Create(const char* filename)
{
    Assertion(filename != nullptr, "pszFilename");
    init_data();
    if (filename == nullptr || filename[0] == '\0') {
        return false;
    }

    auto file = std::make_unique<sound::ffmpeg::FFmpegWaveFile>();
    if (!file->open(filename, type == ASF_EVENTMUSIC)) {
        log_printf_category("Sound", "SOUND => Failed to open wave file %s\n\r", filename);
        return false;
    }
    wave = std::move(file);
    file_properties = wave->getFileProperties();

    const int bytes_per_sample = file_properties.bytes_per_sample;
    const int channels = file_properties.num_channels;
    const int frame = bytes_per_sample * channels;
    // Both tests are needed: with properties still at -1, frame comes out as -1 * -1 = 1 and
    // passes, and the sample rate of -1 is what gets refused.
    if (frame <= 0 || file_properties.sample_rate <= 0) {
        log_printf_category("Sound", "SOUND => Failed to open wave file %s\n\r", filename);
        wave.reset();
        return false;
    }
    // A quarter second in whole frames, cut to a multiple of 12 bytes in the
    // way the piece is split into thirds.
    int quarter = (bytes_per_sample * file_properties.sample_rate * channels) >> 2;
    // Example, 16-bit mono at 22050 Hz: 44100 >> 2 is 11025, cut to 11024 whole frames' worth of
    // bytes; two thirds is 7349, cut to 7344; the remaining 3680 times 3 gives buffers of 11040
    // bytes, unless BIGBUF_SIZE is lower. That limit matters because one piece has to fit the
    // decoding scratch.
    quarter -= quarter % frame;
    int two_thirds = (2 * quarter) / 3;
    two_thirds -= two_thirds % 8;
    buffer_size = std::min(3 * (quarter - two_thirds), BIGBUF_SIZE);

    bool failed = false;
    OpenAL_ErrorCheck(alGenSources(1, &source_id), failed = true);
    if (!failed) {
        OpenAL_ErrorCheck(alGenBuffers(MAX_STREAM_BUFFERS, buffer_ids), failed = true);
    }
    // The buffers are generated after the source, so a failure there can leave a source behind,
    // which is deleted here.
    if (failed) {
        log_printf("AUDIOSTR => ErrorExit for ::Create() on wave file: %s\n", filename);
        if (source_id != 0) {
            OpenAL_ErrorPrint(alDeleteSources(1, &source_id));
        }
        source_id = 0;
        std::fill(std::begin(buffer_ids), std::end(buffer_ids), 0u);
        wave.reset();
        return false;
    }

    OpenAL_ErrorPrint(alSourcef(source_id, AL_ROLLOFF_FACTOR, 1.0f));
    // A position of zero relative to the listener keeps the stream at the listener wherever the
    // listener moves, so distance does not change its loudness.
    OpenAL_ErrorPrint(alSourcei(source_id, AL_SOURCE_RELATIVE, AL_TRUE));
    OpenAL_ErrorPrint(alSource3f(source_id, AL_POSITION, 0.0f, 0.0f, 0.0f));
    OpenAL_ErrorPrint(alSource3f(source_id, AL_VELOCITY, 0.0f, 0.0f, 0.0f));
    OpenAL_ErrorPrint(alSourcef(source_id, AL_GAIN, 1.0f));
    OpenAL_ErrorPrint(alSourcef(source_id, AL_PITCH, 1.0f));
    if (type == ASF_SOUNDFX && Ds_use_eax) {
        OpenAL_ErrorPrint(
            alSource3i(source_id, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(Ds_eax_slot), 0, AL_FILTER_NULL));
    }

    // Counts all four buffers at full size even if a short file fills fewer. audio_stream_destroy
    // subtracts the same product, so buffer_size must not change while the stream is open.
    Snd_loaded_bytes += static_cast<std::size_t>(buffer_size) * MAX_STREAM_BUFFERS;
    return true;
}

// Takes the played buffers off the source. Their ids can be dropped because buffer_ids keeps them.
// OpenAL refuses new data for a buffer that is still queued, so this has to come before a refill.
void AudioStream::unqueue_processed()
{
    if (source_id == 0) {
        return;
    }
    ALint processed = 0;
    OpenAL_ErrorPrint(alGetSourcei(source_id, AL_BUFFERS_PROCESSED, &processed));
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        OpenAL_ErrorPrint(alSourceUnqueueBuffers(source_id, 1, &buffer));
    }
}

// Rewinds the file and fills the queue without starting the source. It expects stop_and_rewind, or
// a new stream, before it: that is what clears reading_done, and with reading_done set nothing
// would be written.
void AudioStream::cue()
{
    fade = false;
    fade_timestamp = 0;
    past_limit_timestamp = 0;
    past_limit = false;
    volume = 1.0f;
    fade_cutoff = 0.0f;
    if (wave != nullptr) {
        wave->rewind();
    }
    unqueue_processed();
    int written = 0;
    write_wave_data(buffer_size, &written, false);
    cued = true;
    // Reset after the write, which adds to bytes_read: the pieces queued here do not count towards
    // a cutoff. The cutoff itself is cleared too, so one set before a stream is cued is lost.
    bytes_read = 0;
    max_bytes = -1;
}

// Decodes one piece and deals with the end of the file. A one-shot stream sets reading_done and
// returns -1; a looping one rewinds and tries once more, and if that gives nothing either it is
// also marked done, so an empty file cannot loop for ever. A result of 0 means no data this time,
// not the end.
int AudioStream::read_piece(char* buffer, int size, int* written)
{
    int read = wave->read(buffer, size);
    if (read >= 0) {
        return read;
    }
    if (!looping) {
        reading_done = true;
        return -1;
    }
    // Starting over: only what is read from now on counts.
    wave->rewind();
    // The caller's running total is cleared along with bytes_read. If the third of four 11040-byte
    // pieces starts the file over, the caller ends with 22080, the bytes since the restart.
    bytes_read = 0;
    *written = 0;
    read = wave->read(buffer, size);
    if (read <= 0) {
        reading_done = true;
        return -1;
    }
    return read;
}

// Fills buffers and queues them on the source: all four when cueing, or just the played ones when
// servicing. Having nothing to do counts as success. num_bytes_written receives the bytes queued,
// counted from the restart if the file looped on the way.
bool AudioStream::write_wave_data(int size, int* num_bytes_written, bool service)
{
    *num_bytes_written = 0;
    if (size == 0 || reading_done || buffer_ids[0] == 0 || source_id == 0 || wave == nullptr) {
        return true;
    }
    const ALenum format = openal_get_format(file_properties.bytes_per_sample * 8, file_properties.num_channels);
    const ALsizei rate = file_properties.sample_rate;
    size = std::min(size, BIGBUF_SIZE);

    int written = 0;
    bool ok = true;
    if (!service) {
        stream_lock lock(Audiostream_load_mutex);
        for (ALuint buffer : buffer_ids) {
            // Pieces must be queued in the order they are decoded, so the end of the file or an
            // OpenAL error ends the loop instead of moving on to the next buffer.
            const int read = read_piece(Wavedata_load_buffer, size, &written);
            if (read < 0) {
                break;
            }
            if (read == 0) {
                continue;
            }
            OpenAL_ErrorCheck(alBufferData(buffer, format, Wavedata_load_buffer, read, rate), ok = false);
            if (!ok) {
                break;
            }
            OpenAL_ErrorCheck(alSourceQueueBuffers(source_id, 1, &buffer), ok = false);
            if (!ok) {
                break;
            }
            written += read;
        }
    } else {
        stream_lock lock(Audiostream_service_mutex);
        ALint processed = 0;
        OpenAL_ErrorPrint(alGetSourcei(source_id, AL_BUFFERS_PROCESSED, &processed));
        for (ALint i = 0; i < processed; ++i) {
            ALuint buffer = 0;
            OpenAL_ErrorPrint(alSourceUnqueueBuffers(source_id, 1, &buffer));
            const int read = read_piece(Wavedata_service_buffer, size, &written);
            // The buffer is already off the queue and stays off when there is no data for it. At
            // the end of a one-shot file the queue thus runs dry and the source stops, which
            // is_done_playing waits for.
            if (read <= 0 || buffer == 0) {
                continue;
            }
            OpenAL_ErrorPrint(alBufferData(buffer, format, Wavedata_service_buffer, read, rate));
            OpenAL_ErrorPrint(alSourceQueueBuffers(source_id, 1, &buffer));
            written += read;
        }
    }
    bytes_read += written;
    *num_bytes_written = written;
    return ok;
}

// Replaces any earlier timer, so that a stream is not serviced by two at once.
void AudioStream::start_timer()
{
    Assertion(service_period > 10 && service_period >= AUDIOSTREAM_TIMER_RESOLUTION,
        "Invalid audio stream service period %d", service_period);
    stop_timer();
    service_timer.callback = audiostream_service_callback;
    service_timer.data = this;
    service_timer.period = service_period;
    service_timer.resolution = AUDIOSTREAM_TIMER_RESOLUTION;
    // With timers switched off the record is still filled in, but the queue is refilled only if
    // something calls service directly.
    if (Audiostream_use_timer) {
        service_timer.id = SDL_AddTimer(static_cast<Uint32>(service_period), audiostream_timer_proc, this);
    }
}

// SDL may still be running a call of the removed timer, so callback and data are left in place for
// it.
void AudioStream::stop_timer()
{
    if (service_timer.id != 0) {
        SDL_RemoveTimer(service_timer.id);
    }
    service_timer.id = 0;
    service_timer.period = 0;
}

// Starts, restarts or resumes. A playing stream is stopped and cued again from the beginning; a
// paused one is still cued, so its source goes on from where it was paused.
void AudioStream::play(float vol, bool loop)
{
    if (buffer_ids[0] == 0) {
        return;
    }
    if (playing && !paused) {
        stop_and_rewind();
    }
    looping = loop;
    if (!cued) {
        cue();
    }
    OpenAL_ErrorPrint(alSourcePlay(source_id));
    // Has to follow cue, which sets the volume field back to 1.0.
    set_volume(vol);
    start_timer();
    playing = true;
    paused = false;
}

// Leaves the queue and cued alone, so a later play does not read the file from the beginning.
void AudioStream::stop(bool pause)
{
    if (!playing) {
        return;
    }
    if (pause) {
        OpenAL_ErrorPrint(alSourcePause(source_id));
    } else {
        OpenAL_ErrorPrint(alSourceStop(source_id));
    }
    playing = false;
    paused = pause;
    stop_timer();
}

// Makes the stream ready to be cued again. The file itself is rewound later, by cue.
void AudioStream::stop_and_rewind()
{
    // A paused source still holds its queue; it is stopped too, so that every
    // buffer comes back before the next cue queues all four again.
    if (playing || paused) {
        // Stopping marks every queued buffer as processed, which lets unqueue_processed take them
        // all back.
        OpenAL_ErrorPrint(alSourceStop(source_id));
        stop_timer();
        playing = false;
        paused = false;
    }
    unqueue_processed();
    reading_done = false;
    cued = false;
}

void AudioStream::set_volume(float vol)
{
    vol = std::max(0.0f, std::min(1.0f, vol));
    if (source_id != 0) {
        OpenAL_ErrorPrint(alSourcef(source_id, AL_GAIN, vol));
    }
    volume = vol;
}

// Both halves are needed: after the last read there is still queued sound to hear, and a source
// that ran out of buffers because of a late refill is stopped without being at its end.
bool AudioStream::is_done_playing()
{
    return reading_done && source_id != 0 && audiostream_source_state(source_id) != AL_PLAYING;
}

// Only sets flags; the timer thread lowers the volume and destroys the stream. The slot stays used
// until then, so the stream must be playing for this to finish.
void AudioStream::fade_and_destroy()
{
    fade = true;
    destroy_when_faded = true;
}

// Takes the stream's lock itself. The order matters: OpenAL will not delete a buffer that is
// attached to a source, so the source is stopped, emptied and deleted before the buffers. It can
// be called with nothing created, as zero ids are skipped.
void AudioStream::audio_stream_destroy()
{
    stream_lock lock(m_mutex);
    if (source_id != 0) {
        OpenAL_ErrorPrint(alSourceStop(source_id));
    }
    stop_timer();
    playing = false;
    paused = false;
    unqueue_processed();
    if (source_id != 0) {
        OpenAL_ErrorPrint(alDeleteSources(1, &source_id));
    }
    if (buffer_ids[0] != 0) {
        OpenAL_ErrorPrint(alDeleteBuffers(MAX_STREAM_BUFFERS, buffer_ids));
        const std::size_t bytes = static_cast<std::size_t>(buffer_size) * MAX_STREAM_BUFFERS;
        // Capped at the current total, because the unsigned counter would wrap round below zero.
        Snd_loaded_bytes -= std::min(bytes, Snd_loaded_bytes.load());
    }
    source_id = 0;
    std::fill(std::begin(buffer_ids), std::end(buffer_ids), 0u);
    wave.reset();
    // Freed last, so that audio_stream_open does not take the slot while its old objects exist.
    status = ASF_FREE;
}

// One timer step: fade, refill, cutoff, end of stream. It returns whether the timer should go on,
// which is false once the stream has stopped or been destroyed.
bool AudioStream::service()
{
    if (status != ASF_USED) {
        return false;
    }
    SDL_LockMutex(m_mutex);
    // Tested again because the stream may have been closed while this thread waited for the lock.
    if (status != ASF_USED) {
        SDL_UnlockMutex(m_mutex);
        return false;
    }

    if (fade) {
        const float v = volume;
        if (fade_cutoff == 0.0f) {
            // The fade ends at 3% of the volume it began with, and each step keeps 65%. From 1.0
            // the limit is 0.03: eight steps leave about 0.032 and the ninth about 0.021, so at
            // 250 ms a step it takes about 2.25 s.
            fade_cutoff = v * 0.03f;
        }
        set_volume(v * 0.65f);
        if (volume < fade_cutoff) {
            fade = false;
            fade_cutoff = 0.0f;
            if (destroy_when_faded) {
                // audio_stream_destroy locks for itself, so the lock is given up first;
                // stop_and_rewind does not, so it runs before the unlock.
                SDL_UnlockMutex(m_mutex);
                audio_stream_destroy();
            } else {
                stop_and_rewind();
                SDL_UnlockMutex(m_mutex);
            }
            return false;
        }
    }

    ALint processed = 0;
    ALint queued = 0;
    bool failed = false;
    OpenAL_ErrorCheck(alGetSourcei(source_id, AL_BUFFERS_PROCESSED, &processed), failed = true);
    if (!failed) {
        OpenAL_ErrorCheck(alGetSourcei(source_id, AL_BUFFERS_QUEUED, &queued), failed = true);
    }
    // A queue shorter than four is let in even when no buffer was processed, so that the cutoff
    // and end checks below also run for a file too short to fill them all.
    if (!failed && (processed > 0 || queued < MAX_STREAM_BUFFERS) && buffer_size != 0) {
        int written = 0;
        write_wave_data(buffer_size, &written, true);
        // A service that comes later than the queue lasts (the timer thread
        // held up) finds the source played out and stopped, and has just
        // refilled its buffers: the source starts again, as the movie
        // player's does, instead of standing silent while the stream counts
        // as playing, or counting a one-shot stream done with its rest unheard.
        if (written > 0 && playing && !paused && audiostream_source_state(source_id) == AL_STOPPED) {
            OpenAL_ErrorPrint(alSourcePlay(source_id));
        }

        const int now = timer_milliseconds();
        // As unsigned, a max_bytes of -1 is the largest value, which stands for no cutoff. Once
        // reached, the cutoff is cleared so the two times are set once: the fade starts after 1.7
        // s and past_limit is set after 2 s, each at the first refill later than that.
        if (static_cast<unsigned int>(bytes_read) >= static_cast<unsigned int>(max_bytes)) {
            fade_timestamp = now + 1700;
            past_limit_timestamp = now + 2000;
            max_bytes = -1;
        }
        if (fade_timestamp != 0 && now > fade_timestamp) {
            fade_timestamp = 0;
            fade = true;
        }
        if (past_limit_timestamp != 0 && now > past_limit_timestamp) {
            past_limit_timestamp = 0;
            past_limit = true;
        }

        if (is_done_playing()) {
            // The data can run out before a closing fade has reached its limit; the stream is
            // destroyed then, not rewound.
            if (destroy_when_faded) {
                SDL_UnlockMutex(m_mutex);
                audio_stream_destroy();
                return false;
            }
            if (!looping || fade) {
                stop_and_rewind();
            } else {
                // Reached when a looping stream could not start over inside read_piece. The volume
                // is passed by value, so it survives the reset in cue.
                play(volume, looping);
            }
        }
    }
    const bool goes_on = playing;
    SDL_UnlockMutex(m_mutex);
    return goes_on;
}

// Read when a timer is started; timers already running are not affected.
void audiostream_set_timer_enabled(bool enabled)
{
    Audiostream_use_timer = enabled;
}

// ---- The table ----

void audiostream_init()
{
    if (Audiostream_inited) {
        return;
    }
    Wavedata_load_buffer = static_cast<char*>(std::malloc(BIGBUF_SIZE));
    Assertion(Wavedata_load_buffer != nullptr, "Wavedata_load_buffer could not be allocated");
    Wavedata_service_buffer = static_cast<char*>(std::malloc(BIGBUF_SIZE));
    Assertion(Wavedata_service_buffer != nullptr, "Wavedata_service_buffer could not be allocated");
    // Without both buffers the streams stay uninitialised, and audio_stream_open then returns -1.
    if (Wavedata_load_buffer == nullptr || Wavedata_service_buffer == nullptr) {
        std::free(Wavedata_load_buffer);
        std::free(Wavedata_service_buffer);
        Wavedata_load_buffer = nullptr;
        Wavedata_service_buffer = nullptr;
        return;
    }

    for (AudioStream& stream : Audio_streams) {
        stream_lock lock(stream.mutex());
        stream.init_data();
        stream.status = ASF_FREE;
        stream.type = ASF_NONE;
    }

    SDL_InitSubSystem(SDL_INIT_TIMER);
    Audiostream_service_mutex = SDL_CreateMutex();
    Audiostream_load_mutex = SDL_CreateMutex();
    Audiostream_inited = true;
}

void audiostream_shutdown()
{
    if (!Audiostream_inited) {
        return;
    }
    for (AudioStream& stream : Audio_streams) {
        if (stream.status == ASF_USED) {
            // Marked free before the destroy, so that a service call waiting for the lock finds
            // the stream closed and ends its timer.
            stream.status = ASF_FREE;
            stream.audio_stream_destroy();
        }
    }
    std::free(Wavedata_load_buffer);
    std::free(Wavedata_service_buffer);
    Wavedata_load_buffer = nullptr;
    Wavedata_service_buffer = nullptr;
    SDL_DestroyMutex(Audiostream_service_mutex);
    SDL_DestroyMutex(Audiostream_load_mutex);
    Audiostream_service_mutex = nullptr;
    Audiostream_load_mutex = nullptr;
    Audiostream_inited = false;
}

bool audiostream_is_inited()
{
    return Audiostream_inited;
}

int audio_stream_open(const char* filename, int type)
{
    if (!Audiostream_inited || !snd_is_inited()) {
        return -1;
    }
    Assertion(filename != nullptr, "audio_stream_open needs a file name");
    if (filename == nullptr) {
        return -1;
    }
    // Names come from missions and tables; one that does not fit is refused
    // rather than cut to another file's name.
    if (std::strlen(filename) >= AUDIOSTREAM_NAME_LENGTH) {
        log_printf_category("Sound", "SOUND => Audio stream file name '%s' is too long\n", filename);
        return -1;
    }
    if (type < ASF_SOUNDFX || type > ASF_VOICE) {
        report_trap(LOCATION);
        return -1;
    }

    int slot = -1;
    // The timer thread turns used slots free but never the reverse, so a slot found here stays
    // free as long as streams are opened from one thread.
    for (int i = 0; i < MAX_AUDIO_STREAMS; ++i) {
        if (Audio_streams[i].status == ASF_FREE) {
            slot = i;
            break;
        }
    }
    if (slot == -1) {
        log_printf_category("Sound", "SOUND => No more audio streams available!\n");
        return -1;
    }

    AudioStream& stream = Audio_streams[slot];
    stream_lock lock(stream.mutex());
    stream.status = ASF_USED;
    stream.type = type;

    char name[AUDIOSTREAM_NAME_LENGTH];
    std::strcpy(name, filename);
    if (type != ASF_EVENTMUSIC) {
        char* dot = std::strrchr(name, '.');
        // Cuts the extension, since these types are looked up by base name: "brief.wav" becomes
        // "brief". A dot with at most one character after it is kept as part of the name, as in
        // "part.2".
        if (dot != nullptr && std::strlen(dot) > 2) {
            *dot = '\0';
        }
    }
    if (!stream.Create(name)) {
        stream.status = ASF_FREE;
        return -1;
    }
    return slot;
}

void audio_stream_play(int handle, float volume, bool looping)
{
    if (!Audiostream_inited || handle == -1) {
        return;
    }
    Assertion(volume == -1.0f || (volume >= 0.0f && volume <= 1.0f), "Invalid audio stream volume %f",
        static_cast<double>(volume));
    AudioStream* stream = audiostream_used(handle);
    if (stream == nullptr) {
        return;
    }
    stream_lock lock(stream->mutex());
    // The fade may have freed the stream between the first test and the lock.
    if (stream->status != ASF_USED) {
        return;
    }
    if (volume == -1.0f) {
        volume = stream->default_volume;
    }
    stream->default_volume = volume;
    stream->play(volume, looping);
}

void audio_stream_close(int handle, bool fade)
{
    if (!Audiostream_inited || handle == -1 || !audiostream_slot_valid(handle)) {
        return;
    }
    AudioStream& stream = Audio_streams[handle];
    SDL_LockMutex(stream.mutex());
    if (stream.status != ASF_USED) {
        SDL_UnlockMutex(stream.mutex());
        return;
    }
    // Fading needs the timer, which runs only while the stream plays, so a paused, stopped or
    // finished stream is closed at once. After a fading close the caller should drop the handle,
    // because the slot can later go to another file.
    if (fade && stream.playing && !stream.is_done_playing()) {
        stream.fade_and_destroy();
        SDL_UnlockMutex(stream.mutex());
        return;
    }
    SDL_UnlockMutex(stream.mutex());
    stream.audio_stream_destroy();
}

void audio_stream_close_all(bool fade)
{
    if (!Audiostream_inited) {
        return;
    }
    for (int i = 0; i < MAX_AUDIO_STREAMS; ++i) {
        if (Audio_streams[i].status == ASF_USED) {
            audio_stream_close(i, fade);
        }
    }
}

void audio_stream_pause(int handle)
{
    if (!Audiostream_inited || handle == -1 || !audiostream_slot_valid(handle)) {
        return;
    }
    AudioStream& stream = Audio_streams[handle];
    stream_lock lock(stream.mutex());
    if (stream.status == ASF_USED && stream.playing) {
        stream.stop(true);
    }
}

void audio_stream_unpause(int handle)
{
    if (!Audiostream_inited || handle == -1 || !audiostream_slot_valid(handle)) {
        return;
    }
    AudioStream& stream = Audio_streams[handle];
    stream_lock lock(stream.mutex());
    if (stream.status == ASF_USED && stream.paused) {
        // Resumes with the current volume, which may differ from default_volume after a fade step
        // or audio_stream_set_volume_all.
        stream.play(stream.volume, stream.looping);
    }
}

void audio_stream_pause_all()
{
    for (int i = 0; i < MAX_AUDIO_STREAMS; ++i) {
        if (Audio_streams[i].status == ASF_USED) {
            audio_stream_pause(i);
        }
    }
}

void audio_stream_unpause_all()
{
    for (int i = 0; i < MAX_AUDIO_STREAMS; ++i) {
        if (Audio_streams[i].status == ASF_USED) {
            audio_stream_unpause(i);
        }
    }
}

void audio_stream_stop(int handle, bool rewind, bool pause)
{
    if (!Audiostream_inited || handle == -1) {
        return;
    }
    AudioStream* stream = audiostream_used(handle);
    if (stream == nullptr) {
        return;
    }
    stream_lock lock(stream->mutex());
    if (rewind) {
        stream->stop_and_rewind();
    } else {
        stream->stop(pause);
    }
}

// Changes the current volume only. default_volume keeps the value last used by audio_stream_play,
// so playing with -1 goes back to that one.
void audio_stream_set_volume_all(int type, float volume)
{
    if (!Audiostream_inited) {
        return;
    }
    for (AudioStream& stream : Audio_streams) {
        stream_lock lock(stream.mutex());
        if (stream.status != ASF_USED) {
            continue;
        }
        if (stream.type == type || (type == ASF_EVENTMUSIC && stream.type == ASF_MENUMUSIC)) {
            stream.set_volume(volume);
        }
    }
}

void audio_stream_set_byte_cutoff(int handle, unsigned int cutoff)
{
    if (!Audiostream_inited || handle == -1 || !audiostream_slot_valid(handle)) {
        return;
    }
    Assertion(cutoff > 0, "cutoff > 0");
    AudioStream& stream = Audio_streams[handle];
    stream_lock lock(stream.mutex());
    if (stream.status != ASF_USED || stream.wave == nullptr) {
        return;
    }
    // Turned into bytes because the refill counts bytes: 44100 with 2-byte samples gives 88200.
    // Set it after starting the stream, as cueing clears it.
    stream.max_bytes = static_cast<int>(cutoff) * stream.file_properties.bytes_per_sample;
}

int audio_stream_sample_rate(int handle)
{
    if (!Audiostream_inited || handle == -1 || !audiostream_slot_valid(handle)) {
        return 0;
    }
    AudioStream& stream = Audio_streams[handle];
    stream_lock lock(stream.mutex());
    if (stream.status != ASF_USED || stream.wave == nullptr || stream.file_properties.sample_rate <= 0) {
        return 0;
    }
    return stream.file_properties.sample_rate;
}

double audio_stream_duration(int handle)
{
    if (!Audiostream_inited || handle == -1 || !audiostream_slot_valid(handle)) {
        return 0.0;
    }
    AudioStream& stream = Audio_streams[handle];
    stream_lock lock(stream.mutex());
    // Written as a negated comparison so that a duration that is not a number also gives 0.
    if (stream.status != ASF_USED || stream.wave == nullptr || !(stream.file_properties.duration > 0.0)) {
        return 0.0;
    }
    return stream.file_properties.duration;
}

int audio_stream_is_playing(int handle)
{
    if (!Audiostream_inited || handle == -1 || !audiostream_slot_valid(handle)) {
        return 0;
    }
    AudioStream& stream = Audio_streams[handle];
    stream_lock lock(stream.mutex());
    // This is the stream's own flag, not the state of the source: it stays 1 during a fade, and
    // after the last sound until the next service notices the end.
    return stream.status == ASF_USED && stream.playing ? 1 : 0;
}

int audio_stream_is_paused(int handle)
{
    if (!Audiostream_inited || handle == -1 || !audiostream_slot_valid(handle)) {
        return 0;
    }
    AudioStream& stream = Audio_streams[handle];
    stream_lock lock(stream.mutex());
    if (stream.status != ASF_USED) {
        // A test for non-zero would take a closed slot as paused, so compare with 1.
        return -1;
    }
    return stream.paused ? 1 : 0;
}
