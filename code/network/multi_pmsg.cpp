/*
 * Turns held or tapped message keys into voice or typed chat, and carries squad orders between
 * players. One shared record, Input, holds the key state: multi_msg_key_down marks a key as held,
 * and multi_msg_process reads the lack of such a mark as a release and picks voice or typing from
 * the time held. Typed text gathers there until multi_msg_send_text parses and sends it;
 * multi_msg_reset, which clears the mode, has to come after that. Orders take a separate path:
 * source_of captures the sender and its target, deliver_order shows the order here or sends a
 * packet, and both ends finish in multi_msg_show_order.
 */
#include "network/multi_pmsg.h"

#include "network/multi.h"
#include "network/multi_chat.h"
#include "network/multi_kick.h"
#include "network/multi_packet.h"
#include "network/multi_send.h"

#include "ai/ai.h"
#include "gamesnd/gamesnd.h"
#include "hud/hudmessage.h"
#include "io/controlsconfig.h"
#include "io/key.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionwings.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "sound/sound.h"
#include "sound/speech.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A key held this long is a voice message, not a tap.
constexpr int KEY_HOLD_MS = 325;
// After a reset message keys are ignored this long.
constexpr int EAT_MS = 350;
// The incoming-chat sound.
constexpr int CHAT_SOUND = 64;

// While a mode is set, key_stamp is set too; both are cleared together. text_mode is only true
// with a mode, so every path that leaves the mode must also end typing.
struct msg_input_state {
    int mode = MULTI_MSG_MODE_NONE;
    // The moment at which a press stops being a tap; -1 when no key is being timed.
    stamp key_stamp = -1;
    // Lasts for one pass: multi_msg_process clears it, and a key still held has to set it again.
    bool key_down = false;
    bool text_mode = false;
    char text[256] = "";
    stamp eat_stamp = -1;
};
msg_input_state Input;

// Indexed by the subsystem type number that travels in the order packet, so the sequence must
// match those numbers. Entry 0 is never shown, because multi_msg_show_order starts at 1.
const char* const Subsystem_type_names[] = {
    "None", "Engine", "Turret", "Bridge", "Radar", "Navigation", "Communication", "Weapons", "Sensors",
    "Solar Array", "Unknown",
};
constexpr int SUBSYSTEM_TYPE_NAMES = static_cast<int>(sizeof(Subsystem_type_names) / sizeof(Subsystem_type_names[0]));

// The test for -1 comes first, since -1 means that no wait is running rather than a time to
// compare.
bool eat_pending()
{
    return Input.eat_stamp != -1 && !stamp_passed(Input.eat_stamp);
}

// The pointer must point into Net_players, as the index is its distance from the start of the
// table. Null gives -1, which multi_msg_display refuses.
int record_index(const net_player_record* np)
{
    return np != nullptr ? static_cast<int>(np - Net_players) : -1;
}

// The pilot's ship of a connected record, null when it has none.
ship* pilot_ship(const net_player_record& np)
{
    if (np.m_player == nullptr) {
        return nullptr;
    }
    const int objnum = np.m_player->objnum;
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
        return nullptr;
    }
    const int instance = Objects[objnum].instance;
    return instance >= 0 && instance < MAX_SHIPS ? &Ships[instance] : nullptr;
}

// The AI record of the player's ship, null when it has none.
ai_info* pilot_ai(const net_player_record& np)
{
    const ship* shipp = pilot_ship(np);
    if (shipp == nullptr || shipp->ai_index < 0 || shipp->ai_index >= MAX_AI_INFO) {
        return nullptr;
    }
    return &Ai_info[shipp->ai_index];
}

// A string of blanks alone has to be caught apart, since both searches then give npos. For " hi "
// first is 1 and last is 2, so two characters are kept.
void trim(std::string& s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    const std::size_t last = s.find_last_not_of(" \t");
    s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// ---- Orders ----

struct order_source {
    const net_player_record* from = nullptr;
    ushort target_signature = 0;
    sbyte subsystem_type = -1;
};

// A player number outside the table, such as -1, stands for the local player. Without a live
// target the signature stays 0 and the subsystem type -1.
order_source source_of(int player_num)
{
    order_source source;
    if (player_num >= 0 && player_num < MAX_PLAYERS) {
        source.from = &Net_players[player_num];
    } else {
        source.from = Net_player;
    }
    const ai_info* aip = source.from != nullptr ? pilot_ai(*source.from) : nullptr;
    // The target number can point at a slot that has since been freed, hence the OBJ_NONE test
    // before its signature is read.
    if (aip != nullptr && aip->target_objnum >= 0 && aip->target_objnum < MAX_OBJECTS &&
        Objects[aip->target_objnum].type != OBJ_NONE) {
        // The network signature is sent instead of the object number; the receiver turns it back
        // into an object of its own with multi_object_by_signature.
        source.target_signature = Objects[aip->target_objnum].net_signature;
        if (aip->targeted_subsys != nullptr && aip->targeted_subsys->system_info != nullptr) {
            source.subsystem_type = static_cast<sbyte>(aip->targeted_subsys->system_info->type);
        }
    }
    return source;
}

// The receiver of an order: a connected record other than the ordering one
// and the standalone server's, flying the ship.
bool order_receiver(const net_player_record& np, const order_source& source, int shipnum)
{
    if (&np == source.from || !MULTI_CONNECTED(np) || MULTI_STANDALONE(np)) {
        return false;
    }
    const ship* shipp = pilot_ship(np);
    return shipp != nullptr && shipp - Ships == shipnum;
}

void deliver_order(net_player_record& to, const order_source& source, int order)
{
    Assertion(source.from != nullptr, "source != NULL");
    if (source.from == nullptr) {
        return;
    }
    // The local player gets no packet; its order goes straight to the display function that the
    // packet handler also ends in.
    if (&to == Net_player) {
        multi_msg_show_order(source.from, order, source.target_signature, source.subsystem_type);
        return;
    }
    // process_squadmsg_order reads these fields in the same sequence and widths: int, ushort,
    // ushort, byte. A change here needs the same change there.
    multi_packet_builder packet(PKT_SQUADMSG_ORDER);
    packet.add_int(order);
    packet.add_ushort(static_cast<ushort>(source.from->player_id));
    packet.add_ushort(source.target_signature);
    packet.add_byte(source.subsystem_type);
    net_send_reliable(&to, packet.data(), packet.size());
}

void process_squadmsg_order(multi_packet_reader& reader, header_info* /*hinfo*/)
{
    const int order = reader.get_int();
    const short from_id = static_cast<short>(reader.get_ushort());
    const ushort signature = reader.get_ushort();
    const int subsystem_type = reader.get_byte();
    // One test after all the reads is enough to drop a packet that is too short, as none of the
    // values has been used yet.
    if (reader.failed()) {
        return;
    }
    const int index = net_player_index_by_id(from_id);
    if (index < 0) {
        log_printf_category("Network", "Received squadmsg order packet from unknown player!!\n");
        return;
    }
    multi_msg_show_order(&Net_players[index], order, signature, subsystem_type);
}

} // namespace

// Has to be called again on each pass while the key is held. The first call fixes the mode and
// starts the clock; later ones only renew key_down, so holding does not push the limit back. A
// second message key pressed meanwhile is ignored, as is any once typing has begun.
void multi_msg_key_down(int mode)
{
    if (mode < MULTI_MSG_MODE_ALL || mode > MULTI_MSG_MODE_TARGET || eat_pending()) {
        return;
    }
    if (Player != nullptr && (Player->flags & PLAYER_FLAGS_MSG_MODE)) {
        return;
    }
    if (Input.mode == MULTI_MSG_MODE_NONE) {
        Input.mode = mode;
        Input.key_stamp = stamp_from_now(KEY_HOLD_MS);
    } else if (Input.mode != mode || Input.text_mode) {
        return;
    }
    Input.key_down = true;
}

// Must run after the key calls of the same pass, or a held key looks released. With the limit of
// 325 ms, a key let go after 200 ms opens typing with an empty line, while one let go after 400 ms
// ends a voice message and returns to no mode.
void multi_msg_process()
{
    if (Input.eat_stamp != -1 && stamp_passed(Input.eat_stamp)) {
        Input.eat_stamp = -1;
        return;
    }
    if (Input.mode != MULTI_MSG_MODE_NONE && !Input.key_down && Input.key_stamp != -1 && !Input.text_mode) {
        if (stamp_passed(Input.key_stamp)) {
            // Held long enough to speak: the voice message is over.
            Input.mode = MULTI_MSG_MODE_NONE;
            Input.key_stamp = -1;
        } else {
            Input.text_mode = true;
            Input.text[0] = '\0';
        }
    }
    Input.key_down = false;
}

// Ask between multi_msg_key_down and multi_msg_process, because the latter clears key_down. It
// turns true only once the hold limit has passed, so a tap never starts a recording.
bool multi_msg_voice_wanted()
{
    return Input.mode != MULTI_MSG_MODE_NONE && Input.key_stamp != -1 && stamp_passed(Input.key_stamp) &&
           Input.key_down && !Input.text_mode;
}

// True means the key was consumed. During the wait after a reset keys are consumed but not stored;
// a full line or a key without a usable character gives false.
bool multi_msg_text_key(int key_code)
{
    if (eat_pending()) {
        return true;
    }
    if (!Input.text_mode) {
        return false;
    }
    const std::size_t length = std::strlen(Input.text);
    // The last character stored lands at MULTI_MSG_MAX_TYPED - 1 and the terminator right after
    // it, so that limit must stay below the size of Input.text.
    if (length >= static_cast<std::size_t>(MULTI_MSG_MAX_TYPED)) {
        return false;
    }
    const int c = keycode_to_ascii(key_code);
    if (c <= 0 || c >= 255) {
        return false;
    }
    Input.text[length] = static_cast<char>(c);
    Input.text[length + 1] = '\0';
    return true;
}

int multi_msg_get_mode()
{
    return Input.mode;
}

bool multi_msg_text_mode()
{
    return Input.text_mode;
}

// The buffer must hold MULTI_MSG_DISPLAY_LEN characters. It comes back empty when nobody is
// typing; otherwise it carries the prefix, the text so far and an underscore as cursor.
void multi_msg_get_display_text(char* text_out)
{
    if (text_out == nullptr) {
        return;
    }
    text_out[0] = '\0';
    if (!Input.text_mode) {
        return;
    }
    const char* prefix = nullptr;
    switch (Input.mode) {
    case MULTI_MSG_MODE_ALL:
        prefix = XSTR("ALL : ", 694);
        break;
    case MULTI_MSG_MODE_FRIENDLY:
        prefix = XSTR("FRIENDLY : ", 695);
        break;
    case MULTI_MSG_MODE_HOSTILE:
        prefix = XSTR("HOSTILE : ", 696);
        break;
    case MULTI_MSG_MODE_TARGET:
        prefix = XSTR("TARGET : ", 697);
        break;
    default:
        Int3();
        return;
    }
    std::snprintf(text_out, MULTI_MSG_DISPLAY_LEN, "%s%s_", prefix, Input.text);
}

// Reads the mode as well as the text, so it must be called before multi_msg_reset.
void multi_msg_send_text()
{
    if (Input.text[0] == '\0' || Net_player == nullptr) {
        return;
    }
    std::string line = Input.text;
    // Only the first colon splits the line: "Ace: go: now" gives the name "Ace" and the message
    // "go: now". If either part is empty, the whole line is treated as ordinary chat.
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
        const std::string name = line.substr(0, colon);
        std::string message = line.substr(colon + 1);
        trim(message);
        if (!name.empty() && !message.empty()) {
            // Works in every mode and ignores case, so "Kick: Ace" kicks the player with callsign
            // Ace. The name is not trimmed, so "kick : Ace" is not a kick.
            if (stricmp_ascii(name.c_str(), "kick") == 0) {
                const int index = net_player_index_by_callsign(message.c_str());
                if (index >= 0) {
                    multi_kick_participant(index, true, 0);
                }
                // Leaves even when no player has that callsign, so a mistyped kick is not sent out
                // as chat.
                return;
            }
            // Only in this mode does a name before the colon choose the recipients; elsewhere the
            // line goes out whole, colon included. The local echo shows the message without the
            // name.
            if (Input.mode == MULTI_MSG_MODE_ALL) {
                multi_send_chat_text(Net_player, message.c_str(), MULTI_MSG_EXPR, nullptr, name.c_str());
                multi_msg_display(message.c_str(), record_index(Net_player));
                return;
            }
        }
    }
    if (Input.mode == MULTI_MSG_MODE_TARGET) {
        const int target = Player_ai != nullptr ? Player_ai->target_objnum : -1;
        const int index = target >= 0 ? net_player_index_for_object(target) : -1;
        // With no target, or a target that belongs to no player, nothing is sent or echoed.
        if (index < 0) {
            return;
        }
        multi_send_chat_text(Net_player, line.c_str(), MULTI_MSG_TARGET, &Net_players[index]);
    } else {
        multi_send_chat_text(Net_player, line.c_str(), Input.mode);
    }
    multi_msg_display(line.c_str(), record_index(Net_player));
}

void multi_msg_reset()
{
    Input.text_mode = false;
    Input.mode = MULTI_MSG_MODE_NONE;
    Input.key_stamp = -1;
    // For this long message keys cannot start a new mode and typed keys are swallowed. Together
    // with the two flushes below, this keeps the keystroke that ended the message from acting as a
    // control or opening another one.
    Input.eat_stamp = stamp_from_now(EAT_MS);
    control_config_clear_used();
    keyboard_flush();
}

void multi_msg_display(const char* text, int player_index)
{
    if (text == nullptr || player_index < 0 || player_index >= MAX_PLAYERS) {
        return;
    }
    const net_player_record& from = Net_players[player_index];
    // The player's own lines are echoed through this function too, and those get neither sound nor
    // speech.
    if (&from != Net_player) {
        const gamesnd_id id = gamesnd_get_by_number(CHAT_SOUND);
        game_snd* sound = gamesnd_game_sound_valid(id) ? gamesnd_entry_for_handle(id) : nullptr;
        if (sound != nullptr) {
            snd_play_2d(sound);
        }
        mvspeech_play(SPEECH_TYPE_MULTI, text);
    }
    if (MULTI_STANDALONE(from)) {
        HUD_sourced_printf(HUD_SOURCE_NETPLAYER, "%s %s", XSTR("<SERVER>", 698), text);
    } else {
        HUD_sourced_printf(HUD_SOURCE_NETPLAYER, "%s: %s", from.m_player != nullptr ? from.m_player->callsign : "",
            text);
    }
}

// True once another player flying the ship has been found; the search stops there, as one ship has
// one pilot. False when the ship has no such pilot.
bool multi_msg_send_order_to_ship(int player_num, int shipnum, int order)
{
    if (!(Game_mode & GM_MULTIPLAYER) || shipnum < 0 || shipnum >= MAX_SHIPS) {
        return false;
    }
    const order_source source = source_of(player_num);
    for (net_player_record& np : Net_players) {
        if (order_receiver(np, source, shipnum)) {
            deliver_order(np, source, order);
            return true;
        }
    }
    return false;
}

// Sends the order to each other player in the wing, but returns true only if players fly all of
// it. In a wing of four, three receivers plus the ordering player make 4 and give true; with one
// ship flown by the AI the count is 3 and the result false, though the players did get the order.
bool multi_msg_send_order_to_wing(int wingnum, int order, int player_num)
{
    if (!(Game_mode & GM_MULTIPLAYER) || wingnum < 0 || wingnum >= Num_wings) {
        return false;
    }
    const wing& w = Wings[wingnum];
    const order_source source = source_of(player_num);
    int found = 0;
    for (net_player_record& np : Net_players) {
        if (&np == source.from || !MULTI_CONNECTED(np) || MULTI_STANDALONE(np)) {
            continue;
        }
        const ship* shipp = pilot_ship(np);
        if (shipp == nullptr) {
            continue;
        }
        const int shipnum = static_cast<int>(shipp - Ships);
        for (int i = 0; i < w.current_count && i < MAX_SHIPS_PER_WING; ++i) {
            if (w.ship_index[i] == shipnum) {
                deliver_order(np, source, order);
                ++found;
                break;
            }
        }
    }
    // The ordering player counts when it flies a ship of the wing itself.
    const ship* own = source.from != nullptr ? pilot_ship(*source.from) : nullptr;
    if (own != nullptr && own->wingnum == wingnum) {
        ++found;
    }
    // Without the first test an empty wing would count as fully covered, 0 being equal to 0.
    return found > 0 && found == w.current_count;
}

// Builds the whole text before printing, so an order that cannot be worded in full shows nothing.
// That covers unknown order numbers and combined ones: 3 matches no case.
void multi_msg_show_order(const net_player_record* from, int order, unsigned short target_signature,
    int subsystem_type)
{
    if (from == nullptr) {
        return;
    }
    const object* target = multi_object_by_signature(target_signature);
    const ship* target_ship = target != nullptr && target->type == OBJ_SHIP && target->instance >= 0 &&
                                      target->instance < MAX_SHIPS
                                  ? &Ships[target->instance]
                                  : nullptr;
    char what[256] = "";
    const char* ship_name = target_ship != nullptr ? ship_display_name(target_ship) : nullptr;
    switch (order) {
    // These five name a ship, so they are dropped when the signature leads to no ship on this
    // machine. Each translated format must keep exactly one %s.
    case 1:
    case 2:
    case 4:
    case 8:
    case 16: {
        if (ship_name == nullptr) {
            return;
        }
        const char* format = order == 1   ? XSTR("Attack %s", 700)
                             : order == 2 ? XSTR("Disable %s", 701)
                             : order == 4 ? XSTR("Disarm %s", 704)
                             : order == 8 ? XSTR("Protect %s", 702)
                                          : XSTR("Ignore %s", 703);
        std::snprintf(what, sizeof(what), format, ship_name);
        break;
    }
    case 32:
        std::snprintf(what, sizeof(what), "%s", XSTR("Form on my wing", 706));
        break;
    case 64:
        std::snprintf(what, sizeof(what), "%s", XSTR("Cover me", 707));
        break;
    case 128:
        std::snprintf(what, sizeof(what), "%s", XSTR("Engage enemy!", 708));
        break;
    case 0x8000:
        // Accepts types 1 to 10. The -1 sent for no subsystem falls outside, whether the byte is
        // read back as -1 or as 255.
        if (ship_name == nullptr || subsystem_type < 1 || subsystem_type >= SUBSYSTEM_TYPE_NAMES) {
            return;
        }
        // The arguments are the subsystem first, then the ship; a translation has to keep both %s
        // in that sequence.
        std::snprintf(what, sizeof(what), XSTR("Disable subsystem %s on %s", 705),
            Subsystem_type_names[subsystem_type], ship_name);
        break;
    default:
        return;
    }
    char line[512];
    std::snprintf(line, sizeof(line), XSTR("ORDER FROM <%s> : ", 699),
        from->m_player != nullptr ? from->m_player->callsign : "");
    // The bound is the room left after the prefix, less one for the terminator, so a long callsign
    // cuts the order text short instead of overrunning the line.
    std::strncat(line, what, sizeof(line) - std::strlen(line) - 1);
    HUD_printf("%s", line);
}

// Needed before orders from other machines can reach process_squadmsg_order; orders to the local
// player do not depend on it.
void multi_msg_register_packets()
{
    multi_register_packet_handler(PKT_SQUADMSG_ORDER, process_squadmsg_order);
}
