/*
 * Fires beams from a fixed pool of records, decides whether a beam may fire, and ties the pool to
 * the object and collision code. A record is on one of two circular lists, free or used;
 * beam_launch moves it to the used list and beam_release moves it back, with Beam_count following
 * both. beam_level_reset must run first, since it links the list heads. A launch settles the
 * beam's type, then its aim, creates its object, sets its end points and asks beam_check_fire for
 * leave to fire. The object's instance is the record's index in Beams, so the lookups get from
 * object to record and check the range on the way.
 */
#include "weapon/beam.h"

#include "ai/ai_profiles.h"
#include "ai/aiturret.h"
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "gamesnd/gamesnd.h"
#include "mod_table/mod_table.h"
#include "model/model_instance.h"
#include "model/model_subsystem.h"
#include "network/multi.h"
#include "network/multi_msgs_events.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_geometry.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"
#include "weapon/beam_local.h"
#include "ship/ship_subsystems.h"
#include "ship/ship_weapons.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

#include <algorithm>

using WIF = Weapon::Info_Flags;

// Records are never allocated or freed while playing. A record's index is its identity, since the
// beam object stores it as its instance.
beam Beams[MAX_BEAMS];
// The two heads are sentinels outside the pool: a list is empty when its head's next is the head
// itself.
beam Beam_free_list;
beam Beam_used_list;
int Beam_count = 0;

float b_whack_small = 2000.0f;
float b_whack_big = 10000.0f;
float b_whack_damage = 150.0f;
int Beam_muzzle_stamp = 100;
float blight = 25.5f;
float BEAM_TYPE_A_accuracy_factor = 1.0f;

namespace {

// An empty circular list points at itself, so adding and removing need no null tests.
void list_init(beam* head)
{
    head->next = head;
    head->prev = head;
}

// Works on whichever list holds the record, because the neighbours are reached through the record
// alone. The record must be linked: its own links are null afterwards, so it has to be appended
// somewhere before it can be removed again.
void list_remove(beam* b)
{
    b->prev->next = b->next;
    b->next->prev = b->prev;
    b->next = b->prev = nullptr;
}

// Adds just before the head, which is the tail. Taking from head.next and returning here means the
// record that has been free longest is used next.
void list_append(beam* head, beam* b)
{
    b->prev = head->prev;
    b->next = head;
    head->prev->next = b;
    head->prev = b;
}

// Also checks the instance range, so callers can index Ships directly once this returns true.
bool object_is_ship(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS;
}

} // namespace

// Null when the ship's class index is out of range, so callers must test the result before using
// it.
const ship_info* ship_class_info(const ship* shipp)
{
    const int index = shipp->ship_info_index;
    return index >= 0 && index < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

namespace {

// The object types a beam may be aimed at, the same four beam_target_model finds a model for.
bool valid_target_type(const object* target)
{
    switch (target->type) {
    case OBJ_SHIP:
    case OBJ_WEAPON:
    case OBJ_DEBRIS:
    case OBJ_ASTEROID:
        return true;
    default:
        return false;
    }
}

} // namespace

// Rebuilds both lists from nothing and does not delete beam objects. The heads must be initialised
// before the loop, because list_append reads head->prev. Afterwards Beams[0] is the first record
// handed out.
void beam_level_reset()
{
    list_init(&Beam_free_list);
    list_init(&Beam_used_list);
    // Assigning a fresh beam clears the links too, so the append has to follow it.
    for (beam& b : Beams) {
        b = beam();
        list_append(&Beam_free_list, &b);
    }
    Beam_count = 0;
}

// Turret insists on a target object, while Turret_by_operator also takes target points.
// Primary_bank needs no target at all, only a shooter and a turret. The other methods need the
// floating flag and do not ask for a shooter.
bool beam_has_valid_params(const beam_fire_request* fire_info)
{
    const bool has_target = fire_info->target != nullptr;
    const bool coords = (fire_info->bfi_flags & BFIF_TARGETING_COORDS) != 0;
    const bool floating = (fire_info->bfi_flags & BFIF_FLOATING_BEAM) != 0;
    switch (fire_info->fire_method) {
    case BeamFireMethod::Turret:
        return fire_info->shooter != nullptr && fire_info->turret != nullptr && has_target;
    case BeamFireMethod::Turret_by_operator:
        return fire_info->shooter != nullptr && fire_info->turret != nullptr && (has_target || coords);
    case BeamFireMethod::Primary_bank:
        return fire_info->shooter != nullptr && fire_info->turret != nullptr;
    case BeamFireMethod::Spawned:
    case BeamFireMethod::Floating_by_operator:
        return floating && (has_target || coords);
    case BeamFireMethod::Unused:
        return floating && has_target;
    }
    Assertion(false, "Unrecognized beam fire method in beam_has_valid_params");
    return false;
}

// Everything up to the list move only reads the request, so an early -1 leaves the pool untouched.
// Failures after it must go through beam_release, or the record and Beam_count would stay taken.
int beam_launch(const beam_fire_request* fire_info)
{
    if (fire_info == nullptr || Beam_count >= MAX_BEAMS) {
        return -1;
    }
    if (!beam_has_valid_params(fire_info)) {
        return -1;
    }
    // A null target is fine here; whether one is required was settled by the fire method above.
    if (fire_info->target != nullptr && !valid_target_type(fire_info->target)) {
        return -1;
    }
    const int wclass = fire_info->beam_info_index;
    // The range tests come first, so Weapon_info is never indexed with a bad class.
    if (wclass < 0 || wclass >= weapon_info_size() || !Weapon_info[wclass].wi_flags[WIF::Beam]) {
        report_warning(LOCATION, "beam_info_index (%d) invalid (either <0, >= %d, or not actually a beam)!\n", wclass,
            weapon_info_size());
        return -1;
    }
    const weapon_info& wi = Weapon_info[wclass];

    beam* b = Beam_free_list.next;
    Assertion(b != &Beam_free_list, "new_item != &Beam_free_list");
    if (b == &Beam_free_list || b == nullptr) {
        return -1;
    }
    // The class's bitmaps are loaded at its first use if it was not already marked as used.
    if (!weapon_is_used(wclass)) {
        weapon_load_bitmaps(wclass);
    }
    list_remove(b);
    list_append(&Beam_used_list, b);
    ++Beam_count;

    object* shooter = fire_info->shooter;
    // beam_release leaves the former beam's values in the record, so they are overwritten here one
    // by one. Setting objnum to -1 also tells beam_release that there is no object to delete if
    // obj_create fails.
    b->objnum = -1;
    b->warmup_stamp = -1;
    b->warmdown_stamp = -1;
    b->weapon_info_index = wclass;
    b->objp = shooter;
    // The signature is kept beside the pointer so that later checks can tell when the shooter's
    // place has gone to another object.
    b->sig = shooter != nullptr ? shooter->signature : 0;
    b->subsys = fire_info->turret;
    b->life_left = wi.beam_info.beam_life;
    b->life_total = wi.beam_info.beam_life;
    b->r_collision_count = 0;
    b->f_collision_count = 0;
    b->target = fire_info->target;
    b->target_subsys = fire_info->target_subsys;
    b->target_sig = fire_info->target != nullptr ? fire_info->target->signature : 0;
    b->beam_sound_loop = -1;
    b->type = wi.beam_info.beam_type;
    b->local_fire_postion = fire_info->targeting_laser_offset;
    b->framecount = 0;
    b->flags = 0;
    if (fire_info->bfi_flags & BFIF_FORCE_FIRING) {
        b->flags |= BF_FORCE_FIRING;
    }
    if (fire_info->bfi_flags & BFIF_IS_FIGHTER_BEAM) {
        b->flags |= BF_IS_FIGHTER_BEAM;
    }
    if (fire_info->bfi_flags & BFIF_TARGETING_COORDS) {
        b->flags |= BF_TARGETING_COORDS;
    }
    if (fire_info->bfi_flags & BFIF_FLOATING_BEAM) {
        b->flags |= BF_FLOATING_BEAM;
    }
    // The floor of 0.1 keeps the starting width above zero: a class value of 0 gives 0.1, a value
    // of 0.5 stays 0.5.
    b->current_width_factor = std::max(wi.beam_info.beam_initial_width, 0.1f);
    // A ship's own team wins over the one in the request, which counts only when no ship fires.
    b->team = object_is_ship(shooter) ? static_cast<char>(Ships[shooter->instance].team) : fire_info->team;
    b->range = wi.beam_info.range;
    b->damage_threshold = wi.beam_info.damage_threshold;
    b->bank = fire_info->bank;
    b->unused_objnum = -1;
    b->firingpoint = (b->flags & BF_FLOATING_BEAM) || fire_info->turret == nullptr
                         ? -1
                         : fire_info->turret->turret_next_fire_pos;
    // A class width of zero or less means "not given", and the widest drawn section stands in.
    // With no sections either, the result is -1.
    b->beam_collide_width =
        wi.beam_info.beam_width > 0.0f ? wi.beam_info.beam_width : beam_widest_section(wclass);
    b->last_start = fire_info->starting_pos;
    // The points are copied only with their flag and zeroed otherwise, so points from the record's
    // former beam cannot linger.
    if (fire_info->bfi_flags & BFIF_TARGETING_COORDS) {
        b->target_pos1 = fire_info->target_pos1;
        b->target_pos2 = fire_info->target_pos2;
    } else {
        b->target_pos1 = vmd_zero_vector;
        b->target_pos2 = vmd_zero_vector;
    }
    b->recent_light_count = 0;
    std::fill(std::begin(b->light_unused), std::end(b->light_unused), 0);
    b->shot_index = 0;

    // Must come before the next test, which leaves type C alone: a fighter beam aimed at a
    // subsystem stays type C.
    if (fire_info->bfi_flags & BFIF_IS_FIGHTER_BEAM) {
        b->type = BEAM_TYPE_C;
    }
    // Aiming at a subsystem needs a straight shot, so types B, D and E become A. Without a
    // subsystem, only type D changes, and only against a ship whose type is flagged as easily hit
    // by beams; against any other target it keeps its scatter shots.
    if (b->target_subsys != nullptr && b->type != BEAM_TYPE_C) {
        b->type = BEAM_TYPE_A;
    } else if (b->target_subsys == nullptr && b->type == BEAM_TYPE_D && object_is_ship(b->target)) {
        const ship_info* sip = ship_class_info(&Ships[b->target->instance]);
        if (sip != nullptr && sip->ship_type_index >= 0 &&
            sip->ship_type_index < static_cast<int>(Ship_types.size()) &&
            (Ship_types[static_cast<std::size_t>(sip->ship_type_index)].flags & STI_SHIP_BEAMS_EASILY_HIT)) {
            b->type = BEAM_TYPE_A;
        }
    }

    // The caller's aim is copied whole, so the beam flies exactly as given and accuracy and seed
    // go unused. Otherwise the aim is worked out now, after the type is final, because the
    // directions depend on it.
    if (fire_info->beam_info_override != nullptr) {
        b->binfo = *fire_info->beam_info_override;
    } else {
        beam_compute_aim_info(b, fire_info->accuracy, wi.beam_info.beam_shots, fire_info->burst_seed);
    }

    object_flags flags;
    flags.set(Object::Object_Flags::Collides);
    const int shooter_objnum = shooter != nullptr ? OBJ_INDEX(shooter) : -1;
    // The object sits at the origin with a radius of 1; where the beam really runs is held in
    // last_start and last_shot. The instance is the record's index, which beam_of turns back into
    // the record. Without a shooter the parent is -1.
    const int objnum = obj_create(
        OBJ_BEAM, shooter_objnum, static_cast<int>(b - Beams), &vmd_identity_matrix, &vmd_zero_vector, 1.0f, flags);
    if (objnum < 0) {
        beam_release(b);
        log_printf_category("General", "obj_create() failed for beam weapon! bah!\n");
        return -1;
    }
    b->objnum = objnum;
    if (shooter != nullptr && Weapons_inherit_parent_collision_group) {
        Objects[objnum].collision_groups = shooter->collision_groups;
    }

    // The end points must be set before beam_check_fire, which takes the firing direction from
    // them.
    beam_set_endpoints(b);
    // At launch "power down" (0) counts as failure just like "kill" (-1): a beam that starts
    // outside its turret's field of view is never fired.
    if (beam_check_fire(b) != 1) {
        beam_release(b);
        log_printf("Killing beam at initial fire because of illegal targeting!!!\n");
        return -1;
    }

    // Sent only once the beam has passed every check, along with the aim in use, so clients are
    // not told of a beam that was released again.
    if (MULTIPLAYER_MASTER) {
        multi_send_fighter_beam(fire_info, &b->binfo);
    }
    b->warmup_stamp = stamp_from_now(wi.beam_info.beam_warmup);
    if (!(Game_mode & GM_STANDALONE_SERVER) && gamesnd_game_sound_valid(wi.beam_info.beam_warmup_sound)) {
        snd_play_positional(gamesnd_entry_for_handle(wi.beam_info.beam_warmup_sound), &b->last_start, &Eye_position);
    }
    return objnum;
}

// The order of the tests matters. No shooter means fire at once, before anything is read through
// the pointer; then the shooter must be the same object and a ship; type C then depends on weapon
// energy alone; turret state and field of view come last.
int beam_check_fire(beam* b)
{
    object* shooter = b->objp;
    if (shooter == nullptr) {
        return 1;
    }
    // A differing signature means the shooter is gone, even though the pointer is not null.
    if (shooter->signature != b->sig) {
        log_printf("BEAM : killing beam because of invalid parent object SIGNATURE!\n");
        return -1;
    }
    if (!object_is_ship(shooter)) {
        log_printf("BEAM : killing beam because of invalid parent object TYPE!\n");
        return -1;
    }
    ship& shipr = Ships[shooter->instance];

    // Type C returns here in either case, so neither turret damage nor field of view can stop it.
    if (b->type == BEAM_TYPE_C) {
        if (shipr.weapon_energy > 0.0f) {
            return 1;
        }
        if (shooter == Player_obj && b->life_left <= 0.0f) {
            ship_play_primary_fail_sound();
        }
        return 0;
    }

    ship_subsys* turret = b->subsys;
    // Forced firing skips the destroyed, disrupted and field-of-view tests, but not the shooter
    // tests above.
    if (turret == nullptr || (b->flags & BF_FORCE_FIRING)) {
        return 1;
    }
    if (turret->current_hits <= 0.0f) {
        log_printf("BEAM : killing beam because turret has been destroyed!\n");
        return -1;
    }
    if (ship_subsys_disrupted(turret)) {
        return -1;
    }

    // Normalized so that the dot product below is the cosine of the angle between beam and normal.
    vec3d dir;
    vm_vec_sub(&dir, &b->last_shot, &b->last_start);
    vm_vec_normalize(&dir);
    const bool floating = (b->flags & BF_FLOATING_BEAM) != 0;
    bool in_view = false;
    // With this profile flag the turret's full field-of-view test decides; without it, a plain
    // cone around the normal does. A floating beam uses the shooter's nose as its normal in both.
    if (ai_profile_current()->flags[AI::Profile_Flags::Force_beam_turret_fov]) {
        vec3d normal;
        if (floating) {
            normal = shooter->orient.fvec;
            if (turret->system_info->flags[Model::Subsystem_Flags::Turret_base_fov]) {
                ship_class_save_subsystem_flags(turret->system_info);
                turret->system_info->flags.remove(Model::Subsystem_Flags::Turret_base_fov);
            }
        } else {
            vec3d turret_pos;
            vm_transform_point_and_normal(shooter, turret->system_info, &turret_pos, &normal);
        }
        in_view = turret_fov_test(turret, &normal, 0.0f, &dir);
    } else {
        vec3d gun_pos;
        vec3d normal;
        if (floating) {
            normal = shooter->orient.fvec;
        } else {
            turret_gun_world_position(shooter, turret, &gun_pos, &normal, true, nullptr);
        }
        // turret_fov is compared as a cosine, so a larger value means a narrower cone. With 0.5, a
        // beam 45 degrees off the normal (0.707) passes and one 90 degrees off (0) fails.
        in_view = vm_vec_dot_product(&dir, &normal) >= turret->system_info->turret_fov;
    }
    if (!in_view) {
        log_printf_category("BEAM", "BEAM : powering beam down because of FOV condition!\n");
        return 0;
    }
    return 1;
}

// Call once for each launched beam. The record is appended at the tail, so it is the last of the
// free records to be reused.
void beam_release(beam* b)
{
    list_remove(b);
    list_append(&Beam_free_list, b);
    // objnum is cleared before obj_delete, so while the object is being deleted the record no
    // longer claims it and beam_end_points refuses it.
    if (b->objnum >= 0) {
        const int objnum = b->objnum;
        b->objnum = -1;
        obj_delete(objnum);
    }
    // The loop sound starts with the beam's firing step, which does not run
    // here; only the handle is cleared.
    b->beam_sound_loop = -1;
    --Beam_count;
    Assertion(Beam_count >= 0, "Beam_count >= 0");
    if (Beam_count < 0) {
        Beam_count = 0;
    }
    log_printf_category("Beam", "Recycled beam (%d beams remaining)\n", Beam_count);
}

// The instance is checked against the array of the object's own type before indexing. A result of
// -1 covers a null object, a bad index and a type without a model.
int beam_target_model(const object* objp)
{
    if (objp == nullptr) {
        return -1;
    }
    Assertion(objp->instance >= 0, "objp->instance >= 0");
    if (objp->instance < 0) {
        return -1;
    }
    switch (objp->type) {
    case OBJ_SHIP: {
        if (objp->instance >= MAX_SHIPS) {
            return -1;
        }
        const ship_info* sip = ship_class_info(&Ships[objp->instance]);
        return sip != nullptr ? sip->model_num : -1;
    }
    case OBJ_WEAPON: {
        if (objp->instance >= MAX_WEAPONS) {
            return -1;
        }
        const int wclass = Weapons[objp->instance].weapon_info_index;
        Assertion(wclass >= 0, "Weapons[objp->instance].weapon_info_index >= 0");
        return wclass >= 0 && wclass < weapon_info_size() ? Weapon_info[wclass].model_num : -1;
    }
    case OBJ_DEBRIS: {
        if (objp->instance >= static_cast<int>(Debris.size())) {
            return -1;
        }
        const debris& d = Debris[static_cast<std::size_t>(objp->instance)];
        Assertion(d.is_hull, "Debris[objp->instance].is_hull");
        return d.model_num;
    }
    case OBJ_ASTEROID: {
        if (objp->instance >= MAX_ASTEROID_OBJS) {
            return -1;
        }
        const asteroid& a = Asteroids[objp->instance];
        Assertion(a.asteroid_type >= 0, "Asteroids[objp->instance].asteroid_type >= 0");
        // Type and size both index tables here, so both are checked; either one out of range gives
        // -1.
        if (a.asteroid_type < 0 || a.asteroid_type >= static_cast<int>(Asteroid_info.size()) ||
            a.asteroid_subtype < 0 || a.asteroid_subtype >= NUM_ASTEROID_SIZES) {
            return -1;
        }
        return Asteroid_info[static_cast<std::size_t>(a.asteroid_type)].subtype_model_num[a.asteroid_subtype];
    }
    default:
        log_printf("Beam couldn't find a good object model/type!! (%d)\n", objp->type);
        return -1;
    }
}

// The object pointer must not be null. The range test repeats the assertions so that a wrong
// object still gives null where assertions do not stop the run; callers must handle that null.
beam* beam_of(const object* beam_objp)
{
    Assertion(beam_objp->type == OBJ_BEAM, "bm->type == OBJ_BEAM");
    Assertion(beam_objp->instance >= 0 && beam_objp->instance < MAX_BEAMS,
        "bm->instance >= 0 && bm->instance < MAX_BEAMS");
    if (beam_objp->type != OBJ_BEAM || beam_objp->instance < 0 || beam_objp->instance >= MAX_BEAMS) {
        return nullptr;
    }
    return &Beams[beam_objp->instance];
}

int beam_weapon_class(const object* beam_objp)
{
    const beam* b = beam_of(beam_objp);
    if (b == nullptr) {
        return -1;
    }
    Assertion(b->weapon_info_index >= 0 && b->weapon_info_index < weapon_info_size(),
        "Beams[bm->instance].weapon_info_index >= 0 && Beams[bm->instance].weapon_info_index < weapon_info_size()");
    return b->weapon_info_index;
}

// Besides a missing shooter, a signature mismatch gives -1, so a newer object in the shooter's
// place is never named as the parent.
int beam_parent_object(const object* beam_objp)
{
    const beam* b = beam_of(beam_objp);
    if (b == nullptr || b->objp == nullptr || b->objp->signature != b->sig) {
        return -1;
    }
    return OBJ_INDEX(b->objp);
}

// Accepts null and raises no assertion, unlike beam_of. The record must also name this very
// object, which rules out a released record or one since given to another beam. On false, start
// and end are left alone.
bool beam_end_points(const object* beam_objp, vec3d* start, vec3d* end)
{
    if (beam_objp == nullptr || beam_objp->type != OBJ_BEAM || beam_objp->instance < 0 ||
        beam_objp->instance >= MAX_BEAMS || Beams[beam_objp->instance].objnum != OBJ_INDEX(beam_objp)) {
        return false;
    }
    const beam& b = Beams[beam_objp->instance];
    *start = b.last_start;
    *end = b.last_shot;
    return true;
}

// The class index must be valid, as it is not checked. Widths of 3, 7 and 5 give 7; the
// MAX_BEAM_SECTIONS bound keeps a larger section count inside the array.
float beam_widest_section(int weapon_info_index)
{
    const beam_weapon_info& info = Weapon_info[weapon_info_index].beam_info;
    float widest = -1.0f;
    for (int i = 0; i < info.beam_num_sections && i < MAX_BEAM_SECTIONS; ++i) {
        widest = std::max(widest, info.sections[i].width);
    }
    return widest;
}

namespace {

// The beam rows of the collision pass: the pair comes beam first.
int beam_pair_ship(collision_pair* pair)
{
    return beam_hit_test_ship(pair->a, pair->b, &pair->next_check);
}
int beam_pair_weapon(collision_pair* pair)
{
    return beam_hit_test_weapon(pair->a, pair->b, &pair->next_check);
}
int beam_pair_debris(collision_pair* pair)
{
    return beam_hit_test_debris(pair->a, pair->b, &pair->next_check);
}
int beam_pair_asteroid(collision_pair* pair)
{
    return beam_hit_test_asteroid(pair->a, pair->b, &pair->next_check);
}

// The constructor does the registering, so the collision code can reach the beam handlers without
// calling into this code by name.
struct beam_collision_hookup {
    beam_collision_hookup()
    {
        Collision_pair_handlers[COLLISION_BEAM_SHIP] = beam_pair_ship;
        Collision_pair_handlers[COLLISION_BEAM_WEAPON] = beam_pair_weapon;
        Collision_pair_handlers[COLLISION_BEAM_DEBRIS] = beam_pair_debris;
        Collision_pair_handlers[COLLISION_BEAM_ASTEROID] = beam_pair_asteroid;
        // Captures nothing and only turns the int result into a bool.
        Collision_beam_pair_can_skip = [](object* beam_obj, object* other_obj) {
            return beam_pair_can_skip(beam_obj, other_obj) != 0;
        };
    }
};
// Exists for its constructor's effect during static initialisation. The order across source files
// is unspecified, so the handler table must not be filled by another dynamic initialiser that
// could run later and overwrite these rows.
const beam_collision_hookup Beam_collision_hookup;

} // namespace

namespace {

console_command Beam_dc_whack_small("b_whack_small", "Sets the whack factor for small whacks (Default is 2000f)",
    [] { b_whack_small = console_read_float(); });
console_command Beam_dc_whack_big("b_whack_big", "Sets the whack factor for big whacks (Default is 10000f)",
    [] { b_whack_big = console_read_float(); });
console_command Beam_dc_whack_damage("b_whack_damage", "Sets the whack damage threshold (Default is 150f)", [] {
    // The help words are tried first and return early, so asking for help leaves the threshold as
    // it was.
    if (console_accept_either_token("help", "--help")) {
        console_printf("Sets the threshold to determine whether a big whack or a small whack should be applied. Values "
                       "equal or greater than this threshold will trigger a big whack, while smaller values will "
                       "trigger a small whack\n");
        return;
    }
    b_whack_damage = console_read_float();
});
console_command Beam_dc_muzzle("h_time", "Sets the hack time for beam muzzle glow (Default is 100)",
    [] { Beam_muzzle_stamp = console_read_int(); });
console_command Beam_dc_light("blight", "Sets the beam light scale factor (Default is 25.5f)",
    [] { blight = console_read_float(); });
console_command Beam_dc_aim("b_aim", "Adjusts the beam accuracy factor (Default is 1.0f)",
    [] { BEAM_TYPE_A_accuracy_factor = console_read_float(); });
// The printed number counts beam classes only and is not the weapon index: beams at indexes 3 and
// 7 are listed as 1 and 2. It lists classes from the weapon table, not beams now firing.
console_command Beam_dc_list("beam_list", "Lists all beams", [] {
    int count = 0;
    for (const weapon_info& wi : Weapon_info) {
        if (wi.wi_flags[WIF::Beam]) {
            ++count;
            console_printf("Beam %d : %s\n", count, wi.name);
        }
    }
});

} // namespace
