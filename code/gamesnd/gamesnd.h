// Game sounds named by meaning: the entries of the sound tables and the typed
// handles that tables and code hold for them, the lookups by name and file,
// and the reader of sound references in other tables. The sound tables
// themselves are read by the sound start-up; until then the tables are empty
// and every reference by name resolves to none.
#pragma once

#include "globalincs/id.h"
#include "globalincs/pstypes.h"
#include "utils/RandomRange.h"

#include <vector>

struct gamesnd_id_tag {};
// Index into Snds; -1 none.
using gamesnd_id = util::ID<gamesnd_id_tag, int, -1>;
struct interface_snd_id_tag {};
// Index into Snds_iface; -1 none.
using interface_snd_id = util::ID<interface_snd_id_tag, int, -1>;

// One sound file of an entry; an empty name plays nothing.
struct game_snd_entry {
    char file_name[NAME_LENGTH] = {};
    int load_id = -1;        // the loaded sound, -1 while not loaded
    int load_signature = -1; // signature of that loaded sound, -1 none
};

// game_snd::flags
constexpr int GAME_SND_USE_DS3D = 2;       // positional sound
constexpr int GAME_SND_VOICE = 4;          // played at the voice volume
constexpr int GAME_SND_CYCLE_RANDOM = 0;   // game_snd::cycle_type
constexpr int GAME_SND_CYCLE_SEQUENTIAL = 1;

// One entry of the sound tables.
struct game_snd {
    QRT_string name; // tables of the oldest form use decimal numbers
    std::vector<game_snd_entry> sound_entries;
    int attenuation_start = 0;
    int attenuation_end = 0;
    int flags = 0;
    int cycle_type = GAME_SND_CYCLE_SEQUENTIAL;
    int last_entry_index = -1;
    util::uniform_float_range pitch_range;
    util::uniform_float_range volume_range;
    bool preload = false;
};

// The game sounds and the interface sounds, in table order.
extern std::vector<game_snd> Snds;
extern std::vector<game_snd> Snds_iface;

// Index of the first entry named name (without regard to case); -1 for a
// null or empty name, for the text "-1", or when none matches.
int gamesnd_lookup_by_name(const char* name, const std::vector<game_snd>& sounds);

// The game sound of that name; otherwise the first one-file entry whose file
// name matches (up to the file's extension, without regard to case); none for
// a null or empty text.
gamesnd_id gamesnd_lookup_by_file(const char* name);

// True for a handle inside Snds.
bool gamesnd_game_sound_valid(gamesnd_id sound);

// When tag is next: reads the rest of the line as a sound name into *dest
// (none when unknown, with the parse warning "Could not find game sound with
// name '%s'!"; the text "-1" is none without a warning). Returns true when
// the tag was there and the sound was found or was "-1". Without the tag
// *dest is left alone and the result is false.
bool gamesnd_parse_sound_reference(const char* tag, gamesnd_id* dest);
