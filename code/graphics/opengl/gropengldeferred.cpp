/*
 * Runs the deferred lighting pass and builds the sphere and cylinder meshes that bound local
 * lights. The expected order is opengl_deferred_lighting_begin, the scene's geometry,
 * opengl_deferred_lighting_end, then opengl_deferred_lighting_finish. Begin moves the picture so
 * far into colour attachment 4, finish adds each entry of Active_lights to it, and the result
 * returns to attachment 0 through the fog shader or a plain copy. Finish relies on the scene's
 * view transform still being pushed, and sets projection and view again before it returns. The
 * meshes must exist by then, since a missing one is silently not drawn.
 */
#include "graphics/opengl/gropengldeferred.h"

#include "graphics/opengl/gropengl_local.h"
#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglscenetexture.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltnl.h"
#include "graphics/opengl/gropengluniforms.h"

#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/gr_options.h"
#include "graphics/light/light.h"
#include "graphics/matrix.h"
#include "graphics/uniforms/uniforms.h"
#include "graphics/util/UniformBufferManager.h"
#include "graphics/vertex_layout.h"

#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "lighting/lighting.h"
#include "render/3d.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace kgl;

// Non-zero makes begin and finish return early. End needs no test of its own, because without
// begin the pass flag is not set here.
int Gr_deferred_lighting_disabled = 0;
// Both meshes are filled by opengl_create_deferred_meshes and have unit size. The real size of a
// light travels in its uniform element.
opengl_deferred_mesh Deferred_light_sphere;
opengl_deferred_mesh Deferred_light_cylinder;

namespace {

// The rings run from pole to pole in 16 steps of pi/16, so 17 rings include both poles.
constexpr int SPHERE_RINGS = 17;
// 16 steps of pi/8 close the circle, so the 17th vertex of a ring lies where the first one does.
// The index loops below depend on this duplicate.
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
        // The refused buffer is deleted here, so the caller gets either a filled buffer or an
        // invalid handle and has nothing to release.
        gr_opengl_delete_buffer(handle);
        return gr_buffer_handle();
    }
    return handle;
}

void opengl_deferred_build_mesh(opengl_deferred_mesh& mesh, const std::vector<float>& positions,
    const std::vector<std::uint16_t>& indices)
{
    // The reset comes first and the counts come last, so a failed upload leaves at least one
    // invalid handle, which opengl_draw_deferred_mesh checks for.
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
    // Three floats make a vertex: the cylinder's 108 floats are 36 vertices, so its highest index
    // is 35.
    mesh.highest_index = static_cast<unsigned int>(positions.size() / 3 - 1);
}

void opengl_create_cylinder()
{
    // Vertices 0 and 1 are the centres of the two end caps. The cylinder has radius 1 and runs
    // along z from 0 to 1, so scaling z by a length stretches it from its origin to the far end.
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
    // With 17 segments the second ring starts at vertex 19 and ends at vertex 35.
    const int top = 2 + CYLINDER_SEGMENTS;
    std::vector<std::uint16_t> indices;
    for (int j = 0; j < CYLINDER_SEGMENTS; ++j) {
        // The wrap matters only for j = 16, which joins the duplicate vertex back to vertex 0 of
        // the ring. Both lie at the same place, so that quad has practically no area.
        const int next = (j + 1) % CYLINDER_SEGMENTS;
        const std::uint16_t quad[6] = {
            static_cast<std::uint16_t>(bottom + j), static_cast<std::uint16_t>(top + j),
            static_cast<std::uint16_t>(bottom + next), static_cast<std::uint16_t>(bottom + next),
            static_cast<std::uint16_t>(top + j), static_cast<std::uint16_t>(top + next)};
        indices.insert(indices.end(), quad, quad + 6);
    }
    // Sixteen triangles are enough for a cap, because the 17th ring vertex already closes the
    // circle. The two caps list their ring vertices in opposite order so that they face opposite
    // ways.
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
        // y is the polar axis: ring 0 collapses to the point y = 1, ring 8 is the equator and ring
        // 16 collapses to y = -1.
        const double phi = i * DEFERRED_PI / 16.0;
        for (int j = 0; j < SPHERE_SEGMENTS; ++j) {
            const double theta = j * DEFERRED_PI / 8.0;
            positions.push_back(static_cast<float>(std::sin(theta) * std::sin(phi)));
            positions.push_back(static_cast<float>(std::cos(phi)));
            positions.push_back(static_cast<float>(std::cos(theta) * std::sin(phi)));
        }
    }

    std::vector<std::uint16_t> indices;
    // The last ring has no ring after it, so the loop stops one short. The highest index is
    // reached at i = 15, j = 16: v = 271 and w = 288, the last of the 289 vertices.
    for (int i = 0; i < SPHERE_RINGS - 1; ++i) {
        for (int j = 0; j < SPHERE_SEGMENTS; ++j) {
            const int v = SPHERE_SEGMENTS * i + j;
            const int w = v + SPHERE_SEGMENTS;
            // w lies one ring after v, so w - 1 is its left neighbour and w - 16 equals v + 1. For
            // j = 0, w - 1 is the last vertex of v's own ring, and for j = 16, w - 16 is the first
            // vertex of w's ring. Both are seam duplicates, so those triangles collapse and leave
            // no gap or overlap.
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
    // One failed upload is enough to skip the draw. The light then adds nothing, and the rest of
    // the pass goes on.
    if (!mesh.vertex_buffer.isValid() || !mesh.index_buffer.isValid()) {
        return;
    }
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION3, sizeof(float) * 3, 0);
    opengl_bind_vertex_layout(layout, opengl_buffer_get_id(GL_ARRAY_BUFFER, mesh.vertex_buffer),
        opengl_buffer_get_id(GL_ELEMENT_ARRAY_BUFFER, mesh.index_buffer));
    // The vertex range 0 to highest_index is a promise to the driver that no index lies outside
    // it. The null pointer is an offset of 0 into the bound index buffer.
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

// Draws with whatever shader and light element the caller has bound. The instance carries only the
// position; the radius is in the element's scale.
void opengl_draw_sphere_at(const vec3d* pos)
{
    g3_push_instance(pos, &vmd_identity_matrix, true);
    // The upload has to sit between push and draw, otherwise the sphere would be drawn with the
    // matrices of the previous object.
    gr_upload_matrix_uniforms();
    opengl_draw_deferred_mesh(Deferred_light_sphere);
    g3_pop_instance(true);
}

// pos is the z = 0 end of the cylinder, and the forward axis of orient points to the other end.
void opengl_draw_cylinder_at(const vec3d* pos, const matrix* orient)
{
    g3_push_instance(pos, orient, true);
    gr_upload_matrix_uniforms();
    opengl_draw_deferred_mesh(Deferred_light_cylinder);
    g3_pop_instance(true);
}

// ---- The deferred pass ----

deferred_fog_hooks Deferred_fog_hooks = {};

void opengl_deferred_lighting_begin()
{
    if (Gr_deferred_lighting_disabled) {
        return;
    }
    opengl_debug_scope group("Deferred lighting begin");
    Deferred_lighting_pass_active = true;
    // Alpha writes are needed for the clear below to store alpha 1, as glClearBufferfv obeys the
    // colour mask.
    GL_state.ColorMask(true, true, true, true);

    // What has been drawn so far is copied from attachment 0 to attachment 4, where finish later
    // adds the lights on top of it. The copy must come before the clear, which wipes attachment 0.
    glDrawBuffer(GL_COLOR_ATTACHMENT4);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBlitFramebuffer(0, 0, gr_screen.width, gr_screen.height, 0, 0, gr_screen.width, gr_screen.height,
        GL_COLOR_BUFFER_BIT, GL_NEAREST);

    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3,
        GL_COLOR_ATTACHMENT4};
    glDrawBuffers(5, buffers);
    const GLfloat black[] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Index 0 refers to the first entry of the draw buffer list, so only attachment 0 is cleared
    // and the copy in attachment 4 survives.
    glClearBufferfv(GL_COLOR, 0, black);
}

void opengl_deferred_lighting_end()
{
    // Makes the call harmless when begin returned early and opened no pass.
    if (!Deferred_lighting_pass_active) {
        return;
    }
    opengl_debug_scope group("Deferred lighting end");
    Deferred_lighting_pass_active = false;
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // Alpha writes go off again now that only attachment 0 is drawn to.
    GL_state.ColorMask(true, true, true, false);
}

namespace {

// The "globalDeferredData" header (412 bytes).
constexpr std::size_t DEFERRED_HEADER_SIZE = 412;
// One "lightData" element.
constexpr std::size_t DEFERRED_LIGHT_SIZE = 96;

// Copies raw bytes, so the value needs no particular alignment in the block. The caller must keep
// offset + size inside the element or header.
void put(std::uint8_t* at, std::size_t offset, const void* data, std::size_t size)
{
    std::memcpy(at + offset, data, size);
}

// Writes 12 bytes and leaves the next 4 alone, so a single float or int can fill the rest of the
// 16-byte slot, as the cone angle at 12 does after the diffuse colour at 0.
void put_vec3(std::uint8_t* at, std::size_t offset, float x, float y, float z)
{
    const float v[3] = {x, y, z};
    put(at, offset, v, sizeof(v));
}

void put_float(std::uint8_t* at, std::size_t offset, float value)
{
    put(at, offset, &value, sizeof(value));
}

void put_int(std::uint8_t* at, std::size_t offset, int value)
{
    put(at, offset, &value, sizeof(value));
}

// The end of the scene's projection: the pixel projection over the whole
// screen, the perspective marked as gone.
void opengl_deferred_2d_projection()
{
    gr_screen.op_set_viewport(0, 0, gr_screen.width, gr_screen.height);
    // The scene's projection has to be saved before the next call overwrites it.
    gr_proj_matrix_saved = gr_proj_matrix;
    gr_make_orthographic_matrix(&gr_proj_matrix, 0.0f, static_cast<float>(gr_screen.width),
        static_cast<float>(gr_screen.height), 0.0f, -1.0f, 1.0f);
    gr_proj_matrix_set = false;
    // The matrix block on the GPU still holds the old projection, so it is marked stale.
    gr_matrix_uniforms_current = false;
}

// lightData offsets.
constexpr std::size_t LD_DIFFUSE = 0;
// These offsets must match the shader's block byte for byte. The last field ends at 84, and the
// element is padded to 96, a multiple of 16, as std140 requires for array elements.
constexpr std::size_t LD_CONE_ANGLE = 12;
constexpr std::size_t LD_SPEC = 16;
constexpr std::size_t LD_CONE_INNER = 28;
constexpr std::size_t LD_CONE_DIR = 32;
constexpr std::size_t LD_DUAL_CONE = 44;
constexpr std::size_t LD_SCALE = 48;
constexpr std::size_t LD_RADIUS = 60;
constexpr std::size_t LD_DIR = 64;
constexpr std::size_t LD_TYPE = 76;
constexpr std::size_t LD_SHADOWS = 80;

// The colours, type and shadow switch every element of the light starts with.
void fill_light_common(std::uint8_t* element, const scene_light& light, float spec_factor)
{
    // Clearing first gives the fields that a light type does not use, such as the cone values of a
    // point light, a defined zero.
    std::memset(element, 0, DEFERRED_LIGHT_SIZE);
    put_int(element, LD_TYPE, light.type);
    // Intensity is folded into the colours: r = 0.5 with intensity 2 is stored as 1. The specular
    // colour is also multiplied by the factor for the light's kind.
    put_vec3(element, LD_DIFFUSE, light.r * light.intensity, light.g * light.intensity, light.b * light.intensity);
    put_vec3(element, LD_SPEC, light.spec_r * light.intensity * spec_factor,
        light.spec_g * light.intensity * spec_factor, light.spec_b * light.intensity * spec_factor);
    put_int(element, LD_SHADOWS, 0);
}

} // namespace

// Writes one light into its uniform element. second is used only for tubes, where it describes the
// spheres at the two ends, and may be null. gr_view_matrix must still be the scene's, because
// directional lights are turned into view space here.
void opengl_deferred_fill_light(std::uint8_t* element, std::uint8_t* second, const scene_light& light,
    bool enable_shadows)
{
    switch (light.type) {
    case LT_DIRECTIONAL: {
        fill_light_common(element, light, Cmdline_spec_static);
        vec3d reverse;
        // The vector is negated, so the shader gets the opposite of light.vec, and only then
        // rotated. As a direction it takes no translation.
        vm_vec_copy_scale(&reverse, &light.vec, -1.0f);
        vec3d direction;
        vm_vec_transform_direction(&direction, &reverse, &gr_view_matrix);
        put_vec3(element, LD_DIR, direction.x, direction.y, direction.z);
        put_int(element, LD_SHADOWS, enable_shadows ? 1 : 0);
        break;
    }
    case LT_POINT:
    case LT_CONE: {
        fill_light_common(element, light, Cmdline_spec_point);
        if (light.type == LT_CONE) {
            put_float(element, LD_CONE_ANGLE, light.cone_angle);
            put_float(element, LD_CONE_INNER, light.cone_inner_angle);
            // For a cone, vec2 is a direction; for a tube, it is the second end point.
            put_vec3(element, LD_CONE_DIR, light.vec2.x, light.vec2.y, light.vec2.z);
            // A shader bool reads any non-zero pattern as true.
            put_float(element, LD_DUAL_CONE, light.dual_cone ? 1.0f : 0.0f);
        }
        // The larger radius counts, so the volume covers both. With r = 100 the element gets
        // radius 125 and mesh scale 128; the mesh is a little larger because its flat faces lie
        // inside the round sphere.
        const float r = std::max(light.rada, light.radb);
        put_float(element, LD_RADIUS, 1.25f * r);
        put_vec3(element, LD_SCALE, 1.28f * r, 1.28f * r, 1.28f * r);
        break;
    }
    case LT_TUBE: {
        fill_light_common(element, light, Cmdline_spec_tube);
        put_float(element, LD_RADIUS, 1.5f * light.radb);
        // The middle of each flat side is at cos(pi/16), about 0.981 of the ring's radius, so a
        // scale of 1.53 still reaches just past the light radius of 1.5. The z scale is the tube's
        // length because the mesh is one unit long.
        put_vec3(element, LD_SCALE, 1.53f * light.radb, 1.53f * light.radb, vm_vec_dist(&light.vec, &light.vec2));
        if (second != nullptr) {
            fill_light_common(second, light, Cmdline_spec_tube);
            // The end spheres are lit as point lights. They share one element, since only their
            // positions differ and those come from the instance matrix.
            put_int(second, LD_TYPE, LT_POINT);
            put_float(second, LD_RADIUS, 1.5f * light.radb);
            put_vec3(second, LD_SCALE, 1.53f * light.radb, 1.53f * light.radb, 1.53f * light.radb);
        }
        break;
    }
    default:
        fill_light_common(element, light, 1.0f);
        break;
    }
}

void opengl_deferred_lighting_finish()
{
    opengl_debug_scope group("Deferred lighting finish");
    trace_scope_guard scope(tracing::ApplyLights);
    if (Gr_deferred_lighting_disabled) {
        return;
    }

    // One plus one blending sums the lights, so each draw adds to the picture that begin left in
    // attachment 4.
    GL_state.BlendFunc(GL_ONE, GL_ONE);
    GL_state.Blend(GL_TRUE);
    gr_screen.op_set_zbuffer_mode(0);
    opengl_shader_set_current(gr_opengl_find_or_create_shader(SDR_TYPE_DEFERRED_LIGHTING, 0));
    glDrawBuffer(GL_COLOR_ATTACHMENT4);

    GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_color_texture);
    GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_normal_texture);
    GL_state.Texture.Enable(2, GL_TEXTURE_2D, Scene_position_texture);
    GL_state.Texture.Enable(3, GL_TEXTURE_2D, Scene_specular_texture);
    const bool shadows = Shadow_quality != ShadowQuality::Disabled;
    if (shadows) {
        GL_state.Texture.Enable(4, GL_TEXTURE_2D_ARRAY, Shadow_map_texture);
    }

    // Sorts Active_lights itself, and must do so before both loops below, which have to meet the
    // lights in the same order. The stable sort keeps the submitted order within a type, so the
    // first directional light submitted is the one that gets shadows.
    std::stable_sort(Active_lights.begin(), Active_lights.end(),
        [](const scene_light& a, const scene_light& b) { return a.type < b.type; });

    std::size_t elements = 0;
    for (const scene_light& light : Active_lights) {
        // A tube needs a second element for its end spheres. A directional light, a tube and a
        // point light in that order take 4 elements: 0, then 1 and 2, then 3.
        elements += light.type == LT_TUBE ? 2 : 1;
    }
    UniformBufferSlice slice = uniform_buffer_manager->acquireSlice(uniform_block_type::Lights, elements);
    UniformAligner& aligner = slice.aligner();
    {
        opengl_debug_scope build("Build buffer data");
        auto* header = static_cast<std::uint8_t*>(aligner.getHeader());
        Assertion(aligner.getHeader() != nullptr, "sizeof(THeader) == _headerSize");
        // The four cascade matrices fill bytes 64 to 319, which is why the inverse view matrix
        // starts at 320.
        if (shadows) {
            put(header, 0, &Shadow_view_matrix, sizeof(matrix4));
            put(header, 64, Shadow_proj_matrix, sizeof(matrix4) * 4);
            matrix4 inverse_view;
            vm_matrix4_inverse(&inverse_view, &gr_view_matrix);
            put(header, 320, &inverse_view, sizeof(matrix4));
            put(header, 384, Shadow_frustum_distances, sizeof(float) * 4);
        }
        put_float(header, 400, 1.0f / static_cast<float>(gr_screen.width));
        put_float(header, 404, 1.0f / static_cast<float>(gr_screen.height));

        bool first_directional = true;
        for (const scene_light& light : Active_lights) {
            auto* element = static_cast<std::uint8_t*>(aligner.addElement());
            std::uint8_t* second = nullptr;
            if (light.type == LT_TUBE) {
                second = static_cast<std::uint8_t*>(aligner.addElement());
            }
            // Only one light may use the shadow map, and the flag is cleared at the first
            // directional light even when shadows are off.
            const bool shadow_light = shadows && light.type == LT_DIRECTIONAL && first_directional;
            if (light.type == LT_DIRECTIONAL) {
                first_directional = false;
            }
            opengl_deferred_fill_light(element, second, light, shadow_light);
        }
        // All elements must be written by now, since the draws below read them from the buffer.
        slice.upload();
    }

    {
        opengl_debug_scope render("Render light geometry");
        gr_bind_uniform_buffer(uniform_block_type::DeferredGlobals, slice.getBufferOffset(0), DEFERRED_HEADER_SIZE,
            slice.bufferHandle());
        // k counts elements, not lights, and must advance exactly as the filling loop did. If the
        // two drift apart, every later light is drawn with the data of another.
        std::size_t k = 0;
        for (const scene_light& light : Active_lights) {
            opengl_debug_scope single("Deferred apply single light");
            gr_bind_uniform_buffer(uniform_block_type::Lights, slice.getElementBufferOffset(k), DEFERRED_LIGHT_SIZE,
                slice.bufferHandle());
            switch (light.type) {
            case LT_DIRECTIONAL:
                opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
                break;
            case LT_POINT:
            case LT_CONE:
                opengl_draw_sphere_at(&light.vec);
                break;
            case LT_TUBE: {
                vec3d forward;
                // The direction runs from vec2 to vec and the cylinder starts at vec2. With vec2
                // at the origin and vec at (0, 0, 10), forward is (0, 0, 1) and the scaled mesh
                // covers z from 0 to 10.
                vm_vec_sub(&forward, &light.vec, &light.vec2);
                vm_vec_normalize(&forward);
                matrix orient;
                vm_vector_2_matrix(&orient, &forward);
                opengl_draw_cylinder_at(&light.vec2, &orient);
                // Steps to the tube's second element. The increment after the switch then moves on
                // to the next light.
                ++k;
                gr_bind_uniform_buffer(uniform_block_type::Lights, slice.getElementBufferOffset(k),
                    DEFERRED_LIGHT_SIZE, slice.bufferHandle());
                opengl_draw_sphere_at(&light.vec);
                opengl_draw_sphere_at(&light.vec2);
                break;
            }
            default:
                // Types without a volume draw nothing, but their element still has to be counted.
                break;
            }
            ++k;
        }
    }

    // The lights needed the scene's view for their volumes. From here on only full-screen work
    // follows.
    gr_pop_view_transform();
    opengl_deferred_2d_projection();
    glDrawBuffer(GL_COLOR_ATTACHMENT0);

    deferred_fog fog;
    if (Deferred_fog_hooks.fog != nullptr && Deferred_fog_hooks.fog(&fog)) {
        // The fog shader's output replaces attachment 0 instead of being added to it.
        GL_state.BlendFunc(GL_ONE, GL_ZERO);
        GL_state.Blend(GL_FALSE);
        gr_screen.op_set_zbuffer_mode(0);
        opengl_shader_set_current(gr_opengl_find_or_create_shader(SDR_TYPE_SCENE_FOGGING, 0));
        GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_emissive_texture);
        GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_depth_texture);
        opengl::ShaderUniforms& uniforms = Current_shader->program->getUniforms();
        uniforms.setUniformi("tex", 0);
        uniforms.setUniformi("depth_tex", 1);

        const float fog_start = 10.0f * fog.near_multiplier;
        float fog_end = 750.0f * fog.far_multiplier;
        // Equal distances would divide by zero below. With both multipliers 0, the end becomes 1
        // and the scale 1; with both 1, fog runs from 10 to 750 and the scale is 1/740.
        if (fog_end == fog_start) {
            fog_end = fog_start + 1.0f;
        }
        graphics::generic_data::fog_data data;
        data.fog_color[0] = fog.r / 255.0f;
        data.fog_color[1] = fog.g / 255.0f;
        data.fog_color[2] = fog.b / 255.0f;
        data.fog_start = fog_start;
        data.fog_scale = 1.0f / (fog_end - fog_start);
        // These are the same near and far distances as in the perspective projection set at the
        // end of this function. Change them together, or distances worked out from the depth
        // texture will be wrong.
        data.zNear = Cmdline_clip_distance;
        data.zFar = 1.0e10f;
        UniformBufferSlice fog_slice =
            uniform_buffer_manager->acquireSlice(uniform_block_type::GenericData, 1, sizeof(data));
        *fog_slice.aligner().addTypedElement<graphics::generic_data::fog_data>() = data;
        fog_slice.upload();
        gr_bind_uniform_buffer(uniform_block_type::GenericData, fog_slice.getCurrentElementBufferOffset(),
            sizeof(data), fog_slice.bufferHandle());
        opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
    } else {
        // Without fog the lit picture is copied unchanged, and the read buffer is then set back to
        // attachment 0.
        glReadBuffer(GL_COLOR_ATTACHMENT4);
        glBlitFramebuffer(0, 0, gr_screen.width, gr_screen.height, 0, 0, gr_screen.width, gr_screen.height,
            GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    }

    // Undoes the 2D projection and the popped view, so that what is drawn next sees the scene's
    // camera again. The reset comes last because the pass changed blending and depth state.
    gr_set_perspective_projection(Eye_fov, gr_screen.clip_aspect, Cmdline_clip_distance, 1.0e10f);
    gr_push_view_transform(&Eye_position, &Eye_orientation);
    gr_screen.op_reset_render_states();
}

// Clears by drawing a full-screen shape with a clearing shader, so it writes to whichever draw
// buffers the caller has selected. Depth is neither tested nor written.
void opengl_clear_deferred_buffers()
{
    opengl_debug_scope group("Clear deferred buffers");
    // Each setter returns the previous state, which is put back at the end. The colour mask is not
    // saved: the function leaves alpha writes off whatever they were before.
    const bool depth_test = GL_state.DepthTest(GL_FALSE);
    const bool depth_mask = GL_state.DepthMask(GL_FALSE);
    const bool blend = GL_state.Blend(GL_FALSE);
    const bool cull = GL_state.CullFace(GL_FALSE);
    GL_state.ColorMask(true, true, true, true);
    opengl_shader_set_current(gr_opengl_find_or_create_shader(SDR_TYPE_DEFERRED_CLEAR, 0));
    opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
    opengl_shader_set_current();
    GL_state.ColorMask(true, true, true, false);
    GL_state.DepthTest(depth_test ? GL_TRUE : GL_FALSE);
    GL_state.DepthMask(depth_mask ? GL_TRUE : GL_FALSE);
    GL_state.Blend(blend ? GL_TRUE : GL_FALSE);
    GL_state.CullFace(cull ? GL_TRUE : GL_FALSE);
}
