// The Graphics library's 3D, HUD-style and screen members on the recording
// back end: the view modes, directions through the screen, render targets,
// post-processing effects, particles, models, target brackets and the
// off-screen indicator. The view looks from the player's ship at the origin
// along +Z.
#include "script_graphics_fixture.h"

#include "scripting/api/objs/model.h"
#include "scripting/api/objs/object.h"

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "hud/hud.h"
#include "hud/hudreticle.h"
#include "model/model.h"
#include "object/object.h"
#include "particle/particle.h"
#include "render/3d.h"
#include "weapon/weapon.h"

#include <cmath>
#include <cstdio>

using kest::testing::GameHarness;
using scripting_test::GraphicsScriptTest;

namespace {

// A primary drawn as a bitmap: its class has no model.
const char* const Bolt_table = "#Primary Weapons\n"
                               "$Name: Plain Bolt\n"
                               "@Laser Bitmap: bolt01\n"
                               "$Mass: 1.0\n"
                               "$Velocity: 600.0\n"
                               "$Fire Wait: 0.3\n"
                               "$Damage: 18\n"
                               "$Lifetime: 1.5\n"
                               "#End\n";

// Turns the text a script gives for a vector, "(x, y, z)", back into numbers. The text has three
// decimals, so comparisons need a tolerance of about 0.001. Text in another form fails the test
// without stopping it.
vec3d parse_vector(const std::string& text)
{
    // Starting from zero keeps the members that sscanf does not fill defined.
    vec3d v = vmd_zero_vector;
    EXPECT_EQ(std::sscanf(text.c_str(), "(%f, %f, %f)", &v.x, &v.y, &v.z), 3) << text;
    return v;
}

// Gives each test a known view: no view mode bits set and an eye at the origin. The tests then
// compare script results with positions worked out from that view and with the recorded drawing
// calls.
class ScriptGraphicsScreen : public GraphicsScriptTest {
protected:
    // Adds the weapon class without a model that the bracket test creates.
    void put_files(GameHarness& game) override { game.put_file("data/tables/bolt-wep.tbm", Bolt_table); }

    void SetUp() override
    {
        // The base set-up comes first because the view below is set in a game that has been
        // started.
        GraphicsScriptTest::SetUp();
        m_view_mode = viewer_mode_bits;
        viewer_mode_bits = 0;
        // The last view: from the origin along +Z.
        const vec3d eye = vmd_zero_vector;
        // The frame is opened and closed with nothing drawn. What it leaves behind is the eye
        // position and direction, which the script functions use when no 3D frame is open.
        g3_begin_frame(false);
        g3_setup_eye(&eye, &vmd_identity_matrix, 1.0f);
        g3_finish_frame();
    }
    void TearDown() override
    {
        // The view mode is a global that outlives the test, so the value found at the start is put
        // back.
        viewer_mode_bits = m_view_mode;
        GraphicsScriptTest::TearDown();
    }

    void set_object(const char* global, object* objp)
    {
        // The script value is made to suit the object's kind, so this one helper serves ships and
        // weapons alike. objp must point into the Objects array, as its index is taken from it.
        ade_args_push(L, "o", ade_object_value_for_object(OBJ_INDEX(objp)));
        lua_setglobal(L, global);
    }

    int m_view_mode = 0;
};

// ---- View modes and directions ----

TEST_F(ScriptGraphicsScreen, ViewModesTestTheirBits)
{
    // VM_INTERNAL is true when no outside view is set: locking and centering leave it true,
    // VM_EXTERNAL makes it false. The combined mode needs both of its bits, so VM_EXTERNAL alone
    // is not enough.
    const struct {
        int bits;
        const char* mode;
        const char* result;
    } cases[] = {
        {VM_CAMERA_LOCKED | VM_CENTERING, "VM_INTERNAL", "true"},
        {VM_CAMERA_LOCKED | VM_EXTERNAL, "VM_INTERNAL", "false"},
        {VM_CHASE, "VM_CHASE", "true"},
        {VM_CHASE, "VM_EXTERNAL", "false"},
        {VM_FREECAMERA, "VM_FREECAMERA", "true"},
        {VM_EXTERNAL, "VM_EXTERNAL_CAMERA_LOCKED", "false"},
        {VM_EXTERNAL | VM_CAMERA_LOCKED, "VM_EXTERNAL_CAMERA_LOCKED", "true"},
        {VM_CENTERING, "VM_CENTERING", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        viewer_mode_bits = c.bits;
        EXPECT_EQ(one(std::string("return gr.hasViewmode(") + c.mode + ")"), c.result);
    }
    // The deprecated enumeration warns on its first use only.
    EXPECT_EQ(warnings(), (std::vector<std::string>{"The enumeration VM_EXTERNAL_CAMERA_LOCKED has been deprecated "
                                                    "for lua function hasViewmode()! To ensure future "
                                                    "compatibility, please check for either VM_CAMERA_LOCKED, "
                                                    "VM_EXTERNAL, or both, instead."}));
    EXPECT_TRUE(m_reports.take().empty());

    // An enumeration of another family is answered with false and a report, not with a script
    // error.
    EXPECT_EQ(one("return gr.hasViewmode(ORDER_ATTACK)"), "false");
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"Attempted to use hasViewmode with an invalid "
                                                          "enumeration! Only VM_* enumerations are allowed!"}));
}

TEST_F(ScriptGraphicsScreen, DirectionsThroughTheScreenStartAtTheViewPoint)
{
    // Without arguments the point is the middle of the screen at a depth of 1.
    const vec3d unit = parse_vector(one("return gr.getVectorFromCoords()"));
    EXPECT_NEAR(unit.z, 1.0f, 1e-3f) << "through the centre, one unit along the view";
    // 512, 384 is the middle of the 1024 x 768 screen, so the direction runs along +Z and nearly
    // all of the depth of 100 appears in z.
    const vec3d far = parse_vector(one("return gr.getVectorFromCoords(512, 384, 100)"));
    EXPECT_NEAR(vm_vec_mag(&far), 100.0f, 1e-2f);
    EXPECT_NEAR(far.z, 100.0f, 0.1f);
    // With the last argument true the length is 1 whatever the depth. Screen y grows downwards
    // while y in space grows upwards, so row 700, below the middle row 384, gives a negative y.
    const vec3d normalised = parse_vector(one("return gr.getVectorFromCoords(100, 700, 100, true)"));
    EXPECT_NEAR(vm_vec_mag(&normalised), 1.0f, 1e-3f);
    EXPECT_LT(normalised.x, 0.0f) << "left of the centre";
    EXPECT_LT(normalised.y, 0.0f) << "below it";

    // From the script camera in free-camera mode.
    ade_args_push(L, "o", l_Vector().wrap_value(vec3d{{{0.0f, 0.0f, -50.0f}}}));
    lua_setglobal(L, "back");
    EXPECT_EQ(one("return gr.setCamera(gr.createCamera('eye', back))"), "true");
    EXPECT_NE(viewer_mode_bits & VM_FREECAMERA, 0);
    const vec3d from_camera = parse_vector(one("return gr.getVectorFromCoords(512, 384, 10)"));
    // The result is a place in space, not an offset from the eye: the camera stands at z = -50 and
    // looks along +Z, so a depth of 10 ends at -40.
    EXPECT_NEAR(from_camera.z, -40.0f, 0.01f);
    // Called without a camera, setCamera() leaves free-camera mode again.
    run("gr.setCamera()");
    EXPECT_EQ(viewer_mode_bits & VM_FREECAMERA, 0);
}

// ---- Render targets, textures and effects ----

TEST_F(ScriptGraphicsScreen, CreatedTexturesAreRenderTargetsScriptsDrawInto)
{
    // Calls recorded before this point are dropped, so that the count of render targets below
    // covers just the two made here.
    m_recorder->clear();
    EXPECT_EQ(run("local t = gr.createTexture() return t:getWidth(), t:getHeight(), t:getFilename()"),
        (std::vector<std::string>{"512", "512", "RT_512x512+32"}));
    EXPECT_EQ(run("local t = gr.createTexture(256, 128, TEXTURE_STATIC) return t:getWidth(), t:getFilename()"),
        (std::vector<std::string>{"256", "RT_256x128+32"}));
    const auto made = m_recorder->calls_of("op_bm_make_render_target");
    ASSERT_EQ(made.size(), 2u);
    // Argument 5 holds the flags: a texture is dynamic unless the script asks for TEXTURE_STATIC.
    EXPECT_EQ(made[0]->i(5), BMP_FLAG_RENDER_TARGET_DYNAMIC);
    EXPECT_EQ(made[1]->i(5), BMP_FLAG_RENDER_TARGET_STATIC);

    // The screen size follows the target: 64 wide while it is set and 1024 again once nil has put
    // drawing back on the screen.
    EXPECT_EQ(run("target = gr.createTexture(64, 64) gr.CurrentRenderTarget = target "
                  "local same = gr.CurrentRenderTarget == target "
                  "local w = gr.getScreenWidth() gr.CurrentRenderTarget = nil "
                  "return same, w, gr.CurrentRenderTarget:isValid(), gr.getScreenWidth()"),
        (std::vector<std::string>{"true", "64", "false", "1024"}));
    // A loaded image is no render target, so the third call is refused with false and drawing
    // stays on the screen, which is render target -1.
    EXPECT_EQ(run("return gr.setTarget(target), gr.setTarget(), gr.setTarget(gr.loadTexture('still'))"),
        (std::vector<std::string>{"true", "true", "false"}));
    EXPECT_EQ(gr_screen.render_target, -1);

    // A render target stays when its value is collected.
    run("gr.setTarget(target) target = nil collectgarbage() collectgarbage()");
    EXPECT_GE(gr_screen.render_target, 0);
    EXPECT_TRUE(bm_is_valid(gr_screen.render_target));
    // Drawing goes back to the screen, so that the test does not end with the target still set.
    run("gr.setTarget()");
    EXPECT_TRUE(m_reports.take().empty());
}

TEST_F(ScriptGraphicsScreen, PostEffectsEndWithTheLightShafts)
{
    // The list counts from 1 and holds just the light shafts here; index 0 and the one past the
    // end give an empty string.
    EXPECT_EQ(run("local n = #gr.PostEffects return n, gr.PostEffects[n], gr.PostEffects[0], gr.PostEffects[n + 1]"),
        (std::vector<std::string>{"1", "lightshafts", "", ""}));

    m_recorder->clear();
    // The colour parts are held to the range 0 to 1: 2 becomes 1, -1 becomes 0 and 0.5 stays. The
    // second call has a negative value, so it returns false and never reaches the back end, which
    // is why a single effect call is recorded.
    EXPECT_EQ(run("return gr.setPostEffect('x', 1, 2, -1, 0.5), gr.setPostEffect('x', -1), gr.resetPostEffects()"),
        (std::vector<std::string>{"true", "false", "true"}));
    const auto effects = m_recorder->calls_of("op_post_set_effect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->s(0), "x");
    EXPECT_EQ(effects[0]->i(1), 1);
    EXPECT_EQ(effects[0]->f(3), 1.0);
    EXPECT_EQ(effects[0]->f(4), 0.0);
    EXPECT_EQ(effects[0]->f(5), 0.5);
    EXPECT_EQ(m_recorder->count("op_post_set_defaults"), 1u);
}

// ---- Particles and models ----

TEST_F(ScriptGraphicsScreen, ParticlesTakeTheirKindFromTheEnumeration)
{
    ade_args_push(L, "o", l_Vector().wrap_value(vec3d{{{1.0f, 2.0f, 3.0f}}}));
    lua_setglobal(L, "here");
    run("still = gr.loadTexture('still')");
    // The made column is needed because createParticle() returns true even for a refused kind;
    // only the size of the particle list shows whether anything was added.
    const struct {
        const char* args;
        bool made; // the particle system refuses the fire and smoke kinds
        int kind;
    } cases[] = {
        {"PARTICLE_DEBUG", true, PARTICLE_DEBUG},
        {"PARTICLE_BITMAP, 50, false, still", true, PARTICLE_BITMAP},
        {"PARTICLE_FIRE", false, 0},
        {"PARTICLE_SMOKE2", false, 0},
        // Persistent bitmaps are no kind a script makes: a debug particle.
        {"PARTICLE_PERSISTENT_BITMAP", true, PARTICLE_DEBUG},
        {"ORDER_ATTACK, 50", true, PARTICLE_DEBUG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::size_t before = Particles.size();
        EXPECT_EQ(one(std::string("return gr.createParticle(here, here, 2, 0.5, ") + c.args + ")"), "true");
        ASSERT_EQ(Particles.size(), before + (c.made ? 1 : 0));
        if (c.made) {
            EXPECT_EQ(Particles.back().type, c.kind);
            EXPECT_FLOAT_EQ(Particles.back().radius, 0.5f);
            EXPECT_EQ(Particles.back().length, 0.0f) << "the tracer length is not used";
        }
    }
    EXPECT_TRUE(m_reports.take().empty());

    const std::size_t before = Particles.size();
    // A bitmap particle needs a valid texture. Leaving it out and passing one that failed to load
    // are treated alike: nil, a report and no particle. The persistent call reports under the name
    // createParticle() too.
    EXPECT_EQ(run("return gr.createParticle(here, here, 2, 0.5, PARTICLE_BITMAP) == nil, "
                  "gr.createPersistentParticle(here, here, 2, 0.5, PARTICLE_BITMAP, -1, false, "
                  "gr.loadTexture('missing')) == nil"),
        (std::vector<std::string>{"true", "true"}));
    EXPECT_EQ(Particles.size(), before);
    EXPECT_EQ(m_reports.take(), (std::vector<std::string>{"Invalid texture specified for createParticle()!",
                                    "Invalid texture specified for createParticle()!"}));
    // Too few arguments give false with one report, unlike the nil for a bad texture.
    EXPECT_EQ(one("return gr.createParticle(here)"), "false");
    EXPECT_EQ(m_reports.take().size(), 1u);
}

TEST_F(ScriptGraphicsScreen, ModelsDrawOnlyWhileLoaded)
{
    ade_args_push(L, "o", l_Vector().wrap_value(vec3d{{{0.0f, 0.0f, 60.0f}}}));
    lua_setglobal(L, "ahead");
    ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle()));
    lua_setglobal(L, "level");
    EXPECT_EQ(run("model = gr.loadModel('" + std::string(GameHarness::Turret_model) +
                  "') return model:isValid(), gr.loadModel(''):isValid()"),
        (std::vector<std::string>{"true", "false"}));

    m_recorder->clear();
    // The result is a code: 0 when the model was drawn, 1 when the arguments could not be read, 3
    // when the model is no longer loaded.
    EXPECT_EQ(one("return gr.drawModel(model, ahead, level)"), "0");
    EXPECT_FALSE(m_recorder->calls_of("op_render_model").empty());
    // G3_count is the number of open 3D frames, so 0 shows that the call closed the frame it had
    // opened for itself.
    EXPECT_EQ(G3_count, 0) << "its own frame, closed again";
    EXPECT_EQ(one("return gr.drawModelOOR(model, ahead, level)"), "0");

    // Inside an open 3D frame the model goes into that frame.
    g3_begin_frame(true);
    const vec3d eye = vmd_zero_vector;
    g3_setup_eye(&eye, &vmd_identity_matrix, 1.0f);
    m_recorder->clear();
    EXPECT_EQ(one("return gr.drawModel(model, ahead, level)"), "0");
    // The caller's frame must still be open, once, after the call. That no clip was set shows the
    // function did not begin a frame of its own inside it.
    EXPECT_EQ(G3_count, 1);
    EXPECT_EQ(m_recorder->count("op_set_clip"), 0u);
    EXPECT_FALSE(m_recorder->calls_of("op_render_model").empty());
    g3_finish_frame();

    EXPECT_EQ(one("return gr.drawModel('gunship', ahead, level)"), "1");
    EXPECT_EQ(m_reports.take().size(), 1u) << "the argument reader's report";
    // The script's handle is read from the Lua stack to learn which slot to unload. The pointer is
    // used only while the value is on the stack, and the pop comes afterwards.
    lua_getglobal(L, "model");
    const auto* handle = static_cast<const model_h*>(lua_touserdata(L, -1));
    ASSERT_NE(handle, nullptr);
    model_unload_slot(handle->get_id(), true);
    lua_pop(L, 1);
    m_recorder->clear();
    // The script value has outlived its model: both functions must notice that and draw nothing.
    EXPECT_EQ(run("return gr.drawModel(model, ahead, level), gr.drawModelOOR(model, ahead, level)"),
        (std::vector<std::string>{"3", "3"}));
    EXPECT_TRUE(m_recorder->calls_of("op_render_model").empty());
}

TEST_F(ScriptGraphicsScreen, SpheresDrawTheirProjectedDiscOrNothing)
{
    ade_args_push(L, "o", l_Vector().wrap_value(vec3d{{{0.0f, 0.0f, 100.0f}}}));
    lua_setglobal(L, "ahead");
    ade_args_push(L, "o", l_Vector().wrap_value(vec3d{{{0.0f, 0.0f, -100.0f}}}));
    lua_setglobal(L, "behind");
    // drawSphere() returns true in each case, so the drawn column is checked against the recorded
    // vector drawing. A sphere behind the eye has no disc on the screen.
    const struct {
        const char* call;
        bool drawn;
    } cases[] = {
        {"gr.drawSphere(5, ahead)", true},
        {"gr.drawSphere(5, behind)", false},
        // A disc no screen can hold is not drawn.
        {"gr.drawSphere(1e30, ahead)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        m_recorder->clear();
        EXPECT_EQ(one(std::string("return ") + c.call), "true");
        EXPECT_EQ(m_recorder->count("op_render_nanovg") > 0, c.drawn);
    }
}

// ---- Brackets and the off-screen indicator ----

TEST_F(ScriptGraphicsScreen, BracketsOfABitmapWeaponSurroundItsPoint)
{
    const int bolt = weapon_info_lookup("Plain Bolt");
    ASSERT_GE(bolt, 0);
    // The weapon must have no model, because this test is about brackets placed round a point and
    // not round a model's outline.
    ASSERT_LT(Weapon_info[static_cast<std::size_t>(bolt)].model_num, 0);
    // The point lies 200 ahead, to the right and above the view axis, so its brackets must fall
    // right of column 512.
    const vec3d pos = {{{20.0f, 10.0f, 200.0f}}};
    const int objnum = weapon_create(&pos, &vmd_identity_matrix, bolt, OBJ_INDEX(GameHarness::ship_object("Alpha 1")));
    ASSERT_GE(objnum, 0);
    set_object("bolt", &Objects[objnum]);

    m_recorder->clear();
    const std::vector<std::string> edges = run("return gr.drawTargetingBrackets(bolt, true, 7)");
    ASSERT_EQ(edges.size(), 4u);
    // The four results are the left, top, right and bottom edges. The size of 7 reaches out from
    // the point on both sides, so opposite edges are 2 x 7 = 14 apart.
    EXPECT_EQ(std::stoi(edges[2]) - std::stoi(edges[0]), 14);
    EXPECT_EQ(std::stoi(edges[3]) - std::stoi(edges[1]), 14);
    EXPECT_GT(std::stoi(edges[0]), 512) << "right of the centre";
    EXPECT_EQ(m_recorder->count("op_render_primitives"), 1u) << "one flush of the bracket lines";

    m_recorder->clear();
    // With drawing turned off the four edges still come back, so a script can place its own marks
    // there.
    EXPECT_EQ(run("return gr.drawTargetingBrackets(bolt, false)").size(), 4u);
    EXPECT_TRUE(m_recorder->calls_of("op_render_primitives").empty());
}

TEST_F(ScriptGraphicsScreen, TheOffscreenIndicatorGivesItsPlaceAndDrawsOnlyWhenAsked)
{
    // The indicator takes its layout from this gauge, which must therefore be in the HUD's list
    // before the script calls. The base resolution equals the screen's, so no scaling comes in.
    auto gauge = std::make_unique<HudGaugeOffscreen>();
    gauge->setBaseResolution(1024, 768);
    gauge->setMaxTriSeparation(10.0f);
    gauge->setMaxFrontSeparation(10.0f);
    gauge->setTriBase(6.0f);
    gauge->setTriHeight(6.0f);
    gauge->setActive(true);
    // The list now owns the gauge, and the local pointer is empty from here on.
    hud_default_gauges.push_back(std::move(gauge));

    object* behind = GameHarness::ship_object("Cargo 1");
    ASSERT_NE(behind, nullptr);
    // At z = -300 the ship is behind the eye, so it cannot be on the screen and needs an
    // indicator.
    behind->pos = {{{30.0f, 0.0f, -300.0f}}};
    set_object("behind", behind);
    set_object("ahead", GameHarness::ship_object("Courier"));

    m_recorder->clear();
    const std::vector<std::string> place = run("return gr.drawOffscreenIndicator(behind)");
    ASSERT_EQ(place.size(), 2u);
    EXPECT_GE(std::stoi(place[0]), 0);
    EXPECT_GE(std::stoi(place[1]), 0);
    EXPECT_TRUE(m_recorder->calls_of("op_render_primitives").empty()) << "drawn only when asked";
    EXPECT_TRUE(m_recorder->calls_of("op_render_nanovg").empty());
    m_recorder->clear();
    // Asking for the drawing must not move the indicator: the place is the same as without it.
    EXPECT_EQ(run("return gr.drawOffscreenIndicator(behind, true)"), place);
    EXPECT_GT(m_recorder->count("op_render_nanovg") + m_recorder->count("op_render_primitives"), 0u)
        << "the triangles and the distance";

    // For an object in view there is no indicator, so the result is nil even when drawing is asked
    // for.
    EXPECT_EQ(one("return gr.drawOffscreenIndicator(ahead, true) == nil"), "true") << "on the screen";

    // This destroys the gauge and returns the global list to what it was, which the last check and
    // any later test depend on.
    hud_default_gauges.pop_back();
    EXPECT_EQ(one("return gr.drawOffscreenIndicator(behind) == nil"), "true") << "a HUD without the gauge";
    EXPECT_TRUE(m_reports.take().empty());
}

} // namespace
