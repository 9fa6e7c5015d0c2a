// The vector path context's internals, shared by its three sources: state and
// path recording (vecpath.cpp), flattening into vertices (vecpath_tess.cpp)
// and text (vecpath_text.cpp).
#pragma once

#include "graphics/paths/vecpath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace vecpath {

constexpr int Max_states = 32;
// Strokes: butt caps, miter joins, this miter limit (miter length / width).
constexpr float Stroke_miter_limit = 10.0f;
// Fill fringes switch to a bevel at sharper corners than this.
constexpr float Fringe_miter_limit = 2.4f;
// Largest deviation of a flattened arc from the true curve, in pixels at
// device pixel ratio 1.
constexpr float Arc_tolerance = 0.1f;
// Points closer than this (pixels) are merged.
constexpr float Merge_distance = 0.01f;
constexpr float Max_stroke_width = 200.0f;

// The glyph atlas starts at this size and doubles up to the maximum; a full
// atlas of the maximum size starts over in a new image.
constexpr int Atlas_initial_size = 512;
constexpr int Atlas_max_size = 2048;
// Fonts a context can hold (the font handle is part of the glyph key).
constexpr int Max_fonts = 4096;

struct State {
    Paint fill;
    Paint stroke;
    float strokeWidth;
    float xform[6];
    Scissor scissor;
    float fontSize;
    float letterSpacing;
    int font;
};

struct Point2 {
    float x, y;
};

struct SubPath {
    int first;
    int count;
    bool closed;
};

// A point of a flattened sub-path with what the joins need.
enum : unsigned char {
    POINT_OUTER_LEFT = 1,  // a right turn on screen: the join's outer side is the left side
    POINT_BEVEL = 2,       // the outer side of the join is bevelled
    POINT_INNER_BEVEL = 4, // the inner miter would overshoot a neighbouring segment
};

struct CachePoint {
    float x, y;
    float dx, dy; // unit direction to the next point
    float len;    // distance to the next point
    float dmx, dmy; // miter offset: dot with either adjacent left normal is 1
    float dmr2;     // squared length of the mean of the adjacent left normals
    float cross;    // turn at this point (incoming x outgoing direction)
    unsigned char flags;
};

struct CachePath {
    int first;
    int count;
    bool closed;
    bool convex;
};

// Where one path's vertices lie in the vertex vector while it still grows.
struct PathRange {
    int fill, nfill;
    int stroke, nstroke;
    int path; // index in cpaths
};

struct Font {
    std::string name;
    FT_Face face = nullptr;
    // Font units, y up: ascender > 0, descender < 0, lineGap >= 0.
    float ascender = 0.0f;
    float descender = 0.0f;
    float lineGap = 0.0f;
    bool kerning = false;
};

struct Glyph {
    unsigned int index = 0;
    int advanceUnits = 0; // font units
    int advance = 0;      // whole pixels at the key's horizontal size
    // The rasterised bitmap (valid while generation matches the atlas'):
    // its top-left corner relative to the pen on the baseline (y down).
    int xoff = 0, yoff = 0;
    int w = 0, h = 0;
    int ax = 0, ay = 0;
    int generation = -1;
};

struct AtlasRow {
    int y, h, x;
};

struct Atlas {
    int image = 0;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    std::vector<AtlasRow> rows;
    int nextRowY = 1;
    int generation = 0;
    // Changed rectangle not yet uploaded (x0 > x1: none).
    int dirty[4] = {1, 1, 0, 0};
};

struct Context::Impl {
    RenderCallbacks cb;
    int flags = 0;
    float devicePixelRatio = 1.0f;
    float tessTol = Arc_tolerance;
    float distTol = Merge_distance;
    float fringe = 1.0f;

    std::vector<State> states;

    // The path being built, in device pixels.
    std::vector<Point2> points;
    std::vector<SubPath> subpaths;

    // Flattened form of the path, rebuilt after the path changes.
    bool cacheValid = false;
    std::vector<CachePoint> cpoints;
    std::vector<CachePath> cpaths;
    float bounds[4] = {};
    std::vector<Vertex> verts;
    std::vector<PathRange> ranges;
    std::vector<Path> outPaths;

    // Text.
    FT_Library ft = nullptr;
    std::vector<std::unique_ptr<Font>> fonts;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    Atlas atlas;
    std::vector<int> retiredImages;
    std::vector<Vertex> textVerts;

    State& state() { return states.back(); }
    const State& state() const { return states.back(); }

    // vecpath_tess.cpp
    void addPoint(float x, float y, bool newSubPath);
    void buildCache();
    void computeJoins(float w, float miterLimit);
    // Fills verts and outPaths; returns whether the fill is one convex path.
    bool expandFill(float w);
    void expandStroke(float w);

    // vecpath_text.cpp
    void closeText();
    void retireImages();
    Glyph* findGlyph(int font, unsigned int codepoint, int qx, int qy);
    bool rasteriseGlyph(Font& font, Glyph& glyph, int qx, int qy);
    void uploadAtlas();
};

// Transform helpers (vecpath.cpp).
void xform_identity(float* t);
// t = t * s: s is applied first.
void xform_multiply(float* t, const float* s);
void xform_point(const float* t, float x, float y, float* dx, float* dy);
float xform_average_scale(const float* t);

// Logs through the installed log function, when there is one.
void log_message(const char* format, ...);

} // namespace vecpath
