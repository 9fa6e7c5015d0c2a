// Weapon classes: one weapon_info record per kind of weapon (laser, missile,
// beam, countermeasure, child munition), held in Weapon_info and filled once
// at start-up from "weapons.tbl" and "*-wep.tbm". Ships, AI, the HUD, the
// editor's loadouts and the mission reader name a class by its index there
// (-1 none) and only read it. Main thread only.
#pragma once

#include "decals/decals.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "graphics/generic/generic.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "parse/parselo_lists.h"
#include "playerman/player.h" // NUM_SKILL_LEVELS
#include "weapon/shockwave.h"
#include "weapon/weapon_flags.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ship;
class ship_subsys;

constexpr int MAX_WEAPON_TYPES = 500;
constexpr int MAX_WEAPON_SPAWN_TYPES = 5;
constexpr int MAX_BEAM_SECTIONS = 5;
constexpr int MAX_PARTICLE_SPEWERS = 4;
constexpr int MAX_WEAPON_DETAIL_LEVELS = 8;
constexpr int MAX_SUBSTITUTION_PATTERNS = 10;
constexpr int NUM_TARGET_PRIORITIES = 32;
constexpr int WEAPON_TITLE_LEN = 48;

// weapon_info::subtype
constexpr int WP_NONE = -1;
constexpr int WP_LASER = 0;   // primary
constexpr int WP_MISSILE = 1; // secondary
constexpr int WP_BEAM = 2;

// weapon_info::render_type
constexpr int WRT_NONE = -1;
constexpr int WRT_LASER = 1; // a textured laser
constexpr int WRT_POF = 2;   // a model

// weapon_info::target_restrict
constexpr int LOCK_RESTRICT_CURRENT_TARGET = 0;
constexpr int LOCK_RESTRICT_CURRENT_TARGET_ANY_SUBSYSTEM = 1;
constexpr int LOCK_RESTRICT_ANY_TARGET = 2;

// Kinds of the lock restrictions in ship_restrict and ship_restrict_strings.
enum class LockRestrictionType : int { TYPE = 0, CLASS = 1, SPECIES = 2, IFF = 3 };

// The states of a weapon in flight that can show a particle effect.
enum class WeaponState : int {
    InFlight = 1,
    FreeFlight = 2,
    Ignition = 3,
    HomedFlight = 4,
    UnhomedFlight = 5,
};

// weapon_info::ambient_snd_type
constexpr int AMBIENT_SND_TARGETED = 0;
constexpr int AMBIENT_SND_UNTARGETED = 1;
constexpr int AMBIENT_SND_ALWAYS = 2;

// particle_spewer::particle_spew_type
constexpr int PSPEW_NONE = -1;
constexpr int PSPEW_DEFAULT = 0;
constexpr int PSPEW_HELIX = 1;
constexpr int PSPEW_SPARKLER = 2;
constexpr int PSPEW_RING = 3;
constexpr int PSPEW_PLUME = 4;

// The beam kind that fires beam_shots shots.
constexpr int BEAM_TYPE_BURST = 3;

// A child weapon the class spawns.
struct weapon_spawn_info {
    // The child's class; until the post-read step resolves it, an index into
    // Spawn_names.
    std::int16_t spawn_wep_index = -1;
    std::int16_t spawn_count = 10;
    float spawn_angle = 180.0f;         // degrees
    float spawn_min_angle = 0.0f;
    float spawn_interval = -1.0f;       // seconds between spawns in flight; -1 only on detonation
    float spawn_interval_delay = -1.0f; // seconds before the first interval spawn
    float spawn_chance = 1.0f;          // 0..1
    int spawn_effect = -1;              // particle effect
};

// A smoke trail.
struct trail_info {
    float w_start = 1.0f; // widths
    float w_end = 1.0f;
    float a_start = 1.0f; // opacities
    float a_end = 1.0f;
    float max_life = 1.0f; // seconds
    int stamp = 0;         // milliseconds per section
    generic_image texture;
    int n_fade_out_sections = 0;
    float spread = 0.0f;
};

// One section of a beam.
struct beam_weapon_section_info {
    float width = 1.0f;
    float flicker = 0.1f; // 0..1
    float z_add = 0.0f;
    float tile_factor = 1.0f;
    int tile_type = 0;
    float translation = 0.0f;
    generic_animation texture;
};

struct beam_weapon_info {
    int beam_type = -1;
    float beam_life = -1.0f; // seconds
    int beam_warmup = -1;    // milliseconds
    int beam_warmdown = -1;  // milliseconds
    float beam_muzzle_radius = 0.0f;
    int beam_particle_count = -1;
    float beam_particle_radius = 0.0f;
    float beam_particle_angle = 0.0f;
    generic_animation beam_particle_ani;
    float beam_iff_miss_factor[MAX_IFFS][NUM_SKILL_LEVELS]; // per team and skill level
    gamesnd_id beam_loop_sound;
    gamesnd_id beam_warmup_sound;
    gamesnd_id beam_warmdown_sound;
    int beam_num_sections = 0;
    generic_animation beam_glow;
    float glow_length = 0.0f;
    bool directional_glow = false;
    int beam_shots = 1;
    float beam_shrink_factor = 0.0f;
    float beam_shrink_pct = 0.0f;
    float beam_initial_width = 1.0f;
    float beam_grow_factor = 0.0f;
    float beam_grow_pct = 0.0f;
    beam_weapon_section_info sections[MAX_BEAM_SECTIONS];
    float range = 30000.0f;
    float damage_threshold = 1.0f;
    float beam_width = -1.0f;
    beam_info_flagset flags;

    beam_weapon_info();
};

// A particle spew of a weapon in flight.
struct particle_spewer {
    int particle_spew_type = PSPEW_NONE;
    int particle_spew_count = 1;
    int particle_spew_time = 25; // milliseconds between spews
    float particle_spew_vel = 0.4f;
    float particle_spew_radius = 2.0f;
    float particle_spew_lifetime = 0.15f;
    float particle_spew_scale = 0.8f;
    float particle_spew_z_scale = 1.0f;
    float particle_spew_rotation_rate = 10.0f;
    vec3d particle_spew_offset = {};
    vec3d particle_spew_velocity = {};
    generic_animation particle_spew_anim;
};

// A weapon class. A plain value: copies copy every field.
struct weapon_info {
    char name[NAME_LENGTH];         // unique, compared without regard to case
    char display_name[NAME_LENGTH]; // shown when Has_display_name is set
    char title[WEAPON_TITLE_LEN];
    QRT_string desc; // selection-screen description, lines separated by newlines
    char pof_name[NAME_LENGTH];
    int model_num;
    char external_model_name[NAME_LENGTH];
    int external_model_num;
    QRT_string tech_desc;
    char tech_anim_filename[NAME_LENGTH];
    char tech_title[NAME_LENGTH];
    char tech_model[NAME_LENGTH];
    int hud_target_lod;
    int num_detail_levels;
    int detail_distance[MAX_WEAPON_DETAIL_LEVELS];
    int subtype;     // WP_
    int render_type; // WRT_
    vec3d closeup_pos;
    float closeup_zoom;
    char hud_filename[NAME_LENGTH];
    int hud_image_index;

    generic_animation laser_bitmap;
    generic_animation laser_glow_bitmap;
    float laser_length;
    gr_color laser_color_1;
    gr_color laser_color_2;
    float laser_head_radius;
    float laser_tail_radius;
    float collision_radius_override; // negative: the model's or laser's size

    float max_speed;
    float acceleration_time;
    float vel_inherit_amount;
    float free_flight_time;
    float free_flight_speed_factor;
    float mass;
    float fire_wait;
    float max_delay;
    float min_delay;

    float damage;
    float damage_time; // negative: never falls off
    float atten_damage;
    float angle_of_incidence_max;
    float angle_of_incidence_min;
    shockwave_settings shockwave;
    shockwave_settings dinky_shockwave;
    fix arm_time; // seconds, 16.16
    float arm_dist;
    float arm_radius;
    float det_range;
    float det_radius;
    float flak_detonation_accuracy;
    float flak_targeting_accuracy;
    float untargeted_flak_range_penalty;
    float armor_factor;
    float shield_factor;
    float subsystem_factor;

    float life_min; // negative: not used
    float life_max; // negative: not used
    float max_lifetime;
    float lifetime;
    float energy_consumed;
    weapon_info_flagset wi_flags;

    float turn_time;
    float turn_accel_time;
    float cargo_size;
    float rearm_rate;
    int rearm_ammo_increment;
    float weapon_range;
    float weapon_min_range;

    int num_spawn_weapons_defined;
    int total_children_spawned;
    weapon_spawn_info spawn_info[MAX_WEAPON_SPAWN_TYPES];

    std::int16_t swarm_count;
    int swarm_wait; // milliseconds

    int target_restrict;
    bool multi_lock;
    int max_seekers_per_target;
    int max_seeking;
    std::vector<std::pair<LockRestrictionType, int>> ship_restrict;
    std::vector<std::pair<LockRestrictionType, QRT_string>> ship_restrict_strings;
    bool trigger_lock;
    bool launch_reset_locks;
    float min_lock_time;
    int lock_pixels_per_sec;
    int catchup_pixels_per_sec;
    int catchup_pixel_penalty;
    float fov; // cosine of half the seeker's cone
    float seeker_strength;

    gamesnd_id pre_launch_snd;
    int pre_launch_snd_min_interval;
    gamesnd_id launch_snd;
    gamesnd_id impact_snd;
    gamesnd_id disarmed_impact_snd;
    gamesnd_id flyby_snd;
    gamesnd_id tracking_snd;
    gamesnd_id locked_snd;
    gamesnd_id ambient_snd;
    int ambient_snd_type;

    ::trail_info trail_info;

    char icon_filename[NAME_LENGTH];
    char anim_filename[NAME_LENGTH];
    int selection_effect;

    float shield_impact_explosion_radius;
    int impact_weapon_expl_effect; // particle effects, -1 none
    int dinky_impact_weapon_expl_effect;
    int flash_impact_weapon_expl_effect;
    int piercing_impact_effect;
    int piercing_impact_secondary_effect;
    std::map<WeaponState, int> state_effects;

    float emp_intensity;
    float emp_time;
    float recoil_modifier;
    float weapon_reduce;
    float afterburner_reduce;
    float tag_time;
    int tag_level;
    int muzzle_flash;
    float field_of_fire;
    float fof_spread_rate;
    float fof_reset_rate;
    float max_fof_spread;
    int shots;

    int cs_num_fired;
    float cs_radius;
    float cs_twist;
    int cs_crotate;
    int cs_delay;

    int elec_time;
    float elec_eng_mult;
    float elec_weap_mult;
    float elec_beam_mult;
    float elec_sensors_mult;
    int elec_randomness;
    int elec_use_new_style;

    int SSM_index;
    int lssm_warpout_delay;
    int lssm_warpin_delay;
    float lssm_stage5_vel;
    float lssm_warpin_radius;
    float lssm_lock_range;

    beam_weapon_info beam_info;
    particle_spewer particle_spewers[MAX_PARTICLE_SPEWERS];

    float cm_aspect_effectiveness;
    float cm_heat_effectiveness;
    float cm_effective_rad;
    float cm_detonation_rad;
    bool cm_kill_single;
    int cmeasure_timer_interval;

    float weapon_submodel_rotate_accel;
    float weapon_submodel_rotate_vel;

    int damage_type_idx;
    int damage_type_as_read; // as read; restored at each level reset
    int armor_type_idx;

    float alpha_max;
    float alpha_min;
    float alpha_cycle;
    int weapon_hitpoints;

    int burst_shots;
    float burst_delay;
    weapon_burst_flagset burst_flags;

    generic_animation thruster_flame;
    generic_animation thruster_glow;
    float thruster_glow_factor;
    float target_lead_scaler;

    int num_targeting_priorities;
    int targeting_priorities[NUM_TARGET_PRIORITIES];

    float failure_rate;
    QRT_string failure_sub_name;
    int failure_sub;

    int num_substitution_patterns;
    int weapon_substitution_pattern[MAX_SUBSTITUTION_PATTERNS];
    char weapon_substitution_pattern_names[MAX_SUBSTITUTION_PATTERNS][NAME_LENGTH];

    int score;
    decal_creation_info impact_decal;

    weapon_info();
    // Every field back to its default.
    void reset();
};

// The weapon classes; at most MAX_WEAPON_TYPES. Fixed in order and size once
// start-up is done.
extern std::vector<weapon_info> Weapon_info;

// Class indices from "$Player Weapon Precedence:", from which ship code
// picks a player's default weapons.
extern std::vector<int> Player_weapon_precedence;

// The default countermeasure class (-1 none) and its name: the name of the
// first class of a "#Countermeasures" section, resolved once the tables are
// read.
extern int default_countermeasure_class;
extern char default_countermeasure_name[NAME_LENGTH];

// Child class names of every "Spawn" flag word, in reading order; a spawn
// record's spawn_wep_index indexes this until the names are resolved.
extern std::vector<QRT_string> Spawn_names;

// Names removed by "+remove": later entries of the same name are removals too.
extern std::vector<QRT_string> Removed_weapon_names;

// How often each class was marked used; empty until the first level reset.
extern std::vector<int> Weapons_used;

int weapon_info_size();
// Index of the class of that name (without regard to case), -1 none.
int weapon_info_lookup(const char* name);
// Index of a record of the table, given its address.
int weapon_info_get_index(const weapon_info* wip);
// display_name when Has_display_name is set, else name.
const char* weapon_display_name(const weapon_info* wip);

bool weapon_info_is_homing(const weapon_info* wip);
// Whether the class hits big ships at full strength ("huge", "supercap",
// "capital+" or "bomber+").
bool weapon_info_full_damage_to_big_ships(const weapon_info* wip);
bool weapon_info_is_lock_homing(const weapon_info* wip);

// Counts a use of the class and of every class its substitution pattern
// names. Does nothing for a negative index or before the counters exist.
void weapon_mark_used(int weapon_type);
bool weapon_is_used(int weapon_type);
// Prepares a class for the level, with the classes its substitution pattern
// names and its children (and theirs): each class not used yet gets its
// bitmaps, models and effects loaded or marked for page-in and is counted
// used, once. False for an index outside the table.
bool weapon_page_in_class(int weapon_type);
// weapon_is_used without the range check.
bool weapon_is_used_unchecked(int weapon_type);
// A random class allowed to players, -1 when none is.
int weapon_random_player_allowed();
// The substitution-pattern position of the first bank (primaries before
// secondaries) of the ship, or of the turret when given, that carries the
// class; null when none does.
int* weapon_bank_pattern_position(int weapon_type, ship* shipp, ship_subsys* turret);

// The particle-spew settings of the console commands "pspew_count" and its
// siblings: particles per spew, milliseconds between spews, relative
// velocity (0 to 1), size, lifetime in seconds and distance from the path.
extern int Weapon_pspew_count;
extern int Weapon_pspew_time;
extern float Weapon_pspew_vel;
extern float Weapon_pspew_size;
extern float Weapon_pspew_life;
extern float Weapon_pspew_scale;
// Toggled by the console command "bez".
extern bool Weapon_show_interp_splines;

// Reads one weapon table file ("weapons.tbl" or a "*-wep.tbm"); a parse
// failure ends that file, and the classes read before it stay.
void weapons_tbl_parse(const char* filename);

// Start-up: reads the weapon explosion and weapon tables once per run, sorts
// and settles the classes, then resets for a mission; a later call only
// resets. The ship classes are read afterwards.
void weapon_init();
// The settling after every table was read: the classes regrouped by kind
// (their indices fixed from then on), stale beam sections dropped, and
// substitution, failure, countermeasure and child names resolved. Run by
// weapon_init.
void weapon_post_parse();
// The reset before each mission: no weapons in flight, damage types as read,
// lock restrictions resolved once the ship classes exist, the swarm,
// corkscrew, missile, shockwave, trail, EMP and beam state cleared, used counters
// at 0.
void weapon_level_reset();
// Loads a class's bitmaps before its weapons fly. Does nothing in the editor.
void weapon_load_bitmaps(int weapon_type);
// The weapon statistics listing of "-weaponspew" into the debug log: every
// primary, beam and secondary class ("all"), or those allowed to players and
// child secondaries (the switch alone). Nothing without the switch.
void weapon_stats_dump();
// Resolves the strike references that "$SSM:" recorded against the strike
// types read; a reference that does not resolve is warned about with its file
// and line and leaves the class without a strike (SSM_index -1). Called once
// the strike tables are read; empties the recorded references by name.
void ssm_reference_validate();

// Set by the console command "weapon_flyby".
extern bool Weapon_flyby_sound_enabled;

// ---- Weapon explosions ----

// An explosion animation in up to four levels of detail: the base animation
// and its smaller variants "<name>_1" to "<name>_3".
constexpr int MAX_WEAPON_EXPL_LOD = 4;

struct weapon_expl_lod {
    char filename[NAME_LENGTH] = {};
    int bitmap_id = -1; // first frame
    int num_frames = 0;
    int fps = 0;
};

struct weapon_expl_info {
    int lod_count = 0; // 1 .. MAX_WEAPON_EXPL_LOD once loaded
    weapon_expl_lod lod[MAX_WEAPON_EXPL_LOD];
};

// Loaded explosions; entries are never removed.
extern std::vector<weapon_expl_info> Weapon_explosions;

// Reads one explosion table file ("weapon_expl.tbl" or a "*-wxp.tbm"): the
// number of levels each named explosion has.
void weapon_expl_tbl_parse(const char* filename);
// Index of the explosion named filename, loading it with up to expected_lods
// levels when it is new; -1 when its base animation cannot be loaded.
int weapon_explosion_load(const char* filename, int expected_lods = 1);
// Index of the loaded explosion of that base name (without regard to case),
// -1 none.
int weapon_explosion_lookup(const char* filename);
// The first frame of the level to draw for an explosion of radius size at pos,
// chosen by the size it will have on screen; -1 for an unknown index.
int weapon_explosion_get_anim(int index, const vec3d* pos, float size);

// ---- Weapons in flight ----

constexpr int MAX_WEAPONS = 2000;

// Bits of weapon::weapon_flags.
constexpr int WF_LOCK_WARNING_PLAYED = 1 << 0;
constexpr int WF_HIT_COUNTED = 1 << 1;         // its hit is counted already: no further hit counts
constexpr int WF_PLAYER_WEAPON = 1 << 2;       // fired by the player's ship
constexpr int WF_EMP_KILLED = 1 << 4;          // shot down by an EMP burst
constexpr int WF_LOCKED_WHEN_FIRED = 1 << 5;
constexpr int WF_DESTROYED_BY_WEAPON = 1 << 6; // shot down
constexpr int WF_SPAWNED = 1 << 7;             // a child of another weapon
constexpr int WF_HOMING_UPDATE_NEEDED = 1 << 8; // target set on a network host
constexpr int WF_NO_HOMING = 1 << 9;           // the shooter may not lock on
constexpr int WF_OVERRIDE_HOMING = 1 << 10;    // scripts keep its homing position; the engine leaves it

// The phases of a weapon's flight (weapon::flight_phase); 0 before the first.
constexpr int WFP_IN_FLIGHT = 1;
constexpr int WFP_FREE_FLIGHT = 2;
constexpr int WFP_IGNITION = 3;
constexpr int WFP_HOMED_FLIGHT = 4;
constexpr int WFP_UNHOMED_FLIGHT = 5;

struct model_collision_query;
struct ribbon_trail;
class ship_subsys;

// Frees a weapon's kept model-collision result.
struct weapon_collision_info_deleter {
    void operator()(model_collision_query* query) const;
};

// A weapon in flight, bound to an object of kind weapon whose instance is the
// record's index. Made by weapon_create, freed by weapon_delete when its
// object is deleted.
struct weapon {
    int weapon_info_index = -1; // the class; -1 a free record
    int objnum = -1;
    int model_instance_num = -1;
    int team = 0;
    int species = 0;
    float lifeleft = 0.0f; // seconds
    vec3d start_pos = vmd_zero_vector;
    int target_num = -1; // counts only while target_sig matches the object
    int target_sig = -1;
    float nearest_dist = 0.0f;
    fix creation_time = 0; // mission clock
    int weapon_flags = 0;  // WF_
    object* homing_object = &obj_used_list; // the list head means none
    ship_subsys* homing_subsys = nullptr;
    vec3d homing_pos = vmd_zero_vector;
    std::int16_t swarm_index = -1;
    int missile_list_index = -1;
    ribbon_trail* trail_ptr = nullptr; // owned by the trail list
    ship_subsys* turret = nullptr;     // the turret that fired it, set by the turret
    int group_id = -1;                 // the shots of one firing share it
    float det_range = 0.0f;
    // An auxiliary list of object numbers that other code may keep with the
    // weapon; nothing fills it yet.
    std::unique_ptr<std::vector<int>> owned_list;
    stamp cmeasure_timer = 0;
    std::int16_t cscrew_index = -1;
    stamp pspew_stamps[MAX_PARTICLE_SPEWERS] = {-1, -1, -1, -1};
    float pspew_angle = 0.0f; // radians
    stamp lssm_warpout_time = 0;
    stamp lssm_warpin_time = 0;
    int lssm_stage = -1; // -1 not a local subspace missile
    float launch_max_speed = 0.0f;
    float launch_speed = 0.0f;
    stamp next_spawn_time[MAX_WEAPON_SPAWN_TYPES] = {};
    // The last model-collision result, kept for scripts: only its orientation
    // (the hit object's) is still a reference; the segment and position are
    // gone, so the distance to the hit is kept beside it.
    std::unique_ptr<model_collision_query, weapon_collision_info_deleter> collision_info;
    float collision_hit_distance = 0.0f;
    int sound_handle = -1; // in-flight sound instance
    int flight_phase = 0;  // WFP_
};

extern weapon Weapons[MAX_WEAPONS];
// Records in use.
extern int Num_weapons;

// Impact sounds play only when this is due; at most one starts every 50 ms.
extern stamp Impact_sound_stamp;

// Makes a weapon of class weapon_type at pos (orient may be null: identity),
// fired by parent_objnum (a ship's object, or -1) in firing group group_id.
// Substitution patterns and failure rates may turn it into another class or
// into nothing. The new object number, or -1 when nothing was made (a beam
// class among them: beams are fired by the beam code).
int weapon_create(const vec3d* pos, const matrix* orient, int weapon_type, int parent_objnum, int group_id = -1,
    bool is_locked = false, bool is_spawned = false, float fof_cooldown = 0.0f, ship_subsys* turret = nullptr);
// Gives a homing weapon its target, when the shooter's lock rules allow it
// (-1 numbers mean none; target_subsys may be null).
void weapon_set_homing_target(int weapon_objnum, int parent_objnum, int target_objnum, bool target_is_locked,
    ship_subsys* target_subsys);
// Keeps a copy of the hit as the weapon's last collision, with the distance
// from the segment's start to the hit taken now, while the segment's ends
// still hold; the copy points at nothing but the hit object's orientation.
void weapon_keep_collision(weapon* wp, const model_collision_query& hit);
// The weapon part of deleting a weapon object: the record and what it holds
// are freed.
void weapon_delete(object* objp);
// Blows the weapon up where it is, hitting nothing.
void weapon_force_detonation(object* objp);
// The current firing group number (0..255, wrapping), advancing it.
int weapon_create_group_id();
// Plays the player's lock warning once for a weapon homing on the player.
void weapon_lock_warning(weapon* wp);

// Whether the class restricts locks to teams; whether the target passes the
// class's lock restrictions.
bool weapon_has_team_lock_restriction(const weapon_info* wip);
bool weapon_target_satisfies_lock_restrictions(const weapon_info* wip, const object* target);

// Plays a game sound for the player without position at full volume, as the
// player's ship class resolves it. Tests may watch the sounds through
// Weapon_player_sound_observer (null: nobody watches).
int weapon_play_player_sound(gamesnd_id sound);
extern void (*Weapon_player_sound_observer)(gamesnd_id sound);

// A weapon strikes: other_obj hit (or none) at hitpos, in a shield quadrant
// (-1 for the hull) with the hit normal (or none). Plays the impact sound,
// starts the impact effects, makes every AI forget the weapon, marks its
// object to be removed and sets off its shockwave or blast, EMP burst,
// electronics disruption and children.
void weapon_impact(object* weapon_obj, object* other_obj, const vec3d* hitpos, int quadrant = -1,
    const vec3d* hitnormal = nullptr);
// Whether the weapon is armed at impact (hit_target: it struck its homing
// object): arm time, arm distance and arm radius; a weapon shot down whose
// class has none of them is not.
bool weapon_is_armed(const weapon* wp, bool hit_target);
// The factor (0 to 1) that a weapon of class wip fired as wep_objp deals to
// target: a tenth for a lock-armed weapon fired without lock; supercaps shrug
// off other weapons; big-damage ships take less from small weapons as their
// hull drops. 1 when any of the three is missing.
float weapon_damage_scale(const weapon_info* wip, const object* wep_objp, const object* target);
// The impact sound of a weapon of class wip striking other_obj (or nothing)
// at hitpos; ship and asteroid hits play at most one every 50 ms.
void weapon_impact_sound(const object* other_obj, const weapon_info* wip, const vec3d* hitpos, bool armed, int quadrant);
// The class's impact sound (armed) or disarmed impact sound at pos.
void weapon_sound_impact_at(bool armed, const weapon_info* wip, const vec3d* pos);
// The immediate blast of a weapon whose shockwave has no speed: damage and
// push for every ship, asteroid and shootable weapon in reach of pos.
void weapon_area_blast(object* wobjp, const shockwave_settings* settings, const vec3d* pos, object* other_obj);
// One animated particle of the weapon explosion class at pos with the
// radius, still, attached to objp when one is given.
void weapon_spawn_explosion_particle(object* objp, const vec3d* pos, float radius, int expl_class);
// Tests may watch impact sounds (the sound, -1 entries included, and where)
// and impact effects (the effect, where, its orientation and the hit normal
// or null); null: nobody watches.
extern void (*Weapon_impact_sound_observer)(gamesnd_id sound, const vec3d* pos);
extern void (*Weapon_impact_effect_observer)(int effect, const vec3d* pos, const matrix* orient, const vec3d* normal);

// The area damage rule of blasts: -1 when objp lies beyond the outer or the
// limit radius (measured to a ship's box, else to the object's surface), else
// 0 with the blast (falling off linearly) and the damage (falling off with
// the square) that reach it.
int weapon_area_falloff(const object* objp, const vec3d* pos, float inner_rad, float outer_rad, float max_blast,
    float max_damage, float limit_rad, float* blast, float* damage);
// Pushes the ship away from pos with the blast (nothing for a blast of 0).
void weapon_area_impulse(object* ship_objp, float blast, const vec3d* pos);
// The bitmap a hit shows where the weapon class has no impact effect; -1
// while none is loaded.
extern int Weapon_default_impact_bitmap;

// Makes the children of a detonating weapon. Beam objects spawn nothing.
void spawn_child_weapons(object* objp);
// Recomputes the weapon's flight phase; weapon_flight_phase_set stores a new
// phase, which starts the class's effect for that phase.
void weapon_flight_phase_update(weapon* wp);
void weapon_flight_phase_set(weapon* wp, const weapon_info* wip, int phase);

// The missile list: every live secondary weapon, in creation order, as nodes
// of a fixed pool linked behind a head node.
constexpr int MAX_MISSILE_OBJS = 2000;
constexpr int MISSILE_OBJ_USED = 1 << 0;

struct missile_obj {
    missile_obj* next = nullptr;
    missile_obj* prev = nullptr;
    int flags = 0;
    int objnum = -1;
};

extern missile_obj Missile_obj_list;
extern missile_obj Missile_objs[MAX_MISSILE_OBJS];

// Empties the list and frees every node.
void missile_obj_list_init();
// Appends a node for the object; its index, or -1 (a fatal error) when the
// pool is used up.
int missile_obj_list_add(int objnum);
// Unlinks and frees the node.
void missile_obj_list_remove(int index);
missile_obj* missile_obj_by_index(int index);

// Reads one entry of a section of kind subtype (WP_); returns the class it
// created or changed, or -1 when it was skipped or removed.
int weapon_entry_parse(int subtype, const char* filename);

// The "$Flags:" words and the flags they set, for readers of weapon flag
// lists in other tables.
constexpr std::size_t NUM_WEAPON_INFO_FLAG_NAMES = 66;
extern const flag_def_list<Weapon::Info_Flags> Weapon_Info_Flags[NUM_WEAPON_INFO_FLAG_NAMES];
