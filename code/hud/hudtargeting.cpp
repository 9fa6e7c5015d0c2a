/*
 * Chooses the object, subsystem or turret the player targets: what lies ahead, the next one in a
 * list, or the closest, newest or last heard ship. The list searches filter out what cannot be
 * targeted or sensed and pass the winner to ai_set_target_object, then bring back the ship's
 * remembered subsystem or pick a turret on it. Several searches keep a time stamp, so that a quick
 * repeat steps on from the current target and a late one starts over. The reticle searches sort
 * their finds into one list and keep a second of those already picked. The subsystem functions
 * work on the current target, so the target has to be set before them.
 */
#include "hud/hudtargeting.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "hud/hudlock.h"
#include "hud/hudmessage.h"
#include "hud/hudshield.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "math/vecmat.h"
#include "model/model_collide.h"
#include "model/model_subsystem.h"
#include "network/multi.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>

namespace {

// The HUD message source of the targeting messages.
constexpr int Targeting_message_source = 2;
constexpr int Game_sound_target_fail = 28;

// The cone of the angle pass and the subsystem search, and the narrower one
// that targets a turret in sight at once.
constexpr float Reticle_cone_dot = 0.9726f;
// Both values are cosines of the angle off the view line, so a larger one means a tighter cone:
// 0.9986 is about 3 degrees and 0.9726 about 13.4.
constexpr float Turret_ahead_dot = 0.9986f;
// A repeat within this time continues a cycle; after it, the search starts again from the closest
// or newest ship. The turret cycle uses its own 1000 ms.
constexpr int Cycle_pause_ms = 1500;
// Sizes the array on the stack in hud_target_turret_cycle. The walk over the subsystems ends once
// it is full, so later turrets are not looked at.
constexpr int Max_turret_candidates = 200;

// The unit direction from a point to another (the destination first).
void dir_from_to(vec3d* dir, const vec3d* to, const vec3d* from)
{
    // Two equal points leave a zero vector with no direction to normalize, which is why angle_pass
    // skips objects at the eye position before calling this.
    vm_vec_sub(dir, to, from);
    vm_vec_normalize_in_place(dir);
}

// The sound is looked up by number on each call, and an invalid handle means silence rather than
// an error.
void play_fail_sound()
{
    const gamesnd_id sound = gamesnd_get_by_number(Game_sound_target_fail);
    if (gamesnd_game_sound_valid(sound)) {
        snd_play_2d(gamesnd_entry_for_handle(sound), 0.0f, 1.0f);
    }
}

// Null stands for no player AI, no target or an index out of range. A result that is not null
// therefore also proves Player_ai is set, and the subsystem functions use it on that ground
// without a check of their own.
object* current_target()
{
    if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
        return nullptr;
    }
    return &Objects[Player_ai->target_objnum];
}

// Accepts null, so the result of current_target can go straight in. True also means the instance
// is a valid index into Ships.
bool is_ship(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS;
}

// Null for a class index out of range; callers treat such a ship as having no flags, no type and
// no model.
const ship_info* class_of(const ship* shipp)
{
    const int index = shipp->ship_info_index;
    return index >= 0 && index < ship_info_size() ? &Ship_info[index] : nullptr;
}

// A ship without a valid class or type gives 0, so a test for any flag on it fails.
int ship_type_flags(const ship* shipp)
{
    const ship_info* sip = class_of(shipp);
    if (sip == nullptr || sip->ship_type_index < 0 || sip->ship_type_index >= static_cast<int>(Ship_types.size())) {
        return 0;
    }
    return Ship_types[sip->ship_type_index].flags;
}

bool class_has(const ship* shipp, Ship::Class_Flags flag)
{
    const ship_info* sip = class_of(shipp);
    return sip != nullptr && sip->flags[flag];
}

// Team 0 is only a fallback for a missing player ship; hud_target_by_team returns before it could
// matter there.
int player_team()
{
    return Player_ship != nullptr ? Player_ship->team : 0;
}

// This is the nose direction of the player's object, while the rays and cones start at
// Eye_position or View_position. Without a player it is the zero vector, whose dot product with
// anything is 0, so no cone test passes.
vec3d view_direction()
{
    return Player_obj != nullptr ? Player_obj->orient.fvec : vmd_zero_vector;
}

bool sensor_visible(const object* objp)
{
    return !hud_target_is_obscured(objp);
}

// The player's remembered subsystem on the ship (the local player's slot).
ship_subsys*& remembered_subsystem(ship* shipp)
{
    // Returned by reference so that callers both read and assign the slot through this function.
    return shipp->last_targeted_subsystem[0];
}

// Needs Player_ai set. It leaves subsystems alone, so callers that target a ship this way deal
// with the remembered subsystem themselves.
void set_target_plain(object* objp)
{
    ai_set_target_object(Player_ai, OBJ_INDEX(objp));
    hud_shield_hit_timers_reset(objp);
}

// The order matters. The turret step works on the current target, so the target is set first; it
// acts only when nothing is remembered and stores its choice in the remembered slot, which the
// restore step then finds filled.
void set_target_ship_form(object* objp)
{
    set_target_plain(objp);
    if (is_ship(objp)) {
        ship* shipp = &Ships[objp->instance];
        hud_maybe_target_big_ship_turret(shipp);
        hud_restore_remembered_subsystem(shipp);
    }
}

bool subsystem_untargetable(const ship_subsys* ss)
{
    return ss->flags[Ship::Subsystem_Flags::Untargetable];
}

bool is_turret(const ship_subsys* ss)
{
    return ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_TURRET;
}

// Counts banks and not what they hold, so a turret can pass here and still get kind 0 from
// turret_kind.
bool turret_has_weapons(const ship_subsys* ss)
{
    return ss->weapons.num_primary_banks > 0 || ss->weapons.num_secondary_banks > 0;
}

// ---- The reticle lists ----

struct reticle_entry {
    // An entry carries one measured value, either dist or dot, and hud_reticle_entry_fill gives
    // the other a filler.
    object* objp = nullptr;
    // Squared distance from the eye, as the model pass supplies it; enough for sorting and cheaper
    // than a square root.
    float dist = 0.0f;
    float dot = 0.0f;
    bool used = false;
    bool dot_form = false;
};

// Both lists draw their entries from this one pool and hold only indices into it. An object that
// is in both lists takes two entries.
reticle_entry Reticle_pool[RETICLE_POOL_SIZE];

// Pool indices with the best candidate first in the current list and the oldest pick first in the
// picked list. Slots at or past count hold stale values.
struct reticle_index_list {
    int entries[RETICLE_POOL_SIZE] = {};
    int count = 0;
};

// The current list is rebuilt by each reticle search. The picked list outlives it, which is what
// lets a repeated search move on to another object.
reticle_index_list Reticle_current_list;
reticle_index_list Reticle_picked_list;

reticle_index_list& list_of(reticle_list list)
{
    return list == reticle_list::current ? Reticle_current_list : Reticle_picked_list;
}

// Compares objects and not pool indices, because the picked list holds copies at other indices.
bool list_has(const reticle_index_list& list, const object* objp)
{
    for (int i = 0; i < list.count; ++i) {
        if (Reticle_pool[list.entries[i]].objp == objp) {
            return true;
        }
    }
    return false;
}

// position runs from 0 to count, where count appends. There is no capacity check: each listed
// index owns a pool entry, and the caller has just obtained a free one, so the list cannot already
// be full.
void list_insert_at(reticle_index_list& list, int position, int entry)
{
    for (int i = list.count; i > position; --i) {
        list.entries[i] = list.entries[i - 1];
    }
    list.entries[position] = entry;
    ++list.count;
}

void list_remove_at(reticle_index_list& list, int position)
{
    // The pool entry must be released first, since the shift below overwrites its index.
    Reticle_pool[list.entries[position]].used = false;
    for (int i = position; i + 1 < list.count; ++i) {
        list.entries[i] = list.entries[i + 1];
    }
    --list.count;
}

// A copy of the entry appended to the picked list; false when the pool is full.
bool record_picked(int entry)
{
    // A copy is needed because the next search releases the entries of the current list; a shared
    // index would then be reused for another object while still listed as picked.
    const int copy = hud_reticle_entry_alloc();
    if (copy < 0) {
        return false;
    }
    Reticle_pool[copy] = Reticle_pool[entry];
    Reticle_pool[copy].used = true;
    list_insert_at(Reticle_picked_list, Reticle_picked_list.count, copy);
    return true;
}

// A result of -1 means there is no model to test, and the model pass then falls back to a narrow
// cone around the object's centre.
int object_model(const object* objp)
{
    switch (objp->type) {
    case OBJ_SHIP: {
        const ship_info* sip = class_of(&Ships[objp->instance]);
        return sip != nullptr ? sip->model_num : -1;
    }
    case OBJ_WEAPON:
        return Weapon_info[Weapons[objp->instance].weapon_info_index].model_num;
    case OBJ_DEBRIS:
        return objp->instance >= 0 && objp->instance < static_cast<int>(Debris.size())
                   ? Debris[static_cast<std::size_t>(objp->instance)].model_num
                   : -1;
    case OBJ_ASTEROID: {
        const asteroid& ast = Asteroids[objp->instance];
        // The model is chosen by type and then by size, so both indices are checked before either
        // is used.
        if (ast.asteroid_type < 0 || ast.asteroid_type >= static_cast<int>(Asteroid_info.size()) ||
            ast.asteroid_subtype < 0 || ast.asteroid_subtype >= NUM_ASTEROID_SIZES) {
            return -1;
        }
        return Asteroid_info[static_cast<std::size_t>(ast.asteroid_type)].subtype_model_num[ast.asteroid_subtype];
    }
    case OBJ_JUMP_NODE: {
        const jump_node* node = jump_node_by_object(OBJ_INDEX(objp));
        return node != nullptr ? node->get_model_num() : -1;
    }
    default:
        return -1;
    }
}

// The object's eligibility for the reticle and the sensors.
bool reticle_candidate(const object* objp)
{
    // The first test also rejects the player's own object and the types the reticle ignores, so
    // the other two see only plausible targets.
    return hud_reticle_object_eligible(objp) && hud_target_object_eligible(objp) && sensor_visible(objp);
}

} // namespace

// ---- The reticle ----

bool hud_reticle_object_eligible(const object* objp)
{
    if (objp == Player_obj) {
        return false;
    }
    switch (objp->type) {
    case OBJ_SHIP:
    case OBJ_WEAPON:
    case OBJ_DEBRIS:
    case OBJ_ASTEROID:
        return true;
    case OBJ_JUMP_NODE: {
        const jump_node* node = jump_node_by_object(OBJ_INDEX(objp));
        // A node object without a node record counts as eligible; only one known to be hidden is
        // turned away.
        return node == nullptr || !node->is_hidden();
    }
    default:
        return false;
    }
}

// Finds a free entry but does not mark it. A second call before the caller sets used would return
// the same index.
int hud_reticle_entry_alloc()
{
    for (int i = 0; i < RETICLE_POOL_SIZE; ++i) {
        if (!Reticle_pool[i].used) {
            return i;
        }
    }
    return -1;
}

// Leaves objp untouched, so the caller sets it. The fillers matter when both passes share a list:
// an entry with a distance gets dot 1.0 and so ranks ahead of angle entries, such as one with
// 0.98.
void hud_reticle_entry_fill(int entry, float value, bool dot_form)
{
    reticle_entry& e = Reticle_pool[entry];
    e.used = true;
    e.dot_form = dot_form;
    if (dot_form) {
        e.dot = value;
        e.dist = 100000.0f;
    } else {
        e.dist = value;
        e.dot = 1.0f;
    }
}

void hud_reticle_list_insert(object* objp, bool dot_form, float value)
{
    if (objp->type == OBJ_JUMP_NODE) {
        const jump_node* node = jump_node_by_object(OBJ_INDEX(objp));
        if (node != nullptr && node->is_hidden()) {
            return;
        }
    }
    // An object the model pass already found keeps its place here when the angle pass meets it
    // again, so a direct hit is not demoted to a near miss.
    if (list_has(Reticle_current_list, objp)) {
        return;
    }
    const int entry = hud_reticle_entry_alloc();
    // With the pool full the object is dropped silently and the search goes on with those already
    // listed.
    if (entry < 0) {
        return;
    }
    hud_reticle_entry_fill(entry, value, dot_form);
    Reticle_pool[entry].objp = objp;
    // The end of the list is the default, used when no listed entry is worse than the new one.
    int position = Reticle_current_list.count;
    for (int i = 0; i < Reticle_current_list.count; ++i) {
        const reticle_entry& other = Reticle_pool[Reticle_current_list.entries[i]];
        // Angles sort with the largest dot first, distances with the smallest first. Squared
        // distances 400 and 900 already listed put 625 at position 1. The comparisons are strict,
        // so an equal value goes behind the earlier one.
        if (dot_form ? other.dot < value : other.dist > value) {
            position = i;
            break;
        }
    }
    list_insert_at(Reticle_current_list, position, entry);
}

// Only the used marks and the count are cleared; old object pointers stay in the pool but no list
// leads to them.
void hud_reticle_list_reset(reticle_list list)
{
    reticle_index_list& l = list_of(list);
    for (int i = 0; i < l.count; ++i) {
        Reticle_pool[l.entries[i]].used = false;
    }
    l.count = 0;
}

int hud_reticle_list_count(reticle_list list)
{
    return list_of(list).count;
}

object* hud_reticle_list_object(reticle_list list, int index)
{
    const reticle_index_list& l = list_of(list);
    return index >= 0 && index < l.count ? Reticle_pool[l.entries[index]].objp : nullptr;
}

// Returns the best candidate not yet picked and remembers it. With A, B and C listed on each call,
// the results are A, B, C and then A again, because the picked list is emptied once it covers them
// all.
object* hud_reticle_choose()
{
    // Ships, jump nodes and missiles put debris and asteroids out of the way.
    bool has_solid = false;
    bool has_rubble = false;
    for (int i = 0; i < Reticle_current_list.count; ++i) {
        const object* objp = Reticle_pool[Reticle_current_list.entries[i]].objp;
        if (objp->type == OBJ_SHIP || objp->type == OBJ_JUMP_NODE ||
            (objp->type == OBJ_WEAPON &&
                Weapon_info[Weapons[objp->instance].weapon_info_index].subtype == WP_MISSILE)) {
            has_solid = true;
        } else if (objp->type == OBJ_DEBRIS || objp->type == OBJ_ASTEROID) {
            has_rubble = true;
        }
    }
    // Debris and asteroids go only when something better is listed, so they can still be targeted
    // on their own. Weapons other than missiles count as neither kind and stay in the list.
    if (has_solid && has_rubble) {
        // Runs backwards because a removal shifts the later entries down; going forwards would
        // skip the one after each removal.
        for (int i = Reticle_current_list.count - 1; i >= 0; --i) {
            const object* objp = Reticle_pool[Reticle_current_list.entries[i]].objp;
            if (objp->type == OBJ_DEBRIS || objp->type == OBJ_ASTEROID) {
                list_remove_at(Reticle_current_list, i);
            }
        }
    }
    for (int i = 0; i < Reticle_current_list.count; ++i) {
        const int entry = Reticle_current_list.entries[i];
        object* objp = Reticle_pool[entry].objp;
        if (!list_has(Reticle_picked_list, objp)) {
            // The result is ignored on purpose of the return below: with a full pool the object is
            // still chosen, just not remembered.
            record_picked(entry);
            return objp;
        }
    }
    if (Reticle_current_list.count == 0) {
        return nullptr;
    }
    // Every candidate has been picked before, so a new round starts. Emptying the list first also
    // gives its entries back to the pool for the record below.
    hud_reticle_list_reset(reticle_list::picked);
    if (!record_picked(Reticle_current_list.entries[0])) {
        return nullptr;
    }
    return Reticle_pool[Reticle_current_list.entries[0]].objp;
}

namespace {

// Collects objects inside the reticle cone, then chooses and targets one. With on_its_own false it
// adds to the list the model pass has just built instead of clearing it.
void angle_pass(bool on_its_own)
{
    if (Player_obj == nullptr || Player_ai == nullptr) {
        return;
    }
    if (on_its_own) {
        hud_reticle_list_reset(reticle_list::current);
    }
    const vec3d view = view_direction();
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (!reticle_candidate(objp) || vm_vec_equal(&objp->pos, &Eye_position)) {
            continue;
        }
        vec3d dir;
        dir_from_to(&dir, &objp->pos, &Eye_position);
        const float dot = vm_vec_dot_product(&view, &dir);
        if (dot > Reticle_cone_dot) {
            hud_reticle_list_insert(objp, true, dot);
        }
    }
    object* chosen = hud_reticle_choose();
    if (chosen == nullptr) {
        play_fail_sound();
        return;
    }
    // The ship form is right for any type, as its ship steps are guarded by is_ship.
    set_target_ship_form(chosen);
}

} // namespace

void hud_target_in_reticle_by_model()
{
    if (Player_obj == nullptr || Player_ai == nullptr) {
        return;
    }
    hud_reticle_list_reset(reticle_list::current);
    const vec3d view = view_direction();
    vec3d ray_end;
    // The ray reaches 10000 units from the eye, so a model farther off cannot be hit and is left
    // to the angle pass.
    vm_vec_scale_add(&ray_end, &Eye_position, &view, 10000.0f);
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (!reticle_candidate(objp)) {
            continue;
        }
        const int model = object_model(objp);
        // With no model to hit, an object within about 8 degrees of the view line counts. It is
        // listed by distance, so it ranks among the real hits rather than behind them.
        if (model < 0) {
            vec3d dir;
            dir_from_to(&dir, &objp->pos, &Eye_position);
            if (vm_vec_dot_product(&view, &dir) > 0.99f) {
                hud_reticle_list_insert(objp, false, vm_vec_dist_squared(&Eye_position, &objp->pos));
            }
            continue;
        }
        model_collision_query query;
        model_collision_query_init(&query);
        query.model = model;
        query.orient = &objp->orient;
        query.pos = &objp->pos;
        query.p0 = &Eye_position;
        query.p1 = &ray_end;
        query.flags = MC_TEST_MODEL;
        if (model_collision_check(&query) != 0) {
            // Measured to the point of impact and not to the centre, so a long ship is ranked by
            // the hull the player is looking at.
            hud_reticle_list_insert(objp, false, vm_vec_dist_squared(&Eye_position, &query.hit_world));
        }
    }
    // Adds objects that are merely near the view line behind the hits, then makes the choice for
    // both passes. It also plays the failure sound if neither found anything.
    angle_pass(false);
}

void hud_target_in_reticle_by_angle()
{
    angle_pass(true);
}

// ---- Subsystems and turrets ----

void hud_target_subsystem_cycle(bool next)
{
    object* target = current_target();
    if (target == nullptr) {
        HUD_sourced_printf(Targeting_message_source, "%s", XSTR("No target selected.", 322));
        play_fail_sound();
        return;
    }
    if (!is_ship(target)) {
        play_fail_sound();
        return;
    }
    ship* shipp = &Ships[target->instance];
    ship_subsys* head = &shipp->subsys_list;
    // With no subsystem targeted the walk starts at the list head, so next gives the first
    // suitable one and previous the last. Otherwise it relies on the targeted subsystem being in
    // this ship's list.
    ship_subsys* start = Player_ai->targeted_subsys != nullptr ? Player_ai->targeted_subsys : head;
    ship_subsys* ss = start;
    // The list is circular and passes through its head, which is no real subsystem and is stepped
    // over. Coming back to the start means nothing else is suitable; the failure sound plays and
    // the present choice stays.
    for (;;) {
        ss = next ? ss->next : ss->prev;
        if (ss == start || ss == nullptr) {
            break;
        }
        if (ss == head || is_turret(ss) || subsystem_untargetable(ss)) {
            continue;
        }
        ai_set_target_subsystem(Player_ai, ss, OBJ_INDEX(target));
        remembered_subsystem(shipp) = ss;
        return;
    }
    play_fail_sound();
}

// Targets the subsystem closest to the view line, turrets included, unlike the plain cycle.
// Without a target it first tries to get one from the reticle.
void hud_target_subsystem_ahead()
{
    if (current_target() == nullptr) {
        hud_target_in_reticle_by_angle();
        if (current_target() == nullptr) {
            play_fail_sound();
            return;
        }
    }
    object* target = current_target();
    if (!is_ship(target) || ship_in_untargetable_state(&Ships[target->instance])) {
        return;
    }
    ship* shipp = &Ships[target->instance];
    const vec3d view = view_direction();
    float best_dot = -1.0f;
    ship_subsys* candidate = nullptr;
    for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != END_OF_LIST(&shipp->subsys_list); ss = GET_NEXT(ss)) {
        if (subsystem_untargetable(ss)) {
            continue;
        }
        vec3d pos;
        subsystem_world_position(&pos, target, ss);
        vec3d dir;
        dir_from_to(&dir, &pos, &Eye_position);
        const float dot = vm_vec_dot_product(&view, &dir);
        // best_dot follows the best angle even outside the cone, while candidate changes only
        // inside it. For dots 0.95, 0.98 and 0.975 the first only raises best_dot, the second
        // becomes the candidate and the third is ignored.
        if (dot > best_dot) {
            best_dot = dot;
            if (dot > Reticle_cone_dot) {
                candidate = ss;
            }
        }
    }
    if (candidate == nullptr) {
        play_fail_sound();
        return;
    }
    ai_set_target_subsystem(Player_ai, candidate, OBJ_INDEX(target));
    const char* name = ship_subsys_has_own_name(candidate) ? ship_subsys_name(candidate)
                                                            : candidate->system_info->subobj_name;
    // The name is copied so that its '|' characters can become spaces in the message without
    // changing the stored name.
    char buffer[32];
    safe_string_copy(__FILE__, __LINE__, buffer, sizeof(buffer), name);
    for (char* c = buffer; *c != '\0'; ++c) {
        if (*c == '|') {
            *c = ' ';
        }
    }
    HUD_sourced_printf(Targeting_message_source, XSTR("Targeting subsystem %s.", 323), buffer);
    remembered_subsystem(shipp) = candidate;
}

namespace {

// A lower type is preferred: 1 to 4 for kinds in sight, 5 to 8 for the same kinds out of sight.
struct turret_candidate {
    ship_subsys* ss = nullptr;
    int type = 0; // 0 none
    float dist = 0.0f;
};

// Orders by type first and by distance only within a type, so a far beam turret in sight comes
// before a near laser turret.
bool hudtarget_compare(const turret_candidate& p1, const turret_candidate& p2)
{
    Assertion(p1.type != 0, "p1->type != TYPE_NONE");
    Assertion(p2.type != 0, "p2->type != TYPE_NONE");
    if (p1.type != p2.type) {
        return p1.type < p2.type;
    }
    return p1.dist < p2.dist;
}

// 1 beam, 2 flak, 3 missile, 4 laser; 0 none of them.
int turret_kind(const ship_subsys* ss)
{
    // Looks at all the banks and returns the highest ranking kind found: a turret with one laser
    // bank and one missile bank gives 3. The beam and flak flags are tested ahead of the subtype,
    // so a beam weapon of laser subtype still counts as a beam.
    const ship_weapon_state& w = ss->weapons;
    bool beam = false;
    bool flak = false;
    bool missile = false;
    bool laser = false;
    const auto look = [&](int index) {
        // A bank without a valid weapon index adds nothing, so a turret with only such banks ends
        // as kind 0.
        if (index < 0 || index >= weapon_info_size()) {
            return;
        }
        const weapon_info& wi = Weapon_info[index];
        beam = beam || wi.wi_flags[Weapon::Info_Flags::Beam];
        flak = flak || wi.wi_flags[Weapon::Info_Flags::Flak];
        missile = missile || wi.subtype == WP_MISSILE;
        laser = laser || wi.subtype == WP_LASER;
    };
    for (int i = 0; i < w.num_primary_banks && i < SHIP_BANK_PRIMARIES; ++i) {
        look(w.primary_bank_weapons[i]);
    }
    for (int i = 0; i < w.num_secondary_banks && i < SHIP_BANK_SECONDARIES; ++i) {
        look(w.secondary_bank_weapons[i]);
    }
    return beam ? 1 : flak ? 2 : missile ? 3 : laser ? 4 : 0;
}

} // namespace

// Targets a turret on the current target. With automatic set the call comes from other targeting
// code: it makes no sound, leaves the cycle stamp alone and takes the best turret instead of
// stepping.
void hud_target_turret_cycle(bool next, bool automatic, bool only_player_attackers)
{
    object* target = current_target();
    if (!automatic && (target == nullptr || !is_ship(target))) {
        play_fail_sound();
        return;
    }
    if (!is_ship(target) || Player_obj == nullptr) {
        return;
    }
    bool restart = true;
    if (!automatic) {
        // The old stamp is read before it is renewed, as it tells whether the last call was
        // recent.
        const stamp old_stamp = Turret_cycle_stamp;
        Turret_cycle_stamp = stamp_from_now(1000);
        const ship_subsys* current = Player_ai->targeted_subsys;
        // Stepping on needs an armed turret as the current subsystem and a stamp that is still
        // running or was not yet set. Otherwise the order is started afresh.
        if (current != nullptr && is_turret(current) && turret_has_weapons(current) &&
            (old_stamp == 0 || !stamp_passed(old_stamp))) {
            restart = false;
        }
    }
    ship* shipp = &Ships[target->instance];
    const vec3d view = view_direction();
    turret_candidate candidates[Max_turret_candidates];
    int count = 0;
    ship_subsys* chosen = nullptr;
    for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != END_OF_LIST(&shipp->subsys_list) && count < Max_turret_candidates;
         ss = GET_NEXT(ss)) {
        if (!is_turret(ss) || subsystem_untargetable(ss) || ss->current_hits <= 0.0f || !turret_has_weapons(ss)) {
            continue;
        }
        // Keeps only turrets whose present enemy is the player.
        if (only_player_attackers && ss->turret_enemy_objnum != OBJ_INDEX(Player_obj)) {
            continue;
        }
        vec3d pos;
        subsystem_world_position(&pos, target, ss);
        const float dist = vm_vec_dist(&View_position, &pos);
        const bool in_sight = subsys_in_view_cone(ss, target, &View_position, &pos, false);
        // A fresh manual call takes a turret that is almost dead ahead at once, whatever its kind
        // or distance. The first one in list order wins, and the sorted choice below is skipped.
        if (!automatic && restart && !only_player_attackers && in_sight) {
            vec3d dir;
            dir_from_to(&dir, &pos, &View_position);
            if (vm_vec_dot_product(&view, &dir) > Turret_ahead_dot) {
                chosen = ss;
                break;
            }
        }
        int kind = turret_kind(ss);
        if (kind == 0) {
            continue;
        }
        // Adding 4 puts everything hidden behind everything visible: a laser turret in sight has 4
        // and a hidden beam turret 5.
        if (!in_sight) {
            kind += 4;
        }
        candidates[count++] = {ss, kind, dist};
    }
    if (chosen == nullptr && count > 0) {
        // Sorted anew on each call from present distances and sight lines, so the order can change
        // between two steps. The stable sort keeps list order for equal turrets.
        std::stable_sort(candidates, candidates + count, hudtarget_compare);
        if (restart || count == 1) {
            chosen = candidates[0].ss;
        } else {
            // If the current turret is not among the candidates, the step is taken from index 0.
            int index = 0;
            for (int i = 0; i < count; ++i) {
                if (candidates[i].ss == Player_ai->targeted_subsys) {
                    index = i;
                    break;
                }
            }
            // Wraps at both ends. With 3 candidates, next from 2 gives 0, and previous from 0
            // gives (0 + 2) % 3 = 2. Adding count before subtracting keeps the value from going
            // negative.
            index = next ? (index + 1) % count : (index + count - 1) % count;
            chosen = candidates[index].ss;
        }
    }
    if (chosen == nullptr) {
        if (!automatic) {
            play_fail_sound();
        }
        return;
    }
    ai_set_target_subsystem(Player_ai, chosen, OBJ_INDEX(target));
    remembered_subsystem(shipp) = chosen;
}

// Call it only once the ship is the current target, because the turret cycle works on that target
// and not on shipp.
void hud_maybe_target_big_ship_turret(ship* shipp)
{
    Assertion(Player_ai != nullptr && (Player_ai->target_objnum >= 0) && (Player_ai->target_objnum < MAX_OBJECTS),
        "(Player_ai->target_objnum >= 0) && (Player_ai->target_objnum < MAX_OBJECTS)");
    if (current_target() == nullptr) {
        return;
    }
    Assertion(Objects[Player_ai->target_objnum].type == OBJ_SHIP, "Objects[Player_ai->target_objnum].type == OBJ_SHIP");
    const ship_info* sip = class_of(shipp);
    // A ship with a remembered subsystem is left alone, so the automatic pick does not replace an
    // earlier choice.
    if (sip != nullptr && ship_class_is_big_or_huge(sip) && remembered_subsystem(shipp) == nullptr) {
        hud_target_turret_cycle(true, true, false);
    }
}

// ---- Searches ----

void hud_target_cycle_objects(bool next)
{
    if (Player_ai == nullptr) {
        return;
    }
    object* start = current_target();
    if (start == nullptr) {
        // Without a target the walk starts from the head of the circular object list, so it covers
        // the whole list once.
        start = &obj_used_list;
    }
    object* objp = start;
    for (;;) {
        objp = next ? objp->next : objp->prev;
        if (objp == start || objp == nullptr) {
            break;
        }
        if (objp == &obj_used_list || objp == Player_obj) {
            continue;
        }
        if (objp->type != OBJ_SHIP && objp->type != OBJ_WEAPON && objp->type != OBJ_JUMP_NODE) {
            continue;
        }
        if (objp->type == OBJ_JUMP_NODE && jump_node_by_object(OBJ_INDEX(objp)) == nullptr) {
            // A node object with no node record is an inconsistency in the data; it is reported
            // and the walk goes on to the next object.
            report_error(LOCATION, "Failed to find jump node with object index %d; trace out and fix!", OBJ_INDEX(objp));
            continue;
        }
        // An object exactly at the eye position is passed over, which keeps one the view sits in
        // from being targeted.
        if (!hud_target_object_eligible(objp) || !sensor_visible(objp) || vm_vec_equal(&objp->pos, &Eye_position)) {
            continue;
        }
        if (objp->type == OBJ_SHIP) {
            set_target_ship_form(objp);
        } else {
            set_target_plain(objp);
        }
        return;
    }
    play_fail_sound();
}

void hud_target_next_object()
{
    hud_target_cycle_objects(true);
}

void hud_target_prev_object()
{
    hud_target_cycle_objects(false);
}

// Steps by distance through ships of the wanted teams, or restarts at the closest. For friendly
// ships the team_mask passed in is replaced by the player's own team.
void hud_target_by_team(bool hostile, bool next, int team_mask, int attacked_objnum, bool turret)
{
    if (Player_ship == nullptr || Player_ai == nullptr) {
        return;
    }
    stamp old_stamp;
    if (hostile) {
        old_stamp = Hostile_cycle_stamp;
        Hostile_cycle_stamp = stamp_from_now(Cycle_pause_ms);
        // A mask of -1 asks for the teams the player's team attacks; any other mask is used as
        // given.
        if (team_mask == -1) {
            team_mask = iff_attackee_mask(player_team());
        }
    } else {
        // A traitor has no friendly ships to cycle through, so the call fails before the stamp is
        // touched.
        if (player_team() == Iff_traitor) {
            play_fail_sound();
            return;
        }
        old_stamp = Friendly_cycle_stamp;
        Friendly_cycle_stamp = stamp_from_now(Cycle_pause_ms);
        team_mask = 1 << player_team();
    }
    // A stamp of 0 has not been set yet and does not count as a pause. With 1500 ms, calls at 0
    // and 1 s belong to one cycle, and the next at 3 s starts over.
    const bool paused = old_stamp != 0 && stamp_passed(old_stamp);
    if (current_target() == nullptr || paused) {
        // The flag 1 makes that function play the failure sound itself.
        hud_target_closest_matching(team_mask, attacked_objnum, 1, 0, turret);
        return;
    }
    object* found = hud_find_next_by_distance(next, team_mask, attacked_objnum);
    if (found == nullptr) {
        play_fail_sound();
        return;
    }
    set_target_ship_form(found);
}

namespace {

// Steps from the current target to the ship whose distance comes next (or
// before), wrapping to the closest (or the farthest); dist_of answers false
// for a ship to skip.
template <typename Measure>
object* step_by_distance(bool next, Measure dist_of)
{
    const object* target = current_target();
    // With no target the reference distance is 0, so next finds the closest ship beyond 0 and
    // previous falls through to the farthest.
    const float cur = target != nullptr ? hud_target_surface_distance(target, &Player_obj->pos) : 0.0f;
    float min_dist = 1.0e20f;
    float max_dist = 0.0f;
    float best = next ? 1.0e20f : 0.0f;
    object* best_obj = nullptr;
    object* min_obj = nullptr;
    object* max_obj = nullptr;
    for (ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list; node = node->next) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS) {
            continue;
        }
        object* a = &Objects[node->objnum];
        // The current target is left out of the wrap candidates too, so a step cannot return the
        // same ship.
        if (a == Player_obj || a == target || !is_ship(a) || ship_in_untargetable_state(&Ships[a->instance])) {
            continue;
        }
        float d = 0.0f;
        if (!dist_of(a, &d)) {
            continue;
        }
        // The closest and farthest are tracked along the way so that wrapping needs no second
        // walk.
        if (d <= min_dist) {
            min_dist = d;
            min_obj = a;
        }
        if (d >= max_dist) {
            max_dist = d;
            max_obj = a;
        }
        if (next) {
            // Keeps the smallest distance above the current one. With ships at 300, 500 and 900
            // and the target at 500, next gives 900 and previous 300; from 900, next finds nothing
            // farther and wraps to 300. A ship at exactly the current distance is neither next nor
            // previous.
            if (d - cur > 0.0f && d - cur < best - cur) {
                best = d;
                best_obj = a;
            }
        } else if (cur - d > 0.0f && cur - d < cur - best) {
            best = d;
            best_obj = a;
        }
    }
    if (best_obj != nullptr) {
        return best_obj;
    }
    return next ? min_obj : max_obj;
}

} // namespace

object* hud_find_next_by_distance(bool next, int team_mask, int attacked_objnum)
{
    if (Player_obj == nullptr) {
        return nullptr;
    }
    return step_by_distance(next, [&](object* a, float* d) {
        const ship* shipp = &Ships[a->instance];
        if (!(team_mask & iff_team_mask(shipp->team))) {
            return false;
        }
        // With no attacked object given, any sensed ship of the teams counts by surface distance,
        // except cargo and navigation buoys.
        if (attacked_objnum == -1) {
            if (class_has(shipp, Ship::Class_Flags::Cargo) || class_has(shipp, Ship::Class_Flags::Navbuoy) ||
                !sensor_visible(a)) {
                return false;
            }
            *d = hud_target_surface_distance(a, &Player_obj->pos);
            return true;
        }
        // For ships attacking the player, the ship's own AI target must be the player, even if one
        // of its turrets is firing at them.
        if (attacked_objnum == OBJ_INDEX(Player_obj) &&
            (shipp->ai_index < 0 || Ai_info[shipp->ai_index].target_objnum != attacked_objnum)) {
            return false;
        }
        closest_attacker_query query;
        query.team_mask = team_mask;
        query.filter = 0;
        query.shipp = &Ships[a->instance];
        query.attacked_objnum = attacked_objnum;
        query.check_all_turrets = attacked_objnum == OBJ_INDEX(Player_obj);
        // On big ships only turrets aiming at the attacked object then contribute to the distance.
        query.turret_attacking_target = 1;
        if (!hud_evaluate_attacker_candidate(&query)) {
            return false;
        }
        *d = query.dist;
        return true;
    });
}

// Decides whether a ship counts as an attacker and how far it is from the player. On a false
// result dist is still FLT_MAX, and hud_target_closest_matching depends on that.
bool hud_evaluate_attacker_candidate(closest_attacker_query* query)
{
    query->dist = FLT_MAX;
    query->nearest_is_turret = 0;
    ship* shipp = query->shipp;
    object* objp = &Objects[shipp->objnum];
    Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    if (objp->type != OBJ_SHIP || Player_obj == nullptr) {
        return false;
    }
    if (!(query->team_mask & iff_team_mask(shipp->team)) || objp == Player_obj || ship_in_untargetable_state(shipp)) {
        return false;
    }
    const ship_info* sip = class_of(shipp);
    if (sip == nullptr) {
        return false;
    }
    // A class without a type passes; one with a type needs the threat flag on it.
    if (sip->ship_type_index >= 0 && !(ship_type_flags(shipp) & STI_HUD_TARGET_AS_THREAT)) {
        return false;
    }
    if (hud_target_is_obscured(objp)) {
        return false;
    }
    if (query->filter && !sip->flags[Ship::Class_Flags::Fighter] && !sip->flags[Ship::Class_Flags::Bomber]) {
        return false;
    }
    // A big ship is measured by its nearest turret, as its centre can be far from the guns that
    // matter.
    if (ship_class_is_big_or_huge(sip)) {
        bool counted = false;
        for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != END_OF_LIST(&shipp->subsys_list);
             ss = GET_NEXT(ss)) {
            if (!is_turret(ss) || subsystem_untargetable(ss) || ss->current_hits <= 0.0f) {
                continue;
            }
            if (!query->check_all_turrets && ss->turret_enemy_objnum != query->attacked_objnum) {
                continue;
            }
            // Counted before the aim test below, so a ship can be accepted with dist still at
            // FLT_MAX when its turrets aim elsewhere. The closest search then cannot select it.
            counted = true;
            query->nearest_is_turret = 1;
            if (query->turret_attacking_target && ss->turret_enemy_objnum != query->attacked_objnum) {
                continue;
            }
            vec3d pos;
            // The turret's point is relative to the ship; turning it by the ship's orientation and
            // adding the ship's position gives its place in the world.
            vm_vec_rotate_transposed(&pos, &ss->system_info->pnt, &objp->orient);
            vm_vec_add(&pos, &pos, &objp->pos);
            const float d = vm_vec_dist(&pos, &Player_obj->pos);
            if (d <= query->dist) {
                query->dist = d;
            }
        }
        // One counted turret is enough, and the ship's own AI target is then not examined. A big
        // ship with none is judged like a small one below.
        if (counted) {
            return true;
        }
    }
    // For the player as the attacked object this test is skipped; the callers check the ship's AI
    // target themselves when they need it.
    if (query->attacked_objnum != OBJ_INDEX(Player_obj)) {
        if (shipp->ai_index < 0) {
            return false;
        }
        const ai_info& aip = Ai_info[shipp->ai_index];
        if (aip.target_objnum != query->attacked_objnum) {
            return false;
        }
        // Chasing, evading, avoiding, evading a weapon or strafing.
        const int mode = aip.mode;
        if ((Game_mode & GM_NORMAL) && mode != 0 && mode != 1 && mode != 6 && mode != 14 && mode != 15) {
            return false;
        }
    }
    const float d = vm_vec_dist(&objp->pos, &Player_obj->pos);
    if (d <= query->dist) {
        query->dist = d;
        query->nearest_is_turret = 0;
    }
    return true;
}

// Targets the closest ship that passes hud_evaluate_attacker_candidate, then a turret or the
// remembered subsystem on it. Returns false with the target unchanged when there is none.
bool hud_target_closest_matching(int team_mask, int attacked_objnum, int play_fail_sound_flag, int filter, bool turret)
{
    if (Player_obj == nullptr || Player_ai == nullptr) {
        return false;
    }
    // Noted before -1 is replaced by the player's index below, because only an explicit request
    // for the player demands that the ship's AI targets them.
    const bool given_player = attacked_objnum == OBJ_INDEX(Player_obj);
    if (attacked_objnum != -1 && !given_player) {
        const object* attacked = attacked_objnum >= 0 && attacked_objnum < MAX_OBJECTS ? &Objects[attacked_objnum] : nullptr;
        // Searching for attackers of another object needs a current target and an attacked ship
        // that can itself be targeted.
        if (current_target() == nullptr || !is_ship(attacked) || ship_in_untargetable_state(&Ships[attacked->instance])) {
            return false;
        }
    }
    if (attacked_objnum == -1) {
        attacked_objnum = OBJ_INDEX(Player_obj);
    }
    closest_attacker_query query;
    query.team_mask = team_mask;
    query.filter = filter;
    query.attacked_objnum = attacked_objnum;
    // With the player as the attacked object every living turret counts a ship in, not just those
    // aiming at them.
    query.check_all_turrets = attacked_objnum == OBJ_INDEX(Player_obj);
    query.turret_attacking_target = turret ? 1 : 0;
    float best = FLT_MAX;
    object* best_obj = nullptr;
    int best_turret = 0;
    for (ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list; node = node->next) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS || !is_ship(&Objects[node->objnum])) {
            continue;
        }
        object* a = &Objects[node->objnum];
        ship* shipp = &Ships[a->instance];
        if (given_player && (shipp->ai_index < 0 || Ai_info[shipp->ai_index].target_objnum != OBJ_INDEX(Player_obj))) {
            continue;
        }
        query.shipp = shipp;
        // The return value can be ignored: a rejected ship leaves dist at FLT_MAX, which the
        // strict comparison below does not accept.
        hud_evaluate_attacker_candidate(&query);
        if (query.dist < best) {
            best = query.dist;
            best_obj = a;
            best_turret = query.nearest_is_turret;
        }
    }
    if (best_obj == nullptr) {
        if (play_fail_sound_flag == 1) {
            play_fail_sound();
        }
        return false;
    }
    set_target_plain(best_obj);
    ship* shipp = &Ships[best_obj->instance];
    if (best_turret) {
        // Unless a turret was asked for, an earlier subsystem choice on this ship takes precedence
        // over a new turret.
        if (remembered_subsystem(shipp) != nullptr && !turret) {
            return true;
        }
        // Runs as an automatic pick, so it is silent and fresh. With turret set it is limited to
        // turrets aiming at the player.
        hud_target_turret_cycle(true, true, turret);
        remembered_subsystem(shipp) = Player_ai->targeted_subsys;
    } else {
        hud_restore_remembered_subsystem(shipp);
    }
    return true;
}

// Follows the target's AI to its own target. The player is not accepted as the result, and a
// target aiming at nothing, at a hidden object or at something other than a ship ends in the
// failure sound.
void hud_target_targets_target()
{
    const object* target = current_target();
    if (is_ship(target)) {
        const ship* shipp = &Ships[target->instance];
        const int objnum = shipp->ai_index >= 0 ? Ai_info[shipp->ai_index].target_objnum : -1;
        if (objnum >= 0 && objnum < MAX_OBJECTS && &Objects[objnum] != Player_obj) {
            object* other = &Objects[objnum];
            if (!hud_target_is_obscured(other) && is_ship(other) && !ship_in_untargetable_state(&Ships[other->instance])) {
                set_target_ship_form(other);
                return;
            }
        }
    }
    play_fail_sound();
}

// Walks backwards through the ring of recent message senders, newest first, and targets the first
// one that is still a targetable ship.
void hud_target_last_sender()
{
    if (Player_ai == nullptr) {
        return;
    }
    // A first call, a finished round or a pause begins again at the latest sender.
    if (Sender_cycle_slot < 0 || stamp_passed(Sender_cycle_stamp)) {
        Sender_cycle_slot = hud_last_transmitter_index();
    }
    Sender_cycle_stamp = stamp_from_now(Cycle_pause_ms);
    // Slot 0 is preceded by the last slot of the ring, and the loop's count of tries stops it
    // after one full turn.
    const auto previous = [](int slot) { return slot == 0 ? MAX_TRANSMIT_TARGETS - 1 : slot - 1; };
    int slot = Sender_cycle_slot;
    Assertion(slot >= 0, "transmit_index >= 0");
    bool suppress = false;
    object* found = nullptr;
    for (int tries = 0; tries < MAX_TRANSMIT_TARGETS; ++tries, slot = previous(slot)) {
        const transmit_target& sender = Transmit_senders[slot];
        if (sender.objnum < 0 || sender.objnum >= MAX_OBJECTS) {
            continue;
        }
        object* objp = &Objects[sender.objnum];
        if (objp == current_target()) {
            // The sender was found but is already targeted, so failing to find another is not
            // worth a sound.
            suppress = true;
            continue;
        }
        // The signature must match because an object index can be reused after the sender is gone,
        // and the index alone could lead to a different ship.
        if (sender.objsig == objp->signature && is_ship(objp) && !ship_in_untargetable_state(&Ships[objp->instance])) {
            found = objp;
            // Stored one slot further back, so the next call carries on with an older sender.
            Sender_cycle_slot = previous(slot);
            break;
        }
    }
    if (found == nullptr) {
        if (!suppress) {
            play_fail_sound();
        }
        Sender_cycle_slot = -1;
        return;
    }
    // A sender hidden from sensors ends the call without a sound or a new target. The slot has
    // already moved on, so the next call tries an older one.
    if (!sensor_visible(found)) {
        return;
    }
    set_target_plain(found);
    hud_restore_remembered_subsystem(&Ships[found->instance]);
}

bool hud_target_nearest_support_ship(int objnum)
{
    if (Player_obj == nullptr || Player_ship == nullptr || Player_ai == nullptr) {
        return false;
    }
    float best = FLT_MAX;
    object* best_obj = nullptr;
    for (ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list; node = node->next) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS || !is_ship(&Objects[node->objnum])) {
            continue;
        }
        object* a = &Objects[node->objnum];
        const ship* shipp = &Ships[a->instance];
        if (a == Player_obj || !class_has(shipp, Ship::Class_Flags::Support) || ship_in_untargetable_state(shipp) ||
            shipp->team != Player_ship->team || !sensor_visible(a)) {
            continue;
        }
        // With an object given, only a support ship whose AI goal is that object will do; -1
        // accepts any.
        if (objnum != -1 && (shipp->ai_index < 0 || Ai_info[shipp->ai_index].goal_objnum != objnum)) {
            continue;
        }
        const float d = hud_target_surface_distance(a, &Player_obj->pos);
        if (d <= best) {
            best = d;
            best_obj = a;
        }
    }
    if (best_obj == nullptr) {
        // The message belongs to the general search. A search for a particular object's support
        // ship just returns false and leaves the response to the caller.
        if (objnum == -1) {
            HUD_sourced_printf(Targeting_message_source, "%s",
                XSTR("No support ships in area.  Use messaging to call one in.", 332));
        }
        return false;
    }
    set_target_plain(best_obj);
    hud_restore_remembered_subsystem(&Ships[best_obj->instance]);
    return true;
}

// Steps through hostile bombs and, only if none qualifies, through hostile bombers. It uses the AI
// of the player object's ship instead of Player_ai.
void hud_target_bomb_cycle(bool next)
{
    if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP) {
        return;
    }
    const ship* source = &Ships[Player_obj->instance];
    Assertion(source->ai_index != -1, "Ships[source_obj->instance].ai_index != -1");
    if (source->ai_index < 0) {
        return;
    }
    ai_info* aip = &Ai_info[source->ai_index];
    const object* target = aip->target_objnum >= 0 && aip->target_objnum < MAX_OBJECTS ? &Objects[aip->target_objnum]
                                                                                        : nullptr;
    const int team = source->team;
    const auto set = [aip](object* objp) {
        ai_set_target_object(aip, OBJ_INDEX(objp));
        hud_shield_hit_timers_reset(objp);
    };

    // Bombs, from the targeted missile on.
    missile_obj* start = &Missile_obj_list;
    if (target != nullptr && target->type == OBJ_WEAPON &&
        Weapon_info[Weapons[target->instance].weapon_info_index].subtype == WP_MISSILE) {
        // Starting at the targeted missile's own list node makes a repeated call move on from it.
        // With any other target the walk begins at the list head.
        const int index = Weapons[target->instance].missile_list_index;
        if (index >= 0 && index < MAX_MISSILE_OBJS) {
            start = &Missile_objs[index];
        }
    }
    // Ends on returning to the start, so when the targeted missile is the only one that qualifies,
    // the search goes on to the bombers.
    for (missile_obj* mo = next ? start->next : start->prev; mo != nullptr && mo != start;
         mo = next ? mo->next : mo->prev) {
        if (mo == &Missile_obj_list) {
            continue;
        }
        Assertion(mo->objnum >= 0 && mo->objnum < MAX_OBJECTS, "mo->objnum >= 0 && mo->objnum < MAX_OBJECTS");
        if (mo->objnum < 0 || mo->objnum >= MAX_OBJECTS) {
            continue;
        }
        object* a = &Objects[mo->objnum];
        Assertion(a->type == OBJ_WEAPON, "A->type == OBJ_WEAPON");
        Assertion((a->instance >= 0) && (a->instance < MAX_WEAPONS), "(A->instance >= 0) && (A->instance < MAX_WEAPONS)");
        if (a->type != OBJ_WEAPON || a->instance < 0 || a->instance >= MAX_WEAPONS) {
            continue;
        }
        if (!hud_target_object_eligible(a) || !iff_team_attacks(team, obj_team(a)) || !sensor_visible(a)) {
            continue;
        }
        set(a);
        return;
    }

    // Bombers, from the targeted bomber on.
    const auto bomber_like = [](const object* objp) {
        // Besides the class flag, an object flag can make a ship count, so this list is wider than
        // the bomber classes.
        return is_ship(objp) && (class_has(&Ships[objp->instance], Ship::Class_Flags::Bomber) ||
                                    objp->flags[Object::Object_Flags::Targetable_as_bomb]);
    };
    ship_obj_node* ship_start = &Ship_object_list;
    // Finds the list node of a targeted bomber so that the walk below continues from it. A missile
    // that qualifies above still comes first.
    if (bomber_like(target)) {
        for (ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list;
             node = node->next) {
            if (node->objnum == OBJ_INDEX(target)) {
                ship_start = node;
                break;
            }
        }
    }
    for (ship_obj_node* node = next ? ship_start->next : ship_start->prev; node != nullptr && node != ship_start;
         node = next ? node->next : node->prev) {
        if (node == &Ship_object_list || node->objnum < 0 || node->objnum >= MAX_OBJECTS) {
            continue;
        }
        object* a = &Objects[node->objnum];
        if (!is_ship(a) || !iff_team_attacks(team, Ships[a->instance].team) || !sensor_visible(a) || !bomber_like(a) ||
            ship_in_untargetable_state(&Ships[a->instance])) {
            continue;
        }
        set(a);
        return;
    }
    play_fail_sound();
}

// Revealed cargo settles the matter. Otherwise the ship's own flag is enough, and without it the
// flag of the ship's type decides.
bool ship_cargo_uninspected(const ship* shipp)
{
    if (shipp->flags[Ship::Ship_Flags::Cargo_revealed]) {
        return false;
    }
    if (shipp->flags[Ship::Ship_Flags::Scannable]) {
        return true;
    }
    return (ship_type_flags(shipp) & STI_SHIP_SCANNABLE) != 0;
}

void hud_target_closest_unscanned()
{
    if (Player_obj == nullptr || Player_ai == nullptr) {
        return;
    }
    float best = FLT_MAX;
    object* best_obj = nullptr;
    for (ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list; node = node->next) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS || !is_ship(&Objects[node->objnum])) {
            continue;
        }
        object* a = &Objects[node->objnum];
        const ship* shipp = &Ships[a->instance];
        if (a == Player_obj || ship_in_untargetable_state(shipp) || !ship_cargo_uninspected(shipp)) {
            continue;
        }
        // A ship is skipped only if it is both not visible to the player's ship and below full
        // visibility. Without a player ship this test is passed over.
        if (Player_ship != nullptr && !awacs_ship_visible(a, Player_ship) &&
            awacs_visibility_level(a, Player_ship, true) < 1.0f) {
            continue;
        }
        const float d = hud_target_surface_distance(a, &Player_obj->pos);
        if (d <= best) {
            best = d;
            best_obj = a;
        }
    }
    if (best_obj == nullptr) {
        play_fail_sound();
        return;
    }
    set_target_plain(best_obj);
    hud_restore_remembered_subsystem(&Ships[best_obj->instance]);
}

void hud_target_uninspected_cycle(bool next)
{
    if (Player_obj == nullptr || Player_ai == nullptr) {
        return;
    }
    // Read before the stamp is renewed on the next line; the other way round a pause could not be
    // noticed.
    const bool paused = Uninspected_cycle_stamp != 0 && stamp_passed(Uninspected_cycle_stamp);
    Uninspected_cycle_stamp = stamp_from_now(Cycle_pause_ms);
    if (current_target() == nullptr || paused) {
        hud_target_closest_unscanned();
        return;
    }
    // Surface distance matches how the current target is measured in step_by_distance, so the two
    // can be compared.
    object* found = step_by_distance(next, [](object* a, float* d) {
        if (!ship_cargo_uninspected(&Ships[a->instance]) || !sensor_visible(a)) {
            return false;
        }
        *d = hud_target_surface_distance(a, &Player_obj->pos);
        return true;
    });
    if (found == nullptr) {
        play_fail_sound();
        return;
    }
    set_target_plain(found);
    hud_restore_remembered_subsystem(&Ships[found->instance]);
}

// Targets the newest ship, then older ones on quick repeats. For creation times 100, 200 and 300,
// calls in quick succession give 300, 200 and 100, and the next one fails with a sound.
void hud_target_most_recent_arrival()
{
    if (Player_obj == nullptr || Player_ai == nullptr) {
        return;
    }
    const object* target = current_target();
    unsigned limit = UINT_MAX;
    const bool paused = Arrival_cycle_stamp != 0 && stamp_passed(Arrival_cycle_stamp);
    // Within the pause the current target's creation time is the upper limit. Without a ship as
    // target, or after a pause, the limit stays at UINT_MAX and admits every time.
    if (is_ship(target) && !paused) {
        limit = static_cast<unsigned>(Ships[target->instance].creation_time);
    }
    Arrival_cycle_stamp = stamp_from_now(Cycle_pause_ms);
    object* best_obj = nullptr;
    unsigned best = 0;
    for (ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list; node = node->next) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS || !is_ship(&Objects[node->objnum])) {
            continue;
        }
        object* a = &Objects[node->objnum];
        const ship* shipp = &Ships[a->instance];
        if (a == Player_obj || a == target || ship_in_untargetable_state(shipp) ||
            class_has(shipp, Ship::Class_Flags::Navbuoy) || !sensor_visible(a)) {
            continue;
        }
        const unsigned created = static_cast<unsigned>(shipp->creation_time);
        // best_obj is tested as well as best, so that a ship created at time 0 can still be
        // chosen.
        if (created <= limit && (best_obj == nullptr || created >= best)) {
            best = created;
            best_obj = a;
        }
    }
    if (best_obj == nullptr) {
        play_fail_sound();
        return;
    }
    set_target_ship_form(best_obj);
}

// ---- Stopping ----

void hud_stop_targeting_ship(bool by_player)
{
    if (Player_ai == nullptr) {
        return;
    }
    // An object index of -1 stands for no target.
    ai_set_target_object(Player_ai, -1);
    hud_lock_sound_stop();
    hud_lock_clear(1.0f);
    // Only a stop requested by the player turns automatic targeting off and shows the message;
    // other callers drop the target quietly.
    if (by_player) {
        if (Player != nullptr) {
            Player->flags &= ~PLAYER_FLAGS_AUTO_TARGETING;
        }
        HUD_sourced_printf(Targeting_message_source, "%s", XSTR("Deactivating targeting system", 325));
    }
}

void hud_cancel_subsystem_targeting(bool message)
{
    object* target = current_target();
    if (target == nullptr) {
        return;
    }
    if (is_ship(target)) {
        // Clearing the remembered slot keeps a later retarget of this ship from bringing the
        // cancelled subsystem back.
        remembered_subsystem(&Ships[target->instance]) = nullptr;
    }
    ai_set_target_subsystem(Player_ai, nullptr, -1);
    if (message) {
        HUD_sourced_printf(Targeting_message_source, "%s", XSTR("Deactivating sub-system targeting", 324));
    }
    hud_lock_sound_stop();
    hud_lock_clear(1.0f);
}

// The lists are emptied before the pool is wiped, so neither still points at a cleared entry.
// Wiping also drops the object pointers, and a sender slot of -1 makes the next sender search
// begin with the latest. The cycle stamps are not changed here.
void hud_targeting_reset()
{
    hud_reticle_list_reset(reticle_list::current);
    hud_reticle_list_reset(reticle_list::picked);
    for (reticle_entry& e : Reticle_pool) {
        e = reticle_entry();
    }
    Sender_cycle_slot = -1;
}
