// The loadout data block: what a multiplayer host sends so that every player
// sees the team's pools and slots. Numbers are little-endian, written and read
// field by field.
#include "missionui/loadout.h"

#include "gamesnd/gamesnd.h"
#include "network/multi.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

// The data before the sound and the player id stays within this.
constexpr int Block_data_max = 1200;
constexpr int Max_ship_pool_entries = 299;

void put16(ubyte* buf, int& pos, int value)
{
    const auto v = static_cast<unsigned>(value) & 0xFFFFu;
    buf[pos] = static_cast<ubyte>(v & 0xFF);
    buf[pos + 1] = static_cast<ubyte>(v >> 8);
    pos += 2;
}

int get16s(const ubyte* buf, int& pos)
{
    const auto v = static_cast<unsigned>(buf[pos]) | (static_cast<unsigned>(buf[pos + 1]) << 8);
    pos += 2;
    return static_cast<short>(static_cast<ushort>(v));
}

int get16u(const ubyte* buf, int& pos)
{
    const int v = static_cast<int>(buf[pos]) | (static_cast<int>(buf[pos + 1]) << 8);
    pos += 2;
    return v;
}

// The size a block with these counts has, with the counts read from it;
// -1 when the counts run past size.
int block_size_of(const ubyte* buf, int size)
{
    int pos = 0;
    if (size < 2) {
        return -1;
    }
    const int ships = get16u(buf, pos);
    pos += 4 * ships;
    if (pos + 2 > size) {
        return -1;
    }
    const int weapons = get16u(buf, pos);
    pos += 4 * weapons;
    if (pos + 2 > size) {
        return -1;
    }
    const int slots = buf[pos];
    const int banks = buf[pos + 1];
    pos += 2 + slots * (2 + 4 * banks) + 4;
    return pos <= size ? pos : -1;
}

// A weapon class the tables have, of the bank's kind: missiles in the
// secondary banks only.
bool weapon_fits_bank(int wep, int bank)
{
    if (wep < 0 || wep >= weapon_info_size()) {
        return false;
    }
    const bool missile = Weapon_info[static_cast<std::size_t>(wep)].subtype == WP_MISSILE;
    return missile == (bank >= LOADOUT_FIRST_SECONDARY);
}

} // namespace

int loadout_pack(ubyte* buf, short sound, int player_index)
{
    if ((Game_mode & GM_MULTIPLAYER) == 0) {
        return 0;
    }
    int pos = 0;

    int ships = 0;
    for (int i = 0; i < LOADOUT_POOL_SIZE; ++i) {
        if (Ss_pool[i] > 0) {
            ++ships;
        }
    }
    if (ships > Max_ship_pool_entries) {
        report_warning(LOCATION, "Size of ship pool exceeds max data size!");
        return 0;
    }
    put16(buf, pos, ships);
    for (int i = 0; i < LOADOUT_POOL_SIZE; ++i) {
        if (Ss_pool[i] > 0) {
            put16(buf, pos, i);
            put16(buf, pos, Ss_pool[i]);
        }
    }

    int weapons = 0;
    for (int i = 0; i < LOADOUT_POOL_SIZE; ++i) {
        if (Wl_pool[i] > 0) {
            ++weapons;
        }
    }
    if (pos + 2 + 4 * weapons > Block_data_max) {
        report_warning(LOCATION, "Size of weapon pool exceeds max data size!");
        return 0;
    }
    put16(buf, pos, weapons);
    for (int i = 0; i < LOADOUT_POOL_SIZE; ++i) {
        if (Wl_pool[i] > 0) {
            put16(buf, pos, i);
            put16(buf, pos, Wl_pool[i]);
        }
    }

    if (pos + 2 + MAX_WSS_SLOTS * (2 + 4 * LOADOUT_BANKS) > Block_data_max) {
        report_warning(LOCATION, "Size of wss data exceeds max data size!");
        return 0;
    }
    for (int slot = 0; slot < MAX_WSS_SLOTS; ++slot) {
        for (int bank = 0; bank < LOADOUT_BANKS; ++bank) {
            if (Wss_slots[slot].wep_count[bank] >= 32767) {
                report_warning(LOCATION, "Loadout slot %d bank %d holds too many units (%d)!", slot, bank,
                    Wss_slots[slot].wep_count[bank]);
                return 0;
            }
        }
    }
    buf[pos++] = static_cast<ubyte>(MAX_WSS_SLOTS);
    buf[pos++] = static_cast<ubyte>(LOADOUT_BANKS);
    for (int slot = 0; slot < MAX_WSS_SLOTS; ++slot) {
        const loadout_slot& s = Wss_slots[slot];
        put16(buf, pos, s.ship_class);
        for (int bank = 0; bank < LOADOUT_BANKS; ++bank) {
            put16(buf, pos, s.wep[bank]);
            put16(buf, pos, s.wep_count[bank]);
        }
    }

    put16(buf, pos, sound);
    const int player_id = player_index >= 0 && player_index < MAX_PLAYERS ? Net_players[player_index].player_id : -1;
    put16(buf, pos, player_id);
    return pos;
}

int loadout_unpack(const ubyte* buf, int size)
{
    if ((Game_mode & GM_MULTIPLAYER) == 0) {
        return 0;
    }
    // A peer's counts must not lead the reads past the block.
    if (buf == nullptr || block_size_of(buf, size) < 0) {
        log_printf("Loadout data block of %d bytes is shorter than its counts say; ignored\n", size);
        return 0;
    }
    int pos = 0;

    for (int i = 0; i < LOADOUT_POOL_SIZE; ++i) {
        Ss_pool[i] = 0;
    }
    const int ships = get16u(buf, pos);
    for (int i = 0; i < ships; ++i) {
        const int cls = get16s(buf, pos);
        const int available = get16s(buf, pos);
        if (cls >= 0 && cls < LOADOUT_POOL_SIZE) {
            Ss_pool[cls] = available;
        }
    }

    for (int i = 0; i < LOADOUT_POOL_SIZE; ++i) {
        Wl_pool[i] = 0;
    }
    const int weapons = get16u(buf, pos);
    for (int i = 0; i < weapons; ++i) {
        const int cls = get16s(buf, pos);
        const int available = get16s(buf, pos);
        if (cls >= 0 && cls < LOADOUT_POOL_SIZE) {
            Wl_pool[cls] = available;
        }
    }

    for (int slot = 0; slot < MAX_WSS_SLOTS; ++slot) {
        Wss_slots[slot].ship_class = -1;
        for (int bank = 0; bank < LOADOUT_BANKS; ++bank) {
            Wss_slots[slot].wep[bank] = -1;
            Wss_slots[slot].wep_count[bank] = 0;
        }
    }
    const int slots = buf[pos++];
    const int banks = buf[pos++];
    for (int slot = 0; slot < slots; ++slot) {
        const int ship_class = get16s(buf, pos);
        // Classes index the class tables later: one outside them, or a weapon of the
        // wrong kind for its bank, reads as none.
        if (slot < MAX_WSS_SLOTS && ship_class >= 0 && ship_class < ship_info_size()) {
            Wss_slots[slot].ship_class = ship_class;
        }
        for (int bank = 0; bank < banks; ++bank) {
            const int wep = get16s(buf, pos);
            const int count = get16s(buf, pos);
            if (slot < MAX_WSS_SLOTS && bank < LOADOUT_BANKS && weapon_fits_bank(wep, bank)) {
                Wss_slots[slot].wep[bank] = wep;
                Wss_slots[slot].wep_count[bank] = count;
            }
        }
    }

    const int sound = get16s(buf, pos);
    const int player_id = get16s(buf, pos);
    // The sound is the peer's number: only one the table has is played.
    if (Net_player != nullptr && Net_player->player_id == player_id && sound >= 0 &&
        sound < static_cast<int>(Snds_iface.size())) {
        gamesnd_play_interface_sound(interface_snd_id(sound));
    }
    return pos;
}
