// The graphics user options (category "Graphics") and the program-wide values
// they hand to the renderer. The options register themselves before main; the
// renderer reads the variables below, graphics start-up reads the resolution,
// display and gamma options directly. Main thread only.
#pragma once

#include "graphics/option_types.h"
#include "options/Option.h"

#include "osapi/osapi.h"

// Vertical field of view in radians, read by the camera code.
extern float Gr_default_fov;
// How the OpenGL start-up creates the window.
extern os::ViewportState Gr_window_mode;
extern bool Gr_enable_soft_particles;
extern FramebufferEffectsSet Gr_framebuffer_effects;
extern AntiAliasMode Gr_aa_mode;
// Cleared by the back end when it cannot provide the scene framebuffer.
extern bool Gr_post_processing_enabled;
extern bool Gr_vsync_enabled;
// Bloom strength in percent (25 unless "-bloom_intensity" says otherwise); 0
// switches bloom off.
extern int Gr_bloom_intensity;
// Shadow quality of the run: stored by the option "Graphics.Shadows" (declared
// with the scene lights) and by the shadow switches; a back end that cannot
// make shadow maps sets it to Disabled.
extern ShadowQuality Shadow_quality;

bool gr_is_fxaa_mode(AntiAliasMode mode);
bool gr_is_smaa_mode(AntiAliasMode mode);

// The options that graphics start-up reads (owned by the option registry).
extern const options::Option<int>* const Gr_display_option;
extern const options::Option<ResolutionInfo>* const Gr_resolution_option;
extern const options::Option<float>* const Gr_gamma_option;
