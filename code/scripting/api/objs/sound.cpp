// The sound types' registrations and their members. The handles name sounds
// of the sound layer; they own nothing, and every member checks that what it
// names still plays (or still exists) before it acts.
#include "scripting/api/objs/sound.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/vecmath.h"

#include "gamesnd/gamesnd.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "sound/ds.h"
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Built on first use, because the registrars at the end of the file call this while static objects
// are being constructed.
const ade_obj<sound_h>& l_Sound()
{
    static const ade_obj<sound_h> type("sound", "sound instance handle");
    return type;
}

// Passing l_Sound() names the plain sound type as the parent and also makes sure that it exists
// before this type is built.
const ade_obj<sound_h>& l_Sound3D()
{
    static const ade_obj<sound_h> type("sound3D", "3D sound instance handle", l_Sound());
    return type;
}

const ade_obj<soundfile_h>& l_Soundfile()
{
    static const ade_obj<soundfile_h> type("soundfile", "Handle to a sound file");
    return type;
}

// Entry 0 is a valid sound. The size is read at each call, so a handle's validity follows the
// current contents of Snds.
bool sound_entry_is_valid(int entry)
{
    return entry != -1 && entry >= 0 && entry < static_cast<int>(Snds.size());
}

// The first test is written as a negation so that NaN, for which every comparison is false, ends
// up at lo instead of passing through. With the range 0 to 1, 1.5 gives 1, and both -2 and NaN
// give 0. lo must not be above hi.
float sound_script_clamp(float value, float lo, float hi)
{
    if (!(value >= lo)) {
        return lo;
    }
    return value > hi ? hi : value;
}

// Looks the instance up among the playing channels each time, so a handle stops being valid once
// its sound no longer has one, without anybody having to update the handle.
bool sound_h::isSoundValid() const
{
    return instance != -1 && ds_find_playing_channel(instance) != -1;
}

// Needs both halves: an entry in Snds and a sound that still plays. A sound started from a sound
// file has no entry and so fails here while isSoundValid can still be true.
bool sound_h::isValid() const
{
    return sound_entry_is_valid(entry) && isSoundValid();
}

// Gives the instance number under the stricter isValid test, so -1 means that either the entry or
// the playing sound is missing.
int sound_h::signature() const
{
    return isValid() ? instance : -1;
}

namespace {

// Describes a result of two numbers for the registration of a member that returns a pair.
scripting::ade_type_info two_numbers()
{
    return scripting::ade_type_info::from_tuple(std::vector<scripting::ade_type_info>{"number", "number"});
}

// Does no range check, so callers must have passed the entry through sound_entry_is_valid or
// isValid. The pointer leads into the Snds vector and should not be kept beyond the call.
game_snd* entry_of(int entry)
{
    return &Snds[static_cast<std::size_t>(entry)];
}

// ---- soundentry ----

int soundentry_default_volume(lua_State* L)
{
    int entry = -1;
    float volume = -1.0f;
    if (!ade_args_read(L, "o|f", l_SoundEntry().value_target(&entry), &volume) || !sound_entry_is_valid(entry)) {
        return ade_args_push(L, "f", -1.0f);
    }
    game_snd* gs = entry_of(entry);
    if (ade_setting(L)) {
        // Replaces the whole volume range by a single value: after assigning 0.7 the minimum and
        // maximum are both 0.7, and the random spread the entry may have had is gone. An assigned
        // 1.4 is stored as 1.
        gs->volume_range = util::uniform_float_range(sound_script_clamp(volume, 0.0f, 1.0f));
    }
    // Returns the upper end of the range, which after an assignment is the clamped value rather
    // than the one passed in.
    return ade_args_push(L, "f", gs->volume_range.max());
}

int soundentry_get_filename(lua_State* L)
{
    int entry = -1;
    if (!ade_args_read(L, "o", l_SoundEntry().value_target(&entry)) || !sound_entry_is_valid(entry)) {
        return ade_args_push(L, "s", "");
    }
    const game_snd* gs = entry_of(entry);
    Assertion(!gs->sound_entries.empty(),
        "Sound entry vector of sound %s is empty! This should not happen. Get a coder!", gs->name.c_str());
    // Tests the assertion's condition again, so that an empty list gives an empty string, and
    // front() is not reached, wherever the assertion does not stop the program.
    if (gs->sound_entries.empty()) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", gs->sound_entries.front().file_name);
}

int soundentry_get_duration(lua_State* L)
{
    int entry = -1;
    if (!ade_args_read(L, "o", l_SoundEntry().value_target(&entry)) || !sound_entry_is_valid(entry)) {
        return ade_args_push(L, "f", -1.0f);
    }
    // The duration comes in milliseconds and scripts expect seconds: 2500 becomes 2.5.
    return ade_args_push(L, "f", gamesnd_entry_max_duration(entry_of(entry)) / 1000.0f);
}

int soundentry_get_3d_values(lua_State* L)
{
    int entry = -1;
    vec3d* position = nullptr;
    float radius = 0.0f;
    // The position is required and is read as a pointer to the script's vector; the radius may be
    // left out and is then 0.
    if (!ade_args_read(L, "oo|f", l_SoundEntry().value_target(&entry), l_Vector().pointer_target(&position),
            &radius) ||
        !sound_entry_is_valid(entry) || position == nullptr) {
        // Failures push two values as well, so a script that assigns the result to two variables
        // gets a number in both.
        return ade_args_push(L, "ff", -1.0f, -1.0f);
    }
    float volume = 0.0f;
    float pan = 0.0f;
    // A negative result means that no volume and pan were worked out; the zeros set above are then
    // not passed on as if they were an answer.
    if (snd_get_3d_vol_and_pan(entry_of(entry), position, &volume, &pan, radius, 1.0f) < 0) {
        return ade_args_push(L, "ff", -1.0f, -1.0f);
    }
    return ade_args_push(L, "ff", volume, pan);
}

int soundentry_is_valid(lua_State* L)
{
    int entry = -1;
    if (!ade_args_read(L, "o", l_SoundEntry().value_target(&entry))) {
        // With unreadable arguments nothing is returned, which Lua sees as nil; a readable handle
        // with a bad entry gives false instead.
        return 0;
    }
    return ade_args_push(L, "b", sound_entry_is_valid(entry));
}

// ---- sound ----

// Pitch values map to factors by log10(value) - 2: 1000 is the normal pitch
// (1.0), 100000 the highest (3.0). The back end needs a factor above 0, so
// the lowest values play at 0.01.
constexpr float Lowest_pitch_factor = 0.01f;

// Converts between the script's logarithmic pitch value and the factor of the sound layer, in both
// directions. An assignment sets the factor and then reads it back, so the returned value is what
// the sound layer reports and can differ from the one assigned.
int sound_pitch(lua_State* L)
{
    sound_h handle;
    int value = 100;
    if (!ade_args_read(L, "o|i", l_Sound().value_target(&handle), &value) || !handle.isSoundValid()) {
        return ade_args_push(L, "f", 0.0f);
    }
    if (ade_setting(L)) {
        // Clamping to at least 100 also keeps zero and negative values away from the logarithm.
        const int clamped = std::min(std::max(value, 100), 100000);
        // 10000 gives 4 - 2 = 2. The lowest value, 100, gives 2 - 2 = 0 and is raised to 0.01,
        // which the read below turns into 10^2.01, about 102.
        const float factor = std::max(std::log10(static_cast<float>(clamped)) - 2.0f, Lowest_pitch_factor);
        snd_set_pitch(sound_instance_id(handle.instance), factor);
    }
    float factor = -1.0f;
    if (Sound_enabled && handle.instance != -1) {
        // Uses the instance number directly, so the pitch can also be read for a sound that has no
        // entry in Snds.
        factor = snd_get_pitch(sound_instance_id(handle.instance));
    }
    // The inverse of the mapping above: a factor of 1 gives 10^3 = 1000.
    return ade_args_push(L, "f", std::pow(10.0f, factor + 2.0f));
}

int sound_get_remaining_time(lua_State* L)
{
    sound_h handle;
    if (!ade_args_read(L, "o", l_Sound().value_target(&handle)) || !handle.isSoundValid()) {
        return ade_args_push(L, "f", -1.0f);
    }
    // Milliseconds again, turned into seconds for the script.
    return ade_args_push(L, "f", snd_time_remaining(sound_instance_id(handle.signature())) / 1000.0f);
}

int sound_set_volume(lua_State* L)
{
    sound_h handle;
    float volume = 0.0f;
    if (!ade_args_read(L, "of", l_Sound().value_target(&handle), &volume) || !handle.isSoundValid()) {
        return ade_args_push(L, "b", false);
    }
    // Out-of-range volumes are clamped, not refused: 2 plays as 1, and a negative volume as 0.
    snd_set_instance_volume(sound_instance_id(handle.signature()), sound_script_clamp(volume, 0.0f, 1.0f));
    return ade_args_push(L, "b", true);
}

int sound_set_panning(lua_State* L)
{
    sound_h handle;
    float pan = 0.0f;
    if (!ade_args_read(L, "of", l_Sound().value_target(&handle), &pan) || !handle.isSoundValid()) {
        return ade_args_push(L, "b", false);
    }
    // Pan is clamped in the same way, from -1 to 1, so -3 ends up fully left.
    snd_set_pan(sound_instance_id(handle.signature()), sound_script_clamp(pan, -1.0f, 1.0f));
    return ade_args_push(L, "b", true);
}

int sound_set_position(lua_State* L)
{
    sound_h handle;
    float value = 0.0f;
    bool percent = true;
    // The position must be above 0; zero, negative values and NaN return false and leave the sound
    // where it is. The value counts as a percentage unless the script passes false as the third
    // argument.
    if (!ade_args_read(L, "of|b", l_Sound().value_target(&handle), &value, &percent) || !handle.isValid() ||
        !(value > 0.0f)) {
        return ade_args_push(L, "b", false);
    }
    snd_set_pos(sound_instance_id(handle.signature()), value, percent);
    return ade_args_push(L, "b", true);
}

// rewind and skip move the play position by seconds, and leave it where it
// is when the new position would lie before the start or past the end.
int sound_move(lua_State* L, bool forward)
{
    sound_h handle;
    float amount = 0.0f;
    // The amount must be above 0, so the direction is decided by the forward flag alone and a
    // negative amount cannot turn a skip into a rewind. The negated comparison refuses NaN too.
    if (!ade_args_read(L, "of", l_Sound().value_target(&handle), &amount) || !handle.isValid() ||
        !(amount > 0.0f)) {
        return ade_args_push(L, "b", false);
    }
    if (forward) {
        snd_ffwd(sound_instance_id(handle.signature()), amount);
    } else {
        snd_rewind(sound_instance_id(handle.signature()), amount);
    }
    // The results of the two calls above are not looked at: true means that the request was made,
    // even where the position stayed the same because the target lay outside the sound.
    return ade_args_push(L, "b", true);
}

int sound_rewind(lua_State* L)
{
    return sound_move(L, false);
}

int sound_skip(lua_State* L)
{
    return sound_move(L, true);
}

int sound_is_playing(lua_State* L)
{
    sound_h handle;
    if (!ade_args_read(L, "o", l_Sound().value_target(&handle)) || !handle.isSoundValid()) {
        return ade_args_push(L, "b", false);
    }
    const int signature = handle.signature();
    if (!Sound_enabled || signature == -1) {
        return ade_args_push(L, "b", false);
    }
    // Asks the channel itself, once the lookup has found one for the instance, whether it is
    // playing.
    return ade_args_push(L, "b", ds_channel_is_playing(ds_find_playing_channel(signature)));
}

int sound_stop(lua_State* L)
{
    sound_h handle;
    if (!ade_args_read(L, "o", l_Sound().value_target(&handle)) || !handle.isSoundValid()) {
        return ade_args_push(L, "b", false);
    }
    snd_stop_instance(sound_instance_id(handle.signature()));
    return ade_args_push(L, "b", true);
}

int sound_is_valid(lua_State* L)
{
    sound_h handle;
    if (!ade_args_read(L, "o", l_Sound().value_target(&handle))) {
        return 0;
    }
    // For a sound started from a sound file this is false even while it plays; isSoundValid is the
    // test for those.
    return ade_args_push(L, "b", handle.isValid());
}

int sound_is_sound_valid(lua_State* L)
{
    sound_h handle;
    if (!ade_args_read(L, "o", l_Sound().value_target(&handle))) {
        return 0;
    }
    // Leaves the entry out of account, so it answers for sounds of either origin.
    return ade_args_push(L, "b", handle.isSoundValid());
}

// ---- sound3D ----

int sound3d_update_position(lua_State* L)
{
    sound_h handle;
    vec3d* position = nullptr;
    float radius = 0.0f;
    // The full isValid test is needed here, because the update below also takes the game sound
    // from Snds, and entry_of does not check its index.
    if (!ade_args_read(L, "oo|f", l_Sound3D().value_target(&handle), l_Vector().pointer_target(&position),
            &radius) ||
        position == nullptr || !handle.isValid()) {
        return ade_args_push(L, "b", false);
    }
    snd_update_3d_pos(sound_instance_id(handle.signature()), entry_of(handle.entry), position, radius, 1.0f);
    return ade_args_push(L, "b", true);
}

// ---- soundfile ----

int soundfile_duration(lua_State* L)
{
    soundfile_h handle;
    // Takes the value of an assignment so that the arguments can still be read; it is then
    // ignored, which makes Duration read-only for scripts.
    float unused = 0.0f;
    if (!ade_args_read(L, "o|f", l_Soundfile().value_target(&handle), &unused) || !handle.isValid()) {
        return ade_args_push(L, "f", -1.0f);
    }
    // The sound layer's milliseconds become seconds: 1500 gives 1.5.
    return ade_args_push(L, "f", snd_get_duration(sound_load_id(handle.id)) / 1000.0f);
}

int soundfile_filename(lua_State* L)
{
    soundfile_h handle;
    // As with Duration, an assigned value is read and dropped, so the file name cannot be changed.
    const char* unused = nullptr;
    if (!ade_args_read(L, "o|s", l_Soundfile().value_target(&handle), &unused) || !handle.isValid()) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", snd_file_name(sound_load_id(handle.id)));
}

int soundfile_play(lua_State* L)
{
    soundfile_h handle;
    float volume = 1.0f;
    float pan = 0.0f;
    // Volume and panning are both optional, with full volume and centred sound as the defaults. On
    // failure a default handle is returned rather than nil, so the script can still call
    // isSoundValid on the result.
    if (!ade_args_read(L, "o|ff", l_Soundfile().value_target(&handle), &volume, &pan) || !handle.isValid()) {
        return ade_args_push(L, "o", l_Sound().wrap_value(sound_h()));
    }
    // A negative volume is reported as a Lua error instead of being clamped as setVolume does.
    // There is no upper limit here, and the panning is passed on as given.
    if (volume < 0.0f) {
        report_lua_error(L, "Invalid volume value of %f specified!", static_cast<double>(volume));
        return ade_args_push(L, "o", l_Sound().wrap_value(sound_h()));
    }
    sound_h played;
    // Sets the instance alone; the entry keeps its default, because the sound comes from a file
    // and not from Snds. That is why isValid fails for such a sound.
    played.instance = snd_play_entry_raw(sound_load_id(handle.id), pan, volume).value();
    return ade_args_push(L, "o", l_Sound().wrap_value(played));
}

int soundfile_unload(lua_State* L)
{
    // Reads a pointer to the script's own handle rather than a copy, so that clearing the id below
    // reaches the handle the script holds.
    soundfile_h* handle = nullptr;
    if (!ade_args_read(L, "o", l_Soundfile().pointer_target(&handle)) || handle == nullptr || !handle->isValid()) {
        return ade_args_push(L, "b", false);
    }
    // When the sound layer does not unload the slot, the handle keeps its id and stays usable.
    if (!snd_unload_slot(sound_load_id(handle->id))) {
        return ade_args_push(L, "b", false);
    }
    // Makes this handle invalid at once. Another handle with the same id is not changed here.
    handle->id = -1;
    return ade_args_push(L, "b", true);
}

int soundfile_is_valid(lua_State* L)
{
    soundfile_h handle;
    if (!ade_args_read(L, "o", l_Soundfile().value_target(&handle))) {
        // Unreadable arguments give false here, not nil as in the isValid members of the other
        // sound types.
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", handle.isValid());
}

// ---- The registrations ----

// ---- soundentry ----

const ade_virtvar_registrar Soundentry_default_volume("DefaultVolume", &soundentry_default_volume, l_SoundEntry(), "number",
    "The default volume of this game sound. If the sound entry has a volume range then the maximum volume will be "
    "returned by this.",
    "number", "Volume in the range from 1 to 0 or -1 on error");
const ade_function_registrar Soundentry_get_filename("getFilename", &soundentry_get_filename, l_SoundEntry(), nullptr,
    "Returns the filename of this sound. If the sound has multiple entries then the filename of the first entry "
    "will be returned.",
    "string", "filename or empty string on error");
const ade_function_registrar Soundentry_get_duration("getDuration", &soundentry_get_duration, l_SoundEntry(), nullptr,
    "Gives the length of the sound in seconds. If the sound has multiple entries or a pitch range then the maximum "
    "duration of the sound will be returned.",
    "number", "the length, or -1 on error");
const ade_function_registrar Soundentry_get_3d_values("get3DValues", &soundentry_get_3d_values, l_SoundEntry(),
    "vector Postion, [number radius=0.0]",
    "Computes the volume and the panning of the sound when it would be played from the specified position.<br>If "
    "range is given then the volume will diminish when the listener is withing that distance to the source.<br>The "
    "position of the listener is always the the current viewing position.",
    two_numbers(), "The volume and the panning, in that sequence, or both -1 on error");
// Each type registers an isValid of its own, since the handles differ: an entry index here, a
// playing instance or a loaded file below.
const ade_function_registrar Soundentry_is_valid("isValid", &soundentry_is_valid, l_SoundEntry(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

// ---- sound ----

const ade_virtvar_registrar Sound_pitch("Pitch", &sound_pitch, l_Sound(), "number",
    "Pitch of sound, from 100 to 100000", "number", "Pitch, or 0 if handle is invalid");
const ade_function_registrar Sound_get_remaining_time("getRemainingTime", &sound_get_remaining_time, l_Sound(), nullptr,
    "The remaining time of this sound handle", "number", "Remaining time, or -1 on error");
const ade_function_registrar Sound_set_volume("setVolume", &sound_set_volume, l_Sound(), "number",
    "Sets the volume of this sound instance", "boolean", "true if succeeded, false otherwise");
const ade_function_registrar Sound_set_panning("setPanning", &sound_set_panning, l_Sound(), "number",
    "Sets the panning of this sound. Argument ranges from -1 for left to 1 for right", "boolean",
    "true if succeeded, false otherwise");
const ade_function_registrar Sound_set_position("setPosition", &sound_set_position, l_Sound(),
    "number value, boolean percent = true",
    "Sets the absolute position of the sound. If boolean argument is true then the value is given as a "
    "percentage<br>This operation fails if there is no backing soundentry!",
    "boolean", "true if successfull, false otherwise");
const ade_function_registrar Sound_rewind("rewind", &sound_rewind, l_Sound(), "number",
    "Rewinds the sound by the given number of seconds<br>This operation fails if there is no backing soundentry!",
    "boolean", "true if succeeded, false otherwise");
const ade_function_registrar Sound_skip("skip", &sound_skip, l_Sound(), "number",
    "Skips the given number of seconds of the sound<br>This operation fails if there is no backing soundentry!",
    "boolean", "true if succeeded, false otherwise");
const ade_function_registrar Sound_is_playing("isPlaying", &sound_is_playing, l_Sound(), nullptr,
    "Specifies if this handle is currently playing", "boolean", "true if playing, false if otherwise");
const ade_function_registrar Sound_stop("stop", &sound_stop, l_Sound(), nullptr, "Stops the sound of this handle",
    "boolean", "true if succeeded, false otherwise");
// Registered under the plain name although it is the stricter of the two tests; scripts that play
// sound files directly need isSoundValid, registered next.
const ade_function_registrar Sound_is_valid("isValid", &sound_is_valid, l_Sound(), nullptr,
    "Detects whether the whole handle is valid.<br><b>Warning:</b> This does not work for sounds started by a "
    "directly loaded sound file! Use isSoundValid() in that case instead.",
    "boolean", "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Sound_is_sound_valid("isSoundValid", &sound_is_sound_valid, l_Sound(), nullptr,
    "Checks if only the sound is valid, should be used for non soundentry sounds", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

// ---- sound3D ----

const ade_function_registrar Sound3d_update_position("updatePosition", &sound3d_update_position, l_Sound3D(),
    "vector Position, [number radius = 0.0]",
    "Updates the given 3D sound with the specified position and an optional range value", "boolean",
    "true if succeesed, false otherwise");

// ---- soundfile ----

const ade_virtvar_registrar Soundfile_duration("Duration", &soundfile_duration, l_Soundfile(), "number",
    "The duration of the sound file, in seconds", "number", "The duration or -1 on error");
// Registered as a variable, so scripts write file.Filename without parentheses, while play, unload
// and isValid are called as functions.
const ade_virtvar_registrar Soundfile_filename("Filename", &soundfile_filename, l_Soundfile(), "string",
    "The filename of the file", "string", "The file name or empty string on error");
const ade_function_registrar Soundfile_play("play", &soundfile_play, l_Soundfile(),
    "[number volume = 1.0, number panning = 0.0]", "Plays the sound", "sound",
    "A sound handle or invalid handle on error");
const ade_function_registrar Soundfile_unload("unload", &soundfile_unload, l_Soundfile(), nullptr,
    "Unloads the audio data loaded for this sound file. This invalidates the handle on which this is called!",
    "boolean", "true if successful, false otherwise");
const ade_function_registrar Soundfile_is_valid("isValid", &soundfile_is_valid, l_Soundfile(), nullptr,
    "Checks if the soundfile handle is valid", "boolean", "true if valid, false otherwise");

} // namespace
