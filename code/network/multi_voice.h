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
