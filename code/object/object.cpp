/*
 * Keeps the fixed table of game objects and moves each slot between three circular lists: free,
 * pending and used. Creation takes a slot from the free list and parks it on the pending list;
 * obj_commit_created_objects later moves it to the used list and enters it in collision detection,
 * and obj_delete returns it to the free list. Work that depends on an object's kind goes through
 * tables of function pointers, which are tested for null before they are called. obj_init must run
 * before the lists are walked, since it links their heads.
 */
#include "object/object.h"

#include "object/objcollide.h"
#include "object/object_ref.h"
#include "object/objectdock.h"
#include "render/3d.h"
#include "object/objectshield.h"
#include "object/objectsnd.h"

#include "debugconsole/console.h"
#include "globalincs/switches.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "scripting/scripting.h"

#include <cstring>

// Indexed by the object's type number, so the order must match the OBJ_ constants; obj_team reads
// it that way for its message.
const char* const Object_type_names[MAX_OBJECT_TYPES] = {
    "None", "Ship", "Weapon", "Fireball", "Start", "Waypoint", "Debris", "Countermeasure",
    "Ghost", "Point", "Shockwave", "Wing", "Observer", "Asteroid", "Jump Node", "Beam",
};

const obj_flag_name Object_flag_names[] = {
    {Object::Object_Flags::Collides, "collides", 1},
    {Object::Object_Flags::Invulnerable, "invulnerable", 1},
    {Object::Object_Flags::Protected, "protect-ship", 1},
    {Object::Object_Flags::No_shields, "no-shields", 1},
    {Object::Object_Flags::Beam_protected, "beam-protect-ship", 1},
    {Object::Object_Flags::Targetable_as_bomb, "targetable-as-bomb", 1},
    {Object::Object_Flags::Flak_protected, "flak-protect-ship", 1},
    {Object::Object_Flags::Laser_protected, "laser-protect-ship", 1},
    {Object::Object_Flags::Missile_protected, "missile-protect-ship", 1},
    {Object::Object_Flags::Immobile, "immobile", 1},
};
// Taken from the array itself, so adding an entry above needs no second edit.
const int Num_object_flag_names = static_cast<int>(array_size(Object_flag_names));

// The position in this array is the object number that the functions here take and return;
// OBJ_INDEX turns a pointer back into it.
object Objects[MAX_OBJECTS];
object_check_record Obj_check_records[MAX_OBJECTS];

// The list heads are objects themselves but lie outside Objects, so a head has no object number.
// Walks must stop at END_OF_LIST before using the element.
object obj_free_list;
object obj_used_list;
object obj_pending_list;

// Counts pending objects as well as used ones: it rises in obj_create, not at the commit.
int Num_objects = 0;
// The next signature to hand out. Counting starts at 1, which leaves 0 for an emptied slot and -1
// for a handle made from null.
int Object_next_signature = 1;
// Raised by each obj_init. Signatures restart at 1 there, so this number is what tells a handle
// from before the reset from one made after it.
unsigned int Object_table_generation = 0;
int Highest_object_index = -1;
int Highest_ever_object_index = 0;
// Like Highest_ever_object_index, this is not reset by obj_init, so it spans all resets of the
// table.
int Num_objects_peak = 0;
bool Object_inited = false;
object* Viewer_object = nullptr;
bool Collisions_enabled = true;
bool Arc_light = true;

// One set of hooks for each object type, indexed by type number. An entry left null means that
// step is skipped or its default answer is given.
object_kind_hooks Object_kind_hooks[MAX_OBJECT_TYPES] = {};
object_ship_hooks Object_ship_hooks = {};
object_ai_hooks Object_ai_hooks = {};
object_player_slot_fn Object_player_slot_hook = nullptr;

namespace {

using Object::Object_Flags;

// The wanted number of used slots; creation reclaims below this many free.
constexpr int Obj_reclaim_limit = MAX_OBJECTS - 10;

// An empty list is a head that points at itself both ways, so inserting and removing need no
// special case for the first or last element.
void list_init(object* head)
{
    head->next = head;
    head->prev = head;
}

// Needs no head, because the neighbours are enough: it works for whichever list the object is on.
// The object must be on one, since both neighbours are dereferenced.
void list_remove(object* objp)
{
    objp->prev->next = objp->next;
    objp->next->prev = objp->prev;
    objp->next = objp->prev = nullptr;
}

// Adds at the tail, just before the head. The object must already be off its former list, as its
// own links are overwritten.
void list_append(object* head, object* objp)
{
    objp->prev = head->prev;
    objp->next = head;
    head->prev->next = objp;
    head->prev = objp;
}

// Copies the flags into the check record kept beside the object, so the record must be rewritten
// whenever the flags change. The cast keeps just the part of the set that fits an int.
void set_check_record_flags(int objnum, const object_flags& flags)
{
    Obj_check_records[objnum].flags = static_cast<int>(flags.to_u64());
}

void obj_dc_collisions()
{
    console_bool_command("collisions", "Collisions_enabled", Collisions_enabled);
}

void obj_dc_arc_light()
{
    console_bool_command("arc_light", "Arc_light", Arc_light);
}

console_command Obj_dc_collisions("collisions", "Sets or toggles the boolean: Collisions_enabled", obj_dc_collisions);
console_command Obj_dc_arc_light("arc_light", "Sets or toggles the boolean: Arc_light", obj_dc_arc_light);

} // namespace

// Orientations start as zero matrices here; clear() later gives the identity, which is what
// objects in use start from.
object::object()
    : next(nullptr), prev(nullptr), signature(0), type(OBJ_NONE), parent(-1), parent_signature(0), parent_type(0),
      instance(-1), pos(vmd_zero_vector), orient(vmd_zero_matrix), radius(0.0f), last_pos(vmd_zero_vector),
      last_orient(vmd_zero_matrix), n_quadrants(0), hull_strength(0.0f), simulated_hull_strength(0.0f),
      net_signature(0), dock_list(nullptr), dead_dock_list(nullptr), collision_groups(0)
{
    std::memset(static_cast<void*>(&phys_info), 0, sizeof(phys_info));
}

object::~object()
{
    dock_clear_links(this);
    dead_dock_clear_links(this);
}

// Resets the contents but leaves next and prev alone, so it can run on an object that is linked
// into a list. obj_create relies on this.
void object::clear()
{
    signature = 0;
    type = OBJ_NONE;
    parent = -1;
    parent_signature = -1;
    parent_type = OBJ_NONE;
    instance = -1;
    flags.reset();
    pos = last_pos = vmd_zero_vector;
    orient = last_orient = vmd_identity_matrix;
    radius = 0.0f;
    hull_strength = 0.0f;
    simulated_hull_strength = 0.0f;
    physics_info_defaults(&phys_info);
    shield_quadrant.clear();
    objsnd_num.clear();
    net_signature = 0;
    collision_groups = 0;
    pre_move_hooks.clear();
    post_move_hooks.clear();
    dock_clear_links(this);
    dead_dock_clear_links(this);
}

void obj_clear_all_move_hooks()
{
    for (object& objp : Objects) {
        objp.pre_move_hooks.clear();
        objp.post_move_hooks.clear();
    }
}

// Empties the whole table and rebuilds the lists. Objects are dropped without their kinds' release
// hooks being called.
void obj_init()
{
    Object_inited = true;
    for (object& objp : Objects) {
        objp.clear();
    }
    Viewer_object = nullptr;

    list_init(&obj_free_list);
    list_init(&obj_used_list);
    list_init(&obj_pending_list);
    // Slots are linked in array order, so the first objects created get numbers 0, 1, 2. A deleted
    // slot joins the tail and is reused only after those already waiting.
    for (object& objp : Objects) {
        list_append(&obj_free_list, &objp);
    }

    Object_next_signature = 1;
    ++Object_table_generation;
    Num_objects = 0;
    Highest_object_index = 0;

    obj_collision_reset();

    // The move hooks hold script functions of the scripting state. One
    // registration serves every later reset.
    static bool registered = false;
    if (!registered) {
        The_script_state.on_state_destroy([](lua_State*) { obj_clear_all_move_hooks(); });
        registered = true;
    }
}

// Looks for slots to reclaim until about ten are free or about to be. Objects marked here keep
// their slots until they are deleted. Returns 0 when there is already room, the count of free and
// doomed slots when those suffice, and otherwise how many objects it found to give up.
int obj_free_doomed_slots()
{
    int already_free = 0;
    for (object* objp = GET_FIRST(&obj_free_list); objp != END_OF_LIST(&obj_free_list); objp = GET_NEXT(objp)) {
        ++already_free;
    }
    // True once more than ten slots are free: with 11 free, MAX_OBJECTS - 11 is below MAX_OBJECTS
    // - 10.
    if (MAX_OBJECTS - already_free < Obj_reclaim_limit) {
        return 0;
    }

    // Filled in the order of the used list. The commit appends to that list, so the
    // longest-standing objects come first.
    std::vector<int> candidates;
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        // An object already marked for death counts as a free slot, so no other object is given up
        // in its place.
        if (objp->flags[Object_Flags::Should_be_dead]) {
            ++already_free;
            if (MAX_OBJECTS - already_free < Obj_reclaim_limit) {
                return already_free;
            }
            continue;
        }
        switch (objp->type) {
        case OBJ_NONE:
            ++already_free;
            if (MAX_OBJECTS - already_free < Obj_reclaim_limit) {
                return 0;
            }
            break;
        case OBJ_WEAPON:
        case OBJ_FIREBALL:
        case OBJ_DEBRIS:
            candidates.push_back(OBJ_INDEX(objp));
            break;
        case OBJ_COUNTERMEASURE:
            Int3();
            break;
        default:
            if (objp->type < 0 || objp->type >= MAX_OBJECT_TYPES) {
                Int3();
            }
            break;
        }
    }

    // The shortfall against ten slots: 4 free and 3 doomed make already_free 7, which leaves 3 to
    // find.
    int to_free = (MAX_OBJECTS - Obj_reclaim_limit) - already_free;
    const int wanted = to_free;
    const int num_candidates = static_cast<int>(candidates.size());
    if (to_free > num_candidates) {
        log_printf("Warning: Asked to free %i objects, but can only free %i.\n", to_free, num_candidates);
        to_free = num_candidates;
    }

    // Debris, then fireballs, that their owners say may go; the bound is
    // re-read each step.
    struct pass {
        // The type picks both the candidates and the hook that is asked; a kind without a
        // reclaimable hook gives up nothing.
        int type;
        const char* message;
    };
    for (const pass& p : {pass{OBJ_DEBRIS, "Freeing   DEBRIS object %3i\n"},
             pass{OBJ_FIREBALL, "Freeing FIREBALL object %3i\n"}}) {
        for (int i = 0; i < to_free; ++i) {
            object* objp = &Objects[candidates[i]];
            const auto reclaimable = Object_kind_hooks[p.type].reclaimable;
            if (objp->type == p.type && reclaimable != nullptr && reclaimable(objp)) {
                log_printf(p.message, candidates[i]);
                objp->flags.set(Object_Flags::Should_be_dead);
                --to_free;
            }
        }
        if (to_free == 0) {
            return wanted;
        }
    }

    // May bring to_free below zero, as the weapon search does not know how many are wanted; hence
    // the test for zero or less.
    to_free -= collision_free_weapon_slots();
    if (to_free <= 0) {
        return wanted;
    }

    for (int i = 0; i < to_free; ++i) {
        object* objp = &Objects[candidates[i]];
        if (objp->type == OBJ_WEAPON) {
            objp->flags.set(Object_Flags::Should_be_dead);
            --to_free;
        }
    }
    return wanted - to_free;
}

// Takes a free slot, fills it and returns its number, or -1 when the table is full. The object
// stays on the pending list, so walks over the used list, obj_by_signature among them, do not meet
// it until the commit. A null pos leaves the origin and a null orient the identity.
int obj_create(int type, int parent_objnum, int instance, const matrix* orient, const vec3d* pos, float radius,
    const object_flags& flags)
{
    if (!Object_inited) {
        log_printf("Why hasn't obj_init() been called yet?\n");
        obj_init();
    }

    // Reclaiming may only mark objects, and marked ones still count in Num_objects, so the test
    // for a full table below is needed even after it has run.
    if (Num_objects >= Obj_reclaim_limit) {
        int freed = obj_free_doomed_slots();
        log_printf_category("warning", " *** Freed %i objects\n", freed);
    }
    if (Num_objects >= MAX_OBJECTS) {
        log_printf("Object creation failed - too many objects!\n");
        return -1;
    }

    object* objp = GET_FIRST(&obj_free_list);
    Assert(objp != &obj_free_list);
    list_remove(objp);
    list_append(&obj_pending_list, objp);
    const int objnum = OBJ_INDEX(objp);
    ++Num_objects;
    if (Num_objects > Num_objects_peak) {
        Num_objects_peak = Num_objects;
    }
    if (objnum > Highest_object_index) {
        Highest_object_index = objnum;
        if (Highest_object_index > Highest_ever_object_index) {
            Highest_ever_object_index = Highest_object_index;
        }
    }

    Assert(objp->type == OBJ_NONE);
    objp->clear();

    Assert(Object_next_signature > 0);
    objp->signature = Object_next_signature++;

    objp->instance = instance;
    objp->type = static_cast<sbyte>(type);
    objp->parent = parent_objnum;
    // With a valid parent, its signature and type are stored too, so a later reader can tell
    // whether the slot still holds the same parent. Without one, the object's own signature and
    // type are stored.
    if (parent_objnum >= 0 && parent_objnum < MAX_OBJECTS) {
        objp->parent_signature = Objects[parent_objnum].signature;
        objp->parent_type = Objects[parent_objnum].type;
    } else {
        objp->parent_signature = objp->signature;
        objp->parent_type = objp->type;
    }

    objp->flags = flags;
    // Set over whatever the caller passed, because the object is not in the collision list yet;
    // the commit relies on this flag to make it join.
    objp->flags.set(Object_Flags::Not_in_collision_list);
    if (pos != nullptr) {
        objp->pos = objp->last_pos = *pos;
    }
    if (orient != nullptr) {
        objp->orient = objp->last_orient = *orient;
    }
    objp->radius = radius;
    objp->n_quadrants = DEFAULT_SHIELD_SECTIONS;
    objp->shield_quadrant.assign(DEFAULT_SHIELD_SECTIONS, 0.0f);

    return objnum;
}

namespace {

// The ship's own clean-up; false when the object stays (the player's ship
// becomes a ghost in the game).
bool obj_release_ship(object* objp)
{
    // The player's ship keeps its slot, signature and place in the used list and only changes
    // type. The death mark is cleared with it, as the object is to live on.
    if (objp == Player_obj && !Kest_running) {
        objp->type = OBJ_GHOST;
        objp->flags.remove(Object_Flags::Should_be_dead);
        if (Object_kind_hooks[OBJ_SHIP].ghost != nullptr) {
            // Looked up under OBJ_SHIP, not under objp->type, because the type has already become
            // OBJ_GHOST.
            Object_kind_hooks[OBJ_SHIP].ghost(objp);
        }
        physics_info_defaults(&objp->phys_info);
        object_sound_detach(OBJ_INDEX(objp));
        return false;
    }
    if (Object_kind_hooks[OBJ_SHIP].release != nullptr) {
        Object_kind_hooks[OBJ_SHIP].release(objp);
    }
    return true;
}

// Runs the clean-up of the object's kind and says whether obj_delete may free the slot. False
// means the object stays: the player's ship turned ghost, a ghost outside multiplayer, or a type
// with no case here.
bool obj_release_kind(object* objp)
{
    switch (objp->type) {
    case OBJ_SHIP:
        return obj_release_ship(objp);
    case OBJ_WEAPON:
    case OBJ_FIREBALL:
    case OBJ_DEBRIS:
    case OBJ_SHOCKWAVE:
    case OBJ_OBSERVER:
    case OBJ_ASTEROID:
        if (Object_kind_hooks[objp->type].release != nullptr) {
            Object_kind_hooks[objp->type].release(objp);
        }
        return true;
    case OBJ_GHOST:
        if (Game_mode & GM_MULTIPLAYER) {
            log_printf_category("Network", "Deleting GHOST object\n");
            objp->net_signature = 0;
            return true;
        }
        log_printf("Warning: Tried to delete a ghost!\n");
        objp->flags.remove(Object_Flags::Should_be_dead);
        return false;
    case OBJ_START:
    case OBJ_WAYPOINT:
    case OBJ_POINT:
    case OBJ_JUMP_NODE:
    case OBJ_BEAM:
        // Their owners clean up before they delete the object.
        return true;
    default:
        report_error(LOCATION, "Unhandled object type %d in obj_delete_all_that_should_be_dead", objp->type);
        return false;
    }
}

} // namespace

// Frees the slot at once. An already deleted object is logged and ignored, so a second call does
// not link the slot into the free list twice.
void obj_delete(int objnum)
{
    Assertion(objnum >= 0 && objnum < MAX_OBJECTS, "objnum >= 0 && objnum < MAX_OBJECTS");
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        return;
    }
    object* objp = &Objects[objnum];
    if (objp->type == OBJ_NONE) {
        log_printf("obj_delete() called for already deleted object %d.\n", objnum);
        return;
    }

    // Comes before the release, so an object that refuses deletion, such as the player's new
    // ghost, is out of collision detection all the same.
    obj_collision_list_remove(objnum);
    if (!obj_release_kind(objp)) {
        return;
    }

    dock_clear_links(objp);
    dead_dock_clear_links(objp);
    object_sound_detach(objnum);

    objp->type = OBJ_NONE;
    // No live object has signature 0, so every object_h to this object stops being valid here,
    // even before the slot is reused.
    objp->signature = 0;

    list_remove(objp);
    list_append(&obj_free_list, objp);
    --Num_objects;
    Assert(Num_objects >= 0);
    // Walks down past empty slots: with 12 the highest and 10 and 11 empty, deleting 12 leaves 9.
    // It depends on the type having been set to OBJ_NONE above, and ends at -1 when nothing is
    // left.
    if (objnum == Highest_object_index) {
        while (Highest_object_index >= 0 && Objects[Highest_object_index].type == OBJ_NONE) {
            --Highest_object_index;
        }
    }
}

// Brings the objects created since the last call into play, in order of creation. It takes the
// first element each time instead of stepping along, since moving an object overwrites its links.
void obj_commit_created_objects()
{
    while (GET_FIRST(&obj_pending_list) != END_OF_LIST(&obj_pending_list)) {
        object* objp = GET_FIRST(&obj_pending_list);
        list_remove(objp);
        obj_collision_list_add(OBJ_INDEX(objp));
        list_append(&obj_used_list, objp);
    }
    list_init(&obj_pending_list);
}

// Rebuilds the collision list and the check records from the used list. Pending objects are left
// out, as they join at their commit.
void obj_reset_collision_list()
{
    std::memset(Obj_check_records, 0, sizeof(Obj_check_records));
    obj_collision_reset();
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        // The flag must be set first: an object whose flag is clear counts as already listed, and
        // the add would then write its record without putting it in the list that was just
        // emptied.
        objp->flags.set(Object_Flags::Not_in_collision_list);
        obj_collision_list_add(OBJ_INDEX(objp));
    }
}

// Replaces the whole flag set and keeps the collision list and check record in step with it. A
// change of Collides is handled first and returns, so the player slot step below is not reached in
// that case.
void obj_set_flags(object* objp, const object_flags& new_flags)
{
    const int objnum = OBJ_INDEX(objp);
    const bool collides_now = objp->flags[Object_Flags::Collides];
    const bool collides_next = new_flags[Object_Flags::Collides];

    if (collides_now && !collides_next) {
        obj_collision_list_remove(objnum);
        objp->flags = new_flags;
        // Set again after the assignment, because new_flags replaced the mark left by the removal.
        objp->flags.set(Object_Flags::Not_in_collision_list);
        set_check_record_flags(objnum, objp->flags);
        return;
    }

    if (!collides_now && collides_next) {
        // Observers may not collide, so the request is refused as a whole: none of the new flags
        // are taken over.
        if (objp->type == OBJ_OBSERVER) {
            log_printf("Illegal to set collision bit for OBJ_OBSERVER!!\n");
            Int3();
            return;
        }
        objp->flags.set(Object_Flags::Collides);
        obj_collision_list_add(objnum);
        objp->flags = new_flags;
        // new_flags may still carry the out-of-list mark from before the add, so it is cleared
        // again to match the list.
        objp->flags.remove(Object_Flags::Not_in_collision_list);
        set_check_record_flags(objnum, objp->flags);
        return;
    }

    // Applies on the multiplayer master when Could_be_player is newly set. Anything but a ship
    // with a valid instance is refused with its flags unchanged; the hook runs while the object
    // still has its old flags.
    if (MULTIPLAYER_MASTER && !objp->flags[Object_Flags::Could_be_player] &&
        new_flags[Object_Flags::Could_be_player]) {
        if (objp->type == OBJ_OBSERVER || objp->type != OBJ_SHIP || objp->instance < 0) {
            return;
        }
        if (Object_player_slot_hook != nullptr) {
            Object_player_slot_hook(objp);
        }
    }

    // Collides is unchanged here, so the list is not touched. The Not_in_collision_list bit is
    // taken from new_flags as given and must therefore match the object's present state.
    objp->flags = new_flags;
    set_check_record_flags(objnum, new_flags);
}

// Asks the owner of the object's kind for the team. Kinds without one end at -1, which trips the
// assertion below, so callers should pass only objects that have a team.
int obj_team(const object* objp)
{
    Assert(objp != nullptr);
    int team = -1;
    switch (objp->type) {
    case OBJ_SHIP:
    case OBJ_WEAPON:
    case OBJ_DEBRIS:
    case OBJ_ASTEROID:
    case OBJ_JUMP_NODE:
        if (Object_kind_hooks[objp->type].team != nullptr) {
            team = Object_kind_hooks[objp->type].team(objp);
        }
        break;
    case OBJ_NONE:
    case OBJ_FIREBALL:
    case OBJ_START:
    case OBJ_WAYPOINT:
    case OBJ_GHOST:
    case OBJ_SHOCKWAVE:
    case OBJ_BEAM:
        break;
    default:
        Int3();
        break;
    }
    const bool known = objp->type >= 0 && objp->type < MAX_OBJECT_TYPES;
    Assertion(team != -1, "Obj_team called for a object of type %s with no team.",
        known ? Object_type_names[objp->type] : "Unknown");
    return team;
}

// Searches the used list from the front, so the cost grows with the number of objects. Returns the
// object number, or -1 when no used object has the signature.
int obj_by_signature(int sig)
{
    Assert(sig > 0);
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->signature == sig) {
            return OBJ_INDEX(objp);
        }
    }
    return -1;
}

object_h::object_h(object* obj)
    : objp(obj), sig(obj != nullptr ? obj->signature : -1), generation(Object_table_generation)
{
}

// All parts are needed: the signature catches a deleted or reused slot, and the generation catches
// a reset, after which the same slot could be given the same signature again.
bool object_h::is_valid() const
{
    return objp != nullptr && objp->signature == sig && sig > 0 && generation == Object_table_generation;
}

namespace {
// A model query answered by the module that owns the object's kind; -1 for
// the kinds that have no model (and jump nodes unless asked for).
int object_model_query(const object* objp, int (*object_kind_hooks::*query)(const object*), bool jump_nodes)
{
    switch (objp->type) {
    case OBJ_SHIP:
    case OBJ_WEAPON:
    case OBJ_DEBRIS:
    case OBJ_ASTEROID:
        break;
    case OBJ_JUMP_NODE:
        if (jump_nodes) {
            break;
        }
        return -1;
    default:
        return -1;
    }
    // query is a pointer to a member and picks which hook of the kind's entry to call. The switch
    // above has limited the type to kinds with a model, so the index is in range.
    const auto hook = Object_kind_hooks[objp->type].*query;
    return hook != nullptr ? hook(objp) : -1;
}
} // namespace

int object_get_model_instance(const object* objp)
{
    return object_model_query(objp, &object_kind_hooks::model_instance, true);
}

int object_model_number(const object* objp)
{
    return object_model_query(objp, &object_kind_hooks::model_number, false);
}

namespace {
// Shared by the real and the simulated hull, which are measured against the same maximum. Strength
// 50 of 200 gives 0.25 and -10 gives 0; there is no upper cap, so 250 of 200 gives 1.25.
float ship_hull_fraction(const object* objp, float value)
{
    Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    const float total_strength =
        Object_ship_hooks.max_hull_strength != nullptr ? Object_ship_hooks.max_hull_strength(objp) : 0.0f;
    // A class may give "$Hitpoints:" 0: its ships have no share of a hull.
    if (total_strength <= 0.0f) {
        return 0.0f;
    }
    if (value < 0.0f) {
        return 0.0f;
    }
    return value / total_strength;
}
} // namespace

float object_hull_fraction(const object* objp)
{
    return ship_hull_fraction(objp, objp->hull_strength);
}

float object_simulated_hull_fraction(const object* objp)
{
    return ship_hull_fraction(objp, objp->simulated_hull_strength);
}

// Measured against the part of the shield that can recharge: a maximum of 400 with a recharge
// share of 0.5 gives a limit of 200, so a total of 100 is 0.5. Gives 0 for anything but a ship and
// when the limit is zero.
float object_shield_fraction(const object* objp)
{
    if (objp->type != OBJ_SHIP || Object_ship_hooks.max_shield_strength == nullptr ||
        Object_ship_hooks.max_shield_recharge == nullptr) {
        return 0.0f;
    }
    const float limit = Object_ship_hooks.max_shield_strength(objp) * Object_ship_hooks.max_shield_recharge(objp);
    if (limit == 0.0f) {
        return 0.0f;
    }
    return shield_total_strength(objp) / limit;
}

bool object_is_gliding(const object* objp)
{
    return (objp->phys_info.flags & (Physics::Gliding | Physics::Force_glide)) != 0;
}

// Plain and forced glide are separate flags, and object_is_gliding is true while either is set;
// switching one off leaves the other as it was.
void object_set_glide(object* objp, bool enable, bool force)
{
    const std::uint32_t flag = force ? Physics::Force_glide : Physics::Gliding;
    if (enable) {
        objp->phys_info.flags |= flag;
        return;
    }
    objp->phys_info.flags &= ~flag;
    // On switching off, ramp_vel is reloaded from the present velocity, turned by the ship's
    // orientation, so the value it held during the glide does not carry over.
    vm_vec_rotate_by(&objp->phys_info.ramp_vel, &objp->phys_info.vel, &objp->orient);
}

// The mean position of the used objects that are ships, ghosts not included: ships at x = 0 and x
// = 100 give 50. Without ships the result is the zero vector and the division is skipped.
void obj_average_ship_position(vec3d* out)
{
    *out = vmd_zero_vector;
    int count = 0;
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_SHIP) {
            vm_vec_add_in_place(out, &objp->pos);
            ++count;
        }
    }
    if (count > 0) {
        vm_vec_scale(out, 1.0f / static_cast<float>(count));
    }
}

void obj_move_docked_along(object* objp, object* parent_objp)
{
    // A pair that is undocking, whichever of the two started it, is left alone so that the docked
    // position is not forced on it. Each object's own dock point is looked up with the other as
    // partner.
    if (!Kest_running && Object_ai_hooks.is_undocking_from != nullptr &&
        (Object_ai_hooks.is_undocking_from(objp, parent_objp) || Object_ai_hooks.is_undocking_from(parent_objp, objp))) {
        return;
    }
    if (Object_ai_hooks.dock_stay != nullptr) {
        Object_ai_hooks.dock_stay(objp, dock_point_used_with(objp, parent_objp), parent_objp,
            dock_point_used_with(parent_objp, objp));
    }
}

namespace {

template <typename Fn, typename... Args>
void ship_call(Fn hook, Args... args)
{
    if (hook != nullptr) {
        hook(args...);
    }
}

// A missing hook answers false, so a caller takes the same path as when the hook says no.
template <typename Fn, typename... Args>
bool ship_ask(Fn hook, Args... args)
{
    return hook != nullptr && hook(args...);
}

} // namespace

// Turns one set of controls into calls on the ship. In multiplayer, primaries and countermeasures
// are handled just for the local player's object, while secondaries and the afterburner go through
// for whichever player ship is passed in.
void obj_player_fire_controls(object* objp, control_info* controls)
{
    Assert(objp->flags[Object_Flags::Player_ship]);
    if (objp->type != OBJ_SHIP || objp->instance < 0) {
        return;
    }
    const object_ship_hooks& ship = Object_ship_hooks;

    if (!(Game_mode & GM_MULTIPLAYER) || objp == Player_obj) {
        if (controls->fire_primary_count != 0) {
            ship_call(ship.set_trigger_down, objp, true);
            ship_call(ship.fire_primary, objp);
        } else {
            // Runs on each call without primary fire, not just on the one where the trigger is let
            // go.
            ship_call(ship.set_trigger_down, objp, false);
            ship_call(ship.primary_stop_firing, objp);
        }
        if (controls->fire_countermeasure_count != 0) {
            ship_call(ship.fire_countermeasure, objp);
        }
    }

    if (!(MULTIPLAYER_CLIENT && ship_ask(ship.secondary_homes, objp))) {
        if (controls->fire_secondary_count != 0) {
            // A press that the hook takes up does not fire now; the shot comes from the release
            // branch below, when that hook answers true. Otherwise the secondary fires at once.
            if (!ship_ask(ship.secondary_trigger_press, objp)) {
                ship_call(ship.fire_secondary, objp);
            }
            // Used up here, so the same count does not fire again if the controls are passed in
            // once more.
            controls->fire_secondary_count = 0;
        } else if (ship_ask(ship.secondary_trigger_release, objp)) {
            ship_call(ship.fire_secondary, objp);
        }
    }

    // Tells the ship about the trigger on a client; the hooks' answers are ignored, and this step
    // itself fires nothing.
    if (MULTIPLAYER_CLIENT && objp == Player_obj && ship_ask(ship.secondary_has_trigger_hold, objp)) {
        if (controls->fire_secondary_count != 0) {
            ship_call(ship.secondary_trigger_press, objp);
        } else {
            ship_call(ship.secondary_trigger_release, objp);
        }
    }

    // Engaging needs an engine with some strength left, while disengaging below has no such
    // condition. With both set in one call, the stop comes last.
    if (controls->afterburner_start != 0 && ship.engine_strength != nullptr && ship.engine_strength(objp) != 0.0f) {
        ship_call(ship.afterburner_engage, objp);
    }
    if (controls->afterburner_stop != 0) {
        ship_call(ship.afterburner_disengage, objp);
    }
}
