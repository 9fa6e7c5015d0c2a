#include "weapon/trails.h"

ribbon_trail Trails;
int Num_trails = 0;

namespace {

// The empty list links its head to itself from the start.
struct trail_list_start {
    trail_list_start() { Trails.next = &Trails; }
};
const trail_list_start Trail_list_start;

} // namespace

void ribbon_trails_reset()
{
    ribbon_trail* trail = Trails.next;
    while (trail != nullptr && trail != &Trails) {
        ribbon_trail* next = trail->next;
        delete trail;
        trail = next;
    }
    Trails.next = &Trails;
    Num_trails = 0;
}
