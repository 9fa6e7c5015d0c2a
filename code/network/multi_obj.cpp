// The update state, the ship records of each signature, and the sending side
// of object updates: the master's pacing and choice of sections per client,
// the client's control records, and the record writer both use.
#include "network/multi_obj.h"

#include "network/multi_obj_local.h"
#include "network/multi_packet.h"
#include "network/multi_rate.h"
#include "network/multi_send.h"

#include "ai/ai.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "mission/missionlevel.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "object/waypoint.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Builds ship update packets, chooses what goes into them and limits how often and how much is
// sent. Oo_info is the shared state: a ring of recent ship states and, per participant, what each
// ship was last sent as, both indexed by net signature. A level starts with multi_oo_level_init,
// then ships register, which makes the entries that the later steps index. On the master,
// multi_oo_rate_frame keeps the byte windows and shares, and multi_oo_server_frame collects, sorts
// and filters the ships for each client. A client packs its own ship and controls through the same
// record writer, multi_oo_write_record.
oo_info_record Oo_info;
// Number of byte windows in a second. With 4, a window lasts 250 ms and a client's share is a
// quarter of its share per second. It is read through granularity(), which takes values below 1 as
// 1.
int OO_gran = 1;
bool OO_sort = true;
// Bytes one client may get per window, worked out by multi_oo_rate_frame on the master. While it
// is still -1 the cap test in multi_oo_player_send_frame is met at once below the LAN level, so
// only the client's target goes out; the rate frame therefore has to run first.
int OO_player_share = -1;
// Bytes per second for all clients together, before the division by windows and clients; -1 until
// the first share is worked out.
int OO_server_level_total = -1;

namespace {

using SF = Ship::Ship_Flags;

// The client's control records.
bool Client_send_flag = true;
stamp Client_send_stamp = -1;
// The master's recomputation of the per-player share.
stamp Share_stamp = -1;

// A stamp further ahead than this is stale.
constexpr int OO_STALE_MS = 2400;
// How long a computed share stands. A client that joins or leaves changes the division only at the
// next recomputation, up to 1250 ms later.
constexpr int OO_SHARE_MS = 1250;
constexpr int OO_CLIENT_SEND_MS = 85;
constexpr int OO_MAX_SUBSYSTEMS = 200; // as many as a model holds

// Per level 0 to 3: the bytes a client may get per window (level 3 has no
// cap), and the send intervals by the ship's place relative to the client.
constexpr int Client_caps[3] = {1800, 3400, 100000000};
// The order counts: multi_oo_select_sections adds a distance band of 0 to 2 to Front_near or
// Behind_near, so each near, mid, far trio must stay consecutive and the rows of Intervals must
// follow the same order.
enum interval_row { Target, Front_near, Front_mid, Front_far, Behind_near, Behind_mid, Behind_far };
// Milliseconds, with the update level as the column. A ship 400 units ahead that is not the target
// falls in Front_mid, so at level 1 it is sent again after 180 ms at the earliest.
constexpr int Intervals[7][4] = {
    {50, 50, 20, 20},
    {150, 100, 66, 66},
    {250, 180, 120, 66},
    {750, 350, 150, 66},
    {300, 200, 100, 66},
    {800, 600, 300, 66},
    {2500, 1500, 400, 66},
};
// Has to be at least the largest entry of Intervals. A longer interval added there without raising
// this would be taken for a stale stamp and the ship sent on each call.
constexpr int OO_LONGEST_INTERVAL_MS = 2500;

// Unset (0 or -1), passed, or further ahead than the stale limit.
bool stamp_due_or_stale(stamp s, int stale_ms)
{
    if (s == 0 || s == -1 || stamp_passed(s)) {
        return true;
    }
    // With a limit of 2400, a stamp exactly 2400 ms ahead still holds, while one 2401 ms ahead
    // counts as due.
    return stamp_until(s) > stale_ms;
}

int granularity()
{
    // The console can set OO_gran to any number, and both window_ms() and the share divide by this
    // result, so zero and negative values become 1.
    return OO_gran >= 1 ? OO_gran : 1;
}

int window_ms()
{
    // Integer division: a granularity of 3 gives windows of 333 ms.
    return 1000 / granularity();
}

int server_level_total(int level)
{
    // The level is the server's own setting, not a client's. It bounds what the server sends in a
    // second to all its clients; Client_caps then bounds each client by the client's own level.
    switch (level) {
    case OBJ_UPDATE_LOW:
        return 1800;
    case OBJ_UPDATE_MEDIUM:
        return 3400;
    case OBJ_UPDATE_HIGH:
        return Multi_options_g.datarate_cap;
    default:
        return 500000000;
    }
}

// Bytes of an update packet per rate counter, recorded once per packet.
struct rate_tally {
    // stp counts record markers and stop bytes, sig, flg and siz the fields of the record header.
    // Velocities, subsystems, support data and the packet's type and frame number go into no
    // counter, so the sum is smaller than the bytes sent.
    int stp = 0, sig = 0, flg = 0, siz = 0;
    int pos = 0, ori = 0, fth = 0, hul = 0, shl = 0, aim = 0;

    void record(int slot) const
    {
        const std::pair<const char*, int> counters[] = {{"stp", stp}, {"sig", sig}, {"flg", flg}, {"siz", siz},
            {"pos", pos}, {"ori", ori}, {"fth", fth}, {"hul", hul}, {"shl", shl}, {"aim", aim}};
        // Counters that stayed at zero are not reported, so a section that was never written
        // leaves no entry.
        for (const auto& c : counters) {
            if (c.second > 0) {
                multi_rate_record(slot, c.first, c.second);
            }
        }
    }
};
// Points to a local of multi_oo_player_send_frame while that function runs and must be null again
// before it returns. In the other senders it is null, which is why the writers test it before
// counting.
rate_tally* Tally = nullptr; // the tally of the packet being built, if any

// Every list indexed by signature holds the signature-0 entry.
void ensure_first_entries()
{
    // Entry 0 belongs to no ship, as signature 0 means none. Registration copies it into every new
    // slot, and calling front() on an empty list would be undefined, so it has to exist before any
    // list grows.
    if (Oo_info.frame_info.empty()) {
        Oo_info.frame_info.emplace_back();
    }
    if (Oo_info.interp.empty()) {
        Oo_info.interp.emplace_back();
    }
    for (std::vector<oo_send_record>& list : Oo_info.player_frame_info) {
        if (list.empty()) {
            list.emplace_back();
        }
    }
}

void store_ship_state(const object& o, int index)
{
    // No bounds check here: the caller must have made sure that the signature has an entry in
    // frame_info. The index is a place in the ring, not a frame number.
    oo_ship_history& h = Oo_info.frame_info[o.net_signature];
    h.positions[index] = o.pos;
    h.orientations[index] = o.orient;
    h.velocities[index] = o.phys_info.vel;
    h.rotational_velocities[index] = o.phys_info.rotvel;
}

} // namespace

// ---- Shared helpers ----

ship* oo_ship_of(const object* objp)
{
    // A ship whose class index lies outside the class table also gives null. Callers rely on this
    // and index Ship_info with a returned ship's class without testing it again.
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    ship* shipp = &Ships[objp->instance];
    if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return nullptr;
    }
    return shipp;
}

object* oo_pilot_object(const net_player_record* pl)
{
    if (pl == nullptr || pl->m_player == nullptr) {
        return nullptr;
    }
    const int objnum = pl->m_player->objnum;
    // A slot of type OBJ_NONE holds no object, so a participant whose ship is gone yields null
    // rather than a pointer to an empty slot.
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type == OBJ_NONE) {
        return nullptr;
    }
    return &Objects[objnum];
}

int oo_update_level(const net_player_record* pl)
{
    // A missing participant counts as the lowest level. The clamp keeps an odd value in the
    // options from indexing past the columns of Intervals.
    const int level = pl != nullptr ? pl->p_info.options.obj_update_level : OBJ_UPDATE_LOW;
    return std::clamp(level, static_cast<int>(OBJ_UPDATE_LOW), static_cast<int>(OBJ_UPDATE_LAN));
}

bool oo_in_front(const net_player_record* pl, const vec3d& pos, float* distance)
{
    vec3d to_ship;
    vm_vec_sub(&to_ship, &pos, &pl->view_position);
    constexpr float TINY = 1e-36f;
    // A ship at the view position has no direction to normalise. It is reported as not in front at
    // distance 0, which places it in the Behind_near row unless it is the target.
    if (std::fabs(to_ship.x) < TINY && std::fabs(to_ship.y) < TINY && std::fabs(to_ship.z) < TINY) {
        *distance = 0.0f;
        return false;
    }
    const float length = vm_vec_mag(&to_ship);
    *distance = length;
    // Written as a negation so that a length that is not a number is caught as well, before the
    // division.
    if (!(length > 0.0f)) {
        return false;
    }
    vm_vec_scale(&to_ship, 1.0f / length);
    // With unit vectors 0.1 is the cosine of about 84 degrees, so "in front" is nearly the whole
    // forward half; a ship exactly abeam, with a product of 0, is not in it.
    return vm_vec_dot_product(&to_ship, &pl->view_orientation.fvec) >= 0.1f;
}

ushort oo_signature_of(int objnum)
{
    // 0 doubles as "no object" in the packet fields, so an invalid or empty slot can be written
    // without a separate flag.
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type == OBJ_NONE) {
        return 0;
    }
    return Objects[objnum].net_signature;
}

ubyte oo_fraction_byte(float fraction)
{
    // The negated test sends zero, negative and not-a-number fractions to 0. The rest is cut off,
    // not rounded: 0.5 gives 127.5 and is written as 127, and 1.0 or more gives 255.
    if (!(fraction > 0.0f)) {
        return 0;
    }
    const float scaled = fraction * 255.0f;
    return scaled >= 255.0f ? 255 : static_cast<ubyte>(scaled);
}

// ---- State ----

void multi_oo_level_init()
{
    // Assigning a fresh record drops the entries of every signature of the last mission, so ships
    // have to register after this call, not before it.
    Oo_info = oo_info_record();
    ensure_first_entries();
    Oo_info.timestamps[0] = stamp_now();
    OO_player_share = -1;
    OO_server_level_total = -1;
    Client_send_flag = true;
    Client_send_stamp = -1;
    // An unset stamp counts as due, so the next multi_oo_rate_frame works out the share at once.
    Share_stamp = -1;
}

namespace {

// Every mission starts with the records of its own ships.
struct oo_level_hookup {
    // The constructor runs during static initialisation, so the hook is set without any start-up
    // code having to call into this module.
    oo_level_hookup() { Mission_level_services.network_reset = multi_oo_level_init; }
};
const oo_level_hookup Oo_level_hookup;

} // namespace

void multi_ship_record_register(int objnum)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return;
    }
    const object& o = Objects[objnum];
    const ushort sig = o.net_signature;
    // Only ships register, and the ship range (with the standalone server's
    // ship) bounds the lists.
    if (sig == 0 || sig > STANDALONE_SHIP_SIG) {
        return;
    }
    ensure_first_entries();
    // Lists are indexed by the signature itself, so signature 7 needs 8 entries. Slots skipped on
    // the way up are filled with copies of entry 0 until their own ships register. The three kinds
    // of list grow together, which lets a signature valid in one be used in the others.
    const std::size_t wanted = static_cast<std::size_t>(sig) + 1;
    while (Oo_info.frame_info.size() < wanted) {
        Oo_info.frame_info.push_back(Oo_info.frame_info.front());
    }
    while (Oo_info.interp.size() < wanted) {
        Oo_info.interp.push_back(Oo_info.interp.front());
    }
    for (std::vector<oo_send_record>& list : Oo_info.player_frame_info) {
        while (list.size() < wanted) {
            list.push_back(list.front());
        }
    }

    const ship* shipp = oo_ship_of(&o);
    if (shipp != nullptr) {
        // resize keeps existing values and fills only the added places with -1. As no real
        // subsystem health is -1, the first comparison in collect_subsystems finds a difference
        // and a working subsystem is sent. Registering again alone therefore does not force a
        // resend; Multi_reset_oo_info does.
        const int count = std::max(Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].n_subsystems, 0);
        std::vector<int>& frames = Oo_info.interp[sig].subsys_frames;
        frames.resize(static_cast<std::size_t>(count), -1);
        for (std::vector<oo_send_record>& list : Oo_info.player_frame_info) {
            oo_send_record& r = list[sig];
            r.subsys_health.resize(static_cast<std::size_t>(count), -1.0f);
            for (std::vector<float>& angles : r.subsys_angles) {
                angles.resize(static_cast<std::size_t>(count), -1.0f);
            }
        }
    }
    // A ship that arrives during the mission gets its state into the current ring slot at once.
    // Otherwise the slot would hold the copied entry 0 until the next frame advance.
    if (Game_mode & GM_IN_MISSION) {
        store_ship_state(o, Oo_info.cur_frame_index);
    }
}

void Multi_reset_oo_info(ushort net_signature)
{
    Assertion(net_signature != 0,
        "Multi_reset_oo_info got passed an invalid value. This is a coder error, please report.");
    if (net_signature == 0) {
        return;
    }
    for (std::vector<oo_send_record>& list : Oo_info.player_frame_info) {
        // The lists reach only as far as the highest registered signature; a ship that never
        // registered has nothing to reset.
        if (net_signature >= list.size()) {
            continue;
        }
        // The values are chosen to differ from any live state: the unset stamp makes the ship due
        // at once, hull -1 and the AI values of -1 compare as changed, and shields_full false
        // makes select_flags send the shields even when they are full. The subsystem lists are
        // filled, not resized, so they keep the length set at registration.
        oo_send_record& r = list[net_signature];
        r.timestamp = -1;
        r.position = vmd_zero_vector;
        r.hull = -1.0f;
        r.shields_full = false;
        r.ai_mode = -1;
        r.ai_submode = -1;
        r.target_objnum = -1;
        std::fill(r.subsys_health.begin(), r.subsys_health.end(), -1.0f);
        for (std::vector<float>& angles : r.subsys_angles) {
            std::fill(angles.begin(), angles.end(), -1.0f);
        }
    }
    if (net_signature < Oo_info.interp.size()) {
        oo_interp_record& r = Oo_info.interp[net_signature];
        r.pos_frame = -30;
        r.stopped = false;
        r.hull_frame = -30;
        r.shields_frame = -30;
        r.ai_frame = -30;
        std::fill(r.subsys_frames.begin(), r.subsys_frames.end(), -30);
    }
}

void multi_ship_record_update_all()
{
    if (Oo_info.frame_info.empty()) {
        return;
    }
    // The list is circular, with Ship_object_list itself as its end mark; the null test covers a
    // list that has not been set up.
    for (ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list;
         node = node->next) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS) {
            continue;
        }
        const object& o = Objects[node->objnum];
        // store_ship_state indexes by signature without checking, so ships that have not
        // registered are filtered out here.
        if (o.type == OBJ_SHIP && o.net_signature != 0 && o.net_signature < Oo_info.frame_info.size()) {
            store_ship_state(o, Oo_info.cur_frame_index);
        }
    }
}

void multi_oo_advance_frame()
{
    // The ships are stored before the index moves, so the current slot closes with the state of
    // the frame that is ending. After the move the new slot has a fresh stamp but still holds ship
    // states from one full turn of the ring ago, until the next call or a registration overwrites
    // them.
    multi_ship_record_update_all();
    ++Oo_info.number_of_frames;
    Oo_info.cur_frame_index = static_cast<ubyte>((Oo_info.cur_frame_index + 1) % MAX_FRAMES_RECORDED);
    Oo_info.timestamps[Oo_info.cur_frame_index] = stamp_now();
}

namespace {

// The gap between the current and the previous ring entries in a byte;
// nullptr quiet, else the sender's name for the log line.
ubyte frame_time_byte(const char* negative_format)
{
    // The ring wraps: the slot before 0 is the last one.
    const int previous = Oo_info.cur_frame_index == 0 ? MAX_FRAMES_RECORDED - 1 : Oo_info.cur_frame_index - 1;
    const int gap = Oo_info.timestamps[Oo_info.cur_frame_index] - Oo_info.timestamps[previous];
    if (gap < 0) {
        if (negative_format != nullptr) {
            log_printf_category("Network", negative_format, gap);
        }
        // A negative gap does not fit the byte, so a fixed 17 ms is sent in its place. Gaps above
        // 255 ms are sent as 255, so a long stall reads as shorter than it was.
        return 17;
    }
    return gap >= 256 ? 255 : static_cast<ubyte>(gap);
}

constexpr const char* NEGATIVE_GAP_PLAYER =
    "Somehow the object update packet is calculating a negative time differential in multi_oo_send_control_info. "
    "Value: %d. It's going to guess on a correct value. Please investigate.";
constexpr const char* NEGATIVE_GAP_OTHER =
    "Somehow the object update packet is calculating negative time differential in multi_oo_send_control_info. "
    "Value: %d. It's going to guess on a correct value. Please investigate.";

// type, frame, frame time: the header every update packet starts with.
int start_packet(ubyte* packet, ubyte time_byte)
{
    // The header takes 6 bytes: one for the type, four for the frame number and one for the frame
    // time. A packet split in two repeats the same frame number in both halves.
    oo_writer w{packet, 0, MAX_PACKET_SIZE};
    w.ubyte_at(PKT_OBJECT_UPDATE_NEW);
    w.int_at(Oo_info.number_of_frames);
    w.ubyte_at(time_byte);
    if (Tally != nullptr) {
        Tally->fth += 1;
    }
    return w.size;
}

int append_record(ubyte* packet, int size, const ubyte* record, int record_size)
{
    // The model gives a ship its number of shield quadrants, and a record
    // with very many of them may hold more than any packet has room for
    // beside its marker and the stop byte: it is left out.
    if (size + 1 + record_size + 1 > MAX_PACKET_SIZE - 1) {
        log_printf_category("Network", "Left out an object update record of %d bytes, which no packet holds\n",
            record_size);
        // Returning the old size leaves the packet as it was, so it can still take other records
        // and be closed.
        return size;
    }
    // Every record is preceded by 0xFF, where close_packet writes 0x00 after the last one.
    packet[size++] = 0xFF;
    std::memcpy(packet + size, record, static_cast<std::size_t>(record_size));
    if (Tally != nullptr) {
        Tally->stp += 1;
    }
    return size + record_size;
}

int close_packet(ubyte* packet, int size)
{
    // Every record appended left room for the stop byte.
    Assertion((static_cast<size_t>(size) + sizeof(ubyte)) < MAX_PACKET_SIZE,
        "(static_cast<size_t>(packet_size) + sizeof(stop)) < MAX_PACKET_SIZE");
    packet[size++] = 0x00;
    if (Tally != nullptr) {
        Tally->stp += 1;
    }
    return size;
}

} // namespace

ubyte multi_oo_frame_time_byte()
{
    return frame_time_byte(nullptr);
}

// ---- Writing a record ----

namespace {

// The hull byte: a ship that is alive never reads as 0.
ubyte hull_byte(const object* objp, const ship* shipp)
{
    float fraction =
        shipp->ship_max_hull_strength > 0.0f ? objp->hull_strength / shipp->ship_max_hull_strength : 0.0f;
    // 0.004 times 255 is 1.02, which is cut to 1. Without this floor a ship at a thousandth of its
    // hull would give 0.255 and be written as 0, the value of a destroyed one.
    if (fraction > 0.0f && fraction < 0.004f) {
        fraction = 0.004f;
    }
    return oo_fraction_byte(fraction);
}

// Index of a subsystem in its ship's list, 0xFFFF when none.
ushort subsystem_index_field(const ship_subsys* ss, int ship_objnum)
{
    if (ss == nullptr || ship_objnum < 0 || Objects[ship_objnum].type != OBJ_SHIP) {
        return 0xFFFF;
    }
    const int index = ship_subsystem_index(ss, ship_objnum);
    // 0xFFFF is taken as the mark for none, so an index that large, like a failed search, is
    // written as none too.
    return index >= 0 && index < 0xFFFF ? static_cast<ushort>(index) : 0xFFFF;
}

// The client's control bits, target and locks (its own record is read and
// cleared).
void multi_oo_write_control_data(oo_writer& w)
{
    // Reading also clears, so a pending control goes into one record only; a second record written
    // in the same frame carries none of them. The bits added below are states sampled anew each
    // time.
    ubyte bits = Net_player->oo_pending_controls;
    Net_player->oo_pending_controls = 0;
    if (Player_ai != nullptr && Player_ai->ai_flags[AI::AI_Flags::Seeking_lock]) {
        bits |= 0x02;
    }
    if (Player_ship != nullptr) {
        if (Player_ship->flags[SF::Trigger_down]) {
            bits |= 0x04;
        }
        if (Player_ship->weapons.current_primary_bank > 0) {
            bits |= 0x08;
        }
        if (Player_ship->flags[SF::Primary_linked]) {
            bits |= 0x10;
        }
    }
    if (Player_obj != nullptr && (Player_obj->phys_info.flags & Physics::Afterburner_on)) {
        bits |= 0x20;
    }
    w.ubyte_at(bits);

    const int target = Player_ai != nullptr ? Player_ai->target_objnum : -1;
    const ushort target_sig = oo_signature_of(target);
    w.ushort_at(target_sig);
    // Subsystem indices are relative to the target's ship, so they mean something only beside a
    // valid target signature. Without one both fields are 0xFFFF.
    w.ushort_at(target_sig != 0 && Player_ai != nullptr ? subsystem_index_field(Player_ai->targeted_subsys, target)
                                                         : 0xFFFF);
    w.ushort_at(target_sig != 0 && Player != nullptr ? subsystem_index_field(Player->locking_subsys, target) : 0xFFFF);

    // The number of locks is known only after the loop, so its two bytes are reserved here and
    // filled in at the end, low byte first.
    const int count_at = w.size;
    w.ushort_at(0);
    ushort count = 0;
    if (Player_ship != nullptr) {
        for (const lock_slot& slot : Player_ship->missile_locks) {
            if (!slot.locked) {
                continue;
            }
            // Each lock takes 4 bytes beside 5 fixed ones. 294 locks make 1181 and pass, a 295th
            // would make 1185, so the list ends there and later locks are left out.
            if (4 * (count + 1) + 5 > 1182) {
                break;
            }
            const int objnum = slot.obj != nullptr ? OBJ_INDEX(slot.obj) : -1;
            Assertion((static_cast<size_t>(w.size) + 2 * sizeof(ushort)) < MAX_PACKET_SIZE,
                "(static_cast<size_t>(packet_size) + sizeof(lock_list[i])) < MAX_PACKET_SIZE");
            w.ushort_at(oo_signature_of(objnum));
            w.ushort_at(subsystem_index_field(slot.subsys, objnum));
            ++count;
        }
    }
    w.data[count_at] = static_cast<ubyte>(count & 0xFF);
    w.data[count_at + 1] = static_cast<ubyte>(count >> 8);
}

void write_motion(oo_writer& w, object* objp, bool full)
{
    // The order of the parts is fixed: position, orientation, velocity, rotational velocity, then
    // the desired velocities. None carries a length of its own, so changing the order or a packed
    // size here changes the packet format for the receiver. The first argument of the pack calls
    // selects packing.
    ubyte packed[16];
    vec3d pos = objp->pos;
    int n = multi_pack_unpack_position(true, packed, &pos);
    w.bytes_at(packed, n);
    angles a;
    vm_matrix_to_angles(&a, &objp->orient);
    n = multi_pack_unpack_orient(true, packed, &a);
    w.bytes_at(packed, n);
    if (Tally != nullptr) {
        Tally->pos += 10;
        Tally->ori += n;
    }
    n = multi_pack_unpack_vel(true, packed, &objp->orient, &objp->phys_info);
    w.bytes_at(packed, n);
    n = multi_pack_unpack_rotvel(true, packed, &objp->phys_info);
    w.bytes_at(packed, n);
    vec3d local_desired;
    // The desired velocity is rotated by the ship's orientation first, so it is packed relative to
    // the ship and not in world axes.
    vm_vec_rotate_by(&local_desired, &objp->phys_info.desired_vel, &objp->orient);
    n = multi_pack_unpack_desired_vel_and_desired_rotvel(true, full, packed, &objp->phys_info, &local_desired);
    w.bytes_at(packed, n);
}

// An angle of a submodel as a fraction of a full turn.
float turn_fraction(float angle)
{
    // fmod keeps the sign of the angle, so negative results are moved up by a full turn: minus a
    // quarter turn becomes 0.75.
    float turn = std::fmod(angle, PI2);
    if (turn < 0.0f) {
        turn += PI2;
    }
    return turn / PI2;
}

// The subsystem list: health on the master, the angles of rotating
// submodels everywhere. False when nothing was collected.
bool collect_subsystems(object* objp, ship* shipp, oo_send_record& r, std::vector<ubyte>& flags,
    std::vector<float>& values)
{
    const bool master = oo_am_master();
    // Every subsystem gets one flag byte in list order, 0 when nothing changed, while values holds
    // entries only for the bits set. A reader pairs them by walking the bits upwards: health
    // first, then b, h and p of the first submodel, then of the second. The values must be pushed
    // in that order.
    int index = 0;
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next, ++index) {
        Assertion(index < OO_MAX_SUBSYSTEMS,
            "Object Update packet exceeded limit for number of subsystems. This is a coder error, please report!\n");
        if (index >= OO_MAX_SUBSYSTEMS) {
            break;
        }
        const std::size_t at = static_cast<std::size_t>(index);
        ubyte entry = 0;
        if (master && ss->current_hits != 0.0f && at < r.subsys_health.size() &&
            ss->current_hits != r.subsys_health[at]) {
            entry |= 0x01;
            values.push_back(ss->max_hits > 0.0f ? ss->current_hits / ss->max_hits : 0.0f);
            r.subsys_health[at] = ss->current_hits;
        }
        const subsystem_definition* def = ss->system_info;
        if (def != nullptr && (def->flags[Model::Subsystem_Flags::Rotates] ||
                                  def->flags[Model::Subsystem_Flags::Table_reserved_19])) {
            const submodel_instance* instances[2] = {ss->submodel_instance_1, ss->submodel_instance_2};
            for (int k = 0; k < 2; ++k) {
                if (instances[k] == nullptr) {
                    continue;
                }
                angles a;
                vm_matrix_to_angles(&a, &instances[k]->orientation);
                const float components[3] = {a.b, a.h, a.p};
                for (int c = 0; c < 3; ++c) {
                    std::vector<float>& kept = r.subsys_angles[k * 3 + c];
                    if (at < kept.size() && components[c] != kept[at]) {
                        // Bits 0x02 to 0x08 stand for b, h and p of the first submodel, 0x10 to
                        // 0x40 for those of the second. For the second submodel's h, k is 1 and c
                        // is 1, so 0x02 is shifted by 4 to 0x20.
                        entry |= static_cast<ubyte>(0x02 << (k * 3 + c));
                        values.push_back(turn_fraction(components[c]));
                        kept[at] = components[c];
                    }
                }
            }
        }
        flags.push_back(entry);
    }
    (void)objp;
    // The flag list has an entry for each subsystem even when all are 0, so only the values tell
    // whether there is anything to send.
    return !values.empty();
}

void write_ai(oo_writer& w, const ship* shipp)
{
    // This section is exactly 6 bytes: mode 1, submode 2, target 2, energy 1. write_later_sections
    // tests for that room beforehand, so a field added here needs the test changed too. A ship
    // without AI writes 255 as its mode and 0xFFFF as its submode.
    const ai_info* aip = shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO ? &Ai_info[shipp->ai_index] : nullptr;
    const int mode = aip != nullptr ? aip->mode : -1;
    w.ubyte_at(static_cast<ubyte>(mode & 0xFF));
    w.ushort_at(static_cast<ushort>((aip != nullptr ? aip->submode : -1) & 0xFFFF));
    ushort target_sig = 0;
    // For a ship flying waypoints the target field carries the signature of the current waypoint's
    // object instead of that of its target.
    if (aip != nullptr && mode == AIM_WAYPOINTS) {
        if (aip->wp_list != nullptr) {
            const waypoint* wp = waypoint_by_index_in_list(aip->wp_list, aip->wp_index);
            target_sig = wp != nullptr ? oo_signature_of(wp->get_objnum()) : 0;
        }
    } else if (aip != nullptr) {
        target_sig = oo_signature_of(aip->target_objnum);
    }
    w.ushort_at(target_sig);
    const float max_energy = Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].max_weapon_energy;
    w.ubyte_at(oo_fraction_byte(max_energy > 0.0f ? shipp->weapon_energy / max_energy : 0.0f));
}

void write_support(oo_writer& w, const ship* shipp)
{
    // The caller has checked ai_index. The section is 18 bytes, four ints and one signature, and
    // has to match the room tested before the call.
    const ai_info& ai = Ai_info[shipp->ai_index];
    w.int_at(static_cast<int>(static_cast<uint>(ai.ai_flags.to_u64() & 0xFFFFFFFFu)));
    w.int_at(0);
    w.int_at(ai.mode);
    w.int_at(ai.submode);
    w.ushort_at(ai.goal_objnum >= 0 && ai.goal_objnum < MAX_OBJECTS ? oo_signature_of(ai.goal_objnum) : 0);
}

// The sections after the motion, each left out rather than overflow the
// record.
void write_later_sections(oo_writer& w, object* objp, ship* shipp, net_player_record* pl, ushort& flags)
{
    const bool master = oo_am_master();
    if (flags & OO_HULL_NEW) {
        w.ubyte_at(hull_byte(objp, shipp));
        if (Tally != nullptr) {
            Tally->hul += 1;
        }
    }
    if (flags & OO_SHIELDS_NEW) {
        const int before = w.size;
        const float quad_max = shield_get_max_quad(objp);
        const int quads = std::min(objp->n_quadrants, static_cast<int>(objp->shield_quadrant.size()));
        for (int i = 0; i < quads; ++i) {
            w.ubyte_at(oo_fraction_byte(quad_max > 0.0f ? objp->shield_quadrant[static_cast<std::size_t>(i)] / quad_max
                                                        : 0.0f));
        }
        // The quadrants are written first and taken back if they went too far, which works because
        // the caller's scratch buffer is larger than OO_MAX_DATA_SIZE. The flag is cleared with
        // them, else the header would announce a section that is not there.
        if (w.size > OO_MAX_DATA_SIZE) {
            w.size = before;
            flags &= ~OO_SHIELDS_NEW;
            log_printf_category("Network", "Had to remove shields section from data packet for %s\n", shipp->ship_name);
        } else if (Tally != nullptr) {
            Tally->shl += w.size - before;
        }
    }

    // Whatever the caller asked for, this bit is set only when the list has really been written.
    flags &= ~OO_SUBSYSTEMS_NEW;
    // A client gets this far only for a player ship, and collect_subsystems then gives it submodel
    // angles but no health.
    if (master || objp->flags[Object::Object_Flags::Player_ship]) {
        const int slot = oo_player_slot(pl);
        std::vector<ubyte> subsys_flags;
        std::vector<float> values;
        if (slot >= 0 && objp->net_signature < Oo_info.player_frame_info[slot].size() &&
            collect_subsystems(objp, shipp, Oo_info.player_frame_info[slot][objp->net_signature], subsys_flags,
                values) &&
            Oo_info.number_of_frames != 0) {
            ubyte packed[512];
            const int n = multi_pack_unpack_subsystem_list(true, packed, &subsys_flags, &values);
            if (w.size + n <= OO_MAX_DATA_SIZE) {
                Assertion((static_cast<size_t>(w.size) + static_cast<size_t>(n)) < MAX_PACKET_SIZE,
                    "(static_cast<size_t>(packet_size) + sizeof(subsystems[i])) < MAX_PACKET_SIZE");
                w.bytes_at(packed, n);
                flags |= OO_SUBSYSTEMS_NEW;
            } else {
                log_printf_category("Network", "Had to remove subsystems section from data packet for %s\n",
                    shipp->ship_name);
            }
        }
    }

    if (flags & OO_AI_NEW) {
        if (w.size + 6 <= OO_MAX_DATA_SIZE) {
            write_ai(w, shipp);
            if (Tally != nullptr) {
                Tally->aim += 6;
            }
        } else {
            flags &= ~OO_AI_NEW;
            log_printf_category("Network", "Had to remove AI section from data packet for %s\n", shipp->ship_name);
        }
    }
    // As with the subsystems, the writer alone decides on this bit: the master sets it for support
    // ships with a valid AI entry when 18 bytes are left.
    flags &= ~OO_SUPPORT_SHIP;
    const ship_info& sip = Ship_info[static_cast<std::size_t>(shipp->ship_info_index)];
    if (master && sip.flags[Ship::Class_Flags::Support] && shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO) {
        if (w.size + 18 <= OO_MAX_DATA_SIZE) {
            write_support(w, shipp);
            flags |= OO_SUPPORT_SHIP;
        } else {
            log_printf_category("Network", "Had to remove support ship section from data packet for %s\n",
                shipp->ship_name);
        }
    }
}

} // namespace

int multi_oo_write_record(object* objp, net_player_record* pl, ushort oo_flags, ubyte* data)
{
    Assertion(objp != nullptr && objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    ship* shipp = oo_ship_of(objp);
    if (shipp == nullptr || pl == nullptr || data == nullptr) {
        return 0;
    }
    const bool master = oo_am_master();
    if (!master) {
        Assertion(!(oo_flags & (OO_HULL_NEW | OO_SHIELDS_NEW | OO_SUBSYSTEMS_NEW)),
            "!(oo_flags & (OO_HULL_NEW | OO_SHIELDS_NEW | OO_SUBSYSTEMS_NEW))");
        // A client does not report hull, shields or AI, which belong to the master. The subsystem
        // bit can come back in write_later_sections, for the angles of its own ship.
        oo_flags &= ~(OO_HULL_NEW | OO_SHIELDS_NEW | OO_SUBSYSTEMS_NEW | OO_AI_NEW | OO_SUPPORT_SHIP);
    }
    // The master's header is signature, flags and size, 2 bytes each. A client leaves out the
    // signature, as its packet describes only its own ship, and so has 4.
    const int header = master ? 6 : 4;
    // Room for more than a record may hold: a section that overflows is
    // taken back before the record is copied out.
    ubyte scratch[2 * MAX_PACKET_SIZE];
    oo_writer w{scratch, 0, static_cast<int>(sizeof(scratch))};
    // Control data precedes all the sections and has no flag bit of its own; a client's record
    // holds it even when no motion is asked for.
    if (!master && Net_player != nullptr) {
        multi_oo_write_control_data(w);
    }
    if (oo_flags & OO_POS_NEW) {
        if (objp->flags[Object::Object_Flags::Player_ship]) {
            oo_flags |= OO_PLAYER_SHIP;
        }
        write_motion(w, objp, (oo_flags & OO_PLAYER_SHIP) != 0);
    }
    write_later_sections(w, objp, shipp, pl, oo_flags);
    if (objp->phys_info.flags & Physics::Afterburner_on) {
        oo_flags |= OO_AFTERBURNER_ON;
    } else {
        oo_flags &= ~OO_AFTERBURNER_ON;
    }
    const int packet_size = w.size;
    Assertion(packet_size <= OO_MAX_DATA_SIZE,
        "Somehow, the buffer overflow safeguards that are supposed to keep the OO_packet from overflowing failed for "
        "%s and came up to a size of %d. Please report!!",
        shipp->ship_name, packet_size);
    // Returning 0 makes the callers drop the record, so an oversized one never reaches data.
    if (packet_size > OO_MAX_DATA_SIZE) {
        return 0;
    }

    // The header is written last because the sections change the flags and only now is the size
    // known. data must have room for OO_MAX_DATA_SIZE plus 6 header bytes; the callers allow 8.
    oo_writer h{data, 0, header};
    if (master) {
        h.ushort_at(objp->net_signature);
    }
    h.ushort_at(oo_flags);
    Assertion((static_cast<size_t>(header + packet_size) + sizeof(ushort)) < MAX_PACKET_SIZE,
        "(static_cast<size_t>(packet_size) + sizeof(data_size)) < MAX_PACKET_SIZE");
    h.ushort_at(static_cast<ushort>(packet_size));
    std::memcpy(data + header, scratch, static_cast<std::size_t>(w.size));
    if (Tally != nullptr) {
        Tally->sig += master ? 2 : 0;
        Tally->flg += 2;
        Tally->siz += 2;
    }
    return header + w.size;
}

// ---- The master's choice of sections ----

namespace {

bool shields_all_full(const object* objp)
{
    // An exact comparison: a quadrant only just below its maximum counts as not full. A ship
    // without quadrants counts as full.
    const float full = shield_get_max_quad(objp);
    const int quads = std::min(objp->n_quadrants, static_cast<int>(objp->shield_quadrant.size()));
    for (int i = 0; i < quads; ++i) {
        if (objp->shield_quadrant[static_cast<std::size_t>(i)] != full) {
            return false;
        }
    }
    return true;
}

ushort select_flags(net_player_record* pl, object* objp, const ship* shipp, oo_send_record& r, bool is_target,
    bool in_front)
{
    // The choice also updates the send record, so calling this without writing the record would
    // lose the changes for that client.
    ushort flags = 0;
    const bool moving = !oo_vec_zero(objp->phys_info.vel);
    // A ship that moved is sent with its motion and its position is remembered. One that stands
    // still gets motion only if it turns, is the client's target or lies in front; a ship at rest
    // behind the client costs no motion bytes.
    if (!vm_vec_equal(&objp->pos, &r.position) && moving) {
        flags |= OO_POS_NEW;
        r.position = objp->pos;
    } else if (!oo_vec_zero(objp->phys_info.rotvel) || is_target || in_front) {
        flags |= OO_POS_NEW;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(shipp->ship_info_index)];
    // These three bits carry their whole meaning in the flags; no section follows them in the
    // record.
    if (sip.flags[Ship::Class_Flags::Fighter] || sip.flags[Ship::Class_Flags::Bomber]) {
        if (shipp->weapons.current_primary_bank > 0) {
            flags |= OO_PRIMARY_BANK;
        }
        if (shipp->flags[SF::Primary_linked]) {
            flags |= OO_PRIMARIES_LINKED;
        }
        if (shipp->flags[SF::Trigger_down]) {
            flags |= OO_SHIP_FLAG_23;
        }
    }
    if (objp->hull_strength != r.hull) {
        flags |= OO_HULL_NEW;
        r.hull = objp->hull_strength;
    }
    // Shields go out on each update while any quadrant is below full, once more when all are full
    // again, then not at all. Damaged gives the flag and shields_full false, the first full update
    // gives the flag and true, the next gives nothing. Ships leaving or dying take the same path
    // as full ones.
    if (!ship_is_leaving_or_dying(shipp) && !shipp->flags[SF::Killer_marker] && !shields_all_full(objp)) {
        flags |= OO_SHIELDS_NEW;
        r.shields_full = false;
    } else {
        if (!r.shields_full) {
            flags |= OO_SHIELDS_NEW;
        }
        r.shields_full = true;
    }
    if (shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO) {
        const ai_info& ai = Ai_info[shipp->ai_index];
        if (ai.mode != r.ai_mode || ai.submode != r.ai_submode || ai.target_objnum != r.target_objnum) {
            flags |= OO_AI_NEW;
            r.ai_mode = ai.mode;
            r.ai_submode = ai.submode;
            r.target_objnum = ai.target_objnum;
        }
    }
    (void)pl;
    return flags;
}

} // namespace

int multi_oo_select_sections(net_player_record* pl, object* objp, ubyte* data)
{
    const int slot = oo_player_slot(pl);
    ship* shipp = oo_ship_of(objp);
    if (slot < 0 || shipp == nullptr || objp->net_signature == 0 ||
        objp->net_signature >= Oo_info.player_frame_info[slot].size()) {
        return 0;
    }
    oo_send_record& r = Oo_info.player_frame_info[slot][objp->net_signature];
    // A ship's own interval may lie further ahead than the stale limit of
    // the windows (2500 ms behind, far, on the lowest level): it counts as
    // stale only beyond the longest interval, else such a ship would go out
    // every frame.
    if (!stamp_due_or_stale(r.timestamp, std::max(OO_STALE_MS, OO_LONGEST_INTERVAL_MS))) {
        return 0;
    }
    const int level = oo_update_level(pl);
    const bool is_target = OBJ_INDEX(objp) == pl->oo_target_objnum;
    float distance = 0.0f;
    const bool in_front = oo_in_front(pl, objp->pos, &distance);
    interval_row row = Target;
    if (!is_target) {
        // 200 itself is already band 1 and 600 band 2. A ship 450 units behind gives Behind_near
        // plus 1, which is Behind_mid, so at level 2 it waits 300 ms.
        const int band = distance < 200.0f ? 0 : (distance < 600.0f ? 1 : 2);
        row = static_cast<interval_row>((in_front ? Front_near : Behind_near) + band);
    }
    // The interval starts with the choice, whatever the record ends up holding. A ship that is due
    // yields at least the 6 header bytes, even with no section, so 0 normally means not yet due.
    r.timestamp = stamp_from_now(Intervals[row][level]);
    const ushort flags = select_flags(pl, objp, shipp, r, is_target, in_front);
    return multi_oo_write_record(objp, pl, flags, data);
}

// ---- The master's frame ----

void multi_oo_player_rate_reset(net_player_record* pl)
{
    // The unset stamp makes the next multi_oo_rate_frame open a new window for this participant.
    pl->oo_send_stamp = -1;
    pl->oo_bytes_sent = 0;
}

void multi_oo_rate_frame()
{
    const int window = window_ms();
    for (net_player_record& np : Net_players) {
        // Masking with both bits and comparing with one accepts those who are connected and are
        // not the master.
        if ((np.flags & (NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER)) != NETINFO_FLAG_CONNECTED) {
            continue;
        }
        const stamp s = np.oo_send_stamp;
        // A stamp a whole window or more ahead is replaced as well. When OO_gran goes from 1 to 4,
        // a stamp 900 ms ahead gives way to one 250 ms ahead instead of holding the old window
        // open.
        if (stamp_due_or_stale(s, OO_STALE_MS - 1) || stamp_until(s) >= window) {
            np.oo_send_stamp = stamp_from_now(window);
            np.oo_bytes_sent = 0;
        }
    }
    if (!stamp_due_or_stale(Share_stamp, OO_STALE_MS)) {
        return;
    }
    Share_stamp = stamp_from_now(OO_SHARE_MS);
    if (!oo_am_master()) {
        return;
    }
    int n = 0;
    for (const net_player_record& np : Net_players) {
        if (MULTI_CONNECTED(np) && !MULTI_STANDALONE(np)) {
            ++n;
        }
    }
    // A master that plays is counted among the connected but is sent nothing, so it takes no
    // share. A standalone server was already skipped in the loop.
    if (!(Game_mode & GM_STANDALONE_SERVER)) {
        --n;
    }
    // With no clients the count would be 0, and the share is divided by it.
    n = std::max(n, 1);
    OO_server_level_total = server_level_total(oo_update_level(Net_player));
    // At the medium level, 3400 bytes among 3 clients with a granularity of 1 give 1133 bytes per
    // window; with a granularity of 2 they give 566.
    OO_player_share = static_cast<int>(static_cast<float>(OO_server_level_total) /
                                       static_cast<float>(granularity()) / static_cast<float>(n));
}

namespace {

// The ships a participant may be told of: everything alive and shown that
// is not its own ship or its target.
int collect_ships(const net_player_record* pl, const object* own, int* list)
{
    const bool standalone = (Game_mode & GM_STANDALONE_SERVER) != 0;
    int count = 0;
    for (ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list && count < MAX_SHIPS;
         node = node->next) {
        const int objnum = node->objnum;
        if (objnum < 0 || objnum >= MAX_OBJECTS) {
            continue;
        }
        const object& o = Objects[objnum];
        if (o.type != OBJ_SHIP || o.instance < 0 || o.instance >= MAX_SHIPS) {
            continue;
        }
        // The standalone server's own placeholder ship takes no part in the mission and is not
        // reported to clients.
        if (standalone && (&o == Player_obj || o.net_signature == STANDALONE_SHIP_SIG)) {
            continue;
        }
        const ship& s = Ships[o.instance];
        if (o.flags[Object::Object_Flags::Should_be_dead] || s.flags[SF::Dying] || s.flags[SF::Killer_marker]) {
            continue;
        }
        // A ship with an unknown class stays in the list, but oo_ship_of rejects it later and no
        // record is written.
        const bool known_class = s.ship_info_index >= 0 && s.ship_info_index < ship_info_size();
        if (known_class && Ship_info[static_cast<std::size_t>(s.ship_info_index)].flags[Ship::Class_Flags::Aurest]) {
            continue;
        }
        // The participant's own ship is left out, and its target is sent separately ahead of the
        // list; keeping the target here would consider it twice.
        if (&o == own || objnum == pl->oo_target_objnum) {
            continue;
        }
        list[count++] = objnum;
    }
    return count;
}

// Ships on the far side of the participant's view plane first (as the
// sign of F . (A - S) says), then the nearer ones. The keys are taken once
// per ship, not per comparison.
void sort_ships(const object* own, int* list, int count)
{
    struct keyed {
        bool far_side;
        float distance_squared;
        int objnum;
    };
    // The array relies on collect_ships, which stops at MAX_SHIPS entries.
    keyed keys[MAX_SHIPS];
    const vec3d& a = own->pos;
    const vec3d& f = own->orient.fvec;
    for (int i = 0; i < count; ++i) {
        vec3d d;
        vm_vec_sub(&d, &a, &Objects[list[i]].pos);
        // Squared distances sort in the same order as distances and spare the square root.
        keys[i] = {vm_vec_dot_product(&f, &d) >= 0.0f, vm_vec_mag_squared(&d), list[i]};
    }
    std::sort(keys, keys + count, [](const keyed& lhs, const keyed& rhs) {
        if (lhs.far_side != rhs.far_side) {
            return lhs.far_side;
        }
        return lhs.distance_squared < rhs.distance_squared;
    });
    for (int i = 0; i < count; ++i) {
        list[i] = keys[i].objnum;
    }
}

void send_update_packet(net_player_record* pl, const ubyte* packet, int size)
{
    net_send_unreliable(pl, packet, size);
    // Bytes are charged when a packet leaves, with its overhead, not when a record is added. The
    // cap test thus sees only packets already sent, and a client can exceed its cap by the packet
    // being filled.
    pl->oo_bytes_sent += size + OO_PACKET_OVERHEAD;
}

} // namespace

void multi_oo_player_send_frame(net_player_record* pl)
{
    object* own = oo_pilot_object(pl);
    if (own == nullptr) {
        return;
    }
    int list[MAX_SHIPS];
    const int count = collect_ships(pl, own, list);
    // The order decides who misses out: the loop below stops at the cap, so ships at the end of
    // the list wait for a later frame. Their stamps are untouched, so they stay due.
    if (OO_sort) {
        sort_ships(own, list, count);
    }

    // One tally covers all the packets of this call and is recorded once at the end.
    rate_tally tally;
    Tally = &tally;
    const ubyte time_byte = frame_time_byte(Oo_info.number_of_frames > 1 ? NEGATIVE_GAP_PLAYER : nullptr);
    ubyte packet[MAX_PACKET_SIZE];
    ubyte record[OO_MAX_DATA_SIZE + 8];
    int size = start_packet(packet, time_byte);
    bool holds_record = false;
    bool sent_any = false;

    // The target goes first and outside the cap, so a client that has used up its window still
    // gets updates of the ship it is aiming at, at the pace of the Target row.
    const int target = pl->oo_target_objnum;
    if (target >= 0 && target < MAX_OBJECTS && Objects[target].type == OBJ_SHIP) {
        const int n = multi_oo_select_sections(pl, &Objects[target], record);
        if (n > 0) {
            size = append_record(packet, size, record, n);
            holds_record = true;
        }
    }

    const int level = oo_update_level(pl);
    for (int i = 0; i < count; ++i) {
        // The LAN level has no cap, and Client_caps has no entry for it, so this test also keeps
        // the index within the table.
        if (level != OBJ_UPDATE_LAN) {
            const int cap = std::min(Client_caps[level], OO_player_share);
            if (pl->oo_bytes_sent >= cap) {
                log_printf_category("Network", "Capping client\n");
                break;
            }
        }
        const int n = multi_oo_select_sections(pl, &Objects[list[i]], record);
        // A record that no longer fits closes and sends the current packet, and then goes into a
        // new one with the same frame time. The record itself is already complete, so nothing has
        // to be chosen again.
        if (size + n > OO_MAX_PACKET_CONTENT) {
            size = close_packet(packet, size);
            send_update_packet(pl, packet, size);
            sent_any = true;
            size = start_packet(packet, time_byte);
            holds_record = false;
        }
        if (n > 0) {
            size = append_record(packet, size, record, n);
            holds_record = true;
        }
    }
    // If nothing was chosen, an empty packet with just the header and the stop byte is sent, so
    // the client gets at least one packet per call. An empty packet left over after a split is
    // dropped.
    if (holds_record || !sent_any) {
        size = close_packet(packet, size);
        send_update_packet(pl, packet, size);
    }
    // Cleared before the local tally goes out of scope, as the writers would otherwise count
    // through a dangling pointer.
    Tally = nullptr;
    tally.record(oo_player_slot(pl));
}

void multi_oo_server_frame()
{
    for (net_player_record& np : Net_players) {
        if (!MULTI_CONNECTED(np) || MULTI_STANDALONE(np) || &np == Net_player) {
            continue;
        }
        multi_oo_player_send_frame(&np);

        object* objp = oo_pilot_object(&np);
        // This test comes after the sending, so observers and pilots waiting to respawn are still
        // sent updates; only the flying by their controls is skipped.
        if (objp == nullptr || (np.flags & (NETINFO_FLAG_OBSERVER_ONLY | NETINFO_FLAG_RESPAWN_PENDING)) ||
            !objp->flags[Object::Object_Flags::Player_ship] || objp->flags[Object::Object_Flags::Should_be_dead]) {
            continue;
        }
        // A copy: the flying controls fold the cruise setting into what they
        // are given, and the pilot's record keeps what the client sent.
        control_info controls = np.m_player->ci;
        // The master flies each client's ship with the last controls it holds for that client, so
        // the ship keeps responding between the client's packets.
        physics_apply_controls(&objp->orient, &objp->phys_info, &controls, Frame_time_seconds);
    }
}

void multi_oo_push_player_ship(object* objp)
{
    if (objp == nullptr || !oo_am_master()) {
        return;
    }
    log_printf_category("Network", "Attempting to affect player object.\n");
    // MAX_PLAYERS is past the last valid index and stands for "not found" in the test below.
    int found = MAX_PLAYERS;
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        if (MULTI_CONNECTED(Net_players[i]) && oo_pilot_object(&Net_players[i]) == objp) {
            found = i;
            break;
        }
    }
    log_printf_category("Network", "Index for changed object found: [%d].\n", found);
    if (found == MAX_PLAYERS || objp->type != OBJ_SHIP) {
        return;
    }
    net_player_record* pl = &Net_players[found];
    ubyte packet[MAX_PACKET_SIZE];
    ubyte record[OO_MAX_DATA_SIZE + 8];
    int size = start_packet(packet, frame_time_byte(NEGATIVE_GAP_OTHER));
    // The regular frame leaves a client's own ship out, so this is how the master tells a client
    // that its ship was moved. The record bypasses the ship's interval, and the packet is sent
    // without being charged to the client's window.
    const int n = multi_oo_write_record(objp, pl, OO_POS_NEW, record);
    if (n > 0) {
        size = append_record(packet, size, record, n);
    }
    size = close_packet(packet, size);
    net_send_unreliable(pl, packet, size);
}

// ---- The client's control records ----

void multi_oo_client_send_tick()
{
    Client_send_stamp = stamp_from_now(OO_CLIENT_SEND_MS);
    Client_send_flag = true;
}

bool multi_oo_client_send_due()
{
    // Reading clears the flag, so after one tick only the first call returns true; the caller that
    // gets true has to do the sending.
    const bool due = Client_send_flag;
    Client_send_flag = false;
    return due;
}

void multi_oo_send_control_info()
{
    // A client sends nothing without a live ship, so its control bits, target and locks stop as
    // soon as the ship is dying.
    if (Net_player == nullptr || Player_obj == nullptr || Player_obj->type != OBJ_SHIP || Player_ship == nullptr ||
        Player_ship->flags[SF::Dying]) {
        return;
    }
    ubyte packet[MAX_PACKET_SIZE];
    ubyte record[OO_MAX_DATA_SIZE + 8];
    int size = start_packet(packet, frame_time_byte(NEGATIVE_GAP_OTHER));
    const int n = multi_oo_write_record(Player_obj, Net_player, OO_POS_NEW, record);
    if (n > 0) {
        size = append_record(packet, size, record, n);
    }
    size = close_packet(packet, size);
    if (Netgame.server != nullptr) {
        net_send_unreliable(Net_player, packet, size);
    }
}

ushort multi_oo_reference_signature()
{
    return Oo_info.ref_signature;
}

int multi_oo_reference_frame()
{
    return Oo_info.ref_frame;
}

int multi_oo_reference_stamp()
{
    return Oo_info.ref_stamp;
}

// ---- Console ----

void multi_oo_gran_command()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: oog <OO_gran>\n");
        console_printf("Sets bandwidth granularity\n");
        return;
    }
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("Current Granularity is '%i' (default is 1)", OO_gran);
        return;
    }
    // The value is stored as typed, and granularity() corrects values below 1 when it is used.
    // Windows change at the next multi_oo_rate_frame, but the share only when it is next
    // recomputed, up to 1250 ms later.
    OO_gran = console_read_int();
    console_printf("Ganularity set to %i", OO_gran);
}
