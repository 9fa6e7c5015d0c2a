// Tech room data: the intelligence entries read from "species.tbl", their
// lookup by name, and the reset of what the tech room shows to its defaults.
// The tech room screen itself is not part of this program.
#pragma once

#include "globalincs/pstypes.h"

#include <vector>

// intel_entry::flags
constexpr int IIF_IN_TECH_DATABASE = 1 << 0;         // shown in the tech room now
constexpr int IIF_DEFAULT_IN_TECH_DATABASE = 1 << 1; // shown by default

struct intel_entry {
    char name[NAME_LENGTH] = {};
    QRT_string description;
    char anim_filename[NAME_LENGTH] = {};
    int flags = 0;
};

// In file order; names are unique without regard to case.
extern std::vector<intel_entry> Intel_entries;
// Set once "species.tbl" was read without a parse failure.
extern bool Intel_entries_loaded;

// Reads the intelligence entries of "species.tbl" unless they are loaded.
void intel_table_read();

// Index of the entry of that name (without regard to case); -1 none or for a
// null name.
int intel_entry_lookup(const char* name);

// Puts what the tech room shows back to its defaults: every ship class (in
// single and network games), weapon class and intelligence entry is shown
// exactly when it is shown by default.
void tech_database_reset_defaults();
