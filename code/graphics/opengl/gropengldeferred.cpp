#include "graphics/opengl/gropengldeferred.h"

#include "graphics/opengl/gropengl_local.h"
#include "graphics/opengl/gropengldebug.h"

#include "graphics/vertex_layout.h"

#include "globalincs/pstypes.h"

#include <cmath>
#include <cstdint>
#include <vector>

using namespace kgl;

int Gr_deferred_lighting_disabled = 0;
opengl_deferred_mesh Deferred_light_sphere;
opengl_deferred_mesh Deferred_light_cylinder;

namespace {

constexpr int SPHERE_RINGS = 17;
constexpr int SPHERE_SEGMENTS = 17;
constexpr int CYLINDER_SEGMENTS = 17;
constexpr double DEFERRED_PI = 3.14159265358979323846;

// Uploads the data into a new static buffer; an invalid handle (after logging
// the error) when OpenGL refused it.
gr_buffer_handle opengl_deferred_upload(GLenum target, const void* data, size_t size)
{
    gr_buffer_handle handle = opengl_create_buffer_object(target, GL_STATIC_DRAW, BufferUsageHint::Static);
    gr_opengl_update_buffer_data(handle, size, data);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        log_printf_category("OpenGL", "OpenGL Error:  %#x\n", error);
        gr_opengl_delete_buffer(handle);
        return gr_buffer_handle();
    }
    return handle;
}

void opengl_deferred_build_mesh(opengl_deferred_mesh& mesh, const std::vector<float>& positions,
    const std::vector<std::uint16_t>& indices)
{
    mesh = opengl_deferred_mesh();
    mesh.vertex_buffer =
        opengl_deferred_upload(GL_ARRAY_BUFFER, positions.data(), positions.size() * sizeof(positions[0]));
    if (!mesh.vertex_buffer.isValid()) {
        return;
    }
    mesh.index_buffer =
        opengl_deferred_upload(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * sizeof(indices[0]));
    if (!mesh.index_buffer.isValid()) {
        return;
    }
    mesh.index_count = static_cast<unsigned int>(indices.size());
    mesh.highest_index = static_cast<unsigned int>(positions.size() / 3 - 1);
}

void opengl_create_cylinder()
{
    std::vector<float> positions = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (const float z : {0.0f, 1.0f}) {
        for (int j = 0; j < CYLINDER_SEGMENTS; ++j) {
            const double theta = j * DEFERRED_PI / 8.0;
            positions.push_back(static_cast<float>(std::sin(theta)));
            positions.push_back(static_cast<float>(std::cos(theta)));
            positions.push_back(z);
        }
    }

    // Rings start at vertex 2 (z = 0) and 2 + 17 (z = 1).
    const int bottom = 2;
    const int top = 2 + CYLINDER_SEGMENTS;
    std::vector<std::uint16_t> indices;
    for (int j = 0; j < CYLINDER_SEGMENTS; ++j) {
        const int next = (j + 1) % CYLINDER_SEGMENTS;
        const std::uint16_t quad[6] = {
            static_cast<std::uint16_t>(bottom + j), static_cast<std::uint16_t>(top + j),
            static_cast<std::uint16_t>(bottom + next), static_cast<std::uint16_t>(bottom + next),
            static_cast<std::uint16_t>(top + j), static_cast<std::uint16_t>(top + next)};
        indices.insert(indices.end(), quad, quad + 6);
    }
    for (int j = 0; j + 1 < CYLINDER_SEGMENTS; ++j) {
        indices.push_back(0);
        indices.push_back(static_cast<std::uint16_t>(bottom + j + 1));
        indices.push_back(static_cast<std::uint16_t>(bottom + j));
    }
    for (int j = 0; j + 1 < CYLINDER_SEGMENTS; ++j) {
        indices.push_back(1);
        indices.push_back(static_cast<std::uint16_t>(top + j));
        indices.push_back(static_cast<std::uint16_t>(top + j + 1));
    }
    opengl_deferred_build_mesh(Deferred_light_cylinder, positions, indices);
}

void opengl_create_sphere()
{
    std::vector<float> positions;
    for (int i = 0; i < SPHERE_RINGS; ++i) {
        const double phi = i * DEFERRED_PI / 16.0;
        for (int j = 0; j < SPHERE_SEGMENTS; ++j) {
            const double theta = j * DEFERRED_PI / 8.0;
            positions.push_back(static_cast<float>(std::sin(theta) * std::sin(phi)));
            positions.push_back(static_cast<float>(std::cos(phi)));
            positions.push_back(static_cast<float>(std::cos(theta) * std::sin(phi)));
        }
    }

    std::vector<std::uint16_t> indices;
    for (int i = 0; i < SPHERE_RINGS - 1; ++i) {
        for (int j = 0; j < SPHERE_SEGMENTS; ++j) {
            const int v = SPHERE_SEGMENTS * i + j;
            const int w = v + SPHERE_SEGMENTS;
            const std::uint16_t triangles[6] = {static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(v),
                static_cast<std::uint16_t>(w - 1), static_cast<std::uint16_t>(w),
                static_cast<std::uint16_t>(w - 16), static_cast<std::uint16_t>(v)};
            indices.insert(indices.end(), triangles, triangles + 6);
        }
    }
    opengl_deferred_build_mesh(Deferred_light_sphere, positions, indices);
}

void opengl_draw_deferred_mesh(const opengl_deferred_mesh& mesh)
{
    if (!mesh.vertex_buffer.isValid() || !mesh.index_buffer.isValid()) {
        return;
    }
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION3, sizeof(float) * 3, 0);
    opengl_bind_vertex_layout(layout, opengl_buffer_get_id(GL_ARRAY_BUFFER, mesh.vertex_buffer),
        opengl_buffer_get_id(GL_ELEMENT_ARRAY_BUFFER, mesh.index_buffer));
    glDrawRangeElements(GL_TRIANGLES, 0, mesh.highest_index, static_cast<GLsizei>(mesh.index_count),
        GL_UNSIGNED_SHORT, nullptr);
}

} // namespace

void opengl_create_deferred_meshes()
{
    opengl_create_cylinder();
    opengl_create_sphere();
}

void opengl_draw_sphere_mesh()
{
    opengl_draw_deferred_mesh(Deferred_light_sphere);
}
