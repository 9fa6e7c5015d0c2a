// The scripts' handles of weapon banks: "weaponbanktype" stands for the
// primary, secondary or tertiary banks of one weapons record (a ship's, or a
// turret's inside its subsystem), "weaponbank" for one bank of them. Both
// name the ship that owns the record and go stale with it.
#pragma once

#include "object/object_ref.h"
#include "scripting/ade.h"

struct ship_weapon_state;

constexpr int SWH_NONE = 0;
constexpr int SWH_PRIMARY = 1;
constexpr int SWH_SECONDARY = 2;
constexpr int SWH_TERTIARY = 3;

// The ship's object reference is private: isValid is the test to ask.
struct ship_banktype_h : private object_h {
    using object_h::objp;
    int type = SWH_NONE;
    ship_weapon_state* sw = nullptr;

    ship_banktype_h() = default;
    // Takes the object's current signature.
    ship_banktype_h(object* objp_in, ship_weapon_state* sw_in, int type_in);

    bool isValid() const;
};

struct ship_bank_h : ship_banktype_h {
    int bank = -1;

    ship_bank_h() = default;
    ship_bank_h(object* objp_in, ship_weapon_state* sw_in, int type_in, int bank_in);

    bool isValid() const;
};

const ade_obj<ship_banktype_h>& l_WeaponBankType();
const ade_obj<ship_bank_h>& l_WeaponBank();
