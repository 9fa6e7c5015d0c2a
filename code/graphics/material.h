// Render materials: the render state of one draw (shader kind, textures per
// slot, blending, depth, culling, fill, stencil, colour mask, clip plane and
// colour). Callers fill one per draw and pass it to a render operation of
// gr_screen; the back end reads it during that call only.
#pragma once

#include "graphics/2d.h"
#include "graphics/grtypes.h"

#include "math/vecmat.h"

#include <array>

// Blend modes (source factor, destination factor).
enum gr_alpha_blend : int {
    BLEND_NONE = 0,             // one, zero
    BLEND_ADDITIVE = 1,         // one, one
    BLEND_ALPHA_ADDITIVE = 2,   // source alpha, one
    BLEND_ALPHA = 3,            // source alpha, one minus source alpha
    BLEND_ALPHA_SRC_COLOR = 4,  // source alpha, one minus source colour
    BLEND_PREMULTIPLIED = 5,    // one, one minus source alpha
};

// Depth modes of a material. Not the z-buffer modes of gr_screen, where 2
// means test without writing.
enum gr_depth_mode : int {
    DEPTH_NONE = 0,  // no test, no writes
    DEPTH_READ = 1,  // test "less", no writes
    DEPTH_WRITE = 2, // test "always", writes
    DEPTH_FULL = 3,  // test "less", writes
};

// Texture types.
constexpr int TEX_TYPE_NORMAL = 0;
constexpr int TEX_TYPE_TRANSPARENT = 1;
constexpr int TEX_TYPE_AABITMAP = 2; // 8-bit single-channel bitmaps (glyphs, movie planes)
constexpr int TEX_TYPE_INTERFACE = 3;

// Texture slots.
constexpr int TM_BASE = 0;
constexpr int TM_GLOW = 1;
constexpr int TM_SPECULAR = 2;
constexpr int TM_NORMAL = 3;
constexpr int TM_HEIGHT = 4;
constexpr int TM_MISC = 5;       // utility and team-colour mask
constexpr int TM_SPEC_GLOSS = 6; // preferred over TM_SPECULAR when both are set
constexpr int TM_AMBIENT = 7;
constexpr int TM_NUM_TYPES = 8;

// Texture addressing.
constexpr int TEXTURE_ADDRESS_WRAP = 1;
constexpr int TEXTURE_ADDRESS_MIRROR = 2;
constexpr int TEXTURE_ADDRESS_CLAMP = 3;

// Fill modes.
constexpr int GR_FILL_MODE_WIRE = 1;
constexpr int GR_FILL_MODE_SOLID = 2;

enum class stencil_comparison : int {
    Never = 0,
    Always = 1,
    Less = 2,
    Greater = 3,
    Equal = 4,
    NotEqual = 5,
    LessOrEqual = 6,
    GreaterOrEqual = 7,
};

enum class stencil_operation : int {
    Keep = 0,
    Zero = 1,
    Replace = 2,
    Increment = 3,
    IncrementWrap = 4,
    Decrement = 5,
    DecrementWrap = 6,
    Invert = 7,
};

// Bitmap handle of the current environment map (a cube map), kept by the
// starfield; -1 when none. Model materials with a specular map use it.
extern int Current_environment_map;

class material {
public:
    struct clip_plane {
        vec3d normal;
        vec3d position;
    };
    struct stencil_function {
        stencil_comparison compare = stencil_comparison::Always;
        int ref = 1;
        int mask = -1;
    };
    struct stencil_operations {
        stencil_operation stencilFailOperation = stencil_operation::Keep;
        stencil_operation depthFailOperation = stencil_operation::Keep;
        stencil_operation successOperation = stencil_operation::Keep;
    };

    material();
    virtual ~material() = default;
    material(const material&) = default;
    material& operator=(const material&) = default;

    virtual unsigned int get_shader_flags() const { return 0; }
    // The back end's program for this material's kind and flags; -1 when the
    // back end cannot provide it.
    int get_shader_handle() const;

    void set_shader_type(shader_type type) { Sdr_type = type; }
    shader_type get_shader_type() const { return Sdr_type; }

    void set_texture_map(int tex_type, int texture_num);
    int get_texture_map(int tex_type) const;

    void set_texture_type(int texture_type) { Texture_type = texture_type; }
    // The texture-cache type of the texture type (TCACHE_TYPE_*).
    int get_texture_type() const;

    void set_clip_plane(const vec3d& normal, const vec3d& position);
    bool is_clipped() const { return Clip_plane_set; }
    const clip_plane& get_clip_plane() const { return Clip_params; }

    void set_texture_addressing(int addressing) { Texture_addressing = addressing; }
    int get_texture_addressing() const { return Texture_addressing; }

    void set_depth_mode(gr_depth_mode mode) { Depth_mode = mode; }
    gr_depth_mode get_depth_mode() const { return Depth_mode; }

    void set_cull_mode(bool cull) { Cull_mode = cull; }
    bool get_cull_mode() const { return Cull_mode; }

    void set_fill_mode(int mode) { Fill_mode = mode; }
    int get_fill_mode() const { return Fill_mode; }

    void set_depth_bias(int bias) { Depth_bias = bias; }
    int get_depth_bias() const { return Depth_bias; }

    // Sets the single mode and copies it to every colour buffer.
    void set_blend_mode(gr_alpha_blend mode);
    // Per-buffer blending; nothing in the program turns it on yet.
    void set_blend_mode(int buffer, gr_alpha_blend mode);
    bool has_buffer_blend_modes() const { return Has_buffer_blends; }
    gr_alpha_blend get_blend_mode(int buffer = 0) const;

    void set_color(int r, int g, int b, int a);
    void set_color(float red, float green, float blue, float alpha);
    void set_color(const gr_color& clr);
    const vec4& get_color() const { return Clr; }

    void set_color_scale(float scale) { Clr_scale = scale; }
    float get_color_scale() const { return Clr_scale; }

    void set_color_mask(bool red, bool green, bool blue, bool alpha);
    const std::array<bool, 4>& get_color_mask() const { return Color_mask; }

    void set_stencil_test(bool stencil) { Stencil_test = stencil; }
    bool is_stencil_enabled() const { return Stencil_test; }
    void set_stencil_mask(int mask) { Stencil_mask = mask; }
    int get_stencil_mask() const { return Stencil_mask; }
    void set_stencil_func(stencil_comparison compare, int ref, int mask);
    const stencil_function& get_stencil_func() const { return Stencil_func; }
    void set_front_stencil_op(stencil_operation stencil_fail, stencil_operation depth_fail, stencil_operation pass);
    void set_back_stencil_op(stencil_operation stencil_fail, stencil_operation depth_fail, stencil_operation pass);
    void set_stencil_op(stencil_operation stencil_fail, stencil_operation depth_fail, stencil_operation pass);
    const stencil_operations& get_front_stencil_op() const { return Front_stencil_op; }
    const stencil_operations& get_back_stencil_op() const { return Back_stencil_op; }

    // Whether every setting is the same as the other's (floats bit for bit
    // equal as values; a NaN is never the same): two draws with the same
    // settings put the back end in the same state.
    bool same_settings(const material& other) const;

private:
    shader_type Sdr_type = SDR_TYPE_DEFAULT_MATERIAL;
    std::array<int, TM_NUM_TYPES> Texture_maps;
    int Texture_type = TEX_TYPE_NORMAL;
    bool Clip_plane_set = false;
    clip_plane Clip_params = {};
    int Texture_addressing = TEXTURE_ADDRESS_WRAP;
    gr_depth_mode Depth_mode = DEPTH_NONE;
    gr_alpha_blend Blend_mode = BLEND_ALPHA;
    bool Has_buffer_blends = false;
    std::array<gr_alpha_blend, 8> Buffer_blend_mode;
    bool Cull_mode = true;
    int Fill_mode = GR_FILL_MODE_SOLID;
    vec4 Clr = {};
    float Clr_scale = 1.0f;
    int Depth_bias = 0;
    std::array<bool, 4> Color_mask = {true, true, true, true};
    bool Stencil_test = false;
    int Stencil_mask = 255;
    stencil_function Stencil_func;
    stencil_operations Front_stencil_op;
    stencil_operations Back_stencil_op;
};

class model_material : public material {
public:
    struct team_color {
        float base_r, base_g, base_b;
        float stripe_r, stripe_g, stripe_b;
    };
    struct fog {
        bool enabled = false;
        int r = 0, g = 0, b = 0;
        float dist_near = -1.0f;
        float dist_far = -1.0f;
    };

    model_material();

    unsigned int get_shader_flags() const override;

    void set_desaturation(bool enabled) { Desaturate = enabled; }
    bool is_desaturated() const { return Desaturate; }

    void set_shadow_casting(bool enabled) { Shadow_casting = enabled; }
    bool is_shadow_casting() const { return Shadow_casting; }

    void set_shadow_receiving(bool enabled) { Shadow_receiving = enabled; }
    bool is_shadow_receiving() const { return Shadow_receiving; }

    void set_batching(bool enabled) { Batched = enabled; }
    bool is_batched() const { return Batched; }

    void set_deferred_lighting(bool enabled) { Deferred = enabled; }
    bool is_deferred() const { return Deferred; }

    void set_high_dynamic_range(bool enabled) { HDR = enabled; }
    bool is_hdr() const { return HDR; }

    void set_lighting(bool enabled) { lighting = enabled; }
    bool is_lit() const { return lighting; }

    void set_alpha_mult(float alpha) { Alpha_mult = alpha; }
    float get_alpha_mult() const { return Alpha_mult; }

    void set_center_alpha(int alpha) { Center_alpha = alpha; }
    int get_center_alpha() const { return Center_alpha; }

    void set_animated_effect(int effect, float time);
    int get_animated_effect() const { return Animated_effect; }
    float get_animated_effect_time() const { return Animated_timer; }

    void set_thrust_scale(float scale = -1.0f) { Thrust_scale = scale; }
    float get_thrust_scale() const { return Thrust_scale; }

    void set_team_color(const team_color& color);
    bool is_team_color_set() const { return Team_color_set; }
    const team_color& get_team_color() const { return Tm_color; }

    void set_normal_alpha(float min, float max);
    bool is_normal_alpha_active() const { return Normal_alpha; }
    float get_normal_alpha_min() const { return Normal_alpha_min; }
    float get_normal_alpha_max() const { return Normal_alpha_max; }

    void set_fog(int r, int g, int b, float dist_near, float dist_far);
    void set_fog() { Fog_params.enabled = false; }
    bool is_fogged() const { return Fog_params.enabled; }
    const fog& get_fog() const { return Fog_params; }

    void set_outline_thickness(float thickness = -1.0f) { Outline_thickness = thickness; }
    float get_outline_thickness() const { return Outline_thickness; }

    // The base class's settings and every model setting.
    bool same_settings(const model_material& other) const;

private:
    bool Desaturate = false;
    bool Shadow_casting = false;
    bool Shadow_receiving = false;
    bool Batched = false;
    bool Deferred = false;
    bool HDR = false;
    bool lighting = false;
    float Alpha_mult = 1.0f;
    int Center_alpha = 0;
    int Animated_effect = -1;
    float Animated_timer = 0.0f;
    float Thrust_scale = -1.0f;
    bool Team_color_set = false;
    team_color Tm_color = {};
    bool Normal_alpha = false;
    float Normal_alpha_min = 0.0f;
    float Normal_alpha_max = 1.0f;
    fog Fog_params;
    float Outline_thickness = -1.0f;
};

class particle_material : public material {
public:
    particle_material();
    unsigned int get_shader_flags() const override;

    void set_point_sprite_mode(bool enabled) { Point_sprite = enabled; }
    bool get_point_sprite_mode() const { return Point_sprite; }

private:
    bool Point_sprite = false;
};

class distortion_material : public material {
public:
    distortion_material();

    void set_thruster_rendering(bool enabled) { Thruster_render = enabled; }
    bool get_thruster_rendering() const { return Thruster_render; }

private:
    bool Thruster_render = false;
};

class movie_material : public material {
public:
    movie_material();

    void set_movie_textures(int y, int u, int v);
    int get_texture_y() const { return Ytex; }
    int get_texture_u() const { return Utex; }
    int get_texture_v() const { return Vtex; }

private:
    int Ytex = -1;
    int Utex = -1;
    int Vtex = -1;
};

class batched_bitmap_material : public material {
public:
    batched_bitmap_material();
};

class nanovg_material : public material {
public:
    nanovg_material();
};

class interface_material : public material {
public:
    interface_material();

    void set_offset(const vec2d& offset) { Offset = offset; }
    const vec2d& get_offset() const { return Offset; }
    void set_horizontal_swipe(float offset) { Horizontal_swipe = offset; }
    float get_horizontal_swipe() const { return Horizontal_swipe; }

private:
    vec2d Offset = {};
    float Horizontal_swipe = -1.0f;
};

// Taken by op_render_shield_impact and op_render_decals; nothing in this
// program creates them.
class shield_material : public material {
public:
    shield_material();

    // The hit's frame (right, up, forward rows; forward is the hit direction),
    // its position and the radius of the impact texture, all in the shield
    // mesh's space.
    void set_impact_transform(const matrix& orient, const vec3d& pos)
    {
        Impact_orient = orient;
        Impact_pos = pos;
    }
    void set_impact_radius(float radius) { Impact_radius = radius; }
    const matrix& get_impact_orientation() const { return Impact_orient; }
    const vec3d& get_impact_position() const { return Impact_pos; }
    float get_impact_radius() const { return Impact_radius; }

private:
    matrix Impact_orient = vmd_identity_matrix;
    vec3d Impact_pos = vmd_zero_vector;
    float Impact_radius = 1.0f;
};

class decal_material : public material {
public:
    decal_material();
};

// The decisions the presets share: blending off or an alpha channel keep
// alpha blending, else additive; depth none without testing, read-only when
// blended, else full.
gr_alpha_blend material_determine_blend_mode(int base_bitmap, bool blending);
gr_depth_mode material_determine_depth_mode(bool depth_testing, bool blending);

// Presets for the common draws. Each sets texture slot 0 (unless noted), the
// blend mode and culling off, and leaves the fields it does not name alone.
void gr_set_unlit_material(material* mat_info, int texture, float alpha, bool blending, bool depth_testing);
void gr_set_interface_material(material* mat_info, int texture, float alpha, bool filter);
void gr_set_unlit_material_color(material* mat_info, int texture, const gr_color* clr);
void gr_set_unlit_material_rgb(material* mat_info, int texture, const gr_color* clr, float alpha);
void gr_set_emissive_material(material* mat_info, int texture, float alpha, float color_scale);
void gr_set_particle_material(particle_material* mat_info, int texture, bool point_sprite);
void gr_set_distortion_material(distortion_material* mat_info, int texture, bool thruster);
// No slot-0 texture.
void gr_set_movie_material(movie_material* mat_info, int y_bm, int u_bm, int v_bm);
void gr_set_rocket_material(interface_material* mat_info, int texture, const vec2d& offset, float horizontal_swipe);
void gr_set_nanovg_material_defaults(nanovg_material* mat_info);
