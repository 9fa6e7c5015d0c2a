// Models drawn through the OpenGL back end: coarse pixel facts of the
// immediate model draw (silhouettes in the texture colour, lighting, batched
// and unbatched draws, wireframes, winding and culling, large index ranges),
// the deferred lighting pass and the shadow maps.
#include "model/modelrender.h"

#include "gl_draw_fixture.h"
#include "model_fixture.h"

#include "graphics/gr_options.h"
#include "graphics/light/light.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropengldeferred.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltnl.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "lighting/lighting.h"
#include "render/3d.h"
#include "render/batching.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using gl_draw_testing::gl_draw_rgb_near;
using gl_draw_testing::GlDrawEnvironment;
using gl_draw_testing::Pixel;
using modelwriter::Vec3;

namespace {

// The screen is square with its centre at 32. With a 90 degree view, a point x units off the axis
// at distance d lands 32 * x / d pixels from the centre, and the pixel positions in the tests are
// worked out from that, so changing the size means recomputing them.
constexpr int SIZE = 64;
// A field of view of 90 degrees.
constexpr float ZOOM = 1.5707964f / 1.3962634f;

// A turn about the y axis; uvec stays that of the identity. At heading 0 the result is the
// identity, and at pi fvec points along -z, which turns an eye round to look backwards.
matrix facing(float heading)
{
    matrix m = vmd_identity_matrix;
    m.rvec = {{{std::cos(heading), 0.0f, -std::sin(heading)}}};
    m.fvec = {{{std::sin(heading), 0.0f, std::cos(heading)}}};
    return m;
}

struct Colour {
    int r, g, b;
};

Colour texture_colour(const char* name)
{
    const auto c = modelwriter::sample_texture_colour(name);
    return {c[0], c[1], c[2]};
}

// Each channel is compared on its own, so with the default tolerance the three differences may add
// up to 12. The slack absorbs rounding on the way through the renderer.
bool near(const Pixel& p, const Colour& c, int tolerance = 4)
{
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

// The match is exact and relies on the views being cleared to black. A model pixel that is drawn
// pure black would count as clear too.
bool is_clear(const Pixel& p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// A one-quad plate of side 20 at z = 0 facing -z, textured "box".
modelwriter::Model plate_model()
{
    modelwriter::Model model;
    model.textures = {"box"};
    modelwriter::Submodel plate;
    plate.name = "plate";
    plate.add_quad_facing({-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}, {0, 0, -1});
    model.submodels.push_back(plate);
    return model;
}

// Fixture for the drawing tests. SetUp only prepares settings and files; a test adds its own files
// and then calls start(), which brings up the graphics. That gap is why start() is not part of
// SetUp.
class ModelDrawGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals changed here outlive the test, so their old values are kept for TearDown to
        // put back.
        m_noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = true;
        m_post = Gr_post_processing_enabled;
        Gr_post_processing_enabled = false;
        // Every texture is one solid colour, so filtering and texture coordinates cannot alter an
        // unlit pixel, and a pixel's colour tells which texture it came from.
        for (const char* name : {"wedge", "box", "subspacenode"}) {
            env.game().put(std::string("data/maps/") + name + ".png",
                modelwriter::solid_png(modelwriter::sample_texture_colour(name)));
        }
        env.game().put("data/models/box.pof", modelwriter::encode(modelwriter::sample_box()));
        env.game().put("data/models/wedge.pof", modelwriter::encode(modelwriter::sample_wedge()));
        env.game().put("data/models/subspacenode.pof", modelwriter::encode(modelwriter::sample_subspacenode()));
        env.game().put("data/models/plate.pof", modelwriter::encode(plate_model()));
    }

    void TearDown() override
    {
        // A test that returns between begin_view and end_view leaves its frame open. It is closed
        // here first, while the graphics environment is still running.
        if (G3_count > 0) {
            end_view();
        }
        lights_clear_frame();
        gr_reset_renderer_lights();
        // Models and the heap are released before env.stop(), the reverse of start(), where the
        // environment comes up first.
        model_unload_all();
        gr_heap_shutdown();
        env.stop();
        Gr_post_processing_enabled = m_post;
        Cmdline_noninteractive = m_noninteractive;
    }

    void put_model(const std::string& name, const modelwriter::Model& model)
    {
        env.game().put("data/models/" + name, modelwriter::encode(model));
    }

    // A fatal assertion leaves only the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to end the test as well. If the environment fails to start, the heap
    // and the lighting are not set up.
    void start()
    {
        ASSERT_NO_FATAL_FAILURE(env.start(SIZE, SIZE));
        gr_heap_init();
        gr_init_lighting();
    }

    int load(const char* name)
    {
        const int id = model_load_file(name);
        // This cannot be an ASSERT, since those need a function returning void. After a failed
        // load the test goes on with the negative id.
        EXPECT_GE(id, 0) << name;
        return id;
    }

    // Clears colour and depth, so that nothing from an earlier draw in the same test shows
    // through, then opens a frame. Each call needs one end_view, which pops the view transform
    // pushed here.
    void begin_view(const vec3d& eye, const matrix& orient)
    {
        gr_screen.op_set_clear_color(0, 0, 0);
        gr_screen.op_clear();
        gr_screen.op_clear_zbuffer(1);
        g3_begin_frame(true);
        g3_setup_eye(&eye, &orient, ZOOM);
        // This angle is 90 degrees in radians and has to agree with ZOOM, which describes the same
        // view to g3_setup_eye. The near plane is at 1 unit, so anything closer to the eye is cut
        // off.
        gr_set_perspective_projection(1.5707964f, 1.0f, 1.0f, 10000.0f);
        gr_push_view_transform(&eye, &orient);
    }

    void end_view()
    {
        gr_pop_view_transform();
        gr_reset_viewport_projection();
        g3_finish_frame();
    }

    // Draws the model at the origin seen from eye, and reads the screen.
    std::vector<Pixel> draw(int model, unsigned int flags, const vec3d& eye = {{{0.0f, 0.0f, -40.0f}}},
        const matrix& eye_orient = vmd_identity_matrix, const matrix& model_orient = vmd_identity_matrix,
        const gr_color* color = nullptr)
    {
        begin_view(eye, eye_orient);
        model_draw_params params;
        params.set_flags(flags);
        if (color != nullptr) {
            params.set_color(*color);
        }
        model_draw_now(model, &model_orient, &vmd_zero_vector, &params);
        end_view();
        return screen();
    }

    // Copies the screen row by row into SIZE * SIZE = 4096 entries, so images of several draws can
    // be held side by side and compared later.
    std::vector<Pixel> screen()
    {
        std::vector<Pixel> pixels;
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                pixels.push_back(env.pixel(x, y));
            }
        }
        return pixels;
    }

    // Pixel (32, 32) is entry 32 * 64 + 32 = 2080. Nothing checks the range: x = 64 would read the
    // start of the next row. The reference points into the vector, which therefore has to outlive
    // it.
    static const Pixel& at(const std::vector<Pixel>& pixels, int x, int y)
    {
        return pixels[static_cast<std::size_t>(y * SIZE + x)];
    }

    static int count(const std::vector<Pixel>& pixels, const std::function<bool(const Pixel&)>& test)
    {
        int n = 0;
        for (const Pixel& p : pixels) {
            n += test(p) ? 1 : 0;
        }
        return n;
    }

    GlDrawEnvironment env;

private:
    bool m_noninteractive = false;
    bool m_post = false;
};

} // namespace

TEST_F(ModelDrawGl, UnlitModelsFillTheirSilhouettesInTheTextureColour)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int box = load("box.pof");
    // Seen face on from 40 units: the near face spans 32 +- 10.7 pixels.
    const auto pixels = draw(box, MR_NO_LIGHTING);
    // These points lie 8 pixels from the centre or less, inside the 10.7 of the face; the next
    // group lies 14 or more away along at least one axis. Neither comes near enough to an edge for
    // rounding to matter.
    for (const auto& xy : {std::array<int, 2>{32, 32}, {24, 24}, {40, 40}, {24, 40}}) {
        EXPECT_TRUE(near(at(pixels, xy[0], xy[1]), texture_colour("box"))) << xy[0] << "," << xy[1];
    }
    for (const auto& xy : {std::array<int, 2>{18, 32}, {46, 32}, {32, 18}, {32, 46}, {2, 2}}) {
        EXPECT_TRUE(is_clear(at(pixels, xy[0], xy[1]))) << xy[0] << "," << xy[1];
    }
    // Nothing but the two colours.
    EXPECT_EQ(count(pixels, [](const Pixel& p) { return is_clear(p) || near(p, texture_colour("box")); }),
        SIZE * SIZE);

    // The face covers about 17 x 4.3 pixels, some 73 in all, so the floor of 50 leaves room for
    // how its edges fall on the pixel grid.
    const int wedge = load("wedge.pof");
    const auto wedge_pixels = draw(wedge, MR_NO_LIGHTING);
    // The back face, 16 x 4 units, seen from 30 units.
    EXPECT_GT(count(wedge_pixels, [](const Pixel& p) { return near(p, texture_colour("wedge")); }), 50);
    EXPECT_EQ(count(wedge_pixels, [](const Pixel& p) { return is_clear(p) || near(p, texture_colour("wedge")); }),
        SIZE * SIZE);
}

TEST_F(ModelDrawGl, TheFaceTowardADirectionalLightIsBrighter)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int box = load("box.pof");
    // Turned 45 degrees: the left half of the screen shows the face turned
    // towards -x, the right half the face turned towards +x.
    // Light travelling along +x: it comes from the left.
    const vec3d travel = {{{1.0f, 0.0f, 0.0f}}};
    // The light is added before the view is opened, and the draw passes flags of 0 because
    // MR_NO_LIGHTING would leave both faces equally bright.
    light_add_directional(&travel, false, 1.0f, 1.0f, 1.0f, 1.0f);
    const auto pixels = draw(box, 0, {{{0.0f, 0.0f, -40.0f}}}, vmd_identity_matrix, facing(0.7853982f));
    // The two samples lie five pixels either side of the box's vertical edge at the centre.
    // Neither may be black, so the face turned away must still receive some light. The margin of
    // 30 is over the sum of three channels, about 10 each.
    const Pixel& lit = at(pixels, 27, 32);
    const Pixel& dark = at(pixels, 37, 32);
    EXPECT_FALSE(is_clear(lit));
    EXPECT_FALSE(is_clear(dark));
    EXPECT_GT(lit[0] + lit[1] + lit[2], dark[0] + dark[1] + dark[2] + 30);
}

TEST_F(ModelDrawGl, BatchedAndUnbatchedDrawsCoverTheSamePixels)
{
    // The sample wedge with its radar textured "box", to tell it apart.
    modelwriter::Model wedge_model = modelwriter::sample_wedge();
    wedge_model.textures = {"wedge", "box"};
    // Index 1 picks the second entry of the texture list above, "box", while the hull stays with
    // index 0.
    for (modelwriter::Polygon& polygon : wedge_model.submodels[1].polygons) {
        polygon.texture = 1;
    }
    ASSERT_NO_FATAL_FAILURE(put_model("radar.pof", wedge_model));
    ASSERT_NO_FATAL_FAILURE(start());
    const int wedge = load("radar.pof");
    // From above and behind, looking at the radar on the hull.
    // Looking down 35 degrees.
    const vec3d eye = {{{0.0f, 12.0f, -22.0f}}};
    matrix view = vmd_identity_matrix;
    // The numbers are the sine and cosine of 35 degrees. fvec and uvec turn together about the
    // unchanged rvec, so the axes stay at right angles.
    view.fvec = {{{0.0f, -0.5735764f, 0.8191520f}}};
    view.uvec = {{{0.0f, 0.8191520f, 0.5735764f}}};
    const auto batched = draw(wedge, MR_NO_LIGHTING, eye, view);
    const auto unbatched = draw(wedge, MR_NO_LIGHTING | MR_NO_BATCH, eye, view);
    int differing = 0;
    for (std::size_t i = 0; i < batched.size(); ++i) {
        // This compares the silhouettes only, as any colour counts as covered. The counts per
        // texture further down catch a draw that fills the right pixels from the wrong texture.
        differing += is_clear(batched[i]) != is_clear(unbatched[i]) ? 1 : 0;
    }
    EXPECT_LE(differing, 4);
    const auto radar = [](const Pixel& p) { return near(p, texture_colour("box")); };
    const auto hull = [](const Pixel& p) { return near(p, texture_colour("wedge")); };
    EXPECT_GT(count(batched, radar), 4);
    EXPECT_NEAR(count(batched, radar), count(unbatched, radar), 2);
    EXPECT_GT(count(batched, hull), 100);
    EXPECT_NEAR(count(batched, hull), count(unbatched, hull), 4);
}

TEST_F(ModelDrawGl, ADrawOfManyInstancesCoversThePixelsOfOneDrawPerModel)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int wedge = load("wedge.pof");
    const int box = load("box.pof");
    const vec3d travel = {{{1.0f, -1.0f, 0.5f}}};
    light_add_directional(&travel, false, 1.0f, 1.0f, 1.0f, 1.0f);
    // Random crowds, overlapping on the screen, lit and unlit, some tinted
    // and some turned: one queue draws each crowd, once joining the draws of
    // one model into draws of many and once drawing every model alone.
    std::mt19937 gen(3);
    // At depth d the view reaches d units to each side, so a model at x = 60 is off the screen at
    // depth 40 and well inside it at 160. The crowds thus hold models that are partly or wholly
    // out of view.
    std::uniform_real_distribution<float> coord(-60.0f, 60.0f);
    std::uniform_real_distribution<float> depth(40.0f, 160.0f);
    std::uniform_real_distribution<float> heading(0.0f, 6.2831853f);
    std::uniform_int_distribution<int> pick(0, 5);
    for (int crowd = 0; crowd < 3; ++crowd) {
        struct Placed {
            int model;
            int kind;
            vec3d pos;
            matrix orient;
        };
        std::vector<Placed> placed;
        for (int i = 0; i < 40; ++i) {
            const int kind = pick(gen);
            // Five of six picks are wedges, so there are many draws to join. The remainder chooses
            // the look: 0 is plain and unlit, 1 is lit, 2 is tinted and unlit. Pick 5 is the box
            // and 5 % 3 = 2, so every box is tinted. Values in a braced list are evaluated left to
            // right, which fixes the order of the random numbers.
            placed.push_back({kind == 5 ? box : wedge, kind % 3, {{{coord(gen), coord(gen), depth(gen)}}},
                facing(heading(gen))});
        }
        // Both calls read the same placements and build a fresh queue, so instancing is the only
        // thing that differs between the two images. It is set before init and before any model is
        // queued.
        const auto draw_crowd = [&](bool instancing) {
            begin_view(vmd_zero_vector, vmd_identity_matrix);
            model_draw_queue scene;
            scene.set_instancing(instancing);
            scene.init();
            for (const Placed& p : placed) {
                model_draw_params params;
                params.set_flags(p.kind == 1 ? 0u : static_cast<unsigned int>(MR_NO_LIGHTING));
                if (p.kind == 2) {
                    params.set_color(200, 40, 40);
                }
                model_queue(&params, &scene, p.model, -1, &p.orient, &p.pos);
            }
            scene.init_render(true);
            scene.render_all(4);
            end_view();
            return screen();
        };
        const auto joined = draw_crowd(true);
        const auto single = draw_crowd(false);
        int differing = 0;
        for (std::size_t i = 0; i < joined.size(); ++i) {
            // Colours are compared here and not just coverage: where models overlap, a wrong
            // depth, tint or lighting for one instance would leave the silhouette intact but
            // change the colour.
            differing += gl_draw_rgb_near(joined[i], single[i][0], single[i][1], single[i][2], 2) ? 0 : 1;
        }
        EXPECT_LE(differing, 2) << "crowd " << crowd;
        // Two empty screens would also agree, so a minimum of covered pixels is required.
        EXPECT_GT(count(joined, [](const Pixel& p) { return !is_clear(p); }), 200) << "crowd " << crowd;
    }
}

TEST_F(ModelDrawGl, AColouredWireframeShowsRedEdgesAndNoFilledFace)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int box = load("box.pof");
    gr_color red;
    gr_color_init_rgb(&red, 255, 0, 0);
    // MR_NO_POLYGONS takes away the filled faces and MR_COLORED_WIREFRAME draws the edges in the
    // colour handed over through the parameters.
    const auto pixels = draw(box, MR_NO_POLYGONS | MR_COLORED_WIREFRAME | MR_NO_LIGHTING, {{{0.0f, 0.0f, -40.0f}}},
        vmd_identity_matrix, vmd_identity_matrix, &red);
    EXPECT_GT(count(pixels, [](const Pixel& p) { return near(p, {255, 0, 0}, 40); }), 20);
    EXPECT_EQ(count(pixels, [](const Pixel& p) { return near(p, texture_colour("box"), 40); }), 0);
    // A point of the face off its edges and its diagonal stays clear.
    EXPECT_TRUE(is_clear(at(pixels, 27, 35)));

    // Polygons off alone draw nothing.
    const auto nothing = draw(box, MR_NO_POLYGONS | MR_NO_LIGHTING);
    EXPECT_EQ(count(nothing, [](const Pixel& p) { return !is_clear(p); }), 0);
}

TEST_F(ModelDrawGl, APlateIsSeenFromTheSideItsNormalPointsTo)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int plate = load("plate.pof");
    const vec3d front = {{{0.0f, 0.0f, -30.0f}}};
    const vec3d back = {{{0.0f, 0.0f, 30.0f}}};
    // From z = 30 the eye has to be turned round to look back at the plate. With the identity it
    // would look away, and the uncovered case would pass without testing any culling.
    const matrix behind = facing(3.1415927f);
    struct Case {
        const vec3d* eye;
        const matrix* orient;
        unsigned int flags;
        bool covered;
    };
    // Only the view from behind with culling on stays empty. The last case repeats it with
    // MR_NO_CULL, which proves that the plate is in view from there and that culling is what
    // removed it.
    const Case cases[] = {
        {&front, &vmd_identity_matrix, MR_NO_LIGHTING, true},
        {&back, &behind, MR_NO_LIGHTING, false},
        {&front, &vmd_identity_matrix, MR_NO_LIGHTING | MR_NO_CULL, true},
        {&back, &behind, MR_NO_LIGHTING | MR_NO_CULL, true},
    };
    for (const Case& c : cases) {
        const auto pixels = draw(plate, c.flags, *c.eye, *c.orient);
        // The plate spans 32 +- 10.7 pixels from 30 units.
        EXPECT_EQ(near(at(pixels, 32, 32), texture_colour("box")), c.covered) << c.eye->z << " " << c.flags;
        EXPECT_EQ(near(at(pixels, 25, 39), texture_colour("box")), c.covered) << c.eye->z << " " << c.flags;
        EXPECT_TRUE(is_clear(at(pixels, 10, 10)));
    }
}

TEST_F(ModelDrawGl, AJumpNodeDrawsAnOpaqueGreenOutline)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int node = load("subspacenode.pof");
    gr_color green;
    gr_color_init_rgb(&green, 0, 255, 0);
    // The flags and colour a jump node is drawn with in the editor.
    const unsigned int flags = MR_NO_LIGHTING | MR_NO_BATCH | MR_SHOW_OUTLINE | MR_NO_POLYGONS | MR_NO_TEXTURING |
                               MR_NO_CULL | MR_COLORED_WIREFRAME;
    const auto pixels = draw(node, flags, {{{0.0f, 0.0f, -150.0f}}}, vmd_identity_matrix, vmd_identity_matrix, &green);
    // The tolerance of 10 is what tests for opacity: a line blended half and half with the black
    // background would have a green of about 127 and not be counted.
    EXPECT_GT(count(pixels, [](const Pixel& p) { return near(p, {0, 255, 0}, 10); }), 40);
    EXPECT_EQ(count(pixels, [](const Pixel& p) { return near(p, texture_colour("subspacenode"), 10); }), 0);
    // The hole of the ring stays clear.
    EXPECT_TRUE(is_clear(at(pixels, 32, 32)));
}

TEST_F(ModelDrawGl, ModelsPastTheSixteenBitIndexRangeDrawWhole)
{
    // Two squares side by side, 12000 triangles each, textured "box" (left)
    // and "wedge" (right): once in one submodel, once as parent and child
    // drawn batched and unbatched; and a square of 21845 triangles (65535
    // indices) of one texture.
    modelwriter::Model one;
    // 12000 triangles use 36000 indices, which fit in 16 bits, but the two squares together need
    // 72000, more than the 65535 that 16 bits can hold.
    one.textures = {"box", "wedge"};
    const modelwriter::Submodel both = model_testing::two_tiled_squares("both", 12000, -20.0f, 2.0f, -10.0f, 18.0f);
    one.submodels.push_back(both);
    ASSERT_NO_FATAL_FAILURE(put_model("one.pof", one));

    modelwriter::Model two;
    two.textures = {"box", "wedge"};
    two.submodels.push_back(model_testing::tiled_submodel("left", 12000, 0, -20.0f, -10.0f, 18.0f));
    modelwriter::Submodel child = model_testing::tiled_submodel("right", 12000, 1, 2.0f, -10.0f, 18.0f);
    // As parent and child, each submodel stays within 16 bits by itself and goes past it only when
    // both are joined in one batch. That is why the batched and the unbatched draw are both
    // checked.
    child.parent = 0;
    two.submodels.push_back(child);
    ASSERT_NO_FATAL_FAILURE(put_model("two.pof", two));

    modelwriter::Model big;
    big.textures = {"box"};
    // 21845 * 3 = 65535, the largest value an unsigned 16-bit number can hold, so this model sits
    // exactly on the limit.
    big.submodels.push_back(model_testing::tiled_submodel("big", 21845, 0, -10.0f, -10.0f, 20.0f));
    ASSERT_NO_FATAL_FAILURE(put_model("big.pof", big));
    ASSERT_NO_FATAL_FAILURE(start());

    for (const char* name : {"one.pof", "two.pof"}) {
        const int model = load(name);
        for (unsigned int batch : {0u, MR_NO_BATCH}) {
            const auto pixels = draw(model, MR_NO_LIGHTING | batch);
            // Far corners of both squares (y grows downwards on screen).
            EXPECT_TRUE(near(at(pixels, 17, 39), texture_colour("box"))) << name << batch;
            EXPECT_TRUE(near(at(pixels, 29, 27), texture_colour("box"))) << name << batch;
            EXPECT_TRUE(near(at(pixels, 35, 39), texture_colour("wedge"))) << name << batch;
            EXPECT_TRUE(near(at(pixels, 47, 27), texture_colour("wedge"))) << name << batch;
            EXPECT_TRUE(is_clear(at(pixels, 32, 32))) << name << batch;
        }
    }
    const int model = load("big.pof");
    const auto pixels = draw(model, MR_NO_LIGHTING);
    // The last triangles lie at the top of the square (24 to 40 on screen).
    EXPECT_TRUE(near(at(pixels, 38, 25), texture_colour("box")));
    EXPECT_TRUE(near(at(pixels, 25, 38), texture_colour("box")));
}

// ---- Deferred lighting and shadows ----

TEST_F(ModelDrawGl, APointLightLightsThePlateWithinItsReachInTheDeferredPass)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(scene_textures_ready);
    const int plate = load("plate.pof");
    const vec3d eye = {{{0.0f, 0.0f, -30.0f}}};

    // Draws one complete deferred frame. The scene texture encloses the view, and the view
    // encloses the deferred begin, end and finish; the model has to be drawn between begin and
    // end. The pixels are read after op_scene_texture_end. The steps of begin_view are written out
    // because the scene texture is opened between the clear and the start of the frame.
    auto lit_scene = [&](bool with_light) {
        gr_screen.op_set_clear_color(0, 0, 0);
        gr_screen.op_clear();
        gr_screen.op_scene_texture_begin();
        g3_begin_frame(true);
        g3_setup_eye(&eye, &vmd_identity_matrix, ZOOM);
        gr_set_perspective_projection(1.5707964f, 1.0f, 1.0f, 10000.0f);
        gr_push_view_transform(&eye, &vmd_identity_matrix);
        // The lights are cleared on each call, so the two frames differ only by the point light
        // added below.
        lights_clear_frame();
        if (with_light) {
            // Radius 4, 1 unit in front of the plate's left half.
            const vec3d pos = {{{-5.0f, 0.0f, -1.0f}}};
            light_add_point(&pos, 4.0f, 4.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        }
        gr_screen.op_deferred_lighting_begin();
        EXPECT_TRUE(Deferred_lighting_pass_active);
        model_draw_params params;
        model_draw_now(plate, &vmd_identity_matrix, &vmd_zero_vector, &params);
        gr_screen.op_deferred_lighting_end();
        gr_screen.op_deferred_lighting_finish();
        end_view();
        gr_screen.op_scene_texture_end();
        return screen();
    };
    const auto dark = lit_scene(false);
    const auto lit = lit_scene(true);
    // x = -5 lies at pixel 32 - 5 x 32 / 30 = 26.7; 1.25 r = 5 units = 5.3 pixels.
    const Pixel& near_light = at(lit, 27, 32);
    const Pixel& before = at(dark, 27, 32);
    EXPECT_GT(near_light[0] + near_light[1] + near_light[2], before[0] + before[1] + before[2] + 30);
    // These points are about 11, 13 and 8 pixels from the light's centre along one axis, all
    // beyond its reach of 5.3, so they must match the dark frame to within rounding.
    for (const auto& xy : {std::array<int, 2>{38, 32}, {40, 26}, {27, 40}}) {
        const Pixel& a = at(lit, xy[0], xy[1]);
        const Pixel& b = at(dark, xy[0], xy[1]);
        EXPECT_TRUE(std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1 && std::abs(a[2] - b[2]) <= 1)
            << xy[0] << "," << xy[1];
    }
}

TEST_F(ModelDrawGl, AFrameWithoutLightsOnlyCopiesTheResult)
{
    ASSERT_NO_FATAL_FAILURE(start());
    lights_clear_frame();
    gr_screen.op_scene_texture_begin();
    const vec3d eye = {{{0.0f, 0.0f, -30.0f}}};
    g3_begin_frame(true);
    g3_setup_eye(&eye, &vmd_identity_matrix, ZOOM);
    gr_set_perspective_projection(1.5707964f, 1.0f, 1.0f, 10000.0f);
    gr_push_view_transform(&eye, &vmd_identity_matrix);
    gr_screen.op_deferred_lighting_begin();
    gr_screen.op_deferred_lighting_end();
    {
        // The counter is created after the deferred begin and end, so it sees the calls of the
        // finish step alone. With no lights there is no light geometry to draw, and a single blit
        // carries the result over.
        kest::testing::GlCallCounter calls;
        gr_screen.op_deferred_lighting_finish();
        EXPECT_EQ(calls.count("glDrawRangeElements") + calls.count("glDrawArrays"), 0u);
        EXPECT_EQ(calls.count("glBlitFramebuffer"), 1u);
    }
    end_view();
    gr_screen.op_scene_texture_end();
}

TEST_F(ModelDrawGl, NoDeferredMakesTheThreeOperationsReturnAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    gr_screen.op_scene_texture_begin();
    // The flag is a global that other tests would see. It is set back below, and the checks in
    // between are EXPECTs, which do not leave the function, so that line is reached even when one
    // fails.
    Gr_deferred_lighting_disabled = 1;
    {
        kest::testing::GlCallCounter calls;
        gr_screen.op_deferred_lighting_begin();
        EXPECT_FALSE(Deferred_lighting_pass_active);
        gr_screen.op_deferred_lighting_end();
        gr_screen.op_deferred_lighting_finish();
        // Counts cannot be negative, so a total of zero means that none of the three functions was
        // called.
        EXPECT_EQ(calls.count("glBlitFramebuffer") + calls.count("glDrawBuffers") + calls.count("glDrawBuffer"), 0u);
    }
    Gr_deferred_lighting_disabled = 0;
    gr_screen.op_scene_texture_end();
}

TEST_F(ModelDrawGl, LightElementsOfTheDeferredPass)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The light element is a plain block of bytes, so values are copied out with memcpy, which
    // needs neither alignment nor a matching type at that address.
    auto read_float = [](const std::uint8_t* at, std::size_t offset) {
        float v;
        std::memcpy(&v, at + offset, 4);
        return v;
    };
    auto read_int = [](const std::uint8_t* at, std::size_t offset) {
        int v;
        std::memcpy(&v, at + offset, 4);
        return v;
    };
    std::uint8_t first[96];
    std::uint8_t second[96];

    scene_light point;
    point.type = LT_POINT;
    point.rada = 3.0f;
    point.radb = 8.0f;
    point.r = point.g = point.b = point.intensity = 1.0f;
    // A point light fills one element, so no second one is passed. The expected values come from
    // radb, not rada: the reach is 1.25 * 8 = 10, and the scale of 8 * 1.28 = 10.24 goes slightly
    // past it.
    opengl_deferred_fill_light(first, nullptr, point, false);
    EXPECT_FLOAT_EQ(read_float(first, 60), 10.0f);     // 1.25 r
    EXPECT_FLOAT_EQ(read_float(first, 48), 8.0f * 1.28f); // scale
    EXPECT_EQ(read_int(first, 76), LT_POINT);

    scene_light tube;
    tube.type = LT_TUBE;
    tube.radb = 2.0f;
    tube.vec2 = {{{0.0f, 0.0f, 6.0f}}};
    // A tube fills two elements: the first is the tube itself, the second has the type of a point
    // light. The length of 6 comes from vec2, and the second element holds 2 * 1.53 = 3.06 at the
    // same offset.
    opengl_deferred_fill_light(first, second, tube, false);
    EXPECT_EQ(read_int(first, 76), LT_TUBE);
    EXPECT_FLOAT_EQ(read_float(first, 56), 6.0f); // the cylinder's length
    EXPECT_EQ(read_int(second, 76), LT_POINT);
    EXPECT_FLOAT_EQ(read_float(second, 56), 2.0f * 1.53f);

    scene_light sun;
    sun.type = LT_DIRECTIONAL;
    opengl_deferred_fill_light(first, nullptr, sun, true);
    EXPECT_EQ(read_int(first, 80), 1);
    // The buffer still holds the 1 from the call before, so reading 0 proves that the field is
    // written when the argument is false and not merely left alone.
    opengl_deferred_fill_light(first, nullptr, sun, false);
    EXPECT_EQ(read_int(first, 80), 0);
}

TEST_F(ModelDrawGl, ShadowQualityChoosesTheShadowMapSize)
{
    const ShadowQuality saved = Shadow_quality;
    struct Case {
        int quality;
        int size;
    };
    // A higher quality number does not mean a larger map: 2 gives 1024 and 7 gives 256.
    for (const Case& c : {Case{2, 1024}, Case{7, 256}}) {
        Shadow_quality = static_cast<ShadowQuality>(c.quality);
        // Each case starts an environment of its own in place of the fixture's, after the quality
        // has been set, so that the shadow map is created with the size under test.
        GlDrawEnvironment shadows;
        ASSERT_NO_FATAL_FAILURE(shadows.start(SIZE, SIZE));
        EXPECT_EQ(opengl_shadow_texture_size(), c.size);
        ASSERT_NE(Shadow_map_texture, 0u);
        // The texture is bound through GL_state, and the queries then read the real size from
        // OpenGL. For an array texture the depth is the number of layers.
        GL_state.Texture.SetActiveUnit(0);
        GL_state.Texture.SetTarget(GL_TEXTURE_2D_ARRAY);
        GL_state.Texture.Enable(Shadow_map_texture);
        GLint width = 0;
        GLint height = 0;
        GLint layers = 0;
        kgl::glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_WIDTH, &width);
        kgl::glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_HEIGHT, &height);
        kgl::glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_DEPTH, &layers);
        EXPECT_EQ(width, c.size);
        EXPECT_EQ(height, c.size);
        EXPECT_EQ(layers, 4);

        // An end without a begin does nothing.
        gr_screen.op_shadow_map_end();
        EXPECT_FALSE(Shadow_map_pass_active);
    }
    Shadow_quality = saved;
}

TEST_F(ModelDrawGl, AGlowBankShowsItsColourAtThePointOnceTheBatchesAreDrawn)
{
    // A white glow point in front of the wedge's back face, facing the eye.
    modelwriter::Model wedge = modelwriter::sample_wedge();
    modelwriter::GlowBank bank;
    bank.properties = "$glow_texture=flare";
    // The wedge's back face is at z = -10, so the point floats half a unit in front of it and is
    // not hidden by the hull.
    bank.points = {{{0, 0, -10.5f}, {0, 0, -1}, 8.0f}};
    wedge.glow_banks = {bank};
    ASSERT_NO_FATAL_FAILURE(put_model("glowing.pof", wedge));
    env.game().put("data/maps/flare.png", modelwriter::solid_png({255, 255, 255}));
    ASSERT_NO_FATAL_FAILURE(start());
    const int model = load("glowing.pof");

    begin_view({{{0.0f, 0.0f, -40.0f}}}, vmd_identity_matrix);
    model_draw_params params;
    params.set_flags(MR_NO_LIGHTING);
    model_draw_now(model, &vmd_identity_matrix, &vmd_zero_vector, &params);
    // Drawing the model only queues the glow sprite, so this first image must still show the bare
    // hull. The batches are drawn before end_view because they need the same view.
    const auto before = screen();
    batching_draw_all(false);
    end_view();
    const auto after = screen();

    const Colour white = {255, 255, 255};
    EXPECT_TRUE(near(at(before, 32, 32), texture_colour("wedge")));
    EXPECT_TRUE(near(at(after, 32, 32), white, 8));
    // Only the sprite around the point changed.
    int changed = 0;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            if (at(before, x, y) != at(after, x, y)) {
                ++changed;
                // A radius of 8 seen from 29.5 units is about 8.7 pixels. The corner of a square
                // sprite of that size is 17.4 away when x and y are added, so 24 leaves some room
                // and still catches a sprite that is misplaced or far too large.
                EXPECT_LT(std::abs(x - 32) + std::abs(y - 32), 24) << x << "," << y;
            }
        }
    }
    EXPECT_GT(changed, 20);
}
