/*
 * Checks how the bitmap manager loads animations from EFF descriptors, ANI files and animated
 * PNGs, and how it turns a time into a frame. A loaded animation takes one slot per frame at
 * consecutive handles, so the tests reach frame i as first + i. Files have to be put before
 * start(), which brings up the file layer on what is there, and switches such as
 * Cmdline_noninteractive are set before it too. Warnings are counted as a difference from a value
 * saved just before the load under test.
 */
#include "bm_fixture.h"

#include "cfile/cfile.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using bm_testing::BmTest;

namespace {

// Gives the frame file name an EFF uses: the base, an underscore and the index padded to four
// digits, so ("boom", 3) becomes "boom_0003.tga".
std::string frame_name(const std::string& base, int i)
{
    char name[64];
    std::snprintf(name, sizeof(name), "%s_%04d.tga", base.c_str(), i);
    return name;
}

} // namespace

TEST_F(BmTest, EffWithMissingFrameFilesLoadsTheFramesThatExist)
{
    // The descriptor promises 10 frames but only files 0 to 6 are put, so the load has to shrink
    // the animation to 7 and warn once.
    ASSERT_NO_FATAL_FAILURE(put_data("boom.eff", "$Type: TGA\n$Frames: 10\n$FPS: 20\n$Keyframe: 2\n"));
    for (int i = 0; i <= 6; ++i) {
        ASSERT_NO_FATAL_FAILURE(put_data(frame_name("boom", i), tga(4, 4, 32)));
    }
    Cmdline_noninteractive = true;
    ASSERT_NO_FATAL_FAILURE(start());

    const int warnings = warning_count;
    int nframes = 0, fps = 0, keyframe = 0;
    float total = 0.0f;
    const int first = bm_load_animation("boom", &nframes, &fps, &keyframe, &total);
    ASSERT_GE(first, 0);
    EXPECT_EQ(warning_count, warnings + 1);
    EXPECT_EQ(nframes, 7);
    EXPECT_EQ(fps, 20);
    EXPECT_EQ(keyframe, 2);
    EXPECT_EQ(bm_get_num_used_slots(), 7);
    for (int i = 0; i < 7; ++i) {
        const bitmap_slot_entry* entry = bm_get_entry(first + i);
        EXPECT_EQ(entry->type, BM_TYPE_EFF);
        EXPECT_EQ(entry->info.ani.num_frames, 7);
        EXPECT_EQ(entry->info.ani.first_frame, first);
        EXPECT_EQ(entry->info.ani.eff.type, BM_TYPE_TGA);
        // One frame is 4 x 4 pixels of 4 bytes, 64 in all.
        EXPECT_EQ(entry->mem_taken, 64);
        // The slot keeps the frame file's name without its extension; nine characters cover
        // "boom_0003".
        EXPECT_EQ(std::string(entry->info.ani.eff.filename), frame_name("boom", i).substr(0, 9));
    }
    // The first slot bears the plain file name and later ones add their index in brackets.
    EXPECT_STREQ(bm_get_entry(first)->filename, "boom.eff");
    EXPECT_STREQ(bm_get_entry(first + 3)->filename, "boom.eff[3]");

    // The frames' pixels come from their own files.
    const bitmap* frame = bm_lock(first + 3, 32, BMP_TEX_OTHER);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(std::vector<ubyte>(frame->data, frame->data + 64), tga_pixels(4, 4, 32));
    bm_release_lock(first + 3);
}

TEST_F(BmTest, EffDescriptorsDefaultsAndFaults)
{
    // Without an $FPS line the rate falls back to 30, so three frames last 0.1 s.
    ASSERT_NO_FATAL_FAILURE(put_data("slow.eff", "$Type: tga\n$Frames: 3\n"));
    ASSERT_NO_FATAL_FAILURE(put_data("odd.eff", "$Type: gif\n$Frames: 3\n"));
    ASSERT_NO_FATAL_FAILURE(put_data("none.eff", "$Type: tga\n$Frames: 0\n"));
    // A well-formed descriptor with no frame files at all, unlike the two above, whose contents
    // are refused.
    ASSERT_NO_FATAL_FAILURE(put_data("empty.eff", "$Type: tga\n$Frames: 2\n"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(put_data(frame_name("slow", i), tga(2, 2, 24)));
    }
    Cmdline_noninteractive = true;
    ASSERT_NO_FATAL_FAILURE(start());

    int nframes = 0, fps = 0;
    float total = 0.0f;
    ASSERT_GE(bm_load_animation("slow", &nframes, &fps, nullptr, &total), 0);
    EXPECT_EQ(fps, 30);
    EXPECT_FLOAT_EQ(total, 3.0f / 30.0f);

    kest::testing::LogLines log({});
    EXPECT_EQ(bm_load_animation("odd"), -1);
    EXPECT_EQ(bm_load_animation("none"), -1);
    // Saved after the two parse failures, so the count below belongs to "empty" alone.
    const int warnings = warning_count;
    EXPECT_EQ(bm_load_animation("empty"), -1);
    EXPECT_EQ(warning_count, warnings + 1); // no frame images
    EXPECT_TRUE(log.contains("BMPMAN: Unknown file type in EFF parse!\n")) << log.text();
    EXPECT_TRUE(log.contains("BMPMAN: EFF parse ERROR!\n"));
    EXPECT_TRUE(log.contains("BMPMAN: Error reading EFF\n"));
    // Just the three frames of "slow" hold slots; the failed loads leave none behind.
    EXPECT_EQ(bm_get_num_used_slots(), 3);
}

TEST_F(BmTest, FramesOfDifferentSizesWarnPerFrame)
{
    ASSERT_NO_FATAL_FAILURE(put_data("mixed.eff", "$Type: tga\n$Frames: 4\n"));
    for (int i = 0; i < 4; ++i) {
        // Widths run 4, 8, 4, 8. Two warnings fit a comparison with the first frame; comparing
        // neighbours would give three.
        ASSERT_NO_FATAL_FAILURE(put_data(frame_name("mixed", i), tga(i % 2 == 1 ? 8 : 4, 4, 32)));
    }
    Cmdline_noninteractive = true;
    ASSERT_NO_FATAL_FAILURE(start());
    const int warnings = warning_count;
    const int first = bm_load_animation("mixed");
    ASSERT_GE(first, 0);
    EXPECT_EQ(warning_count, warnings + 2); // frames 2 and 4 (counted from 1)
    EXPECT_EQ(bm_get_entry(first)->info.ani.frames_as_array, 0);
}

TEST_F(BmTest, AnimationNamesLeaveRoomForFrameNumbers)
{
    // The longest name that loads has 23 characters before the extension; one more is refused with
    // -1.
    const std::string fits(23, 'a');
    const std::string over(24, 'b');
    ASSERT_NO_FATAL_FAILURE(put_data(fits + ".ani", ani(ani_header(2, 2), flat_frames(2, 2, 2))));
    ASSERT_NO_FATAL_FAILURE(put_data(over + ".ani", ani(ani_header(2, 2), flat_frames(2, 2, 2))));
    Cmdline_noninteractive = true;
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_GE(bm_load_animation(fits.c_str()), 0);
    kest::testing::LogLines log({});
    EXPECT_EQ(bm_load_animation(over.c_str()), -1);
    EXPECT_TRUE(log.contains("Maximum length for an ANI/EFF/APNG, minus the extension, is 22 characters.")) << log.text();
}

TEST_F(BmTest, LoadingAnAnimationTwiceSharesIt)
{
    aniwriter::Header h = ani_header(3, 2, 8);
    // Two keys, at frames 0 and 4, so the test can tell which one is reported as the keyframe.
    h.keys = {{0, 0}, {4, 0}};
    ASSERT_NO_FATAL_FAILURE(put_data("twice.ani", ani(h, flat_frames(6, 3, 2))));
    ASSERT_NO_FATAL_FAILURE(start());
    int n1 = 0, f1 = 0, k1 = 0, n2 = 0, f2 = 0, k2 = 0;
    float t1 = 0, t2 = 0;
    const int first = bm_load_animation("twice", &n1, &f1, &k1, &t1);
    // The name now has its extension and still finds the same slots. The out parameters must be
    // filled on this path as well, because callers can't know the animation was already loaded.
    const int again = bm_load_animation("twice.ani", &n2, &f2, &k2, &t2);
    EXPECT_EQ(first, again);
    EXPECT_EQ(bm_get_entry(first)->load_count, 2);
    EXPECT_EQ(n1, 6);
    EXPECT_EQ(f1, 8);
    EXPECT_EQ(k1, 4); // the larger of two keys
    // Six frames at 8 per second last 0.75 s.
    EXPECT_FLOAT_EQ(t1, 6.0f / 8.0f);
    EXPECT_EQ(n2, n1);
    EXPECT_EQ(f2, f1);
    EXPECT_EQ(k2, k1);
    EXPECT_EQ(t2, t1);
    EXPECT_STREQ(bm_get_entry(first + 5)->filename, "twice.ani[5]");
    EXPECT_EQ(bm_get_entry(first + 5)->bm.true_bpp, 8);
}

TEST_F(BmTest, AniHeadersThatCannotBeLoaded)
{
    // 4096 one-pixel frames: the frame count alone makes this file fail.
    ASSERT_NO_FATAL_FAILURE(put_data("huge.ani", ani(ani_header(1, 1), flat_frames(4096, 1, 1))));
    // A rate of 0 frames per second.
    aniwriter::Header still = ani_header(2, 2, 0);
    ASSERT_NO_FATAL_FAILURE(put_data("still.ani", ani(still, flat_frames(1, 2, 2))));
    aniwriter::Header bent = ani_header(2, 2);
    bent.height = -4;
    ASSERT_NO_FATAL_FAILURE(put_data("bent.ani", aniwriter::build(bent, "\x03\x01")));
    // A valid file cut off after 50 bytes.
    ASSERT_NO_FATAL_FAILURE(put_data("short.ani", ani(ani_header(2, 2), flat_frames(1, 2, 2)).substr(0, 50)));
    ASSERT_NO_FATAL_FAILURE(start());

    EXPECT_EQ(bm_load_animation("huge"), -1);
    EXPECT_EQ(bm_load_animation("short"), -1);
    EXPECT_EQ(bm_get_num_used_slots(), 0);
    // Saved before the error reports, so a file left open by a throw would show as a missing free
    // slot.
    const int free_files = cfile_free_slots();
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(bm_load_animation("still"), os::dialogs::ErrorException);
    EXPECT_THROW(bm_load_animation("bent"), os::dialogs::ErrorException);
    // A report that throws leaves no file open.
    EXPECT_EQ(cfile_free_slots(), free_files);
    {
        // Refused, they give -1 as the other faults do.
        const os::dialogs::ErrorsRefuseScope refusals;
        EXPECT_EQ(bm_load_animation("still"), -1);
        EXPECT_EQ(bm_load_animation("bent"), -1);
    }
    EXPECT_EQ(cfile_free_slots(), free_files);
    EXPECT_EQ(bm_get_num_used_slots(), 0);
}

TEST_F(BmTest, FrameAtTimeFollowsFpsOrTotalTime)
{
    ASSERT_NO_FATAL_FAILURE(put_data("ten.ani", ani(ani_header(1, 1, 10), flat_frames(10, 1, 1))));
    ASSERT_NO_FATAL_FAILURE(put_data("one.ani", ani(ani_header(1, 1, 10), flat_frames(1, 1, 1))));
    ASSERT_NO_FATAL_FAILURE(start());
    const int ten = bm_load_animation("ten");
    struct Case {
        float elapsed, total;
        bool loop;
        int frame;
    };
    // With total 0 the file's 10 fps counts: 1.2 s is past the 1 s run, so it holds at frame 9, or
    // wraps to 0.2 s and frame 2 when looping. With total 2 each frame lasts 0.2 s, so 1.0 s gives
    // frame 5, and a looped 5.0 s wraps to 1.0 s and gives 5 too. Negative times give frame 0.
    const Case cases[] = {
        {0.95f, 0.0f, false, 9}, {1.2f, 0.0f, false, 9}, {1.2f, 0.0f, true, 2},
        {1.0f, 2.0f, false, 5},  {-1.0f, 0.0f, false, 0}, {0.0f, 0.0f, false, 0},
        {5.0f, 2.0f, false, 9},  {5.0f, 2.0f, true, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bm_anim_frame_at_time(ten, c.elapsed, c.total, c.loop), c.frame)
            << c.elapsed << " " << c.total << " " << c.loop;
    }
    EXPECT_EQ(bm_anim_frame_at_time(bm_load_animation("one"), 3.0f), 0);
}

TEST_F(BmTest, AnimatedPngFramesEndAtTheirSummedDelays)
{
    imagewriters::ApngImage apng;
    apng.width = 2;
    apng.height = 2;
    for (int f = 0; f < 3; ++f) {
        imagewriters::ApngFrame frame;
        frame.width = 2;
        frame.height = 2;
        // Delays of 0.1, 0.2 and 0.3 s, which sum to end times of 0.1, 0.3 and 0.6 s.
        frame.delay_num = static_cast<uint16_t>(f + 1);
        frame.delay_den = 10;
        // Four RGBA pixels filled with 0, 40 or 80, so a byte of the data tells the frames apart.
        frame.rgba.assign(16, static_cast<uint8_t>(40 * f));
        apng.frames.push_back(frame);
    }
    ASSERT_NO_FATAL_FAILURE(put_data("pulse.png", imagewriters::apng_encode(apng)));
    ASSERT_NO_FATAL_FAILURE(start());

    int nframes = 0;
    const int first = bm_load_animation("pulse", &nframes);
    ASSERT_GE(first, 0);
    EXPECT_EQ(nframes, 3);
    EXPECT_EQ(bm_get_entry(first + 1)->info.ani.is_apng, 1);
    EXPECT_STREQ(bm_get_entry(first + 2)->filename, "pulse.png_0002");
    // Locking the first frame is enough to decode them all: the later frames' end times and pixels
    // are read below without a lock of their own.
    ASSERT_NE(bm_lock(first, 32, BMP_TEX_OTHER), nullptr);
    bm_release_lock(first);
    EXPECT_NEAR(bm_get_entry(first)->info.ani.apng_frame_time, 0.1f, 1e-5);
    EXPECT_NEAR(bm_get_entry(first + 1)->info.ani.apng_frame_time, 0.3f, 1e-5);
    EXPECT_NEAR(bm_get_entry(first + 2)->info.ani.apng_frame_time, 0.6f, 1e-5);
    ASSERT_NE(bm_get_entry(first + 2)->bm.data, nullptr);
    EXPECT_EQ(bm_get_entry(first + 2)->bm.data[0], 80);

    // 0.2 s lies between the ends of frames 0 and 1, so frame 1 shows. The last frame holds from
    // 0.6 s on, while looping wraps 0.65 s to 0.05 s and frame 0.
    EXPECT_EQ(bm_anim_frame_at_time(first, 0.2f), 1);
    EXPECT_EQ(bm_anim_frame_at_time(first, 0.6f), 2);
    EXPECT_EQ(bm_anim_frame_at_time(first, 0.7f), 2);
    EXPECT_EQ(bm_anim_frame_at_time(first, 0.65f, 0.0f, true), 0);
    EXPECT_EQ(bm_anim_frame_at_time(first, 1.0f, 3.0f), 1); // stretched to 3 s: 0.2 s of 0.6
}
