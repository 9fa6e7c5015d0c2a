// The engine's single vector-drawing object: frames, state, transforms,
// scissor, paths, fills and strokes in engine colours, gradients and text,
// over a vector path context whose back end is the engine's own renderer.
// One instance exists between graphics start-up and shut-down. Main thread only.
#pragma once

#include "graphics/paths/vecpath.h"

#include <cstddef>

struct gr_color;

namespace graphics {
namespace paths {

// The paint a gradient call returns.
using DrawPaint = vecpath::Paint;

class PathRenderer {
public:
    // Creates the renderer and its context and installs it as the instance,
    // destroying an installed one first.
    static void init();
    static void shutdown();
    // Null before init and after shutdown.
    static PathRenderer* instance;

    ~PathRenderer();
    PathRenderer(const PathRenderer&) = delete;
    PathRenderer& operator=(const PathRenderer&) = delete;

    // A frame of gr_screen's size; frames do not nest.
    void beginFrame();
    void endFrame();
    bool inFrame() const { return m_inFrame; }

    void saveState();
    void restoreState();
    void resetState();

    void moveOrigin(float x, float y);
    void scale(float x, float y);
    void scissor(float x, float y, float w, float h);
    void setStrokeWidth(float width);

    void beginPath();
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    // Always clockwise; angles in radians.
    void arc(float cx, float cy, float r, float a0, float a1);
    void rectangle(float x, float y, float w, float h);
    void circle(float x, float y, float r);

    void useFillColor(const gr_color* color);
    void useStrokeColor(const gr_color* color);
    DrawPaint createLinearGradient(float sx, float sy, float ex, float ey, const gr_color* start,
        const gr_color* end);
    void setFillPaint(const DrawPaint& paint);
    void setStrokePaint(const DrawPaint& paint);
    void fill();
    void stroke();

    // The font bytes are not owned and must outlive the renderer. The handle,
    // or a negative value when the data is no font.
    int createFontMem(const char* name, const unsigned char* data, std::size_t size);
    void setFontFace(int font);
    void setFontSize(float size);
    void setTextLetterSpacing(float spacing);
    // Text is always aligned left and top, whatever is passed.
    void setTextAlign(int align);
    void text(float x, float y, const char* begin, const char* end);
    // The run's advance under the current transform, in its units.
    float textBounds(float x, float y, const char* begin, const char* end);
    void textMetrics(float* ascender, float* descender, float* lineHeight);

    vecpath::Context* context() const { return m_context; }

private:
    explicit PathRenderer(vecpath::Context* context);

    vecpath::Context* m_context;
    bool m_inFrame = false;
};

// An engine colour record as a path colour: bytes / 255, alpha only for
// alpha colours.
vecpath::Color path_color(const gr_color* color);

} // namespace paths
} // namespace graphics
