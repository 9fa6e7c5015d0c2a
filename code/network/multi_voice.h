// Multiplayer voice chat: so far only the data the real-time voice layer
// plays from and records into.
#pragma once

#include "globalincs/pstypes.h"

// The most voice data one playback holds, in bytes.
constexpr int MULTI_VOICE_MAX_BUFFER_SIZE = 81920;

// The voice data rtvoice_play plays.
extern ubyte Multi_voice_playback_buffer[MULTI_VOICE_MAX_BUFFER_SIZE];
// The captured voice data: rtvoice_get_data points it at the capture buffer
// (owned by the capture layer); null before.
extern ubyte* Multi_voice_record_buffer;

// Once per frame while the local participant is connected: token requests,
// recording and playback.
void multi_voice_do_frame();

// The voice state of a new game.
void multi_voice_init();

// Whether the voice system was set up; a standalone server without it turns
// voice off for the whole game.
extern bool Multi_voice_inited;
// The voice quality (1 to 10) and the longest message in milliseconds (1 to
// 5000); the master keeps the netgame's options in step.
extern int Multi_voice_qos;
extern int Multi_voice_max_time;
// Takes the values that are in range; a master that is no standalone server
// sends the changed server options.
void multi_voice_set_vars(int qos, int duration);
// The same when either differs from the current one.
void multi_voice_maybe_update_vars(int qos, int duration);
