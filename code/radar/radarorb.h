// The orb radar: a small 3D scene inside the radar's rectangle, three
// coloured rings round a centre dot and every contact as a sphere or a
// camera-facing image near a unit sphere, with a stalk from the sphere's
// surface to it.
#pragma once

#include "radar/radarsetup.h"

class HudGaugeRadarOrb : public HudGaugeRadar {
public:
    HudGaugeRadarOrb();

    void render(float frametime) override;

    // Where a blip goes: its direction at distance / bright range, kept
    // within 0.75 .. 1.25.
    vec3d blipPoint(const radar_blip* blip) const;
    // The ring alpha of a ring point under the player's orientation.
    int ringAlpha(const vec3d* point) const;
    // Where a blip drawn under static goes: a random direction near p's,
    // its length changed under EMP.
    vec3d staticPoint(const vec3d& p) const;
    // The radius of the sphere drawBlipDot draws for a blip at p; below 0
    // while the "blink" rule hides the target.
    float dotRadius(const vec3d& p, int radius) const;

    void drawRings();
    void drawAllBlips(bool distort) override;
    void drawBlipList(int category, bool bright, bool distort);
    void drawBlipDot(const vec3d* p, int radius);
    void drawBlipImage(const vec3d* p, int radius, int image, int color_image, float multiplier);
    void drawTargetCross(const vec3d* q);

    const vec3d& targetBlipPoint() const { return m_target_point; }

private:
    vec3d m_target_point = {};
    vec3d m_ring_xy[16] = {};
    vec3d m_ring_xz[16] = {};
    vec3d m_ring_yz[16] = {};
    gr_color m_ring_colors[3] = {};
    gr_color m_crosshair_color = {};
};
