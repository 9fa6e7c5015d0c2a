/*
 * Keeps the compiled shader variants in a list of slots, one for each pair of type and flags, and
 * hands out slot indices as handles. A request looks the pair up and, when it is missing, builds
 * the source, takes the program from the shader cache or compiles and links it, and then sets up
 * attributes, uniform blocks and texture units. Current_shader records the slot in use so that
 * repeated selections cost nothing; since it is a pointer, it is set to null before slots can move
 * or vanish. opengl_shader_init must run before handles are requested.
 */
#include "graphics/opengl/gropenglshader.h"

#include "graphics/opengl/gropengl_local.h"
#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengluniforms.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/util/UniformBufferManager.h"

#include "globalincs/pstypes.h"

#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <utility>

using namespace kgl;

// Growing may move the elements, so keep a handle and not a pointer. A slot whose type is
// NUM_SHADER_TYPES is free.
std::vector<opengl_shader> GL_shader;
opengl_shader* Current_shader = nullptr;
GLuint opengl_fallback_texture = 0;

namespace {

struct opengl_shader_variant_key_hash {
    // Different pairs may share a hash: type 3 with flags 4 and type 2 with flags 5 both give 7.
    // The map still tells them apart by comparing the whole key.
    size_t operator()(const std::pair<shader_type, unsigned int>& key) const
    {
        return std::hash<std::uint32_t>()(static_cast<std::uint32_t>(key.first) ^ key.second);
    }
};

// (kind, flags) -> slot index, for every live slot.
std::unordered_map<std::pair<shader_type, unsigned int>, int, opengl_shader_variant_key_hash> GL_shader_lookup;

// The registry reserves this many slots at start-up.
constexpr size_t OPENGL_SHADER_INITIAL_SLOTS = 32;

} // namespace

void opengl_shader_set_current(opengl_shader* current_shader)
{
    // Compares addresses and not programs, so code that replaces a slot's program must also reset
    // Current_shader, as opengl_compile_shader does.
    if (Current_shader == current_shader) {
        return;
    }
    opengl_debug_scope group("Set shader");
    // Attribute arrays enabled for the old program must not carry over to one that may use other
    // attributes.
    GL_state.Array.ResetVertexAttribs();
    if (current_shader != nullptr && current_shader->program) {
        current_shader->program->use();
    } else {
        GL_state.UseProgram(0);
    }
    Current_shader = current_shader;
}

void opengl_shader_set_current(int handle)
{
    Assertion(handle >= 0, "Invalid shader handle %d!", handle);
    Assertion(handle < (int)GL_shader.size(), "Invalid shader handle %d!", handle);
    opengl_shader_set_current(&GL_shader[static_cast<size_t>(handle)]);
}

GLint opengl_shader_get_attribute(opengl_vert_attrib_id attribute)
{
    Assertion(Current_shader != nullptr, "Current shader may not be null!");
    if (Current_shader == nullptr || !Current_shader->program) {
        // GL also uses -1 for an attribute that the program does not have, so callers can treat
        // both cases alike.
        return -1;
    }
    return Current_shader->program->getAttributeLocation(attribute);
}

// Serves both a fresh local object and an existing slot that is being rebuilt. On return
// new_shader is the current shader, so a caller passing a local must deselect it before the object
// moves or dies.
void opengl_compile_shader(shader_type sdr, unsigned int flags, opengl_shader& new_shader)
{
    // The table is indexed by the type's value, so its rows must stand in enum order.
    const opengl_shader_type_info* sdr_info = &GL_shader_types[static_cast<size_t>(sdr)];
    Assertion(sdr_info->type_id == sdr, "sdr_info->type_id == sdr");

    log_printf("Compiling new shader:\n");
    log_printf("\t%s\n", sdr_info->description);

    const bool use_geo_shader = sdr_info->geo != nullptr && shader_variant_uses_geometry(sdr, flags);

    const std::vector<std::string> vert_content =
        opengl_get_shader_content(sdr, sdr_info->vert, flags, use_geo_shader, sdr_info->source_is_complete);
    const std::vector<std::string> frag_content =
        opengl_get_shader_content(sdr, sdr_info->frag, flags, use_geo_shader, sdr_info->source_is_complete);
    std::vector<std::string> geom_content;
    if (use_geo_shader) {
        geom_content =
            opengl_get_shader_content(sdr, sdr_info->geo, flags, use_geo_shader, sdr_info->source_is_complete);
    }

    // Computed from the generated sources, so an edit to one of them, or a flag that alters it,
    // leads to another cache entry and a new compile. The geometry list is empty when that stage
    // is not used.
    const std::string digest = opengl_shader_cache_digest(vert_content, geom_content, frag_content);

    auto program = std::make_unique<opengl::ShaderProgram>(sdr_info->description);

    // A hit skips compiling, linking and saving. The setup after this block runs in either case.
    if (!opengl_shader_cache_load(program.get(), digest)) {
        opengl_debug_scope group("Compiling shader code");
        try {
            program->addShaderCode(opengl::ShaderStage::Vertex, sdr_info->vert, vert_content);
            program->addShaderCode(opengl::ShaderStage::Fragment, sdr_info->frag, frag_content);
            if (use_geo_shader) {
                program->addShaderCode(opengl::ShaderStage::Geometry, sdr_info->geo, geom_content);
            }

            for (size_t i = 0; i < GL_vertex_attrib_info.size(); ++i) {
                Assertion(GL_vertex_attrib_info[i].attribute_id == (int)i,
                    "Mistmatch between enum values and attribute vector detected!");
                // Takes effect at the next link, so it has to come before linkProgram, as do the
                // output bindings below. Fixed locations give an attribute the same number in each
                // program linked here.
                glBindAttribLocation(program->getShaderHandle(), static_cast<GLuint>(i),
                    GL_vertex_attrib_info[i].name);
            }

            // Output i is bound to draw buffer i, matching the five colour attachments that the
            // deferred scene begin selects.
            static const char* const fragment_outputs[] = {"fragOut0", "fragOut1", "fragOut2", "fragOut3", "fragOut4"};
            for (GLuint i = 0; i < static_cast<GLuint>(array_size(fragment_outputs)); ++i) {
                glBindFragDataLocation(program->getShaderHandle(), i, fragment_outputs[i]);
            }

            if (opengl_shader_cache_available()) {
                // The hint counts only if it is set before linking; it tells the driver that the
                // binary will be fetched afterwards for the cache.
                glProgramParameteri(program->getShaderHandle(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
            }

            program->linkProgram();
        } catch (const std::runtime_error&) {
            report_error(LOCATION, "A shader failed to compile! Check the debug log for more information.");
            // Only a debugger gets here; the slot keeps an unlinked program.
        }
        opengl_shader_cache_save(program.get(), digest);
    }

    new_shader.shader = sdr;
    new_shader.flags = flags;
    new_shader.program = std::move(program);

    // Current_shader may still point at this slot with its old program.
    if (Current_shader == &new_shader) {
        // Otherwise opengl_shader_set_current would see the same address, return early and never
        // put the new program to use.
        Current_shader = nullptr;
    }
    opengl_shader_set_current(&new_shader);

    for (const opengl_vert_attrib_id attribute : sdr_info->attributes) {
        const opengl_vert_attrib_info& info = GL_vertex_attrib_info[attribute];
        new_shader.program->initAttribute(info.name, info.attribute_id, info.default_value);
    }

    for (const auto& binding : GL_uniform_block_bindings) {
        const GLuint block_index = glGetUniformBlockIndex(new_shader.program->getShaderHandle(), binding.second);
        // A program without this block reports GL_INVALID_INDEX, and binding that index would be a
        // GL error.
        if (block_index != GL_INVALID_INDEX) {
            glUniformBlockBinding(new_shader.program->getShaderHandle(), block_index,
                static_cast<GLuint>(binding.first));
        }
    }

    log_printf("Shader Variant Features:\n");
    // A flag can bring in attributes beyond those of the base type, so they are registered as
    // well.
    for (const opengl_shader_variant_info* variant : shader_variant_rows(sdr, flags)) {
        for (const opengl_vert_attrib_id attribute : variant->attributes) {
            const opengl_vert_attrib_info& info = GL_vertex_attrib_info[attribute];
            new_shader.program->initAttribute(info.name, info.attribute_id, info.default_value);
        }
        log_printf("\t%s\n", variant->description);
    }

    opengl_shader_init_uniforms(new_shader);
}

int opengl_create_shader(shader_type sdr, unsigned int flags)
{
    opengl_debug_scope group("Creating new shader");
    Assertion(sdr < NUM_SHADER_TYPES, "sdr < NUM_SHADER_TYPES");

    opengl_shader new_shader;
    opengl_compile_shader(sdr, flags, new_shader);
    // The compile left Current_shader pointing at the local new_shader, which is about to be moved
    // from and destroyed.
    opengl_shader_set_current(nullptr);

    int slot = -1;
    // Free slots are used before the list grows: with slots 0 to 4 and number 2 deleted, the next
    // shader gets handle 2. An old handle may therefore come to mean another shader.
    for (size_t i = 0; i < GL_shader.size(); ++i) {
        if (GL_shader[i].shader == NUM_SHADER_TYPES) {
            GL_shader[i] = std::move(new_shader);
            slot = static_cast<int>(i);
            break;
        }
    }
    if (slot < 0) {
        // Appending may move the slots; no pointer into them is current here.
        GL_shader.push_back(std::move(new_shader));
        slot = static_cast<int>(GL_shader.size()) - 1;
    }

    GL_shader_lookup[std::make_pair(sdr, flags)] = slot;
    return slot;
}

int opengl_find_shader(shader_type shader, unsigned int flags)
{
    const auto found = GL_shader_lookup.find(std::make_pair(shader, flags));
    if (found != GL_shader_lookup.end() && found->second < static_cast<int>(GL_shader.size())) {
        return found->second;
    }
    return -1;
}

// The first request for a pair may compile and so take long; that is why opengl_shader_init asks
// for common ones early.
int gr_opengl_find_or_create_shader(shader_type shader, unsigned int flags)
{
    const int handle = opengl_find_shader(shader, flags);
    return handle >= 0 ? handle : opengl_create_shader(shader, flags);
}

void opengl_delete_shader(int sdr_handle)
{
    Assertion(sdr_handle >= 0, "sdr_handle >= 0");
    Assertion(sdr_handle < (int)GL_shader.size(), "sdr_handle < (int)GL_shader.size()");
    if (sdr_handle < 0 || sdr_handle >= static_cast<int>(GL_shader.size())) {
        return;
    }
    opengl_shader& slot = GL_shader[static_cast<size_t>(sdr_handle)];
    // Has to come first, because the key is read from the slot's type and flags, which are
    // overwritten below. The slot itself stays in the list, so the other handles keep their
    // meaning.
    GL_shader_lookup.erase(std::make_pair(slot.shader, slot.flags));
    slot.program.reset();
    slot.flags = 0;
    slot.shader = NUM_SHADER_TYPES;
}

// Programs are replaced inside their slots, so handles and the lookup stay valid. progress is
// called before each slot, free ones included, with 0 up to size - 1, so it never reports the full
// count. The last slot rebuilt is left as the current shader.
void gr_opengl_rebuild_all_shaders(const std::function<void(size_t, size_t)>& progress)
{
    for (size_t i = 0; i < GL_shader.size(); ++i) {
        if (progress) {
            progress(i, GL_shader.size());
        }
        opengl_shader& slot = GL_shader[i];
        if (slot.shader == NUM_SHADER_TYPES) {
            continue;
        }
        slot.program.reset();
        opengl_compile_shader(slot.shader, slot.flags, slot);
    }
}

// Ties each sampler to a fixed texture unit once per program. Passes must bind their textures to
// the same units, for example the normals to unit 1 for deferred lighting.
void opengl_shader_init_uniforms(opengl_shader& shader)
{
    opengl::ShaderUniforms& uniforms = shader.program->getUniforms();
    switch (shader.shader) {
    case SDR_TYPE_DEFERRED_LIGHTING:
        uniforms.setUniformi("ColorBuffer", 0);
        uniforms.setUniformi("NormalBuffer", 1);
        uniforms.setUniformi("PositionBuffer", 2);
        uniforms.setUniformi("SpecBuffer", 3);
        uniforms.setUniformi("shadow_map", 4);
        break;
    case SDR_TYPE_PASSTHROUGH:
        uniforms.setUniformi("baseMap", 0);
        uniforms.setUniformi("clipEnabled", 0);
        break;
    default:
        break;
    }
}

// Selects the passthrough shader, so it has to precede the draw and replaces whatever shader was
// current. The data go through a slice of a shared uniform buffer: acquire, fill, upload, then
// bind exactly that range.
void opengl_shader_set_passthrough(bool textured, bool srgb)
{
    opengl_shader_set_current(gr_opengl_find_or_create_shader(SDR_TYPE_PASSTHROUGH, 0));
    gr_upload_matrix_uniforms();

    UniformBufferSlice slice =
        uniform_buffer_manager->acquireSlice(uniform_block_type::GenericData, 1, sizeof(graphics::generic_data::passthrough_data));
    auto* data = slice.aligner().addTypedElement<graphics::generic_data::passthrough_data>();
    data->noTexturing = textured ? 0 : 1;
    data->srgb = srgb ? 1 : 0;
    slice.upload();
    gr_screen.op_bind_uniform_buffer(uniform_block_type::GenericData, slice.getCurrentElementBufferOffset(),
        sizeof(graphics::generic_data::passthrough_data), slice.bufferHandle());
}

void opengl_shader_set_default_material(bool textured, bool alpha, float color_scale, const vec4* clr,
    int array_index, bool clip_enabled, const material::clip_plane& clip_plane)
{
    // The caller must have selected a shader with a program already; no check is made here.
    Current_shader->program->getUniforms().setUniformi("baseMap", 0);

    using graphics::generic_data::default_material_data;
    UniformBufferSlice slice =
        uniform_buffer_manager->acquireSlice(uniform_block_type::GenericData, 1, sizeof(default_material_data));
    auto* data = slice.aligner().addTypedElement<default_material_data>();

    data->baseMapIndex = textured ? array_index : 0;
    data->alphaTexture = alpha ? 1 : 0;
    data->noTexturing = textured ? 0 : 1;
    data->srgb = Hdr_rendering_active ? 1 : 0;
    // color_scale counts only while HDR rendering is active; otherwise the intensity is 1 whatever
    // was passed.
    data->intensity = Hdr_rendering_active ? color_scale : 1.0f;
    data->alphaThreshold = gr_alpha_threshold;

    if (clr != nullptr) {
        data->color = *clr;
    } else {
        data->color = vec4{{{1.0f, 1.0f, 1.0f, 1.0f}}};
    }

    if (clip_enabled) {
        data->clipEnabled = 1;
        const vec3d& n = clip_plane.normal;
        const vec3d& p = clip_plane.position;
        // Plane as (n, d) with d = -(n . p), so that n . x + d is the signed distance for a unit
        // normal. Normal (0, 1, 0) and position (0, 5, 0) give (0, 1, 0, -5): a point at y = 7
        // yields 2 and one at y = 3 yields -2.
        data->clipEquation = vec4{{{n.x, n.y, n.z, -(n.x * p.x + n.y * p.y + n.z * p.z)}}};
        data->modelMatrix = gr_model_matrix_stack.get_transform();
    } else {
        // The equation and model matrix are not written in this case, so they mean something only
        // when clipEnabled is 1.
        data->clipEnabled = 0;
    }

    slice.upload();
    gr_screen.op_bind_uniform_buffer(uniform_block_type::GenericData, slice.getCurrentElementBufferOffset(),
        sizeof(default_material_data), slice.bufferHandle());

    gr_upload_matrix_uniforms();
}

// Resets the registry, so handles from an earlier start are void, then compiles a fixed set of
// variants; the others are built on first request.
void opengl_shader_init()
{
    glGenTextures(1, &opengl_fallback_texture);
    GL_state.Texture.SetActiveUnit(0);
    GL_state.Texture.SetTarget(GL_TEXTURE_2D);
    GL_state.Texture.Enable(opengl_fallback_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    const std::uint32_t zero_texel = 0;
    // A single texel with all channels 0, so sampling the fallback gives transparent black at each
    // coordinate.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &zero_texel);

    Current_shader = nullptr;
    GL_shader.clear();
    GL_shader_lookup.clear();
    // Within this capacity, adding a shader does not move the existing slots.
    GL_shader.reserve(OPENGL_SHADER_INITIAL_SLOTS);

    opengl_shader_cache_cleanup("json");
    opengl_shader_cache_cleanup("bin");

    gr_opengl_find_or_create_shader(SDR_TYPE_PARTICLE_EFFECTS, 0);
    gr_opengl_find_or_create_shader(SDR_TYPE_PARTICLE_EFFECTS, SDR_FLAG_PARTICLE_POINT_GEN);
    gr_opengl_find_or_create_shader(SDR_TYPE_DISTORTION_EFFECTS, 0);
    gr_opengl_find_or_create_shader(SDR_TYPE_SHIELD_DECALS, 0);
    gr_opengl_find_or_create_shader(SDR_TYPE_DEFERRED_LIGHTING, 0);
    gr_opengl_find_or_create_shader(SDR_TYPE_DEFERRED_CLEAR, 0);

    log_printf("Compiling passthrough shader...\n");
    gr_opengl_find_or_create_shader(SDR_TYPE_PASSTHROUGH, 0);
    log_printf("\n");
}

void opengl_shader_shutdown()
{
    // Comes before the clear, which destroys the slots and would leave Current_shader pointing at
    // freed memory.
    opengl_shader_set_current(nullptr);
    GL_shader.clear();
    GL_shader_lookup.clear();
    if (opengl_fallback_texture != 0) {
        GL_state.Texture.UnbindTexture(opengl_fallback_texture);
        glDeleteTextures(1, &opengl_fallback_texture);
        opengl_fallback_texture = 0;
    }
}
