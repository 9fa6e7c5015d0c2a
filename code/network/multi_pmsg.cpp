#include "network/multi_pmsg.h"

// The squadmate messages fill this.
void multi_msg_process() {}

// The squadmate messages fill this.
void multi_msg_display(const char* /*text*/, int /*player_index*/) {}

// The squadmate messages fill these.
void multi_msg_key_down(int /*mode*/) {}

int multi_msg_get_mode()
{
    return -1;
}

bool multi_msg_voice_wanted()
{
    return false;
}
