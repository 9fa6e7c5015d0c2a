// Warp effects: the timed sequence that shows a ship arriving or departing by
// warp. Every style derives from WarpEffect; a ship owns one effect per
// direction, built from its warp parameters and destroyed through this base.
// Styles: the default warp fireball, hyperspace (a long straight dash with no
// graphics of its own), the Dravik frame that opens in front of the ship and
// sweeps along it, and the RVX beam followed by a flash. Main thread only.
#pragma once

#include "gamesnd/gamesnd.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "sound/sound.h"

#include <memory>

namespace scripting {
class OverridableHook;
}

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
    // The common end: 0 when not bound; else clears the arrival and departure
    // stages (also on the docked followers) and the warp physics flags, and a
    // warp-out takes the ship and its docked group out of the mission as
    // departed; 1.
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
// The effect whose plane cuts a ship's hits: its warp-out effect while it
// departs by warp, else its warp-in effect in the second stage of arrival;
// null otherwise.
WarpEffect* ship_warp_plane_effect(const ship& shipp);

// The default style: the ship flies through a warp fireball, optionally lined
// up with a jump-portal ship.
class WE_Default : public WarpEffect {
public:
    WE_Default(object* objp, int direction);

    int warp_start() override;
    int warp_frame(float frametime) override;
    int warp_clip(model_draw_params* params) override;
    int warp_render() override;
    int warp_position(vec3d* out) override;
    int warp_orientation(matrix* out) override;

    object* portal_objp = nullptr;
    vec3d centre = vmd_zero_vector;
    float half_length = 0.0f;
    float length = 0.0f;
    float warp_time = 0.0f;  // seconds
    float warp_speed = 0.0f; // units per second
    stamp stage_stamp = 0;   // warp-in: end of the current stage
    stamp end_stamp = 0;     // warp-out: the latest end
    vec3d position = vmd_zero_vector;
    vec3d normal = vmd_zero_vector;
    float radius = 0.0f;
};

// Hyperspace: the ship dashes in from, or out to, 750 radii along its axis.
class WE_Hyperspace : public WarpEffect {
public:
    WE_Hyperspace(object* objp, int direction);

    int warp_start() override;
    int warp_frame(float frametime) override;
    int warp_end() override;

    stamp start_stamp = 0;
    int duration = 1000; // ms
    stamp end_stamp = 0;
    float accel_exp = 1.0f;
    float initial_speed = 1.0f;
    vec3d destination = vmd_zero_vector;
    float travel_distance = 0.0f;
    float sound_radius = 0.0f;
    sound_instance_id snd_start;
    game_snd* snd_start_entry = nullptr;
    sound_instance_id snd_end;
    game_snd* snd_end_entry = nullptr;
};

// Dravik: a flat animated frame opens in front of the ship, sweeps along its
// length and closes again, in five stages.
class WE_Dravik : public WarpEffect {
public:
    WE_Dravik(object* objp, int direction);
    ~WE_Dravik() override;

    int warp_start() override;
    int warp_frame(float frametime) override;
    int warp_clip(model_draw_params* params) override;
    int warp_render() override;
    int warp_end() override;
    int warp_position(vec3d* out) override;
    int warp_orientation(matrix* out) override;

    stamp total_start = 0;
    int total_duration = 0; // ms
    int stage = 0;          // 0 before the start, then 1 to 5
    stamp stage_start = 0;
    stamp stage_end = 0;
    int stage_durations[6] = {};
    int bitmap = -1;
    int frame_count = 0;
    int fps = 0;
    sound_instance_id sound_handle;
    float sound_scale = 1.0f;
    game_snd* sound_entry = nullptr;
    vec3d position = vmd_zero_vector;
    vec3d normal = vmd_zero_vector;
    float width = 0.0f, full_width = 0.0f;   // half-widths
    float height = 0.0f, full_height = 0.0f; // half-heights
    float z_end = 0.0f, z_start = 0.0f;
};

// RVX: an animated beam along the ship, then a flash.
class WE_RVX : public WarpEffect {
public:
    WE_RVX(object* objp, int direction);
    ~WE_RVX() override;

    void page_in() override;
    int warp_start() override;
    int warp_frame(float frametime) override;
    int warp_clip(model_draw_params* params) override;
    int warp_render() override;
    int warp_end() override;
    int warp_position(vec3d* out) override;
    int warp_orientation(matrix* out) override;

    stamp total_start = 0;
    stamp total_end = 0;
    int stage = -1; // -1 before the start, 0 beam, 1 flash
    stamp stage_start = 0;
    stamp stage_end = 0;
    int stage_durations[2] = {};
    int beam_bitmap = -1, beam_frame_count = 0, beam_fps = 0, beam_duration = 0;
    int flash_bitmap = -1, flash_frame_count = 0, flash_fps = 0, flash_duration = 0;
    vec3d centre = vmd_zero_vector;
    float z_front = 0.0f, z_back = 0.0f;
    float radius = 0.0f;
    float length = 0.0f;
    vec3d position = vmd_zero_vector;
    float sound_scale = 1.0f;
    sound_instance_id snd_start;
    game_snd* snd_start_entry = nullptr;
    sound_instance_id snd_end;
    game_snd* snd_end_entry = nullptr;
};

// Replaces the ship's warp-in and warp-out effects by new ones of the styles
// its warp parameters name (a style above 5 gives an inert effect).
void ship_create_warp_effects(object* objp);

// Starts a ship's arrival by warp: ships already arriving and docked ships
// other than the leader are left alone, a ship that arrives without an effect
// is simply present; the "On Warp In" hook may take over.
void shipfx_warpin_start(object* objp);
// Starts a ship's departure by warp: a second start, a dying or disabled ship
// are refused, a ship that departs without an effect leaves at once; the
// "On Warp Out" hook may take over.
void shipfx_warpout_start(object* objp);

// The hooks around the two starts; "Self" is the ship's object.
extern const std::shared_ptr<scripting::OverridableHook> OnWarpIn;
extern const std::shared_ptr<scripting::OverridableHook> OnWarpOut;
