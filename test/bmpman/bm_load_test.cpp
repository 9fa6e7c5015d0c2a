/*
 * Checks the life of single bitmaps in the manager: finding a file by name, sharing a slot,
 * locking, unloading, reloading and releasing, along with render targets and bitmaps made from the
 * caller's pixels. A load reads just the header and takes a slot; the first lock brings in the
 * pixels, and bm_texture_ram grows by their size at that point. Releases count down the slot's
 * loads and free it at the last one, unless a lock or the slot's kind forbids it. Each test puts
 * its files before start(), then compares memory, warnings and used slots with values taken after
 * it.
 */
#include "bm_fixture.h"

#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using bm_testing::BmTest;

TEST_F(BmTest, LoadingANameTwiceSharesTheSlotUntilTheLastRelease)
{
    ASSERT_NO_FATAL_FAILURE(put_data("ship.tga", tga(4, 2, 24)));
    ASSERT_NO_FATAL_FAILURE(start());
    const int handle = bm_load("ship");
    ASSERT_GE(handle, 0);
    // Names match without regard to case, so this adds a load to the same slot.
    EXPECT_EQ(bm_load("SHIP"), handle);
    EXPECT_EQ(bm_get_entry(handle)->load_count, 2);
    EXPECT_EQ(bm_get_num_used_slots(), 1);

    {
        kest::testing::LogLines log({"BmpMan"});
        // A return of 0 means the slot stays. The call still takes one load off, and the message
        // gives the count from before that.
        EXPECT_EQ(bm_release(handle), 0);
        EXPECT_TRUE(log.contains("Tried to release ship.tga that has a load count of 2.. not releasing\n"))
            << log.text();
    }
    EXPECT_TRUE(bm_is_valid(handle));
    EXPECT_EQ(bm_get_entry(handle)->load_count, 1);
    EXPECT_EQ(bm_release(handle), 1);
    EXPECT_FALSE(bm_is_valid(handle));
    EXPECT_EQ(bm_get_num_used_slots(), 0);

    // With the duplicate switch a second load takes a slot of its own.
    const int a = bm_load("ship");
    const int b = bm_load_duplicate("ship");
    EXPECT_NE(a, b);
    EXPECT_EQ(bm_get_entry(a)->load_count, 1);
    EXPECT_EQ(bm_get_entry(b)->load_count, 1);
    // The switch is off again after the call, so later plain loads go back to sharing.
    EXPECT_FALSE(bm_ignore_duplicates);
}

TEST_F(BmTest, LoadTakesTheFirstExtensionFoundAndCutsAGivenOne)
{
    ASSERT_NO_FATAL_FAILURE(put_data("order.tga", tga(2, 2, 24)));
    // The pcx and png hold text that is no image, so a load that picked either of them could not
    // succeed.
    ASSERT_NO_FATAL_FAILURE(put_data("order.pcx", "never read"));
    ASSERT_NO_FATAL_FAILURE(put_data("order.png", "never read"));
    const auto dds = imagewriters::dds_uncompressed(4, 4, 32, 1);
    ASSERT_NO_FATAL_FAILURE(put_data("pick.dds", imagewriters::dds_encode(dds, imagewriters::dds_payload(64))));
    ASSERT_NO_FATAL_FAILURE(put_data("pick.tga", tga(2, 2, 24)));
    ASSERT_NO_FATAL_FAILURE(start());

    kest::testing::LogLines log({});
    // The given extension is cut and the search starts over in the manager's own order, so asking
    // for the pcx yields the tga.
    const int order = bm_load("order.pcx");
    ASSERT_GE(order, 0);
    EXPECT_STREQ(bm_get_entry(order)->filename, "order.tga");
    EXPECT_EQ(bm_get_type(order), BM_TYPE_TGA);
    EXPECT_TRUE(log.contains("Someone passed an extension to bm_load for file 'order.pcx'\n")) << log.text();

    // The dds comes before the tga in the search, even when the caller names the tga.
    const int pick = bm_load("pick.tga");
    ASSERT_GE(pick, 0);
    const bitmap_slot_entry* entry = bm_get_entry(pick);
    EXPECT_STREQ(entry->filename, "pick.dds");
    EXPECT_EQ(entry->type, BM_TYPE_DDS);
    EXPECT_EQ(entry->comp_type, BM_TYPE_DDS);
    // 4 x 4 pixels of 4 bytes, the single level of the dds.
    EXPECT_EQ(entry->mem_taken, 64);
    EXPECT_EQ(entry->bm.true_bpp, 32);
    EXPECT_EQ(bm_get_num_mipmaps(pick), 1);
}

TEST_F(BmTest, NameLengthsAndMissingOrDamagedFiles)
{
    // 27 characters before the extension is the longest name that loads; the 28-character one
    // below fails with a warning.
    const std::string longest(27, 'n');
    ASSERT_NO_FATAL_FAILURE(put_data(longest + ".tga", tga(2, 2, 24)));
    ASSERT_NO_FATAL_FAILURE(put_data("broken.tga", "not an image at all"));
    Cmdline_noninteractive = true;
    ASSERT_NO_FATAL_FAILURE(start());

    EXPECT_GE(bm_load(longest.c_str()), 0);
    const int warnings = warning_count;
    EXPECT_EQ(bm_load((longest + "x").c_str()), -1);
    EXPECT_EQ(warning_count, warnings + 1);

    // Missing, empty and null names fail quietly: the warning count at the end still shows just
    // the overlong name.
    EXPECT_EQ(bm_load("missing"), -1);
    EXPECT_EQ(bm_load(""), -1);
    EXPECT_EQ(bm_load(static_cast<const char*>(nullptr)), -1);
    kest::testing::LogLines log({});
    EXPECT_EQ(bm_load("broken"), -1);
    EXPECT_TRUE(log.contains("tga: Couldn't open 'broken.tga'\n")) << log.text();
    // The slot of the longest name. The damaged file gave back whatever it took.
    EXPECT_EQ(bm_get_num_used_slots(), 1);
    EXPECT_EQ(warning_count, warnings + 1);
}

TEST_F(BmTest, MemoryAccountingAddsUp)
{
    ASSERT_NO_FATAL_FAILURE(put_data("mem.tga", tga(8, 4, 32)));
    ASSERT_NO_FATAL_FAILURE(start());
    // Taken after start(), so the sums below count this test's bitmaps alone.
    const std::size_t base = bm_texture_ram;
    std::vector<ubyte> pixels(16 * 8 * 4);

    const int user = bm_create_from_pixels(32, 16, 8, pixels.data());
    EXPECT_STREQ(bm_get_entry(user)->filename, "TMP16x8+32");
    // 16 x 8 pixels of 4 bytes make 512. The caller's pixels count at once, with no lock needed.
    EXPECT_EQ(bm_texture_ram, base + 512);
    EXPECT_EQ(rec().count("op_bm_on_create"), 1u);

    const int image = bm_load("mem");
    EXPECT_EQ(bm_get_entry(image)->mem_taken, 128);
    EXPECT_EQ(bm_texture_ram, base + 512); // a load reads the header only
    ASSERT_NE(bm_lock(image, 32, BMP_TEX_OTHER), nullptr);
    bm_release_lock(image);
    EXPECT_EQ(bm_get_entry(image)->data_size, 128u);
    // The lock adds the image's 8 x 4 x 4 = 128 bytes to the 512, and they stay counted after the
    // lock is given back.
    EXPECT_EQ(bm_texture_ram, base + 640);

    // Drops the pixels but keeps the slot and its load, so the handle stays good and can be locked
    // again.
    EXPECT_EQ(bm_unload_pixels(image), 1);
    EXPECT_EQ(bm_get_entry(image)->bm.data, nullptr);
    EXPECT_EQ(bm_get_entry(image)->load_count, 1);
    EXPECT_EQ(bm_texture_ram, base + 512);

    // Brings the pixels back so that the release has 128 bytes to subtract; otherwise the final
    // sum would prove nothing about it.
    ASSERT_NE(bm_lock(image, 32, BMP_TEX_OTHER), nullptr);
    bm_release_lock(image);
    EXPECT_EQ(bm_release(image), 1);
    EXPECT_EQ(bm_release(user), 1);
    EXPECT_EQ(bm_texture_ram, base);
}

TEST_F(BmTest, LockedBitmapsAreNeverReleased)
{
    ASSERT_NO_FATAL_FAILURE(put_data("held.tga", tga(2, 2, 32)));
    ASSERT_NO_FATAL_FAILURE(start());
    const int handle = bm_load("held");
    ASSERT_NE(bm_lock(handle, 32, BMP_TEX_OTHER), nullptr);
    const uint signature = bm_get_entry(handle)->signature;
    EXPECT_EQ(bm_release(handle), 0);
    // Force does not override a lock, since the holder still uses the data pointer.
    EXPECT_EQ(bm_release(handle, true), 0);
    EXPECT_EQ(bm_unload_pixels(handle), 0);
    EXPECT_EQ(bm_unload_fast(handle), 0);
    // The same signature shows the slot still holds the bitmap it held before the refused calls.
    EXPECT_EQ(bm_get_entry(handle)->signature, signature);
    EXPECT_NE(bm_get_entry(handle)->bm.data, nullptr);
    bm_release_lock(handle);
    // With the lock returned, one plain release is enough.
    EXPECT_EQ(bm_release(handle), 1);
}

TEST_F(BmTest, RenderTargetsAreMadeWithTheirFlagsAndNeedForceToGo)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Both are captured by reference in the hook below, so changing them between calls changes
    // what the back end answers.
    int levels = 1;
    bool refuse = false;
    // The recorder's own function is kept and called first, so the call is still logged for the
    // check on its flags.
    auto recorded = gr_screen.op_bm_make_render_target;
    gr_screen.op_bm_make_render_target = [&](int handle, int* w, int* h, int* bpp, int* mm, int flags) {
        recorded(handle, w, h, bpp, mm, flags);
        if ((flags & BMP_FLAG_CUBEMAP) != 0) {
            *h = *w; // cube faces are square
        }
        *mm = levels;
        return refuse ? 0 : 1;
    };

    struct Case {
        int w, h, flags, levels;
        BM_TYPE type;
        const char* name;
        uint size;
    };
    // The static target counts 64 x 32 x 4 = 8192 bytes and the dynamic one none. The cube map's
    // height becomes 256 to match its width, and its nine levels run from 256 down to 1: 262144 +
    // 87381 - 1 = 349524 bytes a face, times 6 faces is 2097144.
    const Case cases[] = {
        {64, 32, BMP_FLAG_RENDER_TARGET_STATIC, 1, BM_TYPE_RENDER_TARGET_STATIC, "RT_64x32+32", 64 * 32 * 4},
        {64, 32, BMP_FLAG_RENDER_TARGET_DYNAMIC, 1, BM_TYPE_RENDER_TARGET_DYNAMIC, "RT_64x32+32", 0},
        {256, 100, BMP_FLAG_RENDER_TARGET_STATIC | BMP_FLAG_CUBEMAP | BMP_FLAG_RENDER_TARGET_MIPMAP, 9,
            BM_TYPE_RENDER_TARGET_STATIC, "RT_256x256+32", (4 * 256 * 256 + 4 * 256 * 256 / 3 - 1) * 6},
    };
    for (const Case& c : cases) {
        levels = c.levels;
        const std::size_t before = bm_texture_ram;
        const int rt = bm_new_render_target(c.w, c.h, c.flags);
        ASSERT_GE(rt, 0);
        const bitmap_slot_entry* entry = bm_get_entry(rt);
        EXPECT_EQ(entry->type, c.type);
        EXPECT_EQ(bm_is_render_target(rt), c.type);
        EXPECT_STREQ(entry->filename, c.name);
        EXPECT_EQ(entry->bm.flags, c.flags);
        EXPECT_EQ(entry->bm.bpp, 32);
        EXPECT_EQ(entry->num_mipmaps, c.levels);
        EXPECT_EQ(entry->load_count, 0);
        EXPECT_EQ(entry->data_size, c.size);
        EXPECT_EQ(bm_texture_ram, before + c.size);
        // A static target gets memory for its pixels; a dynamic one has no data pointer.
        EXPECT_EQ(entry->bm.data != nullptr, c.size != 0);
        // Argument 5, counted from 0, is the flags parameter of the hook.
        EXPECT_EQ(rec().last("op_bm_make_render_target")->i(5), c.flags);

        kest::testing::LogLines log({"BmpMan"});
        // A target needs the forced release to go. The plain one refuses, and
        // bm_release_rendertarget returns true but leaves the slot valid.
        EXPECT_EQ(bm_release(rt), 0);
        EXPECT_TRUE(log.contains("Tried to release a render target!\n")) << log.text();
        EXPECT_TRUE(bm_release_rendertarget(rt));
        EXPECT_TRUE(bm_is_valid(rt));
        EXPECT_EQ(bm_release(rt, true), 1);
        EXPECT_EQ(bm_texture_ram, before);
    }

    // When the back end answers 0, the call returns -1 and must not leave a slot taken.
    refuse = true;
    EXPECT_EQ(bm_new_render_target(16, 16, 0), -1);
    EXPECT_EQ(bm_get_num_used_slots(), 0);
}

TEST_F(BmTest, UserBitmapsOfEightBitsMustBeAntiAliased)
{
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<ubyte> pixels(16);
    // Eight-bit pixels are accepted with BMP_AABITMAP; the same call without the flag ends in an
    // assertion.
    EXPECT_GE(bm_create_from_pixels(8, 4, 4, pixels.data(), BMP_AABITMAP), 0);
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(bm_create_from_pixels(8, 4, 4, pixels.data(), 0), os::dialogs::AssertException);
}

TEST_F(BmTest, PageInMarksCoverEveryFrame)
{
    ASSERT_NO_FATAL_FAILURE(put_data("still.tga", tga(2, 2, 24)));
    ASSERT_NO_FATAL_FAILURE(put_data("anim.ani", ani(ani_header(2, 2), flat_frames(3, 2, 2))));
    ASSERT_NO_FATAL_FAILURE(start());
    const int still = bm_load("still");
    const int first = bm_load_animation("anim");
    bm_mark_for_page_in(still);
    // Marking a middle frame marks the whole animation, so callers may pass any of its handles.
    bm_mark_for_page_in(first + 1);
    for (int handle : {still, first, first + 1, first + 2}) {
        const bitmap_slot_entry* entry = bm_get_entry(handle);
        EXPECT_EQ(entry->preloaded, 1);
        EXPECT_EQ(entry->preload_count, 1);
        EXPECT_EQ(entry->used_flags, BMP_TEX_OTHER);
    }
    // Covers as many frames as it is told, here first and first + 1, so the third keeps its
    // earlier mark.
    bm_page_in_frames(first, 2);
    EXPECT_EQ(bm_get_entry(first + 1)->preloaded, 2);
    EXPECT_EQ(bm_get_entry(first + 1)->used_flags, BMP_AABITMAP);
    EXPECT_EQ(bm_get_entry(first + 2)->preloaded, 1);
}

TEST_F(BmTest, LoadableNamesAndEitherKind)
{
    ASSERT_NO_FATAL_FAILURE(put_data("still.tga", tga(2, 2, 24)));
    ASSERT_NO_FATAL_FAILURE(put_data("anim.ani", ani(ani_header(2, 2, 20), flat_frames(3, 2, 2))));
    ASSERT_NO_FATAL_FAILURE(start());
    // "none" and "<None>" count as no bitmap at all, whatever files exist.
    EXPECT_FALSE(bm_is_loadable("none"));
    EXPECT_FALSE(bm_is_loadable("<None>"));
    EXPECT_FALSE(bm_is_loadable("missing"));
    EXPECT_TRUE(bm_is_loadable("still"));
    EXPECT_TRUE(bm_is_loadable("anim"));
    // Asking whether a name can be loaded takes no slot.
    EXPECT_EQ(bm_get_num_used_slots(), 0);

    // Started at -1 so that values left unwritten would show.
    int nframes = -1, fps = -1;
    const int a = bm_load_either("anim", &nframes, &fps);
    EXPECT_GE(a, 0);
    EXPECT_EQ(nframes, 3);
    EXPECT_EQ(fps, 20);
    // A still image must overwrite the 3 and 20 left by the animation; it reports one frame at 0
    // fps.
    const int s = bm_load_either("still", &nframes, &fps);
    EXPECT_GE(s, 0);
    EXPECT_EQ(nframes, 1);
    EXPECT_EQ(fps, 0);
}

TEST_F(BmTest, NamesWithAFolderAreNotFoundAndWarnedOnce)
{
    ASSERT_NO_FATAL_FAILURE(put_data("ship.tga", tga(2, 2, 24)));
    ASSERT_NO_FATAL_FAILURE(put_data("wake.ani", ani(ani_header(2, 2), flat_frames(2, 2, 2))));
    Cmdline_noninteractive = true;
    ASSERT_NO_FATAL_FAILURE(start());

    const int warnings = warning_count;
    // Both kinds of slash are covered, in names for a still and for an animation. Some spell out
    // where the file really lies and still must not find it.
    const char* const names[] = {"effects/ship", "maps\\ship", "effects/wake", "data\\effects\\wake"};
    for (const char* name : names) {
        EXPECT_EQ(bm_load(name), -1) << name;
        EXPECT_EQ(bm_load_animation(name), -1) << name;
        EXPECT_FALSE(bm_is_loadable(name)) << name;
    }
    // Twelve calls with four names give four warnings: one for each name, whichever function meets
    // it first.
    EXPECT_EQ(warning_count, warnings + 4);
    EXPECT_EQ(bm_get_num_used_slots(), 0);
    EXPECT_GE(bm_load("ship"), 0);
    EXPECT_GE(bm_load_animation("wake"), 0);

    Cmdline_noninteractive = false;
    kest::testing::ScopedExceptionMode exceptions;
    try {
        // A name not used above, because one that has already warned would stay quiet and nothing
        // would be thrown.
        bm_load("textures/hull");
        FAIL() << "no warning";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_NE(std::string(e.what()).find("'textures/hull'"), std::string::npos) << e.what();
    }
}

TEST_F(BmTest, UserBitmapsLargerThanASlotRecordsAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<ubyte> pixels(4);
    kest::testing::LogLines log({"BmpMan"});
    // A slot stores sides up to SHRT_MAX, 32767, so 40000 is refused as a width and, below, as a
    // height.
    EXPECT_EQ(bm_create_from_pixels(32, 40000, 1, pixels.data()), -1);
    EXPECT_EQ(bm_create_from_pixels(32, 1, 40000, pixels.data()), -1);
    EXPECT_TRUE(log.contains("TMP40000x1+32 is too large to load (40000x1).\n")) << log.text();
    EXPECT_EQ(bm_get_num_used_slots(), 0);

    // The largest side a slot stores still reads back as given.
    std::vector<ubyte> row(SHRT_MAX * 4);
    const int widest = bm_create_from_pixels(32, SHRT_MAX, 1, row.data());
    ASSERT_GE(widest, 0);
    int w = 0;
    bm_get_info(widest, &w);
    EXPECT_EQ(w, SHRT_MAX);
}

TEST_F(BmTest, ReloadPointsTheSlotAtAnotherFileUnderItsNewName)
{
    imagewriters::TgaImage grey;
    grey.width = 2;
    grey.height = 2;
    grey.bpp = 32;
    grey.top_down = true;
    // Sixteen equal bytes, unlike the rising pattern tga() writes, so the pixels read after the
    // reload show which file they came from.
    grey.pixels.assign(16, 200);
    ASSERT_NO_FATAL_FAILURE(put_data("first.tga", imagewriters::tga_encode(grey)));
    ASSERT_NO_FATAL_FAILURE(put_data("second.tga", tga(2, 2, 32)));
    ASSERT_NO_FATAL_FAILURE(start());

    const int handle = bm_load("first");
    ASSERT_GE(handle, 0);
    // The handle and its slot stay; the file name and the pixels behind them change.
    EXPECT_EQ(bm_reload(handle, "second.tga"), handle);
    EXPECT_STREQ(bm_get_entry(handle)->filename, "second.tga");
    const bitmap* bmp = bm_lock(handle, 32, BMP_TEX_OTHER);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(std::vector<ubyte>(bmp->data, bmp->data + 16), tga_pixels(2, 2, 32));

    {
        kest::testing::LogLines log({"BmpMan"});
        // Refused while locked, as the pointer in bmp would otherwise lose its pixels. The slot
        // keeps its name and its file.
        EXPECT_EQ(bm_reload(handle, "first.tga"), -1);
        EXPECT_TRUE(log.contains("Trying to reload a bitmap that is still locked. Filename: second.tga, ref_count: 1"))
            << log.text();
    }
    bm_release_lock(handle);
    // An empty name is refused too, and the loads below show the slot still goes by "second".
    EXPECT_EQ(bm_reload(handle, ""), -1);

    // Loads find the slot by its new name only.
    EXPECT_EQ(bm_load("second"), handle);
    // The old name no longer leads to the reloaded slot, so the file gets one of its own.
    const int first = bm_load("first");
    EXPECT_GE(first, 0);
    EXPECT_NE(first, handle);
    EXPECT_EQ(bm_release(first), 1);
    EXPECT_EQ(bm_release(handle), 0); // still loaded twice
    EXPECT_EQ(bm_release(handle), 1);
    // A released handle can't be reloaded, and trying takes no slot.
    EXPECT_EQ(bm_reload(handle, "first.tga"), -1);
    EXPECT_EQ(bm_get_num_used_slots(), 0);
}

TEST_F(BmTest, FastUnloadFreesThePixelsWithoutTheBackEnd)
{
    ASSERT_NO_FATAL_FAILURE(put_data("quick.tga", tga(4, 2, 32)));
    ASSERT_NO_FATAL_FAILURE(start());
    const std::size_t base = bm_texture_ram;
    const int handle = bm_load("quick");
    ASSERT_NE(bm_lock(handle, 32, BMP_TEX_OTHER), nullptr);
    bm_release_lock(handle);
    // 4 x 2 pixels of 4 bytes.
    EXPECT_EQ(bm_texture_ram, base + 32);
    // Cleared so that the count of freed textures covers the fast unload alone.
    rec().clear();

    kest::testing::LogLines log({"BmpMan"});
    EXPECT_EQ(bm_unload_fast(handle), 1);
    EXPECT_TRUE(log.contains("Fast-unloading quick.tga.  4x2x32\n")) << log.text();
    const bitmap_slot_entry* entry = bm_get_entry(handle);
    EXPECT_EQ(entry->bm.data, nullptr);
    // The memory count drops with the pixels, but the load count stays, so the slot remains in use
    // and the handle can be locked again.
    EXPECT_EQ(entry->data_size, 0u);
    EXPECT_EQ(entry->load_count, 1);
    EXPECT_EQ(bm_texture_ram, base);
    EXPECT_EQ(rec().count("op_bm_free_texture"), 0u);

    // The next lock reads the file again.
    const bitmap* bmp = bm_lock(handle, 32, BMP_TEX_OTHER);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(std::vector<ubyte>(bmp->data, bmp->data + 32), tga_pixels(4, 2, 32));
    bm_release_lock(handle);

    // Caller-owned and render-target pixels are not the manager's to drop.
    std::vector<ubyte> pixels(16);
    // The -1 sets these apart from a locked bitmap, for which the fast unload returns 0.
    EXPECT_EQ(bm_unload_fast(bm_create_from_pixels(32, 2, 2, pixels.data())), -1);
    EXPECT_EQ(bm_unload_fast(-1), -1);
}
