// Streamed audio: music and voices decoded from their files while they play.
// A fixed table of 30 streams, each with one OpenAL source and four buffers;
// a stream is filled when it starts and refilled every 250 ms on SDL's timer
// thread, where it also loops, fades out and ends. Callers hold a stream by
// its slot index (-1 none); every call takes the stream's own lock, so the
// timer thread and the caller never work on one stream at once. Streams open
// only while the sound device is open.
#pragma once

// Kinds of stream.
constexpr int ASF_SOUNDFX = 0;   // also feeds the reverb
constexpr int ASF_EVENTMUSIC = 1;
constexpr int ASF_MENUMUSIC = 2;
constexpr int ASF_VOICE = 3;

constexpr int MAX_AUDIO_STREAMS = 30;

// Sets up the streams once (the sound start-up calls it); undone by
// audiostream_shutdown, which releases every open stream.
void audiostream_init();
void audiostream_shutdown();
bool audiostream_is_inited();

// Opens a stream of the file: event music (type 1) names its file with the
// extension ".ogg" or ".wav"; the other types look the base name up as ".ogg",
// then ".wav". The slot, or -1 (sound off, no free slot, a name of 32
// characters or more, or a file that cannot be played).
int audio_stream_open(const char* filename, int type);
// Starts the stream at the volume (0 to 1, -1 for the last one given); a
// stream already playing starts over. Nothing for -1.
void audio_stream_play(int handle, float volume = -1.0f, bool looping = false);
// Closes the stream: at once, or with fade after fading it out (when it is
// still playing). Nothing for -1.
void audio_stream_close(int handle, bool fade = false);
void audio_stream_close_all(bool fade);
void audio_stream_pause(int handle);
void audio_stream_unpause(int handle);
void audio_stream_pause_all();
void audio_stream_unpause_all();
// Stops the stream; with rewind it starts from the beginning when played
// again, else it goes on from where it stopped (paused when pause is set).
void audio_stream_stop(int handle, bool rewind = true, bool pause = false);
// The volume of every open stream of the type; event music (1) also sets
// menu music.
void audio_stream_set_volume_all(int type, float volume);
// Fades the stream out a little after it has played cutoff samples, and
// marks it past its limit 2 s after that.
void audio_stream_set_byte_cutoff(int handle, unsigned int cutoff);
// The stream's sample frames per second and its length in seconds, as its
// file gives them: 0 for -1, a closed slot or a file that does not tell.
int audio_stream_sample_rate(int handle);
double audio_stream_duration(int handle);
// Whether the stream plays: 0 for -1 or a closed slot.
int audio_stream_is_playing(int handle);
// Whether the stream is paused: 0 for -1, -1 for a closed slot.
int audio_stream_is_paused(int handle);
