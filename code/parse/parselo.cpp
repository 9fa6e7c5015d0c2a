// Parse state and text loading.
#include "parse/parselo.h"

#include "parse/encrypt.h"
#include "parse/parse_local.h"
#include "parse/parse_services.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "osapi/dialogs.h"
#include "utils/unicode.h"

#include <SDL_stdinc.h>
#include <utf8.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

// Parse_text, Parse_text_raw and Parse_text_size change together. Both blocks come from calloc or
// realloc and are given back with std::free, so a replacement block must come from the same
// allocator.
char* Parse_text = nullptr;
char* Parse_text_raw = nullptr;
int Parse_text_size = 0;
char* Mp = nullptr;
char* Parse_text_start = nullptr;
// Name of the text being read, which pause_parse saves and unpause_parse restores. The loaders
// write Current_filename_save instead, and reset_parse_position copies it over here, so loading a
// nested file leaves the outer file's name standing until reading really starts on the new text.
char Current_filename[MAX_PATH_LEN] = "";
char Current_filename_save[MAX_PATH_LEN] = "";
int Parse_warning_count = 0;
int Parse_error_count = 0;
std::vector<parse_bookmark> Bookmarks;

char Cargo_names_buf[MAX_CARGO][NAME_LENGTH];
// Null until restart_parse runs without keep_pools, which points entry i at row i of
// Cargo_names_buf.
char* Cargo_names[MAX_CARGO] = {};
int Cargo_name_count = 0;

parse_services Parse_services;

namespace {

bool Parse_buffers_exit_registered = false;

// Called after each successful allocation or growth. The flag stays set even after
// release_parse_buffers has run, so buffers allocated again later are covered by the one
// registered handler instead of adding another.
void parse_register_exit_release()
{
    if (!Parse_buffers_exit_registered) {
        Parse_buffers_exit_registered = true;
        std::atexit(release_parse_buffers);
    }
}

// Offset of ptr within [base, base + size], or -1 when it points elsewhere.
std::ptrdiff_t parse_offset_in(const char* ptr, const char* base, std::size_t size)
{
    // The end itself counts as inside, so a position just past the last byte still moves with its
    // buffer. With size 100, offsets 0 to 100 are accepted. A size of 0 still matches base itself.
    if (ptr == nullptr || base == nullptr || ptr < base || ptr > base + size) {
        return -1;
    }
    return ptr - base;
}

// A negative offset means the pointer was null or walked a text outside the buffer, such as a
// caller's own vector. It is left untouched, because moving the buffer does not affect it.
void parse_apply_offset(char*& ptr, std::ptrdiff_t offset, char* base)
{
    if (offset >= 0) {
        ptr = base + offset;
    }
}

// The raw text a load goes into: the global buffer or the caller's.
class parse_raw_target {
public:
    explicit parse_raw_target(std::vector<char>* own) : m_own(own) {}

    bool is_global() const { return m_own == nullptr; }
    // Fetch this again after make_room, since either kind of buffer may have moved.
    char* data() const { return m_own ? m_own->data() : Parse_text_raw; }

    // Room for text_len bytes and a terminator; the contents are not kept.
    void make_room(std::size_t text_len)
    {
        // The limit keeps the int arithmetic below in range: allocate_parse_text receives text_len
        // + 1 and adds one more, so the largest accepted length gives exactly INT_MAX bytes.
        if (text_len > static_cast<std::size_t>(INT_MAX) - 2) {
            report_error(LOCATION, "Unable to allocate enough memory for Parse_text!  Aborting...\n");
            throw parse::ParseException("Failed to open file");
        }
        if (m_own != nullptr) {
            if (m_own->size() < text_len + 1) {
                m_own->resize(text_len + 1);
            }
        } else {
            allocate_parse_text(static_cast<int>(text_len) + 1);
        }
    }

private:
    // Not owned; null selects the global buffer.
    std::vector<char>* m_own;
};

// Closes the file however the load ends.
class parse_file_closer {
public:
    // Takes over a stream that is already open. load_text_file builds it after the null check, so
    // the exceptions thrown later still close the file.
    explicit parse_file_closer(cfile_stream* fp) : m_fp(fp) {}
    ~parse_file_closer() { cfile_close(m_fp); }
    parse_file_closer(const parse_file_closer&) = delete;
    parse_file_closer& operator=(const parse_file_closer&) = delete;

private:
    cfile_stream* m_fp;
};

// Bytes of the UTF-8 form of Latin-1 text.
std::size_t parse_latin1_utf8_size(const char* text, std::size_t len)
{
    // Latin-1 bytes below 0x80 stay one byte in UTF-8 and the rest become two. The four bytes of
    // "café" therefore need five.
    std::size_t n = len;
    for (std::size_t i = 0; i < len; ++i) {
        if (static_cast<ubyte>(text[i]) >= 0x80) {
            ++n;
        }
    }
    return n;
}

// One conversion attempt from Latin-1 to UTF-8 into out (out_size bytes, one
// kept for the terminator). Returns 0 on success or the converter's code.
std::size_t parse_convert_latin1(const std::string& in, char* out, std::size_t out_size, std::size_t* out_len)
{
    SDL_iconv_t cd = SDL_iconv_open("UTF-8", "ISO-8859-1");
    if (cd == reinterpret_cast<SDL_iconv_t>(-1)) {
        return SDL_ICONV_ERROR;
    }
    // SDL_iconv advances these pointers and lowers the counts as it works, so the distance out_ptr
    // has moved is the number of bytes written. The terminator is left to the caller.
    const char* in_ptr = in.data();
    std::size_t in_left = in.size();
    char* out_ptr = out;
    std::size_t out_left = out_size > 0 ? out_size - 1 : 0;
    std::size_t rc = SDL_iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    SDL_iconv_close(cd);
    *out_len = static_cast<std::size_t>(out_ptr - out);
    // The failure codes are special size_t values. Any other result is a success and becomes 0, so
    // callers need a single comparison.
    if (rc == SDL_ICONV_ERROR || rc == SDL_ICONV_E2BIG || rc == SDL_ICONV_EILSEQ || rc == SDL_ICONV_EINVAL) {
        return rc;
    }
    return 0;
}

// Re-encodes the Latin-1 text of the global raw buffer to UTF-8 in place.
void parse_reencode_latin1_raw(std::size_t text_len)
{
    // The copy is needed because the conversion writes into the same buffer it would read from,
    // and allocate_parse_text wipes that buffer.
    const std::string copy(Parse_text_raw, text_len);
    // Sized for the whole result up front; the retry below is only a fallback.
    const std::size_t needed = parse_latin1_utf8_size(copy.data(), copy.size());
    if (static_cast<std::size_t>(Parse_text_size) < needed + 1) {
        // Passing needed yields needed + 1 bytes, which leaves room for the terminator.
        allocate_parse_text(static_cast<int>(needed));
    }
    for (;;) {
        std::size_t out_len = 0;
        std::size_t rc = parse_convert_latin1(copy, Parse_text_raw, static_cast<std::size_t>(Parse_text_size), &out_len);
        if (rc == 0) {
            Parse_text_raw[out_len] = '\0';
            return;
        }
        // Each retry starts over from the copy with 301 more bytes, since the buffer is cleared by
        // the growth. The bound keeps that addition within int.
        if (rc == SDL_ICONV_E2BIG && Parse_text_size < INT_MAX - 301) {
            allocate_parse_text(Parse_text_size + 300);
            continue;
        }
        report_warning(LOCATION, "File reencoding failed (error code %zu)!\nYou will probably encounter encoding issues.",
            rc);
        // The conversion may have overwritten part of the buffer, so the original bytes are put
        // back and the file is still read, in its old encoding.
        if (static_cast<std::size_t>(Parse_text_size) < copy.size() + 1) {
            allocate_parse_text(static_cast<int>(copy.size()));
        }
        std::memcpy(Parse_text_raw, copy.data(), copy.size());
        Parse_text_raw[copy.size()] = '\0';
        return;
    }
}

} // namespace

// Unlike allocate_parse_text, this keeps the contents of both buffers and carries Mp,
// Parse_text_start and the saved bookmarks along, so it can be used in the middle of a read. Other
// pointers into the texts are stale afterwards. Requests that already fit do nothing.
void parse_grow_text_buffers(std::size_t needed)
{
    if (needed <= static_cast<std::size_t>(Parse_text_size)) {
        return;
    }
    if (needed > static_cast<std::size_t>(INT_MAX)) {
        report_error(LOCATION, "Unable to allocate enough memory for Parse_text!  Aborting...\n");
        return;
    }
    // Pointers into Parse_text are kept as offsets across the move.
    const std::size_t old_size = static_cast<std::size_t>(Parse_text_size);
    // The offsets must be taken before realloc, because the old address can no longer be used once
    // the block has moved.
    const std::ptrdiff_t mp_offset = parse_offset_in(Mp, Parse_text, old_size);
    const std::ptrdiff_t start_offset = parse_offset_in(Parse_text_start, Parse_text, old_size);
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> mark_offsets;
    for (const auto& mark : Bookmarks) {
        mark_offsets.emplace_back(parse_offset_in(mark.Mp, Parse_text, old_size),
            parse_offset_in(mark.text_start, Parse_text, old_size));
    }

    auto* text = static_cast<char*>(std::realloc(Parse_text, needed));
    if (text == nullptr) {
        report_error(LOCATION, "Unable to allocate enough memory for Parse_text!  Aborting...\n");
        return;
    }
    Parse_text = text;
    // realloc leaves the added bytes undefined; zeroing them keeps the rest of the buffer
    // terminated.
    std::memset(Parse_text + old_size, 0, needed - old_size);
    parse_apply_offset(Mp, mp_offset, Parse_text);
    parse_apply_offset(Parse_text_start, start_offset, Parse_text);
    for (std::size_t i = 0; i < Bookmarks.size(); ++i) {
        parse_apply_offset(Bookmarks[i].Mp, mark_offsets[i].first, Parse_text);
        parse_apply_offset(Bookmarks[i].text_start, mark_offsets[i].second, Parse_text);
    }

    // Nothing to relocate here: the position and the bookmarks refer to the processed text. The
    // recorded size is raised after both blocks have grown, so it does not exceed either of them
    // if this second step fails.
    auto* raw = static_cast<char*>(std::realloc(Parse_text_raw, needed));
    if (raw == nullptr) {
        report_error(LOCATION, "Unable to allocate enough memory for Parse_text!  Aborting...\n");
        return;
    }
    Parse_text_raw = raw;
    std::memset(Parse_text_raw + old_size, 0, needed - old_size);
    Parse_text_size = static_cast<int>(needed);
    parse_register_exit_release();
}

void allocate_parse_text(int size)
{
    Assertion(size > 0, "size > 0");
    if (size < 1) {
        size = 1;
    }
    // One byte is added for the terminator: a request for 100 needs 101 bytes. Buffers that
    // already have 101 or more are cleared over their full length and reused, so no tail of a
    // longer earlier file remains.
    const int n = size + 1;
    if (Parse_text_size >= n) {
        std::memset(Parse_text, 0, static_cast<std::size_t>(Parse_text_size));
        std::memset(Parse_text_raw, 0, static_cast<std::size_t>(Parse_text_size));
        return;
    }

    // The old contents are not wanted, so the blocks are replaced rather than resized. Mp and
    // Parse_text_start are not adjusted; reading starts again through reset_parse_position.
    std::free(Parse_text);
    std::free(Parse_text_raw);
    Parse_text = static_cast<char*>(std::calloc(static_cast<std::size_t>(n), 1));
    Parse_text_raw = static_cast<char*>(std::calloc(static_cast<std::size_t>(n), 1));
    if (Parse_text == nullptr || Parse_text_raw == nullptr) {
        std::free(Parse_text);
        std::free(Parse_text_raw);
        Parse_text = nullptr;
        Parse_text_raw = nullptr;
        Parse_text_size = 0;
        report_error(LOCATION, "Unable to allocate enough memory for Parse_text!  Aborting...\n");
        return;
    }
    Parse_text_size = n;
    parse_register_exit_release();
}

std::size_t check_file_encoding(cfile_stream* file, const char* filename)
{
    char first_bytes[10] = {};
    const int length = cfilelength(file);
    // Rewinding after the probe makes the result independent of how much was read. A file shorter
    // than ten bytes is probed by its actual length.
    const int count = cfread(first_bytes, 1, std::min(length, 10), file);
    cfile_seek(file, 0, CF_SEEK_SET);
    const std::size_t skip = check_text_encoding(first_bytes, static_cast<std::size_t>(std::max(count, 0)), filename);
    if (skip > 0) {
        cfile_seek(file, static_cast<int>(skip), CF_SEEK_SET);
    }
    // For a 100-byte file with a three-byte UTF-8 mark this returns 97, and the stream stands at
    // byte 3.
    return static_cast<std::size_t>(length) - skip;
}

void load_text_file(const char* filename, int path_type, std::vector<char>* raw_text, int open_type)
{
    cfile_stream* fp = cfile_open(LOCATION, filename, "rb", open_type, path_type, false, CF_LOCATION_ANY);
    if (fp == nullptr) {
        log_printf_category("Error", "Wokka!  Error opening file (%s)!\n", filename);
        throw parse::ParseException("Failed to open file");
    }
    parse_file_closer closer(fp);

    const int file_len = cfilelength(fp);
    // An empty file ends the read with the same exception as a missing one, so a caller cannot
    // tell them apart except through the log.
    if (file_len <= 0) {
        log_printf_category("Error", "Oh noes!!  File is empty! (%s)!\n", filename);
        throw parse::ParseException("Failed to open file");
    }

    parse_raw_target raw(raw_text);
    raw.make_room(static_cast<std::size_t>(file_len));

    // The signature word; bytes past the file's end count as zero.
    char head[10] = {};
    // The signature is tested on the very first bytes, before check_file_encoding steps past any
    // byte-order mark, so the stream is rewound afterwards.
    cfread(head, 1, std::min(file_len, 10), fp);
    cfile_seek(fp, 0, CF_SEEK_SET);

    std::size_t text_len = 0;
    if (is_scrambled(head)) {
        const std::size_t n = check_file_encoding(fp, filename);
        std::vector<char> block;
        try {
            block.resize(n + 1);
        } catch (const std::bad_alloc&) {
            report_out_of_memory();
            throw parse::ParseException("Failed to open file");
        }
        const int got = cfread(block.data(), 1, static_cast<int>(n), fp);
        // The length actually read is used from here on, not the length asked for; a failed read
        // counts as zero bytes.
        const std::size_t stored = static_cast<std::size_t>(std::max(got, 0));
        // The 7-bit format unpacks to more bytes than it stores.
        raw.make_room(std::max(descrambled_size_bound(block.data(), stored), static_cast<std::size_t>(file_len)));
        int out_len = 0;
        descramble_table_text(block.data(), static_cast<int>(stored), raw.data(), &out_len);
        text_len = static_cast<std::size_t>(out_len);
    } else {
        const std::size_t n = check_file_encoding(fp, filename);
        const int got = cfread(raw.data(), 1, static_cast<int>(n), fp);
        text_len = static_cast<std::size_t>(std::max(got, 0));
    }
    // make_room reserved this extra byte. Later steps rely on it, since read_text_file measures
    // the raw text with strlen.
    raw.data()[text_len] = '\0';

    if (unicode_text_mode) {
        const char* text = raw.data();
        const char* invalid = utf8::find_invalid(text, text + text_len);
        // find_invalid returns the end pointer when the whole text is valid. The conversion works
        // on the global buffer alone, so a caller's own buffer keeps its bytes and gets the
        // warning with the byte offset counted from 0.
        if (invalid != text + text_len) {
            if (raw.is_global() && unicode::looks_like_latin1(text, text_len)) {
                report_warning(LOCATION,
                    "Found Latin-1 encoded file %s. This file will be automatically converted to UTF-8 but it may "
                    "cause parsing issues with retail MV2 files since those contained invalid data.\nTo silence this "
                    "warning you must convert the files to UTF-8, e.g. by using a program like iconv.",
                    filename);
                parse_reencode_latin1_raw(text_len);
            } else {
                report_warning(LOCATION,
                    "Found invalid UTF-8 encoding in file %s at position %td!\nThis may cause parsing errors and "
                    "should be fixed!",
                    filename, invalid - text);
            }
        }
    }
}

void read_text_file(const char* filename, int path_type, std::vector<char>* processed_text,
    std::vector<char>* raw_text, int open_type)
{
    if (filename == nullptr) {
        throw parse::ParseException("Invalid filename");
    }
    safe_string_copy(LOCATION, Current_filename_save, sizeof(Current_filename_save), filename);

    // Saved positions may point into Parse_text, and loading into the global buffers would
    // overwrite or free what they refer to. A nested read therefore has to supply both buffers.
    if (!Bookmarks.empty() && (processed_text == nullptr || raw_text == nullptr)) {
        report_error(LOCATION, "ERROR: Neither processed_text nor raw_text may be NULL when parsing is paused!!\n");
    }

    load_text_file(filename, path_type, raw_text, open_type);

    // Fetched after the load, which may have reallocated either buffer.
    const char* raw = raw_text ? raw_text->data() : Parse_text_raw;
    const std::size_t raw_len = std::strlen(raw);
    char* processed;
    if (processed_text != nullptr) {
        // Preprocessing needs no more room than the raw text and its terminator. A larger vector
        // is not shrunk, so its size is not the length of the text.
        if (processed_text->size() < raw_len + 1) {
            processed_text->resize(raw_len + 1);
        }
        processed = processed_text->data();
    } else {
        if (static_cast<std::size_t>(Parse_text_size) < raw_len + 1) {
            // Only reached with a caller's raw buffer: the global raw text is not in use.
            allocate_parse_text(static_cast<int>(raw_len));
        }
        processed = Parse_text;
    }
    preprocess_table_text(processed, raw);
}

void load_default_file_text(const builtin_file& file)
{
    // A built-in file without contents loads as an empty text.
    load_default_file_text(reinterpret_cast<const char*>(file.contents), file.contents != nullptr ? file.size : 0);
}

void load_default_file_text(const char* contents, std::size_t size)
{
    safe_string_copy(LOCATION, Current_filename_save, sizeof(Current_filename_save), "internal default file");
    if (!Bookmarks.empty()) {
        report_error(LOCATION,
            "ERROR: Neither \"processed_text\" nor \"raw_text\" may be NULL when parsing is paused!!\n");
    }
    if (size > static_cast<std::size_t>(INT_MAX) - 2) {
        report_error(LOCATION, "Unable to allocate enough memory for Parse_text!  Aborting...\n");
        return;
    }
    // allocate_parse_text would zero the source before it could be copied, so a text already in
    // the raw buffer takes the path that preserves it. Both paths leave at least size + 2 bytes.
    if (contents == Parse_text_raw && contents != nullptr) {
        // Already in place: grow without losing it.
        parse_grow_text_buffers(size + 2);
    } else {
        allocate_parse_text(static_cast<int>(size) + 1);
        if (size > 0) {
            std::memcpy(Parse_text_raw, contents, size);
        }
    }
    Parse_text_raw[size] = '\0';
    preprocess_table_text(Parse_text, Parse_text_raw);
}

namespace {

// Installed as the report hook, it unwinds from inside the reporting call to the nearest handler
// of ParseException.
void parse_throw_report(const std::string& message)
{
    throw parse::ParseException(message);
}

} // namespace

parse::ErrorsEndReadScope::ErrorsEndReadScope() : m_previous(Error_report_hook)
{
    Error_report_hook = parse_throw_report;
}

parse::ErrorsEndReadScope::~ErrorsEndReadScope()
{
    // Runs during unwinding too, so the earlier hook is back before the handler's code starts.
    // Nested scopes restore in reverse order.
    Error_report_hook = m_previous;
}

void reset_parse_position(char* text)
{
    // Parse_text_start must move together with Mp, because line numbers are counted from it. Call
    // this after loading, since the loaders may replace the buffer and do not set Mp.
    Mp = text != nullptr ? text : Parse_text;
    Parse_text_start = Mp;
    Parse_warning_count = 0;
    Parse_error_count = 0;
    std::strcpy(Current_filename, Current_filename_save);
}

void restart_parse(bool keep_pools)
{
    reset_parse_position(nullptr);
    if (keep_pools) {
        return;
    }
    // Relinks the name pointers to their rows; the stored names and Cargo_name_count are
    // unchanged.
    for (int i = 0; i < MAX_CARGO; ++i) {
        Cargo_names[i] = Cargo_names_buf[i];
    }
    if (Parse_services.ai_goal_target_names_clear != nullptr) {
        Parse_services.ai_goal_target_names_clear();
    }
    if (Parse_services.sexp_nodes_reinit != nullptr) {
        Parse_services.sexp_nodes_reinit();
    }
}

void pause_parse()
{
    // The file name is copied, but the positions are plain pointers, so the text they point into
    // must outlive the pause. Pauses nest as a stack, last saved first restored.
    Bookmarks.push_back({Current_filename, Mp, Parse_warning_count, Parse_error_count, Parse_text_start});
}

void unpause_parse()
{
    if (Bookmarks.empty()) {
        // Checked in every build: popping an empty stack would corrupt it.
        report_assertion_failure("!Bookmarks.empty()", LOCATION);
        return;
    }
    // A reference into the vector, so the fields are copied out before pop_back destroys the
    // entry.
    const parse_bookmark& mark = Bookmarks.back();
    safe_string_copy(LOCATION, Current_filename, sizeof(Current_filename), mark.filename.c_str());
    Mp = mark.Mp;
    Parse_warning_count = mark.warning_count;
    Parse_error_count = mark.error_count;
    Parse_text_start = mark.text_start;
    Bookmarks.pop_back();
}

void release_parse_buffers()
{
    Assertion(Bookmarks.empty(), "Bookmarks.empty()");
    // Nothing may point into the freed text: a reader that later points the
    // position at text of its own would count lines from a stale start.
    if (parse_offset_in(Mp, Parse_text, static_cast<std::size_t>(Parse_text_size)) >= 0) {
        Mp = nullptr;
    }
    if (parse_offset_in(Parse_text_start, Parse_text, static_cast<std::size_t>(Parse_text_size)) >= 0) {
        Parse_text_start = nullptr;
    }
    std::free(Parse_text);
    std::free(Parse_text_raw);
    Parse_text = nullptr;
    Parse_text_raw = nullptr;
    // With the size back at 0, the next allocate_parse_text makes new blocks instead of clearing
    // freed ones.
    Parse_text_size = 0;
}

// The result is replaced in each case: valid text is copied as it is, likely Latin-1 is converted,
// and the rest, including a failed conversion, keeps the part before the first invalid byte. That
// part is empty when the first byte is already invalid.
void ensure_utf8_string(const char* text, std::string& result)
{
    const std::size_t len = std::strlen(text);
    const char* invalid = utf8::find_invalid(text, text + len);
    if (invalid == text + len) {
        result.assign(text, len);
        return;
    }
    if (unicode::looks_like_latin1(text, len)) {
        const std::string in(text, len);
        // Sized for the full result plus terminator, so growing by ten bytes is a fallback.
        // out_len then cuts off the unused zero bytes.
        std::string out(parse_latin1_utf8_size(text, len) + 1, '\0');
        for (;;) {
            std::size_t out_len = 0;
            std::size_t rc = parse_convert_latin1(in, &out[0], out.size(), &out_len);
            if (rc == 0) {
                result.assign(out.data(), out_len);
                log_printf("Re-encoding non-UTF-8 string '%s' to '%s'!\n", text, result.c_str());
                return;
            }
            if (rc != SDL_ICONV_E2BIG) {
                break;
            }
            out.resize(out.size() + 10);
        }
    }
    result.assign(text, static_cast<std::size_t>(invalid - text));
    report_warning(LOCATION, "Truncating non-UTF-8 string '%s' to '%s'!\n", text, result.c_str());
}
