// The token parser that reads every data table and mission: one current text
// and one position in it (Mp) shared by all readers, the loading of files into
// that text (encoding checks, descrambling, comment removal), token matching
// with counted diagnostics, and the readers of numbers, booleans, vectors and
// strings. Main thread only; nested reading goes through pause_parse.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

struct builtin_file;
struct cfile_stream;
struct vec3d;
struct matrix;

namespace parse {

// Ends a read that cannot go on; every table or mission reader catches it
// around its whole read.
class ParseException : public std::runtime_error {
public:
    explicit ParseException(const std::string& msg) : std::runtime_error(msg) {}
};

// While alive, an error report (report_error) ends the work in hand with a
// ParseException instead of ending the program: for text that is outside
// input rather than the game's own data (a script's table or file, a formula
// text typed at the console or handed over by a script), where a fault must
// not stop the editor. The report hook set before (the mission reader's, or
// none) comes back afterwards.
class ErrorsEndReadScope {
public:
    ErrorsEndReadScope();
    ~ErrorsEndReadScope();
    ErrorsEndReadScope(const ErrorsEndReadScope&) = delete;
    ErrorsEndReadScope& operator=(const ErrorsEndReadScope&) = delete;

private:
    void (*m_previous)(const std::string& message);
};

} // namespace parse

// Work buffer of the char-buffer string readers and the preprocessor's lines.
constexpr int PARSE_BUF_SIZE = 4096;
// The buffer size of a name read as a kind-1 string by the lookups below.
constexpr int PARSE_NAME_BUF_SIZE = 128;

// ---- Parse state ----

// Processed text of the current file (what Mp walks) and the file's bytes as
// read; both NUL-terminated, both Parse_text_size bytes, owned here.
extern char* Parse_text;
extern char* Parse_text_raw;
extern int Parse_text_size;
// The parse position.
extern char* Mp;
extern char Current_filename[MAX_PATH_LEN];
extern char Current_filename_save[MAX_PATH_LEN];
extern int Parse_warning_count;
extern int Parse_error_count;

struct parse_bookmark {
    std::string filename;
    char* Mp;
    int warning_count;
    int error_count;
    // Start of the text Mp walks, for line numbers.
    char* text_start;
};
extern std::vector<parse_bookmark> Bookmarks;

// The token the last required match found.
extern const char* Token_found;
// The editor's mission writer: which of two tokens require_either_token_editor
// found (while non-zero the other editor matchers find nothing), and whether
// the last editor match found its token.
extern int Editor_parse_flag;
extern int Editor_token_found;

// ---- Text loading ----

// Makes both buffers hold at least size + 1 bytes, zero-filled. Buffers only grow.
void allocate_parse_text(int size);
// Reads a file (path type from cfile) into the raw text: the global buffer, or
// raw_text when given (sized here). Throws parse::ParseException when the
// file cannot be read. open_type is cfile's open type: CFILE_FULL_PATH (2)
// when the program names a file the user picked, else CFILE_NORMAL (0).
void load_text_file(const char* filename, int path_type, std::vector<char>* raw_text = nullptr, int open_type = 0);
// Records the name, loads the file and preprocesses it into the processed
// text (Parse_text, or processed_text when given). Does not move Mp.
void read_text_file(const char* filename, int path_type, std::vector<char>* processed_text = nullptr,
    std::vector<char>* raw_text = nullptr, int open_type = 0);
// Makes a built-in file's contents the current text, preprocessed into Parse_text.
void load_default_file_text(const builtin_file& file);
void load_default_file_text(const char* contents, std::size_t size);
// Mp := text (Parse_text when none); counters 0; Current_filename restored.
void reset_parse_position(char* text = nullptr);
// Mp := Parse_text and the resets of reset_parse_position; unless keep_pools,
// also re-initialises the mission-level pools (cargo names, AI goal names,
// s-expression nodes).
void restart_parse(bool keep_pools = false);
void pause_parse();
void unpause_parse();
// Frees the texts (at program exit, or when a script stops its reading); the
// position and the start its line numbers count from no longer point into
// them. No parse state may be saved (pause_parse) at the time.
void release_parse_buffers();
// Checks the byte-order mark of an open file against the text mode (reporting
// an encoding this run cannot read) and leaves the file positioned after a
// UTF-8 mark. Returns the number of bytes left to read.
std::size_t check_file_encoding(cfile_stream* file, const char* filename);
// Stores text as valid UTF-8 in result: Latin-1 is converted, anything else cut
// at its first invalid sequence.
void ensure_utf8_string(const char* text, std::string& result);

// ---- Preprocessing ----

// Builds the processed text from the raw text, line by line: carriage returns
// dropped, comments removed (a removed comment leaves an empty line, so line
// numbers stay those of the file), version comments applied. processed must
// hold strlen(raw) + 1 bytes; the defaults are the global buffers.
void preprocess_table_text(char* processed_text = nullptr, const char* raw_text = nullptr);
// Copies the next chunk from raw[pos] on into line (PARSE_BUF_SIZE bytes):
// carriage returns skipped, up to and including a newline or 4095 characters.
// Returns the raw bytes consumed (0 when nothing was left).
std::size_t copy_raw_line(char* line, const char* raw, std::size_t raw_length, std::size_t pos);
// Removes comments from one chunk in place; the three flags carry over from
// chunk to chunk.
void strip_comments_from_line(char* line, bool& in_quotes, bool& in_slash_comment, bool& in_bang_comment);
// Integers of a version comment (";;MVO 21.1.0.20210204;;"): the count read
// (0 to 4) and the values, unread ones 0.
int parse_version_comment(const char* text, int values[4]);
// At a ";;MVO " marker: false when the text is no version comment; otherwise
// true with the comment's length and whether the text after it is kept.
bool check_version_comment(const char* text, int* comment_length, bool* keep_text);
// Line number (from 1) of Mp in the text being read.
int current_line_number();
// Replaces double quotes inside the text blocks of four mission sections of
// Parse_text by "$quote", growing the buffers as needed.
void protect_mission_text_quotes();

// ---- Position ----
void skip_blanks();
char* skip_spaces_and_tabs();
bool at_line_end();
bool at_text_end();
bool skip_blanks_to_text_end();
bool at_end_marker();
void skip_token();
void skip_word();
// To the next newline, one of the terminators (fewer than 125) or the end;
// the character found is not consumed.
void skip_to_line_end(const char* more_terminators = nullptr);
// Up to 63 characters from Mp to the end of its line (for messages).
const char* next_line_preview();

// ---- Token matching (every matcher skips blanks first) ----
// A token matches when the text at Mp begins with it, without regard to case.
int require_token(const char* token);
int accept_token(const char* token);
bool check_token(const char* token);
int require_either_token(const char* token1, const char* token2);
int accept_either_token(const char* token1, const char* token2);
int required_string_one_of(int count, ...);
int optional_string_one_of(int count, ...);

// ---- Forward searches, line by line ----
int skip_to_line_starting_with(const char* token);
int seek_token_before(const char* token, const char* end_token = nullptr);
int skip_to_line_starting_with_either(const char* token1, const char* token2, const char* end_token = nullptr);

// ---- Editor variants (the mission writer, on the text being overwritten) ----
int require_either_token_editor(const char* token1, const char* token2);
int accept_token_editor(const char* token, const char* end1 = nullptr, const char* end2 = nullptr);
int require_token_editor(const char* token, const char* end = nullptr);
// The end marker of a multi-line text, found as the text's reader finds it:
// anywhere after the position, so that a line of the text starting with '#'
// or with a token ends nothing. 1 when found.
int require_text_end_editor(const char* marker);

// ---- Diagnostics ----
// level 0: warning, otherwise error. Counted, logged with file and line, and
// reported: errors are fatal unless "-noparseerrors" was given.
void report_parse_problem(int level, const char* format, ...) KEST_PRINTF_FORMAT(2, 3);
// Trace lines under the log category "Parse".
void parse_log_printf(const char* format, ...) KEST_PRINTF_FORMAT(1, 2);
void log_parse_summary();

// ---- Numbers, booleans, vectors ----
// Results: 2 read; 1 (optional only) nothing read but a comma followed; 0 nothing.
int read_int_token(int* target, bool optional = false);
int read_float_token(float* target, bool optional = false);
int read_long_token(int* target);
int read_optional_int(int* target);
int read_optional_float(float* target);
// The float the number readers take from the text at p, without moving the
// parser: the characters it takes, 0 when they are no number.
int scan_float_text(const char* p, float* value);
void read_byte_token(ubyte* target);
void read_int_array(int* array, int count);
void read_float_array(float* array, int count);
void read_bool_token(bool* target, bool to_line_end = false);
void read_bool_to_line_end(bool* target);
void read_bool_bit(int* flags, int mask, bool to_line_end = false);
void read_vector3(vec3d* target);
void read_matrix3(matrix* target);
void read_paren_vector3(vec3d* target);

// ---- Strings ----
// Kinds of stuff_string.
enum : int {
    F_NAME = 1,
    F_DATE = 2,
    F_NOTES = 3,
    F_FILESPEC = 4,
    F_MULTITEXTOLD = 5,
    F_SEXP = 6,
    F_PATHNAME = 7,
    F_RAW = 8,
    F_MESSAGE = 9,
    F_MULTITEXT = 10,
    F_RAW_LINE = 11,
    F_LNAME = 12,
};

// Reads a string of the kind into buffer (len bytes, at least 2): at most
// len - 1 characters.
void stuff_string(char* buffer, int kind, int len, const char* more_terminators = nullptr);
void stuff_string(std::string& out, int kind, const char* more_terminators = nullptr);
void read_rest_of_line(std::string& out);
// A newly allocated (malloc) trimmed copy, or none when empty; the caller frees it.
char* read_line_allocated(int kind, const char* more_terminators = nullptr);
// read_line_allocated into *dest, freeing the old text, when it yields one.
void replace_with_read_line(char** dest, int kind);
// From Mp to a newline, a terminator or the end, at most 4096 characters;
// buffer holds PARSE_BUF_SIZE + 1 bytes. Mp unchanged.
void copy_to_line_end(char* buffer, const char* more_terminators = nullptr);
void copy_to_line_end(std::string& out, const char* more_terminators = nullptr);
// The text from Mp up to the marker (found without regard to case) into a
// buffer of capacity bytes. Mp unchanged. Throws when the marker is missing or
// the text does not fit.
void copy_text_until(char* buffer, const char* end_marker, int capacity);
void copy_text_until(std::string& out, const char* end_marker);
// copy_text_until after spaces and tabs, then past the text, trailing blanks removed.
void read_text_until(const char* end_marker, char* buffer, int capacity);
// One word into buffer (max + 1 bytes; max 0 means 31).
void read_word(char* buffer, int max = 0);
void read_word(std::string& out);
void copy_word(char* buffer, int max);
// With Mp at an opening double quote: up to the next one. max < 0: no limit.
int read_quoted_string(char* buffer, int max);
void read_quoted_string(std::string& out);
// The text between a start marker and its matching end marker (markers nest),
// in a newly allocated (malloc) block with extra spare bytes; the caller frees it.
char* read_block_between(const char* start_marker, const char* end_marker, int extra = 0);
// A quoted string (0), "@" and a text variable's name (1), or neither (-1).
int get_string_or_variable(char* buffer, std::size_t buffer_size);

// ---- Lookups used by the table and mission readers ----
// Index of name in the list (case-insensitive), -1 when absent (warned when report).
int find_in_string_list(const char* name, const char* const* list, int count, const char* description, bool report);
void read_class_name(const char* token, int* result, const char* const* list, int count, const char* description);
int read_ai_class_name();
void read_optional_ai_class(int* result);
void read_cargo_name(int* result);
int read_count_or_variable(int* target);
int read_count_pair(int* array, int position);

// The mission's cargo names: read_cargo_name appends to them; the mission
// reader resets the count.
constexpr int MAX_CARGO = 30;
extern char Cargo_names_buf[MAX_CARGO][NAME_LENGTH];
extern char* Cargo_names[MAX_CARGO];
extern int Cargo_name_count;
