// The mission record's reset and the "#Mission Info" section.

#include "mission/missionparse.h"

#include "mission/missioncampaign.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "globalincs/string_copy.h"
#include "globalincs/switches.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "nebula/neb2.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "sound/ds.h"
#include "species_defs/species_defs.h"
#include "utils/unicode.h"

#include <cstring>

// Clears the mission record and fills it, together with a group of globals, from the mission
// file's info section. mission_read_info_section drives the work and passes one record through the
// info_read helpers. They all take their text from one shared parser position, so the calls must
// follow the order of the entries in the file. Helpers for optional entries mostly store a default
// first and overwrite it when the entry is present. The flags and the game type are read early
// because later helpers test or change them. A basic read stops after the player and alert
// entries.
fix Player_entry_delay = 0;
vec3d Editor_camera_pos = {};
matrix Editor_camera_orient = vmd_identity_matrix;
char Player_start_wing_names[MAX_STARTING_WINGS][NAME_LENGTH] = {};
char Squadron_wing_name_list[MAX_SQUADRON_WINGS][NAME_LENGTH] = {};
char Team_vs_team_wing_names[MAX_TVT_WINGS][NAME_LENGTH] = {};
int Num_teams = 1;
int Red_alert_status = 0;

namespace {

// Debriefing personas of one campaign's missions, for campaign entries that
// give none. This program ships no campaign that needs one.
struct builtin_persona_entry {
    // Compared without regard to case against the name of the current campaign mission; an empty
    // name is skipped by the search.
    const char* mission_file;
    int persona;
};
// The table below is searched only while this name is not empty and equals the file name of the
// running campaign.
constexpr const char* Builtin_persona_campaign = "";
constexpr builtin_persona_entry Builtin_personas[] = {{"", 0}};

// Looks for the persona in two places: the campaign's own entry for the current mission, then the
// built-in table. It gives -1 when no campaign mission is current, when that mission has no name,
// or when neither place has a match. The index is checked first because it is used directly to
// index Campaign.missions.
int info_debrief_persona()
{
    if (Campaign.current_mission < 0 || Campaign.current_mission >= Campaign.num_missions) {
        return -1;
    }
    const campaign_mission& cm = Campaign.missions[Campaign.current_mission];
    if (cm.name == nullptr) {
        return -1;
    }
    // A 0 in the campaign entry counts as "none given", so the search goes on to the table instead
    // of returning persona 0.
    if (cm.debrief_persona_index != 0) {
        return cm.debrief_persona_index;
    }
    if (Builtin_persona_campaign[0] != '\0' && stricmp_ascii(Campaign.filename, Builtin_persona_campaign) == 0) {
        for (const auto& entry : Builtin_personas) {
            if (entry.mission_file[0] != '\0' && stricmp_ascii(cm.name, entry.mission_file) == 0) {
                return entry.persona;
            }
        }
    }
    return -1;
}

void info_read_game_type(mission* pm)
{
    // The two arrays are paired by position: the name found at index i selects types[i].
    // "Single/Multi Player" is index 2 and so gives the single, multi and co-op bits together. A
    // new name needs its type at the same position and a larger bound in the loop below.
    static const char* const names[] = {"Single Player Only", "Multiplayer Only", "Single/Multi Player",
        "Training mission"};
    static const int types[] = {MISSION_TYPE_SINGLE, MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_COOP,
        MISSION_TYPE_SINGLE | MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_COOP, MISSION_TYPE_TRAINING};

    // This default also stands when the name in the file matches none of the four.
    pm->game_type = MISSION_TYPE_SINGLE;
    if (accept_token("+Game Type:")) {
        char name[PARSE_NAME_BUF_SIZE];
        stuff_string(name, F_NAME, PARSE_NAME_BUF_SIZE);
        for (int i = 0; i < 4; ++i) {
            if (stricmp_ascii(name, names[i]) == 0) {
                pm->game_type = types[i];
                break;
            }
        }
    }
    // The number is read straight into game_type, so it replaces the bits chosen by name instead
    // of adding to them.
    if (accept_token("+Game Type Flags:")) {
        read_int_token(&pm->game_type);
    }
}

void info_read_flags(mission* pm)
{
    // The reset comes before the early return, so a mission without the entry has no flags left
    // from an earlier read. Later helpers set single flags in this same set, which is why this one
    // must run before them.
    pm->flags.reset();
    if (!accept_token("+Flags:")) {
        return;
    }
    int value = 0;
    read_int_token(&value);
    // The value is used as a bit mask, and a negative number would have its high bits set. It is
    // reported and treated as 0, which leaves the flags empty. The inner cast to unsigned int
    // keeps the printed number at int width, so -1 shows as 4294967295 even where long has 64
    // bits.
    if (value < 0) {
        report_warning(LOCATION, "Expected flagset value but got negative value %lu!\n",
            static_cast<unsigned long>(static_cast<unsigned int>(value)));
        value = 0;
    }
    const int count = static_cast<int>(Mission::Spec_Flags::NUM_VALUES);
    for (int bit = 0; bit < count; ++bit) {
        // Bit n of the number stands for the flag whose enum value is n. A value of 5 has bits 0
        // and 2 set, so the flags with enum values 0 and 2 are set.
        if (value & (1 << bit)) {
            pm->flags.set(static_cast<Mission::Spec_Flags>(bit));
        }
    }
}

void info_read_support(mission* pm)
{
    // The initialiser goes by position, so reordering the fields of the structure would silently
    // change these defaults.
    pm->support_ships = {0, -1, 0, -1, 0.0f, 100.0f, -1, 1, -1, 0, 0};
    // Builds a mask of the species that have at least one support class: species 2 sets the bit
    // with value 4. The mask has room for 32 species, hence the second bound. Species_info and
    // Ship_info must be filled before this runs, or the mask stays 0.
    for (std::size_t species = 0; species < Species_info.size() && species < 32; ++species) {
        for (const auto& sip : Ship_info) {
            if (sip.species == static_cast<int>(species) && sip.flags[Ship::Class_Flags::Support]) {
                pm->support_ships.species_with_support |= 1 << species;
                break;
            }
        }
    }

    if (accept_token("+Disallow Support:")) {
        int disallow = 0;
        read_int_token(&disallow);
        // The entry is a switch, while the field is a limit: a positive value becomes a limit of 0
        // ships, and 0 or less becomes -1, the same value as the default.
        pm->support_ships.support_ship_limit = disallow > 0 ? 0 : -1;
    }
    if (accept_token("+Hull Repair Ceiling:")) {
        float value = 0.0f;
        read_float_token(&value);
        // A ceiling outside 0 to 100 is dropped without a message and the default set above stays
        // in force.
        if (value >= 0.0f && value <= 100.0f) {
            pm->support_ships.hull_repair_ceiling = value;
        }
    }
    if (accept_token("+Subsystem Repair Ceiling:")) {
        float value = 0.0f;
        read_float_token(&value);
        if (value >= 0.0f && value <= 100.0f) {
            pm->support_ships.subsystem_repair_ceiling = value;
        }
    }
}

// Slot 0 holds the 640 image and slot 1 the 1024 image. Both are emptied first, so an empty name
// means that the mission gives no image for that size. The mismatch message is for the editor and
// appears when exactly one of the two entries was found.
void info_read_load_screens(mission* pm)
{
    pm->load_screen_images[0][0] = '\0';
    pm->load_screen_images[1][0] = '\0';
    const bool low = accept_token("$Load Screen 640:") != 0;
    if (low) {
        stuff_string(pm->load_screen_images[0], F_NAME, MAX_FILENAME_LEN);
    }
    const bool high = accept_token("$Load Screen 1024:") != 0;
    if (high) {
        stuff_string(pm->load_screen_images[1], F_NAME, MAX_FILENAME_LEN);
    }
    if (Kest_running && low != high) {
        log_printf("Mission: found an entry for %s but not a corresponding entry for %s!\n",
            low ? "$Load Screen 640:" : "$Load Screen 1024:", low ? "$Load Screen 1024:" : "$Load Screen 640:");
    }
}

void info_read_sound_environment(mission* pm)
{
    pm->sound_env = mission_sound_environment();
    // This depends on info_read_flags having run. It sits ahead of the early return so that it
    // takes effect in missions without a sound environment too.
    if (pm->flags[Mission::Spec_Flags::Player_starts_under_ai]) {
        Player_ai_control = 1;
    }
    if (!accept_token("$Sound Environment:")) {
        return;
    }
    char name[64];
    stuff_string(name, F_NAME, sizeof(name));
    if (name[0] != '\0') {
        const int preset = ds_eax_get_preset_id(name);
        sound_env env;
        // The preset's values are copied only when the name is known and the query returns 0.
        // Otherwise the record keeps the defaults of mission_sound_environment, and the three
        // entries below can still change volume, damping and decay one by one.
        if (preset >= 0 && ds_query_environment(&env, preset) == 0) {
            pm->sound_env.preset_id = env.id;
            pm->sound_env.volume = env.volume;
            pm->sound_env.damping = env.damping;
            pm->sound_env.decay_time = env.decay;
        }
    }
    if (accept_token("+Volume:")) {
        read_float_token(&pm->sound_env.volume);
    }
    if (accept_token("+Damping:")) {
        read_float_token(&pm->sound_env.damping);
    }
    if (accept_token("+Decay Time:")) {
        read_float_token(&pm->sound_env.decay_time);
    }
}

} // namespace

// In the editor the text is unescaped in place; in the game it is left exactly as it was read.
// Both mission_read_free_text forms go through here, so editor and game differ at this one point.
void mission_free_text_turn_back(std::string& text)
{
    if (Kest_running) {
        lcl_unescape_text(text, true);
    }
}

void mission_read_free_text(std::string& text, int kind)
{
    stuff_string(text, kind);
    mission_free_text_turn_back(text);
}

// Reads into a string first and copies into the fixed field last, because the unescaping in the
// editor must see the whole text before its length is judged. The size counts the terminator: a
// field of 32 holds 31 bytes, so a text of 32 bytes is reported and cut to 31. The size must be at
// least 1.
void mission_read_free_text(char* field, int kind, int size)
{
    std::string text;
    mission_read_free_text(text, kind);
    if (text.size() >= static_cast<std::size_t>(size)) {
        report_parse_problem(
            0, "Token too long: [%s].  Length = %zu.  Max is %i.\n", text.c_str(), text.size(), size - 1);
        unicode::truncate_to_bytes(text, static_cast<std::size_t>(size) - 1);
        // The reader drops the blanks at a line's end, and the cut may have
        // left one.
        trim_trailing_blanks(text);
    }
    string_copy_cut(field, static_cast<std::size_t>(size), text.c_str());
}

void mission_record_reset(mission* pm)
{
    // The text fields are cleared whole, not only their first character: the
    // header checksum reads them at their full widths, and bytes an earlier
    // text left behind its terminator would change it.
    std::memset(pm->name, 0, sizeof(pm->name));
    std::memset(pm->designer, 0, sizeof(pm->designer));
    pm->version = 0.0f;
    std::memset(pm->created_on, 0, sizeof(pm->created_on));
    std::memset(pm->modified_on, 0, sizeof(pm->modified_on));
    std::memset(pm->designer_notes, 0, sizeof(pm->designer_notes));
    std::memset(pm->description, 0, sizeof(pm->description));
    pm->game_type = 0;
    pm->flags.reset();
    pm->player_count = 0;
    pm->max_respawns = 0;
    pm->respawn_delay_limit = 0;
    // Everything is zero here, unlike the working defaults that info_read_support stores. After a
    // basic read, which does not reach that helper, these zeros are what the record holds.
    pm->support_ships = {0, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0, 0, 0};
    std::memset(pm->reassign_logo, 0, sizeof(pm->reassign_logo));
    std::memset(pm->reassign_squadron, 0, sizeof(pm->reassign_squadron));
    std::memset(pm->load_screen_images, 0, sizeof(pm->load_screen_images));
    std::memset(pm->skybox_model_file, 0, sizeof(pm->skybox_model_file));
    pm->skybox_matrix = vmd_identity_matrix;
    std::memset(pm->environment_map, 0, sizeof(pm->environment_map));
    pm->skybox_render_flags = 0;
    pm->contrail_min_speed = 0;
    pm->ambient_light_rgb = 0x787878;
    pm->sound_env = mission_sound_environment();
    pm->command_persona_index = 0;
    std::memset(pm->command_sender_name, 0, sizeof(pm->command_sender_name));
    pm->command_sender_marked = false;
    pm->debrief_persona_index = -1;
    std::memset(pm->soundtrack_name, 0, sizeof(pm->soundtrack_name));
    std::memset(pm->briefing_music, 0, sizeof(pm->briefing_music));
    std::memset(pm->substitute_soundtrack, 0, sizeof(pm->substitute_soundtrack));
    std::memset(pm->substitute_briefing_music, 0, sizeof(pm->substitute_briefing_music));
    // Stays null until info_read_ai_profile runs, so a record that was reset and then read in
    // basic mode has no profile.
    pm->ai_profile = nullptr;
    pm->cutscene_list.clear();
}

// Converts to fixed point with 65536 steps to the second, so 1.5 seconds becomes 98304. The
// product has to fit an int, which for 32 bits means a delay below 32768 seconds.
fix mission_entry_delay_from_seconds(float seconds)
{
    return fl_cut_to_int(seconds * 65536.0f);
}

int mission_field_density(float value)
{
    return fl_cut_to_int(value);
}

namespace {

// Version, name, author, dates, notes and description.
void info_read_header(mission* pm)
{
    require_token("$Version:");
    read_float_token(&pm->version);
    // A different version is logged and nothing else: reading goes on in the same way.
    if (pm->version != MISSION_VERSION) {
        log_printf("Older mission, should update it (%.2f<-->%.2f)\n", pm->version, MISSION_VERSION);
    }

    require_token("$Name:");
    mission_read_free_text(pm->name, F_NAME, NAME_LENGTH);
    require_token("$Author:");
    mission_read_free_text(pm->designer, F_NAME, NAME_LENGTH);
    require_token("$Created:");
    stuff_string(pm->created_on, F_DATE, DATE_TIME_LENGTH);
    require_token("$Modified:");
    stuff_string(pm->modified_on, F_DATE, DATE_TIME_LENGTH);
    require_token("$Notes:");
    mission_read_free_text(pm->designer_notes, F_NOTES, NOTES_LENGTH);

    if (accept_token("$Mission Desc:")) {
        mission_read_free_text(pm->description, F_MULTITEXT, MISSION_DESC_LENGTH);
    } else {
        // The text needs 16 bytes with its terminator, which MISSION_DESC_LENGTH must not fall
        // below.
        std::strcpy(pm->description, "No description\n");
    }
}

// The nebula's sensor range, storm and fog distances; the storm starts only
// for a mission that is loaded in full.
void info_read_nebula(bool basic)
{
    Neb2_awacs = -1.0f;
    if (accept_token("+NebAwacs:")) {
        read_float_token(&Neb2_awacs);
    }
    if (accept_token("+Storm:")) {
        stuff_string(Neb2_storm_name, F_NAME, NAME_LENGTH);
        // The name is stored in both modes, so a caller that wants only the header still learns
        // which storm the mission names.
        if (!basic) {
            nebula_storm_select(Neb2_storm_name);
        }
    }
    Neb2_fog_near_mult = 1.0f;
    Neb2_fog_far_mult = 1.0f;
    if (accept_token("+Fog Near Mult:")) {
        read_float_token(&Neb2_fog_near_mult);
    }
    if (accept_token("+Fog Far Mult:")) {
        read_float_token(&Neb2_fog_far_mult);
    }
}

// Players and respawns of a network mission, and the red-alert and
// scramble switches.
void info_read_players_and_alerts(mission* pm)
{
    const bool multi = (pm->game_type & MISSION_TYPE_MULTI) != 0;
    pm->player_count = 1;
    // The game type is tested before the token, so in a mission without the multiplayer bit the
    // entry is not consumed at all. The same holds for the two respawn entries below. The defaults
    // then stand: 1 player, 0 respawns and a delay limit of -1.
    if (multi && accept_token("+Num Players:")) {
        read_int_token(&pm->player_count);
    }
    pm->max_respawns = 0;
    if (multi && accept_token("+Num Respawns:")) {
        int respawns = 0;
        read_int_token(&respawns);
        pm->max_respawns = static_cast<unsigned int>(respawns);
    }
    pm->respawn_delay_limit = -1;
    if (multi && accept_token("+Max Respawn Time:")) {
        read_int_token(&pm->respawn_delay_limit);
    }

    if (accept_token("+Red Alert:")) {
        int value = 0;
        read_int_token(&value);
        // The flag is written with the value read, so "+Red Alert: 0" clears a flag that the
        // "+Flags:" number had set. Scramble works the same way.
        pm->flags.set(Mission::Spec_Flags::Red_alert_mission, value != 0);
    }
    Red_alert_status = 0;
    if (accept_token("+Scramble:")) {
        int value = 0;
        read_int_token(&value);
        pm->flags.set(Mission::Spec_Flags::Scramble_mission, value != 0);
    }
}

// The player's entry delay (not negative) and the editor's camera.
void info_read_entry_delay_and_viewer()
{
    Player_entry_delay = 0;
    if (accept_token("+Player Entry Delay:")) {
        float delay = 0.0f;
        read_float_token(&delay);
        if (delay < 0.0f) {
            report_warning(LOCATION, "+Player Entry Delay: is negative (%f); using 0.", delay);
            delay = 0.0f;
        }
        Player_entry_delay = mission_entry_delay_from_seconds(delay);
    }

    if (accept_token("+Viewer pos:")) {
        read_vector3(&Editor_camera_pos);
    }
    if (accept_token("+Viewer orient:")) {
        read_matrix3(&Editor_camera_orient);
    }
}

// The squadron the player is moved to; a network game moves nobody.
void info_read_squadron_reassign(mission* pm)
{
    pm->reassign_squadron[0] = '\0';
    pm->reassign_logo[0] = '\0';
    // The logo entry is looked for only after a squadron name, so a logo without a name is not
    // accepted.
    if (accept_token("+SquadReassignName:")) {
        mission_read_free_text(pm->reassign_squadron, F_NAME, NAME_LENGTH);
        if (accept_token("+SquadReassignLogo:")) {
            stuff_string(pm->reassign_logo, F_NAME, MAX_FILENAME_LEN);
        }
    }
    // The names are emptied after reading, not skipped, because the parser still has to move past
    // the entries in a network game.
    if (Game_mode & GM_MULTIPLAYER) {
        pm->reassign_squadron[0] = '\0';
        pm->reassign_logo[0] = '\0';
    } else if (!Kest_running && pm->reassign_squadron[0] != '\0' && (Game_mode & GM_CAMPAIGN_MODE)) {
        // No pilot exists in this program to take the new squadron.
        log_printf("Reassigning player to squadron %s\n", pm->reassign_squadron);
    }
}

void info_read_skybox(mission* pm)
{
    pm->skybox_model_file[0] = '\0';
    if (accept_token("$Skybox Model:")) {
        stuff_string(pm->skybox_model_file, F_NAME, MAX_FILENAME_LEN);
    }
    pm->skybox_matrix = vmd_identity_matrix;
    if (accept_token("+Skybox Orientation:")) {
        read_matrix3(&pm->skybox_matrix);
    }
    pm->skybox_render_flags = DEFAULT_NMODEL_FLAGS;
    if (accept_token("+Skybox Flags:")) {
        read_int_token(&pm->skybox_render_flags);
    }
}

// The AI profile named, else the default one.
void info_read_ai_profile(mission* pm)
{
    // The default is stored first, so an unknown name costs a warning and leaves a usable profile.
    pm->ai_profile = ai_profile_default();
    if (accept_token("$AI Profile:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        const int profile = ai_profile_lookup(name);
        if (profile >= 0) {
            pm->ai_profile = &Ai_profile_table[profile];
        } else {
            report_extra_warning(LOCATION, "Mission: %s\nUnknown AI profile %s!", pm->name, name);
        }
    }
    Assertion(pm->ai_profile != nullptr, "The_mission.ai_profile != NULL");
}

} // namespace

// Call with a record that mission_record_reset has cleared, since a basic read leaves many fields
// untouched. With basic set, the globals for the entry delay, the wing names and the team count
// are not changed either. In a full read the helpers that follow the early return must keep their
// order, because each one picks up the text where the one before it stopped.
void mission_read_info_section(mission* pm, bool basic)
{
    skip_to_line_starting_with("#Mission Info");
    require_token("#Mission Info");

    info_read_header(pm);
    info_read_game_type(pm);
    info_read_flags(pm);
    info_read_nebula(basic);

    pm->contrail_min_speed = 45;
    if (accept_token("$Contrail Speed Threshold:")) {
        read_int_token(&pm->contrail_min_speed);
    }

    info_read_players_and_alerts(pm);

    if (basic) {
        return;
    }

    pm->debrief_persona_index = info_debrief_persona();
    info_read_support(pm);

    All_teams_attack_mode = accept_token("+All Teams Attack") ? 1 : 0;

    info_read_entry_delay_and_viewer();
    info_read_squadron_reassign(pm);

    if (accept_token("$Starting wing names:")) {
        read_string_array(Player_start_wing_names, MAX_STARTING_WINGS);
    }
    if (accept_token("$Squadron wing names:")) {
        read_string_array(Squadron_wing_name_list, MAX_SQUADRON_WINGS);
    }
    if (accept_token("$Team-versus-team wing names:")) {
        read_string_array(Team_vs_team_wing_names, MAX_TVT_WINGS);
    }

    // Both bits are needed for two teams: the teams bit without the multiplayer bit still gives 1.
    Num_teams = ((pm->game_type & MISSION_TYPE_MULTI) && (pm->game_type & MISSION_TYPE_MULTI_TEAMS)) ? 2 : 1;

    info_read_load_screens(pm);
    info_read_skybox(pm);
    info_read_ai_profile(pm);

    info_read_sound_environment(pm);
}
