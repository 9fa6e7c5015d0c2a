/*
 * Checks the intelligence table and the tech room's lists, which share global state that the
 * fixtures reset around each test. The table tests write a species.tbl, read it into Intel_entries
 * and compare the entries, their flags and the logged messages. The list tests fill
 * Tech_weapon_list and Tech_intel_list, point Current_list at one of them and then scroll, unload,
 * close or wrap text. They use real fonts, sounds and images, so a move is recognised by its sound
 * and a release by the number of bitmap slots in use.
 */
#include "menuui/techmenu.h"

#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "graphics/generic/generic.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "weapon/weapon.h"

#include "fontwriter.h"
#include "gr_recorder_fonts.h"
#include "imagewriters.h"
#include "scroll_sounds_fixture.h"
#include "table_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Starts each test with no entries and the loaded flag down. The table is read only once, so a
// flag left up by an earlier test would make the next read do nothing.
class IntelTable : public kest::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        Intel_entries.clear();
        Intel_entries_loaded = false;
    }

    void TearDown() override
    {
        // One test resizes the weapon table to try the reset of the defaults; it must not leak
        // into other tests.
        Weapon_info.clear();
        TableTest::TearDown();
    }

    // Starts the game folder, reads the table and returns what the read logged. Files must be put
    // before this call, or be followed by a rescan as in the last table test.
    std::string read()
    {
        start();
        // A fatal failure inside start only returns from start, and ASSERT macros cannot be used
        // in a function that returns a value, so the state is checked by hand.
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        // The capture begins after the start, so messages of the start do not count as warnings of
        // the table.
        kest::testing::LogCapture log;
        intel_table_read();
        return log.text();
    }
};

const char* const Entry_template = "$Entry:\n$Name: %s\n$Anim: a\n$AlwaysInTechRoom: %d\n$Description:\ntext\n"
                                   "$end_multi_text\n";

// Everything but the name takes 81 characters with a one-digit flag, so the short names used here
// fit the buffer; snprintf would cut a much longer one.
std::string entry(const char* name, int always)
{
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), Entry_template, name, always);
    return buffer;
}

} // namespace

TEST_F(IntelTable, SampleEntriesLoadWithoutWarnings)
{
    put_sample_table("species.tbl");
    const std::string log = read();
    EXPECT_EQ(warnings_in(log), 0) << log;
    EXPECT_TRUE(Intel_entries_loaded);
    ASSERT_EQ(Intel_entries.size(), 3u);
    EXPECT_STREQ(Intel_entries[0].name, "Solari");
    EXPECT_STREQ(Intel_entries[0].anim_filename, "intel_solari");
    EXPECT_EQ(Intel_entries[0].flags, IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE);
    EXPECT_EQ(Intel_entries[2].flags, 0);
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // description without depending on the rest.
    EXPECT_EQ(Intel_entries[2].description.rfind("The Ghorr are the hostile raiders", 0), 0u);
    // The table spells the name with a capital, so the lookup ignores case; an unknown or null
    // name gives -1.
    EXPECT_EQ(intel_entry_lookup("ghorr"), 2);
    EXPECT_EQ(intel_entry_lookup(nullptr), -1);
    EXPECT_EQ(intel_entry_lookup("Nobody"), -1);
}

TEST_F(IntelTable, DuplicatesFlagsAndWhatEndsTheList)
{
    // Alpha's 7 shows that a value other than 1 also turns the entry on. ALPHA counts as a repeat
    // of Alpha and is dropped with one warning, and the line starting with # ends the list before
    // Gamma, which leaves Alpha and Beta.
    put_table("species.tbl", entry("Alpha", 7) + entry("ALPHA", 0) + entry("Beta", 0) + "#Something else\n" +
                                 entry("Gamma", 1));
    const std::string log = read();
    EXPECT_TRUE(contains(log, "Duplicate entry ALPHA in species.tbl!")) << log;
    EXPECT_EQ(warnings_in(log), 1) << log;
    ASSERT_EQ(Intel_entries.size(), 2u);
    EXPECT_EQ(Intel_entries[0].flags, IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE);
    EXPECT_EQ(Intel_entries[1].flags, 0);

    // Read once: a second call changes nothing.
    Intel_entries[1].flags = IIF_IN_TECH_DATABASE;
    intel_table_read();
    ASSERT_EQ(Intel_entries.size(), 2u);

    // The reset shows what is shown by default, for weapons too.
    Weapon_info.resize(2);
    Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Default_in_tech_database);
    Weapon_info[1].wi_flags.set(Weapon::Info_Flags::In_tech_database);
    // Each pair holds one item that is default but hidden and one that is shown but not default;
    // Beta was marked as shown above. The reset must turn the first on and the second off.
    Intel_entries[0].flags = IIF_DEFAULT_IN_TECH_DATABASE;
    tech_database_reset_defaults();
    EXPECT_EQ(Intel_entries[0].flags, IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE);
    EXPECT_EQ(Intel_entries[1].flags, 0);
    EXPECT_TRUE(Weapon_info[0].wi_flags[Weapon::Info_Flags::In_tech_database]);
    EXPECT_FALSE(Weapon_info[1].wi_flags[Weapon::Info_Flags::In_tech_database]);
}

TEST_F(IntelTable, AMissingFileOrEntryEndsTheReadUnloaded)
{
    // No species.tbl has been put yet, so this read fails on the missing file. It leaves the
    // loaded flag down, which is what allows the further reads in this test.
    std::string log = read();
    EXPECT_TRUE(contains(log, "TABLES: Unable to parse 'species.tbl'!")) << log;
    EXPECT_FALSE(Intel_entries_loaded);

    // A required token missing: the entries before it stay.
    put_table("species.tbl", entry("Alpha", 1) + "$Entry:\n$Name: Beta\n$AlwaysInTechRoom: 1\n");
    // The file was written after the start, so the file system has to look at its folders again to
    // find it.
    cfile_rescan_roots();
    kest::testing::LogCapture again;
    intel_table_read();
    log = again.text();
    EXPECT_TRUE(contains(log, "Missing required token: [$Anim:]")) << log;
    EXPECT_TRUE(contains(log, "TABLES: Unable to parse 'species.tbl'!")) << log;
    EXPECT_FALSE(Intel_entries_loaded);
    // Alpha was complete before the error and stays; the unfinished Beta is not counted.
    EXPECT_EQ(Intel_entries.size(), 1u);

    // A file that starts with anything else is an empty, loaded list.
    Intel_entries.clear();
    // Alpha was cleared just before, since a failed read keeps its entries and would spoil the
    // check for an empty list.
    put_table("species.tbl", "#Nothing here\n");
    cfile_rescan_roots();
    intel_table_read();
    EXPECT_TRUE(Intel_entries_loaded);
    EXPECT_TRUE(Intel_entries.empty());
}

// ---- The tech room screen's lists ----

namespace {

// Makes a font whose characters are all 8 pixels wide, so that only the height differs between the
// three fonts and line widths are easy to work out.
std::string techroom_font(int height)
{
    const auto bytes = fontwriter::serialise(fontwriter::fixed_width(8, height));
    return std::string(bytes.begin(), bytes.end());
}

std::string techroom_tga()
{
    imagewriters::TgaImage image;
    image.width = 2;
    image.height = 2;
    image.bpp = 32;
    image.top_down = true;
    // 2 by 2 pixels of 4 bytes each make 16 bytes.
    image.pixels.assign(16, 90);
    return imagewriters::tga_encode(image);
}

// The lists over a game folder with three fonts (16, 20 and 9 pixels high),
// the scroll sounds 9 and 10, an EFF animation "spin" and a picture "still",
// on the recording back end.
class TechRoomLists : public menuui_testing::ScrollSoundsTest {
protected:
    void SetUp() override
    {
        ScrollSoundsTest::SetUp();
        // The files go in before start_with_scroll_sounds, which starts the game over the folder
        // as it stands then.
        m_game.put("data/fonts/font01.vf", techroom_font(16));
        m_game.put("data/fonts/font02.vf", techroom_font(20));
        m_game.put("data/fonts/font03.vf", techroom_font(9));
        m_game.put("data/maps/spin.eff", "$Type: TGA\n$Frames: 3\n$FPS: 10\n");
        for (const char* frame : {"spin_0000.tga", "spin_0001.tga", "spin_0002.tga"}) {
            m_game.put(std::string("data/maps/") + frame, techroom_tga());
        }
        m_game.put("data/maps/still.tga", techroom_tga());
        ASSERT_NO_FATAL_FAILURE(start_with_scroll_sounds());

        m_recorder = std::make_unique<kest::testing::GrRecorderWithFonts>(1024, 768);
        // The scroll cases choose fonts by the indexes 0 to 2, so all three must have loaded.
        ASSERT_EQ(font::FontManager::fontCount(), 3);
        font::FontManager::setCurrentFontByIndex(0);
        m_res = gr_screen.res;
        // Counted once the fonts are loaded and before any picture is, so that slots_used is 0
        // when only the fonts hold slots.
        m_font_slots = bm_get_num_used_slots();
        reset_lists();
    }

    void TearDown() override
    {
        // Must come before the lists are cleared: the entries hold the handles, and without them
        // nothing could be released.
        techroom_unload_animations();
        reset_lists();
        // The scroll test switches the resolution, so the saved one is put back.
        gr_screen.res = m_res;
        m_recorder.reset();
        ScrollSoundsTest::TearDown();
    }

    // Brings the globals to the state of a closed screen: no list shown, -1 for no selection, and
    // no text or scroll position.
    static void reset_lists()
    {
        Tech_weapon_list.clear();
        Tech_intel_list.clear();
        Current_list = nullptr;
        Cur_entry = -1;
        Cur_entry_index = -1;
        Text_size = 0;
        Text_offset = 0;
        List_offset = 0;
    }

    // An entry with the animation streamed and the picture loaded.
    static tech_list_entry loaded_entry()
    {
        tech_list_entry e;
        generic_animation_init(&e.animation, "spin");
        // EXPECT is used because ASSERT cannot return from a function with a result; a failed load
        // is reported and the test goes on.
        EXPECT_EQ(generic_animation_load(&e.animation), 0);
        e.bitmap = bm_load("still");
        EXPECT_GE(e.bitmap, 0);
        return e;
    }

    // The bitmap slots in use besides the fonts' own.
    int slots_used() const { return bm_get_num_used_slots() - m_font_slots; }

private:
    std::unique_ptr<kest::testing::GrRecorderWithFonts> m_recorder;
    int m_res = GR_1024;
    int m_font_slots = 0;
};

} // namespace

TEST_F(TechRoomLists, ScrollingMovesByOneEntryUntilTheLastShowsAndBackToTheTop)
{
    struct scroll_case {
        const char* name;
        int res;
        int font;    // index: 16, 20 or 9 pixels high
        int entries; // -1: no list shown
        int moves;   // how far down the list can move
    };
    // The moves are the entries less those that fit, and never below 0: 13 entries with 11 fitting
    // give 2, 30 with 26 give 4. A smaller font or a higher resolution fits more.
    const scroll_case cases[] = {
        {"640, 16 pixels: 14 fit", GR_640, 0, 14, 0},
        {"640, 16 pixels: one more", GR_640, 0, 15, 1},
        {"640, 20 pixels: 11 fit", GR_640, 1, 13, 2},
        {"640, 9 pixels: 26 fit", GR_640, 2, 30, 4},
        {"1024, 20 pixels: 18 fit", GR_1024, 1, 19, 1},
        {"1024, 16 pixels: 23 fit", GR_1024, 0, 23, 0},
        {"an empty list", GR_640, 0, 0, 0},
        {"no list shown", GR_640, 0, -1, 0},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.name);
        gr_screen.res = c.res;
        font::FontManager::setCurrentFontByIndex(c.font);
        Tech_intel_list.clear();
        // The -1 for no list must not reach the conversion, where it would become a huge size.
        Tech_intel_list.resize(c.entries > 0 ? static_cast<std::size_t>(c.entries) : 0);
        // An empty list and no list at all are separate cases; both must answer a scroll with the
        // sound for a list that cannot move.
        Current_list = c.entries >= 0 ? &Tech_intel_list : nullptr;
        List_offset = 0;

        for (int i = 1; i <= c.moves; ++i) {
            techroom_list_scroll_down();
            EXPECT_EQ(sound_played(), 9);
            EXPECT_EQ(List_offset, i);
        }
        // One scroll beyond the last possible move must leave the offset alone.
        techroom_list_scroll_down();
        EXPECT_EQ(sound_played(), 10);
        EXPECT_EQ(List_offset, c.moves);

        // With no moves this starts at -1 and is skipped, leaving just the refused scroll up.
        for (int i = c.moves - 1; i >= 0; --i) {
            techroom_list_scroll_up();
            EXPECT_EQ(sound_played(), 9);
            EXPECT_EQ(List_offset, i);
        }
        techroom_list_scroll_up();
        EXPECT_EQ(sound_played(), 10);
        EXPECT_EQ(List_offset, 0);
    }
}

TEST_F(TechRoomLists, UnloadingGivesBackEveryAnimationAndPictureOfBothLists)
{
    Tech_weapon_list.push_back(loaded_entry());
    Tech_weapon_list.emplace_back(); // nothing loaded
    Tech_intel_list.push_back(loaded_entry());
    Tech_intel_list.emplace_back();
    Tech_intel_list.back().bitmap = bm_load("still"); // the picture alone
    // Makes sure something was really loaded; otherwise the check for 0 slots would pass without
    // any release.
    ASSERT_GT(slots_used(), 0);

    techroom_unload_animations();
    EXPECT_EQ(slots_used(), 0);
    for (const std::vector<tech_list_entry>* list : {&Tech_weapon_list, &Tech_intel_list}) {
        for (const tech_list_entry& e : *list) {
            // The handles go back to their empty values, so the second unload below finds nothing
            // to release twice.
            EXPECT_EQ(e.bitmap, -1);
            EXPECT_EQ(e.animation.num_frames, 0);
            EXPECT_EQ(e.animation.first_frame, -1);
        }
    }
    // Again with nothing loaded: nothing to give back.
    techroom_unload_animations();
    EXPECT_EQ(slots_used(), 0);
    // Only the images go; the entries stay in their lists.
    EXPECT_EQ(Tech_weapon_list.size(), 2u);
    EXPECT_EQ(Tech_intel_list.size(), 2u);
}

TEST_F(TechRoomLists, ClosingClearsTheSelectionOfAnEmptyListAndKeepsAnyOther)
{
    // Sets values that differ from the cleared ones, so that both keeping and clearing can be
    // seen.
    const auto select = [] {
        Cur_entry = 1;
        Cur_entry_index = 4;
        Text_size = 6;
        Text_offset = 2;
    };

    // A list with entries keeps its selection, but its pictures go.
    Tech_weapon_list.push_back(loaded_entry());
    Tech_weapon_list.push_back(loaded_entry());
    Current_list = &Tech_weapon_list;
    select();
    techroom_close_lists();
    EXPECT_EQ(slots_used(), 0);
    EXPECT_EQ(Cur_entry, 1);
    EXPECT_EQ(Cur_entry_index, 4);
    EXPECT_EQ(Text_size, 6);
    EXPECT_EQ(Text_offset, 2);

    // Covers an empty list and no list. The cast gives both elements of the braces the same type,
    // which the loop needs to deduce it.
    for (std::vector<tech_list_entry>* shown : {&Tech_intel_list, static_cast<std::vector<tech_list_entry>*>(nullptr)}) {
        // A new loaded entry each round gives the close something to release from the list that is
        // not shown.
        Tech_weapon_list.push_back(loaded_entry());
        Current_list = shown;
        select();
        techroom_close_lists();
        EXPECT_EQ(slots_used(), 0) << "the other tab's pictures go too";
        EXPECT_EQ(Cur_entry, -1);
        EXPECT_EQ(Cur_entry_index, -1);
        EXPECT_EQ(Text_size, 0);
        EXPECT_EQ(Text_offset, 0);
    }
}

TEST_F(TechRoomLists, TheDescriptionWrapsToTheWidthInTheCurrentFont)
{
    // Every character of the fonts is 8 pixels wide; a line stays below the width.
    std::string long_text;
    // 200 lines are more than the 150 that are kept, so the limit is reached.
    for (int i = 0; i < 200; ++i) {
        long_text += "line\n";
    }
    struct wrap_case {
        const char* name;
        const char* text;
        int width;
        std::vector<std::string> lines;
        int size;
    };
    // At a width of 40, "aaaa" takes 32 pixels and fits, while "aaaa bbbb" would take 72 and
    // breaks at the blank. At 200 the whole text of 12 characters takes 96 and stays on one line.
    const wrap_case cases[] = {
        {"no text", nullptr, 100, {}, 0},
        {"breaks at the blank that fits", "aaaa bbbb cc", 40, {"aaaa", "bbbb", "cc"}, 3},
        {"the same text on a wide line", "aaaa bbbb cc", 200, {"aaaa bbbb cc"}, 1},
        {"newlines end lines", "one\ntwo", 200, {"one", "two"}, 2},
        {"at most 150 lines, all kept", long_text.c_str(), 200, {"line"}, MAX_TEXT_LINES},
    };
    for (const wrap_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stale values show that the call resets both, even when there is no text.
        Text_size = 9;
        Text_offset = 7;
        techroom_wrap_description(c.text, c.width);
        EXPECT_EQ(Text_offset, 0);
        // Stops the test on a wrong count, because the loop below reads that many lines.
        ASSERT_EQ(Text_size, c.size);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // A line is compared by its start and its stored length, so it need not end in a null.
            EXPECT_EQ(std::string(Text_lines[i], static_cast<std::size_t>(Text_line_size[i])), c.lines[i]);
        }
    }
    // Relies on the long text being the last case: its lines are still in place after the loop,
    // and the 150th must be a whole one.
    EXPECT_EQ(std::string(Text_lines[MAX_TEXT_LINES - 1], 4), "line");
}
