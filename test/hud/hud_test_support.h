// The HUD tests' world: a game folder with three fixed-width bitmap fonts (8,
// 10 and 1 pixels a character) and
// a two-frame HUD animation "blink" (4 x 4, 10 frames a second), the
// recording back end on a 1280 x 960 screen, and the HUD state put back to
// its start values around each test.
#pragma once

#include "game_folder.h"
#include "gr_recorder_fonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hud_testing {

// Every character `advance` pixels wide and `height` high.
std::string fixed_width_font(int advance, int height);
// frames frames of w x h pixels, each of palette index frame + 1, or all of
// one index when given.
std::string animation(int frames, int w, int h, int fps, int index = -1);

class HudWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Files put before SetUp starts the folder.
    virtual void putFiles(kest::testing::GameFolder& folder) { (void)folder; }

    kest::testing::GrRecorder& recorder() { return *m_recorder; }
    kest::testing::GameFolder& folder() { return *m_folder; }

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
    std::unique_ptr<kest::testing::GrRecorderWithFonts> m_recorder;
};

} // namespace hud_testing
