// Object updates end to end on loopback: the test process is the master of
// the harness's mission, a forked process its client. The client flies its
// ship by its controls and stops; the master moves one of its ships and
// stops it; each then holds the other's ship where the other left it, within
// the packer's resolution. Both run on the real clock with bounded waits, and
// the client ends itself after 90 s whatever happens.
#include "network/multi_frame.h"
#include "network/multi_obj.h"
#include "network/vlnet2.h"

#include "net_mission.h"
#include "net_loopback.h"

#include "io/timer.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using kest::testing::ForkedMachine;
using kest::testing::read_pipe_line;
using kest::testing::write_pipe_line;
using namespace net_mission_testing;
using kest::testing::LoopbackFamily;

constexpr float RESOLUTION = 1.0f / 512.0f;

std::string position_text(const object* objp)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%.5f %.5f %.5f", objp->pos.x, objp->pos.y, objp->pos.z);
    return text;
}

// One game frame: the ships move, then the multiplayer frame reads, sends
// and moves the ring on.
void game_frame(NetMission& game)
{
    game.step();
    multi_frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Runs frames until done holds or the seconds pass.
bool frames_until(NetMission& game, const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        game_frame(game);
        if (done()) {
            return true;
        }
    }
    return false;
}

// Whether the object stands within the packer's resolution of the point on
// every axis.
bool holds_at(const object* objp, const vec3d& at)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(objp->pos.a1d[axis] - at.a1d[axis]) > RESOLUTION) {
            return false;
        }
    }
    return true;
}

void stop(object* objp)
{
    objp->phys_info.vel = vmd_zero_vector;
    objp->phys_info.desired_vel = vmd_zero_vector;
    objp->phys_info.rotvel = vmd_zero_vector;
    objp->phys_info.desired_rotvel = vmd_zero_vector;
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

class UpdatesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two processes: the clock of each is the real one.
        timer_stop();
        timer_set_counter_source(nullptr, 0);
        timer_start();
    }
    void TearDown() override
    {
        vlnet_close();
        vlnet_rel_reset();
    }

    [[noreturn]] static void run_client(int report_fd, int command_fd)
    {
        alarm(90);
        {
            NetMission game;
            if (!game.start_client(1, "Alpha 2")) {
                _exit(4);
            }
            // The transport's log goes to the harness's folder.
            const ushort port = start_loopback_transport();
            if (port == 0) {
                _exit(2);
            }
            write_pipe_line(report_fd, std::to_string(port));
            const std::string master_port = read_pipe_line(command_fd, 20000);
            if (master_port.empty()) {
                _exit(5);
            }
            const net_address master =
                kest::testing::loopback_address(LoopbackFamily::V4Mapped, static_cast<ushort>(std::stoi(master_port)));
            Net_players[0].p_info.addr = master;
            Netgame.server_addr = master;
            Net_players[0].last_heard_time = timer_fixed_seconds();
            object* own = Player_obj;
            object* theirs = NetMission::ship_object("Gunship");

            // Fly forward by the controls, then stop.
            control_info& ci = Player->ci;
            ci = control_info{};
            ci.forward = 1.0f;
            for (int frame = 0; frame < 45; ++frame) {
                physics_apply_controls(&own->orient, &own->phys_info, &ci, Frame_time_seconds);
                game_frame(game);
            }
            ci.forward = 0.0f;
            stop(own);
            // The master says where its ship stopped; the updates bring it there.
            vec3d master_at = {};
            frames_until(
                game,
                [&] {
                    const std::string line = read_pipe_line(command_fd, 0);
                    return std::sscanf(line.c_str(), "stopped %f %f %f", &master_at.x, &master_at.y, &master_at.z) == 3;
                },
                20);
            frames_until(
                game, [&] { return holds_at(theirs, master_at); }, 20);
            write_pipe_line(report_fd, position_text(own) + " " + position_text(theirs));
            // Keep sending until the master has what it needs.
            frames_until(game, [&] { return read_pipe_line(command_fd, 0) == "done"; }, 20);
            vlnet_close();
        }
        _exit(0);
    }
};

TEST_F(UpdatesEndToEnd, EachSideHoldsTheOthersShipWhereTheOtherLeftIt)
{
    ForkedMachine forked;
    ASSERT_TRUE(forked.start([&](int report, int command) { run_client(report, command); }));

    {
        NetMission game;
        ASSERT_TRUE(game.start_master()) << game.game().load_log();
        const ushort own_port = start_loopback_transport();
        ASSERT_NE(own_port, 0);
        const std::string port = read_pipe_line(forked.report(), 20000);
        ASSERT_FALSE(port.empty()) << "the client did not start";
        write_pipe_line(forked.command(), std::to_string(own_port));
        net_player_record& guest = game.seat(1, "Alpha 2", OBJ_UPDATE_LAN);
        guest.p_info.addr =
            kest::testing::loopback_address(LoopbackFamily::V4Mapped, static_cast<ushort>(std::stoi(port)));
        guest.last_heard_time = timer_fixed_seconds();
        object* guests = NetMission::ship_object("Alpha 2");
        object* mine = NetMission::ship_object("Gunship");
        const vec3d guest_start = guests->pos;

        // An AI ship on the move, then stopped.
        const vec3d cruise = {{{5.0f, 0.0f, 20.0f}}};
        for (int frame = 0; frame < 45; ++frame) {
            mine->phys_info.vel = cruise;
            mine->phys_info.desired_vel = cruise;
            game_frame(game);
        }
        stop(mine);
        frames_until(game, [] { return false; }, 1);
        write_pipe_line(forked.command(), "stopped " + position_text(mine));

        std::string seen;
        EXPECT_TRUE(frames_until(
            game,
            [&] {
                seen = read_pipe_line(forked.report(), 0);
                return !seen.empty();
            },
            20));
        vec3d client_own = {};
        vec3d client_view = {};
        ASSERT_EQ(std::sscanf(seen.c_str(), "%f %f %f %f %f %f", &client_own.x, &client_own.y, &client_own.z,
                      &client_view.x, &client_view.y, &client_view.z),
            6)
            << seen;
        // The client flew somewhere; the master follows it there.
        EXPECT_GT(vm_vec_dist(&client_own, &guest_start), 5.0f);
        frames_until(
            game, [&] { return holds_at(guests, client_own); }, 20);
        write_pipe_line(forked.command(), "done");

        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(guests->pos.a1d[axis], client_own.a1d[axis], RESOLUTION) << "axis " << axis;
            EXPECT_NEAR(client_view.a1d[axis], mine->pos.a1d[axis], RESOLUTION) << "axis " << axis;
        }
        vlnet_close();
    }

    const int status = forked.finish(kest::testing::Wait_limit_ms);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace
