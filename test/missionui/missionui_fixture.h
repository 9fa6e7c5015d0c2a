// The world the mission screen helpers are tested in: a game folder with two
// fixed-width bitmap fonts (font 0: 8 x 16 pixels a character, font 1:
// 17 x 9, font 2: 1 x 2), the recording back end on a 1024 x 768 screen under the bitmap
// manager, and the network, player, medal and chat box state emptied before
// and after each test.
#pragma once

#include "game_folder.h"
#include "gr_recorder_fonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace missionui_testing {

// A bitmap font whose every character is advance pixels wide and height high.
std::string fixed_width_font(int advance, int height);

class MissionUiWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    kest::testing::GameFolder& folder() { return *m_folder; }
    kest::testing::GrRecorder& recorder() { return *m_recorder; }
    const kest::testing::GrRecorder& recorder() const { return *m_recorder; }

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
    std::unique_ptr<kest::testing::GrRecorderWithFonts> m_recorder;
    bool m_xstr_inited = false;
};

} // namespace missionui_testing
