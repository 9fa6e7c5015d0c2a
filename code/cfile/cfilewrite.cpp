// Writing to open files: raw and typed binary writes, text output and
// flushing. Only loose files opened for writing have a stream that accepts
// bytes; archive members and memory-backed files refuse.
#include "cfile/cfile.h"

#include "cfile/cfile_local.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Why a file cannot take bytes, reported the way each kind is: 0 when it can.
enum : int { CFWRITE_OK = 0, CFWRITE_UNUSABLE = 1, CFWRITE_ARCHIVE = 2, CFWRITE_MEMORY = 3 };

int cfwrite_check(const cfile_stream* cfile, const char* archive_message)
{
    if (!cfile_is_valid(cfile)) {
        return CFWRITE_UNUSABLE;
    }
    if (cfile->lib_offset != 0) {
        report_error(LOCATION, "%s", archive_message);
        return CFWRITE_ARCHIVE;
    }
    if (cfile->data != nullptr) {
        report_warning(LOCATION, "Writing is not supported for mem-mapped files");
        return CFWRITE_MEMORY;
    }
    // A free slot has neither stream nor data and still counts as usable.
    return cfile->fp != nullptr ? CFWRITE_OK : CFWRITE_UNUSABLE;
}

// An overwrite inside the file leaves its size alone; only a write past the
// end makes the file longer. Append modes write at the end wherever the
// position stood.
void cfwrite_advance(cfile_stream* cfile, std::size_t count)
{
    if (cfile->append) {
        cfile->raw_position = cfile->size;
    }
    cfile->raw_position += count;
    if (cfile->raw_position > cfile->size) {
        cfile->size = cfile->raw_position;
    }
}

std::size_t cfwrite_stream_length(FILE* fp)
{
    struct stat info;
    if (::fstat(fileno(fp), &info) != 0 || info.st_size < 0) {
        return 0;
    }
    return static_cast<std::size_t>(info.st_size);
}

int cfwrite_le(uint32_t value, int bytes, cfile_stream* file)
{
    unsigned char b[4];
    for (int i = 0; i < bytes; ++i) {
        b[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    }
    return cfile_write(b, bytes, 1, file);
}

} // namespace

int cfile_write(const void* buf, int elsize, int nelem, cfile_stream* cfile)
{
    if (!cfile_is_valid(cfile) || buf == nullptr || elsize <= 0 || nelem <= 0) {
        return 0;
    }
    switch (cfwrite_check(cfile, "Attempt to write to a RK file (unsupported)")) {
    case CFWRITE_OK:
        break;
    case CFWRITE_MEMORY:
        return -1;
    default:
        return 0;
    }
    const std::size_t count = static_cast<std::size_t>(elsize) * static_cast<std::size_t>(nelem);
    const std::size_t put = std::fwrite(buf, 1, count, cfile->fp);
    cfwrite_advance(cfile, put);
    return static_cast<int>(put / static_cast<std::size_t>(elsize));
}

int cfile_write_char(char c, cfile_stream* file)
{
    return cfile_write(&c, 1, 1, file);
}

int cfile_write_ubyte(ubyte b, cfile_stream* file)
{
    return cfile_write(&b, 1, 1, file);
}

int cfile_write_short(short s, cfile_stream* file)
{
    return cfwrite_le(static_cast<ushort>(s), 2, file);
}

int cfile_write_ushort(ushort s, cfile_stream* file)
{
    return cfwrite_le(s, 2, file);
}

int cfile_write_int(int i, cfile_stream* file)
{
    return cfwrite_le(static_cast<uint32_t>(i), 4, file);
}

int cfile_write_uint(uint i, cfile_stream* file)
{
    return cfwrite_le(i, 4, file);
}

int cfile_write_float(float f, cfile_stream* file)
{
    uint32_t bits;
    static_assert(sizeof(bits) == sizeof(f), "IEEE single");
    std::memcpy(&bits, &f, sizeof(bits));
    return cfwrite_le(bits, 4, file);
}

int cfile_write_counted_string(const char* text, cfile_stream* file)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > static_cast<std::size_t>(INT_MAX)) {
        return 0;
    }
    if (cfile_write_int(static_cast<int>(length), file) != 1) {
        return 0;
    }
    if (length == 0) {
        return 1;
    }
    return cfile_write(text, static_cast<int>(length), 1, file);
}

int cfile_write_string(const char* text, cfile_stream* file)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > static_cast<std::size_t>(INT_MAX)) {
        return 0;
    }
    if (length > 0 && cfile_write(text, static_cast<int>(length), 1, file) != 1) {
        return 0;
    }
    return cfile_write_char('\0', file);
}

int cfile_put_string(const char* text, cfile_stream* cfile)
{
    if (text == nullptr ||
        cfwrite_check(cfile, "Attempt to write character to a RK file (unsupported)") != CFWRITE_OK) {
        return -1;
    }
    const int result = std::fputs(text, cfile->fp);
    if (result != EOF) {
        cfwrite_advance(cfile, std::strlen(text));
    }
    return result;
}

int cfile_put_newline(cfile_stream* cfile)
{
    if (cfwrite_check(cfile, "Attempt to write character to a RK file (unsupported)") != CFWRITE_OK) {
        return -1;
    }
    const int result = std::fputc('\n', cfile->fp);
    if (result != EOF) {
        cfwrite_advance(cfile, 1);
    }
    return result;
}

int cfile_flush(cfile_stream* cfile)
{
    Assertion(cfile != nullptr, "cfile != NULL");
    if (cfile == nullptr) {
        return EOF;
    }
    Assertion(!cfile->data, "!cfile->data");
    Assertion(cfile->fp != nullptr, "cfile->fp != nullptr");
    if (cfile->data != nullptr || cfile->fp == nullptr) {
        return EOF;
    }
    // Bytes an earlier write or seek could not put on the disk are lost:
    // the stream's error stays, and every later flush reports it.
    const int result = std::fflush(cfile->fp) != 0 || std::ferror(cfile->fp) ? EOF : 0;
    // An archive member's size is the member's, not the archive's.
    if (cfile->lib_offset == 0) {
        cfile->size = cfwrite_stream_length(cfile->fp);
    }
    return result;
}
