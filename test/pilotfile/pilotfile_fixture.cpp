/*
 * Builds a small game world for the pilot file tests and takes it down again: a temporary game
 * folder, a recording renderer, and short ship, weapon and medal tables in place of the global
 * ones. SetUp puts the former ship and weapon tables aside and TearDown swaps them back, so tests
 * may change the globals freely in between. On top of that, make_pilot writes a player file with
 * known contents and reads it back into Players[0]. For round trips of settings, fill_settings
 * sets known values, scramble_settings overwrites them, and snapshot takes copies to compare
 * before and after.
 */
#include "pilotfile_fixture.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "gamesnd/eventmusic.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "io/control_axes.h"
#include "io/controlsconfig.h"
#include "io/joy.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "menuui/medals.h"
#include "mission/missionbriefcommon.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "systemvars/systemvars.h"
#include "weapon/weapon.h"

#include "fontwriter.h"
#include "kest_testing.h"

#include <jansson.h>

#include <cstring>
#include <filesystem>

namespace {

// The position in the list is the class index that tests use as a bare number: Gamma Wedge is 2,
// Dart is 1. The info() section of the campaign save tests repeats these names in this order, so a
// change here has to be made there too.
const char* const Ship_names[] = {"Alpha Wedge", "Beta Wedge", "Gamma Wedge"};
const char* const Weapon_names[] = {"Pulse", "Dart"};

} // namespace

void PilotFileFixture::SetUp()
{
    m_xstr_inited = Xstr_inited;
    Xstr_inited = true;
    m_game_mode = Game_mode;
    Game_mode = GM_NORMAL;
    m_folder = std::make_unique<kest::testing::GameFolder>();
    const auto font = fontwriter::serialise(fontwriter::fixed_width(8, 16));
    // Fonts, folders and the choice of the user folder all have to be in place before start()
    // below; the recorder with fonts comes after it.
    for (const char* name : {"data/fonts/font01.vf", "data/fonts/font02.vf", "data/fonts/font03.vf"}) {
        m_folder->put(name, std::string(font.begin(), font.end()));
    }
    // An empty file is enough to make the players folder exist.
    m_folder->put("data/players/keep", "");
    m_folder->put("data/missions/camp.mc2", "");
    if (user_folder()) {
        // A fatal failure inside a helper returns from that helper only; the macro makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(m_folder->use_user_folder());
    }
    ASSERT_EQ(m_folder->start(), 0);
    m_recorder = std::make_unique<kest::testing::GrRecorderWithFonts>(1024, 768);

    // m_ships is empty here, so the swap both saves the real table and leaves Ship_info empty for
    // the three test classes.
    m_ships.swap(Ship_info);
    for (const char* name : Ship_names) {
        Ship_info.emplace_back();
        std::strcpy(Ship_info.back().name, name);
    }
    m_weapons.swap(Weapon_info);
    for (const char* name : Weapon_names) {
        Weapon_info.emplace_back();
        std::strcpy(Weapon_info.back().name, name);
    }
    Medals.assign(2, medal_record());
    std::strcpy(Medals[0].name, "Star");
    std::strcpy(Medals[1].name, "Cross");
    Num_medals = 2;

    control_defaults_build();
    Player_num = 0;
    Players[0] = player();
    Player = &Players[0];
    Pilot_file.clear_saved_stats();
}

// Undoes SetUp. Player is cleared first, the recorder goes before the folder it was started after,
// and the mode and string flags get back the values they had on entry.
void PilotFileFixture::TearDown()
{
    Player = nullptr;
    Players[0] = player();
    Pilot_file.clear_saved_stats();
    Pilot_file.set_binary_player_files(false);
    Ship_info.swap(m_ships);
    // After the swap this holds the test's classes; it is emptied so that it does not keep them.
    m_ships.clear();
    Weapon_info.swap(m_weapons);
    m_weapons.clear();
    Medals.clear();
    Num_medals = 0;
    control_defaults_build();
    Using_in_game_options = false;
    Game_mode = m_game_mode;
    m_recorder.reset();
    m_folder.reset();
    Xstr_inited = m_xstr_inited;
}

bool PilotFileFixture::exists(const std::string& relative) const
{
    return std::filesystem::exists(m_folder->file(relative));
}

// Asks the folder for the place where the game writes, whereas exists() looks in the game folder
// itself. A test that runs with the user folder has to use this one for pilot files.
std::string PilotFileFixture::players_file(const std::string& name) const
{
    return m_folder->written_file("data/players/" + name);
}

// Leaves a pilot in Players[0] that has been through a real write and read, with different
// single-player and network statistics. It uses fatal assertions, which return from here only, so
// a caller that must stop on failure has to wrap the call in ASSERT_NO_FATAL_FAILURE.
void PilotFileFixture::make_pilot(const char* callsign)
{
    Players[0] = player();
    player& p = Players[0];
    std::snprintf(p.callsign, sizeof(p.callsign), "%s", callsign);
    p.tips = 0;
    p.save_flags = 0x24;
    p.readyroom_listing_mode = 2;
    p.auto_advance = 0;
    p.was_multi = 1;
    std::strcpy(p.language, "English");
    std::strcpy(p.image_filename, "face.pcx");
    std::strcpy(p.m_squad_name, "Wolves");
    std::strcpy(p.current_campaign, "camp");
    p.kill_limit = 25;
    p.mission_time_limit = 600 * 65536;
    p.voice_qos = 7;
    p.respawn = 4;
    sexp_variable variable;
    variable.type = SEXP_VARIABLE_NUMBER;
    std::strcpy(variable.text, "4");
    std::strcpy(variable.variable_name, "Count");
    // The list takes a copy, so the same variable can be refilled for the second entry. One is a
    // plain number, the other an eternal string, which covers both types.
    p.persistent_variables.push_back(variable);
    variable.type = SEXP_VARIABLE_STRING | SEXP_VARIABLE_ETERNAL;
    std::strcpy(variable.text, "on");
    std::strcpy(variable.variable_name, "Forever");
    p.persistent_variables.push_back(variable);
    p.stats.score = 1500;
    p.stats.rank = 3;
    p.stats.assists = 5;
    // Above 2147483647, the largest signed 32-bit value, so it only survives if it is kept
    // unsigned all the way through the file.
    p.stats.p_shots_fired = 4000000000u;
    p.stats.flight_time = 3600;
    p.stats.last_flown = 1700000000;
    p.stats.kills[1] = 12;
    p.stats.medal_counts[1] = 2;

    // The record's statistics become the single-player copy; the network
    // copy gets a score of its own.
    Game_mode = GM_MULTIPLAYER;
    // In multiplayer mode the record's statistics are written as "scoring_multi", which the code
    // below copies to "scoring".
    ASSERT_TRUE(Pilot_file.write_player_file());
    Game_mode = GM_NORMAL;
    const std::string path = players_file(std::string(callsign) + ".json");
    json_error_t error;
    json_t* root = json_loads(kest::testing::read_file(path).c_str(), 0, &error);
    ASSERT_NE(root, nullptr);
    json_t* sections = json_object_get(root, "sections");
    // The copy must be deep and made before the edits below. With a shared object, the score of
    // 321 would replace 1500 in both sections.
    json_object_set_new(sections, "scoring", json_deep_copy(json_object_get(sections, "scoring_multi")));
    json_t* multi = json_object_get(sections, "scoring_multi");
    json_object_set_new(multi, "score", json_integer(321));
    json_object_set_new(multi, "kills", json_array());
    json_object_set_new(multi, "medals", json_array());
    char* text = json_dumps(root, JSON_INDENT(4));
    ASSERT_TRUE(kest::testing::write_file(path, text));
    // json_dumps allocates the text with malloc and leaves it to the caller. The objects got from
    // root are borrowed, so releasing root is enough for them.
    free(text);
    json_decref(root);

    // Blanks the record first, so that what the test sees afterwards comes from the edited file.
    Players[0] = player();
    ASSERT_TRUE(Pilot_file.read_player_file(callsign));
}

void PilotFileFixture::fill_settings()
{
    Master_sound_volume = 0.25f;
    Music_volume = 0.125f;
    // Unlike the two volumes above, a third has no exact binary form, so a file that stores too
    // few digits would change it. The snapshot compares the bits and would show that.
    Master_voice_volume = 1.0f / 3.0f;
    Briefing_voice_enabled = false;
    Game_skill_level = 3;
    Use_mouse_to_fly = true;
    Mouse_sensitivity = 6;
    Joy_sensitivity = 4;
    Joy_dead_zone_size = 12;
    Detail_settings.stars = 77;
    Detail_settings.decals = 1;
    hud_gauge_config.show_flags = 0x80000001u;
    hud_gauge_config.popup_flags2 = 5;
    hud_gauge_config.rp_dist = 1;
    hud_gauge_config.main_color = 2;
    hud_gauge_config.num_msg_window_lines = 6;
    HUD_color_alpha = 11;
    for (int i = 0; i < NUM_HUD_GAUGES; ++i) {
        // Each gauge gets a colour of its own, so swapped gauges or channels show up: gauge 10 is
        // 10, 20, 245. Twice the index fits a byte up to gauge 127.
        gr_color_init_alpha(&hud_gauge_config.colors[i], i, 2 * i, 255 - i, 200, AC_TYPE_HUD);
    }
    Control_actions[2].key = 0x1015;
    Control_actions[5].joy_button = 33;
    Control_axis_map.axis[4] = 2;
    Control_axis_map.invert[1] = 1;
}

// Gives the settings from fill_settings other values, so that a later read which misses one leaves
// a difference in the snapshot. A setting added there needs a line here and a place in the
// snapshot.
void PilotFileFixture::scramble_settings()
{
    Master_sound_volume = 0.9f;
    Music_volume = 0.9f;
    Master_voice_volume = 0.9f;
    Briefing_voice_enabled = true;
    Game_skill_level = 1;
    Use_mouse_to_fly = false;
    Mouse_sensitivity = 1;
    Joy_sensitivity = 1;
    Joy_dead_zone_size = 1;
    Detail_settings.stars = 1;
    Detail_settings.decals = 0;
    hud_gauge_config.show_flags = 0;
    hud_gauge_config.popup_flags2 = 0;
    hud_gauge_config.rp_dist = 0;
    hud_gauge_config.main_color = 0;
    hud_gauge_config.num_msg_window_lines = 1;
    HUD_color_alpha = 4;
    for (gr_color& color : hud_gauge_config.colors) {
        color.red = color.green = color.blue = color.alpha = 1;
    }
    for (control_action& action : Control_actions) {
        action.key = 1;
        action.joy_button = 1;
    }
    Control_axis_map = Control_axis_map_defaults;
}

PilotFileFixture::Snapshot PilotFileFixture::snapshot()
{
    Snapshot s;
    s.sound = Master_sound_volume;
    s.music = Music_volume;
    s.voice = Master_voice_volume;
    s.briefing = Briefing_voice_enabled;
    s.mouse_to_fly = Use_mouse_to_fly;
    s.skill = Game_skill_level;
    s.mouse = Mouse_sensitivity;
    s.joy = Joy_sensitivity;
    s.dead_zone = Joy_dead_zone_size;
    const detail_settings& d = Detail_settings;
    s.detail = {d.level, d.nebula_detail, d.model_detail, d.hardware_textures, d.impact_effects, d.particles, d.stars,
        d.shield_effects, d.lighting, d.target_view_model, d.background_bitmaps, d.decals};
    const hud_config_record& h = hud_gauge_config;
    // The casts are required: a braced list does not accept an int where it would have to narrow
    // to unsigned.
    s.hud = {h.show_flags, h.show_flags2, h.popup_flags, h.popup_flags2, static_cast<unsigned>(h.rp_flags),
        static_cast<unsigned>(h.rp_dist), static_cast<unsigned>(h.main_color), h.num_msg_window_lines,
        static_cast<unsigned>(HUD_color_alpha)};
    for (const gr_color& color : h.colors) {
        // Four numbers for each gauge in turn, so a difference at position 42 is the blue of gauge
        // 10.
        s.colors.insert(s.colors.end(), {color.red, color.green, color.blue, color.alpha});
    }
    for (const control_action& action : Control_actions) {
        // Key and button alternate: the button of action 5 is at position 11.
        s.controls.insert(s.controls.end(), {action.key, action.joy_button});
    }
    for (int i = 0; i < NUM_AXIS_ACTIONS; ++i) {
        s.axes.insert(s.axes.end(), {Control_axis_map.axis[i], Control_axis_map.invert[i]});
    }
    return s;
}

bool PilotFileFixture::Snapshot::operator==(const Snapshot& o) const
{
    // Floats compare bit for bit.
    return std::memcmp(&sound, &o.sound, sizeof(float)) == 0 && std::memcmp(&music, &o.music, sizeof(float)) == 0 &&
           std::memcmp(&voice, &o.voice, sizeof(float)) == 0 && briefing == o.briefing &&
           mouse_to_fly == o.mouse_to_fly && skill == o.skill && mouse == o.mouse && joy == o.joy &&
           dead_zone == o.dead_zone && detail == o.detail && hud == o.hud && colors == o.colors &&
           controls == o.controls && axes == o.axes;
}

// Compares field by field, with the lists in order: the same kills listed in another order count
// as different, and so does an equal name with another index.
bool PilotFileFixture::same(const saved_stats& a, const saved_stats& b)
{
    auto same_list = [](const std::vector<name_index_entry>& x, const std::vector<name_index_entry>& y) {
        // Without this check the loop could run past the end of y.
        if (x.size() != y.size()) {
            return false;
        }
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (x[i].name != y[i].name || x[i].index != y[i].index || x[i].val != y[i].val) {
                return false;
            }
        }
        return true;
    };
    return a.score == b.score && a.rank == b.rank && a.assists == b.assists && a.kill_count == b.kill_count &&
           a.kill_count_ok == b.kill_count_ok && a.bonehead_kills == b.bonehead_kills &&
           a.p_shots_fired == b.p_shots_fired && a.p_shots_hit == b.p_shots_hit &&
           a.p_bonehead_hits == b.p_bonehead_hits && a.s_shots_fired == b.s_shots_fired &&
           a.s_shots_hit == b.s_shots_hit && a.s_bonehead_hits == b.s_bonehead_hits &&
           a.missions_flown == b.missions_flown && a.flight_time == b.flight_time && a.last_flown == b.last_flown &&
           a.last_backup == b.last_backup && same_list(a.ship_kills, b.ship_kills) &&
           same_list(a.medals_earned, b.medals_earned);
}

// Writes the shortest save that carries a rank: header, version 5 and one Flags section, 16 bytes
// in all. The name is the complete file name with its extension. cfile's roots are not scanned
// again here, which the campaign save tests do after placing a file themselves.
void PilotFileFixture::put_campaign_save(const std::string& name, int rank)
{
    std::string bytes = "CSG_";
    bytes.push_back(5);
    // Section id 1 in two bytes, size 5 in four, then the first payload byte. The size covers that
    // byte and the four of the rank added below. The length is passed to append because the array
    // contains zeros, which would end a C string.
    const char flags[] = {1, 0, 5, 0, 0, 0, 1};
    bytes.append(flags, sizeof(flags));
    for (int i = 0; i < 4; ++i) {
        // Low byte first, as in the rest of the save: rank 3 becomes 03 00 00 00.
        bytes.push_back(static_cast<char>((rank >> (8 * i)) & 0xFF));
    }
    m_folder->put("data/players/" + name, bytes);
}
