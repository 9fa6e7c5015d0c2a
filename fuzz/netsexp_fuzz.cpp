// Received operator records on arbitrary bytes: the packet is loaded and
// walked record by record, each item read as a kind the input's first byte
// and the item's position choose, until the record or the packet runs out.
// Every third input hands its records to the clients' replays of afterburner
// energy, waypoint moves and speeds instead; another third goes, as a packet
// received by a client, through the packet handler's walk and its replay
// table (its warnings logged, an error a finding); of the others, those whose first
// byte has its top bit set hand them to the replays of the ship, ship-system,
// team colour, jump node, camera, fade, bar, AI, team, HUD, table-sound,
// music-stream, soundtrack, variable, nav point, respawn, escort and training
// operators (no mission loaded: every reference is one to nothing). Sound is
// started on OpenAL's silent device, so the sound replays reach the streams,
// and the bitmaps on no screen, so the replays that load images reach them.
// A warning is the reader's refusal of bad data and ends the input;
// assertions and errors are findings and end the run.
#include "fuzz_game.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "sexp/sexp_object_operators.h"

#include "sexp/sexp_damage_class_actions.h"
#include "sexp/sexp_ship_actions.h"
#include "sexp/sexp_subsystem_system_actions.h"
#include "sexp/sexp_weapon_banks.h"
#include "sexp/sexp_view_actions.h"
#include "sexp/sexp_ai_team_operators.h"
#include "sexp/sexp_hud_operators.h"
#include "sexp/sexp_sound_operators.h"
#include "sexp/sexp_variables.h"
#include "sexp/sexp_nav_player_operators.h"
#include "sexp/sexp_arrival_escort_operators.h"
#include "sexp/sexp_training_checks.h"

#include "ai/autopilot.h"
#include "camera/camera.h"
#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "object/object.h"
#include "ship/ship_instance.h"
#include "osapi/dialogs.h"

#include "sound/audiostr.h"
#include "sound/sound.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Cmdline_noninteractive = false;
    dialog_exception_mode = true;
    obj_init();
    ship_obj_list_init();
    arrival_list_reset();
    fuzz::start_stub_bitmaps();
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!snd_init()) {
        std::fprintf(stderr, "netsexp: sound did not start\n");
        std::abort();
    }
    return 0;
}

namespace {

// The client's state a packet is handled in, put back however the handling
// ends.
class client_state {
public:
    client_state() : m_game_mode(Game_mode), m_net_player(Net_player), m_noninteractive(Cmdline_noninteractive)
    {
        Game_mode = GM_MULTIPLAYER;
        Net_player = nullptr;
        // The handler's warnings are only logged, so the walk goes on past
        // them.
        Cmdline_noninteractive = true;
    }
    ~client_state()
    {
        Game_mode = m_game_mode;
        Net_player = m_net_player;
        Cmdline_noninteractive = m_noninteractive;
    }
    client_state(const client_state&) = delete;
    client_state& operator=(const client_state&) = delete;

private:
    int m_game_mode;
    net_player_record* m_net_player;
    bool m_noninteractive;
};

// Reads one item of the kind; false when the record has no such item left.
bool read_item(sexp_network_packet& packet, int kind)
{
    switch (kind % 9) {
    case 7: {
        vec3d value{};
        return packet.get_vec3d(&value);
    }
    case 8: {
        object* objp = nullptr;
        wing* wingp = nullptr;
        return packet.get_object(objp) || packet.get_wing(wingp);
    }
    case 0: {
        int value = 0;
        return packet.get_int(value);
    }
    case 1: {
        float value = 0.0f;
        return packet.get_float(value);
    }
    case 2: {
        bool value = false;
        return packet.get_bool(value);
    }
    case 3: {
        char buffer[32];
        return packet.get_string(buffer, sizeof(buffer));
    }
    case 4: {
        std::string text;
        return packet.get_string(text);
    }
    case 5: {
        int shipnum = -1;
        return packet.get_ship(shipnum);
    }
    default: {
        parse_object* p_objp = nullptr;
        ushort value = 0;
        return packet.get_parse_object(p_objp) || packet.get_short(value);
    }
    }
}

// One client replay of an operator on the current record.
void replay(int kind)
{
    switch (kind % 50) {
    case 46:
        multi_sexp_play_sound_from_file_replay();
        break;
    case 47:
        multi_sexp_close_sound_from_file_replay();
        break;
    case 48:
        multi_sexp_pause_sound_from_file_replay();
        break;
    case 49:
        multi_sexp_change_soundtrack_replay();
        break;
    case 16:
        multi_sexp_change_team_color();
        break;
    case 17:
        multi_sexp_set_jumpnode_name();
        break;
    case 18:
        multi_sexp_set_jumpnode_color();
        break;
    case 19:
        multi_sexp_set_jumpnode_model();
        break;
    case 20:
        multi_sexp_show_hide_jumpnode((kind & 1) != 0);
        break;
    case 21:
        multi_sexp_set_camera_position();
        break;
    case 22:
        multi_sexp_set_camera_rotation();
        break;
    case 23:
        multi_sexp_set_camera_fov();
        break;
    case 24:
        multi_sexp_set_camera_target();
        break;
    case 25:
        multi_sexp_reset_camera();
        break;
    case 26:
        multi_sexp_set_fov();
        break;
    case 27:
        multi_sexp_fade((kind & 1) != 0);
        break;
    case 28:
        multi_sexp_cutscene_bars((kind & 1) != 0);
        break;
    case 29:
        multi_sexp_ignore_items();
        break;
    case 0:
        multi_sexp_ship_change_name_replay(true);
        break;
    case 1:
        multi_sexp_ship_change_name_replay(false);
        break;
    case 2:
        multi_sexp_destroy_instantly_replay();
        break;
    case 3:
        multi_sexp_deal_with_ship_flag();
        break;
    case 4:
        multi_sexp_alter_ship_flag();
        break;
    case 5:
        multi_sexp_destroy_subsys_instantly_replay();
        break;
    case 6:
        multi_sexp_subsystem_flag_replay(1);
        break;
    case 7:
        multi_sexp_subsystem_flag_replay(9);
        break;
    case 8:
        multi_sexp_set_weapon_replay();
        break;
    case 9:
        multi_sexp_set_ammo_replay(false, true);
        break;
    case 10:
        multi_sexp_set_ammo_replay(true, false);
        break;
    case 11:
        multi_sexp_set_num_countermeasures_replay();
        break;
    case 12:
        multi_sexp_set_ets_values_replay();
        break;
    case 13:
        multi_sexp_change_subsystem_name_replay();
        break;
    case 14:
        multi_sexp_change_ship_class_replay();
        break;
    case 15:
        multi_sexp_set_ammo_replay(true, true);
        break;
    case 30:
        multi_sexp_change_ai_class_replay();
        break;
    case 31:
        multi_sexp_change_iff_replay();
        break;
    case 32:
        multi_sexp_change_iff_color_replay();
        break;
    case 33:
        multi_sexp_hud_disable_replay();
        break;
    case 34:
        multi_sexp_hud_set_max_targeting_range_replay();
        break;
    case 35:
        multi_sexp_hud_display_gauge_replay();
        break;
    case 36:
        multi_sexp_play_sound_from_table_replay();
        break;
    case 37:
        multi_sexp_modify_variable_replay();
        break;
    case 38:
        multi_sexp_add_nav_waypoint_replay();
        break;
    case 39:
        multi_sexp_add_nav_ship_replay();
        break;
    case 40:
        multi_sexp_del_nav_replay();
        break;
    case 41:
        multi_sexp_set_respawns_replay();
        break;
    case 42:
        multi_sexp_add_remove_escort_replay();
        break;
    case 43:
        multi_sexp_ignore_key_replay();
        break;
    case 44:
        multi_sexp_training_msg_replay();
        break;
    case 45:
        multi_sexp_flash_hud_gauge_replay();
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const int choice = data[0];
    sexp_network_packet packet;
    packet.new_packet(data + 1, static_cast<int>(size - 1));
    try {
        if (choice % 3 == 1) {
            // A client's packet handler: the walk and the replay table.
            {
                const client_state client;
                multi_handle_sexp_packet(data + 1, static_cast<int>(size - 1));
            }
            if (size > 1 && Current_sexp_network_packet.sexp_bytes_left > 0) {
                __builtin_trap(); // the walk ends only with the packet read
            }
        } else if (choice % 3 == 2) {
            // The replays read the shared packet.
            Current_sexp_network_packet.new_packet(data + 1, static_cast<int>(size - 1));
            for (int record = 0; Current_sexp_network_packet.get_next_operator() != -1; ++record) {
                switch ((choice / 3 + record) % 3) {
                case 0:
                    multi_sexp_set_afterburner_energy();
                    break;
                case 1:
                    multi_sexp_set_object_position();
                    break;
                default:
                    multi_sexp_set_object_speed();
                    break;
                }
                // Past what the replay left of its record.
                bool skipped = false;
                while (Current_sexp_network_packet.current_argument_count > 0 &&
                       Current_sexp_network_packet.get_bool(skipped)) {
                }
            }
            return 0;
        }
        for (int record = 0; packet.get_next_operator() != -1; ++record) {
            if (choice & 0x80) {
                // The replays read the shared packet.
                Current_sexp_network_packet = packet;
                replay(choice + record);
                packet = Current_sexp_network_packet;
                continue;
            }
            for (int item = 0; read_item(packet, choice + record + item); ++item) {
                if (packet.offset < 0 || packet.offset > MAX_SEXP_PACKET_SIZE) {
                    __builtin_trap(); // a read past the received bytes
                }
            }
        }
    } catch (const os::dialogs::WarningException&) {
        // The refusal of bad data ends the input.
    }
    // The cameras and nav points the replays made end with the input, as with
    // a mission.
    camera_clear_all();
    nav_reset();
    for (const int handle : Sexp_music_handles) {
        if (handle >= 0) {
            audio_stream_close(handle, false);
        }
    }
    Sexp_music_handles.clear();
    return 0;
}
