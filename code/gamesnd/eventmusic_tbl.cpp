// Reading the music tables: soundtracks with their pattern files and measure
// data, and the menu music entries.
#include "gamesnd/eventmusic.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "parse/parselo.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"
#include "sound/sound.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const int New_pattern_order[MAX_PATTERNS] = {0, 12, 13, 1, 6, 2, 7, 3, 4, 5, 10, 8, 9, 11};
const char* const Pattern_names[MAX_PATTERNS] = {"NRML_1", "NRML_2", "NRML_3", "AARV_1", "AARV_2", "EARV_1",
    "EARV_2", "BTTL_1", "BTTL_2", "BTTL_3", "FAIL_1", "VICT_1", "VICT_2", "DEAD_1"};
const char* const Pattern_display_names[MAX_PATTERNS] = {"Normal 1", "Normal 2", "Normal 3", "Ally arrival 1",
    "Ally arrival 2", "Enemy arrival 1", "Enemy arrival 2", "Battle 1", "Battle 2", "Battle 3", "Failure 1",
    "Victory 1", "Victory 2", "Dead 1"};

soundtrack_info Soundtracks[MAX_SOUNDTRACKS];
int Num_soundtracks = 0;
menu_music Spooled_music[MAX_SPOOLED_MUSIC];
int Num_music_files = 0;
float Pattern_num_measures[MAX_SOUNDTRACKS][MAX_PATTERNS];
int Pattern_samples_per_measure[MAX_SOUNDTRACKS][MAX_PATTERNS];
bool Event_music_inited = false;

namespace {

// A file name that stands for no file: "none", "none.wav" and the like.
bool music_name_is_none(const char* name)
{
    // Only the first four characters are compared, so a real music file must not have a name that
    // begins with "none".
    return strnicmp_ascii(name, "none", 4) == 0;
}

// Puts a slot back to defaults. The "none.wav" names let the file check in music_parse_soundtrack
// pass over patterns that no line has filled, even when a later slot is in use.
void music_clear_soundtrack(soundtrack_info& track)
{
    track = soundtrack_info();
    for (char(&fname)[NAME_LENGTH] : track.pattern_fnames) {
        std::strcpy(fname, "none.wav");
    }
}

// One pattern line: the file name, the number of measures and the samples per
// measure, split at blanks, commas and tabs.
void music_parse_pattern_line(int track, int slot)
{
    std::string line;
    copy_to_line_end(line);
    // Mp moves by the full length before the line is cut to 255 characters, so the rest of an
    // overlong line is not parsed as a token.
    Mp += line.size();
    if (line.size() > 255) {
        line.resize(255);
    }

    soundtrack_info& info = Soundtracks[track];
    if (slot < 0 || slot >= MAX_PATTERNS) {
        report_warning(LOCATION, "Too many $Name: entries for soundtrack %s", info.name);
        return;
    }

    // A run of separators counts as one. "battle.wav, 4, 88200" gives three fields, while
    // "battle.wav,,88200" gives two, and 88200 then lands in the measure count.
    const char* const separators = " ,\t";
    std::vector<std::string> fields;
    for (std::size_t at = line.find_first_not_of(separators); at != std::string::npos;
         at = line.find_first_not_of(separators, at)) {
        const std::size_t end = line.find_first_of(separators, at);
        fields.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }

    std::string fname = fields.empty() ? std::string() : fields[0];
    if (fname.size() >= NAME_LENGTH) {
        fname.resize(NAME_LENGTH - 1);
    }
    // Numbers missing from the line keep the values the slot already had, which lets a later table
    // change just the file name of a pattern.
    if (fields.size() > 1) {
        Pattern_num_measures[track][slot] = static_cast<float>(std::atof(fields[1].c_str()));
    }
    if (fields.size() > 2) {
        Pattern_samples_per_measure[track][slot] = std::atoi(fields[2].c_str());
    }
    if (fields.size() != 3) {
        report_warning(LOCATION, "Missing or additional field for soundtrack %s, pattern %s", info.name,
            Pattern_display_names[slot]);
    }

    std::strcpy(info.pattern_fnames[slot], fname.c_str());
    // num_patterns is the highest filled slot plus one, not a count of lines: filling slot 12
    // alone makes it 13. It never shrinks here.
    if (info.num_patterns < slot + 1) {
        info.num_patterns = slot + 1;
    }
}

void music_parse_soundtrack()
{
    char name[NAME_LENGTH];
    require_token("$SoundTrack Name:");
    stuff_string(name, F_NAME, NAME_LENGTH);
    int track = event_music_get_soundtrack_index(name);
    // The flag matters only when the name is unknown. A soundtrack that already exists is modified
    // in place with or without it.
    const bool nocreate = accept_token("+nocreate") != 0;

    const bool full = track < 0 && Num_soundtracks >= MAX_SOUNDTRACKS;
    if (full) {
        report_warning(LOCATION, "Maximum number of soundtracks reached after '%s'; max is '%d'",
            Soundtracks[MAX_SOUNDTRACKS - 1].name, MAX_SOUNDTRACKS);
    }
    // An entry that cannot be stored must still be passed over. The search first looks for the
    // start of another section; if there is none, Mp goes back to where it was and the entry's own
    // end token is sought, so that the last entry of a file does not count as an error.
    if (full || (track < 0 && nocreate)) {
        char* const at = Mp;
        if (!skip_to_line_starting_with_either("#SoundTrack Start", "#Menu Music Start")) {
            Mp = at;
            if (seek_token_before("#SoundTrack End") != 1) {
                throw parse::ParseException("Couldn't find #Soundtrack Start, #Menu Music Start or #Soundtrack End.");
            }
        }
        return;
    }

    if (track < 0) {
        // The slot is counted before its patterns are read, so an exception further on leaves the
        // soundtrack in the list without EMF_VALID being set.
        track = Num_soundtracks++;
        music_clear_soundtrack(Soundtracks[track]);
        std::strcpy(Soundtracks[track].name, name);
    }
    soundtrack_info& info = Soundtracks[track];

    if (accept_token("+Cycle:")) {
        char word[NAME_LENGTH];
        stuff_string(word, F_NAME, NAME_LENGTH);
        if (stricmp_ascii(word, "MV1") == 0) {
            info.flags |= EMF_CYCLE_MV1;
        }
    }

    if (accept_token("+Allied Arrival Overlay:")) {
        bool overlay = true;
        read_bool_token(&overlay);
        if (overlay) {
            info.flags |= EMF_ALLIED_ARRIVAL_OVERLAY;
        } else {
            info.flags &= ~EMF_ALLIED_ARRIVAL_OVERLAY;
        }
    } else {
        // A missing key means the overlay is on, for a modified soundtrack too, so an entry that
        // wants it off has to say so itself.
        info.flags |= EMF_ALLIED_ARRIVAL_OVERLAY;
    }

    if (check_token("$Name:")) {
        // The seek leaves Mp just behind "$Name:", where music_parse_pattern_line expects the file
        // name. Lines are numbered by their order in the entry, and a line beyond the last pattern
        // gets a warning and is skipped.
        for (int line = 0; seek_token_before("$Name:", "#SoundTrack End") == 1; ++line) {
            int slot = -1;
            for (int i = 0; i < MAX_PATTERNS; ++i) {
                if (New_pattern_order[i] == line) {
                    slot = i;
                    break;
                }
            }
            if (slot < 0) {
                report_warning(LOCATION, "Could not find new index for pattern %d of soundtrack '%s'", line,
                    info.name);
                continue;
            }
            music_parse_pattern_line(track, slot);
        }
    } else {
        // Each key is tried once, in slot order, so the lines of an entry must follow the order of
        // Pattern_display_names. A line out of order is still unread when the end token is
        // required below.
        for (int slot = 0; slot < MAX_PATTERNS; ++slot) {
            const std::string token = std::string("$") + Pattern_display_names[slot] + ":";
            if (accept_token(token.c_str())) {
                music_parse_pattern_line(track, slot);
            }
        }
    }

    require_token("#SoundTrack End");

    // One named file that does not exist is enough to leave before EMF_VALID is set. Empty and
    // "none" names do not count as missing.
    for (int slot = 0; slot < info.num_patterns; ++slot) {
        const char* fname = info.pattern_fnames[slot];
        if (fname[0] != '\0' && !music_name_is_none(fname) && !cfile_exists(fname, CF_TYPE_MUSIC)) {
            return;
        }
    }
    info.flags |= EMF_VALID;
}

void music_parse_menumusic()
{
    char name[NAME_LENGTH];
    require_token("$Name:");
    stuff_string(name, F_NAME, NAME_LENGTH);
    const bool nocreate = accept_token("+nocreate") != 0;
    int entry = event_music_get_spooled_music_index(name);

    const bool full = entry < 0 && Num_music_files >= MAX_SPOOLED_MUSIC;
    if (full) {
        report_warning(LOCATION,
            "Could not load spooled music file after '%s' as maximum number of spooled music was reached (Max is %d)",
            Spooled_music[MAX_SPOOLED_MUSIC - 1].name, MAX_SPOOLED_MUSIC);
    }
    if (full || (entry < 0 && nocreate)) {
        // Mp stops at the next entry or at the section's end, where the loop in
        // event_music_parse_musictbl picks up again.
        if (!skip_to_line_starting_with_either("$Name:", "#Menu Music End")) {
            throw parse::ParseException("Couldn't find $Name or #Menu Music End. Music.tbl or -mus.tbm is invalid.\n");
        }
        return;
    }

    if (entry < 0) {
        entry = Num_music_files++;
        Spooled_music[entry] = menu_music();
        std::strcpy(Spooled_music[entry].name, name);
    }
    menu_music& music = Spooled_music[entry];

    // When an existing entry is modified without this key, its earlier file name stays and is
    // looked up again below.
    if (accept_token("$Filename:")) {
        stuff_string(music.filename, F_NAME, NAME_LENGTH);
        if (music_name_is_none(music.filename)) {
            music.filename[0] = '\0';
        }
    }

    // The file is looked up by its base name as either kind of sound file.
    const char* extensions[] = {".ogg", ".wav"};
    if (music.filename[0] != '\0' && cfile_exists_with_extensions(music.filename, CF_TYPE_MUSIC, 2, extensions)) {
        music.flags |= EMF_VALID;
    }
}

} // namespace

void event_music_parse_musictbl(const char* filename)
{
    // An exception ends this file alone: entries stored before it stay, and event_music_init goes
    // on to the next table.
    try {
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        for (;;) {
            const int section = optional_string_one_of(2, "#Soundtrack Start", "#Menu Music Start");
            if (section == 0) {
                music_parse_soundtrack();
            } else if (section == 1) {
                // "#Menu Music End" is left unread, so the file's sections
                // after its first menu music are not read either.
                while (seek_token_before("$Name:", "#Menu Music End") == 1) {
                    // The seek has consumed the token that music_parse_menumusic requires first,
                    // so Mp steps back over it.
                    Mp -= std::strlen("$Name:");
                    music_parse_menumusic();
                }
            } else {
                break;
            }
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
    }
}

void event_music_init()
{
    // With Kest_running set, neither the sound system nor the command line is asked, and every
    // call reads the tables afresh. Otherwise a second call returns early because
    // Event_music_inited is set.
    if (!Kest_running) {
        if (!snd_is_inited()) {
            Event_music_enabled = false;
            return;
        }
        if (Cmdline_nomusic || Event_music_inited) {
            return;
        }
    }

    Num_soundtracks = 0;
    Num_music_files = 0;
    event_music_reset_choices();
    for (soundtrack_info& track : Soundtracks) {
        music_clear_soundtrack(track);
    }
    for (menu_music& music : Spooled_music) {
        music = menu_music();
    }
    // These arrays lie outside soundtrack_info, so music_clear_soundtrack does not reach them.
    // Without this reset, a pattern line with missing fields would keep numbers from an earlier
    // reading.
    for (int t = 0; t < MAX_SOUNDTRACKS; ++t) {
        for (int p = 0; p < MAX_PATTERNS; ++p) {
            Pattern_num_measures[t][p] = 0.0f;
            Pattern_samples_per_measure[t][p] = 0;
        }
    }

    // The main table comes first because entries in the modular tables modify soundtracks and menu
    // music by name.
    event_music_parse_musictbl("music.tbl");
    parse_modular_table("*-mus.tbm", event_music_parse_musictbl);

    Event_music_inited = true;
    Event_music_begun = false;
}
