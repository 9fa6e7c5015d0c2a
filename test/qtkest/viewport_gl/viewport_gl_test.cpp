// A 3D view drawn through the OpenGL back end into a hidden SDL window
// (under Xvfb with Mesa, or EGL without a display), read back pixel by pixel:
// coarse facts of what the designer sees.
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"

#include "game_folder.h"
#include "gl_testing.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/software/FontManager.h"
#include "graphics/light/light.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "lighting/lighting.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "particle/ParticleManager.h"
#include "render/3d.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "species_defs/species_defs.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

using Pixel = std::array<std::uint8_t, 4>;

// The sample data's tables and fonts read once, over a running OpenGL back
// end, for the whole program.
struct World {
    kest::testing::GameFolder folder;
    std::unique_ptr<kest::testing::GlScreen> screen;
};
std::unique_ptr<World> The_world;

class GlWorld : public ::testing::Environment {
public:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        Kest_running = true;
        Cmdline_noninteractive = true;
        Cmdline_noparseerrors = true;
        The_world = std::make_unique<World>();
        fs::copy(fs::path(kest::testing::sample_data_dir()) / "data", fs::path(The_world->folder.path()) / "data",
            fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ASSERT_EQ(The_world->folder.start(), 0);
        The_world->screen = std::make_unique<kest::testing::GlScreen>(WIDTH, HEIGHT);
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
        starfield_init();
    }
    void TearDown() override
    {
        waypoint_clear_all();
        obj_init();
        model_unload_all();
        lights_clear_frame();
        gr_reset_renderer_lights();
        gr_heap_shutdown();
        graphics::paths::PathRenderer::shutdown();
        font::fonts_close();
        if (bm_inited) {
            bm_close();
        }
        bm_set_graphics_interface(bm_graphics_interface());
        uniform_buffer_manager.reset();
        The_world.reset();
    }
};

// Registered before the program's main runs the tests.
::testing::Environment* const Gl_world = ::testing::AddGlobalTestEnvironment(new GlWorld);

vec3d v(float x, float y, float z)
{
    return vec3d{{{x, y, z}}};
}

class ViewportPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        jump_node_clear_all();
        waypoint_clear_all();
        obj_init();
        ships_reset_for_mission();
        view = editor.createEditorViewport(nullptr);
        // The frame is read back from the back buffer, so it is not presented.
        m_present = gr_screen.op_present_frame;
        gr_screen.op_present_frame = [] {};
        gr_screen.op_set_clear_color(0, 0, 0);
        auto& s = view->view_settings;
        s.show_grid = false;
        s.show_grid_positions = false;
        s.show_compass = false;
        s.show_ship_info = false;
        s.show_ship_models = false;
        s.show_distances = false;
        look(v(0, 0, -200), v(0, 0, 1));
    }
    void TearDown() override
    {
        if (g3_open_frames() > 0) {
            g3_finish_frame();
        }
        gr_screen.op_present_frame = m_present;
        waypoint_clear_all();
        obj_init();
        ships_reset_for_mission();
    }

    void look(const vec3d& pos, const vec3d& forward)
    {
        view->camera_pos = pos;
        vm_vector_2_matrix(&view->camera_orient, &forward);
    }
    void draw()
    {
        view->eye_pos = view->camera_pos;
        view->eye_orient = view->camera_orient;
        view->renderer->drawFrame(editor.currentObject, {m_on, m_object, m_subsys}, false, {});
    }
    Pixel pixel(int x, int y) const { return The_world->screen->read_pixel(x, y); }
    static bool near(const Pixel& p, int r, int g, int b, int tolerance = 24)
    {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
    }
    // Pixels of the rectangle that satisfy the test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(const Pixel&)>& test) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += test(pixel(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
    int ship(const vec3d& pos)
    {
        const int obj = editor.createShip(&vmd_identity_matrix, &pos, ship_info_lookup("Fixture Wedge"));
        obj_commit_created_objects();
        return obj;
    }
    int waypoint(const vec3d& pos, int after = -1)
    {
        const int obj = editor.createWaypoint(&pos, after);
        obj_commit_created_objects();
        return obj;
    }
    // Where a world point lands on the screen in the frame left open.
    static std::array<int, 2> screen_of(const vec3d& pos)
    {
        view_vertex p;
        g3_vertex_from_world(&p, &pos);
        g3_vertex_to_screen(&p);
        return {static_cast<int>(p.screen_x), static_cast<int>(p.screen_y)};
    }

    mvo::kest::Editor editor;
    EditorViewport* view = nullptr;

private:
    std::function<void()> m_present;
    bool m_on = false;
    object* m_object = nullptr;
    ship_subsys* m_subsys = nullptr;
};

TEST_F(ViewportPixels, ShipsWithoutModelsAreSpheresInTheirTeamColour)
{
    const int obj = ship(v(0, 0, 0));
    draw();
    const gr_color* c = iff_object_color(Ships[Objects[obj].instance].team, 0, 0, &Objects[obj]);
    const Pixel centre = pixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_TRUE(near(centre, c->red, c->green, c->blue, 40))
        << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
    EXPECT_TRUE(near(pixel(10, HEIGHT / 2), 0, 0, 0, 2));
}

TEST_F(ViewportPixels, AMarkedWaypointIsDrawnInItsDoubledColour)
{
    const int wpt = waypoint(v(0, 0, 0));
    editor.setObjectMarked(wpt);
    editor.selectCurrentObject(-1);
    // The outline colour of a marked object, not of the current one.
    Objects[wpt].flags.set(Object::Object_Flags::Marked);
    draw();
    const Pixel centre = pixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_TRUE(near(centre, 192, 0, 224, 40)) << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
}

TEST_F(ViewportPixels, ShipModelsCoverTheirPlace)
{
    ship(v(0, 0, 0));
    view->view_settings.show_ship_models = true;
    look(v(0, 0, -60), v(0, 0, 1));
    draw();
    const int lit = count(WIDTH / 2 - 20, HEIGHT / 2 - 20, WIDTH / 2 + 20, HEIGHT / 2 + 20,
        [](const Pixel& p) { return p[0] + p[1] + p[2] > 30; });
    EXPECT_GT(lit, 100);
}

TEST_F(ViewportPixels, DrawnSpheresLieWherePickingProjects)
{
    // Spheres go through the drawing transforms, picking and labels through
    // the 3D frame's projection: both must agree in aspect and place. The
    // drawing's field of view is a little narrower (0.677 against 0.698
    // radians), so 130 pixels off the centre a sphere sits about 4 further
    // out.
    const int wpt = waypoint(v(40, 25, 0));
    draw();
    const auto at = screen_of(Objects[wpt].pos);
    int lit_x = 0, lit_y = 0, lit = 0;
    for (int y = at[1] - 30; y < at[1] + 30; ++y) {
        for (int x = at[0] - 30; x < at[0] + 30; ++x) {
            const Pixel p = pixel(x, y);
            if (p[0] + p[1] + p[2] > 60) {
                lit_x += x;
                lit_y += y;
                ++lit;
            }
        }
    }
    ASSERT_GT(lit, 4);
    EXPECT_NEAR(lit_x / lit, at[0], 6);
    EXPECT_NEAR(lit_y / lit, at[1], 6);
}

TEST_F(ViewportPixels, DistanceLinesAreRedWithTheirLabels)
{
    view->view_settings.show_distances = true;
    const int a = ship(v(-100, 0, 0));
    const int b = ship(v(100, 0, 0));
    editor.setObjectMarked(a);
    editor.setObjectMarked(b);
    draw();
    const auto left = screen_of(v(-60, 0, 0));
    EXPECT_TRUE(near(pixel(left[0], left[1]), 255, 0, 0, 40));
    // The label "200.0" sits at the midpoint, below and right of it.
    const auto middle = screen_of(v(0, 0, 0));
    const int white = count(middle[0], middle[1], middle[0] + 40, middle[1] + 16,
        [](const Pixel& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; });
    EXPECT_GT(white, 5);
}

TEST_F(ViewportPixels, TheHoverBoxStartsFourteenPixelsBelowThePoint)
{
    const int wpt = waypoint(v(0, 0, 0));
    view->hover_object = wpt;
    draw();
    const auto at = screen_of(v(0, 0, 0));
    const auto white = [](const Pixel& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    // The white border row, the black inside, and nothing white above it.
    EXPECT_TRUE(white(pixel(at[0] - 6, at[1] + 14)));
    EXPECT_TRUE(near(pixel(at[0] - 4, at[1] + 16), 0, 0, 0, 2));
    EXPECT_FALSE(white(pixel(at[0] - 6, at[1] + 13)));
    EXPECT_EQ(count(at[0] - 8, at[1] - 13, at[0] + 60, at[1] + 13, white), 0);
    // The text is drawn inside the box.
    EXPECT_GT(count(at[0], at[1] + 20, at[0] + 60, at[1] + 34, white), 5);
}

TEST_F(ViewportPixels, GridCompassAndEyePositionAreDrawn)
{
    auto& s = view->view_settings;
    s.show_grid = true;
    s.show_compass = true;
    view->resetCameraAndGrid();
    // Turned a little to the side, so that no two compass axes share a line.
    const vec3d forward = v(0.4f, -0.5f, 0.77f);
    vm_vector_2_matrix(&view->camera_orient, &forward);
    draw();
    const auto grey = [](const Pixel& p) {
        return p[0] == p[1] && p[1] == p[2] && p[0] >= 40 && p[0] <= 140;
    };
    EXPECT_GT(count(0, HEIGHT / 2, WIDTH - 100, HEIGHT, grey), 500);

    // The compass's three axes in the top right square.
    const auto reddish = [](const Pixel& p) { return p[0] > 120 && p[1] < 60 && p[2] < 60; };
    const auto greenish = [](const Pixel& p) { return p[1] > 120 && p[0] < 60 && p[2] < 60; };
    // The axis pointing away from the eye is the dim variant: (20, 20, 159).
    const auto bluish = [](const Pixel& p) { return p[2] > 60 && p[2] > 3 * p[0] && p[2] > 3 * p[1]; };
    EXPECT_GT(count(WIDTH - 100, 0, WIDTH, 100, reddish), 5);
    EXPECT_GT(count(WIDTH - 100, 0, WIDTH, 100, greenish), 5);
    EXPECT_GT(count(WIDTH - 100, 0, WIDTH, 100, bluish), 5);

    // The eye's position in white at the top right.
    const auto white = [](const Pixel& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    EXPECT_GT(count(WIDTH - 200, 0, WIDTH, 16, white), 10);
    s.show_compass = false;
    draw();
    EXPECT_EQ(count(WIDTH - 100, 20, WIDTH, 100, bluish), 0);
}

TEST_F(ViewportPixels, TheMarkingBoxIsDrawnInWhite)
{
    bool on = false;
    object* objp = nullptr;
    ship_subsys* subsys = nullptr;
    view->eye_pos = view->camera_pos;
    view->eye_orient = view->camera_orient;
    view->renderer->drawFrame(-1, {on, objp, subsys}, true, {100, 50, 300, 250});
    // Smoothed lines on pixel edges: grey to white.
    const auto white = [](const Pixel& p) { return p[0] > 90 && p[0] == p[1] && p[1] == p[2]; };
    EXPECT_GE(count(99, 60, 102, 240, white), 180);  // left side
    EXPECT_GE(count(110, 249, 290, 252, white), 180); // bottom side
    EXPECT_EQ(count(120, 70, 280, 230, white), 0);    // nothing inside
}

} // namespace

// The sample mission's sky: its sun where its direction projects, and stars
// around it; with the background off neither.
TEST_F(ViewportPixels, TheSampleMissionShowsItsSunAndStars)
{
    ASSERT_TRUE(editor.loadMission("sample.mv2"));
    ASSERT_FALSE(Suns.empty());
    vec3d dir;
    starfield_get_sun_direction(&dir, 0);
    look(v(0, 0, 0), dir);
    // Only the sky: no ships, starts, waypoints or labels.
    auto& settings = view->view_settings;
    settings.show_ships = false;
    settings.show_player_starts = false;
    settings.show_waypoints = false;
    settings.show_asteroid_field = false;
    auto starlike = [](const Pixel& p) {
        return p[0] >= 60 && std::abs(p[0] - p[1]) < 40 && std::abs(p[1] - p[2]) < 40;
    };
    const int sun_box = 12;
    const int cx = WIDTH / 2;
    const int cy = HEIGHT / 2;

    draw();
    const int sun_pixels = count(cx - sun_box, cy - sun_box, cx + sun_box, cy + sun_box, starlike);
    EXPECT_GT(sun_pixels, sun_box * sun_box);
    // Below the eye position's text.
    const int everywhere = count(0, 20, WIDTH, HEIGHT, starlike);
    EXPECT_GT(everywhere - sun_pixels, 10);

    view->view_settings.show_background = false;
    draw();
    EXPECT_EQ(count(0, 20, WIDTH, HEIGHT, starlike), 0);
    view->view_settings.show_background = true;
    editor.clearMission();
}

// The object pass draws the ship models of a crowd together, ships of one
// class in one draw: random crowds that overlap on the screen, with their
// grid-position markers, outlines of the current and marked ships, waypoints
// among them and the lights on or off, must come out as when every model is
// drawn at its turn.
TEST_F(ViewportPixels, ShipModelsDrawnTogetherGiveThePixelsOfEachDrawnAtItsTurn)
{
    const auto frame = [&](bool together) {
        view->renderer->setModelBatching(together);
        draw();
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
        kgl::glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    std::srand(11);
    const auto random = [](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    };
    for (int crowd = 0; crowd < 4; ++crowd) {
        SCOPED_TRACE(crowd);
        obj_init();
        waypoint_clear_all();
        ships_reset_for_mission();
        std::vector<int> ships;
        const float spread = crowd == 0 ? 300.0f : 90.0f; // apart, then crowded
        for (int i = 0; i < 60; ++i) {
            if (i % 20 == 7) {
                waypoint(v(random(-spread, spread), random(-20, 20), random(-spread, spread)));
            }
            const vec3d heading = v(random(-1, 1), random(-1, 1), random(-1, 1));
            matrix orient;
            vm_vector_2_matrix(&orient, &heading);
            const vec3d pos = v(random(-spread, spread), random(-40, 40), random(-spread, spread));
            ships.push_back(editor.createShip(&orient, &pos, ship_info_lookup("Fixture Wedge")));
            obj_commit_created_objects();
        }
        editor.setObjectMarked(ships[3]);
        editor.selectCurrentObject(ships[5]);
        auto& s = view->view_settings;
        s.show_ship_models = true;
        s.show_grid_positions = true;
        s.show_outlines = crowd == 2;
        s.lighting_from_suns = crowd == 3;
        look(v(random(-50, 50), 260, -420), v(0, -0.5f, 1));

        const auto together = frame(true);
        const auto alone = frame(false);
        int lit = 0;
        int differing = 0;
        for (std::size_t i = 0; i < alone.size(); i += 4) {
            lit += (alone[i] | alone[i + 1] | alone[i + 2]) != 0 ? 1 : 0;
            bool same = true;
            for (std::size_t c = 0; c < 3; ++c) {
                same = same && std::abs(together[i + c] - alone[i + c]) <= 2;
            }
            differing += same ? 0 : 1;
        }
        EXPECT_GT(lit, 2000);
        EXPECT_LE(differing, 4);
    }
}
