/*
 * Lets scripts read, write and position files, and move whole contents as byte arrays. A file
 * handle owns one cfile record: the member functions fetch that record from the handle argument,
 * do their work through the cfile layer and push the results on the Lua stack. Closing clears the
 * record, after which the same handle yields failure values. Reading takes a list of requests,
 * each served from the position that the previous one left, so their order matters.
 */
#include "scripting/api/objs/file.h"

#include "scripting/ade_args.h"

#include "cfile/cfile.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

file_h& file_h::operator=(file_h&& other) noexcept
{
    // Without this test, moving a handle onto itself would close its file and lose the record.
    if (this != &other) {
        // The file held so far is closed first, without the destructor's warning, since nothing
        // would refer to it afterwards.
        reset();
        cf = other.cf;
        // Leaves one owner: the emptied handle's destructor then finds nothing to warn about or
        // close.
        other.cf = nullptr;
    }
    return *this;
}

// A file a script left open is a script's slip, not the end of the session:
// it is reported, then closed.
file_h::~file_h()
{
    // The record is checked as well as the pointer, so one that the cfile layer no longer holds
    // valid is neither reported nor closed again.
    if (cf != nullptr && cfile_is_valid(cf)) {
        report_warning(LOCATION, "Lua file handle has been left open!\n\nSorry, I can't say anything more than that...");
        cfile_close(cf);
    }
    cf = nullptr;
}

// Closes without a warning, for a deliberate close or a replacement. Clearing the pointer makes a
// second call harmless and keeps the destructor quiet.
void file_h::reset()
{
    if (cf != nullptr && cfile_is_valid(cf)) {
        cfile_close(cf);
    }
    cf = nullptr;
}

const ade_obj<bytearray_h>& l_Bytearray()
{
    static const ade_obj<bytearray_h> type("bytearray", "An array of binary data");
    return type;
}

const ade_obj<file_h>& l_File()
{
    static const ade_obj<file_h> type("file", "File handle");
    return type;
}

namespace {

// A line read by "*l" holds at most this many bytes with its terminator.
constexpr int Read_line_size = 10240;

const char* const Archive_write_error = "Attempt to write to a RK file (unsupported)";

// The open record of the handle argument, or null.
cfile_stream* open_file(lua_State* L)
{
    file_h* handle = nullptr;
    if (!ade_args_read(L, "o", l_File().pointer_target(&handle)) || handle == nullptr) {
        return nullptr;
    }
    // Null also for a handle that was closed, because reset() clears the record. Callers thus
    // treat a closed file and a wrong argument alike.
    return handle->cf;
}

int bytearray_len(lua_State* L)
{
    bytearray_h* bytes = nullptr;
    if (!ade_args_read(L, "o", l_Bytearray().pointer_target(&bytes)) || bytes == nullptr) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", bytes->data.size());
}

int file_is_valid(lua_State* L)
{
    file_h* handle = nullptr;
    // A wrong argument returns no value at all, while a proper handle whose file is closed returns
    // false.
    if (!ade_args_read(L, "o", l_File().pointer_target(&handle)) || handle == nullptr) {
        return 0;
    }
    return ade_args_push(L, "b", handle->isValid());
}

int file_close(lua_State* L)
{
    file_h* handle = nullptr;
    // A second close of the same handle ends here with false.
    if (!ade_args_read(L, "o", l_File().pointer_target(&handle)) || handle == nullptr || !handle->isValid()) {
        return ade_args_push(L, "b", false);
    }
    handle->reset();
    return ade_args_push(L, "b", true);
}

int file_flush(lua_State* L)
{
    cfile_stream* cf = open_file(L);
    // The cfile call reports success as 0, hence the comparison.
    return ade_args_push(L, "b", cf != nullptr && cfile_flush(cf) == 0);
}

int file_get_name(lua_State* L)
{
    cfile_stream* cf = open_file(L);
    return ade_args_push(L, "s", cf != nullptr ? cfile_get_name(cf) : "");
}

int file_get_path(lua_State* L)
{
    cfile_stream* cf = open_file(L);
    if (cf == nullptr) {
        return ade_args_push(L, "s", "");
    }
    const int path_type = cfile_get_path_type(cf);
    // Tested first because it has a text of its own; the check below then guards the use of the
    // path type as an index into Pathtypes.
    if (path_type == CF_TYPE_ANY) {
        return ade_args_push(L, "s", "<any path>");
    }
    return ade_args_push(L, "s", CF_TYPE_SPECIFIED(path_type) ? Pathtypes[path_type].path : "");
}

// ---- Reading ----

bool read_byte(cfile_stream* cf, char& c)
{
    return cfread(&c, 1, 1, cf) == 1;
}

// A decimal number as the C library's "%lf" conversion reads one: white
// space skipped, then the longest start of the text that makes a number; the
// character after it stays unread. -1 when the file ends before a digit, 0
// (value 0) when the text holds no number, 1 with the value.
int scan_number(cfile_stream* cf, double& value)
{
    value = 0.0;
    char c = 0;
    // One character is always read ahead from here on: c holds it, and it does not belong to the
    // text until take() adds it. The cast is needed because isspace() is undefined for negative
    // char values.
    do {
        if (!read_byte(cf, c)) {
            return -1;
        }
    } while (std::isspace(static_cast<unsigned char>(c)));

    std::string text;
    bool more = true;
    // Accepts the current character and reads the next. At the end of the file c keeps its old
    // value and only more turns false, so each later test of c must look at more first.
    auto take = [&]() {
        text += c;
        more = read_byte(cf, c);
    };
    auto is_digit = [&]() { return more && std::isdigit(static_cast<unsigned char>(c)); };
    if (c == '+' || c == '-') {
        take();
    }
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "." and "-" are
    // not.
    std::size_t digits = 0;
    while (is_digit()) {
        take();
        ++digits;
    }
    if (more && c == '.') {
        take();
        while (is_digit()) {
            take();
            ++digits;
        }
    }
    if (digits == 0) {
        if (!more) {
            return -1;
        }
        // Gives back the accepted text and the character read ahead. For "-x" that is 1 + 1 bytes,
        // which puts the position before the sign again. White space skipped earlier stays
        // consumed.
        cfile_seek(cf, -static_cast<int>(text.size()) - 1, CF_SEEK_CUR);
        return 0;
    }
    // Marks where the number ends if the exponent proves incomplete. For "12e+x" the text grows to
    // "12e+" with the mark at 2, so 2 bytes plus the "x" read ahead go back and the next read
    // starts at "e".
    const std::size_t mantissa = text.size();
    if (more && (c == 'e' || c == 'E')) {
        take();
        if (more && (c == '+' || c == '-')) {
            take();
        }
        bool exponent = false;
        while (is_digit()) {
            take();
            exponent = true;
        }
        if (!exponent) {
            // "1e" is the number 1 followed by the text "e".
            cfile_seek(cf, -static_cast<int>(text.size() - mantissa) - (more ? 1 : 0), CF_SEEK_CUR);
            text.resize(mantissa);
            // The character read ahead has just been given back; leaving this true would make the
            // step below go back one byte too far.
            more = false;
        }
    }
    if (more) {
        // In "42," the comma had to be read to find the end of the number, and is returned here
        // for the next request.
        cfile_seek(cf, -1, CF_SEEK_CUR);
    }
    value = std::strtod(text.c_str(), nullptr);
    return 1;
}

// "*n": false when the file ends before a number, which makes the whole read
// give nothing.
bool read_number(lua_State* L, cfile_stream* cf)
{
    double value = 0.0;
    if (cfile_is_valid(cf)) {
        if (cfile_is_memory_file(cf)) {
            report_warning(LOCATION, "Writing is not supported for mem-mapped files");
        } else if (scan_number(cf, value) < 0) {
            return false;
        }
    }
    // Text without a number, or a record that is not valid, leaves the value at 0 and still counts
    // as a result; only the end of the file makes the read fail.
    ade_args_push(L, "f", value);
    return true;
}

void push_text_to_nul(lua_State* L, const std::string& bytes)
{
    // The string ends at the first zero byte: "ab", a zero and "cd" arrive as "ab", though the
    // file position has moved past all five bytes.
    lua_pushstring(L, bytes.c_str());
}

void read_rest(lua_State* L, cfile_stream* cf)
{
    const int position = cftell(cf);
    const int length = cfilelength(cf);
    // With a length of 100 and a position of 40 the buffer gets 60 bytes. The clamps turn a failed
    // length or a position beyond the end into an empty buffer instead of a huge size.
    std::string bytes(static_cast<std::size_t>(std::max(0, length - std::max(0, position))), '\0');
    // At the end of the file nothing is read and the script gets an empty string, unlike "*l" and
    // byte counts, which give nil there.
    const int read = bytes.empty() ? 0 : cfread(&bytes[0], 1, static_cast<int>(bytes.size()), cf);
    bytes.resize(static_cast<std::size_t>(std::max(0, read)));
    push_text_to_nul(L, bytes);
}

void read_line(lua_State* L, cfile_stream* cf)
{
    std::string line(Read_line_size, '\0');
    if (cfile_read_line(&line[0], Read_line_size, cf) == nullptr) {
        lua_pushnil(L);
        return;
    }
    // Cuts at the first carriage return or line feed, so both "abc\n" and "abc\r\n" give "abc". A
    // blank line becomes an empty string, which a script can tell from the nil at the end.
    line.resize(std::strcspn(line.c_str(), "\r\n"));
    lua_pushstring(L, line.c_str());
}

// Up to count bytes; nil for a count below 1 or when nothing is left. The
// buffer is no larger than what is left of the file.
void read_count(lua_State* L, cfile_stream* cf, double count)
{
    // Written as a negated comparison so that a NaN, which fails every comparison, is turned away
    // too.
    if (!(count >= 1.0)) {
        lua_pushnil(L);
        return;
    }
    const int length = cfilelength(cf);
    const int position = cftell(cf);
    const double left = length >= 0 && position >= 0 ? static_cast<double>(std::max(0, length - position)) : 0.0;
    // The smaller value is chosen while both are doubles, so a huge count never reaches the
    // integer conversion: 1e18 with 12 bytes left gives a buffer of 12.
    std::string bytes(static_cast<std::size_t>(std::min(count, left)), '\0');
    const int read = bytes.empty() ? 0 : cfread(&bytes[0], 1, static_cast<int>(bytes.size()), cf);
    if (read <= 0) {
        lua_pushnil(L);
        return;
    }
    // A read can bring fewer bytes than asked for; the unused tail is dropped.
    bytes.resize(static_cast<std::size_t>(read));
    push_text_to_nul(L, bytes);
}

// One request of a text: the formats, then a byte count wherever the text
// holds a digit. False for "*n" at the end of the file.
bool read_text_request(lua_State* L, cfile_stream* cf, const char* request)
{
    // The whole text must match, without regard to case. A text that is neither a format nor holds
    // a digit pushes nothing, so that request has no result.
    if (stricmp_ascii(request, "*n") == 0) {
        if (!read_number(L, cf)) {
            return false;
        }
    } else if (stricmp_ascii(request, "*a") == 0) {
        read_rest(L, cf);
    } else if (stricmp_ascii(request, "*l") == 0) {
        read_line(L, cf);
    }
    // Separate from the chain above, so "5" matches no format and is handled here. "10 bytes" asks
    // for 10, while "x5" has no leading integer, counts as 0 and gives nil.
    if (std::strpbrk(request, "0123456789") != nullptr) {
        // The leading integer, as atoi reads it, without its overflow.
        read_count(L, cf, static_cast<double>(std::strtoll(request, nullptr, 10)));
    }
    return true;
}

int file_read(lua_State* L)
{
    cfile_stream* cf = open_file(L);
    if (cf == nullptr) {
        return 0;
    }
    // Taken before anything is pushed, because the results land on the same stack as the
    // arguments. The loop must not run into them, and the return value is the growth since this
    // point.
    const int top = lua_gettop(L);
    // The handle is argument 1. The lower bound of 2 makes a call without requests enter the loop
    // once, where the absent argument is reported as invalid.
    for (int arg = 2; arg <= std::max(top, 2); ++arg) {
        if (!lua_checkstack(L, 2)) {
            break;
        }
        // The actual type decides, not whether a value could be converted, so the string "5" goes
        // the way of the text requests.
        const int type = lua_type(L, arg);
        if (type == LUA_TNUMBER) {
            // Drops the fraction toward zero: 2.9 asks for 2 bytes, and 0.5 becomes 0, which gives
            // nil.
            read_count(L, cf, std::trunc(static_cast<double>(lua_tonumber(L, arg))));
        } else if (type == LUA_TSTRING) {
            if (!read_text_request(L, cf, lua_tostring(L, arg))) {
                // Returning 0 also discards what earlier requests of this call pushed: if "*l"
                // succeeds and a following "*n" meets the end of the file, the script gets
                // neither.
                return 0;
            }
        } else {
            report_lua_error(L, "Invalid argument passed to file:read");
        }
    }
    return lua_gettop(L) - top;
}

// ---- Positions ----

int file_seek(lua_State* L)
{
    file_h* handle = nullptr;
    const char* whence = nullptr;
    int offset = 0;
    if (!ade_args_read(L, "o|si", l_File().pointer_target(&handle), &whence, &offset) || handle == nullptr ||
        !handle->isValid()) {
        return 0;
    }
    cfile_stream* cf = handle->cf;
    // Without a whence, or with "cur" and 0, the call is a plain question for the position and the
    // file is not touched.
    if (whence != nullptr && !(stricmp_ascii(whence, "cur") == 0 && offset == 0)) {
        int origin = CF_SEEK_CUR;
        if (stricmp_ascii(whence, "set") == 0) {
            origin = CF_SEEK_SET;
        } else if (stricmp_ascii(whence, "end") == 0) {
            origin = CF_SEEK_END;
        } else if (stricmp_ascii(whence, "cur") != 0) {
            report_lua_error(L, "Invalid where argument passed to seek() - '%s'", whence);
        }
        if (cfile_seek(cf, offset, origin) != 0) {
            return ade_args_push(L, "b", false);
        }
    }
    // Asked of the file after the move, so the script gets the resulting position and not its own
    // offset.
    const int position = cftell(cf);
    if (position < 0) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "i", position);
}

// ---- Writing ----

// Bytes written, -1 for a file held in memory (after the layer's warning).
// An archive member cannot be written: the script is told and nothing is
// written.
int write_bytes(lua_State* L, cfile_stream* cf, const void* bytes, std::size_t count)
{
    // Has to come before the write. The 0 returned here differs from the -1 of a file in memory,
    // yet file_write() counts neither as an item written.
    if (cfile_is_archive_member(cf)) {
        report_lua_error(L, "%s", Archive_write_error);
        return 0;
    }
    // The cfile call takes an int, so a larger size is cut to INT32_MAX instead of turning
    // negative in the cast.
    return cfile_write(bytes, 1, static_cast<int>(std::min<std::size_t>(count, INT32_MAX)), cf);
}

int file_write(lua_State* L)
{
    cfile_stream* cf = open_file(L);
    if (cf == nullptr) {
        return ade_args_push(L, "i", 0);
    }
    const int top = lua_gettop(L);
    // Counts arguments, not bytes: writing "abc" and 12 returns 2.
    int written = 0;
    for (int arg = 2; arg <= top; ++arg) {
        std::string text;
        const int type = lua_type(L, arg);
        if (type == LUA_TSTRING) {
            std::size_t length = 0;
            // The length comes from Lua, so zero bytes inside the string are written too.
            const char* bytes = lua_tolstring(L, arg, &length);
            text.assign(bytes, length);
        } else if (type == LUA_TNUMBER) {
            char number[64];
            // Up to 14 significant digits with no trailing zeros: 3.0 is written as "3" and 0.1 as
            // "0.1".
            std::snprintf(number, sizeof(number), "%.14g", static_cast<double>(lua_tonumber(L, arg)));
            text = number;
        } else {
            continue;
        }
        // An empty string is skipped and does not add to the count returned.
        if (!cfile_is_valid(cf) || text.empty()) {
            continue;
        }
        if (write_bytes(L, cf, text.data(), text.size()) > 0) {
            ++written;
        }
    }
    return ade_args_push(L, "i", written);
}

int file_write_bytes(lua_State* L)
{
    file_h* handle = nullptr;
    bytearray_h* bytes = nullptr;
    // The pointers are tested before anything is read through them. An empty array ends here as
    // well, so it returns 0 without a write being tried.
    if (!ade_args_read(L, "oo", l_File().pointer_target(&handle), l_Bytearray().pointer_target(&bytes)) ||
        handle == nullptr || bytes == nullptr || !handle->isValid() || !cfile_is_valid(handle->cf) ||
        bytes->data.empty()) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", write_bytes(L, handle->cf, bytes->data.data(), bytes->data.size()));
}

int file_read_bytes(lua_State* L)
{
    bytearray_h result;
    cfile_stream* cf = open_file(L);
    // Starts from the beginning whatever was read before, so the result is the whole file. The
    // earlier position is not restored.
    if (cf != nullptr && cfile_is_valid(cf) && cfile_seek(cf, 0, CF_SEEK_SET) == 0) {
        const int length = cfilelength(cf);
        if (length > 0) {
            result.data.resize(static_cast<std::size_t>(length));
            if (cfread(result.data.data(), 1, length, cf) != length) {
                // All or nothing: after a short read the script gets an empty array, not a partial
                // one padded with zeros.
                result.data.clear();
            }
        }
    }
    // Moved, so the bytes of a large file need not be copied on the way into the wrapper.
    return ade_args_push(L, "o", l_Bytearray().wrap_value(std::move(result)));
}

const ade_function_registrar Bytearray_op_len("__len", &bytearray_len, l_Bytearray(), nullptr,
    "The number of bytes in this array",
    "number", "The length in bytes");
const ade_function_registrar File_isValid("isValid", &file_is_valid, l_File(), nullptr,
    "Detects whether handle is valid",
    "boolean", "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar File_close("close", &file_close, l_File(), nullptr,
    "Instantly closes file and invalidates all file handles",
    nullptr, nullptr);
const ade_function_registrar File_flush("flush", &file_flush, l_File(), nullptr,
    "Flushes file buffer to disk.",
    "boolean", "True for success, false on failure");
const ade_function_registrar File_getName("getName", &file_get_name, l_File(), nullptr,
    "Returns the name of the given file",
    "string", "Name of the file handle, or an empty string if it doesn't have one, or the handle is invalid");
const ade_function_registrar File_getPath("getPath", &file_get_path, l_File(), nullptr,
    "Determines path of the given file",
    "string", "Path string of the file handle, or an empty string if it doesn't have one, or the handle is invalid");
const ade_function_registrar File_read("read", &file_read, l_File(), "number|string, any...",
    "Reads part of or all of a file, depending on arguments passed. Based on basic Lua file:read function.Returns nil when the end of the file is reached.<br><ul><li>\"*n\" - Reads a number.</li><li>\"*a\" - Reads the rest of the file and returns it as a string.</li><li>\"*l\" - Reads a line. Skips the end of line markers.</li><li>(number) - Reads given number of characters, then returns them as a string.</li></ul>",
    scripting::ade_type_info::from_varargs({scripting::ade_type_info::from_alternatives({"number", "string"})}), "Requested data, or nil if the function fails");
const ade_function_registrar File_seek("seek", &file_seek, l_File(), "[string Whence=\"cur\", number Offset=0]",
    "Changes position of file, or gets location.Whence can be:<li>\"set\" - File start.</li><li>\"cur\" - Current position in file.</li><li>\"end\" - File end.</li></ul>",
    "number", "new offset, or false or nil on failure");
const ade_function_registrar File_write("write", &file_write, l_File(), "string|number, any...",
    "Writes a series of Lua strings or numbers to the current file.",
    "number", "Number of items successfully written.");
const ade_function_registrar File_writeBytes("writeBytes", &file_write_bytes, l_File(), "bytearray bytes",
    "Writes the specified data to the file",
    "number", "Number of bytes successfully written.");
const ade_function_registrar File_readBytes("readBytes", &file_read_bytes, l_File(), nullptr,
    "Reads the entire contents of the file as a byte array.<br><b>Warning:</b> This may change the position inside the file.",
    "bytearray", "The bytes read from the file or empty array on error");

} // namespace
