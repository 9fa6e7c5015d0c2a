/*
 * Runs the multiplayer service functions on a machine set up in-process as master or client, and
 * checks the flags, return values, queued bytes and events they leave behind. The Services tests
 * build their game from the NetGameTest helpers, feed packets in through receive() and read the
 * replies from a participant's send buffer with queued(). ArrivingFiles adds a client in the
 * middle of taking a file, while SquadmateOrders runs on the harness's loaded mission instead.
 * Much of the state is global (Net_players, Netgame, the transfer table, the event queue), so
 * tests drain or reset it before they compare exact contents.
 */
#include "network/multi_ingame_services.h"

#include "network/multi_frame.h"
#include "network/multi_ingame.h"
#include "network/multi_kick.h"
#include "network/multi_obj.h"
#include "network/multi_options.h"
#include "network/multi_packet.h"
#include "network/multi_pmsg.h"
#include "network/multi_xfer.h"

#include "file_system_faults.h"
#include "net_game.h"
#include "net_packets.h"

#include "game_harness.h"
#include "ai/ai.h"
#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "hud/hudmessage.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace net_game_testing;
using kest::testing::GameHarness;
using kest::testing::loopback_address;
using kest::testing::ScopedSmallFileSystem;

// Gives each record index a port of its own on one loopback address: index 1 is port 7701, index 2
// is 7702. Records are told apart by port here, so the indexes in one game must differ.
net_address address_of(int index)
{
    return loopback_address(LoopbackFamily::V4Mapped, static_cast<ushort>(7700 + index));
}

// Takes events off the game sequence until it reports -1 for an empty queue. Reading is
// destructive: a second call returns only what was queued since the first.
std::vector<int> queued_events()
{
    std::vector<int> events;
    for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
        events.push_back(e);
    }
    return events;
}

// Fixture for the tests on a bare network game. Its helpers leave a master ready, and a test then
// changes single options or flags.
class Services : public NetGameTest {
protected:
    void TearDown() override
    {
        // The action handler and the list of active games are globals that a test may have filled,
        // so they are emptied before the base fixture takes the game down.
        multi_set_control_action_handler(nullptr);
        multi_free_active_games();
        NetGameTest::TearDown();
    }

    // A master (the game host at 0) with players of ranks 3 and 5 at 1 and 2
    // and an observer at 3.
    void ranked_game()
    {
        make_master(false);
        add_participant(1, address_of(1), "Three", 11).m_player->stats.rank = 3;
        add_participant(2, address_of(2), "Five", 12).m_player->stats.rank = 5;
        add_participant(3, address_of(3), "Watch", 13).flags |= NETINFO_FLAG_OBSERVER;
        // The observer outranks both players on purpose. A rule that merely looked for the highest
        // rank would pick 9 and turn away the player of rank 5.
        Net_players[3].m_player->stats.rank = 9;
    }

    // A master with its file transfers set up, playing duel.mv2 of the game
    // folder, which holds the contents; the mission's sum and size taken.
    void master_of_duel(const std::string& contents = "#Mission Info\n")
    {
        m_folder->put("data/missions/duel.mv2", contents);
        // The file was written behind cfile's back; without a new scan of the roots, the checksum
        // below could not count on finding it.
        cfile_rescan_roots();
        make_master(false);
        multi_xfer_setup();
        // The name is given without its extension; the transfer tests still expect the file to go
        // out as duel.mv2.
        std::snprintf(Game_current_mission_filename, sizeof(Game_current_mission_filename), "%s", "duel");
        std::snprintf(Netgame.mission_name, sizeof(Netgame.mission_name), "%s", "duel");
        // Must come last: it works on the current mission's file name and fills
        // Multi_mission_checksum and Multi_mission_size, which the tests use as the master's own
        // values.
        multi_get_mission_checksum();
    }
};

// Goes through the option values row by row, asking the same four records each time, so a row
// reads as the set of those allowed under that value.
TEST_F(Services, TheHostsRulesForOrdersEndingsAndLimits)
{
    ranked_game();
    const net_player_record* host = &Net_players[0];
    const net_player_record* three = &Net_players[1];
    const net_player_record* five = &Net_players[2];
    const net_player_record* watcher = &Net_players[3];
    // With 0 only the player of rank 5 may give orders, and even the host may not. With 2 the
    // observer alone is left out, and with 3 the host alone is let in.
    const struct {
        int squad_set;
        bool host, three, five, watcher;
    } orders[] = {
        {0, false, false, true, false},
        {2, true, true, true, false},
        {3, true, false, false, false},
    };
    for (const auto& row : orders) {
        Netgame.options.squad_set = static_cast<ubyte>(row.squad_set);
        EXPECT_EQ(multi_can_message(host), row.host) << row.squad_set;
        EXPECT_EQ(multi_can_message(three), row.three) << row.squad_set;
        EXPECT_EQ(multi_can_message(five), row.five) << row.squad_set;
        EXPECT_EQ(multi_can_message(watcher), row.watcher) << row.squad_set;
    }
    // Ending differs from ordering at the same value: at 0 the host passes whatever his rank, and
    // so does the observer with rank 9. Rank 3 is refused because rank 5 is present.
    const struct {
        int endgame_set;
        bool host, three, five, watcher;
    } endings[] = {
        {3, true, false, false, false},
        {2, true, true, true, true},
        {0, true, false, true, true},
    };
    for (const auto& row : endings) {
        Netgame.options.endgame_set = static_cast<ubyte>(row.endgame_set);
        EXPECT_EQ(multi_can_end_mission(host), row.host) << row.endgame_set;
        EXPECT_EQ(multi_can_end_mission(three), row.three) << row.endgame_set;
        EXPECT_EQ(multi_can_end_mission(five), row.five) << row.endgame_set;
        EXPECT_EQ(multi_can_end_mission(watcher), row.watcher) << row.endgame_set;
    }

    // Kill limits: none at 0, reached at 3 by a player (an observer's kills
    // do not count).
    Net_players[3].m_player->stats.m_kill_count_ok = 5;
    // Three kills against the observer's five make the last row below tell: with a limit of 4,
    // counting the observer would give 5 and report the limit reached, while the player's 3 does
    // not.
    Net_players[1].m_player->stats.m_kill_count_ok = 3;
    const struct {
        int limit;
        bool reached;
    } limits[] = {{0, false}, {3, true}, {4, false}};
    for (const auto& row : limits) {
        Netgame.options.kill_limit = row.limit;
        EXPECT_EQ(multi_kill_limit_reached(), row.reached) << row.limit;
    }
}

// The status is -1 when there is nothing to show, 0 for a slow connection and 1 for a silent
// server. A master has no server to lag behind, so it gets -1.
TEST_F(Services, TheLagStatusOfAClient)
{
    make_master(false);
    EXPECT_EQ(multi_query_lag_status(), -1);

    become_fresh_machine();
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    // Moves the clock on by 100 s, which leaves room to set the last-heard time 41 s into the past
    // further down.
    kest::testing::advance_test_clock(100000);
    net_player_record& host = Net_players[0];
    host.last_heard_time = timer_fixed_seconds();
    host.ping.ping_avg = 100;
    EXPECT_EQ(multi_query_lag_status(), -1);
    host.ping.ping_avg = 300;
    EXPECT_EQ(multi_query_lag_status(), 0);
    // Times are 16.16 fixed point, so 65536 is one second and this is a silence of 41 s. The
    // average ping is still 300, which shows that silence takes precedence over a slow ping.
    host.last_heard_time = timer_fixed_seconds() - 41 * 65536;
    EXPECT_EQ(multi_query_lag_status(), 1);
}

// The first call marks the player as leaving and queues the debriefing; the second must not queue
// it again.
TEST_F(Services, ASecondWarpOutInAMissionChangesNothing)
{
    make_master(false);
    Game_mode |= GM_IN_MISSION;
    multi_warpout_all_players();
    EXPECT_NE(Net_player->flags & NETINFO_FLAG_LEAVING_MISSION, 0);
    // Without a ship the player goes straight to the debriefing.
    EXPECT_EQ(queued_events(), std::vector<int>{GS_EVENT_DEBRIEF});
    multi_warpout_all_players();
    // The earlier queued_events() call emptied the queue, so anything found here would come from
    // the second warp-out.
    EXPECT_TRUE(queued_events().empty());
}

// A client only asks its server, with a packet that is a bare type byte. The master carries the
// request out itself.
TEST_F(Services, TheEndGameRequestOfAClientAndOfTheMaster)
{
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    // Setting up the client may leave bytes in the buffer, and the check below compares the whole
    // buffer, not a part of it.
    clear_queued();
    multi_end_game_request();
    EXPECT_EQ(queued(1), std::string(1, static_cast<char>(PKT_ENDGAME)));

    // A standalone master kicks a player still joining, ends the mission
    // for everybody and goes to its post-game state.
    become_fresh_machine();
    make_master(true);
    Game_mode |= GM_IN_MISSION;
    Netgame.game_state = NG_STATE_IN_MISSION;
    add_participant(1, address_of(1), "Late", 11).flags |= NETINFO_FLAG_INGAME_JOIN;
    add_participant(2, address_of(2), "Ace", 12);
    clear_queued();
    multi_end_game_request();
    EXPECT_NE(Net_players[1].flags & NETINFO_FLAG_KICKED, 0);
    EXPECT_EQ(Net_players[1].s_info.kick_reason, 3);
    // The kick sets the flag and a reason but puts no ban on the address, so the player turned
    // away here is free to join again.
    EXPECT_FALSE(multi_kick_is_banned(&Net_players[1].p_info.addr));
    EXPECT_EQ(Net_players[2].flags & NETINFO_FLAG_KICKED, 0);
    EXPECT_EQ(Netgame.game_state, NG_STATE_ENDGAME);
    // Searches for the type byte instead of comparing the buffer, because ending the mission may
    // queue other packets for this player as well.
    EXPECT_NE(queued(2).find(static_cast<char>(PKT_ENDGAME)), std::string::npos);
    const std::vector<int> events = queued_events();
    EXPECT_NE(std::find(events.begin(), events.end(), GS_EVENT_STANDALONE_POSTGAME), events.end());
    EXPECT_NE(Net_player->flags & NETINFO_FLAG_LEAVING_MISSION, 0);
}

// The handler's record of the actions it was given. It is a global and keeps its contents between
// calls, so a test clears it before use.
std::vector<int> Actions_run;
// Starts true and is only ever and-ed, so a single action run outside a replay leaves it false for
// good.
bool Replay_on_during_actions = true;

// Stands in for the game's control handler. The return value says whether the action was carried
// out, which decides if its button bit is cleared; here that holds for action 0 alone.
bool first_action_only(int action, net_player_record* /*pl*/)
{
    Actions_run.push_back(action);
    Replay_on_during_actions = Replay_on_during_actions && Multi_button_replay;
    return action == 0;
}

TEST_F(Services, ButtonWordsRunTheirActionsAndKeepTheBitsNotCarriedOut)
{
    make_master(false);
    multi_set_control_action_handler(first_action_only);
    Actions_run.clear();
    // An action's number is 32 times the word plus the bit. Bit 0 of word 0 is action 0, and bit 1
    // of word 1 is 32 + 1 = 33.
    int words[MULTI_BUTTON_WORDS] = {0x1, 0x2, 0, 0};
    multi_apply_button_info(&Net_players[0], words, false);
    EXPECT_EQ(Actions_run, (std::vector<int>{0, 33}));
    EXPECT_TRUE(Replay_on_during_actions);
    // The replay mark is up only while the actions run. Left on, it would make later local input
    // look like a replay.
    EXPECT_FALSE(Multi_button_replay);
    EXPECT_EQ(words[0], 0);
    // The handler returned false for action 33, so its bit stays set, while the bit of action 0 is
    // gone.
    EXPECT_EQ(words[1], 0x2);
}

// Entries are matched by the whole address, port included, and not by the game's name.
TEST_F(Services, TwoGamesOfOneAddressOnTwoPortsAreTwoEntries)
{
    kest::testing::FakePeer game(LoopbackFamily::V4Mapped);
    active_game_info info;
    std::snprintf(info.name, sizeof(info.name), "%s", "First");
    info.server_addr = game.address();
    active_game_entry* first = multi_update_active_games(&info);
    // Only the port changes, so a comparison of the host address alone would find the first entry
    // and overwrite it.
    info.server_addr.port = static_cast<ushort>(info.server_addr.port + 1);
    std::snprintf(info.name, sizeof(info.name), "%s", "Second");
    active_game_entry* second = multi_update_active_games(&info);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(Active_game_count, 2);
    // A new entry is pinged at once and kept for a while.
    EXPECT_NE(first->ping.ping_start, -1);
    EXPECT_NE(first->timeout, -1);
    std::string datagram;
    EXPECT_TRUE(game.receive(&datagram));
    // Byte 0 of a datagram is its kind, so the type of the first packet is at index 1.
    EXPECT_EQ(u8_at(datagram, 1), PKT_PING);

    std::snprintf(info.name, sizeof(info.name), "%s", "Renamed");
    // info still holds the second game's port, so this is an update: the same entry comes back
    // with the new name and the count stays at 2.
    EXPECT_EQ(multi_update_active_games(&info), second);
    EXPECT_STREQ(second->name, "Renamed");
    EXPECT_EQ(Active_game_count, 2);
}

// Follows a client from the server's file name to its reply: the name is stored, the local file is
// summed and measured, and both values go back to the server.
TEST_F(Services, TheMissionFilesChecksumAndSizeAndTheServersFileName)
{
    const std::string contents = "#Mission Info\n$Name: Duel\n";
    const int size = static_cast<int>(contents.size());
    m_folder->put("data/missions/duel.mv2", contents);
    cfile_rescan_roots();
    kest::testing::FakePeer server(LoopbackFamily::V4Mapped);
    make_client(1, server);
    clear_queued();
    receive(std::string(1, static_cast<char>(PKT_MISSION_FILENAME)) + text_field("duel.mv2"), server.address());
    EXPECT_STREQ(Netgame.mission_name, "duel.mv2");
    EXPECT_STREQ(Game_current_mission_filename, "duel.mv2");
    ushort sum = 0;
    // Takes the sum straight from cfile, so the expected value does not depend on the function
    // under test.
    ASSERT_EQ(cfile_checksum_short_of_file("duel.mv2", CF_TYPE_ANY, &sum), 1);
    EXPECT_EQ(Multi_mission_checksum, sum);
    EXPECT_EQ(Multi_mission_size, size);
    // The reply is the type byte, the sum in 16 bits and the size in 32, both low byte first. The
    // contents are 26 bytes long, so the size sent is 26.
    EXPECT_EQ(queued(1), std::string(1, static_cast<char>(PKT_MISSION_CHECKSUM)) + le16(sum) + le32(size));

    // A name that is a path is refused; a file that is not there has no sum.
    receive(std::string(1, static_cast<char>(PKT_MISSION_FILENAME)) + text_field("..\\x.mv2"), server.address());
    EXPECT_STREQ(Netgame.mission_name, "duel.mv2");
    std::snprintf(Game_current_mission_filename, sizeof(Game_current_mission_filename), "%s", "gone.mv2");
    multi_get_mission_checksum();
    // A file that cannot be found gives the pair 0xFFFF and -1. The size settles it, since 0xFFFF
    // could also be the sum of a real file and -1 is no file's length.
    EXPECT_EQ(Multi_mission_checksum, 0xFFFF);
    EXPECT_EQ(Multi_mission_size, -1);
    receive(std::string(1, static_cast<char>(PKT_MISSION_FILENAME)) + text_field(""), server.address());
    EXPECT_EQ(Multi_mission_checksum, 0xFFFF);
    EXPECT_EQ(Multi_mission_size, -1);
}

// The master compares a participant's sum and size with its own. A match sets the mission flag; a
// mismatch starts a transfer, or turns a joiner away where the options forbid one.
TEST_F(Services, AMissionFileThatDiffersInSizeOrSumIsSentAndAJoinerMayBeTurnedAway)
{
    const std::string contents = "#Mission Info\n";
    master_of_duel(contents);
    const ushort sum = Multi_mission_checksum;
    const int size = Multi_mission_size;
    ASSERT_EQ(size, static_cast<int>(contents.size()));
    net_player_record& np = add_participant(1, address_of(1), "Ace", 11);

    // The participant is named by its id, 11, and not by its record index. Equal values need no
    // transfer, so the handle stays at -1.
    multi_check_mission_checksum(sum, 11, size);
    EXPECT_NE(np.flags & NETINFO_FLAG_MISSION_OK, 0);
    EXPECT_EQ(np.s_info.xfer_handle, -1);

    // The same sum with another size is another file.
    np.flags &= ~NETINFO_FLAG_MISSION_OK;
    multi_check_mission_checksum(sum, 11, size + 1);
    EXPECT_EQ(np.flags & NETINFO_FLAG_MISSION_OK, 0);
    ASSERT_GE(np.s_info.xfer_handle, 0);
    EXPECT_STREQ(Multi_xfer_entry[np.s_info.xfer_handle].filename, "duel.mv2");

    // A joiner is sent the file only when the server options allow it.
    net_player_record& late = add_participant(2, address_of(2), "Late", 12);
    late.flags |= NETINFO_FLAG_INGAME_JOIN;
    // With the option off the joiner gets one notice in its buffer and no transfer; the same
    // answer given again with the option on starts one.
    Netgame.options.flags &= ~MSO_FLAG_INGAME_XFER;
    clear_queued();
    multi_check_mission_checksum(static_cast<ushort>(sum + 1), 12, size);
    EXPECT_EQ(queued(2), std::string(1, static_cast<char>(PKT_DATA_UPDATE)) + le32(2));
    EXPECT_EQ(late.s_info.xfer_handle, -1);
    Netgame.options.flags |= MSO_FLAG_INGAME_XFER;
    multi_check_mission_checksum(static_cast<ushort>(sum + 1), 12, size);
    EXPECT_NE(late.join_progress & INGAME_JOIN_XFER_WATCHED, 0);
    EXPECT_GE(late.s_info.xfer_handle, 0);
    // The transfer table is global and Services::TearDown() does not empty it, so a test that
    // starts transfers clears them itself.
    multi_xfer_clear_all();
}

// A participant answering again and again with a copy that differs is sent
// one copy at a time: each answer's transfer replaces the last, so the
// answers of one datagram cannot take every transfer record and file.
TEST_F(Services, RepeatedMismatchedAnswersHoldOneTransfer)
{
    master_of_duel();
    net_player_record& np = add_participant(1, address_of(1), "Ace", 11);
    // A socket number to recognise: the transfer left over must be bound to the participant's own
    // reliable socket.
    np.reliable_socket = 3;
    std::string answers;
    // Five more answers than the table has records, so one record per answer would exhaust it.
    for (int i = 0; i < MAX_XFER_ENTRIES + 5; ++i) {
        answers += std::string(1, static_cast<char>(PKT_MISSION_CHECKSUM)) +
                   le16(static_cast<ushort>(Multi_mission_checksum + 1)) + le32(Multi_mission_size);
    }
    // The answers arrive as one datagram and are handled in a single read, with no frame in
    // between to finish or drop a transfer.
    receive(answers, address_of(1));
    int held = 0;
    for (const multi_xfer_entry& xe : Multi_xfer_entry) {
        held += (xe.flags & XFER_USED) != 0 ? 1 : 0;
    }
    EXPECT_EQ(held, 1);
    ASSERT_GE(np.s_info.xfer_handle, 0);
    EXPECT_EQ(multi_xfer_socket(np.s_info.xfer_handle), 3);
    multi_xfer_clear_all();
}

// A participant that leaves and answers in the same datagram is no longer
// one when its answer is read: the answer is dropped.
TEST_F(Services, AnAnswerBehindTheSendersLeaveIsDropped)
{
    master_of_duel();
    add_participant(1, address_of(1), "Ace", 11);
    // The leave goes first in the datagram. Packets are handled in order, so id 11 is already gone
    // from the records when the answer behind it is reached.
    const std::string leave = std::string(1, static_cast<char>(PKT_LEAVE_GAME)) + '\xFF' + le16(11);
    const std::string answer = std::string(1, static_cast<char>(PKT_MISSION_CHECKSUM)) +
                               le16(static_cast<ushort>(Multi_mission_checksum + 1)) + le32(Multi_mission_size);
    receive(leave + answer, address_of(1));
    EXPECT_EQ(net_player_index_by_id(11), -1) << "the participant left";
    for (const multi_xfer_entry& xe : Multi_xfer_entry) {
        EXPECT_EQ(xe.flags & XFER_USED, 0);
    }
    multi_xfer_clear_all();
}

// A client whose server starts sending a file, on socket 5.
class ArrivingFiles : public Services {
protected:
    // The base fixture comes first, since make_client() builds on it. The socket number 5 is the
    // one header() passes on, so the packet counts as coming from this client's server.
    void SetUp() override
    {
        Services::SetUp();
        make_client(1, server);
        Net_player->reliable_socket = 5;
        multi_xfer_setup();
    }

    void TearDown() override
    {
        // Transfers are dropped while the client and its folder still exist, and only then does
        // the base fixture take those down.
        multi_xfer_clear_all();
        Services::TearDown();
    }

    // Builds the packet that opens a file transfer and hands it straight to the transfer layer,
    // skipping the reliable connection. After this call the client has either accepted the file or
    // refused it; no data follows.
    static void header(const std::string& name)
    {
        const std::string packet =
            std::string{static_cast<char>(PKT_FILE_XFER), static_cast<char>(MULTI_XFER_CODE_HEADER)} + le16(7) +
            text_field(name) + le32(10) + le16(0);
        multi_packet_reader reader(reinterpret_cast<const ubyte*>(packet.data()), static_cast<int>(packet.size()));
        multi_xfer_handle_packet(reader, 5);
    }

    kest::testing::FakePeer server{LoopbackFamily::V4Mapped};
};

TEST_F(ArrivingFiles, AMissionFileGoesWhereTheLocalOptionsSay)
{
    Net_player->p_info.options.flags |= MLO_FLAG_XFER_MULTIDATA;
    header("Duel.mv2");
    // Looked up in lower case although the header said Duel.mv2, so the case of a name does not
    // matter to the search.
    const int handle = multi_xfer_find_by_name("duel.mv2");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(Net_player->s_info.xfer_handle, handle);
    EXPECT_EQ(Multi_xfer_entry[handle].force_dir, CF_TYPE_MULTI_CACHE);
    EXPECT_EQ(Net_player->state, NETPLAYER_STATE_MISSION_XFER);

    Net_player->s_info.xfer_handle = -1;
    Net_player->p_info.options.flags &= ~MLO_FLAG_XFER_MULTIDATA;
    // The first transfer is still in the table, so the second file needs another name for the
    // look-up below to be unambiguous.
    header("Other.mv2");
    const int other = multi_xfer_find_by_name("other.mv2");
    ASSERT_GE(other, 0);
    EXPECT_EQ(Multi_xfer_entry[other].force_dir, CF_TYPE_MISSIONS);
}

// The copy lies on a file system mounted read-only, which refuses root
// too; where none can be mounted, the file's permissions stand in for it,
// unless this process writes read-only files all the same.
TEST_F(ArrivingFiles, AReadOnlyOutdatedCopyEndsTheGameForThisPlayer)
{
    // Mounted before the file is written, because a mount hides whatever the folder held until
    // then.
    ScopedSmallFileSystem missions(m_folder->file("data/missions"), 64 * 1024);
    m_folder->put("data/missions/old.mv2", "locked");
    cfile_rescan_roots();
    const std::string locked = m_folder->file("data/missions/old.mv2");
    if (missions.mounted()) {
        // Done only after old.mv2 is in place, since nothing can be written there afterwards.
        ASSERT_TRUE(missions.make_read_only());
    } else {
        ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    }
    // Permission bits do not bind root, so access() can still grant writing after the chmod. The
    // case under test cannot be produced then, and the test is skipped.
    if (::access(locked.c_str(), W_OK) == 0) {
        ::chmod(locked.c_str(), 0644);
        GTEST_SKIP() << "this process writes read-only files, and " << missions.why_not();
    }
    header("old.mv2");
    EXPECT_EQ(Net_player->s_info.xfer_handle, -1);
    EXPECT_EQ(Net_player->flags & NETINFO_FLAG_ACTIVE, 0);
    EXPECT_NE(popup_text().find("An outdated copy of this file exists"), std::string::npos);
    // The old copy must be untouched: the refusal comes before anything is written over it.
    EXPECT_EQ(kest::testing::read_file(locked), "locked");
    if (!missions.mounted()) {
        ::chmod(locked.c_str(), 0644);
    }
}

// On POSIX systems deleting a file depends on the folder's permissions and not on the file's, so
// logo.pcx survives because the flush passes it over, not because the system refuses.
TEST_F(Services, FlushingThePilotDataCacheKeepsReadOnlyFiles)
{
    m_folder->put("data/multidata/face.pcx", "x");
    m_folder->put("data/multidata/logo.pcx", "y");
    cfile_rescan_roots();
    const std::string kept = m_folder->file("data/multidata/logo.pcx");
    ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
    multi_flush_multidata_cache();
    EXPECT_NE(::access(m_folder->file("data/multidata/face.pcx").c_str(), F_OK), 0);
    EXPECT_EQ(::access(kept.c_str(), F_OK), 0);
    ::chmod(kept.c_str(), 0644);
}

TEST_F(Services, TheNetworkConsoleCommands)
{
    make_master(false);
    // Set beforehand so that the outcome is known: "status" only reports, while the bare command
    // flips the value to off.
    eye_update = true;
    EXPECT_EQ(GameHarness::run_console("eye_tog status"), "proper eye stuff is ON");
    EXPECT_EQ(GameHarness::run_console("eye_tog"), "proper eye stuff is OFF");
    EXPECT_FALSE(eye_update);
    eye_update = true;

    const bool sort = OO_sort;
    // The command prints the state it has just switched to, so a sort that was on before is
    // announced as DISABLED. The old value is put back afterwards.
    EXPECT_EQ(GameHarness::run_console("multi oo_sort"),
        std::string("Network object sorting ") + (sort ? "DISABLED" : "ENABLED"));
    OO_sort = sort;

    Netgame.debug_flags = 0;
    // The argument is a bit number: 3 turns on 1 << 3, which is 0x8. An argument of 8 is out of
    // range and leaves the flags as they were.
    EXPECT_EQ(GameHarness::run_console("netd 3"), "BITS");
    EXPECT_EQ(Netgame.debug_flags, 0x8);
    GameHarness::run_console("netd 8");
    EXPECT_EQ(Netgame.debug_flags, 0x8);

    EXPECT_EQ(GameHarness::run_console("multi kick Nobody"), "Could not find player Nobody to kick!");
    GameHarness::run_console("multi respawn_chump");
    // The respawn count is kept both in the game and in its options, and the command has to change
    // the two together.
    EXPECT_EQ(Netgame.respawn, 9999);
    EXPECT_EQ(Netgame.options.respawn, 9999u);
    EXPECT_NE(console_find_command("oog"), nullptr);
    EXPECT_NE(console_find_command("multi"), nullptr);
}

// ---- Orders between players, on the harness's mission ----

class SquadmateOrders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before it is overwritten, as TearDown() restores it for later tests.
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        harness = std::make_unique<GameHarness>();
        ASSERT_TRUE(harness->start());
        harness->set_multiplayer_host_in_player_ship();
        multi_clear_packet_handlers();
        multi_register_game_packet_handlers();
        alpha2 = GameHarness::ship_object("Alpha 2");
        beta1 = GameHarness::ship_object("Beta 1");
        ASSERT_TRUE(alpha2 != nullptr && beta1 != nullptr);
        // A single-player load names no ship on the wire.
        if (beta1->net_signature == 0) {
            beta1->net_signature = 321;
        }
        net_player_record& np = Net_players[1];
        np = net_player_record();
        np.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_ACTIVE;
        np.player_id = 4;
        np.m_player = &Players[1];
        std::snprintf(Players[1].callsign, sizeof(Players[1].callsign), "%s", "Wingman");
        // This link from player to ship object is what makes Alpha 2 a ship flown by a player; the
        // wing test breaks it with -1 to hand the ship back to the AI.
        Players[1].objnum = OBJ_INDEX(alpha2);
        Net_player->state = 10; // in the mission: the HUD takes lines
        HUD_msg_pending.clear();
    }

    void TearDown() override
    {
        // The record is reset because it points into Players, and the player's object number
        // because its ship goes with the harness.
        Net_players[1] = net_player_record();
        Players[1].objnum = -1;
        multi_clear_packet_handlers();
        harness.reset();
        Xstr_inited = m_xstr_inited;
    }

    std::string last_hud_line() const
    {
        // An empty string stands for no line, which lets a test compare without asking first
        // whether anything was shown.
        return HUD_msg_pending.empty() ? std::string() : HUD_msg_pending.back().text;
    }

    std::unique_ptr<GameHarness> harness;
    object* alpha2 = nullptr;
    object* beta1 = nullptr;
    bool m_xstr_inited = false;
};

TEST_F(SquadmateOrders, AnOrderForAPlayersShipGoesToThatPlayer)
{
    Player_ai->target_objnum = OBJ_INDEX(beta1);
    Player_ai->targeted_subsys = nullptr;
    // The result tells whether a player took the order. For Beta 1, which nobody flies, it is
    // false and nothing replaces the AI as the one to obey.
    EXPECT_TRUE(multi_msg_send_order_to_ship(-1, alpha2->instance, 0x8000));
    const net_player_server_info& info = Net_players[1].s_info;
    const std::string sent(reinterpret_cast<const char*>(info.reliable_buffer),
        static_cast<std::size_t>(info.reliable_buffer_size));
    // On the wire: the type, the order in 32 bits, a 16-bit zero, the target's signature, then
    // 0xFF where no subsystem is targeted.
    EXPECT_EQ(sent, std::string(1, static_cast<char>(PKT_SQUADMSG_ORDER)) + le32(0x8000) + le16(0) +
                        le16(beta1->net_signature) + '\xFF');
    // Nobody flies Beta 1.
    EXPECT_FALSE(multi_msg_send_order_to_ship(-1, beta1->instance, 1));
}

TEST_F(SquadmateOrders, AWingFlownByPlayersOnlyTakesTheOrderFromThem)
{
    const int alpha = Ships[alpha2->instance].wingnum;
    ASSERT_GE(alpha, 0);
    // The host flies Alpha 1 and the client Alpha 2: every ship of the wing.
    EXPECT_TRUE(multi_msg_send_order_to_wing(alpha, 32, -1));
    const net_player_server_info& info = Net_players[1].s_info;
    ASSERT_GT(info.reliable_buffer_size, 0);
    EXPECT_EQ(info.reliable_buffer[0], PKT_SQUADMSG_ORDER);
    // Without the client the AI flies Alpha 2.
    Players[1].objnum = -1;
    EXPECT_FALSE(multi_msg_send_order_to_wing(alpha, 32, -1));

    // The wing leader may order with squad_set 1, its wingman may not.
    Players[1].objnum = OBJ_INDEX(alpha2);
    Netgame.options.squad_set = 1;
    EXPECT_TRUE(multi_can_message(&Net_players[0]));
    EXPECT_FALSE(multi_can_message(&Net_players[1]));
    Netgame.options.squad_set = 2;
}

TEST_F(SquadmateOrders, TheHudLineOfAReceivedOrder)
{
    const ushort beta = beta1->net_signature;
    // A null line means nothing may be shown. Order 0x8000 needs a subsystem to name, so types 0
    // and -1 print nothing, while order 64 prints without naming the target.
    const struct {
        int order;
        int subsystem_type;
        const char* line;
    } rows[] = {
        {0x8000, 1, "ORDER FROM <Wingman> : Disable subsystem Engine on Beta 1"},
        {0x8000, 0, nullptr},
        {0x8000, -1, nullptr},
        {1, -1, "ORDER FROM <Wingman> : Attack Beta 1"},
        {64, -1, "ORDER FROM <Wingman> : Cover me"},
        {3, -1, nullptr},
    };
    for (const auto& row : rows) {
        HUD_msg_pending.clear();
        multi_msg_show_order(&Net_players[1], row.order, beta, row.subsystem_type);
        EXPECT_EQ(last_hud_line(), row.line != nullptr ? row.line : "") << row.order << " " << row.subsystem_type;
    }
    HUD_msg_pending.clear();
    // The same order printed a line for Beta 1 above; with a signature that leads to no ship there
    // is no name to fill in, and the line is left out.
    multi_msg_show_order(&Net_players[1], 1, 0x7777, -1);
    EXPECT_EQ(last_hud_line(), "");
}

} // namespace
