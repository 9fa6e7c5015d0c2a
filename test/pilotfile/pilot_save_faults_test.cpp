// A pilot's save is whole or not made: the new file takes the old one's name
// in one rename, so the name always holds a complete file, and a save that
// cannot be written in full (a full disk, a read-only folder) reports failure
// and leaves the old file as it was. The faults are real: the players folder
// is a small file system of its own, filled up or mounted read-only.
#include "pilotfile/pilotfile.h"

#include "mission/missioncampaign.h"
#include "playerman/player.h"

#include "file_system_faults.h"
#include "kest_testing.h"
#include "pilotfile_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kest::testing::FolderEvents;
using kest::testing::LogCapture;
using kest::testing::ScopedSmallFileSystem;

// One kind of save: the file it writes and how it is written with a value
// that shows which save the file holds.
struct SaveKind {
    const char* what;
    const char* file;
    std::function<bool(int value)> save;
};

class PilotSaveFaults : public PilotFileFixture {
protected:
    void SetUp() override
    {
        PilotFileFixture::SetUp();
        std::strcpy(Players[0].callsign, "Bluejay");
        std::strcpy(Campaign.filename, "camp");
    }
    void TearDown() override
    {
        m_small.reset();
        Campaign.filename[0] = '\0';
        Pilot_file.reset_campaign_data();
        PilotFileFixture::TearDown();
    }

    static std::vector<SaveKind> kinds()
    {
        const auto player_file = [](bool binary) {
            return [binary](int value) {
                Pilot_file.set_binary_player_files(binary);
                Players[0].kill_limit = value;
                const bool saved = Pilot_file.write_player_file();
                Pilot_file.set_binary_player_files(false);
                return saved;
            };
        };
        return {
            {"player file", "Bluejay.json", player_file(false)},
            {"binary player file", "Bluejay.json", player_file(true)},
            {"campaign save", "Bluejay.camp.csg",
                [](int value) {
                    Players[0].stats.score = value;
                    return Pilot_file.write_campaign_save();
                }},
        };
    }

    // The players folder as a file system of its own; false (the test
    // skips) where this machine cannot mount one.
    bool small_players_folder()
    {
        m_small = std::make_unique<ScopedSmallFileSystem>(folder().file("data/players"), 1024 * 1024);
        return m_small->mounted();
    }
    ScopedSmallFileSystem& small() { return *m_small; }

    std::string contents(const SaveKind& kind) { return kest::testing::read_file(players_file(kind.file)); }
    bool left_behind(const SaveKind& kind)
    {
        return exists(std::string("data/players/") + kind.file + ".tmp") ||
               exists(std::string("data/players/") + kind.file + ".old");
    }

    // Each kind of save made while fault() (true when it took) holds fails
    // and leaves the old file whole with nothing beside it; once mend() (true
    // when it took) has undone the fault, the next save goes through. Called
    // through ASSERT_NO_FATAL_FAILURE.
    void expect_failed_saves_keep_the_old_file(const std::function<bool()>& fault, const std::function<bool()>& mend)
    {
        for (const SaveKind& kind : kinds()) {
            SCOPED_TRACE(kind.what);
            ASSERT_TRUE(kind.save(1));
            const std::string before = contents(kind);
            ASSERT_FALSE(before.empty());

            ASSERT_TRUE(fault());
            {
                LogCapture log;
                EXPECT_FALSE(kind.save(2));
            }
            EXPECT_EQ(contents(kind), before);
            ASSERT_TRUE(mend());
            EXPECT_FALSE(left_behind(kind));

            EXPECT_TRUE(kind.save(3));
            EXPECT_NE(contents(kind), before);
        }
    }

private:
    std::unique_ptr<ScopedSmallFileSystem> m_small;
};

TEST_F(PilotSaveFaults, TheNewFileTakesTheOldOnesNameInOneStep)
{
    for (const SaveKind& kind : kinds()) {
        SCOPED_TRACE(kind.what);
        ASSERT_TRUE(kind.save(1));
        FolderEvents events(folder().file("data/players"));
        ASSERT_TRUE(events.watching());
        ASSERT_TRUE(kind.save(2));

        // The file's own name is never moved away, deleted or written in
        // place: it holds the old file until the new one replaces it.
        EXPECT_EQ(events.take(kind.file), std::vector<std::string>{std::string("moved-to ") + kind.file});
        EXPECT_FALSE(left_behind(kind));
    }
}

TEST_F(PilotSaveFaults, ASaveOnAFullDiskFailsAndKeepsTheOldFile)
{
    if (!small_players_folder()) {
        GTEST_SKIP() << small().why_not();
    }
    ASSERT_NO_FATAL_FAILURE(expect_failed_saves_keep_the_old_file([this] { return small().fill(); },
        [this] {
            small().unfill();
            return true;
        }));
}

TEST_F(PilotSaveFaults, ASaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    if (!small_players_folder()) {
        GTEST_SKIP() << small().why_not();
    }
    // Read-only for root as well.
    ASSERT_NO_FATAL_FAILURE(expect_failed_saves_keep_the_old_file([this] { return small().make_read_only(); },
        [this] { return small().make_writable(); }));
}

} // namespace
