// Ship and weapon classes a campaign's missions grant for the missions after.
#include "mission/missioncampaign.h"

void campaign_grant(int kind, int class_index)
{
    std::vector<int>* list = nullptr;
    if (kind == CAMPAIGN_GRANT_SHIP) {
        list = &Campaign.granted_ships;
    } else if (kind == CAMPAIGN_GRANT_WEAPON) {
        list = &Campaign.granted_weapons;
    } else {
        Int3();
        return;
    }
    // A repeating event may grant the same class every frame; the list keeps
    // the repeats but never outgrows its limit.
    if (list->size() >= MAX_CAMPAIGN_GRANTS) {
        log_printf("Campaign: the mission has granted %d %s classes already; class %d is not granted\n",
            static_cast<int>(MAX_CAMPAIGN_GRANTS), kind == CAMPAIGN_GRANT_SHIP ? "ship" : "weapon", class_index);
        return;
    }
    list->push_back(class_index);
}
