// The target monitor: the framed panel with a small live 3D view of the
// player's current target and the lines around it (name, class, distance,
// speed, hull, subsystem, status, cargo scan), and the panel beside it with
// the target's orders and docking state. Main thread only.
#pragma once

#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "io/timer.h"

class object;
class ship_subsys;
struct matrix;
struct vec3d;

// While set, neither the monitor nor the extra data panel draws the target.
extern bool targetbox_static_playing;
// The cargo line the monitor shows while targetbox_cargo_shown is set.
extern char targetbox_cargo_text[256];
extern bool targetbox_cargo_shown;

// Cycles the monitor's model drawing 0, 1, 2 and back to 0 (mode 3, which
// only the table gives, also goes back to 0).
void hud_targetbox_cycle_wireframe();
void hud_targetbox_end_static();

// The object's shield fraction of its maximum (0 for non-ships) and its hull
// fraction.
void hud_object_shield_and_hull(const object* objp, float* shield, float* hull);

// The monitor's kind word for a turret: "Beam turret", "Flak turret",
// "Missile lnchr", "Laser turret", "Turret", "Unused" or "Unknown", by what
// its banks carry. out holds at least NAME_LENGTH characters.
void hud_turret_type_name(const ship_subsys* turret, char* out);

// The model draw flags of the monitor's 3D view for a wireframe mode (0..3);
// ship_view adds the ship view's own flag.
unsigned int hud_targetbox_model_flags(int wireframe_mode, bool desaturate, bool ship_view);

// Screen position of the player's targeted subsystem on the target: -1 with
// no targeted subsystem, else whether it is in view (x and y filled).
int hud_subsystem_screen_position(const object* target, int* x, int* y);

// Element indices of the monitor's flashing lines.
constexpr int TBOX_FLASH_NAME = 0;
constexpr int TBOX_FLASH_CARGO = 1;
constexpr int TBOX_FLASH_STATUS = 3;
constexpr int TBOX_FLASH_SUBSYS = 4;

class HudGaugeTargetBox : public HudGauge {
public:
    HudGaugeTargetBox();

    void loadBitmaps(const char* monitor, const char* mask, const char* integrity, const char* static_name);
    void setViewportOffset(int x, int y);
    void setViewportSize(int w, int h);
    void setIntegrityBarOffset(int x, int y);
    void setIntegrityBarClipHeight(int h);
    void setStatusOffset(int x, int y);
    void setNameOffset(int x, int y);
    void setClassOffset(int x, int y);
    void setDistanceOffset(int x, int y);
    void setSpeedOffset(int x, int y);
    void setCargoOffset(int x, int y);
    void setHullOffset(int x, int y);
    void setCargoScanStart(int x, int y);
    void setCargoScanSize(int w, int h);
    void setSubsysNameOffset(int x, int y, bool set);
    void setSubsysIntegrityOffset(int x, int y, bool set);
    void setDisabledStatusOffset(int x, int y, bool set);
    void setDesaturate(bool on);

    void render(float frametime) override;
    void pageIn() override;
    void initialize() override;

    // True while the element is in its bright flash phase; sets the colour.
    bool flashElement(int index);
    void resetFlash(int index);

    // The views by target kind; each ends with the foreground and the bar.
    void drawShipView(object* target);
    void drawWeaponView(object* target);
    void drawDebrisView(object* target);
    void drawAsteroidView(object* target);
    // False when the node is hidden: the target is dropped, nothing drawn.
    bool drawJumpNodeView(object* target);

    void drawShipInfo(object* target);
    void drawIntegrity(bool disabled, object* force_target = nullptr);
    void drawCargoScan(int ship_class);
    void drawDistanceAndSpeed(object* target);

    int monitorFrame() const { return m_monitor_frames; }
    const hud_anim& monitorStatic() const { return m_monitor_static; }

private:
    void beginModelView(float zoom, const vec3d* eye_pos, const matrix* eye_orient);
    void endModelView();
    void drawForegroundAndBar(bool with_bar);
    // The camera looking from the viewer at the target: its orientation, the
    // unit direction and the distance between them.
    void targetCamera(const object* viewer, const vec3d* target_pos, matrix* orient, vec3d* dir) const;
    void drawTextLine(int x, int y, int gauge_id, const char* text);
    void makeMono(char* text) const;

    int m_monitor_frames = -1;
    int m_monitor_frame_count = 0;
    int m_integrity_bar_frames = -1;
    int m_integrity_bar_frame_count = 0;
    int m_monitor_mask = -1;
    char m_static_name[32] = "TargetStatic";
    hud_anim m_monitor_static;
    int m_viewport_w = 0;
    int m_viewport_h = 0;
    int m_viewport_x = 0;
    int m_viewport_y = 0;
    int m_integrity_bar_x = 0;
    int m_integrity_bar_y = 0;
    int m_integrity_bar_clip_height = 0;
    int m_status_x = 0, m_status_y = 0;
    int m_name_x = 0, m_name_y = 0;
    int m_class_x = 0, m_class_y = 0;
    int m_distance_x = 0, m_distance_y = 0;
    int m_speed_x = 0, m_speed_y = 0;
    int m_cargo_x = 0, m_cargo_y = 0;
    int m_hull_x = 0, m_hull_y = 0;
    int m_cargo_scan_x = 0, m_cargo_scan_y = 0;
    int m_cargo_scan_h = 0, m_cargo_scan_w = 0;
    int m_subsys_name_x = 0, m_subsys_name_y = 0;
    bool m_subsys_name_set = false;
    int m_subsys_integrity_x = 0, m_subsys_integrity_y = 0;
    bool m_subsys_integrity_set = false;
    int m_disabled_status_x = 0, m_disabled_status_y = 0;
    bool m_disabled_status_set = false;
    bool m_desaturate = false;
    stamp m_flash_next[NUM_TBOX_FLASH_TIMERS] = {};
    int m_flash_phase = 0;
};

class HudGaugeExtraTargetData : public HudGauge {
public:
    HudGaugeExtraTargetData();

    void loadBitmap(const char* name);
    void setBracketOffset(int x, int y);
    void setDockOffset(int x, int y);
    void setDockMaxWidth(int w);
    void setOrderOffset(int x, int y);
    void setOrderMaxWidth(int w);
    void setTimeOffset(int x, int y);

    void render(float frametime) override;
    void pageIn() override;
    void initialize() override;

    void startFlash();
    void endFlash();
    void resetFlash();
    bool maybeFlash();

private:
    int m_bracket_frames = -1;
    int m_bracket_frame_count = 0;
    stamp m_flash_until = 1;
    stamp m_flash_next = 1;
    bool m_flash_phase = false;
    int m_bracket_x = 0, m_bracket_y = 0;
    int m_dock_x = 0, m_dock_y = 0;
    int m_dock_max_width = 0;
    int m_time_x = 0, m_time_y = 0;
    int m_order_x = 0, m_order_y = 0;
    int m_order_max_width = 0;
};
