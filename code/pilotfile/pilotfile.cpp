/*
 * Moves pilot data between the game's live globals and records and the plain structures that a
 * pilot file is read into or written from. Values on their way into the game are checked where
 * they index a table or have a fixed range, and a bad one is replaced by a default or skipped
 * instead of failing the load. Statistics travel both ways through one saved_stats, which also
 * carries entries the current tables cannot place. The hooks at the end let the campaign and
 * player code reach the one global Pilot_file.
 */
#include "pilotfile/pilotfile.h"

#include "pilotfile/FileHandler.h"
#include "pilotfile/pilotfile_local.h"

#include "cfile/cfile.h"
#include "gamesnd/eventmusic.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "io/joy.h"
#include "io/mouse.h"
#include "menuui/medals.h"
#include "menuui/redalert.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "parse/string_utils.h"
#include "playerman/pilotfile.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstring>

// The hooks below carry no object of their own, so they all work on this instance.
PilotSaveFile Pilot_file;

// Refuses path separators and the colon, so a name cannot lead into another folder or drive. Null
// is refused too, but an empty name passes. The what text only labels the log line.
bool pilotfile_name_is_plain(const char* name, const char* what)
{
    if (name == nullptr || std::strpbrk(name, "/\\:") != nullptr) {
        log_printf("Pilot files: refusing the %s '%s': not a file name of the players' folder\n", what,
            name != nullptr ? name : "");
        return false;
    }
    return true;
}

namespace pilotfile_detail {

// An explicit record wins; otherwise the local player's slot is used. The result is null while
// Player_num lies outside 0 to MAX_PLAYERS - 1, so callers must check it.
player* record_or_local(player* p)
{
    if (p != nullptr) {
        return p;
    }
    if (Player_num < 0 || Player_num >= MAX_PLAYERS) {
        return nullptr;
    }
    return &Players[Player_num];
}

// Uses the same path type and location as replace_file, which is how the rename finds a file
// written here. Mode "wb" empties an existing file, so open a temporary name when the old contents
// must survive until the swap.
cfile_stream* open_for_writing(const std::string& name)
{
    return cfile_open(__FILE__, __LINE__, name.c_str(), "wb", CFILE_NORMAL, CF_TYPE_PLAYERS, false,
        CF_LOCATION_PILOT_FILES);
}

// The temporary file must be completely written before the call, as its contents are not checked
// here. If the rename fails, it is deleted so that no stray copy stays in the folder.
bool replace_file(const std::string& temp_name, const std::string& name)
{
    // One rename puts the new file in the old one's place, in the root the
    // temporary file was written to: at every moment the name holds a whole
    // file, the old one or the new one.
    if (cfile_rename_replacing(temp_name.c_str(), name.c_str(), CF_TYPE_PLAYERS, CF_LOCATION_PILOT_FILES) !=
        CF_RENAME_SUCCESS) {
        cfile_delete(temp_name.c_str(), CF_TYPE_PLAYERS, CF_LOCATION_PILOT_FILES);
        return false;
    }
    return true;
}

// First match, ignoring ASCII case. The loop stops at the smaller of Num_medals and the vector's
// size, so a count that runs ahead of the vector cannot index past it. The -1 for an unknown name
// is negative, which the stats functions below treat as having no place in the tables.
int medal_index_by_name(const char* name)
{
    for (int i = 0; i < Num_medals && i < static_cast<int>(Medals.size()); ++i) {
        if (stricmp_ascii(Medals[static_cast<std::size_t>(i)].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

int weapon_index_by_name(const char* name)
{
    for (std::size_t i = 0; i < Weapon_info.size(); ++i) {
        if (stricmp_ascii(Weapon_info[i].name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Overwrites the scalar fields but touches only the kill and medal slots that have an entry. Other
// slots keep their old counts, so the record must start out cleared if it is to mirror the stats.
// When two entries share an index, the later one wins.
void stats_into_record(const saved_stats& stats, scoring_struct& record)
{
    record.score = stats.score;
    // The rank indexes the rank table.
    if (stats.rank < 0 || stats.rank >= NUM_RANKS) {
        log_printf("PLR => Rank %d is not one of 0 to %d, using 0!\n", stats.rank, NUM_RANKS - 1);
        record.rank = 0;
    } else {
        record.rank = stats.rank;
    }
    record.assists = stats.assists;
    record.kill_count = stats.kill_count;
    record.kill_count_ok = stats.kill_count_ok;
    record.bonehead_kills = stats.bonehead_kills;
    record.p_shots_fired = stats.p_shots_fired;
    record.p_shots_hit = stats.p_shots_hit;
    record.p_bonehead_hits = stats.p_bonehead_hits;
    record.s_shots_fired = stats.s_shots_fired;
    record.s_shots_hit = stats.s_shots_hit;
    record.s_bonehead_hits = stats.s_bonehead_hits;
    record.missions_flown = stats.missions_flown;
    record.flight_time = stats.flight_time;
    record.last_flown = stats.last_flown;
    record.last_backup = stats.last_backup;
    for (const name_index_entry& entry : stats.ship_kills) {
        // The kills array has a fixed size, so an index outside it is skipped. The entry itself
        // stays in stats, where stats_from_record can still find a negative one.
        if (entry.index >= 0 && entry.index < MAX_SHIP_CLASSES) {
            record.kills[entry.index] = entry.val;
        }
    }
    for (const name_index_entry& entry : stats.medals_earned) {
        if (entry.index >= 0) {
            // The medal vector grows to reach the index: with size 3 and index 5 it becomes 6
            // long, slots 3 and 4 are zero and slot 5 takes the value.
            if (static_cast<std::size_t>(entry.index) >= record.medal_counts.size()) {
                record.medal_counts.resize(static_cast<std::size_t>(entry.index) + 1, 0);
            }
            record.medal_counts[static_cast<std::size_t>(entry.index)] = entry.val;
        }
    }
}

// Here stats is input as well as output: its entries with a negative index are carried over. Pass
// the stats that were loaded earlier, since a blank object would drop those entries from the next
// save.
void stats_from_record(const scoring_struct& record, saved_stats& stats)
{
    stats.score = record.score;
    stats.rank = record.rank;
    stats.assists = record.assists;
    stats.kill_count = record.kill_count;
    stats.kill_count_ok = record.kill_count_ok;
    stats.bonehead_kills = record.bonehead_kills;
    stats.p_shots_fired = record.p_shots_fired;
    stats.p_shots_hit = record.p_shots_hit;
    stats.p_bonehead_hits = record.p_bonehead_hits;
    stats.s_shots_fired = record.s_shots_fired;
    stats.s_shots_hit = record.s_shots_hit;
    stats.s_bonehead_hits = record.s_bonehead_hits;
    stats.missions_flown = record.missions_flown;
    stats.flight_time = record.flight_time;
    stats.last_flown = record.last_flown;
    stats.last_backup = record.last_backup;

    // Entries of classes and medals no longer in the tables are kept.
    std::vector<name_index_entry> kills;
    for (const name_index_entry& entry : stats.ship_kills) {
        if (entry.index < 0) {
            kills.push_back(entry);
        }
    }
    // The loop indexes both Ship_info and the fixed kills array, so the smaller size is the limit.
    const int classes = std::min(ship_info_size(), MAX_SHIP_CLASSES);
    for (int i = 0; i < classes; ++i) {
        // Zero counts are left out, so a class without an entry means no kills.
        if (record.kills[i] != 0) {
            kills.push_back({Ship_info[static_cast<std::size_t>(i)].name, i, record.kills[i]});
        }
    }
    // The new list is built aside because the first loop still walks the old one; it can only be
    // replaced now.
    stats.ship_kills = std::move(kills);

    std::vector<name_index_entry> medals;
    for (const name_index_entry& entry : stats.medals_earned) {
        if (entry.index < 0) {
            medals.push_back(entry);
        }
    }
    // A count beyond the medal table has no name to be stored under, so it is not written.
    for (std::size_t i = 0; i < record.medal_counts.size() && i < Medals.size(); ++i) {
        if (record.medal_counts[i] != 0) {
            medals.push_back({Medals[i].name, static_cast<int>(i), record.medal_counts[i]});
        }
    }
    stats.medals_earned = std::move(medals);
}

pilot_settings current_settings()
{
    pilot_settings s;
    s.sound_volume = Master_sound_volume;
    s.music_volume = Music_volume;
    s.voice_volume = Master_voice_volume;
    s.briefing_voice = Briefing_voice_enabled ? 1 : 0;
    s.skill = Game_skill_level;
    s.mouse_to_fly = Use_mouse_to_fly ? 1 : 0;
    s.mouse_sensitivity = Mouse_sensitivity;
    s.joy_sensitivity = Joy_sensitivity;
    s.joy_dead_zone = Joy_dead_zone_size;
    return s;
}

namespace {

// A volume from a file: 0 to 1, else warned about and the default.
float checked_volume(float volume, float fallback, const char* what, const char* prefix)
{
    // A NaN fails both comparisons and therefore ends up with the fallback as well.
    if (volume >= 0.0f && volume <= 1.0f) {
        return volume;
    }
    log_printf("%s => The %s volume %f is not one of 0 to 1, using %.1f!\n", prefix, what,
        static_cast<double>(volume), static_cast<double>(fallback));
    return fallback;
}

} // namespace

// While the in-game options are in use, only the skill level is taken from the pilot's settings;
// volumes, briefing voice, mouse and joystick values are left as they are.
void apply_settings(const pilot_settings& s, const char* prefix)
{
    if (!Using_in_game_options) {
        snd_set_effects_volume(checked_volume(s.sound_volume, 1.0f, "effects", prefix));
        event_music_apply_volume(checked_volume(s.music_volume, 0.5f, "music", prefix));
        snd_set_voice_volume(checked_volume(s.voice_volume, 0.7f, "voice", prefix));
        Briefing_voice_enabled = s.briefing_voice != 0;
    }
    // The skill level indexes the skill tables.
    if (s.skill < 0 || s.skill >= NUM_SKILL_LEVELS) {
        log_printf("%s => Skill level %d is not one of 0 to %d, using 0!\n", prefix, s.skill, NUM_SKILL_LEVELS - 1);
        Game_skill_level = 0;
    } else {
        Game_skill_level = s.skill;
    }
    if (!Using_in_game_options) {
        Use_mouse_to_fly = s.mouse_to_fly != 0;
        Mouse_sensitivity = s.mouse_sensitivity;
        Joy_sensitivity = s.joy_sensitivity;
        Joy_dead_zone_size = s.joy_dead_zone;
    }
}

// Calls read_int exactly three times, for radar range, main color and alpha in that order. A bad
// value is replaced only after it was read, so the caller's position in the file stays in step.
void read_hud_choices(const char* file_kind, const std::function<int()>& read_int)
{
    int errors = 0;
    int value = read_int();
    if (value < 0 || value > 2) {
        report_release_warning(__FILE__, __LINE__, "%s has invalid radar range %d, setting to default.\n", file_kind,
            value);
        value = 2;
        ++errors;
    }
    hud_gauge_config.rp_dist = value;
    value = read_int();
    if (value < 0 || value > 2) {
        report_release_warning(__FILE__, __LINE__, "%s has invalid main color selection %i, setting to default.\n",
            file_kind, value);
        value = 0;
        ++errors;
    }
    hud_gauge_config.main_color = value;
    value = read_int();
    if (value < 3 || value > 13) {
        report_release_warning(__FILE__, __LINE__, "%s has invalid alpha color %i, setting to default.\n", file_kind,
            value);
        value = 8;
        ++errors;
    }
    HUD_color_alpha = value;
    // Reached only when all three values were bad: 7, 5 and 20 are stored as 2, 0 and 8 and then
    // raise this extra warning.
    if (errors == 3) {
        report_release_warning(__FILE__, __LINE__,
            "%s has too many hud config errors, and is likely corrupted. Please verify and save your settings in the "
            "hud config menu.",
            file_kind);
    }
    // Comes last because it needs the main color after its range check.
    hud_config_set_preset_only(hud_gauge_config.main_color);
}

// -1 stands for no button and passes unchanged. The range check comes before the cast, so an
// oversized int cannot wrap into a valid button number.
short checked_joy_binding(int value, const char* prefix)
{
    if (value < -1 || value >= JOY_TOTAL_BUTTONS) {
        log_printf("%s => Joystick button %d is not one of -1 to %d, unbinding it!\n", prefix, value,
            JOY_TOTAL_BUTTONS - 1);
        return -1;
    }
    return static_cast<short>(value);
}

} // namespace pilotfile_detail

PilotSaveFile::PilotSaveFile() = default;

// A non-null cfp means a file is still open, and it is closed here with the object.
PilotSaveFile::~PilotSaveFile()
{
    if (cfp != nullptr) {
        cfile_close(cfp);
        cfp = nullptr;
    }
}

// Also drops the entries with a negative index, so a later stats_from_record has none of them to
// carry over.
void PilotSaveFile::clear_saved_stats()
{
    m_all_time_stats = saved_stats();
    m_multi_stats = saved_stats();
}

namespace {

// The record arrives untyped, so whoever calls the hook must pass a pointer to a player; the cast
// cannot check it.
bool campaign_save_read_hook(void* record, const char* campaign_filename)
{
    return Pilot_file.read_campaign_save(static_cast<player*>(record), campaign_filename);
}

bool campaign_save_write_hook()
{
    return Pilot_file.write_campaign_save();
}


void stats_reset_hook()
{
    Pilot_file.clear_saved_stats();
}

} // namespace

// Must run before the campaign code is to load or save through Pilot_file, since the hooks are
// registered here.
void pilotfile_init()
{
    campaign_save_hooks hooks;
    hooks.read = campaign_save_read_hook;
    hooks.write = campaign_save_write_hook;
    hooks.clear_red_alert = red_alert_clear;
    campaign_set_save_hooks(hooks);
    pilot_file_set_stats_reset_hook(stats_reset_hook);
}
