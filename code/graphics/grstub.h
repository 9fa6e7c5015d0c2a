// Stub back ends: every graphics operation is present, draws nothing and
// returns a harmless value, so loaders and game logic run without rendering.
#pragma once

// Stub filler 1, for the screen mode GR_STUB: forces a 640x480 surface, sets
// the colour channels of the screen and texture pixel formats to the 32-bit
// layout and fills the operation table. Always succeeds.
bool gr_stub_backend_init();

// Stub filler 2, for the unfinished Vulkan mode: fills every operation but
// op_present_frame, which its caller installs. Touches no field.
void gr_stub_backend_fill();
