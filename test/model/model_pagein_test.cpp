/*
 * Loads a box whose map finds a base and a glow texture and whose glow bank names a third bitmap,
 * then marks the model for page-in. The three handles are taken from the loaded model, and the
 * preload count of each has to go from 0 to 1.
 */
#include "model_fixture.h"

#include "bmpman/bmpman.h"

using model_testing::ModelTest;

TEST_F(ModelTest, TexturesAndGlowBitmapsAreMarkedForLoadingWithTheLevel)
{
    modelwriter::Model model = model_testing::box_model();
    model.textures = {"Box"};
    modelwriter::GlowBank glow;
    glow.properties = "$glow_texture=flare";
    glow.points = {{{0, 0, 0}, {0, 0, 1}, 1}};
    model.glow_banks = {glow};
    ASSERT_NO_FATAL_FAILURE(put_model("box.pof", model));
    ASSERT_NO_FATAL_FAILURE(put_texture("box"));
    ASSERT_NO_FATAL_FAILURE(put("data/maps/box-glow.png", modelwriter::solid_png({1, 2, 3})));
    ASSERT_NO_FATAL_FAILURE(put("data/maps/flare.png", modelwriter::solid_png({4, 5, 6})));
    ASSERT_NO_FATAL_FAILURE(start());

    const int id = model_load_file("box.pof");
    const polygon_model* pm = model_get_by_id(id);
    ASSERT_NE(pm, nullptr);
    const int bitmaps[] = {pm->texture_maps[0].textures[TM_BASE].texture, pm->texture_maps[0].textures[TM_GLOW].texture,
                           pm->glow_point_banks[0].bitmap};
    // The counts are checked before the marking too, as loading the model opens these bitmaps but
    // must not mark them itself.
    for (int handle : bitmaps) {
        ASSERT_GE(handle, 0);
        EXPECT_EQ(bm_get_entry(handle)->preload_count, 0);
    }

    model_mark_textures_for_page_in(id);
    for (int handle : bitmaps) {
        EXPECT_EQ(bm_get_entry(handle)->preload_count, 1);
        EXPECT_NE(bm_get_entry(handle)->preloaded, 0);
    }

    // A model that did not load marks nothing.
    model_mark_textures_for_page_in(-1);
    EXPECT_EQ(warnings(), 0);
}
