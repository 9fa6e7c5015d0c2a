/*
 * Plays sound effects through OpenAL: ds_init opens the device and context and builds the channel
 * table, ds_load_buffer decodes a file into a Sound_buffers slot, and ds_play or ds3d_play puts
 * that slot on a channel. Both starts go through ds_channel_for_start, which picks or frees a
 * channel by priority, volume and instance limit, and end in ds_start_channel, which returns an
 * instance signature. Buffers are named by sid, an index into Sound_buffers, and channels by an
 * index into Channels; each side records the other's index. Channels must be closed before buffers
 * are deleted, and both before the context goes, which is the order ds_close keeps.
 */
#include "sound/ds.h"

#include "sound/IAudioFile.h"
#include "sound/ds_local.h"
#include "sound/openal.h"
#include "sound/sound.h"

#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "math/vecmat.h"
#include "osapi/osregistry.h"

#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <strings.h>

// Indexed by sid. A slot whose buffer_id is 0 is free and is handed out again by ds_get_sid.
// Growing the vector may move the slots, so no reference to one may be kept across ds_get_sid.
std::vector<ds_buffer> Sound_buffers;
// Null until ds_init_channels has run and again after ds_close. Num_channels is 0 whenever this is
// null, so loops over the channels need no null check.
ds_channel* Channels = nullptr;
int Num_channels = 0;
// The signature the next started sound gets. It stays positive, so it cannot match the -1 of a
// closed channel.
int Channel_next_sig = 1;

// While this is false, ds_play, ds3d_play and ds_create_buffer return -1. ds_init does not set it
// itself.
bool ds_initialized = false;
// Selects the retail channel rules and the smaller channel table. ds_init may set it but does not
// clear it, so a later ds_init starts with the value left by the earlier one.
bool Enhanced_sound_off = false;
// Chooses between the two ways ds_get_play_position can ask for the position.
bool Ds_loki_play_position = false;
bool Ds_float32_supported = false;
int Ds_sound_quality = 1;
ALCdevice* Ds_sound_device = nullptr;
ALCcontext* Ds_sound_context = nullptr;

namespace {

constexpr int DS_ENHANCED_CHANNELS = 128;
constexpr int DS_RETAIL_CHANNELS = 32;
// A whole file is reserved for up front only up to this size; a larger
// length named by a file's header is not trusted, the data grows as decoded.
constexpr std::size_t DS_MAX_RESERVE_BYTES = std::size_t(64) << 20;
// Decoding reads a second at a time, but never more than this at once: the
// rate comes from the file.
constexpr std::size_t DS_MAX_CHUNK_BYTES = std::size_t(4) << 20;

// Replaces ds_open_named_device when set; null means the default. It is read once in each ds_init,
// so it has to be set before that call.
ds_open_device_fn Ds_open_device = nullptr;

ALCdevice* ds_open_named_device(const char* name, std::vector<ALCint>& /*extra_attributes*/)
{
    return alcOpenDevice(name);
}

// Guards every use of a channel index that comes from a caller. It says nothing about the source,
// which may still be 0 on a channel that has not yet been used.
bool ds_channel_valid(int channel)
{
    return Channels != nullptr && channel >= 0 && channel < Num_channels;
}

// Asks OpenAL as well as checking the id, so that a stale id is not stopped or deleted.
bool ds_source_exists(const ds_channel& chp)
{
    return chp.source_id != 0 && alIsSource(chp.source_id) == AL_TRUE;
}

// If the query fails, state keeps AL_INITIAL. Callers then see a channel that is not playing, and
// ds_scan_channels closes it for reuse.
ALint ds_source_state(ALuint source)
{
    ALint state = AL_INITIAL;
    OpenAL_ErrorPrint(alGetSourcei(source, AL_SOURCE_STATE, &state));
    return state;
}

void ds_init_channels()
{
    // Enhanced_sound_off must be final by now, since the table is not resized afterwards.
    Num_channels = Enhanced_sound_off ? DS_RETAIL_CHANNELS : DS_ENHANCED_CHANNELS;
    Channels = new (std::nothrow) ds_channel[static_cast<std::size_t>(Num_channels)];
    if (Channels == nullptr) {
        report_error(LOCATION, "Unable to allocate %zu bytes for %d audio channels.",
            sizeof(ds_channel) * static_cast<std::size_t>(Num_channels), Num_channels);
        // Keeps the count in step with the null table, so every later loop and index check finds
        // no channels.
        Num_channels = 0;
    }
}

void ds_init_buffers()
{
    Sound_buffers.clear();
    // Only avoids early regrowth; the table may grow past 50.
    Sound_buffers.reserve(50);
}

// Makes sure the chosen channel has a source: the channel, or -1.
int ds_channel_with_source(int channel)
{
    // Lets ds_choose_channel pass on its "nothing chosen" value without a test of its own.
    if (channel < 0) {
        return -1;
    }
    ds_channel& chp = Channels[channel];
    // Sources are made on a channel's first use and then kept, as ds_close_channel_fast does not
    // delete them. On failure the id goes back to 0, so the channel still counts as free and the
    // next start tries again.
    if (chp.source_id == 0) {
        OpenAL_ErrorCheck(alGenSources(1, &chp.source_id), { chp.source_id = 0; return -1; });
    }
    return channel;
}

// What one scan of the channels finds for a new sound.
struct ds_channel_scan {
    int first_free = -1;
    // Paused and looping channels count here too, though a looping one can never be the one
    // replaced.
    unsigned int instances = 0; // playing channels of the same sound
    int same_sound = -1;        // the one of those to replace
    int other_sound = -1;       // the channel of another sound to replace
};

// Scans every channel once, in index order. A channel without a source or a
// buffer is free; one whose source has stopped is closed and is free too.
// Playing channels of the same sound are counted. Looping channels are never
// candidates, nor are voice messages of other sounds; better(channel, best)
// says whether a channel beats the best so far (null before the first).
template <typename Better>
ds_channel_scan ds_scan_channels(int snd_id, Better better)
{
    ds_channel_scan scan;
    for (int i = 0; i < Num_channels; ++i) {
        ds_channel& chp = Channels[i];
        // Only a channel with both a source and a sound can have run out. Closing it here is how
        // finished sounds give back their channels; no other step in the start path does so.
        if (chp.source_id != 0 && chp.sid != -1) {
            const ALint state = ds_source_state(chp.source_id);
            if (state == AL_INITIAL || state == AL_STOPPED) {
                ds_close_channel_fast(i);
            }
        }
        // Tests the same fields again on purpose: the close just above sets sid to -1, so a
        // channel whose sound has ended is offered as free in this same pass.
        if (chp.source_id == 0 || chp.sid == -1) {
            if (scan.first_free == -1) {
                scan.first_free = i;
            }
            continue;
        }
        if (chp.snd_id == snd_id) {
            ++scan.instances;
            // The comparisons are strict, so on a tie the channel with the lower index stays the
            // candidate.
            if (!chp.looping && better(chp, scan.same_sound >= 0 ? &Channels[scan.same_sound] : nullptr)) {
                scan.same_sound = i;
            }
        } else if (!chp.is_voice_msg && !chp.looping &&
                   better(chp, scan.other_sound >= 0 ? &Channels[scan.other_sound] : nullptr)) {
            scan.other_sound = i;
        }
    }
    return scan;
}

// The decision shared by both rules: a reached limit replaces the same sound
// (when the new one is not quieter) or fails; else a free channel; else the
// other sound's channel when the rule allows it and the new one is not
// quieter. The chosen channel gets a source; -1 when none is chosen.
int ds_choose_channel(const ds_channel_scan& scan, float new_volume, unsigned int limit, bool may_replace_other)
{
    // Stays -1 when no rule applies, and ds_channel_with_source returns that as the failure.
    int chosen = -1;
    // The limit only bites when there is a channel to replace. If all instances of the sound are
    // looping, same_sound is -1 and the new one may still take a free channel. A limit of 0 acts
    // like 1: with no instance playing there is nothing to replace, and with one playing it is
    // replaced.
    if (scan.instances >= limit && scan.same_sound != -1) {
        // A quieter sound is refused even when free channels remain. With limit 2, two instances
        // playing and the candidate at 0.5, a new sound at 0.4 gets -1, while one at 0.5 takes
        // over that channel.
        if (new_volume < Channels[scan.same_sound].vol) {
            return -1;
        }
        chosen = scan.same_sound;
    } else if (scan.first_free != -1) {
        // A free channel has no sound to stop, so it skips the close below.
        return ds_channel_with_source(scan.first_free);
    } else if (scan.other_sound != -1 && may_replace_other && new_volume >= Channels[scan.other_sound].vol) {
        chosen = scan.other_sound;
    }
    if (chosen >= 0) {
        // Stops the old sound and clears its signature before the channel is reused, so the
        // earlier caller's handle no longer finds a channel.
        ds_close_channel_fast(chosen);
    }
    return ds_channel_with_source(chosen);
}

// Enhanced sound: the greatest priority value, then the lowest volume, is
// replaced first; another sound only for a must-play sound or one at least
// two priority steps more important.
int ds_get_free_channel_enhanced(float new_volume, int snd_id, int enhanced_priority, unsigned int enhanced_limit)
{
    const ds_channel_scan scan = ds_scan_channels(snd_id, [](const ds_channel& chp, const ds_channel* best) {
        // For priority values 4 and 2 the channel with 4 is the candidate whatever the volumes;
        // between two with 4 the quieter one is.
        return best == nullptr || chp.priority > best->priority ||
               (chp.priority == best->priority && chp.vol < best->vol);
    });
    // A greater value means less important. A new sound of priority 3 may replace one of 5 (5 - 3
    // = 2) but not one of 4. The index is checked first because other_sound may be -1.
    const bool may_replace_other =
        scan.other_sound != -1 && (enhanced_priority == SND_ENHANCED_PRIORITY_MUST_PLAY ||
                                      Channels[scan.other_sound].priority - enhanced_priority >= 2);
    return ds_choose_channel(scan, new_volume, enhanced_limit, may_replace_other);
}

// Without enhanced sound the retail priority is also the limit, the quietest
// channel below full volume is replaced, and another sound only for a
// must-play sound.
int ds_get_free_channel_retail(float new_volume, int snd_id, int priority)
{
    unsigned int limit = 100;
    switch (priority) {
    case 0:
        // More than the 32 retail channels, so priority 0 is in effect unlimited.
        limit = 100;
        break;
    case 1:
    case 2:
    case 3:
        // The number serves directly as the count: priority 2 allows two instances before one of
        // them is replaced.
        limit = static_cast<unsigned int>(priority);
        break;
    default:
        UNREACHABLE("Unhandled switch value!");
        return -1;
    }
    const ds_channel_scan scan = ds_scan_channels(snd_id, [](const ds_channel& chp, const ds_channel* best) {
        // Before the first candidate the bar is 1.0, so a channel started at full volume is never
        // picked for replacement.
        return chp.vol < (best != nullptr ? best->vol : 1.0f);
    });
    return ds_choose_channel(scan, new_volume, limit, priority == 0);
}

// Priority 0 means must-play and wins over the enhanced data. The same value is stored on the
// channel at start, so later sounds are compared with it on the same scale.
int ds_effective_priority(int priority, const EnhancedSoundData* enhanced_sound_data)
{
    if (priority == 0) {
        return SND_ENHANCED_PRIORITY_MUST_PLAY;
    }
    return enhanced_sound_data != nullptr ? enhanced_sound_data->priority : SND_ENHANCED_PRIORITY_INVALID;
}

int ds_get_free_channel(float new_volume, int snd_id, int priority, const EnhancedSoundData* enhanced_sound_data)
{
    if (Enhanced_sound_off) {
        return ds_get_free_channel_retail(new_volume, snd_id, priority);
    }
    // Without enhanced data the limit is 0, so a playing, non-looping instance of the same sound
    // is replaced rather than joined by a second.
    const unsigned int limit = enhanced_sound_data != nullptr ? enhanced_sound_data->limit : 0;
    return ds_get_free_channel_enhanced(new_volume, snd_id, ds_effective_priority(priority, enhanced_sound_data), limit);
}

// True only for a slot that holds an OpenAL buffer; an index in range may still be a free slot.
bool ds_sid_valid(int sid)
{
    return sid >= 0 && sid < static_cast<int>(Sound_buffers.size()) &&
           Sound_buffers[static_cast<std::size_t>(sid)].buffer_id != 0;
}

// The channel for a new start; -1 while the layer is closed, for an unknown
// buffer, or when no channel may be taken.
int ds_channel_for_start(int sid, int snd_id, float volume, int priority, const EnhancedSoundData* enhanced_sound_data)
{
    // Checked before a channel is chosen, because choosing may cut off another sound, which would
    // be lost for a start that cannot succeed.
    if (!ds_initialized || !ds_sid_valid(sid) || Channels == nullptr) {
        return -1;
    }
    const int ch_idx = ds_get_free_channel(volume, snd_id, priority, enhanced_sound_data);
    return ch_idx >= 0 && Channels[ch_idx].source_id != 0 ? ch_idx : -1;
}

// Binds the buffer to the chosen channel's source and starts it; the last
// steps of both starts. The instance handle or -1.
int ds_start_channel(int ch_idx, int sid, int snd_id, int looping, bool relative, float vol, int priority,
    const EnhancedSoundData* enhanced_sound_data, bool is_voice_msg)
{
    ds_channel& chp = Channels[ch_idx];
    ALint state = AL_INITIAL;
    // Either early return leaves the channel's sid at -1, as the fields are written only after the
    // start. The channel therefore stays free for the next sound.
    OpenAL_ErrorCheck(alGetSourcei(chp.source_id, AL_SOURCE_STATE, &state), return -1);
    // OpenAL rejects a new AL_BUFFER on a source that is playing or paused.
    if (state == AL_PLAYING) {
        OpenAL_ErrorPrint(alSourceStop(chp.source_id));
    }
    ds_buffer& buffer = Sound_buffers[static_cast<std::size_t>(sid)];
    OpenAL_ErrorCheck(alSourcei(chp.source_id, AL_BUFFER, static_cast<ALint>(buffer.buffer_id)), return -1);

    OpenAL_ErrorPrint(alSourcei(chp.source_id, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE));
    OpenAL_ErrorPrint(alSourcei(chp.source_id, AL_LOOPING, looping ? AL_TRUE : AL_FALSE));
    if (Ds_use_eax) {
        // Feeds the source into the reverb slot on auxiliary send 0; ds_close_channel_fast takes
        // it off again.
        OpenAL_ErrorPrint(alSource3i(chp.source_id, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(Ds_eax_slot), 0,
            AL_FILTER_NULL));
    }
    OpenAL_ErrorPrint(alSourcePlay(chp.source_id));

    // Holds only the latest channel. When one buffer plays on several, ds_stop_easy reaches just
    // the last one started.
    buffer.channel_id = ch_idx;
    chp.sid = sid;
    chp.snd_id = snd_id;
    chp.is_voice_msg = is_voice_msg;
    chp.looping = looping;
    chp.priority =
        Enhanced_sound_off ? SND_ENHANCED_PRIORITY_INVALID : ds_effective_priority(priority, enhanced_sound_data);
    // The volume that later starts are compared with. ds_set_volume does not update it.
    chp.vol = vol;
    chp.sig = Channel_next_sig;
    // Wraps from INT_MAX to 1, avoiding signed overflow and keeping 0 and negative values out of
    // use.
    Channel_next_sig = Channel_next_sig == INT_MAX ? 1 : Channel_next_sig + 1;
    return chp.sig;
}

// Also cleans up after a failed ds_init, so either handle may still be null. The context is
// released from current use first, then destroyed, and the device closed last, because OpenAL will
// not close a device that still has contexts.
void ds_close_context_and_device()
{
    alcMakeContextCurrent(nullptr);
    if (Ds_sound_context != nullptr) {
        alcDestroyContext(Ds_sound_context);
        Ds_sound_context = nullptr;
    }
    if (Ds_sound_device != nullptr) {
        alcCloseDevice(Ds_sound_device);
        Ds_sound_device = nullptr;
    }
}

int ds_init_failed()
{
    ds_close_context_and_device();
    log_printf("... OpenAL failed to initialize!\n");
    return -1;
}

} // namespace

// Takes effect at the next ds_init; null restores the default opener.
void ds_set_device_opener(ds_open_device_fn opener)
{
    Ds_open_device = opener;
}

int ds_init()
{
    log_printf("Initializing OpenAL...\n");

    if (Cmdline_no_enhanced_sound) {
        Enhanced_sound_off = true;
    }

    const char* quality = os_config_read_string("Sound", "Quality", nullptr);
    Ds_sound_quality = quality != nullptr ? std::atoi(quality) : 1;
    // Values outside 0 to 2 are clamped, so 7 acts as 2 and gives 48000 Hz. Text that is not a
    // number reads as 0 and gives 22050 Hz.
    Ds_sound_quality = std::max(0, std::min(2, Ds_sound_quality));
    int sample_rate = Ds_sound_quality == 0 ? 22050 : (Ds_sound_quality == 1 ? 44100 : 48000);
    // An explicit rate replaces the one derived from the quality, without a range check. It is a
    // request to OpenAL; the rate actually in use is logged at the end.
    if (const char* rate = os_config_read_string("Sound", "SampleRate", nullptr)) {
        sample_rate = std::atoi(rate);
    }

    QRT_string playback_device;
    QRT_string capture_device;
    if (!openal_init_device(&playback_device, &capture_device)) {
        log_printf("\n  ERROR: Unable to find suitable playback device!\n\n");
        return ds_init_failed();
    }

    // Filled by the opener, if it wants to, with attribute pairs for the context created below.
    std::vector<ALCint> extra_attributes;
    Ds_sound_device = (Ds_open_device != nullptr ? Ds_open_device : &ds_open_named_device)(
        playback_device.c_str(), extra_attributes);
    if (Ds_sound_device == nullptr) {
        const char* error = openal_error_string(nullptr);
        log_printf("  Failed to open playback_device (%s) returning error (%s)\n", playback_device.c_str(),
            error != nullptr ? error : "(null)");
        return ds_init_failed();
    }

    std::vector<ALCint> attributes = {ALC_FREQUENCY, sample_rate};
    attributes.insert(attributes.end(), extra_attributes.begin(), extra_attributes.end());
    // OpenAL reads the list up to a zero, so this must stay last, after the opener's pairs.
    attributes.push_back(0);
    Ds_sound_context = alcCreateContext(Ds_sound_device, attributes.data());
    if (Ds_sound_context == nullptr) {
        const char* error = openal_error_string(Ds_sound_device);
        log_printf("  Failed to create context for playback_device (%s) with attrList = { 0x%x, %d, %d } returning "
                   "error (%s)\n",
            playback_device.c_str(), ALC_FREQUENCY, sample_rate, 0, error != nullptr ? error : "(null)");
        return ds_init_failed();
    }
    alcMakeContextCurrent(Ds_sound_context);
    // Reading an error clears it. Without this, the first checked call below could report an error
    // left by the setup.
    alcGetError(Ds_sound_device);
    alGetError();

    const char* vendor = alGetString(AL_VENDOR);
    const char* renderer = alGetString(AL_RENDERER);
    const char* version = alGetString(AL_VERSION);
    log_printf("  OpenAL Vendor     : %s\n", vendor != nullptr ? vendor : "(null)");
    log_printf("  OpenAL Renderer   : %s\n", renderer != nullptr ? renderer : "(null)");
    log_printf("  OpenAL Version    : %s\n", version != nullptr ? version : "(null)");
    log_printf("\n");
    OpenAL_ErrorPrint(alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED));

    // This OpenAL reports play positions through AL_BYTE_OFFSET; the older
    // extension is used where it exists.
    Ds_loki_play_position = false;
    if (alIsExtensionPresent("AL_LOKI_play_position") == AL_TRUE) {
        log_printf("  Found extension \"AL_LOKI_play_position\".\n");
        Ds_loki_play_position = true;
    }
    Ds_float32_supported = false;
    if (alIsExtensionPresent("AL_EXT_float32") == AL_TRUE) {
        log_printf("  Found extension \"AL_EXT_float32\".\n");
        Ds_float32_supported = true;
    }

    // Cleared first so that a value from an earlier ds_init does not count. The preset check below
    // looks at it after EFX has had its chance to start.
    Ds_use_eax = false;
    if (alcIsExtensionPresent(Ds_sound_device, "ALC_EXT_EFX") == ALC_TRUE) {
        log_printf("  Found extension \"ALC_EXT_EFX\".\n");
        // With no setting, EFX is on only when Kest_running is true. Any value other than 1 leaves
        // it off.
        const unsigned int enable_efx = config_read_uint("Sound", "EnableEFX", Kest_running ? 1u : 0u);
        if (enable_efx == 1) {
            ds_eax_init();
        }
    }
    if (!Ds_use_eax && Kest_running) {
        ds_eax_add_builtin_presets();
    }

    // This has to come after the context is current, because the renderer name is read from it,
    // and before ds_init_channels, which sizes the table by the result.
    if (Enhanced_sound_off) {
        log_printf("Enhanced sound is manually disabled.\n");
    } else if (!ds_check_for_openal_soft()) {
        log_printf("You are not using OpenAL Soft. Disabling enhanced sound.\n");
        Enhanced_sound_off = true;
    } else {
        log_printf("Enhanced sound is enabled.\n");
    }

    const ALfloat orientation[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    OpenAL_ErrorPrint(alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f));
    OpenAL_ErrorPrint(alListenerfv(AL_ORIENTATION, orientation));
    // A factor of 0 turns Doppler shift off.
    OpenAL_ErrorPrint(alDopplerFactor(0.0f));

    ds_init_channels();
    ds_init_buffers();

    ALCint frequency = 0;
    alcGetIntegerv(Ds_sound_device, ALC_FREQUENCY, 1, &frequency);
    log_printf("\n");
    log_printf("  Sample rate: %d (%d)\n", frequency, sample_rate);
    if (Ds_use_eax) {
        ALCint major = 0;
        ALCint minor = 0;
        ALCint sends = 0;
        alcGetIntegerv(Ds_sound_device, ALC_EFX_MAJOR_VERSION, 1, &major);
        alcGetIntegerv(Ds_sound_device, ALC_EFX_MINOR_VERSION, 1, &minor);
        alcGetIntegerv(Ds_sound_device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
        log_printf("  EFX version: %d.%d\n", major, minor);
        log_printf("  Max auxiliary sends: %d\n", sends);
    } else {
        log_printf("  EFX enabled: NO\n");
    }
    log_printf("  Playback device: %s\n", playback_device.c_str());
    log_printf("  Capture device: %s\n", capture_device.empty() ? "<not available>" : capture_device.c_str());
    log_printf("... OpenAL successfully initialized!\n");

    // Leaves no error behind for the first caller after a successful start.
    alcGetError(Ds_sound_device);
    alGetError();
    return 0;
}

// Sources and buffers can only be deleted while their context exists, so that part is skipped when
// there is none. Channels go first, since a buffer attached to a source cannot be deleted. A
// second call finds everything null and does nothing harmful.
void ds_close()
{
    if (Ds_sound_context != nullptr) {
        ds_close_all_channels();
        ds_unload_all_buffers();
        ds_eax_close();
    }
    delete[] Channels;
    Channels = nullptr;
    Num_channels = 0;
    ds_close_context_and_device();
}

// Returns the lowest free slot or adds one. It does not reserve the slot: until the caller stores
// a buffer_id there, another call returns the same index.
int ds_get_sid()
{
    for (std::size_t i = 0; i < Sound_buffers.size(); ++i) {
        if (Sound_buffers[i].buffer_id == 0) {
            return static_cast<int>(i);
        }
    }
    Sound_buffers.emplace_back();
    return static_cast<int>(Sound_buffers.size() - 1);
}

int ds_load_buffer(int* sid, sound::IAudioFile* file)
{
    Assertion(sid != nullptr && file != nullptr, "ds_load_buffer needs a sid and an open file");
    if (sid == nullptr || file == nullptr) {
        return -1;
    }
    *sid = ds_get_sid();

    ALuint buffer_id = 0;
    OpenAL_ErrorCheck(alGenBuffers(1, &buffer_id), return -1);

    const sound::AudioFileProperties props = file->getFileProperties();
    const ALenum format = openal_get_format(props.bytes_per_sample * 8, props.num_channels);
    // Also rules out zero or unsupported sample sizes and channel counts, so frame_bytes and the
    // chunk size below are positive.
    if (format == AL_INVALID_VALUE || props.sample_rate <= 0) {
        alDeleteBuffers(1, &buffer_id);
        return -1;
    }

    const std::size_t frame_bytes = static_cast<std::size_t>(props.num_channels * props.bytes_per_sample);
    std::vector<char> data;
    if (props.total_samples > 0) {
        const std::size_t expected = static_cast<std::size_t>(props.total_samples) * frame_bytes;
        // total_samples only sizes the reservation. How much data there is depends on what read
        // delivers, so a wrong count costs reallocations, not samples.
        data.reserve(std::min(expected, DS_MAX_RESERVE_BYTES));
    }

    // One second of 44100 Hz 16-bit stereo is 44100 * 4 = 176400 bytes. The 4 MB cap also keeps
    // the size within the int that read takes.
    std::vector<char> chunk(std::min(static_cast<std::size_t>(props.sample_rate) * frame_bytes, DS_MAX_CHUNK_BYTES));
    for (;;) {
        const int read = file->read(chunk.data(), static_cast<int>(chunk.size()));
        // A negative result ends the loop, and whatever was decoded before it is still uploaded.
        if (read < 0) {
            break;
        }
        if (read == 0) {
            // Too small for one sample frame: double it (the new half zeroed).
            chunk.resize(chunk.size() * 2, 0);
            continue;
        }
        data.insert(data.end(), chunk.begin(), chunk.begin() + read);
    }

    Snd_loaded_bytes += data.size();
    OpenAL_ErrorCheck(alBufferData(buffer_id, format, data.data(), static_cast<ALsizei>(data.size()), props.sample_rate),
        {
            alDeleteBuffers(1, &buffer_id);
            return -1;
        });

    // The slot is filled only after the upload has worked. On every earlier failure its buffer_id
    // stays 0 and ds_get_sid can give it out again.
    ds_buffer& buffer = Sound_buffers[static_cast<std::size_t>(*sid)];
    buffer.buffer_id = buffer_id;
    buffer.channel_id = -1;
    buffer.frequency = props.sample_rate;
    buffer.bits_per_sample = props.bytes_per_sample * 8;
    buffer.nchannels = props.num_channels;
    // The fraction is dropped: 2.9 seconds is stored as 2.
    buffer.nseconds = static_cast<int>(props.duration);
    buffer.nbytes = static_cast<int>(data.size());
    return 0;
}

// Free slots and indexes out of range are accepted. The slot itself stays in the vector, so the
// sids of other sounds do not shift.
void ds_unload_buffer(int sid)
{
    if (sid < 0 || sid >= static_cast<int>(Sound_buffers.size())) {
        return;
    }
    ds_buffer& buffer = Sound_buffers[static_cast<std::size_t>(sid)];
    if (buffer.channel_id >= 0) {
        // Detaches the buffer from its source, since OpenAL refuses to delete one in use.
        ds_close_channel_fast(buffer.channel_id);
        buffer.channel_id = -1;
    }
    if (buffer.buffer_id != 0 && alIsBuffer(buffer.buffer_id) == AL_TRUE) {
        // If the delete fails, buffer_id is kept, so the slot does not look free while OpenAL
        // still holds the buffer.
        OpenAL_ErrorCheck(alDeleteBuffers(1, &buffer.buffer_id), return);
    }
    buffer.buffer_id = 0;
}

void ds_unload_all_buffers()
{
    for (std::size_t i = 0; i < Sound_buffers.size(); ++i) {
        ds_unload_buffer(static_cast<int>(i));
    }
    // Every sid given out before this is void; numbering starts again at 0.
    Sound_buffers.clear();
}

// Makes a mono buffer without sample data; ds_lock_data supplies that. The sizes assume 8 seconds:
// 22050 Hz at 16 bits gives 22050 * 2 * 8 = 352800 bytes.
int ds_create_buffer(int frequency, int bits_per_sample)
{
    if (!ds_initialized) {
        return -1;
    }
    const int sid = ds_get_sid();
    ALuint buffer_id = 0;
    OpenAL_ErrorCheck(alGenBuffers(1, &buffer_id), return -1);

    ds_buffer& buffer = Sound_buffers[static_cast<std::size_t>(sid)];
    buffer.buffer_id = buffer_id;
    buffer.channel_id = -1;
    buffer.frequency = frequency;
    buffer.bits_per_sample = bits_per_sample;
    buffer.nchannels = 1;
    buffer.nseconds = 8;
    buffer.nbytes = frequency * (bits_per_sample / 8) * 8;
    return sid;
}

int ds_lock_data(int sid, unsigned char* data, int size)
{
    if (!ds_sid_valid(sid)) {
        return -1;
    }
    ds_buffer& buffer = Sound_buffers[static_cast<std::size_t>(sid)];
    const ALenum format = openal_get_format(buffer.bits_per_sample, buffer.nchannels);
    if (format == AL_INVALID_VALUE) {
        return -1;
    }
    // Replaces the 8-second estimate with the real size. alBufferData copies the samples, so the
    // caller may reuse its memory after the call.
    buffer.nbytes = size;
    OpenAL_ErrorCheck(alBufferData(buffer.buffer_id, format, data, size, buffer.frequency), return -1);
    return 0;
}

// Stops only the source. The channel keeps its sid and signature until the next scan finds it
// stopped and closes it.
void ds_stop_easy(int sid)
{
    Assert(sid >= 0);
    if (sid < 0 || sid >= static_cast<int>(Sound_buffers.size())) {
        return;
    }
    const int channel = Sound_buffers[static_cast<std::size_t>(sid)].channel_id;
    if (ds_channel_valid(channel) && Channels[channel].source_id != 0) {
        OpenAL_ErrorPrint(alSourceStop(Channels[channel].source_id));
    }
}

int ds_play(int sid, int snd_id, int priority, const EnhancedSoundData* enhanced_sound_data, float volume, float pan,
    int looping, bool is_voice_msg)
{
    const int ch_idx = ds_channel_for_start(sid, snd_id, volume, priority, enhanced_sound_data);
    if (ch_idx < 0) {
        return -1;
    }
    const ALuint source = Channels[ch_idx].source_id;

    // The source is placed relative to the listener: pan 0.5 gives (0.5, 0, -1), and no pan puts
    // it at the listener itself.
    if (pan != 0.0f) {
        OpenAL_ErrorPrint(alSource3f(source, AL_POSITION, pan, 0.0f, -1.0f));
    } else {
        OpenAL_ErrorPrint(alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f));
    }
    OpenAL_ErrorPrint(alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f));
    OpenAL_ErrorPrint(alDopplerFactor(0.0f));
    OpenAL_ErrorPrint(alSourcef(source, AL_PITCH, 1.0f));
    OpenAL_ErrorPrint(alSourcef(source, AL_GAIN, volume));
    return ds_start_channel(ch_idx, sid, snd_id, looping, true, volume, priority, enhanced_sound_data, is_voice_msg);
}

// estimated_vol decides whether the sound may take a channel, while max_volume becomes the gain
// and is stored as the channel's volume. 3D sounds started here never loop.
int ds3d_play(int sid, int snd_id, const vec3d* pos, float min, float max, float max_volume, float estimated_vol,
    const EnhancedSoundData* enhanced_sound_data, int priority)
{
    const int ch_idx = ds_channel_for_start(sid, snd_id, estimated_vol, priority, enhanced_sound_data);
    if (ch_idx < 0) {
        return -1;
    }
    const ALuint source = Channels[ch_idx].source_id;

    ds3d_update_buffer(ch_idx, min, max, pos);
    OpenAL_ErrorPrint(alSourcef(source, AL_PITCH, 1.0f));
    OpenAL_ErrorPrint(alSourcef(source, AL_GAIN, max_volume));
    return ds_start_channel(ch_idx, sid, snd_id, 0, false, max_volume, priority, enhanced_sound_data, false);
}

int ds3d_update_buffer(int channel, float min, float max, const vec3d* pos)
{
    if (Cmdline_no_3d_sound) {
        log_printf_category("Sound", "Aborting ds3d_update_buffer due to Cmdline_no_3d_sound...\n");
        return -1;
    }
    if (channel < 0 || !ds_channel_valid(channel)) {
        return 0;
    }
    const ALuint source = Channels[channel].source_id;
    // A null pos leaves the source where it was and updates only the distance settings.
    if (pos != nullptr) {
        // z changes sign between the caller's coordinates and OpenAL's; x and y pass unchanged.
        OpenAL_ErrorPrint(alSource3f(source, AL_POSITION, pos->x, pos->y, -pos->z));
    }
    OpenAL_ErrorPrint(alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f));
    OpenAL_ErrorPrint(alDopplerFactor(0.0f));

    float rolloff = 0.0f;
    if (min < max) {
        // The fraction is min / max, so min 10 and max 100 give 0.1 / 0.05 = 2. Under the clamped
        // inverse model the gain at 100 is then 10 / (10 + 2 * 90), about 0.05. When min is not
        // below max, the rolloff stays 0 and distance has no effect.
        rolloff = std::max(0.0f, (min / ((max - min) + min)) / 0.05f);
    }
    OpenAL_ErrorPrint(alSourcef(source, AL_ROLLOFF_FACTOR, rolloff));
    OpenAL_ErrorPrint(alSourcef(source, AL_REFERENCE_DISTANCE, min));
    OpenAL_ErrorPrint(alSourcef(source, AL_MAX_DISTANCE, max));
    return 0;
}

// Turns a handle from ds_play or ds3d_play into a channel index. It fails once the sound has ended
// or its channel was taken over, so callers should look it up again rather than keep the index.
int ds_find_playing_channel(int sig)
{
    for (int i = 0; i < Num_channels; ++i) {
        if (Channels[i].source_id != 0 && Channels[i].sig == sig && ds_source_state(Channels[i].source_id) == AL_PLAYING) {
            return i;
        }
    }
    return -1;
}

bool ds_channel_is_playing(int channel)
{
    if (!ds_channel_valid(channel) || Channels[channel].source_id == 0) {
        return false;
    }
    return ds_source_state(Channels[channel].source_id) == AL_PLAYING;
}

// Leaves the channel's fields and buffer in place; the next ds_scan_channels closes it.
void ds_stop_channel(int channel)
{
    if (ds_channel_valid(channel) && Channels[channel].source_id != 0) {
        OpenAL_ErrorPrint(alSourceStop(Channels[channel].source_id));
    }
}

void ds_stop_channel_all()
{
    for (int i = 0; i < Num_channels; ++i) {
        ds_stop_channel(i);
    }
}

// Frees the channel but keeps its source for the next sound. Closing a channel twice does no harm.
void ds_close_channel_fast(int channel)
{
    if (!ds_channel_valid(channel)) {
        return;
    }
    ds_channel& chp = Channels[channel];
    if (ds_source_exists(chp)) {
        // The stop must come before the buffer is detached, because OpenAL does not allow the
        // change on a playing source.
        OpenAL_ErrorPrint(alSourceStop(chp.source_id));
        OpenAL_ErrorPrint(alSourcei(chp.source_id, AL_BUFFER, 0));
        if (Ds_use_eax) {
            OpenAL_ErrorPrint(alSource3i(chp.source_id, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL));
        }
        // Clears the buffer's link back, so that unloading it later does not close a channel
        // another sound has taken by then.
        if (chp.sid >= 0 && chp.sid < static_cast<int>(Sound_buffers.size())) {
            Sound_buffers[static_cast<std::size_t>(chp.sid)].channel_id = -1;
        }
    }
    // A sid of -1 is what ds_scan_channels takes as free.
    chp.sid = -1;
    chp.sig = -1;
    chp.snd_id = -1;
}

// Unlike the fast close, this also gives the source back to OpenAL; the channel gets a new one on
// its next use.
void ds_close_channel(int channel)
{
    if (!ds_channel_valid(channel)) {
        return;
    }
    ds_close_channel_fast(channel);
    ds_channel& chp = Channels[channel];
    if (ds_source_exists(chp)) {
        OpenAL_ErrorPrint(alDeleteSources(1, &chp.source_id));
    }
    chp.source_id = 0;
}

void ds_close_all_channels()
{
    for (int i = 0; i < Num_channels; ++i) {
        ds_close_channel(i);
    }
}

void ds_set_volume(int channel, float vol)
{
    if (!ds_channel_valid(channel) || Channels[channel].source_id == 0) {
        return;
    }
    // Limits the gain to 0 to 1: 1.7 becomes 1.
    vol = std::max(0.0f, std::min(1.0f, vol));
    OpenAL_ErrorPrint(alSourcef(Channels[channel].source_id, AL_GAIN, vol));
}

void ds_set_pan(int channel, float pan)
{
    // Acts only while the source is playing, so a pan set on a paused or finished sound is
    // dropped.
    if (ds_channel_is_playing(channel)) {
        OpenAL_ErrorPrint(alSource3f(Channels[channel].source_id, AL_POSITION, pan, 0.0f, -1.0f));
    }
}

// Returns 1.0, the normal pitch, for a channel that is not playing or not valid.
float ds_get_pitch(int channel)
{
    ALfloat pitch = 1.0f;
    if (ds_channel_is_playing(channel)) {
        OpenAL_ErrorPrint(alGetSourcef(Channels[channel].source_id, AL_PITCH, &pitch));
    }
    return pitch;
}

void ds_set_pitch(int channel, float pitch)
{
    Assertion(pitch > 0.0f, "Pitch may not be less than zero!");
    if (pitch > 0.0f && ds_channel_is_playing(channel)) {
        OpenAL_ErrorPrint(alSourcef(Channels[channel].source_id, AL_PITCH, pitch));
    }
}

// Gives -1 for a closed channel as well as for an invalid index.
int ds_get_channel_snd_id(int channel)
{
    Assert(channel >= 0);
    return ds_channel_valid(channel) ? Channels[channel].snd_id : -1;
}

int ds_get_channel_sid(int channel)
{
    Assert(channel >= 0);
    return ds_channel_valid(channel) ? Channels[channel].sid : -1;
}

// Returns a byte offset into the sound, or 0 when there is no source or buffer to ask.
unsigned int ds_get_play_position(int channel)
{
    if (!ds_channel_valid(channel) || Channels[channel].source_id == 0) {
        return 0;
    }
    const int sid = Channels[channel].sid;
    if (!ds_sid_valid(sid)) {
        return 0;
    }
    ALint pos = 0;
    if (Ds_loki_play_position) {
        const ALenum loki_byte = alGetEnumValue("AL_BYTE_LOKI");
        OpenAL_ErrorPrint(alGetSourcei(Channels[channel].source_id, loki_byte, &pos));
        if (pos <= 0) {
            return 0;
        }
        ALint size = 0;
        OpenAL_ErrorPrint(alGetBufferi(Sound_buffers[static_cast<std::size_t>(sid)].buffer_id, AL_SIZE, &size));
        if (size <= 0) {
            return 0;
        }
        // The extension counts in bytes of OpenAL's own copy, which may differ in size from the
        // data loaded. Position 500 in a 1000-byte copy of 2000 loaded bytes becomes 1000. Using
        // double keeps the product from overflowing an int.
        const double scaled =
            static_cast<double>(pos) * Sound_buffers[static_cast<std::size_t>(sid)].nbytes / static_cast<double>(size);
        return static_cast<unsigned int>(scaled);
    }
    OpenAL_ErrorPrint(alGetSourcei(Channels[channel].source_id, AL_BYTE_OFFSET, &pos));
    return pos > 0 ? static_cast<unsigned int>(pos) : 0;
}

// The offset is in bytes, as ds_get_play_position returns without the extension.
void ds_set_position(int channel, unsigned int offset)
{
    if (ds_channel_valid(channel) && Channels[channel].source_id != 0) {
        OpenAL_ErrorPrint(alSourcei(Channels[channel].source_id, AL_BYTE_OFFSET, static_cast<ALint>(offset)));
    }
}

// Reports the size OpenAL holds, not the nbytes field. size may be null if only the result code is
// wanted.
int ds_get_buffer_size(int sid, int* size)
{
    Assert(sid >= 0);
    if (sid < 0 || sid >= static_cast<int>(Sound_buffers.size())) {
        return 0;
    }
    const ALuint buffer_id = Sound_buffers[static_cast<std::size_t>(sid)].buffer_id;
    if (buffer_id == 0) {
        return -1;
    }
    ALint al_size = 0;
    OpenAL_ErrorCheck(alGetBufferi(buffer_id, AL_SIZE, &al_size), return -1);
    if (size != nullptr) {
        *size = al_size;
    }
    return 0;
}

// The size of the buffer now on the channel, 0 when the channel is closed.
int ds_get_channel_size(int channel)
{
    if (!ds_channel_valid(channel)) {
        return 0;
    }
    const int sid = Channels[channel].sid;
    if (!ds_sid_valid(sid)) {
        return 0;
    }
    ALint size = 0;
    OpenAL_ErrorPrint(alGetBufferi(Sound_buffers[static_cast<std::size_t>(sid)].buffer_id, AL_SIZE, &size));
    return size;
}

// Needs a current context, since without one alGetString returns null and the answer is false.
bool ds_check_for_openal_soft()
{
    return ds_is_openal_soft_renderer(alGetString(AL_RENDERER));
}

bool ds_is_openal_soft_renderer(const char* renderer)
{
    if (renderer == nullptr) {
        log_printf("ds_check_for_openal_soft: renderer is null!\n");
        return false;
    }
    // The whole name must match, ignoring case: "openal soft" passes, but a name with anything
    // added does not.
    return strcasecmp(renderer, "OpenAL Soft") == 0;
}
