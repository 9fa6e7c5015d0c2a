// The master's object updates of one frame: 400 ships on the move among 11
// clients, each client's ships ordered, paced, given their sections, written
// and packed into its packets (the transport is down, so what is timed stops
// at the send buffers). The clients sit among the ships at the LAN level,
// which is never capped, or at the high level with a cap of 20000 bytes a
// second each. Reported: the time of one frame, with the bytes per frame.
#include "network/multi.h"
#include "network/multi_obj.h"

#include "ai/ai.h"
#include "io/timer.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr float Step_seconds = 1.0f / 30.0f;

class update_world {
public:
    update_world(int ships, int clients, int level)
    {
        obj_init();
        ship_obj_list_init();
        Ship_info.clear();
        Ship_info.emplace_back();
        ship_info& sip = Ship_info.back();
        std::snprintf(sip.name, sizeof(sip.name), "%s", "Bench Fighter");
        sip.flags.set(Ship::Class_Flags::Fighter);
        sip.max_weapon_energy = 100.0f;

        Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
        Net_players[0].p_info.options.obj_update_level = level;
        Net_player = &Net_players[0];
        Multi_options_g.datarate_cap = 20000 * clients;
        multi_reset_network_signatures(true);
        multi_oo_level_init();

        std::mt19937 gen(11);
        std::uniform_real_distribution<float> coord(-3000.0f, 3000.0f);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        object_flags flags;
        flags.set(Object::Object_Flags::Physics);
        for (int i = 0; i < ships; ++i) {
            vec3d heading{{{unit(gen), unit(gen), unit(gen)}}};
            vm_vec_normalize_in_place(&heading);
            matrix orient;
            vm_vector_2_matrix(&orient, &heading, nullptr, nullptr);
            const vec3d pos{{{coord(gen), coord(gen), coord(gen)}}};
            const int objnum = obj_create(OBJ_SHIP, -1, i, &orient, &pos, 20.0f, flags);
            object& o = Objects[objnum];
            ship& s = Ships[i];
            s.objnum = objnum;
            s.ship_info_index = 0;
            s.ai_index = i;
            s.ship_max_hull_strength = 200.0f;
            std::snprintf(s.ship_name, sizeof(s.ship_name), "Ship %d", i);
            Ai_info[i].shipnum = i;
            Ai_info[i].mode = AIM_NONE;
            o.hull_strength = 200.0f;
            o.n_quadrants = 4;
            o.shield_quadrant.assign(4, 0.0f);
            physics_info_defaults(&o.phys_info);
            o.phys_info.flags |= Physics::Const_vel;
            vm_vec_copy_scale(&o.phys_info.vel, &heading, 40.0f + 50.0f * std::fabs(unit(gen)));
            o.phys_info.desired_vel = o.phys_info.vel;
            o.net_signature = multi_assign_network_signature(MULTI_SIG_SHIP);
            s.object_list_node = ship_obj_list_add(objnum);
            m_ships.push_back(objnum);
        }
        obj_commit_created_objects();
        for (const int objnum : m_ships) {
            multi_ship_record_register(objnum);
        }
        for (int i = 1; i <= clients; ++i) {
            net_player_record& np = Net_players[i];
            np.flags = NETINFO_FLAG_CONNECTED;
            np.player_id = static_cast<short>(i);
            np.p_info.options.obj_update_level = level;
            np.m_player = &Players[i];
            Players[i].objnum = m_ships[static_cast<std::size_t>(i - 1)];
            const object& own = Objects[Players[i].objnum];
            np.view_position = own.pos;
            np.view_orientation = own.orient;
        }
    }

    ~update_world()
    {
        for (net_player_record& np : Net_players) {
            np = net_player_record();
        }
        Net_player = nullptr;
        Game_mode = GM_NORMAL;
        multi_oo_level_init();
        obj_init();
        ship_obj_list_init();
        Ship_info.clear();
    }

    // One frame: the ships move and turn, the master sends, the ring moves
    // on. Returns the bytes sent this frame.
    long long frame()
    {
        stamp_ticker += static_cast<int>(Step_seconds * 1000.0f);
        for (const int objnum : m_ships) {
            object& o = Objects[objnum];
            vm_vec_add_scaled(&o.pos, &o.phys_info.vel, Step_seconds);
        }
        multi_oo_rate_frame();
        long long before = 0;
        for (const net_player_record& np : Net_players) {
            before += np.oo_bytes_sent;
        }
        multi_oo_server_frame();
        multi_oo_advance_frame();
        long long after = 0;
        for (net_player_record& np : Net_players) {
            after += np.oo_bytes_sent;
            np.s_info.unreliable_buffer_size = 0;
        }
        return after - before;
    }

private:
    std::vector<int> m_ships;
};

void BM_MasterUpdateFrame(benchmark::State& state)
{
    update_world world(400, 11, static_cast<int>(state.range(0)));
    // The first frames send every ship once.
    for (int i = 0; i < 90; ++i) {
        world.frame();
    }
    long long bytes = 0;
    long long frames = 0;
    for (auto _ : state) {
        bytes += world.frame();
        ++frames;
    }
    state.counters["bytes_per_frame"] = frames > 0 ? static_cast<double>(bytes) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_MasterUpdateFrame)->Arg(OBJ_UPDATE_LAN)->Arg(OBJ_UPDATE_HIGH)->Unit(benchmark::kMicrosecond);

} // namespace
