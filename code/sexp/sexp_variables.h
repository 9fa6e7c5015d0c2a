// Mission variables: the named number and text values that formulas read and
// change, declared in a mission's "$Variables:" list, and the block slots that
// older missions use in the same list for ships' special-explosion values.
#pragma once

#include "parse/parse_services.h"
#include "sexp/sexp.h"

#include <string>

class ship;

// Type flags (SEXP_VARIABLE_NUMBER and SEXP_VARIABLE_STRING come with the
// parser's services).
constexpr int SEXP_VARIABLE_BLOCK = 0x1;
constexpr int SEXP_VARIABLE_PLAYER_PERSISTENT = 0x8;
constexpr int SEXP_VARIABLE_INVALID_TYPE = 0x40;
constexpr int SEXP_VARIABLE_NOT_USED = 0x80;
constexpr int SEXP_VARIABLE_SET = 0x100;
constexpr int SEXP_VARIABLE_MODIFIED = 0x200;
constexpr int SEXP_VARIABLE_ETERNAL = 0x8000000;
constexpr int SEXP_VARIABLE_NETWORK = 0x10000000;
constexpr int SEXP_VARIABLE_CAMPAIGN_PERSISTENT = 0x20000000;

struct sexp_variable {
    int type = SEXP_VARIABLE_NOT_USED;
    char text[TOKEN_LENGTH] = {}; // current value; a number variable holds decimal text
    char variable_name[TOKEN_LENGTH] = {};
};

// A slot is free when its type is exactly SEXP_VARIABLE_NOT_USED.
extern sexp_variable Sexp_variables[MAX_SEXP_VARIABLES];
// Special-explosion blocks of six slots each, from the top down: 244 to 249,
// 238 to 243, ...
extern sexp_variable Block_variables[MAX_SEXP_VARIABLES];
extern int Num_block_variables;

// Reads the "$Variables:" list at the parse position. Returns the number of
// number and string variables read; block entries fill Block_variables.
// Throws parse::ParseException when the list does not open with '('.
int sexp_read_variables();

// Stores a variable at index (0 to 249), or with index -1 at the first free
// slot; value and name are cut to fit. Returns the slot, -1 when there is none.
int sexp_add_variable(const char* value, const char* name, int flags, int index = -1);

// First set variable named exactly name, -1 when none.
int get_index_sexp_variable_name(const char* name);
// The same; a text of the "@name[value]" form is also looked up by its name.
int sexp_variable_index_from_reference(const char* text);
// Replaces each '$' followed by the name of a set variable by the variable's
// value, trying slots from 249 down to 0 and taking the first whose name stands
// right after the '$' (case-sensitive, no delimiter needed). Scanning resumes
// after an inserted value, so a value is never substituted again. Returns
// whether anything was replaced.
bool replace_variable_names_with_values(std::string& text);
// Stores a new value in the variable at index during a mission: "$name"
// references in the text are replaced by their values first, the stored
// value is cut to 31 characters and the variable is marked modified. Nothing
// happens for an index that holds no variable. A network variable's new
// value goes from the host to the clients: with send as an item of the record
// of the operator being evaluated (index, text), without as the
// variable-update message. A value too long without references is cut with a
// warning.
void sexp_variable_set_value(int index, const char* text, bool send = true);
// A client's replay of a modify-variable record: index and text; a slot that
// holds no variable becomes an array block first. Nothing is sent or marked.
void multi_sexp_modify_variable_replay();
// Number of set variables.
int sexp_variable_count();
// Set variables first, by name without regard to case. Indices change.
void sexp_sort_variables();
// Every slot of both tables free, no blocks.
void sexp_variables_reset();

// 6 * Num_block_variables.
int sexp_block_slots_used();
// Whether a block holds exactly the ship's six special-explosion values: then
// slot receives its first index; otherwise where a new block would go.
bool sexp_find_block_for_ship(const ship& shipp, int* slot);
// Puts the special-explosion values of the mission's ships into blocks above
// the variables in use.
bool sexp_fill_block_variables();

// A block slot set like sexp_add_variable sets a variable.
void sexp_block_variable_set(const char* text, const char* name, int flags, int index);
// Frees the slot of a set variable.
void sexp_variable_delete(int index);
// Makes the slot an unnamed "variable array block" of number or text kind,
// with an empty value.
void sexp_variable_array_block_create(int index, bool is_number);
// The highest slot holding a set variable whose name begins the text
// (case-sensitive), -1 when none.
int sexp_variable_find_prefix(const char* text);
// The highest slot holding a set variable whose name stands in the text at the
// position, -1 when none.
int sexp_variable_find_at(const std::string& text, std::size_t position);
// Longest text sexp_variable_expand_references makes.
constexpr std::size_t SEXP_EXPANDED_TEXT_LENGTH = 512;
// Expands each "$name" reference in the text (a buffer of size bytes, holding
// at most 512 characters): the variable is the highest whose name follows the
// '$'; the first occurrence of "$name" in any capitals is replaced by the
// value unless the text would grow past 512 characters, and scanning resumes
// after the value. Returns whether any reference was found.
bool sexp_variable_expand_references(char* text, std::size_t size);

// Gives the parser its lookups of variables and its pool reset. Runs before
// main; callable again after a test changed the services.
void sexp_install_parse_services();
