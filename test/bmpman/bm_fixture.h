// Set-up shared by the bitmap manager's tests: a game folder with image files,
// the recording graphics back end as the manager's screen record, and small
// fixture builders.
#pragma once

#include "bmpman/bmpman.h"

#include "anim_test_env.h"
#include "aniwriter.h"
#include "globalincs/switches.h"
#include "gr_recorder.h"
#include "imagewriters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bm_testing {

class BmTest : public kest::testing::GameFolderTest {
protected:
    void TearDown() override
    {
        if (bm_inited) {
            bm_close();
        }
        bm_set_graphics_interface(bm_graphics_interface());
        m_recorder.reset();
        bm_ignore_duplicates = false;
        bm_max_ram = 0;
        Cmdline_noninteractive = false;
        Cmdline_standalone = false;
        kest::testing::GameFolderTest::TearDown();
    }

    // Starts the file layer on the files put so far, graphics with the
    // recording back end, and the bitmap manager.
    void start()
    {
        ASSERT_NO_FATAL_FAILURE(start_files());
        m_recorder = std::make_unique<kest::testing::GrRecorder>();
        bm_graphics_interface gi;
        gi.record = &gr_screen;
        gi.reset_viewport_projection = [this]() { ++projection_resets; };
        gi.draw_rect = [this](int x, int y, int w, int h, int r, int g, int b) {
            rects.push_back({x, y, w, h, r, g, b});
        };
        bm_set_graphics_interface(gi);
        bm_init();
        m_recorder->clear();
    }

    kest::testing::GrRecorder& rec() { return *m_recorder; }

    // data/effects/<name> (with extension).
    void put_data(const std::string& name, const std::string& contents)
    {
        ASSERT_NO_FATAL_FAILURE(put("data/effects/" + name, contents));
    }

    // A top-down uncompressed TGA whose pixel i is (i, i + 1, i + 2[, 255 - i]).
    static std::string tga(int w, int h, int bpp)
    {
        imagewriters::TgaImage image;
        image.width = w;
        image.height = h;
        image.bpp = bpp;
        image.top_down = true;
        image.pixels = tga_pixels(w, h, bpp);
        return imagewriters::tga_encode(image);
    }
    static std::vector<uint8_t> tga_pixels(int w, int h, int bpp)
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < w * h; ++i) {
            for (int c = 0; c < bpp / 8; ++c) {
                pixels.push_back(static_cast<uint8_t>(c == 3 ? 255 - i : i + c));
            }
        }
        return pixels;
    }

    // An ANI of frames of palette indices; index v of the palette is
    // (v, v ^ 0x55, 255 - v) unless changed by the caller.
    static aniwriter::Header ani_header(int w, int h, int fps = 15)
    {
        aniwriter::Header header;
        header.width = static_cast<int16_t>(w);
        header.height = static_cast<int16_t>(h);
        header.fps = static_cast<uint16_t>(fps);
        for (int v = 0; v < 256; ++v) {
            header.palette[v * 3] = static_cast<uint8_t>(v);
            header.palette[v * 3 + 1] = static_cast<uint8_t>(v ^ 0x55);
            header.palette[v * 3 + 2] = static_cast<uint8_t>(255 - v);
        }
        return header;
    }
    static std::string ani(const aniwriter::Header& header, const std::vector<std::vector<uint8_t>>& frames)
    {
        std::string file;
        EXPECT_TRUE(aniwriter::build_frames(header, aniwriter::METHOD_RLE_NOSKIP, frames, file));
        return file;
    }
    // n frames of w x h pixels, frame f filled with index f + 1.
    static std::vector<std::vector<uint8_t>> flat_frames(int n, int w, int h)
    {
        std::vector<std::vector<uint8_t>> frames;
        for (int f = 0; f < n; ++f) {
            frames.emplace_back(static_cast<std::size_t>(w * h), static_cast<uint8_t>(f + 1));
        }
        return frames;
    }

    struct rect_call {
        int x, y, w, h, r, g, b;
    };
    int projection_resets = 0;
    std::vector<rect_call> rects;

private:
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
};

} // namespace bm_testing
