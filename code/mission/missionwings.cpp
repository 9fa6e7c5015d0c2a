/*
 * Defines the global wing slots and their count, which starts at zero.
 */
#include "mission/missionwings.h"

wing Wings[MAX_WINGS];
int Num_wings = 0;
