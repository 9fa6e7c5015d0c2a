// Model subsystems: the subsystem definitions a ship class lists, which the
// model reader matches by name with the submodels and special points that a
// model file marks as subsystems, and the free-form property texts of model
// files that carry those marks and every other per-item setting.
#pragma once

#include "gamesnd/gamesnd.h"
#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <optional>

struct engine_wash_info;
struct queued_animation;

// Kinds of subsystem, decided from the subsystem's name in the model.
enum : int {
    SUBSYSTEM_NONE = 0,
    SUBSYSTEM_ENGINE = 1,
    SUBSYSTEM_TURRET = 2,
    SUBSYSTEM_RADAR = 3,
    SUBSYSTEM_NAVIGATION = 4,
    SUBSYSTEM_COMMUNICATION = 5,
    SUBSYSTEM_WEAPONS = 6,
    SUBSYSTEM_SENSORS = 7,
    SUBSYSTEM_SOLAR = 8,
    SUBSYSTEM_GAS_COLLECT = 9,
    SUBSYSTEM_ACTIVATION = 10,
    SUBSYSTEM_UNKNOWN = 11,
    SUBSYSTEM_MAX = 12,
};

// Turret firing points kept per turret.
constexpr int MAX_TFP = 10;
// Target priority groups per subsystem.
constexpr int MAX_SUBSYS_TARGET_PRIORITIES = 32;

namespace Model {

// Flags of a subsystem definition: 0 to 7 come from the model, the rest from
// the ship class table.
enum class Subsystem_Flags : int {
    Rotates = 0,
    Stepped_rotate = 1,
    Model_reserved_2 = 2,
    Crewspot = 3,
    Turret_matrix = 4,
    Model_reserved_5 = 5,
    Pbank_rotate = 6,
    Triggered = 7,
    Untargetable = 8,
    Carry_no_damage = 9,
    Use_multiple_guns = 10,
    Fire_on_normal = 11,
    Check_hull = 12,
    Fixed_firingpoints = 13,
    Salvo = 14,
    Fire_on_target = 15,
    No_ss_targeting = 16,
    Reset_when_idle = 17,
    Turret_base_fov = 18,
    Table_reserved_19 = 19,
    Carry_shockwave = 20,
    Allow_landing = 21,
    Fov_edge_check = 22,
    Fov_required = 23,
    No_replace = 24,
    No_live_debris = 25,
    Ignore_if_dead = 26,
    Allow_vanishing = 27,
    Damage_as_hull = 28,
    Starts_locked = 29,
    No_aggregate = 30,
    Wait_for_animation = 31,
    Play_sound_for_player = 32,
    Only_target_if_can_fire = 33,
    No_disappear = 34,
    Collide_submodel = 35,
    Allow_destroyed_rotation = 36,
    Turret_use_ammo = 37,
    Autorepair_if_disabled = 38,
    No_autorepair_if_disabled = 39,
    Share_fire_direction = 40,
    No_damage_spew = 41,
    No_impact_debris = 42,

    NUM_VALUES
};

} // namespace Model

using subsystem_flagset = flagset<Model::Subsystem_Flags, static_cast<std::size_t>(Model::Subsystem_Flags::NUM_VALUES)>;

// Timing of a subsystem that turns in steps ("$stepped").
struct stepped_rotation_record {
    int num_steps = 0;
    float fraction = 0.0f;       // share of each step spent accelerating
    float t_transit = 0.0f;      // seconds per step
    float t_pause = 0.0f;        // seconds between steps
    float max_turn_rate = 0.0f;  // radians per second
    float max_turn_accel = 0.0f; // radians per second squared
};

// One subsystem as a ship class defines it and its model places it. The
// fields marked "model" are written when the class's model is loaded; the
// others come from the ship class table. The defaults are those of a reset.
struct subsystem_definition {
    subsystem_flagset flags;
    char name[NAME_LENGTH] = {};        // model: "$name" property or the model's name
    char subobj_name[NAME_LENGTH] = {}; // the table's name, then the model's spelling
    char alt_subsystem_name[NAME_LENGTH] = {};
    char alt_damage_popup_name[NAME_LENGTH] = {};
    int subobj_num = -1; // model: submodel number, -1 for a special point
    int model_num = -1;  // model: model id
    int type = SUBSYSTEM_NONE;
    vec3d pnt = vmd_zero_vector; // model: position
    float radius = 0.0f;         // model
    float max_hits = 0.0f;
    int armor_type = -1;
    char crewspot[NAME_LENGTH] = {}; // model
    vec3d turret_norm = vmd_zero_vector;
    matrix turret_matrix = vmd_zero_matrix;
    float turret_fov = 0.0f; // model: cosine of half the field of view
    float barrel_elevation = 0.0f;
    float turret_base_fov = 0.0f;
    int turret_num_firing_points = 0;
    vec3d turret_firing_points[MAX_TFP] = {};
    int turret_gun_submodel = -1;
    float turret_turn_rate = 0.0f;
    gamesnd_id turret_base_rotation_sound;
    float turret_base_sound_volume = 0.0f;
    gamesnd_id turret_gun_rotation_sound;
    float turret_gun_sound_volume = 0.0f;
    gamesnd_id alive_sound;
    gamesnd_id dead_sound;
    gamesnd_id rotation_sound;
    engine_wash_info* engine_wash = nullptr; // an entry of the engine wash table, not owned
    float turn_rate = 0.0f;                  // model: radians per second
    int pbank = 0;                           // model: "$pbank"
    std::optional<stepped_rotation_record> stepped_rotation; // model
    float awacs_intensity = 0.0f;
    float awacs_radius = 0.0f;
    int primary_banks[3] = {-1, -1, -1};
    int primary_bank_capacity[3] = {};
    int secondary_banks[4] = {-1, -1, -1, -1};
    int secondary_bank_capacity[4] = {};
    int path_num = -1; // model: the subsystem's path, -2 when the model has none
    int n_triggers = 0;
    queued_animation* triggers = nullptr; // owned by the ship class that reads them
    int turret_reset_delay = 0;
    int target_priority[MAX_SUBSYS_TARGET_PRIORITIES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int num_target_priorities = 0;
    float optimum_range = 0.0f;
    float direction_preference = 0.0f;
    float rof_multiplier = 0.0f;
    int max_turrets_per_bomb = 0;
    int max_turrets_per_target = 0;
};

// ---- Property texts ----

// The value after a key: from position, blanks and '=' are skipped, then the
// text up to the first control character is copied into dest (capacity
// bytes, terminated).
void model_prop_value(const char* position, char* dest, int capacity);

// The index of the first of the keys (tried in order) that occurs in props, or
// -1. out_position, when given, is set just past the key and its separator
// (never past the end of the text).
int model_prop_find_first(const char* props, const char** out_position, int count, ...);
int model_prop_find_first(const char* props, const char* key);
int model_prop_find_first(const char* props, const char** out_position, const char* key1, const char* key2,
    const char* key3);

// Three decimal numbers separated by commas from position on, after blanks,
// '=' and ':'; bracketed: enclosed in "{}" or "[]". out is written only when
// all three were read.
bool model_prop_vector(const char* position, vec3d* out, bool bracketed);

// ---- Matching with the ship class ----

// Matches one model subsystem (a submodel, or a special point with subobj_num
// -1) with the class's definitions by name, and writes what the model gives
// into the definition it matches. False when its properties are refused.
bool model_subsystem_match(int n_subsystems, subsystem_definition* subsystems, float radius, int subobj_num,
    const vec3d* pnt, const char* props, const char* name, int model_id);

// The subsystem properties of a matched definition. False when the text asks
// for something no model may ask for (reported); the model is then refused.
bool model_subsystem_parse_props(subsystem_definition* definition, int model_id, const char* props, const char* name);

void model_subsystem_reset(subsystem_definition* definition);

// Copies the model's side of each source definition into the destination
// definition of the same name.
void model_subsystem_copy(int count, subsystem_definition* dest_definitions,
    const subsystem_definition* source_definitions);

// The kind of a subsystem named so in a model.
int model_subsystem_type_of_name(const char* name);
