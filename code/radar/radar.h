// The flat radar: a background with the player's surroundings folded onto a
// disc, ahead at the centre and behind on the rim; and its polygon variant,
// which pulls blips outside a regular polygon onto its edge.
#pragma once

#include "radar/radarsetup.h"

class HudGaugeRadarStd : public HudGaugeRadar {
public:
    HudGaugeRadarStd();

    void render(float frametime) override;

    // Turns a point in unit radar coordinates into a pixel offset from the
    // radar centre, in place.
    virtual void plotBlip(vec3d* point);

    // The screen point of a blip.
    void blipPosition(const radar_blip* blip, int* x, int* y);

    void drawBlipList(int category, bool bright, bool distort);
    void drawAllBlips(bool distort) override;
    void drawBlipImage(int x, int y, int radius, int image, int color_image, int size);
    // The scale a w x h blip image is drawn at for an image size (-1: its
    // own size).
    static float blipImageScale(int w, int h, int size);
    void drawBlipDot(int x, int y, int radius);
    void drawTargetCross(int x, int y);

    // Where the current target's blip was drawn in the last pass.
    int targetBlipX() const { return m_target_x; }
    int targetBlipY() const { return m_target_y; }

protected:
    int m_target_x = 0;
    int m_target_y = 0;
    gr_color m_crosshair_color = {};
};

class HudGaugeRadarNgon : public HudGaugeRadarStd {
public:
    // A hexagon.
    HudGaugeRadarNgon();
    HudGaugeRadarNgon(int sides, float offset_degrees);

    void plotBlip(vec3d* point) override;

private:
    float m_step = 0.0f;
    float m_offset = 0.0f;
    float m_inner = 0.0f;
};
