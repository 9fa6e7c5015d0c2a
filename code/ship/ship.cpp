/*
 * Holds the ship class table and its templates, and gives other modules name lookups into them. A
 * start-up call reads the tables into records, runs consistency checks that repair some values
 * with a warning, then drops the templates. Each record owns malloc'd texts and an array of
 * subsystems with malloc'd trigger arrays, so moving swaps contents and copying goes through one
 * explicit clone function. Function pointers are installed for the parser by a static object, and
 * a hook clears model numbers when a model unloads. Class numbers are indices into the shared
 * vector, so code that holds one depends on the order of that vector.
 */
#include "ship/ship.h"

#include "ship/armor.h"
#include "ship/ship_instance.h"
#include "ship/ship_local.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"

#include "fireball/fireballs.h"
#include "hud/hud.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelanim.h"
#include "parse/parse_services.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

// Growing or clearing the vector invalidates pointers and references to its records; an index
// survives growth, a pointer does not.
std::vector<ship_info> Ship_info;
// ship_init empties this again once the tables are read and checked. Classes filled from a
// template keep their data, because ship_info_clone gives them texts and subsystems of their own.
std::vector<ship_info> Ship_templates;
std::vector<QRT_string> Removed_ship_classes;
// An empty string means that no default has been chosen; ship_choose_default_player_ship leaves a
// value that is already set alone.
char Default_player_ship[255] = {};

using SCF = Ship::Class_Flags;

// A null in a name column means the flag has no name for that use, so code that compares names
// must test for null first, as ship_class_priority_flag_find does.
const ship_class_flag_name Ship_class_flag_names[] = {
    {SCF::No_collide, "no_collide", "no-collide", "no collide"},
    {SCF::Player_ship, "player_ship", nullptr, "player ship"},
    {SCF::Default_player_ship, "default_player_ship", nullptr, "default player ship"},
    {SCF::Path_fixup, nullptr, nullptr, "path fixup"},
    {SCF::Support, "repair_rearm", nullptr, "support"},
    {SCF::Afterburner, nullptr, nullptr, "afterburners"},
    {SCF::Ballistic_primaries, nullptr, nullptr, nullptr},
    {SCF::Cargo, "cargo", nullptr, "cargo"},
    {SCF::Fighter, "fighter", nullptr, "fighter"},
    {SCF::Bomber, "bomber", nullptr, "bomber"},
    {SCF::Cruiser, "cruiser", nullptr, "cruiser"},
    {SCF::Freighter, "freighter", nullptr, "freighter"},
    {SCF::Capital, "capital", nullptr, "capital"},
    {SCF::Transport, "transport", nullptr, "transport"},
    {SCF::Navbuoy, "navbuoy", nullptr, "navbuoy"},
    {SCF::Sentrygun, "sentrygun", nullptr, "sentrygun"},
    {SCF::Escapepod, "escapepod", nullptr, "escapepod"},
    {SCF::No_ship_type, "no type", nullptr, "no type"},
    {SCF::Ship_copy, "ship copy", nullptr, "ship copy"},
    {SCF::In_tech_database, "in tech database", nullptr, "in tech database"},
    {SCF::In_tech_database_m, "in tech database multi", nullptr, "in tech database multi"},
    {SCF::Stealth, "stealth", nullptr, "stealth"},
    {SCF::Supercap, "supercap", nullptr, "supercap"},
    {SCF::Drydock, "drydock", nullptr, "drydock"},
    {SCF::Ship_class_dont_collide_invis, "don't collide invisible", "dont collide invisible",
        "dont collide invisible"},
    {SCF::Big_damage, "big damage", nullptr, "big damage"},
    {SCF::Has_awacs, nullptr, nullptr, "has awacs"},
    {SCF::Corvette, "corvette", nullptr, "corvette"},
    {SCF::Gas_miner, "gas miner", nullptr, "gas miner"},
    {SCF::Awacs, "awacs", nullptr, "awacs"},
    {SCF::Aurest, "aurest", nullptr, "aurest"},
    {SCF::No_kest, "no_kest", nullptr, "no kest"},
    {SCF::Default_in_tech_database, nullptr, nullptr, "default in tech database"},
    {SCF::Default_in_tech_database_m, nullptr, nullptr, "default in tech database multi"},
    {SCF::Flash, "flash", nullptr, "flash"},
    {SCF::Show_ship_model, "show ship", nullptr, "show ship"},
    {SCF::Surface_shields, "surface shields", nullptr, "surface shields"},
    {SCF::Generate_hud_icon, "generate icon", nullptr, "generate icon"},
    {SCF::Disable_weapon_damage_scaling, "no weapon damage scaling", nullptr, "no weapon damage scaling"},
    {SCF::Gun_convergence, "gun convergence", nullptr, "gun convergence"},
    {SCF::No_thruster_geo_noise, "no thruster geometry noise", nullptr, "no thruster geometry noise"},
    {SCF::Intrinsic_no_shields, "intrinsic no shields", nullptr, "intrinsic no shields"},
    {SCF::No_primary_linking, "no primary linking", nullptr, "no primary linking"},
    {SCF::No_pain_flash, "no pain flash", nullptr, "no pain flash"},
    {SCF::Allow_landings, nullptr, nullptr, "allow landings"},
    {SCF::No_ets, "no ets", nullptr, "no ets"},
    {SCF::No_lighting, "no lighting", nullptr, "no lighting"},
    {SCF::Dyn_primary_linking, "dynamic primary linking", nullptr, "dyn primary linking"},
    {SCF::Auto_spread_shields, "auto spread shields", nullptr, "auto spread shields"},
    {SCF::Draw_weapon_models, nullptr, nullptr, "draw weapon models"},
    {SCF::Model_point_shields, "model point shields", nullptr, "model point shields"},
    {SCF::Subsys_repair_when_disabled, "repair disabled subsystems", nullptr, "repair disabled subsystems"},
    {SCF::Dont_bank_when_turning, "don't bank when turning", "dont bank when turning", nullptr},
    {SCF::Dont_clamp_max_velocity, "don't clamp max velocity", "dont clamp max velocity", nullptr},
    {SCF::Instantaneous_acceleration, "instantaneous acceleration", nullptr, nullptr},
    {SCF::Has_display_name, nullptr, nullptr, nullptr},
    {SCF::Large_ship_deathroll, "large ship deathroll", nullptr, nullptr},
};
// Derived from the table, so a new row needs no change here.
const int Num_ship_class_flag_names = static_cast<int>(array_size(Ship_class_flag_names));

// Scans in table order and returns the first match, ignoring ASCII case, or null when nothing
// matches. The result points into the static table and must not be freed.
const ship_class_flag_name* ship_class_priority_flag_find(const char* name)
{
    for (const ship_class_flag_name& entry : Ship_class_flag_names) {
        if (entry.priority_name != nullptr && stricmp_ascii(entry.priority_name, name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// ---- The class record ----

namespace {

// The owned texts of a record, in one list so that copy and release treat
// them alike.
std::array<char**, 9> ship_info_texts(ship_info_data& sip)
{
    // Gives the addresses of the pointers, so callers can replace a text as well as read it. A new
    // owned char* field must be added here and the array size raised, here and in ship_info_clone;
    // otherwise it leaks, and a clone would share it with its source.
    return {&sip.type_text, &sip.maneuverability_text, &sip.armor_text, &sip.manufacturer_text, &sip.description,
        &sip.tech_description, &sip.length_text, &sip.gun_mounts_text, &sip.missile_banks_text};
}

// The copy comes from malloc because ship_info_free_strings releases texts with free. text must
// not be null; ship_info_clone tests for that before calling.
char* ship_info_strdup(const char* text)
{
    // One extra byte for the terminating zero, which the memcpy below copies along with the text.
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    // After a failed allocation the caller stores null, which reads as an absent text.
    if (copy == nullptr) {
        report_out_of_memory();
        return nullptr;
    }
    std::memcpy(copy, text, size);
    return copy;
}

// Records being read are never loaded: a copy takes the name, not bitmaps
// or streams.
void ship_animation_copy(generic_animation& dest, const generic_animation& source)
{
    // An empty filename is passed on as null, so a source without an animation gives a destination
    // without one.
    generic_animation_init(&dest, source.filename[0] != '\0' ? source.filename : nullptr);
}

// Copies field by field because the bitmap must be re-initialized by name instead of assigned. A
// new field of thruster_particle_info has to be added to the loop, or clones will have its
// default.
void ship_thruster_particles_copy(std::vector<thruster_particle_info>& dest,
    const std::vector<thruster_particle_info>& source)
{
    // Clearing first makes resize build fresh elements, so no old bitmap state stays behind in
    // dest.
    dest.clear();
    dest.resize(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        ship_animation_copy(dest[i].bitmap, source[i].bitmap);
        dest[i].min_radius = source[i].min_radius;
        dest[i].max_radius = source[i].max_radius;
        dest[i].max_created = source[i].max_created;
        dest[i].min_created = source[i].min_created;
        dest[i].variance = source[i].variance;
    }
}

// Leaves a null array and a zero count, so a second call, or a call on a record without
// subsystems, does nothing.
void ship_info_free_subsystems(ship_info_data& sip)
{
    for (int i = 0; i < sip.n_subsystems; ++i) {
        // Trigger arrays are allocated with malloc by the subsystem reader.
        std::free(sip.subsystems[i].triggers);
        sip.subsystems[i].triggers = nullptr;
        sip.subsystems[i].n_triggers = 0;
    }
    // Must come after the loop, since the trigger pointers live inside this array. It pairs with
    // the new[] in ship_info_clone.
    delete[] sip.subsystems;
    sip.subsystems = nullptr;
    sip.n_subsystems = 0;
}

// Absent texts need no test, as free accepts null. Nulling each pointer keeps a later call from
// freeing it twice.
void ship_info_free_strings(ship_info_data& sip)
{
    for (char** text : ship_info_texts(sip)) {
        std::free(*text);
        *text = nullptr;
    }
}

// Releases just the raw pointers; vectors, maps and animations are left to their own destructors.
void ship_info_destroy(ship_info& sip)
{
    ship_info_free_subsystems(sip);
    ship_info_free_strings(sip);
}

// Exchanges every field of the two records: texts, arrays and owned pointers
// change owner.
void ship_info_move(ship_info& target, ship_info& other) noexcept
{
    // The casts to the base matter: swapping two ship_info objects whole would go through the move
    // operations, which call this function again. The base has no destructor that frees its
    // pointers, so the temporary inside std::swap releases none of them.
    std::swap(static_cast<ship_info_data&>(target), static_cast<ship_info_data&>(other));
    // Members declared in ship_info itself are outside the base swap, so a new one needs its own
    // line here; without it a move would leave it behind.
    std::swap(target.hud_gauges, other.hud_gauges);
    std::swap(target.thruster_particles, other.thruster_particles);
    std::swap(target.afterburner_thruster_particles, other.afterburner_thruster_particles);
    std::swap(target.thruster_normal_flame, other.thruster_normal_flame);
    std::swap(target.thruster_afterburner_flame, other.thruster_afterburner_flame);
}

} // namespace

ship_info::ship_info()
{
    // A record built while Ship_info holds 12 classes is called "ShipClass12". Templates take
    // their number from Ship_info too, not from their own list.
    std::snprintf(short_name, sizeof(short_name), "ShipClass%d", static_cast<int>(Ship_info.size()));
    countermeasure_type = default_countermeasure_class;
    selection_effect = Default_ship_select_effect;
    // The colour table has no default in the struct, so every cell is set to -1 here before
    // anything can read it.
    for (auto& row : iff_colors) {
        std::fill(std::begin(row), std::end(row), -1);
    }
    generic_image_init(&trails_bitmap);
}

ship_info::~ship_info()
{
    ship_info_destroy(*this);
}

// The members start at their struct defaults, with null owned pointers, and are then swapped. The
// source therefore ends up without texts or subsystems and can be destroyed normally.
ship_info::ship_info(ship_info&& other) noexcept
{
    ship_info_move(*this, other);
}

// The target's former contents pass to other and are released when other is destroyed or
// overwritten, not at this point.
ship_info& ship_info::operator=(ship_info&& other) noexcept
{
    if (this != &other) {
        ship_info_move(*this, other);
    }
    return *this;
}

// The whole base part is taken from source, including name and short_name, so a caller that wants
// its own names must set them afterwards. Owned texts are merged: where source has none, target
// keeps the one it had.
void ship_info_clone(ship_info* target, const ship_info& source)
{
    Assertion(source.hud_gauges.empty(),
        "Ship_info cloning is only possible if there are no HUD gauges in the ship class.");
    // Without this return, a record copied onto itself would free its own subsystems and then read
    // them.
    if (&source == target) {
        return;
    }

    // Target's text pointers are set aside before the base assignment overwrites them; otherwise
    // they could be neither kept nor freed.
    std::array<char*, 9> own_texts;
    const auto mine = ship_info_texts(*target);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        own_texts[i] = *mine[i];
    }
    // Has to happen before the assignment below, which replaces the array pointer and the count
    // needed to free the trigger arrays.
    ship_info_free_subsystems(*target);

    // Names, scalars and containers; the pointers copied here are replaced
    // just below.
    static_cast<ship_info_data&>(*target) = static_cast<const ship_info_data&>(source);

    // The cast only satisfies the helper's non-const parameter; source is read through these
    // pointers and not written.
    const auto theirs = ship_info_texts(const_cast<ship_info&>(source));
    // If source has a description, target's old one is freed and replaced by a duplicate; if
    // source's is null, target's old one goes back in. Either way the pointer borrowed from source
    // by the assignment is gone afterwards.
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (*theirs[i] != nullptr) {
            std::free(own_texts[i]);
            *mine[i] = ship_info_strdup(*theirs[i]);
        } else {
            *mine[i] = own_texts[i];
        }
    }

    ship_thruster_particles_copy(target->thruster_particles, source.thruster_particles);
    ship_thruster_particles_copy(target->afterburner_thruster_particles, source.afterburner_thruster_particles);
    ship_animation_copy(target->thruster_normal_flame, source.thruster_normal_flame);
    ship_animation_copy(target->thruster_afterburner_flame, source.thruster_afterburner_flame);

    ship_info_data& t = *target;
    // Drops the pointer borrowed from source first, so target does not hold source's array if the
    // allocation below throws, or if source has no subsystems.
    t.subsystems = nullptr;
    t.n_subsystems = 0;
    if (source.n_subsystems > 0) {
        t.subsystems = new subsystem_definition[source.n_subsystems];
        t.n_subsystems = source.n_subsystems;
        for (int i = 0; i < t.n_subsystems; ++i) {
            // Plain assignment also copies the trigger pointer, which is why it is nulled straight
            // after; two records freeing the same array would corrupt the heap.
            t.subsystems[i] = source.subsystems[i];
            // A copy owns its own trigger array (malloc'd, as the reader makes them).
            t.subsystems[i].triggers = nullptr;
            t.subsystems[i].n_triggers = 0;
            // Stops the build if queued_animation ever gains members that a memcpy cannot copy
            // correctly.
            static_assert(std::is_trivially_copyable_v<queued_animation>, "triggers are copied bytewise");
            const int n_triggers = source.subsystems[i].n_triggers;
            if (n_triggers > 0) {
                const std::size_t size = sizeof(queued_animation) * static_cast<std::size_t>(n_triggers);
                auto* triggers = static_cast<queued_animation*>(std::malloc(size));
                if (triggers == nullptr) {
                    report_out_of_memory();
                    // The subsystem itself is kept, with a null trigger array and a count of 0, so
                    // the record stays consistent and can still be freed.
                    continue;
                }
                std::memcpy(static_cast<void*>(triggers), source.subsystems[i].triggers, size);
                t.subsystems[i].triggers = triggers;
                // The count is set only once the array is in place, so a nonzero count in the copy
                // has an array behind it.
                t.subsystems[i].n_triggers = n_triggers;
            }
        }
    }
}

bool ship_info::has_display_name() const
{
    return flags[Ship::Class_Flags::Has_display_name];
}

// Returns a pointer into the record, so it lasts no longer than the record stays where it is.
const char* ship_info::get_display_name() const
{
    return has_display_name() ? display_name : name;
}

// A path_metadata made by default has speed multipliers of 0, which does not read as unset. New
// entries need this call before their fields are read from a table.
void path_metadata_init(path_metadata* metadata)
{
    metadata->departure_rvec = vmd_zero_vector;
    metadata->arrive_speed_mult = FLT_MIN;
    metadata->depart_speed_mult = FLT_MIN;
}

// ---- Lookups ----

int ship_info_size()
{
    return static_cast<int>(Ship_info.size());
}

namespace {

const char* ship_class_name_hook(int ship_class)
{
    // Accepts any number, including the -1 that means no class, and answers null for those outside
    // the table.
    if (ship_class < 0 || ship_class >= ship_info_size()) {
        return nullptr;
    }
    return Ship_info[ship_class].name;
}

bool ship_class_is_player_ship_hook(int ship_class)
{
    // The range tests come first, so the table is not indexed with a bad number; such a number
    // counts as not a player ship.
    return ship_class >= 0 && ship_class < ship_info_size() &&
           Ship_info[ship_class].flags[Ship::Class_Flags::Player_ship];
}

// The parser's lookups of ship classes reach this module through these.
struct ship_services_hookup {
    ship_services_hookup()
    {
        Parse_services.ship_info_lookup = ship_info_lookup;
        Parse_services.ship_class_name = ship_class_name_hook;
        List_reader_services.ship_class_is_player_ship = ship_class_is_player_ship_hook;
    }
};
// The object holds no data and exists for its constructor, which installs the pointers during
// static initialization, before ship_init reads any table.
const ship_services_hookup Ship_services_hookup;

// A model being unloaded takes its number out of every class that holds it.
void ship_model_unloaded(int model_id)
{
    // Does not stop at the first match, since several classes, or several slots of one class, may
    // hold the same model number. ship_init registers this function as the unload hook.
    for (ship_info& sip : Ship_info) {
        for (int* num : {&sip.cockpit_model_num, &sip.model_num, &sip.target_model_num}) {
            if (*num == model_id) {
                *num = -1;
            }
        }
    }
}

} // namespace

bool Ship_tables_read = false;

// Tries the name just as given. The fallbacks for names with '#' are in ship_info_lookup, which
// comes back here for each candidate name.
int ship_info_lookup_sub(const char* token)
{
    Assertion(token != nullptr, "NULL token passed to ship_info_lookup_sub");
    return ship_name_index(Ship_info, token);
}

namespace {

// Class names of earlier data sets and the names that replaced them, tried in
// order.
struct legacy_class_name {
    const char* old_name;
    // Tried from left to right; a null marks an unused place.
    const char* replacements[2];
};
const legacy_class_name Legacy_class_names[] = {
    {"Courier#Mk1", {"Courier", nullptr}},
    {"Hauler#Heavy", {"Hauler (Heavy)", "Hauler"}},
    {"Sentinel#Decoy", {"Sentinel", nullptr}},
    {"Lancer#Trainer", {"Lancer (Trainer)", "Lancer"}},
    {"Warden#Refit", {"Warden", nullptr}},
    {"Drifter#Husk", {"Drifter", nullptr}},
};

} // namespace

// Tries the exact name, then the table of replaced names, then the parenthesized form, and returns
// -1 when all fail. A class really named with '#' is therefore found before any rewriting.
int ship_info_lookup(const char* token)
{
    Assertion(token != nullptr, "NULL token passed to ship_info_lookup");
    // Where the assertion does not end the run, null still gets the answer for an unknown class.
    if (token == nullptr) {
        return -1;
    }
    const int exact = ship_info_lookup_sub(token);
    if (exact >= 0) {
        return exact;
    }
    const char* hash = std::strchr(token, '#');
    // The remaining steps only concern names with a '#', so an ordinary unknown name ends here.
    if (hash == nullptr) {
        return -1;
    }
    for (const legacy_class_name& legacy : Legacy_class_names) {
        if (stricmp_ascii(legacy.old_name, token) != 0) {
            continue;
        }
        for (const char* replacement : legacy.replacements) {
            if (replacement != nullptr) {
                const int index = ship_info_lookup_sub(replacement);
                if (index >= 0) {
                    return index;
                }
            }
        }
        // A name listed in the table stops here if no replacement exists; the parenthesized form
        // is not tried for it.
        return -1;
    }

    // "Base#Suffix" names the class "Base (Suffix)".
    if (std::strlen(token) > NAME_LENGTH - 3) {
        // Turning '#' into " (" and ")" makes the name two characters longer. Names hold at most
        // 31 characters, so 29 is the longest token that still fits.
        report_warning(LOCATION, "Token [%s] is too long to be parenthesized by ship_info_lookup()!\n", token);
        return -1;
    }
    // The first '#' divides the token, so "A#B#C" becomes "A (B#C)".
    std::string base(token, static_cast<std::size_t>(hash - token));
    // Spaces before the '#' are dropped, so "Lancer #Mk2" and "Lancer#Mk2" both give "Lancer
    // (Mk2)".
    while (!base.empty() && base.back() == ' ') {
        base.pop_back();
    }
    std::string name = base + " (" + std::string(hash + 1) + ")";
    if (name.size() > NAME_LENGTH - 1) {
        name.resize(NAME_LENGTH - 1);
    }
    return ship_info_lookup_sub(name.c_str());
}

// Templates get no '#' fallbacks; the name has to match one in the list.
int ship_template_lookup(const char* name)
{
    Assertion(name != nullptr, "NULL token passed to ship_template_lookup");
    return ship_name_index(Ship_templates, name);
}

void ship_choose_default_player_ship()
{
    if (Default_player_ship[0] != '\0') {
        return;
    }
    const ship_info* chosen = nullptr;
    // The flag is the outer loop, so a class marked as the default wins even when an ordinary
    // player ship comes earlier in the table.
    for (SCF flag : {SCF::Default_player_ship, SCF::Player_ship}) {
        auto it = std::find_if(Ship_info.begin(), Ship_info.end(), [flag](const ship_info& sip) {
            return sip.flags[flag];
        });
        if (it != Ship_info.end()) {
            chosen = &*it;
            break;
        }
    }
    // With neither flag set anywhere, the first class serves. An empty table leaves
    // Default_player_ship empty.
    if (chosen == nullptr && !Ship_info.empty()) {
        chosen = &Ship_info.front();
    }
    if (chosen != nullptr) {
        // Fits without a length check, since a class name has at most 31 characters and the target
        // holds 254.
        std::strcpy(Default_player_ship, chosen->name);
    }
}

// ---- Start-up ----

namespace {

bool ship_allows_ballistic_primary(const ship_info& sip)
{
    for (const allowed_weapon_entry& entry : sip.allowed_weapons) {
        const int weapon_class = entry.weapon_class;
        // An entry's weapon_class may be -1, its default, so the range is tested before
        // Weapon_info is indexed.
        if (weapon_class >= 0 && weapon_class < static_cast<int>(Weapon_info.size()) &&
            Weapon_info[weapon_class].subtype == WP_LASER &&
            Weapon_info[weapon_class].wi_flags[Weapon::Info_Flags::Ballistic]) {
            return true;
        }
    }
    return false;
}

// Makes capacities and allowed weapons agree. One nonzero bank is enough to count as given: {0,
// 40, 0} stays as it is with a ballistic primary allowed, and becomes {0, 0, 0} without one.
void ship_check_primary_capacities(ship_info& sip)
{
    const bool has_capacity = std::any_of(std::begin(sip.primary_bank_capacity),
        std::end(sip.primary_bank_capacity), [](int capacity) { return capacity > 0; });
    const bool ballistic = ship_allows_ballistic_primary(sip);
    if (has_capacity && !ballistic) {
        report_warning(LOCATION,
            "Pbank capacity specified for non-ballistic-primary-enabled ship %s.\nResetting capacities to "
            "0.\nTo fix this, add a ballistic primary to the list of allowed primaries.\n",
            sip.name);
        std::fill(std::begin(sip.primary_bank_capacity), std::end(sip.primary_bank_capacity), 0);
    } else if (!has_capacity && ballistic) {
        report_warning(LOCATION,
            "Pbank capacity not specified for ballistic-primary-enabled ship %s.\nDefaulting to capacity of 1 per "
            "bank.\n",
            sip.name);
        // Fills all three slots, including those beyond the class's primary_bank_count.
        std::fill(std::begin(sip.primary_bank_capacity), std::end(sip.primary_bank_capacity), 1);
    }
}

// Runs after all tables are read, so the base ship may be defined later than its copy. A copy that
// fails either test loses the flag but remains in the table as a class.
void ship_check_copy(ship_info& sip)
{
    if (!sip.flags[SCF::Ship_copy]) {
        return;
    }
    const char* hash = std::strchr(sip.name, '#');
    if (hash == nullptr) {
        report_warning(LOCATION,
            "Ship %s is defined as a copy (ship flag 'ship copy' is set), but is not named like one (no '#').\n",
            sip.name);
        sip.flags.set(SCF::Ship_copy, false);
        return;
    }
    std::size_t length = static_cast<std::size_t>(hash - sip.name);
    // "Lancer #2" gives the base name "Lancer", by the same trimming as in ship_info_lookup.
    while (length > 0 && sip.name[length - 1] == ' ') {
        --length;
    }
    const std::string base(sip.name, length);
    // The base name ends before the '#', so this lookup can only succeed on an exact class name.
    if (ship_info_lookup(base.c_str()) < 0) {
        report_warning(LOCATION, "Ship %s is a copy, but base ship %s couldn't be found.", sip.name, base.c_str());
        sip.flags.set(SCF::Ship_copy, false);
    }
}

// A class that turns too fast on every axis defeats the rotational part of
// collisions; the bound is on the turning rates.
void ship_check_rotation(const ship_info& sip)
{
    if (sip.flags[SCF::No_collide]) {
        return;
    }
    const vec3d& rate = sip.max_rotation_rate;
    // The sum over the axes is tested, not each axis alone. Three turns of 1.39 s are about 4.52
    // rad/s each, giving 0.04 * 61.3 = 2.45, which passes; 1.38 s gives 2.49 and warns. A single
    // axis at about 0.8 s per turn is enough to reach the bound. Nothing in the class is changed.
    if (0.04f * (rate.x * rate.x + rate.y * rate.y + rate.z * rate.z) >= 2.4674012660980225f) {
        report_warning(LOCATION,
            "$Rotation time: too low; this will disable rotational collisions. All three variables should be >= "
            "1.39.\nFix this in ship '%s'\n",
            sip.name);
    }
}

void ship_check_player_min_velocity(ship_info& sip)
{
    // Pointers for the minimums, because the loop may write them back; the maximums are only read.
    float* minimum[3] = {&sip.player_min_velocity.x, &sip.player_min_velocity.y, &sip.player_min_velocity.z};
    const float maximum[3] = {sip.max_velocity.x, sip.max_velocity.y, sip.max_velocity.z};
    const char* axis[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        // A minimum of 20 against a maximum of 15 becomes 0, not 15. An axis whose maximum is 0
        // accepts no minimum but 0.
        if (*minimum[i] < 0.0f || *minimum[i] > maximum[i]) {
            report_warning(LOCATION,
                "$Player Minimum Velocity %s-value (%f) is negative or greater than max velocity %s-value (%f), "
                "setting to zero\nFix for ship '%s'\n",
                axis[i], static_cast<double>(*minimum[i]), axis[i], static_cast<double>(maximum[i]), sip.name);
            *minimum[i] = 0.0f;
        }
    }
}

// A single criterion is enough: an object type other than the "any" value, a nonempty list, or a
// flag set.
bool target_priority_has_rules(const ai_target_priority& group)
{
    return group.object_type != TPG_OBJECT_TYPE_ANY || !group.ship_types.empty() || !group.ship_classes.empty() ||
           !group.weapon_classes.empty() || group.object_flags.any_set() || group.ship_class_flags.any_set() ||
           group.weapon_class_flags.any_set();
}

} // namespace

// Weapon_info must be filled by now: with no weapon classes loaded, no class would seem to allow a
// ballistic primary and all given capacities would be reset to 0.
void ship_check_classes()
{
    for (ship_info& sip : Ship_info) {
        ship_check_primary_capacities(sip);
        // Applies only to player ships with an afterburner that have neither an icon nor the flag;
        // other classes without an icon are left as they are, without a warning.
        if (sip.shield_icon_index == SHIELD_ICON_NONE && sip.flags[SCF::Afterburner] && sip.flags[SCF::Player_ship] &&
            !sip.flags[SCF::Generate_hud_icon]) {
            report_warning(LOCATION,
                "Compatibility warning:\nNo shield icon specified for '%s' but the \"generate icon\" flag is not "
                "specified.\nEnabling flag by default.\n",
                sip.name);
            sip.flags.set(SCF::Generate_hud_icon);
        }
        ship_check_copy(sip);
        ship_check_rotation(sip);
        ship_check_player_min_velocity(sip);
    }
    for (const ai_target_priority& group : Ai_tp_list) {
        // Only a warning; the group stays in the list.
        if (!target_priority_has_rules(group)) {
            report_warning(LOCATION, "Target priority group '%s' had no targeting rules issued for it.\n", group.name);
        }
    }
}

void ship_init()
{
    // Ship classes name fireball types as their warp styles.
    fireball_tables_init();
    // The tables are read on the first call alone. Later calls skip to the mission reset at the
    // end and keep the class numbers already handed out.
    if (!Ship_tables_read) {
        // Inside the guard so that the hook is registered once, however often ship_init is called.
        model_register_unload_hook(ship_model_unloaded);
        object_types_init();

        Cargo_name_count = 0;
        Default_player_ship[0] = '\0';
        Removed_ship_classes.clear();
        Ship_info.clear();
        // Saved values belong to records that the clear above destroyed, so restoring them later
        // would write to memory no longer in use.
        ship_class_forget_mission_changes();
        ship_tables_reset();

        // The main table goes first, so the modular files find its classes already present when
        // they refer to them.
        parse_ship_table("ships.tbl");
        parse_modular_table("*-shp.tbm", parse_ship_table);
        // Waits for the last modular file, since such a file may still add a base ship or change a
        // class that the checks look at.
        ship_check_classes();

        // Safe for the classes built from templates, which share no memory with them; template
        // lookups find nothing from here on.
        Ship_templates.clear();
        Ship_tables_read = true;
        Assertion(Ship_subsystems.empty(),
            "Some pre-allocated subsystems didn't get cleared out: %zu batches present during ship_init(); get a "
            "coder!\n",
            Ship_subsystems.size());
    }
    // Outside the guard, so it runs on every call, and after the tables, so the classes are in
    // place by then.
    ships_reset_for_mission();
}
