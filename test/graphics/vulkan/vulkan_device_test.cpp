// The Vulkan renderer's choices on gathered device records: which device
// wins, which queue families it uses, why a device is turned down, and the
// swapchain's format, present mode, image count and extent.
#include "graphics/vulkan/vulkan_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace graphics::vulkan;

namespace {

// A device that suits: one family doing everything, the swapchain extension,
// one surface format and FIFO.
PhysicalDeviceValues vulkan_test_device(const char* name, vk::PhysicalDeviceType type, uint32_t id)
{
    PhysicalDeviceValues values;
    // Copies at most one byte less than the array holds, so the last byte stays the zero it
    // started as and the name is terminated.
    std::strncpy(values.properties.deviceName.data(), name, VK_MAX_PHYSICAL_DEVICE_NAME_SIZE - 1);
    values.properties.deviceID = id;
    values.properties.deviceType = type;
    vk::ExtensionProperties swapchain;
    std::strcpy(swapchain.extensionName.data(), VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    values.extensions.push_back(swapchain);
    vk::QueueFamilyProperties family;
    family.queueFlags = vk::QueueFlagBits::eGraphics | vk::QueueFlagBits::eTransfer;
    family.queueCount = 1;
    values.queueProperties.push_back(family);
    // Runs parallel to queueProperties: entry i says whether family i can present, so a test that
    // adds a family must add to both.
    values.queueCanPresent.push_back(true);
    values.surfaceFormats.push_back(vk::SurfaceFormatKHR(vk::Format::eR8G8B8A8Unorm, vk::ColorSpaceKHR::eSrgbNonlinear));
    values.presentModes.push_back(vk::PresentModeKHR::eFifo);
    return values;
}

} // namespace

TEST(VulkanDevice, DiscreteBeatsIntegratedAndCpuDevicesAreTurnedDown)
{
    std::vector<PhysicalDeviceValues> candidates = {
        vulkan_test_device("Soft", vk::PhysicalDeviceType::eCpu, 7),
        vulkan_test_device("Onboard", vk::PhysicalDeviceType::eIntegratedGpu, 1),
        vulkan_test_device("Card", vk::PhysicalDeviceType::eDiscreteGpu, 2),
        vulkan_test_device("Virtual", vk::PhysicalDeviceType::eVirtualGpu, 3),
    };
    // Collects a message for a device that is unfit. Onboard and Virtual merely lose on score and
    // leave none, so one entry is expected.
    std::vector<std::string> rejections;
    // The result is an index into the candidates as passed in, here Card at 2, although Soft
    // before it was turned down.
    EXPECT_EQ(select_device(candidates, false, rejections), 2);
    ASSERT_EQ(rejections.size(), 1u);
    EXPECT_EQ(rejections[0], "Rejecting Soft (7) because the device type is unsuitable.\n");
    EXPECT_EQ(device_score(candidates[1]), 1000);
    EXPECT_EQ(device_score(candidates[3]), 0);
    // A CPU device has a score too, the lowest of those checked here; turning it down is a
    // separate step that the flag can switch off.
    EXPECT_EQ(device_score(candidates[0]), -1000);
    EXPECT_STREQ(device_type_name(candidates[0].properties.deviceType), "Cpu");

    // Alone, a CPU device fails; admitted, it is taken.
    std::vector<PhysicalDeviceValues> only_cpu = {candidates[0]};
    rejections.clear();
    EXPECT_EQ(select_device(only_cpu, false, rejections), -1);
    // The second argument admits CPU devices. With it the same record is accepted and index 0
    // returned, where the call before gave -1 for no fit device.
    EXPECT_EQ(select_device(only_cpu, true, rejections), 0);
}

TEST(VulkanDevice, QueueFamiliesPreferATransferOnlyFamily)
{
    // Family 0 can do graphics, transfer and presentation. The family added below can only
    // transfer, and it is preferred although family 0 comes first and would do.
    PhysicalDeviceValues values = vulkan_test_device("Card", vk::PhysicalDeviceType::eDiscreteGpu, 2);
    vk::QueueFamilyProperties transfer_only;
    transfer_only.queueFlags = vk::QueueFlagBits::eTransfer;
    values.queueProperties.push_back(transfer_only);
    values.queueCanPresent.push_back(false);

    find_queue_families(values);
    EXPECT_EQ(values.graphicsQueueIndex.index, 0u);
    EXPECT_EQ(values.transferQueueIndex.index, 1u);
    // 0 is a valid family index, so the separate flag is what tells a found family 0 from none
    // found.
    EXPECT_TRUE(values.presentQueueIndex.initialized);
    EXPECT_EQ(values.presentQueueIndex.index, 0u);
}

TEST(VulkanDevice, EachMissingPieceHasItsReason)
{
    struct rejection_case {
        const char* reason;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*spoil)(PhysicalDeviceValues&);
    };
    // In the first case the family loses its transfer bit along with graphics, so the graphics
    // check must come before the transfer check to give this reason. Missing formats and missing
    // present modes share one message.
    const rejection_case cases[] = {
        {"the device does not have a graphics queue",
            [](PhysicalDeviceValues& v) { v.queueProperties[0].queueFlags = vk::QueueFlagBits::eCompute; }},
        {"the device does not have a transfer queue",
            [](PhysicalDeviceValues& v) { v.queueProperties[0].queueFlags = vk::QueueFlagBits::eGraphics; }},
        {"the device does not have a presentation queue", [](PhysicalDeviceValues& v) { v.queueCanPresent[0] = false; }},
        {"the device does not support our required extensions", [](PhysicalDeviceValues& v) { v.extensions.clear(); }},
        {"the device swap chain was not compatible", [](PhysicalDeviceValues& v) { v.presentModes.clear(); }},
        {"the device swap chain was not compatible", [](PhysicalDeviceValues& v) { v.surfaceFormats.clear(); }},
    };
    for (const rejection_case& c : cases) {
        // A fresh device per case, so that one spoiled piece does not show up in the next case.
        PhysicalDeviceValues values = vulkan_test_device("Card", vk::PhysicalDeviceType::eDiscreteGpu, 2);
        c.spoil(values);
        EXPECT_EQ(device_rejection(values, false), std::string("Rejecting Card (2) because ") + c.reason + ".\n");
    }
    PhysicalDeviceValues good = vulkan_test_device("Card", vk::PhysicalDeviceType::eDiscreteGpu, 2);
    // The unspoiled device passes with an empty string, which shows that the reasons above come
    // from the spoiling.
    EXPECT_EQ(device_rejection(good, false), "");
}

TEST(VulkanDevice, SwapchainChoices)
{
    using M = vk::PresentModeKHR;
    // With the flag false, immediate is wanted and mailbox is no substitute; with it true, mailbox
    // is wanted and immediate is no substitute. FIFO is the fallback both ways, as Vulkan requires
    // surfaces to support it.
    EXPECT_EQ(choose_present_mode({M::eFifo, M::eMailbox}, false), M::eFifo) << "no immediate mode";
    EXPECT_EQ(choose_present_mode({M::eFifo, M::eImmediate}, false), M::eImmediate);
    EXPECT_EQ(choose_present_mode({M::eFifo, M::eMailbox}, true), M::eMailbox);
    EXPECT_EQ(choose_present_mode({M::eFifo, M::eImmediate}, true), M::eFifo);

    vk::SurfaceCapabilitiesKHR caps;
    caps.minImageCount = 2;
    caps.maxImageCount = 0;
    // One image more than the minimum is asked for, 2 + 1 = 3. In Vulkan a maximum of 0 means
    // there is no limit, so it must not be used as a bound; a maximum of 2 cuts the result to 2.
    EXPECT_EQ(choose_image_count(caps), 3u) << "no maximum";
    caps.maxImageCount = 2;
    EXPECT_EQ(choose_image_count(caps), 2u);

    const vk::SurfaceFormatKHR plain(vk::Format::eR8G8B8A8Unorm, vk::ColorSpaceKHR::eSrgbNonlinear);
    const vk::SurfaceFormatKHR srgb(vk::Format::eB8G8R8A8Srgb, vk::ColorSpaceKHR::eSrgbNonlinear);
    // The sRGB format wins although it comes second; without it the format on offer is taken.
    EXPECT_EQ(choose_surface_format({plain, srgb}), srgb);
    EXPECT_EQ(choose_surface_format({plain}), plain);

    caps.currentExtent = vk::Extent2D(800, 600);
    // The surface dictates its size here, so the requested 1024 by 768 is ignored.
    EXPECT_EQ(choose_extent(caps, 1024, 768), vk::Extent2D(800, 600));
    // UINT32_MAX in both fields is Vulkan's sign that the swapchain sets the size. The request is
    // then clamped per axis: 1024 to 1000 and 768 to 500.
    caps.currentExtent = vk::Extent2D(UINT32_MAX, UINT32_MAX);
    caps.minImageExtent = vk::Extent2D(1, 1);
    caps.maxImageExtent = vk::Extent2D(1000, 500);
    EXPECT_EQ(choose_extent(caps, 1024, 768), vk::Extent2D(1000, 500));

    // The version is packed into one integer, which has to be split into its three parts again.
    EXPECT_EQ(version_text(VK_MAKE_VERSION(1, 1, 0)), "1.1.0");
}
