// Texture slots of models: loading a slot by a name made from the model's
// texture name, setting up a texture map's eight slots and the shader
// variants they need, and releasing what a model holds.
#include "model/model.h"

#include "model/model_local.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/switches.h"
#include "graphics/gr_aliases.h"
#include "graphics/shader_types.h"
#include "alphacolors/alphacolors.h"
#include "mission/missionparse.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

// Starts with null members, so a hook has to be tested before it is called, as the page-in marking
// does with the ship replacement lookup.
model_texture_hooks Model_texture_hooks = {};

namespace {

// Longest texture name a slot loads: the name and an extension of up to
// four characters must fit the bitmap manager's 32-byte names.
constexpr std::size_t MAX_TEXTURE_NAME_BUFFER = 32;

// Looks at the bitmap shown now, not at loaded_texture, so a swapped-in texture counts as present.
bool slot_present(const texture_slot& slot)
{
    return slot.texture >= 0;
}

// The model shader variants a texture map's draws will ask for, built ahead.
void prepare_texture_map_shaders(const texture_map& map)
{
    // The flags follow the slots as they stand at this moment, so every slot must be loaded before
    // this runs. The base, misc and ambient maps count whenever present; the others also need
    // their command line switch.
    const texture_slot* t = map.textures;
    unsigned int flags = 0;
    if (slot_present(t[TM_BASE])) {
        flags |= SDR_FLAG_MODEL_DIFFUSE_MAP;
    }
    if (slot_present(t[TM_GLOW]) && Cmdline_glow) {
        flags |= SDR_FLAG_MODEL_GLOW_MAP;
    }
    // Either kind of specular texture is enough, since both lead to the same shader flag.
    const bool specular = slot_present(t[TM_SPECULAR]) || slot_present(t[TM_SPEC_GLOSS]);
    if (specular && Cmdline_spec) {
        flags |= SDR_FLAG_MODEL_SPEC_MAP;
    }
    if (slot_present(t[TM_NORMAL]) && Cmdline_normal) {
        flags |= SDR_FLAG_MODEL_NORMAL_MAP;
    }
    if (slot_present(t[TM_HEIGHT]) && Cmdline_height) {
        flags |= SDR_FLAG_MODEL_HEIGHT_MAP;
    }
    // Environment mapping has no slot of its own here: it needs a specular texture and both the
    // environment and specular switches.
    if (specular && Cmdline_env && Cmdline_spec) {
        flags |= SDR_FLAG_MODEL_ENV_MAP;
    }
    if (slot_present(t[TM_MISC])) {
        flags |= SDR_FLAG_MODEL_MISC_MAP;
    }
    if (slot_present(t[TM_AMBIENT])) {
        flags |= SDR_FLAG_MODEL_AMBIENT_MAP;
    }

    // The shadow map shader is prepared without the map's flags, so it is the same request for
    // every texture map.
    gr_prepare_shader(SDR_TYPE_MODEL, SDR_FLAG_MODEL_SHADOW_MAP);
    static const unsigned int variants[] = {0x101, 0x103, 0x1001, 0x1003, 0x901, 0x903, 0x801, 0x803, 0x1901,
        0x1903, 0x1801, 0x1803};
    // The map's flags and the clip flag are added to each listed combination, giving twelve
    // requests per texture map.
    for (unsigned int variant : variants) {
        gr_prepare_shader(SDR_TYPE_MODEL, flags | SDR_FLAG_MODEL_CLIP | variant);
    }
}

} // namespace

// The animation flag chooses the loader. Callers take a negative result as "not found", which is
// also what a name with a folder in it gives.
int model_bitmap_load(const char* name, bool animation)
{
    // Names from model files are bare file names: one with a folder in it is
    // not looked up at all, so it can reach no other folder.
    if (std::strpbrk(name, "/\\") != nullptr) {
        return -1;
    }
    return animation ? bm_load_animation(name) : bm_load(name);
}

// ---- Slots ----

void texture_slot::clear()
{
    *this = texture_slot{};
}

// Changes what the slot shows and leaves loaded_texture alone, so reset_to_loaded can undo it. An
// invalid handle other than -1 is ignored and the slot keeps its previous texture and timing; -1
// empties it.
void texture_slot::set_texture(int handle)
{
    if (handle != -1 && !bm_is_valid(handle)) {
        return;
    }
    texture = handle;
    if (handle == -1) {
        num_frames = 0;
        // Kept above zero even for an empty slot, because get_frame_at divides by total_time.
        total_time = 1.0f;
        return;
    }
    int frames = 0;
    int fps = 0;
    bm_get_info(handle, nullptr, nullptr, nullptr, &frames, &fps);
    num_frames = frames;
    // Length of one run in seconds: 30 frames at 15 fps give 2.0. A rate of zero would divide by
    // zero, so it falls back to 1.0.
    total_time = fps > 0 ? static_cast<float>(frames) / static_cast<float>(fps) : 1.0f;
}

// Also makes the handle the slot's own, the one that paging out unloads or releases and that
// reset_to_loaded returns to.
void texture_slot::set_loaded(int handle)
{
    set_texture(handle);
    // set_texture refuses an invalid handle without reporting it, so the same test is repeated
    // here to keep loaded_texture from recording a handle that was turned down.
    if (handle == -1 || bm_is_valid(handle)) {
        loaded_texture = handle;
    }
}

void texture_map::reset_to_loaded()
{
    for (texture_slot& slot : textures) {
        slot.set_texture(slot.loaded_texture);
    }
}

// Tries a still image first and an animation of the same name second. A texture that is not found
// is only logged, since most suffixed maps are optional; the caller decides whether a missing one
// deserves a warning.
void model_texture_load(texture_slot* slot, const char* name, const char* owner)
{
    // The 4 leaves room for the extension, and the comparison for the terminating null: 27
    // characters pass (31 < 32), 28 are skipped.
    if (std::strlen(name) + 4 >= MAX_TEXTURE_NAME_BUFFER) {
        log_printf("Generated texture name %s is too long. Skipping...\n", name);
        slot->set_loaded(-1);
        return;
    }
    int handle = model_bitmap_load(name, false);
    if (handle < 0) {
        handle = model_bitmap_load(name, true);
    }
    if (handle < 0) {
        log_printf_category("Maps", "For \"%s\" I couldn't find %s.ani\n", owner, name);
    }
    slot->set_loaded(handle);
}

// With release the bitmaps are given back and the slots cleared; without it only the pixels go and
// the handles stay usable. It works on loaded_texture, so a bitmap swapped in through set_texture
// is never the one released.
void model_page_out_texture_map(texture_map* map, bool release)
{
    for (texture_slot& slot : map->textures) {
        if (slot.loaded_texture < 0 || !bm_is_valid(slot.loaded_texture)) {
            if (release) {
                slot.clear();
            }
            continue;
        }
        if (release) {
            bm_release(slot.loaded_texture);
            slot.clear();
        } else {
            bm_unload_pixels(slot.loaded_texture);
        }
    }
}

// ---- A model's texture maps ----

void model_texture_map_set_up(polygon_model* pm, int i, const char* file_name)
{
    // Composed without a bound: a name too long to load is skipped by the
    // slot's load, never cut short.
    std::string name = file_name;
    // The name tests below and the comparison with "nameplate" are case-sensitive and written in
    // lower case, so this must come first.
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }

    texture_map& map = pm->texture_maps[i];
    // Clearing forgets the handles without releasing them; bitmaps a map still holds have to be
    // released beforehand.
    for (texture_slot& slot : map.textures) {
        slot.clear();
    }
    map.is_ambient = false;
    map.is_transparent = false;

    // Such a name gets no base texture and no warning about it. With the base slot empty, the
    // glow, specular, normal and height maps are skipped too.
    const bool invisible = name.find("thruster") != std::string::npos || name.find("invisible") != std::string::npos ||
                           name.find("warpmap") != std::string::npos;
    if (!invisible) {
        // Keeps names such as "cargo-transport" opaque, which contain "-trans" only as the start
        // of a longer word; "window-trans" is transparent.
        const bool trans = name.find("-trans") != std::string::npos && name.find("-transpo") == std::string::npos;
        map.is_transparent = trans || name.find("shockwave") != std::string::npos || name == "nameplate";
        map.is_ambient = name.find("-amb") != std::string::npos;
        model_texture_load(&map.textures[TM_BASE], name.c_str(), pm->filename);
        if (map.textures[TM_BASE].texture < 0) {
            report_warning(LOCATION, "Couldn't open texture '%s'\nreferenced by model '%s'\n", name.c_str(),
                pm->filename);
        }
    }

    // The editor loads every map, whatever the map switches say.
    if (map.textures[TM_BASE].texture >= 0) {
        // Each extra map is looked up under the base name plus a suffix, so "hull" asks for
        // "hull-glow".
        if (Cmdline_glow || Kest_running) {
            model_texture_load(&map.textures[TM_GLOW], (name + "-glow").c_str(), pm->filename);
        }
        if (Cmdline_spec || Kest_running) {
            model_texture_load(&map.textures[TM_SPEC_GLOSS], (name + "-reflect").c_str(), pm->filename);
            model_texture_load(&map.textures[TM_SPECULAR], (name + "-shine").c_str(), pm->filename);
        }
        if (Cmdline_normal || Kest_running) {
            model_texture_load(&map.textures[TM_NORMAL], (name + "-normal").c_str(), pm->filename);
        }
        if (Cmdline_height || Kest_running) {
            model_texture_load(&map.textures[TM_HEIGHT], (name + "-height").c_str(), pm->filename);
        }
    }
    // These two are tried whatever the switches say and even without a base texture.
    model_texture_load(&map.textures[TM_AMBIENT], (name + "-ao").c_str(), pm->filename);
    model_texture_load(&map.textures[TM_MISC], (name + "-misc").c_str(), pm->filename);

    // Comes last because the shader flags are read from the slots filled above.
    prepare_texture_map_shaders(map);
}

// Gives back the bitmaps of the texture maps and of the glow point banks. Everything released is
// also reset, so a second call finds nothing left to release.
void model_release_textures(polygon_model* pm)
{
    // Without a running bitmap manager the handles cannot be released, and the model is left
    // untouched.
    if (!bm_inited) {
        return;
    }
    for (texture_map& map : pm->texture_maps) {
        model_page_out_texture_map(&map, true);
    }
    for (glow_point_bank& bank : pm->glow_point_banks) {
        const int bitmap = bank.bitmap;
        const int nebula = bank.nebula_bitmap;
        if (bitmap >= 0 && bm_is_valid(bitmap)) {
            bm_release(bitmap);
        }
        // A bank without its own nebula texture shares the plain one.
        if (nebula >= 0 && nebula != bitmap && bm_is_valid(nebula)) {
            bm_release(nebula);
        }
        bank.bitmap = -1;
        bank.nebula_bitmap = -1;
    }
}

// ---- Animation frames ----

int texture_slot::get_frame_at(fix elapsed) const
{
    // A still image, or an empty slot with its -1, is returned as it is.
    if (texture < 0 || num_frames <= 1) {
        return texture;
    }
    Assertion(total_time > 0.0f, "total_time > 0.0f");
    // Mission time is in 1/65536 seconds, so a 2.0 second animation has a period of 131072.
    const long long period = static_cast<long long>(total_time * 65536.0f);
    // An animation shorter than the clock's resolution shows its first frame
    // instead of dividing by zero.
    if (period <= 0) {
        return texture;
    }
    // The remainder makes the animation loop. With 30 frames over 2.0 seconds, 3.5 seconds leave
    // 1.5, which is frame 22.
    const long long into = static_cast<long long>(elapsed) % period;
    const int frame = static_cast<int>((static_cast<float>(into) / 65536.0f) * num_frames / total_time);
    // A time before the start leaves a negative remainder, which shows the first frame.
    if (frame < 0) {
        return texture;
    }
    // An animation's frames have consecutive handles. The limit stops float rounding near the end
    // of the period from stepping past the last one.
    return texture + std::min(frame, num_frames - 1);
}

// A base time of 0 runs the animation on mission time itself.
int texture_slot::get_current_frame(fix base_time) const
{
    return get_frame_at(Missiontime - base_time);
}

// ---- Page-in and page-out ----

void model_page_in_texture_map(texture_map* map)
{
    for (const texture_slot& slot : map->textures) {
        if (slot.texture >= 0 && bm_is_valid(slot.texture)) {
            bm_mark_for_page_in(slot.texture);
        }
    }
}

void model_mark_textures_for_page_in(int model_num, int ship_index)
{
    if (model_num < 0) {
        return;
    }
    polygon_model* pm = model_get_by_id(model_num);
    if (pm == nullptr) {
        return;
    }
    for (texture_map& map : pm->texture_maps) {
        model_page_in_texture_map(&map);
    }
    for (const glow_point_bank& bank : pm->glow_point_banks) {
        // Without a nebula variant the bank uses its own bitmap there too.
        for (int bitmap : {bank.bitmap, bank.nebula_bitmap != bank.bitmap ? bank.nebula_bitmap : -1}) {
            if (bitmap >= 0 && bm_is_valid(bitmap)) {
                bm_mark_for_page_in(bitmap);
            }
        }
    }
    if (ship_index >= 0 && Model_texture_hooks.ship_replacement_textures != nullptr) {
        const int* textures = Model_texture_hooks.ship_replacement_textures(ship_index);
        // The array is flat, with TM_NUM_TYPES entries for each texture map; the hook may return
        // null, in which case the loop never starts.
        for (int i = 0; textures != nullptr && i < MAX_MODEL_TEXTURES * TM_NUM_TYPES; ++i) {
            if (textures[i] >= 0 && bm_is_valid(textures[i])) {
                bm_mark_for_page_in(textures[i]);
            }
        }
    }
}

void model_page_out_textures(int model_num, bool release)
{
    if (model_num < 0) {
        return;
    }
    const int slot = model_num % MAX_POLYGON_MODELS;
    polygon_model* pm = Polygon_models[slot].get();
    // Different model numbers can share a table slot, so the id is compared to keep an outdated
    // number from paging out the model now there.
    if (pm == nullptr || pm->id != model_num) {
        return;
    }
    // A release is refused outright for a model in use this mission: not even its pixels are
    // unloaded.
    if (release && pm->used_this_mission > 0) {
        return;
    }
    for (texture_map& map : pm->texture_maps) {
        model_page_out_texture_map(&map, release);
    }
    // Glow bitmaps lose only their pixels here, even with release set; model_release_textures is
    // what gives up their handles.
    for (const glow_point_bank& bank : pm->glow_point_banks) {
        for (int bitmap : {bank.bitmap, bank.nebula_bitmap}) {
            if (bitmap >= 0 && bm_is_valid(bitmap)) {
                bm_unload_pixels(bitmap);
            }
        }
    }
}

// Finds the first slot whose current bitmap has this name, ignoring case and extension, so
// "Hull.dds" matches a bitmap loaded as "hull.pcx". Returns -1 if there is none.
int model_texture_index_by_name(const texture_map* map, const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    std::string wanted = name;
    wanted = wanted.substr(0, wanted.rfind('.'));
    for (int i = 0; i < TM_NUM_TYPES; ++i) {
        const int handle = map->textures[i].texture;
        if (handle < 0 || !bm_is_valid(handle)) {
            continue;
        }
        char filename[BM_FILENAME_LEN] = {};
        bm_get_filename(handle, filename);
        std::string have = filename;
        have = have.substr(0, have.rfind('.'));
        if (stricmp_ascii(have.c_str(), wanted.c_str()) == 0) {
            return i;
        }
    }
    return -1;
}

// ---- Team colours ----

bool model_team_color_lookup(model_material::team_color* color, const char* team, const char* secondary_team,
    fix fade_start, int fade_duration_ms)
{
    Assertion(color != nullptr, "clr != NULL");
    // Every failing path returns before the colour is written, so the caller's value survives a
    // false result.
    if (color == nullptr || team == nullptr || secondary_team == nullptr) {
        return false;
    }
    const auto as_material = [](const ::team_color& c) {
        return model_material::team_color{c.base.r, c.base.g, c.base.b, c.stripe.r, c.stripe.g, c.stripe.b};
    };
    const auto primary = Team_colors.find(team);
    // Without a secondary team the primary colour is used directly and the fade arguments play no
    // part.
    if (stricmp_ascii(secondary_team, "none") == 0) {
        if (primary == Team_colors.end()) {
            return false;
        }
        *color = as_material(primary->second);
        return true;
    }
    const auto secondary = Team_colors.find(secondary_team);
    if (secondary == Team_colors.end()) {
        return false;
    }
    // An unknown primary team is no failure here: the fade then starts from a default team_color.
    const model_material::team_color start =
        primary != Team_colors.end() ? as_material(primary->second) : model_material::team_color{};
    const model_material::team_color end = as_material(secondary->second);

    float d = 0.0f;
    if (fade_duration_ms != 0) {
        const float elapsed_ms = static_cast<float>(Missiontime - fade_start) / 65536.0f * 1000.0f;
        // For a 2000 ms fade begun half a second ago, 500 / 2000 gives 0.25, so a red of 0.2
        // fading to 0.6 is now 0.3. The clamp holds the primary colour before the start and the
        // secondary after the end.
        d = std::clamp(elapsed_ms / static_cast<float>(fade_duration_ms), 0.0f, 1.0f);
    }
    const auto mix = [d](float a, float b) { return a * (1.0f - d) + b * d; };
    color->base_r = mix(start.base_r, end.base_r);
    color->base_g = mix(start.base_g, end.base_g);
    color->base_b = mix(start.base_b, end.base_b);
    color->stripe_r = mix(start.stripe_r, end.stripe_r);
    color->stripe_g = mix(start.stripe_g, end.stripe_g);
    color->stripe_b = mix(start.stripe_b, end.stripe_b);
    return true;
}
