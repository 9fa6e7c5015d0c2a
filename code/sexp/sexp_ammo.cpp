/*
 * Sums the ammunition of a ship's or one of its turrets' weapon banks and reports it as a count or
 * as a percentage.
 */
#include "sexp/sexp_ammo.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "model/model_subsystem.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

int sexp_ammo_count(int node, bool turret, bool primary, bool percent)
{
    const ship_registry_record* entry = sexp_ship_entry(node);
    // An unknown or not yet arrived ship gives the passing SEXP_NAN, while one that has exited
    // gives SEXP_NAN_FOREVER below.
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        return SEXP_NAN;
    }
    if (entry->status == Registry_exited || entry->shipp == nullptr) {
        return SEXP_NAN_FOREVER;
    }
    int n = CDR(node);
    const ship_weapon_state* weapons = &entry->shipp->weapons;
    if (turret) {
        if (n == -1) {
            return 0;
        }
        const ship_subsys* ss = ship_subsystem_by_name(entry->shipp, CTEXT(n));
        // A turret that doesn't draw on ammunition gives 0 even when a percentage is asked for.
        if (ss == nullptr || ss->system_info == nullptr ||
            !ss->system_info->flags[Model::Subsystem_Flags::Turret_use_ammo]) {
            return 0;
        }
        weapons = &ss->weapons;
        n = CDR(n);
    }
    bool is_nan = false;
    bool is_nan_forever = false;
    const int bank = sexp_eval_number(n, is_nan, is_nan_forever);
    if (is_nan || is_nan_forever || bank < 0) {
        return 0;
    }

    const int bank_count = primary ? weapons->num_primary_banks : weapons->num_secondary_banks;
    const int bank_max = primary ? SHIP_BANK_PRIMARIES : SHIP_BANK_SECONDARIES;
    int ammo = 0;
    int start = 0;
    for (int i = 0; i < bank_count && i < bank_max; ++i) {
        if (primary) {
            const int w = weapons->primary_bank_weapons[i];
            if (w < 0 || w >= weapon_info_size() ||
                !Weapon_info[static_cast<std::size_t>(w)].wi_flags[Weapon::Info_Flags::Ballistic]) {
                continue;
            }
        }
        // With two banks, bank 1 takes the second one alone, while 2 or more takes both.
        if (bank >= bank_count || bank == i) {
            ammo += primary ? weapons->primary_bank_ammo[i] : weapons->secondary_bank_ammo[i];
            start += primary ? weapons->primary_bank_start_ammo[i] : weapons->secondary_bank_start_ammo[i];
        }
    }
    if (!percent) {
        return ammo;
    }
    // No start ammunition counts as full, which also avoids dividing by zero; a single
    // non-ballistic primary bank ends here.
    if (start == 0) {
        return 100;
    }
    // The cast cuts off the fraction: 50 left of 80 is 62.5 and gives 62.
    return static_cast<int>(static_cast<float>(ammo) / static_cast<float>(start) * 100.0f);
}
