// Start and stop of the unfinished Vulkan back end for graphics start-up,
// which registers them for the screen mode GR_VULKAN. Render thread only.
#pragma once

#include "osapi/osapi.h"

#include <memory>

// Creates the renderer (replacing an earlier one) and initialises it; on
// success the frame end presents through it. A renderer that fails is
// destroyed again.
bool gr_vulkan_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps);
// Waits for the GPU and destroys the renderer.
void gr_vulkan_shutdown();
