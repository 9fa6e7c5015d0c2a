/*
 * Runs one frame's cycle: wait for its previous use, acquire an image, submit, present. The
 * acquire signals one semaphore that the submit waits on, and the submit signals another that the
 * present waits on. The in-flight flag ties the steps together: submitting sets it, and only
 * waitForFinished clears it, after resetting the fence and running the callbacks.
 */
#include "graphics/vulkan/RenderFrame.h"

#include "globalincs/pstypes.h"

#include <limits>
#include <utility>

namespace graphics {
namespace vulkan {

RenderFrame::RenderFrame(vk::Device device, vk::Queue graphicsQueue, vk::Queue presentQueue,
    vk::SwapchainKHR swapChain)
    : m_device(device), m_graphicsQueue(graphicsQueue), m_presentQueue(presentQueue), m_swapChain(swapChain)
{
    const vk::SemaphoreCreateInfo semaphoreInfo;
    m_imageAvailableSemaphore = device.createSemaphoreUnique(semaphoreInfo);
    m_renderingFinishedSemaphore = device.createSemaphoreUnique(semaphoreInfo);
    // Unsignalled: nothing is in flight yet.
    m_frameInFlightFence = device.createFenceUnique(vk::FenceCreateInfo());
}

// Returning early when nothing was submitted matters: the fence would never be signalled and the
// endless wait would hang.
void RenderFrame::waitForFinished()
{
    if (!m_inFlight) {
        return;
    }
    const vk::Result waited =
        m_device.waitForFences(m_frameInFlightFence.get(), VK_TRUE, std::numeric_limits<uint64_t>::max());
    (void)waited; // success: any failure was thrown
    // A fence must be unsignalled when it is handed to the next submit.
    m_device.resetFences(m_frameInFlightFence.get());

    // A callback must not register another one on this frame, since growing the vector would
    // invalidate this loop.
    for (const auto& callback : m_frameFinishedCallbacks) {
        callback();
    }
    m_frameFinishedCallbacks.clear();
    m_inFlight = false;
}

uint32_t RenderFrame::acquireSwapchainImage()
{
    Assertion(!m_inFlight, "Cannot acquire swapchain image when frame is still in flight.");
    const vk::ResultValue<uint32_t> next = m_device.acquireNextImageKHR(m_swapChain,
        std::numeric_limits<uint64_t>::max(), m_imageAvailableSemaphore.get(), vk::Fence());
    m_swapChainIdx = next.value;
    return m_swapChainIdx;
}

void RenderFrame::onFrameFinished(std::function<void()> finishedFunction)
{
    m_frameFinishedCallbacks.push_back(std::move(finishedFunction));
}

void RenderFrame::submitAndPresent(const std::vector<vk::CommandBuffer>& cmdBuffers)
{
    Assertion(!m_inFlight, "Cannot submit a frame for presentation when it is still in flight.");

    const vk::Semaphore waitSemaphores[] = {m_imageAvailableSemaphore.get()};
    // Stages before colour output may run while the image is still being acquired; only writing to
    // it has to wait.
    const vk::PipelineStageFlags waitStages[] = {vk::PipelineStageFlagBits::eColorAttachmentOutput};
    const vk::Semaphore signalSemaphores[] = {m_renderingFinishedSemaphore.get()};

    vk::SubmitInfo submitInfo;
    submitInfo.waitSemaphoreCount = 1;
    submitInfo.pWaitSemaphores = waitSemaphores;
    submitInfo.pWaitDstStageMask = waitStages;
    submitInfo.commandBufferCount = static_cast<uint32_t>(cmdBuffers.size());
    submitInfo.pCommandBuffers = cmdBuffers.data();
    submitInfo.signalSemaphoreCount = 1;
    submitInfo.pSignalSemaphores = signalSemaphores;
    // The fence is signalled when these command buffers complete; it does not cover the present
    // below.
    m_graphicsQueue.submit(submitInfo, m_frameInFlightFence.get());

    vk::PresentInfoKHR presentInfo;
    presentInfo.waitSemaphoreCount = 1;
    presentInfo.pWaitSemaphores = signalSemaphores;
    presentInfo.swapchainCount = 1;
    presentInfo.pSwapchains = &m_swapChain;
    presentInfo.pImageIndices = &m_swapChainIdx;
    // Success and "suboptimal" both present; errors are thrown.
    const vk::Result presented = m_presentQueue.presentKHR(presentInfo);
    (void)presented;

    m_inFlight = true;
}

} // namespace vulkan
} // namespace graphics
