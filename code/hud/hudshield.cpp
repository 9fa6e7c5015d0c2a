/*
 * Shows shield and hull state for the player's ship and the target, and carries out the commands
 * that equalize or shift shield strength. A hit arrives through hud_shield_quadrant_hit(), which
 * starts a timer in one of the two shared Shield_hit_data records; the gauges read those timers
 * when they draw, to pick flash colours and frames. A record has one slot per quadrant and a last
 * one for the hull, so it must be sized for its ship before a slot is set. Slots follow the
 * display order, which for ships without model point shields differs from the quadrant numbering.
 */
#include "hud/hudshield.h"

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "graphics/gr_aliases.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "hud/hud.h"
#include "hud/hudescort.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

shield_hit_info Shield_hit_data[2];
// Swaps 0 and 1 and leaves 2 and 3, so it is its own inverse: the same table turns a quadrant into
// a display position and a position back into a quadrant.
const int Quadrant_display_order[4] = {1, 0, 2, 3};

namespace {

constexpr int Shield_hit_ms = 300;
constexpr int Mini_popup_ms = 4000;
constexpr int Shield_penalty_ms = 1000;
constexpr float Shield_penalty = 0.02f;
constexpr float Shield_augment_rate = 0.083f;
constexpr int Game_sound_shield_equalize = 43;

// Checks type, instance and class index before reading the flag, so after a true result a caller
// may index Ships and Ship_info directly.
bool point_shields(const object* objp)
{
    if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return false;
    }
    const int sclass = Ships[objp->instance].ship_info_index;
    return sclass >= 0 && sclass < static_cast<int>(Ship_info.size()) &&
           Ship_info[sclass].flags[Ship::Class_Flags::Model_point_shields];
}

} // namespace

void hud_shield_hit_reset(const object* objp, shield_hit_info* shi)
{
    shi->hull_hit_index = objp != nullptr ? objp->n_quadrants : 0;
    if (shi->hull_hit_index < 0) {
        shi->hull_hit_index = 0;
    }
    // Four quadrants give a hull_hit_index of 4 and five slots, 0 to 3 for the shield and 4 for
    // the hull. A null object leaves just the hull slot.
    shi->slot_count = shi->hull_hit_index + 1;
    // Zero milliseconds ahead, so a fresh record has no flash running.
    shi->hit_until.assign(static_cast<std::size_t>(shi->slot_count), stamp_from_now(0));
    shi->next_flash.assign(static_cast<std::size_t>(shi->slot_count), stamp_from_now(0));
    shi->show_bright = 0;
}

void hud_shield_hit_timers_reset(const object* objp)
{
    hud_shield_hit_reset(objp, &Shield_hit_data[SHIELD_HIT_TARGET]);
}

// A negative quadrant means a hull hit. Only the target and the player's ship have a record; a hit
// on another ship still flashes the escort list, where the game mode allows it, and starts the
// mini icon's popup.
void hud_shield_quadrant_hit(object* objp, int quadrant)
{
    if ((Game_mode & GM_STANDALONE_SERVER) != 0) {
        return;
    }
    Assertion(objp != nullptr, "hud_shield_quadrant_hit() called with a NULL objp; get a coder!\n");
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    if ((Game_mode & GM_MULTIPLAYER) == 0 || (Netgame.type_flags & NG_TYPE_DOGFIGHT) == 0) {
        escort_flash_on_hit(OBJ_INDEX(objp));
    }
    hud_gauge_popup_start(HUD_TARGET_MINI_ICON, Mini_popup_ms);

    shield_hit_info* shi = nullptr;
    // The target is tested first, so a player ship that is also the target is recorded as the
    // target.
    if (Player_ai != nullptr && Player_ai->target_objnum == OBJ_INDEX(objp)) {
        shi = &Shield_hit_data[SHIELD_HIT_TARGET];
    } else if (objp == Player_obj) {
        shi = &Shield_hit_data[SHIELD_HIT_PLAYER];
    } else {
        return;
    }
    // The target may have been set without the HUD's targeting (an order, a
    // script), which resizes the record; a record sized for another ship is
    // sized for this one before it takes the hit.
    const int quadrants = std::max(objp->n_quadrants, 0);
    if (shi->hull_hit_index != quadrants || shi->slot_count != quadrants + 1 ||
        shi->hit_until.size() != static_cast<std::size_t>(quadrants + 1)) {
        hud_shield_hit_reset(objp, shi);
    }
    const char* name = Ships[objp->instance].ship_name;
    Assertion(!shi->hit_until.empty(), "Shield hit info object for object '%s' has a size %zu shield_hit_timers; get a coder!\n",
        name, shi->hit_until.size());
    Assertion(shi->hull_hit_index < static_cast<int>(shi->hit_until.size()),
        "Shield hit info object for object '%s' has a hull_hit_index of %d (should be between 0 and %zu); get a coder!\n",
        name, shi->hull_hit_index, shi->hit_until.size());

    if (quadrant >= 0) {
        int slot = quadrant;
        if (!point_shields(objp)) {
            // Quadrant 0 goes to slot 1 and quadrant 1 to slot 0, matching the positions in which
            // showShields() draws them. Point shields keep their own number.
            slot = quadrant < 4 ? Quadrant_display_order[quadrant] : quadrant;
        }
        Assertion(slot < shi->hull_hit_index,
            "Shield hit info object for object '%s' hit on quadrant #%d, despite having a hull_hit_index of %d; get a coder!\n",
            name, slot, shi->hull_hit_index);
        if (slot < shi->hull_hit_index) {
            shi->hit_until[static_cast<std::size_t>(slot)] = stamp_from_now(Shield_hit_ms);
        }
    } else {
        hud_targetbox_flash_hull();
        shi->hit_until[static_cast<std::size_t>(shi->hull_hit_index)] = stamp_from_now(Shield_hit_ms);
    }
}

// Equalizes on each call but passes the 0.02 penalty at most once in 1000 ms: a second call 400 ms
// later passes 0 and leaves the stamp as it is. A multiplayer client passes 0 every time.
void hud_shield_equalize(object* objp, player* pl)
{
    Assertion(objp != nullptr, "objp != NULL");
    Assertion(pl != nullptr, "pl != NULL");
    if (objp == nullptr || pl == nullptr || objp->type != OBJ_SHIP) {
        return;
    }
    if (objp->flags[Object::Object_Flags::No_shields]) {
        return;
    }
    const bool client = MULTIPLAYER_CLIENT;
    float penalty = 0.0f;
    if (!client && (pl->shield_penalty_stamp < 0 || stamp_passed_safe(pl->shield_penalty_stamp, Shield_penalty_ms))) {
        penalty = Shield_penalty;
        pl->shield_penalty_stamp = stamp_from_now(Shield_penalty_ms);
    }
    shield_equalize(objp, 1.0f, penalty);
    if (objp == Player_obj) {
        const gamesnd_id id = gamesnd_get_by_number(Game_sound_shield_equalize);
        if (gamesnd_game_sound_valid(id)) {
            snd_play_2d(gamesnd_entry_for_handle(id));
        }
    }
}

void hud_augment_shield_quadrant(object* objp, int direction)
{
    Assertion(direction >= 0 && direction < 4, "Invalid quadrant index %i!", direction);
    if (objp == nullptr || direction < 0 || direction >= 4) {
        return;
    }
    // Classes with model point shields name in their table the shield point
    // each direction (right, front, rear, left) controls; a direction they
    // leave out moves nothing.
    int quadrant = direction;
    // point_shields() has already checked the type and both indices, so the lookups below need no
    // further tests.
    if (point_shields(objp)) {
        const ship_info& sip = Ship_info[Ships[objp->instance].ship_info_index];
        const int controls[4] = {sip.shield_point_right, sip.shield_point_front, sip.shield_point_rear,
            sip.shield_point_left};
        quadrant = controls[direction];
        if (quadrant < 0) {
            return;
        }
    }
    shield_transfer(objp, quadrant, Shield_augment_rate);
}

// Rounds to a whole percent but keeps 0 for a hull that has nothing left: 0.004 rounds to 0 and is
// raised to 1. Fractions above 1 give 100. digits may be null.
int hud_shield_hull_number(float hull_fraction, int* digits)
{
    int percent = static_cast<int>(std::lround(hull_fraction * 100.0f));
    if (percent > 100) {
        percent = 100;
    }
    if (percent == 0 && hull_fraction > 0.0f) {
        percent = 1;
    }
    if (digits != nullptr) {
        *digits = percent >= 100 ? 3 : percent >= 10 ? 2 : 1;
    }
    return percent;
}

// Returns -1 for a quadrant too weak to draw, otherwise a colour level from 0 to 15. The product
// is truncated: with a range of 15, a strength of 50 out of 100 gives 7.5 and so level 7. When the
// range is above 15, the clamp makes the strongest quadrants share level 15.
int hud_shield_quadrant_level(float strength, float max_per_quadrant, int num_quadrants)
{
    if (strength < 0.1f || max_per_quadrant <= 0.0f) {
        return -1;
    }
    const int range = std::max(15, num_quadrants + HUD_color_alpha);
    int level = static_cast<int>(strength / max_per_quadrant * static_cast<float>(range));
    Assertion(level >= 0 && level <= range, "hud_color_index >= 0 && hud_color_index <= range");
    return std::clamp(level, 0, 15);
}

// ---- The gauges ----

namespace {

bool Shield_ani_warned = false;

// The generated icon's size, and the band of each display position (top,
// right, bottom, left) as a strip of six points relative to the icon.
constexpr int Generated_icon_w = 112;
constexpr int Generated_icon_h = 93;
constexpr int Generated_icon_bands[4][6][2] = {
    {{0, 12}, {0, 0}, {6, 6}, {112, 0}, {106, 6}, {112, 12}},
    {{100, 15}, {112, 15}, {106, 21}, {112, 78}, {106, 72}, {100, 78}},
    {{112, 81}, {112, 93}, {106, 87}, {0, 93}, {6, 87}, {0, 81}},
    {{12, 78}, {0, 78}, {6, 72}, {0, 15}, {6, 21}, {12, 15}},
};

// Turns a display position into the quadrant to read: the top position, 0, reads quadrant 1.
// Positions from 4 up lie beyond the table and are used unchanged, as are those of point shields.
int display_quadrant(const object* objp, int position)
{
    return point_shields(objp) || position >= 4 ? position : Quadrant_display_order[position];
}

float max_per_quadrant(const object* objp)
{
    const ship& shipp = Ships[objp->instance];
    // Zero for a ship without quadrants avoids a division by zero. The instance is not checked
    // here, so callers must have done that.
    return objp->n_quadrants > 0 ? shipp.ship_max_shield_strength / static_cast<float>(objp->n_quadrants) : 0.0f;
}

// While the slot's hit flash runs, the gauge's colour at the bright or the
// normal flash level; true in the bright phase.
bool flash_shield(HudGauge& gauge, int record, int slot)
{
    const shield_hit_info& shi = Shield_hit_data[record];
    // A slot the record does not have counts as not flashing, which covers a record not yet sized
    // for this ship.
    if (slot < 0 || slot >= static_cast<int>(shi.hit_until.size()) || stamp_passed(shi.hit_until[slot])) {
        return false;
    }
    const gr_color& c = gauge.gaugeColor();
    const bool bright = (shi.show_bright & (1 << slot)) != 0;
    const int alpha = bright ? (Hud_high_contrast ? 255 : 220) : (Hud_high_contrast ? 190 : 120);
    // Keeps the gauge's red, green and blue and changes the alpha. The dim phase sets the colour
    // too but returns false, so a caller wanting another colour must set it afterwards.
    gauge.updateColor(c.red, c.green, c.blue, alpha);
    gr_color current = gauge.gaugeColor();
    gr_set_current_color(&current);
    return bright;
}

} // namespace

HudGaugeShield::HudGaugeShield(int gauge_object, int gauge_config)
    : HudGauge(gauge_object, gauge_config, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

bool HudGaugeShield::maybeFlashShield(int record, int slot)
{
    return flash_shield(*this, record, slot);
}

// Draws the hull first and then each quadrant over it, either from the class's icon animation or
// from a generated model and bands. A class with neither draws nothing.
void HudGaugeShield::showShields(const object* objp, int record)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    if (Player_ship != nullptr && Player_ship->flags[Ship::Ship_Flags::Primitive_sensors]) {
        return;
    }
    const ship& shipp = Ships[objp->instance];
    if (shipp.ship_info_index < 0 || shipp.ship_info_index >= static_cast<int>(Ship_info.size())) {
        return;
    }
    const ship_info& sip = Ship_info[shipp.ship_info_index];
    const bool has_icon = sip.shield_icon_index != SHIELD_ICON_NONE &&
                          sip.shield_icon_index < Hud_shield_icon_frames.size();
    if (!has_icon && !sip.flags[Ship::Class_Flags::Generate_hud_icon]) {
        return;
    }
    setGaugeColor(HUD_C_OWN_STATE);

    hud_shield_icon_frames* icon = nullptr;
    if (has_icon) {
        icon = &Hud_shield_icon_frames[sip.shield_icon_index];
        // The animation is loaded on first use and kept in the shared icon table; a negative
        // first_frame means it is not loaded.
        if (icon->first_frame < 0) {
            icon->first_frame = bm_load_animation(Hud_shield_icon_names[sip.shield_icon_index].c_str(), &icon->num_frames);
            if (icon->first_frame < 0) {
                if (!Shield_ani_warned) {
                    Shield_ani_warned = true;
                    report_warning(LOCATION, "Could not load in the HUD shield ani: %s\n",
                        Hud_shield_icon_names[sip.shield_icon_index].c_str());
                }
                return;
            }
        }
    }
    const int x = m_position_x + static_cast<int>(HUD_offset_x);
    const int y = m_position_y + static_cast<int>(HUD_offset_y);
    // Has to come before the hull is drawn, since it changes the current colour while the hull's
    // hit timer runs.
    maybeFlashShield(record, Shield_hit_data[record].hull_hit_index);
    if (icon != nullptr) {
        drawBitmap(icon->first_frame, x, y);
    } else {
        renderGeneratedModel(objp, x, y);
    }

    // A ship with no shield strength gets this far, so its hull is still shown.
    if (shipp.ship_max_shield_strength <= 0.0f) {
        return;
    }
    const float per_quadrant = max_per_quadrant(objp);
    for (int i = 0; i < objp->n_quadrants; ++i) {
        if (objp->flags[Object::Object_Flags::No_shields]) {
            break;
        }
        const int level = hud_shield_quadrant_level(shield_get_quad(objp, display_quadrant(objp, i)), per_quadrant,
            objp->n_quadrants);
        if (level < 0) {
            continue;
        }
        // A quadrant in the bright phase of its flash is left out of this draw; in the dim phase
        // the level's colour replaces the one the flash set.
        if (maybeFlashShield(record, i)) {
            continue;
        }
        setGaugeColor(level);
        if (icon != nullptr) {
            // Frame 0 is the hull and frame i + 1 shows position i, so an icon for four quadrants
            // needs five frames. A position without a frame is left out.
            if (i + 1 < icon->num_frames) {
                drawBitmap(icon->first_frame + i + 1, x, y);
            }
        } else if (i < 4) {
            int points[6][2];
            for (int k = 0; k < 6; ++k) {
                points[k][0] = x + Generated_icon_bands[i][k][0];
                points[k][1] = y + Generated_icon_bands[i][k][1];
            }
            renderShieldIcon(points);
        } else {
            log_printf("Invalid shield quadrant %d specified!\n", i);
        }
    }
}

void HudGaugeShield::renderGeneratedModel(const object* objp, int x, int y)
{
    const ship& shipp = Ships[objp->instance];
    const ship_info& sip = Ship_info[shipp.ship_info_index];
    gr_begin_debug_group("Render generated shield icon");

    gr_screen.clip_width = Generated_icon_w;
    gr_screen.clip_height = Generated_icon_h;
    const bool began = g3_open_frames() == 0;
    if (began) {
        g3_begin_frame(true);
    }
    // The camera is saved here and restored once the frame is closed, so drawing the icon's model
    // does not disturb the view used by others.
    hud_save_restore_camera_data(true);
    // x and y already carry the HUD offset added by showShields(), so it is taken off again for
    // setClip().
    setClip(x - static_cast<int>(HUD_offset_x), y - static_cast<int>(HUD_offset_y), Generated_icon_w,
        Generated_icon_h);
    hud_shield_draw_icon_model(sip.model_num, &sip.closeup_pos, sip.closeup_zoom * 2.5f, OBJ_INDEX(objp),
        shipp.replacement_textures.empty() ? nullptr : shipp.replacement_textures.data());
    if (began) {
        g3_finish_frame();
    }
    hud_save_restore_camera_data(false);
    resetClip();
    gr_end_debug_group();
}

void HudGaugeShield::renderShieldIcon(const int points[6][2])
{
    int coords[6][2];
    std::memcpy(coords, points, sizeof(coords));
    if (setupScale()) {
        // On a cockpit display the gauge's display offset, in base units.
        int dx = m_display_offset_x;
        int dy = m_display_offset_y;
        if (gr_screen.scaling_active) {
            gr_unscale_screen_coords(&dx, &dy, RESIZE_STRETCH);
        }
        for (auto& point : coords) {
            point[0] += dx;
            point[1] += dy;
        }
    }
    g3_draw_shield_quadrant_icon_current(coords);
    gr_restore_base_resolution_scale();
}

HudGaugeShieldPlayer::HudGaugeShieldPlayer() : HudGaugeShield(16, HUD_PLAYER_SHIELD_ICON) {}

void HudGaugeShieldPlayer::render(float /*frametime*/)
{
    showShields(Player_obj, SHIELD_HIT_PLAYER);
}

HudGaugeShieldTarget::HudGaugeShieldTarget() : HudGaugeShield(17, HUD_TARGET_SHIELD_ICON) {}

void HudGaugeShieldTarget::render(float /*frametime*/)
{
    if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
        return;
    }
    const object* target = &Objects[Player_ai->target_objnum];
    // The player's ship has its own gauge and hit record, so it is not shown a second time here.
    if (target == Player_obj) {
        return;
    }
    showShields(target, SHIELD_HIT_TARGET);
}

HudGaugeShieldMini::HudGaugeShieldMini()
    : HudGauge(15, HUD_TARGET_MINI_ICON, true, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeShieldMini::loadBitmap(const char* fname)
{
    m_frames = bm_load_animation(fname, &m_frame_count);
    // m_frames stays negative after a failed load; pageIn() and showMiniShields() test for that
    // before using the frames.
    if (m_frames < 0) {
        report_warning(LOCATION, "Could not load in the HUD shield ani: %s\n", fname);
    }
}

void HudGaugeShieldMini::setDigits3Offset(int x, int y)
{
    m_digits3_x = x;
    m_digits3_y = y;
}

void HudGaugeShieldMini::setDigits2Offset(int x, int y)
{
    m_digits2_x = x;
    m_digits2_y = y;
}

void HudGaugeShieldMini::setDigits1Offset(int x, int y)
{
    m_digits1_x = x;
    m_digits1_y = y;
}

void HudGaugeShieldMini::pageIn()
{
    if (m_frames >= 0) {
        bm_page_in_frames(m_frames, m_frame_count);
    }
}

void HudGaugeShieldMini::render(float /*frametime*/)
{
    if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
        return;
    }
    showMiniShields(&Objects[Player_ai->target_objnum]);
}

// The offset is chosen by digit count, so 7, 45 and 100 can each be placed to suit their width.
void HudGaugeShieldMini::drawHullNumber(float hull_fraction)
{
    int digits = 1;
    const int percent = hud_shield_hull_number(hull_fraction, &digits);
    const int x = m_position_x + static_cast<int>(HUD_offset_x);
    const int y = m_position_y + static_cast<int>(HUD_offset_y);
    int dx = m_digits1_x;
    int dy = m_digits1_y;
    if (digits == 3) {
        dx = m_digits3_x;
        dy = m_digits3_y;
    } else if (digits == 2) {
        dx = m_digits2_x;
        dy = m_digits2_y;
    }
    char text[16];
    std::snprintf(text, sizeof(text), "%d", percent);
    if (percent < 100) {
        hud_font_mono_ones(text, m_font_num);
    }
    drawString(x + dx, y + dy, text);
}

// Reads the target's hit record whatever object is passed, so objp has to be the current target.
// The hull number is drawn before the shield checks and so appears even for a ship without shields
// or when the animation failed to load.
void HudGaugeShieldMini::showMiniShields(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    setGaugeColor(HUD_C_OWN_STATE);
    const shield_hit_info& shi = Shield_hit_data[SHIELD_HIT_TARGET];
    flash_shield(*this, SHIELD_HIT_TARGET, shi.hull_hit_index);
    drawHullNumber(object_hull_fraction(objp));

    const float per_quadrant = max_per_quadrant(objp);
    if (per_quadrant <= 0.0f || m_frames < 0) {
        return;
    }
    for (int i = 0; i < objp->n_quadrants; ++i) {
        if (objp->flags[Object::Object_Flags::No_shields]) {
            break;
        }
        const int quadrant = i < 4 ? Quadrant_display_order[i] : i;
        const float strength = shield_get_quad(objp, quadrant);
        if (strength < 0.1f) {
            continue;
        }
        const bool bright = i < static_cast<int>(shi.hit_until.size()) && !stamp_passed(shi.hit_until[i]) &&
                            (shi.show_bright & (1 << i)) != 0;
        // The animation holds the normal frames first and the bright ones after them: with four
        // quadrants, position 1 uses frame 1, or frame 5 in the bright phase.
        const int frame = bright ? i + objp->n_quadrants : i;
        // Rounds to the nearest level, where hud_shield_quadrant_level() truncates, and scales by
        // HUD_color_alpha alone.
        int level = static_cast<int>(std::lround(strength / per_quadrant * static_cast<float>(HUD_color_alpha)));
        Assertion(level >= 0 && level <= HUD_color_alpha, "hud_color_index >= 0 && hud_color_index <= HUD_color_alpha");
        level = std::clamp(level, 0, 15);
        setGaugeColor(flashState() == 1 ? HUD_C_BRIGHT : level);
        if (frame < m_frame_count) {
            drawBitmap(m_frames + frame, m_position_x + static_cast<int>(HUD_offset_x),
                m_position_y + static_cast<int>(HUD_offset_y));
        }
    }
}
