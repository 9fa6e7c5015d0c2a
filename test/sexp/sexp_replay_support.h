// Carrying a host's operator records to a client in tests: signatures that
// are the same on every load of the fixture, and a record as a received
// packet holds it.
#pragma once

#include "mission/missionparse.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "ship/ship_instance.h"
#include "mission/missionwings.h"
#include "weapon/weapon.h"

#include "game_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace sexp_replay_test {

// Network signatures by registry and wing position.
inline void number_signatures()
{
    for (std::size_t i = 0; i < Ship_registry_entries.size(); ++i) {
        ship_registry_record& entry = Ship_registry_entries[i];
        if (entry.objp != nullptr) {
            entry.objp->net_signature = static_cast<ushort>(100 + i);
        }
        if (entry.p_objp != nullptr) {
            entry.p_objp->net_signature = static_cast<ushort>(300 + i);
        }
    }
    for (int i = 0; i < MAX_WINGS; ++i) {
        Wings[i].net_signature = static_cast<ushort>(700 + i);
    }
}

// One record as a received packet holds it; without its terminator when
// terminated is false.
inline std::vector<ubyte> packet_of(const sexp_network_record& record, bool terminated = true)
{
    std::vector<ubyte> bytes;
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<ubyte>((record.op_code >> (8 * i)) & 0xFF));
    }
    const auto size = static_cast<int>(record.items.size());
    bytes.push_back(static_cast<ubyte>(size & 0xFF));
    bytes.push_back(static_cast<ubyte>((size >> 8) & 0xFF));
    bytes.insert(bytes.end(), record.items.begin(), record.items.end());
    if (terminated) {
        bytes.push_back(SEXP_PACKET_TERMINATOR);
    }
    return bytes;
}

// A record's items built by hand, each value as a host's packet writes it:
// little-endian, a text after its 16-bit length.
struct items {
    std::vector<ubyte> bytes;

    items& i32(int value)
    {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<ubyte>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    items& u16(int value)
    {
        bytes.push_back(static_cast<ubyte>(value & 0xFF));
        bytes.push_back(static_cast<ubyte>((value >> 8) & 0xFF));
        return *this;
    }
    items& f32(float value)
    {
        unsigned bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return i32(static_cast<int>(bits));
    }
    items& b(bool value)
    {
        bytes.push_back(value ? 1 : 0);
        return *this;
    }
    items& text(const std::string& value)
    {
        u16(static_cast<int>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    items& raw(std::initializer_list<ubyte> values)
    {
        bytes.insert(bytes.end(), values);
        return *this;
    }
};

// The index of the weapon class of that name.
inline int weapon_class(const char* name)
{
    const int index = weapon_info_lookup(name);
    EXPECT_GE(index, 0) << name;
    return index;
}

// Alpha 2 with an energy and a ballistic primary bank and two secondary
// banks of capacities 40 and 10 holding classes of cargo sizes 3 and 4.
inline void arm_alpha2()
{
    ship_weapon_state& w = Ships[kest::testing::GameHarness::ship_index("Alpha 2")].weapons;
    w.num_primary_banks = 2;
    w.primary_bank_weapons[0] = weapon_class("Pulse Laser");
    w.primary_bank_weapons[1] = weapon_class("Mass Driver#Sample");
    w.primary_bank_capacity[0] = 4;
    w.primary_bank_capacity[1] = 4;
    w.primary_bank_ammo[0] = 0;
    w.primary_bank_ammo[1] = 100;
    w.primary_bank_start_ammo[1] = 100;
    w.num_secondary_banks = 2;
    w.secondary_bank_weapons[0] = weapon_class("Lancet");
    w.secondary_bank_weapons[1] = weapon_class("Scatter");
    w.secondary_bank_capacity[0] = 40;
    w.secondary_bank_capacity[1] = 10;
    w.secondary_bank_ammo[0] = 1;
    w.secondary_bank_ammo[1] = 1;
    w.secondary_bank_start_ammo[0] = 1;
    w.secondary_bank_start_ammo[1] = 1;
}

} // namespace sexp_replay_test
