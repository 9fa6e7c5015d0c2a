/*
 * Checks MD5 digests against known values, around the padding and block boundaries, with the input
 * cut into pieces, and across finish and reset. md5_of runs the one-shot path of add, finish and
 * hex_text; the first two tests compare its result with fixed text, and the split test uses it as
 * the reference for digests fed piece by piece. The last test takes one object through its states,
 * because hex_text stays empty until finish has run.
 */
#include "utils/md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

std::string md5_of(const std::string& text)
{
    md5_digest digest;
    digest.add(text.data(), static_cast<std::uint32_t>(text.size()));
    digest.finish();
    return digest.hex_text();
}

struct Md5Case {
    std::string input;
    const char* expected;
};

} // namespace

TEST(Md5Digest, MatchesTheStandardTestSuite)
{
    const Md5Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5_of(c.input), c.expected) << '"' << c.input << '"';
    }
}

// Lengths around the padding boundary (56 bytes) and the block size.
TEST(Md5Digest, PadsCorrectlyAroundBlockBoundaries)
{
    const std::pair<std::size_t, const char*> cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},
        {128, "e510683b3f5ffe4093d021808bc6ff70"},
        {1000, "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5_of(std::string(c.first, 'a')), c.second) << c.first << " bytes";
    }
}

TEST(Md5Digest, SplitInputGivesTheSameDigest)
{
    std::string text;
    for (int i = 0; i < 300; ++i) {
        // 7 and 90 share no factor, so the text takes 90 different characters, from '!' (33) to
        // 'z' (122), before it repeats. A piece lost or taken twice would therefore change the
        // digest.
        text += static_cast<char>('!' + (i * 7) % 90);
    }
    const auto whole = md5_of(text);

    const std::size_t steps[] = {1, 3, 17, 63, 64, 65, 129};
    for (auto step : steps) {
        md5_digest digest;
        for (std::size_t pos = 0; pos < text.size(); pos += step) {
            // The last piece is whatever is left: 300 characters in steps of 129 give 129, 129 and
            // 42.
            auto length = std::min(step, text.size() - pos);
            digest.add(text.data() + pos, static_cast<std::uint32_t>(length));
        }
        digest.finish();
        EXPECT_EQ(digest.hex_text(), whole) << "pieces of " << step;
    }
}

TEST(Md5Digest, DigestExistsOnlyOnceFinishedAndThenStaysFixed)
{
    md5_digest digest;
    digest.add("abc", 3);
    EXPECT_EQ(digest.hex_text(), "");

    digest.finish();
    EXPECT_EQ(digest.hex_text(), "900150983cd24fb0d6963f7d28e17f72");

    // Input after finish is ignored and a second finish changes nothing; reset is what makes the
    // object usable again.
    digest.add("more", 4);
    digest.finish();
    EXPECT_EQ(digest.hex_text(), "900150983cd24fb0d6963f7d28e17f72");

    digest.reset();
    EXPECT_EQ(digest.hex_text(), "");
    digest.add("a", 1);
    digest.finish();
    EXPECT_EQ(digest.hex_text(), "0cc175b9c0f1b6a831c399e269772661");
}
