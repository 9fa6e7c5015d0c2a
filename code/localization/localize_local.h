// The string tables, shared by the table loader and the translation of texts.
#pragma once

#include "localization/localize.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

// One entry of the XSTR table; has_text is false until a table defines it.
struct lcl_xstr_entry {
    std::string text;
    bool has_text = false;
    int offset_lo = 0;
    int offset_hi = 0;
};

// 32-bit FNV-1a over the id's four bytes, lowest first.
struct lcl_id_hash {
    std::size_t operator()(int id) const noexcept
    {
        std::uint32_t hash = 2166136261u;
        const auto value = static_cast<std::uint32_t>(id);
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (value >> shift) & 0xFFu;
            hash *= 16777619u;
        }
        return hash;
    }
};

using lcl_external_table = std::unordered_map<int, std::string, lcl_id_hash>;

extern std::array<lcl_xstr_entry, XSTR_SIZE> Lcl_xstr_table;
// Texts of the ids found in the tags of data files.
extern lcl_external_table Lcl_ext_table;

// Connects the parser's readers to the translation of texts. Done before main
// and again by lcl_startup, which keeps this module in every program that
// starts localisation.
void lcl_install_parse_services();
