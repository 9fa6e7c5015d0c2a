// Sound playback: what the engine's modules call to play and stop sounds.
// Until the sound device is opened nothing plays: every play gives -1.
#pragma once

struct game_snd;

// Set when the sound device opened; the play functions do nothing while clear.
extern bool Sound_enabled;

// Whether the sound system runs, and whether enhanced sound is switched off.
bool snd_is_running();
bool snd_enhanced_disabled();

// Plays the entry without position; the instance handle, or -1.
int snd_play_2d(game_snd* gs, float pan = 0.0f, float vol_scale = 1.0f, int priority = 0, bool voice_message = false);
// Nothing for -1.
void snd_stop_instance(int instance);
