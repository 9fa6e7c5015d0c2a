#include "menuui/techmenu.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

std::vector<intel_entry> Intel_entries;
bool Intel_entries_loaded = false;

void intel_table_read()
{
    if (Intel_entries_loaded) {
        return;
    }

    try {
        read_text_file("species.tbl", CF_TYPE_TABLES);
        reset_parse_position();

        while (accept_token("$Entry:")) {
            intel_entry entry;

            require_token("$Name:");
            stuff_string(entry.name, F_NAME, NAME_LENGTH);
            require_token("$Anim:");
            stuff_string(entry.anim_filename, F_NAME, NAME_LENGTH);

            require_token("$AlwaysInTechRoom:");
            int always = 0;
            read_int_token(&always);
            entry.flags = always != 0 ? (IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE) : 0;

            require_token("$Description:");
            stuff_string(entry.description, F_MULTITEXT);

            if (intel_entry_lookup(entry.name) < 0) {
                Intel_entries.push_back(std::move(entry));
            } else {
                report_parse_problem(0, "Duplicate entry %s in species.tbl!", entry.name);
            }
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", "species.tbl", e.what());
        return;
    }

    Intel_entries_loaded = true;
}

int intel_entry_lookup(const char* name)
{
    return find_index_by_name(Intel_entries, name, [](const intel_entry& entry) { return entry.name; });
}

void tech_database_reset_defaults()
{
    for (ship_info& sip : Ship_info) {
        sip.flags.set(Ship::Class_Flags::In_tech_database, sip.flags[Ship::Class_Flags::Default_in_tech_database]);
        sip.flags.set(
            Ship::Class_Flags::In_tech_database_m, sip.flags[Ship::Class_Flags::Default_in_tech_database_m]);
    }
    for (weapon_info& wi : Weapon_info) {
        wi.wi_flags.set(Weapon::Info_Flags::In_tech_database, wi.wi_flags[Weapon::Info_Flags::Default_in_tech_database]);
    }
    for (intel_entry& entry : Intel_entries) {
        if (entry.flags & IIF_DEFAULT_IN_TECH_DATABASE) {
            entry.flags |= IIF_IN_TECH_DATABASE;
        } else {
            entry.flags &= ~IIF_IN_TECH_DATABASE;
        }
    }
}
