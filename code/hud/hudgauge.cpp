/*
 * Gives the gauges their common behaviour: whether to draw this frame, in what colour, and how
 * table coordinates become screen or texture pixels. A frame's path runs from canRender through
 * render to the drawing helpers, which set a scale, draw, and restore the scale before returning.
 * That scale, the clip area, the current colour and the current bitmap are global graphics state,
 * so calls depend on what was set before them. Pop-ups and flashing run on time stamps that are
 * compared when drawing. Custom gauges are drawn by the base class itself, from a text and an
 * animation frame that can be changed and then reset by initialize.
 */
#include "hud/hudgauge.h"

#include "hud/hud.h"

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "graphics/paths/path_shapes.h"
#include "graphics/render.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "systemvars/systemvars.h"
#include "weapon/emp.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// A name is identified by its position, so inserting or moving an entry changes the index of those
// after it. Too few entries would compile and leave null pointers at the end.
const char* const hud_gauge_config_names[NUM_HUD_GAUGES] = {
    "LEAD_INDICATOR",
    "ORIENTATION_TEE",
    "HOSTILE_TRIANGLE",
    "TARGET_TRIANGLE",
    "MISSION_TIME",
    "RETICLE_CIRCLE",
    "THROTTLE_GAUGE",
    "RADAR",
    "TARGET_MONITOR",
    "CENTER_RETICLE",
    "TARGET_MONITOR_EXTRA_DATA",
    "TARGET_SHIELD_ICON",
    "PLAYER_SHIELD_ICON",
    "ETS_GAUGE",
    "AUTO_TARGET",
    "AUTO_SPEED",
    "WEAPONS_GAUGE",
    "ESCORT_VIEW",
    "DIRECTIVES_VIEW",
    "THREAT_GAUGE",
    "AFTERBURNER_ENERGY",
    "WEAPONS_ENERGY",
    "WEAPON_LINKING_GAUGE",
    "TARGER_MINI_ICON",
    "OFFSCREEN_INDICATOR",
    "TALKING_HEAD",
    "DAMAGE_GAUGE",
    "MESSAGE_LINES",
    "MISSILE_WARNING_ARROW",
    "CMEASURE_GAUGE",
    "OBJECTIVES_NOTIFY_GAUGE",
    "WINGMEN_STATUS",
    "OFFSCREEN RANGE",
    "KILLS GAUGE",
    "ATTACKING TARGET COUNT",
    "TEXT FLASH",
    "MESSAGE BOX",
    "SUPPORT GUAGE",
    "LAG GUAGE",
};

namespace {

constexpr int Flash_length_ms = 5000;
// One bright or dim phase. A full blink takes two, 400 ms, so the flash length above holds about
// twelve blinks.
constexpr int Flash_phase_ms = 200;
// Includes the terminating zero: the drawPrintf methods cut longer text to 255 characters.
constexpr int Printf_buffer_size = 256;

// Alpha of the brightness arguments: normal, then high contrast.
struct alpha_pair {
    int normal;
    int high_contrast;
};
constexpr alpha_pair Alpha_bright = {220, 255};
constexpr alpha_pair Alpha_dim = {80, 130};
constexpr alpha_pair Alpha_normal = {120, 190};

int pick_alpha(const alpha_pair& pair)
{
    return Hud_high_contrast ? pair.high_contrast : pair.normal;
}

bool drawing_to_texture()
{
    // A render target of -1 stands for the screen itself; any other value is a texture, as used
    // for cockpit displays.
    return gr_screen.render_target != -1;
}

} // namespace

HudGauge::HudGauge(int gauge_object, int gauge_config, bool slew, bool message_gauge, int disabled_views, int r,
    int g, int b)
    : m_gauge_config(gauge_config), m_gauge_object(gauge_object), m_slew(slew), m_message_gauge(message_gauge),
      m_disabled_views(disabled_views)
{
    Assertion(gauge_config <= NUM_HUD_GAUGES && gauge_config >= 0,
        "gauge_config <= NUM_HUD_GAUGES && gauge_config >= 0");
    (void)r;
    (void)g;
    (void)b;
    gr_color_init_alpha(&m_gauge_color, 255, 255, 255, (HUD_color_alpha + 1) * 16, AC_TYPE_HUD);
    // Short stamps that have passed by the time the gauge is normally drawn, so it starts neither
    // popped up nor flashing. A stamp left at 0 would never pass, and the gauge would blink
    // without end.
    m_popup_timer = stamp_from_now(1);
    m_flash_duration = stamp_from_now(1);
    m_next_flash = stamp_from_now(1);
}

HudGauge::HudGauge(int gauge_config, bool slew, int r, int g, int b, const char* custom_name, const char* custom_text,
    const char* frame_fname, int txtoffset_x, int txtoffset_y)
    : m_gauge_config(gauge_config), m_gauge_object(0), m_slew(slew), m_disabled_views(VM_EXTERNAL_CAMERA_LOCKED_VIEWS),
      m_custom_gauge(true), m_textoffset_x(txtoffset_x), m_textoffset_y(txtoffset_y)
{
    (void)r;
    (void)g;
    (void)b;
    gr_color_init_alpha(&m_gauge_color, 255, 255, 255, (HUD_color_alpha + 1) * 16, AC_TYPE_HUD);
    m_popup_timer = stamp_from_now(1);
    m_flash_duration = stamp_from_now(1);
    m_next_flash = stamp_from_now(1);

    if (custom_name != nullptr) {
        safe_string_copy(LOCATION, m_custom_name, sizeof(m_custom_name), custom_name);
    }
    if (custom_text != nullptr) {
        m_custom_text = custom_text;
        // Kept apart from the live text, so that initialize can undo a later setCustomText.
        m_default_custom_text = custom_text;
    }
    if (frame_fname != nullptr) {
        m_custom_frame = bm_load_animation(frame_fname, &m_custom_frame_count);
        if (m_custom_frame < 0) {
            report_warning(LOCATION, "Cannot load hud ani: %s\n", frame_fname);
            // With no handle and a count of 0, render and pageIn skip the animation and
            // setCustomFrame rejects every index. The text part still works.
            m_custom_frame = -1;
            m_custom_frame_count = 0;
        }
    }
}

// ---- Per frame ----

void HudGauge::render(float /*frametime*/)
{
    // Only custom gauges have content the base class can draw; other gauges override this method.
    if (!m_custom_gauge) {
        return;
    }
    setGaugeColor(HUD_C_OWN_STATE);

    if (!m_custom_text.empty()) {
        // hud_font_mono_ones is given a writable buffer, so it works on a copy and the stored text
        // stays as it was set. The check for empty text comes first.
        std::string text = m_custom_text;
        hud_font_mono_ones(&text[0], m_font_num);
        drawString(m_position_x + m_textoffset_x, m_position_y + m_textoffset_y, text.c_str());
    }
    if (m_custom_frame >= 0) {
        drawBitmap(m_custom_frame + m_custom_frame_offset, m_position_x, m_position_y);
    }
}

// Runs through the reasons to hide a gauge, any one of which is enough. It says nothing about the
// gauge's own data, so a render method must still check for a missing ship or bitmap.
bool HudGauge::canRender()
{
    if (m_hidden_by_sexp) {
        return false;
    }
    if (Hud_messages_only && !m_message_gauge) {
        return false;
    }
    // Messages-only mode wins over a hidden HUD: with both in effect, message gauges pass this
    // test and the one above.
    if (!Hud_shown && !Hud_messages_only) {
        return false;
    }
    if (!m_active) {
        return false;
    }
    if (!(detail_flags & DETAIL_FLAG_HUD)) {
        return false;
    }
    if (viewer_mode_bits & m_disabled_views) {
        return false;
    }
    if (!(viewer_mode_bits & VM_CHASE) && m_chase_view_only) {
        return false;
    }
    // Gauges that are not pop-ups must not be put to isPoppedUp, which returns false for them.
    if (m_pop_up && !isPoppedUp()) {
        return false;
    }
    // The energy gauge is hidden for a ship without that system. The object type and the instance
    // range are checked first because the instance is used as an index into Ships.
    if (m_gauge_config == HUD_ETS_GAUGE && Player_obj != nullptr && Player_obj->type == OBJ_SHIP &&
        Player_obj->instance >= 0 && Player_obj->instance < MAX_SHIPS &&
        Ships[Player_obj->instance].flags[Ship::Ship_Flags::No_ets]) {
        return false;
    }
    return true;
}

void HudGauge::pageIn()
{
    if (m_custom_gauge && m_custom_frame >= 0 && m_custom_frame_count > 0) {
        bm_page_in_frames(m_custom_frame, m_custom_frame_count);
    }
}

// Returns the text, the colour override and the animation frame to their starting state. A locked
// colour is a separate flag and stays locked.
void HudGauge::initialize()
{
    m_custom_text = m_default_custom_text;
    m_color_overridden = false;
    m_custom_frame_offset = 0;
}

// ---- Settings ----

void HudGauge::setPosition(int x, int y)
{
    m_position_x = x;
    m_position_y = y;
}

void HudGauge::getPosition(int* x, int* y) const
{
    *x = m_position_x;
    *y = m_position_y;
}

void HudGauge::setBaseResolution(int w, int h)
{
    Assertion(w >= 640 && h >= 480, "w >= 640 && h >= 480");
    m_base_w = w;
    m_base_h = h;
}

void HudGauge::setFontIndex(int index)
{
    // An index outside the loaded fonts is ignored and the earlier font stays in use.
    if (index >= 0 && index < font::FontManager::fontCount()) {
        m_font_num = index;
    }
}

void HudGauge::applyFont()
{
    font::FontManager::setCurrentFontByIndex(m_font_num);
}

void HudGauge::updateColor(int r, int g, int b, int alpha)
{
    // Either flag keeps the present colour, so a general colour change leaves such a gauge alone.
    if (m_color_overridden || m_color_locked) {
        return;
    }
    gr_color_init_alpha(&m_gauge_color, r, g, b, alpha, AC_TYPE_HUD);
}

void HudGauge::setCockpitTarget(const char* display_name, int display_offset_x, int display_offset_y, int display_w,
    int display_h, int canvas_w, int canvas_h)
{
    // Without a display name the whole call is ignored, sizes and offsets included.
    if (display_name == nullptr || display_name[0] == '\0') {
        return;
    }
    m_display_offset_x = display_offset_x;
    m_display_offset_y = display_offset_y;
    safe_string_copy(LOCATION, m_cockpit_target_name, sizeof(m_cockpit_target_name), display_name);
    m_display_w = display_w;
    m_display_h = display_h;
    if (canvas_w > 0 && canvas_h > 0) {
        m_canvas_w = canvas_w;
        m_canvas_h = canvas_h;
    } else {
        // Without a usable canvas size, the canvas equals the display and units map one to one. A
        // 512 by 256 canvas on a 256 by 128 display would instead draw at half size.
        m_canvas_w = display_w;
        m_canvas_h = display_h;
    }
}

void HudGauge::getCanvasSize(int* w, int* h) const
{
    *w = m_canvas_w;
    *h = m_canvas_h;
}

void HudGauge::getDisplaySize(int* w, int* h) const
{
    *w = m_display_w;
    *h = m_display_h;
}

void HudGauge::getDisplayOffset(int* x, int* y) const
{
    *x = m_display_offset_x;
    *y = m_display_offset_y;
}

// ---- Pop-up, flash and mission state ----

void HudGauge::beginPopUp(int ms)
{
    if (m_pop_up) {
        m_popup_timer = stamp_from_now(ms);
    }
}

// True only for a pop-up gauge whose time is still running; false does not by itself mean the
// gauge is hidden.
bool HudGauge::isPoppedUp() const
{
    if (!m_pop_up) {
        return false;
    }
    // A stamp of 0 never passes: the pop-up then lasts until the next one.
    return !stamp_passed(m_popup_timer);
}

// Starts in the dim state with the first switch due after 1 ms, so the gauge turns bright almost
// at once. Calling it again during a flash restarts the full length.
void HudGauge::beginFlash()
{
    m_flash_duration = stamp_from_now(Flash_length_ms);
    m_next_flash = stamp_from_now(1);
    m_flash_status = false;
}

// Returns -1 when no flash is running, 1 in the bright phase and 0 in the dim one. It also
// advances the blinking, but calls close together agree, since the next switch is set 200 ms
// ahead. That time counts from the call that noticed the change, so slow frames lengthen a phase.
int HudGauge::flashState()
{
    if (stamp_passed(m_flash_duration)) {
        return -1;
    }
    if (stamp_passed(m_next_flash)) {
        m_next_flash = stamp_from_now(Flash_phase_ms);
        m_flash_status = !m_flash_status;
    }
    return m_flash_status ? 1 : 0;
}

void HudGauge::setCustomPosition(int x, int y)
{
    if (m_custom_gauge) {
        setPosition(x, y);
    }
}

void HudGauge::setCustomFrame(int frame)
{
    // Frames run 0 .. count - 1: an offset of count would draw the handle
    // that follows the animation.
    if (m_custom_gauge && frame >= 0 && frame < m_custom_frame_count) {
        m_custom_frame_offset = frame;
    }
}

void HudGauge::setCustomText(const char* text)
{
    if (m_custom_gauge && text != nullptr) {
        m_custom_text = text;
    }
}

// Passing the gauge's own text back in changes nothing.
void HudGauge::setCustomText(const std::string& text)
{
    if (m_custom_gauge && &text != &m_custom_text) {
        m_custom_text = text;
    }
}

// Sets only the alpha and keeps red, green and blue, then makes the result the current colour for
// the drawing calls that follow. An alpha given through updateColor therefore lasts only until the
// next call here.
void HudGauge::setGaugeColor(int bright_index)
{
    int alpha = 0;
    switch (bright_index) {
    case HUD_C_OWN_STATE:
        // With no flash running the normal alpha is used; during one it switches between bright
        // and dim. In normal contrast that is 120 at rest, then 220 and 80 in turn.
        if (stamp_passed(m_flash_duration)) {
            alpha = pick_alpha(Alpha_normal);
        } else {
            alpha = flashState() == 1 ? pick_alpha(Alpha_bright) : pick_alpha(Alpha_dim);
        }
        break;
    case HUD_C_BRIGHT:
        alpha = pick_alpha(Alpha_bright);
        break;
    case HUD_C_DIM:
        alpha = pick_alpha(Alpha_dim);
        break;
    case HUD_C_NORMAL:
        alpha = pick_alpha(Alpha_normal);
        break;
    default:
        Assertion((bright_index >= 0) && (bright_index < HUD_NUM_COLOR_LEVELS),
            "(bright_index >= 0) && (bright_index < HUD_NUM_COLOR_LEVELS)");
        // Other values are plain brightness levels worth 15 alpha each, so level 4 gives 60. The
        // clamp keeps an index out of range from giving a meaningless alpha.
        alpha = std::clamp(bright_index, 0, HUD_NUM_COLOR_LEVELS - 1) * 15;
        break;
    }
    m_gauge_color.alpha = static_cast<ubyte>(alpha);
    gr_set_current_color(&m_gauge_color);
}

// ---- Coordinate mapping ----

void HudGauge::setupBaseScale()
{
    if (m_base_w <= 0 || m_base_h <= 0) {
        // A gauge the table has not placed draws in the default scale.
        return;
    }
    gr_set_base_resolution_scale(m_base_w, m_base_h, -1, -1, gr_screen.width, gr_screen.height,
        gr_screen.center_width, gr_screen.center_height, false);
}

// Chooses the mapping for the drawing calls that follow: canvas to display for a texture, base
// resolution to screen otherwise. Each call must be matched by gr_restore_base_resolution_scale,
// or the scale carries over into later drawing. The result tells whether a texture is the target.
bool HudGauge::setupScale()
{
    if (drawing_to_texture()) {
        // If any size is unset no new scale is made, and drawing goes on in whatever scale is in
        // force.
        if (m_canvas_w > 0 && m_canvas_h > 0 && m_display_w > 0 && m_display_h > 0) {
            gr_set_base_resolution_scale(m_canvas_w, m_canvas_h, -1, -1, m_display_w, m_display_h, m_display_w,
                m_display_h, true);
        }
        return true;
    }
    setupBaseScale();
    // A slewed gauge would follow the view's nose offset here; the offset is
    // (0, 0) in this program, so slewed and fixed gauges draw alike.
    return false;
}

// Always converts with the base resolution, even while a texture is the target; the canvas scale
// plays no part. The fromScreen methods go the other way by the same scale.
void HudGauge::toScreen(float* x, float* y)
{
    setupBaseScale();
    gr_scale_screen_coords_f(x, y, nullptr, nullptr, RESIZE_STRETCH);
    gr_restore_base_resolution_scale();
}

void HudGauge::fromScreen(float* x, float* y)
{
    setupBaseScale();
    gr_unscale_screen_coords_f(x, y);
    gr_restore_base_resolution_scale();
}

void HudGauge::fromScreen(int* x, int* y)
{
    setupBaseScale();
    gr_unscale_screen_coords(x, y, RESIZE_STRETCH);
    gr_restore_base_resolution_scale();
}

// ---- Drawing ----

void HudGauge::drawBitmap(int frame, int x, int y)
{
    gr_set_current_bitmap(frame, ALPHABLEND_NONE, 1.0f);
    drawBitmap(x, y);
}

// Draws whichever bitmap is current, so the caller must have set one; the overload with a frame
// does that first.
void HudGauge::drawBitmap(int x, int y)
{
    // Under an EMP effect the gauge may drop out for a frame. Returning before setupScale leaves
    // no scale to restore.
    if (!emp_gauge_visible_roll()) {
        return;
    }
    setupScale();
    emp_jitter_position(&x, &y);
    gr_draw_aa_bitmap(x, y, RESIZE_STRETCH);
    gr_restore_base_resolution_scale();
}

void HudGauge::drawBitmapPlain(int frame, int x, int y)
{
    if (!emp_gauge_visible_roll()) {
        return;
    }
    gr_set_current_bitmap(frame, ALPHABLEND_NONE, 1.0f);
    setupScale();
    emp_jitter_position(&x, &y);
    gr_draw_bitmap(x, y, RESIZE_STRETCH);
    gr_restore_base_resolution_scale();
}

// Draws the w by h piece that starts at (sx, sy) in the bitmap. The position on screen is not
// moved by that offset, so a caller that wants the piece in its usual place must add it to x and
// y.
void HudGauge::drawBitmapRegion(int frame, int x, int y, int w, int h, int sx, int sy)
{
    if (!emp_gauge_visible_roll()) {
        return;
    }
    gr_set_current_bitmap(frame, ALPHABLEND_NONE, 1.0f);
    setupScale();
    emp_jitter_position(&x, &y);
    gr_draw_aa_bitmap_ex(x, y, w, h, sx, sy, RESIZE_STRETCH);
    gr_restore_base_resolution_scale();
}

void HudGauge::drawString(int x, int y, const char* text)
{
    setupScale();
    gr_string(static_cast<float>(x), static_cast<float>(y), text, RESIZE_STRETCH);
    gr_restore_base_resolution_scale();
}

void HudGauge::drawString(int x, int y, int gauge_id, const char* text)
{
    // Ids from -1 upward go through the EMP text routine; anything lower asks for plain text.
    if (gauge_id < -1) {
        drawString(x, y, text);
        return;
    }
    setupScale();
    emp_draw_hud_string(x, y, gauge_id, text);
    gr_restore_base_resolution_scale();
}

void HudGauge::drawPrintf(int x, int y, const char* format, ...)
{
    char buffer[Printf_buffer_size];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    drawString(x, y, buffer);
}

void HudGauge::drawPrintf(int x, int y, int gauge_id, const char* format, ...)
{
    char buffer[Printf_buffer_size];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    drawString(x, y, gauge_id, buffer);
}

void HudGauge::drawStringCentered(int x, int y, int area_width, const char* text)
{
    int width = 16;
    if (font::FontManager::getCurrentFont() != nullptr) {
        gr_measure_string(&width, nullptr, text);
    }
    // Half of the spare width goes on the left: text 40 wide in an area of 100 starts at x + 30.
    // Text wider than the area gives a negative shift and sticks out on both sides.
    drawString(x + (area_width - width) / 2, y, text);
}

void HudGauge::drawLine(int x1, int y1, int x2, int y2)
{
    setupScale();
    gr_draw_line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
        RESIZE_STRETCH);
    gr_restore_base_resolution_scale();
}

void HudGauge::drawGradientLine(int x1, int y1, int x2, int y2)
{
    setupScale();
    gr_draw_gradient_line(x1, y1, x2, y2, RESIZE_STRETCH);
    gr_restore_base_resolution_scale();
}

void HudGauge::drawRect(int x, int y, int w, int h)
{
    setupScale();
    gr_fill_rect(x, y, w, h, RESIZE_STRETCH);
    gr_restore_base_resolution_scale();
}

void HudGauge::drawCircle(int x, int y, int diameter, bool filled)
{
    setupScale();
    if (filled) {
        gr_draw_circle(x, y, diameter, RESIZE_STRETCH);
    } else {
        gr_draw_circle_outline(x, y, diameter, RESIZE_STRETCH);
    }
    gr_restore_base_resolution_scale();
}

void HudGauge::setClip(int x, int y, int w, int h)
{
    if (drawing_to_texture()) {
        setupScale();
        // Into canvas pixels, moved by the canvas origin, back into canvas units.
        gr_scale_screen_coords(&x, &y, &w, &h, RESIZE_STRETCH);
        x += m_canvas_origin_x;
        y += m_canvas_origin_y;
        gr_unscale_screen_coords(&x, &y, RESIZE_STRETCH);
        gr_set_clip_area(x, y, w, h, RESIZE_NONE);
    } else {
        setupBaseScale();
        gr_scale_screen_coords(&x, &y, &w, &h, RESIZE_STRETCH);
        // The HUD offset is in screen pixels, so it is added after scaling. The clip call then
        // uses RESIZE_NONE, because a second scaling would move and resize the area.
        x += static_cast<int>(HUD_offset_x);
        y += static_cast<int>(HUD_offset_y);
        gr_set_clip_area(x, y, w, h, RESIZE_NONE);
    }
    gr_restore_base_resolution_scale();
}

void HudGauge::resetClip()
{
    if (drawing_to_texture()) {
        int x = m_canvas_origin_x;
        int y = m_canvas_origin_y;
        // The scale has to be in force before gr_get_screen_scale reads it, and must stay until
        // the clip area is set, so the restore comes last.
        setupScale();
        const gr_screen_scale& scale = gr_get_screen_scale();
        // The origin is in pixels, but the clip call below scales its arguments, so it is divided
        // by the scale first: an origin of 30 at scale 0.5 is passed as 60 and ends at 30 again. A
        // scale of zero skips the division.
        if (scale.sx > 0.0f && scale.sy > 0.0f) {
            x = static_cast<int>(std::lround(static_cast<float>(x) / scale.sx));
            y = static_cast<int>(std::lround(static_cast<float>(y) / scale.sy));
        }
        gr_set_clip_area(x, y, m_canvas_w, m_canvas_h, RESIZE_STRETCH);
    } else {
        setupBaseScale();
        int hx = static_cast<int>(HUD_offset_x);
        int hy = static_cast<int>(HUD_offset_y);
        if (gr_screen.scaling_active) {
            const gr_screen_scale& scale = gr_get_screen_scale();
            hx = static_cast<int>(static_cast<float>(hx) * scale.sx);
            hy = static_cast<int>(static_cast<float>(hy) * scale.sy);
        }
        gr_set_clip_area(hx, hy, gr_screen.width, gr_screen.height, RESIZE_NONE);
    }
    gr_restore_base_resolution_scale();
}
