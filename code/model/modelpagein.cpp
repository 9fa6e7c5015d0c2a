/*
 * Marks the bitmaps of a model's texture slots and glow point banks for page-in, and does nothing
 * for a negative or unknown model number.
 */
#include "model/model.h"

#include "bmpman/bmpman.h"

void model_mark_textures_for_page_in(int model_num)
{
    // Negative numbers are turned away here, before the model lookup.
    if (model_num < 0) {
        return;
    }
    polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr) {
        return;
    }
    for (int i = 0; i < pm->n_textures; ++i) {
        for (const texture_slot& slot : pm->texture_maps[i].textures) {
            bm_mark_for_page_in(slot.texture);
        }
    }
    for (const glow_point_bank& bank : pm->glow_point_banks) {
        bm_mark_for_page_in(bank.bitmap);
        // Without a nebula variant the bank uses its own bitmap there too.
        if (bank.nebula_bitmap != bank.bitmap) {
            bm_mark_for_page_in(bank.nebula_bitmap);
        }
    }
}
