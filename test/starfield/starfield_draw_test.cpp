// Drawing the surroundings on the recording back end: which stars are looked
// at and stroked, their tails, the suns with their lights, the subspace
// tunnel, and the console commands and supernova state the drawing reads.
#include "starfield_fixture.h"

#include "game_harness.h"

#include "modelwriter.h"
#include "samples.h"

#include "debugconsole/console.h"
#include "io/timer.h"
#include "math/floating.h"
#include "graphics/matrix.h"
#include "graphics/paths/vecpath.h"
#include "lighting/lighting.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "nebula/neb2.h"
#include "network/multi.h"
#include "render/3d.h"
#include "starfield/supernova.h"
#include "systemvars/systemvars.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace starfield_test {
namespace {

using kest::testing::GrCall;

// One stroked star as the path renderer handed it over: the box its
// stroke's vertices cover.
struct Stroke {
    // Left, top, right and bottom of the box in screen pixels. The tests compare its centre with a
    // star's point and its width with that of an unmoved star.
    float x0, y0, x1, y1;
    float cx() const { return (x0 + x1) / 2.0f; }
    float cy() const { return (y0 + y1) / 2.0f; }
    float width() const { return x1 - x0; }
};

// Every path stroked since the recorder was cleared, in order.
std::vector<Stroke> strokes()
{
    // Keyed by the stroke's first vertex in the shared buffer. Later paths lie further on in that
    // buffer, so walking the map gives them back in drawing order.
    std::map<std::int64_t, Stroke> by_offset;
    for (const GrCall* call : recorder().calls_of("op_render_nanovg")) {
        // Strokes arrive as triangle strips; other primitives are not star lines and are passed
        // over.
        if (call->i(1) != PRIM_TYPE_TRI_STRIP) {
            continue;
        }
        const auto all = call->vertices<vecpath::Vertex>();
        const auto first = static_cast<std::size_t>(call->i(3));
        const auto count = static_cast<std::size_t>(call->i(4));
        // A path can be drawn in more than one call over the same vertices, and the first call is
        // enough. Ranges that are empty or run past the buffer are dropped before they are
        // indexed.
        if (by_offset.count(call->i(3)) != 0 || first + count > all.size() || count == 0) {
            continue;
        }
        // The box starts inside out, so the first vertex sets all four sides.
        Stroke s{1e9f, 1e9f, -1e9f, -1e9f};
        for (std::size_t i = first; i < first + count; ++i) {
            s.x0 = std::min(s.x0, all[i].x);
            s.y0 = std::min(s.y0, all[i].y);
            s.x1 = std::max(s.x1, all[i].x);
            s.y1 = std::max(s.y1, all[i].y);
        }
        by_offset[call->i(3)] = s;
    }
    std::vector<Stroke> out;
    for (const auto& entry : by_offset) {
        out.push_back(entry.second);
    }
    return out;
}

// Runs whole frames through starfield_draw and reads the result from the shared recorder.
// Detail_settings, Num_stars and the supernova state are globals that the tests change freely, so
// they are saved or reset around each test.
class StarfieldDrawTest : public StarfieldTest {
protected:
    void SetUp() override
    {
        StarfieldTest::SetUp();
        m_detail = Detail_settings;
        m_num_stars = Num_stars;
    }

    void TearDown() override
    {
        // A failed ASSERT returns from the middle of a test and can leave its frame open; it is
        // closed here so that the next test can begin one.
        if (g3_open_frames() > 0) {
            g3_finish_frame();
        }
        Detail_settings = m_detail;
        Num_stars = m_num_stars;
        Supernova_status = SUPERNOVA_NONE;
        Supernova_time_total = 0.0f;
        Supernova_time_left = 0.0f;
        // Undoes star settings changed through the console, such as the flags that "stars m0"
        // clears.
        kest::testing::GameHarness::run_console("stars default");
        StarfieldTest::TearDown();
    }

    // One frame of the surroundings seen along orient.
    void draw(const matrix& orient = vmd_identity_matrix, bool background = true)
    {
        // Recorded calls and lights would otherwise pile up from frame to frame, and strokes() and
        // Active_lights are meant to describe the last one alone.
        recorder().clear();
        lights_clear_frame();
        g3_begin_frame(false);
        const vec3d eye = vmd_zero_vector;
        g3_setup_eye(&eye, &orient, 1.0f);
        // The 4:3 aspect matches the 640 by 480 recorder.
        gr_set_perspective_projection(0.6771878f, 640.0f / 480.0f, 1.0f, 300000.0f);
        gr_push_view_transform(&eye, &orient);
        starfield_draw(background, background);
        gr_set_2d_projection();
        gr_pop_view_transform();
        g3_finish_frame();
    }

    // The screen point of a star now, false when it is off screen.
    static bool star_on_screen(int i, float* x, float* y)
    {
        // Needs an open frame with the eye already set up, since the projection uses the current
        // view. A nonzero code means that the star lies outside the view, and the overflow flag
        // that it has no usable screen point.
        view_vertex p;
        if (g3_vertex_from_delta(&p, &Stars[i].pos) != 0 || (g3_vertex_to_screen(&p) & PF_OVERFLOW)) {
            return false;
        }
        *x = p.screen_x;
        *y = p.screen_y;
        return true;
    }

    detail_settings m_detail{};
    int m_num_stars = 0;
};

TEST_F(StarfieldDrawTest, TheDetailLevelChoosesHowManyStarsAreLookedAt)
{
    ASSERT_NO_FATAL_FAILURE(start_all());
    starfield_level_init();
    Detail_settings.stars = 2;
    // At detail 2, 500 stars leave 250 to be looked at; at detail 4 the other tests count on
    // having plenty to draw.
    Num_stars = 500;
    // The first frame sets every star's last position.
    draw();
    EXPECT_GT(vm_vec_mag(&Stars[300].last_star_pos), 0.0f);
    Stars[300].last_star_pos = vmd_zero_vector;
    // Star directions have length 1, so 123 cannot be a position that drawing wrote. If it is
    // still there after the next frame, star 300 was not touched.
    Stars[300].last_star_pos.x = 123.0f;
    draw();

    // Stars 250 on keep what they had; the first 250 took their positions.
    EXPECT_FLOAT_EQ(Stars[300].last_star_pos.x, 123.0f);
    EXPECT_GT(vm_vec_mag(&Stars[10].last_star_pos), 0.0f);

    // Only the ones on screen are stroked, in order, each a one-pixel line
    // (the view did not move).
    g3_begin_frame(false);
    const vec3d eye = vmd_zero_vector;
    g3_setup_eye(&eye, &vmd_identity_matrix, 1.0f);
    std::vector<std::pair<float, float>> expected;
    for (int i = 0; i < 500; ++i) {
        float x = 0.0f;
        float y = 0.0f;
        // Stars from 250 on may well be in view, but they must not appear among the strokes.
        if (star_on_screen(i, &x, &y) && i < 250) {
            expected.emplace_back(x, y);
        }
    }
    g3_finish_frame();
    const std::vector<Stroke> drawn = strokes();
    // Without this, a view that holds no stars would let two empty lists agree.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // The line of an unmoved star runs from x to x + 1, which puts the middle of its box half
        // a pixel to the right of the star's point.
        EXPECT_NEAR(drawn[i].cx(), expected[i].first + 0.5f, 0.01f);
        EXPECT_NEAR(drawn[i].cy(), expected[i].second, 0.01f);
    }
}

TEST_F(StarfieldDrawTest, StarsStreakWhenTheViewTurnsExceptInTheFirstFrame)
{
    ASSERT_NO_FATAL_FAILURE(start_all());
    starfield_level_init();
    Detail_settings.stars = 4;
    Num_stars = 2000;
    matrix turned;
    // A turn of 0.02 radians is small enough to keep many stars in view and large enough to move
    // them by several pixels.
    const angles a = {0.0f, 0.0f, 0.02f};
    vm_matrix_from_angles(&turned, &a);

    draw();
    // Measured in the first frame, where no last positions exist and so no star can have a tail.
    // at() throws if nothing was stroked.
    const float dot_width = strokes().at(0).width();

    // A new level forgets the last positions: no tails although the view
    // turned since the last frame.
    starfield_level_init();
    draw(turned);
    for (const Stroke& s : strokes()) {
        EXPECT_NEAR(s.width(), dot_width, 0.01f);
    }

    // Turning back streaks them.
    draw();
    float widest = 0.0f;
    for (const Stroke& s : strokes()) {
        widest = std::max(widest, s.width());
    }
    EXPECT_GT(widest, dot_width + 2.0f);

    // Without tail flags every star is a one-pixel line however it moved.
    kest::testing::GameHarness::run_console("stars m0");
    EXPECT_EQ(Star_flags, 0);
    // The view turns again here, so the stars do move; it is the cleared flags that keep the lines
    // short.
    draw(turned);
    for (const Stroke& s : strokes()) {
        EXPECT_NEAR(s.width(), dot_width, 0.01f);
    }
}

TEST(StarTail, IsTheTailFractionOfTheMotionUpToTheLongestLength)
{
    Star_tail = 0.75f;
    Star_max_length = 0.04f;
    vec3d p = vmd_zero_vector;
    p.z = 1.0f;
    struct Case {
        float moved;
        float tail;
    };
    // The motion is capped first and the fraction is taken afterwards. A move of 0.2 is cut to
    // 0.04 and gives 0.75 * 0.04 = 0.03, while 0.02 stays under the cap and gives 0.015. Capping
    // the finished tail would give 0.04 in the first case.
    for (const Case& c : {Case{0.2f, 0.03f}, Case{0.02f, 0.015f}, Case{0.0f, 0.0f}}) {
        vec3d last = p;
        last.x += c.moved;
        vec3d q;
        starfield_star_tail(&q, &p, &last);
        EXPECT_NEAR(vm_vec_dist(&q, &p), c.tail, 1e-6f) << c.moved;
        // The tail's end lies on the side the star came from, which is +x here.
        EXPECT_GE(q.x, p.x);
    }
}

TEST_F(StarfieldDrawTest, SunsAreLitAndDrawnUpToTheFirstRemovedOne)
{
    put_image("SunA");
    put_table("stars.tbl", "$Sun: SunA\n$Sunglow: SunA\n$SunRGBI: 1 1 1 1\n#end\n");
    ASSERT_NO_FATAL_FAILURE(start_all());
    read_tables();
    const starfield_entry sun = entry("SunA");
    ASSERT_EQ(starfield_add_sun(&sun), 0);
    ASSERT_EQ(starfield_add_sun(&sun), 1);
    draw();
    EXPECT_EQ(Suns_drawn, 2);
    EXPECT_EQ(Active_lights.size(), 2u);

    // The slot stays in the list as removed, and the walk over the suns ends there. The intact sun
    // in slot 1 is therefore neither drawn nor lit.
    starfield_remove_entry(0, true);
    draw();
    EXPECT_EQ(Suns_drawn, 0);
    EXPECT_TRUE(Active_lights.empty());

    // Behind the viewer a sun still lights the scene but is not drawn.
    starfield_clear_instances();
    starfield_entry behind = sun;
    // Half a turn of heading puts the sun straight behind the identity view.
    behind.ang.h = PI;
    ASSERT_EQ(starfield_add_sun(&behind), 0);
    draw();
    EXPECT_EQ(Suns_drawn, 0);
    EXPECT_EQ(Active_lights.size(), 1u);

    // Without the background setting nothing but the sky model is drawn.
    starfield_clear_instances();
    ASSERT_EQ(starfield_add_sun(&sun), 0);
    draw(vmd_identity_matrix, false);
    EXPECT_TRUE(Active_lights.empty());
    EXPECT_TRUE(strokes().empty());
}

TEST_F(StarfieldDrawTest, TheLastSecondsOfASupernovaDrawNoStars)
{
    ASSERT_NO_FATAL_FAILURE(start_all());
    starfield_level_init();
    Detail_settings.stars = 4;
    supernova_start(10);
    // With 2.9 seconds left the countdown is in its third phase, where the stars are gone; at 4.0
    // it is still in the second and they are drawn.
    Supernova_time_left = 2.9f;
    draw();
    EXPECT_TRUE(strokes().empty());
    Supernova_time_left = 4.0f;
    draw();
    EXPECT_FALSE(strokes().empty());
}

TEST_F(StarfieldDrawTest, MotionDebrisIsSpawnedAroundTheViewerOnlyInTheGame)
{
    ASSERT_NO_FATAL_FAILURE(start_all());
    starfield_level_init();
    // The fixture sets Kest_running, which stands for the editor, and there no debris may come to
    // life.
    draw();
    for (const motion_debris_particle& d : Motion_debris) {
        EXPECT_EQ(d.live, 0);
    }

    struct Case {
        bool nebula;
        float step;
    };
    Kest_running = false;
    for (const Case& c : {Case{false, 0.12f}, Case{true, 0.5f}}) {
        SCOPED_TRACE(c.nebula);
        // The fixture's TearDown resets the mission flags but not Neb2_render_mode, which is why
        // the mode is put back at the end of this test.
        The_mission.flags.set(Mission::Spec_Flags::Full_nebula, c.nebula);
        Neb2_render_mode = c.nebula ? NEB2_RENDER_HTL : NEB2_RENDER_NONE;
        // Kills the pieces of the pass before, so that this frame spawns the whole array anew with
        // the sizes of the current case.
        std::memset(Motion_debris, 0, sizeof(Motion_debris));
        draw();
        std::set<float> sizes;
        for (int i = 0; i < MAX_MOTION_DEBRIS; ++i) {
            const motion_debris_particle& d = Motion_debris[i];
            EXPECT_EQ(d.live, 1);
            // The pieces take the four images in turn: piece 5 shows image 1.
            EXPECT_EQ(d.image, i % 4);
            EXPECT_NEAR(vm_vec_mag(&d.pos), 50.0f, 1e-3f);
            sizes.insert(d.size);
        }
        for (float size : sizes) {
            // Sizes are whole multiples of the step, at most three of them: up to 0.36 in clear
            // space and 1.5 in the nebula. The division has to come out whole apart from rounding.
            const float steps = size / c.step;
            EXPECT_NEAR(steps, std::round(steps), 1e-4f);
            EXPECT_LE(std::round(steps), 3.0f);
        }
        // More than one size shows that the multiple varies between pieces.
        EXPECT_GT(sizes.size(), 1u);
    }
    Neb2_render_mode = NEB2_RENDER_NONE;
}

TEST_F(StarfieldDrawTest, SubspaceTunnelDrawsBothModels)
{
    for (const modelwriter::SampleFile& file : modelwriter::sample_files()) {
        put_file("data/" + file.path, file.bytes);
    }
    // One box serves as both tunnel models, because the test counts model draws and does not look
    // at shapes.
    const std::string box = modelwriter::encode(modelwriter::sample_box());
    put_file("data/models/subspace_small.pof", box);
    put_file("data/models/subspace_big.pof", box);
    put_image("SunGlow01");
    ASSERT_NO_FATAL_FAILURE(start_all());
    g3_begin_frame(false);
    const vec3d eye = vmd_zero_vector;
    g3_setup_eye(&eye, &vmd_identity_matrix, 1.0f);
    Frame_time_seconds = 0.5f;
    subspace_draw();
    subspace_draw();
    g3_finish_frame();
    EXPECT_GE(recorder().count("op_render_model"), 2u);
    EXPECT_EQ(recorder().zbuffer_mode, 0);
}

TEST(StarfieldConsole, CommandsCheckTheirValues)
{
    struct Case {
        const char* line;
        const char* reply;
    };
    Star_dim = 7800.0f;
    // The lines run in this order on the same globals. Values too large are clamped (5000 stars to
    // 2000, a tail of 3 to 1), while negative ones are refused and leave the old value, so
    // Star_dim is still 0 after the -1.
    for (const Case& c : {Case{"stars dim 0", "Star_dim set to 0.000000"},
             Case{"stars dim -1", "Error: Star_dim value must be non-negative"},
             Case{"stars num 5000", "Num_stars set to 2000"}, Case{"stars tail 3", "Star_amount set to 1.000000"},
             Case{"stars flag aa", ""}, Case{"stars flag x", "Error: unknown flag argument 'x'"},
             Case{"stars nonsense", "Error: Unknown argument 'nonsense'"},
             Case{"subspace_set uv 1", "Error: Unknown axis 'uv'"}, Case{"subspace_set u -1", "Error: speed must be non-negative"},
             Case{"subspace_set v 0.5", ""}}) {
        const std::string reply = kest::testing::GameHarness::run_console(c.line);
        EXPECT_NE(reply.find(c.reply), std::string::npos) << c.line << " -> " << reply;
    }
    EXPECT_FLOAT_EQ(Star_dim, 0.0f);
    EXPECT_EQ(Num_stars, MAX_STARS);
    EXPECT_EQ(Star_flags, STAR_FLAG_TAIL | STAR_FLAG_DIM | STAR_FLAG_ANTIALIAS);
    // The refused -1 and the unknown axis left u at its earlier 0.07, and only v took a new speed.
    EXPECT_FLOAT_EQ(Subspace_u_speed, 0.07f);
    EXPECT_FLOAT_EQ(Subspace_v_speed, 0.5f);
    EXPECT_NE(kest::testing::GameHarness::run_console("stars ?").find("Num_stars: 2000"), std::string::npos);
    EXPECT_NE(kest::testing::GameHarness::run_console("sn_part 7").find("sn_particles set to 7"), std::string::npos);
}

TEST(Supernova, CountdownPhasesAndStops)
{
    Supernova_status = SUPERNOVA_NONE;
    EXPECT_EQ(supernova_fraction_done(), -1.0f);
    // Five seconds is the shortest countdown that is accepted; 4 is ignored and the status does
    // not change.
    supernova_start(4);
    EXPECT_EQ(Supernova_status, SUPERNOVA_NONE);
    supernova_start(5);
    EXPECT_EQ(Supernova_status, SUPERNOVA_STARTED);
    EXPECT_FLOAT_EQ(Supernova_time_total, 5.0f);

    struct Case {
        float left;
        int phase;
    };
    supernova_start(10);
    // Phase 1 lasts down to and including 5 seconds, 4.5 is phase 2, 2.9 is phase 3, and at 0 no
    // phase is left.
    for (const Case& c : {Case{10.0f, 1}, Case{5.0f, 1}, Case{4.5f, 2}, Case{2.9f, 3}, Case{0.0f, 0}}) {
        Supernova_time_left = c.left;
        EXPECT_EQ(supernova_phase(), c.phase) << c.left;
    }
    Supernova_time_left = 5.0f;
    EXPECT_FLOAT_EQ(supernova_fraction_done(), 0.5f);

    // Close to the end it can no longer be stopped.
    Supernova_time_left = 4.5f;
    // Called for its effect on the status: with 4.5 seconds left it moves to SUPERNOVA_CLOSE, and
    // from then on supernova_stop changes nothing.
    supernova_phase();
    supernova_stop();
    EXPECT_EQ(Supernova_status, SUPERNOVA_CLOSE);
    EXPECT_FLOAT_EQ(Supernova_time_left, 4.5f);

    // A new start replaces even a countdown that is close to its end, and with 20 seconds left it
    // can be stopped.
    supernova_start(20);
    supernova_stop();
    EXPECT_EQ(Supernova_status, SUPERNOVA_NONE);
    EXPECT_FLOAT_EQ(Supernova_time_left, -1.0f);
    EXPECT_EQ(supernova_phase(), 0);

    // Not in a multiplayer game.
    Game_mode |= GM_MULTIPLAYER;
    supernova_start(20);
    // Cleared right after the call so that the mode does not reach the tests that follow.
    Game_mode &= ~GM_MULTIPLAYER;
    EXPECT_EQ(Supernova_status, SUPERNOVA_NONE);
}

} // namespace
} // namespace starfield_test
