// Ship classes: the class record that every ship of a mission refers to, the
// class table read from "ships.tbl" and "*-shp.tbm" with its templates, and
// the start-up that reads the object type and ship class tables. Main thread
// only.
#pragma once

#include "ship/ship_flags.h"

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "graphics/generic/generic.h"
#include "math/vecmat.h"
#include "weapon/shockwave.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class HudGauge;
struct subsystem_definition;

constexpr int MAX_SHIP_PRIMARY_BANKS = 3;
constexpr int MAX_SHIP_SECONDARY_BANKS = 4;
constexpr int MAX_SHIP_WEAPONS = MAX_SHIP_PRIMARY_BANKS + MAX_SHIP_SECONDARY_BANKS;
constexpr int MAX_SHIP_CONTRAILS = 24;
constexpr int MAX_MAN_THRUSTERS = 128;
constexpr int MAX_SHIP_DETAIL_LEVELS = 5;
// Subsystem definitions one class may hold.
constexpr int MAX_MODEL_SUBSYSTEMS = 200;
constexpr int MAX_REPLACEMENT_TEXTURES = 64;
constexpr int MAX_IFF_COLOR_TEAMS = 10;
constexpr int NUM_PLAYER_SOUND_OVERRIDES = 25;
// shield_icon_index of a class without a shield icon.
constexpr ubyte SHIELD_ICON_NONE = 255;

// One particle spew; a maximum count of 0 switches it off.
struct particle_spew_info {
    int min_count = 0;
    int max_count = 0;
    float min_radius = 0.0f;
    float max_radius = 0.0f;
    float min_lifetime = 0.0f;
    float max_lifetime = 0.0f;
    float min_velocity = 0.0f;
    float max_velocity = 0.0f;
    float normal_variance = 0.0f;
};

// Particles blown out of the thrusters.
struct thruster_particle_info {
    generic_animation bitmap;
    float min_radius = 0.0f;
    float max_radius = 0.0f;
    int max_created = 0;
    int min_created = 0;
    float variance = 0.0f;
};

// One contrail (model coordinates; life in seconds, spew time in ms).
struct ship_trail_info {
    vec3d offset = vmd_zero_vector;
    float start_width = 0.0f;
    float end_width = 0.0f;
    float start_alpha = 0.0f;
    float end_alpha = 0.0f;
    float max_life = 0.0f;
    int spew_time = 0;
    generic_image bitmap;
    int faded_out_sections = 0;
    float spread = 0.0f;
};

// One maneuvering thruster; use_flags has a bit per direction it fires for.
struct man_thruster {
    int use_flags = 0;
    gamesnd_id start_sound;
    gamesnd_id loop_sound;
    gamesnd_id stop_sound;
    int texture = -1;
    int texture_frames = 0;
    int texture_fps = 0;
    float length = 0.0f;
    float radius = 0.0f;
    vec3d position = vmd_zero_vector;
    vec3d normal = vmd_zero_vector;
};

// A render-target texture of the cockpit model that a HUD display draws into.
struct cockpit_display_info {
    QRT_string display_name;
    char texture[NAME_LENGTH] = {};
    char foreground[NAME_LENGTH] = {};
    char background[NAME_LENGTH] = {};
    int offset[2] = {0, 0};
    int size[2] = {0, 0};
};

// A model texture that ships of the class show in place of the model's own.
struct texture_replace {
    char ship_name[NAME_LENGTH] = {};
    char old_texture[NAME_LENGTH] = {};
    char new_texture[NAME_LENGTH] = {};
    int new_texture_id = -1;
    bool from_table = true;
};

// A weapon class that one or more banks may carry; bit i of bank_flags is
// set when bank i allows it.
struct allowed_weapon_entry {
    int weapon_class = -1;
    int bank_flags = 0;
};

// Arrival and departure data of one model path; the speed multipliers hold
// the smallest positive float while unset.
struct path_metadata {
    vec3d departure_rvec = vmd_zero_vector;
    float arrive_speed_mult = 0.0f;
    float depart_speed_mult = 0.0f;
};

// Landing, bounce and collision sounds; angles are stored as cosines.
struct ship_collision_physics {
    float both_small_bounce = 5.0f;
    float bounce = 5.0f;
    float friction = 0.0f;
    float rotation_factor = 0.2f;
    float landing_max_forward_vel = 0.0f;
    float landing_min_forward_vel = 0.0f;
    float landing_max_downward_vel = 0.0f;
    float landing_max_horizontal_vel = 0.0f;
    float landing_max_angle = 0.0f;
    float landing_min_angle = 0.0f;
    float landing_max_rotate_angle = 0.0f;
    float reorient_max_forward_vel = 0.0f;
    float reorient_min_forward_vel = 0.0f;
    float reorient_max_downward_vel = 0.0f;
    float reorient_max_horizontal_vel = 0.0f;
    float reorient_max_angle = 0.0f;
    float reorient_min_angle = 0.0f;
    float reorient_max_rotate_angle = 0.0f;
    float reorient_speed_mult = 1.0f;
    float landing_rest_angle = 0.0f;
    gamesnd_id landing_sound;
    gamesnd_id collision_sound_light;
    gamesnd_id collision_sound_heavy;
    gamesnd_id collision_sound_shielded;
};

// The fields of a ship class record, apart from the HUD gauges and the
// animations it owns.
// Texts of NAME_LENGTH hold at most 31 characters; the char* texts are owned
// (malloc), null when absent; subsystems is owned (new[]). Copying this part
// alone copies those pointers: only ship_info manages them.
struct ship_info_data {
    // Identity and descriptions.
    char name[NAME_LENGTH] = {};
    char display_name[NAME_LENGTH] = {};
    char short_name[NAME_LENGTH] = {};
    int species = 0;
    int ship_type_index = -1;
    char* type_text = nullptr;
    char* maneuverability_text = nullptr;
    char* armor_text = nullptr;
    char* manufacturer_text = nullptr;
    char* description = nullptr;
    char* tech_description = nullptr;
    char tech_title[NAME_LENGTH] = {};
    char* length_text = nullptr;
    char* gun_mounts_text = nullptr;
    char* missile_banks_text = nullptr;

    // Models; the model numbers are filled when the models load.
    char cockpit_pof_file[NAME_LENGTH] = {};
    vec3d cockpit_offset = vmd_zero_vector;
    char pof_file[NAME_LENGTH] = {};
    char pof_target_file[NAME_LENGTH] = {};
    char pof_file_techroom[NAME_LENGTH] = {};
    int detail_level_count = 1;
    int detail_distance[MAX_SHIP_DETAIL_LEVELS] = {};
    int collision_lod = -1;
    int cockpit_model_num = -1;
    int model_num = -1;
    int target_model_num = -1;
    int pof_target_lod = -1;

    // Movement.
    float density = 1.0f;
    float damp = 0.0f;
    float rotdamp = 0.0f;
    float banking_constant = 0.5f;
    vec3d max_velocity = vmd_zero_vector;
    vec3d player_min_velocity = vmd_zero_vector;
    vec3d max_rotation_rate = vmd_zero_vector; // radians per second
    vec3d rotation_time = vmd_zero_vector;     // seconds per full turn
    float mean_xy_rotation_time = 0.0f;
    float rear_velocity = 0.0f;
    float forward_accel = 0.0f;
    float forward_decel = 0.0f;
    float slide_accel = 0.0f;
    float slide_decel = 0.0f;
    int warp_in_params = -1;
    int warp_out_params = -1;
    ship_class_flagset flags;
    int ai_class = 0;
    float max_forward_speed = 0.0f;
    float max_backward_speed = 0.0f;
    float table_max_forward_speed = 0.0f;
    int impact_damage_type = -1;
    ship_collision_physics collision_physics;

    // Explosion, death and spews.
    shockwave_settings shockwave;
    int expl_propagates = 0;
    bool expl_splits_ship = false;
    float expl_visual_rad = -1.0f;
    float propagating_expl_radius_mult = 1.0f;
    float death_roll_expl_radius_mult = 1.0f;
    float death_fx_expl_radius_mult = 1.0f;
    float death_roll_expl_intensity_mult = 1.0f;
    float death_roll_rotation_mult = 1.0f;
    float death_roll_x_rotation_cap = 4.725f;
    float death_roll_y_rotation_cap = 4.725f;
    float death_roll_z_rotation_cap = 4.725f;
    int base_death_roll_time = 3000;
    int death_fx_expl_count = 6;
    int shockwave_count = 1;
    std::vector<int> explosion_animations;
    float vaporize_chance = 0.0f;
    particle_spew_info impact_spew{25, 30, 0.2f, 0.5f, 0.05f, 0.55f, 2.0f, 12.0f, 1.0f};
    particle_spew_info damage_spew{0, 1, 0.7f, 1.3f, 0.0f, 0.0f, 3.0f, 12.0f, 0.0f};
    particle_spew_info split_particles{40, 80, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f};
    particle_spew_info alternate_death_particles{15, 30, 30.0f, 100.0f, 2.0f, 12.0f, 50.0f, 350.0f, 2.0f};
    particle_spew_info death_particles{50, 100, 0.1f, 1.5f, 0.5f, 4.0f, 0.0f, 20.0f, 2.0f};
    int death_effect = -1;
    float debris_min_lifetime = -1.0f;
    float debris_max_lifetime = -1.0f;
    float debris_min_speed = -1.0f;
    float debris_max_speed = -1.0f;
    float debris_min_rotation_speed = -1.0f;
    float debris_max_rotation_speed = -1.0f;
    int debris_damage_type = -1;
    float debris_min_hitpoints = -1.0f;
    float debris_max_hitpoints = -1.0f;
    float debris_damage_mult = 1.0f;
    float debris_arc_fraction = 0.5f;
    gamesnd_id debris_ambient_sound{31};
    gamesnd_id debris_collision_sound_light;
    gamesnd_id debris_collision_sound_heavy;
    gamesnd_id debris_explosion_sound{88};

    // Subsystems.
    int n_subsystems = 0;
    subsystem_definition* subsystems = nullptr;

    // Energy and afterburner.
    float power_output = 0.0f;
    float max_overclock_speed = 0.0f;
    float max_weapon_energy = 0.0f;
    float shield_regen_rate = 0.0f;
    float weapon_regen_rate = 0.0f;
    float shield_to_weapon_quantity = 0.0f;
    float shield_to_weapon_efficiency = 0.0f;
    float shield_to_weapon_speed = 0.0f;
    float weapon_to_shield_quantity = 0.0f;
    float weapon_to_shield_efficiency = 0.0f;
    float weapon_to_shield_speed = 0.0f;
    vec3d aburn_max_vel = vmd_zero_vector;
    float aburn_for_accel = 0.0f;
    float aburn_fuel = 0.0f;
    float aburn_burn_rate = 0.0f;
    float aburn_rec_rate = 0.0f;
    float aburn_min_start_fuel = 10.0f;
    float aburn_min_fuel_to_burn = 0.0f;
    float aburn_cooldown_time = 0.0f;
    float aburn_max_reverse_vel = 0.0f;
    float aburn_rev_accel = 0.0f;

    // Weapons.
    int countermeasure_type = -1;
    int countermeasure_count = 0;
    int primary_bank_count = 0;
    int default_primary_banks[MAX_SHIP_PRIMARY_BANKS] = {-1, -1, -1};
    int primary_bank_capacity[MAX_SHIP_PRIMARY_BANKS] = {};
    int secondary_bank_count = 0;
    int default_secondary_banks[MAX_SHIP_SECONDARY_BANKS] = {-1, -1, -1, -1};
    int secondary_bank_capacity[MAX_SHIP_SECONDARY_BANKS] = {};
    bool show_primary_models[MAX_SHIP_PRIMARY_BANKS] = {};
    bool show_secondary_models[MAX_SHIP_SECONDARY_BANKS] = {};
    float weapon_model_draw_distance = 200.0f;
    float ship_recoil_modifier = 1.0f;

    // Hull and shields.
    float max_hull_strength = 100.0f;
    float shield_strength = 0.0f;
    float shield_auto_spread = 0.0f;
    bool shield_allow_bypass = false;
    int shield_spread_from_lod = -1;
    float shield_min_weapon_span = -1.0f;
    int shield_point_right = -1;
    int shield_point_front = -1;
    int shield_point_rear = -1;
    int shield_point_left = -1;
    float max_shield_recharge = 1.0f;
    float hull_repair_rate = 0.0f;
    float subsystem_repair_rate = -2.0f; // below -1: not set
    float support_hull_repair_rate = 0.15f;
    float support_shield_repair_rate = 0.2f;
    float support_subsystem_repair_rate = 0.15f;

    // Display and loadout.
    vec3d closeup_pos = vmd_zero_vector;
    float closeup_zoom = 0.5f;
    vec3d closeup_pos_targetbox = vmd_zero_vector;
    float closeup_zoom_targetbox = 0.5f;
    std::vector<allowed_weapon_entry> allowed_weapons;
    std::vector<ubyte> bank_restrictions;
    std::vector<std::vector<allowed_weapon_entry>> bank_allowed_weapons;
    ubyte shield_icon_index = SHIELD_ICON_NONE;
    char ship_icon[NAME_LENGTH] = {};
    angles model_icon_direction = {};
    char ship_anim[NAME_LENGTH] = {};
    char ship_overhead[NAME_LENGTH] = {};
    int selection_effect = 2;
    int briefing_icon = -1;
    int briefing_icon_with_cargo = -1;
    int briefing_wing_icon = -1;
    int briefing_wing_icon_with_cargo = -1;
    int score = 0;
    int scan_time = 2000;
    float scan_range_normal = 150.0f;
    float scan_range_capital = 300.0f;
    float ask_help_shield_percent = 0.1f;
    float ask_help_hull_percent = 0.3f;

    // Trails, thrusters and sounds.
    ship_trail_info contrails[MAX_SHIP_CONTRAILS];
    int ct_count = 0;
    ubyte shield_color[3] = {255, 255, 255};
    bool uses_team_colors = false;
    QRT_string default_team;
    generic_image trails_bitmap;
    float trails_width = 1.0f;
    float trails_alpha = 1.0f;
    float trails_life = 5.0f;
    float trails_spread = 0.0f;
    int trails_faded_out_sections = 0;
    generic_bitmap thruster_bitmap_1;
    generic_bitmap thruster_bitmap_1a;
    generic_image thruster_bitmap_2;
    generic_image thruster_bitmap_2a;
    generic_image thruster_bitmap_3;
    generic_image thruster_bitmap_3a;
    generic_image thruster_bitmap_distortion;
    generic_image thruster_bitmap_distortion_a;
    float thruster01_radius_factor = 1.0f;
    float thruster02_radius_factor = 1.0f;
    float thruster03_radius_factor = 1.0f;
    float thruster02_length_factor = 1.0f;
    float thruster_distortion_radius_factor = 2.0f;
    float thruster_distortion_length_factor = 2.0f;
    float thruster_glow_noise_mult = 1.0f;
    bool thruster_distortion = true;
    int explosion_texture = -1;
    char explosion_texture_name[NAME_LENGTH] = "boom";
    std::vector<texture_replace> texture_replacements;
    int hull_armor_type = -1;
    int shield_armor_type = -1;
    bool glide = false;
    float max_glide_speed = 0.0f;
    bool dynamic_glide_cap = false;
    float glide_accel_mult = 0.0f;
    bool newtonian_dampening = false;
    bool newtonian_dampening_set = false;
    float autoaim_fov = 0.0f; // radians
    bool topdown_offset_set = false;
    vec3d topdown_offset = vmd_zero_vector;
    gamesnd_id engine_sound;
    float minimum_engine_volume = -1.0f;
    gamesnd_id glide_start_sound;
    gamesnd_id glide_end_sound;
    gamesnd_id flyby_sound;
    std::map<int, gamesnd_id> player_sound_overrides;
    int maneuvering_thruster_count = 0;
    man_thruster maneuvering_thrusters[MAX_MAN_THRUSTERS];
    int radar_image_2d = -1;
    int radar_color_image_2d = -1;
    int radar_image_size = -1;
    float radar_blip_size_mult = 1.0f;
    int iff_colors[MAX_IFF_COLOR_TEAMS][MAX_IFF_COLOR_TEAMS];
    ship_aiming_flagset aiming_flags;
    float minimum_distance = 0.0f;
    float convergence_distance = 100.0f;
    vec3d convergence_offset = vmd_zero_vector;
    gamesnd_id autoaim_lock_sound;
    gamesnd_id autoaim_lost_sound;
    float emp_resistance_mod = 0.0f;
    float piercing_damage_draw_limit = 0.1f;
    int shield_impact_explosion = -1;
    int damage_lightning_type = 1; // 0 none, 1 default
    bool hud_custom_gauges = false; // the HUD gauges table gives the class gauges of its own
    bool hud_load_retail = false;
    std::vector<cockpit_display_info> cockpit_displays;
    std::map<QRT_string, path_metadata> path_metadata_map;
    // Glow point bank index to the index of a glow point preset.
    std::map<int, int> glowpoint_overrides;

};

// One ship class (or ship template): what the ships table says about a kind
// of ship, and what is derived from it while reading.
class ship_info : public ship_info_data {
public:
    // Every field at its default; short_name numbers the class by the size of
    // Ship_info at this moment.
    ship_info();
    ~ship_info();
    // Moving exchanges every field with the source.
    ship_info(ship_info&& other) noexcept;
    ship_info& operator=(ship_info&& other) noexcept;
    ship_info(const ship_info&) = delete;
    ship_info& operator=(const ship_info&) = delete;

    bool has_display_name() const;
    const char* get_display_name() const;

    // Filled by the HUD gauge table.
    std::vector<std::unique_ptr<HudGauge>> hud_gauges;
    // Engine flames and particles; a copy made by ship_info_clone names the same
    // animations, unloaded.
    std::vector<thruster_particle_info> thruster_particles;
    std::vector<thruster_particle_info> afterburner_thruster_particles;
    generic_animation thruster_normal_flame;
    generic_animation thruster_afterburner_flame;
};

// Deep copy of source into target (the "+Use Template:" copy). source must own
// no HUD gauges.
void ship_info_clone(ship_info* target, const ship_info& source);

// Damage lightning types.
constexpr int SLT_NONE = 0;
constexpr int SLT_DEFAULT = 1;

// The ship classes, by class number; at most MAX_SHIP_CLASSES. Removing a
// class moves every later class down by one.
extern std::vector<ship_info> Ship_info;
// Templates read from "#Ship Templates", kept only while the tables are read.
extern std::vector<ship_info> Ship_templates;
// Names removed with "+remove" while the ship tables are read (exact case).
extern std::vector<QRT_string> Removed_ship_classes;
// The class given to the player when a mission names none (at most 254
// characters).
extern char Default_player_ship[255];

int ship_info_size();
// Index of the class of that name (without regard to case), -1 none.
int ship_info_lookup(const char* name);
// Index of the template of that name (without regard to case), -1 none.
int ship_template_lookup(const char* name);

// Reads one ships table file: "ships.tbl" or a modular "*-shp.tbm".
void parse_ship_table(const char* filename);
// Fills Default_player_ship when it is empty.
void ship_choose_default_player_ship();
// Both smallest-positive-float speeds, a zero departure vector.
void path_metadata_init(path_metadata* metadata);

// ---- Weapon banks of a class ----

// ORs bits into the weapon's entry, appending an entry for a new weapon.
void allowed_weapon_list_add(std::vector<allowed_weapon_entry>& list, int weapon_class, int bits);
// Clears bits in every entry and drops the entries left without bits.
void allowed_weapon_list_remove_flags(std::vector<allowed_weapon_entry>& list, int bits);
// The weapon's bits, 0 when it is not listed.
int allowed_weapon_list_flags(const std::vector<allowed_weapon_entry>& list, int weapon_class);
// Reads "$Default PBanks:" and "$PBank Capacity:" (primary) or the secondary
// pair into weapons and capacities (3 or 4 slots). With a bank_count (a class,
// not a turret) the count becomes the number of weapons listed and is checked
// against the capacities.
void parse_default_banks(ship_info* sip, bool primary, int* bank_count, int* weapons, int* capacities);
// Reads one of the four "$Allowed ... Banks:" tokens (dogfight: bit 2, else 1).
void parse_allowed_banks(ship_info* sip, bool primary, bool dogfight, bool first_time);

// Loads a thruster glow named in a class; 0, or -1 for no name or a bitmap
// that does not load (warned).
int thruster_glow_load(generic_bitmap* glow);

// ---- Class data a mission changes ----

// A few events of a running mission change a class record: the death of an
// "aurest" ship stops its class's explosions from propagating, and a floating
// beam's field-of-view check drops its turret's base field of view. The
// changer saves the value first; the next mission start puts every saved
// value back. Reading the ship tables afresh forgets what was saved.
void ship_class_save_expl_propagates(const ship_info* sip);
void ship_class_save_subsystem_flags(const subsystem_definition* def);
void ship_class_restore_mission_changes();
void ship_class_forget_mission_changes();

// Reads the object type and ship class tables (once per run).
void ship_init();
// The checks of every class once the ship tables are read: primary
// capacities against ballistic weapons, shield icons, copies, turning rates
// and player minimum velocities; then target priority groups without rules.
void ship_check_classes();
// Set once ship_init has read the tables; other modules settle their ship
// class references only then.
extern bool Ship_tables_read;

// The buffeting that engines cause behind a ship; engine subsystems name one.
struct engine_wash_info {
    char name[NAME_LENGTH] = {};
    float angle = PI / 10.0f; // radians
    float radius_mult = 1.0f;
    float length = 500.0f;
    float intensity = 1.0f;
};
extern std::vector<engine_wash_info> Engine_wash_info;
// The wash of that name (without regard to case), or null.
engine_wash_info* engine_wash_lookup(const char* name);

// Five positions of a wing; wings refer to a formation by index. The names
// "Retail" and "Default" belong to the built-in formation and are never stored.
constexpr int MAX_WING_FORMATION_POSITIONS = 5;
struct wing_formation {
    char name[NAME_LENGTH] = {};
    vec3d positions[MAX_WING_FORMATION_POSITIONS] = {};
};
extern std::vector<wing_formation> Wing_formations;
// Index of the formation of that name (without regard to case), -1 none.
int wing_formation_lookup(const char* name);
