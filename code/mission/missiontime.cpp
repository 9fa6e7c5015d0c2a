/*
 * Defines the frame-clock values, which start at zero.
 */
#include "mission/missiontime.h"

float Mission_frame_time = 0.0f;
fix Mission_frame_time_fix = 0;
int Red_alert_downloading = 0;
