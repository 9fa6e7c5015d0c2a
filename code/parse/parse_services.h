// What the table and mission readers use of modules that sit above the parser:
// ship classes, mission variables, the AI's names and pools, and the XSTR
// translation of texts. Each of those modules fills in its entries when it
// starts; until then lookups find nothing, resets do nothing and texts are
// taken as written.
#pragma once

#include <cstddef>
#include <string>

// Mission variable slots and type flags, as the s-expression engine keeps them.
constexpr int MAX_SEXP_VARIABLES = 250;
constexpr int SEXP_VARIABLE_NUMBER = 0x10;
constexpr int SEXP_VARIABLE_STRING = 0x20;

struct parse_services {
    // Ship classes: index of a class by name (-1 none) and a class's own name.
    int (*ship_info_lookup)(const char* name) = nullptr;
    const char* (*ship_class_name)(int ship_class) = nullptr;

    // Mission variables: slot of the variable in use with that name (-1 none),
    // its type flags and its value text.
    int (*get_index_sexp_variable_name)(const char* name) = nullptr;
    int (*sexp_variable_type)(int index) = nullptr;
    const char* (*sexp_variable_text)(int index) = nullptr;
    // Replaces "$name" in a text by the value of the set variable of that name;
    // true when anything was replaced. Subtitle texts go through it too.
    bool (*replace_variable_names_with_values)(std::string& text) = nullptr;
    // Expands the "$name" references of a message text (at most 512
    // characters, the highest variable whose name follows the '$', any
    // capitals); true when any reference was found.
    bool (*expand_variable_references)(std::string& text) = nullptr;
    // Resets the s-expression node pool between missions.
    void (*sexp_nodes_reinit)() = nullptr;

    // The AI class names (count through the out parameter) and the clearing of
    // the AI goal target name pool.
    const char* const* (*ai_class_names)(int* count) = nullptr;
    void (*ai_goal_target_names_clear)() = nullptr;

    // XSTR translation: a text into a buffer of max_len characters plus the
    // terminator, and into a string; id receives the tag's id (-2 no tag, -1 a
    // malformed tag). unescape_text replaces the escape words of a text read
    // from a table. The editor's string hash records translated texts.
    int (*translate_text)(const char* in, char* out, std::size_t max_len, int* id) = nullptr;
    int (*translate_string)(const std::string& in, std::string& out, int* id) = nullptr;
    void (*unescape_text)(std::string& text) = nullptr;
    bool (*string_hash_active)() = nullptr;
    void (*string_hash_add)(const char* text, int id) = nullptr;
};

// Constant-initialised, so modules may fill it in from static initialisers.
extern parse_services Parse_services;
