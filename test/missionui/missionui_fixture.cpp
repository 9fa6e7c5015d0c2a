/*
 * Sets up and clears the global state that the mission screen tests share. A test begins with
 * emptied globals, then gets a game folder holding generated fonts, then a recorder built once
 * that folder has started. Teardown empties the globals again and releases the two objects in
 * reverse order. The same reset runs at both ends because the globals outlive a single test.
 */
#include "missionui_fixture.h"

#include "missionui/chatbox.h"
#include "missionui/missiondebrief.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "localization/localize.h"
#include "menuui/medals.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "network/multi.h"
#include "playerman/player.h"

#include "fontwriter.h"

#include <cstring>

namespace missionui_testing {

std::string fixed_width_font(int advance, int height)
{
    const auto bytes = fontwriter::serialise(fontwriter::fixed_width(advance, height));
    return std::string(bytes.begin(), bytes.end());
}

namespace {

void reset_screen_state()
{
    Game_mode = 0;
    Netgame = netgame_info();
    Net_player = nullptr;
    for (net_player_record& np : Net_players) {
        np = net_player_record();
    }
    Player = nullptr;
    Medals.clear();
    for (rank_record& rank : Ranks) {
        rank = rank_record();
    }
    Current_debriefing = nullptr;
    Num_debrief_stages = 0;
    Debrief_player_count = 0;
    Debrief_awards = debrief_award_state();
    for (builtin_debrief_persona& row : Builtin_debrief_personas) {
        row = builtin_debrief_persona();
    }
    Campaign.current_mission = -1;
    Campaign.filename[0] = '\0';
    Multi_chat_log = multi_chat_log_state();
    // The flag is raised for the clear and dropped right after it, so the box ends inactive
    // whatever state the last test left.
    Chatbox_active = true;
    chatbox_clear();
    Chatbox_active = false;
    Chatbox_display_lines = 0;
    Chatbox_display_width = 0;
}

} // namespace

void MissionUiWorld::SetUp()
{
    reset_screen_state();
    m_xstr_inited = Xstr_inited;
    Xstr_inited = true;
    m_folder = std::make_unique<kest::testing::GameFolder>();
    m_folder->put("data/fonts/font01.vf", fixed_width_font(8, 16));
    m_folder->put("data/fonts/font02.vf", fixed_width_font(17, 9));
    m_folder->put("data/fonts/font03.vf", fixed_width_font(1, 2));
    // If this fails, gtest skips the test body but still runs TearDown, where resetting a recorder
    // that was not yet made does nothing.
    ASSERT_EQ(m_folder->start(), 0);

    m_recorder = std::make_unique<kest::testing::GrRecorderWithFonts>(1024, 768);
    ASSERT_EQ(font::FontManager::fontCount(), 3);
    font::FontManager::setCurrentFontByIndex(0);
}

void MissionUiWorld::TearDown()
{
    reset_screen_state();
    m_recorder.reset();
    m_folder.reset();
    Xstr_inited = m_xstr_inited;
}

} // namespace missionui_testing
