// Start-up of the weapon classes: reading the explosion and weapon tables
// once, settling what needs every class known (the final order, stale beam
// sections, substitution, failure, countermeasure and child names), the reset
// before each mission, and the bitmaps a class needs before its weapons fly.
// Also the module's console commands and trace counters.
#include "weapon/weapon_local.h"

#include "weapon/beam.h"
#include "weapon/corkscrew.h"
#include "weapon/emp.h"
#include "weapon/shockwave.h"
#include "weapon/swarm.h"
#include "weapon/trails.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "globalincs/switches.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/shiptype.h"
#include "species_defs/species_defs.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>
#include <utility>

// Becomes true after weapon_init has read the tables and run weapon_post_parse. Later calls of
// weapon_init then skip the reading and go straight to the mission reset.
bool Weapon_tables_read = false;
bool Weapon_flyby_sound_enabled = true;

namespace {

using WIF = Weapon::Info_Flags;

// Counters of the performance trace; nothing here updates them yet.
tracing_category Num_weapons_rendered_counter("NumWeaponsRend", false);
tracing_category Num_weapons_counter("NumWeapons", false);

void weapon_dc_flyby()
{
    console_bool_command("weapon_flyby", "Weapon_flyby_sound_enabled", Weapon_flyby_sound_enabled);
}

console_command Weapon_dc_flyby("weapon_flyby", "Sets or toggles the boolean: Weapon_flyby_sound_enabled",
    weapon_dc_flyby);

// ---- The order of the table ----

// The groups of the final order: plain primaries, big-ship primaries, beams,
// child primaries, then the same three kinds of secondaries. A class of no
// kind comes after them all.
int weapon_sort_group(const weapon_info& wi)
{
    // The child flag is tested before the big-ship flag, so a laser with both lands in group 3,
    // not 1. Beams go to group 2 whatever their flags.
    const bool child = wi.wi_flags[WIF::Child];
    const bool big = wi.wi_flags[WIF::Big_only];
    switch (wi.subtype) {
    case WP_LASER:
        return child ? 3 : big ? 1 : 0;
    case WP_BEAM:
        return 2;
    case WP_MISSILE:
        return child ? 6 : big ? 5 : 4;
    default:
        return 7;
    }
}

// Regroups the classes, each group keeping its reading order, and carries the
// class indices already read (the player's weapon precedence) to the new
// positions.
void weapon_sort_by_type()
{
    const int count = weapon_info_size();
    // A list of old positions is sorted instead of the classes themselves, because the old
    // position of a class is needed below to build the map from old to new indices.
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // The sort must be stable: classes of equal group compare as equal, and their reading order
    // would otherwise be lost.
    std::stable_sort(order.begin(), order.end(),
        [](int a, int b) { return weapon_sort_group(Weapon_info[a]) < weapon_sort_group(Weapon_info[b]); });

    std::vector<weapon_info> sorted;
    sorted.reserve(static_cast<std::size_t>(count));
    std::vector<int> new_index(static_cast<std::size_t>(count));
    for (int position = 0; position < count; ++position) {
        // The sort is finished here, so its comparison no longer looks at the classes being
        // emptied. Each old position occurs once in order, so no class is moved twice. With order
        // {2, 0, 1}, class 2 becomes 0, class 0 becomes 1 and class 1 becomes 2.
        sorted.push_back(std::move(Weapon_info[order[position]]));
        new_index[order[position]] = position;
    }
    Weapon_info = std::move(sorted);

    // Entries outside the class range, such as -1, are left as they are. The other class
    // references are still names at this point and need no mapping.
    for (int& weapon_class : Player_weapon_precedence) {
        if (weapon_class >= 0 && weapon_class < count) {
            weapon_class = new_index[weapon_class];
        }
    }
}

// ---- Settling names ----

// Drops the sections no table gave a texture; "invisible" ones stay, without
// a texture.
void weapon_clean_beam_sections(weapon_info& wi)
{
    beam_weapon_info& beam = wi.beam_info;
    // The count comes from the table, so it is brought into 0 to MAX_BEAM_SECTIONS before it is
    // used to index the array.
    const int original = std::max(0, std::min(beam.beam_num_sections, MAX_BEAM_SECTIONS));
    int kept = 0;
    for (int i = 0; i < original; ++i) {
        beam_weapon_section_info& section = beam.sections[i];
        // The word is replaced by an empty name after the test, so that weapon_load_beam_bitmaps
        // skips the section without a warning. The section still counts as kept.
        if (stricmp_ascii(section.texture.filename, "invisible") == 0) {
            section.texture.filename[0] = '\0';
        } else if (section.texture.filename[0] == '\0') {
            continue;
        }
        // Kept sections close up towards the front in their old order. With textures "a", empty
        // and "b", section 2 moves to slot 1 and the count falls from 3 to 2. The test avoids
        // moving a section onto itself.
        if (kept != i) {
            beam.sections[kept] = std::move(section);
        }
        ++kept;
    }
    if (kept < original) {
        log_printf("NOTE: weapon-cleanup is removing %i stale beam sections, out of %i original, from '%s'.\n",
            original - kept, original, wi.name);
        beam.beam_num_sections = kept;
    }
    // This also reports a beam whose entry had no sections to begin with, where nothing was
    // removed above.
    if (kept == 0) {
        report_warning(LOCATION, "The beam '%s' has 0 usable sections!", wi.name);
    }
}

// Turns the pattern's names into class indices. A slot of -1 stands for "none" or for a name not
// found, and it keeps its place so that the rhythm of the pattern is unchanged: "A", "none", "B"
// gives the index of A, -1, the index of B.
void weapon_resolve_substitution_pattern(weapon_info& wi)
{
    const int count = std::min(wi.num_substitution_patterns, MAX_SUBSTITUTION_PATTERNS);
    for (int i = 0; i < count; ++i) {
        const char* name = wi.weapon_substitution_pattern_names[i];
        if (stricmp_ascii(name, "none") == 0) {
            wi.weapon_substitution_pattern[i] = -1;
            continue;
        }
        const int substitute = weapon_info_lookup(name);
        if (substitute < 0) {
            report_warning(LOCATION, "Weapon '%s' requests substitution with '%s' which does not seem to exist",
                wi.name, name);
            wi.weapon_substitution_pattern[i] = -1;
        } else if (Weapon_info[substitute].subtype != wi.subtype) {
            report_warning(LOCATION, "Weapon '%s' requests substitution with '%s' which is of a different subtype.",
                wi.name, name);
            // A wrong subtype costs the whole pattern, not just this slot: the count goes to 0 and
            // the slots already settled are wiped to -1.
            wi.num_substitution_patterns = 0;
            std::fill(std::begin(wi.weapon_substitution_pattern), std::end(wi.weapon_substitution_pattern), -1);
            break;
        } else {
            wi.weapon_substitution_pattern[i] = substitute;
        }
    }
    // The names have done their work once the indices are stored. Clearing them also covers the
    // names after a break in the loop.
    std::memset(wi.weapon_substitution_pattern_names, 0, sizeof(wi.weapon_substitution_pattern_names));
}

// Settles the class that replaces this one when it fails. A name that is missing from the tables,
// or belongs to another subtype, switches failure off by setting the rate to 0. An empty name or
// "none" keeps the rate and leaves failure_sub untouched.
void weapon_resolve_failure_substitute(weapon_info& wi)
{
    const char* name = wi.failure_sub_name.c_str();
    if (name[0] != '\0' && stricmp_ascii(name, "none") != 0 && stricmp_ascii(name, "<none>") != 0) {
        const int substitute = weapon_info_lookup(name);
        if (substitute < 0) {
            report_warning(LOCATION, "Weapon '%s' requests substitution with '%s' which does not seem to exist",
                wi.name, name);
            wi.failure_sub = -1;
            wi.failure_rate = 0.0f;
        } else if (Weapon_info[substitute].subtype != wi.subtype) {
            report_warning(LOCATION, "Weapon '%s' requests substitution with '%s' which is of a different subtype.",
                wi.name, name);
            wi.failure_sub = -1;
            wi.failure_rate = 0.0f;
        } else {
            wi.failure_sub = substitute;
        }
    }
    wi.failure_sub_name.clear();
}

// Finds the default countermeasure class and then the one of each species. It works from names, so
// it has to follow the sort, which moves the indices.
void weapon_resolve_countermeasures()
{
    default_countermeasure_class = default_countermeasure_name[0] != '\0'
                                       ? weapon_info_lookup(default_countermeasure_name)
                                       : -1;
    // Without a default name, or when its class is no longer in the list, the first class flagged
    // as a countermeasure in the final order is taken. If there is none, the result is -1.
    if (default_countermeasure_class < 0) {
        const auto first = std::find_if(Weapon_info.begin(), Weapon_info.end(),
            [](const weapon_info& wi) { return wi.wi_flags[WIF::Cmeasure]; });
        default_countermeasure_class =
            first == Weapon_info.end() ? -1 : static_cast<int>(std::distance(Weapon_info.begin(), first));
    }

    for (species_info& species : Species_info) {
        // A species without a name keeps the countermeasure_index it has, and so does one whose
        // name is rejected below.
        if (species.countermeasure_name[0] == '\0') {
            continue;
        }
        const int weapon_class = weapon_info_lookup(species.countermeasure_name);
        if (weapon_class >= 0 && Weapon_info[weapon_class].wi_flags[WIF::Beam]) {
            report_warning(LOCATION, "Attempt made to set a beam weapon as a countermeasure on species '%s'",
                species.species_name);
        } else if (weapon_class < 0) {
            report_warning(LOCATION, "Could not find weapon type '%s' to use as countermeasure on species '%s'",
                species.countermeasure_name, species.species_name);
        } else {
            species.countermeasure_index = weapon_class;
        }
    }
}

// A spawn record's child becomes the class its name gives; no such class (or
// no such name) leaves the record without a child.
void weapon_resolve_spawn_names(int weapon_class)
{
    weapon_info& wi = Weapon_info[weapon_class];
    const int count = std::min(wi.num_spawn_weapons_defined, MAX_WEAPON_SPAWN_TYPES);
    for (int i = 0; i < count; ++i) {
        weapon_spawn_info& spawn = wi.spawn_info[i];
        // Until this loop runs, spawn_wep_index is a position in Spawn_names; afterwards it is a
        // class index. Running the function twice on one class would read a class index as a name
        // position, so it belongs to the single pass after the tables are read.
        const int name_index = spawn.spawn_wep_index;
        if (name_index < 0 || name_index >= static_cast<int>(Spawn_names.size())) {
            spawn.spawn_wep_index = -1;
            continue;
        }
        const int child = weapon_info_lookup(Spawn_names[static_cast<std::size_t>(name_index)].c_str());
        spawn.spawn_wep_index = static_cast<std::int16_t>(child);
        // A class that spawns itself is reported but the link is kept.
        if (child == weapon_class) {
            report_warning(LOCATION, "Weapon %s spawns itself.  Infinite recursion?\n", wi.name);
        }
    }
}

// ---- Bitmaps ----

// The still image of ga's name (one frame, one second long).
bool weapon_load_still(generic_animation& ga)
{
    ga.first_frame = bm_load(ga.filename);
    if (ga.first_frame < 0) {
        return false;
    }
    ga.num_frames = 1;
    ga.total_time = 1.0f;
    return true;
}

// Frame count and length come from the animation itself. As with weapon_load_still, a failure
// leaves first_frame below 0, which lets the other loader, or a later call, try again.
bool weapon_load_animation(generic_animation& ga)
{
    ga.first_frame = bm_load_animation(ga.filename, &ga.num_frames, nullptr, nullptr, &ga.total_time);
    return ga.first_frame >= 0;
}

// Loads ga, still image or animation first as asked, when it has a name and
// no bitmap yet; both failing is logged and warned in the words of what.
void weapon_load_named(generic_animation& ga, bool still_first, const char* log_format,
    const char* warning_format, const char* weapon_name)
{
    // The test on first_frame makes repeated calls cheap: a bitmap already loaded is not loaded
    // again.
    if (ga.filename[0] == '\0' || ga.first_frame >= 0) {
        return;
    }
    const bool loaded = still_first ? (weapon_load_still(ga) || weapon_load_animation(ga))
                                    : (weapon_load_animation(ga) || weapon_load_still(ga));
    if (!loaded) {
        // The two formats take different arguments: the log text has one %s for the weapon, while
        // the warning has two, first the file and then the weapon.
        log_printf(log_format, weapon_name);
        report_warning(LOCATION, warning_format, ga.filename, weapon_name);
    }
}

void weapon_load_beam_bitmaps(weapon_info& wi)
{
    beam_weapon_info& beam = wi.beam_info;
    // The particle animation is optional: a failed load is not reported, and no still image is
    // tried in its place.
    if (beam.beam_particle_ani.filename[0] != '\0' && beam.beam_particle_ani.first_frame < 0) {
        weapon_load_animation(beam.beam_particle_ani);
    }
    weapon_load_named(beam.beam_glow, false, "Could not find a usable muzzle glow bitmap for '%s'!\n",
        "Could not find a usable muzzle glow bitmap (%s) for weapon '%s'!\n", wi.name);
    const int sections = std::max(0, std::min(beam.beam_num_sections, MAX_BEAM_SECTIONS));
    for (int i = 0; i < sections; ++i) {
        generic_animation& texture = beam.sections[i].texture;
        // An empty name here is an "invisible" section that weapon_clean_beam_sections kept, so it
        // is passed over in silence.
        if (texture.filename[0] == '\0' || texture.first_frame >= 0) {
            continue;
        }
        if (!weapon_load_animation(texture) && !weapon_load_still(texture)) {
            log_printf("Could not find a usable beam section (%i) bitmap for '%s'!\n", i, wi.name);
            report_warning(LOCATION, "Could not find a usable beam section (%i) bitmap (%s) for weapon '%s'!\n", i,
                texture.filename, wi.name);
        }
    }
}

} // namespace

// Runs once, after the last weapon table, because a name may refer to a class that a later table
// adds.
void weapon_post_parse()
{
    // The sort has to come first. The steps below store class indices, and a later sort would
    // leave them pointing at the wrong classes.
    weapon_sort_by_type();

    for (weapon_info& wi : Weapon_info) {
        if (wi.wi_flags[WIF::Beam]) {
            weapon_clean_beam_sections(wi);
        }
    }
    for (weapon_info& wi : Weapon_info) {
        if (wi.num_substitution_patterns > 0) {
            weapon_resolve_substitution_pattern(wi);
        }
    }
    for (weapon_info& wi : Weapon_info) {
        if (wi.failure_rate > 0.0f) {
            weapon_resolve_failure_substitute(wi);
        }
    }
    weapon_resolve_countermeasures();
    for (int i = 0; i < weapon_info_size(); ++i) {
        weapon_resolve_spawn_names(i);
    }
}

// Reads the tables on the first call and resets the mission state on every call. A second call
// therefore keeps the classes and clears the weapons in flight.
void weapon_init()
{
    if (!Weapon_tables_read) {
        weapon_expl_tbl_parse("weapon_expl.tbl");
        parse_modular_table("*-wxp.tbm", weapon_expl_tbl_parse);
        // The explosions are loaded after the base table and the modular ones have both been read,
        // so the list of names and detail counts is complete. It is emptied afterwards, as nothing
        // here needs it again.
        for (const weapon_expl_lod_count& entry : Weapon_expl_lod_counts) {
            weapon_explosion_load(entry.name, entry.lod_count);
        }
        Weapon_expl_lod_counts.clear();

        // These lists gather entries across all the weapon tables, so they are emptied once before
        // the first table and not between tables.
        Spawn_names.clear();
        Removed_weapon_names.clear();
        Weapon_info.clear();

        weapons_tbl_parse("weapons.tbl");
        parse_modular_table("*-wep.tbm", weapons_tbl_parse);

        weapon_post_parse();
        // Set after weapon_post_parse, so that a true value means the class indices are final.
        Weapon_tables_read = true;
    }

    weapon_level_reset();

    if (Cmdline_spew_weapon_stats != 0) {
        weapon_stats_dump();
    }
}

// Brings the module back to its state before a mission: no weapons, the damage types as the tables
// gave them, and fresh trail, swarm, corkscrew, shockwave, EMP and beam state. It keeps the weapon
// classes.
void weapon_level_reset()
{
    Num_weapons = 0;
    for (weapon& w : Weapons) {
        w = weapon();
    }

    for (weapon_info& wi : Weapon_info) {
        wi.damage_type_idx = wi.damage_type_as_read;
        wi.shockwave.damage_type_idx = wi.shockwave.damage_type_as_read;
    }

    weapon_resolve_lock_restrictions();

    ribbon_trails_reset();
    swarm_slots_reset();
    missile_obj_list_init();
    cscrew_slots_reset();
    shockwave_level_init();
    emp_hud_level_reset();
    beam_level_reset();

    // Sized to the class list here, which is what lets weapon_load_bitmaps index it by class.
    Weapons_used.assign(Weapon_info.size(), 0);
    Impact_sound_stamp = 1;
}

// Loads what one class needs to be drawn, according to its render type and flags. It may be called
// again for the same class, since the loads are guarded by a test that the bitmap is not there
// yet.
void weapon_load_bitmaps(int weapon_type)
{
    if (Kest_running) {
        return;
    }
    Verify(weapon_type >= 0 && weapon_type < weapon_info_size());
    weapon_info& wi = Weapon_info[weapon_type];

    if (wi.render_type == WRT_LASER) {
        weapon_load_named(wi.laser_bitmap, true, "Could not find a usable bitmap for '%s'!\n",
            "Could not find a usable bitmap (%s) for weapon '%s'!\n", wi.name);
        weapon_load_named(wi.laser_glow_bitmap, true, "Could not find a usable glow bitmap for '%s'!\n",
            "Could not find a usable glow bitmap (%s) for weapon '%s'!\n", wi.name);
    }
    if (wi.wi_flags[WIF::Beam]) {
        weapon_load_beam_bitmaps(wi);
    }
    if (wi.wi_flags[WIF::Trail] && wi.trail_info.texture.bitmap_id < 0) {
        generic_image_load(&wi.trail_info.texture);
    }
    if (wi.wi_flags[WIF::Particle_spew]) {
        for (particle_spewer& spewer : wi.particle_spewers) {
            if (spewer.particle_spew_type != PSPEW_NONE) {
                weapon_load_named(spewer.particle_spew_anim, true,
                    "Could not find a usable particle spew bitmap for '%s'!\n",
                    "Could not find a usable particle spew bitmap (%s) for weapon '%s'!\n", wi.name);
            }
        }
    }
    if (wi.thruster_flame.filename[0] != '\0' && wi.thruster_flame.first_frame < 0) {
        weapon_load_animation(wi.thruster_flame);
    }
    // The glow tries a still image first and then an animation, while the flame above is loaded as
    // an animation alone. Neither reports a failure.
    if (wi.thruster_glow.filename[0] != '\0' && wi.thruster_glow.first_frame < 0) {
        if (!weapon_load_still(wi.thruster_glow)) {
            weapon_load_animation(wi.thruster_glow);
        }
    }
    if (Decals_enabled && wi.impact_decal.definition_handle >= 0) {
        decals_load_bitmaps(wi.impact_decal);
    }

    // The size is checked because this can be called before weapon_level_reset has sized the list
    // to the classes.
    if (weapon_type < static_cast<int>(Weapons_used.size()) && Weapons_used[weapon_type] == 0) {
        Weapons_used[weapon_type] = 1;
    }
}

void weapon_resolve_lock_restrictions()
{
    // The editor reads the weapon classes before the ship classes, so the
    // first reset leaves the names; the reset before a mission settles them.
    if (!Ship_tables_read) {
        return;
    }
    for (weapon_info& wi : Weapon_info) {
        for (const auto& restriction : wi.ship_restrict_strings) {
            const char* name = restriction.second.c_str();
            // Stays -1 when the name is not found or the kind is unknown, and both cases end in
            // the warning below.
            int index = -1;
            switch (restriction.first) {
            case LockRestrictionType::TYPE:
                index = ship_type_name_lookup(name);
                break;
            case LockRestrictionType::CLASS:
                index = ship_info_lookup(name);
                break;
            case LockRestrictionType::SPECIES:
                index = species_index_by_name(name);
                break;
            case LockRestrictionType::IFF:
                index = iff_index_by_name(name);
                break;
            default:
                Assertion(false, "Unknown multi lock restriction type %d", static_cast<int>(restriction.first));
                break;
            }
            if (index < 0) {
                report_warning(LOCATION, "Couldn't find multi lock restriction type '%s' for weapon '%s'", name,
                    wi.name);
            } else {
                wi.ship_restrict.emplace_back(restriction.first, index);
            }
        }
        // The names are dropped, found or not. This keeps the next reset from adding the same
        // restrictions to ship_restrict a second time or repeating the warnings.
        wi.ship_restrict_strings.clear();
    }
}
