// One frame in flight of the Vulkan renderer: the semaphores that order
// acquiring, drawing and presenting, the fence that says the GPU is done, and
// the work to run once it is. Render thread only.
#pragma once

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace graphics {
namespace vulkan {

class RenderFrame {
public:
    RenderFrame(vk::Device device, vk::Queue graphicsQueue, vk::Queue presentQueue, vk::SwapchainKHR swapChain);

    // While in flight: waits for the GPU, then runs the finished callbacks in
    // the order they were registered.
    void waitForFinished();
    // The index of the next swapchain image; the frame's image-available
    // semaphore is signalled when it is ready. The frame must not be in flight.
    uint32_t acquireSwapchainImage();
    // Runs once the frame has finished on the GPU.
    void onFrameFinished(std::function<void()> finishedFunction);
    // Submits the command buffers (after the image is available) and presents
    // the acquired image (after they ran). The frame is then in flight.
    void submitAndPresent(const std::vector<vk::CommandBuffer>& cmdBuffers);

    uint32_t swapChainIndex() const { return m_swapChainIdx; }
    bool inFlight() const { return m_inFlight; }

private:
    vk::Device m_device;
    vk::Queue m_graphicsQueue;
    vk::Queue m_presentQueue;
    vk::SwapchainKHR m_swapChain;

    vk::UniqueSemaphore m_imageAvailableSemaphore;
    vk::UniqueSemaphore m_renderingFinishedSemaphore;
    vk::UniqueFence m_frameInFlightFence;

    uint32_t m_swapChainIdx = 0;
    bool m_inFlight = false;
    std::vector<std::function<void()>> m_frameFinishedCallbacks;
};

} // namespace vulkan
} // namespace graphics
