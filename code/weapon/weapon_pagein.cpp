#include "weapon/weapon.h"

bool weapon_page_in_class(int weapon_type)
{
    if (weapon_type < 0 || weapon_type >= weapon_info_size()) {
        return false;
    }
    weapon_mark_used(weapon_type);
    return true;
}
