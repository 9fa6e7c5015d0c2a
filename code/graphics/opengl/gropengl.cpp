/*
 * Brings the OpenGL renderer up and takes it down again. Start-up is a chain in which each stage
 * needs the one before: graphics operations, window, context, entry points, version checks, the
 * operation table of gr_screen, then the textures, shaders and scene parts. The operations, the
 * context and the current viewport are held in file-local variables that the viewport,
 * swap-interval and shut-down functions share, so those functions depend on a completed display
 * set-up. Capability and property queries answer from command-line switches, extension flags and
 * the limits kept in GL_state. Shut-down releases OpenGL objects first and the means of reaching
 * OpenGL last.
 */
#include "graphics/opengl/gropengl.h"

#include "graphics/opengl/gropengl_local.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropengldeferred.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglpostprocessing.h"
#include "graphics/opengl/gropenglrendertarget.h"
#include "graphics/opengl/gropenglscenetexture.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/opengl/gropengltnl.h"

#include "graphics/grstub.h"
#include "graphics/matrix.h"

#include "bmpman/pixel_format.h"
#include "cmdline/cmdline.h"
#include "ddsutils/ddsutils.h"
#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "osapi/osregistry.h"

#include <cstdio>
#include <cstring>

using namespace kgl;

bool GL_initted = false;
int GL_version = 0;
int GLSL_version = 0;
GLuint GL_vao = 0;
GLenum GL_read_format = GL_BGRA;
bool Use_PBOs = false;
bool Texture_compression_available = false;
std::string GL_driver_identity;
std::vector<GLint> GL_binary_formats;

namespace {

// Owned from gr_opengl_init until the end of shut-down. Null outside that span, which
// gr_opengl_create_viewport checks for.
std::unique_ptr<os::GraphicsOperations> Gl_graphic_operations;
// One context serves whichever viewport is active: switching windows makes this same context
// current on another one, so OpenGL objects need not be created again per window.
std::unique_ptr<os::OpenGLContext> Gl_context;
// Not owned. Shut-down sets it to null before the viewports are released, so it does not dangle.
os::Viewport* Gl_current_viewport = nullptr;

// glGetString gives null on an error. The empty string stands in for it because the results go to
// "%s" and into std::string, where a null pointer is undefined behaviour.
const char* opengl_gl_string(GLenum name)
{
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

const char* opengl_yes_no(bool value)
{
    return value ? "YES" : "NO";
}

// The window's title until the game settings supply one.
constexpr const char* OPENGL_DEFAULT_WINDOW_TITLE = "Morvane 2";

} // namespace

// Reads the width and height of gr_screen, so the screen size must be settled before the call. The
// pixel format is not filled in here; gr_opengl_create_viewport adds it.
os::ViewportProperties opengl_display_properties()
{
    os::ViewportProperties attrs;
    attrs.enable_opengl = true;
    // The minimum version. opengl_init_display_device replaces it in a copy for each context it
    // tries, while the profile and flags set here carry over.
    attrs.gl_attributes.major_version = 3;
    attrs.gl_attributes.minor_version = 2;
    attrs.gl_attributes.profile = os::OPENGL_PROFILE_CORE;
#if KEST_EXTRA_CHECKS
    attrs.gl_attributes.flags = os::OPENGL_CONTEXT_DEBUG;
#else
    attrs.gl_attributes.flags = 0;
#endif
    attrs.enable_vulkan = false;
    attrs.title = OPENGL_DEFAULT_WINDOW_TITLE;
    attrs.width = static_cast<uint32_t>(gr_screen.width);
    attrs.height = static_cast<uint32_t>(gr_screen.height);
    attrs.display = config_read_uint("Video", "Display", 0);

    // The borderless switch wins when both switches are set. With neither the window is
    // fullscreen, and with Cmdline_window alone no flag is added.
    if (Cmdline_fullscreen_window) {
        attrs.flags |= os::VIEWPORT_BORDERLESS;
    } else if (!Cmdline_window) {
        attrs.flags |= os::VIEWPORT_FULLSCREEN;
    }
    return attrs;
}

namespace {

// Leaves a window, a context and the two made current on each other, which loading the entry
// points requires. On failure the local pointer still owns the window and destroys it on return.
bool opengl_init_display_device()
{
    const os::ViewportProperties attrs = opengl_display_properties();
    std::unique_ptr<os::Viewport> viewport = gr_opengl_create_viewport(attrs);
    if (!viewport) {
        return false;
    }

    // From the newest version down to the least this back end runs on.
    static const int versions[][2] = {{4, 5}, {4, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0}, {3, 3}, {3, 2}};
    // The first version the driver accepts ends the loop. A driver that stops at 4.1 refuses 4.5,
    // 4.4, 4.3 and 4.2 and succeeds on the fifth try. A driver may also return a newer compatible
    // version than requested, so gr_opengl_init asks the loaded context for its real version.
    for (const auto& version : versions) {
        os::OpenGLContextAttributes gl_attrs = attrs.gl_attributes;
        gl_attrs.major_version = version[0];
        gl_attrs.minor_version = version[1];
        Gl_context = Gl_graphic_operations->createOpenGLContext(viewport.get(), gl_attrs);
        if (Gl_context) {
            break;
        }
    }
    if (!Gl_context) {
        return false;
    }

    // Ownership moves to the OS layer only once a context exists. The local pointer is empty
    // afterwards, so the code continues with the raw one.
    os::Viewport* raw = add_viewport(std::move(viewport));
    set_main_viewport(raw);
    Gl_graphic_operations->makeOpenGLContextCurrent(raw, Gl_context.get());
    Gl_current_viewport = raw;
    return true;
}

void opengl_fill_operations()
{
    // What this back end does not draw yet keeps the stub behaviour.
    gr_stub_backend_fill();

    // These assignments have to follow the stub fill, which would otherwise overwrite them.
    screen& s = gr_screen;
    s.op_present_frame = gr_opengl_flip;
    s.op_set_clip = gr_opengl_set_clip;
    s.op_reset_clip = gr_opengl_reset_clip;
    s.op_clear = gr_opengl_clear;
    s.op_get_zbuffer_mode = gr_opengl_zbuffer_get;
    s.op_set_zbuffer_mode = gr_opengl_zbuffer_set;
    s.op_clear_zbuffer = gr_opengl_zbuffer_clear;
    s.op_set_stencil_mode = gr_opengl_stencil_set;
    s.op_clear_stencil = gr_opengl_stencil_clear;
    s.op_set_alpha_mask = gr_opengl_alpha_mask_set;
    s.op_set_culling = gr_opengl_set_cull;
    s.op_set_color_writes = gr_opengl_set_color_buffer;
    s.op_set_clear_color = gr_opengl_set_clear_color;

    s.op_create_buffer = gr_opengl_create_buffer;
    s.op_delete_buffer = gr_opengl_delete_buffer;
    s.op_update_buffer_data = gr_opengl_update_buffer_data;
    s.op_update_buffer_data_offset = gr_opengl_update_buffer_data_offset;
    s.op_map_buffer = gr_opengl_map_buffer;
    s.op_flush_mapped_buffer = gr_opengl_flush_mapped_buffer;

    s.op_set_depth_bias = gr_opengl_zbias;
    s.op_set_fill_mode = gr_opengl_set_fill_mode;
    s.op_set_line_width = gr_opengl_set_line_width;
    s.op_reset_render_states = gr_opengl_clear_states;

    s.op_has_capability = gr_opengl_has_capability;
    s.op_get_property = gr_opengl_get_property;

    s.op_create_query = gr_opengl_create_query_object;
    s.op_issue_query = gr_opengl_query_value;
    s.op_query_available = gr_opengl_query_value_available;
    s.op_get_query_result = gr_opengl_get_query_value;
    s.op_delete_query = gr_opengl_delete_query_object;

    s.op_create_viewport = gr_opengl_create_viewport;
    s.op_activate_viewport = gr_opengl_activate_viewport;

    s.op_bind_uniform_buffer = gr_opengl_bind_uniform_buffer;
    s.op_set_viewport = gr_opengl_set_viewport;

    s.op_update_transform_buffer = gr_opengl_update_transform_buffer;
    s.op_render_model = gr_opengl_render_model;
    s.op_render_model_instances = gr_opengl_render_model_instances;
    s.op_shadow_map_begin = gr_opengl_shadow_map_begin;
    s.op_shadow_map_end = gr_opengl_shadow_map_end;
    s.op_deferred_lighting_begin = opengl_deferred_lighting_begin;
    s.op_deferred_lighting_end = opengl_deferred_lighting_end;
    s.op_deferred_lighting_finish = opengl_deferred_lighting_finish;

    s.op_create_fence = gr_opengl_sync_fence;
    s.op_wait_fence = gr_opengl_sync_wait;
    s.op_delete_fence = gr_opengl_sync_delete;

    // The drawing, scene and post-processing parts set their own entries. They run last, so
    // whatever they assign stands.
    opengl_fill_draw_operations();
    opengl_fill_scene_operations();
    opengl_fill_post_operations();
}

void opengl_read_binary_formats()
{
    // A restart may meet a different driver state, so formats from an earlier run are dropped even
    // when the query below is skipped.
    GL_binary_formats.clear();
    // Program binaries are core from 4.1 (GL_version 41) and an extension before that. Without
    // either, the enums below are invalid to query and the list stays empty.
    if (GL_version < 41 && !GLAD_GL_ARB_get_program_binary) {
        return;
    }
    GLint count = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &count);
    if (count > 0) {
        GL_binary_formats.resize(static_cast<size_t>(count));
        glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, GL_binary_formats.data());
    }
}

// Normal and height maps need texture units beyond the four every draw may use.
void opengl_check_texture_units()
{
    // Lowers the two map switches to what the hardware can hold: with 4 units both go off, with 5
    // only height maps do, and with 6 or more neither is touched. gr_opengl_has_capability reads
    // the same switches, so its answers follow.
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);

    if (units < 4) {
        report_error(LOCATION,
            "Not enough texture units found for proper rendering support! We need at least 4, we found %d.",
            units);
    } else if (units < 5) {
        log_printf("Not enough texture units for height and normal map support. We need at least 5, we found %d.\n",
            units);
        Cmdline_normal = false;
        Cmdline_height = false;
    } else if (units < 6) {
        log_printf("Not enough texture units for height map support. We need at least 6, we found %d.\n", units);
        Cmdline_height = false;
    }
}

void opengl_log_limits()
{
    GLint units = 0;
    GLint max_vertices = 0;
    GLint max_indices = 0;
    GLint max_texture = 0;
    GLint max_renderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    glGetIntegerv(GL_MAX_ELEMENTS_VERTICES, &max_vertices);
    glGetIntegerv(GL_MAX_ELEMENTS_INDICES, &max_indices);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_renderbuffer);

    log_printf("  Max texture units: %i (%i)\n", 2, units);
    log_printf("  Max client texture states: %i (%i)\n", 2, 1);
    log_printf("  Max elements vertices: %i\n", max_vertices);
    log_printf("  Max elements indices: %i\n", max_indices);
    log_printf("  Max texture size: %ix%i\n", max_texture, max_texture);
    log_printf("  Max render buffer size: %ix%i\n", max_renderbuffer, max_renderbuffer);
    log_printf("  Can use compressed textures: %s\n", opengl_yes_no(Use_compressed_textures));
    log_printf("  Texture compression available: %s\n", opengl_yes_no(Texture_compression_available));
    log_printf("  Post-processing enabled: %s\n",
        opengl_yes_no(gr_opengl_has_capability(gr_capability::CAPABILITY_POST_PROCESSING)));
    // A missing setting counts as 1, so trilinear is reported by default.
    log_printf("  Using %s texture filter.\n",
        config_read_uint(nullptr, "TextureFilter", 1) != 0 ? "trilinear" : "bilinear");
    log_printf("  OpenGL Shader Version: %s\n", opengl_gl_string(GL_SHADING_LANGUAGE_VERSION));
    log_printf("  Max uniform block size: %d\n", GL_state.Constants.GetMaxUniformBlockSize());
    log_printf("  Max uniform buffer bindings: %d\n", GL_state.Constants.GetMaxUniformBlockBindings());
    log_printf("  Uniform buffer byte offset alignment: %d\n", GL_state.Constants.GetUniformBufferOffsetAlignment());
}

} // namespace

os::Viewport* opengl_current_viewport()
{
    return Gl_current_viewport;
}

// Also reached through op_create_viewport with properties from other callers, so OpenGL and the
// core profile are forced on here whatever they passed.
std::unique_ptr<os::Viewport> gr_opengl_create_viewport(const os::ViewportProperties& props)
{
    os::ViewportProperties attrs = props;
    attrs.enable_opengl = true;
    attrs.gl_attributes.profile = os::OPENGL_PROFILE_CORE;

    // A 32-bit screen gets the alpha bits of the screen format, 24 depth bits and 8 stencil bits.
    // Other depths get no alpha, 16 depth bits and 1 stencil bit.
    const bool deep = gr_screen.bits_per_pixel == 32;
    attrs.pixel_format.red_size = static_cast<uint32_t>(Gr_screen_components.red.bits);
    attrs.pixel_format.green_size = static_cast<uint32_t>(Gr_screen_components.green.bits);
    attrs.pixel_format.blue_size = static_cast<uint32_t>(Gr_screen_components.blue.bits);
    attrs.pixel_format.alpha_size = deep ? static_cast<uint32_t>(Gr_screen_components.alpha.bits) : 0;
    attrs.pixel_format.depth_size = deep ? 24 : 16;
    attrs.pixel_format.stencil_size = deep ? 8 : 1;
    attrs.pixel_format.multi_samples = config_read_uint(nullptr, "OGL_AntiAliasSamples", 0);

    if (!Gl_graphic_operations) {
        return nullptr;
    }
    return Gl_graphic_operations->createViewport(attrs);
}

// The viewport must not be null, since its size is read. The back end must be started, because the
// context and the operations are used without a check.
void gr_opengl_activate_viewport(os::Viewport* viewport)
{
    Gl_graphic_operations->makeOpenGLContextCurrent(viewport, Gl_context.get());
    Gl_current_viewport = viewport;

    const auto size = viewport->getSize();
    gr_set_screen_size(static_cast<int>(size.first), static_cast<int>(size.second));
}

// The order of the steps matters throughout; the reasons stand at the steps. GL_initted turns true
// partway, so a true flag alone does not mean that the later parts are up.
bool gr_opengl_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps)
{
    if (GL_initted) {
        gr_opengl_shutdown(false);
    }

    log_printf("Initializing OpenGL graphics device at %ix%i with %i-bit color...\n", gr_screen.width,
        gr_screen.height, gr_screen.bits_per_pixel);

    // Taken over only after the shut-down above, which ends by resetting this pointer and would
    // otherwise destroy the new operations.
    Gl_graphic_operations = std::move(graphicsOps);

    if (!opengl_init_display_device()) {
        report_error(LOCATION,
            "Unable to initialize display device!\nThis most likely means that your graphics drivers do not support "
            "the minimum required OpenGL version which is %d.%d.\n",
            3, 2);
        return false;
    }

    // The loader function comes from the context, which opengl_init_display_device has just made
    // current. No OpenGL call may come before this one succeeds.
    if (!kgl_load(Gl_context->getLoaderFunction())) {
        report_error(LOCATION, "Failed to load OpenGL!");
        return false;
    }

    const int major = kgl_major_version();
    const int minor = kgl_minor_version();
    GL_version = major * 10 + minor;
    if (GL_version < 32) {
        report_error(LOCATION,
            "Current GL Version of %d.%d is less than the required version of %d.%d.\nSwitch video modes or update "
            "your drivers.",
            major, minor, 3, 2);
        return false;
    }
    // Set only when the entry points are usable, because gr_opengl_shutdown issues OpenGL calls
    // whenever it finds the flag set.
    GL_initted = true;

    opengl_init_debug_output();

    // Filled before the parts start: the buffer functions open debug groups through gr_screen, so
    // creating a buffer already goes through the table.
    opengl_fill_operations();

    const char* vendor = opengl_gl_string(GL_VENDOR);
    const char* renderer = opengl_gl_string(GL_RENDERER);
    const char* version = opengl_gl_string(GL_VERSION);
    const char* glsl = opengl_gl_string(GL_SHADING_LANGUAGE_VERSION);
    log_printf("  OpenGL Vendor    : %s\n", vendor);
    log_printf("  OpenGL Renderer  : %s\n", renderer);
    log_printf("  OpenGL Version   : %s\n", version);
    log_printf("\n");
    GL_driver_identity = std::string(vendor) + "\n" + renderer + "\n" + version + "\n" + glsl;

    opengl_read_binary_formats();

    Use_compressed_textures = GLAD_GL_EXT_texture_compression_s3tc != 0;
    Texture_compression_available = true;
    Use_PBOs = !Cmdline_no_pbo;

    // The zeros matter when the string cannot be parsed: the version then comes out as 0 and fails
    // the check below. "4.60" gives 4 * 100 + 60 = 460, and scanning ignores any driver text after
    // the second number.
    int glsl_major = 0;
    int glsl_minor = 0;
    std::sscanf(glsl, "%d.%d", &glsl_major, &glsl_minor);
    GLSL_version = glsl_major * 100 + glsl_minor;
    if (GLSL_version < 150) {
        report_error(LOCATION,
            "Current GL Shading Langauge Version of %d is less than the required version of %d. Switch video modes "
            "or update your drivers.",
            GLSL_version, 150);
        return false;
    }

    // Done before the parts come up, so that those asking for the normal-map or height-map
    // capability get the final answer.
    opengl_check_texture_units();

    GL_state.init(&GL_vao);

    opengl_tcache_init();
    opengl_tnl_init();
    opengl_shader_init();
    opengl_setup_scene_textures();
    opengl_post_process_init();

    gr_opengl_set_swap_interval();

    gr_reset_matrices();
    gr_model_matrix_stack.clear();
    gr_matrix_uniforms_current = false;
    gr_reset_viewport_projection();

    glClear(GL_DEPTH_BUFFER_BIT);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glDepthRange(0.0, 1.0);
    // Rows of pixel data are tightly packed. With OpenGL's default alignment of 4, a row of five
    // 3-byte pixels would be taken as 16 bytes instead of 15, and each following row would be read
    // or written shifted.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glFlush();

    // Both buffers start cleared.
    gr_screen.op_reset_clip();
    // Clear and present twice reaches both buffers of a double-buffered window; the last clear
    // leaves the back buffer ready for the first frame. The clip is reset beforehand so that it
    // cannot confine the clears.
    gr_screen.op_clear();
    gr_screen.op_present_frame();
    gr_screen.op_clear();
    gr_screen.op_present_frame();
    gr_screen.op_clear();

    opengl_log_limits();

    gr_screen.current_bitmap = -1;
    log_printf("... OpenGL init is complete!\n");

    GL_read_format = Cmdline_ati_color_swap ? GL_RGBA : GL_BGRA;
    return true;
}

// A second call finds GL_initted false and does nothing. The final clears need the whole back end,
// so they come before any part is taken down.
void gr_opengl_shutdown(bool skip_final_clears)
{
    if (!GL_initted) {
        return;
    }

    if (!skip_final_clears && !Kest_running) {
        gr_screen.op_reset_clip();
        gr_screen.op_clear();
        gr_screen.op_present_frame();
        gr_screen.op_clear();
        gr_screen.op_present_frame();
        gr_screen.op_clear();
    }

    GL_initted = false;
    opengl_tcache_flush();

    // The OpenGL objects go while their context is still current on its
    // window; the windows follow.
    opengl_kill_all_render_targets();
    opengl_tcache_shutdown();
    opengl_scene_texture_shutdown();
    opengl_post_process_shutdown();
    opengl_shader_shutdown();
    opengl_tnl_shutdown();

    glDeleteVertexArrays(1, &GL_vao);
    GL_vao = 0;

    // The context is released from the thread before it is destroyed. The windows outlive it, as
    // it was current on one of them until here.
    Gl_graphic_operations->makeOpenGLContextCurrent(nullptr, nullptr);
    Gl_context.reset();

    Gl_current_viewport = nullptr;
    release_os_viewports();

    // Unloading drops the entry points, so no OpenGL call may follow. The operations go last
    // because they made both the context and the windows.
    kgl_unload();
    Gl_graphic_operations.reset();
}

// The extension cases read flags that loading OpenGL sets, so they mean nothing before start-up
// has got that far. The switch cases follow the command line at the time of the call. A value
// without a case is reported as unsupported.
bool gr_opengl_has_capability(gr_capability capability)
{
    switch (capability) {
    case gr_capability::CAPABILITY_UNNAMED_0:
    case gr_capability::CAPABILITY_UNNAMED_7:
    case gr_capability::CAPABILITY_UNNAMED_8:
        return true;
    case gr_capability::CAPABILITY_NORMAL_MAP:
        return Cmdline_normal;
    case gr_capability::CAPABILITY_HEIGHT_MAP:
        return Cmdline_height;
    case gr_capability::CAPABILITY_SOFT_PARTICLES:
    case gr_capability::CAPABILITY_DISTORTION:
        return Cmdline_softparticles && !Cmdline_no_fbo;
    case gr_capability::CAPABILITY_POST_PROCESSING:
        return Cmdline_postprocess && !Cmdline_no_fbo;
    case gr_capability::CAPABILITY_DEFERRED_LIGHTING:
        return !Cmdline_no_fbo && !Cmdline_no_deferred;
    case gr_capability::CAPABILITY_GEOMETRY_EFFECTS:
        return !Cmdline_no_geo_effects;
    case gr_capability::CAPABILITY_TIMESTAMP_QUERY:
        return GLAD_GL_ARB_timer_query != 0;
    case gr_capability::CAPABILITY_SEPARATE_BLEND:
        return GLAD_GL_ARB_draw_buffers_blend != 0;
    case gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING:
        return GLAD_GL_ARB_buffer_storage != 0;
    case gr_capability::CAPABILITY_BPTC:
        return GLAD_GL_ARB_texture_compression_bptc != 0;
    }
    return false;
}

// The cast is unchecked: dest must point to an int for the two uniform-buffer properties and to a
// float for the anisotropy.
bool gr_opengl_get_property(gr_property prop, void* dest)
{
    switch (prop) {
    case gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT:
        *static_cast<int*>(dest) = GL_state.Constants.GetUniformBufferOffsetAlignment();
        return true;
    case gr_property::UNIFORM_BUFFER_MAX_SIZE:
        *static_cast<int*>(dest) = GL_state.Constants.GetMaxUniformBlockSize();
        return true;
    case gr_property::MAX_ANISOTROPY:
        *static_cast<float*>(dest) = GL_state.Constants.GetMaxAnisotropy();
        return true;
    }
    return false;
}

void gr_opengl_set_swap_interval()
{
    if (Cmdline_vsync) {
        // An interval of -1 asks for adaptive vsync, where a late frame is shown at once instead
        // of waiting for the next refresh. Not every driver offers it; a refusal falls back to 1.
        if (!Gl_context->setSwapInterval(-1)) {
            Gl_context->setSwapInterval(1);
        }
    } else {
        Gl_context->setSwapInterval(0);
    }
}
