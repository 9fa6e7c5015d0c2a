// Scripts' calls on the Graphics library and the handles it hands out, with
// arbitrary arguments: the input picks the library, a sub-library or a handle
// (textures of a still image, of a render target and invalid ones, cameras,
// particles, streaming animations and movie players, valid and not), a member
// by name, whether it is read, called or assigned, and the values handed over
// (numbers, texts of any length, booleans, nil, enumerations, vectors,
// orientations, handles of every kind). Or the script writes bytes of the
// input into a file of the data folder (an animation, an EFF descriptor or
// one of its frames, an image of each kind) and loads it as a texture, an
// animation or a stream, which it plays, draws and measures; the pixels are
// locked at each depth as a back end that draws them does. Drawing goes to
// the recording back end with the path renderer running, as after the
// program's graphics start. Script error reports are answered with Continue;
// a fatal report ends the run.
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
#include "parse/string_utils.h"
#include "particle/particle.h"

#include <lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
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

const char* const Helpers =
    "function read(h, k) return h[k] end "
    "function assign(h, k, v) h[k] = v end "
    "function call(h, k, ...) return h[k](h, ...) end "
    "function libcall(h, k, ...) return h[k](...) end "
    "function index(h, k) return h[k] end "
    "function length(h) return #h end "
    "function put(name, bytes) local f = cf.openFile(name, 'wb', 'data') f:write(bytes) f:close() end "
    "function drop(name) cf.deleteFile(name, 'data') end "
    "function load_written(how, flags) "
    "  if how == 0 then local t = gr.loadTexture('fz', flags % 2 == 1, true) "
    "    gr.drawImage(t, 0, 0) gr.drawMonochromeImage(t, 0, 0) return t:getFPS(), t:getFramesLeft() "
    "  elseif how == 1 then local a = gr.loadStreamingAnim('fz', flags % 2 == 1, flags % 4 >= 2, false, "
    "      flags % 8 >= 4, flags % 16 >= 8) "
    "    for i = 1, 3 do a:process(0, 0) end a:preload() a:unload() "
    "  else return gr.getImageWidth('fz'), gr.getImageHeight('fz') end "
    "end";

// The files a written input may be: the name a load finds first by its kind,
// and the frames of an EFF descriptor.
const char* const Written_names[] = {"fz.eff", "fz.ani", "fz.png", "fz.tga", "fz.pcx", "fz.jpg", "fz.dds",
    "fz_0000.png", "fz_0000.tga", "fz_0001.tga", "fz_0000.pcx", "fz_0000.dds"};
constexpr int Written_name_count = static_cast<int>(sizeof(Written_names) / sizeof(Written_names[0]));

// What a load of a written file left: the bitmaps named after it go however
// often they were loaded (once locked at each depth, as a back end drawing
// them locks them), and the files, so that the next input finds none.
void forget_written_files()
{
    for (const auto& block : bm_blocks) {
        for (const bitmap_slot& slot : *block) {
            const bitmap_slot_entry& entry = slot.entry;
            if (entry.type == BM_TYPE_NONE || strnicmp_ascii(entry.filename, "fz", 2) != 0 ||
                (bm_is_anim(&entry) && entry.info.ani.first_frame != entry.handle)) {
                continue;
            }
            const int handle = entry.handle;
            for (const auto& [bpp, flags] : {std::pair<int, ushort>{32, BMP_TEX_OTHER}, {16, BMP_TEX_XPARENT},
                     {8, BMP_AABITMAP}}) {
                if (bm_lock(handle, bpp, flags) != nullptr) {
                    bm_release_lock(handle);
                }
                bm_unload_pixels(handle, true);
            }
            for (int i = 0; i < 1000 && bm_is_valid(handle); ++i) {
                bm_release(handle);
            }
        }
    }
    for (const char* name : Written_names) {
        lua_getglobal(L, "drop");
        lua_pushstring(L, name);
        lua_pcall(L, 1, 0, 0);
    }
}

// The script writes up to 4 kB of the input into one of the names (twice for
// an EFF descriptor and a frame of it) and loads it.
void load_written_file(input& in)
{
    const int files = 1 + in.byte() % 3;
    for (int f = 0; f < files; ++f) {
        const char* name = Written_names[in.byte() % Written_name_count];
        const std::size_t length = (in.byte() | (in.byte() << 8)) % 4096;
        const std::string bytes = in.bytes(length);
        lua_getglobal(L, "put");
        lua_pushstring(L, name);
        lua_pushlstring(L, bytes.data(), bytes.size());
        lua_pcall(L, 2, 0, 0);
    }
    lua_getglobal(L, "load_written");
    lua_pushinteger(L, in.byte() % 3);
    lua_pushinteger(L, in.byte());
    lua_pcall(L, 2, 0, 0);
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    forget_written_files();
}

void run_one(input& in)
{
    const uint8_t mode = in.byte() % 7;
    if (mode == 6) {
        load_written_file(in);
        return;
    }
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
    // As in the editor: a parse error in a written descriptor is an error.
    Cmdline_noparseerrors = false;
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
