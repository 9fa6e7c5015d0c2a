// A three-machine game on loopback under the default options: the test
// process is the master of the harness's mission, flying Alpha 1 and
// cruising the Gunship; two forked processes are its clients, flying Alpha 2
// and Beta 1. All three fly and fire for 300 frames paced on the real clock
// from one start, so that their game clocks agree; then each client reports
// where it holds every ship but its own, and the master compares that with
// where the ships are. Every wait is bounded, and a client ends itself after
// 40 s whatever happens.
#include "network/multi_frame.h"
#include "network/multi_obj.h"
#include "network/vlnet2.h"

#include "net_loopback.h"
#include "net_mission.h"

#include "io/timer.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_fire.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using kest::testing::ForkedMachine;
using kest::testing::LoopbackFamily;
using kest::testing::read_pipe_line;
using kest::testing::write_pipe_line;
using namespace net_mission_testing;

constexpr int FLIGHT_FRAMES = 300;
// Real milliseconds per frame: a third of the game's frame time, the same on
// every machine.
constexpr int FRAME_MS = 11;
constexpr int FIRE_EVERY = 15;
// How far a client's copy of a moving ship may lie from the master's before
// an update moves it.
constexpr float ALLOWED_DISTANCE = 150.0f;

const char* const Watched_ships[] = {"Alpha 1", "Alpha 2", "Beta 1", "Gunship", "Courier", "Cargo 1", "Beta 2"};

// The ship a machine flies and how it steers it.
struct Pilot {
    const char* ship;
    float pitch;
    float heading;
};
const Pilot Master_pilot = {"Alpha 1", -0.05f, 0.0f};
const Pilot Client_pilots[] = {{"Alpha 2", 0.2f, 0.0f}, {"Beta 1", -0.1f, 0.0f}};

ushort start_loopback_transport()
{
    vlnet_close();
    vlnet_rel_reset();
    const net_address where = kest::testing::loopback_address(LoopbackFamily::V4Mapped, 0);
    return vlnet_init(&where) ? vlnet_get_local_port() : 0;
}

net_address loopback_port(const std::string& port)
{
    return kest::testing::loopback_address(LoopbackFamily::V4Mapped, static_cast<ushort>(std::stoi(port)));
}

// The paced flight: each frame the pilot's controls and, every so often,
// its guns, then the game's frame and the multiplayer frame; every frame
// ends at its own tick of the real clock counted from the start.
void fly(NetMission& game, const Pilot& pilot, const std::function<void()>& every_frame = nullptr)
{
    object* own = NetMission::ship_object(pilot.ship);
    control_info ci{};
    ci.forward = 1.0f;
    ci.pitch = pilot.pitch;
    ci.heading = pilot.heading;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < FLIGHT_FRAMES; ++frame) {
        if (own != nullptr) {
            physics_apply_controls(&own->orient, &own->phys_info, &ci, Frame_time_seconds);
            if (frame % FIRE_EVERY == 0) {
                ship_fire_primary_weapons(own, false, true);
            }
        }
        if (every_frame) {
            every_frame();
        }
        game.step();
        multi_frame();
        std::this_thread::sleep_until(start + std::chrono::milliseconds(FRAME_MS * (frame + 1)));
    }
}

// "name x y z;" for each ship of the list but the one left out.
std::string positions_except(const char* left_out)
{
    std::string line;
    for (const char* name : Watched_ships) {
        const object* objp = NetMission::ship_object(name);
        if (std::string(name) == left_out || objp == nullptr) {
            continue;
        }
        char text[128];
        std::snprintf(text, sizeof(text), "%s=%.3f %.3f %.3f;", name, objp->pos.x, objp->pos.y, objp->pos.z);
        line += text;
    }
    return line;
}

std::map<std::string, vec3d> parse_positions(const std::string& line)
{
    std::map<std::string, vec3d> out;
    std::stringstream entries(line);
    std::string entry;
    while (std::getline(entries, entry, ';')) {
        const std::size_t eq = entry.find('=');
        vec3d v = {};
        if (eq != std::string::npos && std::sscanf(entry.c_str() + eq + 1, "%f %f %f", &v.x, &v.y, &v.z) == 3) {
            out[entry.substr(0, eq)] = v;
        }
    }
    return out;
}

class ThreeMachines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three processes: the clock of each is the real one.
        timer_stop();
        timer_set_counter_source(nullptr, 0);
        timer_start();
        Multi_options_g = multi_global_options();
    }
    void TearDown() override
    {
        vlnet_close();
        vlnet_rel_reset();
    }

    [[noreturn]] static void run_client(int index, int report_fd, int command_fd)
    {
        alarm(40);
        {
            const Pilot& pilot = Client_pilots[index - 1];
            NetMission game;
            if (!game.start_client(index, pilot.ship)) {
                _exit(4);
            }
            const ushort port = start_loopback_transport();
            if (port == 0) {
                _exit(2);
            }
            write_pipe_line(report_fd, std::to_string(port));
            const std::string master_port = read_pipe_line(command_fd, 20000);
            if (master_port.empty()) {
                _exit(5);
            }
            const net_address master = loopback_port(master_port);
            Net_players[0].p_info.addr = master;
            Netgame.server_addr = master;
            Net_players[0].last_heard_time = timer_fixed_seconds();
            if (read_pipe_line(command_fd, 20000) != "go") {
                _exit(6);
            }
            fly(game, pilot);
            write_pipe_line(report_fd, positions_except(pilot.ship));
            vlnet_close();
        }
        _exit(0);
    }
};

TEST_F(ThreeMachines, EveryClientHoldsTheOtherShipsNearWhereTheMasterHasThem)
{
    ForkedMachine clients[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(clients[i].start([i](int report, int command) { run_client(i + 1, report, command); }));
    }

    NetMission game;
    ASSERT_TRUE(game.start_master()) << game.game().load_log();
    const ushort own_port = start_loopback_transport();
    ASSERT_NE(own_port, 0);
    for (int i = 0; i < 2; ++i) {
        const std::string port = read_pipe_line(clients[i].report(), 20000);
        ASSERT_FALSE(port.empty()) << "client " << i + 1 << " did not start";
        // The clients fly at the update level a pilot has by default.
        net_player_record& np = game.seat(i + 1, Client_pilots[i].ship);
        np.p_info.addr = loopback_port(port);
        np.last_heard_time = timer_fixed_seconds();
        write_pipe_line(clients[i].command(), std::to_string(own_port));
    }
    for (ForkedMachine& client : clients) {
        write_pipe_line(client.command(), "go");
    }

    // The Gunship cruises all along.
    object* gunship = NetMission::ship_object("Gunship");
    ASSERT_NE(gunship, nullptr);
    const vec3d cruise = {{{0.0f, 0.0f, 20.0f}}};
    std::map<std::string, vec3d> start;
    for (const char* name : Watched_ships) {
        const object* objp = NetMission::ship_object(name);
        ASSERT_NE(objp, nullptr) << name;
        start[name] = objp->pos;
    }
    game.game().read_new_log();
    fly(game, Master_pilot, [&] {
        gunship->phys_info.vel = cruise;
        gunship->phys_info.desired_vel = cruise;
    });
    const std::string log = game.game().read_new_log();
    std::map<std::string, vec3d> truth;
    for (const char* name : Watched_ships) {
        // The flight fires guns: a ship it destroyed is gone.
        const object* objp = NetMission::ship_object(name);
        ASSERT_NE(objp, nullptr) << name << " did not live through the flight";
        truth[name] = objp->pos;
    }
    // The flown ships went far enough for a copy left where it started to show.
    for (const char* name : {"Alpha 1", "Alpha 2", "Beta 1", "Gunship"}) {
        EXPECT_GT(vm_vec_dist(&truth[name], &start[name]), ALLOWED_DISTANCE) << name;
    }

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(Client_pilots[i].ship);
        const std::map<std::string, vec3d> seen = parse_positions(read_pipe_line(clients[i].report(), 20000));
        EXPECT_EQ(seen.size(), std::size(Watched_ships) - 1);
        for (const auto& [name, pos] : seen) {
            vec3d there = truth[name];
            EXPECT_LE(vm_vec_dist(&pos, &there), ALLOWED_DISTANCE) << name;
        }
        const int status = clients[i].finish(10000);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_EQ(log.find("Capping client"), std::string::npos);
    vlnet_close();
}

} // namespace
