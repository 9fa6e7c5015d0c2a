/*
 * Checks the search for the nearest connected participant in Net_players, the information popup
 * built on top of that table, and the dogfight kill tally. The first fixture empties the flags of
 * the whole table, and the second adds pilots and an open popup to it. Everything under test reads
 * globals, so what a test changes in Net_players, Netgame or Xstr_inited has to be put back before
 * the next one runs. The derived fixture calls the base SetUp first and the base TearDown last.
 */
#include "network/multi_pinfo.h"

#include "network/multi.h"

#include "localization/localize.h"
#include "object/object.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

namespace {

// Sets the table's flags for one test and puts the old ones back after it.
class MultiPinfoSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < MAX_PLAYERS; ++i) {
            m_saved[i] = Net_players[i].flags;
            Net_players[i].flags = 0;
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < MAX_PLAYERS; ++i) {
            Net_players[i].flags = m_saved[i];
        }
    }

    int m_saved[MAX_PLAYERS] = {};
};

// Turns a result into a table index, with -1 for null, so that the case tables can hold plain
// numbers and a failure prints the record.
int index_of(const net_player_record* np)
{
    return np != nullptr ? static_cast<int>(np - Net_players) : -1;
}

} // namespace

TEST_F(MultiPinfoSearch, SkipsTheUnconnectedAndTheStandaloneServer)
{
    // 0 is the standalone server, 1 has left, 2 plays, 3 is a master that
    // also hosts, the rest are empty.
    Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
    Net_players[2].flags = NETINFO_FLAG_CONNECTED;
    Net_players[3].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;

    struct Case {
        int from;
        int next;
        int prev;
    };
    // Records 1, 4 and 11 are not connected and still serve as starting points. Going back from 2
    // gives -1 because record 0 is passed over, while record 3 is found from 2 and from 4: the
    // host flag outweighs the master flag.
    const Case cases[] = {
        {0, 2, -1},
        {1, 2, -1},
        {2, 3, -1},
        {3, -1, 2},
        {4, -1, 3},
        {11, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(index_of(net_player_next_connected(&Net_players[c.from])), c.next);
        EXPECT_EQ(index_of(net_player_prev_connected(&Net_players[c.from])), c.prev);
    }
}

TEST_F(MultiPinfoSearch, EndsOfTheTableAndAPlayerWhoLeft)
{
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        Net_players[i].flags = NETINFO_FLAG_CONNECTED;
    }
    // The search stops at either end of the table and does not wrap round.
    EXPECT_EQ(net_player_next_connected(&Net_players[MAX_PLAYERS - 1]), nullptr);
    EXPECT_EQ(net_player_prev_connected(&Net_players[0]), nullptr);
    EXPECT_EQ(index_of(net_player_next_connected(&Net_players[0])), 1);
    EXPECT_EQ(index_of(net_player_prev_connected(&Net_players[MAX_PLAYERS - 1])), MAX_PLAYERS - 2);

    // The shown player's own flags do not matter.
    Net_players[5].flags = 0;
    EXPECT_EQ(index_of(net_player_next_connected(&Net_players[5])), 6);
    EXPECT_EQ(index_of(net_player_prev_connected(&Net_players[5])), 4);
}

namespace {

// Three pilots in records 0, 2 and 5 with statistics for the popup.
class PlayerInformation : public MultiPinfoSearch {
protected:
    void SetUp() override
    {
        MultiPinfoSearch::SetUp();
        // The gaps between 0, 2 and 5 make the neighbour in the search differ from the neighbour
        // in the table.
        for (int i : {0, 2, 5}) {
            m_pilots[i] = player();
            Net_players[i].m_player = &m_pilots[i];
            Net_players[i].flags = NETINFO_FLAG_CONNECTED;
        }
        multi_pinfo_set_active(true);
        multi_pinfo_set_open(true);
        // The game's texts with their built-in English.
        m_xstr = Xstr_inited;
        Xstr_inited = true;
    }
    void TearDown() override
    {
        multi_pinfo_show_player(nullptr);
        multi_pinfo_set_active(false);
        multi_pinfo_set_open(false);
        // The records point into m_pilots, which dies with the fixture, so no pointer may outlive
        // the test.
        for (net_player_record& np : Net_players) {
            np.m_player = nullptr;
        }
        Xstr_inited = m_xstr;
        MultiPinfoSearch::TearDown();
    }

    player m_pilots[MAX_PLAYERS];
    bool m_xstr = false;
};

} // namespace

TEST_F(PlayerInformation, StatisticsBecomeTheTextsShown)
{
    struct Case {
        unsigned fired;
        unsigned hit;
        int last_flown;
        const char* fired_text;
        const char* percent_text;
        const char* last_flown_text;
    };
    // Percentages are cut, not rounded: 2 of 7 is 28.57 and shows as 28%. No shots fired gives 0%
    // instead of a division by zero. Times are seconds since 1970 in UTC, so 86400 * 365 is the
    // first minute of 1971; a time of 0 means no mission was flown.
    const Case cases[] = {
        {7, 2, 0, "7", "28%", "No missions flown"},
        {0, 0, 86400 * 365, "0", "0%", "01/01/71 00:00"},
        {3, 3, 1700000000, "3", "100%", "11/14/23 22:13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fired_text);
        scoring_struct& s = m_pilots[2].stats;
        s.p_shots_fired = c.fired;
        s.p_shots_hit = c.hit;
        // Twice the shots with the same hits halve the percentage. The last row leaves 3 of 6,
        // which is the 50% checked after the loop.
        s.s_shots_fired = c.fired * 2;
        s.s_shots_hit = c.hit;
        s.kill_count = 12;
        s.missions_flown = 4;
        s.last_flown = c.last_flown;
        multi_pinfo_show_player(&Net_players[2]);
        const multi_pinfo_texts& t = multi_pinfo_texts_shown();
        EXPECT_EQ(t.primary_fired, c.fired_text);
        EXPECT_EQ(t.primary_hit_percent, c.percent_text);
        EXPECT_EQ(t.last_flown, c.last_flown_text);
        EXPECT_EQ(t.kills, "12");
        EXPECT_EQ(t.missions_flown, "4");
    }
    EXPECT_EQ(multi_pinfo_texts_shown().secondary_hit_percent, "50%");
    EXPECT_EQ(multi_pinfo_picture_bitmap(), -1);
}

TEST_F(PlayerInformation, TheShownParticipantLeavingMovesThePopupOn)
{
    // Record 5 is the last one connected, so there is no next participant and the popup falls back
    // to the previous one, record 2.
    multi_pinfo_show_player(&Net_players[5]);
    Net_players[5].flags = 0;
    multi_pinfo_player_gone(&Net_players[5]);
    EXPECT_EQ(multi_pinfo_shown_player(), &Net_players[2]);

    // The first one shown leaves: the next takes its place.
    multi_pinfo_show_player(&Net_players[0]);
    // The flags are cleared before the popup is told, so the record already counts as gone when a
    // replacement is looked for.
    Net_players[0].flags = 0;
    multi_pinfo_player_gone(&Net_players[0]);
    EXPECT_EQ(multi_pinfo_shown_player(), &Net_players[2]);

    // Another participant leaving changes nothing.
    multi_pinfo_player_gone(&Net_players[5]);
    EXPECT_EQ(multi_pinfo_shown_player(), &Net_players[2]);

    multi_pinfo_close();
    EXPECT_FALSE(multi_pinfo_is_open());
}

TEST_F(PlayerInformation, DogfightKillsOfOtherParticipantsAreTallied)
{
    // The fixture does not save Netgame, so the test restores the type itself on its last line.
    const int saved_type = Netgame.type_flags;
    // No ships are created. A pilot is matched to the dead object by its index in Objects alone.
    m_pilots[0].objnum = 10;
    m_pilots[2].objnum = 20;
    m_pilots[5].objnum = 30;
    // The tally belongs to the killer and is indexed by the victim's record in Net_players.
    const int* tally = m_pilots[0].stats.m_kills_of_player;

    struct Case {
        const char* what;
        int type_flags;
        int dead_objnum;
        int counted_index; // -1: no count changes
    };
    const Case cases[] = {
        {"a participant's ship", NG_TYPE_DOGFIGHT, 20, 2},
        {"another's, counted apart", NG_TYPE_DOGFIGHT, 30, 5},
        {"the same one again", NG_TYPE_DOGFIGHT, 20, 2},
        {"the killer's own ship", NG_TYPE_DOGFIGHT, 10, -1},
        {"a ship nobody flies", NG_TYPE_DOGFIGHT, 40, -1},
        {"outside a dogfight", NG_TYPE_COOP, 20, -1},
    };
    // The counts add up over the rows: after the third, index 2 stands at 2 and index 5 at 1, and
    // the remaining rows must leave them there.
    int expected[MAX_PLAYERS] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Netgame.type_flags = c.type_flags;
        multi_df_count_kill(&Net_players[0], &Objects[c.dead_objnum]);
        if (c.counted_index >= 0) {
            ++expected[c.counted_index];
        }
        for (int i = 0; i < MAX_PLAYERS; ++i) {
            EXPECT_EQ(tally[i], expected[i]) << "index " << i;
        }
    }

    // A participant that has left no longer counts as the one flying.
    Netgame.type_flags = NG_TYPE_DOGFIGHT;
    // The pilot's objnum is still 30 here; the missing connected flag alone stops the count.
    Net_players[5].flags = 0;
    multi_df_count_kill(&Net_players[0], &Objects[30]);
    EXPECT_EQ(tally[5], expected[5]);
    // Nothing is counted for a killer without a pilot or a missing object.
    multi_df_count_kill(&Net_players[1], &Objects[20]);
    multi_df_count_kill(&Net_players[0], nullptr);
    EXPECT_EQ(tally[2], expected[2]);
    Netgame.type_flags = saved_type;
}
