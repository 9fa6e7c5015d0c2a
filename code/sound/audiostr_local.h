// The audio stream slots themselves, for the stream code and its tests.
#pragma once

#include "sound/IAudioFile.h"
#include "sound/audiostr.h"

#include <AL/al.h>
#include <SDL_mutex.h>
#include <SDL_timer.h>

#include <memory>

constexpr int MAX_STREAM_BUFFERS = 4;
// The largest piece decoded at once: a second of 44.1 kHz 16-bit stereo.
constexpr int BIGBUF_SIZE = 176400;

// AudioStream::status
constexpr int ASF_FREE = 0;
constexpr int ASF_USED = 1;
// AudioStream::type of a slot never opened.
constexpr int ASF_NONE = 4;

// The periodic service of a playing stream.
struct audio_stream_timer {
    bool (*callback)(void* data) = nullptr;
    void* data = nullptr;
    int period = 0;     // milliseconds
    int resolution = 0; // milliseconds
    SDL_TimerID id = 0; // 0 while not running
};

// One stream slot. The fields belong to whoever holds the slot's lock: the
// service on the timer thread or a caller on the main thread.
class AudioStream {
public:
    AudioStream();
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Opens the file and makes the source and buffers; false (with nothing
    // left open) when it cannot.
    bool Create(const char* filename);
    void init_data();
    // Rewinds the file and pre-fills the four buffers.
    void cue();
    // Decodes pieces of size bytes into the buffers: in cue mode all four,
    // in service mode those the source has finished. False on an OpenAL error
    // while cueing.
    bool write_wave_data(int size, int* num_bytes_written, bool service);
    // One periodic step (fade, refill, loop, end); whether the stream goes on.
    bool service();
    void play(float volume, bool looping);
    void stop(bool paused = false);
    void stop_and_rewind();
    void set_volume(float vol);
    bool is_done_playing();
    // Fades out, then destroys.
    void fade_and_destroy();
    // Releases everything and frees the slot; takes the lock itself.
    void audio_stream_destroy();

    SDL_mutex* mutex() const { return m_mutex; }

    int status = ASF_FREE;
    int type = ASF_NONE;
    ALuint source_id = 0;
    ALuint buffer_ids[MAX_STREAM_BUFFERS] = {};
    audio_stream_timer service_timer;
    std::unique_ptr<sound::IAudioFile> wave;
    sound::AudioFileProperties file_properties;
    bool cued = false;
    bool playing = false;
    int buffer_size = 0;
    int service_period = 250;
    bool looping = false;
    bool fade = false;
    bool destroy_when_faded = false;
    float volume = 1.0f;
    float fade_cutoff = 0.0f;
    bool paused = false;
    bool reading_done = false;
    int fade_timestamp = 0;       // timer milliseconds, 0 none
    int past_limit_timestamp = 0; // timer milliseconds, 0 none
    bool past_limit = false;
    // The volume of the slot's last play, by whichever stream; 0 until the
    // slot first plays. Opening and closing leave it.
    float default_volume = 0.0f;
    int bytes_read = 0;
    int max_bytes = -1;

private:
    // Up to size bytes of the file into buffer, starting over at its end
    // when looping; -1 when the stream cannot go on.
    int read_piece(char* buffer, int size, int* written);
    void unqueue_processed();
    void start_timer();
    void stop_timer();

    SDL_mutex* m_mutex = nullptr;
};

extern AudioStream Audio_streams[MAX_AUDIO_STREAMS];

// Whether playing streams get their periodic service on SDL's timer thread
// (on by default). Tests that step the service themselves turn it off.
void audiostream_set_timer_enabled(bool enabled);
