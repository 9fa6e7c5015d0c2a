#include "bmpman/bmpman.h"

std::vector<std::unique_ptr<bitmap_block>> bm_blocks;
bool bm_inited = false;

int bm_make_handle(int block, int index)
{
    Assertion(block >= 0, "Negative block values are not allowed!");
    Assertion(index >= 0, "Negative index values are not allowed!");
    return (block << 16) | (index & 0xFFFF);
}

bitmap_slot* bm_get_slot(int handle)
{
    Assertion(handle >= 0, "Invalid handle %d passed to bm_get_slot!", handle);
    const int block = handle >> 16;
    const int index = handle & 0xFFFF;
    Assertion(block < static_cast<int>(bm_blocks.size()), "Bitmap handle %d has an invalid block number %d!", handle,
        block);
    Assertion(index < BM_BLOCK_SIZE, "Bitmap handle %d has an invalid block index %d!", handle, index);
    return &(*bm_blocks[block])[index];
}

bitmap_slot_entry* bm_get_entry(int handle)
{
    return &bm_get_slot(handle)->entry;
}

bool bm_is_valid(int handle)
{
    if (!bm_inited || handle < 0) {
        return false;
    }
    // Handles can arrive from data and scripts: check the block here in both
    // builds rather than relying on the slot lookup's assertions.
    if ((handle >> 16) >= static_cast<int>(bm_blocks.size())) {
        return false;
    }
    return bm_get_entry(handle)->handle == handle;
}

bool bm_has_alpha_channel(int handle)
{
    if (!bm_is_valid(handle)) {
        return false;
    }
    const bitmap_slot_entry* entry = bm_get_entry(handle);
    return entry->type != BM_TYPE_PCX && entry->bm.true_bpp == 32;
}
