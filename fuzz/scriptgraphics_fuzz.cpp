// Scripts' calls on the Graphics library and the handles it hands out, with
// arbitrary arguments: the input picks the library, a sub-library or a handle
// (textures of a still image, of a render target and invalid ones, cameras,
// particles, streaming animations and movie players, valid and not), a member
// by name, whether it is read, called or assigned, and the values handed over
// (numbers, texts of any length, booleans, nil, enumerations, vectors,
// orientations, handles of every kind). Drawing goes to the recording back
// end with the path renderer running, as after the program's graphics start.
// Script error reports are answered with Continue.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/ade_services.h"
#include "scripting/api/objs/camera.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/font.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/particle.h"
#include "scripting/api/objs/streaminganim.h"
#include "scripting/api/objs/texture.h"
#include "scripting/api/objs/timestamp.h"
#include "scripting/api/objs/vecmath.h"

#include "fuzz_script.h"
#include "gr_recorder.h"

#include "bmpman/bmpman.h"
#include "camera/camera.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/util/UniformBufferManager.h"
#include "particle/particle.h"

#include <lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

lua_State* L = nullptr;
// Lives to the end of the process: the graphics layer's own statics go first.
kest::testing::GrRecorder* Recorder = nullptr;
// A 16 x 8 image the handles can name; its pixels outlive it.
std::vector<ubyte> Image_pixels(16 * 8 * 4, 128);
int Image = -1;
int Target = -1;

using fuzz::input;

const char* const Members[] = {
    // Graphics
    "setColor", "setLineWidth", "CurrentOpacityType", "clear", "clearScreen", "setClip", "resetClip", "drawPixel",
    "drawLine", "drawGradientLine", "drawRectangle", "drawCircle", "drawArc", "drawCurve", "drawString",
    "getStringWidth", "drawImage", "drawMonochromeImage", "getImageWidth", "getImageHeight", "flashScreen",
    "drawPolygon", "drawSphere", "drawModel", "drawModelOOR", "drawTargetingBrackets",
    "drawSubsystemTargetingBrackets", "drawOffscreenIndicator", "getScreenWidth", "getCenterOffsetX",
    "isMenuStretched", "hasViewmode", "getVectorFromCoords", "CurrentRenderTarget", "setTarget", "createTexture",
    "loadTexture", "createCamera", "setCamera", "getCurrentCamera", "CurrentFont", "setPostEffect",
    "resetPostEffects", "createParticle", "createPersistentParticle", "openMovie", "loadStreamingAnim", "loadModel",
    "Cameras", "Fonts", "PostEffects",
    // Handles
    "isValid", "unload", "destroyRenderTarget", "getFilename", "getWidth", "getHeight", "getFPS", "getFramesLeft",
    "getFrame", "Name", "FOV", "Orientation", "Position", "Self", "SelfSubsystem", "Target", "TargetSubsystem",
    "setPosition", "setOrientation", "setFOV", "Filename", "Height", "TopOffset", "BottomOffset", "Velocity", "Age",
    "MaximumLife", "Looping", "Radius", "TracerLength", "AttachedObject", "Loop", "Pause", "Reverse", "Grayscale",
    "getFrameCount", "getFrameIndex", "preload", "process", "reset", "timeLeft", "Width", "FPS", "update",
    "isPlaybackReady", "drawMovie", "stop", "__tostring", "__eq", "__len"};
constexpr int Member_count = static_cast<int>(sizeof(Members) / sizeof(Members[0]));

void push_handle(input& in)
{
    switch (in.byte() % 10) {
    case 0:
        lua_getglobal(L, "gr");
        break;
    case 1: {
        lua_getglobal(L, "gr");
        static const char* const subs[] = {"Cameras", "Fonts", "PostEffects"};
        lua_getfield(L, -1, subs[in.byte() % 3]);
        lua_remove(L, -2);
        break;
    }
    case 2: {
        static const int* const handles[] = {&Image, &Target};
        const int pick = in.byte() % 4;
        const int handle = pick < 2 ? *handles[pick] : (pick == 2 ? -1 : static_cast<int8_t>(in.byte()));
        ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(handle)));
        break;
    }
    case 3:
        if (in.byte() & 1) {
            ade_args_push(L, "o", l_Camera().wrap_value(camera_create("fuzz")));
        } else {
            ade_args_push(L, "o", l_Camera().wrap_value(camera_handle(static_cast<int8_t>(in.byte()), in.byte())));
        }
        break;
    case 4: {
        particle_h handle;
        if (in.byte() & 1) {
            particle_spawn_info info;
            particle_spawn_info_defaults(&info);
            info.type = PARTICLE_DEBUG;
            info.lifetime = 1.0f;
            info.rad = 1.0f;
            handle.part = particle_spawn_persistent(info);
        }
        ade_args_push(L, "o", l_Particle().wrap_value(handle));
        break;
    }
    case 5:
        ade_args_push(L, "o", l_Streaminganim().wrap_value(streaminganim_h()));
        break;
    case 6:
        ade_args_push(L, "o", l_MoviePlayer().wrap_value(movie_player_h()));
        break;
    case 7:
        ade_args_push(L, "o", l_Font().wrap_value(font_h()));
        break;
    case 8:
        ade_args_push(L, "o", l_Model().wrap_value(model_h(static_cast<int8_t>(in.byte()), nullptr)));
        break;
    default:
        ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
        break;
    }
}

void push_value(input& in)
{
    switch (in.byte() % 11) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, in.byte() & 1);
        break;
    case 2:
        lua_pushnumber(L, in.number());
        break;
    case 3:
        lua_pushnumber(L, static_cast<int16_t>(in.byte() | (in.byte() << 8)));
        break;
    case 4: {
        // Texts around the name fields and the line buffer as well.
        const std::size_t length = in.byte() & 1 ? in.byte() % 48 : 500 + in.byte() % 24;
        const std::string text = length < 48 ? in.bytes(length) : std::string(length, 'm');
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case 5:
        Ade_services.push_enumeration(L, in.byte() % 100 - 5, true);
        break;
    case 6: {
        const vec3d v{{{in.number(), in.number(), in.number()}}};
        ade_args_push(L, "o", l_Vector().wrap_value(v));
        break;
    }
    case 7: {
        const euler_angles a{in.number(), in.number(), in.number()};
        ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(a)));
        break;
    }
    case 8: {
        const std::int64_t span = in.raw<std::int64_t>();
        ade_args_push(L, "o", l_TimeSpan().wrap_value(span));
        break;
    }
    default:
        push_handle(in);
        break;
    }
}

const char* const Helpers = "function read(h, k) return h[k] end "
                            "function assign(h, k, v) h[k] = v end "
                            "function call(h, k, ...) return h[k](h, ...) end "
                            "function libcall(h, k, ...) return h[k](...) end "
                            "function index(h, k) return h[k] end "
                            "function length(h) return #h end";

void run_one(input& in)
{
    const uint8_t mode = in.byte() % 6;
    static const char* const helper_names[] = {"read", "assign", "call", "libcall", "index", "length"};
    lua_getglobal(L, helper_names[mode]);
    push_handle(in);
    int args = 1;
    if (mode <= 3) {
        lua_pushstring(L, Members[in.byte() % Member_count]);
        ++args;
    } else if (mode == 4) {
        push_value(in);
        ++args;
    }
    const int extra = mode == 0 || mode >= 4 ? 0 : (mode == 1 ? 1 : in.byte() % 8);
    for (int i = 0; i < extra; ++i) {
        push_value(in);
        ++args;
    }
    lua_pcall(L, args, 0, 0);
    lua_settop(L, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.png", "interface");
    // Script error reports are answered, not fatal.
    fuzz::answer_boxes_with_continue();
    Cmdline_noninteractive = false;
    Recorder = new kest::testing::GrRecorder(640, 480);
    // Render targets as the OpenGL back end makes them, of a size it can hold.
    gr_screen.op_bm_make_render_target = [](int, int* w, int* h, int*, int* levels, int) {
        *w = std::min(*w, 4096);
        *h = std::min(*h, 4096);
        *levels = 1;
        return 1;
    };
    gr_screen.op_bm_set_render_target = [](int, int) { return 1; };
    uniform_buffer_manager = std::make_unique<UniformBufferManager>();
    graphics::paths::PathRenderer::init();
    bm_graphics_interface graphics;
    graphics.record = &gr_screen;
    bm_set_graphics_interface(graphics);
    bm_init();
    Image = bm_create_from_pixels(32, 16, 8, Image_pixels.data());
    Target = bm_new_render_target(32, 32, BMP_FLAG_RENDER_TARGET_DYNAMIC);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    L = fuzz::renew_script_state(L, Helpers);
    input in(data, size);
    for (int calls = 0; calls < 8 && !in.empty(); ++calls) {
        run_one(in);
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    // What one input made goes with it: the screen, cameras and particles.
    if (gr_screen.render_target != -1) {
        bm_switch_render_target(-1, -1);
    }
    camera_reset_current();
    camera_clear_all();
    Persistent_particles.clear();
    Particles.clear();
    // Render targets stay when their values go: those the input made are
    // released here, and the image comes back when the input unloaded it.
    for (const auto& block : bm_blocks) {
        for (const bitmap_slot& slot : *block) {
            const bool target = slot.entry.type == BM_TYPE_RENDER_TARGET_STATIC ||
                                slot.entry.type == BM_TYPE_RENDER_TARGET_DYNAMIC;
            if (target && slot.entry.handle != Target) {
                bm_release(slot.entry.handle, true);
            }
        }
    }
    if (!bm_is_valid(Image)) {
        Image = bm_create_from_pixels(32, 16, 8, Image_pixels.data());
    }
    Recorder->clear();
    return 0;
}
