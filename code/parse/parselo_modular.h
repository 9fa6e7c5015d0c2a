// Modular tables: every data table may be extended by files of the tables
// folder named like "*-shp.tbm" beside "ships.tbl". A table reader reads its
// main file, then hands its per-file reader to parse_modular_table.
#pragma once

#include "cfile/cfile.h"

// True only while parse_modular_table hands files to a reader, so table
// readers can treat entries of modular tables differently.
extern bool Parsing_modular_table;

// Calls the reader with the full name of every file matching the pattern
// ("*-shp.tbm"; it must begin with '*') in every root, in the reverse of the
// order in which the file lister found them with the default sort. The reader
// reads the file itself and catches its own parse exceptions. Returns the
// number of files found.
int parse_modular_table(const char* name_check, void (*parse_callback)(const char* filename),
    int path_type = CF_TYPE_TABLES, int sort_type = CF_SORT_REVERSE);
