#include "fireball/fireballs.h"

int fireball_type_lookup(const char* name)
{
    (void)name;
    return -1;
}
