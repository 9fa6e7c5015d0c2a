// Ship and weapon classes a campaign's missions grant for the missions after.
#include "mission/missioncampaign.h"

void campaign_grant_class(int kind, int class_index)
{
    std::vector<int>* list = nullptr;
    if (kind == CAMPAIGN_GRANT_SHIP) {
        list = &Campaign.granted_ships;
    } else if (kind == CAMPAIGN_GRANT_WEAPON) {
        list = &Campaign.granted_weapons;
    }
    if (list == nullptr || class_index < 0) {
        return;
    }
    if (list->size() >= MAX_CAMPAIGN_GRANTS) {
        report_warning(LOCATION, "Campaign grant list is full; class %d not granted", class_index);
        return;
    }
    list->push_back(class_index);
}
