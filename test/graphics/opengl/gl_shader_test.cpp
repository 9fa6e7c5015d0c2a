// Shader registry and the built-in shaders: every variant compiles and links
// at the context's GLSL version and at GLSL 1.50, with the fixed attribute
// locations and the uniform block layouts the renderer writes.
#include "gl_shader_variants.h"
#include "gl_testing.h"

#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropenglshader.h"

#include "graphics/gr_options.h"
#include "graphics/post_processing.h"
#include "kest_testing.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace kgl;
using kest::testing::GlScreen;

namespace {

// Answers from the driver, not from the registry's own records. The bounds come first, so a
// negative handle or one past the registry's end gives false instead of indexing, and a freed slot
// gives false because it holds no program.
bool gl_shader_test_linked(int handle)
{
    if (handle < 0 || handle >= static_cast<int>(GL_shader.size()) || !GL_shader[handle].program) {
        return false;
    }
    // Starting at GL_FALSE means that a query which writes nothing counts as not linked.
    GLint status = GL_FALSE;
    glGetProgramiv(GL_shader[handle].program->getShaderHandle(), GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// Builds every variant; returns a description of the first failure, or "".
std::string gl_shader_test_build_all()
{
    // The catch in the lambda depends on errors arriving as exceptions, so this mode is set before
    // the first shader is built and lasts until the function returns.
    kest::testing::ScopedExceptionMode exceptions;
    kest::testing::LogCapture log;
    std::string failure;
    // Once a failure is recorded, later calls return at once. That keeps the first failure's text
    // and lets the loops below run on without checks of their own.
    auto build = [&](const gl_test_variant& variant, bool fresh) {
        if (!failure.empty()) {
            return;
        }
        try {
            // The fresh path creates a program without looking for an existing one. The post
            // variants need that: FXAA with flags 0 comes up in modes 1, 2 and 3, and a lookup by
            // kind and flags would hand back the program built under mode 1.
            const int handle = fresh ? opengl_create_shader(variant.type, variant.flags)
                                     : gr_opengl_find_or_create_shader(variant.type, variant.flags);
            if (!gl_shader_test_linked(handle)) {
                failure = "not linked";
            } else if (fresh) {
                // Gives the slot back straight away, so the programs built for the eight modes do
                // not pile up in the registry.
                opengl_delete_shader(handle);
            }
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            char text[128];
            // The prefix is put on only once, because the early return above keeps later calls
            // from getting here. The flags are in hex so that they can be compared with the flag
            // bits.
            std::snprintf(text, sizeof(text), "kind %d flags 0x%x: ", static_cast<int>(variant.type), variant.flags);
            failure = text + failure + "\n" + log.text();
        }
    };

    // Needs a current OpenGL context. Both callers hold a live GlScreen around this function.
    opengl_shader_init();
    // Some pairs repeat an earlier combination, such as specular map with environment map, which
    // equals environment map alone. Find-or-create answers those repeats from the registry.
    for (const gl_test_variant& variant : gl_test_material_variants()) {
        build(variant, false);
    }
    // Must come before the post variants are built: their flag value 0x1FF has nine bits set, as
    // many as the effects installed here.
    gl_test_install_post_effects();
    // gl_test_post_variants sets Gr_aa_mode before it returns, so the inner loop builds under the
    // mode of its own round. Mode 0 gives 9 variants, modes 1 to 3 give 10 and modes 4 to 7 give
    // 12, 87 builds in total.
    for (int aa_mode = 0; aa_mode <= 7; ++aa_mode) {
        for (const gl_test_variant& variant : gl_test_post_variants(aa_mode)) {
            build(variant, true);
        }
    }
    // The manager and the mode are globals that outlive this function, so they are put back for
    // later tests in the same process. Failed builds still get here, since the lambda catches
    // their exceptions.
    Post_processing_manager.reset();
    Gr_aa_mode = AntiAliasMode::None;
    opengl_shader_shutdown();
    return failure;
}

} // namespace

TEST(GlShaderBuild, EveryVariantCompilesAndLinksAtTheContextsGlsl)
{
    GlScreen screen(64, 64);
    // Stops here on an older context, where this test would no longer cover the newer GLSL path
    // that sets it apart from the GLSL 1.50 test.
    ASSERT_GE(GLSL_version, 400);
    // Comparing the description itself, not a flag, makes a mismatch print the variant and its
    // log.
    EXPECT_EQ(gl_shader_test_build_all(), "");
}

TEST(GlShaderBuild, EveryVariantCompilesAndLinksAtGlsl150)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Mesa takes its version override at the first context of a process, so the work runs in a
    // child. The threadsafe style starts the test binary anew for it, without a context inherited
    // from earlier tests. The child leaves with 2 for a wrong context, 1 for a failed variant and
    // 0 for success.
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "3.2", 1);
            setenv("MESA_GLSL_VERSION_OVERRIDE", "150", 1);
            GlScreen screen(64, 64);
            if (GL_version != 32 || GLSL_version != 150) {
                // If the override had no effect, the variants would be built at some other version
                // and the test would pass without covering 1.50. A separate exit code tells that
                // case from a shader failure.
                std::fprintf(stderr, "context %d / GLSL %d\n", GL_version, GLSL_version);
                kest::testing::leave_child(2);
            }
            const std::string failure = gl_shader_test_build_all();
            if (!failure.empty()) {
                // Standard error is what gtest shows from a child that ends with the wrong code,
                // so the failing variant's text goes there.
                std::fprintf(stderr, "%s\n", failure.c_str());
                kest::testing::leave_child(1);
            }
            kest::testing::leave_child(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- Registry ----

namespace {

// The size of GL_shader is no measure of live shaders: a deleted shader leaves its slot in place,
// marked with NUM_SHADER_TYPES.
int gl_shader_test_live_slots()
{
    int live = 0;
    for (const opengl_shader& slot : GL_shader) {
        live += slot.shader != NUM_SHADER_TYPES ? 1 : 0;
    }
    return live;
}

} // namespace

// The order matters as well as the set. Other tests here address these slots by number: 0 is the
// plain particle shader, 2 distortion, 3 shield decals and 6 passthrough.
TEST(GlShaderRegistry, StartUpBuildsTheSevenCommonVariants)
{
    // Declared ahead of the screen so that the setting holds during start-up. The tests that
    // expect exact slot numbers or registry sizes do the same.
    kest::testing::ScopedPostProcessing post(false);
    GlScreen screen(64, 64);
    const std::pair<shader_type, unsigned int> expected[] = {{SDR_TYPE_PARTICLE_EFFECTS, 0},
        {SDR_TYPE_PARTICLE_EFFECTS, SDR_FLAG_PARTICLE_POINT_GEN}, {SDR_TYPE_DISTORTION_EFFECTS, 0},
        {SDR_TYPE_SHIELD_DECALS, 0}, {SDR_TYPE_DEFERRED_LIGHTING, 0}, {SDR_TYPE_DEFERRED_CLEAR, 0},
        {SDR_TYPE_PASSTHROUGH, 0}};
    // The loop indexes seven slots, so a shorter registry has to end the test here.
    ASSERT_EQ(GL_shader.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(GL_shader[i].shader, expected[i].first) << i;
        EXPECT_EQ(GL_shader[i].flags, expected[i].second) << i;
        EXPECT_TRUE(gl_shader_test_linked(static_cast<int>(i))) << i;
    }
    EXPECT_EQ(Current_shader, nullptr);
    EXPECT_NE(opengl_fallback_texture, 0u);
}

TEST(GlShaderRegistry, VariantsAreBuiltOnceOnFirstRequest)
{
    kest::testing::ScopedPostProcessing post(false);
    GlScreen screen(64, 64);
    // Created after the screen, so the programs built at start-up are not in the counts.
    kest::testing::GlCallCounter calls;

    const int first = gr_screen.op_find_or_create_shader(SDR_TYPE_MODEL, SDR_FLAG_MODEL_LIGHT);
    const int second = gr_screen.op_find_or_create_shader(SDR_TYPE_MODEL, SDR_FLAG_MODEL_LIGHT);
    EXPECT_EQ(first, second);
    EXPECT_EQ(calls.count("glCreateProgram"), 1u);
    // Seven slots from start-up plus one: the second request returned the first handle and added
    // nothing.
    EXPECT_EQ(GL_shader.size(), 8u);
    // Bit 0x4000 names no model feature but still makes its own variant.
    const int unnamed = gr_screen.op_find_or_create_shader(SDR_TYPE_MODEL, SDR_FLAG_MODEL_LIGHT | 0x4000);
    EXPECT_NE(unnamed, first);
    // The flags are matched as a whole value, so one extra bit is enough to build a second
    // program.
    EXPECT_EQ(calls.count("glCreateProgram"), 2u);
}

TEST(GlShaderRegistry, DeletedSlotsAreReusedAndRebuiltOnRequest)
{
    kest::testing::ScopedPostProcessing post(false);
    GlScreen screen(64, 64);
    // Deletion leaves a hole and does not shift the later slots, so handles already given out keep
    // their meaning. Here slot 3 of 7 becomes free, the video shader fills it, and the shield
    // decal shader, no longer found, is appended as slot 7.
    opengl_delete_shader(3);
    EXPECT_EQ(GL_shader[3].shader, NUM_SHADER_TYPES);
    EXPECT_FALSE(GL_shader[3].program);

    // The next new variant takes the free slot.
    EXPECT_EQ(gr_opengl_find_or_create_shader(SDR_TYPE_VIDEO_PLAYBACK, 0), 3);
    // The deleted pair is built again, in a new slot.
    EXPECT_EQ(gr_opengl_find_or_create_shader(SDR_TYPE_SHIELD_DECALS, 0), 7);
    EXPECT_TRUE(gl_shader_test_linked(7));
}

TEST(GlShaderRegistry, RebuildKeepsSlotsAndReportsEachOne)
{
    kest::testing::ScopedPostProcessing post(false);
    GlScreen screen(64, 64);
    // Leaves one free slot among the seven, to show that a rebuild reports it but builds nothing
    // for it.
    opengl_delete_shader(2);
    const GLuint old_program = GL_shader[0].program->getShaderHandle();

    std::vector<std::pair<size_t, size_t>> progress;
    kest::testing::GlCallCounter calls;
    gr_screen.op_rebuild_all_shaders([&](size_t done, size_t total) { progress.emplace_back(done, total); });

    // Progress covers slots, not live shaders, and is reported with the slot's index. The calls
    // run from (0, 7) to (6, 7), so a caller never sees (7, 7).
    ASSERT_EQ(progress.size(), 7u);
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i], std::make_pair(i, size_t(7)));
    }
    // Seven slots less the one deleted above.
    EXPECT_EQ(gl_shader_test_live_slots(), 6);
    EXPECT_EQ(GL_shader[2].shader, NUM_SHADER_TYPES);
    EXPECT_EQ(GL_shader[0].shader, SDR_TYPE_PARTICLE_EFFECTS);
    EXPECT_TRUE(gl_shader_test_linked(0));
    // Each live slot got a program of its own, built anew; the old ones are gone.
    EXPECT_EQ(calls.count("glCreateProgram"), 6u);
    // A program may be linked from source or loaded as a stored binary. Only the sum is fixed, one
    // for each of the six live slots.
    EXPECT_EQ(calls.count("glLinkProgram") + calls.count("glProgramBinary"), 6u);
    EXPECT_EQ(calls.count("glDeleteProgram"), 6u);
    EXPECT_NE(GL_shader[0].program->getShaderHandle(), 0u);
    EXPECT_NE(GL_shader[0].program->getShaderHandle(), old_program);
    // The last slot rebuilt stays current.
    EXPECT_EQ(Current_shader, &GL_shader[6]);
}

TEST(GlShaderRegistry, CurrentProgramAndSamplersReachOpenGLOnlyOnChange)
{
    GlScreen screen(64, 64);
    const int handle = gr_opengl_find_or_create_shader(SDR_TYPE_VIDEO_PLAYBACK, 0);
    // Made current before the counter exists, so the repeated call below is expected to reach
    // OpenGL not at all.
    opengl_shader_set_current(handle);

    kest::testing::GlCallCounter calls;
    opengl_shader_set_current(handle);
    EXPECT_EQ(calls.total(), 0u);

    auto& uniforms = GL_shader[handle].program->getUniforms();
    // The first value is sent even though it is 0, the value a sampler has after linking. The
    // repeat is dropped, and the later change to 1 uploads again but reuses the stored location.
    uniforms.setUniformi("ytex", 0);
    uniforms.setUniformi("ytex", 0);
    EXPECT_EQ(calls.count("glUniform1i"), 1u);
    uniforms.setUniformi("ytex", 1);
    EXPECT_EQ(calls.count("glUniform1i"), 2u);
    EXPECT_EQ(calls.count("glGetUniformLocation"), 1u);

    // A name the program lacks is looked up once and set at location -1.
    uniforms.setUniformi("noSuchSampler", 3);
    uniforms.setUniformi("noSuchSampler", 4);
    EXPECT_EQ(uniforms.findUniform("noSuchSampler"), -1);
    // One lookup for each of the two names. The answer -1 is remembered like a real location, so
    // two settings and a find cost one query; OpenGL ignores uploads to location -1.
    EXPECT_EQ(calls.count("glGetUniformLocation"), 2u);
}

TEST(GlShaderRegistry, AttributesHaveTheirFixedLocations)
{
    GlScreen screen(64, 64);
    // The pairs hold an attribute's name and the location it must have in that program.
    struct expectation {
        shader_type type;
        unsigned int flags;
        std::vector<std::pair<const char*, GLint>> attributes;
    };
    // A name keeps its location in whichever program uses it: vertPosition is 0 in all four cases
    // and vertTexCoord is 2 in three. Vertex data set up for one shader therefore fits another.
    const expectation cases[] = {
        {SDR_TYPE_MODEL,
            SDR_FLAG_MODEL_TRANSFORM | SDR_FLAG_MODEL_NORMAL_MAP | SDR_FLAG_MODEL_DIFFUSE_MAP | SDR_FLAG_MODEL_LIGHT,
            {{"vertPosition", 0}, {"vertTexCoord", 2}, {"vertNormal", 3}, {"vertTangent", 4}, {"vertModelID", 5}}},
        {SDR_TYPE_PARTICLE_EFFECTS, SDR_FLAG_PARTICLE_POINT_GEN,
            {{"vertPosition", 0}, {"vertColor", 1}, {"vertTexCoord", 2}, {"vertRadius", 6}, {"vertUvec", 7}}},
        {SDR_TYPE_DECAL_RENDERING, 0, {{"vertPosition", 0}, {"vertWorldMatrix", 8}}},
        {SDR_TYPE_DEFAULT_MATERIAL, 0, {{"vertPosition", 0}, {"vertColor", 1}, {"vertTexCoord", 2}}},
    };
    for (const expectation& c : cases) {
        const int handle = gr_opengl_find_or_create_shader(c.type, c.flags);
        const GLuint program = GL_shader[handle].program->getShaderHandle();
        for (const auto& attribute : c.attributes) {
            // Asks the linked program itself, whereas the next check asks the wrapper's own
            // record. Both must agree.
            EXPECT_EQ(glGetAttribLocation(program, attribute.first), attribute.second) << attribute.first;
            // The attribute's identifier and its location are the same number, so attribute.second
            // serves as both the argument and the expected result.
            EXPECT_EQ(GL_shader[handle].program->getAttributeLocation(attribute.second), attribute.second)
                << attribute.first;
        }
    }
    // The particle program without geometry has no up vector.
    const int plain = gr_opengl_find_or_create_shader(SDR_TYPE_PARTICLE_EFFECTS, 0);
    // An attribute the program lacks is reported as -1, as glGetAttribLocation does.
    EXPECT_EQ(GL_shader[plain].program->getAttributeLocation(UVEC), -1);
}

// ---- Uniform block layouts ----

namespace {

// A block is identified by its shader kind as well as its name: genericData occurs in many kinds
// with a different layout in each.
struct gl_block_layout {
    shader_type type;
    unsigned int flags;
    const char* block;
    // For example, the passthrough block has two four-byte members at 0 and 4, which end at 8, and
    // its size is 16.
    GLint size; // std140 size rounded up to 16
    // Byte offsets by the std140 rules. In lightData a three-component colour at 0 takes 12 bytes,
    // and the following scalar coneAngle fits into the rest of the 16-byte slot at 12.
    std::vector<std::pair<const char*, GLint>> offsets;
};

// Checks the block's size and member offsets in a program as OpenGL reports them.
void gl_shader_test_check_block(const gl_block_layout& layout)
{
    // Added to failures raised further down, which would otherwise give a number without saying
    // which table entry it came from.
    SCOPED_TRACE(std::string(layout.block) + " of kind " + std::to_string(layout.type));
    const int handle = gr_opengl_find_or_create_shader(layout.type, layout.flags);
    const GLuint program = GL_shader[handle].program->getShaderHandle();
    const GLuint block = glGetUniformBlockIndex(program, layout.block);
    // The queries below need a valid block index, so a block that is not active in the program
    // ends the check. The assertion returns from this helper only; the caller has to pass the stop
    // on.
    ASSERT_NE(block, GL_INVALID_INDEX);

    GLint size = 0;
    glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    EXPECT_EQ(size, layout.size);

    GLint binding = -1;
    glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_BINDING, &binding);
    // The table goes from binding point to block name, so the block is found by walking it. The
    // names are compared as strings, since comparing the character pointers would compare
    // addresses.
    for (const auto& entry : GL_uniform_block_bindings) {
        if (std::string(entry.second) == layout.block) {
            EXPECT_EQ(binding, static_cast<GLint>(entry.first));
        }
    }

    for (const auto& member : layout.offsets) {
        GLuint index = GL_INVALID_INDEX;
        // An unknown name raises no OpenGL error but gives GL_INVALID_INDEX, hence the assertion
        // before the index is used.
        glGetUniformIndices(program, 1, &member.first, &index);
        ASSERT_NE(index, GL_INVALID_INDEX) << member.first;
        GLint offset = -1;
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
        EXPECT_EQ(offset, member.second) << member.first;
    }
}

} // namespace

TEST(GlShaderLayouts, UniformBlocksMatchTheRenderersLayouts)
{
    GlScreen screen(64, 64);
    // The effects and the anti-aliasing mode are globals, so they are set before the loop builds
    // its post-processing and FXAA shaders.
    gl_test_install_post_effects();
    Gr_aa_mode = AntiAliasMode::FXAA_Medium;

    // Starts from a mask without bit 0x400 and takes out two more flags. Shadow casters draw depth
    // only, so their flag would not go with the lighting and map flags left in the mask.
    const unsigned int model_all = 0x3FFBFFu & ~(SDR_FLAG_MODEL_SHADOW_MAP | SDR_FLAG_MODEL_THICK_OUTLINES);
    // Two entries are enough to pin an array's stride: lights[0].position at 720 and
    // lights[7].position at 1168 differ by 448, which is 7 times 64. Eight lights then end at
    // 1232, where outlineWidth starts. Likewise shadow_proj_matrix runs from 384 to 640, room for
    // four 64-byte matrices, and a scissorMat of 48 bytes is three columns of 16.
    const gl_block_layout layouts[] = {
        {SDR_TYPE_DEFAULT_MATERIAL, 0, "matrixData", 128, {{"modelViewMatrix", 0}, {"projMatrix", 64}}},
        {SDR_TYPE_MODEL, model_all, "modelData", 1504,
            {{"modelViewMatrix", 0}, {"modelMatrix", 64}, {"viewMatrix", 128}, {"projMatrix", 192},
                {"textureMatrix", 256}, {"shadow_mv_matrix", 320}, {"shadow_proj_matrix[0]", 384},
                {"envMatrix", 640}, {"color", 704}, {"lights[0].position", 720}, {"lights[0].diffuse_color", 736},
                {"lights[0].light_type", 748}, {"lights[0].spec_color", 752}, {"lights[0].attenuation", 764},
                {"lights[0].direction", 768}, {"lights[7].position", 1168}, {"outlineWidth", 1232},
                {"fogStart", 1236}, {"fogScale", 1240}, {"buffer_matrix_offset", 1244}, {"clip_equation", 1248},
                {"thruster_scale", 1264}, {"use_clip_plane", 1268}, {"n_lights", 1272}, {"defaultGloss", 1276},
                {"ambientFactor", 1280}, {"desaturate", 1292}, {"diffuseFactor", 1296}, {"blend_alpha", 1308},
                {"emissionFactor", 1312}, {"overrideDiffuse", 1324}, {"diffuseClr", 1328}, {"overrideGlow", 1340},
                {"glowClr", 1344}, {"overrideSpec", 1356}, {"specClr", 1360}, {"alphaGloss", 1372},
                {"gammaSpec", 1376}, {"envGloss", 1380}, {"alpha_spec", 1384}, {"effect_num", 1388},
                {"fogColor", 1392}, {"base_color", 1408}, {"anim_timer", 1420}, {"stripe_color", 1424},
                {"vpwidth", 1436}, {"vpheight", 1440}, {"team_glow_enabled", 1444}, {"znear", 1448}, {"zfar", 1452},
                {"veryneardist", 1456}, {"neardist", 1460}, {"middist", 1464}, {"fardist", 1468},
                {"normalAlphaMinMax", 1472}, {"sBasemapIndex", 1480}, {"sGlowmapIndex", 1484},
                {"sSpecmapIndex", 1488}, {"sNormalmapIndex", 1492}, {"sAmbientmapIndex", 1496},
                {"sMiscmapIndex", 1500}}},
        {SDR_TYPE_DEFERRED_LIGHTING, 0, "lightData", 96,
            {{"diffuseLightColor", 0}, {"coneAngle", 12}, {"specLightColor", 16}, {"coneInnerAngle", 28},
                {"coneDir", 32}, {"dualCone", 44}, {"scale", 48}, {"lightRadius", 60}, {"lightDir", 64},
                {"lightType", 76}, {"enable_shadows", 80}}},
        {SDR_TYPE_DEFERRED_LIGHTING, 0, "globalDeferredData", 416,
            {{"shadow_mv_matrix", 0}, {"shadow_proj_matrix[0]", 64}, {"inv_view_matrix", 320},
                {"veryneardist", 384}, {"neardist", 388}, {"middist", 392}, {"fardist", 396},
                {"invScreenWidth", 400}, {"invScreenHeight", 404}}},
        {SDR_TYPE_NANOVG, SDR_FLAG_NANOVG_EDGE_AA, "NanoVGUniformData", 192,
            {{"scissorMat", 0}, {"paintMat", 48}, {"innerCol", 96}, {"outerCol", 112}, {"scissorExt", 128},
                {"scissorScale", 136}, {"extent", 144}, {"radius", 152}, {"feather", 156}, {"strokeMult", 160},
                {"strokeThr", 164}, {"texType", 168}, {"type", 172}, {"viewSize", 176}, {"texArrayIndex", 184}}},
        {SDR_TYPE_DECAL_RENDERING, SDR_FLAG_DECAL_USE_NORMAL_MAP, "decalInfoData", 176,
            {{"model_matrix", 0}, {"inv_model_matrix", 64}, {"decal_direction", 128}, {"normal_angle_cutoff", 140},
                {"diffuse_index", 144}, {"glow_index", 148}, {"normal_index", 152}, {"angle_fade_start", 156},
                {"alpha_scale", 160}, {"diffuse_blend_mode", 164}, {"glow_blend_mode", 168}}},
        {SDR_TYPE_DECAL_RENDERING, SDR_FLAG_DECAL_USE_NORMAL_MAP, "decalGlobalData", 288,
            {{"viewMatrix", 0}, {"projMatrix", 64}, {"invViewMatrix", 128}, {"invProjMatrix", 192},
                {"ambientLight", 256}, {"viewportSize", 272}}},
        {SDR_TYPE_PASSTHROUGH, 0, "genericData", 16, {{"noTexturing", 0}, {"srgb", 4}}},
        {SDR_TYPE_DEFAULT_MATERIAL, 0, "genericData", 128,
            {{"modelMatrix", 0}, {"color", 64}, {"clipEquation", 80}, {"baseMapIndex", 96}, {"alphaTexture", 100},
                {"noTexturing", 104}, {"srgb", 108}, {"intensity", 112}, {"alphaThreshold", 116},
                {"clipEnabled", 120}}},
        {SDR_TYPE_PARTICLE_EFFECTS, 0, "genericData", 32,
            {{"window_width", 0}, {"window_height", 4}, {"nearZ", 8}, {"farZ", 12}, {"linear_depth", 16},
                {"srgb", 20}, {"blend_alpha", 24}}},
        {SDR_TYPE_DISTORTION_EFFECTS, 0, "genericData", 16,
            {{"window_width", 0}, {"window_height", 4}, {"use_offset", 8}}},
        {SDR_TYPE_ROCKET_UI, 0, "genericData", 96,
            {{"projMatrix", 0}, {"offset", 64}, {"textured", 72}, {"baseMapIndex", 76},
                {"horizontalSwipeOffset", 80}}},
        {SDR_TYPE_BATCHED_BITMAPS, 0, "genericData", 32, {{"color", 0}, {"intensity", 16}}},
        {SDR_TYPE_SHIELD_DECALS, 0, "genericData", 176,
            {{"shieldModelViewMatrix", 0}, {"shieldProjMatrix", 64}, {"hitNormal", 128}, {"srgb", 140},
                {"color", 144}, {"shieldMapIndex", 160}}},
        {SDR_TYPE_SCENE_FOGGING, 0, "genericData", 32,
            {{"fog_color", 0}, {"fog_start", 12}, {"fog_scale", 16}, {"zNear", 20}, {"zFar", 24}}},
        {SDR_TYPE_GAUSSIAN_BLUR, SDR_FLAG_BLUR_HORIZONTAL, "genericData", 16, {{"texSize", 0}, {"level", 4}}},
        {SDR_TYPE_BLOOM_COMPOSITING, 0, "genericData", 16, {{"bloom_intensity", 0}, {"levels", 4}}},
        {SDR_TYPE_TONEMAPPING, 0, "genericData", 16, {{"exposure", 0}}},
        {SDR_TYPE_LIGHTSHAFTS, 0, "genericData", 32,
            {{"sun_pos", 0}, {"density", 8}, {"weight", 12}, {"falloff", 16}, {"intensity", 20},
                {"cp_intensity", 24}}},
        {SDR_TYPE_POST_PROCESSING, 0x1FF, "genericData", 48,
            {{"timer", 0}, {"noise_amount", 4}, {"saturation", 8}, {"brightness", 12}, {"contrast", 16},
                {"film_grain", 20}, {"tv_stripes", 24}, {"cutoff", 28}, {"tint", 32}, {"dither", 44}}},
        {SDR_TYPE_FXAA, 0, "genericData", 16, {{"rt_w", 0}, {"rt_h", 4}}},
    };
    // An ASSERT in the helper leaves only the helper. This wrapper makes it end the test as well.
    for (const gl_block_layout& layout : layouts) {
        ASSERT_NO_FATAL_FAILURE(gl_shader_test_check_block(layout));
    }

    // Switched only after the loop, whose FXAA entry is built under an FXAA mode. The blending
    // weight shader belongs to the SMAA modes.
    Gr_aa_mode = AntiAliasMode::SMAA_High;
    ASSERT_NO_FATAL_FAILURE(
        gl_shader_test_check_block({SDR_TYPE_SMAA_BLENDING_WEIGHT, 0, "genericData", 16, {{"smaa_size", 0}}}));

    // Puts the globals back so that later tests start without effects and without anti-aliasing.
    Post_processing_manager.reset();
    Gr_aa_mode = AntiAliasMode::None;
}
