#include "scripting/api/objs/streaminganim.h"

#include "cutscene/player.h"

streaminganim_h::~streaminganim_h() = default;

const ade_obj<streaminganim_h>& l_Streaminganim()
{
    static const ade_obj<streaminganim_h> type("streaminganim", "Streaming Animation handle");
    return type;
}

const ade_obj<movie_player_h>& l_MoviePlayer()
{
    static const ade_obj<movie_player_h> type("movie_player", "A movie player instance");
    return type;
}

namespace {

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
int streaminganim_loop(lua_State*)
{
    return 0;
}

int streaminganim_pause(lua_State*)
{
    return 0;
}

int streaminganim_reverse(lua_State*)
{
    return 0;
}

int streaminganim_grayscale(lua_State*)
{
    return 0;
}

int streaminganim_get_filename(lua_State*)
{
    return 0;
}

int streaminganim_get_frame_count(lua_State*)
{
    return 0;
}

int streaminganim_get_frame_index(lua_State*)
{
    return 0;
}

int streaminganim_get_height(lua_State*)
{
    return 0;
}

int streaminganim_get_width(lua_State*)
{
    return 0;
}

int streaminganim_is_valid(lua_State*)
{
    return 0;
}

int streaminganim_preload(lua_State*)
{
    return 0;
}

int streaminganim_process(lua_State*)
{
    return 0;
}

int streaminganim_reset(lua_State*)
{
    return 0;
}

int streaminganim_time_left(lua_State*)
{
    return 0;
}

int streaminganim_unload(lua_State*)
{
    return 0;
}

int movie_player_width(lua_State*)
{
    return 0;
}

int movie_player_height(lua_State*)
{
    return 0;
}

int movie_player_fps(lua_State*)
{
    return 0;
}

int movie_player_update(lua_State*)
{
    return 0;
}

int movie_player_is_playback_ready(lua_State*)
{
    return 0;
}

int movie_player_draw_movie(lua_State*)
{
    return 0;
}

int movie_player_stop(lua_State*)
{
    return 0;
}

int movie_player_is_valid(lua_State*)
{
    return 0;
}

const ade_virtvar_registrar Streaminganim_Loop("Loop", &streaminganim_loop, l_Streaminganim(), "[boolean loop]",
    "Make the streaming animation loop.",
    "boolean", "Is the animation looping, or nil if anim invalid");
const ade_virtvar_registrar Streaminganim_Pause("Pause", &streaminganim_pause, l_Streaminganim(), "[boolean pause]",
    "Pause the streaming animation.",
    "boolean", "Is the animation paused, or nil if anim invalid");
const ade_virtvar_registrar Streaminganim_Reverse("Reverse", &streaminganim_reverse, l_Streaminganim(), "[boolean reverse]",
    "Make the streaming animation play in reverse.",
    "boolean", "Is the animation playing in reverse, or nil if anim invalid");
const ade_virtvar_registrar Streaminganim_Grayscale("Grayscale", &streaminganim_grayscale, l_Streaminganim(), "[boolean flag]",
    "Whether the streaming animation is drawn as grayscale multiplied by the current color (the HUD method).",
    "boolean", "Boolean flag");
const ade_function_registrar Streaminganim_getFilename("getFilename", &streaminganim_get_filename, l_Streaminganim(), nullptr,
    "Get the filename of the animation",
    "string", "Filename or nil if invalid");
const ade_function_registrar Streaminganim_getFrameCount("getFrameCount", &streaminganim_get_frame_count, l_Streaminganim(), nullptr,
    "Get the number of frames in the animation.",
    "number", "Total number of frames");
const ade_function_registrar Streaminganim_getFrameIndex("getFrameIndex", &streaminganim_get_frame_index, l_Streaminganim(), nullptr,
    "Get the current frame index of the animation",
    "number", "Current frame index");
const ade_function_registrar Streaminganim_getHeight("getHeight", &streaminganim_get_height, l_Streaminganim(), nullptr,
    "Get the height of the animation in pixels",
    "number", "Height or nil if invalid");
const ade_function_registrar Streaminganim_getWidth("getWidth", &streaminganim_get_width, l_Streaminganim(), nullptr,
    "Get the width of the animation in pixels",
    "number", "Width or nil if invalid");
const ade_function_registrar Streaminganim_isValid("isValid", &streaminganim_is_valid, l_Streaminganim(), nullptr,
    "Detects whether handle is valid",
    "boolean", "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Streaminganim_preload("preload", &streaminganim_preload, l_Streaminganim(), nullptr,
    "Load all apng animations into memory, enabling apng frame cache if not already enabled",
    "boolean", "true if preload was successful, nil if a syntax/type error occurs");
const ade_function_registrar Streaminganim_process("process", &streaminganim_process, l_Streaminganim(), "[number x1, number y1, number x2, number y2, number u0, number v0, number u1, number v1, number alpha, boolean draw]",
    "Processes a streaming animation, including selecting the correct frame & drawing it.",
    "boolean", "True if processing was successful, otherwise nil");
const ade_function_registrar Streaminganim_reset("reset", &streaminganim_reset, l_Streaminganim(), nullptr,
    "Reset a streaming animation back to its 1st frame",
    "boolean", "True if successful, otherwise nil");
const ade_function_registrar Streaminganim_timeLeft("timeLeft", &streaminganim_time_left, l_Streaminganim(), nullptr,
    "Get the amount of time left in the animation, in seconds",
    "number", "Time left in secs or nil if invalid");
const ade_function_registrar Streaminganim_unload("unload", &streaminganim_unload, l_Streaminganim(), nullptr,
    "Unloads a streaming animation from memory",
    nullptr, nullptr);
const ade_virtvar_registrar MoviePlayer_Width("Width", &movie_player_width, l_MoviePlayer(), "number",
    "Determines the width in pixels of this movie <b>Read-only</b>",
    "number", "The width of the movie or -1 if handle is invalid");
const ade_virtvar_registrar MoviePlayer_Height("Height", &movie_player_height, l_MoviePlayer(), "number",
    "Determines the height in pixels of this movie <b>Read-only</b>",
    "number", "The height of the movie or -1 if handle is invalid");
const ade_virtvar_registrar MoviePlayer_FPS("FPS", &movie_player_fps, l_MoviePlayer(), "number",
    "Determines the frames per second of this movie <b>Read-only</b>",
    "number", "The FPS of the movie or -1 if handle is invalid");
const ade_function_registrar MoviePlayer_update("update", &movie_player_update, l_MoviePlayer(), "timespan step_time",
    "Updates the current state of the movie and moves the internal timer forward by the specified time span.",
    "boolean", "true if there is more to display, false otherwise");
const ade_function_registrar MoviePlayer_isPlaybackReady("isPlaybackReady", &movie_player_is_playback_ready, l_MoviePlayer(), nullptr,
    "Determines if the player is ready to display the movie. Since the movie frames are loaded asynchronously there is a short delay between the creation of a player and when it is possible to start displaying the movie. This function can be used to determine if playback is possible at the moment.",
    "boolean", "true if playback is ready, false otherwise");
const ade_function_registrar MoviePlayer_drawMovie("drawMovie", &movie_player_draw_movie, l_MoviePlayer(), "number x1, number y1, [number x2, number y2]",
    "Draws the current frame of the movie at the specified coordinates.",
    nullptr, "Returns nothing");
const ade_function_registrar MoviePlayer_stop("stop", &movie_player_stop, l_MoviePlayer(), nullptr,
    "Explicitly stops playback. This function should be called when the player isn't needed anymore to free up some resources.",
    nullptr, "Returns nothing");
const ade_function_registrar MoviePlayer_isValid("isValid", &movie_player_is_valid, l_MoviePlayer(), nullptr,
    "Determines if this handle is valid",
    "boolean", "true if valid, false otherwise");

} // namespace
