// The model draw queue: the draws of one pass with their transforms and
// lights, sorted to spare state changes, given their uniform data in one
// upload and rendered; the insignias, outlines and electrical arcs beside
// them; and the program's one array of batched submodel transforms.
#include "model/modelrender.h"

#include "model/model.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "graphics/gr_aliases.h"
#include "graphics/gr_options.h"
#include "graphics/light/light.h"
#include "graphics/render.h"
#include "graphics/uniforms/uniforms.h"
#include "graphics/vertex_layout.h"
#include "render/3d.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Submodel transforms of the batched models queued since the last clear,
// handed to the renderer by init_render.
struct batched_transforms {
    std::vector<matrix4> matrices;
    int first_slot = 0; // of the model being queued
    std::vector<matrix4> upload;
};

batched_transforms& Batched_transforms()
{
    static batched_transforms transforms;
    return transforms;
}

// The model uniform element last bound, kept from queue to queue while the
// uniform buffer keeps it in place, and the staging copy of a queue's
// elements.
struct model_uniform_reuse {
    std::vector<std::uint8_t> bytes;
    gr_buffer_handle handle;
    std::size_t offset = 0;
    std::uint64_t generation = 0;
    std::vector<std::uint8_t> staging;
    // Per staged draw: whether its element is that of the draw before it
    // but for the model's first transform and is not made yet, and the
    // first draw of such a chain, whose element is made.
    std::vector<char> repeats;
    std::vector<std::size_t> roots;
};

model_uniform_reuse& Last_model_uniform()
{
    static model_uniform_reuse reuse;
    return reuse;
}

constexpr int MAX_ARC_SEGMENT_POINTS = 50;

// Compares two draws for the render order: shader flags, buffers, textures,
// then the first light; 0 when they are equal in all of these.
int compare_draws(const model_queued_draw& a, const model_queued_draw& b)
{
    if (a.sdr_flags != b.sdr_flags) {
        return a.sdr_flags < b.sdr_flags ? -1 : 1;
    }
    const int vbuf_a = a.vert_src->Vbuffer_handle.value();
    const int vbuf_b = b.vert_src->Vbuffer_handle.value();
    if (vbuf_a != vbuf_b) {
        return vbuf_a < vbuf_b ? -1 : 1;
    }
    const int ibuf_a = a.vert_src->Ibuffer_handle.value();
    const int ibuf_b = b.vert_src->Ibuffer_handle.value();
    if (ibuf_a != ibuf_b) {
        return ibuf_a < ibuf_b ? -1 : 1;
    }
    static const int texture_order[] = {TM_BASE, TM_SPECULAR, TM_SPEC_GLOSS, TM_GLOW, TM_NORMAL, TM_HEIGHT,
        TM_AMBIENT, TM_MISC};
    for (int slot : texture_order) {
        const int ta = a.render_material.get_texture_map(slot);
        const int tb = b.render_material.get_texture_map(slot);
        if (ta != tb) {
            return ta < tb ? -1 : 1;
        }
    }
    const auto la = static_cast<unsigned int>(a.lights.index_start);
    const auto lb = static_cast<unsigned int>(b.lights.index_start);
    if (la != lb) {
        return la < lb ? -1 : 1;
    }
    return 0;
}

// Jagged lightning from p to q, appended to points (p itself is not).
void arc_segments(std::vector<vec3d>& points, const vec3d& p, const vec3d& q, int depth)
{
    const float d = vm_vec_dist(&p, &q);
    if (d >= 0.3f && depth <= 4) {
        vec3d mid;
        vm_vec_avg(&mid, &p, &q);
        for (int k = 0; k < 3; ++k) {
            int r;
            do {
                r = std::rand();
            } while (r == 32767);
            mid.a1d[k] += (static_cast<float>(r) / 32767.0f - 0.5f) * d * 0.3f;
        }
        arc_segments(points, p, mid, depth + 1);
        arc_segments(points, mid, q, depth + 1);
        return;
    }
    Assertion(static_cast<int>(points.size()) < MAX_ARC_SEGMENT_POINTS,
        "Num_arc_segment_points < MAX_ARC_SEGMENT_POINTS");
    if (static_cast<int>(points.size()) < MAX_ARC_SEGMENT_POINTS) {
        points.push_back(q);
    }
}

} // namespace

const std::vector<matrix4>& model_batched_transforms()
{
    return Batched_transforms().matrices;
}

// ---- The queue ----

model_draw_queue::model_draw_queue() : m_scale({{{1.0f, 1.0f, 1.0f}}}), m_current_lights({-1, -1}) {}

void model_draw_queue::reset()
{
    m_draws.clear();
    m_render_keys.clear();
    m_units.clear();
    m_arcs.clear();
    m_insignias.clear();
    m_outlines.clear();
    m_transforms.clear();
    m_scale = {{{1.0f, 1.0f, 1.0f}}};
    m_render_initialized = false;
}

void model_draw_queue::init()
{
    reset();
    m_lights = draw_light_set();
    for (const scene_light& light : Active_lights) {
        // The deferred pass lights the scene with every other kind.
        if (Deferred_lighting_pass_active && light.type != LT_DIRECTIONAL) {
            continue;
        }
        m_lights.addLight(&light);
    }
    m_current_lights = {-1, -1};
    Batched_transforms().matrices.clear();
    Batched_transforms().first_slot = 0;
}

void model_draw_queue::push_transform(const vec3d* pos, const matrix* orient, const vec3d* scale)
{
    m_transforms.push(pos, orient, scale);
}

void model_draw_queue::pop_transform()
{
    m_transforms.pop();
}

void model_draw_queue::set_scale(const vec3d* scale)
{
    m_scale = scale != nullptr ? *scale : vec3d{{{1.0f, 1.0f, 1.0f}}};
}

void model_draw_queue::get_view_position(vec3d* out) const
{
    const matrix4& m = m_transforms.get_transform();
    vec3d translation;
    vm_matrix4_get_position(&translation, &m);
    matrix orient;
    vm_matrix4_get_orientation(&orient, &m);
    vec3d delta;
    vm_vec_sub(&delta, &Eye_position, &translation);
    vm_vec_rotate_by(out, &delta, &orient);
}

void model_draw_queue::set_light_filter(int objnum, const vec3d* pos, float radius)
{
    m_lights.setLightFilter(objnum, pos, radius);
    m_current_lights = m_lights.bufferLights();
}

void model_draw_queue::add_buffer_draw(const model_material* render_material, indexed_vertex_source* vert_src,
    vertex_buffer* buffer, std::size_t texi, int shading_flags)
{
    model_queued_draw draw;
    draw.render_material = *render_material;
    model_material& mat = draw.render_material;

    if (Shadow_map_pass_active) {
        mat.set_shadow_casting(true);
    } else {
        if (mat.get_depth_mode() == DEPTH_FULL && gr_query_capability(gr_capability::CAPABILITY_DEFERRED_LIGHTING) &&
            !Cmdline_no_deferred) {
            mat.set_fog();
            mat.set_deferred_lighting(Deferred_lighting_pass_active);
        }
        mat.set_high_dynamic_range(Hdr_rendering_active);
        mat.set_shadow_receiving(Shadow_quality != ShadowQuality::Disabled);
        // Maps switched off for the run are not sampled.
        if (!Cmdline_spec) {
            mat.set_texture_map(TM_SPECULAR, -1);
            mat.set_texture_map(TM_SPEC_GLOSS, -1);
        }
        if (!Cmdline_normal) {
            mat.set_texture_map(TM_NORMAL, -1);
        }
        if (!Cmdline_height) {
            mat.set_texture_map(TM_HEIGHT, -1);
        }
    }

    if ((shading_flags & MODEL_RENDER_BATCHED) && (buffer->flags & VB_FLAG_MODEL_ID)) {
        draw.transform_buffer_offset = Batched_transforms().first_slot;
        draw.transform = vmd_identity_matrix4;
        draw.scale = {{{1.0f, 1.0f, 1.0f}}};
        mat.set_batching(true);
    } else {
        draw.transform = m_transforms.get_transform();
        draw.scale = m_scale;
        draw.transform_buffer_offset = -1;
        mat.set_batching(false);
    }

    draw.sdr_flags = static_cast<int>(mat.get_shader_flags());
    draw.vert_src = vert_src;
    draw.buffer = buffer;
    draw.texi = texi;
    draw.flags = shading_flags;
    draw.lights = m_current_lights;

    m_render_keys.push_back(static_cast<int>(m_draws.size()));
    m_draws.push_back(std::move(draw));
}

void model_draw_queue::add_arc(const vec3d* v1, const vec3d* v2, const gr_color* primary, const gr_color* secondary,
    float width)
{
    arc_effect arc;
    arc.transform = m_transforms.get_transform();
    arc.v1 = *v1;
    arc.v2 = *v2;
    if (primary != nullptr) {
        arc.primary = *primary;
    }
    arc.has_secondary = secondary != nullptr;
    if (secondary != nullptr) {
        arc.secondary = *secondary;
    }
    arc.width = width;
    m_arcs.push_back(arc);
}

void model_draw_queue::add_insignia(const model_draw_params* params, const polygon_model* pm, int detail_level,
    int bitmap)
{
    insignia_draw_data insignia;
    insignia.transform = m_transforms.get_transform();
    insignia.pm = pm;
    insignia.detail_level = detail_level;
    insignia.bitmap = bitmap;
    insignia.clip = params->is_clip_plane_set();
    insignia.clip_position = params->get_clip_plane_pos();
    insignia.clip_normal = params->get_clip_plane_normal();
    m_insignias.push_back(insignia);
}

void model_draw_queue::add_outline(const view_vertex* vert_array, int n_verts, const gr_color* clr)
{
    outline_draw outline;
    outline.transform = m_transforms.get_transform();
    outline.vert_array = vert_array;
    outline.n_verts = n_verts;
    outline.clr = *clr;
    m_outlines.push_back(outline);
}

void model_sort_render_keys_reference(std::vector<int>& keys, const std::vector<model_queued_draw>& draws)
{
    std::stable_sort(keys.begin(), keys.end(), [&](int a, int b) {
        return compare_draws(draws[static_cast<std::size_t>(a)], draws[static_cast<std::size_t>(b)]) < 0;
    });
}

namespace {

// What compare_draws compares, taken once per draw: the sort then compares
// plain numbers instead of asking each material for eight texture maps at
// every comparison.
struct draw_sort_values {
    int values[11]; // shader flags, vertex and index buffer, textures in sort order
    unsigned int light;
    int key;
};

bool sorts_before(const draw_sort_values& a, const draw_sort_values& b)
{
    for (int i = 0; i < 11; ++i) {
        if (a.values[i] != b.values[i]) {
            return a.values[i] < b.values[i];
        }
    }
    return a.light < b.light;
}

} // namespace

void model_sort_render_keys(std::vector<int>& keys, const std::vector<model_queued_draw>& draws)
{
    static const int texture_order[] = {TM_BASE, TM_SPECULAR, TM_SPEC_GLOSS, TM_GLOW, TM_NORMAL, TM_HEIGHT,
        TM_AMBIENT, TM_MISC};
    static std::vector<draw_sort_values> sorting;
    sorting.clear();
    for (const int key : keys) {
        const model_queued_draw& draw = draws[static_cast<std::size_t>(key)];
        draw_sort_values v;
        v.values[0] = draw.sdr_flags;
        v.values[1] = draw.vert_src->Vbuffer_handle.value();
        v.values[2] = draw.vert_src->Ibuffer_handle.value();
        for (int t = 0; t < 8; ++t) {
            v.values[3 + t] = draw.render_material.get_texture_map(texture_order[t]);
        }
        v.light = static_cast<unsigned int>(draw.lights.index_start);
        v.key = key;
        sorting.push_back(v);
    }
    std::stable_sort(sorting.begin(), sorting.end(), sorts_before);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = sorting[i].key;
    }
}

void model_draw_queue::init_render(bool sort)
{
    if (sort) {
        model_sort_render_keys(m_render_keys, m_draws);
    }

    m_units.clear();
    if (uniform_buffer_manager != nullptr) {
        // The batched transforms go up between staging and placing the
        // elements: joining instances adds to them.
        trace_scope_guard scope(tracing::BuildModelUniforms);
        stage_uniforms();
        if (m_instancing && gr_screen.op_render_model_instances && !Shadow_map_pass_active) {
            group_instances();
        }
        make_single_units();
        upload_batched_transforms();
        place_uniforms();
    } else {
        make_single_units();
        upload_batched_transforms();
    }
    m_render_initialized = true;
}

void model_draw_queue::make_single_units()
{
    if (m_units.empty()) {
        for (std::size_t i = 0; i < m_render_keys.size(); ++i) {
            m_units.push_back({i, 1});
        }
        if (uniform_buffer_manager != nullptr) {
            for (std::size_t i = 0; i < m_render_keys.size(); ++i) {
                materialize_element(i);
            }
        }
    }
}

void model_draw_queue::upload_batched_transforms()
{
    batched_transforms& batched = Batched_transforms();
    if (!batched.matrices.empty()) {
        batched.upload = batched.matrices;
        gr_update_transform_buffer(batched.upload.data(), batched.upload.size() * sizeof(matrix4));
    }
}

namespace {

constexpr std::size_t Matrix_offset_at = offsetof(graphics::model_uniform_data, buffer_matrix_offset);

// Whether the two draws' uniform elements are the same but for their models'
// first transforms: the same material, transform, scale and lights.
bool converts_alike(const model_queued_draw& a, const model_queued_draw& b)
{
    const bool lit = a.render_material.is_lit();
    return a.sdr_flags == b.sdr_flags && lit == b.render_material.is_lit() && (!lit || a.lights == b.lights) &&
           std::memcmp(&a.transform, &b.transform, sizeof(matrix4)) == 0 &&
           std::memcmp(&a.scale, &b.scale, sizeof(vec3d)) == 0 && a.render_material.same_settings(b.render_material);
}

} // namespace

void model_draw_queue::stage_uniforms()
{
    // A draw converting like the one before it (a ship of the class drawn
    // again) gets no element of its own yet: a draw joined to a run needs
    // none, and materialize_element copies one for a draw that does.
    model_uniform_reuse& last = Last_model_uniform();
    const std::size_t count = m_render_keys.size();
    std::vector<std::uint8_t>& staging = last.staging;
    staging.resize(count * MODEL_UNIFORM_ELEMENT_SIZE);
    last.repeats.assign(count, 0);
    last.roots.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        model_queued_draw& draw = m_draws[static_cast<std::size_t>(m_render_keys[i])];
        const model_queued_draw* before = i > 0 ? &m_draws[static_cast<std::size_t>(m_render_keys[i - 1])] : nullptr;
        if (m_instancing && before != nullptr && converts_alike(*before, draw)) {
            last.repeats[i] = 1;
            last.roots[i] = last.roots[i - 1];
            continue;
        }
        last.roots[i] = i;
        std::uint8_t* element = staging.data() + i * MODEL_UNIFORM_ELEMENT_SIZE;
        // Fields of features the flags leave out stay zero.
        std::memset(element, 0, MODEL_UNIFORM_ELEMENT_SIZE);
        if (draw.render_material.is_lit()) {
            m_lights.setLights(draw.lights);
        } else {
            m_lights.resetLightState();
        }
        gr_convert_model_material(element, draw.render_material, draw.transform, draw.scale,
            static_cast<std::size_t>(std::max(draw.transform_buffer_offset, 0)));
    }
}

void model_draw_queue::materialize_element(std::size_t i)
{
    // The element is a function of what converts_alike compared: the first
    // of the draws it repeats, with this draw's first transform.
    model_uniform_reuse& last = Last_model_uniform();
    if (!last.repeats[i]) {
        return;
    }
    std::uint8_t* element = last.staging.data() + i * MODEL_UNIFORM_ELEMENT_SIZE;
    std::memcpy(element, last.staging.data() + last.roots[i] * MODEL_UNIFORM_ELEMENT_SIZE, MODEL_UNIFORM_ELEMENT_SIZE);
    const model_queued_draw& draw = m_draws[static_cast<std::size_t>(m_render_keys[i])];
    if (draw.sdr_flags & SDR_FLAG_MODEL_TRANSFORM) {
        const int offset = std::max(draw.transform_buffer_offset, 0);
        std::memcpy(element + Matrix_offset_at, &offset, sizeof(offset));
    }
    last.repeats[i] = 0;
}

namespace {

// Whether the draw may be one instance of a draw of many: it places its model
// through the batched transforms, and nothing of it depends on being drawn
// alone (a shadow-map pass draws its own instances, and centre alpha adds
// lights with every draw).
bool instanceable(const model_queued_draw& draw)
{
    return (draw.sdr_flags & SDR_FLAG_MODEL_TRANSFORM) && !(draw.sdr_flags & SDR_FLAG_MODEL_SHADOW_MAP) &&
           draw.transform_buffer_offset >= 0 && draw.render_material.get_center_alpha() == 0 &&
           draw.buffer != nullptr && draw.vert_src != nullptr;
}

bool same_group(const model_queued_draw& a, const model_queued_draw& b)
{
    return a.vert_src == b.vert_src && a.buffer == b.buffer && a.texi == b.texi;
}

// Two draws that differ at most in where their models' transforms begin.
bool same_but_placement(const model_queued_draw& a, const std::uint8_t* element_a, const model_queued_draw& b,
    const std::uint8_t* element_b)
{
    return same_group(a, b) && a.sdr_flags == b.sdr_flags && std::memcmp(element_a, element_b, Matrix_offset_at) == 0 &&
           std::memcmp(element_a + Matrix_offset_at + sizeof(int), element_b + Matrix_offset_at + sizeof(int),
               MODEL_UNIFORM_ELEMENT_SIZE - Matrix_offset_at - sizeof(int)) == 0 &&
           a.render_material.same_settings(b.render_material);
}

} // namespace

void model_draw_queue::group_instances()
{
    // Runs of draws next to each other in the render order that differ only
    // in their models' placement become one draw of many instances: the
    // order of the drawn triangles stays that of the draws, so the pixels do
    // too. Each instance's first transform goes into matrices after the
    // batched transforms, and the run's element points there instead.
    std::vector<std::uint8_t>& staging = Last_model_uniform().staging;
    const std::vector<char>& repeats = Last_model_uniform().repeats;
    batched_transforms& batched = Batched_transforms();
    const auto element = [&](std::size_t i) { return staging.data() + i * MODEL_UNIFORM_ELEMENT_SIZE; };
    const auto draw_at = [&](std::size_t i) -> const model_queued_draw& {
        return m_draws[static_cast<std::size_t>(m_render_keys[i])];
    };
    const std::size_t count = m_render_keys.size();
    std::size_t i = 0;
    while (i < count) {
        materialize_element(i);
        std::size_t end = i + 1;
        if (instanceable(draw_at(i))) {
            // A draw that repeats the one before it with the same group is
            // like the run's first without comparing again.
            while (end < count) {
                if (!(repeats[end] && same_group(draw_at(end - 1), draw_at(end)))) {
                    materialize_element(end);
                    if (!same_but_placement(draw_at(i), element(i), draw_at(end), element(end))) {
                        break;
                    }
                }
                ++end;
            }
        }
        const std::size_t instances = end - i;
        if (instances > 1) {
            const std::size_t first_matrix = batched.matrices.size();
            batched.matrices.resize(first_matrix + (instances + 15) / 16, vmd_zero_matrix4);
            for (std::size_t k = 0; k < instances; ++k) {
                batched.matrices[first_matrix + k / 16].a1d[k % 16] =
                    static_cast<float>(draw_at(i + k).transform_buffer_offset);
            }
            const int marker = -static_cast<int>(first_matrix) - 1;
            std::memcpy(element(i) + Matrix_offset_at, &marker, sizeof(marker));
        }
        m_units.push_back({i, static_cast<int>(instances)});
        i = end;
    }
}

void model_draw_queue::place_uniforms()
{
    // Each unit's element is in the staging copy. A unit whose element is
    // byte for byte the one bound before it (the same class drawn again, its
    // placement in the transform buffer) binds those bytes again rather than
    // a copy of them: every new binding is a change of shader constants the
    // driver must take over, for every draw.
    model_uniform_reuse& last = Last_model_uniform();
    const std::vector<std::uint8_t>& staging = last.staging;
    const std::size_t count = m_units.size();
    const auto element = [&](std::size_t unit) {
        return staging.data() + m_units[unit].first * MODEL_UNIFORM_ELEMENT_SIZE;
    };
    const auto same_as = [&](std::size_t unit, const std::uint8_t* other) {
        return std::memcmp(element(unit), other, MODEL_UNIFORM_ELEMENT_SIZE) == 0;
    };

    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t generation = UniformBufferManager::generation();
        const bool last_valid = attempt == 0 && last.generation == generation && last.handle.isValid() &&
                                last.bytes.size() == MODEL_UNIFORM_ELEMENT_SIZE;
        std::vector<char> fresh(count, 1);
        std::size_t fresh_count = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* before = i > 0 ? element(i - 1) : (last_valid ? last.bytes.data() : nullptr);
            fresh[i] = before == nullptr || !same_as(i, before) ? 1 : 0;
            fresh_count += static_cast<std::size_t>(fresh[i]);
        }

        m_uniform_handle = last_valid ? last.handle : gr_buffer_handle();
        if (fresh_count > 0) {
            m_uniforms = uniform_buffer_manager->acquireSlice(uniform_block_type::ModelData, fresh_count);
            if (UniformBufferManager::generation() != generation && fresh_count < count) {
                // A new buffer: the bytes to bind again are not in it.
                continue;
            }
            m_uniform_handle = m_uniforms.bufferHandle();
        }
        UniformAligner& aligner = m_uniforms.aligner();
        std::size_t placed = 0;
        int offset = static_cast<int>(last.offset);
        for (std::size_t i = 0; i < count; ++i) {
            if (fresh[i]) {
                std::memcpy(aligner.addElement(), element(i), MODEL_UNIFORM_ELEMENT_SIZE);
                Assertion(aligner.getOffset(placed) < aligner.getSize(), "Invalid index specified!");
                offset = static_cast<int>(m_uniforms.getElementBufferOffset(placed));
                ++placed;
            }
            m_draws[static_cast<std::size_t>(m_render_keys[m_units[i].first])].uniform_buffer_offset = offset;
        }
        if (fresh_count > 0) {
            m_uniforms.upload();
        }
        if (count > 0) {
            last.bytes.assign(element(count - 1), element(count - 1) + MODEL_UNIFORM_ELEMENT_SIZE);
            last.handle = m_uniform_handle;
            last.offset = static_cast<std::size_t>(offset);
            last.generation = UniformBufferManager::generation();
        }
        return;
    }
}

void model_draw_queue::render_all(int depth_filter)
{
    trace_scope_guard scope(tracing::SubmitDraws);
    Assertion(m_render_initialized, "init_render must be called before any render_all call!");
    m_lights.resetLightState();

    // Draws added after init_render have no unit (nor uniform data) and are
    // drawn one by one after the rest.
    std::size_t covered = 0;
    const auto render = [&](std::size_t first, int instances) {
        model_queued_draw& draw = m_draws[static_cast<std::size_t>(m_render_keys[first])];
        if (depth_filter != 4 && draw.render_material.get_depth_mode() != depth_filter) {
            return;
        }
        trace_scope_guard buffer_scope(tracing::RenderBuffer);
        gr_bind_uniform_buffer(uniform_block_type::ModelData, static_cast<std::size_t>(draw.uniform_buffer_offset),
            MODEL_UNIFORM_ELEMENT_SIZE, m_uniform_handle);
        if (instances > 1) {
            gr_render_model_instances(&draw.render_material, draw.vert_src, draw.buffer, draw.texi, instances);
        } else {
            gr_render_model_buffer(&draw.render_material, draw.vert_src, draw.buffer, draw.texi);
        }
    };
    for (const draw_unit& unit : m_units) {
        render(unit.first, unit.instances);
        covered = std::max(covered, unit.first + static_cast<std::size_t>(unit.instances));
    }
    for (std::size_t i = covered; i < m_render_keys.size(); ++i) {
        render(i, 1);
    }
    gr_reset_effect_state(0, 1.0f);
}

void model_draw_queue::render_insignias()
{
    for (const insignia_draw_data& entry : m_insignias) {
        vec3d position;
        vm_matrix4_get_position(&position, &entry.transform);
        if (entry.clip) {
            vec3d direction;
            vm_vec_sub(&direction, &position, &entry.clip_position);
            vm_vec_normalize(&direction);
            if (vm_vec_dot_product(&direction, &entry.clip_normal) < 0.0f) {
                continue;
            }
        }
        const polygon_model* pm = entry.pm;
        if (pm == nullptr || pm->num_insignia <= 0 || entry.bitmap < 0) {
            continue;
        }

        g3_push_instance_matrix4(&entry.transform);

        material mat;
        mat.set_texture_map(TM_BASE, entry.bitmap);
        const bool additive = bm_get_type(entry.bitmap) == BM_TYPE_PCX || !bm_has_alpha_channel(entry.bitmap);
        mat.set_blend_mode(additive ? BLEND_ADDITIVE : BLEND_ALPHA);
        mat.set_depth_mode(DEPTH_READ);
        mat.set_cull_mode(false);
        if (additive) {
            mat.set_color(0.65f, 0.65f, 0.65f, 1.0f);
        } else {
            mat.set_color(1.0f, 1.0f, 1.0f, 0.65f);
        }
        if (entry.clip) {
            mat.set_clip_plane(entry.clip_normal, entry.clip_position);
        }

        for (int i = 0; i < pm->num_insignia; ++i) {
            const insignia& ins = pm->insignia[i];
            if (ins.detail_level != entry.detail_level) {
                continue;
            }
            for (int f = 0; f < ins.num_faces; ++f) {
                view_vertex verts[3] = {};
                for (int k = 0; k < 3; ++k) {
                    const int vi = ins.faces[f][k];
                    vec3d point;
                    vm_vec_add(&point, &ins.vertices[vi], &ins.offset);
                    verts[k].world = point;
                    verts[k].u = ins.u[f][k];
                    verts[k].v = ins.v[f][k];
                    light_apply_rgb(&verts[k].r, &verts[k].g, &verts[k].b, &ins.vertices[vi], &ins.normals[f], 1.5f);
                    verts[k].a = 255;
                }
                g3_draw_single_triangle(&mat, &verts[0], &verts[1], &verts[2]);
            }
        }

        g3_pop_instance(true);
    }
}

void model_draw_queue::render_outlines()
{
    gr_reset_render_states();
    for (const outline_draw& entry : m_outlines) {
        if (entry.n_verts <= 0 || entry.vert_array == nullptr) {
            continue;
        }
        g3_push_instance_matrix4(&entry.transform);

        vertex_layout layout;
        layout.add_component(FORMAT_POSITION3, sizeof(view_vertex), 0);
        const std::size_t offset =
            gr_immediate_buffer_add(sizeof(view_vertex) * static_cast<std::size_t>(entry.n_verts), entry.vert_array);

        material mat;
        mat.set_depth_mode(DEPTH_READ);
        mat.set_blend_mode(BLEND_ALPHA);
        const float alpha = entry.clr.is_alphacolor ? entry.clr.alpha / 255.0f : 1.0f;
        mat.set_color(entry.clr.red / 255.0f, entry.clr.green / 255.0f, entry.clr.blue / 255.0f, alpha);

        gr_render_primitives(&mat, PRIM_TYPE_LINES, &layout, 0, entry.n_verts, gr_immediate_buffer_handle, offset);

        g3_pop_instance(true);
    }
}

void model_draw_queue::render_arcs()
{
    const int mode = gr_set_depth_mode(DEPTH_WRITE);
    std::vector<vec3d> points;
    for (const arc_effect& arc : m_arcs) {
        g3_push_instance_matrix4(&arc.transform);
        points.clear();
        points.push_back(arc.v1);
        arc_segments(points, arc.v1, arc.v2, 0);
        g3_draw_rod(static_cast<int>(points.size()), points.data(), arc.width, &arc.primary);
        if (arc.has_secondary) {
            g3_draw_rod(static_cast<int>(points.size()), points.data(), arc.width * 0.33f, &arc.secondary);
        }
        g3_pop_instance(true);
    }
    gr_set_depth_mode(mode);
}

// ---- Batched transforms ----

void model_draw_queue::start_model_batch(int n_models)
{
    batched_transforms& batched = Batched_transforms();
    batched.first_slot = static_cast<int>(batched.matrices.size());
    // A submodel the walk does not reach (blown off, hidden by its look-at
    // conditions) keeps a zero transform, which draws nothing, instead of
    // standing untransformed at the origin of the world.
    batched.matrices.insert(batched.matrices.end(), static_cast<std::size_t>(std::max(n_models, 0)),
        vmd_zero_matrix4);
}

void model_draw_queue::set_submodel_transform(const matrix4& transform, int submodel)
{
    batched_transforms& batched = Batched_transforms();
    const std::size_t slot = static_cast<std::size_t>(batched.first_slot + submodel);
    Assertion(submodel >= 0 && slot < batched.matrices.size(), "Submodel transform outside its model's batch!");
    if (submodel >= 0 && slot < batched.matrices.size()) {
        batched.matrices[slot] = transform;
    }
}

void model_draw_queue::set_submodel_transform_scaled(const matrix4& transform, const vec3d& scale, int submodel)
{
    // The axes are scaled; the position column stays as it is.
    matrix4 scaled = transform;
    gr_scale_matrix4_axes(&scaled, &scale);
    set_submodel_transform(scaled, submodel);
}
