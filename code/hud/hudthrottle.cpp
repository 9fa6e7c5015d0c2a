#include "hud/hudthrottle.h"

#include "hud/hud.h"
#include "hud/hudgauges_local.h"
#include "hud/hudparse.h"
#include "hud/hudtarget.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "ai/aitarget.h"
#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_weapons.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

stamp Threat_lock_timer = 1;
int Threat_lock_frame = 1;

namespace {

constexpr int Threat_dumbfire_update_ms = 1000;
constexpr int Threat_lock_update_ms = 500;
constexpr int Threat_lock_step_ms = 180;
constexpr int Threat_lock_step_locked_ms = 90;
constexpr int Threat_lock_warning_sound = 54;

// Rounds halves away from zero.
int round_int(float v)
{
    return static_cast<int>(std::lround(v));
}

void page_in(const hud_frames& f)
{
    if (f.first >= 0) {
        bm_page_in_frames(f.first, f.count);
    }
}

void play_2d(gamesnd_id id)
{
    if (gamesnd_game_sound_valid(id)) {
        snd_play_2d(gamesnd_entry_for_handle(id), 0.0f, 1.0f);
    }
}

} // namespace

// ---- Threat update ----

void hud_update_threats(player* pl)
{
    if (pl == nullptr || Player_ship == nullptr || Player_obj == nullptr) {
        return;
    }
    if (MULTIPLAYER_CLIENT) {
        return;
    }
    if ((Game_mode & GM_MULTIPLAYER) != 0 && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER) != 0) {
        return;
    }
    ai_info* aip = Player_ship->ai_index >= 0 ? &Ai_info[Player_ship->ai_index] : nullptr;

    if (aip != nullptr && ai_danger_weapon_time_to_impact(aip) > 0.0f) {
        pl->threat_flags |= THREAT_DUMBFIRE;
        pl->update_dumbfire_time = stamp_from_now(Threat_dumbfire_update_ms);
    } else if (stamp_passed(pl->update_dumbfire_time)) {
        pl->threat_flags &= ~THREAT_DUMBFIRE;
        pl->update_dumbfire_time = stamp_from_now(Threat_dumbfire_update_ms);
    }

    if (stamp_passed(pl->update_lock_time)) {
        pl->threat_flags &= ~(THREAT_ATTEMPT_LOCK | THREAT_LOCK);
        pl->update_lock_time = stamp_from_now(Threat_lock_update_ms);
        const int lock = ship_lock_threat(Player_ship);
        if (lock == 1) {
            pl->threat_flags |= THREAT_ATTEMPT_LOCK;
        } else if (lock == 2) {
            pl->threat_flags |= THREAT_LOCK;
        }
    }

    if ((pl->threat_flags & THREAT_LOCK) != 0) {
        hud_text_flash_start(XSTR("Launch", 1507), Threat_lock_step_ms, Threat_lock_step_locked_ms);
    }

    if ((pl->threat_flags & THREAT_ATTEMPT_LOCK) != 0 && stamp_passed(Threat_lock_timer)) {
        Threat_lock_timer = stamp_from_now(Threat_lock_step_ms);
        Threat_lock_frame = Threat_lock_frame >= 2 ? 1 : Threat_lock_frame + 1;
        if (Threat_lock_frame == 2) {
            play_2d(ship_resolve_sound(Player_obj, gamesnd_get_by_number(Threat_lock_warning_sound)));
        }
    }
}

// ---- Centre reticle ----

HudGaugeReticle::HudGaugeReticle()
    : HudGauge(31, HUD_CENTER_RETICLE, true, false, 6101, 255, 255, 255)
{
}

void HudGaugeReticle::setBitmap(const char* name)
{
    hud_load_frames(name, &m_reticle, false);
}

void HudGaugeReticle::setFirepointDisplay(bool show, int x_mult, int y_mult, int size)
{
    m_firepoint_display = show;
    m_firepoint_x_mult = x_mult;
    m_firepoint_y_mult = y_mult;
    m_firepoint_size = size;
}

void HudGaugeReticle::setAutoaimFrame(int frame)
{
    m_autoaim_frame = frame < 0 || frame >= m_reticle.count ? 0 : frame;
}

void HudGaugeReticle::pageIn()
{
    page_in(m_reticle);
}

void HudGaugeReticle::updateAutoaim()
{
    if (Player_obj == nullptr || Player_ship == nullptr || Player_ship->ai_index < 0) {
        return;
    }
    const ship_info& sip = Ship_info[Player_ship->ship_info_index];
    const bool has_sounds = gamesnd_game_sound_valid(sip.autoaim_lock_sound) ||
                            gamesnd_game_sound_valid(sip.autoaim_lost_sound);
    if (m_autoaim_frame <= 0 && !has_sounds) {
        return;
    }
    const ai_info& aip = Ai_info[Player_ship->ai_index];
    if (aip.target_objnum < 0) {
        return;
    }
    const ai_profile* profile = The_mission.ai_profile;
    float profile_fov = 0.0f;
    if ((Game_mode & GM_MULTIPLAYER) == 0 && profile != nullptr && Game_skill_level >= 0 &&
        Game_skill_level < NUM_SKILL_LEVELS) {
        profile_fov = profile->player_autoaim_fov[Game_skill_level];
    }
    const bool aims = sip.aiming_flags[Ship::Aiming_Flags::Autoaim] ||
                      sip.aiming_flags[Ship::Aiming_Flags::Autoaim_convergence] || profile_fov > 0.0f;

    bool in_cone = false;
    if (aims) {
        const object* target = &Objects[aip.target_objnum];
        vec3d aim = target->pos;
        if (aip.targeted_subsys != nullptr) {
            subsystem_world_position(&aim, target, aip.targeted_subsys);
        }
        const float dist = vm_vec_dist(&Player_obj->pos, &aim);
        const ship_weapon_state& sw = Player_ship->weapons;
        const int bank = sw.current_primary_bank;
        const int wi = bank >= 0 && bank < SHIP_BANK_PRIMARIES ? sw.primary_bank_weapons[bank] : -1;
        if (wi >= 0 && wi < weapon_info_size()) {
            vec3d lead;
            hud_lead_point_for_weapon(&lead, &aim, target, &Weapon_info[wi], dist);
            vec3d to_lead;
            vm_vec_sub(&to_lead, &lead, &Player_obj->pos);
            const float angle = vm_vec_angle_between(&Player_obj->orient.fvec, &to_lead);
            in_cone = std::max(Player_ship->autoaim_fov, profile_fov) >= angle;
        }
    }
    if (in_cone) {
        if (!m_autoaiming) {
            play_2d(sip.autoaim_lock_sound);
        }
        m_autoaiming = true;
    } else {
        if (m_autoaiming) {
            play_2d(sip.autoaim_lost_sound);
        }
        m_autoaiming = false;
    }
}

void HudGaugeReticle::render(float /*frametime*/)
{
    updateAutoaim();
    hud_color_alpha(&m_gauge_color, 220, 255);
    if (m_reticle.first >= 0) {
        drawBitmap(m_reticle.first + (m_autoaiming ? m_autoaim_frame : 0), m_position_x, m_position_y);
    }
    if (!m_firepoint_display) {
        return;
    }
    getFirepointStatus();
    if (m_firepoints.empty()) {
        return;
    }
    int w = 0, h = 0;
    if (m_reticle.first >= 0) {
        bm_get_info(m_reticle.first, &w, &h);
    }
    const int cx = m_position_x + w / 2;
    const int cy = m_position_y + h / 2;
    for (const hud_firepoint& fp : m_firepoints) {
        if (fp.state == 2) {
            hud_color_alpha(&m_gauge_color, 220, 255);
        } else if (fp.state == 1) {
            hud_color_alpha(&m_gauge_color, 120, 190);
        } else {
            hud_color_alpha(&m_gauge_color, 80, 130);
        }
        drawCircle(static_cast<int>(m_firepoint_x_mult * fp.x + cx), static_cast<int>(m_firepoint_y_mult * fp.y + cy),
            m_firepoint_size, true);
    }
}

void HudGaugeReticle::getFirepointStatus()
{
    m_firepoints.clear();
    if (Player == nullptr || Player->objnum < 0) {
        return;
    }
    const object* objp = &Objects[Player->objnum];
    Assertion(objp->type == OBJ_SHIP, "Objects[Player->objnum].type == OBJ_SHIP");
    if (objp->type != OBJ_SHIP) {
        return;
    }
    const ship& shipp = Ships[objp->instance];
    const ship_info& sip = Ship_info[shipp.ship_info_index];
    const polygon_model* pm = model_get_by_id(sip.model_num);
    if (pm == nullptr) {
        return;
    }
    if (pm->num_eyes <= 0) {
        log_printf("Model %s does not have a defined eyepoint. Firepoint display could not be generated\n",
            pm->filename);
        return;
    }
    if (pm->gun_banks.empty()) {
        return;
    }
    const int eye_index = shipp.current_viewpoint >= 0 && shipp.current_viewpoint < pm->num_eyes
                              ? shipp.current_viewpoint
                              : 0;
    const vec3d eye = pm->eyes[eye_index].pnt;
    const ship_weapon_state& sw = shipp.weapons;
    const bool linked = shipp.flags[Ship::Ship_Flags::Primary_linked];
    const bool dynamic = sip.flags[Ship::Class_Flags::Dyn_primary_linking];

    for (int b = 0; b < static_cast<int>(pm->gun_banks.size()) && b < SHIP_BANK_PRIMARIES; ++b) {
        int state = 0;
        const stamp next_fire = sw.next_primary_fire_stamp[b];
        const stamp anim_done = sw.primary_animation_done[b];
        if (next_fire == 0 || !stamp_passed(next_fire) || (anim_done != 0 && stamp_passed(anim_done))) {
            state = 1;
        } else {
            state = (b == sw.current_primary_bank || linked) ? 2 : 0;
        }
        const int wi = sw.primary_bank_weapons[b];
        const bool cycle = wi >= 0 && wi < weapon_info_size() && Weapon_info[wi].wi_flags[Weapon::Info_Flags::Cycle];
        const weapon_bank& bank = pm->gun_banks[b];
        const int n = bank.num_slots;
        for (int s = 0; s < n; ++s) {
            int slot_state = state;
            const int next = sw.primary_next_slot[b];
            if (dynamic) {
                const int k = sw.primary_slot_count[b];
                if (s < (next + 1) % n || s > (next + k) % n) {
                    --slot_state;
                }
            } else if (cycle && s != (next + 1) % n) {
                --slot_state;
            }
            vec3d world;
            vm_vec_rotate_transposed(&world, &bank.pnt[s], &objp->orient);
            vec3d view;
            vm_vec_rotate_by(&view, &world, &Eye_orientation);
            hud_firepoint fp;
            fp.x = view.x - eye.x;
            fp.y = eye.y - view.y;
            fp.state = slot_state;
            m_firepoints.push_back(fp);
        }
    }
}

// ---- Throttle ----

HudGaugeThrottle::HudGaugeThrottle()
    : HudGauge(32, HUD_THROTTLE_GAUGE, true, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeThrottle::setBitmap(const char* name)
{
    hud_load_frames(name, &m_frames, false);
}
void HudGaugeThrottle::setThrottleSize(int w, int h)
{
    m_bar_w = w;
    m_bar_h = h;
}
void HudGaugeThrottle::setMaxSpeedLabel(int x, int y, bool show)
{
    m_max_label_x = x;
    m_max_label_y = y;
    m_show_max_label = show;
}
void HudGaugeThrottle::setMinSpeedLabel(int x, int y, bool show)
{
    m_min_label_x = x;
    m_min_label_y = y;
    m_show_min_label = show;
}
void HudGaugeThrottle::setOrbitCenter(int x, int y, bool orbiting)
{
    m_orbit_x = x;
    m_orbit_y = y;
    m_orbiting = orbiting;
}
void HudGaugeThrottle::setTargetSpeed(int x, int y, bool show, bool percentage)
{
    m_target_speed_x = x;
    m_target_speed_y = y;
    m_show_target_speed = show;
    m_show_percentage = percentage;
}
void HudGaugeThrottle::setGlideStatus(int x, int y, bool custom)
{
    m_glide_x = x;
    m_glide_y = y;
    m_custom_glide = custom;
}
void HudGaugeThrottle::setMatchSpeedStatus(int x, int y, bool custom)
{
    m_match_x = x;
    m_match_y = y;
    m_custom_match = custom;
}

void HudGaugeThrottle::setMatchSpeedIcon()
{
    font::MVFont* fnt = m_font_num >= 0 && m_font_num < font::FontManager::fontCount()
                            ? font::FontManager::getFont(m_font_num)
                            : nullptr;
    m_match_icon = 'm';
    m_match_icon_boxed = true;
    if (fnt != nullptr && fnt->getType() == font::VFNT_FONT) {
        m_match_icon_boxed = false;
        const int special = Lcl_current_lang >= 0 && Lcl_current_lang < static_cast<int>(Lcl_languages.size())
                                ? lcl_font_special_index(m_font_num)
                                : 0;
        if (special != 0 && !Lang_is_german) {
            m_match_icon = static_cast<char>(special + 3);
        }
    }
    const char icon[2] = {m_match_icon, '\0'};
    m_match_icon_width = hud_text_width(icon);
}

void HudGaugeThrottle::pageIn()
{
    page_in(m_frames);
}

void HudGaugeThrottle::throttleGeometry(int* desired_y, int* bar_end_y) const
{
    const ship_info& sip = Ship_info[Player_ship->ship_info_index];
    const float current = std::max(0.0f, Player_obj->phys_info.fspeed);
    float max = Player_ship->current_max_speed;
    if (max <= 0.0f) {
        max = sip.max_velocity.z;
    }
    const float throttle = Player != nullptr ? Player->forward_throttle : 0.0f;
    const float desired = std::max(0.0f, throttle * max);

    *desired_y = m_position_y + m_bottom_offset_y - 1;
    float fraction = 0.0f;
    float ab_fraction = 0.0f;
    if (max > 0.0f) {
        *desired_y = m_position_y + m_bottom_offset_y - round_int(static_cast<float>(m_bar_h) * desired / max) - 1;
        fraction = current / max;
        if (fraction > 1.0f) {
            const float span = sip.aburn_max_vel.z - max;
            ab_fraction = span != 0.0f ? std::clamp((current - max) / span, 0.0f, 1.0f) : 0.0f;
            fraction = 1.0f;
        }
    }
    *bar_end_y = m_position_y + m_bottom_offset_y - round_int(static_cast<float>(m_bar_h) * fraction);
    if (ab_fraction > 0.0f) {
        *bar_end_y -= round_int(static_cast<float>(m_afterburner_height) * ab_fraction);
    }
    if ((Player_obj->phys_info.flags & Physics::Afterburner_on) != 0) {
        *desired_y = m_position_y + m_bottom_offset_y - m_afterburner_height - m_bar_h;
    }
}

void HudGaugeThrottle::render(float /*frametime*/)
{
    if (Player_obj == nullptr || Player_ship == nullptr || m_frames.first < 0) {
        return;
    }
    const ship_info& sip = Ship_info[Player_ship->ship_info_index];
    float max = Player_ship->current_max_speed;
    if (max <= 0.0f) {
        max = sip.max_velocity.z;
    }
    const float throttle = Player != nullptr ? Player->forward_throttle : 0.0f;
    const float desired = std::max(0.0f, throttle * max);

    int desired_y = 0, bar_end_y = 0;
    throttleGeometry(&desired_y, &bar_end_y);

    setGaugeColor(HUD_C_OWN_STATE);
    if (m_show_background) {
        drawBackground(bar_end_y);
    } else {
        drawBitmap(m_frames.first, m_position_x, m_position_y);
    }

    drawSpeedText(Player_obj->phys_info.speed * Hud_speed_unit_factor, bar_end_y);

    if (m_show_target_speed) {
        char text[32];
        if ((Player_obj->phys_info.flags & Physics::Afterburner_on) != 0 && m_show_percentage) {
            std::snprintf(text, sizeof(text), "A/B");
        } else if (m_show_percentage) {
            std::snprintf(text, sizeof(text), XSTR("%d%%", 326), max > 0.0f ? round_int(desired / max * 100.0f) : 0);
        } else {
            std::snprintf(text, sizeof(text), "%d", round_int(Hud_speed_unit_factor * desired));
        }
        hud_mono_ones(text, m_font_num);
        drawString(m_position_x + m_target_speed_x - hud_text_width(text), m_position_y + m_target_speed_y, text);
    }

    drawDesiredLine(desired_y);
    drawForeground(bar_end_y);

    if (m_show_max_label) {
        drawPrintf(m_position_x + m_max_label_x, m_position_y + m_max_label_y, "%d",
            round_int(max * Hud_speed_unit_factor));
    }
    if (m_show_min_label) {
        drawPrintf(m_position_x + m_min_label_x, m_position_y + m_min_label_y, "%s", XSTR("0", 292));
    }
}

void HudGaugeThrottle::drawBackground(int bar_end_y)
{
    if (bar_end_y <= m_position_y || m_frames.count < 2) {
        return;
    }
    int w = 0, h = 0;
    bm_get_info(m_frames.first + 1, &w, &h);
    drawBitmapRegion(m_frames.first + 1, m_position_x, m_position_y, w, bar_end_y - m_position_y + 1, 0, 0);
}

void HudGaugeThrottle::drawForeground(int bar_end_y)
{
    if (m_frames.count < 3) {
        return;
    }
    int w = 0, h = 0;
    bm_get_info(m_frames.first + 2, &w, &h);
    if (bar_end_y < m_position_y + h - 1) {
        drawBitmapRegion(m_frames.first + 2, m_position_x, bar_end_y, w, m_position_y + h - bar_end_y, 0,
            bar_end_y - m_position_y);
    }
}

void HudGaugeThrottle::drawDesiredLine(int desired_y)
{
    if (m_frames.count < 4) {
        return;
    }
    drawBitmapRegion(m_frames.first + 3, m_position_x, desired_y, m_bar_w, 1, 0, desired_y - m_position_y);
}

void HudGaugeThrottle::drawSpeedText(float speed, int y)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d", round_int(speed));
    hud_mono_ones(text, m_font_num);
    int w = 0, h = 0;
    gr_measure_string(&w, &h, text);

    int x = 0;
    int text_y = 0;
    if (m_orbiting) {
        const int dy = m_orbit_y - y + m_position_y;
        // A radius shorter than the offset puts the text on the orbit centre's
        // column instead of taking the root of a negative number.
        const double under = static_cast<double>(m_orbit_radius) * m_orbit_radius - static_cast<double>(dy) * dy;
        const int reach = under > 0.0 ? static_cast<int>(std::sqrt(under)) : 0;
        x = m_position_x - w - reach + m_orbit_x - 2;
        text_y = static_cast<int>(static_cast<float>(y) - static_cast<float>(h) * 0.5f + 1.5f);
    } else {
        x = m_position_x - w + m_orbit_x;
        text_y = m_position_y + m_orbit_y;
    }
    drawString(x, text_y, text);

    Assertion(Player_obj != nullptr, "objp != NULL");
    if (Player_obj == nullptr) {
        return;
    }
    if ((Player_obj->phys_info.flags & (Physics::Gliding | Physics::Force_glide)) != 0) {
        if (m_custom_glide) {
            drawString(m_position_x + m_glide_x, m_position_y + m_glide_y, "GLIDE");
        } else if (speed <= 9.5f) {
            drawString(x - 31, text_y + h, "GLIDE");
        } else if (speed <= 99.5f) {
            drawString(x - 22, text_y + h, "GLIDE");
        } else {
            drawString(x - 13, text_y + h, "GLIDE");
        }
    } else if (Player != nullptr && (Player->flags & PLAYER_FLAGS_AUTO_MATCH_SPEED) != 0) {
        if (m_custom_match) {
            drawMatchSpeedIcon(m_position_x + m_match_x, m_position_y + m_match_y);
        } else if (speed <= 9.5f) {
            drawMatchSpeedIcon(x, text_y + h);
        } else {
            drawMatchSpeedIcon(x + 3, text_y + h);
        }
    }
}

void HudGaugeThrottle::drawMatchSpeedIcon(int x, int y)
{
    if (m_match_icon_boxed) {
        drawRect(x, y, m_match_icon_width + 2, gr_font_height() + 2);
        gr_set_current_color(&Color_black);
        drawPrintf(x + 1, y + 1, "%c", m_match_icon);
        setGaugeColor(HUD_C_OWN_STATE);
    } else {
        drawPrintf(x, y, "%c", m_match_icon);
    }
}

// ---- Threat indicator ----

HudGaugeThreatIndicator::HudGaugeThreatIndicator()
    : HudGauge(33, HUD_THREAT_GAUGE, true, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeThreatIndicator::setBitmaps(const char* arc, const char* dumbfire, const char* lock)
{
    hud_load_frames(arc, &m_arc, false);
    hud_load_frames(dumbfire, &m_dumbfire, false);
    hud_load_frames(lock, &m_lock, false);
    // A warning cycles frames 1 and up after its idle frame 0.
    for (hud_frames* warning : {&m_dumbfire, &m_lock}) {
        if (warning->first >= 0 && warning->count < 2) {
            report_warning(LOCATION, "The threat warning animation has %d frame(s); it needs at least 2\n",
                warning->count);
            bm_release(warning->first);
            *warning = hud_frames();
        }
    }
}
void HudGaugeThreatIndicator::setDumbfireOffsets(int x, int y)
{
    m_dumbfire_x = x;
    m_dumbfire_y = y;
}
void HudGaugeThreatIndicator::setLockOffsets(int x, int y)
{
    m_lock_x = x;
    m_lock_y = y;
}
void HudGaugeThreatIndicator::pageIn()
{
    page_in(m_arc);
    page_in(m_dumbfire);
    page_in(m_lock);
}
void HudGaugeThreatIndicator::initialize()
{
    m_dumbfire_next = stamp_from_now(1);
    m_dumbfire_frame = 0;
    m_lock_next = stamp_from_now(1);
    m_lock_frame = 0;
    HudGauge::initialize();
}

void HudGaugeThreatIndicator::render(float /*frametime*/)
{
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_arc.first >= 0 && m_arc.count > 1) {
        drawBitmap(m_arc.first + 1, m_position_x, m_position_y);
    }
    drawDumbfireWarning();
    drawLockWarning();
}

void HudGaugeThreatIndicator::drawDumbfireWarning()
{
    if (m_dumbfire.first < 0) {
        return;
    }
    Assertion(m_dumbfire.count >= 2, "num_frames >= 2");
    const int threats = Player != nullptr ? Player->threat_flags : 0;
    if ((threats & THREAT_DUMBFIRE) != 0) {
        if (stamp_passed(m_dumbfire_next)) {
            m_dumbfire_next = stamp_from_now(Threat_lock_step_ms);
            if (++m_dumbfire_frame >= m_dumbfire.count) {
                m_dumbfire_frame = 1;
            }
        }
        drawBitmap(m_dumbfire.first + m_dumbfire_frame, m_position_x + m_dumbfire_x, m_position_y + m_dumbfire_y);
    } else {
        drawBitmap(m_dumbfire.first, m_position_x + m_dumbfire_x, m_position_y + m_dumbfire_y);
    }
}

void HudGaugeThreatIndicator::drawLockWarning()
{
    if (m_lock.first < 0) {
        return;
    }
    Assertion(m_lock.count >= 2, "num_frames >= 2");
    const int threats = Player != nullptr ? Player->threat_flags : 0;
    if ((threats & (THREAT_ATTEMPT_LOCK | THREAT_LOCK)) != 0) {
        if (stamp_passed(m_lock_next)) {
            m_lock_next = stamp_from_now((threats & THREAT_LOCK) != 0 ? Threat_lock_step_locked_ms
                                                                       : Threat_lock_step_ms);
            if (++m_lock_frame >= m_lock.count) {
                m_lock_frame = 1;
            }
        }
        drawBitmap(m_lock.first + m_lock_frame, m_position_x + m_lock_x, m_position_y + m_lock_y);
    } else {
        drawBitmap(m_lock.first, m_position_x + m_lock_x, m_position_y + m_lock_y);
    }
}

// ---- Weapon linking ----

HudGaugeWeaponLinking::HudGaugeWeaponLinking()
    : HudGauge(37, HUD_THREAT_GAUGE, true, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeWeaponLinking::setBitmaps(const char* arc, const char* single_primary, const char* double_primary,
    const char* single_secondary, const char* double_secondary, const char* triple_secondary)
{
    hud_load_frames(arc, &m_arc);
    hud_load_frames(single_primary, &m_banks[Single_primary]);
    hud_load_frames(double_primary, &m_banks[Double_primary]);
    hud_load_frames(single_secondary, &m_banks[Single_secondary]);
    hud_load_frames(double_secondary, &m_banks[Double_secondary]);
    hud_load_frames(triple_secondary, &m_banks[Triple_secondary]);
}
void HudGaugeWeaponLinking::setSinglePrimaryOffsets(int x, int y)
{
    m_bank_x[Single_primary] = x;
    m_bank_y[Single_primary] = y;
}
void HudGaugeWeaponLinking::setDoublePrimaryOffsets(int x, int y)
{
    m_bank_x[Double_primary] = x;
    m_bank_y[Double_primary] = y;
}
void HudGaugeWeaponLinking::setSingleSecondaryOffsets(int x, int y)
{
    m_bank_x[Single_secondary] = x;
    m_bank_y[Single_secondary] = y;
}
void HudGaugeWeaponLinking::setDoubleSecondaryOffsets(int x, int y)
{
    m_bank_x[Double_secondary] = x;
    m_bank_y[Double_secondary] = y;
}
void HudGaugeWeaponLinking::setTripleSecondaryOffsets(int x, int y)
{
    m_bank_x[Triple_secondary] = x;
    m_bank_y[Triple_secondary] = y;
}
void HudGaugeWeaponLinking::pageIn()
{
    page_in(m_arc);
    for (const hud_frames& f : m_banks) {
        page_in(f);
    }
}

void HudGaugeWeaponLinking::render(float /*frametime*/)
{
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_arc.first >= 0 && m_arc.count > 1) {
        drawBitmap(m_arc.first + 1, m_position_x, m_position_y);
    }
    if (Player_ship == nullptr) {
        return;
    }
    const ship_weapon_state& sw = Player_ship->weapons;
    auto draw_bank = [&](int which, int frame) {
        if (m_banks[which].first >= 0) {
            drawBitmap(m_banks[which].first + frame, m_position_x + m_bank_x[which], m_position_y + m_bank_y[which]);
        }
    };

    switch (sw.num_primary_banks) {
    case 0:
        break;
    case 1:
        draw_bank(Single_primary, sw.current_primary_bank >= 0 ? 1 : 0);
        break;
    case 2:
        if (sw.current_primary_bank < 0) {
            draw_bank(Double_primary, 0);
        } else if (Player_ship->flags[Ship::Ship_Flags::Primary_linked]) {
            draw_bank(Double_primary, 3);
        } else {
            draw_bank(Double_primary, sw.current_primary_bank == 0 ? 1 : 2);
        }
        break;
    default:
        // A ship of more than two primary banks shows only the arc.
        return;
    }

    int banks = sw.num_secondary_banks;
    const bool own_banks = banks > 0;
    if (!own_banks) {
        banks = Ship_info[Player_ship->ship_info_index].secondary_bank_count;
    }
    if (banks >= 1 && banks <= 3) {
        const int frame = own_banks ? sw.current_secondary_bank + 1 : 0;
        draw_bank(Single_secondary + banks - 1, frame);
    }
}
