// A test of a data table reader: a game folder whose tables the test writes,
// reports that are logged rather than shown (parse errors as warnings), and
// the warning lines of a captured log.
#pragma once

#include "game_folder.h"
#include "kest_testing.h"

#include "globalincs/switches.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kest {
namespace testing {

class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::make_unique<GameFolder>();
        m_noninteractive = Cmdline_noninteractive;
        m_noparseerrors = Cmdline_noparseerrors;
        Cmdline_noninteractive = true;
        Cmdline_noparseerrors = true;
    }

    void TearDown() override
    {
        m_folder.reset();
        Cmdline_noninteractive = m_noninteractive;
        Cmdline_noparseerrors = m_noparseerrors;
    }

    // A file below data/tables of the game folder.
    void put_table(const std::string& name, const std::string& contents) { m_folder->put_table(name, contents); }
    // Any file of the game folder ("data/effects/x.ani").
    void put_file(const std::string& relative, const std::string& contents) { m_folder->put(relative, contents); }
    // The path of a file of the game folder ("data/tables/x.tbl").
    std::string game_file(const std::string& relative) const { return m_folder->file(relative); }
    // A copy of the sample data's table of that name.
    void put_sample_table(const std::string& name)
    {
        put_table(name, read_file(sample_data_dir() + "/data/tables/" + name));
    }
    // Indexes the game folder; call once the tables are written.
    void start() { ASSERT_EQ(m_folder->start(), 0); }
    // start() the first time, a fresh index of the folder after that.
    void index_tables()
    {
        if (m_started) {
            cfile_rescan_roots();
        } else {
            ASSERT_NO_FATAL_FAILURE(start());
            m_started = true;
        }
    }

    // Fatal reports throw instead of ending the program; warnings then throw
    // too, so use it only around a read that must stop.
    static void stop_on_reports() { Cmdline_noninteractive = false; }

    // The number of warnings a captured log shows (the reports' lines, not
    // log lines that merely start with the word).
    static int warnings_in(const std::string& log)
    {
        const std::string mark = "WARNING: \"";
        int count = 0;
        for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
            ++count;
        }
        return count;
    }

    static bool contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

private:
    std::unique_ptr<GameFolder> m_folder;
    bool m_started = false;
    bool m_noninteractive = false;
    bool m_noparseerrors = false;
};

} // namespace testing
} // namespace kest
