// The lead indicator, which marks where to aim for the player's weapons to
// meet a target, and the lead sight, which shows the same aim for the current
// target as an offset from the gauge.
#pragma once

#include "hud/hudgauge.h"

class object;
struct vec3d;

// The lead frame for a target dist away with primary range P and secondary
// range S: 1 in range of both, 2 of the primary only, 0 of the secondary
// only, -1 of neither.
int hud_lead_frame(float dist, float primary_range, float secondary_range);

class HudGaugeLeadIndicator : public HudGauge {
public:
    HudGaugeLeadIndicator();
    void setCenterOffsets(float x, float y);
    float centerOffsetX() const { return m_center_x; }
    float centerOffsetY() const { return m_center_y; }
    // Loads the indicator's frames; a failed load is reported and leaves
    // the gauge drawing nothing.
    void setBitmaps(const char* fname);
    void pageIn() override;
    // Marks the lead for the current target, then for every listed object
    // that asks for one.
    void render(float frametime) override;

    // Draws frame `frame` of the indicator at the world point (the bitmap
    // point at the centre offsets on it), in the object's side colour.
    void drawLeadFrame(int frame, const object* objp, const vec3d* lead_point);

    int firstFrame() const { return m_first_frame; }

private:
    void drawLeadForCurrentTarget();
    void drawLeadForListed(object* targetp, const vec3d* target_pos);

    int m_first_frame = -1;
    int m_num_frames = 0;
    float m_center_x = 0.0f;
    float m_center_y = 0.0f;
};

class HudGaugeLeadSight : public HudGauge {
public:
    HudGaugeLeadSight();
    // Loads the sight and takes half its size; a failed load is reported and
    // leaves the half sizes as they were.
    void setBitmaps(const char* fname);
    void pageIn() override;
    // Shows the aim for the current target's primary and dumb-fire lead.
    void render(float frametime) override;

    // Draws frame `frame_offset` of the sight at the gauge's position moved
    // by the vector from the lead point to the target point, on screen.
    void drawSight(int frame_offset, const vec3d* target_point, const vec3d* lead_point);

    int halfWidth() const { return m_half_w; }
    int halfHeight() const { return m_half_h; }

private:
    int m_first_frame = -1;
    int m_num_frames = 0;
    int m_half_w = 0;
    int m_half_h = 0;
};
