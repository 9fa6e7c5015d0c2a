/*
 * Checks how the file layer answers lookups, reads and listings over folders on disk, packed
 * archives and built-in files. Tests on a fixture lay out their files first and then call start(),
 * which builds the index; whatever is written later can be found just by probing the disk. Options
 * such as Cmdline_mod and the log capture also have to be in place before start(), because
 * start-up reads the one and writes to the other. Failures inside start-up are caught as
 * exceptions while a ScopedExceptionMode object is alive. The last parts cover pattern matching,
 * sorting and the fixed capacities.
 */
#include "cfile_fixture.h"

#include "def_files/def_files.h"
#include "osapi/dialogs.h"
#include "rkwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

using cfile_testing::CfileTest;
using cfile_testing::LogCapture;
using cfile_testing::read_all;

class CfileIndex : public CfileTest {
protected:
    // The ASSERT macros return from the function they stand in, which is why this returns void.
    // That return does not end the calling test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE; without it a test would go on with no archive in place.
    void put_archive(const std::string& path, const std::vector<rkwriter::Member>& members)
    {
        std::string archive;
        ASSERT_TRUE(rkwriter::build_archive(members, archive, nullptr));
        ASSERT_NO_FATAL_FAILURE(put(path, archive));
    }

    std::string text_of(const char* name, int type)
    {
        cfile_stream* file = cfile_open(LOCATION, name, "rb", CFILE_NORMAL, type);
        if (file == nullptr) {
            return "<none>";
        }
        std::string text = read_all(file);
        cfile_close(file);
        return text;
    }
};

TEST_F(CfileIndex, FirstRootWinsModOverBaseLooseOverArchiveDiskOverBuiltIn)
{
    // Has to come before start(): without a user folder set up, start-up finds no user roots and
    // "user b" could not win.
    ASSERT_NO_FATAL_FAILURE(use_user_folder());
    Cmdline_mod = "a,b";
    // The user folder has its copy in the second mod, b, while the working folder has one in the
    // first mod, a. Getting "user b" therefore shows that the root counts before the place in the
    // mod list.
    ASSERT_NO_FATAL_FAILURE(put(user_dir() + "b/data/tables/mod.tbl", "user b"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("a/data/tables/mod.tbl"), "working a"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/tables/mod.tbl"), "working base"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/tables/loose.tbl"), "loose"));
    // loose.tbl exists twice with different text, so the text read tells which copy was chosen;
    // only.tbl has no copy on disk.
    ASSERT_NO_FATAL_FAILURE(put_archive(game_file("pack.rk"), {{"data\\tables\\loose.tbl", "packed", 0},
                                                               {"data\\tables\\only.tbl", "only packed", 0}}));
    ASSERT_NO_FATAL_FAILURE(put(game_file("a/data/tables/fonts.tbl"), "#Fonts\n#End\n"));
    ASSERT_EQ(start(), 0);

    EXPECT_EQ(text_of("mod.tbl", CF_TYPE_TABLES), "user b");
    EXPECT_EQ(text_of("MOD.TBL", CF_TYPE_ANY), "user b");
    EXPECT_EQ(text_of("loose.tbl", CF_TYPE_TABLES), "loose");
    // True although a packed copy exists as well, because the loose one wins. For only.tbl the
    // same call says false, yet the file can still be opened and read.
    EXPECT_TRUE(cfile_exists_unpacked("loose.tbl", CF_TYPE_TABLES));
    EXPECT_FALSE(cfile_exists_unpacked("only.tbl", CF_TYPE_TABLES));
    EXPECT_EQ(text_of("only.tbl", CF_TYPE_TABLES), "only packed");
    EXPECT_EQ(text_of("fonts.tbl", CF_TYPE_TABLES), "#Fonts\n#End\n");
    // The built-in copy stays reachable by its own lookup.
    EXPECT_EQ(builtin_file_lookup("fonts.tbl").size, builtin_file_lookup("FONTS.tbl").size);
    // The disk file has 12 characters. A larger size shows that this lookup returned the built-in
    // contents and not the disk file that hides them from cfile_open.
    EXPECT_GT(builtin_file_lookup("fonts.tbl").size, std::strlen("#Fonts\n#End\n"));

    // Restricting the search to the base folders skips the mods.
    const cfile_location base = cfile_find_location("mod.tbl", CF_TYPE_TABLES, false, CF_LOCATION_TYPE_BASE);
    ASSERT_TRUE(base.found);
    // The mask leaves out a and b in both places. The user base folder has no mod.tbl, so the
    // search falls through to the working base folder.
    EXPECT_EQ(base.full_name, layer_path(game_file("data/tables/mod.tbl")));
}

TEST_F(CfileIndex, ArchiveMemberIsFoundReadWholeAndInPieces)
{
    const std::string text = "0123456789";
    // x.tbl is the second member, so other data lies before it in the archive. A position that
    // slipped below its start would return bytes of "PNGDATA" instead of "0123456789".
    ASSERT_NO_FATAL_FAILURE(put_archive(
        game_file("data/stuff.rk"), {{"data\\maps\\first.png", "PNGDATA", 0}, {"data\\tables\\x.tbl", text, 1234}}));
    ASSERT_EQ(start(), 0);

    const cfile_location location = cfile_find_location("x.tbl", CF_TYPE_TABLES);
    ASSERT_TRUE(location.found);
    // For a packed file full_name is the path of the archive itself, and offset and size mark out
    // the member within it.
    EXPECT_EQ(location.full_name, layer_path(game_file("data/stuff.rk")));
    EXPECT_EQ(location.size, text.size());
    EXPECT_GT(location.offset, 0u);
    EXPECT_FALSE(cfile_exists_unpacked("x.tbl", CF_TYPE_TABLES));
    // The folder inside the archive decides the type: a file under data\tables is not found as a
    // map.
    EXPECT_FALSE(cfile_exists("x.tbl", CF_TYPE_MAPS));

    cfile_stream* file = cfile_open(LOCATION, "x.tbl", "rb", CFILE_NORMAL, CF_TYPE_TABLES);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(cfilelength(file), 10);
    EXPECT_EQ(read_all(file), text);
    EXPECT_TRUE(cfile_eof(file));

    // Three 4-byte elements from a 10-byte member: 10 bytes copied, 2 whole elements.
    ASSERT_EQ(cfile_seek(file, 0, CF_SEEK_SET), 0);
    char buffer[12] = {};
    // The request is for 4 * 3 = 12 bytes, so the buffer needs 12 even though the member can fill
    // just 10 of them.
    EXPECT_EQ(cfread(buffer, 4, 3, file), 2);
    EXPECT_EQ(std::string(buffer, 10), text);
    // The two bytes of the unfinished third element are consumed too: the position is 10, not 8,
    // and the next read returns 0.
    EXPECT_EQ(cftell(file), 10);
    EXPECT_EQ(cfread(buffer, 1, 1, file), 0);

    // Seeks are clamped to the member, never into the neighbours.
    EXPECT_EQ(cfile_seek(file, -5, CF_SEEK_SET), 0);
    EXPECT_EQ(cftell(file), 0);
    EXPECT_EQ(cfile_read_char(file), '0');
    // A seek outside the member still returns 0 for success; it stops at the nearest end, here at
    // 10 instead of 15.
    EXPECT_EQ(cfile_seek(file, 5, CF_SEEK_END), 0);
    EXPECT_EQ(cftell(file), 10);
    // Counts from the clamped position: 10 - 3 = 7, which leaves "789". Had the position been kept
    // as 15, this would land on 12, past the end.
    EXPECT_EQ(cfile_seek(file, -3, CF_SEEK_CUR), 0);
    EXPECT_EQ(read_all(file), "789");

    // A read limit turns reading past a block into an exception.
    cfile_seek(file, 4, CF_SEEK_SET);
    // The limit counts from the position at which it is set, so from 4 it allows bytes 4 to 7. The
    // next read uses it up, and 2 more bytes throw although the member still has "89" left.
    cfile_set_read_limit(file, 4);
    EXPECT_EQ(cfread(buffer, 4, 1, file), 1);
    try {
        cfread(buffer, 2, 1, file);
        FAIL() << "no exception";
    } catch (const cfile::max_read_length& e) {
        EXPECT_STREQ(e.what(), "Attempted to read 2-byte(s) beyond length limit");
    }
    EXPECT_EQ(cftell(file), 8); // the failed read changed nothing
    // Zero lifts the limit instead of forbidding reads, so the rest of the member can be read from
    // position 8.
    cfile_set_read_limit(file, 0);
    EXPECT_EQ(read_all(file), "89");
    EXPECT_EQ(cfile_close(file), 0);
}

// An archive directory is a flat list in which a folder entry goes one level down and ".." one
// level up. The first ".." has nothing to leave and must be harmless. After lost.tbl three of them
// follow: nowhere to DATA, DATA to the top, and one too many, so top.mve still counts as a root
// file.
TEST_F(CfileIndex, ArchiveDirectoryRulesDecidePathTypes)
{
    // Written by hand: ".." at the top level, folders in other cases, a
    // capitalised extension, files outside any path type.
    const std::vector<rkwriter::Entry> entries = {
        {"..", 0, 0, 0},      {"intro.ogg", 16, 1, 0}, {"stray.tbl", 16, 1, 0}, {"DATA", 0, 0, 0},
        {"Tables", 0, 0, 0},  {"CAPS.TBL", 16, 1, 0},  {"..", 0, 0, 0},         {"nowhere", 0, 0, 0},
        {"lost.tbl", 16, 1, 0}, {"..", 0, 0, 0},       {"..", 0, 0, 0},         {"..", 0, 0, 0},
        {"top.mve", 16, 1, 0},
    };
    std::string archive;
    ASSERT_TRUE(rkwriter::build_raw(entries, "z", archive, nullptr));
    ASSERT_NO_FATAL_FAILURE(put(game_file("rules.rk"), archive));
    ASSERT_EQ(start(), 0);

    // stray.tbl lies at the top level, where its extension does not belong, and lost.tbl lies in
    // data/nowhere, which has no path type. Both are looked up with CF_TYPE_ANY, so a miss means
    // that they were not indexed under another type either.
    struct {
        const char* name;
        int type;
        bool found;
    } const cases[] = {
        {"intro.ogg", CF_TYPE_ROOT, true},
        {"stray.tbl", CF_TYPE_ANY, false},
        {"caps.tbl", CF_TYPE_TABLES, true},
        {"lost.tbl", CF_TYPE_ANY, false},
        {"top.mve", CF_TYPE_ROOT, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cfile_exists(c.name, c.type), c.found) << c.name;
    }
}

TEST_F(CfileIndex, ShortAndEmptyArchivesAreLogged)
{
    std::string empty;
    ASSERT_TRUE(rkwriter::build_archive({}, empty, nullptr));
    // An archive without members takes 16 bytes, so 12 more give 28, the smallest size accepted
    // here; one byte less gets the "invalid size" message.
    ASSERT_NO_FATAL_FAILURE(put(game_file("empty.rk"), empty + std::string(12, '\0'))); // 28 bytes, no entries
    ASSERT_NO_FATAL_FAILURE(put(game_file("short.rk"), empty + std::string(11, '\0'))); // 27 bytes
    ASSERT_NO_FATAL_FAILURE(put(game_file("tiny.rk"), std::string(32, '\x5a')));        // checksum window below zero

    // Has to exist before start(), since the messages about archives are written while the index
    // is built.
    LogCapture log;
    ASSERT_EQ(start(), 0);
    const std::string text = log.text();

    const std::string empty_path = layer_path(game_file("empty.rk"));
    const std::string short_path = layer_path(game_file("short.rk"));
    EXPECT_NE(text.find("Searching root pack '" + empty_path + "' ... 0 files\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Found root pack '" + empty_path + "' with a checksum of 0x00000000\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Skipping RK file ('" + short_path + "') of invalid size...\n"), std::string::npos) << text;
    // No byte lies beyond the first 32 in a 32-byte file, so the checksum stays zero. The pack is
    // still reported as found although it holds nothing but filler.
    EXPECT_NE(text.find("Found root pack '" + layer_path(game_file("tiny.rk")) + "' with a checksum of 0x00000000\n"),
              std::string::npos)
        << text;
}

TEST_F(CfileIndex, ArchiveChecksumCoversAllButTheFirst32Bytes)
{
    std::string archive;
    // Forty bytes of data make the archive longer than the 32 bytes that are left out, so the
    // checksum has something to cover.
    ASSERT_TRUE(rkwriter::build_archive({{"data\\tables\\c.tbl", std::string(40, 'c'), 0}}, archive, nullptr));
    ASSERT_NO_FATAL_FAILURE(put(game_file("sum.rk"), archive));

    // Reference: reflected CRC-32 from 0, no final inversion, over bytes 32..end.
    uint32_t crc = 0;
    // The sum is worked out here bit by bit, apart from the layer's own routine, so an error in
    // that routine cannot confirm itself.
    for (std::size_t i = 32; i < archive.size(); ++i) {
        crc ^= static_cast<unsigned char>(archive[i]);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    char expected[16];
    // Eight digits with leading zeros, as in the log. With "0x" and the terminator that takes 11
    // of the 16 characters.
    std::snprintf(expected, sizeof(expected), "0x%08x", crc);

    LogCapture log;
    ASSERT_EQ(start(), 0);
    const std::string text = log.text();
    EXPECT_NE(text.find("with a checksum of " + std::string(expected)), std::string::npos) << text;
}

TEST_F(CfileIndex, NamesCompareWithoutCaseOnDisk)
{
    // The lookups below use other cases than these names, so on a file system that tells cases
    // apart, joining the requested name to a folder would miss them.
    ASSERT_NO_FATAL_FAILURE(put(game_file("Data/Tables/Ships.TBL"), "ships"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("Data/Missions/M1.mv2"), "mission"));
    ASSERT_EQ(start(), 0);

    // Any type: found in the index, which keeps the name as spelled on disk.
    const cfile_location ships = cfile_find_location("ships.tbl", CF_TYPE_ANY);
    ASSERT_TRUE(ships.found);
    EXPECT_EQ(ships.name_ext, "Ships.TBL");
    EXPECT_EQ(ships.full_name, layer_path(game_file("Data/Tables/Ships.TBL")));
    EXPECT_EQ(text_of("SHIPS.tbl", CF_TYPE_TABLES), "ships");
    // The volatile missions folder is probed on disk through the case-blind resolver.
    EXPECT_EQ(text_of("m1.MV2", CF_TYPE_ANY), "mission");
    // A relative path with backslashes maps onto the folders as spelled on disk.
    EXPECT_EQ(text_of("data\\tables\\ships.tbl", CF_TYPE_ANY), "ships");

    // Writing reuses the existing folder whatever case the data names it in.
    cfile_stream* out = cfile_open(LOCATION, "new.mv2", "wb", CFILE_NORMAL, CF_TYPE_MISSIONS);
    ASSERT_NE(out, nullptr);
    cfile_close(out);
    struct stat info;
    // stat asks the system directly with the spelling used above. Where case matters, it fails if
    // the layer had made a second folder data/missions for the new file.
    EXPECT_EQ(::stat(game_file("Data/Missions/new.mv2").c_str(), &info), 0);
}

TEST_F(CfileIndex, BuiltInFilesAreTheLastResortAndReadLikeFiles)
{
    ASSERT_EQ(start(), 0);
    const builtin_file builtin = builtin_file_lookup("game_settings.tbl");
    const std::string contents(reinterpret_cast<const char*>(builtin.contents), builtin.size);

    const cfile_location location = cfile_find_location("Game_Settings.tbl", CF_TYPE_TABLES);
    ASSERT_TRUE(location.found);
    // Compares addresses, not text: the location points straight at the built-in contents. The
    // open stream below has to return the same address.
    EXPECT_EQ(location.data, builtin.contents);
    // A built-in file has no folder on disk, so its full name is the path below the root, with
    // backslashes, in the spelling of the built-in entry and not of the request.
    EXPECT_EQ(location.full_name, "data\\tables\\game_settings.tbl");
    EXPECT_TRUE(cfile_exists_unpacked("game_settings.tbl", CF_TYPE_TABLES)); // built in, not packed

    cfile_stream* file = cfile_open(LOCATION, "game_settings.tbl", "rb", CFILE_NORMAL, CF_TYPE_TABLES);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(cfile_get_data(file), builtin.contents);
    EXPECT_EQ(cfilelength(file), static_cast<int>(builtin.size));
    EXPECT_EQ(read_all(file), contents);
    cfile_seek(file, -5, CF_SEEK_END);
    EXPECT_EQ(read_all(file), contents.substr(contents.size() - 5));
    cfile_close(file);

    std::vector<std::string> tables;
    cf_get_file_list(tables, CF_TYPE_TABLES, "*.tbl", CF_SORT_NAME);
    // No table was put on disk, so the list is exactly the built-in .tbl files, without extension
    // and sorted. Adding or removing a built-in table means changing this list.
    EXPECT_EQ(tables, (std::vector<std::string>{"controlconfigdefaults", "fonts", "game_settings", "iff_defs",
                          "objecttypes", "post_processing", "species_defs"}));
}

TEST_F(CfileIndex, FilesWrittenAfterStartUpAreFoundWhereProbed)
{
    ASSERT_EQ(start(), 0);
    // Probed while their folders are still missing, then written.
    EXPECT_FALSE(cfile_exists("late.tbl", CF_TYPE_TABLES));
    // For any type just some folders are probed on disk, missions among them. This miss must not
    // be remembered, or the same call would still fail after the file is written.
    EXPECT_FALSE(cfile_exists("late.mv2", CF_TYPE_ANY));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/tables/late.tbl"), "late"));
    // Writing late.tbl has created data but not data/missions, so this probe stops one level
    // deeper than the one before. It must not leave a lasting miss either.
    EXPECT_FALSE(cfile_exists("late.mv2", CF_TYPE_ANY));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/missions/late.mv2"), "late mission"));

    EXPECT_TRUE(cfile_exists("late.tbl", CF_TYPE_TABLES));
    EXPECT_FALSE(cfile_exists("late.tbl", CF_TYPE_ANY)); // tables are not probed for any type
    EXPECT_TRUE(cfile_exists("late.mv2", CF_TYPE_MISSIONS));
    EXPECT_TRUE(cfile_exists("late.mv2", CF_TYPE_ANY));
    EXPECT_FALSE(cfile_exists("", CF_TYPE_ANY));
}

TEST_F(CfileIndex, ExtensionListPrefersEarlierExtensionWithinOneRoot)
{
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/maps/ship.dds"), "dds"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/maps/ship.pcx"), "pcx"));
    // With no other.pcx beside it, this one can be found solely through the second extension.
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/maps/other.dds"), "dds only"));
    ASSERT_NO_FATAL_FAILURE(put_archive(game_file("maps.rk"), {{"data\\maps\\packed.png", "png", 0}}));
    ASSERT_EQ(start(), 0);

    const char* extensions[] = {".pcx", ".dds", ".png"};
    cfile_location_ext found = cfile_find_with_extensions("ship", 3, extensions, CF_TYPE_ANY);
    ASSERT_TRUE(found.found);
    // Both ship files are in the same folder; .pcx stands before .dds in the list and wins,
    // whatever order the disk gives them in.
    EXPECT_EQ(found.extension_index, 0);
    EXPECT_EQ(found.name_ext, "ship.pcx");

    // The extension in the request is dropped before the list is tried: "other.tga" becomes
    // "other", .pcx misses and .dds matches as index 1.
    found = cfile_find_with_extensions("other.tga", 3, extensions, CF_TYPE_MAPS);
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.extension_index, 1);

    found = cfile_find_with_extensions("packed", 3, extensions, CF_TYPE_MAPS);
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.extension_index, 2);
    EXPECT_GT(found.offset, 0u);

    found = cfile_find_with_extensions("missing", 3, extensions, CF_TYPE_ANY);
    EXPECT_FALSE(found.found);
    EXPECT_EQ(found.extension_index, -1);
    // With a count of 0 there is nothing to try, so the answer is false even though ship files
    // exist.
    EXPECT_FALSE(cfile_exists_with_extensions("ship", CF_TYPE_MAPS, 0, extensions));
}

TEST_F(CfileIndex, OverlongNamesAreSkippedWithOneWarning)
{
    const std::string long_name = std::string(28, 'l') + ".tbl"; // 32 characters
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/tables/" + long_name), "long"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/tables/short.tbl"), "short"));
    {
        // While this object lives, a warning arrives as a WarningException, so the test can catch
        // it. The inner block ends that mode before the lookups that follow.
        kest::testing::ScopedExceptionMode exceptions;
        try {
            start();
            FAIL() << "no warning";
        } catch (const os::dialogs::WarningException& e) {
            EXPECT_NE(std::string(e.what()).find(long_name), std::string::npos);
        }
    }
    // Start-up went on: the index holds the other files.
    EXPECT_TRUE(cfile_exists("short.tbl", CF_TYPE_ANY));
    EXPECT_FALSE(cfile_exists(long_name.c_str(), CF_TYPE_ANY));
}

TEST_F(CfileIndex, FileListsCombineDiskAndIndex)
{
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/tables/b-lcl.tbm"), "b"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/tables/a-lcl.tbm"), "a"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/tables/x.tbl"), "x"));
    // A-LCL.tbm differs from the disk file a-lcl.tbm just by case, so it counts as a duplicate and
    // the list has three names, not four. The disk spelling is kept.
    ASSERT_NO_FATAL_FAILURE(put_archive(
        game_file("pack.rk"), {{"data\\tables\\c-lcl.tbm", "c", 300}, {"data\\tables\\A-LCL.tbm", "dup", 0}}));
    ASSERT_EQ(start(), 0);

    std::vector<std::string> names;
    EXPECT_EQ(cf_get_file_list(names, CF_TYPE_TABLES, "*-lcl.tbm"), 3);
    EXPECT_EQ(names, (std::vector<std::string>{"a-lcl", "b-lcl", "c-lcl"}));

    names.clear();
    cf_get_file_list(names, CF_TYPE_TABLES, "*-lcl.tbm", CF_SORT_REVERSE);
    EXPECT_EQ(names, (std::vector<std::string>{"c-lcl", "b-lcl", "a-lcl"}));

    names.clear();
    std::vector<file_list_info> info;
    // The filter sees each candidate name and returns false to leave it out. It serves one list
    // and is then reset, so it has to be set again for another.
    cfile_list_filter = [](const char* name) { return name[0] != 'b'; };
    cf_get_file_list(names, CF_TYPE_TABLES, "*.tbm", CF_SORT_NAME, &info);
    EXPECT_EQ(names, (std::vector<std::string>{"a-lcl", "c-lcl"}));
    ASSERT_EQ(info.size(), names.size());
    // The info entries move with the names when sorted: c-lcl is second by name, so the time 300
    // from its archive entry must be second as well.
    EXPECT_EQ(info[1].write_time, 300);
    EXPECT_FALSE(cfile_list_filter); // cleared by the list

    names.clear();
    cf_get_file_list(names, CF_TYPE_TABLES, "*.tbm", CF_SORT_TIME);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names.back(), "c-lcl"); // written in 1970: the oldest comes last
}

// A list filter may list files itself (the check of a pilot file looks up a
// kept file name): that list runs without the filter, and the filter still
// judges the rest of its own list.
TEST_F(CfileIndex, AListTheFilterMakesRunsWithoutIt)
{
    for (const char* name : {"data/tables/a-lcl.tbm", "data/tables/b-lcl.tbm", "data/tables/c-lcl.tbm",
             "data/tables/x.tbl", "data/tables/y.tbl"}) {
        ASSERT_NO_FATAL_FAILURE(put(game_file(name), "t"));
    }
    ASSERT_EQ(start(), 0);

    std::vector<std::string> judged;
    std::vector<std::string> inner;
    // The filter gets names with their extension, while the finished list has them without.
    const std::string refused = "b-lcl.tbm";
    // judged and inner are captured by reference. That holds because the filter is dropped when
    // the outer list ends, while both are still in scope.
    cfile_list_filter = [&judged, &inner, refused](const char* name) {
        judged.emplace_back(name);
        // Emptied on each call, so in the end inner holds the result of the last nested list
        // alone.
        inner.clear();
        // If the filter were still active here, it would be called for x.tbl, list again and never
        // come to an end.
        cf_get_file_list(inner, CF_TYPE_TABLES, "*.tbl");
        return name != refused;
    };
    std::vector<std::string> names;
    cf_get_file_list(names, CF_TYPE_TABLES, "*.tbm");
    EXPECT_EQ(names, (std::vector<std::string>{"a-lcl", "c-lcl"}));
    // Judged once from disk and again from the index; the inner list also
    // holds the built-in tables.
    std::sort(judged.begin(), judged.end());
    // Removes the repeats, so the check does not depend on how often a name was judged. A .tbl
    // name left here would mean that the inner list had used the filter.
    judged.erase(std::unique(judged.begin(), judged.end()), judged.end());
    EXPECT_EQ(judged, (std::vector<std::string>{"a-lcl.tbm", "b-lcl.tbm", "c-lcl.tbm"}));
    ASSERT_GE(inner.size(), 2u);
    // The disk files come ahead of the built-in tables, so the first two places are compared and
    // the rest is left open.
    EXPECT_EQ(std::vector<std::string>(inner.begin(), inner.begin() + 2), (std::vector<std::string>{"x", "y"}));
    EXPECT_FALSE(cfile_list_filter);
}

TEST(CfileLists, PatternsAndSorting)
{
    // The star stands for at least one character, so "-lcl.tbm" fails against "*-lcl.tbm". Case is
    // ignored, and "nothing", a pattern without star or extension, lets an unrelated name through.
    struct {
        const char* pattern;
        const char* name;
        bool matches;
    } const cases[] = {
        {"*-lcl.tbm", "german-LCL.TBM", true}, {"*-lcl.tbm", "x-lcl.tbm", true}, {"*-lcl.tbm", "-lcl.tbm", false},
        {"*.tbm", "a.tbl", false},             {"ships.tbl", "SHIPS.TBL", true}, {"nothing", "any", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cfile_matches_pattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }

    std::vector<std::string> names = {"delta", "Alpha", "charlie", "bravo"};
    // Each time belongs to the name at the same index: delta 4, Alpha 1, charlie 3, bravo 2.
    // Sorting by time puts the largest first, and both vectors are rearranged together.
    std::vector<file_list_info> info = {{4}, {1}, {3}, {2}};
    cf_sort_filenames(names, CF_SORT_TIME, &info);
    EXPECT_EQ(names, (std::vector<std::string>{"delta", "charlie", "bravo", "Alpha"}));
    cf_sort_filenames(names, CF_SORT_NAME, &info);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"}));
    // Alpha is now first and has brought its time 1 along.
    EXPECT_EQ(info[0].write_time, 1);

    // Compared byte by byte, "C" would come before "a", as capitals have lower codes. The expected
    // order a, b, C therefore needs a comparison without case.
    char a[] = "b", b[] = "C", c[] = "a";
    char* array[] = {a, b, c};
    cf_sort_filenames(3, array, CF_SORT_NAME);
    EXPECT_STREQ(array[0], "a");
    EXPECT_STREQ(array[2], "C");
}

} // namespace

namespace {

using cfile_testing::CfileTest;

class CfileArrays : public CfileTest {};

TEST_F(CfileArrays, ArrayAndSlotListsStopAtTheirCapacity)
{
    for (int i = 0; i < 5; ++i) {
        ASSERT_NO_FATAL_FAILURE(put(game_file("data/missions/m" + std::to_string(i) + ".mv2"), "m"));
    }
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/players/images/pilot.pcx"), "p"));
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/players/images/two.dots.pcx"), "p"));
    ASSERT_EQ(start(), 0);

    char* missions[3] = {};
    // Five files match but there is room for three, so the count returned is the number stored,
    // not the number found.
    ASSERT_EQ(cfile_list_into_array(3, missions, "*.mv2"), 3);
    // Sorting comes after the cut and cannot change which names were kept. The expected m0 and m2
    // thus also require the list to take m0, m1 and m2 first.
    cf_sort_filenames(3, missions, CF_SORT_NAME);
    EXPECT_STREQ(missions[0], "m0");
    EXPECT_STREQ(missions[2], "m2");
    for (char* name : missions) {
        // The array form allocates each name and leaves it to the caller, who has to release it
        // with free.
        std::free(name);
    }

    // Here the caller provides the storage for the names as well, so there is nothing to free
    // afterwards.
    char slots[CF_MAX_LIST_SLOTS][MAX_FILENAME_LEN];
    char* pointers[CF_MAX_LIST_SLOTS];
    ASSERT_EQ(cfile_list_into_slots(slots, pointers, CF_TYPE_PLAYER_IMAGES, "*.pcx"), 2);
    // A name with two dots is not listed from disk; the index lists it after the disk names.
    EXPECT_STREQ(pointers[0], "pilot");
    EXPECT_STREQ(pointers[1], "two.dots");
}

TEST_F(CfileArrays, IndexPastItsLimitIsReportedNotOverrun)
{
    std::vector<rkwriter::Member> members;
    // The <= makes one member more than the index can hold. They are .png files under data\maps, a
    // valid place for them, so each one counts towards the limit.
    for (int i = 0; i <= CF_MAX_FILES; ++i) {
        members.push_back({"data\\maps\\f" + std::to_string(i) + ".png", "x", 0});
    }
    std::string archive;
    ASSERT_TRUE(rkwriter::build_archive(members, archive, nullptr));
    ASSERT_NO_FATAL_FAILURE(put(game_file("huge.rk"), archive));

    kest::testing::ScopedExceptionMode exceptions;
    try {
        start();
        FAIL() << "no report";
    } catch (const os::dialogs::ErrorException& e) {
        EXPECT_NE(std::string(e.what()).find("Too many files found. CFile cannot handle more than 65536 files."),
                  std::string::npos);
    }
    // The count stops exactly at the limit: the file too many was reported and not stored.
    EXPECT_EQ(cfile_num_files(), CF_MAX_FILES);
}

} // namespace
