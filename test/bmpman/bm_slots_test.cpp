/*
 * These tests check how bitmap slots are handed out, described and given back. Slots come in
 * blocks of BM_BLOCK_SIZE, and a handle carries the block number above the low 16 bits and the
 * slot within the block below them. Several tests fill or thin out the first block to force a
 * second one, while others load stills and animations and query them by handle. The console test
 * runs commands through run_command and reads their text from dc_buffer, or their drawing from the
 * recorded rectangles.
 */
#include "bm_fixture.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using bm_testing::BmTest;

namespace {

// Runs a console command with the arguments after its name and returns what
// it printed.
std::string run_command(const char* line)
{
    dc_buffer.clear();
    // Leaves one empty line in the buffer for the command's output to start on.
    dc_buffer.emplace_back();
    const char* space = std::strchr(line, ' ');
    const std::string name = space != nullptr ? std::string(line, space) : std::string(line);
    console_command* command = console_find_command(name.c_str());
    // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a value,
    // so the null check below has to stop the call.
    EXPECT_NE(command, nullptr) << name;
    if (command == nullptr) {
        return {};
    }
    // The command reads its arguments through Cp. It points at the space after the name, or at the
    // terminating zero when there are no arguments, so it is never null while the command runs.
    Cp = space != nullptr ? space : line + std::strlen(line);
    command->func();
    Cp = nullptr;
    std::string out;
    for (const auto& l : dc_buffer) {
        out += l + "\n";
    }
    return out;
}

} // namespace

TEST_F(BmTest, The4097thImageLandsInTheSecondBlock)
{
    ASSERT_NO_FATAL_FAILURE(put_data("last.tga", tga(2, 2, 32)));
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<ubyte> pixels(4 * 4 * 4);
    for (int i = 0; i < BM_BLOCK_SIZE; ++i) {
        // In block 0 the handle equals the slot number. All these bitmaps share one pixel buffer.
        ASSERT_EQ(bm_create_from_pixels(32, 4, 4, pixels.data()), i);
    }
    EXPECT_EQ(bm_get_num_slots(), BM_BLOCK_SIZE);
    // Forgets the calls made for the first block, so the count at the end covers the second block
    // alone.
    rec().clear();

    const int handle = bm_load("last");
    // Block 1, slot 0: 1 << 16 = 65536, not 4096. Handles are not consecutive across blocks.
    EXPECT_EQ(handle, 65536);
    EXPECT_EQ(handle, bm_make_handle(1, 0));
    EXPECT_EQ(bm_get_slot(handle), &(*bm_blocks[1])[0]);
    EXPECT_EQ(bm_get_num_slots(), 2 * BM_BLOCK_SIZE);
    EXPECT_EQ(bm_get_num_used_slots(), BM_BLOCK_SIZE + 1);
    // The back end attached its record to every slot of the new block.
    EXPECT_EQ(rec().count("op_bm_init_slot"), static_cast<std::size_t>(BM_BLOCK_SIZE));
}

TEST_F(BmTest, RunsOfFreeSlotsStayInsideOneBlock)
{
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<ubyte> pixels(4);
    for (int i = 0; i < BM_BLOCK_SIZE; ++i) {
        bm_create_from_pixels(32, 1, 1, pixels.data());
    }
    // Every other slot freed: many free slots, no two of them adjacent.
    for (int i = 0; i < BM_BLOCK_SIZE; i += 2) {
        ASSERT_EQ(bm_release(i), 1);
    }
    EXPECT_EQ(bm_find_free_slots(1), 0);
    // No two neighbours are free in block 0, so a run of two adds a new block and starts there,
    // although 2048 single slots are free.
    EXPECT_EQ(bm_find_free_slots(2), 65536);
    EXPECT_EQ(bm_get_num_slots(), 2 * BM_BLOCK_SIZE);
    EXPECT_EQ(bm_find_free_slots(0), -1);

    // Makes a failed assertion arrive as an exception that the test can catch.
    kest::testing::ScopedExceptionMode exceptions;
    EXPECT_THROW(bm_find_free_slots(BM_BLOCK_SIZE), os::dialogs::AssertException);
}

TEST_F(BmTest, InfoOfNothingOfStillImagesAndOfAnimationFrames)
{
    ASSERT_NO_FATAL_FAILURE(put_data("still.tga", tga(6, 3, 24)));
    ASSERT_NO_FATAL_FAILURE(put_data("spin.ani", ani(ani_header(5, 2, 12), flat_frames(4, 5, 2))));
    ASSERT_NO_FATAL_FAILURE(start());

    // Nonzero start values show that the call for an invalid handle really writes zeros.
    int w = 9, h = 9, nframes = 9, fps = 9;
    EXPECT_EQ(bm_get_info(-1, &w, &h, nullptr, &nframes, &fps), -1);
    EXPECT_EQ(w + h + nframes + fps, 0);

    const int still = bm_load("still");
    EXPECT_EQ(bm_get_info(still, &w, &h, nullptr, &nframes, &fps), still);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(nframes, 1);
    EXPECT_EQ(fps, 0);

    const int first = bm_load_animation("spin");
    ASSERT_GE(first, 0);
    // Any frame may be passed; the answer is the handle of the first frame, not the one given.
    EXPECT_EQ(bm_get_info(first + 2, &w, &h, nullptr, &nframes, &fps), first);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(nframes, 4);
    EXPECT_EQ(fps, 12);
}

TEST_F(BmTest, ArrayIndexFollowsUniformFrames)
{
    ASSERT_NO_FATAL_FAILURE(put_data("uniform.ani", ani(ani_header(4, 4), flat_frames(5, 4, 4))));
    ASSERT_NO_FATAL_FAILURE(put_data("mixed.eff", "$Type: tga\n$Frames: 5\n"));
    for (int i = 0; i < 5; ++i) {
        // Frame 1 is 8x8 among 4x4 frames, which is enough to keep the animation from being a
        // texture array.
        const int side = i == 1 ? 8 : 4;
        ASSERT_NO_FATAL_FAILURE(put_data("mixed_000" + std::to_string(i) + ".tga", tga(side, side, 32)));
    }
    Cmdline_noninteractive = true; // the size warning is logged, not shown
    ASSERT_NO_FATAL_FAILURE(start());

    const int uniform = bm_load_animation("uniform");
    int count = 0;
    EXPECT_EQ(bm_get_array_index(uniform + 3), 3);
    EXPECT_EQ(bm_get_base_frame(uniform + 3, &count), uniform);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(bm_is_texture_array(uniform), 1);

    const int mixed = bm_load_animation("mixed");
    ASSERT_GE(mixed, 0);
    EXPECT_EQ(bm_is_texture_array(mixed), 0);
    EXPECT_EQ(bm_get_array_index(mixed + 3), 0);
    // Without uniform frames each one stands alone: it is its own base, with index 0 and a count
    // of 1.
    EXPECT_EQ(bm_get_base_frame(mixed + 3, &count), mixed + 3);
    EXPECT_EQ(count, 1);

    EXPECT_EQ(bm_get_base_frame(-1, &count), -1);
    EXPECT_EQ(count, 0);
}

TEST_F(BmTest, ReleasedSlotsAreMarkedAndTheirHandlesDie)
{
    ASSERT_NO_FATAL_FAILURE(put_data("gone.tga", tga(2, 2, 24)));
    ASSERT_NO_FATAL_FAILURE(start());
    const int handle = bm_load("gone");
    ASSERT_TRUE(bm_is_valid(handle));
    ASSERT_EQ(bm_release(handle), 1);

    // The entry can still be reached through the dead handle, which lets the test read the marks
    // left by the release.
    const bitmap_slot_entry* entry = bm_get_entry(handle);
    EXPECT_FALSE(bm_is_valid(handle));
    EXPECT_EQ(entry->handle, -1);
    EXPECT_EQ(entry->type, BM_TYPE_NONE);
    EXPECT_STREQ(entry->filename, "IVE_BEEN_RELEASED!");
    EXPECT_EQ(entry->signature, 0xDEADBEEFu);
    EXPECT_EQ(entry->ref_count, -1);
    EXPECT_EQ(entry->info.ani.first_frame, -1);
    // Starts non-empty to show that a failed lookup clears the name.
    char name[BM_FILENAME_LEN] = "x";
    EXPECT_FALSE(bm_get_filename(handle, name));
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(bm_is_valid(0x7FFF0000)); // a block that does not exist
    EXPECT_EQ(rec().last("op_bm_free_texture")->i(1), 1);
}

TEST_F(BmTest, ConsoleCommandsReportAndChangeTheManager)
{
    ASSERT_NO_FATAL_FAILURE(put_data("a.tga", tga(2, 2, 24)));
    ASSERT_NO_FATAL_FAILURE(put_data("b.ani", ani(ani_header(2, 2), flat_frames(3, 2, 2))));
    ASSERT_NO_FATAL_FAILURE(start());
    bm_load("a");
    bm_load_animation("b");

    EXPECT_NE(run_command("bmpman ram 2").find("BmpMan limited to 2, MB's"), std::string::npos);
    // The argument is in megabytes and the stored limit in bytes. The limit lasts between
    // commands: the next one reports it, and ram 0 lifts it.
    EXPECT_EQ(bm_max_ram, 2u * 1024 * 1024);
    EXPECT_NE(run_command("bmpman ?").find("Max RAM allowed: 2.0 MB"), std::string::npos);
    EXPECT_NE(run_command("bmpman ram 0").find("!!BmpMan memory is unlimited!!"), std::string::npos);
    EXPECT_NE(run_command("bmpman status").find("No RAM limit"), std::string::npos);
    EXPECT_NE(run_command("bmpman").find("<BmpMan> No argument given"), std::string::npos);

    const std::string used = run_command("bm_used");
    EXPECT_NE(used.find("     1, TGA"), std::string::npos) << used;
    EXPECT_NE(used.find("     3, ANI"), std::string::npos) << used;
    // Every animation frame takes a slot of its own, so one TGA and three ANI frames make 4.
    EXPECT_NE(used.find("     4/4096, Total"), std::string::npos) << used;

    rects.clear();
    run_command("bm_frag"); // without a keyboard the wait for a key ends at once
    // One rectangle is drawn per slot, used or free. Slots 0 to 4 here are the TGA, three ANI
    // frames and the first free one.
    ASSERT_EQ(rects.size(), static_cast<std::size_t>(BM_BLOCK_SIZE));
    EXPECT_EQ(rects[0].x, 2);
    EXPECT_EQ(rects[0].g, 255); // TGA
    EXPECT_EQ(rects[1].b, 255); // ANI
    EXPECT_EQ(rects[4].r, 128); // free
    // Columns are 8 pixels apart and start at 2, so slot 78 lands at x = 626 and slot 79 begins
    // the next row.
    EXPECT_EQ(rects[78].x, 78 * 8 + 2); // the last that fits in 640 pixels
    EXPECT_EQ(rects[79].x, 2);
    EXPECT_EQ(rects[79].y, 10);
    EXPECT_EQ(rec().count("op_present_frame"), 1u);
}
