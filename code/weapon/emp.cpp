/*
 * Applies electromagnetic bursts to missiles, ships and turrets, and garbles the player's HUD
 * texts while the interference lasts. A burst marks missiles as killed, then walks the ships:
 * smaller ones pass through emp_disturb_ai_targeting, and the player's own ship also starts the
 * HUD effect, while big ones have their turrets disrupted one by one. The HUD side shares one
 * intensity, used as a probability for hiding, replacing and scrambling, and one record per text
 * group that holds a replacement until its time stamp passes. Multiplayer clients handle the
 * missiles of a burst but skip its ships.
 */
#include "weapon/emp.h"

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "ai/ai.h"
#include "ai/aitarget.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "hud/hud.h"
#include "math/random.h"
#include "network/multi.h"
#include "network/multi_msgs_events.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "ship/ship_lookup.h"
#include "weapon/weapon.h"

#include <algorithm>

#include <cstring>

namespace {
void emp_clear_gauge_texts();
void copy_text(char* dest, const char* src);
} // namespace

float Emp_hud_intensity = 0.0f;
emp_gauge_text Emp_gauge_texts[NUM_TEXT_STAMPS];

void emp_hud_level_reset()
{
    Emp_hud_intensity = 0.0f;
    emp_clear_gauge_texts();
}

bool emp_hud_effect_active()
{
    return Emp_hud_intensity > 0.0f;
}

bool emp_gauge_visible_roll()
{
    if (!emp_hud_effect_active()) {
        return true;
    }
    // At intensity 0.3 a gauge is drawn on about 70 percent of the calls. Each call rolls again,
    // so gauges flicker.
    return rand_float01() > Emp_hud_intensity;
}

void emp_jitter_position(int* x, int* y)
{
    if (!emp_hud_effect_active()) {
        return;
    }
    // At intensity 0.5 the reach is 4 pixels either way. The casts cut toward zero, so below an
    // intensity of 0.125 the text does not move.
    const float reach = 8.0f * Emp_hud_intensity;
    *x += static_cast<int>(rand_float_range(-reach, reach));
    *y += static_cast<int>(rand_float_range(-reach, reach));
}

namespace {

constexpr float EMP_SATURATION = 500.0f;
constexpr float EMP_SATURATED = 499.0f;
constexpr float EMP_MAX_TIME = 29.9f;
constexpr int EMP_BIG_SHIP_TURRET_MS = 7500;

// Characters that garbled HUD text is made of: 50 of them.
constexpr char Emp_random_chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()-+=?";
// Ties the table to the literal 50 that emp_scramble_characters multiplies by; a change in its
// length has to be made in both places.
static_assert(sizeof(Emp_random_chars) - 1 == 50, "fifty garbling characters");

// A stored intensity grown by units, saturating at 499 units.
float emp_add_units(float current, float units)
{
    // Stored intensities are fractions of 500 units. A stopped effect holds -1, which counts as 0
    // here so that it does not eat into the new hit. For example, 0.4 grown by 150 units gives 200
    // + 150 = 350, stored as 0.7.
    float sum = std::max(0.0f, current) * EMP_SATURATION + units;
    if (sum >= EMP_SATURATION) {
        // Reaching 500 drops the sum to 499, which is stored as 0.998, so the result stays below
        // 1.
        sum = EMP_SATURATED;
    }
    return sum / EMP_SATURATION;
}

void emp_clear_gauge_texts()
{
    for (emp_gauge_text& record : Emp_gauge_texts) {
        record = emp_gauge_text();
    }
}

void copy_text(char* dest, const char* src)
{
    // strncpy leaves the end open when the source fills the whole count, so the last byte is set
    // by hand. Longer texts are cut to 255 characters.
    std::strncpy(dest, src, EMP_GAUGE_TEXT_LEN - 1);
    dest[EMP_GAUGE_TEXT_LEN - 1] = '\0';
}

void emp_make_replacement(emp_gauge_text& record, const char* text, int group)
{
    // The group picks the kind of replacement: 0 to 5 get a random weapon name, 6 to 8 a ship
    // name, 9 a blank, and the rest their own text with characters scrambled. Group -1 is dealt
    // with by the caller and does not get here.
    if (group <= 5) {
        std::vector<int> allowed;
        for (int i = 0; i < weapon_info_size(); ++i) {
            if (Weapon_info[static_cast<std::size_t>(i)].wi_flags[Weapon::Info_Flags::Player_allowed]) {
                allowed.push_back(i);
            }
        }
        // With no weapon to pick from, the record keeps the text it had, which is empty after a
        // clear. The test also keeps the modulo below from dividing by zero. The ship branch
        // likewise leaves the record alone when no ship is found.
        if (!allowed.empty()) {
            const int pick = allowed[static_cast<std::size_t>(kest_rand()) % allowed.size()];
            copy_text(record.text, weapon_display_name(&Weapon_info[static_cast<std::size_t>(pick)]));
        }
    } else if (group <= 8) {
        const int shipnum = ship_pick_random();
        if (shipnum >= 0) {
            copy_text(record.text, ship_display_name(&Ships[shipnum]));
        }
    } else if (group == 9) {
        record.text[0] = '\0';
    } else {
        copy_text(record.text, text);
        emp_scramble_characters(record.text);
    }
}

} // namespace

void emp_scramble_characters(char* text)
{
    const std::size_t len = std::strlen(text);
    // Written as i + 1 < len because len - 1 would wrap around for an empty text.
    for (std::size_t i = 0; i + 1 < len; ++i) {
        if (Emp_hud_intensity > rand_float01()) {
            // Scales the roll to a table index: 0.5 gives 25, the letter Z.
            text[i] = Emp_random_chars[static_cast<int>(rand_float01() * 50.0f)];
        }
    }
}

// Works in place and may copy a whole record back, so text must point to a buffer of at least
// EMP_GAUGE_TEXT_LEN bytes, however short its content is.
void emp_scramble_gauge_text(char* text, int group)
{
    if (!emp_hud_effect_active()) {
        return;
    }
    // The stronger the interference, the more often a text is hit; at 0.3 about 70 percent of the
    // calls leave it as it is.
    if (rand_float01() > Emp_hud_intensity) {
        return;
    }
    Assertion(group >= -1 && group < NUM_TEXT_STAMPS, "(gauge_id >= EG_NULL) && (gauge_id < NUM_TEXT_STAMPS)");
    if (group < -1 || group >= NUM_TEXT_STAMPS) {
        return;
    }
    if (group == -1) {
        text[0] = '\0';
        return;
    }
    // These two groups keep their text whatever the intensity.
    if (group == 19 || group == 21) {
        return;
    }
    emp_gauge_text& record = Emp_gauge_texts[group];
    // A replacement still running is shown again, so it holds still for a while instead of
    // changing on each draw, even if the caller's text has changed since.
    if (record.text_stamp != -1 && !stamp_passed(record.text_stamp)) {
        std::strcpy(text, record.text);
        return;
    }
    emp_make_replacement(record, text, group);
    // Stronger interference shortens the upper limit, so replacements change faster. At intensity
    // 0.2 it is 600, giving a hold of 100 to 600 ms.
    const float longest = (1.0f - Emp_hud_intensity) * 750.0f;
    record.text_stamp = stamp_from_now(static_cast<int>(rand_float_range(100.0f, longest)));
    std::strcpy(text, record.text);
}

void emp_hud_effect_start(float intensity)
{
    Emp_hud_intensity = emp_add_units(Emp_hud_intensity, intensity);
    if (Player_ai != nullptr) {
        Player_ai->target_objnum = -1;
    }
    hud_lock_clear(1.0f);
    // Forgets replacements from an earlier hit, so each group makes a new one the next time it is
    // struck.
    emp_clear_gauge_texts();
    hud_text_flash_start("Emp", 5000, 200);
}

void emp_hud_effect_stop()
{
    // Any value not above 0 counts as inactive, and emp_add_units treats this one as 0 when a new
    // hit arrives.
    Emp_hud_intensity = -1.0f;
}

float emp_hud_intensity_get()
{
    return Emp_hud_intensity;
}

void emp_disturb_ai_targeting(object* ship_objp, float intensity, float time)
{
    Assertion(ship_objp != nullptr && ship_objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
    if (ship_objp == nullptr || ship_objp->type != OBJ_SHIP) {
        return;
    }
    Assertion(ship_objp->instance >= 0, "ship_objp->instance >= 0");
    if (ship_objp->instance < 0 || ship_objp->instance >= MAX_SHIPS) {
        return;
    }
    ship& shipp = Ships[ship_objp->instance];
    const float new_intensity = emp_add_units(shipp.emp_intensity, intensity);
    // A burst reaching a ship with a factor of exactly 0 brings nothing: the
    // intensity stays and the decrement is left as it was.
    if (intensity > 0.0f || time > 0.0f) {
        shipp.emp_intensity = new_intensity;
        // Limits the duration, then spreads the whole intensity over it: 250 units on an
        // unaffected ship give 0.5, and over 10 seconds the decrement is 0.05 per second. A time
        // of 0 skips the division and keeps the old decrement.
        const float capped = time >= 30.0f ? EMP_MAX_TIME : time;
        if (capped > 0.0f) {
            shipp.emp_decay = new_intensity / capped;
        }
    }
    // Clients have stored the intensity and decrement by now, but leave the AI's targets alone.
    if (MULTIPLAYER_CLIENT) {
        return;
    }
    Assertion(shipp.ai_index >= 0, "shipp->ai_index >= 0");
    if (shipp.ai_index < 0 || shipp.ai_index >= MAX_AI_INFO) {
        return;
    }
    ai_set_target_object(&Ai_info[shipp.ai_index], -1);
    ai_set_target_subsystem(&Ai_info[shipp.ai_index], nullptr, -1);
}

void emp_burst_apply(const vec3d* pos, float inner_rad, float outer_rad, float intensity, float time,
    bool same_time_for_big)
{
    // The list is circular with its head as a sentinel, so coming back to the head ends the walk.
    // Missiles are only flagged here, not removed, which keeps the links valid during the loop.
    for (missile_obj* node = Missile_obj_list.next; node != nullptr && node != &Missile_obj_list;
         node = node->next) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS) {
            continue;
        }
        object* target = &Objects[node->objnum];
        if (target->type != OBJ_WEAPON) {
            continue;
        }
        Assertion(target->instance >= 0, "target->instance >= 0");
        if (target->instance < 0 || target->instance >= MAX_WEAPONS) {
            continue;
        }
        weapon& wp = Weapons[target->instance];
        Assertion(wp.weapon_info_index >= 0, "Weapons[target->instance].weapon_info_index >= 0");
        if (wp.weapon_info_index < 0 || wp.weapon_info_index >= weapon_info_size()) {
            continue;
        }
        const weapon_info& wi = Weapon_info[static_cast<std::size_t>(wp.weapon_info_index)];
        // Weapons that cannot be shot down, with less than 1 hit point, survive the burst, as do
        // classes that carry the exemption flag.
        if (wi.weapon_hitpoints < 1 || wi.wi_flags[Weapon::Info_Flags::No_emp_kill]) {
            continue;
        }
        if (vm_vec_dist(&target->pos, pos) <= 0.25f * outer_rad) {
            wp.weapon_flags |= WF_EMP_KILLED;
            log_printf_category("General", "EMP killing weapon\n");
        }
    }

    if (MULTIPLAYER_CLIENT) {
        return;
    }

    for (ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list;
         node = node->next) {
        if (node->objnum < 0 || node->objnum >= MAX_OBJECTS) {
            continue;
        }
        object* objp = &Objects[node->objnum];
        Assertion(objp->instance >= 0, "Objects[so->objnum].instance >= 0");
        if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
            continue;
        }
        ship& shipp = Ships[objp->instance];
        Assertion(shipp.ship_info_index >= 0, "Ships[Objects[so->objnum].instance].ship_info_index >= 0");
        if (shipp.ship_info_index < 0 || shipp.ship_info_index >= static_cast<int>(Ship_info.size())) {
            continue;
        }
        const ship_info* sip = &Ship_info[static_cast<std::size_t>(shipp.ship_info_index)];
        if (!ship_class_is_big_or_huge(sip)) {
            const float dist = vm_vec_dist(&objp->pos, pos);
            if (dist > outer_rad) {
                continue;
            }
            // Full strength inside the inner radius. Beyond it the fall-off is measured from the
            // centre, so strength drops at once at the inner edge. With radii 50 and 200, a
            // distance of 100 and a resistance of 0.1, the factor is 1 - 0.5 - 0.1 = 0.4, which
            // turns 300 units and 10 seconds into 120 units and 4 seconds.
            float factor = dist < inner_rad ? 1.0f : 1.0f - dist / outer_rad;
            factor -= sip->emp_resistance_mod;
            // A negative factor would lower an intensity the ship already has, so such ships are
            // skipped. Exactly 0 goes on: it adds no intensity, but the target is still lost.
            if (factor < 0.0f) {
                continue;
            }
            const float scaled_intensity = factor * intensity;
            const float scaled_time = factor * time;
            log_printf_category(
                "General", "EMP effect s : %f, i : %f, t : %f\n", factor, scaled_intensity, scaled_time);
            // A standalone server has no HUD of its own to disturb.
            if (objp == Player_obj && !(Game_mode & GM_STANDALONE_SERVER)) {
                emp_hud_effect_start(scaled_intensity);
            }
            if (MULTIPLAYER_MASTER) {
                multi_send_emp_effect(objp, scaled_intensity, scaled_time);
            }
            emp_disturb_ai_targeting(objp, scaled_intensity, scaled_time);
            continue;
        }
        // Big ships get no intensity and their AI keeps its target; the burst only costs them
        // turret time.
        const float base_ms = same_time_for_big ? time * 1000.0f : static_cast<float>(EMP_BIG_SHIP_TURRET_MS);
        for (ship_subsys* ss = shipp.subsys_list.next; ss != nullptr && ss != &shipp.subsys_list; ss = ss->next) {
            const subsystem_definition* def = ss->system_info;
            if (def == nullptr || def->type != SUBSYSTEM_TURRET) {
                continue;
            }
            vec3d turned;
            vec3d world;
            // Turns the turret's place in the model into a world position, so each turret has its
            // own distance and one burst may disrupt only the near side of a ship.
            vm_vec_rotate_transposed(&turned, &def->pnt, &objp->orient);
            vm_vec_add(&world, &turned, &objp->pos);
            const float dist = vm_vec_dist(&world, pos);
            if (dist > outer_rad) {
                continue;
            }
            float factor = dist < inner_rad ? 1.0f : 1.0f - dist / outer_rad;
            factor -= sip->emp_resistance_mod;
            if (factor < 0.0f) {
                continue;
            }
            // A factor of 0.4 gives 3000 ms from the fixed 7500, or 4000 ms when a burst time of
            // 10 seconds is used instead.
            ship_subsys_set_disrupted(ss, static_cast<int>(factor * base_ms));
            log_printf_category("General", "EMP disrupting subsys %s on ship %s (%f, %f)\n", def->name,
                shipp.ship_name, factor, factor * base_ms);
        }
    }
}

namespace {

void emp_dc_zap()
{
    QRT_string name;
    if (!console_maybe_read_string(name)) {
        return;
    }
    const int shipnum = ship_name_lookup(name.c_str(), true);
    if (shipnum < 0) {
        return;
    }
    // 500 units saturate whatever the ship had before. The HUD effect is not started here, even
    // for the player's own ship.
    emp_disturb_ai_targeting(&Objects[Ships[shipnum].objnum], 500.0f, 10.0f);
}

} // namespace

console_command Emp_dc_zap("zap", "zap a ship with an EMP effect", emp_dc_zap);

void emp_draw_hud_string(int x, int y, int group, const char* text)
{
    // A private copy, because scrambling writes in place and the caller's text is const. Its size
    // also meets what emp_scramble_gauge_text needs.
    char buffer[EMP_GAUGE_TEXT_LEN];
    copy_text(buffer, text);
    // Leaves before the scrambling, so an empty text is not given a replacement.
    if (buffer[0] == '\0') {
        return;
    }
    if (emp_hud_effect_active()) {
        emp_scramble_gauge_text(buffer, group);
        emp_jitter_position(&x, &y);
    }
    gr_string(static_cast<float>(x), static_cast<float>(y), buffer, RESIZE_STRETCH);
}
