// Localisation: the known languages and the current one, the string tables that
// hold translations, and the translation of texts: XSTR("text", id) tags read
// from tables and missions, XSTR ids used by code, the escape words that tables
// use for reserved characters, and the editor's string hash that lets the
// mission writer reuse the ids of texts it has seen. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <string>
#include <vector>

// ---- Languages ----

constexpr int LCL_LANG_NAME_LEN = 32;
constexpr int LCL_LANG_EXT_LEN = 32;
// Index of English in Lcl_languages.
constexpr int LCL_DEFAULT = 0;
// The language index of the untranslated mode: every text keeps its own wording.
constexpr int LCL_UNTRANSLATED = 10;
// Ids 0 .. XSTR_SIZE - 1 address the XSTR table.
constexpr int XSTR_SIZE = 1647;
// Longest text of an external string table entry.
constexpr int LCL_MAX_STRING_LEN = 4095;

struct language_record {
    char lang_name[LCL_LANG_NAME_LEN + 1] = {};
    // Short code, also the name of the language's data subfolder ("" for English).
    char lang_ext[LCL_LANG_EXT_LEN + 1] = {};
    // Per font: the first language-specific character of that font, 0 for none.
    std::vector<ubyte> special_char_indexes;
    int checksum = 0;
};

// Built by lcl_startup; record 0 is English. The fonts reader extends the
// special-character lists; records are never removed.
extern std::vector<language_record> Lcl_languages;
// Index into Lcl_languages, or LCL_UNTRANSLATED (its value at start).
extern int Lcl_current_lang;
// Set by lcl_set_language for the language of that name; all clear in the
// untranslated mode.
extern bool Lang_is_french;
extern bool Lang_is_german;
extern bool Lang_is_polish;
// Entry 0 of the current language's special-character list.
extern int lcl_first_special_char;

// Set by the program's start-up once localisation has started; XSTR lookups by
// id before then are a programming error.
extern bool Xstr_inited;

// While set, every tag resolution also checks whether a translation would
// change the tag's text, and sets the bool when it would. The caller sets and
// clears it around one batch of reads.
extern bool* Lcl_translation_probe;

// Builds the language list (built-in English, "strings.tbl" and "*-lcl.tbm",
// then the other built-in languages when no table added one) and selects the
// untranslated mode.
void lcl_startup();
// Selects a language by index, or LCL_UNTRANSLATED.
void lcl_set_language(int lang);
// Copies the current language's name (English in the untranslated mode) into
// out, which holds LCL_LANG_NAME_LEN + 1 bytes.
void lcl_current_language_name(char* out);
// The current language's first special character of the font; 0 in Unicode
// text mode and for a font the language does not list.
int lcl_font_special_index(int font_num);
// Puts the current language's folder in front of the file name of path (a
// buffer of MAX_PATH_LEN bytes). A result longer than MAX_PATH_LEN - 1
// characters leaves the path as it was. Always 1.
int lcl_language_dir_path(char* path);
// The XSTR table entry's horizontal offset for the interface resolution
// (0 low, otherwise high).
int lcl_xstr_offset(int index, int res);

// Load the current language's section of a string table file (tables path
// type) into the XSTR table (ids used by code) or the external table (ids of
// tags in data).
void lcl_load_strings(const char* filename);
void lcl_load_external_strings(const char* filename);

// ---- Lookup by id ----

// The text to show for an id used by code: the XSTR table's translation when a
// language is selected (or force is given) and the table has one, otherwise
// default_text. The pointer is default_text or the table's own text.
const char* xstr_text_for_index(const char* default_text, int index, bool force = false);

// Code writes its texts with their ids: XSTR("Primary", 396).
#define XSTR(str, index) xstr_text_for_index(str, index)

// ---- Tags ----

// Resolves a text that may be an XSTR tag into out (max_len characters and a
// terminator, so out holds max_len + 1 bytes). id receives the tag's id, -2
// when the text is no tag and -1 when the tag is malformed. Returns 1 for a
// resolved tag, else 0.
int localize_xstr_text(const char* in, char* out, std::size_t max_len, int* id = nullptr);
int localize_xstr_string(const std::string& in, std::string& out, int* id = nullptr);

// The text between the tag's first two double quotes: 1 on success, else 0
// (reported as a parser warning). The buffer form writes at most
// PARSE_BUF_SIZE bytes.
int xstr_tag_text(const char* tag, char* out);
int xstr_tag_text(const std::string& tag, std::string& out);
// The id after the tag's quoted text: 1 on success, else 0.
int xstr_tag_id(const char* tag, int* out);
int xstr_tag_id(const std::string& tag, int* out);

// ---- Escape words ----

// Replaces the escape words ("$quote", "$semicolon", "$slash", "$backslash")
// by their characters and, outside the editor, "$callsign" and "$rank" by the
// current player's. In the editor nothing is replaced unless forced.
void lcl_unescape_text(std::string& text, bool force);
// The buffer form: the result is cut to max_len characters and terminated.
void lcl_unescape_text(char* text, std::size_t max_len, bool force);
// The reverse, for texts the editor saves: quotes, semicolons, slashes and
// backslashes become escape words. Outside the editor the text is unchanged.
void lcl_escape_text(std::string& text);
void lcl_escape_text(char* text, std::size_t max_len);

// The pilot module installs this: the current player's callsign and the name
// of its rank, false when there is no current player.
using lcl_player_texts_fn = bool (*)(std::string& callsign, std::string& rank_name);
void lcl_set_player_texts_provider(lcl_player_texts_fn fn);

// ---- The editor's string hash: texts read while it is active, with their ids ----

void fhash_init();
void fhash_activate();
bool fhash_is_active();
void fhash_add(const char* text, int id);
// The id of the first text equal to text, -2 when there is none.
int fhash_find(const char* text);
void fhash_flush();

// ---- Language-specific label and name rewrites (in place) ----

// Shortens a ship subsystem's label ("communication" to "comm", ...) or, with
// a language flag set, replaces it by that language's word for the subsystem.
// label is a buffer of at least NAME_LENGTH bytes.
void translate_subsystem_label(char* label);
// With the German (or Polish) flag set, rewrites target and weapon names into
// that language; otherwise leaves them. name is a buffer of at least
// NAME_LENGTH bytes.
void translate_target_name_german(char* name);
void translate_target_name_polish(char* name);
void translate_weapon_name_german(char* name);
