#include "network/multi_level.h"

#include "network/stand_gui.h"

// The standalone server's set-up fills the rest of this: the log line, the
// removal of the others and the fresh start.
void standalone_server_reset()
{
    standalone_reset_window();
}

// The level set-up fills this.
void multi_update_valid_missions() {}
