/*
 * Draws small status read-outs on the head-up display, turning game state held in globals (the
 * player's ship, network, mission, notices) into text and bitmaps. A gauge with artwork loads it
 * first through its init call, which stores a bitmap handle and a frame count; a negative handle
 * means no artwork, and paging and drawing test for it. At render time a gauge returns early when
 * it has nothing to show, otherwise it sets a colour and draws relative to its own position.
 * Flashing gauges hold a toggle time and a phase flag that move on during rendering. Text with
 * special cases for its numbers is built by free functions, apart from the drawing.
 */
#include "hud/hudstatus.h"

#include "ai/ai.h"
#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "keycontrol/keycontrol.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mission/missiontime.h"
#include "model/model_subsystem.h"
#include "network/multi.h"
#include "network/multi_ingame_services.h"
#include "network/multi_pmsg.h"
#include "network/multi_voice.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/view_vertex.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "starfield/supernova.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int Notice_flash_ms = 1400;
// Time between phase changes, so one full bright and dim cycle takes 400 ms.
constexpr int Notice_flash_interval_ms = 200;
// Limits the damaged subsystems gathered for the damage list; the hull line is not counted.
constexpr int Max_damage_entries = 12;

std::string format(const char* fmt, ...) KEST_PRINTF_FORMAT(1, 2);
std::string format(const char* fmt, ...)
{
    // Longer results are cut at 511 characters. vsnprintf still ends the text with a null, which
    // the conversion to std::string on return depends on.
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof(buffer), fmt, args);
    va_end(args);
    return buffer;
}

int text_width(const char* text)
{
    // 16 is the fallback width when no font is current, because there is then nothing to measure
    // with.
    int width = 16;
    if (font::FontManager::getCurrentFont() != nullptr) {
        gr_measure_string(&width, nullptr, text);
    }
    return width;
}

void text_size(const char* text, int* w, int* h)
{
    *w = 16;
    *h = 16;
    if (font::FontManager::getCurrentFont() != nullptr) {
        gr_measure_string(w, h, text);
    }
}

// A failed load is reported but not fatal: the negative handle goes back to the gauge, which tests
// for it later. The warning text needs one %s, filled with the file name.
int load_animation(const char* fname, int* frames, const char* warning)
{
    const int handle = bm_load_animation(fname, frames);
    if (handle < 0) {
        report_warning(LOCATION, warning, fname);
    }
    return handle;
}

// False as well when there is no Net_player. The ping and lag gauges hide on the master, which has
// no separate server to measure.
bool on_hosting_machine()
{
    return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER);
}

} // namespace

// ---- Texts ----

std::string hud_ping_text(int ping_ms)
{
    // Also catches the -1 that the ping gauge passes when no server is known.
    if (ping_ms <= 0) {
        return "";
    }
    if (ping_ms < 1000) {
        return format(XSTR("%d ms", 629), ping_ms);
    }
    return XSTR("> 1 sec", 628);
}

std::string hud_objective_status_text(int kind, int status, int done, int total)
{
    // Kind 2 is the bonus objective and shows no counts. For the other kinds the counts follow:
    // kind 1 with status 0, done 1 and total 4 gives "failed (1/4)". A nonzero status counts as
    // complete.
    if (kind == 2) {
        return status ? XSTR("complete", 226) : XSTR("failed", 242);
    }
    return status ? format(XSTR("complete (%d/%d)", 241), done, total)
                  : format(XSTR("failed (%d/%d)", 240), done, total);
}

std::string hud_dock_time_text(int seconds)
{
    // 6000 seconds is 100 minutes, which no longer fits two digits. 5999 still gives "99:59", and
    // 125 gives "02:05".
    if (seconds < 0 || seconds >= 6000) {
        return "99:99";
    }
    return format("%02d:%02d", seconds / 60, seconds % 60);
}

std::string hud_time_compression_text(float compression)
{
    // Slow motion needs the decimals: 0.5 shows as "0.50". From 1 up the value is rounded to a
    // whole number, so 4 gives "x4" and 1.25 gives "x1".
    if (compression < 1.0f) {
        return format("%.2f", compression);
    }
    return format(XSTR("x%.0f", 216), compression);
}

// ---- Flight path ----

HudGaugeFlightPath::HudGaugeFlightPath() : HudGauge(51, HUD_CENTER_RETICLE, false, false, 1989, 0, 0, 0) {}

void HudGaugeFlightPath::initBitmap(const char* fname)
{
    m_marker = load_animation(fname, &m_marker_frames, "Cannot load hud ani: %s\n");
}

// Finds the marker's place by projecting a very distant point on the line of flight onto the
// screen, then converting that to gauge coordinates.
void HudGaugeFlightPath::render(float /*frametime*/)
{
    if (Player_obj == nullptr) {
        return;
    }
    // A 3D frame is opened here only if none is active, and the same flag decides whether it is
    // closed at the end. Closing a frame that a caller opened would end it too early.
    const bool own_frame = G3_count == 0;
    if (own_frame) {
        g3_begin_frame(false);
    }
    vec3d direction;
    // Adding the forward vector keeps the direction usable when the ship stands still: with zero
    // velocity the sum is the forward vector and the marker points straight ahead. In motion it
    // shifts the result slightly: velocity (30, 0, 40) with forward (0, 0, 1) gives (30, 0, 41)
    // before normalizing.
    vm_vec_add(&direction, &Player_obj->phys_info.vel, &Player_obj->orient.fvec);
    vm_vec_normalize(&direction);
    vec3d point;
    // The distance is so large that the gap between the ship's position and the camera hardly
    // moves the projected point.
    vm_vec_scale_add(&point, &Player_obj->pos, &direction, 1000000.0f);
    view_vertex v = {};
    g3_vertex_from_world(&v, &point);
    // Nonzero clip codes mean that the point lies outside the view, for example behind the camera
    // when the ship drifts backwards; the marker is then not drawn.
    if (v.codes == 0) {
        g3_vertex_to_screen(&v);
        // Overflow is known only after projection. The screen coordinates are not usable in that
        // case, so they must not reach the conversion to int.
        if (!(v.flags & PF_OVERFLOW) && m_marker >= 0) {
            int sx = static_cast<int>(v.screen_x);
            int sy = static_cast<int>(v.screen_y);
            fromScreen(&sx, &sy);
            // Bitmaps are placed by their top left corner, so half the size is taken off to centre
            // the marker. The half size comes from setHalfSize, not from the image; at its default
            // of 0 the corner itself sits on the point.
            drawBitmap(m_marker, sx - m_half_w, sy - m_half_h);
        }
    }
    if (own_frame) {
        g3_finish_frame();
        Assertion(G3_count == 0, "G3_count == 0");
    }
}

// ---- Supernova ----

HudGaugeSupernova::HudGaugeSupernova() : HudGauge(41, HUD_DIRECTIVES_VIEW, false, false, 0, 0, 0, 0) {}

void HudGaugeSupernova::render(float /*frametime*/)
{
    const float left = supernova_time_left();
    // A negative time means no countdown is running. Exactly 0 is still drawn, as 0.00.
    if (left < 0.0f) {
        return;
    }
    gr_set_current_color(&Color_bright_red);
    if (Lang_is_polish) {
        drawPrintf(m_position_x, m_position_y, "Wybuch supernowej: %.2f s", left);
    } else {
        drawPrintf(m_position_x, m_position_y, XSTR("Supernova Warning: %.2f s", 1639), left);
    }
}

// ---- Ping ----

HudGaugePing::HudGaugePing() : HudGauge(40, HUD_LAG_GAUGE, false, false, 0, 0, 0, 0) {}

void HudGaugePing::render(float /*frametime*/)
{
    if (!(Game_mode & GM_MULTIPLAYER) || on_hosting_machine()) {
        return;
    }
    // The server's average round trip, as the pings measure it.
    const std::string text = hud_ping_text(Netgame.server != nullptr ? Netgame.server->ping.ping_avg : -1);
    if (text.empty()) {
        return;
    }
    hud_set_default_color();
    drawString(m_position_x, m_position_y, text.c_str());
}

// ---- Voice ----

HudGaugeVoiceStatus::HudGaugeVoiceStatus() : HudGauge(39, HUD_MESSAGE_LINES, false, true, 1989, 0, 0, 0) {}

void HudGaugeVoiceStatus::render(float /*frametime*/)
{
    if (!(Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    const char* text = nullptr;
    // A status other than these three leaves the text null, and nothing is drawn.
    switch (multi_voice_status()) {
    case 1:
        text = XSTR("[voice denied]", 243);
        break;
    case 2:
        text = XSTR("[recording voice]", 244);
        break;
    case 3:
        text = XSTR("[playing voice]", 245);
        break;
    default:
        break;
    }
    if (text != nullptr) {
        drawString(m_position_x, m_position_y, text);
    }
}

// ---- Chat line ----

HudGaugeMultiMsg::HudGaugeMultiMsg() : HudGauge(38, HUD_MESSAGE_LINES, false, true, 0, 0, 0, 0) {}

void HudGaugeMultiMsg::render(float /*frametime*/)
{
    char line[MULTI_MSG_DISPLAY_LEN];
    multi_msg_get_display_text(line);
    if (line[0] == '\0') {
        return;
    }
    gr_set_current_color(&Color_normal);
    drawString(m_position_x, m_position_y, line);
}

// ---- Objective and subspace notices ----

HudGaugeObjectiveNotify::HudGaugeObjectiveNotify()
    : HudGauge(12, HUD_OBJECTIVES_NOTIFY_GAUGE, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 0, 0, 0)
{
}

void HudGaugeObjectiveNotify::initBitmaps(const char* fname)
{
    m_background = load_animation(fname, &m_background_frames, "Could not load in ani: %s\n");
}

void HudGaugeObjectiveNotify::initialize()
{
    // Both stamps lie 1 ms ahead and the phase starts dim, so the first notice drawn after that
    // flips to bright at once.
    m_flash_end = stamp_from_now(1);
    m_flash_next = stamp_from_now(1);
    m_flash_phase = false;
    HudGauge::initialize();
}

void HudGaugeObjectiveNotify::pageIn()
{
    if (m_background >= 0) {
        bm_page_in_frames(m_background, m_background_frames);
    }
}

// Returns the current phase after moving it on when its interval has run out. The phase is shared
// by the subspace, red alert and objective notices and changes only when one of them is drawn.
// With calls at 0, 60, 120 and 210 ms, starting from an expired stamp, it flips at 0 and 210.
bool HudGaugeObjectiveNotify::flashBright()
{
    m_flash_end = stamp_from_now(Notice_flash_ms);
    if (!stamp_passed(m_flash_end) && stamp_passed(m_flash_next)) {
        m_flash_next = stamp_from_now(Notice_flash_interval_ms);
        m_flash_phase = !m_flash_phase;
    }
    return m_flash_phase;
}

void HudGaugeObjectiveNotify::setFlashColor(bool bright_phase)
{
    // The bright phase keeps the gauge's own red, green and blue and raises only the alpha; the
    // dim phase is the gauge's ordinary colour.
    if (bright_phase) {
        gr_color c;
        gr_color_init_alpha(&c, m_gauge_color.red, m_gauge_color.green, m_gauge_color.blue,
            Hud_high_contrast ? 255 : 220, AC_TYPE_HUD);
        gr_set_current_color(&c);
    } else {
        setGaugeColor(HUD_C_OWN_STATE);
    }
}

void HudGaugeObjectiveNotify::render(float /*frametime*/)
{
    // The text lines are centred within the background's width, which stays 0 when there is no
    // background.
    int w = 0;
    if (m_background >= 0) {
        bm_get_info(m_background, &w);
    }

    // The subspace notice comes first: both blocks below require its value to be 0, since they
    // draw at the same position and would overlap it.
    if (hud_subspace_notice_value() != 0) {
        setGaugeColor(HUD_C_OWN_STATE);
        if (m_background >= 0) {
            drawBitmap(m_background, m_position_x, m_position_y);
        }
        setFlashColor(flashBright());
        drawStringCentered(m_position_x, m_position_y + m_subspace_text_y, w, XSTR("subspace drive", 233));
        drawStringCentered(m_position_x, m_position_y + m_subspace_value_y, w, XSTR("engaged", 234));
    }

    if (Red_alert_downloading && hud_subspace_notice_value() == 0 && hud_other_notice_value() == 0) {
        gr_set_current_color(&Color_bright_red);
        if (m_background >= 0) {
            drawBitmap(m_background, m_position_x, m_position_y);
        }
        // This notice flashes between two reds instead of using the gauge colour, but on the same
        // shared phase.
        gr_set_current_color(flashBright() ? &Color_red : &Color_bright_red);
        drawStringCentered(m_position_x, m_position_y + m_red_alert_text_y, w, XSTR("downloading new", 235));
        drawStringCentered(m_position_x, m_position_y + m_red_alert_value_y, w, XSTR("orders...", 236));
    }

    const hud_objective_notice& notice = Hud_objective_notice;
    // A timer of 0 means that no notice was set. It has to be tested apart from expiry, which
    // hides a notice that has had its time.
    if (notice.timer != 0 && !stamp_passed(notice.timer) && hud_subspace_notice_value() == 0) {
        setGaugeColor(HUD_C_OWN_STATE);
        if (m_background >= 0) {
            drawBitmap(m_background, m_position_x, m_position_y);
        }
        setFlashColor(flashBright());
        const char* kind = notice.kind == 0   ? XSTR("primary objective", 237)
                           : notice.kind == 1 ? XSTR("secondary objective", 238)
                                              : XSTR("bonus objective", 239);
        drawStringCentered(m_position_x, m_position_y + m_objective_text_y, w, kind);
        const std::string status = hud_objective_status_text(notice.kind, notice.status, notice.done, notice.total);
        drawStringCentered(m_position_x, m_position_y + m_objective_value_y, w, status.c_str());
    }
}

// ---- Support ship ----

HudGaugeSupport::HudGaugeSupport()
    : HudGauge(3, HUD_SUPPORT_GAUGE, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 0, 0, 0)
{
}

void HudGaugeSupport::initBitmaps(const char* fname)
{
    m_background = load_animation(fname, &m_background_frames, "Could not load in ani: %s\n");
}

void HudGaugeSupport::pageIn()
{
    if (m_background >= 0) {
        bm_page_in_frames(m_background, m_background_frames);
    }
}

// The order of the tests is the order of priority: an ended visit, then repair in progress, then
// obstruction, then arrival. An empty result has two meanings, which render tells apart by the
// stop timer: the visit is over, or the support ship is present but not yet at work.
std::string HudGaugeSupport::statusText() const
{
    const hud_support_view_state& view = Hud_support_view;
    if (view.stop_timer != 0 && !stamp_passed(view.stop_timer)) {
        return view.aborted ? XSTR("aborted", 225) : XSTR("complete", 1407);
    }
    if (view.stop_timer != 0) {
        return "";
    }
    if (Player_ai != nullptr && Player_ai->ai_flags[AI::AI_Flags::Being_repaired]) {
        Assertion(Player_ship->ship_max_hull_strength > 0, "Player_ship->ship_max_hull_strength > 0");
        if (Cmdline_rearm_timer) {
            const float left = view.rearm_time_remaining;
            if (left > 0.0f) {
                // Works in hundredths of a second: 75.5 s becomes 7550, which splits into 7550 /
                // 6000 = 1 minute, 75 % 60 = 15 seconds and 50 hundredths, shown as "01:15.50".
                const int total = static_cast<int>(left * 100.0f);
                return format("%02d:%02d.%02d", total / 6000, (total / 100) % 60, total % 100);
            }
            return XSTR("Waiting...", 1603);
        }
        // One damaged subsystem type is enough for "repairing"; "rearming" is left for when they
        // are all at full strength. Types with a count of 0 are skipped because the ship has none
        // of them to repair.
        for (int type = 0; type < SUBSYSTEM_MAX; ++type) {
            if (Player_ship->subsystem_type_totals[type].count > 0 &&
                ship_subsystem_type_strength(Player_ship, type) < 1.0f) {
                return XSTR("repairing", 227);
            }
        }
        return XSTR("rearming", 228);
    }
    if (Player_ai != nullptr && Player_ai->ai_flags[AI::AI_Flags::Repair_obstructed]) {
        return XSTR("obstructed", 229);
    }
    // From here on no support ship object exists yet, so the remaining texts describe how it will
    // arrive.
    if (Hud_support_objnum >= 0) {
        return "";
    }
    if (The_mission.support_ships.arrival_location == 3) {
        return XSTR("exiting hangar", 1622);
    }
    return XSTR("warping in", 230);
}

void HudGaugeSupport::render(float /*frametime*/)
{
    if (!Hud_support_view.active || Player_obj == nullptr) {
        return;
    }
    if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) {
        return;
    }
    const object* support = Hud_support_objnum >= 0 ? &Objects[Hud_support_objnum] : nullptr;
    // An object slot can be reused, so the index alone does not prove that this is still the same
    // ship; the signature does. The view must also concern the player. Without a support object
    // the check is passed over, so that the arrival texts can still appear.
    if (support != nullptr &&
        (support->signature != Hud_support_view.signature || Hud_support_view.target != Player_obj->signature)) {
        return;
    }

    const hud_support_view_state& view = Hud_support_view;
    // The status text would be empty here as well, but leaving now also keeps the background and
    // header off the screen.
    if (view.stop_timer != 0 && stamp_passed(view.stop_timer)) {
        return;
    }

    int w = 0;
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_background >= 0) {
        bm_get_info(m_background, &w);
        drawBitmap(m_background, m_position_x, m_position_y);
    }
    drawString(m_position_x + m_header_x, m_position_y + m_header_y, XSTR("support", 224));

    std::string status = statusText();
    // No status text while the stop timer is unset and the ship exists: it is on its way or
    // serving someone else, which its AI goal decides below.
    const bool docking_stage = (view.stop_timer == 0) && status.empty() && support != nullptr;
    if (docking_stage && support->type == OBJ_SHIP) {
        const ship& support_ship = Ships[support->instance];
        // The countdown is shown only if the support ship's goal object is the player; another
        // goal, or no AI, gives "busy".
        const bool coming = support_ship.ai_index >= 0 && Ai_info[support_ship.ai_index].goal_objnum ==
                                                              OBJ_INDEX(Player_obj);
        if (coming) {
            drawString(m_position_x + m_dock_status_x, m_position_y + m_text_y, XSTR("dock in:", 232));
            const std::string time = hud_dock_time_text(hud_get_dock_time(support));
            drawString(m_position_x + m_dock_time_x, m_position_y + m_text_y, time.c_str());
        } else {
            drawString(m_position_x + m_dock_status_x, m_position_y + m_text_y, XSTR("busy", 231));
        }
        return;
    }
    if (!status.empty()) {
        drawStringCentered(m_position_x, m_position_y + m_text_y, w, status.c_str());
    }
}

// ---- Network lag ----

HudGaugeLag::HudGaugeLag() : HudGauge(14, HUD_LAG_GAUGE, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 0, 0, 0) {}

void HudGaugeLag::initBitmaps(const char* fname)
{
    m_animation = load_animation(fname, &m_animation_frames, "Could not load in the netlag ani: %s\n");
}

void HudGaugeLag::pageIn()
{
    if (m_animation >= 0) {
        bm_page_in_frames(m_animation, m_animation_frames);
    }
}

// Moves the flash on before choosing the colour, so a flip is visible in the same frame. The
// frames of an animation have consecutive handles, so adding the frame number to the first handle
// selects the image.
void HudGaugeLag::flashAndDraw(int interval_ms, int frame)
{
    if (stamp_passed(m_flash_next)) {
        m_flash_next = stamp_from_now(interval_ms);
        m_flash_phase = !m_flash_phase;
    }
    if (m_flash_phase) {
        gr_color c;
        gr_color_init_alpha(&c, m_gauge_color.red, m_gauge_color.green, m_gauge_color.blue,
            Hud_high_contrast ? 255 : 220, AC_TYPE_HUD);
        gr_set_current_color(&c);
    } else {
        setGaugeColor(HUD_C_OWN_STATE);
    }
    drawBitmap(m_animation + frame, m_position_x, m_position_y);
}

void HudGaugeLag::render(float /*frametime*/)
{
    if (!(Game_mode & GM_MULTIPLAYER) || on_hosting_machine()) {
        return;
    }
    if (m_animation < 0) {
        // Only logged: a gauge without its animation draws nothing.
        log_printf("Int3(): From %s at line %d\n", __FILE__, __LINE__);
        return;
    }
    const int status = multi_query_lag_status();
    // Status 1 shows frame 1 and flips every 100 ms, status 0 shows frame 0 at half that rate, and
    // other values draw nothing.
    if (status == 1) {
        flashAndDraw(100, 1);
    } else if (status == 0) {
        m_flash_end = stamp_from_now(Notice_flash_ms);
        flashAndDraw(200, 0);
    }
}

// ---- Kills ----

HudGaugeKills::HudGaugeKills() : HudGauge(48, HUD_KILLS_GAUGE, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 0, 0, 0)
{
}

void HudGaugeKills::initBitmaps(const char* fname)
{
    m_background = load_animation(fname, &m_background_frames, "Could not load in the ani: %s\n");
}

void HudGaugeKills::pageIn()
{
    if (m_background >= 0) {
        bm_page_in_frames(m_background, m_background_frames);
    }
}

int HudGaugeKills::valueX(const char* text) const
{
    // With the gauge at 600, a value offset of 70 and a text 24 wide, the text starts at 646 and
    // ends at 670. More digits therefore grow to the left.
    return m_position_x + m_value_x - text_width(text);
}

void HudGaugeKills::render(float /*frametime*/)
{
    // Without its background this gauge shows no text either, unlike the mission time gauge, which
    // still draws its text.
    if (m_background < 0 || Player == nullptr) {
        return;
    }
    setGaugeColor(HUD_C_OWN_STATE);
    drawBitmap(m_background, m_position_x, m_position_y);
    drawString(m_position_x + m_text_x, m_position_y + m_text_y, XSTR("kills:", 223));
    char value[16];
    std::snprintf(value, sizeof(value), "%d", Player->stats.m_kill_count_ok);
    // Has to come before valueX, so that the width is measured on the same characters that are
    // drawn.
    hud_font_mono_ones(value, m_font_num);
    drawString(valueX(value), m_position_y + m_value_y, value);
}

// ---- Flashing warning text ----

HudGaugeTextWarnings::HudGaugeTextWarnings()
    : HudGauge(30, HUD_TEXT_FLASH, true, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 0, 0, 0)
{
}

void HudGaugeTextWarnings::initialize()
{
    m_next_phase = 1;
    m_phase = false;
    HudGauge::initialize();
}

void HudGaugeTextWarnings::render(float /*frametime*/)
{
    const hud_text_flash_state& flash = Hud_text_flash;
    // A timer of 0 sets no time limit: the text then stays until it is emptied.
    if ((flash.timer != 0 && stamp_passed(flash.timer)) || flash.text[0] == '\0') {
        return;
    }
    int w = 0;
    int h = 0;
    text_size(flash.text, &w, &h);
    // The pace comes from the warning itself, not from the gauge. Only the box behind the text
    // blinks; the text is drawn in both phases.
    if (stamp_passed(m_next_phase)) {
        m_next_phase = stamp_from_now(flash.interval);
        m_phase = !m_phase;
    }
    gr_color c;
    if (m_phase) {
        gr_color_init_alpha(&c, m_gauge_color.red, m_gauge_color.green, m_gauge_color.blue,
            Hud_high_contrast ? 130 : 80, AC_TYPE_HUD);
        gr_set_current_color(&c);
        // The box reaches one pixel beyond the text on the left, right and top. For a text 100 by
        // 10 centred on x = 512, the text starts at 462 and the box at 461, with width 102 and
        // height 11.
        drawRect(m_position_x - w / 2 - 1, m_position_y - 1, w + 2, h + 1);
    }
    gr_color_init_alpha(&c, m_gauge_color.red, m_gauge_color.green, m_gauge_color.blue,
        Hud_high_contrast ? 255 : 220, AC_TYPE_HUD);
    gr_set_current_color(&c);
    // The stored x is the centre of the text, hence the half width taken off.
    drawString(m_position_x - w / 2, m_position_y, flash.text);
}

// ---- Damage list ----

namespace {

// Kept per subsystem type, not per subsystem, and outside the class, so several damage gauges
// would share it. Starting at strength 0 means the first reading after a reset cannot look like a
// drop.
struct damage_type_record {
    float last_strength = 0.0f;
    stamp flash = 0; // 0: never
};
damage_type_record Damage_types[SUBSYSTEM_MAX];

} // namespace

HudGaugeDamage::HudGaugeDamage() : HudGauge(4, HUD_DAMAGE_GAUGE, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 0, 0, 0)
{
}

// The three pieces load independently. A missing top piece keeps the whole gauge hidden, while a
// missing row or bottom piece only leaves out that bitmap.
void HudGaugeDamage::initBitmaps(const char* fname_top, const char* fname_entry, const char* fname_bottom)
{
    m_top = load_animation(fname_top, &m_top_frames, "Could not load in the ani: %s\n");
    m_middle = load_animation(fname_entry, &m_middle_frames, "Could not load in the ani: %s\n");
    m_bottom = load_animation(fname_bottom, &m_bottom_frames, "Could not load in the ani: %s\n");
}

void HudGaugeDamage::initialize()
{
    m_flash = stamp_from_now(1);
    m_flash_phase = false;
    m_entry_flash = stamp_from_now(1);
    m_entry_flash_phase = false;
    // Clears the remembered strengths, so that a weaker ship after the reset is not taken for
    // fresh damage.
    for (damage_type_record& record : Damage_types) {
        record = damage_type_record();
    }
    HudGauge::initialize();
}

void HudGaugeDamage::pageIn()
{
    for (auto [handle, frames] : {std::pair{m_top, m_top_frames}, std::pair{m_middle, m_middle_frames},
             std::pair{m_bottom, m_bottom_frames}}) {
        if (handle >= 0) {
            bm_page_in_frames(handle, frames);
        }
    }
}

// More than a query: it also records each visited type's strength and starts its flash on a drop.
// Calling it again with unchanged strengths gives the same list and restarts no flash.
std::vector<HudGaugeDamage::entry> HudGaugeDamage::listedEntries()
{
    std::vector<entry> working;
    if (Player_ship == nullptr) {
        return working;
    }
    // The limit counts damaged entries, not subsystems visited, and applies in the ship's own list
    // order, before sorting.
    for (ship_subsys* sub = GET_FIRST(&Player_ship->subsys_list);
         sub != END_OF_LIST(&Player_ship->subsys_list) && static_cast<int>(working.size()) < Max_damage_entries;
         sub = GET_NEXT(sub)) {
        if (sub->system_info == nullptr) {
            continue;
        }
        const int type = sub->system_info->type;
        const float strength = ship_subsystem_type_strength(Player_ship, type);
        if (type >= 0 && type < SUBSYSTEM_MAX) {
            damage_type_record& record = Damage_types[type];
            // The strength belongs to the whole type, so when a ship has several subsystems of one
            // type, the first one visited notes the drop and the others then find an equal value.
            if (record.last_strength > strength) {
                record.flash = stamp_from_now(1800);
            }
            record.last_strength = strength;
        }
        if (strength >= 1.0f) {
            continue;
        }
        entry e;
        e.integrity = static_cast<int>(strength * 100.0f);
        // Rounding down would show a barely working subsystem as destroyed: 0.004 gives 0 and is
        // raised to 1. An integrity of 0 is thus kept for strength 0, which render blinks in red.
        if (e.integrity == 0 && strength > 0.0f) {
            e.integrity = 1;
        }
        e.type = type;
        // The most specific name wins: the damage popup name, then this subsystem's own name, then
        // the name from the model data.
        if (sub->system_info->alt_damage_popup_name[0] != '\0') {
            e.name = sub->system_info->alt_damage_popup_name;
        } else if (sub->sub_name[0] != '\0') {
            e.name = sub->sub_name;
        } else {
            e.name = sub->system_info->name;
        }
        working.push_back(e);
    }

    // Repeatedly takes the lowest entry and fills its place with the last one. Equal values need
    // not keep the ship's order: from A 20, B 50, C 50, taking A moves C to the front, and the
    // result is A, C, B.
    std::vector<entry> ordered;
    while (!working.empty()) {
        std::size_t lowest = 0;
        for (std::size_t i = 1; i < working.size(); ++i) {
            if (working[i].integrity < working[lowest].integrity) {
                lowest = i;
            }
        }
        ordered.push_back(working[lowest]);
        working[lowest] = working.back();
        working.pop_back();
    }
    return ordered;
}

void HudGaugeDamage::render(float /*frametime*/)
{
    if (m_top < 0 || Player_obj == nullptr) {
        return;
    }
    if (stamp_passed(m_flash)) {
        m_flash = stamp_from_now(150);
        m_flash_phase = !m_flash_phase;
    }

    const std::vector<entry> entries = listedEntries();
    int hull = static_cast<int>(object_hull_fraction(Player_obj) * 100.0f);
    // The hull line never reads 0, even where the fraction truncates to it.
    if (hull == 0) {
        hull = 1;
    }
    // The gauge disappears only with a full hull and no damaged subsystem. A hull at 99.5%
    // truncates to 99 and keeps it visible.
    if (hull >= 100 && entries.empty()) {
        return;
    }

    setGaugeColor(HUD_C_OWN_STATE);
    drawBitmap(m_top, m_position_x, m_position_y);
    drawString(m_position_x + m_header_x, m_position_y + m_header_y, XSTR("damage", 218));

    // Draws a percentage with its right edge at right_x. The text is converted before it is
    // measured, for the same reason as in the kills gauge.
    auto draw_value = [this](int right_x, int y, int value) {
        char text[16];
        std::snprintf(text, sizeof(text), XSTR("%d%%", 219), value);
        hud_font_mono_ones(text, m_font_num);
        drawString(right_x - text_width(text), y, text);
    };

    // The hull comes first and has no background row.
    if (hull < 30) {
        gr_set_current_color(&Color_red);
    }
    drawString(m_position_x + m_hull_x, m_position_y + m_hull_y, XSTR("Hull Integrity", 220));
    draw_value(m_position_x + m_hull_value_x, m_position_y + m_hull_y, hull);
    setGaugeColor(HUD_C_OWN_STATE);

    // Text rows start at their own offset and background rows below the top piece; both advance by
    // the line height, which keeps them in step.
    int row_y = m_position_y + m_subsys_y;
    int row = 0;
    for (const entry& e : entries) {
        const stamp type_flash =
            (e.type >= 0 && e.type < SUBSYSTEM_MAX) ? Damage_types[e.type].flash : static_cast<stamp>(0);
        bool bright = false;
        if (type_flash == 0 || !stamp_passed(type_flash)) {
            // One phase serves the whole list, so flashing rows blink together and it flips at
            // most once per 100 ms, however many rows ask. Rows drawn before a flip follow in the
            // next frame.
            if (stamp_passed(m_entry_flash)) {
                m_entry_flash = stamp_from_now(100);
                m_entry_flash_phase = !m_entry_flash_phase;
            }
            bright = m_entry_flash_phase;
        }
        if (m_middle >= 0) {
            drawBitmap(m_middle, m_position_x, m_position_y + m_top_height + row * m_line_height);
        }
        if (bright) {
            // Seven levels brighter than the current HUD setting, held to the last valid level.
            setGaugeColor(std::min(HUD_color_alpha + 7, HUD_NUM_COLOR_LEVELS - 1));
        } else {
            setGaugeColor(HUD_C_OWN_STATE);
        }
        // Comes after the flash colour and replaces it, so the bright flash shows only on rows at
        // 30% or more. Destroyed subsystems blink between two reds on the slower 150 ms phase.
        if (e.integrity == 0) {
            gr_set_current_color(m_flash_phase ? &Color_bright_red : &Color_red);
        } else if (e.integrity < 30) {
            gr_set_current_color(&Color_red);
        }

        char name[32];
        // Only the part after the last bar is shown, untranslated: "Engine|Left" gives "Left".
        // Names without a bar go through the label translation. Both forms must fit 31 characters.
        const std::size_t bar = e.name.rfind('|');
        if (bar != std::string::npos) {
            std::snprintf(name, sizeof(name), "%s", e.name.c_str() + bar + 1);
        } else {
            safe_string_copy(LOCATION, name, sizeof(name), e.name.c_str());
            translate_subsystem_label(name);
        }
        drawString(m_position_x + m_subsys_x, row_y, name);
        draw_value(m_position_x + m_subsys_value_x, row_y, e.integrity);
        // Undoes the red or bright colour, so that the next row's background or the bottom piece
        // is drawn in the gauge colour.
        setGaugeColor(HUD_C_OWN_STATE);
        row_y += m_line_height;
        ++row;
    }

    if (m_bottom >= 0) {
        // After the loop, row equals the number of entries. With a top height of 20, lines of 10
        // and three entries, the bottom piece lies 50 below the gauge position plus its offset;
        // with only hull damage it follows the top piece directly.
        drawBitmap(m_bottom, m_position_x, m_position_y + m_top_height + row * m_line_height + m_bottom_offset);
    }
}

// ---- Mission time ----

HudGaugeMissionTime::HudGaugeMissionTime()
    : HudGauge(19, HUD_MISSION_TIME, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 0, 0, 0)
{
}

void HudGaugeMissionTime::initBitmaps(const char* fname)
{
    m_background = load_animation(fname, &m_background_frames, "Could not load in ani: %s\n");
}

void HudGaugeMissionTime::pageIn()
{
    if (m_background >= 0) {
        bm_page_in_frames(m_background, m_background_frames);
    }
}

void HudGaugeMissionTime::render(float /*frametime*/)
{
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_background >= 0) {
        drawBitmap(m_background, m_position_x, m_position_y);
    }
    // Missiontime is fixed point with 16 fraction bits, so the shift leaves whole seconds: 8192000
    // becomes 125, shown as "02:05". Minutes are not wrapped into hours, so 6000 seconds reads
    // "100:00".
    const int seconds = static_cast<int>(Missiontime >> 16);
    drawPrintf(m_position_x + m_time_x, m_position_y + m_time_y, "%02d:%02d", seconds / 60, seconds % 60);
    const std::string compression = hud_time_compression_text(Game_time_compression);
    drawString(m_position_x + m_value_x, m_position_y + m_value_y, compression.c_str());
}
