/*
 * Owns the vector path context while the path renderer is installed and forwards drawing calls to
 * it, turning engine colours into path colours on the way. init and shutdown create and destroy
 * the single instance and switch the 2D shape hooks with it. Drawing belongs between beginFrame
 * and endFrame, which hands the recorded frame to the back end. The only state kept here besides
 * the context is whether a frame is open.
 */
#include "graphics/paths/PathRenderer.h"

#include "graphics/2d.h"
#include "graphics/paths/NanoVGRenderer.h"

#include "globalincs/pstypes.h"

namespace graphics {
namespace paths {

PathRenderer* PathRenderer::instance = nullptr;

// Defined in path_shapes.cpp and declared here instead of in a header, so both signatures must
// change together.
void path_shapes_install(bool on);

// The alpha byte counts only when is_alphacolor is set: alpha 128 gives 128 / 255, about 0.502,
// while an opaque colour gives 1.0 whatever the byte holds.
vecpath::Color path_color(const gr_color* color)
{
    vecpath::Color c;
    c.r = color->red / 255.0f;
    c.g = color->green / 255.0f;
    c.b = color->blue / 255.0f;
    c.a = color->is_alphacolor ? color->alpha / 255.0f : 1.0f;
    return c;
}

PathRenderer::PathRenderer(vecpath::Context* context) : m_context(context)
{
}

PathRenderer::~PathRenderer()
{
    if (m_context != nullptr) {
        nanovg_delete_context(m_context);
    }
}

void PathRenderer::init()
{
    if (instance != nullptr) {
        shutdown();
    }
    // Set before the context is created so that messages from its creation already reach the log.
    vecpath::set_log_function(nanovg_log);
    vecpath::Context* context = nanovg_create_context();
    Verify(context != nullptr);
    instance = new PathRenderer(context);
    path_shapes_install(true);
}

void PathRenderer::shutdown()
{
    // The hooks go first and the instance is cleared before the delete, so no shape call can find
    // an object that is being destroyed. With no instance the delete does nothing.
    path_shapes_install(false);
    PathRenderer* old = instance;
    instance = nullptr;
    delete old;
}

void PathRenderer::beginFrame()
{
    Assertion(!m_inFrame,
        "beginFrame() was called withoug ending previous frame! Check your path renderer calls or get a coder!");
    // A ratio of 1 makes one path unit one pixel. The context drops its state stack here, so
    // transform, scissor, paint and font settings must follow this call.
    m_context->beginFrame(gr_screen.width, gr_screen.height, 1.0f);
    m_inFrame = true;
}

void PathRenderer::endFrame()
{
    m_context->endFrame();
    m_inFrame = false;
}

void PathRenderer::saveState()
{
    m_context->save();
}

void PathRenderer::restoreState()
{
    m_context->restore();
}

void PathRenderer::resetState()
{
    m_context->reset();
}

void PathRenderer::moveOrigin(float x, float y)
{
    m_context->translate(x, y);
}

void PathRenderer::scale(float x, float y)
{
    m_context->scale(x, y);
}

// Replaces the previous scissor instead of intersecting with it. The rectangle is fixed in the
// transform of this moment, so a later moveOrigin does not shift it.
void PathRenderer::scissor(float x, float y, float w, float h)
{
    m_context->scissor(x, y, w, h);
}

void PathRenderer::setStrokeWidth(float width)
{
    m_context->strokeWidth(width);
}

void PathRenderer::beginPath()
{
    m_context->beginPath();
}

void PathRenderer::moveTo(float x, float y)
{
    m_context->moveTo(x, y);
}

void PathRenderer::lineTo(float x, float y)
{
    m_context->lineTo(x, y);
}

void PathRenderer::arc(float cx, float cy, float r, float a0, float a1)
{
    m_context->arc(cx, cy, r, a0, a1);
}

void PathRenderer::rectangle(float x, float y, float w, float h)
{
    m_context->rect(x, y, w, h);
}

void PathRenderer::circle(float x, float y, float r)
{
    m_context->circle(x, y, r);
}

void PathRenderer::useFillColor(const gr_color* color)
{
    m_context->fillColor(path_color(color));
}

void PathRenderer::useStrokeColor(const gr_color* color)
{
    m_context->strokeColor(path_color(color));
}

DrawPaint PathRenderer::createLinearGradient(float sx, float sy, float ex, float ey, const gr_color* start,
    const gr_color* end)
{
    return m_context->linearGradient(sx, sy, ex, ey, path_color(start), path_color(end));
}

void PathRenderer::setFillPaint(const DrawPaint& paint)
{
    m_context->fillPaint(paint);
}

void PathRenderer::setStrokePaint(const DrawPaint& paint)
{
    m_context->strokePaint(paint);
}

void PathRenderer::fill()
{
    m_context->fill();
}

void PathRenderer::stroke()
{
    m_context->stroke();
}

int PathRenderer::createFontMem(const char* name, const unsigned char* data, std::size_t size)
{
    return m_context->createFontMem(name, data, size);
}

void PathRenderer::setFontFace(int font)
{
    m_context->fontFaceId(font);
}

void PathRenderer::setFontSize(float size)
{
    m_context->fontSize(size);
}

void PathRenderer::setTextLetterSpacing(float spacing)
{
    m_context->textLetterSpacing(spacing);
}

void PathRenderer::setTextAlign(int /*align*/)
{
    // The context only lays text out left and top aligned.
}

void PathRenderer::text(float x, float y, const char* begin, const char* end)
{
    m_context->text(x, y, begin, end);
}

float PathRenderer::textBounds(float x, float y, const char* begin, const char* end)
{
    return m_context->textAdvance(x, y, begin, end);
}

void PathRenderer::textMetrics(float* ascender, float* descender, float* lineHeight)
{
    m_context->textMetrics(ascender, descender, lineHeight);
}

} // namespace paths
} // namespace graphics
