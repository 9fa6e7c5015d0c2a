// The open-file slot table: opening files found through the index (loose,
// archive members, built-in or mapped), closing them, and every read, seek and
// position query relative to the file's own start.
#include "cfile/cfile.h"

#include "cfile/cfile_local.h"

#include "math/vecmat.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

// Hands out pointers into this fixed array as file handles, so a handle keeps its address until
// its slot is closed and taken again. cfile_open sends a mode with w, + or a straight to disk, and
// for the rest looks the name up and opens the result as a stream, as built-in bytes or as a
// mapping. Each of these paths fills a slot from cf_take_slot, and cfile_close releases what the
// slot holds and resets it. A slot's raw_position, size and lib_offset carry the state between
// calls: cfread and cfile_seek keep raw_position in step with the stream, and the typed and text
// readers are built on cfread.
cfile_stream Cfile_block[MAX_CFILE_BLOCKS];

namespace {

// Asks the descriptor, so the stream's position does not move. A null stream or a failed fstat
// counts as an empty file.
std::size_t cfopen_stream_length(FILE* fp)
{
    struct stat info;
    if (fp == nullptr || ::fstat(fileno(fp), &info) != 0 || info.st_size < 0) {
        return 0;
    }
    return static_cast<std::size_t>(info.st_size);
}

// Accepts both separators, so "a\\b/c.txt" gives "c.txt". The result points into path, and a path
// ending in a separator gives an empty name.
const char* cfopen_last_component(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') {
            name = p + 1;
        }
    }
    return name;
}

// The mode a write opens with: update and append modes always binary,
// without any 't'.
std::string cfopen_write_mode(const char* mode)
{
    // A plain write mode passes through unchanged, so "wt" stays "wt".
    if (std::strpbrk(mode, "ra+") == nullptr) {
        return mode;
    }
    if (std::strchr(mode, 'b') != nullptr && std::strchr(mode, 't') == nullptr) {
        return mode;
    }
    std::string result;
    // Copies at most seven characters without each 't' and then makes sure of a 'b': "r+t" becomes
    // "r+b", and "a" becomes "ab".
    for (const char* p = mode; *p != '\0' && p - mode < 7; ++p) {
        if (*p != 't') {
            result += *p;
        }
    }
    if (result.find('b') == std::string::npos) {
        result += 'b';
    }
    return result;
}

// Opens on disk without consulting the index. A name with a folder in it is used as the path
// itself once it passes the path check; a bare name is placed in the directory of its type. The
// slot is taken last, so a failure before that has no slot to give back, and a full table only
// needs the stream closed.
cfile_stream* cfopen_write(const char* source, int line, const char* file_path, const char* mode, int type,
                           int path_type, uint32_t location_flags)
{
    std::string path;
    if (cf_name_has_path(file_path)) {
        if (!cf_check_path_allowed(file_path, (type & CFILE_FULL_PATH) != 0)) {
            return nullptr;
        }
        if (std::strlen(file_path) > 260) {
            return nullptr;
        }
        path = file_path;
    } else {
        Assertion(path_type != CF_TYPE_ANY, "dir_type != CF_TYPE_ANY");
        if (!CF_TYPE_SPECIFIED(path_type)) {
            return nullptr;
        }
        // The directory has to exist before the open below, because fopen creates a file but not
        // its folders.
        cf_create_directory(path_type, location_flags);
        char buffer[MAX_PATH_LEN];
        if (!cfile_default_path(buffer, MAX_PATH_LEN, path_type, file_path, false, location_flags)) {
            return nullptr;
        }
        path = buffer;
    }
    // cfile_open already turns away a mapped open whose mode is not "rb", so this repeats that
    // rule next to the code that relies on it.
    Assertion(!(type & CFILE_MEMORY_MAPPED), "!(type & CFILE_MEMORY_MAPPED)");
    if (type & CFILE_MEMORY_MAPPED) {
        return nullptr;
    }

    FILE* fp = cf_os_fopen(path, cfopen_write_mode(mode).c_str());
    if (fp == nullptr) {
        return nullptr;
    }
    cfile_stream* cfile = cf_take_slot(source, line);
    if (cfile == nullptr) {
        std::fclose(fp);
        return nullptr;
    }
    cfile->path_type = path_type;
    cfile->fp = fp;
    cfile->original_filename = cfopen_last_component(file_path);
    cfile->size = cfopen_stream_length(fp);
    cfile->append = std::strchr(mode, 'a') != nullptr;
    return cfile;
}

// Leaves fp unset and marks the slot mem_mapped, which is what makes cfile_close unmap the view
// instead of closing a stream. Seeking and cfilelength refuse such a handle; callers reach the
// bytes through cfile_get_data.
cfile_stream* cfopen_mapped(const char* source, int line, const char* file_path, const cfile_location& location,
                            int path_type)
{
    // Only loose files can be mapped.
    if (location.offset != 0 || location.data != nullptr) {
        return nullptr;
    }
    int fd = -1;
    const void* view = nullptr;
    std::size_t mapped_size = 0;
    const int result = cf_os_map_file(location.full_name, &fd, &view, &mapped_size);
    // A file that cannot be opened fails quietly, while a failure after that point is logged.
    if (result == CF_MAP_OPEN_FAILED) {
        return nullptr;
    }
    if (result != CF_MAP_OK) {
        log_printf_category("Error", "Could not create file-mapping object.\n");
        return nullptr;
    }
    cfile_stream* cfile = cf_take_slot(source, line);
    if (cfile == nullptr) {
        // No slot owns the view yet, so it must be released here or it would stay mapped.
        cf_os_unmap_file(fd, view, mapped_size);
        return nullptr;
    }
    cfile->path_type = path_type;
    cfile->original_filename = file_path;
    cfile->mem_mapped = true;
    cfile->mapped_fd = fd;
    cfile->mapped_size = mapped_size;
    cfile->data = view;
    return cfile;
}

// Reads count bytes as one element, so a short read yields no whole element: with 3 bytes left, a
// 4-byte read computes 3 / 4 = 0 and fails. Those 3 bytes are consumed all the same.
bool cfread_exact(void* buf, int count, cfile_stream* file)
{
    return cfread(buf, count, 1, file) == 1;
}

// Builds the value by shifting, so it does not depend on the machine's byte order or on alignment:
// the bytes 78 56 34 12 give 0x12345678. The casts come first because shifting a promoted int by
// 24 could reach its sign bit.
uint32_t cfread_le32(const unsigned char* b)
{
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

} // namespace

// Only resets the slots: no stream is closed and no view is unmapped here, so files still in use
// have to go through cfile_close first.
void cf_clear_open_files()
{
    for (cfile_stream& slot : Cfile_block) {
        slot = cfile_stream{};
    }
}

// Takes the first unused slot and resets it before marking it used, so no position, size or limit
// of an earlier file carries over. The caller must fill it in, or release it with cfile_close.
cfile_stream* cf_take_slot(const char* source, int line)
{
    for (cfile_stream& slot : Cfile_block) {
        if (!slot.used) {
            slot = cfile_stream{};
            slot.used = 1;
            slot.source_file = source;
            slot.line_num = line;
            return &slot;
        }
    }

    log_printf_category("Warning", "A free Cfile_block could not be found.\n");
    log_printf_category("Warning", "Out of cfile blocks! Currently opened files:\n");
    // The table is full, so the place that opened each file is logged; one place repeated many
    // times points to handles that are not being closed.
    for (const cfile_stream& slot : Cfile_block) {
        if (slot.used) {
            log_printf_category("Warning", "    %s:%d\n", slot.source_file != nullptr ? slot.source_file : "?",
                                slot.line_num);
        }
    }
    report_error(LOCATION, "There are no more free cfile blocks. This means that there are too many files opened by "
                           "MVO.\nThis is probably caused by a programming or scripting error where a file does not "
                           "get closed.");
    return nullptr;
}

void cf_check_stream_position(cfile_stream* cfile, const char* expression)
{
#if KEST_EXTRA_CHECKS
    if (cfile->fp != nullptr) {
        // The stream counts from the start of the disk file, raw_position from the start of the
        // member: with lib_offset 4096 and raw_position 10, ftell must give 4106. Slots without a
        // stream have nothing to compare.
        const long raw = std::ftell(cfile->fp);
        if (raw < 0 || static_cast<std::size_t>(raw) != cfile->lib_offset + cfile->raw_position) {
            report_assertion_failure(expression, LOCATION);
        }
    }
#else
    (void)cfile;
    (void)expression;
#endif
}

cfile_stream* cfile_open(const char* source, int line, const char* file_path, const char* mode, int type,
                         int path_type, bool localise, uint32_t location_flags)
{
    if (!cfile_ready) {
        Int3();
        return nullptr;
    }
    Assertion(file_path != nullptr && std::strlen(file_path) > 0, "file_path && strlen(file_path)");
    Assertion(mode != nullptr, "mode != NULL");
    if (file_path == nullptr || file_path[0] == '\0' || mode == nullptr) {
        return nullptr;
    }
    // The mode must be exactly "rb" for a mapping, which also keeps mapped requests out of the
    // write branch below.
    if ((type & CFILE_MEMORY_MAPPED) && std::strcmp(mode, "rb") != 0) {
        Int3();
        return nullptr;
    }

    // "r+" counts as writing too, so it opens the file on disk and never an archive member or
    // built-in file. The localise argument has no effect on this branch.
    if (std::strpbrk(mode, "w+a") != nullptr) {
        return cfopen_write(source, line, file_path, mode, type, path_type, location_flags);
    }

    // Leaves room for the terminator in a buffer of MAX_PATH_LEN.
    if (std::strlen(file_path) > MAX_PATH_LEN - 1) {
        return nullptr;
    }
    const cfile_location location =
        cf_find_location_for_open(file_path, path_type, localise, location_flags, (type & CFILE_FULL_PATH) != 0);
    if (!location.found) {
        return nullptr;
    }
    log_printf_category("CFileDebug", "Requested file %s found at: %s\n", file_path, location.full_name.c_str());

    if (type & CFILE_MEMORY_MAPPED) {
        return cfopen_mapped(source, line, file_path, location, path_type);
    }
    // The caller's mode is dropped here: "rt" also reads in binary, which keeps byte positions and
    // sizes exact.
    return cfile_open_location(source, line, location, "rb", path_type);
}

// Repeats the lookup of cfile_open without localising and then tries the open, since finding a
// file does not show that it may be read. No slot is taken, so a full table does not affect the
// answer.
int cfile_open_error(const char* file_path, int type, int path_type)
{
    if (!cfile_ready || file_path == nullptr || file_path[0] == '\0' || std::strlen(file_path) > MAX_PATH_LEN - 1) {
        return ENOENT;
    }
    const cfile_location location =
        cf_find_location_for_open(file_path, path_type, false, CF_LOCATION_ANY, (type & CFILE_FULL_PATH) != 0);
    if (location.found) {
        if (location.data != nullptr) {
            return 0;
        }
        // Cleared first so that an old error is not taken for this one; if the failed open leaves
        // errno at 0, EACCES stands in, because 0 would mean success.
        errno = 0;
        FILE* fp = cf_os_fopen(location.full_name, "rb");
        if (fp == nullptr) {
            return errno != 0 ? errno : EACCES;
        }
        std::fclose(fp);
        return 0;
    }
    // The lookups take files only: a folder of the name is found on disk,
    // by the path given or in the type's folder.
    std::string path = file_path;
    if (!cf_name_has_path(file_path)) {
        char folder_path[MAX_PATH_LEN];
        cfile_default_path(folder_path, MAX_PATH_LEN, path_type, file_path);
        path = folder_path;
    }
    cf_dir_entry status;
    // status is read only after a successful stat, because && stops at the first false operand.
    return cf_os_stat(path, &status) && status.is_dir ? EISDIR : ENOENT;
}

cfile_stream* cfile_open_location(const char* source, int line, const cfile_location& location, const char* mode,
                                  int path_type)
{
    if (!cfile_ready) {
        Int3();
        return nullptr;
    }
    Assertion(!location.full_name.empty(), "!res.full_name.empty()");
    if (location.full_name.empty()) {
        return nullptr;
    }
    // Only 'w' is refused; the stream is opened with "rb" whatever else mode says.
    if (mode != nullptr && std::strchr(mode, 'w') != nullptr) {
        Int3();
        return nullptr;
    }

    // Built-in contents are borrowed: the slot points at them without mem_mapped set, so
    // cfile_close neither frees nor unmaps them.
    if (location.data != nullptr) {
        cfile_stream* cfile = cf_take_slot(source, line);
        if (cfile == nullptr) {
            return nullptr;
        }
        cfile->path_type = path_type;
        cfile->data = location.data;
        cfile->size = location.size;
        cfile->original_filename = location.name_ext;
        return cfile;
    }

    FILE* fp = cf_os_fopen(location.full_name, "rb");
    if (fp == nullptr) {
        return nullptr;
    }
    // Moves to the member's first byte, so that raw_position 0 matches lib_offset from the start.
    if (location.offset != 0 && std::fseek(fp, static_cast<long>(location.offset), SEEK_SET) != 0) {
        std::fclose(fp);
        return nullptr;
    }
    cfile_stream* cfile = cf_take_slot(source, line);
    if (cfile == nullptr) {
        std::fclose(fp);
        return nullptr;
    }
    cfile->path_type = path_type;
    cfile->fp = fp;
    cfile->original_filename = location.name_ext;
    // A loose file is measured as it is now, since it may have changed after it was indexed. For a
    // member the stream's length would be that of the whole archive, so the size found by the
    // lookup is used.
    if (location.offset == 0) {
        cfile->size = cfopen_stream_length(fp);
    } else {
        cfile->lib_offset = location.offset;
        cfile->size = location.size;
    }
    return cfile;
}

// tmpfile opens for both writing and reading and removes the file when its stream is closed. It
// has no place in the data directories, hence CF_TYPE_INVALID and a made-up name.
cfile_stream* cfile_open_temporary()
{
    FILE* fp = std::tmpfile();
    if (fp == nullptr) {
        return nullptr;
    }
    cfile_stream* cfile = cf_take_slot(LOCATION);
    if (cfile == nullptr) {
        std::fclose(fp);
        return nullptr;
    }
    cfile->path_type = CF_TYPE_INVALID;
    cfile->fp = fp;
    cfile->original_filename = "<temporary file>";
    return cfile;
}

int cfile_close(cfile_stream* cfile)
{
    Assertion(cfile != nullptr, "cfile != NULL");
    if (cfile == nullptr) {
        return EOF;
    }
    int result = 0;
    // Tested before fp because a mapped slot has no stream. A built-in file takes neither branch
    // and only has its slot reset.
    if (cfile->mem_mapped) {
        cf_os_unmap_file(cfile->mapped_fd, cfile->data, cfile->mapped_size);
    } else if (cfile->fp != nullptr) {
        // A failure here can mean that buffered writes were lost, so the result is passed on. The
        // slot is reset regardless, because fclose gives up the stream even when it fails; the
        // handle cannot be closed again.
        result = std::fclose(cfile->fp);
    }
    *cfile = cfile_stream{};
    return result;
}

int cfile_free_slots()
{
    return static_cast<int>(
        std::count_if(std::begin(Cfile_block), std::end(Cfile_block), [](const cfile_stream& slot) { return !slot.used; }));
}

bool cfile_is_valid(const cfile_stream* cfile)
{
    return cfile != nullptr && (cfile->used || (cfile->fp == nullptr && cfile->data == nullptr));
}

// Works in bytes and converts to whole elements at the end. With 10 bytes left, a request for 5
// elements of 4 is cut from 20 to 10 bytes and returns 2, yet the position moves by all 10.
int cfread(void* buf, int elsize, int nelem, cfile_stream* cfile)
{
    if (!cfile_is_valid(cfile) || buf == nullptr || elsize <= 0 || nelem <= 0) {
        return 0;
    }
    std::size_t count = static_cast<std::size_t>(elsize) * static_cast<std::size_t>(nelem);
    // The stream itself runs on into the rest of an archive, so this cut is what stops a read at
    // the member's end.
    if (cfile->raw_position + count > cfile->size) {
        if (cfile->raw_position >= cfile->size) {
            return 0;
        }
        count = cfile->size - cfile->raw_position;
    }
    // max_read_len is a position, not a count, and is compared after the cut at the file's end.
    // The throw comes before any byte is read, so the position is unchanged.
    if (cfile->max_read_len != 0 && cfile->raw_position + count > cfile->max_read_len) {
        throw cfile::max_read_length("Attempted to read " + std::to_string(count) + "-byte(s) beyond length limit");
    }

    std::size_t got = 0;
    if (cfile->data != nullptr) {
        std::memcpy(buf, static_cast<const unsigned char*>(cfile->data) + cfile->raw_position, count);
        got = count;
    } else if (cfile->fp != nullptr) {
        cf_check_stream_position(cfile, "raw_position == cfile->raw_position");
        got = std::fread(buf, 1, count, cfile->fp);
    }
    cfile->raw_position += got;
    return static_cast<int>(got / static_cast<std::size_t>(elsize));
}

// Moves raw_position and, where there is one, the stream. Targets outside the file are clamped and
// still return 0, so a caller that needs the exact place has to check with cftell.
int cfile_seek(cfile_stream* cfile, int offset, int where)
{
    if (!cfile_is_valid(cfile)) {
        return -1;
    }
    Assertion(!cfile->mem_mapped, "!cfile->mem_mapped");
    if (cfile->mem_mapped) {
        return -1;
    }
    long long target = 0;
    switch (where) {
    case CF_SEEK_SET:
        target = offset;
        break;
    case CF_SEEK_CUR:
        // Signed 64-bit arithmetic lets the sum go below zero: position 5 with offset -10 gives
        // -5, which is clamped to 0. In an unsigned type it would wrap to a huge value.
        target = static_cast<long long>(cfile->raw_position) + offset;
        break;
    case CF_SEEK_END:
        target = static_cast<long long>(cfile->size) + offset;
        break;
    default:
        Int3();
        return -1;
    }
    if (target < 0) {
        target = 0;
    }
    if (target > static_cast<long long>(cfile->size)) {
        target = static_cast<long long>(cfile->size);
    }

    int result = 0;
    if (cfile->fp != nullptr) {
        result = std::fseek(cfile->fp, static_cast<long>(cfile->lib_offset + static_cast<std::size_t>(target)),
                            SEEK_SET);
        // A seek fails when the bytes written before it cannot be flushed (a
        // full disk): the failure is the caller's to handle, and the stream
        // stays where it was.
        if (result != 0) {
            return result;
        }
    }
    // Set only after the stream has moved, so the two still agree when fseek fails. For built-in
    // contents this is the whole seek.
    cfile->raw_position = static_cast<std::size_t>(target);
    cf_check_stream_position(cfile, "tmp_offset == cfile->raw_position");
    return result;
}

int cftell(cfile_stream* cfile)
{
    if (!cfile_is_valid(cfile)) {
        return -1;
    }
    if (cfile->raw_position > static_cast<std::size_t>(INT_MAX)) {
        report_warning(LOCATION, "Integer overflow in cftell, a file is probably too large (but I don't know which one).");
        return -1;
    }
    return static_cast<int>(cfile->raw_position);
}

// True as soon as the position reaches the size, without the failed read that feof waits for. An
// unusable handle counts as ended, so loops that run until the end stop.
bool cfile_eof(cfile_stream* cfile)
{
    return !cfile_is_valid(cfile) || cfile->raw_position >= cfile->size;
}

int cfilelength(cfile_stream* cfile)
{
    if (!cfile_is_valid(cfile)) {
        return -1;
    }
    Assertion(!cfile->mem_mapped, "!cfile->mem_mapped");
    if (cfile->mem_mapped) {
        return -1;
    }
    if (cfile->size > static_cast<std::size_t>(INT_MAX)) {
        report_warning(LOCATION, "Integer overflow in cfilelength! A file is too large (but I don't know which...).");
        return -1;
    }
    return static_cast<int>(cfile->size);
}

// Stores an absolute position: at 100 with a count of 50 the limit is 150, and later seeks do not
// shift it. The stored 0 is what cfread takes as no limit.
void cfile_set_read_limit(cfile_stream* cfile, std::size_t count)
{
    if (cfile == nullptr) {
        return;
    }
    cfile->max_read_len = count > 0 ? cfile->raw_position + count : 0;
}

char* cfile_read_line(char* buf, int size, cfile_stream* cfile)
{
    Assertion(buf != nullptr, "buf != NULL");
    Assertion(cfile != nullptr, "cfile != NULL");
    if (buf == nullptr || cfile == nullptr) {
        return nullptr;
    }
    // There is no room for a character beside the terminator, so nothing is read and the position
    // stays put.
    if (size < 2) {
        if (size > 0) {
            buf[0] = '\0';
        }
        return buf;
    }
    int stored = 0;
    bool at_end = false;
    // Dropped carriage returns take no room: "ab\r\n" is stored as "ab\n". A line longer than size
    // - 1 characters continues with the next call.
    while (stored < size - 1) {
        char c;
        if (cfread(&c, 1, 1, cfile) != 1) {
            at_end = true;
            break;
        }
        if (c == '\r') {
            continue;
        }
        buf[stored++] = c;
        if (c == '\n') {
            break;
        }
    }
    buf[stored] = '\0';
    // A last line without a newline is still returned; the call after it gives nullptr.
    return (at_end && stored == 0) ? nullptr : buf;
}

// A failed read and a stored zero byte look the same here, so callers that must tell them apart
// need cfile_eof or cfread. The integer readers below share this.
char cfile_read_char(cfile_stream* file)
{
    char c;
    return cfread_exact(&c, 1, file) ? c : 0;
}

ubyte cfile_read_ubyte(cfile_stream* file)
{
    ubyte b;
    return cfread_exact(&b, 1, file) ? b : 0;
}

// Reads the same two bytes as the unsigned form and reinterprets them: FF FF is 65535 there and -1
// here.
short cfile_read_short(cfile_stream* file)
{
    return static_cast<short>(cfile_read_ushort(file));
}

ushort cfile_read_ushort(cfile_stream* file)
{
    unsigned char b[2];
    if (!cfread_exact(b, 2, file)) {
        return 0;
    }
    return static_cast<ushort>(b[0] | (b[1] << 8));
}

int cfile_read_int(cfile_stream* file)
{
    return static_cast<int>(cfile_read_uint(file));
}

uint cfile_read_uint(cfile_stream* file)
{
    unsigned char b[4];
    return cfread_exact(b, 4, file) ? cfread_le32(b) : 0;
}

// Takes the stored bits as they are: 00 00 80 3F gives 0x3F800000, which is 1.0. A cut-off value
// returns deflt, though its remaining bytes are consumed.
float cfile_read_float(cfile_stream* file, float deflt)
{
    unsigned char b[4];
    if (!cfread_exact(b, 4, file)) {
        return deflt;
    }
    const uint32_t bits = cfread_le32(b);
    float value;
    // Copies the bits because reading them through a float pointer would break the language's
    // aliasing rules.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void cfread_vector(vec3d* vec, cfile_stream* file)
{
    // Without a target nothing is read, so the position does not move past the three floats.
    if (vec == nullptr) {
        return;
    }
    vec->x = cfile_read_float(file, 0.0f);
    vec->y = cfile_read_float(file, 0.0f);
    vec->z = cfile_read_float(file, 0.0f);
}

void cfile_read_counted_string(char* buf, int n, cfile_stream* file)
{
    int length = cfile_read_int(file);
    Assertion(length < n, "len: %i, n: %i", length, n);
    if (buf == nullptr || n <= 0) {
        return;
    }
    if (length < 0) {
        length = 0;
    }
    // A text too long for the buffer is cut; the rest is skipped so that the
    // next read starts after it.
    const int kept = length < n ? length : n - 1;
    // With n 8 and a stored length of 12, 7 bytes are read here and 5 are skipped below. got can
    // be smaller than kept when the file ends early, so the terminator goes after what arrived.
    const int got = kept > 0 ? cfread(buf, 1, kept, file) : 0;
    buf[got] = '\0';
    if (length > kept && cfile_is_valid(file) && !file->mem_mapped) {
        cfile_seek(file, length - kept, CF_SEEK_CUR);
    }
}

void cfile_read_counted_string(std::string& str, cfile_stream* file)
{
    str.clear();
    // A failed read gives 0, which stores nothing as well.
    const int length = cfile_read_int(file);
    if (length <= 0) {
        return;
    }
    // The stored length is outside data: never allocate past what the file holds.
    const std::size_t remaining = file->size - file->raw_position;
    const std::size_t wanted = static_cast<std::size_t>(length) < remaining ? static_cast<std::size_t>(length)
                                                                             : remaining;
    // Sized first so that cfread can fill the string's own storage, then trimmed to the bytes
    // received. A length of 1000 with 300 bytes left allocates 300.
    str.resize(wanted);
    const int got = wanted > 0 ? cfread(&str[0], 1, static_cast<int>(wanted), file) : 0;
    str.resize(static_cast<std::size_t>(got));
}

void cfile_read_string(char* buf, int n, cfile_stream* file)
{
    int stored = 0;
    for (;;) {
        char c;
        // The end of the file ends the text as a zero byte does. Reading goes on after the buffer
        // is full, so with n 4 the text "hello" is stored as "hel" and the next read starts after
        // its zero.
        if (cfread(&c, 1, 1, file) != 1 || c == '\0') {
            break;
        }
        if (buf != nullptr && stored < n - 1) {
            buf[stored++] = c;
        }
    }
    if (buf != nullptr && n > 0) {
        buf[stored] = '\0';
    }
}

// Skips white space, collects the characters that can belong to a number and lets strtof judge
// them. On failure the skipped white space stays consumed.
bool cfile_read_number(cfile_stream* file, float* value)
{
    if (value != nullptr) {
        *value = 0.0f;
    }
    if (!cfile_is_valid(file) || file->data != nullptr || file->fp == nullptr) {
        return false;
    }
    char c = 0;
    do {
        if (cfread(&c, 1, 1, file) != 1) {
            return false;
        }
    } while (std::isspace(static_cast<unsigned char>(c)));

    std::string text;
    for (;;) {
        // A sign fits only at the start or after an exponent letter: "1e-3" is one number, while
        // "12-3" gives 12 and leaves "-3" for the next call.
        const bool sign_allowed = text.empty() || text.back() == 'e' || text.back() == 'E';
        const bool fits = std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' ||
                          ((c == '+' || c == '-') && sign_allowed);
        if (!fits || text.size() >= 64) {
            cfile_seek(file, -1, CF_SEEK_CUR); // leave the character that ended the number
            break;
        }
        text += c;
        // At the end of the file there is no extra character to give back, so the loop ends
        // without the seek above.
        if (cfread(&c, 1, 1, file) != 1) {
            break;
        }
    }
    char* end = nullptr;
    // strtof may use only a beginning of the text: "1.5.2" gives 1.5 although all five characters
    // are consumed. A lone "." converts nothing and fails below.
    const float number = std::strtof(text.c_str(), &end);
    if (text.empty() || end == text.c_str()) {
        return false;
    }
    if (value != nullptr) {
        *value = number;
    }
    return true;
}

int cfile_get_path_type(cfile_stream* cfile)
{
    return cfile != nullptr ? cfile->path_type : CF_TYPE_INVALID;
}

// The pointer belongs to the slot's string, so it must not be used after cfile_close.
const char* cfile_get_name(cfile_stream* cfile)
{
    return cfile != nullptr ? cfile->original_filename.c_str() : "";
}

// The slot keeps ownership of a mapped view, so its pointer is good only until cfile_close.
const void* cfile_get_data(cfile_stream* cfile)
{
    Assertion(cfile != nullptr && cfile->data != nullptr, "cfile->data != nullptr");
    return cfile != nullptr ? cfile->data : nullptr;
}

// lib_offset is set only when a lookup gave a non-zero start inside an archive, so it tells
// members from loose files.
bool cfile_is_archive_member(const cfile_stream* cfile)
{
    return cfile != nullptr && cfile->lib_offset != 0;
}

bool cfile_is_memory_file(const cfile_stream* cfile)
{
    return cfile != nullptr && cfile->data != nullptr;
}
