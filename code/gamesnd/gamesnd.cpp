/*
 * Finds entries in the two sound tables by name, number or file, hands out indexes into them as
 * typed handles, and plays interface sounds. Numbers are turned into text and file lookups try the
 * name first, so both go through gamesnd_lookup_by_name. Handles are range-checked when they are
 * turned back into entries, since the tables may be shorter than the code expects.
 * Snds_iface_handle runs parallel to Snds_iface and remembers the last instance of each sound, so
 * code that grows one must grow the other. Files are loaded on first need in the duration and
 * replay functions, which keep the load id in the entry.
 */
#include "gamesnd/gamesnd.h"

#include "parse/string_utils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::vector<game_snd> Snds;
std::vector<game_snd> Snds_iface;
std::vector<sound_instance_id> Snds_iface_handle;

int gamesnd_lookup_by_name(const char* name, const std::vector<game_snd>& sounds)
{
    // The text "-1" is reserved for no sound, so gamesnd_get_by_number(-1) ends here as well.
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, "-1") == 0) {
        return -1;
    }
    return find_index_by_name(sounds, name, [](const game_snd& sound) { return sound.name.c_str(); });
}

namespace {

int gamesnd_index_by_number(int number, const std::vector<game_snd>& sounds)
{
    // The number is a name in decimal, not an index: 7 finds the entry called "7" wherever it
    // stands. Sixteen characters hold the longest 32-bit value, "-2147483648", and its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%i", number);
    return gamesnd_lookup_by_name(text, sounds);
}

// A text matches a file name up to the name's last '.' (so "beep", "beep.ogg"
// and "beeper" all match "beep.wav"); a name without '.' must match whole.
bool gamesnd_file_matches(const char* text, const char* file_name)
{
    const char* dot = std::strrchr(file_name, '.');
    if (dot == nullptr) {
        // An empty file name has no dot either and so equals only an empty text, which the caller
        // has already turned away.
        return stricmp_ascii(text, file_name) == 0;
    }
    // For "engine.loop.wav" the compared length is 11, so the text must begin with "engine.loop".
    return strnicmp_ascii(text, file_name, static_cast<std::size_t>(dot - file_name)) == 0;
}

// By name, else the first one-file entry whose file matches; -1 none.
int gamesnd_index_by_file(const char* name, const std::vector<game_snd>& sounds)
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    const int by_name = gamesnd_lookup_by_name(name, sounds);
    if (by_name >= 0) {
        return by_name;
    }
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const game_snd& entry = sounds[i];
        // Entries with several files are passed over and can be reached only by their own name.
        if (entry.sound_entries.size() == 1 && gamesnd_file_matches(name, entry.sound_entries[0].file_name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

gamesnd_id gamesnd_get_by_number(int number)
{
    return gamesnd_id(gamesnd_index_by_number(number, Snds));
}

interface_snd_id gamesnd_iface_get_by_number(int number)
{
    Assertion(Snds_iface.size() == Snds_iface_handle.size(), "Snds_iface.size() == Snds_iface_handle.size()");
    return interface_snd_id(gamesnd_index_by_number(number, Snds_iface));
}

gamesnd_id gamesnd_lookup_by_file(const char* name)
{
    return gamesnd_id(gamesnd_index_by_file(name, Snds));
}

interface_snd_id gamesnd_iface_lookup_by_file(const char* name)
{
    Assertion(Snds_iface.size() == Snds_iface_handle.size(), "Snds_iface.size() == Snds_iface_handle.size()");
    return interface_snd_id(gamesnd_index_by_file(name, Snds_iface));
}

bool gamesnd_game_sound_valid(gamesnd_id sound)
{
    // The explicit lower bound also rejects negative values other than -1, which must never become
    // an index.
    return sound.isValid() && sound.value() >= 0 && sound.value() < static_cast<int>(Snds.size());
}

game_snd* gamesnd_entry_for_handle(gamesnd_id handle)
{
    Assertion(handle.isValid(), "Invalid game sound handle detected!");
    Assertion(handle.value() < static_cast<int>(Snds.size()), "Invalid game sound handle %d detected!",
        handle.value());
    if (!gamesnd_game_sound_valid(handle)) {
        return nullptr;
    }
    // The pointer leads into the vector, so it must not be kept across anything that appends to
    // Snds.
    return &Snds[static_cast<std::size_t>(handle.value())];
}

game_snd* gamesnd_iface_entry_for_handle(interface_snd_id handle)
{
    Assertion(handle.isValid(), "Invalid interface sound handle detected!");
    Assertion(handle.value() < static_cast<int>(Snds_iface.size()), "Invalid interface sound handle %d detected!",
        handle.value());
    if (!handle.isValid() || handle.value() < 0 || handle.value() >= static_cast<int>(Snds_iface.size())) {
        return nullptr;
    }
    return &Snds_iface[static_cast<std::size_t>(handle.value())];
}

game_snd_entry* gamesnd_choose_entry(game_snd* gs)
{
    Assertion(!gs->sound_entries.empty(), "No sound entries found in game sound! This may not happen!");
    if (gs->sound_entries.empty()) {
        return nullptr;
    }
    const std::size_t count = gs->sound_entries.size();
    std::size_t index = 0;
    switch (gs->cycle_type) {
    case GAME_SND_CYCLE_RANDOM:
        // Both ends of the range are inclusive, hence count - 1. The same file may be drawn twice
        // in a row.
        if (count > 1) {
            index = util::uniform_int_range(0, static_cast<std::uint32_t>(count - 1)).next();
        }
        break;
    case GAME_SND_CYCLE_SEQUENTIAL:
        // With three files the indexes run 0, 1, 2, 0: after index 2, (2 + 1) % 3 gives 0. The
        // initial -1 starts at the first file.
        index = gs->last_entry_index < 0 ? 0 : static_cast<std::size_t>(gs->last_entry_index + 1) % count;
        break;
    default:
        break;
    }
    gs->last_entry_index = static_cast<int>(index);
    return &gs->sound_entries[index];
}

sound_instance_id gamesnd_play_interface_sound(interface_snd_id sound)
{
    Assertion(Snds_iface.size() == Snds_iface_handle.size(), "Snds_iface.size() == Snds_iface_handle.size()");
    game_snd* gs = gamesnd_iface_entry_for_handle(sound);
    if (gs == nullptr || static_cast<std::size_t>(sound.value()) >= Snds_iface_handle.size()) {
        return sound_instance_id();
    }
    // A reference, so that the new instance stored below is the one stopped by the next call. A
    // valid handle says only that an instance was started, not that it still plays.
    sound_instance_id& handle = Snds_iface_handle[static_cast<std::size_t>(sound.value())];
    if (handle.isValid()) {
        snd_stop_instance(handle);
    }
    handle = snd_play_2d(gs, 0.0f, 1.0f, 1, false);
    return handle;
}

void gamesnd_play_iface_10()
{
    // Here 10 is a position in Snds_iface, unlike the number given to gamesnd_iface_get_by_number,
    // which is a name.
    gamesnd_play_interface_sound(interface_snd_id(10));
}

void gamesnd_play_iface_17()
{
    gamesnd_play_interface_sound(interface_snd_id(17));
}

float gamesnd_entry_max_duration(game_snd* gs)
{
    int longest = 0;
    for (game_snd_entry& entry : gs->sound_entries) {
        if (!entry.load_id.isValid()) {
            // The id stays in the entry, so later calls do not load the file again. A file that
            // fails to load adds nothing to the length.
            entry.load_id = snd_load_entry(&entry, gs->flags);
        }
        if (entry.load_id.isValid()) {
            longest = std::max(longest, snd_get_duration(entry.load_id));
        }
    }
    const float max_pitch = gs->pitch_range.max();
    // A parsed entry's pitch is at least 0.0001; an entry built in code may
    // keep the range's 0, which would give no finite length.
    return max_pitch > 0.0f ? static_cast<float>(longest) / max_pitch : static_cast<float>(longest);
}

namespace {

constexpr int Replayed_interface_sound = 30;
// Kept apart from Snds_iface_handle, so this replay and gamesnd_play_interface_sound do not stop
// each other's instances.
sound_instance_id Replay_instance;

} // namespace

sound_instance_id gamesnd_replay_interface_sound(float volume)
{
    if (snd_is_inited() && Replay_instance.isValid() && snd_instance_is_playing(Replay_instance)) {
        snd_stop_instance(Replay_instance);
    }
    // Cleared before the checks so that each early return below yields no instance.
    Replay_instance = sound_instance_id();

    const interface_snd_id handle(Replayed_interface_sound);
    // The table comes from data: a short one is a warning, not a stop.
    if (handle.value() >= static_cast<int>(Snds_iface.size())) {
        report_warning(LOCATION, "Invalid interface sound handle %d detected!", handle.value());
        return Replay_instance;
    }
    game_snd* gs = &Snds_iface[static_cast<std::size_t>(handle.value())];
    game_snd_entry* entry = gamesnd_choose_entry(gs);
    if (entry == nullptr) {
        return Replay_instance;
    }
    if (!entry->load_id.isValid()) {
        entry->load_id = snd_load_entry(entry, gs->flags);
    }
    if (entry->load_id.isValid()) {
        Replay_instance = snd_play_entry_raw(entry->load_id, 0.0f, volume);
    }
    return Replay_instance;
}
