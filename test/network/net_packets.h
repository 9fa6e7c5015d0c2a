// Small helpers of the packet family tests: what this machine queued for a
// participant, a packet handed to the dispatcher as if its datagram came
// from an address, and little-endian reads of the bytes.
#pragma once

#include "network/multi.h"
#include "network/multi_packet.h"

#include <cstdint>
#include <string>

namespace net_game_testing {

// The packets queued for the record (on a client its own record holds what
// goes to the server), back to back.
inline std::string queued(int index, bool reliable = true)
{
    const net_player_server_info& info = Net_players[index].s_info;
    return reliable ? std::string(reinterpret_cast<const char*>(info.reliable_buffer),
                          static_cast<std::size_t>(info.reliable_buffer_size))
                    : std::string(reinterpret_cast<const char*>(info.unreliable_buffer),
                          static_cast<std::size_t>(info.unreliable_buffer_size));
}

inline void clear_queued()
{
    for (net_player_record& np : Net_players) {
        np.s_info.reliable_buffer_size = 0;
        np.s_info.unreliable_buffer_size = 0;
    }
}

inline std::string bytes_of(const multi_packet_builder& packet)
{
    return std::string(reinterpret_cast<const char*>(packet.data()), static_cast<std::size_t>(packet.size()));
}

// The bytes as one datagram from the address.
inline void receive(const std::string& datagram, const net_address& from, bool reliable = true)
{
    multi_process_datagram(reinterpret_cast<const ubyte*>(datagram.data()), static_cast<int>(datagram.size()), &from,
        reliable);
}

inline int u8_at(const std::string& bytes, std::size_t at)
{
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : -1;
}

inline int u16_at(const std::string& bytes, std::size_t at)
{
    if (at + 2 > bytes.size()) {
        return -1;
    }
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

inline std::string le16(int value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string le32(int value)
{
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    }
    return out;
}

// A string field: length byte and the text.
inline std::string text_field(const std::string& text)
{
    return static_cast<char>(text.size()) + text;
}

} // namespace net_game_testing
