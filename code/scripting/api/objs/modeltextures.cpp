// The members of the scripts' model textures handle: every texture slot of a
// model, 8 per texture map, by index from 1 or by the file name of the bitmap
// a slot shows. Assigning through it changes the model for all its users.
#include "scripting/ade_args.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/texture.h"

#include "bmpman/bmpman.h"
#include "model/model.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

int texture_map_count(const polygon_model* pm)
{
    return std::min(std::max(pm->n_textures, 0), MAX_MODEL_TEXTURES);
}

int push_texture(lua_State* L, int bitmap)
{
    return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(bitmap)));
}

// The part of a file name before its last '.'.
std::size_t base_length(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr ? static_cast<std::size_t>(dot - name) : std::strlen(name);
}

bool same_base_name(const char* a, const char* b)
{
    const std::size_t length = base_length(a);
    return length == base_length(b) && strnicmp_ascii(a, b, length) == 0;
}

bool all_digits(const char* key)
{
    for (const char* c = key; *c != '\0'; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c))) {
            return false;
        }
    }
    return true;
}

// The slot (map * 8 + type) a key names, -1 for none. An all-digit key (the
// empty one too) is an index from 1; any other key a file name, whose match
// in a later map replaces one in an earlier map.
int texture_slot_of_key(const polygon_model* pm, const char* key)
{
    const int slots = texture_map_count(pm) * TM_NUM_TYPES;
    if (all_digits(key)) {
        // Digits past what any model holds are out of range however many.
        int value = 0;
        for (const char* c = key; *c != '\0' && value <= slots; ++c) {
            value = value * 10 + (*c - '0');
        }
        const int index = value - 1;
        return index >= 0 && index < slots ? index : -1;
    }
    int found = -1;
    for (int map = 0; map < texture_map_count(pm); ++map) {
        for (int type = 0; type < TM_NUM_TYPES; ++type) {
            const int bitmap = pm->texture_maps[map].textures[type].texture;
            char filename[BM_FILENAME_LEN] = {};
            if (bm_is_valid(bitmap)) {
                bm_get_filename(bitmap, filename);
            }
            if (same_base_name(filename, key)) {
                found = map * TM_NUM_TYPES + type;
                break;
            }
        }
    }
    return found;
}

int modeltextures_len(lua_State* L)
{
    model_h model;
    if (!ade_args_read(L, "o", l_ModelTextures().value_target(&model)) || !model.is_valid()) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", texture_map_count(model.get()) * TM_NUM_TYPES);
}

int modeltextures_indexer(lua_State* L)
{
    model_h model;
    const char* key = nullptr;
    // Read in place: a copy of the payload would release the bitmap when it
    // went out of scope.
    texture_handle* new_texture = nullptr;
    if (!ade_args_read(L, "os|o", l_ModelTextures().value_target(&model), &key,
            l_Texture().pointer_target(&new_texture)) ||
        !model.is_valid() || key == nullptr) {
        return push_texture(L, -1);
    }
    polygon_model* pm = model.get();
    const int index = texture_slot_of_key(pm, key);
    if (index < 0) {
        return push_texture(L, -1);
    }
    texture_slot& slot = pm->texture_maps[index / TM_NUM_TYPES].textures[index % TM_NUM_TYPES];
    if (ade_setting(L) && new_texture != nullptr) {
        // -1 empties the slot; a handle of no live bitmap leaves it.
        slot.set_texture(new_texture->handle);
    }
    return push_texture(L, slot.texture);
}

int modeltextures_is_valid(lua_State* L)
{
    model_h model;
    if (!ade_args_read(L, "o", l_ModelTextures().value_target(&model))) {
        return 0;
    }
    return ade_args_push(L, "b", model.is_valid());
}

const ade_function_registrar Modeltextures_len("__len", &modeltextures_len, l_ModelTextures(), nullptr,
    "Number of textures on model", "number", "Number of model textures");
const ade_indexer_registrar Modeltextures_indexer(&modeltextures_indexer, l_ModelTextures(), "texture",
    "number Index/string TextureName", "texture",
    "Model textures, or invalid modeltextures handle if model handle is invalid");
const ade_function_registrar Modeltextures_is_valid("isValid", &modeltextures_is_valid, l_ModelTextures(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

} // namespace
