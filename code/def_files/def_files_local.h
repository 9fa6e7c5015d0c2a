// The generated table of built-in files (def_files_table.cpp, made at build
// time from files.txt).
#pragma once

#include "def_files/def_files.h"

extern const builtin_file* const Builtin_file_table;
extern const std::size_t Builtin_file_count;
