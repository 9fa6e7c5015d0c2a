#include "network/portfwd.h"

// The port mapping fills this.
void portfwd_do_frame() {}

// The port mapping fills this.
void portfwd_close() {}

// The port mapping fills this.
void portfwd_init() {}
