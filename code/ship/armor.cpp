#include "ship/armor.h"

#include "parse/string_utils.h"

#include <string>

std::vector<QRT_string> Damage_type_names;

int damage_type_lookup(const char* name)
{
    return find_index_by_name(Damage_type_names, name, [](const QRT_string& type) { return type.c_str(); });
}

int damage_type_add(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    std::string stored = name;
    if (stored.size() >= static_cast<std::size_t>(NAME_LENGTH)) {
        stored.resize(NAME_LENGTH - 1);
        report_warning(LOCATION, "Damage type name '%s' is too long and has been truncated to '%s'", name,
            stored.c_str());
    }
    const int existing = damage_type_lookup(stored.c_str());
    if (existing >= 0) {
        return existing;
    }
    Damage_type_names.push_back(stored);
    return static_cast<int>(Damage_type_names.size()) - 1;
}
