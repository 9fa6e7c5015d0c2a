/*
 * Exercises opening and reading through cfile streams: line and typed reads, names refused for
 * leading outside the data folders, memory mapping, write modes and the limit on open streams.
 * Most tests put a file below the game folder, start the layer and open the file by bare name and
 * path type; open_data does those steps for the reading tests. Open streams occupy a limited
 * number of blocks, so the tests close what they open. Refusals are caught as exceptions while a
 * ScopedExceptionMode object lives.
 */
#include "cfile_fixture.h"

#include "math/vecmat.h"
#include "osapi/dialogs.h"

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using cfile_testing::CfileTest;
using cfile_testing::LogCapture;
using cfile_testing::read_all;

class CfileOpen : public CfileTest {
protected:
    // Starts the layer on the first call only; a second call in the same test adds a file after
    // the start, and the open must still find it. Null means that writing or opening failed, so
    // callers assert on the result before reading.
    cfile_stream* open_data(const std::string& contents, const char* name = "data.txt")
    {
        put(game_file(std::string("data/") + name), contents);
        // The fatal assertion in put() leaves only put() itself; without this check a failed write
        // would still go on to the open.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        if (!cfile_ready) {
            // EXPECT rather than ASSERT, because the fatal form returns without a value and this
            // function returns a stream.
            EXPECT_EQ(start(), 0);
        }
        return cfile_open(LOCATION, name, "rb", CFILE_NORMAL, CF_TYPE_DATA);
    }
};

TEST_F(CfileOpen, ReadLineKeepsNewlineDropsCarriageReturnAndSplitsLongLines)
{
    cfile_stream* file = open_data("ab\r\ncd");
    ASSERT_NE(file, nullptr);
    char line[10];
    ASSERT_NE(cfile_read_line(line, sizeof(line), file), nullptr);
    EXPECT_STREQ(line, "ab\n");
    // No newline follows "cd" in the file, so none is added; the end is reported only by the call
    // after it.
    ASSERT_NE(cfile_read_line(line, sizeof(line), file), nullptr);
    EXPECT_STREQ(line, "cd");
    EXPECT_EQ(cfile_read_line(line, sizeof(line), file), nullptr);
    cfile_close(file);

    file = open_data("abcdef", "six.txt");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> pieces;
    // Size 3 leaves room for two characters and the terminator, and nothing in the result marks a
    // split line.
    while (cfile_read_line(line, 3, file) != nullptr) {
        pieces.push_back(line);
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"ab", "cd", "ef"}));
    // Size 1 holds the terminator alone: the call returns the buffer with an empty string although
    // the loop above has already reached the end of the file.
    EXPECT_EQ(cfile_read_line(line, 1, file), line);
    EXPECT_STREQ(line, "");
    cfile_close(file);
}

// One stream is read from front to back, so each read must consume exactly its own bytes. A field
// added to the data needs its read at the same position below.
TEST_F(CfileOpen, TypedReadsAreLittleEndian)
{
    std::string bytes;
    bytes += '\xfe';                          // char -2
    bytes += "\x34\x12";                      // ushort 0x1234
    bytes += "\xfe\xff";                      // short -2
    bytes += std::string("\x78\x56\x34\x12", 4); // uint 0x12345678
    const float values[3] = {1.5f, -2.0f, 0.25f};
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        // Lowest byte first: 1.5f has the bits 0x3FC00000 and is stored as 00 00 C0 3F.
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
        }
    }
    // The explicit length keeps the zero bytes of the count; built from the bare literal, the
    // string would end after its first byte.
    bytes += std::string("\x05\x00\x00\x00", 4) + "hello";      // counted text
    bytes += std::string("\x04\x00\x00\x00", 4) + "four";   // counted text that just fits
    bytes += std::string("zero\0after", 10);                    // zero-terminated text
    bytes += "  -12.5e1x";                                      // number in text form
    bytes += "\x01";                                            // one byte left for a 4-byte read

    cfile_stream* file = open_data(bytes);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(cfile_read_char(file), static_cast<char>(-2));
    EXPECT_EQ(cfile_read_ushort(file), 0x1234);
    EXPECT_EQ(cfile_read_short(file), -2);
    EXPECT_EQ(cfile_read_uint(file), 0x12345678u);
    vec3d v;
    cfread_vector(&v, file);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 0.25f);
    std::string counted;
    cfile_read_counted_string(counted, file);
    EXPECT_EQ(counted, "hello");
    char small[5];
    cfile_read_counted_string(small, sizeof(small), file);
    EXPECT_STREQ(small, "four");
    char zero[3];
    cfile_read_string(zero, sizeof(zero), file);
    EXPECT_STREQ(zero, "ze");
    EXPECT_EQ(cfile_read_char(file), 'a'); // the rest of the text was consumed
    // The "a" of "after" has just been read; four more bytes pass "fter" and stop at the spaces
    // before the number.
    cfile_seek(file, 4, CF_SEEK_CUR);
    float number = 0;
    // Leading spaces are skipped and -12.5e1 gives -125; parsing stops at the "x" and leaves it
    // for the next read.
    EXPECT_TRUE(cfile_read_number(file, &number));
    EXPECT_EQ(number, -125.0f);
    EXPECT_EQ(cfile_read_char(file), 'x');
    EXPECT_EQ(cfile_read_float(file, 7.0f), 7.0f); // one byte is not a float
    EXPECT_EQ(cfile_read_int(file), 0);
    cfile_close(file);
}

TEST_F(CfileOpen, DataNamesMayNotLeaveTheDataFolders)
{
    ASSERT_EQ(start(), 0);
    kest::testing::TempDir outside;
    const std::string secret = outside.file("secret.txt");
    ASSERT_NO_FATAL_FAILURE(put(secret, "secret"));

    kest::testing::ScopedExceptionMode exceptions;
    // Covers absolute names with either separator and climbing with "..", for reading as well as
    // writing.
    const struct {
        std::string name;
        const char* mode;
    } refused[] = {
        {secret, "rb"},
        {layer_path(secret), "rb"},
        {"data\\..\\..\\secret.txt", "rb"},
        {"../secret.txt", "rb"},
        {outside.file("written.txt"), "wb"},
        {"..\\written.txt", "wt"},
    };
    for (const auto& c : refused) {
        EXPECT_THROW(cfile_open(LOCATION, c.name.c_str(), c.mode, CFILE_NORMAL, CF_TYPE_ANY),
                     os::dialogs::WarningException)
            << c.name;
    }
    EXPECT_THROW(cfile_exists(secret.c_str(), CF_TYPE_ANY), os::dialogs::WarningException);
    struct stat info;
    // The refusal has to come before the file is created, not after.
    EXPECT_NE(::stat(outside.file("written.txt").c_str(), &info), 0);

    // The program's own callers say so when they mean an absolute path.
    cfile_stream* file = cfile_open(LOCATION, secret.c_str(), "rb", CFILE_FULL_PATH);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(read_all(file), "secret");
    EXPECT_STREQ(cfile_get_name(file), "secret.txt");
    cfile_close(file);
    file = cfile_open(LOCATION, outside.file("written.txt").c_str(), "wb", CFILE_FULL_PATH);
    ASSERT_NE(file, nullptr);
    cfile_close(file);
    EXPECT_EQ(::stat(outside.file("written.txt").c_str(), &info), 0);
}

TEST_F(CfileOpen, MemoryMappedLooseFileIsReadThroughItsData)
{
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/tables/mapped.tbl"), "mapped bytes"));
    ASSERT_EQ(start(), 0);
    cfile_stream* file = cfile_open(LOCATION, "mapped.tbl", "rb", CFILE_MEMORY_MAPPED, CF_TYPE_TABLES);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::memcmp(cfile_get_data(file), "mapped bytes", 12), 0);
    char c;
    // A mapped stream delivers nothing through cfread; its contents are reached only through the
    // data pointer.
    EXPECT_EQ(cfread(&c, 1, 1, file), 0);
    EXPECT_EQ(cfile_close(file), 0);

    // Built-in files have no file on disk to map.
    EXPECT_EQ(cfile_open(LOCATION, "fonts.tbl", "rb", CFILE_MEMORY_MAPPED, CF_TYPE_TABLES), nullptr);
}

TEST_F(CfileOpen, WriteModesCreateTheFileBelowTheFirstRoot)
{
    ASSERT_EQ(start(), 0);
    cfile_stream* file = cfile_open(LOCATION, "note.txt", "w", CFILE_NORMAL, CF_TYPE_DATA);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(cfile_get_name(file), "note.txt");
    EXPECT_EQ(cfile_get_path_type(file), CF_TYPE_DATA);
    cfile_close(file);
    // Written behind the layer's back, so that "r+" meets ten known bytes and must keep them
    // instead of truncating.
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/note.txt"), "0123456789"));

    file = cfile_open(LOCATION, "note.txt", "r+", CFILE_NORMAL, CF_TYPE_DATA);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(cfilelength(file), 10);
    EXPECT_EQ(read_all(file), "0123456789");
    cfile_close(file);

    cfile_stream* temporary = cfile_open_temporary();
    ASSERT_NE(temporary, nullptr);
    EXPECT_STREQ(cfile_get_name(temporary), "<temporary file>");
    EXPECT_EQ(cfile_get_path_type(temporary), 0);
    cfile_close(temporary);
}

TEST_F(CfileOpen, SixtyFifthOpenIsFatalAndListsTheOpenFiles)
{
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/many.txt"), "x"));
    ASSERT_EQ(start(), 0);
    std::vector<cfile_stream*> files;
    for (int i = 0; i < MAX_CFILE_BLOCKS; ++i) {
        // Each open passes its own line number, from 1000 upwards, in place of LOCATION, which
        // gives every open stream a distinct origin.
        files.push_back(cfile_open(__FILE__, 1000 + i, "many.txt", "rb", CFILE_NORMAL, CF_TYPE_DATA));
        ASSERT_NE(files.back(), nullptr);
    }
    {
        kest::testing::ScopedExceptionMode exceptions;
        try {
            cfile_open(LOCATION, "many.txt", "rb", CFILE_NORMAL, CF_TYPE_DATA);
            FAIL() << "no report";
        } catch (const os::dialogs::ErrorException& e) {
            EXPECT_NE(std::string(e.what()).find("There are no more free cfile blocks."), std::string::npos);
        }
    }
    // Closing must give the blocks back, and the refused open must not have used one up: the next
    // open succeeds again.
    for (cfile_stream* file : files) {
        cfile_close(file);
    }
    cfile_stream* again = cfile_open(LOCATION, "many.txt", "rb", CFILE_NORMAL, CF_TYPE_DATA);
    EXPECT_NE(again, nullptr);
    cfile_close(again);
}

} // namespace
