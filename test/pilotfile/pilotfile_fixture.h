// The world the pilot-file tests run in: a game folder with a players and a
// missions folder, one fixed-width font on the recording back end, three ship
// classes, two weapon classes, two medals and the local pilot in Players[0].
// make_pilot() gives a pilot whose player file was written and read back, so
// both statistics copies of Pilot_file hold values. The file layer starts in
// legacy mode, or with the configuration in the user's folder where a
// derived fixture's user_folder() says so.
#pragma once

#include "pilotfile/pilotfile.h"

#include "ship/ship.h"
#include "weapon/weapon.h"

#include "game_folder.h"
#include "gr_recorder_fonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>


class PilotFileFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Whether the file layer starts with the configuration in the user's
    // preference folder (not legacy mode).
    virtual bool user_folder() const { return false; }

    kest::testing::GameFolder& folder() { return *m_folder; }
    bool exists(const std::string& relative) const;
    // The path of a pilot file ("Bluejay.json") where saves write it: the
    // players folder of the user's folder or of the game folder.
    std::string players_file(const std::string& name) const;

    // Players[0] as a pilot read from its own player file, with statistics
    // (score 1500, 12 kills of class 1, medal 1 twice), two persistent
    // variables and settings of every kind.
    void make_pilot(const char* callsign);
    // Settings, HUD, controls and axes set to values a read must restore...
    void fill_settings();
    // ...and changed to others.
    void scramble_settings();

    struct Snapshot {
        float sound = 0, music = 0, voice = 0;
        bool briefing = false, mouse_to_fly = false;
        int skill = 0, mouse = 0, joy = 0, dead_zone = 0;
        std::vector<int> detail;
        std::vector<unsigned> hud;
        std::vector<int> colors;
        std::vector<int> controls;
        std::vector<int> axes;
        bool operator==(const Snapshot& o) const;
    };
    static Snapshot snapshot();
    static bool same(const saved_stats& a, const saved_stats& b);

    // A campaign save holding only its flags (version 5, with the rank).
    void put_campaign_save(const std::string& name, int rank);

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
    std::unique_ptr<kest::testing::GrRecorderWithFonts> m_recorder;
    // The tables as they were, back in place after the test.
    std::vector<ship_info> m_ships;
    std::vector<weapon_info> m_weapons;
    bool m_xstr_inited = false;
    int m_game_mode = 0;
};
