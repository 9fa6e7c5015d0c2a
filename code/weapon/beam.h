// Beams: weapons that are not objects in flight but rays from a gun (or a
// point) to a target, fired through a request. A fired beam takes a record of
// the beam pool and a beam object; its aim (start and end points) is settled
// once at firing. There is no per-frame beam step: a fired beam keeps what
// firing gave it until it is released. Also the beam collision handlers the
// collision pairs call, the damage of a beam hit and the beam console values.
#pragma once

#include "io/timer.h"
#include "math/vecmat.h"
#include "model/model_collide.h"

class object;
class ship_subsys;

constexpr int MAX_BEAMS = 500;

// Beam types (beam::type, the class's beam_info.beam_type).
constexpr int BEAM_TYPE_A = 0; // straight at the target
constexpr int BEAM_TYPE_B = 1; // a slash across a big target
constexpr int BEAM_TYPE_C = 2; // a targeting laser or fighter beam along the nose
constexpr int BEAM_TYPE_D = 3; // anti-fighter shots with growing scatter
constexpr int BEAM_TYPE_E = 4; // along the turret's direction

// A beam's range when its class gives none.
constexpr float BEAM_DEFAULT_RANGE = 30000.0f;

// Bits of beam_fire_request::bfi_flags.
constexpr int BFIF_IS_FIGHTER_BEAM = 1 << 0;
constexpr int BFIF_FORCE_FIRING = 1 << 1;
constexpr int BFIF_TARGETING_COORDS = 1 << 2; // the target is the two points
constexpr int BFIF_FLOATING_BEAM = 1 << 3;    // fired from no turret

// Bits of beam::flags.
constexpr int BF_SAFETY = 1 << 0;           // not firing; collides with nothing
constexpr int BF_FORCE_FIRING = 1 << 2;     // fires whatever the turret's state
constexpr int BF_IS_FIGHTER_BEAM = 1 << 3;
constexpr int BF_TARGETING_COORDS = 1 << 4;
constexpr int BF_FLOATING_BEAM = 1 << 5;

// Who fires (beam_fire_request::fire_method).
enum class BeamFireMethod : int {
    Turret = 0,
    Turret_by_operator = 1,
    Primary_bank = 2,
    Spawned = 3, // the child of a detonating weapon
    Floating_by_operator = 4,
    Unused = 5,
};

constexpr int MAX_BEAM_SHOTS = 5;

// How a beam aims: two directions (the ends of a type B slash, or the type A
// aim offset) and the scatter of each shot.
struct beam_aim_info {
    vec3d dir_a = vmd_zero_vector;
    vec3d dir_b = vmd_zero_vector;
    float delta_ang = 0.0f; // not used
    float ang1 = 0.0f;      // not used
    float ang2 = 0.0f;      // not used
    ubyte shot_count = 0;   // at most MAX_BEAM_SHOTS
    float shot_aim[MAX_BEAM_SHOTS] = {};
};

// What a caller asks a beam to be; callers start from the defaults.
struct beam_fire_request {
    int beam_info_index = -1;
    object* shooter = nullptr;
    vec3d targeting_laser_offset = vmd_zero_vector;
    ship_subsys* turret = nullptr;
    float accuracy = 0.0f;
    object* target = nullptr;
    ship_subsys* target_subsys = nullptr;
    vec3d target_pos1 = vmd_zero_vector;
    vec3d target_pos2 = vmd_zero_vector;
    vec3d starting_pos = vmd_zero_vector;
    beam_aim_info* beam_info_override = nullptr;
    int num_shots = 0;
    int bank = 0;
    int point = 0;
    int bfi_flags = 0; // BFIF_
    char team = 0;
    int burst_seed = 0;
    BeamFireMethod fire_method = BeamFireMethod::Turret;
};

constexpr int MAX_BEAM_COLLISIONS = 10;

// What a beam met: the model test's result, the object and where.
struct beam_collision {
    model_collision_query cinfo;
    int c_objnum = -1;
    int c_sig = 0;      // not set
    int c_stamp = 0;    // not set
    int quadrant = -1;  // shield quadrant hit, -1 the hull
    int is_exit_collision = 0;
};

// One beam of the pool, linked into the free or the used list.
struct beam {
    int objnum = -1;
    int weapon_info_index = -1;
    int sig = 0; // the shooter's signature at firing, 0 without a shooter
    object* objp = nullptr;     // the shooter
    object* target = nullptr;
    ship_subsys* target_subsys = nullptr;
    vec3d target_pos1 = vmd_zero_vector;
    vec3d target_pos2 = vmd_zero_vector;
    int target_sig = 0;
    ship_subsys* subsys = nullptr; // the firing turret
    beam* next = nullptr;
    beam* prev = nullptr;
    vec3d local_fire_postion = vmd_zero_vector; // gun point of a fighter beam, model frame
    int framecount = 0;
    int flags = 0; // BF_
    float current_width_factor = 1.0f;
    stamp warmup_stamp = -1;
    stamp warmdown_stamp = -1;
    int type = BEAM_TYPE_A;
    float life_left = 0.0f;
    float life_total = 0.0f;
    vec3d last_shot = vmd_zero_vector;  // end point
    vec3d last_start = vmd_zero_vector; // start point
    int shot_index = 0;
    int recent_light_count = 0;
    int light_unused[5] = {};
    int f_collision_count = 0;
    beam_collision f_collisions[MAX_BEAM_COLLISIONS];
    int r_collision_count = 0;
    int beam_sound_loop = -1;
    char team = 0;
    float range = BEAM_DEFAULT_RANGE;
    float damage_threshold = 1.0f;
    beam_aim_info binfo;
    int bank = 0;
    int unused_objnum = -1;
    int firingpoint = -1;
    float beam_collide_width = 0.0f;
};

extern beam Beams[MAX_BEAMS];
extern beam Beam_free_list; // heads of the two circular lists
extern beam Beam_used_list;
extern int Beam_count; // beams in use

// Console values; only their console commands read and write them.
extern float b_whack_small;
extern float b_whack_big;
extern float b_whack_damage;
extern int Beam_muzzle_stamp;
extern float blight;
extern float BEAM_TYPE_A_accuracy_factor;

// The reset for a mission: every record free, in index order, none in use.
void beam_level_reset();

// Fires a beam; its object number, or -1 when none was made.
int beam_launch(const beam_fire_request* fire_info);
// Whether the request names what its fire method needs (asserts on an
// unknown method).
bool beam_has_valid_params(const beam_fire_request* fire_info);
// 1 fire, 0 power down, -1 kill.
int beam_check_fire(beam* b);
// Puts the beam back on the free list and deletes its object.
void beam_release(beam* b);

// The model a beam tests the object against (ships, weapons, hull debris,
// asteroids), -1 for none.
int beam_target_model(const object* objp);
// The firing ship's object number of a beam object, -1 when the shooter is
// gone; the weapon class of a beam object.
int beam_parent_object(const object* beam_objp);
int beam_weapon_class(const object* beam_objp);

// The two end points of a beam object (where it leaves its gun and where it
// ends), for the collision pass's extents; false when the object carries no
// beam.
bool beam_end_points(const object* beam_objp, vec3d* start, vec3d* end);
// The widest section of a beam class; -1 with no sections.
float beam_widest_section(int weapon_info_index);
// The beam record of a beam object.
beam* beam_of(const object* beam_objp);

// ---- Aiming ----

constexpr int BEAM_NUM_GOOD_OCTANTS = 8;
extern const int Beam_good_slash_octants[BEAM_NUM_GOOD_OCTANTS][4];

// Fills the beam's aiming record: the shot count and scatter of each shot, and
// the two directions (type A, B and E).
void beam_compute_aim_info(beam* b, float accuracy, int num_shots, int burst_seed);
// The beam's start (last_start) and end (last_shot) for its type.
void beam_set_endpoints(beam* b);
// Moves last_shot off its target point by the aim factor.
void beam_scatter_aim(beam* b, float aim);
// Two corners of the model's octants of the row, in the world by the object.
void beam_octant_corners(const object* objp, int model_num, int oct_index, vec3d* v1, vec3d* v2);

// ---- Collisions ----

// Whether the pair of the beam object and another object needs no test.
int beam_pair_can_skip(object* beam_obj, object* other_obj);
// The handlers for the beam object against a ship, an asteroid, a debris
// piece or a weapon. They return 1 when the two can never meet; next_check is
// the pair's next test stamp, which a test sets to 1 (at once).
int beam_hit_test_ship(object* beam_obj, object* ship_obj, int* next_check);
int beam_hit_test_asteroid(object* beam_obj, object* asteroid_obj, int* next_check);
int beam_hit_test_debris(object* beam_obj, object* debris_obj, int* next_check);
int beam_hit_test_weapon(object* beam_obj, object* weapon_obj, int* next_check);
// Keeps a hit: the next record, or with all in use the farthest one.
void beam_record_collision(beam* b, object* hit_object, const model_collision_query* cinfo, int quadrant = -1,
    int exit_flag = 0);
// Whether one record lies nearer the start than another.
bool beam_collision_nearer(const beam_collision& a, const beam_collision& b);
// Tests count their handler calls.
extern int Beam_collision_tests;
extern int Beam_asteroid_tests;

// The damage of one beam hit on the ship object.
float beam_ship_damage(const beam* b, const object* ship_objp);
// Whether the beam will likely kill the ship in the time it stays on it.
bool beam_will_kill(const beam* b, const object* objp);
