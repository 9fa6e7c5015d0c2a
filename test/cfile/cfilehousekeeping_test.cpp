/*
 * Tests the operations that work on files and folders by name: delete, rename, access, the folder
 * stack, emptying data/multidata and the mission checksum report. Most tests lay out files below
 * the game folder, start the layer, call the operation and then compare its result with the disk,
 * read directly through stat, getcwd or read_file. Starting makes the game folder the working
 * folder, and the relative names used here depend on that. The working folder and Cfile_stack_pos
 * belong to the whole process, so the fixture unwinds the stack after each of its tests.
 */
#include "cfile_fixture.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "osapi/dialogs.h"

#include <climits>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using cfile_testing::CfileTest;

// The path is copied out of the local buffer into the returned string; if getcwd fails the result
// is empty.
std::string current_dir()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}

// True for folders as well as files, since stat succeeds on both. A relative path is taken from
// the working folder.
bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

class CfileHousekeeping : public CfileTest {
protected:
    void TearDown() override
    {
        // A failed test must not leave folders on the process-wide stack.
        while (Cfile_stack_pos > 0) {
            // Each pop must lower Cfile_stack_pos even if the folder cannot be restored, or this
            // loop would not end.
            cfile_pop_directory();
        }
        // Comes last because the base class gives up the game folder, which the pops above may
        // still have to return to.
        CfileTest::TearDown();
    }
};

TEST_F(CfileHousekeeping, DeleteRenameAndAccessFindFilesByPathType)
{
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/missions/a.mv2"), "a"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/missions/b.mv2"), "b"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/missions/d.mv2"), "d"));
    ASSERT_EQ(start(), 0);

    EXPECT_EQ(cfile_access("a.mv2", CF_TYPE_MISSIONS, 0), 0);
    // The modes are numbered as for access(): 0 asks for existence, 4 for reading, 6 for reading
    // and writing.
    EXPECT_EQ(cfile_access("a.mv2", CF_TYPE_MISSIONS, 6), 0);
    // The path type limits the search: a file in the missions folder is not found as a table.
    EXPECT_EQ(cfile_access("a.mv2", CF_TYPE_TABLES, 0), -1);
    EXPECT_TRUE(cfile_delete("A.MV2", CF_TYPE_MISSIONS)); // names compare without case
    EXPECT_FALSE(exists(game_file("data/missions/a.mv2")));
    EXPECT_FALSE(cfile_delete("a.mv2", CF_TYPE_MISSIONS));
    EXPECT_EQ(cfile_access("a.mv2", CF_TYPE_MISSIONS, 0), -1);
    // Folders are not files.
    EXPECT_FALSE(cfile_delete("missions", CF_TYPE_DATA));
    EXPECT_TRUE(exists(game_file("data/missions")));

    EXPECT_EQ(cfile_rename("b.mv2", "c.mv2", CF_TYPE_MISSIONS), CF_RENAME_SUCCESS);
    EXPECT_FALSE(exists(game_file("data/missions/b.mv2")));
    EXPECT_EQ(kest::testing::read_file(game_file("data/missions/c.mv2")), "b");
    // An existing file is never replaced, whatever case its name is written in.
    EXPECT_EQ(cfile_rename("c.mv2", "d.mv2", CF_TYPE_MISSIONS), CF_RENAME_FAIL_ACCESS);
    EXPECT_EQ(cfile_rename("c.mv2", "D.MV2", CF_TYPE_MISSIONS), CF_RENAME_FAIL_ACCESS);
    EXPECT_EQ(kest::testing::read_file(game_file("data/missions/c.mv2")), "b");
    EXPECT_EQ(kest::testing::read_file(game_file("data/missions/d.mv2")), "d");
    // A missing source and an occupied target give different results, so callers can tell them
    // apart.
    EXPECT_EQ(cfile_rename("gone.mv2", "e.mv2", CF_TYPE_MISSIONS), CF_RENAME_FAIL_OTHER);
}

// Putting a finished file in another's place: in the root the location flags
// choose (here the user's, ahead of the game folder), replacing the file of
// that name whatever the case it is written in.
TEST_F(CfileHousekeeping, RenameReplacingTakesTheOldFilesPlaceInTheRootOfTheFlags)
{
    // Must precede start(), so that the user's folder is already among the roots when the layer
    // comes up.
    ASSERT_NO_FATAL_FAILURE(use_user_folder());
    ASSERT_NO_FATAL_FAILURE(put(user_dir() + "data/players/Ace.json", "old"));
    ASSERT_NO_FATAL_FAILURE(put(user_dir() + "data/players/ace.json.tmp", "new"));
    // A decoy with the source's name in the other root; it must still be there at the end.
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/players/ace.json.tmp"), "game"));
    ASSERT_EQ(start(), 0);

    EXPECT_EQ(cfile_rename_replacing("ace.json.tmp", "ace.json", CF_TYPE_PLAYERS, CF_LOCATION_PILOT_FILES),
        CF_RENAME_SUCCESS);
    // The target was asked for as "ace.json", but the new contents sit under the old file's
    // spelling, "Ace.json". The checks below that no "ace.json" exists need a file system that
    // distinguishes case.
    EXPECT_EQ(kest::testing::read_file(user_dir() + "data/players/Ace.json"), "new");
    EXPECT_FALSE(exists(user_dir() + "data/players/ace.json.tmp"));
    EXPECT_FALSE(exists(user_dir() + "data/players/ace.json"));
    EXPECT_EQ(kest::testing::read_file(game_file("data/players/ace.json.tmp")), "game");

    // Nothing to move: the file in place stays.
    EXPECT_EQ(cfile_rename_replacing("gone.tmp", "Ace.json", CF_TYPE_PLAYERS, CF_LOCATION_PILOT_FILES),
        CF_RENAME_FAIL_OTHER);
    EXPECT_EQ(kest::testing::read_file(user_dir() + "data/players/Ace.json"), "new");
    // Names from data stay inside the data folders.
    Cmdline_noninteractive = true;
    // No exception mode is active here, so the refusal shows in the result alone.
    EXPECT_EQ(cfile_rename_replacing("Ace.json", "..\\..\\Ace.json", CF_TYPE_PLAYERS, CF_LOCATION_PILOT_FILES),
        CF_RENAME_FAIL_ACCESS);
    // The flag is global and would otherwise stay set for the tests that follow in the same
    // process.
    Cmdline_noninteractive = false;
    EXPECT_EQ(kest::testing::read_file(user_dir() + "data/players/Ace.json"), "new");
}

// Names from data may not reach outside the data folders through delete,
// rename or the access test; the program's own callers say CFILE_FULL_PATH.
TEST_F(CfileHousekeeping, DataNamesCannotDeleteOrRenameOutsideTheDataFolders)
{
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/missions/m.mv2"), "m"));
    kest::testing::TempDir outside; // beside the game folder
    const std::string victim = outside.file("victim.txt");
    ASSERT_NO_FATAL_FAILURE(put(victim, "victim"));
    ASSERT_EQ(start(), 0);
    // The working folder is now the game folder; this climbs out of it.
    const std::string folder = outside.path().substr(outside.path().find_last_of('/') + 1);
    // For an outside folder /tmp/abc this gives ..\abc\victim.txt, spelled with the layer's
    // separators.
    const std::string climbing = "..\\" + folder + "\\victim.txt";
    // Shows that the climbing name really reaches the file from the working folder; without that,
    // the refusals below would prove little.
    ASSERT_TRUE(exists("../" + folder + "/victim.txt"));

    {
        kest::testing::ScopedExceptionMode exceptions;
        // True only if the call raised a warning; a call that returns normally gives false, and
        // any other exception passes through and fails the test.
        const auto refused = [](auto&& call) {
            try {
                call();
            } catch (const os::dialogs::WarningException&) {
                return true;
            }
            return false;
        };
        // The last entry is an explicit std::string because all elements of the braced list must
        // have one type.
        for (const std::string& name : {victim, layer_path(victim), climbing, std::string("..")}) {
            EXPECT_TRUE(refused([&] { cfile_delete(name.c_str(), CF_TYPE_MISSIONS); })) << name;
            EXPECT_TRUE(refused([&] { cfile_rename(name.c_str(), "moved.txt", CF_TYPE_MISSIONS); })) << name;
            // Rename is tried with the bad name on either side, since a target outside the folders
            // is as harmful as a source.
            EXPECT_TRUE(refused([&] { cfile_rename("m.mv2", name.c_str(), CF_TYPE_MISSIONS); })) << name;
            EXPECT_TRUE(refused([&] { cfile_access(name.c_str(), CF_TYPE_MISSIONS, 0); })) << name;
        }
    }
    // Refused without a box as well: the result says so.
    Cmdline_noninteractive = true;
    EXPECT_FALSE(cfile_delete(climbing.c_str(), CF_TYPE_MISSIONS));
    EXPECT_EQ(cfile_rename("m.mv2", victim.c_str(), CF_TYPE_MISSIONS), CF_RENAME_FAIL_ACCESS);
    Cmdline_noninteractive = false;
    // The victim and m.mv2 are both unchanged, so every refused call stopped before touching the
    // disk.
    EXPECT_EQ(kest::testing::read_file(victim), "victim");
    EXPECT_EQ(kest::testing::read_file(game_file("data/missions/m.mv2")), "m");

    const std::string moved = outside.file("moved.txt");
    EXPECT_EQ(cfile_access(victim.c_str(), CF_TYPE_MISSIONS, 4, CFILE_FULL_PATH), 0);
    EXPECT_EQ(cfile_rename(victim.c_str(), moved.c_str(), CF_TYPE_MISSIONS, CFILE_FULL_PATH), CF_RENAME_SUCCESS);
    EXPECT_EQ(kest::testing::read_file(moved), "victim");
    // The location argument is spelled out only because the CFILE_FULL_PATH flag comes after it.
    EXPECT_TRUE(cfile_delete(moved.c_str(), CF_TYPE_MISSIONS, CF_LOCATION_ANY, CFILE_FULL_PATH));
    EXPECT_FALSE(exists(moved));
}

// Needs no fixture, as the function works on strings alone. Case is ignored and only the end of
// the name counts, so "x.mv2.bak" still gets ".mv2" appended.
TEST(CfileExtension, AddsTheExtensionUnlessTheNameEndsWithIt)
{
    const struct {
        const char* name;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"mission", ".mv2", "mission.mv2"},
        {"MISSION.MV2", ".mv2", "MISSION.MV2"},
        {".mv2", ".mv2", ".mv2"},         // four characters equal to the extension
        {"a.c", ".c", "a.c.c"},           // three characters always get it
        {"x.mv2.bak", ".mv2", "x.mv2.bak.mv2"},
        {"", ".tbl", ".tbl"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(cfile_add_extension(c.name, c.ext), c.expected) << c.name;
    }
    // One shared buffer: the next call overwrites the last result.
    const char* first = cfile_add_extension("one", ".x");
    const char* second = cfile_add_extension("two", ".x");
    // Compares the pointers, not the texts: a caller that needs a result beyond the next call has
    // to copy it.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "two.x");
}

TEST_F(CfileHousekeeping, DirectoryStackKeepsEightFoldersAndRefusesTheNinth)
{
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/tables/t.tbl"), "t"));
    ASSERT_EQ(start(), 0);
    const std::string home = current_dir();
    ASSERT_EQ(Cfile_stack_pos, 0);

    for (int i = 0; i < CFILE_STACK_MAX; ++i) {
        // Even pushes go to data and odd ones to tables; with eight slots the last push is i = 7,
        // so the working folder ends up as data/tables.
        EXPECT_EQ(cfile_push_directory(i % 2 == 0 ? CF_TYPE_DATA : CF_TYPE_TABLES), 0);
    }
    EXPECT_EQ(Cfile_stack_pos, CFILE_STACK_MAX);
    EXPECT_EQ(current_dir(), game_file("data/tables"));
#if KEST_EXTRA_CHECKS
    {
        kest::testing::ScopedExceptionMode exceptions;
        // Builds with extra checks report the ninth push as an assertion, the others return -1; in
        // both the stack and the working folder must stay as they were.
        EXPECT_THROW(cfile_push_directory(CF_TYPE_DATA), os::dialogs::AssertException);
    }
#else
    EXPECT_EQ(cfile_push_directory(CF_TYPE_DATA), -1);
#endif
    EXPECT_EQ(Cfile_stack_pos, CFILE_STACK_MAX);
    EXPECT_EQ(current_dir(), game_file("data/tables"));

    for (int i = CFILE_STACK_MAX - 1; i >= 0; --i) {
        EXPECT_EQ(cfile_pop_directory(), 0);
        // Pop i returns to the folder that was current before push i, which push i - 1 had chosen:
        // i = 7 gives data, i = 6 gives data/tables, and i = 0 leads back to the start.
        EXPECT_EQ(current_dir(), i == 0 ? home : game_file(i % 2 == 0 ? "data/tables" : "data")) << i;
    }
    EXPECT_EQ(Cfile_stack_pos, 0);
#if KEST_EXTRA_CHECKS
    {
        kest::testing::ScopedExceptionMode exceptions;
        EXPECT_THROW(cfile_pop_directory(), os::dialogs::AssertException);
    }
#else
    EXPECT_EQ(cfile_pop_directory(), -1);
#endif
    EXPECT_EQ(Cfile_stack_pos, 0);

    // A folder that does not exist: the push fails but still holds a slot.
    EXPECT_EQ(cfile_push_directory(CF_TYPE_DEMOS), 2);
    // A caller therefore has to pop after a failed push as well, or the slot stays taken.
    EXPECT_EQ(Cfile_stack_pos, 1);
    EXPECT_EQ(current_dir(), home);
    EXPECT_EQ(cfile_pop_directory(), 0);
    EXPECT_EQ(cfile_change_dir(game_file("data").c_str(), home.c_str()), 0);
    EXPECT_EQ(current_dir(), game_file("data"));
    EXPECT_EQ(cfile_change_dir(game_file("nowhere").c_str(), home.c_str()), 2);
    // The failed change leaves the last good folder in place; it does not fall back to the folder
    // given as second argument.
    EXPECT_EQ(current_dir(), game_file("data"));
}

TEST_F(CfileHousekeeping, EmptyingMultidataDeletesWritableFilesOnlyAndKeepsTheStackBalanced)
{
    ASSERT_EQ(start(), 0);
    const std::string home = current_dir();
    // Without the folder nothing is deleted and no stack slot is lost.
    EXPECT_EQ(cfile_empty_multidata(), 0);
    EXPECT_EQ(Cfile_stack_pos, 0);
    EXPECT_EQ(current_dir(), home);

    ASSERT_NO_FATAL_FAILURE(put(game_file("data/multidata/a.txt"), "a"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/multidata/B.PNG"), "b"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/multidata/noext"), "c"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/multidata/locked.txt"), "locked"));
    // POSIX lets a read-only file be removed if its folder is writable, so its survival shows that
    // the function itself tests for write permission.
    ASSERT_EQ(::chmod(game_file("data/multidata/locked.txt").c_str(), 0444), 0);
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/multidata/sub/inner.txt"), "inner"));

    // Three are a.txt, B.PNG and noext: neither the case of a name nor a missing extension
    // matters, while the locked file and the contents of the subfolder are not counted.
    EXPECT_EQ(cfile_empty_multidata(), 3);
    EXPECT_EQ(Cfile_stack_pos, 0);
    EXPECT_EQ(current_dir(), home);
    EXPECT_FALSE(exists(game_file("data/multidata/a.txt")));
    EXPECT_FALSE(exists(game_file("data/multidata/B.PNG")));
    EXPECT_FALSE(exists(game_file("data/multidata/noext")));
    EXPECT_TRUE(exists(game_file("data/multidata/locked.txt")));
    EXPECT_TRUE(exists(game_file("data/multidata/sub/inner.txt")));
}

TEST_F(CfileHousekeeping, CvospewWritesTheCrcOfEachVisibleMission)
{
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/missions/alpha.mv2"), "abc"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/missions/beta.mv2"), "abcd"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/missions/notes.txt"), "not a mission"));
    ASSERT_EQ(start(), 0);

    console_command* command = console_find_command("cvospew");
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->help, "spew CVO 32 bit checksums for all visible mission files (Multiplayer)");

    // Computed with the layer's own function, so this entry only checks that report and function
    // agree; the value written out for alpha.mv2 also catches a change in the checksum itself.
    const uint beta = cfile_crc32_update(0, reinterpret_cast<const ubyte*>("abcd"), 4);
    // The report prints checksums as signed numbers: 0xCA6598D0 appears as -899311408. The
    // missions are expected in name order, and notes.txt must not be listed.
    const std::string expected = "alpha.mv2\t:\t" + std::to_string(static_cast<int>(0xCA6598D0u)) + "\n" +
                                 "beta.mv2\t:\t" + std::to_string(static_cast<int>(beta)) + "\n";
    // The command reads its arguments through the global Cp, which is cleared again after the
    // call. The limit of 10 is above the two missions, so both are listed.
    Cp = "10 spew.txt";
    command->func();
    Cp = nullptr;
    // The bare file name lands in the working folder, which is the game folder since start().
    EXPECT_EQ(kest::testing::read_file(game_file("spew.txt")), expected);

    Cp = "help";
    command->func();
    Cp = nullptr;
    bool usage = false;
    // Looks through all lines, because the usage text need not be the first or only output in the
    // buffer.
    for (const auto& line : dc_buffer) {
        usage = usage || line.find("Usage: cvospew <max_files> <filename>") != std::string::npos;
    }
    EXPECT_TRUE(usage);

    // The same report for a caller; the count bounds the missions listed.
    EXPECT_EQ(cfile_spew_mission_checksums(1, "one.txt"), 1);
    // When the first newline is also the last character, the report consists of a single line: the
    // limit of 1 has left out the second mission.
    EXPECT_EQ(kest::testing::read_file(game_file("one.txt")).find('\n'),
              kest::testing::read_file(game_file("one.txt")).size() - 1);
}

} // namespace
