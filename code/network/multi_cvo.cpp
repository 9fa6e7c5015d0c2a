#include "network/multi_cvo.h"

#include "network/multi_log.h"

// The lobby's channel list fills this; until then no channel is known.
void multi_cvo_channel_count_reply(const char* name, int /*count*/)
{
    multi_log_printf("CVO : unable to locate channel when trying to update count for %s", name != nullptr ? name : "");
}
