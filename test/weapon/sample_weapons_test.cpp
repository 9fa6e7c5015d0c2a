// The sample game's weapon classes: every bitmap their tables name is in the
// sample data and loads.
#include "game_harness.h"

#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using kest::testing::GameHarness;

TEST(SampleWeapons, EveryBitmapTheTablesNameLoads)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    game.read_new_log();

    int named = 0;
    for (int i = 0; i < weapon_info_size(); ++i) {
        weapon_info& wi = Weapon_info[i];
        weapon_load_bitmaps(i);
        // Each named image: its name and the bitmap it loaded (-1 none).
        std::vector<std::pair<const char*, int>> images = {
            {wi.laser_bitmap.filename, wi.laser_bitmap.first_frame},
            {wi.laser_glow_bitmap.filename, wi.laser_glow_bitmap.first_frame},
            {wi.trail_info.texture.filename, wi.trail_info.texture.bitmap_id},
            {wi.beam_info.beam_glow.filename, wi.beam_info.beam_glow.first_frame},
            {wi.beam_info.beam_particle_ani.filename, wi.beam_info.beam_particle_ani.first_frame}};
        for (int s = 0; s < wi.beam_info.beam_num_sections && s < MAX_BEAM_SECTIONS; ++s) {
            images.emplace_back(wi.beam_info.sections[s].texture.filename, wi.beam_info.sections[s].texture.first_frame);
        }
        for (const auto& image : images) {
            if (image.first[0] == '\0') {
                continue;
            }
            ++named;
            EXPECT_GE(image.second, 0) << wi.name << ": " << image.first;
        }
    }
    // The sample tables' lasers, glows, missiles, trail and beam.
    EXPECT_GE(named, 19);
    EXPECT_EQ(game.read_new_log().find("Could not find"), std::string::npos);
}
