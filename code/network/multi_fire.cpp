// Weapon fire packets, senders and receivers. Every receiver reads its whole
// packet before it decides whether to act on it.
#include "network/multi_fire.h"

#include "network/multi.h"
#include "network/multi_local.h"
#include "network/multi_obj.h"
#include "network/multi_packet.h"
#include "network/multi_rate.h"
#include "network/multi_send.h"
#include "network/vlnet2.h"

#include "ai/ai.h"
#include "gamesnd/gamesnd.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_fire.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "sound/sound.h"
#include "weapon/flak.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <climits>

namespace {

using SF = Ship::Ship_Flags;
using WIF = Weapon::Info_Flags;

// Set while a client fires what the master told it to: such shots are the
// master's, and the client does not report them back.
bool Firing_from_packet = false;

// Sets the flag for the length of a block and clears it on any way out of it. The destructor
// writes false, not the earlier value, so scopes must not be nested: the inner one would end the
// outer one early.
struct from_packet_scope {
    from_packet_scope() { Firing_from_packet = true; }
    ~from_packet_scope() { Firing_from_packet = false; }
};

bool am_master()
{
    return MULTIPLAYER_MASTER;
}

// Checks only that the object number is in range; whether the object is a ship is what ship_of
// tests.
object* object_of_ship(ship* shipp)
{
    if (shipp == nullptr || shipp->objnum < 0 || shipp->objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    return &Objects[shipp->objnum];
}

// The ship of an object that is a ship with a record in range.
ship* ship_of(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

// Accepts null, so ai_of(ship_of(x)) can be chained and the result tested once.
ai_info* ai_of(ship* shipp)
{
    return shipp != nullptr && shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO ? &Ai_info[shipp->ai_index]
                                                                                     : nullptr;
}

// The participant who flies the ship, null when none does.
net_player_record* pilot_of(const object* objp)
{
    const int index = objp != nullptr ? net_player_index_for_object(OBJ_INDEX(objp)) : -1;
    return index >= 0 ? &Net_players[index] : nullptr;
}

// On the master, a client may only report shots of its own ship.
bool sender_flies(const header_info* hinfo, const object* objp)
{
    // The sender's id leads to a participant, and the object number of that participant's player
    // must be the reported one. The local record is excluded, so no packet can make the master
    // fire its own ship.
    const int index = net_player_index_by_id(hinfo->id);
    if (index < 0 || Net_players[index].m_player == nullptr || &Net_players[index] == Net_player) {
        return false;
    }
    return Net_players[index].m_player->objnum == OBJ_INDEX(objp);
}

// Weapon classes arrive as numbers in packets; this has to pass before one is used as an index
// into Weapon_info.
bool valid_weapon_class(int weapon_class)
{
    return weapon_class >= 0 && weapon_class < weapon_info_size();
}

// 0 is the value for no object, as multi_send_secondary_fired relies on when it tests the target.
ushort signature_of(int objnum)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type == OBJ_NONE) {
        return 0;
    }
    return Objects[objnum].net_signature;
}

// An angle triple from a matrix and back, in the wire order bank, heading,
// pitch.
void add_angles(multi_packet_builder& p, const matrix& m)
{
    angles a;
    vm_matrix_to_angles(&a, &m);
    p.add_float(a.b);
    p.add_float(a.h);
    p.add_float(a.p);
}

// Reads in the order add_angles writes; changing one means changing the other. A short packet is
// not noticed here: callers read everything and then ask reader.failed().
matrix get_angles_matrix(multi_packet_reader& r)
{
    angles a;
    a.b = r.get_float();
    a.h = r.get_float();
    a.p = r.get_float();
    matrix m;
    vm_matrix_from_angles(&m, &a);
    return m;
}

// A direction travels in the packed 10-byte form used for positions. The packing call takes a
// non-const vector, so it is given a copy.
void add_direction(multi_packet_builder& p, const vec3d& dir)
{
    ubyte packed[10];
    vec3d copy = dir;
    multi_pack_unpack_position(true, packed, &copy);
    p.add_bytes(packed, 10);
}

vec3d get_direction(multi_packet_reader& r)
{
    vec3d dir = vmd_zero_vector;
    // Null when the bytes are not there; the direction then stays zero, and the caller gives up on
    // reader.failed() before using it.
    const ubyte* packed = r.get_bytes(10);
    if (packed != nullptr) {
        ubyte copy[10];
        // Unpacking wants a writable buffer, and the packet's own bytes are const.
        std::copy(packed, packed + 10, copy);
        multi_pack_unpack_position(false, copy, &dir);
    }
    return dir;
}

} // namespace

// ---- Primary weapons ----

void multi_send_primary_fired(ship* shipp, int shots_fired)
{
    object* objp = object_of_ship(shipp);
    // Nothing is reported when no shot left the ship or outside a multiplayer game.
    if (shots_fired <= 0 || objp == nullptr || !(Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    // The master reports shots of any ship. A client reports only its own ship, and not what it is
    // firing on the master's order, which would otherwise be sent straight back.
    if (!am_master() && (objp != Player_obj || Firing_from_packet)) {
        return;
    }
    multi_packet_builder p(PKT_PRIMARY_FIRED);
    // The signature is the whole content. The receiver fires whatever its own record of the ship
    // has selected, so bank and link settings must already agree there; the weapon state and
    // firing info packets see to that.
    p.add_ushort(objp->net_signature);
    if (am_master()) {
        net_send_to_all_unreliable(p.data(), p.size(), pilot_of(objp));
        multi_rate_record(1, "wfi", p.size());
    } else {
        net_send_unreliable(Net_player, p.data(), p.size());
    }
}

namespace {

void process_primary_fired(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort shooter_sig = reader.get_ushort();
    // Registered for both roles, so the handler checks the sender itself: a client listens only to
    // the server, while the master goes on to compare the sender with the ship's pilot below.
    if (reader.failed() || (!am_master() && !multi_from_server(hinfo))) {
        return;
    }
    object* objp = multi_object_by_signature(shooter_sig);
    if (objp == nullptr) {
        log_printf_category("Network", "Could not find ship for fire primary packet NEW!\n");
        return;
    }
    ship* shipp = ship_of(objp);
    // The local player's ship is skipped, since its shots are fired locally.
    if (shipp == nullptr || objp == Player_obj || (am_master() && !sender_flies(hinfo, objp))) {
        return;
    }
    ship_fire_primary_weapons(objp, false, true);
    // Ships without the player flag get a second call with the middle argument turned on. It runs
    // with the trigger flag forced down, and the flag's former value is put back so that the
    // packet leaves no lasting trace in it.
    if (!objp->flags[Object::Object_Flags::Player_ship]) {
        const bool trigger_down = shipp->flags[SF::Trigger_down];
        shipp->flags.set(SF::Trigger_down);
        ship_fire_primary_weapons(objp, true, true);
        shipp->flags.set(SF::Trigger_down, trigger_down);
    }
}

} // namespace

// ---- Client shots with their frame ----

void multi_send_non_homing_fired(ship* shipp, int shots_fired, bool secondary)
{
    // The check below repeats this condition, so where assertions do nothing a master still just
    // returns.
    Assertion(MULTIPLAYER_CLIENT, "Server is attempting to send the non_homing_fired_packet, which is client only. "
                                  "\n\nThis is a coder mistake.  Please report!");
    object* objp = object_of_ship(shipp);
    if (am_master() || !(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr || Firing_from_packet ||
        shots_fired < 1 || objp == nullptr || objp != Player_obj) {
        return;
    }
    // The shot is described relative to a reference object and frame that the master can look up
    // in its own records. Signature, frame number and stamp all come from the same
    // multi_oo_reference calls and belong together.
    object* ref = multi_object_by_signature(multi_oo_reference_signature());
    if (ref == nullptr) {
        log_printf_category("Network", "Unable to get accurate reference object for non-homing packet.\n");
        // Without a reference a primary shot falls back to the plain packet; for a secondary
        // nothing is sent from here.
        if (!secondary) {
            multi_send_primary_fired(shipp, shots_fired);
        }
        return;
    }
    multi_packet_builder p(PKT_NON_HOMING_FIRED);
    p.add_ushort(objp->net_signature);
    p.add_ubyte(secondary ? 1 : 0);
    p.add_ushort(ref->net_signature);
    p.add_int(multi_oo_reference_frame());
    // The time since the reference frame must fit 16 bits: 70000 goes out as 65535, and a negative
    // difference as 0.
    const int after = std::clamp(stamp_now() - multi_oo_reference_stamp(), 0, 0xFFFF);
    p.add_ushort(static_cast<ushort>(after));
    vec3d dir;
    // The direction runs from the reference object to the shooter; the receiver adds it to the
    // reference position to find the shooter again.
    const float distance = vm_vec_unit_direction(&dir, &objp->pos, &ref->pos);
    p.add_float(distance);
    matrix ref_transposed;
    vm_matrix_transposed_copy(&ref_transposed, &ref->orient);
    vec3d turned;
    // Turning by the transposed orientation expresses the direction in the reference object's own
    // axes. It therefore still fits if the master has that object at a slightly different angle.
    vm_vec_rotate_by(&turned, &dir, &ref_transposed);
    p.add_vector(turned);
    // The transposed reference orientation goes first and the shooter's second. Both are plain
    // angle triples, so a swap would still be read without an error.
    add_angles(p, ref_transposed);
    add_angles(p, objp->orient);
    net_send_unreliable(Net_player, p.data(), p.size());
}

namespace {

// Fires from where the ship stands on this machine now, with no correction for the time the packet
// took.
void fire_now(object* objp, bool secondary)
{
    if (secondary) {
        ship_fire_secondary_weapons(objp);
    } else {
        ship_fire_primary_weapons(objp, false, true);
    }
}

// Rebuilds where the client's ship was when it fired and queues the shot against that recorded
// moment. When the moment cannot be found, it fires at once from the present position.
void process_non_homing_fired(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort shooter_sig = reader.get_ushort();
    const bool secondary = reader.get_ubyte() != 0;
    const ushort ref_sig = reader.get_ushort();
    const int frame = reader.get_int();
    const int time_after_frame = reader.get_ushort();
    const float distance = reader.get_float();
    const vec3d direction = reader.get_vector();
    const matrix ref_angles = get_angles_matrix(reader);
    const matrix shooter_angles = get_angles_matrix(reader);
    if (reader.failed()) {
        return;
    }
    object* objp = multi_object_by_signature(shooter_sig);
    if (objp == nullptr) {
        log_printf_category("Network", "Could not find ship for fire primary packet NEW!\n");
        return;
    }
    // Registered for the master only, so the one sender check needed is that the client flies this
    // ship.
    if (ship_of(objp) == nullptr || !sender_flies(hinfo, objp)) {
        return;
    }
    object* ref = multi_object_by_signature(ref_sig);
    // The slot is -1 when the reference object is unknown or the record has no entry for the
    // frame; both cases end in fire_now.
    const int slot = ref != nullptr ? multi_ship_record_frame_index(frame, time_after_frame) : -1;
    if (slot >= 0) {
        if (multi_ship_record_time_since(frame, slot, time_after_frame) < 0) {
            return; // the entry found lies after the moment the client named
        }
        const vec3d ref_pos = multi_ship_record_lookup_position(ref, slot);
        const matrix ref_orient = multi_ship_record_lookup_orientation(ref, slot);
        vec3d turned;
        // Undoes the sender's turn, but with the master's recorded orientation of the reference
        // object.
        vm_vec_rotate_by(&turned, &direction, &ref_orient);
        vec3d pos;
        // With an unturned reference at z 100 and the shooter at z 400, the client sends distance
        // 300 and direction (0, 0, 1). If the master's record has the reference at z 110, the
        // shooter is placed at z 410, keeping the spacing the client saw.
        vm_vec_scale_add(&pos, &ref_pos, &turned, distance);
        matrix relative;
        // The received matrix is the transposed orientation on the client, so this product is the
        // difference between the two machines' views. If both agree it is the identity, and the
        // shooter keeps exactly the orientation it sent.
        vm_matrix_multiply(&relative, &ref_orient, &ref_angles);
        // Conversion to angles and back leaves rounding errors; they are removed before the matrix
        // is applied to the shooter.
        vm_matrix_orthonormalize(&relative);
        matrix orient;
        vm_matrix_multiply(&orient, &shooter_angles, &relative);
        // The shot is only queued here, under its record slot, and is not fired in this call.
        multi_ship_record_queue_shot(objp, &pos, &orient, slot, secondary);
        return;
    }
    // Logged only when the object was found but its frame was not; an unknown reference goes to
    // fire_now silently.
    if (ref != nullptr) {
        log_printf_category("Network", "Rollback was not performed because the frame sent by the client is either too "
                                       "old or invalid.. Using the old system.\n");
    }
    fire_now(objp, secondary);
}

} // namespace

// ---- Secondary weapons ----

void multi_send_secondary_fired(ship* shipp, ushort starting_signature, int shots_fired, bool allow_swarm)
{
    object* objp = object_of_ship(shipp);
    if (objp == nullptr || !am_master()) {
        return;
    }
    // No pilot means a ship that no participant flies. Such a ship with no shots has nothing to
    // report, but a pilot is answered even then.
    net_player_record* pilot = pilot_of(objp);
    if (pilot == nullptr && shots_fired == 0) {
        return;
    }
    const int bank = shipp->weapons.current_secondary_bank;
    Assertion(bank < MAX_SHIP_SECONDARY_BANKS, "(current_bank < MAX_SHIP_SECONDARY_BANKS)");
    // The assertion covers only the upper bound; a negative bank, meaning none selected, is caught
    // here.
    if (bank < 0 || bank >= MAX_SHIP_SECONDARY_BANKS) {
        return;
    }
    const ai_info* aip = ai_of(shipp);
    // One byte carries it all: the bank in the low two bits, 0x20 for a locked target, 0x40 for
    // dual fire, 0x80 for swarm. Bank 2 with lock and dual fire is 0x02 + 0x20 + 0x40 = 0x62.
    // process_secondary takes it apart with the same masks.
    ubyte bits = static_cast<ubyte>(bank & 0x03);
    if (aip != nullptr && aip->current_target_is_locked) {
        bits |= 0x20;
    }
    if (shipp->flags[SF::Secondary_dual_fire]) {
        bits |= 0x40;
    }
    if (allow_swarm) {
        bits |= 0x80;
    }
    const int target = aip != nullptr ? aip->target_objnum : -1;
    // Without AI data or without a target the number is -1, which gives signature 0.
    ushort target_sig = signature_of(target);
    short target_subsys = -1;
    if (target_sig != 0) {
        const object& t = Objects[target];
        if (t.type == OBJ_WEAPON && t.instance >= 0 && t.instance < MAX_WEAPONS) {
            // Only bombs are targets among weapons; a client's control data
            // can name any object, so another weapon is sent as no target.
            const int wclass = Weapons[t.instance].weapon_info_index;
            if (!valid_weapon_class(wclass) || !Weapon_info[static_cast<std::size_t>(wclass)].wi_flags[WIF::Bomb]) {
                target_sig = 0;
            }
        }
        // aip needs no null test here: a signature other than 0 can only have come from its target
        // number.
        if (t.type == OBJ_SHIP && aip->targeted_subsys != nullptr) {
            target_subsys = static_cast<short>(ship_subsystem_index(aip->targeted_subsys, target));
        }
    }

    // Both packet types share one layout, except that the pilot's version omits the ship
    // signature, because the receiver takes its own ship.
    const auto build = [&](ubyte type) {
        multi_packet_builder p(type);
        if (type == PKT_SECONDARY_FIRED) {
            p.add_ushort(objp->net_signature);
        }
        p.add_ushort(starting_signature);
        p.add_ubyte(bits);
        p.add_ushort(target_sig);
        p.add_short(target_subsys);
        return p;
    };
    // With no pilot there is only the general packet, and it goes out unreliably; when a
    // participant flies the ship the packets are reliable.
    if (pilot == nullptr) {
        const multi_packet_builder p = build(PKT_SECONDARY_FIRED);
        net_send_to_all_unreliable(p.data(), p.size());
        return;
    }
    // With zero shots the other participants hear nothing, while the pilot's packet below is still
    // sent.
    if (shots_fired > 0) {
        const multi_packet_builder p = build(PKT_SECONDARY_FIRED);
        net_send_to_all_reliable(p.data(), p.size(), pilot);
    }
    // The master needs no packet for its own ship, and none is sent while a rollback is pending.
    if (pilot != Net_player && !multi_ship_record_rollback_pending()) {
        const multi_packet_builder p = build(PKT_SECONDARY_FIRED_ALT);
        net_send_reliable(pilot, p.data(), p.size());
    }
}

namespace {

// Serves both secondary packets. It puts the ship into the state the master fired from, fires, and
// gives the AI back its own target.
void process_secondary(multi_packet_reader& reader, header_info* hinfo, bool own_ship)
{
    // The pilot's packet has no ship signature, so reading one there would shift all the fields
    // after it.
    const ushort shooter_sig = own_ship ? 0 : reader.get_ushort();
    const ushort starting_signature = reader.get_ushort();
    const ubyte bits = reader.get_ubyte();
    const ushort target_sig = reader.get_ushort();
    const short target_subsys = reader.get_short();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    // On the pilot's machine the shooter is the local player's object, which may be gone; the null
    // then passes through ship_of and ai_of to the return below.
    object* objp = own_ship ? Player_obj : multi_object_by_signature(shooter_sig);
    if (objp == nullptr && !own_ship) {
        log_printf_category("Network", "Could not find ship for fire secondary packet!\n");
    }
    ship* shipp = ship_of(objp);
    ai_info* aip = ai_of(shipp);
    if (shipp == nullptr || aip == nullptr) {
        return;
    }
    shipp->flags.set(SF::Secondary_dual_fire, (bits & 0x40) != 0);
    aip->current_target_is_locked = (bits & 0x20) != 0;
    const int bank = bits & 0x03;
    shipp->weapons.current_secondary_bank = bank;
    // The master has already decided that this bank fires, so the local waiting time is ended
    // before the call.
    shipp->weapons.next_secondary_fire_stamp[bank] = stamp_from_now(0);
    shipp->weapons.detonation_stamp = stamp_from_now(5000);

    // The packet's target stands in for the AI's while the missiles leave.
    const int saved_target = aip->target_objnum;
    // Target number, signature and subsystem belong together and are saved, replaced and restored
    // as a set.
    const int saved_sig = aip->target_sig;
    ship_subsys* saved_subsys = aip->targeted_subsys;
    object* target = multi_object_by_signature(target_sig);
    // An unknown signature becomes no target, so the missiles do not leave for whatever the local
    // AI had chosen.
    aip->target_objnum = target != nullptr ? OBJ_INDEX(target) : -1;
    aip->target_sig = target != nullptr ? target->signature : -1;
    aip->targeted_subsys = nullptr;
    // A subsystem index has a meaning only on a ship; for any other target the field stays null.
    if (ship* target_ship = ship_of(target); target_ship != nullptr && target_subsys != -1) {
        aip->targeted_subsys = ship_get_indexed_subsys(target_ship, target_subsys);
    }
    // The signature is set just before firing, so that the new missiles take the numbers the
    // master gave them. 0 means there is none to hand out, and the detonation stamp is then moved
    // to the present.
    if (starting_signature != 0) {
        multi_set_network_signature(starting_signature, MULTI_SIG_NON_PERMANENT);
    } else {
        shipp->weapons.detonation_stamp = stamp_from_now(0);
    }
    {
        // The inner block ends the scope right after the firing call, so the flag does not cover
        // the restoring below.
        const from_packet_scope scope;
        ship_fire_secondary_weapons(objp, (bits & 0x80) != 0);
    }
    aip->target_objnum = saved_target;
    aip->target_sig = saved_sig;
    aip->targeted_subsys = saved_subsys;
}

void process_secondary_fired(multi_packet_reader& reader, header_info* hinfo)
{
    process_secondary(reader, hinfo, false);
}

// The master's answer to the pilot; it acts on the local player's ship.
void process_secondary_fired_alt(multi_packet_reader& reader, header_info* hinfo)
{
    process_secondary(reader, hinfo, true);
}

} // namespace

// ---- Countermeasures ----

void multi_send_countermeasure_fired(int cmeasure_count, object* objp, int cmeasure_signature)
{
    if (objp == nullptr || !(Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    // A client reports only its own ship's launches and needs its own record to send through; the
    // master reports for any ship.
    if (!am_master() && (objp != Player_obj || Net_player == nullptr)) {
        return;
    }
    Assertion(cmeasure_count < UCHAR_MAX, "cmeasure_count < UCHAR_MAX");
    log_printf_category("Network", "Sending NEW countermeasure packet!\n");
    multi_packet_builder p(PKT_COUNTERMEASURE_FIRED);
    p.add_ushort(objp->net_signature);
    // Sent as a full int, wider than a signature, so that a negative value can report a refused
    // launch.
    p.add_int(cmeasure_signature);
    if (am_master()) {
        net_send_to_all_unreliable(p.data(), p.size(), pilot_of(objp));
    } else {
        net_send_unreliable(Net_player, p.data(), p.size());
    }
}

namespace {

void process_countermeasure_fired(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort ship_sig = reader.get_ushort();
    const int cmeasure_signature = reader.get_int();
    // This packet runs both ways, so the check depends on the role: server only on a client, and
    // on the master the sender must fly the ship.
    if (reader.failed() || (!am_master() && !multi_from_server(hinfo))) {
        return;
    }
    object* objp = multi_object_by_signature(ship_sig);
    if (objp == nullptr) {
        log_printf_category("network", "Could find object whose countermeasures are being launched!!!\n");
        return;
    }
    ship* shipp = ship_of(objp);
    if (shipp == nullptr || objp == Player_obj || (am_master() && !sender_flies(hinfo, objp))) {
        return;
    }
    // A negative signature reports a launch the sender refused: nothing left
    // the ship.
    if (cmeasure_signature < 0) {
        return;
    }
    // Only a number in the non-permanent range is set as the next signature, which also makes the
    // cast to 16 bits lossless. With any other number that is not negative the launch still
    // happens, without a given signature.
    if (cmeasure_signature >= NPERM_SIG_MIN && cmeasure_signature <= NPERM_SIG_MAX) {
        multi_set_network_signature(static_cast<ushort>(cmeasure_signature), MULTI_SIG_NON_PERMANENT);
    }
    shipp->cmeasure_fire_stamp = 1;
    ship_fire_countermeasure(objp, cmeasure_signature);
}

} // namespace

// ---- Turrets ----

namespace {

// Both pointers are set or neither is, so callers need to test only the weapon.
struct turret_shot {
    object* weapon = nullptr;
    ship_subsys* turret = nullptr;
};

// The weapon and the turret a turret packet reports, or nothing.
turret_shot turret_shot_of(int ship_objnum, int turret_index, int weapon_objnum)
{
    // Returns empty unless this is the master, both object numbers are in range, the weapon has a
    // valid class and the ship has the turret. The senders can therefore index Weapons,
    // Weapon_info and Objects without checks of their own.
    turret_shot shot;
    if (!am_master() || weapon_objnum < 0 || weapon_objnum >= MAX_OBJECTS || ship_objnum < 0 ||
        ship_objnum >= MAX_OBJECTS) {
        return shot;
    }
    object* wobj = &Objects[weapon_objnum];
    if (wobj->type != OBJ_WEAPON || wobj->instance < 0 || wobj->instance >= MAX_WEAPONS ||
        !valid_weapon_class(Weapons[wobj->instance].weapon_info_index)) {
        return shot;
    }
    ship* shipp = ship_of(&Objects[ship_objnum]);
    ship_subsys* turret = shipp != nullptr ? ship_get_indexed_subsys(shipp, turret_index) : nullptr;
    if (turret == nullptr) {
        return shot;
    }
    shot.weapon = wobj;
    shot.turret = turret;
    return shot;
}

// A turret may lack one of its moving parts; 0 is sent in its place to keep the layout fixed.
float submodel_angle(const submodel_instance* smi)
{
    return smi != nullptr ? smi->cur_angle : 0.0f;
}

} // namespace

void multi_send_turret_fired(int ship_objnum, int turret_index, int weapon_objnum)
{
    const turret_shot shot = turret_shot_of(ship_objnum, turret_index, weapon_objnum);
    if (shot.weapon == nullptr) {
        return;
    }
    const int wclass = Weapons[shot.weapon->instance].weapon_info_index;
    // Only missiles carry a network signature. The flag byte tells the receiver whether the extra
    // field follows the ship's signature; read wrongly, all later fields would shift.
    const bool has_signature = Weapon_info[static_cast<std::size_t>(wclass)].subtype == WP_MISSILE;
    multi_packet_builder p(PKT_TURRET_FIRED);
    add_direction(p, shot.weapon->orient.fvec);
    p.add_ubyte(has_signature ? 1 : 0);
    p.add_ushort(Objects[ship_objnum].net_signature);
    if (has_signature) {
        p.add_ushort(shot.weapon->net_signature);
    }
    p.add_short(static_cast<short>(wclass));
    p.add_short(static_cast<short>(turret_index));
    // The part angles go along so that the receiver's turret points the same way when it fires.
    p.add_float(submodel_angle(shot.turret->submodel_instance_1));
    p.add_float(submodel_angle(shot.turret->submodel_instance_2));
    net_send_to_all_unreliable(p.data(), p.size());
    multi_rate_record(1, "tur", p.size());
}

// Like the turret packet, but with no signature flag or field and with the flak range at the end;
// process_flak_fired reads this order.
void multi_send_flak_fired(int ship_objnum, int turret_index, float flak_range, int weapon_objnum)
{
    const turret_shot shot = turret_shot_of(ship_objnum, turret_index, weapon_objnum);
    if (shot.weapon == nullptr) {
        return;
    }
    multi_packet_builder p(PKT_FLAK_FIRED);
    add_direction(p, shot.weapon->orient.fvec);
    p.add_ushort(Objects[ship_objnum].net_signature);
    p.add_short(static_cast<short>(Weapons[shot.weapon->instance].weapon_info_index));
    p.add_short(static_cast<short>(turret_index));
    p.add_float(submodel_angle(shot.turret->submodel_instance_1));
    p.add_float(submodel_angle(shot.turret->submodel_instance_2));
    p.add_float(flak_range);
    net_send_to_all_unreliable(p.data(), p.size());
    multi_rate_record(1, "flk", p.size());
}

namespace {

struct received_turret_shot {
    vec3d direction = {};
    // Held as an int although 16 bits are sent, so that -1 cannot be mistaken for a received
    // signature.
    int weapon_signature = -1; // -1: none given
    ushort parent_sig = 0;
    int weapon_class = -1;
    int turret_index = -1;
    float angle_1 = 0.0f;
    float angle_2 = 0.0f;
};

// Creates the weapon of a turret packet; its object number, -1 when none.
int create_turret_weapon(const received_turret_shot& shot, const char* kind, vec3d* firing_point, object** parent_out)
{
    // Puts the turret in the reported pose, then creates the weapon at its firing point along the
    // sent direction. The class must have been checked by the caller. The parent is handed out
    // only once ship and turret are found, so callers use it only after a result of 0 or more.
    object* parent = multi_object_by_signature(shot.parent_sig);
    if (parent == nullptr) {
        log_printf_category("network", "could find parent object with net signature %d for %s firing\n",
            shot.parent_sig, kind);
        return -1;
    }
    ship* shipp = ship_of(parent);
    ship_subsys* turret = shipp != nullptr ? ship_get_indexed_subsys(shipp, shot.turret_index) : nullptr;
    if (turret == nullptr) {
        return -1;
    }
    // The angles are set before the firing point is worked out, and a missing part is simply left
    // out, as on the sending side.
    if (turret->submodel_instance_1 != nullptr) {
        turret->submodel_instance_1->cur_angle = shot.angle_1;
    }
    if (turret->submodel_instance_2 != nullptr) {
        turret->submodel_instance_2->cur_angle = shot.angle_2;
    }
    vec3d dir = shot.direction;
    // Packing costs precision, so the length is brought back to 1 before the matrix is built from
    // it.
    vm_vec_normalize(&dir);
    matrix orient;
    vm_vector_2_matrix(&orient, &dir, nullptr, nullptr);
    vec3d normal;
    // The turret's normal is a by-product that is not used: the shot follows the direction sent,
    // not the turret's rest direction.
    vm_transform_point_and_normal(parent, turret->system_info, firing_point, &normal);
    // Set directly before weapon_create, so that the next object made is the one that takes it.
    // Flak leaves the field at -1 and skips this.
    if (shot.weapon_signature > 0) {
        multi_set_network_signature(static_cast<ushort>(shot.weapon_signature), MULTI_SIG_NON_PERMANENT);
    }
    *parent_out = parent;
    return weapon_create(firing_point, &orient, shot.weapon_class, OBJ_INDEX(parent), -1, false, false, 0.0f, turret);
}

void play_launch_sound(int weapon_class, const vec3d* pos)
{
    // Indexes Weapon_info directly, so the class must already be valid; both callers have checked
    // it.
    const gamesnd_id sound = Weapon_info[static_cast<std::size_t>(weapon_class)].launch_snd;
    if (gamesnd_game_sound_valid(sound)) {
        snd_play_positional(gamesnd_entry_for_handle(sound), pos, &View_position, 0.0f);
    }
}

void process_turret_fired(multi_packet_reader& reader, header_info* hinfo)
{
    received_turret_shot shot;
    shot.direction = get_direction(reader);
    // Only the exact value 1 announces a signature, matching what the sender writes.
    const bool has_signature = reader.get_ubyte() == 1;
    shot.parent_sig = reader.get_ushort();
    if (has_signature) {
        shot.weapon_signature = reader.get_ushort();
    }
    shot.weapon_class = reader.get_short();
    shot.turret_index = reader.get_short();
    shot.angle_1 = reader.get_float();
    shot.angle_2 = reader.get_float();
    // The class is tested before anything is created, as weapon creation and the sound both depend
    // on it.
    if (reader.failed() || !multi_from_server(hinfo) || !valid_weapon_class(shot.weapon_class)) {
        return;
    }
    vec3d point;
    object* parent = nullptr;
    const int weapon_objnum = create_turret_weapon(shot, "turret", &point, &parent);
    // The sound plays only if a weapon really came into being, and point has been filled in only
    // then.
    if (weapon_objnum >= 0) {
        play_launch_sound(shot.weapon_class, &point);
    }
}

void process_flak_fired(multi_packet_reader& reader, header_info* hinfo)
{
    received_turret_shot shot;
    shot.direction = get_direction(reader);
    shot.parent_sig = reader.get_ushort();
    shot.weapon_class = reader.get_short();
    shot.turret_index = reader.get_short();
    shot.angle_1 = reader.get_float();
    shot.angle_2 = reader.get_float();
    const float flak_range = reader.get_float();
    // The order matters: the class has to be valid before its flags are looked up. A weapon that
    // is not flak is refused, since the steps below are meant for flak alone.
    if (reader.failed() || !multi_from_server(hinfo) || !valid_weapon_class(shot.weapon_class) ||
        !Weapon_info[static_cast<std::size_t>(shot.weapon_class)].wi_flags[WIF::Flak]) {
        return;
    }
    vec3d point;
    object* parent = nullptr;
    const int weapon_objnum = create_turret_weapon(shot, "flak", &point, &parent);
    if (weapon_objnum < 0) {
        return;
    }
    play_launch_sound(shot.weapon_class, &point);
    // create_turret_weapon normalized a copy of its own, so the muzzle flash needs the direction
    // normalized again here.
    vec3d dir = shot.direction;
    vm_vec_normalize_in_place(&dir);
    flak_spawn_muzzle_flash(&point, &dir, &parent->phys_info, shot.weapon_class);
    // The range belongs to the weapon object, so it can be set only after creation has succeeded.
    flak_set_detonation_range(&Objects[weapon_objnum], flak_range);
}

} // namespace

// ---- Weapons in flight ----

void multi_send_weapon_detonate(object* objp)
{
    Assertion(MULTIPLAYER_MASTER, "MULTIPLAYER_MASTER");
    Assertion(objp != nullptr, "objp != NULL");
    // Repeats the assertions as a plain return, so a client or a null object sends nothing where
    // assertions do nothing.
    if (!am_master() || objp == nullptr) {
        return;
    }
    multi_packet_builder p(PKT_WEAPON_DETONATE);
    p.add_ushort(objp->net_signature);
    net_send_to_all_unreliable(p.data(), p.size());
}

// Sends the current bank and its link or dual-fire setting, to one participant or, with a null
// record, to all. It goes reliably because the fire packets for primaries name no bank: a lost
// change would have the receiver firing the wrong weapon.
void multi_send_weapon_state_change(object* objp, int which, net_player_record* to)
{
    if (!am_master() || objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 ||
        objp->instance >= MAX_SHIPS) {
        return;
    }
    const ship& shipp = Ships[objp->instance];
    // Any value other than the primary one is treated, and sent, as the secondary kind.
    const bool primary = which == MULTI_WEAPON_STATE_PRIMARY;
    multi_packet_builder p(PKT_WEAPON_STATE_CHANGE);
    p.add_ushort(objp->net_signature);
    p.add_ubyte(static_cast<ubyte>(primary ? MULTI_WEAPON_STATE_PRIMARY : MULTI_WEAPON_STATE_SECONDARY));
    p.add_ubyte(static_cast<ubyte>(primary ? shipp.weapons.current_primary_bank : shipp.weapons.current_secondary_bank));
    p.add_ubyte(static_cast<ubyte>(primary ? shipp.flags[SF::Primary_linked] : shipp.flags[SF::Secondary_dual_fire]));
    if (to != nullptr) {
        net_send_reliable(to, p.data(), p.size());
    } else {
        net_send_to_all_reliable(p.data(), p.size());
    }
}

namespace {

// The weapon object of a signature, null unless it holds a weapon record.
object* weapon_by_signature(ushort sig)
{
    // Returns an object only when it is a weapon whose record has a class, so that a signature
    // naming something else cannot be detonated.
    object* objp = multi_object_by_signature(sig);
    if (objp == nullptr || objp->type != OBJ_WEAPON || objp->instance < 0 || objp->instance >= MAX_WEAPONS ||
        Weapons[objp->instance].weapon_info_index < 0) {
        return nullptr;
    }
    return objp;
}

void process_weapon_detonate(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort sig = reader.get_ushort();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    if (object* objp = weapon_by_signature(sig)) {
        weapon_force_detonation(objp);
    }
}

void process_weapon_state_change(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort sig = reader.get_ushort();
    const ubyte which = reader.get_ubyte();
    const ubyte bank = reader.get_ubyte();
    const bool linked = reader.get_ubyte() != 0;
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    object* objp = multi_object_by_signature(sig);
    if (objp == nullptr) {
        log_printf_category("network", "Unable to locate ship with signature %d for weapon state change\n", sig);
        return;
    }
    ship* shipp = ship_of(objp);
    // The local player's own choice of bank is not overwritten by the server's report.
    if (shipp == nullptr || objp == Player_obj) {
        return;
    }
    // A bank the ship does not have is never made current.
    if (which == 1) {
        // Banks count from 0: with two primary banks, 0 and 1 are taken and 2 is ignored. The link
        // flag changes only together with an accepted bank, so the two cannot drift apart.
        if (bank < shipp->weapons.num_primary_banks && bank < MAX_SHIP_PRIMARY_BANKS) {
            shipp->weapons.current_primary_bank = bank;
            shipp->flags.set(SF::Primary_linked, linked);
        }
    } else if (bank < shipp->weapons.num_secondary_banks && bank < MAX_SHIP_SECONDARY_BANKS) {
        shipp->weapons.current_secondary_bank = bank;
        shipp->flags.set(SF::Secondary_dual_fire, linked);
    }
}

// Points a missile in flight at the target the master chose. All checks come before the first
// write, so a refused update leaves the missile on its present course.
void process_homing_weapon_update(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort weapon_sig = reader.get_ushort();
    const ushort target_sig = reader.get_ushort();
    const short subsys_index = reader.get_short();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    object* wobj = multi_object_by_signature(weapon_sig);
    if (wobj == nullptr) {
        log_printf_category("Network", "Couldn't find weapon object for homing update -- skipping update\n");
        return;
    }
    if (wobj->type != OBJ_WEAPON || wobj->instance < 0 || wobj->instance >= MAX_WEAPONS) {
        return;
    }
    object* target = multi_object_by_signature(target_sig);
    if (target == nullptr) {
        log_printf_category("Network", "Couldn't find homing object for homing update\n");
        return;
    }
    // Among weapons only bombs and countermeasures can be homed on. A bad instance number gives
    // class -1, which fails the same test.
    if (target->type == OBJ_WEAPON) {
        const int tclass = target->instance >= 0 && target->instance < MAX_WEAPONS
                               ? Weapons[target->instance].weapon_info_index
                               : -1;
        const bool fit = valid_weapon_class(tclass) &&
                         (Weapon_info[static_cast<std::size_t>(tclass)].wi_flags[WIF::Bomb] ||
                             Weapon_info[static_cast<std::size_t>(tclass)].wi_flags[WIF::Cmeasure]);
        if (!fit) {
            log_printf_category("Network", "Homing object is invalid for homing update\n");
            return;
        }
    }
    // A subsystem index with a target that is no ship contradicts itself, and the whole update is
    // dropped.
    if (subsys_index != -1 && target->type != OBJ_SHIP) {
        return;
    }
    weapon& wp = Weapons[wobj->instance];
    // Pointer, object number and signature describe one target and have to change together. The
    // subsystem is cleared with them, so that none of the old target's is left behind.
    wp.homing_object = target;
    wp.target_num = OBJ_INDEX(target);
    wp.target_sig = target->signature;
    wp.homing_subsys = nullptr;
    ship* target_ship = ship_of(target);
    if (subsys_index != -1 && target_ship != nullptr) {
        wp.homing_subsys = ship_get_indexed_subsys(target_ship, subsys_index);
    }
    if (target_ship != nullptr) {
        log_printf_category(
            "Network", "Updating homing information for weapon -- homing on %s\n", target_ship->ship_name);
    }
}

// A client's report of its link and dual-fire settings. It names no ship: the sender's id leads to
// the ship, so a client can change only the one it flies.
void process_firing_info(multi_packet_reader& reader, header_info* hinfo)
{
    const bool linked = reader.get_ubyte() != 0;
    const bool dual_fire = reader.get_ubyte() != 0;
    if (reader.failed()) {
        return;
    }
    const int index = net_player_index_by_id(hinfo->id);
    if (index < 0) {
        log_printf_category("Network", "Received firing info packet from unknown player, ignoring\n");
        return;
    }
    const net_player_record& np = Net_players[index];
    // A participant may have no ship at the moment; -1 then ends in the quiet return below.
    const int objnum = np.m_player != nullptr ? np.m_player->objnum : -1;
    ship* shipp = objnum >= 0 && objnum < MAX_OBJECTS ? ship_of(&Objects[objnum]) : nullptr;
    if (shipp == nullptr) {
        return;
    }
    shipp->flags.set(SF::Primary_linked, linked);
    shipp->flags.set(SF::Secondary_dual_fire, dual_fire);
}

} // namespace

// Ties the packet types to their handlers. Where a role is given, the handler belongs to that side
// alone; the primary and countermeasure packets have none because both sides receive them, which
// is why those two handlers work out the permitted sender themselves.
void multi_fire_register_packets()
{
    multi_register_packet_handler(PKT_PRIMARY_FIRED, process_primary_fired);
    multi_register_packet_handler(PKT_NON_HOMING_FIRED, process_non_homing_fired, multi_packet_role::Master);
    multi_register_packet_handler(PKT_SECONDARY_FIRED, process_secondary_fired, multi_packet_role::Client);
    multi_register_packet_handler(PKT_SECONDARY_FIRED_ALT, process_secondary_fired_alt, multi_packet_role::Client);
    multi_register_packet_handler(PKT_COUNTERMEASURE_FIRED, process_countermeasure_fired);
    multi_register_packet_handler(PKT_TURRET_FIRED, process_turret_fired, multi_packet_role::Client);
    multi_register_packet_handler(PKT_FLAK_FIRED, process_flak_fired, multi_packet_role::Client);
    multi_register_packet_handler(PKT_WEAPON_DETONATE, process_weapon_detonate, multi_packet_role::Client);
    multi_register_packet_handler(PKT_WEAPON_STATE_CHANGE, process_weapon_state_change, multi_packet_role::Client);
    multi_register_packet_handler(PKT_HOMING_WEAPON_UPDATE, process_homing_weapon_update, multi_packet_role::Client);
    multi_register_packet_handler(PKT_FIRING_INFO, process_firing_info, multi_packet_role::Master);
}
