// Reading the sound tables: the three entry forms (the retail line, the
// single-file keys and the sound sets), the flyby sounds of the species, the
// sound environments, and the readers of sound references in other tables.
#include "gamesnd/gamesnd.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "parse/parselo_ranges.h"
#include "parse/string_utils.h"
#include "sound/ds.h"
#include "species_defs/species_defs.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>

namespace {

// Built-in priority and limit of the game sounds from one index up to the
// next range's first index.
struct gamesnd_default_range {
    int first;
    int priority;
    unsigned int limit;
};

// Ordered by first index; the last range runs to index 191. Indexes 192 and
// above take priority 2 and limit 1.
constexpr gamesnd_default_range Gamesnd_enhanced_defaults[] = {
    {0, 0, 1}, {6, 0, 3}, {7, 0, 2}, {8, 0, 1}, {17, 1, 4}, {21, 3, 3}, {23, 0, 3}, {24, 3, 2}, {25, 1, 4},
    {26, 0, 1}, {31, 1, 5}, {32, 0, 2}, {33, 1, 1}, {36, 0, 3}, {38, 0, 1}, {39, 1, 2}, {40, 0, 2}, {41, 0, 1},
    {42, 0, 2}, {43, 0, 1}, {44, 1, 5}, {45, 1, 2}, {47, 0, 1}, {49, 0, 3}, {50, 0, 1}, {51, 3, 5}, {54, 0, 1},
    {55, 0, 3}, {57, 1, 2}, {58, 2, 3}, {59, 0, 2}, {60, 1, 3}, {61, 0, 2}, {62, 0, 5}, {64, 0, 2}, {67, 3, 5},
    {68, 1, 5}, {69, 1, 2}, {71, 1, 5}, {72, 0, 1}, {74, 0, 4}, {75, 1, 4}, {76, 4, 8}, {101, 1, 3}, {102, 4, 8},
    {104, 3, 3}, {105, 3, 5}, {107, 4, 8}, {109, 1, 2}, {110, 4, 8}, {115, 0, 1}, {116, 3, 8}, {117, 4, 8},
    {119, 3, 5}, {120, 1, 5}, {121, 1, 4}, {126, 3, 4}, {135, 2, 3}, {136, 3, 4}, {139, 3, 3}, {144, 1, 3},
    {162, 1, 1}, {173, 0, 1}, {175, 3, 3}, {177, 1, 3}, {180, 1, 4}, {182, 2, 3}, {185, 2, 2}, {186, 1, 1},
    {187, 2, 3}, {190, 2, 2}};
// Without this bound the open last range, which starts at 190, would also cover 192 and above.
constexpr int GAMESND_LAST_DEFAULT = 191;

// Takes the last range whose first index is not above the given one. Index 22 passes {21, 3, 3}
// and stops at {23, 0, 3}, which gives priority 3 and limit 3. The early break depends on the
// array being sorted.
EnhancedSoundData gamesnd_builtin_enhanced(int index)
{
    EnhancedSoundData data;
    data.priority = SND_ENHANCED_PRIORITY_MEDIUM_HIGH;
    data.limit = 1;
    if (index > GAMESND_LAST_DEFAULT) {
        return data;
    }
    for (const gamesnd_default_range& range : Gamesnd_enhanced_defaults) {
        if (range.first > index) {
            break;
        }
        data.priority = range.priority;
        data.limit = range.limit;
    }
    return data;
}

// Fills what no table gave the game sounds; interface sounds keep theirs.
void gamesnd_fill_enhanced_defaults()
{
    // The defaults go by position in Snds, not by name, so inserting an entry ahead of others
    // shifts which defaults they get. Priority and limit are filled separately: a table may give
    // one and leave the other to the built-in value.
    for (std::size_t i = 0; i < Snds.size(); ++i) {
        EnhancedSoundData& data = Snds[i].enhanced_sound_data;
        const EnhancedSoundData builtin = gamesnd_builtin_enhanced(static_cast<int>(i));
        if (data.priority == SND_ENHANCED_PRIORITY_INVALID) {
            data.priority = builtin.priority;
        }
        if (data.limit == 0) {
            data.limit = builtin.limit;
        }
    }
}

bool convert_to_enhanced_priority(const char* text, int* priority)
{
    // The position in this list is the priority value: "Medium-High" gives 2. The order must match
    // the SND_ENHANCED_PRIORITY constants. An unknown word leaves *priority untouched.
    static const char* const names[] = {"Must Play", "High", "Medium-High", "Medium", "Medium-Low", "Low"};
    for (int i = 0; i < static_cast<int>(array_size(names)); ++i) {
        if (stricmp_ascii(text, names[i]) == 0) {
            *priority = i;
            return true;
        }
    }
    return false;
}

// The next integer when one follows on the current line; the line is never
// left.
bool gamesnd_read_int_on_line(int* value)
{
    skip_spaces_and_tabs();
    // The end of the line is tested before a number is read, so a number that starts the following
    // line is not taken for this entry.
    if (*Mp == '\n' || *Mp == '\0') {
        return false;
    }
    return read_int_token(value, true) == 2;
}

// A file name of at most 31 characters up to the end of the line (or the
// terminators given).
void gamesnd_read_file_name(char (&name)[NAME_LENGTH], const char* terminators = nullptr)
{
    // Without terminators the name runs to the end of the line and may contain blanks.
    stuff_string(name, F_NAME, NAME_LENGTH, terminators);
}

// "+3D Sound:", "+Priority:" and "+Limit:", shared by both keyed forms.
void gamesnd_parse_enhanced_keys(game_snd* gs)
{
    // The three keys are tried once each, so they must appear in this order.
    if (accept_token("+3D Sound:")) {
        gs->flags |= GAME_SND_USE_DS3D;
        require_token("+Attenuation start:");
        read_int_token(&gs->attenuation_start);
        require_token("+Attenuation end:");
        read_int_token(&gs->attenuation_end);
    } else {
        // Leaving out "+3D Sound:" zeroes both distances in a modifying entry too, so such an
        // entry has to repeat the key to keep them.
        gs->attenuation_start = 0;
        gs->attenuation_end = 0;
    }

    if (accept_token("+Priority:")) {
        std::string word;
        stuff_string(word, F_NAME);
        if (!convert_to_enhanced_priority(word.c_str(), &gs->enhanced_sound_data.priority)) {
            report_parse_problem(1, "Unknown enhanced sound priority: %s\n", word.c_str());
        }
    }

    if (accept_token("+Limit:")) {
        int limit = 0;
        read_int_token(&limit);
        // Accepts 1 to 15. Zero cannot be a real limit, because gamesnd_fill_enhanced_defaults
        // reads it as "not given". A rejected value leaves the earlier limit in place.
        if (limit > 0 && limit < 16) {
            gs->enhanced_sound_data.limit = static_cast<unsigned int>(limit);
        } else {
            report_parse_problem(1, "Invalid enhanced sound limit: %d\n", limit);
        }
    }
}

// Keys of the keyed forms that a new entry must give; a modified one may
// leave them out.
bool gamesnd_key(const char* token, bool modifying)
{
    // The result tells the caller whether a value follows. For a new entry a missing key is the
    // concern of require_token, so the answer is then true.
    if (modifying) {
        return accept_token(token) != 0;
    }
    require_token(token);
    return true;
}

// After "+Filename:": one file. Returns when the entry ends.
void gamesnd_parse_single_file(game_snd* gs, bool modifying, bool no_create)
{
    if (!modifying) {
        gs->sound_entries.resize(1);
    } else if (gs->sound_entries.size() != 1) {
        report_parse_problem(1, "The QRT syntax cannot be used to modify an existing sound that has more than one "
                                "entry! Use the soundset syntax for adding new entries.");
    }
    // Guarantees an element for back() below when the modified sound had no files.
    if (gs->sound_entries.empty()) {
        gs->sound_entries.resize(1);
    }
    game_snd_entry& entry = gs->sound_entries.back();
    // This form has no pitch key, so the pitch goes back to 1 even when an existing entry is
    // modified.
    gs->pitch_range = util::uniform_float_range(1.0f);

    char name[NAME_LENGTH];
    gamesnd_read_file_name(name);
    // "empty" makes a silent entry that ends here; no further keys are read for it.
    if (stricmp_ascii(name, "empty") == 0) {
        entry.file_name[0] = '\0';
        return;
    }
    if (stricmp_ascii(name, "<same>") == 0) {
        // The test is on no_create rather than on modifying, so a "+nocreate" entry that matched
        // nothing can still be read to its end before it is dropped.
        if (!no_create) {
            report_parse_problem(1, "'<same>' is only allowed if +nocreate was specified!");
            return;
        }
    } else {
        std::strcpy(entry.file_name, name);
    }

    if (gamesnd_key("+Preload:", modifying)) {
        read_bool_token(&gs->preload);
    }
    if (gamesnd_key("+Volume:", modifying)) {
        float volume = 0.0f;
        read_float_token(&volume);
        gs->volume_range = util::uniform_float_range(volume);
    }
    gamesnd_parse_enhanced_keys(gs);
}

// After the first "+Entry:": a set of files. Returns when the entry ends.
void gamesnd_parse_sound_set(game_snd* gs, bool modifying)
{
    // Each "+Entry:" appends a file. When an existing sound is modified, the new files therefore
    // join the ones it already has instead of replacing them.
    do {
        gs->sound_entries.emplace_back();
        char name[NAME_LENGTH];
        gamesnd_read_file_name(name);
        // The element appended above stays, with an empty name, and the entry ends without its
        // other keys.
        if (stricmp_ascii(name, "empty") == 0) {
            return;
        }
        std::strcpy(gs->sound_entries.back().file_name, name);
    } while (accept_token("+Entry:"));

    if (gamesnd_key("+Cycle type:", modifying)) {
        skip_spaces_and_tabs();
        // check_token only looks, so the word itself is consumed by skip_to_line_end below,
        // whichever branch was taken.
        if (check_token("sequential")) {
            gs->cycle_type = GAME_SND_CYCLE_SEQUENTIAL;
        } else if (check_token("random")) {
            gs->cycle_type = GAME_SND_CYCLE_RANDOM;
        } else {
            report_parse_problem(0, "Failed to parse sound cycle type. Expected 'sequential' or 'random'. Got [%.32s]",
                next_line_preview());
            gs->cycle_type = GAME_SND_CYCLE_SEQUENTIAL;
        }
        skip_to_line_end();
    }
    if (gamesnd_key("+Preload:", modifying)) {
        read_bool_token(&gs->preload);
    }
    if (gamesnd_key("+Volume:", modifying)) {
        // A set takes a range of volumes, where the single-file form takes one number and stores
        // it as a range of one value.
        gs->volume_range = parse_float_range(0.0f, 1.0f);
    }
    gamesnd_parse_enhanced_keys(gs);

    if (accept_token("+Pitch:")) {
        // The lower bound keeps the pitch above zero, as gamesnd_entry_max_duration divides by the
        // largest pitch.
        gs->pitch_range = parse_float_range(0.0001f, FLT_MAX);
    } else if (!modifying) {
        // A modified set without the key keeps the pitch range it had.
        gs->pitch_range = util::uniform_float_range(1.0f);
    }
}

// The oldest form: the name, then "file, preload, volume, 3D[, start, end]"
// on the same line.
void gamesnd_parse_retail_line(game_snd* gs)
{
    gs->sound_entries.resize(1);
    gs->pitch_range = util::uniform_float_range(1.0f);
    game_snd_entry& entry = gs->sound_entries.back();

    char name[NAME_LENGTH];
    gamesnd_read_file_name(name, ",");
    if (stricmp_ascii(name, "empty") == 0) {
        entry.file_name[0] = '\0';
        // The values after "empty" are still on the line and would otherwise be met as the start
        // of the next entry.
        skip_to_line_end();
        return;
    }
    std::strcpy(entry.file_name, name);
    // The name may also have ended at the end of the line, where there is no comma to step over.
    if (*Mp == ',') {
        ++Mp;
    }

    int preload = 0;
    read_int_token(&preload);
    if (preload > 0) {
        gs->preload = true;
    }
    float volume = 0.0f;
    read_float_token(&volume);
    gs->volume_range = util::uniform_float_range(volume);

    int is_3d = 0;
    read_int_token(&is_3d);
    if (is_3d != 0) {
        gs->flags |= GAME_SND_USE_DS3D;
        read_int_token(&gs->attenuation_start);
        read_int_token(&gs->attenuation_end);
    } else {
        gs->attenuation_start = 0;
        gs->attenuation_end = 0;
        // Two retail hit sounds carry their distances although they are
        // written as 2D sounds.
        if (stricmp_ascii(entry.file_name, "l_hit.wav") == 0 || stricmp_ascii(entry.file_name, "m_hit.wav") == 0) {
            int start = 0;
            int end = 0;
            // Both numbers must be on the line. With one alone the sound stays 2D and its
            // distances stay 0.
            if (gamesnd_read_int_on_line(&start) && gamesnd_read_int_on_line(&end)) {
                log_printf("Dutifully converting retail sound %s, '%s' to a 3D sound...\n", gs->name.c_str(),
                    entry.file_name);
                gs->flags |= GAME_SND_USE_DS3D;
                gs->attenuation_start = start;
                gs->attenuation_end = end;
            }
        }
    }

    // Whatever is left after the expected values is reported once and dropped. A 2D sound written
    // with distances 100 and 800, other than the two files above, is warned about 100 and the rest
    // of the line is skipped.
    int extra = 0;
    if (gamesnd_read_int_on_line(&extra)) {
        report_warning(LOCATION,
            "Unexpected extra value %d found for sound '%s' (filename '%s')!  Check the format of the sounds.tbl (or "
            ".tbm) entry.",
            extra, gs->name.c_str(), entry.file_name);
    }
    skip_to_line_end();
}

// One environment property: a float clamped into [low, high]; unchanged when
// no float can be read.
void gamesnd_env_float(const char* token, float* value, float low, float high)
{
    if (!accept_token(token)) {
        return;
    }
    // Limits apply to numbers read from the table, not to the value already there: "+Decay Time:
    // 25" stores 20, while an unreadable number changes nothing.
    float read = *value;
    if (read_float_token(&read) == 2) {
        *value = std::max(low, std::min(high, read));
    }
}

void gamesnd_env_pan(const char* token, float (&pan)[3])
{
    if (!accept_token(token)) {
        return;
    }
    // Starts from the current components, so the list is read into a copy and the property changes
    // only once it is clamped.
    float values[3] = {pan[0], pan[1], pan[2]};
    read_float_list(values, 3);
    for (int i = 0; i < 3; ++i) {
        pan[i] = std::max(0.0f, std::min(1.0f, values[i]));
    }
}

void gamesnd_parse_sound_environments()
{
    // Anything other than a "$Name:" or the end token also leaves the loop and then meets
    // require_token below.
    while (!check_token("#Sound Environments End") && accept_token("$Name:")) {
        char name[64];
        stuff_string(name, F_NAME, sizeof(name));
        char template_name[64] = {};
        if (accept_token("$Template:")) {
            stuff_string(template_name, F_NAME, sizeof(template_name));
        }

        // Takes the values when no property set is available. The keys have to be read in any
        // case, or the next pass would not find its "$Name:".
        EFXEAXREVERBPROPERTIES scratch{};
        EFXEAXREVERBPROPERTIES* props = nullptr;
        if (ds_eax_get_prop(&props, name, template_name) != 0 || props == nullptr) {
            // A nameless environment is read and dropped.
            props = &scratch;
        }

        // The keys write straight through props, so one that is left out keeps the value the set
        // already holds. Each is tried once in this order, and a key out of place stops the entry
        // there.
        gamesnd_env_float("+Density:", &props->flDensity, 0.0f, 1.0f);
        gamesnd_env_float("+Diffusion:", &props->flDiffusion, 0.0f, 1.0f);
        gamesnd_env_float("+Gain:", &props->flGain, 0.0f, 1.0f);
        gamesnd_env_float("+Gain HF:", &props->flGainHF, 0.0f, 1.0f);
        gamesnd_env_float("+Gain LF:", &props->flGainLF, 0.0f, 1.0f);
        gamesnd_env_float("+Decay Time:", &props->flDecayTime, 0.01f, 20.0f);
        gamesnd_env_float("+Decay HF Ratio:", &props->flDecayHFRatio, 0.1f, 20.0f);
        gamesnd_env_float("+Decay LF Ratio:", &props->flDecayLFRatio, 0.1f, 20.0f);
        gamesnd_env_float("+Reflections Gain:", &props->flReflectionsGain, 0.0f, 3.16f);
        gamesnd_env_float("+Reflections Delay:", &props->flReflectionsDelay, 0.0f, 0.3f);
        gamesnd_env_pan("+Reflections Pan:", props->flReflectionsPan);
        gamesnd_env_float("+Late Reverb Gain:", &props->flLateReverbGain, 0.0f, 10.0f);
        gamesnd_env_float("+Late Reverb Delay:", &props->flLateReverbDelay, 0.0f, 0.1f);
        gamesnd_env_pan("+Late Reverb Pan:", props->flLateReverbPan);
        gamesnd_env_float("+Echo Time:", &props->flEchoTime, 0.075f, 0.25f);
        gamesnd_env_float("+Echo Depth:", &props->flEchoDepth, 0.0f, 1.0f);
        gamesnd_env_float("+Modulation Time:", &props->flModulationTime, 0.004f, 4.0f);
        gamesnd_env_float("+Modulation Depth:", &props->flModulationDepth, 0.0f, 1.0f);
        gamesnd_env_float("+HF Reference:", &props->flHFReference, 1000.0f, 20000.0f);
        gamesnd_env_float("+LF Reference:", &props->flLFReference, 20.0f, 1000.0f);
        gamesnd_env_float("+Room Rolloff Factor:", &props->flRoomRolloffFactor, 0.0f, 10.0f);
        gamesnd_env_float("+Air Absorption Gain HF:", &props->flAirAbsorptionGainHF, 0.892f, 1.0f);
        if (accept_token("+Decay HF Limit:")) {
            int limit = props->iDecayHFLimit;
            read_int_token(&limit);
            // Stored as 0 or 1: a table value of 5 becomes 1 and -2 becomes 0.
            props->iDecayHFLimit = std::max(0, std::min(1, limit));
        }
    }
    require_token("#Sound Environments End");
}

// Each species takes two lines that begin with its name as a tag: "$Name:".
void gamesnd_parse_flyby_sounds()
{
    while (!check_token("#Flyby Sounds End")) {
        skip_blanks();
        // Without this test a file that lacks the end token would loop here for good; with it,
        // require_token below deals with the missing token.
        if (at_text_end()) {
            break;
        }
        // Room for the '$', a name of 31 characters, the ':' added later and the terminator.
        char tag[NAME_LENGTH + 2];
        std::size_t length = 0;
        while (Mp[length] != '\0' && Mp[length] != ':' && length < sizeof(tag) - 1) {
            tag[length] = Mp[length];
            ++length;
        }
        tag[length] = '\0';
        // Mp now stands on the ':' of the first line, which is why the first gamesnd_parse_line
        // call below takes ":" as its tag.
        Mp += length;
        trim_trailing_blanks(tag);

        if (tag[0] != '$') {
            report_parse_problem(0, "Unexpected token tag %s", tag);
            skip_to_line_end();
            continue;
        }
        const int species = species_index_by_name(tag + 1);
        if (species < 0) {
            log_printf("Skipping flyby sound for unknown species %s\n", tag + 1);
            // Skips one line only. The second line of an unknown species comes round in the next
            // pass and is skipped the same way.
            skip_to_line_end();
            continue;
        }
        // Added only after the lookup, which needs the bare name. The full tag is then what the
        // species' second line must begin with.
        std::strcat(tag, ":");
        species_info& info = Species_info[static_cast<std::size_t>(species)];
        // Called without a table, so "+nocreate" is not looked for and duplicate names are not
        // reported. The entry is written directly into the species.
        gamesnd_parse_line(&info.flyby_sounds[0], ":");
        gamesnd_parse_line(&info.flyby_sounds[1], tag);
    }
    require_token("#Flyby Sounds End");
}

// The entries of one table section, appended to sounds (and -1 to handles
// when given).
void gamesnd_parse_section(const char* end, std::vector<game_snd>& sounds, std::vector<sound_instance_id>* handles)
{
    while (!check_token(end)) {
        // The entry is a local until it is complete, so an exception halfway through adds nothing
        // to the table. An entry that modifies an existing sound writes to it directly and keeps
        // what was read by then.
        game_snd entry;
        if (gamesnd_parse_line(&entry, "$Name:", &sounds)) {
            sounds.push_back(entry);
            if (handles != nullptr) {
                // Grows in step with sounds. The playing and lookup functions for interface sounds
                // assert that both have the same length.
                handles->emplace_back();
            }
        }
    }
    require_token(end);
}

} // namespace

bool gamesnd_parse_line(game_snd* gs, const char* tag, std::vector<game_snd>* sounds)
{
    Assertion(gs != nullptr, "Invalid game_snd pointer passed to gamesnd_parse_line!");
    require_token(tag);

    bool no_create = false;
    if (sounds != nullptr) {
        // no_create can be true only when sounds was given, which is what makes the dereference
        // below valid.
        no_create = accept_token("+nocreate") != 0;
    }

    std::string name;
    // The name ends at the first blank, because in the retail form the file and its values follow
    // on the same line.
    stuff_string(name, F_NAME, " \t");

    game_snd* target = gs;
    bool modifying = false;
    if (no_create) {
        const int existing = gamesnd_lookup_by_name(name.c_str(), *sounds);
        if (existing >= 0) {
            // Points into the vector itself. That holds because nothing is appended to it until
            // this entry has been read.
            target = &(*sounds)[static_cast<std::size_t>(existing)];
            modifying = true;
        } else {
            // modifying stays false here, so the text is read into gs by the rules for new
            // entries, including their required keys.
            report_warning(LOCATION, "No existing sound entry with name \"%s\" found!", name.c_str());
        }
    } else if (sounds != nullptr && gamesnd_lookup_by_name(name.c_str(), *sounds) >= 0) {
        // The duplicate is still added. Lookups by name go on finding the first one, so the second
        // is reachable by its index alone.
        report_warning(LOCATION, "Duplicate sound name \"%s\" found!", name.c_str());
    }
    if (!modifying) {
        target->name = name;
    }

    // The first key after the name decides the form. With neither key, the text is taken as a
    // retail line.
    if (accept_token("+Filename:")) {
        gamesnd_parse_single_file(target, modifying, no_create);
    } else if (accept_token("+Entry:")) {
        gamesnd_parse_sound_set(target, modifying);
    } else {
        gamesnd_parse_retail_line(target);
    }
    // A "+nocreate" entry either changed an existing one or, not found, was
    // read only to be dropped.
    return !no_create;
}

void gamesnd_parse_sounds_file(const char* filename)
{
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        // Each section is optional but tried once, in this order, so a section placed before an
        // earlier one in this list is not read.
        if (accept_token("#Game Sounds Start")) {
            gamesnd_parse_section("#Game Sounds End", Snds, nullptr);
        }
        if (accept_token("#Interface Sounds Start")) {
            gamesnd_parse_section("#Interface Sounds End", Snds_iface, &Snds_iface_handle);
        }
        if (accept_token("#Flyby Sounds Start")) {
            gamesnd_parse_flyby_sounds();
        }
        if (accept_token("#Sound Environments Start")) {
            gamesnd_parse_sound_environments();
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
        return;
    }
    // Runs after each file read to its end. Values already set are left alone, so repeating it
    // affects only what is still missing.
    gamesnd_fill_enhanced_defaults();
}

void gamesnd_parse_soundstbl()
{
    // Goes first because "+nocreate" entries in the modular tables can modify only sounds that
    // have already been read.
    gamesnd_parse_sounds_file("sounds.tbl");
    parse_modular_table("*-snd.tbm", gamesnd_parse_sounds_file);
}

std::vector<QRT_string> gamesnd_species_missing_flyby()
{
    std::vector<QRT_string> missing;
    for (const species_info& species : Species_info) {
        // Looks at whether an entry was read, not at its file: a flyby sound given as "empty" has
        // one element with an empty name and so does not count as missing.
        if (species.flyby_sounds[0].sound_entries.empty() || species.flyby_sounds[1].sound_entries.empty()) {
            missing.emplace_back(species.species_name);
        }
    }
    return missing;
}

bool gamesnd_parse_sound_reference(const char* tag, gamesnd_id* dest)
{
    if (!accept_token(tag)) {
        return false;
    }
    std::string name;
    stuff_string(name, F_NAME);
    *dest = gamesnd_lookup_by_file(name.c_str());
    // The lookup gives no sound both for "-1" and for an unknown name, so the text itself has to
    // tell the two apart.
    if (dest->isValid() || name == "-1") {
        return true;
    }
    report_parse_problem(0, "Could not find game sound with name '%s'!", name.c_str());
    return false;
}

void gamesnd_parse_intercom_sound(interface_snd_id* dest)
{
    if (!accept_token("+Intercom sound:")) {
        return;
    }
    std::string name;
    stuff_string(name, F_NAME);
    *dest = gamesnd_iface_lookup_by_file(name.c_str());
    if (!dest->isValid() && name != "-1") {
        report_parse_problem(0, "Could not find interface sound with name '%s'!", name.c_str());
    }
}

void gamesnd_parse_iface_sound_list(const char* tag, std::vector<interface_snd_id>& dest, const char* list_name,
    bool no_count)
{
    if (!accept_token(tag)) {
        return;
    }
    int count = 0;
    if (!no_count) {
        read_int_token(&count);
    }

    std::string line;
    // Copies the line without moving Mp, which is why the skip follows. From here on the names are
    // taken from the copy.
    copy_to_line_end(line);
    skip_to_line_end();

    // Names separated by blanks or tabs; a quoted name may hold blanks.
    std::size_t index = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        if (at >= line.size()) {
            break;
        }
        std::string name;
        if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            // For "beep one" in quotes at position 0, close is 9 and the length 9 - 0 - 1 = 8. A
            // quote that is never closed takes the rest of the line as one name.
            name = line.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
            at = close == std::string::npos ? line.size() : close + 1;
        } else {
            const std::size_t end = line.find_first_of(" \t", at);
            name = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? line.size() : end;
        }
        // dest only grows. Slots beyond the names on this line keep the handles they held before.
        if (dest.size() <= index) {
            dest.resize(index + 1);
        }
        dest[index] = gamesnd_iface_lookup_by_file(name.c_str());
        if (!dest[index].isValid()) {
            report_parse_problem(0, "Could not find interface sound with name '%s'!", name.c_str());
        }
        // Advances for unknown names too, so the names after them keep their positions in the
        // list.
        ++index;
    }

    // Compares with the full size of dest, including slots from before this line: two names with a
    // count of 2 read into a list of five are logged as 5 entries against 2.
    if (!no_count && count != static_cast<int>(dest.size())) {
        log_printf("%s in '%s' has %zu entries. This does not match entered size of %i.\n", list_name,
            Current_filename, dest.size(), count);
    }
}
