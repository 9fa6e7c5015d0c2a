/*
 * Holds the render state of a draw and offers presets that fill it for common kinds of surface.
 * Setters only record values; get_shader_handle later combines the shader type and the flags into
 * a request to the active back end. A preset changes just the settings it names, so whatever else
 * a reused material held stays in force. Presets choose the blend mode before the colour, because
 * additive blending carries alpha in the colour channels.
 */
#include "graphics/material.h"

#include "graphics/shader_types.h"

#include "bmpman/bmpman.h"

#include <algorithm>

// A bitmap handle, with a negative value for none. It feeds model_material::get_shader_flags, so a
// model's flags can change while the material itself does not.
int Current_environment_map = -1;

namespace {

// Out-of-range input saturates: 300 gives 1.0 and -5 gives 0.0.
float material_clamped_component(int value)
{
    return static_cast<float>(std::clamp(value, 0, 255)) / 255.0f;
}

// Colour of the unlit presets: additive blending scales the colour by alpha,
// every other mode carries alpha in the alpha channel.
void material_set_alpha_color(material* mat_info, gr_alpha_blend blend_mode, float alpha)
{
    // At alpha 0.25 the additive colour is (0.25, 0.25, 0.25, 1) and the other is (1, 1, 1, 0.25).
    if (blend_mode == BLEND_ADDITIVE) {
        mat_info->set_color(alpha, alpha, alpha, 1.0f);
    } else {
        mat_info->set_color(1.0f, 1.0f, 1.0f, alpha);
    }
}

// A texture without an alpha channel has no transparency to blend by, so it is added to the screen
// instead; its black areas then add nothing and seem transparent.
gr_alpha_blend material_blend_by_alpha_channel(int texture)
{
    return bm_has_alpha_channel(texture) ? BLEND_ALPHA : BLEND_ADDITIVE;
}

} // namespace

// ---- material ----

material::material()
{
    // -1 marks an empty slot. Zero would not do, since the flag tests count every handle from 0 up
    // as a texture.
    Texture_maps.fill(-1);
    Buffer_blend_mode.fill(BLEND_ALPHA);
    Clr = {{{1.0f, 1.0f, 1.0f, 1.0f}}};
}

int material::get_shader_handle() const
{
    // The lookup runs on every call and nothing is cached here, so the handle follows any setter
    // called before it.
    return gr_screen.op_find_or_create_shader(Sdr_type, get_shader_flags());
}

void material::set_texture_map(int tex_type, int texture_num)
{
    Assert(tex_type > -1 && tex_type < TM_NUM_TYPES);
    if (tex_type < 0 || tex_type >= TM_NUM_TYPES) {
        return;
    }
    Texture_maps[tex_type] = texture_num;
}

int material::get_texture_map(int tex_type) const
{
    Assert(tex_type > -1 && tex_type < TM_NUM_TYPES);
    // An invalid slot reads as empty, so callers that test for >= 0 need no extra check.
    if (tex_type < 0 || tex_type >= TM_NUM_TYPES) {
        return -1;
    }
    return Texture_maps[tex_type];
}

// Translates the material's own texture kind into the texture cache's constant. Kinds without a
// case of their own count as normal.
int material::get_texture_type() const
{
    switch (Texture_type) {
    case TEX_TYPE_TRANSPARENT:
        return TCACHE_TYPE_XPARENT;
    case TEX_TYPE_AABITMAP:
        return TCACHE_TYPE_AABITMAP;
    case TEX_TYPE_INTERFACE:
        return TCACHE_TYPE_INTERFACE;
    default:
        return TCACHE_TYPE_NORMAL;
    }
}

// Raises Clip_plane_set along with storing the plane. The normal is kept exactly as given, without
// being normalised.
void material::set_clip_plane(const vec3d& normal, const vec3d& position)
{
    Clip_plane_set = true;
    Clip_params.normal = normal;
    Clip_params.position = position;
}

// Sets one mode for all colour buffers and discards earlier per-buffer choices, so it has to come
// before the overload that takes a buffer.
void material::set_blend_mode(gr_alpha_blend mode)
{
    Blend_mode = mode;
    Has_buffer_blends = false;
    Buffer_blend_mode.fill(mode);
}

void material::set_blend_mode(int buffer, gr_alpha_blend mode)
{
    Assertion(buffer >= 0 && buffer < (int)Buffer_blend_mode.size(), "Invalid colour buffer %d!", buffer);
    if (buffer < 0 || buffer >= (int)Buffer_blend_mode.size()) {
        return;
    }
    // From here on get_blend_mode reads the array. Buffers not set individually keep the mode last
    // given for all: additive for all, then alpha for buffer 1, leaves buffer 0 additive.
    Has_buffer_blends = true;
    Buffer_blend_mode[buffer] = mode;
}

gr_alpha_blend material::get_blend_mode(int buffer) const
{
    // While one mode serves all buffers, the index is not looked at, so even an out-of-range
    // buffer gets that mode.
    if (!Has_buffer_blends) {
        return Blend_mode;
    }
    Assert(buffer >= 0 && buffer < (int) Buffer_blend_mode.size());
    if (buffer < 0 || buffer >= (int)Buffer_blend_mode.size()) {
        return Blend_mode;
    }
    return Buffer_blend_mode[buffer];
}

// Takes components from 0 to 255. The argument types select the overload: set_color(1, 1, 1, 1)
// lands here and gives 1/255 per channel, almost black, while set_color(1.0f, 1.0f, 1.0f, 1.0f)
// gives white.
void material::set_color(int r, int g, int b, int a)
{
    Clr = {{{material_clamped_component(r), material_clamped_component(g), material_clamped_component(b),
        material_clamped_component(a)}}};
}

void material::set_color(float red, float green, float blue, float alpha)
{
    // Stored without clamping, so components above 1 are kept.
    Clr = {{{red, green, blue, alpha}}};
}

void material::set_color(const gr_color& clr)
{
    // The alpha byte counts only for colours marked as alpha colours; others are opaque whatever
    // it holds.
    const float alpha = clr.is_alphacolor ? clr.alpha / 255.0f : 1.0f;
    Clr = {{{clr.red / 255.0f, clr.green / 255.0f, clr.blue / 255.0f, alpha}}};
}

void material::set_color_mask(bool red, bool green, bool blue, bool alpha)
{
    Color_mask = {red, green, blue, alpha};
}

void material::set_stencil_func(stencil_comparison compare, int ref, int mask)
{
    Stencil_func.compare = compare;
    Stencil_func.ref = ref;
    Stencil_func.mask = mask;
}

void material::set_front_stencil_op(stencil_operation stencil_fail, stencil_operation depth_fail,
    stencil_operation pass)
{
    Front_stencil_op = {stencil_fail, depth_fail, pass};
}

void material::set_back_stencil_op(stencil_operation stencil_fail, stencil_operation depth_fail,
    stencil_operation pass)
{
    Back_stencil_op = {stencil_fail, depth_fail, pass};
}

// Gives front and back faces the same operations. To make them differ, call the one-sided setters
// after this one.
void material::set_stencil_op(stencil_operation stencil_fail, stencil_operation depth_fail, stencil_operation pass)
{
    set_front_stencil_op(stencil_fail, depth_fail, pass);
    set_back_stencil_op(stencil_fail, depth_fail, pass);
}

namespace {

bool same_vec3d(const vec3d& a, const vec3d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

// An exact, field-by-field comparison: floats that differ only by rounding count as different, and
// so do clip planes that are stored but not enabled. A setting added to material must be added
// here too, or two materials that differ only in it would pass as equal.
bool material::same_settings(const material& other) const
{
    const auto same_ops = [](const stencil_operations& a, const stencil_operations& b) {
        return a.stencilFailOperation == b.stencilFailOperation && a.depthFailOperation == b.depthFailOperation &&
               a.successOperation == b.successOperation;
    };
    return Sdr_type == other.Sdr_type && Texture_maps == other.Texture_maps && Texture_type == other.Texture_type &&
           Clip_plane_set == other.Clip_plane_set && same_vec3d(Clip_params.normal, other.Clip_params.normal) &&
           same_vec3d(Clip_params.position, other.Clip_params.position) &&
           Texture_addressing == other.Texture_addressing && Depth_mode == other.Depth_mode &&
           Blend_mode == other.Blend_mode && Has_buffer_blends == other.Has_buffer_blends &&
           Buffer_blend_mode == other.Buffer_blend_mode && Cull_mode == other.Cull_mode &&
           Fill_mode == other.Fill_mode && Clr.x == other.Clr.x && Clr.y == other.Clr.y &&
           Clr.z == other.Clr.z && Clr.w == other.Clr.w && Clr_scale == other.Clr_scale &&
           Depth_bias == other.Depth_bias && Color_mask == other.Color_mask && Stencil_test == other.Stencil_test &&
           Stencil_mask == other.Stencil_mask && Stencil_func.compare == other.Stencil_func.compare &&
           Stencil_func.ref == other.Stencil_func.ref && Stencil_func.mask == other.Stencil_func.mask &&
           same_ops(Front_stencil_op, other.Front_stencil_op) && same_ops(Back_stencil_op, other.Back_stencil_op);
}

// ---- model_material ----

bool model_material::same_settings(const model_material& other) const
{
    const team_color& a = Tm_color;
    const team_color& b = other.Tm_color;
    const bool same_team = a.base_r == b.base_r && a.base_g == b.base_g && a.base_b == b.base_b &&
                           a.stripe_r == b.stripe_r && a.stripe_g == b.stripe_g && a.stripe_b == b.stripe_b;
    const bool same_fog = Fog_params.enabled == other.Fog_params.enabled && Fog_params.r == other.Fog_params.r &&
                          Fog_params.g == other.Fog_params.g && Fog_params.b == other.Fog_params.b &&
                          Fog_params.dist_near == other.Fog_params.dist_near &&
                          Fog_params.dist_far == other.Fog_params.dist_far;
    // The base part is called by its qualified name because this method hides it; unqualified, the
    // call would come back here. Team colours and fog values are compared even when their switches
    // are off, so equal-looking materials can still differ, which errs on the side of telling them
    // apart.
    return material::same_settings(other) && Desaturate == other.Desaturate &&
           Shadow_casting == other.Shadow_casting && Shadow_receiving == other.Shadow_receiving &&
           Batched == other.Batched && Deferred == other.Deferred && HDR == other.HDR && lighting == other.lighting &&
           Alpha_mult == other.Alpha_mult && Center_alpha == other.Center_alpha &&
           Animated_effect == other.Animated_effect && Animated_timer == other.Animated_timer &&
           Thrust_scale == other.Thrust_scale && Team_color_set == other.Team_color_set && same_team &&
           Normal_alpha == other.Normal_alpha && Normal_alpha_min == other.Normal_alpha_min &&
           Normal_alpha_max == other.Normal_alpha_max && same_fog && Outline_thickness == other.Outline_thickness;
}

model_material::model_material()
{
    set_shader_type(SDR_TYPE_MODEL);
}

// An effect of 0 already counts as active, since the shader flags test for >= 0; a negative number
// means no effect.
void model_material::set_animated_effect(int effect, float time)
{
    Animated_effect = effect;
    Animated_timer = time;
}

void model_material::set_team_color(const team_color& color)
{
    Team_color_set = true;
    Tm_color = color;
}

void model_material::set_normal_alpha(float min, float max)
{
    Normal_alpha = true;
    Normal_alpha_min = min;
    Normal_alpha_max = max;
}

void model_material::set_fog(int r, int g, int b, float dist_near, float dist_far)
{
    Fog_params.enabled = true;
    Fog_params.r = r;
    Fog_params.g = g;
    Fog_params.b = b;
    Fog_params.dist_near = dist_near;
    Fog_params.dist_far = dist_far;
}

// Builds the shader variant from the current settings, the texture slots and
// Current_environment_map. Some features count only on top of another: environment mapping needs a
// specular map, shadows need lighting and team colour needs a misc map. For example, a lit model
// with base and spec-gloss textures and no environment map gets the diffuse, specular and light
// flags.
unsigned int model_material::get_shader_flags() const
{
    unsigned int flags = 0;

    // Clipping and the batch transform come before the shadow exit because they affect which
    // geometry is drawn and where, which matters to a depth pass as well.
    if (is_clipped()) {
        flags |= SDR_FLAG_MODEL_CLIP;
    }
    if (Batched) {
        flags |= SDR_FLAG_MODEL_TRANSFORM;
    }
    // Returning here keeps texture, lighting and fog bits out, so shadow casters that differ only
    // in those share one variant.
    if (Shadow_casting) {
        // The shadow pass draws depth only.
        return flags | SDR_FLAG_MODEL_SHADOW_MAP;
    }

    if (is_fogged()) {
        flags |= SDR_FLAG_MODEL_FOG;
    }
    if (Animated_effect >= 0) {
        flags |= SDR_FLAG_MODEL_ANIMATED;
    }

    if (get_texture_map(TM_BASE) >= 0) {
        flags |= SDR_FLAG_MODEL_DIFFUSE_MAP;
    }
    if (get_texture_map(TM_GLOW) >= 0) {
        flags |= SDR_FLAG_MODEL_GLOW_MAP;
    }
    // Either kind of specular texture raises the same flag, so the flags alone do not tell which
    // slot is filled.
    if (get_texture_map(TM_SPECULAR) >= 0 || get_texture_map(TM_SPEC_GLOSS) >= 0) {
        flags |= SDR_FLAG_MODEL_SPEC_MAP;
        if (Current_environment_map >= 0) {
            flags |= SDR_FLAG_MODEL_ENV_MAP;
        }
    }
    if (get_texture_map(TM_NORMAL) >= 0) {
        flags |= SDR_FLAG_MODEL_NORMAL_MAP;
    }
    if (get_texture_map(TM_HEIGHT) >= 0) {
        flags |= SDR_FLAG_MODEL_HEIGHT_MAP;
    }
    if (get_texture_map(TM_AMBIENT) >= 0) {
        flags |= SDR_FLAG_MODEL_AMBIENT_MAP;
    }

    if (lighting) {
        flags |= SDR_FLAG_MODEL_LIGHT;
        // A material can be marked as receiving shadows while unlit; the mark then has no effect
        // on the variant.
        if (Shadow_receiving) {
            flags |= SDR_FLAG_MODEL_SHADOWS;
        }
    }

    if (get_texture_map(TM_MISC) >= 0) {
        flags |= SDR_FLAG_MODEL_MISC_MAP;
        if (Team_color_set) {
            flags |= SDR_FLAG_MODEL_TEAMCOLOR;
        }
    }

    if (Deferred) {
        flags |= SDR_FLAG_MODEL_DEFERRED;
    }
    if (HDR) {
        flags |= SDR_FLAG_MODEL_HDR;
    }
    if (Thrust_scale > 0.0f) {
        flags |= SDR_FLAG_MODEL_THRUSTER;
    }
    if (Normal_alpha) {
        flags |= SDR_FLAG_MODEL_NORMAL_ALPHA;
    }
    if (Outline_thickness > 0.0f) {
        flags |= SDR_FLAG_MODEL_THICK_OUTLINES;
    }

    return flags;
}

// ---- the other kinds ----

particle_material::particle_material()
{
    // Each kind fixes its shader type on construction, so a preset has only the remaining state to
    // fill in.
    set_shader_type(SDR_TYPE_PARTICLE_EFFECTS);
}

unsigned int particle_material::get_shader_flags() const
{
    // The sprite mode is the only setting that changes the variant; texture, colour and blending
    // leave it alone.
    return Point_sprite ? SDR_FLAG_PARTICLE_POINT_GEN : 0;
}

distortion_material::distortion_material()
{
    set_shader_type(SDR_TYPE_DISTORTION_EFFECTS);
}

movie_material::movie_material()
{
    set_shader_type(SDR_TYPE_VIDEO_PLAYBACK);
}

void movie_material::set_movie_textures(int y, int u, int v)
{
    // The three planes have fields of their own outside Texture_maps, so setting them leaves
    // TM_BASE and the other slots untouched.
    Ytex = y;
    Utex = u;
    Vtex = v;
}

batched_bitmap_material::batched_bitmap_material()
{
    set_shader_type(SDR_TYPE_BATCHED_BITMAPS);
}

nanovg_material::nanovg_material()
{
    set_shader_type(SDR_TYPE_NANOVG);
}

interface_material::interface_material()
{
    set_shader_type(SDR_TYPE_ROCKET_UI);
}

shield_material::shield_material()
{
    set_shader_type(SDR_TYPE_SHIELD_DECALS);
}

decal_material::decal_material()
{
    set_shader_type(SDR_TYPE_DECAL_RENDERING);
}

// ---- presets ----

gr_alpha_blend material_determine_blend_mode(int base_bitmap, bool blending)
{
    // Without blending the texture is not examined, and alpha mode is the answer whether or not it
    // has an alpha channel.
    if (!blending) {
        return BLEND_ALPHA;
    }
    return material_blend_by_alpha_channel(base_bitmap);
}

gr_depth_mode material_determine_depth_mode(bool depth_testing, bool blending)
{
    if (!depth_testing) {
        return DEPTH_NONE;
    }
    // Blended surfaces use DEPTH_READ because a translucent surface that wrote depth would hide
    // things drawn later behind it.
    return blending ? DEPTH_READ : DEPTH_FULL;
}

// For a texture without an alpha channel and alpha 0.5, blending gives additive mode and colour
// (0.5, 0.5, 0.5, 1), with DEPTH_READ if depth testing is on. With blending off the same call
// gives alpha mode, (1, 1, 1, 0.5) and DEPTH_FULL.
void gr_set_unlit_material(material* mat_info, int texture, float alpha, bool blending, bool depth_testing)
{
    mat_info->set_texture_map(TM_BASE, texture);

    const gr_alpha_blend blend_mode = material_determine_blend_mode(texture, blending);
    mat_info->set_blend_mode(blend_mode);
    mat_info->set_depth_mode(material_determine_depth_mode(depth_testing, blending));
    mat_info->set_cull_mode(false);
    material_set_alpha_color(mat_info, blend_mode, alpha);
    mat_info->set_texture_type(bm_has_alpha_channel(texture) ? TEX_TYPE_TRANSPARENT : TEX_TYPE_NORMAL);
}

void gr_set_interface_material(material* mat_info, int texture, float alpha, bool filter)
{
    mat_info->set_texture_map(TM_BASE, texture);
    mat_info->set_texture_type(TEX_TYPE_INTERFACE);

    // Additive mode needs both the filter request and a texture without an alpha channel; every
    // other combination uses alpha blending.
    const gr_alpha_blend blend_mode =
        (filter && !bm_has_alpha_channel(texture)) ? BLEND_ADDITIVE : BLEND_ALPHA;
    mat_info->set_blend_mode(blend_mode);
    mat_info->set_depth_mode(DEPTH_NONE);
    mat_info->set_cull_mode(false);
    material_set_alpha_color(mat_info, blend_mode, alpha);
}

// The colour goes in as given, without the alpha scaling of the other unlit presets. The texture
// type is not touched, so a reused material keeps its previous one.
void gr_set_unlit_material_color(material* mat_info, int texture, const gr_color* clr)
{
    mat_info->set_texture_map(TM_BASE, texture);
    mat_info->set_blend_mode(material_blend_by_alpha_channel(texture));
    mat_info->set_depth_mode(DEPTH_NONE);
    mat_info->set_cull_mode(false);
    mat_info->set_color(*clr);
}

void gr_set_unlit_material_rgb(material* mat_info, int texture, const gr_color* clr, float alpha)
{
    gr_color color;
    // The alpha argument replaces the one in clr. The cast truncates: 0.5 becomes 127, which reads
    // back as about 0.498.
    gr_color_init_alpha(&color, clr->red, clr->green, clr->blue, static_cast<int>(alpha * 255.0f), 1);
    gr_set_unlit_material_color(mat_info, texture, &color);
}

// Unlike gr_set_unlit_material, this always picks the blend mode from the texture and always uses
// DEPTH_READ. The colour scale is stored apart from the colour, so it does not alter the alpha
// handling.
void gr_set_emissive_material(material* mat_info, int texture, float alpha, float color_scale)
{
    mat_info->set_texture_map(TM_BASE, texture);

    const gr_alpha_blend blend_mode = material_blend_by_alpha_channel(texture);
    mat_info->set_blend_mode(blend_mode);
    mat_info->set_depth_mode(DEPTH_READ);
    mat_info->set_cull_mode(false);
    material_set_alpha_color(mat_info, blend_mode, alpha);
    mat_info->set_color_scale(color_scale);
    mat_info->set_texture_type(bm_has_alpha_channel(texture) ? TEX_TYPE_TRANSPARENT : TEX_TYPE_NORMAL);
}

void gr_set_particle_material(particle_material* mat_info, int texture, bool point_sprite)
{
    mat_info->set_texture_map(TM_BASE, texture);
    mat_info->set_blend_mode(material_blend_by_alpha_channel(texture));
    // No depth state is used here, whereas the distortion preset below uses DEPTH_READ.
    mat_info->set_depth_mode(DEPTH_NONE);
    mat_info->set_cull_mode(false);
    mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
    mat_info->set_point_sprite_mode(point_sprite);
}

void gr_set_distortion_material(distortion_material* mat_info, int texture, bool thruster)
{
    mat_info->set_texture_map(TM_BASE, texture);
    mat_info->set_blend_mode(BLEND_ALPHA);
    mat_info->set_depth_mode(DEPTH_READ);
    mat_info->set_cull_mode(false);
    mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
    mat_info->set_thruster_rendering(thruster);
}

void gr_set_movie_material(movie_material* mat_info, int y_bm, int u_bm, int v_bm)
{
    mat_info->set_movie_textures(y_bm, u_bm, v_bm);
    mat_info->set_blend_mode(BLEND_ALPHA);
    mat_info->set_depth_mode(DEPTH_NONE);
    mat_info->set_cull_mode(false);
    mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
    // Each plane holds a single value per pixel, so it is handled as a one-channel bitmap and not
    // as a colour texture.
    mat_info->set_texture_type(TEX_TYPE_AABITMAP);
}

void gr_set_rocket_material(interface_material* mat_info, int texture, const vec2d& offset, float horizontal_swipe)
{
    mat_info->set_texture_map(TM_BASE, texture);
    mat_info->set_offset(offset);
    mat_info->set_horizontal_swipe(horizontal_swipe);
    // Alpha blending is fixed here; the texture is not checked for an alpha channel as in
    // gr_set_interface_material.
    mat_info->set_blend_mode(BLEND_ALPHA);
    mat_info->set_depth_mode(DEPTH_NONE);
    mat_info->set_cull_mode(false);
    mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
    mat_info->set_texture_type(TEX_TYPE_INTERFACE);
}

// Restores the colour mask and stencil settings as well, so values left by an earlier draw with
// the same material do not carry over. Callers apply their own texture and stencil choices after
// this, or they would be overwritten.
void gr_set_nanovg_material_defaults(nanovg_material* mat_info)
{
    mat_info->set_texture_map(TM_BASE, -1);
    mat_info->set_depth_mode(DEPTH_NONE);
    mat_info->set_color(1.0f, 1.0f, 1.0f, 1.0f);
    mat_info->set_cull_mode(false);
    mat_info->set_color_mask(true, true, true, true);
    // Premultiplied mode expects colour channels already multiplied by alpha: half-transparent
    // white is (0.5, 0.5, 0.5, 0.5).
    mat_info->set_blend_mode(BLEND_PREMULTIPLIED);
    mat_info->set_stencil_mask(~0);
    // The comparison passes for every pixel and the Keep operations leave the stencil buffer
    // unchanged, so the stencil has no effect until a caller sets something else.
    mat_info->set_stencil_func(stencil_comparison::Always, 0, ~0);
    mat_info->set_stencil_op(stencil_operation::Keep, stencil_operation::Keep, stencil_operation::Keep);
}
