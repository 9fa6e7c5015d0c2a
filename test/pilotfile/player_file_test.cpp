// The player file: what is written, the version gates and section rules of
// the reader, what reading applies to the running game, the verification the
// pilot list uses, round trips through both encodings, and damaged files.
// Runs over a game folder with three ship classes and two medals.
#include "pilotfile/pilotfile.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "io/controlsconfig.h"
#include "io/joy.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "menuui/medals.h"
#include "menuui/playermenu.h"
#include "mission/missionsections.h"
#include "menuui/techmenu.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "systemvars/systemvars.h"

#include "fontwriter.h"
#include "game_folder.h"
#include "gr_recorder.h"
#include "imagewriters.h"
#include "kest_testing.h"
#include "pilotfile_fixture.h"
#include "thread_stack.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using kest::testing::LogCapture;

class PlayerFile : public PilotFileFixture {
protected:
    // Rewrites the callsign's player file through a change of its document.
    void edit(const char* callsign, const std::function<void(json_t* root)>& change)
    {
        std::string relative = "data/players/";
        relative.append(callsign).append(".json");
        const std::string path = folder().file(relative);
        json_error_t error;
        json_t* root = json_loads(kest::testing::read_file(path).c_str(), 0, &error);
        ASSERT_NE(root, nullptr) << error.text;
        change(root);
        char* text = json_dumps(root, JSON_INDENT(4));
        ASSERT_TRUE(kest::testing::write_file(path, text));
        free(text);
        json_decref(root);
    }

    static json_t* section(json_t* root, const char* name)
    {
        return json_object_get(json_object_get(root, "sections"), name);
    }

    // The texts a mission's eternal string variables of these names, each
    // "off" in the mission, hold once read in a campaign.
    static std::vector<std::string> mission_eternal_values(const std::vector<std::string>& names)
    {
        std::string text = "#Sexp_variables\n$Variables:\n(\n";
        for (std::size_t i = 0; i < names.size(); ++i) {
            text += std::to_string(i) + " \"" + names[i] +
                    "\" \"off\" \"string\" \"eternal\" \"save-on-mission-close\"\n";
        }
        text += ")\n#Cutscenes\n";
        const bool kest_running = Kest_running;
        const int game_mode = Game_mode;
        Kest_running = false;
        Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
        sexp_variables_reset();
        load_default_file_text(text.c_str(), text.size());
        reset_parse_position();
        mission_read_variables();
        Game_mode = game_mode;
        Kest_running = kest_running;
        std::vector<std::string> values;
        for (std::size_t i = 0; i < names.size(); ++i) {
            values.push_back(Sexp_variables[i].text);
        }
        sexp_variables_reset();
        return values;
    }

    // The array member of a section as n copies of its first element.
    static void resize_array(json_t* root, const char* section_name, const char* array, std::size_t n)
    {
        json_t* list = json_object_get(section(root, section_name), array);
        json_t* first = json_deep_copy(json_array_get(list, 0));
        json_array_clear(list);
        for (std::size_t i = 0; i < n; ++i) {
            json_array_append_new(list, json_deep_copy(first));
        }
        json_decref(first);
    }
};

TEST_F(PlayerFile, WritesTheHeaderAndEverySectionInOrder)
{
    ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
    ASSERT_TRUE(Pilot_file.write_player_file());
    const std::string text = kest::testing::read_file(folder().file("data/players/Bluejay.json"));
    EXPECT_EQ(text.find("{\n    \"signature\": 1599229008,\n    \"version\": 2,\n    \"sections\": {\n"), 0u) << text;
    std::size_t at = 0;
    for (const char* name : {"\"flags\"", "\"info\"", "\"scoring\"", "\"scoring_multi\"", "\"hud\"", "\"variables\"",
             "\"multiplayer\"", "\"controls\"", "\"settings\""}) {
        const std::size_t next = text.find(name, at);
        ASSERT_NE(next, std::string::npos) << name;
        at = next;
    }
    EXPECT_NE(text.find("\"aster_voice_volume\""), std::string::npos);
    EXPECT_FALSE(exists("data/players/Bluejay.json.tmp"));
}

TEST_F(PlayerFile, RoundTripsThroughBothEncodings)
{
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "JSON");
        ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
        Pilot_file.set_binary_player_files(binary);
        fill_settings();
        const player written = Players[0];
        const saved_stats all_time = Pilot_file.all_time_stats();
        const saved_stats multi = Pilot_file.multi_stats();
        const Snapshot settings = snapshot();
        ASSERT_TRUE(Pilot_file.write_player_file());

        Players[0] = player();
        scramble_settings();
        LogCapture log;
        ASSERT_TRUE(Pilot_file.read_player_file("Bluejay")) << log.text();

        const player& read = Players[0];
        EXPECT_STREQ(read.callsign, "Bluejay");
        EXPECT_EQ(read.tips, written.tips);
        EXPECT_EQ(read.save_flags, written.save_flags);
        EXPECT_EQ(read.readyroom_listing_mode, written.readyroom_listing_mode);
        EXPECT_EQ(read.auto_advance, written.auto_advance);
        EXPECT_EQ(read.was_multi, written.was_multi);
        EXPECT_STREQ(read.language, written.language);
        EXPECT_STREQ(read.image_filename, written.image_filename);
        EXPECT_STREQ(read.m_squad_name, written.m_squad_name);
        EXPECT_STREQ(read.current_campaign, written.current_campaign);
        EXPECT_EQ(read.kill_limit, written.kill_limit);
        EXPECT_EQ(read.mission_time_limit, written.mission_time_limit);
        EXPECT_EQ(read.voice_qos, written.voice_qos);
        ASSERT_EQ(read.persistent_variables.size(), 2u);
        EXPECT_STREQ(read.persistent_variables[1].variable_name, "Forever");
        EXPECT_EQ(read.persistent_variables[1].type, written.persistent_variables[1].type);
        EXPECT_TRUE(same(Pilot_file.all_time_stats(), all_time));
        EXPECT_TRUE(same(Pilot_file.multi_stats(), multi));
        EXPECT_EQ(read.stats.kills[1], 12);
        EXPECT_EQ(read.stats.medal_counts[1], 2);
        EXPECT_TRUE(snapshot() == settings);
        Pilot_file.set_binary_player_files(false);
    }
    Pilot_file.set_binary_player_files(false);
}

TEST_F(PlayerFile, VersionsAndSections)
{
    ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
    std::strcpy(Players[0].language, "Deutsch");
    Players[0].was_multi = 1;
    ASSERT_TRUE(Pilot_file.write_player_file());
    char current_language[LCL_LANG_NAME_LEN + 1];
    lcl_current_language_name(current_language);

    struct Case {
        int version;
        int was_multi;
        const char* language;
    };
    for (const Case c : {Case{0, 0, current_language}, Case{1, 1, current_language}, Case{2, 1, "Deutsch"},
             Case{3, 1, "Deutsch"}}) {
        SCOPED_TRACE(c.version);
        ASSERT_NO_FATAL_FAILURE(
            edit("Bluejay", [&](json_t* root) { json_object_set_new(root, "version", json_integer(c.version)); }));
        Players[0] = player();
        ASSERT_TRUE(Pilot_file.read_player_file("Bluejay"));
        EXPECT_EQ(Players[0].was_multi, c.was_multi);
        EXPECT_STREQ(Players[0].language, c.language);
    }

    // A section the player file never holds is skipped; a name not in the
    // table fails the load.
    ASSERT_NO_FATAL_FAILURE(edit("Bluejay", [](json_t* root) {
        json_object_set_new(json_object_get(root, "sections"), "loadout", json_object());
    }));
    {
        LogCapture log;
        EXPECT_TRUE(Pilot_file.read_player_file("Bluejay"));
        EXPECT_NE(log.text().find("PLR => Skipping unknown section 0x0003!\n"), std::string::npos);
    }
    ASSERT_NO_FATAL_FAILURE(edit("Bluejay", [](json_t* root) {
        json_object_set_new(json_object_get(root, "sections"), "garage", json_object());
    }));
    EXPECT_FALSE(Pilot_file.read_player_file("Bluejay"));
}

TEST_F(PlayerFile, ArraysLongerOrShorterThanTheTables)
{
    ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
    ASSERT_TRUE(Pilot_file.write_player_file());

    // 40 gauge colours: the 40th is read and dropped; 10 change only 10.
    for (const std::size_t count : {std::size_t{40}, std::size_t{10}}) {
        SCOPED_TRACE(count);
        ASSERT_NO_FATAL_FAILURE(edit("Bluejay", [&](json_t* root) {
            resize_array(root, "hud", "hud_gauges", count);
            json_t* first = json_array_get(json_object_get(section(root, "hud"), "hud_gauges"), 0);
            json_object_set_new(first, "red", json_integer(7));
        }));
        for (gr_color& color : hud_gauge_config.colors) {
            color.red = 99;
        }
        ASSERT_TRUE(Pilot_file.read_player_file("Bluejay"));
        int changed = 0;
        for (const gr_color& color : hud_gauge_config.colors) {
            changed += color.red != 99 ? 1 : 0;
        }
        EXPECT_EQ(changed, std::min<int>(static_cast<int>(count), NUM_HUD_GAUGES));
    }

    // 130 controls store 124; joystick buttons outside -1..35 are unbound.
    ASSERT_NO_FATAL_FAILURE(edit("Bluejay", [](json_t* root) {
        resize_array(root, "controls", "controls", 130);
        json_t* list = json_object_get(section(root, "controls"), "controls");
        json_object_set_new(json_array_get(list, 3), "joystick", json_integer(40));
        json_object_set_new(json_array_get(list, 129), "key", json_integer(77));
    }));
    Control_actions[3].joy_button = 5;
    LogCapture log;
    ASSERT_TRUE(Pilot_file.read_player_file("Bluejay"));
    EXPECT_EQ(Control_actions[3].joy_button, -1);
    EXPECT_NE(log.text().find("PLR => Joystick button 40 is not one of -1 to 35"), std::string::npos);
    EXPECT_EQ(Control_actions.size(), static_cast<std::size_t>(CCFG_MAX));
    EXPECT_NE(Control_actions[CCFG_MAX - 1].key, 77);
}

// In the binary encoding elements carry no framing: an array whose stored
// count is larger than its section still gives the elements that are there.
TEST_F(PlayerFile, ABinaryArrayLongerThanItsSectionKeepsTheElementsThere)
{
    const char image[] = "\x50\x4C\x52\x5F\x02"
                         "\x04\x00\x0E\x00\x00\x00"
                         "\xFF\xFF\x17\x00\xFF\xFF\xFF\xFF\x2C\x01\x05\x00\xFF\xFF";
    folder().put("data/players/Bluejay.json", std::string(image, sizeof(image) - 1));
    Pilot_file.set_binary_player_files(true);
    for (control_action& action : Control_actions) {
        action.key = 1;
        action.joy_button = 1;
    }
    LogCapture log;
    ASSERT_TRUE(Pilot_file.read_player_file("Bluejay"));
    Pilot_file.set_binary_player_files(false);
    EXPECT_EQ(Control_actions[0].key, 0x17);
    EXPECT_EQ(Control_actions[0].joy_button, -1);
    EXPECT_EQ(Control_actions[1].key, 0x12C);
    EXPECT_EQ(Control_actions[1].joy_button, 5);
    // The rest were reset by the load and not read.
    EXPECT_EQ(Control_actions[2].key, -1);
    EXPECT_EQ(Control_actions[2].joy_button, -1);
    EXPECT_NE(log.text().find("PLR => (0x0004) "), std::string::npos) << log.text();
}

TEST_F(PlayerFile, WhatReadingAppliesToTheGame)
{
    ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
    fill_settings();
    ASSERT_TRUE(Pilot_file.write_player_file());

    // The lobby flag comes on with protocol 3; 2 sets the protocol only.
    for (const int protocol : {3, 2}) {
        ASSERT_NO_FATAL_FAILURE(edit("Bluejay", [&](json_t* root) {
            json_object_set_new(section(root, "multiplayer"), "protocol", json_integer(protocol));
        }));
        Multi_options_g.lobby = 0;
        Multi_options_g.protocol = 7;
        ASSERT_TRUE(Pilot_file.read_player_file("Bluejay"));
        EXPECT_EQ(Multi_options_g.lobby, protocol == 3 ? 1 : 0);
        EXPECT_EQ(Multi_options_g.protocol, NET_TCP);
    }

    // With in-game options the skill loads; volumes and details do not.
    scramble_settings();
    Using_in_game_options = true;
    ASSERT_TRUE(Pilot_file.read_player_file("Bluejay"));
    Using_in_game_options = false;
    EXPECT_EQ(Game_skill_level, 3);
    EXPECT_EQ(Master_sound_volume, 0.9f);
    EXPECT_EQ(Detail_settings.stars, 1);

    // An out-of-range skill level is not taken.
    ASSERT_NO_FATAL_FAILURE(edit("Bluejay", [](json_t* root) {
        json_object_set_new(section(root, "settings"), "game_skill_level", json_integer(1000));
    }));
    ASSERT_TRUE(Pilot_file.read_player_file("Bluejay"));
    EXPECT_EQ(Game_skill_level, 0);
}

TEST_F(PlayerFile, StatisticsByGameModeAndLostClasses)
{
    ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
    ASSERT_TRUE(Pilot_file.write_player_file());
    ASSERT_NO_FATAL_FAILURE(edit("Bluejay", [](json_t* root) {
        json_t* kills = json_object_get(section(root, "scoring"), "kills");
        json_t* lost = json_object();
        json_object_set_new(lost, "name", json_string("Retired Wedge"));
        json_object_set_new(lost, "val", json_integer(9));
        json_array_append_new(kills, lost);
        json_object_set_new(section(root, "scoring_multi"), "score", json_integer(777));
    }));

    Game_mode = GM_MULTIPLAYER;
    ASSERT_TRUE(Pilot_file.read_player_file("Bluejay"));
    EXPECT_EQ(Pilot_file.all_time_stats().score, 1500);
    EXPECT_EQ(Players[0].stats.score, 777);
    EXPECT_EQ(Players[0].stats.kills[1], 0);

    const auto& kills = Pilot_file.all_time_stats().ship_kills;
    ASSERT_EQ(kills.size(), 2u);
    EXPECT_EQ(kills[1].name, "Retired Wedge");
    EXPECT_EQ(kills[1].index, -1);

    // In a network game the record's statistics are the ones written.
    Players[0].stats.score = 900;
    Players[0].stats.kills[2] = 4;
    ASSERT_TRUE(Pilot_file.write_player_file());
    Game_mode = GM_NORMAL;
    ASSERT_TRUE(Pilot_file.read_player_file("Bluejay"));
    EXPECT_EQ(Pilot_file.multi_stats().score, 900);
    EXPECT_EQ(Pilot_file.multi_stats().ship_kills.size(), 1u);
    const auto& kept = Pilot_file.all_time_stats().ship_kills;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].name, "Retired Wedge");
    EXPECT_EQ(kept[1].val, 9);
}

TEST_F(PlayerFile, DamagedFilesFailWithALineNamingTheProblem)
{
    ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
    ASSERT_TRUE(Pilot_file.write_player_file());
    const std::string good = kest::testing::read_file(folder().file("data/players/Bluejay.json"));

    struct Case {
        const char* what;
        std::function<void(json_t*)> change;
        const char* logged;
    };
    const Case cases[] = {
        {"missing member", [](json_t* root) { json_object_del(section(root, "flags"), "save_flags"); },
            "PLR => ERROR: JSON element save_flags must be an integer but it is not valid!"},
        {"wrong type", [](json_t* root) { json_object_set_new(section(root, "info"), "squad_name", json_integer(3)); },
            "PLR => ERROR: JSON element squad_name must be a string but it is not valid!"},
        {"too long", [](json_t* root) {
             json_object_set_new(section(root, "info"), "image_filename", json_string(std::string(40, 'x').c_str()));
         },
            "PLR => ERROR: image_filename: String in file is too long! Maximum is 32"},
        {"section not an object", [](json_t* root) { json_object_set_new(json_object_get(root, "sections"), "hud",
                                                          json_integer(1)); },
            "The section element of 'hud' must be an object"},
        {"wrong signature", [](json_t* root) { json_object_set_new(root, "signature", json_integer(5)); },
            "PLR => Invalid header id for 'Bluejay.json'!"},
        {"list element not an object", [](json_t* root) {
             json_array_append_new(json_object_get(section(root, "scoring"), "kills"), json_array());
         },
            "PLR => ERROR: JSON element name must be a string but it is not valid!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kest::testing::write_file(folder().file("data/players/Bluejay.json"), good);
        ASSERT_NO_FATAL_FAILURE(edit("Bluejay", c.change));
        LogCapture log;
        EXPECT_FALSE(Pilot_file.read_player_file("Bluejay"));
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    }

    kest::testing::write_file(folder().file("data/players/Bluejay.json"), "{\"signature\": ");
    LogCapture log;
    EXPECT_FALSE(Pilot_file.read_player_file("Bluejay"));
    EXPECT_NE(log.text().find("PLR => Failed to parse JSON: Error while reading pilot file! 1:"), std::string::npos);
}

// The JSON reader nests values at most JSON_PARSER_MAX_DEPTH levels (the
// document's object is level 1) and refuses a deeper file before anything is
// read from it; a pilot file with a member nested to the bound reads, on the
// program's smallest thread stack, as the pilot it holds.
TEST_F(PlayerFile, NestingPastTheReadersBoundIsRefusedAndTheBoundReads)
{
    ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
    ASSERT_TRUE(Pilot_file.write_player_file());
    const std::string good = kest::testing::read_file(folder().file("data/players/Bluejay.json"));
    ASSERT_EQ(good.front(), '{');

    struct Case {
        const char* what;
        int levels; // of the whole document
        bool reads;
    };
    const Case cases[] = {
        {"100000 levels", 100000, false},
        {"one past the bound", JSON_PARSER_MAX_DEPTH + 1, false},
        {"the bound", JSON_PARSER_MAX_DEPTH, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t arrays = static_cast<std::size_t>(c.levels) - 1;
        const std::string deep = "{\"unknown\": " + std::string(arrays, '[') + std::string(arrays, ']') + ",";
        kest::testing::write_file(folder().file("data/players/Bluejay.json"), deep + good.substr(1));
        LogCapture log;
        bool read = false;
        ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_thread_stack(kest::testing::smallest_thread_stack(),
            [&] { read = Pilot_file.read_player_file("Bluejay"); }));
        const std::string text = log.text();
        EXPECT_EQ(read, c.reads) << text;
        if (c.reads) {
            EXPECT_EQ(Pilot_file.all_time_stats().score, 1500);
        } else {
            EXPECT_NE(text.find("PLR => Failed to parse JSON: Error while reading pilot file! 1: maximum parsing depth "
                                "reached"),
                std::string::npos)
                << text;
        }
    }
}

// The JSON encoding makes every text UTF-8, reading any other as ISO-8859-1
// (one byte above 0x7F becomes two): what it writes for a field must still
// fit that field when read, cut between two characters, or the pilot could
// no longer be read nor listed.
TEST_F(PlayerFile, TextsThatAreNotUtf8ReadBackAndThePilotStaysListed)
{
    const std::string a29(29, 'a');
    const std::string a30(30, 'a');
    const struct {
        const char* what;
        std::string squad;
        std::string squad_read;
        std::string variable;
        std::string variable_read;
    } cases[] = {
        {"Latin-1 byte, cut after it", a29 + "\xE9z", a29 + "\xC3\xA9", "\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"Latin-1 byte, cut before it", a30 + "\xE9", a30, std::string(31, '\xE9'),
            [] {
                std::string fifteen;
                for (int i = 0; i < 15; ++i) {
                    fifteen += "\xC3\xA9";
                }
                return fifteen;
            }()},
        {"UTF-8 too long, cut between characters", a30 + "\xC3\xA9", a30, "short", "short"},
        {"longer than the field reads", std::string(32, 's'), std::string(31, 's'), "v", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
        std::snprintf(Players[0].m_squad_name, sizeof(Players[0].m_squad_name), "%s", c.squad.c_str());
        std::snprintf(Players[0].persistent_variables[0].text, sizeof(Players[0].persistent_variables[0].text), "%s",
            c.variable.c_str());
        ASSERT_TRUE(Pilot_file.write_player_file());

        Players[0] = player();
        {
            LogCapture log;
            ASSERT_TRUE(Pilot_file.read_player_file("Bluejay")) << log.text();
        }
        EXPECT_EQ(std::string(Players[0].m_squad_name), c.squad_read);
        ASSERT_EQ(Players[0].persistent_variables.size(), 2u);
        EXPECT_EQ(std::string(Players[0].persistent_variables[0].text), c.variable_read);
        EXPECT_EQ(pilot_file_list(), std::vector<std::string>{"Bluejay"});
    }
}

// The file keeps the names as UTF-8 whatever they were written in (the
// form it has always stored, so a file saved by an earlier build reads the
// same): a name of 8-bit text and one of UTF-8 are each found again after a
// save. The mission's eternal variable of the name takes the kept value, the
// pictures and the campaign are those of the files named, the kills and
// medals count for the class and medal named, and the pilot of the current
// language is still listed as one of it. A campaign's name is the whole name
// of its file before the extension, dots and all.
TEST_F(PlayerFile, NamesThePilotKeepsAreFoundAgainAfterASave)
{
    imagewriters::PngImage image;
    image.width = 2;
    image.height = 2;
    image.samples.assign(2 * 2 * 4, 200);
    const std::string picture_file = imagewriters::png_encode(image);
    const struct {
        const char* what;
        std::string word;
        const char* campaign;
    } cases[] = {
        {"8-bit names", "V\xE9rit\xE9", "camp "},
        {"8-bit names, a campaign name with a dot", "V\xE9rit\xE9", "camp 1.2 "},
        {"UTF-8 names", "V\xC3\xA9rit\xC3\xA9", "camp "},
    };
    const bool kest_running = Kest_running;
    const std::vector<language_record> languages = Lcl_languages;
    const int current_language = Lcl_current_lang;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string picture = "face " + c.word;
        const std::string squad = "squad " + c.word;
        const std::string campaign = c.campaign + c.word;
        folder().put("data/players/images/" + picture + ".png", picture_file);
        folder().put("data/players/squads/" + squad + ".png", picture_file);
        folder().put("data/missions/" + campaign + ".mc2", "");
        cfile_rescan_roots();
        // Named before the pilot is made: its statistics are the ones read.
        std::snprintf(Ship_info[1].name, sizeof(Ship_info[1].name), "%s", c.word.c_str());
        std::snprintf(Medals[1].name, sizeof(Medals[1].name), "%s", c.word.c_str());
        ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
        player& p = Players[0];
        sexp_variable& eternal = p.persistent_variables[1];
        ASSERT_TRUE(eternal.type & SEXP_VARIABLE_ETERNAL);
        std::snprintf(eternal.variable_name, sizeof(eternal.variable_name), "%s", c.word.c_str());
        std::snprintf(p.image_filename, sizeof(p.image_filename), "%s", picture.c_str());
        std::snprintf(p.m_squad_filename, sizeof(p.m_squad_filename), "%s", squad.c_str());
        std::snprintf(p.current_campaign, sizeof(p.current_campaign), "%s", campaign.c_str());
        std::snprintf(p.language, sizeof(p.language), "%s", c.word.c_str());
        ASSERT_TRUE(Pilot_file.write_player_file());

        json_error_t error;
        json_t* root =
            json_loads(kest::testing::read_file(folder().file("data/players/Bluejay.json")).c_str(), 0, &error);
        ASSERT_NE(root, nullptr) << error.text;
        const json_t* variables = json_object_get(section(root, "variables"), "variables");
        EXPECT_STREQ(json_string_value(json_object_get(json_array_get(variables, 1), "variable_name")),
            "V\xC3\xA9rit\xC3\xA9");
        EXPECT_STREQ(json_string_value(json_object_get(section(root, "info"), "image_filename")),
            "face V\xC3\xA9rit\xC3\xA9");
        json_decref(root);

        Players[0] = player();
        {
            LogCapture log;
            ASSERT_TRUE(Pilot_file.read_player_file("Bluejay")) << log.text();
        }
        EXPECT_EQ(std::string(p.image_filename), picture);
        EXPECT_EQ(std::string(p.m_squad_filename), squad);
        EXPECT_GE(p.insignia_texture, 0);
        EXPECT_EQ(std::string(p.current_campaign), campaign);
        EXPECT_EQ(p.stats.kills[1], 12);
        EXPECT_EQ(p.stats.medal_counts[1], 2);

        const std::string mission_variables = "#Sexp_variables\n$Variables:\n(\n0 \"" + c.word +
                                              "\" \"off\" \"string\" \"eternal\" \"save-on-mission-close\"\n)\n"
                                              "#Cutscenes\n";
        Kest_running = false;
        Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
        sexp_variables_reset();
        load_default_file_text(mission_variables.c_str(), mission_variables.size());
        reset_parse_position();
        mission_read_variables();
        Game_mode = GM_NORMAL;
        Kest_running = kest_running;
        EXPECT_STREQ(Sexp_variables[0].variable_name, c.word.c_str());
        EXPECT_STREQ(Sexp_variables[0].text, "on");
        sexp_variables_reset();

        language_record language;
        std::snprintf(language.lang_name, sizeof(language.lang_name), "%s", c.word.c_str());
        Lcl_languages.push_back(language);
        Lcl_current_lang = static_cast<int>(Lcl_languages.size()) - 1;
        EXPECT_TRUE(pilot_language_matches("Bluejay"));
        Lcl_languages = languages;
        Lcl_current_lang = current_language;
    }
}

// Each name the pilot keeps is found again after every save, whatever its
// length. The file keeps a name as UTF-8 in a field of 31 bytes, cut between
// two characters so that it fits: an 8-bit name that fits the field as bytes
// is kept cut when its accented letters take it past 31 bytes, as a file an
// earlier build wrote holds it too, and must still name its variable,
// language, picture, campaign and campaign save. The kills' ship classes and
// the medals are kept whole. A file's name has at most 27 bytes before its
// extension. The earlier file is written here as those builds wrote it; new
// and earlier files are read after each of two saves.
TEST_F(PlayerFile, NamesOfEveryLengthAreFoundAgainAfterEachSave)
{
    imagewriters::PngImage image;
    image.width = 2;
    image.height = 2;
    image.samples.assign(2 * 2 * 4, 200);
    const std::string picture_file = imagewriters::png_encode(image);
    // What the file holds for a name: in a field of 31 bytes and the
    // terminator, in the language's of 32, and whole.
    struct kept_name {
        std::string name;
        std::string in_field;
        std::string in_language;
        std::string whole;
    };
    auto unchanged = [](const std::string& name) { return kept_name{name, name, name, name}; };
    // 31 bytes; 27 bytes, the longest a file's name is before its extension.
    const std::string utf8_text = "V\xC3\xA9rit\xC3\xA9s_de_la_premi\xC3\xA8re_\xC3\xA9tap";
    const std::string utf8_file = "V\xC3\xA9rit\xC3\xA9s_\xC3\xA0_la_premi\xC3\xA8re_x";
    const struct {
        const char* what;
        // Of a variable, a language, a ship class and a medal...
        kept_name text;
        // ...and of a picture and a campaign file.
        kept_name file;
    } names[] = {
        {"short", unchanged("Verite"), unchanged("Verite")},
        // 30 bytes, 34 as UTF-8; 27 bytes, 32 as UTF-8.
        {"8-bit, fits the field as bytes but not as UTF-8",
            {"V\xE9rit\xE9s_de_la_premi\xE8re_\xE9tape_2", utf8_text, utf8_text + "e", utf8_text + "e_2"},
            {"V\xE9rit\xE9s_\xE0_la_premi\xE8re_\xE9tape", "V\xC3\xA9rit\xC3\xA9s_\xC3\xA0_la_premi\xC3\xA8re_\xC3\xA9tap",
                "V\xC3\xA9rit\xC3\xA9s_\xC3\xA0_la_premi\xC3\xA8re_\xC3\xA9tape",
                "V\xC3\xA9rit\xC3\xA9s_\xC3\xA0_la_premi\xC3\xA8re_\xC3\xA9tape"}},
        {"UTF-8 at the field's length", unchanged(utf8_text), unchanged(utf8_file)},
    };
    const std::vector<language_record> languages = Lcl_languages;
    const int current_language = Lcl_current_lang;
    for (const auto& n : names) {
        // A new file, one of an earlier build, and a new one in the binary
        // encoding, which keeps the bytes as written and which the pilot
        // list does not check.
        for (const int kind : {0, 1, 2}) {
            const bool earlier = kind == 1;
            const bool binary = kind == 2;
            SCOPED_TRACE(std::string(n.what) +
                         (earlier ? ", a file of an earlier build" : binary ? ", a new binary file" : ", a new file"));
            const std::string& file = n.file.name;
            folder().put("data/players/images/" + file + ".png", picture_file);
            folder().put("data/players/squads/" + file + ".png", picture_file);
            folder().put("data/missions/" + file + ".mc2", "");
            put_campaign_save("Bluejay." + file + ".csg", 4);
            cfile_rescan_roots();
            std::snprintf(Ship_info[1].name, sizeof(Ship_info[1].name), "%s", n.text.name.c_str());
            std::snprintf(Medals[1].name, sizeof(Medals[1].name), "%s", n.text.name.c_str());
            language_record language;
            std::snprintf(language.lang_name, sizeof(language.lang_name), "%s", n.text.name.c_str());
            Lcl_languages.push_back(language);
            Lcl_current_lang = static_cast<int>(Lcl_languages.size()) - 1;

            ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
            player& p = Players[0];
            sexp_variable& eternal = p.persistent_variables[1];
            std::snprintf(eternal.variable_name, sizeof(eternal.variable_name), "%s", n.text.name.c_str());
            std::snprintf(p.language, sizeof(p.language), "%s", n.text.name.c_str());
            for (char* field : {p.image_filename, p.m_squad_filename, p.current_campaign}) {
                std::snprintf(field, PLAYER_FILENAME_LEN, "%s", file.c_str());
            }
            Pilot_file.set_binary_player_files(binary);
            ASSERT_TRUE(Pilot_file.write_player_file());
            if (earlier) {
                ASSERT_NO_FATAL_FAILURE(edit("Bluejay", [&n](json_t* root) {
                    json_t* variable = json_array_get(json_object_get(section(root, "variables"), "variables"), 1);
                    json_object_set_new(variable, "variable_name", json_string(n.text.in_field.c_str()));
                    json_object_set_new(section(root, "flags"), "language", json_string(n.text.in_language.c_str()));
                    json_t* info = section(root, "info");
                    for (const char* key : {"image_filename", "squad_filename", "current_campaign"}) {
                        json_object_set_new(info, key, json_string(n.file.in_field.c_str()));
                    }
                    for (const char* list : {"kills", "medals"}) {
                        json_t* entry = json_array_get(json_object_get(section(root, "scoring"), list), 0);
                        json_object_set_new(entry, "name", json_string(n.text.whole.c_str()));
                    }
                }));
            }

            for (int save = 1; save <= 2; ++save) {
                SCOPED_TRACE(save == 1 ? "after one save" : "after two saves");
                if (save == 2) {
                    ASSERT_TRUE(Pilot_file.write_player_file());
                }
                Players[0] = player();
                {
                    LogCapture log;
                    ASSERT_TRUE(Pilot_file.read_player_file("Bluejay")) << log.text();
                }
                EXPECT_EQ(std::string(p.image_filename), file);
                EXPECT_EQ(std::string(p.m_squad_filename), file);
                EXPECT_GE(p.insignia_texture, 0);
                EXPECT_EQ(std::string(p.current_campaign), file);
                EXPECT_EQ(p.stats.kills[1], 12);
                EXPECT_EQ(p.stats.medal_counts[1], 2);
                EXPECT_EQ(mission_eternal_values({n.text.name}), std::vector<std::string>{"on"});
                if (!binary) {
                    EXPECT_TRUE(pilot_language_matches("Bluejay"));
                    int rank = -1;
                    ASSERT_TRUE(Pilot_file.verify_player_file("Bluejay.json", &rank));
                    EXPECT_EQ(rank, 4);
                }
            }
            Pilot_file.set_binary_player_files(false);
            Lcl_languages = languages;
            Lcl_current_lang = current_language;
        }
    }
}

// A mission's variables whose names differ only by case each take the value
// the pilot keeps under their own name, also when the file kept the names cut;
// a name kept under one case only is still found in another.
TEST_F(PlayerFile, EternalVariablesWhoseNamesDifferByCaseKeepTheirOwnValues)
{
    const struct {
        const char* what;
        std::string first;
        std::string second;
        std::string other_case;
    } cases[] = {
        {"short", "Score", "SCORE", "score"},
        {"8-bit, cut in the file", "V\xE9rit\xE9s_de_la_premi\xE8re_\xE9tape_2", "v\xE9rit\xE9s_de_la_premi\xE8re_\xE9tape_2",
            "V\xE9RIT\xE9s_de_la_premi\xE8re_\xE9tape_2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
        player& p = Players[0];
        p.persistent_variables[0] = p.persistent_variables[1];
        std::snprintf(p.persistent_variables[0].variable_name, sizeof(p.persistent_variables[0].variable_name), "%s",
            c.first.c_str());
        std::strcpy(p.persistent_variables[0].text, "one");
        std::snprintf(p.persistent_variables[1].variable_name, sizeof(p.persistent_variables[1].variable_name), "%s",
            c.second.c_str());
        std::strcpy(p.persistent_variables[1].text, "two");
        ASSERT_TRUE(Pilot_file.write_player_file());
        Players[0] = player();
        ASSERT_TRUE(Pilot_file.read_player_file("Bluejay"));
        EXPECT_EQ(mission_eternal_values({c.second, c.first, c.other_case}),
            (std::vector<std::string>{"two", "one", "one"}));
    }
}

TEST_F(PlayerFile, NamesThatWouldReachOtherFoldersAreRefused)
{
    for (const char* callsign : {"../Bluejay", "a\\b", "c:d"}) {
        SCOPED_TRACE(callsign);
        std::strcpy(Players[0].callsign, callsign);
        LogCapture log;
        EXPECT_FALSE(Pilot_file.write_player_file());
        EXPECT_FALSE(Pilot_file.read_player_file(callsign));
        EXPECT_NE(log.text().find("Pilot files: refusing the callsign"), std::string::npos);
    }
}

TEST_F(PlayerFile, AFailedSaveKeepsTheOldFile)
{
    ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
    ASSERT_TRUE(Pilot_file.write_player_file());
    const std::string before = kest::testing::read_file(folder().file("data/players/Bluejay.json"));
    // A folder where the new file would be written first.
    folder().put("data/players/Bluejay.json.tmp/keep", "");
    Players[0].kill_limit = 1;
    EXPECT_FALSE(Pilot_file.write_player_file());
    EXPECT_EQ(kest::testing::read_file(folder().file("data/players/Bluejay.json")), before);
}

TEST_F(PlayerFile, VerificationReadsRankAndLanguage)
{
    ASSERT_NO_FATAL_FAILURE(make_pilot("Bluejay"));
    std::strcpy(Players[0].current_campaign, "camp");
    std::strcpy(Players[0].language, "Francais");
    ASSERT_TRUE(Pilot_file.write_player_file());
    ASSERT_NO_FATAL_FAILURE(edit(
        "Bluejay", [](json_t* root) { json_object_set_new(section(root, "flags"), "multi_rank", json_integer(6)); }));

    // Without a campaign save the rank is the file's own.
    int rank = -1;
    char language[LCL_LANG_NAME_LEN + 1] = {};
    {
        LogCapture log;
        ASSERT_TRUE(Pilot_file.verify_player_file("Bluejay.json", &rank, language));
        EXPECT_NE(log.text().find("CSG => Unable to open 'Bluejay.camp.csg'!"), std::string::npos);
    }
    EXPECT_EQ(rank, 6);
    EXPECT_STREQ(language, "Francais");

    // A campaign save's flags give the rank.
    put_campaign_save("Bluejay.camp.csg", 4);
    ASSERT_TRUE(Pilot_file.verify_player_file("Bluejay.json", &rank));
    EXPECT_EQ(rank, 4);

    Game_mode = GM_MULTIPLAYER;
    ASSERT_TRUE(Pilot_file.verify_player_file("Bluejay.json", &rank));
    EXPECT_EQ(rank, 6);
    Game_mode = GM_NORMAL;

    LogCapture log;
    EXPECT_FALSE(Pilot_file.verify_player_file(".json"));
    EXPECT_FALSE(Pilot_file.verify_player_file("Nobody.json"));
    EXPECT_NE(log.text().find("PLR => Invalid filename '.json'!"), std::string::npos);
    EXPECT_NE(log.text().find("PLR => Unable to open 'Nobody.json'!"), std::string::npos);
}

} // namespace
