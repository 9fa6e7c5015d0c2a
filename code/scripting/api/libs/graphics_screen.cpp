// The rest of the Graphics library: the screen and the view mode, render
// targets and textures, script cameras and fonts, the post-processing
// effects, the creation of particles, movie players, streaming animations
// and models, and the sub-libraries Cameras, Fonts and PostEffects.
#include "scripting/api/libs/graphics.h"
#include "scripting/api/libs/graphics_local.h"
#include "scripting/api/libs/libs_local.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/camera.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/font.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/particle.h"
#include "scripting/api/objs/streaminganim.h"
#include "scripting/api/objs/texture.h"
#include "scripting/api/objs/vecmath.h"

#include "bmpman/bmpman.h"
#include "camera/camera.h"
#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "cutscene/player.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/particle.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"

#include <lua.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The function-local static is built on the first call, and building it calls l_Graphics() for the
// parent. The registrars at the end of the namespace can therefore use the library during static
// initialisation without relying on the order in which objects are set up.
const ade_library_registrar& l_Graphics_Cameras()
{
    static const ade_library_registrar library("Cameras", &l_Graphics(), nullptr, "Cameras");
    return library;
}

const ade_library_registrar& l_Graphics_Fonts()
{
    static const ade_library_registrar library("Fonts", &l_Graphics(), nullptr, "Font library");
    return library;
}

const ade_library_registrar& l_Graphics_PostEffects()
{
    static const ade_library_registrar library("PostEffects", &l_Graphics(), nullptr, "Post-processing effects");
    return library;
}

// ---- Screen and view ----

// A screen value, 0 while graphics are not running.
int push_screen_value(lua_State* L, int value)
{
    // The callers have already read their gr_screen field as an argument; the test here decides
    // whether the script sees that value or 0.
    return ade_args_push(L, "i", gr_inited ? value : 0);
}

int l_Graphics_getScreenWidth_f(lua_State* L)
{
    return push_screen_value(L, gr_screen.width);
}

int l_Graphics_getScreenHeight_f(lua_State* L)
{
    return push_screen_value(L, gr_screen.height);
}

int l_Graphics_getCenterWidth_f(lua_State* L)
{
    return push_screen_value(L, gr_screen.center_width);
}

int l_Graphics_getCenterHeight_f(lua_State* L)
{
    return push_screen_value(L, gr_screen.center_height);
}

int l_Graphics_getCenterOffsetX_f(lua_State* L)
{
    return push_screen_value(L, gr_screen.center_x);
}

int l_Graphics_getCenterOffsetY_f(lua_State* L)
{
    return push_screen_value(L, gr_screen.center_y);
}

int l_Graphics_isMenuStretched_f(lua_State* L)
{
    // Before graphics are running the answer is false, whatever the menu setting says.
    return ade_args_push(L, "b", gr_inited && Cmdline_stretch_menu);
}

// Whether the view-mode bits match a VM_* enumeration; reports any other
// enumeration. not_view_mode is set for those.
bool view_mode_matches(int index, bool* not_view_mode)
{
    // The flag outlives the call, so the deprecation warning is raised once per run, while the
    // test that follows it still answers on every call.
    static bool Warned_camera_locked = false;
    const int bits = viewer_mode_bits;
    *not_view_mode = false;
    switch (index) {
    case 54: // VM_INTERNAL: nothing but the camera-locked and centring bits
        // Clearing the two ignored bits must leave nothing. VM_CAMERA_LOCKED alone leaves 0 and
        // matches, as does an empty mode; VM_CAMERA_LOCKED together with VM_CHASE leaves VM_CHASE
        // and does not match.
        return (bits & ~(VM_CAMERA_LOCKED | VM_CENTERING)) == 0;
    case 55:
        return (bits & VM_EXTERNAL) != 0;
    case 56:
        return (bits & VM_TRACK) != 0;
    case 57:
        return (bits & VM_DEAD_VIEW) != 0;
    case 58:
        return (bits & VM_CHASE) != 0;
    case 59:
        return (bits & VM_OTHER_SHIP) != 0;
    case 60: // VM_EXTERNAL_CAMERA_LOCKED, deprecated
        if (!Warned_camera_locked) {
            Warned_camera_locked = true;
            report_warning(LOCATION,
                "The enumeration VM_EXTERNAL_CAMERA_LOCKED has been deprecated for lua function hasViewmode()! To "
                "ensure future compatibility, please check for either VM_CAMERA_LOCKED, VM_EXTERNAL, or both, "
                "instead.");
        }
        // Both bits are required, hence the comparison with the full mask. With VM_EXTERNAL alone
        // the masked value differs from the pair and the result is false, whereas a test for
        // non-zero would accept it.
        return (bits & (VM_EXTERNAL | VM_CAMERA_LOCKED)) == (VM_EXTERNAL | VM_CAMERA_LOCKED);
    case 61:
        return (bits & VM_WARP_CHASE) != 0;
    case 62:
        return (bits & VM_PADLOCK_UP) != 0;
    case 63:
        return (bits & VM_PADLOCK_REAR) != 0;
    case 64:
        return (bits & VM_PADLOCK_LEFT) != 0;
    case 65:
        return (bits & VM_PADLOCK_RIGHT) != 0;
    case 66:
        return (bits & VM_WARPIN_ANCHOR) != 0;
    case 67:
        return (bits & VM_TOPDOWN) != 0;
    case 68:
        return (bits & VM_FREECAMERA) != 0;
    case 75:
        return (bits & VM_CAMERA_LOCKED) != 0;
    case 76:
        return (bits & VM_CENTERING) != 0;
    default:
        *not_view_mode = true;
        return false;
    }
}

// Reads an enumeration handle and passes its index to view_mode_matches. An unreadable or invalid
// handle gives a quiet false; a valid enumeration of another family also gives false, but after a
// Lua error report.
int l_Graphics_hasViewmode_f(lua_State* L)
{
    enum_h mode;
    if (!ade_args_read(L, "o", l_Enum().value_target(&mode)) || !mode.isValid()) {
        return ade_args_push(L, "b", false);
    }
    bool not_view_mode = false;
    const bool matches = view_mode_matches(mode.index, &not_view_mode);
    // A plain false could mean either a mode that is not active or an enumeration that is no view
    // mode, so the separate flag is what decides whether an error is reported.
    if (not_view_mode) {
        report_lua_error(
            L, "Attempted to use hasViewmode with an invalid enumeration! Only VM_* enumerations are allowed!");
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", matches);
}

// Turns a screen position into a direction through the script's 3D view, applies depth and
// normalisation to that direction, and returns the point reached from the view position.
int l_Graphics_getVectorFromCoords_f(lua_State* L)
{
    int x = gr_screen.width / 2;
    int y = gr_screen.height / 2;
    float depth = 0.0f;
    bool normalize = false;
    ade_args_read(L, "|iifb", &x, &y, &depth, &normalize);
    script_pixels({&x, &y});

    vec3d direction = vmd_zero_vector;
    // The view is set up without depth testing, as only its projection is used. The returned flag
    // has to go back to graphics_script_view_end, so that a frame that was already open stays
    // open.
    const bool opened = graphics_script_view_begin(false);
    g3_screen_to_direction(&direction, x, y);
    graphics_script_view_end(opened);

    // A depth of 0 stands for no depth given and leaves the direction at the length the 3D module
    // produced, rather than shrinking it to nothing.
    if (depth != 0.0f) {
        vm_vec_scale(&direction, depth);
    }
    // Normalising after scaling brings the length back to 1, so the depth then contributes no more
    // than its sign: direction 0, 0, 1 with depth -50 becomes 0, 0, -50 and then 0, 0, -1.
    if (normalize) {
        vm_vec_normalize(&direction);
    }
    vec3d point = vmd_zero_vector;
    // The script gets a point in the world and not a bare direction: a view position of 10, 0, 0
    // and an offset of 0, 0, 100 give 10, 0, 100.
    vm_vec_add(&point, &direction, &View_position);
    return ade_args_push(L, "o", l_Vector().wrap_value(point));
}

// ---- Render targets and textures ----

int l_Graphics_CurrentRenderTarget_f(lua_State* L)
{
    texture_handle* target = nullptr;
    // The star passes over the library value that Lua supplies first. The texture is optional
    // because a plain read of the variable brings none.
    if (!ade_args_read(L, "*|o", l_Texture().pointer_target(&target))) {
        return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle()));
    }
    if (ade_setting(L)) {
        // Assigning nil or an invalid texture switches back to the screen. The switch happens
        // before the current target is read below, so an assignment returns the target in force
        // afterwards.
        if (target != nullptr && target->isValid()) {
            bm_switch_render_target(target->handle, 0);
        } else {
            bm_switch_render_target(-1, -1);
        }
    }
    // A texture value of its own, to which the release rule applies at the
    // end of the call.
    const texture_handle current(gr_screen.render_target);
    return ade_args_push(L, "o", l_Texture().wrap_value(current));
}

int l_Graphics_setTarget_f(lua_State* L)
{
    if (!gr_inited) {
        return ade_args_push(L, "b", false);
    }
    texture_handle* target = nullptr;
    // The result of the read needs no test: target stays null when no texture was given, and null
    // leads to the screen below.
    ade_args_read(L, "|o", l_Texture().pointer_target(&target));
    if (target != nullptr && target->isValid()) {
        // The script receives the outcome of the switch itself, so a texture that cannot serve as
        // a target yields false.
        return ade_args_push(L, "b", bm_switch_render_target(target->handle, 0));
    }
    return ade_args_push(L, "b", bm_switch_render_target(-1, 0));
}

int l_Graphics_createTexture_f(lua_State* L)
{
    int width = 512;
    int height = 512;
    enum_h type(LE_TEXTURE_DYNAMIC);
    ade_args_read(L, "|iio", &width, &height, l_Enum().value_target(&type));
    // Just LE_TEXTURE_STATIC selects the static kind. Every other enumeration, including one that
    // has nothing to do with textures, creates a dynamic target.
    const int flags =
        type.index == LE_TEXTURE_STATIC ? BMP_FLAG_RENDER_TARGET_STATIC : BMP_FLAG_RENDER_TARGET_DYNAMIC;
    const int handle = bm_new_render_target(width, height, flags);
    // Any negative result is turned into -1, so a failed creation reaches the script as one
    // uniform invalid handle.
    return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(handle >= 0 ? handle : -1)));
}

int l_Graphics_loadTexture_f(lua_State* L)
{
    const char* name = nullptr;
    bool load_animation = false;
    bool may_drop_frames = false;
    if (!ade_args_read(L, "s|bb", &name, &load_animation, &may_drop_frames)) {
        return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle()));
    }
    // The scope object lives until the function returns, so it covers both the animation attempt
    // and the still image attempt.
    const os::dialogs::ErrorsRefuseScope refusals;
    int handle = -1;
    if (load_animation) {
        handle = bm_load_animation(name, nullptr, nullptr, nullptr, nullptr, may_drop_frames, -1);
    }
    // The handle starts at -1, so this branch serves two cases: no animation was asked for, or the
    // name could not be loaded as one and is now tried as a still image.
    if (handle < 0) {
        handle = bm_load(name);
    }
    return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(handle >= 0 ? handle : -1)));
}

// ---- Cameras ----

int l_Graphics_createCamera_f(lua_State* L)
{
    const char* name = nullptr;
    vec3d pos = vmd_zero_vector;
    orientation_handle* orient = nullptr;
    if (!ade_args_read(L, "s|oo", &name, l_Vector().value_target(&pos), l_Matrix().pointer_target(&orient))) {
        return 0;
    }
    // The orientation is read as a pointer so that a missing one can be told apart; it then falls
    // back to the identity matrix, as the position falls back to the zero vector.
    const matrix* ori = orient != nullptr ? orient->GetMatrix() : &vmd_identity_matrix;
    return ade_args_push(L, "o", l_Camera().wrap_value(camera_create(name, &pos, ori)));
}

// With no camera, or with an argument that does not read as one, the current camera is reset and
// nothing is returned. True is returned when a given camera was made current, and nothing when
// that failed.
int l_Graphics_setCamera_f(lua_State* L)
{
    camera_handle* handle = nullptr;
    if (!ade_args_read(L, "|o", l_Camera().pointer_target(&handle)) || handle == nullptr) {
        camera_reset_current();
        return 0;
    }
    if (!camera_set_current(*handle)) {
        return 0;
    }
    return ade_args_push(L, "b", true);
}

int l_Graphics_getCurrentCamera_f(lua_State* L)
{
    bool main_camera = false;
    ade_args_read(L, "|b", &main_camera);
    // The player's camera is handed out if the script asked for the main camera and free-camera
    // mode is off. In the other cases the current script camera is returned, valid or not.
    if (main_camera && (viewer_mode_bits & VM_FREECAMERA) == 0) {
        return ade_args_push(L, "o", l_Camera().wrap_value(Player_camera));
    }
    return ade_args_push(L, "o", l_Camera().wrap_value(camera_get_current()));
}

int l_Cameras___len_f(lua_State* L)
{
    return ade_args_push(L, "i", camera_count());
}

// The number a text starts with, as C's atoi reads it; out-of-range values
// are clamped rather than undefined.
long leading_number(const char* text)
{
    errno = 0;
    char* end = nullptr;
    // The call skips leading blanks and stops at the first character that is no digit, so "12abc"
    // gives 12. When nothing could be read, end still equals text and the result is 0, which is
    // below the first valid index.
    const long value = std::strtol(text, &end, 10);
    return end == text ? 0 : value;
}

// The key is read as text even when the script passes a number. It is first tried as a camera name
// and then as a position counted from 1, so a camera named "2" takes precedence over the second
// camera.
int l_Cameras___indexer_f(lua_State* L)
{
    const char* key = nullptr;
    if (!ade_args_read(L, "*s", &key)) {
        return ade_args_push(L, "o", l_Camera().wrap_value(camera_handle()));
    }
    const camera_handle named = camera_lookup(key);
    if (named.is_valid()) {
        return ade_args_push(L, "o", l_Camera().wrap_value(named));
    }
    const long number = leading_number(key);
    // The order of the tests matters. Requiring at least 1 first keeps the subtraction from
    // overflowing on the lowest long and keeps the index from being negative; the size test then
    // protects the access, and the null test covers empty slots.
    if (number >= 1 && number - 1 < static_cast<long>(Cameras.size()) &&
        Cameras[static_cast<std::size_t>(number - 1)] != nullptr) {
        const unsigned int idx = static_cast<unsigned int>(number - 1);
        // The handle pairs the camera's signature with its position counted from 0, so key "3"
        // uses slot 2 and the signature of the camera found there.
        return ade_args_push(L, "o", l_Camera().wrap_value(camera_handle(Cameras[idx]->get_signature(), idx)));
    }
    return ade_args_push(L, "o", l_Camera().wrap_value(camera_handle()));
}

// ---- Fonts ----

int l_Fonts___len_f(lua_State* L)
{
    return ade_args_push(L, "i", font::FontManager::fontCount());
}

int l_Fonts___indexer_f(lua_State* L)
{
    font_h result;
    // Lua's test also accepts text that converts to a number, so "3" selects the third font and is
    // not looked up as a name.
    if (lua_isnumber(L, 2) != 0) {
        int index = 0;
        // Scripts count fonts from 1 and the manager from 0: with four fonts, 1 to 4 are accepted
        // and become 0 to 3. Anything else leaves result as it was constructed, which is what the
        // script then gets.
        if (ade_args_read(L, "*i", &index) && index >= 1 && index <= font::FontManager::fontCount()) {
            result.font = font::FontManager::getFont(index - 1);
        }
    } else {
        const char* name = nullptr;
        if (ade_args_read(L, "*s", &name)) {
            result.font = font::FontManager::getFontByName(name);
        }
    }
    return ade_args_push(L, "o", l_Font().wrap_value(result));
}

int l_Graphics_CurrentFont_f(lua_State* L)
{
    font_h* assigned = nullptr;
    if (!ade_args_read(L, "*|o", l_Font().pointer_target(&assigned))) {
        return ade_args_push(L, "o", l_Font().wrap_value(font_h()));
    }
    // Assigning nil or an invalid font leaves the current font in place; unlike the render target,
    // there is no default to go back to here.
    if (ade_setting(L) && assigned != nullptr && assigned->isValid()) {
        font::FontManager::setCurrentFont(assigned->font);
    }
    font_h current;
    // The font is read back after a possible assignment, so both a read and a write return the
    // font now in force.
    current.font = font::FontManager::getCurrentFont();
    return ade_args_push(L, "o", l_Font().wrap_value(current));
}

// ---- Post-processing ----

// The front end's effects, then the light shafts, which the renderer treats
// apart.
std::vector<std::string> post_effect_names()
{
    // The list is built afresh on each call, and both the length and the indexer use it, so they
    // agree on the numbering. The extra name comes last: with three effects from the renderer,
    // "lightshafts" has index 4 and the length is 4.
    std::vector<std::string> names;
    gr_get_post_process_effect_names(names);
    names.emplace_back("lightshafts");
    return names;
}

int l_PostEffects___len_f(lua_State* L)
{
    return ade_args_push(L, "i", static_cast<int>(post_effect_names().size()));
}

int l_PostEffects___indexer_f(lua_State* L)
{
    int index = 0;
    if (!ade_args_read(L, "*i", &index)) {
        return ade_args_push(L, "s", "");
    }
    const std::vector<std::string> names = post_effect_names();
    // Indices run from 1 to the number of names, both included; the bound has to hold before 1 is
    // taken off for the vector access.
    if (index < 1 || index > static_cast<int>(names.size())) {
        return ade_args_push(L, "s", "");
    }
    // The text belongs to names, which stays alive until the push has finished; the pointer must
    // not be kept beyond this statement.
    return ade_args_push(L, "s", names[static_cast<std::size_t>(index - 1)].c_str());
}

int l_Graphics_setPostEffect_f(lua_State* L)
{
    const char* name = nullptr;
    int value = 0;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    // The name is the one required argument. A negative intensity is refused here, before the
    // renderer sees it, while an intensity of 0 is accepted.
    if (!ade_args_read(L, "s|ifff", &name, &value, &red, &green, &blue) || name == nullptr || value < 0) {
        return ade_args_push(L, "b", false);
    }
    // Colour parts outside the range are pulled to its ends and not refused: 1.5 becomes 1.0 and
    // -0.2 becomes 0.0. Omitted parts stay 0.
    const vec3d rgb = {{{std::clamp(red, 0.0f, 1.0f), std::clamp(green, 0.0f, 1.0f), std::clamp(blue, 0.0f, 1.0f)}}};
    gr_post_effect_set(name, value, &rgb);
    // True tells the script that its arguments were accepted and passed on.
    return ade_args_push(L, "b", true);
}

int l_Graphics_resetPostEffects_f(lua_State* L)
{
    gr_post_effects_reset();
    return ade_args_push(L, "b", true);
}

// ---- Particles ----

// The creation record of both particle members from the call's arguments;
// false when they did not read or a bitmap particle has no texture (then
// reported).
bool read_particle_info(lua_State* L, particle_spawn_info* info, bool* read_failed)
{
    // The arguments go into locals first, so a failed read leaves info untouched. The optional
    // ones keep these starting values when the script omits them.
    vec3d pos = vmd_zero_vector;
    vec3d vel = vmd_zero_vector;
    float lifetime = 0.0f;
    float radius = 0.0f;
    enum_h type;
    float tracer_length = -1.0f;
    bool reverse = false;
    texture_handle* texture = nullptr;
    object_handle attached;
    *read_failed = false;
    // The targets must follow the order of the format: two vectors, two floats and the type are
    // required, and after the bar come the tracer length, the reverse flag, the texture and the
    // object.
    if (!ade_args_read(L, "ooffo|fboo", l_Vector().value_target(&pos), l_Vector().value_target(&vel), &lifetime,
            &radius, l_Enum().value_target(&type), &tracer_length, &reverse, l_Texture().pointer_target(&texture),
            l_Object().value_target(&attached))) {
        *read_failed = true;
        return false;
    }

    // The defaults have to be filled in first; called later, this would overwrite the values from
    // the script.
    particle_spawn_info_defaults(info);
    info->pos = pos;
    info->vel = vel;
    info->lifetime = lifetime;
    info->rad = radius;
    info->optional_data = -1;
    // Both fields start at -1 for a particle that is attached to nothing, and are replaced
    // together at the end if a valid object was given.
    info->attached_objnum = -1;
    info->attached_sig = -1;
    // The tracer length is read and not used: script particles have none.
    switch (type.index) {
    case LE_PARTICLE_BITMAP:
        // A texture is required for this kind alone; for the others the argument is read but plays
        // no part. Because the check comes after info is partly filled, callers must drop the
        // record when false is returned.
        if (texture == nullptr || !texture->isValid()) {
            report_lua_error(L, "Invalid texture specified for createParticle()!");
            return false;
        }
        info->type = PARTICLE_BITMAP;
        // For a bitmap particle the optional data carries the texture's handle in place of the -1
        // set above.
        info->optional_data = texture->handle;
        break;
    case LE_PARTICLE_FIRE:
        info->type = PARTICLE_FIRE;
        break;
    case LE_PARTICLE_SMOKE:
        info->type = PARTICLE_SMOKE;
        break;
    case LE_PARTICLE_SMOKE2:
        info->type = PARTICLE_SMOKE2;
        break;
    default:
        // The debug kind, and every other enumeration, persistent bitmaps
        // included.
        info->type = PARTICLE_DEBUG;
        break;
    }
    info->reverse = reverse;
    // An omitted or invalid object is no error: the particle is then created unattached, with its
    // position taken as given.
    if (object_handle_is_valid(&attached)) {
        // The index alone would not be enough, since object slots can be used again; the signature
        // stored with it identifies the particular object.
        info->attached_objnum = OBJ_INDEX(attached.objp);
        info->attached_sig = attached.objp->signature;
    }
    return true;
}

int l_Graphics_createParticle_f(lua_State* L)
{
    particle_spawn_info info;
    bool read_failed = false;
    if (!read_particle_info(L, &info, &read_failed)) {
        // The two failures look different to a script: arguments that did not read give false,
        // while a missing texture, already reported as a Lua error, gives nothing.
        return read_failed ? ade_args_push(L, "b", false) : 0;
    }
    particle_spawn(info);
    return ade_args_push(L, "b", true);
}

// ---- Movies, animations and models ----

int l_Graphics_openMovie_f(lua_State* L)
{
    const char* name = nullptr;
    bool looping = false;
    // The file check is consulted after the arguments have been read, so a call with bad arguments
    // never reaches it. Either failure returns an empty player handle instead of nil.
    if (!ade_args_read(L, "s|b", &name, &looping) || !script_may_keep_file()) {
        return ade_args_push(L, "o", l_MoviePlayer().wrap_value(movie_player_h()));
    }
    const os::dialogs::ErrorsRefuseScope refusals;
    // The options must be complete before create is called, as they are passed to it there. Sound
    // is switched off for script movies, whatever the script asks for.
    cutscene::MoviePlaybackOptions options;
    options.withAudio = false;
    options.loopMovie = looping;
    return ade_args_push(L, "o", l_MoviePlayer().wrap_value(movie_player_h(cutscene::MoviePlayer::create(name, options))));
}

// The longest extension the animation streamer appends to a name.
constexpr std::size_t Anim_extension_length = 4;

int l_Graphics_loadStreamingAnim_f(lua_State* L)
{
    const char* name = nullptr;
    bool loop = false;
    bool reverse = false;
    bool pause = false;
    bool cache = true;
    bool grayscale = false;
    if (!ade_args_read(L, "s|bbbbb", &name, &loop, &reverse, &pause, &cache, &grayscale)) {
        return 0;
    }
    // The record keeps the name with the extension it is found under.
    if (std::strlen(name) + Anim_extension_length >= static_cast<std::size_t>(GENERIC_NAME_LENGTH)) {
        report_lua_error(L, "Animation file name '%s' is too long: at most %d characters are allowed!", name,
            GENERIC_NAME_LENGTH - 1 - static_cast<int>(Anim_extension_length));
        return ade_args_push(L, "o", l_Streaminganim().wrap_value(streaminganim_h()));
    }
    // This check comes after the length check, so a name that is too long is reported without
    // asking for another file to be kept.
    if (!script_may_keep_file()) {
        return ade_args_push(L, "o", l_Streaminganim().wrap_value(streaminganim_h()));
    }
    streaminganim_h anim(name);
    // The script's flag is the reverse of the stored one: looping must be asked for, and without
    // it GA_FLAG_NO_LOOP is set. The flags are added with OR, so they combine freely with each
    // other and with what is already in direction.
    if (!loop) {
        anim.ga.direction |= GA_FLAG_NO_LOOP;
    }
    if (reverse) {
        anim.ga.direction |= GA_FLAG_REVERSE;
    }
    if (pause) {
        anim.ga.direction |= GA_FLAG_PAUSED;
    }
    // The argument called grayscale is stored as the use_hud_color setting of the animation.
    anim.ga.use_hud_color = grayscale;
    // A failed start leaves the handle invalid (no frames).
    const os::dialogs::ErrorsRefuseScope refusals;
    // Direction and colour use are set before streaming starts, so the animation begins with the
    // script's choices. Only the cache choice is passed as an argument.
    generic_animation_stream(&anim.ga, cache);
    // The animation record is moved into the Lua value, since this is its last use here; anim must
    // not be used after this line.
    return ade_args_push(L, "o", l_Streaminganim().wrap_value(std::move(anim)));
}

int l_Graphics_loadModel_f(lua_State* L)
{
    const char* name = nullptr;
    // An empty name is turned away before the loader is called and gives the same default handle
    // as an unreadable argument. The read comes first in the test, because name is null until it
    // has succeeded.
    if (!ade_args_read(L, "s", &name) || name[0] == '\0') {
        return ade_args_push(L, "o", l_Model().wrap_value(model_h()));
    }
    const os::dialogs::ErrorsRefuseScope refusals;
    const int id = model_load_file(name, 0, nullptr, 0);
    // An id of 0 or below counts as a failed load. The handle then carries a null model pointer,
    // and model_get_by_id is called for positive ids alone.
    if (id <= 0) {
        return ade_args_push(L, "o", l_Model().wrap_value(model_h(id, nullptr)));
    }
    return ade_args_push(L, "o", l_Model().wrap_value(model_h(id, model_get_by_id(id))));
}

// These objects run their constructors during static initialisation, in the order written here,
// and each ties a Lua name to its function, its library and its help text. They stand after the
// functions because they take their addresses.
const ade_function_registrar Graphics_getScreenWidth("getScreenWidth", &l_Graphics_getScreenWidth_f, l_Graphics(),
    nullptr, "Gets screen width", "number", "Width in pixels, or 0 if graphics are not initialized yet");
const ade_function_registrar Graphics_getScreenHeight("getScreenHeight", &l_Graphics_getScreenHeight_f,
    l_Graphics(), nullptr, "Gets screen height", "number",
    "Height in pixels, or 0 if graphics are not initialized yet");
const ade_function_registrar Graphics_getCenterWidth("getCenterWidth", &l_Graphics_getCenterWidth_f, l_Graphics(),
    nullptr, "Gets width of center monitor (should be used in conjunction with getCenterOffsetX)", "number",
    "Width of center monitor in pixels, or 0 if graphics are not initialized yet");
const ade_function_registrar Graphics_getCenterHeight("getCenterHeight", &l_Graphics_getCenterHeight_f,
    l_Graphics(), nullptr, "Gets height of center monitor (should be used in conjunction with getCenterOffsetY)",
    "number", "Height of center monitor in pixels, or 0 if graphics are not initialized yet");
const ade_function_registrar Graphics_getCenterOffsetX("getCenterOffsetX", &l_Graphics_getCenterOffsetX_f,
    l_Graphics(), nullptr, "Gets X offset of center monitor", "number",
    "X offset of center monitor in pixels, or 0 if graphics are not initialized yet");
const ade_function_registrar Graphics_getCenterOffsetY("getCenterOffsetY", &l_Graphics_getCenterOffsetY_f,
    l_Graphics(), nullptr, "Gets Y offset of center monitor", "number",
    "Y offset of center monitor in pixels, or 0 if graphics are not initialized yet");
const ade_function_registrar Graphics_isMenuStretched("isMenuStretched", &l_Graphics_isMenuStretched_f,
    l_Graphics(), nullptr, "Returns whether the standard interface is stretched", "boolean",
    "True if stretched, false if aspect ratio is maintained");
const ade_function_registrar Graphics_hasViewmode("hasViewmode", &l_Graphics_hasViewmode_f, l_Graphics(),
    "enumeration", "Specifies if the current viemode has the specified flag, see VM_* enumeration", "boolean",
    "true if flag is present, false otherwise");
const ade_function_registrar Graphics_getVectorFromCoords("getVectorFromCoords", &l_Graphics_getVectorFromCoords_f,
    l_Graphics(), "[number X=center, number Y=center, number Depth, boolean normalize = false]",
    "Returns a vector through screen coordinates x and y. If depth is specified, vector is extended to Depth units "
    "into space. If normalize is true, vector will be normalized.",
    "vector", "Vector, or zero vector on failure");
// One function serves both reading and assigning a variable; inside it, ade_setting tells the two
// apart.
const ade_virtvar_registrar Graphics_CurrentRenderTarget("CurrentRenderTarget", &l_Graphics_CurrentRenderTarget_f,
    l_Graphics(), "texture", "Current rendering target", "texture",
    "Current rendering target, or invalid texture handle if screen is render target");
const ade_function_registrar Graphics_setTarget("setTarget", &l_Graphics_setTarget_f, l_Graphics(),
    "[texture Texture]",
    "If texture is specified, sets current rendering surface to a texture.Otherwise, sets rendering surface back "
    "to screen.",
    "boolean", "True if successful, false otherwise");
const ade_function_registrar Graphics_createTexture("createTexture", &l_Graphics_createTexture_f, l_Graphics(),
    "[number Width=512, number Height=512, enumeration Type=TEXTURE_DYNAMIC]",
    "Creates a texture for rendering to.Types are TEXTURE_STATIC - for infrequent rendering - and TEXTURE_DYNAMIC "
    "- for frequent rendering.",
    "texture", "New texture handle, or invalid texture handle if texture couldn't be created");
const ade_function_registrar Graphics_loadTexture("loadTexture", &l_Graphics_loadTexture_f, l_Graphics(),
    "string Filename, [boolean LoadIfAnimation, boolean NoDropFrames]",
    "Gets a handle to a texture. If second argument is set to true, animations will also be loaded.If third "
    "argument is set to true, every other animation frame will not be loaded if system has less than 48 MB memory."
    "<br><strong>IMPORTANT:</strong> Textures will not be unload themselves unless you explicitly tell them to do "
    "so.When you are done with a texture, call the unload() function to free up memory.",
    "texture", "Texture handle, or invalid texture handle if texture couldn't be loaded");
const ade_function_registrar Graphics_createCamera("createCamera", &l_Graphics_createCamera_f, l_Graphics(),
    "string Name, [vector Position, orientation Orientation]",
    "Creates a new camera using the specified position and orientation (World)", "camera",
    "Camera handle, or invalid camera handle if camera couldn't be created");
const ade_function_registrar Graphics_setCamera("setCamera", &l_Graphics_setCamera_f, l_Graphics(),
    "[camera Camera]", "Sets current camera, or resets camera if none specified", "boolean",
    "true if successful, false or nil otherwise");
const ade_function_registrar Graphics_getCurrentCamera("getCurrentCamera", &l_Graphics_getCurrentCamera_f,
    l_Graphics(), "[boolean]",
    "Gets the current camera handle, if argument is <i>true</i> then it will also return the main camera when no "
    "custom camera is in use",
    "camera", "camera handle or invalid handle on error");
// The entries for the three sub-libraries name their own library accessor instead of l_Graphics().
// Lua's length operator reaches the __len function, and indexing reaches the function of the
// indexer registrar.
const ade_function_registrar Cameras_len("__len", &l_Cameras___len_f, l_Graphics_Cameras(), nullptr,
    "Gets number of cameras", "number", "Number of cameras");
const ade_indexer_registrar Cameras_indexer(&l_Cameras___indexer_f, l_Graphics_Cameras(), "number/string IndexOrName",
    "Gets camera", "camera", "Camera handle, or invalid camera handle if index was invalid");
const ade_function_registrar Fonts_len("__len", &l_Fonts___len_f, l_Graphics_Fonts(), nullptr,
    "Number of loaded fonts", "number", "Number of loaded fonts");
const ade_indexer_registrar Fonts_indexer(&l_Fonts___indexer_f, l_Graphics_Fonts(), "number/string IndexOrFilename",
    "Array of loaded fonts", "font", "Font handle, or invalid font handle if index is invalid");
const ade_virtvar_registrar Graphics_CurrentFont("CurrentFont", &l_Graphics_CurrentFont_f, l_Graphics(), "font",
    "Current font", "font", nullptr);
const ade_function_registrar PostEffects_len("__len", &l_PostEffects___len_f, l_Graphics_PostEffects(), nullptr,
    "Gets the number of available post-processing effects", "number", "number of post-processing effects");
const ade_indexer_registrar PostEffects_indexer(&l_PostEffects___indexer_f, l_Graphics_PostEffects(),
    "number index", "Gets the name of the specified post-processing index", "string",
    "post-processing name or empty string on error");
const ade_function_registrar Graphics_setPostEffect("setPostEffect", &l_Graphics_setPostEffect_f, l_Graphics(),
    "string name, [number value=0, number red=0.0, number green=0.0, number blue=0.0]",
    "Sets the intensity of the specified post processing effect. Optionally sets RGB values for post effects that "
    "use them (valid values are 0.0 to 1.0)",
    "boolean", "true when successful, false otherwise");
const ade_function_registrar Graphics_resetPostEffects("resetPostEffects", &l_Graphics_resetPostEffects_f,
    l_Graphics(), nullptr, "Resets all post effects to their default values", "boolean",
    "true if successful, false otherwise");
const ade_function_registrar Graphics_createParticle("createParticle", &l_Graphics_createParticle_f, l_Graphics(),
    "vector Position, vector Velocity, number Lifetime, number Radius, enumeration Type, [number "
    "TracerLength=-1, boolean Reverse=false, texture Texture=Nil, object AttachedObject=Nil]",
    "Creates a non-persistent particle. Use PARTICLE_* enumerations for type.Reverse reverse animation, if one is "
    "specifiedAttached object specified object that Position will be (and always be) relative to.",
    "boolean", "true if particle was created, false otherwise");
// The function registered here is defined after the unnamed namespace closes, so a declaration of
// it must already be visible at this point.
const ade_function_registrar Graphics_createPersistentParticle("createPersistentParticle",
    &l_Graphics_createPersistentParticle_f, l_Graphics(),
    "vector Position, vector Velocity, number Lifetime, number Radius, enumeration Type, [number "
    "TracerLength=-1, boolean Reverse=false, texture Texture=Nil, object AttachedObject=Nil]",
    "Creates a persistent particle. Persistent variables are handled specially by the engine so that this function "
    "can return a handle to the caller. Only use this if you absolutely need it. Use the non-persistent variant if "
    "you don't need the handle. Use PARTICLE_* enumerations for type.Reverse reverse animation, if one is "
    "specifiedAttached object specified object that Position will be (and always be) relative to.",
    "particle", "Handle to the created particle");
const ade_function_registrar Graphics_openMovie("openMovie", &l_Graphics_openMovie_f, l_Graphics(),
    "string name, boolean looping = false",
    "Opens the movie with the specified name. If the name has an extension it will be removed. This function will "
    "try all movie formats supported by the engine and use the first that is found.",
    "movie_player", "The cutscene player handle or invalid handle if cutscene could not be opened.");
const ade_function_registrar Graphics_loadStreamingAnim("loadStreamingAnim", &l_Graphics_loadStreamingAnim_f,
    l_Graphics(), "string Filename, [boolean loop, boolean reverse, boolean pause, boolean cache, boolean grayscale]",
    "Plays a streaming animation, returning its handle. The optional booleans (except cache and grayscale) can also "
    "be set via the handle's virtvars<br>cache is best set to false when loading animations that are only intended "
    "to play once, e.g. headz<br>Remember to call the unload() function when you're finished using the animation "
    "to free up memory.",
    "streaminganim", "Streaming animation handle, or invalid handle if animation couldn't be loaded");
const ade_function_registrar Graphics_loadModel("loadModel", &l_Graphics_loadModel_f, l_Graphics(),
    "string Filename", "Loads the model - will not setup subsystem data, DO NOT USE FOR LOADING SHIP MODELS",
    "model", "Handle to a model");

} // namespace

// Unlike its neighbours, this function stands outside the unnamed namespace and so has external
// linkage. It shares read_particle_info with the plain variant but returns a handle to the
// particle instead of a boolean.
int l_Graphics_createPersistentParticle_f(lua_State* L)
{
    particle_spawn_info info;
    bool read_failed = false;
    // Here the reason for the failure makes no difference: unreadable arguments and a missing
    // texture both return nothing, so read_failed is filled but not consulted.
    if (!read_particle_info(L, &info, &read_failed)) {
        return 0;
    }
    const WeakParticlePtr created = particle_spawn_persistent(info);
    // An expired pointer means that no live particle stands behind it, so the script gets nil and
    // not a handle that is dead from the start.
    if (created.expired()) {
        return 0;
    }
    particle_h handle;
    // The handle holds a weak pointer, so a script that keeps it does not keep the particle alive;
    // the pointer can expire later, and users of the handle must expect that.
    handle.part = created;
    return ade_args_push(L, "o", l_Particle().wrap_value(handle));
}
