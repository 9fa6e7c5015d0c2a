#include "hud/hudets.h"

#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

const float Ets_energy_levels[MAX_ENERGY_INDEX + 1] = {
    0.0f, 0.0833f, 0.167f, 0.25f, 0.333f, 0.417f, 0.5f, 0.583f, 0.667f, 0.75f, 0.833f, 0.9167f, 1.0f};

namespace {

// The allocation index of an even split.
constexpr int ETS_DEFAULT_INDEX = 4;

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
