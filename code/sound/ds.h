// The OpenAL sound device layer: the device and context, a table of sound
// buffers (one OpenAL buffer each) and a fixed table of playback channels (one
// OpenAL source each), the choice of a channel for a new sound, 2D and 3D
// starts and the per-channel controls; and the sound environments (EFX
// reverb presets). Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx-presets.h>

#include <vector>

struct vec3d;
struct EnhancedSoundData;
namespace sound {
class IAudioFile;
}

// ---- Buffers ----

// One loaded sound's OpenAL buffer; buffer_id 0 marks a free record.
struct ds_buffer {
    ALuint buffer_id = 0;
    int channel_id = -1; // the channel most recently started with it
    int frequency = 0;
    int bits_per_sample = 0; // 8, 16 or 32
    int nchannels = 0;       // 1 or 2
    int nseconds = 0;        // whole seconds of audio
    int nbytes = 0;          // bytes handed to OpenAL
};

// Indexed by sid.
extern std::vector<ds_buffer> Sound_buffers;

// ---- Channels ----

struct ds_channel {
    int sig = -1;      // instance handle of the sound playing on it
    int snd_id = -1;   // signature of the loaded sound it plays
    ALuint source_id = 0; // created on first use and kept
    int sid = -1;      // Sound_buffers index bound to the source
    int looping = 0;
    float vol = 1.0f;  // the volume it was started with
    int priority = 0;  // effective enhanced priority; 6 with enhanced sound off
    bool is_voice_msg = false;
};

// Num_channels records, allocated by ds_init.
extern ds_channel* Channels;
extern int Num_channels;
// The next instance handle: 1 up to the largest int, then 1 again.
extern int Channel_next_sig;

// ---- State ----

// Set by the playback layer after a successful ds_init; the starts and
// ds_create_buffer fail while it is clear.
extern bool ds_initialized;
// 32 channels and the retail channel choice ("-no_enhanced_sound", or a
// renderer other than OpenAL Soft).
extern bool Enhanced_sound_off;
extern bool Ds_loki_play_position;
// Read by the sound file decoder: whether 32-bit float samples can be played,
// and the "Quality" setting (0 to 2).
extern bool Ds_float32_supported;
extern int Ds_sound_quality;
extern ALCdevice* Ds_sound_device;
extern ALCcontext* Ds_sound_context;

// Opens the playback device that ds_init uses and may add attribute pairs to
// its context's list. The default opens the named device; a loopback device
// (ALC_SOFT_loopback) renders the mix into memory instead of a sound card.
using ds_open_device_fn = ALCdevice* (*)(const char* name, std::vector<ALCint>& extra_attributes);
// Null restores the default.
void ds_set_device_opener(ds_open_device_fn opener);

// ---- Device ----

// Opens the device and context and sets up channels, buffers and EFX: 0, or
// -1 with nothing left open.
int ds_init();
void ds_close();

// ---- Buffers ----

// Decodes the whole open file into a new buffer and stores its index in *sid:
// 0, or -1.
int ds_load_buffer(int* sid, sound::IAudioFile* file);
void ds_unload_buffer(int sid);
void ds_unload_all_buffers();
// The first free buffer record, else a new one.
int ds_get_sid();
// An 8-second mono buffer for raw PCM (real-time voice); the sid or -1.
int ds_create_buffer(int frequency, int bits_per_sample);
// Uploads PCM data into the buffer: 0, or -1.
int ds_lock_data(int sid, unsigned char* data, int size);
void ds_stop_easy(int sid);
int ds_get_buffer_size(int sid, int* size);

// ---- Starts ----

// A listener-relative start; the instance handle or -1. priority is the
// retail priority 0 (must play) to 3.
int ds_play(int sid, int snd_id, int priority, const EnhancedSoundData* enhanced_sound_data, float volume, float pan,
    int looping, bool is_voice_msg = false);
// A positional start (never looping); the channel is chosen by the volume the
// listener is expected to hear.
int ds3d_play(int sid, int snd_id, const vec3d* pos, float min, float max, float max_volume, float estimated_vol,
    const EnhancedSoundData* enhanced_sound_data, int priority);
// Moves a positional source (pos may be null) and sets its distances: 0, or
// -1 with "-no_3d_sound".
int ds3d_update_buffer(int channel, float min, float max, const vec3d* pos);

// ---- Channels ----

int ds_find_playing_channel(int sig);
bool ds_channel_is_playing(int channel);
void ds_stop_channel(int channel);
void ds_stop_channel_all();
// Stops the channel and unbinds its buffer; the source stays.
void ds_close_channel_fast(int channel);
// As ds_close_channel_fast, and the source is deleted.
void ds_close_channel(int channel);
void ds_close_all_channels();
void ds_set_volume(int channel, float vol);
void ds_set_pan(int channel, float pan);
float ds_get_pitch(int channel);
void ds_set_pitch(int channel, float pitch);
int ds_get_channel_snd_id(int channel);
int ds_get_channel_sid(int channel);
unsigned int ds_get_play_position(int channel);
void ds_set_position(int channel, unsigned int offset);
int ds_get_channel_size(int channel);

// True when the current context's renderer is OpenAL Soft.
bool ds_check_for_openal_soft();
// True for the renderer name "OpenAL Soft" in any letter case; a missing name
// is logged and gives false.
bool ds_is_openal_soft_renderer(const char* renderer);

// ---- Sound environments (EFX reverb) ----

struct efx_preset {
    QRT_string name;
    EFXEAXREVERBPROPERTIES values;
};

// The presets; an entry's index is its environment id (0 "Generic"). The 26
// standard presets are there from program start, so that missions resolve
// environment names without a sound device; the sound tables add more.
extern std::vector<efx_preset> EFX_presets;

// An environment as missions and formulas hold it. id 0 with all three values
// 0 means that no environment is set.
struct sound_env {
    int id = 0;
    float volume = 0.0f;  // the preset's gain
    float damping = 0.0f; // the preset's decay high-frequency ratio
    float decay = 0.0f;   // the preset's decay time in seconds
};

// Whether EFX is in use, and its effect slot and effect (0 when not).
extern bool Ds_use_eax;
extern ALuint Ds_eax_slot;
extern ALuint Ds_eax_effect;

// Sets up the reverb effect and its slot: 0, or -1 with EFX left off.
int ds_eax_init();
void ds_eax_close();
bool ds_eax_is_inited();
// Index of the preset of that name (without regard to case); -1 for none, an
// empty name or an empty table.
int ds_eax_get_preset_id(const char* name);
// The preset of that name, appended when missing: a copy of the template's
// values when a template is named and found, else the default values. The
// pointer stays valid until the next append. 0, or -1 for an empty name.
int ds_eax_get_prop(EFXEAXREVERBPROPERTIES** props, const char* name, const char* template_name);
// Applies the preset (index within the table) to the effect.
void ds_eax_set_preset(int id);
// id 0 with three zeros turns reverb off; otherwise the preset with the gain,
// decay HF ratio and decay time clamped into their ranges. 0, or -1.
int ds_eax_set_all(int id, float volume, float damping, float decay);
int ds_eax_set_volume(float volume);
int ds_eax_set_decay_time(float seconds);
int ds_eax_set_damping(float damp);
// An id within the table: the preset's gain, damping and decay time. A
// negative id: the environment in effect as OpenAL reports it. 0, or -1 (for
// an id beyond the table, or no environment set) with *env unchanged.
int ds_query_environment(sound_env* env, int id);
int ds_eax_get_all(sound_env* env, int id);
