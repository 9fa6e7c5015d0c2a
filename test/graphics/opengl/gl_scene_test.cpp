// Render targets, the scene framebuffer and the scene frame on a running
// OpenGL back end: drawing into targets and reading them back, their sizes
// and framebuffer slots, what "-disable_fbo" switches off, the scene frame's
// begin, end and effect copy, and the distortion noise.
#include "graphics/opengl/gropenglrendertarget.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglscenetexture.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"

#include "cmdline/cmdline.h"
#include "graphics/gr_options.h"
#include "io/timer.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"

#include "gl_draw_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using gl_draw_testing::GlDrawEnvironment;
using gl_draw_testing::gl_draw_clear;
using gl_draw_testing::gl_draw_flat_material;
using gl_draw_testing::gl_draw_primitives;
using gl_draw_testing::gl_draw_rect;
using gl_draw_testing::gl_draw_rgb_near;
using gl_draw_testing::Pixel;

// The switches and option values the back end reads at start, put back after
// each test; settings go to a private file.
class GlScene : public ::testing::Test {
protected:
    // Post-processing and the framebuffer effects start out off. A test that needs them turns them
    // on before the scene textures are set up, because that is when they are looked at.
    void SetUp() override
    {
        m_no_fbo = Cmdline_no_fbo;
        m_post = Gr_post_processing_enabled;
        m_soft = Gr_enable_soft_particles;
        m_effects = Gr_framebuffer_effects;
        m_save = Cmdline_save_render_targets;
        m_frame_time = Frame_time_seconds;
        Gr_post_processing_enabled = false;
        Gr_framebuffer_effects.reset();
    }
    void TearDown() override
    {
        // The back end stops first, while the values it was started with are still in force.
        env.stop();
        Cmdline_no_fbo = m_no_fbo;
        Gr_post_processing_enabled = m_post;
        Gr_enable_soft_particles = m_soft;
        Gr_framebuffer_effects = m_effects;
        Cmdline_save_render_targets = m_save;
        Frame_time_seconds = m_frame_time;
        // Only a test that asked for private settings changed the environment. The loaded settings
        // and the remembered location are dropped along with it, so the next user of either works
        // them out afresh.
        if (m_private_settings) {
            config_profile_free();
            os_reset_config_decision_for_tests();
            restore("HOME", m_old_home);
            restore("XDG_CONFIG_HOME", m_old_config);
        }
    }

    // Points both variables at the test's user directory, so that settings and saved images land
    // there. It has to run before the back end starts.
    void use_private_settings()
    {
        m_old_home = swap("HOME", env.game().user_path());
        m_old_config = swap("XDG_CONFIG_HOME", env.game().user_path() + "/config");
        os_reset_config_decision_for_tests();
        config_profile_free();
        // The location was forgotten just above, so this path comes from the new variables.
        ASSERT_TRUE(kest::testing::write_file(std::string(preference_path()) + "mv2_open.ini", "[Default]\n"));
        // The settings file exists only now, so the location is decided once more before the
        // settings are loaded.
        os_reset_config_decision_for_tests();
        config_profile_load();
        m_private_settings = true;
    }

    // Reads from whichever framebuffer is bound, a render target included, with y counted from the
    // bottom.
    static Pixel framebuffer_pixel(int x, int y)
    {
        Pixel p = {};
        kgl::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    GlDrawEnvironment env;

private:
    static std::string swap(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        // Copied before setenv runs, because that call may invalidate the pointer getenv returned.
        // A variable that was not set comes back as an empty string.
        std::string previous = old != nullptr ? old : "";
        setenv(name, value.c_str(), 1);
        return previous;
    }
    static void restore(const char* name, const std::string& value)
    {
        // Empty stands for "was not set", matching what swap() returns, so the variable is removed
        // again.
        if (value.empty()) {
            unsetenv(name);
        } else {
            setenv(name, value.c_str(), 1);
        }
    }

    bool m_no_fbo = false;
    bool m_post = true;
    bool m_soft = false;
    FramebufferEffectsSet m_effects;
    bool m_save = false;
    float m_frame_time = 0.0f;
    // Set once the private settings are loaded; it tells TearDown that there is an environment to
    // restore.
    bool m_private_settings = false;
    std::string m_old_home;
    std::string m_old_config;
};

TEST_F(GlScene, DrawingIntoARenderTargetReadsBack)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    // The window is blue before the target is used, so any drawing that missed the target would
    // show on it.
    gl_draw_clear(0, 0, 255);

    const int target = bm_new_render_target(32, 16, BMP_FLAG_RENDER_TARGET_DYNAMIC);
    ASSERT_GE(target, 0);
    const tcache_slot_opengl* ts = opengl_tcache_slot(target);
    ASSERT_NE(ts, nullptr);
    // Even a flat target is stored as an array texture, so code that binds it has to use the array
    // target.
    EXPECT_EQ(ts->texture_target, static_cast<GLenum>(GL_TEXTURE_2D_ARRAY));
    EXPECT_GE(ts->fbo_id, 0);

    ASSERT_TRUE(bm_switch_render_target(target));
    EXPECT_TRUE(GL_rendering_to_texture);
    // While a target is bound, the screen size is that of the target.
    EXPECT_EQ(gr_screen.width, 32);
    // The viewport operation belongs to model drawing; set the target's here.
    kgl::glViewport(0, 0, 32, 16);
    EXPECT_TRUE(gl_draw_rgb_near(framebuffer_pixel(5, 5), 0, 0, 0)) << "a new target starts black";
    material red = gl_draw_flat_material(1.0f, 0.0f, 0.0f, 1.0f);
    // Covers the left half of the 32-pixel-wide target; the right half keeps its starting black.
    gl_draw_primitives(red, PRIM_TYPE_TRIS, gl_draw_rect(0.0f, 0.0f, 16.0f, 16.0f));
    ASSERT_TRUE(bm_switch_render_target(-1));
    // The viewport was set by hand for the target, so it is put back by hand for the window.
    kgl::glViewport(0, 0, 64, 64);
    EXPECT_FALSE(GL_rendering_to_texture);
    EXPECT_EQ(GL_state.GetCurrentFramebuffer(), 0u);
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(40, 40), 0, 0, 255)) << "the screen kept its colour";

    std::vector<ubyte> texels(32 * 16 * 4);
    gr_screen.op_read_texture(texels.data(), target);
    // Pixels come back with three or four bytes depending on the alpha channel. The buffer above
    // is sized for four, which is enough for both.
    const std::size_t bytes = bm_has_alpha_channel(target) ? 4 : 3;
    const auto texel = [&](int x, int y) {
        // Rows follow each other without gaps: texel (24, 4) is number 4 x 32 + 24 = 152, at byte
        // 608 with four bytes per pixel.
        const std::size_t at = (static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)) * bytes;
        return Pixel{texels[at], texels[at + 1], texels[at + 2], 255};
    };
    EXPECT_TRUE(gl_draw_rgb_near(texel(4, 4), 255, 0, 0));
    EXPECT_TRUE(gl_draw_rgb_near(texel(24, 4), 0, 0, 0));

    EXPECT_EQ(bm_release(target, true), 1);
}

// A cube takes the longer side for both, so 128 x 256 becomes 256 x 256. The chain halves the
// longer side down to 1: 256 gives 9 levels and 128 gives 8, even when the other side is only 32.
TEST_F(GlScene, CubeTargetsAreSquareAndMipmappedTargetsHaveTheFullChain)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    struct Case {
        int width;
        int height;
        int flags;
        int side_w;
        int side_h;
        int levels;
    };
    const Case cases[] = {
        {128, 256, BMP_FLAG_RENDER_TARGET_DYNAMIC | BMP_FLAG_CUBEMAP | BMP_FLAG_RENDER_TARGET_MIPMAP, 256, 256, 9},
        {128, 256, BMP_FLAG_RENDER_TARGET_DYNAMIC | BMP_FLAG_CUBEMAP, 256, 256, 1},
        {128, 32, BMP_FLAG_RENDER_TARGET_DYNAMIC | BMP_FLAG_RENDER_TARGET_MIPMAP, 128, 32, 8},
    };
    for (const Case& c : cases) {
        const int target = bm_new_render_target(c.width, c.height, c.flags);
        ASSERT_GE(target, 0);
        const bitmap_slot_entry* entry = bm_get_entry(target);
        EXPECT_EQ(entry->bm.w, c.side_w);
        EXPECT_EQ(entry->bm.h, c.side_h);
        EXPECT_EQ(entry->num_mipmaps, c.levels);
        // The level count is kept in the bitmap entry and in the texture slot, and the two have to
        // agree.
        EXPECT_EQ(opengl_tcache_slot(target)->mipmap_levels, c.levels);
        EXPECT_EQ(bm_release(target, true), 1);
    }
}

TEST_F(GlScene, FreedFramebufferSlotsAreReusedUnderNewIds)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    // Start-up may have taken slots already, so the checks count from here and not from 0.
    const std::size_t slots_before = opengl_fbo_slots().size();
    int targets[3];
    for (int& target : targets) {
        target = bm_new_render_target(16, 16, BMP_FLAG_RENDER_TARGET_DYNAMIC);
        ASSERT_GE(target, 0);
    }
    const int freed_id = opengl_tcache_slot(targets[1])->fbo_id;
    const int last_id = opengl_tcache_slot(targets[2])->fbo_id;
    // The middle target is released, so its slot has a used one on either side and cannot simply
    // be cut off the end.
    EXPECT_EQ(bm_release(targets[1], true), 1);
    EXPECT_EQ(opengl_get_fbo(freed_id), nullptr);
    EXPECT_EQ(opengl_fbo_slots().size(), slots_before + 3) << "the freed slot stays in the list";

    const int again = bm_new_render_target(16, 16, BMP_FLAG_RENDER_TARGET_DYNAMIC);
    ASSERT_GE(again, 0);
    // The new target takes the old slot but not the old id. An id kept from the released target
    // therefore finds nothing instead of the new target.
    EXPECT_EQ(opengl_tcache_slot(again)->fbo_id, last_id + 1) << "ids are never handed out twice";
    EXPECT_EQ(opengl_fbo_slots().size(), slots_before + 3) << "the free slot was taken";

    bm_release(targets[0], true);
    bm_release(targets[2], true);
    bm_release(again, true);
}

TEST_F(GlScene, DisabledFramebuffersLeaveTheSceneFeaturesOff)
{
    // Every feature that needs the scene framebuffer is switched on first, so the checks can see
    // the start switch it off.
    Cmdline_no_fbo = true;
    Gr_post_processing_enabled = true;
    Gr_enable_soft_particles = true;
    Gr_framebuffer_effects.set(FramebufferEffects::Thrusters);
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));

    EXPECT_FALSE(scene_textures_ready);
    EXPECT_EQ(Scene_framebuffer, 0u);
    EXPECT_EQ(Scene_color_texture, 0u);
    EXPECT_FALSE(Gr_post_processing_enabled);
    EXPECT_FALSE(Gr_enable_soft_particles);
    EXPECT_FALSE(Gr_framebuffer_effects[FramebufferEffects::Thrusters]);
    // Render targets need framebuffers as well, so creating one is refused with -1.
    EXPECT_EQ(bm_new_render_target(16, 16, BMP_FLAG_RENDER_TARGET_DYNAMIC), -1);

    // Calling begin is still allowed; it just opens no frame.
    gr_screen.op_scene_texture_begin();
    EXPECT_FALSE(Scene_framebuffer_in_frame) << "no scene frame without the framebuffer";
}

TEST_F(GlScene, SceneFramebufferHasItsTexturesAndNoiseOnlyWithEffects)
{
    // Width and height differ, so swapping them would be noticed.
    ASSERT_NO_FATAL_FAILURE(env.start(64, 48));
    ASSERT_TRUE(scene_textures_ready);
    EXPECT_NE(Scene_framebuffer, 0u);
    EXPECT_EQ(scene_width, 64);
    EXPECT_EQ(scene_height, 48);
    for (GLuint texture : {Scene_color_texture, Scene_ldr_texture, Scene_position_texture, Scene_normal_texture,
             Scene_specular_texture, Scene_emissive_texture, Scene_luminance_texture, Scene_effect_texture,
             Cockpit_depth_texture, Scene_depth_texture}) {
        EXPECT_TRUE(kgl::glIsTexture(texture));
    }
    // SetUp cleared the framebuffer effects, so nothing needs the distortion noise and none of it
    // is made.
    EXPECT_EQ(Distortion_framebuffer, 0u);
    EXPECT_EQ(Distortion_texture[0], 0u);
    // The effects are looked at during start-up, so turning one on takes a stop and a second
    // start.
    env.stop();
    EXPECT_FALSE(scene_textures_ready) << "shut-down deletes them";
    EXPECT_EQ(Scene_framebuffer, 0u);

    Gr_framebuffer_effects.set(FramebufferEffects::Shockwaves);
    ASSERT_NO_FATAL_FAILURE(env.start(64, 48));
    ASSERT_TRUE(scene_textures_ready);
    EXPECT_NE(Distortion_framebuffer, 0u);
    for (GLuint texture : Distortion_texture) {
        ASSERT_TRUE(kgl::glIsTexture(texture));
        GL_state.Texture.SetActiveUnit(0);
        // The size query below is a plain GL call that reads the texture on the active unit, so
        // unit, target and texture are selected first.
        GL_state.Texture.SetTarget(GL_TEXTURE_2D);
        GL_state.Texture.Enable(texture);
        GLint width = 0;
        kgl::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, 32);
    }
}

TEST_F(GlScene, IncompleteSceneFramebufferSwitchesItsFeaturesOff)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    ASSERT_TRUE(scene_textures_ready);
    // Removes the complete set made by the start, so that the setup can run again under the
    // changed limit.
    opengl_scene_texture_shutdown();

    // A framebuffer limit of 0 gives textures without pixels, which no
    // framebuffer accepts.
    const GLint limit = GL_max_renderbuffer_size;
    GL_max_renderbuffer_size = 0;
    // Both are turned on after the start, so it is the failing setup that must turn them off.
    Gr_post_processing_enabled = true;
    Gr_enable_soft_particles = true;
    opengl_setup_scene_textures();
    // Restored straight after the setup, before any check, so nothing later works with a limit of
    // 0.
    GL_max_renderbuffer_size = limit;

    EXPECT_FALSE(scene_textures_ready);
    EXPECT_EQ(Scene_framebuffer, 0u);
    // After the failure the textures are gone as well as the framebuffer; no half-built set stays
    // behind.
    EXPECT_EQ(Scene_color_texture, 0u);
    EXPECT_EQ(Scene_depth_texture, 0u);
    EXPECT_FALSE(Gr_post_processing_enabled);
    EXPECT_FALSE(Gr_enable_soft_particles);
    // The failed setup must not leave its framebuffer bound, or later drawing would miss the
    // window.
    EXPECT_EQ(GL_state.GetCurrentFramebuffer(), 0u);

    gr_screen.op_scene_texture_begin();
    EXPECT_FALSE(Scene_framebuffer_in_frame) << "drawing stays on the window";
}

TEST_F(GlScene, SceneFrameDrawsIntoTheSceneAndCopiesItBack)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    ASSERT_TRUE(scene_textures_ready);
    gl_draw_clear(0, 0, 255);

    // Called before any begin: it must neither open nor close anything.
    gr_screen.op_scene_texture_end();
    EXPECT_FALSE(Scene_framebuffer_in_frame) << "an end without a begin does nothing";

    gr_screen.op_scene_texture_begin();
    ASSERT_TRUE(Scene_framebuffer_in_frame);
    EXPECT_EQ(GL_state.GetCurrentFramebuffer(), Scene_framebuffer);
    EXPECT_FALSE(Hdr_rendering_active) << "post-processing is off";
    // A second begin inside an open frame adds nothing: the single end further down is enough to
    // get back to framebuffer 0.
    gr_screen.op_scene_texture_begin();
    EXPECT_EQ(GL_state.GetCurrentFramebuffer(), Scene_framebuffer);

    // The deferred clear filled the position buffer with its far value.
    std::vector<float> position(64 * 64 * 4);
    GL_state.Texture.SetActiveUnit(0);
    GL_state.Texture.SetTarget(GL_TEXTURE_2D);
    GL_state.Texture.Enable(Scene_position_texture);
    kgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, position.data());
    // This is the z of the first texel. -65504 is the lowest finite half float; "at most" also
    // accepts negative infinity, should the conversion give that.
    EXPECT_LE(position[2], -65504.0f) << "half floats keep the far value as their lowest";
    EXPECT_EQ(position[3], 1.0f);

    material green = gl_draw_flat_material(0.0f, 1.0f, 0.0f, 1.0f);
    // Only the left half turns green. The right half shows what the frame was cleared to.
    gl_draw_primitives(green, PRIM_TYPE_TRIS, gl_draw_rect(0.0f, 0.0f, 32.0f, 64.0f));
    gr_screen.op_copy_effect_texture();

    std::vector<std::uint8_t> effect(64 * 64 * 4);
    GL_state.Texture.Enable(Scene_effect_texture);
    kgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, effect.data());
    // Green byte of texel (10, 10), which lies inside the green half.
    EXPECT_EQ(effect[(10 * 64 + 10) * 4 + 1], 255) << "the effect texture holds the scene colour";

    gr_screen.op_scene_texture_end();
    EXPECT_FALSE(Scene_framebuffer_in_frame);
    EXPECT_EQ(GL_state.GetCurrentFramebuffer(), 0u);
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(10, 10), 0, 255, 0)) << "the scene reached the screen";
    // The window was blue before the frame, so black here shows that the whole scene was copied
    // over it and not just the part drawn on.
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(50, 10), 0, 0, 0)) << "the scene was cleared to black";

    // Counting starts after the end of the frame, so copies made by the frame itself are not
    // included.
    kest::testing::GlCallCounter calls;
    gr_screen.op_copy_effect_texture();
    EXPECT_EQ(calls.count("glBlitFramebuffer"), 0u) << "no copy outside a scene frame";
}

// The vertices particles and distortions are drawn with.
struct effect_vertex {
    // effect_layout() describes these fields by their offsets, so a change here has to be matched
    // there. Seven floats and four bytes make a stride of 32.
    float x, y, z;
    float u, v, layer;
    float radius;
    ubyte r, g, b, a;
};

// Builds an opaque rectangle at z = 0 with texture coordinates from 0 to 1 and a radius of 1. The
// caller deletes the buffer.
gr_buffer_handle effect_quad_buffer(float x1, float y1, float x2, float y2, ubyte r, ubyte g, ubyte b)
{
    const effect_vertex corners[4] = {
        {x1, y1, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, r, g, b, 255},
        {x2, y1, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, r, g, b, 255},
        {x2, y2, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, r, g, b, 255},
        {x1, y2, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, r, g, b, 255},
    };
    // Two triangles that share the diagonal from corner 0 to corner 2; the draws below therefore
    // use six vertices, not four.
    const effect_vertex triangles[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
    const gr_buffer_handle buffer = gr_screen.op_create_buffer(BufferType::Vertex, BufferUsageHint::Dynamic);
    gr_screen.op_update_buffer_data(buffer, sizeof(triangles), triangles);
    return buffer;
}

vertex_layout effect_layout()
{
    vertex_layout layout;
    // Each component gets the same stride and its own offset, so all of them read from one
    // interleaved buffer.
    layout.add_component(FORMAT_POSITION3, sizeof(effect_vertex), offsetof(effect_vertex, x));
    layout.add_component(FORMAT_TEXCOORD3, sizeof(effect_vertex), offsetof(effect_vertex, u));
    layout.add_component(FORMAT_RADIUS, sizeof(effect_vertex), offsetof(effect_vertex, radius));
    layout.add_component(FORMAT_COLOR4, sizeof(effect_vertex), offsetof(effect_vertex, r));
    return layout;
}

// A 4 x 4 bitmap of one 32-bit value; the pixels must outlive the bitmap.
int effect_bitmap(std::vector<std::uint32_t>& pixels, std::uint32_t value)
{
    // 16 values for 4 x 4 pixels. The vector is filled before its address is taken, because
    // filling it may move its storage.
    pixels.assign(16, value);
    return bm_create_from_pixels(32, 4, 4, pixels.data());
}

TEST_F(GlScene, ParticlesDrawInsideTheSceneFrame)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    ASSERT_TRUE(scene_textures_ready);
    std::vector<std::uint32_t> white;
    const int texture = effect_bitmap(white, 0xFFFFFFFFu);
    ASSERT_GE(texture, 0);

    // Blue on the window beforehand, so that the black checked below can only have come from the
    // scene.
    gl_draw_clear(0, 0, 255);
    gr_screen.op_scene_texture_begin();
    particle_material particle;
    // A white texture leaves the colour to the vertices, so the quad comes out red.
    particle.set_texture_map(TM_BASE, texture);
    particle.set_blend_mode(BLEND_ALPHA);
    particle.set_depth_mode(DEPTH_NONE);
    // Without culling the winding of the two triangles does not matter.
    particle.set_cull_mode(false);
    vertex_layout layout = effect_layout();
    const gr_buffer_handle quad = effect_quad_buffer(8.0f, 8.0f, 32.0f, 32.0f, 255, 0, 0);
    gr_screen.op_render_primitives_particle(&particle, PRIM_TYPE_TRIS, &layout, 0, 6, quad);
    gr_screen.op_scene_texture_end();

    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(20, 20), 255, 0, 0)) << "the particle, far in front of the empty scene";
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(50, 50), 0, 0, 0)) << "the scene's cleared colour";
    gr_screen.op_delete_buffer(quad);
    // Released while the pixel vector is still alive, since the bitmap was created from its
    // storage.
    bm_release(texture);
}

TEST_F(GlScene, DistortionReadsTheSceneCopy)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    ASSERT_TRUE(scene_textures_ready);
    // Red and green of one half: no offset, so the copy is read in place.
    std::vector<std::uint32_t> neutral;
    // Each colour byte is 0x80 = 128, and 128 / 255 is about 0.502. That is not exactly one half,
    // which the tolerance of 8 below leaves room for.
    const int texture = effect_bitmap(neutral, 0xFF808080u);
    ASSERT_GE(texture, 0);

    gr_screen.op_scene_texture_begin();
    material green = gl_draw_flat_material(0.0f, 1.0f, 0.0f, 1.0f);
    gl_draw_primitives(green, PRIM_TYPE_TRIS, gl_draw_rect(0.0f, 0.0f, 64.0f, 64.0f));
    gr_screen.op_copy_effect_texture();
    // The scene turns blue after the copy was taken in green. From here on, green can only come
    // from the copy and blue only from the scene itself.
    gl_draw_clear(0, 0, 255);

    distortion_material distortion;
    distortion.set_texture_map(TM_BASE, texture);
    distortion.set_blend_mode(BLEND_NONE);
    distortion.set_depth_mode(DEPTH_NONE);
    distortion.set_cull_mode(false);
    vertex_layout layout = effect_layout();
    // Covers the left half, so the right half stays as the reference without distortion.
    const gr_buffer_handle quad = effect_quad_buffer(0.0f, 0.0f, 32.0f, 64.0f, 255, 255, 255);
    gr_screen.op_render_primitives_distortion(&distortion, PRIM_TYPE_TRIS, &layout, 0, 6, quad);
    gr_screen.op_scene_texture_end();

    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(12, 30), 0, 255, 0, 8)) << "the copied scene under the effect";
    EXPECT_TRUE(gl_draw_rgb_near(env.pixel(50, 30), 0, 0, 255)) << "the scene drawn after the copy";
    gr_screen.op_delete_buffer(quad);
    bm_release(texture);
}

TEST_F(GlScene, SceneTextureScaleFollowsABoundRenderTarget)
{
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    ASSERT_TRUE(scene_textures_ready);
    const int target = bm_new_render_target(32, 16, BMP_FLAG_RENDER_TARGET_DYNAMIC);
    ASSERT_GE(target, 0);
    ASSERT_TRUE(bm_switch_render_target(target));

    gr_screen.op_scene_texture_begin();
    // The scene textures keep the window's size while the target uses only a part of them: 32 / 64
    // = 0.5 across and 16 / 64 = 0.25 down.
    EXPECT_FLOAT_EQ(Scene_texture_u_scale, 0.5f);
    EXPECT_FLOAT_EQ(Scene_texture_v_scale, 0.25f);
    gr_screen.op_scene_texture_end();
    // The end puts both scales back, or later drawing would go on reading only a part of the
    // textures.
    EXPECT_FLOAT_EQ(Scene_texture_u_scale, 1.0f);
    EXPECT_FLOAT_EQ(Scene_texture_v_scale, 1.0f);
    // The end has to restore what was bound at the begin, which here is the target's framebuffer
    // and not 0.
    EXPECT_EQ(GL_state.GetCurrentFramebuffer(), opengl_get_fbo(opengl_tcache_slot(target)->fbo_id)->framebuffer_id)
        << "the end returns to the target";

    ASSERT_TRUE(bm_switch_render_target(-1));
    bm_release(target, true);
}

TEST_F(GlScene, DistortionNoiseAdvancesWhenEnoughTimeHasPassed)
{
    // Set before the start, because the noise textures are made only when an effect needs them.
    Gr_framebuffer_effects.set(FramebufferEffects::Thrusters);
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    ASSERT_NE(Distortion_framebuffer, 0u);
    // A known starting point, so that the sums below are exact.
    Distortion_timer = 0.0f;
    const int first = Distortion_switch;

    // Each scene frame adds this to the timer: 0.02 after the first is too little, 0.04 after the
    // second is enough.
    Frame_time_seconds = 0.02f;
    gr_screen.op_scene_texture_begin();
    gr_screen.op_scene_texture_end();
    EXPECT_EQ(Distortion_switch, first) << "0.02 seconds are not enough";
    EXPECT_FLOAT_EQ(Distortion_timer, 0.02f);

    gr_screen.op_scene_texture_begin();
    gr_screen.op_scene_texture_end();
    // The switch alternates between 0 and 1, naming which of the two textures was written last.
    EXPECT_EQ(Distortion_switch, 1 - first);
    // The timer goes back to 0; time beyond the limit is not carried over.
    EXPECT_EQ(Distortion_timer, 0.0f);

    // The texture just written has the new column of noise at its left edge:
    // blue and opaque in every row.
    std::vector<std::uint8_t> noise(32 * 32 * 4);
    GL_state.Texture.SetActiveUnit(0);
    GL_state.Texture.SetTarget(GL_TEXTURE_2D);
    GL_state.Texture.Enable(Distortion_texture[Distortion_switch]);
    kgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, noise.data());
    int blue_rows = 0;
    for (int y = 0; y < 32; ++y) {
        // Pixel 0 of each row, byte 2, which is its blue.
        blue_rows += noise[static_cast<std::size_t>(y * 32) * 4 + 2] == 255 ? 1 : 0;
    }
    EXPECT_EQ(blue_rows, 32);
    // Texel (20, 5) lies well away from the left edge, so the new column has not reached it.
    EXPECT_EQ(noise[(5 * 32 + 20) * 4 + 2], 0) << "the cleared area has no blue";
}

TEST_F(GlScene, ExportReadsCubeTargetsAndSavingNeedsTheWholeImage)
{
    // Comes before the start because the images saved below go into this directory, where the test
    // looks for them.
    ASSERT_NO_FATAL_FAILURE(use_private_settings());
    ASSERT_NO_FATAL_FAILURE(env.start(64, 64));
    Cmdline_save_render_targets = true;

    // A cube of 64 x 64 with seven levels, read as 32-bit pixels.
    const int cube = bm_new_render_target(64, 64,
        BMP_FLAG_RENDER_TARGET_STATIC | BMP_FLAG_CUBEMAP | BMP_FLAG_RENDER_TARGET_MIPMAP);
    ASSERT_GE(cube, 0);
    // The levels from 64 x 64 down to 1 x 1 have 4096 + 1024 + 256 + 64 + 16 + 4 + 1 = 5461
    // pixels. Times 4 bytes and 6 faces, that is 131064.
    std::vector<std::uint8_t> pixels(131064);
    EXPECT_EQ(export_image(cube, 64, 64, true, 7, pixels.data(), pixels.size()), 131064);
    // The result is the number of bytes written, and 0 stands for refusal. One byte too few is
    // refused outright, not answered with a shortened image.
    EXPECT_EQ(export_image(cube, 64, 64, true, 7, pixels.data(), pixels.size() - 1), 0) << "too small a buffer";
    EXPECT_EQ(export_image(cube, 64, 64, true, 6, pixels.data(), pixels.size()), 0) << "wrong level count";
    EXPECT_EQ(export_image(cube, 32, 64, true, 7, pixels.data(), pixels.size()), 0) << "wrong size";

    const int flat = bm_new_render_target(16, 16, BMP_FLAG_RENDER_TARGET_STATIC);
    ASSERT_GE(flat, 0);
    EXPECT_EQ(export_image(flat, 16, 16, false, 1, pixels.data(), pixels.size()), 0) << "array textures are refused";

    // Leaving a static target saves it only when the whole image came back.
    namespace fs = std::filesystem;
    // Searches all of the user directory, so the test does not depend on which subfolder the
    // images go to.
    const auto saved_files = [this] {
        std::vector<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(env.game().user_path())) {
            if (item.path().extension() == ".dds") {
                names.push_back(item.path().filename().string());
            }
        }
        return names;
    };
    // Leaving the flat target would save it, but its export gives 0 as shown above, so no file may
    // appear.
    ASSERT_TRUE(bm_switch_render_target(flat));
    ASSERT_TRUE(bm_switch_render_target(-1));
    EXPECT_TRUE(saved_files().empty());

    // Only one face is bound here, yet leaving the target exports the whole cube, which is
    // complete and gets saved.
    ASSERT_TRUE(bm_switch_render_target(cube, 2));
    ASSERT_TRUE(bm_switch_render_target(-1));
    // Comparing the whole list also shows that exactly one file was written.
    EXPECT_EQ(saved_files(), std::vector<std::string>{"cubemap000.dds"});

    bm_release(cube, true);
    bm_release(flat, true);
}

} // namespace
