/*
 * Manages the fixed table of AI records and the notices kept about ships. A ship's record is
 * claimed with ai_get_slot, wiped by ai_record_new_ship and given its starting state by
 * ai_object_setup; a shipnum of -1 is what marks a record as free. ai_init reads the AI classes
 * once per run and then does the per-level reset, which ai_level_init can also do alone. Target
 * names are interned in a pool that outlives levels, while notices and huge weapon permissions are
 * cleared with each level. Hits and damage are first logged as notices and then acted on.
 */
#include "ai/ai.h"

#include "ai/aibay.h"
#include "ai/aigoals.h"
#include "ai/aipath.h"
#include "ai/autopilot.h"
#include "ai/aiturret.h"
#include "debugconsole/console.h"
#include "globalincs/held_int.h"
#include "iff_defs/iff_defs.h"
#include "math/random.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/parse_services.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstring>
#include <memory>

int All_teams_attack_mode = 0;
ai_info Ai_info[MAX_AI_INFO];
int Player_ai_control = 0;
int Player_ship_ai_controlled = 0;
object* Ai_current_object = nullptr;
bool Nebula_sec_range = false;
std::vector<huge_fire_info> Ai_huge_fire_info;

namespace {

bool Ai_classes_read = false;

// The goal target name pool: one allocation per name, never freed during the
// run, so goal records may keep the pointers.
std::vector<std::unique_ptr<char[]>> Ai_goal_target_names;

void ai_dc_nebula_sec_range()
{
    console_bool_command("nebula_sec_range", "Nebula_sec_range", Nebula_sec_range);
}

console_command Ai_dc_nebula_sec_range(
    "nebula_sec_range", "Sets or toggles the boolean: Nebula_sec_range", ai_dc_nebula_sec_range);

} // namespace

// ---- Records ----

int ai_get_slot(int shipnum)
{
    // Writing shipnum is what claims the slot, so a caller passing -1 would get an index that
    // still counts as free. The other fields keep what the previous owner left until
    // ai_record_new_ship wipes them.
    for (int i = 0; i < MAX_AI_INFO; ++i) {
        if (Ai_info[i].shipnum == -1) {
            Ai_info[i].shipnum = shipnum;
            return i;
        }
    }
    report_error(LOCATION, "Couldn't get AI slot, please tell a coder!");
    return -1;
}

void ai_free_slot(int ai_index)
{
    Assertion(ai_index >= 0 && ai_index < MAX_AI_INFO, "(ai_index >= 0) && (ai_index < MAX_AI_INFO)");
    if (ai_index >= 0 && ai_index < MAX_AI_INFO) {
        Ai_info[ai_index].shipnum = -1;
    }
}

// The slot must already be claimed, because the ship number is taken from the record itself. The
// class is set here only when the object is a ship with a valid class index; otherwise the default
// of a fresh ai_info stays.
void ai_record_new_ship(object* objp, int ai_index)
{
    ai_info* aip = &Ai_info[ai_index];
    const int shipnum = aip->shipnum;
    *aip = ai_info();
    // The assignment above wiped the whole record; without putting shipnum back, the slot would
    // lose its owner.
    aip->shipnum = shipnum;
    aip->objnum = OBJ_INDEX(objp);
    aip->wing_index = -1;
    aip->mode = AIM_NONE;
    if (objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
        const int ship_class = Ships[objp->instance].ship_info_index;
        if (ship_class >= 0 && ship_class < ship_info_size()) {
            aip->ai_class = Ship_info[ship_class].ai_class;
        }
    }
}

// Needs the ship's ai_index and ship_info_index to be set beforehand, since the record and its
// class are found through them. Objects that are not ships are left alone without complaint.
void ai_object_setup(int objnum)
{
    Assertion(objnum >= 0 && objnum < MAX_OBJECTS, "objnum >= 0 && objnum < MAX_OBJECTS");
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return;
    }
    object* objp = &Objects[objnum];
    if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    const ship& shipr = Ships[objp->instance];
    Assertion(shipr.ai_index >= 0 && shipr.ai_index < MAX_AI_INFO, "The ship has no AI record");
    if (shipr.ai_index < 0 || shipr.ai_index >= MAX_AI_INFO) {
        return;
    }
    ai_info* aip = &Ai_info[shipr.ai_index];

    aip->ai_flags.reset();
    aip->previous_mode = AIM_NONE;
    aip->mode_expire_time = -1;

    aip->target_objnum = -1;
    aip->target_sig = -1;
    aip->last_target_objnum = -1;
    aip->attack_wingnum = -1;
    aip->goal_objnum = -1;
    aip->goal_sig = -1;
    aip->guard_objnum = -1;
    aip->guard_sig = -1;
    aip->guard_wingnum = -1;
    aip->target_in_range_time = 0.0f;
    // Both times start at the current mission time rather than zero, so a ship created late in a
    // mission does not seem to have gone unhit or idle since the start.
    aip->last_hit_time = Missiontime;
    aip->last_attack_time = Missiontime;
    aip->submode = 0;
    aip->previous_submode = 0;
    aip->submode_start_time = 0;
    aip->active_goal = AI_GOAL_NONE;
    aip->hitter_objnum = -1;
    aip->hitter_sig = -1;
    aip->resume_goal_time = -1;
    aip->accel_request = 0.0f;

    vec3d ahead;
    // The point lies 100 units along fvec and then 10 along rvec. A ship at the origin with fvec
    // (0, 0, 1) and rvec (1, 0, 0) gets (10, 0, 100).
    vm_vec_scale_add(&ahead, &objp->pos, &objp->orient.fvec, 100.0f);
    vm_vec_scale_add(&aip->stay_still_pos, &ahead, &objp->orient.rvec, 10.0f);

    aip->ignore_objnum = IGNORE_SLOT_EMPTY;
    aip->ignore_sig = -1;
    for (int i = 0; i < MAX_IGNORE_NEW_OBJECTS; ++i) {
        aip->ignore_new_objnums[i] = IGNORE_SLOT_EMPTY;
        aip->ignore_new_sigs[i] = -1;
    }

    // With an invalid ship class the record keeps the ai_class it already has, and that one is
    // applied below.
    if (shipr.ship_info_index >= 0 && shipr.ship_info_index < ship_info_size()) {
        aip->ai_class = Ship_info[shipr.ship_info_index].ai_class;
    }
    ai_apply_class(aip, aip->ai_class, ai_profile_current());

    aip->wp_list = nullptr;
    aip->wp_index = -1;
    aip->path_start = -1;
    aip->path_cur = -1;
    aip->path_model_index = -1;
    aip->path_length = 0;
    aip->path_dir = 1;
    aip->path_check_time = stamp_from_now(0);
    aip->path_create_pos = objp->pos;
    aip->path_create_orient = objp->orient;
    aip->path_departure_rvec = vec3d{};

    aip->support_ship_objnum = -1;
    aip->support_ship_sig = -1;
    aip->danger_weapon_objnum = -1;
    aip->danger_weapon_sig = -1;
    aip->targeted_subsys = nullptr;
    aip->last_targeted_subsys = nullptr;
    aip->targeted_subsys_parent = -1;

    aip->ignore_expire_time = stamp_from_now(0);
    aip->rearm_request_timeout = stamp_from_now(0);
    aip->ok_to_target_time = stamp_from_now(0);
    aip->avoid_check_time = stamp_from_now(0);
    // Stamps count in milliseconds. For a roll of 500 to 999, skill level 0 gives a delay of 7500
    // to 14985 and skill level 4 one of 1500 to 2997, so higher levels choose an enemy sooner.
    aip->choose_enemy_time = stamp_from_now((15 - 3 * Game_skill_level) * (kest_rand() % 500 + 500));
    aip->afterburner_stop_time = 0;
    aip->support_arrival_timeout = -1;
    aip->threat_level = 0.0f;
    aip->formation_slot = -1;
}

void ai_level_init()
{
    turret_install_hooks();
    // Frees every slot by its marker alone; the rest of each record stays stale until the slot is
    // claimed and set up again.
    for (ai_info& aip : Ai_info) {
        aip.shipnum = -1;
    }
    ai_goal_signature_reset();
    for (iff_team_info& team : Iff_teams) {
        team.rearm_stamp = 0;
    }
    Ai_huge_fire_info.clear();
    Ai_notices.clear();
    ai_reset_path_points();
    Ai_last_arrive_path = 0;
    nav_reset(); // a new mission starts without nav points or autopilot
}

void ai_init()
{
    turret_install_hooks();
    if (!Ai_classes_read) {
        // Set before the read, so a table that fails to parse is logged once and not tried again
        // by a later ai_init.
        Ai_classes_read = true;
        try {
            ai_classes_read();
        } catch (const parse::ParseException& e) {
            log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", "ai.tbl", e.what());
        }
    }
    hashed_rand_table_init();
    ai_level_init();
}

void ai_set_team_rearm_delay(int team, int seconds)
{
    Assertion(seconds >= 0, "seconds >= 0");
    if (team < 0 || team >= MAX_IFFS) {
        return;
    }
    Iff_teams[team].rearm_stamp = stamp_from_now(int_held_product(seconds, 1000));
}

void ai_allow_huge_weapon(int team, int weapon_index, int max_fire_count, const char* shipname)
{
    huge_fire_info info;
    info.team = team;
    info.weapon_index = weapon_index;
    info.max_fire_count = max_fire_count;
    int index = -1;
    // Interning gives the entry a pointer that stays valid after the caller's buffer is gone. A
    // null name is stored as null.
    info.shipname = shipname != nullptr ? ai_goal_target_name_intern(shipname, &index) : nullptr;
    Ai_huge_fire_info.push_back(info);
}

namespace {

// Searches from the front, so the first match wins. With "Alpha 1" at index 0, asking for "ALPHA
// 1" without exact returns index 0 and the pooled spelling; with exact it adds a second entry at
// index 1. Names are only appended, so an index stays good.
const char* ai_goal_target_name_pool(const char* name, int* index, bool exact)
{
    Assertion(name != nullptr && index != nullptr, "Arguments cannot be null!");
    if (name == nullptr || index == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < Ai_goal_target_names.size(); ++i) {
        const char* pooled = Ai_goal_target_names[i].get();
        if (exact ? std::strcmp(pooled, name) == 0 : stricmp_ascii(pooled, name) == 0) {
            *index = static_cast<int>(i);
            return pooled;
        }
    }
    const std::size_t length = std::strlen(name);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), name, length + 1);
    // Growing the vector moves the owning pointers but not the character arrays, so pointers
    // handed out earlier remain valid.
    Ai_goal_target_names.push_back(std::move(copy));
    *index = static_cast<int>(Ai_goal_target_names.size() - 1);
    return Ai_goal_target_names.back().get();
}

} // namespace

const char* ai_goal_target_name_intern(const char* name, int* index)
{
    return ai_goal_target_name_pool(name, index, false);
}

const char* ai_goal_target_name_intern_exact(const char* name, int* index)
{
    return ai_goal_target_name_pool(name, index, true);
}

ai_info* ai_info_of(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    const int ai_index = Ships[objp->instance].ai_index;
    return ai_index >= 0 && ai_index < MAX_AI_INFO ? &Ai_info[ai_index] : nullptr;
}

// ---- Stand-ins ----

bool ai_predicted_target_position(const ai_info* aip, vec3d* pos)
{
    // On a false return pos is left unwritten. On success it is the target's present position,
    // with no lead for its velocity.
    if (aip == nullptr || aip->target_objnum < 0 || aip->target_objnum >= MAX_OBJECTS) {
        return false;
    }
    const object& target = Objects[aip->target_objnum];
    if (target.type == OBJ_NONE) {
        return false;
    }
    *pos = target.pos;
    return true;
}

void ai_secondary_fired_notice(ai_info* aip, int weapon_class)
{
    (void)aip;
    (void)weapon_class;
}

namespace {

void ai_note(const ai_notice& notice)
{
    // At the limit the oldest notice is dropped from the front, so the list stays in order of
    // arrival but the index of each remaining notice shifts down by one.
    if (Ai_notices.size() >= AI_NOTICES_MAX) {
        Ai_notices.erase(Ai_notices.begin());
    }
    Ai_notices.push_back(notice);
}

int ship_instance_of(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_SHIP ? objp->instance : -1;
}

} // namespace

std::vector<ai_notice> Ai_notices;

void ai_ship_hit(object* objp_ship, object* hit_objp, const vec3d* hit_normal)
{
    ai_notice notice;
    notice.kind = Ai_notice_kind::Ship_hit;
    notice.shipnum = ship_instance_of(objp_ship);
    notice.other_objnum = hit_objp != nullptr ? OBJ_INDEX(hit_objp) : -1;
    if (hit_normal != nullptr) {
        notice.has_normal = true;
        notice.hit_normal = *hit_normal;
    }
    // Logged before the reaction runs, so any notice the reaction adds comes after this one.
    ai_note(notice);
    ai_ship_hit_reaction(objp_ship, hit_objp, hit_normal);
}

// The notice is logged for every call, even when no threat is added. The threat goes to the parent
// of other_obj, not to other_obj itself, and only if that parent is a ship whose team attacks the
// victim's team.
void ai_update_threat_level(object* objp_ship, object* other_obj, float damage)
{
    ai_notice notice;
    notice.kind = Ai_notice_kind::Threat_damage;
    notice.shipnum = ship_instance_of(objp_ship);
    notice.other_objnum = other_obj != nullptr ? OBJ_INDEX(other_obj) : -1;
    notice.damage = damage;
    ai_note(notice);

    // The attacker's threat grows with the damage it does to its enemies;
    // big ships' beams do not count.
    if (objp_ship == nullptr || other_obj == nullptr || objp_ship->type != OBJ_SHIP || other_obj->parent < 0 ||
        other_obj->parent >= MAX_OBJECTS) {
        return;
    }
    object* parent = &Objects[other_obj->parent];
    // Object slots are reused, so the signature must match too; otherwise a newer object in the
    // dead attacker's slot would be blamed.
    if (parent->type != OBJ_SHIP || parent->signature != other_obj->parent_signature ||
        !iff_team_attacks(Ships[objp_ship->instance].team, Ships[parent->instance].team)) {
        return;
    }
    const int cls = Ships[parent->instance].ship_info_index;
    // The type test has to come before the weapon look-up, since instance indexes Weapons only for
    // a weapon object.
    if (cls >= 0 && cls < static_cast<int>(Ship_info.size()) && ship_class_is_big_or_huge(&Ship_info[cls]) &&
        other_obj->type == OBJ_WEAPON && Weapon_info[Weapons[other_obj->instance].weapon_info_index].wi_flags[Weapon::Info_Flags::Beam]) {
        return;
    }
    const int ai_index = Ships[parent->instance].ai_index;
    if (ai_index >= 0 && ai_index < MAX_AI_INFO) {
        // 40 points of damage add 1.0 to the level, and the clamp stops it at 110, which takes
        // 4400 points from zero.
        Ai_info[ai_index].threat_level = std::clamp(Ai_info[ai_index].threat_level + 0.025f * damage, 0.0f, 110.0f);
    }
}

void ai_notify_ship_dying(int shipnum)
{
    ai_notice notice;
    notice.kind = Ai_notice_kind::Ship_dying;
    notice.shipnum = shipnum;
    ai_note(notice);
}

void ai_start_death_roll(int shipnum)
{
    ai_notice notice;
    notice.kind = Ai_notice_kind::Death_roll;
    notice.shipnum = shipnum;
    ai_note(notice);
}

// Estimates the time until the weapon reaches the ship from the part of its velocity that points
// at the ship; the ship's own motion is not counted. At distance 300 with a closing speed of 60
// the result is 5. A weapon flying sideways or away gives -1, so callers must test for a negative
// value before looking for the smallest time.
float ai_weapon_danger_estimate(const object* ship_obj, const object* weapon_obj)
{
    vec3d to_ship;
    const float dist = vm_vec_unit_direction(&to_ship, &ship_obj->pos, &weapon_obj->pos);
    const float closing = vm_vec_dot_product(&weapon_obj->phys_info.vel, &to_ship);
    if (closing <= 0.0f) {
        return -1.0f;
    }
    return dist / closing;
}
