// Render targets of the OpenGL back end: bitmaps whose colour texture can be
// drawn into through a framebuffer object kept in a list of framebuffer
// slots; switching drawing to one of them or back to the screen; reading a
// target's texture back and saving static targets when asked. The scene and
// post-processing framebuffers share only the status check. Context thread
// only.
#pragma once

#include "graphics/opengl/gl_loader.h"

#include "bmpman/bmpman.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One framebuffer slot; fbo_id -1 marks a free slot that is reused.
struct opengl_fbo {
    GLuint renderbuffer_id = 0; // never made here, but deleted when set
    GLuint framebuffer_id = 0;
    int width = 0;
    int height = 0;
    int working_handle = -1; // bitmap drawn into through this framebuffer
    int is_static = 0;
    int fbo_id = -1;
};

// True while a render target is bound.
extern bool GL_rendering_to_texture;

// op_bm_make_render_target: 0 while render targets are off ("-disable_fbo" or
// a small framebuffer limit); a cube map is made square with its larger side.
int gr_opengl_bm_make_render_target(int handle, int* width, int* height, int* bpp, int* mm_lvl, int flags);
// op_bm_set_render_target: -1 draws into the screen again.
int gr_opengl_bm_set_render_target(int handle, int face);

bool opengl_make_render_target(int handle, int* w, int* h, int* bpp, int* mm_lvl, int flags);
bool set_render_target(int handle, int face, bool is_static);

// 0 when the bound framebuffer is complete, else its status (logged).
GLenum opengl_check_framebuffer();

// Reuses the last free slot or appends one; the slot gets the next id (ids are
// never reused). The reference stays valid until the next slot is taken.
opengl_fbo& opengl_get_fbo_slot();
opengl_fbo* opengl_get_fbo(int id);
void opengl_free_fbo_slot(int id);
// Deletes the framebuffer of a render-target bitmap and frees its slot.
void opengl_kill_render_target(bitmap_slot* slot);
// Deletes every slot's framebuffer and empties the list (shut-down).
void opengl_kill_all_render_targets();
// The framebuffer slots, for inspection.
const std::vector<opengl_fbo>& opengl_fbo_slots();

// Reads the target's texture back level by level (six faces for a cube map)
// into destination, which holds capacity bytes. 0, logged, when the request
// does not match the texture or the pixels would not fit; else the bytes
// written.
int export_image(int handle, int width, int height, bool is_32bit, int mm_lvl, std::uint8_t* destination,
    std::size_t capacity);
