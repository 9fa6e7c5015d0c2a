#include "io/joy_ff.h"

int Ff_player_death_calls = 0;

void ff_player_death()
{
    // The player-death pair is made with the other effects when a device
    // opens; without one there is nothing to stop or run.
    ++Ff_player_death_calls;
}
