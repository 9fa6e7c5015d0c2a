// Reads and writes shared by the binary pilot-file encodings (the binary
// handler and the campaign save): counted texts, section headers and the
// check of a count read from the file against the bytes left to read.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>

struct cfile_stream;

namespace pilot {

// A uint32 byte length, then the bytes; an absent text is written empty.
// False when not every byte was written.
bool pilot_write_text(const char* text, cfile_stream* file);
// A counted text; empty on a short read. The stored length never sizes an
// allocation past what is left to read (the read limit throws past it).
QRT_string pilot_read_text(cfile_stream* file);
// A counted text into a buffer of size bytes. A text that does not fit is cut
// to size - 1 bytes, logged with the prefix ("PLR", "CSG") and what (may be
// null), and the rest is skipped.
void pilot_read_text_into(char* buffer, std::size_t size, cfile_stream* file, const char* prefix, const char* what);
// The uint16 id and uint32 size of a section; false on a short read.
bool pilot_read_section_header(cfile_stream* file, std::uint16_t* id, std::uint32_t* size);
// Bytes left to the end of the file.
std::size_t pilot_bytes_left(cfile_stream* file);
// Whether count entries of at least entry_bytes bytes each can still be read.
bool pilot_count_fits(cfile_stream* file, std::uint64_t count, std::size_t entry_bytes);

} // namespace pilot
