// Glow points, thrusters and electrical arcs of models, seen through the
// render batches they queue, the frame's lights and the draw queue's arcs.
#include "model/modelrender.h"

#include "model/modelrender_local.h"

#include "model/model_glowpresets.h"
#include "model/model_instance.h"

#include "model_fixture.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/light/light.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "graphics/util/UniformBufferManager.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "render/3d.h"
#include "render/batching_local.h"
#include "systemvars/systemvars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using model_testing::ModelTest;

namespace {

// The absolute tolerance for the EXPECT_NEAR checks here. Checks on rotated cones and on squared
// distances use a wider 1e-3 instead, since rounding adds up there.
constexpr float Near = 1e-4f;

// Keeps the global state the tests change from leaking between them: SetUp saves the lighting
// detail and the ticker, TearDown puts both back and sets the other globals to fixed values. A
// test that queues sprites, lights or loaded models calls begin() first. Tests of plain
// arithmetic, such as the pulse or offset tests, skip it and need no graphics.
class ModelGlowTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        m_lighting = Detail_settings.lighting;
        m_ticker = stamp_ticker;
    }

    void TearDown() override
    {
        // A handle is still -1 when the test never ran begin(), and then there is no batch to look
        // up. The batches come from a global lookup, so vertices left in them would be counted by
        // a later test.
        if (m_glow >= 0) {
            glow_batch().clear();
        }
        if (m_other >= 0) {
            batching_batch_for(BATCH_KIND_BITMAP, m_other, false)->clear();
        }
        // Models go while the GPU heap and the uniform buffer manager still exist. The base
        // TearDown unloads again, but by then both are gone.
        model_unload_all();
        gr_heap_shutdown();
        uniform_buffer_manager.reset();
        lights_clear_frame();
        Detail_settings.lighting = m_lighting;
        // Together with the lines below this resets the switches a test may have flipped. They
        // return to fixed values, not to saved ones, so a new test that changes another global has
        // to add it here.
        Deferred_lighting_pass_active = false;
        Glowpoint_override = false;
        Shadow_map_pass_active = false;
        Interp_lightning = true;
        // Drops the lambdas a test installed. Several of them check or return values that make
        // sense in that one test.
        Model_render_hooks = {};
        stamp_ticker = m_ticker;
        View_position = vmd_zero_vector;
        View_orientation = vmd_identity_matrix;
        Eye_orientation = vmd_identity_matrix;
        ModelTest::TearDown();
    }

    // Graphics through the recorder, two loaded glow textures, the eye at
    // the origin looking along +z.
    void begin()
    {
        // A fatal failure inside a helper returns from that helper alone, so each call is wrapped
        // to stop begin() as well. Tests wrap begin() itself for the same reason.
        ASSERT_NO_FATAL_FAILURE(put_texture("glow"));
        ASSERT_NO_FATAL_FAILURE(put_texture("flare"));
        ASSERT_NO_FATAL_FAILURE(start());
        gr_heap_init();
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        m_glow = bm_load("glow");
        m_other = bm_load("flare");
        ASSERT_GE(m_glow, 0);
        ASSERT_GE(m_other, 0);
        View_position = vmd_zero_vector;
        View_orientation = vmd_identity_matrix;
        Eye_orientation = vmd_identity_matrix;
        // Has to follow bm_load, because the batches are looked up by texture handle. Clearing
        // gives every test a vertex count that starts at 0.
        glow_batch().clear();
        batching_batch_for(BATCH_KIND_BITMAP, m_other, false)->clear();
    }

    // Looks the batch up anew on each call, so a test that loads a model can set m_glow to the
    // model's own glow bitmap and the same helper then watches that batch.
    render_batch& glow_batch() { return *batching_batch_for(BATCH_KIND_BITMAP, m_glow, false); }
    // The alpha a sprite corner was queued with, as a byte: in the alpha of
    // a texture with alpha, else in the colour of an additive one.
    int level(const batched_vertex& v) const { return bm_has_alpha_channel(m_glow) ? v.a : v.r; }

    // A bank of one point 10 ahead of the eye, radius 2, facing the eye.
    glow_point_bank bank(int type = 0) const
    {
        glow_point_bank b;
        b.type = type;
        b.bitmap = m_glow;
        // The same texture in both fields, so the sprite lands in glow_batch() whether or not the
        // full nebula hook is on.
        b.nebula_bitmap = m_glow;
        // The count is a field of its own beside the vector, so a test that adds points must
        // change both.
        b.num_points = 1;
        b.points.resize(1);
        b.points[0].pnt = {{{0.0f, 0.0f, 10.0f}}};
        b.points[0].norm = {{{0.0f, 0.0f, -1.0f}}};
        b.points[0].radius = 2.0f;
        return b;
    }

    // A preset whose light is red, its mix colour blue.
    static glow_point_preset light_preset()
    {
        glow_point_preset p;
        p.is_lightsource = true;
        p.light_color[0] = 1.0f;
        // Red and blue share no channel, so a test can read the mix straight from the light: r is
        // the share of the light colour and b the share of the mix colour.
        p.light_mix_color[2] = 1.0f;
        return p;
    }

    // Calls the glow point code directly with an empty model and an identity orientation, without
    // loading a model or going through model_queue. Without a preset the bank's own settings
    // apply, and an object number of -1 means no ship.
    void draw(const glow_point_bank& b, const glow_point_preset* preset = nullptr, int ship_objnum = -1,
        const vec3d& pos = vmd_zero_vector)
    {
        model_draw_glowpoint(0, &pos, &vmd_identity_matrix, &b, preset, &m_pm, nullptr, ship_objnum);
    }

    // The lights of the frame and the deferred pass open, lighting detail 4.
    static void open_light_pass()
    {
        // Clears first, so that Active_lights holds just the lights the test adds from here on, in
        // the order of its draw calls.
        lights_clear_frame();
        Detail_settings.lighting = 4;
        Deferred_lighting_pass_active = true;
    }

    // A default-constructed model that draw() passes along. No test loads anything into it.
    polygon_model m_pm;
    // Stays -1 until begin() has loaded the texture, which TearDown relies on.
    int m_glow = -1;
    int m_other = -1;

private:
    // The values SetUp found, for TearDown to put back.
    int m_lighting = 0;
    int m_ticker = 0;
};

// The point's normal at an angle whose cosine with the direction to the eye
// is c.
vec3d normal_at(float c)
{
    // For a point straight ahead on the z axis the direction to the eye is (0, 0, -1), so the dot
    // product with this vector is c. The x part keeps the length at 1: for c = 0.5 the normal is
    // (0.866, 0, -0.5), and for c = -1 it is (0, 0, 1), away from the eye.
    return {{{std::sqrt(1.0f - c * c), 0.0f, -c}}};
}

} // namespace

TEST_F(ModelGlowTest, ASpriteIsAsBrightAsThePointFacesTheEye)
{
    ASSERT_NO_FATAL_FAILURE(begin());
    struct Case {
        const char* what;
        vec3d normal;
        int vertices;
        int alpha; // of the sprite's corners, as a byte
    };
    // The expected levels fit (v.n - 0.25) * 3, held to the range 0 to 1. At 0.5 that is 0.25 * 3
    // = 0.75, and 0.75 * 255 = 191.25 gives the byte 191. At 0.25 it is 0 and no sprite is queued
    // at all. A null normal has no facing, so the sprite gets full brightness.
    const Case cases[] = {
        {"straight on", normal_at(1.0f), 6, 255},
        {"at v.n 0.5", normal_at(0.5f), 6, 191},
        {"at v.n 0.25", normal_at(0.25f), 0, 0},
        {"facing away", normal_at(-1.0f), 0, 0},
        {"without a normal", vmd_zero_vector, 6, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glow_point_bank b = bank();
        b.points[0].norm = c.normal;
        // The batch keeps growing with each draw, so without this the counts of earlier cases
        // would add up.
        glow_batch().clear();
        draw(b);
        // Six vertices are the two triangles of one sprite. The check is an ASSERT because the
        // lines below read the first vertex, which an empty batch does not have.
        ASSERT_EQ(glow_batch().num_vertices(), c.vertices);
        if (c.vertices > 0) {
            EXPECT_EQ(level(glow_batch().vertices()[0]), c.alpha);
            EXPECT_FLOAT_EQ(glow_batch().vertices()[0].radius, 1.0f); // half the point's radius
        }
    }
}

TEST_F(ModelGlowTest, AFullNebulaFogsTheSpriteAndEnlargesItAndItsLight)
{
    ASSERT_NO_FATAL_FAILURE(begin());
    // The hooks stand in for the game's nebula code. The fog factor is 0.5 wherever it is asked
    // for, so the result does not depend on the position.
    Model_render_hooks.full_nebula = [] { return true; };
    Model_render_hooks.nebula_fog_factor_at = [](const vec3d*) { return 0.5f; };
    open_light_pass();
    const glow_point_preset preset = light_preset();
    draw(bank(), &preset);
    ASSERT_EQ(glow_batch().num_vertices(), 6);
    // Half of 255 is 127.5, and the byte is cut down to 127, not rounded up.
    EXPECT_EQ(level(glow_batch().vertices()[0]), 127);
    // Without a nebula this sprite's radius is 1, half the point's radius of 2, so the nebula
    // enlarges it by 1.5.
    EXPECT_FLOAT_EQ(glow_batch().vertices()[0].radius, 1.5f);
    ASSERT_EQ(Active_lights.size(), 1u);
    // The point's radius of 2 grows by 1.5 to 3, and 15 is the preset's radius multiplier when a
    // test leaves it alone. The cone test sees the same 15 without a nebula, as 15 * 2 = 30.
    EXPECT_FLOAT_EQ(Active_lights[0].radb, 15.0f * 3.0f);
}

TEST_F(ModelGlowTest, APresetTextureReplacesTheBanksOrWithNoneHidesTheSprite)
{
    ASSERT_NO_FATAL_FAILURE(begin());
    glow_point_preset preset;
    // The bank still names the glow texture, so the sprite must turn up in the other texture's
    // batch and leave the glow batch empty.
    preset.texture_override = true;
    preset.bitmap = m_other;
    draw(bank(), &preset);
    EXPECT_EQ(glow_batch().num_vertices(), 0);
    EXPECT_EQ(batching_batch_for(BATCH_KIND_BITMAP, m_other, false)->num_vertices(), 6);

    // With the override on, -1 means no texture at all. It does not fall back to the bank's
    // bitmap.
    preset.bitmap = -1;
    open_light_pass();
    preset.is_lightsource = true;
    draw(bank(), &preset);
    EXPECT_EQ(glow_batch().num_vertices(), 0);
    EXPECT_EQ(Active_lights.size(), 1u) << "\"none\" only hides the sprite";
}

TEST_F(ModelGlowTest, PulsesFollowTheirShapeOverTheCycle)
{
    // On 500 and off 500 ms: the period is twice the on time and the cycle
    // position runs from -500 to 499.
    glow_point_bank b;
    b.on_time = 500;
    b.off_time = 500;
    struct Case {
        const char* what;
        int pulse_type;
        int ticker;
        float expected;
    };
    // The cycle is 1000 ms and the position is the ticker modulo 1000, less the off time of 500.
    // Ticker 500 is therefore position 0, 750 is position 250 or a quarter of the period, and 625
    // is position 125 or an eighth, where the triangle has climbed halfway to its peak.
    const Case cases[] = {
        {"sine at a quarter period", 1, 750, 1.0f},
        {"sine at the cycle start", 1, 500, 0.0f},
        {"cosine at the cycle start", 2, 500, 1.0f},
        {"triangle at a quarter period", 3, 750, 1.0f},
        {"triangle at an eighth", 3, 625, 0.5f},
        {"shifted triangle at the cycle start", 4, 500, 1.0f},
        {"no pulse", 0, 750, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glow_point_preset preset;
        preset.pulse_type = static_cast<ubyte>(c.pulse_type);
        EXPECT_NEAR(model_glowpoint_pulse(&preset, &b, c.ticker), c.expected, Near);
    }

    glow_point_preset biased;
    biased.pulse_type = 1;
    biased.pulse_amplitude = 0.5f;
    biased.pulse_bias = 0.25f;
    biased.pulse_exponent = 2.0f;
    // The exponent works on the wave before amplitude and bias: 1 squared is 1, times 0.5 plus
    // 0.25 gives 0.75. Raising the finished sum instead would give 0.75 * 0.75 = 0.5625.
    EXPECT_NEAR(model_glowpoint_pulse(&biased, &b, 750), 0.75f, Near);
    // Without a preset there is no pulse, so the point stays at full.
    EXPECT_NEAR(model_glowpoint_pulse(nullptr, &b, 750), 1.0f, Near);
}

TEST_F(ModelGlowTest, APulseWithoutAPeriodOrCycleStaysAtFull)
{
    struct Case {
        const char* what;
        int on_time;
        int off_time;
        int period; // the preset's field, -1 for none
    };
    // Each row would leave the pulse with a zero to divide by, either as its period or as its
    // cycle length. The first follows from the period being twice the on time.
    const Case cases[] = {
        {"on time 0 makes the period 0", 0, 500, -1},
        {"off time 0 and no period field", 500, 0, -1},
        {"a period field of 0", 500, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glow_point_bank b;
        b.on_time = c.on_time;
        b.off_time = c.off_time;
        for (int type = 1; type <= 4; ++type) {
            glow_point_preset preset;
            preset.pulse_type = static_cast<ubyte>(type);
            // A case with -1 leaves the override off, so the period comes from the bank's times.
            if (c.period >= 0) {
                preset.pulse_period = c.period;
                preset.pulse_period_override = true;
            }
            const float pulse = model_glowpoint_pulse(&preset, &b, 1234);
            // Compared exactly, since a constant 1 is expected here and not the result of a wave.
            // A NaN from a division by zero would fail as well.
            EXPECT_EQ(pulse, 1.0f) << "pulse type " << type;
        }
    }
    // With a period field and no off time the field is the cycle.
    glow_point_bank b;
    b.on_time = 500;
    glow_point_preset preset;
    preset.pulse_type = 1;
    preset.pulse_period = 1000;
    preset.pulse_period_override = true;
    // 2250 is two whole cycles of 1000 and a quarter of the next, where the sine peaks.
    EXPECT_NEAR(model_glowpoint_pulse(&preset, &b, 2250), 1.0f, Near);
}

TEST_F(ModelGlowTest, LightsComeOnlyFromLightPresetsInsideTheDeferredPassAboveDetailThree)
{
    ASSERT_NO_FATAL_FAILURE(begin());
    struct Case {
        const char* what;
        int lighting;
        bool deferred;
        bool preset;
        bool light_source;
        vec3d normal;
        std::size_t lights;
    };
    // The first row meets every condition and the later ones change one thing each, so a failure
    // points at a single condition. The second row shows that the facing test hides the sprite but
    // does not stop the light.
    const Case cases[] = {
        {"light preset", 4, true, true, true, normal_at(1.0f), 1},
        {"facing away still lights", 4, true, true, true, normal_at(-1.0f), 1},
        {"lighting detail 3", 3, true, true, true, normal_at(1.0f), 0},
        {"outside the deferred pass", 4, false, true, true, normal_at(1.0f), 0},
        {"preset without light", 4, true, true, false, normal_at(1.0f), 0},
        {"no preset", 4, true, false, false, normal_at(1.0f), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lights pile up over the cases unless they are cleared, and the expected counts are for
        // one draw.
        lights_clear_frame();
        Detail_settings.lighting = c.lighting;
        Deferred_lighting_pass_active = c.deferred;
        glow_point_preset preset = light_preset();
        preset.is_lightsource = c.light_source;
        glow_point_bank b = bank();
        b.points[0].norm = c.normal;
        // Without a preset a null pointer is passed, so the light flag set above plays no part in
        // that case.
        draw(b, c.preset ? &preset : nullptr);
        EXPECT_EQ(Active_lights.size(), c.lights);
    }
}

TEST_F(ModelGlowTest, ThePulseMixesTheLightColourAndTheRadiusScalesThePoints)
{
    ASSERT_NO_FATAL_FAILURE(begin());
    open_light_pass();
    // On 500, off 500: at ticker 750 a sine pulse is 1, at 500 it is 0.
    glow_point_bank b = bank();
    b.on_time = 500;
    b.off_time = 500;
    glow_point_preset preset = light_preset();
    preset.pulse_type = 1;
    // Multiplies the point's radius of 2, which gives the light radius of 8 checked below.
    preset.light_radius_multiplier = 4.0f;

    // The two draws differ in the ticker alone. The first light is taken at pulse 1 and is all
    // light colour, the second at pulse 0 and is all mix colour.
    stamp_ticker = 750;
    draw(b, &preset);
    stamp_ticker = 500;
    draw(b, &preset);
    ASSERT_EQ(Active_lights.size(), 2u);
    const scene_light& full = Active_lights[0];
    EXPECT_EQ(full.type, LT_POINT);
    EXPECT_NEAR(full.r, 1.0f, Near);
    EXPECT_NEAR(full.b, 0.0f, Near);
    EXPECT_FLOAT_EQ(full.radb, 8.0f);
    EXPECT_NEAR(full.vec.z, 10.0f, Near);
    const scene_light& none = Active_lights[1];
    EXPECT_NEAR(none.r, 0.0f, Near);
    EXPECT_NEAR(none.b, 1.0f, Near);
}

TEST_F(ModelGlowTest, APointOfRadiusZeroCastsNoLight)
{
    ASSERT_NO_FATAL_FAILURE(begin());
    open_light_pass();
    const glow_point_preset preset = light_preset();
    glow_point_bank b = bank();
    b.points[0].radius = 0.0f;
    draw(b, &preset);
    EXPECT_TRUE(Active_lights.empty());
}

TEST_F(ModelGlowTest, ConeLightsPointInEyeSpaceWithZOutOfTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(begin());
    open_light_pass();
    glow_point_preset preset = light_preset();
    preset.is_cone_light = true;
    // Points along +z, away from the eye. The light stores its direction in eye space, where z
    // runs the other way, so the check below expects -1.
    preset.cone_direction = {{{0.0f, 0.0f, 1.0f}}};
    preset.cone_angle = 0.5f;
    preset.cone_inner_angle = 0.75f;
    preset.is_dual_cone = true;
    draw(bank(), &preset);

    // A rotating cone turns about its axis by its speed.
    preset.is_rotating = true;
    preset.rotation_axis = {{{1.0f, 0.0f, 0.0f}}};
    preset.rotation_speed = PI_2 / 0.00020943742f;
    // Adds a second light from the same point, so index 0 is the fixed cone and index 1 the turned
    // one.
    draw(bank(), &preset);

    ASSERT_EQ(Active_lights.size(), 2u);
    const scene_light& cone = Active_lights[0];
    EXPECT_EQ(cone.type, LT_CONE);
    EXPECT_NEAR(cone.vec2.z, -1.0f, Near);
    EXPECT_FLOAT_EQ(cone.cone_angle, 0.5f);
    EXPECT_FLOAT_EQ(cone.cone_inner_angle, 0.75f);
    EXPECT_TRUE(cone.dual_cone);
    EXPECT_FLOAT_EQ(cone.radb, 30.0f);
    const scene_light& turned = Active_lights[1];
    // A quarter turn about x carries the cone from the z axis onto the y axis. Both directions
    // along y are accepted, so the test does not fix the sense of the rotation.
    EXPECT_NEAR(std::fabs(turned.vec2.y), 1.0f, 1e-3f);
    EXPECT_NEAR(turned.vec2.z, 0.0f, 1e-3f);
}

TEST_F(ModelGlowTest, QuadPointsQueueAnOpaqueWhiteQuadAtTheObjectAndNeverALight)
{
    ASSERT_NO_FATAL_FAILURE(begin());
    open_light_pass();
    const glow_point_preset preset = light_preset();
    glow_point_bank b = bank(1);
    // The quad stands along the point's normal, so the normal goes up here. The default one points
    // at the eye, which would leave the quad edge-on.
    b.points[0].norm = {{{0.0f, 1.0f, 0.0f}}};
    // Moves the object sideways, so the corners also prove that its position is added: the point
    // ends up at (100, 0, 10).
    const vec3d pos = {{{100.0f, 0.0f, 0.0f}}};
    draw(b, &preset, -1, pos);
    ASSERT_EQ(glow_batch().num_vertices(), 6);
    for (const batched_vertex& v : glow_batch().vertices()) {
        EXPECT_EQ(v.r, 255);
        EXPECT_EQ(v.a, 255);
        // Across the view by half the radius, from the point up its normal.
        EXPECT_NEAR(std::fabs(v.position.x - 100.0f) * std::fabs(v.position.x - 100.0f) +
                        (v.position.z - 10.0f) * (v.position.z - 10.0f),
            1.0f, 1e-3f);
        // One edge of the quad passes through the point at height 0, the opposite edge lies at
        // height 1.
        EXPECT_TRUE(std::fabs(v.position.y) < Near || std::fabs(v.position.y - 1.0f) < Near);
    }
    EXPECT_TRUE(Active_lights.empty());

    glow_batch().clear();
    // A type other than 0 or 1 queues neither a sprite nor a light, even with a light preset.
    draw(bank(2), &preset);
    EXPECT_EQ(glow_batch().num_vertices(), 0);
    EXPECT_TRUE(Active_lights.empty());
}

TEST_F(ModelGlowTest, PointsBeyondAWarpPortalDrawNothing)
{
    ASSERT_NO_FATAL_FAILURE(begin());
    open_light_pass();
    // Turns the slot into a ship, so that the object number handed to draw() stands for one.
    Objects[7].type = OBJ_SHIP;
    // Static, so the hook's lambda can read it without a capture while the test changes it between
    // draws.
    static float portal_z;
    Model_render_hooks.ship_warp_portal = [](int objnum, vec3d* pos, matrix* orient) {
        EXPECT_EQ(objnum, 7);
        *pos = {{{0.0f, 0.0f, portal_z}}};
        *orient = vmd_identity_matrix;
        return true;
    };
    const glow_point_preset preset = light_preset();
    // The portal faces +z and the point is at z 10. A portal at 20 leaves the point behind its
    // plane, so nothing is drawn. A portal at 5 has the point in front of it, and both the sprite
    // and the light appear.
    portal_z = 20.0f;
    draw(bank(), &preset, 7);
    EXPECT_EQ(glow_batch().num_vertices(), 0);
    EXPECT_TRUE(Active_lights.empty());

    portal_z = 5.0f;
    draw(bank(), &preset, 7);
    EXPECT_EQ(glow_batch().num_vertices(), 6);
    EXPECT_EQ(Active_lights.size(), 1u);

    // Without a ship no portal is asked for.
    glow_batch().clear();
    // The portal goes back to the place that hid the point before. The sprite shows all the same,
    // since the object number is -1.
    portal_z = 20.0f;
    draw(bank(), &preset);
    EXPECT_EQ(glow_batch().num_vertices(), 6);
    // The object table is global and this fixture's TearDown does not reset it, so the test frees
    // the slot itself.
    Objects[7].type = OBJ_NONE;
}

TEST_F(ModelGlowTest, BanksBlinkByTheirTimesAndOffTimeZeroKeepsTheState)
{
    polygon_model pm;
    pm.glow_point_banks.resize(2);
    pm.glow_point_banks[0].on_time = 300;
    pm.glow_point_banks[0].off_time = 700;
    pm.glow_point_banks[0].display_time = 100;
    pm.glow_point_banks[1].is_on = false; // off time 0
    // The count is set by hand to match the vector, as no loader has filled this model.
    pm.num_glow_point_banks = 2;

    // The cycle is 300 + 700 = 1000 ms and starts at the display time of 100. The bank is on from
    // 100 to 399, off from 400 to 1099 and on again at 1100, so the ticks sit on both sides of
    // each change.
    const int ticks[] = {100, 399, 400, 1099, 1100};
    const bool on[] = {true, true, false, false, true};
    for (std::size_t i = 0; i < std::size(ticks); ++i) {
        stamp_ticker = ticks[i];
        model_glowpoints_update_blink(&pm, -1);
        EXPECT_EQ(pm.glow_point_banks[0].is_on, on[i]) << "at " << ticks[i];
        EXPECT_FALSE(pm.glow_point_banks[1].is_on);
    }
    // The stamp moves when the state changes. The last change in the loop was the switch back on
    // at 1100.
    EXPECT_EQ(pm.glow_point_banks[0].change_stamp, 1100);
    EXPECT_EQ(pm.glow_point_banks[1].change_stamp, 100) << "stamped once, when first seen";

    // By its times the bank would go off at 400. With the override set the update leaves it as the
    // loop left it, which is on.
    Glowpoint_override = true;
    stamp_ticker = 400;
    model_glowpoints_update_blink(&pm, -1);
    EXPECT_TRUE(pm.glow_point_banks[0].is_on);
}

TEST_F(ModelGlowTest, TheModelWalkQueuesTheGlowPointsOfBanksThatAreOn)
{
    modelwriter::Model model = model_testing::box_model();
    modelwriter::GlowBank glow;
    glow.properties = "$glow_texture=glow";
    glow.parent = 0;
    // Two points on the front face of the box, both facing -z towards the eye, so a walk that
    // draws them queues 2 * 6 = 12 vertices.
    glow.points = {{{0, 0, -1}, {0, 0, -1}, 2}, {{0, 1, -1}, {0, 0, -1}, 2}};
    model.glow_banks = {glow};
    ASSERT_NO_FATAL_FAILURE(put_model("lit.pof", model));
    ASSERT_NO_FATAL_FAILURE(begin());
    const int id = model_load_file("lit.pof");
    ASSERT_GE(id, 0);
    polygon_model* pm = model_get_by_id(id);
    ASSERT_EQ(pm->glow_point_banks.size(), 1u);
    // The loader picked the bank's bitmap, so the helper has to watch that handle and not the one
    // begin() loaded.
    m_glow = pm->glow_point_banks[0].bitmap;
    ASSERT_GE(m_glow, 0);
    const vec3d pos = {{{0.0f, 0.0f, 20.0f}}};
    View_position = vmd_zero_vector;

    struct Case {
        const char* what;
        unsigned int flags;
        bool bank_on;
        bool override_on;
        bool shadow_pass;
        int vertices;
    };
    const Case cases[] = {
        {"drawn", 0, true, false, false, 12},
        {"bank off", 0, false, false, false, 0},
        {"glow points switched off", 0, true, true, false, 0},
        {"shadow pass", 0, true, false, true, 0},
        {"coloured wireframe", MR_NO_POLYGONS | MR_COLORED_WIREFRAME, true, false, false, 0},
        {"outline only", MR_NO_POLYGONS | MR_SHOW_OUTLINE, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glow_batch().clear();
        // The model is shared by all the cases, so the bank's state is set every time and nothing
        // carries over from the row before.
        pm->glow_point_banks[0].is_on = c.bank_on;
        Glowpoint_override = c.override_on;
        Shadow_map_pass_active = c.shadow_pass;
        model_draw_params params;
        params.set_flags(c.flags);
        // A new queue for each case. The glow points do not land in it but in the global batch,
        // which is why that one is cleared too.
        model_draw_queue scene;
        scene.init();
        model_queue(&params, &scene, id, &vmd_identity_matrix, &pos);
        EXPECT_EQ(glow_batch().num_vertices(), c.vertices);
    }
}

TEST_F(ModelGlowTest, AShipsBankCanBeSwitchedOffByTheShip)
{
    modelwriter::Model model = model_testing::box_model();
    modelwriter::GlowBank glow;
    glow.properties = "$glow_texture=glow";
    glow.points = {{{0, 0, -1}, {0, 0, -1}, 2}};
    // Two equal banks, so with both on there would be 12 vertices. The hook turns on bank 1 alone
    // and 6 remain.
    model.glow_banks = {glow, glow};
    ASSERT_NO_FATAL_FAILURE(put_model("lit.pof", model));
    ASSERT_NO_FATAL_FAILURE(begin());
    const int id = model_load_file("lit.pof");
    ASSERT_GE(id, 0);
    m_glow = model_get_by_id(id)->glow_point_banks[0].bitmap;
    glow_batch().clear();
    Objects[3].type = OBJ_SHIP;
    Model_render_hooks.ship_glow_bank_on = [](int objnum, int bank) { return objnum == 3 && bank == 1; };

    model_draw_params params;
    params.set_object_number(3);
    model_draw_queue scene;
    scene.init();
    const vec3d pos = {{{0.0f, 0.0f, 20.0f}}};
    model_queue(&params, &scene, id, &vmd_identity_matrix, &pos);
    EXPECT_EQ(glow_batch().num_vertices(), 6) << "only the second bank";
    Objects[3].type = OBJ_NONE;
}

TEST_F(ModelGlowTest, EdgePointsLieAcrossTheViewAroundThePoint)
{
    View_position = {{{0.0f, 0.0f, -10.0f}}};
    const vec3d f = {{{0.0f, 1.0f, 0.0f}}};
    const vec3d p = {{{0.0f, 0.0f, 0.0f}}};
    vec3d first;
    vec3d second;
    // The eye looks along z and the normal goes up, so the direction across both is x. A width of
    // 4 puts the two points at x = 2 and x = -2. Which of them comes first is left open.
    model_glowpoint_edge_points(&first, &second, &f, &p, 4.0f);
    EXPECT_NEAR(std::fabs(first.x), 2.0f, Near);
    EXPECT_NEAR(first.x, -second.x, Near);
    EXPECT_NEAR(first.y, 0.0f, Near);
    EXPECT_NEAR(first.z, 0.0f, Near);
}

TEST_F(ModelGlowTest, SubmodelPointsReachTheModelFrameThroughTheirParentsOffsetsButNotTheRoots)
{
    polygon_model pm;
    pm.n_models = 3;
    pm.submodel.resize(3);
    // The root's offset is made large so that a sum that wrongly included it would stand out: x
    // would be 101 and not 1.
    pm.submodel[0].offset = {{{100.0f, 0.0f, 0.0f}}};
    pm.submodel[1].parent = 0;
    pm.submodel[1].offset = {{{1.0f, 0.0f, 0.0f}}};
    pm.submodel[2].parent = 1;
    pm.submodel[2].offset = {{{0.0f, 2.0f, 0.0f}}};

    vec3d total;
    // Climbs from submodel 2 through 1 and stops before the root: (0, 2, 0) + (1, 0, 0) = (1, 2,
    // 0).
    model_submodel_offset_sum(&total, &pm, 2);
    EXPECT_NEAR(total.x, 1.0f, Near);
    EXPECT_NEAR(total.y, 2.0f, Near);
    model_submodel_offset_sum(&total, &pm, -1);
    EXPECT_TRUE(vm_vec_is_null(&total));

    const vec3d point = {{{0.0f, 0.0f, 3.0f}}};
    const vec3d dir = {{{0.0f, 1.0f, 0.0f}}};
    vec3d out_point;
    vec3d out_dir;
    // A default instance brings no rotations, so the point only moves by the offsets, from (0, 0,
    // 3) to (1, 2, 3), and the direction stays as it is. With submodel -1 below, the point is
    // taken to be in the model frame already.
    model_submodel_to_model_frame(&out_point, &out_dir, &pm, model_draw_instance(), 2, &point, &dir);
    EXPECT_NEAR(out_point.x, 1.0f, Near);
    EXPECT_NEAR(out_point.y, 2.0f, Near);
    EXPECT_NEAR(out_point.z, 3.0f, Near);
    EXPECT_NEAR(out_dir.y, 1.0f, Near);
    model_submodel_to_model_frame(&out_point, &out_dir, &pm, model_draw_instance(), -1, &point, &dir);
    EXPECT_NEAR(out_point.z, 3.0f, Near);
    EXPECT_NEAR(out_point.x, 0.0f, Near);
}

TEST_F(ModelGlowTest, ThrustersDrawOnlyWhenAskedAndWhileTheirSubsystemRuns)
{
    modelwriter::Model model = model_testing::box_model();
    model.thrusters = {{"", {{{0, 0, -1}, {0, 0, -1}, 2.0f}}}};
    ASSERT_NO_FATAL_FAILURE(put_model("engine.pof", model));
    ASSERT_NO_FATAL_FAILURE(begin());
    const int id = model_load_file("engine.pof");
    ASSERT_GE(id, 0);
    polygon_model* pm = model_get_by_id(id);
    // Ties the thruster bank to a subsystem, which gives the ship hook something to decide.
    pm->thrusters[0].subsystem_index = 0;
    Objects[5].type = OBJ_SHIP;
    static bool running;
    Model_render_hooks.ship_thruster_subsystem_on = [](int, int) { return running; };

    struct Case {
        const char* what;
        unsigned int flags;
        int objnum;
        bool running;
        int vertices;
    };
    // The first row has the subsystem stopped and still draws, because without a ship the hook has
    // no say. The second has it running and draws nothing, because the flag is missing.
    const Case cases[] = {
        {"asked for", MR_SHOW_THRUSTERS, -1, false, 6},
        {"not asked for", 0, -1, true, 0},
        {"ship subsystem running", MR_SHOW_THRUSTERS, 5, true, 6},
        {"ship subsystem stopped", MR_SHOW_THRUSTERS, 5, false, 0},
    };
    const vec3d pos = {{{0.0f, 0.0f, 20.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glow_batch().clear();
        running = c.running;
        model_draw_params params;
        params.set_flags(c.flags);
        params.set_object_number(c.objnum);
        thruster_info info;
        // Uses the test's glow texture for the thruster, so its sprite can be counted in
        // glow_batch().
        info.primary_glow_bitmap = m_glow;
        params.set_thruster_info(info);
        model_draw_queue scene;
        scene.init();
        model_queue(&params, &scene, id, &vmd_identity_matrix, &pos);
        EXPECT_EQ(glow_batch().num_vertices(), c.vertices);
    }
    Objects[5].type = OBJ_NONE;
}

TEST_F(ModelGlowTest, ArcsTakeTheirKindsColoursAndAWidthByModelRadius)
{
    ASSERT_NO_FATAL_FAILURE(begin());
    // Three arcs of two end points each. The list holds pointers to this array and to the kinds,
    // so both must outlive the calls that queue them.
    const vec3d points[3][2] = {
        {{{{0, 0, 0}}}, {{{1, 0, 0}}}}, {{{{0, 1, 0}}}, {{{0, 2, 0}}}}, {{{{0, 0, 1}}}, {{{0, 0, 2}}}}};
    const ubyte kinds[3] = {0, 1, 0};
    model_arc_list arcs;
    arcs.num_arcs = 3;
    arcs.points = points;
    arcs.types = kinds;

    struct Case {
        float radius;
        float width;
    };
    // Below a radius of 500 the width is 0.009 of the radius but at least 0.2: a radius of 10
    // would give 0.09 and gets 0.2, while 100 gives 0.9 and 499 gives 4.491. From 500 on the width
    // is a fixed 0.9, so 499 and 500 sit on the two sides of that step.
    for (const Case& c : {Case{10.0f, 0.2f}, Case{100.0f, 0.9f}, Case{499.0f, 499.0f * 0.009f}, Case{500.0f, 0.9f},
             Case{2000.0f, 0.9f}}) {
        polygon_model pm;
        pm.radius = c.radius;
        model_draw_params params;
        model_draw_queue scene;
        model_queue_arcs(&scene, &params, &pm, arcs);
        ASSERT_EQ(scene.arcs().size(), 3u);
        EXPECT_NEAR(scene.arcs()[0].width, c.width, Near) << "radius " << c.radius;
    }

    polygon_model pm;
    pm.radius = 50.0f;
    model_draw_params params;
    model_draw_queue scene;
    model_queue_arcs(&scene, &params, &pm, arcs);
    ASSERT_EQ(scene.arcs().size(), 3u);
    // Compares the three colour channels across two different colour types and leaves alpha out.
    auto is = [](const gr_color& clr, const settings_rgb& rgb) {
        return clr.red == rgb.red && clr.green == rgb.green && clr.blue == rgb.blue;
    };
    const arc_effect& damage = scene.arcs()[0];
    // A primary colour may be either of two, so both are accepted. The secondary colour has one
    // choice.
    EXPECT_TRUE(is(damage.primary, Arc_color_damage_primary_1) || is(damage.primary, Arc_color_damage_primary_2));
    EXPECT_TRUE(damage.has_secondary);
    EXPECT_TRUE(is(damage.secondary, Arc_color_damage_secondary_1));
    const arc_effect& disruption = scene.arcs()[1];
    EXPECT_TRUE(is(disruption.primary, Arc_color_emp_primary_1) || is(disruption.primary, Arc_color_emp_primary_2));
    EXPECT_TRUE(is(disruption.secondary, Arc_color_emp_secondary_1));
    EXPECT_NEAR(disruption.v2.y, 2.0f, Near);

    // Outlines without extras and the "Arcs" switch leave them out.
    params.set_flags(MR_OUTLINE_NO_EXTRAS);
    model_draw_queue outlined;
    model_queue_arcs(&outlined, &params, &pm, arcs);
    EXPECT_TRUE(outlined.arcs().empty());
    // Clears the outline flag, so that the arcs switch is the only thing left that can keep the
    // arcs out.
    params.set_flags(0);
    Interp_lightning = false;
    model_draw_queue switched_off;
    model_queue_arcs(&switched_off, &params, &pm, arcs);
    EXPECT_TRUE(switched_off.arcs().empty());
}

TEST_F(ModelGlowTest, TheWalkSkipsBlownOffSubmodelsAndQueuesTheInstancesArcs)
{
    modelwriter::Model model = modelwriter::sample_wedge();
    modelwriter::GlowBank glow;
    glow.properties = "$glow_texture=glow";
    glow.parent = 1; // on the radar
    glow.points = {{{0, 2, -9}, {0, 0, -1}, 2}};
    model.glow_banks = {glow};
    ASSERT_NO_FATAL_FAILURE(put_texture("wedge"));
    ASSERT_NO_FATAL_FAILURE(put_model("wedge.pof", model));
    ASSERT_NO_FATAL_FAILURE(put_model("box.pof", model_testing::box_model()));
    ASSERT_NO_FATAL_FAILURE(begin());
    const int id = model_load_file("wedge.pof");
    ASSERT_GE(id, 0);
    m_glow = model_get_by_id(id)->glow_point_banks[0].bitmap;
    glow_batch().clear();
    const int instance = model_instance_create(false, id);
    polygon_model_instance* pmi = model_instance_get(instance);
    ASSERT_NE(pmi, nullptr);

    const vec3d pos = {{{0.0f, 0.0f, 30.0f}}};
    // Queues the wedge with the given instance into an empty scene. The glow batch is not cleared
    // here, so the caller does that before counting.
    auto queue = [&](int instance_num, model_draw_queue* scene) {
        model_draw_params params;
        params.set_flags(MR_NO_BATCH);
        scene->init();
        model_queue(&params, scene, id, instance_num, &vmd_identity_matrix, &pos);
    };
    model_draw_queue whole;
    queue(instance, &whole);
    // One draw for the body and one for the radar. The same count drops to one below, once the
    // radar is blown off.
    EXPECT_EQ(whole.draws().size(), 2u);
    EXPECT_EQ(glow_batch().num_vertices(), 6);
    EXPECT_TRUE(whole.arcs().empty());

    glow_batch().clear();
    pmi->submodel[1].blown_off = true;
    submodel_instance& root = pmi->submodel[0];
    // The instance carries its arcs on the submodel, with a count beside fixed arrays. Just the
    // far ends are set, and the second arc gets the other kind.
    root.num_arcs = 2;
    root.arc_points[0][1] = {{{1.0f, 0.0f, 0.0f}}};
    root.arc_points[1][1] = {{{0.0f, 1.0f, 0.0f}}};
    root.arc_types[1] = 1;
    model_draw_queue damaged;
    queue(instance, &damaged);
    EXPECT_EQ(damaged.draws().size(), 1u) << "the radar is gone";
    EXPECT_EQ(glow_batch().num_vertices(), 0) << "and its glow points with it";
    ASSERT_EQ(damaged.arcs().size(), 2u);
    EXPECT_NEAR(damaged.arcs()[1].v2.y, 1.0f, Near);

    // An instance of another model is not used.
    const int other = model_instance_create(false, model_load_file("box.pof"));
    model_draw_queue foreign;
    queue(other, &foreign);
    // The box instance belongs to a different model, so the wedge is drawn whole, as if no
    // instance had been given.
    EXPECT_EQ(foreign.draws().size(), 2u);
    EXPECT_TRUE(foreign.arcs().empty());
    model_instance_delete_all();
}

TEST_F(ModelGlowTest, AShipsPresetLightsAPointThatTurnsWithItsSubmodel)
{
    modelwriter::Model model = model_testing::box_model();
    modelwriter::Submodel spinner = model_testing::empty_submodel("spinner", 0);
    spinner.offset = {0, 0, -5};
    spinner.movement_type = modelwriter::MOVEMENT_ROTATE;
    spinner.movement_axis = modelwriter::AXIS_Y;
    model.submodels.push_back(spinner);
    modelwriter::GlowBank glow;
    glow.properties = "$glow_texture=glow";
    glow.parent = 1;
    // The point is 2 ahead of the spinner, whose offset is -5: -7 - (-5) = -2.
    glow.points = {{{0, 0, -7}, {0, 0, -1}, 2}};
    model.glow_banks = {glow};
    ASSERT_NO_FATAL_FAILURE(put_model("spin.pof", model));
    ASSERT_NO_FATAL_FAILURE(begin());
    const int id = model_load_file("spin.pof");
    ASSERT_GE(id, 0);
    // The turn set below is meant for a moving submodel, so the test first makes sure that the
    // loader marked it as one.
    ASSERT_TRUE(model_get_by_id(id)->submodel[1].can_move);
    const int instance = model_instance_create(true, id);
    // A quarter turn about y: the point 2 ahead of the spinner swings to its left.
    matrix& turn = model_instance_get(instance)->submodel[1].orientation;
    turn.rvec = {{{0.0f, 0.0f, -1.0f}}};
    turn.uvec = {{{0.0f, 1.0f, 0.0f}}};
    turn.fvec = {{{1.0f, 0.0f, 0.0f}}};

    glow_point_preset preset = light_preset();
    std::strcpy(preset.name, "Test light");
    glow_point_presets.push_back(preset);
    static int preset_index;
    // Assigned apart from the declaration, because a static's initialiser runs just once and the
    // index would be stale if the test ran again in the same process with a different preset list.
    preset_index = static_cast<int>(glow_point_presets.size()) - 1;
    Model_render_hooks.ship_glow_preset = [](int objnum, int bank) {
        return objnum == 4 && bank == 0 ? preset_index : -1;
    };
    Objects[4].type = OBJ_SHIP;
    open_light_pass();

    const vec3d pos = {{{0.0f, 0.0f, 20.0f}}};
    // The lights are not cleared between the two passes, so a single light at the end shows that
    // the pass without a ship added none.
    for (int objnum : {4, -1}) {
        model_draw_params params;
        params.set_object_number(objnum);
        model_draw_queue scene;
        scene.init();
        model_queue(&params, &scene, id, instance, &vmd_identity_matrix, &pos);
    }
    ASSERT_EQ(Active_lights.size(), 1u) << "only the ship's bank has the preset";
    // The turn takes the local point (0, 0, -2) to (-2, 0, 0). The spinner's offset of -5 and the
    // model's position of 20 then give (-2, 0, 15).
    EXPECT_NEAR(Active_lights[0].vec.x, -2.0f, Near);
    EXPECT_NEAR(Active_lights[0].vec.z, 15.0f, Near);

    // The preset list is global, so the test takes its own entry off the end again.
    glow_point_presets.pop_back();
    Objects[4].type = OBJ_NONE;
    model_instance_delete_all();
}
