/*
 * Exercises the writing half of the cfile layer on real files: a test writes or sums through a
 * handle, then compares the return values, the position, the size and the bytes on disk with what
 * it expects. Checksums are held against two slow reference routines written here, so a slip in
 * the library's table or block handling shows up as a difference. Writes to archive members and to
 * memory-backed files must be refused, and most of those refusals are read from the dialogs the
 * layer raises, which a scoped mode turns into exceptions.
 */
#include "cfile_fixture.h"

#include "file_system_faults.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"
#include "rkwriter.h"

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using cfile_testing::CfileTest;
using cfile_testing::read_all;

class CfileWrite : public CfileTest {
protected:
    // A fatal assertion in here leaves this helper and not the test that called it, so callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE. The ASSERT macros also need the void return type.
    void put_archive(const std::string& path, const std::vector<rkwriter::Member>& members)
    {
        std::string archive;
        ASSERT_TRUE(rkwriter::build_archive(members, archive, nullptr));
        ASSERT_NO_FATAL_FAILURE(put(path, archive));
    }
};

// The sums written out plainly, fed in the 512-byte blocks files are summed in.
ushort reference_sum16_of_file(const std::string& bytes)
{
    ushort seed = 0;
    for (std::size_t start = 0; start < bytes.size(); start += 512) {
        const std::size_t end = std::min(bytes.size(), start + 512);
        // Both running sums start from the whole 16-bit result of the block before. The block size
        // is therefore part of the result: the same bytes cut at other places can give another
        // value.
        unsigned long a = seed;
        unsigned long b = seed;
        for (std::size_t i = start; i < end; ++i) {
            a += static_cast<unsigned char>(bytes[i]);
            // One subtraction keeps a below 255 once it is there, since a byte adds at most 255. A
            // larger seed comes down by no more than 255 per byte, and that slow descent is part
            // of the sum.
            if (a >= 255) {
                a -= 255;
            }
            b += a;
        }
        // The cast keeps the low 16 bits. Bytes 1, 2, 3 from seed 0 take a through 1, 3, 6 and b
        // through 1, 4, 10, which gives 6 * 256 + 10 = 0x060A.
        seed = static_cast<ushort>(a * 256 + b % 255);
    }
    return seed;
}

// Works bit by bit with the reflected CRC-32 polynomial and needs no table. It starts at 0 and
// does not invert the result, unlike the common CRC-32, so sums from ordinary tools will not
// match.
uint reference_crc32(const std::string& bytes)
{
    uint crc = 0;
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return crc;
}

// The state starts from a fixed number and wraps modulo 2^32, so every run gets the same bytes and
// a shorter request is a prefix of a longer one. Bits 16 to 23 are used because the low bits of
// such a generator repeat after a short period.
std::string pseudo_random_bytes(std::size_t count)
{
    std::string bytes;
    uint32_t state = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>((state >> 16) & 0xFF);
    }
    return bytes;
}

TEST_F(CfileWrite, TypedWritesStoreLittleEndianBytesTheReadsGetBack)
{
    ASSERT_EQ(start(), 0);
    cfile_stream* file = cfile_open(LOCATION, "typed.bin", "wb", CFILE_NORMAL, CF_TYPE_DATA);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(cfile_write_char(static_cast<char>(-2), file), 1);
    EXPECT_EQ(cfile_write_ubyte(0xAB, file), 1);
    EXPECT_EQ(cfile_write_short(-2, file), 1);
    EXPECT_EQ(cfile_write_ushort(0x1234, file), 1);
    EXPECT_EQ(cfile_write_int(-2, file), 1);
    EXPECT_EQ(cfile_write_uint(0x12345678u, file), 1);
    EXPECT_EQ(cfile_write_float(1.5f, file), 1);
    EXPECT_EQ(cfile_write_counted_string("hello", file), 1);
    EXPECT_EQ(cfile_write_counted_string("", file), 1);
    EXPECT_EQ(cfile_write_string("zero", file), 1);
    // A null string is stored like an empty one, as its terminator alone.
    EXPECT_EQ(cfile_write_string(nullptr, file), 1);
    const int32_t pair[2] = {7, 8};
    // The result counts items, not bytes: 2 for the 8 bytes written.
    EXPECT_EQ(cfile_write(pair, sizeof(int32_t), 2, file), 2);
    // The numbers take 18 bytes, the counted strings 4 + 5 and 4, the terminated strings 5 and 1,
    // and the pair 8, which makes 45.
    EXPECT_EQ(cftell(file), 45);
    EXPECT_EQ(cfilelength(file), 45);
    EXPECT_EQ(cfile_close(file), 0);

    // The lengths are given because the bytes hold zeros; a std::string built from the bare
    // literal would stop at the first one.
    const std::string expected = std::string("\xfe\xab\xfe\xff\x34\x12\xfe\xff\xff\xff\x78\x56\x34\x12", 14) +
                                 std::string("\x00\x00\xc0\x3f", 4) + std::string("\x05\x00\x00\x00", 4) + "hello" +
                                 std::string("\x00\x00\x00\x00", 4) + std::string("zero\0\0", 6) +
                                 std::string("\x07\x00\x00\x00\x08\x00\x00\x00", 8);
    EXPECT_EQ(kest::testing::read_file(game_file("data/typed.bin")), expected);

    // No type marks are stored in the file, so the reads must come in the order of the writes.
    file = cfile_open(LOCATION, "typed.bin", "rb", CFILE_NORMAL, CF_TYPE_DATA);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(cfile_read_char(file), static_cast<char>(-2));
    EXPECT_EQ(cfile_read_ubyte(file), 0xAB);
    EXPECT_EQ(cfile_read_short(file), -2);
    EXPECT_EQ(cfile_read_ushort(file), 0x1234);
    EXPECT_EQ(cfile_read_int(file), -2);
    EXPECT_EQ(cfile_read_uint(file), 0x12345678u);
    EXPECT_EQ(cfile_read_float(file), 1.5f);
    std::string text;
    cfile_read_counted_string(text, file);
    EXPECT_EQ(text, "hello");
    cfile_read_counted_string(text, file);
    EXPECT_EQ(text, "");
    char buffer[8];
    cfile_read_string(buffer, sizeof(buffer), file);
    EXPECT_STREQ(buffer, "zero");
    cfile_close(file);
}

// An overwrite inside a file must not make it longer: seeks and reads rely
// on the size matching the file on disk.
TEST_F(CfileWrite, OverwriteKeepsTheSizeAndOnlyWritesPastTheEndGrowIt)
{
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/hundred.bin"), std::string(100, 'a')));
    ASSERT_EQ(start(), 0);
    cfile_stream* file = cfile_open(LOCATION, "hundred.bin", "r+", CFILE_NORMAL, CF_TYPE_DATA);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(cfilelength(file), 100);

    EXPECT_EQ(cfile_write("BBBBBBBB", 1, 8, file), 8);
    EXPECT_EQ(cftell(file), 8);
    EXPECT_EQ(cfilelength(file), 100);
    // Two characters and the newline move the position from 8 to 11, still inside the old 100
    // bytes.
    EXPECT_GE(cfile_put_string("cc", file), 0);
    EXPECT_EQ(cfile_put_newline(file), '\n');
    EXPECT_EQ(cftell(file), 11);
    EXPECT_EQ(cfilelength(file), 100);
    EXPECT_EQ(cfile_seek(file, 0, CF_SEEK_END), 0);
    EXPECT_EQ(cftell(file), 100);

    // Across the end: the size becomes the end of the write.
    ASSERT_EQ(cfile_seek(file, 96, CF_SEEK_SET), 0);
    // Two items of 4 bytes from offset 96 end at 104, four past the old end.
    EXPECT_EQ(cfile_write("DDDDDDDD", 4, 2, file), 2);
    EXPECT_EQ(cfilelength(file), 104);
    EXPECT_EQ(cfile_flush(file), 0);
    EXPECT_EQ(cfilelength(file), 104);

    ASSERT_EQ(cfile_seek(file, 0, CF_SEEK_SET), 0);
    // Bytes 0 to 10 come from the early writes, 11 to 95 are the 85 untouched ones, and 96 to 103
    // are the write across the end.
    const std::string expected = "BBBBBBBBcc\n" + std::string(85, 'a') + "DDDDDDDD";
    EXPECT_EQ(read_all(file), expected);
    cfile_close(file);
    EXPECT_EQ(kest::testing::read_file(game_file("data/hundred.bin")), expected);

    // Append modes write at the end wherever the position stands.
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/ten.txt"), "0123456789"));
    for (const char* mode : {"a", "a+"}) {
        file = cfile_open(LOCATION, "ten.txt", mode, CFILE_NORMAL, CF_TYPE_DATA);
        ASSERT_NE(file, nullptr);
        // Read anew in each round because the file grows: from 10 to 13 with the first mode, from
        // 13 to 16 with the second.
        const int old_size = cfilelength(file);
        ASSERT_EQ(cfile_seek(file, 2, CF_SEEK_SET), 0);
        EXPECT_EQ(cfile_write("xyz", 1, 3, file), 3);
        EXPECT_EQ(cftell(file), old_size + 3) << mode;
        EXPECT_EQ(cfilelength(file), old_size + 3) << mode;
        cfile_close(file);
    }
    EXPECT_EQ(kest::testing::read_file(game_file("data/ten.txt")), "0123456789xyzxyz");
}

// On a full disk the bytes held for writing cannot be flushed: a seek that
// has to flush them first fails, and so does the flush. Both are failures
// for the caller, not broken invariants of the layer.
TEST_F(CfileWrite, AFullDiskFailsTheSeekAndTheFlushThatCannotWriteTheBytes)
{
    kest::testing::ScopedSmallFileSystem data(game_file("data/cache"), 64 * 1024);
    // Where the small file system cannot be set up, the test is skipped with the reason instead of
    // failing.
    if (!data.mounted()) {
        GTEST_SKIP() << data.why_not();
    }
    ASSERT_EQ(start(), 0);
    cfile_stream* file = cfile_open(LOCATION, "full.bin", "wb", CFILE_NORMAL, CF_TYPE_CACHE);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(cfile_write("0123456789", 1, 10, file), 10); // held by the stream
    // The disk is filled after the write, while the ten bytes still sit in the stream's buffer.
    // Had they reached the disk already, the seek would have nothing left to flush and could
    // succeed.
    ASSERT_TRUE(data.fill());
    EXPECT_NE(cfile_seek(file, 2, CF_SEEK_SET), 0);
    EXPECT_NE(cfile_flush(file), 0);
    cfile_close(file);
}

TEST_F(CfileWrite, NothingToWriteAndFilesThatCannotBeWrittenAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/plain.txt"), "plain"));
    ASSERT_NO_FATAL_FAILURE(put_archive(game_file("data/pack.rk"), {{"data\\tables\\member.tbl", "member bytes", 0}}));
    ASSERT_EQ(start(), 0);

    cfile_stream* out = cfile_open(LOCATION, "out.bin", "wb", CFILE_NORMAL, CF_TYPE_DATA);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(cfile_write(nullptr, 1, 1, out), 0);
    EXPECT_EQ(cfile_write("x", 0, 1, out), 0);
    EXPECT_EQ(cfile_write("x", 1, 0, out), 0);
    EXPECT_EQ(cfile_write("x", 1, 1, nullptr), 0);
    // The string and newline calls report failure as -1, not 0, because a result of 0 or more
    // counts as success for them.
    EXPECT_EQ(cfile_put_string(nullptr, out), -1);
    EXPECT_EQ(cfile_put_string("x", nullptr), -1);
    EXPECT_EQ(cfile_put_newline(nullptr), -1);
    EXPECT_EQ(cfilelength(out), 0);
    cfile_close(out);

    // A file opened for reading has a stream that takes no bytes.
    cfile_stream* plain = cfile_open(LOCATION, "plain.txt", "rb", CFILE_NORMAL, CF_TYPE_DATA);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(cfile_write("x", 1, 1, plain), 0);
    EXPECT_EQ(cfilelength(plain), 5);
    cfile_close(plain);
    EXPECT_EQ(kest::testing::read_file(game_file("data/plain.txt")), "plain");

    cfile_stream* member = cfile_open(LOCATION, "member.tbl", "rb", CFILE_NORMAL, CF_TYPE_TABLES);
    cfile_stream* builtin = cfile_open(LOCATION, "fonts.tbl", "rb", CFILE_NORMAL, CF_TYPE_TABLES);
    ASSERT_NE(member, nullptr);
    ASSERT_NE(builtin, nullptr);
    // Data in memory shows that the table is memory-backed, which is the case the warning below
    // depends on.
    ASSERT_NE(cfile_get_data(builtin), nullptr);
    {
        // Inside this scope a report throws, so its text can be compared. The scope has to end
        // before the part that expects a return value in place of an exception.
        kest::testing::ScopedExceptionMode exceptions;
        // When nothing is thrown the result is a text that holds none of the searched messages, so
        // the find() checks fail instead of passing by accident.
        const auto error_text = [](auto&& call) -> std::string {
            try {
                call();
            } catch (const os::dialogs::ErrorException& e) {
                return e.what();
            }
            return "<no error>";
        };
        EXPECT_NE(error_text([&] { cfile_write("x", 1, 1, member); })
                      .find("Attempt to write to a RK file (unsupported)"),
                  std::string::npos);
        EXPECT_NE(error_text([&] { cfile_put_string("x", member); })
                      .find("Attempt to write character to a RK file (unsupported)"),
                  std::string::npos);
        EXPECT_NE(error_text([&] { cfile_put_newline(member); })
                      .find("Attempt to write character to a RK file (unsupported)"),
                  std::string::npos);
        // Written out because error_text catches ErrorException, while a memory-backed file raises
        // a warning.
        try {
            cfile_write("x", 1, 1, builtin);
            FAIL() << "no warning";
        } catch (const os::dialogs::WarningException& e) {
            EXPECT_STREQ(e.what(), "Writing is not supported for mem-mapped files");
        }
    }
    // Without a box to show, the warning is logged and the write refused.
    Cmdline_noninteractive = true;
    // The refusal is -1 here, while bad arguments to the same cfile_write give 0.
    EXPECT_EQ(cfile_write("x", 1, 1, builtin), -1);
    EXPECT_EQ(cfile_put_string("x", builtin), -1);
    EXPECT_EQ(cfile_put_newline(builtin), -1);
    // The switch is a global, so it is put back for the tests that run later in the same process.
    Cmdline_noninteractive = false;
    EXPECT_EQ(cfilelength(member), 12);
    cfile_close(member);
    cfile_close(builtin);
}

TEST(CfileChecksum, SumsOfKnownBytes)
{
    const ubyte one_two_three[] = {1, 2, 3};
    EXPECT_EQ(cfile_sum16_update(0, one_two_three, 3), 0x060A);
    const std::vector<ubyte> ones(255, 1);
    // b ends at 1 + 2 + ... + 254 = 32385, which is 127 * 255 and so leaves 0 as well.
    EXPECT_EQ(cfile_sum16_update(0, ones.data(), 255), 0x0000); // a wraps to 0 on the last byte
    // With no bytes the seed is still folded once: 0x1234 becomes 0x3400 + 70 = 0x3446. The CRC,
    // by contrast, hands its seed back unchanged.
    EXPECT_EQ(cfile_sum16_update(0x1234, one_two_three, 0), 0x1234 * 256 % 65536 + 0x1234 % 255);

    const auto* abc = reinterpret_cast<const ubyte*>("abc");
    EXPECT_EQ(cfile_crc32_update(0, abc, 3), 0xCA6598D0u); // no inversions
    EXPECT_EQ(cfile_crc32_update(0x55, abc, 0), 0x55u);
    // Chained pieces give the sum of the whole.
    EXPECT_EQ(cfile_crc32_update(cfile_crc32_update(0, abc, 1), abc + 1, 2), 0xCA6598D0u);

    uint table[256] = {};
    cfile_crc32_build_table(table);
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[1], 0x77073096u);
    EXPECT_EQ(table[255], 0x2D02EF8Du);
}

TEST_F(CfileWrite, FileChecksumsCoverTheWholeFileInBlocksAndKeepThePosition)
{
    const std::string bytes = pseudo_random_bytes(1300); // two full blocks and a part
    // Taken from further along the sequence, so the 600 bytes are not a prefix of the mission
    // file.
    const std::string member = pseudo_random_bytes(700).substr(100);
    ASSERT_NO_FATAL_FAILURE(put(game_file("data/missions/sum.mv2"), bytes));
    // The member stands second in the archive, so a sum that began at the first member's data
    // would take in the wrong bytes.
    ASSERT_NO_FATAL_FAILURE(put_archive(game_file("data/pack.rk"), {{"data\\tables\\lead.tbl", "lead bytes", 0},
                                                                    {"data\\tables\\member.tbl", member, 0}}));
    ASSERT_EQ(start(), 0);

    // Filled with ones to show that the old content of the output is not used as a seed: the
    // references start at 0.
    ushort sum = 0xFFFF;
    uint crc = 0xFFFFFFFF;
    EXPECT_EQ(cfile_checksum_short_of_file("sum.mv2", CF_TYPE_MISSIONS, &sum), 1);
    EXPECT_EQ(sum, reference_sum16_of_file(bytes));
    EXPECT_EQ(cfile_checksum_long_of_file("sum.mv2", &crc), 1);
    EXPECT_EQ(crc, reference_crc32(bytes));

    cfile_stream* file = cfile_open(LOCATION, "sum.mv2", "rb", CFILE_NORMAL, CF_TYPE_MISSIONS);
    ASSERT_NE(file, nullptr);
    // An odd position inside the first block: the sums must still cover the file from byte 0 and
    // then come back here.
    ASSERT_EQ(cfile_seek(file, 77, CF_SEEK_SET), 0);
    crc = 0;
    EXPECT_EQ(cfile_checksum_long_of_handle(file, &crc), 1);
    EXPECT_EQ(crc, reference_crc32(bytes));
    EXPECT_EQ(cftell(file), 77);
    sum = 0;
    EXPECT_EQ(cfile_checksum_short_of_handle(file, &sum), 1);
    EXPECT_EQ(sum, reference_sum16_of_file(bytes));
    EXPECT_EQ(cftell(file), 77);
    // The plain form leaves the position at the end.
    EXPECT_EQ(cfile_compute_checksum(file, nullptr, &crc), 1);
    EXPECT_EQ(cftell(file), 1300);
    cfile_close(file);

    // An archive member is summed from its own start to its own end.
    EXPECT_EQ(cfile_checksum_long_of_file("member.tbl", &crc), 1);
    EXPECT_EQ(crc, reference_crc32(member));

    sum = 0xFFFF;
    crc = 0xFFFFFFFF;
    // A failed call does not leave the outputs alone; it sets them to 0.
    EXPECT_EQ(cfile_checksum_short_of_file("missing.mv2", CF_TYPE_MISSIONS, &sum), 0);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(cfile_checksum_long_of_file("missing.mv2", &crc), 0);
    EXPECT_EQ(crc, 0u);
    // The short form searches only the type given.
    EXPECT_EQ(cfile_checksum_short_of_file("sum.mv2", CF_TYPE_TABLES, &sum), 0);

#if KEST_EXTRA_CHECKS
    // Exactly one output is a program invariant.
    kest::testing::ScopedExceptionMode exceptions;
    file = cfile_open(LOCATION, "sum.mv2", "rb", CFILE_NORMAL, CF_TYPE_MISSIONS);
    ASSERT_NE(file, nullptr);
    // Asking for both sums and asking for none are the two wrong calls. The handle stays open
    // after the throws and is closed by hand.
    EXPECT_THROW(cfile_compute_checksum(file, &sum, &crc), os::dialogs::AssertException);
    EXPECT_THROW(cfile_compute_checksum(file, nullptr, nullptr), os::dialogs::AssertException);
    cfile_close(file);
#endif
}

} // namespace
