#include "weapon/beam.h"

int beam_launch(const beam_fire_request* fire_info)
{
    // The beam pool does not exist yet, so no beam can be taken from it.
    (void)fire_info;
    return -1;
}
