#include "network/multi_pinfo.h"

#include "network/multi.h"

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
    EXPECT_EQ(net_player_next_connected(&Net_players[MAX_PLAYERS - 1]), nullptr);
    EXPECT_EQ(net_player_prev_connected(&Net_players[0]), nullptr);
    EXPECT_EQ(index_of(net_player_next_connected(&Net_players[0])), 1);
    EXPECT_EQ(index_of(net_player_prev_connected(&Net_players[MAX_PLAYERS - 1])), MAX_PLAYERS - 2);

    // The shown player's own flags do not matter.
    Net_players[5].flags = 0;
    EXPECT_EQ(index_of(net_player_next_connected(&Net_players[5])), 6);
    EXPECT_EQ(index_of(net_player_prev_connected(&Net_players[5])), 4);
}
