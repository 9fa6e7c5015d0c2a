// What a master sends its clients, seen by tests: a connected client seated
// in a network player slot without a connection, whose send buffers keep the
// packets queued for it (nothing leaves the machine), and the little-endian
// fields read back from them.
#pragma once

#include "network/multi.h"
#include "network/multi_packet.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace kest {
namespace testing {

class SentPacketWatch {
public:
    explicit SentPacketWatch(int index = 1, short player_id = 77) : m_index(index)
    {
        net_player_record& np = Net_players[m_index];
        np = net_player_record();
        np.flags = NETINFO_FLAG_CONNECTED;
        np.player_id = player_id;
    }
    ~SentPacketWatch() { Net_players[m_index] = net_player_record(); }
    SentPacketWatch(const SentPacketWatch&) = delete;
    SentPacketWatch& operator=(const SentPacketWatch&) = delete;

    net_player_record& record() const { return Net_players[m_index]; }
    std::vector<ubyte> reliable() const
    {
        const net_player_server_info& s = record().s_info;
        return std::vector<ubyte>(s.reliable_buffer, s.reliable_buffer + s.reliable_buffer_size);
    }
    std::vector<ubyte> unreliable() const
    {
        const net_player_server_info& s = record().s_info;
        return std::vector<ubyte>(s.unreliable_buffer, s.unreliable_buffer + s.unreliable_buffer_size);
    }
    void clear() const
    {
        record().s_info.reliable_buffer_size = 0;
        record().s_info.unreliable_buffer_size = 0;
    }

private:
    int m_index;
};

inline std::uint32_t sent_u32(const std::vector<ubyte>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return value;
}

inline int sent_u16(const std::vector<ubyte>& bytes, std::size_t at)
{
    return at + 1 < bytes.size() ? bytes[at] | (bytes[at + 1] << 8) : -1;
}

inline float sent_float(const std::vector<ubyte>& bytes, std::size_t at)
{
    const std::uint32_t bits = sent_u32(bytes, at);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The length of the mission state packet at the start of bytes (type byte
// first), 0 for a type not known here or one cut short.
inline std::size_t sent_packet_length(const std::vector<ubyte>& bytes, std::size_t at)
{
    if (at >= bytes.size()) {
        return 0;
    }
    const std::size_t left = bytes.size() - at;
    auto byte = [&](std::size_t offset) -> std::size_t { return at + offset < bytes.size() ? bytes[at + offset] : 0; };
    std::size_t length = 0;
    switch (bytes[at]) {
    case PKT_SHIP_KILL:
        length = 14;
        if (byte(13) != 0) {
            length += 4 + 1 + byte(18);
        }
        break;
    case PKT_SUBSYSTEM_DESTROYED:
        length = 16;
        break;
    case PKT_MISSION_LOG_ENTRY: {
        const std::size_t first = 15 + byte(14);
        length = first + 1 + byte(first);
        break;
    }
    case PKT_SEXP:
        length = 3 + static_cast<std::size_t>(sent_u16(bytes, at + 1));
        break;
    case PKT_EMP_EFFECT:
        length = 11;
        break;
    case PKT_PLAYER_HIT:
        length = 33;
        break;
    case PKT_COUNTERMEASURE_SUCCESS:
    case PKT_ENDGAME:
    case PKT_FORCE_END_MISSION:
        length = 1;
        break;
    case PKT_SELF_DESTRUCT:
    case PKT_CARGO_REVEALED:
    case PKT_CARGO_HIDDEN:
        length = 3;
        break;
    case PKT_SUBSYS_CARGO_REVEALED:
    case PKT_SUBSYS_CARGO_HIDDEN:
        length = 4;
        break;
    case PKT_SHIP_DEPART:
        length = 7;
        break;
    case PKT_SHIP_ARRIVED:
        length = byte(3) != 0 ? 16 : 4;
        break;
    case PKT_WING_CREATE:
        length = 19;
        break;
    case PKT_DEBRIS_UPDATE:
        length = byte(3) == 1 ? 57 : 4;
        break;
    case PKT_LIGHTNING_BOLT:
        length = 26;
        break;
    case PKT_MISSION_GOAL_INFO:
        length = 13;
        break;
    case PKT_VARIABLE_UPDATE:
        length = 6 + byte(5);
        break;
    case PKT_MISSION_MESSAGE:
        length = 21 + byte(5);
        break;
    case PKT_HEARTBEAT:
        length = 6;
        break;
    case PKT_PACKET_LOSS_REPORT:
        length = 5;
        break;
    case PKT_STORE_STATS:
        length = 2;
        break;
    default:
        return 0;
    }
    return length <= left ? length : 0;
}

// The packets of a send buffer in order; what follows a packet of a type
// not known here is one last entry.
inline std::vector<std::vector<ubyte>> split_sent_packets(const std::vector<ubyte>& bytes)
{
    std::vector<std::vector<ubyte>> packets;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t length = sent_packet_length(bytes, at);
        if (length == 0) {
            length = bytes.size() - at;
        }
        packets.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return packets;
}

// The packets of that type among them.
inline std::vector<std::vector<ubyte>> sent_packets_of_type(const std::vector<ubyte>& bytes, ubyte type)
{
    std::vector<std::vector<ubyte>> found;
    for (std::vector<ubyte>& packet : split_sent_packets(bytes)) {
        if (!packet.empty() && packet[0] == type) {
            found.push_back(std::move(packet));
        }
    }
    return found;
}

} // namespace testing
} // namespace kest
