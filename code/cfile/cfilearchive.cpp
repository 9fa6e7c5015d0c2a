// ".rk" archives: reading an archive's directory into the file index and the
// archive checksum logged at start-up. Header and entries are read field by
// field, little-endian.
#include "cfile/cfile_local.h"

#include <cstring>
#include <strings.h>

// Turns an archive's directory into file index entries and sums the end of an archive for
// identification. cfile_scan_pack_root walks the directory once in stored order, because an
// entry's folder is known only from the folder entries before it; cfarchive_dir_path carries that
// state. Files are indexed by offset and size, and their contents are not read.
// cfile_pack_checksum works independently of the scan, but its sums need cfile_crc_table to be
// filled first, which cf_crc32_bytes does not check.
uint32_t cfile_crc_table[256];

namespace {

constexpr long RK_HEADER_SIZE = 16;
// Offset 4, size 4, name 32 and write time 4 bytes.
constexpr long RK_ENTRY_SIZE = 44;
constexpr long RK_MIN_SIZE = 28;
constexpr int RK_NAME_SIZE = 32;
// The checksum covers at most the last 2 MiB of an archive, its first 32
// bytes never.
constexpr long RK_CHECKSUM_WINDOW = 2 * 1024 * 1024;
constexpr long RK_CHECKSUM_SKIP = 32;

// Shifts make the result independent of the host's byte order: 10 01 00 00 (hex) gives 0x110 =
// 272. FF FF FF FF gives -1, so stored values from 2^31 up arrive negative.
int32_t cfarchive_le32(const unsigned char* bytes)
{
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return static_cast<int32_t>(value);
}

// Leaves the stream at the start, so the header read can follow directly. A failure gives -1,
// which the scan's minimum size test rejects too.
long cfarchive_file_length(FILE* fp)
{
    if (std::fseek(fp, 0, SEEK_END) != 0) {
        return -1;
    }
    const long length = std::ftell(fp);
    std::rewind(fp);
    return length;
}

// The archive's current directory while its entries are read: size-0 entries
// open a folder, ".." closes one. Folders that no longer fit the 255
// characters are counted instead, so that their ".." still closes the right one.
struct cfarchive_dir_path {
    std::string path;
    int overflow_depth = 0;

    // Once one folder has overflowed, those inside it are counted too, however short their names.
    // Two such opens need two closes before path, unchanged meanwhile, is current again.
    void open(const char* name)
    {
        std::string next = path;
        if (!next.empty() && next.back() != '\\') {
            next += '\\';
        }
        next += name;
        if (overflow_depth > 0 || next.size() > MAX_PATH_LEN - 1) {
            ++overflow_depth;
            return;
        }
        path = std::move(next);
    }

    // "data\\maps" becomes "data", then empty; a surplus ".." leaves it empty.
    void close()
    {
        if (overflow_depth > 0) {
            --overflow_depth;
            return;
        }
        const std::size_t last = path.rfind('\\');
        path.erase(last == std::string::npos ? 0 : last);
    }
};

} // namespace

void cf_build_crc_table()
{
    cfile_crc32_build_table(cfile_crc_table);
}

// No inversion at start or end, so a result can be passed back as crc to continue over the next
// chunk. Values therefore differ from the common CRC-32, which inverts at both ends.
uint32_t cf_crc32_bytes(uint32_t crc, const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        crc = (crc >> 8) ^ cfile_crc_table[(crc ^ p[i]) & 0xFF];
    }
    return crc;
}

void cfile_scan_pack_root(int root_index)
{
    const cfile_root* root = cfile_get_root(root_index);
    Assertion(root != nullptr, "root != NULL");
    if (root == nullptr) {
        return;
    }
    FILE* fp = cf_os_fopen(root->path, "rb");
    if (fp == nullptr) {
        return;
    }

    if (cfarchive_file_length(fp) < RK_MIN_SIZE) {
        log_printf("Skipping RK file ('%s') of invalid size...\n", root->path);
        std::fclose(fp);
        return;
    }

    unsigned char header[RK_HEADER_SIZE];
    if (std::fread(header, 1, sizeof(header), fp) != sizeof(header)) {
        log_printf("Skipping RK file ('%s') because the header could not be read...\n", root->path);
        std::fclose(fp);
        return;
    }
    // Bytes 0-7 (signature and version) are not interpreted.
    const int32_t dir_offset = cfarchive_le32(header + 8);
    // Not compared with the file's length: a count that is too high ends at the first short read,
    // keeping the entries already added. Zero or less adds nothing.
    const int32_t num_entries = cfarchive_le32(header + 12);

    log_printf("Searching root pack '%s' ... ", root->path);
    cfarchive_dir_path current;
    int added = 0;
    const bool positioned = dir_offset >= 0 && std::fseek(fp, dir_offset, SEEK_SET) == 0;
    for (int32_t i = 0; i < num_entries; ++i) {
        unsigned char entry[RK_ENTRY_SIZE];
        if (!positioned || std::fread(entry, 1, sizeof(entry), fp) != sizeof(entry)) {
            log_printf("Failed to read file entry (currently in directory %s)!\n", current.path.c_str());
            break;
        }
        const int32_t offset = cfarchive_le32(entry);
        const int32_t size = cfarchive_le32(entry + 4);
        char name[RK_NAME_SIZE];
        std::memcpy(name, entry + 8, RK_NAME_SIZE);
        // A name may fill all 32 bytes without a terminator; it is cut to 31 characters.
        name[RK_NAME_SIZE - 1] = '\0';
        const auto write_time = static_cast<int64_t>(cfarchive_le32(entry + 40));

        // Size 0 means a folder change, not an empty file, and the entry's offset is ignored.
        if (size == 0) {
            if (strcasecmp(name, "..") == 0) {
                current.close();
            } else {
                current.open(name);
            }
            continue;
        }
        if (size < 0 || offset < 0) {
            log_printf("Skipping '%s' in RK file ('%s'): negative size or offset.\n", name, root->path);
            continue;
        }
        // current.path still names an outer folder here, so matching it would index the file in
        // the wrong place.
        if (current.overflow_depth > 0) {
            continue;
        }
        // The search goes on after a match: a file gets one entry for each path type that has this
        // folder and accepts its extension, and added counts entries rather than files.
        for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
            if (strcasecmp(Pathtypes[type].path, current.path.c_str()) != 0 || !cf_extension_fits_type(name, type)) {
                continue;
            }
            if (!cf_add_file_entry(name, root_index, type, write_time, size, offset, nullptr, nullptr)) {
                break;
            }
            ++added;
        }
    }

    std::fclose(fp);
    log_printf("%i files\n", added);
}

int cfile_pack_checksum(const char* path, uint32_t* checksum)
{
    if (checksum == nullptr) {
        Int3();
        return 0;
    }
    *checksum = 0;
    FILE* fp = path != nullptr ? cf_os_fopen(path, "rb") : nullptr;
    if (fp == nullptr) {
        return 0;
    }
    const long length = cfarchive_file_length(fp);
    long window = length < RK_CHECKSUM_WINDOW ? length : RK_CHECKSUM_WINDOW;
    // An archive of 32 bytes or less has nothing after its first 32 bytes to
    // sum: its checksum stays 0.
    if (window <= RK_CHECKSUM_SKIP) {
        std::fclose(fp);
        return 1;
    }
    // A 100-byte archive sums its last 68 bytes, from offset 32. One of 3 MiB sums its last
    // 2097120 bytes, as the skip is taken off the window there too.
    window -= RK_CHECKSUM_SKIP;

    uint32_t crc = 0;
    if (std::fseek(fp, -window, SEEK_END) == 0) {
        unsigned char chunk[512];
        long remaining = window;
        while (remaining > 0) {
            const std::size_t wanted = remaining < 512 ? static_cast<std::size_t>(remaining) : sizeof(chunk);
            const std::size_t got = std::fread(chunk, 1, wanted, fp);
            // Without this stop a failed read would loop forever, since remaining would not
            // shrink.
            if (got == 0) {
                break;
            }
            crc = cf_crc32_bytes(crc, chunk, got);
            remaining -= static_cast<long>(got);
        }
    }
    std::fclose(fp);
    *checksum = crc;
    return 1;
}
