#include "network/multi_status.h"

bool Multi_voice_denied = false;
bool Multi_voice_recording = false;
bool Multi_voice_playing = false;
