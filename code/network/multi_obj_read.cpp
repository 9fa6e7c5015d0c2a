// The receiving side of object updates: a packet's records applied to the
// ships they name, on the master the client's control data with them.
#include "network/multi_obj.h"

#include "network/multi_local.h"
#include "network/multi_obj_local.h"
#include "network/multi_packet.h"
#include "network/vlnet2.h"

#include "ai/ai.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "object/waypoint.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_fire.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"

#include <algorithm>
#include <vector>

// The ring place is the frame number modulo 30, so frame 65 lands in entry 5 and overwrites what
// frame 35 left there. A sender's number needs no relation to this machine's own current frame.
bool multi_ship_record_add_timestamp(int player_slot, int frame, ubyte time)
{
    Assertion(player_slot >= 0 && player_slot < MAX_PLAYERS && frame >= 0,
        "Somehow multi_ship_record_add_timestamp() was passed a nonsense value, please report these values: pl_id "
        "%d, seq_num %d",
        player_slot, frame);
    // The asserted range is tested again so that a bad slot or frame returns false instead of
    // indexing outside the array; a negative frame would give a negative remainder.
    if (player_slot < 0 || player_slot >= MAX_PLAYERS || frame < 0) {
        return false;
    }
    // Only the frames of the ring are kept: a frame number from the network
    // can be anything, and the list must not grow with it.
    Oo_info.received_frametimes[player_slot][frame % MAX_FRAMES_RECORDED] = time;
    return true;
}

namespace {

using SF = Ship::Ship_Flags;

// The connected participant with the header's id, else the server's record.
net_player_record* packet_sender(const header_info* hinfo)
{
    // An id of -1, or one that matches no connected participant, ends at the server's record. On a
    // master whose own record that is, record_object then finds no ship for it.
    if (hinfo->id != -1) {
        for (net_player_record& np : Net_players) {
            if (MULTI_CONNECTED(np) && np.player_id == hinfo->id) {
                return &np;
            }
        }
    }
    return Netgame.server;
}

// Keeps the reference at the nearest ship of the newest frame. With ref_frame 100, a record of
// frame 101 always takes over, one of frame 100 only if its ship is closer to the player, and one
// of frame 99 only if the present reference no longer resolves to an object.
void update_reference(object* objp, int frame)
{
    oo_info_record& oo = Oo_info;
    object* current = multi_object_by_signature(oo.ref_signature);
    bool take = oo.ref_signature == 0 || current == nullptr || frame > oo.ref_frame;
    // Reaching this test with take false means current is not null, so its position can be read
    // below.
    if (!take && frame == oo.ref_frame && Player_obj != nullptr) {
        take = vm_vec_dist_squared(&objp->pos, &Player_obj->pos) < vm_vec_dist_squared(&current->pos, &Player_obj->pos);
    }
    if (take) {
        oo.ref_signature = objp->net_signature;
        oo.ref_frame = frame;
        oo.ref_stamp = stamp_now();
    }
}

// The pilot's control bits, target and locks from a client's record.
bool unpack_client(net_player_record* pl, oo_cursor& c)
{
    if (pl == nullptr) {
        report_error(LOCATION, "Invalid net_player pointer passed to multi_oo_unpack_client\n");
        return false;
    }
    // These nine bytes are read before a single failure test: a failed cursor stays failed and
    // yields 0, so nothing from a short head is applied.
    const ubyte bits = c.get_ubyte();
    const ushort target_sig = c.get_ushort();
    const ushort target_subsys = c.get_ushort();
    const ushort lock_subsys = c.get_ushort();
    const ushort lock_count = c.get_ushort();
    if (c.failed) {
        return false;
    }
    object* own = oo_pilot_object(pl);
    ship* own_ship = oo_ship_of(own);
    ai_info* aip = own_ship != nullptr && own_ship->ai_index >= 0 && own_ship->ai_index < MAX_AI_INFO
                       ? &Ai_info[own_ship->ai_index]
                       : nullptr;
    // An observer or a pilot waiting to respawn has its control bits ignored, but the bytes are
    // consumed all the same, since the locks and the motion follow them in the record.
    if (!(pl->flags & (NETINFO_FLAG_OBSERVER_ONLY | NETINFO_FLAG_RESPAWN_PENDING)) && pl->m_player != nullptr) {
        control_info& ci = pl->m_player->ci;
        ci.fire_primary_count = 0;
        ci.fire_countermeasure_count = 0;
        ci.fire_secondary_count = (bits & 0x01) ? 1 : 0;
        if (own_ship != nullptr) {
            own_ship->flags.set(SF::Trigger_down, (bits & 0x04) != 0);
            own_ship->weapons.current_primary_bank = (bits & 0x08) ? 1 : 0;
            own_ship->flags.set(SF::Primary_linked, (bits & 0x10) != 0);
            if (aip != nullptr) {
                aip->ai_flags.set(AI::AI_Flags::Seeking_lock, (bits & 0x02) != 0);
            }
        }
    }

    // A pilot never targets its own ship; the master's orders for that pilot
    // assert as much, so such a target is not taken.
    object* target = multi_object_by_signature(target_sig);
    // Signature 0, an unknown signature or the pilot's own ship leaves the earlier target as it
    // was; it does not clear it.
    if (target_sig != 0 && target != nullptr && own != nullptr && target != own) {
        ship* target_ship = oo_ship_of(target);
        const int target_objnum = OBJ_INDEX(target);
        pl->oo_target_objnum = target_objnum;
        if (aip != nullptr) {
            aip->target_objnum = target_objnum;
            aip->target_sig = target->signature;
            aip->targeted_subsys = nullptr;
            // 0xFFFF stands for no subsystem; any other value is an index into the target ship's
            // subsystems.
            if (target_subsys != 0xFFFF && target_ship != nullptr) {
                aip->targeted_subsys = ship_get_indexed_subsys(target_ship, target_subsys);
            }
            aip->targeted_subsys_parent = aip->targeted_subsys != nullptr ? target_objnum : -1;
        }
        if (pl->m_player != nullptr) {
            pl->m_player->locking_subsys = nullptr;
            if (lock_subsys != 0xFFFF && target_ship != nullptr) {
                pl->m_player->locking_subsys = ship_get_indexed_subsys(target_ship, lock_subsys);
            }
        }
    }

    if (own_ship != nullptr) {
        // Each record carries the complete lock list, so the old one is dropped first and a count
        // of 0 leaves it empty.
        own_ship->missile_locks.clear();
    }
    // Each lock takes four bytes and is read even without a ship to store it, because the motion
    // section starts right behind the last one. The count cannot outrun the data: with 8 bytes
    // left, a count of 500 adds two locks and fails at the third.
    for (int i = 0; i < lock_count; ++i) {
        const ushort sig = c.get_ushort();
        const ushort index = c.get_ushort();
        if (c.failed) {
            return false;
        }
        if (own_ship == nullptr) {
            continue;
        }
        lock_slot slot;
        lock_slot_clear(&slot);
        slot.locked = true;
        slot.obj = multi_object_by_signature(sig);
        ship* locked_ship = oo_ship_of(slot.obj);
        if (index != 0xFFFF && locked_ship != nullptr) {
            slot.subsys = ship_get_indexed_subsys(locked_ship, index);
        }
        own_ship->missile_locks.push_back(slot);
    }
    return true;
}

// The motion section into a copy of the object's physics record; false when
// the record ends inside it.
bool read_motion(oo_cursor& c, object* objp, bool full, vec3d* pos, matrix* orient, physics_record* pi)
{
    ubyte packed[10];
    // The section has a fixed length: 10 + 6 + 4 + 4 bytes, then 4 with the desired rotation or 3
    // without, so 28 or 27 in all. Everything goes to the caller's copies, which leaves the object
    // untouched when the record ends early.
    if (!c.get_bytes(packed, 10)) {
        return false;
    }
    multi_pack_unpack_position(false, packed, pos);
    angles a{};
    if (!c.get_bytes(packed, 6)) {
        return false;
    }
    multi_pack_unpack_orient(false, packed, &a);
    // The matrix has to be complete before the velocities are unpacked: multi_pack_unpack_vel is
    // handed it, and the desired velocity is turned by it at the end.
    vm_matrix_from_angles(orient, &a);
    *pi = objp->phys_info;
    if (!c.get_bytes(packed, 4)) {
        return false;
    }
    multi_pack_unpack_vel(false, packed, orient, pi);
    if (!c.get_bytes(packed, 4)) {
        return false;
    }
    multi_pack_unpack_rotvel(false, packed, pi);
    const int desired = full ? 4 : 3;
    if (!c.get_bytes(packed, desired)) {
        return false;
    }
    vec3d local_desired{};
    multi_pack_unpack_desired_vel_and_desired_rotvel(false, full, packed, pi, &local_desired);
    // The desired velocity arrives in the ship's own axes and is turned into world axes with the
    // orientation just read, not the object's present one.
    vm_vec_rotate_transposed(&pi->desired_vel, &local_desired, orient);
    return true;
}

void apply_motion(oo_cursor& c, object* objp, oo_interp_record& r, int frame, ushort flags, bool& ok)
{
    if (!(flags & OO_POS_NEW)) {
        // The caller has already raised newest_frame to at least this frame, so equality means
        // that no newer record was seen. The ship is stopped once; further records without motion
        // leave its speeds alone until a newer motion section clears the mark.
        if (frame == r.newest_frame && !r.stopped) {
            r.stopped = true;
            objp->phys_info.vel = vmd_zero_vector;
            objp->phys_info.desired_vel = vmd_zero_vector;
            objp->phys_info.rotvel = vmd_zero_vector;
            objp->phys_info.desired_rotvel = vmd_zero_vector;
        }
        return;
    }
    vec3d pos;
    matrix orient;
    physics_record pi;
    // The section is read before its age is tested, so that the cursor reaches the hull and later
    // sections, which keep frame numbers of their own. With pos_frame 42 and hull_frame 39, a
    // record of frame 40 loses its motion but still sets the hull.
    if (!read_motion(c, objp, (flags & OO_PLAYER_SHIP) != 0, &pos, &orient, &pi)) {
        ok = false;
        return;
    }
    if (frame <= r.pos_frame) {
        return; // an older or repeated frame never moves the object
    }
    r.pos_frame = frame;
    r.stopped = false;
    objp->phys_info = pi;
    // A moving ship within 150 units keeps its present position and takes only the new velocities
    // and orientation, which avoids a visible jump. At 151 units it is placed at the received
    // position, and so is a ship with zero velocity at any distance, as it has no motion to close
    // the gap.
    if (vm_vec_dist(&pos, &objp->pos) > 150.0f || oo_vec_zero(pi.vel)) {
        objp->pos = pos;
    }
    objp->orient = orient;
}

void apply_subsystems(oo_cursor& c, ship* shipp, oo_interp_record& r, int frame, bool& ok)
{
    std::vector<ubyte> flags;
    std::vector<float> values;
    // The list has no length of its own in the record; the unpacker reports the bytes it used,
    // negative on failure. take only checks that count, so the cursor is moved by hand afterwards.
    const int used = multi_pack_unpack_subsystem_list(false, const_cast<ubyte*>(c.data + c.at), &flags, &values,
        c.left());
    if (used < 0 || !c.take(used)) {
        ok = false;
        return;
    }
    c.at += used;
    std::size_t next = 0;
    std::size_t index = 0;
    // Flag bytes are matched to subsystems purely by list order, so sender and receiver must hold
    // the ship's subsystems in the same order.
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list && index < flags.size();
         ss = ss->next, ++index) {
        const ubyte entry = flags[index];
        // All values sit in one queue, and next must move for each set bit whether or not the
        // value is used, or later subsystems would get the wrong ones. An entry of 0x05 takes two:
        // the health, then the first submodel's heading.
        if ((entry & 0x01) && next < values.size()) {
            const float value = values[next++];
            if (index < r.subsys_frames.size() && frame > r.subsys_frames[index]) {
                r.subsys_frames[index] = frame;
                ss->current_hits = value * ss->max_hits;
            }
        }
        submodel_instance* instances[2] = {ss->submodel_instance_1, ss->submodel_instance_2};
        for (int k = 0; k < 2; ++k) {
            for (int component = 0; component < 3; ++component) {
                // Bits 0x02, 0x04 and 0x08 are bank, heading and pitch of the first submodel,
                // 0x10, 0x20 and 0x40 those of the second.
                if (!(entry & (0x02 << (k * 3 + component))) || next >= values.size()) {
                    continue;
                }
                // Angles travel as a fraction of a full turn: 0.25 becomes a quarter turn. The
                // value is taken before the null test below so that the queue stays in step.
                const float angle = values[next++] * PI2;
                submodel_instance* smi = instances[k];
                if (smi == nullptr) {
                    continue;
                }
                angles a;
                // Only one component was sent, so the orientation is split into angles, that one
                // is replaced, and the matrix is built again with the other two kept.
                vm_matrix_to_angles(&a, &smi->orientation);
                float* slot = component == 0 ? &a.b : (component == 1 ? &a.h : &a.p);
                smi->prev_angle = *slot;
                *slot = angle;
                vm_matrix_from_angles(&smi->orientation, &a);
            }
        }
    }
    // The ship's totals are derived from the subsystems' hits and have to be rebuilt once these
    // have changed.
    ship_recompute_subsystem_totals(shipp);
}

void apply_ai(oo_cursor& c, ship* shipp, oo_interp_record& r, int frame, bool& ok)
{
    const ubyte mode = c.get_ubyte();
    // The cast restores the sign: 0xFFFF on the wire becomes submode -1.
    const short submode = static_cast<short>(c.get_ushort());
    const ushort target_sig = c.get_ushort();
    const ubyte energy = c.get_ubyte();
    if (c.failed) {
        ok = false;
        return;
    }
    // All six bytes are read by now, so an old section can be dropped while a support section
    // behind it is still found.
    if (frame <= r.ai_frame) {
        return;
    }
    r.ai_frame = frame;
    if (shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO) {
        ai_info& ai = Ai_info[shipp->ai_index];
        object* target = multi_object_by_signature(target_sig);
        ai.mode = mode == 0xFF ? -1 : mode;
        ai.submode = submode;
        // Without a mode or a known target the whole order is cleared, so a valid mode whose
        // target this machine does not know also ends as -1.
        if (target == nullptr || mode == 0xFF) {
            ai.mode = -1;
            ai.submode = -1;
            ai.target_objnum = -1;
            ai.target_sig = -1;
        } else if (ai.mode == AIM_WAYPOINTS) {
            // In waypoint mode the signature names a waypoint object, whose instance is the packed
            // index that leads to its list and its place there. The ship target fields are not
            // touched in this case.
            waypoint* wp = target->type == OBJ_WAYPOINT ? waypoint_by_packed_index(target->instance) : nullptr;
            ai.wp_list = wp != nullptr ? wp->get_parent_list() : nullptr;
            ai.wp_index = wp != nullptr && ai.wp_list != nullptr ? waypoint_index_in_list(ai.wp_list, wp) : -1;
        } else {
            ai.target_objnum = OBJ_INDEX(target);
            ai.target_sig = target->signature;
        }
    }
    const float max_energy = Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].max_weapon_energy;
    // The byte is a share of the class's maximum: 51 with a maximum of 100 gives 20.
    shipp->weapon_energy = max_energy * static_cast<float>(energy) / 255.0f;
}

void apply_support(oo_cursor& c, ship* shipp, bool& ok)
{
    const uint ai_flags = static_cast<uint>(c.get_int());
    // This integer is not used, but it must be consumed to keep the mode, submode and goal behind
    // it in place.
    c.get_int();
    const int mode = c.get_int();
    const int submode = c.get_int();
    const ushort goal_sig = c.get_ushort();
    if (c.failed) {
        ok = false;
        return;
    }
    if (shipp->ai_index < 0 || shipp->ai_index >= MAX_AI_INFO) {
        return;
    }
    ai_info& ai = Ai_info[shipp->ai_index];
    // Only the low 27 bits of the received flags are taken over, and they replace the whole flag
    // set.
    ai.ai_flags = ai_flagset::from_u64(ai_flags & 0x7FFFFFFu);
    ai.mode = mode;
    ai.submode = submode;
    object* goal = multi_object_by_signature(goal_sig);
    // An unknown goal signature keeps the earlier goal; a goal that is not a ship is stored with
    // signature -1.
    if (goal != nullptr) {
        ai.goal_objnum = OBJ_INDEX(goal);
        ai.goal_sig = oo_ship_of(goal) != nullptr ? goal->signature : -1;
    }
}

// The sections behind the motion, read and applied in their order.
void apply_later_sections(oo_cursor& c, object* objp, ship* shipp, oo_interp_record& r, int frame, ushort flags)
{
    // Sections carry no sizes, so each one must be consumed in full even when it is too old to
    // apply. Once one fails, the start of the next is unknown and the rest of the record is given
    // up.
    bool ok = true;
    if (flags & OO_HULL_NEW) {
        const ubyte hull = c.get_ubyte();
        if (c.failed) {
            return;
        }
        if (frame > r.hull_frame) {
            // The byte is a fraction of 255 of the ship's maximum hull: 51 gives a fifth of it.
            objp->hull_strength = shipp->ship_max_hull_strength * static_cast<float>(hull) / 255.0f;
            r.hull_frame = frame;
        }
    }
    if (flags & OO_SHIELDS_NEW) {
        // The age is decided once before the loop, so all quadrants of a record are treated alike,
        // and shields_frame moves only after the last one was read.
        const bool newer = frame > r.shields_frame;
        const float quad_max = shield_get_max_quad(objp);
        // One byte per quadrant of the local object is read, so both sides must agree on
        // n_quadrants or the later sections shift.
        for (int i = 0; i < objp->n_quadrants; ++i) {
            const ubyte value = c.get_ubyte();
            if (c.failed) {
                return;
            }
            if (newer && static_cast<std::size_t>(i) < objp->shield_quadrant.size()) {
                objp->shield_quadrant[static_cast<std::size_t>(i)] = quad_max * static_cast<float>(value) / 255.0f;
            }
        }
        if (newer) {
            r.shields_frame = frame;
        }
    }
    if (flags & OO_SUBSYSTEMS_NEW) {
        apply_subsystems(c, shipp, r, frame, ok);
    }
    if (ok && (flags & OO_AI_NEW)) {
        apply_ai(c, shipp, r, frame, ok);
    }
    if (ok && (flags & OO_SUPPORT_SHIP)) {
        apply_support(c, shipp, ok);
    }
    if (!ok) {
        return;
    }
    // The flag is compared with the present state, so engaging and disengaging happen on a change
    // and not with each record.
    const bool engaged = (objp->phys_info.flags & Physics::Afterburner_on) != 0;
    if (!(flags & OO_AFTERBURNER_ON) && engaged) {
        afterburner_disengage(objp, false);
    } else if ((flags & OO_AFTERBURNER_ON) && !engaged) {
        afterburner_engage(objp);
    }
    // On the master these three come from the pilot's control bits in unpack_client, so the
    // record's flags must not overwrite them there.
    if (!oo_am_master() || !(Game_mode & GM_MULTIPLAYER)) {
        shipp->weapons.current_primary_bank = (flags & OO_PRIMARY_BANK) ? 1 : 0;
        shipp->flags.set(SF::Primary_linked, (flags & OO_PRIMARIES_LINKED) != 0);
        shipp->flags.set(SF::Trigger_down, (flags & OO_SHIP_FLAG_23) != 0);
    }
}

// The object a record is about, null to skip it.
object* record_object(net_player_record* sender, ushort sig, bool master)
{
    object* objp = nullptr;
    // A client's record carries no signature: the master applies it to the sender's own ship, so a
    // client cannot name another one. The master's own record yields nothing.
    if (master) {
        objp = sender != Net_player ? oo_pilot_object(sender) : nullptr;
    } else {
        objp = multi_object_by_signature(sig);
    }
    // The caller indexes Ships and Oo_info.interp with this object without further tests, so both
    // must be proven here.
    if (oo_ship_of(objp) == nullptr || !oo_signature_known(objp->net_signature)) {
        return nullptr;
    }
    return objp;
}

// One record: applied when it names a ship this machine may be told of.
// Its length is its header and data size, whatever its sections held.
void multi_oo_read_record(multi_packet_reader& reader, int frame, net_player_record* sender, bool usable)
{
    const bool master = oo_am_master();
    const ushort sig = master ? 0 : reader.get_ushort();
    const ushort flags = reader.get_ushort();
    const ushort data_size = reader.get_ushort();
    // The data is taken from the reader before any test can skip the record, so the next marker is
    // found even when this one is ignored.
    const ubyte* data = reader.get_bytes(data_size);
    if (data == nullptr || !usable) {
        return;
    }
    // One server-only bit drops the whole record, not just its section: flags 0x0005, motion with
    // hull, move nothing.
    if (master && (flags & OO_SERVER_ONLY)) {
        log_printf_category("Network", "Invalid flag from client, please report! oo_flags value: %d\n", flags);
        return;
    }
    object* objp = record_object(sender, sig, master);
    if (objp == nullptr) {
        return;
    }
    ship* shipp = &Ships[objp->instance];
    oo_interp_record& r = Oo_info.interp[objp->net_signature];
    // This must come before apply_motion, which compares the frame with newest_frame to decide
    // whether a record without motion stops the ship.
    r.newest_frame = std::max(r.newest_frame, frame);
    if (!master) {
        update_reference(objp, frame);
    }
    oo_cursor c{data, data_size};
    if (master && !unpack_client(sender, c)) {
        return;
    }
    bool ok = true;
    apply_motion(c, objp, r, frame, flags, ok);
    if (!ok) {
        return;
    }
    // A ship that is arriving, leaving or dying still gets its motion, but its hull, subsystems
    // and orders stay in local hands. The unread bytes do no harm, as the reader already stands
    // behind the record.
    if (!shipp->is_arriving(2, false) && !ship_is_leaving_or_dying(shipp) && !shipp->flags[SF::Killer_marker]) {
        apply_later_sections(c, objp, shipp, r, frame, flags);
    }
    if (master) {
        // The view is copied after the motion was applied, so it follows the object as it now
        // stands, even if this record's motion was too old to use.
        sender->view_position = objp->pos;
        sender->view_orientation = objp->orient;
    }
}

} // namespace

void multi_oo_process_packet(multi_packet_reader& reader, header_info* hinfo)
{
    const int frame = reader.get_int();
    const ubyte time_byte = reader.get_ubyte();
    ubyte marker = reader.get_ubyte();
    if (reader.failed()) {
        return;
    }
    // Frame numbers start at 0, and the records use negative ones for "nothing received yet", so
    // the packet is refused as a whole.
    if (frame < 0) {
        reader.refuse();
        return;
    }
    net_player_record* sender = packet_sender(hinfo);
    // The master needs a sender record, a client accepts updates from the server only. An unusable
    // packet is still walked through record by record, without effect, so that the reader ends
    // behind it.
    const bool usable = (Game_mode & GM_IN_MISSION) && (oo_am_master() ? sender != nullptr : multi_from_server(hinfo));
    if (usable && oo_player_slot(sender) >= 0) {
        multi_ship_record_add_timestamp(oo_player_slot(sender), frame, time_byte);
    }
    // Each record is preceded by a byte of 0xFF; any other value ends the list.
    while (marker == 0xFF && !reader.failed()) {
        multi_oo_read_record(reader, frame, sender, usable);
        marker = reader.get_ubyte();
    }
}
