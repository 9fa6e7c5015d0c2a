/*
 * Turns a weapon drag into changes of a slot's banks and of the weapon pool. A drag enters through
 * request_weapon_drop: a client only forwards it to the host, while the host or a single player
 * checks the values, works out the kind of drag and lets apply_weapon_drop run the matching move,
 * play its sound and send the result to the team. The moves work on Wss_slots and Wl_pool, the
 * views of the selected team, so that team must be selected first. The remaining functions pick
 * the slot on show and mark the weapons its ship may carry.
 */
#include "missionui/loadout_weapons.h"

#include "missionui/loadout_moves.h"

#include "gamesnd/gamesnd.h"
#include "localization/localize.h"
#include "network/multi.h"
#include "network/multi_chat.h"
#include "network/multi_team_select.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cstdio>

int Selected_loadout_slot = -1;

namespace {

bool multiplayer()
{
    return (Game_mode & GM_MULTIPLAYER) != 0;
}

bool local_is_host()
{
    return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST) != 0;
}

bool is_missile(int weapon)
{
    return Weapon_info[static_cast<std::size_t>(weapon)].subtype == WP_MISSILE;
}

// The slot must hold a ship: a class of -1 would index outside Ship_info, so it has to be ruled
// out beforehand.
const ship_info& slot_class(int slot)
{
    return Ship_info[static_cast<std::size_t>(Wss_slots[slot].ship_class)];
}

// A bank past the end of the class's restriction list counts as unrestricted. The answer depends
// on the game mode: a value of 1 restricts the bank in ordinary games but not in a multiplayer
// dogfight, which reads bit 1.
bool bank_restricted(const ship_info& sip, int bank)
{
    return bank < static_cast<int>(sip.bank_restrictions.size()) &&
           weapon_flag_for_mode(sip.bank_restrictions[static_cast<std::size_t>(bank)]) != 0;
}

// Whether the class's bank may carry the weapon; an unrestricted bank carries
// every weapon.
bool bank_allows(const ship_info& sip, int bank, int weapon)
{
    if (!bank_restricted(sip, bank)) {
        return true;
    }
    // A restricted bank without a permission list of its own keeps flags 0 and so refuses every
    // weapon.
    int flags = 0;
    if (bank < static_cast<int>(sip.bank_allowed_weapons.size())) {
        flags = allowed_weapon_list_flags(sip.bank_allowed_weapons[static_cast<std::size_t>(bank)], weapon);
    }
    return weapon_flag_for_mode(static_cast<ubyte>(flags)) != 0;
}

// Tells the right person that the bank cannot take the weapon: the local
// user by a popup, a remote player by a private chat text.
void report_refusal(int weapon, net_player_record* pl)
{
    char text[256];
    std::snprintf(text, sizeof(text), XSTR("This bank is unable to carry %s weaponry", 1628),
        weapon_display_name(&Weapon_info[static_cast<std::size_t>(weapon)]));
    // On the host, pl may be a remote player whose drag is being carried out; a popup would then
    // open on the wrong screen. In a multiplayer game without a player record nothing is reported.
    if (!multiplayer() || (pl != nullptr && (pl->flags & NETINFO_FLAG_GAME_HOST) != 0)) {
        popup_run(0x200000, 1, XSTR("&Ok", 503), "%s", text);
    } else if (pl != nullptr) {
        multi_send_chat_text(Net_player, text, MULTI_MSG_TARGET, pl, nullptr, MULTI_CHAT_SERVER);
    }
}

// Missiles go to secondary banks only, other weapons to primary banks only.
bool bank_kind_fits(int weapon, int bank)
{
    return is_missile(weapon) ? bank >= LOADOUT_FIRST_SECONDARY : bank < LOADOUT_FIRST_SECONDARY;
}

// Units of the weapon a bank of the slot's class holds.
int bank_fit(int slot, int weapon, int bank)
{
    // A primary weapon counts as one unit whatever the class. Capacities exist for secondary
    // banks, and their table starts at 0, hence the shifted index below.
    if (bank < LOADOUT_FIRST_SECONDARY) {
        return 1;
    }
    return missile_fit(weapon, slot_class(slot).secondary_bank_capacity[bank - LOADOUT_FIRST_SECONDARY]);
}

// The bank must hold a weapon and a count that is not negative: the weapon number indexes the
// pool, and a negative count would lower it. The credit comes first because clearing the bank
// destroys both values.
void empty_bank_to_pool(loadout_slot& s, int bank)
{
    Wl_pool[s.wep[bank]] += s.wep_count[bank];
    s.wep[bank] = -1;
    s.wep_count[bank] = 0;
}

bool valid_bank(int bank)
{
    return bank >= -1 && bank < LOADOUT_BANKS;
}

bool valid_list(int list)
{
    // A list value indexes both Weapon_info and Wl_pool, so the smaller of the two sizes is the
    // limit.
    return list >= -1 && list < std::min(weapon_info_size(), LOADOUT_POOL_SIZE);
}

// The drag values as a peer may send them: anything outside the tables is
// refused.
bool valid_drop(int from_bank, int from_list, int to_bank, int to_list, int slot, int player_index)
{
    // The slot may not be -1, unlike banks and lists, because it indexes Wss_slots directly in the
    // moves.
    return valid_bank(from_bank) && valid_bank(to_bank) && valid_list(from_list) && valid_list(to_list) &&
           slot >= 0 && slot < MAX_WSS_SLOTS && player_index >= -1 && player_index < MAX_PLAYERS;
}

net_player_record* player_for(int player_index)
{
    if (!multiplayer()) {
        return nullptr;
    }
    return player_index == -1 ? Net_player : &Net_players[player_index];
}

// The checks a weapon from the list passes before it enters a bank. A bank the
// mission locked refuses it, with the returned sound when returned_if_locked.
bool list_weapon_may_enter_bank(int weapon, int to_bank, int slot, int* sound, net_player_record* pl, bool returned_if_locked)
{
    if (!bank_kind_fits(weapon, to_bank)) {
        *sound = LOADOUT_SOUND_RETURNED;
        return false;
    }
    const loadout_slot& s = Wss_slots[slot];
    // A negative count is the mark of a locked bank; 0 is merely an empty one.
    if (s.wep_count[to_bank] < 0) {
        if (returned_if_locked) {
            *sound = LOADOUT_SOUND_RETURNED;
        }
        return false;
    }
    // The ship test has to precede the permission check, which looks up the slot's class. An empty
    // pool refuses with neither sound nor message.
    if (Wl_pool[weapon] <= 0 || s.ship_class < 0) {
        return false;
    }
    if (!bank_allows(slot_class(slot), to_bank, weapon)) {
        report_refusal(weapon, pl);
        return false;
    }
    return true;
}

// Moves as many of the pool's weapons into the bank as it takes; true when the
// pool held fewer than that.
bool fill_bank_from_pool(int weapon, int to_bank, int slot, int* sound)
{
    loadout_slot& s = Wss_slots[slot];
    const int fit = bank_fit(slot, weapon, to_bank);
    const int held = Wl_pool[weapon];
    // With 12 units in the pool and room for 20, the bank gets 12, the pool drops to 0 and the
    // result is true; with 30 in the pool it gets 20 and 10 remain. The bank's old content is
    // overwritten, so its units must be back in the pool by now.
    const int n = std::min(held, fit);
    Wl_pool[weapon] -= n;
    s.wep[to_bank] = weapon;
    s.wep_count[to_bank] = n;
    *sound = LOADOUT_SOUND_PLACED;
    return held < fit;
}

} // namespace

int loadout_drop_kind(int from_bank, int from_list, int to_bank, int to_list, int slot)
{
    if (from_bank >= 0 && to_bank >= 0) {
        return LOADOUT_DROP_BANK_TO_BANK;
    }
    if (from_bank >= 0 && to_list >= 0) {
        return LOADOUT_DROP_BANK_TO_LIST;
    }
    if (from_list >= 0 && to_bank >= 0) {
        bool empty;
        // Only a count of exactly 0 is empty. A locked bank's negative count makes it a filled
        // one, and weapon_to_filled_bank then refuses it without a sound.
        if (slot >= 0) {
            empty = Wss_slots[slot].wep_count[to_bank] == 0;
        } else {
            // Without a slot the target is a ship slot, not a weapon bank: to_bank indexes
            // Wss_slots, and empty means that no ship is there.
            empty = to_bank < MAX_WSS_SLOTS && Wss_slots[to_bank].ship_class == -1;
        }
        return empty ? LOADOUT_DROP_LIST_TO_EMPTY_BANK : LOADOUT_DROP_LIST_TO_FILLED_BANK;
    }
    return -1;
}

int request_weapon_drop(int from_bank, int from_list, int to_bank, int to_list, int slot, int player_index)
{
    net_player_record* pl = nullptr;
    bool team_game = false;
    if (multiplayer()) {
        // A client changes nothing locally and gets 0 even if the host later carries the drag out.
        if (!local_is_host()) {
            const short id = Net_player != nullptr ? Net_player->player_id : -1;
            send_wss_request_packet(id, WSS_REQUEST_WEAPON_SELECT, from_bank, from_list, to_bank, to_list, slot, -1);
            return 0;
        }
        team_game = (Netgame.type_flags & NG_TYPE_TEAM) != 0;
    }
    // The check must come before player_for, which uses player_index as an index into Net_players.
    if (!valid_drop(from_bank, from_list, to_bank, to_list, slot, player_index)) {
        log_printf("Weapon drag refused: bank %d/%d, list %d/%d, slot %d, player %d\n", from_bank, to_bank,
            from_list, to_list, slot, player_index);
        return 0;
    }
    pl = player_for(player_index);
    if (team_game) {
        if (pl == nullptr || pl->p_info.team < 0 || pl->p_info.team >= MAX_TVT_TEAMS) {
            return 0;
        }
        // The kind depends on the target bank's count, so the views must already be those of the
        // dragging player's team.
        select_loadout_team(pl->p_info.team);
    }
    const int kind = loadout_drop_kind(from_bank, from_list, to_bank, to_list, slot);
    const int result =
        kind >= 0 ? apply_weapon_drop(kind, from_bank, from_list, to_bank, to_list, slot, player_index) : 0;
    // The host may have acted for a player of another team. Without this step its own later moves
    // would work on that team's slots and pool.
    if (team_game && Net_player != nullptr && Net_player->p_info.team >= 0 && Net_player->p_info.team < MAX_TVT_TEAMS) {
        select_loadout_team(Net_player->p_info.team);
    }
    return result;
}

int apply_weapon_drop(int kind, int from_bank, int from_list, int to_bank, int to_list, int slot, int player_index)
{
    // Checked again because this function can be called without request_weapon_drop, and the moves
    // index their tables with these values unchecked.
    if (!valid_drop(from_bank, from_list, to_bank, to_list, slot, player_index)) {
        return 0;
    }
    net_player_record* pl = player_for(player_index);
    int sound = -1;
    int result = 0;
    switch (kind) {
    case LOADOUT_DROP_BANK_TO_LIST:
        if (from_bank >= 0 && to_list >= 0) {
            result = bank_to_pool(from_bank, slot, &sound);
        }
        break;
    case LOADOUT_DROP_LIST_TO_EMPTY_BANK:
        if (from_list >= 0 && to_bank >= 0) {
            result = weapon_to_empty_bank(from_list, to_bank, slot, &sound, pl);
        }
        break;
    case LOADOUT_DROP_BANK_TO_BANK:
        // bank_to_bank needs the ship's class for permissions and capacities, so a slot without a
        // ship is turned away here.
        if (from_bank >= 0 && to_bank >= 0 && Wss_slots[slot].ship_class >= 0) {
            result = bank_to_bank(from_bank, to_bank, slot, &sound, pl);
        }
        break;
    case LOADOUT_DROP_LIST_TO_FILLED_BANK:
        if (from_list >= 0 && to_bank >= 0) {
            result = weapon_to_filled_bank(from_list, to_bank, slot, &sound, pl);
        }
        break;
    default:
        break;
    }
    // Only the local user's own drag is heard here; the sound of a remote player's drag travels in
    // the packed block instead.
    if (sound != -1 && player_index == -1) {
        gamesnd_play_interface_sound(interface_snd_id(sound));
    }
    // Packing follows the move so that the block holds the new state. A drag that changed nothing
    // is not sent.
    if (result != 0 && multiplayer() && local_is_host()) {
        ubyte block[LOADOUT_BLOCK_MAX];
        const int size = loadout_pack(block, static_cast<short>(sound), player_index);
        if (size > 0 && pl != nullptr) {
            send_wss_update_packet(pl->p_info.team, block, size);
        }
    }
    return result;
}

int bank_to_pool(int bank, int slot, int* sound)
{
    loadout_slot& s = Wss_slots[slot];
    // The count test covers locked banks too, whose negative count must not reach the pool.
    if (s.wep[bank] == -1 || s.wep_count[bank] <= 0) {
        return 0;
    }
    // The units go back to their own class, wherever on the list the drag
    // ended: a peer's list entry never turns them into another weapon.
    empty_bank_to_pool(s, bank);
    *sound = LOADOUT_SOUND_RETURNED;
    return 1;
}

int weapon_to_empty_bank(int weapon, int to_bank, int slot, int* sound, net_player_record* pl)
{
    if (!list_weapon_may_enter_bank(weapon, to_bank, slot, sound, pl, true)) {
        return 0;
    }
    return fill_bank_from_pool(weapon, to_bank, slot, sound) ? 2 : 1;
}

int weapon_to_filled_bank(int weapon, int to_bank, int slot, int* sound, net_player_record* pl)
{
    if (!list_weapon_may_enter_bank(weapon, to_bank, slot, sound, pl, false)) {
        return 0;
    }
    loadout_slot& s = Wss_slots[slot];
    // The old units return before the bank is filled, so dragging the same weapon onto its bank
    // tops it up: with 10 in the bank, 5 in the pool and room for 20, the pool rises to 15 and the
    // bank then takes all 15. With nothing in the pool the check above has already refused the
    // drag.
    if (s.wep[to_bank] >= 0 && s.wep_count[to_bank] > 0) {
        empty_bank_to_pool(s, to_bank);
    }
    fill_bank_from_pool(weapon, to_bank, slot, sound);
    return 1;
}

// Depending on the two banks this returns the source to the pool, merges units of the same
// missile, or swaps the contents. Units are only moved between banks and pool, so their total per
// weapon stays the same.
int bank_to_bank(int from_bank, int to_bank, int slot, int* sound, net_player_record* pl)
{
    loadout_slot& s = Wss_slots[slot];
    Assertion(s.ship_class >= 0, "Slot %d holds no ship", slot);
    if (from_bank == to_bank) {
        *sound = LOADOUT_SOUND_PLACED;
        return 0;
    }
    // The source must hold units and neither bank may be locked; an empty target is fine.
    if (s.wep[from_bank] < 0 || s.wep_count[from_bank] <= 0 || s.wep_count[to_bank] < 0) {
        return 0;
    }
    const bool from_primary = from_bank < LOADOUT_FIRST_SECONDARY;
    const bool to_primary = to_bank < LOADOUT_FIRST_SECONDARY;
    // A drag across the primary and secondary border is not refused: the weapon leaves its bank
    // and goes back to the pool.
    if (from_primary != to_primary) {
        empty_bank_to_pool(s, from_bank);
        *sound = LOADOUT_SOUND_RETURNED;
        return 1;
    }
    const ship_info& sip = slot_class(slot);
    if (!bank_allows(sip, to_bank, s.wep[from_bank])) {
        report_refusal(s.wep[from_bank], pl);
        return 0;
    }
    int result = 0;
    // In a swap the target's weapon would land in the source bank. If that bank may not carry it,
    // it goes to the pool first, and the swap then leaves the source bank empty.
    if (bank_restricted(sip, from_bank) && s.wep[to_bank] >= 0 && !bank_allows(sip, from_bank, s.wep[to_bank])) {
        empty_bank_to_pool(s, to_bank);
        result = 1;
        *sound = LOADOUT_SOUND_RETURNED;
    }
    if (from_primary) {
        swap_banks(slot, from_bank, to_bank);
        *sound = LOADOUT_SOUND_PLACED;
        return 1;
    }
    if (s.wep[from_bank] == s.wep[to_bank]) {
        // Same missile in both banks: with room for 40, 25 in the target and 30 in the source, 15
        // move, giving 40 and 15. A source drained to 0 keeps its weapon number, so a bank's
        // number alone doesn't show that it is loaded.
        const int room = bank_fit(slot, s.wep[to_bank], to_bank) - s.wep_count[to_bank];
        if (room < 1) {
            return result;
        }
        const int moved = std::min(room, s.wep_count[from_bank]);
        if (moved < 1) {
            return result;
        }
        s.wep_count[to_bank] += moved;
        s.wep_count[from_bank] -= moved;
        *sound = LOADOUT_SOUND_PLACED;
        return 1;
    }
    swap_banks(slot, from_bank, to_bank);
    // Trimming has to follow the swap, since the fit depends on the weapon now in each bank. If 30
    // units arrive in a bank that holds 20, the other 10 go to the pool.
    trim_bank_to_capacity(slot, from_bank);
    trim_bank_to_capacity(slot, to_bank);
    *sound = LOADOUT_SOUND_PLACED;
    return 1;
}

void trim_bank_to_capacity(int slot, int bank)
{
    loadout_slot& s = Wss_slots[slot];
    const int weapon = s.wep[bank];
    if (weapon < 0 || s.wep_count[bank] <= 0) {
        return;
    }
    const int cap = bank_fit(slot, weapon, bank);
    if (s.wep_count[bank] > cap) {
        Wl_pool[weapon] += s.wep_count[bank] - cap;
        s.wep_count[bank] = cap;
    }
}

void swap_banks(int slot, int bank_a, int bank_b)
{
    // Bad bank numbers are ignored, but the slot is not checked. The swap itself looks at neither
    // permissions nor capacity; bank_to_bank does that around it.
    if (bank_a == bank_b || bank_a < 0 || bank_a >= LOADOUT_BANKS || bank_b < 0 || bank_b >= LOADOUT_BANKS) {
        return;
    }
    loadout_slot& s = Wss_slots[slot];
    std::swap(s.wep[bank_a], s.wep[bank_b]);
    std::swap(s.wep_count[bank_a], s.wep_count[bank_b]);
}

int slot_is_unarmed(const loadout_slot* s)
{
    for (int bank = 0; bank < LOADOUT_BANKS; ++bank) {
        // Both tests are needed: a weapon number with a count of 0 is an unarmed bank, and so is a
        // locked one.
        if (s->wep[bank] >= 0 && s->wep_count[bank] > 0) {
            return 0;
        }
    }
    return 1;
}

// mark_allowed_weapons writes through Wl_icons, so the team has to be chosen before weapons are
// marked.
void select_weapon_icon_team(int team)
{
    Assertion(team >= 0 && team < MAX_TVT_TEAMS, "Loadout team %d out of range", team);
    Wl_icons = Wl_icons_teams[team];
}

void select_weapon_slot(int slot)
{
    Selected_loadout_slot = slot;
    // A slot of -1 clears the selection but leaves the marks of the previous ship in place.
    if (slot >= 0) {
        mark_allowed_weapons(Wss_slots[slot].ship_class);
    }
}

void mark_allowed_weapons(int ship_class)
{
    // A slot without a ship leaves the existing marks untouched.
    if (ship_class == -1) {
        return;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(ship_class)];
    for (int i = 0; i < LOADOUT_POOL_SIZE; ++i) {
        Wl_icons[i].allowed =
            weapon_flag_for_mode(static_cast<ubyte>(allowed_weapon_list_flags(sip.allowed_weapons, i)));
    }
}

// Tries the local player's own slot, then the first unlocked player slot with a ship, then any
// slot with a ship. If none holds one, the selection stays -1.
void choose_first_weapon_slot()
{
    Selected_loadout_slot = -1;
    if (multiplayer() && Net_player != nullptr) {
        // Someone who only observes has no ship to arm; an observer who also carries the
        // OBS_PLAYER flag still counts as a player.
        const bool observer = (Net_player->flags & NETINFO_FLAG_OBSERVER) != 0 &&
                              (Net_player->flags & NETINFO_FLAG_OBS_PLAYER) == 0;
        const int own = Net_player->p_info.ship_index;
        const bool has_ship = own >= 0 && own < MAX_WSS_SLOTS && Wss_slots[own].ship_class != -1;
        if (!observer && has_ship) {
            select_weapon_slot(own);
            return;
        }
    }
    for (int slot = 0; slot < MAX_WSS_SLOTS; ++slot) {
        // Slots are numbered wing by wing: with 4 slots to a block, slot 9 is entry 1 of wing 2.
        // Wings at or beyond Loadout_wing_count are skipped before their entries are read.
        if (slot_is_locked(slot) || slot / MAX_WING_BLOCK_SLOTS >= Loadout_wing_count) {
            continue;
        }
        if ((Ss_wings[slot / MAX_WING_BLOCK_SLOTS].entries[slot % MAX_WING_BLOCK_SLOTS].status &
                WING_SLOT_IS_PLAYER) != 0 &&
            Wss_slots[slot].ship_class != -1) {
            select_weapon_slot(slot);
            return;
        }
    }
    // This last pass ignores locks and player status, so the screen can show a locked ship rather
    // than nothing.
    for (int slot = 0; slot < MAX_WSS_SLOTS; ++slot) {
        if (Wss_slots[slot].ship_class != -1) {
            Selected_loadout_slot = slot;
            mark_allowed_weapons(Wss_slots[slot].ship_class);
            return;
        }
    }
}
