#include "ship/ship_instance.h"

#include "mission/missionwings.h"

ship Ships[MAX_SHIPS];

void ships_reset_for_mission()
{
    for (auto& shipp : Ships) {
        shipp = ship();
    }
    Num_wings = 0;
    for (auto& wingp : Wings) {
        wingp.name[0] = '\0';
    }
}
