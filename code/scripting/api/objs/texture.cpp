#include "scripting/api/objs/texture.h"

#include "bmpman/bmpman.h"

texture_handle::~texture_handle()
{
    if (isValid() && bm_get_entry(handle)->load_count < 1) {
        bm_release(handle, false);
    }
}

bool texture_handle::isValid() const
{
    // Checks the manager, the sign and the block before the slot is read.
    return bm_is_valid(handle);
}

const ade_obj<texture_handle>& l_Texture()
{
    static const ade_obj<texture_handle> type("texture", "Texture handle");
    return type;
}

namespace {

struct texture_type_registration {
    texture_type_registration() { l_Texture(); }
} Texture_type_registration;

} // namespace
