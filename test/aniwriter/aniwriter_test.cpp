/*
 * Checks the ANI writer byte by byte, from single packed frames up to whole files. Expected output
 * is spelled out through bytes() and compared with what pack_frame, build and build_frames return.
 * Packed frames begin with their method number, and the pixels follow as literals or runs. When a
 * previous frame is given, some methods write 254 for a pixel that did not change.
 */
#include "aniwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

} // namespace

TEST(AniWriter, HeaderLayoutsByVersion)
{
    aniwriter::Header h;
    h.width = 320;
    h.height = 2;
    h.frames = 3;
    h.fps = 20;
    h.transparent = {1, 2, 3};
    h.palette[0] = 9;
    h.keys = {{1, 0x01020304}};

    // All three versions share everything from the height on, so only the front differs below.
    // Numbers are low byte first: key offset 0x01020304 becomes 4, 3, 2, 1. The 9 and the 767
    // zeros are the 768 palette bytes.
    const std::string tail_from_height =
        bytes({2, 0, 3, 0, 238, 9}) + std::string(767, '\0') + bytes({1, 0, 1, 0, 4, 3, 2, 1, 2, 0, 0, 0, 0x55, 0x66});

    h.version = 0;
    EXPECT_EQ(aniwriter::build(h, "\x55\x66"), bytes({0x40, 0x01}) + tail_from_height);
    h.version = 1;
    EXPECT_EQ(aniwriter::build(h, "\x55\x66"), bytes({0, 0, 1, 0, 20, 0, 0x40, 0x01}) + tail_from_height);
    h.version = 2;
    EXPECT_EQ(aniwriter::build(h, "\x55\x66"), bytes({0, 0, 2, 0, 20, 0, 1, 2, 3, 0x40, 0x01}) + tail_from_height);
}

TEST(AniWriter, PacksRunsWithEachMethod)
{
    struct Case {
        int method;
        std::vector<uint8_t> pixels;
        std::string packed;
    };
    // Methods 0 and 1 write a run as 238, length minus one, value: six 7s give 238, 5, 7. A count
    // of 0 or 1 has no value byte and stands for 238 itself. Methods 2 and 3 write 0x80 plus the
    // length, so a single 200 needs 0x81 in front.
    const std::vector<Case> cases = {
        {0, {238, 238}, bytes({0, 238, 1})},
        {0, {238}, bytes({0, 238, 0})},
        {0, {7, 7, 7, 7, 7, 7}, bytes({0, 238, 5, 7})},
        {0, {238, 238, 238}, bytes({0, 238, 2, 238})},
        {0, {5, 5, 6}, bytes({0, 5, 5, 6})},
        {1, {254, 254, 254}, bytes({1, 238, 2, 254})},
        {2, {9, 9, 9, 9, 9}, bytes({2, 0x85, 9})},
        {2, {3, 200}, bytes({2, 3, 0x81, 200})},
        {3, {254}, bytes({3, 0x81, 254})},
    };
    for (const Case& c : cases) {
        std::string packed;
        ASSERT_TRUE(aniwriter::pack_frame(c.method, c.pixels, nullptr, packed)) << c.method;
        EXPECT_EQ(packed, c.packed) << "method " << c.method;
    }

    // Long runs are split at the longest count a code can hold.
    std::string packed;
    // 130 is 127 (0xFF) plus 3 (0x83).
    ASSERT_TRUE(aniwriter::pack_frame(2, std::vector<uint8_t>(130, 4), nullptr, packed));
    EXPECT_EQ(packed, bytes({2, 0xFF, 4, 0x83, 4}));
    // 300 is 256 (count 255) plus 44 (count 43).
    ASSERT_TRUE(aniwriter::pack_frame(0, std::vector<uint8_t>(300, 4), nullptr, packed));
    EXPECT_EQ(packed, bytes({0, 238, 255, 4, 238, 43, 4}));
}

TEST(AniWriter, SkipsUnchangedPixelsOnlyWithSkippingMethods)
{
    const std::vector<uint8_t> before = {1, 1, 1, 2};
    const std::vector<uint8_t> after = {1, 1, 1, 3};
    std::string packed;
    ASSERT_TRUE(aniwriter::pack_frame(0, after, &before, packed));
    EXPECT_EQ(packed, bytes({0, 238, 2, 254, 3}));
    ASSERT_TRUE(aniwriter::pack_frame(2, after, &before, packed));
    EXPECT_EQ(packed, bytes({2, 0x83, 254, 3}));
    ASSERT_TRUE(aniwriter::pack_frame(1, after, &before, packed));
    EXPECT_EQ(packed, bytes({1, 238, 2, 1, 3}));

    std::string error;
    // Methods 0 and 2 refuse a real pixel of 254, since it would read as unchanged; method 4 does
    // not exist.
    EXPECT_FALSE(aniwriter::pack_frame(0, {254}, nullptr, packed, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(aniwriter::pack_frame(2, {1, 254}, nullptr, packed, &error));
    EXPECT_FALSE(aniwriter::pack_frame(4, {1}, nullptr, packed, &error));
}

TEST(AniWriter, BuildsFramesOneOverAnother)
{
    aniwriter::Header h;
    h.width = 2;
    h.height = 1;
    std::string file;
    ASSERT_TRUE(aniwriter::build_frames(h, 0, {{1, 2}, {1, 3}}, file));
    // Frame count 2; data: frame 0 "0 1 2", frame 1 "0 254 3".
    const std::string expected_data = bytes({0, 1, 2, 0, 254, 3});
    EXPECT_EQ(file.substr(file.size() - expected_data.size()), expected_data);
    EXPECT_EQ(static_cast<unsigned char>(file[13]), 2u); // frames, after 0, version, fps, colour, width, height

    std::string error;
    EXPECT_FALSE(aniwriter::build_frames(h, 0, {{1, 2, 3}}, file, &error));
}
