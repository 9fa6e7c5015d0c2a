/*
 * Keeps the state that drawing depends on: the screen record, the scale factors between base
 * resolution and pixels, the current colour and shader, the clip area and the gamma ramp.
 * gr_setup_screen rebuilds the record, computes the scaling and then starts the stub or a back end
 * registered earlier through gr_set_backend_start. The clip and coordinate functions share
 * Gr_scale, so the scaling has to be set up before they are used, and an active render target
 * makes them scale as well. gr_shutdown takes things down in a fixed order: desktop gamma,
 * services, back end.
 */
#include "graphics/2d.h"

#include "graphics/grstub.h"
#include "graphics/post_processing.h"

#include "bmpman/pixel_format.h"
#include "globalincs/switches.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include <SDL_video.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <new>

// Holds both plain state and the back end's operations. gr_setup_screen replaces it whole, so a
// value kept here does not outlive a new set-up.
screen gr_screen;
bool gr_inited = false;
bool Hdr_rendering_active = false;
bool Shadow_map_pass_active = false;
bool Glowpoint_override = false;
// The gamma last passed to gr_apply_gamma, recorded even when no ramp could be changed.
float Gr_gamma = 1.0f;

const std::vector<gr_capability_def> gr_capabilities = {
    {"BPTC Texture Compression", gr_capability::CAPABILITY_BPTC},
};

namespace {

// Every start-up takes a new screen signature, so colours made under an
// earlier one are recomputed. Starts above the zero of an unset record.
int Gr_signature_counter = 1;

// The graphics layer's activation state, changed by gr_window_activate.
bool Gr_active = false;

// Factors are pixels per base unit and offsets are pixels, so a position converts as value *
// factor + offset. All zero until gr_init_screen_scale runs; the way back to base units divides by
// the factors and cannot be used earlier.
gr_screen_scale Gr_scale = {};
gr_screen_scale Gr_scale_saved = {};
bool Gr_scaling_active_saved = false;

// Starters of the back ends that live above this module.
std::map<int, gr_backend_start_fn>& gr_backend_starters()
{
    // A function-local static is constructed on first use, so a back end can register from a
    // static initialiser in another source file whatever the initialisation order.
    static std::map<int, gr_backend_start_fn> starters;
    return starters;
}
std::map<int, std::function<void()>>& gr_backend_stoppers()
{
    static std::map<int, std::function<void()>> stoppers;
    return stoppers;
}

// Shut-down of the services graphics start-up brought up above this module;
// run once by the next gr_shutdown.
std::function<void()>& gr_services_shutdown()
{
    static std::function<void()> stop;
    return stop;
}

// The desktop gamma ramp (red, green, blue), saved at the first ramp change.
std::unique_ptr<ushort[]> Gr_saved_gamma_ramp;
// Set when the block for the saved ramp cannot be allocated; from then on gr_apply_gamma just
// records the value.
bool Gr_gamma_ramp_disabled = false;

int gr_round(float value)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::lround(value));
}

int gr_clamp_component(int value)
{
    return std::clamp(value, 0, 255);
}

// Pixel value to base units, per axis.
int gr_to_base_x(int value)
{
    // Uses the stretch factor whatever the resize mode. On a screen 1920 wide with a base width of
    // 1024, sx is 1.875 and pixel 960 gives 512.
    return gr_round(static_cast<float>(value) / Gr_scale.sx);
}
int gr_to_base_y(int value)
{
    return gr_round(static_cast<float>(value) / Gr_scale.sy);
}

bool gr_screen_scaling_applies()
{
    // A render target of -1 means none. With a target set, scaling applies even at a native size,
    // where scaling_active is false.
    return gr_screen.scaling_active || gr_screen.render_target != -1;
}

// Factors and offsets of a resize mode; false for modes without them.
bool gr_resize_factors(int resize_mode, float* xm, float* ym, float* xo, float* yo)
{
    *xo = 0.0f;
    *yo = 0.0f;
    // The factors are written just for the modes listed here, so a caller has to test the result
    // before it uses them; the offsets are set in any case.
    switch (resize_mode) {
    case RESIZE_STRETCH:
        *xm = Gr_scale.sx;
        *ym = Gr_scale.sy;
        return true;
    case RESIZE_CENTERED:
        *xm = Gr_scale.cx;
        *ym = Gr_scale.cy;
        *xo = static_cast<float>(gr_screen.center_x);
        *yo = static_cast<float>(gr_screen.center_y);
        return true;
    case RESIZE_MENU:
        *xm = Gr_scale.mx;
        *ym = Gr_scale.my;
        *xo = Gr_scale.menu_x;
        *yo = Gr_scale.menu_y;
        return true;
    case RESIZE_MENU_ZOOMED:
        *xm = Gr_scale.mx;
        *ym = Gr_scale.my;
        *xo = Gr_scale.zoomed_x;
        *yo = Gr_scale.zoomed_y;
        return true;
    // Keeps the zero offsets set above, so the result is relative to the menu's corner and not to
    // the screen's.
    case RESIZE_MENU_RAW:
        *xm = Gr_scale.mx;
        *ym = Gr_scale.my;
        return true;
    default:
        return false;
    }
}

// Within an entry the mask follows from the first two numbers, bit count and shift: 5 bits at 11
// give 31 << 11 = 0xF800. Change the three together.
void gr_fill_pixel_components(int bits_per_pixel)
{
    Assertion((bits_per_pixel == 16) || (bits_per_pixel == 32), "Invalid bits-per-pixel value %d!", bits_per_pixel);

    if (bits_per_pixel == 32) {
        Gr_screen_components.red = {8, 16, 1, 0xFF0000};
        Gr_screen_components.green = {8, 8, 1, 0xFF00};
        Gr_screen_components.blue = {8, 0, 1, 0xFF};
        Gr_screen_components.alpha = {8, 24, 1, 0xFF000000};
    } else {
        Gr_screen_components.red = {5, 11, 8, 0xF800};
        Gr_screen_components.green = {6, 5, 4, 0x7E0};
        Gr_screen_components.blue = {5, 0, 8, 0x1F};
        Gr_screen_components.alpha = {};
    }

    // The two texture layouts below stay 16 bits wide at either screen depth.
    Gr_texture_components.red = {5, 10, 8, 0x7C00};
    Gr_texture_components.green = {5, 5, 8, 0x3E0};
    Gr_texture_components.blue = {5, 0, 8, 0x1F};
    Gr_texture_components.alpha = {1, 15, 255, 0x8000};

    Gr_alpha_texture_components.red = {4, 8, 17, 0xF00};
    Gr_alpha_texture_components.green = {4, 4, 17, 0xF0};
    Gr_alpha_texture_components.blue = {4, 0, 17, 0xF};
    Gr_alpha_texture_components.alpha = {4, 12, 17, 0xF000};
}

} // namespace

// ---- Operation table ----

void gr_unfilled_render_rocket_primitives(interface_material*, primitive_type, vertex_layout*, int, gr_buffer_handle,
    gr_buffer_handle)
{
    Assertion(false, "op_render_rocket_primitives called before a back end filled it!");
}

std::unique_ptr<os::Viewport> gr_unfilled_create_viewport(const os::ViewportProperties&)
{
    Assertion(false, "op_create_viewport called before a back end filled it!");
    // Reached where assertions are compiled out or a debugger resumed, so the caller then gets no
    // viewport.
    return nullptr;
}

// Empties the operations while keeping the rest of the record: a new screen starts without
// operations, takes over just the screen_fields part of the current one, and replaces it.
void gr_clear_operations()
{
    screen empty;
    // Assigning through the base type is what leaves the operations behind; a plain assignment of
    // the whole record would copy them too.
    static_cast<screen_fields&>(empty) = gr_screen;
    gr_screen = std::move(empty);
}

// ---- Start-up and shut-down ----

void gr_set_backend_start(int mode, gr_backend_start_fn start, std::function<void()> stop)
{
    // Registering a mode again replaces both functions. This has to happen before gr_setup_screen
    // asks for the mode, because a mode without a starter is refused there.
    gr_backend_starters()[mode] = std::move(start);
    gr_backend_stoppers()[mode] = std::move(stop);
}

// The order of the steps matters: the reset comes first, then the scaling, the sizes derived from
// it, the copies of those sizes and the clip area. The back end starts last, when the record it
// may read is complete.
bool gr_setup_screen(int w, int h, int bits_per_pixel, int mode, float aspect)
{
    // A fresh record: current-state fields cleared, every operation empty.
    gr_screen = screen();

    // The editor always draws through OpenGL.
    if (Kest_running) {
        // Changed before the mode is stored in the record, so that gr_shutdown looks up the
        // matching stopper.
        mode = GR_OPENGL;
    }

    // Has to precede the base sizes below: it sets scaling_active, the centre fields and the
    // factors that gr_to_base_x and gr_to_base_y divide by.
    gr_init_screen_scale(w, h, aspect);

    // The new number differs from that of any colour made before, which is how
    // gr_set_current_color recognises an outdated one.
    gr_screen.signature = Gr_signature_counter++;
    gr_screen.width = w;
    gr_screen.height = h;
    gr_screen.base_width = gr_screen.scaling_active ? gr_to_base_x(w) : w;
    gr_screen.base_height = gr_screen.scaling_active ? gr_to_base_y(h) : h;
    gr_screen.zoomed_base_width = gr_screen.base_width;
    gr_screen.zoomed_base_height = gr_screen.base_height;

    // Copied once the originals are final. gr_set_screen_size likewise writes each size together
    // with its saved copy, so a change to one has to reach the other.
    gr_screen.saved_width = gr_screen.width;
    gr_screen.saved_height = gr_screen.height;
    gr_screen.saved_base_width = gr_screen.base_width;
    gr_screen.saved_base_height = gr_screen.base_height;
    gr_screen.saved_zoomed_base_width = gr_screen.zoomed_base_width;
    gr_screen.saved_zoomed_base_height = gr_screen.zoomed_base_height;
    gr_screen.saved_center_width = gr_screen.center_width;
    gr_screen.saved_center_height = gr_screen.center_height;
    gr_screen.saved_center_x = gr_screen.center_x;
    gr_screen.saved_center_y = gr_screen.center_y;

    gr_screen.bits_per_pixel = bits_per_pixel;
    gr_screen.bytes_per_pixel = bits_per_pixel / 8;
    gr_screen.mode = mode;
    gr_screen.render_target = -1;
    gr_screen.envmap_target = -1;
    gr_screen.line_width = 1.0f;
    gr_screen.pixel_aspect = 1.0f;
    // Reads the size, scaling_active and the scale factors, which are all set by now.
    gr_reset_clip_fields();

    gr_fill_pixel_components(bits_per_pixel);

    // The reports and the OS layer sit below this module; they reach the
    // graphics activation through these hooks.
    dialogs_set_graphics_activation(gr_window_activate);
    os_set_graphics_activation(gr_window_activate);

    bool started = false;
    if (mode == GR_STUB) {
        started = gr_stub_backend_init();
    } else if (mode == GR_OPENGL || mode == GR_VULKAN) {
        const auto it = gr_backend_starters().find(mode);
        // An empty starter is treated like a missing one, before any back end code has run.
        if (it == gr_backend_starters().end() || !it->second) {
            log_printf("No graphics back end is available for mode %d.\n", mode);
            return false;
        }
        if (mode == GR_OPENGL) {
            started = it->second();
        } else {
            // The Vulkan starter installs its own frame end; the stub filler
            // leaves op_present_frame alone.
            if (!it->second()) {
                return false;
            }
            gr_stub_backend_fill();
            log_printf("Vulkan support is not finished yet so graphics initialization will always fail...\n");
            started = true;
        }
    } else {
        UNREACHABLE("Unknown graphics mode %d!", mode);
        return false;
    }

    // Gates gr_shutdown and the window handling of gr_window_activate: after a starter that
    // reports failure, both leave the back end alone.
    gr_inited = started;
    return started;
}

void gr_set_services_shutdown(std::function<void()> stop)
{
    gr_services_shutdown() = std::move(stop);
}

// Does nothing unless a set-up has succeeded, so a second call returns at once.
void gr_shutdown()
{
    if (!gr_inited) {
        return;
    }

    // Comes first because it needs the window. Without a window there is nothing to restore, and
    // the saved ramp is still dropped so that a later start reads the desktop's ramp afresh.
    if (Gr_saved_gamma_ramp) {
        SDL_Window* window = main_sdl_window();
        if (window != nullptr) {
            const ushort* ramp = Gr_saved_gamma_ramp.get();
            SDL_SetWindowGammaRamp(window, ramp, ramp + 256, ramp + 512);
        }
        Gr_saved_gamma_ramp.reset();
    }

    // The services free their GPU objects and textures while the back end
    // still runs.
    if (gr_services_shutdown()) {
        // Taken out and emptied before it runs, so that it cannot run a second time if it leads
        // back here. The explicit null is needed because a moved-from std::function is not
        // guaranteed to be empty.
        std::function<void()> stop = std::move(gr_services_shutdown());
        gr_services_shutdown() = nullptr;
        stop();
    }

    // The stub is started by a direct call and not through the starter table, so no stopper is
    // looked up for it.
    if (gr_screen.mode != GR_STUB) {
        const auto it = gr_backend_stoppers().find(gr_screen.mode);
        if (it != gr_backend_stoppers().end() && it->second) {
            it->second();
        }
    }

    gr_inited = false;
}

// Acts on changes alone: a call that repeats the current state is dropped, so the window is not
// minimised or restored twice.
void gr_window_activate(bool active)
{
    if (Gr_active == active) {
        return;
    }
    // Recorded even before graphics is up. A later call with the same state then counts as a
    // repeat and does not touch the window.
    Gr_active = active;

    if (!gr_inited) {
        return;
    }
    os::Viewport* viewport = main_viewport();
    if (viewport == nullptr) {
        return;
    }

    if (!active) {
        viewport->minimize();
    } else if (Cmdline_window || Cmdline_fullscreen_window) {
        viewport->restore();
    } else {
        viewport->setState(os::ViewportState::Fullscreen);
        // A gamma of 1.0 copies the saved desktop ramp unchanged; it also sets Gr_gamma back to
        // 1.0.
        gr_apply_gamma(1.0f);
    }
}

// ---- Front-end wrappers ----

void gr_set_clip_area(int x, int y, int w, int h, int resize_mode)
{
    gr_screen.op_set_clip(x, y, w, h, resize_mode);
}

// Without a manager the list is emptied; with one, the names are added after whatever the caller's
// list already holds.
void gr_get_post_process_effect_names(std::vector<std::string>& names)
{
    if (!Post_processing_manager) {
        names.clear();
        return;
    }
    for (const post_effect& effect : Post_processing_manager->effects) {
        names.push_back(effect.name);
    }
}

// Looks the name up in gr_capabilities, so a new capability needs an entry there to get a name.
const char* gr_capability_name(gr_capability capability)
{
    for (const gr_capability_def& def : gr_capabilities) {
        if (def.capability == capability) {
            return def.name;
        }
    }
    return "Invalid Capability";
}

// ---- Colours ----

void gr_color_init_rgb(gr_color* clr, int r, int g, int b)
{
    clr->screen_sig = gr_screen.signature;
    clr->red = static_cast<ubyte>(gr_clamp_component(r));
    clr->green = static_cast<ubyte>(gr_clamp_component(g));
    clr->blue = static_cast<ubyte>(gr_clamp_component(b));
    clr->alpha = 255;
    clr->ac_type = 0;
    clr->is_alphacolor = 0;
    clr->alphacolor = -1;
    clr->magic = GR_COLOR_MAGIC;
    clr->raw8 = 0;
}

void gr_color_init_alpha(gr_color* clr, int r, int g, int b, int alpha, int ac_type)
{
    clr->screen_sig = gr_screen.signature;
    clr->red = static_cast<ubyte>(gr_clamp_component(r));
    clr->green = static_cast<ubyte>(gr_clamp_component(g));
    clr->blue = static_cast<ubyte>(gr_clamp_component(b));
    clr->alpha = static_cast<ubyte>(gr_clamp_component(alpha));
    clr->ac_type = static_cast<ubyte>(ac_type);
    clr->is_alphacolor = 1;
    clr->alphacolor = -1;
    clr->magic = GR_COLOR_MAGIC;
    clr->raw8 = 0;
}

// A colour from an earlier screen signature is first rebuilt in place by the initialiser of its
// kind, so the caller's record is updated too and passes the test next time. The screen keeps a
// copy: later changes to *clr have no effect until it is set again.
void gr_set_current_color(gr_color* clr)
{
    if (clr->screen_sig != gr_screen.signature) {
        if (clr->is_alphacolor) {
            gr_color_init_alpha(clr, clr->red, clr->green, clr->blue, clr->alpha, clr->ac_type);
        } else {
            gr_color_init_rgb(clr, clr->red, clr->green, clr->blue);
        }
    }
    gr_screen.current_color = *clr;
}

void gr_set_color_rgb(int r, int g, int b)
{
    // These stop a bad component in the checking build; where they are compiled out, the clamp in
    // gr_color_init_rgb takes over.
    Assert((r >= 0) && (r < 256));
    Assert((g >= 0) && (g < 256));
    Assert((b >= 0) && (b < 256));
    gr_color_init_rgb(&gr_screen.current_color, r, g, b);
}

// Nothing is clamped here, unlike with colours, so the values have to lie in 0 to 255 already: 256
// would be stored as 0.
void gr_init_shader(gr_shader* shade, int r, int g, int b, int c)
{
    shade->screen_sig = gr_screen.signature;
    shade->r = static_cast<ubyte>(r);
    shade->g = static_cast<ubyte>(g);
    shade->b = static_cast<ubyte>(b);
    shade->c = static_cast<ubyte>(c);
}

void gr_reset_current_shader()
{
    gr_init_shader(&gr_screen.current_shader, 0, 0, 0, 0);
}

// ---- Clipping ----

void gr_reset_clip_fields()
{
    gr_screen.offset_x = gr_screen.offset_y = 0;
    gr_screen.offset_base_x = gr_screen.offset_base_y = 0;

    gr_screen.clip_left = gr_screen.clip_top = 0;
    gr_screen.clip_right = gr_screen.width - 1;
    gr_screen.clip_bottom = gr_screen.height - 1;
    gr_screen.clip_width = gr_screen.width;
    gr_screen.clip_height = gr_screen.height;

    gr_screen.clip_base_left = gr_screen.clip_base_top = 0;
    if (gr_screen.scaling_active) {
        // Edge and width are converted separately. At 1920 pixels and a factor of 1.875, the edge
        // 1919 gives 1023 and the width 1920 gives 1024.
        gr_screen.clip_base_right = gr_to_base_x(gr_screen.width - 1);
        gr_screen.clip_base_bottom = gr_to_base_y(gr_screen.height - 1);
        gr_screen.clip_base_width = gr_to_base_x(gr_screen.width);
        gr_screen.clip_base_height = gr_to_base_y(gr_screen.height);
    } else {
        gr_screen.clip_base_right = gr_screen.width - 1;
        gr_screen.clip_base_bottom = gr_screen.height - 1;
        gr_screen.clip_base_width = gr_screen.width;
        gr_screen.clip_base_height = gr_screen.height;
    }

    gr_screen.clip_aspect = static_cast<float>(gr_screen.width) / static_cast<float>(gr_screen.height);
    // The middle of the first and last pixel: a width of 1024 gives 511.5.
    gr_screen.clip_center_x = static_cast<float>(gr_screen.width - 1) * 0.5f;
    gr_screen.clip_center_y = static_cast<float>(gr_screen.height - 1) * 0.5f;
}

// Takes the area in base units when the resize mode applies and in pixels otherwise, fits it to
// the surface and stores it in both units. The corner goes into the offset fields, so the clip
// area itself starts at 0. The returned rectangle is in pixels.
gr_scissor_rect gr_update_clip_fields(int x, int y, int w, int h, int resize_mode)
{
    x = std::max(x, 0);
    y = std::max(y, 0);

    const bool to_resize = resize_mode != RESIZE_NONE && gr_screen_scaling_applies();

    int max_w = to_resize ? gr_screen.base_width : gr_screen.width;
    int max_h = to_resize ? gr_screen.base_height : gr_screen.height;
    if (to_resize && gr_screen.render_target != -1) {
        max_w = gr_to_base_x(max_w);
        max_h = gr_to_base_y(max_h);
    }

    // A start beyond the surface moves to its last column or row, and the size is then cut to what
    // remains: with a limit of 1024, x 2000 and w 100 become x 1023 and w 1.
    if (x >= max_w) {
        x = max_w - 1;
    }
    if (y >= max_h) {
        y = max_h - 1;
    }
    if (x + w > max_w) {
        w = max_w - x;
    }
    if (y + h > max_h) {
        h = max_h - y;
    }
    w = std::min(w, max_w);
    h = std::min(h, max_h);

    // Stored before the scaling below, which overwrites x, y, w and h with pixels.
    gr_screen.offset_base_x = x;
    gr_screen.offset_base_y = y;
    gr_screen.clip_base_left = 0;
    gr_screen.clip_base_top = 0;
    gr_screen.clip_base_right = w - 1;
    gr_screen.clip_base_bottom = h - 1;
    gr_screen.clip_base_width = w;
    gr_screen.clip_base_height = h;

    if (to_resize) {
        gr_scale_screen_coords(&x, &y, &w, &h, resize_mode);
    } else if (gr_screen_scaling_applies()) {
        gr_screen.offset_base_x = gr_to_base_x(x);
        gr_screen.offset_base_y = gr_to_base_y(y);
        gr_screen.clip_base_right = gr_to_base_x(w - 1);
        gr_screen.clip_base_bottom = gr_to_base_y(h - 1);
        gr_screen.clip_base_width = gr_to_base_x(w);
        gr_screen.clip_base_height = gr_to_base_y(h);
    }

    gr_screen.offset_x = x;
    gr_screen.offset_y = y;
    gr_screen.clip_left = 0;
    gr_screen.clip_top = 0;
    gr_screen.clip_right = w - 1;
    gr_screen.clip_bottom = h - 1;
    gr_screen.clip_width = w;
    gr_screen.clip_height = h;
    gr_screen.clip_aspect = static_cast<float>(w) / static_cast<float>(h);
    gr_screen.clip_center_x = static_cast<float>(w - 1) * 0.5f;
    gr_screen.clip_center_y = static_cast<float>(h - 1) * 0.5f;

    const bool whole_surface = x == 0 && y == 0 && w == max_w && h == max_h;
    return {!whole_surface, x, y, w, h};
}

// ---- Base-resolution scaling ----

const gr_screen_scale& gr_get_screen_scale()
{
    return Gr_scale;
}

// Fits the largest area of the given aspect into the screen, centres it, and derives the base
// resolution and the scale factors. For 1920 by 1080 and an aspect of 4:3, the centre area is 1440
// by 1080 and starts at x 240.
void gr_init_screen_scale(int w, int h, float aspect)
{
    const float screen_aspect = static_cast<float>(w) / static_cast<float>(h);
    if (aspect < screen_aspect) {
        gr_screen.center_width = gr_round(static_cast<float>(h) * aspect);
        gr_screen.center_height = h;
    } else if (aspect > screen_aspect) {
        gr_screen.center_width = w;
        gr_screen.center_height = gr_round(static_cast<float>(w) / aspect);
    } else {
        gr_screen.center_width = w;
        gr_screen.center_height = h;
    }
    gr_screen.center_x = (w - gr_screen.center_width) / 2;
    gr_screen.center_y = (h - gr_screen.center_height) / 2;

    // The centre area decides, not the whole screen: 1280 by 720 takes the larger base although it
    // is lower than 768, while 800 by 600 takes the smaller one.
    gr_screen.res = (gr_screen.center_width >= 1024 && gr_screen.center_height >= 600) ? GR_1024 : GR_640;
    const bool native_size = (w == 640 && h == 480) || (w == 1024 && h == 768);
    // The aspects are compared exactly, so a native size goes unscaled only if the caller's aspect
    // is the very float that w / h gives.
    gr_screen.scaling_active = !(native_size && aspect == screen_aspect);

    // With scaling off, gr_setup_screen takes the window's own size as the base size, so the
    // editor's coordinates are window pixels.
    if (Kest_running) {
        gr_screen.res = GR_640;
        gr_screen.scaling_active = false;
    }

    const float base_w = gr_screen.res == GR_1024 ? 1024.0f : 640.0f;
    const float base_h = gr_screen.res == GR_1024 ? 768.0f : 480.0f;
    const float center_w = static_cast<float>(gr_screen.center_width);
    const float center_h = static_cast<float>(gr_screen.center_height);
    const float center_x = static_cast<float>(gr_screen.center_x);
    const float center_y = static_cast<float>(gr_screen.center_y);

    Gr_scale.sx = static_cast<float>(w) / base_w;
    Gr_scale.sy = static_cast<float>(h) / base_h;
    Gr_scale.cx = center_w / base_w;
    Gr_scale.cy = center_h / base_h;

    // The menu fills the centre area here, and its two factors may differ, which distorts art of
    // another shape.
    if (!gr_screen.scaling_active || Cmdline_stretch_menu) {
        Gr_scale.mx = Gr_scale.cx;
        Gr_scale.my = Gr_scale.cy;
        Gr_scale.menu_x = Gr_scale.zoomed_x = center_x;
        Gr_scale.menu_y = Gr_scale.zoomed_y = center_y;
    } else {
        // How much wider than 4:3 the picture is. At 1920 by 1080 with an aspect of 16:9, r is
        // 1.3333, cx is 1.875 and cy is 1.40625. Dividing cx by r makes mx 1.40625 as well, so the
        // menu keeps its shape at 1440 by 1080 and menu_x is 240. Below 1, the height is reduced
        // in the same way.
        const float r = aspect / 1.3333334f;
        Gr_scale.mx = Gr_scale.cx / std::max(r, 1.0f);
        Gr_scale.my = std::min(r, 1.0f) * Gr_scale.cy;
        Gr_scale.menu_x = Gr_scale.zoomed_x = center_x + (r > 1.0f ? (center_w - center_w / r) / 2.0f : 0.0f);
        Gr_scale.menu_y = Gr_scale.zoomed_y = center_y + (r < 1.0f ? (center_h - r * center_h) / 2.0f : 0.0f);
    }

    // Lets gr_restore_base_resolution_scale undo any number of later gr_set_base_resolution_scale
    // calls.
    Gr_scale_saved = Gr_scale;
    Gr_scaling_active_saved = gr_screen.scaling_active;
}

namespace {

// Int coordinates round to the nearest pixel; float ones keep the fraction.
void gr_scale_coord_value(int* v, float m, float o)
{
    if (v != nullptr) {
        *v = gr_round(static_cast<float>(*v) * m + o);
    }
}

void gr_scale_coord_value(float* v, float m, float o)
{
    if (v != nullptr) {
        *v = *v * m + o;
    }
}

// Shared by the int and float versions; the pointer type picks the rounding. A position gets
// factor and offset, a size the factor alone: with a factor of 1.40625 and an offset of 240, x 100
// becomes 381 and width 100 becomes 141. Null pointers are skipped, and on false nothing has been
// changed.
template <typename T>
bool gr_scale_screen_coords_any(T* x, T* y, T* w, T* h, int resize_mode)
{
    if (resize_mode == RESIZE_NONE || !gr_screen_scaling_applies()) {
        return false;
    }
    float xm, ym, xo, yo;
    if (!gr_resize_factors(resize_mode, &xm, &ym, &xo, &yo)) {
        return false;
    }
    gr_scale_coord_value(x, xm, xo);
    gr_scale_coord_value(y, ym, yo);
    gr_scale_coord_value(w, xm, 0.0f);
    gr_scale_coord_value(h, ym, 0.0f);
    return true;
}

} // namespace

bool gr_scale_screen_coords(int* x, int* y, int* w, int* h, int resize_mode)
{
    return gr_scale_screen_coords_any(x, y, w, h, resize_mode);
}

bool gr_scale_screen_coords_f(float* x, float* y, float* w, float* h, int resize_mode)
{
    return gr_scale_screen_coords_any(x, y, w, h, resize_mode);
}

// The inverse of the position scaling: the offset comes off before the division, so 381 with
// offset 240 and factor 1.40625 gives 100 again. Where a factor is below 1, several base positions
// share a pixel and the way back is not exact.
bool gr_unscale_screen_coords(int* x, int* y, int resize_mode)
{
    if (!gr_screen_scaling_applies()) {
        return false;
    }
    float xm, ym, xo, yo;
    if (!gr_resize_factors(resize_mode, &xm, &ym, &xo, &yo)) {
        return false;
    }
    if (x != nullptr) {
        *x = gr_round((static_cast<float>(*x) - xo) / xm);
    }
    if (y != nullptr) {
        *y = gr_round((static_cast<float>(*y) - yo) / ym);
    }
    return true;
}

// Undoes the stretch factors alone; centred and menu positions have offsets that this does not
// remove.
bool gr_unscale_screen_coords_f(float* x, float* y)
{
    if (!gr_screen_scaling_applies()) {
        return false;
    }
    if (x != nullptr) {
        *x /= Gr_scale.sx;
    }
    if (y != nullptr) {
        *y /= Gr_scale.sy;
    }
    return true;
}

// Switches to a base resolution of the caller's choice until gr_restore_base_resolution_scale. The
// max size feeds the stretch factors, the centre size the centred and menu factors. A zoom size
// names the part of the base that is to fit the centre area. The base and centre sizes must not be
// 0, because they are divisors.
void gr_set_base_resolution_scale(int base_w, int base_h, int zoom_w, int zoom_h, int max_w, int max_h,
    int center_w, int center_h, bool force_stretch)
{
    const float bw = static_cast<float>(base_w);
    const float bh = static_cast<float>(base_h);
    const float cw = static_cast<float>(center_w);
    const float ch = static_cast<float>(center_h);
    const float center_x = static_cast<float>(gr_screen.center_x);
    const float center_y = static_cast<float>(gr_screen.center_y);
    const bool stretch = force_stretch || Cmdline_stretch_menu;

    Gr_scale.sx = static_cast<float>(max_w) / bw;
    Gr_scale.sy = static_cast<float>(max_h) / bh;
    Gr_scale.cx = cw / bw;
    Gr_scale.cy = ch / bh;

    // A zoom size that is missing, or equal to the base, means no zoom.
    const bool zoomed = zoom_w > 0 && zoom_h > 0 && (zoom_w != base_w || zoom_h != base_h);
    if (zoomed) {
        const float zw = static_cast<float>(zoom_w);
        const float zh = static_cast<float>(zoom_h);
        // The centre area's aspect over the zoom area's. With base 1024 by 768, zoom 960 by 720
        // and a centre of 1920 by 1080 at 0, b is 1.3333 and both menu factors are 1.5. The whole
        // base then covers 1536 by 1152, so menu_x is 192 and menu_y is -36: top and bottom run
        // off the screen.
        const float b = (cw / ch) / (zw / zh);
        Gr_scale.mx = cw / zw / std::max(b, 1.0f);
        Gr_scale.my = ch / zh * std::min(b, 1.0f);
        Gr_scale.menu_x = (cw - Gr_scale.mx * bw) / 2.0f + center_x;
        Gr_scale.menu_y = (ch - Gr_scale.my * bh) / 2.0f + center_y;
        // A negative offset means that the menu starts outside the screen; the zoomed offset then
        // falls back to the centre area's corner, so -36 becomes 0 in the example.
        Gr_scale.zoomed_x = Gr_scale.menu_x >= 0.0f ? Gr_scale.menu_x : center_x;
        Gr_scale.zoomed_y = Gr_scale.menu_y >= 0.0f ? Gr_scale.menu_y : center_y;
        if (stretch) {
            // Stretches just an axis that leaves a border. In the example x goes to a factor of
            // 1.875 at offset 0, while y keeps 1.5, since it already runs past the edge.
            if (center_x < Gr_scale.menu_x) {
                Gr_scale.mx = Gr_scale.cx;
                Gr_scale.menu_x = Gr_scale.zoomed_x = center_x;
            }
            if (center_y < Gr_scale.menu_y) {
                Gr_scale.my = Gr_scale.cy;
                Gr_scale.menu_y = Gr_scale.zoomed_y = center_y;
            }
        }
    } else if (stretch) {
        Gr_scale.mx = Gr_scale.cx;
        Gr_scale.my = Gr_scale.cy;
        Gr_scale.menu_x = Gr_scale.zoomed_x = center_x;
        Gr_scale.menu_y = Gr_scale.zoomed_y = center_y;
    } else {
        // The same fit as in gr_init_screen_scale, but against the base's own aspect and not a
        // fixed 4:3.
        const float k = (cw / ch) / (bw / bh);
        Gr_scale.mx = Gr_scale.cx / std::max(k, 1.0f);
        Gr_scale.my = std::min(k, 1.0f) * Gr_scale.cy;
        Gr_scale.menu_x = Gr_scale.zoomed_x = center_x + (k > 1.0f ? (cw - Gr_scale.mx * bw) / 2.0f : 0.0f);
        Gr_scale.menu_y = Gr_scale.zoomed_y = center_y + (k < 1.0f ? (ch - Gr_scale.my * bh) / 2.0f : 0.0f);
    }

    // Off only when base, max and centre sizes all agree, which makes the stretch and centred
    // factors 1.
    gr_screen.scaling_active = base_w != max_w || base_w != center_w || base_h != max_h || base_h != center_h;

    // With a render target set, the factors change but the base sizes in the record are left as
    // they are.
    if (gr_screen.render_target != -1) {
        return;
    }
    gr_screen.base_width = base_w;
    gr_screen.base_height = base_h;
    if (zoomed) {
        // Takes off the base rows cut at top and bottom: -36 * -2 / 1.5 = 48, and 768 - 48 = 720.
        // A positive offset would make the result larger than the base, as with x 192, so std::min
        // holds it at the base size.
        gr_screen.zoomed_base_height =
            std::min(base_h, base_h - static_cast<int>(std::trunc(Gr_scale.menu_y * -2.0f / Gr_scale.my)));
        gr_screen.zoomed_base_width =
            std::min(base_w, base_w - static_cast<int>(std::trunc(Gr_scale.menu_x * -2.0f / Gr_scale.mx)));
    } else {
        gr_screen.zoomed_base_width = base_w;
        gr_screen.zoomed_base_height = base_h;
    }
}

void gr_restore_base_resolution_scale()
{
    Gr_scale = Gr_scale_saved;
    gr_screen.scaling_active = Gr_scaling_active_saved;
    if (gr_screen.render_target != -1) {
        return;
    }
    // These sizes have to match base_w and base_h in gr_init_screen_scale, because the restored
    // factors were computed against them.
    if (gr_screen.res == GR_1024) {
        gr_screen.base_width = gr_screen.zoomed_base_width = 1024;
        gr_screen.base_height = gr_screen.zoomed_base_height = 768;
    } else {
        gr_screen.base_width = gr_screen.zoomed_base_width = 640;
        gr_screen.base_height = gr_screen.zoomed_base_height = 480;
    }
}

// Changes the surface size but keeps the scale factors: with scaling on and a factor of 1.875, a
// width of 960 gets a base width of 512. The signature stays too, so existing colours remain
// valid.
void gr_set_screen_size(int width, int height)
{
    gr_screen.width = width;
    gr_screen.height = height;
    gr_screen.center_width = width;
    gr_screen.center_height = height;
    gr_screen.saved_width = width;
    gr_screen.saved_height = height;
    gr_screen.saved_center_width = width;
    gr_screen.saved_center_height = height;

    const int base_w = gr_screen.scaling_active ? gr_to_base_x(width) : width;
    const int base_h = gr_screen.scaling_active ? gr_to_base_y(height) : height;
    gr_screen.base_width = gr_screen.zoomed_base_width = base_w;
    gr_screen.base_height = gr_screen.zoomed_base_height = base_h;
    gr_screen.saved_base_width = gr_screen.saved_zoomed_base_width = base_w;
    gr_screen.saved_base_height = gr_screen.saved_zoomed_base_height = base_h;

    // Comes last because the clip area is derived from the sizes just written.
    gr_reset_clip_fields();
}

// ---- Gamma ----

void gr_make_gamma_ramp(float gamma, const ushort* saved_ramp, ushort* ramp)
{
    constexpr int entries = 256;
    // Gives an all-black ramp and also keeps a gamma of 0 away from the division below.
    if (gamma <= 0.0f) {
        std::fill(ramp, ramp + 3 * entries, ushort(0));
        return;
    }

    // Without a desktop ramp the identity stands in for it.
    std::array<ushort, 3 * entries> identity;
    if (saved_ramp == nullptr) {
        for (int channel = 0; channel < 3; ++channel) {
            for (int i = 0; i < entries; ++i) {
                // 255 * 257 is 65535, so the identity spans the whole 16-bit range.
                identity[channel * entries + i] = static_cast<ushort>(i * 257);
            }
        }
        saved_ramp = identity.data();
    }

    // Handled apart because the formula below returns the desktop's ramp only if that is the
    // identity: for entry 128, base is 32896, and a saved 30000 would turn into 35792.
    if (gamma == 1.0f) {
        std::copy(saved_ramp, saved_ramp + 3 * entries, ramp);
        return;
    }

    for (int i = 0; i < entries; ++i) {
        // An exponent of 1 / gamma brightens for a gamma above 1: at gamma 2, entry 64 gives 32832
        // where the identity has 16448.
        const double curve = std::pow(static_cast<double>(i) / 255.0, 1.0 / static_cast<double>(gamma));
        const int base = std::clamp(static_cast<int>(curve * 65535.0 + 0.5), 0, 65535);
        for (int channel = 0; channel < 3; ++channel) {
            // Goes past the curve by as much as the desktop's value falls short of it: 2 * 32832 -
            // 16448 = 49216. The result can leave the 16-bit range at either end, hence the clamp.
            const int value = 2 * base - static_cast<int>(saved_ramp[channel * entries + i]);
            ramp[channel * entries + i] = static_cast<ushort>(std::clamp(value, 0, 65535));
        }
    }
}

void gr_apply_gamma(float gamma)
{
    Gr_gamma = gamma;

    if (Kest_running || Gr_gamma_ramp_disabled) {
        return;
    }
    SDL_Window* window = main_sdl_window();
    if (window == nullptr) {
        return;
    }

    // Read once, before the first change. A later read would return the ramp set here, and
    // gr_shutdown could no longer bring back the desktop's.
    if (!Gr_saved_gamma_ramp) {
        // The nothrow form returns null when memory runs out, so the program goes on without gamma
        // changes.
        Gr_saved_gamma_ramp.reset(new (std::nothrow) ushort[3 * 256]);
        if (!Gr_saved_gamma_ramp) {
            log_printf("  Unable to allocate memory for gamma ramp!  Disabling...\n");
            Gr_gamma_ramp_disabled = true;
            return;
        }
        ushort* saved = Gr_saved_gamma_ramp.get();
        // SDL returns 0 on success. After a failure the pointer is null again, so the next call
        // tries once more and gr_shutdown leaves the ramp alone.
        if (SDL_GetWindowGammaRamp(window, saved, saved + 256, saved + 512) != 0) {
            // No desktop ramp to come back to: the identity takes its place.
            Gr_saved_gamma_ramp.reset();
        }
    }

    std::array<ushort, 3 * 256> ramp;
    gr_make_gamma_ramp(gamma, Gr_saved_gamma_ramp.get(), ramp.data());
    SDL_SetWindowGammaRamp(window, ramp.data(), ramp.data() + 256, ramp.data() + 512);
}
