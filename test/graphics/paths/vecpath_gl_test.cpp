// Pixels on a real rasteriser (Mesa's llvmpipe through a surfaceless EGL
// context): a small OpenGL back end for the vector path context that draws
// the passes the engine's back end sends (stencil-then-cover fills, convex
// fills, three-pass strokes) with a shader that follows the coverage contract
// of vecpath.h word for word.
#include "graphics/paths/vecpath.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using vecpath::Vertex;

// Side of the square framebuffer. Frames are begun with the same size and a pixel ratio of 1, so
// one path unit is one pixel.
constexpr int Fb_size = 64;

// Maps path coordinates to clip space and flips y: x = 0 goes to -1 and x = 64 to 1, while y = 0
// goes to 1, the top. The unscaled position is passed on too, because the scissor and the gradient
// are evaluated in path units.
const char* const Vertex_source = R"(#version 330 core
uniform vec2 viewSize;
in vec2 vertex;
in vec2 tcoord;
out vec2 ftcoord;
out vec2 fpos;
void main() {
    ftcoord = tcoord;
    fpos = vertex;
    gl_Position = vec4(2.0 * vertex.x / viewSize.x - 1.0, 1.0 - 2.0 * vertex.y / viewSize.y, 0.0, 1.0);
}
)";

// Coverage rises from 0 at u = 0 or 1 to a peak at u = 0.5, scaled by strokeMult and cut off at 1.
// With strokeMult 2 it is full from u = 0.25 to 0.75. Fragments below strokeThr are discarded and
// so leave the stencil untouched as well. Type 0 paints a premultiplied box gradient, scaled by
// coverage and scissor; other types write plain white, which serves the pass that has colour
// writes off.
const char* const Fragment_source = R"(#version 330 core
uniform mat3 scissorMat;
uniform mat3 paintMat;
uniform vec4 innerCol;
uniform vec4 outerCol;
uniform vec2 scissorExt;
uniform vec2 scissorScale;
uniform vec2 extent;
uniform float radius;
uniform float feather;
uniform float strokeMult;
uniform float strokeThr;
uniform int type;
in vec2 ftcoord;
in vec2 fpos;
out vec4 outColor;
float boxDistance(vec2 pt, vec2 ext, float rad) {
    vec2 k = abs(pt) - (ext - vec2(rad));
    return min(max(k.x, k.y), 0.0) + length(max(k, 0.0)) - rad;
}
void main() {
    vec2 sc = vec2(0.5) - (abs((scissorMat * vec3(fpos, 1.0)).xy) - scissorExt) * scissorScale;
    float scissor = clamp(sc.x, 0.0, 1.0) * clamp(sc.y, 0.0, 1.0);
    float coverage = min(1.0, (1.0 - abs(2.0 * ftcoord.x - 1.0)) * strokeMult) * min(1.0, ftcoord.y);
    if (coverage < strokeThr) discard;
    if (type == 0) {
        vec2 pt = (paintMat * vec3(fpos, 1.0)).xy;
        float t = clamp((boxDistance(pt, extent, radius) + feather * 0.5) / feather, 0.0, 1.0);
        outColor = mix(innerCol, outerCol, t) * coverage * scissor;
    } else {
        outColor = vec4(1.0);
    }
}
)";

// The values for one setting of the shader. They are uploaded one by one by name, so the order of
// the members here has no bearing on the shader.
struct GlUniforms {
    float scissorMat[9];
    float paintMat[9];
    float innerCol[4];
    float outerCol[4];
    float scissorExt[2];
    float scissorScale[2];
    float extent[2];
    float radius, feather, strokeMult, strokeThr;
    int type;
};

// One recorded fill or stroke. It holds indices rather than pointers because the back end's
// vectors may reallocate while more calls are added.
struct GlCall {
    int kind; // 0 fill, 1 convex fill, 2 stroke
    int firstPath, npaths;
    int cover; // first of six cover vertices
    // First element of the call. A convex fill has one; a stencilled fill has two, stencil then
    // paint; a stroke has two, plain then thresholded.
    int uniform;
};

// Offsets and counts into the shared vertex vector. A count of zero means there is nothing to
// draw, and the offset beside it then carries no meaning.
struct GlPath {
    int fill, nfill, stroke, nstroke;
};

// Inverts a 2 by 3 affine transform, with the shift in elements 4 and 5. For {2, 0, 0, 1, 50, 60}
// the determinant is 2, giving scales 0.5 and 1 and the shift {-25, -60}. The products are formed
// in double to limit cancellation.
void gl_inverse(float* inv, const float* t)
{
    const double det = static_cast<double>(t[0]) * t[3] - static_cast<double>(t[2]) * t[1];
    // A transform that flattens the plane has no inverse, so the identity stands in and the
    // division below never meets a determinant near zero.
    if (det > -1e-6 && det < 1e-6) {
        inv[0] = 1;
        inv[1] = 0;
        inv[2] = 0;
        inv[3] = 1;
        inv[4] = 0;
        inv[5] = 0;
        return;
    }
    const double id = 1.0 / det;
    inv[0] = static_cast<float>(t[3] * id);
    inv[2] = static_cast<float>(-t[2] * id);
    inv[4] = static_cast<float>((static_cast<double>(t[2]) * t[5] - static_cast<double>(t[3]) * t[4]) * id);
    inv[1] = static_cast<float>(-t[1] * id);
    inv[3] = static_cast<float>(t[0] * id);
    inv[5] = static_cast<float>((static_cast<double>(t[1]) * t[4] - static_cast<double>(t[0]) * t[5]) * id);
}

// Expands the six numbers into three columns of three, the order OpenGL expects when the upload's
// transpose flag is GL_FALSE.
void gl_to_mat3(float* m, const float* t)
{
    const float out[9] = {t[0], t[1], 0, t[2], t[3], 0, t[4], t[5], 1};
    std::memcpy(m, out, sizeof(out));
}

// The fill and stroke callbacks only append to the four vectors; flush() uploads the vertices
// once, replays the calls in order and empties the vectors again. The callbacks carry a pointer to
// this object, so it has to stay in place for as long as the context uses them.
class GlPathBackEnd {
public:
    std::vector<GlCall> calls;
    std::vector<GlPath> paths;
    std::vector<Vertex> verts;
    std::vector<GlUniforms> uniforms;
    int viewW = 0, viewH = 0;
    // Zero until the fixture's SetUp creates them, which must happen before the first flush().
    GLuint program = 0, vao = 0, vbo = 0;

    GlUniforms convert(const vecpath::Paint& paint, const vecpath::Scissor& sc, float width, float fringe,
        float threshold) const
    {
        GlUniforms u{};
        const vecpath::Color& ic = paint.innerColor;
        const vecpath::Color& oc = paint.outerColor;
        // Colours are premultiplied here to match the GL_ONE source factor set in flush().
        const float in[4] = {ic.r * ic.a, ic.g * ic.a, ic.b * ic.a, ic.a};
        const float out[4] = {oc.r * oc.a, oc.g * oc.a, oc.b * oc.a, oc.a};
        std::memcpy(u.innerCol, in, sizeof(in));
        std::memcpy(u.outerCol, out, sizeof(out));
        // No scissor: the matrix stays all zero from the initialisation, so every fragment maps to
        // the origin. The shader then gets 0.5 - (0 - 1) * 1 = 1.5, clamped to 1, and nothing is
        // cut.
        if (sc.extent[0] < -0.5f || sc.extent[1] < -0.5f) {
            u.scissorExt[0] = u.scissorExt[1] = 1.0f;
            u.scissorScale[0] = u.scissorScale[1] = 1.0f;
        } else {
            float inv[6];
            gl_inverse(inv, sc.xform);
            gl_to_mat3(u.scissorMat, inv);
            u.scissorExt[0] = sc.extent[0];
            u.scissorExt[1] = sc.extent[1];
            // Turns distances in scissor space back into fringe widths, so the clip edge stays
            // about a pixel soft even when the scissor is scaled.
            u.scissorScale[0] = std::sqrt(sc.xform[0] * sc.xform[0] + sc.xform[2] * sc.xform[2]) / fringe;
            u.scissorScale[1] = std::sqrt(sc.xform[1] * sc.xform[1] + sc.xform[3] * sc.xform[3]) / fringe;
        }
        u.extent[0] = paint.extent[0];
        u.extent[1] = paint.extent[1];
        // The stroke's strip is one fringe wider than the stroke, and this factor makes its ramp
        // one fringe long. With fringe 1, width 1 gives 1 and width 3 gives 2. Fills pass the
        // fringe as width and also get 1.
        u.strokeMult = (width * 0.5f + fringe * 0.5f) / fringe;
        u.strokeThr = threshold;
        u.radius = paint.radius;
        u.feather = paint.feather;
        float inv[6];
        // The shader starts from a position in the frame and needs it in the paint's own space,
        // hence the inverse.
        gl_inverse(inv, paint.xform);
        gl_to_mat3(u.paintMat, inv);
        u.type = 0;
        return u;
    }

    // The program must already be in use, which flush() sees to first. A uniform that the shader
    // compiler dropped has location -1, and OpenGL ignores uploads to it.
    void setUniforms(const GlUniforms& u)
    {
        glUniformMatrix3fv(glGetUniformLocation(program, "scissorMat"), 1, GL_FALSE, u.scissorMat);
        glUniformMatrix3fv(glGetUniformLocation(program, "paintMat"), 1, GL_FALSE, u.paintMat);
        glUniform4fv(glGetUniformLocation(program, "innerCol"), 1, u.innerCol);
        glUniform4fv(glGetUniformLocation(program, "outerCol"), 1, u.outerCol);
        glUniform2fv(glGetUniformLocation(program, "scissorExt"), 1, u.scissorExt);
        glUniform2fv(glGetUniformLocation(program, "scissorScale"), 1, u.scissorScale);
        glUniform2fv(glGetUniformLocation(program, "extent"), 1, u.extent);
        glUniform1f(glGetUniformLocation(program, "radius"), u.radius);
        glUniform1f(glGetUniformLocation(program, "feather"), u.feather);
        glUniform1f(glGetUniformLocation(program, "strokeMult"), u.strokeMult);
        glUniform1f(glGetUniformLocation(program, "strokeThr"), u.strokeThr);
        glUniform1i(glGetUniformLocation(program, "type"), u.type);
        const float view[2] = {static_cast<float>(viewW), static_cast<float>(viewH)};
        glUniform2fv(glGetUniformLocation(program, "viewSize"), 1, view);
    }

    // Sets the test against a reference value of 0 and the same operations for both faces. The
    // colour mask is set in either branch, so every call also undoes or renews an earlier pass's
    // mask.
    void stencil(bool on, GLenum func, GLenum fail, GLenum zfail, GLenum pass, bool colour)
    {
        if (on) {
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0xff);
            glStencilFunc(func, 0, 0xff);
            glStencilOp(fail, zfail, pass);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
        const GLboolean c = colour ? GL_TRUE : GL_FALSE;
        glColorMask(c, c, c, c);
    }

    // Each path gets its own draw call, since a fan or strip running on into the next path would
    // join the two with stray triangles.
    void drawPaths(const GlCall& call, bool fills, GLenum mode)
    {
        for (int i = 0; i < call.npaths; ++i) {
            const GlPath& p = paths[call.firstPath + i];
            const int first = fills ? p.fill : p.stroke;
            const int count = fills ? p.nfill : p.nstroke;
            if (count > 0) {
                glDrawArrays(mode, first, count);
            }
        }
    }

    void flush()
    {
        glUseProgram(program);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
            GL_STREAM_DRAW);
        // Source colours are already multiplied by alpha and coverage, so they are added as they
        // are. Culling is off because the winding count needs triangles of both facings.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        for (const GlCall& call : calls) {
            if (call.kind == 0) {
                setUniforms(uniforms[call.uniform]);
                glEnable(GL_STENCIL_TEST);
                glStencilMask(0xff);
                glStencilFunc(GL_ALWAYS, 0, 0xff);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                // Every fan triangle counts up or down by its facing, which leaves the winding
                // number in each pixel. Which facing counts up makes no difference, as the cover
                // pass only asks whether the result is zero.
                glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
                glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
                drawPaths(call, true, GL_TRIANGLE_FAN);
                setUniforms(uniforms[call.uniform + 1]);
                // Draws the soft edge only where the winding count is zero, so that it doesn't
                // blend with the inside painted next. This call also replaces the separate front
                // and back operations set above.
                stencil(true, GL_EQUAL, GL_KEEP, GL_KEEP, GL_KEEP, true);
                drawPaths(call, false, GL_TRIANGLE_STRIP);
                // Paints wherever the count isn't zero. Writing zero on every outcome clears the
                // marks in the same pass.
                stencil(true, GL_NOTEQUAL, GL_ZERO, GL_ZERO, GL_ZERO, true);
                glDrawArrays(GL_TRIANGLES, call.cover, 6);
            } else if (call.kind == 1) {
                // A single convex path doesn't overlap itself, so the fan and its fringe can be
                // drawn directly.
                setUniforms(uniforms[call.uniform]);
                stencil(false, GL_ALWAYS, GL_KEEP, GL_KEEP, GL_KEEP, true);
                drawPaths(call, true, GL_TRIANGLE_FAN);
                drawPaths(call, false, GL_TRIANGLE_STRIP);
            } else {
                // The core comes first, with the thresholded element. A pixel passes while its
                // stencil is 0 and is then raised to 1, so a second piece of the same stroke can't
                // blend there again.
                setUniforms(uniforms[call.uniform + 1]);
                stencil(true, GL_EQUAL, GL_KEEP, GL_KEEP, GL_INCR, true);
                drawPaths(call, false, GL_TRIANGLE_STRIP);
                // The plain element adds the partly covered pixels, and the stencil keeps them off
                // the core.
                setUniforms(uniforms[call.uniform]);
                stencil(true, GL_EQUAL, GL_KEEP, GL_KEEP, GL_KEEP, true);
                drawPaths(call, false, GL_TRIANGLE_STRIP);
                // Redraws the strips with colour off to zero the marks. The plain element is still
                // bound and its threshold of -1 discards nothing, so every pixel marked by the
                // core is reached.
                stencil(true, GL_ALWAYS, GL_ZERO, GL_ZERO, GL_ZERO, false);
                drawPaths(call, false, GL_TRIANGLE_STRIP);
            }
        }
        // Leaves the stencil test off and colour writes on. glClear obeys the colour mask, so a
        // mask left off here would stop the tests from clearing between frames.
        stencil(false, GL_ALWAYS, GL_KEEP, GL_KEEP, GL_KEEP, true);
        // Indices in later calls count from the start of these vectors, so all four have to be
        // emptied together.
        calls.clear();
        paths.clear();
        verts.clear();
        uniforms.clear();
    }

    // Copies the vertices, so the replay doesn't rely on the context's arrays lasting until
    // flush(). Returns the index of the first path added; the rest follow it without gaps, as
    // GlCall expects.
    int addPaths(const vecpath::Path* ps, int n, bool fills)
    {
        const int first = static_cast<int>(paths.size());
        for (int i = 0; i < n; ++i) {
            GlPath p{};
            if (fills && ps[i].nfill > 0) {
                // The offset is the size before the insertion, that is, where the new vertices
                // will start.
                p.fill = static_cast<int>(verts.size());
                p.nfill = ps[i].nfill;
                verts.insert(verts.end(), ps[i].fill, ps[i].fill + ps[i].nfill);
            }
            if (ps[i].nstroke > 0) {
                p.stroke = static_cast<int>(verts.size());
                p.nstroke = ps[i].nstroke;
                verts.insert(verts.end(), ps[i].stroke, ps[i].stroke + ps[i].nstroke);
            }
            paths.push_back(p);
        }
        return first;
    }

    // The lambdas capture nothing, so that they convert to plain function pointers; the object
    // reaches them through the user pointer instead. The texture callbacks are stubs, as convert()
    // handles only gradient paints.
    vecpath::RenderCallbacks callbacks()
    {
        vecpath::RenderCallbacks cb;
        cb.user = this;
        cb.create = [](void*) { return 1; };
        cb.createTexture = [](void*, int, int, int, int, const unsigned char*) { return 1; };
        cb.deleteTexture = [](void*, int) { return 1; };
        cb.updateTexture = [](void*, int, int, int, int, int, const unsigned char*) { return 1; };
        cb.getTextureSize = [](void*, int, int*, int*) { return 0; };
        cb.viewport = [](void* user, int w, int h) {
            static_cast<GlPathBackEnd*>(user)->viewW = w;
            static_cast<GlPathBackEnd*>(user)->viewH = h;
        };
        cb.cancel = [](void*) {};
        cb.flush = [](void* user) { static_cast<GlPathBackEnd*>(user)->flush(); };
        cb.fill = [](void* user, const vecpath::Paint* paint, const vecpath::Scissor* sc, float fringe,
                      const float* b, const vecpath::Path* ps, int n) {
            auto* self = static_cast<GlPathBackEnd*>(user);
            GlCall call{};
            // Only a lone convex path may skip the stencil. Several paths can overlap or cut holes
            // in one another, even if each is convex.
            call.kind = (n == 1 && ps[0].convex) ? 1 : 0;
            call.firstPath = self->addPaths(ps, n, true);
            call.npaths = n;
            call.cover = static_cast<int>(self->verts.size());
            // Two triangles over the bounds, given as left, top, right, bottom. With u = 0.5 and v
            // = 1 the shader computes full coverage across the quad.
            const Vertex quad[6] = {{b[0], b[3], 0.5f, 1.0f}, {b[2], b[3], 0.5f, 1.0f}, {b[2], b[1], 0.5f, 1.0f},
                {b[0], b[3], 0.5f, 1.0f}, {b[2], b[1], 0.5f, 1.0f}, {b[0], b[1], 0.5f, 1.0f}};
            self->verts.insert(self->verts.end(), quad, quad + 6);
            call.uniform = static_cast<int>(self->uniforms.size());
            if (call.kind == 0) {
                // Element for the winding pass. The threshold of -1 keeps every fragment, and the
                // nonzero type avoids the gradient branch, which would divide by this element's
                // feather of 0.
                GlUniforms st{};
                st.strokeThr = -1.0f;
                st.type = 2;
                self->uniforms.push_back(st);
            }
            self->uniforms.push_back(self->convert(*paint, *sc, fringe, fringe, -1.0f));
            self->calls.push_back(call);
        };
        cb.stroke = [](void* user, const vecpath::Paint* paint, const vecpath::Scissor* sc, float fringe, float w,
                        const vecpath::Path* ps, int n) {
            auto* self = static_cast<GlPathBackEnd*>(user);
            GlCall call{};
            call.kind = 2;
            call.firstPath = self->addPaths(ps, n, false);
            call.npaths = n;
            call.uniform = static_cast<int>(self->uniforms.size());
            self->uniforms.push_back(self->convert(*paint, *sc, w, fringe, -1.0f));
            // About 0.998, the lowest coverage that still rounds to 255. The core pass thus marks
            // only pixels that are fully covered and leaves softer ones to the edge pass.
            self->uniforms.push_back(self->convert(*paint, *sc, w, fringe, 1.0f - 0.5f / 255.0f));
            self->calls.push_back(call);
        };
        cb.triangles = [](void*, const vecpath::Paint*, const vecpath::Scissor*, const Vertex*, int) {};
        cb.destroy = [](void*) {};
        return cb;
    }
};

// A compile error is reported with its log, but the shader is still returned; SetUp then stops at
// its check of the link status.
GLuint gl_compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        ADD_FAILURE() << log;
    }
    return shader;
}

// Draws into an offscreen framebuffer and reads the pixels back. SetUp creates the display,
// context, framebuffer, program and path context in turn, and skips the test if the machine can't
// provide the EGL part. TearDown runs after a skip too, so the handles start out as null values
// that it can check.
class VecpathPixels : public ::testing::Test {
protected:
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint fbo = 0, colour = 0, depthStencil = 0;
    // Must outlive ctx, whose callbacks point to it; TearDown deletes ctx while this member still
    // exists.
    GlPathBackEnd backEnd;
    vecpath::Context* ctx = nullptr;

    void SetUp() override
    {
        // Asking with EGL_NO_DISPLAY queries the client extensions, which can be read before any
        // display exists.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            GTEST_SKIP() << "no surfaceless EGL platform";
        }
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            GTEST_SKIP() << "EGL display unavailable";
        }
        // Has to come before the context is created, because EGL otherwise assumes OpenGL ES.
        eglBindAPI(EGL_OPENGL_API);
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
            EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
            GTEST_SKIP() << "no EGL config";
        }
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
        // The context is made current without any surface, so all drawing goes to the framebuffer
        // object created next.
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            GTEST_SKIP() << "no OpenGL 3.3 core context";
        }

        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Fb_size, Fb_size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glGenRenderbuffers(1, &depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
        // Eight stencil bits hold the winding counts and the stroke marks; the depth part isn't
        // used by the drawing here.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Fb_size, Fb_size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, Fb_size, Fb_size);
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

        backEnd.program = glCreateProgram();
        glAttachShader(backEnd.program, gl_compile(GL_VERTEX_SHADER, Vertex_source));
        glAttachShader(backEnd.program, gl_compile(GL_FRAGMENT_SHADER, Fragment_source));
        // Attribute locations take effect only at the next link, so they are bound before
        // glLinkProgram. They match the indices 0 and 1 enabled below.
        glBindAttribLocation(backEnd.program, 0, "vertex");
        glBindAttribLocation(backEnd.program, 1, "tcoord");
        glLinkProgram(backEnd.program);
        GLint linked = 0;
        glGetProgramiv(backEnd.program, GL_LINK_STATUS, &linked);
        ASSERT_TRUE(linked);
        glGenVertexArrays(1, &backEnd.vao);
        glBindVertexArray(backEnd.vao);
        glGenBuffers(1, &backEnd.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, backEnd.vbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        // A vertex is four floats: the position at byte 0 and the texture coordinates at byte 8.
        // The vertex array remembers the buffer along with this layout, so flush() can refill that
        // buffer without describing it again.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));

        ctx = vecpath::create_context(backEnd.callbacks(), vecpath::EDGE_ANTIALIAS);
        ASSERT_NE(ctx, nullptr);
        // The first frame is already open when a test body starts. Tests that draw further frames
        // begin them themselves and set the colours again.
        ctx->beginFrame(Fb_size, Fb_size, 1.0f);
        ctx->fillColor({1, 1, 1, 1});
        ctx->strokeColor({1, 1, 1, 1});
    }

    void TearDown() override
    {
        // Each check covers a stage that a skipped SetUp may not have reached. The path context
        // goes first, while the OpenGL context is still current.
        if (ctx != nullptr) {
            vecpath::delete_context(ctx);
        }
        if (context != EGL_NO_CONTEXT) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        if (display != EGL_NO_DISPLAY) {
            eglTerminate(display);
        }
    }

    // Red channel (= coverage of a white paint) per pixel, row 0 at the top.
    std::vector<int> coverage()
    {
        std::vector<unsigned char> rgba(Fb_size * Fb_size * 4);
        glReadPixels(0, 0, Fb_size, Fb_size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<int> out(Fb_size * Fb_size);
        for (int y = 0; y < Fb_size; ++y) {
            for (int x = 0; x < Fb_size; ++x) {
                // OpenGL returns the bottom row first, so row y = 0 is read from row 63. The
                // factor 4 steps over whole RGBA pixels and lands on red.
                out[y * Fb_size + x] = rgba[((Fb_size - 1 - y) * Fb_size + x) * 4];
            }
        }
        return out;
    }

    int stencilNonZero()
    {
        std::vector<unsigned char> st(Fb_size * Fb_size);
        // One byte per pixel needs rows packed without padding, whatever the framebuffer's width
        // is.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Fb_size, Fb_size, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, st.data());
        return static_cast<int>(std::count_if(st.begin(), st.end(), [](unsigned char s) { return s != 0; }));
    }
};

TEST_F(VecpathPixels, AxisAlignedRectangleCoversExactlyItsPixels)
{
    ctx->beginPath();
    ctx->rect(10, 12, 20, 8);
    ctx->fill();
    ctx->endFrame();
    const auto cov = coverage();
    for (int y = 0; y < Fb_size; ++y) {
        for (int x = 0; x < Fb_size; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 12 && y < 20;
            // The edges lie on pixel boundaries, so pixel centres fall exactly at the ends of the
            // fringe. For the left edge at 10, the centre 10.5 has full coverage and the centre
            // 9.5 has none.
            ASSERT_EQ(cov[y * Fb_size + x], inside ? 255 : 0) << x << "," << y;
        }
    }
}

TEST_F(VecpathPixels, StarFillsByNonzeroWindingAndLeavesTheStencilClear)
{
    const float pi = 3.14159265f;
    ctx->beginPath();
    for (int i = 0; i < 5; ++i) {
        const float a = -pi / 2 + 2 * pi * ((i * 2) % 5) / 5;
        if (i == 0) {
            ctx->moveTo(32 + 28 * std::cos(a), 32 + 28 * std::sin(a));
        } else {
            ctx->lineTo(32 + 28 * std::cos(a), 32 + 28 * std::sin(a));
        }
    }
    ctx->fill();
    ctx->endFrame();
    const auto cov = coverage();
    // An even-odd rule would leave this pixel empty, so it tells the two fill rules apart.
    EXPECT_EQ(cov[32 * Fb_size + 32], 255) << "the centre winds twice and is filled";
    EXPECT_EQ(cov[10 * Fb_size + 32], 255) << "top point";
    EXPECT_EQ(cov[12 * Fb_size + 12], 0) << "between the upper points";
    EXPECT_EQ(cov[60 * Fb_size + 32], 0) << "below, between the lower points";
    EXPECT_EQ(stencilNonZero(), 0);
}

TEST_F(VecpathPixels, AntiAliasedEdgesArePartialOnlyOnTheFringe)
{
    // A circle: partial coverage only within half a pixel of the outline.
    ctx->beginPath();
    ctx->circle(32, 32, 20);
    ctx->fill();
    ctx->endFrame();
    auto cov = coverage();
    int partial = 0;
    for (int y = 0; y < Fb_size; ++y) {
        for (int x = 0; x < Fb_size; ++x) {
            const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f);
            const int c = cov[y * Fb_size + x];
            // The fringe runs from 19.5 to 20.5 around the centre. The extra 0.15 allows for the
            // circle being drawn as straight segments.
            if (d < 19.5f - 0.15f) {
                ASSERT_EQ(c, 255) << x << "," << y;
            } else if (d > 20.5f + 0.15f) {
                ASSERT_EQ(c, 0) << x << "," << y;
            } else if (c > 0 && c < 255) {
                ++partial;
                // Coverage falls off linearly across the fringe.
                EXPECT_NEAR(c / 255.0f, 20.5f - d, 0.12f) << x << "," << y;
            }
        }
    }
    // A ring one pixel wide at radius 20 has an area of about 2 * pi * 20 = 126 pixels, so more
    // than 100 should be partly covered.
    EXPECT_GT(partial, 100);

    // An edge through pixel centres half covers them.
    glClear(GL_COLOR_BUFFER_BIT);
    ctx->beginFrame(Fb_size, Fb_size, 1.0f);
    ctx->fillColor({1, 1, 1, 1});
    ctx->beginPath();
    ctx->rect(10.5f, 10, 20, 20);
    ctx->fill();
    ctx->endFrame();
    cov = coverage();
    EXPECT_EQ(cov[20 * Fb_size + 9], 0);
    // The left edge at 10.5 runs through the centre of pixel 10, halfway along the fringe: 0.5 *
    // 255 rounds to 128. The right edge at 30.5 does the same to pixel 30.
    EXPECT_NEAR(cov[20 * Fb_size + 10], 128, 2);
    EXPECT_EQ(cov[20 * Fb_size + 11], 255);
    EXPECT_NEAR(cov[20 * Fb_size + 30], 128, 2);
    EXPECT_EQ(cov[20 * Fb_size + 31], 0);
}

TEST_F(VecpathPixels, StrokesOfWidthOneAndThreeCoverTheirRows)
{
    struct Case {
        float width;
        float y;
        std::vector<std::pair<int, int>> rows; // row, expected coverage
    };
    // Width 1 at y = 20.5 spans 20 to 21 and fills row 20 exactly. At y = 40 it spans 39.5 to 40.5
    // and half covers rows 39 and 40. Width 3 at y = 40 spans 38.5 to 41.5, giving two full rows
    // between two half ones.
    const std::vector<Case> cases = {
        {1.0f, 20.5f, {{18, 0}, {19, 0}, {20, 255}, {21, 0}}},
        {3.0f, 20.5f, {{17, 0}, {18, 0}, {19, 255}, {20, 255}, {21, 255}, {22, 0}}},
        {1.0f, 40.0f, {{38, 0}, {39, 128}, {40, 128}, {41, 0}}},
        {3.0f, 40.0f, {{37, 0}, {38, 128}, {39, 255}, {40, 255}, {41, 128}, {42, 0}}},
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        ctx->beginFrame(Fb_size, Fb_size, 1.0f);
        ctx->strokeColor({1, 1, 1, 1});
        ctx->strokeWidth(c.width);
        ctx->beginPath();
        ctx->moveTo(8, c.y);
        ctx->lineTo(56, c.y);
        ctx->stroke();
        ctx->endFrame();
        const auto cov = coverage();
        for (const auto& [row, expected] : c.rows) {
            for (int x = 8; x < 56; ++x) {
                EXPECT_NEAR(cov[row * Fb_size + x], expected, 2) << "width " << c.width << " row " << row << " x " << x;
            }
        }
        // Butt caps end at the end points.
        const int mid = static_cast<int>(c.y);
        // Pixels 7 and 56 lie just outside the end points at 8 and 56, so a square or round cap
        // would show up in them.
        EXPECT_EQ(cov[mid * Fb_size + 7], 0);
        EXPECT_EQ(cov[mid * Fb_size + 56], 0);
        EXPECT_EQ(stencilNonZero(), 0);
    }
}

TEST_F(VecpathPixels, OverlappingStrokeJoinsBlendOnce)
{
    // A tight zigzag overlaps itself; the stencil keeps a half-transparent
    // stroke from adding up where it folds.
    ctx->strokeColor({1, 1, 1, 0.5f});
    ctx->strokeWidth(6.0f);
    ctx->beginPath();
    ctx->moveTo(10, 30);
    ctx->lineTo(50, 30);
    ctx->lineTo(12, 34);
    ctx->stroke();
    ctx->endFrame();
    const auto cov = coverage();
    // Red carries premultiplied colour: 0.5 at full coverage.
    EXPECT_NEAR(cov[31 * Fb_size + 30], 128, 2);
    EXPECT_EQ(stencilNonZero(), 0);
}

} // namespace
