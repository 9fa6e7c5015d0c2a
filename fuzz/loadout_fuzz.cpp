// Loadout data blocks from a peer on arbitrary bytes: the first six bytes are
// a weapon drag (from bank, from list, to bank, to list, slot, player, each a
// signed byte) that a client asks the host for, the rest is the block. The
// block is unpacked into the host's team views, then the drag is applied to
// what it left, so that neither the block nor the drag values can lead the
// host outside its tables. Warnings (a bank too full to pack) end the input;
// assertions are findings.
#include "missionui/loadout.h"
#include "missionui/loadout_weapons.h"

#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "localization/localize.h"
#include "network/multi.h"
#include "network/multi_team_select.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Cmdline_noninteractive = false;
    dialog_exception_mode = true;
    Xstr_inited = true;
    // Two primaries, two missiles; a class with a restricted bank and one
    // without banks.
    const struct {
        const char* name;
        int subtype;
        float cargo;
    } weapons[] = {{"Laser", WP_LASER, 1.0f}, {"Gun", WP_LASER, 1.0f}, {"Rocket", WP_MISSILE, 6.0f},
        {"Dart", WP_MISSILE, 4.0f}};
    for (const auto& w : weapons) {
        Weapon_info.emplace_back();
        std::snprintf(Weapon_info.back().name, NAME_LENGTH, "%s", w.name);
        Weapon_info.back().subtype = w.subtype;
        Weapon_info.back().cargo_size = w.cargo;
    }
    Ship_info.emplace_back();
    ship_info& fighter = Ship_info.back();
    fighter.primary_bank_count = 2;
    fighter.secondary_bank_count = 2;
    fighter.secondary_bank_capacity[0] = 40;
    fighter.secondary_bank_capacity[1] = 10;
    fighter.bank_restrictions.assign(MAX_SHIP_WEAPONS, 0);
    fighter.bank_restrictions[4] = 1;
    fighter.bank_allowed_weapons.resize(MAX_SHIP_WEAPONS);
    allowed_weapon_list_add(fighter.bank_allowed_weapons[4], 3, 1);
    allowed_weapon_list_add(fighter.allowed_weapons, 0, 1);
    Ship_info.emplace_back();
    // The interface sounds the moves play; sound itself stays off.
    Snds_iface.resize(4);
    Snds_iface_handle.resize(4);

    Game_mode = GM_NORMAL | GM_MULTIPLAYER;
    Net_players[0].player_id = 1;
    Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
    Net_players[1].player_id = 2;
    Net_players[1].flags = NETINFO_FLAG_CONNECTED;
    Net_player = &Net_players[0];
    select_loadout_team(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 6) {
        return 0;
    }
    int drag[6];
    for (int i = 0; i < 6; ++i) {
        drag[i] = static_cast<int8_t>(data[i]);
    }
    try {
        const int read = loadout_unpack(data + 6, static_cast<int>(size - 6));
        if (read < 0 || read > static_cast<int>(size - 6)) {
            __builtin_trap();
        }
        request_weapon_drop(drag[0], drag[1], drag[2], drag[3], drag[4], drag[5]);
        choose_first_weapon_slot();
    } catch (const os::dialogs::WarningException&) {
        // A report ends the input.
    }
    // What the host queued for the team is dropped.
    for (net_player_record& np : Net_players) {
        np.s_info.reliable_buffer_size = 0;
        np.s_info.unreliable_buffer_size = 0;
    }
    return 0;
}
