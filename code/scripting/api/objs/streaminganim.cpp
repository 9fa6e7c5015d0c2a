/*
 * Lets scripts step and draw animation files and show movies through two kinds of handle that own
 * what they hold. Members reach the handle's payload in place, so a direction flag or frame set by
 * one call is what the next call finds. The process entry advances an animation by the game's
 * frame time and then draws it, down one of two paths chosen by use_hud_color. A movie instead
 * moves forward by the time span the script passes to update, and drawMovie shows the frame the
 * player has at that point.
 */
#include "scripting/api/objs/streaminganim.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/timestamp.h"
#include "scripting/api/pixels_local.h"

#include "bmpman/bmpman.h"
#include "cutscene/player.h"
#include "graphics/2d.h"
#include "graphics/render.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "pngutils/apngreader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

streaminganim_h::streaminganim_h(const char* filename)
{
    generic_animation_init(&ga, filename);
}

// The source is set up as a fresh record after the move because its destructor still runs and
// unloads whatever the record describes.
streaminganim_h::streaminganim_h(streaminganim_h&& other) noexcept : ga(std::move(other.ga))
{
    generic_animation_init(&other.ga);
}

streaminganim_h& streaminganim_h::operator=(streaminganim_h&& other) noexcept
{
    if (this != &other) {
        // What this value held is unloaded before it is overwritten, since no other record would
        // be left to release it. The self-assignment test matters for the same reason: without it
        // the animation would be unloaded and then moved onto itself.
        generic_animation_unload(&ga);
        ga = std::move(other.ga);
        generic_animation_init(&other.ga);
    }
    return *this;
}

streaminganim_h::~streaminganim_h()
{
    generic_animation_unload(&ga);
}

// The header only forward-declares MoviePlayer, and a unique_ptr needs the complete type wherever
// it may destroy its object. These members are therefore defined here, where cutscene/player.h is
// included; defaulting them in the header would not compile for its other users.
movie_player_h::movie_player_h() = default;
movie_player_h::movie_player_h(std::unique_ptr<cutscene::MoviePlayer>&& p) : player(std::move(p)) {}
movie_player_h::movie_player_h(movie_player_h&&) noexcept = default;
movie_player_h& movie_player_h::operator=(movie_player_h&&) noexcept = default;
movie_player_h::~movie_player_h() = default;

const ade_obj<streaminganim_h>& l_Streaminganim()
{
    // A function-local static is built on the first call, so the registrars below, which call this
    // while globals are being constructed, get a finished type whatever the order of construction.
    static const ade_obj<streaminganim_h> type("streaminganim", "Streaming Animation handle");
    return type;
}

const ade_obj<movie_player_h>& l_MoviePlayer()
{
    static const ade_obj<movie_player_h> type("movie_player", "A movie player instance");
    return type;
}

namespace {

// The animation a member is called on (in place), with the rest of the
// arguments; null when the reading failed.
template <typename... Rest>
streaminganim_h* read_anim(lua_State* L, const char* fmt, Rest&&... rest)
{
    streaminganim_h* sa = nullptr;
    // Arguments after the bar in the format may be absent, so callers give their variables
    // defaults before calling. The null result covers only a failed read; callers still test
    // isValid where they need a loaded animation.
    if (!ade_args_read(L, fmt, l_Streaminganim().pointer_target(&sa), std::forward<Rest>(rest)...)) {
        return nullptr;
    }
    return sa;
}

// Loop, Pause and Reverse: a flag of the direction bits, set (or, for Loop,
// cleared) by assigning true. Reads whether the property holds.
int anim_direction_flag(lua_State* L, ubyte flag, bool flag_means_true)
{
    // The flag_means_true argument turns a bit into a property. Loop = true arrives with false
    // there, so the no-loop bit is cleared, and the read finds the bit clear and gives true. Pause
    // = true arrives with true there and sets its bit. Only the one bit changes, so pausing a
    // reversed animation leaves it reversed.
    bool value = false;
    streaminganim_h* sa = read_anim(L, "o|b", &value);
    if (sa == nullptr || !sa->isValid()) {
        return 0;
    }
    if (ade_setting(L)) {
        if (value == flag_means_true) {
            sa->ga.direction |= flag;
        } else {
            sa->ga.direction &= static_cast<ubyte>(~flag);
        }
    }
    return ade_args_push(L, "b", ((sa->ga.direction & flag) != 0) == flag_means_true);
}

int streaminganim_loop(lua_State* L)
{
    return anim_direction_flag(L, GA_FLAG_NO_LOOP, false);
}

int streaminganim_pause(lua_State* L)
{
    return anim_direction_flag(L, GA_FLAG_PAUSED, true);
}

int streaminganim_reverse(lua_State* L)
{
    return anim_direction_flag(L, GA_FLAG_REVERSE, true);
}

int streaminganim_grayscale(lua_State* L)
{
    bool value = false;
    streaminganim_h* sa = read_anim(L, "o|b", &value);
    // Passing this test means the animation already has frames, so an assignment that gets further
    // is too late. It is reported, and the unchanged setting is pushed.
    if (sa == nullptr || !sa->isValid()) {
        return 0;
    }
    if (ade_setting(L)) {
        // The frames' bitmaps were made for the way they are drawn.
        report_lua_error(L, "This variable can only be set before the anim is loaded.");
    }
    return ade_args_push(L, "b", sa->ga.use_hud_color);
}

int streaminganim_get_filename(lua_State* L)
{
    streaminganim_h* sa = read_anim(L, "o");
    if (sa == nullptr || !sa->isValid()) {
        return 0;
    }
    return ade_args_push(L, "s", sa->ga.filename);
}

int streaminganim_get_frame_count(lua_State* L)
{
    streaminganim_h* sa = read_anim(L, "o");
    if (sa == nullptr || !sa->isValid()) {
        return 0;
    }
    return ade_args_push(L, "i", sa->ga.num_frames);
}

int streaminganim_get_frame_index(lua_State* L)
{
    streaminganim_h* sa = read_anim(L, "o");
    // Scripts count frames from 1: with 10 frames, current_frame 0 reads as 1 and 9 reads as 10. A
    // current_frame outside the animation gives nil instead of a number the script might use as an
    // index.
    if (sa == nullptr || !sa->isValid() || sa->ga.current_frame < 0 || sa->ga.current_frame >= sa->ga.num_frames) {
        return 0;
    }
    return ade_args_push(L, "i", sa->ga.current_frame + 1);
}

int streaminganim_get_height(lua_State* L)
{
    streaminganim_h* sa = read_anim(L, "o");
    if (sa == nullptr || !sa->isValid()) {
        return 0;
    }
    return ade_args_push(L, "i", sa->ga.height);
}

int streaminganim_get_width(lua_State* L)
{
    streaminganim_h* sa = read_anim(L, "o");
    if (sa == nullptr || !sa->isValid()) {
        return 0;
    }
    return ade_args_push(L, "i", sa->ga.width);
}

int streaminganim_is_valid(lua_State* L)
{
    streaminganim_h* sa = read_anim(L, "o");
    // Nil means the argument was no such handle; a handle whose animation was never loaded gives
    // false.
    if (sa == nullptr) {
        return 0;
    }
    return ade_args_push(L, "b", sa->isValid());
}

int streaminganim_preload(lua_State* L)
{
    streaminganim_h* sa = read_anim(L, "o");
    // Only a PNG animation with a reader can be preloaded; other types give nil, which a script
    // sees as a failed preload.
    if (sa == nullptr || sa->ga.type != BM_TYPE_PNG || !sa->ga.png_reader) {
        return 0;
    }
    try {
        // Every remaining frame lands in the reader's cache; the reader then
        // starts over at its first frame.
        sa->ga.png_reader->load_all_frames();
    } catch (const apng::ApngException& e) {
        // The exception is turned into a script error here because it must not travel on through
        // the Lua interpreter that called this function.
        report_lua_error(L, "%s", e.what());
        return 0;
    }
    return ade_args_push(L, "b", true);
}

// The grayscale way of drawing: the frame is a coverage bitmap in the current
// colour, scaled by drawing it in a base resolution of the screen divided by
// the scale.
void process_grayscale(generic_animation& ga, int x1, int y1, int x2, int y2, bool x2_given, bool y2_given)
{
    const float frametime = Frame_time_seconds;
    const int width = x2_given ? x2 - x1 : ga.width;
    const int height = y2_given ? y2 - y1 : ga.height;
    // Time moves on before the size test below, so an animation drawn at zero size keeps running
    // and shows the right frame once it has a size again.
    if (ga.type == BM_TYPE_PNG) {
        generic_animation_apng_frame(&ga, frametime, 1.0f);
    } else {
        generic_animation_advance(&ga, frametime);
    }
    ga.previous_frame = ga.current_frame;
    // Nothing to draw into: a scale of 0 (or a mirrored one) has no base
    // resolution.
    if (width <= 0 || height <= 0 || ga.width <= 0 || ga.height <= 0) {
        return;
    }
    // The bitmap is scaled by changing the resolution it is drawn in. An animation 100 wide drawn
    // 200 wide has scale 2, so a 1920-wide screen gets a base width of 960. A start of x1 = 300 is
    // passed as 150, and stretching back to the screen puts it at 300 again with the image 200
    // wide.
    const float scale_x = static_cast<float>(width) / static_cast<float>(ga.width);
    const float scale_y = static_cast<float>(height) / static_cast<float>(ga.height);
    gr_set_base_resolution_scale(static_cast<int>(std::lround(static_cast<float>(gr_screen.width) / scale_x)),
        static_cast<int>(std::lround(static_cast<float>(gr_screen.height) / scale_y)), -1, -1, gr_screen.width,
        gr_screen.height, gr_screen.center_width, gr_screen.center_height, false);
    gr_draw_aa_bitmap(static_cast<int>(std::lround(static_cast<float>(x1) / scale_x)),
        static_cast<int>(std::lround(static_cast<float>(y1) / scale_y)), RESIZE_STRETCH);
    // Must follow the draw on every path that set the scale; otherwise whatever is drawn next
    // would be stretched as well.
    gr_restore_base_resolution_scale();
}

int streaminganim_process(lua_State* L)
{
    // Zero and small negative numbers are usable coordinates, so an omitted end is marked with the
    // lowest int instead.
    constexpr int not_given = std::numeric_limits<int>::min();
    int x1 = 0;
    int y1 = 0;
    int x2 = not_given;
    int y2 = not_given;
    generic_extras extras;
    // Set before the arguments are read, since draw comes last and is usually left out.
    extras.draw = true;
    streaminganim_h* sa = read_anim(L, "o|iiiifffffb", &x1, &y1, &x2, &y2, &extras.u_start, &extras.v_start,
        &extras.u_end, &extras.v_end, &extras.alpha, &extras.draw);
    if (sa == nullptr || !sa->isValid()) {
        return 0;
    }
    // The start is always a position (a script's -inf reads as the value that
    // marks an end not given).
    const bool x2_given = x2 != not_given;
    const bool y2_given = y2 != not_given;
    // Whether an end was given was decided from the raw numbers above. Only given ends go through
    // script_pixel, so the marker value never enters the coordinate arithmetic.
    script_pixels({&x1, &y1});
    x2 = x2_given ? script_pixel(x2) : x2;
    y2 = y2_given ? script_pixel(y2) : y2;
    generic_animation& ga = sa->ga;
    if (ga.use_hud_color) {
        process_grayscale(ga, x1, y1, x2, y2, x2_given, y2_given);
        return ade_args_push(L, "b", true);
    }
    // An end point becomes a size: x1 = 100 and x2 = 356 give a width of 256. Without x2 the
    // animation keeps its own width, and the height is decided separately, so a script may give
    // only x2.
    extras.width = x2_given ? x2 - x1 : ga.width;
    extras.height = y2_given ? y2 - y1 : ga.height;
    generic_animation_render(&ga, x1, y1, Frame_time_seconds, &extras);
    return ade_args_push(L, "b", true);
}

int streaminganim_reset(lua_State* L)
{
    streaminganim_h* sa = read_anim(L, "o");
    if (sa == nullptr) {
        return 0;
    }
    generic_animation& ga = sa->ga;
    // The reader is rewound before the record is changed. If that fails, the frame number and
    // times keep their old values and the script gets nil. An animation without a reader only has
    // its record reset.
    if (ga.png_reader) {
        try {
            ga.png_reader->goto_start();
        } catch (const apng::ApngException& e) {
            report_lua_error(L, "%s", e.what());
            return 0;
        }
    }
    ga.current_frame = 0;
    ga.anim_time = 0.0f;
    ga.previous_frame_time = 0.0f;
    return ade_args_push(L, "b", true);
}

int streaminganim_time_left(lua_State* L)
{
    streaminganim_h* sa = read_anim(L, "o");
    if (sa == nullptr || !sa->isValid()) {
        return 0;
    }
    const generic_animation& ga = sa->ga;
    // In reverse the time runs down towards 0, so anim_time itself is what is left. With a total
    // of 3.0 and anim_time at 1.0, 2.0 seconds remain forwards and 1.0 in reverse. The clamp below
    // covers an anim_time that has passed the end.
    float left = (ga.direction & GA_FLAG_REVERSE) != 0 ? ga.anim_time : ga.total_time - ga.anim_time;
    if (left < 0.0f) {
        left = 0.0f;
    }
    return ade_args_push(L, "f", left);
}

int streaminganim_unload(lua_State* L)
{
    streaminganim_h* sa = read_anim(L, "o");
    if (sa != nullptr) {
        // The script keeps its handle after this, and the destructor later calls the same unload
        // on the same record, so generic_animation_unload has to accept a record it has already
        // unloaded.
        generic_animation_unload(&sa->ga);
    }
    return 0;
}

movie_player_h* read_movie(lua_State* L)
{
    movie_player_h* mp = nullptr;
    // A null result means the argument was not a movie handle. A handle without a player still
    // comes back, so callers check isValid as well.
    if (!ade_args_read(L, "o", l_MoviePlayer().pointer_target(&mp))) {
        return nullptr;
    }
    return mp;
}

// Width, Height and FPS: read-only; an assignment is reported and the value
// pushed all the same.
int movie_player_read_only(lua_State* L, int (*value)(const cutscene::MovieInfo& info))
{
    // The callback picks the field, which lets three properties share one path for reading,
    // refusing and pushing. It is a plain function pointer, so the lambdas passed in must not
    // capture anything.
    movie_player_h* mp = nullptr;
    if (!ade_args_read(L, "o|*", l_MoviePlayer().pointer_target(&mp)) || mp == nullptr || !mp->isValid()) {
        return ade_args_push(L, "i", -1);
    }
    if (ade_setting(L)) {
        report_lua_error(L, "Tried to modify read-only member!");
    }
    return ade_args_push(L, "i", value(mp->player->getMovieProperties()));
}

int movie_player_width(lua_State* L)
{
    return movie_player_read_only(L, [](const cutscene::MovieInfo& info) { return static_cast<int>(info.width); });
}

int movie_player_height(lua_State* L)
{
    return movie_player_read_only(L, [](const cutscene::MovieInfo& info) { return static_cast<int>(info.height); });
}

int movie_player_fps(lua_State* L)
{
    // The value is pushed as an integer, so a fractional rate loses its fraction: 29.97 would read
    // as 29.
    return movie_player_read_only(L, [](const cutscene::MovieInfo& info) { return static_cast<int>(info.fps); });
}

int movie_player_update(lua_State* L)
{
    movie_player_h* mp = nullptr;
    std::int64_t step = 0;
    // Both arguments are required. The span counts nanoseconds and the player takes microseconds:
    // a step of 16,666,667 becomes 16,666, and the remainder below one microsecond is dropped.
    if (!ade_args_read(L, "oo", l_MoviePlayer().pointer_target(&mp), l_TimeSpan().value_target(&step)) ||
        mp == nullptr || !mp->isValid()) {
        return ade_args_push(L, "b", false);
    }
    // The movie clock only runs forward: a negative span would wrap around to
    // a jump past the movie's end.
    const std::uint64_t micros = step > 0 ? static_cast<std::uint64_t>(step / 1000) : 0;
    return ade_args_push(L, "b", mp->player->update(micros));
}

int movie_player_is_playback_ready(lua_State* L)
{
    movie_player_h* mp = read_movie(L);
    if (mp == nullptr || !mp->isValid()) {
        return ade_args_push(L, "b", false);
    }
    // A player that has begun playback counts as ready too, so the answer does not depend on what
    // isReady says once the movie is running.
    return ade_args_push(L, "b", mp->player->playbackStarted() || mp->player->isReady());
}

int movie_player_draw_movie(lua_State* L)
{
    movie_player_h* mp = nullptr;
    float x1 = 0.0f;
    float y1 = 0.0f;
    // The value -1 marks an end that was not given, so a script passing exactly -1 gets the
    // movie's own size. With x1 = 50 and a movie 640 wide, x2 becomes 690. Each axis is filled in
    // separately.
    float x2 = -1.0f;
    float y2 = -1.0f;
    if (!ade_args_read(L, "off|ff", l_MoviePlayer().pointer_target(&mp), &x1, &y1, &x2, &y2) || mp == nullptr ||
        !mp->isValid()) {
        return 0;
    }
    const cutscene::MovieInfo& info = mp->player->getMovieProperties();
    if (x2 == -1.0f) {
        x2 = x1 + static_cast<float>(info.width);
    }
    if (y2 == -1.0f) {
        y2 = y1 + static_cast<float>(info.height);
    }
    // Draws nothing while the player has no frame or no presenter.
    mp->player->draw(x1, y1, x2, y2);
    return 0;
}

int movie_player_stop(lua_State* L)
{
    movie_player_h* mp = read_movie(L);
    if (mp != nullptr && mp->isValid()) {
        // Only playback stops. The player stays in the handle, so isValid still gives true
        // afterwards, until the value is collected or moved from.
        mp->player->stopMovie();
    }
    return 0;
}

int movie_player_is_valid(lua_State* L)
{
    movie_player_h* mp = read_movie(L);
    // Unlike the animation's isValid, a failed read pushes false here, not nil.
    return ade_args_push(L, "b", mp != nullptr && mp->isValid());
}

// A virtvar's function is called for reading and for assigning, and ade_setting tells the two
// apart; the functions registered with ade_function_registrar are plain calls. The names in quotes
// are what scripts use, so changing one breaks scripts, while the C++ names are free to change.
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
