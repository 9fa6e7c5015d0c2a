// The vocabulary of the GPU programs: the shader kinds with their source files,
// the variant flags that switch features on, the vertex attributes with their
// fixed locations and the uniform block bindings. Constant tables, filled
// before main and never changed.
#pragma once

#include "graphics/grtypes.h"

#include "math/vecmat.h"

#include <cstdint>
#include <utility>
#include <vector>

// Vertex attributes; the id is also the attribute location.
enum opengl_vert_attrib_id : std::int32_t {
    POSITION = 0,
    COLOR = 1,
    TEXCOORD = 2,
    NORMAL = 3,
    TANGENT = 4,
    MODEL_ID = 5,
    RADIUS = 6,
    UVEC = 7,
    WORLD_MATRIX = 8,

    NUM_ATTRIBUTES
};

// Variant flags of the model kind.
constexpr unsigned int SDR_FLAG_MODEL_LIGHT = 0x1;
constexpr unsigned int SDR_FLAG_MODEL_FOG = 0x2;
constexpr unsigned int SDR_FLAG_MODEL_DIFFUSE_MAP = 0x4;
constexpr unsigned int SDR_FLAG_MODEL_GLOW_MAP = 0x8;
constexpr unsigned int SDR_FLAG_MODEL_SPEC_MAP = 0x10;
constexpr unsigned int SDR_FLAG_MODEL_NORMAL_MAP = 0x20;
constexpr unsigned int SDR_FLAG_MODEL_HEIGHT_MAP = 0x40;
constexpr unsigned int SDR_FLAG_MODEL_ENV_MAP = 0x80;
constexpr unsigned int SDR_FLAG_MODEL_ANIMATED = 0x100;
constexpr unsigned int SDR_FLAG_MODEL_MISC_MAP = 0x200;
constexpr unsigned int SDR_FLAG_MODEL_TEAMCOLOR = 0x400;
constexpr unsigned int SDR_FLAG_MODEL_TRANSFORM = 0x800;
constexpr unsigned int SDR_FLAG_MODEL_DEFERRED = 0x1000;
constexpr unsigned int SDR_FLAG_MODEL_SHADOW_MAP = 0x2000;
constexpr unsigned int SDR_FLAG_MODEL_SHADOWS = 0x8000;
constexpr unsigned int SDR_FLAG_MODEL_THRUSTER = 0x10000;
constexpr unsigned int SDR_FLAG_MODEL_CLIP = 0x20000;
constexpr unsigned int SDR_FLAG_MODEL_HDR = 0x40000;
constexpr unsigned int SDR_FLAG_MODEL_AMBIENT_MAP = 0x80000;
constexpr unsigned int SDR_FLAG_MODEL_NORMAL_ALPHA = 0x100000;
constexpr unsigned int SDR_FLAG_MODEL_THICK_OUTLINES = 0x200000;

// Variant flags of the other kinds (a bit means something only with its kind).
constexpr unsigned int SDR_FLAG_PARTICLE_POINT_GEN = 0x1;
constexpr unsigned int SDR_FLAG_BLUR_HORIZONTAL = 0x1;
constexpr unsigned int SDR_FLAG_BLUR_VERTICAL = 0x2;
constexpr unsigned int SDR_FLAG_NANOVG_EDGE_AA = 0x1;
constexpr unsigned int SDR_FLAG_DECAL_USE_NORMAL_MAP = 0x1;

struct opengl_shader_type_info {
    shader_type type_id;
    const char* vert;
    const char* frag;
    const char* geo; // null for most kinds
    std::vector<opengl_vert_attrib_id> attributes;
    const char* description;
    // Complete GLSL: no generated header, no include processing.
    bool source_is_complete;
};

struct opengl_shader_variant_info {
    shader_type type_id;
    bool use_geometry_shader;
    unsigned int flag;
    const char* flag_text; // preprocessor name defined when the flag is set
    std::vector<opengl_vert_attrib_id> attributes;
    const char* description;
};

struct opengl_vert_attrib_info {
    std::int32_t attribute_id;
    const char* name;
    vec4 default_value; // seen by a program whose array for it is not enabled
};

// Row i describes kind i.
extern const std::vector<opengl_shader_type_info> GL_shader_types;
// In the order of the define lines and of the feature log.
extern const std::vector<opengl_shader_variant_info> GL_shader_variants;
// Record i carries attribute id i.
extern const std::vector<opengl_vert_attrib_info> GL_vertex_attrib_info;
extern const std::vector<std::pair<uniform_block_type, const char*>> GL_uniform_block_bindings;

const opengl_shader_type_info& shader_kind_info(shader_type type);

// True for the kinds whose flags come from the post-processing settings
// rather than from the variant table.
bool shader_kind_uses_post_flags(shader_type type);

// The variant rows of the kind whose flag is set in flags, in table order
// (none for the post-processing kinds).
std::vector<const opengl_shader_variant_info*> shader_variant_rows(shader_type type, unsigned int flags);

// Whether a variant compiles a geometry stage: the kind names a geometry file
// and one of its set flags asks for it.
bool shader_variant_uses_geometry(shader_type type, unsigned int flags);

// Attributes a variant looks up after linking: the kind's own list followed by
// the extra attributes of its set flags.
std::vector<opengl_vert_attrib_id> shader_variant_attributes(shader_type type, unsigned int flags);
