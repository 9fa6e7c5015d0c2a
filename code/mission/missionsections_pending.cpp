// Steps of the mission reader still to come: the post-processing after the
// last section is a stand-in that accepts every mission.

#include "mission/missionsections.h"

bool mission_post_process()
{
    return true;
}
