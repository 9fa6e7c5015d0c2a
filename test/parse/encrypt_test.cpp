/*
 * Checks that text scrambled by the scramble_testing helpers comes back intact from
 * descramble_table_text(), which handles three formats told apart by a four-byte signature. The
 * local descramble() helper sizes the output with descrambled_size_bound() and checks the reported
 * length against it. Further tests cover plain text, signature checks, the checksum and the
 * one-time change to the global Scramble_table.
 */
#include "parse/encrypt.h"

#include "scramble_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string descramble(std::string file)
{
    // The extra byte keeps the vector from being empty when the bound is 0. The length starts at
    // -1, so a call that fails to set it is noticed.
    std::vector<char> out(descrambled_size_bound(file.data(), file.size()) + 1, '\x7F');
    int out_len = -1;
    descramble_table_text(&file[0], static_cast<int>(file.size()), out.data(), &out_len);
    EXPECT_GE(out_len, 0);
    EXPECT_LE(static_cast<std::size_t>(out_len), descrambled_size_bound(file.data(), file.size()));
    // Built from the reported length and not up to a terminator, because the block format test
    // uses random bytes that may include zero.
    return std::string(out.data(), static_cast<std::size_t>(out_len));
}

TEST(Scrambling, EightBitFormatIsXoredByPosition)
{
    std::string file = scramble_testing::signature(SCRAMBLE_SIGNATURE_8BIT);
    // Positions count from 0 after the signature, so 'A' is stored as it is.
    file += 'A';
    file += static_cast<char>('B' ^ 1);
    file += static_cast<char>('C' ^ 2);
    EXPECT_EQ(descramble(file), "ABC");

    // Positions above 255 wrap.
    std::string text(600, 'x');
    // Position 300 uses the key 300 - 256 = 44. The odd character out would also reveal text that
    // had shifted.
    text[300] = 'y';
    EXPECT_EQ(descramble(scramble_testing::scramble_8bit(text)), text);
}

TEST(Scrambling, SevenBitFormatUnpacksEightCharactersPerSevenBytes)
{
    // Eight 7-bit characters are 56 bits, exactly seven bytes. Seven characters need 49 bits and
    // so also take seven bytes, with the spare bits zero; a zero eighth character therefore cannot
    // be told from none.
    EXPECT_EQ(descramble(scramble_testing::scramble_7bit("ABCDEFGH")), "ABCDEFGH");
    // A zero eighth character is not written: the group yields seven.
    EXPECT_EQ(descramble(scramble_testing::scramble_7bit(std::string("ABCDEFG\0", 8))), "ABCDEFG");
    // A short last group yields one character per byte it has.
    EXPECT_EQ(descramble(scramble_testing::scramble_7bit("ABCDEFGHxyz")), "ABCDEFGHxyz");

    std::mt19937 rng(7);
    for (int len = 0; len < 64; ++len) {
        std::string text;
        for (int i = 0; i < len; ++i) {
            // Gives 1 to 127: the format has no room for an eighth bit, and a zero could be lost
            // as the last of a group. The fixed seed repeats the same texts on each run.
            text += static_cast<char>(1 + rng() % 127);
        }
        EXPECT_EQ(descramble(scramble_testing::scramble_7bit(text)), text) << len;
    }
}

TEST(Scrambling, SevenBitOutputCanExceedThePayload)
{
    const std::string text(8 * 100, 'q');
    const std::string file = scramble_testing::scramble_7bit(text);
    // 800 characters take 800 * 7 / 8 = 700 bytes after the signature, so a buffer sized by the
    // payload would be 100 bytes short.
    EXPECT_EQ(file.size() - 4, 700u);
    EXPECT_EQ(descrambled_size_bound(file.data(), file.size()), 800u);
    EXPECT_EQ(descramble(file), text);
}

TEST(Scrambling, BlockFormatUsesTableAndRunningKey)
{
    std::mt19937 rng(11);
    // The lengths sit on and around multiples of the 22-byte block, where a short last block
    // begins or ends.
    for (int len : {0, 1, 2, 21, 22, 23, 44, 45, 1000}) {
        std::string text;
        for (int i = 0; i < len; ++i) {
            text += static_cast<char>(rng());
        }
        EXPECT_EQ(descramble(scramble_testing::scramble_block(text)), text) << len;
    }

    // 23 payload bytes: one whole block and a one-byte block, copied as stored.
    const std::string file = scramble_testing::scramble_block(std::string(23, 'k'));
    EXPECT_EQ(file.back(), 'k');
}

TEST(Scrambling, TextWithoutSignatureComesBackUnchanged)
{
    const std::string text = "#Ships\n$Name: A\n";
    std::vector<char> out(text.size());
    int out_len = 0;
    // Called directly, so the output has room for the text alone; without a signature the first
    // four bytes are copied too.
    descramble_block_format(text.data(), static_cast<int>(text.size()), out.data(), &out_len);
    EXPECT_EQ(std::string(out.data(), static_cast<std::size_t>(out_len)), text);
    // Shorter than a signature, so it has to pass through as plain text.
    EXPECT_EQ(descramble("ab"), "ab");
}

TEST(Scrambling, SignaturesAndChecksum)
{
    EXPECT_TRUE(is_scrambled(scramble_testing::signature(SCRAMBLE_SIGNATURE_7BIT).c_str()));
    EXPECT_TRUE(is_scrambled(scramble_testing::signature(SCRAMBLE_SIGNATURE_BLOCK).c_str()));
    EXPECT_TRUE(is_old_scrambled(scramble_testing::signature(SCRAMBLE_SIGNATURE_8BIT).c_str()));
    EXPECT_FALSE(is_old_scrambled(scramble_testing::signature(SCRAMBLE_SIGNATURE_BLOCK).c_str()));
    EXPECT_FALSE(is_scrambled("#Shi"));

    const ubyte bytes[] = {200, 100, 10};
    // sum1: 205, 305-255=50, 60; sum2: 5+205+50+60 = 320 -> 320 % 255 = 65.
    EXPECT_EQ(scramble_checksum(5, bytes, 3), 60u * 256 + 65);
    EXPECT_EQ(scramble_checksum(0, bytes, 0), 0u);
}

TEST(Scrambling, TableTransformRunsOnce)
{
    ushort before[SCRAMBLE_TABLE_WORDS];
    std::copy(std::begin(Scramble_table), std::end(Scramble_table), before);
    init_scramble_table();
    ushort after_first[SCRAMBLE_TABLE_WORDS];
    std::copy(std::begin(Scramble_table), std::end(Scramble_table), after_first);
    init_scramble_table();
    // The second call must change nothing, while the comparison with the saved copy shows that the
    // first call did change the table.
    EXPECT_TRUE(std::equal(std::begin(after_first), std::end(after_first), std::begin(Scramble_table)));
    EXPECT_FALSE(std::equal(std::begin(before), std::end(before), std::begin(Scramble_table)));
    // The table is global, so its earlier words are put back for tests that run later in the same
    // process.
    std::copy(std::begin(before), std::end(before), Scramble_table);
}

} // namespace
