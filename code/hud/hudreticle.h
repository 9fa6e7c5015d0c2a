// Shapes and gauges that point from the reticle at things in space: the filled
// and outlined triangles, and the triangles on a circle around the reticle
// towards the current target and the nearest attacker.
#pragma once

#include "hud/hudgauge.h"

struct vec3d;

// A filled triangle in the current colour, in screen pixels.
void hud_draw_triangle_filled(float x1, float y1, float x2, float y2, float x3, float y3);
// The triangle's three sides in the current colour, in screen pixels.
void hud_draw_triangle_outline(float x1, float y1, float x2, float y2, float x3, float y3);

// The object the player's nearest attacker is (-1 none); the hostile triangle
// points at it. Nothing chooses it yet.
extern int Hud_nearest_attacker_objnum;

// A triangle on a circle of radius pixels around the gauge's position,
// pointing towards a world point. Draws nothing itself.
class HudGaugeReticleTriangle : public HudGauge {
public:
    HudGaugeReticleTriangle(int gauge_object, int gauge_config);
    void setRadius(int radius) { m_radius = radius; }
    void setTriBase(float base) { m_tri_base = base; }
    void setTriHeight(float height) { m_tri_height = height; }
    void render(float /*frametime*/) override {}

    // A point beyond the circle gets a triangle just outside it, apex outwards;
    // one within it (when showInterior) a triangle 7 pixels inside, apex
    // inwards. The tail continues from the apex by up to 20 pixels.
    void drawTriangle(const vec3d* point, bool filled, bool show_interior, bool with_tail);

protected:
    int m_radius = 0;
    float m_tri_base = 0.0f;
    float m_tri_height = 0.0f;
};

// Towards the current target, filled; nothing while the target is within the
// circle.
class HudGaugeTargetTriangle : public HudGaugeReticleTriangle {
public:
    HudGaugeTargetTriangle();
    void render(float frametime) override;
};

// Towards the nearest attacker, outlined, also within the circle.
class HudGaugeHostileTriangle : public HudGaugeReticleTriangle {
public:
    HudGaugeHostileTriangle();
    void render(float frametime) override;
};

// Towards every missile homing on the player's ship, with a tail: filled for
// missiles that home by lock, outlined for the others.
class HudGaugeMissileTriangles : public HudGaugeReticleTriangle {
public:
    HudGaugeMissileTriangles();
    void render(float frametime) override;
};

// A tee on a circle around the reticle showing which way the current target
// faces: the bar across the ray, the stem back towards the centre.
class HudGaugeOrientationTee : public HudGauge {
public:
    HudGaugeOrientationTee();
    void setRadius(int radius) { m_radius = radius; }
    void render(float frametime) override;
    void pageIn() override {}

private:
    int m_radius = 0;
};

struct view_vertex;

// Marks at the screen edge for targets outside the view: two triangles whose
// separation grows as the target falls behind, and a bar between them.
class HudGaugeOffscreen : public HudGauge {
public:
    HudGaugeOffscreen();
    void setMaxTriSeparation(float v) { m_max_tri_separation = v; }
    void setMaxFrontSeparation(float v) { m_max_front_separation = v; }
    void setTriBase(float v) { m_tri_base = v; }
    void setTriHeight(float v) { m_tri_height = v; }
    void pageIn() override {}
    // Marks every listed target that lies outside the view.
    void render(float frametime) override;

    // Where the indicator for a target goes: the edge point (base pixels,
    // rounded down), the edge (0 right, 1 left, 2 top, 3 bottom) and half the
    // triangles' separation. False, with the point and edge untouched, for a
    // target inside the view; a projection that overflows also clears the
    // player's target.
    bool computeIndicatorPosition(view_vertex* target_point, const vec3d* target_pos, float* coords, int* direction,
        float* half_separation);
    // The two triangles and the bar between them at an edge point.
    void drawIndicator(const float* coords, int direction, float distance, float half_separation);

private:
    float m_max_tri_separation = 0.0f;
    float m_max_front_separation = 0.0f;
    float m_tri_base = 0.0f;
    float m_tri_height = 0.0f;
};
