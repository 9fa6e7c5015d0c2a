/*
 * Gives scripts a ship's textures as one flat array, in which a map's slot has the index map *
 * TM_NUM_TYPES + slot, counted from 1 on the script side. A key, be it a file name or a number, is
 * first turned into such an index, which then serves for both reading and assigning. Reads prefer
 * the ship's replacement_textures entry and fall back to the model of the ship's class.
 * Assignments write to the ship's table and leave the model, which other ships may share, as it
 * is. In the table -1 stands for no replacement.
 */
#include "scripting/api/objs/shiptextures.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/texture.h"

#include "bmpman/bmpman.h"
#include "model/model.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A replacement table covers every slot of every map a model may have.
constexpr int Replacement_count = MAX_MODEL_TEXTURES * TM_NUM_TYPES;

} // namespace

// The type is built on the first call, so the registrars at the end can use it while static
// objects are still being constructed.
const ade_obj<object_handle>& l_ShipTextures()
{
    static const ade_obj<object_handle> type("shiptextures", "Ship textures handle");
    return type;
}

// Neither ship number is checked here; both must be valid indices into Ships.
bool ship_textures_copy(int dest_shipnum, int source_shipnum)
{
    const std::vector<int>& source = Ships[source_shipnum].replacement_textures;
    // Copying a ship onto itself needs no work and just reports whether it has a table.
    if (source.empty() || dest_shipnum == source_shipnum) {
        return !source.empty();
    }
    std::vector<int>& dest = Ships[dest_shipnum].replacement_textures;
    dest.assign(source.begin(), source.end());
    // Pads a shorter source table with -1, so that each index the indexer can produce has an entry
    // in the copy.
    dest.resize(Replacement_count, -1);
    return true;
}

namespace {

// The class model of the handle's ship; null when it has none.
polygon_model* ship_model(const object_handle& handle)
{
    // The handle is followed without a check, so callers test it with object_handle_is_valid
    // first.
    const ship& shipp = Ships[handle.objp->instance];
    if (shipp.ship_info_index < 0 || shipp.ship_info_index >= static_cast<int>(Ship_info.size())) {
        return nullptr;
    }
    return model_get_by_id(Ship_info[static_cast<std::size_t>(shipp.ship_info_index)].model_num);
}

// Whether two file names are the same without their extensions and case.
bool same_base_name(const char* a, const char* b)
{
    // The extension starts at the last dot: "hull.dds" and "HULL.png" both have a base length of 4
    // and match, while "hull.v2.dds" keeps "hull.v2".
    const char* dot_a = std::strrchr(a, '.');
    const char* dot_b = std::strrchr(b, '.');
    const std::size_t length_a = dot_a != nullptr ? static_cast<std::size_t>(dot_a - a) : std::strlen(a);
    const std::size_t length_b = dot_b != nullptr ? static_cast<std::size_t>(dot_b - b) : std::strlen(b);
    // Comparing the lengths first keeps "hull" from matching "hull2" on its first four characters.
    return length_a == length_b && strnicmp_ascii(a, b, length_a) == 0;
}

// The array index (from 0) the key names: a replacement's file name, then a
// model texture's, then a number from 1; -1 when none.
int texture_index_of_key(const ship& shipp, const polygon_model* pm, const char* key)
{
    // Replacements are searched before the model, so a name found in both picks the replacement's
    // slot.
    if (!shipp.replacement_textures.empty()) {
        for (std::size_t i = 0; i < shipp.replacement_textures.size(); ++i) {
            const int bitmap = shipp.replacement_textures[i];
            char filename[BM_FILENAME_LEN] = {};
            if (bm_is_valid(bitmap)) {
                bm_get_filename(bitmap, filename);
            }
            if (same_base_name(filename, key)) {
                return static_cast<int>(i);
            }
        }
    }
    if (pm != nullptr) {
        // The second bound keeps the index below Replacement_count. With 8 slots to a map, slot 1
        // of map 2 gives 2 * 8 + 1 = 17, which a script can also reach with the number 18.
        for (int map = 0; map < pm->n_textures && map < MAX_MODEL_TEXTURES; ++map) {
            const int slot = model_texture_index_by_name(&pm->texture_maps[map], key);
            if (slot >= 0) {
                return map * TM_NUM_TYPES + slot;
            }
        }
    }
    // Leading digits only; anything out of range is refused below.
    errno = 0;
    // A key without leading digits gives 0 and is refused as below 1. Overflow shows only in
    // errno, which strtol does not clear itself, hence the reset above.
    const long number = std::strtol(key, nullptr, 10);
    if (errno != 0 || number < 1 || number > Replacement_count) {
        return -1;
    }
    return static_cast<int>(number) - 1;
}

int push_texture(lua_State* L, int bitmap)
{
    return ade_args_push(L, "o", l_Texture().wrap_value(texture_handle(bitmap)));
}

int shiptextures_len(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_ShipTextures().value_target(&handle)) || !object_handle_is_valid(&handle)) {
        return ade_args_push(L, "i", 0);
    }
    const polygon_model* pm = ship_model(handle);
    // Counts slots rather than loaded textures: a model with 5 maps and 8 slots each reports 40,
    // whether or not the slots are filled.
    return ade_args_push(L, "i", pm != nullptr ? pm->n_textures * TM_NUM_TYPES : 0);
}

// Serves reads and assignments alike. An assignment updates the table first and then runs on into
// the read, so it returns the texture now in effect.
int shiptextures_indexer(lua_State* L)
{
    object_handle handle;
    const char* key = nullptr;
    texture_handle* new_texture = nullptr;
    if (!ade_args_read(L, "os|o", l_ShipTextures().value_target(&handle), &key,
            l_Texture().pointer_target(&new_texture)) ||
        !object_handle_is_valid(&handle) || key == nullptr) {
        return push_texture(L, -1);
    }
    ship& shipp = Ships[handle.objp->instance];
    const polygon_model* pm = ship_model(handle);
    const int index = texture_index_of_key(shipp, pm, key);
    if (index < 0) {
        return push_texture(L, -1);
    }
    if (ade_setting(L)) {
        // The table is created on the first assignment, at full size and without replacements, so
        // the element write below stays in range.
        if (shipp.replacement_textures.empty()) {
            shipp.replacement_textures.assign(Replacement_count, -1);
        }
        // An invalid texture handle stores -1, which removes the replacement and lets the model's
        // texture show again; without a texture argument the slot keeps what it had.
        if (new_texture != nullptr) {
            shipp.replacement_textures[static_cast<std::size_t>(index)] =
                new_texture->isValid() ? new_texture->handle : -1;
        }
    }
    if (!shipp.replacement_textures.empty() && shipp.replacement_textures[static_cast<std::size_t>(index)] >= 0) {
        return push_texture(L, shipp.replacement_textures[static_cast<std::size_t>(index)]);
    }
    if (pm == nullptr) {
        return push_texture(L, -1);
    }
    // Splits the index back into map and slot: 17 with 8 slots to a map is map 17 / 8 = 2, slot 17
    // % 8 = 1.
    return push_texture(L, pm->texture_maps[index / TM_NUM_TYPES].textures[index % TM_NUM_TYPES].texture);
}

int shiptextures_is_valid(lua_State* L)
{
    object_handle handle;
    if (!ade_args_read(L, "o", l_ShipTextures().value_target(&handle))) {
        // Returning no values makes the result nil in Lua, which scripts can tell apart from
        // false.
        return 0;
    }
    return ade_args_push(L, "b", object_handle_is_valid(&handle));
}

const ade_function_registrar Shiptextures_len("__len", &shiptextures_len, l_ShipTextures(), nullptr,
    "Number of textures on ship", "number", "Number of textures on ship, or 0 if handle is invalid");
const ade_indexer_registrar Shiptextures_indexer(&shiptextures_indexer, l_ShipTextures(),
    "number/string IndexOrTextureFilename", "Array of ship textures", "texture",
    "Texture, or invalid texture handle on failure");
const ade_function_registrar Shiptextures_is_valid("isValid", &shiptextures_is_valid, l_ShipTextures(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

} // namespace
