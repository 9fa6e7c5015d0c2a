#include "network/multi_xfer.h"

// The file transfer fills this.
void multi_xfer_frame() {}
