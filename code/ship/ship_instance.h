// The mission's ships: one record per ship in the fixed table Ships. So far the
// fields that the s-expression engine reads: the name, the arrival and
// departure cues, and the special-explosion values.
#pragma once

#include "globalincs/pstypes.h"

constexpr int MAX_SHIPS = 400;

class ship {
public:
    int objnum = -1; // -1: the record is free
    char ship_name[NAME_LENGTH] = {};
    int arrival_cue = -1;   // s-expression node
    int departure_cue = -1; // s-expression node

    bool use_special_explosion = false;
    int special_exp_inner = 0;
    int special_exp_outer = 0;
    int special_exp_damage = 0;
    int special_exp_blast = 0;
    bool use_shockwave = false;
    int special_exp_shockwave_speed = 0;
};

extern ship Ships[MAX_SHIPS];

// The per-mission reset of the ship records: every record free, without a
// name, and every wing slot unnamed.
void ships_reset_for_mission();
