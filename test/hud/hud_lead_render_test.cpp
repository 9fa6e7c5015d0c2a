// What the lead indicator, the lead sight and the offscreen indicator mark
// each frame on the harness's fixture mission, drawn on the recording back
// end: the current target's primary and dumb-fire lead, listed objects that ask
// for lead, and the edge mark of a listed target behind the player.
#include "hud/hudlead.h"
#include "hud/hudreticle.h"
#include "hud/hudtarget.h"

#include "ai_scene.h"
#include "gr_recorder.h"
#include "hud_test_support.h"

#include "graphics/2d.h"
#include "graphics/render.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/view_vertex.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

using ai_testing::AiScene;
using ai_testing::vec;

// The upper-left corners of the bitmaps in the drawn buffers.
std::vector<std::pair<float, float>> bitmap_corners(const kest::testing::GrRecorder& rec)
{
    // Each vertex is four floats: x, y and the texture coordinates u, v.
    std::vector<std::pair<float, float>> corners;
    for (const auto* call : rec.calls_of("op_render_primitives")) {
        const std::vector<float> v = call->vertices<float>();
        for (std::size_t i = 0; i + 16 <= v.size(); i += 4) {
            // A whole bitmap is four vertices with the texture corners (0, 0), (0, 1), (1, 0) and
            // (1, 1) in that order, so the first vertex is the upper-left one. Geometry with other
            // texture coordinates is passed over.
            if (v[i + 2] == 0 && v[i + 3] == 0 && v[i + 6] == 0 && v[i + 7] == 1 && v[i + 10] == 1 &&
                v[i + 11] == 0 && v[i + 14] == 1 && v[i + 15] == 1) {
                corners.emplace_back(v[i], v[i + 1]);
                // Together with the loop's own step of 4 this skips the 16 floats of the matched
                // bitmap.
                i += 12;
            }
        }
    }
    return corners;
}

// Puts the player's ship Alpha 1 at the origin with Alpha 2 targeted 300 units ahead, and records
// what a single gauge draws. Tests move Alpha 2 to bring it in or out of weapon reach.
class LeadRender : public AiScene {
protected:
    void SetUp() override
    {
        // Written before AiScene::SetUp() so that the files are in place when the game data is
        // read. The rocket doesn't home, and its reach is velocity times lifetime: 300 * 10 =
        // 3000.
        m_game.put_file("data/tables/leadtest-wep.tbm",
            "#Secondary Weapons\n$Name: Test Rocket\n$Mass: 1.0\n$Velocity: 300.0\n$Fire Wait: 1.0\n"
            "$Damage: 20\n$Lifetime: 10.0\n$Cargo Size: 1.0\n\n#End\n");
        // Three frames of 4 x 4 pixels, enough for the marks on frames 0 and 2.
        m_game.put_file("data/hud/lead.ani", hud_testing::animation(3, 4, 4, 10));
        AiScene::SetUp();
        // Created after the base set-up and destroyed before the base tear-down. The size equals
        // the base resolution given to the gauges, so their units are pixels.
        m_recorder = std::make_unique<kest::testing::GrRecorder>(1280, 960);
        place("Alpha 1", vec(0, 0, 0));
        place("Alpha 2", vec(0, 0, 300));
        ASSERT_NO_FATAL_FAILURE(arm("Alpha 1", {"Test Hull"}));
        Player_obj = obj("Alpha 1");
        Player_ship = &shp("Alpha 1");
        Player_ai = &ai("Alpha 1");
        Player_ai->target_objnum = objnum("Alpha 2");
        Player_ai->targeted_subsys = nullptr;
        // Starts without secondaries, leaving the primary's lead as the sole source of marks.
        // Tests that need a secondary set up bank 0 themselves.
        Player_ship->weapons.num_secondary_banks = 0;
        Target_display_list.clear();
    }
    void TearDown() override
    {
        Target_display_list.clear();
        m_recorder.reset();
        AiScene::TearDown();
    }
    // Renders the gauge with the eye on the player's ship.
    void render(HudGauge& gauge)
    {
        g3_begin_frame(false);
        // The gauge projects world positions, so the eye must be set before it draws. The recorder
        // is cleared after that, which limits the counts to the gauge's own calls.
        g3_setup_eye(&Player_obj->pos, &Player_obj->orient, 1.0f);
        m_recorder->clear();
        gauge.render(0.0f);
        g3_finish_frame();
    }
    // Uses the same eye and zoom as render(), so the result can be compared with drawn positions.
    // It opens and closes a frame of its own and so belongs outside render().
    static std::pair<float, float> screen_of(const vec3d& p)
    {
        g3_begin_frame(false);
        g3_setup_eye(&Player_obj->pos, &Player_obj->orient, 1.0f);
        view_vertex v = {};
        // Two steps: into view space first, then onto the screen, which fills in screen_x and
        // screen_y.
        g3_vertex_from_world(&v, &p);
        g3_vertex_to_screen(&v);
        g3_finish_frame();
        return {v.screen_x, v.screen_y};
    }

    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
};

TEST_F(LeadRender, WithoutSecondariesTheInRangeTargetGetsTheBothAndDumbFireMarksAtOnePoint)
{
    HudGaugeLeadIndicator gauge;
    gauge.setBaseResolution(1280, 960);
    gauge.setBitmaps("lead");
    ASSERT_GE(gauge.firstFrame(), 0);
    render(gauge);
    const auto at = screen_of(obj("Alpha 2")->pos); // a still target is led at its position
    const std::pair<float, float> corner{static_cast<float>(static_cast<int>(at.first)),
        static_cast<float>(static_cast<int>(at.second))};
    // Two draws (frames 2 and 0), both at the lead point.
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 2u);
    // Checks where the marks are; the draw count above is what shows that there are two. The
    // expected corner is cut to whole pixels, as the drawn one is.
    for (const auto& c : bitmap_corners(*m_recorder)) {
        EXPECT_EQ(c, corner);
    }

    // Nothing while the player hides the current-target gauges.
    Player->target_gauges_hidden = true;
    render(gauge);
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 0u);
    // Must be put back before the range check, or the missing marks there would prove nothing
    // about range.
    Player->target_gauges_hidden = false;

    // Out of the primary's reach (1000) nothing is marked.
    place("Alpha 2", vec(0, 0, 2000));
    render(gauge);
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 0u);
}

TEST_F(LeadRender, ADumbFireSecondaryInReachMarksOnlyItsLead)
{
    ship_weapon_state& swp = Player_ship->weapons;
    swp.num_secondary_banks = 1;
    swp.current_secondary_bank = 0;
    swp.secondary_bank_weapons[0] = weapon_info_lookup("Test Rocket");
    // A failed lookup gives a negative index, which must not reach the gauge as a weapon.
    ASSERT_GE(swp.secondary_bank_weapons[0], 0);
    HudGaugeLeadIndicator gauge;
    gauge.setBaseResolution(1280, 960);
    gauge.setBitmaps("lead");
    // 2000 lies between the primary's 1000 and the rocket's 3000, so the single draw can come from
    // the rocket alone.
    place("Alpha 2", vec(0, 0, 2000)); // beyond the primary, within the rocket's 3000
    render(gauge);
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 1u);
    const auto at = screen_of(obj("Alpha 2")->pos);
    for (const auto& c : bitmap_corners(*m_recorder)) {
        EXPECT_EQ(c, std::make_pair(static_cast<float>(static_cast<int>(at.first)),
                         static_cast<float>(static_cast<int>(at.second))));
    }

    // A homing secondary shows no dumb-fire mark.
    swp.secondary_bank_weapons[0] = weapon_info_lookup("Test Swarm");
    // The target is still at 2000, out of the primary's reach, so no primary mark can hide a wrong
    // dumb-fire one.
    render(gauge);
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 0u);
    swp.num_secondary_banks = 0;
}

TEST_F(LeadRender, AListedObjectAskingForLeadGetsThePrimaryMark)
{
    // Without a current target, a mark can come just from the display list.
    Player_ai->target_objnum = -1;
    HudGaugeLeadIndicator gauge;
    gauge.setBaseResolution(1280, 960);
    gauge.setBitmaps("lead");
    const vec3d pos = obj("Alpha 2")->pos;
    view_vertex v = {};
    hud_target_display_list_add(obj("Alpha 2"), &v, &pos);
    render(gauge);
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 1u);
    // A new entry asks for lead by default. Taking the flag away while the entry stays shows that
    // the flag, not the listing, causes the mark.
    Target_display_list[0].flags &= ~TARGET_DISPLAY_LEAD;
    render(gauge);
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 0u);
}

TEST_F(LeadRender, TheSightShowsThePrimaryAndTheDumbFireAim)
{
    HudGaugeLeadSight gauge;
    gauge.setBaseResolution(1280, 960);
    gauge.setPosition(600, 400);
    gauge.setBitmaps("lead");
    render(gauge);
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 1u);
    for (const auto& c : bitmap_corners(*m_recorder)) {
        // 598 is the position 600 less 2, half the 4 pixel side of a frame; 398 follows from 400
        // in the same way.
        EXPECT_EQ(c, std::make_pair(598.0f, 398.0f)); // a still target: lead and target coincide
    }
    ship_weapon_state& swp = Player_ship->weapons;
    swp.num_secondary_banks = 1;
    swp.current_secondary_bank = 0;
    swp.secondary_bank_weapons[0] = weapon_info_lookup("Test Rocket");
    // The target at 300 is within reach of both weapons, so the rocket's aim adds a second draw to
    // the primary's.
    render(gauge);
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 2u);
    place("Alpha 2", vec(0, 0, 5000)); // beyond both
    render(gauge);
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 0u);
    swp.num_secondary_banks = 0;
}

TEST_F(LeadRender, AListedTargetBehindGetsItsEdgeMarkAndOneInViewNone)
{
    HudGaugeOffscreen gauge;
    gauge.setBaseResolution(1280, 960);
    gauge.setMaxTriSeparation(10.0f);
    gauge.setMaxFrontSeparation(10.0f);
    gauge.setTriBase(6.0f);
    gauge.setTriHeight(7.0f);
    // The first position is behind the player and 100 to one side, which gives the mark a
    // direction to point in. The second is straight ahead.
    for (const vec3d pos : {vec(100, 0, -300), vec(0, 0, 300)}) {
        place("Alpha 2", pos);
        g3_begin_frame(false);
        g3_setup_eye(&Player_obj->pos, &Player_obj->orient, 1.0f);
        view_vertex v = {};
        g3_vertex_from_world(&v, &pos);
        // The list entry takes this vertex along with the position, so it has to be projected with
        // the eye that render() uses.
        g3_vertex_to_screen(&v);
        g3_finish_frame();
        // Otherwise the entry of the target behind would still be listed in the second pass.
        Target_display_list.clear();
        hud_target_display_list_add(obj("Alpha 2"), &v, &pos);
        render(gauge);
        std::size_t triangles = 0;
        for (const auto* call : m_recorder->calls_of("op_render_primitives")) {
            // Argument 1 is the primitive type. Draws of other types are left out, so the sum
            // counts triangle draws: two for the mark behind, none in view.
            triangles += call->i(1) == PRIM_TYPE_TRIS ? 1 : 0;
        }
        EXPECT_EQ(triangles, pos.z < 0 ? 2u : 0u) << pos.z;
    }
}

} // namespace
