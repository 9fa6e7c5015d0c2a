// Translation of texts read from tables and missions: XSTR("text", id) tags
// resolve to their text (the program runs untranslated), the escape words that
// tables use for reserved characters, and the editor's string hash that lets
// the mission writer reuse the ids of texts it has seen.
#pragma once

#include <cstddef>
#include <string>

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

// Replaces the escape words ("$quote", "$semicolon", "$slash", "$backslash")
// by their characters. In the editor nothing is replaced unless forced.
void lcl_unescape_text(std::string& text, bool force);
// The buffer form: the result is cut to max_len characters and terminated.
void lcl_unescape_text(char* text, std::size_t max_len, bool force);

// The editor's string hash: texts read while it is active, with their ids.
void fhash_init();
void fhash_activate();
bool fhash_is_active();
void fhash_add(const char* text, int id);
// The id of the first text equal to text, -2 when there is none.
int fhash_find(const char* text);
void fhash_flush();
