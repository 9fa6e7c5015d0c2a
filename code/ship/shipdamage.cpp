/*
 * Turns hits and blasts on a ship into lost shield, subsystem and hull strength, along with the
 * pain flash, music, scoring and death that follow. ship_apply_hit_damage handles direct contact
 * and ship_apply_blast_damage handles explosions; both end up in ship_take_damage, which carries a
 * hull amount and a subsystem amount side by side through the shield quadrant, the subsystems and
 * then the hull. A quadrant of 0 or more names the part of the shield that was struck, and -1
 * leaves the shield out. Objects point into global tables by instance, so is_weapon,
 * ship_object_valid and their kin guard the lookups. A multiplayer client does not lower hull
 * strength or start a death here.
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

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "debris/debris.h"
#include "gamesnd/eventmusic.h"
#include "hud/hud.h"
#include "hud/hudartillery.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "parse/string_utils.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "scripting/hook_api.h"
#include "scripting/scripting.h"
#include "stats/scoring.h"
#include "tracing/tracing.h"
#include "weapon/beam.h"
#include "weapon/shockwave.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <memory>

// Tells which entry point last dealt damage: ship_apply_blast_damage sets it and
// ship_apply_hit_damage clears it just before dealing its own. It is not reset when a blast ends,
// so it means something only while damage is being dealt.
bool Blast_damage_in_progress = false;

namespace {

using WIF = Weapon::Info_Flags;

const std::shared_ptr<scripting::Hook> OnPainFlashHook = scripting::Hook::create_shared("On Pain Flash",
    "Called when a pain flash is displayed.",
    {{"Pain_Type", "number", "The type of pain flash displayed: shield = 0 and hull = 1."}});

// Counted for the performance traces: every hit taken, every hull gone.
const tracing_category Ship_hits_counter{"ShipHits", false};
const tracing_category Ship_deaths_counter{"ShipNumDied", false};
// Running totals that are not reset here; the trace receives the new total at each hit or death,
// not a count per frame.
int Ship_hits = 0;
int Ship_deaths = 0;

// The HUD gauge type of the damage display.
constexpr int Damage_display_gauge = 26;

// The kinds of object that deal damage, known only with an instance inside
// the table of their kind.
bool is_weapon(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS;
}

bool is_beam(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_BEAM && objp->instance >= 0 && objp->instance < MAX_BEAMS;
}

bool is_shockwave(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_SHOCKWAVE && objp->instance >= 0 &&
           objp->instance < MAX_SHOCKWAVES;
}

bool is_debris(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_DEBRIS && objp->instance >= 0 &&
           objp->instance < static_cast<int>(Debris.size());
}

// Null for an index outside the table, so the -1 that damaging_weapon_class returns for "no
// weapon" can be passed straight in. Callers have to test the result.
const weapon_info* weapon_class_info(int weapon_class)
{
    if (weapon_class < 0 || weapon_class >= weapon_info_size()) {
        return nullptr;
    }
    return &Weapon_info[static_cast<std::size_t>(weapon_class)];
}

// Indexes Weapons unchecked, so is_weapon must have accepted the object first.
int weapon_class_of(const object* weapon_objp)
{
    return Weapons[weapon_objp->instance].weapon_info_index;
}

bool training_mission()
{
    return (The_mission.game_type & MISSION_TYPE_TRAINING) != 0;
}

// An index outside either table gives false: a ship without a usable AI record counts as an
// ordinary ship and can still set off the battle music.
bool ai_class_is_none(int ai_index)
{
    if (ai_index < 0 || ai_index >= MAX_AI_INFO) {
        return false;
    }
    const int ai_class = Ai_info[ai_index].ai_class;
    if (ai_class < 0 || ai_class >= static_cast<int>(Ai_class_names.size())) {
        return false;
    }
    return stricmp_ascii(Ai_class_names[static_cast<std::size_t>(ai_class)].c_str(), "none") == 0;
}

} // namespace

// The shield quadrant that a point of the ship's frame falls in: the nearest
// shield point for a class that places its shield on them, else by the
// diagonals of the four default quadrants.
int shield_quadrant_of_local_point(const object* ship_objp, const vec3d* local)
{
    // No check is made here; the caller must pass a ship object with a valid instance.
    const ship& shipr = Ships[ship_objp->instance];
    const ship_info* sip = ship_class_of(&shipr);
    // A class flagged for point shields whose ship has an empty point list falls through to the
    // diagonal rule below.
    if (sip != nullptr && sip->flags[Ship::Class_Flags::Model_point_shields] && !shipr.shield_points.empty()) {
        int nearest = 0;
        float nearest_dist = FLT_MAX;
        for (std::size_t i = 0; i < shipr.shield_points.size(); ++i) {
            const float dist = vm_vec_dist_squared(local, &shipr.shield_points[i]);
            // Squared distances are enough for finding the nearest. The strict comparison keeps
            // the lower index when two points are equally far.
            if (dist < nearest_dist) {
                nearest_dist = dist;
                nearest = static_cast<int>(i);
            }
        }
        return nearest;
    }
    // The lines z = x and z = -x cut the frame in four, and y plays no part. A point on +x gives
    // 0, on +z 1, on -z 2 and on -x 3; for +z, as (0, 0, 5), 5 > 0 adds 1 and 0 < -5 is false.
    return (local->z > local->x ? 1 : 0) + (local->x < -local->z ? 2 : 0);
}

// Null when the ship's class index is out of range; callers treat that as a ship with no class
// traits.
const ship_info* ship_class_of(const ship* shipp)
{
    if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return nullptr;
    }
    return &Ship_info[static_cast<std::size_t>(shipp->ship_info_index)];
}

bool ship_object_valid(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS;
}

// The index that shield and hull armor use to look up their response, or -1 for none. Unlike
// damaging_weapon_class it answers for beams whatever Beams_use_damage_factors says, and also for
// debris and ship collisions.
int ship_damage_type_of(const object* other_obj)
{
    if (is_weapon(other_obj)) {
        const weapon_info* wip = weapon_class_info(weapon_class_of(other_obj));
        return wip != nullptr ? wip->damage_type_idx : -1;
    }
    if (is_beam(other_obj)) {
        const weapon_info* wip = weapon_class_info(beam_weapon_class(other_obj));
        return wip != nullptr ? wip->damage_type_idx : -1;
    }
    if (is_shockwave(other_obj)) {
        return shockwave_get_damage_type_idx(other_obj->instance);
    }
    if (is_debris(other_obj)) {
        return Debris[static_cast<std::size_t>(other_obj->instance)].damage_type;
    }
    if (ship_object_valid(other_obj)) {
        return Ships[other_obj->instance].collision_damage_type;
    }
    // Asteroids carry their type's damage type once asteroid types exist.
    return -1;
}

// The weapon class whose shield factor, armor factor, puncture and training flags shape the
// damage. With -1 those steps are skipped further on, because weapon_class_info turns it into
// null.
int damaging_weapon_class(const object* other_obj)
{
    if (is_weapon(other_obj)) {
        return weapon_class_of(other_obj);
    }
    if (is_shockwave(other_obj)) {
        return shockwave_get_weapon_index(other_obj->instance);
    }
    // With the setting off, a beam hurts shield and hull without its class factors, although its
    // damage type still counts.
    if (is_beam(other_obj) && Beams_use_damage_factors) {
        return beam_weapon_class(other_obj);
    }
    return -1;
}

// Replaces the damage by one worked out from the shockwave's own strength and its distance to the
// ship's nearest subsystem. False means no adjustment and leaves *damage untouched; true may come
// with a damage of zero.
bool shockwave_damage_adjust(const object* ship_objp, const object* other_obj, float* damage)
{
    if (!is_shockwave(other_obj) || !ship_object_valid(ship_objp)) {
        return false;
    }
    const ship* shipp = &Ships[ship_objp->instance];
    const ship_info* sip = ship_class_of(shipp);
    if (sip == nullptr || !ship_class_is_large(sip)) {
        return false;
    }
    const int index = other_obj->instance;

    // Measured to subsystems, not to the ship's centre, which can lie far from the edge the wave
    // touches. With no subsystems it stays at FLT_MAX, and the falloff below then gives a quarter
    // of the damage.
    float dist = FLT_MAX;
    for (const ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        vec3d pos;
        subsystem_world_position(&pos, ship_objp, ss);
        dist = std::min(dist, vm_vec_dist(&other_obj->pos, &pos));
    }

    float max_damage = shockwave_get_damage(index);
    if (shockwave_get_flags(index) & SW_WEAPON_KILL) {
        max_damage *= 4.0f;
    }

    const weapon_info* wip = weapon_class_info(shockwave_get_weapon_index(index));
    if (wip != nullptr && Weapon_shockwaves_respect_huge) {
        const float hull = object_hull_fraction(ship_objp);
        // Against a supercap, a weapon without the Supercap flag loses three quarters of its
        // force, and does nothing once the hull is down to 75 percent.
        if (sip->flags[Ship::Class_Flags::Supercap] && !wip->wi_flags[WIF::Supercap]) {
            if (hull <= 0.75f) {
                *damage = 0.0f;
                return true;
            }
            max_damage *= 0.25f;
        }
        // Applied on top of the supercap rule, so the cuts multiply. A 1000-point wave on a ship
        // with both flags at 0.8 hull gives 1000 * 0.25 = 250, then 250 * 0.8 = 200.
        if (sip->flags[Ship::Class_Flags::Big_damage] && !weapon_info_full_damage_to_big_ships(wip)) {
            if (hull <= 0.1f) {
                *damage = 0.0f;
                return true;
            }
            max_damage *= hull;
        }
    }

    const float outer = shockwave_get_max_radius(index);
    const float inner = shockwave_get_min_radius(index);
    // Full damage up to the inner radius, falling in a straight line to a quarter at the outer one
    // and staying there beyond it. With radii 50 and 150, a distance of 100 gives 1 - 0.75 * 50 /
    // 100 = 0.625 of the maximum. Testing outer > inner keeps the division from a zero span.
    if (dist > outer) {
        *damage = max_damage * 0.25f;
    } else if (dist >= inner && outer > inner) {
        *damage = max_damage * (1.0f - 0.75f * (dist - inner) / (outer - inner));
    } else {
        // Inside the inner radius, or at a distance equal to both radii.
        *damage = max_damage;
    }
    return true;
}

// Further damage to a dying ship brings its final explosion nearer, in proportion to the share of
// full hull strength it would have removed.
void ship_shorten_death_roll(object* ship_objp, float damage)
{
    ship* shipp = &Ships[ship_objp->instance];
    // A zero final_death_time means no death is scheduled. Vaporizing ships and those with a
    // radius above 80 keep their timing.
    if (shipp->final_death_time == 0 || shipp->flags[Ship::Ship_Flags::Vaporize] || ship_objp->radius > 80.0f) {
        return;
    }
    const ship_info* sip = ship_class_of(shipp);
    if (sip == nullptr) {
        return;
    }
    // A maximum hull strength of zero or less counts as a full-strength hit and avoids dividing by
    // zero.
    const float fraction = shipp->ship_max_hull_strength > 0.0f
                               ? std::min(1.0f, damage / shipp->ship_max_hull_strength)
                               : 1.0f;
    // Losing a quarter of the full hull cuts one whole base death roll. With a base time of 3000,
    // damage of 10 on a hull of 100 cuts 0.1 * 4 * 3000 = 1200.
    const int cut = static_cast<int>(fraction * 4.0f * static_cast<float>(sip->base_death_roll_time));
    const int remaining = stamp_until(shipp->final_death_time);
    int new_remaining = remaining - cut;
    if (ship_objp->flags[Object::Object_Flags::Player_ship]) {
        // A player's roll is not cut below 1000, and one already shorter than that is left alone,
        // since the floor would otherwise lengthen it.
        if (remaining < 1000) {
            return;
        }
        new_remaining = std::max(new_remaining, 1000);
    } else {
        // Keeps the new stamp a little in the future, however large the cut.
        new_remaining = std::max(new_remaining, 2);
    }
    shipp->final_death_time = stamp_from_now(new_remaining);
}

// Reports the flash to scripts through the hook. It acts on Player_obj and not on a ship passed
// in, so the caller must already know that the player was hit.
void ship_pain_flash(int quadrant)
{
    if (Player_obj == nullptr || Player_obj->flags[Object::Object_Flags::Invulnerable]) {
        return;
    }
    // With a shield flash factor of zero, shield hits are reported as hull flashes.
    const int pain_type = (Shield_pain_flash_factor != 0.0f && quadrant >= 0) ? 0 : 1;
    OnPainFlashHook->fire(nullptr, 0, {{"Pain_Type", 'i', pain_type}});
}

// Levels 1 and 2 run separate timers, and a new hit overwrites the time left instead of adding to
// it. Level 3 starts no timer but launches a strike at the ship. ship_objp and start matter for
// level 3 alone.
void ship_record_tag_hit(ship* shipp, int tag_level, float tag_time, object* ship_objp, const vec3d* start,
    int ssm_index, int ssm_team)
{
    // Zero stands for "not tagged yet", so later hits keep the time of the first one.
    if (shipp->time_first_tagged == 0) {
        shipp->time_first_tagged = Missiontime;
    }
    if (tag_level == 1) {
        shipp->tag_total = tag_time;
        shipp->tag_time_left = tag_time;
    } else if (tag_level == 2) {
        shipp->level2_tag_total = tag_time;
        shipp->tag_level2_time_left = tag_time;
    } else if (tag_level == 3) {
        Assertion(ship_objp != nullptr && start != nullptr, "ship_objp && start");
        if (ship_objp != nullptr && start != nullptr && ssm_index >= 0) {
            ssm_strike_launch(ship_objp, start, ssm_index, ssm_team);
        }
    }
}

// Starts the battle music on the first hit that comes from a team hostile to the victim's. Ships
// of AI class "none", on either side, do not count, nor do beams, shockwaves and debris.
void ship_hit_battle_music(const object* ship_objp, const object* other_obj)
{
    if (Event_music_battle_started || !ship_object_valid(ship_objp) || other_obj == nullptr) {
        return;
    }
    const ship& shipr = Ships[ship_objp->instance];
    if (ai_class_is_none(shipr.ai_index)) {
        return;
    }
    int attacker_team;
    if (ship_object_valid(other_obj)) {
        const ship& attacker = Ships[other_obj->instance];
        if (ai_class_is_none(attacker.ai_index)) {
            return;
        }
        attacker_team = attacker.team;
    } else if (is_weapon(other_obj)) {
        // The weapon's shooter while it still lives; else nobody's but ours.
        attacker_team = shipr.team;
        const int parent = other_obj->parent;
        // Object slots are reused, so the index alone could name a newer object; the signature
        // shows that it is still the shooter.
        if (parent >= 0 && parent < MAX_OBJECTS && Objects[parent].signature == other_obj->parent_signature &&
            ship_object_valid(&Objects[parent])) {
            attacker_team = Ships[Objects[parent].instance].team;
        }
    } else {
        return;
    }
    if (iff_team_attacks(attacker_team, shipr.team)) {
        event_music_battle_start();
    }
}

// Pushes and spins the object from an impulse at a world position.
void ship_apply_whack(const vec3d* impulse, const vec3d* hitpos, object* objp)
{
    Assertion(impulse != nullptr && hitpos != nullptr && objp != nullptr, "ship_apply_whack invalid argument(s)");
    if (impulse == nullptr || hitpos == nullptr || objp == nullptr) {
        return;
    }
    // Docked objects move as one body, so the impulse goes to the docking code, and the object's
    // own physics must not take it as well.
    if (objp->dock_list != nullptr) {
        dock_whack_docked_object(impulse, hitpos, objp);
        return;
    }
    vec3d offset;
    // The physics call takes the point relative to the object's centre, still along world axes.
    vm_vec_sub(&offset, hitpos, &objp->pos);
    physics_apply_whack(impulse, &offset, &objp->phys_info, &objp->orient, &objp->phys_info.inverse_inertia);
}

namespace {

// The difficulty scale of weapon hits on a player's ship, outside team games.
float player_damage_difficulty(const object* ship_objp, bool weapon_hit)
{
    // Beams, shockwaves and collisions are not weapon hits here and keep a scale of 1.
    if (weapon_hit && ship_objp->flags[Object::Object_Flags::Player_ship] &&
        (!(Game_mode & GM_MULTIPLAYER) || !(Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_SQUAD | NG_TYPE_DOGFIGHT)))) {
        return ai_profile_current()->player_damage_scale[Game_skill_level];
    }
    return 1.0f;
}

// The player's view flashes on weapon and beam hits unless the class has no
// pain flash; a client leaves laser hits to the host.
void player_pain_flash(const object* ship_objp, const object* other_obj, const ship_info* sip, bool weapon_hit,
    bool beam_hit, int quadrant)
{
    // These tests must come before the class lookup below, which reads other_obj as a beam or a
    // weapon.
    if (other_obj == nullptr || ship_objp != Player_obj || sip == nullptr ||
        sip->flags[Ship::Class_Flags::No_pain_flash] || !(weapon_hit || beam_hit)) {
        return;
    }
    const weapon_info* wip = weapon_class_info(beam_hit ? beam_weapon_class(other_obj) : weapon_class_of(other_obj));
    Assertion(wip != nullptr, "wip != NULL");
    if (wip != nullptr && (wip->subtype != WP_LASER || !MULTIPLAYER_CLIENT)) {
        ship_pain_flash(quadrant);
    }
}

// The shield quadrant takes the hit first: the weapon's shield factor, the
// shield armor's piercing and difficulty; what it cannot hold goes on to the
// hull and the subsystems in proportion.
void shield_take_hit(object* ship_objp, const ship* shipp, const weapon_info* damaging_wip, int damage_type,
    float difficulty, bool beam_hit, int quadrant, float* hull_damage, float* subsystem_damage)
{
    // A negative factor means that the weapon has none, and -1 also stands for no weapon. A factor
    // of 0 wipes out both amounts, so nothing reaches the shield or what lies behind it.
    float shield_factor = -1.0f;
    if (damaging_wip != nullptr) {
        shield_factor = damaging_wip->shield_factor;
        if (shield_factor >= 0.0f) {
            *hull_damage *= shield_factor;
            *subsystem_damage *= shield_factor;
        }
    }
    if (*hull_damage > 0.0f) {
        float piercing = 0.0f;
        // Piercing is a property of the pairing of shield armor and damage type, so it needs both.
        if (shipp->shield_armor_type >= 0 && damage_type >= 0) {
            piercing = armor_shield_pierce_percentage(shipp->shield_armor_type, damage_type);
        }
        float shield_damage = *hull_damage;
        if (piercing > 0.0f) {
            shield_damage *= 1.0f - piercing;
        }
        // The unabsorbed damage is compared with this amount. As shield_damage carries the
        // difficulty too, the ratio is fair: 100 at difficulty 0.5 is 50, and if the shield
        // without armor absorbs 30, the 20 left means 20 / 50 = 0.4 of the subsystem damage
        // passes.
        const float scaled_damage = *hull_damage * difficulty;
        if (shipp->shield_armor_type >= 0) {
            shield_damage =
                armor_apply_damage(shipp->shield_armor_type, shield_damage, damage_type, difficulty, beam_hit);
        } else {
            shield_damage *= difficulty;
        }

        const float leftover = shield_absorb_damage(ship_objp, quadrant, shield_damage);
        // Saved because the next statement overwrites it, while the pierced share is taken from
        // the amount before absorption.
        const float subsystem_before = *subsystem_damage;
        *subsystem_damage =
            (leftover > 0.0f && scaled_damage > 0.0f) ? leftover / scaled_damage * *subsystem_damage : 0.0f;
        *hull_damage = leftover;
        // The pierced share was withheld from the shield above and joins the leftover here, so it
        // gets through even when the shield holds all the rest.
        if (piercing > 0.0f) {
            *hull_damage += scaled_damage * piercing;
            *subsystem_damage += subsystem_before * piercing;
        }
    }
    // A strong factor strengthens the hit on the shield, not what passes.
    if (shield_factor > 1.0f) {
        *hull_damage /= shield_factor;
        *subsystem_damage /= shield_factor;
    }
}

// What the hull takes of what the subsystems left: hull armor (unless a
// subsystem's armor has converted it) or difficulty, puncture, the weapon's
// armor factor and the guardian threshold.
float hull_damage_of_hit(const object* ship_objp, const ship* shipp, const weapon_info* damaging_wip,
    int damage_type, float difficulty, bool beam_hit, bool apply_hull_armor, float hull_damage)
{
    // When a subsystem's armor has already converted the damage, applying hull armor again would
    // count armor twice; the hit then gets the plain difficulty scale.
    if (apply_hull_armor && shipp->hull_armor_type >= 0) {
        hull_damage = armor_apply_damage(shipp->hull_armor_type, hull_damage, damage_type, difficulty, beam_hit);
    } else {
        hull_damage *= difficulty;
    }
    // Zero, negative and NaN amounts leave here, before the weapon factors and the guardian limit.
    if (!(hull_damage > 0.0f)) {
        return hull_damage;
    }
    if (damaging_wip != nullptr) {
        if (damaging_wip->wi_flags[WIF::Puncture]) {
            hull_damage *= 0.25f;
        }
        hull_damage *= damaging_wip->armor_factor;
    }
    // The threshold is a percentage of maximum hull that the hit may not go below. With 25 and a
    // maximum of 400 the minimum is 100: a hit of 50 on a hull of 120 is trimmed to 20, and on a
    // hull already at 90 it becomes 0.
    if (shipp->ship_guardian_threshold > 0) {
        const float minimum =
            static_cast<float>(shipp->ship_guardian_threshold) * 0.01f * shipp->ship_max_hull_strength;
        if (ship_objp->hull_strength - hull_damage < minimum) {
            hull_damage = std::max(0.0f, ship_objp->hull_strength - minimum);
        }
    }
    return hull_damage;
}

// The damage goes to the attacker's account: a weapon's shooter, the
// shockwave, a beam's firer when beams count or it is a fighter or a player.
void record_damage_to_attacker(object* ship_objp, object* other_obj, bool weapon_hit, bool beam_hit,
    float hull_damage)
{
    // Ship collisions and debris match no branch, so their damage goes to nobody's account.
    if (weapon_hit) {
        if (other_obj->parent >= 0 && other_obj->parent < MAX_OBJECTS) {
            scoring_record_damage(ship_objp, &Objects[other_obj->parent], hull_damage);
        }
    } else if (is_shockwave(other_obj)) {
        scoring_record_damage(ship_objp, other_obj, hull_damage);
    } else if (beam_hit) {
        const int parent = beam_parent_object(other_obj);
        if (parent < 0 || parent >= MAX_OBJECTS) {
            return;
        }
        object* parent_objp = &Objects[parent];
        const ship_info* parent_sip =
            ship_object_valid(parent_objp) ? ship_class_of(&Ships[parent_objp->instance]) : nullptr;
        // any_set needs just one of the two flags, so bombers are treated like fighters.
        const bool fighter =
            parent_sip != nullptr && parent_sip->flags.any_set(Ship::Class_Flags::Fighter, Ship::Class_Flags::Bomber);
        if (ai_profile_current()->flags[AI::Profile_Flags::Include_beams_in_stat_calcs] || fighter ||
            parent_objp->flags[Object::Object_Flags::Player_ship]) {
            scoring_record_damage(ship_objp, parent_objp, hull_damage);
        }
    }
}

// A hull at zero starts the ship's death; a huge beam vaporises a small ship.
void hull_destroyed(object* ship_objp, ship* shipp, const ship_info* sip, object* other_obj, const vec3d* hitpos,
    bool beam_hit)
{
    // Both flags tested below can already be set, since this runs whenever a hit leaves the hull
    // at zero or less.
    trace_counter_value(Ship_deaths_counter, static_cast<float>(++Ship_deaths));
    if (!MULTIPLAYER_CLIENT && !shipp->flags[Ship::Ship_Flags::Vaporize] && sip != nullptr &&
        ship_class_is_small(sip) && beam_hit) {
        const weapon_info* beam_wip = weapon_class_info(beam_weapon_class(other_obj));
        if (beam_wip != nullptr && beam_wip->wi_flags[WIF::Huge]) {
            // Set before ship_start_death is called, so that the flag is already in place when the
            // death begins.
            shipp->flags.set(Ship::Ship_Flags::Vaporize);
        }
    }
    if (!shipp->flags[Ship::Ship_Flags::Dying] && !MULTIPLAYER_CLIENT) {
        ship_start_death(ship_objp, other_obj, hitpos, 0.0f, false);
    }
}

// An energy-sucking weapon drains what the ship fires and burns with.
void drain_ship_energy(ship* shipp, const object* other_obj)
{
    // Expects a weapon object; ship_take_damage calls it only after is_weapon has agreed.
    const weapon_info* wip = weapon_class_info(weapon_class_of(other_obj));
    if (wip != nullptr && wip->wi_flags[WIF::Energy_suck]) {
        shipp->weapon_energy = std::max(0.0f, shipp->weapon_energy - wip->weapon_reduce);
        shipp->afterburner_fuel = std::max(0.0f, shipp->afterburner_fuel - wip->afterburner_reduce);
    }
}

} // namespace

// The common path for all damage. The order of the early returns matters: threat and hit count are
// updated first, then come the cases in which the ship cannot be hurt, then shield, subsystems,
// hull, scoring and death.
void ship_take_damage(object* ship_objp, object* other_obj, const vec3d* hitpos, float damage, int quadrant,
    int submodel_num)
{
    Assertion(ship_objp != nullptr, "ship_objp");
    Assertion(hitpos != nullptr, "hitpos");
    if (ship_objp == nullptr || hitpos == nullptr) {
        return;
    }
    Assertion(ship_objp->instance >= 0, "ship_objp->instance >= 0");
    Assertion(ship_objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
    if (!ship_object_valid(ship_objp)) {
        return;
    }
    ship* shipp = &Ships[ship_objp->instance];
    const ship_info* sip = ship_class_of(shipp);

    float hull_damage = damage;
    float subsystem_damage = damage;
    float adjusted = damage;
    // Only the hull amount takes the shockwave adjustment; subsystem_damage keeps the value passed
    // in, as it does for the weapon scale below.
    if (shockwave_damage_adjust(ship_objp, other_obj, &adjusted)) {
        hull_damage = adjusted;
    }

    const bool weapon_hit = is_weapon(other_obj);
    const bool beam_hit = is_beam(other_obj);
    if (weapon_hit || is_shockwave(other_obj)) {
        // Gets the raw damage, before any scale, shield or armor.
        ai_update_threat_level(ship_objp, other_obj, damage);
    }
    if (weapon_hit) {
        hull_damage *= weapon_damage_scale(weapon_class_info(weapon_class_of(other_obj)), other_obj, ship_objp);
    }

    trace_counter_value(Ship_hits_counter, static_cast<float>(++Ship_hits));

    // From the second warp-out stage on, the player takes no damage and sees no flash.
    if (ship_objp == Player_obj && Player != nullptr && Player->control_mode >= PCM_WARPOUT_STAGE2) {
        return;
    }

    const float difficulty = player_damage_difficulty(ship_objp, weapon_hit);
    // Placed before the Dying return, so a dying player still sees flashes. Invulnerability is
    // tested again inside ship_pain_flash.
    player_pain_flash(ship_objp, other_obj, sip, weapon_hit, beam_hit, quadrant);

    if (ship_objp->flags[Object::Object_Flags::Invulnerable]) {
        return;
    }
    // A dying ship loses no more shield or hull strength; the hit can only bring its end closer.
    if (shipp->flags[Ship::Ship_Flags::Dying]) {
        ship_shorten_death_roll(ship_objp, hull_damage * difficulty);
        return;
    }

    const int weapon_class = damaging_weapon_class(other_obj);
    const weapon_info* damaging_wip = weapon_class_info(weapon_class);
    const int damage_type = ship_damage_type_of(other_obj);

    if (quadrant >= 0 && !ship_objp->flags[Object::Object_Flags::No_shields]) {
        shield_take_hit(ship_objp, shipp, damaging_wip, damage_type, difficulty, beam_hit, quadrant, &hull_damage,
            &subsystem_damage);
    }

    if (hull_damage > 0.0f || subsystem_damage > 0.0f) {
        bool apply_hull_armor = true;
        // Subsystems near the hit take their part first, and what they leave is returned. The flag
        // tells whether hull armor is still to be applied.
        const float left = ship_distribute_subsystem_damage(
            ship_objp, other_obj, hitpos, submodel_num, subsystem_damage, &apply_hull_armor);
        // The leftover is measured in subsystem damage, so the hull gets the same share of its own
        // amount: with 80 for subsystems, 40 for the hull and 20 left over, the hull takes 20 / 80
        // * 40 = 10. A subsystem amount of zero gives zero and avoids the division.
        hull_damage = (left > 0.0f && subsystem_damage > 0.0f) ? left / subsystem_damage * hull_damage : 0.0f;
        hull_damage = hull_damage_of_hit(
            ship_objp, shipp, damaging_wip, damage_type, difficulty, beam_hit, apply_hull_armor, hull_damage);

        if (!MULTIPLAYER_CLIENT) {
            // Training weapons wear down the simulated hull alone. Returning here also skips the
            // damage gauge, the scoring, death and the energy drain.
            if (damaging_wip != nullptr && damaging_wip->wi_flags[WIF::Training]) {
                ship_objp->simulated_hull_strength = std::max(0.0f, ship_objp->simulated_hull_strength - hull_damage);
                return;
            }
            ship_objp->hull_strength -= hull_damage;
        }

        if (ship_objp == Player_obj) {
            hud_gauge_popup_start(Damage_display_gauge, 5000);
        }
        record_damage_to_attacker(ship_objp, other_obj, weapon_hit, beam_hit, hull_damage);
        // The hull is not clamped and may be below zero. Clients test it too, but hull_destroyed
        // does not start a death for them.
        if (ship_objp->hull_strength <= 0.0f) {
            hull_destroyed(ship_objp, shipp, sip, other_obj, hitpos, beam_hit);
        }
    }

    // Outside the damage block, so a hit that the shield absorbs completely still drains energy.
    if (weapon_hit) {
        drain_ship_energy(shipp, other_obj);
    }
}

// Entry point for direct hits by weapons, beams and colliding objects. It settles friendly fire,
// AI reaction, tagging, music and scoring, then deals the damage, and finally leaves a spark if
// bare hull was struck.
void ship_apply_hit_damage(object* ship_objp, object* other_obj, const vec3d* hitpos, float damage, int quadrant,
    bool create_spark, int submodel_num, const vec3d* hit_normal)
{
    Assertion(ship_objp != nullptr, "ship_objp");
    Assertion(hitpos != nullptr, "hitpos");
    if (ship_objp == nullptr || hitpos == nullptr || !ship_object_valid(ship_objp)) {
        return;
    }
    ship* shipp = &Ships[ship_objp->instance];
    const bool weapon_hit = is_weapon(other_obj);
    const bool beam_hit = is_beam(other_obj);

    // AI ships never hurt friends they do not aim at; players always do.
    if (weapon_hit && !MULTIPLAYER_CLIENT) {
        const weapon& wp = Weapons[other_obj->instance];
        const int parent = other_obj->parent;
        const bool player_shot =
            parent >= 0 && parent < MAX_OBJECTS && Objects[parent].flags[Object::Object_Flags::Player_ship];
        // Leaving here drops the hit entirely: no AI reaction, tag, music, score or damage. A shot
        // aimed at this very ship counts even from its own team.
        if (wp.target_num != OBJ_INDEX(ship_objp) && wp.team == shipp->team && !player_shot) {
            return;
        }
    }

    if (!MULTIPLAYER_CLIENT && (weapon_hit || beam_hit || ship_object_valid(other_obj))) {
        ai_ship_hit(ship_objp, other_obj, hit_normal);
    }

    // Depends on the mission, not on the weapon; the Training weapon flag is handled in
    // ship_take_damage.
    if (training_mission() && ship_objp == Player_obj) {
        damage *= 0.25f;
    }

    if (!MULTIPLAYER_CLIENT && (weapon_hit || beam_hit)) {
        const int weapon_class = beam_hit ? beam_weapon_class(other_obj) : weapon_class_of(other_obj);
        if (beam_hit) {
            Assertion((weapon_class >= 0) && (weapon_class < weapon_info_size()),
                "(beam_get_weapon_info_index(other_obj) >= 0) && (beam_get_weapon_info_index(other_obj) < "
                "weapon_info_size())");
        } else {
            Assertion((weapon_class > -1) && (weapon_class < weapon_info_size()),
                "(Weapons[other_obj->instance].weapon_info_index > -1) && "
                "(Weapons[other_obj->instance].weapon_info_index < weapon_info_size())");
        }
        const weapon_info* wip = weapon_class_info(weapon_class);
        // Done before the damage, so a hit tags the ship even if the shield stops it or it is the
        // hit that destroys the ship.
        if (wip != nullptr && wip->wi_flags[WIF::Tag]) {
            const int team = weapon_hit ? Weapons[other_obj->instance].team : shipp->team;
            ship_record_tag_hit(shipp, wip->tag_level, wip->tag_time, ship_objp, hitpos, wip->SSM_index, team);
        }
    }

    ship_hit_battle_music(ship_objp, other_obj);
    // Recorded before the damage is dealt, while the blast path records after it; the last
    // argument tells the two apart.
    scoring_record_weapon_hit(ship_objp, other_obj, false);

    Blast_damage_in_progress = false;
    // Negative damage becomes zero, so a hit cannot repair the ship.
    ship_take_damage(ship_objp, other_obj, hitpos, std::max(0.0f, damage), quadrant, submodel_num);

    // Sparks belong to the hull, so a hit on a shield quadrant leaves none.
    if (quadrant != -1 || !create_spark) {
        return;
    }
    if (submodel_num >= 0 && ship_submodel_subsystem_destroyed(shipp, submodel_num)) {
        return;
    }
    if (weapon_hit || beam_hit) {
        const weapon_info* wip =
            weapon_class_info(beam_hit ? beam_weapon_class(other_obj) : weapon_class_of(other_obj));
        if (wip != nullptr && (wip->wi_flags[WIF::Training] || wip->wi_flags[WIF::No_impact_spew])) {
            return;
        }
    }
    if (submodel_num >= 0) {
        const ship_subsys* ss = ship_subsystem_by_submodel(shipp, submodel_num);
        if (ss != nullptr && ss->system_info->flags[Model::Subsystem_Flags::No_damage_spew]) {
            return;
        }
    }
    ship_add_hit_spark(ship_objp, hitpos, submodel_num);
}

// Entry point for explosions. Without a centre of force the damage is split over the shield
// quadrants; with one, it all lands on the quadrant facing the centre.
void ship_apply_blast_damage(object* ship_objp, object* other_obj, const vec3d* force_center, float damage)
{
    Assertion(ship_objp != nullptr, "ship_objp");
    if (!ship_object_valid(ship_objp)) {
        return;
    }
    Blast_damage_in_progress = true;

    if (force_center == nullptr) {
        // Spread evenly over the whole shield.
        vec3d hitpos;
        vm_vec_scale_add(&hitpos, &ship_objp->pos, &ship_objp->orient.fvec, ship_objp->radius);
        const int quadrants = std::max(1, ship_objp->n_quadrants);
        for (int i = 0; i < ship_objp->n_quadrants; ++i) {
            // Each call runs the whole damage path and counts as a hit of its own: 400 on four
            // quadrants becomes four hits of 100.
            ship_take_damage(ship_objp, other_obj, &hitpos, damage / static_cast<float>(quadrants), i, -1);
        }
    } else {
        vec3d dir;
        vm_vec_sub(&dir, force_center, &ship_objp->pos);
        // A blast right at the ship's centre has no direction, and a zero vector cannot be
        // normalized, so the world x axis stands in.
        if (vm_vec_is_null(&dir)) {
            dir = vmd_x_vector;
        } else {
            vm_vec_normalize_in_place(&dir);
        }
        vec3d hitpos;
        // The hit is placed where the sphere of the ship's radius faces the blast, not on the
        // model's surface.
        vm_vec_scale_add(&hitpos, &ship_objp->pos, &dir, ship_objp->radius);
        vec3d offset;
        vm_vec_sub(&offset, &hitpos, &ship_objp->pos);
        vec3d local;
        vm_vec_rotate_by(&local, &offset, &ship_objp->orient);
        const int quadrant = shield_quadrant_of_local_point(ship_objp, &local);
        ship_take_damage(ship_objp, other_obj, &hitpos, damage, quadrant, -1);
    }

    // The player's "Blast" warning, unless it or the launch warning shows.
    if (ship_objp == Player_obj) {
        // Without this test, a string of blasts would keep restarting the text, or replace a
        // launch warning that is still showing.
        const bool flashing = !stamp_passed(Hud_text_flash.timer);
        const char* blast_text = XSTR("Blast", -1);
        if (!(flashing && (stricmp_ascii(Hud_text_flash.text, "Launch") == 0 ||
                              stricmp_ascii(Hud_text_flash.text, blast_text) == 0))) {
            hud_text_flash_start(blast_text, 2000, 200);
        }
    }

    scoring_record_weapon_hit(ship_objp, other_obj, true);
}

// Turns a world position into the ship's own frame, which the quadrant rule needs. The result is 0
// or more and never the -1 that means bare hull, so the caller decides whether the shield was
// struck at all. The ship must have a valid instance.
int ship_shield_quadrant_of_point(const object* ship_objp, const vec3d* world_point)
{
    vec3d offset;
    vm_vec_sub(&offset, world_point, &ship_objp->pos);
    vec3d local;
    vm_vec_rotate_by(&local, &offset, &ship_objp->orient);
    return shield_quadrant_of_local_point(ship_objp, &local);
}
