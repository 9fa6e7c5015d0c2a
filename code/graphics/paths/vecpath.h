// Vector paths for the engine's 2D drawing: a context records paths, paints and
// text runs in device pixels and turns them into triangle vertex ranges (fill
// interiors, anti-aliased fringes, strokes, glyph quads) that it hands to a
// render back end through twelve callbacks. The library itself draws nothing.
//
// Main thread only; a context and everything it hands out belong to the thread
// that created it.
//
// ---- Coverage contract (the shader that draws these vertices follows it) ----
//
// Space. Vertex positions (x, y) are device pixels of the frame given to
// beginFrame, origin at the top-left corner, y down; the viewport callback
// passes the frame's size. Pixel (i, j) covers [i, i+1) x [j, j+1) and is
// sampled at its centre (i + 0.5, j + 0.5).
//
// Path vertices (fills, fringes, strokes, cover quads) carry (u, v), which the
// shader interpolates linearly and turns into coverage:
//
//     coverage = min(1, (1 - |2u - 1|) * strokeMult) * min(1, v)
//     strokeMult = (strokeWidth * 0.5 + fringe * 0.5) / fringe
//
// where fringe is the width the fill and stroke callbacks pass (one pixel at
// device pixel ratio 1) and strokeWidth is the stroke callback's width; for
// fills strokeWidth = fringe, so strokeMult = 1.
//   - u runs across an edge. Fill interiors and cover quads carry u = 0.5,
//     v = 1 (full coverage). A fill fringe carries u = 0.5 on its inner edge
//     and u = 0 on its outer edge, each half a fringe from the geometric edge.
//     A stroke carries u = 0 on its left edge and u = 1 on its right edge,
//     each (strokeWidth + fringe) / 2 from the centre line.
//   - v runs along a stroke: 1 everywhere except at butt caps, whose
//     anti-aliased ends go from v = 1 half a fringe inside the end point to
//     v = 0 half a fringe beyond it.
// So coverage is 1 from half a fringe inside a geometric edge, 0.5 on it and 0
// from half a fringe outside it: an edge on a pixel boundary leaves the pixel
// inside at exactly 1 and the pixel outside at exactly 0, and an edge through
// pixel centres gives those pixels 0.5.
//
// Stroke threshold: a fragment whose coverage is below strokeThr is discarded
// (a threshold of -1 keeps every fragment). The two-pass stroke draws the
// fully covered core with strokeThr = 1 - 0.5 / 255, then the fringe.
//
// Scissor: with the inverse scissor transform M, extent e and scale s (the
// transform's column lengths divided by the fringe), and p the fragment's
// pixel position, q = 0.5 - (|M p| - e) * s per axis, and the scissor factor is
// clamp(q.x, 0, 1) * clamp(q.y, 0, 1). Without a scissor, M is zero and
// e = s = (1, 1), which gives 1 everywhere.
//
// Paint. A gradient paint (shader type 0) evaluates, with P the inverse paint
// transform, pt = P p, the rounded-box distance
//     d = min(max(k.x, k.y), 0) + length(max(k, 0)) - radius,
//     k = |pt| - (extent - radius),
// t = clamp((d + feather * 0.5) / feather, 0, 1) and colour =
// mix(innerCol, outerCol, t). linearGradient builds its paint so that t runs
// from 0 at the start point to 1 at the end point. A solid colour is a
// gradient with equal colours.
//
// Textured triangles (text, shader type 3) carry atlas texture coordinates in
// (u, v) instead; no coverage applies. An alpha texture (type 2) gives
// (r, r, r, r), which is multiplied by innerCol.
//
// Output is premultiplied: colours are premultiplied by alpha, the fragment is
// colour * coverage * scissor, blended with (one, one - source alpha).
#pragma once

#include <cstddef>
#include <memory>

namespace vecpath {

// One vertex as the callbacks receive it: 16 bytes, position then (u, v).
struct Vertex {
    float x, y, u, v;
};

// Straight (not premultiplied) colour, components 0..1.
struct Color {
    float r, g, b, a;
};

// A 2x3 affine transform (a, b, c, d, e, f): x' = a x + c y + e,
// y' = b x + d y + f.
struct Paint {
    float xform[6];
    float extent[2];
    float radius;
    float feather;
    Color innerColor;
    Color outerColor;
    int image; // 0: none
};

// The scissor rectangle: a transform of its centre and its half extents.
// Either extent below -0.5 means no scissor.
struct Scissor {
    float xform[6];
    float extent[2];
};

// One flattened path as the fill and stroke callbacks receive it. The
// vertex pointers stay valid until the callback returns.
struct Path {
    const Vertex* fill;   // triangle fan
    int nfill;
    const Vertex* stroke; // triangle strip: the fill's fringe, or the stroke
    int nstroke;
    bool closed;
    bool convex;
};

// Texture types of createTexture.
constexpr int TEXTURE_ALPHA = 1;
constexpr int TEXTURE_RGBA = 2;

// Image flags of createTexture.
constexpr int IMAGE_GENERATE_MIPMAPS = 1;
constexpr int IMAGE_REPEATX = 2;
constexpr int IMAGE_REPEATY = 4;
constexpr int IMAGE_FLIPY = 8;
constexpr int IMAGE_PREMULTIPLIED = 16;

// Context flags.
constexpr int EDGE_ANTIALIAS = 1;

// The render back end. Every function receives user first. Image ids are
// positive; 0 means none.
struct RenderCallbacks {
    void* user = nullptr;
    // 1 when the back end is ready, 0 when it failed.
    int (*create)(void* user) = nullptr;
    // data may be null (contents undefined until updated); returns the id or 0.
    int (*createTexture)(void* user, int type, int w, int h, int imageFlags, const unsigned char* data) = nullptr;
    int (*deleteTexture)(void* user, int image) = nullptr;
    // data is the whole image; (x, y, w, h) is the part that changed.
    int (*updateTexture)(void* user, int image, int x, int y, int w, int h, const unsigned char* data) = nullptr;
    int (*getTextureSize)(void* user, int image, int* w, int* h) = nullptr;
    void (*viewport)(void* user, int width, int height) = nullptr;
    void (*cancel)(void* user) = nullptr;
    void (*flush)(void* user) = nullptr;
    // bounds: min x, min y, max x, max y of the paths' points.
    void (*fill)(void* user, const Paint* paint, const Scissor* scissor, float fringe, const float* bounds,
        const Path* paths, int npaths) = nullptr;
    void (*stroke)(void* user, const Paint* paint, const Scissor* scissor, float fringe, float strokeWidth,
        const Path* paths, int npaths) = nullptr;
    void (*triangles)(void* user, const Paint* paint, const Scissor* scissor, const Vertex* verts,
        int nverts) = nullptr;
    // The back end's last call: it frees itself.
    void (*destroy)(void* user) = nullptr;
};

// Receives the library's diagnostics (one line each, printf-style).
using LogFunction = void (*)(const char* format, ...);
void set_log_function(LogFunction fn);

class Context;

// Creates a context over the callbacks (calling create); null when create
// fails, in which case the back end has been told to destroy itself.
Context* create_context(const RenderCallbacks& callbacks, int flags);
// Deletes the context's images and calls the back end's destroy.
void delete_context(Context* ctx);

// The drawing interface. Coordinates are in the current transform's user
// space; angles are in radians.
class Context {
public:
    // ---- Frames ----
    // Starts a frame of width x height pixels: resets the state stack to one
    // default state and passes the size to the viewport callback.
    void beginFrame(int width, int height, float devicePixelRatio);
    // Drops what was recorded since beginFrame.
    void cancelFrame();
    // Flushes the frame to the back end, then frees font atlases replaced
    // during it.
    void endFrame();

    // ---- State (at most 32 states are saved; the bottom one stays) ----
    void save();
    void restore();
    // Default state: white fill, black stroke of width 1, identity transform,
    // no scissor, font 0 at size 16, no letter spacing.
    void reset();

    void translate(float x, float y);
    void scale(float x, float y);
    void currentTransform(float out[6]) const;
    // A rectangle in user space; drawing outside it is cut away.
    void scissor(float x, float y, float w, float h);

    // Strokes always use butt caps and miter joins with a miter limit of 10.
    void strokeWidth(float width);
    void fillColor(const Color& color);
    void strokeColor(const Color& color);
    // Paints are given in the user space current when they are set.
    void fillPaint(const Paint& paint);
    void strokePaint(const Paint& paint);
    // A gradient from the start colour at (sx, sy) to the end colour at
    // (ex, ey), constant beyond both ends.
    Paint linearGradient(float sx, float sy, float ex, float ey, const Color& start, const Color& end) const;

    // ---- Paths ----
    void beginPath();
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    // A clockwise arc (increasing angle; y points down) from a0 to a1; joined
    // to the current point by a line when the path has one.
    void arc(float cx, float cy, float r, float a0, float a1);
    void rect(float x, float y, float w, float h);
    void circle(float cx, float cy, float r);
    void closePath();
    // Fills with the nonzero rule; every sub-path is closed for filling.
    void fill();
    void stroke();

    // ---- Text (always aligned left and top) ----
    // Registers a font held in memory, which must outlive the context (it is
    // read in place and never freed here). Returns the font handle, or -1
    // when the data is not a font.
    int createFontMem(const char* name, const unsigned char* data, std::size_t size);
    void fontFaceId(int font);
    void fontSize(float size);
    void textLetterSpacing(float spacing);
    // Draws the run [start, end) (UTF-8; end null: up to the terminator) with
    // its top-left corner at (x, y) in the fill colour; returns the x after it.
    float text(float x, float y, const char* start, const char* end);
    // The run's advance in user units, as text() would place it under the
    // current transform.
    float textAdvance(float x, float y, const char* start, const char* end);
    // Ascender (above the baseline, positive), descender (below, negative)
    // and line height of the current font and size, in user units.
    void textMetrics(float* ascender, float* descender, float* lineHeight);

    // ---- Introspection for tests and statistics ----
    int stateCount() const;
    // Image id of the current glyph atlas, 0 before the first glyph.
    int fontAtlasImage() const;

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The library's own state (vecpath_local.h).
    struct Impl;

private:
    friend Context* create_context(const RenderCallbacks& callbacks, int flags);
    friend void delete_context(Context* ctx);
    Context();
    ~Context();
    std::unique_ptr<Impl> m;
};

} // namespace vecpath
