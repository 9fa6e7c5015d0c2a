// Streamed audio: music and voices played from their files while they play.
// So far the opening and closing of a stream; there is no stream player yet,
// so no stream opens.
#pragma once

// Kinds of stream.
constexpr int ASF_SOUNDFX = 0;
constexpr int ASF_EVENTMUSIC = 1;
constexpr int ASF_MENUMUSIC = 2;
constexpr int ASF_VOICE = 3;

// The handle of a stream of the file, -1 when none could be opened.
int audio_stream_open(const char* filename, int type);
void audio_stream_close(int handle);
