// Incremental MD5 message digest (RFC 1321). Turns arbitrary data, such as
// shader source texts, into a fixed 32-character lowercase hexadecimal name.
#pragma once

#include "globalincs/pstypes.h"

#include <cstdint>

class md5_digest {
public:
    md5_digest();

    // Back to an empty, unfinished digest.
    void reset();

    // Ignored once finish has run.
    void add(const void* data, std::uint32_t length);

    // Pads the message and stores the digest; a second call does nothing.
    void finish();

    // The digest as 32 lowercase hexadecimal characters, byte 0 first; empty
    // while not finished.
    QRT_string hex_text() const;

private:
    void transform(const ubyte block[64]);

    bool finished;
    ubyte buffer[64];
    std::uint32_t count[2]; // message length in bits, low word first
    std::uint32_t state[4];
    ubyte digest[16];
};
