// Sound playback: what the engine's modules call to play and stop sounds.
// Until the sound device is opened nothing plays: every play gives -1.
#pragma once

#include <cstddef>

struct game_snd;
struct sound_env;

// Channel priorities of the sound tables, most important first.
constexpr int SND_ENHANCED_PRIORITY_MUST_PLAY = 0;
constexpr int SND_ENHANCED_PRIORITY_HIGH = 1;
constexpr int SND_ENHANCED_PRIORITY_MEDIUM_HIGH = 2;
constexpr int SND_ENHANCED_PRIORITY_MEDIUM = 3;
constexpr int SND_ENHANCED_PRIORITY_MEDIUM_LOW = 4;
constexpr int SND_ENHANCED_PRIORITY_LOW = 5;
// No table gave a priority.
constexpr int SND_ENHANCED_PRIORITY_INVALID = 6;

// A game sound's channel priority and how many instances of it may play at
// once; used when a channel is chosen for it.
struct EnhancedSoundData {
    int priority = SND_ENHANCED_PRIORITY_INVALID;
    unsigned int limit = 0; // 0: no table gave one

    EnhancedSoundData() = default;
    // Reports a priority outside must-play .. low and a limit of 0; stores
    // the values as given.
    EnhancedSoundData(int priority, unsigned int limit);
};

// Bytes handed to OpenAL by the sound loads, less those unloaded.
extern std::size_t Snd_loaded_bytes;

// Set when the sound device opened; the play functions do nothing while clear.
extern bool Sound_enabled;

// Whether the sound system runs, and whether enhanced sound is switched off.
bool snd_is_running();
bool snd_enhanced_disabled();

// Plays the entry without position; the instance handle, or -1.
int snd_play_2d(game_snd* gs, float pan = 0.0f, float vol_scale = 1.0f, int priority = 0, bool voice_message = false);
// Nothing for -1.
void snd_stop_instance(int instance);

// Applies the environment (reverb preset with volume, damping and decay): 0,
// or -1 when no reverb is in use.
int snd_set_sound_env(sound_env* se);
// Turns the environment off; 0.
int snd_sound_env_off();
