// What the HUD shows of a network game's voice chat. Outside a network game
// everything stays at its start value.
#pragma once

#include "globalincs/pstypes.h"

// Voice chat: the server refused this player's token, the player is
// recording, a voice message is playing.
extern bool Multi_voice_denied;
extern bool Multi_voice_recording;
extern bool Multi_voice_playing;
