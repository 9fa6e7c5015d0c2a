#include "network/multi_voice.h"

ubyte Multi_voice_playback_buffer[MULTI_VOICE_MAX_BUFFER_SIZE];
ubyte* Multi_voice_record_buffer = nullptr;

// The voice chat fills this.
void multi_voice_do_frame() {}

// The voice chat fills this.
void multi_voice_init() {}
