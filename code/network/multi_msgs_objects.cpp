/*
 * Turns changes to mission objects on the master into packets and applies them to the matching
 * objects on the clients; cargo findings also travel from a client to the master, which passes
 * them on. Ships, debris and asteroids are named by net signature, wings and mission events by
 * table index. A sender writes its fields in the order its handler reads them, so the two must
 * change together. A handler reads first, then drops the packet on a failed read or wrong sender,
 * and checks the values before they reach the game. Registration at the end ties the handlers to
 * their packet types.
 */
#include "network/multi_msgs_objects.h"

#include "network/multi.h"
#include "network/multi_msgs_local.h"
#include "network/multi_packet.h"
#include "network/multi_rate.h"
#include "network/multi_send.h"

#include "ai/ai.h"
#include "ai/aidock.h"
#include "ai/aigoals.h"
#include "ai/aitarget.h"
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "nebula/neblightning.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/shipfx.h"
#include "weapon/weapon.h"

#include <climits>

namespace {

// Gives null for a null object, an object that is not a ship, or an instance outside Ships, so
// callers can pass in the result of a signature lookup unchecked.
ship* ship_of(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

// Gives 0 when there is no ship or its object number is out of range; the AI orders packet uses
// that 0 for "no target".
ushort ship_signature(const ship* shipp)
{
    return shipp != nullptr && shipp->objnum >= 0 && shipp->objnum < MAX_OBJECTS ? Objects[shipp->objnum].net_signature
                                                                                  : 0;
}

// A packet of the master's goes to it from the server only; one a client
// sends reaches the master from any participant.
bool from_other_side(const header_info* hinfo)
{
    // On the master the local machine and unknown senders give null and are refused; on a client
    // nothing but the server passes.
    return multi_am_master() ? multi_sender_of(hinfo) != nullptr : multi_from_server(hinfo);
}

// ---- Cargo ----

void send_cargo(ubyte type, ship* shipp, int index)
{
    // Builds the four cargo packets. The index byte is written only for an index of 0 or more, and
    // process_cargo reads it only for the two subsystem types, so the type and the index passed in
    // must agree.
    if (!(Game_mode & GM_MULTIPLAYER) || shipp == nullptr) {
        return;
    }
    multi_packet_builder packet(type);
    packet.add_ushort(ship_signature(shipp));
    if (index >= 0) {
        Assertion(index < UCHAR_MAX, "index < UCHAR_MAX");
        // The index travels as one byte, so 254 is the highest sent. Returning here keeps the cast
        // below from cutting a larger index down to another subsystem's: 300 would arrive as 44.
        if (index >= UCHAR_MAX) {
            return;
        }
        packet.add_ubyte(static_cast<ubyte>(index));
    }
    multi_send_to_other_side(packet.data(), packet.size());
}

// Shared body of the four cargo handlers. The two switches must match the packet type, because
// subsystem decides whether an index byte is read; a wrong value would leave the reader at the
// wrong place in the data.
void process_cargo(multi_packet_reader& reader, header_info* hinfo, bool revealed, bool subsystem)
{
    const ushort signature = reader.get_ushort();
    const int index = subsystem ? reader.get_ubyte() : -1;
    // Tested after the reads, so that a refused packet has still been read to its end.
    if (reader.failed() || !from_other_side(hinfo)) {
        return;
    }
    object* objp = multi_object_by_signature(signature);
    if (objp == nullptr) {
        log_printf_category("Network",
            revealed ? "Could not find object with net signature %d for cargo revealed\n"
                     : "Could not find object with net signature %d for cargo hidden\n",
            signature);
        return;
    }
    ship* shipp = ship_of(objp);
    if (shipp == nullptr) {
        return;
    }
    if (!subsystem) {
        if (revealed) {
            ship_cargo_reveal(shipp, true);
        } else {
            ship_cargo_hide(shipp, true);
        }
    } else {
        ship_subsys* ss = ship_get_indexed_subsys(shipp, index);
        if (ss == nullptr) {
            log_printf_category("Network",
                revealed ? "Could not find subsys for ship %s for cargo revealed\n"
                         : "Could not find subsys for ship %s for cargo hidden\n",
                shipp->ship_name);
            return;
        }
        // Hiding a subsystem's cargo clears the flag directly and only when it is set, so a
        // repeated packet changes nothing on this machine.
        if (revealed) {
            subsystem_cargo_reveal(shipp, ss, true);
        } else if (ss->flags[Ship::Subsystem_Flags::Cargo_revealed]) {
            log_printf_category("Network", "Hiding cap ship subsys cargo for %s\n", shipp->ship_name);
            ss->flags.remove(Ship::Subsystem_Flags::Cargo_revealed);
        }
    }
    // The master tells every client what one of them found.
    if (multi_am_master()) {
        // Reached only when the checks above passed, so a packet naming an unknown ship or
        // subsystem is not passed on. For a whole ship the index is still -1 and no index byte is
        // written. Clients do not relay, so the message ends with them.
        send_cargo(subsystem ? (revealed ? PKT_SUBSYS_CARGO_REVEALED : PKT_SUBSYS_CARGO_HIDDEN)
                             : (revealed ? PKT_CARGO_REVEALED : PKT_CARGO_HIDDEN),
            shipp, index);
    }
}

// This and the next three wrappers fix the two switches of process_cargo, since a registered
// handler takes just the reader and the header.
void process_cargo_revealed(multi_packet_reader& reader, header_info* hinfo)
{
    process_cargo(reader, hinfo, true, false);
}

void process_cargo_hidden(multi_packet_reader& reader, header_info* hinfo)
{
    process_cargo(reader, hinfo, false, false);
}

void process_subsys_cargo_revealed(multi_packet_reader& reader, header_info* hinfo)
{
    process_cargo(reader, hinfo, true, true);
}

void process_subsys_cargo_hidden(multi_packet_reader& reader, header_info* hinfo)
{
    process_cargo(reader, hinfo, false, true);
}

// ---- PKT_SHIP_DEPART ----

void process_ship_depart(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort signature = reader.get_ushort();
    const int method = reader.get_int();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    object* objp = multi_object_by_signature(signature);
    if (objp == nullptr) {
        log_printf_category("network", "Couldn't find object with net signature %d to depart\n", signature);
        return;
    }
    ship* shipp = ship_of(objp);
    // These two methods take the ship out at once, together with whatever is docked to it. Any
    // other method value falls through to the warp-out effect below, where an object that is not a
    // ship is ignored.
    if (method == SHIP_VANISHED || method == SHIP_DEPARTED_BAY) {
        if (shipp == nullptr) {
            log_printf_category("Network",
                "Can not process ship depart packed. Object with net signature %d is not a ship!\n", signature);
            return;
        }
        // The instance is a valid ship index here, because ship_of has already checked its range.
        ship_depart_with_docked_group(objp->instance, method);
        return;
    }
    if (shipp != nullptr) {
        shipfx_warpout_start(objp);
    }
}

// ---- PKT_SHIP_ARRIVED ----

void process_ship_arrived(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort signature = reader.get_ushort();
    const bool support = reader.get_ubyte() != 0;
    vec3d position = vmd_zero_vector;
    // The position is in the packet only when the support flag is set; reading it without the flag
    // would run into whatever follows.
    if (support) {
        position = reader.get_vector();
    }
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    if (support) {
        if (!multi_vector_ok(position, MULTI_POSITION_LIMIT)) {
            return;
        }
        // A support ship is not looked up by signature: it is built from the one pending parse
        // object, and without that there is nothing to create.
        if (Arriving_support_ship == nullptr) {
            log_printf_category("Network", "No support ship is on its way; ignoring its arrival\n");
            return;
        }
        parse_object& p = *Arriving_support_ship;
        // The master's position and signature have to be in the parse object before
        // create_parse_object builds the ship from it; otherwise later packets could not find the
        // ship by the signature the master uses.
        p.position = position;
        p.net_signature = signature;
        const int objnum = create_parse_object(p);
        // When creation fails, the arrival is not reported to the mission code, which needs a
        // valid object number.
        if (objnum < 0) {
            return;
        }
        mission_support_ship_arrived(objnum);
        return;
    }
    // Other ships need no position in the packet, as the client already holds their parse object
    // on its arrival list and finds it by signature.
    parse_object* p = arrival_list_by_net_signature(signature);
    if (p == nullptr) {
        log_printf_category("Network", "Ship with sig %d not found on ship arrival list -- not creating!!\n",
            signature);
        return;
    }
    create_parse_object(*p);
}

// ---- PKT_WING_CREATE ----

void process_wing_create(multi_packet_reader& reader, header_info* hinfo)
{
    const int wingnum = reader.get_int();
    const int count = reader.get_int();
    const ushort first_signature = reader.get_ushort();
    const int arrived_before = reader.get_int();
    const int wave = reader.get_int();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    // The index comes from the packet and is used on the Wings array, so it is held to both the
    // wings in use and the array's size. A slot whose num_waves is -1 is refused as well.
    if (wingnum < 0 || wingnum >= Num_wings || wingnum >= MAX_WINGS || Wings[wingnum].num_waves == -1) {
        log_printf_category("Network", "Invalid index %d for wing create packet\n", wingnum);
        return;
    }
    wing& w = Wings[wingnum];
    // A wave brings at least one ship and no more than the wing's wave_count: with a wave_count of
    // 4, counts 1 to 4 pass, while 0 and 5 are logged and dropped.
    if (count < 1 || count > w.wave_count) {
        log_printf_category("Network", "Invalid number of ships to create (%d) for wing %s\n", count, w.name);
        return;
    }
    // The signature allocator asserts on numbers outside the ships' range.
    if (first_signature < SHIP_SIG_MIN || first_signature > SHIP_SIG_MAX || arrived_before < 0 || wave < 0) {
        return;
    }
    // Puts the wing in the master's state from before this wave: the sender passes the arrivals so
    // far and its current wave less one. This must be in place before create_wing_wave runs.
    w.total_arrived_count = arrived_before;
    w.current_wave = wave;
    w.skipped_count = 0;
    // The allocator is set to the first ship's signature before the wave is created, so that the
    // new ships get the same numbers as on the master.
    multi_set_network_signature(first_signature, MULTI_SIG_SHIP);
    create_wing_wave(w, count, true);
}

// ---- PKT_DEBRIS_UPDATE ----

void process_debris_update(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort signature = reader.get_ushort();
    const int code = reader.get_ubyte();
    vec3d pos = vmd_zero_vector;
    matrix orient = vmd_identity_matrix;
    vec3d vel = vmd_zero_vector;
    vec3d rotvel = vmd_zero_vector;
    // Only an update carries position and motion; the other codes end after the code byte, just as
    // multi_send_debris_update writes them.
    if (code == DEBRIS_UPDATE_UPDATE) {
        pos = reader.get_vector();
        orient = reader.get_orient();
        vel = reader.get_vector();
        rotvel = reader.get_vector();
    }
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    object* objp = multi_object_by_signature(signature);
    // Besides the type, the instance is checked against the Debris table, because the nuke case
    // below uses it as an index.
    if (objp == nullptr || objp->type != OBJ_DEBRIS || objp->instance < 0 ||
        objp->instance >= static_cast<int>(Debris.size())) {
        return;
    }
    switch (code) {
    case DEBRIS_UPDATE_UPDATE:
        // One bad vector drops the whole update, so a piece never ends up with a new position and
        // its old motion.
        if (!multi_vector_ok(pos, MULTI_POSITION_LIMIT) || !multi_vector_ok(vel, MULTI_AMOUNT_LIMIT) ||
            !multi_vector_ok(rotvel, MULTI_AMOUNT_LIMIT)) {
            break;
        }
        objp->pos = pos;
        objp->orient = orient;
        objp->phys_info.vel = vel;
        objp->phys_info.rotvel = rotvel;
        break;
    case DEBRIS_UPDATE_REMOVE:
        obj_delete(OBJ_INDEX(objp));
        break;
    case DEBRIS_UPDATE_NUKE: {
        // The hit point is a copy, so it stays the same whatever the hit does to the object's own
        // position.
        const vec3d at = objp->pos;
        debris_take_hit(objp, nullptr, &at, 1000000.0f);
        // The master broke it; a client takes the hit without the damage.
        if (objp->type == OBJ_DEBRIS && !objp->flags[Object::Object_Flags::Should_be_dead]) {
            // Not reached when the hit has already marked the piece dead or changed the object's
            // type, so it does not explode a second time.
            debris_explode(objp, &Debris[static_cast<std::size_t>(objp->instance)]);
        }
        break;
    }
    default:
        break;
    }
}

// ---- PKT_ASTEROID_INFO ----

constexpr int ASTEROID_CREATE = 1;
constexpr int ASTEROID_THROW = 2;
constexpr int ASTEROID_HIT = 3;
// Sent in place of a weapon's signature when something other than a weapon object caused the hit;
// the receiver turns it back into a null object.
constexpr ushort NO_WEAPON = 0xFFFF;

void process_asteroid_info(multi_packet_reader& reader, header_info* hinfo)
{
    // The three codes have different layouts, so each case reads its own fields and then repeats
    // the check for a failed read and a wrong sender.
    const int code = reader.get_ubyte();
    switch (code) {
    case ASTEROID_CREATE: {
        const ushort parent_signature = reader.get_ushort();
        const ushort new_signature = reader.get_ushort();
        const int asteroid_type = reader.get_ubyte();
        const vec3d relvec = reader.get_vector();
        if (reader.failed() || !multi_from_server(hinfo)) {
            return;
        }
        // The type is read from an unsigned byte and cannot be negative, so only its upper end is
        // tested. The signature must lie in the asteroid range before it is given to the
        // allocator.
        if (new_signature < ASTEROID_SIG_MIN || new_signature > ASTEROID_SIG_MAX ||
            asteroid_type >= static_cast<int>(Asteroid_info.size()) || !multi_vector_ok(relvec, MULTI_AMOUNT_LIMIT)) {
            return;
        }
        // Must come before the spawn, so that the fragment takes the master's signature and later
        // throw and hit packets find it.
        multi_set_network_signature(new_signature, MULTI_SIG_ASTEROID);
        object* parent = multi_object_by_signature(parent_signature);
        if (parent == nullptr || parent->type != OBJ_ASTEROID) {
            log_printf_category("Network", "Couldn't create asteroid because parent wasn't found!!!\n");
            return;
        }
        asteroid_spawn_fragment(parent, asteroid_type, &relvec);
        break;
    }
    case ASTEROID_THROW: {
        const ushort signature = reader.get_ushort();
        const vec3d pos = reader.get_vector();
        const vec3d vel = reader.get_vector();
        if (reader.failed() || !multi_from_server(hinfo)) {
            return;
        }
        object* objp = multi_object_by_signature(signature);
        if (objp == nullptr || objp->type != OBJ_ASTEROID) {
            log_printf_category("Network", "Couldn't throw asteroid because couldn't find it\n");
            return;
        }
        if (!multi_vector_ok(pos, MULTI_POSITION_LIMIT) || !multi_vector_ok(vel, MULTI_AMOUNT_LIMIT)) {
            return;
        }
        objp->pos = pos;
        objp->phys_info.vel = vel;
        // The desired velocity is set too, so that the physics does not pull the asteroid back
        // towards its earlier motion.
        objp->phys_info.desired_vel = vel;
        break;
    }
    case ASTEROID_HIT: {
        const ushort signature = reader.get_ushort();
        const ushort weapon_signature = reader.get_ushort();
        const vec3d hitpos = reader.get_vector();
        const float damage = reader.get_float();
        if (reader.failed() || !multi_from_server(hinfo)) {
            return;
        }
        object* objp = multi_object_by_signature(signature);
        if (objp == nullptr || objp->type != OBJ_ASTEROID) {
            log_printf_category("Network", "Cannot hit asteroid because signature isn't found\n");
            return;
        }
        if (!multi_vector_ok(hitpos, MULTI_POSITION_LIMIT) || !multi_value_ok(damage, MULTI_AMOUNT_LIMIT)) {
            return;
        }
        // A weapon that no longer exists on this client also gives null; the asteroid still takes
        // the damage, just without a weapon to credit.
        object* other = weapon_signature == NO_WEAPON ? nullptr : multi_object_by_signature(weapon_signature);
        // The sender writes a zero vector when it has no hit point, so all zeros is read here as
        // "no point" and passed on as null.
        const bool has_point = hitpos.x != 0.0f || hitpos.y != 0.0f || hitpos.z != 0.0f;
        asteroid_take_hit(objp, other, has_point ? &hitpos : nullptr, damage);
        if (other != nullptr && other->type == OBJ_WEAPON) {
            // The impact needs a place, so the asteroid's centre stands in when the packet gave no
            // hit point.
            weapon_impact(other, objp, has_point ? &hitpos : &objp->pos);
        }
        break;
    }
    default:
        // No length to skip an unknown code by.
        reader.refuse();
        break;
    }
}

// ---- PKT_AI_INFO_UPDATE ----

// Goal kinds that dock.
constexpr int DOCKING_MODES = 0x80004;
// The byte that means "no dock point". It is never a usable point, which leaves 0 to 254 for real
// ones.
constexpr int NOT_DOCKED = 255;

// Whether the dock point is one of the ship's model.
bool dock_point_valid(object* objp, int point)
{
    ship* shipp = ship_of(objp);
    if (shipp == nullptr || point < 0 || point == NOT_DOCKED || shipp->ship_info_index < 0 ||
        shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
        return false;
    }
    const polygon_model* pm = model_get_by_id(Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].model_num);
    // Points count from 0: a model with 2 docks accepts 0 and 1 and refuses 2.
    return pm != nullptr && point < pm->n_docks;
}

// Whether the ship is a support ship already docked with another: it serves
// one ship at a time.
bool support_ship_serving(object* objp)
{
    const ship* shipp = ship_of(objp);
    if (shipp == nullptr || shipp->ship_info_index < 0 ||
        shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
        return false;
    }
    return Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].flags[Ship::Class_Flags::Support] &&
           dock_count_links(objp) > 0;
}

// A dock the dock code can make: two ships, each free at its point, neither a
// support ship serving another. The dock code stops the program at a ship
// docked to itself, at a point in use and at a support ship's second ship,
// all of which a packet can name.
bool dock_possible(object* docker, int docker_point, object* dockee, int dockee_point)
{
    // Both points must already have passed dock_point_valid, as process_ai_info_update makes sure
    // before it calls this.
    return docker != dockee && dock_object_at_point(docker, docker_point) == nullptr &&
           dock_object_at_point(dockee, dockee_point) == nullptr && !support_ship_serving(docker) &&
           !support_ship_serving(dockee);
}

// Mirrors multi_send_ai_info_update. The code picks which fields follow and the rest keep their
// defaults; one common check then covers the three codes before any of them touches a ship.
void process_ai_info_update(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort signature = reader.get_ushort();
    const int code = reader.get_ubyte();
    ushort other_signature = 0;
    int docker_point = NOT_DOCKED;
    int dockee_point = NOT_DOCKED;
    int mode = 0;
    int submode = 0;
    ushort target_signature = 0;
    int docker_index = -1;
    int dockee_index = -1;
    switch (code) {
    case AI_UPDATE_DOCK:
        other_signature = reader.get_ushort();
        docker_point = reader.get_ubyte();
        dockee_point = reader.get_ubyte();
        break;
    case AI_UPDATE_UNDOCK:
        other_signature = reader.get_ushort();
        break;
    case AI_UPDATE_ORDERS:
        mode = reader.get_int();
        submode = reader.get_int();
        target_signature = reader.get_ushort();
        // Either bit of the mask means that two dock bytes follow. The sender makes the same test
        // on the same mode, which keeps both sides agreed on the packet's length.
        if (mode & DOCKING_MODES) {
            docker_index = reader.get_ubyte();
            dockee_index = reader.get_ubyte();
        }
        break;
    default:
        reader.refuse();
        return;
    }
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    object* objp = multi_object_by_signature(signature);
    ship* shipp = ship_of(objp);
    if (shipp == nullptr) {
        log_printf_category("Network", "Couldn't find object for ai update\n");
        return;
    }
    if (code == AI_UPDATE_DOCK) {
        object* other = multi_object_by_signature(other_signature);
        if (other == nullptr) {
            log_printf_category("Network", "Couldn't find other object for ai update on dock\n");
            return;
        }
        // Both objects must be ships and both points must exist on their models before the dock
        // code gets them; this also refuses the 255 sent for an unknown point.
        if (ship_of(other) == nullptr || !dock_point_valid(objp, docker_point) || !dock_point_valid(other, dockee_point)) {
            return;
        }
        // Two ships already docked to each other skip dock_possible, which would refuse them
        // because their points are in use, by each other. A repeated dock packet therefore goes
        // through.
        if (!dock_check_find_direct_docked_object(objp, other) &&
            !dock_possible(objp, docker_point, other, dockee_point)) {
            log_printf_category("Network", "Dock of %s and %s at points in use ignored\n", shipp->ship_name,
                ship_of(other)->ship_name);
            return;
        }
        ai_do_objects_docked_stuff(objp, docker_point, other, dockee_point, false);
        return;
    }
    if (code == AI_UPDATE_UNDOCK) {
        object* other = multi_object_by_signature(other_signature);
        if (other != nullptr) {
            ai_do_objects_undocked_stuff(objp, other);
        }
        return;
    }
    if (shipp->ai_index < 0 || shipp->ai_index >= MAX_AI_INFO) {
        return;
    }
    ai_info& aip = Ai_info[shipp->ai_index];
    // The master sends just its active goal, and the client keeps it in slot 0 whatever slot it
    // had there: goal 3 on the master becomes goal 0 here, with active_goal set to match.
    ai_goal& goal = aip.goals[0];
    goal.goal_code = mode;
    goal.ai_submode = submode;
    aip.active_goal = 0;
    if (mode & DOCKING_MODES) {
        // Both ends must be dock points of the two ships.
        object* target = multi_object_by_signature(target_signature);
        // The indices and their valid flags are set as a pair or not at all, so one bad point
        // leaves neither end marked valid by this packet.
        if (dock_point_valid(objp, docker_index) && dock_point_valid(target, dockee_index)) {
            goal.docker.index = docker_index;
            goal.dockee.index = dockee_index;
            goal.flags.set(AI::Goal_Flags::Docker_index_valid);
            goal.flags.set(AI::Goal_Flags::Dockee_index_valid);
        }
    }
    ship* target_ship = ship_of(multi_object_by_signature(target_signature));
    if (target_ship != nullptr) {
        int pool_index = -1;
        // The name and its pool index come from the same call and must be stored together.
        goal.target_name = ai_goal_target_name_intern(target_ship->ship_name, &pool_index);
        goal.target_pool_index = pool_index;
        // Only for this goal kind is the submode a subsystem index, here counted on the target
        // ship and not on the ship that has the goal.
        if (mode == AI_GOAL_DESTROY_SUBSYSTEM && submode >= 0) {
            ship_subsys* ss = ship_get_indexed_subsys(target_ship, submode);
            if (ss != nullptr) {
                ai_set_target_subsystem(&aip, ss, target_ship->objnum);
            }
        }
    }
}

// ---- PKT_LIGHTNING_BOLT ----

constexpr int BOLT_TYPE_IGNORED = 0x80;

void process_lightning_bolt(multi_packet_reader& reader, header_info* hinfo)
{
    const int bolt_type = reader.get_ubyte();
    const vec3d start = reader.get_vector();
    const vec3d strike = reader.get_vector();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    // Types with the top bit set are dropped whatever the table's size. A type of -1 at the
    // sender, for example, is cast to 255 and ends here.
    if ((bolt_type & BOLT_TYPE_IGNORED) || bolt_type >= static_cast<int>(Bolt_types.size()) ||
        !multi_vector_ok(start, MULTI_POSITION_LIMIT) || !multi_vector_ok(strike, MULTI_POSITION_LIMIT)) {
        return;
    }
    nebula_bolt_create(bolt_type, &start, &strike);
}

// ---- Received only ----

constexpr int DIRECTIVE_SPECIAL = MEF_DIRECTIVE_SPECIAL;

void process_event_update(multi_packet_reader& reader, header_info* hinfo)
{
    const int index = reader.get_ushort();
    const int flags = reader.get_int();
    const int result = reader.get_int();
    const int second = reader.get_int();
    const int third = reader.get_int();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    // The index was read as an unsigned 16-bit value, so it cannot be negative and only the upper
    // end needs a test.
    if (index >= Num_mission_events) {
        return;
    }
    mission_event& ev = Mission_events[index];
    // Kept before the overwrite, because the test below compares the old flags with the new ones.
    const int old_flags = ev.event_flags;
    ev.event_flags = flags;
    ev.result = result;
    ev.repeat_count = second;
    ev.count = third;
    // The directive calls are made only when the bit changes. An update that repeats the same
    // flags stores its values and does nothing more.
    if ((old_flags & DIRECTIVE_SPECIAL) && !(flags & DIRECTIVE_SPECIAL)) {
        mission_event_clear_directive_special(index);
    } else if (!(old_flags & DIRECTIVE_SPECIAL) && (flags & DIRECTIVE_SPECIAL)) {
        mission_event_set_directive_special(index);
    }
}

void process_reinforcement_avail(multi_packet_reader& reader, header_info* hinfo)
{
    const int index = reader.get_int();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    // This index is a signed int from the packet, so both ends are tested. The loaded count and
    // the array size each bound it.
    if (index >= 0 && index < Num_reinforcements && index < MAX_REINFORCEMENTS) {
        // Only adds a bit, so receiving the packet twice has the same effect as once.
        Reinforcements[index].flags |= 1;
    }
}

void process_shield_explosion(multi_packet_reader& reader, header_info* hinfo)
{
    const ushort signature = reader.get_ushort();
    // One byte, so only the first 256 triangles of a shield can be named.
    const int tri = reader.get_ubyte();
    if (reader.failed() || !multi_from_server(hinfo)) {
        return;
    }
    object* objp = multi_object_by_signature(signature);
    ship* shipp = ship_of(objp);
    if (shipp == nullptr || shipp->ship_info_index < 0 ||
        shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
        return;
    }
    const polygon_model* pm = model_get_by_id(Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].model_num);
    if (pm == nullptr || tri >= pm->shield.ntris || tri >= static_cast<int>(pm->shield.tris.size())) {
        return;
    }
    const shield_tri& t = pm->shield.tris[static_cast<std::size_t>(tri)];
    vec3d centre = vmd_zero_vector;
    for (int v : t.verts) {
        // A vertex index outside the mesh drops the packet before any hit is added.
        if (v < 0 || v >= static_cast<int>(pm->shield.verts.size())) {
            return;
        }
        vm_vec_add_in_place(&centre, &pm->shield.verts[static_cast<std::size_t>(v)].pos);
    }
    // The mean of the three corners: (0,0,0), (3,0,0) and (0,3,0) add up to (3,3,0) and give
    // (1,1,0). The result stays in the shield mesh's own coordinates, as the ship's position and
    // orientation are not applied.
    vm_vec_scale(&centre, 1.0f / 3.0f);
    shield_hit_add(OBJ_INDEX(objp), tri, &centre);
}

} // namespace

// ---- Senders ----

void multi_send_cargo_revealed(ship* shipp)
{
    send_cargo(PKT_CARGO_REVEALED, shipp, -1);
}

void multi_send_cargo_hidden(ship* shipp)
{
    send_cargo(PKT_CARGO_HIDDEN, shipp, -1);
}

void multi_send_subsys_cargo_revealed(ship* shipp, int index)
{
    // A negative index would make send_cargo leave out the byte that the subsystem handlers go on
    // to read, so such a call sends nothing.
    if (index >= 0) {
        send_cargo(PKT_SUBSYS_CARGO_REVEALED, shipp, index);
    }
}

void multi_send_subsys_cargo_hidden(ship* shipp, int index)
{
    if (index >= 0) {
        send_cargo(PKT_SUBSYS_CARGO_HIDDEN, shipp, index);
    }
}

void multi_send_ship_depart(object* objp, int method)
{
    if (!MULTIPLAYER_MASTER || objp == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_SHIP_DEPART);
    packet.add_ushort(objp->net_signature);
    packet.add_int(method);
    // Sent reliably, since a client that missed it would keep a ship the master no longer has.
    net_send_to_all_reliable(packet.data(), packet.size());
}

void multi_send_ship_arrived(object* objp, bool support_ship)
{
    if (!MULTIPLAYER_MASTER || objp == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_SHIP_ARRIVED);
    packet.add_ushort(objp->net_signature);
    packet.add_ubyte(support_ship ? 1 : 0);
    // Clients build other ships from their own arrival list, so only a support ship needs its
    // position sent.
    if (support_ship) {
        packet.add_vector(objp->pos);
    }
    net_send_to_all_reliable(packet.data(), packet.size());
}

void multi_send_wing_create(const wing* wingp, int count, int arrived_before)
{
    if (!MULTIPLAYER_MASTER || wingp == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_WING_CREATE);
    // The index is worked out by pointer difference, so wingp must point into the Wings array and
    // not to a copy.
    packet.add_int(static_cast<int>(wingp - Wings));
    packet.add_int(count);
    // Signatures in a wing follow its own: with a net_signature of 1000 and 4 ships arrived
    // before, this wave starts at 1005.
    packet.add_ushort(static_cast<ushort>(wingp->net_signature + arrived_before + 1));
    packet.add_int(arrived_before);
    // The caller must already have moved current_wave on to the new wave; a value of 2 is sent as
    // 1, the state the client starts from.
    packet.add_int(wingp->current_wave - 1);
    net_send_to_all_reliable(packet.data(), packet.size());
}

void multi_send_debris_update(object* debris_objp, int code)
{
    if (!MULTIPLAYER_MASTER || debris_objp == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_DEBRIS_UPDATE);
    packet.add_ushort(debris_objp->net_signature);
    packet.add_ubyte(static_cast<ubyte>(code));
    // The handler reads these four fields for this code alone, in this order.
    if (code == DEBRIS_UPDATE_UPDATE) {
        packet.add_vector(debris_objp->pos);
        packet.add_orient(debris_objp->orient);
        packet.add_vector(debris_objp->phys_info.vel);
        packet.add_vector(debris_objp->phys_info.rotvel);
    }
    net_send_to_all_unreliable(packet.data(), packet.size());
}

void multi_send_asteroid_create(object* parent_objp, object* child_objp, int asteroid_type, const vec3d* relvec)
{
    if (!MULTIPLAYER_MASTER || parent_objp == nullptr || child_objp == nullptr) {
        return;
    }
    Assertion(asteroid_type < UCHAR_MAX, "asteroid_type < UCHAR_MAX");
    multi_packet_builder packet(PKT_ASTEROID_INFO);
    packet.add_ubyte(ASTEROID_CREATE);
    packet.add_ushort(parent_objp->net_signature);
    packet.add_ushort(child_objp->net_signature);
    packet.add_ubyte(static_cast<ubyte>(asteroid_type));
    // A missing vector is sent as zero to keep the packet's layout fixed.
    packet.add_vector(relvec != nullptr ? *relvec : vmd_zero_vector);
    net_send_to_all_unreliable(packet.data(), packet.size());
}

void multi_send_asteroid_hit(object* weapon_objp, object* asteroid_objp, const vec3d* hitpos, float damage)
{
    if (!MULTIPLAYER_MASTER || asteroid_objp == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_ASTEROID_INFO);
    packet.add_ubyte(ASTEROID_HIT);
    packet.add_ushort(asteroid_objp->net_signature);
    packet.add_ushort(weapon_objp != nullptr ? weapon_objp->net_signature : NO_WEAPON);
    packet.add_vector(hitpos != nullptr ? *hitpos : vmd_zero_vector);
    packet.add_float(damage);
    net_send_to_all_unreliable(packet.data(), packet.size());
}

void multi_send_ai_info_update(object* ship_objp, int code, object* other_objp)
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    ship* shipp = ship_of(ship_objp);
    // Ships that are dying or leaving send no AI updates, neither docks nor orders.
    if (shipp == nullptr || shipp->flags[Ship::Ship_Flags::Dying] || shipp->flags[Ship::Ship_Flags::Depart_warp] ||
        shipp->flags[Ship::Ship_Flags::Depart_dockbay]) {
        return;
    }
    multi_packet_builder packet(PKT_AI_INFO_UPDATE);
    packet.add_ushort(ship_objp->net_signature);
    packet.add_ubyte(static_cast<ubyte>(code));
    switch (code) {
    case AI_UPDATE_DOCK:
    case AI_UPDATE_UNDOCK: {
        Assertion(other_objp != nullptr, "other_objp != NULL");
        if (other_objp == nullptr) {
            return;
        }
        packet.add_ushort(other_objp->net_signature);
        if (code == AI_UPDATE_DOCK) {
            // The points are read from the dock as it stands, so the two ships must be docked
            // before this is called. Otherwise 255 could go out for a point, and the client would
            // ignore the dock.
            const int docker_point = dock_point_used_with(ship_objp, other_objp);
            const int dockee_point = dock_point_used_with(other_objp, ship_objp);
            packet.add_ubyte(static_cast<ubyte>(docker_point >= 0 && docker_point < NOT_DOCKED ? docker_point
                                                                                               : NOT_DOCKED));
            packet.add_ubyte(static_cast<ubyte>(dockee_point >= 0 && dockee_point < NOT_DOCKED ? dockee_point
                                                                                               : NOT_DOCKED));
        }
        break;
    }
    case AI_UPDATE_ORDERS: {
        Assertion(other_objp == nullptr, "other_objp == NULL");
        if (shipp->ai_index < 0 || shipp->ai_index >= MAX_AI_INFO) {
            return;
        }
        const ai_info& aip = Ai_info[shipp->ai_index];
        // Orders are sent only for a goal that sits in the goals array; with no active goal, or a
        // dynamic one, there is no slot to read and nothing is sent.
        if (aip.active_goal == AI_GOAL_NONE || aip.active_goal == AI_ACTIVE_GOAL_DYNAMIC || aip.active_goal < 0 ||
            aip.active_goal >= MAX_AI_GOALS) {
            return;
        }
        const ai_goal& goal = aip.goals[aip.active_goal];
        packet.add_int(goal.goal_code);
        packet.add_int(goal.ai_submode);
        // Stays 0 when the goal names no target or the name is not that of a current ship.
        ushort target = 0;
        if (goal.target_name != nullptr) {
            const int shipnum = ship_name_lookup(goal.target_name);
            if (shipnum >= 0) {
                target = ship_signature(&Ships[shipnum]);
            }
        }
        packet.add_ushort(target);
        if (goal.goal_code & DOCKING_MODES) {
            Assertion(goal.flags[AI::Goal_Flags::Docker_index_valid] && goal.flags[AI::Goal_Flags::Dockee_index_valid],
                "(aigp->flags[AI::Goal_Flags::Dockee_index_valid]) && (aigp->flags[AI::Goal_Flags::Docker_index_valid])");
            // Both bytes are written even when an index is not valid, as 255, because the receiver
            // reads two bytes for every docking mode.
            const int docker = goal.flags[AI::Goal_Flags::Docker_index_valid] ? goal.docker.index : NOT_DOCKED;
            const int dockee = goal.flags[AI::Goal_Flags::Dockee_index_valid] ? goal.dockee.index : NOT_DOCKED;
            packet.add_ubyte(static_cast<ubyte>(docker >= 0 && docker < NOT_DOCKED ? docker : NOT_DOCKED));
            packet.add_ubyte(static_cast<ubyte>(dockee >= 0 && dockee < NOT_DOCKED ? dockee : NOT_DOCKED));
        }
        break;
    }
    default:
        return;
    }
    multi_rate_record(1, "aiu", packet.size());
    net_send_to_all_reliable(packet.data(), packet.size());
}

void multi_send_lightning_bolt(int bolt_type, const vec3d* start, const vec3d* strike)
{
    if (!MULTIPLAYER_MASTER || start == nullptr || strike == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_LIGHTNING_BOLT);
    // The cast keeps the low 8 bits only; the receiver checks the type against its own table.
    packet.add_ubyte(static_cast<ubyte>(bolt_type));
    packet.add_vector(*start);
    packet.add_vector(*strike);
    net_send_to_all_unreliable(packet.data(), packet.size());
}

void multi_msgs_objects_register_packets()
{
    // The four cargo types are registered without the client role because the master receives them
    // too; the packets after them are for clients alone.
    multi_register_packet_handler(PKT_CARGO_REVEALED, process_cargo_revealed);
    multi_register_packet_handler(PKT_CARGO_HIDDEN, process_cargo_hidden);
    multi_register_packet_handler(PKT_SUBSYS_CARGO_REVEALED, process_subsys_cargo_revealed);
    multi_register_packet_handler(PKT_SUBSYS_CARGO_HIDDEN, process_subsys_cargo_hidden);
    multi_register_packet_handler(PKT_SHIP_DEPART, process_ship_depart, multi_packet_role::Client);
    multi_register_packet_handler(PKT_SHIP_ARRIVED, process_ship_arrived, multi_packet_role::Client);
    multi_register_packet_handler(PKT_WING_CREATE, process_wing_create, multi_packet_role::Client);
    multi_register_packet_handler(PKT_DEBRIS_UPDATE, process_debris_update, multi_packet_role::Client);
    multi_register_packet_handler(PKT_ASTEROID_INFO, process_asteroid_info, multi_packet_role::Client);
    multi_register_packet_handler(PKT_AI_INFO_UPDATE, process_ai_info_update, multi_packet_role::Client);
    multi_register_packet_handler(PKT_LIGHTNING_BOLT, process_lightning_bolt, multi_packet_role::Client);
    multi_register_packet_handler(PKT_EVENT_UPDATE, process_event_update, multi_packet_role::Client);
    multi_register_packet_handler(PKT_REINFORCEMENT_AVAIL, process_reinforcement_avail, multi_packet_role::Client);
    multi_register_packet_handler(PKT_SHIELD_EXPLOSION, process_shield_explosion, multi_packet_role::Client);
}
