// Game sounds named by meaning: the entries of the sound tables ("sounds.tbl"
// and "*-snd.tbm") with the typed handles that tables and code hold for them,
// the lookups by name, number and file, the choice of the file an entry plays
// next, the readers of sound references in other tables, and the playing of
// interface sounds. The same tables give each species its flyby sounds and
// define the named sound environments. Main thread only.
#pragma once

#include "globalincs/id.h"
#include "globalincs/pstypes.h"
#include "sound/sound.h"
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
    sound_load_id load_id;   // the loaded sound, -1 while not loaded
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
    EnhancedSoundData enhanced_sound_data;
};

// The game sounds and the interface sounds, in table order across all files.
extern std::vector<game_snd> Snds;
extern std::vector<game_snd> Snds_iface;
// Per interface sound, the instance gamesnd_play_interface_sound started
// last (-1 none); always as long as Snds_iface.
extern std::vector<sound_instance_id> Snds_iface_handle;

// ---- Reading the tables ----

// Reads "sounds.tbl", then every "*-snd.tbm" in sorted order.
void gamesnd_parse_soundstbl();
// Reads one table file into the tables. A null name throws the parse
// exception "Invalid filename"; a parse exception inside the file ends that
// file (logged) and keeps what was read before it.
void gamesnd_parse_sounds_file(const char* filename);
// Reads one entry that starts with tag into gs. sounds, when given, is the
// table names are looked up in ("+nocreate" modifies an entry of it). True
// when gs is a new entry the caller must append; false when an existing entry
// was modified or the entry is to be dropped.
bool gamesnd_parse_line(game_snd* gs, const char* tag, std::vector<game_snd>* sounds = nullptr);
// The names of the species that no table gave both flyby sounds.
std::vector<QRT_string> gamesnd_species_missing_flyby();

// When tag is next: reads the rest of the line as a sound name into *dest
// (none when unknown, with the parse warning "Could not find game sound with
// name '%s'!"; the text "-1" is none without a warning). Returns true when
// the tag was there and the sound was found or was "-1". Without the tag
// *dest is left alone and the result is false.
bool gamesnd_parse_sound_reference(const char* tag, gamesnd_id* dest);
// The same for an optional "+Intercom sound:" naming an interface sound.
void gamesnd_parse_intercom_sound(interface_snd_id* dest);
// When tag is next: unless no_count, an integer count; then the names on the
// rest of the line (blank-separated, quotes allowed), the i-th into slot i of
// dest (grown with -1 as needed); unknown names stay -1 with a warning. A
// count different from the list's size is logged with list_name.
void gamesnd_parse_iface_sound_list(const char* tag, std::vector<interface_snd_id>& dest, const char* list_name,
    bool no_count = false);

// ---- Lookups ----

// Index of the first entry named name (without regard to case); -1 for a
// null or empty name, for the text "-1", or when none matches.
int gamesnd_lookup_by_name(const char* name, const std::vector<game_snd>& sounds);
// The entry whose name is the number written in decimal, or none.
gamesnd_id gamesnd_get_by_number(int number);
interface_snd_id gamesnd_iface_get_by_number(int number);
// The game sound of that name; otherwise the first one-file entry whose file
// name matches (up to the file's extension, without regard to case); none for
// a null or empty text.
gamesnd_id gamesnd_lookup_by_file(const char* name);
// The same over the interface sounds.
interface_snd_id gamesnd_iface_lookup_by_file(const char* name);

// True for a handle inside Snds.
bool gamesnd_game_sound_valid(gamesnd_id sound);
// The entry of a handle; a handle outside the table is a programming error.
game_snd* gamesnd_entry_for_handle(gamesnd_id handle);
game_snd* gamesnd_iface_entry_for_handle(interface_snd_id handle);

// ---- Playing ----

// The file to play next (random or in sequence); updates last_entry_index.
game_snd_entry* gamesnd_choose_entry(game_snd* gs);
// Stops the instance this interface sound started last and plays it again
// without position; the new instance.
sound_instance_id gamesnd_play_interface_sound(interface_snd_id sound);
// Interface sounds 10 and 17.
void gamesnd_play_iface_10();
void gamesnd_play_iface_17();
// Loads the entry's files that are not loaded yet; the longest file's length
// in milliseconds divided by the largest pitch.
float gamesnd_entry_max_duration(game_snd* gs);

// Plays interface sound 30 once more at the volume, as a raw sound, stopping
// the one this started before while it still plays. The new instance (-1
// when the table has no sound 30 or it does not play).
sound_instance_id gamesnd_replay_interface_sound(float volume);
