// The mission's frame clock as the gauges read it: the length of the frame
// being run, in seconds and in 16.16 fixed point (on the mission's first
// frame Missiontime equals the fixed-point value), and whether the player is
// downloading new orders after a red alert. The frame loop sets them.
#pragma once

#include "globalincs/pstypes.h"

extern float Mission_frame_time;
extern fix Mission_frame_time_fix;
// Nonzero while the red-alert screen downloads new orders.
extern int Red_alert_downloading;
