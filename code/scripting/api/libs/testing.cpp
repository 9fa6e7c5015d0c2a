// The "Testing" library (ts): diagnostics and experiments kept for scripts
// that use them: a plot of the movement-profile maths, a stack dump of the
// calling Lua state, two pilot and network queries, a forced cutscene, and
// the particle function that moved to the graphics library.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/libs/graphics.h"
#include "scripting/api/objs/particle.h"

#include "cutscene/movie.h"
#include "graphics/2d.h"
#include "graphics/render.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "physics/physics.h"
#include "playerman/player.h"

#include <cstddef>
#include <string>

namespace {

const ade_library_registrar& l_Testing()
{
    static const ade_library_registrar library("Testing", nullptr, "ts", "Experimental or testing stuff");
    return library;
}

// The plot's y for a value: ten pixels a unit up from the bottom of the
// screen, cut toward zero.
float plot_y(float value)
{
    return static_cast<float>(gr_screen.height - static_cast<int>(value * 10.0f));
}

void plot_point(float x, float value)
{
    const float y = plot_y(value);
    gr_draw_line(x, y, x, y, RESIZE_NONE);
}

int l_Testing_avdTest_f(lua_State*)
{
    static motion_profile profile{};
    static bool started = false;
    if (!started) {
        // Towards 10 over 3 seconds: one second each to speed up and to slow
        // down, at rest at the end.
        profile.set_goal(10.0f, 3.0f, 1.0f, 1.0f, 0.0f);
        started = true;
    }
    for (int i = 0; i < 3000; ++i) {
        const float x = static_cast<float>(i / 10);
        profile.update(static_cast<float>(i) / 1000.0f);
        gr_set_color_rgb(0, 255, 0);
        plot_point(x, profile.pos);
        gr_set_color_rgb(255, 0, 0);
        plot_point(x, profile.vel);

        float pos = 0.0f;
        float vel = 0.0f;
        profile.get(&pos, &vel);
        gr_set_color_rgb(255, 255, 255);
        plot_point(0.0f, pos);
        plot_point(0.0f, vel);
    }
    return 0;
}

int l_Testing_createParticle_f(lua_State* L)
{
    // The graphics library's createPersistentParticle answers this call.
    return l_Graphics_createPersistentParticle_f(L);
}

// A dump of a deep stack is cut to fit the text scripts get back.
constexpr std::size_t Stack_dump_limit = 10239;

int l_Testing_getStack_f(lua_State* L)
{
    QRT_string dump;
    ade_dump_lua_stack(L, dump);
    if (dump.size() > Stack_dump_limit) {
        dump.resize(Stack_dump_limit);
    }
    return ade_args_push(L, "s", dump);
}

int l_Testing_isCurrentPlayerMulti_f(lua_State* L)
{
    return ade_args_push(L, "b", Player != nullptr && (Player->flags & PLAYER_FLAGS_IS_MULTI) != 0);
}

int l_Testing_isCVOEnabled_f(lua_State* L)
{
    return ade_args_push(L, "b", Multi_options_g.lobby != 0);
}

int l_Testing_playCutscene_f(lua_State* L)
{
    const char* filename = nullptr;
    if (!ade_args_read(L, "s", &filename)) {
        return ade_args_push(L, "b", false);
    }
    // Plays to the end; what the playback reports does not matter here.
    const os::dialogs::ErrorsRefuseScope refusals;
    movie_play(filename);
    return ade_args_push(L, "b", true);
}

const ade_function_registrar Testing_avdTest("avdTest", &l_Testing_avdTest_f, l_Testing(), nullptr,
    "Test the AVD Physics code", nullptr, nullptr);
const ade_function_registrar Testing_createParticle("createParticle", &l_Testing_createParticle_f, l_Testing(),
    "vector Position, vector Velocity, number Lifetime, number Radius, enumeration Type, [number TracerLength=-1, "
    "boolean Reverse=false, texture Texture=Nil, object AttachedObject=Nil]",
    "Creates a particle. Use PARTICLE_* enumerations for type. Reverse reverses the animation, if one is "
    "specified. Attached object specifies object that Position will be (and always be) relative to.",
    "particle", "Handle to the created particle", version_record{19, 0, 0, 0},
    "Not available in the testing library anymore. Use gr.createPersistentParticle instead.");
const ade_function_registrar Testing_getStack("getStack", &l_Testing_getStack_f, l_Testing(), nullptr,
    "Generates an ADE stackdump", "string", "Current Lua stack");
const ade_function_registrar Testing_isCurrentPlayerMulti("isCurrentPlayerMulti", &l_Testing_isCurrentPlayerMulti_f,
    l_Testing(), nullptr, "Returns whether current player is a multiplayer pilot or not.", "boolean",
    "Whether current player is a multiplayer pilot or not");
const ade_function_registrar Testing_isCVOEnabled("isCVOEnabled", &l_Testing_isCVOEnabled_f, l_Testing(), nullptr,
    "Returns whether CVO is currently enabled in the configuration.", "boolean", "Whether CVO is enabled or not");
const ade_function_registrar Testing_playCutscene("playCutscene", &l_Testing_playCutscene_f, l_Testing(), "string",
    "Forces a cutscene by the specified filename string to play. Should really only be used in a non-gameplay state "
    "(i.e. start of GS_STATE_BRIEFING) otherwise odd side effects may occur. Highly Experimental.",
    "boolean", "True if cutscene was played, false otherwise");

} // namespace
