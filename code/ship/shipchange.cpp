/*
 * Gives a live ship another class and rebuilds what depends on it. change_ship_type drives the
 * work: it saves the hull, shield and subsystem fractions, the motion and the references into the
 * old subsystem list, lets ship_model_change bring in the new model, and then has the helpers
 * rebuild strength, subsystems, flags and stores. The ship's old state must be read before its
 * class index, shield quadrants and subsystem list are replaced. ship_set_physics_from_class
 * zeroes the velocity, so motion is put back after it. Kest_running selects a second path with
 * fixed hull strength and without sounds or warp effects.
 */
#include "ship/ship_create.h"

#include "ship/ship.h"
#include "ship/ship_lookup.h"
#include "ship/shipfx.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/switches.h"
#include "hud/hudets.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "model/modelanim.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "object/objectsnd.h"
#include "parse/string_utils.h"
#include "physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// ---- Physics from the class ----

void ship_set_physics_from_class(object* objp)
{
    // The class is found through the ship's own ship_info_index, so a caller that changes class
    // has to store the new index first. When the class has no model, mass, inertia and center of
    // mass stay as physics_info_defaults left them.
    ship* shipp = &Ships[objp->instance];
    ship_info* sip = &Ship_info[shipp->ship_info_index];
    physics_record* pi = &objp->phys_info;
    polygon_model* pm = model_get_by_id(sip->model_num);

    physics_info_defaults(pi);

    float density = sip->density;
    // A zero density would give a zero mass and a division by zero in the inertia loop below. Just
    // the local copy becomes 1; the class keeps its zero, so the warning returns on the next call.
    if (density == 0.0f) {
        log_printf_category("Physics", "pi->density==0.0f. setting to 1\n");
        report_warning(LOCATION, "%s has 0 density! setting to 1", sip->name);
        density = 1.0f;
    }

    if (pm != nullptr) {
        // A missing mass is estimated from the bounding box: a box of 10 by 10 by 10 has volume
        // 1000, 1000 to the power 2/3 is 100, and the mass becomes 465. The result is stored in
        // the model itself, so later ships with the same loaded model find it there.
        if (pm->mass == 0.0f) {
            const vec3d size = {{{pm->bbox_max.x - pm->bbox_min.x, pm->bbox_max.y - pm->bbox_min.y,
                pm->bbox_max.z - pm->bbox_min.z}}};
            const float volume = std::fabs(size.x * size.y * size.z);
            pm->mass = 4.65f * std::pow(volume, 2.0f / 3.0f);
            log_printf_category("Physics", "pi->mass==0.0f. setting to %f\n", pm->mass);
            report_warning(LOCATION, "%s (%s) has no mass! setting to %f", sip->name, pm->filename, pm->mass);
        }
        // Density scales the mass up and the inverse inertia down by the same factor. With density
        // 2, a model mass of 465 becomes 930 and each matrix component is halved, which makes the
        // ship harder both to push and to turn.
        pi->mass = pm->mass * density;

        const matrix& moi = pm->moment_of_inertia;
        bool all_tiny = true;
        for (float component : moi.a1d) {
            if (std::fabs(component) >= 1e-36f) {
                all_tiny = false;
            }
        }
        if (all_tiny) {
            report_warning(LOCATION, "%s (%s) has a null moment of inertia!", sip->name, pm->filename);
        }
        // One infinite or NaN component would spread into the rotation through every later
        // product, so the whole matrix is replaced by zeros in that case.
        if (vm_vec_is_finite(&moi.rvec) && vm_vec_is_finite(&moi.uvec) && vm_vec_is_finite(&moi.fvec)) {
            pi->inverse_inertia = moi;
        } else {
            pi->inverse_inertia = vmd_zero_matrix;
        }
        for (float& component : pi->inverse_inertia.a1d) {
            component /= density;
        }
        pi->center_of_mass = pm->center_of_mass;
    }

    pi->side_slip_time_const = sip->damp;
    pi->rotdamp = sip->rotdamp;
    pi->banking_const = sip->banking_constant;
    pi->max_vel = sip->max_velocity;
    pi->afterburner_max_vel = sip->aburn_max_vel;
    pi->max_rotvel = sip->max_rotation_rate;
    pi->max_rear_vel = sip->rear_velocity;
    pi->forward_accel_time = sip->forward_accel;
    pi->afterburner_forward_accel_time = sip->aburn_for_accel;
    pi->forward_decel_time = sip->forward_decel;
    pi->slide_accel_time = sip->slide_accel;
    pi->slide_decel_time = sip->slide_decel;

    pi->flags &= ~(Physics::Gliding | Physics::Force_glide);
    pi->flags |= Physics::Ramps_velocity;
    if (sip->max_velocity.x > 1e-6f || sip->max_velocity.y > 1e-6f) {
        pi->flags |= Physics::Slide_enabled;
    }

    pi->cur_glide_cap = pi->max_vel.z;
    // The glide cap has three sources: 0 for a dynamic cap, the class's own max_glide_speed, or,
    // when that is practically 0, the highest of three top speeds. With a forward speed of 60, an
    // overclock speed of 75 and an afterburner speed of 120 the cap is 120.
    if (sip->dynamic_glide_cap) {
        pi->glide_cap = 0.0f;
    } else if (std::fabs(sip->max_glide_speed) < 1e-6f) {
        pi->glide_cap = std::max({pi->max_vel.z, sip->max_overclock_speed, pi->afterburner_max_vel.z});
    } else {
        pi->glide_cap = sip->max_glide_speed;
    }
    pi->glide_accel_mult = sip->glide_accel_mult;

    // Damp_forward is touched just for classes that state a choice; for the others the value from
    // physics_info_defaults stands.
    if (sip->newtonian_dampening_set) {
        if (sip->newtonian_dampening) {
            pi->flags |= Physics::Damp_forward;
        } else {
            pi->flags &= ~static_cast<std::uint32_t>(Physics::Damp_forward);
        }
    }

    // The ship is at rest after this call. A caller that wants it to keep moving has to copy the
    // old motion first and write it back afterwards, as restore_motion does.
    pi->vel = vmd_zero_vector;
    pi->rotvel = vmd_zero_vector;
    pi->speed = 0.0f;
    pi->spare_speed = 0.0f;
    pi->last_rotation = vmd_identity_matrix;
    pi->afterburner_max_reverse_vel = sip->aburn_max_reverse_vel;
    pi->afterburner_reverse_accel = sip->aburn_rev_accel;
}

// ---- The model of a new class ----

void ship_model_change(int shipnum, int ship_type)
{
    Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "n >= 0 && n < MAX_SHIPS");
    ship* shipp = &Ships[shipnum];
    ship_info* sip = &Ship_info[ship_type];
    object* objp = &Objects[shipp->objnum];

    // Models are loaded on first use and their numbers kept in the class, so a negative model_num
    // is normal until some ship needs the class. Code that reads sip->model_num for the new class
    // has to run after this.
    if (sip->model_num < 0) {
        sip->model_num = model_load_file(sip->pof_file, sip->n_subsystems, sip->subsystems);
    }
    if (sip->cockpit_pof_file[0] != '\0' && sip->cockpit_model_num < 0) {
        sip->cockpit_model_num = model_load_file(sip->cockpit_pof_file);
    }
    polygon_model* pm = sip->model_num >= 0 ? model_get_by_id(sip->model_num) : nullptr;
    // Without a model the function stops here, and the object keeps its old radius, glow banks and
    // shield quadrants.
    if (pm == nullptr) {
        return;
    }
    objp->radius = pm->radius;
    if (!Kest_running) {
        model_mark_textures_for_page_in(sip->model_num, shipnum);
    }

    shipp->glow_bank_on.assign(static_cast<std::size_t>(pm->num_glow_point_banks), true);
    ship_copy_subsystem_fixup(sip);
    ship_check_detail_levels(sip, pm);

    // n_quadrants follows either the model's shield points or the default section count. The
    // resize below must come after this choice; going from 6 quadrants to 4 drops the last two
    // with their strength, which is why the shield fraction is taken before this function runs.
    if (sip->flags[Ship::Class_Flags::Model_point_shields]) {
        shipp->shield_points = pm->shield_points;
        objp->n_quadrants = static_cast<int>(pm->shield_points.size());
    } else {
        shipp->shield_points.clear();
        objp->n_quadrants = DEFAULT_SHIELD_SECTIONS;
    }
    objp->shield_quadrant.resize(static_cast<std::size_t>(objp->n_quadrants));
}

// ---- Changing the class ----

namespace {

// Names are compared without regard to ASCII case and the first match wins. The result is null for
// a ship that has no entry in Parse_object_list.
parse_object* parse_object_named(const char* name)
{
    for (parse_object& p : Parse_object_list) {
        if (stricmp_ascii(p.name, name) == 0) {
            return &p;
        }
    }
    return nullptr;
}

// A reference to one of the ship's old subsystems, by its list position.
struct subsys_reference {
    // A reference is one of three kinds: an AI target (aip set, goal -1), an AI goal (aip set,
    // goal an index) or a player's last target (player 0 or more, aip null). Targets start with a
    // pointer and get their position in save_old_subsystems; goals start with the position.
    ai_info* aip = nullptr;
    int goal = -1; // -1: the AI's targeted subsystem
    int player = -1;
    ship_subsys* old_subsys = nullptr;
    int position = -1;
};

// The references into ship n's subsystems: AI targets, destroy-subsystem
// goals and the players' last targeted subsystems.
std::vector<subsys_reference> subsystem_references(int n)
{
    ship* sp = &Ships[n];
    std::vector<subsys_reference> references;
    for (ai_info& ai : Ai_info) {
        if (ai.shipnum < 0) {
            continue;
        }
        if (ai.targeted_subsys != nullptr && ai.targeted_subsys->parent_objnum == sp->objnum) {
            subsys_reference ref;
            ref.aip = &ai;
            ref.old_subsys = ai.targeted_subsys;
            references.push_back(ref);
        }
        for (int g = 0; g < MAX_AI_GOALS; ++g) {
            // Such a goal points at its subsystem by list position in ai_submode, which goes stale
            // when the new class orders its subsystems differently. Goals flagged
            // Subsystem_by_name are left alone.
            const ai_goal& goal = ai.goals[g];
            if (goal.goal_code == AI_GOAL_DESTROY_SUBSYSTEM && !goal.flags[AI::Goal_Flags::Subsystem_by_name] &&
                goal.target_name != nullptr && ship_name_lookup(goal.target_name) == n) {
                subsys_reference ref;
                ref.aip = &ai;
                ref.goal = g;
                ref.position = goal.ai_submode;
                references.push_back(ref);
            }
        }
    }
    for (int player = 0; player < MAX_PLAYERS_PER_SHIP; ++player) {
        if (sp->last_targeted_subsystem[player] != nullptr) {
            subsys_reference ref;
            ref.player = player;
            ref.old_subsys = sp->last_targeted_subsystem[player];
            references.push_back(ref);
        }
    }
    return references;
}

// The hull and shield fractions the ship keeps through the change.
void class_change_fractions(const ship* sp, const object* objp, const ship_info* sip_orig, float* hull_pct,
    float* shield_pct)
{
    // The ship's own maximum is preferred over the class value, since the two can differ. The
    // lower limit of 0.01 keeps the ship alive through the change: 5 points of 1000 are 0.005,
    // which is raised to 0.01.
    const float max_hull = sp->ship_max_hull_strength > 0.0f ? sp->ship_max_hull_strength : sip_orig->max_hull_strength;
    Assertion(max_hull > 0.0f, "Ship_info[sp->ship_info_index].max_hull_strength > 0.0f");
    *hull_pct = max_hull > 0.0f ? std::clamp(objp->hull_strength / max_hull, 0.01f, 1.0f) : 1.0f;
    const float total = shield_total_strength(objp);
    float pct;
    // The fraction is measured against the rechargeable part of the maximum. With a total of 75, a
    // recharge limit of 0.5 and a maximum of 300 it is 75 / 150 = 0.5. Both factors must be above
    // zero, or the division is skipped and the old class's values are tried.
    if (sp->ship_max_shield_strength > 0.0f && sp->max_shield_recharge > 0.0f) {
        pct = total / (sp->max_shield_recharge * sp->ship_max_shield_strength);
    } else if (sip_orig->shield_strength > 0.0f && sip_orig->max_shield_recharge > 0.0f) {
        pct = total / (sip_orig->max_shield_recharge * sip_orig->shield_strength);
    } else {
        pct = 0.0f;
    }
    *shield_pct = std::clamp(pct, 0.0f, 1.0f);
}

// The old subsystems' names and strength fractions, in list order.
struct saved_subsystems {
    std::vector<std::string> names;
    std::vector<float> pcts;
};

// Saves the old subsystems and gives each reference the position of the
// subsystem it points to; the old pointers are dropped.
saved_subsystems save_old_subsystems(ship* sp, const ship_info* sip_orig, const ship_info* sip,
    std::vector<subsys_reference>& references)
{
    saved_subsystems saved;
    int position = 0;
    // subsys_list is circular with the list head as its end marker, so the walk stops on coming
    // back to the head. Names are copied into strings because the old subsystems are released
    // before the names are compared.
    for (ship_subsys* ss = sp->subsys_list.next; ss != &sp->subsys_list; ss = ss->next, ++position) {
        if (position >= sip_orig->n_subsystems) {
            report_error(LOCATION, "Subsystem mismatch while changing ship class from '%s' to '%s'!", sip_orig->name,
                sip->name);
            break;
        }
        for (subsys_reference& ref : references) {
            if (ref.old_subsys == ss) {
                ref.position = position;
            }
        }
        saved.names.emplace_back(ss->system_info->subobj_name);
        const float pct = ss->max_hits > 0.0f ? std::clamp(ss->current_hits / ss->max_hits, 0.0f, 1.0f) : 0.0f;
        saved.pcts.push_back(pct);
    }
    // Clearing the pointers now means that a target whose subsystem has no namesake in the new
    // class simply stays empty. Goals hold no pointer and are settled at the end of
    // rebuild_class_subsystems.
    for (subsys_reference& ref : references) {
        if (ref.aip != nullptr && ref.goal < 0) {
            ref.aip->targeted_subsys = nullptr;
            ref.aip->targeted_subsys_parent = -1;
        }
        if (ref.player >= 0) {
            sp->last_targeted_subsystem[ref.player] = nullptr;
        }
    }
    return saved;
}

// Hull and shield strength under the new class, by the kept fractions; the
// editor shows full strength.
void apply_class_hull_and_shields(ship* sp, object* objp, const ship_info* sip, float hull_pct, float shield_pct)
{
    if (!Kest_running) {
        ship_create_warp_effects(objp);
        // The class maximum replaces the one the ship had, and the fraction is applied to it: a
        // ship at 400 of 800 has hull_pct 0.5 and gets 600 under a class with 1200.
        sp->ship_max_hull_strength = sip->max_hull_strength;
        objp->hull_strength = hull_pct * sp->ship_max_hull_strength;
    } else {
        sp->ship_max_hull_strength = 100.0f;
        objp->hull_strength = 100.0f;
    }

    sp->max_shield_recharge = sip->max_shield_recharge;
    if (!Kest_running) {
        sp->ship_max_shield_strength = sip->shield_strength;
        // This multiplies by the same two factors that class_change_fractions divided by, now with
        // the new class's values, so both new fields must be set first.
        shield_set_total_strength(objp, shield_pct * sp->max_shield_recharge * sp->ship_max_shield_strength);
    } else {
        if (sp->ship_max_shield_strength != 0.0f) {
            sp->ship_max_shield_strength = 100.0f;
        }
        if (!objp->shield_quadrant.empty()) {
            objp->shield_quadrant[0] = 100.0f;
        }
    }
}

// The no-shields flag under the new class: the mission's own switches first,
// then the classes' intrinsic no-shields flags.
void apply_class_shield_switch(const ship* sp, object* objp, const parse_object* p_objp, const ship_info* sip_orig,
    const ship_info* sip)
{
    using PF = Mission::Parse_Object_Flags;
    // The first matching branch decides. ship_max_shield_strength has to hold the new class's
    // value already, because a class without shield strength gets No_shields even where the
    // mission forces shields on. If neither the mission nor a difference between the classes
    // decides, the flag stays as it was.
    if (p_objp->flags[PF::SF_Force_shields_on] && sp->ship_max_shield_strength > 0.0f) {
        objp->flags.remove(Object::Object_Flags::No_shields);
    } else if (p_objp->flags[PF::SF_No_shields] || sp->ship_max_shield_strength == 0.0f) {
        objp->flags.set(Object::Object_Flags::No_shields);
    } else if (!sip_orig->flags[Ship::Class_Flags::Intrinsic_no_shields] &&
               sip->flags[Ship::Class_Flags::Intrinsic_no_shields]) {
        objp->flags.set(Object::Object_Flags::No_shields);
    } else if (sip_orig->flags[Ship::Class_Flags::Intrinsic_no_shields] &&
               !sip->flags[Ship::Class_Flags::Intrinsic_no_shields] && sp->ship_max_shield_strength > 0.0f) {
        objp->flags.remove(Object::Object_Flags::No_shields);
    }
}

// Points the references of old subsystem number `index` at its successor ss.
void move_references(ship* sp, std::vector<subsys_reference>& references, int index, ship_subsys* ss,
    int new_position)
{
    for (subsys_reference& ref : references) {
        if (ref.position != index || ref.old_subsys == ss) {
            continue;
        }
        // Suppose the old list was engine, turret and the new one is turret, engine. A goal with
        // ai_submode 1 meant the turret and is rewritten to 0, while AI and player targets get the
        // new turret's pointer.
        if (ref.aip != nullptr && ref.goal < 0) {
            ref.aip->targeted_subsys = ss;
            ref.aip->targeted_subsys_parent = sp->objnum;
        } else if (ref.aip != nullptr) {
            ref.aip->goals[ref.goal].ai_submode = new_position;
        } else if (ref.player >= 0) {
            sp->last_targeted_subsystem[ref.player] = ss;
        }
        // Position -2 equals no list index, so no later subsystem can take this reference again,
        // and rebuild_class_subsystems recognizes it as settled.
        ref.old_subsys = ss; // matched
        ref.position = -2;
    }
}

// The new subsystems take the strength fractions and references of the old
// ones of the same name; goals left without their subsystem are dropped.
void rebuild_class_subsystems(ship* sp, const saved_subsystems& saved, std::vector<subsys_reference>& references)
{
    // The object's sounds go with the old class's subsystems they point to;
    // the new subsystems bring their own, and the engine sounds are attached
    // again once the change is done.
    if (!Kest_running) {
        object_sound_detach(sp->objnum);
    }
    // Setup receives just the object number, so the ship must already carry its new class index.
    // The names and fractions in saved are copies and survive the release.
    ship_subsystems_release(sp);
    ship_subsystems_setup(sp->objnum);
    int new_position = 0;
    for (ship_subsys* ss = sp->subsys_list.next; ss != &sp->subsys_list; ss = ss->next, ++new_position) {
        for (std::size_t i = 0; i < saved.names.size(); ++i) {
            // The first saved entry of the same name supplies the fraction: 0.25 on a subsystem
            // with 200 max_hits gives 50. A subsystem without a namesake keeps what setup gave it.
            if (!subsystem_name_equal(ss->system_info->subobj_name, saved.names[i].c_str())) {
                continue;
            }
            ss->current_hits = Kest_running ? 0.0f : saved.pcts[i] * ss->max_hits;
            move_references(sp, references, static_cast<int>(i), ss, new_position);
            break;
        }
    }
    // The totals are computed again because the loop above has just rewritten current_hits.
    ship_recompute_subsystem_totals(sp);
    for (subsys_reference& ref : references) {
        if (ref.position == -2) {
            continue;
        }
        // A goal whose subsystem found no successor would otherwise aim at whatever now sits at
        // its old position, so it is reset to an empty goal.
        if (ref.aip != nullptr && ref.goal >= 0) {
            ref.aip->goals[ref.goal] = ai_goal();
        }
    }
}

// Fuel, countermeasures and the current top speed carry over in proportion
// to the classes.
void carry_over_class_stores(ship* sp, const ship_info* sip_orig, const ship_info* sip)
{
    // What was used up stays used up. With 250 of 300 fuel left, 50 are spent, and a new capacity
    // of 200 leaves 150. Countermeasures work alike: 10 left of 15 become 15 under a class with
    // 20. Both stop at zero when the new class holds less than was spent.
    sp->afterburner_fuel = std::max(0.0f, sip->aburn_fuel - (sip_orig->aburn_fuel - sp->afterburner_fuel));
    sp->countermeasures_left =
        std::max(0, sp->countermeasures_left + sip->countermeasure_count - sip_orig->countermeasure_count);
    // The speed limit is scaled instead: 60 of 80 becomes 75 under a class with 100. A zero on
    // either side gives no usable ratio, so the new class's full speed is taken.
    if (sp->current_max_speed == 0.0f || sip_orig->max_forward_speed == 0.0f) {
        sp->current_max_speed = sip->max_forward_speed;
    } else {
        sp->current_max_speed = sp->current_max_speed / sip_orig->max_forward_speed * sip->max_forward_speed;
    }
}

// An operator's change keeps the ship moving as it did.
void restore_motion(object* objp, const physics_record& ph_inf)
{
    physics_record* pi = &objp->phys_info;
    pi->shockwave_shake_amp = ph_inf.shockwave_shake_amp;
    pi->ramp_vel = ph_inf.ramp_vel;
    pi->desired_vel = ph_inf.desired_vel;
    pi->desired_rotvel = ph_inf.desired_rotvel;
    pi->forward_thrust = ph_inf.forward_thrust;
    pi->side_thrust = ph_inf.side_thrust;
    pi->vert_thrust = ph_inf.vert_thrust;
    pi->vel = ph_inf.vel;
    pi->rotvel = ph_inf.rotvel;
    pi->speed = ph_inf.speed;
    pi->fspeed = ph_inf.fspeed;
    pi->spare_speed = ph_inf.spare_speed;
    pi->spare_vec = ph_inf.spare_vec;
    pi->last_rotation = ph_inf.last_rotation;
    pi->shockwave_stamp = ph_inf.shockwave_stamp;
    pi->reduced_damp_stamp = ph_inf.reduced_damp_stamp;
    pi->ai_desired_orient = ph_inf.ai_desired_orient;
}

// Flags that follow a class flag: set by the new class's flag, cleared when
// only the old class had it, kept when neither has it.
void apply_class_driven_flags(ship* sp, object* objp, const ship_info* sip_orig, const ship_info* sip)
{
    using SF = Ship::Ship_Flags;
    using SCF = Ship::Class_Flags;
    // Keeping the flag when neither class has it preserves a setting the ship got by other means,
    // for example stealth given to this one ship.
    auto class_driven = [&](SCF class_flag, SF ship_flag) {
        if (sip->flags[class_flag]) {
            sp->flags.set(ship_flag);
        } else if (sip_orig->flags[class_flag]) {
            sp->flags.remove(ship_flag);
        }
    };
    class_driven(SCF::Stealth, SF::Stealth);
    class_driven(SCF::Ship_class_dont_collide_invis, SF::Dont_collide_invis);
    class_driven(SCF::No_ets, SF::No_ets);
    // Collides is the inverse of No_collide, and it is left alone when neither class has that
    // flag. The change goes through obj_set_flags with a full copy of the flags instead of being
    // written into the object directly.
    if (sip->flags[SCF::No_collide] || sip_orig->flags[SCF::No_collide]) {
        object_flags new_flags = objp->flags;
        new_flags.set(Object::Object_Flags::Collides, !sip->flags[SCF::No_collide]);
        obj_set_flags(objp, new_flags);
    }
}

} // namespace

// Changes ship n to class ship_type, and does nothing if it already has that class, the class
// number is out of range or the ship has no object. A nonzero from_operator also keeps motion and
// ETS settings.
void change_ship_type(int n, int ship_type, int from_operator)
{
    Assertion(n >= 0 && n < MAX_SHIPS, "n >= 0 && n < MAX_SHIPS");
    ship* sp = &Ships[n];
    if (sp->ship_info_index == ship_type || ship_type < 0 || ship_type >= ship_info_size() || sp->objnum < 0) {
        return;
    }
    ship_info* sip_orig = &Ship_info[sp->ship_info_index];
    ship_info* sip = &Ship_info[ship_type];
    object* objp = &Objects[sp->objnum];
    const bool in_mission = !Kest_running && (Game_mode & GM_IN_MISSION) != 0;

    // The record is copied by value because ship_set_physics_from_class overwrites the original
    // further down.
    const physics_record ph_inf = objp->phys_info;
    parse_object* p_objp = parse_object_named(sp->ship_name);

    // References to the old subsystems, moved to the new subsystem of the
    // same name below.
    std::vector<subsys_reference> references;
    if (in_mission) {
        if (sip_orig->model_num != sip->model_num) {
            sp->num_hits = 0;
        }
        references = subsystem_references(n);
    }

    // These are read before ets_init_ship runs and written back at the end for an operator's
    // change.
    const int ets_shield = sp->ets_shield_index;
    const int ets_weapon = sp->ets_weapon_index;
    const int ets_engine = sp->ets_engine_index;

    float hull_pct = 1.0f;
    float shield_pct = 1.0f;
    if (!Kest_running) {
        class_change_fractions(sp, objp, sip_orig, &hull_pct, &shield_pct);
    }
    const saved_subsystems saved = save_old_subsystems(sp, sip_orig, sip, references);

    // The new model; the old instance goes first, so that none is left behind
    // on the instance and rotation lists.
    ship_model_change(n, ship_type);
    // The index is switched after the old state was saved and before the subsystems and physics
    // are rebuilt, since both find the class through the ship.
    sp->ship_info_index = ship_type;
    if (sp->model_instance_num >= 0) {
        model_instance_delete(sp->model_instance_num);
    }
    sp->model_instance_num = model_instance_create(true, sip->model_num);

    // Warp parameters follow the class just while the ship still uses the old class's ones; a ship
    // with its own parameters keeps them.
    if (sp->warpin_params == sip_orig->warp_in_params) {
        sp->warpin_params = sip->warp_in_params;
    }
    if (sp->warpout_params == sip_orig->warp_out_params) {
        sp->warpout_params = sip->warp_out_params;
    }

    apply_class_hull_and_shields(sp, objp, sip, hull_pct, shield_pct);
    if (!Kest_running && p_objp != nullptr) {
        apply_class_shield_switch(sp, objp, p_objp, sip_orig, sip);
    }

    sp->hull_armor_type = sip->hull_armor_type;
    sp->shield_armor_type = sip->shield_armor_type;
    sp->collision_damage_type = sip->impact_damage_type;
    sp->debris_damage_type = sip->debris_damage_type;

    rebuild_class_subsystems(sp, saved, references);
    carry_over_class_stores(sp, sip_orig, sip);

    ship_set_default_weapons(sp, sip);
    ship_set_physics_from_class(objp);
    ets_init_ship(objp);
    // This has to follow ship_set_physics_from_class, which set velocity and rotation to zero. The
    // limits it took from the new class are not touched.
    if (from_operator) {
        restore_motion(objp, ph_inf);
    }

    if (sp->ai_index >= 0) {
        Ai_info[sp->ai_index].ai_class = sip->ai_class;
        sp->weapons.ai_class = sip->ai_class;
    }

    sp->ab_count = 0;
    if (sip->flags[Ship::Class_Flags::Afterburner]) {
        ship_build_afterburner_trails(sp);
    }
    apply_class_driven_flags(sp, objp, sip_orig, sip);

    ship_weapon_state* swp = &sp->weapons;
    // A current bank of -1 means none was selected; now that the class supplies secondary banks,
    // the first one is chosen.
    if (swp->num_secondary_banks > 0 && swp->current_secondary_bank < 0) {
        swp->current_secondary_bank = 0;
    }
    std::fill(std::begin(swp->primary_animation_state), std::end(swp->primary_animation_state), 0);
    std::fill(std::begin(swp->secondary_animation_state), std::end(swp->secondary_animation_state), 0);

    model_anim_set_initial_states(sp);
    if (!Kest_running) {
        ship_attach_sounds(sp);
    }
    // The object is entered in the collision list afresh once its radius, model and Collides flag
    // are those of the new class.
    obj_collision_list_remove(sp->objnum);
    obj_collision_list_add(sp->objnum);

    if (from_operator) {
        // With fewer banks the old index could lie past the end: bank 2 of three does not exist
        // among two. The selection goes back to bank 0 even if the old index would still fit.
        if (sip->primary_bank_count < sip_orig->primary_bank_count) {
            swp->current_primary_bank = 0;
            swp->previous_primary_bank = 0;
        }
        if (sip->secondary_bank_count < sip_orig->secondary_bank_count) {
            swp->current_secondary_bank = 0;
            swp->previous_secondary_bank = 0;
        }
        sp->ets_shield_index = ets_shield;
        sp->ets_weapon_index = ets_weapon;
        sp->ets_engine_index = ets_engine;
    }

    if (Kest_running) {
        const int old_orders = ship_class_default_orders(sip_orig);
        const int new_orders = ship_class_default_orders(sip);
        // Orders are replaced just when the two classes' defaults differ, so orders set for this
        // ship survive a change between classes with equal defaults.
        if (old_orders != new_orders) {
            sp->accepted_orders = new_orders;
        }
    }

    // Replacement textures belong to the old model's texture slots, so each entry is reset to -1
    // while the list keeps its size.
    if (!sp->replacement_textures.empty()) {
        std::fill(sp->replacement_textures.begin(), sp->replacement_textures.end(), -1);
    }
    if (sip->uses_team_colors) {
        sp->team_color = sip->default_team;
    }
}
