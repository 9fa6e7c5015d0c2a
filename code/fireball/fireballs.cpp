#include "fireball/fireballs.h"

#include "parse/string_utils.h"

#include <algorithm>

fireball_class Fireball_classes[MAX_FIREBALL_TYPES];
int Num_fireball_types = 0;

int fireball_type_lookup(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    const int count = std::min(Num_fireball_types, MAX_FIREBALL_TYPES);
    for (int i = 0; i < count; ++i) {
        if (stricmp_ascii(Fireball_classes[i].unique_id, name) == 0) {
            return i;
        }
    }
    return -1;
}
