/*
 * Holds the single renderer: init builds it and hooks its flip into the frame end, and shutdown
 * waits for it before destroying it.
 */
#include "graphics/vulkan/gr_vulkan.h"

#include "graphics/vulkan/VulkanRenderer.h"

#include "graphics/2d.h"

namespace {

std::unique_ptr<graphics::vulkan::VulkanRenderer> Vulkan_renderer;

} // namespace

bool gr_vulkan_init(std::unique_ptr<os::GraphicsOperations>&& graphicsOps)
{
    Vulkan_renderer.reset();
    Vulkan_renderer = std::make_unique<graphics::vulkan::VulkanRenderer>(std::move(graphicsOps));
    if (!Vulkan_renderer->initialize()) {
        Vulkan_renderer.reset();
        return false;
    }
    // Shutdown leaves this hook in place, so the null test makes later frame ends do nothing.
    gr_screen.op_present_frame = []() {
        if (Vulkan_renderer) {
            Vulkan_renderer->flip();
        }
    };
    return true;
}

void gr_vulkan_shutdown()
{
    if (!Vulkan_renderer) {
        return;
    }
    Vulkan_renderer->shutdown();
    Vulkan_renderer.reset();
}
