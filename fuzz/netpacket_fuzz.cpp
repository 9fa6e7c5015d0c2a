// The readers of received network datagrams on arbitrary bytes. The first
// byte chooses what the rest is:
//   0 reliable-layer datagrams from the peer of a connected socket,
//   1 the same for a socket in limbo on a server, 2 on a client;
//   3..6 one game datagram walked as master or as client, from a known or an
//   unknown sender;
//   7..11 one game datagram met by the game's own handlers (joining,
//   leaving, the server's disconnect, discovery, the netgame and the start
//   of a mission, chat, the set-up packets and team selection, the options
//   and mission choices, teams, kicks and squadmate orders): on a
//   forming host from a known
//   client, on a standalone server in a restricted mission from its game
//   host, on a client from its server, on a host full of joins that never
//   connected from a stranger, and on a machine waiting for the answer to
//   its join. A first byte of 14 to 27 (42 to 55, ...) meets these in
//   Unicode text mode, where callsigns are read as the path renderer reads
//   them.
//   12, 13 one game datagram met by the game's handlers with the sample
//   mission's ships loaded as a network game loads them: object updates,
//   weapon fire and the mission state packets on the master from the client
//   flying Courier (the rollback pass then replays what was queued, and the
//   operator records written are sent), and on a client from its server.
// Reliable input is a run of datagrams, each a length byte and that many
// bytes (the last takes what is left); whatever the layer then delivers must
// fit a data block. Game datagrams of modes 3..6 meet handlers that read
// every kind of field, the bit-packed values among them, through the
// bounded reader. Nothing is sent: the transport stays down. Assertions are
// findings; a warning about bad data is the expected answer.
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_data.h"
#include "network/multi_frame.h"
#include "network/multi_ingame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_join.h"
#include "network/multi_kick.h"
#include "network/multi_local.h"
#include "network/multi_netgame.h"
#include "network/multi_screens.h"
#include "network/multi_voice.h"
#include "network/multi_team_select.h"
#include "network/multi_obj.h"
#include "network/multi_packet.h"
#include "network/multi_respawn.h"
#include "network/multi_xfer.h"
#include "network/vlnet2.h"

#include "ai/ai.h"
#include "cmdline/cmdline.h"
#include "fuzz_files.h"
#include "fuzz_game.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "hud/hudsquadmsg.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missioncampaign.h"
#include "mission/missionlevel.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "model/model.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "utils/unicode.h"
#include "weapon/weapon.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

sockaddr_in6 Peer = {};
net_address Known;
net_address Stranger;
net_address Own; // the local machine's address in the game handlers' modes

void read_everything(multi_packet_reader& reader, header_info*)
{
    reader.get_ushort();
    char name[33];
    reader.get_string(name, sizeof(name));
    char text[64];
    reader.get_long_string(text, sizeof(text));
    reader.get_vector();
    reader.get_orient();
    reader.get_net_addr();
    if (const ubyte* packed = reader.get_bytes(10)) {
        vec3d pos;
        multi_pack_unpack_position(false, const_cast<ubyte*>(packed), &pos);
    }
}

void read_physics(multi_packet_reader& reader, header_info*)
{
    const ubyte flags = reader.get_ubyte();
    const bool full = (flags & 1) != 0;
    const int desired = full ? 4 : 3;
    const ubyte* packed = reader.get_bytes(6 + 4 + 4 + desired);
    if (packed == nullptr) {
        return;
    }
    ubyte copy[18];
    std::memcpy(copy, packed, static_cast<std::size_t>(6 + 4 + 4 + desired));
    angles a{};
    physics_record pi{};
    pi.max_rotvel = {{{1.0f, 1.0f, 1.0f}}};
    pi.max_vel = {{{10.0f, 10.0f, 50.0f}}};
    pi.afterburner_max_vel = {{{10.0f, 10.0f, 100.0f}}};
    matrix orient{};
    orient.rvec.x = orient.uvec.y = orient.fvec.z = 1.0f;
    vec3d local{};
    int at = multi_pack_unpack_orient(false, copy, &a);
    at += multi_pack_unpack_vel(false, copy + at, &orient, &pi);
    at += multi_pack_unpack_rotvel(false, copy + at, &pi);
    multi_pack_unpack_desired_vel_and_desired_rotvel(false, full, copy + at, &pi, &local);

    std::vector<ubyte> subsys_flags;
    std::vector<float> values;
    const int left = reader.available() - reader.offset();
    const ubyte* list = reader.get_bytes(left);
    if (list != nullptr) {
        const int used =
            multi_pack_unpack_subsystem_list(false, const_cast<ubyte*>(list), &subsys_flags, &values, left);
        if (used < 0) {
            reader.refuse();
        } else {
            if (used > left) {
                __builtin_trap();
            }
            reader.unread(left - used);
        }
    }
}

void register_handlers()
{
    multi_clear_packet_handlers();
    multi_register_packet_handler(PKT_JOIN, read_everything);
    multi_register_packet_handler(PKT_GAME_CHAT, read_everything);
    multi_register_packet_handler(PKT_OBJECT_UPDATE_NEW, read_physics);
    multi_register_packet_handler(PKT_SELF_DESTRUCT, read_everything, multi_packet_role::Master);
    multi_register_packet_handler(PKT_NOTIFY_NEW_PLAYER, read_physics, multi_packet_role::Client);
    multi_register_packet_handler(PKT_COUNTDOWN, read_everything, multi_packet_role::Standalone);
}

void reliable(const std::uint8_t* data, std::size_t size, ushort status, bool client)
{
    vlnet_rel_reset();
    reliable_socket& rsocket = Reliable_sockets[1];
    rsocket.peer_addr = Peer;
    rsocket.status = status;
    if (client) {
        vlnet_server_socket = 1;
    }
    std::size_t at = 0;
    while (at < size) {
        std::size_t length = data[at++];
        if (length == 0 || at + length > size) {
            length = size - at;
        }
        vlnet_rel_process_datagram(data + at, static_cast<int>(length), Peer);
        at += length;
    }
    ubyte buffer[MULTI_RECEIVE_BUFFER_SIZE];
    for (int i = 0; i < VLNET_RELIABLE_WINDOW + 1; ++i) {
        const int got = vlnet_rel_get(1, buffer, sizeof(buffer));
        if (got > VLNET_RELIABLE_BLOCK) {
            __builtin_trap();
        }
        if (got <= 0) {
            break;
        }
    }
    vlnet_rel_reset();
}

void game(const std::uint8_t* data, std::size_t size, bool master, bool known)
{
    for (net_player_record& np : Net_players) {
        np = net_player_record();
    }
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
    Net_players[0].flags = NETINFO_FLAG_CONNECTED | (master ? NETINFO_FLAG_AM_MASTER : 0);
    Net_player = &Net_players[0];
    Net_players[2].flags = NETINFO_FLAG_CONNECTED;
    Net_players[2].player_id = 9;
    Net_players[2].p_info.addr = Known;
    multi_process_datagram(data, static_cast<int>(size), known ? &Known : &Stranger, false);
    Net_player = nullptr;
    Game_mode = GM_NORMAL;
}

// The machine the game handlers meet the datagram on.
enum class game_role { Host, Standalone, Client, HostFromStranger, Joining };

// Whether an input may have left something in the mission's level (objects,
// the log, the ship registry) since it was last reset: a mission is loaded
// only into a level as the reset leaves it.
bool Level_touched = false;

void reset_level()
{
    mission_level_reset();
    // The mission's parse objects too, which only the next mission's reading
    // replaces: no later input finds the ships of this one still to come.
    Parse_object_list.clear();
    arrival_list_reset();
    Player_start_pobject = nullptr;
    Level_touched = false;
}

// Whether the campaign holds anything the campaign's reading, beginning or
// packets put there: clearing its hundred mission records costs more than
// most inputs, so it is cleared only when it does. Each field is checked
// against the value campaign_free leaves there, and changes with it.
bool campaign_used()
{
    const campaign& c = Campaign;
    if (c.name[0] != '\0' || c.filename[0] != '\0' || c.desc != nullptr || c.num_missions != 0 ||
        c.num_missions_completed != 0 || c.current_mission != -1 || c.next_mission != -1 || c.prev_mission != -1 ||
        c.loop_enabled != 0 || c.loop_mission != -2 || c.loop_reentry != 0 || c.realign_required != 0 ||
        c.num_players != 0 || c.type != CAMPAIGN_TYPE_SINGLE || c.flags != CF_DEFAULT_VALUE ||
        !c.persistent_variables.empty() || !c.red_alert_variables.empty() || !c.granted_ships.empty() ||
        !c.granted_weapons.empty()) {
        return true;
    }
    for (const campaign_mission& cm : c.missions) {
        if (cm.name != nullptr || cm.notes != nullptr || cm.goals != nullptr || cm.events != nullptr ||
            cm.variables != nullptr || cm.mission_branch_desc != nullptr || cm.mission_branch_brief_anim != nullptr ||
            cm.mission_branch_brief_sound != nullptr || cm.num_goals != 0 || cm.num_events != 0 ||
            cm.num_variables != 0 || cm.completed != 0 || cm.formula != -1 || cm.mission_loop_formula != -1) {
            return true;
        }
    }
    return false;
}

// What the game handlers' inputs change, put back after each of them; the
// first input finds it so too.
void clear_game()
{
    for (net_player_record& np : Net_players) {
        np = net_player_record();
    }
    for (player& p : Players) {
        p.flags = 0;
        p.objnum = -1;
    }
    Netgame = netgame_info();
    multi_endgame_init();
    multi_join_reset();
    multi_join_forget_addresses();
    multi_frame_reset_timers();
    multi_respawn_ai_clear();
    multi_ingame_join_reset();
    // The transfers' files are closed, not only forgotten.
    multi_xfer_clear_all();
    multi_xfer_setup();
    multi_data_clear_all();
    multi_free_active_games();
    multi_screen_reset_description();
    multi_ts_reset();
    multi_kick_reset_bans();
    multi_voice_reset();
    if (campaign_used()) {
        campaign_free();
    }
    std::memset(Campaign.ships_allowed, 0, sizeof(Campaign.ships_allowed));
    std::memset(Campaign.weapons_allowed, 0, sizeof(Campaign.weapons_allowed));
    Multi_mission_loaded = false;
    while (gameseq_get_event() != -1) {
    }
    Net_player = nullptr;
    Game_mode = GM_NORMAL;
}

net_player_record& seat(int index, const net_address& addr, short id, int flags)
{
    net_player_record& np = Net_players[index];
    np.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_ACTIVE | flags;
    np.m_player = &Players[index];
    Players[index].flags = PLAYER_FLAGS_IN_USE;
    std::snprintf(Players[index].callsign, sizeof(Players[index].callsign), "pilot%d", index);
    np.player_id = id;
    np.p_info.addr = addr;
    return np;
}

void game_handlers(const std::uint8_t* data, std::size_t size, game_role role)
{
    multi_clear_packet_handlers();
    multi_register_game_packet_handlers();
    Game_mode = GM_MULTIPLAYER;
    const net_address* from = &Known;
    switch (role) {
    case game_role::Host:
    case game_role::HostFromStranger:
        Net_player = &seat(0, Own, 30000, NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST);
        seat(2, Known, 9, 0);
        Netgame.server = Net_player;
        Netgame.game_state = NG_STATE_FORMING;
        Netgame.max_players = MAX_PLAYERS;
        from = role == game_role::Host ? &Known : &Stranger;
        if (role == game_role::HostFromStranger) {
            // The game full of joins that never opened their reliable
            // connection, three of them from the stranger's address: a join
            // takes the place of one.
            for (int i = 3; i < MAX_PLAYERS; ++i) {
                net_address addr = i < 6 ? Stranger : Known;
                addr.port = static_cast<ushort>(7808 + i);
                net_player_record& waiting = seat(i, addr, static_cast<short>(40 + i), 0);
                waiting.reliable_waiting = true;
                waiting.joined_ms = multi_clock_ms() - 60000; // a minute ago, by the unsigned difference
            }
        }
        break;
    case game_role::Standalone:
        Game_mode |= GM_STANDALONE_SERVER | GM_IN_MISSION;
        Net_player = &seat(0, Own, 30000, NETINFO_FLAG_AM_MASTER);
        Netgame.host = &seat(2, Known, 9, NETINFO_FLAG_GAME_HOST);
        Netgame.server = Net_player;
        Netgame.game_state = NG_STATE_IN_MISSION;
        Netgame.mode = NG_MODE_RESTRICTED;
        Netgame.type_flags = NG_TYPE_TVT;
        Netgame.max_players = MAX_PLAYERS;
        Netgame.options.max_observers = 4;
        break;
    case game_role::Joining:
        Net_player = &Net_players[0];
        Net_player->m_player = &Players[0];
        break;
    case game_role::Client:
        Netgame.server = &seat(0, Known, 9, NETINFO_FLAG_AM_MASTER);
        Netgame.server_addr = Known;
        Net_player = &seat(3, Own, 12, NETINFO_FLAG_GAME_HOST | NETINFO_FLAG_INGAME_JOIN);
        Netgame.game_state = NG_STATE_BRIEFING;
        break;
    }
    try {
        multi_process_datagram(data, static_cast<int>(size), from, false);
        // The next frame's ending runs what the datagram started.
        multi_endgame_process();
    } catch (const os::dialogs::WarningException&) {
    }
    Level_touched = true;
    // Ships a joiner was sent go with the input, so that the next one does
    // not meet them.
    if (GET_FIRST(&obj_used_list) != END_OF_LIST(&obj_used_list)) {
        reset_level();
    }
    clear_game();
    register_handlers();
}

// The sample game's tables, models and the sample mission, in the game
// folder of the fuzz run.
void load_sample_tables()
{
    fuzz::start_game_folder("fuzz.mv2", "missions");
    fuzz::copy_sample_data({"tables", "models", "maps", "effects", "missions"});
    fuzz::start_stub_engine();
    // A screen to project what the handlers set off onto.
    gr_screen.width = gr_screen.clip_width = 1024;
    gr_screen.height = gr_screen.clip_height = 768;
    gr_screen.pixel_aspect = 1.0f;
    fuzz::read_ship_tables();
    // The sample mission's jump node keeps its model loaded between inputs
    // (each mission would otherwise read and build it anew), as the ship
    // classes keep theirs.
    if (model_load_file("subspacenode.pof") < 0) {
        std::abort();
    }
    fuzz::close_engine_at_exit();
}

// The sample mission loaded afresh as a network game on this machine: the
// master with the client flying Courier at record 2, or that client with its
// server at record 0.
bool load_network_mission(bool master)
{
    if (Level_touched) {
        reset_level();
    }
    Game_mode = GM_MULTIPLAYER;
    if (master) {
        Net_player = &seat(0, Own, 30000, NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST);
        Netgame.server = Net_player;
        seat(2, Known, 9, 0);
    } else {
        Netgame.server = &seat(0, Known, 9, NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST);
        Netgame.server_addr = Known;
        Net_player = &seat(2, Own, 12, 0);
        seat(4, Stranger, 13, 0);
    }
    Netgame.game_state = NG_STATE_IN_MISSION;
    multi_reset_network_signatures(true);
    multi_oo_level_init();
    Player = &Players[master ? 0 : 2];
    // A client takes the classes the host allows: here every one.
    std::memset(Campaign.ships_allowed, 1, sizeof(Campaign.ships_allowed));
    std::memset(Campaign.weapons_allowed, 1, sizeof(Campaign.weapons_allowed));
    // The mission as the game loads it (not the editor): ships arrive by
    // their cues, the others wait on the arrival list.
    Kest_running = false;
    const bool loaded = mission_load("sample");
    Kest_running = true;
    obj_commit_created_objects();
    // A starting wing of two waves ends a network game; the datagram still
    // meets the mission.
    multi_endgame_init();
    if (!loaded) {
        return false;
    }
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
            continue;
        }
        const char* name = Ships[objp->instance].ship_name;
        if (std::strcmp(name, "Courier") == 0) {
            objp->flags.set(Object::Object_Flags::Player_ship);
            Players[2].objnum = OBJ_INDEX(objp);
            if (!master) {
                Player_obj = objp;
                Player_ship = &Ships[objp->instance];
                Player_ai = Player_ship->ai_index >= 0 ? &Ai_info[Player_ship->ai_index] : nullptr;
            }
        } else if (std::strcmp(name, "Alpha 1") == 0) {
            objp->flags.set(Object::Object_Flags::Player_ship);
            Players[0].objnum = OBJ_INDEX(objp);
        }
    }
    return true;
}

void mission_handlers(const std::uint8_t* data, std::size_t size, bool master)
{
    multi_clear_packet_handlers();
    multi_register_game_packet_handlers();
    try {
        if (load_network_mission(master)) {
            multi_process_datagram(data, static_cast<int>(size), &Known, false);
            if (master) {
                multi_ship_record_rollback_pass();
                // The master's frame sends the records its handlers wrote.
                multi_sexp_send_complete_records();
            }
            multi_endgame_process();
            obj_commit_created_objects();
        }
    } catch (const os::dialogs::WarningException&) {
    }
    Current_sexp_network_packet.reset();
    // The mission goes with the input, so that no later input meets it.
    reset_level();
    Player = &Players[0];
    multi_oo_level_init();
    clear_game();
    register_handlers();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    load_sample_tables();
    dialog_exception_mode = true;
    timer_start();
    Peer.sin6_family = AF_INET6;
    Peer.sin6_port = htons(7808);
    Peer.sin6_addr.s6_addr[15] = 1;
    Known.addr[15] = 1;
    Known.port = 7808;
    Stranger.addr[15] = 2;
    Stranger.port = 7808;
    Own.addr[15] = 3;
    Own.port = 7808;
    // The game's texts in English, and one ship class for new participants.
    Xstr_inited = true;
    Cmdline_ingame_join = true;
    // The squad message menu's orders, which received orders are issued as.
    hud_squadmsg_init_order_names();
    Ship_info.emplace_back();
    std::snprintf(Ship_info.back().name, sizeof(Ship_info.back().name), "%s", "Fuzz Fighter");
    std::snprintf(Default_player_ship, sizeof(Default_player_ship), "%s", "Fuzz Fighter");
    Player_num = 0;
    // The in-game join's handlers commit and look up objects.
    obj_init();
    multi_voice_init();
    reset_level();
    clear_game();
    register_handlers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int mode = data[0] % 14;
    const bool unicode = (data[0] / 14) % 2 == 1;
    const auto handlers = [&](game_role role) {
        unicode_text_mode = unicode;
        game_handlers(data + 1, size - 1, role);
        unicode_text_mode = false;
    };
    switch (mode) {
    case 0:
        reliable(data + 1, size - 1, REL_STATUS_CONNECTED, false);
        break;
    case 1:
        reliable(data + 1, size - 1, REL_STATUS_LIMBO, false);
        break;
    case 2:
        reliable(data + 1, size - 1, REL_STATUS_LIMBO, true);
        break;
    case 7:
        handlers(game_role::Host);
        break;
    case 8:
        handlers(game_role::Standalone);
        break;
    case 9:
        handlers(game_role::Client);
        break;
    case 10:
        handlers(game_role::HostFromStranger);
        break;
    case 11:
        handlers(game_role::Joining);
        break;
    case 12:
        mission_handlers(data + 1, size - 1, true);
        break;
    case 13:
        mission_handlers(data + 1, size - 1, false);
        break;
    default:
        game(data + 1, size - 1, mode == 3 || mode == 4, mode == 3 || mode == 5);
        break;
    }
    return 0;
}
