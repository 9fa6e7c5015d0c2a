// The base of every HUD gauge: where a gauge sits in its own base resolution,
// which HUD configuration type it belongs to, its colour and brightness, its
// pop-up, flash and visibility state, and the drawing operations that map the
// gauge's coordinates to the screen or to a cockpit display. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "io/timer.h"

#include <string>

// The HUD configuration types of the gauges and the brightness levels.
constexpr int NUM_HUD_GAUGES = 39;
constexpr int HUD_NUM_COLOR_LEVELS = 16;

// The blending kind of HUD colours.
constexpr int AC_TYPE_HUD = 1;

// HUD configuration types, by the name the configuration screen shows.
enum : int {
    HUD_LEAD_INDICATOR = 0,
    HUD_ORIENTATION_TEE = 1,
    HUD_HOSTILE_TRIANGLE = 2,
    HUD_TARGET_TRIANGLE = 3,
    HUD_MISSION_TIME = 4,
    HUD_RETICLE_CIRCLE = 5,
    HUD_THROTTLE_GAUGE = 6,
    HUD_RADAR = 7,
    HUD_TARGET_MONITOR = 8,
    HUD_CENTER_RETICLE = 9,
    HUD_TARGET_MONITOR_EXTRA_DATA = 10,
    HUD_TARGET_SHIELD_ICON = 11,
    HUD_PLAYER_SHIELD_ICON = 12,
    HUD_ETS_GAUGE = 13,
    HUD_AUTO_TARGET = 14,
    HUD_AUTO_SPEED = 15,
    HUD_WEAPONS_GAUGE = 16,
    HUD_ESCORT_VIEW = 17,
    HUD_DIRECTIVES_VIEW = 18,
    HUD_THREAT_GAUGE = 19,
    HUD_AFTERBURNER_ENERGY = 20,
    HUD_WEAPONS_ENERGY = 21,
    HUD_WEAPON_LINKING_GAUGE = 22,
    HUD_TARGET_MINI_ICON = 23,
    HUD_OFFSCREEN_INDICATOR = 24,
    HUD_TALKING_HEAD = 25,
    HUD_DAMAGE_GAUGE = 26,
    HUD_MESSAGE_LINES = 27,
    HUD_MISSILE_WARNING_ARROW = 28,
    HUD_CMEASURE_GAUGE = 29,
    HUD_OBJECTIVES_NOTIFY_GAUGE = 30,
    HUD_WINGMEN_STATUS = 31,
    HUD_OFFSCREEN_RANGE = 32,
    HUD_KILLS_GAUGE = 33,
    HUD_ATTACKING_TARGET_COUNT = 34,
    HUD_TEXT_FLASH = 35,
    HUD_MESSAGE_BOX = 36,
    HUD_SUPPORT_GAUGE = 37,
    HUD_LAG_GAUGE = 38,
};

// The names of the configuration types as the gauge table's "Gauge Type:" and
// the operator "flash-hud-gauge" give them (misspellings included: stored
// tables and missions use them).
extern const char* const hud_gauge_config_names[NUM_HUD_GAUGES];

// The viewer modes in which most gauges are not drawn: the external, dead,
// warp chase and padlock views; the second set also the other-ship view.
constexpr int VM_EXTERNAL_CAMERA_LOCKED_VIEWS = 1989;
constexpr int VM_EXTERNAL_AND_OTHER_SHIP_VIEWS = 2005;

// Brightness arguments of HudGauge::setGaugeColor besides the levels 0..15.
constexpr int HUD_C_OWN_STATE = -4;
constexpr int HUD_C_BRIGHT = -3;
constexpr int HUD_C_DIM = -2;
constexpr int HUD_C_NORMAL = -1;

constexpr int HUD_GAUGE_NAME_LENGTH = 32;

class HudGauge {
public:
    // A gauge of a built-in kind. The colour arguments are ignored: the colour
    // starts white and the gauge table sets it afterwards.
    HudGauge(int gauge_object, int gauge_config, bool slew, bool message_gauge, int disabled_views, int r, int g,
        int b);
    // A gauge the table defines by name, text and animation; null arguments
    // leave the name or text empty and the gauge without animation.
    HudGauge(int gauge_config, bool slew, int r, int g, int b, const char* custom_name, const char* custom_text,
        const char* frame_fname, int txtoffset_x, int txtoffset_y);
    HudGauge(const HudGauge&) = default;
    HudGauge& operator=(const HudGauge&) = default;
    virtual ~HudGauge() = default;

    // ---- Per frame, in the driver's order ----
    virtual void preprocess() {}
    virtual void render(float frametime);
    virtual bool canRender();
    virtual void pageIn();
    // Per-mission reset; a subclass's override runs this as its last step.
    virtual void initialize();
    virtual void onFrame(float /*frametime*/) {}

    // ---- Settings the gauge table gives ----
    void setPosition(int x, int y);
    void getPosition(int* x, int* y) const;
    void getBaseResolution(int* w, int* h) const
    {
        *w = m_base_w;
        *h = m_base_h;
    }
    void setBaseResolution(int w, int h);
    void setSlew(bool slew) { m_slew = slew; }
    void setFontIndex(int index);
    void applyFont();
    void setColorLocked(bool locked) { m_color_locked = locked; }
    void setColorOverridden(bool overridden) { m_color_overridden = overridden; }
    void updateColor(int r, int g, int b, int alpha = 255);
    void setChaseViewOnly(bool chase) { m_chase_view_only = chase; }
    void setActiveByDefault(bool active) { m_starts_inactive = !active; }
    bool startsInactive() const { return m_starts_inactive; }
    void setCockpitTarget(const char* display_name, int display_offset_x, int display_offset_y, int display_w,
        int display_h, int canvas_w, int canvas_h);

    // ---- Reads ----
    const char* customName() const { return m_custom_name; }
    const char* customText() const { return m_custom_text.c_str(); }
    int configType() const { return m_gauge_config; }
    int gaugeObject() const { return m_gauge_object; }
    const gr_color& gaugeColor() const { return m_gauge_color; }
    bool isCustom() const { return m_custom_gauge; }
    int customFrame() const { return m_custom_frame_offset; }
    int customFrameCount() const { return m_custom_frame_count; }
    int fontIndex() const { return m_font_num; }
    bool isColorOverridden() const { return m_color_overridden; }
    bool isColorLocked() const { return m_color_locked; }
    // The active flag alone, without the mission operators' hiding.
    bool isActiveFlag() const { return m_active; }
    const char* cockpitTargetName() const { return m_cockpit_target_name; }
    void getCanvasSize(int* w, int* h) const;
    void getDisplaySize(int* w, int* h) const;
    void getDisplayOffset(int* x, int* y) const;

    // ---- State that mission operators and the HUD change ----
    void setActive(bool active) { m_active = active; }
    void setHiddenBySexp(bool hidden) { m_hidden_by_sexp = hidden; }
    void setPopUp(bool pop_up) { m_pop_up = pop_up; }
    bool isPopUp() const { return m_pop_up; }
    bool isActive() const { return m_active && !m_hidden_by_sexp; }
    bool isHiddenBySexp() const { return m_hidden_by_sexp; }
    // Negative: shown until the next pop-up; 0: hidden at once.
    void beginPopUp(int ms);
    bool isPoppedUp() const;
    void beginFlash();
    // -1 while not flashing, else the current phase 0 or 1.
    int flashState();
    void setCustomPosition(int x, int y);
    void setCustomFrame(int frame);
    void setCustomText(const char* text);
    void setCustomText(const std::string& text);
    // Sets the colour's alpha for a brightness argument (HUD_C_* or a level
    // 0..15) and makes the colour current.
    void setGaugeColor(int bright_index = HUD_C_NORMAL);

    // ---- Drawing, in the gauge's base coordinates ----
    // Each maps through the gauge's base resolution (or its cockpit display
    // canvas), draws, and restores the default scale.
    void drawBitmap(int frame, int x, int y);
    void drawBitmap(int x, int y);
    void drawBitmapPlain(int frame, int x, int y);
    void drawBitmapRegion(int frame, int x, int y, int w, int h, int sx, int sy);
    void drawString(int x, int y, const char* text);
    // A gauge id below -1 draws plain text; otherwise the text goes through
    // the EMP interference of that HUD text group.
    void drawString(int x, int y, int gauge_id, const char* text);
    void drawPrintf(int x, int y, const char* format, ...) KEST_PRINTF_FORMAT(4, 5);
    void drawPrintf(int x, int y, int gauge_id, const char* format, ...) KEST_PRINTF_FORMAT(5, 6);
    void drawStringCentered(int x, int y, int area_width, const char* text);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawGradientLine(int x1, int y1, int x2, int y2);
    void drawRect(int x, int y, int w, int h);
    void drawCircle(int x, int y, int diameter, bool filled);
    void setClip(int x, int y, int w, int h);
    void resetClip();
    // Base coordinates to screen pixels and back, under the gauge's scale.
    void toScreen(float* x, float* y);
    void fromScreen(float* x, float* y);
    void fromScreen(int* x, int* y);

protected:
    // Sets the scale for drawing and adds the nose offset to slewed
    // coordinates; returns whether drawing goes to a render target.
    bool setupScale();
    void setupBaseScale();

    int m_position_x = 0;
    int m_position_y = 0;
    int m_base_w = 0;
    int m_base_h = 0;
    gr_color m_gauge_color = {};
    int m_gauge_config = 0;
    int m_gauge_object = 0;
    int m_font_num = 0;
    bool m_color_locked = false;
    bool m_color_overridden = false;
    bool m_slew = false;
    bool m_active = false;
    bool m_starts_inactive = false;
    bool m_hidden_by_sexp = false;
    bool m_pop_up = false;
    stamp m_popup_timer = 0;
    bool m_message_gauge = false;
    int m_disabled_views = 0;
    stamp m_flash_duration = 0;
    stamp m_next_flash = 0;
    bool m_flash_status = false;
    bool m_chase_view_only = false;
    bool m_custom_gauge = false;
    int m_custom_frame = -1;
    int m_custom_frame_count = 0;
    int m_custom_frame_offset = 0;
    int m_textoffset_x = 0;
    int m_textoffset_y = 0;
    char m_custom_name[HUD_GAUGE_NAME_LENGTH] = {};
    std::string m_custom_text;
    std::string m_default_custom_text;
    char m_cockpit_target_name[HUD_GAUGE_NAME_LENGTH] = {};
    int m_render_target = -1;
    int m_canvas_w = -1;
    int m_canvas_h = -1;
    int m_display_w = -1;
    int m_display_h = -1;
    int m_display_offset_x = 0;
    int m_display_offset_y = 0;
    int m_canvas_origin_x = 0;
    int m_canvas_origin_y = 0;
};
