#include "network/multi_level.h"

// The standalone server's set-up fills this.
void standalone_server_reset() {}
