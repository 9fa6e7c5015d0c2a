/*
 * Turns drawing calls into flattened outlines and passes them to a back end through callbacks.
 * Points are transformed to pixels as they are added, and curves become chords at once, so a later
 * transform change moves only what is added after it. fill and stroke rebuild the point cache,
 * expand it into outPaths and hand those over with the paint and scissor of the top state.
 * beginFrame resets the state stack and derives the tolerances from the pixel ratio; endFrame
 * flushes the back end.
 */
#include "graphics/paths/vecpath.h"

#include "graphics/paths/vecpath_local.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace vecpath {

namespace {

LogFunction Vecpath_log_function = nullptr;

constexpr float Vecpath_pi = 3.14159265358979323846f;

// Both colours are the same, so any blend between them gives that colour wherever the paint is
// evaluated.
Paint vecpath_solid_paint(const Color& color)
{
    Paint p{};
    xform_identity(p.xform);
    p.radius = 0.0f;
    p.feather = 1.0f;
    p.innerColor = color;
    p.outerColor = color;
    p.image = 0;
    return p;
}

// Segments for an arc of the given angle and radius in pixels so that the
// chords stay within the tolerance of the curve.
int vecpath_arc_segments(float radius_px, float angle, float tolerance)
{
    const float span = std::fabs(angle);
    // A count past the limit, or none at all (an angle that is no number, a
    // radius so large that the chord's angle rounds to 0), is the limit.
    const auto limited = [](float count) { return count < 1024.0f ? std::max(1, static_cast<int>(count)) : 1024; };
    if (radius_px <= tolerance) {
        return limited(std::ceil(span / (Vecpath_pi * 0.5f)));
    }
    // A chord spanning the angle s strays r * (1 - cos(s / 2)) from the arc; setting that equal to
    // the tolerance gives this step. For radius 50 and tolerance 0.25 it is about 0.2, so a full
    // circle takes 32 segments.
    const float step = 2.0f * std::acos(1.0f - tolerance / radius_px);
    return limited(std::ceil(span / step));
}

} // namespace

void set_log_function(LogFunction fn)
{
    Vecpath_log_function = fn;
}

void log_message(const char* format, ...)
{
    if (Vecpath_log_function == nullptr) {
        return;
    }
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // The finished text goes in as an argument, so a percent sign in it is not read as a format
    // again. Messages over 511 characters are cut.
    Vecpath_log_function("%s", buffer);
}

void xform_identity(float* t)
{
    t[0] = 1.0f;
    t[1] = 0.0f;
    t[2] = 0.0f;
    t[3] = 1.0f;
    t[4] = 0.0f;
    t[5] = 0.0f;
}

// Computes t = t * s, so s acts on a point first: a translation by 10 multiplied by a scale of 2
// maps x = 3 to 16. The locals are needed because each result still reads the old elements of t.
void xform_multiply(float* t, const float* s)
{
    const float a = t[0] * s[0] + t[2] * s[1];
    const float b = t[1] * s[0] + t[3] * s[1];
    const float c = t[0] * s[2] + t[2] * s[3];
    const float d = t[1] * s[2] + t[3] * s[3];
    const float e = t[0] * s[4] + t[2] * s[5] + t[4];
    const float f = t[1] * s[4] + t[3] * s[5] + t[5];
    t[0] = a;
    t[1] = b;
    t[2] = c;
    t[3] = d;
    t[4] = e;
    t[5] = f;
}

void xform_point(const float* t, float x, float y, float* dx, float* dy)
{
    *dx = t[0] * x + t[2] * y + t[4];
    *dy = t[1] * x + t[3] * y + t[5];
}

// The mean length of the two transformed axes; a mirrored axis counts the same as a plain one.
// Scales of 2 and 4 give 3.
float xform_average_scale(const float* t)
{
    const float sx = std::sqrt(t[0] * t[0] + t[1] * t[1]);
    const float sy = std::sqrt(t[2] * t[2] + t[3] * t[3]);
    return (sx + sy) * 0.5f;
}

Context::Context() : m(std::make_unique<Impl>())
{
}

// Defined here, where Impl is a complete type, as unique_ptr requires for its deletion.
Context::~Context() = default;

Context* create_context(const RenderCallbacks& callbacks, int flags)
{
    auto* ctx = new Context();
    ctx->m->cb = callbacks;
    ctx->m->flags = flags;
    ctx->m->states.reserve(Max_states);
    ctx->m->states.emplace_back();
    ctx->reset();

    if (FT_Init_FreeType(&ctx->m->ft) != 0) {
        ctx->m->ft = nullptr;
    }
    // create runs only once FreeType has started. On either failure the destroy callback still
    // runs, so it has to cope with a back end that was never created, and the caller must not
    // release the user pointer again.
    if (ctx->m->ft == nullptr || callbacks.create == nullptr || callbacks.create(callbacks.user) == 0) {
        if (callbacks.destroy != nullptr) {
            callbacks.destroy(callbacks.user);
        }
        if (ctx->m->ft != nullptr) {
            FT_Done_FreeType(ctx->m->ft);
        }
        delete ctx;
        return nullptr;
    }
    return ctx;
}

void delete_context(Context* ctx)
{
    if (ctx == nullptr) {
        return;
    }
    // The order matters: textures go while the back end still exists, and faces are released
    // before the library that made them. The back end goes last but for the context itself.
    Context::Impl& m = *ctx->m;
    m.retireImages();
    if (m.atlas.image != 0 && m.cb.deleteTexture != nullptr) {
        m.cb.deleteTexture(m.cb.user, m.atlas.image);
    }
    m.atlas.image = 0;
    for (auto& font : m.fonts) {
        FT_Done_Face(font->face);
    }
    m.fonts.clear();
    FT_Done_FreeType(m.ft);
    if (m.cb.destroy != nullptr) {
        m.cb.destroy(m.cb.user);
    }
    delete ctx;
}

// ---- Frames ----

void Context::beginFrame(int width, int height, float devicePixelRatio)
{
    m->states.clear();
    m->states.emplace_back();
    reset();

    // A ratio of zero or less, or one that is no number, counts as 1. A ratio of 2 halves both
    // tolerances and makes the fringe 0.5 units wide.
    m->devicePixelRatio = devicePixelRatio > 0.0f ? devicePixelRatio : 1.0f;
    m->tessTol = Arc_tolerance / m->devicePixelRatio;
    m->distTol = Merge_distance / m->devicePixelRatio;
    m->fringe = 1.0f / m->devicePixelRatio;

    m->cb.viewport(m->cb.user, width, height);
}

void Context::cancelFrame()
{
    m->cb.cancel(m->cb.user);
    m->retireImages();
}

void Context::endFrame()
{
    m->cb.flush(m->cb.user);
    // Comes after the flush because recorded draw calls name their images by id until they are
    // replayed.
    m->retireImages();
}

// ---- State ----

void Context::save()
{
    if (static_cast<int>(m->states.size()) >= Max_states) {
        return;
    }
    m->states.push_back(m->states.back());
}

void Context::restore()
{
    // The bottom state stays, since state() needs one to return; an unmatched restore changes
    // nothing.
    if (m->states.size() <= 1) {
        return;
    }
    m->states.pop_back();
}

void Context::reset()
{
    State& s = m->state();
    s.fill = vecpath_solid_paint(Color{1.0f, 1.0f, 1.0f, 1.0f});
    s.stroke = vecpath_solid_paint(Color{0.0f, 0.0f, 0.0f, 1.0f});
    s.strokeWidth = 1.0f;
    xform_identity(s.xform);
    xform_identity(s.scissor.xform);
    s.scissor.extent[0] = -1.0f;
    s.scissor.extent[1] = -1.0f;
    s.fontSize = 16.0f;
    s.letterSpacing = 0.0f;
    s.font = 0;
}

int Context::stateCount() const
{
    return static_cast<int>(m->states.size());
}

void Context::translate(float x, float y)
{
    const float t[6] = {1.0f, 0.0f, 0.0f, 1.0f, x, y};
    xform_multiply(m->state().xform, t);
}

void Context::scale(float x, float y)
{
    const float t[6] = {x, 0.0f, 0.0f, y, 0.0f, 0.0f};
    xform_multiply(m->state().xform, t);
}

void Context::currentTransform(float out[6]) const
{
    std::copy(m->state().xform, m->state().xform + 6, out);
}

void Context::scissor(float x, float y, float w, float h)
{
    State& s = m->state();
    // Clamping keeps the extents at 0 or more, so an empty scissor stays distinct from the -1 that
    // reset stores.
    w = std::max(0.0f, w);
    h = std::max(0.0f, h);
    std::copy(s.xform, s.xform + 6, s.scissor.xform);
    // The scissor is kept as a centre and half sizes: x = 10 and w = 40 give a centre of 30 and an
    // extent of 20.
    const float centre[6] = {1.0f, 0.0f, 0.0f, 1.0f, x + w * 0.5f, y + h * 0.5f};
    xform_multiply(s.scissor.xform, centre);
    s.scissor.extent[0] = w * 0.5f;
    s.scissor.extent[1] = h * 0.5f;
}

void Context::strokeWidth(float width)
{
    m->state().strokeWidth = width;
}

void Context::fillColor(const Color& color)
{
    m->state().fill = vecpath_solid_paint(color);
}

void Context::strokeColor(const Color& color)
{
    m->state().stroke = vecpath_solid_paint(color);
}

void Context::fillPaint(const Paint& paint)
{
    State& s = m->state();
    s.fill = paint;
    // Brings the paint from local units to pixels with the transform of this moment, so the
    // transform has to be set before the paint.
    float t[6];
    std::copy(s.xform, s.xform + 6, t);
    xform_multiply(t, paint.xform);
    std::copy(t, t + 6, s.fill.xform);
}

void Context::strokePaint(const Paint& paint)
{
    State& s = m->state();
    s.stroke = paint;
    float t[6];
    std::copy(s.xform, s.xform + 6, t);
    xform_multiply(t, paint.xform);
    std::copy(t, t + 6, s.stroke.xform);
}

Paint Context::linearGradient(float sx, float sy, float ex, float ey, const Color& start, const Color& end) const
{
    // Paint space has the gradient along its y axis, starting a long way
    // before the start point; the box distance then grows one unit per
    // pixel along the gradient and the feather spans its length.
    constexpr float far = 1e5f;
    float dx = ex - sx;
    float dy = ey - sy;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > 1e-4f) {
        dx /= d;
        dy /= d;
    } else {
        dx = 0.0f;
        dy = 1.0f;
    }

    // From (10, 20) to (10, 120), d is 100 and the paint's origin lies at (10, -99980). The start
    // is then at paint y = 100000 and the end at 100100; the box edge at 100050 sits halfway, with
    // a feather of 100 reaching 50 to either side. The minimum feather of 1 keeps a very short
    // gradient from having no width.
    Paint p{};
    p.xform[0] = dy;
    p.xform[1] = -dx;
    p.xform[2] = dx;
    p.xform[3] = dy;
    p.xform[4] = sx - dx * far;
    p.xform[5] = sy - dy * far;
    p.extent[0] = far;
    p.extent[1] = far + d * 0.5f;
    p.radius = 0.0f;
    p.feather = std::max(1.0f, d);
    p.innerColor = start;
    p.outerColor = end;
    p.image = 0;
    return p;
}

// ---- Paths ----

void Context::beginPath()
{
    m->points.clear();
    m->subpaths.clear();
    m->cacheValid = false;
}

void Context::moveTo(float x, float y)
{
    float px, py;
    xform_point(m->state().xform, x, y, &px, &py);
    m->addPoint(px, py, true);
}

void Context::lineTo(float x, float y)
{
    float px, py;
    xform_point(m->state().xform, x, y, &px, &py);
    m->addPoint(px, py, false);
}

void Context::closePath()
{
    if (!m->subpaths.empty()) {
        m->subpaths.back().closed = true;
        m->cacheValid = false;
    }
}

void Context::arc(float cx, float cy, float r, float a0, float a1)
{
    float da = a1 - a0;
    // A sweep of a full turn or more, either way, becomes one positive turn. A smaller negative
    // one gains a turn: from 270 to 0 degrees, -270 becomes 90.
    if (std::fabs(da) >= 2.0f * Vecpath_pi) {
        da = 2.0f * Vecpath_pi;
    } else {
        while (da < 0.0f) {
            da += 2.0f * Vecpath_pi;
        }
    }

    const float* t = m->state().xform;
    const int n = vecpath_arc_segments(r * xform_average_scale(t), da, m->tessTol);
    // Read before the loop adds points. An arc continues an existing subpath, joined by a straight
    // line to its first point, and starts a new one only when there is none.
    const bool join = !m->subpaths.empty() && m->subpaths.back().count > 0;
    for (int i = 0; i <= n; ++i) {
        const float a = a0 + da * static_cast<float>(i) / static_cast<float>(n);
        float px, py;
        xform_point(t, cx + r * std::cos(a), cy + r * std::sin(a), &px, &py);
        m->addPoint(px, py, i == 0 && !join);
    }
}

void Context::rect(float x, float y, float w, float h)
{
    moveTo(x, y);
    lineTo(x, y + h);
    lineTo(x + w, y + h);
    lineTo(x + w, y);
    closePath();
}

void Context::circle(float cx, float cy, float r)
{
    // Starts on the left and runs through the bottom (decreasing angle), the
    // same turning sense as rect.
    const float* t = m->state().xform;
    // At least four points, so that even a tiny circle encloses an area. The loop stops before
    // repeating the first point because closePath joins the ends.
    const int n = std::max(4, vecpath_arc_segments(r * xform_average_scale(t), 2.0f * Vecpath_pi, m->tessTol));
    for (int i = 0; i < n; ++i) {
        const float a = Vecpath_pi - 2.0f * Vecpath_pi * static_cast<float>(i) / static_cast<float>(n);
        float px, py;
        xform_point(t, cx + r * std::cos(a), cy + r * std::sin(a), &px, &py);
        m->addPoint(px, py, i == 0);
    }
    closePath();
}

void Context::fill()
{
    State& s = m->state();
    const bool aa = (m->flags & EDGE_ANTIALIAS) != 0;
    m->buildCache();
    // The fringe straddles the outline: half a fringe on either side.
    m->expandFill(aa ? m->fringe * 0.5f : 0.0f);
    if (m->outPaths.empty()) {
        return;
    }
    m->cb.fill(m->cb.user, &s.fill, &s.scissor, m->fringe, m->bounds, m->outPaths.data(),
        static_cast<int>(m->outPaths.size()));
}

void Context::stroke()
{
    State& s = m->state();
    const bool aa = (m->flags & EDGE_ANTIALIAS) != 0;

    // The width is scaled by the transform in force now, not the one when it was set.
    float width = std::clamp(s.strokeWidth * xform_average_scale(s.xform), 0.0f, Max_stroke_width);
    Paint paint = s.stroke;
    if (width < m->fringe) {
        // A line thinner than the fringe is drawn a fringe wide with its
        // alpha scaled by the covered fraction, which keeps its area.
        const float alpha = std::clamp(width / m->fringe, 0.0f, 1.0f);
        // Width 0.5 with a fringe of 1 halves the alpha and draws 1 wide. paint is a copy, so the
        // state keeps its colours.
        paint.innerColor.a *= alpha;
        paint.outerColor.a *= alpha;
        width = m->fringe;
    }

    m->buildCache();
    // Half the width on each side, plus half a fringe for the soft edge: width 3 and fringe 1 give
    // 2.
    m->expandStroke(aa ? width * 0.5f + m->fringe * 0.5f : width * 0.5f);
    if (m->outPaths.empty()) {
        return;
    }
    m->cb.stroke(m->cb.user, &paint, &s.scissor, m->fringe, width, m->outPaths.data(),
        static_cast<int>(m->outPaths.size()));
}

} // namespace vecpath
