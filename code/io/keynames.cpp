/*
 * Builds one set of key and joystick texts for each of four languages in two encodings, then
 * answers lookups from them. English is the base, the other languages are laid over it, and the
 * 8-bit sets are converted from the finished UTF-8 ones. Key_text_table and Joy_button_text_table
 * point into one of these sets, and key_text_tables_select moves both together, so it has to run
 * after the language flags or the text mode change. The way back, from a key text to an action,
 * reads the English set whatever the language is. Composed key texts sit in static buffers, so a
 * caller that needs one past the next call must copy it.
 */
#include "io/keynames.h"

#include "io/controlsconfig.h"
#include "io/key.h"

#include "localization/localize.h"
#include "parse/string_utils.h"
#include "utils/unicode.h"

#include "globalincs/pstypes.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

std::map<std::string, std::int16_t> mKeyNameToCode;
// Stays -1 until translate_key_binding_text first finds an action; a later text that names no
// action leaves the earlier value in place.
int Last_translated_action = -1;

namespace {

// The key functions' results: 39 bytes of text at most, which every key with
// both modifiers fits in every language.
constexpr std::size_t KEY_TEXT_LENGTH = 40;

// The values index the language dimension of key_text_tables, so a new language goes before
// LANG_COUNT and also needs a line in key_text_sets and a test in key_text_tables_select.
enum key_text_language : int { LANG_ENGLISH, LANG_GERMAN, LANG_FRENCH, LANG_POLISH, LANG_COUNT };

// One language's texts in one encoding, with the pointer tables handed out.
struct key_text_set {
    // Indexed by scan code without modifier bits. A code with no key keeps an empty string, so a
    // lookup gives "" and not null.
    std::array<std::string, NUM_KEYS> keys;
    std::array<std::string, JOY_TOTAL_BUTTONS> joys;
    // Null until point() runs; the public tables are the data() of these two arrays.
    std::array<const char*, NUM_KEYS> key_pointers{};
    std::array<const char*, JOY_TOTAL_BUTTONS> joy_pointers{};

    // Takes each pointer from the string beside it. c_str() is good only while its string is
    // unchanged, so point() has to run again after any text in the set is reassigned.
    void point()
    {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            key_pointers[i] = keys[i].c_str();
        }
        for (std::size_t i = 0; i < joys.size(); ++i) {
            joy_pointers[i] = joys[i].c_str();
        }
    }
};

using key_text_entry = std::pair<int, const char*>;

// The base for every other language. Codes not listed keep the empty string, and the texts are all
// ASCII, so both encodings of English hold the same bytes.
key_text_set english_texts()
{
    key_text_set set;
    static const key_text_entry keys[] = {{0x01, "Esc"}, {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"},
        {0x06, "5"}, {0x07, "6"}, {0x08, "7"}, {0x09, "8"}, {0x0A, "9"}, {0x0B, "0"}, {0x0C, "-"}, {0x0D, "="},
        {0x0E, "Backspace"}, {0x0F, "Tab"}, {0x10, "Q"}, {0x11, "W"}, {0x12, "E"}, {0x13, "R"}, {0x14, "T"},
        {0x15, "Y"}, {0x16, "U"}, {0x17, "I"}, {0x18, "O"}, {0x19, "P"}, {0x1A, "["}, {0x1B, "]"}, {0x1C, "Enter"},
        {0x1D, "Left Ctrl"}, {0x1E, "A"}, {0x1F, "S"}, {0x20, "D"}, {0x21, "F"}, {0x22, "G"}, {0x23, "H"},
        {0x24, "J"}, {0x25, "K"}, {0x26, "L"}, {0x27, ";"}, {0x28, "'"}, {0x29, "`"}, {0x2A, "Shift"},
        {0x2B, "\\"}, {0x2C, "Z"}, {0x2D, "X"}, {0x2E, "C"}, {0x2F, "V"}, {0x30, "B"}, {0x31, "N"}, {0x32, "M"},
        {0x33, ","}, {0x34, "."}, {0x35, "/"}, {0x36, "Shift"}, {0x37, "Pad *"}, {0x38, "Alt"},
        {0x39, "Spacebar"}, {0x3A, "Caps Lock"}, {0x3B, "F1"}, {0x3C, "F2"}, {0x3D, "F3"}, {0x3E, "F4"},
        {0x3F, "F5"}, {0x40, "F6"}, {0x41, "F7"}, {0x42, "F8"}, {0x43, "F9"}, {0x44, "F10"}, {0x45, "Pause"},
        {0x46, "Scroll Lock"}, {0x47, "Pad 7"}, {0x48, "Pad 8"}, {0x49, "Pad 9"}, {0x4A, "Pad -"},
        {0x4B, "Pad 4"}, {0x4C, "Pad 5"}, {0x4D, "Pad 6"}, {0x4E, "Pad +"}, {0x4F, "Pad 1"}, {0x50, "Pad 2"},
        {0x51, "Pad 3"}, {0x52, "Pad 0"}, {0x53, "Pad ."}, {0x57, "F11"}, {0x58, "F12"}, {0x9C, "Pad Enter"},
        {0x9D, "Right Ctrl"}, {0xB5, "Pad /"}, {0xB7, "Print Scrn"}, {0xB8, "Alt"}, {0xC5, "Num Lock"},
        {0xC7, "Home"}, {0xC8, "Up Arrow"}, {0xC9, "Page Up"}, {0xCB, "Left Arrow"}, {0xCD, "Right Arrow"},
        {0xCF, "End"}, {0xD0, "Down Arrow"}, {0xD1, "Page Down"}, {0xD2, "Insert"}, {0xD3, "Delete"}};
    for (const key_text_entry& entry : keys) {
        set.keys[static_cast<std::size_t>(entry.first)] = entry.second;
    }
    // Buttons count from 0 in the code and from 1 for the player: index 0 reads "Button 1" and
    // index 31 "Button 32". The four hat directions follow at 32 to 35.
    for (int i = 0; i < 32; ++i) {
        set.joys[static_cast<std::size_t>(i)] = "Button " + std::to_string(i + 1);
    }
    set.joys[32] = "Hat Back";
    set.joys[33] = "Hat Forward";
    set.joys[34] = "Hat Left";
    set.joys[35] = "Hat Right";
    return set;
}

// The keypad keys 0x47..0x53 in keypad order, named with the prefix; the last
// is the decimal key.
void name_keypad(key_text_set& set, const std::string& prefix, const char* decimal)
{
    // The order follows the scan codes, three digits and then an operator: index 3 lands on 0x4A
    // as "-", index 7 on 0x4E as "+", and index 11 on 0x52 as "0". The keypad's *, / and Enter lie
    // outside this run, so each language lists them among its own entries.
    static const char* const pad[] = {"7", "8", "9", "-", "4", "5", "6", "+", "1", "2", "3", "0"};
    for (std::size_t i = 0; i < array_size(pad); ++i) {
        set.keys[0x47 + i] = prefix + pad[i];
    }
    set.keys[0x53] = prefix + decimal;
}

// English with the language's own entries; the joystick texts are the words
// for button and the hat directions (back, forward, left, right).
key_text_set translated_texts(std::initializer_list<key_text_entry> keys, const std::string& button,
    std::initializer_list<const char*> hat)
{
    // Starting from the full English set means a language lists just the keys that differ. German
    // has no entry for 0x10, for example, and so keeps "Q".
    key_text_set set = english_texts();
    for (const key_text_entry& entry : keys) {
        set.keys[static_cast<std::size_t>(entry.first)] = entry.second;
    }
    for (int i = 0; i < 32; ++i) {
        // The number is joined straight to the word, so the word brings its own space if it wants
        // one: "Knopf " gives "Knopf 1", while "Przyc." gives "Przyc.1".
        set.joys[static_cast<std::size_t>(i)] = button + std::to_string(i + 1);
    }
    // The hat texts go in by position from index 32 with no bounds check, so the list must hold
    // exactly four, in the order back, forward, left, right.
    std::size_t at = 32;
    for (const char* direction : hat) {
        set.joys[at++] = direction;
    }
    return set;
}

// The entries follow the characters of a German keyboard at each scan code, which is why 0x15
// reads "Z" and 0x2C reads "Y", the reverse of English.
key_text_set german_texts()
{
    key_text_set set = translated_texts({{0x0C, "Akzent '"}, {0x0D, "Eszett"}, {0x0E, "Rücktaste"}, {0x15, "Z"},
                                            {0x1A, "Ü"}, {0x1B, "+"}, {0x1C, "Eingabe"}, {0x1D, "Strg Links"},
                                            {0x27, "Ö"}, {0x28, "Ä"}, {0x2B, "#"}, {0x2C, "Y"}, {0x35, "-"},
                                            {0x37, "Num *"}, {0x39, "Leertaste"}, {0x3A, "Hochstell"},
                                            {0x46, "Rollen"}, {0x9C, "Num Eingabe"}, {0x9D, "Strg Rechts"},
                                            {0xB5, "Num /"}, {0xB7, "Druck"}, {0xC7, "Pos 1"}, {0xC8, "Pfeil Hoch"},
                                            {0xC9, "Bild Hoch"}, {0xCB, "Pfeil Links"}, {0xCD, "Pfeil Rechts"},
                                            {0xCF, "Ende"}, {0xD0, "Pfeil Runter"}, {0xD1, "Bild Runter"},
                                            {0xD2, "Einfg"}, {0xD3, "Entf"}},
        "Knopf ", {"Hut Hinten", "Hut Vorne", "Hut Links", "Hut Rechts"});
    // Runs after translated_texts so that it replaces the English "Pad" names; the German decimal
    // key is a comma, giving "Num ,".
    name_keypad(set, "Num ", ",");
    return set;
}

// Both Shift keys read "Maj." here, matching the "Maj.-" prefix that keycode_to_text uses for the
// Shift bit in French.
key_text_set french_texts()
{
    key_text_set set = translated_texts({{0x01, "Échap"}, {0x0E, "Fléche Ret."}, {0x1C, "Entrée"},
                                            {0x1D, "Ctrl Gauche"}, {0x2A, "Maj."}, {0x36, "Maj."},
                                            {0x37, "Pavé *"}, {0x39, "Espace"}, {0x3A, "Verr. Maj."},
                                            {0x46, "Arret defil"}, {0x9C, "Pavé Entr"}, {0x9D, "Ctrl Droite"},
                                            {0xB5, "Pavé /"}, {0xB7, "Impr écran"}, {0xC5, "Verr num"},
                                            {0xC7, "Orig."}, {0xC8, "Fléche Haut"}, {0xC9, "Page Haut"},
                                            {0xCB, "Fléche Gauche"}, {0xCD, "Fléche Droite"}, {0xCF, "Fin"},
                                            {0xD0, "Fléche Bas"}, {0xD1, "Page Bas"}, {0xD2, "Inser"},
                                            {0xD3, "Suppr"}},
        "Bouton ", {"Chapeau Arrière", "Chapeau Avant", "Chapeau Gauche", "Chapeau Droite"});
    name_keypad(set, "Pavé ", ".");
    return set;
}

// Here the two Shift keys get different texts, unlike in the other three languages. Enter, Tab and
// other keys not listed keep their English names.
key_text_set polish_texts()
{
    key_text_set set = translated_texts({{0x1D, "Lewy Ctrl"}, {0x2A, "LShift"}, {0x36, "PShift"}, {0x37, "Num *"},
                                            {0x39, "Spacja"}, {0x3A, "CapsLock"}, {0x46, "Scrlock"},
                                            {0x9C, "Num Enter"}, {0x9D, "Prawy Ctrl"}, {0xB5, "Num /"},
                                            {0xB7, "PrntScr"}, {0xC8, "Kursor Góra"}, {0xCB, "Kursor Lewo"},
                                            {0xCD, "Kursor Prawo"}, {0xD0, "Kursor Dół"}},
        "Przyc.", {"Hat Tył", "Hat Przód", "Hat Lewo", "Hat Prawo"});
    name_keypad(set, "Num ", ".");
    return set;
}

// The interface fonts' 8-bit set: the accented letters the texts use become
// single bytes; everything else is ASCII already.
std::string to_font_bytes(const std::string& utf8)
{
    // One list serves all the languages. A text that gains an accented letter not listed here
    // would pass its UTF-8 bytes through unchanged into the 8-bit set, so the letter needs an
    // entry too.
    static const std::pair<const char*, char> letters[] = {{"ü", '\x81'}, {"Ü", '\x9A'}, {"Ö", '\x99'},
        {"Ä", '\x8E'}, {"É", '\x90'}, {"é", '\x82'}, {"è", '\x8A'}, {"ł", '\xB3'}, {"ó", '\xF3'}};
    std::string out;
    // Has no step of its own: a matched letter moves on by its UTF-8 length, any other byte by
    // one. "Rücktaste" goes in as 10 bytes and comes out as 9, the two bytes of "ü" having become
    // 0x81.
    for (std::size_t i = 0; i < utf8.size();) {
        bool replaced = false;
        for (const auto& letter : letters) {
            const std::size_t length = std::strlen(letter.first);
            if (utf8.compare(i, length, letter.first) == 0) {
                out += letter.second;
                i += length;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += utf8[i++];
        }
    }
    return out;
}

// Converts the strings only; the pointer arrays of the result are still null until point() is
// called on it.
key_text_set font_byte_texts(const key_text_set& utf8)
{
    key_text_set set;
    for (std::size_t i = 0; i < set.keys.size(); ++i) {
        set.keys[i] = to_font_bytes(utf8.keys[i]);
    }
    for (std::size_t i = 0; i < set.joys.size(); ++i) {
        set.joys[i] = to_font_bytes(utf8.joys[i]);
    }
    return set;
}

// Every language twice: [0] in UTF-8, [1] in the fonts' 8-bit set.
using key_text_tables = std::array<std::array<key_text_set, LANG_COUNT>, 2>;

const key_text_tables& key_text_sets()
{
    // A function-local static is built on the first call, so the tables exist even when that call
    // comes from the initialisers of Key_text_table and Joy_button_text_table below.
    static const key_text_tables tables = []() {
        key_text_tables t;
        t[0][LANG_ENGLISH] = english_texts();
        t[0][LANG_GERMAN] = german_texts();
        t[0][LANG_FRENCH] = french_texts();
        t[0][LANG_POLISH] = polish_texts();
        for (int lang = 0; lang < LANG_COUNT; ++lang) {
            // Derived from the UTF-8 sets, so all four of those must be filled first; a text is
            // then corrected in one place for both encodings.
            t[1][static_cast<std::size_t>(lang)] = font_byte_texts(t[0][static_cast<std::size_t>(lang)]);
        }
        // Pointers are taken after both encodings are filled, because assigning to a string can
        // move its characters.
        for (auto& encoding : t) {
            for (key_text_set& set : encoding) {
                set.point();
            }
        }
        return t;
    }();
    return tables;
}

// The UTF-8 copy serves in either text mode, since the English texts are plain ASCII.
const key_text_set& english_set()
{
    return key_text_sets()[0][LANG_ENGLISH];
}

// The buffer must hold a terminated string and be KEY_TEXT_LENGTH bytes long. A text that doesn't
// fit is cut at 39 bytes and still terminated.
void append(char* buffer, const char* text)
{
    const std::size_t used = std::strlen(buffer);
    std::snprintf(buffer + used, KEY_TEXT_LENGTH - used, "%s", text);
}

// Writes the prefixes and then the key's text, so 0x3030 (Alt, Shift and B) becomes "Alt-Shift-B".
// The buffer is the caller's, which lets the current-language and English functions share this
// code without overwriting each other's result.
void build_key_text(char* buffer, int keycode, const char* const* key_texts, const char* shift_word)
{
    buffer[0] = '\0';
    if (keycode < 0) {
        append(buffer, "None");
        return;
    }
    // The mask keeps the table index within 0 to 255 whatever modifier bits are set.
    const int key = keycode & KEY_MASK;
    // Pressing a modifier key can set its own bit, so its prefix is left out: 0x102A reads "Shift"
    // and not "Shift-Shift", while 0x202A still reads "Alt-Shift".
    if ((keycode & KEYMOD_ALT) && key != KEY_LALT && key != KEY_RALT) {
        append(buffer, "Alt-");
    }
    if ((keycode & KEYMOD_SHIFT) && key != KEY_LSHIFT && key != KEY_RSHIFT) {
        append(buffer, shift_word);
    }
    append(buffer, key_texts[key]);
}

} // namespace

// Set during static initialisation, so code that runs before this point in start-up reads null
// here.
const char* const* Key_text_table = english_set().key_pointers.data();
const char* const* Joy_button_text_table = english_set().joy_pointers.data();

void key_name_map_init()
{
    static const std::pair<const char*, int> names[] = {{"KEY_SHIFTED", KEYMOD_SHIFT}, {"KEY_0", KEY_0},
        {"KEY_1", KEY_1}, {"KEY_2", KEY_2}, {"KEY_3", KEY_3}, {"KEY_4", KEY_4}, {"KEY_5", KEY_5}, {"KEY_6", KEY_6},
        {"KEY_7", KEY_7}, {"KEY_8", KEY_8}, {"KEY_9", KEY_9}, {"KEY_A", KEY_A}, {"KEY_B", KEY_B}, {"KEY_C", KEY_C},
        {"KEY_D", KEY_D}, {"KEY_E", KEY_E}, {"KEY_F", KEY_F}, {"KEY_G", KEY_G}, {"KEY_H", KEY_H}, {"KEY_I", KEY_I},
        {"KEY_J", KEY_J}, {"KEY_K", KEY_K}, {"KEY_L", KEY_L}, {"KEY_M", KEY_M}, {"KEY_N", KEY_N}, {"KEY_O", KEY_O},
        {"KEY_P", KEY_P}, {"KEY_Q", KEY_Q}, {"KEY_R", KEY_R}, {"KEY_S", KEY_S}, {"KEY_T", KEY_T}, {"KEY_U", KEY_U},
        {"KEY_V", KEY_V}, {"KEY_W", KEY_W}, {"KEY_X", KEY_X}, {"KEY_Y", KEY_Y}, {"KEY_Z", KEY_Z},
        {"KEY_MINUS", KEY_MINUS}, {"KEY_EQUAL", KEY_EQUAL}, {"KEY_DIVIDE", KEY_DIVIDE}, {"KEY_SLASH", KEY_SLASH},
        {"KEY_SLASH_UK", KEY_NONUS_BACKSLASH}, {"KEY_COMMA", KEY_COMMA}, {"KEY_PERIOD", KEY_PERIOD},
        {"KEY_SEMICOL", KEY_SEMICOL}, {"KEY_LBRACKET", KEY_LBRACKET}, {"KEY_RBRACKET", KEY_RBRACKET},
        {"KEY_RAPOSTRO", KEY_RAPOSTRO}, {"KEY_LAPOSTRO", KEY_LAPOSTRO}, {"KEY_ESC", KEY_ESC},
        {"KEY_ENTER", KEY_ENTER}, {"KEY_BACKSP", KEY_BACKSP}, {"KEY_TAB", KEY_TAB}, {"KEY_SPACEBAR", KEY_SPACEBAR},
        {"KEY_NUMLOCK", KEY_NUMLOCK}, {"KEY_SCROLLOCK", KEY_SCROLLOCK}, {"KEY_CAPSLOCK", KEY_CAPSLOCK},
        {"KEY_LSHIFT", KEY_LSHIFT}, {"KEY_RSHIFT", KEY_RSHIFT}, {"KEY_LALT", KEY_LALT}, {"KEY_RALT", KEY_RALT},
        {"KEY_LCTRL", KEY_LCTRL}, {"KEY_RCTRL", KEY_RCTRL}, {"KEY_F1", KEY_F1}, {"KEY_F2", KEY_F2},
        {"KEY_F3", KEY_F3}, {"KEY_F4", KEY_F4}, {"KEY_F5", KEY_F5}, {"KEY_F6", KEY_F6}, {"KEY_F7", KEY_F7},
        {"KEY_F8", KEY_F8}, {"KEY_F9", KEY_F9}, {"KEY_F10", KEY_F10}, {"KEY_F11", KEY_F11}, {"KEY_F12", KEY_F12},
        {"KEY_PAD0", KEY_PAD0}, {"KEY_PAD1", KEY_PAD1}, {"KEY_PAD2", KEY_PAD2}, {"KEY_PAD3", KEY_PAD3},
        {"KEY_PAD4", KEY_PAD4}, {"KEY_PAD5", KEY_PAD5}, {"KEY_PAD6", KEY_PAD6}, {"KEY_PAD7", KEY_PAD7},
        {"KEY_PAD8", KEY_PAD8}, {"KEY_PAD9", KEY_PAD9}, {"KEY_PADMINUS", KEY_PADMINUS},
        {"KEY_PADPLUS", KEY_PADPLUS}, {"KEY_PADPERIOD", KEY_PADPERIOD}, {"KEY_PADDIVIDE", KEY_PADDIVIDE},
        {"KEY_PADMULTIPLY", KEY_PADMULTIPLY}, {"KEY_PADENTER", KEY_PADENTER}, {"KEY_INSERT", KEY_INSERT},
        {"KEY_HOME", KEY_HOME}, {"KEY_PAGEUP", KEY_PAGEUP}, {"KEY_DELETE", KEY_DELETE}, {"KEY_END", KEY_END},
        {"KEY_PAGEDOWN", KEY_PAGEDOWN}, {"KEY_UP", KEY_UP}, {"KEY_DOWN", KEY_DOWN}, {"KEY_LEFT", KEY_LEFT},
        {"KEY_RIGHT", KEY_RIGHT}, {"KEY_PRINT_SCRN", KEY_PRINT_SCRN}, {"KEY_PAUSE", KEY_PAUSE},
        {"KEY_BREAK", KEY_BREAK}};
    for (const auto& name : names) {
        // The largest value is KEYMOD_SHIFT, 0x1000, which fits in 16 bits. KEYMOD_DEBUG, 0x8000,
        // would not fit as a positive number.
        mKeyNameToCode[name.first] = static_cast<std::int16_t>(name.second);
    }
}

// Pointers read from the old tables stay usable after a switch, because every set is kept; they
// just go on showing the former language.
void key_text_tables_select()
{
    int lang = LANG_ENGLISH;
    if (Lang_is_german) {
        lang = LANG_GERMAN;
    } else if (Lang_is_french) {
        lang = LANG_FRENCH;
    } else if (Lang_is_polish) {
        lang = LANG_POLISH;
    }
    const key_text_set& set = key_text_sets()[unicode_text_mode ? 0 : 1][static_cast<std::size_t>(lang)];
    Key_text_table = set.key_pointers.data();
    Joy_button_text_table = set.joy_pointers.data();
}

const char* keycode_to_text(int keycode)
{
    static char text[KEY_TEXT_LENGTH];
    // The Shift word follows Lang_is_french at the time of the call, while the key texts follow
    // the last key_text_tables_select, so the two agree only if that ran after the language was
    // set.
    build_key_text(text, keycode, Key_text_table, Lang_is_french ? "Maj.-" : "Shift-");
    return text;
}

const char* keycode_to_text_english(int keycode)
{
    static char text[KEY_TEXT_LENGTH];
    build_key_text(text, keycode, english_set().key_pointers.data(), "Shift-");
    return text;
}

const char* last_key_to_text()
{
    // Shares the buffer of keycode_to_text_english, so it overwrites a text obtained from that
    // function earlier. It takes no argument, as keyboard_key_text_fn requires.
    return keycode_to_text_english(keyboard_last_key);
}

// Strips the modifiers, looks the rest up among the English texts, then searches the actions for
// the resulting code. "Alt-Shift-B" gives 0x30 | 0x2000 | 0x1000 = 0x3030. "Shift-Alt-B" gives -1,
// since after Shift the rest, "Alt-B", is no key's text.
int action_index_from_key_text(const char* key)
{
    Assertion(key, "A key text is required");
    if (key == nullptr) {
        return -1;
    }
    int modifiers = 0;
    if (strnicmp_ascii(key, "Alt", 3) == 0) {
        modifiers |= KEYMOD_ALT;
        key += 3;
        if (*key != '\0') {
            ++key; // the separator, whatever it is
        }
    }
    if (strnicmp_ascii(key, "Shift", 5) == 0) {
        // Guards the step of 6 below, which would pass the terminator of a bare "Shift". The
        // result is that neither "Shift" nor "Alt-Shift" names a key here.
        if (key[5] == '\0') {
            return -1;
        }
        modifiers |= KEYMOD_SHIFT;
        key += 6;
    }
    // An empty rest must stop here: it would equal the empty text of scan code 0, which has no
    // key. A bare "Alt" ends this way too.
    if (*key == '\0') {
        return -1;
    }
    const char* const* english = english_set().key_pointers.data();
    int scan_code = -1;
    // The lowest scan code wins where two keys share a text: "Alt-Alt" finds the left Alt key,
    // 0x38, and not 0xB8.
    for (int i = 0; i < NUM_KEYS; ++i) {
        if (stricmp_ascii(key, english[i]) == 0) {
            scan_code = i;
            break;
        }
    }
    if (scan_code < 0) {
        return -1;
    }
    const int code = scan_code | modifiers;
    for (std::size_t action = 0; action < Control_actions.size(); ++action) {
        // Compares the default key and not the current binding, so a written key text goes on
        // naming the same action after the player has rebound it.
        if (!Control_actions[action].disabled && Control_actions[action].key_default == code) {
            return static_cast<int>(action);
        }
    }
    return -1;
}

const char* translate_key_binding_text(const char* key)
{
    // Held in a string: a localised key with both modifiers joined to a long
    // hat name passes the 39 bytes the other key texts keep to.
    static std::string text;
    const int action = action_index_from_key_text(key);
    if (action < 0) {
        return nullptr;
    }
    // Set before the bindings are looked at, so it also names an action that has nothing bound and
    // is described as "None".
    Last_translated_action = action;
    const control_action& item = Control_actions[static_cast<std::size_t>(action)];
    const int k = item.key;
    const int j = item.joy_button;
    // A button number outside the table counts as not bound, which also keeps the index into
    // Joy_button_text_table in range.
    const bool has_joy = j >= 0 && j < JOY_TOTAL_BUTTONS;
    if (k >= 0 && has_joy) {
        // Copied into the string at once, since keycode_to_text reuses its buffer. With English
        // texts, key 0x2030 and button 32 give "Alt-B or Hat Back" when the joining word is
        // untranslated.
        text = keycode_to_text(k);
        text += " ";
        text += XSTR("or", 1638);
        text += " ";
        text += Joy_button_text_table[j];
    } else if (k >= 0) {
        text = keycode_to_text(k);
    } else if (has_joy) {
        text = Joy_button_text_table[j];
    } else {
        text = "None";
    }
    return text.c_str();
}

const char* joy_button_to_text(int button)
{
    if (button < 0 || button >= JOY_TOTAL_BUTTONS) {
        return "";
    }
    // Points at the table's own text, so later calls don't overwrite it, unlike the composed key
    // texts.
    return Joy_button_text_table[button];
}

const char* control_action_text_translated(int action)
{
    if (action < 0 || action >= CCFG_MAX) {
        return "";
    }
    const control_action& item = Control_actions[static_cast<std::size_t>(action)];
    // Any xstr_mode other than 1 gives the stored text as it is. The pointer is into the action's
    // own string, so it holds only while that text is unchanged.
    if (item.xstr_mode != 1) {
        return item.text.c_str();
    }
    // The translation table holds action n's default text under id 507 + n.
    return XSTR(item.text.c_str(), 507 + action);
}
