// Sound playback: what the engine's modules call to play and control sounds.
// Sounds are played by their entry of the sound tables (game_snd): the entry's
// file is loaded once into the table of loaded sounds, its volume and pitch
// drawn from its ranges and scaled by the master volumes, and it is started
// through the device layer in 2D, at a position, or looping. Without a sound
// device (none found, or "-nosound") every call does nothing and answers -1,
// 0 or false. Main thread only.
#pragma once

#include "globalincs/id.h"

#include <atomic>
#include <cstddef>
#include <vector>

struct game_snd;
struct game_snd_entry;
struct sound_env;
struct vec3d;

struct sound_load_id_tag {};
// Index into Sounds; -1 none.
using sound_load_id = util::ID<sound_load_id_tag, int, -1>;
struct sound_instance_id_tag {};
// One playing instance, as the device layer hands it out; -1 none.
using sound_instance_id = util::ID<sound_instance_id_tag, int, -1>;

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

// What a loaded sound's decoded data is.
struct sound_info {
    int size = 0;              // bytes: samples x channels x bytes per sample
    int sample_rate = 0;
    int avg_bytes_per_sec = 0; // bytes per sample x rate x channels
    int bits = 0;              // bytes per sample x 8
    int n_channels = 0;
};

// loaded_sound::flags
constexpr int SND_F_USED = 1;

// One loaded sound file.
struct loaded_sound {
    int sid = -1; // the device layer's buffer, -1 none
    char filename[32] = {};
    int sig = -1; // this load's signature
    int flags = 0;
    sound_info info;
    int uncompressed_size = 0; // as info.size
    int duration = 0;          // milliseconds
};

// The loaded sounds; a slot whose use flag is clear is free for the next load.
extern std::vector<loaded_sound> Sounds;
// Bytes handed to OpenAL by the sound loads and the audio streams, less those
// released; streams ending on the timer thread change it too.
extern std::atomic<std::size_t> Snd_loaded_bytes;

// Set when the sound device opened; the play functions do nothing while clear.
extern bool Sound_enabled;

// Master volumes, 0 to 1: the effects and the voices.
extern float Master_sound_volume;
extern float Master_voice_volume;

// Adjust-audio-volume levels per sound type (0 music, 1 voice, 2 effects),
// multiplied into every volume of that type. Nothing here advances a fade:
// the levels stay 1 and the records only keep what the last request asked.
constexpr int AAV_MUSIC = 0;
constexpr int AAV_VOICE = 1;
constexpr int AAV_EFFECTS = 2;
struct aav {
    float start_volume = 1.0f;
    float delta = 0.0f;
    float start_time = 0.0f; // milliseconds of mission time
    int delta_time = 0;      // milliseconds
};
extern float aav_music_volume;
extern float aav_voice_volume;
extern float aav_effect_volume;
extern aav aav_data[3];

// A looping instance and the volumes it was started with.
struct looping_sound_info {
    sound_instance_id instance;
    float default_volume = 0.0f; // drawn from the entry before any scaling
    float dynamic = 0.0f;        // the caller's volume scale
};
extern std::vector<looping_sound_info> Looping_sounds;

// ---- Start-up and shut-down ----

// Opens the sound device and sets up the streams; false when sound is off
// ("-nosound", or no device: then "-nosound" and "-nomusic" are set).
bool snd_init();
// The last sound call of a run: stops and releases everything and closes
// the device.
void snd_close();
// Whether the device is open.
bool snd_is_inited();

// ---- Loaded sounds ----

// Loads the entry's file (flags: the game_snd flags; a positional entry needs
// a mono sound), reusing a loaded one; stores the id and signature into the
// entry. The id, or -1.
sound_load_id snd_load_entry(game_snd_entry* entry, int flags);
// Releases the slot; false for -1, a bad id or an empty table.
bool snd_unload_slot(sound_load_id n);
void snd_unload_all();
// The loaded sound's length in milliseconds (0 for -1 or a bogus length).
int snd_get_duration(sound_load_id snd_id);
const char* snd_file_name(sound_load_id snd_id);
// Either output may be null.
void snd_get_format(sound_load_id handle, int* bits_per_sample, int* frequency);
// The buffer's size in bytes into *size: 0, or -1.
int snd_size(sound_load_id handle, int* size);
// Always -1: the decoded data is not kept.
int snd_get_data(sound_load_id handle, char* data);

// ---- Playing ----

// Plays the entry without position (pan -1 left .. 1 right; priority the
// retail priority 0 must play .. 3). The instance, or -1.
sound_instance_id snd_play_2d(game_snd* gs, float pan = 0.0f, float vol_scale = 1.0f, int priority = 0,
    bool voice_message = false);
// Plays the entry looping at the effects volume. The instance, or -1.
sound_instance_id snd_start_loop(game_snd* gs, float pan = 0.0f, float vol_scale = 1.0f);
// Plays the entry at pos as heard from listener_pos (radius: the source's
// size). The instance, or -1 (also when out of hearing range).
sound_instance_id snd_play_positional(game_snd* gs, const vec3d* pos, const vec3d* listener_pos,
    float radius = 0.0f, float vol_scale = 1.0f, int priority = 0, float range_factor = 1.0f);
// Plays a loaded sound without an entry, as a voice message at full volume.
sound_instance_id snd_play_entry_raw(sound_load_id soundnum, float pan = 0.0f, float vol_scale = 1.0f,
    int priority = 0);
// The retail priority as the device layer takes it (0 to 3).
int ds_priority(int priority);

// ---- Instances ----

// Nothing for -1 or an instance that no longer plays.
void snd_stop_instance(sound_instance_id instance);
// Stops every sound and forgets the looping ones.
void snd_stop_all();
// The instance's volume (0 to 1) scaled by the effects volumes; for a looping
// instance only the stored volume scale changes.
void snd_set_instance_volume(sound_instance_id instance, float volume);
void snd_set_pitch(sound_instance_id instance, float pitch);
// -1 when the device is closed or the instance is not found.
float snd_get_pitch(sound_instance_id instance);
void snd_set_pan(sound_instance_id instance, float pan);
bool snd_instance_is_playing(sound_instance_id instance);
// The loaded sound the instance plays, -1 when none.
sound_load_id snd_get_sound_id(sound_instance_id instance);
// Milliseconds still to play.
int snd_time_remaining(sound_instance_id handle);
// Moves the play position: to seconds (or a fraction 0..1 of the sound with
// percent), forward or back by seconds. Only for a playing instance.
void snd_set_pos(sound_instance_id handle, float val, bool percent);
void snd_ffwd(sound_instance_id handle, float seconds);
void snd_rewind(sound_instance_id handle, float seconds);

// ---- Positional sounds ----

// The volume and pan the entry would have at pos as heard from the eye (the
// view's position and right vector): 0; the pan stays 0 when the volume is
// 0.05 or less. -1 with both outputs 0 when the device is closed.
int snd_get_3d_vol_and_pan(game_snd* gs, const vec3d* pos, float* vol, float* pan, float radius = 0.0f,
    float range_factor = 1.0f);
// Moves a playing positional instance.
void snd_update_3d_pos(sound_instance_id soundnum, game_snd* gs, const vec3d* new_pos, float radius = 0.0f,
    float range_factor = 1.0f);

// ---- Volumes ----

void snd_set_effects_volume(float volume);
void snd_set_voice_volume(float volume);
// All three levels back to 1.
void snd_aav_reset();
// Records a fade of one type (AAV_*) to the target volume over delta_time ms.
void snd_aav_init(int type, int delta_time, float target_volume);

// ---- Environments ----

// Applies the environment (reverb preset with volume, damping and decay): 0,
// or -1 when no reverb is in use.
int snd_set_sound_env(sound_env* se);
// Turns the environment off; 0.
int snd_sound_env_off();
