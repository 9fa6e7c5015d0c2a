/*
 * Holds the table of weapon classes and the shared weapon state, and answers the basic questions
 * other code asks about a class. A new record fills itself through reset(), after which names are
 * turned into table indices by lookup, and those indices are what the use counters and the
 * parser's list readers work with. The counters run parallel to the class table and are shared
 * with the page-in code. Class records keep model numbers, so the model unload hook has to be
 * registered for stale numbers to be cleared. The parser gets its access through function pointers
 * that are installed before main runs.
 */
#include "weapon/weapon.h"

#include "weapon/weapon_local.h"

#include "model/model.h"
#include "mod_table/mod_table.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cstring>

// Class indices are positions in this vector. Pointers and references to its records become
// invalid when it grows, so code that runs while classes are being added should hold on to the
// index.
std::vector<weapon_info> Weapon_info;
std::vector<int> Player_weapon_precedence;
// -1 stands for no class.
int default_countermeasure_class = -1;
char default_countermeasure_name[NAME_LENGTH] = {};
std::vector<QRT_string> Spawn_names;
std::vector<QRT_string> Removed_weapon_names;
// One use counter per class, with the same indices as Weapon_info. While it is empty,
// weapon_mark_used does nothing and weapon_is_used answers false.
std::vector<int> Weapons_used;

weapon Weapons[MAX_WEAPONS];
int Num_weapons = 0;
stamp Impact_sound_stamp = 1;

// Linked to itself from the start, so that the list is empty before any reset.
missile_obj Missile_obj_list{&Missile_obj_list, &Missile_obj_list, 0, -1};
missile_obj Missile_objs[MAX_MISSILE_OBJS];

using WIF = Weapon::Info_Flags;

// "spawn", "beam" and "die on lost lock" are also handed back to the reader,
// which does more with them; "beam no whack" sets nothing and only warns.
const flag_def_list<WIF> Weapon_Info_Flags[NUM_WEAPON_INFO_FLAG_NAMES] = {
    {"electronics", WIF::Electronics, true, false},
    {"spawn", WIF::Spawn, true, true},
    {"remote detonate", WIF::Remote, true, false},
    {"puncture", WIF::Puncture, true, false},
    {"supercap", WIF::Supercap, true, false},
    {"countermeasure", WIF::Cmeasure, true, false},
    {"big ship", WIF::Big_only, true, false},
    {"child", WIF::Child, true, false},
    {"bomb", WIF::Bomb, true, false},
    {"huge", WIF::Huge, true, false},
    {"no dumbfire", WIF::No_dumbfire, true, false},
    {"no doublefire", WIF::No_doublefire, true, false},
    {"in tech database", WIF::In_tech_database, true, false},
    {"player allowed", WIF::Player_allowed, true, false},
    {"bomber+", WIF::Bomber_plus, true, false},
    {"corkscrew", WIF::Corkscrew, true, false},
    {"particle spew", WIF::Particle_spew, true, false},
    {"emp", WIF::Emp, true, false},
    {"esuck", WIF::Energy_suck, true, false},
    {"flak", WIF::Flak, true, false},
    {"beam", WIF::Beam, true, true},
    {"shudder", WIF::Shudder, true, false},
    {"lockarm", WIF::Lockarm, true, false},
    {"stream", WIF::Stream, true, false},
    {"ballistic", WIF::Ballistic, true, false},
    {"pierce shields", WIF::Pierce_shields, true, false},
    {"local ssm", WIF::Local_ssm, true, false},
    {"tagged only", WIF::Tagged_only, true, false},
    {"cycle", WIF::Cycle, true, false},
    {"small only", WIF::Small_only, true, false},
    {"same turret cooldown", WIF::Same_turret_cooldown, true, false},
    {"apply no light", WIF::No_light, true, false},
    {"training", WIF::Training, true, false},
    {"smart spawn", WIF::Smart_spawn, true, false},
    {"inherit parent target", WIF::Inherit_parent_target, true, false},
    {"no emp kill", WIF::No_emp_kill, true, false},
    {"untargeted heat seeker", WIF::Untargeted_heat_seeker, true, false},
    {"no radius doubling", WIF::No_radius_doubling, true, false},
    {"no subsystem homing", WIF::No_subsystem_homing, true, false},
    {"no lifeleft penalty", WIF::No_lifeleft_penalty, true, false},
    {"can be targeted", WIF::Can_be_targeted, true, false},
    {"show on radar", WIF::Show_on_radar, true, false},
    {"show friendly on radar", WIF::Show_friendly_on_radar, true, false},
    {"capital+", WIF::Capital_plus, true, false},
    {"chain external model fps", WIF::Chain_external_model_fps, true, false},
    {"external model launcher", WIF::External_model_launcher, true, false},
    {"takes blast damage", WIF::Takes_blast_damage, true, false},
    {"takes shockwave damage", WIF::Takes_shockwave_damage, true, false},
    {"hide from radar", WIF::Hide_from_radar, true, false},
    {"render flak", WIF::Render_flak, true, false},
    {"ciws", WIF::Ciws, true, false},
    {"anti-subsystem beam", WIF::Anti_subsystem_beam, true, false},
    {"no primary linking", WIF::No_primary_linking, true, false},
    {"same emp time for capships", WIF::Same_emp_time_for_capships, true, false},
    {"no primary linked penalty", WIF::No_primary_linked_penalty, true, false},
    {"no homing speed ramp", WIF::No_homing_speed_ramp, true, false},
    {"pulls aspect seekers", WIF::Pulls_aspect_seekers, true, false},
    {"turret interceptable", WIF::Turret_interceptable, true, false},
    {"fighter interceptable", WIF::Fighter_interceptable, true, false},
    {"aoe electronics", WIF::Aoe_electronics, true, false},
    {"apply recoil", WIF::Apply_recoil, true, false},
    {"don't spawn if shot", WIF::Dont_spawn_if_shot, true, false},
    {"die on lost lock", WIF::Die_on_lost_lock, true, true},
    {"no impact spew", WIF::No_impact_spew, true, false},
    {"require exact los", WIF::Require_exact_los, true, false},
    {"beam no whack", WIF::NUM_VALUES, false, true},
};

// Gives the beam settings the defaults that plain zeroes can't express. weapon_info::reset()
// assigns a newly built object to bring them back.
beam_weapon_info::beam_weapon_info()
{
    for (auto& team : beam_iff_miss_factor) {
        std::fill(std::begin(team), std::end(team), 0.00001f);
    }
    for (int k = 0; k < MAX_BEAM_SECTIONS; ++k) {
        // Earlier sections get the larger offset and the last one gets 0: a maximum of 5 would
        // give 4, 3, 2, 1, 0.
        sections[k].z_add = static_cast<float>(MAX_BEAM_SECTIONS - 1 - k);
    }
}

weapon_info::weapon_info()
{
    // A new record and a reset one share a single set of defaults, so a field added to reset() is
    // covered in both cases.
    reset();
}

// One default per field, in the record's order: a flat list kept whole, so
// that a new field gets its default beside its neighbours.
// Long by nature: one table, a default for each field of the weapon class record.
void weapon_info::reset()
{
    // The whole buffer is cleared, not just its first byte, so no remains of an earlier name stay
    // behind the terminator.
    std::memset(name, 0, sizeof(name));
    std::memset(display_name, 0, sizeof(display_name));
    std::memset(title, 0, sizeof(title));
    desc.clear();
    std::memset(pof_name, 0, sizeof(pof_name));
    // -1 is also the value weapon_model_unloaded writes, so a class whose model went away looks
    // the same as one that never loaded any.
    model_num = -1;
    std::memset(external_model_name, 0, sizeof(external_model_name));
    external_model_num = -1;
    tech_desc.clear();
    std::memset(tech_anim_filename, 0, sizeof(tech_anim_filename));
    std::memset(tech_title, 0, sizeof(tech_title));
    std::memset(tech_model, 0, sizeof(tech_model));
    hud_target_lod = -1;
    num_detail_levels = -1;
    std::fill(std::begin(detail_distance), std::end(detail_distance), -1);
    // With this subtype the class appears in neither group of the statistics report, and with
    // WRT_NONE below page-in loads neither laser bitmaps nor a flight model for it.
    subtype = WP_NONE;
    render_type = WRT_NONE;
    closeup_pos = vec3d{};
    closeup_zoom = 1.0f;
    std::memset(hud_filename, 0, sizeof(hud_filename));
    hud_image_index = -1;

    generic_animation_init(&laser_bitmap);
    generic_animation_init(&laser_glow_bitmap);
    laser_length = 10.0f;
    gr_color_init_rgb(&laser_color_1, 255, 255, 255);
    gr_color_init_rgb(&laser_color_2, 255, 255, 255);
    laser_head_radius = 1.0f;
    laser_tail_radius = 1.0f;
    collision_radius_override = -1.0f;

    max_speed = 10.0f;
    acceleration_time = 0.0f;
    vel_inherit_amount = 1.0f;
    free_flight_time = 0.0f;
    free_flight_speed_factor = 0.25f;
    mass = 1.0f;
    // The statistics code divides by this value, and by rearm_rate below, so a class that leaves
    // them unset still gets finite rates.
    fire_wait = 1.0f;
    max_delay = 0.0f;
    min_delay = 0.0f;

    damage = 0.0f;
    damage_time = -1.0f;
    atten_damage = -1.0f;
    angle_of_incidence_max = 1.0f;
    angle_of_incidence_min = 1.0f;
    shockwave_settings_defaults(&shockwave);
    shockwave_settings_defaults(&dinky_shockwave);
    arm_time = 0;
    arm_dist = 0.0f;
    arm_radius = 0.0f;
    det_range = 0.0f;
    det_radius = 0.0f;
    flak_detonation_accuracy = 65.0f;
    flak_targeting_accuracy = 60.0f;
    untargeted_flak_range_penalty = 20.0f;
    armor_factor = 1.0f;
    shield_factor = 1.0f;
    subsystem_factor = 1.0f;

    life_min = -1.0f;
    life_max = -1.0f;
    max_lifetime = 1.0f;
    lifetime = 1.0f;
    energy_consumed = 0.0f;
    // Also clears the flags that are derived and not read as such, among them Has_thrusters, which
    // page-in sets from the model, and Has_display_name, without which weapon_display_name returns
    // the plain name.
    wi_flags.reset();

    turn_time = 1.0f;
    turn_accel_time = 0.0f;
    cargo_size = 1.0f;
    rearm_rate = 1.0f;
    rearm_ammo_increment = -1;
    weapon_range = 1000000000.0f;
    weapon_min_range = 0.0f;

    // This count limits how many spawn entries page-in reads, so at 0 the array contents are not
    // looked at. The entries are rebuilt all the same, to leave nothing from an earlier use.
    num_spawn_weapons_defined = 0;
    total_children_spawned = 0;
    for (auto& spawn : spawn_info) {
        spawn = weapon_spawn_info();
    }

    swarm_count = -1;
    swarm_wait = 150;

    target_restrict = LOCK_RESTRICT_CURRENT_TARGET;
    multi_lock = false;
    max_seekers_per_target = 1;
    max_seeking = 1;
    ship_restrict.clear();
    ship_restrict_strings.clear();
    trigger_lock = false;
    launch_reset_locks = false;
    min_lock_time = 0.0f;
    lock_pixels_per_sec = 50;
    catchup_pixels_per_sec = 50;
    catchup_pixel_penalty = 50;
    fov = 0.0f;
    seeker_strength = 1.0f;

    pre_launch_snd = gamesnd_id();
    pre_launch_snd_min_interval = 0;
    launch_snd = gamesnd_id();
    impact_snd = gamesnd_id();
    disarmed_impact_snd = gamesnd_id();
    flyby_snd = gamesnd_id();
    tracking_snd = gamesnd_id();
    locked_snd = gamesnd_id();
    ambient_snd = gamesnd_id();
    ambient_snd_type = AMBIENT_SND_ALWAYS;

    // The member has the same name as its type and hides it inside the class, so the leading :: is
    // needed to reach the type.
    trail_info = ::trail_info();

    std::memset(icon_filename, 0, sizeof(icon_filename));
    std::memset(anim_filename, 0, sizeof(anim_filename));
    // Copied from the global at the time of the reset, so changing the global afterwards doesn't
    // affect records that already exist.
    selection_effect = Default_weapon_select_effect;

    shield_impact_explosion_radius = 1.0f;
    impact_weapon_expl_effect = -1;
    dinky_impact_weapon_expl_effect = -1;
    flash_impact_weapon_expl_effect = -1;
    piercing_impact_effect = -1;
    piercing_impact_secondary_effect = -1;
    state_effects.clear();

    emp_intensity = 300.0f;
    emp_time = 10.0f;
    recoil_modifier = 1.0f;
    weapon_reduce = 10.0f;
    afterburner_reduce = 10.0f;
    tag_time = -1.0f;
    tag_level = -1;
    // A negative value makes page-in skip the muzzle flash.
    muzzle_flash = -1;
    field_of_fire = 0.0f;
    fof_spread_rate = 0.0f;
    fof_reset_rate = 0.0f;
    max_fof_spread = 0.0f;
    shots = 1;

    cs_num_fired = 4;
    cs_radius = 1.25f;
    cs_twist = 5.0f;
    cs_crotate = 1;
    cs_delay = 30;

    elec_time = 8000;
    elec_eng_mult = 1.0f;
    elec_weap_mult = 1.0f;
    elec_beam_mult = 1.0f;
    elec_sensors_mult = 1.0f;
    elec_randomness = 2000;
    elec_use_new_style = 0;

    // -1 means no strike, and ssm_reference_validate accepts it without a warning.
    SSM_index = -1;
    lssm_warpout_delay = 0;
    lssm_warpin_delay = 0;
    lssm_stage5_vel = 0.0f;
    lssm_warpin_radius = 0.0f;
    lssm_lock_range = 1000000.0f;

    // Goes through the constructor above, which restores the miss factors and the section offsets
    // along with the rest.
    beam_info = beam_weapon_info();
    for (auto& spewer : particle_spewers) {
        spewer = particle_spewer();
    }

    cm_aspect_effectiveness = 1.0f;
    cm_heat_effectiveness = 1.0f;
    cm_effective_rad = 300.0f;
    cm_detonation_rad = 40.0f;
    cm_kill_single = false;
    cmeasure_timer_interval = 0;

    weapon_submodel_rotate_accel = 10.0f;
    weapon_submodel_rotate_vel = 0.0f;

    damage_type_idx = -1;
    damage_type_as_read = -1;
    armor_type_idx = -1;

    alpha_max = 1.0f;
    alpha_min = 0.0f;
    alpha_cycle = 0.0f;
    weapon_hitpoints = 0;

    // The statistics treat 0 and 1 alike as no burst; the burst formula applies from 2 shots up.
    burst_shots = 0;
    burst_delay = 1.0f;
    burst_flags.reset();

    generic_animation_init(&thruster_flame);
    generic_animation_init(&thruster_glow);
    thruster_glow_factor = 1.0f;
    target_lead_scaler = 0.0f;

    num_targeting_priorities = 0;
    std::fill(std::begin(targeting_priorities), std::end(targeting_priorities), -1);

    failure_rate = 0.0f;
    failure_sub_name.clear();
    failure_sub = -1;

    num_substitution_patterns = 0;
    // Unused pattern slots hold -1, which both page-in and weapon_mark_used skip.
    std::fill(std::begin(weapon_substitution_pattern), std::end(weapon_substitution_pattern), -1);
    std::memset(weapon_substitution_pattern_names, 0, sizeof(weapon_substitution_pattern_names));

    score = 0;
    impact_decal = decal_creation_info();
}

int weapon_info_size()
{
    // The cast lets callers compare the count with int indices, including -1, without a conversion
    // to unsigned.
    return static_cast<int>(Weapon_info.size());
}

// Returns the index of the class with this name; a negative result means that there is none. The
// name must not be null.
int weapon_info_lookup(const char* name)
{
    Assertion(name != nullptr, "NULL name passed to weapon_info_lookup");
    return find_index_by_name(Weapon_info, name, [](const weapon_info& wi) { return wi.name; });
}

// Finds the index by the distance from the start of the table, so the pointer must refer to a
// record in the table itself. A copy of a class held elsewhere gives -1, even with identical
// contents. A pointer to the third record gives 2.
int weapon_info_get_index(const weapon_info* wip)
{
    Assertion(wip != nullptr, "NULL wip passed to weapon_info_get_index");
    if (wip == nullptr || Weapon_info.empty() || wip < Weapon_info.data() ||
        wip >= Weapon_info.data() + Weapon_info.size()) {
        return -1;
    }
    return static_cast<int>(wip - Weapon_info.data());
}

const char* weapon_display_name(const weapon_info* wip)
{
    return wip->wi_flags[WIF::Has_display_name] ? wip->display_name : wip->name;
}

// True for each of the three homing kinds, heat seekers included; weapon_info_is_lock_homing below
// leaves heat seekers out. Neither function tests its pointer for null.
bool weapon_info_is_homing(const weapon_info* wip)
{
    return wip->wi_flags[WIF::Homing_heat] || wip->wi_flags[WIF::Homing_aspect] ||
           wip->wi_flags[WIF::Homing_javelin];
}

bool weapon_info_full_damage_to_big_ships(const weapon_info* wip)
{
    // One of the four flags is enough.
    return wip->wi_flags.any_set(WIF::Huge, WIF::Supercap, WIF::Capital_plus, WIF::Bomber_plus);
}

bool weapon_info_is_lock_homing(const weapon_info* wip)
{
    return wip->wi_flags[WIF::Homing_aspect] || wip->wi_flags[WIF::Homing_javelin];
}

// Raises the counters of the class and of its direct substitutes. Substitutes of substitutes and
// spawned classes are not followed; weapon_page_in_class is the one that walks through spawned
// classes.
void weapon_mark_used(int weapon_type)
{
    // A negative index means no weapon, and an empty counter list means that counting hasn't been
    // set up. Both are normal cases and return quietly, while an index past the end trips the
    // assertion.
    if (weapon_type < 0 || Weapons_used.empty()) {
        return;
    }
    Assertion(weapon_type < weapon_info_size(), "weapon_type < weapon_info_size()");
    if (weapon_type >= weapon_info_size() || weapon_type >= static_cast<int>(Weapons_used.size())) {
        return;
    }
    // If class 3 has substitutes 3 and 8, its counter rises by 2 and that of 8 by 1. Users of the
    // counters test only for zero or above, so the exact number doesn't matter to them.
    ++Weapons_used[weapon_type];
    const weapon_info& wi = Weapon_info[weapon_type];
    for (int i = 0; i < wi.num_substitution_patterns && i < MAX_SUBSTITUTION_PATTERNS; ++i) {
        const int substitute = wi.weapon_substitution_pattern[i];
        if (substitute >= 0 && substitute < static_cast<int>(Weapons_used.size())) {
            ++Weapons_used[substitute];
        }
    }
}

bool weapon_is_used(int weapon_type)
{
    Assertion(weapon_type >= 0 && weapon_type < weapon_info_size(),
        "weapon_type >= 0 && weapon_type < weapon_info_size()");
    // The same bounds again, for runs in which the assertion doesn't stop the program. An index
    // without a counter is reported as unused.
    if (weapon_type < 0 || weapon_type >= static_cast<int>(Weapons_used.size())) {
        return false;
    }
    return Weapons_used[weapon_type] > 0;
}

// Empties the list by pointing the head at itself and clearing every node in the pool. Both have
// to happen together: a node that kept its links would still point into the old list.
void missile_obj_list_init()
{
    Missile_obj_list.next = &Missile_obj_list;
    Missile_obj_list.prev = &Missile_obj_list;
    for (missile_obj& node : Missile_objs) {
        node.flags = 0;
        node.next = nullptr;
        node.prev = nullptr;
    }
}

// Goes through the whole table because several classes can share one model. The two numbers are
// tested separately, since page-in sets external_model_num to model_num when there is no launcher
// model of its own, and then both must be cleared.
void weapon_model_unloaded(int model_id)
{
    for (weapon_info& wi : Weapon_info) {
        if (wi.model_num == model_id) {
            wi.model_num = -1;
        }
        if (wi.external_model_num == model_id) {
            wi.external_model_num = -1;
        }
    }
}

void weapon_register_model_unload_hook()
{
    model_register_unload_hook(weapon_model_unloaded);
}

namespace {

// The list readers of the parser find weapon classes through these.
int weapon_class_count_service()
{
    return weapon_info_size();
}

// The index isn't checked here or in the two functions below, so callers must stay below the count
// that the first service returns. The pointer leads into the class record and lasts only as long
// as that record stays in place.
const char* weapon_class_name_service(int weapon_class)
{
    return Weapon_info[weapon_class].name;
}

bool weapon_class_player_allowed_service(int weapon_class)
{
    return Weapon_info[weapon_class].wi_flags[WIF::Player_allowed];
}

int weapon_class_spawn_total_service(int weapon_class)
{
    return Weapon_info[weapon_class].total_children_spawned;
}

// Its constructor exists to run the assignments during static initialisation, so the parser needs
// no explicit set-up call and no direct dependency on the weapon code.
struct weapon_list_reader_hookup {
    weapon_list_reader_hookup()
    {
        List_reader_services.weapon_class_count = weapon_class_count_service;
        List_reader_services.weapon_class_name = weapon_class_name_service;
        List_reader_services.weapon_class_player_allowed = weapon_class_player_allowed_service;
        List_reader_services.weapon_class_spawn_total = weapon_class_spawn_total_service;
    }
};

// Nothing refers to this object; creating it is what installs the services. C++ leaves the order
// of static initialisation across source files open, so the parser's lists shouldn't be used
// before main starts.
const weapon_list_reader_hookup Weapon_list_reader_hookup;

} // namespace
