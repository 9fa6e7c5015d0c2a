// Triggered submodel animation: doors, bay doors, weapon banks, turrets and
// landing gear that turn when an event of their ship fires a trigger (a
// docking stage, a bank change, a bay launch, the afterburner, turret fire, a
// script). The ship class table reads each subsystem's triggers; this module
// names the trigger types, queues and starts triggers on a ship subsystem's
// rotation state, sets the initial states and tells how long a trigger type
// still runs. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <climits>
#include <map>
#include <string>
#include <vector>

class ship;
class ship_info;
class ship_subsys;

// Trigger types.
enum : int {
    TRIGGER_TYPE_NONE = -1,
    TRIGGER_TYPE_INITIAL = 0,
    TRIGGER_TYPE_DOCKING_STAGE_1 = 1,
    TRIGGER_TYPE_DOCKING_STAGE_2 = 2,
    TRIGGER_TYPE_DOCKING_STAGE_3 = 3,
    TRIGGER_TYPE_DOCKED = 4,
    TRIGGER_TYPE_PRIMARY_BANK = 5,
    TRIGGER_TYPE_SECONDARY_BANK = 6,
    TRIGGER_TYPE_DOOR = 7, // "fighterbay"
    TRIGGER_TYPE_AFTERBURNER = 8,
    TRIGGER_TYPE_TURRET_FIRING = 9,
    TRIGGER_TYPE_SCRIPTED = 10,
    TRIGGER_TYPE_TURRET_FIRED = 11,
    MAX_TRIGGER_ANIMATION_TYPES = 12,
};

// A subtype that answers every request.
constexpr int ANIMATION_SUBTYPE_ALL = INT_MAX;

// Entries a rotation's queue holds.
constexpr int MAX_TRIGGERED_ANIMATIONS = 15;

// Type number -> table name.
extern const std::map<int, std::string> Animation_type_names;

// One trigger of a model subsystem, and one queue entry. Angles are per axis
// (x pitch, y heading, z bank) in radians; times in milliseconds.
struct queued_animation {
    vec3d angle = vmd_zero_vector;
    vec3d vel = vmd_zero_vector;
    vec3d accel = vmd_zero_vector;
    int start = 0;          // delay before the turn starts
    int start_time = 0;     // stamp
    int end = 0;            // duration of an axis without acceleration
    int end_time = 0;       // stamp
    int reverse_start = -1; // the delay when run in reverse; -1 until computed
    bool absolute = false;  // the angle is a target, not an offset
    int type = TRIGGER_TYPE_NONE;
    int subtype = ANIMATION_SUBTYPE_ALL;
    int instance = -1; // index of the trigger in its subsystem, set when started
    int duration = 0;  // computed running time
    int start_sound = -1;
    int loop_sound = -1;
    int end_sound = -1;
    float snd_rad = 0.0f;
    char sub_name[NAME_LENGTH] = {};
};

// The rotation state of one ship subsystem that has triggers.
class triggered_rotation {
public:
    triggered_rotation();

    // Everything back to zero or -1, queue entries fresh.
    void reset();
    void set_current_angles(const vec3d* angles);
    // The current angles, each wrapped into [0, 2 pi).
    void get_current_angles(vec3d* out) const;
    void set_current_and_end(const vec3d* angles);
    // Queues a trigger (direction 1 forward, -1 reverse), or starts it at once.
    void add_queue(const queued_animation* q, int direction);
    void start(const queued_animation* q);

    int start_sound = -1;
    int loop_sound = -1;
    int end_sound = -1;
    int current_snd = -1; // sound channel, -1 for none
    int current_snd_index = -1;
    float snd_rad = 0.0f;

    int n_queue = 0;
    queued_animation queue[MAX_TRIGGERED_ANIMATIONS];
    queued_animation queue_tmp[MAX_TRIGGERED_ANIMATIONS];

    vec3d current_ang = vmd_zero_vector;
    vec3d current_vel = vmd_zero_vector;
    vec3d rot_accel = vmd_zero_vector;
    vec3d rot_vel = vmd_zero_vector;
    vec3d slow_angle = vmd_zero_vector;
    vec3d end_angle = vmd_zero_vector;
    vec3d direction = vmd_zero_vector;

    int instance = -1; // the running trigger
    bool has_started = false;
    int end_time = 0;
    int start_time = 0;
};

// One per ship subsystem with triggers (ship_subsys::animation_record).
extern std::vector<triggered_rotation> Triggered_rotations;

// The type a table names, -1 for none (old names and quoted names are
// accepted with a message).
int model_anim_type_from_name(const char* text);
// Limits the velocity so that the turn can stop within its angle.
void queued_animation_correct(queued_animation* anim);
// The running time: per accelerating axis start + 1000 (|angle| / v + 1.5 v
// / a), else end; the largest of the three.
int queued_animation_duration(const queued_animation* anim);
// Whether a trigger answers a request for the type and subtype.
bool model_anim_trigger_matches(const queued_animation* anim, int type, int subtype);

// Reverse starts and durations of every trigger of the class's subsystems.
void model_anim_fix_reverse_times(ship_info* sip);
// The longest duration of the type over the class's triggers.
int model_anim_longest_duration(const ship_info* sip, int type);

// Applies every "initial" trigger of the ship at once.
void model_anim_set_initial_states(ship* shipp);
// Starts the matching triggers (direction 1 or -1; instant: at their end at
// once). True when any matched.
bool model_anim_trigger_type(ship* shipp, int type, int subtype, int direction, bool instant = false);
bool model_anim_trigger_type_subsys(ship_subsys* pss, int type, int subtype, int direction, bool instant = false);
// The stamp when the slowest matching trigger ends: 1 when none is left, 2
// for a subsystem that takes no part.
int model_anim_time_remaining(ship* shipp, int type, int subtype);
int model_anim_time_remaining_subsys(ship_subsys* pss, int type, int subtype);
