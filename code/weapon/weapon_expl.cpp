// Weapon explosion animations with their levels of detail: the table that
// says how many levels each has, their loading, and the choice of a level by
// the size an explosion will have on screen.
#include "weapon/weapon_local.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "render/3d.h"
#include "systemvars/systemvars.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Keeps the loaded explosion animations in a list whose indices serve as handles.
// weapon_explosion_load adds an entry with its detail levels, or returns the one already there,
// and weapon_explosion_get_anim later picks a level's bitmap by that index. Entries are only
// appended here, so an index stays good as the list grows. The level counts read from tables sit
// in a separate list, and the loader takes its expected count from the caller, not from that list.
std::vector<weapon_expl_info> Weapon_explosions;
std::vector<weapon_expl_lod_count> Weapon_expl_lod_counts;

namespace {

// Longer names leave no room for a "_<level>" suffix within a file name.
constexpr std::size_t MAX_LOD_BASE_NAME = 26;
// The texture detail setting at which levels are chosen most finely.
constexpr int HIGHEST_TEXTURE_DETAIL = 4;

// At most NAME_LENGTH - 1 characters of src.
void weapon_expl_copy_name(char* dest, const char* src)
{
    const std::size_t length = strnlen(src, NAME_LENGTH - 1);
    std::memcpy(dest, src, length);
    dest[length] = '\0';
}

// The name is stored only after a successful load. The name of level 0 is what
// weapon_explosion_lookup compares against later.
bool weapon_expl_load_level(weapon_expl_lod& level, const char* filename)
{
    level.bitmap_id = bm_load_animation(filename, &level.num_frames, &level.fps);
    if (level.bitmap_id < 0) {
        return false;
    }
    weapon_expl_copy_name(level.filename, filename);
    return true;
}

} // namespace

// Adds to the counts already read, so it can be run for several tables in turn. On a parse error
// the message is logged and the entries read before it remain.
void weapon_expl_tbl_parse(const char* filename)
{
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        require_token("#Start");
        // The check only looks ahead: a result of 1 means a name comes next, and the token is then
        // consumed inside the loop.
        while (require_either_token("#End", "$Name:") == 1) {
            require_token("$Name:");
            weapon_expl_lod_count entry;
            stuff_string(entry.name, F_NAME, NAME_LENGTH);
            if (accept_token("$LOD:")) {
                read_int_token(&entry.lod_count);
            }
            // Entries whose count is outside 1 to MAX_WEAPON_EXPL_LOD - 1 are dropped without
            // stopping the parse.
            if (entry.lod_count < 1 || entry.lod_count >= MAX_WEAPON_EXPL_LOD) {
                continue;
            }
            const int existing = find_index_by_name(Weapon_expl_lod_counts, entry.name,
                [](const weapon_expl_lod_count& count) { return count.name; });
            // A repeated name replaces the earlier count, so the last table read decides.
            if (existing >= 0) {
                Weapon_expl_lod_counts[static_cast<std::size_t>(existing)].lod_count = entry.lod_count;
            } else {
                Weapon_expl_lod_counts.push_back(entry);
            }
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

int weapon_explosion_lookup(const char* filename)
{
    Verify(filename != nullptr);
    return find_index_by_name(Weapon_explosions, filename,
        [](const weapon_expl_info& expl) { return expl.lod[0].filename; });
}

int weapon_explosion_load(const char* filename, int expected_lods)
{
    Verify(filename != nullptr);
    Assertion(expected_lods <= MAX_WEAPON_EXPL_LOD, "expected_lods <= MAX_WEAPON_EXPL_LOD");
    expected_lods = std::min(expected_lods, MAX_WEAPON_EXPL_LOD);

    const int existing = weapon_explosion_lookup(filename);
    if (existing >= 0) {
        // An explosion that is already loaded is returned as it is, even if this caller expects a
        // different number of levels.
        return existing;
    }

    weapon_expl_info expl;
    if (!weapon_expl_load_level(expl.lod[0], filename)) {
        report_warning(LOCATION, "Weapon explosion '%s' does not have an LOD0 anim!", filename);
        return -1;
    }
    expl.lod_count = 1;

    if (std::strlen(filename) < MAX_LOD_BASE_NAME) {
        for (int j = 1; j < expected_lods; ++j) {
            char name[NAME_LENGTH + 8];
            std::snprintf(name, sizeof(name), "%s_%d", filename, j);
            if (!weapon_expl_load_level(expl.lod[j], name)) {
                // Loading stops at the first gap, so the levels present always run from 0 to
                // lod_count - 1. If 4 are expected and \"_2\" is missing, lod_count is 2 and the
                // warning reports 2 of 4 missing, whether or not \"_3\" exists.
                break;
            }
            ++expl.lod_count;
        }
        if (expl.lod_count < expected_lods) {
            report_warning(LOCATION, "For '%s', %i of %i LODs are missing!", filename, expected_lods - expl.lod_count,
                expected_lods);
        }
    } else {
        report_warning(LOCATION, "Filename '%s' is too long to have any LODs.", filename);
    }

    Weapon_explosions.push_back(expl);
    return static_cast<int>(Weapon_explosions.size()) - 1;
}

// Returns the bitmap of the level suited to an explosion of this size at this place, or -1 for an
// index outside the list. With a single level there is nothing to choose and the view is not
// consulted.
int weapon_explosion_get_anim(int index, const vec3d* pos, float size)
{
    if (index < 0 || index >= static_cast<int>(Weapon_explosions.size())) {
        return -1;
    }
    const weapon_expl_info& expl = Weapon_explosions[static_cast<std::size_t>(index)];
    if (expl.lod_count <= 1) {
        return expl.lod[0].bitmap_id;
    }

    const bool finest = Detail_settings.hardware_textures == HIGHEST_TEXTURE_DETAIL;
    const int level = g3_billboard_detail_level(expl.lod[0].bitmap_id, pos, size, finest, finest ? 1.3f : 1.15f);
    // The level is chosen without knowing how many were loaded, so it is held to the range
    // present. With 3 levels, an answer of 5 becomes 2.
    return expl.lod[std::max(0, std::min(level, expl.lod_count - 1))].bitmap_id;
}
