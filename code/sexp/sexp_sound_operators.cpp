// Sound and music operators. Nothing here fails loudly: a bad argument is a
// warning or nothing, and the sound state stays as it was.
#include "sexp/sexp_sound_operators.h"

#include "sexp/sexp.h"
#include "sexp/sexp_actions_local.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_mission_actions.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"

#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "mission/missionlevel.h"
#include "mission/missionparse.h"
#include "network/multi_sexp.h"
#include "render/3d.h"
#include "sound/audiostr.h"
#include "sound/ds.h"
#include "sound/sound.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

// Open stream handles, with -1 for a closed one. Position 0 belongs to the stream used when no
// variable is given; later positions belong to streams whose handle number is kept in a variable.
// It is empty until the first load, which sets up position 0 before anything else.
std::vector<int> Sexp_music_handles;

namespace
{

using sexp_actions::node_is_true;
using sexp_actions::read_number;

constexpr int MUSIC_STREAM_TYPE = 2;
constexpr int EFFECTS_STREAM_TYPE = 0;
constexpr int RECORD_FILE_LENGTH = 64;

// Used for warning text, so an index outside the table gives an empty string where reading the
// table would go out of bounds.
const char* variable_name(int variable)
{
    return variable >= 0 && variable < MAX_SEXP_VARIABLES ? Sexp_variables[variable].variable_name : "";
}

// The number variable a handle argument names; -2 (after the warning) for
// any other argument, -1 for none.
int handle_variable(int node, const char* op)
{
    if (node < 0) {
        return -1;
    }
    const int index = node_variable_index(node);
    // The index is checked before it is used on the table, and the same test picks the warning's
    // text. The result -2 is kept apart from -1 so that callers give up, where -1 would make them
    // act on the default stream.
    if (index < 0 || !(Sexp_variables[index].type & SEXP_VARIABLE_NUMBER)) {
        report_warning(LOCATION, "%s: Variable %s must be a number variable!", op,
            index >= 0 ? Sexp_variables[index].variable_name : CTEXT(node));
        return -2;
    }
    return index;
}

// The variable a host's record names for a stream's handle: one in use on
// this machine, else none (-1), since storing a handle asserts that the
// variable is in use.
int replay_variable(int variable, const char* op_name)
{
    if (variable < 0) {
        return -1;
    }
    // The index comes over the network, so its range is checked before the table is read. Falling
    // back to -1 makes the replay act on the stream at position 0.
    if (variable >= MAX_SEXP_VARIABLES || !(Sexp_variables[variable].type & SEXP_VARIABLE_SET)) {
        log_printf("%s: variable %d from the host names no variable; the handle is not stored\n", op_name, variable);
        return -1;
    }
    return variable;
}

void play_table_sound(int sound, const vec3d& pos)
{
    // Covers both a sound that was not found and an index received from the host that this
    // machine's table does not reach.
    if (sound < 0 || sound >= static_cast<int>(Snds.size())) {
        return;
    }
    game_snd* gs = &Snds[static_cast<std::size_t>(sound)];
    // Either attenuation distance above 0 makes the sound positional. Otherwise it plays flat and
    // pos is ignored.
    if (gs->attenuation_start > 0 || gs->attenuation_end > 0) {
        snd_play_positional(gs, &pos, &View_position, 0.0f, 1.0f);
    } else {
        snd_play_2d(gs, 0.0f, 1.0f);
    }
}

} // namespace

int sexp_music_handle_position(int variable)
{
    // Without a variable the answer is position 0, provided a load has ever set it up. That
    // position may hold -1, so callers must still check the handle itself.
    if (variable < 0) {
        return Sexp_music_handles.empty() ? -1 : 0;
    }
    if (variable >= MAX_SEXP_VARIABLES) {
        return -1;
    }
    // The variable holds the handle as decimal text. The whole text must be a number that fits an
    // int: "12" is looked up, while "12a", an empty text and an overflowing number all give -1.
    const char* text = Sexp_variables[variable].text;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // A closed handle's "-1" names no stream.
    if (end == text || *end != '\0' || errno != 0 || value < 0 || value > INT_MAX) {
        return -1;
    }
    // The search starts at 1 so that a variable that happens to hold the default stream's number
    // cannot take that stream over.
    for (std::size_t i = 1; i < Sexp_music_handles.size(); ++i) {
        if (Sexp_music_handles[i] == static_cast<int>(value)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void sexp_music_load(const char* filename, int type, int variable)
{
    if (Cmdline_nomusic || filename == nullptr || filename[0] == '\0') {
        return;
    }
    // Position 0 is reserved first even when this load is for a variable; otherwise the variable's
    // stream would land there and be taken for the default one.
    if (Sexp_music_handles.empty()) {
        Sexp_music_handles.push_back(-1);
    }
    int position = sexp_music_handle_position(variable);
    // Reached only with a variable, since position 0 exists by now. A variable that names no open
    // stream gets a new entry at the end: the first such load, opening handle 7, leaves the list
    // as -1, 7 and the variable as "7".
    if (position < 0) {
        Sexp_music_handles.push_back(-1);
        position = static_cast<int>(Sexp_music_handles.size()) - 1;
    }
    // The reference is taken after the last push_back, because growing the vector could move its
    // elements and leave an earlier reference dangling.
    int& handle = Sexp_music_handles[static_cast<std::size_t>(position)];
    // Loading into a position that is in use replaces its stream, so the old one is closed before
    // its handle is overwritten.
    if (handle >= 0) {
        audio_stream_close(handle, true);
    }
    handle = audio_stream_open(filename, type < 0 ? MUSIC_STREAM_TYPE : type);
    // The text written here is what sexp_music_handle_position later searches for, so it must
    // match the list entry. A negative handle is stored too, and the lookup then rejects it.
    if (variable >= 0) {
        sexp_variable_set_value(variable, std::to_string(handle).c_str());
    }
}

void sexp_music_start(bool loop, int variable)
{
    if (Cmdline_nomusic) {
        return;
    }
    const int position = sexp_music_handle_position(variable);
    // This also happens when the load just before did nothing, for example because of an empty
    // file name.
    if (position < 0) {
        if (variable < 0) {
            report_warning(LOCATION, "In sexp_start_music, unable to find a default music index?!?!");
        } else {
            report_warning(LOCATION, "In sexp_start_music, no music handle index available for variable %s!",
                variable_name(variable));
        }
        return;
    }
    const int handle = Sexp_music_handles[static_cast<std::size_t>(position)];
    if (handle < 0) {
        report_warning(LOCATION, "In sexp_start_music, music handle was unavailable!");
        return;
    }
    // A stream that is already playing is left alone, so a second start neither restarts it nor
    // changes its looping.
    if (!audio_stream_is_playing(handle)) {
        audio_stream_play(handle, Music_volume * aav_music_volume, loop);
    }
}

void sexp_music_stop(bool fade, int variable)
{
    if (Cmdline_nomusic) {
        return;
    }
    const int position = sexp_music_handle_position(variable);
    // With no variable and nothing loaded there is nothing to stop, so that case passes silently.
    // A warning is given only when a variable was named.
    if (position < 0) {
        if (variable >= 0) {
            report_warning(LOCATION, "In sexp_stop_music, variable %s did not store a valid music handle!",
                variable_name(variable));
        }
        return;
    }
    int& handle = Sexp_music_handles[static_cast<std::size_t>(position)];
    if (handle >= 0) {
        audio_stream_close(handle, fade);
        // The entry stays in the list as -1, because erasing it would shift the others and could
        // move one into position 0.
        handle = -1;
    }
    if (variable >= 0) {
        // Overwrites the old number so that the variable cannot match some later stream that is
        // given the same handle.
        sexp_variable_set_value(variable, "-1");
    }
}

void sexp_music_pause(bool pause, int variable)
{
    if (Cmdline_nomusic) {
        return;
    }
    const int position = sexp_music_handle_position(variable);
    if (position < 0) {
        if (variable >= 0) {
            report_warning(LOCATION, "In sexp_pause_unpause_music, variable %s did not store a valid music handle!",
                variable_name(variable));
        }
        return;
    }
    const int handle = Sexp_music_handles[static_cast<std::size_t>(position)];
    if (handle < 0) {
        return;
    }
    // The stream's real state is asked first, so pausing twice or resuming a stream that is not
    // paused does nothing.
    const bool paused = audio_stream_is_paused(handle) != 0;
    if (pause && !paused) {
        audio_stream_pause(handle);
    } else if (!pause && paused) {
        audio_stream_unpause(handle);
    }
}

void sexp_music_close_all()
{
    for (const int handle : Sexp_music_handles) {
        if (handle >= 0) {
            audio_stream_close(handle, false);
        }
    }
    // Clearing drops position 0 too, so the next load starts the list afresh. Until then every
    // lookup gives -1.
    Sexp_music_handles.clear();
}

namespace
{

// A mission start closes what the last mission's operators left open.
const bool Mission_level_hook_installed = [] {
    Mission_level_services.sexp_sounds_close = sexp_music_close_all;
    return true;
}();

} // namespace

void sexp_play_sound_from_table(int node)
{
    int n = node;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool is_nan = false;
    bool is_nan_forever = false;
    // The call moves n past the three coordinates, so afterwards n stands at the sound argument. A
    // coordinate that is not a number stops the operator before anything is played or sent.
    eval_number_triple(&n, &x, &y, &z, &is_nan, &is_nan_forever);
    if (is_nan || is_nan_forever) {
        return;
    }
    const int sound = sexp_game_sound(n);
    vec3d pos;
    pos.x = x;
    pos.y = y;
    pos.z = z;
    play_table_sound(sound, pos);
    sexp_network_packet& packet = Current_sexp_network_packet;
    // The three coordinates go first and the sound last; multi_sexp_play_sound_from_table_replay
    // reads them in that order, so both must change together.
    packet.start_callback();
    packet.send_float(x);
    packet.send_float(y);
    packet.send_float(z);
    packet.send_int(sound);
    packet.end_callback();
}

void multi_sexp_play_sound_from_table_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    vec3d pos;
    int sound = -1;
    // The reads stop at the first missing field, and a record cut short plays nothing.
    if (!packet.get_float(pos.x) || !packet.get_float(pos.y) || !packet.get_float(pos.z) ||
        !packet.get_int(sound)) {
        return;
    }
    // A sound outside this machine's table plays nothing.
    play_table_sound(sound, pos);
}

void sexp_play_sound_from_file(int node)
{
    if (node < 0) {
        return;
    }
    const char* filename = CTEXT(node);
    const int loop_node = CDR(node);
    const int type_node = CDR(loop_node);
    const int variable_node = CDR(type_node);
    const bool loop = loop_node >= 0 && eval_sexp(loop_node) != 0;
    // A nonzero type argument selects the effects stream. Zero or no argument selects music.
    const int type = type_node >= 0 && eval_sexp(type_node) != 0 ? EFFECTS_STREAM_TYPE : MUSIC_STREAM_TYPE;
    const int variable = handle_variable(variable_node, "play-sound-from-file");
    // Leaves before anything is loaded or sent, so a wrong variable has no effect here or on the
    // other machines.
    if (variable == -2) {
        return;
    }
    // Loading must come first: starting looks the stream up through the list and the variable, and
    // both are filled in by the load.
    sexp_music_load(filename, type, variable);
    sexp_music_start(loop, variable);
    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_string(filename);
    packet.send_bool(loop);
    packet.send_int(type);
    packet.send_int(variable);
    packet.end_callback();
}

void multi_sexp_play_sound_from_file_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    char filename[RECORD_FILE_LENGTH];
    bool loop = false;
    int type = MUSIC_STREAM_TYPE;
    int variable = -1;
    if (!packet.get_string(filename, RECORD_FILE_LENGTH) || !packet.get_bool(loop) || !packet.get_int(type) ||
        !packet.get_int(variable)) {
        return;
    }
    // A type that names no kind of stream opens none.
    if (type < ASF_SOUNDFX || type > ASF_VOICE) {
        log_printf("play-sound-from-file: stream type %d from the host ignored\n", type);
        return;
    }
    variable = replay_variable(variable, "play-sound-from-file");
    sexp_music_load(filename, type, variable);
    sexp_music_start(loop, variable);
}

void sexp_close_sound_from_file(int node)
{
    // Fading is the default when no argument is given. A given one fades only on true or known
    // true, so any other result cuts the sound off at once.
    bool fade = true;
    if (node >= 0) {
        const int value = eval_sexp(node);
        fade = value == SEXP_TRUE || value == SEXP_KNOWN_TRUE;
    }
    const int variable = handle_variable(CDR(node), "close-sound-from-file");
    if (variable == -2) {
        return;
    }
    sexp_music_stop(fade, variable);
    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_bool(fade);
    packet.send_int(variable);
    packet.end_callback();
}

void multi_sexp_close_sound_from_file_replay()
{
    bool fade = true;
    int variable = -1;
    // Both fields must arrive before anything is stopped, in the order in which
    // sexp_close_sound_from_file sends them.
    if (Current_sexp_network_packet.get_bool(fade) && Current_sexp_network_packet.get_int(variable)) {
        sexp_music_stop(fade, replay_variable(variable, "close-sound-from-file"));
    }
}

void sexp_pause_sound_from_file(int node)
{
    if (node < 0) {
        return;
    }
    const bool pause = node_is_true(node);
    const int variable = handle_variable(CDR(node), "pause-sound-from-file");
    if (variable == -2) {
        return;
    }
    // The record is sent whether or not a stream is found here, since each machine looks up its
    // own handle in its own list.
    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_bool(pause);
    packet.send_int(variable);
    packet.end_callback();
    sexp_music_pause(pause, variable);
}

void multi_sexp_pause_sound_from_file_replay()
{
    bool pause = false;
    int variable = -1;
    if (Current_sexp_network_packet.get_bool(pause) && Current_sexp_network_packet.get_int(variable)) {
        sexp_music_pause(pause, replay_variable(variable, "pause-sound-from-file"));
    }
}

void sexp_change_soundtrack(int node)
{
    if (node < 0) {
        return;
    }
    event_music_change_soundtrack(CTEXT(node));
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_string(CTEXT(node));
    Current_sexp_network_packet.end_callback();
}

void multi_sexp_change_soundtrack_replay()
{
    char name[NAME_LENGTH];
    // The name is read into a buffer of fixed length, and nothing changes if it cannot be read.
    if (Current_sexp_network_packet.get_string(name, NAME_LENGTH)) {
        event_music_change_soundtrack(name);
    }
}

void sexp_adjust_audio_volume(int node)
{
    if (node < 0) {
        return;
    }
    const char* name = CTEXT(node);
    // The names must match exactly, capitals included. Anything else leaves the type at -1 and the
    // volumes as they were.
    int type = -1;
    if (std::strcmp(name, "Music") == 0) {
        type = AAV_MUSIC;
    } else if (std::strcmp(name, "Voice") == 0) {
        type = AAV_VOICE;
    } else if (std::strcmp(name, "Effects") == 0) {
        type = AAV_EFFECTS;
    }
    if (type < 0) {
        return;
    }
    // With no further arguments the category returns to full volume with no fade time.
    float level = 1.0f;
    int fade_ms = 0;
    const int level_node = CDR(node);
    if (level_node >= 0) {
        int percent = 0;
        if (!read_number(level_node, percent)) {
            return;
        }
        // Percent becomes a fraction held between 0 and 1: 40 gives 0.4, 150 gives 1 and -20 gives
        // 0. A level or time that cannot be read leaves the volume unchanged.
        level = std::clamp(static_cast<float>(percent) / 100.0f, 0.0f, 1.0f);
        const int time_node = CDR(level_node);
        if (time_node >= 0 && !read_number(time_node, fade_ms)) {
            return;
        }
    }
    snd_aav_init(type, fade_ms, level);
}

void sexp_set_sound_environment(int node)
{
    if (node < 0) {
        return;
    }
    if (std::strcmp(CTEXT(node), "<none>") == 0) {
        snd_sound_env_off();
        return;
    }
    // A name that matches no preset leaves the current environment in place.
    const int id = ds_eax_get_preset_id(CTEXT(node));
    if (id < 0) {
        return;
    }
    sound_env env;
    env.id = id;
    if (ds_query_environment(&env, id) == 0) {
        // The options come in pairs of name and value, so the step is two nodes and a last name
        // without a value is ignored. A value that cannot be read skips its own pair and no other.
        for (int n = CDR(node); n >= 0 && CDR(n) >= 0; n = CDR(CDR(n))) {
            int value = 0;
            if (!read_number(CDR(n), value)) {
                continue;
            }
            // Values are given in thousandths, so 500 means 0.5.
            const float v = static_cast<float>(value) / 1000.0f;
            if (std::strcmp(CTEXT(n), "volume") == 0) {
                env.volume = v;
            } else if (std::strcmp(CTEXT(n), "decay time") == 0) {
                env.decay = v;
            } else if (std::strcmp(CTEXT(n), "damping") == 0) {
                env.damping = v;
            }
        }
    }
    // The id is set again because the query was handed the whole structure and may have written to
    // it.
    env.id = id;
    snd_set_sound_env(&env);
}

void sexp_update_sound_environment(int node)
{
    // These settings go straight to the sound device's effects, so without them there is nothing
    // to adjust.
    if (!Ds_use_eax) {
        return;
    }
    for (int n = node; n >= 0 && CDR(n) >= 0; n = CDR(CDR(n))) {
        int value = 0;
        if (!read_number(CDR(n), value)) {
            continue;
        }
        // Thousandths again, but here the results are held within limits: a volume of 1500 becomes
        // 1.5 and then 1, a decay time of 25000 becomes 25 and then 20, and a damping of 50
        // becomes 0.05 and then 0.1.
        const float v = static_cast<float>(value) / 1000.0f;
        if (std::strcmp(CTEXT(n), "volume") == 0) {
            ds_eax_set_volume(std::clamp(v, 0.0f, 1.0f));
        } else if (std::strcmp(CTEXT(n), "decay time") == 0) {
            ds_eax_set_decay_time(std::clamp(v, 0.1f, 20.0f));
        } else if (std::strcmp(CTEXT(n), "damping") == 0) {
            ds_eax_set_damping(std::clamp(v, 0.1f, 2.0f));
        }
    }
}
