// Shader source assembly (#include expansion with #line numbers) and the
// binary cache of linked programs.
#include "gl_draw_fixture.h"

#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/ShaderProgram.h"
#include "graphics/opengl/gropenglshader.h"

#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace gl_draw_testing;

namespace {

// Every cache file of the given extension below a folder.
std::vector<std::filesystem::path> gl_cache_files(const std::string& root, const std::string& extension)
{
    // The error_code forms of the iterator don't throw. A missing or unreadable folder gives an
    // iterator equal to the end one, so the result is an empty list, which a caller can't tell
    // from a folder without cache files.
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // rfind with position 0 can match only at the start, so this is a prefix test. extension()
        // keeps its dot, so callers pass ".bin" and not "bin".
        if (name.rfind("ogl_shader-", 0) == 0 && it->path().extension() == extension) {
            files.push_back(it->path());
        }
    }
    return files;
}

// Cache files may lie below the game folder or the user folder, so both are searched and the lists
// joined. The two folders must not contain each other, or a file would be counted twice.
std::vector<std::filesystem::path> gl_all_cache_files(kest::testing::GameFolder& game, const std::string& extension)
{
    std::vector<std::filesystem::path> files = gl_cache_files(game.path(), extension);
    const std::vector<std::filesystem::path> user = gl_cache_files(game.user_path(), extension);
    files.insert(files.end(), user.begin(), user.end());
    return files;
}

// Builds the digest from the same stage texts the renderer uses for this shader with flags 0:
// vertex, then an empty geometry stage, then fragment. With "ogl_shader-" in front it gives the
// base name of the cache entry, so flags and stage order have to agree with the real build.
std::string gl_passthrough_digest()
{
    const opengl_shader_type_info& info = shader_kind_info(SDR_TYPE_PASSTHROUGH);
    return opengl_shader_cache_digest(opengl_get_shader_content(SDR_TYPE_PASSTHROUGH, info.vert, 0, false, false), {},
        opengl_get_shader_content(SDR_TYPE_PASSTHROUGH, info.frag, 0, false, false));
}

} // namespace

// Shader files read from data\effects of a game folder.
class GlShaderIncludes : public ::testing::Test {
protected:
    // The switch is a global, so its value is saved here and put back in TearDown, also when a
    // test changes it again or fails halfway.
    void SetUp() override { m_external = Enable_external_shaders; }
    void TearDown() override { Enable_external_shaders = m_external; }

    void put(const std::string& name, const std::string& text) { m_game.put("data/effects/" + name, text); }
    // Tests put their files first and then call this. A failed ASSERT leaves just this function,
    // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE. The switch is set after the game
    // start, so it holds whatever value the start leaves behind.
    void start()
    {
        ASSERT_EQ(m_game.start(), 0);
        Enable_external_shaders = true;
    }

    // Expands one top-level file from a fresh state: no open includes and source numbers counted
    // from 0. The stack must be empty again afterwards, since each file has to be popped once its
    // text is done. When the expansion throws, that check is not reached.
    std::string expand(const std::string& name)
    {
        std::string output;
        std::vector<std::string> stack;
        int counter = 0;
        opengl_shader_process_includes(output, stack, counter, name, opengl_load_shader(name.c_str()));
        EXPECT_TRUE(stack.empty());
        return output;
    }

    kest::testing::GameFolder m_game;
    bool m_external = false;
};

TEST_F(GlShaderIncludes, IncludesExpandWithLineDirectives)
{
    put("main.sdr", "a\n#include \"one.sdr\"\nb\n// #include \"two.sdr\" (commented out, still expanded)\nc\n");
    put("one.sdr", "x\n#include \"three.sdr\"\ny\n");
    put("two.sdr", "z\n");
    put("three.sdr", "t\n");
    ASSERT_NO_FATAL_FAILURE(start());

    EXPECT_EQ(expand("main.sdr"), "a\n"
                                  "#line 1 2\n"
                                  "x\n"
                                  "#line 1 3\n"
                                  "t\n"
                                  "#line 3 2\n"
                                  "y\n"
                                  "#line 3 1\n"
                                  "b\n"
                                  "#line 1 4\n"
                                  "z\n"
                                  "#line 5 1\n"
                                  "c\n");
}

TEST_F(GlShaderIncludes, StageTextIsTheHeaderAndTheExpandedFile)
{
    put("one.sdr", "x\n");
    ASSERT_NO_FATAL_FAILURE(start());
    // start() has just turned external shaders on; they go off again so that the built-in text is
    // read.
    Enable_external_shaders = false;
    // Built-in files: the model's fragment file includes four others.
    const std::vector<std::string> parts =
        opengl_get_shader_content(SDR_TYPE_MODEL, "main-f.sdr", SDR_FLAG_MODEL_LIGHT | SDR_FLAG_MODEL_FOG, false, false);
    // ASSERT and not EXPECT, because the lines below index both parts: the header, then the
    // expanded file.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].rfind("#version ", 0), 0u);
    // Both defines are searched as one string, which also fixes their order.
    EXPECT_NE(parts[0].find("#define FLAG_LIGHT\n#define FLAG_FOG\n"), std::string::npos);
    EXPECT_EQ(parts[0].find("HAS_GEOMETRY_SHADER"), std::string::npos);
    // The top-level file is source 1, so four included files take the numbers 2 to 5. Finding the
    // first and the last shows that the whole range was expanded.
    EXPECT_NE(parts[1].find("#line 1 2\n"), std::string::npos);
    EXPECT_NE(parts[1].find("#line 1 5\n"), std::string::npos);
    EXPECT_EQ(parts[1].find("#include"), std::string::npos);

    // The default material's files are complete: one string, no header.
    const std::vector<std::string> complete =
        opengl_get_shader_content(SDR_TYPE_DEFAULT_MATERIAL, "default-material.frag.spv.glsl", 0, false, true);
    ASSERT_EQ(complete.size(), 1u);
    // With no header in front, the #version line has to come from the file itself.
    EXPECT_EQ(complete[0].rfind("#version 150", 0), 0u);
}

TEST_F(GlShaderIncludes, SelfIncludeIsACyclicIncludeError)
{
    put("self.sdr", "first\n#include \"self.sdr\"\n");
    ASSERT_NO_FATAL_FAILURE(start());
    // While this object lives, an error report arrives as an ErrorException that the test can
    // catch.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        expand("self.sdr");
        FAIL() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "Shader self.sdr:2: Detected cyclic include! Previous includes (top level file first):\n\tself.sdr\n"),
            std::string::npos)
            << e.what();
    }
}

// The include on the third line has an opening quote but no closing one. The two lines before it
// make the expected line number 3, so a counter stuck at its start value would be noticed.
TEST_F(GlShaderIncludes, IncludeWithoutBothQuotesIsMalformed)
{
    put("bad.sdr", "ok\nok\n#include \"open.sdr\n");
    ASSERT_NO_FATAL_FAILURE(start());
    kest::testing::ScopedExceptionMode exceptions;
    try {
        expand("bad.sdr");
        FAIL() << "no error";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "Shader bad.sdr:3: Malformed include line. Could not find both quote charaters."),
            std::string::npos)
            << e.what();
    }
}

// Video shader files in data\effects that do not compile or link, read the
// way the renderer reads every external shader.
class GlShaderFailures : public ::testing::Test {
protected:
    // The switch is set before the tests start the environment themselves, so it is already on
    // during the start.
    void SetUp() override
    {
        m_external = Enable_external_shaders;
        Enable_external_shaders = true;
    }
    void TearDown() override
    {
        // The environment is stopped here so that this also happens after a failed assertion, and
        // while external shaders are still enabled.
        m_env.stop();
        Enable_external_shaders = m_external;
    }

    void put(const std::string& name, const std::string& text) { m_env.game().put("data/effects/" + name, text); }
    static std::vector<std::string> stage_text(const char* file)
    {
        return opengl_get_shader_content(SDR_TYPE_VIDEO_PLAYBACK, file, 0, false, false);
    }

    // Runs build with the log captured; returns what went to the log and the
    // message of the exception build threw ("" for none).
    template <typename F>
    static std::pair<std::string, std::string> logged_failure(F&& build)
    {
        // The capture must outlive build() and the reading of its text below. An exception that is
        // not a runtime_error is not caught here and fails the test.
        kest::testing::LogCapture log;
        std::string thrown;
        try {
            build();
        } catch (const std::runtime_error& e) {
            thrown = e.what();
        }
        return {log.text(), thrown};
    }

    GlDrawEnvironment m_env;
    bool m_external = false;
};

TEST_F(GlShaderFailures, CompileFailureLogsTheDriversMessageAndThrows)
{
    put("video-f.sdr", "void main() { undeclared_colour = 1.0; }\n");
    ASSERT_NO_FATAL_FAILURE(m_env.start());
    const std::vector<std::string> text = stage_text("video-f.sdr");
    // Checks that the file from the game folder was picked up. Otherwise the built-in shader would
    // compile and the checks below would fail for a misleading reason. The file's text is the last
    // part, after any header.
    ASSERT_NE(text.back().find("undeclared_colour"), std::string::npos);

    opengl::ShaderProgram program("broken");
    const auto failure = logged_failure(
        [&] { program.addShaderCode(opengl::ShaderStage::Fragment, "video-f.sdr", text); });
    EXPECT_EQ(failure.second, "Failed to compile shader!");
    const std::size_t at = failure.first.find("Fragment shader failed to compile:\n");
    ASSERT_NE(at, std::string::npos) << failure.first;
    // The search begins at the heading, so the identifier has to appear in the text that follows
    // it.
    EXPECT_NE(failure.first.find("undeclared_colour", at), std::string::npos) << failure.first;

    // Through the registry the failure is the error report.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        gr_opengl_find_or_create_shader(SDR_TYPE_VIDEO_PLAYBACK, 0);
        FAIL() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("A shader failed to compile! Check the debug log for more information."),
            std::string::npos)
            << e.what();
    }
}

// A vertex shader without main() compiles by itself, and the missing entry point shows up at link
// time. Both addShaderCode calls therefore have to succeed, and they stand outside logged_failure.
TEST_F(GlShaderFailures, LinkFailureLogsTheDriversMessageAndThrows)
{
    put("video-v.sdr", "void not_main() {}\n");
    ASSERT_NO_FATAL_FAILURE(m_env.start());

    opengl::ShaderProgram program("unlinked");
    program.addShaderCode(opengl::ShaderStage::Vertex, "video-v.sdr", stage_text("video-v.sdr"));
    program.addShaderCode(opengl::ShaderStage::Fragment, "video-f.sdr", stage_text("video-f.sdr"));
    const auto failure = logged_failure([&] { program.linkProgram(); });
    // The exception text is the same as for a compile failure; the heading in the log is what
    // tells the two apart.
    EXPECT_EQ(failure.second, "Failed to compile shader!");
    const std::size_t at = failure.first.find("Shader failed to link:\n");
    ASSERT_NE(at, std::string::npos) << failure.first;
    // The heading is 23 characters long with its newline, so the search covers just the text after
    // it.
    EXPECT_NE(failure.first.find("main", at + 23), std::string::npos) << failure.first;

    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(gr_opengl_find_or_create_shader(SDR_TYPE_VIDEO_PLAYBACK, 0), os::dialogs::ErrorException);
}

TEST(GlShaderCache, SecondStartLoadsProgramsFromTheCache)
{
    kest::testing::ScopedPostProcessing post(false);
    GlDrawEnvironment env;
    ASSERT_NO_FATAL_FAILURE(env.start());
    // Without a binary format nothing can be cached, and the file counts below would mean nothing.
    ASSERT_FALSE(GL_binary_formats.empty());
    const std::string digest = gl_passthrough_digest();

    // Each start-up program was written as a binary with its metadata.
    const auto bins = gl_all_cache_files(env.game(), ".bin");
    const auto jsons = gl_all_cache_files(env.game(), ".json");
    // The count of start-up programs holds with post-processing off, as set above. A program added
    // to the start-up set changes both numbers.
    EXPECT_EQ(bins.size(), 7u);
    EXPECT_EQ(jsons.size(), 7u);
    std::filesystem::path json_path;
    for (const auto& path : jsons) {
        if (path.filename() == "ogl_shader-" + digest + ".json") {
            json_path = path;
        }
    }
    ASSERT_FALSE(json_path.empty()) << digest;
    EXPECT_EQ(kest::testing::read_file(json_path.string()),
        "{\"format\": " + std::to_string(GL_binary_formats.front()) + "}");

    // Stopping and starting the same environment keeps its game folder, so the files of the first
    // run are there for the second.
    env.stop();
    ASSERT_NO_FATAL_FAILURE(env.start());
    kest::testing::GlCallCounter calls;
    // Slot 6 has to be the passthrough program. Freeing it makes the next lookup build the program
    // again instead of returning the loaded one. The counter was created after the start, so it
    // sees this single build: one binary load and no compile.
    opengl_delete_shader(6);
    const int handle = gr_opengl_find_or_create_shader(SDR_TYPE_PASSTHROUGH, 0);
    EXPECT_EQ(calls.count("glCompileShader"), 0u);
    EXPECT_EQ(calls.count("glProgramBinary"), 1u);
    GLint status = GL_FALSE;
    // glProgramBinary reports a rejected binary through the link status, so the call count alone
    // does not prove a usable program.
    kgl::glGetProgramiv(GL_shader[handle].program->getShaderHandle(), GL_LINK_STATUS, &status);
    EXPECT_EQ(status, GL_TRUE);
}

// Two starts in one folder: the first must write no binaries, the second must pass over a planted
// entry with the right digest but a format that is not offered. The program is then compiled from
// source, which takes two glCompileShader calls, one for each stage, and no glProgramBinary.
TEST(GlShaderCache, WithoutBinaryFormatsProgramsComeFromSource)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The body runs in a child process, so the environment variable is set before that process
    // creates its GL context and does not reach the other tests. Expectations that fail in the
    // child would not be counted by the parent, so the results are gathered in ok and handed over
    // as the exit code, 0 for success.
    EXPECT_EXIT(
        {
            setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
            GlDrawEnvironment env;
            ASSERT_NO_FATAL_FAILURE(env.start());
            bool ok = GL_binary_formats.empty() && gl_all_cache_files(env.game(), ".bin").empty();

            // A cache entry in a format the driver does not offer is ignored.
            const std::string digest = gl_passthrough_digest();
            env.game().put("data/cache/ogl_shader-" + digest + ".json", "{\"format\": 1}");
            env.game().put("data/cache/ogl_shader-" + digest + ".bin", "not a program");
            env.stop();
            ASSERT_NO_FATAL_FAILURE(env.start());
            kest::testing::GlCallCounter calls;
            opengl_delete_shader(6);
            const int handle = gr_opengl_find_or_create_shader(SDR_TYPE_PASSTHROUGH, 0);
            GLint status = GL_FALSE;
            kgl::glGetProgramiv(GL_shader[handle].program->getShaderHandle(), GL_LINK_STATUS, &status);
            ok = ok && status == GL_TRUE && calls.count("glCompileShader") == 2 && calls.count("glProgramBinary") == 0;
            env.stop();
            kest::testing::leave_child(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Three files cover the two conditions for deletion: an old one with the prefix goes, a recent one
// with the prefix stays, and an old one with another name stays.
TEST(GlShaderCache, CleanUpDeletesFilesOlderThanSixtyDays)
{
    kest::testing::GameFolder game;
    game.put("data/cache/ogl_shader-old.bin", "x");
    game.put("data/cache/ogl_shader-recent.bin", "x");
    game.put("data/cache/other-old.bin", "x");
    const auto now = std::filesystem::file_time_type::clock::now();
    const auto age = [&](long long seconds) { return now - std::chrono::seconds(seconds); };
    // Times are set after the files are written, since writing renews them. The 60 seconds on
    // either side of the limit leave room for the time that passes before the clean-up: the recent
    // file reaches the limit only a minute after now was read.
    std::filesystem::last_write_time(game.file("data/cache/ogl_shader-old.bin"), age(OPENGL_SHADER_CACHE_MAX_AGE + 60));
    std::filesystem::last_write_time(game.file("data/cache/ogl_shader-recent.bin"),
        age(OPENGL_SHADER_CACHE_MAX_AGE - 60));
    std::filesystem::last_write_time(game.file("data/cache/other-old.bin"), age(OPENGL_SHADER_CACHE_MAX_AGE + 60));
    ASSERT_EQ(game.start(), 0);

    // The extension is given without its dot here, unlike in gl_cache_files.
    opengl_shader_cache_cleanup("bin");

    EXPECT_FALSE(std::filesystem::exists(game.file("data/cache/ogl_shader-old.bin")));
    EXPECT_TRUE(std::filesystem::exists(game.file("data/cache/ogl_shader-recent.bin")));
    EXPECT_TRUE(std::filesystem::exists(game.file("data/cache/other-old.bin")));
}
