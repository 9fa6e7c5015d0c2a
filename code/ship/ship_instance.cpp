#include "ship/ship_instance.h"

#include "mission/missionwings.h"

ship Ships[MAX_SHIPS];
ship_obj Ship_obj_list;

namespace {

struct ship_obj_list_init {
    ship_obj_list_init()
    {
        Ship_obj_list.next = &Ship_obj_list;
        Ship_obj_list.prev = &Ship_obj_list;
    }
} Ship_obj_list_inited;

} // namespace

void ships_reset_for_mission()
{
    for (auto& shipp : Ships) {
        shipp = ship();
    }
    Num_wings = 0;
    for (auto& wingp : Wings) {
        wingp.name[0] = '\0';
    }
}

void ship_subsys_list_append(ship* shipp, ship_subsys* sub)
{
    ship_subsys* head = &shipp->subsys_list;
    sub->prev = head->prev;
    sub->next = head;
    head->prev->next = sub;
    head->prev = sub;
}

void ship_subsys_list_clear(ship* shipp)
{
    shipp->subsys_list.next = &shipp->subsys_list;
    shipp->subsys_list.prev = &shipp->subsys_list;
}

void ship_obj_list_append(ship_obj* node)
{
    node->prev = Ship_obj_list.prev;
    node->next = &Ship_obj_list;
    Ship_obj_list.prev->next = node;
    Ship_obj_list.prev = node;
}

void ship_obj_list_remove(ship_obj* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
}
