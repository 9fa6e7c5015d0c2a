/*
 * Brings a machine into a mission that is already running. On the master a per-frame walk takes
 * each joiner through the mission file, the load, the ship list, the post-sync data and the start,
 * and each step waits for the state the joiner reports back. On the joiner the ship list replaces
 * the locally loaded ships, updates refresh the open ones, and a request for a ship ends in a
 * grant or a denial; an observer enters without a ship. The requested signature, the list flag and
 * the used parse objects belong to one join and are reset between joins.
 */
#include "network/multi_ingame.h"

#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_kick.h"
#include "network/multi_local.h"
#include "network/multi_mission_setup.h"
#include "network/multi_netgame.h"
#include "network/multi_obj.h"
#include "network/multi_observer.h"
#include "network/multi_packet.h"
#include "network/multi_player_state.h"
#include "network/multi_players.h"
#include "network/multi_screens.h"
#include "network/multi_send.h"
#include "network/multi_team_select.h"
#include "network/multi_xfer.h"
#include "network/vlnet2.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/string_copy.h"
#include "hud/hudets.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missionhotkey.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "missionui/loadout.h"
#include "missionui/loadout_moves.h"
#include "object/object.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "stats/scoring.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Joining machine: the ship asked for, and whether a ship list has replaced
// the loaded mission's ships yet.
ushort Requested_signature = 0;
// Set by the first accepted packet of a ship list and kept through the rest of a split list, so
// that the later packets add ships and do not delete those already made.
bool Ship_list_received = false;
// The parse objects the ship lists made ships of since the loaded ships
// went: each makes one ship.
std::vector<const parse_object*> Listed_parse_objects;

// The kick reason of a joiner whose mission file did not arrive.
constexpr int KICK_REASON_BAD_XFER = 1;
// The popup of a denied request.
constexpr int DENY_POPUP_FLAGS = POPUP_FLAG_BODY_SECOND_FONT | POPUP_FLAG_AFFIRMATIVE_PICTURE;

// Whether the local machine is joining a game in progress.
bool joining()
{
    // False again as soon as the flag is cleared by a grant or by entering as an observer; from
    // then on late ship lists and grants are ignored.
    return Net_player != nullptr && !multi_am_master() && (Net_player->flags & NETINFO_FLAG_INGAME_JOIN) != 0;
}

// Gives null for a null object, another object type or an instance outside Ships. Callers use it
// as their test that an object found by a signature from the wire really is a ship.
ship* ship_of(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

// Keeps the two flags opposite: a flown ship is no longer open to a request. Since process_request
// grants only ships with Could_be_player, this is what keeps a second joiner from getting the same
// ship.
void set_player_flown(object* objp, bool flown)
{
    object_flags flags = objp->flags;
    flags.set(Object::Object_Flags::Could_be_player, !flown);
    flags.set(Object::Object_Flags::Player_ship, flown);
    obj_set_flags(objp, flags);
}

// Gives the participant at the index the ship. The ship's name came from
// the server's list: one no parse object of this mission has cannot be
// bound to a pilot, and is logged instead.
void bind_listed_ship(int index, object* objp)
{
    const ship* shipp = ship_of(objp);
    if (shipp == nullptr) {
        return;
    }
    // The pilot's binding goes through the parse object, looked up by the ship's current name, so
    // the name must already be the one from the server's list.
    if (parse_object_by_name(shipp->ship_name) == nullptr) {
        log_printf_category("Network", "Ship %s has no parse object, so no participant can fly it\n",
                            shipp->ship_name);
        return;
    }
    multi_bind_participant_ship(index, objp, shipp->ship_info_index);
}

// Whether the ship has a flag the wire's 64 positions cannot carry.
bool flags_beyond_64(const ship_flagset& flags)
{
    // Positions 0 to 63 fit the 64-bit value that to_u64 gives; the search starts at the first
    // that does not.
    for (int i = 64; i < static_cast<int>(Ship::Ship_Flags::NUM_VALUES); ++i) {
        if (flags[static_cast<Ship::Ship_Flags>(i)]) {
            return true;
        }
    }
    return false;
}

// A bank's ammunition as the grant carries it: the tables may give a bank
// more than the byte holds, which is sent as the most it can.
ubyte ammo_byte(int ammo, const char* ship_name)
{
    // With 8-bit bytes, 254 rounds go out unchanged, 255 and 300 both go out as 254, and a
    // negative count goes out as 0. The value 255 itself is not sent.
    if (ammo >= UCHAR_MAX) {
        log_printf_category("Network", "Ship %s has %d rounds in a bank, sent as %d\n", ship_name, ammo, UCHAR_MAX - 1);
        return UCHAR_MAX - 1;
    }
    return static_cast<ubyte>(ammo < 0 ? 0 : ammo);
}

// The low half goes first and get_u64 reads in the same order: 0x0000000100000002 is sent as 2,
// then 1.
void add_u64(multi_packet_builder& packet, std::uint64_t value)
{
    packet.add_uint(static_cast<uint>(value & 0xFFFFFFFFu));
    packet.add_uint(static_cast<uint>(value >> 32));
}

std::uint64_t get_u64(multi_packet_reader& reader)
{
    // Two statements fix the order of the reads; inside one expression the language would leave it
    // open which call runs first. The halves are widened to 64 bits here, so that the shift by 32
    // below is defined.
    const std::uint64_t low = reader.get_uint();
    const std::uint64_t high = reader.get_uint();
    return low | (high << 32);
}

// ---- The master's join steps ----

void watch_mission_transfer(int index)
{
    // Polls the joiner's mission file transfer. Success sets MISSION_OK, which opens the load step
    // in join_steps; failure and timeout end in a kick. Another status changes nothing and is
    // looked at again next frame.
    net_player_record& np = Net_players[index];
    const int status = multi_xfer_status(np.s_info.xfer_handle);
    if (status == MULTI_XFER_SUCCESS) {
        np.flags |= NETINFO_FLAG_MISSION_OK;
        multi_xfer_release(np.s_info.xfer_handle);
        np.s_info.xfer_handle = -1;
    } else if (status == MULTI_XFER_FAIL || status == MULTI_XFER_TIMEDOUT) {
        // The handle is given back and forgotten before the kick, while the record still belongs
        // to this joiner.
        multi_xfer_release(np.s_info.xfer_handle);
        np.s_info.xfer_handle = -1;
        multi_kick_participant(index, false, KICK_REASON_BAD_XFER);
    }
}

// Takes one joiner as far as its state allows in this frame. The state says what the joiner has
// answered, the bits of join_progress what it has been sent; both are needed, because a state
// lasts many frames while the joiner works and each step must be sent once.
void join_steps(int index)
{
    net_player_record& np = Net_players[index];
    if (np.join_progress & INGAME_JOIN_XFER_WATCHED) {
        watch_mission_transfer(index);
        // The watch may have kicked this participant; nothing more may be sent to a record that is
        // no longer connected.
        if (!MULTI_CONNECTED(np)) {
            return;
        }
    }
    // True unless the master is a standalone server. The weapon slots and the post-sync data are
    // both sent with this value.
    const bool short_form = !(Game_mode & GM_STANDALONE_SERVER);
    // MISSION_OK comes from the transfer watch above or is already on the record when no file had
    // to be sent, so a joiner that has just finished its transfer is told to load in the same
    // frame.
    if ((np.flags & NETINFO_FLAG_MISSION_OK) && !(np.join_progress & INGAME_JOIN_LOAD_SENT)) {
        multi_send_netgame_update(&np);
        multi_send_netplayer_update(&np);
        multi_send_load_mission_now(&np);
        np.join_progress |= INGAME_JOIN_LOAD_SENT;
    }
    if (np.state == NETPLAYER_STATE_JOIN_LOADED && !(np.join_progress & INGAME_JOIN_SHIPS_SENT)) {
        // The slots go ahead of the ship list because the joiner applies them to the listed ships
        // in finish_ship_list; sent later, the ships would take whatever its slots held before.
        for (int team = 0; team < Num_teams; ++team) {
            multi_send_weapon_slots(team, &np, short_form);
        }
        // Covers the time from the sending of the ship list until the joiner reports that its
        // ships are made, where the flag is cleared again.
        Netgame.flags |= NG_FLAG_INGAME_JOINING_CRITICAL;
        multi_ingame_send_ship_list(&np);
        np.join_progress |= INGAME_JOIN_SHIPS_SENT;
    }
    // The joiner takes this state at the end of finish_ship_list, so it means that the last packet
    // of the list was used.
    if (np.state == NETPLAYER_STATE_INGAME_SHIPS && !(np.join_progress & INGAME_JOIN_POST_SYNC_SENT)) {
        Netgame.flags &= ~NG_FLAG_INGAME_JOINING_CRITICAL;
        multi_send_post_sync_data(&np, short_form);
        np.join_progress |= INGAME_JOIN_POST_SYNC_SENT;
    } else if (np.state == NETPLAYER_STATE_INGAME_POST_SYNC && !(np.join_progress & INGAME_JOIN_START_SENT)) {
        // The start goes while the record still joins, so that it carries the
        // game state an observer reads from it.
        Assertion(Net_player->flags & NETINFO_FLAG_AM_MASTER, "Net_player->flags & NETINFO_FLAG_AM_MASTER");
        multi_send_mission_start(&np);
        // An observer asks for no ship, so its join ends here. A pilot keeps
        // NETINFO_FLAG_INGAME_JOIN until grant_ship clears it.
        if (np.flags & NETINFO_FLAG_OBSERVER) {
            multi_obs_attach_object(&np);
            np.flags &= ~NETINFO_FLAG_INGAME_JOIN;
            Netgame.flags &= ~NG_FLAG_INGAME_JOINING_CRITICAL;
            // Called after the record's own join flag is cleared, as in grant_ship, so that this
            // participant is no longer seen as joining.
            multi_join_update_joining_flag(&np);
        }
        np.join_progress |= INGAME_JOIN_START_SENT;
    }
    // A stamp of -1 means no updates are scheduled. The next one is counted from now and not from
    // the old stamp, so a long frame is followed by one round of updates and not by several. The
    // rounds end when the join flag goes, since the record is then no longer visited.
    if (np.join_ship_update_stamp != -1 && stamp_passed(np.join_ship_update_stamp)) {
        multi_ingame_send_ship_updates(&np);
        np.join_ship_update_stamp = stamp_from_now(INGAME_SHIP_UPDATE_MS);
    }
    // This step waits for no state: it goes in the first frame in which the joiner gets this far.
    if (!(np.join_progress & INGAME_JOIN_SETTINGS_SENT)) {
        multi_send_player_settings(nullptr);
        multi_send_player_settings(&np);
        np.join_progress |= INGAME_JOIN_SETTINGS_SENT;
    }
}

// ---- The ship list ----

struct listed_ship {
    // Room for 255 characters and the terminator, the longest name the sender's assertion allows.
    char name[256] = "";
    ushort signature = 0;
    std::uint64_t ship_flags = 0;
    std::uint64_t object_flags = 0;
    int team = 0;
    // -1 is a ship in no wing; its entry carries no wave, and the wave below stays 0.
    int wingnum = -1;
    int wave = 0;
};

// A ship list entry this machine cannot use: it leaves the game rather than
// play a mission that differs from the server's.
void leave_bogus()
{
    multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_INGAME_BOGUS);
}

parse_object* find_listed_parse_object(const listed_ship& entry)
{
    // Finds what the ship is made from. A signature that belongs to a parse object settles it;
    // otherwise the ship is taken as one of a later wave and looked up in the arrival list by the
    // signature its wave counts from.
    if (parse_object* pobjp = parse_object_by_net_signature(entry.signature)) {
        return pobjp;
    }
    // Unsigned 16-bit arithmetic: any wave the server names gives a signature.
    const unsigned wave_offset = entry.wingnum >= 0 ? static_cast<unsigned>(entry.wave) - 1u : 0u;
    // A ship of wave 3 with signature 1205 is looked up as 1205 - 2 = 1203; a ship of wave 1 or in
    // no wing is looked up by its own signature.
    return arrival_list_by_net_signature(static_cast<ushort>(entry.signature - wave_offset));
}

// Creates one listed ship; false when the game must be left.
bool create_listed_ship(const listed_ship& entry)
{
    // The values come from the wire and the wing number indexes Wings just below, so they are
    // checked first. -1 is allowed as no wing. A false return makes the caller leave the game,
    // which is why nothing already written, such as a wing's wave, is put back on failure.
    if (entry.wingnum >= MAX_WINGS || entry.wingnum < -1 || entry.team < 0 || entry.team >= Num_iffs) {
        log_printf_category("Network", "Ship %s of the ship list has wing %d and team %d, which this mission lacks\n",
                            entry.name, entry.wingnum, entry.team);
        return false;
    }
    if (entry.wingnum >= 0) {
        Wings[entry.wingnum].current_wave = entry.wave;
    }
    parse_object* pobjp = find_listed_parse_object(entry);
    if (pobjp == nullptr) {
        log_printf_category("Network", "Couldn't find ship %s in either arrival list or in mission", entry.name);
        return false;
    }
    // Both ends of the range are allowed. The signature is about to be set as a ship signature, so
    // one from another range must not get through.
    if (entry.signature < SHIP_SIG_MIN || entry.signature > SHIP_SIG_MAX) {
        log_printf_category("Network", "Ship %s of the ship list has signature %d outside the ships' range\n",
                            entry.name, entry.signature);
        return false;
    }
    // A second ship of one parse object would share its formulas, which
    // each ship frees when it goes.
    if (std::find(Listed_parse_objects.begin(), Listed_parse_objects.end(), pobjp) != Listed_parse_objects.end()) {
        log_printf_category("Network", "Ship %s of the ship list names parse object %s a second time\n", entry.name,
                            pobjp->name);
        return false;
    }
    // The record outlasts the packet, so a parse object named again in a later packet of a split
    // list is caught too.
    Listed_parse_objects.push_back(pobjp);
    multi_set_network_signature(entry.signature, MULTI_SIG_SHIP);
    const int objnum = create_ship_from_parse_object(*pobjp);
    // The number is checked before it indexes Objects, so a failed creation ends in the null test
    // below.
    ship* shipp = objnum >= 0 && objnum < MAX_OBJECTS ? ship_of(&Objects[objnum]) : nullptr;
    if (shipp == nullptr) {
        log_printf_category("Network", "Could not create ship %s of the ship list\n", entry.name);
        return false;
    }
    object* objp = &Objects[objnum];
    // The master sends its object flags whole; only those in the mask are taken over, and the
    // others are passed on as clear.
    obj_set_flags(objp, object_flags::from_u64(entry.object_flags & INGAME_OBJECT_FLAG_MASK));
    // Written outright, so that the ship carries the server's signature whatever the creation gave
    // it. Requests, grants and updates find the ship by this number.
    objp->net_signature = entry.signature;
    multi_ship_record_register(objnum);
    // The server's name replaces the one the parse object gave. The team slot in finish_ship_list
    // and the pilot's parse object are both looked up by it.
    string_copy_cut(shipp->ship_name, entry.name);
    shipp->team = entry.team;
    shipp->wingnum = entry.wingnum;
    // Unlike the object flags, the ship flags are taken without a mask.
    shipp->flags = ship_flagset::from_u64(entry.ship_flags);
    return true;
}

// The end of the list: the ships take their slots' classes and weapons and
// their players, and the server hears that the list arrived.
void finish_ship_list()
{
    // Comes before the walk, which needs the ships just made to be on Ship_object_list.
    obj_commit_created_objects();
    // Marks the participants whose ship was found: each gets at most one, and the last loop can
    // tell who got none.
    bool bound[MAX_PLAYERS] = {};
    // The list is a ring whose head is not a ship, so the walk ends on coming back to the head;
    // the null test covers a list not yet linked.
    for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (so->objnum < 0 || so->objnum >= MAX_OBJECTS) {
            continue;
        }
        object* objp = &Objects[so->objnum];
        ship* shipp = ship_of(objp);
        int team = -1;
        int slot = -1;
        // A ship that holds no team slot keeps the class, weapons and flags it was created with
        // and is not matched to a pilot here.
        if (shipp == nullptr || !multi_ts_team_and_slot(shipp->ship_name, &team, &slot) || team < 0) {
            continue;
        }
        Assertion(slot != -1, "slot_index != -1");
        // The slot may change the ship's class, and the binding below passes the class on, so the
        // slot is applied first. The ship is then marked open, and a matching participant turns
        // that round.
        multi_apply_team_slot(objp);
        set_player_flown(objp, false);
        for (int i = 0; i < MAX_PLAYERS; ++i) {
            const net_player_record& np = Net_players[i];
            // At this point a participant's objnum is compared as the network signature the server
            // announced, not as an index into Objects.
            if (MULTI_CONNECTED(np) && np.m_player != nullptr && !bound[i] &&
                np.m_player->objnum == objp->net_signature) {
                bind_listed_ship(i, objp);
                set_player_flown(objp, true);
                bound[i] = true;
                break;
            }
        }
    }
    // A pilot whose announced ship was not in the list has none.
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        net_player_record& np = Net_players[i];
        // The local record is left out, as its own ship comes later with the grant. For the
        // others, a signature left in objnum could be taken for an object index, so it becomes -1,
        // no ship.
        if (MULTI_CONNECTED(np) && &np != Net_player && np.m_player != nullptr && !bound[i]) {
            np.m_player->objnum = -1;
        }
    }
    // The state is set before the send that carries it. The master's join_steps waits for it to
    // send the post-sync data.
    Net_player->state = NETPLAYER_STATE_INGAME_SHIPS;
    multi_send_netplayer_update(nullptr);
    multi_screen_append_description(XSTR("Ships packet ack (ingame)\n", 683));
}

// ---- Ship requests ----

void send_player_choice(int joiner, ushort signature)
{
    // Tells the other players which ship the joiner took. The fields after the code are read back
    // in this order by multi_ingame_process_ship_request.
    multi_packet_builder packet(PKT_INGAME_SHIP_REQUEST);
    packet.add_int(INGAME_PLAYER_CHOICE);
    packet.add_int(joiner);
    packet.add_ushort(signature);
    for (net_player_record& np : Net_players) {
        // The master has already done the work itself, and the joiner gets the full grant instead.
        if (MULTI_CONNECTED(np) && &np != Net_player && &np != &Net_players[joiner]) {
            net_send_reliable(&np, packet.data(), packet.size());
        }
    }
}

void grant_ship(int index, object* objp)
{
    // Makes the ship the joiner's on the master, then tells the joiner and after it the other
    // players. The caller must have checked that the object is a ship and that the record has a
    // player; neither is tested here.
    net_player_record& np = Net_players[index];
    ship* shipp = ship_of(objp);
    // Here objnum is an index into Objects. As it is no longer -1, a further request from the same
    // participant is denied.
    np.m_player->objnum = OBJ_INDEX(objp);
    np.flags &= ~NETINFO_FLAG_INGAME_JOIN;
    np.state = NETPLAYER_STATE_IN_MISSION;
    multi_bind_participant_ship(index, objp, shipp->ship_info_index);
    multi_record_bank_state(&np, shipp);
    // Closes the ship to the other joiners before anyone is told of the grant.
    set_player_flown(objp, true);
    multi_send_player_settings(nullptr);
    multi_oo_player_rate_reset(&np);
    multi_ingame_send_ship_request(INGAME_SR_CONFIRM, objp, &np);
    send_player_choice(index, objp->net_signature);
    multi_join_update_joining_flag(&np);
    scoring_mission_init(&np.m_player->stats);
}

void process_request(ushort signature, const header_info* hinfo)
{
    if (!multi_am_master()) {
        return;
    }
    // The asker is known by the id in the packet's header; the request itself carries only the
    // ship's signature.
    const int index = net_player_index_by_id(hinfo->id);
    if (index < 0) {
        log_printf_category("Network", "Received ingame ship request packet from unknown player!!\n");
        return;
    }
    net_player_record& np = Net_players[index];
    // The search finds connected records only.
    Assertion(MULTI_CONNECTED(np), "MULTI_CONNECTED(Net_players[player_num])");
    if (!MULTI_CONNECTED(np) || np.m_player == nullptr) {
        return;
    }
    // A pilot flies a ship through its parse object: a ship without one is
    // refused like a taken one.
    object* objp = multi_object_by_signature(signature);
    // Grants only to a pilot without a ship, and only a ship that is still open. When two joiners
    // ask for the same ship, the request handled first clears Could_be_player, so the second fails
    // this test and is denied.
    if (np.m_player->objnum == -1 && objp != nullptr && ship_of(objp) != nullptr &&
        objp->flags[Object::Object_Flags::Could_be_player] &&
        parse_object_by_name(ship_of(objp)->ship_name) != nullptr) {
        grant_ship(index, objp);
        return;
    }
    // Whatever fails the test above, an unknown signature included, is answered with a denial, so
    // that the joiner is not left waiting.
    multi_ingame_send_ship_request(INGAME_SR_DENY, nullptr, &np);
}

// Holds a grant between reading and use: it is filled completely before a ship is touched, so a
// packet that breaks off changes nothing.
struct grant_state {
    vec3d pos = {};
    matrix orient = {};
    fix mission_time = 0;
    int respawn_count = 0;
    ubyte ets[3] = {}; // weapon, shield, engine
    ubyte primary = 0;
    ubyte secondary = 0;
    std::vector<ubyte> secondary_ammo;
    std::vector<ubyte> primary_ammo;
    ubyte link = 0;
};

// Reads the fields in exactly the order in which the confirm branch of
// multi_ingame_send_ship_request writes them; the two must change together.
bool read_grant(multi_packet_reader& reader, grant_state& g)
{
    g.pos = reader.get_vector();
    g.orient = reader.get_orient();
    g.mission_time = reader.get_int();
    g.respawn_count = reader.get_int();
    for (ubyte& e : g.ets) {
        e = reader.get_ubyte();
    }
    // The sender writes a 0 here that nothing uses. It is read to keep the following fields in
    // place.
    reader.get_ubyte();
    g.primary = reader.get_ubyte();
    g.secondary = reader.get_ubyte();
    const int secondaries = reader.get_ubyte();
    // The count comes from the packet. If the bytes are not there, the list stays empty and no
    // bank is filled from it.
    if (const ubyte* ammo = reader.get_bytes(secondaries)) {
        g.secondary_ammo.assign(ammo, ammo + secondaries);
    }
    const int primaries = reader.get_ubyte();
    if (const ubyte* ammo = reader.get_bytes(primaries)) {
        g.primary_ammo.assign(ammo, ammo + primaries);
    }
    g.link = reader.get_ubyte();
    return !reader.failed();
}

// The granted ship takes the master's state; values the ship cannot hold
// (a bank it lacks, an energy index beyond the table) leave its own.
void apply_grant(object* objp, const grant_state& g)
{
    // process_confirm has already checked that the object is a ship and that the local record has
    // a player.
    ship* shipp = ship_of(objp);
    const int local = static_cast<int>(Net_player - Net_players);
    objp->pos = g.pos;
    objp->orient = g.orient;
    // The joiner's mission clock is set to the master's.
    Missiontime = g.mission_time;
    Net_player->state = NETPLAYER_STATE_IN_MISSION;
    multi_send_netplayer_update(nullptr);

    Player_obj = objp;
    Net_player->m_player->objnum = OBJ_INDEX(objp);
    set_player_flown(objp, true);
    bind_listed_ship(local, objp);
    // The slot loads the ship's weapons, so it must come before the banks and ammunition of the
    // grant are written below; afterwards it could overwrite them.
    multi_apply_team_slot(objp);

    parse_object* pobjp = parse_object_by_net_signature(objp->net_signature);
    // The field is unsigned: a count of -1 would turn into a huge number of used respawns, so
    // negative counts are left out.
    if (pobjp != nullptr && g.respawn_count >= 0) {
        pobjp->respawns_used = static_cast<uint>(g.respawn_count);
    }
    // The three indices are taken together or not at all: one beyond the table leaves all three of
    // the ship's own.
    if (g.ets[0] <= MAX_ENERGY_INDEX && g.ets[1] <= MAX_ENERGY_INDEX && g.ets[2] <= MAX_ENERGY_INDEX) {
        shipp->ets_weapon_index = g.ets[0];
        shipp->ets_shield_index = g.ets[1];
        shipp->ets_engine_index = g.ets[2];
    }
    ship_weapon_state& weapons = shipp->weapons;
    // The bank must be one the ship has. With no primary banks, no value passes.
    if (g.primary < weapons.num_primary_banks) {
        weapons.current_primary_bank = g.primary;
    }
    if (g.secondary < weapons.num_secondary_banks) {
        weapons.current_secondary_bank = g.secondary;
    }
    // A difference in bank counts is logged but does not refuse the grant. The loops below stop at
    // the smaller count: a grant with 3 secondary banks for a ship with 2 fills banks 0 and 1, and
    // the third is dropped.
    if (static_cast<int>(g.secondary_ammo.size()) != weapons.num_secondary_banks ||
        static_cast<int>(g.primary_ammo.size()) != weapons.num_primary_banks) {
        log_printf_category("Network", "Ship grant with %d secondary and %d primary banks for a ship with %d and %d\n",
                            static_cast<int>(g.secondary_ammo.size()), static_cast<int>(g.primary_ammo.size()),
                            weapons.num_secondary_banks, weapons.num_primary_banks);
    }
    for (int i = 0; i < weapons.num_secondary_banks && i < static_cast<int>(g.secondary_ammo.size()); ++i) {
        weapons.secondary_bank_ammo[i] = g.secondary_ammo[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < weapons.num_primary_banks && i < static_cast<int>(g.primary_ammo.size()); ++i) {
        weapons.primary_bank_ammo[i] = g.primary_ammo[static_cast<std::size_t>(i)];
    }
    // Bit 0 stands for linked primaries and bit 1 for dual-fire secondaries, so a link byte of 3
    // sets both. A clear bit leaves the ship's flag as it is.
    if (g.link & 0x01) {
        shipp->flags.set(Ship::Ship_Flags::Primary_linked);
    }
    if (g.link & 0x02) {
        shipp->flags.set(Ship::Ship_Flags::Secondary_dual_fire);
    }

    // Ends the join on this side: process_confirm ignores a second grant from here on.
    Net_player->flags &= ~NETINFO_FLAG_INGAME_JOIN;
    obj_reset_collision_list();
    hotkeys_apply_mission_defaults();
    // If the machine is already leaving, an event to enter the game must not be queued behind the
    // exit.
    if (!multi_game_exit_pending()) {
        gameseq_queue_event(GS_EVENT_ENTER_GAME);
    }
}

void process_confirm(multi_packet_reader& reader, const header_info* hinfo)
{
    grant_state g;
    // The grant is read before the checks, so that the reader gets past all of it even when it is
    // then ignored.
    if (!read_grant(reader, g)) {
        return;
    }
    if (multi_am_master() || !multi_from_server(hinfo) || !joining()) {
        log_printf_category("Network", "Ignoring a ship grant this machine did not ask for\n");
        return;
    }
    // The grant does not say which ship it is for: it is applied to the one remembered when the
    // request was sent, so that value must still stand when the answer comes.
    object* objp = multi_object_by_signature(Requested_signature);
    if (objp == nullptr || ship_of(objp) == nullptr || Net_player->m_player == nullptr) {
        log_printf_category("Network", "Ignoring a ship grant for ship %d, which is not here\n", Requested_signature);
        return;
    }
    apply_grant(objp, g);
}

void process_deny(const header_info* hinfo)
{
    if (multi_am_master() || !multi_from_server(hinfo)) {
        return;
    }
    // multi_ingame_requested_signature gives 0 from here on, as it does after a reset.
    Requested_signature = 0;
    popup_run(DENY_POPUP_FLAGS, 1, XSTR("&Ok", 503), "%s", XSTR("You have been denied the requested ship", 686));
}

void process_player_choice(int joiner, ushort signature, const header_info* hinfo)
{
    // Runs on the clients that did not ask, and keeps their view of who flies what in step with
    // the master's.
    if (multi_am_master() || !multi_from_server(hinfo)) {
        return;
    }
    // The index comes from the wire.
    if (joiner < 0 || joiner >= MAX_PLAYERS || !MULTI_CONNECTED(Net_players[joiner])) {
        log_printf_category("Network", "Ignoring the ship of ingame joiner %d, which is no player\n", joiner);
        return;
    }
    object* objp = multi_object_by_signature(signature);
    if (objp == nullptr || ship_of(objp) == nullptr) {
        const player* pl = Net_players[joiner].m_player;
        log_printf_category("Network", "Couldn't find ship for ingame joiner %s\n", pl != nullptr ? pl->callsign : "");
        return;
    }
    // The ship is marked as taken even when it has no parse object and the binding below only logs
    // that.
    set_player_flown(objp, true);
    bind_listed_ship(joiner, objp);
}

} // namespace

void multi_ingame_server_frame()
{
    Assertion(MULTIPLAYER_MASTER, "MULTIPLAYER_MASTER");
    // While nobody is joining, this flag keeps the frame from looking at the participants at all.
    if (!MULTIPLAYER_MASTER || !(Netgame.flags & NG_FLAG_INGAME_JOINING)) {
        return;
    }
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player_record& np = Net_players[i];
        const int wanted = NETINFO_FLAG_RELIABLE_CONNECTED | NETINFO_FLAG_INGAME_JOIN;
        // Both bits must be set: the join packets need the reliable connection, so a joiner whose
        // connection has not come up yet is passed over until it has.
        if (MULTI_CONNECTED(np) && (np.flags & wanted) == wanted) {
            // The steps may kick the joiner. The walk goes by index over a fixed array, so a
            // record that goes away does not disturb it.
            join_steps(i);
        }
    }
}

void multi_ingame_send_ship_list(net_player_record* pl)
{
    if (pl == nullptr || !multi_am_master()) {
        return;
    }
    // Each ship is a record led by INGAME_SHIP_NEXT. A packet that is followed by another ends in
    // INGAME_SHIP_MORE, the last one in INGAME_SHIP_DONE.
    multi_packet_builder packet(PKT_SHIP_CREATE);
    for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (so->objnum < 0 || so->objnum >= MAX_OBJECTS) {
            continue;
        }
        object* objp = &Objects[so->objnum];
        ship* shipp = ship_of(objp);
        // The object that carries the standalone server's reserved signature is not a ship of the
        // mission and is not listed.
        if (shipp == nullptr || objp->net_signature == INGAME_STANDALONE_SHIP_SIG) {
            continue;
        }
        if (flags_beyond_64(shipp->flags)) {
            log_printf_category("Network", "Ship %s has flags beyond position 63, which the ship list drops\n",
                                shipp->ship_name);
        }
        Assertion(std::strlen(shipp->ship_name) <= UINT8_MAX, "strlen(shipp->ship_name) <= UINT8_MAX");
        packet.add_ubyte(INGAME_SHIP_NEXT);
        // This and the fields below are read in the same order by multi_ingame_process_ship_list.
        packet.add_string(shipp->ship_name);
        packet.add_ushort(objp->net_signature);
        add_u64(packet, shipp->flags.to_u64());
        add_u64(packet, objp->flags.to_u64());
        packet.add_int(shipp->team);
        packet.add_short(static_cast<short>(shipp->wingnum));
        // A ship in no wing sends no wave; the reader tells this from the negative wing number.
        if (shipp->wingnum >= 0 && shipp->wingnum < MAX_WINGS) {
            packet.add_int(Wings[shipp->wingnum].current_wave);
        }
        // The size is tested after a ship is written, so a packet can pass the split size by one
        // ship's record and the marker. The split size must leave that much room below the largest
        // packet.
        if (packet.size() > INGAME_SHIP_LIST_SPLIT) {
            packet.add_ubyte(INGAME_SHIP_MORE);
            net_send_reliable(pl, packet.data(), packet.size());
            packet = multi_packet_builder(PKT_SHIP_CREATE);
        }
    }
    // Sent even when the last split left this packet without a ship, or when there are no ships:
    // the joiner finishes its list only on this marker.
    packet.add_ubyte(INGAME_SHIP_DONE);
    net_send_reliable(pl, packet.data(), packet.size());
}

void multi_ingame_process_ship_list(multi_packet_reader& reader, header_info* hinfo)
{
    // The whole packet is read first, so that its length holds whatever is
    // made of it.
    std::vector<listed_ship> entries;
    ubyte marker = reader.get_ubyte();
    // Another marker than INGAME_SHIP_NEXT ends the list, and so does running out of data, so a
    // packet that breaks off cannot keep the loop going.
    while (marker == INGAME_SHIP_NEXT && !reader.ran_out()) {
        listed_ship entry;
        reader.get_string(entry.name, sizeof(entry.name));
        entry.signature = reader.get_ushort();
        entry.ship_flags = get_u64(reader);
        entry.object_flags = get_u64(reader);
        entry.team = reader.get_int();
        entry.wingnum = reader.get_short();
        // The wave is in the packet only for a ship in a wing; reading it for another would shift
        // all that follows.
        if (entry.wingnum >= 0) {
            entry.wave = reader.get_int();
        }
        entries.push_back(entry);
        marker = reader.get_ubyte();
    }
    if (reader.failed()) {
        return;
    }
    if (!joining() || !multi_from_server(hinfo) || multi_game_exit_pending()) {
        log_printf_category("Network", "Ignoring a ship list this machine is not joining for\n");
        return;
    }

    if (!Ship_list_received) {
        // The ship the local load gave this machine goes with the others: as
        // the player's object it would stay behind as a ghost that keeps its
        // network signature, which the listed ship takes again. The arrival
        // and departure formulas are the parse objects', which the listed
        // ships take again: the loaded ships leave them behind.
        Player_obj = nullptr;
        Player_ship = nullptr;
        Player_ai = nullptr;
        for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list;) {
            // The next node is taken before the deletion, which may take this node out of the
            // list.
            const ship_obj_node* next = so->next;
            if (so->objnum >= 0 && so->objnum < MAX_OBJECTS) {
                if (ship* shipp = ship_of(&Objects[so->objnum])) {
                    shipp->arrival_cue = -1;
                    shipp->departure_cue = -1;
                }
                obj_delete(so->objnum);
            }
            so = next;
        }
        // The old ships are gone, so every parse object may make a ship again.
        Listed_parse_objects.clear();
        Ship_list_received = true;
    }
    for (const listed_ship& entry : entries) {
        // The first unusable entry ends it: the remaining ones are not tried and the list is not
        // acknowledged.
        if (!create_listed_ship(entry)) {
            leave_bogus();
            return;
        }
    }
    // After INGAME_SHIP_MORE the ships made so far stay, and the pilots are bound only when the
    // last packet has come.
    if (marker == INGAME_SHIP_DONE) {
        finish_ship_list();
    }
}

void multi_ingame_send_ship_updates(net_player_record* pl)
{
    if (pl == nullptr || !multi_am_master()) {
        return;
    }
    for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (so->objnum < 0 || so->objnum >= MAX_OBJECTS) {
            continue;
        }
        const object& obj = Objects[so->objnum];
        // Only ships the joiner could still ask for are worth an update: open ones of its own
        // team. Each goes in a packet of its own.
        if (obj.type != OBJ_SHIP || !obj.flags[Object::Object_Flags::Could_be_player] ||
            obj_team(&obj) != pl->p_info.team) {
            continue;
        }
        multi_packet_builder packet(PKT_INGAME_SHIP_UPDATE);
        packet.add_ushort(obj.net_signature);
        add_u64(packet, obj.flags.to_u64());
        // The smaller of the two counts, so that the loop below stays inside the vector: 4
        // quadrants with an empty vector send a count of 0.
        const int quadrants = static_cast<int>(obj.shield_quadrant.size()) < obj.n_quadrants
                                  ? static_cast<int>(obj.shield_quadrant.size())
                                  : obj.n_quadrants;
        packet.add_int(quadrants);
        packet.add_float(obj.hull_strength);
        for (int i = 0; i < quadrants; ++i) {
            packet.add_float(obj.shield_quadrant[static_cast<std::size_t>(i)]);
        }
        net_send_reliable(pl, packet.data(), packet.size());
    }
}

void multi_ingame_process_ship_update(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort signature = reader.get_ushort();
    const std::uint64_t flags = get_u64(reader);
    const int quadrants = reader.get_int();
    const float hull = reader.get_float();
    // The count just read means nothing if the packet ended before it, so this is tested before
    // the count is used.
    if (reader.ran_out()) {
        return;
    }
    // A count the packet cannot hold ends it here.
    if (quadrants < 0 || quadrants > (reader.available() - reader.offset()) / 4) {
        reader.refuse();
        return;
    }
    std::vector<float> strengths(static_cast<std::size_t>(quadrants));
    for (float& s : strengths) {
        s = reader.get_float();
    }
    // The strengths are read before the sender is checked, so that an ignored update is still read
    // to its end.
    if (reader.failed() || multi_am_master() || !multi_from_server(hinfo)) {
        return;
    }
    object* objp = multi_object_by_signature(signature);
    if (objp == nullptr) {
        log_printf_category("Network", "Got ingame ship update for unknown object\n");
        return;
    }
    // The same mask as for the ship list, so both ways of setting an object's flags take over the
    // same ones.
    obj_set_flags(objp, object_flags::from_u64(flags & INGAME_OBJECT_FLAG_MASK));
    objp->hull_strength = hull;
    // A count beyond the object's shield sets only the quadrants it has.
    const int kept = quadrants < static_cast<int>(objp->shield_quadrant.size())
                         ? quadrants
                         : static_cast<int>(objp->shield_quadrant.size());
    // Keeps n_quadrants within the vector's size: 4 strengths for an object with 2 quadrants set
    // the first 2 and leave the count at 2.
    objp->n_quadrants = kept;
    for (int i = 0; i < kept; ++i) {
        objp->shield_quadrant[static_cast<std::size_t>(i)] = strengths[static_cast<std::size_t>(i)];
    }
}

// Serves both directions. A client sends a request; the master sends a grant with the ship's
// state, or a denial, which is the code alone. The record is the receiver on the master and is not
// used on a client.
void multi_ingame_send_ship_request(int code, object* objp, net_player_record* pl)
{
    multi_packet_builder packet(PKT_INGAME_SHIP_REQUEST);
    packet.add_int(code);
    if (multi_am_master()) {
        Assertion(pl != nullptr, "pl != NULL");
        if (pl == nullptr) {
            return;
        }
    }
    if (code == INGAME_SR_REQUEST) {
        if (objp == nullptr || multi_am_master()) {
            return;
        }
        packet.add_ushort(objp->net_signature);
        // Remembered because the answer does not name the ship; process_confirm looks it up by
        // this value.
        Requested_signature = objp->net_signature;
        // On a client the local record stands for the connection to the server.
        net_send_reliable(Net_player, packet.data(), packet.size());
        return;
    }
    if (code == INGAME_SR_CONFIRM) {
        ship* shipp = ship_of(objp);
        if (shipp == nullptr) {
            return;
        }
        const parse_object* pobjp = parse_object_by_net_signature(objp->net_signature);
        const ship_weapon_state& weapons = shipp->weapons;
        packet.add_vector(objp->pos);
        packet.add_orient(objp->orient);
        packet.add_int(Missiontime);
        // A ship without a parse object reports no used respawns.
        packet.add_int(pobjp != nullptr ? static_cast<int>(pobjp->respawns_used) : 0);
        packet.add_ubyte(static_cast<ubyte>(shipp->ets_weapon_index));
        packet.add_ubyte(static_cast<ubyte>(shipp->ets_shield_index));
        packet.add_ubyte(static_cast<ubyte>(shipp->ets_engine_index));
        packet.add_ubyte(0);
        // The casts keep one byte: a current bank of -1 goes out as 255, which is beyond the
        // ship's banks, so apply_grant leaves the joiner's own choice.
        packet.add_ubyte(static_cast<ubyte>(weapons.current_primary_bank));
        packet.add_ubyte(static_cast<ubyte>(weapons.current_secondary_bank));
        // The count goes ahead of the ammunition, so that the reader knows how many bytes follow.
        packet.add_ubyte(static_cast<ubyte>(weapons.num_secondary_banks));
        for (int i = 0; i < weapons.num_secondary_banks; ++i) {
            packet.add_ubyte(ammo_byte(weapons.secondary_bank_ammo[i], shipp->ship_name));
        }
        packet.add_ubyte(static_cast<ubyte>(weapons.num_primary_banks));
        for (int i = 0; i < weapons.num_primary_banks; ++i) {
            packet.add_ubyte(ammo_byte(weapons.primary_bank_ammo[i], shipp->ship_name));
        }
        ubyte link = 0;
        link |= shipp->flags[Ship::Ship_Flags::Primary_linked] ? 0x01 : 0x00;
        link |= shipp->flags[Ship::Ship_Flags::Secondary_dual_fire] ? 0x02 : 0x00;
        packet.add_ubyte(link);
    }
    net_send_reliable(multi_am_master() ? pl : Net_player, packet.data(), packet.size());
}

void multi_ingame_process_ship_request(multi_packet_reader& reader, header_info* hinfo)
{
    const int code = reader.get_int();
    // What follows the code differs in length with each code, so each branch reads its own part
    // before it acts on it.
    switch (code) {
    case INGAME_SR_REQUEST: {
        const ushort signature = reader.get_ushort();
        if (!reader.failed()) {
            process_request(signature, hinfo);
        }
        return;
    }
    // The failure test for the grant is in read_grant, which knows its length.
    case INGAME_SR_CONFIRM:
        process_confirm(reader, hinfo);
        return;
    case INGAME_SR_DENY:
        if (!reader.failed()) {
            process_deny(hinfo);
        }
        return;
    case INGAME_PLAYER_CHOICE: {
        const int joiner = reader.get_int();
        const ushort signature = reader.get_ushort();
        if (!reader.failed()) {
            process_player_choice(joiner, signature, hinfo);
        }
        return;
    }
    default:
        // The length of another code is not known: the rest of the datagram
        // cannot be read.
        reader.refuse();
        return;
    }
}

void multi_ingame_observer_enter()
{
    if (Net_player == nullptr) {
        return;
    }
    // The observer's counterpart of apply_grant: the same flag and state changes and the same
    // event, but no ship is taken. The flag is cleared and the state set before the record is
    // sent.
    multi_obs_local_enter();
    Net_player->flags &= ~NETINFO_FLAG_INGAME_JOIN;
    Net_player->state = NETPLAYER_STATE_IN_MISSION;
    multi_send_netplayer_update(nullptr);
    gameseq_queue_event(GS_EVENT_ENTER_GAME);
}

void multi_ingame_register_packets()
{
    multi_register_packet_handler(PKT_SHIP_CREATE, multi_ingame_process_ship_list, multi_packet_role::Client);
    // Registered without a role because it travels both ways, requests to the master and answers
    // to the clients. Each function it calls checks for itself which side it is on.
    multi_register_packet_handler(PKT_INGAME_SHIP_REQUEST, multi_ingame_process_ship_request);
    multi_register_packet_handler(PKT_INGAME_SHIP_UPDATE, multi_ingame_process_ship_update, multi_packet_role::Client);
}

ushort multi_ingame_requested_signature()
{
    // 0 before a request, after a denial and after a reset. A grant leaves the value standing.
    return Requested_signature;
}

void multi_ingame_join_reset()
{
    // Needed before another join. A list flag left set would keep the newly loaded ships beside
    // the listed ones, and parse objects left in the list would be pointers from the earlier
    // mission.
    Requested_signature = 0;
    Ship_list_received = false;
    Listed_parse_objects.clear();
}

namespace {

// Whether each weapon of the slot suits its kind of bank: the slots may come
// from a peer, and a bank is loaded by what its weapon is.
bool slot_weapons_fit(const loadout_slot& slot)
{
    for (int b = 0; b < LOADOUT_BANKS; ++b) {
        const int weapon = slot.wep[b];
        // An empty bank, one with no weapon or a count of 0 or less, fits anywhere.
        if (weapon < 0 || slot.wep_count[b] <= 0) {
            continue;
        }
        // The index may come from a peer, so it is checked before it reaches Weapon_info.
        if (weapon >= weapon_info_size()) {
            return false;
        }
        const weapon_info& wip = Weapon_info[static_cast<std::size_t>(weapon)];
        const bool secondary_bank = b >= LOADOUT_FIRST_SECONDARY;
        // Refuses both mistakes at once: a missile in a primary bank, and anything but a missile
        // in a secondary one.
        if (secondary_bank != (wip.subtype == WP_MISSILE)) {
            return false;
        }
        // In a primary bank a ballistic weapon must also be of the laser subtype; a ballistic one
        // of another subtype is refused.
        if (!secondary_bank && wip.wi_flags[Weapon::Info_Flags::Ballistic] && wip.subtype != WP_LASER) {
            return false;
        }
    }
    return true;
}

} // namespace

bool multi_apply_team_slot(object* objp)
{
    // Returns true only when the ship took the slot's class and weapons. On false the ship is
    // unchanged, so callers may go on with what it has.
    ship* shipp = ship_of(objp);
    int team = -1;
    int slot = -1;
    if (shipp == nullptr || !multi_ts_team_and_slot(shipp->ship_name, &team, &slot)) {
        return false;
    }
    // Both numbers index Wss_slots_teams below, so they are held to its bounds first.
    if (team < 0 || team >= MAX_TVT_TEAMS || slot < 0 || slot >= MAX_WSS_SLOTS) {
        return false;
    }
    // A slot without a class this program knows, or with a weapon its bank
    // cannot take, leaves the ship as it is.
    const loadout_slot& chosen = Wss_slots_teams[team][slot];
    if (chosen.ship_class < 0 || chosen.ship_class >= ship_info_size() || !slot_weapons_fit(chosen)) {
        log_printf_category("Network", "Team slot %d of team %d does not fit ship %s; its loadout stays\n", slot, team,
                            shipp->ship_name);
        return false;
    }
    // The class changes before the weapons are loaded, because the banks to fill are those of the
    // new class.
    change_ship_type(objp->instance, chosen.ship_class, 0);
    apply_slot_to_ship_weapons(&shipp->weapons, &chosen);
    return true;
}
