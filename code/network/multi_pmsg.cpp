#include "network/multi_pmsg.h"

// The squadmate messages fill this.
void multi_msg_process() {}

// The squadmate messages fill this.
void multi_msg_display(const char* /*text*/, int /*player_index*/) {}
