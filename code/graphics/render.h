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
