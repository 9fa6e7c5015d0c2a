// The vector path context's render back end inside the engine: it records the
// context's fills, strokes and glyph triangles during a path frame and, when
// the frame ends, replays them through the graphics operations: one vertex
// upload, one uniform slice of "NanoVGUniformData" elements and one
// op_render_nanovg per pass with one of nine prepared stencil materials.
// Images the context creates (the glyph atlas) become engine bitmaps.
// Main thread only.
#pragma once

#include "graphics/grtypes.h"
#include "graphics/material.h"
#include "graphics/paths/vecpath.h"
#include "graphics/util/UniformBufferManager.h"
#include "graphics/vertex_layout.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace graphics {
namespace paths {

// The std140 layout of "NanoVGUniformData" (192 bytes). Each mat3 is three
// columns of four floats: (a, b, 0, 0), (c, d, 0, 0), (e, f, 1, 0).
struct nanovg_uniform_data {
    float scissorMat[12];
    float paintMat[12];
    float innerCol[4];
    float outerCol[4];
    float scissorExt[2];
    float scissorScale[2];
    float extent[2];
    float radius;
    float feather;
    float strokeMult;
    float strokeThr;
    std::int32_t texType;
    std::int32_t type;
    float viewSize[2];
    std::int32_t texArrayIndex;
    float padding;
};
static_assert(sizeof(nanovg_uniform_data) == 192, "std140 layout of NanoVGUniformData");

// Shader types and texture types of the uniform element.
constexpr int NANOVG_SHADER_FILLGRAD = 0;
constexpr int NANOVG_SHADER_FILLIMG = 1;
constexpr int NANOVG_SHADER_SIMPLE = 2;
constexpr int NANOVG_SHADER_IMG = 3;
constexpr int NANOVG_TEXTURE_PREMULTIPLIED_RGBA = 0;
constexpr int NANOVG_TEXTURE_RGBA = 1;
constexpr int NANOVG_TEXTURE_ALPHA = 2;

class NanoVGRenderer {
public:
    enum class CallType { Fill = 0, ConvexFill = 1, Stroke = 2, Triangles = 3 };

    struct DrawCall {
        CallType type;
        int triangleOffset; // cover quad or triangles
        int triangleCount;
        int pathOffset;
        int pathCount;
        int uniformIndex;
        int image;
    };

    struct PathRecord {
        int fillOffset;
        int fillCount;
        int strokeOffset;
        int strokeCount;
    };

    struct Image {
        int bitmap = -1;
        std::unique_ptr<std::uint8_t[]> data;
        int type = 0;
        int flags = 0;
        int width = 0;
        int height = 0;
    };

    NanoVGRenderer();
    ~NanoVGRenderer();
    NanoVGRenderer(const NanoVGRenderer&) = delete;
    NanoVGRenderer& operator=(const NanoVGRenderer&) = delete;

    // The twelve callbacks, with this renderer as their user pointer.
    static vecpath::RenderCallbacks callbacks(NanoVGRenderer* renderer);

    // ---- What the callbacks do ----
    bool initialize();
    int createTexture(int type, int w, int h, int imageFlags, const unsigned char* data);
    int deleteTexture(int image);
    int updateTexture(int image, int x, int y, int w, int h, const unsigned char* data);
    int getTextureSize(int image, int* w, int* h) const;
    void setViewport(int width, int height);
    void renderCancel();
    void renderFlush();
    void renderFill(const vecpath::Paint* paint, const vecpath::Scissor* scissor, float fringe,
        const float* bounds, const vecpath::Path* paths, int npaths);
    void renderStroke(const vecpath::Paint* paint, const vecpath::Scissor* scissor, float fringe,
        float strokeWidth, const vecpath::Path* paths, int npaths);
    void renderTriangles(const vecpath::Paint* paint, const vecpath::Scissor* scissor, const vecpath::Vertex* verts,
        int nverts);

    // ---- Inspection ----
    const std::vector<DrawCall>& drawCalls() const { return m_drawCalls; }
    const std::vector<vecpath::Vertex>& vertices() const { return m_vertices; }
    const std::vector<PathRecord>& pathRecords() const { return m_paths; }
    const std::vector<nanovg_uniform_data>& uniforms() const { return m_uniformData; }
    const Image* image(int id) const;
    const nanovg_material& material(int index) const { return m_materials.at(index); }
    gr_buffer_handle vertexBuffer() const { return m_vertexBuffer; }

    // Converts a paint into a uniform element; false for an image id without
    // an image.
    bool convertPaint(nanovg_uniform_data* frag, const vecpath::Paint* paint, const vecpath::Scissor* scissor,
        float width, float fringe, float strokeThr) const;

private:
    void initMaterials();
    void drawFill(const DrawCall& call);
    void drawConvexFill(const DrawCall& call);
    void drawStroke(const DrawCall& call);
    void drawTriangles(const DrawCall& call);
    void setUniforms(int index);
    void bindImage(nanovg_material* mat, int image);
    int appendPaths(const vecpath::Path* paths, int npaths, bool fills);

    gr_buffer_handle m_vertexBuffer;
    vertex_layout m_vertexLayout;
    UniformBufferSlice m_uniformSlice;
    std::array<nanovg_material, 9> m_materials;
    std::vector<DrawCall> m_drawCalls;
    std::vector<vecpath::Vertex> m_vertices;
    std::vector<PathRecord> m_paths;
    std::vector<nanovg_uniform_data> m_uniformData;
    std::unordered_map<int, Image> m_images;
    int m_lastImageId = 0;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
};

// A renderer and a context on it, with edge anti-aliasing; null when the
// renderer cannot start. Deleting the context deletes the renderer.
vecpath::Context* nanovg_create_context();
void nanovg_delete_context(vecpath::Context* context);

// The text engine's diagnostics into the debug log.
void nanovg_log(const char* format, ...) KEST_PRINTF_FORMAT(1, 2);

} // namespace paths
} // namespace graphics
