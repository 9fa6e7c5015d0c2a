#include "menuui/medals.h"

#include "parse/string_utils.h"

std::vector<medal_record> Medals;
std::vector<rank_record> Ranks;

int medal_lookup(const char* name)
{
    return find_index_by_name(Medals, name, [](const medal_record& medal) { return medal.name; });
}
