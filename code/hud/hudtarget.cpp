#include "hud/hudtarget.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "ai/aitarget.h"
#include "gamesnd/gamesnd.h"
#include "hud/hudmessage.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "ship/awacs.h"
#include "sound/sound.h"
#include "globalincs/pstypes.h"
#include "model/model_subsystem.h"
#include "hud/hudgeometry.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "weapon/emp.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <vector>

namespace {

// The HUD message source of the sensor refusal.
constexpr int Sensor_message_source = 2;

std::vector<htarget_entry> Hotkey_sets[MAX_KEYED_TARGETS];

bool hotkey_set_valid(int set)
{
    return set >= 0 && set < MAX_KEYED_TARGETS;
}

} // namespace

int hud_target_hotkey_count(int set)
{
    return hotkey_set_valid(set) ? static_cast<int>(Hotkey_sets[set].size()) : 0;
}

const htarget_entry* hud_target_hotkey_entry(int set, int index)
{
    if (!hotkey_set_valid(set) || index < 0 || index >= static_cast<int>(Hotkey_sets[set].size()))
        return nullptr;
    return &Hotkey_sets[set][index];
}

bool hud_target_hotkey_has(int set, const object* objp)
{
    if (!hotkey_set_valid(set))
        return false;
    const auto& entries = Hotkey_sets[set];
    return std::any_of(entries.begin(), entries.end(), [objp](const htarget_entry& e) { return e.objp == objp; });
}

void hud_target_hotkey_add_remove(int set, object* objp, int how_to_add)
{
    if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER) &&
        !(Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
        return;
    }
    if (static_cast<unsigned>(set) >= static_cast<unsigned>(MAX_KEYED_TARGETS)) {
        log_printf_category("Warning", "Bogus hotkey %d sent to hud_target_hotkey_add_remove\n", set);
        return;
    }
    if (objp == nullptr || objp->type != OBJ_SHIP || objp == Player_obj) {
        return;
    }
    const ship& shipr = Ships[objp->instance];
    if (ship_is_leaving_or_dying(&shipr)) {
        return;
    }
    auto& entries = Hotkey_sets[set];
    if (how_to_add == HOTKEY_MISSION_FILE_ADDED &&
        std::any_of(entries.begin(), entries.end(),
            [](const htarget_entry& e) { return e.how_added == HOTKEY_USER_ADDED; }))
        return;
    auto it = std::find_if(entries.begin(), entries.end(), [objp](const htarget_entry& e) { return e.objp == objp; });
    if (it != entries.end()) {
        log_printf_category("network", "Hotkey: Removing %s\n", shipr.ship_name);
        entries.erase(it);
        return;
    }
    log_printf_category("network", "Hotkey: Adding %s\n", shipr.ship_name);
    entries.push_back({objp, how_to_add});
}

void hud_target_hotkey_clear_set(int set)
{
    if (hotkey_set_valid(set))
        Hotkey_sets[set].clear();
    if (Player != nullptr && Player->current_hotkey_set == set) {
        Player->current_hotkey_set = -1;
    }
}

stamp Hostile_cycle_stamp = 0;
stamp Friendly_cycle_stamp = 0;
stamp Uninspected_cycle_stamp = 0;
stamp Arrival_cycle_stamp = 0;
stamp Turret_cycle_stamp = 0;
stamp Sender_cycle_stamp = 0;
int Sender_cycle_slot = -1;
transmit_target Transmit_senders[MAX_TRANSMIT_TARGETS];
int Transmit_write_pos = 0;
std::vector<target_display_entry> Target_display_list;
stamp Weapon_flash_stamps[NUM_WEAPON_LINES] = {};
stamp Weapon_flash_next_stamps[NUM_WEAPON_LINES] = {};
int Weapon_flash_bright_mask = 0;

bool hud_sensors_allow_targeting()
{
    if (Game_skill_level == 0 || (Game_mode & GM_DEAD)) {
        return true;
    }
    if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) {
        return true;
    }
    if (emp_hud_effect_active()) {
        return false;
    }
    if (Player_obj == nullptr || Player_ship == nullptr) {
        return true;
    }
    if (Player_obj->hull_strength <= 0.0f || ship_subsystem_type_strength(Player_ship, SUBSYSTEM_SENSORS) < 0.2f ||
        ship_subsystem_type_disrupted(Player_ship, SUBSYSTEM_SENSORS)) {
        HUD_sourced_printf(Sensor_message_source, "%s", XSTR("Targeting is disabled due to sensors damage", 330));
        constexpr gamesnd_id failure_sound(28);
        if (gamesnd_game_sound_valid(failure_sound)) {
            snd_play_2d(gamesnd_entry_for_handle(failure_sound), 0.0f, 1.0f);
        }
        return false;
    }
    return true;
}

bool hud_target_is_obscured(const object* objp)
{
    if (Player_ship == nullptr) {
        return false;
    }
    if (objp->type == OBJ_SHIP && awacs_ship_visible(objp, Player_ship)) {
        return false;
    }
    return awacs_visibility_level(objp, Player_ship, true) < 1.0f;
}

bool hud_target_object_eligible(const object* objp)
{
    switch (objp->type) {
    case OBJ_SHIP:
        return !ship_in_untargetable_state(&Ships[objp->instance]);
    case OBJ_WEAPON: {
        const weapon& wp = Weapons[objp->instance];
        const weapon_info& wi = Weapon_info[wp.weapon_info_index];
        return (wi.wi_flags[Weapon::Info_Flags::Bomb] || wi.wi_flags[Weapon::Info_Flags::Can_be_targeted]) &&
               wp.lssm_stage != 3;
    }
    case OBJ_JUMP_NODE: {
        const jump_node* node = jump_node_by_object(OBJ_INDEX(objp));
        return node == nullptr || !node->is_hidden();
    }
    default:
        return true;
    }
}

void hud_restore_remembered_subsystem(ship* shipp)
{
    if (Player_ai == nullptr) {
        return;
    }
    // The local player is the ship's first player slot.
    ship_subsys* remembered = shipp->last_targeted_subsystem[0];
    ai_set_target_subsystem(Player_ai, remembered, remembered != nullptr ? shipp->objnum : -1);
}

int hud_last_transmitter_index()
{
    return Transmit_write_pos == 0 ? MAX_TRANSMIT_TARGETS - 1 : Transmit_write_pos - 1;
}

void hud_target_display_list_add(object* objp, const view_vertex* target_point, const vec3d* target_pos)
{
    target_display_entry entry;
    entry.objp = objp;
    entry.target_point = *target_point;
    entry.target_pos = *target_pos;
    entry.bracket_clr = gr_color{};
    entry.bracket_clr.alpha = 255;
    entry.correction = 5;
    entry.flags = TARGET_DISPLAY_LEAD;
    Target_display_list.push_back(entry);
}

void hud_target_display_list_clear()
{
    Target_display_list.clear();
}

void hud_weapon_flash_start(int line)
{
    if (line < 0 || line >= NUM_WEAPON_LINES) {
        Int3();
        return;
    }
    if (stamp_passed(Weapon_flash_stamps[line])) {
        Weapon_flash_next_stamps[line] = stamp_from_now(200);
        Weapon_flash_bright_mask &= ~(1 << line);
    }
    Weapon_flash_stamps[line] = stamp_from_now(1400);
}

namespace {

bool additive_weapon_velocity()
{
    const ai_profile* profile = ai_profile_current();
    return profile != nullptr && profile->flags[AI::Profile_Flags::Use_additive_weapon_velocity];
}

} // namespace

float hud_target_surface_distance(const object* objp, const vec3d* point)
{
    if (objp->type == OBJ_SHIP) {
        const ship_info& sip = Ship_info[Ships[objp->instance].ship_info_index];
        if (sip.model_num >= 0) {
            return hud_model_box_distance(sip.model_num, objp, point);
        }
    }
    return std::max(0.0f, vm_vec_dist(&objp->pos, point) - objp->radius);
}

float hud_target_surface_distance(const object* objp, const object* other)
{
    return hud_target_surface_distance(objp, &other->pos);
}

void hud_lead_point_for_weapon(vec3d* lead_point, const vec3d* target_pos, const object* targetp,
    const weapon_info* wip, float dist_to_target, const vec3d* gun_offset)
{
    const float time_to_target = wip->max_speed != 0.0f ? dist_to_target / wip->max_speed : 0.0f;
    vec3d vel = targetp->phys_info.vel;
    if (additive_weapon_velocity() && Player_obj != nullptr) {
        vm_vec_sub_scaled(&vel, &Player_obj->phys_info.vel, wip->vel_inherit_amount);
    }
    if (vm_vec_mag(&vel) < 0.1f) {
        *lead_point = *target_pos;
        return;
    }
    vec3d dir;
    vm_vec_normalize_into(&dir, &vel);
    vm_vec_scale_add(lead_point, target_pos, &dir, targetp->phys_info.speed * time_to_target);
    vec3d change;
    polish_predicted_target_pos(wip, targetp, target_pos, lead_point, &change, Player_obj);
    if (gun_offset != nullptr) {
        vm_vec_add_scaled(lead_point, gun_offset, 1.0f);
    }
}

void polish_predicted_target_pos(const weapon_info* wip, const object* targetp, const vec3d* enemy_pos,
    vec3d* predicted_enemy_pos, vec3d* pos_change, const object* reference)
{
    Assertion(reference != nullptr,
        "polish_predicted_target_pos received a nullptr for its reference ship, this is a coder mistake, please "
        "report!");
    if (reference == nullptr) {
        return;
    }
    const vec3d start = *predicted_enemy_pos;
    const float weapon_speed = wip->max_speed;
    vec3d vel = targetp->phys_info.vel;
    const ai_profile* profile = ai_profile_current();
    const float second_order = profile != nullptr ? profile->second_order_lead_predict_factor : 0.0f;
    vec3d accel = vmd_zero_vector;
    if (second_order > 0.0f) {
        vec3d world_rotvel;
        vm_vec_rotate_transposed(&world_rotvel, &targetp->phys_info.rotvel, &targetp->orient);
        vm_vec_cross(&accel, &world_rotvel, &vel);
    }
    if (additive_weapon_velocity()) {
        vm_vec_sub_scaled(&vel, &reference->phys_info.vel, wip->vel_inherit_amount);
    }
    const float dist = vm_vec_dist(predicted_enemy_pos, &reference->pos);
    const float time_to_enemy = (dist != 0.0f && weapon_speed != 0.0f) ? dist / weapon_speed : 0.0f;
    vm_vec_scale_add(predicted_enemy_pos, enemy_pos, &vel, time_to_enemy);
    if (second_order > 0.0f) {
        vm_vec_add_scaled(predicted_enemy_pos, &accel, time_to_enemy * time_to_enemy * 0.5f * second_order);
    }
    if (pos_change != nullptr) {
        vm_vec_sub(pos_change, predicted_enemy_pos, &start);
    }
}

int hud_best_primary_bank_range(float* range)
{
    *range = 0.0f;
    if (Player_ship == nullptr) {
        return -1;
    }
    const ship_weapon_state& swp = Player_ship->weapons;
    int num_banks = swp.num_primary_banks;
    if (!Player_ship->flags[Ship::Ship_Flags::Primary_linked] && num_banks > 1) {
        num_banks = 1;
    }
    if (num_banks <= 0) {
        return -1;
    }
    int best_bank = -1;
    float best_range = 0.0f;
    for (int i = 0; i < num_banks; ++i) {
        const int bank = (swp.current_primary_bank + i) % swp.num_primary_banks;
        Assertion(bank >= 0 && bank < swp.num_primary_banks, "bank_to_fire >= 0 && bank_to_fire < swp->num_primary_banks");
        const int weapon = swp.primary_bank_weapons[bank];
        if (weapon < 0) {
            continue;
        }
        Assertion(weapon < weapon_info_size(), "swp->primary_bank_weapons[bank_to_fire] < weapon_info_size()");
        if (weapon >= weapon_info_size()) {
            continue;
        }
        const weapon_info& wi = Weapon_info[weapon];
        const float reach = std::min(wi.lifetime * wi.max_speed, wi.weapon_range);
        if (wi.wi_flags[Weapon::Info_Flags::Ballistic] && swp.primary_bank_ammo[bank] <= 0) {
            continue;
        }
        if (reach > best_range) {
            best_range = reach;
            best_bank = bank;
        }
    }
    *range = best_range;
    return best_bank;
}

int hud_comm_system_state(const ship* shipp, bool count_dead)
{
    if (Game_skill_level == 0 || (Game_mode & GM_DEAD)) {
        return COMM_OK;
    }
    if (shipp == Player_ship && shipp->flags[Ship::Ship_Flags::Dying]) {
        return COMM_OK;
    }
    const float strength = ship_subsystem_type_strength(shipp, SUBSYSTEM_COMMUNICATION, count_dead);
    if (strength <= 0.01f || ship_subsystem_type_disrupted(shipp, SUBSYSTEM_COMMUNICATION)) {
        return COMM_DESTROYED;
    }
    if (strength < 0.3f) {
        return COMM_DAMAGED;
    }
    if (emp_hud_effect_active() || shipp->flags[Ship::Ship_Flags::Scramble_messages]) {
        return COMM_SCRAMBLED;
    }
    return COMM_OK;
}

vec3d* hud_subsystem_world_position(const ship_subsys* ss, const object* objp, vec3d* out)
{
    subsystem_world_position(out, objp, ss);
    return out;
}
