/*
 * Brings ships back after a death in a network game. The master decides and the clients replay:
 * multi_respawn_on_ship_death marks a dead participant as waiting or as observer only, or queues
 * an AI ship; a request packet or multi_respawn_frame_server later creates the ship, and a notice
 * has the clients create the same one from its parse object. Both paths go through
 * multi_respawn_create_ship, which counts the respawn. Places come from lists that
 * multi_respawn_collect_points takes from the ships present, so it has to run while the starting
 * ships are there and before the first placement.
 */
#include "network/multi_respawn.h"

#include "network/multi.h"
#include "network/multi_ingame.h"
#include "network/multi_local.h"
#include "network/multi_obj.h"
#include "network/multi_observer.h"
#include "network/multi_packet.h"
#include "network/multi_send.h"
#include "network/multi_team.h"
#include "network/multi_team_select.h"
#include "network/vlnet2.h"

#include "gamesequence/gamesequence.h"
#include "hud/hudets.h"
#include "hud/hudmessage.h"
#include "hud/hudwingmanstatus.h"
#include "iff_defs/iff_defs.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "missionui/loadout.h"
#include "missionui/loadout_moves.h"
#include "model/model.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <cstdio>
#include <cstring>

// Multi_respawn_point_count repeats the size of this vector and bounds every index into it, so the
// two must change together.
std::vector<respawn_point> Multi_respawn_points;
int Multi_respawn_point_count = 0;
respawn_priority_ship Multi_respawn_priority_ships[MAX_PRIORITY_POINTS];
int Multi_num_respawn_priority_ships = 0;
// An entry with a null pobjp is free. Entries are taken in queue_ai_respawn and given back in
// run_ai_respawns or multi_respawn_ai_clear.
ai_respawn Ai_respawns[MAX_AI_RESPAWNS];

namespace {

constexpr int AI_RESPAWN_DELAY_MS = 7000;
// How long a due respawn waits again while a ship of its name is present.
constexpr int AI_RESPAWN_RETRY_MS = 1000;
// The participant's byte window of the object updates.
constexpr int OO_WINDOW_MS = 1000;
// Respawn points are tried at most this often for one of the team.
constexpr int RESPAWN_POINT_TRIES = 13;
// How far a new ship moves off a ship it lies inside of.
constexpr float RESPAWN_CLEARANCE_STEP = 200.0f;
// Moves off other ships stop after this many, so that a crowded mission
// cannot hold the server in the loop.
constexpr int RESPAWN_CLEARANCE_MOVES = 100;
// The next respawn point to try.
int Next_respawn_point = 0;

bool dogfight()
{
    return (Netgame.type_flags & NG_TYPE_DOGFIGHT) != 0;
}

// Null unless the object is a ship with a valid instance, so callers can use the result as the
// test for a usable ship.
ship* ship_of(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

// The pilot's object of a connected record, null when it has none.
object* pilot_object(const net_player_record& np)
{
    if (np.m_player == nullptr || np.m_player->objnum < 0 || np.m_player->objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    object* objp = &Objects[np.m_player->objnum];
    return objp->type != OBJ_NONE ? objp : nullptr;
}

// Signature 0 is treated as no signature. Without this test it would match the first parse object
// that has none assigned.
parse_object* parse_object_by_signature(ushort signature)
{
    if (signature == 0) {
        return nullptr;
    }
    for (parse_object& p : Parse_object_list) {
        if (p.net_signature == signature) {
            return &p;
        }
    }
    return nullptr;
}

parse_object* parse_object_by_name_nocase(const char* name)
{
    for (parse_object& p : Parse_object_list) {
        if (stricmp_ascii(p.name, name) == 0) {
            return &p;
        }
    }
    return nullptr;
}

// A random integer below 0x7FFF, scaled to [0, scale).
int random_choice(float scale)
{
    // The largest value is drawn again because it would scale to the full range. A scale of 5.9
    // yields 0 to 5, with 5 slightly rarer than the others: r = 16384 gives 2.95, so 2.
    int r = kest_rand();
    while (r == KEST_RAND_MAX) {
        r = kest_rand();
    }
    return static_cast<int>(static_cast<float>(r) / 32767.0f * scale);
}

void set_object_flag(object* objp, Object::Object_Flags flag, bool value)
{
    // The flags are changed in a copy and handed to obj_set_flags as a whole, so the object code
    // sees the change; the other flags keep their values.
    object_flags flags = objp->flags;
    flags.set(flag, value);
    obj_set_flags(objp, flags);
}

// A ship that players may take over again, flown by the AI.
void make_ai_flown(object* objp)
{
    object_flags flags = objp->flags;
    flags.set(Object::Object_Flags::Could_be_player);
    flags.remove(Object::Object_Flags::Player_ship);
    obj_set_flags(objp, flags);
}

// Takes the first free entry and starts its delay. False means that the list is full and nothing
// was queued.
bool queue_ai_respawn(parse_object* pobjp)
{
    for (ai_respawn& entry : Ai_respawns) {
        if (entry.pobjp == nullptr) {
            entry.pobjp = pobjp;
            entry.timestamp = stamp_from_now(AI_RESPAWN_DELAY_MS);
            return true;
        }
    }
    return false;
}

// A respawned ship is protected until its stamp is due or it fires.
void clear_respawn_protection()
{
    for (net_player_record& np : Net_players) {
        object* objp = MULTI_CONNECTED(np) ? pilot_object(np) : nullptr;
        if (objp == nullptr || !objp->flags[Object::Object_Flags::Invulnerable]) {
            continue;
        }
        const scoring_struct& stats = np.m_player->stats;
        const bool fired = stats.m_p_shots_fired > 0 || stats.m_s_shots_fired > 0;
        // Protection without a stamp ends at the next call instead of lasting for the whole
        // mission.
        if (np.invul_timestamp == -1 || stamp_passed(np.invul_timestamp) || fired) {
            set_object_flag(objp, Object::Object_Flags::Invulnerable, false);
        }
    }
}

// Re-creates the queued ships whose delay has run out. The clients need no more than the
// signature, since they build the ship from the same parse object.
void run_ai_respawns()
{
    for (ai_respawn& entry : Ai_respawns) {
        if (entry.pobjp == nullptr || entry.timestamp == -1 || !stamp_passed(entry.timestamp)) {
            continue;
        }
        // A ship of that name can still be in the mission, for instance the one a leaving player
        // flew. The entry then stays queued and is looked at again after AI_RESPAWN_RETRY_MS, so
        // two ships of one name do not exist together.
        if (ship_name_lookup(entry.pobjp->name) >= 0) {
            entry.timestamp = stamp_from_now(AI_RESPAWN_RETRY_MS);
            continue;
        }
        const int objnum = multi_respawn_create_ship(entry.pobjp);
        if (objnum >= 0 && objnum < MAX_OBJECTS) {
            make_ai_flown(&Objects[objnum]);
            multi_respawn_send_ai_notice(entry.pobjp->net_signature);
        } else {
            log_printf_category("Network", "Could not re-create %s as an AI ship\n", entry.pobjp->name);
        }
        // The entry is freed after a failed creation too, so a ship that cannot be created is not
        // tried again every frame. This has to come after the last use of entry.pobjp.
        entry = ai_respawn();
    }
}

// The living priority ship of highest respawn priority that a ship of the
// team may come back beside (of any team outside team games), null when none.
object* priority_anchor(int team)
{
    const bool team_game = (Netgame.type_flags & NG_TYPE_TEAM) != 0;
    object* best = nullptr;
    int best_priority = 0;
    for (int i = 0; i < Multi_num_respawn_priority_ships; ++i) {
        const respawn_priority_ship& pri = Multi_respawn_priority_ships[i];
        if (team_game && pri.team != team) {
            continue;
        }
        // The list holds names, and each is looked up anew, so a priority ship that has died or
        // left since the list was made drops out here.
        const int shipnum = ship_name_lookup(pri.name);
        if (shipnum < 0) {
            continue;
        }
        const int objnum = Ships[shipnum].objnum;
        Assertion(objnum >= 0 && objnum < MAX_OBJECTS, "objnum < MAX_OBJECTS");
        if (objnum < 0 || objnum >= MAX_OBJECTS) {
            continue;
        }
        // The priority is read from the living ship and not from the list. On a tie the earlier
        // entry stays: priorities 3, 5, 5 pick the second ship.
        if (best == nullptr || Ships[shipnum].respawn_priority > best_priority) {
            best = &Objects[objnum];
            best_priority = Ships[shipnum].respawn_priority;
        }
    }
    return best;
}

// Null when the class index is out of range or the class has no model loaded. Callers then have no
// box to measure by and need a fallback.
const polygon_model* ship_model(const ship& shipp)
{
    if (shipp.ship_info_index < 0 || shipp.ship_info_index >= ship_info_size()) {
        return nullptr;
    }
    const int model = Ship_info[shipp.ship_info_index].model_num;
    return model >= 0 ? model_get_by_id(model) : nullptr;
}

// Puts the object next to the anchor on a random one of six sides, one full box length of the
// anchor's model away from its centre. The anchor must be a ship object with a valid instance.
void place_beside(object* objp, const object* anchor)
{
    const ship* anchor_ship = &Ships[anchor->instance];
    const polygon_model* pm = ship_model(*anchor_ship);
    if (pm == nullptr) {
        // Without a model there is no size to go by, so a fixed distance to the anchor's right is
        // used.
        vm_vec_scale_add(&objp->pos, &anchor->pos, &anchor->orient.rvec, 2000.0f);
        return;
    }
    // The upper half of the number picks the axis and its lowest bit the direction. Side 3 gives
    // axis 1 and sign -1: one model height below the anchor, measured along the anchor's own up
    // vector.
    const int side = random_choice(5.9f);
    const vec3d size = {
        {{pm->bbox_max.x - pm->bbox_min.x, pm->bbox_max.y - pm->bbox_min.y, pm->bbox_max.z - pm->bbox_min.z}}};
    const vec3d* axes[3] = {&anchor->orient.rvec, &anchor->orient.uvec, &anchor->orient.fvec};
    const float lengths[3] = {size.x, size.y, size.z};
    const int axis = side / 2;
    const float sign = (side % 2) == 0 ? 1.0f : -1.0f;
    vm_vec_scale_add(&objp->pos, &anchor->pos, axes[axis], sign * lengths[axis]);
}

// Looks for a point of the ship's team, starting from the remembered index. A ship of the traitor
// team takes whichever point comes first.
void place_at_respawn_point(object* objp, int team)
{
    // A mission without player starts has no point: the ship stays where
    // its parse object puts it.
    if (Multi_respawn_point_count <= 0) {
        log_printf_category("Network", "No respawn point for a ship of team %d\n", team);
        return;
    }
    int index = Next_respawn_point;
    if (index < 0 || index >= Multi_respawn_point_count) {
        index = 0;
    }
    // The bound on the tries ends the search when no point belongs to the team; the index reached
    // by then is used, and the modulo keeps it inside the list.
    for (int tries = 0; tries < RESPAWN_POINT_TRIES; ++tries) {
        const respawn_point& point = Multi_respawn_points[index];
        if (point.team == team || team == Iff_traitor) {
            break;
        }
        index = (index + 1) % Multi_respawn_point_count;
    }
    Next_respawn_point = index;
    objp->pos = Multi_respawn_points[index].pos;
}

// Whether pos lies within twice the ship's model box, in the ship's frame.
bool inside_doubled_box(const vec3d& pos, const object& other)
{
    const polygon_model* pm = ship_model(Ships[other.instance]);
    // A ship without a model has no extent and so never counts as overlapping.
    if (pm == nullptr) {
        return false;
    }
    vec3d offset;
    vm_vec_sub(&offset, &pos, &other.pos);
    vec3d local;
    // The box is aligned with the other ship, so the offset has to be turned into that ship's
    // frame before its components can be compared with the box.
    vm_vec_rotate_by(&local, &offset, &other.orient);
    for (int i = 0; i < 3; ++i) {
        // The limits double on each side of the ship's origin: a box from -50 to 80 along an axis
        // covers -100 to 160. A position exactly on a limit counts as inside.
        if (local.a1d[i] < 2.0f * pm->bbox_min.a1d[i] || local.a1d[i] > 2.0f * pm->bbox_max.a1d[i]) {
            return false;
        }
    }
    return true;
}

// Moves the object off every other ship it lies inside of.
void move_clear_of_ships(object* objp)
{
    for (int moves = 0; moves < RESPAWN_CLEARANCE_MOVES; ++moves) {
        bool moved = false;
        for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
            if (so->objnum < 0 || so->objnum >= MAX_OBJECTS || &Objects[so->objnum] == objp) {
                continue;
            }
            const object& other = Objects[so->objnum];
            Assertion(other.type == OBJ_SHIP, "hit_check->type == OBJ_SHIP");
            Assertion(other.instance >= 0, "hit_check->instance >= 0");
            if (other.type != OBJ_SHIP || other.instance < 0 || other.instance >= MAX_SHIPS) {
                continue;
            }
            // Ships at the very same position are parted by one unit even when the other has no
            // model and the box test below would not move anything.
            if (vm_vec_equal(&objp->pos, &other.pos)) {
                objp->pos.x += 1.0f;
            }
            if (!inside_doubled_box(objp->pos, other)) {
                continue;
            }
            // The step goes along the world's x or y axis in a random direction. Steps can cancel
            // one another, which is one reason why the number of moves is limited.
            switch (random_choice(3.9f)) {
            case 0:
                objp->pos.x += RESPAWN_CLEARANCE_STEP;
                break;
            case 1:
                objp->pos.x -= RESPAWN_CLEARANCE_STEP;
                break;
            case 2:
                objp->pos.y += RESPAWN_CLEARANCE_STEP;
                break;
            default:
                objp->pos.y -= RESPAWN_CLEARANCE_STEP;
                break;
            }
            moved = true;
            // After a move the scan starts again from the first ship, because the new place may
            // lie inside one that was already passed. Only a full pass without a move ends the
            // search early.
            break;
        }
        if (!moved) {
            return;
        }
    }
    log_printf_category("Network", "Respawned ship still overlaps another after %d moves\n", RESPAWN_CLEARANCE_MOVES);
}

// The ship takes the banks, link bits and energy settings of a respawn; a
// bank the ship does not have and an energy index outside the table leave
// the ship's own.
void apply_bank_state(ship* shipp, ubyte primary, ubyte secondary, ubyte link, ushort ets)
{
    ship_weapon_state& weapons = shipp->weapons;
    if (primary < weapons.num_primary_banks) {
        weapons.current_primary_bank = primary;
    }
    if (secondary < weapons.num_secondary_banks) {
        weapons.current_secondary_bank = secondary;
    }
    shipp->flags.set(Ship::Ship_Flags::Primary_linked, (link & RESPAWN_LINK_PRIMARY) != 0);
    shipp->flags.set(Ship::Ship_Flags::Secondary_dual_fire, (link & RESPAWN_LINK_SECONDARY) != 0);
    // Each index takes four bits, shield highest: 0x462 means shield 4, weapon 6, engine 2. The
    // three are taken together or not at all, and an ets of 0 means that none were recorded.
    const int shield = (ets >> 8) & 0xF;
    const int weapon = (ets >> 4) & 0xF;
    const int engine = ets & 0xF;
    if (ets != 0 && shield <= MAX_ENERGY_INDEX && weapon <= MAX_ENERGY_INDEX && engine <= MAX_ENERGY_INDEX) {
        shipp->ets_shield_index = shield;
        shipp->ets_weapon_index = weapon;
        shipp->ets_engine_index = engine;
    }
    // Holds back the selected secondary bank for half a second after the respawn. The bank is read
    // after the assignment above, so the delay falls on the bank the ship really has selected.
    const int bank = weapons.current_secondary_bank;
    if (bank >= 0 && bank < SHIP_BANK_SECONDARIES) {
        weapons.next_secondary_fire_stamp[bank] = stamp_from_now(500);
    }
}

// The client's side of a participant's respawn. The fields are read in the order
// multi_respawn_send_notice writes them, and all of them before any check, so a short packet
// changes nothing.
void process_respawn_notice(multi_packet_reader& reader, const header_info* hinfo)
{
    const ushort signature = reader.get_ushort();
    const vec3d pos = reader.get_vector();
    const short player_id = static_cast<short>(reader.get_ushort());
    const ubyte primary = reader.get_ubyte();
    const ubyte secondary = reader.get_ubyte();
    const ubyte link = reader.get_ubyte();
    const ushort ets = reader.get_ushort();
    char name[256] = "";
    reader.get_string(name, sizeof(name));
    if (reader.failed()) {
        return;
    }
    if (multi_am_master() || !multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring a respawn notice that is not the server's\n");
        return;
    }
    const int index = net_player_index_by_id(player_id);
    if (index < 0) {
        log_printf_category("Network", "Couldn't find player to respawn!\n");
        return;
    }
    net_player_record* pl = &Net_players[index];
    if (!multi_respawn_participant(pl, primary, secondary, link, ets, signature, name, &pos)) {
        return;
    }
    // A notice about another participant just puts that ship into the mission; the local game
    // state moves on only for the local player's own respawn.
    if (pl == Net_player) {
        gameseq_queue_event(GS_EVENT_ENTER_GAME);
    }
}

// The master's side of a request. The packet says no more than whether to come back as an
// observer; ship, banks and energy settings come from the master's own record of the participant.
void process_respawn_request(multi_packet_reader& reader, int sender)
{
    const ubyte observer = reader.get_ubyte();
    if (reader.failed()) {
        return;
    }
    if (!multi_am_master()) {
        return;
    }
    if (sender < 0) {
        log_printf_category("Network", "Received respawn request from unknown player!\n");
        return;
    }
    net_player_record& np = Net_players[sender];
    log_printf_category("Network", "Received respawn request for player %s\n",
                        np.m_player != nullptr ? np.m_player->callsign : "");
    // A request the participant has no right to is dropped: only a death
    // lets it come back, and only in the way the death allowed.
    if (observer) {
        if (!(np.flags & NETINFO_FLAG_OBSERVER_ONLY)) {
            log_printf_category("Network", "This is a respawn observer request from a player who shouldn't be "
                                           "respawning as an observer!\n");
            return;
        }
        multi_respawn_make_observer(&np);
        return;
    }
    if (!(np.flags & NETINFO_FLAG_RESPAWN_PENDING)) {
        log_printf_category("Network", "This player shouldn't be respawning!\n");
        return;
    }
    if (np.p_info.p_objp == nullptr) {
        return;
    }
    // The signature of 0 is not used on the master, where the new ship keeps its parse object's
    // signature. The null position leaves the ship at the place the master picks for it.
    multi_respawn_participant(&np, np.s_info.cur_primary_bank, np.s_info.cur_secondary_bank, np.s_info.cur_link_status,
                              np.s_info.ship_ets, 0, np.p_info.p_objp->name, nullptr);
}

// The client's side of an AI respawn: the same creation and the same flags as in run_ai_respawns,
// so both sides hold an equal ship.
void process_ai_notice(multi_packet_reader& reader, const header_info* hinfo)
{
    const ushort signature = reader.get_ushort();
    if (reader.failed()) {
        return;
    }
    if (multi_am_master() || !multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring an AI respawn notice that is not the server's\n");
        return;
    }
    parse_object* pobjp = parse_object_by_signature(signature);
    if (pobjp == nullptr) {
        log_printf_category("Network", "Ignoring an AI respawn of unknown parse object %d\n", signature);
        return;
    }
    const int objnum = multi_respawn_create_ship(pobjp);
    if (objnum >= 0 && objnum < MAX_OBJECTS) {
        make_ai_flown(&Objects[objnum]);
    }
}

} // namespace

// Builds both lists from the ships in the mission at the time of the call. Calling it again
// replaces them and starts the search for points at the first one.
void multi_respawn_collect_points()
{
    Multi_respawn_points.clear();
    Multi_num_respawn_priority_ships = 0;
    for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (so->objnum < 0 || so->objnum >= MAX_OBJECTS) {
            continue;
        }
        const object& obj = Objects[so->objnum];
        if (obj.type != OBJ_SHIP || obj.instance < 0 || obj.instance >= MAX_SHIPS) {
            continue;
        }
        // The places of ships flown by players and of ships players could fly become the respawn
        // points, each tied to the team its ship has now.
        if (obj.flags[Object::Object_Flags::Player_ship] || obj.flags[Object::Object_Flags::Could_be_player]) {
            respawn_point point;
            point.pos = obj.pos;
            point.team = Ships[obj.instance].team;
            Multi_respawn_points.push_back(point);
        }
    }
    Multi_respawn_point_count = static_cast<int>(Multi_respawn_points.size());
    Next_respawn_point = 0;

    for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (Multi_num_respawn_priority_ships >= MAX_PRIORITY_POINTS) {
            break;
        }
        if (so->objnum < 0 || so->objnum >= MAX_OBJECTS) {
            continue;
        }
        const object& obj = Objects[so->objnum];
        if (obj.type != OBJ_SHIP || obj.instance < 0 || obj.instance >= MAX_SHIPS) {
            continue;
        }
        const ship& shipp = Ships[obj.instance];
        if (shipp.respawn_priority > 0) {
            // The name is kept and not the ship index, because an index can be reused by another
            // ship after this one dies.
            respawn_priority_ship& pri = Multi_respawn_priority_ships[Multi_num_respawn_priority_ships++];
            std::snprintf(pri.name, sizeof(pri.name), "%s", shipp.ship_name);
            pri.team = shipp.team;
        }
    }
}

// Decides what a death leads to, on the master for every ship and on a client for its own ship
// alone. It creates nothing; it sets the flags that process_respawn_request later checks, or
// queues an AI respawn.
void multi_respawn_on_ship_death(object* objp)
{
    if (objp == nullptr || !(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr) {
        return;
    }
    parse_object* pobjp = parse_object_by_signature(objp->net_signature);
    int index = -1;
    if (multi_am_master()) {
        index = net_player_index_for_object(OBJ_INDEX(objp));
    } else if (objp == Player_obj) {
        index = static_cast<int>(Net_player - Net_players);
    } else {
        return;
    }

    if (index >= 0) {
        net_player_record& np = Net_players[index];
        np.oo_send_stamp = stamp_from_now(OO_WINDOW_MS);
        // The signature may come from the server's packets.
        if (pobjp == nullptr) {
            log_printf_category("Network", "No parse object has the signature %d of a dead player's ship\n",
                                objp->net_signature);
            return;
        }
        // respawns_used counts the ships re-created so far. With a limit of 2, the first two
        // deaths find 0 and 1 and allow a respawn; the third finds 2 and leaves the observer role.
        // A dogfight has no limit.
        if (pobjp->respawns_used >= static_cast<uint>(Netgame.respawn) && !dogfight()) {
            np.flags |= NETINFO_FLAG_OBSERVER_ONLY;
        } else {
            np.flags |= NETINFO_FLAG_RESPAWN_PENDING;
        }
        return;
    }
    // Reached on the master for ships without a participant. Just player start ships come back
    // under AI control, under the same limit as participants, and not in a dogfight.
    if (pobjp == nullptr || !pobjp->flags[Mission::Parse_Object_Flags::SF_Player_start] ||
        pobjp->respawns_used >= static_cast<uint>(Netgame.respawn) || dogfight()) {
        return;
    }
    if (!queue_ai_respawn(pobjp)) {
        log_printf_category("Network", "No room to respawn AI ship %s: the AI respawn list is full\n", pobjp->name);
    }
}

void multi_respawn_ai_clear()
{
    for (ai_respawn& entry : Ai_respawns) {
        entry = ai_respawn();
    }
}

// Hands the ship of a leaving player to the AI respawn list. The ship need not be gone yet, since
// run_ai_respawns waits while its name is in use. An observer has no ship to hand over.
void multi_respawn_queue_leaver(const net_player_record* pl)
{
    if (!MULTIPLAYER_MASTER || pl == nullptr || (pl->flags & NETINFO_FLAG_OBSERVER) || pl->p_info.p_objp == nullptr ||
        dogfight()) {
        return;
    }
    parse_object* pobjp = pl->p_info.p_objp;
    if (!pobjp->flags[Mission::Parse_Object_Flags::SF_Player_start] ||
        pobjp->respawns_used >= static_cast<uint>(Netgame.respawn)) {
        return;
    }
    queue_ai_respawn(pobjp);
}

void multi_respawn_frame_server()
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    clear_respawn_protection();
    run_ai_respawns();
}

void multi_respawn_register_packets()
{
    // One handler serves both directions of this packet type, so the functions it calls check for
    // themselves whether this machine is the master.
    multi_register_packet_handler(PKT_RESPAWN, multi_respawn_handle_packet);
}

void multi_respawn_handle_packet(multi_packet_reader& reader, header_info* hinfo)
{
    const int sender = net_player_index_by_id(hinfo->id);
    // An unknown sender does not stop the packet here: notices are checked against the server
    // instead, and a request is refused further down when sender is negative.
    if (sender < 0) {
        log_printf_category("Network", "Couldn't find player for processing respawn packet!\n");
    }
    const ubyte code = reader.get_ubyte();
    switch (code) {
    case RESPAWN_BROADCAST:
        process_respawn_notice(reader, hinfo);
        break;
    case RESPAWN_REQUEST:
        process_respawn_request(reader, sender);
        break;
    case AI_RESPAWN_NOTICE:
        process_ai_notice(reader, hinfo);
        break;
    default:
        break;
    }
}

// Tells the clients about a finished respawn. It reads the position and signature from the new
// object and the rest from the participant's record, so both must be up to date before the call.
void multi_respawn_send_notice(net_player_record* pl)
{
    Assertion(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER),
              "Net_player->flags & NETINFO_FLAG_AM_MASTER");
    if (!multi_am_master() || pl == nullptr || pl->p_info.p_objp == nullptr) {
        return;
    }
    const object* objp = pilot_object(*pl);
    if (objp == nullptr) {
        return;
    }
    Assertion(pl->s_info.ship_ets != 0, "np->s_info.ship_ets != 0");
    // The receiver reads the name into 256 characters, which holds a name of this length and its
    // terminator.
    Assertion(std::strlen(pl->p_info.p_objp->name) <= UINT8_MAX, "strlen(np->p_info.p_objp->name) <= UINT8_MAX");
    multi_packet_builder packet(PKT_RESPAWN);
    packet.add_ubyte(RESPAWN_BROADCAST);
    packet.add_ushort(objp->net_signature);
    packet.add_vector(objp->pos);
    packet.add_ushort(static_cast<ushort>(pl->player_id));
    packet.add_ubyte(pl->s_info.cur_primary_bank);
    packet.add_ubyte(pl->s_info.cur_secondary_bank);
    packet.add_ubyte(pl->s_info.cur_link_status);
    packet.add_ushort(pl->s_info.ship_ets);
    packet.add_string(pl->p_info.p_objp->name);
    net_send_to_all_reliable(packet.data(), packet.size());
}

void multi_respawn_send_ai_notice(ushort net_signature)
{
    Assertion(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER),
              "Net_player->flags & NETINFO_FLAG_AM_MASTER");
    if (!multi_am_master()) {
        return;
    }
    multi_packet_builder packet(PKT_RESPAWN);
    packet.add_ubyte(AI_RESPAWN_NOTICE);
    packet.add_ushort(net_signature);
    net_send_to_all_reliable(packet.data(), packet.size());
}

bool multi_respawn_participant(net_player_record* pl, ubyte cur_primary_bank, ubyte cur_secondary_bank,
                               ubyte cur_link_status, ushort ship_ets, ushort net_signature, const char* pobj_name,
                               const vec3d* pos)
{
    // False leaves the participant as it was, with its pending flag still set, so a later request
    // can succeed.
    if (pl == nullptr || pl->m_player == nullptr || pobj_name == nullptr) {
        return false;
    }
    parse_object* pobjp = parse_object_by_name_nocase(pobj_name);
    if (pobjp == nullptr) {
        log_printf_category("Network", "Ignoring a respawn in unknown ship %s\n", pobj_name);
        return false;
    }
    const int objnum = multi_respawn_create_ship(pobjp);
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return false;
    }
    object* objp = &Objects[objnum];
    // This cannot be null: multi_respawn_create_ship returns a valid index only when the object is
    // a ship with a valid instance.
    ship* shipp = ship_of(objp);
    object_flags flags = objp->flags;
    flags.remove(Object::Object_Flags::Could_be_player);
    flags.set(Object::Object_Flags::Player_ship);
    obj_set_flags(objp, flags);

    if (multi_am_master()) {
        // Protection and placement are the master's business; a client gets the position through
        // pos. The stamp is set with the flag because clear_respawn_protection ends protection
        // without one.
        set_object_flag(objp, Object::Object_Flags::Invulnerable, true);
        pl->invul_timestamp = stamp_from_now(RESPAWN_PROTECTION_MS);
        multi_respawn_position_ship(objp, shipp->team);
    }

    pl->oo_send_stamp = stamp_from_now(OO_WINDOW_MS);
    pl->m_player->objnum = objnum;

    if (pl == Net_player) {
        object* old = Player_obj;
        Player_obj = objp;
        Player_ship = shipp;
        Player_ai = shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO ? &Ai_info[shipp->ai_index] : nullptr;
        // The new ship may have taken over the old one's object slot, and deleting old would then
        // remove the new ship. Player_obj already points to the new object when the old one is
        // deleted.
        if (old != nullptr && old != objp && old->type != OBJ_NONE) {
            // The old object can carry the same signature as its replacement, as both come from
            // one parse object. Clearing it keeps signature lookups from finding the old one.
            old->net_signature = 0;
            set_object_flag(old, Object::Object_Flags::Should_be_dead, true);
            obj_delete(OBJ_INDEX(old));
        }
        HUD_fixed_text.expires = stamp_from_now(0);
    }

    if (!multi_am_master()) {
        // Replaces the parse object's signature, set during creation, with the one the master
        // announced, so that later packets find this ship.
        objp->net_signature = net_signature;
    }

    apply_bank_state(shipp, cur_primary_bank, cur_secondary_bank, cur_link_status, ship_ets);
    // A participant whose energy settings were never recorded announces the
    // new ship's own.
    if (multi_am_master() && pl->s_info.ship_ets == 0) {
        // Packs the indices the way apply_bank_state unpacks them: shield 4, weapon 4, engine 4
        // become 0x444. It must happen before multi_respawn_send_notice, which asserts a value
        // other than 0.
        pl->s_info.ship_ets =
            static_cast<ushort>(((shipp->ets_shield_index & 0xF) << 8) | ((shipp->ets_weapon_index & 0xF) << 4) |
                                (shipp->ets_engine_index & 0xF));
    }
    if (dogfight() && Iff_traitor >= 0) {
        shipp->team = Iff_traitor;
    }

    if (pos != nullptr) {
        objp->pos = *pos;
    }

    // With both flags gone a repeated request is refused until the next death sets one again.
    pl->flags &= ~(NETINFO_FLAG_OBSERVER_ONLY | NETINFO_FLAG_RESPAWN_PENDING);
    pl->m_player->ci = control_info{};
    int velocity = pobjp->initial_velocity;
    // The cruise setting is a percentage, so a mission value of 140 becomes 100 and a negative one
    // 0. The controls were reset just before, so input from the old ship does not carry over.
    velocity = velocity < 0 ? 0 : (velocity > 100 ? 100 : velocity);
    pl->m_player->ci.forward_cruise_percent = static_cast<float>(velocity);

    if (multi_am_master()) {
        // Sent last, when position, banks and energy settings are final, since the notice carries
        // them to the clients.
        multi_respawn_send_notice(pl);
    }
    return true;
}

// Creates the ship again from its parse object and ties it back into the records that outlive a
// single ship. Returns the object number, or -1 when no ship came of it; the respawn is then not
// counted.
int multi_respawn_create_ship(parse_object* pobjp)
{
    if (pobjp == nullptr) {
        return -1;
    }
    const int objnum = create_ship_from_parse_object(*pobjp);
    ship* shipp = objnum >= 0 && objnum < MAX_OBJECTS ? ship_of(&Objects[objnum]) : nullptr;
    if (shipp == nullptr) {
        return -1;
    }
    object* objp = &Objects[objnum];
    // The new ship goes by its parse object's name on the wire, as the one
    // it replaces did: the next death finds the parse object by it.
    objp->net_signature = pobjp->net_signature;
    multi_ship_record_register(objnum);

    // A ship the team selection has no slot for keeps the mission's class
    // and weapons.
    multi_apply_team_slot(objp);

    if (shipp->wingnum >= 0 && shipp->wingnum < MAX_WINGS) {
        wing& w = Wings[shipp->wingnum];
        // The new ship joins its wing's list at the end. A full wing is left as it is, which keeps
        // the write inside ship_index.
        if (w.current_count >= 0 && w.current_count < MAX_SHIPS_PER_WING) {
            w.ship_index[w.current_count++] = objp->instance;
        }
    }
    // A ship outside the wings the gauge shows has no entry there.
    if (shipp->wingman_status_wing >= 0 && shipp->wingman_status_position >= 0) {
        hud_wingman_status_set_alive(shipp->wingman_status_wing, shipp->wingman_status_position);
    }

    if (Netgame.type_flags & NG_TYPE_TEAM) {
        multi_team_set_ship_side(shipp);
    }
    // Update records kept under this signature belong to the ship that died, and the new ship
    // starts without them.
    Multi_reset_oo_info(objp->net_signature);
    // Every machine that creates the ship counts for itself, and multi_respawn_on_ship_death
    // compares this count with the limit on the master and on the client alike.
    ++pobjp->respawns_used;
    return objnum;
}

void multi_respawn_position_ship(object* objp, int team)
{
    if (objp == nullptr) {
        return;
    }
    // A living priority ship takes precedence over the respawn points. Either place may be
    // occupied, so the clearance step follows in both cases.
    if (object* anchor = priority_anchor(team)) {
        place_beside(objp, anchor);
    } else {
        place_at_respawn_point(objp, team);
    }
    move_clear_of_ships(objp);
}

// Turns a participant without respawns into an observer. Clearing NETINFO_FLAG_OBSERVER_ONLY here
// means that a second observer request is refused.
void multi_respawn_make_observer(net_player_record* pl)
{
    if (pl == nullptr) {
        return;
    }
    pl->flags &= ~(NETINFO_FLAG_OBSERVER_ONLY | NETINFO_FLAG_RESPAWN_PENDING);
    pl->flags |= NETINFO_FLAG_OBSERVER | NETINFO_FLAG_OBS_PLAYER;
    // The participant starts afresh as a watcher: heard now, no ping yet.
    pl->last_heard_time = timer_fixed_seconds();
    pl->ping = ping_struct();
    multi_obs_attach_object(pl);
}
