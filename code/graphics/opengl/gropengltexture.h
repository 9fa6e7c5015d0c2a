// The texture cache of the OpenGL back end: one record per bitmap slot that
// holds the texture made from that bitmap. Textures are made on first bind:
// bitmaps become 2D array textures (all alike frames of an animation share
// one, a layer per frame), cube-map bitmaps cube-map textures; after upload the
// bitmap's own pixels are released. Context thread only.
#pragma once

#include "bmpman/bmpman.h"
#include "graphics/opengl/gl_loader.h"

#include "globalincs/pstypes.h"

#include <string>
#include <vector>

class tcache_slot_opengl : public gr_bitmap_info {
public:
    GLuint texture_id = 0;
    GLenum texture_target = GL_TEXTURE_2D;
    GLenum wrap_mode = GL_REPEAT;
    float u_scale = 1.0f;
    float v_scale = 1.0f;
    int bitmap_handle = -1;
    int size = 0;
    ushort w = 0;
    ushort h = 0;
    int bpp = 0;
    int mipmap_levels = 0;
    int array_index = 0;
    bool used = false;
    int fbo_id = -1;

    // Every field back to its default; the GL texture is not touched.
    void reset() { *this = tcache_slot_opengl(); }
};

// ---- Module state ----

extern int GL_min_texture_width;
extern int GL_min_texture_height;
extern GLint GL_max_texture_width;
extern GLint GL_max_texture_height;
extern GLint GL_max_renderbuffer_size;
// 0 or 1: whether mipmapped textures filter between levels.
extern int GL_mipmap_filter;
// At least 1.
extern GLfloat GL_anisotropy;
// Texture bytes uploaded during the current frame (kept, never acted on).
extern int GL_textures_in_frame;

// The record of a bitmap slot (null when it has none).
tcache_slot_opengl* opengl_tcache_slot(int bitmap_handle);

// The driver's maximum anisotropy, 1 without anisotropic filtering.
GLfloat opengl_max_anisotropy();

// ---- Creation and upload ----

// Makes the texture of a bitmap (and of all frames of its animation) on the
// active unit. False when the bitmap cannot become a texture.
bool opengl_create_texture(int bitmap_handle, int bitmap_type, tcache_slot_opengl* tslot);

// Uploads one frame's locked pixels (its whole mip chain from base_level on)
// into layer array_index of the slot's texture.
bool create_texture_sub(int bitmap_handle, int bitmap_type, int bmap_w, int bmap_h, int tex_w, int tex_h,
    const ubyte* data, tcache_slot_opengl* t, int base_level, int mipmap_levels, bool resize, GLenum intFormat);

// Allocates levels x (width x height) x frames of storage for the bound
// texture (a cube map takes one frame; one level means a full chain).
void opengl_tex_array_storage(GLenum target, GLint levels, GLenum format, GLint width, GLint height, GLint frames);

// Lock flags and bit depth with which a texture kind locks a bitmap.
void opengl_tcache_get_lock_flags(int bitmap_handle, int bitmap_type, ushort* flags, int* bpp);
GLenum opengl_get_internal_format(int bitmap_handle, int bitmap_type, int bpp);

// ---- Binding, updates and lifetime ----

// Binds the bitmap's texture to the unit (creating it on first use): 1 when
// bound, 0 when not. Out pointers receive the texture's coverage of the
// bitmap and the bitmap's layer.
int tcache_set(int bitmap_handle, int bitmap_type, float* u_scale, float* v_scale, int* array_index,
    int tex_unit = 0);
bool opengl_tcache_set_internal(int bitmap_handle, int bitmap_type, float* u_scale, float* v_scale,
    int* array_index, int tex_unit);

int gr_opengl_preload(int bitmap_num, int is_aabitmap);
void gr_opengl_set_texture_addressing(int mode);
void gr_opengl_update_texture(int bitmap_handle, int bpp, const ubyte* data, int width, int height);
void gr_opengl_get_bitmap_from_texture(void* data_out, int bitmap_num);

void gr_opengl_bm_init(bitmap_slot* slot);
void gr_opengl_bm_create(bitmap_slot* slot);
void gr_opengl_bm_free_data(bitmap_slot* slot, bool release);
void gr_opengl_bm_page_in_start();
bool gr_opengl_bm_data(int handle, bitmap* bm);

// Frees the slot's texture (the GL texture goes with the last frame using
// it). False when the slot's bitmap is no longer there.
bool opengl_free_texture(tcache_slot_opengl* t);
void opengl_free_texture_slot(bitmap_slot* slot);
// Frees every texture (detail change, shut-down).
void opengl_tcache_flush();

void opengl_tcache_init();
void opengl_tcache_shutdown();

// ---- The user option "Graphics.Anisotropy" ----

// The renderer's maximum anisotropy, 1 when it cannot say.
float opengl_anisotropy_option_default();
// "None" below 2, else "%.0fx".
std::string opengl_anisotropy_option_display(float value);
// 1, 2, 4 ... up to the maximum; empty when the maximum is unknown or 2 or less.
std::vector<float> opengl_anisotropy_option_values();
