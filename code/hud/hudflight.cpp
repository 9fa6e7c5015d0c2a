/*
 * Draws the flight aids from the player's ship state, read afresh on each render: a fuel bar put
 * together from two frames, two on/off indicators that share one render method, and a small 3D
 * view of the ship with its weapons. The bar and the indicators are flat bitmaps and text drawn
 * through the HudGauge helpers, with setGaugeColor called first. The hardpoints view also changes
 * global render state (clip size, camera, view transform, stencil mode), so its steps must stay in
 * order and be undone at the end. A missing ship or animation makes a gauge skip its drawing.
 */
#include "hud/hudflight.h"

#include "hud/hud.h"
#include "hud/hudgauges_local.h"
#include "hud/hudmodeldraw_local.h"

#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "globalincs/pstypes.h"
#include "graphics/matrix.h"
#include "localization/localize.h"
#include "math/vecmat.h"
#include "model/model.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/view_vertex.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>

namespace {

// Hull outline passes and the weapon models of the hardpoints view.
constexpr unsigned int Hardpoints_hull_stencil = 0x2190348u;
constexpr unsigned int Hardpoints_hull_outline = 0x2190310u;
// Used for missiles, launchers and guns alike; the per-draw colour or alpha is what tells them
// apart.
constexpr unsigned int Hardpoints_weapon = 0x2090300u;

} // namespace

// ---- Afterburner ----

HudGaugeAfterburner::HudGaugeAfterburner()
    : HudGauge(28, HUD_AFTERBURNER_ENERGY, true, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeAfterburner::setBitmaps(const char* name)
{
    hud_load_frames(name, &m_bar);
}

void HudGaugeAfterburner::pageIn()
{
    if (m_bar.first >= 0) {
        bm_page_in_frames(m_bar.first, m_bar.count);
    }
}

// Stacks two frames of one animation: the first frame supplies the top rows, for spent fuel, and
// the second the rest, for fuel left. The animation therefore needs at least two frames.
void HudGaugeAfterburner::render(float /*frametime*/)
{
    if (m_bar.first < 0) {
        return;
    }
    Assertion(Player_ship != nullptr, "Player_ship");
    if (Player_ship == nullptr) {
        return;
    }
    const ship_info& sip = Ship_info[Player_ship->ship_info_index];
    if (!sip.flags[Ship::Class_Flags::Afterburner]) {
        return;
    }
    // A class with no fuel capacity counts as empty, which also avoids a division by zero. Fuel
    // above capacity is held at 1, so the clip below cannot go negative.
    const float fraction =
        sip.aburn_fuel > 0.0f ? std::min(1.0f, Player_ship->afterburner_fuel / sip.aburn_fuel) : 0.0f;
    // Rows taken from the spent frame, counted from the top. With a clip height of 60 and a
    // quarter of the fuel left, this is 0.75 * 60 = 45.
    const int clip = static_cast<int>(std::lround((1.0f - fraction) * static_cast<float>(m_clip_height)));
    int w = 0, h = 0;
    if (bm_get_info(m_bar.first, &w, &h) < 0) {
        w = h = 0;
    }
    setGaugeColor(HUD_C_OWN_STATE);
    if (clip > 0) {
        drawBitmapRegion(m_bar.first, m_position_x, m_position_y, w, clip, 0, 0);
    }
    if (m_clip_height >= clip) {
        // The source offset equals the shift on screen, so this piece continues the first without
        // a seam: with a clip of 45 it starts at row 45 of the bitmap and is drawn 45 rows down.
        drawBitmapRegion(m_bar.first + 1, m_position_x, m_position_y + clip, w, h - clip, 0, clip);
    }
}

// ---- Auto speed and auto target ----

HudGaugeAutoIndicator::HudGaugeAutoIndicator(int gauge_object, int gauge_config, int player_flag, int frame_base,
    const char* label, int label_xstr)
    : HudGauge(gauge_object, gauge_config, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
    , m_player_flag(player_flag)
    , m_frame_base(frame_base)
    , m_label(label)
    , m_label_xstr(label_xstr)
{
}

void HudGaugeAutoIndicator::setBitmaps(const char* name)
{
    hud_load_frames(name, &m_icons);
}
void HudGaugeAutoIndicator::setAutoOffsets(int x, int y)
{
    m_auto_x = x;
    m_auto_y = y;
}
void HudGaugeAutoIndicator::setLabelOffsets(int x, int y)
{
    m_label_x = x;
    m_label_y = y;
}

namespace {

void set_optional_color(hud_optional_color* c, int r, int g, int b, int a)
{
    // A single -1 makes the whole colour unset and drops one given earlier; render then keeps the
    // gauge colour for the text.
    if (r == -1 || g == -1 || b == -1 || a == -1) {
        *c = hud_optional_color();
        return;
    }
    c->set = true;
    gr_color_init_alpha(&c->color, r, g, b, a, AC_TYPE_HUD);
}

} // namespace

void HudGaugeAutoIndicator::setOnColor(int r, int g, int b, int a)
{
    set_optional_color(&m_on_color, r, g, b, a);
}
void HudGaugeAutoIndicator::setOffColor(int r, int g, int b, int a)
{
    set_optional_color(&m_off_color, r, g, b, a);
}
void HudGaugeAutoIndicator::pageIn()
{
    if (m_icons.first >= 0) {
        bm_page_in_frames(m_icons.first, m_icons.count);
    }
}

// Serves both indicators: the constructor arguments choose the player flag to test, the pair of
// frames and the label. Nothing is drawn while the ship has primitive sensors.
void HudGaugeAutoIndicator::render(float /*frametime*/)
{
    if (Player_ship == nullptr || Player == nullptr || Player_ship->flags[Ship::Ship_Flags::Primitive_sensors]) {
        return;
    }
    const int on = (Player->flags & m_player_flag) != 0 ? 1 : 0;
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_icons.first >= 0) {
        // The off frame comes first in each pair, so a frame base of 2 with the flag set draws
        // frame 3.
        drawBitmap(m_icons.first + m_frame_base + on, m_position_x, m_position_y);
    }
    // The optional colours are applied after the icon is drawn, so they reach the two strings
    // only.
    if (on != 0 && m_on_color.set) {
        gr_set_current_color(&m_on_color.color);
    } else if (on == 0 && m_off_color.set) {
        gr_set_current_color(&m_off_color.color);
    }
    drawString(m_position_x + m_auto_x, m_position_y + m_auto_y, XSTR("auto", 1463));
    drawString(m_position_x + m_label_x, m_position_y + m_label_y, xstr_text_for_index(m_label, m_label_xstr));
}

HudGaugeAutoSpeed::HudGaugeAutoSpeed()
    : HudGaugeAutoIndicator(6, HUD_AUTO_SPEED, PLAYER_FLAGS_AUTO_MATCH_SPEED, 2, "speed", 1464)
{
}

HudGaugeAutoTarget::HudGaugeAutoTarget()
    : HudGaugeAutoIndicator(7, HUD_AUTO_TARGET, PLAYER_FLAGS_AUTO_TARGETING, 0, "target", 1465)
{
}

// ---- Hardpoints ----

HudGaugeHardpoints::HudGaugeHardpoints()
    : HudGauge(53, HUD_WEAPONS_GAUGE, false, false, VM_EXTERNAL_CAMERA_LOCKED_VIEWS, 255, 255, 255)
{
}

void HudGaugeHardpoints::setSize(int w, int h)
{
    m_width = w;
    m_height = h;
}

void HudGaugeHardpoints::setShowWeapons(bool primary, bool secondary)
{
    m_show_primary = primary;
    m_show_secondary = secondary;
}

void HudGaugeHardpoints::missilePosition(const vec3d* point, float reload_fraction, float missile_radius,
    vec3d* out)
{
    *out = *point;
    // At a fraction of 1 the missile sits on its launch point. At 0.25 with a radius of 4 it is
    // drawn 3 units behind, and it moves forward as the slot reloads.
    out->z -= (1.0f - reload_fraction) * missile_radius;
}

// Draws the hull first, then the secondaries inside the gauge's clip area, then the primaries
// after the clip is reset. The early returns come before any global state is changed, so they have
// nothing to undo.
void HudGaugeHardpoints::render(float /*frametime*/)
{
    if (Player_obj == nullptr || Player_ship == nullptr || Player_obj->type != OBJ_SHIP) {
        return;
    }
    ship* shipp = Player_ship;
    const ship_info& sip = Ship_info[shipp->ship_info_index];
    const polygon_model* pm = model_get_by_id(sip.model_num);
    if (pm == nullptr) {
        return;
    }

    gr_screen.clip_width = m_width;
    gr_screen.clip_height = m_height;
    // The gauge may be drawn with a 3D frame already open. It opens one only if none is, and
    // closes only the one it opened.
    const bool began_frame = G3_count == 0;
    if (began_frame) {
        g3_begin_frame(true);
    }
    // The eye set up below replaces the current camera, so that is saved first; the matching call
    // with false at the end puts it back.
    hud_save_restore_camera_data(true);
    setClip(m_position_x, m_position_y, m_width, m_height);

    g3_setup_eye(&sip.closeup_pos, &vmd_identity_matrix, sip.closeup_zoom * 1.5f);
    gr_set_perspective_projection(Eye_fov, gr_screen.clip_aspect, 1.0f, 1e10f);
    gr_push_view_transform(&Eye_position, &Eye_orientation);

    // Direction 1 selects the first set of angles; any other value, the default 0 included, falls
    // to the second.
    euler_angles view_angles = m_view_direction == 1 ? euler_angles{PI, PI, 0.0f}
                                                     : euler_angles{-PI_2, 0.0f, 0.0f};
    matrix view;
    vm_matrix_from_angles(&view, &view_angles);

    setGaugeColor(HUD_C_OWN_STATE);
    gr_screen.op_clear_stencil();

    // The hull is drawn twice with the same model, matrix and position: a stencil pass, then an
    // outline in the gauge colour. Clearing the stencil beforehand keeps earlier drawing from
    // affecting these passes, and the mode goes back to 0 before the weapons are drawn.
    hud_model_draw hull;
    hull.objnum = OBJ_INDEX(Player_obj);
    hull.detail_level = 1;
    hull.flags = Hardpoints_hull_stencil;
    hud_model_draw_now(sip.model_num, &view, &vmd_zero_vector, hull);
    hull.flags = Hardpoints_hull_outline;
    hull.color_set = true;
    hull.color = m_gauge_color;
    hull.outline_thickness = 15.0f * m_line_width;
    hud_model_draw_now(sip.model_num, &view, &vmd_zero_vector, hull);
    gr_screen.op_set_stencil_mode(0);

    // The alpha for the gun models is read from the current colour just below, so that must be the
    // gauge's own here. An alpha of 120 gives about 0.47.
    setGaugeColor(HUD_C_OWN_STATE);
    const float alpha = static_cast<float>(gr_screen.current_color.alpha) / 255.0f;
    const ship_weapon_state& sw = shipp->weapons;

    if (m_show_secondary) {
        for (int i = 0; i < std::min(sw.num_secondary_banks, SHIP_BANK_SECONDARIES); ++i) {
            const int wi = sw.secondary_bank_weapons[i];
            // Skips a bank with no valid weapon, and one the ship lists but the model lacks,
            // before either index is used.
            if (wi < 0 || wi >= weapon_info_size() || i >= static_cast<int>(pm->missile_banks.size())) {
                continue;
            }
            const weapon_info& wip = Weapon_info[wi];
            if (wip.external_model_num < 0 || !sip.show_secondary_models[i]) {
                continue;
            }
            const weapon_bank& bank = pm->missile_banks[i];
            if (!wip.wi_flags[Weapon::Info_Flags::External_model_launcher]) {
                const float radius = model_get_radius(wip.external_model_num);
                int drawn = 0;
                const int slots = std::min(bank.num_slots, MAX_SECONDARY_FIRE_POINTS);
                // Stops once as many missiles are drawn as the bank has rounds: with 2 rounds and
                // 4 loaded slots, only the first two loaded slots show. Slots still at zero reload
                // are passed over and do not use up a round.
                for (int k = 0; k < slots && drawn < sw.secondary_bank_ammo[i]; ++k) {
                    const float f = shipp->secondary_reload_fraction[i][k];
                    if (f <= 0.0f) {
                        continue;
                    }
                    ++drawn;
                    hud_model_draw missile;
                    missile.flags = Hardpoints_weapon;
                    missile.color_set = true;
                    const int next = sw.secondary_next_slot[i];
                    // Marks what the current bank fires next. With dual fire the following slot is
                    // marked too, wrapping at the end: in a bank of 4 with next slot 3, slots 3
                    // and 0 are bright blue.
                    const bool highlighted = i == sw.current_secondary_bank &&
                                             (k == next || (shipp->flags[Ship::Ship_Flags::Secondary_dual_fire] &&
                                                               k == (next + 1) % std::max(1, bank.num_slots)));
                    missile.color = highlighted ? Color_bright_blue : Color_bright_white;
                    vec3d local;
                    missilePosition(&bank.pnt[k], f, radius, &local);
                    vec3d pos;
                    // The hull is drawn with this matrix as its orientation, so offsets in the
                    // ship's frame need the same turn to land on the hull. The reload shift is
                    // applied before it, along the ship's own axis.
                    vm_vec_rotate_transposed(&pos, &local, &view);
                    hud_model_draw_now(wip.external_model_num, &view, &pos, missile);
                }
            } else {
                // A launcher model stands for the mount and not for a round, so it appears at each
                // slot whatever the ammunition or reload state.
                for (int k = 0; k < bank.num_slots; ++k) {
                    hud_model_draw launcher;
                    launcher.flags = Hardpoints_weapon;
                    vec3d pos;
                    vm_vec_rotate_transposed(&pos, &bank.pnt[k], &view);
                    hud_model_draw_now(wip.external_model_num, &view, &pos, launcher);
                }
            }
        }
    }

    resetClip();
    setGaugeColor(HUD_C_BRIGHT);

    if (m_show_primary) {
        for (int i = 0; i < std::min(sw.num_primary_banks, SHIP_BANK_PRIMARIES); ++i) {
            // Banks are numbered from 0 without gaps, so once the model has run out of gun banks
            // no later index can match either.
            if (i >= static_cast<int>(pm->gun_banks.size())) {
                break;
            }
            const int wi = sw.primary_bank_weapons[i];
            // An empty bank leaves this null and is not skipped: its slots still get the circle
            // below.
            const weapon_info* wip = wi >= 0 && wi < weapon_info_size() ? &Weapon_info[wi] : nullptr;
            const weapon_bank& bank = pm->gun_banks[i];
            for (int k = 0; k < bank.num_slots; ++k) {
                vec3d pos;
                vm_vec_rotate_transposed(&pos, &bank.pnt[k], &view);
                if (wip != nullptr && wip->external_model_num >= 0 && sip.show_primary_models[i]) {
                    hud_model_draw gun;
                    gun.flags = Hardpoints_weapon;
                    gun.alpha = alpha;
                    gun.alpha_set = true;
                    hud_model_draw_now(wip->external_model_num, &view, &pos, gun);
                } else {
                    // The projection below relies on the one 3D frame that this method opened or
                    // found open.
                    Assertion(G3_count == 1, "G3_count == 1");
                    view_vertex v = {};
                    g3_vertex_from_world(&v, &pos);
                    g3_vertex_to_screen(&v);
                    // A point that overflowed in projection has no usable screen position, so its
                    // circle is left out. Others are moved by the gauge position, since drawCircle
                    // takes gauge coordinates.
                    if ((v.flags & PF_OVERFLOW) == 0) {
                        drawCircle(static_cast<int>(v.screen_x) + m_position_x,
                            static_cast<int>(v.screen_y) + m_position_y, 10, true);
                    }
                }
            }
        }
    }

    // Undoes the view transform pushed above and returns to 2D projection, which the flat gauges
    // drawn later depend on.
    gr_pop_view_transform();
    gr_set_2d_projection();
    if (began_frame) {
        g3_finish_frame();
    }
    hud_save_restore_camera_data(false);
}
