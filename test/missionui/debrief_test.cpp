// The debriefing helpers: which debriefing and stages are shown, the players
// of a network debriefing, the award tooltips, the campaign mission's
// debriefing persona and medals by name.
#include "missionui/missiondebrief.h"

#include "missionui_fixture.h"

#include "graphics/2d.h"
#include "menuui/medals.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using missionui_testing::MissionUiWorld;

TEST_F(MissionUiWorld, DebriefingStagesComeFromTheTeamsDebriefingInTeamGamesOnly)
{
    net_player_record local;
    // Team 1 rather than 0, so that the team's debriefing differs from the default one.
    local.p_info.team = 1;
    struct Case {
        const char* what;
        int game_mode;
        int type_flags;
        net_player_record* local_player;
        int team_shown;
    };
    const Case cases[] = {
        {"single player", 0, 0, nullptr, 0},
        {"co-operative game without team flags", GM_MULTIPLAYER, 0, &local, 0},
        {"team versus team", GM_MULTIPLAYER, NG_TYPE_TVT, &local, 1},
        {"squad war", GM_MULTIPLAYER, NG_TYPE_SQUAD, &local, 1},
        {"team flags outside a network game", 0, NG_TYPE_TVT, &local, 0},
    };
    // Neither sorted nor unique, to show that stages are listed in the order given and that a
    // repeated index gives a repeated stage.
    const int indices[] = {3, 0, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game_mode = c.game_mode;
        Netgame.type_flags = c.type_flags;
        Net_player = c.local_player;
        // Cleared for each case, so the pointer left by the case before cannot satisfy the check.
        Current_debriefing = nullptr;
        debrief_select_stages(3, indices);
        // Pointers are compared here and below: the selection refers to the entries in Debriefings
        // and does not copy them.
        EXPECT_EQ(Current_debriefing, &Debriefings[c.team_shown]);
        ASSERT_EQ(Num_debrief_stages, 3);
        EXPECT_EQ(Debrief_stages[0], &Debriefings[c.team_shown].stages[3]);
        EXPECT_EQ(Debrief_stages[1], &Debriefings[c.team_shown].stages[0]);
        EXPECT_EQ(Debrief_stages[2], &Debriefings[c.team_shown].stages[3]);
    }

    // No stages still chooses the debriefing.
    Game_mode = 0;
    Current_debriefing = nullptr;
    debrief_select_stages(0, indices);
    EXPECT_EQ(Num_debrief_stages, 0);
    EXPECT_EQ(Current_debriefing, &Debriefings[0]);
    // A negative count is treated like zero and gives an empty list.
    debrief_select_stages(-2, indices);
    EXPECT_EQ(Num_debrief_stages, 0);
}

TEST_F(MissionUiWorld, PlayerListKeepsConnectedPlayersInSlotOrderWithoutTheServer)
{
    player pilots[MAX_PLAYERS];
    const char* const callsigns[] = {"Server", "Gone", "Alpha", "Host", "Bravo", "Charlie"};
    // The flags decide, not the call sign. A master is left out unless it is also the game host,
    // and a slot without the connected flag is left out whatever else it has, as slot 4 shows.
    const int flags[] = {
        NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER,                           // a server that does not play
        0,                                                                         // disconnected
        NETINFO_FLAG_CONNECTED,                                                    //
        NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST, // a host that plays
        NETINFO_FLAG_AM_MASTER,                                                    // disconnected
        NETINFO_FLAG_CONNECTED,
    };
    for (int i = 0; i < 6; ++i) {
        std::strcpy(pilots[i].callsign, callsigns[i]);
        Net_players[i].m_player = &pilots[i];
        Net_players[i].flags = flags[i];
    }
    // The longest call sign a pilot may have, on a slot after a gap.
    std::memset(pilots[9].callsign, 'W', CALLSIGN_LEN - 1);
    // Fills the array to its last byte, with the terminating zero in the final place.
    pilots[9].callsign[CALLSIGN_LEN - 1] = '\0';
    Net_players[9].m_player = &pilots[9];
    Net_players[9].flags = NETINFO_FLAG_CONNECTED;

    gr_screen.res = GR_1024; // 296 pixels: 37 characters of font 0
    debrief_build_player_list();
    ASSERT_EQ(Debrief_player_count, 4);
    // List positions and player slots drift apart after the first gap: entry 3 stands for slot 9.
    // Each entry therefore carries its slot number.
    const int slots[] = {2, 3, 5, 9};
    const char* const shown[] = {"Alpha", "Host", "Charlie", "WWWWWWWWWWWWWWWWWWWWWWWWWWW"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Debrief_player_list[i].net_player_index, slots[i]);
        EXPECT_STREQ(Debrief_player_list[i].player_callsign, shown[i]);
    }

    // 179 pixels at 640 x 480 fit 22 characters of font 0, "..." included.
    gr_screen.res = GR_640;
    // The same four players are listed again, with the names fitted to the new width. 22
    // characters take 176 of the 179 pixels; the long name keeps 19 letters and gives the other 3
    // places to the dots.
    debrief_refresh_player_list();
    ASSERT_EQ(Debrief_player_count, 4);
    EXPECT_STREQ(Debrief_player_list[0].player_callsign, "Alpha");
    EXPECT_STREQ(Debrief_player_list[3].player_callsign, "WWWWWWWWWWWWWWWWWWW...");
    gr_screen.res = GR_640;
}

TEST_F(MissionUiWorld, AwardTooltipsNameTheAwardsOnlyWhenGiven)
{
    // Both used medals have a name and a different alternative name, so the expected texts show
    // that the tooltip takes the alternative one.
    Medals.resize(3);
    std::strcpy(Medals[1].name, "Valour");
    Medals[1].alt_name = "Cross of Valour";
    std::strcpy(Medals[2].name, "Ace");
    Medals[2].alt_name = "Ace Wings";
    std::strcpy(Ranks[1].name, "Lieutenant");
    player pilot;
    pilot.stats.m_medal_earned = 1;
    pilot.stats.m_badges_earned = {1, 2};
    Player = &pilot;

    struct Case {
        const char* key;
        debrief_award_state awards;
        const char* text; // null: none
    };
    // The states keep two conditions apart. Keys that start with "@." depend on awards_shown
    // alone, and keys with just "@" depend on the single award. So "shown" has no awards set and
    // "given" leaves awards_shown off.
    debrief_award_state none;
    debrief_award_state shown;
    shown.awards_shown = true;
    debrief_award_state given;
    given.medal_earned = 1;
    given.promoted = 1;
    given.new_rank = 1;
    given.badge_earned = 2;
    debrief_award_state promoted_past_table = given;
    // The first index past the rank table; the tooltip must give no text instead of reading beyond
    // the table.
    promoted_past_table.new_rank = NUM_RANKS;
    const Case cases[] = {
        {"@.Medal", shown, "Medal"},
        {"@.medal", shown, "Medal"},
        {"@.Rank", shown, "Rank"},
        {"@.Badge", shown, "Badge"},
        {"@.Medal", none, nullptr},
        {"@.Badge", given, nullptr},
        {"@Medal", given, "Cross of Valour"},
        {"@RANK", given, "Lieutenant"},
        {"@Badge", given, "Ace Wings"},
        {"@Medal", none, nullptr},
        {"@Rank", shown, nullptr},
        {"@Badge", none, nullptr},
        {"@Rank", promoted_past_table, nullptr},
        {"@Other", given, nullptr},
        {"Medal", shown, nullptr},
    };
    // The cases also show that letter case is ignored after the prefix, and that an unknown key or
    // one without "@" gives null.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Debrief_awards = c.awards;
        const char* text = debrief_tooltip_text(c.key);
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr);
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, c.text);
        }
    }
    EXPECT_EQ(debrief_tooltip_text(nullptr), nullptr);
}

TEST_F(MissionUiWorld, DebriefingPersonaFallsBackToTheBuiltInTableOnlyForItsCampaign)
{
    // Two rows are filled in by hand, far apart, so that a search which stops after the first row
    // would miss the second.
    std::strcpy(Builtin_debrief_personas[0].mission_filename, "m01.mv2");
    Builtin_debrief_personas[0].persona = 3;
    std::strcpy(Builtin_debrief_personas[34].mission_filename, "m35.mv2");
    Builtin_debrief_personas[34].persona = 9;

    char name[32];
    struct Case {
        const char* what;
        const char* campaign;
        int current;
        const char* mission; // null: the mission has no name
        int persona_in_file;
        int expected;
    };
    // A persona of 0 in the file counts as not set, and only then is the built-in table searched.
    // The mission's name is checked before either: with persona 5 in the file, a missing or empty
    // name still gives -1.
    const Case cases[] = {
        {"the campaign file's persona", "Other", 0, "m01.mv2", 7, 7},
        {"the built-in campaign's own persona first", "Morvane2", 0, "m01.mv2", 5, 5},
        {"built-in row", "Morvane2", 0, "m01.mv2", 0, 3},
        {"names without regard to case", "MORVANE2", 0, "M35.MV2", 0, 9},
        {"no row for the mission", "Morvane2", 0, "m02.mv2", 0, -1},
        {"another campaign has no fallback", "Other", 0, "m01.mv2", 0, -1},
        {"no current mission", "Morvane2", -1, "m01.mv2", 0, -1},
        {"a mission without a name", "Morvane2", 0, nullptr, 5, -1},
        {"an empty name", "Morvane2", 0, "", 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(Campaign.filename, c.campaign);
        Campaign.current_mission = c.current;
        // The buffer is filled only when there is a name, since copying from null is not allowed;
        // the null case then passes a null pointer on to the campaign.
        if (c.mission != nullptr) {
            std::strcpy(name, c.mission);
        }
        Campaign.missions[0].name = c.mission != nullptr ? name : nullptr;
        Campaign.missions[0].debrief_persona_index = static_cast<ubyte>(c.persona_in_file);
        EXPECT_EQ(debrief_current_persona(), c.expected);
    }
    // The name points to a local buffer, so it is taken out of the global campaign before that
    // buffer goes out of scope.
    Campaign.missions[0].name = nullptr;
    Campaign.missions[0].debrief_persona_index = 0;
}

TEST_F(MissionUiWorld, MedalsAreFoundByNameWithoutRegardToCase)
{
    Medals.resize(2);
    std::strcpy(Medals[0].name, "Valour");
    std::strcpy(Medals[1].name, "Ace");
    EXPECT_EQ(medal_index_by_name("ace"), 1);
    EXPECT_EQ(medal_index_by_name("VALOUR"), 0);
    // The whole name has to match: "Aces" begins with "Ace" but is not found. A null name gives -1
    // as well.
    EXPECT_EQ(medal_index_by_name("Aces"), -1);
    EXPECT_EQ(medal_index_by_name(nullptr), -1);
}

} // namespace
