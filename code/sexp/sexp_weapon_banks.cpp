// Weapon bank operators: locks, weapon classes and ammunition.
#include "sexp/sexp_weapon_banks.h"

#include "sexp/sexp.h"
#include "sexp/sexp_actions_local.h"
#include "sexp/sexp_ship_actions.h"
#include "sexp/sexp_ship_actions_local.h"
#include "sexp/sexp_types.h"

#include "hud/hudets.h"
#include "model/model_subsystem.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_fire.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using sexp_actions::read_number;

// Later code indexes Weapon_info with the class only after this test or one like it. A bank can
// hold a negative class, which would otherwise become a huge index through the cast to size_t.
bool weapon_class_valid(int weapon_class)
{
    return weapon_class >= 0 && weapon_class < weapon_info_size();
}

// Gives the bound used by both store_bank_class and sexp_set_bank_ammo, so the two agree on which
// banks exist. A ship or turret count above the SHIP_BANK constant for its kind is cut to that
// constant.
int bank_count(const ship_weapon_state* weapons, bool primary)
{
    const int count = primary ? weapons->num_primary_banks : weapons->num_secondary_banks;
    return std::min(count, primary ? SHIP_BANK_PRIMARIES : SHIP_BANK_SECONDARIES);
}

// Puts the class into the bank when the bank is one of the ship's; false
// otherwise.
bool store_bank_class(ship* shipp, int bank, int weapon_class, bool primary)
{
    // The bank may come straight from a mission argument or from a received record, so it is
    // tested here. The class is stored as given; callers turn away a negative one first.
    if (bank < 0 || bank >= bank_count(&shipp->weapons, primary)) {
        return false;
    }
    if (primary) {
        shipp->weapons.primary_bank_weapons[bank] = weapon_class;
    } else {
        shipp->weapons.secondary_bank_weapons[bank] = weapon_class;
    }
    return true;
}

} // namespace

// Turns a bank's capacity into a number of rounds by dividing by the cargo size of one round, so
// the same bank holds fewer rounds of a bulkier weapon. An unknown class holds 0.
int sexp_bank_maximum(int weapon_class, int capacity)
{
    if (!weapon_class_valid(weapon_class)) {
        return 0;
    }
    const float size = Weapon_info[static_cast<std::size_t>(weapon_class)].cargo_size;
    // A class without ammunition may keep a cargo size of 0: it fills nothing.
    if (!(size > 0.0f)) {
        return 0;
    }
    // Rounds to the nearest whole round, halves upward for positive values: capacity 40 at size 3
    // gives 13, and capacity 50 at size 4 is 12.5 and gives 13.
    return static_cast<int>(std::lround(static_cast<float>(capacity) / size));
}

// Sets the rounds left and the starting rounds of one bank, each cut to what the bank holds for
// its current class. A negative ammo or rearm_limit leaves that value alone. The class must be in
// the bank before the call, since the maximum is worked out from it.
void sexp_set_bank_ammo(ship_weapon_state* weapons, int bank, int ammo, int rearm_limit, bool primary)
{
    if (weapons == nullptr || bank < 0 || bank >= bank_count(weapons, primary)) {
        return;
    }
    const int weapon_class = primary ? weapons->primary_bank_weapons[bank] : weapons->secondary_bank_weapons[bank];
    // Among primaries only ballistic classes count rounds, so for other primaries the call changes
    // nothing. Secondaries pass regardless of class; one with an invalid class gets a maximum of 0
    // below.
    if (primary && (!weapon_class_valid(weapon_class) ||
                       !Weapon_info[static_cast<std::size_t>(weapon_class)].wi_flags[Weapon::Info_Flags::Ballistic])) {
        return;
    }
    const int capacity = primary ? weapons->primary_bank_capacity[bank] : weapons->secondary_bank_capacity[bank];
    const int maximum = sexp_bank_maximum(weapon_class, capacity);
    int* left = primary ? &weapons->primary_bank_ammo[bank] : &weapons->secondary_bank_ammo[bank];
    int* start = primary ? &weapons->primary_bank_start_ammo[bank] : &weapons->secondary_bank_start_ammo[bank];
    // With a maximum of 80, a request for 500 stores 80, 0 empties the bank and -1 keeps the
    // present count.
    if (ammo >= 0) {
        *left = std::min(ammo, maximum);
    }
    if (rearm_limit >= 0) {
        *start = std::min(rearm_limit, maximum);
    }
}

// Takes ship, bank, weapon name and optionally ammo and rearm limit. The class is stored before
// the ammo is read, and the record is started only once that store has succeeded, so a refused
// call sends nothing. It returns SEXP_TRUE in every case.
int sexp_set_weapon(int node, bool primary)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    int n = CDR(node);
    int bank = 0;
    if (!read_number(n, bank)) {
        return SEXP_TRUE;
    }
    n = CDR(n);
    if (n < 0) {
        return SEXP_TRUE;
    }
    const int weapon_class = weapon_info_lookup(CTEXT(n));
    if (weapon_class < 0 || !store_bank_class(shipp, bank, weapon_class, primary)) {
        return SEXP_TRUE;
    }

    // The order of the items is a contract with multi_sexp_set_weapon_replay: ship, primary flag,
    // bank, class, ammo, rearm limit. A change here needs the same change there.
    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_ship(shipp);
    packet.send_bool(primary);
    packet.send_int(bank);
    packet.send_int(weapon_class);

    int ammo = -1;
    int rearm_limit = -1;
    bool numbers = true;
    n = CDR(n);
    if (n >= 0) {
        numbers = read_number(n, ammo);
        // A negative ammo argument means an empty bank. Without this step, -1 would read as "keep
        // the count" both here and on the client.
        ammo = std::max(ammo, 0);
        n = CDR(n);
        if (numbers && n >= 0) {
            numbers = read_number(n, rearm_limit);
        }
    }
    if (!numbers) {
        // The class alone changes; the record still ends as a client reads it.
        ammo = -1;
        rearm_limit = -1;
    } else {
        sexp_set_bank_ammo(&shipp->weapons, bank, ammo, rearm_limit, primary);
    }
    packet.send_int(ammo);
    packet.send_int(rearm_limit);
    packet.end_callback();
    return SEXP_TRUE;
}

// Unlike sexp_set_weapon, this reads all its arguments before changing anything, so one bad number
// leaves the bank as it was.
int sexp_set_ammo(int node, bool turret, bool primary)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    int n = CDR(node);
    ship_weapon_state* weapons = &shipp->weapons;
    std::string turret_name;
    if (turret) {
        if (n < 0) {
            return SEXP_TRUE;
        }
        turret_name = CTEXT(n);
        ship_subsys* ss = ship_subsystem_by_name(shipp, turret_name.c_str());
        // A turret's banks are changed only when its subsystem is flagged as using ammunition;
        // otherwise nothing is stored or sent.
        if (ss == nullptr || ss->system_info == nullptr ||
            !ss->system_info->flags[Model::Subsystem_Flags::Turret_use_ammo]) {
            return SEXP_TRUE;
        }
        weapons = &ss->weapons;
        n = CDR(n);
    }
    int bank = 0;
    // Only a negative bank is refused here. One past the last bank goes on to sexp_set_bank_ammo,
    // which ignores it.
    if (!read_number(n, bank) || bank < 0) {
        return SEXP_TRUE;
    }
    n = CDR(n);
    int ammo = 0;
    if (!read_number(n, ammo) || ammo < 0) {
        return SEXP_TRUE;
    }
    n = CDR(n);
    int rearm_limit = -1;
    if (n >= 0 && !read_number(n, rearm_limit)) {
        return SEXP_TRUE;
    }
    sexp_set_bank_ammo(weapons, bank, ammo, rearm_limit, primary);

    // The turret name is sent only for turrets, and neither flag is in the record, so
    // multi_sexp_set_ammo_replay must be called with the same turret and primary values. The
    // numbers go out uncut; the client applies its own maximum.
    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_ship(shipp);
    if (turret) {
        packet.send_string(turret_name);
    }
    packet.send_int(bank);
    packet.send_int(ammo);
    packet.send_int(rearm_limit);
    packet.end_callback();
    return SEXP_TRUE;
}

int sexp_weapon_lock(int node, int ship_flag, int parse_flag, bool lock, bool afterburner)
{
    // A negative parse_flag stands for "no such flag" and is mapped to SEXP_PARSE_FLAG_NONE.
    sexp_deal_with_ship_flag(node, true, SEXP_OBJECT_FLAG_NONE, ship_flag,
        parse_flag < 0 ? SEXP_PARSE_FLAG_NONE : parse_flag, lock, true);
    if (afterburner && lock) {
        // Setting the lock does not itself end a burn in this function, so each named ship that is
        // present has its afterburner disengaged. Unlocking skips this.
        for (int n = node; n >= 0; n = CDR(n)) {
            object* objp = nullptr;
            if (sexp_present_ship(n, &objp) != nullptr && objp != nullptr) {
                // As if the key were released: no disengage sound.
                afterburner_disengage(objp, true);
            }
        }
    }
    return SEXP_TRUE;
}

void multi_sexp_set_weapon_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int shipnum = -1;
    bool primary = false;
    int bank = -1;
    int weapon_class = -1;
    int ammo = -1;
    int rearm_limit = -1;
    // All six items are read, in the order sexp_set_weapon sends them, before any is judged. A
    // short record therefore changes nothing.
    if (!packet.get_ship(shipnum) || !packet.get_bool(primary) || !packet.get_int(bank) ||
        !packet.get_int(weapon_class) || !packet.get_int(ammo) || !packet.get_int(rearm_limit)) {
        return;
    }
    if (shipnum < 0 || Ships[shipnum].objnum < 0 || !weapon_class_valid(weapon_class)) {
        return;
    }
    // A secondary bank fires missiles only (the network game asserts as much
    // when it fires one), so any other class from the host is not taken.
    if (!primary && Weapon_info[static_cast<std::size_t>(weapon_class)].subtype != WP_MISSILE) {
        log_printf("set-secondary-weapon: class %s from the host is no missile; the bank keeps its own\n",
            Weapon_info[static_cast<std::size_t>(weapon_class)].name);
        return;
    }
    ship* shipp = &Ships[shipnum];
    // The class goes in first because the ammo maximum on the next step depends on it. Values of
    // -1 for ammo and limit, sent when the operator had none, then leave the counts alone.
    if (!store_bank_class(shipp, bank, weapon_class, primary)) {
        return;
    }
    sexp_set_bank_ammo(&shipp->weapons, bank, ammo, rearm_limit, primary);
}

void multi_sexp_set_ammo_replay(bool turret, bool primary)
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int shipnum = -1;
    if (!packet.get_ship(shipnum)) {
        return;
    }
    std::string turret_name;
    if (turret && !packet.get_string(turret_name)) {
        return;
    }
    int bank = -1;
    int ammo = -1;
    int rearm_limit = -1;
    if (!packet.get_int(bank) || !packet.get_int(ammo) || !packet.get_int(rearm_limit)) {
        return;
    }
    if (shipnum < 0 || Ships[shipnum].objnum < 0) {
        return;
    }
    ship* shipp = &Ships[shipnum];
    ship_weapon_state* weapons = &shipp->weapons;
    // The name is looked up again on the client's own ship; a turret not found there drops the
    // change.
    if (turret) {
        ship_subsys* ss = ship_subsystem_by_name(shipp, turret_name.c_str());
        if (ss == nullptr) {
            return;
        }
        weapons = &ss->weapons;
    }
    sexp_set_bank_ammo(weapons, bank, ammo, rearm_limit, primary);
}

void multi_sexp_set_num_countermeasures_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int shipnum = -1;
    int count = 0;
    if (!packet.get_ship(shipnum) || !packet.get_int(count) || shipnum < 0 || Ships[shipnum].objnum < 0) {
        return;
    }
    ship* shipp = &Ships[shipnum];
    // Stays 0 when the ship's class index is out of range, so such a ship ends with no
    // countermeasures. With a class maximum of 30, a count of 50 becomes 30 and -5 becomes 0.
    int maximum = 0;
    if (shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size()) {
        maximum = Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].countermeasure_count;
    }
    shipp->countermeasures_left = std::max(0, std::min(count, maximum));
}

void multi_sexp_set_ets_values_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    // One record may hold several ships, each as a group of ship, engine, shield and weapon
    // levels, so groups are read until no arguments remain.
    while (packet.current_argument_count > 0) {
        int shipnum = -1;
        int engine = 0;
        int shield = 0;
        int weapon = 0;
        // The result is kept rather than acted on at once: the three levels of an unknown ship
        // must still be read, or the next group would start in the middle of this one.
        const bool known = packet.get_ship(shipnum);
        if (!packet.get_int(engine) || !packet.get_int(shield) || !packet.get_int(weapon)) {
            return;
        }
        if (!known || shipnum < 0 || Ships[shipnum].objnum < 0) {
            continue;
        }
        const auto level_valid = [](int level) { return level >= 0 && level <= MAX_ENERGY_INDEX; };
        // Levels a host could not have given leave the ship as it is.
        if (!level_valid(engine) || !level_valid(shield) || !level_valid(weapon)) {
            continue;
        }
        ship* shipp = &Ships[shipnum];
        shipp->ets_engine_index = engine;
        shipp->ets_shield_index = shield;
        shipp->ets_weapon_index = weapon;
    }
}
