#include "io/joy_ff.h"

void ff_player_death()
{
    // The player-death pair is made with the other effects when a device
    // opens; without one there is nothing to stop or run.
}
