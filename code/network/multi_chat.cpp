/*
 * Carries chat lines and HUD texts between the participants of a network game, with the host as
 * relay. A line enters through multi_send_chat_text: a client packs it and sends it to the server,
 * while the host hands it to deliver, which picks recipients by mode. On arrival process_game_chat
 * either shows the line, on a client, or checks the sender and feeds the line back through
 * multi_send_chat_text, on the host. Showing ends in multi_display_chat_line or directly on the
 * HUD. The handlers only run once multi_chat_register_packets has been called.
 */
#include "network/multi_chat.h"

#include "network/multi.h"
#include "network/multi_local.h"
#include "network/multi_packet.h"
#include "network/multi_send.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "hud/hudmessage.h"
#include "localization/localize.h"
#include "missionui/chatbox.h"
#include "playerman/player.h"

#include <cstring>
#include <string>

namespace {

// Receivers keep one character less than a line may carry.
constexpr int CHAT_KEPT = MULTI_CHAT_TEXT_MAX;

// The index of a record inside Net_players, or -1 for null and for a pointer outside the array.
// The range is tested before the subtraction, which has a meaning only within one array:
// &Net_players[3] gives 3.
int record_index(const net_player_record* np)
{
    if (np == nullptr || np < Net_players || np >= Net_players + MAX_PLAYERS) {
        return -1;
    }
    return static_cast<int>(np - Net_players);
}

// Connected, told of (a join still waiting for its reliable connection
// hears no line, and no line to its callsign tells the sender that it
// exists), and not the standalone server's own record.
bool recipient(const net_player_record& np)
{
    return multi_announced(np) && !MULTI_STANDALONE(np);
}

// Compared as the join check compares callsigns, so that a line goes to the
// one whose name draws as the expression (drawn_expr, as
// multi_drawn_callsign gives it); one that draws as nothing names nobody.
bool callsign_is(const net_player_record& np, const std::string& drawn_expr)
{
    return np.m_player != nullptr && multi_callsign_draws_as(np.m_player->callsign, drawn_expr);
}

// Writes the fields in the order process_game_chat reads them, so the two must change together.
// The mode goes ahead of the optional field because the reader decides by it whether an id, an
// expression or nothing follows. A missing participant is written as -1, which travels as 65535
// and becomes -1 again when the reader casts it to short.
void build_packet(multi_packet_builder& packet, const net_player_record* from, const char* msg, int mode,
    const net_player_record* to, const char* expr, int server_msg)
{
    packet.add_ushort(static_cast<ushort>(from != nullptr ? from->player_id : -1));
    packet.add_ubyte(static_cast<ubyte>(server_msg));
    packet.add_ubyte(static_cast<ubyte>(mode));
    if (mode == MULTI_MSG_TARGET) {
        packet.add_ushort(static_cast<ushort>(to != nullptr ? to->player_id : -1));
    } else if (mode == MULTI_MSG_EXPR) {
        packet.add_string(expr);
    }
    packet.add_string(msg);
}

// Host: the line to every recipient the mode names; how many matched (the
// host's own record counts, though nothing is sent to it).
int deliver(const ubyte* data, int size, const net_player_record* from, int mode, const net_player_record* to,
    const char* expr)
{
    // The expression is converted once, ahead of the loop, since callsign_is expects the drawn
    // form for each record.
    const std::string drawn_expr = mode == MULTI_MSG_EXPR ? multi_drawn_callsign(expr) : std::string();
    int matched = 0;
    for (net_player_record& np : Net_players) {
        if (!recipient(np)) {
            continue;
        }
        bool wanted = false;
        switch (mode) {
        case MULTI_MSG_ALL:
            // With a null from this holds for every recipient. The two team modes need a sender to
            // compare with and then match nobody.
            wanted = &np != from;
            break;
        case MULTI_MSG_FRIENDLY:
            wanted = &np != from && from != nullptr && np.p_info.team == from->p_info.team;
            break;
        case MULTI_MSG_HOSTILE:
            wanted = &np != from && from != nullptr && np.p_info.team != from->p_info.team;
            break;
        case MULTI_MSG_TARGET:
            wanted = &np == to;
            break;
        case MULTI_MSG_EXPR:
            wanted = &np != from && callsign_is(np, drawn_expr);
            break;
        default:
            break;
        }
        if (wanted) {
            ++matched;
            net_send_reliable(&np, data, size);
        }
    }
    return matched;
}

// HUD text skips the chat display and its choice of place. Of the other two flags, only
// MULTI_CHAT_PLAYER asks for the sender's name in front.
void show_line(const char* text, int sender_index, int server_msg)
{
    if (server_msg == MULTI_CHAT_HUD) {
        HUD_printf("%s", text);
        return;
    }
    multi_display_chat_line(text, sender_index, server_msg == MULTI_CHAT_PLAYER);
}

// Whether the host itself is among the line's recipients.
bool host_receives(const net_player_record& sender, int mode, const net_player_record* to, const char* expr)
{
    // A standalone server takes every line whatever its mode, so a team line between two clients
    // is shown there too. This must come first, as the team tests below compare with the host's
    // own record.
    if (Game_mode & GM_STANDALONE_SERVER) {
        return true;
    }
    switch (mode) {
    case MULTI_MSG_ALL:
        return true;
    case MULTI_MSG_FRIENDLY:
        return Net_player->p_info.team == sender.p_info.team;
    case MULTI_MSG_HOSTILE:
        return Net_player->p_info.team != sender.p_info.team;
    case MULTI_MSG_TARGET:
        return to == Net_player;
    case MULTI_MSG_EXPR:
        return callsign_is(*Net_player, multi_drawn_callsign(expr));
    default:
        return false;
    }
}

// Handles a chat line on both sides. All fields are read before anything is judged, so one
// failed() test covers the whole packet and a truncated one has no effect.
void process_game_chat(multi_packet_reader& reader, header_info* hinfo)
{
    const short from_id = static_cast<short>(reader.get_ushort());
    const int server_msg = reader.get_ubyte();
    const int mode = reader.get_ubyte();
    short to_id = -1;
    char expr[CHAT_KEPT] = "";
    if (mode == MULTI_MSG_TARGET) {
        to_id = static_cast<short>(reader.get_ushort());
    } else if (mode == MULTI_MSG_EXPR) {
        reader.get_string(expr, sizeof(expr));
    }
    char msg[CHAT_KEPT] = "";
    reader.get_string(msg, sizeof(msg));
    if (reader.failed() || Net_player == nullptr) {
        return;
    }

    // Both sides need the sender's index, to show the line and, on the host, to find the sender's
    // record. A line from an id with no record is dropped.
    const int sender_index = net_player_index_by_id(from_id);
    if (sender_index < 0) {
        log_printf_category("Network", "Could not find player for processing game chat packet!\n");
        return;
    }
    if (!multi_am_master()) {
        // A client hears chat from its server only.
        if (!multi_from_server(hinfo)) {
            log_printf_category("Network", "Ignoring a chat line that did not come from the server\n");
            return;
        }
        show_line(msg, sender_index, server_msg);
        return;
    }

    // A client speaks for itself only: a line under another participant's
    // id is not relayed.
    if (hinfo->id != from_id) {
        log_printf_category("Network", "Ignoring a chat line from player %d under the id %d\n", hinfo->id, from_id);
        return;
    }
    const net_player_record& sender = Net_players[sender_index];
    const net_player_record* to = nullptr;
    if (mode == MULTI_MSG_TARGET) {
        const int to_index = net_player_index_by_id(to_id);
        // The target may have no record here; the line is then dropped and the sender is not told.
        if (to_index < 0) {
            return;
        }
        to = &Net_players[to_index];
    }
    // The host's own copy is decided apart from the relay, because deliver counts the host's
    // record as a match but does not show the line there.
    const bool local = host_receives(sender, mode, to, expr);
    // A line aimed at the host alone has nobody else to go to, so the relay is skipped and only
    // the local display remains.
    if (mode != MULTI_MSG_TARGET || to != Net_player) {
        multi_send_chat_text(&sender, msg, mode, to, mode == MULTI_MSG_EXPR ? expr : nullptr, server_msg);
    }
    if (local) {
        show_line(msg, sender_index, server_msg);
    }
}

// Puts the server's text on this client's HUD. Outside a mission the text is dropped, not kept for
// later.
void process_hud_msg(multi_packet_reader& reader, header_info* hinfo)
{
    char text[CHAT_KEPT] = "";
    reader.get_string(text, sizeof(text));
    if (reader.failed()) {
        return;
    }
    if (!multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring a HUD text that did not come from the server\n");
        return;
    }
    if (Game_mode & GM_IN_MISSION) {
        HUD_printf("%s", text);
    }
}

} // namespace

void multi_display_chat_line(const char* text, int player_index, bool participant_line)
{
    if (text == nullptr) {
        return;
    }
    if (player_index < 0 || player_index >= MAX_PLAYERS) {
        // Any index outside the array is taken as the local participant; -1 stays only while there
        // is no local record. Index -1 with Net_player at slot 2 becomes 2.
        player_index = Net_player != nullptr ? static_cast<int>(Net_player - Net_players) : -1;
    }
    if (Game_mode & GM_STANDALONE_SERVER) {
        standalone_add_chat_text(text, player_index, participant_line);
        return;
    }
    if ((Game_mode & GM_IN_MISSION) && !Chatbox_active) {
        // The index can still be -1 here, and a record may have no player; in both cases the text
        // is shown without a name.
        const player* from =
            player_index >= 0 && player_index < MAX_PLAYERS ? Net_players[player_index].m_player : nullptr;
        if (participant_line && from != nullptr) {
            HUD_sourced_printf(HUD_SOURCE_NETPLAYER, "%s: %s", from->callsign, text);
        } else {
            HUD_sourced_printf(HUD_SOURCE_NETPLAYER, "%s", text);
        }
        return;
    }
    chatbox_append_message(text, player_index, participant_line);
}

// Used for lines typed locally and for lines the host relays. It does not show the line itself,
// apart from the notice of an unmatched expression, so a caller that wants it on this machine must
// display it too.
void multi_send_chat_text(const net_player_record* from, const char* msg, int mode, const net_player_record* to,
    const char* expr, int server_msg)
{
    Assertion(msg != nullptr && std::strlen(msg) <= MULTI_CHAT_TEXT_MAX, "strlen(msg) <= UINT8_MAX");
    // Repeats the asserted conditions as a plain return, so a null or overlong text is dropped
    // even where the assertion does not stop the program.
    if (msg == nullptr || std::strlen(msg) > MULTI_CHAT_TEXT_MAX || Net_player == nullptr) {
        return;
    }
    if (mode == MULTI_MSG_TARGET) {
        Assertion(to != nullptr, "to != NULL");
        if (to == nullptr) {
            return;
        }
    } else if (mode == MULTI_MSG_EXPR) {
        Assertion(expr != nullptr, "expr != NULL");
        Assertion(expr == nullptr || std::strlen(expr) <= MULTI_CHAT_TEXT_MAX, "strlen(expr) <= UINT8_MAX");
        if (expr == nullptr || std::strlen(expr) > MULTI_CHAT_TEXT_MAX) {
            return;
        }
    }
    multi_packet_builder packet(PKT_GAME_CHAT);
    build_packet(packet, from, msg, mode, to, expr, server_msg);

    if (!multi_am_master()) {
        // On a client the packet goes out through its own record, and the choice of recipients is
        // left to the host.
        net_send_reliable(Net_player, packet.data(), packet.size());
        return;
    }
    const int matched = deliver(packet.data(), packet.size(), from, mode, to, expr);
    // The host's own record counts in matched, so an expression that fits only the host brings no
    // notice.
    if (mode == MULTI_MSG_EXPR && matched == 0) {
        const char* text = XSTR("Unable to send message, player does not exist", -1);
        if (from != Net_player && record_index(from) >= 0) {
            // The notice goes back to a remote sender in target mode. That mode never enters this
            // branch, so the call nests one level at most. A sender that is the host, or has no
            // record, gets the notice shown here instead.
            multi_send_chat_text(Net_player, text, MULTI_MSG_TARGET, from, nullptr, MULTI_CHAT_SERVER);
        } else {
            multi_display_chat_line(text, record_index(Net_player), false);
        }
    }
}

void multi_send_hud_msg(const char* text)
{
    if (!MULTIPLAYER_MASTER || text == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_HUD_MSG);
    // The string field carries at most MULTI_CHAT_TEXT_MAX characters.
    char kept[MULTI_CHAT_TEXT_MAX + 1];
    multi_copy_text(kept, sizeof(kept), text);
    packet.add_string(kept);
    net_send_to_all_unreliable(packet.data(), packet.size());
}

void multi_chat_register_packets()
{
    // Chat is registered without a role because host and clients both handle it, each in its own
    // branch; HUD text is registered for clients only.
    multi_register_packet_handler(PKT_GAME_CHAT, process_game_chat);
    multi_register_packet_handler(PKT_HUD_MSG, process_hud_msg, multi_packet_role::Client);
}
