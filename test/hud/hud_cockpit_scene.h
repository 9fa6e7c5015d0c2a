// The cockpit gauge tests' world: the harness's fixture mission with the
// player in Alpha 1, the recording back end on a 1280 x 960 screen with the
// HUD tests' fixed-width fonts (font 0: 8 x 16 pixels a character) and a
// reader for the texts drawn. Gauges are placed in a 1280 x 960 base, so base
// and screen pixels agree.
#pragma once

#include "ai_scene.h"
#include "gr_recorder.h"
#include "hud_test_support.h"
#include "hud_text_reader.h"

#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "hud/hudparse.h"
#include "io/timer.h"
#include "playerman/player.h"

#include <memory>
#include <string>
#include <vector>

namespace hud_testing {

class CockpitScene : public ai_testing::AiScene {
protected:
    void SetUp() override
    {
        m_game.put_file("data/fonts/font01.vf", fixed_width_font(8, 16));
        m_game.put_file("data/fonts/font02.vf", fixed_width_font(10, 20));
        m_game.put_file("data/fonts/font03.vf", fixed_width_font(1, 2));
        putFiles();
        AiScene::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_recorder = std::make_unique<kest::testing::GrRecorder>(1280, 960);
        font::fonts_init();
        font::FontManager::setCurrentFontByIndex(0);
        m_reader = std::make_unique<TextReader>(*m_recorder);
        ai_testing::AiScene::place("Alpha 1", ai_testing::vec(0, 0, 0));
        Player_obj = obj("Alpha 1");
        Player_ship = &shp("Alpha 1");
        Player_ai = &ai("Alpha 1");
        Player->objnum = OBJ_INDEX(Player_obj);
        Player_ai->target_objnum = -1;
        Player_ai->targeted_subsys = nullptr;
        m_saved_length = Hud_length_unit_factor;
        m_saved_speed = Hud_speed_unit_factor;
        Hud_high_contrast = 0;
    }
    void TearDown() override
    {
        Hud_length_unit_factor = m_saved_length;
        Hud_speed_unit_factor = m_saved_speed;
        targetbox_wireframe_mode = 0;
        if (Player_ai != nullptr) {
            Player_ai->target_objnum = -1;
            Player_ai->targeted_subsys = nullptr;
        }
        m_reader.reset();
        font::fonts_close();
        m_recorder.reset();
        AiScene::TearDown();
    }
    // The hostile Raider, made to arrive when it has not yet.
    int raider()
    {
        if (kest::testing::GameHarness::ship_object("Raider") == nullptr) {
            m_game.arrive("Raider");
        }
        object* objp = kest::testing::GameHarness::ship_object("Raider");
        return objp != nullptr ? OBJ_INDEX(objp) : -1;
    }
    // Files of the game folder besides the fonts.
    virtual void putFiles() {}

    // Places the gauge in a base equal to the screen.
    static void place_gauge(HudGauge& gauge, int x, int y)
    {
        gauge.setBaseResolution(1280, 960);
        gauge.setPosition(x, y);
        gauge.initialize();
    }
    // Renders the gauge alone and returns the texts it drew.
    std::vector<DrawnText> render(HudGauge& gauge)
    {
        m_recorder->clear();
        gauge.render(0.0f);
        return m_reader->read();
    }
    static std::vector<std::string> texts_of(const std::vector<DrawnText>& drawn)
    {
        std::vector<std::string> out;
        for (const DrawnText& t : drawn) {
            out.push_back(t.text);
        }
        return out;
    }
    static const DrawnText* find(const std::vector<DrawnText>& drawn, const std::string& text)
    {
        for (const DrawnText& t : drawn) {
            if (t.text == text) {
                return &t;
            }
        }
        return nullptr;
    }
    // The bitmaps drawn (textured quads that are not text): their texture
    // handles and the screen rectangles, in drawing order.
    struct DrawnBitmap {
        int handle = -1;
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        float v1 = 0.0f, v2 = 0.0f;
    };
    std::vector<DrawnBitmap> bitmaps() const
    {
        std::vector<DrawnBitmap> out;
        for (const auto* call : m_recorder->calls_of("op_render_primitives")) {
            if (call->mat == nullptr || call->mat->get_texture_map(TM_BASE) < 0 || !call->layout.has_value()) {
                continue;
            }
            if (call->layout->get_component(0).stride != sizeof(float) * 4) {
                continue;
            }
            const std::vector<float> v = call->vertices<float>();
            const std::size_t at = static_cast<std::size_t>(call->i(6)) / sizeof(float);
            const std::size_t count = static_cast<std::size_t>(call->i(4));
            if (count != 4 || at + 16 > v.size()) {
                continue; // texts are triangles of six vertices a glyph
            }
            DrawnBitmap b;
            b.handle = call->mat->get_texture_map(TM_BASE);
            b.x1 = std::min(v[at], v[at + 12]);
            b.y1 = std::min(v[at + 1], v[at + 13]);
            b.x2 = std::max(v[at], v[at + 12]);
            b.y2 = std::max(v[at + 1], v[at + 13]);
            b.v1 = std::min(v[at + 3], v[at + 15]);
            b.v2 = std::max(v[at + 3], v[at + 15]);
            out.push_back(b);
        }
        return out;
    }

    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
    std::unique_ptr<TextReader> m_reader;
    float m_saved_length = 1.0f;
    float m_saved_speed = 1.0f;
};

} // namespace hud_testing
