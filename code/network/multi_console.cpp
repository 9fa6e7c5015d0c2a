// The debug console commands of the network game: the eye-point switch, the
// netgame debug bits, the object update granularity and the multiplayer
// settings. Registered from static objects (a registrar of the module).
#include "network/multi.h"
#include "network/multi_frame.h"
#include "network/multi_kick.h"
#include "network/multi_local.h"
#include "network/multi_netgame.h"
#include "network/multi_obj.h"
#include "network/multi_options.h"
#include "network/multi_voice.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "playerman/player.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// False while there is no local record. Being game host and being master are separate conditions:
// commands below may pass this test and still ask multi_am_master before sending.
bool am_game_host()
{
    return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST) != 0;
}

void eye_tog_command()
{
    // A status word leaves the switch alone; anything else, including no word, flips it. The
    // resulting state is printed in both cases.
    if (!(console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?"))) {
        eye_update = !eye_update;
    }
    console_printf("proper eye stuff is %s\n", eye_update ? "ON" : "OFF");
}

// Flips one debug bit, on the master only. The range 0 to 7 keeps the shift within a ubyte: bit 3
// gives the mask 8, and entering 3 again turns it back off. A number out of range changes nothing.
void netd_command()
{
    const int bit = console_read_int();
    if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER) && bit >= 0 && bit <= 7) {
        Netgame.debug_flags ^= static_cast<ubyte>(1 << bit);
    }
    console_printf("BITS\n");
}

// The console's text reader gives up on a line end; a missing word is empty.
std::string next_word()
{
    QRT_string word;
    console_maybe_read_string(word);
    return word;
}

// Fills every slot not yet connected with a named player and marks it connected, leaving real
// participants untouched. Slot 4 gets Players[4] and the callsign "Player 4". No network
// connection is made.
void make_players()
{
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        net_player_record& np = Net_players[i];
        if (MULTI_CONNECTED(np)) {
            continue;
        }
        // Must be set before the callsign is written through it.
        np.m_player = &Players[i];
        std::snprintf(np.m_player->callsign, sizeof(np.m_player->callsign), "Player %d", i);
        np.flags |= NETINFO_FLAG_CONNECTED;
    }
}

// Prints a fixed table of bit values and changes nothing. An optional number after the word is
// read and dropped.
void object_update_flags()
{
    int ignored = 0;
    console_maybe_read_int(ignored);
    console_printf("Interesting flags\n");
    console_printf("Pos : %d\n", 1);
    console_printf("Velocity    : %d\n", 128);
    console_printf("Desired vel : %d\n", 256);
    console_printf("Orient : %d\n", 2);
    console_printf("Rotvel : %d\n", 512);
    console_printf("Desired rotvel : %d\n", 1024);
}

// Dispatches on the first word. The tests with rfind at position 0 accept any word that begins so,
// while the == tests need the exact word, which keeps "oo" from catching "oo_sort". An unknown or
// missing word does nothing and prints nothing.
void multi_command()
{
    const std::string what = next_word();
    if (what.rfind("kick", 0) == 0) {
        const std::string callsign = next_word();
        multi_kick_by_callsign(callsign.c_str());
    } else if (what.rfind("stats", 0) == 0 || what.rfind("show_stats", 0) == 0 || what == "dump_stats") {
        // The statistics dumps have nothing to show here.
    } else if (what == "voice") {
        if (next_word() == "qos") {
            int qos = 0;
            // The tests run left to right, so the number is read before its range is checked. Only
            // 1 to 10 on the master takes effect; otherwise the setting stays and nothing is
            // printed.
            if (console_maybe_read_int(qos) && qos >= 1 && qos <= 10 && multi_am_master()) {
                multi_voice_set_vars(qos, -1);
                console_printf("Quality of sound : %d\n", qos);
            }
        }
    } else if (what == "respawn_chump") {
        if (am_game_host()) {
            Netgame.respawn = 9999;
            // The limit is held in two places, the netgame and its options, and both are set so
            // that they agree. The update is sent only if the game host is also the master.
            Netgame.options.respawn = 9999;
            if (multi_am_master()) {
                multi_send_netgame_update(nullptr);
            }
        }
    } else if (what == "ss_leaders") {
        if (am_game_host()) {
            // Sets the flag without toggling, so repeating the command leaves it on.
            Netgame.options.flags |= MSO_FLAG_SS_LEADERS;
            multi_options_send_server();
        }
    } else if (what == "make_players") {
        make_players();
    } else if (what == "oo") {
        object_update_flags();
    } else if (what == "oo_sort") {
        OO_sort = !OO_sort;
        console_printf("Network object sorting %s\n", OO_sort ? "ENABLED" : "DISABLED");
    }
}

// Each object ties a typed name and its help text to a function without arguments; the handlers
// above fetch their own words from the console's parser.
console_command Multi_dc_eye_tog("eye_tog", "Toggles setting of the local player eyepoint on every frame (Multiplayer)",
    eye_tog_command);
console_command Multi_dc_netd("netd", "change netgame debug flags (Mulitplayer)", netd_command);
console_command Multi_dc_oog("oog", "Sets bandwidth granularity (Multiplayer)", multi_oo_gran_command);
console_command Multi_dc_multi("multi", "changes multiplayer settings (Multiplayer)", multi_command);

} // namespace
