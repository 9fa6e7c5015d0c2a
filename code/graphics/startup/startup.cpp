#include "graphics/startup/startup.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/gr_options.h"
#include "graphics/light/light.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropengl.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/paths/path_shapes.h"
#include "graphics/software/FontManager.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"
#include "graphics/vulkan/gr_vulkan.h"
#include "io/cursor.h"
#include "io/mouse.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "osapi/osregistry.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Interface art that only the high-resolution data has.
constexpr const char* GR_HIGH_RES_ART = "2_ChoosePilot-m.pcx";
constexpr const char* GR_WEB_CURSOR = "cursorweb";

// ---- What the lower modules reach through hooks ----

int gr_cursor_load(const char* filename)
{
    return bm_load_either(filename);
}

int gr_cursor_frame_count(int handle)
{
    int frames = 0;
    bm_get_info(handle, nullptr, nullptr, nullptr, &frames);
    return frames > 0 ? frames : 1;
}

void gr_cursor_release(int handle)
{
    bm_release(handle);
}

bool gr_cursor_stub_renderer()
{
    return gr_screen.mode == GR_STUB;
}

void gr_bitmap_fragment_rect(int x, int y, int w, int h, int r, int g, int b)
{
    gr_set_color_rgb(r, g, b);
    gr_fill_rect(x, y, w, h, RESIZE_NONE);
}

mouse_screen_info gr_mouse_screen_info()
{
    mouse_screen_info info;
    info.max_w = gr_screen.width;
    info.max_h = gr_screen.height;
    return info;
}

void gr_install_service_hooks()
{
    bm_graphics_interface bitmaps;
    bitmaps.record = &gr_screen;
    bitmaps.reset_viewport_projection = gr_reset_viewport_projection;
    bitmaps.draw_rect = gr_bitmap_fragment_rect;
    bm_set_graphics_interface(bitmaps);

    cursor_bitmap_interface cursors;
    cursors.load = gr_cursor_load;
    cursors.is_valid = bm_is_valid;
    cursors.frame_count = gr_cursor_frame_count;
    cursors.to_sdl_surface = bm_to_sdl_surface;
    cursors.release = gr_cursor_release;
    cursors.stub_renderer = gr_cursor_stub_renderer;
    cursor_set_bitmap_interface(cursors);

    mouse_set_screen_source(gr_mouse_screen_info);
}

// ---- Video mode ----

struct gr_video_mode {
    int width = 1024;
    int height = 768;
    int bits = 32;
    float aspect = -1.0f;
    int mode = -1;
};

// Bits per pixel of a display mode, counting padded formats whole.
int gr_mode_bits(Uint32 format)
{
    int bits = static_cast<int>(SDL_BITSPERPIXEL(format));
    if (!SDL_ISPIXELFORMAT_ALPHA(format)) {
        if (bits == 24) {
            bits = 32;
        } else if (bits == 15) {
            bits = 16;
        }
    }
    return bits;
}

void gr_read_video_setting(gr_video_mode& vm)
{
    const char* setting = os_config_read_string(nullptr, "VideocardMv2open", nullptr);
    if (setting != nullptr) {
        const std::string text = setting;
        int width = 0;
        int height = 0;
        int bits = 0;
        if (text.size() < 5 || std::sscanf(text.c_str() + 5, "(%dx%d)x%d ", &width, &height, &bits) != 3) {
            report_error(LOCATION, "Can't understand 'VideocardMv2open' config entry!");
            return;
        }
        vm.width = width;
        vm.height = height;
        vm.bits = bits;

        const std::string api = text.substr(0, 4);
        if (api == "OGL ") {
            vm.mode = GR_OPENGL;
        } else if (api == "VK  ") {
            vm.mode = GR_VULKAN;
        } else {
            report_warning(LOCATION, "Unknown video API '%s'", api.c_str());
        }
        return;
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return;
    }
    const int display = static_cast<int>(config_read_uint("Video", "Display", 0));
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0) {
        vm.width = desktop.w;
        vm.height = desktop.h;
        vm.bits = gr_mode_bits(desktop.format);

        char entry[128];
        std::snprintf(entry, sizeof(entry), "OGL -(%dx%d)x%d bit", vm.width, vm.height, vm.bits);
        config_write_string(nullptr, "VideocardMv2open", entry);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Two positive numbers "WxH", or false.
bool gr_parse_size(const std::string& text, int* width, int* height)
{
    return !text.empty() && std::sscanf(text.c_str(), "%dx%d", width, height) == 2;
}

gr_video_mode gr_choose_video_mode()
{
    gr_video_mode vm;

    if (Using_in_game_options) {
        const ResolutionInfo resolution = Gr_resolution_option->getValue();
        vm.width = resolution.width;
        vm.height = resolution.height;
    } else {
        gr_read_video_setting(vm);

        int width = 0;
        int height = 0;
        if (gr_parse_size(Cmdline_res, &width, &height)) {
            vm.width = width;
            vm.height = height;
        }
        Gr_enable_soft_particles = Cmdline_softparticles;
    }

    int center_w = 0;
    int center_h = 0;
    if (gr_parse_size(Cmdline_center_res, &center_w, &center_h) && center_w > 0 && center_h > 0) {
        vm.aspect = static_cast<float>(center_w) / static_cast<float>(center_h);
    }

    if (vm.mode < 0) {
        vm.mode = GR_OPENGL;
    }

    if (gr_is_high_resolution(vm.width, vm.height) && !cfile_exists(GR_HIGH_RES_ART, CF_TYPE_ANY)) {
        if (vm.width == 1024 && vm.height == 768) {
            vm.width = 640;
            vm.height = 480;
        } else {
            vm.width = 800;
            vm.height = 600;
        }
        vm.aspect = -1.0f;
    }

    if (Cmdline_standalone) {
        vm.mode = GR_STUB;
        vm.width = 640;
        vm.height = 480;
        vm.bits = 16;
        vm.aspect = -1.0f;
    }

    if (!(vm.aspect > 0.0f)) {
        vm.aspect = static_cast<float>(vm.width) / static_cast<float>(vm.height);
        if (vm.aspect > 3.5f) {
            vm.aspect *= 0.3f;
        }
    }
    return vm;
}

// ---- Services ----

// The services that hold objects of the back end, in the order they go.
void gr_release_backend_services()
{
    gr_heap_shutdown();
    uniform_buffer_manager.reset();
    graphics::paths::PathRenderer::shutdown();
}

void gr_stop_services()
{
    gr_heap_shutdown();
    uniform_buffer_manager.reset();
    font::fonts_close();
    lights_clear_frame();
    gr_reset_renderer_lights();
    graphics::paths::PathRenderer::shutdown();
    // Cursors release their bitmaps before the bitmap manager goes, so that
    // no handle of theirs outlives it and later names another image.
    cursor_stack::destroy();
    bm_close();
}

void gr_release_backend(int mode)
{
    switch (mode) {
    case GR_STUB:
        break;
    case GR_OPENGL:
        gr_release_backend_services();
        gr_opengl_shutdown(false);
        break;
    case GR_VULKAN:
        gr_release_backend_services();
        gr_vulkan_shutdown();
        break;
    default:
        UNREACHABLE("Unknown graphics mode %d!", mode);
        break;
    }
}

void gr_register_backends(std::unique_ptr<os::GraphicsOperations>&& graphicsOps)
{
    // The starter is copied around as a std::function, so the operations
    // object waits in a shared holder until the back end of the chosen mode
    // takes it.
    auto holder = std::make_shared<std::unique_ptr<os::GraphicsOperations>>(std::move(graphicsOps));
    gr_set_backend_start(
        GR_OPENGL, [holder]() { return gr_opengl_init(std::move(*holder)); }, []() { gr_opengl_shutdown(true); });
    gr_set_backend_start(
        GR_VULKAN, [holder]() { return gr_vulkan_init(std::move(*holder)); }, []() { gr_vulkan_shutdown(); });
}

void gr_check_capabilities()
{
    log_printf("Checking graphics capabilities:\n");
    log_printf("  Persistent buffer mapping: %s\n",
        gr_screen.op_has_capability(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING) ? "Enabled" : "Disabled");

    log_printf("Checking mod required rendering features...\n");
    for (int feature : Required_rendering_features) {
        const auto capability = static_cast<gr_capability>(feature);
        if (!gr_screen.op_has_capability(capability)) {
            report_error(LOCATION, "Feature %s required by mod not supported by system.\n",
                gr_capability_name(capability));
        }
    }
    log_printf("  All required features are supported.\n");
}

void gr_load_web_cursor()
{
    cursor_stack* cursors = cursor_stack::get();
    if (cursors != nullptr && cursors->current() != nullptr) {
        return;
    }

    bool found = false;
    if (Cmdline_standalone) {
        const int handle = bm_load_animation(GR_WEB_CURSOR);
        if (handle >= 0) {
            bm_release(handle);
            found = true;
        }
    } else if (cursors != nullptr) {
        mouse_cursor* cursor = cursors->load_file(GR_WEB_CURSOR);
        if (cursor != nullptr) {
            cursors->make_current(cursor);
            found = true;
        }
    }

    if (!found) {
        report_error(LOCATION,
            "\nWeb cursor bitmap not found.  This is most likely due to one of three reasons:\n"
            "    1) You're running Morvane Open from somewhere other than your Morvane 2 folder;\n"
            "    2) You've somehow corrupted your Morvane 2 installation, e.g. by modifying or removing the retail RK "
            "files;\n"
            "    3) You haven't installed Morvane 2 at all.  (Note that installing Morvane Open does NOT remove the "
            "need for a Morvane 2 installation.)\n"
            "Number 1 can be fixed by simply moving the Morvane Open executable file to the Morvane 2 folder.  "
            "Numbers 2 and 3 can be fixed by installing or reinstalling Morvane 2.\n");
    }
}

} // namespace

bool gr_is_high_resolution(int width, int height)
{
    return width >= 1024 && height >= 600;
}

void gr_set_window_icon()
{
    os::Viewport* viewport = main_viewport();
    SDL_Window* window = viewport != nullptr ? viewport->toSDLWindow() : nullptr;
    if (window == nullptr) {
        return;
    }

    const int icon = bm_load(Window_icon.c_str());
    if (icon < 0) {
        report_warning(LOCATION, "Failed to load window icon '%s'!", Window_icon.c_str());
        return;
    }
    SDL_Surface* surface = bm_to_sdl_surface(icon);
    if (surface == nullptr) {
        report_warning(LOCATION, "Convert icon '%s' to a SDL surface!", Window_icon.c_str());
    } else {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
    bm_release(icon);
}

bool gr_startup(std::unique_ptr<os::GraphicsOperations>&& graphicsOps)
{
    if (gr_inited) {
        gr_release_backend(gr_screen.mode);
    }

    const gr_video_mode vm = gr_choose_video_mode();

    gr_register_backends(std::move(graphicsOps));
    if (!gr_setup_screen(vm.width, vm.height, vm.bits, vm.mode, vm.aspect)) {
        return false;
    }

    gr_install_service_hooks();
    gr_set_services_shutdown(gr_stop_services);

    gr_init_lighting();

    // A restart keeps the bitmaps it had.
    if (!bm_inited) {
        bm_init();
    }

    gr_set_window_icon();

    cursor_stack::create();

    log_printf("Initializing path renderer...\n");
    graphics::paths::PathRenderer::init();

    uniform_buffer_manager = std::make_unique<UniformBufferManager>();
    gr_heap_init();

    gr_check_capabilities();
    gr_load_web_cursor();

    log_printf("GRAPHICS: Initializing default colors...\n");
    gr_set_color_rgb(0, 0, 0);
    gr_screen.op_set_clear_color(0, 0, 0);
    gr_reset_current_shader();

    if (!Cmdline_standalone) {
        const float gamma = Using_in_game_options
                                ? Gr_gamma_option->getValue()
                                : static_cast<float>(std::atof(os_config_read_string(nullptr, "GammaD3D", "1.0")));
        gr_apply_gamma(gamma);
    }

    gr_inited = true;
    return true;
}
