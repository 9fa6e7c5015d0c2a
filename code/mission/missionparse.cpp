/*
 * Holds the mission's record, its clock and the list of parse objects, and lets other modules read
 * them through function pointers. Objects at namespace scope fill in the sound, event music and
 * docking pointers from their constructors, so no start-up call is needed. The hooks read the
 * globals when called and therefore follow whichever mission is loaded. Parse objects own their
 * dock links: a move hands the links over, and destruction or being assigned to releases them. A
 * generation counter lets holders of record addresses notice that the list has been replaced.
 */
#include "mission/missionparse.h"

#include "gamesnd/eventmusic_services.h"
#include "object/objectdock.h"
#include "sound/sound_services.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

mission The_mission;
fix Missiontime = 0;
std::vector<parse_object> Parse_object_list;
char Mission_filename[80] = {};

namespace {

// Compare this for equality only: it is unsigned, so it wraps to 0 after its largest value and a
// later generation is not always a larger number.
unsigned int Parse_object_list_generation = 0;

} // namespace

unsigned int parse_object_list_generation()
{
    return Parse_object_list_generation;
}

void parse_object_list_expire()
{
    ++Parse_object_list_generation;
}

namespace {

fix mission_time_hook()
{
    return Missiontime;
}

// The sound layer's volume fades read the mission's clock through this.
struct mission_sound_hookup {
    // Runs during static initialization, whose order across source files is not fixed, so another
    // file's static constructor cannot count on the pointer being set.
    mission_sound_hookup() { Sound_services.mission_time = mission_time_hook; }
};
const mission_sound_hookup Mission_sound_hookup;

bool mission_is_training_hook()
{
    // Tests one bit, so other kinds may be set with it: a game_type of 0x5 gives 0x5 & 0x4 = 4,
    // hence true.
    return (The_mission.game_type & MISSION_TYPE_TRAINING) != 0;
}

void reset_substitute_music_hook()
{
    // "No substitute" is stored here as the word "None", not as an empty string. The copy is
    // unbounded and takes five bytes with the terminator.
    std::strcpy(The_mission.substitute_soundtrack, "None");
    std::strcpy(The_mission.substitute_briefing_music, "None");
}

// The level music reads the mission's kind and resets its music choices
// through these.
struct mission_music_hookup {
    mission_music_hookup()
    {
        Event_music_services.mission_is_training = mission_is_training_hook;
        Event_music_services.reset_substitute_music = reset_substitute_music_hook;
    }
};
const mission_music_hookup Mission_music_hookup;

} // namespace

using POF = Mission::Parse_Object_Flags;

// The keywords are mission file syntax, so respelling one changes which files are understood; note
// "no_collide" with its underscore among the hyphens. A row added without raising
// MAX_PARSE_OBJECT_FLAGS does not compile, while a row removed without lowering it leaves a zeroed
// entry at the end.
const flag_def_list<POF> Parse_object_flags[MAX_PARSE_OBJECT_FLAGS] = {
    {"cargo-known", POF::SF_Cargo_known, true, false},
    {"ignore-count", POF::SF_Ignore_count, true, false},
    {"reinforcement", POF::SF_Reinforcement, true, false},
    {"escort", POF::SF_Escort, true, false},
    {"no-arrival-music", POF::SF_No_arrival_music, true, false},
    {"no-arrival-warp", POF::SF_No_arrival_warp, true, false},
    {"no-shields", POF::SF_No_shields, true, false},
    {"protect-ship", POF::SF_Protect_ship, true, false},
    {"player-start", POF::SF_Player_start, true, false},
    {"no-departure-warp", POF::SF_No_departure_warp, true, false},
    {"locked", POF::SF_Locked, true, false},
    {"invulnerable", POF::SF_Invulnerable, true, false},
    {"hidden-from-sensors", POF::SF_Hidden_from_sensors, true, false},
    {"scannable", POF::SF_Scannable, true, false},
    {"kamikaze", POF::SF_Kamikaze, true, false},
    {"no-dynamic", POF::SF_No_dynamic, true, false},
    {"red-alert-carry", POF::SF_Red_alert_carry, true, false},
    {"beam-protect-ship", POF::SF_Beam_protect_ship, true, false},
    {"flak-protect-ship", POF::SF_Flak_protect_ship, true, false},
    {"laser-protect-ship", POF::SF_Laser_protect_ship, true, false},
    {"missile-protect-ship", POF::SF_Missile_protect_ship, true, false},
    {"guardian", POF::SF_Guardian, true, false},
    {"special-warp", POF::SF_Special_warp, true, false},
    {"vaporize", POF::SF_Vaporize, true, false},
    {"stealth", POF::SF_Stealth, true, false},
    {"friendly-stealth-invisible", POF::SF_Friendly_stealth_invisible, true, false},
    {"don't-collide-invisible", POF::SF_Dont_collide_invisible, true, false},
    {"primitive-sensors", POF::SF_Primitive_sensors, true, false},
    {"no-subspace-drive", POF::SF_No_subspace_drive, true, false},
    {"nav-carry-status", POF::SF_Nav_carry_status, true, false},
    {"affected-by-gravity", POF::SF_Affected_by_gravity, true, false},
    {"toggle-subsystem-scanning", POF::SF_Toggle_subsystem_scanning, true, false},
    {"targetable-as-bomb", POF::SF_Targetable_as_bomb, true, false},
    {"no-builtin-messages", POF::SF_No_builtin_messages, true, false},
    {"primaries-locked", POF::SF_Primaries_locked, true, false},
    {"secondaries-locked", POF::SF_Secondaries_locked, true, false},
    {"no-death-scream", POF::SF_No_death_scream, true, false},
    {"always-death-scream", POF::SF_Always_death_scream, true, false},
    {"nav-needslink", POF::SF_Nav_needslink, true, false},
    {"hide-ship-name", POF::SF_Hide_ship_name, true, false},
    {"set-class-dynamically", POF::SF_Set_class_dynamically, true, false},
    {"lock-all-turrets", POF::SF_Lock_all_turrets, true, false},
    {"afterburners-locked", POF::SF_Afterburners_locked, true, false},
    {"force-shields-on", POF::SF_Force_shields_on, true, false},
    {"immobile", POF::SF_Immobile, true, false},
    {"no-ets", POF::SF_No_ets, true, false},
    {"cloaked", POF::SF_Cloaked, true, false},
    {"ship-locked", POF::SF_Ship_locked, true, false},
    {"weapons-locked", POF::SF_Weapons_locked, true, false},
    {"scramble-messages", POF::SF_Scramble_messages, true, false},
    {"no_collide", POF::SF_No_collide, true, false},
    {"no-disabled-self-destruct", POF::SF_No_disabled_self_destruct, true, false},
};

parse_object_data::parse_object_data()
{
    // The override table is the one field without an initializer in the struct, so its 10 x 10
    // entries would be indeterminate without this fill.
    for (auto& row : iff_color_override) {
        std::fill(std::begin(row), std::end(row), -1);
    }
}

// The members get their defaults first, so the assignment starts from a target whose initial_docks
// is null and has no links to release.
parse_object::parse_object(parse_object&& other) noexcept
{
    *this = std::move(other);
}

parse_object& parse_object::operator=(parse_object&& other) noexcept
{
    // Moving an object onto itself would otherwise release its own links and then null the
    // pointer.
    if (this != &other) {
        // Must come before the move below, which overwrites initial_docks and would lose the only
        // pointer to the old links.
        parse_dock_clear_links(this);
        // The cast picks the base's memberwise move: strings and vectors are moved, plain fields
        // and pointers are copied. next and prev are copied too, but the neighbours in the arrival
        // list are not redirected to the new address.
        static_cast<parse_object_data&>(*this) = std::move(static_cast<parse_object_data&>(other));
        // Both objects hold the same links at this point; clearing the source leaves a single
        // owner, so its destructor does not release them a second time.
        other.initial_docks = nullptr;
    }
    return *this;
}

parse_object::~parse_object()
{
    parse_dock_clear_links(this);
}

namespace {
bool mission_permits_dock_trees()
{
    // Looked up at each call, so a change of the flag takes effect without installing the hook
    // again.
    return The_mission.flags[Mission::Spec_Flags::Allow_daisy_chained_docking];
}

// The object code reads the mission through this whenever this module is part
// of the program.
struct mission_object_hooks_install {
    mission_object_hooks_install()
    {
        Dock_trees_permitted_hook = mission_permits_dock_trees;
    }
} const Mission_object_hooks_install;
} // namespace
