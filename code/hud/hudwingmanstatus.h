// The HUD's wingman status: per squadron wing the state and hull of each
// position, filled by the ship code as squadron ships come, go and are hit,
// and the gauge that draws each wing as a row of dots with its abbreviation.
// Main thread only.
#pragma once

#include "hud/hudgauge.h"
#include "io/timer.h"

class ship;
class parse_object;
struct wing;

constexpr int HUD_WINGMAN_STATUS_WINGS = 5; // squadron wings
constexpr int HUD_WINGMAN_STATUS_SHIPS = 6; // positions per wing

enum hud_wingman_status_value : int {
    HUD_WINGMAN_STATUS_NONE = 0,
    HUD_WINGMAN_STATUS_DEAD = 1,
    HUD_WINGMAN_STATUS_ALIVE = 2,
    HUD_WINGMAN_STATUS_NOT_HERE = 3, // departed
};

struct wingman_wing_status {
    int ignore = 0; // 1: left out of the gauge
    int used = 0;   // above 0: the wing takes part in the gauge
    float hull[HUD_WINGMAN_STATUS_SHIPS] = {};
    int status[HUD_WINGMAN_STATUS_SHIPS] = {};
};
extern wingman_wing_status Wingman_status[HUD_WINGMAN_STATUS_WINGS];
// Per slot (wing x 6 + position): when its hit flash ends; already due until
// the slot is first hit.
extern stamp Wingman_flash_end[HUD_WINGMAN_STATUS_WINGS * HUD_WINGMAN_STATUS_SHIPS];

// Slot operations; a wing or position outside the gauge changes nothing.
void hud_wingman_status_set_alive(int wing_index, int wing_pos);
void hud_wingman_status_set_dead(int wing_index, int wing_pos);
void hud_wingman_status_set_departed(int wing_index, int wing_pos);
// Empties the slot and recomputes whether the wing is used.
void hud_wingman_status_set_none(int wing_index, int wing_pos);
void hud_wingman_status_start_flash(int wing_index, int wing_pos);
// Gives a ship of a squadron wing its wing index and position: on the first
// wave the parse object's position in the wing, later the lowest free one.
void hud_wingman_assign_slot(const wing* wingp, ship* shipp, const parse_object* pobjp);
// Whether the gauge is worth drawing with that many wings.
bool hud_wingman_status_worth_drawing(int num_wings);
// The wing's label: the first three characters of its squadron name,
// lowercased, into out (4 characters).
void hud_wingman_wing_abbreviation(int wing_index, char* out);
// Empties every record and flash (at mission start).
void hud_wingman_status_reset();

class HudGaugeWingmanStatus : public HudGauge {
public:
    enum { GROW_LEFT = 0, GROW_RIGHT = 1, GROW_DOWN = 2 };

    HudGaugeWingmanStatus();

    void setBitmaps(const char* fname_left, const char* fname_middle, const char* fname_right, const char* fname_dots);
    void setHeaderOffsets(int x, int y);
    void setFixedHeaderPosition(bool fixed);
    void setLeftBgWidth(int w);
    void setEntryWidth(int w);
    void setRightBgOffset(int offset);
    void setSingleWingOffsets(int x, int y);
    void setMultipleWingOffsets(int x, int y);
    void setWingNameOffsets(int x, int y);
    void setDotOffsets(const int x[HUD_WINGMAN_STATUS_SHIPS], const int y[HUD_WINGMAN_STATUS_SHIPS]);
    void setGrowMode(int mode);

    void render(float frametime) override;
    void pageIn() override;
    void initialize() override;

    void drawBackground(int num_wings);
    void drawDots(int wing_index, int draw_position, int num_wings);
    bool slotFlashBright(int wing_index, int wing_pos);
    void resetFlash();

    int originX() const { return m_origin_x; }
    int originY() const { return m_origin_y; }

private:
    int m_left_frame = -1;
    int m_left_count = 0;
    int m_middle_frame = -1;
    int m_middle_count = 0;
    int m_right_frame = -1;
    int m_right_count = 0;
    int m_dots_frame = -1;
    int m_dots_count = 0;
    int m_header_x = 0;
    int m_header_y = 0;
    bool m_fixed_header = false;
    int m_left_bg_w = 0;
    int m_entry_w = 0;
    int m_right_bg_offset = 0;
    int m_origin_x = 0;
    int m_origin_y = 0;
    int m_single_x = 0;
    int m_single_y = 0;
    int m_multiple_x = 0;
    int m_multiple_y = 0;
    int m_wing_name_x = 0;
    int m_wing_name_y = 0;
    int m_grow_mode = GROW_LEFT;
    int m_dot_x[HUD_WINGMAN_STATUS_SHIPS] = {};
    int m_dot_y[HUD_WINGMAN_STATUS_SHIPS] = {};
    stamp m_next_flash[HUD_WINGMAN_STATUS_WINGS * HUD_WINGMAN_STATUS_SHIPS] = {};
    int m_flash_phase = 0;
};
