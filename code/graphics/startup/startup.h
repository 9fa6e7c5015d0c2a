// Graphics start-up and shut-down as the engine runs them: the video mode is
// chosen from the settings, options and switches, the screen record is filled
// and the back end started, then the services every later subsystem needs are
// brought up (bitmaps, window icon, cursor, path renderer, uniform buffers,
// GPU heaps, default colours, gamma). gr_shutdown (graphics/2d.h) undoes it.
// Main thread only.
#pragma once

#include "osapi/osapi.h"

#include <memory>

// The back end takes ownership of the graphics operations. False only when
// the back end cannot start; missing data the start-up needs (the cursor, a
// feature the game data requires, a malformed video setting) is a fatal error.
bool gr_startup(std::unique_ptr<os::GraphicsOperations>&& graphicsOps);

// Sets the game settings' window icon on the main window (warns when it cannot).
void gr_set_window_icon();

// At least 1024 x 600.
bool gr_is_high_resolution(int width, int height);
