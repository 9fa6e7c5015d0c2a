/*
 * Lists the files that match a pattern and passes each full name to the caller's reader, one after
 * another, with Parsing_modular_table raised meanwhile.
 */
#include "parse/parselo_modular.h"

#include "globalincs/pstypes.h"

#include <cstring>
#include <string>
#include <vector>

bool Parsing_modular_table = false;

int parse_modular_table(const char* name_check, void (*parse_callback)(const char* filename), int path_type,
    int sort_type)
{
    if (name_check == nullptr || parse_callback == nullptr || name_check[0] != '*') {
        report_error(LOCATION, "parse_modular_table() called with invalid arguments; get a coder!\n");
        return 0;
    }

    std::vector<std::string> names;
    cf_get_file_list(names, path_type, name_check, sort_type, nullptr, CF_LOCATION_ANY);

    // The listed names get the pattern's extension appended: for "*-shp.tbm" it is ".tbm", so
    // "abc-shp" becomes "abc-shp.tbm".
    const char* dot = std::strrchr(name_check, '.');
    const std::string extension = dot != nullptr ? dot : "";

    // Cleared again even when a reader lets an exception through.
    struct modular_flag_guard {
        // A plain bool, not a counter: a nested call would clear it for the outer one.
        modular_flag_guard() { Parsing_modular_table = true; }
        ~modular_flag_guard() { Parsing_modular_table = false; }
    } guard;

    for (const std::string& name : names) {
        const std::string full_name = name + extension;
        log_printf("TBM  =>  Starting parse of '%s' ...\n", full_name.c_str());
        parse_callback(full_name.c_str());
    }
    return static_cast<int>(names.size());
}
