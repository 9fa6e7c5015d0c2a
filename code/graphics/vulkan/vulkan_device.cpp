/*
 * Judges gathered device records and picks swapchain settings using plain data alone.
 * select_device runs device_rejection on each candidate, which also fills in the record's queue
 * family indexes, and ranks those that pass by device_score. The choose functions then work on the
 * lists and capabilities of a record; choose_surface_format relies on the rejection of devices
 * without formats.
 */
#include "graphics/vulkan/vulkan_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace graphics {
namespace vulkan {

const std::vector<const char*> RequiredDeviceExtensions = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};

const char* device_type_name(vk::PhysicalDeviceType type)
{
    switch (type) {
    case vk::PhysicalDeviceType::eOther:
        return "Other";
    case vk::PhysicalDeviceType::eIntegratedGpu:
        return "IntegratedGpu";
    case vk::PhysicalDeviceType::eDiscreteGpu:
        return "DiscreteGpu";
    case vk::PhysicalDeviceType::eVirtualGpu:
        return "VirtualGpu";
    case vk::PhysicalDeviceType::eCpu:
        return "Cpu";
    default:
        return "invalid";
    }
}

// Only the order of the scores matters. A CPU device that was admitted lands in the default case,
// so any real or virtual GPU beats it.
int device_score(const PhysicalDeviceValues& values)
{
    switch (values.properties.deviceType) {
    case vk::PhysicalDeviceType::eDiscreteGpu:
        return 2000;
    case vk::PhysicalDeviceType::eIntegratedGpu:
        return 1000;
    case vk::PhysicalDeviceType::eVirtualGpu:
        return 0;
    default:
        return -1000;
    }
}

void find_queue_families(PhysicalDeviceValues& values)
{
    // Clears results of an earlier call, since the tests below treat a set index as already found.
    values.graphicsQueueIndex = QueueIndex();
    values.transferQueueIndex = QueueIndex();
    values.presentQueueIndex = QueueIndex();

    for (uint32_t i = 0; i < values.queueProperties.size(); ++i) {
        const vk::QueueFlags flags = values.queueProperties[i].queueFlags;
        const bool graphics = static_cast<bool>(flags & vk::QueueFlagBits::eGraphics);
        const bool transfer = static_cast<bool>(flags & vk::QueueFlagBits::eTransfer);

        if (!values.graphicsQueueIndex.initialized && graphics) {
            values.graphicsQueueIndex = {true, i};
        }
        // A family for transfers alone is preferred: it may run beside drawing.
        if (transfer && (!values.transferQueueIndex.initialized || !graphics)) {
            values.transferQueueIndex = {true, i};
        }
        // A family without an entry in queueCanPresent counts as unable to present, which also
        // keeps the index in range.
        if (!values.presentQueueIndex.initialized && i < values.queueCanPresent.size() &&
            values.queueCanPresent[i]) {
            values.presentQueueIndex = {true, i};
        }
    }
}

namespace {

std::string device_reason(const PhysicalDeviceValues& values, const char* why)
{
    // snprintf cuts an overlong line to fit, and the return copies the buffer into a string.
    char line[512];
    std::snprintf(line, sizeof(line), "Rejecting %s (%d) because %s.\n", values.properties.deviceName.data(),
        static_cast<int>(values.properties.deviceID), why);
    return line;
}

} // namespace

std::string device_rejection(PhysicalDeviceValues& values, bool admit_cpu)
{
    const vk::PhysicalDeviceType type = values.properties.deviceType;
    const bool suitable_type = type == vk::PhysicalDeviceType::eIntegratedGpu ||
                               type == vk::PhysicalDeviceType::eDiscreteGpu ||
                               type == vk::PhysicalDeviceType::eVirtualGpu ||
                               (admit_cpu && type == vk::PhysicalDeviceType::eCpu);
    // Returning here leaves the queue indexes untouched; every later rejection happens after they
    // were searched for.
    if (!suitable_type) {
        return device_reason(values, "the device type is unsuitable");
    }

    find_queue_families(values);
    if (!values.graphicsQueueIndex.initialized) {
        return device_reason(values, "the device does not have a graphics queue");
    }
    if (!values.transferQueueIndex.initialized) {
        return device_reason(values, "the device does not have a transfer queue");
    }
    if (!values.presentQueueIndex.initialized) {
        return device_reason(values, "the device does not have a presentation queue");
    }

    for (const char* required : RequiredDeviceExtensions) {
        const bool found = std::any_of(values.extensions.begin(), values.extensions.end(),
            [required](const vk::ExtensionProperties& ext) {
                // Compares the characters, because the two names are separate arrays with
                // different addresses.
                return std::strcmp(ext.extensionName.data(), required) == 0;
            });
        if (!found) {
            return device_reason(values, "the device does not support our required extensions");
        }
    }

    if (values.surfaceFormats.empty() || values.presentModes.empty()) {
        return device_reason(values, "the device swap chain was not compatible");
    }
    return {};
}

int select_device(std::vector<PhysicalDeviceValues>& candidates, bool admit_cpu,
    std::vector<std::string>& rejections)
{
    int best = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        std::string rejection = device_rejection(candidates[i], admit_cpu);
        if (!rejection.empty()) {
            rejections.push_back(std::move(rejection));
        } else if (best < 0 || device_score(candidates[i]) > device_score(candidates[static_cast<size_t>(best)])) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

vk::SurfaceFormatKHR choose_surface_format(const std::vector<vk::SurfaceFormatKHR>& formats)
{
    for (const vk::SurfaceFormatKHR& format : formats) {
        if (format.format == vk::Format::eB8G8R8A8Srgb && format.colorSpace == vk::ColorSpaceKHR::eSrgbNonlinear) {
            return format;
        }
    }
    // Needs a non-empty list, as front() on an empty vector is undefined.
    return formats.front();
}

vk::PresentModeKHR choose_present_mode(const std::vector<vk::PresentModeKHR>& modes, bool vsync)
{
    const vk::PresentModeKHR wanted = vsync ? vk::PresentModeKHR::eMailbox : vk::PresentModeKHR::eImmediate;
    // FIFO is returned without a look at the list because Vulkan requires every surface to support
    // it. With vsync and only immediate and FIFO offered, the result is FIFO.
    return std::find(modes.begin(), modes.end(), wanted) != modes.end() ? wanted : vk::PresentModeKHR::eFifo;
}

uint32_t choose_image_count(const vk::SurfaceCapabilitiesKHR& capabilities)
{
    // The extra image makes it less likely that acquiring waits on the driver. Minimum 2 with
    // maximum 0 gives 3; minimum 2 with maximum 2 gives 2.
    uint32_t count = capabilities.minImageCount + 1;
    // A maximum of 0 means there is none.
    if (capabilities.maxImageCount > 0 && count > capabilities.maxImageCount) {
        count = capabilities.maxImageCount;
    }
    return count;
}

vk::Extent2D choose_extent(const vk::SurfaceCapabilitiesKHR& capabilities, uint32_t width, uint32_t height)
{
    // Vulkan reports a width of UINT32_MAX when the swapchain is to decide the surface's size; any
    // other extent is used as it is, ignoring width and height.
    if (capabilities.currentExtent.width != UINT32_MAX) {
        return capabilities.currentExtent;
    }
    vk::Extent2D extent(width, height);
    // Each side is clamped on its own, so the aspect ratio can change: 1920x1080 against a maximum
    // of 1600x1200 becomes 1600x1080.
    extent.width = std::clamp(extent.width, capabilities.minImageExtent.width, capabilities.maxImageExtent.width);
    extent.height = std::clamp(extent.height, capabilities.minImageExtent.height, capabilities.maxImageExtent.height);
    return extent;
}

std::string version_text(uint32_t version)
{
    // The three numbers are packed into one integer, with 12 bits for the patch and 10 for the
    // minor: 4198400 gives "1.1.0".
    return std::to_string(VK_VERSION_MAJOR(version)) + "." + std::to_string(VK_VERSION_MINOR(version)) + "." +
           std::to_string(VK_VERSION_PATCH(version));
}

} // namespace vulkan
} // namespace graphics
