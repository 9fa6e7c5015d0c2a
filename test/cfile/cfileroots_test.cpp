/*
 * Checks the list of search roots that start-up builds, and the paths for writing that are derived
 * from it. Files, Cmdline_mod and the portable switch are set before start(), because the roots
 * are worked out there from the folders and archives then present. The order of the roots is the
 * search order, so tests compare position, path, kind and flags. Expected paths are written with
 * "/" and passed through layer_path to get the spelling the layer uses. Path types and location
 * masks are tested at the end, mostly without any start-up.
 */
#include "cfile_fixture.h"

#include "osapi/dialogs.h"
#include "rkwriter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using cfile_testing::CfileTest;
using cfile_testing::LogCapture;

struct expected_root {
    std::string path; // "/"-spelled; compared in the layer's spelling
    int kind;
    // Compared for equality, so a surplus flag fails the test just as a missing one does.
    uint32_t flags;
};

class CfileRoots : public CfileTest {
protected:
    // The packs all have the same contents, so a root can be recognised by its path alone.
    void put_pack(const std::string& path)
    {
        std::string archive;
        ASSERT_TRUE(rkwriter::build_archive({{"data\\tables\\p.tbl", "p", 0}}, archive, nullptr));
        ASSERT_NO_FATAL_FAILURE(put(path, archive));
    }

    void expect_roots(const std::vector<expected_root>& expected)
    {
        // Checked first and fatally: a surplus root is noticed, and the loop asks for no index
        // beyond the table.
        ASSERT_EQ(cfile_num_roots(), static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const cfile_root* root = cfile_get_root(static_cast<int>(i));
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(std::string(root->path), layer_path(expected[i].path)) << "root " << i;
            EXPECT_EQ(root->kind, expected[i].kind) << "root " << i;
            EXPECT_EQ(root->location_flags, expected[i].flags) << "root " << i;
        }
    }
};

TEST_F(CfileRoots, ModListOrdersUserThenWorkingFoldersEachWithItsArchives)
{
    ASSERT_NO_FATAL_FAILURE(use_user_folder());
    Cmdline_mod = "a,b";
    const std::string user = user_dir();
    const std::string game = game_dir() + "/";
    // Both places get the same layout: three folders with an archive each make 6 roots per place,
    // 12 in all, and the built-in root comes last as the 13th.
    for (const std::string& base : {user, game}) {
        ASSERT_NO_FATAL_FAILURE(put_pack(base + "a/a.rk"));
        // This archive lies deep inside the mod and not at its top, yet it has to become a root of
        // mod b, right after that mod's folder.
        ASSERT_NO_FATAL_FAILURE(put_pack(base + "b/data/tables/b.rk"));
        ASSERT_NO_FATAL_FAILURE(put_pack(base + "base.rk"));
    }
    ASSERT_EQ(start(), 0);

    const uint32_t pref = CF_LOCATION_ROOT_PREFDIR;
    const uint32_t exe = CF_LOCATION_ROOT_EXEDIR;
    ASSERT_NO_FATAL_FAILURE(expect_roots({
        {user + "a/", CF_ROOT_DIRECTORY, pref | CF_LOCATION_TYPE_FIRST_MOD},
        {user + "a/a.rk", CF_ROOT_PACK, pref | CF_LOCATION_TYPE_FIRST_MOD},
        {user + "b/", CF_ROOT_DIRECTORY, pref | CF_LOCATION_TYPE_OTHER_MODS},
        {user + "b/data/tables/b.rk", CF_ROOT_PACK, pref | CF_LOCATION_TYPE_OTHER_MODS},
        {user, CF_ROOT_DIRECTORY, pref | CF_LOCATION_TYPE_BASE},
        {user + "base.rk", CF_ROOT_PACK, pref | CF_LOCATION_TYPE_BASE},
        {game + "a/", CF_ROOT_DIRECTORY, exe | CF_LOCATION_TYPE_FIRST_MOD},
        {game + "a/a.rk", CF_ROOT_PACK, exe | CF_LOCATION_TYPE_FIRST_MOD},
        {game + "b/", CF_ROOT_DIRECTORY, exe | CF_LOCATION_TYPE_OTHER_MODS},
        {game + "b/data/tables/b.rk", CF_ROOT_PACK, exe | CF_LOCATION_TYPE_OTHER_MODS},
        {game, CF_ROOT_DIRECTORY, exe | CF_LOCATION_TYPE_BASE},
        {game + "base.rk", CF_ROOT_PACK, exe | CF_LOCATION_TYPE_BASE},
        {"", CF_ROOT_MEMORY, CF_LOCATION_ROOT_BUILTIN | CF_LOCATION_TYPE_BASE},
    }));
}

TEST_F(CfileRoots, WithoutModsBaseFoldersAreFirstMods)
{
    ASSERT_NO_FATAL_FAILURE(use_user_folder());
    ASSERT_EQ(start(), 0);
    // With no mod in the list, the base folder also takes the part of the first mod, so a search
    // limited to either type reaches it.
    const uint32_t base = CF_LOCATION_TYPE_BASE | CF_LOCATION_TYPE_FIRST_MOD;
    ASSERT_NO_FATAL_FAILURE(expect_roots({
        {user_dir(), CF_ROOT_DIRECTORY, CF_LOCATION_ROOT_PREFDIR | base},
        {game_dir() + "/", CF_ROOT_DIRECTORY, CF_LOCATION_ROOT_EXEDIR | base},
        {"", CF_ROOT_MEMORY, 0x10004},
    }));
}

TEST_F(CfileRoots, LegacyAndPortableModesHaveNoUserRoots)
{
    // A fresh machine: no settings file in the preference folder means legacy mode.
    Cmdline_mod = "m";
    ASSERT_EQ(start(), 0);
    // The three roots are the mod folder, the game folder and the built-in files.
    ASSERT_EQ(cfile_num_roots(), 3);
    EXPECT_EQ(std::string(cfile_get_root(0)->path), layer_path(game_dir() + "/m/"));

    char path[MAX_PATH_LEN];
    cfile_default_path(path, sizeof(path), CF_TYPE_MISSIONS, "x.mv2");
    // Files to be written go below the first root, which is the mod folder here, even though no
    // mission folder exists there yet.
    EXPECT_EQ(std::string(path), layer_path(game_dir() + "/m/data/missions/x.mv2"));
    // Needed before the second half: while the layer is running, another start() does nothing and
    // the old roots would stay.
    cfile_shutdown();

    ASSERT_NO_FATAL_FAILURE(use_user_folder());
    // The choice of mode is remembered from the first start-up, so it has to be reset before the
    // new settings can take effect.
    os_reset_config_decision_for_tests();
    Cmdline_portable_mode = true;
    // The user folder now exists, so it is the portable switch alone that keeps its roots out.
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(cfile_num_roots(), 3);
    EXPECT_EQ(cfile_get_root(0)->location_flags & CF_LOCATION_ROOT_PREFDIR, 0u);
}

// A path that does not fit is refused, not cut (a cut one would name another
// file); a name longer than any path used to end the program.
TEST_F(CfileRoots, DefaultPathRefusesAPathThatDoesNotFit)
{
    ASSERT_EQ(start(), 0);
    char path[MAX_PATH_LEN];
    ASSERT_EQ(cfile_default_path(path, sizeof(path), CF_TYPE_MISSIONS, "x.mv2"), 1);
    const std::string full = path;
    // One extra byte for the terminator makes this the smallest buffer that fits. The filler 'z'
    // shows whether the call really wrote the terminator.
    std::vector<char> buffer(full.size() + 1, 'z');
    EXPECT_EQ(cfile_default_path(buffer.data(), static_cast<int>(buffer.size()), CF_TYPE_MISSIONS, "x.mv2"), 1);
    EXPECT_EQ(std::string(buffer.data()), full) << "exactly fitting";
    // The first size is short by just the terminator, the second by nearly the whole path. Both
    // must give 0 and an empty string, with no partial path left behind.
    for (const int size : {static_cast<int>(full.size()), 3}) {
        std::fill(buffer.begin(), buffer.end(), 'z');
        EXPECT_EQ(cfile_default_path(buffer.data(), size, CF_TYPE_MISSIONS, "x.mv2"), 0) << size;
        EXPECT_EQ(buffer[0], '\0') << size;
    }
    const std::string long_name = std::string(300, 'n') + ".mv2";
    EXPECT_EQ(cfile_default_path(path, sizeof(path), CF_TYPE_MISSIONS, long_name.c_str()), 0);
    EXPECT_STREQ(path, "");
    // A name with a folder in it stands as it is, or not at all.
    EXPECT_EQ(cfile_default_path(path, sizeof(path), CF_TYPE_MISSIONS, "data\\x.mv2"), 1);
    EXPECT_STREQ(path, "data\\x.mv2");
    EXPECT_EQ(cfile_default_path(path, sizeof(path), CF_TYPE_MISSIONS, ("data\\" + long_name).c_str()), 0);
    EXPECT_STREQ(path, "");
    // A folder alone fits as before.
    EXPECT_EQ(cfile_default_path(path, sizeof(path), CF_TYPE_MISSIONS, nullptr), 1);
    // The folder is returned with its closing separator, so a file name can be appended directly.
    EXPECT_EQ(std::string(path) + "x.mv2", full);
}

TEST_F(CfileRoots, ModFolderWithSlashGetsBackslashes)
{
    // The blank at the end of the option is not part of the folder name; it has to be trimmed
    // before the path is made.
    Cmdline_mod = "outer/inner ";
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(std::string(cfile_get_root(0)->path), layer_path(game_dir() + "/outer/inner/"));
}

TEST_F(CfileRoots, ArchivesSortByTypeThenNameWithoutCase)
{
    ASSERT_NO_FATAL_FAILURE(put_pack(game_file("data/aa.rk")));
    ASSERT_NO_FATAL_FAILURE(put_pack(game_file("B.rk")));
    ASSERT_NO_FATAL_FAILURE(put_pack(game_file("a.rk")));
    LogCapture log;
    ASSERT_EQ(start(), 0);
    const std::string text = log.text();

    const std::string game = game_dir() + "/";
    // The folder, three archives and the built-in root. By name alone aa.rk would come before
    // B.rk, but archives at the top level go ahead of those in data; and compared by bytes, B.rk
    // would come before a.rk.
    ASSERT_EQ(cfile_num_roots(), 5);
    EXPECT_EQ(std::string(cfile_get_root(1)->path), layer_path(game + "a.rk"));
    EXPECT_EQ(std::string(cfile_get_root(2)->path), layer_path(game + "B.rk"));
    EXPECT_EQ(std::string(cfile_get_root(3)->path), layer_path(game + "data/aa.rk"));
    EXPECT_NE(text.find("Found root pack '" + layer_path(game + "a.rk") + "' with a checksum of 0x"), std::string::npos);
}

TEST_F(CfileRoots, RootTableBoundIsReportedNotOverrun)
{
    // The folder root, one root per archive and the built-in root: one
    // archive more than the table holds once the folder root is counted.
    std::string archive;
    ASSERT_TRUE(rkwriter::build_archive({}, archive, nullptr));
    // Archives without members are enough, since each one takes a root whether or not it holds any
    // files.
    for (int i = 0; i < CF_MAX_ROOTS; ++i) {
        ASSERT_NO_FATAL_FAILURE(put(game_file("p" + std::to_string(i) + ".rk"), archive));
    }

    kest::testing::ScopedExceptionMode exceptions;
    try {
        start();
        FAIL() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Too many search roots. CFile cannot handle more than 8192 roots."),
                  std::string::npos)
            << e.what();
    }
    // The table is full but not overrun: the root that found no room was reported and not added.
    EXPECT_EQ(cfile_num_roots(), CF_MAX_ROOTS);
}

TEST_F(CfileRoots, ProgramDirectlyInFileSystemRootIsRefused)
{
    kest::testing::ScopedExceptionMode exceptions;
    try {
        cfile_initialise("/qtkest.exe");
        FAIL() << "no report";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_NE(std::string(e.what()).find("cannot be run from a drive root directory!"), std::string::npos);
    }
    // The refusal comes before start-up completes, so the layer must not count as ready.
    EXPECT_FALSE(cfile_ready);
}

TEST_F(CfileRoots, StartUpMakesProgramFolderCurrentAndShutdownReturns)
{
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof(before)), nullptr);
    ASSERT_EQ(start(), 0);
    // If it ran again, it could take the game folder for the folder to return to, and the last
    // check of this test would fail.
    EXPECT_EQ(start(), 0); // a second start-up does nothing
    char during[4096];
    ASSERT_NE(getcwd(during, sizeof(during)), nullptr);
    EXPECT_EQ(std::string(during), game_dir());
    EXPECT_EQ(std::string(cfile_program_dir), layer_path(game_dir()));
    cfile_shutdown();
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof(after)), nullptr);
    EXPECT_EQ(std::string(after), std::string(before));
}

TEST(CfilePathTypes, TypeFromDirectoryName)
{
    // Separators of both kinds are ignored at either end, so a name made up of separators alone is
    // the same as an empty one and means the root.
    struct {
        const char* name;
        int type;
    } const cases[] = {
        {"/data/tables/", CF_TYPE_TABLES},
        {"\\data\\tables", CF_TYPE_TABLES},
        {"data/voice/briefing", CF_TYPE_VOICE_BRIEFINGS},
        {"Data/tables", CF_TYPE_INVALID}, // exact comparison
        {"", CF_TYPE_ROOT},
        {"//", CF_TYPE_ROOT},
        {"data/nowhere", CF_TYPE_INVALID},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cfile_path_type_from_name(c.name), c.type) << c.name;
    }
}

TEST(CfilePathTypes, LocationMatching)
{
    // With the mask 0x10003 a location needs a common bit in both halves. 0x30002 shares 0x10000
    // and 0x2 and matches; 0x20001 shares just the lower half, 0x10004 just the upper one, and
    // both fail.
    EXPECT_TRUE(cfile_location_matches(0x20002, CF_LOCATION_ANY));
    EXPECT_TRUE(cfile_location_matches(0x10001, 0x10003));
    EXPECT_TRUE(cfile_location_matches(0x30002, 0x10003));
    EXPECT_FALSE(cfile_location_matches(0x20001, 0x10003)); // a mod folder is not a base folder
    EXPECT_FALSE(cfile_location_matches(0x10004, 0x10003)); // the memory root lies elsewhere
    // A mask that names a type but no place leaves the place open, so even the built-in root
    // matches.
    EXPECT_TRUE(cfile_location_matches(0x10004, CF_LOCATION_TYPE_BASE));
}

TEST_F(CfileRoots, DefaultPathsAndDirectoryCreation)
{
    ASSERT_NO_FATAL_FAILURE(use_user_folder());
    ASSERT_EQ(start(), 0);
    char path[MAX_PATH_LEN];
    // With no restriction the first root is taken, the user folder; the next call picks the game
    // folder by its flag.
    cfile_default_path(path, sizeof(path), CF_TYPE_MISSIONS, "x.mv2");
    EXPECT_EQ(std::string(path), layer_path(user_dir() + "data/missions/x.mv2"));
    cfile_default_path(path, sizeof(path), CF_TYPE_MISSIONS, "x.mv2", false, CF_LOCATION_ROOT_EXEDIR);
    EXPECT_EQ(std::string(path), layer_path(game_dir() + "/data/missions/x.mv2"));
    cfile_default_path(path, sizeof(path), CF_TYPE_ROOT, nullptr);
    EXPECT_EQ(std::string(path), layer_path(user_dir()));

    // Writing a mission creates its folder below the first matching root.
    cfile_stream* file = cfile_open(LOCATION, "new.mv2", "wt", CFILE_NORMAL, CF_TYPE_MISSIONS, false,
                                    CF_LOCATION_ROOT_EXEDIR);
    ASSERT_NE(file, nullptr);
    cfile_close(file);
    struct stat info;
    // The mission folder was not created beforehand. Finding the file in the game folder shows
    // that the folder was made and that the restriction held against the user root, which comes
    // first.
    EXPECT_EQ(::stat(game_file("data/missions/new.mv2").c_str(), &info), 0);
}

} // namespace
