// The target brackets on the recording back end over the harness's fixture
// mission, on a 640 x 480 screen that is also the gauge's base: the minimum
// box, the attacker dots, navigation points, subsystem brackets, the
// distance text and the three line shapes.
#include "hud/hudbrackets.h"

#include "ai_scene.h"
#include "gr_recorder.h"
#include "hud_drawn_quads.h"
#include "hud_test_support.h"
#include "imagewriters.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "graphics/2d.h"
#include "hud/hudparse.h"
#include "hud/hudtarget.h"
#include "model/model_subsystem.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/view_vertex.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using ai_testing::AiScene;
using ai_testing::vec;

// A drawn line in whole pixels. Equality depends on direction: the same line with its ends swapped
// is unequal.
struct Line {
    int x1, y1, x2, y2;
    bool operator==(const Line& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};

// GoogleTest prints values through this operator, so a failed comparison shows coordinates instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const Line& l)
{
    return out << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ")";
}

// Sets up a gauge over a recorder, with the player as Alpha 1 at the origin. Bracket lines are
// queued in a line_draw_list and reach the recorder when the list is flushed, whereas attacker
// dots are recorded as soon as they are drawn.
class Brackets : public AiScene {
protected:
    void SetUp() override
    {
        // A 3 x 3 dot, put in the game folder before the base set-up and loaded by name further
        // down. Its height of 3 enters into the dot positions expected below.
        imagewriters::PcxImage dot;
        dot.width = 3;
        dot.height = 3;
        dot.indices.assign(3 * 3, 1);
        dot.palette.fill(255);
        m_game.put_file("data/hud/dot.pcx", imagewriters::pcx_encode(dot));
        AiScene::SetUp();
        m_recorder = std::make_unique<kest::testing::GrRecorder>(640, 480);
        m_gauge = std::make_unique<HudGaugeBrackets>();
        m_gauge->setBaseResolution(640, 480);
        m_gauge->loadDot("dot");
        Player_obj = obj("Alpha 1");
        Player_ship = &shp("Alpha 1");
        Player_ai = &ai("Alpha 1");
        Player_ship->team = iff_index_by_name("Friendly");
        place("Alpha 1", vec(0, 0, 0));
    }
    // Takes things down in the reverse order of SetUp. The length factor is global and one test
    // changes it, so it goes back to 1 here.
    void TearDown() override
    {
        m_gauge.reset();
        m_recorder.reset();
        Hud_length_unit_factor = 1.0f;
        AiScene::TearDown();
    }

    // The lines of a list, drawn now.
    std::vector<Line> flushed(line_draw_list& lines)
    {
        // Clearing first leaves just this flush's calls to be read. The flush also empties the
        // list, so it can be filled again for the next check.
        m_recorder->clear();
        lines.flush();
        std::vector<Line> out;
        for (const auto* call : m_recorder->calls_of("op_render_primitives")) {
            const auto vertices = hud_testing::draw_vertices(*call);
            // Two vertices make a line; an odd one at the end would be ignored. The casts cut off
            // fractions of a pixel.
            for (std::size_t i = 0; i + 1 < vertices.size(); i += 2) {
                out.push_back({static_cast<int>(vertices[i][0]), static_cast<int>(vertices[i][1]),
                    static_cast<int>(vertices[i + 1][0]), static_cast<int>(vertices[i + 1][1])});
            }
        }
        return out;
    }
    // For an empty list the starting values come back as {100000, -100000}, which matches no
    // expected extent.
    static std::pair<int, int> x_extent(const std::vector<Line>& lines)
    {
        int lo = 100000;
        int hi = -100000;
        for (const Line& l : lines) {
            lo = std::min({lo, l.x1, l.x2});
            hi = std::max({hi, l.x1, l.x2});
        }
        return {lo, hi};
    }
    // The top edges of the dots drawn since the recorder was cleared.
    std::vector<float> dot_tops() const
    {
        std::vector<float> tops;
        for (const auto& b : hud_testing::drawn_bitmaps(*m_recorder)) {
            if (b.bitmap == m_gauge->dotBitmap()) {
                tops.push_back(b.y0);
            }
        }
        return tops;
    }
    // n ships other than the target attack it.
    void attackers(const char* target, int n)
    {
        const int target_objnum = objnum(target);
        // The list is circular and ends at its own head. The first n ships that are neither target
        // nor player attack, and n keeps falling below zero so that the rest are reset from an
        // earlier case. With n = 3 and five such ships, three attack and two are cleared.
        for (ship_obj_node* node = Ship_object_list.next; node != &Ship_object_list; node = node->next) {
            ai_info& aip = Ai_info[Ships[Objects[node->objnum].instance].ai_index];
            if (node->objnum == target_objnum || &Objects[node->objnum] == Player_obj) {
                continue;
            }
            aip.target_objnum = n > 0 ? target_objnum : -1;
            aip.mode = n > 0 ? AIM_ATTACK : AIM_NONE;
            --n;
        }
        // A positive remainder means the ships ran out first: n = 3 with two ships ends at 1. The
        // assertion leaves this function alone, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_LE(n, 0) << "not enough ships";
    }
    // Opens a 3D frame seen from the player's ship; the caller must close it with g3_finish_frame.
    void begin_view()
    {
        g3_begin_frame(false);
        g3_setup_eye(&Player_obj->pos, &Player_obj->orient, 1.0f);
    }

    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
    std::unique_ptr<HudGaugeBrackets> m_gauge;
};

TEST_F(Brackets, SmallBoxesGrowToTheMinimumAndFullScreenOnesGetNone)
{
    // A 6-pixel object box with the 5 pixels of each side: 16, raised to 20.
    m_gauge->drawBoxBrackets(95, 95, 111, 111, 0, 0, 0.0f, -1, 0);
    const auto lines = flushed(m_gauge->lines());
    EXPECT_EQ(lines.size(), 8u);
    // The box grows evenly about its centre: 95 to 111 is centred on 103, and 10 pixels to either
    // side give 93 to 113.
    EXPECT_EQ(x_extent(lines), std::make_pair(93, 113));

    m_gauge->drawBoxBrackets(0, 0, 640, 480, 0, 0, 0.0f, -1, 0);
    EXPECT_EQ(m_gauge->lines().size(), 0u);
    // Wholly off screen: nothing either.
    m_gauge->drawBoxBrackets(-50, 10, -10, 50, 0, 0, 0.0f, -1, 0);
    EXPECT_EQ(m_gauge->lines().size(), 0u);
}

TEST_F(Brackets, RenderBracketsTheListedObjectsThatProject)
{
    place("Alpha 2", vec(0, 0, 200));
    place("Courier", vec(0, 0, 300));
    begin_view();
    for (const char* name : {"Alpha 2", "Courier"}) {
        view_vertex v = {};
        g3_vertex_from_world(&v, &obj(name)->pos);
        g3_vertex_to_screen(&v);
        hud_target_display_list_add(obj(name), &v, &obj(name)->pos);
    }
    // Courier was added second, so Alpha 2 alone is left to be bracketed.
    Target_display_list[1].target_point.flags |= PF_OVERFLOW; // skipped
    m_recorder->clear();
    m_gauge->render(0.0f);
    g3_finish_frame();
    Target_display_list.clear();
    // One batch of eight fading lines.
    std::size_t line_vertices = 0;
    // In these recorded calls argument 1 is the primitive type and argument 4 the vertex count.
    // Eight lines of two vertices make the 16 expected.
    for (const auto* call : m_recorder->calls_of("op_render_primitives")) {
        if (call->i(1) == PRIM_TYPE_LINES) {
            line_vertices += static_cast<std::size_t>(call->i(4));
        }
    }
    EXPECT_EQ(line_vertices, 16u);
    // render() flushes the list itself and leaves nothing queued.
    EXPECT_EQ(m_gauge->lines().size(), 0u);
}

// A hostile target shows one dot fewer than its attackers: 5 give four, 3 give two and 1 gives
// none. A friendly one shows them all. The box starts at y = 100 and the dots follow every 3 + 2 =
// 5 pixels, so two are at 100 and 105, while four start at 97.
TEST_F(Brackets, AttackerDotsCountTheAttackersOfHostilesLessOne)
{
    ASSERT_GE(m_gauge->dotBitmap(), 0);
    // The dots are drawn in the current colour, which the object's brackets
    // set to a HUD colour.
    gr_color hud_green = {};
    gr_color_init_alpha(&hud_green, 0, 255, 0, 255, AC_TYPE_HUD);
    struct dot_case {
        const char* team;
        int attackers;
        std::vector<float> tops;
    };
    // Dots 3 pixels high, 2 apart; four start 3 pixels above the box.
    const dot_case cases[] = {
        {"Hostile", 5, {97, 102, 107, 112}},
        {"Hostile", 3, {100, 105}},
        {"Friendly", 1, {100}},
        {"Hostile", 1, {}},
    };
    for (const dot_case& c : cases) {
        place("Gunship", vec(0, 0, 500), c.team);
        // The attackers are of the other team.
        const int other = iff_index_by_name(std::string(c.team) == "Hostile" ? "Friendly" : "Hostile");
        for (ship_obj_node* node = Ship_object_list.next; node != &Ship_object_list; node = node->next) {
            if (node->objnum != objnum("Gunship")) {
                Ships[Objects[node->objnum].instance].team = other;
            }
        }
        // The loop above also changed the player's own team, so it is set back before the
        // attackers are assigned.
        Player_ship->team = iff_index_by_name("Friendly");
        ASSERT_NO_FATAL_FAILURE(attackers("Gunship", c.attackers));
        // Makes sure the game itself counts the intended attackers, so that a wrong dot count
        // below points to the gauge.
        ASSERT_EQ(ai_count_attackers(objnum("Gunship")), c.attackers);
        m_recorder->clear();
        gr_set_current_color(&hud_green);
        m_gauge->drawBoxBrackets(100, 100, 140, 140, 0, 0, 0.0f, objnum("Gunship"), 0);
        EXPECT_EQ(dot_tops(), c.tops) << c.team << " " << c.attackers;
        // The bracket lines are still queued; without this they would pile up from case to case.
        m_gauge->lines().flush();
    }
}

TEST_F(Brackets, NavigationPointsGrowWithDistance)
{
    struct nav_case {
        float distance;
        int half;
    };
    // The expected half widths fit 15 * distance / 1000, cut to a whole number and held between 4
    // and 15: 500 gives 7.5 and so 7, 999 gives 14, 100 gives 1.5 and so 4, and 2000 is held at
    // 15.
    const nav_case cases[] = {{500.0f, 7}, {100.0f, 4}, {2000.0f, 15}, {0.0f, 4}, {999.0f, 14}};
    for (const nav_case& c : cases) {
        const vec3d pos = vec(0, 0, c.distance);
        view_vertex v = {};
        // The screen position is set by hand to the middle of the screen, so the distance affects
        // the size of the brackets but not their place.
        v.screen_x = 320.0f;
        v.screen_y = 240.0f;
        gr_color clr = {};
        gr_color_init_rgb(&clr, 0, 255, 0);
        m_gauge->drawNavBrackets(&pos, &v, clr, "Nav");
        EXPECT_EQ(x_extent(flushed(m_gauge->lines())), std::make_pair(320 - c.half, 320 + c.half)) << c.distance;
    }
}

TEST_F(Brackets, ASubsystemBehindTheViewerGetsNoBrackets)
{
    place("Gunship", vec(0, 0, -400));
    ship& gunship = shp("Gunship");
    ship_subsys* ss = GET_FIRST(&gunship.subsys_list);
    // On an empty circular list GET_FIRST returns the head, which is END_OF_LIST, so this checks
    // that the ship has a subsystem.
    ASSERT_NE(ss, END_OF_LIST(&gunship.subsys_list));
    // drawTargetSubsystemBrackets takes no subsystem argument; the player's target and targeted
    // subsystem are set for it here.
    Player_ai->target_objnum = objnum("Gunship");
    Player_ai->targeted_subsys = ss;
    begin_view();
    int rect[4] = {};
    EXPECT_EQ(draw_subsys_brackets(&m_gauge->lines(), ss, true, true, rect), -1);
    m_gauge->drawTargetSubsystemBrackets();
    EXPECT_EQ(m_gauge->lines().size(), 0u);

    // Ahead: square brackets of at least 24 pixels round its centre.
    place("Gunship", vec(0, 0, 400));
    const int in_view = draw_subsys_brackets(&m_gauge->lines(), ss, true, true, rect);
    g3_finish_frame();
    EXPECT_GE(in_view, 0);
    EXPECT_GE(rect[2] - rect[0], 24);
    // The sizes match two vertices a line: 16 for the eight lines of the square shape and 20 for
    // the ten of the diamond, expected when the result is 0.
    EXPECT_EQ(m_gauge->lines().size(), in_view == 1 ? 16u : 20u);
    m_gauge->lines().flush();
}

TEST_F(Brackets, DistancesReadInTheHudLengthUnitRounded)
{
    char text[32];
    struct text_case {
        float factor, distance;
        const char* expected;
    };
    // Halves round up: 1001 * 0.5 = 500.5 reads 501, and 999 * 0.5 = 499.5 reads 500.
    const text_case cases[] = {{0.5f, 1001.0f, "501"}, {1.0f, 1001.4f, "1001"}, {0.5f, 999.0f, "500"}};
    for (const text_case& c : cases) {
        Hud_length_unit_factor = c.factor;
        bracket_distance_string(text, sizeof(text), c.distance, 0);
        EXPECT_STREQ(text, c.expected) << c.factor << " " << c.distance;
    }
}

// Whole vectors are compared, so the order in which the lines were queued counts as well as their
// ends and direction.
TEST_F(Brackets, TheShapesLineEnds)
{
    line_draw_list lines;
    bracket_lines_square(&lines, 0, 0, 40, 20);
    // The arms cover a quarter of each side, 10 of 40 and 5 of 20. The upright ones start one
    // pixel in from the corner, which the level ones already cover.
    const std::vector<Line> square = {{0, 0, 10, 0}, {40, 0, 30, 0}, {0, 20, 10, 20}, {40, 20, 30, 20},
        {0, 1, 0, 5}, {0, 19, 0, 15}, {40, 1, 40, 5}, {40, 19, 40, 15}};
    EXPECT_EQ(flushed(lines), square);

    bracket_lines_diamond(&lines, 0, 0, 40, 20);
    // Two short arms meet at the middle of each side, such as (20,0) at the top; the last two
    // lines cross at the centre, (20,10).
    const std::vector<Line> diamond = {{15, 3, 20, 0}, {25, 3, 20, 0}, {5, 7, 0, 10}, {5, 13, 0, 10},
        {35, 7, 40, 10}, {35, 13, 40, 10}, {15, 17, 20, 20}, {25, 17, 20, 20}, {15, 7, 25, 13}, {15, 13, 25, 7}};
    EXPECT_EQ(flushed(lines), diamond);

    bracket_lines_fading(&lines, 10, 10, 50, 30, RESIZE_STRETCH);
    // Each line starts at a corner and runs inward, 9 pixels across or 4 up or down.
    const std::vector<Line> fading = {{10, 10, 19, 10}, {10, 30, 19, 30}, {50, 10, 41, 10}, {50, 30, 41, 30},
        {10, 10, 10, 14}, {50, 10, 50, 14}, {10, 30, 10, 26}, {50, 30, 50, 26}};
    EXPECT_EQ(flushed(lines), fading);

    // Corners off the left edge are left out.
    bracket_lines_fading(&lines, -30, 10, 10, 30, RESIZE_STRETCH);
    const auto partial = flushed(lines);
    // Two of the usual eight lines are missing.
    EXPECT_EQ(partial.size(), 6u);
}

} // namespace
