// Beam collisions: which pairs of a beam and another object need a test, the
// handlers that trace the beam's line through the other object's model and
// keep what it met, and the damage a beam deals to a ship.
#include "weapon/beam.h"

#include "object/objcollide.h"

#include "ai/ai_profiles.h"
#include "debris/debris.h"
#include "hud/hud.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/shipfx.h"
#include "weapon/beam_local.h"
#include "weapon/weapon.h"

#include <algorithm>

using WIF = Weapon::Info_Flags;

// Goes up once for each object traced, not for each ray: a ship tested for shield, hull and exit
// counts one. An asteroid raises this counter and the next.
int Beam_collision_tests = 0;
int Beam_asteroid_tests = 0;

namespace {

// The seconds of beam ticks a beam is reckoned to stay on a ship: 1.5 s at
// one tick per 0.17 s.
constexpr float Beam_kill_tick_factor = 8.8235292f;

bool object_is_ship(const object* objp)
{
    // The bounds check comes before any use of Ships[instance]; a null object is simply not a
    // ship.
    return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS;
}

// The beam of the pair's first object when it is firing; null while it warms
// up or down or is held safe.
beam* firing_beam(object* beam_obj)
{
    Assertion(beam_obj->instance >= 0, "pair->a->instance >= 0");
    Assertion(beam_obj->type == OBJ_BEAM, "pair->a->type == OBJ_BEAM");
    beam* b = beam_of(beam_obj);
    if (b == nullptr) {
        return nullptr;
    }
    Assertion(b->objnum == OBJ_INDEX(beam_obj), "Beams[pair->a->instance].objnum == OBJ_INDEX(pair->a)");
    // A stamp other than -1 means that phase is under way. The handlers answer null with 0 and
    // leave next_check alone.
    if (b->warmup_stamp != -1 || b->warmdown_stamp != -1 || (b->flags & BF_SAFETY)) {
        return nullptr;
    }
    return b;
}

// The hook variables of one side of a beam collision, set while it lives.
class hook_side {
public:
    // Construction pushes the variables and destruction pops the same names, so each object must
    // live exactly around one script call. Copying is deleted because a copy would pop a second
    // time.
    hook_side(object* self, object* other, object* beam_obj, const char* kind, object* kind_obj, const vec3d& hitpos)
        : m_kind(kind)
    {
        The_script_state.push_hook_objects({{"Self", self}, {"Object", other}, {"Beam", beam_obj}, {kind, kind_obj}});
        The_script_state.set_hitpos_hook_variable(hitpos);
    }
    ~hook_side() { The_script_state.pop_hook_variables({"Self", "Object", "Beam", m_kind, "Hitpos"}); }
    hook_side(const hook_side&) = delete;
    hook_side& operator=(const hook_side&) = delete;

private:
    // Kept as a bare pointer for the pop in the destructor, so the string has to outlive the
    // object; the kinds passed here are literals.
    const char* m_kind;
};

// The two sides of a beam hit on another object: the beam's collision hook
// named after the other's kind, and the other's "On Beam Collision".
struct beam_hit_hooks {
    object* beam_obj;
    object* other;
    const char* kind; // "Ship", "Asteroid", "Debris" or "Weapon"
    int beam_action;  // CHA_COLLIDE* of the other's kind

    // This only asks whether a script wants to override; run_beam_hooks runs it. Self is the beam
    // and Object the other side.
    bool beam_overrides(const vec3d& hitpos) const
    {
        hook_side side(beam_obj, other, beam_obj, kind, other, hitpos);
        return The_script_state.conditional_hook_overrides(beam_action, beam_obj);
    }
    // Self and Object swap for the other side's hook, while Beam and the kind's own variable name
    // the same objects as before.
    bool other_overrides(const vec3d& hitpos) const
    {
        hook_side side(other, beam_obj, beam_obj, kind, other, hitpos);
        return The_script_state.conditional_hook_overrides(CHA_COLLIDEBEAM, other);
    }
    void run_beam_hooks(const vec3d& hitpos) const
    {
        hook_side side(beam_obj, other, beam_obj, kind, other, hitpos);
        The_script_state.run_conditional_hooks(beam_action, beam_obj);
    }
    void run_other_hooks(const vec3d& hitpos) const
    {
        hook_side side(other, beam_obj, beam_obj, kind, other, hitpos);
        The_script_state.run_conditional_hooks(CHA_COLLIDEBEAM, other);
    }
};

// The query holds pointers to the endpoints and to the object's position and orientation, not
// copies, so it reads whatever they hold when the check runs.
void ray_query(model_collision_query* mc, const beam* b, const object* other, int model_num, int instance)
{
    model_collision_query_init(mc);
    mc->model = model_num;
    mc->instance = instance;
    mc->submodel = -1;
    mc->orient = &other->orient;
    mc->pos = &other->pos;
    mc->p0 = &b->last_start;
    mc->p1 = &b->last_shot;
    mc->flags = MC_TEST_MODEL | MC_INFINITE_RAY;
}

// The handler of asteroids, debris and weapons once the kind's own checks
// passed: the hit is kept unless a side's hook overrides it.
int beam_hit_test_model_object(object* beam_obj, beam* b, object* other, int model_num, const beam_hit_hooks& hooks,
    int* next_check)
{
    ++Beam_collision_tests;
    model_collision_query mc;
    ray_query(&mc, b, other, model_num, -1);
    if (model_collision_check(&mc) > 0) {
        const vec3d hitpos = mc.hit_world;
        // Both sides are asked before anything is recorded or run. With no override the hit is
        // recorded, then the beam's hooks run, then the other's. A beam override runs the beam's
        // hooks alone, even if the other side overrides too; an override by the other side alone
        // runs just its hooks.
        const bool beam_override = hooks.beam_overrides(hitpos);
        const bool other_override = hooks.other_overrides(hitpos);
        if (!beam_override && !other_override) {
            beam_record_collision(b, other, &mc);
        }
        if (beam_override) {
            hooks.run_beam_hooks(hitpos);
        } else {
            if (!other_override) {
                hooks.run_beam_hooks(hitpos);
            }
            hooks.run_other_hooks(hitpos);
        }
    }
    (void)beam_obj;
    *next_check = 1;
    return 0;
}

} // namespace

// Returns 1 when the pair needs no test. The plain distance and kind checks come first, and the
// geometry of the segment is worked out for what remains.
int beam_pair_can_skip(object* beam_obj, object* other_obj)
{
    Assertion(beam_obj->type == OBJ_BEAM, "beam_obj->type == OBJ_BEAM");
    beam* b = beam_of(beam_obj);
    if (b == nullptr) {
        return 1;
    }
    Assertion(b->weapon_info_index >= 0 && b->weapon_info_index < weapon_info_size(),
        "b->weapon_info_index >= 0 && b->weapon_info_index < weapon_info_size()");
    Assertion(b->objnum == OBJ_INDEX(beam_obj), "b->objnum == OBJ_INDEX(beam_obj)");
    const weapon_info& bwi = Weapon_info[b->weapon_info_index];

    // The nearest point of the object's sphere is what counts: at distance 1200 with radius 100 it
    // is 1100 away, so a range of 1000 skips it.
    if (vm_vec_dist(&other_obj->pos, &b->last_start) - other_obj->radius > bwi.beam_info.range) {
        return 1;
    }
    if (other_obj->type == OBJ_WEAPON) {
        const int wclass = other_obj->instance >= 0 && other_obj->instance < MAX_WEAPONS
                               ? Weapons[other_obj->instance].weapon_info_index
                               : -1;
        if (wclass >= 0 && wclass < weapon_info_size()) {
            const weapon_info& wi = Weapon_info[wclass];
            // With the profile flag set, lasers are tested if they have hitpoints; without it all
            // lasers are skipped. Weapons of other subtypes go on to the geometry in both cases.
            if (ai_profile_current()->flags[AI::Profile_Flags::Beams_damage_weapons]) {
                if (wi.weapon_hitpoints <= 0 && wi.subtype == WP_LASER) {
                    return 1;
                }
            } else if (wi.subtype == WP_LASER) {
                return 1;
            }
        }
    } else if (other_obj->type == OBJ_DEBRIS) {
        if (other_obj->instance >= 0 && other_obj->instance < static_cast<int>(Debris.size()) &&
            !Debris[static_cast<std::size_t>(other_obj->instance)].is_hull) {
            return 1;
        }
    }

    vec3d seg;
    vm_vec_sub(&seg, &b->last_shot, &b->last_start);
    const float length = vm_vec_mag(&seg);
    vec3d centre;
    vm_vec_sub(&centre, &other_obj->pos, &b->last_start);
    // The sphere gets a fifth more radius, so a near miss is still passed to the model test. With
    // radius 50, r is 60.
    float r = other_obj->radius * 1.2f;
    // A segment of almost no length cannot be divided by its length; centre then stays the offset
    // from the start, and the last test becomes a plain distance check.
    if (length >= 0.000001f) {
        vec3d u;
        vm_vec_copy_scale(&u, &seg, 1.0f / length);
        // p is how far along the beam the object's centre lies. On a 1000-unit beam with r 60, a
        // centre at 1070 is past the end and skipped. Otherwise the part along the beam is removed
        // and centre holds the sideways offset alone.
        const float p = vm_vec_dot_product(&u, &centre);
        if (p < -r || p > length + r) {
            return 1;
        }
        vm_vec_sub_scaled(&centre, &u, p);
    }
    // Half the current width is added after the end checks, so it widens the beam sideways but
    // does not lengthen it. With r 60 and a width of 20 the limit is 70, and a centre 65 aside is
    // kept.
    r += 0.5f * b->beam_collide_width * b->current_width_factor;
    return vm_vec_mag_squared(&centre) <= r * r ? 0 : 1;
}

// A beam that is not firing gives 0, since that can change, while an asteroid without a model
// gives 1. There is no collision group check here, unlike for debris and ships.
int beam_hit_test_asteroid(object* beam_obj, object* asteroid_obj, int* next_check)
{
    beam* b = firing_beam(beam_obj);
    if (b == nullptr) {
        return 0;
    }
    const int model_num = beam_target_model(asteroid_obj);
    if (model_num < 0) {
        return 1;
    }
    ++Beam_asteroid_tests;
    return beam_hit_test_model_object(beam_obj, b, asteroid_obj, model_num,
        beam_hit_hooks{beam_obj, asteroid_obj, "Asteroid", CHA_COLLIDEASTEROID}, next_check);
}

int beam_hit_test_debris(object* beam_obj, object* debris_obj, int* next_check)
{
    beam* b = firing_beam(beam_obj);
    if (b == nullptr) {
        return 0;
    }
    // Comes after the firing check and also returns 0, leaving next_check as the caller set it.
    if (obj_collision_reject_group(beam_obj, debris_obj)) {
        return 0;
    }
    const int model_num = beam_target_model(debris_obj);
    if (model_num < 0) {
        return 1;
    }
    return beam_hit_test_model_object(beam_obj, b, debris_obj, model_num,
        beam_hit_hooks{beam_obj, debris_obj, "Debris", CHA_COLLIDEDEBRIS}, next_check);
}

int beam_hit_test_weapon(object* beam_obj, object* weapon_obj, int* next_check)
{
    beam* b = firing_beam(beam_obj);
    if (b == nullptr) {
        return 0;
    }
    // A weapon launched by the beam's own shooter is never hit by it. The comparison uses
    // signatures, so another object that later takes the shooter's slot does not match.
    if (b->objp != nullptr && weapon_obj->parent_signature == b->sig) {
        return 1;
    }
    const int model_num = beam_target_model(weapon_obj);
    if (model_num < 0) {
        return 1;
    }
    return beam_hit_test_model_object(beam_obj, b, weapon_obj, model_num,
        beam_hit_hooks{beam_obj, weapon_obj, "Weapon", CHA_COLLIDEWEAPON}, next_check);
}

namespace {

// The beam's segment against the ship: its shield mesh, its hull, and the
// hull from the far end (the exit) when the beam will kill the ship. Hits
// beyond the beam's range or behind a warp plane do not count.
struct beam_ship_tests {
    // A query's hit point has meaning only while its matching flag below is true.
    model_collision_query shield_mc;
    model_collision_query hull_mc;
    model_collision_query exit_mc;
    bool shield_hit = false;
    bool hull_hit = false;
    bool exit_hit = false;
};

// The caller must have checked that ship_obj is a valid ship, as its instance indexes Ships at
// once.
void beam_test_ship_model(beam* b, object* ship_obj, int model_num, beam_ship_tests* t)
{
    const ship& shipr = Ships[ship_obj->instance];
    const polygon_model* pm = model_get_by_id(model_num);
    model_collision_query base;
    model_collision_query_init(&base);
    base.model = model_num;
    base.instance = shipr.model_instance_num;
    base.submodel = -1;
    base.orient = &ship_obj->orient;
    base.pos = &ship_obj->pos;
    base.p0 = &b->last_start;
    base.p1 = &b->last_shot;
    const float width = b->beam_collide_width * b->current_width_factor;
    // A beam wider than 40% of the ship's radius is traced as a moving sphere, because a thin line
    // could pass a small ship that the beam covers. With radius 50 the limit is 20, so a width of
    // 30 uses a sphere of radius 15.
    if (width > 0.4f * ship_obj->radius) {
        base.flags = MC_SWEPT_SPHERE;
        base.radius = width * 0.5f;
    } else {
        base.flags = MC_INFINITE_RAY;
    }

    t->shield_mc = base;
    // Without a shield mesh there is nothing to trace and shield_hit stays false.
    if (pm != nullptr && pm->shield.ntris > 0) {
        t->shield_mc.flags |= MC_TEST_SHIELD;
        t->shield_hit = model_collision_check(&t->shield_mc) > 0;
    }
    t->hull_mc = base;
    t->hull_mc.flags |= MC_TEST_MODEL;
    t->hull_hit = model_collision_check(&t->hull_mc) > 0;
    t->exit_mc = base;
    // Swapping the endpoints makes the first contact the far side of the hull, where the beam
    // comes out. The extra trace is made just for beams expected to kill the ship.
    if (beam_will_kill(b, ship_obj)) {
        t->exit_mc.flags |= MC_TEST_MODEL;
        t->exit_mc.p0 = &b->last_shot;
        t->exit_mc.p1 = &b->last_start;
        t->exit_hit = model_collision_check(&t->exit_mc) > 0;
    }

    if (b->range < BEAM_DEFAULT_RANGE) {
        const float range_sq = b->range * b->range;
        // Distances are measured from last_start for all three, the exit included, although its
        // own ray starts at the other end. Testing the flag first keeps the point of a missed
        // trace from being read.
        t->shield_hit = t->shield_hit && vm_vec_dist_squared(&t->shield_mc.hit_world, &b->last_start) <= range_sq;
        t->hull_hit = t->hull_hit && vm_vec_dist_squared(&t->hull_mc.hit_world, &b->last_start) <= range_sq;
        t->exit_hit = t->exit_hit && vm_vec_dist_squared(&t->exit_mc.hit_world, &b->last_start) <= range_sq;
    }

    WarpEffect* plane = ship_warp_plane_effect(shipr);
    if (plane != nullptr) {
        t->hull_hit = t->hull_hit && !warp_effect_point_behind_plane(&t->hull_mc.hit_world, plane);
        t->exit_hit = t->exit_hit && !warp_effect_point_behind_plane(&t->exit_mc.hit_world, plane);
        t->shield_hit = t->shield_hit && !warp_effect_point_behind_plane(&t->shield_mc.hit_world, plane);
    }
}

// The shield quadrant the beam strikes (a surface shield is struck where the
// hull is), while it is up and the ship not dying; it flashes where the mesh
// was hit. -1 when the shield takes nothing, or the beam pierces it.
int beam_shield_quadrant(const beam* b, object* ship_obj, const beam_ship_tests& t)
{
    if (ship_obj->flags[Object::Object_Flags::No_shields]) {
        return -1;
    }
    const ship& shipr = Ships[ship_obj->instance];
    const ship_info* sip = ship_class_info(&shipr);
    const vec3d* point = nullptr;
    if (t.shield_hit) {
        point = &t.shield_mc.hit_world;
    } else if (sip != nullptr && sip->flags[Ship::Class_Flags::Surface_shields]) {
        // Uses the hull point without testing hull_hit: the caller has already returned if both
        // traces missed, so with no shield hit the hull was struck.
        point = &t.hull_mc.hit_world;
    }
    if (point == nullptr) {
        return -1;
    }
    const int q = ship_shield_quadrant_of_point(ship_obj, point);
    if (shipr.flags[Ship::Ship_Flags::Dying] || !shield_is_up(ship_obj, q)) {
        return -1;
    }
    // The flash needs a triangle of the mesh, so a surface shield found through the hull does not
    // get one here. It comes before the pierce check, so a shield that is pierced still flashes.
    if (t.shield_hit && t.shield_mc.hit_shield_tri >= 0) {
        shield_hit_add(OBJ_INDEX(ship_obj), t.shield_mc.hit_shield_tri, &t.shield_mc.hit_world);
    }
    return Weapon_info[b->weapon_info_index].wi_flags[WIF::Pierce_shields] ? -1 : q;
}

} // namespace

// Early returns of 1 are for pairs such as the shooter itself or a ship without a model; those of
// 0 are for states that can pass, such as arrival. Past those checks the result is 0 and
// next_check is 1, hit or not.
int beam_hit_test_ship(object* beam_obj, object* ship_obj, int* next_check)
{
    beam* b = firing_beam(beam_obj);
    if (b == nullptr) {
        return 0;
    }
    if (obj_collision_reject_group(beam_obj, ship_obj)) {
        return 0;
    }
    // The player's ship is passed over while control_mode is 1 or more.
    if (Player != nullptr && Player->control_mode >= 1 && ship_obj == Player_obj) {
        return 0;
    }
    if (b->objp == ship_obj) {
        return 1;
    }
    const int model_num = beam_target_model(ship_obj);
    if (model_num < 0) {
        return 1;
    }
    Assertion(ship_obj->instance >= 0, "pair->b->instance >= 0");
    Assertion(ship_obj->type == OBJ_SHIP, "pair->b->type == OBJ_SHIP");
    if (!object_is_ship(ship_obj)) {
        return 1;
    }
    ship& shipr = Ships[ship_obj->instance];
    Assertion(shipr.objnum == OBJ_INDEX(ship_obj), "Ships[pair->b->instance].objnum == OBJ_INDEX(pair->b)");
    if (shipr.flags[Ship::Ship_Flags::Arriving_stage_1]) {
        return 0;
    }
    ++Beam_collision_tests;

    beam_ship_tests t;
    beam_test_ship_model(b, ship_obj, model_num, &t);
    if (!t.shield_hit && !t.hull_hit) {
        *next_check = 1;
        return 0;
    }
    const int quadrant = beam_shield_quadrant(b, ship_obj, t);

    struct hit {
        const model_collision_query* mc;
        int quadrant;
        int exit_flag;
    };
    hit hits[2];
    int num_hits = 0;
    // A working shield struck on its mesh takes the hit. Otherwise the hull does, with a quadrant
    // of 0 or more for a surface shield and -1 if the shield is down or pierced. A beam that
    // crosses such a shield's mesh but misses the hull records nothing.
    if (quadrant >= 0 && t.shield_hit) {
        Assertion(quadrant >= 0, "quadrant_num >= 0");
        hits[num_hits++] = {&t.shield_mc, quadrant, 0};
    } else if (t.hull_hit) {
        hits[num_hits++] = {&t.hull_mc, quadrant, 0};
    } else {
        *next_check = 1;
        return 0;
    }
    // The exit is a second hit with no quadrant, so one pass can record two collisions for the
    // same ship.
    if (t.exit_hit) {
        hits[num_hits++] = {&t.exit_mc, -1, 1};
    }

    const beam_hit_hooks hooks{beam_obj, ship_obj, "Ship", CHA_COLLIDESHIP};
    for (int i = 0; i < num_hits; ++i) {
        const vec3d hitpos = hits[i].mc->hit_world;
        // Entry and exit are put to the scripts separately. Here the ship's override wins when
        // both sides ask for one, the reverse of the other kinds, and an override by either side
        // keeps the hit from being recorded.
        const bool ship_override = hooks.other_overrides(hitpos);
        const bool beam_override = hooks.beam_overrides(hitpos);
        if (ship_override) {
            hooks.run_other_hooks(hitpos);
        } else if (beam_override) {
            hooks.run_beam_hooks(hitpos);
        } else {
            beam_record_collision(b, ship_obj, hits[i].mc, hits[i].quadrant, hits[i].exit_flag);
            hooks.run_other_hooks(hitpos);
            hooks.run_beam_hooks(hitpos);
        }
    }
    *next_check = 1;
    return 0;
}

bool beam_collision_nearer(const beam_collision& a, const beam_collision& b)
{
    // Strictly less, as a sort needs: two hits with equal times are neither nearer than the other.
    return a.cinfo.hit_time < b.cinfo.hit_time;
}

void beam_record_collision(beam* b, object* hit_object, const model_collision_query* cinfo, int quadrant, int exit_flag)
{
    beam_collision* record = nullptr;
    if (b->f_collision_count < MAX_BEAM_COLLISIONS) {
        record = &b->f_collisions[b->f_collision_count++];
    } else {
        // With the list full, the hit with the largest hit_time gives up its place: among times
        // 0.2, 0.9 and 0.5 the 0.9 is overwritten. Indexes past MAX_BEAM_COLLISIONS are never
        // written.
        record = &b->f_collisions[0];
        for (int i = 1; i < MAX_BEAM_COLLISIONS; ++i) {
            if (b->f_collisions[i].cinfo.hit_time > record->cinfo.hit_time) {
                record = &b->f_collisions[i];
            }
        }
    }
    // The query is copied because the handlers keep theirs on the stack, gone once they return.
    record->cinfo = *cinfo;
    record->c_objnum = OBJ_INDEX(hit_object);
    record->quadrant = quadrant;
    record->is_exit_collision = exit_flag;
    if (quadrant >= 0) {
        hud_shield_quadrant_hit(hit_object, quadrant);
    }
}

float beam_ship_damage(const beam* b, const object* ship_objp)
{
    if (!object_is_ship(ship_objp)) {
        return 0.0f;
    }
    const weapon_info& wi = Weapon_info[b->weapon_info_index];
    if (wi.damage <= 0.0f) {
        return 0.0f;
    }
    float attenuation = 1.0f;
    const float t = b->damage_threshold;
    // Damage falls off in a straight line between t * range and range. With range 1000 and t 0.6,
    // a length of 800 gives 1 - 200 / 400 = 0.5. Keeping t below 1 also keeps the divisor from
    // being zero.
    if (t >= 0.0f && t < 1.0f) {
        const float length = vm_vec_dist(&b->last_shot, &b->last_start);
        const float range = b->range;
        if (length > t * range && length < range) {
            attenuation = 1.0f - (length - t * range) / (range - t * range);
        }
    }
    float damage = wi.damage;
    // A ship of the beam's own team takes no more than the cap for the skill level. The cap goes
    // on before the falloff: damage 500 with a cap of 30 and attenuation 0.5 gives 15.
    if (b->team == Ships[ship_objp->instance].team) {
        const int skill = std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1);
        damage = std::min(damage, ai_profile_current()->beam_friendly_damage_cap[skill]);
    }
    return attenuation * damage;
}

// An estimate for the whole time on the ship, made from the weapon's raw damage without the
// falloff or friendly cap of beam_ship_damage. beam_test_ship_model uses it to decide whether to
// look for an exit point.
bool beam_will_kill(const beam* b, const object* objp)
{
    if (!object_is_ship(objp)) {
        return false;
    }
    const ship& shipr = Ships[objp->instance];
    const weapon_info& wi = Weapon_info[b->weapon_info_index];
    if (shipr.hull_armor_type >= 0) {
        // Armor that allows no piercing for this damage type rules out a kill, whatever the
        // damage.
        if (armor_piercing_type(shipr.hull_armor_type, wi.damage_type_idx) == SADTF_PIERCING_NONE) {
            return false;
        }
        const float limit = armor_piercing_limit(shipr.hull_armor_type, wi.damage_type_idx);
        // Once the hull fraction is down to the piercing limit the answer is yes without comparing
        // strength: a limit of 0.3 with the hull at 0.25 returns true.
        if (limit > 0.0f && limit >= object_hull_fraction(objp)) {
            return true;
        }
    }
    float strength = objp->hull_strength;
    // Shields count as extra strength unless the weapon pierces them. Damage 100 is reckoned as
    // about 882, enough for a hull of 800 alone but not with 200 of shield on top.
    if (!wi.wi_flags[WIF::Pierce_shields]) {
        strength += shield_total_strength(objp);
    }
    return wi.damage * Beam_kill_tick_factor > strength;
}
