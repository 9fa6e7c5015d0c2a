// Scrambled table files: some shipped tables are stored scrambled instead of as
// plain text. A signature word at the start tells the format; the text loader
// hands such files here and parses the plain text that comes back. Read only:
// nothing in the program writes scrambled files.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>

// Signature words (little-endian, first four bytes of the file).
constexpr uint SCRAMBLE_SIGNATURE_8BIT = 0xCACACACAu;  // bytes scrambled by position
constexpr uint SCRAMBLE_SIGNATURE_7BIT = 0xDEADBEEFu;  // by position, 8 chars of 7 bits per 7 bytes
constexpr uint SCRAMBLE_SIGNATURE_BLOCK = 0x5C331A55u; // 22-byte blocks, table and running key

// Block format: one scramble word per 16-bit word of a 22-byte block, and the
// key of the first block. Files made with other values do not descramble.
constexpr int SCRAMBLE_BLOCK_SIZE = 22;
constexpr int SCRAMBLE_TABLE_WORDS = SCRAMBLE_BLOCK_SIZE / 2;
constexpr ushort SCRAMBLE_START_KEY = 0x7A3Cu;
extern ushort Scramble_table[SCRAMBLE_TABLE_WORDS];

// Whether the first word (of at least 4 bytes) is one of the three signatures.
bool is_scrambled(const char* data);
// Whether the first word is one of the two position-scrambled signatures.
bool is_old_scrambled(const char* data);

// Bytes descramble_table_text may write for this input: the 7-bit format yields
// up to 8 characters per 7 payload bytes, the others at most their input.
std::size_t descrambled_size_bound(const char* data, std::size_t length);

// Descrambles a whole file (signature included; modified in place) into out,
// which must hold descrambled_size_bound(data, length) bytes. Writes no
// terminator. An input without a signature is copied unchanged.
void descramble_table_text(char* data, int length, char* out, int* out_length);

// The block format alone; input without the block signature is copied unchanged.
void descramble_block_format(const char* data, int length, char* out, int* out_length);

// Running-key checksum of the block format.
uint scramble_checksum(ushort start, const ubyte* bytes, int count);

// One-time transformation of Scramble_table in place; the descrambler does not
// depend on it.
void init_scramble_table();
