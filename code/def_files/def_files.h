// Data files compiled into the program (default tables, shader sources, icons,
// scripts), so that it runs even when the game data lacks them. The file layer
// lists them as a memory root below every data folder; table readers also look
// them up directly as a fallback.
#pragma once

#include <cstddef>
#include <vector>

// One built-in file. The texts and bytes are static; records are cheap copies.
struct builtin_file {
    // Path-type directory the file belongs to, spelled as in the path-type
    // table ("data\\tables"), or empty for a file reached only by name.
    const char* path_type_directory = "";
    const char* filename = nullptr;
    // Not terminated: size bytes, or none for the empty record.
    const unsigned char* contents = nullptr;
    std::size_t size = 0;
};

// The built-in file of that name (compared without case). A name that is not
// built in is a programming error: reported as fatal, and the empty record is
// returned if the report returns.
builtin_file builtin_file_lookup(const char* filename);

// Every built-in file, in table order.
const std::vector<builtin_file>& builtin_file_list();
