// A network peer's address as the multiplayer code keeps it.
#pragma once

#include "globalincs/pstypes.h"

// 16 bytes in IPv6 form (IPv4 peers in the mapped form ::ffff:a.b.c.d,
// 0.0.0.0 as all zero) and the port in host order. Two addresses are the
// same when the port and all 16 bytes are equal.
struct net_address {
    ubyte addr[16] = {};
    ushort port = 0;
};
