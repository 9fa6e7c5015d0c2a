// Joining a mission in progress end to end on loopback: the test process is
// the master of the sample duel, grown by a squadron of escorts so that its
// ship list needs several packets; a forked process, whose copy of the duel
// is the sample's own and so differs, joins the running game, receives the
// master's copy, loads it, rebuilds the ships from the list, asks for Blue 1
// and flies it with the master's state. The joiner's screens that load the
// mission and take the post-sync data are not part of this system: the test
// does their work, and the joiner also reports each state it reaches through
// a pipe, which the master's record takes, so that each step waits on the
// joiner's own progress. The mission file transfer is started by the test,
// as the master's mission file check does. Both
// processes run on the real clock with bounded waits; the joiner ends itself
// after 90 s whatever happens.
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_frame.h"
#include "network/multi_ingame.h"
#include "network/multi_netgame.h"
#include "network/multi_obj.h"
#include "network/multi_packet.h"
#include "network/multi_xfer.h"
#include "network/vlnet2.h"

#include "net_loopback.h"
#include "net_mission.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "game_harness.h"
#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "kest_testing.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using kest::testing::ForkedMachine;
using kest::testing::read_pipe_line;
using kest::testing::write_pipe_line;
using kest::testing::GameHarness;
using kest::testing::LoopbackFamily;

constexpr int ESCORTS = 36;

// The sample duel with a squadron of escorts of long names, all of them
// before the duel's two ships.
std::string crowded_duel()
{
    std::string mission = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/duel.mv2");
    std::string ships;
    for (int i = 0; i < ESCORTS; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "Escort Of The Long Name %02d", i);
        ships += "$Name: " + std::string(name) +
                 "\n$Class: Fixture Wedge\n$Team: Friendly\n$Location: " + std::to_string(400 * (i + 1)) +
                 ", 3000, 0\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$AI Behavior: None\n$Cargo 1: Nothing\n"
                 "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n"
                 "$Departure Cue: ( false )\n$Determination: 10\n\n";
    }
    const std::size_t at = mission.find("#Wings");
    if (at == std::string::npos) {
        return "";
    }
    mission.insert(at, ships);
    return mission;
}

// The contents of a file of data\missions as this machine's file layer finds it.
std::string mission_file(const char* name)
{
    cfile_stream* file = cfile_open(LOCATION, name, "rb", CFILE_NORMAL, CF_TYPE_MISSIONS);
    if (file == nullptr) {
        return "(missing)";
    }
    std::string text(static_cast<std::size_t>(cfilelength(file)), '\0');
    if (!text.empty()) {
        cfread(&text[0], 1, static_cast<int>(text.size()), file);
    }
    cfile_close(file);
    return text;
}

// A ship's state as both sides compare it.
std::string ship_state(const object* objp)
{
    const ship& shipp = Ships[objp->instance];
    const ship_weapon_state& w = shipp.weapons;
    std::ostringstream out;
    char pos[96];
    std::snprintf(pos, sizeof(pos), "%.3f %.3f %.3f", objp->pos.x, objp->pos.y, objp->pos.z);
    out << pos << " ets " << shipp.ets_weapon_index << ' ' << shipp.ets_shield_index << ' ' << shipp.ets_engine_index
        << " banks " << w.current_primary_bank << ' ' << w.current_secondary_bank << " ammo";
    for (int i = 0; i < w.num_secondary_banks; ++i) {
        out << ' ' << w.secondary_bank_ammo[i];
    }
    out << " /";
    for (int i = 0; i < w.num_primary_banks; ++i) {
        out << ' ' << w.primary_bank_ammo[i];
    }
    return out.str();
}

// Starts this process's transport on a loopback port the system picks;
// its port, 0 when it did not start.
ushort start_loopback_transport()
{
    vlnet_close();
    vlnet_rel_reset();
    const net_address where = kest::testing::loopback_address(LoopbackFamily::V4Mapped, 0);
    return vlnet_init(&where) ? vlnet_get_local_port() : 0;
}

// Runs frames until done holds or the seconds pass; in a mission the game
// steps too, no faster than the real clock, so that the time-outs the game's
// stamps measure keep their length.
bool frames_until(GameHarness& game, const std::function<bool()>& done, int seconds)
{
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::seconds(seconds);
    const auto frame = std::chrono::milliseconds(GameHarness::Frame_time * 1000 / 65536);
    auto next_step = clock::now();
    while (clock::now() < end) {
        if ((Game_mode & GM_IN_MISSION) && clock::now() >= next_step) {
            game.step();
            next_step += frame;
        }
        multi_frame();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The joiner counts the ship list packets it meets.
int Ship_list_packets = 0;

void counting_ship_list(multi_packet_reader& reader, header_info* hinfo)
{
    ++Ship_list_packets;
    multi_ingame_process_ship_list(reader, hinfo);
}

// Whether the event is among those queued; the queue is emptied.
bool event_queued(int event)
{
    bool found = false;
    for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
        found = found || e == event;
    }
    return found;
}

class IngameJoinEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_xstr_inited = Xstr_inited;
        Xstr_inited = true;
        m_ingame_join = Cmdline_ingame_join;
        // Two processes: the clock of each is the real one.
        timer_stop();
        timer_set_counter_source(nullptr, 0);
        timer_start();
    }
    void TearDown() override
    {
        vlnet_close();
        vlnet_rel_reset();
        multi_xfer_clear_all();
        multi_clear_packet_handlers();
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        Net_player = nullptr;
        Netgame = netgame_info();
        multi_endgame_init();
        multi_ingame_join_reset();
        multi_oo_level_init();
        multi_reset_network_signatures(true);
        Cmdline_ingame_join = m_ingame_join;
        Xstr_inited = m_xstr_inited;
    }

    static void fresh_network()
    {
        multi_endgame_init();
        multi_clear_packet_handlers();
        multi_register_game_packet_handlers();
        multi_xfer_setup();
        multi_ingame_join_reset();
        multi_reset_network_signatures(true);
        multi_oo_level_init();
        Multi_mission_loaded = false;
    }

    // The joiner's life in the forked process; never returns.
    [[noreturn]] static void run_joiner(int report_fd, int command_fd)
    {
        alarm(90);
        {
            GameHarness game;
            game.keep_log_category("Network");
            if (!game.start()) {
                _exit(4);
            }
            Game_mode = GM_MULTIPLAYER;
            for (net_player_record& np : Net_players) {
                np = net_player_record();
            }
            Netgame = netgame_info();
            fresh_network();
            multi_register_packet_handler(PKT_SHIP_CREATE, counting_ship_list, multi_packet_role::Client);
            const ushort port = start_loopback_transport();
            if (port == 0) {
                _exit(2);
            }
            const bool differs = mission_file("duel.mv2") != crowded_duel();
            const std::string master_port = read_pipe_line(command_fd, 20000);
            if (master_port.empty()) {
                _exit(5);
            }
            const net_address master =
                kest::testing::loopback_address(LoopbackFamily::V4Mapped, static_cast<ushort>(std::stoi(master_port)));

            // The join request, as the join screen sends it.
            std::strcpy(Player->callsign, "Joiner");
            Net_players[0].m_player = Player;
            Net_player = &Net_players[0];
            kest::testing::JoinRequestFields request;
            request.callsign = "Joiner";
            const std::string join = kest::testing::join_packet(request);
            vlnet_send(&master, join.data(), static_cast<int>(join.size()), -1);
            if (!frames_until(
                    game,
                    [] {
                        return MULTI_CONNECTED(*Net_player) && (Net_player->flags & NETINFO_FLAG_ACCEPT_INGAME) &&
                               Net_player->reliable_socket > 0;
                    },
                    15)) {
                write_pipe_line(report_fd, "not joined");
                _exit(6);
            }
            // The pre-join screen: this machine joins a game in progress.
            Net_player->flags |= NETINFO_FLAG_INGAME_JOIN;

            // The master's copy arrives, and the order to load it.
            frames_until(
                game, [] { return Multi_mission_loaded; }, 20);
            const bool received = mission_file("duel.mv2") == crowded_duel();
            net_player_record* local = Net_player;
            game.set_multiplayer_load(true);
            if (!game.start_next("duel")) {
                write_pipe_line(report_fd, "load failed");
                _exit(7);
            }
            Net_player = local;
            Net_player->m_player = Player;
            Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
            Net_player->state = NETPLAYER_STATE_JOIN_LOADED;
            write_pipe_line(report_fd, std::string("state 3 ") + (differs ? "differed " : "same ") +
                                      (received ? "received" : "not-received"));

            // The ship list, up to its end marker.
            frames_until(
                game, [] { return Net_player->state == NETPLAYER_STATE_INGAME_SHIPS; }, 20);
            write_pipe_line(report_fd, "state 11 " + std::to_string(Ship_list_packets));

            // The post-sync data: the player ships' classes and banks.
            game.read_new_log();
            std::string log;
            frames_until(
                game,
                [&] {
                    log += game.read_new_log();
                    return log.find("idx: ") != std::string::npos;
                },
                20);
            Net_player->state = NETPLAYER_STATE_INGAME_POST_SYNC;
            write_pipe_line(report_fd, "state 21");

            // The mission start sends it to the ship choice, which asks for
            // Blue 1.
            frames_until(
                game, [] { return event_queued(GS_EVENT_INGAME_PRE_JOIN); }, 20);
            Net_player->state = NETPLAYER_STATE_INGAME_SHIP_SELECT;
            object* blue = GameHarness::ship_object("Blue 1");
            if (blue == nullptr || !blue->flags[Object::Object_Flags::Could_be_player]) {
                write_pipe_line(report_fd, "no free Blue 1");
                _exit(8);
            }
            multi_ingame_send_ship_request(INGAME_SR_REQUEST, blue, nullptr);
            bool entered = false;
            frames_until(
                game,
                [&] {
                    entered = entered || event_queued(GS_EVENT_ENTER_GAME);
                    return entered && Player_obj == blue;
                },
                20);
            write_pipe_line(report_fd, std::string(Player_obj == blue ? "flying " : "not flying ") +
                                      (Net_player->flags & NETINFO_FLAG_INGAME_JOIN ? "joining " : "joined ") +
                                      ship_state(blue));
            frames_until(
                game, [&] { return read_pipe_line(command_fd, 0) == "done"; }, 20);
            vlnet_close();
        }
        _exit(0);
    }

    bool m_xstr_inited = false;
    bool m_ingame_join = false;
};

TEST_F(IngameJoinEndToEnd, AJoinerGetsTheMissionAndTheShipsAndFliesAFreeShipWithTheMastersState)
{
    ForkedMachine forked;
    ASSERT_TRUE(forked.start([&](int report, int command) { run_joiner(report, command); }));

    {
        // The master hosts the crowded duel in progress and flies Red 1.
        const std::string mission = crowded_duel();
        ASSERT_FALSE(mission.empty());
        GameHarness game;
        game.keep_log_category("Network");
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        Netgame = netgame_info();
        fresh_network();
        net_player_record& own = Net_players[0];
        own.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST | NETINFO_FLAG_ACTIVE |
                    NETINFO_FLAG_MISSION_OK;
        own.player_id = 30000;
        Net_player = &own;
        Netgame.server = &own;
        Netgame.host = &own;
        Netgame.game_state = NG_STATE_IN_MISSION;
        Netgame.type_flags = NG_TYPE_TVT;
        Netgame.max_players = MAX_PLAYERS;
        Cmdline_ingame_join = true;
        game.set_multiplayer_load(true);
        game.put_file("data/missions/duel.mv2", mission);
        ASSERT_TRUE(game.start(mission)) << game.load_log();
        // The transport's log goes to the harness's folder.
        const ushort own_port = start_loopback_transport();
        ASSERT_NE(own_port, 0);
        own.p_info.addr = vlnet_local_address();
        Netgame.server_addr = own.p_info.addr;
        Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
        std::snprintf(Game_current_mission_filename, sizeof(Game_current_mission_filename), "%s", "duel");
        std::strcpy(Player->callsign, "Host");
        own.m_player = Player;
        object* red = GameHarness::ship_object("Red 1");
        object* blue = GameHarness::ship_object("Blue 1");
        ASSERT_NE(red, nullptr);
        ASSERT_NE(blue, nullptr);
        Player->objnum = OBJ_INDEX(red);
        red->flags.set(Object::Object_Flags::Player_ship);
        blue->flags.set(Object::Object_Flags::Could_be_player);
        net_mission_testing::keep_team_slots();
        // Blue 1 as the fight left it.
        ship& blue_ship = Ships[blue->instance];
        blue_ship.ets_weapon_index = 2;
        blue_ship.ets_shield_index = 9;
        blue_ship.ets_engine_index = 1;
        ship_weapon_state& w = blue_ship.weapons;
        ASSERT_GT(w.num_secondary_banks, 0);
        w.current_secondary_bank = w.num_secondary_banks - 1;
        for (int i = 0; i < w.num_secondary_banks; ++i) {
            w.secondary_bank_ammo[i] = 3 + i;
        }
        const std::string expected = ship_state(blue);

        write_pipe_line(forked.command(), std::to_string(own_port));

        // Admitted as a joiner of the running game, on its reliable connection.
        int joiner = -1;
        ASSERT_TRUE(frames_until(
            game,
            [&] {
                for (int i = 1; i < MAX_PLAYERS; ++i) {
                    const net_player_record& np = Net_players[i];
                    if (MULTI_CONNECTED(np) && (np.flags & NETINFO_FLAG_INGAME_JOIN) &&
                        (np.flags & NETINFO_FLAG_RELIABLE_CONNECTED)) {
                        joiner = i;
                    }
                }
                return joiner > 0;
            },
            20));
        net_player_record& np = Net_players[joiner];
        EXPECT_TRUE(Netgame.flags & NG_FLAG_INGAME_JOINING);
        np.p_info.team = Ships[blue->instance].team;
        // Its copy differs: the mission file goes to it.
        np.s_info.xfer_handle = multi_xfer_start_send(np.reliable_socket, "duel.mv2", CF_TYPE_MISSIONS, 0);
        ASSERT_GE(np.s_info.xfer_handle, 0);
        np.join_progress |= INGAME_JOIN_XFER_WATCHED;

        // The joiner's steps, each state it reports taken into its record.
        std::vector<std::string> reports;
        std::string flown;
        EXPECT_TRUE(frames_until(
            game,
            [&] {
                const std::string line = read_pipe_line(forked.report(), 0);
                if (line.empty()) {
                    return false;
                }
                reports.push_back(line);
                int state = 0;
                if (std::sscanf(line.c_str(), "state %d", &state) == 1) {
                    np.state = state;
                    return false;
                }
                flown = line;
                return true;
            },
            45));
        ASSERT_GE(reports.size(), 3u) << (reports.empty() ? "" : reports.back());
        EXPECT_EQ(reports[0], "state 3 differed received");
        int list_packets = 0;
        ASSERT_EQ(std::sscanf(reports[1].c_str(), "state 11 %d", &list_packets), 1) << reports[1];
        EXPECT_GE(list_packets, 2);
        EXPECT_TRUE(np.flags & NETINFO_FLAG_MISSION_OK);
        EXPECT_EQ(np.s_info.xfer_handle, -1);

        // Flying Blue 1 with the master's position, banks, ammunition and
        // energy; on the master Blue 1 is the joiner's.
        EXPECT_EQ(flown, "flying joined " + expected);
        EXPECT_FALSE(np.flags & NETINFO_FLAG_INGAME_JOIN);
        EXPECT_EQ(np.state, NETPLAYER_STATE_IN_MISSION);
        ASSERT_NE(np.m_player, nullptr);
        EXPECT_EQ(np.m_player->objnum, OBJ_INDEX(blue));
        EXPECT_TRUE(blue->flags[Object::Object_Flags::Player_ship]);
        EXPECT_FALSE(blue->flags[Object::Object_Flags::Could_be_player]);
        EXPECT_EQ(Netgame.flags & NG_FLAG_INGAME_JOINING, 0);
        write_pipe_line(forked.command(), "done");
        frames_until(
            game, [] { return false; }, 1);
        vlnet_close();
    }

    const int status = forked.finish(kest::testing::Wait_limit_ms);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace
