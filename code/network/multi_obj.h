// Object updates and ship rollback: the master's paced updates of every
// ship to each client, the clients' control records, and the frame ring with
// the ships' recent history in which late client shots are replayed. Main
// thread only.
#pragma once

#include "network/multi.h"

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"

#include <vector>

class object;
struct header_info;
struct net_player_record;
class multi_packet_reader;

// ---- The update records ----

// Bits of a record's oo_flags; the sections follow in this order.
constexpr ushort OO_POS_NEW = 0x0001;          // position, orientation, velocities, desired motion
constexpr ushort OO_PLAYER_SHIP = 0x0002;      // a player's ship: the desired rotation comes along
constexpr ushort OO_HULL_NEW = 0x0004;
constexpr ushort OO_SHIELDS_NEW = 0x0008;
constexpr ushort OO_SUBSYSTEMS_NEW = 0x0010;
constexpr ushort OO_AI_NEW = 0x0040;           // AI mode, target and weapon energy
constexpr ushort OO_AFTERBURNER_ON = 0x0080;
constexpr ushort OO_PRIMARY_BANK = 0x0100;     // the current primary bank is above 0
constexpr ushort OO_PRIMARIES_LINKED = 0x0200;
constexpr ushort OO_SHIP_FLAG_23 = 0x0400;     // the ship's trigger is held down
constexpr ushort OO_SUPPORT_SHIP = 0x0800;
// What only the master may send.
constexpr ushort OO_SERVER_ONLY = OO_HULL_NEW | OO_SHIELDS_NEW | OO_AI_NEW | OO_SUPPORT_SHIP;

// The data of one record (everything behind its header) never exceeds this.
constexpr int OO_MAX_DATA_SIZE = 1209;
// A packet's content stops here, so that its stop byte always fits.
constexpr int OO_MAX_PACKET_CONTENT = 1218;
// Transport overhead counted with every update packet.
constexpr int OO_PACKET_OVERHEAD = 34;

// The ship of a standalone server, which is never sent or rolled back.
constexpr ushort STANDALONE_SHIP_SIG = 0x1FF0;

// The frames the ring keeps.
constexpr int MAX_FRAMES_RECORDED = 30;

// What the master last sent one client about one ship.
struct oo_send_record {
    stamp timestamp = -1; // when the ship is next due
    vec3d position = {};
    float hull = -1.0f;
    bool shields_full = false; // full shields were sent
    int ai_mode = -1;
    int ai_submode = -1;
    int target_objnum = -1;
    // One entry per subsystem of the ship's class: health, then bank,
    // heading and pitch of the first and of the second rotating submodel.
    std::vector<float> subsys_health;
    std::vector<float> subsys_angles[6];
};

// The frames of the newest sections applied to one ship.
struct oo_interp_record {
    int newest_frame = -1; // newest frame seen in any record
    int pos_frame = -30;
    bool stopped = false;  // a record without motion stopped it once
    int hull_frame = -30;
    int shields_frame = -30;
    int ai_frame = -30;
    std::vector<int> subsys_frames;
};

// A ship's state at the end of each frame of the ring.
struct oo_ship_history {
    vec3d positions[MAX_FRAMES_RECORDED] = {};
    matrix orientations[MAX_FRAMES_RECORDED] = {};
    vec3d velocities[MAX_FRAMES_RECORDED] = {};
    vec3d rotational_velocities[MAX_FRAMES_RECORDED] = {};
};

// A late client shot waiting for the rollback pass.
struct oo_rollback_shot {
    int shooter_objnum = -1;
    vec3d position = {};
    matrix orientation = {};
    bool secondary = false;
};

// A rolled-back ship's present state.
struct oo_rollback_restore {
    int objnum = -1;
    vec3d position = {};
    matrix orientation = {};
    vec3d velocity = {};
    vec3d rotational_velocity = {};
};

// The update state: the frame ring, the per-signature records and the
// rollback's lists. Lists indexed by network signature hold an entry for
// signature 0 (the copy a new signature starts from) once they are used.
struct oo_info_record {
    int number_of_frames = 0;   // the current frame's number
    ubyte cur_frame_index = 0;  // the current frame's place in the ring
    int timestamps[MAX_FRAMES_RECORDED] = {}; // game time at each ring entry
    // The frame-time bytes received from each participant slot, by the
    // sender's frame number modulo the ring.
    ubyte received_frametimes[MAX_PLAYERS][MAX_FRAMES_RECORDED] = {};
    std::vector<oo_send_record> player_frame_info[MAX_PLAYERS]; // per participant slot, by signature
    std::vector<oo_interp_record> interp;              // by signature
    std::vector<oo_ship_history> frame_info;           // by signature

    bool rollback_pending = false;
    std::vector<oo_rollback_shot> rollback_shots[MAX_FRAMES_RECORDED];
    std::vector<int> rollback_weapon_tracker; // made by the shots of the step in hand
    std::vector<int> rollback_moving_weapons;
    std::vector<int> rollback_ships;
    std::vector<oo_rollback_restore> rollback_restore;
    std::vector<int> rollback_collide_list;

    // The client's reference object: the nearest ship of the newest update.
    ushort ref_signature = 0;
    int ref_frame = -1;
    int ref_stamp = -1;
};
extern oo_info_record Oo_info;

// Bytes a participant may receive per window: 1000 / OO_gran ms long, the
// server's total divided by it.
extern int OO_gran;
// The master's own total per window by its update level, and each client's
// share of it; recomputed every 1250 ms, -1 before the first time.
extern int OO_server_level_total;
extern int OO_player_share;
// Whether the master orders the ship list before sending (nearest in front
// first).
extern bool OO_sort;

// Every update record, the ring and the rollback lists back at their start,
// with the signature-0 entries; for a new mission and a new game.
void multi_oo_level_init();

// ---- Master ----

// Every frame in a mission: the byte windows and shares, then every client's
// updates and the pilots' controls applied to their ships.
void multi_oo_rate_frame();
void multi_oo_server_frame();
void multi_oo_player_send_frame(net_player_record* pl);
// One record of the ship for the participant (header included) into data,
// its length; 0 when nothing is due.
int multi_oo_select_sections(net_player_record* pl, object* objp, ubyte* data);
// Sends the participant whose ship the object is one record of it at once
// (its ship was moved by force).
void multi_oo_push_player_ship(object* objp);
// A fresh byte window for the participant: no window running, nothing sent
// in it (an in-game joiner given its ship).
void multi_oo_player_rate_reset(net_player_record* pl);

// ---- Client ----

// The pacing of its control records; the due test lowers the flag it reports.
void multi_oo_client_send_tick();
bool multi_oo_client_send_due();
void multi_oo_send_control_info();
// The reference object the shot packets measure from.
ushort multi_oo_reference_signature();
int multi_oo_reference_frame();
int multi_oo_reference_stamp();

// ---- Both ----

// Writes one record of the ship (header, control data on a client, the
// sections of the flags) into data; its length, 0 when none.
int multi_oo_write_record(object* objp, net_player_record* pl, ushort oo_flags, ubyte* data);
// The handler of PKT_OBJECT_UPDATE_NEW and PKT_OBJECT_UPDATE.
void multi_oo_process_packet(multi_packet_reader& reader, header_info* hinfo);
// The frame-time byte of the current ring entry.
ubyte multi_oo_frame_time_byte();
// Every frame in a mission: the ships' state goes to the current ring entry,
// then the ring moves on by one.
void multi_oo_advance_frame();
// The console command "oog".
void multi_oo_gran_command();

// ---- Ship records and rollback ----

// Makes the records of the ship's network signature (nothing for 0) and,
// during a mission, stores its present state in the current ring entry.
void multi_ship_record_register(int objnum);
// One signature's records in every slot back at their start.
void Multi_reset_oo_info(ushort net_signature);
// The frame-time byte of a sender's frame; false for a slot outside 0 to 11
// or a negative frame.
bool multi_ship_record_add_timestamp(int player_slot, int frame, ubyte time);
// Stores the present state of every ship in the current ring entry.
void multi_ship_record_update_all();
void multi_ship_record_queue_shot(object* shooter, const vec3d* pos, const matrix* orient, int frame_index,
    bool secondary);
// A weapon made by a rollback shot; an object number outside the object
// table is reported and not kept.
void multi_ship_record_track_weapon(int objnum);
bool multi_ship_record_rollback_pending();
int multi_ship_record_get_time_elapsed(int original_frame, int new_frame);
int multi_ship_record_time_since(int frame, int frame_index, int offset_ms);
// The ring entry of a frame plus milliseconds after it; -1 when the frame is
// 30 or more frames old (or invalid) or no entry holds that time.
int multi_ship_record_frame_index(int frame, int time_after_frame);
int multi_ship_record_previous_index();
vec3d multi_ship_record_lookup_position(const object* objp, int frame_index);
matrix multi_ship_record_lookup_orientation(const object* objp, int frame_index);
// Master, every frame in a mission: late shots are replayed in the past.
void multi_ship_record_rollback_pass();
