/*
 * Removes participants from a multiplayer game and remembers the addresses of banned ones. A kick
 * asked for on a client travels to the master as PKT_KICK_PLAYER; the master checks who sent it
 * and runs the same kick function the client called. There the target is marked, the notices go
 * out and a timestamp is set, and the per-frame function later does the removal. The ban list
 * lives in this process's memory and is filled on the master's path only.
 */
#include "network/multi_kick.h"

#include "network/multi.h"
#include "network/multi_chat.h"
#include "network/multi_join.h"
#include "network/multi_local.h"
#include "network/multi_packet.h"
#include "network/multi_players.h"
#include "network/multi_send.h"
#include "network/vlnet2.h"

#include "debugconsole/console.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "playerman/player.h"

#include <cstdio>
#include <string>

namespace {

// A kicked participant is removed this long after the kick, so that the
// notice still reaches it.
constexpr int KICK_DELAY_MS = 4000;

// Only the first Num_bans entries count; whatever lies beyond them is stale or unset.
net_address Ban_list[MULTI_KICK_MAX_BANS + 1];
int Num_bans = 0;

} // namespace

bool multi_kick_is_host_or_server(const net_player_record* pl)
{
    return pl != nullptr && (pl->flags & (NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST)) != 0;
}

// Runs in two roles: a client only forwards the request, while the master carries it out. An index
// out of range or an unconnected slot is ignored without a message.
void multi_kick_participant(int player_index, bool ban, int reason)
{
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr || player_index < 0 || player_index >= MAX_PLAYERS) {
        return;
    }
    net_player_record& target = Net_players[player_index];
    if (!MULTI_CONNECTED(target)) {
        return;
    }
    // The test looks at this machine's own mode, so a standalone server may kick its game host,
    // while elsewhere the host and the master are refused.
    if (!(Game_mode & GM_STANDALONE_SERVER) && multi_kick_is_host_or_server(&target)) {
        log_printf_category("Network", "Cannot kick the host or server of a game!\n");
        return;
    }
    if (!multi_am_master()) {
        multi_packet_builder packet(PKT_KICK_PLAYER);
        // The target goes by player id, not by slot index, because the master looks the slot up
        // again by id. The order of the fields (ushort, int, int) must match the reads in
        // multi_kick_process_packet.
        packet.add_ushort(static_cast<ushort>(target.player_id));
        packet.add_int(ban ? 1 : 0);
        packet.add_int(reason);
        net_send_reliable(Net_player, packet.data(), packet.size());
        return;
    }
    // The master's own record is never removed this way.
    if (&target == Net_player) {
        return;
    }
    // Comes before the early return for unfinished joins below, so that a ban holds for those too.
    if (ban) {
        multi_kick_add_ban(&target.p_info.addr);
    }
    target.flags |= NETINFO_FLAG_KICKED;
    // Kept in the record because a delayed removal happens in a later frame, when the argument is
    // gone.
    target.s_info.kick_reason = reason;
    char text[MULTI_KICK_TEXT_LEN];
    std::snprintf(text, sizeof(text), XSTR("<kicking %s ...>", 1501),
        target.m_player != nullptr ? target.m_player->callsign : "");
    multi_display_chat_line(text, static_cast<int>(Net_player - Net_players), false);
    if (multi_waits_for_reliable_connection(target)) {
        // A join still waiting for its reliable connection was never
        // announced, and no notice can reach it: nobody hears of the kick,
        // and it goes at once, before a connection could announce it.
        multi_remove_player(player_index, reason);
        return;
    }
    target.s_info.kick_timestamp = stamp_from_now(KICK_DELAY_MS);
    // The first notice is addressed to the kicked participant, the second, without an addressee,
    // to all.
    multi_send_leave_game(target.player_id, reason, &target);
    multi_send_leave_game(target.player_id, reason);
}

// Must run every frame on the master, or kicked participants stay. A kick at 10000 ms is due at
// 14000 ms, and the first frame after that removes the slot.
void multi_kick_do_frame()
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player_record& np = Net_players[i];
        const stamp due = np.s_info.kick_timestamp;
        // A timestamp of -1 or 0 means that no removal is scheduled, so both are ruled out before
        // the time is compared.
        if (MULTI_CONNECTED(np) && due != -1 && due != 0 && stamp_passed(due)) {
            multi_remove_player(i, np.s_info.kick_reason);
        }
    }
}

bool multi_kick_is_banned(const net_address* address)
{
    if (address == nullptr) {
        return false;
    }
    for (int i = 0; i < Num_bans; ++i) {
        if (vlnet_same(&Ban_list[i], address)) {
            return true;
        }
    }
    return false;
}

// Once MULTI_KICK_MAX_BANS addresses are held, further ones are dropped silently; the kick itself
// still goes ahead. Duplicates are not filtered out and each takes a place.
void multi_kick_add_ban(const net_address* address)
{
    if (address != nullptr && Num_bans < MULTI_KICK_MAX_BANS) {
        Ban_list[Num_bans++] = *address;
    }
}

// The buffer must hold at least MULTI_KICK_TEXT_LEN characters. Without a player it gets an empty
// string, and a reason with no case of its own gets the plain kick text.
void multi_kick_get_text(const player* pl, int reason, char* text_out)
{
    if (text_out == nullptr) {
        return;
    }
    text_out[0] = '\0';
    if (pl == nullptr) {
        return;
    }
    switch (reason) {
    case KICK_REASON_BAD_XFER:
        std::snprintf(text_out, MULTI_KICK_TEXT_LEN, XSTR("<%s was kicked because of mission file xfer failure>", 1003),
            pl->callsign);
        break;
    case KICK_REASON_CANT_XFER:
        std::snprintf(text_out, MULTI_KICK_TEXT_LEN, XSTR("<%s was kicked for not having builtin mission %s>", 1004),
            pl->callsign, Game_current_mission_filename);
        break;
    case KICK_REASON_INGAME_ENDED:
        std::snprintf(text_out, MULTI_KICK_TEXT_LEN, XSTR("<%s was kicked for ingame joining an ended game>", 1005),
            pl->callsign);
        break;
    default:
        std::snprintf(text_out, MULTI_KICK_TEXT_LEN, XSTR("<%s was kicked>", 687), pl->callsign);
        break;
    }
}

// Setting the count to zero is enough, since the search stops at Num_bans and new bans overwrite
// the old entries.
void multi_kick_reset_bans()
{
    Num_bans = 0;
}

// Always bans as well as kicks, and stops at the first match, so one call kicks one participant at
// most.
void multi_kick_by_callsign(const char* callsign)
{
    if (callsign == nullptr) {
        return;
    }
    // Compared as the join check compares callsigns: the one whose name draws
    // as the given one; one that draws as nothing names nobody.
    const std::string drawn = multi_drawn_callsign(callsign);
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player_record& np = Net_players[i];
        if (MULTI_CONNECTED(np) && np.m_player != nullptr && multi_callsign_draws_as(np.m_player->callsign, drawn)) {
            multi_kick_participant(i, true, KICK_REASON_NORM);
            return;
        }
    }
    console_printf("Could not find player %s to kick!", callsign);
}

void multi_kick_process_packet(multi_packet_reader& reader, header_info* hinfo)
{
    // The cast undoes the sender's: an id of -1 travels as 65535 and becomes -1 again.
    const short target_id = static_cast<short>(reader.get_ushort());
    const int ban = reader.get_int();
    const int reason = reader.get_int();
    if (reader.failed()) {
        return;
    }
    Assertion(multi_am_master(), "Net_player->flags & NETINFO_FLAG_AM_MASTER");
    if (!multi_am_master()) {
        return;
    }
    // A header without an id (-1) gives no sender, and the request is refused like one from an
    // ordinary participant.
    const int sender = hinfo->id != -1 ? net_player_index_by_id(hinfo->id) : -1;
    if (sender < 0 || !multi_kick_is_host_or_server(&Net_players[sender])) {
        log_printf_category("Network", "Received a kick request from an invalid player!!\n");
        return;
    }
    const int target = net_player_index_by_id(target_id);
    if (target < 0) {
        log_printf_category("Network", "Received request to kick an unknown player!\n");
        return;
    }
    multi_kick_participant(target, ban != 0, reason);
}

void multi_kick_register_packets()
{
    multi_register_packet_handler(PKT_KICK_PLAYER, multi_kick_process_packet, multi_packet_role::Master);
}
