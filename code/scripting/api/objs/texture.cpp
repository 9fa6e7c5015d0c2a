#include "scripting/api/objs/texture.h"

#include "bmpman/bmpman.h"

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
    static const ade_obj<texture_handle> type("texture", "Texture handle");
    return type;
}

namespace {

// The entries' work comes with the graphics side of the script interface;
// until then each answers with no value. The destructor is the payload's own.
int texture_eq(lua_State*)
{
    return 0;
}

int texture_indexer(lua_State*)
{
    return 0;
}

int texture_is_valid(lua_State*)
{
    return 0;
}

int texture_unload(lua_State*)
{
    return 0;
}

int texture_destroy_render_target(lua_State*)
{
    return 0;
}

int texture_get_filename(lua_State*)
{
    return 0;
}

int texture_get_width(lua_State*)
{
    return 0;
}

int texture_get_height(lua_State*)
{
    return 0;
}

int texture_get_fps(lua_State*)
{
    return 0;
}

int texture_get_frames_left(lua_State*)
{
    return 0;
}

int texture_get_frame(lua_State*)
{
    return 0;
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
