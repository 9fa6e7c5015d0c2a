// Streamed audio: music and voices played from their files while they play.
// So far the opening, starting and closing of a stream; there is no stream
// player yet, so no stream opens and the others do nothing for -1.
#pragma once

// Kinds of stream.
constexpr int ASF_SOUNDFX = 0;
constexpr int ASF_EVENTMUSIC = 1;
constexpr int ASF_MENUMUSIC = 2;
constexpr int ASF_VOICE = 3;

// Whether the stream player runs.
bool audiostream_is_inited();
// The handle of a stream of the file, -1 when none could be opened.
int audio_stream_open(const char* filename, int type);
// Starts the stream at the volume (0 to 1, -1 for the last one given); nothing
// for -1.
void audio_stream_play(int handle, float volume, bool looping);
// Stops and releases the stream (with fade, after fading it out); nothing for
// -1.
void audio_stream_close(int handle, bool fade = false);
