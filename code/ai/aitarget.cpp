/*
 * Picks enemies for AI ships and keeps the target, ignore, stealth and danger weapon fields of
 * their AI records. ai_choose_enemy keeps a target that still fits or searches the ship list,
 * where each candidate passes filters, then a visibility test, then a comparison of weighted
 * distances. The search only returns an object number; ai_set_target_object is what stores a
 * target and resets what depended on the old one. Stored object numbers are paired with
 * signatures, since a number can pass to another object. Attacker counts feed the search and also
 * limit how many ships press a player at once.
 */
#include "ai/aitarget.h"

#include "ai/ai.h"
#include "ai/aiorders.h"
#include "ai/aiweapons.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "weapon/weapon.h"

#include <cstring>

// Indexed by skill level. Higher skill sees stealth ships from farther away and at wider angles:
// level 0 reaches 260 units and level 4 reaches 520, and a smaller cone factor lowers the dot
// product required.
const float Stealth_viewer_range_scaler[5] = {0.65f, 0.9f, 1.0f, 1.1f, 1.3f};
const float Stealth_viewer_cone_scaler[5] = {1.3f, 1.1f, 1.0f, 0.9f, 0.7f};

namespace {

// Clamped to 0 to 4, the entries of the two tables above.
int skill_index()
{
    return Game_skill_level < 0 ? 0 : (Game_skill_level > 4 ? 4 : Game_skill_level);
}

// Null for anything that is not a ship. class_of and ai_of accept that null and pass it on, so the
// three can be chained without tests in between.
ship* ship_of(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[objp->instance];
}

const ship_info* class_of(const ship* shipp)
{
    if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return nullptr;
    }
    return &Ship_info[shipp->ship_info_index];
}

// Null when the ship has no AI record, which callers take as a reason to skip it.
ai_info* ai_of(const ship* shipp)
{
    if (shipp == nullptr || shipp->ai_index < 0 || shipp->ai_index >= MAX_AI_INFO) {
        return nullptr;
    }
    return &Ai_info[shipp->ai_index];
}

// The signature tells the object once stored from a later one that has taken over its number.
bool object_valid(int objnum, int sig)
{
    return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type != OBJ_NONE && Objects[objnum].signature == sig;
}

// A ship's team is known once the ship is fully set up; one made a moment
// ago (its default behaviour runs while it is created) has none yet.
bool team_known(int team)
{
    return team >= 0 && team < Num_iffs;
}

bool is_player_ship(const object* objp)
{
    return objp != nullptr && objp->flags[Object::Object_Flags::Player_ship];
}

bool is_instructor(const ship* shipp)
{
    // Compares only the first ten characters, ignoring case, so "Instructor 2" counts too, but
    // only in a training mission.
    return (The_mission.game_type & MISSION_TYPE_TRAINING) && strnicmp_ascii(shipp->ship_name, "instructor", 10) == 0;
}

// The stealth ship's last seen place and motion, kept by the record.
void remember_stealth(ai_info* aip, const object* stealth)
{
    aip->stealth_seen_pos = stealth->pos;
    aip->stealth_seen_vel = stealth->phys_info.vel;
    aip->stealth_seen_time = stamp_now();
}

// Distance from point to the ship's model box, 10 inside it.
float distance_to_model_box(const vec3d* point, const object* objp, const ship_info* sip)
{
    const polygon_model* pm = model_get_by_id(sip->model_num);
    if (pm == nullptr) {
        // Without a model there is no box, and the distance to the ship's centre has to do.
        return vm_vec_dist(point, &objp->pos);
    }
    vec3d delta;
    vm_vec_sub(&delta, point, &objp->pos);
    vec3d local;
    // The box is aligned with the ship's own axes, so the point is turned into the ship's frame
    // before it is compared.
    vm_vec_rotate_by(&local, &delta, &objp->orient);
    bool inside = true;
    vec3d clamped = local;
    const float mins[3] = {pm->bbox_min.x, pm->bbox_min.y, pm->bbox_min.z};
    const float maxs[3] = {pm->bbox_max.x, pm->bbox_max.y, pm->bbox_max.z};
    float* c[3] = {&clamped.x, &clamped.y, &clamped.z};
    // Clamping each axis gives the nearest point of the box. With a box reaching 50 on x and y, a
    // local point (80, 90, 0) is clamped to (50, 50, 0) and lies 50 away.
    for (int i = 0; i < 3; ++i) {
        if (*c[i] < mins[i]) {
            *c[i] = mins[i];
            inside = false;
        } else if (*c[i] > maxs[i]) {
            *c[i] = maxs[i];
            inside = false;
        }
    }
    if (inside) {
        // Not 0, so a ship closer than 10 can still be preferred to one whose box surrounds the
        // seeker.
        return 10.0f;
    }
    return vm_vec_dist(&local, &clamped);
}

// Carries the filters into a search and its best candidate out. A negative wing or ship_class
// means no restriction.
struct enemy_search {
    int seeker_objnum = -1;
    int team_mask = 0;
    int wing = -1;
    // A candidate with this many attackers or more is passed over; big and huge ships are exempt.
    int max_attackers = 0;
    int ship_class = -1;
    // Starts as the search range and shrinks with each better candidate, so one comparison serves
    // both as range limit and as contest.
    float best_distance = 0.0f;
    int best = -1;
};

// Step 3 to 5 of the search for one candidate that passed the filters.
void consider_candidate(enemy_search& search, const object* seeker, int candidate_objnum)
{
    const object* candidate = &Objects[candidate_objnum];
    const ship* cship = ship_of(candidate);
    const ship_info* csip = class_of(cship);
    if (csip == nullptr) {
        return;
    }
    float distance;
    const bool big = ship_class_is_big_or_huge(csip);
    if (big) {
        // Measured to the box, not the centre: the centre of a long ship can be far away while its
        // hull is close.
        distance = distance_to_model_box(&seeker->pos, candidate, csip);
    } else {
        distance = vm_vec_dist(&seeker->pos, &candidate->pos);
    }
    if (csip->flags[Ship::Class_Flags::Fighter] || csip->flags[Ship::Class_Flags::Bomber]) {
        // Fighters and bombers are preferred: one at 900 counts as 450 and beats a freighter at
        // 500. The range is compared with the weighted value too, so with a range of 1000 an
        // unattacked fighter at 1900 still qualifies.
        distance *= 0.5f;
    }
    if (!big) {
        const int attackers = ai_count_attackers_incl_turrets(candidate_objnum);
        if (attackers >= search.max_attackers) {
            return;
        }
        // Spreads attackers over several targets: none leaves the distance as it is, two double it
        // and four triple it, so a ship at 400 with two attackers counts as 800.
        distance *= (static_cast<float>(attackers) + 2.0f) / 2.0f;
    }
    // On equal distances the candidate found first stays, and one exactly at the range is not
    // taken.
    if (distance < search.best_distance) {
        search.best_distance = distance;
        search.best = candidate_objnum;
    }
}

// Step 1 of the search: whether a ship may be chosen at all.
bool candidate_allowed(const enemy_search& search, ai_info* aip, const ship& cship)
{
    if (cship.objnum == search.seeker_objnum || cship.objnum < 0) {
        return false;
    }
    if (search.wing >= 0 && cship.wingnum != search.wing) {
        return false;
    }
    if (search.ship_class >= 0 && cship.ship_info_index != search.ship_class) {
        return false;
    }
    using SF = Ship::Ship_Flags;
    if (cship.flags[SF::Dying]) {
        return false;
    }
    // Also empties stale slots of the ignore list, which is why the AI record is not const here.
    if (ai_is_ignored(aip, cship.objnum, false)) {
        return false;
    }
    const object& cobj = Objects[cship.objnum];
    // Protected ships are out for every seeker, whichever ship caused the flag to be set.
    if (cobj.flags[Object::Object_Flags::Protected]) {
        return false;
    }
    if (cship.flags[SF::Arriving_stage_1] || cship.flags[SF::Arriving_stage_1_dock_follower] ||
        cship.flags[SF::Arriving_stage_2] || cship.flags[SF::Arriving_stage_2_dock_follower]) {
        return false;
    }
    const ship_info* csip = class_of(&cship);
    if (csip == nullptr || csip->flags[Ship::Class_Flags::No_ship_type] || csip->flags[Ship::Class_Flags::Navbuoy]) {
        return false;
    }
    // The team is checked first so that a ship without a team yet never reaches the mask test.
    return team_known(cship.team) && iff_mask_has_team(cship.team, search.team_mask);
}

bool candidate_visible(const object* seeker, const object* candidate)
{
    const ship* viewer = ship_of(seeker);
    if (viewer == nullptr) {
        return false;
    }
    // AWACS visibility settles the matter for any ship. Failing that, a stealth ship is judged
    // only by ai_stealth_visibility and never by the 0.4 level below.
    if (awacs_ship_visible(candidate, viewer)) {
        return true;
    }
    if (is_object_stealth_ship(candidate)) {
        return ai_stealth_visibility(seeker, candidate) != 0;
    }
    return awacs_visibility_level(candidate, viewer) > 0.4f;
}

// Improves on what the search already holds, so the caller must set best_distance before each run.
// The ship list is walked first, then the launcher of the danger weapon gets a chance of its own.
void find_nearest(enemy_search& search)
{
    const object* seeker = &Objects[search.seeker_objnum];
    ai_info* aip = ai_of(ship_of(seeker));
    if (aip == nullptr) {
        return;
    }
    for (ship_obj_node* node = GET_FIRST(&Ship_object_list); node != END_OF_LIST(&Ship_object_list);
         node = GET_NEXT(node)) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS) {
            continue;
        }
        const ship* cship = ship_of(&Objects[node->objnum]);
        // The cheap filters come first; counting a candidate's attackers walks the whole ship list
        // again, so that is left to consider_candidate.
        if (cship == nullptr || !candidate_allowed(search, aip, *cship)) {
            continue;
        }
        if (!candidate_visible(seeker, &Objects[node->objnum])) {
            continue;
        }
        consider_candidate(search, seeker, node->objnum);
    }

    // A stealth ship that launched the danger weapon gives itself away.
    if (!object_valid(aip->danger_weapon_objnum, aip->danger_weapon_sig) ||
        Objects[aip->danger_weapon_objnum].type != OBJ_WEAPON) {
        return;
    }
    const object& weapon_obj = Objects[aip->danger_weapon_objnum];
    const weapon& wp = Weapons[weapon_obj.instance];
    // A weapon can outlive the ship that fired it, so the parent is checked by signature as well.
    if (wp.weapon_info_index < 0 || !object_valid(weapon_obj.parent, weapon_obj.parent_signature)) {
        return;
    }
    const object* launcher = &Objects[weapon_obj.parent];
    // A launcher with visibility 2 is seen by AWACS, so the walk above has already dealt with it.
    const ship* lship = ship_of(launcher);
    // Only a launch that needs no lock from the launcher (no aspect seeker)
    // shows where the launcher is.
    if (lship == nullptr || !is_object_stealth_ship(launcher) || ai_stealth_visibility(seeker, launcher) == 2 ||
        Weapon_info[wp.weapon_info_index].wi_flags[Weapon::Info_Flags::Homing_aspect]) {
        return;
    }
    // The launcher skips the visibility test, but not the filters, the attacker limit or the
    // range.
    if (candidate_allowed(search, aip, *lship)) {
        consider_candidate(search, seeker, weapon_obj.parent);
    }
}

} // namespace

// ---- Target and subsystem ----

int ai_set_target_object(ai_info* aip, int objnum)
{
    // Returns the target in force afterwards, which need not be the one asked for, so callers
    // should use the result and not their own number.
    if (aip == nullptr) {
        return -1;
    }
    // While this timer runs an AI ship keeps its present target; the player's own record is never
    // held back.
    if (aip != Player_ai && !stamp_passed(aip->ok_to_target_time)) {
        return aip->target_objnum;
    }
    // A number out of range means no target, the same as -1.
    if (objnum < -1 || objnum >= MAX_OBJECTS) {
        objnum = -1;
    }
    aip->last_target_objnum = aip->target_objnum;
    if (objnum != aip->target_objnum) {
        [[maybe_unused]] const bool observer = aip == Player_ai && (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr &&
                              (Net_player->flags & NETINFO_FLAG_OBSERVER);
        Assertion(observer || objnum < 0 || objnum != aip->objnum, "A ship may not target itself");
        // The last seen place starts from where the stealth ship is now, so a record exists even
        // if it vanishes at once.
        if (objnum >= 0 && is_object_stealth_ship(&Objects[objnum])) {
            remember_stealth(aip, &Objects[objnum]);
        }
        aip->target_objnum = objnum;
        // These timers restart only on a real change; naming the present target again leaves them
        // running.
        aip->time_enemy_in_range = 0.0f;
        aip->time_enemy_near = 0.0f;
        aip->last_attack_time = Missiontime;
        aip->target_sig = objnum >= 0 ? Objects[objnum].signature : -1;
        // The subsystem belonged to the old target. Clearing it also ends a subsystem path being
        // followed.
        ai_set_target_subsystem(aip, nullptr, -1);
    }
    return aip->target_objnum;
}

// A null subsystem clears the choice and ends the path flown towards it. Returns ss unchanged.
ship_subsys* ai_set_target_subsystem(ai_info* aip, ship_subsys* ss, int parent_objnum)
{
    if (aip == nullptr) {
        return ss;
    }
    aip->last_targeted_subsys = aip->targeted_subsys;
    aip->targeted_subsys = ss;
    aip->targeted_subsys_parent = parent_objnum;
    if (ss != nullptr) {
        if (aip != Player_ai && ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_ENGINE &&
            aip->objnum >= 0 && Objects[aip->objnum].type == OBJ_SHIP) {
            // An AI ship going for engines is switched to a primary weapon with the Puncture flag,
            // if the selection finds one to suit.
            ai_select_primary_weapon(&Objects[aip->objnum],
                parent_objnum >= 0 && parent_objnum < MAX_OBJECTS ? &Objects[parent_objnum] : nullptr,
                Weapon::Info_Flags::Puncture);
        } else if (aip == Player_ai && ss != aip->last_targeted_subsys) {
            // last_targeted_subsys was set to the old subsystem just above, so the player's lock
            // is cleared only when the subsystem really changes.
            hud_lock_clear(1.0f);
        }
    } else {
        ai_end_subsystem_path(aip);
    }
    return ss;
}

// ---- Enemy choice ----

int ai_choose_enemy(int objnum, float range, int max_attackers, int ship_class)
{
    // Returns the number of an enemy without storing it as target; a target already held is
    // returned again if it still fits.
    const ship* shipp = objnum >= 0 && objnum < MAX_OBJECTS ? ship_of(&Objects[objnum]) : nullptr;
    ai_info* aip = ai_of(shipp);
    Assertion(aip != nullptr, "The ship has no AI record");
    if (aip == nullptr) {
        return -1;
    }
    if (!team_known(shipp->team)) {
        return -1;
    }
    const int mask = iff_attackee_mask(shipp->team);
    // Until the timer runs out there is no search, and the present target is dropped as well, so a
    // caller must not expect it to survive an answer of -1.
    if (!stamp_passed(aip->choose_enemy_time)) {
        aip->target_objnum = -1;
        aip->target_sig = -1;
        return -1;
    }
    // Skilled ships look again sooner: with 500 to 999 ms per step, level 0 waits about 2.5 to 5
    // seconds and level 4 half a second to one second.
    aip->choose_enemy_time = stamp_from_now((5 - skill_index()) * (kest_rand() % 500 + 500));

    if (aip->target_objnum >= 0 && aip->target_objnum < MAX_OBJECTS) {
        if (object_valid(aip->target_objnum, aip->target_sig)) {
            const object& target = Objects[aip->target_objnum];
            const ship* tship = ship_of(&target);
            // A target that is still hostile, of the wanted class and not protected is kept with
            // no test of range, visibility or number of attackers.
            if (tship != nullptr && team_known(tship->team) && iff_mask_has_team(tship->team, mask) &&
                (ship_class < 0 || tship->ship_info_index == ship_class) &&
                !target.flags[Object::Object_Flags::Protected]) {
                return aip->target_objnum;
            }
        } else {
            // The object is gone, so its number must not be taken for whatever object uses it
            // next.
            aip->target_objnum = -1;
            aip->target_sig = -1;
        }
    }
    return ai_find_nearest_enemy(objnum, mask, aip->attack_wingnum, range, max_attackers, ship_class);
}

// The wing is a preference, not a condition: its ships are searched first, and only when none
// qualifies are all ships considered. -1 when nothing lies within range.
int ai_find_nearest_enemy(int objnum, int team_mask, int enemy_wing, float range, int max_attackers,
    int ship_class)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS || ship_of(&Objects[objnum]) == nullptr) {
        return -1;
    }
    enemy_search search;
    search.seeker_objnum = objnum;
    search.team_mask = team_mask;
    search.wing = enemy_wing;
    search.max_attackers = max_attackers;
    search.ship_class = ship_class;
    search.best_distance = range;
    find_nearest(search);
    // The second run starts with the full range again and no wing filter.
    if (search.best < 0 && enemy_wing >= 0) {
        search.wing = -1;
        search.best_distance = range;
        find_nearest(search);
    }
    return search.best;
}

// ---- Ignore lists ----

void ai_ignore_new_slot_clean(ai_info* aip, int slot)
{
    // Emptying the number is enough, since the signature is read only for a slot that holds an
    // object. slot must be below MAX_IGNORE_NEW_OBJECTS.
    const int objnum = aip->ignore_new_objnums[slot];
    if (objnum != IGNORE_SLOT_EMPTY && !object_valid(objnum, aip->ignore_new_sigs[slot])) {
        aip->ignore_new_objnums[slot] = IGNORE_SLOT_EMPTY;
    }
}

namespace {

// Empties stale slots and moves the live entries to the front.
void ignore_new_compact(ai_info* aip)
{
    // The write position never overtakes the read position, so entries can be moved in place and
    // keep their order, the oldest first. Slots holding none, 12 and 30 become 12, 30 and none.
    int to = 0;
    for (int from = 0; from < MAX_IGNORE_NEW_OBJECTS; ++from) {
        ai_ignore_new_slot_clean(aip, from);
        if (aip->ignore_new_objnums[from] == IGNORE_SLOT_EMPTY) {
            continue;
        }
        aip->ignore_new_objnums[to] = aip->ignore_new_objnums[from];
        aip->ignore_new_sigs[to] = aip->ignore_new_sigs[from];
        ++to;
    }
    // The tail still holds copies of entries moved forward, which would otherwise count twice.
    for (; to < MAX_IGNORE_NEW_OBJECTS; ++to) {
        aip->ignore_new_objnums[to] = IGNORE_SLOT_EMPTY;
        aip->ignore_new_sigs[to] = -1;
    }
}

} // namespace

// There are two kinds of ignoring: with ignore_new the ship joins a short list on the ignorer's
// record, otherwise it takes the single ignore field and becomes protected.
void ai_ignore_object(object* ignorer, object* ignored, bool ignore_new)
{
    Assertion(ignorer != ignored, "A ship may not ignore itself");
    ai_info* aip = ai_of(ship_of(ignorer));
    Assertion(aip != nullptr, "The ignoring ship has no AI record");
    if (ignorer == ignored || aip == nullptr || ignored == nullptr) {
        return;
    }
    const int objnum = OBJ_INDEX(ignored);
    if (ignore_new) {
        // After compacting, the live entries stand in front, so a last slot in use means that the
        // list is full.
        ignore_new_compact(aip);
        for (int i = 0; i < MAX_IGNORE_NEW_OBJECTS; ++i) {
            if (aip->ignore_new_objnums[i] == objnum) {
                // Already listed; a second entry would use up a slot for nothing.
                return;
            }
        }
        if (aip->ignore_new_objnums[MAX_IGNORE_NEW_OBJECTS - 1] != IGNORE_SLOT_EMPTY) {
            // A full list gives up its oldest entry: slot 0 is emptied, the others move forward
            // and the last slot becomes free.
            aip->ignore_new_objnums[0] = IGNORE_SLOT_EMPTY;
            ignore_new_compact(aip);
        }
        for (int i = 0; i < MAX_IGNORE_NEW_OBJECTS; ++i) {
            if (aip->ignore_new_objnums[i] == IGNORE_SLOT_EMPTY) {
                aip->ignore_new_objnums[i] = objnum;
                aip->ignore_new_sigs[i] = ignored->signature;
                return;
            }
        }
        return;
    }
    aip->ignore_objnum = objnum;
    aip->ignore_sig = ignored->signature;
    // Makes the choice lasting: ai_attacker_limit_reached replaces an ignored ship only when the
    // field is empty or marked temporary.
    aip->ai_flags.remove(AI::AI_Flags::Temporary_ignore);
    // The flag sits on the ignored ship itself, so the enemy search passes it over for all seekers
    // and not just for this one.
    ignored->flags.set(Object::Object_Flags::Protected);
}

// Looks at the single ignore field first, then at the list unless skip_new_list is set. Cleans the
// slots it passes on the way.
bool ai_is_ignored(ai_info* aip, int objnum, bool skip_new_list)
{
    if (aip == nullptr || objnum < 0) {
        return false;
    }
    if (aip->ignore_objnum == objnum && object_valid(objnum, aip->ignore_sig)) {
        return true;
    }
    if (skip_new_list) {
        return false;
    }
    for (int i = 0; i < MAX_IGNORE_NEW_OBJECTS; ++i) {
        // Cleaned before the comparison, or a new object with the number of a dead ignored one
        // would be ignored in its place.
        ai_ignore_new_slot_clean(aip, i);
        if (aip->ignore_new_objnums[i] == objnum) {
            return true;
        }
    }
    return false;
}

// ---- Attackers ----

int ai_count_attackers(int objnum)
{
    // Counts the ships that have this one as target, are on a team that attacks its team and are
    // in attack mode. 0 for an object that is no ship.
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return 0;
    }
    const ship* tship = ship_of(&Objects[objnum]);
    if (tship == nullptr || !team_known(tship->team)) {
        return 0;
    }
    const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;
    const bool training = (The_mission.game_type & MISSION_TYPE_TRAINING) != 0;
    int count = 0;
    for (ship_obj_node* node = GET_FIRST(&Ship_object_list); node != END_OF_LIST(&Ship_object_list);
         node = GET_NEXT(node)) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS) {
            continue;
        }
        const object* objp = &Objects[node->objnum];
        const ship* shipp = ship_of(objp);
        const ai_info* aip = ai_of(shipp);
        if (aip == nullptr || aip->target_objnum != objnum || !team_known(shipp->team) ||
            !iff_team_attacks(shipp->team, tship->team)) {
            continue;
        }
        // In training the instructor may hold the trainee as target without counting as an
        // attacker.
        if (training && is_instructor(shipp)) {
            continue;
        }
        // The AI mode says nothing about a ship flown by a person, so in a network game a player's
        // target alone is enough.
        if (aip->mode == AIM_ATTACK || (multi && is_player_ship(objp))) {
            ++count;
        }
    }
    return count;
}

// Adds turrets only when the target is big or huge; for smaller ships the result equals
// ai_count_attackers. objnum must be a valid object number, as it is used as an index here.
int ai_count_attackers_incl_turrets(int objnum)
{
    int count = ai_count_attackers(objnum);
    const ship* tship = ship_of(&Objects[objnum]);
    const ship_info* tsip = class_of(tship);
    if (tsip == nullptr || !ship_class_is_big_or_huge(tsip)) {
        return count;
    }
    for (ship_obj_node* node = GET_FIRST(&Ship_object_list); node != END_OF_LIST(&Ship_object_list);
         node = GET_NEXT(node)) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS) {
            continue;
        }
        ship* shipp = ship_of(&Objects[node->objnum]);
        const ship_info* sip = class_of(shipp);
        if (sip == nullptr || !ship_class_is_big_or_huge(sip)) {
            continue;
        }
        for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != END_OF_LIST(&shipp->subsys_list);
             ss = GET_NEXT(ss)) {
            // Each working turret counts by itself, so a ship with three turrets on the target
            // adds 3. One without hits left is destroyed and adds nothing.
            if (ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_TURRET &&
                ss->turret_enemy_objnum == objnum && ss->current_hits > 0.0f) {
                ++count;
            }
        }
    }
    return count;
}

// Compares a player ship's attackers with the limit for the skill level. With a limit of 3, two
// attackers give -1, four give 1, and exactly three give 0 after the nearest has been sent away.
// Any other object gives -1.
int ai_attacker_limit_reached(int objnum)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS || !is_player_ship(&Objects[objnum])) {
        return -1;
    }
    const object* player_obj = &Objects[objnum];
    const ship* pship = ship_of(player_obj);
    if (pship == nullptr || !team_known(pship->team)) {
        return -1;
    }
    const int count = ai_count_attackers(objnum);
    const int limit = ai_profile_current()->max_attacking[skill_index()];
    if (count > limit) {
        return 1;
    }
    if (count < limit) {
        return -1;
    }

    // The nearest attacker backs off.
    object* nearest = nullptr;
    float nearest_distance = 0.0f;
    for (ship_obj_node* node = GET_FIRST(&Ship_object_list); node != END_OF_LIST(&Ship_object_list);
         node = GET_NEXT(node)) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS) {
            continue;
        }
        object* objp = &Objects[node->objnum];
        const ship* shipp = ship_of(objp);
        const ai_info* aip = ai_of(shipp);
        // The same conditions as in the count, except that player ships are left out, since the AI
        // cannot send them away. With only players attacking, nearest stays null.
        if (aip == nullptr || aip->mode != AIM_ATTACK || aip->target_objnum != objnum || is_player_ship(objp) ||
            !team_known(shipp->team) || !iff_team_attacks(shipp->team, pship->team)) {
            continue;
        }
        const float distance = vm_vec_dist(&objp->pos, &player_obj->pos);
        if (nearest == nullptr || distance < nearest_distance) {
            nearest = objp;
            nearest_distance = distance;
        }
    }
    if (nearest != nullptr) {
        ai_info* aip = ai_of(ship_of(nearest));
        // An attacker that can return to an earlier mode does just that; the others have to forget
        // this target first.
        if (ai_resume_previous_mode(nearest, aip) == 0) {
            // A lasting choice made through ai_ignore_object must not be overwritten by this short
            // one.
            if (aip->ignore_objnum == IGNORE_SLOT_EMPTY || aip->ai_flags[AI::AI_Flags::Temporary_ignore]) {
                aip->ignore_objnum = aip->target_objnum;
                // Number and signature are copied before target_objnum is cleared below.
                aip->ignore_sig = Objects[aip->target_objnum].signature;
                aip->ai_flags.set(AI::AI_Flags::Temporary_ignore);
                // 20 to 29 seconds, in whole seconds.
                aip->ignore_expire_time = stamp_from_now((kest_rand() % 10) * 1000 + 20000);
            }
            // Cleared before the default behaviour starts, so that it does not begin with the old
            // target.
            aip->target_objnum = -1;
            ai_default_behaviour(nearest);
        }
    }
    return 0;
}

// ---- Stealth ----

bool is_object_stealth_ship(const object* objp)
{
    // False for null and for objects that are not ships, so callers need no test of their own.
    const ship* shipp = ship_of(objp);
    return shipp != nullptr && shipp->flags[Ship::Ship_Flags::Stealth];
}

// 2 when AWACS shows the ship, 1 when the viewer sees it by itself within its range and cone, 0
// when it is hidden.
int ai_stealth_visibility(const object* viewer, const object* stealth)
{
    const ship* vship = ship_of(viewer);
    Assertion(vship != nullptr && is_object_stealth_ship(stealth), "viewer and stealth ship");
    if (vship == nullptr || stealth == nullptr) {
        return 0;
    }
    if (awacs_ship_visible(stealth, vship)) {
        return 2;
    }
    vec3d to_stealth;
    const float distance = vm_vec_unit_direction(&to_stealth, &stealth->pos, &viewer->pos);
    const float dot = vm_vec_dot_product(&viewer->orient.fvec, &to_stealth);
    const int skill = skill_index();
    const float range = 400.0f * Stealth_viewer_range_scaler[skill];
    // The cone narrows with distance. At level 2 the range is 400: at 200 the dot product must
    // exceed about 0.35 (some 69 degrees off the nose), near 400 about 0.71 (45 degrees). Below
    // 100 the whole front half counts.
    const float cone = distance < 100.0f ? 0.0f : Stealth_viewer_cone_scaler[skill] * 0.707f * distance / range;
    return dot > cone && distance < range ? 1 : 0;
}

// ---- Danger weapon ----

void ai_update_danger_weapon(int target_objnum, int weapon_objnum)
{
    // Each ship remembers one incoming weapon, the most threatening so far. Called with a weapon,
    // this decides whether that one takes the place of the weapon on record.
    if (target_objnum < 0 || target_objnum >= MAX_OBJECTS || weapon_objnum < 0 || weapon_objnum >= MAX_OBJECTS) {
        return;
    }
    object* target = &Objects[target_objnum];
    ai_info* aip = ai_of(ship_of(target));
    object* weapon_obj = &Objects[weapon_objnum];
    if (aip == nullptr || weapon_obj->type != OBJ_WEAPON) {
        return;
    }

    // A stealth target's weapon shows where it is, to a ship that cannot see it.
    if (object_valid(aip->target_objnum, aip->target_sig) && weapon_obj->parent == aip->target_objnum &&
        is_object_stealth_ship(&Objects[aip->target_objnum]) &&
        ai_stealth_visibility(target, &Objects[aip->target_objnum]) == 0) {
        remember_stealth(aip, &Objects[aip->target_objnum]);
    }

    // A weapon that is gone must be forgotten first; the comparison further down reads the old
    // object without testing it again.
    if (aip->danger_weapon_objnum != -1 &&
        (!object_valid(aip->danger_weapon_objnum, aip->danger_weapon_sig) ||
            Objects[aip->danger_weapon_objnum].type != OBJ_WEAPON)) {
        aip->danger_weapon_objnum = -1;
        aip->danger_weapon_sig = -1;
    }

    vec3d to_ship;
    const float distance = vm_vec_unit_direction(&to_ship, &target->pos, &weapon_obj->pos);
    // 1 when the weapon points straight at the ship, 0 when it flies across, negative when it
    // points away.
    const float dot = vm_vec_dot_product(&weapon_obj->orient.fvec, &to_ship);
    if (aip->danger_weapon_objnum == -1) {
        // The first weapon has to be within 1500 and point within 60 degrees of the ship.
        if (distance < 1500.0f && dot > 0.5f) {
            aip->danger_weapon_objnum = weapon_objnum;
            aip->danger_weapon_sig = weapon_obj->signature;
        }
        return;
    }
    const object* old = &Objects[aip->danger_weapon_objnum];
    vec3d old_to_ship;
    float old_distance = vm_vec_unit_direction(&old_to_ship, &target->pos, &old->pos);
    const float old_dot = vm_vec_dot_product(&old->orient.fvec, &old_to_ship);
    // The old weapon has turned away and is forgotten. The large distance then lets a new weapon
    // win on its heading and not lose to the old one's nearness.
    if (old_dot < 0.5f) {
        aip->danger_weapon_objnum = -1;
        aip->danger_weapon_sig = -1;
        old_distance = 9999.9f;
    }
    // The new weapon must be nearer and aimed about as well, with 0.01 of slack. Against an old
    // one at 600 with 0.90, a weapon at 500 with 0.895 takes over, but one with 0.88 does not.
    if (dot > 0.5f && dot > old_dot - 0.01f && distance < old_distance) {
        aip->danger_weapon_objnum = weapon_objnum;
        aip->danger_weapon_sig = weapon_obj->signature;
    }
}

// Seconds until the danger weapon arrives at its present speed, or -1 when there is none or it is
// likely to miss. A stale weapon is cleared from the record on the way.
float ai_danger_weapon_time_to_impact(ai_info* aip)
{
    if (aip == nullptr || aip->danger_weapon_objnum == -1) {
        return -1.0f;
    }
    if (!object_valid(aip->danger_weapon_objnum, aip->danger_weapon_sig) || aip->objnum < 0) {
        aip->danger_weapon_objnum = -1;
        aip->danger_weapon_sig = -1;
        return -1.0f;
    }
    const object* weapon_obj = &Objects[aip->danger_weapon_objnum];
    const object* ship_obj = &Objects[aip->objnum];
    vec3d to_ship;
    const float distance = vm_vec_unit_direction(&to_ship, &ship_obj->pos, &weapon_obj->pos);
    const float dot = vm_vec_dot_product(&weapon_obj->orient.fvec, &to_ship);
    const float speed = weapon_obj->phys_info.speed;
    // Avoids dividing by almost nothing; a weapon 300 away that hardly moves gives 301.
    if (speed < 1.0f) {
        return distance + 1.0f;
    }
    if (dot > 0.1f) {
        // The worse the aim, the longer the distance counts. For a ship of radius 10 the limit is
        // 480: from 300 away, a dot product of 0.9 gives about 370 and counts as a hit, 2 seconds
        // off at speed 150, while 0.7 gives about 612 and returns -1.
        const float spread = distance / (dot * dot);
        if (48.0f * ship_obj->radius > spread) {
            return distance / speed;
        }
    }
    return -1.0f;
}

// ---- Modes ended from here ----

int ai_resume_previous_mode(object* objp, ai_info* aip)
{
    // 1 when the ship went back to its earlier mode, 0 when nothing changed. Only a ship acting on
    // a dynamic goal can go back.
    if (objp == nullptr || aip == nullptr || aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC) {
        return 0;
    }
    if (aip->mode == AIM_EVADE_WEAPON) {
        Assertion(aip->previous_mode != AIM_EVADE_WEAPON, "previous_mode != AIM_EVADE_WEAPON");
        // Evading goes on while its time lasts and a threat remains; it ends as soon as either is
        // gone.
        if (!stamp_passed(aip->mode_expire_time) &&
            (aip->nearest_locked_object >= 0 || aip->danger_weapon_objnum >= 0)) {
            return 0;
        }
        aip->mode = aip->previous_mode;
        aip->submode = aip->previous_submode;
        aip->submode_start_time = Missiontime;
        // The dynamic goal ends together with the evasion, so a second call finds nothing to
        // resume.
        aip->active_goal = AI_GOAL_NONE;
        aip->mode_expire_time = -1;
        return 1;
    }
    // Whether the guard should fly back depends on where the per-frame AI's
    // current ship and enemy are; without that step the test never passes.
    return 0;
}

// Runs whenever a subsystem choice is cleared, so the flag is tested first: a path flown for
// another purpose must keep its fields.
void ai_end_subsystem_path(ai_info* aip)
{
    if (aip == nullptr || !aip->ai_flags[AI::AI_Flags::Following_subsys_path]) {
        return;
    }
    aip->ai_flags.remove(AI::AI_Flags::Following_subsys_path);
    aip->path_goal_dist = -1;
    aip->path_start = -1;
    aip->path_cur = -1;
    aip->path_length = 0;
}
