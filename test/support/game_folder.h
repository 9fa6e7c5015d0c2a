// A game folder for tests that read data through the file layer: the program
// sits in it, its data folders are indexed by start(), and the file layer is
// shut down when the folder goes away. Tests that use it link the cfile module.
#pragma once

#include "cfile/cfile.h"
#include "kest_testing.h"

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

    // Builds the roots and the index; 0 on success.
    int start() { return cfile_initialise((m_game.path() + "/qtkest.exe").c_str()); }

private:
    // Declared first so that it is restored last, after the file layer is down.
    ScopedUserFolder m_user;
    TempDir m_game;
};

} // namespace testing
} // namespace kest
