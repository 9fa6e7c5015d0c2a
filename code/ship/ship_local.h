// What the ship module's sources share and no other module uses.
#pragma once

#include "ship/ship_flags.h"

#include "parse/string_utils.h"

// Explosion animations a ship type or class may list.
constexpr int MAX_EXPLOSION_ANIMATIONS = 32;

// A class flag with its "$Flags:" words and its target priority group word;
// null where the flag has no such word.
struct ship_class_flag_name {
    Ship::Class_Flags flag;
    const char* flags_name;
    const char* flags_alt_name;
    const char* priority_name;
};
extern const ship_class_flag_name Ship_class_flag_names[];
extern const int Num_ship_class_flag_names;

// The class flag whose target priority group word is name (without regard to
// case), or null.
const ship_class_flag_name* ship_class_priority_flag_find(const char* name);

// Empties the engine wash and wing formation tables.
void ship_tables_reset();

// Index of the first record whose name is name (without regard to case), -1
// none or for a null name.
template <typename Records>
int ship_name_index(const Records& records, const char* name)
{
    return find_index_by_name(records, name, [](const auto& record) { return record.name; });
}
