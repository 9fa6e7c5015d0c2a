/*
 * Defines the renderer's option variables with the values they hold until an option, a switch or a
 * back end writes them, plus two tests that sort anti-aliasing modes into FXAA and SMAA; None
 * belongs to neither.
 */
#include "graphics/gr_options.h"

float Gr_default_fov = 0.75f;
os::ViewportState Gr_window_mode = os::ViewportState::Windowed;
bool Gr_enable_soft_particles = false;
FramebufferEffectsSet Gr_framebuffer_effects;
AntiAliasMode Gr_aa_mode = AntiAliasMode::None;
bool Gr_post_processing_enabled = true;
bool Gr_vsync_enabled = true;
int Gr_bloom_intensity = 25;
ShadowQuality Shadow_quality = ShadowQuality::Disabled;

bool gr_is_fxaa_mode(AntiAliasMode mode)
{
    return mode == AntiAliasMode::FXAA_Low || mode == AntiAliasMode::FXAA_Medium || mode == AntiAliasMode::FXAA_High;
}

bool gr_is_smaa_mode(AntiAliasMode mode)
{
    return mode == AntiAliasMode::SMAA_Low || mode == AntiAliasMode::SMAA_Medium || mode == AntiAliasMode::SMAA_High ||
           mode == AntiAliasMode::SMAA_Ultra;
}
