/*
 * Turns scrambled table files back into plain text, choosing the method by the four signature
 * bytes. descramble_table_text takes every format: it undoes the two position-scrambled ones
 * itself and passes all other input to descramble_block_format. Blocks form a chain, each key
 * being computed from the scrambled block before it, so they must be processed in order from the
 * first.
 */
#include "parse/encrypt.h"

#include <algorithm>
#include <cstring>

ushort Scramble_table[SCRAMBLE_TABLE_WORDS] = {
    0x3D91, 0xC46E, 0x1F28, 0x8B07, 0x52E3, 0xA9D4, 0x6C1A, 0xF075, 0x27BF, 0x9E42, 0x4583,
};

namespace {

constexpr ushort scramble_table_transform = 0x5A17;
bool Scramble_table_inited = false;

// Built byte by byte, so the result does not depend on the host's byte order or on data being
// aligned. Needs four readable bytes.
uint scramble_signature_of(const char* data)
{
    const auto* b = reinterpret_cast<const ubyte*>(data);
    return static_cast<uint>(b[0]) | (static_cast<uint>(b[1]) << 8) | (static_cast<uint>(b[2]) << 16) |
           (static_cast<uint>(b[3]) << 24);
}

} // namespace

bool is_scrambled(const char* data)
{
    uint sig = scramble_signature_of(data);
    return sig == SCRAMBLE_SIGNATURE_8BIT || sig == SCRAMBLE_SIGNATURE_7BIT || sig == SCRAMBLE_SIGNATURE_BLOCK;
}

bool is_old_scrambled(const char* data)
{
    uint sig = scramble_signature_of(data);
    return sig == SCRAMBLE_SIGNATURE_8BIT || sig == SCRAMBLE_SIGNATURE_7BIT;
}

std::size_t descrambled_size_bound(const char* data, std::size_t length)
{
    if (length < 4) {
        return length;
    }
    std::size_t n = length - 4;
    switch (scramble_signature_of(data)) {
    case SCRAMBLE_SIGNATURE_8BIT:
    case SCRAMBLE_SIGNATURE_BLOCK:
        return n;
    case SCRAMBLE_SIGNATURE_7BIT:
        // For 16 payload bytes: two full groups give 16 characters and the 2 spare bytes one each,
        // 18 in all.
        return (n / 7) * 8 + n % 7;
    default:
        return length;
    }
}

uint scramble_checksum(ushort start, const ubyte* bytes, int count)
{
    int sum1 = start;
    int sum2 = start;
    for (int i = 0; i < count; ++i) {
        sum1 += bytes[i];
        // Subtracts 255 at most once per byte, which is not a full modulo: a large start stays
        // large, and a % here would give different keys.
        if (sum1 >= 255) {
            sum1 -= 255;
        }
        sum2 += sum1;
    }
    return static_cast<uint>(sum1 * 256 + sum2 % 255);
}

void descramble_block_format(const char* data, int length, char* out, int* out_length)
{
    if (length < 4 || scramble_signature_of(data) != SCRAMBLE_SIGNATURE_BLOCK) {
        if (length > 0) {
            std::memcpy(out, data, static_cast<std::size_t>(length));
        }
        *out_length = std::max(length, 0);
        return;
    }

    const auto* payload = reinterpret_cast<const ubyte*>(data + 4);
    const int n = length - 4;
    ushort key = SCRAMBLE_START_KEY;
    int done = 0;
    while (done < n) {
        const int block_len = std::min(SCRAMBLE_BLOCK_SIZE, n - done);
        const ubyte* stored = payload + done;
        auto* dest = reinterpret_cast<ubyte*>(out + done);
        for (int j = 0; j < block_len / 2; ++j) {
            ushort w = static_cast<ushort>(stored[2 * j] | (stored[2 * j + 1] << 8));
            w = static_cast<ushort>(w ^ Scramble_table[j] ^ key);
            dest[2 * j] = static_cast<ubyte>(w & 0xFF);
            dest[2 * j + 1] = static_cast<ubyte>(w >> 8);
        }
        // Only the last block can have an odd length; its final byte is stored unscrambled.
        if (block_len & 1) {
            dest[block_len - 1] = stored[block_len - 1];
        }
        // Summed over the stored bytes, not the plain ones, so out must not overlap the payload.
        key = static_cast<ushort>(scramble_checksum(key, stored, block_len) & 0xFFFF);
        done += block_len;
    }
    *out_length = n;
}

void descramble_table_text(char* data, int length, char* out, int* out_length)
{
    const uint sig = length >= 4 ? scramble_signature_of(data) : 0;
    if (sig != SCRAMBLE_SIGNATURE_7BIT && sig != SCRAMBLE_SIGNATURE_8BIT) {
        descramble_block_format(data, length, out, out_length);
        return;
    }

    auto* payload = reinterpret_cast<ubyte*>(data + 4);
    const int n = length - 4;
    for (int i = 0; i < n; ++i) {
        // The position counts from the end of the signature and wraps after 256 bytes. A second
        // pass over the same buffer would scramble it again.
        payload[i] = static_cast<ubyte>(payload[i] ^ (i & 0xFF));
    }

    if (sig == SCRAMBLE_SIGNATURE_8BIT) {
        std::memcpy(out, payload, static_cast<std::size_t>(n));
        *out_length = n;
        return;
    }

    // Eight 7-bit characters in every 7 bytes; a short last group yields one
    // character per byte it has.
    int written = 0;
    for (int g = 0; g < n; g += 7) {
        const int k = std::min(7, n - g);
        const ubyte* b = payload + g;
        ubyte chars[8];
        chars[0] = static_cast<ubyte>(b[0] >> 1);
        for (int c = 1; c < 7 && c <= k; ++c) {
            const ubyte prev = b[c - 1];
            const ubyte low = static_cast<ubyte>(prev & ((1 << c) - 1));
            const ubyte next = c < k ? static_cast<ubyte>(b[c] >> (c + 1)) : 0;
            // Joins the low c bits of the previous byte to the top 7 - c bits of this one: bytes
            // 0x83, 0x04 give 0x41, 0x41, "AA".
            chars[c] = static_cast<ubyte>((low << (7 - c)) | next);
        }
        if (k == 7) {
            chars[7] = static_cast<ubyte>(b[6] & 127);
            // A zero eighth character is padding and is left out.
            const int count = chars[7] != 0 ? 8 : 7;
            std::memcpy(out + written, chars, static_cast<std::size_t>(count));
            written += count;
        } else {
            std::memcpy(out + written, chars, static_cast<std::size_t>(k));
            written += k;
        }
    }
    *out_length = written;
}

void init_scramble_table()
{
    // XOR with the same value twice restores the words, so a second run would undo the first.
    if (Scramble_table_inited) {
        return;
    }
    Scramble_table_inited = true;
    for (auto& word : Scramble_table) {
        word = static_cast<ushort>(word ^ scramble_table_transform);
    }
}
