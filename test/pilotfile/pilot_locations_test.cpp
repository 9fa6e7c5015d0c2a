// Where a pilot's files live, with the configuration beside the program
// (legacy mode) or in the user's preference folder, with and without a mod:
// one root holds every file of a pilot, it is written, replaced, listed,
// read and deleted there, and a mod folder never receives one.
#include "pilotfile/pilotfile.h"

#include "cfile/cfile.h"
#include "menuui/playermenu.h"
#include "mission/missioncampaign.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"

#include "kest_testing.h"
#include "pilotfile_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kest::testing::LogCapture;

struct Where {
    const char* name;
    bool user_folder;
    const char* mod; // "" for none
};

void PrintTo(const Where& where, std::ostream* out)
{
    *out << where.name;
}

class PilotLocations : public PilotFileFixture, public ::testing::WithParamInterface<Where> {
protected:
    bool user_folder() const override { return GetParam().user_folder; }

    void TearDown() override
    {
        Campaign.filename[0] = '\0';
        Pilot_file.reset_campaign_data();
        PilotFileFixture::TearDown();
    }

    // Every file of that name below a players folder of the game folder, the
    // user's folder or the mod's folder in either of them.
    std::vector<std::string> copies_of(const std::string& name)
    {
        std::vector<std::string> found;
        const std::string user = preference_path();
        for (const std::string& root : {folder().path() + "/", user, folder().path() + "/mymod/", user + "mymod/"}) {
            const std::string path = root + "data/players/" + name;
            if (std::filesystem::exists(path)) {
                found.push_back(path);
            }
        }
        return found;
    }

    // Leftovers of a save: its temporary file or a copy of the old file.
    std::vector<std::string> leftovers()
    {
        std::vector<std::string> found;
        for (const char* name : {"Ace.json.tmp", "Ace.json.old", "Ace.camp.csg.tmp", "Ace.camp.csg.old"}) {
            for (const std::string& path : copies_of(name)) {
                found.push_back(path);
            }
        }
        return found;
    }
};

TEST_P(PilotLocations, OneRootHoldsEveryFileOfAPilot)
{
    // The pilot is made without the mod; with one, it is played with it.
    {
        LogCapture log;
        ASSERT_TRUE(pilot_create("Ace", false)) << log.text();
    }
    if (GetParam().mod[0] != '\0') {
        ASSERT_EQ(folder().restart_with_mod(GetParam().mod), 0);
    }
    const std::vector<std::string> one_file = {players_file("Ace.json")};
    EXPECT_EQ(copies_of("Ace.json"), one_file);

    // Saved again over the old file, in the same place.
    Player = &Players[0];
    ASSERT_TRUE(Pilot_file.read_player_file("Ace"));
    Players[0].kill_limit = 42;
    {
        LogCapture log;
        ASSERT_TRUE(Pilot_file.write_player_file()) << log.text();
    }
    EXPECT_EQ(copies_of("Ace.json"), one_file);
    EXPECT_EQ(pilot_file_list(), std::vector<std::string>{"Ace"});
    Players[0] = player();
    ASSERT_TRUE(Pilot_file.read_player_file("Ace"));
    EXPECT_EQ(Players[0].kill_limit, 42);

    // The campaign save lies beside it, written twice.
    std::strcpy(Campaign.filename, "camp");
    for (const int score : {100, 200}) {
        Players[0].stats.score = score;
        LogCapture log;
        ASSERT_TRUE(Pilot_file.write_campaign_save()) << log.text();
    }
    EXPECT_EQ(copies_of("Ace.camp.csg"), std::vector<std::string>{players_file("Ace.camp.csg")});
    Players[0].stats.score = 0;
    ASSERT_TRUE(Pilot_file.read_campaign_save(nullptr, "camp"));
    EXPECT_EQ(Players[0].stats.score, 200);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    // Deleting the pilot takes both from there.
    EXPECT_TRUE(pilot_file_delete("Ace"));
    EXPECT_EQ(copies_of("Ace.json"), std::vector<std::string>{});
    EXPECT_EQ(copies_of("Ace.camp.csg"), std::vector<std::string>{});
    EXPECT_EQ(pilot_file_list(), std::vector<std::string>{});
}

const Where Places[] = {
    {"LegacyMode", false, ""},
    {"LegacyModeWithAMod", false, "mymod"},
    {"UserFolder", true, ""},
    {"UserFolderWithAMod", true, "mymod"},
};

INSTANTIATE_TEST_SUITE_P(BothConfigurationModes, PilotLocations, ::testing::ValuesIn(Places),
    [](const ::testing::TestParamInfo<Where>& info) { return std::string(info.param.name); });

} // namespace
