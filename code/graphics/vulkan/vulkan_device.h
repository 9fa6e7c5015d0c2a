// What the Vulkan renderer learns about each physical device, and the choices
// it makes from that alone: the score, the queue families, whether the device
// suits, and the surface format, present mode, image count and extent of the
// swapchain. No call here reaches Vulkan, so the choices are tested on
// gathered records.
#pragma once

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace graphics {
namespace vulkan {

struct QueueIndex {
    bool initialized = false;
    uint32_t index = 0;
};

struct PhysicalDeviceValues {
    vk::PhysicalDevice device;
    vk::PhysicalDeviceProperties properties;
    vk::PhysicalDeviceFeatures features;
    std::vector<vk::ExtensionProperties> extensions;
    std::vector<vk::QueueFamilyProperties> queueProperties;
    // Per queue family: it can present to the window's surface.
    std::vector<bool> queueCanPresent;

    vk::SurfaceCapabilitiesKHR surfaceCapabilities;
    std::vector<vk::SurfaceFormatKHR> surfaceFormats;
    std::vector<vk::PresentModeKHR> presentModes;

    QueueIndex graphicsQueueIndex;
    QueueIndex transferQueueIndex;
    QueueIndex presentQueueIndex;
};

// The device extensions the renderer cannot do without.
extern const std::vector<const char*> RequiredDeviceExtensions;

// "DiscreteGpu", "Cpu", ...; "invalid" for unknown values.
const char* device_type_name(vk::PhysicalDeviceType type);
// Discrete 2000, integrated 1000, virtual 0, anything else -1000.
int device_score(const PhysicalDeviceValues& values);

// Graphics: the first family with graphics. Transfer: the first with
// transfer, replaced by any later one with transfer but no graphics. Present:
// the first that can present.
void find_queue_families(PhysicalDeviceValues& values);

// Finds the queue families, then the first reason the device does not suit
// as the log line that names it, or an empty text when it suits. Only
// integrated, discrete and virtual GPUs suit, and CPU devices when admit_cpu
// is set.
std::string device_rejection(PhysicalDeviceValues& values, bool admit_cpu);

// The suitable device with the highest score (the first of equal ones), or -1
// when none suits; each unsuitable device's log line is appended to
// rejections.
int select_device(std::vector<PhysicalDeviceValues>& candidates, bool admit_cpu,
    std::vector<std::string>& rejections);

// B8G8R8A8 sRGB with the sRGB non-linear colour space, else the first one.
vk::SurfaceFormatKHR choose_surface_format(const std::vector<vk::SurfaceFormatKHR>& formats);
// Vsync: mailbox when offered; without: immediate when offered; else FIFO.
vk::PresentModeKHR choose_present_mode(const std::vector<vk::PresentModeKHR>& modes, bool vsync);
// One more than the minimum, capped by the maximum when there is one.
uint32_t choose_image_count(const vk::SurfaceCapabilitiesKHR& capabilities);
// The surface's extent, or the screen's size clamped to what the surface
// allows when the surface has none.
vk::Extent2D choose_extent(const vk::SurfaceCapabilitiesKHR& capabilities, uint32_t width, uint32_t height);

// "major.minor.patch" of a Vulkan version number.
std::string version_text(uint32_t version);

} // namespace vulkan
} // namespace graphics
