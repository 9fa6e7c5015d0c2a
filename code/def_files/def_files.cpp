/*
 * Finds built-in files by a linear search over a list copied once from the generated table; the
 * first match in table order wins.
 */
#include "def_files/def_files.h"

#include "def_files/def_files_local.h"

#include "globalincs/pstypes.h"

#include <strings.h>

builtin_file builtin_file_lookup(const char* filename)
{
    if (filename != nullptr) {
        for (const builtin_file& file : builtin_file_list()) {
            if (strcasecmp(file.filename, filename) == 0) {
                return file;
            }
        }
    }

    report_error(LOCATION, "Default table '%s' missing from executable - contact a coder.",
                 filename != nullptr ? filename : "");
    return builtin_file{"", nullptr, nullptr, 0};
}

const std::vector<builtin_file>& builtin_file_list()
{
    // Built on the first call and never changed afterwards, so the returned reference stays valid
    // between calls.
    static const std::vector<builtin_file> list(Builtin_file_table, Builtin_file_table + Builtin_file_count);
    return list;
}
