// Immediate 2D drawing: the per-frame immediate vertex buffer that small draws
// append their vertices to, the screen-space draw through it, and the lines and
// circles the 3D code draws in pixels. Coordinates are relative to the clip
// area's offset; a resize mode maps base-resolution units to pixels.
// Main thread only.
#pragma once

#include "graphics/grtypes.h"

#include <cstddef>

class material;
class vertex_layout;
struct gr_color;

// One rectangle of a bitmap rectangle list: where it goes on screen and which
// part of the bitmap it shows.
struct bitmap_rect_list {
    int x, y, w, h;
    float u0, v0, u1, v1;
};

// The immediate buffer's GPU handle: invalid until the first append of a
// graphics session.
extern gr_buffer_handle gr_immediate_buffer_handle;

// Copies size bytes into the immediate buffer and returns their byte offset.
// The data stays valid until the frame end empties the buffer.
std::size_t gr_immediate_buffer_add(std::size_t size, const void* data);
// Starts the buffer over (frame end).
void gr_reset_immediate_buffer();

// Draws n_verts vertices of data (size bytes, described by layout) in screen
// pixels, through the immediate buffer.
void gr_draw_immediate_primitives(material* material_info, primitive_type prim_type, vertex_layout* layout,
    int n_verts, const void* data, std::size_t size);

// Lines and circles are drawn by the path renderer (graphics/paths), which
// sits above this module and installs these at its start and removes them at
// its end; while it is not running they draw as flat primitives.
struct gr_path_shape_functions {
    void (*line)(float x1, float y1, float x2, float y2, int resize_mode) = nullptr;
    void (*circle)(int xc, int yc, int diameter, int resize_mode) = nullptr;
};
extern gr_path_shape_functions Gr_path_shapes;

// A line in the current colour; equal end points draw a dot of radius 1.5.
void gr_draw_line(float x1, float y1, float x2, float y2, int resize_mode);
// A filled circle in the current colour.
void gr_draw_circle(int xc, int yc, int diameter, int resize_mode);

// ---- Bitmaps (graphics/render_bitmaps.cpp) ----
// The bitmap drawn is gr_screen.current_bitmap unless a call says otherwise.

// As gr_draw_immediate_primitives, without the 2D projection.
void gr_draw_immediate_primitives_raw(material* material_info, primitive_type prim_type, vertex_layout* layout,
    int n_verts, const void* data, std::size_t size);
// The part (sx, sy, w, h) of the current bitmap at (x, y); an anti-aliased
// (8-bit coverage) bitmap takes clr, which must be an alpha colour.
void gr_draw_textured_quad(int x, int y, int w, int h, int sx, int sy, int resize_mode, bool aabitmap,
    const gr_color* clr);
// A quad with given corners and texture coordinates, as is.
void gr_draw_textured_quad_material(material* material_info, float left, float top, float u_left, float v_top,
    float right, float bottom, float u_right, float v_bottom);
// The whole current bitmap as coverage in the current colour, clipped.
void gr_draw_aa_bitmap(int x, int y, int resize_mode);
void gr_draw_aa_bitmap_ex(int x, int y, int w, int h, int sx, int sy, int resize_mode);
// A part of the current bitmap in pixels with gr_screen.bitmap_alpha.
void gr_draw_bitmap_blit(int x, int y, int w, int h, int sx, int sy);
// A w or h below 1 stands for the current bitmap's size.
void gr_draw_bitmap_rect(const bitmap_rect_list& entry, material* material_info);
void gr_draw_bitmap_rect_interface(const bitmap_rect_list& entry);
void gr_draw_aa_bitmap_rect(const bitmap_rect_list& entry);
// Adds a flat colour over the clip area (nothing for black).
void gr_flash_screen(int r, int g, int b);

// blend_mode: ALPHABLEND_NONE (0) or ALPHABLEND_FILTER.
void gr_set_current_bitmap(int bitmap, int blend_mode = 0, float alpha = 1.0f);
// The current bitmap unscaled at (x, y).
void gr_draw_bitmap(int x, int y, int resize_mode);
// The current bitmap as a w x h quad at a pixel position with given texture coordinates.
void gr_draw_bitmap_uv(int x, int y, int w, int h, float u_start, float v_start, float u_end, float v_end);
