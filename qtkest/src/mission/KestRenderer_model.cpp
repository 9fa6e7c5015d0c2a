// A ship's class model drawn for the editor's view, with the view's model
// switches and the outline colour, alone or in the object pass's batch.
#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"
#include "mission/KestRenderer_p.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/poly_list.h"
#include "lighting/lighting.h"
#include "math/vecmat.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "model/modelrender.h"
#include "object/object.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace mvo {
namespace kest {

unsigned int KestRenderer::modelFlags(const view_settings_t& settings, int outline, unsigned int* debugFlags)
{
    unsigned int flags = 0;
    *debugFlags = 0;
    if (!settings.show_ship_models) {
        flags |= MR_NO_POLYGONS;
    }
    if (settings.show_dock_points) {
        *debugFlags |= MR_DEBUG_BAY_PATHS;
    }
    if (settings.show_paths) {
        *debugFlags |= MR_DEBUG_PATHS;
    }
    if (!settings.lighting_from_suns) {
        flags |= MR_NO_LIGHTING;
    }
    if (settings.always_show_submodels) {
        flags |= MR_ALL_SUBMODELS;
    }
    if (outline != 0) {
        flags |= MR_COLORED_WIREFRAME;
    }

    return flags;
}

namespace {

void make_ship_params(model_draw_params* params, int objnum, const view_settings_t& settings, int outline,
    const std::vector<int>& textures)
{
    unsigned int debugFlags = 0;
    const unsigned int flags = KestRenderer::modelFlags(settings, outline, &debugFlags);
    model_draw_params_init(params);
    params->set_flags(flags);
    params->set_debug_flags(debugFlags);
    params->set_object_number(objnum);
    params->set_color(std::clamp(outline >> 16, 0, 255), (outline >> 8) & 0xFF, outline & 0xFF);
    if (!textures.empty()) {
        params->set_replacement_textures(textures.data());
    }
}

// The distance from the model's origin that none of its geometry passes,
// however its submodels turn: along each submodel's chain of offsets to its
// farthest vertex. Negative when the model gives no finite answer.
float model_reach(const polygon_model* pm)
{
    float reach = pm->radius;
    for (int i = 0; i < pm->n_models; ++i) {
        const submodel_def& sm = pm->submodel[static_cast<std::size_t>(i)];
        float farthest = sm.radius;
        for (const vertex_buffer* buffer : {&sm.buffer, &sm.transparent_buffer}) {
            const poly_list* list = buffer->model_list.get();
            if (list == nullptr || !list->vert) {
                continue;
            }
            for (int v = 0; v < list->n_verts; ++v) {
                farthest = std::max(farthest, vm_vec_mag(&list->vert[v].world));
            }
        }
        float chain = 0.0f;
        int depth = 0;
        for (int j = i; j >= 0 && j < pm->n_models && depth <= pm->n_models; j = pm->submodel[static_cast<std::size_t>(j)].parent) {
            chain += vm_vec_mag(&pm->submodel[static_cast<std::size_t>(j)].offset);
            ++depth;
        }
        reach = std::max(reach, chain + farthest);
    }
    return std::isfinite(reach) ? reach : -1.0f;
}

bool has_arcs(int objnum)
{
    const int instance = object_get_model_instance(&Objects[objnum]);
    const polygon_model_instance* pmi = instance >= 0 ? model_instance_get(instance) : nullptr;
    if (pmi == nullptr || pmi->submodel == nullptr) {
        return false;
    }
    const polygon_model* pm = model_get_by_id(pmi->model_num);
    const int n = pm != nullptr ? pm->n_models : 0;
    for (int i = 0; i < n; ++i) {
        if (pmi->submodel[i].num_arcs > 0) {
            return true;
        }
    }
    return false;
}

} // namespace

void draw_ship_model(int model, int objnum, const view_settings_t& settings, int outline,
    const std::vector<int>& textures)
{
    if (model < 0) {
        return;
    }
    model_refresh_texture_frames(model);
    model_draw_params params;
    make_ship_params(&params, objnum, settings, outline, textures);
    const object& objp = Objects[objnum];
    model_draw_now(model, &objp.orient, &objp.pos, &params);
}

// ---- Rectangles of the screen ----

bool screen_rect::overlaps(const screen_rect& other) const
{
    if (everywhere || other.everywhere) {
        return true;
    }
    return x0 <= other.x1 + Margin && other.x0 <= x1 + Margin && y0 <= other.y1 + Margin &&
           other.y0 <= y1 + Margin;
}

bool screen_rect::finite() const
{
    return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
}

void ScreenRectGrid::reset(float width, float height)
{
    clear();
    const int columns = std::max(1, static_cast<int>(std::ceil(std::min(width, 65536.0f) / Cell))) + 2;
    const int rows = std::max(1, static_cast<int>(std::ceil(std::min(height, 65536.0f) / Cell))) + 2;
    // The cells keep their room from frame to frame while the screen keeps
    // its size.
    if (columns != m_columns || rows != m_rows || m_cells.empty()) {
        m_columns = columns;
        m_rows = rows;
        m_cells.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), {});
    }
}

void ScreenRectGrid::clear()
{
    for (const std::size_t cell : m_used) {
        m_cells[cell].clear();
    }
    m_used.clear();
    m_rects.clear();
    m_everywhere = false;
}

void ScreenRectGrid::add(screen_rect r)
{
    if (!r.finite()) {
        r.everywhere = true;
    }
    const int index = static_cast<int>(m_rects.size());
    m_rects.push_back(r);
    if (r.everywhere) {
        m_everywhere = true;
        return;
    }
    visit(r, [&](std::size_t cell) {
        std::vector<int>& list = m_cells[cell];
        if (list.empty()) {
            m_used.push_back(cell);
        }
        list.push_back(index);
        return false;
    });
}

bool ScreenRectGrid::overlaps(const screen_rect& r) const
{
    if (m_rects.empty()) {
        return false;
    }
    if (r.everywhere || m_everywhere || !r.finite()) {
        return true;
    }
    return visit(r, [&](std::size_t cell) {
        for (const int index : m_cells[cell]) {
            if (r.overlaps(m_rects[static_cast<std::size_t>(index)])) {
                return true;
            }
        }
        return false;
    });
}

bool ScreenRectGrid::overlapsAny(const screen_rect& r) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const screen_rect& o) {
        return !r.finite() || !o.finite() || r.overlaps(o);
    });
}

int ScreenRectGrid::cellOf(float v, int count) const
{
    const float c = std::floor(v / Cell) + 1.0f;
    return static_cast<int>(std::clamp(c, 0.0f, static_cast<float>(count - 1)));
}

// ---- The object pass's batch ----

struct ModelBatch::Run {
    bool collecting = false;
    model_draw_queue queue;
    bool queued = false; // queue holds this run's models
    std::size_t lights = 0;
    matrix4 view = vmd_identity_matrix4;
    matrix4 projection = vmd_identity_matrix4;
    matrix4 view_projection = vmd_identity_matrix4;
    bool perspective = false; // projection is a frustum's
    float view_scale = 1.0f;  // at least the most view stretches a length
    float half_width = 0.0f;
    float half_height = 0.0f;
    // What waits: the models' balls and the overlays' ends.
    ScreenRectGrid waiting;
    std::vector<std::function<void()>> overlays;
    std::map<int, float> reaches; // by model id, for this pass

    // The projection of the points on the screen: all of it when one of
    // them lies on or behind the near plane (or is not a number).
    screen_rect project(const vec3d* points, int count) const
    {
        screen_rect r;
        r.everywhere = false;
        r.x0 = r.y0 = INFINITY;
        r.x1 = r.y1 = -INFINITY;
        for (int i = 0; i < count; ++i) {
            float clip[4];
            for (int row = 0; row < 4; ++row) {
                clip[row] = view_projection.a2d[0][row] * points[i].x + view_projection.a2d[1][row] * points[i].y +
                            view_projection.a2d[2][row] * points[i].z + view_projection.a2d[3][row];
            }
            // The near plane lies at w = 1; a little nearer still counts
            // as behind.
            if (!(clip[3] > 0.5f) || !std::isfinite(clip[0]) || !std::isfinite(clip[1])) {
                return screen_rect();
            }
            const float x = (clip[0] / clip[3] + 1.0f) * half_width;
            const float y = (clip[1] / clip[3] + 1.0f) * half_height;
            r.x0 = std::min(r.x0, x);
            r.x1 = std::max(r.x1, x);
            r.y0 = std::min(r.y0, y);
            r.y1 = std::max(r.y1, y);
        }
        return count > 0 ? r : screen_rect();
    }

    // The projection of the ball the model's geometry stays in at pos.
    screen_rect project_model(int model, const vec3d& pos)
    {
        auto found = reaches.find(model);
        if (found == reaches.end()) {
            const polygon_model* pm = model_get_by_id(model);
            found = reaches.emplace(model, pm != nullptr ? model_reach(pm) : -1.0f).first;
        }
        const float reach = found->second;
        if (reach < 0.0f) {
            return screen_rect();
        }
        if (perspective) {
            return project_ball(pos, reach);
        }
        // Any other projection: through the corners of the cube around it.
        vec3d corners[8];
        for (int i = 0; i < 8; ++i) {
            corners[i] = {{{pos.x + ((i & 1) ? reach : -reach), pos.y + ((i & 2) ? reach : -reach),
                pos.z + ((i & 4) ? reach : -reach)}}};
        }
        return project(corners, 8);
    }

    // A ball's projection through a perspective projection of the form
    // gr_make_frustum_matrix makes: on each axis, between the two planes
    // through the eye that touch it.
    screen_rect project_ball(const vec3d& centre, float radius) const
    {
        float eye[3];
        for (int row = 0; row < 3; ++row) {
            eye[row] = view.a2d[0][row] * centre.x + view.a2d[1][row] * centre.y + view.a2d[2][row] * centre.z +
                       view.a2d[3][row];
        }
        const float r = radius * view_scale;
        const float d = -eye[2]; // the eye looks down -z
        if (!(d - r > 0.5f) || !std::isfinite(eye[0]) || !std::isfinite(eye[1])) {
            return screen_rect();
        }
        const float q = d * d - r * r;
        const auto extent = [&](float e, float scale, float shift, float half, float* lo, float* hi) {
            const float root = r * std::sqrt(e * e + q);
            const float a = scale * (e * d - root) / q - shift;
            const float b = scale * (e * d + root) / q - shift;
            *lo = (std::min(a, b) + 1.0f) * half;
            *hi = (std::max(a, b) + 1.0f) * half;
        };
        screen_rect rect;
        rect.everywhere = false;
        extent(eye[0], projection.a1d[0], projection.a1d[8], half_width, &rect.x0, &rect.x1);
        extent(eye[1], projection.a1d[5], projection.a1d[9], half_height, &rect.y0, &rect.y1);
        return rect;
    }
};

ModelBatch::ModelBatch() : m_run(std::make_unique<Run>()) {}

ModelBatch::~ModelBatch() = default;

void ModelBatch::begin()
{
    flush();
    Run& run = *m_run;
    run.collecting = true;
    run.reaches.clear();
    run.view = gr_view_matrix;
    run.projection = gr_proj_matrix;
    vm_matrix4_multiply(&run.view_projection, &gr_proj_matrix, &gr_view_matrix);
    const float* p = gr_proj_matrix.a1d;
    run.perspective = p[1] == 0.0f && p[2] == 0.0f && p[3] == 0.0f && p[4] == 0.0f && p[6] == 0.0f &&
                      p[7] == 0.0f && p[11] == -1.0f && p[12] == 0.0f && p[13] == 0.0f && p[15] == 0.0f &&
                      p[0] != 0.0f && p[5] != 0.0f;
    // A turn changes no length (up to rounding); otherwise the sum of the
    // squares bounds the stretch.
    float squares = 0.0f;
    bool turn = true;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const vec4& a = gr_view_matrix.vec[i];
            const vec4& b = gr_view_matrix.vec[j];
            const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
            turn = turn && std::abs(dot - (i == j ? 1.0f : 0.0f)) < 1e-3f;
            squares += i == j ? dot : 0.0f;
        }
    }
    run.view_scale = turn ? 1.002f : std::sqrt(squares);
    run.half_width = 0.5f * static_cast<float>(gr_screen.clip_width);
    run.half_height = 0.5f * static_cast<float>(gr_screen.clip_height);
    run.waiting.reset(2.0f * run.half_width, 2.0f * run.half_height);
}

void ModelBatch::end()
{
    flush();
    m_run->collecting = false;
}

bool ModelBatch::collecting() const
{
    return m_run->collecting;
}

void ModelBatch::addShip(int model, int objnum, const view_settings_t& settings, int outline,
    const std::vector<int>& textures)
{
    Run& run = *m_run;
    if (model < 0) {
        return;
    }
    unsigned int debugFlags = 0;
    KestRenderer::modelFlags(settings, outline, &debugFlags);
    if (!run.collecting || debugFlags != 0 || has_arcs(objnum)) {
        // Debug drawing and arcs reach beyond the model's ball.
        flush();
        draw_ship_model(model, objnum, settings, outline, textures);
        return;
    }

    const object& objp = Objects[objnum];
    const screen_rect rect = run.project_model(model, objp.pos);
    if (run.waiting.overlaps(rect)) {
        flush();
    }
    if (!run.queued) {
        run.queue.init();
        run.queued = true;
        run.lights = Active_lights.size();
    }
    model_refresh_texture_frames(model);
    model_draw_params params;
    make_ship_params(&params, objnum, settings, outline, textures);
    model_queue(&params, &run.queue, model, -1, &objp.orient, &objp.pos);
    run.waiting.add(rect);
    // A model that added lights (its glow points) lights those after it,
    // which must then copy the lights anew.
    if (Active_lights.size() != run.lights) {
        flush();
    }
}

void ModelBatch::addOverlay(const vec3d* points, int count, std::function<void()> draw)
{
    Run& run = *m_run;
    if (!run.queued) {
        draw();
        return;
    }
    run.waiting.add(run.project(points, count));
    run.overlays.push_back(std::move(draw));
}

void ModelBatch::flush()
{
    Run& run = *m_run;
    if (run.queued) {
        model_render_queue_now(&run.queue);
        run.queue.reset();
        run.queued = false;
    }
    for (const std::function<void()>& draw : run.overlays) {
        draw();
    }
    run.waiting.clear();
    run.overlays.clear();
}

} // namespace kest
} // namespace mvo
