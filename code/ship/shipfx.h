// Warp effects: the timed sequence that shows a ship arriving or departing by
// warp. Every style derives from WarpEffect; a ship owns one effect per
// direction, built from its warp parameters and destroyed through this base.
// The styles themselves come with the warp-in and warp-out starts. Main
// thread only.
#pragma once

#include "math/vecmat.h"

class object;
class ship;
class ship_info;
class model_draw_params;
struct warp_params;

class WarpEffect {
public:
    // Inert: bound to nothing.
    WarpEffect() = default;
    // Binds the effect to the ship of objp when objp is a ship object whose
    // ship has a class; otherwise the effect stays inert. direction: 1 warp-in,
    // 2 warp-out.
    WarpEffect(object* objp, int direction);
    virtual ~WarpEffect() = default;
    WarpEffect(const WarpEffect&) = delete;
    WarpEffect& operator=(const WarpEffect&) = delete;

    virtual void page_in() {}
    virtual void page_out() {}
    // 1 when bound, else 0.
    virtual int warp_start();
    virtual int warp_frame(float frametime);
    // May change the draw parameters (a clip plane); 0 when it did not.
    virtual int warp_clip(model_draw_params* params);
    virtual int warp_render();
    // 0 when not bound, else 1.
    virtual int warp_end();
    // The warp plane: the object's position and orientation for the base; 0
    // when not bound.
    virtual int warp_position(vec3d* out);
    virtual int warp_orientation(matrix* out);

    bool is_valid() const { return objp != nullptr; }
    void clear();

    object* objp = nullptr;
    int direction = 0;
    ship* shipp = nullptr;
    ship_info* sip = nullptr;
    // The ship's entry of Warp_param_table for this direction, or null.
    warp_params* params = nullptr;
};

// Whether point lies behind the effect's warp plane (the plane through its
// warp position facing along the forward row of its warp orientation); false
// for no effect.
bool warp_effect_point_behind_plane(const vec3d* point, WarpEffect* effect);
// The warp-in effect of a ship still arriving, or the warp-out effect of one
// departing by warp; null otherwise.
WarpEffect* ship_current_warp_effect(const ship* shipp);
