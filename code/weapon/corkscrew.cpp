#include "weapon/corkscrew.h"

cscrew_info Corkscrew_missiles[MAX_CORKSCREW_MISSILES];

void cscrew_slots_reset()
{
    for (cscrew_info& slot : Corkscrew_missiles) {
        slot = cscrew_info();
    }
}
