#include "ai/ai.h"

#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

int All_teams_attack_mode = 0;
ai_info Ai_info[MAX_AI_INFO];
int Player_ai_control = 0;

void ai_object_init(object* objp, int ai_index)
{
    ai_info* aip = &Ai_info[ai_index];
    const int shipnum = aip->shipnum;
    *aip = ai_info();
    aip->shipnum = shipnum;
    aip->objnum = OBJ_INDEX(objp);
}

void ai_goals_clear_all(ai_info* aip)
{
    for (ai_goal& goal : aip->goals) {
        goal = ai_goal();
    }
    aip->active_goal = -1;
}

void ai_object_setup(object* objp)
{
    if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    const ship& shipr = Ships[objp->instance];
    if (shipr.ai_index < 0 || shipr.ai_index >= MAX_AI_INFO) {
        return;
    }
    ai_info* aip = &Ai_info[shipr.ai_index];
    if (shipr.ship_info_index >= 0 && shipr.ship_info_index < ship_info_size()) {
        aip->ai_class = Ship_info[shipr.ship_info_index].ai_class;
    }
    ai_goals_clear_all(aip);
}
