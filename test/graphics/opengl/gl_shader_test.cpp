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

bool gl_shader_test_linked(int handle)
{
    if (handle < 0 || handle >= static_cast<int>(GL_shader.size()) || !GL_shader[handle].program) {
        return false;
    }
    GLint status = GL_FALSE;
    glGetProgramiv(GL_shader[handle].program->getShaderHandle(), GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// Builds every variant; returns a description of the first failure, or "".
std::string gl_shader_test_build_all()
{
    kest::testing::ScopedExceptionMode exceptions;
    kest::testing::LogCapture log;
    std::string failure;
    auto build = [&](const gl_test_variant& variant, bool fresh) {
        if (!failure.empty()) {
            return;
        }
        try {
            const int handle = fresh ? opengl_create_shader(variant.type, variant.flags)
                                     : gr_opengl_find_or_create_shader(variant.type, variant.flags);
            if (!gl_shader_test_linked(handle)) {
                failure = "not linked";
            } else if (fresh) {
                opengl_delete_shader(handle);
            }
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            char text[128];
            std::snprintf(text, sizeof(text), "kind %d flags 0x%x: ", static_cast<int>(variant.type), variant.flags);
            failure = text + failure + "\n" + log.text();
        }
    };

    opengl_shader_init();
    for (const gl_test_variant& variant : gl_test_material_variants()) {
        build(variant, false);
    }
    gl_test_install_post_effects();
    for (int aa_mode = 0; aa_mode <= 7; ++aa_mode) {
        for (const gl_test_variant& variant : gl_test_post_variants(aa_mode)) {
            build(variant, true);
        }
    }
    Post_processing_manager.reset();
    Gr_aa_mode = AntiAliasMode::None;
    opengl_shader_shutdown();
    return failure;
}

} // namespace

TEST(GlShaderBuild, EveryVariantCompilesAndLinksAtTheContextsGlsl)
{
    GlScreen screen(64, 64);
    ASSERT_GE(GLSL_version, 400);
    EXPECT_EQ(gl_shader_test_build_all(), "");
}

TEST(GlShaderBuild, EveryVariantCompilesAndLinksAtGlsl150)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            setenv("MESA_GL_VERSION_OVERRIDE", "3.2", 1);
            setenv("MESA_GLSL_VERSION_OVERRIDE", "150", 1);
            GlScreen screen(64, 64);
            if (GL_version != 32 || GLSL_version != 150) {
                std::fprintf(stderr, "context %d / GLSL %d\n", GL_version, GLSL_version);
                std::exit(2);
            }
            const std::string failure = gl_shader_test_build_all();
            if (!failure.empty()) {
                std::fprintf(stderr, "%s\n", failure.c_str());
                std::exit(1);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
