#include "network/multi_mission_setup.h"

#include "network/multi.h"
#include "network/multi_packet.h"
#include "network/multi_send.h"

#include <string>

// The mission set-up packets fill this.
void multi_send_host_captain_change(short /*player_id*/, int /*kind*/) {}

// The mission set-up packets fill this.
void multi_send_post_sync_data(net_player_record* /*pl*/, bool /*std_request*/) {}

// The mission set-up packets fill this.
void multi_send_player_settings(net_player_record* /*pl*/) {}

// The mission set-up packets fill this.
void multi_send_weapon_slots(int /*team*/, net_player_record* /*pl*/, bool /*short_form*/) {}

void send_sw_query_packet(ubyte code, const char* text)
{
    multi_packet_builder packet(PKT_SW_STD);
    packet.add_ubyte(code);
    if (code == 1 || code == 3) {
        const std::string cut = std::string(text != nullptr ? text : "").substr(0, 255);
        packet.add_string(cut.c_str());
    }
    if (MULTIPLAYER_MASTER) {
        Assertion(code != 1, "code != SW_STD_START");
        Assertion(Netgame.host != nullptr, "Netgame.host != NULL");
        if (code != 1 && Netgame.host != nullptr) {
            net_send_reliable(Netgame.host, packet.data(), packet.size());
        }
    } else if (Net_player != nullptr) {
        Assertion(code == 1, "code == SW_STD_START");
        if (code == 1) {
            net_send_reliable(Net_player, packet.data(), packet.size());
        }
    }
}
