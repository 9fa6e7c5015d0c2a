// The flight aid gauges: the afterburner fuel bar, the auto speed matching
// and auto targeting indicators, and the hardpoints view of the player's own
// ship with its guns and missiles. Main thread only.
#pragma once

#include "hud/hudgauge.h"
#include "hud/hudweapons.h"

class HudGaugeAfterburner : public HudGauge {
public:
    HudGaugeAfterburner();
    void setBitmaps(const char* name);
    void setClipHeight(int h) { m_clip_height = h; }
    void render(float frametime) override;
    void pageIn() override;

private:
    hud_frames m_bar;
    int m_clip_height = 0;
};

// A text colour a table may give; unset while any component is -1.
struct hud_optional_color {
    bool set = false;
    gr_color color = {};
};

// The auto speed and auto target indicators share one four-frame animation:
// 0 target off, 1 target on, 2 speed off, 3 speed on.
class HudGaugeAutoIndicator : public HudGauge {
public:
    void setBitmaps(const char* name);
    void setAutoOffsets(int x, int y);
    void setLabelOffsets(int x, int y);
    void getLabelOffsets(int* x, int* y) const
    {
        *x = m_label_x;
        *y = m_label_y;
    }
    void setOnColor(int r, int g, int b, int a);
    void setOffColor(int r, int g, int b, int a);
    void render(float frametime) override;
    void pageIn() override;

protected:
    HudGaugeAutoIndicator(int gauge_object, int gauge_config, int player_flag, int frame_base, const char* label,
        int label_xstr);

private:
    hud_frames m_icons;
    int m_auto_x = 0, m_auto_y = 0;
    int m_label_x = 0, m_label_y = 0;
    hud_optional_color m_on_color;
    hud_optional_color m_off_color;
    int m_player_flag;
    int m_frame_base;
    const char* m_label;
    int m_label_xstr;
};

class HudGaugeAutoSpeed : public HudGaugeAutoIndicator {
public:
    HudGaugeAutoSpeed();
};

class HudGaugeAutoTarget : public HudGaugeAutoIndicator {
public:
    HudGaugeAutoTarget();
};

class HudGaugeHardpoints : public HudGauge {
public:
    HudGaugeHardpoints();
    void setSize(int w, int h);
    void setLineWidth(float w) { m_line_width = w; }
    void setViewDirection(int d) { m_view_direction = d; }
    void setShowWeapons(bool primary, bool secondary);
    void getSize(int* w, int* h) const
    {
        *w = m_width;
        *h = m_height;
    }
    int viewDirection() const { return m_view_direction; }
    bool showsPrimaries() const { return m_show_primary; }
    bool showsSecondaries() const { return m_show_secondary; }
    void render(float frametime) override;

    // Where missile slot k of secondary bank i sits in the ship's frame,
    // before the view turn: the launch point moved back along -z by
    // (1 - reload fraction) of the missile's radius.
    static void missilePosition(const struct vec3d* point, float reload_fraction, float missile_radius,
        struct vec3d* out);

private:
    int m_width = 0;
    int m_height = 0;
    float m_line_width = 1.0f;
    int m_view_direction = 0;
    bool m_show_primary = false;
    bool m_show_secondary = false;
};
