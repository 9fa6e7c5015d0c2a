/*
 * Species tables are parsed here into Species_info, and species are found again by name. The main
 * table is read before the modular ones, so that a "+nocreate" entry in a later table can find the
 * record it changes. An entry is read either into a scratch record, appended once complete, or
 * straight into the existing record. Whether it is new decides in each reader if a token is
 * required and if a missing value gets a default. The readers share one parse text and position,
 * so their call order is the token order a table must follow.
 */
#include "species_defs/species_defs.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "iff_defs/iff_defs.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cstring>
#include <utility>

std::vector<species_info> Species_info;

species_info::species_info()
{
    // The array has no initialiser of its own, and 0 is a possible index, so -1 marks every icon
    // as unset.
    std::fill(std::begin(brief_icon_index), std::end(brief_icon_index), -1);
}

bool Species_initted = false;

namespace {

// The editor colour and AWACS multiplier a new species gets when its entry
// gives none, by name.
struct species_defaults {
    const char* name;
    int color[3];
    float awacs_multiplier;
};
const species_defaults Species_defaults[] = {
    {"Solari", {0, 0, 192}, 1.0f},
    {"Hessari", {0, 128, 0}, 1.25f},
    {"Ghorr", {192, 0, 0}, 1.5f},
    {"Orvaths", {192, 0, 192}, 1.0f},
    {"Orvath", {192, 0, 192}, 1.0f},
};
const species_defaults Species_unknown_defaults = {"", {0, 0, 0}, 1.0f};

const species_defaults& species_defaults_for(const char* name)
{
    // The name is compared without regard to case, so "hessari" gets (0, 128, 0) and 1.25. A name
    // not listed gets black and 1.0.
    for (const species_defaults& d : Species_defaults) {
        if (stricmp_ascii(d.name, name) == 0) {
            return d;
        }
    }
    return Species_unknown_defaults;
}

const char* species_first_team_name()
{
    // Used only to word warnings. With no teams the name is empty, which avoids reading a team
    // that was not loaded.
    return Num_iffs > 0 ? Iff_teams[0].iff_name : "";
}

// A required token of a new record, optional in a "+nocreate" entry.
bool species_token(const char* token, bool required)
{
    // A missing required token is not reported to the caller as false: dealing with it is left to
    // require_token.
    if (required) {
        require_token(token);
        return true;
    }
    return accept_token(token) != 0;
}

// "+Pri_Normal:" or else "+Normal:", and the like: the first spelling, else
// the second (required in a new record).
bool species_either_token(const char* first, const char* second, bool required)
{
    return accept_token(first) != 0 || species_token(second, required);
}

void species_read_name(char* name)
{
    stuff_string(name, F_NAME, NAME_LENGTH);
}

// An empty name, "none" or "<none>" leaves the animation empty.
void species_read_animation(generic_animation* anim)
{
    char name[NAME_LENGTH];
    species_read_name(name);
    generic_animation_init(anim, is_valid_filename_text(name) ? name : nullptr);
}

void species_read_image(const char* token, generic_image* image)
{
    // Optional for new and changed species alike. Without the token the image keeps what it holds.
    if (accept_token(token)) {
        char name[NAME_LENGTH];
        species_read_name(name);
        generic_image_init(image, name);
    }
}

void species_read_thrust_anims(species_info& species, bool first_time)
{
    // A "+nocreate" entry without this heading leaves all the thruster art as it was; the tokens
    // below are looked for only after the heading.
    if (!species_token("$ThrustAnims:", first_time)) {
        return;
    }
    // Only a new record is emptied. Doing this to an existing one would wipe art that its
    // "+nocreate" entry does not mention.
    if (first_time) {
        generic_animation_init(&species.thrust_anims.normal);
        generic_animation_init(&species.thrust_anims.afterburn);
        for (thrust_pair_bitmap* pair :
            {&species.thrust_secondary_glows, &species.thrust_tertiary_glows, &species.thrust_distortion_glows}) {
            generic_image_init(&pair->normal);
            generic_image_init(&pair->afterburn);
        }
    }
    if (species_either_token("+Pri_Normal:", "+Normal:", first_time)) {
        species_read_animation(&species.thrust_anims.normal);
    }
    if (species_either_token("+Pri_Afterburn:", "+Afterburn:", first_time)) {
        species_read_animation(&species.thrust_anims.afterburn);
    }
    // The glow layers are tried once each in this order, and none is required even in a new
    // record.
    species_read_image("+Sec_Normal:", &species.thrust_secondary_glows.normal);
    species_read_image("+Sec_Afterburn:", &species.thrust_secondary_glows.afterburn);
    species_read_image("+Ter_Normal:", &species.thrust_tertiary_glows.normal);
    species_read_image("+Ter_Afterburn:", &species.thrust_tertiary_glows.afterburn);
    species_read_image("+Dist_Normal:", &species.thrust_distortion_glows.normal);
    species_read_image("+Dist_Afterburn:", &species.thrust_distortion_glows.afterburn);
}

void species_read_thrust_glows(species_info& species, bool first_time)
{
    if (!species_token("$ThrustGlows:", first_time)) {
        return;
    }
    // As with the engine animations, an existing record keeps whatever the entry leaves out.
    if (first_time) {
        generic_animation_init(&species.thrust_glows.normal);
        generic_animation_init(&species.thrust_glows.afterburn);
    }
    if (species_token("+Normal:", first_time)) {
        species_read_animation(&species.thrust_glows.normal);
    }
    if (species_token("+Afterburn:", first_time)) {
        species_read_animation(&species.thrust_glows.afterburn);
    }
}

void species_read_entry()
{
    require_token("$Species_Name:");
    char name[NAME_LENGTH];
    species_read_name(name);

    // A "+nocreate" entry changes the species of that name in place; one
    // naming no species is read into the scratch record and dropped.
    const bool first_time = !accept_token("+nocreate");
    species_info scratch;
    species_info* species = &scratch;
    if (first_time) {
        // The copy fits because both buffers hold NAME_LENGTH characters. In a "+nocreate" entry
        // for an unknown species the scratch name stays empty, so its warnings show no name.
        std::strcpy(scratch.species_name, name);
    } else {
        const int existing = species_index_by_name(name);
        if (existing >= 0) {
            // The pointer stays valid to the end of this function, since the list grows only for
            // new species.
            species = &Species_info[existing];
        }
    }

    if (accept_token("$Default IFF:")) {
        char team_name[NAME_LENGTH];
        species_read_name(team_name);
        species->default_iff = iff_index_by_name(team_name);
        // An unknown team name resets the team to 0 even in a "+nocreate" entry, replacing the one
        // set before. Leaving the token out keeps the old team.
        if (species->default_iff < 0) {
            species->default_iff = 0;
            report_warning(LOCATION, "Species %s default IFF %s not found in iff_defs.tbl!  Defaulting to %s.\n",
                species->species_name, team_name, species_first_team_name());
        }
    } else if (first_time) {
        species->default_iff = 0;
        report_warning(LOCATION, "$Default IFF not specified for species %s in species_defs.tbl!  Defaulting to %s.\n",
            species->species_name, species_first_team_name());
    }

    // Either spelling is taken. A changed species without the token keeps its colour; only a new
    // one gets a default and the warning.
    if (accept_token("$KEST Color:") || accept_token("$KEST Colour:")) {
        stuff_int_list(species->kest_color, 3, RAW_INTEGER_TYPE);
    } else if (first_time) {
        const species_defaults& d = species_defaults_for(species->species_name);
        std::copy(std::begin(d.color), std::end(d.color), species->kest_color);
        report_warning(LOCATION,
            "$KEST Color not specified for species %s in species_defs.tbl!  Defaulting to (%d, %d, %d).\n",
            species->species_name, d.color[0], d.color[1], d.color[2]);
    }

    // The result is ignored on purpose: the heading may be missing, and the tokens under it are
    // read either way.
    accept_token("$MiscAnims:");

    if (species_token("+Debris_Texture:", first_time)) {
        char texture[NAME_LENGTH];
        species_read_name(texture);
        generic_image_init(&species->debris_texture, texture);
    }

    if (accept_token("+Shield_Hit_ani:")) {
        char anim[NAME_LENGTH];
        species_read_name(anim);
        generic_animation_init(&species->shield_hit_anim, anim);
    }

    species_read_thrust_anims(*species, first_time);
    species_read_thrust_glows(*species, first_time);

    if (accept_token("$AwacsMultiplier:")) {
        read_float_token(&species->awacs_multiplier);
    } else if (first_time) {
        species->awacs_multiplier = species_defaults_for(species->species_name).awacs_multiplier;
        report_warning(LOCATION,
            "$AwacsMultiplier not specified for species %s in species_defs.tbl!  Defaulting to %.2f.\n",
            species->species_name, static_cast<double>(species->awacs_multiplier));
    }

    if (accept_token("$Countermeasure type:")) {
        species_read_name(species->countermeasure_name);
    }

    // Appending comes last, so a parse error part way through drops a new species entirely.
    // Changes that a "+nocreate" entry made to an existing record before such an error remain.
    if (first_time) {
        Species_info.push_back(std::move(scratch));
    }
}

} // namespace

void species_table_read(const char* filename)
{
    try {
        if (filename == nullptr) {
            load_default_file_text(builtin_file_lookup("species_defs.tbl"));
        } else {
            read_text_file(filename, CF_TYPE_TABLES);
        }
        // The parse position is shared between tables, so it has to return to the start of the
        // newly loaded text before the first token is read.
        reset_parse_position();

        require_token("#SPECIES DEFS");
        // The stated number is read only to get past it; the list runs until "#END".
        if (accept_token("$NumSpecies:")) {
            int ignored = 0;
            read_int_token(&ignored);
        }
        // The answer 1 means "$Species_Name:" comes next. The token is left in place, because
        // species_read_entry requires it again, just as "#END" is required after the loop.
        while (require_either_token("#END", "$Species_Name:") == 1) {
            species_read_entry();
        }
        require_token("#END");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n",
            filename != nullptr ? filename : "<default species_defs.tbl>", e.what());
    }
}

void species_init()
{
    if (Species_initted) {
        return;
    }
    // Records from an earlier direct call of species_table_read are dropped here, so a full read
    // starts from an empty list.
    Species_info.clear();

    if (cfile_exists("species_defs.tbl", CF_TYPE_TABLES)) {
        species_table_read("species_defs.tbl");
    } else {
        species_table_read(nullptr);
    }
    parse_modular_table("*-sdf.tbm", species_table_read);

    // Set even if a table failed to parse, since that failure is caught inside species_table_read.
    // A later call does not try again.
    Species_initted = true;
}

int species_index_by_name(const char* name)
{
    return find_index_by_name(Species_info, name, [](const species_info& s) { return s.species_name; });
}
