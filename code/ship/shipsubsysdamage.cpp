/*
 * Spreads the damage of one hit or shockwave over a ship's subsystems and carries out what follows
 * when a subsystem's strength runs out. ship_distribute_subsystem_damage sets up a subsystem_hit,
 * gathers the live subsystems in reach and deals to them one by one from a shared pool, which each
 * of them drains. The share returned for the hull is a separate tally that starts as the full
 * damage and shrinks through subsystems that carry no damage or through the first one's armor. A
 * subsystem brought to zero goes to ship_subsystem_destroyed, which first destroys what is mounted
 * on it by calling itself, then handles explosions, network, log, script hooks and the lost
 * submodel. current_hits must be zero before that call, because the type totals are recounted from
 * it.
 */
#include "ship/ship_damage.h"

#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_effects.h"
#include "ship/ship_instance.h"
#include "ship/ship_local.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/ship_weapons.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/string_copy.h"
#include "hud/hudmessage.h"
#include "localization/localize.h"
#include "math/random.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/model_debris.h"
#include "model/model_instance.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/scripting.h"
#include "sound/sound.h"
#include "systemvars/systemvars.h"
#include "weapon/shockwave.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstring>

namespace {

// At most this many subsystems share one hit.
constexpr int MAX_SUBSYS_LIST = 200;

// Small debris a single hit throws off at most.
constexpr int MAX_HIT_DEBRIS = 16;

// Game sounds of a destroyed subsystem: the player's own, and the explosions
// of big and huge ships.
constexpr int SND_SUBSYS_DIE_1 = 32;
constexpr int SND_SUBSYS_EXPLODE = 58;
constexpr int SND_CAPSHIP_SUBSYS_EXPLODE = 60;

// Distance and reach are kept together because both are measured once while gathering, and the
// falloff in damage_subsystem_candidate must use the same pair that let the subsystem in.
struct subsys_candidate {
    float dist = 0.0f;
    float range = 0.0f;
    ship_subsys* ss = nullptr;
};

bool is_shockwave(const object* objp)
{
    // The instance is used as a shockwave index by the callers, so it is checked against the valid
    // range here; anything that fails counts as an ordinary hit.
    return objp != nullptr && objp->type == OBJ_SHOCKWAVE && objp->instance >= 0 &&
           objp->instance < MAX_SHOCKWAVES;
}

// The total of a subsystem type never counts the subsystems kept out of it.
void aggregate_add(ship* shipp, const ship_subsys* ss, float delta)
{
    if (ss->flags[Ship::Subsystem_Flags::No_aggregate]) {
        return;
    }
    // Adjusts the running total between two full recounts. It is held at zero or above: a total of
    // 30 with a delta of -50 becomes 0, not -20.
    float& total = shipp->subsystem_type_totals[ss->system_info->type].current_hits;
    total = std::max(0.0f, total + delta);
}

// The explosion type of the ship's class: its list, its ship type's, else 0.
int subsystem_explosion_type(const ship* shipp)
{
    const int type = fireball_type_for_ship(shipp->ship_info_index);
    return type >= 0 ? type : 0;
}

// The name the player is told: the damage pop-up name, the subsystem's own
// name, else its definition's; at most 31 characters, "|" shown as a space.
void subsystem_popup_name(const ship_subsys* ss, char out[NAME_LENGTH])
{
    const subsystem_definition* def = ss->system_info;
    const char* name = def->name;
    if (def->alt_damage_popup_name[0] != '\0') {
        name = def->alt_damage_popup_name;
    } else if (ship_subsys_has_own_name(ss)) {
        name = ss->sub_name;
    }
    // As a parameter, out is only a pointer, so its capacity has to be passed as NAME_LENGTH;
    // sizeof would give the size of the pointer.
    string_copy_cut(out, NAME_LENGTH, name);
    std::replace(out, out + std::strlen(out), '|', ' ');
}

} // namespace

// A shockwave reaches by its own size, the same for each subsystem: an outer radius of 200 gives
// 150. Otherwise the reach grows with the subsystem: a radius of 10 gives 20, or 30 for a turret.
// A subsystem at this distance or beyond takes nothing.
float subsystem_damage_range(const object* other_obj, const ship_subsys* ss)
{
    if (is_shockwave(other_obj)) {
        return 0.75f * shockwave_get_max_radius(other_obj->instance);
    }
    const subsystem_definition* def = ss->system_info;
    return def->radius * (def->type == SUBSYSTEM_TURRET ? 3.0f : 2.0f);
}

// The first subsystem in list order that names the submodel decides the answer. A submodel that
// belongs to no subsystem, and the number -1, count as not destroyed.
bool ship_submodel_subsystem_destroyed(const ship* shipp, int submodel_num)
{
    if (submodel_num == -1) {
        return false;
    }
    for (const ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        if (ss->system_info->subobj_num == submodel_num) {
            return ss->current_hits <= 0.0f;
        }
    }
    return false;
}

// One random number decides both whether debris flies and how much. Above 0.75 there is none,
// about one hit in four; otherwise the count grows with the detail setting. With impact_effects at
// 4, a roll of 0.5 gives 2 + 1 = 3 pieces, and a roll near zero still gives one.
void ship_spawn_hit_debris(object* ship_objp, const vec3d* hitpos)
{
    const float r = rand_float01();
    if (r > 0.75f) {
        return;
    }
    const int count = std::min(MAX_HIT_DEBRIS, static_cast<int>(r * Detail_settings.impact_effects) + 1);
    for (int i = 0; i < count; ++i) {
        debris_spawn(ship_objp, -1, -1, hitpos, nullptr, false, 1.0f);
    }
}

namespace {

// One hit spread over the subsystems: where it is centred, the pools it
// deals from and the weapon class whose factors apply.
struct subsystem_hit {
    object* ship_objp = nullptr;
    ship* shipp = nullptr;
    const ship_info* sip = nullptr;
    object* other_obj = nullptr;
    // Borrowed from the caller, so it must outlive the whole distribution; it is also handed on as
    // the place of the first explosion.
    const vec3d* hitpos = nullptr;
    bool shockwave = false;
    // Distances to subsystems are measured from here. It equals the hit position for a direct hit
    // and the blast's own position for a shockwave.
    vec3d center = vmd_zero_vector;
    // Already scaled by the weapon's factor. The distribution ends once it is used up.
    float pool = 0.0f;      // for ordinary subsystems
    float hull_pool = 0.0f; // for subsystems damaged as hull
    // Null when no valid weapon class is behind the damage; no weapon factors are applied then.
    const weapon_info* wip = nullptr;
    int damage_type = -1;
    // What is left for the hull, counted in damage before weapon factors, unlike the two pools.
    // Amounts taken from a pool must be converted back before they are subtracted here.
    float hull_share = 0.0f;
};

// The hit centre and the pools, scaled by the weapon's factors. False when
// no subsystem takes part: the hull keeps its share unchanged.
bool subsystem_hit_pools(subsystem_hit* hit, float damage)
{
    object* other_obj = hit->other_obj;
    hit->shockwave = is_shockwave(other_obj);
    hit->center = *hit->hitpos;
    hit->pool = damage;
    hit->hull_pool = damage;
    float base = damage;
    if (hit->shockwave) {
        // Small ships keep their subsystems out of shockwaves unless the AI profile says
        // otherwise. The return comes before the pools are set, and the hull still gets the full
        // damage.
        if (hit->sip != nullptr && ship_class_is_small(hit->sip) &&
            !ai_profile_current()->flags[AI::Profile_Flags::Shockwaves_damage_small_ship_subsystems]) {
            return false;
        }
        hit->center = other_obj->pos;
        // The damage passed in is replaced by a quarter of the blast's own damage, for the
        // subsystems only; hull_share keeps the passed amount. A blast of 200 gives pools of 50.
        hit->pool = hit->hull_pool = base = 0.25f * shockwave_get_damage(other_obj->instance);
    }

    // The weapon's factors for subsystems and for what counts as hull.
    if (other_obj != nullptr) {
        const int weapon_class = damaging_weapon_class(other_obj);
        if (weapon_class >= 0 && weapon_class < weapon_info_size()) {
            hit->wip = &Weapon_info[static_cast<std::size_t>(weapon_class)];
        }
    }
    const weapon_info* wip = hit->wip;
    // A non-null wip implies a non-null other_obj, so its type can be read. Shockwaves are left
    // out here; their factors come in later, for subsystems close to the centre. With damage 100,
    // a subsystem_factor of 0.5 and an armor_factor of 1.2, the pools become 50 and 120.
    if (wip != nullptr && (other_obj->type == OBJ_WEAPON || (other_obj->type == OBJ_BEAM && Beams_use_damage_factors))) {
        // Training weapons leave subsystems alone; the caller then returns the hull's share as it
        // was.
        if (wip->wi_flags[Weapon::Info_Flags::Training]) {
            return false;
        }
        hit->pool = wip->subsystem_factor * hit->pool;
        hit->hull_pool = wip->armor_factor * base;
    }
    return true;
}

// A far-off hit position is logged; debris flies unless the hit subsystem
// throws none or a blast does the damage.
void subsystem_hit_debris(const subsystem_hit& hit, int submodel_num)
{
    // The distance check only writes to the log and the hit goes on as usual. For a ship of radius
    // 50, a position more than 100 from its centre is reported.
    const float hit_dist = vm_vec_dist(hit.hitpos, &hit.ship_objp->pos);
    if (hit_dist > hit.ship_objp->radius * 2.0f) {
        log_printf("BOGUS HITPOS PASSED TO DO_SUBOBJ_HIT_STUFF (%.1f > %.1f)!\nInvestigate ship %s (%s), a hit was "
                   "registered on this ship outside this ship's radius.\n",
            hit_dist, hit.ship_objp->radius * 2.0f, hit.shipp->ship_name, hit.sip != nullptr ? hit.sip->name : "");
    }

    if (!Blast_damage_in_progress) {
        const ship_subsys* impacted = ship_subsystem_by_submodel(hit.shipp, submodel_num);
        if (impacted == nullptr || !impacted->system_info->flags[Model::Subsystem_Flags::No_impact_debris]) {
            ship_spawn_hit_debris(hit.ship_objp, hit.hitpos);
        }
    }
}

// Negative damage destroys the player's targeted subsystem of that type.
void destroy_targeted_subsystem(const subsystem_hit& hit, float damage)
{
    Assertion(Player_ai != nullptr && Player_ai->targeted_subsys != nullptr, "Player_ai->targeted_subsys");
    if (Player_ai == nullptr || Player_ai->targeted_subsys == nullptr) {
        return;
    }
    ship_subsys* ss = Player_ai->targeted_subsys;
    // The player may be targeting a subsystem of another ship, or one already destroyed. Both are
    // passed over, so the destruction does not run twice.
    if (ss->parent_objnum == OBJ_INDEX(hit.ship_objp) && ss->current_hits > 0.0f) {
        Assertion(ss->system_info->type == static_cast<int>(-damage), "mss->type == (int) -damage");
        // The total has to be lowered while current_hits still holds the old strength; after the
        // next line the amount would be lost.
        aggregate_add(hit.shipp, ss, -ss->current_hits);
        ss->current_hits = 0.0f;
        ship_subsystem_destroyed(hit.shipp, ss, hit.hitpos, false);
    }
}

// The subsystems within reach, in list order, and the index of the one on
// the hit submodel when it goes first (else -1). Returns their count.
int gather_subsystem_candidates(const subsystem_hit& hit, int submodel_num, subsys_candidate* candidates,
    int* impacted_index)
{
    ship* shipp = hit.shipp;
    const polygon_model_instance* pmi = model_instance_get(shipp->model_instance_num);
    const polygon_model* pm = pmi != nullptr ? model_get_by_id(pmi->model_num) : nullptr;
    int count = 0;
    *impacted_index = -1;
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list && count < MAX_SUBSYS_LIST;
         ss = ss->next) {
        if (ss->current_hits <= 0.0f) {
            continue;
        }
        const subsystem_definition* def = ss->system_info;
        // A turret can be struck on its base or on its gun submodel, and both count as hitting it.
        const bool on_submodel =
            submodel_num != -1 && (submodel_num == def->subobj_num || submodel_num == def->turret_gun_submodel);
        // Such a subsystem is damaged only through its own submodel. When the hit names no
        // submodel (-1), there is nothing to compare and distance alone decides.
        if (def->flags[Model::Subsystem_Flags::Collide_submodel] && submodel_num != -1 && !on_submodel) {
            continue;
        }
        float dist;
        float range;
        // A hit on the gun is measured from the gun's own position and size instead of the
        // subsystem's. Without a model or ship class, the ordinary measure below is used.
        if (Fixed_turret_collisions && submodel_num != -1 && submodel_num == def->turret_gun_submodel &&
            pm != nullptr && hit.sip != nullptr) {
            vec3d gun_pos;
            model_submodel_world_position(
                &gun_pos, pm, pmi, submodel_num, &hit.ship_objp->orient, &hit.ship_objp->pos);
            dist = vm_vec_dist(&hit.center, &gun_pos);
            range = 2.0f * model_get_submodel_radius(hit.sip->model_num, submodel_num);
        } else {
            vec3d pos;
            subsystem_world_position(&pos, hit.ship_objp, ss);
            dist = vm_vec_dist(&hit.center, &pos);
            range = subsystem_damage_range(hit.other_obj, ss);
        }
        if (dist >= range) {
            continue;
        }
        // The index is taken before count is raised, so it names the entry written just below. It
        // is set after the range check, so a struck subsystem out of reach gets no precedence.
        if (Damage_impacted_subsystem_first && on_submodel) {
            *impacted_index = count;
        }
        candidates[count++] = {dist, range, ss};
    }
    return count;
}

// The impacted subsystem first, then nearest first (ties: list order); -1
// when none is left.
int next_subsystem_candidate(const subsys_candidate* candidates, int count, const bool* used, int impacted_index)
{
    if (impacted_index >= 0 && !used[impacted_index]) {
        return impacted_index;
    }
    int min_index = -1;
    float min_dist = 0.0f;
    for (int i = 0; i < count; ++i) {
        // The strict comparison keeps the earlier entry on equal distances. With distances 8, 5
        // and 5 the second entry is chosen first, then the third, then the first.
        if (!used[i] && (min_index < 0 || candidates[i].dist < min_dist)) {
            min_index = i;
            min_dist = candidates[i].dist;
        }
    }
    return min_index;
}

// Deals one candidate its part of the pool: by distance, the difficulty
// factor, a guardian threshold and its armor; what it cannot take goes back
// to the pool.
void damage_subsystem_candidate(subsystem_hit* hit, const subsys_candidate& candidate)
{
    ship_subsys* ss = candidate.ss;
    const subsystem_definition* def = ss->system_info;
    const weapon_info* wip = hit->wip;
    const bool as_hull = ss->flags[Ship::Subsystem_Flags::Damage_as_hull];
    const float this_pool = as_hull ? hit->hull_pool : hit->pool;
    const float range = candidate.range;
    Assertion(range > 0.0f, "range > 0.0f");
    float damage_to_apply = 0.0f;
    // Up to half the range the whole pool applies; beyond that the share falls with distance,
    // starting at one half. With a range of 40 and a pool of 100, a distance of 19 gives 100, 20
    // gives 50 and 30 gives 25.
    if (candidate.dist < range * 0.5f) {
        damage_to_apply = this_pool;
    } else if (candidate.dist < range) {
        damage_to_apply = (1.0f - candidate.dist / range) * this_pool;
    }
    // Amounts of 0.1 or less are dropped. Multiplayer clients change nothing here, neither
    // strength nor pools.
    if (!(damage_to_apply > 0.1f) || MULTIPLAYER_CLIENT) {
        return;
    }

    float factor = 1.0f;
    if (hit->ship_objp->flags[Object::Object_Flags::Player_ship]) {
        factor = ai_profile_current()->subsys_damage_scale[Game_skill_level];
    }
    // The threshold is a percentage of full strength. With a threshold of 20 and max_hits of 500
    // the floor is 100; at 150 strength, a hit of 80 with a factor of 1 would leave 70, so it is
    // cut to 50. A subsystem already below its floor takes 0.
    if (ss->subsys_guardian_threshold > 0) {
        const float minimum = static_cast<float>(ss->subsys_guardian_threshold) * 0.01f * ss->max_hits;
        if (ss->current_hits - damage_to_apply * factor < minimum) {
            damage_to_apply = std::max(0.0f, ss->current_hits - minimum);
        }
    }
    float applied = damage_to_apply * factor;
    // The pool pays the amount before armor. Whatever exceeds the subsystem's strength is given
    // back further down.
    hit->pool -= applied;

    // A subsystem that carries no damage keeps what it takes from the hull.
    if (def->flags[Model::Subsystem_Flags::Carry_no_damage] &&
        !(hit->shockwave && def->flags[Model::Subsystem_Flags::Carry_shockwave])) {
        // The subsystem cannot keep more from the hull than the strength it has left, so this has
        // to be read before current_hits is lowered.
        float kept = std::min(ss->current_hits, applied);
        if (wip != nullptr && (hit->other_obj->type == OBJ_WEAPON || hit->shockwave)) {
            const float weapon_factor = as_hull ? wip->armor_factor : wip->subsystem_factor;
            if (weapon_factor > 0.0f) {
                // Undoes the weapon factor, since hull_share is counted without it. A hit of 100
                // with a subsystem_factor of 0.5 makes a pool of 50; if the subsystem takes all
                // 50, then 50 / 0.5 = 100 is kept and the hull gets nothing.
                kept /= weapon_factor;
            }
        }
        hit->hull_share -= kept;
    }

    if (ss->armor_type >= 0) {
        // Armor gets the amount before the difficulty factor, with the factor as its own argument;
        // passing applied would count the factor twice.
        applied = armor_apply_damage(ss->armor_type, damage_to_apply, hit->damage_type, factor, false);
    }

    ss->current_hits -= applied;
    aggregate_add(hit->shipp, ss, -applied);
    if (ss->current_hits < 0.0f) {
        // What the subsystem could not take goes on to the next one.
        const float overshoot = -ss->current_hits;
        // With a strength of 30 and 100 applied, the pool first loses 100 and then regains 70, so
        // the subsystem costs it just 30.
        hit->pool += overshoot;
        aggregate_add(hit->shipp, ss, overshoot);
        ss->current_hits = 0.0f;
    }

    if (ss->current_hits <= 0.0f && !MULTIPLAYER_CLIENT) {
        // The strength is exactly zero by now, as the recount of the type total in this call
        // needs; that recount replaces the running total.
        ship_subsystem_destroyed(hit->shipp, ss, hit->hitpos, false);
    }
}

} // namespace

// Returns the damage left for the hull, and through apply_hull_armor, which may be null, whether
// that share still stands without armor applied: it turns false once the first subsystem's armor
// has converted it. An object that is not a ship has no subsystems, so its damage is returned with
// negative values raised to zero.
float ship_distribute_subsystem_damage(object* ship_objp, object* other_obj, const vec3d* hitpos, int submodel_num,
    float damage, bool* apply_hull_armor)
{
    Assertion(ship_objp != nullptr, "ship_objp");
    Assertion(hitpos != nullptr, "hitpos");
    if (apply_hull_armor != nullptr) {
        *apply_hull_armor = true;
    }
    if (ship_objp == nullptr || hitpos == nullptr || ship_objp->type != OBJ_SHIP) {
        return std::max(0.0f, damage);
    }
    subsystem_hit hit;
    hit.ship_objp = ship_objp;
    hit.shipp = &Ships[ship_objp->instance];
    hit.sip = ship_class_of(hit.shipp);
    hit.other_obj = other_obj;
    hit.hitpos = hitpos;
    hit.hull_share = damage;
    // In training missions the player's own subsystems are spared and the hull share is the full
    // damage.
    if ((The_mission.game_type & MISSION_TYPE_TRAINING) && ship_objp == Player_obj) {
        return hit.hull_share;
    }
    if (!subsystem_hit_pools(&hit, damage)) {
        return hit.hull_share;
    }
    subsystem_hit_debris(hit, submodel_num);
    // This has to come before the gathering, as a negative value is a type code and not an amount
    // to spread. Zero is returned so that the code does not reach the hull as damage.
    if (damage < 0.0f) {
        destroy_targeted_subsystem(hit, damage);
        return 0.0f;
    }

    subsys_candidate candidates[MAX_SUBSYS_LIST];
    int impacted_index = -1;
    const int count = gather_subsystem_candidates(hit, submodel_num, candidates, &impacted_index);

    hit.damage_type = ship_damage_type_of(other_obj);
    const int hull_armor = hit.shipp->hull_armor_type;
    // Without a valid hull armor the flags are 0, so SAF_IGNORE_SS_ARMOR reads as unset and the
    // subsystem's armor may convert the hull's share.
    const int hull_armor_flags = hull_armor >= 0 && hull_armor < static_cast<int>(Armor_types.size())
                                     ? Armor_types[static_cast<std::size_t>(hull_armor)].flags
                                     : 0;

    bool used[MAX_SUBSYS_LIST] = {};
    for (int choice = 0; choice < count; ++choice) {
        const int index = next_subsystem_candidate(candidates, count, used, impacted_index);
        Assertion(index != -1, "min_index != -1");
        if (index < 0) {
            break;
        }
        used[index] = true;
        const subsys_candidate& candidate = candidates[index];
        ship_subsys* ss = candidate.ss;
        // Candidates were alive when gathered, but destroying an earlier one also destroys what is
        // mounted on it, so a later entry may be gone by its turn. Skipping it keeps it from being
        // destroyed twice.
        if (ss->current_hits <= 0.0f) {
            continue;
        }

        // The first subsystem's armor converts the hull's share.
        if (choice == 0 && !(hull_armor_flags & SAF_IGNORE_SS_ARMOR) && ss->armor_type >= 0) {
            // Done before the subsystem takes its damage, so whatever it keeps from the hull is
            // subtracted from the share already converted.
            hit.hull_share = armor_apply_damage(ss->armor_type, hit.hull_share, hit.damage_type, 1.0f, false);
            if (apply_hull_armor != nullptr) {
                *apply_hull_armor = false;
            }
        }
        if (hit.wip != nullptr && candidate.dist < 10.0f && hit.shockwave) {
            // Close to the blast centre, the factor of 4 makes up for the quarter taken in
            // subsystem_hit_pools, and the weapon's factors come in here. A blast of 200 starts
            // with a pool of 50; with a subsystem_factor of 0.5 it becomes 50 * 4 * 0.5 = 100.
            hit.pool *= 4.0f * hit.wip->subsystem_factor;
            hit.hull_pool *= 4.0f * hit.wip->armor_factor;
        }
        damage_subsystem_candidate(&hit, candidate);
        if (hit.pool <= 0.0f) {
            break;
        }
    }
    return std::max(0.0f, hit.hull_share);
}

namespace {

// Whatever is mounted on the subsystem's submodel goes with it.
void destroy_mounted_subsystems(ship* shipp, const ship_subsys* ss, bool no_explosion)
{
    const subsystem_definition* def = ss->system_info;
    const polygon_model_instance* pmi = model_instance_get(shipp->model_instance_num);
    const polygon_model* pm = pmi != nullptr ? model_get_by_id(pmi->model_num) : nullptr;
    if (def->subobj_num < 0 || pm == nullptr) {
        return;
    }
    for (ship_subsys* child = shipp->subsys_list.next; child != &shipp->subsys_list; child = child->next) {
        const int child_submodel = child->system_info->subobj_num;
        if (child == ss || child_submodel < 0 || child_submodel >= pm->n_models) {
            continue;
        }
        if (pm->submodel[static_cast<std::size_t>(child_submodel)].parent != def->subobj_num) {
            continue;
        }
        // A submodel already blown off has had its destruction; without this check its log entry,
        // hook and effects would come again.
        if (child->submodel_instance_1 != nullptr && child->submodel_instance_1->blown_off) {
            continue;
        }
        // Set before the call, so the recount of the type total no longer includes the child's
        // strength. The null hit position below makes its effects start from its own place.
        child->current_hits = 0.0f;
        ship_subsystem_destroyed(shipp, child, nullptr, no_explosion);
    }
}

// Big ships burst where the subsystem was: at the hit, then around the
// subsystem across its offset from the ship's centre, moving with the hull.
void subsystem_burst_explosions(const ship* shipp, const object* objp, const subsystem_definition* def,
    const vec3d* hitpos, const vec3d& subsys_pos, int explosion_type)
{
    // One explosion for a radius below 3, otherwise five: one at the hit and four scattered.
    const int explosions = def->radius >= 3.0f ? 5 : 1;
    vec3d offset;
    vm_vec_sub(&offset, &subsys_pos, &objp->pos);
    vec3d world_rotvel;
    // The spin is held in the ship's own axes, while the offset is in world axes. It has to be
    // turned into the world frame before the cross product gives the speed of that point of the
    // hull.
    vm_vec_rotate_transposed(&world_rotvel, &objp->phys_info.rotvel, &objp->orient);
    vec3d swing;
    vm_vec_cross(&swing, &world_rotvel, &offset);
    vec3d vel;
    vm_vec_add(&vel, &objp->phys_info.vel, &swing);
    vec3d offset_dir = offset;
    // A subsystem exactly at the ship's centre has no direction to normalize; its explosions then
    // scatter in all directions.
    const bool has_offset = !vm_vec_is_null(&offset_dir);
    if (has_offset) {
        vm_vec_normalize_in_place(&offset_dir);
    }
    for (int i = 0; i < explosions; ++i) {
        vec3d pos;
        if (i == 0) {
            pos = hitpos != nullptr ? *hitpos : subsys_pos;
        } else {
            vec3d v;
            vm_vec_random_unit(&v);
            if (has_offset) {
                // Removing the part along the offset leaves a vector across it, at most 1 long, so
                // the scattered explosions lie within half the subsystem's radius of its position.
                vm_vec_sub_scaled(&v, &offset_dir, vm_vec_dot_product(&v, &offset_dir));
            }
            vm_vec_scale_add(&pos, &subsys_pos, &v, 0.5f * def->radius);
        }
        fireball_spawn(&pos, explosion_type, FIREBALL_MEDIUM_EXPLOSION, shipp->objnum,
            std::max(10.0f, 0.2f * def->radius), false, &vel);
    }
}

// The type's total, afresh; a ship's only subsystem of a type leaves none.
void recompute_type_total(ship* shipp, int type)
{
    int of_type = 0;
    float total = 0.0f;
    for (const ship_subsys* s = shipp->subsys_list.next; s != &shipp->subsys_list; s = s->next) {
        if (s->system_info->type != type) {
            continue;
        }
        ++of_type;
        if (!s->flags[Ship::Subsystem_Flags::No_aggregate]) {
            total += s->current_hits;
        }
    }
    shipp->subsystem_type_totals[type].current_hits = of_type == 1 ? 0.0f : total;
}

// The mission log's entry, and for the player the sound and the HUD text.
void log_subsystem_destroyed(const ship* shipp, const object* objp, const ship_subsys* ss, int subsystem_index,
    bool no_explosion)
{
    const subsystem_definition* def = ss->system_info;
    // The last argument packs two numbers: the ship class in the upper 16 bits and the subsystem's
    // index in the lower. Class 3 with index 5 gives 3 * 65536 + 5 = 196613, which is why the
    // caller asserts that both stay below 65535.
    mission_log_append_entry(LOG_SHIP_SUBSYS_DESTROYED, shipp->ship_name, def->subobj_name,
        (shipp->ship_info_index << 16) | subsystem_index);
    if (objp != Player_obj) {
        return;
    }
    if (!no_explosion) {
        const gamesnd_id sound(SND_SUBSYS_DIE_1);
        if (gamesnd_game_sound_valid(sound)) {
            snd_play_2d(&Snds[static_cast<std::size_t>(sound.value())], 0.0f, 1.0f);
        }
    }
    char name[NAME_LENGTH];
    subsystem_popup_name(ss, name);
    HUD_printf(XSTR("Your %s subsystem has been destroyed", 499), name);
}

// A ship without turrets is disarmed, without engines disabled.
void log_disarmed_or_disabled(ship* shipp, const ship_info* sip, int type)
{
    const float type_total = shipp->subsystem_type_totals[type].current_hits;
    if (type == SUBSYSTEM_TURRET) {
        if (type_total <= 0.0f && sip != nullptr && !ship_class_is_small(sip)) {
            mission_log_append_entry(LOG_SHIP_DISARMED, shipp->ship_name, nullptr, 0);
        }
    } else if (type == SUBSYSTEM_ENGINE) {
        if (type_total <= 0.0f) {
            mission_log_append_entry(LOG_SHIP_DISABLED, shipp->ship_name, nullptr, 0);
            shipp->flags.set(Ship::Ship_Flags::Disabled);
        }
    }
}

// The submodel goes: its sparks end, it breaks into debris with a fireball
// unless it vanishes quietly, and it is marked blown off.
void blow_off_subsystem_submodel(ship* shipp, object* objp, ship_subsys* ss, const vec3d& subsys_pos,
    int explosion_type, bool quiet)
{
    const subsystem_definition* def = ss->system_info;
    // Sparks on the lost submodel go out at once.
    for (int i = 0; i < shipp->num_hits; ++i) {
        if (shipp->sparks[i].submodel_num == def->subobj_num) {
            shipp->sparks[i].end_time = stamp_from_now(1);
        }
    }
    if (!quiet) {
        model_release_submodel_debris(objp, def->subobj_num, 50, &subsys_pos);
        model_release_live_debris(objp, shipp, ss, &subsys_pos, 1.0f);
        fireball_spawn(&subsys_pos, explosion_type, FIREBALL_MEDIUM_EXPLOSION, shipp->objnum, def->radius);
    }
    if (ss->submodel_instance_1 != nullptr) {
        // Also set when the submodel goes quietly. destroy_mounted_subsystems reads this mark to
        // pass over parts that are already gone.
        ss->submodel_instance_1->blown_off = true;
    }
    // A turret whose gun is a separate submodel loses that part too; when both numbers are equal,
    // the mark above has covered it.
    if (def->turret_gun_submodel >= 0 && def->turret_gun_submodel != def->subobj_num &&
        ss->submodel_instance_2 != nullptr) {
        ss->submodel_instance_2->blown_off = true;
    }
}

// The class's own sound, else the explosion of a huge or big ship.
void subsystem_explosion_sound(object* objp, const ship_info* sip, const subsystem_definition* def,
    const vec3d& subsys_pos)
{
    gamesnd_id sound;
    // The class's own sound is asked for first, so it wins whatever the ship's size. If no case
    // applies, sound keeps its default value and the validity check below decides.
    if (ship_class_overrides_subsystem_death_sound(objp)) {
        sound = ship_resolve_sound(objp, gamesnd_id(SND_SUBSYS_EXPLODE));
    } else if (ship_class_is_large(sip)) {
        sound = gamesnd_id(SND_CAPSHIP_SUBSYS_EXPLODE);
    } else if (ship_class_is_big(sip)) {
        sound = gamesnd_id(SND_SUBSYS_EXPLODE);
    }
    if (gamesnd_game_sound_valid(sound)) {
        snd_play_positional(
            &Snds[static_cast<std::size_t>(sound.value())], &subsys_pos, &Eye_position, def->radius, 1.0f);
    }
}

} // namespace

// Expects current_hits to be zero already and does not set it itself. hitpos may be null, in which
// case the subsystem's own position stands in for it.
void ship_subsystem_destroyed(ship* shipp, ship_subsys* ss, const vec3d* hitpos, bool no_explosion)
{
    Assertion(shipp != nullptr && ss != nullptr, "shipp && ss");
    if (shipp == nullptr || ss == nullptr || shipp->objnum < 0) {
        return;
    }
    object* objp = &Objects[shipp->objnum];
    const subsystem_definition* def = ss->system_info;
    const ship_info* sip = ship_class_of(shipp);

    vec3d subsys_pos;
    // Taken before any submodel is marked blown off, and used by the explosions, packet, debris
    // and sound that follow.
    subsystem_world_position(&subsys_pos, objp, ss);
    // Mounted parts go first, so their packets, log entries and hooks come before those of the
    // subsystem that carries them.
    destroy_mounted_subsystems(shipp, ss, no_explosion);

    const bool vanishes = ss->flags[Ship::Subsystem_Flags::Allow_vanishing];
    const bool stays = ss->flags[Ship::Subsystem_Flags::No_disappear];
    const int explosion_type = subsystem_explosion_type(shipp);
    // Burst explosions need a ship radius above 100 and a subsystem that neither vanishes nor
    // stays in place.
    if (!vanishes && !stays && !no_explosion && objp->radius > 100.0f) {
        subsystem_burst_explosions(shipp, objp, def, hitpos, subsys_pos, explosion_type);
    }

    const int list_index = ship_subsystem_list_index(shipp, ss);
    // Only the multiplayer master announces the loss, and only for a list index from 0 to 254.
    if (MULTIPLAYER_MASTER && list_index >= 0 && list_index < 255) {
        vec3d world_offset;
        vm_vec_sub(&world_offset, hitpos != nullptr ? hitpos : &subsys_pos, &objp->pos);
        vec3d local_hit;
        // The hit is sent relative to the ship's centre and in its own axes, so it does not depend
        // on where the ship is or how it is turned.
        vm_vec_rotate_by(&local_hit, &world_offset, &objp->orient);
        send_subsystem_destroyed_packet(shipp, list_index, &local_hit);
    }

    const int type = def->type;
    recompute_type_total(shipp, type);

    Assertion(shipp->ship_info_index < 65535, "ship_p->ship_info_index < 65535");
    // The index comes from pointer subtraction, so def must point into the class's own subsystems
    // array. Without a class it is -1.
    const int subsystem_index = sip != nullptr ? static_cast<int>(def - sip->subsystems) : -1;
    Assertion(sip != nullptr && subsystem_index >= 0 && subsystem_index < sip->n_subsystems,
        "subsystem_index < sip->n_subsystems");
    Assertion(subsystem_index < 65535, "subsystem_index < 65535");

    // Activation and vanishing subsystems go without log entry, message and sound, but the total,
    // the disarmed or disabled check and the script hook still apply to them.
    const bool logged = type != SUBSYSTEM_ACTIVATION && !vanishes;
    if (logged) {
        log_subsystem_destroyed(shipp, objp, ss, subsystem_index, no_explosion);
    }
    log_disarmed_or_disabled(shipp, sip, type);

    // Scripts run after the totals and log are up to date but before this subsystem's submodel is
    // marked blown off. The names popped must match those set, or the variables would outlast the
    // hook.
    The_script_state.push_hook_objects({{"Ship", objp}});
    The_script_state.set_hook_variable("Subsystem", ship_subsys_handle(objp, ss));
    The_script_state.run_conditional_hooks(CHA_ONSUBSYSTEMDESTROYED, objp);
    The_script_state.pop_hook_variables({"Ship", "Subsystem"});

    // A subsystem that stays keeps its submodel, as does one without a submodel number. One that
    // vanishes, or is destroyed without explosion, loses it with no debris or fireball.
    if (!stays && def->subobj_num >= 0) {
        blow_off_subsystem_submodel(shipp, objp, ss, subsys_pos, explosion_type, vanishes || no_explosion);
    }
    if (logged && !no_explosion && sip != nullptr) {
        subsystem_explosion_sound(objp, sip, def, subsys_pos);
    }
    // Every caller has taken the subsystem's strength to nothing: its looping
    // sounds stop and its dead sound, if any, starts.
    ship_subsystem_update_sounds(shipp, ss);
}
