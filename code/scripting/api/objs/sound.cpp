// The sound types' registrations. What each entry does to the sound layer
// comes with the audio library; until then the entries give no value.
#include "scripting/api/objs/sound.h"

#include "scripting/api/objs/handles.h"

#include <vector>

const ade_obj<sound_h>& l_Sound()
{
    static const ade_obj<sound_h> type("sound", "sound instance handle");
    return type;
}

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

namespace {

// Stands in for the entries whose work the audio library brings.
int sound_entry_pending(lua_State*)
{
    return 0;
}

// Separate functions, so that each entry keeps a native function of its own.
template <int>
int pending(lua_State* L)
{
    return sound_entry_pending(L);
}

scripting::ade_type_info two_numbers()
{
    return scripting::ade_type_info::from_tuple(std::vector<scripting::ade_type_info>{"number", "number"});
}

// ---- soundentry ----

const ade_virtvar_registrar Soundentry_default_volume("DefaultVolume", &pending<1>, l_SoundEntry(), "number",
    "The default volume of this game sound. If the sound entry has a volume range then the maximum volume will be "
    "returned by this.",
    "number", "Volume in the range from 1 to 0 or -1 on error");
const ade_function_registrar Soundentry_get_filename("getFilename", &pending<2>, l_SoundEntry(), nullptr,
    "Returns the filename of this sound. If the sound has multiple entries then the filename of the first entry "
    "will be returned.",
    "string", "filename or empty string on error");
const ade_function_registrar Soundentry_get_duration("getDuration", &pending<3>, l_SoundEntry(), nullptr,
    "Gives the length of the sound in seconds. If the sound has multiple entries or a pitch range then the maximum "
    "duration of the sound will be returned.",
    "number", "the length, or -1 on error");
const ade_function_registrar Soundentry_get_3d_values("get3DValues", &pending<4>, l_SoundEntry(),
    "vector Postion, [number radius=0.0]",
    "Computes the volume and the panning of the sound when it would be played from the specified position.<br>If "
    "range is given then the volume will diminish when the listener is withing that distance to the source.<br>The "
    "position of the listener is always the the current viewing position.",
    two_numbers(), "The volume and the panning, in that sequence, or both -1 on error");
const ade_function_registrar Soundentry_is_valid("isValid", &pending<5>, l_SoundEntry(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

// ---- sound ----

const ade_virtvar_registrar Sound_pitch("Pitch", &pending<10>, l_Sound(), "number",
    "Pitch of sound, from 100 to 100000", "number", "Pitch, or 0 if handle is invalid");
const ade_function_registrar Sound_get_remaining_time("getRemainingTime", &pending<11>, l_Sound(), nullptr,
    "The remaining time of this sound handle", "number", "Remaining time, or -1 on error");
const ade_function_registrar Sound_set_volume("setVolume", &pending<12>, l_Sound(), "number",
    "Sets the volume of this sound instance", "boolean", "true if succeeded, false otherwise");
const ade_function_registrar Sound_set_panning("setPanning", &pending<13>, l_Sound(), "number",
    "Sets the panning of this sound. Argument ranges from -1 for left to 1 for right", "boolean",
    "true if succeeded, false otherwise");
const ade_function_registrar Sound_set_position("setPosition", &pending<14>, l_Sound(),
    "number value, boolean percent = true",
    "Sets the absolute position of the sound. If boolean argument is true then the value is given as a "
    "percentage<br>This operation fails if there is no backing soundentry!",
    "boolean", "true if successfull, false otherwise");
const ade_function_registrar Sound_rewind("rewind", &pending<15>, l_Sound(), "number",
    "Rewinds the sound by the given number of seconds<br>This operation fails if there is no backing soundentry!",
    "boolean", "true if succeeded, false otherwise");
const ade_function_registrar Sound_skip("skip", &pending<16>, l_Sound(), "number",
    "Skips the given number of seconds of the sound<br>This operation fails if there is no backing soundentry!",
    "boolean", "true if succeeded, false otherwise");
const ade_function_registrar Sound_is_playing("isPlaying", &pending<17>, l_Sound(), nullptr,
    "Specifies if this handle is currently playing", "boolean", "true if playing, false if otherwise");
const ade_function_registrar Sound_stop("stop", &pending<18>, l_Sound(), nullptr, "Stops the sound of this handle",
    "boolean", "true if succeeded, false otherwise");
const ade_function_registrar Sound_is_valid("isValid", &pending<19>, l_Sound(), nullptr,
    "Detects whether the whole handle is valid.<br><b>Warning:</b> This does not work for sounds started by a "
    "directly loaded sound file! Use isSoundValid() in that case instead.",
    "boolean", "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Sound_is_sound_valid("isSoundValid", &pending<20>, l_Sound(), nullptr,
    "Checks if only the sound is valid, should be used for non soundentry sounds", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

// ---- sound3D ----

const ade_function_registrar Sound3d_update_position("updatePosition", &pending<30>, l_Sound3D(),
    "vector Position, [number radius = 0.0]",
    "Updates the given 3D sound with the specified position and an optional range value", "boolean",
    "true if succeesed, false otherwise");

// ---- soundfile ----

const ade_virtvar_registrar Soundfile_duration("Duration", &pending<40>, l_Soundfile(), "number",
    "The duration of the sound file, in seconds", "number", "The duration or -1 on error");
const ade_virtvar_registrar Soundfile_filename("Filename", &pending<41>, l_Soundfile(), "string",
    "The filename of the file", "string", "The file name or empty string on error");
const ade_function_registrar Soundfile_play("play", &pending<42>, l_Soundfile(),
    "[number volume = 1.0, number panning = 0.0]", "Plays the sound", "sound",
    "A sound handle or invalid handle on error");
const ade_function_registrar Soundfile_unload("unload", &pending<43>, l_Soundfile(), nullptr,
    "Unloads the audio data loaded for this sound file. This invalidates the handle on which this is called!",
    "boolean", "true if successful, false otherwise");
const ade_function_registrar Soundfile_is_valid("isValid", &pending<44>, l_Soundfile(), nullptr,
    "Checks if the soundfile handle is valid", "boolean", "true if valid, false otherwise");

} // namespace
