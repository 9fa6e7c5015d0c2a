/*
 * Computes an MD5 digest from data that may arrive in pieces of any length. add counts the bits,
 * fills a 64-byte buffer and runs transform on each complete block; leftover bytes wait for the
 * next call. finish sends the padding and the message length through the same add path, then
 * writes the four state words out as the digest, which hex_text turns into text. After finish,
 * only reset makes the object accept data again.
 */
#include "utils/md5.h"

#include <cstdio>
#include <cstring>

namespace {

// Per-round shift amounts.
constexpr std::uint32_t MD5_S11 = 7, MD5_S12 = 12, MD5_S13 = 17, MD5_S14 = 22;
constexpr std::uint32_t MD5_S21 = 5, MD5_S22 = 9, MD5_S23 = 14, MD5_S24 = 20;
constexpr std::uint32_t MD5_S31 = 4, MD5_S32 = 11, MD5_S33 = 16, MD5_S34 = 23;
constexpr std::uint32_t MD5_S41 = 6, MD5_S42 = 10, MD5_S43 = 15, MD5_S44 = 21;

// n must lie in 1 to 31, since a shift by 32 is undefined; the amounts used here run from 4 to 23.
inline std::uint32_t md5_rotate_left(std::uint32_t x, std::uint32_t n)
{
    return (x << n) | (x >> (32 - n));
}

// Picks bit by bit: y where x is 1, z where x is 0. With x 1100, y 1010 and z 0110 the result is
// 1010.
inline std::uint32_t md5_f(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return (x & y) | (~x & z);
}
// The same choice with z as the selector: x where z is 1, y where z is 0.
inline std::uint32_t md5_g(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return (x & z) | (y & ~z);
}
inline std::uint32_t md5_h(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return x ^ y ^ z;
}
inline std::uint32_t md5_i(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return y ^ (x | ~z);
}

// One step of round 1; the other three rounds differ only in the mixing function. The sums wrap
// modulo 2^32, as the algorithm requires, and b is added after the rotation.
inline void md5_ff(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
    std::uint32_t s, std::uint32_t ac)
{
    a = md5_rotate_left(a + md5_f(b, c, d) + x + ac, s) + b;
}
inline void md5_gg(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
    std::uint32_t s, std::uint32_t ac)
{
    a = md5_rotate_left(a + md5_g(b, c, d) + x + ac, s) + b;
}
inline void md5_hh(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
    std::uint32_t s, std::uint32_t ac)
{
    a = md5_rotate_left(a + md5_h(b, c, d) + x + ac, s) + b;
}
inline void md5_ii(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
    std::uint32_t s, std::uint32_t ac)
{
    a = md5_rotate_left(a + md5_i(b, c, d) + x + ac, s) + b;
}

// Little-endian words, whatever the host's byte order.
void md5_decode(std::uint32_t* output, const ubyte* input, std::size_t length)
{
    // length counts bytes and must be a multiple of 4. Bytes 01 02 03 04 become the word
    // 0x04030201.
    for (std::size_t i = 0, j = 0; j < length; ++i, j += 4) {
        output[i] = static_cast<std::uint32_t>(input[j]) | (static_cast<std::uint32_t>(input[j + 1]) << 8) |
                    (static_cast<std::uint32_t>(input[j + 2]) << 16) | (static_cast<std::uint32_t>(input[j + 3]) << 24);
    }
}

// The inverse of md5_decode, with length again in bytes of output.
void md5_encode(ubyte* output, const std::uint32_t* input, std::size_t length)
{
    for (std::size_t i = 0, j = 0; j < length; ++i, j += 4) {
        output[j] = static_cast<ubyte>(input[i] & 0xff);
        output[j + 1] = static_cast<ubyte>((input[i] >> 8) & 0xff);
        output[j + 2] = static_cast<ubyte>((input[i] >> 16) & 0xff);
        output[j + 3] = static_cast<ubyte>((input[i] >> 24) & 0xff);
    }
}

} // namespace

md5_digest::md5_digest()
{
    reset();
}

void md5_digest::reset()
{
    finished = false;
    std::memset(buffer, 0, sizeof(buffer));
    std::memset(digest, 0, sizeof(digest));
    count[0] = 0;
    count[1] = 0;
    // The fixed starting values of MD5; any other value here would change every digest.
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
}

void md5_digest::add(const void* data, std::uint32_t length)
{
    if (finished || length == 0) {
        return;
    }

    auto input = static_cast<const ubyte*>(data);

    // Bytes already waiting in the buffer.
    std::uint32_t index = (count[0] >> 3) & 0x3F;

    // The bit count spans two words; carry into the high one.
    if ((count[0] += (length << 3)) < (length << 3)) {
        // An unsigned sum smaller than what was added has wrapped: 0xFFFFFFF8 plus 8 bits gives 0,
        // so one is carried.
        count[1]++;
    }
    // The top three bits of length are lost in the shift by 3 and belong to the high word. For
    // 0x20000000 bytes the low word gains 0 and the high word 1.
    count[1] += length >> 29;

    // With 60 bytes waiting and 100 added, 4 complete the buffer, 64 are hashed straight from the
    // input and 32 are kept for later.
    std::uint32_t partLength = 64 - index;
    std::uint32_t i = 0;
    if (length >= partLength) {
        std::memcpy(&buffer[index], input, partLength);
        transform(buffer);

        // i never exceeds length here, so the subtraction cannot wrap, while i + 64 could for
        // lengths near the 32-bit limit.
        for (i = partLength; length - i >= 64; i += 64) {
            transform(&input[i]);
        }
        index = 0;
    }

    // Without a completed block, i is 0 and the input goes behind the bytes already waiting.
    if (length > i) {
        std::memcpy(&buffer[index], &input[i], length - i);
    }
}

void md5_digest::finish()
{
    if (finished) {
        return;
    }

    static const ubyte padding[64] = {0x80};

    ubyte bits[8];
    // The length is saved before padding, because add counts the padding bytes too.
    md5_encode(bits, count, 8);

    // Pad to 56 bytes modulo 64, then the length.
    std::uint32_t index = (count[0] >> 3) & 0x3f;
    // Between 1 and 64 bytes: 3 waiting bytes take 53, while 56 take 64, as the length no longer
    // fits in that block.
    std::uint32_t padLength = (index < 56) ? (56 - index) : (120 - index);
    add(padding, padLength);
    // These 8 bytes complete the last block, so its transform has run before the state is read.
    add(bits, 8);

    md5_encode(digest, state, 16);

    std::memset(buffer, 0, sizeof(buffer));
    count[0] = 0;
    count[1] = 0;
    // Set last, since add ignores its input once this is true.
    finished = true;
}

QRT_string md5_digest::hex_text() const
{
    if (!finished) {
        return {};
    }

    char text[33];
    for (int i = 0; i < 16; ++i) {
        // Each call writes two digits and a terminator, which the next pair overwrites; the last
        // terminator lands in text[32].
        std::snprintf(text + i * 2, 3, "%02x", digest[i]);
    }
    return QRT_string(text, 32);
}

void md5_digest::transform(const ubyte block[64])
{
    // Works on copies, as the old state is still needed for the sums at the end.
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t x[16];
    md5_decode(x, block, 64);

    // Round 1
    md5_ff(a, b, c, d, x[0], MD5_S11, 0xd76aa478);
    // The registers change places from step to step, so four steps update a, d, c and b once each.
    md5_ff(d, a, b, c, x[1], MD5_S12, 0xe8c7b756);
    md5_ff(c, d, a, b, x[2], MD5_S13, 0x242070db);
    md5_ff(b, c, d, a, x[3], MD5_S14, 0xc1bdceee);
    md5_ff(a, b, c, d, x[4], MD5_S11, 0xf57c0faf);
    md5_ff(d, a, b, c, x[5], MD5_S12, 0x4787c62a);
    md5_ff(c, d, a, b, x[6], MD5_S13, 0xa8304613);
    md5_ff(b, c, d, a, x[7], MD5_S14, 0xfd469501);
    md5_ff(a, b, c, d, x[8], MD5_S11, 0x698098d8);
    md5_ff(d, a, b, c, x[9], MD5_S12, 0x8b44f7af);
    md5_ff(c, d, a, b, x[10], MD5_S13, 0xffff5bb1);
    md5_ff(b, c, d, a, x[11], MD5_S14, 0x895cd7be);
    md5_ff(a, b, c, d, x[12], MD5_S11, 0x6b901122);
    md5_ff(d, a, b, c, x[13], MD5_S12, 0xfd987193);
    md5_ff(c, d, a, b, x[14], MD5_S13, 0xa679438e);
    md5_ff(b, c, d, a, x[15], MD5_S14, 0x49b40821);

    // Round 2
    md5_gg(a, b, c, d, x[1], MD5_S21, 0xf61e2562);
    // Message words are taken 5 apart modulo 16, starting at 1.
    md5_gg(d, a, b, c, x[6], MD5_S22, 0xc040b340);
    md5_gg(c, d, a, b, x[11], MD5_S23, 0x265e5a51);
    md5_gg(b, c, d, a, x[0], MD5_S24, 0xe9b6c7aa);
    md5_gg(a, b, c, d, x[5], MD5_S21, 0xd62f105d);
    md5_gg(d, a, b, c, x[10], MD5_S22, 0x02441453);
    md5_gg(c, d, a, b, x[15], MD5_S23, 0xd8a1e681);
    md5_gg(b, c, d, a, x[4], MD5_S24, 0xe7d3fbc8);
    md5_gg(a, b, c, d, x[9], MD5_S21, 0x21e1cde6);
    md5_gg(d, a, b, c, x[14], MD5_S22, 0xc33707d6);
    md5_gg(c, d, a, b, x[3], MD5_S23, 0xf4d50d87);
    md5_gg(b, c, d, a, x[8], MD5_S24, 0x455a14ed);
    md5_gg(a, b, c, d, x[13], MD5_S21, 0xa9e3e905);
    md5_gg(d, a, b, c, x[2], MD5_S22, 0xfcefa3f8);
    md5_gg(c, d, a, b, x[7], MD5_S23, 0x676f02d9);
    md5_gg(b, c, d, a, x[12], MD5_S24, 0x8d2a4c8a);

    // Round 3
    md5_hh(a, b, c, d, x[5], MD5_S31, 0xfffa3942);
    // Here the words are 3 apart modulo 16, starting at 5.
    md5_hh(d, a, b, c, x[8], MD5_S32, 0x8771f681);
    md5_hh(c, d, a, b, x[11], MD5_S33, 0x6d9d6122);
    md5_hh(b, c, d, a, x[14], MD5_S34, 0xfde5380c);
    md5_hh(a, b, c, d, x[1], MD5_S31, 0xa4beea44);
    md5_hh(d, a, b, c, x[4], MD5_S32, 0x4bdecfa9);
    md5_hh(c, d, a, b, x[7], MD5_S33, 0xf6bb4b60);
    md5_hh(b, c, d, a, x[10], MD5_S34, 0xbebfbc70);
    md5_hh(a, b, c, d, x[13], MD5_S31, 0x289b7ec6);
    md5_hh(d, a, b, c, x[0], MD5_S32, 0xeaa127fa);
    md5_hh(c, d, a, b, x[3], MD5_S33, 0xd4ef3085);
    md5_hh(b, c, d, a, x[6], MD5_S34, 0x04881d05);
    md5_hh(a, b, c, d, x[9], MD5_S31, 0xd9d4d039);
    md5_hh(d, a, b, c, x[12], MD5_S32, 0xe6db99e5);
    md5_hh(c, d, a, b, x[15], MD5_S33, 0x1fa27cf8);
    md5_hh(b, c, d, a, x[2], MD5_S34, 0xc4ac5665);

    // Round 4
    md5_ii(a, b, c, d, x[0], MD5_S41, 0xf4292244);
    // Here they are 7 apart modulo 16, starting at 0.
    md5_ii(d, a, b, c, x[7], MD5_S42, 0x432aff97);
    md5_ii(c, d, a, b, x[14], MD5_S43, 0xab9423a7);
    md5_ii(b, c, d, a, x[5], MD5_S44, 0xfc93a039);
    md5_ii(a, b, c, d, x[12], MD5_S41, 0x655b59c3);
    md5_ii(d, a, b, c, x[3], MD5_S42, 0x8f0ccc92);
    md5_ii(c, d, a, b, x[10], MD5_S43, 0xffeff47d);
    md5_ii(b, c, d, a, x[1], MD5_S44, 0x85845dd1);
    md5_ii(a, b, c, d, x[8], MD5_S41, 0x6fa87e4f);
    md5_ii(d, a, b, c, x[15], MD5_S42, 0xfe2ce6e0);
    md5_ii(c, d, a, b, x[6], MD5_S43, 0xa3014314);
    md5_ii(b, c, d, a, x[13], MD5_S44, 0x4e0811a1);
    md5_ii(a, b, c, d, x[4], MD5_S41, 0xf7537e82);
    md5_ii(d, a, b, c, x[11], MD5_S42, 0xbd3af235);
    md5_ii(c, d, a, b, x[2], MD5_S43, 0x2ad7d2bb);
    md5_ii(b, c, d, a, x[9], MD5_S44, 0xeb86d391);

    // Adding to the old state, not replacing it, chains each block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}
