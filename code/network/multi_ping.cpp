/*
 * Measures round trips by stamping the send time in a ping_struct and subtracting it when the pong
 * is evaluated. The samples sit in a ring inside that struct, and the average is computed again
 * from the stored samples after each pong.
 */
#include "network/multi_ping.h"

#include "network/multi.h"
#include "network/multi_packet.h"
#include "network/vlnet2.h"

#include "io/timer.h"

void multi_ping_reset(ping_struct* ping)
{
    if (ping != nullptr) {
        *ping = ping_struct();
    }
}

void multi_ping_send(const net_address* addr, ping_struct* ping)
{
    if (addr == nullptr || ping == nullptr) {
        return;
    }
    // Stamped before sending; a new ping overwrites the start of one still unanswered.
    ping->ping_start = timer_fixed_seconds();
    const ubyte packet = PKT_PING;
    vlnet_send(addr, &packet, 1, -1);
}

void multi_ping_send_all()
{
    if (Net_player == nullptr) {
        return;
    }
    for (net_player_record& np : Net_players) {
        if (!MULTI_CONNECTED(np) || np.player_id == Net_player->player_id) {
            continue;
        }
        multi_ping_send(&np.p_info.addr, &np.ping);
    }
}

void multi_ping_eval_pong(ping_struct* ping, fix now)
{
    if (ping == nullptr) {
        return;
    }
    if (ping->ping_start < 0) {
        log_printf_category("Network", "Processing pong for ping which hasn't started yet!\n");
        return;
    }
    const int round_trip = now - ping->ping_start;
    if (ping->num_pings < MAX_PINGS) {
        // Filling up: ping_add ends at MAX_PINGS after the tenth sample.
        const int at = ping->ping_add >= 0 && ping->ping_add < MAX_PINGS ? ping->ping_add : ping->num_pings;
        ping->ping_times[at] = round_trip;
        ping->ping_add = at + 1;
        ++ping->num_pings;
    } else {
        // Once the ring is full, ping_add names the slot written last, so it advances before the
        // write: 10 wraps to 0 for the eleventh sample, and the twelfth goes to 1.
        ping->ping_add = ping->ping_add >= MAX_PINGS - 1 ? 0 : ping->ping_add + 1;
        ping->ping_times[ping->ping_add] = round_trip;
    }
    double sum = 0.0;
    for (int i = 0; i < ping->num_pings; ++i) {
        // Converts 16.16 seconds to milliseconds: 32768 is half a second and gives 500.
        sum += static_cast<double>(ping->ping_times[i]) * 1000.0 / 65536.0;
    }
    ping->ping_avg = static_cast<int>(sum / ping->num_pings);
}
