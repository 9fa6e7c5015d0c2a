// Scripted cameras and subtitles: the views that cut-scenes and mission
// formulas look through, and the timed texts and images they put over the
// scene. A camera has a position, an orientation and a field of view, each set
// at once or moved there over time, optionally riding on an object (the host)
// and looking at another (the target). Cameras live in a registry and are
// named by handles that notice when their camera is gone. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "math/vecmat.h"
#include "object/object_ref.h"
#include "physics/physics.h"

#include <string>
#include <vector>

class object;

constexpr int CAM_STATIONARY_FOV = 1 << 0;
constexpr int CAM_STATIONARY_ORI = 1 << 1;
constexpr int CAM_STATIONARY_POS = 1 << 2;

class camera
{
public:
    using position_function = void (*)(camera* cam, vec3d* pos);
    using orientation_function = void (*)(camera* cam, matrix* ori);

    camera(const char* name = nullptr, int signature = -1);
    ~camera();
    camera(const camera&) = delete;
    camera& operator=(const camera&) = delete;

    void clear(const char* name, int sig);
    void reset();

    void set_name(const char* name);
    const char* get_name() const { return name; }
    int get_signature() const { return signature; }
    int get_flags() const { return flags; }

    void set_custom_position_function(position_function f) { func_custom_position = f; }
    void set_custom_orientation_function(orientation_function f) { func_custom_orientation = f; }
    void set_object_host(object* obj, int submodel = -1);
    void set_object_target(object* obj, int submodel = -1);
    object* get_object_host() const;
    object* get_object_target() const;
    int get_object_host_submodel() const { return object_host_submodel; }
    int get_object_target_submodel() const { return object_target_submodel; }

    // A null pos (orient, point) stops the running move instead: it slows to
    // end_speed over time, decelerating during accel_time. All three times 0
    // with a value set it at once.
    void move_to(const vec3d* pos, float time = 0.0f, float accel_time = 0.0f, float decel_time = 0.0f,
                 float end_speed = 0.0f);
    void rotate_to(const matrix* orient, float time = 0.0f, float accel_time = 0.0f, float decel_time = 0.0f);
    void rotate_to_angles(const euler_angles* angles, float time = 0.0f, float accel_time = 0.0f,
                          float decel_time = 0.0f);
    void face_point(const vec3d* point, float time = 0.0f, float accel_time = 0.0f, float decel_time = 0.0f);
    // A field of view of 0 or less with a time stops the running zoom.
    void zoom_to(float fov, float time = 0.0f, float accel_time = 0.0f, float decel_time = 0.0f);

    float current_fov();
    // Either output may be null.
    void compute_view(vec3d* pos_out, matrix* orient_out);

    // Clears the current camera when it is this one.
    void destroy_current_check();

private:
    char name[NAME_LENGTH];
    int signature;
    int flags;

    object_h object_host;
    int object_host_submodel;
    object_h object_target;
    int object_target_submodel;

    position_function func_custom_position;
    orientation_function func_custom_orientation;

    motion_profile c_fov_motion;
    motion_profile c_pos_motion[3];
    motion_profile c_ori_motion[9];

    float c_fov;
    vec3d c_pos;
    matrix c_ori;
};

// Names a camera by its registry index and signature; the empty handle is
// (sig -1, idx 0).
class camera_handle
{
public:
    camera_handle() = default;
    camera_handle(int sig_, unsigned int idx_) : sig(sig_), idx(idx_) {}

    camera* get_camera() const;
    bool is_valid() const { return get_camera() != nullptr; }
    int get_signature() const { return sig; }
    unsigned int get_index() const { return idx; }
    void set(unsigned int idx_, int sig_)
    {
        idx = idx_;
        sig = sig_;
    }
    bool operator==(const camera_handle& other) const { return sig == other.sig && idx == other.idx; }

private:
    int sig = -1;
    unsigned int idx = 0;
};

// Index = handle index; an entry may be null (its camera is gone). Owned.
extern std::vector<camera*> Cameras;

// Where the view stands while the player's ship warps out (chase view of
// the warp), and the camera of the free-camera view mode (the empty handle
// while none is set).
extern vec3d Warp_camera_position;
extern camera_handle Free_camera;

// A null name gives "Camera -1" (the same for every unnamed camera). pos and
// orient, when given, are set at once.
camera_handle camera_create(const char* name = nullptr, const vec3d* pos = nullptr, const matrix* orient = nullptr);
// First camera of that name, without case; the empty handle when none.
camera_handle camera_lookup(const char* name);
bool camera_set_current(camera_handle cam);
void camera_reset_current();
camera_handle camera_get_current();
int camera_count();
camera_handle camera_handle_by_index(unsigned int idx);
int camera_next_signature();
// Deletes every camera and empties the registry (the current handle becomes
// the empty one). The game code owning the registry calls it.
void camera_clear_all();

// What the camera code asks of ships, installed by the ship code; empty
// entries mean "no turret".
struct camera_ship_hooks {
    // Whether a turret subsystem sits on the submodel.
    bool (*ship_has_turret_on)(const object* shipobj, int submodel);
    // The world position and firing direction of the guns of the turret on
    // the submodel, at its current angles; false when none.
    bool (*turret_gun_world_position)(const object* shipobj, int submodel, vec3d* gun_pos, vec3d* gun_dir);
};
extern camera_ship_hooks Camera_ship_hooks;

// The first eyepoint of the model attached to the submodel or to one of its
// direct children; -1 when none.
int camera_eyepoint_lookup(int model_num, int submodel);

// Turret-hosted cameras: the view from the host's turret on the host submodel.
void turret_view_position(camera* cam, vec3d* pos);
void turret_view_orientation(camera* cam, matrix* ori);

// A view held for the game code: two floats (0 and 1), three vectors and an
// orientation, set up before main.
struct camera_view_record {
    float f0 = 0.0f;
    float f1 = 1.0f;
    vec3d v0 = vmd_zero_vector;
    vec3d v1 = vmd_zero_vector;
    vec3d position = vmd_zero_vector;
    matrix orient = vmd_identity_matrix;
};
extern camera_view_record Camera_view_record;
// Copies the record's position into pos when given; ori is not touched.
void camera_view_record_get(vec3d* pos, matrix* ori);

// ---- Subtitles ----

// Most lines a subtitle's text is broken into; the rest is dropped.
constexpr int SUBTITLE_MAX_LINES = 64;
// Width in pixels the text is broken to when the caller gives none.
constexpr int SUBTITLE_DEFAULT_WIDTH = 200;
constexpr int SUBTITLE_IMAGE_NAME_LEN = 32;

// A timed text, image, or text beside an image, in screen pixels from the
// top-left corner of the drawing surface. The record holds one load of its
// image through the bitmap manager, which its copies load again and its
// destruction releases.
struct subtitle {
    struct screen_point {
        int x = 0;
        int y = 0;
    };

    std::vector<std::string> lines;
    screen_point text_position;
    float display_seconds = -1.0f; // at full strength
    float fade_seconds = -1.0f;    // fade-in, and again fade-out
    gr_color color;
    int font_number = -1; // into the font list; -1 = the current font
    char image_name[SUBTITLE_IMAGE_NAME_LEN] = {};
    int image_handle = -1;
    // Top-left of the image, and the anchor of the whole subtitle.
    screen_point image_position;
    int image_width = 0; // 0 or less: the bitmap's own size
    int image_height = 0;
    float start_time = -1.0f; // seconds on the subtitle's time line
    float end_time = -1.0f;
    bool draw_after_shading = false;

    // Every field at the value it has before construction applies its
    // arguments: no lines, no image, times -1, opaque black.
    subtitle();
    // x and y are offsets inside the centred area of the screen; a negative
    // one counts from its right or bottom edge. text and image_name may be
    // null. width is both the width the text is broken to (0 or less: 200)
    // and the drawn image width (0 or less: the bitmap's). A text and an image
    // name that are both empty give an empty record. A font number that names
    // no font is refused with a warning and becomes -1.
    subtitle(int x, int y, const char* text, const char* image_name, float display_time, float fade_time,
        const gr_color* text_color, int font_number, bool center_x, bool center_y, int width, int height,
        bool draw_after_shading);
    subtitle(const subtitle& other);
    subtitle& operator=(const subtitle& other);
    ~subtitle();

    // Copies every field; the image is loaded again by name, so the copy owns
    // a load of its own. The image this record held before is released.
    void assign(const subtitle& other);
    // Gives up the record's load of the image (the handle becomes -1) and
    // drops the text lines.
    void release();
};

// The subtitles shown now, oldest first; the subtitle operators fill it.
extern std::vector<subtitle> Subtitles;
// Removes every subtitle.
void subtitles_clear();
