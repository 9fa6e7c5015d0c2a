// Models: every 3D shape (ships, jump nodes, debris, weapons) is a model file
// read once per file name into one of the 300 slots of Polygon_models and
// shared by everything that shows it. Other code holds a model id (the slot
// plus a count that grows with every load, so a stale id is recognised),
// never a pointer across frames.
#pragma once

#include "globalincs/pstypes.h"
#include "graphics/material.h" // the texture slot numbers TM_BASE to TM_AMBIENT
#include "graphics/vertex_layout.h"
#include "math/vecmat.h"
#include "model/model_subsystem.h"
#include "render/view_vertex.h"

#include <memory>
#include <string>
#include <vector>

struct engine_wash_info;

// ---- Limits ----

constexpr int MAX_POLYGON_MODELS = 300;
constexpr int FILESPEC_LENGTH = 64; // file name capacity, terminator included
constexpr int MAX_MODEL_DETAIL_LEVELS = 8;
constexpr int MAX_MODEL_TEXTURES = 64;
constexpr int MAX_EYES = 10;
constexpr int MAX_LIVE_DEBRIS = 7;
constexpr int MAX_SLOTS = 25;
constexpr int MAX_SPLIT_PLANE = 5;
constexpr int MAX_INS_FACES = 128;
constexpr int MAX_INS_VECS = 81;
constexpr int MAX_DEBRIS_OBJECTS = 32;
// Submodels nest at most this many levels (one without a parent is level 1);
// the reader refuses a deeper model. Drawing, collisions and the derived data
// walk the tree recursively, a level a call.
constexpr int MAX_SUBMODEL_DEPTH = 256;
constexpr int MAX_MODEL_INSIGNIAS = 6;
constexpr int MAX_SHIP_BAY_PATHS = 31;
// Slots of a docking bay.
constexpr int MAX_DOCK_SLOTS = 2;

// Model flags (polygon_model::flags): the file's header word plus these.
constexpr int PM_FLAG_ALLOW_TILING = 0x1;
constexpr int PM_FLAG_HAS_AUTOCENTER = 0x2;
constexpr int PM_FLAG_TRANS_BUFFER = 0x4;
constexpr int PM_FLAG_BATCHED = 0x8;
constexpr int PM_FLAG_HAS_INTRINSIC_ROTATE = 0x10;

// How a submodel moves.
enum : int {
    MOVEMENT_TYPE_NONE = -1,
    MOVEMENT_TYPE_POS = 0,
    MOVEMENT_TYPE_ROT = 1,
    MOVEMENT_TYPE_TURRET = 2,
    MOVEMENT_TYPE_TRIGGERED = 3,
    MOVEMENT_TYPE_INTRINSIC_ROTATE = 4,
    MOVEMENT_TYPE_LOOK_AT = 5,
};

// Which axis a submodel turns about.
enum : int {
    MOVEMENT_AXIS_NONE = -1,
    MOVEMENT_AXIS_X = 0,
    MOVEMENT_AXIS_Z = 1,
    MOVEMENT_AXIS_Y = 2,
    MOVEMENT_AXIS_OTHER = 3,
};

// Docking bay kinds (dock_bay::type_flags).
constexpr int DOCK_TYPE_CARGO = 1;
constexpr int DOCK_TYPE_REARM = 2;
constexpr int DOCK_TYPE_GENERIC = 4;

// Opcodes of a submodel's geometry block (see submodel_def::bsp_data).
enum : int {
    OP_EOF = 0,
    OP_DEFPOINTS = 1,
    OP_FLAT_POLYGON = 2,
    OP_TEXTURED_POLYGON = 3,
    OP_SPLIT_PLANE = 4,
    OP_BOUNDING_BOX = 5,
};

// Render buffer flags (vertex_buffer::flags); VB_FLAG_LARGE_INDEX (0x400)
// marks a texture group with 32-bit indices.
constexpr uint VB_FLAG_POSITION = 0x1;
constexpr uint VB_FLAG_NORMAL = 0x4;
constexpr uint VB_FLAG_UV = 0x20;
constexpr uint VB_FLAG_TANGENT = 0x200;
constexpr uint VB_FLAG_MODEL_ID = 0x800;
constexpr uint VB_FLAG_TRANS = 0x1000; // the see-through triangles of a submodel

// A vertex of a model buffer: u, v at 0; normal at 8; tangent at 20;
// submodel number (a float) at 36; position at 40.
constexpr std::size_t INTERP_VERTEX_SIZE = 52;

// ---- Records ----

// One texture of a texture map: the bitmap as loaded and the bitmap in use,
// with its animation length. Bitmaps are owned by the bitmap manager; the slot
// holds one load of them.
struct texture_slot {
    int loaded_texture = -1;
    int texture = -1;
    int num_frames = 0;
    float total_time = 1.0f;

    // A fresh slot.
    void clear();
    // Uses the bitmap (or -1 for none), taking its frame count and length. A
    // handle that is neither -1 nor a live bitmap leaves the slot unchanged.
    void set_texture(int handle);
    // set_texture, also as the bitmap loaded.
    void set_loaded(int handle);

    // The bitmap to show for an animation that started at base_time (mission
    // time, 16.16 fixed point); texture for still images.
    int get_current_frame(fix base_time) const;
    // The same for the elapsed time since the animation started.
    int get_frame_at(fix elapsed) const;
};

struct texture_map {
    texture_slot textures[TM_NUM_TYPES];
    bool is_ambient = false;
    bool is_transparent = false;

    // Every slot back to the bitmap it loaded.
    void reset_to_loaded();
};

struct model_light {
    vec3d pos = vmd_zero_vector;
    int type = 0;
};

struct eye {
    int parent = 0; // submodel whose frame pnt and norm are in; -1 the model's
    vec3d pnt = vmd_zero_vector;
    vec3d norm = vmd_zero_vector;
};

struct cross_section {
    float depth = 0.0f;
    float radius = 0.0f;
};

struct shield_vertex {
    vec3d pos = vmd_zero_vector;
    float u = 0.0f;
    float v = 0.0f;
};

struct shield_tri {
    int verts[3] = {};
    int neighbors[3] = {}; // -1 for an open edge
    vec3d norm = vmd_zero_vector;
    int used = 0;
};

struct shield_info {
    int nverts = 0;
    int ntris = 0;
    std::vector<shield_vertex> verts;
    std::vector<shield_tri> tris;
    gr_buffer_handle buffer_id; // GPU vertex buffer of the mesh: position and face normal per corner
    int buffer_n_verts = 0;
    vertex_layout layout;
};

struct path_vert {
    vec3d pos = vmd_zero_vector;
    float radius = 0.0f;
    int nturrets = 0;
    std::vector<int> turret_ids; // submodels of the turrets that use this point
};

struct model_path {
    char name[NAME_LENGTH] = {};
    char parent_name[NAME_LENGTH] = {};
    int parent_submodel = -1;
    int nverts = 0;
    std::vector<path_vert> verts;
    int last_vert = -1;
    int user_data1 = 0; // for the path's users
    int user_data2 = 0;
};

struct weapon_bank {
    int num_slots = 0;
    vec3d pnt[MAX_SLOTS] = {};
    vec3d norm[MAX_SLOTS] = {};
    float slot_angle_offset[MAX_SLOTS] = {}; // for the bank's users
};

struct dock_bay {
    int num_slots = 0;
    int type_flags = 0;
    int num_spline_paths = 0;
    std::vector<int> splines; // path numbers
    char name[NAME_LENGTH] = {};
    vec3d pnt[MAX_DOCK_SLOTS] = {};
    vec3d norm[MAX_DOCK_SLOTS] = {};
};

struct glow_point {
    vec3d pnt = vmd_zero_vector;
    vec3d norm = vmd_zero_vector;
    float radius = 0.0f;
};

struct thruster_bank {
    int num_points = 0;
    std::vector<glow_point> points;
    engine_wash_info* engine_wash = nullptr; // of the linked subsystem definition, not owned
    int subsystem_index = -1;
    int submodel_num = -1;
};

struct glow_point_bank {
    int type = 0;
    int change_stamp = 0;
    int on_time = 0;
    int off_time = 0;
    int display_time = 0;
    bool is_on = true;
    int parent_submodel = -1;
    int detail_level = 0;
    int num_points = 0;
    std::vector<glow_point> points;
    int bitmap = -1;
    int nebula_bitmap = -1;
};

struct insignia {
    int detail_level = 0;
    int num_faces = 0;
    int faces[MAX_INS_FACES][3] = {};
    float u[MAX_INS_FACES][3] = {};
    float v[MAX_INS_FACES][3] = {};
    vec3d vertices[MAX_INS_VECS] = {};
    vec3d offset = vmd_zero_vector;
    vec3d normals[MAX_INS_FACES] = {};
};

// The docking-bay paths: path_indexes[b - 1] is the path "$bay" b.
struct ship_bay {
    int num_paths = 0;
    int path_indexes[MAX_SHIP_BAY_PATHS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int arrival_flags = 0; // for the bay's users
    int departure_flags = 0;
};

struct submodel_def {
    char name[NAME_LENGTH] = {};
    int movement_type = MOVEMENT_TYPE_NONE;
    vec3d movement_axis = vmd_zero_vector; // unit, in the parent's frame
    int movement_axis_id = MOVEMENT_AXIS_NONE;
    bool can_move = false; // this submodel or an ancestor moves

    vec3d offset = vmd_zero_vector; // origin relative to the parent
    matrix orientation = vmd_identity_matrix;

    int bsp_data_size = 0;
    std::vector<ubyte> bsp_data; // the geometry block, exactly bsp_data_size bytes
    int collision_tree_index = -1;

    vec3d geometric_center = vmd_zero_vector;
    float radius = 0.0f;
    vec3d min = vmd_zero_vector;
    vec3d max = vmd_zero_vector;
    vec3d bounding_box[8] = {};

    int replacement = -1; // the "-destroyed" version of this submodel
    int replaces = -1;
    bool is_live_debris = false;
    int num_live_debris = 0;
    int live_debris[MAX_LIVE_DEBRIS] = {};
    bool is_thruster = false;
    bool is_damaged = false;

    int parent = -1;
    int num_children = 0;
    int first_child = -1;
    int next_sibling = -1;

    int num_details = 0;
    int details[MAX_MODEL_DETAIL_LEVELS] = {-1, -1, -1, -1, -1, -1, -1, -1}; // level 1 first

    vec3d detail_box_min = vmd_zero_vector;
    vec3d detail_box_max = vmd_zero_vector;
    vec3d detail_box_offset = vmd_zero_vector;
    float detail_sphere_radius = 0.0f;
    vec3d detail_sphere_offset = vmd_zero_vector;
    int detail_box = 0;
    bool has_detail_box_offset = false;
    int detail_sphere = 0;
    bool has_detail_sphere_offset = false;
    bool do_not_scale_distances = false;

    bool gun_rotation = false;
    bool no_collisions = false;
    bool nocollide_this_only = false;
    bool collide_invisible = false;
    char lod0_name[NAME_LENGTH] = {};
    bool attach_thrusters = false;
    float intrinsic_turn_rate = 0.0f; // radians per second
    int look_at_submodel = -1;        // -2: look-at asked for, not resolved

    // Render buffers: the opaque triangles, the see-through ones (sharing the
    // opaque buffer's vertices) and the edges of flat polygons as line pairs.
    vertex_buffer buffer;
    vertex_buffer transparent_buffer;
    std::vector<view_vertex> outline_buffer;
    int outline_vertex_count = 0;
};

// One eighth of a model's box with the shield triangles that reach into it
// and the hull polygons whose centre lies in it (the model collision code
// builds and reads them).
struct model_octant {
    vec3d min = vmd_zero_vector;
    vec3d max = vmd_zero_vector;
    int nverts = 0;
    // Each polygon's centre field in the detail-0 root's geometry block (its
    // normal lies 12 bytes before, its radius 12 bytes after; little-endian).
    std::vector<const ubyte*> verts;
    int nshield_tris = 0;
    std::vector<shield_tri*> shield_tris; // into shield.tris
};

// One loaded model, owned by its slot of Polygon_models.
struct polygon_model {
    int id = -1;
    int version = 0;
    char filename[FILESPEC_LENGTH] = {};
    int flags = 0;

    int n_detail_levels = 0;
    int detail[MAX_MODEL_DETAIL_LEVELS] = {};
    float detail_distance[MAX_MODEL_DETAIL_LEVELS] = {};

    int num_debris_objects = 0;
    int debris_objects[MAX_DEBRIS_OBJECTS] = {};

    int n_models = 0;
    vec3d bbox_min = vmd_zero_vector;
    vec3d bbox_max = vmd_zero_vector;
    vec3d bounding_box[8] = {};

    int num_lights = 0;
    std::vector<model_light> lights;

    int num_eyes = 0;
    eye eyes[MAX_EYES] = {};

    vec3d autocenter = vmd_zero_vector;
    float radius = 0.0f;
    float inner_radius = 0.0f;

    int n_textures = 0;
    texture_map texture_maps[MAX_MODEL_TEXTURES];

    std::vector<submodel_def> submodel;

    int n_guns = 0;
    int n_missiles = 0;
    int n_docks = 0;
    int n_thrusters = 0;
    std::vector<weapon_bank> gun_banks;
    std::vector<weapon_bank> missile_banks;
    std::vector<dock_bay> docking_bays;
    std::vector<thruster_bank> thrusters;

    std::unique_ptr<::ship_bay> ship_bay;

    shield_info shield;
    int shield_tree_size = 0;
    std::vector<ubyte> shield_tree_data;
    std::vector<vec3d> shield_points;

    int n_paths = 0;
    std::vector<model_path> paths;

    float mass = 0.0f;
    vec3d center_of_mass = vmd_zero_vector;
    matrix moment_of_inertia = vmd_zero_matrix;

    int num_cross_sections = 0;
    std::vector<cross_section> cross_sections;

    int num_split_plane = 0;
    float split_plane[MAX_SPLIT_PLANE] = {};

    ::insignia insignia[MAX_MODEL_INSIGNIAS];
    int num_insignia = 0;

    int debug_info_size = 0;
    std::string debug_info; // the file's debug text, empty when it has none

    int used_this_mission = 0;

    int num_glow_point_banks = 0;
    std::vector<glow_point_bank> glow_point_banks;

    model_octant octants[8];

    // Per detail level, every submodel's indices in one buffer (batched draws).
    vertex_buffer detail_buffers[MAX_MODEL_DETAIL_LEVELS];
    // The vertices and indices of every buffer of the model.
    indexed_vertex_source vertex_source;
};

// ---- The slot table ----

// Owned loaded models by slot; a model id m lives in slot m % 300.
extern std::unique_ptr<polygon_model> Polygon_models[MAX_POLYGON_MODELS];
// Grows by 300 with every load (back to 0 where it would overflow).
extern int Model_signature;
// CRC-32 of the model file read last.
extern uint Model_checksum;
// Normals the geometry walk had to cap to zero while the current model loaded.
extern int Model_normals_capped;

// Clears every slot; a second call is a program error.
void model_table_init();

// Loads a model file (or finds it loaded) and returns its id, -1 when it
// cannot be read or is refused. subsystems is the ship class's definition list
// (null with 0 for other models), matched and filled while the file is read.
// error_mode: 1 a missing file is fatal, 0 a warning, other values silent.
int model_load_file(const char* filename, int n_subsystems = 0, subsystem_definition* subsystems = nullptr,
    int error_mode = 0);

// Releases one use of a model (an id or a slot), or the model at once with
// force.
void model_unload_slot(int id_or_slot, bool force = false);
// Unloads every model by force.
void model_unload_all();

// The model with that id, or null (with a report) for a stale or bad id.
polygon_model* model_get_by_id(int id);

// The ship and weapon class tables install these: each is told the id of a
// model that is being unloaded, to drop the references they hold to it.
using model_unload_hook_fn = void (*)(int model_id);
void model_register_unload_hook(model_unload_hook_fn hook);

// ---- Accessors (by model id) ----

float model_get_radius(int id);
float model_get_inner_radius(int id);
float model_get_submodel_radius(int id, int submodel);
int model_dock_count(int id);
// The bay's name; "" for an index outside the model's bays.
const char* model_dock_name(int id, int index);
int model_dock_type_mask(int id, int index);
int model_dock_index_by_type(int id, int mask, int start = 0);
int model_dock_index_by_name(int id, const char* name);
int model_bay_path_index_by_name(int id, const char* name);
// The child of the detail-0 root whose live debris list holds the submodel.
int model_live_debris_parent(int id, int submodel);
void model_refresh_texture_frames(int id);

// The 8 corners of a box in the order used for every model and submodel box.
void model_bbox_corners(vec3d corners[8], const vec3d* min, const vec3d* max);
// Swaps each component pair whose minimum exceeds its maximum; true when any was.
bool model_fix_inverted_box(vec3d* min, vec3d* max);

// ---- Textures ----

// Loads a slot by a name made from a texture name (a still image first, then
// an animation); owner names the model in the log. Too long names are skipped.
void model_texture_load(texture_slot* slot, const char* name, const char* owner);
// Drops the bitmaps of every slot: released (the slots made fresh) or only
// their pixels unloaded.
void model_page_out_texture_map(texture_map* map, bool release);
void model_page_in_texture_map(texture_map* map);
// Marks every texture and glow point bitmap of a loaded model to be loaded
// with the level (and, for a ship index of 0 or more, the ship's replacement
// textures). A model id that is no loaded model marks nothing.
void model_mark_textures_for_page_in(int model_num, int ship_index = -1);
// What the ship code tells the texture code; empty entries answer none.
struct model_texture_hooks {
    // The ship's replacement textures (8 per texture map), null for none.
    const int* (*ship_replacement_textures)(int ship_index);
};
extern model_texture_hooks Model_texture_hooks;
// Drops the bitmaps of every texture map and the glow bitmaps of the model;
// in release mode nothing while the mission still uses the model.
void model_page_out_textures(int model_num, bool release = false);
// The slot (0..7) of the texture map whose bitmap has that file name, the
// extensions ignored; -1 when none has it.
int model_texture_index_by_name(const texture_map* map, const char* name);

// Team colours, looked up by name in the colour table, fading from the first
// to the second over the fade duration (milliseconds) from fade_start (mission
// time). A secondary name of "none" takes the first colour alone. True when
// the colour was set.
bool model_team_color_lookup(model_material::team_color* color, const char* team, const char* secondary_team,
    fix fade_start, int fade_duration_ms);
