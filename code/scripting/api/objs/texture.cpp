/*
 * Gives Lua scripts the members of a texture value and decides when dropping such a value frees
 * its bitmap. A member reads its texture argument, tests it with isValid (the comparison does not)
 * and asks the bitmap manager, so no image data is kept here. Most members work on Lua's own value
 * in place, which runs no destructor when they return; the frame indexer works on a copy, whose
 * destructor does run. The registrars at the end attach the functions to the type that l_Texture
 * builds.
 */
#include "scripting/api/objs/texture.h"

#include "scripting/ade_args.h"

#include "bmpman/bmpman.h"
#include "osapi/dialogs.h"

// The order of the two tests matters: the slot's entry is read only once isValid has accepted the
// handle, so a value holding -1 reads no slot. With a load count of 0 the bitmap is released; with
// 1 or more it stays for whoever loaded it.
texture_handle::~texture_handle()
{
    if (isValid() && bm_get_entry(handle)->load_count < 1) {
        bm_release(handle, false);
    }
}

bool texture_handle::isValid() const
{
    // Checks the manager, the sign and the block before the slot is read.
    return bm_is_valid(handle);
}

const ade_obj<texture_handle>& l_Texture()
{
    // Local to the function, so the type is built at the first call. The registrars below can
    // therefore use it during static initialisation without relying on the order in which files
    // are initialised.
    static const ade_obj<texture_handle> type("texture", "Texture handle");
    return type;
}

namespace {

// The texture a member is called on, in place: reading it through a copy
// would apply the release rule to that copy.
texture_handle* self_texture(lua_State* L, const char* fmt)
{
    texture_handle* th = nullptr;
    // Callers need one test for two cases: the pointer is null after a failed read, and stays null
    // if the reader stored nothing.
    if (!ade_args_read(L, fmt, l_Texture().pointer_target(&th))) {
        return nullptr;
    }
    return th;
}

int texture_eq(lua_State* L)
{
    // Handles are compared, not images: two handles of the same picture are unequal, and two
    // values that both hold -1 are equal. Reading both operands in place keeps the release rule
    // out of a mere comparison.
    texture_handle* a = nullptr;
    texture_handle* b = nullptr;
    if (!ade_args_read(L, "oo", l_Texture().pointer_target(&a), l_Texture().pointer_target(&b)) || a == nullptr ||
        b == nullptr) {
        return 0;
    }
    return ade_args_push(L, "b", a->handle == b->handle);
}

int texture_indexer(lua_State* L)
{
    // A copy, as an assignment's third value is read and dropped: the release
    // rule applies to it when the call ends.
    texture_handle th;
    int frame = -1;
    int ignored = 0;
    if (!ade_args_read(L, "oi|i", l_Texture().value_target(&th), &frame, &ignored)) {
        return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle()));
    }
    // Scripts count frames from 1, so 0, negative numbers and the initial -1 all end here with an
    // invalid texture rather than an error.
    if (frame < 1 || !th.isValid()) {
        return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle()));
    }
    int num_frames = 0;
    // The manager returns the first frame's handle, whichever frame th names, so the index counts
    // from the start of the animation and not from th.
    const int first = bm_get_info(th.handle, nullptr, nullptr, nullptr, &num_frames);
    if (first < 0 || frame > num_frames) {
        return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle()));
    }
    // With a first handle of 40 and 12 frames, index 3 gives 40 + 3 - 1 = 42 and index 12 gives
    // 51, the last frame; 13 was turned away above.
    return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(first + frame - 1)));
}

int texture_is_valid(lua_State* L)
{
    texture_handle* th = self_texture(L, "o");
    if (th == nullptr) {
        return 0;
    }
    return ade_args_push(L, "b", th->isValid());
}

int texture_unload(lua_State* L)
{
    texture_handle* th = self_texture(L, "o");
    if (th == nullptr || !th->isValid()) {
        return 0;
    }
    // A refused release (a render target, a locked bitmap, loads elsewhere)
    // is the bitmap manager's to log; the value names nothing either way.
    bm_release(th->handle);
    // Clearing the handle in Lua's own value makes later calls on it see an invalid texture, and
    // leaves its destructor nothing to release a second time.
    th->handle = -1;
    return 0;
}

int texture_destroy_render_target(lua_State* L)
{
    texture_handle* th = self_texture(L, "o");
    if (th == nullptr || !th->isValid()) {
        return 0;
    }
    // A valid texture that is no render target is reported to the script, while an invalid one was
    // passed over silently above. Unlike unload, the value keeps its handle, so later calls on it
    // rely on isValid.
    if (bm_is_render_target(th->handle) != 0) {
        bm_release_rendertarget(th->handle);
    } else {
        report_lua_error(L, "Tried to destroy a render target of a non-renderable texture!");
    }
    return 0;
}

int texture_get_filename(lua_State* L)
{
    texture_handle* th = self_texture(L, "o");
    if (th == nullptr || !th->isValid()) {
        return ade_args_push(L, "s", "");
    }
    // Zero-filled first, so the buffer is a terminated string even if the manager writes nothing
    // into it.
    char filename[BM_FILENAME_LEN] = {};
    bm_get_filename(th->handle, filename);
    return ade_args_push(L, "s", filename);
}

// Width (want_width) or height from the bitmap manager; 0 for anything amiss.
int texture_size(lua_State* L, bool want_width)
{
    texture_handle* th = self_texture(L, "o");
    if (th == nullptr || !th->isValid()) {
        return ade_args_push(L, "i", 0);
    }
    int w = 0;
    int h = 0;
    // A negative result means the query failed, and then neither size may be used.
    if (bm_get_info(th->handle, &w, &h) < 0) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", want_width ? w : h);
}

int texture_get_width(lua_State* L)
{
    return texture_size(L, true);
}

int texture_get_height(lua_State* L)
{
    return texture_size(L, false);
}

int texture_get_fps(lua_State* L)
{
    texture_handle* th = self_texture(L, "o");
    if (th == nullptr || !th->isValid()) {
        return ade_args_push(L, "i", 0);
    }
    // The null arguments skip the values not wanted here; the rate is the sixth parameter, so its
    // place in the call matters.
    int fps = 0;
    if (bm_get_info(th->handle, nullptr, nullptr, nullptr, nullptr, &fps) < 0) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", fps);
}

int texture_get_frames_left(lua_State* L)
{
    texture_handle* th = self_texture(L, "o");
    if (th == nullptr || !th->isValid()) {
        return 0;
    }
    int num_frames = 0;
    if (bm_get_info(th->handle, nullptr, nullptr, nullptr, &num_frames) < 0) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", num_frames);
}

int texture_get_frame(lua_State* L)
{
    texture_handle* th = nullptr;
    float elapsed = 0.0f;
    // Looping is optional and stays off when the script leaves the argument out.
    bool loop = false;
    if (!ade_args_read(L, "of|b", l_Texture().pointer_target(&th), &elapsed, &loop) || th == nullptr ||
        !th->isValid()) {
        return 0;
    }
    // A still image's slot keeps no animation timing: it is its only frame.
    if (!bm_is_anim(bm_get_entry(th->handle))) {
        return ade_args_push(L, "i", 1);
    }
    // Timing is looked up from the first frame, so the answer does not depend on which frame the
    // handle names. The result counts from 0, and the + 1 makes it a number the indexer takes:
    // offset 4 is reported as frame 5.
    const int first = bm_get_info(th->handle);
    return ade_args_push(L, "i", bm_anim_frame_at_time(first, elapsed, 0.0f, loop) + 1);
}

const ade_function_registrar Texture_eq("__eq", &texture_eq, l_Texture(), "texture, texture",
    "Checks if two texture handles refer to the same texture", "boolean", "True if textures are equal");
const ade_indexer_registrar Texture_indexer(&texture_indexer, l_Texture(), "number",
    "Returns texture handle to specified frame number in current texture's animation.This means that [1] will "
    "always return the first frame in an animation, no matter what frame an animation is.You cannot change a "
    "texture animation frame.",
    "texture", "Texture handle, or invalid texture handle if index is invalid");
const ade_function_registrar Texture_is_valid("isValid", &texture_is_valid, l_Texture(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Texture_unload("unload", &texture_unload, l_Texture(), nullptr,
    "Unloads a texture from memory", nullptr, nullptr);
const ade_function_registrar Texture_destroy_render_target("destroyRenderTarget", &texture_destroy_render_target,
    l_Texture(), nullptr,
    "Destroys a texture's render target. Call this when done drawing to a texture, as it frees up resources.",
    nullptr, nullptr);
const ade_function_registrar Texture_get_filename("getFilename", &texture_get_filename, l_Texture(), nullptr,
    "Returns filename for texture", "string", "Filename, or empty string if handle is invalid");
const ade_function_registrar Texture_get_width("getWidth", &texture_get_width, l_Texture(), nullptr,
    "Gets texture width", "number", "Texture width, or 0 if handle is invalid");
const ade_function_registrar Texture_get_height("getHeight", &texture_get_height, l_Texture(), nullptr,
    "Gets texture height", "number", "Texture height, or 0 if handle is invalid");
const ade_function_registrar Texture_get_fps("getFPS", &texture_get_fps, l_Texture(), nullptr,
    "Gets frames-per-second of texture", "number", "Texture FPS, or 0 if handle is invalid");
const ade_function_registrar Texture_get_frames_left("getFramesLeft", &texture_get_frames_left, l_Texture(),
    nullptr, "Gets number of frames left, from handle's position in animation", "number",
    "Frames left, or 0 if handle is invalid");
const ade_function_registrar Texture_get_frame("getFrame", &texture_get_frame, l_Texture(),
    "number ElapsedTimeSeconds, [boolean Loop]",
    "Get the frame number from the elapsed time of the animation<br>The 1st argument is the time that has elapsed "
    "since the animation started<br>If 2nd argument is set to true, the animation is expected to loop when the "
    "elapsed time exceeds the duration of a single playback",
    "number", "Frame number");

} // namespace
