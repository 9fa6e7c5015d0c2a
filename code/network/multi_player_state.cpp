/*
 * Builds and reads the packets that keep participants' states in step. A client reports its own
 * entry to the master, which stores it and sends the full list back out; in the other direction
 * the master sends each client the pause state or its ship's condition, scaled to percentages.
 * Senders and handlers are pairs that must agree on field order, since the packets carry no field
 * names. The handlers are reached through multi_player_state_register_packets, which must run
 * before such packets can be processed.
 */
#include "network/multi_player_state.h"

#include "network/multi.h"
#include "network/multi_create.h"
#include "network/multi_local.h"
#include "network/multi_msgs_local.h"
#include "network/multi_mvtracker.h"
#include "network/multi_packet.h"
#include "network/multi_pause.h"
#include "network/multi_send.h"
#include "network/multi_team.h"

#include "ai/ai.h"
#include "hud/hudthrottle.h"
#include "mission/missionparse.h"
#include "missionui/loadout.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

#include <algorithm>

// Points into Ss_wings_teams and owns nothing. The list is rebuilt by each team entry list that is
// accepted.
std::vector<slot_wing_entry*> Multi_team_entry_slots;

namespace {

bool in_mission()
{
    return (Game_mode & GM_IN_MISSION) != 0;
}

// ---- PKT_NETPLAYER_UPDATE ----

constexpr ubyte ENTRY_MARK = 0;
// Ends the list in place of another entry mark. The readers test for this value alone, so any
// other mark is taken as the start of an entry.
constexpr ubyte LIST_END = 0xFF;

// The game host's states a standalone server follows.
constexpr int STATE_HOST_SETUP = 17;
constexpr int STATE_FORMING = 18;

// One entry is 16 bytes: the mark, a two-byte id, three four-byte integers and a closing zero that
// the reader drops. A change here must be matched in process_netplayer_update, in its skipping
// loop too.
void add_entry(multi_packet_builder& packet, short id, int state, int ship_class, int tracker_id)
{
    packet.add_ubyte(ENTRY_MARK);
    packet.add_ushort(static_cast<ushort>(id));
    packet.add_int(state);
    packet.add_int(ship_class);
    packet.add_int(tracker_id);
    packet.add_ubyte(0);
}

// Entries are applied one by one as they are read, so those before a broken one stay applied. The
// master accepts just the sender's own entry and then relays the whole table; a client takes what
// the server lists about the others.
void process_netplayer_update(multi_packet_reader& reader, header_info* hinfo)
{
    const bool master = multi_am_master();
    if (!master && !multi_from_server(hinfo)) {
        // Still consumed, up to its end.
        while (!reader.failed() && reader.get_ubyte() != LIST_END) {
            // The rest of an entry after its mark: 2 + 4 + 4 + 4 + 1 bytes.
            reader.get_bytes(15);
        }
        return;
    }
    net_player_record* last = nullptr;
    while (!reader.failed()) {
        const ubyte mark = reader.get_ubyte();
        if (reader.failed() || mark == LIST_END) {
            break;
        }
        const short id = static_cast<short>(reader.get_ushort());
        const int state = reader.get_int();
        const int ship_class = reader.get_int();
        const int tracker_id = reader.get_int();
        reader.get_ubyte();
        // A cut-off entry is dropped whole, and the master then relays nothing for this packet.
        if (reader.failed()) {
            return;
        }
        // A client speaks for itself only.
        if (master && id != hinfo->id) {
            continue;
        }
        // Ids without a record are passed over. So is the local record, whose state is set on this
        // machine and would otherwise be overwritten by an older echo from the server.
        const int index = net_player_index_by_id(id);
        if (index < 0 || &Net_players[index] == Net_player) {
            continue;
        }
        net_player_record& np = Net_players[index];
        const int old_state = np.state;
        np.tracker_player_id = tracker_id;
        np.p_info.ship_class = ship_class;
        np.state = state;
        // Tested against the state before the write, so the team update goes out on the step from
        // 0 to 1 and not for every repeated report of state 1.
        if (old_state == 0 && state == 1 && (Netgame.type_flags & NG_TYPE_TEAM)) {
            multi_team_send_update();
        }
        last = &np;
    }
    if (reader.failed()) {
        return;
    }
    // A null argument addresses everybody, so one client's change reaches the others through the
    // full list.
    if (master) {
        multi_send_netplayer_update(nullptr);
    }
    // Only an update whose last applied entry is the host's moves the game state. The setup state
    // is taken over unconditionally, while forming does not pull the game back out of mission
    // sync.
    if ((Game_mode & GM_STANDALONE_SERVER) && last != nullptr && last == Netgame.host) {
        if (last->state == STATE_HOST_SETUP) {
            Netgame.game_state = NG_STATE_HOST_SETUP;
        } else if (last->state == STATE_FORMING && Netgame.game_state != NG_STATE_MISSION_SYNC) {
            Netgame.game_state = NG_STATE_FORMING;
        }
    }
}

// ---- PKT_CLIENT_UPDATE ----

constexpr ubyte CLIENT_PAUSED = 0x1;
// The two flags announce optional sections of the packet. The sender sets at most one of them, as
// a paused game sends no ship state; the reader copes with both together.
constexpr ubyte CLIENT_SHIP_STATE = 0x2;

// A client with any of these flags gets no ship section, because it has no ship of its own to be
// told about or is still joining.
constexpr int CLIENT_NO_SHIP_STATE = NETINFO_FLAG_INGAME_JOIN | NETINFO_FLAG_OBSERVER | NETINFO_FLAG_OBS_PLAYER |
                                     NETINFO_FLAG_OBSERVER_ONLY | NETINFO_FLAG_RESPAWN_PENDING;

// Gives a whole percentage that fits one byte. The fraction is cut off, so 0.4 of 100 becomes 0;
// values above the maximum are kept up to 255, so 150 of 100 stays 150. A maximum of zero or less
// gives 0 instead of a division by it.
int percent_of(float value, float maximum)
{
    if (maximum <= 0.0f || value <= 0.0f) {
        return 0;
    }
    const float percent = value / maximum * 100.0f;
    return std::max(0, std::min(255, static_cast<int>(percent)));
}

// Writes the section that read_ship_state reads, in the same order: hull, quadrants, subsystems,
// threats, energy, ammunition. Each list is preceded by its count, so the reader can find the next
// field without knowing the ship.
void add_ship_state(multi_packet_builder& packet, net_player_record& pl, object& objp)
{
    ship& shipp = Ships[objp.instance];
    int hull = percent_of(objp.hull_strength, shipp.ship_max_hull_strength);
    if (hull == 0 && objp.hull_strength > 0.0f) {
        hull = 1; // alive shows as alive
    }
    packet.add_ubyte(static_cast<ubyte>(hull));
    // Limited by the vector's real size as well, so that a larger n_quadrants cannot index past
    // its end.
    const int quadrants = std::max(0, std::min(objp.n_quadrants, static_cast<int>(objp.shield_quadrant.size())));
    packet.add_ubyte(static_cast<ubyte>(std::min(quadrants, 255)));
    // Each quadrant is measured against its equal part of the full shield: with a maximum of 400
    // and four quadrants, a quadrant at 50 is sent as 50 percent of 100.
    const float share = quadrants > 0 ? shipp.ship_max_shield_strength / static_cast<float>(quadrants) : 0.0f;
    for (int i = 0; i < quadrants && i < 255; ++i) {
        packet.add_ubyte(static_cast<ubyte>(percent_of(objp.shield_quadrant[static_cast<std::size_t>(i)], share)));
    }
    // Collected first because the count has to precede the values. The subsystem list is circular
    // and ends when the walk is back at its head.
    std::vector<ubyte> subsystems;
    for (ship_subsys* ss = shipp.subsys_list.next; ss != nullptr && ss != &shipp.subsys_list; ss = ss->next) {
        subsystems.push_back(static_cast<ubyte>(percent_of(ss->current_hits, ss->max_hits)));
    }
    packet.add_ushort(static_cast<ushort>(subsystems.size()));
    for (ubyte percent : subsystems) {
        packet.add_ubyte(percent);
    }
    // Must come before the flags are read on the next line, so that the byte sent is current.
    hud_update_threats(pl.m_player);
    packet.add_ubyte(static_cast<ubyte>(pl.m_player->threat_flags));
    packet.add_float(shipp.weapon_energy);
    const int banks = std::max(0, std::min(shipp.weapons.num_secondary_banks, SHIP_BANK_SECONDARIES));
    packet.add_ubyte(static_cast<ubyte>(banks));
    for (int i = 0; i < banks; ++i) {
        packet.add_short(static_cast<short>(shipp.weapons.secondary_bank_ammo[i]));
    }
}

// The ship state of a client update as read; applied only once all of it was.
struct client_ship_state {
    int hull = 0;
    std::vector<int> quadrants;
    std::vector<int> subsystems;
    int threats = 0;
    float weapon_energy = 0.0f;
    std::vector<int> ammo;
};

// Does not check for failure itself: the caller must test the reader before using the result. The
// counts come from the packet, but a one-byte or two-byte field bounds each list to 255 or 65535
// elements.
void read_ship_state(multi_packet_reader& reader, client_ship_state& state)
{
    state.hull = reader.get_ubyte();
    state.quadrants.resize(reader.get_ubyte());
    for (int& q : state.quadrants) {
        q = reader.get_ubyte();
    }
    state.subsystems.resize(reader.get_ushort());
    for (int& s : state.subsystems) {
        s = reader.get_ubyte();
    }
    state.threats = reader.get_ubyte();
    state.weapon_energy = reader.get_float();
    state.ammo.resize(reader.get_ubyte());
    for (int& a : state.ammo) {
        a = reader.get_short();
    }
}

// Turns the percentages back into absolute values using this machine's own maxima: hull 25 with a
// maximum of 200 becomes 50. Precision is therefore one percent of the maximum. Player_obj and
// Player_ship must not be null, which the caller checks.
void apply_ship_state(const client_ship_state& state)
{
    object& objp = *Player_obj;
    ship& shipp = *Player_ship;
    objp.hull_strength = static_cast<float>(state.hull) * shipp.ship_max_hull_strength / 100.0f;
    const int quadrants = std::min(objp.n_quadrants, static_cast<int>(objp.shield_quadrant.size()));
    if (quadrants > 0) {
        const float share = shipp.ship_max_shield_strength / static_cast<float>(quadrants);
        // Quadrants are matched by position, and if the counts differ just the common ones are
        // written.
        const int applied = std::min(quadrants, static_cast<int>(state.quadrants.size()));
        for (int i = 0; i < applied; ++i) {
            objp.shield_quadrant[static_cast<std::size_t>(i)] =
                static_cast<float>(state.quadrants[static_cast<std::size_t>(i)]) * share / 100.0f;
        }
    }
    // Only a list that matches the ship's own is the ship's.
    const ship_info* sip = shipp.ship_info_index >= 0 && shipp.ship_info_index < static_cast<int>(Ship_info.size())
                               ? &Ship_info[static_cast<std::size_t>(shipp.ship_info_index)]
                               : nullptr;
    // Subsystems are sent without names and matched by position alone. With a different count the
    // positions would mean other subsystems, so the list is then ignored as a whole.
    if (sip != nullptr && static_cast<int>(state.subsystems.size()) == sip->n_subsystems) {
        std::size_t i = 0;
        for (ship_subsys* ss = shipp.subsys_list.next; ss != nullptr && ss != &shipp.subsys_list && i <
             state.subsystems.size(); ss = ss->next, ++i) {
            ss->current_hits = static_cast<float>(state.subsystems[i]) * ss->max_hits / 100.0f;
        }
        // The totals depend on the hits just written, so they are recomputed after the loop.
        ship_recompute_subsystem_totals(&shipp);
    }
    // The float arrives unscaled, unlike the percentages, so it passes a check first; a refused
    // value leaves the present energy in place.
    if (multi_value_ok(state.weapon_energy, MULTI_AMOUNT_LIMIT)) {
        shipp.weapon_energy = state.weapon_energy;
    }
    const int banks = std::min(static_cast<int>(state.ammo.size()), SHIP_BANK_SECONDARIES);
    for (int i = 0; i < banks; ++i) {
        shipp.weapons.secondary_bank_ammo[i] = state.ammo[static_cast<std::size_t>(i)];
    }
    if (Player != nullptr) {
        Player->threat_flags = state.threats;
    }
}

// Reads the whole packet before it changes anything. The optional sections must be read under the
// flags that announced them, or the loss figure behind them would be taken from the wrong bytes.
void process_client_update(multi_packet_reader& reader, header_info* hinfo)
{
    const ubyte flags = reader.get_ubyte();
    short pauser = -1;
    if (flags & CLIENT_PAUSED) {
        pauser = static_cast<short>(reader.get_ushort());
    }
    client_ship_state state;
    if (flags & CLIENT_SHIP_STATE) {
        read_ship_state(reader, state);
    }
    const int loss = reader.get_int();
    if (reader.failed() || !multi_from_server(hinfo) || Net_player == nullptr) {
        return;
    }
    if (flags & CLIENT_PAUSED) {
        const int index = net_player_index_by_id(pauser);
        // An id that matches no record, such as the -1 sent when the pauser is unknown, clears the
        // pauser.
        Multi_pause_pauser = index >= 0 ? &Net_players[index] : nullptr;
    }
    // Checked again on this side, as the local player may have lost the ship or still be joining
    // when the packet arrives.
    if ((flags & CLIENT_SHIP_STATE) && !(Net_player->flags & NETINFO_FLAG_INGAME_JOIN) && Player_ship != nullptr &&
        Player_obj != nullptr) {
        apply_ship_state(state);
    }
    Net_player->client_loss_percent = loss;
    // An open popup holds off the change of pause state. Nothing is lost by that, because each
    // update carries the flag and a later one brings the state in line.
    if (!popup_is_active() &&
        !(Net_player->flags & (NETINFO_FLAG_OBSERVER_ONLY | NETINFO_FLAG_RESPAWN_PENDING))) {
        if (flags & CLIENT_PAUSED) {
            multi_pause_enter();
        } else {
            multi_pause_leave();
        }
    }
}

// ---- PKT_OBSERVER_UPDATE ----

void process_observer_update(multi_packet_reader& reader, header_info* hinfo)
{
    // The 10 position bytes and 6 orientation bytes match the 16-byte buffer in
    // multi_send_observer_update. They are copied because the pack function also writes into its
    // buffer when packing, while the reader's bytes are const.
    const ubyte* packed_pos = reader.get_bytes(10);
    vec3d pos = vmd_zero_vector;
    if (packed_pos != nullptr) {
        ubyte copy[10];
        std::copy(packed_pos, packed_pos + 10, copy);
        multi_pack_unpack_position(false, copy, &pos);
    }
    const ubyte* packed_orient = reader.get_bytes(6);
    angles a{};
    if (packed_orient != nullptr) {
        ubyte copy[6];
        std::copy(packed_orient, packed_orient + 6, copy);
        multi_pack_unpack_orient(false, copy, &a);
    }
    const ushort target_signature = reader.get_ushort();
    // One check covers the three reads above; nothing has been stored yet.
    if (reader.failed()) {
        return;
    }
    net_player_record* np = multi_sender_of(hinfo);
    if (np == nullptr || np->m_player == nullptr || !(np->flags & NETINFO_FLAG_OBSERVER)) {
        return;
    }
    // Only an observer's viewpoint moves this way, never a ship.
    const int objnum = np->m_player->objnum;
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_OBSERVER) {
        return;
    }
    object& objp = Objects[objnum];
    objp.pos = pos;
    vm_matrix_from_angles(&objp.orient, &a);
    // The view is stored in the record as well as the object, so both describe the same viewpoint.
    np->view_position = objp.pos;
    np->view_orientation = objp.orient;
    // Signature 0 stands for no target. That and a signature with no object here both store -1.
    const object* target = target_signature != 0 ? multi_object_by_signature(target_signature) : nullptr;
    np->oo_target_objnum = target != nullptr ? OBJ_INDEX(target) : -1;
}

// ---- PKT_PACKET_LOSS_REPORT ----

void process_packet_loss_report(multi_packet_reader& reader, header_info* hinfo)
{
    const int received = reader.get_int();
    if (reader.failed() || !multi_am_master()) {
        return;
    }
    net_player_record* np = multi_sender_of(hinfo);
    if (np == nullptr) {
        return;
    }
    np->received_bytes = received;
    // A negative count is kept in the record but yields no percentage, and the sent count goes on
    // growing until a usable report arrives.
    if (received < 0) {
        return;
    }
    // With nothing sent since the last report nothing was lost.
    if (np->sent_bytes <= 0) {
        np->loss_percent = 0;
    } else {
        // With 1000 bytes sent and 750 received, 0.75 was kept and the loss is 25 percent.
        const float kept = static_cast<float>(received) / static_cast<float>(np->sent_bytes);
        np->loss_percent = static_cast<int>((1.0f - kept) * 100.0f);
    }
    // Starts the count for the next report; without this the next percentage would be measured
    // against bytes of earlier intervals too.
    np->sent_bytes = 0;
}

// ---- PKT_STORE_STATS ----

void process_store_stats(multi_packet_reader& reader, header_info* hinfo)
{
    // The same packet travels twice on a standalone server: from the game host to the server, then
    // from the server to the clients, which act on it. The standalone branch passes the decision
    // on without keeping or tossing anything itself.
    const int accepted = reader.get_ubyte();
    if (reader.failed()) {
        return;
    }
    if (Game_mode & GM_STANDALONE_SERVER) {
        // Only the game host decides.
        const net_player_record* np = multi_sender_of(hinfo);
        if (np == nullptr || !(np->flags & NETINFO_FLAG_GAME_HOST)) {
            return;
        }
        log_printf_category("Network", "Standalone received store stats packet - rebroadcasting..\n");
        multi_send_store_stats(accepted);
        return;
    }
    if (multi_am_master() || !multi_from_server(hinfo)) {
        return;
    }
    // Values other than 1 and 0 are ignored here, though multi_send_store_stats writes nothing
    // else.
    if (accepted == 1) {
        multi_stats_accept();
    } else if (accepted == 0) {
        multi_stats_toss();
    }
}

// ---- PKT_TEAM_ENTRY_LIST ----

void process_team_entry_list(multi_packet_reader& reader, header_info* hinfo)
{
    const int teams = std::max(Num_teams, 1);
    // Outside team games the local player uses the first list.
    const int local_team = Net_player != nullptr && (Netgame.type_flags & NG_TYPE_TEAM) ? Net_player->p_info.team : 0;
    std::vector<int> kept;
    for (int team = 0; team < teams; ++team) {
        const int count = reader.get_int();
        // An entry takes four bytes, so a count above a quarter of the largest packet cannot be
        // true. Refusing it here also keeps the loop below from running on a nonsensical count.
        if (reader.ran_out() || count < 0 || count > MAX_PACKET_SIZE / 4) {
            reader.refuse();
            return;
        }
        for (int i = 0; i < count; ++i) {
            const int index = reader.get_int();
            // Lists beyond the receiver's are read and passed over.
            if (team == local_team && team < MULTI_TEAM_ENTRY_TEAMS && i < MULTI_TEAM_ENTRY_MAX) {
                kept.push_back(index);
            }
        }
    }
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    if (local_team < 0 || local_team >= MULTI_TEAM_ENTRY_TEAMS || local_team >= teams) {
        return;
    }
    select_loadout_team(local_team);
    // Cleared only after the packet was read completely and its sender checked, so a bad packet
    // leaves the previous list standing.
    Multi_team_entry_slots.clear();
    for (int index : kept) {
        if (index < 0 || index >= MAX_WING_BLOCKS * MAX_WING_BLOCK_SLOTS) {
            continue;
        }
        // The index counts slots across the blocks. If a block had 4 slots, index 6 would be block
        // 1, slot 2. Indices out of range were skipped above, so the list can be shorter than the
        // one received.
        Multi_team_entry_slots.push_back(
            &Ss_wings_teams[local_team][index / MAX_WING_BLOCK_SLOTS].entries[index % MAX_WING_BLOCK_SLOTS]);
    }
}

} // namespace

// In a mission the packet goes unreliably and may be lost; elsewhere it goes over the reliable
// connection. A client addresses its own record, which carries the connection to the server.
void multi_send_netplayer_update(net_player_record* pl)
{
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_NETPLAYER_UPDATE);
    if (multi_am_master()) {
        for (const net_player_record& np : Net_players) {
            // Joins that are not announced yet are left out, so the others do not hear of them.
            if (multi_announced(np)) {
                add_entry(packet, np.player_id, np.state, np.p_info.ship_class, np.tracker_player_id);
            }
        }
    } else {
        Assertion(pl == nullptr, "pl == NULL");
        // The client's tracker id comes from the global, not from its record.
        add_entry(packet, Net_player->player_id, Net_player->state, Net_player->p_info.ship_class, Multi_tracker_id);
    }
    packet.add_ubyte(LIST_END);
    if (!multi_am_master()) {
        if (in_mission()) {
            net_send_unreliable(Net_player, packet.data(), packet.size());
        } else {
            net_send_reliable(Net_player, packet.data(), packet.size());
        }
        return;
    }
    if (pl != nullptr) {
        if (in_mission()) {
            net_send_unreliable(pl, packet.data(), packet.size());
        } else {
            net_send_reliable(pl, packet.data(), packet.size());
        }
    } else if (in_mission()) {
        net_send_to_all_unreliable(packet.data(), packet.size());
    } else {
        net_send_to_all_reliable(packet.data(), packet.size());
    }
}

// Sends the pause flag or the ship section, never both, and the loss percentage in either case.
// The object's type and instance are checked first because add_ship_state uses the instance as an
// index into Ships.
void multi_send_client_update(net_player_record* pl)
{
    if (!MULTIPLAYER_MASTER || pl == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_CLIENT_UPDATE);
    ubyte flags = 0;
    object* objp = nullptr;
    if (Multi_pause_active) {
        flags |= CLIENT_PAUSED;
    } else if (in_mission() && !(pl->flags & CLIENT_NO_SHIP_STATE) && pl->m_player != nullptr) {
        const int objnum = pl->m_player->objnum;
        if (objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type == OBJ_SHIP && Objects[objnum].instance >= 0 &&
            Objects[objnum].instance < MAX_SHIPS) {
            objp = &Objects[objnum];
            flags |= CLIENT_SHIP_STATE;
        }
    }
    packet.add_ubyte(flags);
    if (flags & CLIENT_PAUSED) {
        Assertion(Multi_pause_pauser != nullptr, "Multi_pause_pauser != NULL");
        // Without a pauser, -1 travels as 65535 and becomes -1 again when the receiver casts it to
        // short.
        packet.add_ushort(static_cast<ushort>(Multi_pause_pauser != nullptr ? Multi_pause_pauser->player_id : -1));
    }
    if (objp != nullptr) {
        add_ship_state(packet, *pl, *objp);
    }
    packet.add_int(pl->loss_percent);
    net_send_unreliable(pl, packet.data(), packet.size());
}

void multi_send_observer_update()
{
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr || multi_am_master() ||
        !(Net_player->flags & NETINFO_FLAG_OBSERVER) || Player_obj == nullptr || Player_obj->type != OBJ_OBSERVER) {
        return;
    }
    multi_packet_builder packet(PKT_OBSERVER_UPDATE);
    ubyte packed[16];
    vec3d pos = Player_obj->pos;
    // The return value is the number of bytes used, which places the orientation directly behind
    // the position.
    int used = multi_pack_unpack_position(true, packed, &pos);
    angles a{};
    vm_matrix_to_angles(&a, &Player_obj->orient);
    used += multi_pack_unpack_orient(true, packed + used, &a);
    packet.add_bytes(packed, used);
    // Stays 0 without a target, which the master reads as no target.
    ushort target = 0;
    if (Player_ai != nullptr && Player_ai->target_objnum >= 0 && Player_ai->target_objnum < MAX_OBJECTS) {
        target = Objects[Player_ai->target_objnum].net_signature;
    }
    packet.add_ushort(target);
    net_send_unreliable(Net_player, packet.data(), packet.size());
}

void multi_send_packet_loss_report()
{
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr || multi_am_master()) {
        return;
    }
    multi_packet_builder packet(PKT_PACKET_LOSS_REPORT);
    packet.add_int(Net_player->received_bytes);
    net_send_reliable(Net_player, packet.data(), packet.size());
}

void multi_send_store_stats(int accepted)
{
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_STORE_STATS);
    // Reduces any nonzero decision to 1, the one value a client takes as acceptance.
    packet.add_ubyte(accepted != 0 ? 1 : 0);
    multi_send_to_other_side(packet.data(), packet.size());
}

// Two packets are registered without a role, because both the master and a client have a branch
// for them. The others name the side that handles them.
void multi_player_state_register_packets()
{
    multi_register_packet_handler(PKT_NETPLAYER_UPDATE, process_netplayer_update);
    multi_register_packet_handler(PKT_CLIENT_UPDATE, process_client_update, multi_packet_role::Client);
    multi_register_packet_handler(PKT_OBSERVER_UPDATE, process_observer_update, multi_packet_role::Master);
    multi_register_packet_handler(PKT_PACKET_LOSS_REPORT, process_packet_loss_report, multi_packet_role::Master);
    multi_register_packet_handler(PKT_STORE_STATS, process_store_stats);
    multi_register_packet_handler(PKT_TEAM_ENTRY_LIST, process_team_entry_list, multi_packet_role::Client);
}
