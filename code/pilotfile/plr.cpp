// The player file: one JSON document per pilot, read and written section by
// section through the JSON handler.
#include "pilotfile/pilotfile.h"

#include "pilotfile/BinaryFileHandler.h"
#include "pilotfile/FileHandler.h"
#include "pilotfile/JSONFileHandler.h"
#include "pilotfile/pilotfile_local.h"

#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "io/control_axes.h"
#include "io/controlsconfig.h"
#include "localization/localize.h"
#include "menuui/medals.h"
#include "menuui/techmenu.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "systemvars/systemvars.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace pilotfile_detail;

namespace {

// The record's text fields the file fills hold 31 characters at most.
constexpr std::size_t PLR_TEXT_LEN = 32;

// Both bits have to be set: a standalone flag left on outside multiplayer mode does not count.
// read_player_file and write_player_file ask this first and touch no file when it holds.
bool standalone_server()
{
    return (Game_mode & GM_MULTIPLAYER) && (Game_mode & GM_STANDALONE_SERVER);
}

// The entry of the table (its first count entries) that a name the file kept
// whole names: found by the table's own lookup, else the entry the file keeps
// alike (pilot_find_kept_name), as the file gives a name of 8-bit text back
// as UTF-8; -1 for none.
template <typename Entry>
int plr_kept_entry(int found, const std::string& kept, const std::vector<Entry>& table, std::size_t count)
{
    // A hit of the table's own lookup wins, so the slower comparison below, which copies the
    // names, runs only for names the lookup did not find.
    if (found >= 0) {
        return found;
    }
    // Names are added from entry 0 without gaps, so a position in this list is also the index in
    // the table. Leaving an entry out here would shift the indices returned for those after it.
    std::vector<std::string> names;
    // Stops at the smaller of the two limits. With a count of 18 and a table of 20 entries, only
    // the first 18 names take part; with a count of 30, the table's end stops the loop.
    for (std::size_t i = 0; i < count && i < table.size(); ++i) {
        names.emplace_back(table[i].name);
    }
    return pilot_find_kept_name(names, kept.c_str(), PILOT_KEPT_WHOLE);
}

// The player file keeps a campaign by its file's name without the extension.
const char* const Campaign_file_extensions[] = {".mc2"};

// Takes the name without extension, as the player file keeps it: "alpha" is looked up as
// "alpha.mc2" among the missions. plr_read_info hands this function to pilot_find_kept_file_name
// as its test for a campaign that is there.
bool campaign_file_exists(const std::string& file)
{
    return cfile_exists((file + Campaign_file_extensions[0]).c_str(), CF_TYPE_MISSIONS);
}

} // namespace

// The text is shortened before it is written, so that the reader's fixed field can take it whole.
// The size that counts is the encoded one: 31 accented letters of one byte each need 62 bytes as
// UTF-8, far more than a 32-byte field holds beside its terminator.
void PilotSaveFile::plr_write_field_text(const char* key, const char* text, std::size_t field_size)
{
    const std::string fitted = pilot_fitted_text(text, field_size);
    // A result shorter than the source means that something was cut, which is only logged; the
    // save goes on with the shortened text. The null test comes first because strlen may not be
    // given a null pointer.
    if (text != nullptr && fitted.size() < std::strlen(text)) {
        log_printf("PLR => Warning: the %s '%s' is cut to '%s' to fit its %zu-byte field!\n", key, text,
            fitted.c_str(), field_size);
    }
    handler->write_text(key, fitted.c_str());
}

// Ends a read, write or verification and is called on their failure paths too, so it has to work
// with no handler set. It drops the handler, the record pointer, the file name and the name lists,
// but leaves m_all_time_stats and m_multi_stats: they must outlive a load, since the next
// write_player_file stores them again.
void PilotSaveFile::close_player_file()
{
    handler.reset();
    // The record belongs to the caller and may be gone soon after: in verify_player_file it is a
    // local variable of that function.
    p = nullptr;
    filename.clear();
    ship_list.clear();
    weapon_list.clear();
    intel_list.clear();
    medals_list.clear();
    m_flags_read = false;
    m_info_read = false;
}

// With full false only the two section markers are cleared. The full reset needs p to be set and
// must run before the sections are read, because some readers add to what is there or fill only
// part of a table.
void PilotSaveFile::reset_player_data(bool full)
{
    m_flags_read = false;
    m_info_read = false;
    if (!full) {
        return;
    }
    Assertion(p != nullptr, "player pointer is null during data reset!");
    // The assertion alone does not stop a build in which it is compiled out, so the null record is
    // also turned away here.
    if (p == nullptr) {
        return;
    }
    // Unbinds every action first. A file with fewer control entries than the table then leaves the
    // remaining actions at -1 instead of with the previous pilot's keys.
    for (control_action& action : Control_actions) {
        action.key = -1;
        action.joy_button = -1;
    }
    p->stats.clear();
    clear_saved_stats();
    // plr_read_variables appends to this list, so without the clearing a second load into the same
    // record would hold the variables of both loads.
    p->persistent_variables.clear();
    tech_database_reset_defaults();
}

// ---- Reading ----

void PilotSaveFile::plr_read_flags()
{
    // The reads in this section follow the order of plr_write_flags; a field added to one has to
    // be added to the other, behind a version test when older files lack it.
    p->tips = handler->read_u8("tips");
    p->save_flags = handler->read_i32("save_flags");
    p->readyroom_listing_mode = handler->read_i32("readyroom_listing_mode");
    p->auto_advance = handler->read_i32("auto_advance");
    // The multiplayer rank goes to the saved copy and, once checked, to the record as well.
    // verify_player_file reads no scoring section, so the record's rank set here is the one it
    // falls back on.
    m_multi_stats.rank = handler->read_i32("multi_rank");
    // Valid ranks run from 0 to NUM_RANKS - 1. With 10 ranks, 9 is accepted, while 10 and -1 give
    // the record rank 0 and a log line.
    if (m_multi_stats.rank >= 0 && m_multi_stats.rank < NUM_RANKS) {
        p->stats.rank = m_multi_stats.rank;
    } else {
        log_printf("PLR => Rank %d is not one of 0 to %d, using 0!\n", m_multi_stats.rank, NUM_RANKS - 1);
        p->stats.rank = 0;
    }
    // Files of version 0 do not hold this field, so it is not asked for and counts as 0.
    p->was_multi = version >= 1 ? handler->read_i32("was_multi") : 0;
    // The language is in the file from version 2 on. For an older file the record gets the name of
    // the language the game is running in, copied with a bound so that a longer name is cut and
    // still terminated.
    if (version >= 2) {
        handler->read_text_into("language", p->language, sizeof(p->language));
    } else {
        char language[LCL_LANG_NAME_LEN + 1] = {};
        lcl_current_language_name(language);
        std::snprintf(p->language, sizeof(p->language), "%s", language);
    }
    // Set as the last step, so a section that fails halfway does not count as read.
    // plr_read_sections uses this marker with m_info_read to stop early during verification.
    m_flags_read = true;
}

// Reads the four names into their 32-byte fields, then matches the file names among them to files
// on disk. The matching works on the fields in place, so it has to come after the reads;
// squad_name is plain text and is not matched to a file.
void PilotSaveFile::plr_read_info()
{
    handler->read_text_into("image_filename", p->image_filename, PLR_TEXT_LEN);
    handler->read_text_into("squad_name", p->m_squad_name, PLR_TEXT_LEN);
    handler->read_text_into("squad_filename", p->m_squad_filename, PLR_TEXT_LEN);
    handler->read_text_into("current_campaign", p->current_campaign, PLR_TEXT_LEN);
    // The pictures and the campaign by the names of their files: the file
    // gives a name of 8-bit text back as UTF-8, and cut to its field.
    pilot_find_kept_picture(p->image_filename, PLR_TEXT_LEN, CF_TYPE_PLAYER_IMAGES);
    pilot_find_kept_picture(p->m_squad_filename, PLR_TEXT_LEN, CF_TYPE_SQUAD_IMAGES);
    // The campaign is matched through campaign_file_exists, which adds the extension itself, and
    // the closing 1 is the number of entries in Campaign_file_extensions. A second extension means
    // changing that number and the test function together.
    pilot_find_kept_file_name(p->current_campaign, PLR_TEXT_LEN, campaign_file_exists, CF_TYPE_MISSIONS,
        Campaign_file_extensions, 1);
    m_info_read = true;
}

// Fills whichever saved copy it is given and leaves the record alone; the two callers decide
// whether the copy goes there. The order of the fields is that of plr_write_stats and has to stay
// so, since the same calls serve both the JSON and the binary handler.
void PilotSaveFile::plr_read_stats(saved_stats& stats)
{
    stats.score = handler->read_i32("score");
    stats.rank = handler->read_i32("rank");
    stats.assists = handler->read_i32("assists");
    stats.kill_count = handler->read_i32("kill_count");
    stats.kill_count_ok = handler->read_i32("kill_count_ok");
    stats.bonehead_kills = handler->read_i32("bonehead_kills");
    stats.p_shots_fired = handler->read_u32("p_shots_fired");
    stats.p_shots_hit = handler->read_u32("p_shots_hit");
    stats.p_bonehead_hits = handler->read_u32("p_bonehead_hits");
    stats.s_shots_fired = handler->read_u32("s_shots_fired");
    stats.s_shots_hit = handler->read_u32("s_shots_hit");
    stats.s_bonehead_hits = handler->read_u32("s_bonehead_hits");
    stats.flight_time = handler->read_u32("flight_time");
    stats.missions_flown = handler->read_u32("missions_flown");
    stats.last_flown = handler->read_i32("last_flown");
    stats.last_backup = handler->read_i32("last_backup");

    // The lists are emptied before they are filled, as the entries below are appended. A repeated
    // read then replaces the kills instead of doubling them.
    stats.ship_kills.clear();
    std::size_t count = handler->begin_array_read("kills");
    for (std::size_t i = 0; i < count; ++i) {
        name_index_entry entry;
        entry.name = handler->read_text("name");
        // A class that is no longer in the table gets index -1, but its name and count stay in the
        // list. For example, 12 kills of a removed class are kept as that name, -1 and 12, and
        // plr_write_stats writes the name and the 12 again.
        entry.index = plr_kept_entry(ship_info_lookup(entry.name.c_str()), entry.name, Ship_info, Ship_info.size());
        entry.val = handler->read_i32("val");
        stats.ship_kills.push_back(std::move(entry));
        // Moves on to the next entry, so it belongs after the last field of this one has been
        // read.
        handler->next_array_element();
    }
    handler->end_array_read();

    stats.medals_earned.clear();
    count = handler->begin_array_read("medals");
    for (std::size_t i = 0; i < count; ++i) {
        name_index_entry entry;
        entry.name = handler->read_text("name");
        // Medals work like the kills, except that the number in use is Num_medals and not the size
        // of the table. A negative number is raised to 0 before the cast, which would otherwise
        // turn -1 into a huge unsigned count.
        entry.index = plr_kept_entry(medal_index_by_name(entry.name.c_str()), entry.name, Medals,
            static_cast<std::size_t>(std::max(Num_medals, 0)));
        entry.val = handler->read_i32("val");
        stats.medals_earned.push_back(std::move(entry));
        handler->next_array_element();
    }
    handler->end_array_read();
}

// The single-player figures are kept in m_all_time_stats whatever the game mode, so that the next
// save can write them back. Only outside a network game do they also become the record's
// statistics.
void PilotSaveFile::plr_read_stats_single()
{
    plr_read_stats(m_all_time_stats);
    if (!(Game_mode & GM_MULTIPLAYER)) {
        stats_into_record(m_all_time_stats, p->stats);
    }
}

// The counterpart of plr_read_stats_single: the figures always reach m_multi_stats, and the record
// only in a network game. With both sections in the file, one of the two fills the record,
// whichever comes first.
void PilotSaveFile::plr_read_stats_multi()
{
    plr_read_stats(m_multi_stats);
    if (Game_mode & GM_MULTIPLAYER) {
        stats_into_record(m_multi_stats, p->stats);
    }
}

// Fills the global HUD configuration rather than the record, so a loaded pilot's HUD takes effect
// for the game at once.
void PilotSaveFile::plr_read_hud()
{
    hud_gauge_config.show_flags = handler->read_u32("show_flags");
    hud_gauge_config.show_flags2 = handler->read_u32("show_flags2");
    hud_gauge_config.popup_flags = handler->read_u32("popup_flags");
    hud_gauge_config.popup_flags2 = handler->read_u32("popup_flags2");
    hud_gauge_config.num_msg_window_lines = handler->read_u8("num_msg_window_lines");
    hud_gauge_config.rp_flags = handler->read_i32("rp_flags");

    // Radar range, main colour and alpha, in the order the file keeps them.
    const char* const keys[] = {"rp_dist", "main_color", "color_alpha"};
    std::size_t key = 0;
    // read_hud_choices asks for a number three times and knows no keys, so the counter hands out
    // the next key on each call. The first call reads "rp_dist", the second "main_color", the
    // third "color_alpha"; the key list must have as many entries as there are calls.
    read_hud_choices("Player file", [this, &keys, &key] { return handler->read_i32(keys[key++]); });

    const std::size_t count = handler->begin_array_read("hud_gauges");
    for (std::size_t i = 0; i < count; ++i) {
        // The four colour bytes are read even for a gauge beyond the table, and only the storing
        // is skipped. A file with more gauges than NUM_HUD_GAUGES is thus read to its end without
        // writing past the colours.
        const int red = handler->read_u8("red");
        const int green = handler->read_u8("green");
        const int blue = handler->read_u8("blue");
        const int alpha = handler->read_u8("alpha");
        if (i < static_cast<std::size_t>(NUM_HUD_GAUGES)) {
            gr_color_init_alpha(&hud_gauge_config.colors[i], red, green, blue, alpha, AC_TYPE_HUD);
        }
        handler->next_array_element();
    }
    handler->end_array_read();
}

// Appends the stored variables to the record's list, which reset_player_data has emptied before
// the sections are read. The two texts are bounded by the sizes of their fields, the same sizes
// plr_write_variables cuts them to.
void PilotSaveFile::plr_read_variables()
{
    const std::size_t count = handler->begin_array_read("variables");
    for (std::size_t i = 0; i < count; ++i) {
        sexp_variable variable;
        variable.type = handler->read_i32("type");
        handler->read_text_into("text", variable.text, sizeof(variable.text));
        handler->read_text_into("variable_name", variable.variable_name, sizeof(variable.variable_name));
        p->persistent_variables.push_back(variable);
        handler->next_array_element();
    }
    handler->end_array_read();
}

void PilotSaveFile::plr_read_multiplayer()
{
    p->squad_set = handler->read_u8("squad_set");
    p->endgame_set = handler->read_u8("endgame_set");
    p->server_flags = handler->read_i32("server_flags");
    p->respawn = handler->read_u32("respawn");
    p->max_observers = handler->read_u8("max_observers");
    p->skill_level = handler->read_u8("skill_level");
    p->voice_qos = handler->read_u8("voice_qos");
    p->voice_token_wait = handler->read_i32("voice_token_wait");
    p->voice_record_time = handler->read_i32("voice_record_time");
    p->mission_time_limit = handler->read_i32("mission_time_limit");
    p->kill_limit = handler->read_i32("kill_limit");
    p->local_flags = handler->read_i32("local_flags");
    p->obj_update_level = handler->read_i32("obj_update_level");
    // plr_write_multiplayer stores 3 in place of the protocol while the lobby is on, so 3 is
    // turned back into the lobby switch here. Whatever number was stored, the protocol itself
    // becomes NET_TCP.
    const int protocol = handler->read_i32("protocol");
    if (protocol == 3) {
        Multi_options_g.lobby = 1;
    }
    Multi_options_g.protocol = NET_TCP;
}

void PilotSaveFile::plr_read_controls()
{
    // The second argument has to agree with the one plr_write_controls passes for this array.
    std::size_t count = handler->begin_array_read("controls", true);
    for (std::size_t i = 0; i < count; ++i) {
        const short key = handler->read_i16("key");
        const short joy = handler->read_i16("joystick");
        // The mouse value is read and dropped: the writer stores -1 for each action, and the read
        // keeps this loop in step with the fields written.
        handler->read_i16("mouse");
        // Entries past CCFG_MAX are read but not stored, so a longer list from a file cannot run
        // over the action table. A shorter list leaves the other actions unbound, as the reset
        // left them.
        if (i < static_cast<std::size_t>(CCFG_MAX)) {
            Control_actions[i].key = key;
            // The joystick number comes from a file and is checked before use: 35 is kept, while
            // 36 is warned about and becomes -1, no binding.
            Control_actions[i].joy_button = checked_joy_binding(joy, "PLR");
        }
        handler->next_array_element();
    }
    handler->end_array_read();

    count = handler->begin_array_read("axes");
    for (std::size_t i = 0; i < count; ++i) {
        const int axis = handler->read_i32("axis_map");
        const int invert = handler->read_i32("invert_axis");
        // Axes follow the same rule as the controls: surplus entries are consumed without being
        // stored. An axis the file does not mention keeps its current mapping, since the reset
        // does not touch Control_axis_map.
        if (i < static_cast<std::size_t>(NUM_AXIS_ACTIONS)) {
            Control_axis_map.axis[i] = axis;
            Control_axis_map.invert[i] = invert;
        }
        handler->next_array_element();
    }
    handler->end_array_read();
}

// Collects the values in local structures first and applies them afterwards, so a read that throws
// partway through a group leaves that group's live settings as they were.
void PilotSaveFile::plr_read_settings()
{
    pilot_settings s;
    s.sound_volume = handler->read_float("master_sound_volume");
    s.music_volume = handler->read_float("master_event_music_volume");
    // The keys are part of the file format and have to match those in plr_write_settings letter
    // for letter, this one included. Changing one side alone would separate the reader from the
    // files already written.
    s.voice_volume = handler->read_float("aster_voice_volume");
    s.briefing_voice = handler->read_i32("briefing_voice_enabled");
    s.skill = handler->read_i32("game_skill_level");
    s.mouse_to_fly = handler->read_i32("use_mouse_to_fly");
    s.mouse_sensitivity = handler->read_i32("mouse_sensitivity");
    s.joy_sensitivity = handler->read_i32("joy_sensitivity");
    s.joy_dead_zone = handler->read_i32("joy_dead_zone_size");
    apply_settings(s, "PLR");

    detail_settings detail;
    // Several keys differ from the fields they fill: "setting" is the level, "num_small_debris"
    // the impact effects, "planets_suns" the background bitmaps and "weapon_extras" the decals.
    // plr_write_settings uses the same pairs.
    detail.level = handler->read_i32("setting");
    detail.nebula_detail = handler->read_i32("nebula_detail");
    detail.model_detail = handler->read_i32("detail_distance");
    detail.hardware_textures = handler->read_i32("hardware_textures");
    detail.impact_effects = handler->read_i32("num_small_debris");
    detail.particles = handler->read_i32("num_particles");
    detail.stars = handler->read_i32("num_stars");
    detail.shield_effects = handler->read_i32("shield_effects");
    detail.lighting = handler->read_i32("lighting");
    detail.target_view_model = handler->read_i32("targetview_model");
    detail.background_bitmaps = handler->read_i32("planets_suns");
    detail.decals = handler->read_i32("weapon_extras");
    // The detail values are read in any case, to get through the section, but replace the current
    // ones only when the in-game options are not in charge of them.
    if (!Using_in_game_options) {
        Detail_settings = detail;
    }
}

// Reads the sections: all of them, or only until flags and info are read.
// False for a section the file may not hold; a thrown text also fails.
bool PilotSaveFile::plr_read_sections(bool flags_and_info_only)
{
    // Each known section's reader; flags and info are read also when only
    // they are wanted.
    struct plr_section_reader {
        // Compared with the id found in the file. The file's order decides which reader runs next,
        // not the order of this table.
        pilot::Section id;
        const char* name;
        // A pointer to a member function without arguments, which is why the two scoring sections
        // have wrappers around plr_read_stats.
        void (PilotSaveFile::*read)();
        // True for the sections that verification needs as well. The others change global state
        // such as the HUD, the controls and the settings, so they must stay false for a mere look
        // at a file.
        bool always;
    };
    const plr_section_reader readers[] = {
        {pilot::Section::Flags, "Flags", &PilotSaveFile::plr_read_flags, true},
        {pilot::Section::Info, "Info", &PilotSaveFile::plr_read_info, true},
        {pilot::Section::Variables, "Variables", &PilotSaveFile::plr_read_variables, false},
        {pilot::Section::HUD, "HUD", &PilotSaveFile::plr_read_hud, false},
        {pilot::Section::Scoring, "Scoring", &PilotSaveFile::plr_read_stats_single, false},
        {pilot::Section::ScoringMulti, "ScoringMulti", &PilotSaveFile::plr_read_stats_multi, false},
        {pilot::Section::Multiplayer, "Multiplayer", &PilotSaveFile::plr_read_multiplayer, false},
        {pilot::Section::Controls, "Controls", &PilotSaveFile::plr_read_controls, false},
        {pilot::Section::Settings, "Settings", &PilotSaveFile::plr_read_settings, false},
    };
    handler->begin_sections_read();
    while (handler->has_more_sections()) {
        // Tested before the next section is taken, so verification ends as soon as both markers
        // are set and the rest of the file is not parsed.
        if (flags_and_info_only && m_flags_read && m_info_read) {
            break;
        }
        const pilot::Section id = handler->next_section();
        if (id == pilot::Section::Invalid) {
            return false;
        }
        try {
            const plr_section_reader* reader = nullptr;
            for (const plr_section_reader& candidate : readers) {
                if (candidate.id == id) {
                    reader = &candidate;
                }
            }
            // A section without a reader is passed over, and the load goes on with the next one.
            // It is logged only in a full load; verification passes over it silently.
            if (reader == nullptr) {
                if (!flags_and_info_only) {
                    log_printf("PLR => Skipping unknown section 0x%04x!\n", static_cast<unsigned>(id));
                }
            } else if (reader->always || !flags_and_info_only) {
                log_printf("PLR => Parsing:  %s...\n", reader->name);
                (this->*reader->read)();
            }
        } catch (const cfile::max_read_length& e) {
            // Reading past the limit of a section ends that section only: what it had already
            // stored stays, and the loop goes on. Other exceptions leave this function and make
            // the caller fail the whole load.
            log_printf("PLR => (0x%04x) %s\n", static_cast<unsigned>(id), e.what());
        }
    }
    handler->end_section_read();
    return true;
}

// Runs in a fixed order: choose the record, check the callsign, open the file, check the
// signature, reset, read the sections, then set what depends on them. Every failure after the
// record is chosen goes through close_player_file, so no handler or record pointer is left for the
// next call.
bool PilotSaveFile::read_player_file(const char* callsign, player* record)
{
    // A standalone server has no pilot file: the local record gets a fixed name and the call
    // succeeds without opening anything.
    if (standalone_server()) {
        player* local = record_or_local(nullptr);
        if (local != nullptr) {
            local->insignia_texture = -1;
            std::strcpy(local->callsign, "Standalone");
            std::strcpy(local->callsign_fitted, "Standalone");
        }
        return true;
    }
    p = record_or_local(record);
    if (p == nullptr) {
        return false;
    }
    // The callsign has to fit its field with the terminator, so a length equal to CALLSIGN_LEN is
    // already too long. If CALLSIGN_LEN were 28, 27 characters would pass and 28 would not.
    if (callsign == nullptr || callsign[0] == '\0' || std::strlen(callsign) >= CALLSIGN_LEN) {
        log_printf("PLR => Invalid filename '%s'!\n", callsign != nullptr ? callsign : "");
        close_player_file();
        return false;
    }
    // The callsign becomes a file name in the next step, so a separator or drive mark in it has to
    // be refused before that.
    if (!pilotfile_name_is_plain(callsign, "callsign")) {
        close_player_file();
        return false;
    }
    filename = std::string(callsign) + ".json";

    cfile_stream* file = cfile_open(__FILE__, __LINE__, filename.c_str(), "rb", CFILE_NORMAL, CF_TYPE_PLAYERS, false,
        CF_LOCATION_PILOT_FILES);
    if (file == nullptr) {
        log_printf("PLR => Unable to open '%s' for reading!\n", filename.c_str());
        close_player_file();
        return false;
    }
    try {
        // The encoding is not detected from the file: the switch has to stand as it did when the
        // file was written.
        if (m_binary_player_files) {
            handler = std::make_unique<pilot::BinaryFileHandler>(file);
        } else {
            handler = std::make_unique<pilot::JSONFileHandler>(file, true);
        }
    } catch (const std::exception& e) {
        log_printf("PLR => Failed to parse JSON: %s\n", e.what());
        close_player_file();
        return false;
    }

    bool ok = false;
    try {
        // Checked before the reset, so a file with the wrong signature leaves the record and the
        // current controls untouched.
        if (handler->read_u32("signature") != PLR_FILE_ID) {
            log_printf("PLR => Invalid header id for '%s'!\n", filename.c_str());
            close_player_file();
            return false;
        }
        // Has to be known before the sections, as plr_read_flags decides by it which fields to
        // expect.
        version = handler->read_u8("version");
        log_printf("PLR => Loading '%s' with version %d...\n", filename.c_str(), version);
        // From here on the record and the global controls are changed. A failure further down does
        // not bring the earlier values back, so after false the caller cannot count on the
        // record's old contents.
        reset_player_data(true);
        ok = plr_read_sections(false);
    } catch (const std::exception& e) {
        log_printf("PLR => ERROR: %s\n", e.what());
        close_player_file();
        return false;
    }
    if (!ok) {
        close_player_file();
        return false;
    }

    // The file does not hold the callsign; it is known only from the file's name, so the record
    // takes it from the argument.
    std::snprintf(p->callsign, sizeof(p->callsign), "%s", callsign);
    // Fitting measures with the first font, which a run without a screen
    // (a tool, a test) may not have.
    if (font::FontManager::fontCount() > 0) {
        pilot_update_callsign_fitted(p);
    }
    // Needs the squad picture's name from the Info section, and so comes after all sections are
    // read.
    pilot_set_squad_image(p, p->m_squad_filename, true);

    log_printf("PLR => Loading complete!\n");
    close_player_file();
    return true;
}

// ---- Writing ----

void PilotSaveFile::plr_write_flags()
{
    handler->write_u8("tips", static_cast<std::uint8_t>(p->tips));
    handler->write_i32("save_flags", p->save_flags);
    handler->write_i32("readyroom_listing_mode", p->readyroom_listing_mode);
    handler->write_i32("auto_advance", p->auto_advance);
    // Comes from the saved multiplayer copy and not from the record. In a network game
    // write_player_file has refreshed that copy from the record before this section is written.
    handler->write_i32("multi_rank", m_multi_stats.rank);
    handler->write_i32("was_multi", p->was_multi);
    plr_write_field_text("language", p->language, sizeof(p->language));
}

// Uses the same field size as plr_read_info, so each name is cut, if at all, when it is saved and
// with a warning.
void PilotSaveFile::plr_write_info()
{
    plr_write_field_text("image_filename", p->image_filename, PLR_TEXT_LEN);
    plr_write_field_text("squad_name", p->m_squad_name, PLR_TEXT_LEN);
    plr_write_field_text("squad_filename", p->m_squad_filename, PLR_TEXT_LEN);
    plr_write_field_text("current_campaign", p->current_campaign, PLR_TEXT_LEN);
}

// Writes either saved copy in the order in which plr_read_stats reads it. Of the kills and medals
// only name and count go out: the index holds for the current tables only and is looked up again
// on loading.
void PilotSaveFile::plr_write_stats(const saved_stats& stats)
{
    handler->write_i32("score", stats.score);
    handler->write_i32("rank", stats.rank);
    handler->write_i32("assists", stats.assists);
    handler->write_i32("kill_count", stats.kill_count);
    handler->write_i32("kill_count_ok", stats.kill_count_ok);
    handler->write_i32("bonehead_kills", stats.bonehead_kills);
    handler->write_u32("p_shots_fired", stats.p_shots_fired);
    handler->write_u32("p_shots_hit", stats.p_shots_hit);
    handler->write_u32("p_bonehead_hits", stats.p_bonehead_hits);
    handler->write_u32("s_shots_fired", stats.s_shots_fired);
    handler->write_u32("s_shots_hit", stats.s_shots_hit);
    handler->write_u32("s_bonehead_hits", stats.s_bonehead_hits);
    handler->write_u32("flight_time", stats.flight_time);
    handler->write_u32("missions_flown", stats.missions_flown);
    handler->write_i32("last_flown", stats.last_flown);
    handler->write_i32("last_backup", stats.last_backup);

    // The number of entries is announced before them, so it has to be that of the list the loop
    // walks.
    handler->begin_array_write("kills", stats.ship_kills.size());
    for (const name_index_entry& entry : stats.ship_kills) {
        handler->begin_section_write(pilot::Section::Unnamed);
        handler->write_text("name", entry.name.c_str());
        handler->write_i32("val", entry.val);
        handler->end_section_write();
    }
    handler->end_array_write();

    handler->begin_array_write("medals", stats.medals_earned.size());
    for (const name_index_entry& entry : stats.medals_earned) {
        handler->begin_section_write(pilot::Section::Unnamed);
        handler->write_text("name", entry.name.c_str());
        handler->write_i32("val", entry.val);
        handler->end_section_write();
    }
    handler->end_array_write();
}

void PilotSaveFile::plr_write_hud()
{
    // The flag words go out as signed numbers with the same bits: a word with only the top bit
    // set, 0x80000000, is written as -2147483648.
    handler->write_i32("show_flags", static_cast<std::int32_t>(hud_gauge_config.show_flags));
    handler->write_i32("show_flags2", static_cast<std::int32_t>(hud_gauge_config.show_flags2));
    handler->write_i32("popup_flags", static_cast<std::int32_t>(hud_gauge_config.popup_flags));
    handler->write_i32("popup_flags2", static_cast<std::int32_t>(hud_gauge_config.popup_flags2));
    handler->write_u8("num_msg_window_lines", hud_gauge_config.num_msg_window_lines);
    handler->write_i32("rp_flags", hud_gauge_config.rp_flags);
    handler->write_i32("rp_dist", hud_gauge_config.rp_dist);
    handler->write_i32("main_color", hud_gauge_config.main_color);
    // The alpha is a global of its own and not part of hud_gauge_config, though the file keeps it
    // beside the main colour.
    handler->write_i32("color_alpha", HUD_color_alpha);

    handler->begin_array_write("hud_gauges", NUM_HUD_GAUGES);
    // The loop covers the whole colour array while the announced count is NUM_HUD_GAUGES, so the
    // two have to stay the same size.
    for (const gr_color& color : hud_gauge_config.colors) {
        handler->begin_section_write(pilot::Section::Unnamed);
        handler->write_u8("red", color.red);
        handler->write_u8("green", color.green);
        handler->write_u8("blue", color.blue);
        handler->write_u8("alpha", color.alpha);
        handler->end_section_write();
    }
    handler->end_array_write();
}

void PilotSaveFile::plr_write_variables()
{
    handler->begin_array_write("variables", p->persistent_variables.size());
    for (const sexp_variable& variable : p->persistent_variables) {
        handler->begin_section_write(pilot::Section::Unnamed);
        handler->write_i32("type", variable.type);
        plr_write_field_text("text", variable.text, sizeof(variable.text));
        plr_write_field_text("variable_name", variable.variable_name, sizeof(variable.variable_name));
        handler->end_section_write();
    }
    handler->end_array_write();
}

void PilotSaveFile::plr_write_multiplayer()
{
    handler->write_u8("squad_set", p->squad_set);
    handler->write_u8("endgame_set", p->endgame_set);
    handler->write_i32("server_flags", p->server_flags);
    handler->write_u32("respawn", p->respawn);
    handler->write_u8("max_observers", p->max_observers);
    handler->write_u8("skill_level", p->skill_level);
    handler->write_u8("voice_qos", p->voice_qos);
    handler->write_i32("voice_token_wait", p->voice_token_wait);
    handler->write_i32("voice_record_time", p->voice_record_time);
    handler->write_i32("mission_time_limit", p->mission_time_limit);
    handler->write_i32("kill_limit", p->kill_limit);
    handler->write_i32("local_flags", p->local_flags);
    handler->write_i32("obj_update_level", p->obj_update_level);
    // One number carries two settings: 3 means that the lobby is on, otherwise the protocol's own
    // value is stored. plr_read_multiplayer undoes this.
    handler->write_i32("protocol", Multi_options_g.lobby ? 3 : Multi_options_g.protocol);
}

void PilotSaveFile::plr_write_controls()
{
    // Writes one entry for each action, bound or not, because the reader assigns entries by
    // position: entry 5 belongs to action 5. Reordering the actions would therefore change the
    // meaning of saved files.
    handler->begin_array_write("controls", CCFG_MAX, true);
    for (int i = 0; i < CCFG_MAX; ++i) {
        handler->begin_section_write(pilot::Section::Unnamed);
        handler->write_i16("key", Control_actions[i].key);
        handler->write_i16("joystick", Control_actions[i].joy_button);
        handler->write_i16("mouse", -1);
        handler->end_section_write();
    }
    handler->end_array_write();

    handler->begin_array_write("axes", NUM_AXIS_ACTIONS);
    for (int i = 0; i < NUM_AXIS_ACTIONS; ++i) {
        handler->begin_section_write(pilot::Section::Unnamed);
        handler->write_i32("axis_map", Control_axis_map.axis[i]);
        handler->write_i32("invert_axis", Control_axis_map.invert[i]);
        handler->end_section_write();
    }
    handler->end_array_write();
}

void PilotSaveFile::plr_write_settings()
{
    // Takes the values in use at the time of saving from current_settings, not from the record, so
    // they are those of the running game even when another pilot's record is passed.
    const pilot_settings s = current_settings();
    handler->write_float("master_sound_volume", s.sound_volume);
    handler->write_float("master_event_music_volume", s.music_volume);
    handler->write_float("aster_voice_volume", s.voice_volume);
    handler->write_i32("briefing_voice_enabled", s.briefing_voice);
    handler->write_i32("game_skill_level", s.skill);
    handler->write_i32("use_mouse_to_fly", s.mouse_to_fly);
    handler->write_i32("mouse_sensitivity", s.mouse_sensitivity);
    handler->write_i32("joy_sensitivity", s.joy_sensitivity);
    handler->write_i32("joy_dead_zone_size", s.joy_dead_zone);

    const detail_settings& d = Detail_settings;
    handler->write_i32("setting", d.level);
    handler->write_i32("nebula_detail", d.nebula_detail);
    handler->write_i32("detail_distance", d.model_detail);
    handler->write_i32("hardware_textures", d.hardware_textures);
    handler->write_i32("num_small_debris", d.impact_effects);
    handler->write_i32("num_particles", d.particles);
    handler->write_i32("num_stars", d.stars);
    handler->write_i32("shield_effects", d.shield_effects);
    handler->write_i32("lighting", d.lighting);
    handler->write_i32("targetview_model", d.target_view_model);
    handler->write_i32("planets_suns", d.background_bitmaps);
    handler->write_i32("weapon_extras", d.decals);
}

// Writes everything to a temporary file and renames it over the old one as the last step, so a
// failure at any earlier point leaves the previous player file as it was. The checks on the record
// are those of the reader, because the callsign again becomes the file name.
bool PilotSaveFile::write_player_file(player* record)
{
    if (standalone_server()) {
        return false;
    }
    p = record_or_local(record);
    if (p == nullptr || p->callsign[0] == '\0') {
        // Nothing is open yet and no file name is set, so forgetting the record is all the
        // clean-up needed here.
        p = nullptr;
        return false;
    }
    if (!pilotfile_name_is_plain(p->callsign, "callsign")) {
        p = nullptr;
        return false;
    }
    filename = std::string(p->callsign) + ".json";
    const std::string temp_name = cfile_temp_name_for(filename);

    // In a network game no campaign save keeps the statistics: the record's
    // go into the multiplayer copy that is written.
    if (Game_mode & GM_MULTIPLAYER) {
        // Has to come before the sections are written: both the rank in Flags and the ScoringMulti
        // section are taken from this copy. In single player neither saved copy is refreshed here,
        // and both are written as they stand.
        stats_from_record(p->stats, m_multi_stats);
    }

    cfile_stream* file = open_for_writing(temp_name);
    if (file == nullptr) {
        log_printf("PLR => Unable to open '%s' for saving!\n", filename.c_str());
        close_player_file();
        return false;
    }
    bool ok = false;
    try {
        // The success test is made through the concrete handler types, so a plain pointer is kept
        // beside the owner. Moving the unique_ptr hands over ownership without moving the object,
        // so the pointer stays valid until handler is reset.
        pilot::JSONFileHandler* json = nullptr;
        pilot::BinaryFileHandler* binary = nullptr;
        if (m_binary_player_files) {
            auto writer = std::make_unique<pilot::BinaryFileHandler>(file);
            binary = writer.get();
            handler = std::move(writer);
        } else {
            auto writer = std::make_unique<pilot::JSONFileHandler>(file, false);
            json = writer.get();
            handler = std::move(writer);
        }

        // Written as a signed number and read back with read_u32. This works because the id,
        // 0x5F524C50, lies below 0x80000000 and so has the same positive value either way.
        handler->write_i32("signature", static_cast<std::int32_t>(PLR_FILE_ID));
        handler->write_u8("version", PLR_VERSION);
        log_printf("PLR => Saving '%s' with version %d...\n", filename.c_str(), PLR_VERSION);

        handler->begin_sections_write();
        // The table sets the order of the sections in the file. The two scoring rows have no
        // function, since plr_write_stats needs to be told which copy to write; the loop picks
        // them out by id before it would call through the null pointer.
        struct {
            pilot::Section id;
            const char* line;
            void (PilotSaveFile::*write)();
        } const sections[] = {
            {pilot::Section::Flags, "PLR => Saving:  Flags...\n", &PilotSaveFile::plr_write_flags},
            {pilot::Section::Info, "PLR => Saving:  Info...\n", &PilotSaveFile::plr_write_info},
            {pilot::Section::Scoring, "PLR => Saving:  Scoring...\n", nullptr},
            {pilot::Section::ScoringMulti, "PLR => Saving:  ScoringMulti...\n", nullptr},
            {pilot::Section::HUD, "PLR => Saving:  HUD...\n", &PilotSaveFile::plr_write_hud},
            {pilot::Section::Variables, "PLR => Saving:  Variables...\n", &PilotSaveFile::plr_write_variables},
            {pilot::Section::Multiplayer, "PLR => Saving:  Multiplayer...\n", &PilotSaveFile::plr_write_multiplayer},
            {pilot::Section::Controls, "PLR => Saving:  Controls...\n", &PilotSaveFile::plr_write_controls},
            {pilot::Section::Settings, "PLR => Saving:  Settings...\n", &PilotSaveFile::plr_write_settings},
        };
        for (const auto& section : sections) {
            log_printf("%s", section.line);
            handler->begin_section_write(section.id);
            if (section.id == pilot::Section::Scoring) {
                plr_write_stats(m_all_time_stats);
            } else if (section.id == pilot::Section::ScoringMulti) {
                plr_write_stats(m_multi_stats);
            } else {
                (this->*section.write)();
            }
            handler->end_section_write();
        }
        handler->end_sections_write();
        // The result of finished_ok is asked for only after this call, when all output has been
        // handed over.
        handler->finish_write();
        // A short write (a full disk) fails the save: the old file stays.
        ok = json != nullptr ? json->finished_ok() : binary->finished_ok();
    } catch (const std::exception& e) {
        log_printf("PLR => Failed to parse JSON: %s\n", e.what());
        ok = false;
    }
    // Closes the file before it takes the old one's place.
    handler.reset();
    // The rename is tried only after a complete write, as the second test is skipped when ok is
    // false. On either failure the temporary file is deleted, so no half-written copy stays in the
    // folder.
    if (!ok || !replace_file(temp_name, filename)) {
        cfile_delete(temp_name.c_str(), CF_TYPE_PLAYERS, CF_LOCATION_PILOT_FILES);
        log_printf("PLR => Unable to save '%s'!\n", filename.c_str());
        close_player_file();
        return false;
    }
    log_printf("PLR => Saving complete!\n");
    close_player_file();
    return true;
}

// ---- Verification ----

bool PilotSaveFile::verify_player_file(const char* name, int* rank, char* valid_language)
{
    // The sections are read into a throwaway record, so the flags, names and language of the file
    // checked do not end up in the local player's record.
    player temporary;
    // The pilot under verification is forgotten (close_player_file) on every way out.
    // cppcheck-suppress danglingLifetime
    p = &temporary;
    // A name that begins with its last dot, such as ".json", has no callsign in front of it and is
    // refused. The null test guards strrchr, which may not be given a null pointer.
    const char* dot = name != nullptr ? std::strrchr(name, '.') : nullptr;
    if (name == nullptr || name[0] == '\0' || dot == name || !pilotfile_name_is_plain(name, "pilot file")) {
        log_printf("PLR => Invalid filename '%s'!\n", name != nullptr ? name : "");
        close_player_file();
        return false;
    }
    filename = name;
    cfile_stream* file =
        cfile_open(__FILE__, __LINE__, name, "rb", CFILE_NORMAL, CF_TYPE_PLAYERS, false, CF_LOCATION_PILOT_FILES);
    if (file == nullptr) {
        log_printf("PLR => Unable to open '%s'!\n", name);
        close_player_file();
        return false;
    }
    try {
        handler = std::make_unique<pilot::JSONFileHandler>(file, true);
    } catch (const std::exception& e) {
        log_printf("PLR => Failed to parse JSON: %s\n", e.what());
        close_player_file();
        return false;
    }
    bool ok = false;
    try {
        if (handler->read_u32("signature") != PLR_FILE_ID) {
            log_printf("PLR => Invalid header id for '%s'!\n", name);
            close_player_file();
            return false;
        }
        version = handler->read_u8("version");
        log_printf("PLR => Verifying '%s' with version %d...\n", name, version);
        // Both markers must be false at the start, or plr_read_sections would stop before its
        // first section. The full reset is not used: it would also clear the controls, the saved
        // statistics and the tech room of the current pilot.
        m_flags_read = false;
        m_info_read = false;
        ok = plr_read_sections(true);
    } catch (const std::exception& e) {
        log_printf("PLR => ERROR: %s\n", e.what());
        ok = false;
    }
    if (!ok) {
        close_player_file();
        return false;
    }
    // The player file is finished with here, before read_rank_only turns to another file. The
    // values needed below are already in the temporary record.
    handler.reset();

    if (valid_language != nullptr) {
        // The size is that of the caller's buffer as the header demands it, not that of the
        // record's field; a longer name is cut and still terminated.
        std::snprintf(valid_language, LCL_LANG_NAME_LEN + 1, "%s", temporary.language);
    }
    if (rank != nullptr) {
        // A network game uses the multiplayer rank from the player file. Otherwise the campaign
        // save's rank comes first, and the player file's rank is used only when that save gives
        // none.
        if (Game_mode & GM_MULTIPLAYER) {
            *rank = temporary.stats.rank;
        } else {
            std::string save = filename;
            const std::size_t last_dot = save.rfind('.');
            // The part up to and including the last dot is kept and the campaign added: "Ace.json"
            // with the campaign "main" gives "Ace." + "main" + ".csg", so "Ace.main.csg".
            save = (last_dot != std::string::npos ? save.substr(0, last_dot + 1) : std::string()) +
                   temporary.current_campaign + ".csg";
            // read_rank_only takes no name and works on this member, so it has to be set before
            // the call. close_player_file clears it again at the end.
            filename = save;
            int save_rank = 0;
            if (read_rank_only(&save_rank)) {
                *rank = save_rank;
            } else {
                *rank = temporary.stats.rank;
            }
        }
    }
    log_printf("PLR => Verifying complete!\n");
    close_player_file();
    return true;
}
