/*
 * Holds the state and rules the radar gauges share: the blip lists, the target's pulse and blink,
 * the static sound and the sensor check. In a frame drawBackgroundAndRange comes first, because
 * checkSensors arms or clears the static timers there; stepStatic then uses them and the returned
 * blackout to decide whether drawAllBlips runs and whether it distorts. The blip lists and the
 * sound handle are globals, so they are common to all gauges.
 */
#include "radar/radarsetup.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "utils/unicode.h"
#include "weapon/emp.h"

#include <cmath>
#include <cstring>

radar_blip Radar_blip_pool[MAX_RADAR_BLIPS];
radar_blip Radar_dim_blips[MAX_BLIP_TYPES];
radar_blip Radar_bright_blips[MAX_BLIP_TYPES];
float Radar_bright_range = 0.0f;
bool See_all = false;
sound_instance_id Radar_static_sound;

// Later entries are drawn on top. The six numbers name each list once; with a larger
// MAX_BLIP_TYPES the places left out would be 0 and draw list 0 again.
const int Radar_blip_draw_order[MAX_BLIP_TYPES] = {0, 3, 1, 5, 2, 4};

namespace {

constexpr int Radar_static_game_sound = 48;

// The lists are linked before anything can draw.
struct blip_list_setup {
    // Runs after the lists' own initialization because it is defined below them. Unlinked heads
    // would hold no valid next for the drawing loops to follow.
    blip_list_setup() { radar_blip_lists_clear(); }
} Blip_list_setup;

void see_all_command()
{
    console_bool_command("see_all", "See_all", See_all);
}

console_command See_all_command("see_all", "Sets or toggles the boolean: See_all", see_all_command);

float mission_seconds()
{
    return static_cast<float>(Missiontime) / 65536.0f;
}

} // namespace

void radar_blip_lists_clear()
{
    for (int i = 0; i < MAX_BLIP_TYPES; ++i) {
        Radar_dim_blips[i].prev = Radar_dim_blips[i].next = &Radar_dim_blips[i];
        Radar_bright_blips[i].prev = Radar_bright_blips[i].next = &Radar_bright_blips[i];
    }
}

// Adds at the tail, so blips are drawn in the order they were added. An empty list needs no
// special case, as head->prev is then the head itself. The old tail must be linked before
// head->prev is overwritten.
void radar_blip_list_append(radar_blip* head, radar_blip* blip)
{
    blip->prev = head->prev;
    blip->next = head;
    head->prev->next = blip;
    head->prev = blip;
}

const char* radar_range_name(int range, char* result)
{
    const char* text = nullptr;
    switch (range) {
    case 0:
        text = XSTR("2000 M", 246);
        break;
    case 1:
        text = XSTR("10,000 M", 247);
        break;
    case 2:
        text = XSTR("infinity", 248);
        break;
    default:
        return nullptr;
    }
    if (result != nullptr) {
        std::strcpy(result, text);
    }
    return text;
}

float radar_target_pulsate_factor()
{
    if (!(Radar_target_id_flags & RTIF_PULSATE)) {
        return 1.0f;
    }
    // Swings between 1.0 and 1.6, about once every 0.63 seconds.
    return 1.3f + 0.3f * std::sin(10.0f * mission_seconds());
}

bool radar_target_blink_hidden()
{
    // Missiontime counts 65536 to the second, so this bit changes every 8192 / 65536 = 0.125
    // seconds: the target is hidden for an eighth of a second, then shown for as long.
    return (Radar_target_id_flags & RTIF_BLINK) && (Missiontime & (1 << 13));
}

void radar_static_sound_start()
{
    if (Radar_static_sound.isValid()) {
        return;
    }
    const gamesnd_id id = gamesnd_get_by_number(Radar_static_game_sound);
    if (gamesnd_game_sound_valid(id)) {
        Radar_static_sound = snd_start_loop(gamesnd_entry_for_handle(id), 0.0f, 1.0f);
    }
}

void radar_static_sound_stop()
{
    if (!Radar_static_sound.isValid()) {
        return;
    }
    snd_stop_instance(Radar_static_sound);
    // radar_static_sound_start does nothing while the handle is valid, so it must be reset here
    // for the sound to start again.
    Radar_static_sound = sound_instance_id();
}

HudGaugeRadar::HudGaugeRadar(int gauge_object)
    : HudGauge(gauge_object, HUD_RADAR, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeRadar::initialize()
{
    m_death_timer = 0;
    m_static_playing = false;
    m_static_next = 0;
    // Starting as available lets the first failed sensor reading start the blackout timer.
    m_available_last_frame = true;
    for (int i = 0; i < 2; ++i) {
        m_flicker_timer[i] = stamp_from_now(0);
        m_flicker_on[i] = false;
    }
    HudGauge::initialize();
}

void HudGaugeRadar::setRadarSize(int w, int h)
{
    m_radar_w = w;
    m_radar_h = h;
}

void HudGaugeRadar::setShortRangeTextOffsets(int x, int y)
{
    m_short_x = x;
    m_short_y = y;
}

void HudGaugeRadar::setLongRangeTextOffsets(int x, int y)
{
    m_long_x = x;
    m_long_y = y;
}

void HudGaugeRadar::setInfinityTextOffsets(int x, int y)
{
    m_inf_x = x;
    m_inf_y = y;
}

void HudGaugeRadar::setBlipRadius(int normal, int target)
{
    m_blip_radius_normal = normal;
    m_blip_radius_target = target;
}

void HudGaugeRadar::loadBackground(const char* fname)
{
    m_radar_frame = bm_load_animation(fname, &m_radar_frame_count);
    if (m_radar_frame < 0) {
        report_warning(LOCATION, "Cannot load hud ani: %s\n", fname);
        m_radar_frame = -1;
    }
}

void HudGaugeRadar::setCenterOffsets(float x, float y)
{
    m_center_x = x;
    m_center_y = y;
}

void HudGaugeRadar::pageIn()
{
    if (m_radar_frame >= 0) {
        bm_page_in_frames(m_radar_frame, m_radar_frame_count);
    }
}

void HudGaugeRadar::initInfinityIcon()
{
    const int index = lcl_font_special_index(m_font_num);
    m_infinity_icon = index == 0 ? '*' : static_cast<char>(index);
}

void HudGaugeRadar::drawRangeText()
{
    gr_color text_color;
    gr_color_init_alpha(&text_color, m_gauge_color.red, m_gauge_color.green, m_gauge_color.blue,
        Hud_high_contrast ? 255 : 220, AC_TYPE_HUD);
    gr_set_current_color(&text_color);

    switch (hud_gauge_config.rp_dist) {
    case 0:
        drawPrintf(m_position_x + m_short_x, m_position_y + m_short_y, "%s", XSTR("2k", 467));
        break;
    case 1:
        drawPrintf(m_position_x + m_long_x, m_position_y + m_long_y, "%s", XSTR("10k", 468));
        break;
    case 2:
        if (unicode_text_mode) {
            drawPrintf(m_position_x + m_inf_x, m_position_y + m_inf_y, "%s", "\xE2\x88\x9E");
        } else {
            drawPrintf(m_position_x + m_inf_x, m_position_y + m_inf_y, "%c", m_infinity_icon);
        }
        break;
    default:
        report_warning(LOCATION, "Unknown radar range: %d!\n", hud_gauge_config.rp_dist);
        break;
    }
}

bool HudGaugeRadar::drawBackgroundAndRange()
{
    const bool blacked_out = checkSensors();
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_radar_frame >= 0) {
        drawBitmap(m_radar_frame + 1, m_position_x, m_position_y);
    }
    drawRangeText();
    return blacked_out;
}

// Strength above 0.4, or skill level 0, clears all static. From 0.1 to 0.4 static comes and goes
// without a blackout. Below 0.1 a timer starts on the first failing frame and the radar goes black
// once 2000 milliseconds have passed. A missing or dead player counts as strength 0, and disrupted
// sensors as -0.9, so both fail.
bool HudGaugeRadar::checkSensors()
{
    float strength = 0.0f;
    if (Player_obj != nullptr && Player_ship != nullptr && Player_obj->hull_strength > 0.0f) {
        strength = ship_subsystem_type_strength(Player_ship, SUBSYSTEM_SENSORS);
        if (ship_subsystem_type_disrupted(Player_ship, SUBSYSTEM_SENSORS)) {
            strength = -0.9f;
        }
    }

    if (Game_skill_level == 0 || strength > 0.4f) {
        m_static_playing = false;
        m_static_next = 0;
        m_death_timer = 0;
        m_available_last_frame = true;
        return false;
    }
    if (strength < 0.1f) {
        if (m_available_last_frame) {
            m_death_timer = stamp_from_now(2000);
            // stepStatic ignores a stamp of 0, so a non-zero one is what sets the static going.
            m_static_next = 1;
        }
        m_available_last_frame = false;
        return m_death_timer != 0 && stamp_passed(m_death_timer);
    }
    m_death_timer = 0;
    if (m_static_next == 0) {
        m_static_next = 1;
    }
    return false;
}

void HudGaugeRadar::stepStatic(bool blacked_out)
{
    // The static switches on or off after 50 to 750 milliseconds, drawn anew each time.
    if (m_static_next != 0 && stamp_passed(m_static_next)) {
        m_static_playing = !m_static_playing;
        m_static_next = stamp_from_now(50 + kest_rand() % 701);
    }
    // Set after the toggle, so EMP wins over it. With healthy sensors checkSensors clears the flag
    // every frame, and the static ends with the EMP.
    if (emp_hud_intensity_get() > 0.0f) {
        m_static_playing = true;
    }

    if (blacked_out) {
        radar_static_sound_stop();
        return;
    }
    if (m_static_playing) {
        drawAllBlips(true);
        radar_static_sound_start();
    } else {
        drawAllBlips(false);
        radar_static_sound_stop();
    }
}

// Blips flicker in two groups, by odd or even place in Radar_blip_pool, so blip must point into
// that pool. The first call after a group's timer runs out flips the whole group and sets the next
// flip 50 to 1000 milliseconds ahead; later calls just read the state.
bool HudGaugeRadar::flickerShows(const radar_blip* blip)
{
    const int slot = ((blip - Radar_blip_pool) % 2 != 0) ? 0 : 1;
    if (m_flicker_timer[slot] != 0 && stamp_passed(m_flicker_timer[slot])) {
        m_flicker_timer[slot] = stamp_from_now(50 + kest_rand() % 951);
        m_flicker_on[slot] = !m_flicker_on[slot];
    }
    return m_flicker_on[slot];
}
