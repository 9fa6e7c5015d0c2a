// The "Audio" library (ad): the game's sound tables, sound files loaded by
// scripts, the menu music and general audio streams. Each member reads its
// arguments, calls one operation of the sound layer and answers with the
// sound handles.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/libs/libs_local.h"
#include "scripting/api/objs/audio_stream.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/sound.h"
#include "scripting/api/objs/vecmath.h"

#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "render/3d.h"
#include "sound/audiostr.h"
#include "sound/sound.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace {

// The library is built on the first call, so whichever registrar below runs first finds it ready.
// Callers get a reference to this one object, which lives until the program ends.
const ade_library_registrar& l_Audio()
{
    static const ade_library_registrar library("Audio", nullptr, "ad", "Sound/Music Library");
    return library;
}

// The stream kinds of the three stream-type enumerations.
constexpr int Enum_eventmusic = 80;
constexpr int Enum_menumusic = 81;
constexpr int Enum_voice = 82;

// An assignment is reported but still answers with the current volume; the engine's value is not
// touched.
int read_only_volume(lua_State* L, float volume)
{
    if (ade_setting(L)) {
        report_lua_error(L, "This property is read-only!");
    }
    return ade_args_push(L, "f", volume);
}

int l_Audio_MasterVoiceVolume_f(lua_State* L)
{
    // Passed at each access, so the script sees later changes to the setting.
    return read_only_volume(L, Master_voice_volume);
}

int l_Audio_MasterEventMusicVolume_f(lua_State* L)
{
    return read_only_volume(L, Music_volume);
}

int push_sound_entry(lua_State* L, int entry)
{
    // An entry of -1 makes the invalid handle, so lookups that found nothing can be passed on
    // without a check.
    return ade_args_push(L, "o", l_SoundEntry().wrap_value(entry));
}

// The game sound whose name is the number in decimal; entries of the old
// numbered tables carry their number as their name.
int sound_by_number(int number)
{
    // Large enough for any 32-bit int: the longest, -2147483648, takes 11 characters and the
    // terminator.
    char name[16];
    std::snprintf(name, sizeof(name), "%i", number);
    return gamesnd_lookup_by_name(name, Snds);
}

int l_Audio_getSoundentry_f(lua_State* L)
{
    // lua_isnumber also accepts a string that converts to a number, so getSoundentry("12") and
    // getSoundentry(12) both look for the entry named 12. The number is matched with a name and is
    // not used as a position in Snds.
    if (lua_isnumber(L, 1)) {
        int number = -1;
        if (!ade_args_read(L, "i", &number)) {
            return push_sound_entry(L, -1);
        }
        return push_sound_entry(L, sound_by_number(number));
    }
    const char* name = nullptr;
    // A missing or empty name gives the invalid handle without a search or a report.
    if (!ade_args_read(L, "s", &name) || name == nullptr || name[0] == '\0' || std::strcmp(name, "-1") == 0) {
        return push_sound_entry(L, -1);
    }
    // By name, else by the file of an entry that has only one.
    return push_sound_entry(L, gamesnd_lookup_by_file(name).value());
}

int l_Audio_loadSoundfile_f(lua_State* L)
{
    const char* filename = nullptr;
    if (!ade_args_read(L, "s", &filename)) {
        return ade_args_push(L, "o", l_Soundfile().wrap_value(soundfile_h()));
    }
    game_snd_entry entry;
    // A name that does not fit the entry would name another file once cut.
    if (std::strlen(filename) >= sizeof(entry.file_name)) {
        // Refused before anything is loaded. The comparison is >= because the terminator needs a
        // place too: a name exactly as long as the array is already too long.
        return ade_args_push(L, "o", l_Soundfile().wrap_value(soundfile_h()));
    }
    std::strncpy(entry.file_name, filename, sizeof(entry.file_name) - 1);
    // Has to be alive while snd_load_entry runs; it ends with the function.
    const os::dialogs::ErrorsRefuseScope refusals;
    // The result is wrapped without a test, so the handle carries whatever id the load gave, a
    // failed one included.
    const sound_load_id id = snd_load_entry(&entry, 0);
    return ade_args_push(L, "o", l_Soundfile().wrap_value(soundfile_h(id.value())));
}

// The entry index and the instance, both -1 when the entry is not valid or
// the sound did not start.
sound_h started(int entry, sound_instance_id instance)
{
    sound_h handle;
    // The entry is stored only along with a valid instance, so a handle never names an entry whose
    // sound did not start.
    if (instance.isValid()) {
        handle.entry = entry;
        handle.instance = instance.value();
    }
    return handle;
}

int l_Audio_playSound_f(lua_State* L)
{
    int entry = -1;
    // A handle can be read correctly and still hold an entry that is not valid, so the entry is
    // checked before it is turned into a game_snd.
    if (!ade_args_read(L, "o", l_SoundEntry().value_target(&entry)) || !sound_entry_is_valid(entry)) {
        return ade_args_push(L, "o", l_Sound().wrap_value(sound_h()));
    }
    game_snd* gs = gamesnd_entry_for_handle(gamesnd_id(entry));
    // The same call as in playGameSound with fixed values: pan 0 (centre), full volume, priority 1
    // and not a voice message.
    return ade_args_push(L, "o", l_Sound().wrap_value(started(entry, snd_play_2d(gs, 0.0f, 1.0f, 1, false))));
}

int l_Audio_playLoopingSound_f(lua_State* L)
{
    int entry = -1;
    if (!ade_args_read(L, "o", l_SoundEntry().value_target(&entry)) || !sound_entry_is_valid(entry)) {
        return ade_args_push(L, "o", l_Sound().wrap_value(sound_h()));
    }
    game_snd* gs = gamesnd_entry_for_handle(gamesnd_id(entry));
    // A failed start still gives a handle, with entry and instance both -1, so the script always
    // has an object to test.
    return ade_args_push(L, "o", l_Sound().wrap_value(started(entry, snd_start_loop(gs, 0.0f, 1.0f))));
}

int l_Audio_play3DSound_f(lua_State* L)
{
    int entry = -1;
    // Both positions are optional and keep these values when left out: play3DSound(entry) sounds
    // at the origin and is heard from the view position at the time of the call. The listener is a
    // local copy, so a script's vector does not change View_position.
    vec3d source = vmd_zero_vector;
    vec3d listener = View_position;
    if (!ade_args_read(L, "o|oo", l_SoundEntry().value_target(&entry), l_Vector().value_target(&source),
            l_Vector().value_target(&listener)) ||
        !sound_entry_is_valid(entry)) {
        return ade_args_push(L, "o", l_Sound3D().wrap_value(sound_h()));
    }
    game_snd* gs = gamesnd_entry_for_handle(gamesnd_id(entry));
    const sound_instance_id instance = snd_play_positional(gs, &source, &listener, 0.0f, 1.0f, 1, 1.0f);
    return ade_args_push(L, "o", l_Sound3D().wrap_value(started(entry, instance)));
}

int l_Audio_playGameSound_f(lua_State* L)
{
    int index = -1;
    float pan = 0.0f;
    float volume = 100.0f;
    int priority = 0;
    bool voice = false;
    if (!ade_args_read(L, "i|ffib", &index, &pan, &volume, &priority, &voice)) {
        return 0;
    }
    // A negative index is answered with false and no report, while an index of 0 or more that
    // matches no entry is reported further down.
    if (index < 0) {
        return ade_args_push(L, "b", false);
    }
    // A priority outside 0 to 3 falls back to 0 and is not moved to the nearest limit: 5 becomes
    // 0, not 3.
    if (priority < 0 || priority > 3) {
        priority = 0;
    }
    pan = sound_script_clamp(pan, -1.0f, 1.0f);
    // The script gives percent and the sound layer takes a fraction. A volume of 150 is limited to
    // 100 and played at 1.0; 50 is played at 0.5.
    volume = sound_script_clamp(volume, 0.0f, 100.0f);
    // The index is looked up as an entry name, so the position in Snds can differ from it; the
    // report below prints both.
    const int entry = sound_by_number(index);
    if (entry < 0) {
        report_lua_error(L, "Invalid sound index %i (Snds[%i]) in playGameSound()", index, entry);
        return ade_args_push(L, "b", false);
    }
    game_snd* gs = gamesnd_entry_for_handle(gamesnd_id(entry));
    const sound_instance_id instance = snd_play_2d(gs, pan, volume * 0.01f, priority, voice);
    // True means that an instance really started; a known entry that could not be played answers
    // false.
    return ade_args_push(L, "b", instance.isValid());
}

int l_Audio_playInterfaceSound_f(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "i", &index)) {
        return ade_args_push(L, "b", false);
    }
    const interface_snd_id sound = gamesnd_iface_get_by_number(index);
    if (!sound.isValid()) {
        report_lua_error(L, "Invalid sound index %i (Snds[%i]) in playInterfaceSound()", index, sound.value());
        return ade_args_push(L, "b", false);
    }
    gamesnd_play_interface_sound(sound);
    // The play call gives nothing back here, so true says that the index was known and the sound
    // was requested, not that it was heard.
    return ade_args_push(L, "b", true);
}

int l_Audio_playInterfaceSoundByName_f(lua_State* L)
{
    const char* name = nullptr;
    if (!ade_args_read(L, "s", &name)) {
        return ade_args_push(L, "b", false);
    }
    // An unknown name is reported and answers false, in the same way as an unknown index in
    // playInterfaceSound.
    const interface_snd_id sound = gamesnd_iface_lookup_by_file(name);
    if (!sound.isValid()) {
        report_lua_error(L, "Invalid sound name %s in playInterfaceSoundByName()", name);
        return ade_args_push(L, "b", false);
    }
    gamesnd_play_interface_sound(sound);
    return ade_args_push(L, "b", true);
}

int l_Audio_playMusic_f(lua_State* L)
{
    const char* filename = nullptr;
    // Still read although it is not used, because looping comes after it in the argument list.
    float volume = 1.0f;
    bool looping = true;
    if (!ade_args_read(L, "s|fb", &filename, &volume, &looping)) {
        return ade_args_push(L, "i", -1);
    }
    // The volume is the player's music volume, whatever the script asks.
    (void)volume;
    // Tested before the file is opened: a closed stream layer, disabled sound or a refusal by
    // script_may_keep_file all answer -1, the same as a file that cannot be opened.
    if (!audiostream_is_inited() || !Sound_enabled || !script_may_keep_file()) {
        return ade_args_push(L, "i", -1);
    }
    // Menu music: an extension of two or more letters is dropped.
    const os::dialogs::ErrorsRefuseScope refusals;
    const int stream = audio_stream_open(filename, ASF_MENUMUSIC);
    if (stream < 0) {
        return ade_args_push(L, "i", -1);
    }
    // The player's setting is limited to 0 to 1 before it reaches the stream.
    audio_stream_play(stream, sound_script_clamp(Music_volume, 0.0f, 1.0f), looping);
    // The script gets the bare stream number, not a handle object, and passes it to stopMusic or
    // pauseMusic later.
    return ade_args_push(L, "i", stream);
}

bool stream_in_use(int stream)
{
    // The order matters: the range and the state of the stream layer are settled before
    // audio_stream_is_paused is asked about the number. Its answer of -1 is taken as a stream that
    // is not in use; paused and playing streams both count as in use.
    return stream >= 0 && stream < MAX_AUDIO_STREAMS && audiostream_is_inited() &&
           audio_stream_is_paused(stream) != -1;
}

int l_Audio_stopMusic_f(lua_State* L)
{
    int stream = -1;
    bool fade = false;
    const char* music_type = nullptr;
    if (!ade_args_read(L, "i|bs", &stream, &fade, &music_type)) {
        return 0;
    }
    // The cast makes one comparison cover both ends: -1 becomes the largest unsigned value and is
    // refused like a number that is too high. This comes before the music type is looked at, so
    // the number must be in range even when a type is given.
    if (static_cast<unsigned int>(stream) >= static_cast<unsigned int>(MAX_AUDIO_STREAMS)) {
        return 0;
    }
    if (music_type != nullptr) {
        // The screens' own music is theirs to stop; this stops none of it.
        if (stricmp_ascii(music_type, "briefing") != 0 && stricmp_ascii(music_type, "credits") != 0 &&
            stricmp_ascii(music_type, "mainhall") != 0) {
            report_lua_error(L, "Invalid music type (%s) passed to stopMusic", music_type);
        }
        return 0;
    }
    // The script may hold the number of a stream that has been closed since; such a number is
    // ignored without a report.
    if (stream_in_use(stream)) {
        audio_stream_close(stream, fade);
    }
    return 0;
}

int l_Audio_pauseMusic_f(lua_State* L)
{
    int stream = -1;
    bool pause = false;
    if (!ade_args_read(L, "ib", &stream, &pause)) {
        return 0;
    }
    // Only -1 stands for all streams; other negative numbers fail stream_in_use and do nothing.
    // playMusic also answers -1 when it fails, so a script that passes that result on reaches this
    // branch.
    if (stream == -1) {
        if (pause) {
            audio_stream_pause_all();
        } else {
            audio_stream_unpause_all();
        }
    } else if (stream_in_use(stream)) {
        if (pause) {
            audio_stream_pause(stream);
        } else {
            audio_stream_unpause(stream);
        }
    }
    return 0;
}

int l_Audio_openAudioStream_f(lua_State* L)
{
    const char* filename = nullptr;
    enum_h type;
    if (!ade_args_read(L, "so", &filename, l_Enum().value_target(&type))) {
        return ade_args_push(L, "o", l_AudioStream().wrap_value(audio_stream_h()));
    }
    int kind = -1;
    // Translates the script's enumeration value into the stream kind of the sound layer. The three
    // constants have to match the index that the enumeration handles carry.
    switch (type.index) {
    case Enum_eventmusic:
        kind = ASF_EVENTMUSIC;
        break;
    case Enum_menumusic:
        kind = ASF_MENUMUSIC;
        break;
    case Enum_voice:
        kind = ASF_VOICE;
        break;
    default:
        // An enumeration of another kind is reported and answered with the invalid handle before
        // any file is opened.
        report_lua_error(L, "Invalid audio stream type %d.", type.index);
        return ade_args_push(L, "o", l_AudioStream().wrap_value(audio_stream_h()));
    }
    // Starts as the invalid handle and stays so when script_may_keep_file refuses. Opening does
    // not start playback here, unlike playMusic.
    audio_stream_h handle;
    if (script_may_keep_file()) {
        const os::dialogs::ErrorsRefuseScope refusals;
        handle.stream = audio_stream_open(filename, kind);
    }
    return ade_args_push(L, "o", l_AudioStream().wrap_value(handle));
}

// Reading and assigning both come to the one function given here, which tells them apart with
// ade_setting.
const ade_virtvar_registrar Audio_MasterVoiceVolume("MasterVoiceVolume", &l_Audio_MasterVoiceVolume_f, l_Audio(),
    nullptr, "The current master voice volume. This property is read-only.", "number", "The volume in the range from 0 to 1");
const ade_virtvar_registrar Audio_MasterEventMusicVolume("MasterEventMusicVolume", &l_Audio_MasterEventMusicVolume_f,
    l_Audio(), nullptr, "The current master event music volume. This property is read-only.", "number",
    "The volume in the range from 0 to 1");
const ade_function_registrar Audio_getSoundentry("getSoundentry", &l_Audio_getSoundentry_f, l_Audio(),
    "string/number",
    "Return a sound entry matching the specified index or name. If you are using a number then the first valid "
    "index is 1",
    "soundentry", "soundentry or invalid handle on error");
const ade_function_registrar Audio_loadSoundfile("loadSoundfile", &l_Audio_loadSoundfile_f, l_Audio(),
    "string filename", "Loads the specified sound file", "soundfile", "A soundfile handle");
const ade_function_registrar Audio_playSound("playSound", &l_Audio_playSound_f, l_Audio(), "soundentry",
    "Plays the specified sound entry handle", "sound", "A handle to the playing sound");
const ade_function_registrar Audio_playLoopingSound("playLoopingSound", &l_Audio_playLoopingSound_f, l_Audio(),
    "soundentry", "Plays the specified sound as a looping sound", "sound", "A handle to the playing sound or invalid handle if playback failed");
const ade_function_registrar Audio_play3DSound("play3DSound", &l_Audio_play3DSound_f, l_Audio(),
    "soundentry, [vector source, vector listener]", "Plays the specified sound entry handle. Source if by default 0, 0, 0 and listener is by default the current viewposition",
    "sound3D", "A handle to the playing sound");
// The defaults in this text repeat the starting values in l_Audio_playGameSound_f (pan 0, volume
// 100, priority 0, no voice message), so the two have to be changed together.
const ade_function_registrar Audio_playGameSound("playGameSound", &l_Audio_playGameSound_f, l_Audio(),
    "sound index, [number Panning = 0.0 /* -1.0 left to 1.0 right */, number Volume = 100 /* in percent */, number "
    "Priority = 0 /* 0-3 */, boolean VoiceMessage = false]",
    "Plays a sound from #Game Sounds in sounds.tbl. A priority of 0 indicates that the song must play; 1-3 will "
    "specify the maximum number of that sound that can be played",
    "boolean", "True if sound was played, false if not (Replaced with a sound instance object in the future)");
const ade_function_registrar Audio_playInterfaceSound("playInterfaceSound", &l_Audio_playInterfaceSound_f, l_Audio(),
    "sound index", "Plays a sound from #Interface Sounds in sounds.tbl", "boolean", "True if sound was played, false if not");
const ade_function_registrar Audio_playInterfaceSoundByName("playInterfaceSoundByName",
    &l_Audio_playInterfaceSoundByName_f, l_Audio(), "string name",
    "Plays a sound from #Interface Sounds in sounds.tbl by specifying the name of the sound entry. Sounds using the "
    "retail sound syntax can be accessed by specifying the index number as a string.",
    "boolean", "True if sound was played, false if not");
const ade_function_registrar Audio_playMusic("playMusic", &l_Audio_playMusic_f, l_Audio(),
    "string Filename, [number volume = 1.0, boolean looping = true]",
    "Plays a music file using MV2Open's builtin music system. Volume is currently ignored, uses players music "
    "volume setting. Files passed to this function are looped by default.",
    "number", "Audiohandle of the created audiostream, or -1 on failure");
const ade_function_registrar Audio_stopMusic("stopMusic", &l_Audio_stopMusic_f, l_Audio(),
    "number audiohandle, [boolean fade = false, string music_type /* briefing|credits|mainhall */]",
    "Stops a playing music file, provided audiohandle is valid. If the 3rd arg is set to one of briefing,credits,"
    "mainhall then that music will be stopped instead of the audiohandle (the audiohandle is ignored).",
    nullptr, nullptr);
const ade_function_registrar Audio_pauseMusic("pauseMusic", &l_Audio_pauseMusic_f, l_Audio(),
    "number audiohandle, boolean pause",
    "Pauses or unpauses a playing music file, provided audiohandle is valid. The boolean argument should be true to "
    "pause and false to unpause. If the audiohandle is -1, *all* audio streams are paused or unpaused.",
    nullptr, nullptr);
// The stream type is required, as the function's argument format has no optional part; leaving it
// out gives the invalid handle.
const ade_function_registrar Audio_openAudioStream("openAudioStream", &l_Audio_openAudioStream_f, l_Audio(),
    "string fileName, enumeration stream_type /* AUDIOSTREAM_* values */",
    "Opens an audio stream of the specified file and type. An audio stream is meant for more long time sounds since "
    "they are streamed from the file instead of loaded in its entirety.",
    "audio_stream", "A handle to the opened stream or invalid on error");

} // namespace
