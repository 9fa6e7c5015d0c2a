// The OpenGL back end: start-up creates the window and the context through the
// OS layer's graphics operations, loads OpenGL, checks what the driver offers,
// brings up the back end's parts and fills the operation table of gr_screen;
// shut-down undoes it. Everything runs on the thread that owns the context.
#pragma once

#include "graphics/2d.h"
#include "graphics/opengl/gl_loader.h"

#include "osapi/osapi.h"

#include <memory>
#include <string>
#include <vector>

// Set from a successful load of the entry points until shut-down.
extern bool GL_initted;
// major * 10 + minor of the context (45 for 4.5).
extern int GL_version;
// major * 100 + minor of the shading language (450 for 4.50).
extern int GLSL_version;
// The back end's single vertex array object.
extern GLuint GL_vao;
// Pixel format of screen read-backs: GL_BGRA, or GL_RGBA with "-ati_swap".
extern GLenum GL_read_format;
// Screen read-backs go through a pixel-pack buffer (off with "-disable_pbo").
extern bool Use_PBOs;
// Start-up also sets Use_compressed_textures (ddsutils/ddsutils.h).
extern bool Texture_compression_available;
// Vendor, renderer, version and shading-language version joined by "\n";
// the shader binary cache keys on it.
extern std::string GL_driver_identity;
// The program binary formats the driver accepts.
extern std::vector<GLint> GL_binary_formats;

// Takes ownership of the graphics operations. Every failure is a fatal error
// report, so it returns true whenever it returns. Starting while started shuts
// down first.
bool gr_opengl_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps);

// Nothing when not started. Unless skip_final_clears is set or the editor
// runs, the screen is cleared and presented first.
void gr_opengl_shutdown(bool skip_final_clears);

// The window the back end asks for: title, the screen's size, the window
// flags of the command line, the display of the settings, and a 3.2 core
// context (a debug context in the fast-debug program).
os::ViewportProperties opengl_display_properties();

// Fills the pixel format of the properties from the screen and asks the OS
// layer for the window. Null on failure.
std::unique_ptr<os::Viewport> gr_opengl_create_viewport(const os::ViewportProperties& props);

// Makes the viewport current and the screen as large as its drawable area.
void gr_opengl_activate_viewport(os::Viewport* viewport);

bool gr_opengl_has_capability(gr_capability capability);
// Writes an int (alignment, block size) or a float (anisotropy); false, with
// nothing written, for other properties.
bool gr_opengl_get_property(gr_property prop, void* dest);

// Applies the vsync setting: adaptive, else every frame; or off.
void gr_opengl_set_swap_interval();

// The viewport being drawn to; owned by the OS layer.
os::Viewport* opengl_current_viewport();
