// Shared set-up of the file layer's tests: a game folder holding the program,
// a private preference folder, and a way to read what the layer logged.
#pragma once

#include "cfile/cfile.h"

#include "globalincs/switches.h"
#include "game_folder.h"
#include "kest_testing.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace cfile_testing {

using LogCapture = kest::testing::LogCapture;

class CfileTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder = std::make_unique<kest::testing::GameFolder>(); }
    void TearDown() override { m_folder.reset(); }

    // A settings file in the preference folder: the configuration lives
    // there (no legacy mode), so the user's folders become roots.
    void use_user_folder() { ASSERT_NO_FATAL_FAILURE(m_folder->use_user_folder()); }

    // The preference folder with a trailing "/".
    std::string user_dir() const { return preference_path(); }
    // A file below the game folder ("data/tables/x.tbl").
    std::string game_file(const std::string& relative) const { return m_folder->file(relative); }
    const std::string& game_dir() const { return m_folder->path(); }

    void put(const std::string& path, const std::string& contents) { ASSERT_TRUE(kest::testing::write_file(path, contents)); }

    int start() { return m_folder->start(); }

    // A path as the file layer spells it ("\\" separators).
    static std::string layer_path(std::string path)
    {
        for (char& c : path) {
            if (c == '/') {
                c = '\\';
            }
        }
        return path;
    }

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
};

inline std::string read_all(cfile_stream* file)
{
    std::string text;
    char buffer[7]; // small on purpose: many reads per file
    int got = 0;
    while ((got = cfread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

} // namespace cfile_testing
