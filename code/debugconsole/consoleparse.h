// Argument readers for debug-console command handlers. Each reader starts at
// the shared cursor Cp, skips blanks and tabs, consumes what it reads and
// throws errParse when an argument is missing or malformed.
#pragma once

#include "globalincs/pstypes.h"

#include <string>

// Expected kinds carried by errParse.
enum dc_arg_type : int {
    DCT_STRING = 1,
    DCT_FLOAT = 2,
    DCT_INT = 3,
    DCT_UBYTE = 6,
    DCT_BOOL = 7,
};

// The offending text and the kind of argument that was expected. The runner of
// a command catches it and reports it.
class errParse {
public:
    errParse(const char* found, int expected) : found_token(found != nullptr ? found : ""), expected_type(expected) {}

    std::string found_token;
    int expected_type;
};

// The parse cursor: a position in the zero-terminated command line being read.
// Set by whatever runs commands; the readers advance it.
extern const char* Cp;

// While set, the readers log their decisions with lines beginning "<debug>".
extern bool Dc_debug_on;

constexpr std::size_t DC_WORD_BUFFER_SIZE = 32;

QRT_string console_read_string();
QRT_string console_read_line();
// Throws for a word of DC_WORD_BUFFER_SIZE characters or more.
void console_read_word_buffer(char (&buffer)[DC_WORD_BUFFER_SIZE]);
int console_read_int();
float console_read_float();
ubyte console_read_ubyte();
bool console_read_bool();

// True when a word was left and read; otherwise the output is set to its empty
// value (empty text, 0, false) and the result is false.
bool console_maybe_read_string(QRT_string& out);
bool console_maybe_read_int(int& out);
bool console_maybe_read_bool(bool& out);
bool console_maybe_read_bool_into_int(int& out);

// Consumes the word when the text at the cursor begins with it (case-sensitive).
bool console_accept_token(const char* word);
bool console_accept_either_token(const char* first, const char* second);

// The number grammars over one word: an optional sign and decimal digits, or
// 0b / 0o / 0x and digits of that base; and decimal floats with an optional
// exponent. They throw errParse (the word, DCT_INT / DCT_FLOAT) on bad text.
long parse_long(const char* word);
double parse_double(const char* word);
