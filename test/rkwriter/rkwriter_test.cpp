/*
 * Builds archives in memory and reads them back through a small decoder of its own, so the byte
 * layout is checked and not just the writer's return value. The header holds the directory offset
 * at byte 8 and the entry count at byte 12. A directory record holds the data offset, the size, a
 * 32 byte name and, at byte 40, the time.
 */
#include "rkwriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Works from the highest byte down, so 10 02 00 00 gives 0x210, or 528. The cast to unsigned char
// keeps bytes of 0x80 and above from being sign-extended. The caller must make sure that four
// bytes exist at the position.
int32_t le32(const std::string& bytes, std::size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return static_cast<int32_t>(value);
}

struct read_entry {
    std::string name;
    int32_t offset;
    int32_t size;
    int32_t time;
};

std::vector<read_entry> directory_of(const std::string& archive)
{
    std::vector<read_entry> entries;
    const int32_t dir = le32(archive, 8);
    const int32_t count = le32(archive, 12);
    for (int32_t i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(dir) + static_cast<std::size_t>(i) * rkwriter::ENTRY_SIZE;
        std::string name = archive.substr(at + 8, 32);
        // The name needs a terminator within its 32 bytes; without one, resize would throw.
        name.resize(name.find('\0'));
        entries.push_back({name, le32(archive, at), le32(archive, at + 4), le32(archive, at + 40)});
    }
    return entries;
}

TEST(RkWriter, GroupsMembersIntoFoldersOpenedAndClosed)
{
    std::string archive;
    ASSERT_TRUE(rkwriter::build_archive({{"data\\tables\\x.tbl", "0123456789", 77},
                                         {"top.ogg", "ogg", 0},
                                         {"data/maps/a.png", "png!", 0},
                                         {"DATA\\Tables\\y.tbm", "yy", 0}},
                                        archive, nullptr));
    const std::vector<read_entry> entries = directory_of(archive);
    std::vector<std::string> names;
    for (const read_entry& entry : entries) {
        names.push_back(entry.name);
    }
    // Folders compare without case: "DATA\Tables" joins "data\tables".
    const std::vector<std::string> expected = {"top.ogg", "data", "maps", "a.png", "..", "tables", "x.tbl", "y.tbm",
                                               "..",      ".."};
    EXPECT_EQ(names, expected);

    for (const read_entry& entry : entries) {
        if (entry.name == "x.tbl") {
            EXPECT_EQ(archive.substr(static_cast<std::size_t>(entry.offset), static_cast<std::size_t>(entry.size)),
                      "0123456789");
            EXPECT_EQ(entry.time, 77);
        } else if (entry.name == "data" || entry.name == ".." || entry.name == "maps" || entry.name == "tables") {
            EXPECT_EQ(entry.size, 0);
        }
    }
    // The directory is the last part of the archive, so its offset plus ten records gives the
    // total size.
    EXPECT_EQ(archive.size(), static_cast<std::size_t>(le32(archive, 8)) + entries.size() * rkwriter::ENTRY_SIZE);
}

TEST(RkWriter, RefusesWhatTheFormatCannotHold)
{
    std::string archive;
    std::string error;
    EXPECT_FALSE(rkwriter::build_archive({{"data\\empty.txt", "", 0}}, archive, &error));
    EXPECT_NE(error.find("empty"), std::string::npos);
    // This name has 36 characters, more than the 32 byte field can take.
    EXPECT_FALSE(rkwriter::build_archive({{std::string(32, 'n') + ".tbl", "x", 0}}, archive, &error));

    // An archive without members is valid and consists of the header alone.
    ASSERT_TRUE(rkwriter::build_archive({}, archive, nullptr));
    EXPECT_EQ(archive.size(), rkwriter::HEADER_SIZE);
    EXPECT_EQ(le32(archive, 12), 0);
}

} // namespace
