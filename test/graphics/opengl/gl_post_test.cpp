// Post-processing on a running OpenGL back end: the effects table and its
// built-in default, the effect operations and the variants they choose,
// start-up and shut-down, and the chain of one frame read back from the
// window: bloom, tonemapping, the table's effects, light shafts, FXAA and SMAA.
#include "graphics/opengl/gropenglpostprocessing.h"
#include "graphics/opengl/gropenglrendertarget.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"

#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "graphics/gr_options.h"
#include "graphics/post_processing.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "math/vecmat.h"
#include "parse/parselo.h"
#include "render/3d.h"

#include "gl_draw_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace gl_draw_testing;

namespace {

// A table of n effects named "effect 0", "effect 1", ...
std::string gl_post_table_of(int n, const std::string& rest)
{
    std::string text = "#Effects\n";
    for (int i = 0; i < n; ++i) {
        // The entries differ in name alone, so a test can tell from the names which of them were
        // kept.
        text += "$Name: effect " + std::to_string(i) +
                "\n$Uniform: saturation\n$Define: FLAG_SATURATION\n$AlwaysOn: false\n$Default: 1.0\n$Div: 50\n$Add: 0\n";
    }
    // The extra text goes in before the closing #End, so a caller can append whole sections such
    // as ship effects or light shafts.
    return text + rest + "#End\n";
}

GLint gl_post_texture_int(GLuint texture, GLenum name, GLint level = 0)
{
    GLint value = 0;
    // The query below works on the texture bound to the active unit, so the texture is bound
    // first; it stays bound on unit 0 afterwards.
    GL_state.Texture.Enable(0, GL_TEXTURE_2D, texture);
    kgl::glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

// Both uses are guarded by GLAD_GL_KHR_debug, because the label query belongs to that extension.
// The returned length leaves out the terminating null, so it is the string's length as it stands.
std::string gl_post_label(GLenum type, GLuint name)
{
    char label[128] = {};
    GLsizei length = 0;
    kgl::glGetObjectLabel(type, name, sizeof(label), &length, label);
    return std::string(label, static_cast<size_t>(length));
}

// Every glViewport call while installed.
std::vector<std::array<GLint, 4>> Recorded_viewports;
// Has to be filled before the recorder is installed, since the recorder calls through it.
PFNGLVIEWPORTPROC Original_viewport = nullptr;
// APIENTRY gives the function the calling convention of the pointer it replaces. The call is
// passed on, so the passes still draw at their proper size while being recorded.
void APIENTRY gl_post_record_viewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    Recorded_viewports.push_back({x, y, w, h});
    Original_viewport(x, y, w, h);
}

} // namespace

// Post-processing on, every setting the chain reads put back after the test.
class GlPost : public ::testing::Test {
protected:
    // Saves the settings before overriding them and does not start the back end. Each test does
    // that itself, after it has put a table in place or chosen a mode or a screen size that
    // start-up must see.
    void SetUp() override
    {
        m_aa = Gr_aa_mode;
        m_bloom = Gr_bloom_intensity;
        m_no_lightshafts = Cmdline_no_lightshafts;
        Gr_aa_mode = AntiAliasMode::None;
        Gr_bloom_intensity = 25;
        Cmdline_no_lightshafts = false;
        // The effects pass reads the clock; start-up starts it first.
        timer_start();
        // With the identity orientation the view looks along +z, which is what makes (0, 0, 1) a
        // sun ahead in the light shaft test.
        View_orientation = vmd_identity_matrix;
        lights_clear_frame();
    }
    void TearDown() override
    {
        // The back end stops while the test's settings still hold. The shut-down test has already
        // stopped it by then, so for that test this is a second stop.
        env.stop();
        Gr_aa_mode = m_aa;
        Gr_bloom_intensity = m_bloom;
        Cmdline_no_lightshafts = m_no_lightshafts;
        // The light shaft test installs a hook that captures one of its local variables by
        // reference. Default hooks replace it here, so it cannot be called after that variable is
        // gone.
        post_set_lightshaft_hooks(post_lightshaft_hooks());
        lights_clear_frame();
        // The list is global and filled from the table. Emptying it keeps one test's entries, such
        // as "Cloak", out of the next test's counts.
        Ship_effects.clear();
    }

    // One scene frame: draw runs with the scene framebuffer bound.
    void frame(const std::function<void()>& draw)
    {
        gr_screen.op_scene_texture_begin();
        // A failed assertion leaves only this function, not the test. Callers therefore wrap the
        // call in ASSERT_NO_FATAL_FAILURE or ask HasFatalFailure before they read pixels.
        ASSERT_TRUE(Scene_framebuffer_in_frame);
        draw();
        gr_screen.op_scene_texture_end();
        EXPECT_EQ(GL_state.GetCurrentFramebuffer(), 0u) << "the chain puts the framebuffer stack back";
    }

    // Fills a rectangle of the scene's colour (top-left origin) with a
    // high-range colour.
    static void scene_fill(int x, int y, int w, int h, float r, float g, float b)
    {
        // Buffer clears obey the scissor box, which is how a clear fills just a rectangle without
        // any shader or blending.
        GL_state.ScissorTest(GL_TRUE);
        // GL counts scissor rows from the bottom, so the top-left y is turned round: in a 64-pixel
        // window, y = 0 with height 8 becomes 64 - 0 - 8 = 56.
        kgl::glScissor(x, gr_screen.height - y - h, w, h);
        const GLfloat colour[4] = {r, g, b, 1.0f};
        // The clear takes floats as they are, so a value such as 16.0 can reach a floating-point
        // buffer without being cut to 1.0.
        kgl::glClearBufferfv(GL_COLOR, 0, colour);
        // Left on, the box would also clip whatever is drawn next.
        GL_state.ScissorTest(GL_FALSE);
    }

    // Reads pixels x0 up to but not including x1, so row(y, 0, 64) gives 64 pixels.
    std::vector<Pixel> row(int y, int x0, int x1)
    {
        std::vector<Pixel> pixels;
        for (int x = x0; x < x1; ++x) {
            pixels.push_back(env.pixel(x, y));
        }
        return pixels;
    }

    // Declared ahead of env, so it is constructed before the environment and destroyed after it.
    kest::testing::ScopedPostProcessing post{true};
    GlDrawEnvironment env;

private:
    // Values found by SetUp and put back by TearDown; the initialisers are overwritten before a
    // test body runs.
    AntiAliasMode m_aa = AntiAliasMode::None;
    int m_bloom = 25;
    bool m_no_lightshafts = false;
};

// ---- Table ----

TEST_F(GlPost, BuiltInTableGivesTheEightEffectsAndAStartUpVariantWithoutDefines)
{
    // No table is put in place here, so start-up has to fall back on the built-in one.
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    ASSERT_TRUE(Post_initialized);
    ASSERT_TRUE(Post_processing_manager);

    // One row per effect in table order. The uniform numbers are not simply the position plus one:
    // the last row has 9, not 8.
    struct expected_effect {
        const char* name;
        int uniform;
        const char* define;
        float value;
        float div;
    };
    const expected_effect expected[] = {
        {"distort noise", 1, "FLAG_DISTORT_NOISE", 0.0f, 20000.0f},
        {"saturation", 2, "FLAG_SATURATION", 0.9f, 50.0f},
        {"brightness", 3, "FLAG_BRIGHTNESS", 1.11f, 50.0f},
        {"contrast", 4, "FLAG_CONTRAST", 1.015f, 50.0f},
        {"film grain", 5, "FLAG_GRAIN", 0.1f, 50.0f},
        {"stripes", 6, "FLAG_STRIPES", 0.0f, 50.0f},
        {"cutoff", 7, "FLAG_CUTOFF", 2.0f, 50.0f},
        {"dithering", 9, "FLAG_DITH", 0.0f, 50.0f},
    };
    const auto& effects = Post_processing_manager->effects;
    ASSERT_EQ(effects.size(), 8u);
    for (size_t i = 0; i < effects.size(); ++i) {
        // Position matters as well as content: the variant flags follow the index, so effect 1 is
        // flag 0x2 and effect 2 is flag 0x4 in the set-effect test.
        EXPECT_EQ(effects[i].name, expected[i].name);
        EXPECT_EQ(effects[i].uniform_type, expected[i].uniform) << i;
        EXPECT_EQ(effects[i].define_name, expected[i].define) << i;
        EXPECT_FLOAT_EQ(effects[i].intensity, expected[i].value) << i;
        // At start the current value equals the default, which is why the start-up variant needs
        // no defines.
        EXPECT_FLOAT_EQ(effects[i].default_intensity, expected[i].value) << i;
        EXPECT_FLOAT_EQ(effects[i].div, expected[i].div) << i;
        EXPECT_FALSE(effects[i].always_on) << i;
    }
    ASSERT_FALSE(Ship_effects.empty());
    EXPECT_EQ(Ship_effects[0].name, "MV1 Ship select");
    // No light-shaft section: the defaults, off.
    EXPECT_FALSE(Post_processing_manager->lightshafts.on);
    EXPECT_FLOAT_EQ(Post_processing_manager->lightshafts.cps_intensity, 0.5f);

    // The start-up variants: the post shader without effect defines and the
    // bloom passes.
    const int post = opengl_find_shader(SDR_TYPE_POST_PROCESSING, 0);
    // The lookup gives -1 for a variant that is not registered. The check must be fatal because
    // the result is used as an index just below.
    ASSERT_GE(post, 0);
    std::string header;
    opengl_post_shader_header(header, SDR_TYPE_POST_PROCESSING, GL_shader[static_cast<size_t>(post)].flags);
    EXPECT_EQ(header, "");
    EXPECT_GE(opengl_find_shader(SDR_TYPE_BLOOM_BRIGHTPASS, 0), 0);
    EXPECT_GE(opengl_find_shader(SDR_TYPE_GAUSSIAN_BLUR, SDR_FLAG_BLUR_HORIZONTAL), 0);
    EXPECT_GE(opengl_find_shader(SDR_TYPE_GAUSSIAN_BLUR, SDR_FLAG_BLUR_VERTICAL), 0);
    EXPECT_GE(opengl_find_shader(SDR_TYPE_BLOOM_COMPOSITING, 0), 0);
}

// The table has to be in place before the start, which reads it. Of the 40 effects written, 0 to
// 31 are kept; the eight left over cause one warning between them.
TEST_F(GlPost, DataTableKeepsThirtyTwoEffectsAndReadsShipEffectsAndLightShafts)
{
    env.game().put_table("post_processing.tbl",
        gl_post_table_of(40,
            "#Ship Effects\n$Name: Cloak\n$Shader Effect: 7\n$Disables Rendering: true\n$Invert timer: false\n"
            "#Light Shafts\n$AlwaysOn: true\n$Density: 0.4\n$Falloff: 0.5\n$Weight: 0.1\n$Intensity: 0.8\n"
            "$Sample Number: 3\n"));
    kest::testing::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    const std::string text = log.text();

    const std::string warning = "WARNING: post_processing.tbl can only have a max of 32 effects! Ignoring extra...\n";
    const size_t at = text.find(warning);
    // Fatal because of the search that follows: npos + 1 wraps to 0 and would start it from the
    // beginning again.
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.find(warning, at + 1), std::string::npos) << "logged once";
    ASSERT_TRUE(Post_processing_manager);
    ASSERT_EQ(Post_processing_manager->effects.size(), 32u);
    EXPECT_EQ(Post_processing_manager->effects[31].name, "effect 31");

    // The built-in ship effect stays at the front and the table's entry is added behind it, so the
    // table does not replace the list.
    ASSERT_EQ(Ship_effects.size(), 2u);
    EXPECT_EQ(Ship_effects[0].name, "MV1 Ship select");
    EXPECT_EQ(Ship_effects[1].name, "Cloak");
    EXPECT_EQ(Ship_effects[1].shader_effect, 7);
    EXPECT_TRUE(Ship_effects[1].disables_rendering);

    const lightshaft_parameters& ls = Post_processing_manager->lightshafts;
    EXPECT_TRUE(ls.on);
    EXPECT_FLOAT_EQ(ls.density, 0.4f);
    EXPECT_EQ(ls.sample_num, 3);
    // 0.8 x 0.1 x (1 + 0.5 + 0.25)
    EXPECT_FLOAT_EQ(ls.cps_intensity, 0.14f);
    std::string header;
    opengl_post_shader_header(header, SDR_TYPE_LIGHTSHAFTS, 0);
    // The sample number reaches the shader as a define, so it is fixed when the shader is
    // compiled.
    EXPECT_EQ(header, "#define SAMPLE_NUM 3\n");
}

// The entry stops after its name and the table has no #End. The back end still starts; only
// post-processing is lost.
TEST_F(GlPost, UnreadableTableSwitchesPostProcessingOff)
{
    env.game().put_table("post_processing.tbl", "#Effects\n$Name: broken\n");
    // Problems are logged and reading goes on until it cannot.
    const bool noninteractive = Cmdline_noninteractive;
    const bool noparseerrors = Cmdline_noparseerrors;
    Cmdline_noninteractive = true;
    Cmdline_noparseerrors = true;
    kest::testing::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    const std::string text = log.text();
    EXPECT_NE(text.find("Unable to parse 'post_processing.tbl'!"), std::string::npos) << text;
    EXPECT_NE(text.find("  Unable to read post-processing table! Disabling post-processing...\n"), std::string::npos);
    EXPECT_FALSE(Post_initialized);
    // The global switch goes off too, not just the initialised flag, so code that asks the switch
    // sees the same answer.
    EXPECT_FALSE(Gr_post_processing_enabled);
    // These two are not among the settings the fixture saves, so the test puts them back itself.
    Cmdline_noninteractive = noninteractive;
    Cmdline_noparseerrors = noparseerrors;
}

// ---- Effect operations ----

TEST_F(GlPost, SetEffectChoosesTheVariantOfTheChangedEffects)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    ASSERT_TRUE(Post_initialized);
    // A reference, so the checks below see each change the operations make.
    const auto& effects = Post_processing_manager->effects;
    // All bits set stands for "no variant chosen", which keeps it apart from flags 0, the variant
    // without any effect.
    const auto active_flags = [] {
        return Post_active_shader_index >= 0 ? GL_shader[static_cast<size_t>(Post_active_shader_index)].flags : ~0u;
    };

    // 45 / 50 is the default: no bit.
    gr_screen.op_post_set_effect("saturation", 45, nullptr);
    EXPECT_FLOAT_EQ(effects[1].intensity, 0.9f);
    EXPECT_EQ(active_flags(), 0u);
    // Names match in any case. The value is divided by the effect's div: 60 / 50 = 1.2, which
    // differs from the default 0.9 and so sets bit 1.
    gr_screen.op_post_set_effect("Saturation", 60, nullptr);
    EXPECT_FLOAT_EQ(effects[1].intensity, 1.2f);
    EXPECT_EQ(active_flags(), 0x2u);

    // A black colour never replaces the tint; another one does.
    const vec3d black = {{{0.0f, 0.0f, 0.0f}}};
    const vec3d red = {{{1.0f, 0.0f, 0.0f}}};
    // 50 / 50 = 1.0 differs from the default 1.11 and sets bit 2. Red goes first, so that the
    // black of the second call has a tint to leave alone.
    gr_screen.op_post_set_effect("brightness", 50, &red);
    gr_screen.op_post_set_effect("brightness", 50, &black);
    EXPECT_FLOAT_EQ(effects[2].rgb[0], 1.0f);
    // 0x2 from saturation, still changed, and 0x4 from brightness. The flags gather every effect
    // that is off its default, not just the last one set.
    EXPECT_EQ(active_flags(), 0x6u);

    // No match still recomputes the variant.
    Post_active_shader_index = -1;
    gr_screen.op_post_set_effect("no such effect", 10, nullptr);
    // The index was -1 before the call, so 0x6 can only come from a fresh look at all the effects.
    EXPECT_EQ(active_flags(), 0x6u);

    // Light shafts by name, in any case; the flags stay.
    gr_screen.op_post_set_effect("LIGHTSHAFTS", 75, nullptr);
    EXPECT_TRUE(Post_processing_manager->lightshafts.on);
    // Light shafts use a scale of their own, a hundredth per step: 75 gives 0.75. A value of 0
    // turns them off as well.
    EXPECT_FLOAT_EQ(Post_processing_manager->lightshafts.intensity, 0.75f);
    gr_screen.op_post_set_effect("lightshafts", 0, nullptr);
    EXPECT_FALSE(Post_processing_manager->lightshafts.on);
    EXPECT_FLOAT_EQ(Post_processing_manager->lightshafts.intensity, 0.0f);

    gr_screen.op_post_set_defaults();
    // The defaults drop the chosen variant altogether; the index does not move to the variant with
    // flags 0.
    EXPECT_EQ(Post_active_shader_index, -1);
    EXPECT_FLOAT_EQ(effects[1].intensity, 0.9f);
    EXPECT_FLOAT_EQ(effects[2].intensity, 1.11f);
}

TEST_F(GlPost, ShutDownForgetsTheChosenVariant)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    gr_screen.op_post_set_effect("saturation", 60, nullptr);
    // Makes sure a variant is chosen first; otherwise the -1 after the stop would prove nothing.
    ASSERT_GE(Post_active_shader_index, 0);
    env.stop();
    EXPECT_FALSE(Post_initialized);
    EXPECT_EQ(Post_active_shader_index, -1) << "slot handles do not survive the registry";
    EXPECT_FALSE(Post_processing_manager);
    EXPECT_EQ(Bloom_framebuffer, 0u);
    EXPECT_EQ(Bloom_textures[0], 0u);

    // While stopped the operations change nothing.
    gr_opengl_post_set_effect("saturation", 60, nullptr);
    // The call above names the OpenGL function directly and not through gr_screen, so it is that
    // function which has to cope with the stopped state.
    EXPECT_EQ(Post_active_shader_index, -1);
}

// ---- The chain ----

TEST_F(GlPost, BloomSpreadsAHighRangeSquareIntoItsNeighbours)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    ASSERT_TRUE(Post_initialized);
    // The square covers pixels 28 to 35 on both axes. Pixel 31 lies inside; pixel 40 lies outside,
    // with pixels 36 to 39 between it and the edge.
    const auto draw = [] { scene_fill(28, 28, 8, 8, 16.0f, 16.0f, 16.0f); };

    // The frame without bloom is the baseline: it shows that the square itself leaves pixel 40
    // black, so any light there in the second frame is glow.
    Gr_bloom_intensity = 0;
    ASSERT_NO_FATAL_FAILURE(frame(draw));
    const Pixel inside_off = env.pixel(31, 31);
    const Pixel near_off = env.pixel(40, 31);
    EXPECT_GT(inside_off[0], 200);
    EXPECT_TRUE(gl_draw_rgb_near(near_off, 0, 0, 0, 0)) << "bloom 0 adds black";

    Gr_bloom_intensity = 100;
    ASSERT_NO_FATAL_FAILURE(frame(draw));
    const Pixel near_on = env.pixel(40, 31);
    EXPECT_GT(near_on[0], 10) << "the glow reaches four pixels out";
}

TEST_F(GlPost, SaturationChangesAColouredFrameAndTheDefaultsRestoreIt)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    // Red is well above blue, so red minus blue measures how saturated the picture is.
    const auto draw = [] { scene_fill(0, 0, 64, 64, 0.6f, 0.3f, 0.1f); };

    ASSERT_NO_FATAL_FAILURE(frame(draw));
    const Pixel plain = env.pixel(20, 20);
    // 100 / 50 = 2.0, against a default of 0.9.
    gr_screen.op_post_set_effect("saturation", 100, nullptr);
    ASSERT_NO_FATAL_FAILURE(frame(draw));
    const Pixel saturated = env.pixel(20, 20);
    gr_screen.op_post_set_defaults();
    ASSERT_NO_FATAL_FAILURE(frame(draw));
    const Pixel restored = env.pixel(20, 20);

    EXPECT_GT(saturated[0] - saturated[2], plain[0] - plain[2] + 10) << "colours move apart";
    // One step of tolerance allows for rounding between two frames that should look the same.
    EXPECT_TRUE(gl_draw_rgb_near(restored, plain[0], plain[1], plain[2], 1));
}

TEST_F(GlPost, LightShaftsShineOnlyFromAGlareSunAhead)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    // Counts how often the pass asks about glare, to show at the end that the hook was really
    // consulted.
    int glare_queries = 0;
    post_lightshaft_hooks hooks;
    hooks.sun_instance_count = [] { return 1; };
    hooks.sun_has_glare = [&glare_queries](int) {
        ++glare_queries;
        return true;
    };
    post_set_lightshaft_hooks(hooks);
    // The built-in table leaves light shafts off; a value above 0 turns them on.
    gr_screen.op_post_set_effect("lightshafts", 75, nullptr);

    const vec3d ahead = {{{0.0f, 0.0f, 1.0f}}};
    const vec3d behind = {{{0.0f, 0.0f, -1.0f}}};
    // Draws one frame with at most one directional light, none for a null direction, and returns
    // the pixel at the centre of the window. Old lights are cleared first, or they would add up
    // from call to call.
    const auto sun_frame = [&](const vec3d* direction) {
        lights_clear_frame();
        if (direction != nullptr) {
            light_add_directional(direction, false, 1.0f, 1.0f, 1.0f, 1.0f);
        }
        // Nothing is drawn, so nothing stands between the viewer and the sun.
        frame([] {});
        // The assertion inside frame() leaves only that function. After a failure a zero pixel is
        // returned and the window is not read.
        if (::testing::Test::HasFatalFailure()) {
            return Pixel{};
        }
        return env.pixel(32, 32);
    };

    EXPECT_TRUE(gl_draw_rgb_near(sun_frame(nullptr), 0, 0, 0, 0)) << "no light, no shafts";
    EXPECT_GE(opengl_find_shader(SDR_TYPE_LIGHTSHAFTS, 0), 0) << "the pass still selected its shader";
    EXPECT_TRUE(gl_draw_rgb_near(sun_frame(&behind), 0, 0, 0, 0)) << "a sun behind casts none";
    EXPECT_GT(sun_frame(&ahead)[0], 100) << "an open sky in front of the sun lights up";
    EXPECT_GT(glare_queries, 0);

    // A sun without glare, the subspace effect and the switch each stop them.
    hooks.sun_has_glare = [](int) { return false; };
    // Each change to the local hooks is followed by a new call that installs them.
    post_set_lightshaft_hooks(hooks);
    EXPECT_TRUE(gl_draw_rgb_near(sun_frame(&ahead), 0, 0, 0, 0));
    // Glare comes back on, so that only the subspace effect can be what stops the shafts in the
    // next frame.
    hooks.sun_has_glare = [](int) { return true; };
    hooks.subspace_effect_on = [] { return true; };
    post_set_lightshaft_hooks(hooks);
    EXPECT_TRUE(gl_draw_rgb_near(sun_frame(&ahead), 0, 0, 0, 0));
    // An empty hook counts as "no subspace effect": it was empty too in the frame where the shafts
    // shone. That leaves the command-line switch as the one thing stopping the last frame.
    hooks.subspace_effect_on = nullptr;
    post_set_lightshaft_hooks(hooks);
    Cmdline_no_lightshafts = true;
    EXPECT_TRUE(gl_draw_rgb_near(sun_frame(&ahead), 0, 0, 0, 0));
}

TEST_F(GlPost, FullHdScreenBlursFourHalfSizeLevels)
{
    ASSERT_NO_FATAL_FAILURE(env.start(1920, 1080));
    ASSERT_TRUE(Post_initialized);
    EXPECT_EQ(post_width, 1920);
    // The bloom textures have half the screen's size in each direction.
    EXPECT_EQ(gl_post_texture_int(Bloom_textures[0], GL_TEXTURE_WIDTH), 960);
    EXPECT_EQ(gl_post_texture_int(Bloom_textures[0], GL_TEXTURE_HEIGHT), 540);
    EXPECT_EQ(gl_post_texture_int(Bloom_textures[1], GL_TEXTURE_WIDTH, 3), 120);
    // Each level halves the one above, rounding down: 540, 270, 135, 67.
    EXPECT_EQ(gl_post_texture_int(Bloom_textures[1], GL_TEXTURE_HEIGHT, 3), 67);

    // The frame is begun before the recorder goes in, so only the viewports set by the end of the
    // frame are recorded.
    gr_screen.op_scene_texture_begin();
    Recorded_viewports.clear();
    Original_viewport = kgl::glViewport;
    kgl::glViewport = gl_post_record_viewport;
    gr_screen.op_scene_texture_end();
    // Put back at once, before any check, so nothing later runs through the recorder.
    kgl::glViewport = Original_viewport;

    // Bright pass, twice over two directions of four levels, composite.
    std::vector<std::array<GLint, 4>> expected = {{0, 0, 960, 540}};
    // Two rounds of two directions make four runs over the levels. With the bright pass and the
    // composite that is 1 + 4 x 4 + 1 = 18 viewport calls.
    for (int i = 0; i < 4; ++i) {
        for (const std::array<GLint, 4>& level :
            {std::array<GLint, 4>{0, 0, 960, 540}, {0, 0, 480, 270}, {0, 0, 240, 135}, {0, 0, 120, 67}}) {
            expected.push_back(level);
        }
    }
    expected.push_back({0, 0, 1920, 1080});
    // The lists must match exactly, so this also shows that nothing else in the end of the frame
    // sets a viewport.
    EXPECT_EQ(Recorded_viewports, expected);
}

// ---- Anti-aliasing ----

TEST_F(GlPost, ModeZeroMakesNoSmaaObjects)
{
    // SetUp has chosen mode None, so start-up has no reason to make these objects.
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    ASSERT_TRUE(Post_initialized);
    for (GLuint name : {Smaa_area_texture, Smaa_search_texture, Smaa_edge_texture, Smaa_edge_framebuffer,
             Smaa_blend_texture, Smaa_blend_framebuffer, Smaa_output_texture, Smaa_output_framebuffer}) {
        EXPECT_EQ(name, 0u);
    }
}

TEST_F(GlPost, FxaaModeMakesTheSmaaObjectsButRunsOnlyFxaaUntilTheModeChanges)
{
    // Set before the start, because in this mode the objects are made during start-up.
    Gr_aa_mode = AntiAliasMode::FXAA_Medium;
    // Width and height differ, so a mix-up of the two would show in the sizes below.
    ASSERT_NO_FATAL_FAILURE(env.start(96, 48));
    ASSERT_TRUE(Post_initialized);

    // The rows copy the texture names, so the table can be built only after the start has created
    // the textures.
    struct expected_texture {
        GLuint name;
        int width, height;
        GLint format;
        const char* label;
    };
    const expected_texture textures[] = {
        {Smaa_area_texture, 160, 560, GL_RG8, "SMAA Area Texture"},
        {Smaa_search_texture, 64, 16, GL_R8, "SMAA Search Texture"},
        {Smaa_edge_texture, 96, 48, GL_RGBA8, "SMAA Edge detection texture"},
        {Smaa_blend_texture, 96, 48, GL_RGBA8, "SMAA Blending weight calculation texture"},
        {Smaa_output_texture, 96, 48, GL_RGBA8, "SMAA output texture"},
    };
    for (const expected_texture& t : textures) {
        ASSERT_NE(t.name, 0u) << t.label;
        EXPECT_EQ(gl_post_texture_int(t.name, GL_TEXTURE_WIDTH), t.width) << t.label;
        EXPECT_EQ(gl_post_texture_int(t.name, GL_TEXTURE_HEIGHT), t.height) << t.label;
        EXPECT_EQ(gl_post_texture_int(t.name, GL_TEXTURE_INTERNAL_FORMAT), t.format) << t.label;
        if (GLAD_GL_KHR_debug) {
            EXPECT_EQ(gl_post_label(GL_TEXTURE, t.name), t.label);
        }
    }
    if (GLAD_GL_KHR_debug) {
        EXPECT_EQ(gl_post_label(GL_FRAMEBUFFER, Smaa_blend_framebuffer),
            "SMAA Blending widght calculation framebuffer");
    }

    ASSERT_NO_FATAL_FAILURE(frame([] {}));
    EXPECT_GE(opengl_find_shader(SDR_TYPE_FXAA, 0), 0);
    // The SMAA objects exist by now, but a shader is compiled when its pass first runs, so its
    // absence shows that the pass was left out.
    EXPECT_EQ(opengl_find_shader(SDR_TYPE_SMAA_EDGE_DETECTION, 0), -1) << "the SMAA pass did not run";

    Gr_aa_mode = AntiAliasMode::SMAA_Medium;
    // Capturing starts after the FXAA frame, so a message found here belongs to the change of
    // mode.
    kest::testing::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(frame([] {}));
    EXPECT_NE(log.text().find("Recompiling AA shader(s)...\n"), std::string::npos);
    EXPECT_EQ(Post_aa_compiled_mode, AntiAliasMode::SMAA_Medium);
    // The change throws the old mode's shader out of the registry, so it is no longer found.
    EXPECT_EQ(opengl_find_shader(SDR_TYPE_FXAA, 0), -1);
    EXPECT_GE(opengl_find_shader(SDR_TYPE_FXAA_PREPASS, 0), 0) << "the prepass does not depend on the mode";
    for (shader_type kind :
        {SDR_TYPE_SMAA_EDGE_DETECTION, SDR_TYPE_SMAA_BLENDING_WEIGHT, SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING}) {
        EXPECT_GE(opengl_find_shader(kind, 0), 0) << kind;
    }
}

TEST_F(GlPost, BothPassesSmoothAHardEdgeAndLeaveFlatAreas)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    ASSERT_TRUE(Post_initialized);
    // A white wedge: its upper edge climbs three pixels every four.
    const auto draw = [] {
        // Corners (0, 64), (64, 64) and (64, 16): the upper edge rises 48 pixels over a width of
        // 64, or 0.75 per column.
        material white = gl_draw_flat_material(1.0f, 1.0f, 1.0f, 1.0f);
        gl_draw_primitives(white, PRIM_TYPE_TRIS, {{0.0f, 64.0f, 0.0f}, {64.0f, 64.0f, 0.0f}, {64.0f, 16.0f, 0.0f}});
    };
    // Draws one frame and returns the red of all 64 x 64 pixels row by row, so pixel (x, y) is at
    // y * 64 + x. After a failed frame the list is empty.
    const auto picture = [&] {
        std::vector<int> red;
        frame(draw);
        if (::testing::Test::HasFatalFailure()) {
            return red;
        }
        for (int y = 0; y < 64; ++y) {
            for (const Pixel& p : row(y, 0, 64)) {
                red.push_back(p[0]);
            }
        }
        return red;
    };

    std::vector<int> aliased;
    ASSERT_NO_FATAL_FAILURE(aliased = picture());
    // The chain changes the brightness of white, so its final value is taken from the picture and
    // not assumed to be 255.
    const int white = *std::max_element(aliased.begin(), aliased.end());
    ASSERT_GT(white, 150);
    // Counts pixels that are clearly neither black nor white; the margin of 8 at each end ignores
    // small deviations.
    const auto intermediate = [white](const std::vector<int>& red) {
        return std::count_if(red.begin(), red.end(), [white](int v) { return v > 8 && v < white - 8; });
    };
    // Without anti-aliasing the edge has no shades in between, so those found later come from the
    // smoothing.
    EXPECT_EQ(intermediate(aliased), 0);

    // From mode 0 the SMAA objects are made when the pass first needs them.
    for (AntiAliasMode mode : {AntiAliasMode::FXAA_High, AntiAliasMode::SMAA_High}) {
        Gr_aa_mode = mode;
        std::vector<int> smoothed;
        ASSERT_NO_FATAL_FAILURE(smoothed = picture());
        EXPECT_GT(intermediate(smoothed), 20) << static_cast<int>(mode);
        for (int y = 4; y < 60; ++y) {
            for (int x = 4; x < 60; ++x) {
                // The wedge's edge in this column. At x = 32 it is 64 - 24 = 40, so rows 36 to 44
                // are skipped and the rest must match the picture without smoothing.
                const float edge_y = 64.0f - 0.75f * static_cast<float>(x);
                if (std::abs(static_cast<float>(y) - edge_y) > 4.0f) {
                    const size_t i = static_cast<size_t>(y * 64 + x);
                    EXPECT_NEAR(smoothed[i], aliased[i], 2) << static_cast<int>(mode) << " at " << x << ", " << y;
                }
            }
        }
    }
    EXPECT_NE(Smaa_area_texture, 0u);
}

TEST_F(GlPost, ARenderTargetGetsNoAntiAliasing)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    // As large as the window, so size cannot be the reason why the pass is skipped.
    const int target = bm_new_render_target(64, 64, BMP_FLAG_RENDER_TARGET_DYNAMIC);
    ASSERT_GE(target, 0);
    ASSERT_TRUE(bm_switch_render_target(target));
    // Changed after a start in mode None. If the pass ran it would have to recompile its shaders
    // and make its objects, and the checks below would find both.
    Gr_aa_mode = AntiAliasMode::SMAA_Ultra;
    kest::testing::LogCapture log;
    gr_screen.op_scene_texture_begin();
    gr_screen.op_scene_texture_end();
    ASSERT_TRUE(bm_switch_render_target(-1));

    EXPECT_EQ(log.text().find("Recompiling AA shader(s)"), std::string::npos);
    EXPECT_EQ(Post_aa_compiled_mode, AntiAliasMode::None);
    EXPECT_EQ(Smaa_area_texture, 0u);
    // Shows that the rest of the chain ran for the target, so the checks above are not passing on
    // an idle frame.
    EXPECT_GE(opengl_find_shader(SDR_TYPE_TONEMAPPING, 0), 0) << "tonemapping still ran";
}
