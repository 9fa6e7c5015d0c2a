#include "network/multi_xfer.h"

// The file transfer fills this.
void multi_xfer_frame() {}

// The file transfer fills this.
void multi_xfer_setup() {}

// The file transfer fills this.
void multi_xfer_clear_all() {}

// The file transfer fills this.
void multi_xfer_restore_default_dir() {}
