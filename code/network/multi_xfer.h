// File transfer between the machines of a game in checksummed chunks.
// Main thread only.
#pragma once

// Once per frame: time-outs and the next chunks.
void multi_xfer_frame();
