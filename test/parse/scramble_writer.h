// The reverse of the descrambler, for making scrambled test files: the program
// itself never writes them.
#pragma once

#include "parse/encrypt.h"

#include <algorithm>
#include <string>

namespace scramble_testing {

// Puts the least significant byte first, whatever the byte order of the machine: 0x04030201
// becomes the bytes 1, 2, 3, 4.
inline std::string signature(uint word)
{
    std::string s;
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((word >> (8 * i)) & 0xFF);
    }
    return s;
}

// The position counts from the start of the payload, so the signature must be put in front
// afterwards. XOR undoes itself: a second run brings the payload back.
inline void xor_by_position(std::string& payload)
{
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<char>(static_cast<ubyte>(payload[i]) ^ (i & 0xFF));
    }
}

inline std::string scramble_8bit(const std::string& text)
{
    std::string payload = text;
    xor_by_position(payload);
    return signature(SCRAMBLE_SIGNATURE_8BIT) + payload;
}

// Characters must be 7-bit. Eight characters go into every 7 bytes; a shorter
// tail of m characters takes m bytes.
inline std::string scramble_7bit(const std::string& text)
{
    std::string payload;
    for (std::size_t g = 0; g < text.size(); g += 8) {
        const std::size_t m = std::min<std::size_t>(8, text.size() - g);
        ubyte c[8] = {};
        for (std::size_t i = 0; i < m; ++i) {
            c[i] = static_cast<ubyte>(text[g + i] & 127);
        }
        // Each byte takes the next eight bits of the run of 7-bit characters, highest bit first.
        // For the text "AB" (65, 66), b[0] is 130 | 1 = 131 and b[1] is 2 << 2 = 8.
        const ubyte b[7] = {
            static_cast<ubyte>(c[0] << 1 | c[1] >> 6),
            static_cast<ubyte>((c[1] & 63) << 2 | c[2] >> 5),
            static_cast<ubyte>((c[2] & 31) << 3 | c[3] >> 4),
            static_cast<ubyte>((c[3] & 15) << 4 | c[4] >> 3),
            static_cast<ubyte>((c[4] & 7) << 5 | c[5] >> 2),
            static_cast<ubyte>((c[5] & 3) << 6 | c[6] >> 1),
            static_cast<ubyte>((c[6] & 1) << 7 | c[7]),
        };
        // Seven characters need 49 bits and so still 7 bytes; the eighth fills the 7 bits left
        // over.
        const std::size_t bytes = m == 8 ? 7 : m;
        payload.append(reinterpret_cast<const char*>(b), bytes);
    }
    xor_by_position(payload);
    return signature(SCRAMBLE_SIGNATURE_7BIT) + payload;
}

inline std::string scramble_block(const std::string& text)
{
    std::string payload = text;
    ushort key = SCRAMBLE_START_KEY;
    for (std::size_t done = 0; done < payload.size();) {
        const std::size_t len = std::min<std::size_t>(SCRAMBLE_BLOCK_SIZE, payload.size() - done);
        auto* block = reinterpret_cast<ubyte*>(&payload[done]);
        // Works on whole 16-bit words: in a block of 5 bytes the fifth stays as it is, yet it
        // counts in the checksum.
        for (std::size_t j = 0; j < len / 2; ++j) {
            ushort w = static_cast<ushort>(block[2 * j] | (block[2 * j + 1] << 8));
            w = static_cast<ushort>(w ^ Scramble_table[j] ^ key);
            block[2 * j] = static_cast<ubyte>(w & 0xFF);
            block[2 * j + 1] = static_cast<ubyte>(w >> 8);
        }
        // The next key comes from the bytes after scrambling, so a reader can work it out from the
        // scrambled block itself.
        key = static_cast<ushort>(scramble_checksum(key, block, static_cast<int>(len)) & 0xFFFF);
        done += len;
    }
    return signature(SCRAMBLE_SIGNATURE_BLOCK) + payload;
}

} // namespace scramble_testing
