// What the mission state packet families share inside the network module:
// the checks of who sent a packet, the registration of each family's
// handlers, and the debris signatures the ship kill hands out.
#pragma once

#include "network/multi_local.h"

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <cmath>

struct header_info;
struct net_player_record;
class object;

// The connected participant the packet came from (by the header's player
// id), null for any other sender and for the local machine.
net_player_record* multi_sender_of(const header_info* hinfo);
// The master sends to all, a client to the server.
void multi_send_to_other_side(const ubyte* data, int length);

// The master's debris range for a dying ship of that many debris pieces: the
// next free debris signature (never below the debris range; the range starts
// over at its end), the counter moved past the range; 0, the counter left,
// for a ship without pieces.
ushort multi_debris_signature_base(int piece_count);

// Values from a peer that the game may take: finite and within the limit
// (positions within the mission's space, motions and amounts within what any
// ship or weapon reaches). Larger ones overflow where the game turns them
// into whole numbers.
constexpr float MULTI_POSITION_LIMIT = 1.0e7f;
constexpr float MULTI_AMOUNT_LIMIT = 1.0e6f;
inline bool multi_value_ok(float value, float limit)
{
    return std::isfinite(value) && std::fabs(value) <= limit;
}
inline bool multi_vector_ok(const vec3d& v, float limit)
{
    return multi_value_ok(v.x, limit) && multi_value_ok(v.y, limit) && multi_value_ok(v.z, limit);
}

// The network signature of an object, 0 for none.
ushort multi_signature_of(const object* objp);

// Each family's handlers.
void multi_msgs_register_packets();
void multi_msgs_events_register_packets();
void multi_msgs_objects_register_packets();
void multi_player_state_register_packets();
