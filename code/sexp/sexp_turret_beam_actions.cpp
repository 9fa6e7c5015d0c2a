// Turret target priorities, weapon swaps, field-of-view tests and beams.
#include "sexp/sexp_turret_beam_actions.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_ship_actions_local.h"
#include "sexp/sexp_types.h"

#include "globalincs/pstypes.h"
#include "iff_defs/iff_defs.h"
#include "math/vecmat.h"
#include "model/model_instance.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_geometry.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <algorithm>

namespace {

// Shared by both beam operators, so a turret beam and a floating beam ask for the same accuracy.
constexpr float Beam_request_accuracy = 0.000001f;

// The range test must come before the table access, because callers pass indices straight from a
// lookup or a turret bank. An index of -1 therefore gives false and never reaches the table.
bool is_beam_class(int weapon_class)
{
    return weapon_class >= 0 && weapon_class < weapon_info_size() &&
           Weapon_info[static_cast<std::size_t>(weapon_class)].wi_flags[Weapon::Info_Flags::Beam];
}

// A bank's ammunition for the class: capacity over cargo size, whole; a
// class without a cargo size fills nothing.
int turret_bank_fill(int weapon_class, int capacity)
{
    // The index isn't checked here, so callers must have validated the class first, as
    // sexp_turret_change_weapon does before its bank updates.
    const float size = Weapon_info[static_cast<std::size_t>(weapon_class)].cargo_size;
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones, which keeps the division below meaningful.
    if (!(size > 0.0f)) {
        return 0;
    }
    // The cast drops the fraction: a capacity of 100 with a cargo size of 30 fills 3 rounds, not
    // 3.33.
    return static_cast<int>(static_cast<float>(capacity) / size);
}

// Three numbers from the cursor into the point, absent ones 0; false when one
// is not a number. How many were present in *count.
bool read_point(int& node, vec3d& point, int* count = nullptr)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // The cursor is passed by address and moves past the numbers read, so callers go on with the
    // next argument from the same variable.
    const int read = eval_number_triple(&node, &x, &y, &z, &is_nan, &is_nan_forever);
    if (count != nullptr) {
        *count = read;
    }
    // The point is written even when the result is false, so a caller must test the result before
    // using it.
    point = {{{x, y, z}}};
    return !is_nan && !is_nan_forever;
}

} // namespace

// Arguments are the ship, the turret, a truth value and then any number of group names. False
// restores the defaults from the turret's model data, and true replaces the list with the named
// groups. The result is SEXP_TRUE even when nothing could be changed.
int sexp_turret_set_target_priorities(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    int n = CDR(node);
    if (shipp == nullptr || n < 0) {
        return SEXP_TRUE;
    }
    ship_subsys* turret = ship_subsystem_by_name(shipp, CTEXT(n));
    if (turret == nullptr || turret->system_info == nullptr) {
        return SEXP_TRUE;
    }
    n = CDR(n);
    const bool set = sexp_evaluates_true(n);
    if (!set) {
        // Count and entries are restored together, since the count tells how many entries are in
        // use. Names after a false value are not looked at.
        turret->num_target_priorities = turret->system_info->num_target_priorities;
        std::copy(std::begin(turret->system_info->target_priority), std::end(turret->system_info->target_priority),
            std::begin(turret->target_priorities));
        return SEXP_TRUE;
    }
    turret->num_target_priorities = 0;
    // The old entries are wiped before filling, so slots past the new count hold -1 instead of
    // leftover groups.
    std::fill(std::begin(turret->target_priorities), std::end(turret->target_priorities), -1);
    constexpr int most = static_cast<int>(sizeof(turret->target_priorities) / sizeof(turret->target_priorities[0]));
    // Stops at the end of the arguments or when the array is full, whichever comes first; surplus
    // names are dropped without a warning.
    for (n = CDR(n); n >= 0 && turret->num_target_priorities < most; n = CDR(n)) {
        for (std::size_t group = 0; group < Ai_tp_list.size() && turret->num_target_priorities < most; ++group) {
            // Case is ignored, and a name that matches no group adds nothing. The stored value is
            // the position in Ai_tp_list, so a match on the third group stores 2. Order of
            // arguments becomes order of priority entries, and a name given twice is entered
            // twice.
            if (stricmp_ascii(Ai_tp_list[group].name, CTEXT(n)) == 0) {
                turret->target_priorities[turret->num_target_priorities++] = static_cast<int>(group);
            }
        }
    }
    return SEXP_TRUE;
}

// Puts a weapon class into one bank of a turret and refills that bank. Slots are numbered from 1
// in the arguments, with 0 meaning that kind of bank is not addressed. Every check comes before
// the first write, so a rejected call leaves the turret as it was.
int sexp_turret_change_weapon(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    int n = CDR(node);
    if (shipp == nullptr || n < 0) {
        return SEXP_TRUE;
    }
    ship_subsys* turret = ship_subsystem_by_name(shipp, CTEXT(n));
    n = CDR(n);
    if (turret == nullptr || n < 0) {
        return SEXP_TRUE;
    }
    const int weapon_class = weapon_info_lookup(CTEXT(n));
    if (weapon_class < 0) {
        return SEXP_TRUE;
    }
    n = CDR(n);
    bool is_nan = false;
    bool is_nan_forever = false;
    int primary_slot = 0;
    int secondary_slot = 0;
    sexp_eval_two_numbers(n, is_nan, is_nan_forever, primary_slot, secondary_slot);
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    ship_weapon_state& w = turret->weapons;
    // A nonzero primary slot decides the call: the secondary slot is then ignored, even when the
    // primary one is out of range.
    if (primary_slot != 0) {
        if (primary_slot < 0 || primary_slot > SHIP_BANK_PRIMARIES) {
            return SEXP_TRUE;
        }
        // A slot past the current banks becomes the next new bank, so no gap arises. With 1 bank
        // and slot 3 requested, bank 2 is added. The result can't exceed the limit, as it is never
        // larger than the slot already checked.
        if (w.num_primary_banks < primary_slot) {
            primary_slot = w.num_primary_banks + 1;
            w.num_primary_banks = primary_slot;
        }
        const int bank = primary_slot - 1;
        w.primary_bank_weapons[bank] = weapon_class;
        // The fill uses the capacity this bank already holds; only the class and its cargo size
        // are new.
        const int fill = turret_bank_fill(weapon_class, w.primary_bank_capacity[bank]);
        w.primary_bank_ammo[bank] = fill;
        w.primary_bank_start_ammo[bank] = fill;
        w.primary_slot_count[bank] = 1;
        w.primary_next_slot[bank] = 0;
        return SEXP_TRUE;
    }
    // Reached only with a primary slot of 0, so 0 for both slots ends here without a change.
    if (secondary_slot <= 0 || secondary_slot > SHIP_BANK_SECONDARIES) {
        return SEXP_TRUE;
    }
    if (w.num_secondary_banks < secondary_slot) {
        secondary_slot = w.num_secondary_banks + 1;
        w.num_secondary_banks = secondary_slot;
    }
    const int bank = secondary_slot - 1;
    w.secondary_bank_weapons[bank] = weapon_class;
    const int fill = turret_bank_fill(weapon_class, w.secondary_bank_capacity[bank]);
    w.secondary_bank_ammo[bank] = fill;
    w.secondary_bank_start_ammo[bank] = fill;
    w.secondary_next_slot[bank] = 1;
    return SEXP_TRUE;
}

// Tells final answers from passing ones: SEXP_KNOWN_FALSE is returned where the result is treated
// as settled, SEXP_FALSE where a later evaluation may differ. The optional last argument limits
// the distance.
int sexp_is_in_turret_fov(int node)
{
    const ship_registry_record* target = sexp_ship_entry(node);
    const int turret_ship_node = CDR(node);
    const ship_registry_record* holder = sexp_ship_entry(turret_ship_node);
    if (target == nullptr || holder == nullptr) {
        return SEXP_FALSE;
    }
    // Tested before presence, because an exited ship makes the answer final while one that is
    // merely not present does not.
    if (target->status == Registry_exited || holder->status == Registry_exited) {
        return SEXP_KNOWN_FALSE;
    }
    if (target->status != Registry_present || holder->status != Registry_present || target->objp == nullptr ||
        holder->objp == nullptr || holder->shipp == nullptr) {
        return SEXP_FALSE;
    }
    const int turret_node = CDR(turret_ship_node);
    if (turret_node < 0) {
        return SEXP_FALSE;
    }
    const int range_node = CDR(turret_node);
    // A negative range means no limit, so leaving the argument out and giving a negative number
    // have the same effect.
    float range = -1.0f;
    if (range_node >= 0) {
        bool is_nan = false;
        bool is_nan_forever = false;
        const int value = sexp_eval_number(range_node, is_nan, is_nan_forever);
        if (is_nan_forever) {
            return SEXP_KNOWN_FALSE;
        }
        if (is_nan) {
            return SEXP_FALSE;
        }
        range = static_cast<float>(value);
    }
    const ship_subsys* turret = ship_subsystem_by_name(holder->shipp, CTEXT(turret_node));
    if (turret == nullptr || turret->system_info == nullptr) {
        report_warning(LOCATION, "Couldn't find turret subsystem '%s' on ship '%s' in sexp_is_in_turret_fov!",
            CTEXT(turret_node), holder->shipp->ship_name);
        return SEXP_KNOWN_FALSE;
    }
    vec3d turret_pos;
    vec3d turret_normal;
    // The turret's position and normal come from its model data and are carried over by the
    // holder's object, so they follow the ship as it moves and turns.
    vm_transform_point_and_normal(holder->objp, turret->system_info, &turret_pos, &turret_normal);
    const float distance = vm_vec_dist(&turret_pos, &target->objp->pos);
    // Measured from the turret to the target object's position, not to its hull. A distance equal
    // to the range still passes.
    if (range >= 0.0f && distance > range) {
        return SEXP_FALSE;
    }
    return turret_target_in_fov(target->objp, turret, &turret_normal, &turret_pos, distance) ? SEXP_TRUE
                                                                                              : SEXP_FALSE;
}

// Both forms share one argument walk: ship, turret, target, optional force flag. The target is
// three coordinates in one form and a ship with an optional subsystem in the other. Only the
// coordinate form reads a second point after the flag.
int sexp_fire_beam(int node, bool at_coordinates)
{
    beam_fire_request request;
    request.accuracy = Beam_request_accuracy;
    object* shooter = nullptr;
    ship* shipp = sexp_present_ship(node, &shooter);
    int n = CDR(node);
    if (shipp == nullptr || n < 0) {
        return SEXP_TRUE;
    }
    // Kept because n moves on, and the warnings below still need the turret's name.
    const int turret_node = n;
    ship_subsys* turret = ship_subsystem_by_name(shipp, CTEXT(turret_node));
    if (turret == nullptr) {
        return SEXP_TRUE;
    }
    request.shooter = shooter;
    request.turret = turret;
    n = CDR(n);

    if (at_coordinates) {
        if (!read_point(n, request.target_pos1)) {
            return SEXP_TRUE;
        }
        request.bfi_flags |= BFIF_TARGETING_COORDS;
    } else {
        object* target = nullptr;
        ship* target_ship = sexp_present_ship(n, &target);
        if (target_ship == nullptr) {
            return SEXP_TRUE;
        }
        request.target = target;
        n = CDR(n);
        if (n >= 0) {
            request.target_subsys = ship_subsystem_by_name(target_ship, CTEXT(n));
            n = CDR(n);
        }
    }
    if (n >= 0) {
        if (sexp_evaluates_true(n)) {
            request.bfi_flags |= BFIF_FORCE_FIRING;
        }
        n = CDR(n);
    }
    if (at_coordinates) {
        int present = 0;
        if (!read_point(n, request.target_pos2, &present)) {
            return SEXP_TRUE;
        }
        // Without any second coordinate both points coincide. A partial one counts as given: a
        // lone 500 makes the second point (500, 0, 0).
        if (present == 0) {
            request.target_pos2 = request.target_pos1;
        }
    }

    const ship_weapon_state& w = turret->weapons;
    if (w.num_primary_banks <= 0) {
        report_warning(LOCATION, "Couldn't fire turret on ship %s; subsystem %s has no primary weapons", CTEXT(node),
            CTEXT(turret_node));
        return SEXP_TRUE;
    }
    // A turret with no hit points left fires only when the force flag is set.
    if (!(request.bfi_flags & BFIF_FORCE_FIRING) && turret->current_hits <= 0.0f) {
        return SEXP_TRUE;
    }
    request.beam_info_index = -1;
    // There is no early exit, so the last beam bank wins: with banks holding beam A, a non-beam
    // and beam B, beam B is fired.
    for (int i = 0; i < w.num_primary_banks && i < SHIP_BANK_PRIMARIES; ++i) {
        const int weapon_class = w.primary_bank_weapons[i];
        Assertion(weapon_class >= 0 && weapon_class < weapon_info_size(),
            "sexp_beam_fire: found invalid weapon index (%i), get a coder\n!", weapon_class);
        if (is_beam_class(weapon_class)) {
            request.beam_info_index = weapon_class;
        }
    }
    if (request.beam_info_index < 0) {
        report_warning(LOCATION, "Couldn't fire turret on ship %s; subsystem %s has no beam weapons", CTEXT(node),
            CTEXT(turret_node));
        return SEXP_TRUE;
    }
    request.fire_method = BeamFireMethod::Turret_by_operator;
    beam_launch(&request);
    return SEXP_TRUE;
}

// Arguments run: beam class, parent ship or none, team, start point, target ship or none,
// subsystem or none, target point, optional second target point. A failed step returns before
// beam_launch, so no partly filled request is fired.
int sexp_beam_create(int node)
{
    beam_fire_request request;
    // Set first; the targeting flag further down is added to it with |= so that both survive.
    request.bfi_flags = BFIF_FLOATING_BEAM;
    request.accuracy = Beam_request_accuracy;
    const char* class_name = CTEXT(node);
    request.beam_info_index = weapon_info_lookup(class_name);
    if (request.beam_info_index < 0) {
        report_warning(LOCATION, "Invalid weapon class passed to beam-create; weapon type '%s' does not exist!\n",
            class_name);
        return SEXP_TRUE;
    }
    if (!is_beam_class(request.beam_info_index)) {
        report_warning(LOCATION, "Invalid weapon class passed to beam-create; weapon type '%s' is not a beam!\n",
            class_name);
        return SEXP_TRUE;
    }
    int n = CDR(node);
    if (n < 0) {
        return SEXP_TRUE;
    }
    if (stricmp_ascii(CTEXT(n), SEXP_NONE_STRING_TEXT) != 0) {
        object* parent = nullptr;
        if (sexp_present_ship(n, &parent) == nullptr) {
            return SEXP_TRUE;
        }
        request.shooter = parent;
    }
    n = CDR(n);
    if (n < 0) {
        return SEXP_TRUE;
    }
    request.team = static_cast<char>(iff_index_by_name(CTEXT(n)));
    n = CDR(n);
    if (!read_point(n, request.starting_pos)) {
        return SEXP_TRUE;
    }
    if (n < 0) {
        return SEXP_TRUE;
    }
    ship* target_ship = nullptr;
    // With no target ship the beam aims at the coordinates read at the end.
    if (stricmp_ascii(CTEXT(n), SEXP_NONE_STRING_TEXT) == 0) {
        request.bfi_flags |= BFIF_TARGETING_COORDS;
    } else {
        object* target = nullptr;
        target_ship = sexp_present_ship(n, &target);
        if (target_ship == nullptr) {
            return SEXP_TRUE;
        }
        request.target = target;
    }
    n = CDR(n);
    if (n >= 0) {
        // The position is stepped over even when its name is not used, otherwise the coordinates
        // behind it would be read one argument too early.
        if (stricmp_ascii(CTEXT(n), SEXP_NONE_STRING_TEXT) != 0 && target_ship != nullptr) {
            request.target_subsys = ship_subsystem_by_name(target_ship, CTEXT(n));
        }
        n = CDR(n);
    }
    int present = 0;
    // Left to right order matters: the first read moves n to where the second point starts, and a
    // bad first point skips the second read.
    if (!read_point(n, request.target_pos1) || !read_point(n, request.target_pos2, &present)) {
        return SEXP_TRUE;
    }
    if (present == 0) {
        request.target_pos2 = request.target_pos1;
    }
    request.fire_method = BeamFireMethod::Floating_by_operator;
    beam_launch(&request);
    return SEXP_TRUE;
}
