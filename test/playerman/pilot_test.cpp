// Pilot records (copy, comparison, clearing), new-pilot defaults, images,
// the starting campaign, the fitted callsign and the deletion of a pilot's
// files, over a game folder with one fixed-width font (8 pixels a
// character) on the recording back end.
#include "playerman/managepilot.h"
#include "playerman/player.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "io/controlsconfig.h"
#include "localization/localize.h"
#include "menuui/medals.h"
#include "missionui/loadout.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "sexp/sexp_variables.h"

#include "fontwriter.h"
#include "game_folder.h"
#include "gr_recorder_fonts.h"
#include "imagewriters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Sixteen equal indices fill the four by four picture, and the encoded bytes come back as text
// that the folder can store. Tests tell images apart by file name only, so they all share this
// content.
std::string pcx_picture()
{
    imagewriters::PcxImage image;
    image.width = 4;
    image.height = 4;
    image.indices.assign(16, 1);
    return imagewriters::pcx_encode(image);
}

// Fixture for tests that need files on disk and text that can be measured. It borrows several
// globals: SetUp saves the two that have a previous value worth keeping, and TearDown puts them
// back or empties the lists, so that tests do not see each other's state.
class PilotWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        m_folder = std::make_unique<kest::testing::GameFolder>();
        const auto font = fontwriter::serialise(fontwriter::fixed_width(8, 16));
        // The same bytes go in under three names, so a width does not depend on which of these
        // fonts is picked.
        for (const char* name : {"data/fonts/font01.vf", "data/fonts/font02.vf", "data/fonts/font03.vf"}) {
            m_folder->put(name, std::string(font.begin(), font.end()));
        }
        // A fatal failure here leaves SetUp at once, and the test body is then not run.
        ASSERT_EQ(m_folder->start(), 0);
        m_recorder = std::make_unique<kest::testing::GrRecorderWithFonts>(1024, 768);
        std::strcpy(m_default_campaign, Default_campaign_file_name);
    }

    void TearDown() override
    {
        // Tests point Player at a record on their own stack, which is gone by now, so the pointer
        // is cleared before anything else is torn down.
        Player = nullptr;
        std::strcpy(Default_campaign_file_name, m_default_campaign);
        Num_pilot_images = 0;
        Num_pilot_squad_images = 0;
        // Torn down in the reverse order of creation: the recorder was made after the folder had
        // started.
        m_recorder.reset();
        m_folder.reset();
        Xstr_inited = m_xstr_inited;
    }

    kest::testing::GameFolder& folder() { return *m_folder; }
    // Asks the disk itself, so the answer after a deletion needs no new scan of the folder.
    bool exists(const std::string& relative) const { return std::filesystem::exists(m_folder->file(relative)); }

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
    std::unique_ptr<kest::testing::GrRecorderWithFonts> m_recorder;
    bool m_xstr_inited = false;
    char m_default_campaign[NAME_LENGTH] = {};
};

// A record with something in every kind of field.
void fill(player& p)
{
    std::strcpy(p.callsign, "Bluejay");
    std::strcpy(p.image_filename, "face");
    std::strcpy(p.s_squad_name, "Wolves");
    // Both flags are non-zero, so a change to 0 is a visible difference in the equality test.
    p.flags = PLAYER_FLAGS_IS_MULTI | PLAYER_FLAGS_AUTO_TARGETING;
    p.objnum = 4;
    p.ci.pitch = 0.5f;
    p.stats.score = 1200;
    p.stats.m_kills[7] = 3;
    p.stats.m_badges_earned = {2};
    p.kill_limit = 20;
    p.death_message = "gone";
    sexp_variable variable;
    variable.type = 0x10;
    std::strcpy(variable.text, "4");
    std::strcpy(variable.variable_name, "Count");
    // Appended, not assigned: a fresh record ends up with exactly one variable, which the tests
    // count on.
    p.persistent_variables.push_back(variable);
    // Set 1 holds one ship; set 2 is an empty list linked to its own head.
    p.hotkey_target_lists[1].how_added = 1;
    p.hotkey_target_lists[1].objp = &Objects[5];
    // The head points at itself, so a copy that took the pointers over unchanged would point into
    // the record it came from.
    p.hotkey_target_lists[2].next = &p.hotkey_target_lists[2];
    p.hotkey_target_lists[2].prev = &p.hotkey_target_lists[2];
}

// Covers the three shapes a head can have: untouched with null links (set 0), linked to an entry
// outside the record (set 1) and linked to itself (set 2). Only the third has to be redirected to
// the copy's own head.
TEST(PlayerRecord, CopiesKeepTheirOwnHotkeyHeadsAndCompareEqual)
{
    player a;
    fill(a);
    htarget_list entry;
    a.hotkey_target_lists[1].next = &entry;
    a.hotkey_target_lists[1].prev = &entry;

    player b;
    // Assigns to a record that already exists; the copy constructor is checked separately with c
    // below.
    b = a;
    EXPECT_TRUE(b == a);
    EXPECT_EQ(b.hotkey_target_lists[2].next, &b.hotkey_target_lists[2]);
    EXPECT_EQ(b.hotkey_target_lists[2].prev, &b.hotkey_target_lists[2]);
    EXPECT_EQ(b.hotkey_target_lists[1].next, &entry) << "links into the list stay";
    EXPECT_EQ(b.hotkey_target_lists[0].next, nullptr);
    EXPECT_EQ(b.persistent_variables.size(), 1u);
    EXPECT_EQ(b.stats.m_kills[7], 3);

    const player c(a);
    EXPECT_EQ(c.hotkey_target_lists[2].next, &c.hotkey_target_lists[2]);
    EXPECT_TRUE(player_record_equals(c, b));

    // The reference makes source and target the same object. Assigning must not empty the lists or
    // the text before reading them, which the comparison with b would show.
    player& self = a;
    a = self;
    EXPECT_EQ(a.hotkey_target_lists[2].next, &a.hotkey_target_lists[2]);
    EXPECT_TRUE(a == b);
}

// Each case starts from a new copy of b and changes one thing, so a failure names the kind of
// field that the comparison misses. The new value has to differ from what fill() wrote: the kill
// limit goes from 20 to 9999, the pitch from 0.5 to 0.25.
TEST(PlayerRecord, EqualityLooksAtEveryKindOfField)
{
    player a;
    fill(a);
    const player b(a);
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(player&);
    };
    const Case cases[] = {
        {"text", [](player& p) { p.callsign[0] = 'b'; }},
        {"flags", [](player& p) { p.flags = 0; }},
        {"control input", [](player& p) { p.ci.pitch = 0.25f; }},
        {"statistics", [](player& p) { p.stats.m_kills[7] = 4; }},
        {"badge list", [](player& p) { p.stats.m_badges_earned.clear(); }},
        {"hotkey object", [](player& p) { p.hotkey_target_lists[1].objp = &Objects[6]; }},
        {"hotkey tag", [](player& p) { p.hotkey_target_lists[1].how_added = 2; }},
        {"variable", [](player& p) { p.persistent_variables[0].text[0] = '5'; }},
        {"variable count", [](player& p) { p.persistent_variables.clear(); }},
        {"scripted text", [](player& p) { p.death_message.clear(); }},
        {"multiplayer option", [](player& p) { p.kill_limit = 9999; }},
    };
    for (const Case& c : cases) {
        player changed(b);
        c.change(changed);
        EXPECT_FALSE(changed == b) << c.what;
    }
    // Links are no part of equality: the object a head names is.
    player relinked(b);
    // Here b's head links to itself and this one is null, yet the records are equal. Without this
    // rule a copy, whose self-links hold a different address, could not equal its source.
    relinked.hotkey_target_lists[2].next = nullptr;
    EXPECT_TRUE(relinked == b);
}

TEST(PlayerRecord, ClearingAndTheTablesEntries)
{
    player p;
    fill(p);
    p.persistent_variables.reserve(8);
    // At least 8 after the reserve, with one variable stored. Clearing must drop the variable and
    // keep the storage.
    const std::size_t capacity = p.persistent_variables.capacity();
    player_record_clear(&p);
    EXPECT_TRUE(p == player());
    // The values are spelled out as well, because the comparison above would still pass if the
    // constructor and the clearing changed together.
    EXPECT_EQ(p.objnum, -1);
    EXPECT_EQ(p.current_hotkey_set, -1);
    EXPECT_EQ(p.auto_advance, 1);
    EXPECT_EQ(p.local_flags, 5);
    EXPECT_EQ(p.obj_update_level, OBJ_UPDATE_HIGH);
    EXPECT_EQ(p.mission_time_limit, -65536);
    EXPECT_EQ(p.kill_limit, 9999);
    EXPECT_EQ(p.voice_qos, 10);
    EXPECT_EQ(p.stats.m_medal_earned, -1);
    EXPECT_TRUE(p.persistent_variables.empty());
    EXPECT_EQ(p.persistent_variables.capacity(), capacity);

    // On the slowest connection a cleared record updates objects least.
    Multi_connection_speed = CONNECTION_SPEED_LOW_UPDATES;
    player_record_clear(&p);
    EXPECT_EQ(p.obj_update_level, OBJ_UPDATE_LOW);
    // There is no fixture here to restore the global, so it is reset by hand.
    Multi_connection_speed = 0;

    // The table's entries start zeroed until they are cleared.
    EXPECT_EQ(Players[7].objnum, 0);
    // These checks need entry 7 not to have been cleared earlier in the same process; the call
    // below ends that state.
    EXPECT_EQ(Players[7].auto_advance, 0);
    EXPECT_EQ(Players[7].kill_limit, 0);
    // Not zero like the fields above: the statistics carry their own default even in an entry that
    // was never cleared.
    EXPECT_EQ(Players[7].stats.m_medal_earned, -1);
    player_record_clear(&Players[7]);
    EXPECT_TRUE(Players[7] == player());
}

TEST_F(PilotWorld, ImageListsHoldTheFirstSixtyFourSorted)
{
    const std::string picture = pcx_picture();
    // Writes one picture more than the list can hold, to reach the limit.
    for (int i = 0; i < MAX_PILOT_IMAGES + 1; ++i) {
        // The last two letters count in base 26, which keeps the names distinct, and the first
        // alternates between upper and lower case. So 0 gives Aaa, 1 gives bab, 27 gives bbb and
        // 64 gives Acm.
        const char name[] = {static_cast<char>(i % 2 ? 'b' : 'A'), static_cast<char>('a' + i / 26),
            static_cast<char>('a' + i % 26), '\0'};
        folder().put(std::string("data/players/images/") + name + ".pcx", picture);
    }
    folder().put("data/players/images/ignored.png", picture);
    folder().put("data/players/squads/wolf.pcx", picture);
    // The files were added after the folder started, so the order is put, rescan, then refresh the
    // lists.
    cfile_rescan_roots();
    pilot_image_list_refresh();
    squad_image_list_refresh();
    // Fatal on a mismatch, since the loop below uses the count as its bound.
    ASSERT_EQ(Num_pilot_images, MAX_PILOT_IMAGES);
    for (int i = 1; i < Num_pilot_images; ++i) {
        // Strictly less, ignoring case, so a name listed twice fails too.
        EXPECT_LT(strcasecmp(Pilot_images_arr[i - 1], Pilot_images_arr[i]), 0) << i;
    }
    ASSERT_EQ(Num_pilot_squad_images, 1);
    EXPECT_STREQ(Pilot_squad_images_arr[0], "wolf");

    player p;
    pilot_assign_random_image(&p);
    EXPECT_NE(p.image_filename[0], '\0');
    // With a single squad picture the random choice is certain. It is stored under both the
    // multiplayer and the single-player name.
    pilot_assign_random_squad_image(&p);
    EXPECT_STREQ(p.m_squad_filename, "wolf");
    EXPECT_STREQ(p.s_squad_filename, "wolf");
    EXPECT_TRUE(bm_is_valid(p.insignia_texture));
    // A null record has to be accepted; reaching the next line is the check.
    pilot_assign_random_squad_image(nullptr);

    // Only the count is cleared and the old names stay in the array. The call must go by the count
    // and blank the image name chosen earlier.
    Num_pilot_images = 0;
    pilot_assign_random_image(&p);
    EXPECT_STREQ(p.image_filename, "");
}

TEST_F(PilotWorld, SquadImagesLoadIntoBitmapsOfTheirOwn)
{
    folder().put("data/players/squads/wolf.pcx", pcx_picture());
    cfile_rescan_roots();
    // Loaded first, so a bitmap of the same name already exists when the record asks for its own.
    const int shared = bm_load("wolf");
    ASSERT_TRUE(bm_is_valid(shared));
    player p;
    pilot_set_squad_image(&p, "wolf", false);
    EXPECT_STREQ(p.s_squad_filename, "wolf");
    EXPECT_TRUE(bm_is_valid(p.insignia_texture));
    EXPECT_NE(p.insignia_texture, shared) << "a bitmap of its own";
    // The last argument picks the multiplayer name. This second call also replaces the bitmap of
    // the first, and releasing that one must leave the shared bitmap valid.
    pilot_set_squad_image(&p, "wolf", true);
    EXPECT_STREQ(p.m_squad_filename, "wolf");
    EXPECT_TRUE(bm_is_valid(p.insignia_texture));
    EXPECT_NE(p.insignia_texture, shared);
    EXPECT_TRUE(bm_is_valid(shared)) << "only the record's own bitmap is released";

    // A name without a file is still stored; only the texture becomes -1.
    pilot_set_squad_image(&p, "nowhere", false);
    EXPECT_STREQ(p.s_squad_filename, "nowhere");
    EXPECT_EQ(p.insignia_texture, -1);
    pilot_set_squad_image(&p, "", true);
    EXPECT_STREQ(p.m_squad_filename, "");
    EXPECT_EQ(p.insignia_texture, -1);

    Player = &p;
    // The game mode decides which of the two squad names is written. Both are checked after the
    // second call, so neither call may touch the other's field.
    Game_mode = GM_MULTIPLAYER;
    pilot_set_squad_name("Hounds");
    Game_mode = GM_NORMAL;
    pilot_set_squad_name("Owls");
    EXPECT_STREQ(p.m_squad_name, "Hounds");
    EXPECT_STREQ(p.s_squad_name, "Owls");
}

TEST_F(PilotWorld, TheFittedCallsignIsCutToEightyPixels)
{
    struct Case {
        const char* callsign;
        const char* fitted;
        int width;
    };
    // At 8 pixels a character, seven letters take 56 and ten take exactly 80, which still fits.
    // Eleven would take 88, so the text is cut to seven letters plus three dots, again 80.
    for (const Case c : {Case{"Bluejay", "Bluejay", 56}, Case{"WWWWWWWWWW", "WWWWWWWWWW", 80},
             Case{"WWWWWWWWWWW", "WWWWWWW...", 80}, Case{"", "", 0}}) {
        player p;
        std::strcpy(p.callsign, c.callsign);
        EXPECT_EQ(pilot_update_callsign_fitted(&p), c.width) << c.callsign;
        EXPECT_STREQ(p.callsign_fitted, c.fitted);
        EXPECT_EQ(p.callsign_fitted_width, c.width);
    }
}

TEST_F(PilotWorld, DeletingAPilotTakesItsFilesAndSavesOnly)
{
    // One less than the array size leaves room for the terminating zero.
    const std::string long_name(CALLSIGN_LEN - 1, 'L');
    // Bluejay2 begins with the other callsign, so matching saves by that prefix alone would delete
    // its files as well.
    for (const std::string& file : {std::string("Bluejay.json"), std::string("Bluejay.plr"),
             std::string("Bluejay.Tour.csg"), std::string("Bluejay.Side.csg"), std::string("Bluejay2.json"),
             std::string("Bluejay2.Tour.csg"), long_name + ".json", long_name + ".Tour.csg"}) {
        folder().put("data/players/" + file, "x");
    }
    cfile_rescan_roots();

    EXPECT_TRUE(pilot_file_delete("Bluejay"));
    for (const char* gone : {"Bluejay.json", "Bluejay.plr", "Bluejay.Tour.csg", "Bluejay.Side.csg"}) {
        EXPECT_FALSE(exists(std::string("data/players/") + gone)) << gone;
    }
    EXPECT_TRUE(exists("data/players/Bluejay2.json"));
    EXPECT_TRUE(exists("data/players/Bluejay2.Tour.csg"));

    // The longest callsign a record holds, given with a folder and an
    // extension.
    EXPECT_TRUE(pilot_file_delete(("data\\players\\" + long_name + ".json").c_str()));
    EXPECT_FALSE(exists("data/players/" + long_name + ".json"));
    // The save goes too, so the bare callsign has to be taken out of the given path before saves
    // are looked up.
    EXPECT_FALSE(exists("data/players/" + long_name + ".Tour.csg"));

    // Without a pilot file the saves stay.
    folder().put("data/players/Nobody.Tour.csg", "x");
    EXPECT_FALSE(pilot_file_delete("Nobody"));
    EXPECT_TRUE(exists("data/players/Nobody.Tour.csg"));
}

// One picture and one campaign make the random image and the starting campaign predictable. The
// same record goes through both modes, first as a copy of another pilot and then as a new one.
TEST_F(PilotWorld, NewPilotDefaults)
{
    folder().put("data/players/images/solo.pcx", pcx_picture());
    folder().put("data/missions/tour.mc2", "$Name: Tour\n$Type: single\n#End\n");
    cfile_rescan_roots();
    pilot_image_list_refresh();
    Default_campaign_file_name[0] = '\0';

    player p;
    fill(p);
    std::strcpy(p.m_squad_filename, "wolf");
    p.stats.rank = 4;
    p.squad_set = 9;
    p.tips = 0;
    // pilot_init_defaults() takes no record and works on the one Player points to, so this must
    // come first.
    Player = &p;
    control_defaults_build();
    // Changed after the defaults are built, so the binding differs from its preset and shows
    // whether a call resets it.
    Control_actions[3].key = 0x20;
    Multi_options_g.protocol = 0;
    std::strcpy(Loadout_mission_name, "old");

    // A copy of another pilot keeps its picture and controls.
    pilot_init_defaults(false);
    EXPECT_STREQ(p.image_filename, "face");
    EXPECT_EQ(Control_actions[3].key, 0x20);
    EXPECT_STREQ(p.s_squad_name, "Unassigned");
    EXPECT_STREQ(p.m_squad_name, "Unassigned");
    EXPECT_STREQ(p.m_squad_filename, "");
    EXPECT_FALSE(p.flags & PLAYER_FLAGS_IS_MULTI);
    EXPECT_TRUE(p.stats == scoring_struct());
    EXPECT_EQ(p.squad_set, 2);
    EXPECT_EQ(p.kill_limit, 9999);
    EXPECT_EQ(p.tips, 1);
    // The copy keeps its variable; the brand-new pilot below loses it.
    EXPECT_EQ(p.persistent_variables.size(), 1u);
    EXPECT_EQ(Multi_options_g.protocol, NET_TCP);
    EXPECT_STREQ(Loadout_mission_name, "");
    EXPECT_STREQ(p.current_campaign, "tour");

    // A brand-new pilot.
    p.flags = 0;
    p.save_flags = 0;
    Game_skill_level = 3;
    pilot_init_defaults(true);
    EXPECT_STREQ(p.image_filename, "solo");
    // and the controls of the default preset.
    EXPECT_EQ(Control_actions[3].key, Control_actions[3].key_default);
    EXPECT_NE(Control_actions[3].key, 0x20);
    EXPECT_EQ(p.flags, PLAYER_FLAGS_AUTO_TARGETING);
    EXPECT_EQ(p.save_flags, PLAYER_FLAGS_AUTO_TARGETING);
    EXPECT_EQ(Game_skill_level, 0);
    EXPECT_TRUE(p.persistent_variables.empty());
    EXPECT_EQ(p.insignia_texture, -1);
}

// Only saves and restores the default campaign name. Each case needs a different set of files, so
// the test builds its folders itself.
class StartCampaign : public ::testing::Test {
protected:
    void SetUp() override { std::strcpy(m_default, Default_campaign_file_name); }
    void TearDown() override { std::strcpy(Default_campaign_file_name, m_default); }

private:
    char m_default[NAME_LENGTH] = {};
};

TEST_F(StartCampaign, TheDefaultCampaignElseTheFirstByName)
{
    struct Campaign_file {
        const char* file;
        const char* name;
        const char* type;
    };
    struct Case {
        std::vector<Campaign_file> files;
        const char* default_campaign;
        const char* chosen;
    };
    const Campaign_file alpha = {"alpha", "The Alpha", "single"};
    const Campaign_file beta = {"beta", "Beta", "single"};
    const Campaign_file tango = {"tango", "Tango", "single"};
    const Campaign_file theatre = {"theatre", "Theatre", "single"};
    const Campaign_file coop = {"coop", "Aaa", "multi coop"};
    const Case cases[] = {
        {{beta, alpha, coop}, "", "alpha"},
        {{beta, alpha, coop}, "beta", "beta"},
        {{beta, alpha}, "BETA", "beta"},
        {{theatre, tango}, "", "tango"},
        {{alpha, coop}, "coop", "alpha"},
        {{coop}, "", "<none>"},
        {{}, "", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Made anew in each round and removed at its end, so no campaign carries over. The files
        // are written before start(), so no rescan is needed.
        kest::testing::GameFolder folder;
        for (const Campaign_file& f : c.files) {
            std::string text = std::string("$Name: ") + f.name + "\n$Type: " + f.type + "\n";
            if (std::strcmp(f.type, "single") != 0) {
                text += "+Num players: 4\n";
            }
            folder.put(std::string("data/missions/") + f.file + ".mc2", text + "#End\n");
        }
        ASSERT_EQ(folder.start(), 0);
        // Set in each round, since the global would otherwise keep the name from the previous
        // case.
        std::strcpy(Default_campaign_file_name, c.default_campaign);
        player p;
        pilot_pick_start_campaign(&p);
        EXPECT_STREQ(p.current_campaign, c.chosen);
    }
}

} // namespace
