// Drawing models: the parameters of one model draw, the queue that collects
// the draws of one pass (sorted, given their uniform data in one upload and
// rendered together), the walk that queues a model's submodels, glow points,
// thrusters and electrical arcs, and the immediate draws that run both stages
// for one model. Main thread only.
#pragma once

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/util/UniformBufferManager.h"
#include "lighting/lighting.h"
#include "math/vecmat.h"

#include <memory>
#include <vector>

class object;
struct glow_point_bank;
struct glow_point_preset;
struct polygon_model;
struct polygon_model_instance;
struct indexed_vertex_source;
struct vertex_buffer;
struct view_vertex;

// ---- Render flags (model_draw_params::get_model_flags) ----

constexpr unsigned int MR_SHOW_OUTLINE = 0x1;
constexpr unsigned int MR_SKYBOX_ANIMATION = 0x2;
constexpr unsigned int MR_DESATURATED = 0x4;
constexpr unsigned int MR_STENCIL_WRITE = 0x8;
constexpr unsigned int MR_STENCIL_READ = 0x10;
constexpr unsigned int MR_SHOW_THRUSTERS = 0x20;
constexpr unsigned int MR_NO_COLOR_WRITES = 0x40;
constexpr unsigned int MR_NO_POLYGONS = 0x80;
constexpr unsigned int MR_NO_LIGHTING = 0x100;
constexpr unsigned int MR_NO_TEXTURING = 0x200;
constexpr unsigned int MR_DEPTH_FADE = 0x1000;
constexpr unsigned int MR_CENTER_ON_BOX = 0x2000;
constexpr unsigned int MR_OUTLINE_NO_EXTRAS = 0x4000;
constexpr unsigned int MR_AUTOCENTER = 0x10000;
constexpr unsigned int MR_ALPHA_BLENDED = 0x40000;
constexpr unsigned int MR_NO_ZBUFFER = 0x80000;
constexpr unsigned int MR_NO_CULL = 0x100000;
constexpr unsigned int MR_NO_BATCH = 0x400000;
constexpr unsigned int MR_MATERIAL_MODE_NEGATIVE = 0x800000;
constexpr unsigned int MR_MATERIAL_MODE_POSITIVE = 0x1000000;
constexpr unsigned int MR_NO_FOGGING = 0x2000000;
constexpr unsigned int MR_COLORED_WIREFRAME = 0x4000000;
constexpr unsigned int MR_NO_GLOWMAPS = 0x8000000;
constexpr unsigned int MR_ALL_SUBMODELS = 0x10000000;
constexpr unsigned int MR_MATERIAL_ADDRESS_ALT = 0x20000000;
constexpr unsigned int MR_CULL_BY_CLASS_DISTANCE = 0x80000000;

// ---- Debug flags (model_draw_params::get_debug_flags) ----

constexpr unsigned int MR_DEBUG_BOXES = 0x1;
constexpr unsigned int MR_DEBUG_PATHS = 0x2;
constexpr unsigned int MR_DEBUG_RADIUS = 0x4;
constexpr unsigned int MR_DEBUG_SHIELDS = 0x8;
constexpr unsigned int MR_DEBUG_BAY_PATHS = 0x10;
constexpr unsigned int MR_DEBUG_NO_DIFFUSE = 0x20;
constexpr unsigned int MR_DEBUG_NO_SPEC = 0x40;
constexpr unsigned int MR_DEBUG_NO_NORMAL = 0x80;
constexpr unsigned int MR_DEBUG_NO_GLOW = 0x200;
constexpr unsigned int MR_DEBUG_NO_HEIGHT = 0x400;
constexpr unsigned int MR_DEBUG_NO_AMBIENT = 0x800;
constexpr unsigned int MR_DEBUG_NO_MISC = 0x1000;

// ---- Shading flags (travel with every submodel draw) ----

constexpr int MODEL_RENDER_TEXTURED = 0x1;
constexpr int MODEL_RENDER_TILED = 0x40;
constexpr int MODEL_RENDER_BATCHED = 0x200;

// Entries of a replacement texture array: 8 per texture map.
constexpr int MAX_REPLACEMENT_TEXTURES = 64 * TM_NUM_TYPES;
// A replacement base map of this value hides the texture map's surfaces.
constexpr int REPLACE_WITH_INVISIBLE = -47;

// ---- Switches (console commands "Arcs", "model_texturing", "model_polys",
// "tiling", "model_darkening") ----

extern bool Interp_lightning;
extern bool Model_texturing;
extern bool Model_polys;
extern bool Model_tiling;
extern float Model_darkening_distance;
// Glowpoint_override (graphics/2d.h): while set, models draw no glow points.

// Trace counters of the models a frame draws, in all and by detail level
// ("NumModelsRend", "NumHiModelsRend", "NumMedModelsRend", "NumLowModelsRend").
struct tracing_category;
extern tracing_category Num_models_rendered;
extern tracing_category Num_high_models_rendered;
extern tracing_category Num_medium_models_rendered;
extern tracing_category Num_low_models_rendered;

// ---- Draw parameters ----

// How thrusters are drawn, filled by callers that draw them.
struct thruster_info {
    int flame_bitmap = -1;
    int primary_glow_bitmap = -1;
    int secondary_glow_bitmap = -1;
    int tertiary_glow_bitmap = -1;
    int distortion_bitmap = -1;
    bool afterburner = false;
    float glow_noise = 1.0f;
    vec3d rotvel = vmd_zero_vector;
    vec3d length = vmd_zero_vector; // z is the thrust scale of thruster submodels
    float glow_rad_factor = 1.0f;
    float secondary_glow_rad_factor = 1.0f;
    float tertiary_glow_rad_factor = 1.0f;
    float glow_length_factor = 1.0f;
    float distortion_rad_factor = 1.0f;
    float distortion_length_factor = 1.0f;
    bool draw_distortion = true;
};

// The parameters of one model draw; owned by the caller, usually on the stack.
class model_draw_params {
public:
    model_draw_params();

    unsigned int get_model_flags() const { return m_model_flags; }
    void set_flags(unsigned int flags) { m_model_flags = flags; }
    unsigned int get_debug_flags() const { return m_debug_flags; }
    void set_debug_flags(unsigned int flags) { m_debug_flags = flags; }
    int get_object_number() const { return m_objnum; }
    void set_object_number(int num) { m_objnum = num; }
    int get_detail_level_lock() const { return m_detail_level_locked; }
    void set_detail_level_lock(int level) { m_detail_level_locked = level; }
    float get_depth_scale() const { return m_depth_scale; }
    void set_depth_scale(float scale) { m_depth_scale = scale; }

    int get_warp_bitmap() const { return m_warp_bitmap; }
    float get_warp_alpha() const { return m_warp_alpha; }
    const vec3d& get_warp_scale() const { return m_warp_scale; }
    void set_warp_params(int bitmap, float alpha, const vec3d& scale);

    const gr_color& get_color() const { return m_color; }
    void set_color(const gr_color& clr) { m_color = clr; }
    // An opaque colour of those components (0..255), for the current screen.
    void set_color(int r, int g, int b);

    float get_alpha() const { return m_alpha; }
    void set_alpha(float alpha) { m_alpha = alpha; }

    int get_forced_bitmap() const { return m_forced_bitmap; }
    void set_forced_bitmap(int bitmap) { m_forced_bitmap = bitmap; }
    int get_insignia_bitmap() const { return m_insignia_bitmap; }
    void set_insignia_bitmap(int bitmap) { m_insignia_bitmap = bitmap; }

    // MAX_REPLACEMENT_TEXTURES entries, -1 for the model's own; null for none.
    const int* get_replacement_textures() const { return m_replacement_textures; }
    // Not owned: the array must outlive the draw.
    void set_replacement_textures(const int* textures);
    // Owned: freed with the last copy of these parameters.
    void set_replacement_textures(std::shared_ptr<const int> textures);
    bool is_replacement_textures_owned() const { return m_owned_textures != nullptr; }

    // Looks the team colours up (model_team_color_lookup); the colour counts
    // as set when the lookup succeeded.
    void set_team_color(const char* team, const char* secondary_team, fix fade_start, int fade_duration_ms);
    void set_team_color(const model_material::team_color& color);
    bool is_team_color_set() const { return m_team_color_set; }
    const model_material::team_color& get_team_color() const { return m_team_color; }

    void set_clip_plane(const vec3d& position, const vec3d& normal);
    bool is_clip_plane_set() const { return m_clip_plane_set; }
    const vec3d& get_clip_plane_pos() const { return m_clip_position; }
    const vec3d& get_clip_plane_normal() const { return m_clip_normal; }

    void set_animated_effect(int effect, float timer);
    int get_animated_effect_num() const { return m_animated_effect; }
    float get_animated_effect_timer() const { return m_animated_timer; }

    const thruster_info& get_thruster_info() const { return m_thruster_info; }
    void set_thruster_info(const thruster_info& info) { m_thruster_info = info; }

    void set_normal_alpha(float min, float max);
    bool is_normal_alpha_set() const { return m_normal_alpha; }
    float get_normal_alpha_min() const { return m_normal_alpha_min; }
    float get_normal_alpha_max() const { return m_normal_alpha_max; }

    void set_outline_thickness(float thickness) { m_outline_thickness = thickness; }
    float get_outline_thickness() const { return m_outline_thickness; }
    bool uses_thick_outlines() const { return m_outline_thickness > 0.0f; }

private:
    friend void model_draw_params_init(model_draw_params* params);

    unsigned int m_model_flags;
    unsigned int m_debug_flags;
    int m_objnum;
    int m_detail_level_locked;
    float m_depth_scale;
    int m_warp_bitmap;
    float m_warp_alpha;
    vec3d m_warp_scale;
    gr_color m_color;
    float m_alpha;
    int m_forced_bitmap;
    int m_insignia_bitmap;
    const int* m_replacement_textures;
    std::shared_ptr<const int> m_owned_textures;
    bool m_team_color_set;
    model_material::team_color m_team_color;
    bool m_clip_plane_set;
    vec3d m_clip_position;
    vec3d m_clip_normal;
    int m_animated_effect;
    float m_animated_timer;
    thruster_info m_thruster_info;
    bool m_normal_alpha;
    float m_normal_alpha_min;
    float m_normal_alpha_max;
    float m_outline_thickness;
};

// Back to the defaults, the render switches applied.
void model_draw_params_init(model_draw_params* params);

// ---- The draw queue ----

// One drawn texture group of a model buffer.
struct model_queued_draw {
    int transform_buffer_offset = -1; // first slot of the model in the batched transforms, or -1
    int uniform_buffer_offset = 0;
    model_material render_material;
    matrix4 transform = vmd_identity_matrix4;
    vec3d scale = {{{1.0f, 1.0f, 1.0f}}};
    indexed_vertex_source* vert_src = nullptr;
    vertex_buffer* buffer = nullptr;
    std::size_t texi = 0;
    int sdr_flags = 0;
    int flags = 0; // shading flags
    light_indexing_info lights = {-1, -1};
};

struct arc_effect {
    matrix4 transform;
    vec3d v1;
    vec3d v2;
    gr_color primary;
    gr_color secondary;
    bool has_secondary = false;
    float width = 0.0f;
};

struct insignia_draw_data {
    matrix4 transform;
    const polygon_model* pm = nullptr;
    int detail_level = 0;
    int bitmap = -1;
    bool clip = false;
    vec3d clip_position = vmd_zero_vector;
    vec3d clip_normal = vmd_zero_vector;
};

struct outline_draw {
    matrix4 transform;
    const view_vertex* vert_array = nullptr;
    int n_verts = 0;
    gr_color clr;
};

// Size of one "modelData" uniform element.
constexpr std::size_t MODEL_UNIFORM_ELEMENT_SIZE = 1504;

// The draws of one render pass. Only one queue at a time may lie between the
// start of a batched model and its init_render: the batched transforms are a
// single buffer of the program.
class model_draw_queue {
public:
    model_draw_queue();

    // Empties the draws and transforms; keeps the lights.
    void reset();
    // reset, then a copy of the frame's lights (Active_lights): every light,
    // or only directional ones while deferred lighting draws the others.
    void init();

    void push_transform(const vec3d* pos, const matrix* orient, const vec3d* scale = nullptr);
    void pop_transform();
    void set_scale(const vec3d* scale = nullptr);
    const matrix4& get_transform() const { return m_transforms.get_transform(); }
    // The current eye position in the frame of the current transform.
    void get_view_position(vec3d* out) const;

    // The lights that reach the sphere become the range new draws record.
    void set_light_filter(int objnum, const vec3d* pos, float radius);

    void add_buffer_draw(const model_material* render_material, indexed_vertex_source* vert_src,
        vertex_buffer* buffer, std::size_t texi, int shading_flags);
    void add_arc(const vec3d* v1, const vec3d* v2, const gr_color* primary, const gr_color* secondary, float width);
    void add_insignia(const model_draw_params* params, const polygon_model* pm, int detail_level, int bitmap);
    void add_outline(const view_vertex* vert_array, int n_verts, const gr_color* clr);

    // Sorts the draws (when asked), uploads the batched transforms and fills
    // one uniform element per draw.
    void init_render(bool sort = true);
    // Whether init_render may join draws that differ only in their models'
    // placement into one draw of many instances (on by default; the back end
    // must offer it), and copy the uniform element of a draw like the one
    // before it. Off, every draw is its own, its element built alone.
    void set_instancing(bool enabled) { m_instancing = enabled; }
    bool instancing() const { return m_instancing; }
    // Draws every queued draw whose material depth mode is depth_filter, or
    // all of them with the filter 4.
    void render_all(int depth_filter = 4);
    void render_insignias();
    void render_outlines();
    void render_arcs();

    // The batched submodel transforms of the model being queued.
    void start_model_batch(int n_models);
    void set_submodel_transform(const matrix4& transform, int submodel);
    void set_submodel_transform_scaled(const matrix4& transform, const vec3d& scale, int submodel);

    const std::vector<model_queued_draw>& draws() const { return m_draws; }
    const std::vector<int>& render_keys() const { return m_render_keys; }
    const std::vector<arc_effect>& arcs() const { return m_arcs; }
    const std::vector<insignia_draw_data>& insignias() const { return m_insignias; }
    const std::vector<outline_draw>& outlines() const { return m_outlines; }
    const vec3d& get_scale() const { return m_scale; }
    light_indexing_info current_lights() const { return m_current_lights; }
    draw_light_set& lights() { return m_lights; }

private:
    vec3d m_scale;
    transform_stack m_transforms;
    draw_light_set m_lights;
    light_indexing_info m_current_lights;
    std::vector<model_queued_draw> m_draws;
    std::vector<int> m_render_keys;
    std::vector<arc_effect> m_arcs;
    std::vector<insignia_draw_data> m_insignias;
    std::vector<outline_draw> m_outlines;
    // What render_all issues, in order: a run of instances keys long from
    // the render key at first (1 for a plain draw).
    struct draw_unit {
        std::size_t first;
        int instances;
    };
    std::vector<draw_unit> m_units;
    bool m_instancing = true;
    // Builds the uniform element of every sorted draw into the staging copy
    // (of a draw like the one before it, only when it is needed).
    void stage_uniforms();
    void materialize_element(std::size_t i);
    // Joins runs of draws that differ only in placement into units.
    void group_instances();
    // Every draw not joined is a unit of its own.
    void make_single_units();
    void upload_batched_transforms();
    // Gives every unit its element in the uniform buffer.
    void place_uniforms();

    UniformBufferSlice m_uniforms;
    gr_buffer_handle m_uniform_handle; // where the draws' elements lie
    bool m_render_initialized = false;
};

// Puts the render keys in the draw order init_render sorts by (shader flags,
// buffers, textures, then the first light; equal draws keep their order);
// the reference compares the draws themselves at every step.
void model_sort_render_keys(std::vector<int>& keys, const std::vector<model_queued_draw>& draws);
void model_sort_render_keys_reference(std::vector<int>& keys, const std::vector<model_queued_draw>& draws);

// The batched transform array of the program (tests read it back).
const std::vector<matrix4>& model_batched_transforms();

// ---- Queueing and immediate drawing ----

// Queues the model's draws: its submodels for one detail level, insignias,
// arcs, glow points and thrusters. model_instance -1 for none.
void model_queue(const model_draw_params* params, model_draw_queue* scene, int model_num, int model_instance,
    const matrix* orient, const vec3d* pos);
void model_queue(const model_draw_params* params, model_draw_queue* scene, int model_num, const matrix* orient,
    const vec3d* pos);
// One submodel of a model instance, without its children.
void submodel_queue(const model_draw_params* params, model_draw_queue* scene, int model_num, int model_instance,
    int submodel_num, const matrix* orient, const vec3d* pos);

// Renders a queue at once, as model_draw_now renders the queue of its one
// model: sorted draws, outlines, insignias and arcs, then the render state
// put back.
void model_render_queue_now(model_draw_queue* scene);
// Draws one model at once, with its debug drawing when the parameters ask.
void model_draw_now(int model_num, const matrix* orient, const vec3d* pos, const model_draw_params* params);
// Draws one submodel of a model instance at once.
void submodel_draw_now(int model_num, int submodel_num, int model_instance, const model_draw_params* params,
    const matrix* orient, const vec3d* pos);

// The distance detail levels are chosen by.
float model_detail_distance(int objnum, int model_num, const matrix* orient, const vec3d* pos, int detail_level_lock);
int model_detail_level(int model_num, float detail_distance, int detail_level_lock);
// Whether a submodel passes its look-at box and sphere conditions for an eye
// in the model's frame.
bool model_submodel_visible(const vec3d* eye, const polygon_model* pm, int submodel, unsigned int model_flags);
// The offset MR_AUTOCENTER applies; false when none applies.
bool model_autocenter_offset(vec3d* offset, const polygon_model* pm, int detail_level, unsigned int model_flags);
// The alpha factor of MR_DEPTH_FADE at the position; 1.0 without fading.
float model_depth_fade_alpha(const vec3d* pos, const model_draw_params* params);

// ---- Glow points ----

// One glow point of a bank: queues its sprite or quad on the render batches
// and, inside the deferred lighting pass, adds the light of its preset (null
// for none). pos and orient are the object's; pmi is the model's instance
// (null for none) and ship_objnum the ship's object (-1 for none). The depth
// flag is not read.
void model_draw_glowpoint(int point_num, const vec3d* pos, const matrix* orient, const glow_point_bank* bank,
    const glow_point_preset* preset, const polygon_model* pm, const polygon_model_instance* pmi, int ship_objnum,
    bool depth = true);

// The two ends of a glow point's axis: direction f at point p, seen from the
// current view position, across the view by r / 2 either way.
void model_glowpoint_edge_points(vec3d* first, vec3d* second, const vec3d* f, const vec3d* p, float r);

// ---- Bounding-box queries (on the detail-0 root's box) ----

// Distance from a world point to the model's box placed at pos and orient (0
// inside); out_point (optional) receives the closest point in the model's frame.
float model_bbox_point_distance(vec3d* out_point, int model_num, const matrix* orient, const vec3d* pos,
    const vec3d* point);
// The face of the box nearest to a point of the model's frame: minus how far
// the point lies inside it (negative inside, positive outside), the point moved
// onto that face and margin further out, and whether it lies inside all six.
float model_bbox_nearest_face(vec3d* out_point, const polygon_model* pm, const vec3d* point, float margin,
    bool* inside);
// The same for a world point and an object's model, out_point in the world.
float object_bbox_nearest_face(vec3d* out_point, const object* objp, const vec3d* point, float margin, bool* inside);
// The smallest distance from a corner of the second model's box to the first
// model's box (0 when a corner lies inside), with the two closest points in
// the first object's frame.
float model_box_to_box_distance(vec3d* out_point1, vec3d* out_point2, int model1, const matrix* orient1,
    const vec3d* pos1, int model2, const matrix* orient2, const vec3d* pos2);

// ---- Services of other modules ----

// Entries the modules above this one install; empty entries stand for "no"
// or for nothing to do.
struct model_render_hooks {
    // Whether the mission is a full-nebula mission.
    bool (*full_nebula)();
    // Nebula fog for an object at pos: false when there is none, else the
    // fog colour and its near and far distances (starting from 10 and 1000).
    bool (*nebula_fog)(const vec3d* pos, int objnum, int* r, int* g, int* b, float* fog_near, float* fog_far);
    // The skybox model and its instance (-1 for none), and the animation
    // start of its textures.
    int (*skybox_model)();
    int (*skybox_instance)();
    fix (*skybox_animation_start)();
    // The start of a ship's texture animations.
    fix (*ship_texture_anim_start)(int objnum);
    // Ships (objects of kind OBJ_SHIP): the factor of the detail distance in
    // a full nebula (1.8 small craft, 1.4 big ships, else 1.0), and the
    // class's "weapon model draw distance".
    float (*ship_detail_factor)(int objnum);
    float (*ship_class_draw_distance)(int objnum);
    // The nebula fog at a world point: 0 (none) to 1, growing with the
    // distance from the eye.
    float (*nebula_fog_factor_at)(const vec3d* pos);
    // Ships: whether the ship keeps the glow point bank switched on.
    bool (*ship_glow_bank_on)(int objnum, int bank);
    // Ships: the glow point preset (its index in glow_point_presets) the
    // ship's class gives the bank, -1 for none.
    int (*ship_glow_preset)(int objnum, int bank);
    // Ships: the portal of the warp the ship is arriving or departing by
    // (not a hyperspace one), which hides the glow points beyond it; false
    // when there is none or it cannot report its position or orientation.
    bool (*ship_warp_portal)(int objnum, vec3d* pos, matrix* orient);
    // Ships: whether a thruster bank tied to the class subsystem of that
    // index burns (the ship's subsystem is intact and running).
    bool (*ship_thruster_subsystem_on)(int objnum, int subsystem_index);
    // Ships: a drawn thruster point in the world, for its particles.
    void (*ship_thruster_point)(int objnum, const vec3d* pos, const vec3d* norm, float radius);
};
extern model_render_hooks Model_render_hooks;
