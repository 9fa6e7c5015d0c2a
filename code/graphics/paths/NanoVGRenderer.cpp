/*
 * Queues the path library's fills, strokes and triangle lists during a frame and draws them all
 * when the library flushes. Each queued call copies its vertices, path ranges and converted paint
 * into shared arrays and keeps only indices into them, so the arrays grow and are cleared
 * together. The flush uploads uniforms and vertices once, then replays the calls in queue order
 * with materials 0 to 8, whose stencil set-up is fixed at start. Fills and strokes share the
 * stencil buffer and rely on finding it zero, so their last pass resets it. The viewport size is
 * read while queueing and has to be set before the calls that use it. The library's context owns
 * the renderer and deletes it through a callback.
 */
#include "graphics/paths/NanoVGRenderer.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "tracing/categories.h"

#include "globalincs/pstypes.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// The image flags the context may ask for, by the names the assertions use.
constexpr int NVG_IMAGE_GENERATE_MIPMAPS = vecpath::IMAGE_GENERATE_MIPMAPS;
constexpr int NVG_IMAGE_REPEATX = vecpath::IMAGE_REPEATX;
constexpr int NVG_IMAGE_REPEATY = vecpath::IMAGE_REPEATY;

namespace graphics {
namespace paths {

namespace {

NanoVGRenderer* nvg_renderer_of(void* user)
{
    return static_cast<NanoVGRenderer*>(user);
}

// A 2x3 transform as three std140 columns.
void nvg_xform_to_mat3x4(float* m, const float* t)
{
    // With t = {a, b, c, d, e, f}, a point maps to (a*x + c*y + e, b*x + d*y + f). Each column
    // takes four floats because std140 pads it to 16 bytes; the 1 in the last column completes the
    // affine 3x3 matrix.
    m[0] = t[0];
    m[1] = t[1];
    m[2] = 0.0f;
    m[3] = 0.0f;
    m[4] = t[2];
    m[5] = t[3];
    m[6] = 0.0f;
    m[7] = 0.0f;
    m[8] = t[4];
    m[9] = t[5];
    m[10] = 1.0f;
    m[11] = 0.0f;
}

// A transform whose determinant is within 1e-6 of zero inverts to the identity.
void nvg_xform_inverse(float* inv, const float* t)
{
    const double det = static_cast<double>(t[0]) * t[3] - static_cast<double>(t[2]) * t[1];
    // The tolerance is absolute: a uniform scale of 0.0005 has a determinant of 2.5e-7 and already
    // counts as singular. This also keeps the division below away from zero.
    if (det > -1e-6 && det < 1e-6) {
        inv[0] = 1.0f;
        inv[1] = 0.0f;
        inv[2] = 0.0f;
        inv[3] = 1.0f;
        inv[4] = 0.0f;
        inv[5] = 0.0f;
        return;
    }
    const double invdet = 1.0 / det;
    // For t = {2, 0, 0, 4, 10, 20} the determinant is 8 and the inverse is {0.5, 0, 0, 0.25, -5,
    // -5}, which takes the point (10, 20) back to (0, 0).
    inv[0] = static_cast<float>(t[3] * invdet);
    inv[2] = static_cast<float>(-t[2] * invdet);
    inv[4] = static_cast<float>((static_cast<double>(t[2]) * t[5] - static_cast<double>(t[3]) * t[4]) * invdet);
    inv[1] = static_cast<float>(-t[1] * invdet);
    inv[3] = static_cast<float>(t[0] * invdet);
    inv[5] = static_cast<float>((static_cast<double>(t[1]) * t[4] - static_cast<double>(t[0]) * t[5]) * invdet);
}

// Scales the colour by its alpha: (1, 0.5, 0) at alpha 0.5 becomes (0.5, 0.25, 0, 0.5).
void nvg_premultiplied(float* out, const vecpath::Color& c)
{
    out[0] = c.r * c.a;
    out[1] = c.g * c.a;
    out[2] = c.b * c.a;
    out[3] = c.a;
}

} // namespace

NanoVGRenderer::NanoVGRenderer() = default;

NanoVGRenderer::~NanoVGRenderer()
{
    // The buffer may not exist when initialize() failed or never ran, and destroy can still reach
    // this point.
    if (m_vertexBuffer.isValid()) {
        gr_delete_buffer(m_vertexBuffer);
    }
    // Covers the images the context did not delete itself; deleteTexture() removes its entry, so
    // no bitmap is released twice.
    for (auto& entry : m_images) {
        if (entry.second.bitmap >= 0 && bm_is_valid(entry.second.bitmap)) {
            bm_release(entry.second.bitmap);
        }
    }
}

// The lambdas capture nothing and find the renderer through the user pointer, so that pointer has
// to stay good for as long as the context lives.
vecpath::RenderCallbacks NanoVGRenderer::callbacks(NanoVGRenderer* renderer)
{
    vecpath::RenderCallbacks cb;
    cb.user = renderer;
    cb.create = [](void* user) { return nvg_renderer_of(user)->initialize() ? 1 : 0; };
    cb.createTexture = [](void* user, int type, int w, int h, int flags, const unsigned char* data) {
        return nvg_renderer_of(user)->createTexture(type, w, h, flags, data);
    };
    cb.deleteTexture = [](void* user, int image) { return nvg_renderer_of(user)->deleteTexture(image); };
    cb.updateTexture = [](void* user, int image, int x, int y, int w, int h, const unsigned char* data) {
        return nvg_renderer_of(user)->updateTexture(image, x, y, w, h, data);
    };
    cb.getTextureSize = [](void* user, int image, int* w, int* h) {
        return nvg_renderer_of(user)->getTextureSize(image, w, h);
    };
    cb.viewport = [](void* user, int w, int h) { nvg_renderer_of(user)->setViewport(w, h); };
    cb.cancel = [](void* user) { nvg_renderer_of(user)->renderCancel(); };
    cb.flush = [](void* user) { nvg_renderer_of(user)->renderFlush(); };
    cb.fill = [](void* user, const vecpath::Paint* paint, const vecpath::Scissor* scissor, float fringe,
                  const float* bounds, const vecpath::Path* paths, int npaths) {
        nvg_renderer_of(user)->renderFill(paint, scissor, fringe, bounds, paths, npaths);
    };
    cb.stroke = [](void* user, const vecpath::Paint* paint, const vecpath::Scissor* scissor, float fringe,
                    float width, const vecpath::Path* paths, int npaths) {
        nvg_renderer_of(user)->renderStroke(paint, scissor, fringe, width, paths, npaths);
    };
    cb.triangles = [](void* user, const vecpath::Paint* paint, const vecpath::Scissor* scissor,
                       const vecpath::Vertex* verts, int nverts) {
        nvg_renderer_of(user)->renderTriangles(paint, scissor, verts, nverts);
    };
    // The renderer has to come from new, and the caller must not delete it or use it after the
    // context is gone.
    cb.destroy = [](void* user) { delete nvg_renderer_of(user); };
    return cb;
}

bool NanoVGRenderer::initialize()
{
    // An exception from any step turns into false, which the create callback reports to the
    // library as 0.
    try {
        m_vertexBuffer = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Streaming);
        m_vertexLayout = vertex_layout();
        // The layout has to follow vecpath::Vertex: two position floats at byte 0, then two
        // texture coordinates at byte 8, with the whole vertex as stride.
        m_vertexLayout.add_component(FORMAT_POSITION2, sizeof(vecpath::Vertex), 0);
        m_vertexLayout.add_component(FORMAT_TEXCOORD2, sizeof(vecpath::Vertex), 2 * sizeof(float));
        initMaterials();
    } catch (...) {
        return false;
    }
    return true;
}

void NanoVGRenderer::initMaterials()
{
    // Materials 0 (triangle lists), 1 (convex interior) and 2 (convex fringes) keep these
    // defaults. The draw methods pick materials by fixed index, so the numbering here and there
    // has to change together.
    for (nanovg_material& mat : m_materials) {
        mat = nanovg_material();
        gr_set_nanovg_material_defaults(&mat);
    }
    using cmp = stencil_comparison;
    using op = stencil_operation;

    // 3: fill, stencil pass: winding into the stencil, no colour.
    m_materials[3].set_stencil_test(true);
    m_materials[3].set_stencil_mask(0xff);
    m_materials[3].set_stencil_func(cmp::Always, 0, 0xff);
    m_materials[3].set_color_mask(false, false, false, false);
    // Front faces add one and back faces take one away, so the stencil ends up with the winding
    // number. The wrapping matters when a back face comes first: 0 goes to 255 and the next front
    // face returns it to 0, whereas clamping would leave 1 and fill a pixel that is outside.
    m_materials[3].set_front_stencil_op(op::Keep, op::Keep, op::IncrementWrap);
    m_materials[3].set_back_stencil_op(op::Keep, op::Keep, op::DecrementWrap);

    // 4: fill, anti-aliased fringes outside the shape.
    m_materials[4].set_stencil_test(true);
    m_materials[4].set_stencil_mask(0xff);
    m_materials[4].set_stencil_func(cmp::Equal, 0, 0xff);
    // Keeps the winding intact, because the cover pass still has to read it.
    m_materials[4].set_stencil_op(op::Keep, op::Keep, op::Keep);

    // 5: fill, cover: draws where the winding is not zero and clears it.
    m_materials[5].set_stencil_test(true);
    m_materials[5].set_stencil_mask(0xff);
    m_materials[5].set_stencil_func(cmp::NotEqual, 0, 0xff);
    // Zeroing on every outcome leaves the whole covered area ready for the next fill or stroke.
    m_materials[5].set_stencil_op(op::Zero, op::Zero, op::Zero);

    // 6: stroke, fully covered core, marking what it drew.
    m_materials[6].set_stencil_test(true);
    m_materials[6].set_stencil_mask(0xff);
    m_materials[6].set_stencil_func(cmp::Equal, 0, 0xff);
    // The first hit raises the value to 1 and the Equal test then rejects further ones, so a
    // translucent stroke that overlaps itself is not blended twice in its core.
    m_materials[6].set_stencil_op(op::Keep, op::Keep, op::Increment);

    // 7: stroke, anti-aliased edges where the core did not draw.
    m_materials[7].set_stencil_test(true);
    m_materials[7].set_stencil_mask(0xff);
    m_materials[7].set_stencil_func(cmp::Equal, 0, 0xff);
    m_materials[7].set_stencil_op(op::Keep, op::Keep, op::Keep);

    // 8: stroke, clearing the stencil again.
    m_materials[8].set_stencil_test(true);
    m_materials[8].set_stencil_mask(0xff);
    m_materials[8].set_stencil_func(cmp::Always, 0, 0xff);
    m_materials[8].set_color_mask(false, false, false, false);
    // Colour is masked off and the test always passes, so drawing the same strips again just
    // resets the stencil.
    m_materials[8].set_stencil_op(op::Zero, op::Zero, op::Zero);
}

int NanoVGRenderer::createTexture(int type, int w, int h, int imageFlags, const unsigned char* data)
{
    Assertion(!(imageFlags & NVG_IMAGE_REPEATX), "Repeat X is not supported yet!");
    Assertion(!(imageFlags & NVG_IMAGE_REPEATY), "Repeat Y is not supported yet!");
    Assertion(!(imageFlags & NVG_IMAGE_GENERATE_MIPMAPS), "Generate Mipmaps is not supported yet!");

    // Any type other than RGBA is stored as one byte per pixel. A 512 x 256 image takes 524288
    // bytes as RGBA and 131072 otherwise.
    const int bpp = type == vecpath::TEXTURE_RGBA ? 32 : 8;
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * (bpp / 8);

    Image img;
    // The array is zeroed, so an image created without data starts out blank instead of with
    // random contents.
    img.data.reset(new std::uint8_t[size]());
    if (data != nullptr) {
        std::memcpy(img.data.get(), data, size);
    }
    img.bitmap = bm_create_from_pixels(bpp, w, h, img.data.get(), type == vecpath::TEXTURE_RGBA ? 0 : BMP_AABITMAP);
    img.type = type;
    img.flags = imageFlags;
    img.width = w;
    img.height = h;

    // Ids count upwards and are not handed out again after a deletion. An id must not be 0, which
    // convertPaint() and bindImage() take as "no image".
    const int id = ++m_lastImageId;
    // The move passes on ownership of the pixel array without relocating it, so the address given
    // to the bitmap above stays the same.
    m_images.emplace(id, std::move(img));
    return id;
}

int NanoVGRenderer::deleteTexture(int image)
{
    auto it = m_images.find(image);
    if (it == m_images.end()) {
        return 0;
    }
    // The bitmap goes first, since erasing the entry frees the pixel array it was created from.
    bm_release(it->second.bitmap);
    m_images.erase(it);
    return 1;
}

int NanoVGRenderer::updateTexture(int image, int /*x*/, int /*y*/, int /*w*/, int /*h*/, const unsigned char* data)
{
    auto it = m_images.find(image);
    if (it == m_images.end()) {
        return 0;
    }
    // The whole image goes up again, whatever part changed.
    Image& img = it->second;
    const int bytes = img.type == vecpath::TEXTURE_RGBA ? 4 : 1;
    // The data has to hold the complete image from its first byte, not just the changed rectangle:
    // width * height * bytes are read regardless of the position and size passed in.
    std::memcpy(img.data.get(), data, static_cast<std::size_t>(img.width) * img.height * bytes);
    gr_screen.op_update_texture(img.bitmap, bytes * 8, img.data.get(), img.width, img.height);
    return 1;
}

int NanoVGRenderer::getTextureSize(int image, int* w, int* h) const
{
    // For an unknown id the two outputs are left untouched, so callers have to look at the result
    // first.
    auto it = m_images.find(image);
    if (it == m_images.end()) {
        return 0;
    }
    *w = it->second.width;
    *h = it->second.height;
    return 1;
}

const NanoVGRenderer::Image* NanoVGRenderer::image(int id) const
{
    // Null for an unknown id. The pointer refers to the entry in the map and must not be kept past
    // deleteTexture() for that id.
    auto it = m_images.find(id);
    return it == m_images.end() ? nullptr : &it->second;
}

void NanoVGRenderer::setViewport(int width, int height)
{
    // The size is copied into the uniform data when a call is queued, so a change here does not
    // reach calls already waiting.
    m_viewportWidth = width;
    m_viewportHeight = height;
}

void NanoVGRenderer::renderCancel()
{
    // The four arrays go together: draw calls hold indices into the other three, and clearing just
    // one would leave those indices pointing at the wrong data.
    m_vertices.clear();
    m_paths.clear();
    m_drawCalls.clear();
    m_uniformData.clear();
}

bool NanoVGRenderer::convertPaint(nanovg_uniform_data* frag, const vecpath::Paint* paint,
    const vecpath::Scissor* scissor, float width, float fringe, float strokeThr) const
{
    // Fields that a branch below does not set stay zero, among them the scissor matrix when there
    // is no scissor.
    std::memset(frag, 0, sizeof(*frag));
    frag->viewSize[0] = static_cast<float>(m_viewportWidth);
    frag->viewSize[1] = static_cast<float>(m_viewportHeight);

    nvg_premultiplied(frag->innerCol, paint->innerColor);
    nvg_premultiplied(frag->outerCol, paint->outerColor);

    // A negative extent means no scissor. The zero matrix then sends every position to the origin,
    // inside an extent of 1 by 1, so nothing is cut. An extent of 0 is still a real scissor.
    if (scissor->extent[0] < -0.5f || scissor->extent[1] < -0.5f) {
        frag->scissorExt[0] = 1.0f;
        frag->scissorExt[1] = 1.0f;
        frag->scissorScale[0] = 1.0f;
        frag->scissorScale[1] = 1.0f;
    } else {
        float inv[6];
        nvg_xform_inverse(inv, scissor->xform);
        nvg_xform_to_mat3x4(frag->scissorMat, inv);
        const float* t = scissor->xform;
        frag->scissorExt[0] = scissor->extent[0];
        frag->scissorExt[1] = scissor->extent[1];
        // The length of the transform's x row is its scale along x; divided by the fringe width it
        // gives the steepness of the scissor edge. A scale of 2 with a fringe of 0.5 gives 4.
        frag->scissorScale[0] = std::sqrt(t[0] * t[0] + t[2] * t[2]) / fringe;
        frag->scissorScale[1] = std::sqrt(t[1] * t[1] + t[3] * t[3]) / fringe;
    }

    frag->extent[0] = paint->extent[0];
    frag->extent[1] = paint->extent[1];
    // Half the stroke plus half a fringe, measured in fringes: width 4 with fringe 1 gives 2.5.
    // Fills pass the fringe as width and get exactly 1. The fringe must not be 0.
    frag->strokeMult = (width * 0.5f + fringe * 0.5f) / fringe;
    frag->strokeThr = strokeThr;

    float inv[6];
    if (paint->image != 0) {
        const Image* img = image(paint->image);
        if (img == nullptr) {
            return false;
        }
        float t[6];
        // The paint is const, so the flip works on a copy. Negating the y column before inverting
        // negates the resulting y: with an identity transform, (3, 5) maps to (3, -5).
        std::memcpy(t, paint->xform, sizeof(t));
        if (img->flags & vecpath::IMAGE_FLIPY) {
            t[2] = -t[2];
            t[3] = -t[3];
        }
        nvg_xform_inverse(inv, t);
        frag->type = NANOVG_SHADER_FILLIMG;
        if (img->type == vecpath::TEXTURE_RGBA) {
            // Tells the shader whether the texels already carry their alpha in the colour, as the
            // two paint colours above do.
            frag->texType = (img->flags & vecpath::IMAGE_PREMULTIPLIED) ? NANOVG_TEXTURE_PREMULTIPLIED_RGBA
                                                                         : NANOVG_TEXTURE_RGBA;
        } else {
            frag->texType = NANOVG_TEXTURE_ALPHA;
        }
        frag->texArrayIndex = bm_get_array_index(img->bitmap);
    } else {
        frag->type = NANOVG_SHADER_FILLGRAD;
        frag->radius = paint->radius;
        frag->feather = paint->feather;
        nvg_xform_inverse(inv, paint->xform);
        frag->texArrayIndex = 0;
    }
    // The inverse is stored because it leads from a drawn position back into the paint's own
    // space, where the gradient or image is defined.
    nvg_xform_to_mat3x4(frag->paintMat, inv);
    return true;
}

// Copies the vertices into the shared array and returns the index of the first new record. Offsets
// count vertices, not bytes: with 100 vertices present, a path of 8 fill and 18 stroke vertices
// gets offsets 100 and 108, and the next path starts at 126.
int NanoVGRenderer::appendPaths(const vecpath::Path* paths, int npaths, bool fills)
{
    const int first = static_cast<int>(m_paths.size());
    for (int i = 0; i < npaths; ++i) {
        const vecpath::Path& path = paths[i];
        // A part the path lacks keeps offset and count 0. The record is still added, so a call's
        // records stay one unbroken range of npaths entries.
        PathRecord rec{};
        if (fills && path.nfill > 0) {
            rec.fillOffset = static_cast<int>(m_vertices.size());
            rec.fillCount = path.nfill;
            m_vertices.insert(m_vertices.end(), path.fill, path.fill + path.nfill);
        }
        if (path.nstroke > 0) {
            rec.strokeOffset = static_cast<int>(m_vertices.size());
            rec.strokeCount = path.nstroke;
            m_vertices.insert(m_vertices.end(), path.stroke, path.stroke + path.nstroke);
        }
        m_paths.push_back(rec);
    }
    return first;
}

void NanoVGRenderer::renderFill(const vecpath::Paint* paint, const vecpath::Scissor* scissor, float fringe,
    const float* bounds, const vecpath::Path* paths, int npaths)
{
    if (npaths <= 0) {
        log_printf("NanoVG asked us to render filled triangles but no paths were supplied!\n");
        return;
    }
    m_drawCalls.emplace_back();
    // The reference holds only as long as m_drawCalls does not grow, so nothing below may queue
    // another call.
    DrawCall& call = m_drawCalls.back();
    std::memset(&call, 0, sizeof(call));
    // A single convex path covers each pixel once with its fan and needs no stencil. Several paths
    // always take the stencil route, even if each is convex, because they may overlap or cut
    // holes.
    call.type = (npaths == 1 && paths[0].convex) ? CallType::ConvexFill : CallType::Fill;
    call.image = paint->image;
    call.pathOffset = appendPaths(paths, npaths, true);
    call.pathCount = npaths;

    // Read after appendPaths(), which has just lengthened the array. The six vertices are two
    // triangles spanning the bounds, and the cover pass draws them; the bounds have to enclose the
    // shape or stencil values would remain outside them.
    call.triangleOffset = static_cast<int>(m_vertices.size());
    call.triangleCount = 6;
    const float x0 = bounds[0], y0 = bounds[1], x1 = bounds[2], y1 = bounds[3];
    m_vertices.push_back({x0, y1, 0.5f, 1.0f});
    m_vertices.push_back({x1, y1, 0.5f, 1.0f});
    m_vertices.push_back({x1, y0, 0.5f, 1.0f});
    m_vertices.push_back({x0, y1, 0.5f, 1.0f});
    m_vertices.push_back({x1, y0, 0.5f, 1.0f});
    m_vertices.push_back({x0, y0, 0.5f, 1.0f});

    // Index of the call's first uniform element. A stencil fill adds two, the stencil pass at this
    // index and the paint at the next, while a convex fill adds just the paint; the draw methods
    // count on that order.
    call.uniformIndex = static_cast<int>(m_uniformData.size());
    if (call.type == CallType::Fill) {
        nanovg_uniform_data stencil;
        std::memset(&stencil, 0, sizeof(stencil));
        stencil.strokeThr = -1.0f;
        stencil.type = NANOVG_SHADER_SIMPLE;
        // The shader places the stencil pass's vertices with this too.
        stencil.viewSize[0] = static_cast<float>(m_viewportWidth);
        stencil.viewSize[1] = static_cast<float>(m_viewportHeight);
        m_uniformData.push_back(stencil);
    }
    nanovg_uniform_data frag;
    convertPaint(&frag, paint, scissor, fringe, fringe, -1.0f);
    m_uniformData.push_back(frag);
}

void NanoVGRenderer::renderStroke(const vecpath::Paint* paint, const vecpath::Scissor* scissor, float fringe,
    float strokeWidth, const vecpath::Path* paths, int npaths)
{
    if (npaths <= 0) {
        log_printf("NanoVG asked us to render stroke triangles but no paths were supplied!\n");
        return;
    }
    m_drawCalls.emplace_back();
    DrawCall& call = m_drawCalls.back();
    std::memset(&call, 0, sizeof(call));
    call.type = CallType::Stroke;
    call.image = paint->image;
    call.pathOffset = appendPaths(paths, npaths, false);
    call.pathCount = npaths;

    call.uniformIndex = static_cast<int>(m_uniformData.size());
    nanovg_uniform_data frag;
    // Two elements that differ only in the threshold: the edges use this one, where -1 lies below
    // any coverage.
    convertPaint(&frag, paint, scissor, strokeWidth, fringe, -1.0f);
    m_uniformData.push_back(frag);
    // The core uses this one, at index + 1. The threshold equals 254.5 / 255, half an 8-bit step
    // below full coverage, so partly covered pixels are left to the edge pass.
    convertPaint(&frag, paint, scissor, strokeWidth, fringe, 1.0f - 0.5f / 255.0f);
    m_uniformData.push_back(frag);
}

void NanoVGRenderer::renderTriangles(const vecpath::Paint* paint, const vecpath::Scissor* scissor,
    const vecpath::Vertex* verts, int nverts)
{
    if (nverts <= 0) {
        log_printf("NanoVG asked us to render triangles but no vertices were supplied!\n");
        return;
    }
    m_drawCalls.emplace_back();
    DrawCall& call = m_drawCalls.back();
    std::memset(&call, 0, sizeof(call));
    call.type = CallType::Triangles;
    call.image = paint->image;
    call.triangleOffset = static_cast<int>(m_vertices.size());
    call.triangleCount = nverts;
    m_vertices.insert(m_vertices.end(), verts, verts + nverts);

    call.uniformIndex = static_cast<int>(m_uniformData.size());
    nanovg_uniform_data frag;
    const bool succcess = convertPaint(&frag, paint, scissor, 1.0f, 1.0f, -1.0f);
    Assertion(succcess, "Failed to convert paint, probably caused by an invalid texture handle.");
    (void)succcess;
    // Has to follow convertPaint(), which sets one of the fill types. The matrix, colours and
    // texture fields it filled in are kept.
    frag.type = NANOVG_SHADER_IMG;
    m_uniformData.push_back(frag);
}

void NanoVGRenderer::setUniforms(int index)
{
    // The index counts from the start of the slice and equals the position in m_uniformData,
    // because the flush copies the elements in order.
    gr_bind_uniform_buffer(uniform_block_type::NanoVGData, m_uniformSlice.getElementBufferOffset(index),
        sizeof(nanovg_uniform_data), m_uniformSlice.bufferHandle());
}

void NanoVGRenderer::bindImage(nanovg_material* mat, int image)
{
    const Image* img = image != 0 ? this->image(image) : nullptr;
    if (img == nullptr) {
        // Materials are shared by all calls, so the texture is set on every use; -1 removes the
        // one a previous call left behind.
        mat->set_texture_map(TM_BASE, -1);
        return;
    }
    mat->set_texture_map(TM_BASE, img->bitmap);
    mat->set_texture_type(img->type == vecpath::TEXTURE_ALPHA ? TEX_TYPE_AABITMAP : TEX_TYPE_NORMAL);
}

void NanoVGRenderer::drawFill(const DrawCall& call)
{
    gr_push_debug_group("Draw fill");
    trace_scope_guard scope(tracing::NanoVGDrawFill);

    setUniforms(call.uniformIndex);
    nanovg_material& stencilPass = m_materials[3];
    stencilPass.set_texture_map(TM_BASE, -1);
    // All paths go into the stencil before any colour is drawn. An outline adding 1 and a hole of
    // opposite direction taking 1 away leave 0 in the hole, which the cover pass then skips.
    for (int i = call.pathOffset; i < call.pathOffset + call.pathCount; ++i) {
        gr_screen.op_render_nanovg(&stencilPass, PRIM_TYPE_TRI_FAN, &m_vertexLayout, m_paths[i].fillOffset,
            m_paths[i].fillCount, m_vertexBuffer);
    }

    // The paint element serves both the fringes and the cover.
    setUniforms(call.uniformIndex + 1);
    nanovg_material& fringes = m_materials[4];
    bindImage(&fringes, call.image);
    // The fringes have to come before the cover: they test for zero winding, and the cover resets
    // the interior to zero, after which they would draw over it as well.
    for (int i = call.pathOffset; i < call.pathOffset + call.pathCount; ++i) {
        gr_screen.op_render_nanovg(&fringes, PRIM_TYPE_TRI_STRIP, &m_vertexLayout, m_paths[i].strokeOffset,
            m_paths[i].strokeCount, m_vertexBuffer);
    }

    nanovg_material& cover = m_materials[5];
    bindImage(&cover, call.image);
    gr_screen.op_render_nanovg(&cover, PRIM_TYPE_TRIS, &m_vertexLayout, call.triangleOffset, call.triangleCount,
        m_vertexBuffer);

    gr_pop_debug_group();
}

void NanoVGRenderer::drawConvexFill(const DrawCall& call)
{
    gr_push_debug_group("Draw convex fill");
    trace_scope_guard scope(tracing::NanoVGDrawConvexFill);

    // One element is enough, since the interior and the fringes use the same paint and neither
    // touches the stencil.
    setUniforms(call.uniformIndex);
    nanovg_material& shape = m_materials[1];
    bindImage(&shape, call.image);
    for (int i = call.pathOffset; i < call.pathOffset + call.pathCount; ++i) {
        gr_screen.op_render_nanovg(&shape, PRIM_TYPE_TRI_FAN, &m_vertexLayout, m_paths[i].fillOffset,
            m_paths[i].fillCount, m_vertexBuffer);
    }
    nanovg_material& fringes = m_materials[2];
    bindImage(&fringes, call.image);
    for (int i = call.pathOffset; i < call.pathOffset + call.pathCount; ++i) {
        if (m_paths[i].strokeCount > 0) {
            gr_screen.op_render_nanovg(&fringes, PRIM_TYPE_TRI_STRIP, &m_vertexLayout, m_paths[i].strokeOffset,
                m_paths[i].strokeCount, m_vertexBuffer);
        }
    }

    gr_pop_debug_group();
}

void NanoVGRenderer::drawStroke(const DrawCall& call)
{
    gr_push_debug_group("Draw stroke");
    trace_scope_guard scope(tracing::NanoVGDrawStroke);

    // The core is drawn first although its element is the second of the pair, because the edges
    // must find its marks in the stencil.
    setUniforms(call.uniformIndex + 1);
    nanovg_material& base = m_materials[6];
    bindImage(&base, call.image);
    for (int i = call.pathOffset; i < call.pathOffset + call.pathCount; ++i) {
        gr_screen.op_render_nanovg(&base, PRIM_TYPE_TRI_STRIP, &m_vertexLayout, m_paths[i].strokeOffset,
            m_paths[i].strokeCount, m_vertexBuffer);
    }

    setUniforms(call.uniformIndex);
    nanovg_material& edges = m_materials[7];
    bindImage(&edges, call.image);
    for (int i = call.pathOffset; i < call.pathOffset + call.pathCount; ++i) {
        gr_screen.op_render_nanovg(&edges, PRIM_TYPE_TRI_STRIP, &m_vertexLayout, m_paths[i].strokeOffset,
            m_paths[i].strokeCount, m_vertexBuffer);
    }

    nanovg_material& clear = m_materials[8];
    bindImage(&clear, call.image);
    // Retraces the same strips as the passes above, so every pixel the core marked is zero again
    // before the next call.
    for (int i = call.pathOffset; i < call.pathOffset + call.pathCount; ++i) {
        gr_screen.op_render_nanovg(&clear, PRIM_TYPE_TRI_STRIP, &m_vertexLayout, m_paths[i].strokeOffset,
            m_paths[i].strokeCount, m_vertexBuffer);
    }

    gr_pop_debug_group();
}

void NanoVGRenderer::drawTriangles(const DrawCall& call)
{
    gr_push_debug_group("Draw triangles");
    trace_scope_guard scope(tracing::NanoVGDrawTriangles);

    setUniforms(call.uniformIndex);
    nanovg_material& mat = m_materials[0];
    bindImage(&mat, call.image);
    gr_screen.op_render_nanovg(&mat, PRIM_TYPE_TRIS, &m_vertexLayout, call.triangleOffset, call.triangleCount,
        m_vertexBuffer);

    gr_pop_debug_group();
}

void NanoVGRenderer::renderFlush()
{
    if (m_drawCalls.empty()) {
        return;
    }
    // Graphics start-up makes the uniform buffer manager before the path renderer.
    Assertion(uniform_buffer_manager != nullptr, "The path renderer draws without a uniform buffer manager!");
    // Drops what is queued, so the arrays do not keep growing from frame to frame when nothing can
    // be drawn.
    if (uniform_buffer_manager == nullptr) {
        renderCancel();
        return;
    }
    trace_scope_guard scope(tracing::NanoVGFlushFrame);
    gr_push_debug_group("NanoVG flush");

    gr_screen.op_set_viewport(0, 0, gr_screen.width, gr_screen.height);

    m_uniformSlice = uniform_buffer_manager->acquireSlice(uniform_block_type::NanoVGData, m_uniformData.size());
    // The elements are placed one at a time through the aligner because a uniform binding offset
    // has to meet the driver's alignment, which can make the stride larger than the struct.
    for (const nanovg_uniform_data& data : m_uniformData) {
        auto* element = m_uniformSlice.aligner().addTypedElement<nanovg_uniform_data>();
        *element = data;
    }
    m_uniformSlice.upload();

    // Replaces the buffer's contents with all vertices of the frame, so the offsets in the path
    // records and draw calls count from the start of the buffer.
    gr_update_buffer_data(m_vertexBuffer, m_vertices.size() * sizeof(vecpath::Vertex), m_vertices.data());

    // Queue order is drawing order: later shapes blend over earlier ones, so calls cannot be
    // sorted by type or material.
    for (const DrawCall& call : m_drawCalls) {
        switch (call.type) {
        case CallType::Fill:
            drawFill(call);
            break;
        case CallType::ConvexFill:
            drawConvexFill(call);
            break;
        case CallType::Stroke:
            drawStroke(call);
            break;
        case CallType::Triangles:
            drawTriangles(call);
            break;
        }
    }

    // Empties the queue so that the next frame's indices start from 0 again.
    renderCancel();
    gr_pop_debug_group();
}

vecpath::Context* nanovg_create_context()
{
    auto* renderer = new NanoVGRenderer();
    // A failed start deletes the renderer through its destroy callback.
    return vecpath::create_context(NanoVGRenderer::callbacks(renderer), vecpath::EDGE_ANTIALIAS);
}

void nanovg_delete_context(vecpath::Context* context)
{
    Assertion(context != nullptr, "Invalid context passed!");
    if (context == nullptr) {
        return;
    }
    vecpath::delete_context(context);
}

void nanovg_log(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off, and the result is always terminated.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // Passed as an argument, not as the format, so percent signs in the finished text are not
    // interpreted a second time.
    log_printf("%s", buffer);
}

} // namespace paths
} // namespace graphics
