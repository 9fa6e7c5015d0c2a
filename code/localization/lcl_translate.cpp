/*
 * Rewrites ship labels, target names and weapon names in place, in the buffer the caller passes
 * in. The public functions pick their path from the Lang_is_ flags, look for a match in the
 * constant tables below or in the XSTR table, and hand the chosen word to lcl_store_name, through
 * which all writes to the buffer go. Tables are scanned from the top and the first match ends the
 * search, so row order matters. A text that matches nothing stays as it was.
 */
#include "localization/localize.h"

#include "parse/string_utils.h"

#include <cstring>
#include <string>

namespace {

// Writes text into a name buffer of NAME_LENGTH bytes, cut to fit.
void lcl_store_name(char* buffer, const std::string& text)
{
    // Keeps one byte back for the terminator, so a text of NAME_LENGTH characters or more loses
    // its end.
    const std::size_t n = text.size() < static_cast<std::size_t>(NAME_LENGTH - 1) ? text.size()
                                                                                   : static_cast<std::size_t>(NAME_LENGTH - 1);
    std::memmove(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The kinds of ship subsystem that labels are translated by: the English words
// that identify a kind (any of them, without regard to case) and the kind's
// word in German, French and Polish.
struct lcl_subsystem_words {
    // A kind with a single word leaves the second slot null; the search tests for that before
    // using it.
    const char* english[2];
    const char* german;
    const char* french;
    const char* polish;
};

// Row order decides when a label holds words of two kinds: "engine turret" matches the engine row
// first and becomes "Antrieb" in German.
const lcl_subsystem_words Lcl_subsystem_words[] = {
    {{"communication", nullptr}, "Kommunikation", "Communication", "Komunikacja"},
    {{"weapons", nullptr}, "Waffen", "Armes", "Uzbrojenie"},
    {{"engine", nullptr}, "Antrieb", "Moteur", "Silnik"},
    {{"sensors", nullptr}, "Sensoren", "Capteurs", "Czujniki"},
    {{"navigation", nullptr}, "Navigation", "Navigation", "Nawigacja"},
    {{"fighter bay", nullptr}, "Hangar", "Hangar", "Hangar"},
    {{"missile launcher", nullptr}, "Raketenwerfer", "Lance-missiles", "Wyrzutnia rakiet"},
    {{"laser", "turret"}, "Turm", "Tourelle", "Wiezyczka"},
    {{"command tower", "bridge"}, "Kommandostand", "Passerelle", "Mostek"},
    {{"barracks", nullptr}, "Kaserne", "Quartiers", "Koszary"},
    {{"reactor", nullptr}, "Reaktor", "Centrale", "Reaktor"},
    {{"radar dish", nullptr}, "Radarantenne", "Antenne radar", "Antena radaru"},
    {{"gas collector", nullptr}, "Gassammler", "Collecteur", "Zbieracz gazu"},
};

// Target names: names holding a generic word become the word's translation
// followed by what follows the word; a few names are replaced whole.
struct lcl_name_rewrite {
    const char* english;
    const char* translated;
};

// Matched with regard to case, anywhere in the name; the whole-name table that follows is tried
// only when no word here is found.
const lcl_name_rewrite Lcl_target_words_german[] = {
    {"Cargo", "Fracht"},
    {"Container", "Behaelter"},
    {"Escape Pod", "Rettungskapsel"},
    {"Navbuoy", "Navboje"},
    {"Sentry Gun", "Wachgeschuetz"},
};
const lcl_name_rewrite Lcl_target_names_german[] = {
    {"Jump Node", "Sprungknoten"},
    {"Asteroid", "Asteroid"},
    {"Debris", "Truemmer"},
};
const lcl_name_rewrite Lcl_target_words_polish[] = {
    {"Cargo", "Ladunek"},
    {"Container", "Kontener"},
    {"Escape Pod", "Kapsula ratunkowa"},
    {"Navbuoy", "Boja"},
    {"Sentry Gun", "Dzialko"},
};
const lcl_name_rewrite Lcl_target_names_polish[] = {
    {"Jump Node", "Wezel skokowy"},
    {"Asteroid", "Asteroida"},
    {"Debris", "Szczatki"},
};
const lcl_name_rewrite Lcl_weapon_names_german[] = {
    {"Pulse Laser", "Pulslaser"},
    {"Mass Driver", "Massebeschleuniger"},
    {"Flak Cannon", "Flakgeschuetz"},
    {"Heat Seeker", "Waermesucher"},
};

// The array sizes are deduced, so a table can gain rows without a change here.
template <std::size_t W, std::size_t N>
void lcl_rewrite_target_name(char* name, const lcl_name_rewrite (&words)[W], const lcl_name_rewrite (&names)[N])
{
    for (const auto& word : words) {
        if (const char* found = std::strstr(name, word.english)) {
            // The new name is built in a string of its own before the write, because found points
            // into name. "Cargo Container 5" becomes "Fracht Container 5" in German: only the
            // first matching row is applied.
            lcl_store_name(name, std::string(word.translated) + (found + std::strlen(word.english)));
            return;
        }
    }
    for (const auto& whole : names) {
        // The name must match in full, so "Debris 2" is left alone.
        if (std::strcmp(name, whole.english) == 0) {
            lcl_store_name(name, whole.translated);
            return;
        }
    }
}

} // namespace

void translate_subsystem_label(char* label)
{
    if (!Lang_is_german && !Lang_is_french && !Lang_is_polish) {
        // With another language selected these lookups can return its words, so the label is
        // searched for the table's wording and replaced by the table's short form.
        const char* communication = XSTR("communication", 333);
        const char* navigation = XSTR("navigation", 335);
        if (std::strstr(label, communication) != nullptr) {
            lcl_store_name(label, XSTR("comm", 334));
        } else if (std::strstr(label, navigation) != nullptr) {
            lcl_store_name(label, XSTR("nav", 336));
        } else if (std::strstr(label, "gas collector") != nullptr) {
            lcl_store_name(label, "collector");
        }
        return;
    }

    for (const auto& kind : Lcl_subsystem_words) {
        for (const char* word : kind.english) {
            if (word != nullptr && find_substring_nocase(label, word) != nullptr) {
                // The early return above leaves Polish as the only flag that can be set once
                // German and French are ruled out.
                lcl_store_name(label, Lang_is_german ? kind.german : (Lang_is_french ? kind.french : kind.polish));
                return;
            }
        }
    }
}

void translate_target_name_german(char* name)
{
    if (Lang_is_german) {
        lcl_rewrite_target_name(name, Lcl_target_words_german, Lcl_target_names_german);
    }
}

void translate_target_name_polish(char* name)
{
    if (Lang_is_polish) {
        lcl_rewrite_target_name(name, Lcl_target_words_polish, Lcl_target_names_polish);
    }
}

void translate_weapon_name_german(char* name)
{
    if (!Lang_is_german) {
        return;
    }
    for (const auto& weapon : Lcl_weapon_names_german) {
        // Compares the full name with regard to case: "Pulse Laser" becomes "Pulslaser", while
        // "Pulse Laser 2" stays.
        if (std::strcmp(name, weapon.english) == 0) {
            lcl_store_name(name, weapon.translated);
            return;
        }
    }
}
