// What the object update files share: the roles, the lookups of the records
// and the little-endian field writers of the record bytes.
#pragma once

#include "network/multi.h"
#include "network/multi_obj.h"

#include "globalincs/pstypes.h"

#include <cstring>

class ship;

inline bool oo_am_master()
{
    return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER) != 0;
}

// The slot of a record of Net_players, -1 for anything else.
inline int oo_player_slot(const net_player_record* pl)
{
    if (pl == nullptr || pl < Net_players || pl >= Net_players + MAX_PLAYERS) {
        return -1;
    }
    return static_cast<int>(pl - Net_players);
}

// The ship of an object that is a ship with a record and a class in range,
// else null.
ship* oo_ship_of(const object* objp);

// The pilot's object of a participant, null when it has none.
object* oo_pilot_object(const net_player_record* pl);

// The participant's object update level, brought into 0 to 3.
int oo_update_level(const net_player_record* pl);

// Whether the object lies in front of the participant's view (the dot
// product rule), with its distance from the view position.
bool oo_in_front(const net_player_record* pl, const vec3d& pos, float* distance);

// The network signature of an object number, 0 for none.
ushort oo_signature_of(int objnum);

// Whether the signature has records.
inline bool oo_signature_known(ushort signature)
{
    return signature != 0 && signature < Oo_info.interp.size() && signature < Oo_info.frame_info.size();
}

inline bool oo_vec_zero(const vec3d& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The byte of a fraction: clamped below at 0, times 255, truncated, at most
// 255.
ubyte oo_fraction_byte(float fraction);

// ---- Record bytes ----

struct oo_writer {
    ubyte* data;
    int size;
    int capacity;

    bool room(int count) const { return size + count <= capacity; }
    void ubyte_at(ubyte value)
    {
        if (room(1)) {
            data[size++] = value;
        }
    }
    void ushort_at(ushort value)
    {
        ubyte_at(static_cast<ubyte>(value & 0xFF));
        ubyte_at(static_cast<ubyte>(value >> 8));
    }
    void int_at(int value)
    {
        const uint bits = static_cast<uint>(value);
        for (int i = 0; i < 4; ++i) {
            ubyte_at(static_cast<ubyte>((bits >> (8 * i)) & 0xFF));
        }
    }
    void bytes_at(const ubyte* bytes, int count)
    {
        if (count > 0 && room(count)) {
            std::memcpy(data + size, bytes, static_cast<std::size_t>(count));
            size += count;
        }
    }
};

// Reads a record's data, never beyond its end; a read past it fails the
// cursor and yields 0.
struct oo_cursor {
    const ubyte* data;
    int size;
    int at = 0;
    bool failed = false;

    bool take(int count)
    {
        if (failed || count < 0 || at + count > size) {
            failed = true;
            return false;
        }
        return true;
    }
    ubyte get_ubyte()
    {
        if (!take(1)) {
            return 0;
        }
        return data[at++];
    }
    ushort get_ushort()
    {
        if (!take(2)) {
            return 0;
        }
        const ushort value = static_cast<ushort>(data[at] | (data[at + 1] << 8));
        at += 2;
        return value;
    }
    int get_int()
    {
        if (!take(4)) {
            return 0;
        }
        uint value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<uint>(data[at + i]) << (8 * i);
        }
        at += 4;
        return static_cast<int>(value);
    }
    // A copy of the next count bytes (for the bit-packed fields, which want
    // writable bytes); false when fewer are left.
    bool get_bytes(ubyte* dest, int count)
    {
        if (!take(count)) {
            return false;
        }
        std::memcpy(dest, data + at, static_cast<std::size_t>(count));
        at += count;
        return true;
    }
    int left() const { return failed ? 0 : size - at; }
};
