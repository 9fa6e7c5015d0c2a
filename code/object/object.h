// The object table: every thing that exists in a mission's 3D world (ships,
// weapons, fireballs, debris, waypoints, jump nodes ...) is one object in the
// fixed table Objects, threaded on three lists: free, used, and pending
// (created since the last merge). Other modules name an object by its slot
// number and keep its signature where a reference must survive deletion.
// Main thread only.
#pragma once

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "physics/physics.h"

#include <cstdint>
#include <functional>
#include <vector>

constexpr int MAX_OBJECTS = 3500;

// Object kinds (object::type).
constexpr int OBJ_NONE = 0;
constexpr int OBJ_SHIP = 1;
constexpr int OBJ_WEAPON = 2;
constexpr int OBJ_FIREBALL = 3;
constexpr int OBJ_START = 4;
constexpr int OBJ_WAYPOINT = 5;
constexpr int OBJ_DEBRIS = 6;
constexpr int OBJ_COUNTERMEASURE = 7; // never created
constexpr int OBJ_GHOST = 8;
constexpr int OBJ_POINT = 9;
constexpr int OBJ_SHOCKWAVE = 10;
constexpr int OBJ_WING = 11; // never created
constexpr int OBJ_OBSERVER = 12;
constexpr int OBJ_ASTEROID = 13;
constexpr int OBJ_JUMP_NODE = 14;
constexpr int OBJ_BEAM = 15;
constexpr int MAX_OBJECT_TYPES = 16;

// Display names by kind, for messages.
extern const char* const Object_type_names[MAX_OBJECT_TYPES];

namespace Object {
enum class Object_Flags : int {
    Renders,
    Collides,
    Physics,
    Should_be_dead,
    Invulnerable,
    Protected,
    Player_ship,
    No_shields,
    Could_be_player,
    Was_drawn,
    Not_in_collision_list,
    Beam_protected,
    Special_warp_device,
    Dock_walk_visited,
    Targetable_as_bomb,
    Flak_protected,
    Laser_protected,
    Missile_protected,
    Immobile,
    Marked,
    Temp_marked,
    Hidden,

    NUM_VALUES
};
} // namespace Object

using object_flags = flagset<Object::Object_Flags, 32>;

// The object-flag names the operators use: the flag, its name, and a third
// field that is always 1.
struct obj_flag_name {
    Object::Object_Flags flag;
    char flag_name[32];
    int flag_list;
};
extern const obj_flag_name Object_flag_names[];
extern const int Num_object_flag_names;

struct dock_link;

class object {
public:
    object();
    ~object();
    object(const object&) = delete;
    object& operator=(const object&) = delete;

    // Back to the empty state of a free slot (physics at its defaults).
    void clear();

    object* next;
    object* prev;
    int signature;       // unique over the run; 0 while free
    sbyte type;          // OBJ_*
    int parent;          // object number, -1 for none
    int parent_signature;
    sbyte parent_type;
    int instance;        // index into the kind's own table; -1 for none
    object_flags flags;  // the Collides bit changes only through obj_set_flags
    vec3d pos;
    matrix orient;
    float radius;
    vec3d last_pos;
    matrix last_orient;
    physics_record phys_info;
    int n_quadrants;
    std::vector<float> shield_quadrant;
    float hull_strength;
    float simulated_hull_strength;
    std::vector<int> objsnd_num; // indices into Objsnds; -1 marks a free place
    ushort net_signature;
    dock_link* dock_list;      // owned
    dock_link* dead_dock_list; // owned
    std::uint32_t collision_groups;
    std::vector<std::function<void(object*)>> pre_move_hooks;
    std::vector<std::function<void(object*)>> post_move_hooks;
};

// A consistency aid written whenever an object enters the collision list.
struct object_check_record {
    int type;
    int signature;
    int flags; // without Not_in_collision_list
    int parent_sig;
    int parent_type;
};

extern object Objects[MAX_OBJECTS];
extern object_check_record Obj_check_records[MAX_OBJECTS];

// Sentinel heads: next and prev point to the head itself when a list is empty.
extern object obj_free_list;
extern object obj_used_list;
extern object obj_pending_list;

extern int Num_objects;
extern int Object_next_signature;
// Counts the resets of the table (obj_init), one per mission: the signatures
// restart at 1 with each, so a reference kept past its mission also keeps the
// count it was taken under.
extern unsigned int Object_table_generation;
extern int Highest_object_index;
extern int Highest_ever_object_index;
extern int Num_objects_peak;
extern bool Object_inited;
extern object* Viewer_object;
extern bool Collisions_enabled;
extern bool Arc_light;

#define OBJ_INDEX(objp) static_cast<int>((objp) - Objects)
#define GET_FIRST(head) ((head)->next)
#define GET_NEXT(objp) ((objp)->next)
#define END_OF_LIST(head) (head)

// ---- Life cycle ----

void obj_init();
// -1 when the table is full. orient and pos may be null.
int obj_create(int type, int parent_objnum, int instance, const matrix* orient, const vec3d* pos, float radius,
    const object_flags& flags);
void obj_delete(int objnum);
// Moves the pending objects to the used list (and into the collision list).
void obj_commit_created_objects();
void obj_reset_collision_list();
void obj_set_flags(object* objp, const object_flags& new_flags);
// Dooms reclaimable objects when the table runs short; returns a count.
int obj_free_doomed_slots();

// ---- Queries ----

int obj_team(const object* objp);
// -1 when no used object has the signature.
int obj_by_signature(int sig);
int object_get_model_instance(const object* objp);
int object_model_number(const object* objp);
float object_hull_fraction(const object* objp);
float object_simulated_hull_fraction(const object* objp);
float object_shield_fraction(const object* objp);
bool object_is_gliding(const object* objp);
void object_set_glide(object* objp, bool enable, bool force);
void obj_average_ship_position(vec3d* out);
// ---- Render queue ----

// One object in view this frame, with its depth along the view direction.
struct render_queue_entry {
    object* objp;
    float depth;
    float near_depth; // depth - radius
    float far_depth;  // depth + radius
};
// The frame's entries; keeps its capacity between frames.
extern std::vector<render_queue_entry> Render_queue;
// Ships whose drawing the queue left to its caller.
extern std::vector<object*> Deferred_ships;

// Whether the cube of half-size radius around the object is not wholly
// outside one side of the current view.
bool object_in_view(const object* objp);
// Draws every object in view through draw, sorted by model (farthest first
// within a model): model-drawn objects in a first pass, everything else in a
// second. Outside the editor objects lost in the full nebula's fog are
// skipped. player_ship_out becomes true when the player's ship is left to be
// drawn separately. Every object visited gets the Was_drawn flag.
void object_render_queue(const std::function<void(object*)>& draw, bool* player_ship_out);
// Keeps a docked object attached to the object it is docked to after that one moved.
void obj_move_docked_along(object* objp, object* parent_objp);
void obj_player_fire_controls(object* objp, control_info* controls);
// Empties the move hooks of every slot.
void obj_clear_all_move_hooks();

// ---- Services of the modules above ----
// Each module installs its entries when it starts; an empty entry stands for
// "nothing to do" or "no answer" as stated.

// Per object kind.
struct object_kind_hooks {
    // The kind's own clean-up in obj_delete, before the slot is freed.
    void (*release)(object* objp);
    // Ships only: the player's ship becomes a ghost in the game (unlinking it
    // from the ship object list); the slot stays in use.
    void (*ghost)(object* objp);
    // obj_team; empty: the kind has no team.
    int (*team)(const object* objp);
    // object_model_number and object_get_model_instance; empty: -1.
    int (*model_number)(const object* objp);
    int (*model_instance)(const object* objp);
    // Debris and fireballs: whether the reclaim may doom the object.
    bool (*reclaimable)(const object* objp);
    // Weapons: seconds of flight left, which the weapon slot reclaim reads.
    float (*life_left)(const object* objp);
};
extern object_kind_hooks Object_kind_hooks[MAX_OBJECT_TYPES];

// What the object code asks of ships; empty entries read as 0 or false and
// do nothing.
struct object_ship_hooks {
    const char* (*ship_name)(const object* objp);
    float (*max_hull_strength)(const object* objp);
    float (*max_shield_strength)(const object* objp);
    float (*max_shield_recharge)(const object* objp);
    void (*set_max_shield_strength)(object* objp, float value);
    // The ship's AI record keeps the quadrant last hit.
    void (*note_shield_hit)(object* objp, int quadrant);
    // Docked groups: the group's dock leader, and the arrival stage (1 or 2)
    // flags of the ships docked to an arriving leader.
    bool (*is_dock_leader)(const object* objp);
    void (*set_follower_arrival_stage)(object* objp, int stage, bool value);
    // Firing and afterburner for obj_player_fire_controls.
    void (*set_trigger_down)(object* objp, bool down);
    void (*fire_primary)(object* objp);
    void (*primary_stop_firing)(object* objp);
    void (*fire_countermeasure)(object* objp);
    bool (*secondary_homes)(const object* objp);
    bool (*secondary_has_trigger_hold)(const object* objp);
    bool (*secondary_trigger_press)(object* objp);
    bool (*secondary_trigger_release)(object* objp);
    void (*fire_secondary)(object* objp);
    float (*engine_strength)(object* objp);
    void (*afterburner_engage)(object* objp);
    void (*afterburner_disengage)(object* objp);
};
extern object_ship_hooks Object_ship_hooks;

// What the object code asks of the AI.
struct object_ai_hooks {
    // The dock approach in its stay-docked mode: moves the docker so that its
    // dock point meets the dockee's.
    void (*dock_stay)(object* docker, int docker_point, object* dockee, int dockee_point);
    // Whether objp's AI is undocking from other.
    bool (*is_undocking_from)(const object* objp, const object* other);
};
extern object_ai_hooks Object_ai_hooks;

// What the object code asks of the network code: on the host, a ship that a
// player may now take over must hold a team slot (it traps otherwise).
using object_player_slot_fn = void (*)(object* objp);
extern object_player_slot_fn Object_player_slot_hook;
