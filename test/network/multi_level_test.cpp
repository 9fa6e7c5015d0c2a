/*
 * Checks the state a multiplayer game starts from: after a new game, between two missions, and
 * when a standalone server starts or resets. It also checks how a mission list gets its verdicts
 * from a cache file and a lobby hook. The set-up tests first put leftovers into the global records
 * and counters, then call one function and read the same globals back. The fixtures put back or
 * clear the globals and hooks they replace, and start-ups that end in exit() run in processes of
 * their own.
 */
#include "network/multi_level.h"

#include "network/multi_ingame_services.h"
#include "network/multi_join.h"
#include "network/multi_mvtracker.h"
#include "network/multi_packet.h"
#include "network/multi_screens.h"
#include "network/vlnet2.h"

#include "net_game.h"

#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "osapi/dialog_boxes.h"
#include "playerman/player.h"
#include "ship/ship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace net_game_testing;

using LevelSetUp = NetGameTest;

TEST_F(LevelSetUp, ANewGameStartsItsIdsAndSignaturesAfresh)
{
    make_master(false);
    FakePeer peer(LoopbackFamily::V4Mapped);
    net_player_record& np = add_participant(1, peer.address(), "Old", 5);
    np.p_info.team = 1;
    // Moves the id counter and two signature counters on, so that the first values seen after
    // multi_level_init() prove a reset.
    for (int i = 0; i < 3; ++i) {
        multi_get_new_id();
        multi_assign_network_signature(MULTI_SIG_SHIP);
        multi_assign_network_signature(MULTI_SIG_DEBRIS);
    }
    Netgame.game_state = NG_STATE_DEBRIEF;
    Multi_read_count = 2;
    // Puts a game into the list of active games, which the reset has to empty.
    active_game_info info;
    multi_update_active_games(&info);

    multi_level_init();
    EXPECT_EQ(multi_get_new_id(), 0) << "the first record created gets id 0";
    // Each kind counts in a range of its own, from 1 for ships and from 0x2000 for debris. Without
    // the reset the three rounds above would show in both numbers.
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_SHIP), 1);
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_DEBRIS), 0x2000);
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_ASTEROID), 0x4000);
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_WAYPOINT), 0x7000);
    EXPECT_EQ(Netgame.game_state, NG_STATE_FORMING);
    EXPECT_EQ(Multi_read_count, 0);
    EXPECT_EQ(Active_game_count, 0);
    EXPECT_EQ(Multi_mission_size, -1);
    EXPECT_FALSE(MULTI_CONNECTED(Net_players[1]));
    EXPECT_EQ(Net_players[1].p_info.team, 0);
    // A cleared record is not all zeros: its socket and its transfer handle are -1 when there is
    // none.
    EXPECT_EQ(Net_players[1].reliable_socket, -1);
    EXPECT_EQ(Net_players[1].s_info.xfer_handle, -1);
    EXPECT_EQ(Players[1].callsign[0], '\0') << "remote pilots are cleared";
    EXPECT_EQ(multi_log_count("multi_level_init()"), 1);
}

TEST_F(LevelSetUp, TheNextMissionKeepsParticipantsAndDebrisButResetsTheirMissionState)
{
    make_master(false);
    // The flags are added to a participant before the reset; expected is what may remain of the
    // mission bits afterwards. An observer flag that comes with NETINFO_FLAG_OBS_PLAYER goes,
    // while one that stands alone stays.
    struct Record {
        int flags;
        int expected;
    };
    const Record records[] = {
        {NETINFO_FLAG_MISSION_OK | NETINFO_FLAG_LEAVING_MISSION | NETINFO_FLAG_RESPAWN_PENDING, 0},
        {NETINFO_FLAG_OBSERVER | NETINFO_FLAG_OBS_PLAYER | NETINFO_FLAG_MISSION_OK, 0},
        {NETINFO_FLAG_OBSERVER, NETINFO_FLAG_OBSERVER},
    };
    for (int i = 0; i < 3; ++i) {
        net_player_record& np =
            add_participant(i + 1, kest::testing::loopback_address(LoopbackFamily::V4Mapped, 6000 + i), "P",
                static_cast<short>(i + 1));
        np.flags |= records[i].flags;
        // These values all differ from the reset ones. Ship class 0 is a class like another; the
        // empty value is -1.
        np.ping.num_pings = 4;
        np.ping.ping_avg = 80;
        np.p_info.ship_class = 0;
        np.p_info.ship_index = 2;
        np.m_player->objnum = 7;
    }
    // Taken away so that the check below sees the reset put it back. For the remote participants
    // the same flag has to go.
    Net_player->flags &= ~NETINFO_FLAG_MISSION_OK;
    Netgame.flags |= NG_FLAG_TEMP_CLOSED;
    multi_assign_network_signature(MULTI_SIG_SHIP);
    // Kept for the last check: the ship counter goes back to 1, but debris goes on with the number
    // after this one.
    const ushort debris = multi_assign_network_signature(MULTI_SIG_DEBRIS);

    multi_player_level_reset();
    EXPECT_TRUE(Net_player->flags & NETINFO_FLAG_MISSION_OK) << "the master's copy is always valid";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const net_player_record& np = Net_players[i + 1];
        // Limits the comparison to the bits that belong to a mission. Other flags, such as the
        // connection's, must survive the reset and are left out of it.
        const int mission_bits = NETINFO_FLAG_MISSION_OK | NETINFO_FLAG_LEAVING_MISSION | NETINFO_FLAG_RESPAWN_PENDING |
                                 NETINFO_FLAG_OBSERVER | NETINFO_FLAG_OBS_PLAYER;
        EXPECT_EQ(np.flags & mission_bits, records[i].expected);
        EXPECT_TRUE(MULTI_CONNECTED(np));
        EXPECT_EQ(np.ping.num_pings, 0);
        EXPECT_EQ(np.ping.ping_avg, -1);
        EXPECT_EQ(np.p_info.ship_class, -1);
        EXPECT_EQ(np.p_info.ship_index, -1);
        EXPECT_EQ(np.m_player->objnum, -1);
    }
    EXPECT_FALSE(Netgame.flags & NG_FLAG_TEMP_CLOSED);
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_SHIP), 1);
    EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_DEBRIS), debris + 1) << "debris keeps counting";
}

// Ship_tables_read is global, so its former value is saved at set-up and put back before the base
// class tears down.
class StandaloneStart : public NetGameTest {
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        m_tables_read = Ship_tables_read;
        // The ship tables count as read: the fixture's one class stays.
        Ship_tables_read = true;
    }
    void TearDown() override
    {
        Ship_tables_read = m_tables_read;
        NetGameTest::TearDown();
    }
    bool m_tables_read = false;
};

TEST_F(StandaloneStart, TheServerBecomesRecordZeroWithTheServerDefaults)
{
    // Set before the start because the server copies this level into the options of its own
    // record, where it is checked below.
    Multi_options_g.std_update_level = OBJ_UPDATE_LAN;
    // A former game's participant goes.
    Net_players[4].flags = NETINFO_FLAG_CONNECTED;
    // Uses up an id, so that the server's id of 0 shows that the count began again.
    multi_get_new_id();
    auto log = capture_network_log();
    standalone_server_init();
    const std::string text = log->text();
    EXPECT_NE(text.find("STANDALONE USING LAN UPDATE\n"), std::string::npos);

    EXPECT_EQ(Game_mode, GM_MULTIPLAYER | GM_STANDALONE_SERVER);
    EXPECT_EQ(Net_player, &Net_players[0]);
    const net_player_record& self = Net_players[0];
    // Demands the four bits of the mask and leaves the server free to have other flags as well.
    EXPECT_EQ(self.flags & 0x1403, 0x1403);
    EXPECT_EQ(self.state, 8);
    EXPECT_EQ(self.player_id, 0);
    EXPECT_EQ(self.tracker_player_id, -1);
    ASSERT_EQ(self.m_player, Player);
    EXPECT_STREQ(Player->callsign, "server");
    EXPECT_TRUE(vlnet_same(&self.p_info.addr, &Netgame.server_addr));
    EXPECT_EQ(self.p_info.options.flags, 5);
    EXPECT_EQ(self.p_info.options.obj_update_level, OBJ_UPDATE_LAN);
    EXPECT_FALSE(MULTI_CONNECTED(Net_players[4]));
    EXPECT_EQ(Netgame.server, &Net_players[0]);
    EXPECT_EQ(Netgame.game_state, NG_STATE_FORMING);

    const multi_server_options& o = Netgame.options;
    EXPECT_EQ(o.squad_set, 2);
    EXPECT_EQ(o.endgame_set, 3);
    EXPECT_EQ(o.flags, 3);
    EXPECT_EQ(o.respawn, 2u);
    EXPECT_EQ(o.max_observers, 2);
    EXPECT_EQ(o.skill_level, 2);
    EXPECT_EQ(o.voice_qos, 10);
    EXPECT_EQ(o.voice_token_wait, 2000);
    EXPECT_EQ(o.voice_record_time, 5000);
    // Compared by its bit pattern, as the top bit is set and the plain value would be negative.
    EXPECT_EQ(static_cast<unsigned>(o.mission_time_limit), 0xFFFF0000u);
    EXPECT_EQ(o.kill_limit, 9999);
    EXPECT_EQ(multi_log_count("Standalone server initializing"), 1);
}

TEST_F(StandaloneStart, AResetRemovesEveryoneAndStartsAgainFromTheMainState)
{
    standalone_server_init();
    FakePeer peer(LoopbackFamily::V4Mapped);
    add_participant(2, peer.address(), "Leaver", 9);
    gameseq_push_state(GS_STATE_STANDALONE_MAIN);
    standalone_server_reset();
    EXPECT_FALSE(MULTI_CONNECTED(Net_players[2]));
    EXPECT_TRUE(MULTI_CONNECTED(Net_players[0]));
    EXPECT_EQ(multi_log_count("Standalone resetting"), 1);
    // One line comes from the start at the top of the test and one from within the reset, which
    // runs the whole start again.
    EXPECT_EQ(multi_log_count("Standalone server initializing"), 2);
    // The reset only posts the event, and the test takes it from the queue itself.
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_STANDALONE_MAIN);
}

// The box's text on standard error after "box: ", on one line: the box wraps
// long lines, and the breaks come back as blanks.
int write_box_text(Uint32 /*flags*/, const char* /*title*/, const char* text, SDL_Window* /*parent*/)
{
    // A missing text counts as an empty one, since a string must not be built from a null pointer.
    std::string line = text != nullptr ? text : "";
    std::replace(line.begin(), line.end(), '\n', ' ');
    // A line break at the end has just become a blank, and the pattern of box_line() has nothing
    // between the text and the newline.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    std::fprintf(stderr, "box: %s\n", line.c_str());
    std::fflush(stderr);
    return 0;
}

// The start-up with the transport down (or unable to take its port, which
// another socket holds): it shows a box and leaves through exit(1).
void start_without_transport(bool port_taken)
{
    // Set here because this code runs in the new process. It needs no undoing, as that process
    // ends with the start-up.
    dialogs_set_box_provider(dialog_box_provider{nullptr, write_box_text});
    vlnet_close();
    if (port_taken) {
        // The holder keeps its port for as long as it lives, so it has to outlast both calls
        // below. vlnet_init() asks for that same port and cannot have it.
        FakePeer holder(LoopbackFamily::V4Mapped);
        vlnet_init(&holder.address());
        standalone_server_init();
    } else {
        standalone_server_init();
    }
}

// A pattern that matches the line "box: text" exactly.
std::string box_line(const std::string& text)
{
    std::string pattern = "box: ";
    for (const char c : text) {
        // Puts a backslash before characters with a meaning in patterns: "machine." becomes
        // "machine\.", as a bare dot would match any character.
        if (std::strchr(".[]{}()\\*+?^$|", c) != nullptr) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "\n";
}

// Each start-up runs as a death test, in a new process of this program that
// starts from its beginning: a forked copy of this process would share the
// display connection that earlier tests may have opened, and the box's look
// at the screen would take the replies meant for this process.
TEST_F(StandaloneStart, WithoutATransportTheServerSaysWhyAndExitsWithStatusOne)
{
    // Both must fit, the exit status and the text on standard error, which is why the box provider
    // writes there.
    EXPECT_EXIT(
        start_without_transport(false), ::testing::ExitedWithCode(1),
        box_line("You have selected TCP/IP for multiplayer Morvane, but the TCP/IP protocol was not detected on your "
                 "machine."));
    EXPECT_EXIT(
        start_without_transport(true), ::testing::ExitedWithCode(1),
        box_line("You have selected TCP/IP for multiplayer Morvane, but the TCP socket is already in use.  Check for "
                 "another instance and/or use the \"-port <port_num>\" command line option to select an available "
                 "port."));
}

// The lobby's answers by mission file name, and who was asked.
std::vector<std::string> Asked;
// Stands in for the lobby: 1 calls a mission invalid, -2 cancels the whole round, -1 gives no
// verdict. The name is noted before the answer, so a cancelled question shows up in Asked too. The
// names are compared with their case.
int answer_for(const char* filename)
{
    Asked.push_back(filename);
    if (std::strcmp(filename, "Delta") == 0) {
        return 1;
    }
    if (std::strcmp(filename, "Cancel") == 0) {
        return -2;
    }
    return -1;
}

class ValidMissions : public NetGameTest {
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        Asked.clear();
        multi_mvtracker_set_validate_hook(answer_for);
    }
    void TearDown() override
    {
        // The hook is global and would go on answering for later tests.
        multi_mvtracker_set_validate_hook(nullptr);
        Multi_create_mission_list.clear();
        NetGameTest::TearDown();
    }

    static void list_of(const std::vector<const char*>& names)
    {
        Multi_create_mission_list.clear();
        for (const char* name : names) {
            multi_create_info entry;
            std::snprintf(entry.filename, sizeof(entry.filename), "%s", name);
            // Entries start out as valid, so a 255 seen later was put there by the update.
            entry.valid_status = MVALID_STATUS_VALID;
            Multi_create_mission_list.push_back(entry);
        }
    }

    // In these numbers 0 is valid, 1 is invalid and 255 is not known.
    static std::vector<int> statuses()
    {
        std::vector<int> out;
        for (const multi_create_info& e : Multi_create_mission_list) {
            out.push_back(e.valid_status);
        }
        return out;
    }

    // The cache as the file layer reads it.
    static std::string cache()
    {
        cfile_stream* file = cfile_open(LOCATION, MULTI_VALID_MISSION_FILE, "rb", CFILE_NORMAL, CF_TYPE_DATA);
        if (file == nullptr) {
            // Tells a missing cache from an empty one, which gives an empty string.
            return "(none)";
        }
        std::string text(static_cast<std::size_t>(cfilelength(file)), '\0');
        cfread(&text[0], 1, static_cast<int>(text.size()), file);
        cfile_close(file);
        return text;
    }
};

TEST_F(ValidMissions, TheCacheDecidesWhatItKnowsAndTheLobbyTheRest)
{
    // ALPHA finds Alpha despite its case, and the blanks around beta do not matter. An unknown
    // word, a missing one and one of 50 letters are no verdict, so those three missions go to the
    // lobby. The list has no Zeta, and the rewritten cache drops it.
    m_folder->put("data/mvalid.cfg", "ALPHA   valid\n"
                                     "  beta   invalid  \n"
                                     "gamma   maybe\n"
                                     "delta\n"
                                     "Epsilon   " + std::string(50, 'v') + "\n"
                                     "zeta   valid\n");
    list_of({"Alpha", "Beta", "Gamma", "Delta", "Epsilon"});
    multi_update_valid_missions();
    EXPECT_EQ(statuses(), (std::vector<int>{0, 1, 255, 1, 255}));
    EXPECT_EQ(Asked, (std::vector<std::string>{"Gamma", "Delta", "Epsilon"}));
    // Unknown verdicts are left out, to be asked again next time.
    EXPECT_EQ(cache(), "Alpha   valid\nBeta   invalid\nDelta   invalid\n");
}

TEST_F(ValidMissions, ACancelledValidationWritesNothing)
{
    const std::string before = "Alpha   valid\n";
    m_folder->put("data/mvalid.cfg", before);
    list_of({"Alpha", "Cancel", "Delta"});
    multi_update_valid_missions();
    // Alpha is settled by the cache, and the -2 for the second name ends the round, so Delta is
    // never asked. It reads 255 all the same, because the update forgets the old statuses before
    // it asks.
    EXPECT_EQ(Asked, (std::vector<std::string>{"Cancel"}));
    EXPECT_EQ(statuses(), (std::vector<int>{0, 255, 255}));
    EXPECT_EQ(cache(), before);
}

TEST_F(ValidMissions, WithoutACacheEveryMissionIsAsked)
{
    list_of({"Gamma", "Delta"});
    multi_update_valid_missions();
    EXPECT_EQ(Asked, (std::vector<std::string>{"Gamma", "Delta"}));
    // The update creates the missing file. Gamma got no verdict and is left out of it.
    EXPECT_EQ(cache(), "Delta   invalid\n");
}

} // namespace
