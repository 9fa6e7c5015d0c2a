// Operators on turrets, rotating subsystems, countermeasures, escort status,
// sensors, glow points, thrusters, gliding and collision groups of ships.
#include "sexp/sexp_turret_actions.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_ship_actions_local.h"
#include "sexp/sexp_types.h"

#include "sexp/operator_codes.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "hud/hudescort.h"
#include "hud/hudets.h"
#include "io/timer.h"
#include "math/random.h"
#include "model/model_instance.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "parse/string_utils.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>

namespace {

using SSF = Ship::Subsystem_Flags;

// The index of a name here is the code stored in a turret's targeting order: "Bombs" is 0, "Ships"
// 1, "Asteroids" 2. Reordering the table changes what the stored numbers mean.
const char* const Turret_target_order_names[3] = {"Bombs", "Ships", "Asteroids"};

// Accepts a null pointer and a subsystem without system_info, answering false for both, so callers
// need no check of their own.
bool is_turret(const ship_subsys* ss)
{
    return ss != nullptr && ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_TURRET;
}

// Runs fn on the whole subsystem list of the ship, turrets or not; a callback meant for turrets
// must filter for itself.
template <typename Fn>
void for_subsystems(ship* shipp, Fn fn)
{
    // The list is circular, with the ship's own subsys_list as its head. Coming back to the head
    // ends the walk, and the head itself is never passed to fn. A null link ends it too.
    for (ship_subsys* ss = shipp->subsys_list.next; ss != nullptr && ss != &shipp->subsys_list; ss = ss->next) {
        fn(ss);
    }
}

// Each subsystem the names from node on find on the ship.
template <typename Fn>
void for_named_subsystems(ship* shipp, int node, Fn fn)
{
    // A name the ship does not have is passed over and the rest are still handled. A name given
    // twice runs fn twice, which matters for callbacks that toggle something, such as reversing a
    // rotation.
    for (int n = node; n >= 0; n = CDR(n)) {
        ship_subsys* ss = ship_subsystem_by_name(shipp, CTEXT(n));
        if (ss != nullptr) {
            fn(ss);
        }
    }
}

// A number argument: false when it is not a number.
bool read_number(int node, int& value)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    // The value is written even when the result is false, so callers may use it only after a true
    // return. A missing argument (node below 0) also gives false.
    value = sexp_eval_number(node, is_nan, is_nan_forever);
    return node >= 0 && !is_nan && !is_nan_forever;
}

// Up to three target-order names from node on into the slots.
void build_target_order(int node, int order[3])
{
    // The slot follows the position of the name, so an unknown name uses up its slot and leaves it
    // unchanged. With slots preset to -1, "Ships", "Bombs" gives 1, 0, -1, while "Ships", an
    // unknown name, "Bombs" gives 1, -1, 0. Callers preset the slots, and names after the third
    // are ignored.
    for (int i = 0; i < 3 && node >= 0; ++i, node = CDR(node)) {
        const char* name = CTEXT(node);
        for (int j = 0; j < 3; ++j) {
            if (stricmp_ascii(name, Turret_target_order_names[j]) == 0) {
                order[i] = j;
                break;
            }
        }
    }
}

void set_collision_group_bit(object* objp, int group, bool add)
{
    // Group 3 gives the mask 8. The shift is defined only for 0 to 31, so every caller checks the
    // id with collision_group_valid first.
    const std::uint32_t bit = 1u << group;
    if (add) {
        objp->collision_groups |= bit;
    } else {
        objp->collision_groups &= ~bit;
    }
}

bool collision_group_valid(int group)
{
    return group >= 0 && group <= 31;
}

} // namespace

// Does nothing for null or a subsystem that is not a turret, which lets the -all forms pass in a
// ship's whole subsystem list.
void sexp_turret_free_or_lock(ship_subsys* turret, bool beam_weapons, bool free)
{
    if (!is_turret(turret)) {
        return;
    }
    // A reference, so the changes below land directly in the turret's weapon flags. The two bits
    // have opposite senses: SW_FLAG_BEAM_FREE is set when beams are free, SW_FLAG_TURRET_LOCK is
    // set when the turret is locked.
    int& flags = turret->weapons.flags;
    bool restart = false;
    if (beam_weapons) {
        if (!free) {
            // Locking leaves restart false, so the next fire check stamp keeps its value.
            flags &= ~SW_FLAG_BEAM_FREE;
        } else if (!(flags & SW_FLAG_BEAM_FREE)) {
            // Only a real change from locked to free asks for a restart. Freeing a turret that is
            // already free leaves its stamp alone, so an operator repeated often does not keep
            // putting off its fire.
            flags |= SW_FLAG_BEAM_FREE;
            restart = true;
        }
    } else {
        if (!free) {
            flags |= SW_FLAG_TURRET_LOCK;
        } else if (flags & SW_FLAG_TURRET_LOCK) {
            flags &= ~SW_FLAG_TURRET_LOCK;
            restart = true;
        }
    }
    if (restart) {
        // Freed turrets open fire spread over 50 to 4000 ms.
        const float r = rand_float01();
        // A random 0 gives 50 ms, 0.5 gives 2025 ms and 1 gives 4000 ms. Each turret draws its own
        // number, so turrets freed together do not fire in step.
        turret->next_fire_check_stamp = stamp_from_now(static_cast<int>(r * 3950.0f + 50.0f));
    }
}

// The argument list has two layouts: with all_turrets each argument is a ship, otherwise the first
// is the ship and the rest are names of its subsystems.
int sexp_turret_free_lock(int node, bool beam_weapons, bool free, bool all_turrets)
{
    if (all_turrets) {
        for (int n = node; n >= 0; n = CDR(n)) {
            ship* shipp = sexp_present_ship(n, nullptr);
            // A ship that is not present is skipped, and the ships after it are still handled.
            if (shipp != nullptr) {
                for_subsystems(shipp, [&](ship_subsys* ss) { sexp_turret_free_or_lock(ss, beam_weapons, free); });
            }
        }
        return SEXP_TRUE;
    }
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp != nullptr) {
        for_named_subsystems(
            shipp, CDR(node), [&](ship_subsys* ss) { sexp_turret_free_or_lock(ss, beam_weapons, free); });
    }
    return SEXP_TRUE;
}

int sexp_turret_tagged(int node, bool tagged_only, bool specific)
{
    // Shared by both forms below. The turret test is needed here because the general form passes
    // every subsystem and the specific form may name one of another type.
    auto apply = [&](ship_subsys* ss) {
        if (!is_turret(ss)) {
            return;
        }
        if (tagged_only) {
            ss->weapons.flags |= SW_FLAG_TAGGED_ONLY;
        } else {
            ss->weapons.flags &= ~SW_FLAG_TAGGED_ONLY;
        }
    };
    // Without specific each argument is a ship; with it, one ship is followed by subsystem names.
    if (!specific) {
        for (int n = node; n >= 0; n = CDR(n)) {
            ship* shipp = sexp_present_ship(n, nullptr);
            if (shipp != nullptr) {
                for_subsystems(shipp, apply);
            }
        }
        return SEXP_TRUE;
    }
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp != nullptr) {
        for_named_subsystems(shipp, CDR(node), apply);
    }
    return SEXP_TRUE;
}

int sexp_turret_set_direction_preference(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    int preference = 0;
    // The order of the test matters: the number is read only once the ship is known to be present.
    // Either failure leaves all turrets unchanged.
    if (shipp == nullptr || !read_number(CDR(node), preference)) {
        return SEXP_TRUE;
    }
    for_named_subsystems(shipp, CDR(CDR(node)), [&](ship_subsys* ss) {
        // A negative preference brings back the value from the subsystem's class data, and 0
        // switches the preference off.
        if (preference < 0) {
            ss->favor_current_facing = ss->system_info != nullptr ? ss->system_info->direction_preference : 0.0f;
        } else if (preference == 0) {
            ss->favor_current_facing = 0.0f;
        } else {
            // Higher preferences give smaller factors: 1 gives 10.9, 50 gives 6.0 and 100 gives
            // 1.0. Values above 100 are cut to 100, so the factor stays at 1.0 or more and cannot
            // meet the 0.0 that stands for off.
            const int p = std::min(preference, 100);
            ss->favor_current_facing = static_cast<float>(100 - p) / 10.0f + 1.0f;
        }
    });
    return SEXP_TRUE;
}

int sexp_turret_set_rate_of_fire(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    int percent = 0;
    if (shipp == nullptr || !read_number(CDR(node), percent)) {
        return SEXP_TRUE;
    }
    for_named_subsystems(shipp, CDR(CDR(node)), [&](ship_subsys* ss) {
        // A negative percentage restores the multiplier from the class data, or 1.0 without such
        // data. Otherwise 50 gives a scale of 0.5 and 200 gives 2.0; there is no upper limit.
        if (percent < 0) {
            ss->rof_scale = ss->system_info != nullptr ? ss->system_info->rof_multiplier : 1.0f;
        } else {
            ss->rof_scale = static_cast<float>(percent) / 100.0f;
        }
    });
    return SEXP_TRUE;
}

int sexp_turret_set_optimum_range(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    int range = 0;
    if (shipp == nullptr || !read_number(CDR(node), range)) {
        return SEXP_TRUE;
    }
    for_named_subsystems(shipp, CDR(CDR(node)), [&](ship_subsys* ss) {
        // A negative range restores the class value, so 0 is a range of its own and not a reset.
        if (range < 0) {
            ss->optimum_range = ss->system_info != nullptr ? ss->system_info->optimum_range : 0.0f;
        } else {
            ss->optimum_range = static_cast<float>(range);
        }
    });
    return SEXP_TRUE;
}

int sexp_turret_set_target_order(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    const int turret_node = CDR(node);
    // The node is tested before CTEXT reads it, since the turret argument may be absent.
    ship_subsys* turret = turret_node >= 0 ? ship_subsystem_by_name(shipp, CTEXT(turret_node)) : nullptr;
    if (turret == nullptr) {
        return SEXP_TRUE;
    }
    // The old order must be wiped first, because build_target_order writes only the slots it finds
    // a known name for. Without this, a shorter new list would keep the tail of the old one.
    // Giving no names leaves all three slots at -1.
    std::fill(std::begin(turret->turret_targeting_order), std::end(turret->turret_targeting_order), -1);
    build_target_order(CDR(turret_node), turret->turret_targeting_order);
    return SEXP_TRUE;
}

int sexp_ship_turret_target_order(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    // The order is built once and then copied to every subsystem of the ship. Slots without a
    // known name stay at -1 and so overwrite what was there before.
    int order[3] = {-1, -1, -1};
    build_target_order(CDR(node), order);
    for_subsystems(shipp, [&](ship_subsys* ss) { std::copy(order, order + 3, ss->turret_targeting_order); });
    return SEXP_TRUE;
}

int sexp_rotating_subsystem_lock(int node, bool free)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    for_named_subsystems(shipp, CDR(node), [&](ship_subsys* ss) {
        // The flag follows the argument even when the subsystem has no rotation sound; the sound
        // is handled separately below.
        ss->flags.set(SSF::Rotates_with_sound, free);
        if (free) {
            // SSSF_ROTATE records that the sound is attached. Freeing a subsystem twice therefore
            // attaches one sound, and locking one whose sound was not attached detaches nothing.
            if (ss->system_info != nullptr && ss->system_info->rotation_sound.isValid() &&
                !(ss->sound_flags & SSSF_ROTATE)) {
                // The subsystem pointer given here is also what the detach call below uses to pick
                // out this sound among those of the ship's object.
                object_sound_attach(shipp->objnum, &ss->system_info->pnt, ss->system_info->rotation_sound.value(),
                    false, OS_SUBSYS_ROTATION, ss);
                ss->sound_flags |= SSSF_ROTATE;
            }
        } else if (ss->sound_flags & SSSF_ROTATE) {
            object_sound_detach(shipp->objnum, ss, ss->system_info->rotation_sound.value());
            ss->sound_flags &= ~SSSF_ROTATE;
        }
    });
    return SEXP_TRUE;
}

int sexp_reverse_rotating_subsystem(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    for_named_subsystems(shipp, CDR(node), [&](ship_subsys* ss) {
        submodel_instance* smi = ss->submodel_instance_1;
        if (smi == nullptr) {
            return;
        }
        // All three rates change sign together, so the current and desired rates still agree and
        // the subsystem turns the other way at once at the same speed. Running the operator a
        // second time restores the old direction.
        ss->turn_rate = -ss->turn_rate;
        smi->current_turn_rate = -smi->current_turn_rate;
        smi->desired_turn_rate = -smi->desired_turn_rate;
    });
    return SEXP_TRUE;
}

int sexp_rotating_subsys_set_turn_time(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    const int subsys_node = CDR(node);
    ship_subsys* ss = subsys_node >= 0 ? ship_subsystem_by_name(shipp, CTEXT(subsys_node)) : nullptr;
    // Both rates live in the submodel instance, so a subsystem without one has nothing to set.
    if (ss == nullptr || ss->submodel_instance_1 == nullptr) {
        return SEXP_TRUE;
    }
    submodel_instance* smi = ss->submodel_instance_1;
    int turn_time = 0;
    if (!read_number(CDR(subsys_node), turn_time)) {
        return SEXP_TRUE;
    }
    // A time of 0 would ask for an endless rate: that rate stays as it is.
    // A negative time turns the other way.
    if (turn_time != 0) {
        // The time is given in milliseconds for one full turn: 4000 gives a quarter of PI2 per
        // second.
        smi->desired_turn_rate = PI2 / (static_cast<float>(turn_time) / 1000.0f);
    }
    const int accel_node = CDR(CDR(subsys_node));
    // Without an acceleration time the new rate applies at once. With one, only the desired rate
    // has changed so far and the current rate is left for the acceleration to bring up to it.
    if (accel_node < 0) {
        if (turn_time != 0) {
            smi->current_turn_rate = smi->desired_turn_rate;
        }
        return SEXP_TRUE;
    }
    int accel_time = 0;
    if (read_number(accel_node, accel_time) && accel_time != 0) {
        // Set in the same way as the rate: the milliseconds needed to gain one full turn per
        // second. 2000 gives half of PI2. An unreadable time or 0 keeps the old acceleration.
        smi->turn_accel = PI2 / (static_cast<float>(accel_time) / 1000.0f);
    }
    return SEXP_TRUE;
}

int sexp_set_num_countermeasures(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    int count = 0;
    if (shipp == nullptr || !read_number(CDR(node), count)) {
        return SEXP_TRUE;
    }
    // Stays 0 when the ship's class index is out of range, which then leaves the ship with no
    // countermeasures.
    int maximum = 0;
    if (shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size()) {
        maximum = Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].countermeasure_count;
    }
    // With a class maximum of 30, a count of 50 becomes 30 and -5 becomes 0.
    shipp->countermeasures_left = std::max(0, std::min(count, maximum));

    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_ship(shipp);
    // Sends the limited count rather than the argument, so the receiver gets the number this ship
    // really holds.
    packet.send_int(shipp->countermeasures_left);
    packet.end_callback();
    return SEXP_TRUE;
}

int sexp_add_remove_escort(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    int priority = 0;
    if (shipp == nullptr || !read_number(CDR(node), priority)) {
        return SEXP_TRUE;
    }
    // 0 takes the ship off the escort list; any other number, negative ones included, puts it on.
    // Removal leaves the stored escort_priority as it was.
    if (priority == 0) {
        hud_escort_remove_ship(shipp->objnum);
    } else {
        // Stored before the ship is added, so the priority is already in place when the escort
        // list takes it in.
        shipp->escort_priority = priority;
        hud_escort_add_ship(shipp->objnum, true);
    }
    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_ship(shipp);
    packet.send_int(priority);
    packet.end_callback();
    return SEXP_TRUE;
}

int sexp_awacs_set_radius(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    const int subsys_node = CDR(node);
    ship_subsys* ss = subsys_node >= 0 ? ship_subsystem_by_name(shipp, CTEXT(subsys_node)) : nullptr;
    int radius = 0;
    // The null test comes first because it also covers a missing subsystem argument; only then is
    // the radius node looked up.
    if (ss == nullptr || !read_number(CDR(subsys_node), radius)) {
        return SEXP_TRUE;
    }
    // The class marks its AWACS subsystems when it reads their intensity.
    if (ss->system_info != nullptr && ss->system_info->flags[Model::Subsystem_Flags::Model_reserved_5]) {
        ss->awacs_radius = static_cast<float>(radius);
    }
    return SEXP_TRUE;
}

int sexp_primitive_sensors_set_range(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    int range = 0;
    if (shipp != nullptr && read_number(CDR(node), range)) {
        shipp->primitive_sensor_range = range;
    }
    return SEXP_TRUE;
}

int sexp_glow_points(int node, bool active)
{
    for (int n = node; n >= 0; n = CDR(n)) {
        ship* shipp = sexp_present_ship(n, nullptr);
        if (shipp != nullptr) {
            // Switches every bank of the ship at once; sexp_glow_point_bank does the same for
            // single banks.
            std::fill(shipp->glow_bank_on.begin(), shipp->glow_bank_on.end(), active);
        }
    }
    return SEXP_TRUE;
}

int sexp_glow_point_bank(int node, bool active)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        int bank = 0;
        // Bank numbers count from 0. One that is unreadable or beyond the ship's banks is skipped,
        // and the others in the list still apply.
        if (read_number(n, bank) && bank >= 0 && bank < static_cast<int>(shipp->glow_bank_on.size())) {
            shipp->glow_bank_on[static_cast<std::size_t>(bank)] = active;
        }
    }
    return SEXP_TRUE;
}

int sexp_glow_maps(int node, bool active)
{
    for (int n = node; n >= 0; n = CDR(n)) {
        ship* shipp = sexp_present_ship(n, nullptr);
        if (shipp != nullptr) {
            // The flag stores the disabled state, so the argument is turned round: active clears
            // it.
            shipp->flags.set(Ship::Ship_Flags::Glowmaps_disabled, !active);
        }
    }
    return SEXP_TRUE;
}

int sexp_set_thrusters_status(int node)
{
    // Evaluated once before the loop, so every ship listed gets the same answer. The flag below
    // means no thrusters and so takes the opposite value.
    const bool on = sexp_evaluates_true(node);
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        ship* shipp = sexp_present_ship(n, nullptr);
        if (shipp != nullptr) {
            shipp->flags.set(Ship::Ship_Flags::No_thrusters, !on);
        }
    }
    return SEXP_TRUE;
}

int sexp_force_glide(int node)
{
    object* objp = nullptr;
    ship* shipp = sexp_present_ship(node, &objp);
    // The second argument is required: without it neither gliding nor its end is forced.
    if (shipp == nullptr || CDR(node) < 0) {
        return SEXP_TRUE;
    }
    // The index is checked before it is used on Ship_info. Ships of a class without the glide
    // ability are left alone.
    if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size() ||
        !Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].glide) {
        return SEXP_TRUE;
    }
    object_set_glide(objp, sexp_evaluates_true(CDR(node)), true);
    return SEXP_TRUE;
}

int sexp_collision_group(int node, bool add)
{
    object* objp = nullptr;
    if (sexp_present_ship(node, &objp) == nullptr) {
        return SEXP_TRUE;
    }
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        int group = 0;
        if (!read_number(n, group)) {
            continue;
        }
        // A bad id draws a warning and is skipped, while the other ids of the list still take
        // effect.
        if (!collision_group_valid(group)) {
            report_extra_warning(LOCATION,
                "Invalid collision group id %d specified for object %s. Valid IDs range from 0 to 31.\n", group,
                CTEXT(node));
            continue;
        }
        set_collision_group_bit(objp, group, add);
    }
    return SEXP_TRUE;
}

int sexp_collision_group2(int node, bool add)
{
    int group = 0;
    if (!read_number(node, group)) {
        return SEXP_TRUE;
    }
    // The one id serves all the ships that follow, so a bad one ends the operator before any ship
    // is touched.
    if (!collision_group_valid(group)) {
        report_extra_warning(LOCATION, "Invalid collision group id %d specified. Valid IDs range from 0 to 31.\n",
            group);
        return SEXP_TRUE;
    }
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        object* objp = nullptr;
        if (sexp_present_ship(n, &objp) != nullptr) {
            set_collision_group_bit(objp, group, add);
        }
    }
    return SEXP_TRUE;
}

int sexp_set_ets_values(int node)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    int engine = 0;
    int shield = 0;
    int weapon = 0;
    sexp_eval_three_numbers(node, is_nan, is_nan_forever, engine, shield, weapon);
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    // The array runs weapon, shield, engine, the reverse of the operator's arguments. The index
    // assignments and the packet below depend on this order.
    int levels[3] = {weapon, shield, engine};
    ets_distribute_steps(levels);
    // Brought to a total of twelve, a level may still lie outside the steps
    // (13, -5, 4 stays so): such levels go to no ship.
    for (int level : levels) {
        // Checked before the packet is started, so refused levels reach neither a ship nor the
        // network.
        if (level < 0 || level > MAX_ENERGY_INDEX) {
            report_warning(LOCATION,
                "set-ets-values: energy levels (%d, %d, %d) stay outside 0 to %d when brought to a total of %d; "
                "they are ignored",
                engine, shield, weapon, MAX_ENERGY_INDEX, MAX_ENERGY_INDEX);
            return SEXP_TRUE;
        }
    }

    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    for (int n = node; n >= 0; n = CDR(n)) {
        object* objp = nullptr;
        ship* shipp = sexp_present_ship(n, &objp);
        if (shipp == nullptr) {
            break;
        }
        // Each ship checks a copy of its own: one ship's missing system must
        // not change what the next is given.
        int ship_levels[3] = {levels[0], levels[1], levels[2]};
        // The distance from the start of the Ships array is the ship's index, which
        // ets_validate_levels takes in place of a pointer.
        const int ship_index = static_cast<int>(shipp - Ships);
        if (!ets_validate_levels(ship_index, ship_levels)) {
            continue;
        }
        // Taken from the checked copy and not from levels, as the check may have changed them for
        // this ship.
        shipp->ets_weapon_index = ship_levels[0];
        shipp->ets_shield_index = ship_levels[1];
        shipp->ets_engine_index = ship_levels[2];
        packet.send_ship(shipp);
        // Sent as engine, shield, weapon after each ship; a reader must take them in that order.
        packet.send_int(ship_levels[2]);
        packet.send_int(ship_levels[1]);
        packet.send_int(ship_levels[0]);
    }
    packet.end_callback();
    return SEXP_TRUE;
}

bool damage_type_of(const char* name, int& damage_type)
{
    damage_type = -1;
    if (stricmp_ascii(name, SEXP_NONE_STRING_TEXT) == 0) {
        return true;
    }
    damage_type = damage_type_lookup(name);
    return damage_type >= 0;
}

int sexp_ship_set_shockwave_damage_type(int node)
{
    int damage_type = -1;
    if (!damage_type_of(CTEXT(node), damage_type)) {
        return SEXP_TRUE;
    }
    node = CDR(node);
    const bool set = sexp_evaluates_true(node);
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        // These arguments are class names, not ship names: the change applies to the shared class
        // entry. An unknown class is skipped.
        const int ship_class = ship_info_lookup(CTEXT(n));
        if (ship_class < 0) {
            continue;
        }
        shockwave_settings& shockwave = Ship_info[static_cast<std::size_t>(ship_class)].shockwave;
        // False brings back damage_type_as_read, which is not written here and so survives
        // repeated changes.
        shockwave.damage_type_idx = set ? damage_type : shockwave.damage_type_as_read;
    }
    return SEXP_TRUE;
}

int sexp_field_set_damage_type(int node)
{
    int damage_type = -1;
    if (!damage_type_of(CTEXT(node), damage_type)) {
        return SEXP_TRUE;
    }
    const bool set = sexp_evaluates_true(CDR(node));
    // Takes no list of names: every asteroid kind gets the type, or its own value as read when the
    // flag is false.
    for (asteroid_info& kind : Asteroid_info) {
        kind.damage_type_idx = set ? damage_type : kind.damage_type_as_read;
    }
    return SEXP_TRUE;
}

void sexp_clear_objects(int op_code, int object_class)
{
    // Any code other than OP_CLEAR_WEAPONS is treated as a request to clear debris.
    const bool weapons = op_code == OP_CLEAR_WEAPONS;
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        // The instance is used as an array index below, so objects without one are passed over
        // first.
        if (objp->instance < 0) {
            continue;
        }
        int class_of_object = -1;
        if (weapons && objp->type == OBJ_WEAPON) {
            class_of_object = Weapons[objp->instance].weapon_info_index;
        } else if (!weapons && objp->type == OBJ_DEBRIS &&
                   objp->instance < static_cast<int>(Debris.size())) {
            class_of_object = Debris[static_cast<std::size_t>(objp->instance)].ship_info_index;
        } else {
            continue;
        }
        // A negative class matches every object of the chosen type.
        if (object_class < 0 || class_of_object == object_class) {
            // Objects are only marked here, not unlinked, so the step to the next list entry stays
            // valid.
            objp->flags.set(Object::Object_Flags::Should_be_dead);
        }
    }
}

int sexp_clear_weapons_or_debris(int node, int op_code)
{
    // -1 is kept both when no name is given and when the lookup fails, so in each case everything
    // of the chosen type is cleared.
    int object_class = -1;
    if (node >= 0) {
        const char* name = CTEXT(node);
        if (op_code == OP_CLEAR_WEAPONS) {
            object_class = weapon_info_lookup(name);
            if (object_class < 0) {
                report_warning(LOCATION,
                    "Clear-weapons attempted to remove %s. Weapon class not found. Clear-weapons will remove all "
                    "weapons currently in the mission\n",
                    name);
            }
        } else {
            // Debris is chosen by the class of the ship it came from, hence the lookup among
            // ships.
            object_class = ship_info_lookup(name);
            if (object_class < 0) {
                report_warning(LOCATION,
                    "Clear-debris attempted to remove %s. Ship class not found. Clear-debris will remove all debris "
                    "currently in the mission\n",
                    name);
            }
        }
    }
    sexp_clear_objects(op_code, object_class);
    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    // Sends the class index already looked up, -1 for everything, so the receiver needs no name.
    packet.send_int(object_class);
    packet.end_callback();
    return SEXP_TRUE;
}
