/*
 * Carries the master's combat and mission events to the clients, and the clients' requests to end
 * the mission or destroy their own ship back to the master. Each event has a sender, which builds
 * a packet from live game state, and a handler, which reads the fields in the same order, so the
 * two change together. A handler takes in its whole packet before judging it, checks who sent it
 * and whether the values are in range, and only then touches ships, players or scores. Objects are
 * named by network signature, which each machine turns back into its own object.
 */
#include "network/multi_msgs_events.h"

#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_local.h"
#include "network/multi_log.h"
#include "network/multi_msgs_local.h"
#include "network/multi_packet.h"
#include "network/multi_rate.h"
#include "network/multi_send.h"

#include "globalincs/string_copy.h"
#include "hud/hudshield.h"
#include "mission/missionlog.h"
#include "model/model.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "stats/scoring.h"
#include "weapon/beam.h"
#include "weapon/cmeasure.h"
#include "weapon/emp.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The ship of a ship object, null for anything else.
ship* ship_of(object* objp)
{
    // The instance number is tested against the ship table before it indexes it. Callers therefore
    // need one null test to cover a missing object, an object of another type and an instance
    // number outside the table.
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

// Compares addresses, so the record must be the one inside Net_players. A copy of a participant's
// record, or a null pointer, gives -1 even when the player is in the game.
int participant_index(const net_player_record* pl)
{
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        if (pl == &Net_players[i]) {
            return i;
        }
    }
    return -1;
}

// Names the receivers keep: 31 characters.
constexpr int RECEIVED_NAME_SIZE = 32;

// ---- PKT_SHIP_KILL ----

// Bits of the kill's state byte: the ship goes up at once, without hull
// debris; and the ship's own death marker.
constexpr ubyte KILL_EXPLODED = 0x1;
constexpr ubyte KILL_MARKED = 0x2;

// Plays on a client the death the master announced with multi_send_ship_kill. The fields are read
// in full before any test, because the reader has to stand at the end of this packet whether or
// not the kill is accepted.
void process_ship_kill(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort signature = reader.get_ushort();
    const ushort killer_signature = reader.get_ushort();
    const ushort debris_base = reader.get_ushort();
    const float percent_killed = reader.get_float();
    const int self_destruct = reader.get_ubyte();
    const ubyte state = reader.get_ubyte();
    // Tells whether four more fields follow. The master sets it only when a participant's player
    // record belongs to the dying ship, so an AI ship's packet ends here and the defaults below
    // stay.
    const bool player_info = reader.get_ubyte() != 0;
    int killer_type = -1;
    int killer_species = 0;
    int killer_weapon = -1;
    char killer_parent[RECEIVED_NAME_SIZE] = "";
    if (player_info) {
        killer_type = reader.get_byte();
        killer_species = reader.get_byte();
        killer_weapon = reader.get_short();
        reader.get_string(killer_parent, sizeof(killer_parent));
    }
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    object* objp = multi_object_by_signature(signature);
    ship* shipp = ship_of(objp);
    // Only the victim has to exist on this machine. A killer that cannot be found does not hold up
    // the death.
    if (shipp == nullptr) {
        log_printf_category("Network", "Couldn't find net signature %d for kill packet\n", signature);
        return;
    }
    // The flag must be on the ship before ship_start_death runs further down, since it belongs to
    // the state the death starts from. The master left out the debris numbers for such a ship.
    if (state & KILL_EXPLODED) {
        shipp->flags.set(Ship::Ship_Flags::Vaporize);
    }
    object* killer = multi_object_by_signature(killer_signature);
    if (player_info) {
        // The killer's details belong to the victim's player record, not the killer's. They are
        // dropped quietly when this client has no player for the ship, even though the master had
        // one.
        const int index = net_player_index_for_object(OBJ_INDEX(objp));
        if (index >= 0 && Net_players[index].m_player != nullptr) {
            player& pl = *Net_players[index].m_player;
            pl.killer_objtype = killer_type;
            pl.killer_species = killer_species;
            pl.killer_weapon_index = killer_weapon;
            string_copy_cut(pl.killer_parent_name, killer_parent);
        }
    }
    // Called while the ship object still exists, since the joiner's branch below deletes it and
    // returns.
    multi_respawn_note_ai(objp);
    // The hull's debris is numbered from the base: one outside the debris
    // signatures numbers nothing.
    shipp->debris_net_signature = debris_base >= DEBRIS_SIG_MIN && debris_base <= DEBRIS_SIG_MAX ? debris_base : 0;
    if (objp == Player_obj) {
        Game_mode |= GM_DEAD_DIED;
    }
    log_printf_category("Network", "Network Killing off %s\n", shipp->ship_name);
    // This test comes after the bookkeeping above, so a joiner still records the killer and the AI
    // respawn. It differs only in removing the ship at once instead of starting a death.
    if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_INGAME_JOIN)) {
        // A joiner still choosing its ship does not play the death.
        objp->flags.set(Object::Object_Flags::Should_be_dead);
        obj_delete(OBJ_INDEX(objp));
        return;
    }
    // The percentage is carried, not used: the death is the receiver's own.
    (void)percent_killed;
    ship_start_death(objp, killer, nullptr, 0.0f, self_destruct != 0);
}

// ---- PKT_FIGHTER_BEAM ----

// The words of the shot override the packet carries.
constexpr int OVERRIDE_WORDS = 9;

// Sets up the ship's stand-in turret at a gun point of the bank, as a fighter
// firing its beam does; false when the point is none of the model's.
bool fighter_beam_turret(ship& shipp, int bank, int point, beam_fire_request* req)
{
    // Works on the turret and definition stored in the ship itself, so the pointer left in the
    // request stays valid after this returns. The caller must already have refused a negative bank
    // or point, because only the upper limits are tested here.
    const int ship_class = shipp.ship_info_index;
    if (ship_class < 0 || ship_class >= static_cast<int>(Ship_info.size())) {
        return false;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(ship_class)];
    polygon_model* pm = sip.model_num >= 0 ? model_get_by_id(sip.model_num) : nullptr;
    // The bank is checked first, because the slot count is read from that bank. With two banks of
    // three slots, bank 1 with point 2 passes, while bank 2 or point 3 is refused before anything
    // on the ship changes.
    if (pm == nullptr || bank >= static_cast<int>(pm->gun_banks.size()) ||
        point >= pm->gun_banks[static_cast<std::size_t>(bank)].num_slots || point >= MAX_SLOTS) {
        return false;
    }
    const vec3d& gun_point = pm->gun_banks[static_cast<std::size_t>(bank)].pnt[point];
    ship_subsys& turret = shipp.fighter_beam_turret;
    subsystem_definition& turret_info = shipp.fighter_beam_turret_info;
    turret.turret_normal = vec3d{0.0f, 0.0f, 1.0f};
    turret_info.turret_norm = turret.turret_normal;
    turret_info.model_num = sip.model_num;
    turret_info.turret_gun_submodel = pm->detail[0];
    turret_info.turret_num_firing_points = 1;
    turret_info.pnt = gun_point;
    turret_info.turret_firing_points[0] = gun_point;
    turret.system_info = &turret_info;
    turret.disruption_stamp = 1;
    turret.current_hits = 1.0f;
    turret.turret_next_fire_pos = 0;
    req->turret = &turret;
    req->targeting_laser_offset = gun_point;
    return true;
}

// Rebuilds the master's firing request, including the aim the master already settled on, and
// launches the beam from it. The flags word decides which optional fields are present, so it has
// to be read before them and tested with the same bits as in multi_send_fighter_beam.
void process_fighter_beam(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort shooter_signature = reader.get_ushort();
    const ushort target_signature = reader.get_ushort();
    const int beam_class = reader.get_short();
    const int flags = reader.get_int();
    const int turret_index = reader.get_short();
    const int target_subsys_index = reader.get_short();
    const int shots = reader.get_ubyte();
    const bool fighter = (flags & BFIF_IS_FIGHTER_BEAM) != 0;
    int bank = 0;
    int point = 0;
    if (fighter) {
        bank = reader.get_short();
        point = reader.get_short();
    }
    float words[OVERRIDE_WORDS];
    for (float& word : words) {
        word = reader.get_float();
    }
    const int aim_count = reader.get_ubyte();
    float aim[MAX_BEAM_SHOTS] = {};
    // Every aim value announced is read, even those with no room in the array, so that the fields
    // behind them are found in the right place. A count of MAX_BEAM_SHOTS + 2 reads all of them
    // and stores all but the last two; the shot itself is refused further down.
    for (int i = 0; i < aim_count; ++i) {
        const float value = reader.get_float();
        if (i < MAX_BEAM_SHOTS) {
            aim[i] = value;
        }
    }
    vec3d target_pos1 = vmd_zero_vector;
    vec3d target_pos2 = vmd_zero_vector;
    if (flags & BFIF_TARGETING_COORDS) {
        target_pos1 = reader.get_vector();
        target_pos2 = reader.get_vector();
    }
    vec3d starting_pos = vmd_zero_vector;
    int team = 0;
    if (flags & BFIF_FLOATING_BEAM) {
        starting_pos = reader.get_vector();
        team = reader.get_ubyte();
    }
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    // Vectors the flags left out are still zero here, so they can be checked along with the rest
    // without knowing which ones were sent.
    bool values_ok = multi_vector_ok(target_pos1, MULTI_POSITION_LIMIT) &&
                     multi_vector_ok(target_pos2, MULTI_POSITION_LIMIT) &&
                     multi_vector_ok(starting_pos, MULTI_POSITION_LIMIT);
    for (float word : words) {
        values_ok = values_ok && multi_value_ok(word, MULTI_AMOUNT_LIMIT);
    }
    for (float value : aim) {
        values_ok = values_ok && multi_value_ok(value, MULTI_AMOUNT_LIMIT);
    }
    if (!values_ok) {
        return;
    }
    // The class and the aim index the weapon tables and the aim record.
    if (beam_class < 0 || beam_class >= weapon_info_size() ||
        !Weapon_info[static_cast<std::size_t>(beam_class)].wi_flags[Weapon::Info_Flags::Beam] ||
        aim_count > MAX_BEAM_SHOTS) {
        log_printf_category("Network", "Ignoring a beam of class %d with %d aim values\n", beam_class, aim_count);
        return;
    }

    beam_fire_request req;
    req.beam_info_index = beam_class;
    req.shooter = multi_object_by_signature(shooter_signature);
    req.target = multi_object_by_signature(target_signature);
    req.num_shots = shots;
    req.bfi_flags = flags;
    req.target_pos1 = target_pos1;
    req.target_pos2 = target_pos2;
    req.starting_pos = starting_pos;
    req.team = static_cast<char>(team);
    ship* shooter = ship_of(req.shooter);
    ship* target = ship_of(req.target);
    // An index of -1 means the beam aims at the target as a whole. The subsystem is looked up only
    // on a ship, because the index counts within that ship's own subsystems.
    if (target != nullptr && target_subsys_index >= 0) {
        req.target_subsys = ship_get_indexed_subsys(target, target_subsys_index);
    }
    // Chooses between three ways to fire. The fighter bit wins over the floating bit, a floating
    // beam needs neither shooter nor turret, and anything else must come from a turret the shooter
    // has.
    if (fighter) {
        // The bank is tested against the ship's primary banks here and against the model's gun
        // banks in fighter_beam_turret. Both have to hold, as one list describes the loadout and
        // the other the geometry.
        if (shooter == nullptr || bank < 0 || bank >= shooter->weapons.num_primary_banks) {
            log_printf_category("Network", "Fighter BEAM bank is invalid!\n");
            return;
        }
        if (point < 0) {
            log_printf_category("Network", "Fighter BEAM point is invalid!\n");
            return;
        }
        if (!fighter_beam_turret(*shooter, bank, point, &req)) {
            log_printf_category("Network", "Couldn't get firing point for fighter BEAM weapon!\n");
            return;
        }
        req.bank = bank;
        req.point = point;
        req.fire_method = BeamFireMethod::Primary_bank;
    } else if (flags & BFIF_FLOATING_BEAM) {
        req.fire_method = BeamFireMethod::Floating_by_operator;
    } else {
        if (shooter == nullptr || turret_index < 0) {
            log_printf_category("Network", "Couldn't find the shooter of a BEAM\n");
            return;
        }
        // The index is the one ship_subsystem_index gave on the master, so it finds the right
        // turret only if both machines list the ship's subsystems in the same order.
        req.turret = ship_get_indexed_subsys(shooter, turret_index);
        if (req.turret == nullptr) {
            log_printf_category("Network", "BEAM fired from unknown subsystem!\n");
            return;
        }
        req.fire_method = BeamFireMethod::Turret_by_operator;
    }

    // Hands the launch the master's directions and angles, so that this client need not choose its
    // own. The nine words are two vectors followed by three angles: words 0 to 2, words 3 to 5,
    // then 6, 7 and 8.
    beam_aim_info override;
    override.dir_a = vec3d{words[0], words[1], words[2]};
    override.dir_b = vec3d{words[3], words[4], words[5]};
    override.delta_ang = words[6];
    override.ang1 = words[7];
    override.ang2 = words[8];
    // The count was limited to MAX_BEAM_SHOTS above, so it agrees with the array copied next.
    // Slots beyond the count hold the zeros they started with.
    override.shot_count = static_cast<ubyte>(aim_count);
    std::copy(aim, aim + MAX_BEAM_SHOTS, override.shot_aim);
    req.beam_info_override = &override;
    beam_launch(&req);
}

// ---- PKT_SUBSYSTEM_DESTROYED ----

void process_subsystem_destroyed(multi_packet_reader& reader, header_info* hinfo)
{
    // The subsystem is named by its place in the ship's list, in one byte. The hit point is
    // relative to the ship, so it still fits when the ship's position here differs a little from
    // the master's.
    const ushort signature = reader.get_ushort();
    const int index = reader.get_ubyte();
    const vec3d local_hit = reader.get_vector();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    object* objp = multi_object_by_signature(signature);
    ship* shipp = ship_of(objp);
    if (shipp == nullptr) {
        return;
    }
    ship_subsys* ss = ship_get_indexed_subsys(shipp, index);
    if (ss == nullptr) {
        log_printf_category("Network", "Could not find subsys %d for ship %s to process as being destroyed\n", index,
            shipp->ship_name);
        return;
    }
    // Set before both calls below, so the subsystem has no hits left whether or not the hit point
    // turns out to be usable.
    ss->current_hits = 0.0f;
    // A hit far off the ship is none the master could have seen: the
    // subsystem goes where it is.
    if (!multi_vector_ok(local_hit, MULTI_POSITION_LIMIT) || vm_vec_mag(&local_hit) > 2.0f * objp->radius + 1.0f) {
        ship_subsystem_destroyed(shipp, ss, nullptr);
        return;
    }
    // Turns the offset from the ship's axes to the world's, then adds the ship's position. The
    // order matters, because the rotation must apply to the offset alone. An offset of zero gives
    // the ship's centre.
    vec3d world_hit;
    vm_vec_rotate_transposed(&world_hit, &local_hit, &objp->orient);
    vm_vec_add_in_place(&world_hit, &objp->pos);
    ship_subsystem_destroyed(shipp, ss, &world_hit);
}

// ---- PKT_EMP_EFFECT ----

void process_emp_effect(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort signature = reader.get_ushort();
    const float intensity = reader.get_float();
    const float time = reader.get_float();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    object* objp = multi_object_by_signature(signature);
    // Strength and duration must be within the limit and not negative. Zero is accepted for both.
    if (ship_of(objp) == nullptr || !multi_value_ok(intensity, MULTI_AMOUNT_LIMIT) ||
        !multi_value_ok(time, MULTI_AMOUNT_LIMIT) || intensity < 0.0f || time < 0.0f) {
        return;
    }
    // Only the player flying the struck ship sees the display disturbed, and a standalone server
    // has no display to disturb. The effect on AI targeting below is applied for any ship.
    if (objp == Player_obj && !(Game_mode & GM_STANDALONE_SERVER)) {
        emp_hud_effect_start(intensity);
    }
    emp_disturb_ai_targeting(objp, intensity, time);
}

// ---- PKT_PLAYER_HIT ----

void process_player_hit(multi_packet_reader& reader, header_info* hinfo)
{
    // Shows a hit on this client's own ship; no signature is sent, because the packet goes to the
    // struck player alone. It adds the push and the shield flash but no damage.
    const int weapon_class = reader.get_short();
    reader.get_short(); // the damage: the master applied it
    vec3d force = reader.get_vector();
    vec3d hitpos = reader.get_vector();
    const int value = reader.get_int();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    // Only a laser's hit travels this way.
    if (weapon_class < 0 || weapon_class >= weapon_info_size() ||
        Weapon_info[static_cast<std::size_t>(weapon_class)].subtype != WP_LASER || Player_obj == nullptr ||
        ship_of(Player_obj) == nullptr) {
        return;
    }
    if (!multi_vector_ok(force, MULTI_AMOUNT_LIMIT) || !multi_vector_ok(hitpos, MULTI_POSITION_LIMIT)) {
        return;
    }
    ship_apply_whack(&force, &hitpos, Player_obj);
    // A shield quadrant the ship has; the HUD asserts on any other.
    if (value >= 0 && value < Player_obj->n_quadrants) {
        // A negative value, or one past the last quadrant, leaves out the flash while the push
        // above still happens. With four quadrants, 0 to 3 flash.
        hud_shield_quadrant_hit(Player_obj, value);
    }
}

// ---- PKT_COUNTERMEASURE_SUCCESS ----

void process_countermeasure_success(multi_packet_reader& reader, header_info* hinfo)
{
    // The packet has no fields. The notice is for this client's player, since the master sends it
    // to that one participant.
    if (!reader.failed() && multi_from_server(hinfo)) {
        cmeasure_success_notice();
    }
}

// ---- PKT_SELF_DESTRUCT ----

void process_self_destruct(multi_packet_reader& reader, header_info* hinfo)
{
    // Runs on the master. The ship to destroy is taken from the sender's own record; the signature
    // in the packet only has to agree with it and never selects an object.
    const ushort signature = reader.get_ushort();
    if (reader.failed()) {
        return;
    }
    net_player_record* np = multi_sender_of(hinfo);
    if (np == nullptr || (np->flags & NETINFO_FLAG_OBSERVER) || np->m_player == nullptr) {
        return;
    }
    // The object number can be out of range when the player has no ship, so it is tested before it
    // indexes the object table.
    const int objnum = np->m_player->objnum;
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return;
    }
    object* objp = &Objects[objnum];
    // Only the sender's own ship.
    if (ship_of(objp) == nullptr || objp->net_signature != signature) {
        // Also reached when the player has meanwhile been given another ship with a different
        // signature: a late request about the old one does nothing to the new one.
        return;
    }
    ship_destroy_self(objp);
}

// ---- PKT_MISSION_LOG_ENTRY ----

void process_mission_log_entry(multi_packet_reader& reader, header_info* hinfo)
{
    // Copies one entry of the master's mission log into this client's. The time is the master's
    // own and is passed on as received, so entries keep the master's times and not those of their
    // arrival.
    const int type = reader.get_ubyte();
    const int timestamp = reader.get_int();
    const int index = reader.get_int();
    const int flags = reader.get_int();
    char pname[RECEIVED_NAME_SIZE];
    char sname[RECEIVED_NAME_SIZE];
    reader.get_string(pname, sizeof(pname));
    reader.get_string(sname, sizeof(sname));
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    mission_log_add_entry_multi(type, pname, sname, index, timestamp, flags);
}

// ---- PKT_PLAYER_STATS ----

// The per-class kills go in blocks of this many entries, a packet each.
constexpr int CLASS_KILL_BLOCK = 300;

void add_uint(multi_packet_builder& packet, unsigned int value)
{
    packet.add_uint(value);
}

// The single way out for statistics, used by both the class blocks and the totals, so that all
// parts of one player's record go to the same receivers.
void send_stats_packet(const multi_packet_builder& packet)
{
    multi_send_to_other_side(packet.data(), packet.size());
}

// Sends one array of kills by ship class in several packets, each carrying its own range. A block
// can therefore be stored by itself, without waiting for the others.
void send_class_kills(const net_player_record* pl, int kind, const int* values)
{
    for (int first = 0; first < MAX_SHIP_CLASSES; first += CLASS_KILL_BLOCK) {
        // The end is one past the last entry of the block. With 700 classes the ranges would be 0
        // to 300, 300 to 600 and 600 to 700, the last one shortened by the minimum.
        const int end = std::min(first + CLASS_KILL_BLOCK, MAX_SHIP_CLASSES);
        multi_packet_builder packet(PKT_PLAYER_STATS);
        packet.add_ushort(static_cast<ushort>(pl->player_id));
        packet.add_ubyte(static_cast<ubyte>(kind));
        packet.add_ushort(static_cast<ushort>(first));
        packet.add_ushort(static_cast<ushort>(end));
        for (int i = first; i < end; ++i) {
            packet.add_int(values[i]);
        }
        send_stats_packet(packet);
    }
}

// The record whose statistics the packet may carry: on the master only the
// sender's own, on a client any participant the server names.
net_player_record* stats_subject(short id, const header_info* hinfo)
{
    // Null covers both an unknown player and a sender with no right to report on that player.
    // process_player_stats treats the two alike.
    const int index = net_player_index_by_id(id);
    if (index < 0) {
        return nullptr;
    }
    if (multi_am_master()) {
        return hinfo->id == id ? &Net_players[index] : nullptr;
    }
    return multi_from_server(hinfo) ? &Net_players[index] : nullptr;
}

// Runs on master and clients alike, with stats_subject deciding whose record may change. Each kind
// has its own layout, so the kind is read first. Except for the class kills, values are collected
// and stored only once all of them have arrived, so a packet cut short leaves the record as it
// was.
void process_player_stats(multi_packet_reader& reader, header_info* hinfo)
{
    const short id = static_cast<short>(reader.get_ushort());
    const int kind = reader.get_ubyte();
    if (reader.failed()) {
        return;
    }
    net_player_record* np = stats_subject(id, hinfo);
    scoring_struct scratch;
    // Three cases end with the scratch record: an unknown player, a sender without the right, and
    // a participant without player data. The switch below then needs no null test of its own.
    scoring_struct* stats = np != nullptr && np->m_player != nullptr ? &np->m_player->stats : nullptr;
    if (stats == nullptr) {
        log_printf_category("Network", "Couldn't find player for stats update!\n");
        stats = &scratch; // the values are still read
    }
    switch (kind) {
    case STATS_MISSION: {
        int values[13];
        // The order is the one in which multi_send_player_stats adds them. A value added on one
        // side only would shift all those behind it.
        for (int& value : values) {
            value = reader.get_int();
        }
        if (reader.failed()) {
            return;
        }
        log_printf_category("Network", "Received STATS_MISSION\n");
        stats->m_score = values[0];
        stats->m_kill_count = values[1];
        stats->m_kill_count_ok = values[2];
        stats->m_assists = values[3];
        // Shot counters are unsigned but travel in the same four bytes as the signed values. The
        // cast restores large ones: 4,000,000,000 is read as -294,967,296 and becomes
        // 4,000,000,000 again.
        stats->m_p_shots_fired = static_cast<unsigned int>(values[4]);
        stats->m_s_shots_fired = static_cast<unsigned int>(values[5]);
        stats->m_p_shots_hit = static_cast<unsigned int>(values[6]);
        stats->m_s_shots_hit = static_cast<unsigned int>(values[7]);
        stats->m_p_bonehead_hits = static_cast<unsigned int>(values[8]);
        stats->m_s_bonehead_hits = static_cast<unsigned int>(values[9]);
        stats->m_bonehead_kills = values[10];
        stats->m_deaths = values[11];
        stats->m_bonehead_kills = values[12];
        break;
    }
    case STATS_ALLTIME: {
        // The number of medals comes first because it sets how many integers lie before the
        // sixteen fixed ones.
        const int medals = reader.get_ushort();
        std::vector<int> counts(static_cast<std::size_t>(medals));
        for (int& count : counts) {
            count = reader.get_int();
        }
        int values[16];
        for (int& value : values) {
            value = reader.get_int();
        }
        if (reader.failed()) {
            return;
        }
        log_printf_category("Network", "Received STATS_ALLTIME\n");
        // The medals this machine's table holds.
        const std::size_t kept = std::min(counts.size(), stats->medal_counts.size());
        // If 20 medals arrive and the table here holds 18, all 20 have been read and the last two
        // are dropped. If only 15 arrive, entries 15 to 17 keep their old values.
        std::copy(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(kept), stats->medal_counts.begin());
        stats->score = values[0];
        stats->rank = values[1];
        stats->assists = values[2];
        stats->kill_count = values[3];
        stats->kill_count_ok = values[4];
        stats->p_shots_fired = static_cast<unsigned int>(values[5]);
        stats->s_shots_fired = static_cast<unsigned int>(values[6]);
        stats->p_shots_hit = static_cast<unsigned int>(values[7]);
        stats->s_shots_hit = static_cast<unsigned int>(values[8]);
        stats->p_bonehead_hits = static_cast<unsigned int>(values[9]);
        stats->s_bonehead_hits = static_cast<unsigned int>(values[10]);
        stats->bonehead_kills = values[11];
        stats->missions_flown = static_cast<unsigned int>(values[12]);
        stats->flight_time = static_cast<unsigned int>(values[13]);
        stats->last_flown = values[14];
        stats->last_backup = values[15];
        break;
    }
    case STATS_MISSION_KILLS: {
        const int kill_count = reader.get_int();
        const int kill_count_ok = reader.get_int();
        const int assists = reader.get_int();
        if (reader.failed()) {
            return;
        }
        log_printf_category("Network", "Received STATS_MISSION_KILLS\n");
        stats->m_kill_count = kill_count;
        stats->m_kill_count_ok = kill_count_ok;
        stats->m_assists = assists;
        break;
    }
    case STATS_DOGFIGHT_KILLS: {
        const int count = reader.get_ubyte();
        if (count != MAX_PLAYERS) {
            // Its length is not known: nothing behind it can be read.
            reader.refuse();
            return;
        }
        int kills[MAX_PLAYERS];
        for (int& value : kills) {
            // Each opponent's kills take two bytes, unlike the totals behind them, which are full
            // integers. The sender limits them to that range.
            value = reader.get_ushort();
        }
        const int kill_count = reader.get_int();
        const int kill_count_ok = reader.get_int();
        const int assists = reader.get_int();
        if (reader.failed()) {
            return;
        }
        log_printf_category("Network", "Received STATS_DOGFIGHT_KILLS\n");
        if (np != nullptr && np->m_player != nullptr) {
            log_printf_category("Network", "Dogfight stats for %s\n", np->m_player->callsign);
        }
        std::copy(kills, kills + MAX_PLAYERS, stats->m_kills_of_player);
        stats->m_kill_count = kill_count;
        stats->m_kill_count_ok = kill_count_ok;
        stats->m_assists = assists;
        break;
    }
    case STATS_MISSION_CLASS_KILLS:
    case STATS_ALLTIME_CLASS_KILLS: {
        // The range is half open, so equal values describe an empty block, which is accepted and
        // changes nothing.
        const int first = reader.get_ushort();
        const int end = reader.get_ushort();
        // Blocks beyond the class table, or backwards, have no place to go
        // and no length to skip.
        if (reader.failed() || first > end || end > MAX_SHIP_CLASSES) {
            reader.refuse();
            return;
        }
        // Mission and all-time blocks share one layout and differ only in the array they fill.
        int* target = kind == STATS_MISSION_CLASS_KILLS ? stats->m_okKills : stats->kills;
        for (int i = first; i < end; ++i) {
            const int value = reader.get_int();
            // Tested for each value, because this kind writes straight into the record. If the
            // packet ends early, the entries already read stay and the rest keep their old counts.
            if (!reader.failed()) {
                target[i] = value;
            }
        }
        break;
    }
    default:
        // The length of an unknown kind cannot be worked out, so the reader is told to give up and
        // not to treat its fields as the next packet.
        reader.refuse();
        break;
    }
}

// ---- PKT_ENDGAME ----

void process_endgame(multi_packet_reader& /*reader*/, header_info* hinfo)
{
    multi_log_printf("Receiving endgame packet");
    // The same packet means two things. Sent to the master it is a request, granted to the host or
    // to a player multi_can_end_mission accepts and otherwise ignored; sent by the server to a
    // client it is the order to stop.
    if (multi_am_master()) {
        net_player_record* np = multi_sender_of(hinfo);
        if (np == nullptr) {
            return;
        }
        if ((np->flags & NETINFO_FLAG_GAME_HOST) || multi_can_end_mission(np)) {
            multi_end_game_request();
        }
        return;
    }
    if (!multi_from_server(hinfo)) {
        return;
    }
    // A joiner is not yet playing the mission, so it leaves the game altogether, while a client
    // already in the mission only closes its mission screens.
    if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_INGAME_JOIN)) {
        multi_begin_game_exit(0, MULTI_END_NOTIFY_EARLY_END, MULTI_END_ERROR_NONE);
        return;
    }
    multi_close_mission_screens();
}

} // namespace

// ---- Senders ----

ushort multi_debris_signature_base(int piece_count)
{
    // Reserves a run of consecutive signatures and returns the first, so a single number in the
    // kill packet is enough to number every piece. Zero pieces reserve nothing and leave the
    // counter alone.
    if (piece_count <= 0) {
        return 0;
    }
    ushort base = multi_get_next_network_signature(MULTI_SIG_DEBRIS);
    // The last piece uses base + piece_count - 1. Five pieces starting at DEBRIS_SIG_MAX - 4 just
    // fit; starting at DEBRIS_SIG_MAX - 2 they would end two past the range, so the block begins
    // at DEBRIS_SIG_MIN.
    if (base < DEBRIS_SIG_MIN || static_cast<int>(base) + piece_count - 1 > DEBRIS_SIG_MAX) {
        base = DEBRIS_SIG_MIN; // the range starts over rather than running into the asteroids'
    }
    int next = static_cast<int>(base) + piece_count;
    // A block ending exactly on DEBRIS_SIG_MAX leaves the next number outside the range, so the
    // following block starts from the beginning.
    if (next > DEBRIS_SIG_MAX) {
        next = DEBRIS_SIG_MIN;
    }
    // Moves the counter past the whole block. Without it the next ship to break up could be given
    // numbers that belong to this one's pieces.
    multi_set_network_signature(static_cast<ushort>(next), MULTI_SIG_DEBRIS);
    return base;
}

// Announces a death reliably to all. It also settles the debris numbering, so it has to run before
// the master makes the hull debris, and the player's killer details must already be filled in
// because they are copied from there.
void multi_send_ship_kill(object* ship_objp, object* killer_objp, float percent_killed, int self_destruct)
{
    Assertion(multi_am_master(), "Net_player->flags & NETINFO_FLAG_AM_MASTER");
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    ship* shipp = ship_of(ship_objp);
    if (shipp == nullptr) {
        return;
    }
    if (killer_objp == nullptr) {
        log_printf_category("Network", "Don't know other_obj for ship kill packet, sending NULL\n");
    }
    const bool exploded = shipp->flags[Ship::Ship_Flags::Vaporize];
    ushort debris_base = 0;
    const int ship_class = shipp->ship_info_index;
    // Numbers are reserved only if hull debris will appear. A vaporized ship, or one without a
    // usable class or model, keeps a base of 0.
    if (!exploded && ship_class >= 0 && ship_class < static_cast<int>(Ship_info.size())) {
        const int model_num = Ship_info[static_cast<std::size_t>(ship_class)].model_num;
        const polygon_model* pm = model_num >= 0 ? model_get_by_id(model_num) : nullptr;
        if (pm != nullptr) {
            debris_base = multi_debris_signature_base(pm->num_debris_objects);
        }
    }
    // The master stores the same base it sends, so a given piece of debris has the same signature
    // on every machine.
    shipp->debris_net_signature = debris_base;

    multi_packet_builder packet(PKT_SHIP_KILL);
    packet.add_ushort(ship_objp->net_signature);
    packet.add_ushort(multi_signature_of(killer_objp));
    packet.add_ushort(debris_base);
    packet.add_float(percent_killed);
    packet.add_ubyte(static_cast<ubyte>(self_destruct));
    ubyte state = 0;
    if (exploded) {
        state |= KILL_EXPLODED;
    }
    if (shipp->death_marker) {
        state |= KILL_MARKED;
    }
    packet.add_ubyte(state);
    const int index = net_player_index_for_object(OBJ_INDEX(ship_objp));
    const player* pl = index >= 0 ? Net_players[index].m_player : nullptr;
    // The four killer fields below follow only when this byte is 1; process_ship_kill relies on it
    // to know where the packet ends.
    packet.add_ubyte(pl != nullptr ? 1 : 0);
    if (pl != nullptr) {
        Assertion(pl->killer_objtype < 127, "Net_players[pnum].m_player->killer_objtype < CHAR_MAX");
        Assertion(pl->killer_species < 127, "Net_players[pnum].m_player->killer_species < CHAR_MAX");
        Assertion(pl->killer_weapon_index < 32767, "Net_players[pnum].m_player->killer_weapon_index < SHRT_MAX");
        // Sent as signed values, so that a negative one such as -1 keeps its meaning in the
        // smaller type. The assertions above guard the upper end.
        packet.add_byte(static_cast<sbyte>(pl->killer_objtype));
        packet.add_byte(static_cast<sbyte>(pl->killer_species));
        packet.add_short(static_cast<short>(pl->killer_weapon_index));
        packet.add_string(pl->killer_parent_name);
    }
    net_send_to_all_reliable(packet.data(), packet.size());
}

// The hit point must be given relative to the ship and turned to its axes, since the receiver
// rotates it back with its own copy of the ship's orientation.
void send_subsystem_destroyed_packet(ship* shipp, int index, const vec3d* local_hitpos)
{
    if (!MULTIPLAYER_MASTER || shipp == nullptr || shipp->objnum < 0 || shipp->objnum >= MAX_OBJECTS) {
        return;
    }
    Assertion(index < UCHAR_MAX, "index < UCHAR_MAX");
    // The index has to fit in one byte and 255 is left out, so 0 to 254 can be sent. An index out
    // of range sends nothing at all.
    if (index < 0 || index >= UCHAR_MAX) {
        return;
    }
    multi_packet_builder packet(PKT_SUBSYSTEM_DESTROYED);
    packet.add_ushort(Objects[shipp->objnum].net_signature);
    packet.add_ubyte(static_cast<ubyte>(index));
    // An unknown hit point is sent as zero, which the receiver takes as a hit at the ship's centre
    // and not as a missing one.
    packet.add_vector(local_hitpos != nullptr ? *local_hitpos : vmd_zero_vector);
    net_send_to_all_reliable(packet.data(), packet.size());
}

// Sends any kind of beam, not just a fighter's, together with the aim the master has already
// worked out. That is why the override is required: without it each client would have to settle
// the aim alone.
void multi_send_fighter_beam(const beam_fire_request* fire_info, const beam_aim_info* override)
{
    Assertion(MULTIPLAYER_MASTER, "MULTIPLAYER_MASTER");
    Assertion(override != nullptr, "override != nullptr");
    if (!MULTIPLAYER_MASTER || fire_info == nullptr || override == nullptr) {
        return;
    }
    const bool fighter = (fire_info->bfi_flags & BFIF_IS_FIGHTER_BEAM) != 0;
    int turret_index = -1;
    if (!fighter && fire_info->turret != nullptr) {
        turret_index = fire_info->shooter != nullptr
                           ? ship_subsystem_index(fire_info->turret, OBJ_INDEX(fire_info->shooter))
                           : -1;
        if (turret_index < 0) {
            log_printf_category("Network", "BEAM fired from unknown subsystem!\n");
            return;
        }
        Assertion(turret_index < 32767, "BEAM fired from a subsystem beyond max limits!");
        if (turret_index >= 32767) {
            return;
        }
    }
    // The receiver refuses a negative bank or point, so such a shot is stopped here and costs no
    // packet.
    if (fighter && fire_info->bank < 0) {
        log_printf_category("Network", "Bank for fighter BEAM is invalid!\n");
        return;
    }
    if (fighter && fire_info->point < 0) {
        log_printf_category("Network", "Bank point for fighter BEAM is invalid!\n");
        return;
    }
    int target_subsys_index = -1;
    // Without both a target and a subsystem the index stays -1, which the receiver takes as no
    // particular subsystem.
    if (fire_info->target_subsys != nullptr && fire_info->target != nullptr) {
        target_subsys_index = ship_subsystem_index(fire_info->target_subsys, OBJ_INDEX(fire_info->target));
    }

    multi_packet_builder packet(PKT_FIGHTER_BEAM);
    packet.add_ushort(multi_signature_of(fire_info->shooter));
    packet.add_ushort(multi_signature_of(fire_info->target));
    packet.add_short(static_cast<short>(fire_info->beam_info_index));
    packet.add_int(fire_info->bfi_flags);
    packet.add_short(static_cast<short>(turret_index));
    packet.add_short(static_cast<short>(target_subsys_index));
    packet.add_ubyte(static_cast<ubyte>(fire_info->num_shots));
    if (fighter) {
        packet.add_short(static_cast<short>(fire_info->bank));
        packet.add_short(static_cast<short>(fire_info->point));
    }
    // Written as six plain floats and not with add_vector, because the receiver reads them
    // together with the three angles below as nine equal words.
    for (const vec3d* dir : {&override->dir_a, &override->dir_b}) {
        packet.add_float(dir->x);
        packet.add_float(dir->y);
        packet.add_float(dir->z);
    }
    packet.add_float(override->delta_ang);
    packet.add_float(override->ang1);
    packet.add_float(override->ang2);
    // Limited to the size of the array being read. It also keeps the count within what the
    // receiver accepts, as it ignores a beam with more values than that.
    const int aim_count = std::min<int>(override->shot_count, MAX_BEAM_SHOTS);
    packet.add_ubyte(static_cast<ubyte>(aim_count));
    for (int i = 0; i < aim_count; ++i) {
        packet.add_float(override->shot_aim[i]);
    }
    // The two optional parts follow in this fixed order and may both be present. The receiver
    // finds them from the flags sent earlier, so the flags must go out unchanged.
    if (fire_info->bfi_flags & BFIF_TARGETING_COORDS) {
        packet.add_vector(fire_info->target_pos1);
        packet.add_vector(fire_info->target_pos2);
    }
    if (fire_info->bfi_flags & BFIF_FLOATING_BEAM) {
        packet.add_vector(fire_info->starting_pos);
        packet.add_ubyte(static_cast<ubyte>(fire_info->team));
    }
    net_send_to_all_reliable(packet.data(), packet.size());
}

// Sent unreliably, so a client that loses the packet simply misses the effect; nothing here sends
// it again. Strength and duration are not limited on this side, but the receiver drops values
// outside its range.
void multi_send_emp_effect(const object* ship_objp, float intensity, float time)
{
    if (!MULTIPLAYER_MASTER || ship_objp == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_EMP_EFFECT);
    packet.add_ushort(ship_objp->net_signature);
    packet.add_float(intensity);
    packet.add_float(time);
    net_send_to_all_unreliable(packet.data(), packet.size());
}

// Tells one player about a hit on that player's ship. The handler on the other side acts on laser
// hits only, so other weapon classes have no effect there. Missing force or hit point is sent as
// zero.
void multi_send_player_hit(net_player_record* pl, int weapon_class, float damage, const vec3d* force,
    const vec3d* hitpos, int value)
{
    Assertion(pl != nullptr, "pl != NULL");
    if (!MULTIPLAYER_MASTER || pl == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_PLAYER_HIT);
    packet.add_short(static_cast<short>(weapon_class));
    // The limits come before the cast, because a float outside the range of a short has no defined
    // result when converted. Damage of 40000 is sent as 32767, and 12.7 as 12.
    packet.add_short(static_cast<short>(std::max(-32768.0f, std::min(32767.0f, damage))));
    packet.add_vector(force != nullptr ? *force : vmd_zero_vector);
    packet.add_vector(hitpos != nullptr ? *hitpos : vmd_zero_vector);
    packet.add_int(value);
    // The bytes are counted against the receiving player, so the record passed in must be the
    // entry in Net_players itself.
    multi_rate_record(participant_index(pl), "pai", packet.size());
    net_send_unreliable(pl, packet.data(), packet.size());
}

// The type byte is the whole packet, so no builder is needed. Being unreliable, the notice may be
// lost.
void multi_send_countermeasure_success(net_player_record* pl)
{
    if (!MULTIPLAYER_MASTER || pl == nullptr) {
        return;
    }
    const ubyte packet[1] = {PKT_COUNTERMEASURE_SUCCESS};
    net_send_unreliable(pl, packet, 1);
}

// Called on a client and destroys nothing there: it asks the master, which checks the request in
// process_self_destruct and destroys the ship itself. Observers and players without a ship send
// nothing.
void multi_send_self_destruct()
{
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr) {
        return;
    }
    Assertion(!multi_am_master(), "!(Net_player->flags & NETINFO_FLAG_AM_MASTER)");
    if (multi_am_master() || (Net_player->flags & NETINFO_FLAG_OBSERVER) || Player_obj == nullptr ||
        ship_of(Player_obj) == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_SELF_DESTRUCT);
    packet.add_ushort(Player_obj->net_signature);
    // A client's own record is the one used to reach the server, so this goes to the master and
    // not to this machine.
    net_send_reliable(Net_player, packet.data(), packet.size());
}

// Passes on an entry of the master's log. It goes reliably, because the clients build their copy
// of the log one entry at a time and a lost one would leave a gap.
void multi_send_mission_log_entry(const log_entry* entry)
{
    Assertion(MULTIPLAYER_MASTER, "MULTIPLAYER_MASTER");
    if (!MULTIPLAYER_MASTER || entry == nullptr) {
        return;
    }
    Assertion(std::strlen(entry->pname) <= UINT8_MAX, "strlen(entry->pname) <= UINT8_MAX");
    Assertion(std::strlen(entry->sname) <= UINT8_MAX, "strlen(entry->sname) <= UINT8_MAX");
    multi_packet_builder packet(PKT_MISSION_LOG_ENTRY);
    packet.add_ubyte(static_cast<ubyte>(entry->type));
    packet.add_int(entry->timestamp);
    packet.add_int(entry->index);
    packet.add_int(entry->flags);
    packet.add_string(entry->pname);
    packet.add_string(entry->sname);
    net_send_to_all_reliable(packet.data(), packet.size());
}

// Sends one group of a player's statistics, chosen by kind. The two groups with kills by class
// send those blocks first, in packets of their own, and then the totals in the packet begun here.
// An unknown kind sends nothing.
void multi_send_player_stats(const net_player_record* pl, int kind)
{
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr || pl == nullptr || pl->m_player == nullptr) {
        return;
    }
    const scoring_struct& stats = pl->m_player->stats;
    multi_packet_builder packet(PKT_PLAYER_STATS);
    packet.add_ushort(static_cast<ushort>(pl->player_id));
    packet.add_ubyte(static_cast<ubyte>(kind));
    switch (kind) {
    case STATS_MISSION:
        send_class_kills(pl, STATS_MISSION_CLASS_KILLS, stats.m_okKills);
        packet.add_int(stats.m_score);
        packet.add_int(stats.m_kill_count);
        packet.add_int(stats.m_kill_count_ok);
        packet.add_int(stats.m_assists);
        add_uint(packet, stats.m_p_shots_fired);
        add_uint(packet, stats.m_s_shots_fired);
        add_uint(packet, stats.m_p_shots_hit);
        add_uint(packet, stats.m_s_shots_hit);
        add_uint(packet, stats.m_p_bonehead_hits);
        add_uint(packet, stats.m_s_bonehead_hits);
        packet.add_int(stats.m_bonehead_kills);
        packet.add_int(stats.m_deaths);
        packet.add_int(stats.m_bonehead_kills);
        break;
    case STATS_ALLTIME: {
        send_class_kills(pl, STATS_ALLTIME_CLASS_KILLS, stats.kills);
        // As many medals as fit the packet.
        const std::size_t medals = std::min<std::size_t>(stats.medal_counts.size(), 200);
        Assertion(medals < 65535, "stats->medal_counts.size() < USHRT_MAX");
        // The number actually sent, not the number held: a player with 230 medal entries sends 200
        // here, and the receiver leaves its remaining entries alone.
        packet.add_ushort(static_cast<ushort>(medals));
        for (std::size_t i = 0; i < medals; ++i) {
            packet.add_int(stats.medal_counts[i]);
        }
        packet.add_int(stats.score);
        packet.add_int(stats.rank);
        packet.add_int(stats.assists);
        packet.add_int(stats.kill_count);
        packet.add_int(stats.kill_count_ok);
        add_uint(packet, stats.p_shots_fired);
        add_uint(packet, stats.s_shots_fired);
        add_uint(packet, stats.p_shots_hit);
        add_uint(packet, stats.s_shots_hit);
        add_uint(packet, stats.p_bonehead_hits);
        add_uint(packet, stats.s_bonehead_hits);
        packet.add_int(stats.bonehead_kills);
        add_uint(packet, stats.missions_flown);
        add_uint(packet, stats.flight_time);
        packet.add_int(stats.last_flown);
        packet.add_int(stats.last_backup);
        break;
    }
    case STATS_MISSION_KILLS:
        packet.add_int(stats.m_kill_count);
        packet.add_int(stats.m_kill_count_ok);
        packet.add_int(stats.m_assists);
        break;
    case STATS_DOGFIGHT_KILLS:
        // The receiver refuses any other count, so both machines must be built with the same
        // MAX_PLAYERS. The loop below writes the whole array, which therefore has to have exactly
        // that many entries.
        packet.add_ubyte(static_cast<ubyte>(MAX_PLAYERS));
        for (int kills : stats.m_kills_of_player) {
            // Held to what two bytes can carry, since a plain cast would wrap round: 65,536 kills
            // would arrive as 0 and -1 as 65,535.
            packet.add_ushort(static_cast<ushort>(std::max(0, std::min(kills, 0xFFFF))));
        }
        packet.add_int(stats.m_kill_count);
        packet.add_int(stats.m_kill_count_ok);
        packet.add_int(stats.m_assists);
        break;
    default:
        return;
    }
    send_stats_packet(packet);
}

// On a client this asks for the end of the mission; on the master it carries it out. The master
// sends every player's mission statistics first and the end itself last, so the final scores are
// on their way before clients are told to close the mission.
void multi_send_endgame()
{
    if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr) {
        return;
    }
    const ubyte packet[1] = {PKT_ENDGAME};
    if (!multi_am_master()) {
        net_send_reliable(Net_player, packet, 1);
        return;
    }
    for (const net_player_record& np : Net_players) {
        // Passes over records not yet announced to the game and the standalone server, which has
        // no pilot and so no scores.
        if (!multi_announced(np) || MULTI_STANDALONE(np)) {
            continue;
        }
        multi_send_player_stats(&np, STATS_MISSION);
        if (Netgame.type_flags & NG_TYPE_DOGFIGHT) {
            multi_log_printf("Before dogfight stats!");
            multi_log_printf("Sending dogfight stats!");
            multi_send_player_stats(&np, STATS_DOGFIGHT_KILLS);
            multi_log_printf("After dogfight stats!");
        }
    }
    net_send_to_all_reliable(packet, 1);
}

// Connects each packet type with its handler, so it has to run before such packets are dispatched.
// The role names the side that accepts the type: only a self-destruct request is for the master
// alone.
void multi_msgs_events_register_packets()
{
    multi_register_packet_handler(PKT_SHIP_KILL, process_ship_kill, multi_packet_role::Client);
    multi_register_packet_handler(PKT_FIGHTER_BEAM, process_fighter_beam, multi_packet_role::Client);
    multi_register_packet_handler(PKT_SUBSYSTEM_DESTROYED, process_subsystem_destroyed, multi_packet_role::Client);
    multi_register_packet_handler(PKT_EMP_EFFECT, process_emp_effect, multi_packet_role::Client);
    multi_register_packet_handler(PKT_PLAYER_HIT, process_player_hit, multi_packet_role::Client);
    multi_register_packet_handler(
        PKT_COUNTERMEASURE_SUCCESS, process_countermeasure_success, multi_packet_role::Client);
    multi_register_packet_handler(PKT_SELF_DESTRUCT, process_self_destruct, multi_packet_role::Master);
    multi_register_packet_handler(PKT_MISSION_LOG_ENTRY, process_mission_log_entry, multi_packet_role::Client);
    // This type and the next are registered without a role, because both travel in either
    // direction. Their handlers tell the sides apart themselves.
    multi_register_packet_handler(PKT_PLAYER_STATS, process_player_stats);
    multi_register_packet_handler(PKT_ENDGAME, process_endgame);
}
