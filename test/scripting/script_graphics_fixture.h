// The scripts' Graphics library and its handles through a real Lua state on
// the game harness's fixture mission, drawn on the recording back end. The
// game folder holds the test font (8 x 16 pixels a character) as the first
// font, 32 x 16 still images "still" and "mono", a 10-frame animation "ten" at 10 frames
// a second and a 4-frame animated PNG "apng". Script errors are answered and
// kept; warnings are read from the harness's log. The script system's image
// cache outlives a harness, so tests that draw images by name use names of
// their own.
#pragma once

#include "lua_error_capture.h"
#include "script_chunk.h"

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/lua/LuaUtil.h"

#include "aniwriter.h"
#include "fontwriter.h"
#include "game_harness.h"
#include "gr_recorder.h"
#include "imagewriters.h"

#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/software/FontManager.h"
#include "graphics/util/UniformBufferManager.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace scripting_test {

inline std::string fixture_font(int advance, int height)
{
    const auto bytes = fontwriter::serialise(fontwriter::fixed_width(advance, height));
    return std::string(bytes.begin(), bytes.end());
}

// frames of w x h pixels, frame f filled with palette index f + 1.
inline std::string fixture_animation(int frames, int w, int h, int fps)
{
    aniwriter::Header header;
    header.width = static_cast<int16_t>(w);
    header.height = static_cast<int16_t>(h);
    header.fps = static_cast<uint16_t>(fps);
    for (int v = 0; v < 256; ++v) {
        header.palette[static_cast<std::size_t>(v * 3)] = static_cast<uint8_t>(v);
        header.palette[static_cast<std::size_t>(v * 3 + 1)] = static_cast<uint8_t>(255 - v);
        header.palette[static_cast<std::size_t>(v * 3 + 2)] = 255;
    }
    std::vector<std::vector<uint8_t>> pixels;
    for (int f = 0; f < frames; ++f) {
        pixels.emplace_back(static_cast<std::size_t>(w * h), static_cast<uint8_t>(f + 1));
    }
    std::string file;
    EXPECT_TRUE(aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, pixels, file));
    return file;
}

inline std::string fixture_png(uint32_t w, uint32_t h)
{
    imagewriters::PngImage image;
    image.width = w;
    image.height = h;
    image.samples.assign(static_cast<std::size_t>(w * h * 4), 200);
    return imagewriters::png_encode(image);
}

// frames of w x h pixels, each shown a tenth of a second.
inline std::string fixture_apng(int frames, uint32_t w, uint32_t h)
{
    imagewriters::ApngImage image;
    image.width = w;
    image.height = h;
    for (int f = 0; f < frames; ++f) {
        imagewriters::ApngFrame frame;
        frame.width = w;
        frame.height = h;
        frame.rgba.assign(static_cast<std::size_t>(w * h * 4), static_cast<uint8_t>(40 * (f + 1)));
        image.frames.push_back(frame);
    }
    return imagewriters::apng_encode(image);
}

inline std::string vec_text(const vec3d& v)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", static_cast<double>(v.x), static_cast<double>(v.y),
        static_cast<double>(v.z));
    return text;
}

class GraphicsScriptTest : public ::testing::Test {
protected:
    // Files the game folder should hold besides the fixtures (before start).
    virtual void put_files(kest::testing::GameHarness&) {}

    void SetUp() override
    {
        m_game = std::make_unique<kest::testing::GameHarness>();
        m_game->put_file("data/fonts/font01.vf", fixture_font(8, 16));
        m_game->put_file("data/interface/still.png", fixture_png(32, 16));
        m_game->put_file("data/interface/mono.png", fixture_png(32, 16));
        m_game->put_file("data/interface/ten.ani", fixture_animation(10, 8, 4, 10));
        m_game->put_file("data/interface/apng.png", fixture_apng(4, 8, 8));
        put_files(*m_game);
        m_game->set_graphics_start([this] {
            m_recorder = std::make_unique<kest::testing::GrRecorder>(1024, 768);
            return true;
        });
        ASSERT_TRUE(m_game->start()) << m_game->load_log();
        // As the program's graphics start-up has it: shapes go through the
        // path renderer, and the back end makes render targets.
        uniform_buffer_manager = std::make_unique<UniformBufferManager>();
        graphics::paths::PathRenderer::init();
        m_path_renderer = true;
        const auto make_target = gr_screen.op_bm_make_render_target;
        gr_screen.op_bm_make_render_target = [make_target](int handle, int* w, int* h, int* bpp, int* levels,
                                                 int flags) {
            make_target(handle, w, h, bpp, levels, flags);
            *levels = 1;
            return 1;
        };
        const auto set_target = gr_screen.op_bm_set_render_target;
        gr_screen.op_bm_set_render_target = [set_target](int handle, int face) {
            set_target(handle, face);
            return 1;
        };
        font::fonts_init();
        ASSERT_GE(font::FontManager::fontCount(), 1);
        font::FontManager::setCurrentFontByIndex(0);
        // The harness answers nothing; script errors are answered here.
        m_noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = false;
        L = new_api_state();
        // The enumeration constants, as the script system's start sets them.
        set_enumeration_globals(L, false);
        m_game->read_new_log();
        m_reports.take();
    }
    void TearDown() override
    {
        if (L != nullptr) {
            lua_close(L);
        }
        Cmdline_noninteractive = m_noninteractive;
        font::fonts_close();
        if (m_path_renderer) {
            graphics::paths::PathRenderer::shutdown();
            uniform_buffer_manager.reset();
        }
        // The harness unloads the models and bitmaps before graphics stops.
        m_game.reset();
        m_recorder.reset();
    }

    // Runs the chunk; its results, each as tostring() gives it ("nil" for
    // nil), with vectors as "(x, y, z)". Their values stay on the stack.
    std::vector<std::string> run(const std::string& chunk)
    {
        return run_lua_body(L, chunk, [this](int index) { return show(index); }, true);
    }
    std::string show(int index)
    {
        if (const int id = chunk_handle_id(L, index); id >= 0) {
            if (id == static_cast<int>(l_Vector().index())) {
                return vec_text(*static_cast<const vec3d*>(lua_touserdata(L, index)));
            }
            return "userdata";
        }
        if (lua_type(L, index) == LUA_TNUMBER) {
            char text[64];
            std::snprintf(text, sizeof(text), "%g", lua_tonumber(L, index));
            return text;
        }
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, index);
        lua_call(L, 1, 1);
        std::string text = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }
    std::string one(const std::string& chunk)
    {
        const std::vector<std::string> results = run(chunk);
        return results.empty() ? "<none>" : results.front();
    }
    // The warnings the harness's log got since the last call.
    std::vector<std::string> warnings()
    {
        std::vector<std::string> found;
        const std::string log = m_game->read_new_log();
        const std::string mark = "WARNING: \"";
        for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
            const std::size_t start = at + mark.size();
            found.push_back(log.substr(start, log.find("\" at ", start) - start));
        }
        return found;
    }

    LuaErrorCapture m_reports;
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
    std::unique_ptr<kest::testing::GameHarness> m_game;
    bool m_noninteractive = true;
    bool m_path_renderer = false;
    lua_State* L = nullptr;
};

} // namespace scripting_test
