/*
 * Runs the scripted cameras and builds the subtitle records. camera_create puts each camera in the
 * Cameras registry and returns a handle, which later calls resolve by index and signature. Moves,
 * turns and zooms are stored as motion profiles, and compute_view samples them, combines them with
 * the host and target objects and caches the result in the camera. Within one compute_view call
 * the position comes before the orientation, because aiming at a target and the turret view both
 * depend on it. Subtitles are laid out once in their constructor, and each record holds its own
 * load of its image.
 */
#include "camera/camera.h"

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "graphics/gr_options.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "parse/parse_services.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

std::vector<camera*> Cameras;
vec3d Warp_camera_position = vmd_zero_vector;
camera_handle Free_camera;
camera_ship_hooks Camera_ship_hooks = {};
camera_view_record Camera_view_record;

namespace
{

// Counts upwards from 0 and is not reset when the registry is emptied, so a signature is not
// handed out twice short of overflow and does not match the empty handle's -1.
int Camera_signature = 0;
camera_handle Current_camera;
// The HUD-drawing flag from before a camera became the view, while one is.
int Saved_hud_drawing_enabled = 1;
// True from the first camera_set_current that hides the HUD until camera_reset_current. It keeps a
// second camera from saving the already hidden state.
bool Hud_drawing_saved = false;

// The last firing direction of a turret-hosted camera's turret.
vec3d Turret_view_direction = vmd_zero_vector;

// dest must hold at least NAME_LENGTH bytes. A longer name is cut and still null-terminated, and
// passing it through "%s" keeps percent signs in a name from being read as format codes.
void copy_name(char* dest, const char* name)
{
    std::snprintf(dest, NAME_LENGTH, "%s", name);
}

// The model instance of a ship object (null for other objects or a ship
// without one).
const polygon_model_instance* object_model_instance(const object* objp, const polygon_model* pm)
{
    if (objp->type != OBJ_SHIP) {
        return nullptr;
    }
    const int instance = object_get_model_instance(objp);
    const polygon_model_instance* pmi = instance >= 0 ? model_instance_get(instance) : nullptr;
    // An instance built for another model has different submodel indices, so it is refused and
    // callers fall back to the static offsets.
    return pmi != nullptr && pmi->model_num == pm->id ? pmi : nullptr;
}

// The world position of pnt in the submodel's frame of the object's model:
// through a ship's instance (its submodels' turns), else by the offsets alone.
void object_submodel_point_to_world(vec3d* out, const vec3d* pnt, const object* objp, const polygon_model* pm,
                                    int submodel)
{
    const polygon_model_instance* pmi = object_model_instance(objp, pm);
    if (pmi != nullptr) {
        model_local_point_to_world(out, pnt, pm, pmi, submodel, &objp->orient, &objp->pos);
    } else {
        model_local_point_to_world_static(out, pnt, pm, submodel, &objp->orient, &objp->pos);
    }
}

} // namespace

// ---- Cameras ----

camera::camera(const char* name_, int sig)
{
    // clear leaves the name alone when it is given null, so the buffer has to be zeroed here for
    // an unnamed camera to have a valid empty name.
    std::memset(name, 0, sizeof(name));
    clear(name_, sig);
}

camera::~camera()
{
    // The current handle is emptied when its camera dies, so camera_get_current does not go on
    // returning a handle to a deleted camera.
    destroy_current_check();
}

// Gives the camera a new identity as well as a fresh state: once the signature changes, handles
// that carry the old one no longer resolve to it. A null name keeps the present name.
void camera::clear(const char* name_, int sig)
{
    object_host = object_h();
    object_target = object_h();
    c_fov_motion.clear();
    for (motion_profile& p : c_pos_motion) {
        p.clear();
    }
    for (motion_profile& p : c_ori_motion) {
        p = motion_profile{};
    }
    if (name_ != nullptr) {
        copy_name(name, name_);
    }
    signature = sig;
    reset();
}

// Name and signature are kept, so existing handles stay valid. With the flags at 0 compute_view
// reads the profiles, which is why they are set to neutral values here: a zero offset and an
// identity matrix leave a host's own position and orientation unchanged.
void camera::reset()
{
    flags = 0;
    object_target = object_h();
    object_host = object_h();
    object_host_submodel = -1;
    object_target_submodel = -1;
    c_fov = Gr_default_fov;
    c_pos = vmd_zero_vector;
    c_ori = vmd_identity_matrix;
    func_custom_position = nullptr;
    func_custom_orientation = nullptr;
    c_fov_motion.set(c_fov);
    for (motion_profile& p : c_pos_motion) {
        p.set(0.0f);
    }
    for (int i = 0; i < 9; ++i) {
        c_ori_motion[i].set(vmd_identity_matrix.a1d[i]);
    }
}

void camera::set_name(const char* name_)
{
    if (name_ != nullptr) {
        copy_name(name, name_);
    }
}

// Hosting drops both custom view functions, so a caller who wants its own must install them after
// this call. Otherwise a turret's functions would stay in force after the camera moved to another
// host.
void camera::set_object_host(object* obj, int submodel)
{
    object_host = object_h(obj);
    object_host_submodel = submodel;
    func_custom_position = nullptr;
    func_custom_orientation = nullptr;

    // A turret's guns give the view of a camera hosted on the turret's submodel.
    if (submodel > 0 && obj != nullptr && obj->type == OBJ_SHIP && Camera_ship_hooks.ship_has_turret_on != nullptr &&
        Camera_ship_hooks.ship_has_turret_on(obj, submodel)) {
        func_custom_position = turret_view_position;
        func_custom_orientation = turret_view_orientation;
    }
}

void camera::set_object_target(object* obj, int submodel)
{
    object_target = object_h(obj);
    object_target_submodel = submodel;
}

// The handle is checked on each call because the object can go away while the camera still refers
// to it. The result is then null, and compute_view treats the position profiles as world
// coordinates.
object* camera::get_object_host() const
{
    return object_host.is_valid() ? object_host.objp : nullptr;
}

object* camera::get_object_target() const
{
    return object_target.is_valid() ? object_target.objp : nullptr;
}

void camera::move_to(const vec3d* pos, float time, float accel_time, float decel_time, float end_speed)
{
    if (pos != nullptr && time == 0.0f && accel_time == 0.0f && decel_time == 0.0f) {
        c_pos = *pos;
        // The profiles get the value as well as c_pos, because compute_view reads them as the
        // offset whenever there is a host, even with the stationary flag set.
        for (int i = 0; i < 3; ++i) {
            c_pos_motion[i].set(pos->a1d[i]);
        }
        flags |= CAM_STATIONARY_POS;
        return;
    }

    // With the flag cleared, compute_view samples the profiles again instead of keeping the cached
    // position.
    flags &= ~CAM_STATIONARY_POS;
    for (int i = 0; i < 3; ++i) {
        if (pos != nullptr) {
            c_pos_motion[i].set_goal(pos->a1d[i], time, accel_time, decel_time, end_speed);
        } else {
            c_pos_motion[i].stop(time, accel_time, end_speed);
        }
    }
}

// The nine matrix elements move as separate profiles, so the values on the way are not a proper
// rotation. If a quarter turn has one row halfway from (1,0,0) to (0,0,1), it reads (0.5,0,0.5),
// with length about 0.71. compute_view orthonormalizes the product to make it a rotation again.
void camera::rotate_to(const matrix* orient, float time, float accel_time, float decel_time)
{
    if (orient != nullptr && time == 0.0f && accel_time == 0.0f && decel_time == 0.0f) {
        c_ori = *orient;
        for (int i = 0; i < 9; ++i) {
            c_ori_motion[i].set(orient->a1d[i]);
        }
        flags |= CAM_STATIONARY_ORI;
        return;
    }

    flags &= ~CAM_STATIONARY_ORI;
    for (int i = 0; i < 9; ++i) {
        if (orient != nullptr) {
            c_ori_motion[i].set_goal(orient->a1d[i], time, accel_time, decel_time, 0.0f);
        } else {
            c_ori_motion[i].stop(time, accel_time, 0.0f);
        }
    }
}

// The angles are absolute: the turn is multiplied with the identity and not with the present
// orientation, so repeating the call with the same angles gives the same goal.
void camera::rotate_to_angles(const euler_angles* angles, float time, float accel_time, float decel_time)
{
    matrix turn;
    vm_matrix_from_angles(&turn, angles);
    matrix orient;
    vm_matrix_multiply(&orient, &vmd_identity_matrix, &turn);
    vm_matrix_orthonormalize(&orient);
    rotate_to(&orient, time, accel_time, decel_time);
}

// Aims once, from where the camera is at the time of the call; the goal does not follow later
// movement of the camera or the point. set_object_target is the way to keep looking at something.
// A null point turns back to the identity orientation.
void camera::face_point(const vec3d* point, float time, float accel_time, float decel_time)
{
    if (point == nullptr) {
        rotate_to(&vmd_identity_matrix, time, accel_time, decel_time);
        return;
    }

    vec3d position;
    // c_pos is only as fresh as the last compute_view, so the position is worked out anew. This
    // also updates the cached orientation, although none is asked for.
    compute_view(&position, nullptr);
    // From the camera's own position there is no direction to the point, so the orientation is
    // left as it is.
    if (vm_vec_equal(point, &position)) {
        report_warning(LOCATION, "Camera tried to point to self");
        return;
    }

    vec3d forward;
    vm_vec_unit_direction(&forward, point, &position);
    vm_vec_normalize(&forward);
    matrix orient;
    vm_vector_2_matrix(&orient, &forward);
    rotate_to(&orient, time, accel_time, decel_time);
}

void camera::zoom_to(float fov, float time, float accel_time, float decel_time)
{
    if (time == 0.0f && accel_time == 0.0f && decel_time == 0.0f) {
        c_fov = fov;
        flags |= CAM_STATIONARY_FOV;
        return;
    }

    flags &= ~CAM_STATIONARY_FOV;
    if (fov <= 0.0f) {
        c_fov_motion.stop(time, accel_time, 0.0f);
    } else {
        c_fov_motion.set_goal(fov, time, accel_time, decel_time, 0.0f);
    }
}

// While a zoom is driven by its profile, each call stores the sample in c_fov; after an instant
// zoom the stored value is returned without reading the profile.
float camera::current_fov()
{
    if (!(flags & CAM_STATIONARY_FOV)) {
        c_fov_motion.get(&c_fov, nullptr);
    }
    return c_fov;
}

// Both cached values are brought up to date even when one output is null, since the orientation
// may need the new position. Rules take precedence in this order: for the position an eyepoint,
// then a custom function, then the host or world offset; for the orientation a target, then an
// eyepoint, then a custom function, then the host's orientation or the identity.
void camera::compute_view(vec3d* pos_out, matrix* orient_out)
{
    if (pos_out == nullptr && orient_out == nullptr) {
        return;
    }

    object* host = get_object_host();
    object* target = get_object_target();
    // Stays -1 unless the host submodel has an eyepoint. From 0 up it makes the eyepoint replace
    // the position offset, shuts out the custom position function and selects the eyepoint rule
    // for the orientation.
    int eyepoint = -1;
    vec3d eye_dir = vmd_zero_vector;

    // Position.
    if (!(flags & CAM_STATIONARY_POS) || host != nullptr) {
        c_pos = vmd_zero_vector;
        vec3d offset;
        // The three values are world coordinates without a host, and an offset in the host's or
        // its submodel's frame with one.
        for (int i = 0; i < 3; ++i) {
            c_pos_motion[i].get(&offset.a1d[i], nullptr);
        }

        if (host != nullptr) {
            const int model_num = object_model_number(host);
            polygon_model* pm = model_num >= 0 ? model_get_by_id(model_num) : nullptr;
            if (object_host_submodel >= 0 && pm != nullptr) {
                eyepoint = camera_eyepoint_lookup(model_num, object_host_submodel);
                if (eyepoint >= 0) {
                    Assertion(host->type == OBJ_SHIP, "This part of the code expects the object to be a ship");
                    // The eyepoint in the model's frame, through its submodel's turns.
                    const eye& ep = pm->eyes[eyepoint];
                    // The point is transformed with ep.parent and not the host submodel, because
                    // the lookup may have returned an eyepoint that sits on a child. The identity
                    // orientation and zero origin keep the result in the model's frame; the host's
                    // own orientation and position are applied afterwards.
                    vec3d eye_pos;
                    const polygon_model_instance* pmi = object_model_instance(host, pm);
                    if (pmi != nullptr) {
                        model_local_point_to_world(&eye_pos, &ep.pnt, pm, pmi, ep.parent, &vmd_identity_matrix,
                                                   &vmd_zero_vector);
                        model_local_dir_to_world(&eye_dir, &ep.norm, pm, pmi, ep.parent, &vmd_identity_matrix);
                    } else {
                        model_local_point_to_world_static(&eye_pos, &ep.pnt, pm, ep.parent, &vmd_identity_matrix,
                                                          &vmd_zero_vector);
                        eye_dir = ep.norm;
                    }
                    vec3d world;
                    vm_vec_rotate_transposed(&world, &eye_pos, &host->orient);
                    vm_vec_add(&c_pos, &host->pos, &world);
                } else {
                    object_submodel_point_to_world(&c_pos, &offset, host, pm, object_host_submodel);
                }
            } else {
                vec3d world;
                // Turns the offset from the host's frame into the world. With a host at (100,0,0)
                // in identity orientation, an offset of (0,0,10) puts the camera at (100,0,10).
                vm_vec_rotate_transposed(&world, &offset, &host->orient);
                vm_vec_add(&c_pos, &host->pos, &world);
            }
        } else {
            c_pos = offset;
        }

        // The function receives the position already worked out, so one that returns early, as
        // turret_view_position does without gun data, leaves the ordinary hosted position in
        // place.
        if (func_custom_position != nullptr && eyepoint < 0) {
            func_custom_position(this, &c_pos);
        }
    }

    // Orientation.
    bool own_rule = false; // the target or eyepoint rule chose it
    if ((flags & CAM_STATIONARY_ORI) && target == nullptr && host == nullptr) {
        // A static orientation with nothing to follow stays as set.
    } else {
        if (target != nullptr) {
            // The target's centre is the fallback. With a target submodel and a model, the point
            // aimed at is that submodel's origin.
            vec3d target_point = target->pos;
            const int model_num = object_model_number(target);
            const polygon_model* target_pm = model_num >= 0 ? model_get_by_id(model_num) : nullptr;
            if (object_target_submodel >= 0 && target_pm != nullptr) {
                object_submodel_point_to_world(&target_point, &vmd_zero_vector, target, target_pm,
                                               object_target_submodel);
            }
            vec3d forward;
            vm_vec_sub(&forward, &target_point, &c_pos);
            vm_vec_normalize(&forward);
            vm_vector_2_matrix(&c_ori, &forward);
            own_rule = true;
        } else if (host != nullptr && eyepoint >= 0) {
            // The eyepoint's direction turns with the host, like its position.
            vec3d world_dir;
            vm_vec_rotate_transposed(&world_dir, &eye_dir, &host->orient);
            // An up vector equal to the viewing direction cannot fix the roll, so null is passed
            // in that case.
            const vec3d* up = vm_vec_equal(&world_dir, &host->orient.uvec) ? nullptr : &host->orient.uvec;
            vm_vector_2_matrix_normalizing(&c_ori, &world_dir, up);
            own_rule = true;
        } else if (host != nullptr) {
            c_ori = host->orient;
        } else {
            c_ori = vmd_identity_matrix;
        }

        // The profiles' orientation taken in the frame just chosen: a fixed
        // offset from the host or target.
        matrix offset;
        for (int i = 0; i < 9; ++i) {
            c_ori_motion[i].get(&offset.a1d[i], nullptr);
        }
        // The product is written to c_ori, so its old value is copied first to serve as an input.
        matrix base = c_ori;
        vm_matrix_multiply(&c_ori, &base, &offset);
        vm_matrix_orthonormalize(&c_ori);
    }

    // A target or an eyepoint outranks the custom function. A turret camera with a target
    // therefore sits at the guns but looks at the target.
    if (func_custom_orientation != nullptr && !own_rule) {
        func_custom_orientation(this, &c_ori);
    }

    if (pos_out != nullptr) {
        *pos_out = c_pos;
    }
    if (orient_out != nullptr) {
        *orient_out = c_ori;
    }
}

// Compares signatures only, without resolving the handle, so it works from the destructor whatever
// the registry holds at that moment.
void camera::destroy_current_check()
{
    if (Current_camera.get_signature() == signature) {
        Current_camera = camera_handle();
    }
}

// ---- Handles and the registry ----

camera* camera_handle::get_camera() const
{
    if (idx >= Cameras.size() || Cameras[idx] == nullptr || Cameras[idx]->get_signature() != sig) {
        return nullptr;
    }
    return Cameras[idx];
}

int camera_next_signature()
{
    return Camera_signature++;
}

camera_handle camera_create(const char* name, const vec3d* pos, const matrix* orient)
{
    const int sig = camera_next_signature();
    char buf[NAME_LENGTH] = {};
    if (name != nullptr) {
        copy_name(buf, name);
    } else {
        std::snprintf(buf, sizeof(buf), "Camera %d", -1);
    }

    auto* cam = new camera(buf, sig);
    // The index is the registry's size before the push, which is the slot the camera is about to
    // take; making the handle after push_back would point one slot too far.
    camera_handle handle(sig, static_cast<unsigned int>(Cameras.size()));
    Cameras.push_back(cam);

    if (pos != nullptr) {
        cam->move_to(pos, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (orient != nullptr) {
        cam->rotate_to(orient, 0.0f, 0.0f, 0.0f);
    }
    return handle;
}

camera_handle camera_lookup(const char* name)
{
    if (name == nullptr) {
        return camera_handle();
    }
    for (std::size_t i = 0; i < Cameras.size(); ++i) {
        if (Cameras[i] != nullptr && strcasecmp(Cameras[i]->get_name(), name) == 0) {
            return camera_handle(Cameras[i]->get_signature(), static_cast<unsigned int>(i));
        }
    }
    return camera_handle();
}

// An invalid handle changes nothing and gives false, so the previous view stays.
bool camera_set_current(camera_handle cam)
{
    if (!cam.is_valid()) {
        return false;
    }

    viewer_mode_bits |= VM_CAMERA;
    Current_camera = cam;
    if (!Cutscene_camera_displays_hud) {
        // Only the first camera in a row saves the HUD flag. With the HUD at 1, camera A saves 1
        // and sets 0; switching straight to camera B skips the save, and the reset brings back 1.
        // Without this test B would save 0 and the HUD would stay hidden.
        if (!Hud_drawing_saved) {
            Saved_hud_drawing_enabled = Hud_shown;
            Hud_drawing_saved = true;
        }
        Hud_shown = 0;
    }
    return true;
}

// Ends the camera view through the mode bit alone; Current_camera keeps its handle, so
// camera_get_current does not tell whether a camera is the view.
void camera_reset_current()
{
    viewer_mode_bits &= ~VM_CAMERA;
    if (!Cutscene_camera_displays_hud) {
        Hud_shown = Saved_hud_drawing_enabled;
        Hud_drawing_saved = false;
    }
}

camera_handle camera_get_current()
{
    return Current_camera;
}

// Counts registry slots, null ones included, so it is the upper bound for camera_handle_by_index
// and may exceed the number of living cameras.
int camera_count()
{
    return static_cast<int>(Cameras.size());
}

camera_handle camera_handle_by_index(unsigned int idx)
{
    if (idx >= Cameras.size() || Cameras[idx] == nullptr) {
        return camera_handle();
    }
    return camera_handle(Cameras[idx]->get_signature(), idx);
}

void camera_clear_all()
{
    for (camera*& cam : Cameras) {
        // Each destructor may empty the current handle. The slot is nulled right after the delete,
        // so get_camera gives null for it rather than a dangling pointer.
        delete cam;
        cam = nullptr;
    }
    Cameras.clear();
    Current_camera = camera_handle();
}

// ---- Eyepoints and turret views ----

int camera_eyepoint_lookup(int model_num, int submodel)
{
    const polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr || submodel < 0 || submodel >= static_cast<int>(pm->submodel.size())) {
        return -1;
    }
    // Eyepoints form the outer loop, so the lowest eyepoint index wins, not the closest relation.
    // If eyepoint 0 sits on a child and eyepoint 1 on the submodel itself, the result is 0.
    for (int i = 0; i < pm->num_eyes && i < MAX_EYES; ++i) {
        const int parent = pm->eyes[i].parent;
        if (parent == submodel) {
            return i;
        }
        for (int child = pm->submodel[submodel].first_child;
             child >= 0 && child < static_cast<int>(pm->submodel.size()); child = pm->submodel[child].next_sibling) {
            if (parent == child) {
                return i;
            }
        }
    }
    return -1;
}

// Besides the position, this leaves the gun direction in Turret_view_direction for
// turret_view_orientation. That variable is shared by all turret cameras, so the two functions
// must run as a pair for one camera, as compute_view does. Without a host, hook or gun, both pos
// and the direction keep their earlier values.
void turret_view_position(camera* cam, vec3d* pos)
{
    object* host = cam->get_object_host();
    if (host == nullptr || Camera_ship_hooks.turret_gun_world_position == nullptr) {
        return;
    }
    vec3d gun_pos;
    vec3d gun_dir;
    if (!Camera_ship_hooks.turret_gun_world_position(host, cam->get_object_host_submodel(), &gun_pos, &gun_dir)) {
        return;
    }
    *pos = gun_pos;
    Turret_view_direction = gun_dir;
    pos->x += 0.0001f;
}

// Uses the direction stored by the last successful turret_view_position, so that function has to
// run first for the same camera.
void turret_view_orientation(camera* cam, matrix* ori)
{
    object* host = cam->get_object_host();
    if (host == nullptr) {
        return;
    }
    vec3d forward = Turret_view_direction;
    vm_vec_normalize(&forward);
    const vec3d* up = vm_vec_equal(&Turret_view_direction, &host->orient.uvec) ? nullptr : &host->orient.uvec;
    vm_vector_2_matrix(ori, &forward, up);
}

// ---- The view record ----

void camera_view_record_get(vec3d* pos, matrix* /*ori*/)
{
    if (pos != nullptr) {
        *pos = Camera_view_record.position;
    }
}

// ---- Subtitles ----

namespace {

// At most 31 characters are copied and the rest of the buffer is zeroed, so the name is terminated
// and no tail of a longer earlier name remains. The target must be SUBTITLE_IMAGE_NAME_LEN bytes
// long.
void subtitle_copy_image_name(char* target, const char* name)
{
    const std::size_t length = strnlen(name, SUBTITLE_IMAGE_NAME_LEN - 1);
    std::memcpy(target, name, length);
    std::memset(target + length, 0, SUBTITLE_IMAGE_NAME_LEN - length);
}

void subtitle_break_text(std::vector<std::string>& lines, const char* text, int width)
{
    // Variables are replaced in a copy before the text is broken, since the values and not the
    // names decide where lines end. Text that becomes empty this way adds no lines.
    std::string working = text;
    if (Parse_services.replace_variable_names_with_values != nullptr) {
        Parse_services.replace_variable_names_with_values(working);
    }
    if (working.empty()) {
        return;
    }
    int n_chars[SUBTITLE_MAX_LINES] = {};
    const char* p_str[SUBTITLE_MAX_LINES] = {};
    const int count = split_str(working.c_str(), width > 0 ? width : SUBTITLE_DEFAULT_WIDTH, n_chars, p_str,
        SUBTITLE_MAX_LINES);
    // The pieces are pointers into working with separate lengths, so working must stay unchanged
    // until each piece has been copied into its own string.
    for (int i = 0; i < count; ++i) {
        lines.emplace_back(p_str[i], static_cast<std::size_t>(n_chars[i]));
    }
}

// Width and height of the lines as the font at font_number (or the current
// one, for -1) draws them. The current font is restored when there was one.
void subtitle_measure_lines(const std::vector<std::string>& lines, int font_number, int* width, int* height)
{
    int previous_font = -1;
    if (font_number >= 0) {
        previous_font = font::FontManager::getCurrentFontIndex();
        font::FontManager::setCurrentFontByIndex(font_number);
    }
    *width = 0;
    *height = 0;
    for (const std::string& line : lines) {
        int w = 0;
        int h = 0;
        gr_measure_string(&w, &h, line.c_str(), static_cast<int>(line.size()));
        *width = std::max(*width, w);
        *height += h;
    }
    if (previous_font >= 0) {
        font::FontManager::setCurrentFontByIndex(previous_font);
    }
}

} // namespace

subtitle::subtitle()
{
    gr_color_init_rgb(&color, 0, 0, 0);
}

subtitle::subtitle(int x, int y, const char* text, const char* in_image_name, float display_time, float fade_time,
    const gr_color* text_color, int in_font_number, bool center_x, bool center_y, int width, int height,
    bool in_draw_after_shading)
    : subtitle()
{

    // Only two empty strings count as an empty record; a null pointer for either one goes on
    // through the normal setup. The early return leaves the default times of -1.
    if (text != nullptr && text[0] == '\0' && in_image_name != nullptr && in_image_name[0] == '\0') {
        return;
    }

    if (text != nullptr && text[0] != '\0') {
        subtitle_break_text(lines, text, width);
    }

    if (text_color != nullptr) {
        color = *text_color;
    } else {
        gr_color_init_alpha(&color, 255, 255, 255, 255, 1);
    }

    // The sign of a time is dropped, so -3 seconds is taken as 3.
    display_seconds = std::fabs(display_time);
    fade_seconds = std::fabs(fade_time);
    // Network clients read the number from a message: a number that names no
    // font must not reach the font list.
    font_number = in_font_number;
    if (font_number >= font::FontManager::fontCount()) {
        report_warning(LOCATION, "Subtitle font number %d is not a font; the current font is used instead.",
            font_number);
        font_number = -1;
    }

    if (in_image_name != nullptr && in_image_name[0] != '\0') {
        image_handle = bm_load(in_image_name);
        if (image_handle >= 0) {
            subtitle_copy_image_name(image_name, in_image_name);
        } else {
            // Other code tests for exactly -1, so any negative load result is brought to that
            // value. The image name stays empty as well, which keeps copies from trying to load
            // it.
            image_handle = -1;
        }
    }

    int drawn_image_width = 0;
    // Text and image are centred as one block: widths add up, while the height is the larger of
    // the two. On a 1024-pixel area starting at 0, text 200 wide and an image 100 wide begin at
    // (1024 - 300) / 2 = 362, and the text follows at 462.
    if (center_x || center_y) {
        int total_width = 0;
        int total_height = 0;
        subtitle_measure_lines(lines, font_number, &total_width, &total_height);
        if (image_handle != -1) {
            int bitmap_width = 0;
            int bitmap_height = 0;
            bm_get_info(image_handle, &bitmap_width, &bitmap_height);
            drawn_image_width = width > 0 ? width : bitmap_width;
            const int drawn_image_height = height > 0 ? height : bitmap_height;
            total_width += drawn_image_width;
            total_height = std::max(total_height, drawn_image_height);
        }
        if (center_x) {
            image_position.x = (gr_screen.center_width - total_width) / 2 + gr_screen.center_x;
        }
        if (center_y) {
            image_position.y = (gr_screen.center_height - total_height) / 2 + gr_screen.center_y;
        }
    }
    if (!center_x) {
        // On a 1024-pixel area starting at 0, an x of -50 gives 974, while an x of 0 still means
        // the left edge.
        image_position.x = x + gr_screen.center_x + (x < 0 ? gr_screen.center_width : 0);
    }
    if (!center_y) {
        image_position.y = y + gr_screen.center_y + (y < 0 ? gr_screen.center_height : 0);
    }

    image_width = width;
    image_height = height;

    // Centred, the text stands right of the image with the same top edge;
    // otherwise the text starts at the image's own corner.
    text_position.y = image_position.y;
    text_position.x = image_position.x;
    if (image_handle != -1 && (center_x || center_y)) {
        text_position.x += drawn_image_width;
    }

    draw_after_shading = in_draw_after_shading;
    start_time = 0.0f;
    // The fade time counts twice, once in and once out: 3 seconds of display with a fade of 0.5
    // ends at 4.
    end_time = 2.0f * fade_seconds + display_seconds;
}

// The default constructor runs first because assign looks at image_handle before copying, and
// would otherwise read an uninitialised value and might release it.
subtitle::subtitle(const subtitle& other) : subtitle()
{
    assign(other);
}

subtitle& subtitle::operator=(const subtitle& other)
{
    assign(other);
    return *this;
}

subtitle::~subtitle()
{
    release();
}

void subtitle::assign(const subtitle& other)
{
    if (this == &other) {
        return;
    }
    // The old load is given up before the handle is overwritten; afterwards nothing would be left
    // to release it by.
    if (image_handle != -1) {
        bm_release(image_handle);
        image_handle = -1;
    }

    lines = other.lines;
    text_position = other.text_position;
    display_seconds = other.display_seconds;
    fade_seconds = other.fade_seconds;
    color = other.color;
    font_number = other.font_number;
    image_position = other.image_position;
    image_width = other.image_width;
    image_height = other.image_height;
    start_time = other.start_time;
    end_time = other.end_time;
    draw_after_shading = other.draw_after_shading;

    if (other.image_name[0] != '\0') {
        subtitle_copy_image_name(image_name, other.image_name);
        // The handle is not copied from other. Each record releases its own load, so a shared
        // handle would be released twice for one load.
        image_handle = bm_load(image_name);
    } else {
        std::memset(image_name, 0, sizeof(image_name));
        image_handle = -1;
    }
}

void subtitle::release()
{
    // The record's load is given up even when the bitmap stays loaded for
    // another copy: a later release (the destructor after an explicit one)
    // must not take that copy's load too.
    if (image_handle != -1) {
        bm_release(image_handle);
        image_handle = -1;
    }
    lines.clear();
}
