#include "hud/hudets.h"

#include "gamesnd/gamesnd.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "sound/sound.h"

#include <algorithm>
#include <utility>

const float Ets_energy_levels[MAX_ENERGY_INDEX + 1] = {
    0.0f, 0.0833f, 0.167f, 0.25f, 0.333f, 0.417f, 0.5f, 0.583f, 0.667f, 0.75f, 0.833f, 0.9167f, 1.0f};

namespace {

// The allocation index of an even split.
constexpr int ETS_DEFAULT_INDEX = 4;

// The systems as bits of a mask.
constexpr int Has_weapons = 4;
constexpr int Has_shields = 2;
constexpr int Has_engines = 1;

constexpr int Game_sound_transferred = 11;
constexpr int Game_sound_transfer_failed = 12;

ship* ship_of(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return nullptr;
    }
    ship* shipp = &Ships[objp->instance];
    if (shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return nullptr;
    }
    return shipp;
}

int system_mask(const object* objp, const ship* shipp)
{
    const ship_info& sip = Ship_info[shipp->ship_info_index];
    int mask = 0;
    if (sip.max_weapon_energy > 0.01f) {
        mask |= Has_weapons;
    }
    if (!objp->flags[Object::Object_Flags::No_shields]) {
        mask |= Has_shields;
    }
    if (sip.max_velocity.z > 0.0f) {
        mask |= Has_engines;
    }
    return mask;
}

// The allocation index of system 0 weapons, 1 shields, 2 engines, with its bit.
int* system_index(ship* shipp, int system)
{
    switch (system) {
    case 0:
        return &shipp->ets_weapon_index;
    case 1:
        return &shipp->ets_shield_index;
    default:
        return &shipp->ets_engine_index;
    }
}

int system_bit(int system)
{
    return system == 0 ? Has_weapons : system == 1 ? Has_shields : Has_engines;
}

void play_for_player(const object* objp, int number)
{
    if (objp != Player_obj) {
        return;
    }
    const gamesnd_id sound = gamesnd_get_by_number(number);
    if (gamesnd_game_sound_valid(sound)) {
        snd_play_2d(gamesnd_entry_for_handle(sound), 0.0f, 1.0f);
    }
}

// The other two systems, each only when the ship has it (null otherwise).
std::pair<int*, int*> other_systems(ship* shipp, int system, int mask)
{
    static const int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    int* first = (mask & system_bit(others[system][0])) ? system_index(shipp, others[system][0]) : nullptr;
    int* second = (mask & system_bit(others[system][1])) ? system_index(shipp, others[system][1]) : nullptr;
    return {first, second};
}

// Moves up to two steps between the system and the others. raise: the
// system gains, the other holding more pays first; lower: the system pays,
// the other holding less gains first.
void ets_shift_system(object* objp, int system, bool raise)
{
    ship* shipp = ship_of(objp);
    if (shipp == nullptr || shipp->flags[Ship::Ship_Flags::No_ets] || system < 0 || system > 2) {
        return;
    }
    const int mask = system_mask(objp, shipp);
    if (!(mask & system_bit(system))) {
        return;
    }
    auto [first, second] = other_systems(shipp, system, mask);
    if (first == nullptr && second == nullptr) {
        return;
    }
    if (first == nullptr) {
        std::swap(first, second);
    }
    int* own = system_index(shipp, system);
    int count = std::min(raise ? MAX_ENERGY_INDEX - *own : *own, 2);
    if (count <= 0) {
        play_for_player(objp, Game_sound_transfer_failed);
        return;
    }
    *own += raise ? count : -count;
    if (second != nullptr && (raise ? *first < *second : *first > *second)) {
        std::swap(first, second);
    }
    const auto move_step = [&](int* other) {
        if (other == nullptr || count <= 0) {
            return;
        }
        if (raise ? *other > 0 : *other < MAX_ENERGY_INDEX) {
            *other += raise ? -1 : 1;
            --count;
        }
    };
    for (int pass = 0; pass < MAX_ENERGY_INDEX && count > 0; ++pass) {
        move_step(first);
        move_step(second);
    }
    play_for_player(objp, Game_sound_transferred);
}

} // namespace

void ets_init_ship(object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    ship* shipp = &Ships[objp->instance];
    shipp->ets_shield_index = ETS_DEFAULT_INDEX;
    shipp->ets_weapon_index = ETS_DEFAULT_INDEX;
    shipp->ets_engine_index = ETS_DEFAULT_INDEX;
    if (shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size()) {
        shipp->weapon_energy = Ship_info[shipp->ship_info_index].max_weapon_energy;
    }
}

void ets_set_default_allocation(object* objp)
{
    ship* shipp = ship_of(objp);
    if (shipp == nullptr || Ship_info[shipp->ship_info_index].power_output == 0.0f) {
        return;
    }
    // (shield, weapon, engine) by the systems present.
    static const int splits[8][3] = {
        {-1, -1, -1}, {0, 0, 12}, {12, 0, 0}, {6, 0, 6}, {0, 12, 0}, {0, 6, 6}, {6, 6, 0}, {4, 4, 4}};
    const int* split = splits[system_mask(objp, shipp)];
    if (split[0] < 0) {
        return;
    }
    shipp->ets_shield_index = split[0];
    shipp->ets_weapon_index = split[1];
    shipp->ets_engine_index = split[2];
}

void ets_raise_system(object* objp, int system)
{
    ets_shift_system(objp, system, true);
}

void ets_lower_system(object* objp, int system)
{
    ets_shift_system(objp, system, false);
}
