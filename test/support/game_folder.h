// A game folder for tests that read data through the file layer: the program
// sits in it, its data folders are indexed by start(), and the file layer is
// shut down when the folder goes away. start() builds the roots in legacy
// mode (the configuration beside the program) unless use_user_folder() came
// first. Tests that use it link the cfile module.
#pragma once

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "kest_testing.h"
#include "osapi/osapi.h"

#include <gtest/gtest.h>

#include <string>

namespace kest {
namespace testing {

class GameFolder {
public:
    GameFolder() = default;
    ~GameFolder() { cfile_shutdown(); }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::string& path() const { return m_game.path(); }
    // A path below the game folder ("data/tables/x.tbl").
    std::string file(const std::string& relative) const { return m_game.file(relative); }
    const std::string& user_path() const { return m_user.path(); }

    // A file that cannot be written fails the test without ending it: what
    // follows finds the file missing, so callers need not check.
    void put(const std::string& relative, const std::string& contents)
    {
        EXPECT_TRUE(write_file(m_game.file(relative), contents)) << "could not write " << relative;
    }
    // A table below data/tables.
    void put_table(const std::string& name, const std::string& contents) { put("data/tables/" + name, contents); }

    // Before start(): the configuration lives in the user's preference folder
    // (it holds a settings file), the normal case outside legacy mode, so the
    // user's folders become roots ahead of the game folder's.
    void use_user_folder()
    {
        ASSERT_TRUE(write_file(std::string(preference_path()) + "mv2_open.ini", "[Default]\n"));
        os_reset_config_decision_for_tests();
        m_user_folder = true;
    }
    // A path below the root the base data is written to: the preference
    // folder with use_user_folder(), else the game folder.
    std::string written_file(const std::string& relative) const
    {
        return m_user_folder ? std::string(preference_path()) + relative : m_game.file(relative);
    }

    // Builds the roots and the index; 0 on success.
    int start() { return cfile_initialise((m_game.path() + "/qtkest.exe").c_str()); }
    // Shuts the file layer down and starts it again with the mod list ("" for
    // none), in the same configuration mode; 0 on success.
    int restart_with_mod(const std::string& mods)
    {
        cfile_shutdown();
        Cmdline_mod = mods;
        return start();
    }

private:
    // Declared first so that it is restored last, after the file layer is down.
    ScopedUserFolder m_user;
    TempDir m_game;
    bool m_user_folder = false;
};

} // namespace testing
} // namespace kest
