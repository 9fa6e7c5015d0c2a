// The unfinished Vulkan back end: a window, an instance, a device, a
// swapchain, one render pass and one pipeline that draws a single triangle
// from two built-in shaders, and two frames in flight. It draws nothing of the
// engine; each frame end records and presents the triangle. Vulkan errors
// raise the binding's exceptions. Render thread only.
#pragma once

#include "graphics/vulkan/RenderFrame.h"
#include "graphics/vulkan/vulkan_device.h"

#include "osapi/osapi.h"

#include <vulkan/vulkan.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace graphics {
namespace vulkan {

class VulkanRenderer {
public:
    explicit VulkanRenderer(std::unique_ptr<os::GraphicsOperations> graphicsOps);
    // Releases every Vulkan object, then the window, then the window layer.
    ~VulkanRenderer();
    VulkanRenderer(const VulkanRenderer&) = delete;
    VulkanRenderer& operator=(const VulkanRenderer&) = delete;

    // Window, instance, surface, device, swapchain, render pass, pipeline and
    // frames, and the first image. False after a log line naming the step.
    bool initialize();
    // Records, submits and presents one frame, then acquires the next image.
    void flip();
    // Waits until both frames have finished and the device is idle.
    void shutdown();

    // Lets devices of the CPU type through the device check (tests: the
    // software rasteriser is one).
    void setAdmitCpuDevices(bool admit) { m_admitCpuDevices = admit; }

    vk::Extent2D swapChainExtent() const { return m_swapChainExtent; }
    vk::Format swapChainFormat() const { return m_swapChainImageFormat; }
    vk::PresentModeKHR presentMode() const { return m_presentMode; }

private:
    bool initDisplayDevice();
    bool initializeInstance();
    bool initializeSurface();
    bool pickPhysicalDevice(PhysicalDeviceValues& deviceValues);
    bool createLogicalDevice(const PhysicalDeviceValues& deviceValues);
    bool createSwapChain(const PhysicalDeviceValues& deviceValues);
    void createRenderPass();
    void createGraphicsPipeline();
    void createFrameBuffers();
    void createPresentSyncObjects();
    void createCommandPool(const PhysicalDeviceValues& deviceValues);
    vk::UniqueShaderModule loadShader(const char* name);
    void acquireNextSwapChainImage();

    // Declared first: it outlives the window and everything made on it.
    std::unique_ptr<os::GraphicsOperations> m_graphicsOps;
    bool m_admitCpuDevices = false;
    bool m_debugReportEnabled = false;

    vk::UniqueInstance m_vkInstance;
    vk::UniqueDebugReportCallbackEXT m_debugReport;
    vk::UniqueSurfaceKHR m_vkSurface;

    vk::PhysicalDevice m_physicalDevice;
    vk::UniqueDevice m_device;
    vk::Queue m_graphicsQueue;
    vk::Queue m_transferQueue;
    vk::Queue m_presentQueue;

    vk::UniqueSwapchainKHR m_swapChain;
    vk::Format m_swapChainImageFormat = vk::Format::eUndefined;
    vk::Extent2D m_swapChainExtent;
    vk::PresentModeKHR m_presentMode = vk::PresentModeKHR::eFifo;
    std::vector<vk::Image> m_swapChainImages;
    std::vector<vk::UniqueImageView> m_swapChainImageViews;

    vk::UniqueRenderPass m_renderPass;
    vk::UniquePipelineLayout m_pipelineLayout;
    vk::UniquePipeline m_graphicsPipeline;
    std::vector<vk::UniqueFramebuffer> m_swapChainFramebuffers;
    vk::UniqueCommandPool m_graphicsCommandPool;

    static constexpr uint32_t MAX_FRAMES_IN_FLIGHT = 2;
    std::vector<std::unique_ptr<RenderFrame>> m_frames;
    uint32_t m_currentFrame = 0;
    uint32_t m_currentSwapChainImage = 0;
    // Per swapchain image: the frame that used it last, or none.
    std::vector<RenderFrame*> m_swapChainImageRenderImage;
};

} // namespace vulkan
} // namespace graphics
