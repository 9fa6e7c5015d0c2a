/*
 * Builds small animated PNG files in memory, writes them with put and checks what apng::ApngReader
 * makes of them. The reader takes the file name without its extension, stands before the first
 * frame once constructed, and moves forward by next_frame. Expected pictures come from
 * CanvasModel, which replays the same frames step by step, or from bytes written out by hand in
 * blue, green, red, alpha order. The later tests put files together chunk by chunk to separate
 * damage that the constructor refuses from damage that shows when a frame is decoded.
 */
#include "pngutils/apngreader.h"

#include "../imagewriters/reader_fixture.h"
#include "imagewriters.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace {

using image_testing::ImageReaderTest;
namespace iw = imagewriters;

using ApngReaderTest = ImageReaderTest;

using Pixel = std::array<int, 4>; // red, green, blue, alpha

// Makes a frame from pixels in row order. A list of one pixel fills the whole rectangle; otherwise
// the list must hold at least w * h pixels.
iw::ApngFrame frame_of(uint32_t x, uint32_t y, uint32_t w, uint32_t h, const std::vector<Pixel>& pixels,
                       uint8_t dispose, uint8_t blend, uint16_t num, uint16_t den)
{
    iw::ApngFrame frame;
    frame.x = x;
    frame.y = y;
    frame.width = w;
    frame.height = h;
    frame.dispose = dispose;
    frame.blend = blend;
    frame.delay_num = num;
    frame.delay_den = den;
    for (uint32_t i = 0; i < w * h; ++i) {
        const Pixel& p = pixels[pixels.size() == 1 ? 0 : i];
        for (int c = 0; c < 4; ++c) {
            frame.rgba.push_back(static_cast<uint8_t>(p[c]));
        }
    }
    return frame;
}

// The animation model, written from the format's rules: a canvas in RGBA that
// each frame's dispose and blend operations change.
class CanvasModel {
public:
    CanvasModel(uint32_t w, uint32_t h) : m_w(w), m_h(h), m_canvas(w * h, Pixel{0, 0, 0, 0}) {}

    // Draws the next frame in three steps whose order matters: undo the last frame as its dispose
    // operation asks, save the canvas, then blend the new frame in. A frame is disposed of on the
    // following call, so bgra shows it still in place. Call it once for each frame, in order, with
    // first set for the opening one.
    void apply(const iw::ApngFrame& frame, bool first)
    {
        if (m_has_last) {
            for (uint32_t y = 0; y < m_last.height; ++y) {
                for (uint32_t x = 0; x < m_last.width; ++x) {
                    Pixel& dst = at(m_last.x + x, m_last.y + y);
                    if (m_last_dispose == 1) {
                        dst = Pixel{0, 0, 0, 0};
                    } else if (m_last_dispose == 2) {
                        dst = m_saved[(m_last.y + y) * m_w + m_last.x + x];
                    }
                }
            }
        }
        // Saved after the disposal and before drawing, so that a dispose of 2 brings back the
        // canvas as it was just before this frame.
        m_saved = m_canvas;
        for (uint32_t y = 0; y < frame.height; ++y) {
            for (uint32_t x = 0; x < frame.width; ++x) {
                const uint8_t* s = &frame.rgba[(y * frame.width + x) * 4];
                Pixel src{s[0], s[1], s[2], s[3]};
                Pixel& dst = at(frame.x + x, frame.y + y);
                // A plain copy also serves an opaque source pixel and an empty canvas pixel, where
                // there is nothing to mix. A fully transparent pixel blended over a visible one
                // falls through both branches and changes nothing.
                if (frame.blend == 0 || src[3] == 255 || dst[3] == 0) {
                    dst = src;
                } else if (src[3] != 0) {
                    // Mixes with weights scaled by 255 to stay in integers. For alpha 128 over
                    // alpha 128, u is 32640, v is 16256 and w is 48896: red 200 over 0 gives
                    // 6528000 / 48896 = 133, blue 0 over 200 gives 66, and alpha is 48896 / 255 =
                    // 191, all rounded down. w can't be zero here because the source alpha isn't.
                    const int u = src[3] * 255;
                    const int v = (255 - src[3]) * dst[3];
                    const int w = u + v;
                    for (int c = 0; c < 3; ++c) {
                        dst[c] = (src[c] * u + dst[c] * v) / w;
                    }
                    dst[3] = w / 255;
                }
            }
        }
        m_last = frame;
        // The first frame has no earlier canvas to return to, so the format treats its dispose of
        // 2 as a clear to transparent black.
        m_last_dispose = (first && frame.dispose == 2) ? 1 : frame.dispose;
        m_has_last = true;
    }

    // The canvas as the reader delivers it: blue, green, red, alpha.
    std::vector<ubyte> bgra() const
    {
        std::vector<ubyte> out;
        for (const Pixel& p : m_canvas) {
            out.push_back(static_cast<ubyte>(p[2]));
            out.push_back(static_cast<ubyte>(p[1]));
            out.push_back(static_cast<ubyte>(p[0]));
            out.push_back(static_cast<ubyte>(p[3]));
        }
        return out;
    }

private:
    Pixel& at(uint32_t x, uint32_t y) { return m_canvas[y * m_w + x]; }

    uint32_t m_w;
    uint32_t m_h;
    std::vector<Pixel> m_canvas;
    std::vector<Pixel> m_saved;
    iw::ApngFrame m_last;
    int m_last_dispose = 0;
    bool m_has_last = false;
};

// Copies the picture out, so it can still be compared after the reader has moved on.
std::vector<ubyte> frame_bytes(const apng::ApngReader& reader)
{
    return std::vector<ubyte>(reader.frame_data(), reader.frame_data() + reader.image_size());
}

// Four frames on a 4 × 3 canvas covering every dispose and blend operation.
iw::ApngImage all_modes_animation()
{
    iw::ApngImage anim;
    anim.width = 4;
    anim.height = 3;
    // Translucent blue everywhere; kept (dispose none); delay 0/0.
    anim.frames.push_back(frame_of(0, 0, 4, 3, {{0, 0, 200, 128}}, iw::APNG_DISPOSE_NONE, iw::APNG_BLEND_SOURCE, 0, 0));
    // Over: translucent on translucent, opaque, fully transparent, faint;
    // then restored (dispose previous); delay 0/25.
    anim.frames.push_back(frame_of(1, 1, 2, 2, {{200, 0, 0, 128}, {9, 9, 9, 255}, {50, 50, 50, 0}, {1, 2, 3, 77}},
                                   iw::APNG_DISPOSE_PREVIOUS, iw::APNG_BLEND_OVER, 0, 25));
    // Source copies even a transparent pixel; then cleared (dispose background).
    anim.frames.push_back(frame_of(3, 2, 1, 1, {{5, 6, 7, 0}}, iw::APNG_DISPOSE_BACKGROUND, iw::APNG_BLEND_SOURCE,
                                   3, 100));
    // Over the whole canvas, including the cleared pixel.
    std::vector<Pixel> last;
    for (int i = 0; i < 12; ++i) {
        // Alpha cycles through 255, 0 and 60, so the Over blend meets opaque, invisible and faint
        // pixels. Pixel 11 lies on the cleared corner with alpha 60 and is copied there as it
        // stands.
        last.push_back(Pixel{i * 20, 255 - i * 20, 7, (i % 3 == 0) ? 255 : (i % 3 == 1 ? 0 : 60)});
    }
    anim.frames.push_back(frame_of(0, 0, 4, 3, last, iw::APNG_DISPOSE_NONE, iw::APNG_BLEND_OVER, 1, 10));
    return anim;
}

TEST_F(ApngReaderTest, ComposesEveryDisposeAndBlendOperation)
{
    const iw::ApngImage anim = all_modes_animation();
    ASSERT_NO_FATAL_FAILURE(put("modes.png", iw::apng_encode(anim)));

    apng::ApngReader reader("modes");
    EXPECT_EQ(reader.width(), 4u);
    EXPECT_EQ(reader.height(), 3u);
    EXPECT_EQ(reader.bpp(), 32);
    EXPECT_EQ(reader.num_frames(), 4u);
    EXPECT_EQ(reader.image_size(), 48u);
    // A zero numerator counts as 1 and a zero denominator as 100: 0/0 lasts 0.01 s, and 0/25 lasts
    // 1/25 = 0.04 s.
    EXPECT_FLOAT_EQ(reader.total_time(), 0.01f + 0.04f + 0.03f + 0.1f);

    CanvasModel model(4, 3);
    const float delays[] = {0.01f, 0.04f, 0.03f, 0.1f};
    for (std::size_t i = 0; i < anim.frames.size(); ++i) {
        SCOPED_TRACE(i);
        reader.next_frame();
        model.apply(anim.frames[i], i == 0);
        EXPECT_EQ(reader.index(), static_cast<int>(i + 1));
        EXPECT_FLOAT_EQ(reader.delay(), delays[i]);
        EXPECT_EQ(frame_bytes(reader), model.bgra());
        if (i == 1) {
            // (200,0,0,128) over (0,0,200,128): alpha (128·255 + 127·128) / 255.
            const ubyte* p = reader.frame_data() + (1 * 4 + 1) * 4;
            EXPECT_EQ(p[3], 191);
            EXPECT_EQ(p[2], 133);
            EXPECT_EQ(p[0], 66);
        }
    }
    EXPECT_THROW(reader.next_frame(), apng::ApngException);
}

TEST_F(ApngReaderTest, FirstFrameDisposePreviousClearsLikeBackground)
{
    iw::ApngImage anim;
    anim.width = 2;
    anim.height = 1;
    anim.frames.push_back(frame_of(0, 0, 2, 1, {{10, 20, 30, 255}}, iw::APNG_DISPOSE_PREVIOUS, iw::APNG_BLEND_SOURCE,
                                   1, 10));
    // Covers the right pixel alone, so the left one shows what disposing of the first frame left:
    // four zero bytes instead of 10, 20, 30.
    anim.frames.push_back(frame_of(1, 0, 1, 1, {{1, 2, 3, 255}}, iw::APNG_DISPOSE_NONE, iw::APNG_BLEND_OVER, 1, 10));
    ASSERT_NO_FATAL_FAILURE(put("first.png", iw::apng_encode(anim)));

    apng::ApngReader reader("first");
    reader.next_frame();
    reader.next_frame();
    EXPECT_EQ(frame_bytes(reader), image_testing::bytes_of({0, 0, 0, 0, 3, 2, 1, 255}));
}

TEST_F(ApngReaderTest, PaletteFramesAndHiddenDefaultImage)
{
    iw::ApngImage anim;
    anim.width = 2;
    anim.height = 2;
    anim.paletted = true;
    anim.palette = {{{255, 0, 0}}, {{0, 255, 0}}, {{0, 0, 255}}};
    // Alpha for palette entries 0 and 1; entry 2 has none listed and comes out opaque. The
    // invisible green keeps its colour, so index 1 reads back as 0, 255, 0, 0.
    anim.transparency = {255, 0};
    anim.hidden_default_image = true;
    // All blue, so it would show in the first comparison if the hidden image were delivered as a
    // frame.
    anim.default_image = {2, 2, 2, 2};
    iw::ApngFrame first;
    first.width = 2;
    first.height = 2;
    // In a paletted image rgba holds one palette index a pixel, not four channels.
    first.rgba = {0, 1, 2, 0};
    iw::ApngFrame second = first;
    second.rgba = {2, 2, 1, 1};
    anim.frames = {first, second};
    ASSERT_NO_FATAL_FAILURE(put("paletted.png", iw::apng_encode(anim)));

    apng::ApngReader reader("paletted");
    reader.next_frame();
    EXPECT_EQ(frame_bytes(reader),
              image_testing::bytes_of({0, 0, 255, 255, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 255}));
    reader.next_frame();
    EXPECT_EQ(frame_bytes(reader),
              image_testing::bytes_of({255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0}));
}

TEST_F(ApngReaderTest, CacheServesPreviousFramesAndRewinds)
{
    const iw::ApngImage anim = all_modes_animation();
    ASSERT_NO_FATAL_FAILURE(put("cached.png", iw::apng_encode(anim)));

    apng::ApngReader reader("cached", true);
    std::vector<std::vector<ubyte>> frames;
    for (int i = 0; i < 3; ++i) {
        reader.next_frame();
        frames.push_back(frame_bytes(reader));
    }
    // After three frames the index is 3. Stepping back makes it 2 and serves frames[2], the third
    // picture; the next_frame that follows serves the same picture again and returns the index to
    // 3.
    reader.prev_frame();
    EXPECT_EQ(reader.index(), 2);
    EXPECT_EQ(frame_bytes(reader), frames[2]);
    reader.next_frame();
    EXPECT_EQ(reader.index(), 3);
    EXPECT_EQ(frame_bytes(reader), frames[2]);
    EXPECT_FLOAT_EQ(reader.delay(), 0.03f);

    reader.load_all_frames();
    EXPECT_EQ(reader.index(), 0);
    reader.next_frame();
    EXPECT_EQ(frame_bytes(reader), frames[0]);

    // Without a cache there is no way back, but a rewind decodes afresh.
    apng::ApngReader plain("cached");
    plain.next_frame();
    plain.next_frame();
    EXPECT_THROW(plain.prev_frame(), apng::ApngException);
    plain.goto_start();
    plain.next_frame();
    EXPECT_EQ(frame_bytes(plain), frames[0]);
}

// Overwrites as many bytes as with holds, so the length and all later offsets stay the same. A
// chunk's checksum isn't recomputed.
std::string replace_bytes(std::string bytes, std::size_t at, const std::string& with)
{
    return bytes.replace(at, with.size(), with);
}

TEST_F(ApngReaderTest, RefusesDamagedFilesWithAClearReason)
{
    // A valid two-frame animation. The variants below copy it and spoil one aspect, so the reason
    // given can be tied to that change.
    iw::ApngImage two;
    two.width = 2;
    two.height = 2;
    two.frames.push_back(frame_of(0, 0, 2, 2, {{1, 1, 1, 255}}, 0, 0, 1, 10));
    two.frames.push_back(frame_of(0, 0, 1, 1, {{2, 2, 2, 255}}, 0, 0, 1, 10));

    iw::ApngImage past_edge = two;
    // Starting at 1 with a width of 2, the frame reaches column 3 of a canvas 2 wide.
    past_edge.frames[1].x = 1;
    past_edge.frames[1].width = 2;
    past_edge.frames[1].rgba.resize(8, 0);

    iw::ApngImage bad_dispose = two;
    bad_dispose.frames[1].dispose = 3;

    // The second fcTL claims sequence 5.
    std::string out_of_order = iw::apng_encode(two);
    const std::size_t second_fctl = out_of_order.find("fcTL", out_of_order.find("fcTL") + 4);
    // find gives the position of the type, and the chunk's length field starts 4 bytes before it.
    // The copy stops there, puts in a new fcTL, and goes on after the old one's 4 type bytes, 26
    // data bytes and 4 checksum bytes. The number due at this point is 1, as the first fcTL has 0
    // and IDAT carries none.
    out_of_order = iw::png_signature() + out_of_order.substr(8, second_fctl - 4 - 8) +
                   iw::png_chunk("fcTL", iw::apng_fctl_data(5, two.frames[1])) +
                   out_of_order.substr(second_fctl + 4 + 26 + 4);

    // The first two counts are refused on reading acTL. A count of 3 passes there and fails once
    // the chunks turn out to hold two frames.
    iw::ApngImage huge_count = two;
    huge_count.announced_frames = 0x7FFFFFFF;
    iw::ApngImage more_than_file = two;
    more_than_file.announced_frames = 1000;
    iw::ApngImage missing_fctl = two;
    missing_fctl.announced_frames = 3;

    const std::string still = iw::png_encode([] {
        iw::PngImage image;
        image.width = 1;
        image.height = 1;
        image.samples = {1, 2, 3, 4};
        return image;
    }());
    // fcTL chunks but no acTL.
    const std::string no_actl = iw::png_signature() +
                                iw::png_chunk("IHDR", iw::png_ihdr_data(2, 2, 8, iw::PNG_RGBA)) +
                                iw::png_chunk("fcTL", iw::apng_fctl_data(0, two.frames[0])) +
                                iw::png_chunk("IDAT", iw::png_compress_rgba(2, 2, two.frames[0].rgba)) +
                                iw::png_chunk("IEND", "");
    // width × 4 × height is 2^34: 0 in 32 bits.
    const std::string wraps = iw::png_signature() +
                              iw::png_chunk("IHDR", iw::png_ihdr_data(0x10000, 0x10000, 8, iw::PNG_RGBA)) +
                              iw::png_chunk("IEND", "");
    const std::string good = iw::apng_encode(two);
    // A chunk length far past the file's end.
    const std::string long_chunk = replace_bytes(good, good.find("acTL") - 4, std::string("\x7f\xff\xff\xf0", 4));
    const std::string bad_id = replace_bytes(good, good.find("IEND"), "I3ND");

    // The name is both the file name and part of the expected message, as in "(file still) ...".
    // The signature row changes the fourth byte of the eight, and the short row leaves five of
    // them.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"past_edge", iw::apng_encode(past_edge), "invalid apng fcTL data"},
        {"bad_dispose", iw::apng_encode(bad_dispose), "invalid apng fcTL data"},
        {"out_of_order", out_of_order, "invalid apng fcTL sequence number"},
        {"huge_count", iw::apng_encode(huge_count), "invalid apng acTL data"},
        {"more_than_file", iw::apng_encode(more_than_file), "invalid apng acTL data"},
        {"missing_fctl", iw::apng_encode(missing_fctl), "apng announces 3 frames but holds 2"},
        {"still", still, "animation duration <= 0.0f, bad data?"},
        {"no_actl", no_actl, "animation didn't have any frames, is this a static png?"},
        {"wraps", wraps, "invalid or too large apng image size 65536x65536"},
        {"long_chunk", long_chunk, "unknown chunk ID found"},
        {"bad_id", bad_id, "unknown chunk ID found"},
        {"signature", "\x89PNX\r\n\x1a\n" + good.substr(8), "file has invalid png signature"},
        {"short", good.substr(0, 5), "cfread of png signature failed"},
        {"no_ihdr", iw::png_signature() + iw::png_chunk("IEND", ""), "failed to read IHDR chunk"},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(put(std::string(c.name) + ".png", c.bytes));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        try {
            apng::ApngReader reader(c.name);
            ADD_FAILURE() << "opened";
        } catch (const apng::ApngException& e) {
            EXPECT_EQ(std::string(e.what()), std::string("(file ") + c.name + ") " + c.reason);
        }
        // Refused at once, without reserving for the announced frames (which
        // would take minutes); the bound leaves room for a busy machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    try {
        apng::ApngReader reader("absent");
        ADD_FAILURE() << "opened";
    } catch (const apng::ApngException& e) {
        EXPECT_STREQ(e.what(), "(file absent) couldn't open filename");
    }
}

TEST_F(ApngReaderTest, DamagedFrameDataThrowsWhenDecoded)
{
    iw::ApngImage anim;
    anim.width = 8;
    anim.height = 8;
    std::vector<Pixel> noise;
    for (int i = 0; i < 64; ++i) {
        noise.push_back(Pixel{(i * 37) % 256, (i * 91) % 256, (i * 13) % 256, 255});
    }
    anim.frames.push_back(frame_of(0, 0, 8, 8, noise, 0, 0, 1, 10));
    anim.frames.push_back(frame_of(0, 0, 8, 8, noise, 0, 0, 1, 10));
    const std::string packed = iw::png_compress_rgba(8, 8, anim.frames[1].rgba);
    // fdAT data starts with a sequence number. The two fcTL chunks take 0 and 1, so this one is 2.
    std::string sequence;
    iw::put_be32(sequence, 2);
    std::string actl;
    iw::put_be32(actl, 2);
    iw::put_be32(actl, 0);
    // Shared by both files, so their second frame's data is the sole difference and the first
    // frame stays readable.
    const std::string head = iw::png_signature() +
                             iw::png_chunk("IHDR", iw::png_ihdr_data(8, 8, 8, iw::PNG_RGBA)) +
                             iw::png_chunk("acTL", actl) +
                             iw::png_chunk("fcTL", iw::apng_fctl_data(0, anim.frames[0])) +
                             iw::png_chunk("IDAT", iw::png_compress_rgba(8, 8, anim.frames[0].rgba)) +
                             iw::png_chunk("fcTL", iw::apng_fctl_data(1, anim.frames[1]));
    // The second frame's compressed data stops half-way.
    const std::string bytes = head + iw::png_chunk("fdAT", sequence + packed.substr(0, packed.size() / 2)) +
                              iw::png_chunk("IEND", "");
    // Its compressed data damaged in the middle (checksums no longer match).
    std::string damaged = packed;
    // Leaves the first and last 4 bytes alone, so the stream's header and its closing Adler-32
    // value are intact and the damage lies in between.
    for (std::size_t i = 4; i < damaged.size() - 4; ++i) {
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    }
    ASSERT_NO_FATAL_FAILURE(
        put("damaged.png", head + iw::png_chunk("fdAT", sequence + damaged) + iw::png_chunk("IEND", "")));

    apng::ApngReader second("damaged");
    second.next_frame();
    EXPECT_THROW(second.next_frame(), apng::ApngException);
    ASSERT_NO_FATAL_FAILURE(put("broken.png", bytes));

    apng::ApngReader reader("broken");
    reader.next_frame();
    EXPECT_THROW(reader.next_frame(), apng::ApngException);
    // The file is closed now; further calls refuse instead of reading.
    EXPECT_THROW(reader.next_frame(), apng::ApngException);
}

} // namespace
