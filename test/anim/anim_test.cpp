/*
 * Builds small ANI files byte by byte, loads them through the real file layer and checks the
 * decoded pixels, the log and the lifetime of the shared records. Files must be written before
 * start_files runs; anim_load then gives a record on the global list first_anim,
 * init_anim_instance a player for it, and anim_get_next_raw_buffer one frame after another. Frames
 * build on the one before, so the order of calls matters. An instance is freed before its record,
 * because anim_free keeps a record that is still being played. Damaged input is expected to end in
 * a null pointer with a log line, or in an error for a negative size.
 */
#include "anim/animplay.h"
#include "anim/packunpack.h"

#include "anim_test_env.h"
#include "aniwriter.h"
#include "bmpman/pixel_format.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Takes ints so that codes such as 238 or 0x85 can be written without casts; each is cut to one
// byte.
std::string raw(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// Index v is (v, v ^ 0x55, 255 - v): no entry is pure green.
std::array<uint8_t, 768> distinct_palette()
{
    std::array<uint8_t, 768> palette{};
    for (int v = 0; v < 256; ++v) {
        palette[v * 3] = static_cast<uint8_t>(v);
        // Pure green needs red 0, which only v = 0 has, and that entry is (0, 85, 255). Hence no
        // index is taken for transparent by accident.
        palette[v * 3 + 1] = static_cast<uint8_t>(v ^ 0x55);
        palette[v * 3 + 2] = static_cast<uint8_t>(255 - v);
    }
    return palette;
}

// Gives a usable header with the distinct palette; callers change single fields afterwards to make
// old, keyed or damaged files.
aniwriter::Header header_of(int w, int h, int frames, int version = 2)
{
    aniwriter::Header header;
    header.version = static_cast<int16_t>(version);
    header.width = static_cast<int16_t>(w);
    header.height = static_cast<int16_t>(h);
    header.frames = static_cast<uint16_t>(frames);
    header.palette = distinct_palette();
    return header;
}

// The 32-bit pixels (blue, green, red, 255) of palette indices.
std::vector<ubyte> bgra_of(const std::array<uint8_t, 768>& palette, const std::vector<int>& indices)
{
    std::vector<ubyte> out;
    // The palette stores red first and the 32-bit frame blue first, so the channels are turned
    // round.
    for (int v : indices) {
        out.push_back(palette[v * 3 + 2]);
        out.push_back(palette[v * 3 + 1]);
        out.push_back(palette[v * 3]);
        out.push_back(255);
    }
    return out;
}

// A refused frame becomes an empty vector, so the comparison fails with readable output instead of
// reading through a null pointer.
std::vector<ubyte> bytes_of(const ubyte* data, std::size_t size)
{
    return data != nullptr ? std::vector<ubyte>(data, data + size) : std::vector<ubyte>();
}

class AniTest : public kest::testing::GameFolderTest {
protected:
    void TearDown() override
    {
        // Records left by a failed expectation must not leak into the next test.
        while (first_anim != nullptr) {
            // The list head must move on before the delete, since next is part of the record.
            anim* ptr = first_anim;
            first_anim = ptr->next;
            delete ptr;
        }
        kest::testing::GameFolderTest::TearDown();
    }

    // Writes data/effects/<name>.ani, starts the file layer and loads it.
    anim* load(const std::string& name, const std::string& file)
    {
        put("data/effects/" + name + ".ani", file);
        // A failed ASSERT inside put only leaves put. This function returns a pointer and so
        // cannot use ASSERT itself, and it asks for the failure and gives up with null.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        start_files();
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        return anim_load(name.c_str());
    }
};

} // namespace

TEST_F(AniTest, ReadsTheHeaderOfEveryVersion)
{
    struct Case {
        int version;
        int fps;
        std::array<uint8_t, 3> stored;
        std::array<ubyte, 3> transparent;
    };
    const Case cases[] = {
        {0, 12, {1, 2, 3}, {0, 255, 0}},  // the first value is the width: 30 fps
        {1, 12, {1, 2, 3}, {0, 255, 0}},
        {2, 12, {1, 2, 3}, {1, 2, 3}},
    };
    int n = 0;
    for (const Case& c : cases) {
        aniwriter::Header h = header_of(320, 2, 3, c.version);
        h.fps = static_cast<uint16_t>(c.fps);
        h.transparent = c.stored;
        // One key for each of the three frames, which is what makes ANF_ALL_KEYFRAMES expected
        // below.
        h.keys = {{0, 0}, {1, 0}, {2, 0}};
        const std::string name = "hdr" + std::to_string(n++);
        ASSERT_NO_FATAL_FAILURE(put("data/effects/" + name + ".ani", aniwriter::build(h, raw({1, 0}))));
    }
    ASSERT_NO_FATAL_FAILURE(start_files());

    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        anim* a = anim_load(("hdr" + std::to_string(i)).c_str());
        ASSERT_NE(a, nullptr) << c.version;
        EXPECT_EQ(a->version, c.version);
        EXPECT_EQ(a->width, 320);
        EXPECT_EQ(a->height, 2);
        EXPECT_EQ(a->total_frames, 3);
        EXPECT_EQ(a->fps, c.version == 0 ? 30 : c.fps);
        // The playing time is frames divided by rate: 3 / 30 = 0.1 seconds for version 0 and 3 /
        // 12 = 0.25 for the others.
        EXPECT_FLOAT_EQ(a->time, 3.0f / static_cast<float>(a->fps));
        // The stored colour counts only from version 2 on; before that, pure green is used
        // whatever the header says.
        EXPECT_EQ(a->xparent_r, c.transparent[0]);
        EXPECT_EQ(a->xparent_g, c.transparent[1]);
        EXPECT_EQ(a->xparent_b, c.transparent[2]);
        // This is the escape value that starts a run in the frame data of methods 0 and 1.
        EXPECT_EQ(a->packer_code, 238);
        EXPECT_EQ(a->palette[3 * 7 + 2], 255 - 7);
        ASSERT_EQ(a->num_keys, 3);
        EXPECT_EQ(a->keys[2].frame_num, 2);
        EXPECT_NE(a->flags & ANF_ALL_KEYFRAMES, 0);
        EXPECT_EQ(a->data, std::vector<ubyte>({1, 0}));
        EXPECT_EQ(anim_free(a), 0);
    }
}

TEST_F(AniTest, DecodesEveryPackingMethodOverThePreviousFrame)
{
    // The first byte of each frame is its method. After the escape 238, a count n means n + 1
    // pixels: 238, 9, 1 gives ten pixels of 1, while the short form 238, 1 gives 238 itself twice
    // without a value byte. Methods 2 and 3 mark runs by the high bit instead, so 0x85, 9 gives
    // five pixels of 9. In methods 0 and 2 the value 254 keeps the previous frame's pixel; in
    // method 3 it is an ordinary index.
    const std::string data =
        raw({1, 238, 9, 1}) +                            // method 1: ten pixels of 1
        raw({0, 238, 1, 238, 5, 7, 254, 3}) +            // method 0: 238 twice, 7 six times, skip, 3
        raw({2, 0x85, 9, 0x83, 254, 4, 5}) +             // method 2: 9 five times, skip three, 4, 5
        raw({3, 0x82, 254, 0x88, 2});                    // method 3: 254 twice (no skip), 2 eight times
    // The kept pixels show up here: the 1 at index 8 of the second frame comes from the first, and
    // the 7s at 5 to 7 of the third come from the second.
    const std::vector<std::vector<int>> expected = {
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {238, 238, 7, 7, 7, 7, 7, 7, 1, 3},
        {9, 9, 9, 9, 9, 7, 7, 7, 4, 5},
        {254, 254, 2, 2, 2, 2, 2, 2, 2, 2},
    };
    aniwriter::Header h = header_of(10, 1, 4);
    anim* a = load("methods", aniwriter::build(h, data));
    ASSERT_NE(a, nullptr);

    anim_instance* inst = init_anim_instance(a, 32);
    for (std::size_t f = 0; f < expected.size(); ++f) {
        const ubyte* frame = anim_get_next_raw_buffer(inst, false, 32);
        ASSERT_NE(frame, nullptr) << f;
        // Ten pixels of four bytes each make 40 bytes.
        EXPECT_EQ(bytes_of(frame, 40), bgra_of(h.palette, expected[f])) << "frame " << f;
    }
    EXPECT_EQ(anim_get_next_raw_buffer(inst, false, 32), nullptr);
    free_anim_instance(inst);
    EXPECT_EQ(anim_free(a), 0);
}

TEST_F(AniTest, ConvertsIndicesToEveryDepth)
{
    // Index 0 is pure green, the transparent colour of files before version 2;
    // version 2 files name their own (here the colour of index 5).
    aniwriter::Header h = header_of(4, 1, 1, 1);
    h.palette[0] = 0;
    h.palette[1] = 255;
    h.palette[2] = 0;
    h.palette[5 * 3] = 200;
    h.palette[5 * 3 + 1] = 100;
    h.palette[5 * 3 + 2] = 50;
    // Index 200 has the high bit set and would be read as a run code if written plainly, so it
    // goes in as a run of one, 0x81, 200.
    const std::string frame = raw({3, 0, 5, 15, 0x81, 200});
    ASSERT_NO_FATAL_FAILURE(put("data/effects/old.ani", aniwriter::build(h, frame)));
    h.version = 2;
    h.transparent = {200, 100, 50};
    ASSERT_NO_FATAL_FAILURE(put("data/effects/new.ani", aniwriter::build(h, frame)));
    ASSERT_NO_FATAL_FAILURE(start_files());

    // The 16-bit screen format packs through the current (screen) routine.
    Gr_screen_components.red = {5, 11, 8, 0xF800};
    Gr_screen_components.green = {6, 5, 4, 0x7E0};
    Gr_screen_components.blue = {5, 0, 8, 0x1F};
    bm_restore_screen_pixel_format();
    const auto rgb565 = [](int r, int g, int b) { return static_cast<ushort>((r / 8) << 11 | (g / 4) << 5 | (b / 8)); };
    const auto le16 = [](std::initializer_list<ushort> values) {
        std::vector<ubyte> out;
        for (ushort v : values) {
            out.push_back(static_cast<ubyte>(v & 0xFF));
            out.push_back(static_cast<ubyte>(v >> 8));
        }
        return out;
    };
    // Gives 25 << 11 | 25 << 5 | 6, which is 0xCB26.
    const ushort c5 = rgb565(200, 100, 50);
    const ushort c15 = rgb565(15, 15 ^ 0x55, 240);
    const ushort c200 = rgb565(200, 200 ^ 0x55, 55);

    struct Case {
        const char* file;
        bool aabitmap;
        int bpp;
        std::vector<ubyte> pixels;
    };
    // As an alpha bitmap the index itself counts, not its colour: at 8 bits, 5 becomes 5 * 18 =
    // 90, 15 becomes 18 and 200 becomes 255. Otherwise a transparent pixel is 0x7E0 at 16 bits and
    // all zeros at 24 and 32. In the version 2 file at 16 bits, index 0 is ordinary green and
    // packs to 0x7E0 too; only at 32 bits, with alpha 255 against 0, do it and the transparent
    // index 5 differ.
    const std::vector<Case> cases = {
        {"old", true, 8, {0, 90, 18, 255}},
        {"old", true, 16, {0, 0, 5, 0, 15, 0, 200, 0}},
        {"old", false, 8, {0, 0, 0, 0}},
        {"old", false, 16, le16({0x7E0, c5, c15, c200})},
        {"old", false, 24, {0, 0, 0, 50, 100, 200, 240, 15 ^ 0x55, 15, 55, 200 ^ 0x55, 200}},
        {"old", false, 32, {0, 0, 0, 0, 50, 100, 200, 255, 240, 15 ^ 0x55, 15, 255, 55, 200 ^ 0x55, 200, 255}},
        {"new", false, 16, le16({rgb565(0, 255, 0), 0x7E0, c15, c200})},
        {"new", false, 32, {0, 255, 0, 255, 0, 0, 0, 0, 240, 15 ^ 0x55, 15, 255, 55, 200 ^ 0x55, 200, 255}},
    };
    for (const Case& c : cases) {
        anim* a = anim_load(c.file);
        ASSERT_NE(a, nullptr);
        anim_instance* inst = init_anim_instance(a, c.bpp);
        const ubyte* pixels = anim_get_next_raw_buffer(inst, c.aabitmap, c.bpp);
        EXPECT_EQ(bytes_of(pixels, c.pixels.size()), c.pixels) << c.file << " aa " << c.aabitmap << " at " << c.bpp;
        free_anim_instance(inst);
        EXPECT_EQ(anim_free(a), 0);
    }
}

TEST_F(AniTest, DecodesEveryFrameAndThenStops)
{
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < 10; ++f) {
        frames.push_back({static_cast<uint8_t>(f), static_cast<uint8_t>(f), 7, static_cast<uint8_t>(f * 2)});
    }
    // The frame count is left at 0 here, yet the file must hold ten: build_frames gets the frames
    // themselves.
    aniwriter::Header h = header_of(2, 2, 0);
    std::string file;
    ASSERT_TRUE(aniwriter::build_frames(h, aniwriter::METHOD_RLE, frames, file));
    anim* a = load("ten", file);
    ASSERT_NE(a, nullptr);

    anim_instance* inst = init_anim_instance(a, 8);
    for (int f = 0; f < 10; ++f) {
        const ubyte* frame = anim_get_next_raw_buffer(inst, true, 8);
        ASSERT_NE(frame, nullptr) << f;
        EXPECT_EQ(inst->frame_num, f);
        // The last pixel is index 2f, so f = 7 gives 14 * 18 = 252, and from f = 8 on the index is
        // above 15 and gives 255.
        EXPECT_EQ(frame[3], f * 2 < 15 ? f * 2 * 18 : (f * 2 == 15 ? 18 : 255)) << f;
    }
    // Asked twice, because the end must last: a further call may not start again from the first
    // frame.
    EXPECT_EQ(anim_get_next_raw_buffer(inst, true, 8), nullptr);
    EXPECT_EQ(anim_get_next_raw_buffer(inst, true, 8), nullptr);
    free_anim_instance(inst);
    EXPECT_EQ(anim_free(a), 0);
}

TEST_F(AniTest, RunsStopAtTheEndOfTheFrame)
{
    // A run of five in a frame of three pixels; the next frame must still
    // start right after the run's codes.
    aniwriter::Header h = header_of(3, 1, 2);
    anim* a = load("longrun", aniwriter::build(h, raw({2, 0x85, 9, 3, 1, 2, 3})));
    ASSERT_NE(a, nullptr);
    // The frame buffer is followed by a guard that no pixel may reach.
    std::vector<ubyte> frame(3 + 8, 0xCC);
    anim_instance* inst = init_anim_instance(a, 8);
    // Unpacks straight into the guarded buffer, which the instance's own buffer could not show.
    // The instance does not move on, so the calls below still begin at the first frame.
    ubyte* next = unpack_frame(inst, a->data.data(), frame.data(), 3, nullptr, false, 8);
    // The method byte, the run code and its value are used up, three bytes, even though only three
    // of the five pixels fitted.
    ASSERT_EQ(next, a->data.data() + 3);
    EXPECT_EQ(std::vector<ubyte>(frame.begin() + 3, frame.end()), std::vector<ubyte>(8, 0xCC));

    EXPECT_NE(anim_get_next_raw_buffer(inst, true, 8), nullptr);
    const ubyte* second = anim_get_next_raw_buffer(inst, true, 8);
    ASSERT_NE(second, nullptr);
    // Indices 1, 2 and 3 times 18: the second frame was read from its own method byte, not from
    // somewhere inside the run.
    EXPECT_EQ(bytes_of(second, 3), std::vector<ubyte>({18, 36, 54}));
    free_anim_instance(inst);
    EXPECT_EQ(anim_free(a), 0);
}

TEST_F(AniTest, DamagedFramesAreRefusedWithoutReadingPastTheData)
{
    struct Case {
        const char* name;
        std::string data;
    };
    // Each file claims two frames of four pixels.
    const std::vector<Case> cases = {
        {"cut_escape", raw({0, 1, 2, 238})},          // escape without its count
        {"cut_run", raw({0, 1, 238, 5})},             // run without its value
        {"cut_std", raw({2, 1, 0x83})},               // high-bit run without its value
        {"short", raw({3, 1, 2})},                    // two pixels of four
        {"method", raw({4, 1, 2, 3, 4})},             // unknown method
        {"second", raw({3, 1, 2, 3, 4, 9, 1, 1, 1, 1})}, // second frame has method 9
    };
    aniwriter::Header h = header_of(4, 1, 2);
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(put(std::string("data/effects/") + c.name + ".ani", aniwriter::build(h, c.data)));
    }
    ASSERT_NO_FATAL_FAILURE(start_files());

    for (const Case& c : cases) {
        // A fresh capture for each file, so a message logged for an earlier one cannot satisfy
        // this check.
        kest::testing::LogLines log({});
        anim* a = anim_load(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        anim_instance* inst = init_anim_instance(a, 32);
        const bool second_only = std::string(c.name) == "second";
        // Only this file has a whole first frame, so one good frame must come before the refusal,
        // and the log must name frame 1, counted from 0.
        if (second_only) {
            EXPECT_NE(anim_get_next_raw_buffer(inst, false, 32), nullptr);
        }
        EXPECT_EQ(anim_get_next_raw_buffer(inst, false, 32), nullptr) << c.name;
        // The cleared position marks the instance as finished, and the next call returns null
        // again instead of trying the same bytes.
        EXPECT_EQ(inst->file_offset, nullptr);
        EXPECT_EQ(anim_get_next_raw_buffer(inst, false, 32), nullptr);
        EXPECT_TRUE(log.contains(std::string("ANI ") + c.name + ".ani: frame " + (second_only ? "1" : "0") +
                                 " is damaged and cannot be decoded."))
            << log.text();
        free_anim_instance(inst);
        EXPECT_EQ(anim_free(a), 0);
    }
}

TEST_F(AniTest, PositionsOutsideTheDataAreRefused)
{
    aniwriter::Header h = header_of(2, 1, 1);
    // The second key's offset of 5000 lies far beyond the three data bytes. Loading accepts it, so
    // the check has to happen when a frame is unpacked.
    h.keys = {{0, 0}, {1, 5000}};
    anim* a = load("keys", aniwriter::build(h, raw({3, 1, 2})));
    ASSERT_NE(a, nullptr);
    anim_instance* inst = init_anim_instance(a, 8);
    std::vector<ubyte> frame(2);
    // A key offset from the file that points past the data.
    EXPECT_EQ(unpack_frame(inst, a->data.data() + a->keys[1].offset, frame.data(), 2, nullptr, false, 8), nullptr);
    // The position right behind the last byte is outside as well: there is not even a method byte
    // to read.
    EXPECT_EQ(unpack_frame(inst, a->data.data() + a->data.size(), frame.data(), 2, nullptr, false, 8), nullptr);
    EXPECT_EQ(unpack_frame(inst, nullptr, frame.data(), 2, nullptr, false, 8), nullptr);
    free_anim_instance(inst);
    EXPECT_EQ(anim_free(a), 0);
}

TEST_F(AniTest, DamagedFilesAreNotLoaded)
{
    aniwriter::Header h = header_of(2, 1, 1);
    const std::string whole = aniwriter::build(h, raw({3, 1, 2}));
    std::string too_big = whole;
    // The file ends with a four-byte data size and the three data bytes, so seven from the end is
    // the lowest byte of the size.
    too_big[whole.size() - 7] = 100; // data size 100 with 3 bytes present
    aniwriter::Header keyed = h;
    keyed.keys = {{0, 0}, {1, 1}, {2, 2}};
    // The cut falls inside the table of three keys, after a complete header.
    const std::string keys_cut = aniwriter::build(keyed, "").substr(0, 790);
    aniwriter::Header flat = h;
    flat.height = 0;

    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    };
    // Cutting off the last seven bytes removes size and data together. A size of zero, as in
    // "nodata", is refused like a missing one, and "flat" does have data, so its zero height alone
    // is the reason.
    const std::vector<Case> cases = {
        {"empty", "", "its header is cut short"},
        {"header", whole.substr(0, 100), "its header is cut short"},
        {"nosize", whole.substr(0, whole.size() - 7), "its frame data is missing or cut short"},
        {"toobig", too_big, "its frame data is missing or cut short"},
        {"nodata", aniwriter::build(h, ""), "its frame data is missing or cut short"},
        {"keys", keys_cut, "its key table is cut short"},
        {"flat", aniwriter::build(flat, raw({3})), "it has no pixels"},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(put(std::string("data/effects/") + c.name + ".ani", c.file));
    }
    ASSERT_NO_FATAL_FAILURE(start_files());
    for (const Case& c : cases) {
        kest::testing::LogLines log({});
        EXPECT_EQ(anim_load(c.name), nullptr) << c.name;
        EXPECT_TRUE(log.contains(std::string("ANI ") + c.name + ".ani cannot be loaded: " + c.reason)) << log.text();
    }
    // A refused file must leave no record behind on the list, where a later load of the same name
    // could find it.
    EXPECT_EQ(first_anim, nullptr);
    EXPECT_EQ(anim_load("missing"), nullptr);
}

TEST_F(AniTest, NegativeSizeIsAFatalError)
{
    aniwriter::Header h = header_of(2, 1, 1);
    h.width = -2;
    ASSERT_NO_FATAL_FAILURE(put("data/effects/negative.ani", aniwriter::build(h, raw({3, 1, 2}))));
    ASSERT_NO_FATAL_FAILURE(start_files());
    // Lets the fatal error arrive as an exception that the test can catch; unlike the damaged
    // files above, this one does not just return null.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(anim_load("negative"), os::dialogs::ErrorException);
    EXPECT_EQ(first_anim, nullptr);
}

TEST_F(AniTest, LogsWastedHeightOfTextures)
{
    // A run's length has seven bits, so 127 is the longest, and a frame of one value takes several
    // runs.
    ASSERT_NO_FATAL_FAILURE(put(
        "data/effects/tall.ani",
        aniwriter::build(header_of(4, 100, 1), raw({3, 0x80 | 127, 1, 0x80 | 127, 1, 0x80 | 127, 1, 0x80 | 27, 1}))));
    ASSERT_NO_FATAL_FAILURE(
        put("data/effects/square.ani",
            aniwriter::build(header_of(4, 64, 1), raw({3, 0x80 | 127, 1, 0x80 | 127, 1, 0x82, 1}))));
    ASSERT_NO_FATAL_FAILURE(start_files());
    kest::testing::LogLines log({});
    anim* tall = anim_load("tall");
    anim* square = anim_load("square");
    ASSERT_NE(tall, nullptr);
    ASSERT_NE(square, nullptr);
    // The height is measured against the next power of two: of 128 rows, 28 are unused, and 28 /
    // 128 is 21.9%. A height of 64 is already a power of two and logs nothing.
    EXPECT_TRUE(log.contains("ANI tall.ani with size 4x100 (21.9% wasted)\n")) << log.text();
    EXPECT_FALSE(log.contains("square.ani with size"));
    anim_free(tall);
    anim_free(square);
}

TEST_F(AniTest, RecordsAreSharedUntilTheLastReferenceAndInstanceGo)
{
    anim* a = load("shared", aniwriter::build(header_of(2, 1, 1), raw({3, 1, 2})));
    ASSERT_NE(a, nullptr);
    // Upper case and the extension make no difference, so this finds the loaded record and adds a
    // reference instead of reading the file again.
    EXPECT_EQ(anim_load("SHARED.ani"), a);
    EXPECT_EQ(a->ref_count, 2);

    anim_instance* inst = init_anim_instance(a, 16);
    EXPECT_EQ(a->num_instances, 1);
    // Two pixels at 16 bits take four bytes.
    EXPECT_EQ(inst->frame.size(), 4u);
    EXPECT_EQ(anim_free(a), -1);
    EXPECT_EQ(anim_free(a), -1); // no reference left, but still played
    free_anim_instance(inst);
    EXPECT_EQ(a->num_instances, 0);
    // The record outlived its last reference because it was being played, and it is still on the
    // list. Loading it again brings the count to one, so the next anim_free can really delete it
    // and return 0.
    anim_load("shared");
    EXPECT_EQ(anim_free(a), 0);
    EXPECT_EQ(first_anim, nullptr);

    // A record that was never put on the list is turned away with -2, so this local object is not
    // deleted.
    anim stranger;
    EXPECT_EQ(anim_free(&stranger), -2);
}
