// What a view's renderer asks of the graphics back end (the recording back
// end): spheres, lines and their colours; and the texts of its labels.
#include "viewport_test_support.h"

#include "gr_recorder.h"

#include "mission/KestRenderer_p.h"

#include "graphics/2d.h"
#include "graphics/grtypes.h"
#include "graphics/matrix.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missiongrid.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using editor_test::v;

namespace {

using Rgb = std::array<int, 3>;

// Rounds each channel to the nearest whole number instead of cutting it off: a byte of 96 stored
// as 96/255 may come back as 95.99999, which a plain cast would turn into 95. The alpha is
// dropped, so two materials that differ only in it compare equal.
Rgb rgb_of(const material& mat)
{
    const vec4& c = mat.get_color();
    return {static_cast<int>(std::lround(c.x * 255.0f)), static_cast<int>(std::lround(c.y * 255.0f)),
        static_cast<int>(std::lround(c.z * 255.0f))};
}

// Tests draw through record_frame and then read the recorder through spheres or lines_in. Neither
// reader changes the recording, so several colours can be counted from one frame.
class Renderer : public editor_test::ViewportTest {
protected:
    // The base set-up comes first, since the lines after it work on its view. The distance switch
    // is left as it is: the test of the distance lines expects them before it turns the switch off
    // itself.
    void SetUp() override
    {
        ViewportTest::SetUp();
        // Only the objects: no grid, markers, labels or compass.
        auto& s = view->view_settings;
        s.show_grid = false;
        s.show_grid_positions = false;
        s.show_compass = false;
        s.show_ship_info = false;
        s.show_ship_models = false;
        s.show_outlines = false;
        // The eye stands 300 units before the origin, looking at it. The expected radii are worked
        // out from this distance, so moving the eye here changes them.
        look(v(0, 0, -300));
    }

    // Clearing before the draw keeps the counts to one frame. Without it a test that draws twice
    // would still find the first frame's lines when it expects none.
    void record_frame()
    {
        editor_test::recorder().clear();
        draw();
    }

    struct Sphere {
        Rgb colour;
        float radius;
    };
    // Gives the spheres in the order they were drawn, which the tests rely on when they index the
    // result.
    std::vector<Sphere> spheres() const
    {
        std::vector<Sphere> out;
        for (const auto* call : editor_test::recorder().calls_of("op_draw_sphere")) {
            out.push_back({rgb_of(*call->mat), static_cast<float>(call->f(1))});
        }
        return out;
    }
    // Line primitives drawn in one colour.
    int lines_in(const Rgb& colour) const
    {
        int n = 0;
        for (const auto* call : editor_test::recorder().calls_of("op_render_primitives")) {
            // The count in argument 4 is of vertices, two to a line, so a call with 6 vertices
            // adds 3 lines. The material is checked for null before its colour is read.
            if (call->i(1) == PRIM_TYPE_LINES && call->mat && rgb_of(*call->mat) == colour) {
                n += static_cast<int>(call->i(4)) / 2;
            }
        }
        return n;
    }
};

TEST_F(Renderer, ShipsWithoutModelsAreSpheresInTheirTeamColour)
{
    const int ship = wedge(v(0, 0, 0));
    record_frame();
    const auto drawn = spheres();
    ASSERT_EQ(drawn.size(), 1u);
    const gr_color* c = iff_object_color(Ships[Objects[ship].instance].team, 0, 0, &Objects[ship]);
    EXPECT_EQ(drawn[0].colour, (Rgb{c->red, c->green, c->blue}));
    // Far enough that the radius grows with the distance.
    EXPECT_NEAR(drawn[0].radius, std::sqrt(300.0f / 20.0f), 1e-4f);
    EXPECT_EQ(view->renderer->rendered_objects, std::vector<int>{ship});
}

TEST_F(Renderer, AMarkedWaypointIsALargerSphereInDoubledColour)
{
    const int plain = waypoint_at(v(0, 0, 0));
    const int marked = waypoint_at(v(0, 0, 200));
    editor.setObjectMarked(marked);
    editor.selectCurrentObject(plain);
    // With the current waypoint hidden, the one sphere left belongs to an object that is marked
    // but not current.
    Objects[plain].flags.set(Object::Object_Flags::Hidden);
    record_frame();
    const auto drawn = spheres();
    ASSERT_EQ(drawn.size(), 1u);
    // Twice the base colour of 96, 0, 112, which the second half of the test checks on the plain
    // waypoint.
    EXPECT_EQ(drawn[0].colour, (Rgb{192, 0, 224}));
    // From z -300 to z 200 is 500 units: the root of 500 / 20 is 5, and the mark makes it 7.5.
    EXPECT_NEAR(drawn[0].radius, 1.5f * std::sqrt(500.0f / 20.0f), 1e-4f);

    // Plain, near: the base colour at the least radius.
    Objects[plain].flags.remove(Object::Object_Flags::Hidden);
    editor.clearAllMarks();
    // At 10 units the root of 10 / 20 is about 0.71, well under the least radius of 2.5, so the
    // lower limit decides the size. The other waypoint, 210 units off, stays above it at about
    // 3.24.
    look(v(0, 0, -10));
    record_frame();
    const auto near = spheres();
    ASSERT_EQ(near.size(), 2u);
    // The farther waypoint is drawn first.
    EXPECT_EQ(near[1].colour, (Rgb{96, 0, 112}));
    EXPECT_FLOAT_EQ(near[1].radius, 2.5f);
}

TEST_F(Renderer, TheCurrentAndMarkedObjectsGetTheirOutlineColours)
{
    const int current = wedge(v(0, 0, 0));
    const int marked = wedge(v(30, 0, 0));
    const int plain = wedge(v(-30, 0, 0));
    // The current object is marked as well, so the white expected for it below also shows that
    // being current wins over being marked.
    editor.setObjectMarked(current);
    editor.setObjectMarked(marked);
    editor.selectCurrentObject(current);
    record_frame();
    // Drawn alone inside the view's scene transforms.
    gr_set_perspective_projection(0.6771878f, 1.0f, 1.0f, 300000.0f);
    // The projection and the view transform set here are undone at the end of the test, in reverse
    // order; a push left without its pop would carry over into later drawing.
    gr_push_view_transform(&view->eye_pos, &view->eye_orient);
    auto* renderer = view->renderer.get();
    renderer->drawObject(&Objects[current], current, false);
    EXPECT_EQ(renderer->outline_colour, 0xFFFFFF);
    renderer->drawObject(&Objects[marked], current, false);
    EXPECT_EQ(renderer->outline_colour, 0x9FFF00);
    // With the last argument true even the current object gets no outline colour, though the same
    // object was white two draws before.
    renderer->drawObject(&Objects[current], current, true);
    EXPECT_EQ(renderer->outline_colour, 0);
    renderer->drawObject(&Objects[plain], current, false);
    EXPECT_EQ(renderer->outline_colour, 0);
    view->view_settings.show_outlines = true;
    renderer->drawObject(&Objects[plain], current, false);
    const gr_color* c = iff_object_color(Ships[Objects[plain].instance].team, 0, 1, &Objects[plain]);
    // Packed as 0xRRGGBB, so red 255, green 128 and blue 0 would give 0xFF8000.
    EXPECT_EQ(renderer->outline_colour, (c->red << 16) | (c->green << 8) | c->blue);
    gr_set_2d_projection();
    gr_pop_view_transform();
}

TEST_F(Renderer, ModelFlagsFollowTheSwitches)
{
    // The first expectation rests on the defaults of a freshly made settings object; changing a
    // default that modelFlags reads can break it.
    view_settings_t s;
    unsigned int debug = 0;
    // Unlit 0x100, outline only 0x80, all submodels 0x10000000, coloured
    // outline 0x4000000; debug: dock bays 0x10, paths 2.
    EXPECT_EQ(mvo::kest::KestRenderer::modelFlags(s, 0, &debug), 0x100u);
    EXPECT_EQ(debug, 0u);

    s.show_ship_models = false;
    s.show_dock_points = true;
    s.show_paths = true;
    s.lighting_from_suns = true;
    s.always_show_submodels = true;
    // Light from the suns takes away the unlit 0x100, hiding the models brings 0x80, and the
    // outline colour, being other than 0, brings 0x4000000.
    EXPECT_EQ(mvo::kest::KestRenderer::modelFlags(s, 0x9FFF00, &debug), 0x80u | 0x10000000u | 0x4000000u);
    EXPECT_EQ(debug, 0x10u | 0x2u);
}

TEST_F(Renderer, ShipsWithModelsAreDrawnAsModels)
{
    wedge(v(0, 0, 0));
    view->view_settings.show_ship_models = true;
    record_frame();
    EXPECT_TRUE(spheres().empty());
    EXPECT_GT(editor_test::recorder().count("op_render_model"), 0u);
}

TEST_F(Renderer, ShipModelsApartOnTheScreenAreDrawnBeforeTheirMarkersAndOverlappingOnesAtTheirTurn)
{
    view->view_settings.show_ship_models = true;
    view->view_settings.show_grid_positions = true;
    // What the frame drew, in order: M a model, L a marker's line.
    const auto sequence = [] {
        std::string out;
        for (const kest::testing::GrCall& call : editor_test::recorder().calls()) {
            if (call.op == "op_render_model") {
                out += 'M';
            } else if (call.op == "op_render_primitives" && call.i(1) == PRIM_TYPE_LINES) {
                // One letter for each call, not for each line as lines_in counts; a marker is
                // drawn in three calls and so reads LLL.
                out += 'L';
            }
        }
        return out;
    };
    struct Case {
        const char* name;
        float spacing; // between the ships along x, seen from 300 units
        bool together;
        const char* drawn;
    };
    // Batching alone does not decide the order. The last case has it on as well, but with a
    // spacing of 0 the three ships cover each other on the screen, so each model is followed by
    // its own marker.
    for (const Case& c : {Case{"apart", 60.0f, true, "MMMLLLLLLLLL"}, Case{"one at a time", 60.0f, false,
                              "MLLLMLLLMLLL"},
             Case{"in one place", 0.0f, true, "MLLLMLLLMLLL"}}) {
        // Starts each case without the ships of the one before, or the second would draw six
        // models instead of three.
        obj_init();
        ships_reset_for_mission();
        for (int i = 0; i < 3; ++i) {
            wedge(v(c.spacing * static_cast<float>(i - 1), 0, 0));
        }
        view->renderer->setModelBatching(c.together);
        record_frame();
        EXPECT_EQ(sequence(), c.drawn) << c.name;
    }
}

// The grid's quick answer from overlaps is held against overlapsAny, the plain test of every
// rectangle, for the same contents. The fixed seed makes a failing round come back on the next
// run.
TEST(ScreenRectGrid, FindsTheOverlapsThatTestingEveryRectangleFinds)
{
    // Random rectangles on and off a 640 x 480 screen, small and large, a
    // few everywhere or not numbers, asked before each is added.
    std::mt19937 gen(9);
    std::uniform_real_distribution<float> place(-200.0f, 840.0f);
    std::uniform_real_distribution<float> size(0.0f, 12.0f);
    std::uniform_int_distribution<int> kind(0, 99);
    mvo::kest::ScreenRectGrid grid;
    grid.reset(640.0f, 480.0f);
    int overlaps = 0;
    int asked = 0;
    for (int round = 0; round < 40; ++round) {
        grid.clear();
        // The rounds grow from 1 rectangle to 313, so both a nearly empty and a crowded grid are
        // asked.
        const int n = 1 + round * 8;
        for (int i = 0; i < n; ++i) {
            mvo::kest::screen_rect r;
            r.everywhere = kind(gen) == 0;
            r.x0 = place(gen);
            r.y0 = place(gen) * 0.75f;
            // About three in a hundred are stretched up to 480 units a side, while the others stay
            // within 12.
            const float grow = kind(gen) < 3 ? 40.0f : 1.0f;
            r.x1 = r.x0 + size(gen) * grow;
            r.y1 = r.y0 + size(gen) * grow;
            if (kind(gen) == 1) {
                // Comparisons with a NaN are false, so the two ways must agree on such a rectangle
                // however their tests are phrased.
                r.x1 = std::numeric_limits<float>::quiet_NaN();
            }
            // Asked before the rectangle is added, as it would otherwise find itself.
            const bool found = grid.overlaps(r);
            ASSERT_EQ(found, grid.overlapsAny(r)) << "round " << round << " rectangle " << i;
            overlaps += found ? 1 : 0;
            ++asked;
            grid.add(r);
        }
    }
    // Both answers occur.
    EXPECT_GT(overlaps, asked / 10);
    // Of the 6280 questions, more than 628 and fewer than 5652 must find an overlap; a grid giving
    // one constant answer could not pass unnoticed.
    EXPECT_LT(overlaps, asked - asked / 10);
}

TEST_F(Renderer, ThreeMarkedObjectsGiveThreeRedDistanceLines)
{
    // One line for each pair: -50 to 0, 0 to 80 and -50 to 80.
    for (float x : {-50.0f, 0.0f, 80.0f}) {
        editor.setObjectMarked(wedge(v(x, 0, 0)));
    }
    record_frame();
    EXPECT_EQ(lines_in({255, 0, 0}), 3);
    view->view_settings.show_distances = false;
    record_frame();
    EXPECT_EQ(lines_in({255, 0, 0}), 0);
}

TEST_F(Renderer, APathOfThreeWaypointsGivesTwoSegmentsWhateverTheListOrder)
{
    // The third object is the path's middle waypoint.
    const int first = waypoint_at(v(0, 0, 0));
    const int last = waypoint_at(v(40, 0, 0), Objects[first].instance);
    // Both later waypoints are inserted after the first, so this one pushes the earlier added one
    // from second place to third. The order of creation then differs from the order along the
    // path.
    const int middle = waypoint_at(v(20, 0, 0), Objects[first].instance);
    ASSERT_EQ(Objects[middle].instance, Objects[first].instance + 1);
    ASSERT_EQ(Objects[last].instance, Objects[first].instance + 2);
    record_frame();
    EXPECT_EQ(lines_in({96, 0, 112}), 2);
}

TEST_F(Renderer, GridAndGridPositionsAreDrawn)
{
    view->view_settings.show_grid = true;
    record_frame();
    const grid* g = view->grid;
    // A grid of 4 rows and 4 columns would give 5 + 5 = 10 lines here and 3 + 3 = 6 in the
    // brighter colour below.
    EXPECT_EQ(lines_in({64, 64, 64}), g->nrows + 1 + g->ncols + 1);
    EXPECT_EQ(lines_in({128, 128, 128}), g->nrows / 2 + 1 + g->ncols / 2 + 1);

    view->view_settings.show_grid = false;
    view->view_settings.show_grid_positions = true;
    wedge(v(0, 40, 0));
    wedge(v(0, -40, 0));
    record_frame();
    EXPECT_EQ(lines_in({192, 192, 192}), 3); // above: a stem and a cross
    EXPECT_EQ(lines_in({0, 127, 0}), 3);     // below
}

TEST_F(Renderer, LabelsReadNameClassAndWholeCoordinates)
{
    // The fractions tell rounding from cutting off: -3.6 must read -4, where a cast would give -3.
    const int obj = wedge(v(12.4f, -3.6f, 100.0f));
    auto& s = view->view_settings;
    s.show_ship_info = true;
    s.show_coordinates = true;
    const ship& shipp = Ships[Objects[obj].instance];
    const std::string expected = std::string(shipp.ship_name) + "\n" +
                                 Ship_info[shipp.ship_info_index].short_name + "\n(12,-4,100)";
    EXPECT_EQ(view->renderer->labelText(&Objects[obj]), expected);

    s.show_ship_info = false;
    EXPECT_EQ(view->renderer->labelText(&Objects[obj]), "(12,-4,100)");
    s.show_coordinates = false;
    EXPECT_EQ(view->renderer->labelText(&Objects[obj]), "");

    s.show_ship_info = true;
    const int w0 = waypoint_at(v(0, 0, 0));
    const int w1 = waypoint_at(v(5, 0, 0), Objects[w0].instance);
    const std::string path = Mission_waypoint_lists.back().get_name();
    // Waypoints are numbered from 1 in their path, so the one inserted after the first reads 2.
    EXPECT_EQ(view->renderer->labelText(&Objects[w1]), path + "\nWaypoint 2");
    // The hover text is static and takes no view settings: it shows the coordinates, with one
    // decimal, even while the switch for them is off.
    EXPECT_EQ(mvo::kest::KestRenderer::hoverText(&Objects[w1]), path + "\nWaypoint 2\n( 5.0 , 0.0 , 0.0 ) ");

    // Jump nodes are told apart by their names.
    const vec3d at = v(0, 0, 50);
    jump_node* gate = jump_node_create(&at);
    obj_commit_created_objects();
    jump_node_rename(gate, "Gateway");
    EXPECT_EQ(view->renderer->labelText(gate->get_obj()), "Gateway\nJump Node");
}

// The ships and player starts the model tests make by hand are ones the
// program could make: of a class, with its model, drawn labels and all.
using HandMadeObjects = editor_test::ViewportTest;

TEST_F(HandMadeObjects, AreOnesTheViewDraws)
{
    look(v(0, 0, -300));
    const int ships[] = {
        editor_test::make_ship("Alpha 1"),
        editor_test::make_ship("Alpha 2", OBJ_START),
        editor_test::make_ship("Cargo 1", OBJ_SHIP, class_index("Cargo Box#Blue")),
    };
    for (int obj : ships) {
        ASSERT_GE(obj, 0);
        const ship& shipp = Ships[Objects[obj].instance];
        EXPECT_GE(shipp.ship_info_index, 0) << shipp.ship_name;
        EXPECT_GE(shipp.model_instance_num, 0) << shipp.ship_name;
        EXPECT_EQ(shipp.objnum, obj) << shipp.ship_name;
    }
    editor.selectObject(ships[1]);
    editor_test::expect_view_draws(editor, *view);
    // Reads the list left by the draw just made, so it has to come after it.
    for (int obj : ships) {
        const auto& drawn = view->renderer->rendered_objects;
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), obj), drawn.end()) << obj;
    }
}

TEST_F(Renderer, TheFrameLeavesAThreeDFrameOpenWithTheEye)
{
    look(v(10, 20, 30));
    draw();
    EXPECT_EQ(g3_open_frames(), 1);
    EXPECT_FLOAT_EQ(Eye_position.x, 10.0f);
    EXPECT_FLOAT_EQ(Eye_position.z, 30.0f);
    // The next frame ends it before drawing.
    draw();
    // Were the earlier frame left open, the count would be 2 here.
    EXPECT_EQ(g3_open_frames(), 1);
}

TEST_F(Renderer, AHighlightOfAnotherObjectIsClearedWhenTheCurrentObjectIsAShip)
{
    const int current = wedge(v(0, 0, 0));
    const int other = wedge(v(40, 0, 0));
    editor.setObjectMarked(current);
    editor.selectCurrentObject(current);
    highlight_on = true;
    highlight_object = &Objects[other];
    highlight_subsys = nullptr;
    record_frame();
    // The highlight names a ship other than the current one, so drawing the frame drops both the
    // switch and the object.
    EXPECT_FALSE(highlight_on);
    EXPECT_EQ(highlight_object, nullptr);

    // A waypoint as the current object leaves the record alone.
    const int wpt = waypoint_at(v(0, 0, 50));
    editor.selectCurrentObject(wpt);
    highlight_on = true;
    highlight_object = &Objects[other];
    record_frame();
    EXPECT_TRUE(highlight_on);
    EXPECT_EQ(highlight_object, &Objects[other]);
}


TEST_F(Renderer, TheHighlightedSubsystemIsABoxOfTwelveRedEdges)
{
    const int current = wedge(v(0, 0, 0));
    editor.setObjectMarked(current);
    editor.selectCurrentObject(current);
    ship& shipp = Ships[Objects[current].instance];
    ship_subsys* radar = GET_FIRST(&shipp.subsys_list);
    // On an empty list the first element is the list head itself, which is no subsystem; the
    // pointer must not be read before this check.
    ASSERT_NE(radar, END_OF_LIST(&shipp.subsys_list));
    ASSERT_NE(radar->system_info, nullptr);
    ASSERT_GE(radar->system_info->subobj_num, 0);
    highlight_on = true;
    highlight_object = &Objects[current];
    highlight_subsys = radar;
    record_frame();
    // This red differs from the 255, 0, 0 of the distance lines, so the two are counted apart.
    EXPECT_EQ(lines_in({255, 32, 32}), 12);
    // Here the highlight belongs to the current ship, so drawing leaves it in place.
    EXPECT_TRUE(highlight_on);
    EXPECT_EQ(highlight_subsys, radar);
}

} // namespace
