// A clean switch registry and settings for every test, run in an empty working
// folder that serves as the configuration folder (portable mode), where the
// switch file, the log and the flag file go.
#pragma once

#include "kest_testing.h"
#include "osapi/dialog_boxes.h"

#include <gtest/gtest.h>

#include <SDL_messagebox.h>

#include <filesystem>
#include <string>
#include <vector>

class cmdline_parm;

class CmdlineTest : public ::testing::Test {
public:
    // The registered switch of that name, or nullptr.
    static const cmdline_parm* find(const char* name);

    // Boxes shown through the fake box provider while capture_boxes is on.
    struct shown_box {
        Uint32 flags;
        std::string title;
        std::string text;
    };
    static std::vector<shown_box>& boxes();

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the parser with the program path followed by the arguments.
    bool parse(const std::vector<std::string>& arguments);
    void write_switch_file(const std::string& text);

    void capture_boxes();

    // The working folder the test program started in; it outlives the test.
    const std::filesystem::path& start_dir() const { return m_previous_dir; }

    kest::testing::TempDir m_dir;

private:
    std::filesystem::path m_previous_dir;
    bool m_capturing = false;
    dialog_box_provider m_previous_provider{};
};
