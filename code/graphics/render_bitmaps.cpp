// The 2D bitmap drawing of the front end: textured and anti-aliased quads with
// their clipping, bitmap rectangle lists, screen flashes and whole bitmaps,
// all through the immediate vertex buffer.
#include "graphics/render.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/vertex_layout.h"

#include "globalincs/pstypes.h"

#include <algorithm>
#include <cstring>

namespace {

// One corner as the GPU reads it: pixel position, then texture coordinates. bitmaps_quad_layout
// describes this order by byte offsets, so a change to the members needs the same change there.
struct bitmap_quad_vertex {
    float x, y, u, v;
};

// Whether a resize mode maps base units for the current screen.
bool bitmaps_scaling_applies(int resize_mode)
{
    // The same test as in gr_shape_to_pixels, so bitmaps and shapes given one mode agree on their
    // units. A render target other than -1 counts as scaled even with scaling inactive.
    return resize_mode != RESIZE_NONE && (gr_screen.scaling_active || gr_screen.render_target != -1);
}

// Clip edges are relative to the offset and inclusive: with left 0 and right 99, 100 columns are
// drawn. Edges and offset are in the same units, either base units or pixels, and must not be
// mixed between the two sets.
struct bitmaps_clip {
    int left, right, top, bottom;
    int offset_x, offset_y;
};

bitmaps_clip bitmaps_clip_values(bool scaled)
{
    if (scaled) {
        return {gr_screen.clip_base_left, gr_screen.clip_base_right, gr_screen.clip_base_top,
            gr_screen.clip_base_bottom, gr_screen.offset_base_x, gr_screen.offset_base_y};
    }
    return {gr_screen.clip_left, gr_screen.clip_right, gr_screen.clip_top, gr_screen.clip_bottom, gr_screen.offset_x,
        gr_screen.offset_y};
}

vertex_layout bitmaps_quad_layout()
{
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, sizeof(bitmap_quad_vertex), 0);
    // The texture coordinates start 8 bytes in, behind the two position floats.
    layout.add_component(FORMAT_TEXCOORD2, sizeof(bitmap_quad_vertex), sizeof(float) * 2);
    return layout;
}

// The clipping shared by the partial anti-aliased bitmap and the blit: moves
// the destination inside the clip area and the source with it. False when
// nothing is left to draw.
bool bitmaps_clip_part(const bitmaps_clip& clip, int bw, int bh, int* x, int* y, int* w, int* h, int* sx, int* sy)
{
    // The far corner is inclusive: x 10 with w 5 covers 10 to 14. That is why sizes below are
    // computed with + 1 and far edges with - 1.
    int dx1 = *x, dy1 = *y;
    int dx2 = *x + *w - 1, dy2 = *y + *h - 1;
    bool negative = false;
    // Correcting a negative source start moves the destination again, possibly past the clip area,
    // so a round that did so is followed by another check.
    for (int round = 0; round < 2; ++round) {
        if (dx1 > clip.right || dx2 < clip.left || dy1 > clip.bottom || dy2 < clip.top) {
            return false;
        }
        // Cutting the left side skips as many source columns. With clip.left 0, x -10, w 30 and sx
        // 0, the source starts at 10 and the destination runs from 0 to 19.
        if (dx1 < clip.left) {
            *sx += clip.left - dx1;
            dx1 = clip.left;
        }
        if (dy1 < clip.top) {
            *sy += clip.top - dy1;
            dy1 = clip.top;
        }
        dx2 = std::min(dx2, clip.right);
        dy2 = std::min(dy2, clip.bottom);
        negative = false;
        if (*sx < 0) {
            // Subtracting a negative start moves the edge to the right: sx -4 with dx1 20 gives
            // dx1 24 and sx 0. The far edge stays, so the part becomes 4 narrower.
            dx1 -= *sx;
            *sx = 0;
            negative = true;
        }
        if (*sy < 0) {
            dy1 -= *sy;
            *sy = 0;
            negative = true;
        }
        *w = dx2 - dx1 + 1;
        *h = dy2 - dy1 + 1;
        // The part may not read past the bitmap: with sx 50, w 20 and bw 64 the width drops to 14.
        // The far edge is recomputed with it, or the next round would work on the old extent.
        if (*sx + *w > bw) {
            *w = bw - *sx;
            dx2 = dx1 + *w - 1;
        }
        if (*sy + *h > bh) {
            *h = bh - *sy;
            dy2 = dy1 + *h - 1;
        }
        // This also catches a source start beyond the bitmap, where bw - sx is zero or negative.
        // The values behind the pointers may have changed by now, so a caller must not use them
        // after false.
        if (*w < 1 || *h < 1) {
            return false;
        }
        if (!negative) {
            break;
        }
    }
    if (negative) {
        // Still moving after the second round: leave it undrawn.
        return false;
    }
    // What the callers rely on from here: size and corners agree, the source part lies inside the
    // bitmap and the destination lies inside the inclusive clip edges.
    Assertion(*w == (dx2 - dx1 + 1), "w == (dx2 - dx1 + 1)");
    Assertion(*h == (dy2 - dy1 + 1), "h == (dy2 - dy1 + 1)");
    Assertion(*sx + *w <= bw, "sx + w <= bw");
    Assertion(*sy + *h <= bh, "sy + h <= bh");
    Assertion(dx2 >= dx1, "dx2 >= dx1");
    Assertion(dy2 >= dy1, "dy2 >= dy1");
    Assertion((dx1 >= clip.left) && (dx1 <= clip.right), "(dx1 >= clip_left) && (dx1 <= clip_right)");
    Assertion((dx2 >= clip.left) && (dx2 <= clip.right), "(dx2 >= clip_left) && (dx2 <= clip_right)");
    Assertion((dy1 >= clip.top) && (dy1 <= clip.bottom), "(dy1 >= clip_top) && (dy1 <= clip_bottom)");
    Assertion((dy2 >= clip.top) && (dy2 <= clip.bottom), "(dy2 >= clip_top) && (dy2 <= clip_bottom)");
    *x = dx1;
    *y = dy1;
    return true;
}

// Draws the entry at its own position in screen pixels: no clip offset is added, nothing is scaled
// and nothing is cut at the clip edges.
void bitmaps_draw_rect(const bitmap_rect_list& entry, material* mat)
{
    gr_push_debug_group("2D Bitmap list");
    int w = entry.w, h = entry.h;
    // One missing dimension replaces both: a 0 x 50 entry takes the bitmap's full width and
    // height. The size comes from the current bitmap, whatever texture the material holds.
    if (w < 1 || h < 1) {
        bm_get_info(gr_screen.current_bitmap, &w, &h);
    }
    const float x0 = static_cast<float>(entry.x), y0 = static_cast<float>(entry.y);
    const float x1 = static_cast<float>(entry.x + w), y1 = static_cast<float>(entry.y + h);
    // Two separate triangles share the diagonal from top left to bottom right, so those two
    // corners appear twice and the list has six vertices.
    const float corners[6][4] = {{x0, y0, entry.u0, entry.v0}, {x1, y0, entry.u1, entry.v0},
        {x1, y1, entry.u1, entry.v1}, {x0, y0, entry.u0, entry.v0}, {x1, y1, entry.u1, entry.v1},
        {x0, y1, entry.u0, entry.v1}};

    // The engine's 40-byte vertex: position at 12, 0.1 at 20, (u, v) at 24,
    // bytes 0 and 1 at 36 and 37.
    ubyte data[6 * 40] = {};
    for (int i = 0; i < 6; ++i) {
        ubyte* v = data + i * 40;
        const float depth = 0.1f;
        // The vertex is a plain byte array, so the floats are copied in bytewise; this needs no
        // alignment or matching struct.
        std::memcpy(v + 12, &corners[i][0], sizeof(float));
        std::memcpy(v + 16, &corners[i][1], sizeof(float));
        std::memcpy(v + 20, &depth, sizeof(float));
        std::memcpy(v + 24, &corners[i][2], sizeof(float));
        std::memcpy(v + 28, &corners[i][3], sizeof(float));
        v[36] = 0;
        v[37] = 1;
    }
    // Only the position and texture coordinates are declared. The stride of 40 steps over the
    // remaining bytes, including the depth and the two marker bytes.
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, 40, 12);
    layout.add_component(FORMAT_TEXCOORD2, 40, 24);
    gr_draw_immediate_primitives(mat, PRIM_TYPE_TRIS, &layout, 6, data, sizeof(data));
    gr_pop_debug_group();
}

} // namespace

void gr_draw_immediate_primitives_raw(material* material_info, primitive_type prim_type, vertex_layout* layout,
    int n_verts, const void* data, std::size_t size)
{
    // The projection is left as it is, so the caller must have set the one its vertices are meant
    // for before this call.
    const std::size_t offset = gr_immediate_buffer_add(size, data);
    gr_render_primitives(material_info, prim_type, layout, 0, n_verts, gr_immediate_buffer_handle, offset);
}

void gr_draw_textured_quad(int x, int y, int w, int h, int sx, int sy, int resize_mode, bool aabitmap,
    const gr_color* clr)
{
    // An empty part, or a coverage bitmap with a colour that is not an alpha colour, draws
    // nothing. clr is also read for the material below, so it must point to a colour even when
    // aabitmap is false.
    if (w < 1 || h < 1 || (aabitmap && !clr->is_alphacolor)) {
        return;
    }
    int bw = 1, bh = 1;
    bm_get_info(gr_screen.current_bitmap, &bw, &bh);
    // Keeps the divisions below away from zero when the bitmap reports no size.
    bw = std::max(bw, 1);
    bh = std::max(bh, 1);
    // The far coordinate is exclusive: with bw 64, sx 16 and w 32, u runs from 0.25 to 0.75.
    const float u0 = static_cast<float>(sx) / bw, v0 = static_cast<float>(sy) / bh;
    const float u1 = static_cast<float>(sx + w) / bw, v1 = static_cast<float>(sy + h) / bh;

    const bool scaled = bitmaps_scaling_applies(resize_mode);
    // Only the offsets are used from this set. The quad is not cut to the clip edges here, so
    // callers that need clipping do it beforehand.
    const bitmaps_clip clip = bitmaps_clip_values(scaled);
    float x1 = static_cast<float>(clip.offset_x + x), y1 = static_cast<float>(clip.offset_y + y);
    float x2 = x1 + static_cast<float>(w), y2 = y1 + static_cast<float>(h);
    // Both corners are scaled as positions, rather than one corner and a size, so quads that meet
    // at an edge in base units get the same pixel edge.
    if (scaled) {
        gr_scale_screen_coords_f(&x1, &y1, nullptr, nullptr, resize_mode);
        gr_scale_screen_coords_f(&x2, &y2, nullptr, nullptr, resize_mode);
    }

    material mat;
    mat.set_texture_map(TM_BASE, gr_screen.current_bitmap);
    mat.set_color(clr->red, clr->green, clr->blue, clr->alpha);
    mat.set_blend_mode(BLEND_ALPHA);
    mat.set_depth_mode(DEPTH_NONE);
    mat.set_cull_mode(false);
    if (aabitmap) {
        mat.set_texture_type(TEX_TYPE_AABITMAP);
    } else if (bm_get_type(gr_screen.current_bitmap) != BM_TYPE_PCX && bm_has_alpha_channel(gr_screen.current_bitmap)) {
        mat.set_texture_type(TEX_TYPE_TRANSPARENT);
    } else {
        mat.set_texture_type(TEX_TYPE_NORMAL);
    }

    gr_push_debug_group("Draw textured quad");
    // A strip needs this zigzag order, left top, left bottom, right top, right bottom; going
    // around the rim would make the triangles overlap and leave a gap.
    const bitmap_quad_vertex verts[4] = {{x1, y1, u0, v0}, {x1, y2, u0, v1}, {x2, y1, u1, v0}, {x2, y2, u1, v1}};
    vertex_layout layout = bitmaps_quad_layout();
    gr_draw_immediate_primitives(&mat, PRIM_TYPE_TRI_STRIP, &layout, 4, verts, sizeof(verts));
    gr_pop_debug_group();
}

// Neither offset, clipping nor scaling is applied, and the texture comes from the material, not
// from the current bitmap.
void gr_draw_textured_quad_material(material* material_info, float left, float top, float u_left, float v_top,
    float right, float bottom, float u_right, float v_bottom)
{
    gr_push_debug_group("Draw textured quad");
    const bitmap_quad_vertex verts[4] = {
        {left, top, u_left, v_top}, {left, bottom, u_left, v_bottom}, {right, top, u_right, v_top},
        {right, bottom, u_right, v_bottom}};
    vertex_layout layout = bitmaps_quad_layout();
    gr_draw_immediate_primitives(material_info, PRIM_TYPE_TRI_STRIP, &layout, 4, verts, sizeof(verts));
    gr_pop_debug_group();
}

void gr_draw_aa_bitmap(int x, int y, int resize_mode)
{
    gr_push_debug_group("Draw AA-bitmap");
    int bw = 0, bh = 0;
    bm_get_info(gr_screen.current_bitmap, &bw, &bh);
    const bitmaps_clip clip = bitmaps_clip_values(bitmaps_scaling_applies(resize_mode));
    // The far corner in a wider type: a position at the ends of int (a
    // script's, from a HUD gauge) gives no sum past them.
    const long long x2 = static_cast<long long>(x) + bw - 1;
    const long long y2 = static_cast<long long>(y) + bh - 1;
    if (x > clip.right || x2 < clip.left || y > clip.bottom || y2 < clip.top) {
        gr_pop_debug_group();
        return;
    }
    // Since x2 is at least clip.left here, the cut is smaller than bw and fits an int even for an
    // extreme x. With x -10, bw 64 and clip edges 0 and 39, sx is 10 and columns 0 to 39 are
    // drawn.
    const int sx = x < clip.left ? clip.left - x : 0;
    const int sy = y < clip.top ? clip.top - y : 0;
    const int dx1 = std::max(x, clip.left), dy1 = std::max(y, clip.top);
    // The narrowing loses nothing: the test above put x2 at or beyond clip.left, and the minimum
    // holds it at or below clip.right.
    const int dx2 = static_cast<int>(std::min<long long>(x2, clip.right));
    const int dy2 = static_cast<int>(std::min<long long>(y2, clip.bottom));
    // A bitmap without a size stops here, since 0 < 0 fails even when nothing was cut.
    if (sx < bw && sy < bh) {
        gr_draw_textured_quad(dx1, dy1, dx2 - dx1 + 1, dy2 - dy1 + 1, sx, sy, resize_mode, true,
            &gr_screen.current_color);
    }
    gr_pop_debug_group();
}

void gr_draw_aa_bitmap_ex(int x, int y, int w, int h, int sx, int sy, int resize_mode)
{
    int bw = 0, bh = 0;
    bm_get_info(gr_screen.current_bitmap, &bw, &bh);
    const bitmaps_clip clip = bitmaps_clip_values(bitmaps_scaling_applies(resize_mode));
    // Clipping rewrites the local copies of the parameters in place, so the draw below gets the
    // part that is left.
    if (!bitmaps_clip_part(clip, bw, bh, &x, &y, &w, &h, &sx, &sy)) {
        return;
    }
    gr_draw_textured_quad(x, y, w, h, sx, sy, resize_mode, true, &gr_screen.current_color);
}

void gr_draw_bitmap_blit(int x, int y, int w, int h, int sx, int sy)
{
    int bw = 0, bh = 0;
    bm_get_info(gr_screen.current_bitmap, &bw, &bh);
    // Clipped against the pixel edges to match RESIZE_NONE below; base edges would cut in the
    // wrong units on a scaled screen.
    if (!bitmaps_clip_part(bitmaps_clip_values(false), bw, bh, &x, &y, &w, &h, &sx, &sy)) {
        return;
    }
    gr_color white;
    // The product is truncated, so 0.5 gives 127, and values outside 0 to 1 end at 0 or 255.
    const int alpha = std::clamp(static_cast<int>(gr_screen.bitmap_alpha * 255.0f), 0, 255);
    gr_color_init_alpha(&white, 255, 255, 255, alpha, 1);
    gr_draw_textured_quad(x, y, w, h, sx, sy, RESIZE_NONE, false, &white);
}

void gr_draw_bitmap_rect(const bitmap_rect_list& entry, material* material_info)
{
    bitmaps_draw_rect(entry, material_info);
}

void gr_draw_bitmap_rect_interface(const bitmap_rect_list& entry)
{
    material mat;
    // Texture, alpha and blend choice come from what gr_set_current_bitmap stored, so that call
    // has to come first.
    gr_set_interface_material(&mat, gr_screen.current_bitmap, gr_screen.bitmap_alpha, gr_screen.blend_mode == 1);
    bitmaps_draw_rect(entry, &mat);
}

void gr_draw_aa_bitmap_rect(const bitmap_rect_list& entry)
{
    material mat;
    mat.set_texture_map(TM_BASE, gr_screen.current_bitmap);
    mat.set_texture_type(TEX_TYPE_AABITMAP);
    mat.set_blend_mode(BLEND_ALPHA);
    mat.set_depth_mode(DEPTH_NONE);
    mat.set_cull_mode(false);
    // The current colour is used without the alpha colour test that gr_draw_textured_quad makes.
    mat.set_color(gr_screen.current_color);
    bitmaps_draw_rect(entry, &mat);
}

void gr_flash_screen(int r, int g, int b)
{
    if (r == 0 && g == 0 && b == 0) {
        return;
    }
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);

    material mat;
    // The colour is added to what is already on the screen, which is why black can be skipped
    // above.
    mat.set_blend_mode(BLEND_ALPHA_ADDITIVE);
    mat.set_depth_mode(DEPTH_NONE);
    mat.set_color(r, g, b, 255);

    const int x1 = gr_screen.offset_x + gr_screen.clip_left;
    const int y1 = gr_screen.offset_y + gr_screen.clip_top;
    // The clip edges are inclusive but the quad's far edge is not, hence the + 1: with offset 0
    // and edges 0 and 1023 the quad spans 0 to 1024 and covers 1024 columns.
    const int x2 = gr_screen.offset_x + gr_screen.clip_right + 1;
    const int y2 = gr_screen.offset_y + gr_screen.clip_bottom + 1;
    const int verts[8] = {x1, y1, x1, y2, x2, y1, x2, y2};
    vertex_layout layout;
    // The corners are integers here, so the format and stride differ from those of the float
    // quads.
    layout.add_component(FORMAT_SCREEN_POS, sizeof(int) * 2, 0);
    gr_draw_immediate_primitives(&mat, PRIM_TYPE_TRI_STRIP, &layout, 4, verts, sizeof(verts));
}

// Only stores the state. The draw functions read it when they are called, so it stays in force
// until the next call and a change does not affect quads already drawn.
void gr_set_current_bitmap(int bitmap, int blend_mode, float alpha)
{
    gr_screen.current_bitmap = bitmap;
    gr_screen.blend_mode = blend_mode;
    gr_screen.bitmap_mode = 0;
    gr_screen.bitmap_alpha = alpha;
}

void gr_draw_bitmap(int x, int y, int resize_mode)
{
    gr_push_debug_group("2D Bitmap");
    // Leaves before the assertion, so stub mode works without an initialised bitmap manager. The
    // debug group must still be closed on this path.
    if (gr_screen.mode == GR_STUB) {
        gr_pop_debug_group();
        return;
    }
    Assertion(bm_inited, "The bitmap manager must be initialised to draw bitmaps!");
    int bw = 0, bh = 0;
    bm_get_info(gr_screen.current_bitmap, &bw, &bh);

    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    float fw = static_cast<float>(bw), fh = static_cast<float>(bh);
    // The point is scaled without its offset, which is added afterwards. The call's result picks
    // the matching one: the pixel offset on true, the base offset on false.
    if (gr_scale_screen_coords_f(&fx, &fy, &fw, &fh, resize_mode)) {
        fx += static_cast<float>(gr_screen.offset_x);
        fy += static_cast<float>(gr_screen.offset_y);
    } else {
        fx += static_cast<float>(gr_screen.offset_base_x);
        fy += static_cast<float>(gr_screen.offset_base_y);
    }

    material mat;
    gr_set_interface_material(&mat, gr_screen.current_bitmap, gr_screen.bitmap_alpha,
        gr_screen.blend_mode == ALPHABLEND_FILTER);
    // The corners go around the rim, as a fan needs; the strip order of gr_draw_textured_quad
    // would draw wrong triangles here.
    const bitmap_quad_vertex verts[4] = {
        {fx, fy, 0.0f, 0.0f}, {fx + fw, fy, 1.0f, 0.0f}, {fx + fw, fy + fh, 1.0f, 1.0f}, {fx, fy + fh, 0.0f, 1.0f}};
    vertex_layout layout = bitmaps_quad_layout();
    gr_draw_immediate_primitives(&mat, PRIM_TYPE_TRI_FAN, &layout, 4, verts, sizeof(verts));
    gr_pop_debug_group();
}

void gr_draw_bitmap_uv(int x, int y, int w, int h, float u_start, float v_start, float u_end, float v_end)
{
    gr_push_debug_group("2D Bitmap UV");
    material mat;
    gr_set_interface_material(&mat, gr_screen.current_bitmap, gr_screen.bitmap_alpha,
        gr_screen.blend_mode == ALPHABLEND_FILTER);
    // The position is taken as given, without clip offset, scaling or clipping. Swapping the start
    // and end coordinates mirrors the picture.
    const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
    const float x1 = static_cast<float>(x + w), y1 = static_cast<float>(y + h);
    const bitmap_quad_vertex verts[4] = {
        {x0, y0, u_start, v_start}, {x1, y0, u_end, v_start}, {x1, y1, u_end, v_end}, {x0, y1, u_start, v_end}};
    vertex_layout layout = bitmaps_quad_layout();
    gr_draw_immediate_primitives(&mat, PRIM_TYPE_TRI_FAN, &layout, 4, verts, sizeof(verts));
    gr_pop_debug_group();
}
