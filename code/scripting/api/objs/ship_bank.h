// The scripting handles of weapon banks: "weaponbanktype" names one kind of
// bank (primary, secondary or tertiary) of a weapons record, inside a ship or
// a turret, and checks the record's ship for validity.
#pragma once

#include "scripting/ade.h"

class object;
struct ship_weapon_state;

// Bank kinds; 0 names none.
constexpr int SWH_NONE = 0;
constexpr int SWH_PRIMARY = 1;
constexpr int SWH_SECONDARY = 2;
constexpr int SWH_TERTIARY = 3;

// Owns nothing: the record belongs to the ship (or its turret).
struct ship_banktype_h {
    object* objp = nullptr;
    int sig = -1;
    int type = SWH_NONE;
    ship_weapon_state* sw = nullptr;

    ship_banktype_h() = default;
    ship_banktype_h(object* objp_in, int sig_in, int type_in, ship_weapon_state* sw_in)
        : objp(objp_in), sig(sig_in), type(type_in), sw(sw_in)
    {
    }
};

// The record's ship still holds the handle's (positive) signature and a
// record is named.
bool ship_banktype_is_valid(const ship_banktype_h* handle);

const ade_obj<ship_banktype_h>& l_WeaponBankType();
