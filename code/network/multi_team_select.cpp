/*
 * Runs the slots of the team selection before a network mission: who sits in which slot, which
 * ship class it holds and who may change that. A drag enters at multi_ts_drop; a client turns it
 * into a request packet, while the game host checks it, applies it and sends out slot and loadout
 * updates. A standalone server relays between clients and host. The state lives in Multi_ts_team
 * and the shared loadout tables, whose selected team has to be set back to the local one after
 * work on another. Players are moved before a team is locked, ships changed after it.
 */
#include "network/multi_team_select.h"

#include "network/multi.h"
#include "network/multi_local.h"
#include "network/multi_packet.h"
#include "network/multi_players.h"
#include "network/multi_send.h"
#include "network/vlnet2.h"

#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "missionui/loadout.h"
#include "missionui/loadout_moves.h"
#include "missionui/loadout_weapons.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <cstring>
#include <utility>

// One entry per team; a game without teams works on entry 0, as team_of returns. multi_ts_flag is
// both state and value: 0 or more is the slot's ship class, while MULTI_TS_NO_CLASS marks a slot
// without a ship and MULTI_TS_UNUSED one that is out of play. The player pointers lead into
// Net_players, so they have to be cleared once a player has gone (multi_ts_release_departed).
multi_ts_team_info Multi_ts_team[MULTI_TVT_TEAM_COUNT];

namespace {

// Each entry of the slot-states packet is preceded by this marker and the list closes with
// SLOT_END, so no count is sent. The reader stops at any other byte than SLOT_ENTRY.
constexpr ubyte SLOT_ENTRY = 0;
constexpr ubyte SLOT_END = 255;
constexpr int SLOT_LOCK_PACKET_SIZE = 5;
// Server options flag: only the team captains (or the game host) choose ships.
constexpr int OPTION_LEADERS_CHOOSE = 0x8;
// Travels inside the slot update, so clients on the ship selection screen play it as well as the
// host.
constexpr int SOUND_PLAYER_MOVED = 2;
// Handed back to multi_ts_apply, which plays it when the host moved the player itself.
constexpr int SOUND_OPERATION_DONE = 3;
// Object flags byte of a slot update entry.
constexpr ubyte SLOT_OBJECT_PLAYER_SHIP = 1;
// The two values exclude each other in a packet; 0 means neither, and the receiver then clears
// both object flags.
constexpr ubyte SLOT_OBJECT_COULD_BE_PLAYER = 2;

// Not the same as multi_am_master: behind a standalone server the game host is a client, yet it
// still decides the selection requests. Code that decides tests this one, code that relays tests
// the master.
bool am_game_host()
{
    return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST) != 0;
}

bool standalone()
{
    return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

bool team_game()
{
    return (Netgame.type_flags & NG_TYPE_TEAM) != 0;
}

bool slot_in_range(int slot)
{
    return slot >= 0 && slot < MULTI_TS_NUM_SLOTS;
}

// A list index names a ship class of the pool.
bool list_known(int list_index)
{
    // Two upper limits, because the index is used both in the fixed-size pool and as a ship class.
    return list_index >= 0 && list_index < LOADOUT_POOL_SIZE && list_index < ship_info_size();
}

// The acting player's record: the local one for -1, null for an index out
// of range.
net_player_record* player_of(int player_index)
{
    // Net_player can itself be null, so the callers have to test the result for -1 too.
    if (player_index == -1) {
        return Net_player;
    }
    return player_index >= 0 && player_index < MAX_PLAYERS ? &Net_players[player_index] : nullptr;
}

int record_index(const net_player_record* np)
{
    // The subtraction is meaningful only for a record inside Net_players.
    return np != nullptr ? static_cast<int>(np - Net_players) : -1;
}

// The team whose slots a player works on: its own in a team game, else 0.
int team_of(const net_player_record* np)
{
    // A team outside the table falls back to 0, so the result can index Multi_ts_team without a
    // further check.
    if (!team_game() || np == nullptr || np->p_info.team < 0 || np->p_info.team >= MULTI_TVT_TEAM_COUNT) {
        return 0;
    }
    return np->p_info.team;
}

int local_team()
{
    return team_of(Net_player);
}

// The team captain in a team game, the game host otherwise.
bool is_leader(const net_player_record* np)
{
    if (np == nullptr) {
        return false;
    }
    return team_game() ? (np->flags & NETINFO_FLAG_TEAM_CAPTAIN) != 0 : (np->flags & NETINFO_FLAG_GAME_HOST) != 0;
}

// Team and slot must already be in range. Apart from the range, only the object's type is tested,
// which is why the number of a deleted ship is set to -1 in multi_ts_create_ships: it could later
// belong to another ship.
object* slot_object(int team, int slot)
{
    const int objnum = Multi_ts_team[team].multi_ts_objnum[slot];
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
        return nullptr;
    }
    return &Objects[objnum];
}

// Whether the slot's ship is in the mission and was made a player start.
bool slot_is_player_start(int team, int slot)
{
    const object* objp = slot_object(team, slot);
    if (objp == nullptr || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return false;
    }
    // The mission's own definition decides here, found by ship name, not the live object's flags,
    // which change as players move.
    const parse_object* pobj = parse_object_by_name(Ships[objp->instance].ship_name);
    return pobj != nullptr && pobj->flags[Mission::Parse_Object_Flags::SF_Player_start];
}

// A participant can take only a ship the mission's parse objects know.
bool bindable(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS &&
           parse_object_by_name(Ships[objp->instance].ship_name) != nullptr;
}

// The ship selection screen shows the current team's pool afresh.
void refresh_ship_select()
{
    if (Ss_pool != nullptr) {
        rebuild_ship_choice_list();
    }
}

void play_sound(int sound)
{
    multi_play_iface(sound);
}

// The slot's player takes its ship.
void bind_slot_player(int team, int slot)
{
    // The player is read from the table, so the table has to be changed before this is called.
    net_player_record* np = Multi_ts_team[team].multi_ts_player[slot];
    if (np == nullptr) {
        return;
    }
    // The record follows the table even when the slot has no ship that can be bound; only the
    // binding below depends on one.
    np->p_info.ship_index = slot;
    np->p_info.ship_class = Wss_slots_teams[team][slot].ship_class;
    object* objp = slot_object(team, slot);
    if (bindable(objp)) {
        multi_bind_participant_ship(record_index(np), objp, np->p_info.ship_class);
    }
}

// After a player move: the player-ship flag sits on the ships that have a
// player, and neither flag on the others.
void settle_player_flags(int team, int a, int b)
{
    for (int slot : {a, b}) {
        object* objp = slot_object(team, slot);
        if (objp == nullptr) {
            continue;
        }
        // The change is made on a copy and handed over in one call, so obj_set_flags receives the
        // final set and not a half-changed one.
        object_flags flags = objp->flags;
        flags.remove(Object::Object_Flags::Could_be_player);
        // Example: a player moved from slot 1 to the empty slot 3 leaves slot 1 without a player,
        // so its ship loses the flag, while the ship of slot 3 gains it. This works only after the
        // table has been changed.
        flags.set(Object::Object_Flags::Player_ship, Multi_ts_team[team].multi_ts_player[slot] != nullptr);
        obj_set_flags(objp, flags);
    }
}

// Last step of both player moves. The slot states go out from here, so multi_ts_apply sends
// nothing more after a swap of two players.
void finish_player_move(int team, int* sound)
{
    refresh_ship_select();
    if (am_game_host()) {
        multi_send_pslot_update(team, SOUND_PLAYER_MOVED);
        play_sound(SOUND_PLAYER_MOVED);
    }
    if (sound != nullptr) {
        *sound = SOUND_OPERATION_DONE;
    }
}

// The slot-states packet's entries.
void add_slot_entries(multi_packet_builder& packet, int team)
{
    multi_ts_team_info& t = Multi_ts_team[team];
    for (int slot = 0; slot < MULTI_TS_NUM_SLOTS; ++slot) {
        // Slots out of play are left out, so the receiver keeps whatever it had for them.
        if (t.multi_ts_flag[slot] == MULTI_TS_UNUSED) {
            continue;
        }
        const object* objp = slot_object(team, slot);
        packet.add_ubyte(SLOT_ENTRY);
        packet.add_ubyte(static_cast<ubyte>(slot));
        // A short keeps the sign, so a slot without a ship arrives as -1.
        packet.add_short(static_cast<short>(Wss_slots_teams[team][slot].ship_class));
        packet.add_int(t.multi_ts_objnum[slot]);
        net_player_record* np = t.multi_ts_player[slot];
        packet.add_ubyte(np != nullptr ? 1 : 0);
        if (np != nullptr) {
            // The player goes by id and not by record index; the receiver looks up its own record
            // with it.
            packet.add_short(np->player_id);
            // Packing also brings the sender's own player records into line with the table, with
            // the same values the receiver sets in apply_slot_entry.
            np->p_info.ship_class = Wss_slots_teams[team][slot].ship_class;
            np->p_info.ship_index = slot;
        }
        ubyte flags = 0;
        // If a ship carries both flags, this one wins, since the byte can name just one.
        if (objp != nullptr && objp->flags[Object::Object_Flags::Could_be_player]) {
            flags = SLOT_OBJECT_COULD_BE_PLAYER;
        } else if (objp != nullptr && objp->flags[Object::Object_Flags::Player_ship]) {
            flags = SLOT_OBJECT_PLAYER_SHIP;
        }
        packet.add_ubyte(flags);
    }
    packet.add_ubyte(SLOT_END);
}

// An entry as read from the packet, kept until the whole packet has been accepted. player_id means
// something only with has_player set.
struct slot_entry {
    int slot = 0;
    int ship_class = -1;
    int objnum = -1;
    bool has_player = false;
    short player_id = -1;
    ubyte flags = 0;
};

// One entry of a code-1 slot update applied to the team's table.
void apply_slot_entry(int team, const slot_entry& e)
{
    multi_ts_team_info& t = Multi_ts_team[team];
    if (e.has_player) {
        const int index = net_player_index_by_id(e.player_id);
        if (index < 0) {
            log_printf_category("Network", "Couldn't find player for pslot update!\n");
            // With an unknown player the slot is emptied, so the former occupant doesn't stay in
            // it.
            t.multi_ts_player[e.slot] = nullptr;
        } else {
            net_player_record& np = Net_players[index];
            // Has to be worked out before ship_index is overwritten below; after that the two
            // would be equal and a move would go unnoticed.
            const bool local_moved = &np == Net_player && np.p_info.ship_index != e.slot;
            np.p_info.ship_class = e.ship_class;
            np.p_info.ship_index = e.slot;
            // The object number is used as it came, so both machines must hold the mission's ships
            // under the same numbers. If it names no ship here, the player still gets the slot but
            // is bound to nothing.
            object* target = e.objnum >= 0 && e.objnum < MAX_OBJECTS && Objects[e.objnum].type == OBJ_SHIP
                                 ? &Objects[e.objnum]
                                 : nullptr;
            if (bindable(target)) {
                multi_bind_participant_ship(index, target, e.ship_class);
            }
            t.multi_ts_player[e.slot] = &np;
            if (local_moved && Wss_slots != nullptr) {
                choose_first_weapon_slot();
            }
        }
    } else {
        t.multi_ts_player[e.slot] = nullptr;
    }
    // Done for empty slots too, since their ships may carry the could-be-player flag.
    if (e.objnum >= 0 && e.objnum < MAX_OBJECTS && Objects[e.objnum].type == OBJ_SHIP) {
        object* objp = &Objects[e.objnum];
        object_flags flags = objp->flags;
        // Both flags are dropped first, so a flags byte of 0 leaves the ship with neither.
        flags.remove(Object::Object_Flags::Player_ship);
        flags.remove(Object::Object_Flags::Could_be_player);
        if (e.flags == SLOT_OBJECT_PLAYER_SHIP) {
            flags.set(Object::Object_Flags::Player_ship);
        } else if (e.flags == SLOT_OBJECT_COULD_BE_PLAYER) {
            flags.set(Object::Object_Flags::Could_be_player);
        }
        obj_set_flags(objp, flags);
    }
}

// Handles two kinds of message: a team lock, which ends after the three header values, and the
// slot states, where entries follow. Reading, checking the sender and applying are separate stages
// in that order.
void process_slot_update(multi_packet_reader& reader, header_info* hinfo)
{
    const int code = reader.get_ubyte();
    const int team = reader.get_ubyte();
    const int sound = reader.get_short();
    // Entries are collected and applied only after the packet and its sender have passed the
    // checks, so a cut-off packet or a bad slot number in a late entry leaves the table as it was.
    std::vector<slot_entry> entries;
    if (code == TS_CODE_PLAYER_UPDATE) {
        // failed() is tested on both sides because reading the marker can itself run past the end
        // of the data.
        while (!reader.failed() && reader.get_ubyte() == SLOT_ENTRY && !reader.failed()) {
            slot_entry e;
            e.slot = reader.get_ubyte();
            e.ship_class = reader.get_short();
            e.objnum = reader.get_int();
            e.has_player = reader.get_ubyte() == 1;
            if (e.has_player) {
                e.player_id = reader.get_short();
            }
            e.flags = reader.get_ubyte();
            if (!slot_in_range(e.slot)) {
                log_printf_category("Network", "Slot update naming slot %d refused\n", e.slot);
                reader.refuse();
                return;
            }
            entries.push_back(e);
        }
    }
    if (reader.failed() || Net_player == nullptr) {
        return;
    }
    // The team was read as an unsigned byte, so only the upper limit needs a test.
    if (team >= MULTI_TVT_TEAM_COUNT) {
        log_printf_category("Network", "Slot update of team %d refused\n", team);
        reader.refuse();
        return;
    }
    net_player_record* sender = nullptr;
    // On the master the sender is looked up and its rights are checked below. On a client only the
    // server is accepted and sender stays null, which from here on means that the decision has
    // been made and nothing is to be relayed.
    if (multi_am_master()) {
        const int index = hinfo->id >= 0 ? net_player_index_by_id(hinfo->id) : -1;
        if (index < 0) {
            log_printf_category("Network", "Ignoring a slot update from an unknown player\n");
            return;
        }
        sender = &Net_players[index];
    } else if (!multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring a slot update that did not come from the server\n");
        return;
    }

    if (code == TS_CODE_LOCK_TEAM) {
        if (sender != nullptr) {
            const bool may_lock = team_game() ? (sender->flags & NETINFO_FLAG_TEAM_CAPTAIN) != 0
                                              : (sender->flags & NETINFO_FLAG_GAME_HOST) != 0;
            if (!may_lock) {
                log_printf_category("Network", "Ignoring a team lock from a player who is neither captain nor host\n");
                return;
            }
        }
        // From now on multi_ts_operation_valid refuses player moves for this team, and
        // multi_ts_disabled_slot starts to allow ship changes.
        Multi_ts_team[team].multi_ts_locked = 1;
        if (team == local_team() && !standalone()) {
            refresh_ship_select();
        }
        if (sender != nullptr) {
            net_send_to_all_reliable(reader.packet(), SLOT_LOCK_PACKET_SIZE, sender);
        }
    } else if (code == TS_CODE_PLAYER_UPDATE) {
        // A team captain may lock but not send slot states: he asks through multi_ts_drop, and the
        // game host sends the result.
        if (sender != nullptr && !(sender->flags & NETINFO_FLAG_GAME_HOST)) {
            log_printf_category("Network", "Ignoring slot states from a player who is not the game host\n");
            return;
        }
        for (const slot_entry& e : entries) {
            apply_slot_entry(team, e);
        }
        // A sound of -1 asks for a silent update, as multi_ts_apply does after a ship change.
        if (sound != -1 && !multi_am_master() && multi_current_gs_state() == GS_STATE_SHIP_SELECT) {
            play_sound(sound);
        }
        // A game host behind a standalone server reaches the other clients only this way. The
        // length relayed is what the reader has consumed.
        if (standalone() && sender != nullptr) {
            net_send_to_all_reliable(reader.packet(), reader.offset(), sender);
        }
    }
    if (!standalone()) {
        refresh_ship_select();
    }
}

// The participant a selection request speaks for, -1 when the request may
// not be taken.
int request_player(short player_id, const header_info* hinfo)
{
    // The result is a record index, which the drop functions take as their player_index.
    const int index = net_player_index_by_id(player_id);
    if (index < 0) {
        log_printf_category("Network", "Ignoring a selection request for the unknown player %d\n", player_id);
        return -1;
    }
    // A client asks for itself only; the server passes on its clients' requests.
    if (multi_am_master() ? hinfo->id != player_id : !multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring a selection request for player %d from another machine\n",
            player_id);
        return -1;
    }
    return index;
}

void process_post_sync_player(multi_packet_reader& reader, header_info* hinfo)
{
    const short player_id = reader.get_short();
    // v[0] is the kind of request and v[1] to v[5] are the arguments of the drop; for a team
    // selection these are from type, from index, to type, to index and list index. v[6] is passed
    // on but not used here.
    int v[7];
    for (int& value : v) {
        value = reader.get_int();
    }
    if (reader.failed() || Net_player == nullptr) {
        return;
    }
    const int index = request_player(player_id, hinfo);
    if (index < 0) {
        return;
    }
    if (!am_game_host()) {
        // A standalone server's game host decides.
        if (multi_am_master() && Netgame.host != nullptr) {
            // The host receives this packet from the server, so it passes request_player there and
            // reaches the switch below.
            send_wss_request_packet(player_id, v[0], v[1], v[2], v[3], v[4], v[5], v[6], Netgame.host);
        }
        return;
    }
    // The asking player's index goes along instead of -1, so the drop is judged by that player's
    // team, slot and rights and not by the host's own.
    switch (v[0]) {
    case WSS_REQUEST_WEAPON_SELECT:
        request_weapon_drop(v[1], v[2], v[3], v[4], v[5], index);
        break;
    case WSS_REQUEST_TEAM_SELECT:
        multi_ts_drop(v[1], v[2], v[3], v[4], v[5], index);
        break;
    default:
        log_printf_category("Network", "Ignoring a selection request of kind %d\n", v[0]);
        break;
    }
}

void process_wss_update(multi_packet_reader& reader, header_info* hinfo)
{
    const int team = reader.get_ubyte();
    const int size = reader.get_ushort();
    // The size is checked before that many bytes are taken. A packet too short for these two
    // values is left to the failed test below.
    if (!reader.failed() && (team >= MULTI_TVT_TEAM_COUNT || size > WSS_UPDATE_DATA_MAX)) {
        log_printf_category("Network", "Selection data of team %d and %d bytes refused\n", team, size);
        reader.refuse();
        return;
    }
    const ubyte* data = reader.get_bytes(size);
    if (reader.failed() || data == nullptr || Net_player == nullptr) {
        return;
    }
    const int index = find_player_by_address(&hinfo->addr);
    if (index < 0) {
        log_printf_category("Network", "Ignoring selection data from an unknown player\n");
        return;
    }
    // The master takes loadout data from the game host alone, since the host is the one that
    // decides the drops; a client takes it from the server.
    if (multi_am_master() ? !(Net_players[index].flags & NETINFO_FLAG_GAME_HOST) : !multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring selection data from a machine that may not send it\n");
        return;
    }
    // The unpacking works on the selected team, which may not be the local one. Without the switch
    // back, the local screens would go on working on the other team's tables.
    select_loadout_team(team);
    loadout_unpack(data, size);
    select_loadout_team(local_team());
    if (multi_am_master()) {
        net_send_to_all_reliable(reader.packet(), reader.offset(), &Net_players[index]);
    }
}

} // namespace

// Puts each slot of each team out of play and unlocks the teams. The object numbers must go to -1
// as well: multi_ts_init_flags goes by them, and a leftover number would bring its slot back into
// play.
void multi_ts_reset()
{
    for (multi_ts_team_info& t : Multi_ts_team) {
        for (int s = 0; s < MULTI_TS_NUM_SLOTS; ++s) {
            t.multi_ts_objnum[s] = -1;
            t.multi_ts_player[s] = nullptr;
            t.multi_ts_flag[s] = MULTI_TS_UNUSED;
        }
        t.multi_ts_locked = 0;
    }
}

// Derives the slot states from the object numbers and the loadout classes, so it has to run again
// after either has changed.
void multi_ts_init_flags()
{
    // The whole table is cleared first, because the loops below visit only the teams and slots of
    // the current game type; old states beyond them would otherwise survive.
    for (multi_ts_team_info& t : Multi_ts_team) {
        for (int& flag : t.multi_ts_flag) {
            flag = MULTI_TS_UNUSED;
        }
    }
    const int teams = team_game() ? MULTI_TVT_TEAM_COUNT : 1;
    const int slots = team_game() ? MULTI_TS_TEAM_SLOTS : MULTI_TS_NUM_SLOTS;
    for (int team = 0; team < teams; ++team) {
        for (int slot = 0; slot < slots; ++slot) {
            if (Multi_ts_team[team].multi_ts_objnum[slot] == -1) {
                continue;
            }
            const int ship_class = Wss_slots_teams[team][slot].ship_class;
            // Example: a slot with ship class 7 gets the state 7, one with class -1 gets
            // MULTI_TS_NO_CLASS and still counts as in play.
            Multi_ts_team[team].multi_ts_flag[slot] = ship_class >= 0 ? ship_class : MULTI_TS_NO_CLASS;
        }
    }
}

bool multi_ts_disabled_slot(int slot, int player_index)
{
    // Outside a network game the team selection locks nothing.
    if (!(Game_mode & GM_MULTIPLAYER)) {
        return false;
    }
    const net_player_record* np = player_of(player_index);
    // A player or slot that can't be resolved counts as disabled, as does an observer.
    if (np == nullptr || !slot_in_range(slot) || (np->flags & NETINFO_FLAG_OBSERVER)) {
        return true;
    }
    const int team = team_of(np);
    // Ships can be changed only once the team is locked, the reverse of the rule for player moves
    // in multi_ts_operation_valid.
    if (!Multi_ts_team[team].multi_ts_locked) {
        return true;
    }
    if ((Netgame.options.flags & OPTION_LEADERS_CHOOSE) && !is_leader(np)) {
        return true;
    }
    const bool chooses_for_others = (team_game() && (np->flags & NETINFO_FLAG_TEAM_CAPTAIN)) ||
                                    (np->flags & NETINFO_FLAG_GAME_HOST);
    if (chooses_for_others) {
        const object* objp = slot_object(team, slot);
        // A captain or host may change its own ship and those without a player. Example: sitting
        // in slot 0, it may change slot 2 flown by the computer, but not slot 3 if that ship
        // carries the player-ship flag.
        return objp != nullptr && objp->flags[Object::Object_Flags::Player_ship] && np->p_info.ship_index != slot;
    }
    return np->p_info.ship_index != slot;
}

// Names the operation a drag stands for, or -1 for none. The answer depends on the current slot
// states, so the same drag can mean something else after a change; checking and applying each work
// it out anew.
int multi_ts_operation(int from_type, int to_type, int to_index, int player_index)
{
    const int team = team_of(player_of(player_index));
    if (from_type == MULTI_TS_SHIP_LIST && to_type == MULTI_TS_SHIP_SLOT) {
        if (!slot_in_range(to_index)) {
            return -1;
        }
        // Example: a class dropped on a slot with state 5 is a swap, on one with MULTI_TS_NO_CLASS
        // a grab. An unused slot also yields a grab here and is refused by
        // multi_ts_operation_valid.
        return Multi_ts_team[team].multi_ts_flag[to_index] >= 0 ? TS_SWAP_LIST_SLOT : TS_GRAB_FROM_LIST;
    }
    if (from_type == MULTI_TS_SHIP_SLOT && to_type == MULTI_TS_SHIP_SLOT) {
        return TS_SWAP_SLOT_SLOT;
    }
    if (from_type == MULTI_TS_SHIP_SLOT && to_type == MULTI_TS_SHIP_LIST) {
        return TS_DUMP_TO_LIST;
    }
    if (from_type == MULTI_TS_PLAYER_SLOT && to_type == MULTI_TS_PLAYER_SLOT) {
        if (!slot_in_range(to_index)) {
            return -1;
        }
        return Multi_ts_team[team].multi_ts_player[to_index] != nullptr ? TS_SWAP_PLAYER_PLAYER : TS_MOVE_PLAYER;
    }
    return -1;
}

// Answers without changing anything. multi_ts_apply doesn't repeat the checks of rights and locks,
// so this has to come first.
bool multi_ts_operation_valid(int from_type, int from_index, int to_type, int to_index, int list_index,
    int player_index)
{
    // Both indices must be given, even for a drag from the list, where the class itself comes in
    // list_index.
    if (from_index == -1 || to_index == -1) {
        return false;
    }
    const net_player_record* np = player_of(player_index);
    if (np == nullptr) {
        return false;
    }
    const int op = multi_ts_operation(from_type, to_type, to_index, player_index);
    const int team = team_of(np);
    const multi_ts_team_info& t = Multi_ts_team[team];
    // The class must exist and the team's pool must still hold at least one ship of it. It is
    // worked out for each operation but counts only for the two that take from the list.
    const bool list_ok = list_known(list_index) && Ss_pool_teams[team][list_index] > 0;
    switch (op) {
    case TS_GRAB_FROM_LIST:
    case TS_SWAP_LIST_SLOT:
        // to_index is in range here, since multi_ts_operation returns -1 for a drag to a slot
        // outside it.
        return list_ok && !multi_ts_disabled_slot(to_index, player_index) && t.multi_ts_flag[to_index] != MULTI_TS_UNUSED;
    case TS_SWAP_SLOT_SLOT:
        return slot_in_range(from_index) && slot_in_range(to_index) && !multi_ts_disabled_slot(from_index, player_index) &&
               !multi_ts_disabled_slot(to_index, player_index) && t.multi_ts_flag[to_index] != MULTI_TS_UNUSED;
    case TS_DUMP_TO_LIST:
        return slot_in_range(from_index) && slot_in_range(to_index) &&
               !multi_ts_disabled_slot(from_index, player_index) && t.multi_ts_flag[to_index] != MULTI_TS_UNUSED;
    case TS_SWAP_PLAYER_PLAYER:
        if (t.multi_ts_locked || !slot_in_range(from_index) || t.multi_ts_player[from_index] == nullptr ||
            t.multi_ts_player[to_index] == nullptr) {
            return false;
        }
        // A target slot without a ship passes; one with a ship must be a player start.
        if (t.multi_ts_objnum[to_index] != -1 && !slot_is_player_start(team, to_index)) {
            return false;
        }
        return is_leader(np);
    // Stricter than the swap: the target must have a ship, and that ship must be a player start.
    case TS_MOVE_PLAYER:
        if (t.multi_ts_locked || !slot_in_range(from_index) || t.multi_ts_player[from_index] == nullptr ||
            !slot_is_player_start(team, to_index)) {
            return false;
        }
        return team_game() ? (np->flags & NETINFO_FLAG_TEAM_CAPTAIN) != 0 : (np->flags & NETINFO_FLAG_GAME_HOST) != 0;
    default:
        return false;
    }
}

void multi_ts_drop(int from_type, int from_index, int to_type, int to_index, int list_index, int player_index)
{
    if (!am_game_host()) {
        // The request speaks for the local player, as the master accepts a client's request only
        // under the client's own id.
        const short id = Net_player != nullptr ? Net_player->player_id : -1;
        send_wss_request_packet(id, WSS_REQUEST_TEAM_SELECT, from_type, from_index, to_type, to_index, list_index, -1);
        return;
    }
    if (multi_ts_operation_valid(from_type, from_index, to_type, to_index, list_index, player_index)) {
        multi_ts_apply(from_type, from_index, to_type, to_index, list_index, player_index);
    } else {
        log_printf_category("Network", "Could not apply operation!\n");
    }
}

// Carries out an operation that has already been found valid, then tells the other machines if
// something changed.
void multi_ts_apply(int from_type, int from_index, int to_type, int to_index, int list_index, int player_index)
{
    const int op = multi_ts_operation(from_type, to_type, to_index, player_index);
    net_player_record* np = player_of(player_index);
    if (op < 0 || np == nullptr) {
        return;
    }
    const int team = team_of(np);
    // The loadout functions below work on the selected team through Wss_slots, so the acting
    // player's team must be selected first.
    select_loadout_team(team);

    int sound = -1;
    int result = 0;
    switch (op) {
    case TS_GRAB_FROM_LIST:
        log_printf("Apply grab from list %d %d\n", from_index, to_index);
        // The loadout table has the last word: a grab needs a slot that is really empty, the swap
        // below one that is really filled.
        if (slot_in_range(to_index) && list_known(list_index) && Wss_slots[to_index].ship_class == -1) {
            result = fill_slot_ship(list_index, to_index, &sound);
        }
        break;
    case TS_SWAP_LIST_SLOT:
        log_printf("Apply swap list slot %d %d\n", from_index, to_index);
        if (slot_in_range(to_index) && list_known(list_index) && Wss_slots[to_index].ship_class >= 0) {
            result = replace_slot_ship(list_index, to_index, &sound);
        }
        break;
    case TS_SWAP_SLOT_SLOT:
        log_printf("Apply swap slot slot %d %d\n", from_index, to_index);
        if (slot_in_range(from_index) && slot_in_range(to_index)) {
            result = swap_slot_ships(from_index, to_index, &sound);
        }
        break;
    case TS_DUMP_TO_LIST:
        log_printf("Apply dump to list %d %d\n", from_index, to_index);
        if (slot_in_range(from_index)) {
            result = return_slot_ship(from_index, Wss_slots[from_index].ship_class, &sound);
        }
        break;
    case TS_SWAP_PLAYER_PLAYER:
        log_printf("Apply swap player player %d %d\n", from_index, to_index);
        result = multi_ts_swap_player_player(from_index, to_index, &sound, player_index);
        break;
    case TS_MOVE_PLAYER:
        log_printf("Apply move player %d %d\n", from_index, to_index);
        result = multi_ts_move_player(from_index, to_index, &sound, player_index);
        break;
    default:
        break;
    }

    // A result of 0 means that nothing changed, so nothing is sent or played.
    if (result && am_game_host() && (Game_mode & GM_MULTIPLAYER)) {
        // Swapping two players leaves the ships and weapons of the slots alone, and
        // finish_player_move has already sent the new seating.
        if (op != TS_SWAP_PLAYER_PLAYER) {
            ubyte block[LOADOUT_BLOCK_MAX];
            const int size = loadout_pack(block, static_cast<short>(sound), player_index);
            if (size > 0) {
                send_wss_update_packet(team, block, size);
            }
            multi_send_pslot_update(team, -1);
        }
        // -1 stands for the local player, so the host hears its own drags here but not those it
        // applies for others.
        if (player_index == -1) {
            play_sound(sound);
        }
        if (team == local_team()) {
            multi_ts_refresh_wing_slots();
        }
    }
    // A grab or a dump changes a slot's class and so its state; without this the next drag would
    // be judged by old states.
    multi_ts_init_flags();
    select_loadout_team(local_team());
}

int multi_ts_swap_player_player(int from, int to, int* sound, int player_index)
{
    const int team = team_of(player_of(player_index));
    if (!slot_in_range(from) || !slot_in_range(to)) {
        return 0;
    }
    multi_ts_team_info& t = Multi_ts_team[team];
    // The table is swapped first, since the binding and the flags below are read from it.
    std::swap(t.multi_ts_player[from], t.multi_ts_player[to]);
    bind_slot_player(team, from);
    bind_slot_player(team, to);
    settle_player_flags(team, from, to);
    finish_player_move(team, sound);
    return 1;
}

int multi_ts_move_player(int from, int to, int* sound, int player_index)
{
    const int team = team_of(player_of(player_index));
    if (!slot_in_range(from) || !slot_in_range(to)) {
        return 0;
    }
    multi_ts_team_info& t = Multi_ts_team[team];
    // An occupant of the target slot would be overwritten; multi_ts_operation chooses this
    // operation only when the slot is empty.
    t.multi_ts_player[to] = t.multi_ts_player[from];
    // Clearing the old slot keeps the player from sitting in two slots at once.
    t.multi_ts_player[from] = nullptr;
    bind_slot_player(team, to);
    settle_player_flags(team, from, to);
    finish_player_move(team, sound);
    return 1;
}

void multi_send_pslot_update(int team, int sound)
{
    Assertion(am_game_host(), "Net_player->flags & NETINFO_FLAG_GAME_HOST");
    if (!am_game_host() || team < 0 || team >= MULTI_TVT_TEAM_COUNT) {
        return;
    }
    multi_packet_builder packet(PKT_SLOT_UPDATE);
    packet.add_ubyte(TS_CODE_PLAYER_UPDATE);
    packet.add_ubyte(static_cast<ubyte>(team));
    packet.add_short(static_cast<short>(sound));
    add_slot_entries(packet, team);
    // A host that is also the master reaches everybody directly. Otherwise the packet goes out
    // over its own connection and the standalone server passes it on in process_slot_update.
    if (multi_am_master()) {
        net_send_to_all_reliable(packet.data(), packet.size());
    } else {
        net_send_reliable(Net_player, packet.data(), packet.size());
    }
}

// Finds the slot of a ship from its place in its wing. Either output may be null; those given are
// -1 when the function returns false.
bool multi_ts_team_and_slot(const char* ship_name, int* team, int* slot)
{
    if (team != nullptr) {
        *team = -1;
    }
    if (slot != nullptr) {
        *slot = -1;
    }
    const parse_object* pobj = ship_name != nullptr ? parse_object_by_name(ship_name) : nullptr;
    if (pobj == nullptr || pobj->pos_in_wing < 0) {
        return false;
    }
    int found = -1;
    if (team_game()) {
        // In a team game the position in the wing is itself the slot.
        found = pobj->pos_in_wing;
    } else {
        for (int i = 0; i < MAX_STARTING_WING_SLOTS; ++i) {
            if (pobj->wingnum >= 0 && Starting_wings[i] == pobj->wingnum) {
                // The starting wings lie one after another in the table: position 1 in the second
                // starting wing (i = 1) gives slot MULTI_TS_TEAM_SLOTS + 1.
                found = pobj->pos_in_wing + MULTI_TS_TEAM_SLOTS * i;
                break;
            }
        }
    }
    if (!slot_in_range(found)) {
        return false;
    }
    if (team != nullptr) {
        *team = pobj->team;
    }
    if (slot != nullptr) {
        *slot = found;
    }
    return true;
}

// The index of the matching wing name is the team. Only the start of the ship name is compared, so
// what follows the wing name doesn't matter; a name that matches no wing gives 0.
int multi_ts_wing_team(const char* ship_name)
{
    if (ship_name == nullptr) {
        return 0;
    }
    for (int i = 0; i < MAX_TVT_WINGS; ++i) {
        const std::size_t length = std::strlen(Team_vs_team_wing_names[i]);
        // An empty wing name is skipped, because comparing zero characters would match any ship.
        if (length > 0 && strnicmp_ascii(ship_name, Team_vs_team_wing_names[i], length) == 0) {
            return i;
        }
    }
    return 0;
}

void multi_ts_release_departed()
{
    for (int team = 0; team < MULTI_TVT_TEAM_COUNT; ++team) {
        multi_ts_team_info& t = Multi_ts_team[team];
        for (int slot = 0; slot < MULTI_TS_NUM_SLOTS; ++slot) {
            net_player_record* np = t.multi_ts_player[slot];
            if (np == nullptr || MULTI_CONNECTED(*np)) {
                continue;
            }
            // The pointer is cleared even when the slot has no ship, as the record must not stay
            // in use through this table.
            t.multi_ts_player[slot] = nullptr;
            // A client's slots follow the host's updates, which may name a
            // player for a slot without a ship here.
            object* objp = slot_object(team, slot);
            if (objp == nullptr) {
                log_printf_category("Network", "Freed slot %d of team %d has no ship\n", slot, team);
            } else {
                object_flags flags = objp->flags;
                flags.remove(Object::Object_Flags::Player_ship);
                // The ship stays in the mission and is marked as one a player could take. A player
                // move, by contrast, leaves the vacated ship with neither flag.
                flags.set(Object::Object_Flags::Could_be_player);
                obj_set_flags(objp, flags);
            }
        }
    }
}

// Makes the mission's ships match the final selection: slots with a class get that class and its
// weapons, slots left without one lose their ship, and unused slots are not touched.
void multi_ts_create_ships()
{
    Assertion(!standalone(), "!(Game_mode & GM_STANDALONE_SERVER)");
    if (standalone()) {
        return;
    }
    for (int team = 0; team < MULTI_TVT_TEAM_COUNT; ++team) {
        for (int slot = 0; slot < MULTI_TS_NUM_SLOTS; ++slot) {
            object* objp = slot_object(team, slot);
            if (objp == nullptr || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
                continue;
            }
            const int state = Multi_ts_team[team].multi_ts_flag[slot];
            const loadout_slot& wss = Wss_slots_teams[team][slot];
            const int shipnum = objp->instance;
            if (state >= 0) {
                Assertion(wss.ship_class >= 0, "Wss_slots_teams[idx][s_idx].ship_class >= 0");
                if (wss.ship_class < 0 || wss.ship_class >= ship_info_size()) {
                    continue;
                }
                // The type is changed only if it differs, but the weapons are applied in either
                // case, since they can be chosen without changing the ship.
                if (Ships[shipnum].ship_info_index != wss.ship_class) {
                    change_ship_type(shipnum, wss.ship_class, 0);
                }
                apply_slot_to_ship_weapons(&Ships[shipnum].weapons, &wss);
            } else if (state == MULTI_TS_NO_CLASS) {
                log_printf_category("Network", "Removing the unwanted ship %s\n", Ships[shipnum].ship_name);
                // The exit record and the wing cleanup use the ship's entry, so both come before
                // the object is deleted.
                ship_record_exit(&Ships[shipnum], static_cast<int>(Ship::Exit_Flags::Player_deleted));
                const int wingnum = Ships[shipnum].wingnum;
                if (wingnum >= 0 && wingnum < Num_wings) {
                    ship_wing_cleanup(shipnum, &Wings[wingnum]);
                }
                obj_delete(OBJ_INDEX(objp));
                // Later lookups through slot_object then find no ship instead of whatever takes
                // over the object number.
                Multi_ts_team[team].multi_ts_objnum[slot] = -1;
            }
        }
    }
}

void multi_ts_refresh_wing_slots()
{
    if (Ss_pool == nullptr || Ss_wings == nullptr) {
        return;
    }
    rebuild_ship_choice_list();
    // The states are renewed before the loop, which marks the slots by them.
    multi_ts_init_flags();
    const multi_ts_team_info& t = Multi_ts_team[local_team()];
    for (int slot = 0; slot < MULTI_TS_NUM_SLOTS; ++slot) {
        if (t.multi_ts_flag[slot] == MULTI_TS_UNUSED) {
            continue;
        }
        if (t.multi_ts_flag[slot] == MULTI_TS_NO_CLASS) {
            mark_slot_open(slot);
        } else {
            mark_slot_filled(slot);
        }
    }
    refresh_ship_select();
}

void send_wss_request_packet(short player_id, int v0, int v1, int v2, int v3, int v4, int v5, int v6,
    net_player_record* pl)
{
    if (Net_player == nullptr || !(Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    multi_packet_builder packet(PKT_POST_SYNC_PLAYER);
    packet.add_short(player_id);
    for (int value : {v0, v1, v2, v3, v4, v5, v6}) {
        packet.add_int(value);
    }
    // Without a recipient the request goes out over the local player's own connection. Naming one
    // is for the standalone server, which passes a client's request on to the game host.
    if (pl == nullptr) {
        net_send_reliable(Net_player, packet.data(), packet.size());
        return;
    }
    Assertion(standalone(), "Game_mode & GM_STANDALONE_SERVER");
    if (standalone()) {
        net_send_reliable(pl, packet.data(), packet.size());
    }
}

void send_wss_update_packet(int team, const ubyte* data, int size)
{
    Assertion(size <= WSS_UPDATE_DATA_MAX, "size <= (MAX_PACKET_SIZE - 10)");
    // process_wss_update refuses the same sizes and teams, so data beyond these limits is dropped
    // here and not sent in vain.
    if (data == nullptr || size < 0 || size > WSS_UPDATE_DATA_MAX || team < 0 || team >= MULTI_TVT_TEAM_COUNT ||
        Net_player == nullptr) {
        log_printf("Loadout update of %d bytes not sent\n", size);
        return;
    }
    multi_packet_builder packet(PKT_WSS_UPDATE);
    packet.add_ubyte(static_cast<ubyte>(team));
    packet.add_ushort(static_cast<ushort>(size));
    packet.add_bytes(data, size);
    if (multi_am_master()) {
        net_send_to_all_reliable(packet.data(), packet.size());
    } else {
        net_send_reliable(Net_player, packet.data(), packet.size());
    }
}

// The three handlers are private to this file, so packets reach them only after this call.
void multi_team_select_register_packets()
{
    multi_register_packet_handler(PKT_SLOT_UPDATE, process_slot_update);
    multi_register_packet_handler(PKT_POST_SYNC_PLAYER, process_post_sync_player);
    multi_register_packet_handler(PKT_WSS_UPDATE, process_wss_update);
}
