/*
 * Carries the mission set-up between the machines: ship classes and banks, loadout slots, who
 * flies which ship, button presses and changes of host or captain. The send functions pack shared
 * state such as Net_players, Ships and Wss_slots_teams; the handlers registered at the end read a
 * packet into locals, check the read and the sender, and only then change that state. On a
 * standalone server the game host makes the set-up: the server asks for it, applies the answer and
 * passes it on. Fields travel in order without names, so a sender and its handler must change
 * together.
 */
#include "network/multi_mission_setup.h"

#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_local.h"
#include "network/multi_packet.h"
#include "network/multi_player_state.h"
#include "network/multi_players.h"
#include "network/multi_send.h"
#include "network/multi_sw.h"
#include "network/vlnet2.h"

#include "hud/hudets.h"
#include "hud/hudmessage.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "missionui/loadout.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <vector>

namespace {

// The two lists use opposite marks: here 255 opens an entry and 0 ends the list, while in the
// player settings 0 opens and 255 ends. Sender and handler share these constants.
constexpr ubyte OBJECT_SLOT_ENTRY = 255;
constexpr ubyte OBJECT_SLOTS_END = 0;
constexpr ubyte PLAYER_SETTINGS_ENTRY = 0;
constexpr ubyte PLAYER_SETTINGS_END = 255;
// The counts travel in one unsigned byte, which holds 255 at most; a list of 256 would be
// announced as 0.
constexpr int MAX_LISTED_SHIPS = 255;

// Flags byte of a player ship in PKT_POST_SYNC_DATA.
constexpr ubyte SYNC_PRIMARY_LINKED = 0x1;
constexpr ubyte SYNC_SECONDARY_DUAL = 0x2;
constexpr ubyte SYNC_PLAYER_SHIP = 0x4;

bool am_game_host()
{
    return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST) != 0;
}

bool standalone()
{
    return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

// The record of the packet's sender, null when no connected record has its
// address.
net_player_record* sender_of(const header_info* hinfo)
{
    // The sender is known by its address alone, never by an id in the packet, so a packet cannot
    // name someone else as its sender.
    const int index = find_player_by_address(&hinfo->addr);
    return index >= 0 ? &Net_players[index] : nullptr;
}

bool from_game_host(const header_info* hinfo)
{
    const net_player_record* sender = sender_of(hinfo);
    return sender != nullptr && (sender->flags & NETINFO_FLAG_GAME_HOST) != 0;
}

// The master to pl or to all; anyone else to the server.
void send_setup(net_player_record* pl, const multi_packet_builder& packet)
{
    if (multi_am_master()) {
        if (pl != nullptr) {
            net_send_reliable(pl, packet.data(), packet.size());
        } else {
            net_send_to_all_reliable(packet.data(), packet.size());
        }
    } else if (Net_player != nullptr) {
        // On a client its own record stands for the link to the server, so pl is not looked at
        // here.
        net_send_reliable(Net_player, packet.data(), packet.size());
    }
}

bool ship_class_known(int ship_class)
{
    return ship_class >= 0 && ship_class < ship_info_size();
}

bool weapon_class_known(int weapon)
{
    return weapon >= 0 && weapon < weapon_info_size();
}

ship* ship_of(object* objp)
{
    // Takes null, so the result of a signature lookup can be passed in directly. The range test
    // keeps a bad instance from indexing outside Ships.
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

template <typename F>
void for_each_ship_object(F f)
{
    // The list is a ring around its head node, so the walk ends when it is back at the head. The
    // next link is read after f returns; f must therefore not delete the ship it is given, but
    // note it for later.
    for (ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (so->objnum < 0 || so->objnum >= MAX_OBJECTS) {
            continue;
        }
        object& obj = Objects[so->objnum];
        if (ship_of(&obj) != nullptr) {
            f(obj);
        }
    }
}

// ---- PKT_POST_SYNC_DATA ----

struct synced_ship {
    // The ship's net signature, which names it alike on all machines, where object and ship
    // numbers may differ.
    ushort signature = 0;
    int ship_class = -1;
};

// One ship's weapon state as read from the packet, kept apart from the ship until all ships of the
// packet have passed banks_fit. ets packs three energy indices of four bits: shield in bits 8 to
// 11, weapon in 4 to 7, engine in 0 to 3.
struct synced_banks {
    ushort signature = 0;
    int primaries = 0;
    int secondaries = 0;
    ubyte current_primary = 0;
    ubyte current_secondary = 0;
    int primary[MAX_SHIP_PRIMARY_BANKS] = {};
    int secondary[MAX_SHIP_SECONDARY_BANKS] = {};
    int ammo[MAX_SHIP_SECONDARY_BANKS] = {};
    ubyte flags = 0;
    ushort ets = 0;
};

void add_post_sync_body(multi_packet_builder& packet)
{
    // The ships are gathered first because each count is written ahead of its list.
    std::vector<ushort> deleted;
    std::vector<object*> players;
    for_each_ship_object([&](object& obj) {
        // A ship marked to be killed before the mission goes on the deletion list only, even if it
        // is a player ship; otherwise the receiver would delete it and then look for it to set its
        // banks.
        if (ship_of(&obj)->flags[Ship::Ship_Flags::Kill_before_mission]) {
            if (static_cast<int>(deleted.size()) < MAX_LISTED_SHIPS) {
                deleted.push_back(obj.net_signature);
            }
        } else if (obj.flags[Object::Object_Flags::Player_ship] &&
                   static_cast<int>(players.size()) < MAX_LISTED_SHIPS) {
            players.push_back(&obj);
        }
    });
    packet.add_ubyte(static_cast<ubyte>(deleted.size()));
    for (ushort signature : deleted) {
        packet.add_ushort(signature);
    }
    packet.add_ubyte(static_cast<ubyte>(players.size()));
    for (object* objp : players) {
        const ship& s = *ship_of(objp);
        packet.add_ushort(objp->net_signature);
        packet.add_short(static_cast<short>(s.ship_info_index));
        packet.add_ubyte(static_cast<ubyte>(s.team)); // carried for the record; the teams agree already
    }
    // No second count is written: the handler reads as many bank blocks as there were ships above,
    // so both loops must walk the same list.
    for (object* objp : players) {
        const ship& s = *ship_of(objp);
        const ship_weapon_state& w = s.weapons;
        // The clamp keeps the loops inside the bank arrays and the counts within the limits beyond
        // which the handler refuses the packet.
        const int primaries = std::clamp(w.num_primary_banks, 0, MAX_SHIP_PRIMARY_BANKS);
        const int secondaries = std::clamp(w.num_secondary_banks, 0, MAX_SHIP_SECONDARY_BANKS);
        ubyte flags = 0;
        flags |= s.flags[Ship::Ship_Flags::Primary_linked] ? SYNC_PRIMARY_LINKED : 0;
        flags |= s.flags[Ship::Ship_Flags::Secondary_dual_fire] ? SYNC_SECONDARY_DUAL : 0;
        flags |= objp->flags[Object::Object_Flags::Player_ship] ? SYNC_PLAYER_SHIP : 0;
        // Indices of shield 3, weapon 5 and engine 4 give 0x354.
        const ushort ets = static_cast<ushort>(((s.ets_shield_index & 0xF) << 8) | ((s.ets_weapon_index & 0xF) << 4) |
                                               (s.ets_engine_index & 0xF));
        packet.add_ushort(objp->net_signature);
        packet.add_ubyte(static_cast<ubyte>(primaries));
        packet.add_ubyte(static_cast<ubyte>(secondaries));
        // A current bank of -1 goes out as 255, which apply_banks turns into bank 0, as it does
        // with any number past the bank count.
        packet.add_ubyte(static_cast<ubyte>(w.current_primary_bank));
        packet.add_ubyte(static_cast<ubyte>(w.current_secondary_bank));
        for (int i = 0; i < primaries; ++i) {
            packet.add_short(static_cast<short>(w.primary_bank_weapons[i]));
        }
        for (int i = 0; i < secondaries; ++i) {
            packet.add_short(static_cast<short>(w.secondary_bank_weapons[i]));
            packet.add_short(static_cast<short>(w.secondary_bank_ammo[i]));
        }
        packet.add_ubyte(flags);
        packet.add_ushort(ets);
        // The host keeps the owner's bank state with its record.
        const int owner = multi_am_master() ? net_player_index_for_object(OBJ_INDEX(objp)) : -1;
        // The index is negative on a machine that is not the master and for a ship that no
        // participant flies; nothing is stored then.
        if (owner >= 0) {
            net_player_server_info& info = Net_players[owner].s_info;
            info.cur_primary_bank = static_cast<ubyte>(w.current_primary_bank);
            info.cur_secondary_bank = static_cast<ubyte>(w.current_secondary_bank);
            // Only the two link bits are kept; the player-ship bit is no part of the link status.
            info.cur_link_status = flags & (SYNC_PRIMARY_LINKED | SYNC_SECONDARY_DUAL);
            info.ship_ets = ets;
        }
    }
}

// The bank counts a ship of the class may carry, each bank holding a class
// of its kind: a primary bank no missile, a secondary bank a missile. Firing
// a bank of any other class stops the game at an assertion.
bool banks_fit(const synced_banks& b, int ship_class)
{
    // Tested first, because the class is used as an index into Ship_info just below.
    if (!ship_class_known(ship_class)) {
        return false;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(ship_class)];
    // Fewer banks than the class allows are accepted; only an excess is refused.
    if (b.primaries > sip.primary_bank_count || b.secondaries > sip.secondary_bank_count) {
        return false;
    }
    const auto is_missile = [](int weapon) { return Weapon_info[static_cast<std::size_t>(weapon)].subtype == WP_MISSILE; };
    for (int i = 0; i < b.primaries; ++i) {
        // The range test must stand before is_missile, which indexes Weapon_info with the number.
        // An empty bank sent as -1 fails here as well.
        if (!weapon_class_known(b.primary[i]) || is_missile(b.primary[i])) {
            return false;
        }
    }
    for (int i = 0; i < b.secondaries; ++i) {
        if (!weapon_class_known(b.secondary[i]) || !is_missile(b.secondary[i])) {
            return false;
        }
    }
    return true;
}

void apply_banks(object* objp, const synced_banks& b)
{
    // The object must be a ship, as the result is used without a test, and the banks must have
    // passed banks_fit, since the counts and classes are stored as they come.
    ship& s = *ship_of(objp);
    ship_weapon_state& w = s.weapons;
    w.num_primary_banks = b.primaries;
    w.num_secondary_banks = b.secondaries;
    for (int i = 0; i < b.primaries; ++i) {
        w.primary_bank_weapons[i] = b.primary[i];
    }
    for (int i = 0; i < b.secondaries; ++i) {
        w.secondary_bank_weapons[i] = b.secondary[i];
        w.secondary_bank_ammo[i] = std::max(b.ammo[i], 0);
    }
    // With two primary banks a current bank of 0 or 1 is kept, while 2 or 255 becomes 0, so the
    // choice does not point past the banks just stored.
    w.current_primary_bank = b.current_primary < b.primaries ? b.current_primary : 0;
    w.current_secondary_bank = b.current_secondary < b.secondaries ? b.current_secondary : 0;
    // Both link flags follow the packet in either direction, so a ship linked here is unlinked
    // when the bit is clear.
    s.flags.set(Ship::Ship_Flags::Primary_linked, (b.flags & SYNC_PRIMARY_LINKED) != 0);
    s.flags.set(Ship::Ship_Flags::Secondary_dual_fire, (b.flags & SYNC_SECONDARY_DUAL) != 0);
    // The packet can make a ship a player ship but cannot take that away, as a clear bit changes
    // nothing. The flags are changed on a copy and handed to obj_set_flags, the way object flags
    // are set in this code.
    if (b.flags & SYNC_PLAYER_SHIP) {
        object_flags flags = objp->flags;
        flags.set(Object::Object_Flags::Player_ship);
        obj_set_flags(objp, flags);
    }
    // Indices beyond the energy table read as its ends.
    s.ets_shield_index = std::min((b.ets >> 8) & 0xF, MAX_ENERGY_INDEX);
    s.ets_weapon_index = std::min((b.ets >> 4) & 0xF, MAX_ENERGY_INDEX);
    s.ets_engine_index = std::min(b.ets & 0xF, MAX_ENERGY_INDEX);
}

void process_post_sync_data(multi_packet_reader& reader, header_info* hinfo)
{
    // The first byte separates the two forms: nonzero is a bare request without a body, 0 is
    // followed by the data.
    const bool request = reader.get_ubyte() != 0;
    if (request) {
        // The server asks its game host for the data.
        if (!reader.failed() && !multi_am_master() && am_game_host() && multi_from_server(hinfo)) {
            multi_send_post_sync_data(nullptr, false);
        }
        return;
    }
    // The count is one byte, so even a damaged packet makes at most 255 entries. Reading past the
    // end is not noticed in these loops but by the failed() test further down, before any value is
    // used.
    std::vector<ushort> deleted(reader.get_ubyte());
    for (ushort& signature : deleted) {
        signature = reader.get_ushort();
    }
    std::vector<synced_ship> ships(reader.get_ubyte());
    for (synced_ship& s : ships) {
        s.signature = reader.get_ushort();
        s.ship_class = reader.get_short();
        // The team byte is not used, but it must be read, or every field after it would be taken
        // from the wrong place.
        reader.get_ubyte();
    }
    std::vector<synced_banks> banks(ships.size());
    for (synced_banks& b : banks) {
        b.signature = reader.get_ushort();
        b.primaries = reader.get_ubyte();
        b.secondaries = reader.get_ubyte();
        // This cannot wait for the check after the reading: the loops below store into arrays of
        // exactly these sizes and would run past them.
        if (b.primaries > MAX_SHIP_PRIMARY_BANKS || b.secondaries > MAX_SHIP_SECONDARY_BANKS) {
            log_printf_category("Network", "Post sync data with %d primary and %d secondary banks refused\n",
                b.primaries, b.secondaries);
            reader.refuse();
            return;
        }
        b.current_primary = reader.get_ubyte();
        b.current_secondary = reader.get_ubyte();
        for (int i = 0; i < b.primaries; ++i) {
            b.primary[i] = reader.get_short();
        }
        for (int i = 0; i < b.secondaries; ++i) {
            b.secondary[i] = reader.get_short();
            b.ammo[i] = reader.get_short();
        }
        b.flags = reader.get_ubyte();
        b.ets = reader.get_ushort();
    }
    if (reader.failed()) {
        return;
    }
    // The master takes it from its game host only, a client from its server.
    if (multi_am_master() ? !from_game_host(hinfo) : !multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring post sync data from a machine that may not send it\n");
        return;
    }

    // Every player ship must be known and fit its banks before anything
    // changes.
    std::vector<object*> objects(ships.size(), nullptr);
    for (std::size_t i = 0; i < ships.size(); ++i) {
        object* objp = multi_object_by_signature(ships[i].signature);
        object* bank_objp = multi_object_by_signature(banks[i].signature);
        if (ship_of(objp) == nullptr || ship_of(bank_objp) == nullptr || !ship_class_known(ships[i].ship_class)) {
            log_printf_category("Network", "Ignoring post sync data naming an unknown ship (net_sig: %u)\n",
                static_cast<unsigned>(ship_of(objp) == nullptr ? ships[i].signature : banks[i].signature));
            return;
        }
        objects[i] = objp;
        // The bank block carries its own signature, so its class is looked up and not taken from
        // entry i. The class sent in this packet counts before the present one, because it will be
        // applied first: a ship going from class 4 to 7 has its banks judged against 7.
        int bank_class = ship_of(bank_objp)->ship_info_index;
        for (const synced_ship& s : ships) {
            if (s.signature == banks[i].signature) {
                bank_class = s.ship_class;
            }
        }
        if (!banks_fit(banks[i], bank_class)) {
            log_printf_category("Network",
                "Post sync data gives ship %u more banks than its class has or a class its bank cannot fire; "
                "refused\n",
                static_cast<unsigned>(banks[i].signature));
            reader.refuse();
            return;
        }
    }

    for (ushort signature : deleted) {
        object* objp = multi_object_by_signature(signature);
        // A ship missing here is skipped and the rest goes on, since being gone is what the packet
        // asks for.
        if (ship_of(objp) == nullptr) {
            log_printf_category("Network",
                "Couldn't find object by net signature for ship delete in post sync data packet\n");
            continue;
        }
        // The ships deleted are those killed before the mission, never the
        // one this machine flies: its controls would act on an object gone.
        if (objp == Player_obj) {
            log_printf_category("Network", "Post sync data names this machine's own ship for deletion; it stays\n");
            continue;
        }
        obj_delete(OBJ_INDEX(objp));
    }
    for (std::size_t i = 0; i < ships.size(); ++i) {
        object* objp = objects[i];
        if (ship_of(objp) == nullptr) {
            continue; // deleted above
        }
        ship& s = *ship_of(objp);
        // Classes change before the banks are stored, so that the banks land on the class they
        // were checked against.
        if (s.ship_info_index != ships[i].ship_class) {
            change_ship_type(objp->instance, ships[i].ship_class, 0);
        }
        log_printf_category("Network", "idx: %d, ship_count: %d, sinfo_index: %u, ts_index: %u, net_sig: %u\n",
            static_cast<int>(i), static_cast<int>(ships.size()), static_cast<unsigned>(ships[i].ship_class),
            static_cast<unsigned>(objp->instance), static_cast<unsigned>(ships[i].signature));
    }
    for (const synced_banks& b : banks) {
        // Looked up again by signature, as the ship may have been among those deleted above.
        object* objp = multi_object_by_signature(b.signature);
        if (ship_of(objp) != nullptr) {
            apply_banks(objp, b);
        }
    }
    if (multi_am_master()) {
        // A standalone server passes its game host's data on to the others.
        multi_send_post_sync_data(nullptr, false);
    }
}

// ---- PKT_PLAYER_SETTINGS ----

void process_player_settings(multi_packet_reader& reader, header_info* hinfo)
{
    struct setting {
        short id;
        int team;
        int slot;
        int ship_class;
    };
    std::vector<setting> settings;
    // The entry mark is 0, so an exhausted reader that yields 0 would look like one more entry;
    // ran_out() is what ends the loop then.
    while (reader.get_ubyte() == PLAYER_SETTINGS_ENTRY && !reader.ran_out()) {
        setting s{};
        s.id = reader.get_short();
        s.team = reader.get_int();
        s.slot = reader.get_ubyte();
        s.ship_class = reader.get_short();
        // Entries beyond the limit are still read but not kept, so that the reader goes on to the
        // end mark.
        if (static_cast<int>(settings.size()) < MAX_LISTED_SHIPS) {
            settings.push_back(s);
        }
    }
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    for (const setting& s : settings) {
        const int index = net_player_index_by_id(s.id);
        // Only this entry is passed over when the id is unknown or the team out of range; the
        // other players' settings still apply.
        if (index < 0 || s.team < 0 || s.team >= MAX_TVT_TEAMS) {
            log_printf_category("Network", "Ignoring the settings of player %d on team %d\n", s.id, s.team);
            continue;
        }
        net_player_record& np = Net_players[index];
        np.p_info.team = s.team;
        // A slot of -1 is sent as 255, which is no valid slot and so becomes -1 again. An unknown
        // class becomes -1 in the same way, so later code sees either a usable index or -1.
        np.p_info.ship_index = s.slot < MAX_WSS_SLOTS ? s.slot : -1;
        np.p_info.ship_class = ship_class_known(s.ship_class) ? s.ship_class : -1;
    }
}

// ---- PKT_WEAPON_SLOTS ----

void process_weapon_slots(multi_packet_reader& reader, header_info* hinfo)
{
    const int team = reader.get_ubyte();
    // The sender writes the team twice; the second copy is read only to stay in step with it.
    reader.get_ubyte();
    const int mode = reader.get_ubyte();
    // A request ends after this byte and has no counts. It is answered only by a client that is
    // the game host, and only when its own server asks.
    if (mode == WEAPON_SLOTS_REQUEST) {
        if (!reader.failed() && !multi_am_master() && am_game_host() && multi_from_server(hinfo) && team < MAX_TVT_TEAMS) {
            multi_send_weapon_slots(team, nullptr, false);
        }
        return;
    }
    const int slots = reader.get_ubyte();
    const int banks = reader.get_ubyte();
    // Checked before the reading starts, as all three numbers index fixed arrays below.
    if (team >= MAX_TVT_TEAMS || slots > MAX_WSS_SLOTS || banks > LOADOUT_BANKS) {
        log_printf_category("Network", "Weapon slots of team %d with %d slots of %d banks refused\n", team, slots, banks);
        reader.refuse();
        return;
    }
    loadout_slot read[MAX_WSS_SLOTS] = {};
    for (int s = 0; s < slots; ++s) {
        read[s].ship_class = reader.get_short();
        for (int b = 0; b < banks; ++b) {
            read[s].wep[b] = reader.get_short();
            read[s].wep_count[b] = reader.get_short();
        }
    }
    if (reader.failed()) {
        return;
    }
    // A master takes slots only as a standalone server and only from its game host; a master that
    // plays itself accepts them from nobody. A client listens to its server alone.
    if (multi_am_master() ? !(standalone() && from_game_host(hinfo)) : !multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring weapon slots from a machine that may not send them\n");
        return;
    }
    log_printf_category("Network", "Weapon slots packet\n");
    for (int s = 0; s < slots; ++s) {
        // Slots beyond the count sent keep what they held, whereas in a slot that was sent the
        // banks beyond the bank count are emptied.
        loadout_slot& into = Wss_slots_teams[team][s];
        into.ship_class = ship_class_known(read[s].ship_class) ? read[s].ship_class : -1;
        for (int b = 0; b < LOADOUT_BANKS; ++b) {
            const bool known = b < banks && weapon_class_known(read[s].wep[b]);
            // Class and count are set together: an unknown weapon gives -1 with a count of 0, so
            // no ammunition is left on an empty bank.
            into.wep[b] = known ? read[s].wep[b] : -1;
            into.wep_count[b] = known ? std::max(read[s].wep_count[b], 0) : 0;
        }
    }
    if (multi_am_master()) {
        multi_send_weapon_slots(team, nullptr, false);
    }
}

// ---- PKT_OBJECT_SLOTS ----

void process_object_slots(multi_packet_reader& reader, header_info* hinfo)
{
    struct assignment {
        short id;
        ushort signature;
        int ship_class;
        int team;
    };
    std::vector<assignment> list;
    while (reader.get_ubyte() == OBJECT_SLOT_ENTRY && !reader.failed()) {
        assignment a{};
        a.id = reader.get_short();
        a.signature = reader.get_ushort();
        a.ship_class = reader.get_short();
        a.team = reader.get_ubyte();
        // A bad team refuses the whole packet here, while the player settings pass over the single
        // entry.
        if (a.team >= MAX_TVT_TEAMS) {
            log_printf_category("Network", "Object slots naming team %d refused\n", a.team);
            reader.refuse();
            return;
        }
        // There cannot be more assignments than participants, so any further ones are read and
        // dropped.
        if (static_cast<int>(list.size()) < MAX_PLAYERS) {
            list.push_back(a);
        }
    }
    // Net_player is tested here because its state is set at the end, after the assignments have
    // been made.
    if (reader.failed() || Net_player == nullptr) {
        return;
    }
    if (multi_am_master() ? !(standalone() && from_game_host(hinfo)) : !multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring object slots from a machine that may not send them\n");
        return;
    }
    for (const assignment& a : list) {
        const int index = net_player_index_by_id(a.id);
        if (index < 0) {
            log_printf_category("Network", "Error looking up player for object/slot assignment!!\n");
            continue;
        }
        if (standalone() && index == 0) {
            continue; // the server's own record flies nothing
        }
        object* objp = multi_object_by_signature(a.signature);
        // The ship must also have a parse object under its name. An entry whose ship cannot be
        // found is skipped, and the rest of the list is still applied.
        if (ship_of(objp) == nullptr || parse_object_by_name(ship_of(objp)->ship_name) == nullptr) {
            log_printf_category("Network", "Could not retrieve net object for signature %d!\n", a.signature);
            continue;
        }
        if (!ship_class_known(a.ship_class)) {
            continue;
        }
        multi_bind_participant_ship(index, objp, a.ship_class);
        Net_players[index].p_info.team = a.team;
        object_flags flags = objp->flags;
        // The ship now has its pilot, so it stops being merely open to one. Both flags change on
        // one copy and take effect in a single call.
        flags.remove(Object::Object_Flags::Could_be_player);
        flags.set(Object::Object_Flags::Player_ship);
        obj_set_flags(objp, flags);
    }
    if (standalone()) {
        // The packet is passed on as it came, with the number of bytes read as its length. Unlike
        // the weapon slots it goes back to the game host too, which thus runs this handler as a
        // client and reaches the acknowledged state below.
        net_send_to_all_reliable(reader.packet(), reader.offset());
    }
    // Set even when single entries were skipped: the state says that the assignments were handled,
    // not that each one fitted.
    Net_player->state = NETPLAYER_STATE_SLOTS_ACK;
    multi_send_netplayer_update(nullptr);
}

// ---- PKT_BUTTON_INFO ----

// Whether the stamp is new for the record; a new one is kept.
bool take_button_stamp(net_player_server_info& info, int stamp)
{
    // The last MULTI_BUTTON_STAMPS stamps are kept in a ring. A press that arrives twice with the
    // same stamp acts once, and when the ring is full the next stamp replaces the oldest.
    for (int s : info.button_stamps) {
        if (s == stamp) {
            return false;
        }
    }
    // A position outside the ring starts again at 0 and is not used as an index.
    const int at = info.button_stamp_next >= 0 && info.button_stamp_next < MULTI_BUTTON_STAMPS ? info.button_stamp_next : 0;
    info.button_stamps[at] = stamp;
    info.button_stamp_next = (at + 1) % MULTI_BUTTON_STAMPS;
    return true;
}

void process_button_info(multi_packet_reader& reader, header_info* hinfo)
{
    const int stamp = reader.get_int();
    const int count = reader.get_ubyte();
    // Refused before the loop below, which would otherwise write past words.
    if (count > MULTI_BUTTON_WORDS) {
        log_printf_category("Network", "Button info with %d words refused\n", count);
        reader.refuse();
        return;
    }
    // Starts as zeros because the sender leaves out trailing zero words; those not sent must read
    // as no button.
    int words[MULTI_BUTTON_WORDS] = {};
    for (int i = 0; i < count; ++i) {
        words[i] = reader.get_int();
    }
    if (reader.failed() || Net_player == nullptr) {
        return;
    }
    if (!multi_am_master()) {
        // What reaches a client is the master's echo of that client's own press, so it is applied
        // to Net_player.
        if (multi_from_server(hinfo)) {
            multi_apply_button_info(Net_player, words, true);
        }
        return;
    }
    net_player_record* sender = sender_of(hinfo);
    // The stamp is tested last because the test also stores it: a packet turned away for another
    // reason must not use up a place in the ring.
    if (sender == nullptr || sender == Net_player || (sender->flags & NETINFO_FLAG_OBSERVER) ||
        !take_button_stamp(sender->s_info, stamp)) {
        return;
    }
    // The press came unreliably, but the echo goes back reliably and unchanged to its sender, who
    // acts on it.
    net_send_reliable(sender, reader.packet(), reader.offset());
    multi_apply_button_info(sender, words, false);
}

// ---- PKT_HOST_CAPTAIN_CHANGE ----

void process_host_captain_change(multi_packet_reader& reader, header_info* hinfo)
{
    const short id = reader.get_short();
    const int kind = reader.get_ubyte();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    const int index = net_player_index_by_id(id);
    if (kind == MULTI_CAPTAIN_CHANGE_HOST) {
        // The flag comes off every record first, so that at most one participant holds it
        // afterwards.
        for (net_player_record& np : Net_players) {
            np.flags &= ~NETINFO_FLAG_GAME_HOST;
        }
        // A new host who is not among the known players leaves the game without one, so this
        // machine leaves it with the host-left error.
        if (index < 0) {
            multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_HOST_LEFT);
            return;
        }
        net_player_record& np = Net_players[index];
        np.flags |= NETINFO_FLAG_GAME_HOST;
        Netgame.host = &np;
        HUD_printf(XSTR("%s is the new game host", -1), np.m_player != nullptr ? np.m_player->callsign : "");
        return;
    }
    if (index < 0) {
        log_printf_category("Network", "Ignoring a new captain of id %d, who is not in the game\n", id);
        return;
    }
    const net_player_record& np = Net_players[index];
    // Teams count from 0 in the records and from 1 on the screen, so team 0 shows as team 1. A new
    // captain is only announced here; no record changes.
    HUD_printf(XSTR("%s is the new captain of team %d", -1), np.m_player != nullptr ? np.m_player->callsign : "",
        np.p_info.team + 1);
}

} // namespace

void multi_send_post_sync_data(net_player_record* pl, bool std_request)
{
    if (Net_player == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_POST_SYNC_DATA);
    // A request is one byte to the game host, whatever pl says. While no host is known the call
    // falls through and sends the server's own data.
    if (standalone() && std_request && Netgame.host != nullptr) {
        packet.add_ubyte(1);
        net_send_reliable(Netgame.host, packet.data(), packet.size());
        return;
    }
    // An ordinary client has no say in the set-up, so the call does nothing there and callers need
    // not test for it.
    if (!multi_am_master() && !am_game_host()) {
        return;
    }
    packet.add_ubyte(0);
    add_post_sync_body(packet);
    send_setup(pl, packet);
}

void multi_send_player_settings(net_player_record* pl)
{
    if (!multi_am_master()) {
        return;
    }
    multi_packet_builder packet(PKT_PLAYER_SETTINGS);
    for (const net_player_record& np : Net_players) {
        // A participant the others have not been told of would be an unknown id to them.
        if (!multi_announced(np)) {
            continue;
        }
        packet.add_ubyte(PLAYER_SETTINGS_ENTRY);
        packet.add_short(np.player_id);
        packet.add_int(np.p_info.team);
        packet.add_ubyte(static_cast<ubyte>(np.p_info.ship_index));
        packet.add_short(static_cast<short>(np.p_info.ship_class));
    }
    packet.add_ubyte(PLAYER_SETTINGS_END);
    send_setup(pl, packet);
}

void multi_send_weapon_slots(int team, net_player_record* pl, bool short_form)
{
    if (Net_player == nullptr || team < 0 || team >= MAX_TVT_TEAMS) {
        return;
    }
    // The short form means something on a standalone server only; anywhere else the full slots are
    // sent in spite of it.
    const bool request = standalone() && short_form;
    multi_packet_builder packet(PKT_WEAPON_SLOTS);
    packet.add_ubyte(static_cast<ubyte>(team));
    // The team is written a second time because the handler reads two bytes before the mode.
    packet.add_ubyte(static_cast<ubyte>(team));
    packet.add_ubyte(static_cast<ubyte>(request ? WEAPON_SLOTS_REQUEST : WEAPON_SLOTS_FULL));
    if (request) {
        // Without a host the request is dropped, and the full form is not sent in its place.
        if (Netgame.host != nullptr) {
            net_send_reliable(Netgame.host, packet.data(), packet.size());
        }
        return;
    }
    if (!multi_am_master() && !am_game_host()) {
        return;
    }
    packet.add_ubyte(static_cast<ubyte>(MAX_WSS_SLOTS));
    packet.add_ubyte(static_cast<ubyte>(LOADOUT_BANKS));
    // Every slot and bank is sent, empty ones included, so a receiver's table for the team is
    // replaced completely.
    for (const loadout_slot& slot : Wss_slots_teams[team]) {
        packet.add_short(static_cast<short>(slot.ship_class));
        for (int b = 0; b < LOADOUT_BANKS; ++b) {
            packet.add_short(static_cast<short>(slot.wep[b]));
            packet.add_short(static_cast<short>(slot.wep_count[b]));
        }
    }
    // This route is for a broadcast only. A named recipient, or a server without a known host,
    // takes the common way below.
    if (multi_am_master() && standalone() && pl == nullptr && Netgame.host != nullptr) {
        // The game host made them: the others get them.
        net_send_to_all_reliable(packet.data(), packet.size(), Netgame.host);
        return;
    }
    send_setup(pl, packet);
}

void multi_send_object_slots()
{
    if (!multi_am_master() && !am_game_host()) {
        return;
    }
    multi_packet_builder packet(PKT_OBJECT_SLOTS);
    for (const net_player_record& np : Net_players) {
        // The standalone server's own record and observers fly nothing, so they get no entry.
        if (!multi_announced(np) || MULTI_STANDALONE(np) || (np.flags & NETINFO_FLAG_OBSERVER)) {
            continue;
        }
        const int objnum = np.m_player != nullptr ? np.m_player->objnum : -1;
        packet.add_ubyte(OBJECT_SLOT_ENTRY);
        packet.add_short(np.player_id);
        // A participant without an object is listed with signature 0, so the entry keeps its full
        // length and the reader stays in step.
        packet.add_ushort(objnum >= 0 && objnum < MAX_OBJECTS ? Objects[objnum].net_signature : 0);
        packet.add_short(static_cast<short>(np.p_info.ship_class));
        packet.add_ubyte(static_cast<ubyte>(np.p_info.team));
    }
    packet.add_ubyte(OBJECT_SLOTS_END);
    send_setup(nullptr, packet);
}

void multi_send_button_info(const int words[4], int stamp)
{
    if (Net_player == nullptr || multi_am_master() || words == nullptr) {
        return;
    }
    int count = MULTI_BUTTON_WORDS;
    // Only zeros at the end are cut: {5, 0, 2, 0} goes out as three words with the middle zero
    // kept, and four zeros go out as a count of 0.
    while (count > 0 && words[count - 1] == 0) {
        --count;
    }
    multi_packet_builder packet(PKT_BUTTON_INFO);
    packet.add_int(stamp);
    packet.add_ubyte(static_cast<ubyte>(count));
    for (int i = 0; i < count; ++i) {
        packet.add_int(words[i]);
    }
    net_send_unreliable(Net_player, packet.data(), packet.size());
}

void multi_send_host_captain_change(short player_id, int kind)
{
    if (!multi_am_master()) {
        return;
    }
    multi_packet_builder packet(PKT_HOST_CAPTAIN_CHANGE);
    packet.add_short(player_id);
    packet.add_ubyte(static_cast<ubyte>(kind));
    net_send_to_all_reliable(packet.data(), packet.size());
}

void multi_send_sw_std(int code, const char* text)
{
    if (Net_player == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_SW_STD);
    packet.add_ubyte(static_cast<ubyte>(code));
    // Only these two codes carry text, cut to 255 characters; a null text goes out as an empty
    // string.
    if (code == SW_STD_START || code == SW_STD_BAD) {
        char kept[256];
        multi_copy_text(kept, sizeof(kept), text);
        packet.add_string(kept);
    }
    if (!multi_am_master()) {
        // A client may only send the start, and the master anything but the start. The condition
        // is tested again after the assertion, so a wrong code is not sent even where the
        // assertion does not stop the program.
        Assertion(code == SW_STD_START, "code == SW_STD_START");
        if (code == SW_STD_START) {
            net_send_reliable(Net_player, packet.data(), packet.size());
        }
        return;
    }
    Assertion(code != SW_STD_START, "code != SW_STD_START");
    // The master's answers go to the game host alone, so without one there is nobody to send them
    // to.
    Assertion(Netgame.host != nullptr, "Netgame.host != NULL");
    if (code != SW_STD_START && Netgame.host != nullptr) {
        net_send_reliable(Netgame.host, packet.data(), packet.size());
    }
}

void multi_mission_setup_register_packets()
{
    // Two handlers are bound to the client role, since only the master sends their packets. The
    // others are registered for both sides and tell them apart themselves with multi_am_master.
    multi_register_packet_handler(PKT_POST_SYNC_DATA, process_post_sync_data);
    multi_register_packet_handler(PKT_PLAYER_SETTINGS, process_player_settings, multi_packet_role::Client);
    multi_register_packet_handler(PKT_WEAPON_SLOTS, process_weapon_slots);
    multi_register_packet_handler(PKT_OBJECT_SLOTS, process_object_slots);
    multi_register_packet_handler(PKT_BUTTON_INFO, process_button_info);
    multi_register_packet_handler(PKT_HOST_CAPTAIN_CHANGE, process_host_captain_change, multi_packet_role::Client);
}
