/*
 * Keeps the table of loaded sounds and starts, adjusts and stops their playing instances through
 * the sound device layer. A play call picks one file of a game sound entry, loads it if needed,
 * draws a pitch and a volume, scales the volume by the global levels, and hands the buffer to the
 * device with the sound's signature. The device answers with an instance handle, and later calls
 * turn that handle back into a channel, and the channel's signature back into a table slot. Loops
 * are also listed in Looping_sounds, where their volume changes are stored. snd_init must succeed
 * before sounds can load or play, and snd_close undoes it in reverse.
 */
#include "sound/sound.h"

#include "sound/audiostr.h"
#include "sound/ds.h"
#include "sound/dscap.h"
#include "sound/rtvoice.h"
#include "sound/sound_services.h"
#include "sound/ffmpeg/FFmpegWaveFile.h"

#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "gamesnd/gamesnd.h"
#include "libs/ffmpeg/FFmpegException.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "options/OptionBuilder.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "render/3d.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

// A sound_load_id is an index into this vector. Freed slots in the middle stay in place, so the
// other ids keep their meaning. A slot can be reused for another file, which is why entries also
// remember its signature.
std::vector<loaded_sound> Sounds;
std::atomic<std::size_t> Snd_loaded_bytes{0};
bool Sound_enabled = false;
float Master_sound_volume = 1.0f;
// Sounds flagged GAME_SND_VOICE are scaled by this when snd_play_2d starts them; others take
// Master_sound_volume instead.
float Master_voice_volume = 0.7f;
// These three levels multiply the player's own volume settings, so 1.0 leaves those unchanged.
float aav_music_volume = 1.0f;
float aav_voice_volume = 1.0f;
float aav_effect_volume = 1.0f;
// One record for each of the levels above, in the order music (0), voice (1), effects (2).
// snd_aav_init relies on that order.
aav aav_data[3];
// snd_start_loop adds an entry for each loop that really started; snd_stop_instance and
// snd_stop_all take entries out.
std::vector<looping_sound_info> Looping_sounds;
// Hooks supplied by the rest of the program. The ones used here may be null and are tested before
// each call.
sound_services Sound_services;

namespace {

// Sounds quieter than this are not started.
constexpr float MIN_SOUND_VOLUME = 0.05f;

// Each load takes the next signature: 1 up to the largest int, then 1 again.
int Sound_next_sig = 1;

bool Snd_show_sounds = false;

// Tracing counters with their running totals. The totals only grow, so a trace shows sounds since
// the program began, not sounds playing now.
tracing_category Num_sounds_started("NumSoundsStarted", false);
tracing_category Num_sounds_loaded("NumSoundsLoaded", false);
tracing_category Num_3d_sounds_started("Num3DSoundsStarted", false);
tracing_category Num_3d_sounds_loaded("Num3DSoundsLoaded", false);
int Num_sounds_started_count = 0;
int Num_sounds_loaded_count = 0;
int Num_3d_sounds_started_count = 0;
int Num_3d_sounds_loaded_count = 0;

void snd_count(const tracing_category& counter, int& count)
{
    ++count;
    trace_counter_value(counter, static_cast<float>(count));
}

// An id can outlive its slot, because unloading shortens the vector. The upper bound is therefore
// checked on each use, not just the id's own validity.
bool snd_id_in_range(sound_load_id id)
{
    return id.isValid() && id.value() >= 0 && id.value() < static_cast<int>(Sounds.size());
}

// Does no checking: callers pass the id through snd_id_in_range first. The reference dies when
// Sounds grows or shrinks, so it must not be kept across a load or an unload.
loaded_sound& snd_slot(sound_load_id id)
{
    return Sounds[static_cast<std::size_t>(id.value())];
}

// Files that retail tables use in 3D although they are stereo; they are made
// mono without a complaint.
bool snd_is_known_stereo_3d_file(const char* name)
{
    for (const char* known : {"l_hit.wav", "m_hit.wav", "s_hit_2.wav", "Pirate.wav"}) {
        if (stricmp_ascii(name, known) == 0) {
            return true;
        }
    }
    return false;
}

// The loaded sound to play for gs: chooses the entry's file and loads it when
// it is not loaded or its slot was reused since. Null when none can play.
loaded_sound* snd_prepare_entry(game_snd* gs, bool* newly_loaded)
{
    // One game sound may hold several files, so two plays of the same gs can end up with different
    // entries and different slots.
    game_snd_entry* entry = gamesnd_choose_entry(gs);
    if (entry == nullptr) {
        return nullptr;
    }
    // The flag is raised for a first attempt, even if the load then fails. The reload below, for a
    // slot that was dropped or reused, leaves it alone and so is not counted as a new load.
    if (!entry->load_id.isValid()) {
        *newly_loaded = true;
        entry->load_id = snd_load_entry(entry, gs->flags);
    } else if (!snd_id_in_range(entry->load_id) || entry->load_signature != snd_slot(entry->load_id).sig) {
        // Example: the entry remembers slot 3 with signature 7, but slot 3 was freed and now holds
        // signature 12. The signatures differ, so the entry's file is loaded again instead of the
        // wrong sound being played.
        entry->load_id = snd_load_entry(entry, gs->flags);
    }
    // A failed load has left an invalid id in the entry, so the next play of it tries the load
    // again.
    if (!snd_id_in_range(entry->load_id)) {
        return nullptr;
    }
    return &snd_slot(entry->load_id);
}

// The channel of a playing instance, -1 (with the warning) when none plays it.
int snd_playing_channel(sound_instance_id instance, const char* warning)
{
    const int channel = ds_find_playing_channel(instance.value());
    if (channel == -1 && warning != nullptr) {
        log_printf_category("Sound", "%s", warning);
    }
    return channel;
}

// The pitch drawn for a start, applied once the instance plays.
void snd_apply_pitch(sound_instance_id handle, float pitch)
{
    // The handle is invalid when the device started nothing; there is then no channel to set a
    // pitch on.
    if (handle.isValid()) {
        snd_set_pitch(handle, pitch);
    }
}

void snd_dcf_show_sounds()
{
    // Asking for the status or for help skips the toggle and only prints the present state.
    if (!console_accept_either_token("status", "--status") && !console_accept_either_token("?", "--?")) {
        Snd_show_sounds = !Snd_show_sounds;
    }
    console_printf("Sound debug info is %s", Snd_show_sounds ? "ON" : "OFF");
}

console_command Snd_show_sounds_command("show_sounds", "Toggles display of sound debug info", snd_dcf_show_sounds);

// Keeps values outside 0 to 1 away from the volume setters, which assert that same range.
bool snd_volume_option_valid(float value)
{
    if (value < 0.0f || value > 1.0f) {
        report_warning(LOCATION, "Invalid value %f supplied by options system!", static_cast<double>(value));
        return false;
    }
    return true;
}

const auto Snd_effects_volume_option =
    options::OptionSpec<float>("Audio.Effects", "Effects", "Volume used for playing in-game effects")
        .category("Audio")
        .range(0.0f, 1.0f)
        .default_value(1.0f)
        .change_listener([](const float& value, bool) {
            // A value out of range is reported and dropped, so the volume in force stays. The
            // listener answers true in either case.
            if (snd_volume_option_valid(value)) {
                snd_set_effects_volume(value);
            }
            return true;
        })
        .finish();

// The default equals the starting value of Master_voice_volume, so the two agree even if the
// listener has not run yet.
const auto Snd_voice_volume_option =
    options::OptionSpec<float>("Audio.Voice", "Voice", "Volume used for playing voice audio")
        .category("Audio")
        .range(0.0f, 1.0f)
        .default_value(0.7f)
        .change_listener([](const float& value, bool) {
            if (snd_volume_option_valid(value)) {
                snd_set_voice_volume(value);
            }
            return true;
        })
        .finish();

} // namespace

// Bad arguments are only reported; the object keeps them as given.
EnhancedSoundData::EnhancedSoundData(int priority_in, unsigned int limit_in) : priority(priority_in), limit(limit_in)
{
    if (priority_in < SND_ENHANCED_PRIORITY_MUST_PLAY || priority_in > SND_ENHANCED_PRIORITY_LOW) {
        report_warning(LOCATION, "EnhancedSoundData ctor given invalid priority %d", priority_in);
    }
    if (limit_in == 0) {
        report_warning(LOCATION, "EnhancedSoundData ctor given invalid limit %d", static_cast<int>(limit_in));
    }
}

// ---- Start-up and shut-down ----

bool snd_init()
{
    // This flag is also set below when the device fails, so after one failure later calls stop
    // here and do not try the device again.
    if (Cmdline_nosound) {
        return false;
    }
    if (ds_initialized) {
        log_printf_category("Sound", "SOUND => Audio is already initialized!\n");
        return true;
    }
    // Only the table is emptied here; no buffers are released, as the device is not open at this
    // point.
    Sounds.clear();
    Snd_loaded_bytes = 0;

    if (ds_init() == -1) {
        log_printf("SOUND ==> Fatal error initializing audio device, turn sound off.\n");
        // Music is switched off along with sound, and the program carries on silently.
        Cmdline_nosound = true;
        Cmdline_nomusic = true;
        log_printf("SOUND => Audio init unsuccessful, continuing without sound.\n");
        return false;
    }

    snd_aav_reset();
    // The streaming layer is started only after the device has opened. snd_close does not shut it
    // down, so a second snd_init may find it already running.
    if (!audiostream_is_inited()) {
        audiostream_init();
    }
    // Set last, because most functions here take this flag as leave to call the device.
    ds_initialized = true;
    Sound_enabled = true;
    return true;
}

// Order matters: channels stop before the buffers they play are unloaded, and the buffers go
// before the device closes. ds_initialized stays true until the end, since snd_stop_all does
// nothing to the device without it.
void snd_close()
{
    snd_stop_all();
    if (ds_initialized) {
        snd_unload_all();
        rtvoice_close_playback();
        dscap_close();
        ds_close();
    }
    ds_initialized = false;
    Sound_enabled = false;
}

bool snd_is_inited()
{
    return ds_initialized;
}

// ---- Loaded sounds ----

sound_load_id snd_load_entry(game_snd_entry* entry, int flags)
{
    Assertion(entry != nullptr, "snd_load_entry needs an entry");
    if (!ds_initialized || entry == nullptr || !is_valid_filename_text(entry->file_name)) {
        return sound_load_id();
    }

    // The first free slot ends the search: a later slot may still hold the
    // same file, but the free one is taken.
    std::size_t n = 0;
    // Looks for a slot to share or to fill. After the loop n is either a free slot or
    // Sounds.size().
    for (; n < Sounds.size(); ++n) {
        loaded_sound& existing = Sounds[n];
        if (!(existing.flags & SND_F_USED)) {
            break;
        }
        // File names match without regard to case. A mono copy serves every use, but a stereo copy
        // is not shared with a 3D request, which needs one channel; that request goes on and loads
        // a mono copy of its own.
        if (stricmp_ascii(existing.filename, entry->file_name) == 0 &&
            (existing.info.n_channels == 1 || !(flags & GAME_SND_USE_DS3D))) {
            entry->load_id = sound_load_id(static_cast<int>(n));
            entry->load_signature = existing.sig;
            return entry->load_id;
        }
    }
    // If a later step fails, the new slot stays in the table without SND_F_USED, and the next load
    // that reaches it fills it.
    if (n == Sounds.size()) {
        Sounds.emplace_back();
    }

    trace_scope_guard scope(tracing::LoadSound);
    log_printf_category("Sound", "SOUND ==> Loading '%s'\n", entry->file_name);

    // The reader is needed only while the buffer is filled; it is released on every way out of the
    // function.
    auto wave = std::make_unique<sound::ffmpeg::FFmpegWaveFile>();
    if (!wave->open(entry->file_name, false)) {
        return sound_load_id();
    }

    // The properties are read again after the change to mono, because the sizes computed below
    // depend on the channel count.
    sound::AudioFileProperties props = wave->getFileProperties();
    if ((flags & GAME_SND_USE_DS3D) && props.num_channels > 1) {
        try {
            sound::ResampleProperties mono;
            mono.num_channels = 1;
            wave->setResamplingProperties(mono);
        } catch (const libs::ffmpeg::FFmpegException& e) {
            log_printf_category("Sound", "SOUND ==> Failed to load '%s'\n", entry->file_name);
            return sound_load_id();
        }
        props = wave->getFileProperties();
        if (!snd_is_known_stereo_3d_file(entry->file_name)) {
            // Mods that target 3.8.0 or later get a visible warning; for older targets the same
            // message only goes to the log. The sound is loaded as mono either way.
            if (settings_target_at_least(3, 8, 0)) {
                report_warning(LOCATION,
                    "Sound '%s' has more than one channel but is used as a 3D sound! 3D sounds may only have one "
                    "channel.",
                    entry->file_name);
            } else {
                log_printf("Warning: Sound '%s' has more than one channel but is used as a 3D sound! 3D sounds may "
                           "only have one channel.\n",
                    entry->file_name);
            }
        }
    }

    // The reference is taken after the vector has grown, since growing may move the slots.
    loaded_sound& snd = Sounds[n];
    snd.info.sample_rate = props.sample_rate;
    snd.info.n_channels = props.num_channels;
    // Example for two seconds of mono at 22050 Hz with 2 bytes per sample: 16 bits, 44100 bytes
    // per second, and 44100 samples making a size of 88200 bytes.
    snd.info.bits = props.bytes_per_sample * 8;
    snd.info.avg_bytes_per_sec = props.bytes_per_sample * props.sample_rate * props.num_channels;
    snd.info.size = props.total_samples * props.num_channels * props.bytes_per_sample;
    snd.uncompressed_size = snd.info.size;

    if (ds_load_buffer(&snd.sid, wave.get()) == -1) {
        log_printf_category("Sound", "SOUND ==> Failed to load '%s'\n", entry->file_name);
        // The slot is still unmarked at this point, so resetting sid is enough to leave it free
        // for the next load.
        snd.sid = -1;
        return sound_load_id();
    }

    // Seconds become whole milliseconds, with the fraction cut off: 1.2345 s is stored as 1234.
    snd.duration = static_cast<int>(props.duration * 1000.0);
    safe_string_copy(LOCATION, snd.filename, sizeof(snd.filename), entry->file_name);
    snd.sig = Sound_next_sig;
    Sound_next_sig = Sound_next_sig == INT_MAX ? 1 : Sound_next_sig + 1;
    // The slot counts as taken only from here on, once the buffer and all its data are in place.
    snd.flags = SND_F_USED;

    entry->load_id = sound_load_id(static_cast<int>(n));
    entry->load_signature = snd.sig;
    log_printf_category("Sound", "SOUND ==> Finished loading '%s'\n", entry->file_name);
    return entry->load_id;
}

// Frees the buffer and then the slot. Entries that still hold this id are not told;
// snd_prepare_entry notices through the range check or the signature.
bool snd_unload_slot(sound_load_id n)
{
    if (!snd_id_in_range(n)) {
        return false;
    }
    loaded_sound& snd = snd_slot(n);
    if (snd.sid != -1) {
        ds_unload_buffer(snd.sid);
        const std::size_t size = static_cast<std::size_t>(std::max(0, snd.uncompressed_size));
        // The counter is unsigned, so the amount taken off is capped at what is there: with 100
        // bytes counted and a sound of 150, it drops to 0 and does not wrap round.
        Snd_loaded_bytes -= std::min(Snd_loaded_bytes.load(), size);
    }
    // Only the last slot is really removed. Removing one from the middle would shift the later
    // sounds to other indices and break their ids, so that slot is merely marked free.
    if (static_cast<std::size_t>(n.value()) == Sounds.size() - 1) {
        Sounds.pop_back();
    } else {
        snd.flags &= ~SND_F_USED;
        snd.sid = -1;
    }
    return true;
}

void snd_unload_all()
{
    // Working from the end means each call takes the pop_back path, so the vector shrinks by one
    // each time and the loop ends.
    while (!Sounds.empty()) {
        snd_unload_slot(sound_load_id(static_cast<int>(Sounds.size()) - 1));
    }
}

// The length in milliseconds. An invalid or outdated id gives 0, as does a stored length that is
// not positive, so callers must be ready for 0.
int snd_get_duration(sound_load_id snd_id)
{
    if (!snd_id.isValid()) {
        return 0;
    }
    if (Sounds.empty()) {
        report_warning(LOCATION, "Sounds vector is empty. Why are we trying to look up an index?\n");
        return 0;
    }
    if (!snd_id_in_range(snd_id)) {
        return 0;
    }
    const loaded_sound& snd = snd_slot(snd_id);
    if (snd.duration <= 0) {
        report_warning(LOCATION, "Sound duration for sound %s is bogus (%d)\n", snd.filename, snd.duration);
        return 0;
    }
    return snd.duration;
}

// The pointer leads into the slot itself. Copy the text if it is needed after another sound is
// loaded or unloaded.
const char* snd_file_name(sound_load_id snd_id)
{
    Assertion(snd_id.isValid(), "Invalid sound id %d!", snd_id.value());
    if (!snd_id_in_range(snd_id)) {
        return "";
    }
    return snd_slot(snd_id).filename;
}

// Either output may be null if it is not wanted. When the id is out of range or the device is
// closed, neither is written, so callers should set them beforehand.
void snd_get_format(sound_load_id handle, int* bits_per_sample, int* frequency)
{
    if (!ds_initialized || !snd_id_in_range(handle)) {
        return;
    }
    const loaded_sound& snd = snd_slot(handle);
    if (bits_per_sample != nullptr) {
        *bits_per_sample = snd.info.bits;
    }
    if (frequency != nullptr) {
        *frequency = snd.info.sample_rate;
    }
}

int snd_size(sound_load_id handle, int* size)
{
    if (!ds_initialized || !snd_id_in_range(handle) || snd_slot(handle).sid < 0) {
        return -1;
    }
    return ds_get_buffer_size(snd_slot(handle).sid, size);
}

// Always reports failure and leaves the data untouched.
int snd_get_data(sound_load_id /*handle*/, char* /*data*/)
{
    return -1;
}

// ---- Playing ----

int ds_priority(int priority)
{
    switch (priority) {
    case 0:
    case 1:
    case 2:
    case 3:
        return priority;
    default:
        UNREACHABLE("Unhandled sound priority %d!", priority);
        return 0;
    }
}

sound_instance_id snd_play_2d(game_snd* gs, float pan, float vol_scale, int priority, bool voice_message)
{
    if (!Sound_enabled) {
        return sound_instance_id();
    }
    Assertion(gs != nullptr, "snd_play_2d needs a game sound");
    if (gs == nullptr) {
        return sound_instance_id();
    }
    // Counts attempts: a sound that turns out too quiet or fails to load is included.
    snd_count(Num_sounds_started, Num_sounds_started_count);

    bool newly_loaded = false;
    loaded_sound* snd = snd_prepare_entry(gs, &newly_loaded);
    if (newly_loaded) {
        snd_count(Num_sounds_loaded, Num_sounds_loaded_count);
    }
    if (snd == nullptr || !(snd->flags & SND_F_USED) || !ds_initialized) {
        return sound_instance_id();
    }

    // Both draws come after the load, so a sound that cannot play uses up no random values. Pitch
    // is drawn before volume.
    const float pitch = gs->pitch_range.next();
    float volume = gs->volume_range.next() * vol_scale;
    // Example for a voice sound: drawn 1.0, vol_scale 1.0, aav level 1.0 and the default master of
    // 0.7 give 0.7.
    if (gs->flags & GAME_SND_VOICE) {
        volume *= aav_voice_volume * Master_voice_volume;
    } else {
        volume *= aav_effect_volume * Master_sound_volume;
    }
    volume = std::min(volume, 1.0f);
    // The negated test also turns away a volume that is not a number, which a plain "less than"
    // would let through.
    if (!(volume > MIN_SOUND_VOLUME)) {
        return sound_instance_id();
    }

    const sound_instance_id handle(ds_play(snd->sid, snd->sig, ds_priority(priority), &gs->enhanced_sound_data,
        volume, pan, 0, voice_message));
    snd_apply_pitch(handle, pitch);
    return handle;
}

// Starts a loop with the effects levels and lists it in Looping_sounds. The list keeps the drawn
// volume and the scale apart, so that later changes can replace the scale alone.
sound_instance_id snd_start_loop(game_snd* gs, float pan, float vol_scale)
{
    if (!Sound_enabled || !ds_initialized) {
        return sound_instance_id();
    }
    Assertion(gs != nullptr, "snd_start_loop needs a game sound");
    if (gs == nullptr) {
        return sound_instance_id();
    }
    bool newly_loaded = false;
    loaded_sound* snd = snd_prepare_entry(gs, &newly_loaded);
    if (snd == nullptr || !(snd->flags & SND_F_USED)) {
        return sound_instance_id();
    }

    const float pitch = gs->pitch_range.next();
    const float drawn = gs->volume_range.next();
    const float volume = std::min(drawn * vol_scale * aav_effect_volume * Master_sound_volume, 1.0f);
    if (!(volume > MIN_SOUND_VOLUME)) {
        return sound_instance_id();
    }

    const sound_instance_id handle(
        ds_play(snd->sid, snd->sig, 0, &gs->enhanced_sound_data, volume, pan, 1, false));
    // Only loops that got a channel are listed.
    if (handle.isValid()) {
        Looping_sounds.push_back({handle, drawn, vol_scale});
    }
    snd_apply_pitch(handle, pitch);
    return handle;
}

// Plays a sound at a place in the world. Distance decides first whether it is heard at all, then
// how loud it is, and the device gets either a true 3D sound or a panned one.
sound_instance_id snd_play_positional(game_snd* gs, const vec3d* pos, const vec3d* listener_pos, float radius,
    float vol_scale, int priority, float range_factor)
{
    if (!Sound_enabled) {
        return sound_instance_id();
    }
    Assertion(gs != nullptr && pos != nullptr && listener_pos != nullptr, "snd_play_positional needs an entry and "
                                                                           "both positions");
    if (gs == nullptr || pos == nullptr || listener_pos == nullptr) {
        return sound_instance_id();
    }
    snd_count(Num_3d_sounds_started, Num_3d_sounds_started_count);

    bool newly_loaded = false;
    loaded_sound* snd = snd_prepare_entry(gs, &newly_loaded);
    if (newly_loaded) {
        snd_count(Num_3d_sounds_loaded, Num_3d_sounds_loaded_count);
    }
    if (snd == nullptr || !(snd->flags & SND_F_USED) || snd->sid < 0 || !ds_initialized) {
        return sound_instance_id();
    }

    // The radius pushes both limits outwards, then the factor scales them. With limits of 100 and
    // 1000, a radius of 50 and a factor of 1, the range runs from 150 to 1050.
    const float min_range = (static_cast<float>(gs->attenuation_start) + radius) * range_factor;
    const float max_range = (static_cast<float>(gs->attenuation_end) + radius) * range_factor;

    vec3d to_sound;
    vm_vec_sub(&to_sound, pos, listener_pos);
    const float distance = vm_vec_mag(&to_sound);
    // At distance 0 the vector stays zero, which avoids dividing by zero; the pan below handles
    // that case separately.
    if (distance > 0.0f) {
        to_sound.x /= distance;
        to_sound.y /= distance;
        to_sound.z /= distance;
    }
    if (distance > max_range) {
        return sound_instance_id();
    }

    const float pitch = gs->pitch_range.next();
    const float drawn = gs->volume_range.next();
    float volume = drawn * vol_scale;
    // Example with a maximum range of 1050: a sound at 525 loses 525/1050 of its volume, so 0.8
    // becomes 0.4. Up to min_range nothing is taken off.
    if (distance > min_range) {
        volume -= volume * distance / max_range;
    }
    volume = std::min(volume, 1.0f);
    // A sound made faint by distance or scale gives up the top priority. This is judged before the
    // player's effects volume is applied, so turning that down does not change priorities.
    if (priority == 0 && volume < 0.3f) {
        priority = 2;
    }

    const float final_volume = volume * aav_effect_volume * Master_sound_volume;
    // Unlike the 2D and looping starts, a volume of exactly the minimum is still played here.
    if (final_volume < MIN_SOUND_VOLUME) {
        return sound_instance_id();
    }
    sound_instance_id handle;
    // A sound of more channels than one (an entry not read as a 3D sound)
    // cannot be placed in space: it is panned towards its place.
    if (Cmdline_no_3d_sound || snd->info.n_channels != 1) {
        // The dot product of two unit vectors gives the pan, from -1 to 1: 0 for a sound straight
        // ahead, the extremes for one directly to a side. The division by drawn cannot meet 0,
        // since a drawn 0 would have returned at the volume test.
        const float pan = distance <= 0.0f ? 0.0f : vm_vec_dot_product(&to_sound, &Eye_orientation.rvec);
        handle = sound_instance_id(ds_play(snd->sid, snd->sig, ds_priority(priority), &gs->enhanced_sound_data,
            final_volume / drawn, pan, 0, false));
    } else {
        // The gain leaves out the loss over distance, while final_volume includes it; the 3D call
        // receives both, along with the range.
        const float gain = drawn * vol_scale * aav_effect_volume * Master_sound_volume;
        handle = sound_instance_id(ds3d_play(snd->sid, snd->sig, pos, min_range, max_range, gain, final_volume,
            &gs->enhanced_sound_data, priority));
    }
    snd_apply_pitch(handle, pitch);
    return handle;
}

// Wraps a sound that is already loaded in a temporary game sound, so that it takes the same path
// as the others. The voice flag makes the voice levels apply to it.
sound_instance_id snd_play_entry_raw(sound_load_id soundnum, float pan, float vol_scale, int priority)
{
    if (!snd_id_in_range(soundnum)) {
        return sound_instance_id();
    }
    game_snd gs;
    game_snd_entry entry;
    entry.load_id = soundnum;
    // Copying the current signature makes snd_prepare_entry accept the slot as it is. With a
    // different one it would try to load this entry, which has no file name set.
    entry.load_signature = snd_slot(soundnum).sig;
    gs.sound_entries.push_back(entry);
    gs.flags = GAME_SND_VOICE;
    gs.volume_range = util::uniform_float_range(1.0f);
    gs.pitch_range = util::uniform_float_range(1.0f);
    return snd_play_2d(&gs, pan, vol_scale, priority, true);
}

// ---- Instances ----

void snd_stop_instance(sound_instance_id instance)
{
    if (!ds_initialized || !instance.isValid()) {
        return;
    }
    const int channel = ds_find_playing_channel(instance.value());
    if (channel == -1) {
        return;
    }
    // The loop's entry goes together with its channel, so that no volume is kept for an instance
    // that has been stopped.
    Looping_sounds.erase(std::remove_if(Looping_sounds.begin(), Looping_sounds.end(),
                             [instance](const looping_sound_info& info) { return info.instance == instance; }),
        Looping_sounds.end());
    ds_stop_channel(channel);
}

// The list of loops is cleared even when the device is closed.
void snd_stop_all()
{
    Looping_sounds.clear();
    if (ds_initialized) {
        ds_stop_channel_all();
    }
}

// For a loop the value is only stored and the channel is left alone. For other sounds it is scaled
// by the effects levels and applied at once.
void snd_set_instance_volume(sound_instance_id instance, float volume)
{
    if (!ds_initialized || !instance.isValid()) {
        return;
    }
    const int channel = snd_playing_channel(instance, "WARNING: Trying to set volume for a non-playing sound.\n");
    if (channel == -1) {
        return;
    }
    for (looping_sound_info& info : Looping_sounds) {
        if (info.instance == instance) {
            // The loop keeps the gain it was started with.
            info.dynamic = volume;
            return;
        }
    }
    ds_set_volume(channel, volume * aav_effect_volume * Master_sound_volume);
}

// Pitches of zero or less, or not a number, are asserted against and then ignored. A handle that
// no longer plays gives a log line and nothing else.
void snd_set_pitch(sound_instance_id instance, float pitch)
{
    if (!ds_initialized || !instance.isValid()) {
        return;
    }
    Assertion(pitch > 0.0f, "Pitch may not be less than zero!");
    const int channel = snd_playing_channel(instance, "WARNING: Trying to set pitch for a non-playing sound.\n");
    if (channel == -1 || !(pitch > 0.0f)) {
        return;
    }
    ds_set_pitch(channel, pitch);
}

// Returns -1 when there is nothing to ask. snd_set_pitch refuses values that are not positive, so
// this cannot be mistaken for a pitch set through it.
float snd_get_pitch(sound_instance_id instance)
{
    if (!ds_initialized || !instance.isValid()) {
        return -1.0f;
    }
    const int channel = snd_playing_channel(instance, "WARNING: Trying to get pitch for a non-playing sound.\n");
    if (channel == -1) {
        return -1.0f;
    }
    return ds_get_pitch(channel);
}

void snd_set_pan(sound_instance_id instance, float pan)
{
    if (!ds_initialized || !instance.isValid()) {
        return;
    }
    const int channel = snd_playing_channel(instance, "WARNING: Trying to set pan for a non-playing sound.\n");
    if (channel != -1) {
        ds_set_pan(channel, pan);
    }
}

bool snd_instance_is_playing(sound_instance_id instance)
{
    if (!ds_initialized || !instance.isValid()) {
        return false;
    }
    return ds_find_playing_channel(instance.value()) != -1;
}

// Goes from instance to channel to signature to slot. The channel knows the signature and not the
// index, so the table is searched; free slots are skipped because they may still carry an old
// signature.
sound_load_id snd_get_sound_id(sound_instance_id instance)
{
    if (!ds_initialized || !instance.isValid()) {
        return sound_load_id();
    }
    const int channel = ds_find_playing_channel(instance.value());
    if (channel == -1) {
        return sound_load_id();
    }
    const int sig = ds_get_channel_snd_id(channel);
    for (std::size_t i = 0; i < Sounds.size(); ++i) {
        if ((Sounds[i].flags & SND_F_USED) && Sounds[i].sig == sig) {
            return sound_load_id(static_cast<int>(i));
        }
    }
    return sound_load_id();
}

// Milliseconds left to play, or 0 when the instance is not playing or its sound is unknown.
int snd_time_remaining(sound_instance_id handle)
{
    if (!ds_initialized || !handle.isValid()) {
        return 0;
    }
    const int channel = ds_find_playing_channel(handle.value());
    if (channel == -1) {
        return 0;
    }
    const sound_load_id id = snd_get_sound_id(handle);
    Assertion(id.isValid(), "A playing instance without its loaded sound");
    if (!id.isValid()) {
        return 0;
    }
    const loaded_sound& snd = snd_slot(id);
    int bits = snd.info.bits;
    const int rate = snd.info.sample_rate;
    if (bits <= 0 || rate <= 0) {
        return 0;
    }
    // A sound of 4 bits is counted as 16, that is two bytes per sample; the division by bits / 8
    // below would otherwise divide by zero.
    if (bits == 4) {
        bits = 16;
    } else {
        Assertion(bits >= 8, "Sound %s has %d bits per sample", snd.filename, bits);
        if (bits < 8) {
            return 0;
        }
    }
    const int pos = static_cast<int>(ds_get_play_position(channel));
    const int size = ds_get_channel_size(channel);
    if (pos >= size) {
        return 0;
    }
    // Example in mono, 16 bits at 22050 Hz: 88200 bytes with 44100 played leave 44100 bytes, which
    // is 22050 samples or 1000 ms.
    const int samples = (size - pos) / (bits / 8);
    return static_cast<int>(std::lround(static_cast<double>(samples) * 1000.0 / rate));
}

namespace {

// The playing instance's loaded sound and its channel, for the position
// controls; false when it does not play.
bool snd_playing_sound(sound_instance_id handle, int* channel, const loaded_sound** snd)
{
    if (!ds_initialized || !handle.isValid()) {
        return false;
    }
    *channel = ds_find_playing_channel(handle.value());
    if (*channel == -1) {
        return false;
    }
    const sound_load_id id = snd_get_sound_id(handle);
    if (!id.isValid()) {
        return false;
    }
    *snd = &snd_slot(id);
    return true;
}

// Turns seconds into buffer offsets and back for the position controls: 22050 Hz at 16 bits gives
// 44100.
float snd_byte_rate(const loaded_sound& snd)
{
    return static_cast<float>(snd.info.sample_rate) * static_cast<float>(snd.info.bits) / 8.0f;
}

} // namespace

// With percent set, val is a fraction from 0 to 1, so 0.5 of 88200 bytes is offset 44100.
// Otherwise it is in seconds. Values past the end are ignored, not clamped, while negative seconds
// go to the start.
void snd_set_pos(sound_instance_id handle, float val, bool percent)
{
    int channel = -1;
    const loaded_sound* snd = nullptr;
    if (!snd_playing_sound(handle, &channel, &snd)) {
        return;
    }
    float offset = 0.0f;
    if (percent) {
        if (val < 0.0f || val > 1.0f) {
            return;
        }
        offset = static_cast<float>(snd->info.size) * val;
    } else {
        if (val > static_cast<float>(snd->duration) / 1000.0f) {
            return;
        }
        offset = val * snd_byte_rate(*snd);
    }
    ds_set_position(channel, static_cast<unsigned int>(std::max(0.0f, offset)));
}

// A jump past the end is ignored and playback goes on from where it is. The byte rate must be
// above zero because the position is divided by it.
void snd_ffwd(sound_instance_id handle, float seconds)
{
    int channel = -1;
    const loaded_sound* snd = nullptr;
    if (!snd_playing_sound(handle, &channel, &snd) || !(snd_byte_rate(*snd) > 0.0f)) {
        return;
    }
    const float rate = snd_byte_rate(*snd);
    const float t = static_cast<float>(ds_get_play_position(channel)) / rate + seconds;
    if (t > static_cast<float>(snd->duration) / 1000.0f) {
        return;
    }
    ds_set_position(channel, static_cast<unsigned int>(std::max(0.0f, t * rate)));
}

// The counterpart of snd_ffwd: a jump to before the start is ignored, so rewinding 5 seconds when
// 3 have played changes nothing.
void snd_rewind(sound_instance_id handle, float seconds)
{
    int channel = -1;
    const loaded_sound* snd = nullptr;
    if (!snd_playing_sound(handle, &channel, &snd) || !(snd_byte_rate(*snd) > 0.0f)) {
        return;
    }
    const float rate = snd_byte_rate(*snd);
    const float t = static_cast<float>(ds_get_play_position(channel)) / rate - seconds;
    if (t < 0.0f) {
        return;
    }
    ds_set_position(channel, static_cast<unsigned int>(t * rate));
}

// ---- Positional sounds ----

int snd_get_3d_vol_and_pan(game_snd* gs, const vec3d* pos, float* vol, float* pan, float radius, float range_factor)
{
    Assertion(gs != nullptr && pos != nullptr && vol != nullptr && pan != nullptr,
        "snd_get_3d_vol_and_pan needs an entry, a position and both outputs");
    if (gs == nullptr || pos == nullptr || vol == nullptr || pan == nullptr) {
        return -1;
    }
    *vol = 0.0f;
    *pan = 0.0f;
    if (!ds_initialized) {
        return -1;
    }

    // The near limit is cut down and the far one rounded: 7.5 becomes 7 for the near limit and 8
    // for the far one.
    const int min_range = static_cast<int>(static_cast<float>(gs->attenuation_start) * range_factor);
    const int max_range = static_cast<int>(std::lround(static_cast<float>(gs->attenuation_end) * range_factor));

    vec3d to_sound;
    vm_vec_sub(&to_sound, pos, &Eye_position);
    float distance = vm_vec_mag(&to_sound);
    // A sound at the eye has no direction: it is heard in the middle.
    const bool at_eye = !(distance > 0.0f);
    if (!at_eye) {
        to_sound.x /= distance;
        to_sound.y /= distance;
        to_sound.z /= distance;
    } else {
        distance = 1.0f;
        to_sound = {1.0f, 0.0f, 0.0f};
    }
    // Distance is measured to the surface of the source. Inside the radius it turns negative,
    // which gives full volume and a centred pan.
    distance -= radius;

    float volume = gs->volume_range.max();
    // Falls in a straight line between the limits. With limits of 100 and 1100 and a volume of
    // 0.8, a sound at 600 loses 500 * 0.8 / 1000 and is left with 0.4.
    if (distance > static_cast<float>(min_range)) {
        volume -= (distance - static_cast<float>(min_range)) * volume / static_cast<float>(max_range - min_range);
    }
    volume = std::min(volume, 1.0f);
    *vol = volume;
    // Too quiet to hear still counts as success: the volume is reported as computed and the pan
    // stays 0.
    if (volume <= MIN_SOUND_VOLUME) {
        return 0;
    }
    *pan = distance <= 0.0f || at_eye ? 0.0f : vm_vec_dot_product(&to_sound, &Eye_orientation.rvec);
    return 0;
}

// Without 3D sound the new place is turned into a volume and a pan; otherwise the device gets the
// position and the range and does the placing.
void snd_update_3d_pos(sound_instance_id soundnum, game_snd* gs, const vec3d* new_pos, float radius,
    float range_factor)
{
    if (Cmdline_no_3d_sound) {
        float volume = 0.0f;
        float pan = 0.0f;
        // The result needs no check: on failure both values are 0, so the sound falls silent in
        // the middle.
        snd_get_3d_vol_and_pan(gs, new_pos, &volume, &pan, radius, range_factor);
        snd_set_instance_volume(soundnum, volume);
        snd_set_pan(soundnum, pan);
        return;
    }
    if (!ds_initialized || gs == nullptr) {
        return;
    }
    const int channel = snd_playing_channel(soundnum, "WARNING: Trying to set position for a non-playing sound.\n");
    if (channel == -1) {
        return;
    }
    const int min_range = static_cast<int>(static_cast<float>(gs->attenuation_start) * range_factor);
    const int max_range = static_cast<int>(std::lround(static_cast<float>(gs->attenuation_end) * range_factor));
    ds3d_update_buffer(channel, static_cast<float>(min_range), static_cast<float>(max_range), new_pos);
}

// ---- Volumes ----

void snd_set_effects_volume(float volume)
{
    Assertion(volume >= 0.0f && volume <= 1.0f, "Invalid effects volume %f!", static_cast<double>(volume));
    Master_sound_volume = volume;

    // The main hall's ambient loop is started from interface sound 12; being
    // a loop, only its stored volume scale follows.
    constexpr std::size_t ambient_sound = 12;
    const sound_instance_id loop =
        Sound_services.main_hall_ambient_loop != nullptr ? Sound_services.main_hall_ambient_loop() : sound_instance_id();
    if (snd_instance_is_playing(loop) && Snds_iface.size() > ambient_sound) {
        snd_set_instance_volume(loop, Snds_iface[ambient_sound].volume_range.next());
    }
}

// Voice streams that are playing change at once, whereas sounds of the loaded table pick the level
// up when they start.
void snd_set_voice_volume(float volume)
{
    Assertion(volume >= 0.0f && volume <= 1.0f, "Invalid voice volume %f!", static_cast<double>(volume));
    Master_voice_volume = volume;
    audio_stream_set_volume_all(ASF_VOICE, volume);
}

void snd_aav_reset()
{
    aav_music_volume = 1.0f;
    aav_voice_volume = 1.0f;
    aav_effect_volume = 1.0f;
    for (aav& data : aav_data) {
        data = aav();
    }
}

// Records a change from the present level to target_volume; nothing is altered in the level itself
// here. Starting from the present level means that a change begun during another one does not
// jump.
void snd_aav_init(int type, int delta_time, float target_volume)
{
    Assertion(type >= 0 && type < 3, "type >= 0 && type < 3");
    if (type < 0 || type >= 3) {
        return;
    }
    // The order must match the meaning of type: 0 music, 1 voice, 2 effects.
    const float levels[3] = {aav_music_volume, aav_voice_volume, aav_effect_volume};
    aav& data = aav_data[type];
    data.start_volume = levels[type];
    data.delta = target_volume - data.start_volume;
    const fix now = Sound_services.mission_time != nullptr ? Sound_services.mission_time() : 0;
    // Mission time is fixed point with 65536 to the second, so 131072 becomes 2000 ms. Without the
    // mission_time hook the start is 0.
    data.start_time = static_cast<float>(now) / 65536.0f * 1000.0f;
    data.delta_time = delta_time;
}

// ---- Environments ----

int snd_set_sound_env(sound_env* se)
{
    return ds_eax_set_all(se->id, se->volume, se->damping, se->decay);
}

int snd_sound_env_off()
{
    ds_eax_set_all(0, 0.0f, 0.0f, 0.0f);
    return 0;
}
