// The two checksums that identify files: the 16-bit sum pair and CRC-32 (the
// table the archives use as well), over bytes, open files and files by name.
#include "cfile/cfile.h"

#include "cfile/cfile_local.h"

namespace {

// Files are summed in blocks of this size; the 16-bit sum restarts from the
// previous block's result at each block, so the block size is part of it.
constexpr int CFCHECKSUM_BLOCK = 512;

} // namespace

// Bytes 1, 2 from seed 0 give sum1 = 3 and sum2 = 4, so 0x0304. Continuing from that seed with
// byte 5 gives 0x0A13, while 1, 2, 5 in one call give 0x080C: callers must split the data
// identically to get equal sums. An empty or null buffer still folds the seed, so 0 stays 0 but
// 0x0304 becomes 0x0407.
ushort cfile_sum16_update(ushort seed, const ubyte* buf, int size)
{
    uint64_t sum1 = seed;
    uint64_t sum2 = seed;
    for (int i = 0; buf != nullptr && i < size; ++i) {
        sum1 += buf[i];
        // One subtraction keeps sum1 below 255 once it is there; a larger seed comes down by at
        // most one step per byte.
        if (sum1 >= 255) {
            sum1 -= 255;
        }
        sum2 += sum1;
    }
    return static_cast<ushort>((sum1 << 8) + (sum2 % 255));
}

// The table must have room for 256 entries. Each is its index after eight shift steps: 0x80 shifts
// down to 1 in seven, and the eighth leaves 0xEDB88320.
void cfile_crc32_build_table(uint* table)
{
    if (table == nullptr) {
        return;
    }
    for (uint i = 0; i < 256; ++i) {
        uint crc = i;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        table[i] = crc;
    }
}

// Unlike the 16-bit sum, empty input returns the seed unchanged, and the split into calls does not
// affect the result.
uint cfile_crc32_update(uint seed, const ubyte* buf, int size)
{
    if (buf == nullptr || size <= 0) {
        return seed;
    }
    // Before start-up the table is still empty (entry 1 is never 0 once built).
    if (cfile_crc_table[1] == 0) {
        cf_build_crc_table();
    }
    return cf_crc32_bytes(seed, buf, static_cast<std::size_t>(size));
}

// Exactly one of the two outputs must be given; it selects the checksum. The sum covers the file
// from its start, wherever the stream stood, and the position is not restored. An empty file
// succeeds with 0.
int cfile_compute_checksum(cfile_stream* cfile, ushort* chk_short, uint* chk_long)
{
    if (chk_short != nullptr) {
        Assertion(chk_long == nullptr, "!chk_long");
        *chk_short = 0;
    } else {
        Assertion(chk_long != nullptr, "chk_long");
    }
    if (chk_long != nullptr) {
        *chk_long = 0;
    }
    // Equal null tests mean both outputs or neither were given; both cases are refused.
    if ((chk_short == nullptr) == (chk_long == nullptr) || !cfile_is_valid(cfile)) {
        return 0;
    }
    Assertion(!cfile->mem_mapped, "!cfile->mem_mapped");
    if (cfile->mem_mapped) {
        return 0;
    }

    cfile_seek(cfile, 0, CF_SEEK_SET);
    const int size = cfilelength(cfile);
    if (size < 0) {
        return 0;
    }
    ushort sum = 0;
    uint crc = 0;
    ubyte block[CFCHECKSUM_BLOCK];
    int done = 0;
    while (done < size) {
        // A file of 1300 bytes is read as 512, 512 and 276.
        const int wanted = size - done < CFCHECKSUM_BLOCK ? size - done : CFCHECKSUM_BLOCK;
        const int got = cfread(block, 1, wanted, cfile);
        if (got <= 0) {
            break;
        }
        if (chk_short != nullptr) {
            sum = cfile_sum16_update(sum, block, got);
        } else {
            crc = cfile_crc32_update(crc, block, got);
        }
        done += got;
    }
    if (chk_short != nullptr) {
        *chk_short = sum;
    } else {
        *chk_long = crc;
    }
    return 1;
}

namespace {

// Wraps cfile_compute_checksum for a stream the caller is still using: the old position is saved
// first and put back whether or not the sum succeeded. The output is 0 on failure.
int cfchecksum_of_handle(cfile_stream* cfile, ushort* chk_short, uint* chk_long)
{
    if (chk_short != nullptr) {
        *chk_short = 0;
    }
    if (chk_long != nullptr) {
        *chk_long = 0;
    }
    const int position = cftell(cfile);
    if (position < 0 || cfile_seek(cfile, 0, CF_SEEK_SET) != 0) {
        return 0;
    }
    const int result = cfile_compute_checksum(cfile, chk_short, chk_long);
    cfile_seek(cfile, position, CF_SEEK_SET);
    return result;
}

int cfchecksum_of_file(const char* filename, int path_type, ushort* chk_short, uint* chk_long)
{
    if (chk_short != nullptr) {
        *chk_short = 0;
    }
    if (chk_long != nullptr) {
        *chk_long = 0;
    }
    if (filename == nullptr || filename[0] == '\0') {
        return 0;
    }
    // A normal stream is needed, because cfile_compute_checksum refuses memory-mapped ones.
    cfile_stream* file = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, path_type, false, CF_LOCATION_ANY);
    if (file == nullptr) {
        return 0;
    }
    const int result = cfile_compute_checksum(file, chk_short, chk_long);
    cfile_close(file);
    return result;
}

} // namespace

int cfile_checksum_short_of_handle(cfile_stream* cfile, ushort* chksum)
{
    Assertion(chksum != nullptr, "chksum != NULL");
    // Null stops here, since passing it on would leave the shared helper with no output to choose
    // the checksum by.
    return chksum != nullptr ? cfchecksum_of_handle(cfile, chksum, nullptr) : 0;
}

int cfile_checksum_long_of_handle(cfile_stream* cfile, uint* chksum)
{
    Assertion(chksum != nullptr, "chksum != NULL");
    return chksum != nullptr ? cfchecksum_of_handle(cfile, nullptr, chksum) : 0;
}

int cfile_checksum_short_of_file(const char* filename, int path_type, ushort* chksum)
{
    Assertion(chksum != nullptr, "chksum != NULL");
    return chksum != nullptr ? cfchecksum_of_file(filename, path_type, chksum, nullptr) : 0;
}

// Takes no path type, unlike the 16-bit version: the name is looked up under CF_TYPE_ANY.
int cfile_checksum_long_of_file(const char* filename, uint* chksum)
{
    Assertion(chksum != nullptr, "chksum != NULL");
    return chksum != nullptr ? cfchecksum_of_file(filename, CF_TYPE_ANY, nullptr, chksum) : 0;
}
