// Drawing the surroundings each frame, and the console commands and user
// option that tune it.

#include "starfield/starfield.h"
#include "starfield/supernova.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "globalincs/switches.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "graphics/paths/PathRenderer.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "nebula/neb2.h"
#include "options/OptionBuilder.h"
#include "render/3d.h"
#include "render/batching.h"
#include "systemvars/systemvars.h"
#include "tracing/categories.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Share of a star's movement since the last frame that its tail covers. starfield_star_tail scales
// the step by it, so 0.75 with a step of 0.02 gives a tail of 0.015.
float Star_tail = 0.75f;
// Upper limit on the step that counts towards a tail, so a fast turn does not stretch stars across
// the view. The longest tail is Star_tail times this, 0.03 with the defaults.
float Star_max_length = 0.04f;
int Star_flags = STAR_FLAG_TAIL | STAR_FLAG_DIM;
float Star_dim = 7800.0f;
float Star_cap = 75.0f;
// Suns that the last enabled call of starfield_draw_suns put on screen. A sun that lights the
// scene from outside the view is not counted.
int Suns_drawn = 0;
float Subspace_u_speed = 0.07f;
// Turns per second of the subspace models: at 0.05 a full turn takes 20 seconds. It must not go
// negative, because subspace_draw wraps its offset only above 1.
float Subspace_v_speed = 0.05f;
bool Motion_debris_enabled = true;

namespace {

// Has to lie between MOTION_DEBRIS_NEAR and MOTION_DEBRIS_FAR, here 50 between 14 and 60. Outside
// that band a new piece would be dropped at the end of the same pass that placed it.
constexpr float MOTION_DEBRIS_SPAWN_RADIUS = 50.0f;
constexpr float MOTION_DEBRIS_NEAR = 14.0f;
constexpr float MOTION_DEBRIS_FAR = 60.0f;
constexpr float MOTION_DEBRIS_DEPTH = 25.0f;
constexpr float SUN_RADIUS_FACTOR = 0.05f;
constexpr float TWO_PI = 6.2831853f;

// Ties the player's choice to Motion_debris_enabled, which starfield_draw_motion_debris tests on
// each call. The default here matches the variable's initial value, so change both together.
const auto Motion_debris_option =
    options::OptionSpec<bool>("Graphics.MotionDebris", "Motion Debris", "Controls whether motion debris are shown or not")
        .category("Graphics")
        .default_value(true)
        .importance(67)
        .bind_variable_at_start(&Motion_debris_enabled)
        .finish();

// ---- Subspace tunnel ----

int Subspace_model_inner = -1;
// A negative handle means not loaded yet. subspace_draw loads the models and the glow on first use
// and tries again on later calls while a handle stays negative.
int Subspace_model_outer = -1;
int Subspace_glow_bitmap = -1;
float Subspace_offset_u = 0.0f;
float Subspace_offset_u_inner = 0.0f;
float Subspace_offset_v = 0.0f;
float Subspace_glow_frame = 0.0f;

constexpr int SUBSPACE_GLOW_FRAMES = 15;
// subspace_draw steps through these in one second and turns the current entry into up to half a
// unit of extra glow radius. Keep as many values as SUBSPACE_GLOW_FRAMES, since a shorter list
// would be padded with zeros.
constexpr float Subspace_glow_flicker[SUBSPACE_GLOW_FRAMES] = {0.468225f, 0.168765f, 0.318945f, 0.292866f,
    0.553357f, 0.468225f, 0.180456f, 0.418465f, 0.489958f, 1.0f, 0.468225f, 0.59982f, 0.664718f, 0.294215f, 0.0f};

bool full_nebula()
{
    return The_mission.flags[Mission::Spec_Flags::Full_nebula];
}

// The frame of a definition's bitmap at this moment of the game clock.
int def_frame(const starfield_bitmap_def& def)
{
    // def.fps is a divisor of the clock, so it is the number of clock units one frame lasts, and 0
    // means no animation. With fps 50 and 4 frames, time 330 gives step 6, which wraps to frame 2
    // after def.bitmap.
    if (def.fps != 0 && def.frames > 0) {
        return def.bitmap + (stamp_now() / def.fps) % def.frames;
    }
    return def.bitmap;
}

// Debug group and trace scope of one drawing step.
class draw_scope {
public:
    // The trace member is built before the body pushes the debug group, and the destructor pops
    // the group before the member goes away. The group therefore lies inside the trace, and both
    // end on every return path of the drawing function.
    draw_scope(const char* group, const tracing_category& category) : m_trace(category)
    {
        gr_push_debug_group(group);
    }
    ~draw_scope() { gr_pop_debug_group(); }
    // A copy would pop the debug group a second time when it is destroyed, so copying is ruled
    // out.
    draw_scope(const draw_scope&) = delete;
    draw_scope& operator=(const draw_scope&) = delete;

private:
    trace_scope_guard m_trace;
};

// ---- Console ----

bool status_asked()
{
    return console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?");
}

void stars_macro(float tail, float dim, float cap, int flags)
{
    Star_tail = tail;
    Star_dim = dim;
    Star_cap = cap;
    Star_flags = flags;
    // The length limit is reset along with the values passed in, so a macro also undoes an earlier
    // "stars len".
    Star_max_length = 0.04f;
}

void stars_command()
{
    // Help and status are tried before the general word read, so these tokens do not reach the
    // keyword chain below and its unknown argument error.
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: stars keyword\nWhere keyword can be in the following forms:\n");
        console_printf("stars default   Resets stars to all default values\n");
        console_printf("stars num X     Sets number of stars to X.  Between 0 and %d.\n", MAX_STARS);
        console_printf("stars tail X    Where X is the percent of 'tail' between 0 and 1.0\n");
        console_printf("stars dim X     Where X is the amount stars dim between 0 and 255.0\n");
        console_printf("stars cap X     Where X is the cap of dimming between 0 and 255.\n");
        console_printf("stars len X     Where X is the cap of length.\n");
        console_printf("stars m0        Macro0. Old 'pixel type' crappy stars. flags=none\n");
        console_printf("stars m1        Macro1. (default) tail=.75, dim=20.0, cap=75.0, flags=dim,tail\n");
        console_printf("stars m2        Macro2. tail=.75, dim=20.0, cap=75.0, flags=dim,tail,aa\n");
        console_printf("stars flag X    Toggles flag X, where X is tail or dim or aa (aa=antialias)\n");
        console_printf("\nHINT: set cap to 0 to get dim rate and tail down, then use\n");
        console_printf("cap to keep the lines from going away when moving too fast.\n");
        console_printf("\nUse '? stars' to see current values.\n");
        return;
    }
    if (status_asked()) {
        console_printf("Num_stars: %d\n", Num_stars);
        console_printf("Tail: %.2f\n", static_cast<double>(Star_tail));
        console_printf("Dim : %.2f\n", static_cast<double>(Star_dim));
        console_printf("Cap : %.2f\n", static_cast<double>(Star_cap));
        console_printf("Max length: %.2f\n", static_cast<double>(Star_max_length));
        console_printf("Flags:\n");
        console_printf("  Tail : %s\n", (Star_flags & STAR_FLAG_TAIL) ? "On" : "");
        console_printf("  Dim  : %s\n", (Star_flags & STAR_FLAG_DIM) ? "On" : "");
        console_printf("  Antialias: %s\n", (Star_flags & STAR_FLAG_ANTIALIAS) ? "On" : "");
        console_printf("\nTHESE AREN'T SAVED TO DISK, SO IF YOU TWEAK\n");
        console_printf("THESE AND LIKE THEM, WRITE THEM DOWN!!\n");
        return;
    }

    char word[DC_WORD_BUFFER_SIZE];
    console_read_word_buffer(word);
    if (std::strcmp(word, "num") == 0) {
        // The limit matters beyond taste: starfield_draw_stars uses Num_stars to bound its index
        // into Stars, and its std::clamp needs a count that is not negative.
        Num_stars = std::clamp(console_read_int(), 0, MAX_STARS);
        console_printf("Num_stars set to %i\n", Num_stars);
    } else if (std::strcmp(word, "tail") == 0) {
        Star_tail = std::clamp(console_read_float(), 0.0f, 1.0f);
        console_printf("Star_amount set to %f\n", static_cast<double>(Star_tail));
    } else if (std::strcmp(word, "dim") == 0) {
        const float value = console_read_float();
        // A negative value is refused rather than clamped, so Star_dim keeps what it had.
        if (value < 0.0f) {
            console_printf("Error: Star_dim value must be non-negative\n");
        } else {
            Star_dim = value;
            console_printf("Star_dim set to %f\n", static_cast<double>(Star_dim));
        }
    } else if (std::strcmp(word, "cap") == 0) {
        Star_cap = std::clamp(console_read_float(), 0.0f, 255.0f);
        console_printf("Star_cap set to %f\n", static_cast<double>(Star_cap));
    } else if (std::strcmp(word, "len") == 0) {
        Star_max_length = console_read_float();
        console_printf("Star_max_length set to %f\n", static_cast<double>(Star_max_length));
    } else if (std::strcmp(word, "m0") == 0) {
        // With no flags set, starfield_draw_stars skips the tail and draws each star as a stroke
        // one pixel long.
        stars_macro(0.0f, 0.0f, 0.0f, 0);
        console_printf("Starfield set: Old 'pixel type' crappy stars. flags=none\n");
    } else if (std::strcmp(word, "m1") == 0 || std::strcmp(word, "default") == 0) {
        stars_macro(0.75f, 7800.0f, 75.0f, STAR_FLAG_TAIL | STAR_FLAG_DIM);
        console_printf("Starfield set: (default) tail=.75, dim=20.0, cap=75.0, flags=dim,tail\n");
    } else if (std::strcmp(word, "m2") == 0) {
        stars_macro(0.75f, 20.0f, 75.0f, STAR_FLAG_TAIL | STAR_FLAG_DIM | STAR_FLAG_ANTIALIAS);
        console_printf("Starfield set: tail=.75, dim=20.0, cap=75.0, flags=dim,tail,aa\n");
    } else if (std::strcmp(word, "flag") == 0) {
        char flag[DC_WORD_BUFFER_SIZE];
        console_read_word_buffer(flag);
        if (std::strcmp(flag, "tail") == 0) {
            // The exclusive or flips the flag, so giving the same command twice restores the
            // former state.
            Star_flags ^= STAR_FLAG_TAIL;
        } else if (std::strcmp(flag, "dim") == 0) {
            Star_flags ^= STAR_FLAG_DIM;
        } else if (std::strcmp(flag, "aa") == 0) {
            Star_flags ^= STAR_FLAG_ANTIALIAS;
        } else {
            console_printf("Error: unknown flag argument '%s'\n", flag);
        }
    } else {
        console_printf("Error: Unknown argument '%s'", word);
    }
}

void subspace_set_command()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: subspace [--status] <axis> <speed>\n");
        console_printf("[--status] -- Displays the current speeds for both axes\n");
        console_printf("<axis>  -- May be either 'u' or 'v', and corresponds to the texture axis\n");
        console_printf("<speed> -- is the speed along the axis that the texture is moved\n");
        return;
    }
    if (status_asked()) {
        console_printf("u: %.2f\n", static_cast<double>(Subspace_u_speed));
        console_printf("v: %.2f\n", static_cast<double>(Subspace_v_speed));
        return;
    }
    char axis[DC_WORD_BUFFER_SIZE];
    console_read_word_buffer(axis);
    // The axis is settled before the speed is read. An unknown axis returns early, and the pointer
    // is written only after the speed has passed its check, so a failed command changes neither
    // speed.
    float* target = nullptr;
    if (std::strcmp(axis, "u") == 0) {
        target = &Subspace_u_speed;
    } else if (std::strcmp(axis, "v") == 0) {
        target = &Subspace_v_speed;
    } else {
        console_printf("Error: Unknown axis '%s'", axis);
        return;
    }
    const float speed = console_read_float();
    if (speed < 0.0f) {
        console_printf("Error: speed must be non-negative");
        return;
    }
    *target = speed;
}

console_command Stars_command("stars", "Set parameters for starfield", stars_command);
console_command Subspace_set_command("subspace_set", "Set parameters for subspace effect", subspace_set_command);

} // namespace

// ---- Frame ----

void starfield_draw(bool show_background, bool show_suns)
{
    draw_scope scope("Draw Stars", tracing::DrawStars);

    // The previous mode is kept because callers go on drawing with it; it is put back as the last
    // step, and a new early return in between would have to restore it too.
    const int saved_zbuffer = gr_zbuffer_set(0);
    Num_stars = std::min(Num_stars, MAX_STARS);

    if (show_background) {
        const int saved_mode = Neb2_render_mode;
        // The skybox is drawn with the nebula mode switched off, then the mode returns at once,
        // because starfield_draw_motion_debris reads it further down to choose its size and alpha.
        Neb2_render_mode = NEB2_RENDER_NONE;
        starfield_draw_skybox();
        Neb2_render_mode = saved_mode;

        // Stars stand in only where no skybox model is set. A full nebula hides them, and so does
        // the last stretch of a supernova, once supernova_phase answers SUPERNOVA_PHASE_HIT.
        if (Skybox_model < 0 && (detail_flags & DETAIL_FLAG_STARS) && !full_nebula() &&
            supernova_phase() < SUPERNOVA_PHASE_HIT) {
            starfield_draw_stars();
        }
    } else {
        starfield_draw_skybox();
    }
    Star_positions_valid = true;

    if ((detail_flags & DETAIL_FLAG_MOTION) && !Kest_running && supernova_phase() < SUPERNOVA_PHASE_HIT) {
        starfield_draw_motion_debris();
    }

    // starfield_draw_suns also adds the directional lights, so leaving the suns out leaves out
    // their light as well.
    if (show_suns) {
        starfield_draw_suns(show_suns);
        starfield_draw_bitmaps(show_suns);
    }

    gr_zbuffer_set(saved_zbuffer);
}

void starfield_draw_skybox()
{
    if (Skybox_model < 0) {
        return;
    }
    draw_scope scope("Draw Background", tracing::DrawBackground);

    model_draw_params params;
    params.set_flags(static_cast<unsigned int>(Skybox_flags) | MR_SKYBOX_ANIMATION);
    params.set_alpha(1.0f);
    // The array is static, so it stays in place after this call. It is filled whole with one
    // texture, so whichever slot the model asks for gets the same replacement.
    static int replacements[MAX_REPLACEMENT_TEXTURES];
    if (Skybox_texture >= 0) {
        std::fill(std::begin(replacements), std::end(replacements), Skybox_texture);
        params.set_replacement_textures(replacements);
    }
    // The model is placed at the eye, so the viewer never comes closer to the skybox however far
    // the ship flies.
    model_draw_now(Skybox_model, &Skybox_orientation, &Eye_position, &params);
}

void starfield_star_tail(vec3d* q, const vec3d* p, const vec3d* last)
{
    vec3d d;
    // The step points from the current position back to the last one, so the tail trails behind
    // the star's movement.
    vm_vec_sub(&d, last, p);
    const float len = vm_vec_mag(&d);
    // A step of 0.08 with the defaults is twice the limit, so f is 0.75 * 0.5 = 0.375 and the tail
    // is 0.03 long. The test for zero avoids a division by zero; f does not matter then, as the
    // step itself is zero.
    const float f = len > 0.0f ? Star_tail * std::min(1.0f, Star_max_length / len) : Star_tail;
    vm_vec_scale_add(q, p, &d, f);
}

void starfield_draw_stars()
{
    draw_scope scope("Draw Starfield", tracing::DrawStarfield);

    // Without valid former positions each star takes its current one as the last. Its step is then
    // zero and no tail is drawn from stale data.
    if (!Star_positions_valid) {
        for (star& s : Stars) {
            view_vertex v;
            g3_vertex_from_delta(&v, &s.pos);
            s.last_star_pos = v.world;
        }
    }

    // The detail setting picks quarters of the stars: 3 with 400 stars gives 300, and 4 or more
    // gives all. Multiplying first matters, since 3 / 4 in integers would be 0.
    const int count = std::clamp(Detail_settings.stars * Num_stars / 4, 0, Num_stars);
    auto* path = graphics::paths::PathRenderer::instance;
    if (path == nullptr) {
        return;
    }
    path->saveState();
    path->resetState();
    path->beginFrame();

    const bool tails = (Star_flags & (STAR_FLAG_TAIL | STAR_FLAG_DIM)) != 0;
    for (int i = 0; i < count; ++i) {
        star& s = Stars[i];
        view_vertex p;
        g3_vertex_from_delta(&p, &s.pos);
        // The old position is read before it is overwritten, and both happen ahead of the
        // visibility test. A star outside the view thus keeps its position current and does not
        // come back with a tail from long ago.
        const vec3d last = s.last_star_pos;
        s.last_star_pos = p.world;

        // The clip codes are tested first, so only a point inside the view is projected. The
        // projection also fills screen_x and screen_y, which are used below.
        if (p.codes != 0 || (g3_vertex_to_screen(&p) & PF_OVERFLOW)) {
            continue;
        }
        view_vertex q = p;
        // Either flag alone is enough for a tail. With both off, q stays a copy of p, and the
        // length test below makes a dot of it.
        if (tails) {
            vec3d tail;
            starfield_star_tail(&tail, &p.world, &last);
            g3_vertex_from_view(&q, &tail);
            // A star is dropped whole when its tail end leaves the view; the line is not clipped
            // at the edge.
            if (g3_compute_codes(&q) != 0 || (g3_vertex_to_screen(&q) & PF_OVERFLOW)) {
                continue;
            }
        }

        const float x1 = p.screen_x;
        const float y1 = p.screen_y;
        float x2 = q.screen_x;
        float y2 = q.screen_y;
        const int dx = static_cast<int>(x2) - static_cast<int>(x1);
        const int dy = static_cast<int>(y2) - static_cast<int>(y1);
        // Strokes too short to see become one pixel to the right. The distance is taken in whole
        // pixels: an offset of (2, 0) gives 4 and is replaced, while (2, 1) gives 5 and is kept.
        if (dx * dx + dy * dy < 5) {
            x2 = x1 + 1.0f;
            y2 = y1;
        }
        path->beginPath();
        path->moveTo(x1, y1);
        path->lineTo(x2, y2);
        path->useStrokeColor(&s.col);
        path->stroke();
    }

    path->endFrame();
    path->restoreState();
}

void starfield_draw_motion_debris()
{
    if (Motion_debris_override || !Motion_debris_enabled) {
        return;
    }
    draw_scope scope("Draw motion debris", tracing::DrawMotionDebris);

    const bool nebula_mode = full_nebula() && Neb2_render_mode != NEB2_RENDER_NONE;
    const vec3d& eye = Eye_position;
    for (int i = 0; i < MAX_MOTION_DEBRIS; ++i) {
        motion_debris_particle& d = Motion_debris[i];
        if (!d.live) {
            vec3d dir;
            dir.x = static_cast<float>(kest_rand() - 16383) / 65536.0f;
            dir.y = static_cast<float>(kest_rand() - 16383) / 65536.0f;
            dir.z = static_cast<float>(kest_rand() - 16383) / 65536.0f;
            // Only the direction survives this, so the divisor used on the random parts has no
            // effect on where the piece lands; the spawn radius alone sets the distance.
            vm_vec_normalize(&dir);
            vm_vec_scale_add(&d.pos, &eye, &dir, MOTION_DEBRIS_SPAWN_RADIUS);
            d.image = i % MAX_MOTION_DEBRIS_BITMAPS;
            d.live = 1;
            // The size is one of four steps, 0 to 0.36, or 0 to 1.5 in a nebula. It is fixed until
            // the piece is placed anew, even if the nebula mode changes meanwhile.
            d.size = static_cast<float>(kest_rand() % 4) * (nebula_mode ? 0.5f : 0.12f);
            vm_vec_sub(&d.offset, &d.pos, &eye);
        }
        // Offsets left from an earlier scene or eye position would misplace the pieces, so the
        // first pass after a reset works them all out again.
        if (Motion_debris_first_frame) {
            vm_vec_sub(&d.offset, &d.pos, &eye);
        }

        view_vertex pnt;
        if (g3_vertex_from_world(&pnt, &d.pos) == 0 && Motion_debris_current != nullptr) {
            const motion_debris_image& image = Motion_debris_current[d.image];
            if (image.bitmap >= 0) {
                int frame = image.bitmap;
                if (image.frames > 1) {
                    // Eight different periods keep neighbouring pieces from animating in step.
                    // Missiontime counts 65536 to a second, so a frame lasts from about 0.15 to
                    // 1.2 seconds.
                    const int period = ((i % 8) + 1) * 10000;
                    frame += static_cast<int>((Missiontime / period) % image.frames);
                }
                vec3d at;
                // The offset still dates from the end of the previous pass, while the eye is the
                // current one. It is renewed only after drawing, so swapping these steps would
                // change where a piece appears when the eye moves.
                vm_vec_add(&at, &d.offset, &eye);
                batching_queue_bitmap(frame, &at, d.size, nebula_mode ? 0.3f : 1.0f, MOTION_DEBRIS_DEPTH);
            }
        }

        vm_vec_sub(&d.offset, &d.pos, &eye);
        const float dist = vm_vec_mag(&d.offset);
        // Written as a negated comparison so that a distance that is not a number also ends the
        // piece. A dropped piece is placed again at the start of the next pass, not in this one.
        if (!(dist > 0.0f) || dist < MOTION_DEBRIS_NEAR || dist > MOTION_DEBRIS_FAR) {
            d.live = 0;
        }
    }
    // Cleared only after the whole loop, so that each piece gets its fresh offset. The early
    // return above leaves it set until debris is really drawn.
    Motion_debris_first_frame = 0;
}

void starfield_draw_suns(bool enabled)
{
    if (!enabled) {
        return;
    }
    draw_scope scope("Draw Suns", tracing::DrawSuns);

    Suns_drawn = 0;
    const int phase = supernova_phase();
    for (int idx = 0; idx < static_cast<int>(Suns.size()); ++idx) {
        const starfield_instance& sun = Suns[static_cast<std::size_t>(idx)];
        // A removed sun ends the list: later ones are neither lit nor drawn.
        if (sun.def_index < 0 || sun.def_index >= static_cast<int>(Sun_defs.size())) {
            break;
        }
        const starfield_bitmap_def& def = Sun_defs[static_cast<std::size_t>(sun.def_index)];
        if (def.bitmap < 0) {
            continue;
        }

        vec3d dir;
        starfield_get_sun_direction(&dir, idx);
        vm_vec_normalize(&dir);
        // The light is added before the visibility test, so a sun behind the viewer still lights
        // the scene.
        light_add_directional(&dir, true, def.i, def.r, def.g, def.b, def.spec_r, def.spec_g, def.spec_b);

        float factor = 1.0f;
        // Only the first sun swells, from 1 to 4 times its size: with 20 seconds in total and 5
        // left, the factor is 1 + 3 * 0.75 = 3.25. The phase test keeps out the -1 that
        // supernova_fraction_done returns without a supernova.
        if (idx == 0 && phase > SUPERNOVA_PHASE_NONE) {
            factor = 1.0f + 3.0f * supernova_fraction_done();
        }

        view_vertex pnt;
        const ubyte codes = g3_vertex_from_delta(&pnt, &dir);
        // Other clip codes do not stop the sun, so its disc can still show at the edge when its
        // centre lies just outside the view.
        if ((codes & (CC_BEHIND | 0x10)) != 0 || (g3_vertex_to_screen(&pnt) & PF_OVERFLOW)) {
            continue;
        }
        material mat;
        gr_set_unlit_material(&mat, def_frame(def), 1.0f, true, false);
        g3_draw_billboard(&mat, &pnt, sun.scale_x * SUN_RADIUS_FACTOR * factor);
        ++Suns_drawn;
    }
}

void starfield_draw_bitmaps(bool enabled)
{
    if (!enabled || full_nebula() || !Detail_settings.background_bitmaps) {
        return;
    }
    draw_scope scope("Draw Bitmaps", tracing::DrawBitmaps);

    // Moves the stored vertices to the eye, so the bitmaps keep their distance. The loop below
    // must leave only by continue, as the instance has to be popped after it.
    g3_push_instance(&Eye_position, nullptr, true);
    for (const starfield_instance& inst : Starfield_instances) {
        if (inst.def_index < 0 || inst.def_index >= static_cast<int>(Starfield_bitmap_defs.size()) ||
            inst.n_verts <= 0) {
            continue;
        }
        const starfield_bitmap_def& def = Starfield_bitmap_defs[static_cast<std::size_t>(inst.def_index)];
        if (def.bitmap < 0) {
            continue;
        }
        material mat;
        if (def.xparent) {
            gr_set_unlit_material(&mat, def_frame(def), 1.0f, false, false);
        } else {
            gr_set_unlit_material(&mat, def_frame(def), 0.9999f, true, false);
        }
        gr_draw_vertex_list(&mat, inst.verts.data(), inst.n_verts, PRIM_TYPE_TRIS, false);
    }
    g3_pop_instance(true);
}

// ---- Subspace ----

void subspace_draw()
{
    if (Subspace_model_inner < 0) {
        Subspace_model_inner = model_load_file("subspace_small.pof");
    }
    if (Subspace_model_outer < 0) {
        Subspace_model_outer = model_load_file("subspace_big.pof");
    }
    if (Subspace_glow_bitmap < 0) {
        Subspace_glow_bitmap = bm_load("SunGlow01");
    }
    Assertion(Subspace_model_inner >= 0, "Subspace_model_inner >= 0");
    Assertion(Subspace_model_outer >= 0, "Subspace_model_outer >= 0");
    Assertion(Subspace_glow_bitmap >= 0, "Subspace_glow_bitmap >= 0");

    const float t = Frame_time_seconds;
    Subspace_glow_frame += t;
    // A frame time that pushes the sum past 100 or below zero restarts the cycle, which also
    // bounds the loop below to about a hundred rounds.
    if (Subspace_glow_frame < 0.0f || Subspace_glow_frame > 100.0f) {
        Subspace_glow_frame = 0.0f;
    } else {
        while (Subspace_glow_frame > 1.0f) {
            Subspace_glow_frame -= 1.0f;
        }
    }
    // A position of 0.3 gives 4.5 and so entry 4. The loop above leaves exactly 1.0 as it is,
    // which would give entry 15, so the clamp brings it back to 14.
    const int glow_index =
        std::clamp(static_cast<int>(Subspace_glow_frame * SUBSPACE_GLOW_FRAMES), 0, SUBSPACE_GLOW_FRAMES - 1);

    Subspace_offset_u += Subspace_u_speed * t;
    if (Subspace_offset_u > 1.0f) {
        Subspace_offset_u -= 1.0f;
    }
    Subspace_offset_u_inner += 3.0f * Subspace_u_speed * t;
    if (Subspace_offset_u_inner > 1.0f) {
        Subspace_offset_u_inner -= 1.0f;
    }
    Subspace_offset_v += Subspace_v_speed * t;
    // One subtraction is enough as long as the step of a single frame stays below a full turn.
    // Taking off a whole turn leaves the angle unchanged, so the wrap does not show.
    if (Subspace_offset_v > 1.0f) {
        Subspace_offset_v -= 1.0f;
    }

    const int saved_zbuffer = gr_zbuffer_set(0);

    constexpr unsigned int SUBSPACE_RENDER_FLAGS = 0x40100;
    if (Subspace_model_outer >= 0) {
        // The offset is a fraction of a turn: 0.25 becomes about 1.57 radians. The inner model
        // uses the same value negated, so the two turn against each other.
        angles a = {0.0f, Subspace_offset_v * TWO_PI, 0.0f};
        matrix orient;
        vm_matrix_from_angles(&orient, &a);
        model_draw_params params;
        params.set_flags(SUBSPACE_RENDER_FLAGS);
        params.set_alpha(1.0f);
        model_draw_now(Subspace_model_outer, &orient, &Eye_position, &params);
    }
    if (Subspace_model_inner >= 0) {
        angles a = {0.0f, -Subspace_offset_v * TWO_PI, 0.0f};
        matrix orient;
        vm_matrix_from_angles(&orient, &a);
        model_draw_params params;
        params.set_flags(SUBSPACE_RENDER_FLAGS);
        params.set_alpha(1.0f);
        model_draw_now(Subspace_model_inner, &orient, &Eye_position, &params);
    }

    if (Subspace_glow_bitmap >= 0) {
        // The radius runs from 17.0 for an entry of 0 to 17.5 for an entry of 1, and both glows
        // share it.
        const float radius = Subspace_glow_flicker[glow_index] * 0.5f + 17.0f;
        vec3d front = vmd_zero_vector;
        front.z = 100.0f;
        vec3d back = vmd_zero_vector;
        back.z = -100.0f;
        for (const vec3d* at : {&front, &back}) {
            view_vertex pnt;
            g3_vertex_from_view(&pnt, at);
            g3_compute_codes(&pnt);
            material mat;
            gr_set_unlit_material(&mat, Subspace_glow_bitmap, 1.0f, true, false);
            g3_draw_billboard(&mat, &pnt, radius);
        }
    }

    gr_zbuffer_set(saved_zbuffer);
}
