// The mission's ships: one record per ship in the fixed table Ships with its
// weapon banks and lock slots, the list of ship objects, the registry that
// follows every ship name of the mission, the list of ships that left the
// mission, and the clean-up when a ship leaves. Main thread only.
#pragma once

#include "ship/ship_alt_class.h"
#include "ship/ship_flags.h"
#include "ship/shipfx.h"

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "model/model_subsystem.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int MAX_SHIPS = 400;
constexpr int MAX_SHIP_OBJS = 400;
constexpr int MAX_PLAYERS_PER_SHIP = 12; // per-player slots of a ship record
constexpr int MAX_DAMAGE_SLOTS = 32;
constexpr int MAX_SHIP_HITS = 8;
constexpr int SHIP_BANK_PRIMARIES = 3;
constexpr int SHIP_BANK_SECONDARIES = 4;
constexpr int SHIP_CONTRAILS = 24;
constexpr int MAX_SECONDARY_FIRE_POINTS = 25;

// Clean-up modes of ship_cleanup (bit values).
constexpr int SHIP_VANISHED = 1 << 0;
constexpr int SHIP_DESTROYED = 1 << 1;
constexpr int SHIP_DEPARTED_WARP = 1 << 2;
constexpr int SHIP_DEPARTED_BAY = 1 << 3;
constexpr int SHIP_DEPARTED = SHIP_DEPARTED_WARP | SHIP_DEPARTED_BAY;
constexpr int SHIP_DESTROYED_REDALERT = 1 << 4;
constexpr int SHIP_DEPARTED_REDALERT = 1 << 5;

class object;
class ship_subsys;
struct submodel_instance;
struct trail;

// A ship's (or a turret's) weapon banks. Stamps "due" are made with a delay
// of 0; "never" is 0.
struct ship_weapon_state {
    int num_primary_banks = 0;
    int num_secondary_banks = 0;
    int num_tertiary_banks = 0;
    int primary_bank_weapons[SHIP_BANK_PRIMARIES];
    int secondary_bank_weapons[SHIP_BANK_SECONDARIES];
    int primary_model_state[SHIP_BANK_PRIMARIES];
    ubyte primary_flags[SHIP_BANK_PRIMARIES] = {};
    int current_primary_bank = 0;
    int current_secondary_bank = 0;
    int current_tertiary_bank = 0;
    int previous_primary_bank = 0;
    int previous_secondary_bank = 0;
    stamp next_primary_fire_stamp[SHIP_BANK_PRIMARIES];
    stamp last_primary_fire_stamp[SHIP_BANK_PRIMARIES];
    stamp next_secondary_fire_stamp[SHIP_BANK_SECONDARIES];
    stamp last_secondary_fire_stamp[SHIP_BANK_SECONDARIES];
    stamp primary_sound_stamp[SHIP_BANK_PRIMARIES];
    int primary_bank_ammo[SHIP_BANK_PRIMARIES] = {};
    int primary_bank_start_ammo[SHIP_BANK_PRIMARIES] = {};
    int primary_bank_capacity[SHIP_BANK_PRIMARIES] = {}; // cargo units
    int primary_next_slot[SHIP_BANK_PRIMARIES] = {};
    float fof_cooldown[SHIP_BANK_PRIMARIES] = {};
    // When each primary bank may next take ammunition from a support ship.
    stamp primary_bank_rearm_time[SHIP_BANK_PRIMARIES];
    int primary_slot_count[SHIP_BANK_PRIMARIES];
    int secondary_bank_ammo[SHIP_BANK_SECONDARIES] = {};
    int secondary_bank_start_ammo[SHIP_BANK_SECONDARIES] = {};
    int secondary_bank_capacity[SHIP_BANK_SECONDARIES] = {}; // cargo units
    int secondary_next_slot[SHIP_BANK_SECONDARIES] = {};
    stamp secondary_stamps[SHIP_BANK_SECONDARIES];
    int tertiary_bank_ammo = 0;
    int tertiary_bank_capacity = 0;
    int live_detonatable_count = 0;
    stamp detonation_stamp = 0;
    int ai_class = 0;
    int flags = 0; // SW_FLAG_*
    int primary_animation_state[SHIP_BANK_PRIMARIES] = {};
    int secondary_animation_state[SHIP_BANK_SECONDARIES] = {};
    stamp primary_animation_done[SHIP_BANK_PRIMARIES];
    stamp secondary_animation_done[SHIP_BANK_SECONDARIES];
    int primary_burst_counter[SHIP_BANK_PRIMARIES] = {};
    int secondary_burst_counter[SHIP_BANK_SECONDARIES] = {};
    int primary_burst_seed[SHIP_BANK_PRIMARIES] = {};
    int secondary_burst_seed[SHIP_BANK_SECONDARIES] = {};
    int primary_external_point[SHIP_BANK_PRIMARIES] = {};
    int secondary_external_point[SHIP_BANK_SECONDARIES] = {};
    // Position in the substitution pattern of each bank's weapon class.
    int primary_bank_pattern_index[SHIP_BANK_PRIMARIES] = {};
    int secondary_bank_pattern_index[SHIP_BANK_SECONDARIES] = {};

    // The defaults, with new primary burst seeds.
    ship_weapon_state();
};

// Weapon state flags: a turret may fire its beams, a turret is locked, a
// turret fires only at tagged targets, the secondary trigger is held.
constexpr int SW_FLAG_BEAM_FREE = 1 << 0;
constexpr int SW_FLAG_TURRET_LOCK = 1 << 1;
constexpr int SW_FLAG_TAGGED_ONLY = 1 << 2;
constexpr int SW_FLAG_TRIGGER_LOCK = 1 << 3;

// Turret firing animation positions (ship_subsys::turret_animation_position).
constexpr int TURRET_ANIMATION_NONE = 0;
constexpr int TURRET_ANIMATION_READY = 2;

// The defaults, with three new primary burst seeds.
void ship_weapon_state_clear(ship_weapon_state* swp);
// A 32-bit random number made of three draws of the basic generator.
int ship_new_burst_seed();

// One target a ship's locking missiles acquire.
struct lock_slot {
    object* obj = nullptr;
    ship_subsys* subsys = nullptr;
    bool locked = false;
    float lock_time = -1.0f; // lock progress
    int indicator_x = 0;
    int indicator_y = 0;
    int indicator_start_x = 0;
    int indicator_start_y = 0;
    // What the HUD's lock gauge draws: the locked point in the world, the
    // target's point in the indicator's frame, whether the indicator shows,
    // and the seconds its lock and spin animations have run.
    vec3d lock_pos = vmd_zero_vector;
    int target_x = 0;
    int target_y = 0;
    bool indicator_visible = false;
    float lock_anim_time = 0.0f;
    float spin_anim_time = 0.0f;
};
void lock_slot_clear(lock_slot* slot);

// Owns one warp effect of a ship; a copy of a ship record owns none.
class warp_effect_ptr {
public:
    warp_effect_ptr() = default;
    warp_effect_ptr(const warp_effect_ptr&) {}
    warp_effect_ptr& operator=(const warp_effect_ptr& other)
    {
        if (this != &other) {
            m_effect.reset();
        }
        return *this;
    }
    warp_effect_ptr(warp_effect_ptr&&) noexcept = default;
    warp_effect_ptr& operator=(warp_effect_ptr&&) noexcept = default;

    WarpEffect* get() const { return m_effect.get(); }
    WarpEffect* operator->() const { return m_effect.get(); }
    explicit operator bool() const { return m_effect != nullptr; }
    void reset(WarpEffect* effect = nullptr) { m_effect.reset(effect); }

private:
    std::unique_ptr<WarpEffect> m_effect;
};

// A hull hit that sparks: a point fixed to the ship or to the submodel that
// was hit, from which the class's spews are emitted.
struct ship_spark {
    vec3d pos = vmd_zero_vector; // in the submodel's frame, or the ship's for the hull
    int submodel_num = -1;       // -1: the hull
    stamp end_time = 0;          // when it stops emitting; 0 never
};

// One afterburner trail emitter (model coordinates).
struct afterburner_trail_point {
    vec3d pos = vmd_zero_vector;
    float width = 0.0f;
    float alpha = 0.0f;
    float life = 0.0f;
    float spread = 0.0f;
    int faded_out_sections = 0;
    int bitmap = -1;
};

// A ship's totals of one subsystem type.
struct ship_subsys_type_total {
    int count = 0;
    float max_hits = 0.0f;
    float current_hits = 0.0f;
};

struct subsystem_definition;

namespace Ship {
// Flags of a ship's subsystem (ship_subsys::flags), by bit number.
enum class Subsystem_Flags : int {
    Cargo_revealed = 0,
    Untargetable = 1,
    No_subsystem_targeting = 2,
    Has_fired = 3, // the turret has fired
    Fov_required = 4,
    Fov_edge_check = 5,
    No_replace = 6,
    No_live_debris = 7,
    Allow_vanishing = 8,
    Ignore_if_dead = 9,
    Rotates_with_sound = 10, // the rotation sound may play (a rotating submodel; locked and freed by operators)
    Damage_as_hull = 11,
    No_aggregate = 12,
    Play_sound_for_player = 13,
    No_disappear = 14,
    Autorepair_if_disabled = 15,
    No_autorepair_if_disabled = 16,
    NUM_VALUES = 64,
};
} // namespace Ship
using ship_subsys_flagset =
    flagset<Ship::Subsystem_Flags, static_cast<std::size_t>(Ship::Subsystem_Flags::NUM_VALUES)>;

// Bits of ship_subsys::sound_flags: which of the subsystem's sounds are
// attached to its ship's object.
constexpr int SSSF_ALIVE = 1 << 0;
constexpr int SSSF_DEAD = 1 << 1;
constexpr int SSSF_ROTATE = 1 << 2;          // the rotation sound ("$RotationSnd:")
constexpr int SSSF_TURRET_ROTATION = 1 << 3; // the turret base and gun rotation sounds

// One subsystem of a ship: its state, linked into the ship's circular list
// (or the free list of the subsystem pool).
class ship_subsys {
public:
    ship_subsys* next = nullptr;
    ship_subsys* prev = nullptr;

    subsystem_definition* system_info = nullptr; // the class's definition, not owned
    int parent_objnum = -1;                      // the ship's object
    char sub_name[NAME_LENGTH] = {};
    float current_hits = 0.0f; // in the editor a percentage of damage
    float max_hits = 0.0f;
    // Percent of max_hits below which no single hit pushes it; 0 none.
    int subsys_guardian_threshold = 0;
    ship_subsys_flagset flags;
    int armor_type = -1;
    vec3d turret_normal = vmd_zero_vector;
    stamp next_aim_stamp = 1;
    stamp next_fire_check_stamp = 1;
    int turret_next_fire_pos = 0;
    int max_turrets_per_bomb = 0;
    int max_turrets_per_target = 0;
    stamp turret_stamp = 1;
    vec3d turret_aim_point = vmd_zero_vector;
    int turret_enemy_objnum = -1;
    int turret_enemy_sig = -1;
    int targeted_subsys_index = -1;
    float awacs_intensity = 0.0f;
    float awacs_radius = 0.0f;
    ship_weapon_state weapons;
    // Instances of the definition's submodel and of the turret's gun submodel
    // (when it differs) in the ship's model instance; not owned.
    submodel_instance* submodel_instance_1 = nullptr;
    submodel_instance* submodel_instance_2 = nullptr;
    // Until when electronics hits disrupt it.
    stamp disruption_stamp = 1;
    int cargo_index = 0;
    int cargo_revealed_time = 0;
    // Entry of Triggered_rotations, -1 for none.
    int animation_record = -1;
    int sound_flags = 0; // SSSF_*
    matrix turret_orientation = vmd_identity_matrix;
    int target_priorities[32];
    int num_target_priorities = 0;
    float rof_scale = 1.0f;
    // A turret's optimum range and preference for its current facing (the
    // class's until a formula sets them), and the order of the target kinds
    // it prefers (0 bombs, 1 ships, 2 asteroids; -1 an empty slot).
    float optimum_range = 0.0f;
    float favor_current_facing = 0.0f;
    int turret_targeting_order[3] = {0, 1, 2};
    int turn_rate = 0;
    int subsystem_ai_class = 0;
    // Set by scripts: they choose this turret's target, not the AI.
    bool scripting_target_override = false;

    // Turret aiming: when the turret goes back to rest, how far each part
    // still turned this frame (0..1, for the rotation sounds), and the angle
    // still to go to the target.
    int turret_idle_stamp = 0;
    float base_turn_fraction = 0.0f;
    float gun_turn_fraction = 0.0f;
    float aim_error = 0.0f;
    // Two axes across the turret base (ship frame) that its field of view
    // is measured against.
    vec3d turret_base_ref[2] = {};

    // The turret's pending swarm salvoes: turret swarm slot numbers, oldest
    // first.
    int turret_swarm_info_index[MAX_TFP] = {};
    int turret_swarm_num = 0;

    // Turret firing: the enemy's subsystem it aims at (null: the enemy
    // itself), the seconds its enemy has been in range, the last fire
    // direction and weapon class, its firing animation state and when that
    // animation is done.
    ship_subsys* targeted_subsys = nullptr;
    float turret_time_enemy_in_range = 0.0f;
    vec3d turret_last_fire_direction = vmd_zero_vector;
    int last_fired_weapon_info_index = -1;
    int turret_animation_position = 0; // TURRET_ANIMATION_*
    stamp turret_animation_done_time = 0;
    // The turret's delayed picture of its enemy: position, velocity, and the
    // mission time of its next update.
    vec3d last_aim_enemy_pos = vmd_zero_vector;
    vec3d last_aim_enemy_vel = vmd_zero_vector;
    fix next_aim_pos_time = 0;
    // The point of a big enemy's hull it attacks (enemy's frame) and when it
    // picks a new one.
    stamp turret_attack_point_stamp = 1;
    vec3d turret_attack_point_local = vmd_zero_vector;

    ship_subsys();
};

// The defaults, leaving the list links alone.
void ship_subsys_clear(ship_subsys* ss);

// The sentinel of a subsystem list: empty when made, and a copy of a ship
// gets an empty list of its own (the subsystems stay with the original).
struct ship_subsys_list_head : ship_subsys {
    ship_subsys_list_head() { next = prev = this; }
    ship_subsys_list_head(const ship_subsys_list_head&) : ship_subsys_list_head() {}
    ship_subsys_list_head& operator=(const ship_subsys_list_head&)
    {
        next = prev = this;
        return *this;
    }
};

// One "$Status Description:" line of a mission entry: the positions of its
// three names in the reader's status name lists, -1 for a name not there.
struct ship_status_entry {
    int description = -1;
    int kind = -1;
    int target = -1;
};

class ship {
public:
    int objnum = -1; // -1: the record is free
    int ai_index = -1;
    int ship_info_index = -1;
    int hotkey = -1;
    // Non-zero: the render queue hands the ship to its caller to draw later
    // instead of drawing it in its first pass. Nothing sets it yet.
    ubyte deferred_draw = 0;
    int escort_priority = 0;
    // The editor's ship groups, one bit per group (group n is bit n - 1);
    // kept in mission files as "+Group:".
    int group = 0;
    int score = 0;
    float assist_score_share = 0.0f;
    int respawn_priority = 0;
    ubyte death_explosion_started = 0;
    ubyte death_marker = 0;
    ubyte cargo_index = 0; // bit 6 is a flag: mask with 0xBF
    sbyte wingman_status_wing = -1;
    sbyte wingman_status_position = -1;
    int alt_class_name_index = -1;
    int callsign_index = -1;
    sbyte targeting_laser_bank = -1;
    ubyte corkscrew_missiles_pending = 0;
    int corkscrew_bank = -1;
    ship_subsys* last_fired_turret = nullptr; // the turret that fired last, not owned
    stamp final_death_time = 0;
    // The death roll: the second death stamp (set with final_death_time), when
    // the next death-roll fireball is due, whether the explosion before the
    // end happened, the wreck's spin and the death-roll sound instance.
    stamp end_death_time = 0;
    stamp next_fireball = 0;
    int pre_death_explosion_happened = 0;
    vec3d deathroll_rotvel = vmd_zero_vector;
    int death_roll_snd = -1;
    vec3d death_explosion_position = vmd_zero_vector;
    warp_effect_ptr warpin_effect;
    warp_effect_ptr warpout_effect;
    int warpin_params = -1;
    int warpout_params = -1;
    int num_hits = 0;    // sparks in use
    int shield_hits = 0; // queued shield hits (the shield effect)
    int next_spark_stamp = 0;
    ship_spark sparks[MAX_SHIP_HITS];
    int explosion_outer_radius = -1; // -1: the class's
    float ship_max_shield_strength = 0.0f;
    float ship_max_hull_strength = 0.0f;
    float max_shield_recharge = 0.0f;
    float max_shield_regen_rate = 0.0f;
    float max_weapon_regen_rate = 0.0f;
    char ship_name[NAME_LENGTH] = {};
    QRT_string display_name;
    int team = 0;
    int cargo_revealed_time = 0;
    int arrival_location = 0;
    int arrival_distance = 0;
    int arrival_anchor = -1;
    int arrival_path_mask = 0;
    int arrival_cue = -1; // s-expression node
    int arrival_delay = 0;
    int departure_location = 0;
    int departure_anchor = -1;
    int departure_path_mask = 0;
    int departure_cue = -1; // s-expression node
    int departure_delay = 0;
    int wingnum = -1;
    int accepted_orders = 0;
    int ship_guardian_threshold = 0; // hull the ship cannot be damaged below; 0 none
    // The circular subsystem list; its entries come from the subsystem pool.
    ship_subsys_list_head subsys_list;
    ship_subsys* last_targeted_subsystem[MAX_PLAYERS_PER_SHIP] = {};
    ship_subsys_type_total subsystem_type_totals[SUBSYSTEM_MAX];
    int subsys_disrupted_flags = 0; // bit per subsystem type
    int ets_shield_index = 4;
    int ets_weapon_index = 4;
    int ets_engine_index = 4;
    float weapon_energy = 0.0f;
    // Energy the direct transfers moved, waiting to be applied: shield
    // strength and weapon energy.
    float target_shields_delta = 0.0f;
    float target_weapon_energy_delta = 0.0f;
    // When the energy transfer system next looks after the ship; -1 never.
    stamp ets_management_stamp = -1;
    float current_max_speed = 0.0f;
    ship_flagset flags;
    float afterburner_fuel = 0.0f;
    float afterburner_fuel_at_engage = 0.0f;
    int afterburner_stop_time = 0;
    int countermeasures_left = 0;
    int current_cmeasure = -1;
    stamp cmeasure_fire_stamp = 1;
    ship_weapon_state weapons;
    std::vector<vec3d> shield_points;
    std::vector<lock_slot> missile_locks;
    std::vector<lock_slot> missile_locks_firing;
    int swarm_missiles_pending = 0;
    int swarm_bank = -1;
    int num_turret_swarm_info = 0; // pending turret swarm salvoes of all turrets
    int object_list_node = -1;
    float damage_by_attacker[MAX_DAMAGE_SLOTS] = {};
    int damage_attacker_signature[MAX_DAMAGE_SLOTS];
    float total_damage_received = 0.0f;
    int persona_index = -1;
    int special_warpout_objnum = -1; // the object whose portal the ship leaves by, -1 its own
    int creation_time = 0;
    int time_first_tagged = 0;
    // Written by the radar plotter: the mission time (16.16 seconds) since
    // which the ship shows on radar and of its last contact (-1 none), and its
    // radar status now and at that contact (2: shown distorted).
    fix radar_visible_since = -1;
    fix radar_last_contact = -1;
    int radar_visibility_status = 0;
    int radar_last_status = 0;
    float emp_intensity = -1.0f;
    float emp_decay = 0.0f;
    trail* contrail_trails[SHIP_CONTRAILS] = {};
    float tag_total = 0.0f; // seconds of the last level 1 tag
    float tag_time_left = -1.0f;
    float level2_tag_total = 0.0f;
    float tag_level2_time_left = -1.0f;
    // Fighter bays. On a ship using a bay: the bay path slot, whether it uses
    // the bay and the bay's ship. On a ship with a bay: its doors' state
    // (closed, opening, open), when their opening ends, and the number of
    // ships using it.
    ubyte bay_doors_launched_from = 0;
    ubyte bay_doors_wanting_open = 0;
    int bay_doors_parent_shipnum = -1;
    int bay_doors_status = 0;
    stamp bay_doors_anim_done_time = 0;
    int bay_doors_need_open = 0;
    int warp_portal_objnum = -1;
    int warpout_portal_objnum = -1;
    int was_firing[SHIP_BANK_PRIMARIES] = {};
    int primitive_sensor_range = 10000;
    std::vector<int> replacement_textures; // empty, or 64 maps x 8 slots of bitmap handles
    int current_viewpoint = -1;
    trail* afterburner_trails[SHIP_CONTRAILS] = {};
    afterburner_trail_point afterburner_trail_points[SHIP_CONTRAILS];
    int ab_count = 0;
    std::vector<bool> glow_bank_on;
    int last_fired_point[SHIP_BANK_PRIMARIES] = {};
    float secondary_reload_fraction[SHIP_BANK_SECONDARIES][MAX_SECONDARY_FIRE_POINTS];
    float barrel_spin_rate[SHIP_BANK_PRIMARIES] = {};
    float barrel_angle[SHIP_BANK_PRIMARIES] = {};
    int hull_armor_type = -1;
    int shield_armor_type = -1;
    int collision_damage_type = -1;
    int debris_damage_type = -1;
    ushort debris_net_signature = 0;
    int model_instance_num = -1;
    int created_mission_time = 0;
    QRT_string texture_set;
    QRT_string team_color;
    float autoaim_fov = 0.0f;
    // The turret a fighter beam bank fires through, and its definition.
    ship_subsys fighter_beam_turret;
    subsystem_definition fighter_beam_turret_info;
    ubyte awacs_warning_flag = 0; // bit 0: the quarter-hull report sent, bit 1: the three-quarter one

    bool use_special_explosion = false;
    int special_exp_inner = 0;
    int special_exp_outer = 0;
    int special_exp_damage = 0;
    int special_exp_blast = 0;
    bool use_shockwave = false;
    int special_exp_shockwave_speed = 0;
    int special_exp_death_roll_time = 0; // 0: none given
    // The hull and shield strengths the mission sets for this ship alone; 0
    // and -1 when it sets none (the class's count).
    int special_hitpoints = 0;
    int special_shield = -1;

    // The mission's alternate classes of the ship, kept by the editor only.
    std::vector<alt_class> alternate_classes;
    // The mission entry's status lines and miscellaneous properties, kept by
    // the editor only, to be written back as they were read.
    std::vector<ship_status_entry> status_entries;
    QRT_string misc_properties;
    // The colour (an IFF colour index, -1 for the team's own) in which a ship
    // of team [observer] sees this ship as a ship of team [observed].
    int ship_iff_color[10][10];

    // A team colour change under way: the colour blended towards, when it
    // began (mission time) and over how many milliseconds.
    QRT_string secondary_team_color;
    fix team_change_timestamp = 0;
    int team_change_time = 0;
    // The shader effect shown on the ship: its index into Ship_effects, how
    // long it lasts and when it began (milliseconds), and whether it runs.
    int shader_effect_num = 0;
    int shader_effect_duration = 0;
    int shader_effect_timestamp = 0;
    bool shader_effect_active = false;

    ship();

    // Whether the ship is in a stage of its warp-in arrival: stage 0 the
    // first, 1 the second, 2 either; with dock_leader_or_single_only the
    // stages of ships docked to an arriving leader do not count.
    bool is_arriving(int arrival_stage = 2, bool dock_leader_or_single_only = false) const;
};

extern ship Ships[MAX_SHIPS];

// Every field at its default; the warp effects the record owns are destroyed.
void ship_record_clear(ship* shipp);

// The per-mission reset of the ship instances: every record free, the wings
// unnamed, the standard wing names back, the registry, the exited list and the
// ship object list empty.
void ships_reset_for_mission();

// Links sub at the end of the ship's subsystem list.
void ship_subsys_list_append(ship* shipp, ship_subsys* sub);
// Unlinks every subsystem of the ship (they are not freed).
void ship_subsys_list_clear(ship* shipp);

// ---- The ship object list ----

// A node of the list; a cleared node has next null and prev all bits set.
struct ship_obj_node {
    ship_obj_node* next = nullptr;
    ship_obj_node* prev = nullptr;
    int flags = 0; // SHIP_OBJ_USED
    int objnum = -1;
};
constexpr int SHIP_OBJ_USED = 1 << 0;
// The sentinel of the circular list of the mission's ship objects.
extern ship_obj_node Ship_object_list;

void ship_obj_list_init();
// The node index of objnum, appended at the tail; -1 (after an error report)
// when all 400 nodes are taken.
int ship_obj_list_add(int objnum);
void ship_obj_list_remove(int index);
ship_obj_node* ship_obj_node_get(int index);
void ship_obj_node_clear(int index);

// ---- The ship registry ----

enum ship_registry_status : int {
    Registry_not_arrived = 0,
    Registry_present = 1,
    Registry_exited = 2,
};

class parse_object;

// One ship name known to the mission, through the ship's life.
struct ship_registry_record {
    int status = Registry_not_arrived;
    char name[NAME_LENGTH] = {};
    parse_object* p_objp = nullptr;
    object* objp = nullptr;
    ship* shipp = nullptr;
    int cleanup_mode = 0;
    int exited_index = -1;
};

// 32-bit FNV-1a over the bytes of a name.
struct ship_registry_hash {
    std::size_t operator()(const std::string& name) const;
};

extern std::vector<ship_registry_record> Ship_registry_entries;
extern std::unordered_map<std::string, int, ship_registry_hash> Ship_registry_map;

// The registry record of that name, null when it is unknown.
ship_registry_record* ship_registry_find(const char* name);
// Appends a record and maps its name; the mission reader uses it for ships not
// yet arrived. Returns the record's index.
int ship_registry_add(const ship_registry_record& record);

// ---- Ships that left the mission ----

struct exited_ship_record {
    char ship_name[NAME_LENGTH] = {};
    QRT_string display_name;
    int obj_signature = 0;
    int ship_class = -1;
    int team = 0;
    exit_flagset flags;
    int time = 0; // mission time, 16.16 seconds
    int hull_strength = 0;
    int cargo_revealed_time = 0;
    ubyte cargo_index = 0;
    float damage_by_attacker[MAX_DAMAGE_SLOTS] = {};
    int damage_attacker_signature[MAX_DAMAGE_SLOTS] = {};
};
extern std::vector<exited_ship_record> Exited_ship_list;

// Records the ship as having left for reason (an Exit_Flags number).
void ship_record_exit(const ship* shipp, int reason);
// Index of the first record of that name (without regard to case), -1 none.
int exited_ship_index_by_name(const char* name);
// Index of the record of that object signature, -1 none.
int ship_find_exited_by_signature(int signature);

// ---- Leaving the mission ----

// Settles everything that refers to the ship before its object (already
// flagged Should_be_dead) is deleted.
void ship_cleanup(int shipnum, int cleanup_mode);
// "SHIP_VANISHED", "SHIP_DEPARTED_WARP", "SHIP_DEPARTED_BAY",
// "SHIP_DEPARTED_REDALERT", else "SHIP_DEPARTED".
const char* ship_cleanup_mode_name(int mode);
struct wing;
// Removes the ship from its wing; the wing may become gone.
void ship_wing_cleanup(int shipnum, wing* wingp);
// The ship and everything docked to it leave the mission (method 1: vanish).
void ship_depart_with_docked_group(int shipnum, int method);
// Releases cargo_objp, docked directly to objp, without the undocking
// procedure, and pushes it away.
void object_jettison_cargo(object* objp, object* cargo_objp, float jettison_speed, bool jettison_new);
// Counts a destroyed ship of the class's type.
void ship_type_count_destroyed(int ship_class);

// Totals and destroyed counts per ship type.
struct ship_type_count {
    int total = 0;
    int killed = 0;
};
extern std::vector<ship_type_count> Ship_type_counts;

// Releases the record of a ship object being deleted (obj_delete).
void ship_release_record(object* objp);

// ---- Lock slots ----

bool ship_has_any_lock(const ship* shipp);
void ship_rebuild_firing_locks(ship* shipp);
