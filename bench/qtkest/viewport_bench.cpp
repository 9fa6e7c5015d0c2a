// One frame of the editor's 3D view with 400 and with 1,000 ships of the
// sample class, drawn through the OpenGL back end into a hidden SDL window
// (run it under Xvfb with Mesa; grid and compass off, the frame not
// presented), against a minimal OpenGL program that draws the same triangles
// on the same context with one flat shader and one draw call, without depth
// test or blending (the ships do not overlap). Reported: both frame times
// (each ended by glFinish), their ratio and the median of the frames' own
// ratios, the drawing thread's processor time of each (steadier than the
// clock on a busy machine; with LP_NUM_THREADS=0 it holds the rasterising
// too), the draw calls each frame makes, and the draw calls, lit pixels and
// median ratio of the view drawing every ship model at its turn.
//
// A mission holds at most 400 ships, so the 1,000-ship frame draws the view's
// frame of the 400 and then the view's ships again, moved into two layers
// below them (400 and 200 ships), through the view's own object drawing.
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"

#include "gl_testing.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/poly_list.h"
#include "graphics/software/FontManager.h"
#include "graphics/light/light.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"
#include "graphics/vertex_layout.h"
#include "iff_defs/iff_defs.h"
#include "lighting/lighting.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/model_collide.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "render/3d.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kgl;

constexpr int View_ships = 400; // the most ships a mission holds
constexpr int Width = 1024;
constexpr int Height = 768;

// Where ship i of a frame stands: the first 400 in a 20 x 20 square, 40
// apart; further layers lower down, moved half the spacing aside.
vec3d ship_position(int i)
{
    const int layer = i / View_ships;
    const int k = i % View_ships;
    const float dx = layer > 0 ? 20.0f : 0.0f;
    const float dz = layer == 1 ? 20.0f : 0.0f;
    return {{{static_cast<float>(k % 20 - 10) * 40.0f + dx, -60.0f * static_cast<float>(layer),
        static_cast<float>(k / 20 - 10) * 40.0f + dz}}};
}

// Draw calls made through the loaded entry points, counted by wrappers put
// in their place.
long long Draw_calls = 0;

#define BENCH_COUNTING_WRAPPER(type, name) \
    type Real_##name = nullptr; \
    template <typename... Args> \
    void counting_##name(Args... args) \
    { \
        ++Draw_calls; \
        Real_##name(args...); \
    }
BENCH_COUNTING_WRAPPER(PFNGLDRAWARRAYSPROC, glDrawArrays)
BENCH_COUNTING_WRAPPER(PFNGLDRAWELEMENTSPROC, glDrawElements)
BENCH_COUNTING_WRAPPER(PFNGLDRAWRANGEELEMENTSPROC, glDrawRangeElements)
BENCH_COUNTING_WRAPPER(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced)
BENCH_COUNTING_WRAPPER(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)
BENCH_COUNTING_WRAPPER(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex)
BENCH_COUNTING_WRAPPER(PFNGLDRAWRANGEELEMENTSBASEVERTEXPROC, glDrawRangeElementsBaseVertex)
BENCH_COUNTING_WRAPPER(PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC, glDrawElementsInstancedBaseVertex)
#undef BENCH_COUNTING_WRAPPER

void count_draw_calls()
{
#define BENCH_SWAP(name) \
    if (Real_##name == nullptr && name != nullptr) { \
        Real_##name = name; \
        name = counting_##name; \
    }
    BENCH_SWAP(glDrawArrays)
    BENCH_SWAP(glDrawElements)
    BENCH_SWAP(glDrawRangeElements)
    BENCH_SWAP(glDrawArraysInstanced)
    BENCH_SWAP(glDrawElementsInstanced)
    BENCH_SWAP(glDrawElementsBaseVertex)
    BENCH_SWAP(glDrawRangeElementsBaseVertex)
    BENCH_SWAP(glDrawElementsInstancedBaseVertex)
#undef BENCH_SWAP
}

double thread_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Whether the submodel belongs to the model's first detail level.
bool in_first_detail(const polygon_model* pm, int submodel)
{
    for (int i = submodel; i >= 0; i = pm->submodel[i].parent) {
        if (i == pm->detail[0]) {
            return true;
        }
    }
    return false;
}

// A flat-shaded triangle list of world positions, drawn with one call.
class plain_triangles {
public:
    explicit plain_triangles(const std::vector<float>& positions)
        : m_vertices(static_cast<GLsizei>(positions.size() / 3))
    {
        const char* vs = "#version 150\nin vec3 pos;\nuniform mat4 mvp;\n"
                         "void main() { gl_Position = mvp * vec4(pos, 1.0); }\n";
        const char* fs = "#version 150\nout vec4 colour;\nvoid main() { colour = vec4(0.6, 0.6, 0.6, 1.0); }\n";
        m_program = glCreateProgram();
        for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(m_program, shader);
            glDeleteShader(shader);
        }
        glBindAttribLocation(m_program, 0, "pos");
        glLinkProgram(m_program);
        m_mvp = glGetUniformLocation(m_program, "mvp");

        const state saved = save();
        glGenVertexArrays(1, &m_vao);
        glBindVertexArray(m_vao);
        glGenBuffers(1, &m_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)), positions.data(),
            GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        restore(saved);
    }
    ~plain_triangles()
    {
        glDeleteBuffers(1, &m_vbo);
        glDeleteVertexArrays(1, &m_vao);
        glDeleteProgram(m_program);
    }

    // One frame: clear, draw, finish, with its own depth and blending
    // switches (not whatever the view left). The back end's bindings and
    // switches are put back, as its state cache expects them.
    void draw(const matrix4& mvp)
    {
        const state saved = save();
        glViewport(0, 0, Width, Height);
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(m_program);
        glUniformMatrix4fv(m_mvp, 1, GL_FALSE, mvp.a1d);
        glBindVertexArray(m_vao);
        glDrawArrays(GL_TRIANGLES, 0, m_vertices);
        glFinish();
        restore(saved);
    }

    GLsizei triangles() const { return m_vertices / 3; }

private:
    struct state {
        GLint program, vao, buffer, depth_func;
        GLboolean depth_test, depth_mask, blend;
    };
    static state save()
    {
        state s{};
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.buffer);
        glGetIntegerv(GL_DEPTH_FUNC, &s.depth_func);
        s.depth_test = glIsEnabled(GL_DEPTH_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depth_mask);
        s.blend = glIsEnabled(GL_BLEND);
        return s;
    }
    static void restore(const state& s)
    {
        glUseProgram(static_cast<GLuint>(s.program));
        glBindVertexArray(static_cast<GLuint>(s.vao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s.buffer));
        glDepthFunc(static_cast<GLenum>(s.depth_func));
        glDepthMask(s.depth_mask);
        (s.depth_test ? glEnable : glDisable)(GL_DEPTH_TEST);
        (s.blend ? glEnable : glDisable)(GL_BLEND);
    }

    GLsizei m_vertices;
    GLuint m_program = 0;
    GLint m_mvp = -1;
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
};

// The sample data, OpenGL on a hidden window, the tables, and an editor with
// 400 ships in a 20 x 20 square seen from above; built once per process.
class bench_world {
public:
    bench_world()
    {
        m_root = fs::temp_directory_path() / ("kest_viewport_bench_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "game");
        fs::copy(fs::path(KEST_SAMPLE_DIR) / "data", m_root / "game" / "data", fs::copy_options::recursive);
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        Cmdline_noninteractive = true;
        Cmdline_noparseerrors = true;
        Kest_running = true;

        cfile_initialise((m_root / "game" / "qtkest.exe").c_str());
        screen = std::make_unique<kest::testing::GlScreen>(Width, Height);
        count_draw_calls();
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        gi.reset_viewport_projection = gr_reset_viewport_projection;
        bm_set_graphics_interface(gi);
        bm_init();
        gr_heap_init();
        gr_init_lighting();
        graphics::paths::PathRenderer::init();
        game_settings_init();
        lcl_startup();
        Xstr_inited = true;
        font::fonts_init();
        iff_table_read();
        species_init();
        armor_tables_load();
        particle::ParticleManager::init();
        weapon_init();
        ship_init();

        // Neither side presents its frame; both end with glFinish.
        gr_screen.op_present_frame = [] {};

        editor = std::make_unique<mvo::kest::Editor>();
        view = editor->createEditorViewport(nullptr);
        cls = ship_info_lookup("Fixture Wedge");
        for (int i = 0; i < View_ships && cls >= 0; ++i) {
            const vec3d pos = ship_position(i);
            const int objnum = editor->createShip(&vmd_identity_matrix, &pos, cls);
            if (objnum >= 0) {
                ship_objects.push_back(&Objects[objnum]);
            }
        }
        obj_commit_created_objects();
        view->view_settings.show_ship_info = false;
        view->camera_pos = {{{0.0f, 1100.0f, -20.0f}}};
        const vec3d down = {{{0.0f, -1.0f, 0.0f}}};
        const vec3d forward = {{{0.0f, 0.0f, 1.0f}}};
        vm_vector_2_matrix(&view->camera_orient, &down, &forward);
        view->eye_pos = view->camera_pos;
        view->eye_orient = view->camera_orient;

        matrix4 proj;
        matrix4 viewm;
        const float near_dist = 1.0f;
        const float ymax = near_dist * std::tan(0.6771878f * 0.5f);
        const float xmax = ymax * static_cast<float>(Width) / static_cast<float>(Height);
        gr_make_frustum_matrix(&proj, -xmax, xmax, -ymax, ymax, near_dist, 300000.0f);
        gr_make_view_matrix(&viewm, &view->eye_pos, &view->eye_orient);
        vm_matrix4_multiply(&mvp, &proj, &viewm);
    }
    ~bench_world()
    {
        if (g3_open_frames() > 0) {
            g3_finish_frame();
        }
        plain.clear();
        editor.reset();
        model_unload_all();
        lights_clear_frame();
        gr_reset_renderer_lights();
        gr_heap_shutdown();
        graphics::paths::PathRenderer::shutdown();
        font::fonts_close();
        if (bm_inited) {
            bm_close();
        }
        uniform_buffer_manager.reset();
        screen.reset();
        cfile_shutdown();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // The plain program's triangles of the first count ships, made once.
    plain_triangles& plain_for(int count)
    {
        std::unique_ptr<plain_triangles>& entry = plain[count];
        if (entry) {
            return *entry;
        }
        std::vector<float> positions;
        if (cls >= 0 && Ship_info[cls].model_num >= 0) {
            const polygon_model* pm = model_get_by_id(Ship_info[cls].model_num);
            for (int i = 0; i < count; ++i) {
                const vec3d pos = ship_position(i);
                for (int sm = 0; sm < static_cast<int>(pm->submodel.size()); ++sm) {
                    const vertex_buffer& buffer = pm->submodel[sm].buffer;
                    if (!in_first_detail(pm, sm) || !buffer.model_list) {
                        continue;
                    }
                    for (const buffer_data& part : buffer.tex_buf) {
                        for (uint index : part.index) {
                            vec3d world;
                            model_local_point_to_world_static(&world, &buffer.model_list->vert[index].world, pm, sm,
                                &vmd_identity_matrix, &pos);
                            positions.insert(positions.end(), {world.x, world.y, world.z});
                        }
                    }
                }
            }
        }
        entry = std::make_unique<plain_triangles>(positions);
        return *entry;
    }

    // The view's frame of its ships, then the further layers drawn by the
    // view's object drawing in the frame it leaves open.
    void draw_view(int count)
    {
        bool on = false;
        object* objp = nullptr;
        ship_subsys* subsys = nullptr;
        view->renderer->drawFrame(-1, {on, objp, subsys}, false, {});
        const int held = static_cast<int>(ship_objects.size());
        if (count > held) {
            // The frame the view leaves open, with depth testing as its own
            // pass has it.
            g3_finish_frame();
            g3_begin_frame(true);
        }
        for (int first = held; first < count; first += held) {
            for (int k = 0; k < held; ++k) {
                object* ship_obj = ship_objects[static_cast<std::size_t>(k)];
                ship_obj->pos = ship_position(first + k);
                ship_obj->flags.set(Object::Object_Flags::Hidden, first + k >= count);
            }
            view->renderer->drawObjects(-1);
        }
        if (count > held) {
            for (int k = 0; k < held; ++k) {
                object* ship_obj = ship_objects[static_cast<std::size_t>(k)];
                ship_obj->pos = ship_position(k);
                ship_obj->flags.remove(Object::Object_Flags::Hidden);
            }
        }
        glFinish();
    }

    std::unique_ptr<kest::testing::GlScreen> screen;
    std::unique_ptr<mvo::kest::Editor> editor;
    EditorViewport* view = nullptr;
    std::map<int, std::unique_ptr<plain_triangles>> plain;
    matrix4 mvp;
    int cls = -1;
    std::vector<object*> ship_objects;

private:
    fs::path m_root;
};

// Pixels of the back buffer that are not black: both drawings should cover
// about the same area.
double lit_pixels()
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(Width) * Height * 4);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    double lit = 0.0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0 ? 1.0 : 0.0;
    }
    return lit;
}

bench_world& bench_start()
{
    static bench_world world;
    return world;
}

// Each iteration draws one frame of each with the argument's number of
// ships; the counters give their mean times in milliseconds, the view's time
// over the plain program's, the drawing thread's processor time of each, and
// the pixels each covered once (a check that both draw the same ships).
void BM_ViewportAgainstPlainGL(benchmark::State& state)
{
    bench_world& world = bench_start();
    const int count = static_cast<int>(state.range(0));
    if (static_cast<int>(world.ship_objects.size()) != View_ships || world.plain_for(count).triangles() == 0) {
        state.SkipWithError("the ships or their triangles could not be made");
        return;
    }
    plain_triangles& plain = world.plain_for(count);
    // The view without grid and compass, so that both cover only the ships.
    auto& settings = world.view->view_settings;
    settings.show_grid = false;
    settings.show_compass = false;
    settings.show_grid_positions = false;
    world.draw_view(count);
    state.counters["view_pixels"] = lit_pixels();
    plain.draw(world.mvp);
    state.counters["plain_gl_pixels"] = lit_pixels();

    Draw_calls = 0;
    world.draw_view(count);
    state.counters["view_draw_calls"] = static_cast<double>(Draw_calls);
    Draw_calls = 0;
    plain.draw(world.mvp);
    state.counters["plain_gl_draw_calls"] = static_cast<double>(Draw_calls);

    // The view drawing every ship model at its turn, as before the object
    // pass drew them together: a few frames beside as many plain ones.
    world.view->renderer->setModelBatching(false);
    Draw_calls = 0;
    world.draw_view(count);
    state.counters["one_by_one_draw_calls"] = static_cast<double>(Draw_calls);
    state.counters["one_by_one_pixels"] = lit_pixels();
    {
        std::vector<double> ratios;
        for (int i = 0; i < 9; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            world.draw_view(count);
            const auto t1 = std::chrono::steady_clock::now();
            plain.draw(world.mvp);
            const auto t2 = std::chrono::steady_clock::now();
            ratios.push_back(std::chrono::duration<double>(t1 - t0).count() /
                             std::max(1e-9, std::chrono::duration<double>(t2 - t1).count()));
        }
        std::nth_element(ratios.begin(), ratios.begin() + 4, ratios.end());
        state.counters["one_by_one_ratio_median"] = ratios[4];
    }
    world.view->renderer->setModelBatching(true);

    using clock = std::chrono::steady_clock;
    double view_seconds = 0.0;
    double plain_seconds = 0.0;
    double view_cpu = 0.0;
    double plain_cpu = 0.0;
    // Each frame's ratio too: its median shrugs off the frames another
    // process's burst slowed on one side only.
    std::vector<double> ratios;
    for (auto _ : state) {
        const double c0 = thread_seconds();
        const auto t0 = clock::now();
        world.draw_view(count);
        const auto t1 = clock::now();
        const double c1 = thread_seconds();
        plain.draw(world.mvp);
        const auto t2 = clock::now();
        const double c2 = thread_seconds();
        view_seconds += std::chrono::duration<double>(t1 - t0).count();
        plain_seconds += std::chrono::duration<double>(t2 - t1).count();
        view_cpu += c1 - c0;
        plain_cpu += c2 - c1;
        ratios.push_back(std::chrono::duration<double>(t1 - t0).count() /
                         std::max(1e-9, std::chrono::duration<double>(t2 - t1).count()));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["view_ms"] = view_seconds / n * 1000.0;
    state.counters["plain_gl_ms"] = plain_seconds / n * 1000.0;
    state.counters["ratio"] = plain_seconds > 0.0 ? view_seconds / plain_seconds : 0.0;
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
        state.counters["ratio_median"] = ratios[ratios.size() / 2];
    }
    state.counters["view_cpu_ms"] = view_cpu / n * 1000.0;
    state.counters["plain_gl_cpu_ms"] = plain_cpu / n * 1000.0;
    state.counters["triangles"] = static_cast<double>(plain.triangles());
}
BENCHMARK(BM_ViewportAgainstPlainGL)->Arg(View_ships)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
