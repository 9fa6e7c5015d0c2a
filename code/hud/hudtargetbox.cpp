#include "hud/hudtargetbox.h"

#include "hud/hud.h"
#include "hud/hudcommands.h"
#include "hud/hudmodeldraw_local.h"
#include "hud/hudparse.h"
#include "hud/hudshipnames.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "debris/debris.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "graphics/software/font.h"
#include "graphics/software/FontManager.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/ship_support.h"
#include "species_defs/species_defs.h"
#include "systemvars/systemvars.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

bool targetbox_static_playing = false;
char targetbox_cargo_text[256] = {};
bool targetbox_cargo_shown = false;

namespace {

// Model draw flag bits the views use.
constexpr unsigned int Mr_no_lighting = 0x100u;
constexpr unsigned int Mr_colored_wireframe = 0x4000000u;
constexpr unsigned int Mr_no_polygons = 0x80u;
constexpr unsigned int Mr_no_texturing = 0x200u;
constexpr unsigned int Mr_no_fogging = 0x2000000u;
constexpr unsigned int Mr_autocenter = 0x10000u;
constexpr unsigned int Mr_desaturated = 0x4u;
constexpr unsigned int Mr_no_glowmaps = 0x8000000u;
constexpr unsigned int Mr_stencil_read = 0x10u;

constexpr int Flash_interval_ms = 200;
constexpr int Extra_dock_flash_ms = 2000;

// Gauge ids of the monitor's lines for the EMP text scrambling.
constexpr int Emp_class = 18;
constexpr int Emp_distance = 20;
constexpr int Emp_speed = 21;
constexpr int Emp_cargo = 22;
constexpr int Emp_hull = 23;
constexpr int Emp_name = 24;
constexpr int Emp_orders = 15;
constexpr int Emp_time = 16;
constexpr int Emp_dock = 17;

int text_width(const char* text)
{
    int w = 0;
    gr_measure_string(&w, nullptr, text);
    return w;
}

int percent_of(float fraction)
{
    int percent = static_cast<int>(std::lround(fraction * 100.0f));
    if (percent <= 0) {
        percent = fraction > 0.0f ? 1 : 0;
    }
    return percent;
}

const char* trend_suffix(int trend)
{
    switch (trend) {
    case 0:
        return "+";
    case 1:
        return "-";
    default:
        return "";
    }
}

void load_ani(const char* name, int* first, int* count)
{
    *first = -1;
    *count = 0;
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    int frames = 0;
    const int handle = bm_load_animation(name, &frames);
    if (handle < 0) {
        report_warning(LOCATION, "Cannot load hud ani: %s\n", name);
        return;
    }
    *first = handle;
    *count = frames;
}

bool ship_target(const object* objp)
{
    return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS;
}

void largest_speed(object* objp, dock_walk_info* infop)
{
    infop->results.floatv = std::max(infop->results.floatv, objp->phys_info.speed);
}

} // namespace

// ---- Module services ----

void hud_targetbox_cycle_wireframe()
{
    targetbox_wireframe_mode = targetbox_wireframe_mode >= 2 ? 0 : targetbox_wireframe_mode + 1;
}

void hud_targetbox_end_static()
{
    targetbox_static_playing = false;
}

void hud_object_shield_and_hull(const object* objp, float* shield, float* hull)
{
    Assertion(objp != nullptr, "objp");
    *shield = 0.0f;
    if (ship_target(objp)) {
        const ship& shipp = Ships[objp->instance];
        const float max = shipp.ship_max_shield_strength * shipp.max_shield_recharge;
        if (max != 0.0f) {
            *shield = shield_total_strength(objp) / max;
        }
    }
    *hull = object_hull_fraction(objp);
}

void hud_turret_type_name(const ship_subsys* turret, char* out)
{
    Assertion(turret != nullptr, "swp != NULL");
    const ship_weapon_state& swp = turret->weapons;
    if (swp.num_primary_banks <= 0 && swp.num_secondary_banks <= 0) {
        std::strcpy(out, swp.num_tertiary_banks <= 0 ? "Unused" : "Unknown");
        return;
    }
    weapon_info_flagset flags;
    bool beam = false, flak = false, missile = false, laser = false, any = false;
    auto add = [&](int wi) {
        if (wi < 0 || wi >= weapon_info_size()) {
            return;
        }
        const weapon_info& wip = Weapon_info[wi];
        any = true;
        flags |= wip.wi_flags;
        beam = beam || wip.wi_flags[Weapon::Info_Flags::Beam];
        flak = flak || wip.wi_flags[Weapon::Info_Flags::Flak];
        missile = missile || wip.subtype == WP_MISSILE;
        laser = laser || wip.subtype == WP_LASER;
    };
    for (int i = 0; i < swp.num_primary_banks && i < SHIP_BANK_PRIMARIES; ++i) {
        add(swp.primary_bank_weapons[i]);
    }
    for (int i = 0; i < swp.num_secondary_banks && i < SHIP_BANK_SECONDARIES; ++i) {
        add(swp.secondary_bank_weapons[i]);
    }
    const char* name = nullptr;
    if (beam) {
        name = XSTR("Beam turret", 1567);
    } else if (flak) {
        name = XSTR("Flak turret", 1566);
    } else if (missile) {
        name = XSTR("Missile lnchr", 1569);
    } else if (laser) {
        if (flags[Weapon::Info_Flags::Ballistic]) {
            name = XSTR("Turret", 1487);
        } else if (flags[Weapon::Info_Flags::Bomb]) {
            name = XSTR("Missile lnchr", 1569);
        } else {
            name = XSTR("Laser turret", 1568);
        }
    } else if (!any) {
        name = "Unused";
    } else {
        static bool warned = false;
        if (!warned) {
            warned = true;
            report_warning(LOCATION, "This turret has an illegal subtype!  Trace out and fix!");
        }
        name = XSTR("Turret", 1487);
    }
    std::snprintf(out, NAME_LENGTH, "%s", name);
}

unsigned int hud_targetbox_model_flags(int wireframe_mode, bool desaturate, bool ship_view)
{
    unsigned int flags = 0;
    switch (wireframe_mode) {
    case 0:
        flags = Mr_no_lighting;
        break;
    case 1:
        flags = Mr_colored_wireframe | Mr_no_polygons | Mr_no_lighting | Mr_no_texturing;
        break;
    case 3:
        flags = Mr_no_lighting | Mr_no_texturing;
        break;
    default:
        break;
    }
    flags |= Mr_no_fogging;
    if (ship_view) {
        flags |= Mr_autocenter;
    }
    if (desaturate) {
        flags |= Mr_desaturated;
    }
    return flags;
}

int hud_subsystem_screen_position(const object* target, int* x, int* y)
{
    Assertion(target != nullptr && target->type == OBJ_SHIP, "target_objp->type == OBJ_SHIP");
    if (Player_ai == nullptr || Player_ai->targeted_subsys == nullptr) {
        return -1;
    }
    vec3d pos;
    subsystem_world_position(&pos, target, Player_ai->targeted_subsys);
    int in_view = Player != nullptr ? Player->subsys_in_view : -1;
    if (in_view == -1) {
        in_view = subsys_in_view_cone(Player_ai->targeted_subsys, target, &Eye_position, &pos, true) ? 1 : 0;
    }
    const ship_info* sip = &Ship_info[Ships[target->instance].ship_info_index];
    const polygon_model* pm = model_get_by_id(sip->model_num);
    if (pm != nullptr && (pm->flags & PM_FLAG_HAS_AUTOCENTER) != 0) {
        vec3d center = pm->autocenter;
        vm_vec_scale(&center, -1.0f);
        vec3d offset;
        vm_vec_rotate_transposed(&offset, &center, &target->orient);
        vm_vec_add(&pos, &pos, &offset);
    }
    view_vertex v = {};
    g3_vertex_from_world(&v, &pos);
    g3_vertex_to_screen(&v);
    *x = static_cast<int>(v.screen_x);
    *y = static_cast<int>(v.screen_y);
    return in_view;
}

// ---- The target monitor ----

HudGaugeTargetBox::HudGaugeTargetBox()
    : HudGauge(23, HUD_TARGET_MONITOR, false, false, VM_EXTERNAL_CAMERA_LOCKED_VIEWS, 255, 255, 255)
{
}

void HudGaugeTargetBox::loadBitmaps(const char* monitor, const char* mask, const char* integrity,
    const char* static_name)
{
    load_ani(monitor, &m_monitor_frames, &m_monitor_frame_count);
    load_ani(integrity, &m_integrity_bar_frames, &m_integrity_bar_frame_count);
    m_monitor_mask = -1;
    if (mask != nullptr && mask[0] != '\0') {
        m_monitor_mask = bm_load_animation(mask);
        if (m_monitor_mask < 0) {
            report_warning(LOCATION, "Cannot load bitmap hud mask: %s\n", mask);
        }
    }
    if (static_name != nullptr) {
        std::snprintf(m_static_name, sizeof(m_static_name), "%s", static_name);
    }
}

void HudGaugeTargetBox::setViewportOffset(int x, int y)
{
    m_viewport_x = x;
    m_viewport_y = y;
}
void HudGaugeTargetBox::setViewportSize(int w, int h)
{
    m_viewport_w = w;
    m_viewport_h = h;
}
void HudGaugeTargetBox::setIntegrityBarOffset(int x, int y)
{
    m_integrity_bar_x = x;
    m_integrity_bar_y = y;
}
void HudGaugeTargetBox::setIntegrityBarClipHeight(int h)
{
    m_integrity_bar_clip_height = h;
}
void HudGaugeTargetBox::setStatusOffset(int x, int y)
{
    m_status_x = x;
    m_status_y = y;
}
void HudGaugeTargetBox::setNameOffset(int x, int y)
{
    m_name_x = x;
    m_name_y = y;
}
void HudGaugeTargetBox::setClassOffset(int x, int y)
{
    m_class_x = x;
    m_class_y = y;
}
void HudGaugeTargetBox::setDistanceOffset(int x, int y)
{
    m_distance_x = x;
    m_distance_y = y;
}
void HudGaugeTargetBox::setSpeedOffset(int x, int y)
{
    m_speed_x = x;
    m_speed_y = y;
}
void HudGaugeTargetBox::setCargoOffset(int x, int y)
{
    m_cargo_x = x;
    m_cargo_y = y;
}
void HudGaugeTargetBox::setHullOffset(int x, int y)
{
    m_hull_x = x;
    m_hull_y = y;
}
void HudGaugeTargetBox::setCargoScanStart(int x, int y)
{
    m_cargo_scan_x = x;
    m_cargo_scan_y = y;
}
void HudGaugeTargetBox::setCargoScanSize(int w, int h)
{
    m_cargo_scan_w = w;
    m_cargo_scan_h = h;
}
void HudGaugeTargetBox::setSubsysNameOffset(int x, int y, bool set)
{
    m_subsys_name_x = x;
    m_subsys_name_y = y;
    m_subsys_name_set = set;
}
void HudGaugeTargetBox::setSubsysIntegrityOffset(int x, int y, bool set)
{
    m_subsys_integrity_x = x;
    m_subsys_integrity_y = y;
    m_subsys_integrity_set = set;
}
void HudGaugeTargetBox::setDisabledStatusOffset(int x, int y, bool set)
{
    m_disabled_status_x = x;
    m_disabled_status_y = y;
    m_disabled_status_set = set;
}
void HudGaugeTargetBox::setDesaturate(bool on)
{
    m_desaturate = on;
}

void HudGaugeTargetBox::pageIn()
{
    if (m_monitor_frames >= 0) {
        bm_page_in_frames(m_monitor_frames, m_monitor_frame_count);
    }
    if (m_integrity_bar_frames >= 0) {
        bm_page_in_frames(m_integrity_bar_frames, m_integrity_bar_frame_count);
    }
}

void HudGaugeTargetBox::initialize()
{
    m_monitor_static = hud_anim();
    hud_anim_init(&m_monitor_static, m_position_x + m_viewport_x, m_position_y + m_viewport_y, m_static_name);
    for (int i = 0; i < NUM_TBOX_FLASH_TIMERS; ++i) {
        resetFlash(i);
    }
    HudGauge::initialize();
}

void HudGaugeTargetBox::resetFlash(int index)
{
    m_flash_next[index] = 1;
    m_flash_phase &= ~(1 << index);
}

bool HudGaugeTargetBox::flashElement(int index)
{
    setGaugeColor(HUD_C_OWN_STATE);
    if (stamp_passed(targetbox_flash_until[index])) {
        return false;
    }
    if (stamp_passed(m_flash_next[index])) {
        m_flash_next[index] = stamp_from_now(Flash_interval_ms);
        m_flash_phase ^= 1 << index;
    }
    if ((m_flash_phase & (1 << index)) != 0) {
        setGaugeColor(HUD_C_BRIGHT);
        return true;
    }
    setGaugeColor(HUD_C_DIM);
    return false;
}

void HudGaugeTargetBox::makeMono(char* text) const
{
    if (m_font_num >= 0 && m_font_num < font::FontManager::fontCount()) {
        hud_font_mono_ones(text, m_font_num);
    }
}

void HudGaugeTargetBox::drawTextLine(int x, int y, int gauge_id, const char* text)
{
    drawString(x, y, gauge_id, text);
}

void HudGaugeTargetBox::render(float /*frametime*/)
{
    if (Player_ai == nullptr || Player_ai->target_objnum < 0 || targetbox_static_playing) {
        return;
    }
    object* target = &Objects[Player_ai->target_objnum];

    setGaugeColor(HUD_C_OWN_STATE);
    if (m_monitor_frames >= 0) {
        drawBitmap(m_monitor_frames, m_position_x, m_position_y);
    }

    if (m_monitor_mask >= 0) {
        gr_screen.op_set_alpha_mask(1, 0.5f);
        gr_screen.op_clear_stencil();
        gr_screen.op_set_stencil_mode(2);
        gr_screen.op_set_color_writes(0);
        drawBitmapPlain(m_monitor_mask, m_position_x + m_viewport_x, m_position_y + m_viewport_y);
        gr_screen.op_set_color_writes(1);
        gr_screen.op_set_stencil_mode(0);
        gr_screen.op_set_alpha_mask(0, 1.0f);
    }

    switch (target->type) {
    case OBJ_SHIP:
        drawShipView(target);
        break;
    case OBJ_WEAPON:
        drawWeaponView(target);
        break;
    case OBJ_DEBRIS:
        drawDebrisView(target);
        break;
    case OBJ_ASTEROID:
        drawAsteroidView(target);
        break;
    case OBJ_JUMP_NODE:
        if (!drawJumpNodeView(target)) {
            return;
        }
        break;
    default:
        hud_stop_targeting_ship(false);
        return;
    }

    drawDistanceAndSpeed(target);

    if (targetbox_cargo_shown) {
        if (flashState() == 1) {
            setGaugeColor(HUD_C_BRIGHT);
        } else {
            flashElement(TBOX_FLASH_CARGO);
        }
        drawTextLine(m_position_x + m_cargo_x, m_position_y + m_cargo_y, Emp_cargo, targetbox_cargo_text);
    }
}

void HudGaugeTargetBox::drawDistanceAndSpeed(object* target)
{
    if (target->type == OBJ_JUMP_NODE || Player_ai == nullptr) {
        return;
    }
    const int hud_x = static_cast<int>(HUD_offset_x);
    const int hud_y = static_cast<int>(HUD_offset_y);

    float distance = Player_ai->current_target_distance;
    if (Hud_length_unit_factor > 0.0f) {
        distance *= Hud_length_unit_factor;
    }
    char text[64];
    std::snprintf(text, sizeof(text), XSTR("d: %.0f%s", 350), distance,
        trend_suffix(Player_ai->current_target_dist_trend));
    makeMono(text);
    drawTextLine(m_position_x + m_distance_x + hud_x, m_position_y + m_distance_y + hud_y, Emp_distance, text);

    float speed = vm_vec_mag(&target->phys_info.vel);
    if (speed < 0.1f) {
        speed = 0.0f;
        if (target->type == OBJ_SHIP) {
            dock_walk_info info = {};
            info.results.floatv = 0.0f;
            dock_evaluate_all_docked_objects(target, &info, largest_speed);
            speed = info.results.floatv < 0.1f ? 0.0f : info.results.floatv;
        }
    }
    if (Hud_speed_unit_factor > 0.0f) {
        speed *= Hud_speed_unit_factor;
    }
    std::snprintf(text, sizeof(text), XSTR("s: %.0f%s", 351), speed,
        speed > 1.0f ? trend_suffix(Player_ai->current_target_speed_trend) : "");
    makeMono(text);
    drawTextLine(m_position_x + m_speed_x + hud_x, m_position_y + m_speed_y + hud_y, Emp_speed, text);
}

void HudGaugeTargetBox::drawShipInfo(object* target)
{
    Assertion(target != nullptr, "target_objp");
    Assertion(target->type == OBJ_SHIP, "target_objp->type == OBJ_SHIP");
    ship* shipp = &Ships[target->instance];

    // Name and class in the target's side colour, bright while flashing.
    bool bright = false;
    if (stamp_passed(m_flash_duration)) {
        bright = flashElement(TBOX_FLASH_NAME);
    } else {
        bright = flashState() == 1 ? true : flashElement(TBOX_FLASH_NAME);
    }
    hud_set_iff_color(target, bright);

    std::string name = hud_ship_display_name(shipp);
    const std::string callsign = hud_ship_callsign_text(shipp);
    const std::string class_text = hud_ship_class_text(shipp);
    if (!name.empty() && !callsign.empty()) {
        name += " (" + callsign + ")";
    } else if (name.empty()) {
        name = callsign;
    }
    drawTextLine(m_position_x + m_name_x, m_position_y + m_name_y, Emp_name, name.c_str());
    drawTextLine(m_position_x + m_class_x, m_position_y + m_class_y, Emp_class, class_text.c_str());

    // Hull.
    const float hull = object_hull_fraction(target);
    int hull_percent = static_cast<int>(std::lround(hull * 100.0f));
    if (hull_percent == 0 && hull > 0.0f) {
        hull_percent = 1;
    }
    char text[64];
    std::snprintf(text, sizeof(text), XSTR("%d%%", 341), hull_percent);
    if (flashState() == 1) {
        setGaugeColor(HUD_C_BRIGHT);
    } else {
        flashElement(TBOX_FLASH_HULL);
    }
    drawTextLine(m_position_x + m_hull_x - text_width(text), m_position_y + m_hull_y, Emp_hull, text);

    setGaugeColor(HUD_C_OWN_STATE);

    // Targeted subsystem.
    ship_subsys* ss = Player_ai != nullptr ? Player_ai->targeted_subsys : nullptr;
    if (ss != nullptr && ss->system_info != nullptr) {
        const float fraction = ss->max_hits > 0.0f ? ss->current_hits / ss->max_hits : 0.0f;
        const int percent = percent_of(fraction);
        flashElement(TBOX_FLASH_SUBSYS);

        char label[NAME_LENGTH * 2] = {};
        if (ss->system_info->type == SUBSYSTEM_TURRET && !ship_subsys_has_own_name(ss)) {
            hud_turret_type_name(ss, label);
        } else if (ship_subsys_has_own_name(ss)) {
            std::snprintf(label, sizeof(label), "%s", ss->sub_name);
        } else {
            std::snprintf(label, sizeof(label), "%s", ss->system_info->subobj_name);
        }

        const int name_x = m_subsys_name_set ? m_subsys_name_x : m_viewport_x + 2;
        const int base_y = m_subsys_name_set ? m_subsys_name_y : m_viewport_y + m_viewport_h;
        const int font_h = gr_font_height();
        if (std::strchr(label, '|') != nullptr) {
            // Lines drawn upwards: the last one's top one font height above
            // the base line, each earlier one a font height and a pixel above.
            std::vector<std::string> lines;
            std::string rest = label;
            std::size_t bar = 0;
            while ((bar = rest.find('|')) != std::string::npos) {
                lines.push_back(rest.substr(0, bar));
                rest = rest.substr(bar + 1);
            }
            lines.push_back(rest);
            int y = base_y - font_h;
            for (std::size_t i = lines.size(); i-- > 0;) {
                drawString(m_position_x + name_x, m_position_y + y, lines[i].c_str());
                y -= font_h + 1;
            }
        } else {
            translate_subsystem_label(label);
            drawString(m_position_x + name_x, m_position_y + base_y - font_h, label);
        }

        if (ss->max_hits > 0.01f) {
            std::snprintf(text, sizeof(text), XSTR("%d%%", 341), percent);
            int w = 0, h = 0;
            gr_measure_string(&w, &h, text);
            const int right = m_subsys_integrity_set ? m_subsys_integrity_x : m_viewport_x + m_viewport_w - 1;
            const int bottom = m_subsys_integrity_set ? m_subsys_integrity_y : m_viewport_y + m_viewport_h;
            drawString(m_position_x + right - w, m_position_y + bottom - h, text);
        }
        setGaugeColor(HUD_C_OWN_STATE);
    }

    // Disabled or disrupted notice.
    const bool disabled = shipp->flags[Ship::Ship_Flags::Disabled];
    if (disabled || ship_subsystem_type_disrupted(shipp, SUBSYSTEM_ENGINE)) {
        const char* notice = disabled ? XSTR("DISABLED", 342) : XSTR("DISRUPTED", 343);
        int w = 0, h = 0;
        gr_measure_string(&w, &h, notice);
        int x = 0, y = 0;
        if (m_disabled_status_set) {
            x = m_disabled_status_x;
            y = m_disabled_status_y;
        } else {
            x = m_viewport_x + m_viewport_w / 2 - w / 2 - 1;
            y = m_viewport_y + m_viewport_h - 2 * h;
        }
        drawString(m_position_x + x, m_position_y + y, notice);
    }
}

void HudGaugeTargetBox::drawIntegrity(bool disabled, object* force_target)
{
    if (m_integrity_bar_frames < 0) {
        return;
    }
    if (disabled) {
        drawBitmap(m_integrity_bar_frames, m_position_x + m_integrity_bar_x, m_position_y + m_integrity_bar_y);
        return;
    }
    object* target = force_target;
    if (target == nullptr) {
        Assertion(Player_ai != nullptr && Player_ai->target_objnum >= 0, "Player_ai->target_objnum >= 0");
        if (Player_ai == nullptr || Player_ai->target_objnum < 0) {
            return;
        }
        target = &Objects[Player_ai->target_objnum];
    }
    // The integrity is the target's hull; no status word is fed.
    const float integrity = std::clamp(object_hull_fraction(target), 0.0f, 1.0f);
    const int dark_h = static_cast<int>((1.0f - integrity) * static_cast<float>(m_integrity_bar_clip_height));

    flashElement(TBOX_FLASH_STATUS);
    setGaugeColor(HUD_C_OWN_STATE);

    int w = 0, h = 0;
    bm_get_info(m_integrity_bar_frames, &w, &h);
    const int x = m_position_x + m_integrity_bar_x;
    const int y = m_position_y + m_integrity_bar_y;
    if (dark_h > 0) {
        drawBitmapRegion(m_integrity_bar_frames, x, y, w, dark_h, 0, 0);
    }
    if (dark_h <= m_integrity_bar_clip_height && m_integrity_bar_frame_count > 1) {
        drawBitmapRegion(m_integrity_bar_frames + 1, x, y + dark_h, w, h - dark_h, 0, dark_h);
    }
}

void HudGaugeTargetBox::drawCargoScan(int ship_class)
{
    if (Player == nullptr || Player->cargo_inspect_time <= 0 || ship_class < 0 ||
        ship_class >= ship_info_size()) {
        return;
    }
    const int scan_time = Ship_info[ship_class].scan_time;
    if (scan_time <= 0) {
        return;
    }
    setGaugeColor(HUD_C_BRIGHT);
    const float fraction = static_cast<float>(Player->cargo_inspect_time) / static_cast<float>(scan_time);
    const int left = m_position_x + m_cargo_scan_x;
    const int top = m_position_y + m_cargo_scan_y;
    const int y = static_cast<int>(top + 0.5f + fraction * m_cargo_scan_h);
    drawLine(left, y, left + m_cargo_scan_w - 1, y);
    const int x = static_cast<int>(left + 0.5f + fraction * m_cargo_scan_w);
    drawLine(x, top - 3, x, top + m_cargo_scan_h - 1);
    if (Cmdline_dualscanlines) {
        const int y2 = static_cast<int>(top + m_cargo_scan_h - fraction * m_cargo_scan_h);
        drawLine(left, y2, left + m_cargo_scan_w - 1, y2);
        const int x2 = static_cast<int>(left + m_cargo_scan_w - fraction * m_cargo_scan_w);
        drawLine(x2, top - 3, x2, top + m_cargo_scan_h - 1);
    }
}

// ---- The 3D views ----

void HudGaugeTargetBox::beginModelView(float zoom, const vec3d* eye_pos, const matrix* eye_orient)
{
    gr_screen.clip_width = m_viewport_w;
    gr_screen.clip_height = m_viewport_h;
    g3_begin_frame(true);
    hud_save_restore_camera_data(true);
    g3_setup_eye(eye_pos, eye_orient, zoom);
    setClip(m_position_x + m_viewport_x, m_position_y + m_viewport_y, m_viewport_w, m_viewport_h);
    const float aspect = gr_screen.render_target != -1 && m_viewport_h > 0
                             ? static_cast<float>(m_viewport_w) / static_cast<float>(m_viewport_h)
                             : gr_screen.clip_aspect;
    gr_set_perspective_projection(Eye_fov, aspect, Cmdline_clip_distance, 1e10f);
    gr_push_view_transform(&Eye_position, &Eye_orientation);
    // Where the mask wrote the stencil the model is not drawn.
    if (m_monitor_mask >= 0) {
        gr_screen.op_set_stencil_mode(1);
    }
}

void HudGaugeTargetBox::endModelView()
{
    if (m_monitor_mask >= 0) {
        gr_screen.op_set_stencil_mode(0);
    }
    gr_pop_view_transform();
    gr_set_2d_projection();
    g3_finish_frame();
    Assertion(G3_count == 0, "G3_count == 0");
    hud_save_restore_camera_data(false);
    resetClip();
}

void HudGaugeTargetBox::drawForegroundAndBar(bool with_bar)
{
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_monitor_frames >= 0 && m_monitor_frame_count > 1) {
        drawBitmap(m_monitor_frames + 1, m_position_x, m_position_y);
    }
    if (with_bar && m_integrity_bar_frames >= 0) {
        drawBitmap(m_integrity_bar_frames, m_position_x + m_integrity_bar_x, m_position_y + m_integrity_bar_y);
    }
    setGaugeColor(HUD_C_OWN_STATE);
}

void HudGaugeTargetBox::targetCamera(const object* viewer, const vec3d* target_pos, matrix* orient,
    vec3d* dir) const
{
    vm_vec_sub(dir, target_pos, &viewer->pos);
    vm_vec_normalize(dir);
    matrix eye_orient = viewer->orient;
    if (viewer->type == OBJ_SHIP) {
        vec3d eye_pos;
        ship_eye_world_position(&eye_pos, &eye_orient, viewer);
    }
    vec3d up = eye_orient.uvec;
    vm_vec_normalize(&up);
    vm_vector_2_matrix(orient, dir, &up);
}

namespace {

// Draw parameters shared by every view for the current mode.
void set_mode_params(hud_model_draw* params, unsigned int flags, bool desaturate, const gr_color& gauge_color,
    bool masked)
{
    // Under a mask the model keeps out of what the mask wrote to the stencil.
    params->flags = masked ? flags | Mr_stencil_read : flags;
    params->animated_effect = targetbox_shader_effect;
    if (desaturate) {
        params->color_set = true;
        params->color = gauge_color;
    }
}

void set_outline(hud_model_draw* params, const gr_color& color)
{
    params->color_set = true;
    params->color = color;
}

void set_outline(hud_model_draw* params, int r, int g, int b)
{
    params->rgb_set = true;
    params->rgb[0] = r;
    params->rgb[1] = g;
    params->rgb[2] = b;
}

bool outline_mode()
{
    return targetbox_wireframe_mode == 1 || targetbox_wireframe_mode == 3;
}

} // namespace

void HudGaugeTargetBox::drawShipView(object* target)
{
    ship* shipp = &Ships[target->instance];
    ship_info* sip = &Ship_info[shipp->ship_info_index];

    if (Detail_settings.target_view_model != 0 && Player_obj != nullptr) {
        matrix camera;
        vec3d dir;
        targetCamera(Player_obj, &target->pos, &camera, &dir);
        const float distance = -sip->closeup_pos_targetbox.z;
        vec3d model_pos;
        vm_vec_copy_scale(&model_pos, &dir, distance);

        beginModelView(sip->closeup_zoom_targetbox, &vmd_zero_vector, &camera);

        hud_model_draw params;
        unsigned int flags = hud_targetbox_model_flags(targetbox_wireframe_mode, m_desaturate, true);
        if (shipp->flags[Ship::Ship_Flags::Glowmaps_disabled]) {
            flags |= Mr_no_glowmaps;
        }
        set_mode_params(&params, flags, m_desaturate, m_gauge_color,
            m_monitor_mask >= 0);
        if (outline_mode()) {
            const bool tagged = shipp->tag_time_left > 0.0f || shipp->tag_level2_time_left > 0.0f;
            const int player_team = Player_ship != nullptr ? Player_ship->team : 0;
            const gr_color* outline = tagged ? &Iff_colors[IFF_COLOR_TAGGED].colors[1]
                                             : iff_object_color(shipp->team, player_team, 1, target);
            if (!m_desaturate && outline != nullptr) {
                set_outline(&params, *outline);
            }
            if (targetbox_wireframe_mode == 1 && sip->uses_team_colors) {
                params.team_color = shipp->team_color.c_str();
            }
        }
        params.objnum = OBJ_INDEX(target);
        if (sip->pof_target_lod >= 0) {
            params.detail_level = (sip->pof_target_lod);
        }
        int model = sip->model_num;
        if (sip->target_model_num >= 0) {
            model = sip->target_model_num;
        } else if (!shipp->replacement_textures.empty()) {
            params.replacement_textures = shipp->replacement_textures.data();
        }
        if (model >= 0) {
            hud_model_draw_now(model, &target->orient, &model_pos, params);
        }

        // The targeted subsystem's mark, projected in the monitor's view.
        if (Player_ai != nullptr && Player_ai->targeted_subsys != nullptr &&
            Player_ai->targeted_subsys == Player_ai->last_targeted_subsys) {
            setupScale();
            const vec3d saved = target->pos;
            target->pos = model_pos;
            int sx = 0, sy = 0;
            const int in_view = hud_subsystem_screen_position(target, &sx, &sy);
            target->pos = saved;
            gr_restore_base_resolution_scale();
            if (in_view != -1) {
                const ship_subsys* ss = Player_ai->targeted_subsys;
                if (ss->current_hits <= 0.0f && ss->max_hits > 0.01f) {
                    gr_set_current_color(&Iff_colors[IFF_COLOR_MESSAGE].colors[1]);
                } else {
                    hud_set_iff_color(target, true);
                }
                const int l = sx - 10, r = sx + 10, t = sy - 10, b = sy + 10;
                if (in_view != 0) {
                    const int q = 5;
                    gr_draw_line(l, t, l + q, t, RESIZE_NONE);
                    gr_draw_line(l, t, l, t + q, RESIZE_NONE);
                    gr_draw_line(r, t, r - q, t, RESIZE_NONE);
                    gr_draw_line(r, t, r, t + q, RESIZE_NONE);
                    gr_draw_line(l, b, l + q, b, RESIZE_NONE);
                    gr_draw_line(l, b, l, b - q, RESIZE_NONE);
                    gr_draw_line(r, b, r - q, b, RESIZE_NONE);
                    gr_draw_line(r, b, r, b - q, RESIZE_NONE);
                } else {
                    gr_draw_line(sx, t, r, sy, RESIZE_NONE);
                    gr_draw_line(r, sy, sx, b, RESIZE_NONE);
                    gr_draw_line(sx, b, l, sy, RESIZE_NONE);
                    gr_draw_line(l, sy, sx, t, RESIZE_NONE);
                    gr_draw_line(sx - 3, sy, sx + 3, sy, RESIZE_NONE);
                    gr_draw_line(sx, sy - 3, sx, sy + 3, RESIZE_NONE);
                }
            }
        }
        endModelView();
    }

    drawForegroundAndBar(false);
    drawIntegrity(false, target);
    setGaugeColor(HUD_C_OWN_STATE);
    drawShipInfo(target);
    drawCargoScan(shipp->ship_info_index);
}

void HudGaugeTargetBox::drawWeaponView(object* target)
{
    weapon* wp = &Weapons[target->instance];
    weapon_info* wip = &Weapon_info[wp->weapon_info_index];
    if (wip->model_num < 0) {
        return;
    }

    const bool homing_with_target = weapon_info_is_homing(wip) && wp->homing_object != &obj_used_list &&
                                     wp->homing_object != nullptr;
    const bool missile_view = homing_with_target && Player_obj != nullptr &&
                              target->parent_signature == Player_obj->signature &&
                              wp->homing_object->type == OBJ_SHIP;

    if (Detail_settings.target_view_model != 0 && Player_obj != nullptr) {
        hud_model_draw params;
        matrix camera;
        vec3d dir;
        vec3d model_pos;
        const object* viewed = target;
        int model = wip->model_num;
        unsigned int flags = hud_targetbox_model_flags(targetbox_wireframe_mode, m_desaturate, false);
        const gr_color* outline = nullptr;
        const int player_team = Player_ship != nullptr ? Player_ship->team : 0;

        if (missile_view) {
            object* homed = wp->homing_object;
            ship* hshipp = &Ships[homed->instance];
            ship_info* hsip = &Ship_info[hshipp->ship_info_index];
            vm_vec_sub(&dir, &wp->homing_pos, &target->pos);
            vm_vec_normalize(&dir);
            vec3d up = target->orient.uvec;
            vm_vector_2_matrix(&camera, &dir, &up);
            vm_vec_sub(&model_pos, &homed->pos, &target->pos);
            viewed = homed;
            model = hsip->target_model_num >= 0 ? hsip->target_model_num : hsip->model_num;
            if (hsip->pof_target_lod >= 0) {
                params.detail_level = (hsip->pof_target_lod);
            }
            if (outline_mode()) {
                outline = object_tagged(homed) ? &Iff_colors[IFF_COLOR_TAGGED].colors[1]
                                               : iff_object_color(hshipp->team, player_team, 1, homed);
            }
            if (targetbox_wireframe_mode == 1 && hsip->uses_team_colors) {
                params.team_color = hshipp->team_color.c_str();
            }
            if (hshipp->flags[Ship::Ship_Flags::Glowmaps_disabled]) {
                flags |= Mr_no_glowmaps;
            }
        } else {
            targetCamera(Player_obj, &target->pos, &camera, &dir);
            vm_vec_copy_scale(&model_pos, &dir, std::max(8.0f, 2.0f * target->radius));
            if (outline_mode()) {
                outline = iff_object_color(wp->team, player_team, 0, target);
            }
            flags |= 0x2012000u;
            if (wip->hud_target_lod >= 0) {
                params.detail_level = (wip->hud_target_lod);
            }
        }
        model_refresh_texture_frames(model);
        beginModelView(Eye_zoom / 3.0f, &vmd_zero_vector, &camera);
        set_mode_params(&params, flags, m_desaturate, m_gauge_color,
            m_monitor_mask >= 0);
        if (outline_mode() && outline != nullptr && !m_desaturate) {
            set_outline(&params, *outline);
        }
        if (model >= 0) {
            hud_model_draw_now(model, &viewed->orient, &model_pos, params);
        }
        endModelView();
    }

    drawForegroundAndBar(true);

    const char* name = weapon_display_name(wip);
    drawTextLine(m_position_x + m_name_x, m_position_y + m_name_y, Emp_name, name);

    if (homing_with_target) {
        vec3d fvec = target->orient.fvec;
        float closing = target->phys_info.speed;
        const object* homed = wp->homing_object;
        if (target->phys_info.speed > 0.0f) {
            vec3d heading = target->phys_info.vel;
            vm_vec_normalize(&heading);
            fvec = heading;
        }
        closing -= vm_vec_dot_product(&homed->phys_info.vel, &fvec);
        const float distance = vm_vec_dist(&target->pos, &wp->homing_pos);
        char text[64];
        if (closing > 0.0f) {
            std::snprintf(text, sizeof(text), XSTR("impact: %.1f sec", 1596), distance / closing);
        } else {
            std::snprintf(text, sizeof(text), "%s", XSTR("unknown", 349));
        }
        drawTextLine(m_position_x + m_class_x, m_position_y + m_class_y, Emp_class, text);
    }
}

void HudGaugeTargetBox::drawDebrisView(object* target)
{
    const debris* db = &Debris[target->instance];
    if (Detail_settings.target_view_model != 0 && Player_obj != nullptr && db->model_num >= 0) {
        matrix camera;
        vec3d dir;
        targetCamera(Player_obj, &target->pos, &camera, &dir);
        vec3d model_pos;
        vm_vec_copy_scale(&model_pos, &dir, 2.0f * target->radius);
        model_refresh_texture_frames(db->model_num);
        beginModelView(0.5f, &vmd_zero_vector, &camera);
        hud_model_draw params;
        set_mode_params(&params, hud_targetbox_model_flags(targetbox_wireframe_mode, m_desaturate, false),
            m_desaturate, m_gauge_color,
            m_monitor_mask >= 0);
        if (outline_mode() && !m_desaturate) {
            set_outline(&params, 255, 255, 255);
        }
        if (db->submodel_num >= 0) {
            params.submodel = db->submodel_num;
            params.model_instance = db->model_instance_num;
            hud_model_draw_now(db->model_num, &target->orient, &model_pos, params);
        }
        endModelView();
    }

    drawForegroundAndBar(true);

    char class_text[NAME_LENGTH] = {};
    if (db->ship_info_index >= 0 && db->ship_info_index < ship_info_size()) {
        const ship_info& sip = Ship_info[db->ship_info_index];
        std::snprintf(class_text, sizeof(class_text), "%s",
            sip.flags[Ship::Class_Flags::Has_display_name] ? sip.display_name : sip.name);
    }
    drawTextLine(m_position_x + m_class_x, m_position_y + m_class_y, Emp_class, class_text);
    drawTextLine(m_position_x + m_name_x, m_position_y + m_name_y, Emp_name, XSTR("Debris", 348));
}

void HudGaugeTargetBox::drawAsteroidView(object* target)
{
    const asteroid* ap = &Asteroids[target->instance];
    const float impact = asteroid_seconds_to_impact(target);
    if (Detail_settings.target_view_model != 0 && Player_obj != nullptr && ap->asteroid_type >= 0 &&
        ap->asteroid_type < static_cast<int>(Asteroid_info.size())) {
        const int model = Asteroid_info[ap->asteroid_type].subtype_model_num[ap->asteroid_subtype];
        matrix camera;
        vec3d dir;
        targetCamera(Player_obj, &target->pos, &camera, &dir);
        vec3d model_pos;
        vm_vec_copy_scale(&model_pos, &dir, 2.0f * target->radius);
        if (model >= 0) {
            model_refresh_texture_frames(model);
        }
        beginModelView(0.5f, &vmd_zero_vector, &camera);
        hud_model_draw params;
        set_mode_params(&params, hud_targetbox_model_flags(targetbox_wireframe_mode, m_desaturate, false),
            m_desaturate, m_gauge_color,
            m_monitor_mask >= 0);
        if (outline_mode() && !m_desaturate) {
            if (impact >= 0.0f) {
                set_outline(&params, 255, 255, 255);
            } else {
                set_outline(&params, 64, 64, 0);
            }
        }
        if (model >= 0) {
            hud_model_draw_now(model, &target->orient, &model_pos, params);
        }
        endModelView();
    }

    drawForegroundAndBar(true);

    char name[NAME_LENGTH + 16];
    const int species = ap->asteroid_type / 3 - 1;
    if (ap->asteroid_type > 2 && species >= 0 && species < static_cast<int>(Species_info.size())) {
        std::snprintf(name, sizeof(name), "%s debris", Species_info[species].species_name);
    } else {
        std::snprintf(name, sizeof(name), "%s", "asteroid");
    }
    drawTextLine(m_position_x + m_name_x, m_position_y + m_name_y, Emp_name, name);
    if (impact >= 0.0f) {
        char text[64];
        std::snprintf(text, sizeof(text), XSTR("impact: %.1f sec", 1596), impact);
        drawTextLine(m_position_x + m_class_x, m_position_y + m_class_y, Emp_class, text);
    }
}

bool HudGaugeTargetBox::drawJumpNodeView(object* target)
{
    jump_node* node = jump_node_by_object(OBJ_INDEX(target));
    Assertion(node != nullptr, "m_objnum != -1");
    if (node == nullptr || node->is_hidden()) {
        if (Player_ai != nullptr) {
            ai_set_target_object(Player_ai, -1);
        }
        return false;
    }
    if (Detail_settings.target_view_model != 0 && Player_obj != nullptr) {
        matrix camera;
        vec3d dir;
        targetCamera(Player_obj, &target->pos, &camera, &dir);
        vec3d model_pos;
        vm_vec_copy_scale(&model_pos, &dir, 4.0f * node->get_radius());
        beginModelView(0.5f, &vmd_zero_vector, &camera);
        jump_node_render(node, &model_pos);
        endModelView();
    }

    drawForegroundAndBar(true);

    std::string name = node->get_name();
    const std::size_t hash = name.find('#');
    if (hash != std::string::npos) {
        name.erase(hash);
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
    }
    drawTextLine(m_position_x + m_name_x, m_position_y + m_name_y, Emp_name, name.c_str());

    float distance = Player_ai != nullptr ? Player_ai->current_target_distance : 0.0f;
    if (Hud_length_unit_factor > 0.0f) {
        distance *= Hud_length_unit_factor;
    }
    char text[64];
    std::snprintf(text, sizeof(text), XSTR("d: %.0f", 340), distance);
    makeMono(text);
    drawTextLine(m_position_x + m_distance_x + static_cast<int>(HUD_offset_x),
        m_position_y + m_distance_y + static_cast<int>(HUD_offset_y), Emp_distance, text);
    return true;
}

// ---- The extra target data ----

HudGaugeExtraTargetData::HudGaugeExtraTargetData()
    : HudGauge(24, HUD_TARGET_MONITOR_EXTRA_DATA, false, false, VM_EXTERNAL_CAMERA_LOCKED_VIEWS, 255, 255, 255)
{
}

void HudGaugeExtraTargetData::loadBitmap(const char* name)
{
    load_ani(name, &m_bracket_frames, &m_bracket_frame_count);
}
void HudGaugeExtraTargetData::setBracketOffset(int x, int y)
{
    m_bracket_x = x;
    m_bracket_y = y;
}
void HudGaugeExtraTargetData::setDockOffset(int x, int y)
{
    m_dock_x = x;
    m_dock_y = y;
}
void HudGaugeExtraTargetData::setDockMaxWidth(int w)
{
    m_dock_max_width = w;
}
void HudGaugeExtraTargetData::setOrderOffset(int x, int y)
{
    m_order_x = x;
    m_order_y = y;
}
void HudGaugeExtraTargetData::setOrderMaxWidth(int w)
{
    m_order_max_width = w;
}
void HudGaugeExtraTargetData::setTimeOffset(int x, int y)
{
    m_time_x = x;
    m_time_y = y;
}

void HudGaugeExtraTargetData::pageIn()
{
    if (m_bracket_frames >= 0) {
        bm_page_in_frames(m_bracket_frames, m_bracket_frame_count);
    }
}

void HudGaugeExtraTargetData::initialize()
{
    resetFlash();
    HudGauge::initialize();
}

void HudGaugeExtraTargetData::startFlash()
{
    m_flash_until = stamp_from_now(Extra_dock_flash_ms);
}
void HudGaugeExtraTargetData::endFlash()
{
    m_flash_until = 1;
}
void HudGaugeExtraTargetData::resetFlash()
{
    m_flash_until = 1;
    m_flash_next = 1;
    m_flash_phase = false;
}

bool HudGaugeExtraTargetData::maybeFlash()
{
    setGaugeColor(HUD_C_OWN_STATE);
    if (stamp_passed(m_flash_until)) {
        return false;
    }
    if (stamp_passed(m_flash_next)) {
        m_flash_next = stamp_from_now(Flash_interval_ms);
        m_flash_phase = !m_flash_phase;
    }
    setGaugeColor(m_flash_phase ? HUD_C_BRIGHT : HUD_C_DIM);
    return m_flash_phase;
}

void HudGaugeExtraTargetData::render(float /*frametime*/)
{
    if (!canRender() || Player_ai == nullptr || Player_ai->target_objnum < 0 || targetbox_static_playing) {
        return;
    }
    object* target = &Objects[Player_ai->target_objnum];
    if (!ship_target(target)) {
        return;
    }
    ship* shipp = &Ships[target->instance];
    setGaugeColor(HUD_C_OWN_STATE);

    bool orders_shown = false;
    const int team_flags = shipp->team >= 0 && shipp->team < Num_iffs ? Iff_teams[shipp->team].iff_flags : 0;
    const bool team_shows = (team_flags & IFFF_ORDERS_SHOWN) != 0 && (team_flags & IFFF_ORDERS_HIDDEN) == 0;
    if ((The_mission.game_type & MISSION_TYPE_TRAINING) == 0 &&
        ((Player_ship != nullptr && shipp->team == Player_ship->team) || team_shows) &&
        ship_class_is_small(&Ship_info[shipp->ship_info_index])) {
        orders_shown = true;
        const char* orders = ship_order_text(shipp);
        if (orders != nullptr && orders[0] != '\0') {
            char text[256];
            std::snprintf(text, sizeof(text), "%s", orders);
            font_truncate_to_width(text, sizeof(text), m_order_max_width);
            drawString(m_position_x + m_order_x, m_position_y + m_order_y, Emp_orders, text);

            char time_text[32] = {};
            if (ship_time_to_goal_text(time_text, sizeof(time_text), shipp) != nullptr && time_text[0] != '\0') {
                char line[64];
                std::snprintf(line, sizeof(line), "%s%s", XSTR("time to: ", 338), time_text);
                drawString(m_position_x + m_time_x, m_position_y + m_time_y, Emp_time, line);
            }
        } else {
            drawString(m_position_x + m_order_x, m_position_y + m_order_y, Emp_orders, XSTR("no orders", 337));
        }
    }

    if (Player_ai->last_target_objnum != Player_ai->target_objnum) {
        endFlash();
    }

    const bool docked = object_is_docked(target);
    if (docked) {
        startFlash();
        const int links = dock_count_links(target);
        char text[256];
        if (links == 1) {
            const object* other = dock_get_first_docked_object(target);
            const char* other_name = ship_target(other) ? ship_display_name(&Ships[other->instance]) : "";
            std::snprintf(text, sizeof(text), XSTR("Docked: %s", 339), other_name);
        } else {
            std::snprintf(text, sizeof(text), XSTR("Docked: %d objects", 1623), links);
        }
        font_truncate_to_width(text, sizeof(text), m_dock_max_width);
        setGaugeColor(HUD_C_OWN_STATE);
        if (!stamp_passed(m_flash_until)) {
            if (stamp_passed(m_flash_next)) {
                m_flash_next = stamp_from_now(Flash_interval_ms);
                m_flash_phase = !m_flash_phase;
            }
            setGaugeColor(m_flash_phase ? HUD_C_BRIGHT : HUD_C_DIM);
        }
        drawString(m_position_x + m_dock_x, m_position_y + m_dock_y, Emp_dock, text);
    }

    if (!docked && !orders_shown) {
        return;
    }
    if (m_bracket_frames >= 0) {
        drawBitmap(m_bracket_frames, m_position_x + m_bracket_x, m_position_y + m_bracket_y);
    }
}
