#include "network/multi_campaign.h"

#include "network/multi.h"
#include "network/multi_local.h"

int Multi_campaign_advances = 0;

// The networked campaign fills this; until then the campaign's name is kept
// and the game is marked as playing a campaign.
void multi_campaign_begin(const char* filename)
{
    multi_copy_text(Netgame.campaign_name, sizeof(Netgame.campaign_name), filename);
    Netgame.campaign_mode = 1;
    Game_mode |= GM_CAMPAIGN_MODE;
}

// The networked campaign fills this.
void multi_campaign_advance()
{
    ++Multi_campaign_advances;
}
