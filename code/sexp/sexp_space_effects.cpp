// Space around the player changed by formulas: background bitmaps and suns,
// the background set, the full nebula with its storm, pattern and poofs, the
// subspace look, warp and explosion effects and a ship's own death explosion.
// Every refusal is a warning and leaves the space as it was.
#include "sexp/sexp_mission_actions.h"

#include "sexp/sexp.h"
#include "sexp/sexp_actions_local.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_local.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"

#include "asteroid/asteroid.h"
#include "fireball/fireballs.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "nebula/neb2.h"
#include "nebula/neblightning.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/string_utils.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_instance.h"
#include "sound/sound.h"
#include "starfield/starfield.h"
#include "weapon/emp.h"
#include "weapon/shockwave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

using namespace sexp_actions;

// ---- Fireball types of the effects ----

// The fireball an effect argument names: a number maps through small_map
// (entries for 0, 1, ...) and beyond it names the entry itself; a text is a
// fireball name. -1 (after the warning) when it names none.
int effect_fireball_type(int node, const int* small_map, int small_count, const char* range_warning,
                         const char* name_warning)
{
    if (sexp_argument_missing(node)) {
        return -1;
    }
    int type = -1;
    // A nested call, a number atom or a variable reference is read as a number; everything else is
    // taken as a fireball name. The variable flag is tested on its own, so a variable goes through
    // read_number whatever its node's text looks like.
    const bool numeric = CAR(node) >= 0 || sexp_atom_is_number(node) ||
                         (Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF) != 0;
    int number = -1;
    if (numeric) {
        if (!read_number(node, number)) {
            return -1;
        }
    }
    if (numeric && number >= 0) {
        // With a small_map of {1, 2}, 0 gives 1 and 1 gives 2, while 2 is past the table and
        // stands for entry 2 itself. The range check below covers both routes. A negative number
        // misses this branch, and its text is looked up as a name instead.
        type = number < small_count ? small_map[number] : number;
        if (type >= Num_fireball_types) {
            report_warning(LOCATION, "%s", range_warning);
            return -1;
        }
        return type;
    }
    const char* name = CTEXT(node);
    type = fireball_type_lookup(name);
    if (type < 0) {
        report_warning(LOCATION, name_warning, name);
    }
    return type;
}

} // namespace

// ---- Backgrounds, nebula, effects ----

void sexp_add_background_bitmap(int node, bool sun)
{
    // The entry is filled completely before it is added, so an unreadable angle, scale or division
    // count returns with the starfield unchanged. The optional last argument names a variable that
    // receives the slot.
    const char* kind = sun ? "sun" : "background";
    starfield_entry entry;
    std::snprintf(entry.name, NAME_LENGTH, "%s", CTEXT(node));
    // Suns and bitmaps are looked up in separate tables, so a name known as one kind is still
    // refused as the other.
    if ((sun ? starfield_sun_lookup(entry.name) : starfield_bitmap_lookup(entry.name)) < 0) {
        report_warning(LOCATION, "sexp-add-%s-bitmap: '%s' not found!", kind, entry.name);
        return;
    }
    int n = CDR(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    sexp_eval_angles(&entry.ang, &n, &is_nan, &is_nan_forever);
    if (is_nan || is_nan_forever) {
        return;
    }
    if (sun) {
        int scale = 0;
        if (sexp_eval_next_number(n, is_nan, is_nan_forever, scale) < 1 || is_nan || is_nan_forever) {
            return;
        }
        // A sun has one scale in percent for both axes: 250 gives 2.5, while 5 gives 0.05 and is
        // raised to 0.1. Its division counts are fixed at 1.
        entry.scale_x = entry.scale_y = std::clamp(static_cast<float>(scale) / 100.0f, 0.1f, 50.0f);
        entry.div_x = entry.div_y = 1;
    } else {
        int sx = 0;
        int sy = 0;
        int dx = 0;
        int dy = 0;
        // A bitmap needs two scales and then two division counts; a short list fails the count
        // checks and adds nothing.
        if (sexp_eval_two_numbers(n, is_nan, is_nan_forever, sx, sy) < 2 ||
            sexp_eval_two_numbers(n, is_nan, is_nan_forever, dx, dy) < 2 || is_nan || is_nan_forever) {
            return;
        }
        // Percent again, with a lower ceiling than a sun has: 2500 gives 25.0 and is cut to 18.0.
        // The division counts stay within 1 to 5, so neither can be zero.
        entry.scale_x = std::clamp(static_cast<float>(sx) / 100.0f, 0.1f, 18.0f);
        entry.scale_y = std::clamp(static_cast<float>(sy) / 100.0f, 0.1f, 18.0f);
        entry.div_x = std::clamp(dx, 1, 5);
        entry.div_y = std::clamp(dy, 1, 5);
    }
    if (n < 0) {
        if (sun) {
            starfield_add_sun(&entry);
        } else {
            starfield_add_bitmap(&entry);
        }
        return;
    }
    // The variable is checked before the add, so naming something that is not a number variable
    // also keeps the bitmap or sun from appearing.
    const int variable = node_variable_index(n);
    if (variable < 0 || !(Sexp_variables[static_cast<std::size_t>(variable)].type & SEXP_VARIABLE_NUMBER)) {
        report_warning(LOCATION, "sexp-add-%s-bitmap: Variable %s must be a number variable!", kind,
                       variable >= 0 ? Sexp_variables[static_cast<std::size_t>(variable)].variable_name : CTEXT(n));
        return;
    }
    int slot = sun ? starfield_add_sun(&entry) : starfield_add_bitmap(&entry);
    if (slot < 0) {
        report_warning(LOCATION, "Unable to add %s: '%s'!", sun ? "sun" : "starfield bitmap", entry.name);
        slot = 0;
    }
    char text[TOKEN_LENGTH];
    std::snprintf(text, sizeof(text), "%d", slot);
    sexp_variable_set_value(variable, text);
}

// Removes by slot number, counted from 0 separately for suns and bitmaps. A negative or unreadable
// slot is ignored in silence, while one at or past the count warns: with 3 entries, slot 3 is
// refused.
void sexp_remove_background_bitmap(int node, bool sun)
{
    int slot = 0;
    if (!read_number(node, slot) || slot < 0) {
        return;
    }
    const int count = starfield_entry_count(sun, false);
    if (slot < count) {
        starfield_remove_entry(slot, sun);
    } else {
        report_warning(LOCATION, "remove-%s-bitmap: slot %d does not exist. Slot must be less than %d.",
                       sun ? "sun" : "background", slot, count);
    }
}

// Formulas number the backgrounds from 1, the vector from 0, so 1 loads entry 0. Numbers below 1
// or past the last background change nothing and give no message.
void sexp_change_background(int node)
{
    int n = 0;
    if (!read_number(node, n) || n < 1) {
        return;
    }
    if (n - 1 < static_cast<int>(Starfield_backgrounds.size())) {
        starfield_load_background(n - 1);
    }
}

// A positive number sets the subspace flag, and zero or a negative one clears it. An unreadable
// number leaves the flag alone.
void sexp_mission_set_subspace(int node)
{
    int n = 0;
    if (!read_number(node, n)) {
        return;
    }
    The_mission.flags.set(Mission::Spec_Flags::Inside_subspace, n > 0);
}

// Switches the mission flag, the nebula render mode and the starfield together, since the three
// have to agree. The mode is chosen before the starfield is told of the change.
void sexp_mission_set_nebula(int node)
{
    int n = 0;
    if (!read_number(node, n)) {
        return;
    }
    const bool on = n > 0;
    The_mission.flags.set(Mission::Spec_Flags::Full_nebula, on);
    if (on) {
        // This renderer draws the nebula through a skybox model that wears the current nebula
        // texture, turned to the identity orientation. The other branch needs just the mode.
        if (Kest_running) {
            Neb2_render_mode = NEB2_RENDER_POF;
            starfield_set_skybox_model("spherec.pof", Neb2_texture_name, 0x1C0100);
            starfield_set_skybox_orientation(&vmd_identity_matrix);
        } else {
            Neb2_render_mode = NEB2_RENDER_HTL;
        }
    } else {
        Neb2_render_mode = NEB2_RENDER_NONE;
    }
    starfield_set_nebula(on);
}

// Outside a full nebula the request is dropped without a message. sexp_nebula_change_pattern
// follows the same rule, so the nebula has to be switched on before either has an effect.
void sexp_nebula_change_storm(int node)
{
    if (node >= 0 && The_mission.flags[Mission::Spec_Flags::Full_nebula]) {
        nebula_storm_select(CTEXT(node));
    }
}

void sexp_nebula_change_pattern(int node)
{
    if (node < 0 || !The_mission.flags[Mission::Spec_Flags::Full_nebula]) {
        return;
    }
    // The name has to be in the shared buffer before nebula_level_init runs.
    // sexp_mission_set_nebula reads the same buffer for its skybox, so the pattern chosen here is
    // also used there later.
    std::snprintf(Neb2_texture_name, NAME_LENGTH, "%s", CTEXT(node));
    nebula_level_init();
}

void sexp_nebula_toggle_poof(int node)
{
    if (node < 0) {
        return;
    }
    const char* name = CTEXT(node);
    for (int i = 0; i < Neb2_poof_count; ++i) {
        // The position of the matching file name is also its bit in Neb2_poof_flags: the poof at
        // index 3 is switched through mask 8. Case is ignored, the first match ends the search,
        // and an unknown name changes nothing.
        if (stricmp_ascii(Neb2_poof_filenames[i], name) == 0) {
            if (node_is_true(CDR(node))) {
                Neb2_poof_flags |= 1 << i;
            } else {
                Neb2_poof_flags &= ~(1 << i);
            }
            return;
        }
    }
}

int sexp_game_sound(int node)
{
    if (node < 0) {
        return -1;
    }
    const bool call = CAR(node) >= 0;
    const bool variable = (Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF) != 0;
    if (!call && !variable) {
        const char* name = CTEXT(node);
        if (std::strcmp(name, "<none>") == 0) {
            return -1;
        }
        const int index = gamesnd_lookup_by_name(name, Snds);
        if (index < 0) {
            report_warning(LOCATION, "unrecognized sound name \"%s\"!", name);
        }
        return index;
    }
    int number = 0;
    if (!read_number(node, number)) {
        return -1;
    }
    // A computed number is looked up as text, so 42 searches for the entry called "42" and is not
    // used as an index. Unlike the name route, a miss here is silent.
    char text[TOKEN_LENGTH];
    std::snprintf(text, sizeof(text), "%i", number);
    return gamesnd_lookup_by_name(text, Snds);
}

// Opens a warp hole at one point, facing another. Arguments are read and checked in order and the
// fireball is spawned at the very end, so a refusal on the way creates nothing.
void sexp_warp_effect(int node)
{
    int values[8];
    int n = node;
    // Eight numbers must be readable: the origin, the target point, the radius and the duration in
    // seconds. Durations below 4 are raised to 4.
    for (int& v : values) {
        if (!read_number(n, v)) {
            return;
        }
        n = CDR(n);
    }
    vec3d origin;
    origin.x = static_cast<float>(values[0]);
    origin.y = static_cast<float>(values[1]);
    origin.z = static_cast<float>(values[2]);
    vec3d target;
    target.x = static_cast<float>(values[3]);
    target.y = static_cast<float>(values[4]);
    target.z = static_cast<float>(values[5]);
    const float radius = static_cast<float>(values[6]);
    float duration = static_cast<float>(values[7]);
    if (duration < 4.0f) {
        duration = 4.0f;
    }
    const int open_sound = sexp_game_sound(n);
    n = CDR(n);
    const int close_sound = sexp_game_sound(n);
    n = CDR(n);
    if (n < 0) {
        return;
    }
    static const int small_map[] = {1, 2};
    const int type =
        effect_fireball_type(n, small_map, 2, "warp-effect fireball type is out of range; quitting the warp...\n",
                             "unrecognized fireball entry '%s'; quitting the warp...\n");
    if (type < 0) {
        return;
    }
    n = CDR(n);
    int shape = 0;
    if (!read_number(n, shape)) {
        return;
    }
    int flags = 0;
    // Shape 0 passes flag value 16 and shape 1 passes 24, which is 16 with bit 8 added. Other
    // shapes are refused.
    if (shape == 0) {
        flags = 16;
    } else if (shape == 1) {
        flags = 24;
    } else {
        report_warning(LOCATION, "warp-effect shape is out of range; quitting the warp...\n");
        return;
    }
    n = CDR(n);
    // -1 for both times means that the formula gave none, and it is passed on as it is. One time
    // in milliseconds serves for opening and closing alike, so 2500 gives 2.5 seconds each; a
    // second one replaces the closing time.
    float open_time = -1.0f;
    float close_time = -1.0f;
    if (n >= 0) {
        int ms = 0;
        if (!read_number(n, ms)) {
            return;
        }
        open_time = close_time = static_cast<float>(ms) / 1000.0f;
        n = CDR(n);
        if (n >= 0) {
            if (!read_number(n, ms)) {
                return;
            }
            close_time = static_cast<float>(ms) / 1000.0f;
        }
    }
    // With a duration of 10, times of 7 and 6 add up to 13, so both become 5. The -1 defaults add
    // up to -2 and pass untouched.
    if (open_time + close_time > duration) {
        report_warning(LOCATION, "Both warp opening and warp closing must occur within the duration of the warp "
                                 "effect.  Adjusting opening and closing durations to fit.");
        open_time = close_time = duration / 2.0f;
    }
    vec3d direction;
    vm_vec_sub(&direction, &target, &origin);
    // Equal points give a zero vector, which has no direction to normalize or to build an
    // orientation from, so the test has to come before both.
    if (std::fabs(direction.x) < 1e-16f && std::fabs(direction.y) < 1e-16f && std::fabs(direction.z) < 1e-16f) {
        report_warning(LOCATION, "error in warp-effect: warp can't point to itself; quitting the warp...\n");
        return;
    }
    vm_vec_normalize(&direction);
    matrix orient;
    vm_vector_2_matrix(&orient, &direction);
    fireball_spawn(&origin, type, FIREBALL_WARP_EFFECT, -1, radius, false, nullptr, duration, -1, &orient, flags,
                   open_sound, close_sound, open_time, close_time);
}

// Builds an explosion from independent pieces: a sound, a fireball, damage with a push, and an EMP
// burst. The arguments are read before the first piece starts, so an unreadable EMP number cancels
// the whole explosion instead of leaving half of it.
void sexp_explosion_effect(int node)
{
    int values[9];
    int n = node;
    for (int& v : values) {
        if (!read_number(n, v)) {
            return;
        }
        n = CDR(n);
    }
    vec3d origin;
    origin.x = static_cast<float>(values[0]);
    origin.y = static_cast<float>(values[1]);
    origin.z = static_cast<float>(values[2]);
    const float damage = static_cast<float>(values[3]);
    const float blast = static_cast<float>(values[4]);
    const float size = static_cast<float>(values[5]);
    const float inner = static_cast<float>(values[6]);
    const float outer = static_cast<float>(values[7]);
    const float speed = static_cast<float>(values[8]);
    if (n < 0) {
        return;
    }
    static const int small_map[] = {FIREBALL_EXPLOSION_MEDIUM, FIREBALL_EXPLOSION_LARGE1, FIREBALL_EXPLOSION_LARGE2};
    const int type = effect_fireball_type(n, small_map, 3,
                                          "explosion-effect fireball type is out of range; quitting the explosion...\n",
                                          "unrecognized fireball entry '%s'; quitting the explosion...\n");
    if (type < 0) {
        return;
    }
    n = CDR(n);
    const int sound = sexp_game_sound(n);
    n = CDR(n);
    int emp_intensity = 0;
    int emp_duration = 0;
    bool emp_full_time = false;
    if (n >= 0) {
        if (!read_number(n, emp_intensity)) {
            return;
        }
        n = CDR(n);
        if (n >= 0) {
            if (!read_number(n, emp_duration)) {
                return;
            }
            n = CDR(n);
            if (n >= 0) {
                emp_full_time = node_is_true(n);
            }
        }
    }

    if (sound >= 0) {
        snd_play_positional(&Snds[static_cast<std::size_t>(sound)], &origin, &View_position);
    }
    // A zero size, inner radius or outer radius suppresses the fireball alone; the damage and EMP
    // steps below still run.
    if (size != 0.0f && inner != 0.0f && outer != 0.0f) {
        fireball_spawn(&origin, type,
                       type == FIREBALL_EXPLOSION_MEDIUM ? FIREBALL_MEDIUM_EXPLOSION : FIREBALL_LARGE_EXPLOSION, -1,
                       size);
    }
    if (damage != 0.0f || blast != 0.0f) {
        // With a positive speed a shockwave is spawned to carry the damage and blast. Otherwise
        // the loop below hits everything in reach at once, in this call.
        if (speed > 0.0f) {
            shockwave_settings settings;
            shockwave_settings_defaults(&settings);
            settings.inner_rad = inner;
            settings.outer_rad = outer;
            settings.damage = damage;
            settings.blast = blast;
            settings.speed = speed;
            float* rot[3] = {&settings.rot_angles.p, &settings.rot_angles.b, &settings.rot_angles.h};
            for (float* angle : rot) {
                int r = 0;
                do {
                    // The mask keeps 0 to 32767 and the top value is drawn again, so the fraction
                    // stays below 1 and the angle below 6.2517695.
                    r = std::rand() & 0x7FFF;
                } while (r == 0x7FFF);
                *angle = static_cast<float>(r) / 32767.0f * 6.2517695f;
            }
            shockwave_spawn(-1, &origin, &settings, 0);
        } else {
            for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
                if (objp->type != OBJ_SHIP && objp->type != OBJ_ASTEROID) {
                    continue;
                }
                if (objp->type == OBJ_SHIP &&
                    Ship_info[Ships[objp->instance].ship_info_index].flags[Ship::Class_Flags::Navbuoy]) {
                    continue;
                }
                // The distance runs to the object's centre, so a large ship whose hull reaches
                // into the radius is still skipped when its centre lies outside.
                const float dist = vm_vec_dist(&origin, &objp->pos);
                if (dist > outer) {
                    continue;
                }
                float hit = damage;
                if (dist > inner && outer > inner) {
                    // Damage is full up to the inner radius and falls in a straight line to 0 at
                    // the outer one. With damage 200, inner 100 and outer 300, a ship at 150 takes
                    // 200 * (1 - 50 / 200) = 150. The outer > inner test also keeps the divisor
                    // above zero.
                    hit = damage * (1.0f - (dist - inner) / (outer - inner));
                }
                if (objp->type == OBJ_ASTEROID) {
                    asteroid_take_hit(objp, nullptr, nullptr, hit);
                    continue;
                }
                ship_apply_blast_damage(objp, nullptr, &origin, hit);
                vec3d offset;
                vm_vec_sub(&offset, &objp->pos, &origin);
                // A ship exactly at the origin has taken its damage, but there is no direction to
                // push it in.
                if (std::fabs(offset.x) < 1e-16f && std::fabs(offset.y) < 1e-16f && std::fabs(offset.z) < 1e-16f) {
                    continue;
                }
                vec3d impulse = offset;
                vm_vec_normalize(&impulse);
                // The push has the full blast strength wherever the ship is within the outer
                // radius; the falloff above applies to damage alone. Docked ships are pushed
                // through the docking code, not through their own physics.
                vm_vec_scale(&impulse, blast);
                if (object_is_docked(objp)) {
                    dock_whack_docked_object(&impulse, &offset, objp);
                } else {
                    physics_apply_whack(&impulse, &offset, &objp->phys_info, &objp->orient,
                                        &objp->phys_info.inverse_inertia);
                }
            }
        }
    }
    // The burst needs both a strength and a duration, and it reuses the explosion's inner and
    // outer radius. It does not depend on damage or blast being set.
    if (emp_intensity != 0 && emp_duration != 0) {
        emp_burst_apply(&origin, inner, outer, static_cast<float>(emp_intensity), static_cast<float>(emp_duration),
                        emp_full_time);
    }
}

// Overrides single values of a ship's death explosion. The first override starts from the class's
// values, so options that are not named keep them; later calls change just what they name.
void sexp_set_explosion_option(int node)
{
    ship_registry_record* entry = present_entry(node);
    if (entry == nullptr) {
        return;
    }
    ship* shipp = entry->shipp;
    const shockwave_settings& cls = Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].shockwave;
    if (!shipp->use_special_explosion) {
        shipp->special_exp_damage = static_cast<int>(cls.damage);
        shipp->special_exp_blast = static_cast<int>(cls.blast);
        shipp->special_exp_inner = static_cast<int>(cls.inner_rad);
        shipp->special_exp_outer = static_cast<int>(cls.outer_rad);
        shipp->special_exp_shockwave_speed = static_cast<int>(cls.speed);
        shipp->use_shockwave = shipp->special_exp_shockwave_speed > 0;
        shipp->special_exp_death_roll_time = 0;
        shipp->use_special_explosion = true;
    }
    static const char* const options[] = {"damage",       "blast",           "inner radius",
                                          "outer radius", "shockwave speed", "death roll time"};
    // The arguments come in pairs of option name and value. A pair with an unknown name or
    // unreadable value is skipped and the following pairs still count, but a name without a value
    // node ends the list.
    for (int n = CDR(node); n >= 0; n = CDR(CDR(n))) {
        const int value_node = CDR(n);
        int option = -1;
        for (int i = 0; i < 6; ++i) {
            if (std::strcmp(CTEXT(n), options[i]) == 0) {
                option = i;
                break;
            }
        }
        int value = 0;
        if (option < 0 || !read_number(value_node, value)) {
            if (value_node < 0) {
                break;
            }
            continue;
        }
        // A value from a variable may be negative; it counts as none.
        value = std::max(value, 0);
        switch (option) {
        case 0:
            shipp->special_exp_damage = value;
            break;
        case 1:
            shipp->special_exp_blast = value;
            break;
        case 2:
            shipp->special_exp_inner = value;
            break;
        case 3:
            shipp->special_exp_outer = value;
            break;
        case 4:
            shipp->special_exp_shockwave_speed = value;
            shipp->use_shockwave = value > 0;
            break;
        default:
            shipp->special_exp_death_roll_time = value;
            // A ship that is already dying has its death time set anew, counted from now. Values
            // of 0 and 1 leave the running time as it is.
            if (shipp->flags[Ship::Ship_Flags::Dying] && value >= 2) {
                shipp->final_death_time = stamp_from_now(value);
            }
            break;
        }
    }
    // Values that match the class again make the override pointless, so it is dropped and the
    // fields go back to -1. The class values are cut to integers exactly as when they were copied
    // in: 37.5 became 37 and has to be compared as 37. This also undoes the copy when no pair was
    // accepted.
    if (shipp->special_exp_damage == static_cast<int>(cls.damage) &&
        shipp->special_exp_blast == static_cast<int>(cls.blast) &&
        shipp->special_exp_inner == static_cast<int>(cls.inner_rad) &&
        shipp->special_exp_outer == static_cast<int>(cls.outer_rad) &&
        shipp->special_exp_shockwave_speed == static_cast<int>(cls.speed) && shipp->special_exp_death_roll_time == 0) {
        shipp->use_special_explosion = false;
        shipp->special_exp_damage = shipp->special_exp_blast = -1;
        shipp->special_exp_inner = shipp->special_exp_outer = -1;
        shipp->special_exp_shockwave_speed = -1;
        shipp->use_shockwave = false;
    }
}
