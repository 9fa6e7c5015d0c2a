/*
 * Brings up Vulkan on an SDL window and draws a fixed three-vertex pipeline into the swapchain
 * each time flip is called. Initialization runs in dependency order: window, instance, surface,
 * physical device, logical device, swapchain, then the objects built on it. It ends by acquiring
 * an image, and flip draws into that image, presents it and acquires the next, so an acquired
 * image is always waiting between calls. The RenderFrame objects are used in rotation and wait for
 * the GPU before reuse. Before destruction, shutdown must let the GPU finish.
 */
#include "graphics/vulkan/VulkanRenderer.h"

#include "def_files/def_files.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/gr_options.h"
#include "graphics/opengl/gropengl.h"
#include "mod_table/mod_table.h"

#include <SDL.h>
#include <SDL_vulkan.h>

#include <cstring>
#include <set>
#include <strings.h>
#include <utility>

// The dispatcher every call of the binding goes through; loaded from the
// window layer's instance procedure-address function.
VULKAN_HPP_DEFAULT_DISPATCH_LOADER_DYNAMIC_STORAGE

namespace graphics {
namespace vulkan {

namespace {

// Packed with the major number in the highest bits, then minor, then patch, so versions compare
// correctly as plain integers: 1.1.0 is (1 << 22) + (1 << 12) = 4198400, above any 1.0 patch
// level.
constexpr uint32_t MINIMUM_VULKAN_VERSION = VK_MAKE_VERSION(1, 1, 0);
constexpr const char* VALIDATION_LAYER_NAME = "VK_LAYER_LUNARG_core_validation";

// Returning VK_FALSE lets the Vulkan call that triggered the message carry on; VK_TRUE would ask
// the layer to abort it.
VKAPI_ATTR VkBool32 VKAPI_CALL debugReportCallback(VkDebugReportFlagsEXT /*flags*/,
    VkDebugReportObjectTypeEXT /*objectType*/, uint64_t /*object*/, size_t /*location*/, int32_t /*messageCode*/,
    const char* pLayerPrefix, const char* pMessage, void* /*pUserData*/)
{
    log_printf("Vulkan message: [%s]: %s\n", pLayerPrefix, pMessage);
    return VK_FALSE;
}

void log_device_extensions(const std::vector<vk::ExtensionProperties>& extensions)
{
    for (const vk::ExtensionProperties& ext : extensions) {
        log_printf("  Found support for %s version %u\n", ext.extensionName.data(), ext.specVersion);
    }
}

// Collects what device scoring, device selection and swapchain creation read later. The surface
// must already exist, since present support, formats and modes are queried against it. The queue
// family indices are not filled in here.
PhysicalDeviceValues gather_device_values(vk::PhysicalDevice device, vk::SurfaceKHR surface)
{
    PhysicalDeviceValues values;
    values.device = device;
    values.properties = device.getProperties();
    values.features = device.getFeatures();
    values.extensions = device.enumerateDeviceExtensionProperties();
    values.queueProperties = device.getQueueFamilyProperties();
    // Keeps queueCanPresent parallel to queueProperties: entry i tells whether queue family i can
    // present to this surface.
    for (uint32_t i = 0; i < values.queueProperties.size(); ++i) {
        values.queueCanPresent.push_back(device.getSurfaceSupportKHR(i, surface) == VK_TRUE);
    }
    values.surfaceCapabilities = device.getSurfaceCapabilitiesKHR(surface);
    values.surfaceFormats = device.getSurfaceFormatsKHR(surface);
    values.presentModes = device.getSurfacePresentModesKHR(surface);
    return values;
}

} // namespace

VulkanRenderer::VulkanRenderer(std::unique_ptr<os::GraphicsOperations> graphicsOps)
    : m_graphicsOps(std::move(graphicsOps))
{
}

// Waits for nothing itself, so shutdown has to have run if frames were submitted. The explicit
// resets fix the order, because each object must go before the one it was created from, whatever
// order the members are declared in.
VulkanRenderer::~VulkanRenderer()
{
    // Everything made on the device, then the device, the surface and the
    // instance; the window goes only after its surface.
    m_swapChainImageRenderImage.clear();
    // Frames go before the swapchain whose raw handle they hold. Callbacks still pending in a
    // frame are dropped here, not run.
    m_frames.clear();
    m_graphicsCommandPool.reset();
    m_swapChainFramebuffers.clear();
    m_graphicsPipeline.reset();
    m_pipelineLayout.reset();
    m_renderPass.reset();
    m_swapChainImageViews.clear();
    m_swapChain.reset();
    m_device.reset();
    m_vkSurface.reset();
    m_debugReport.reset();
    m_vkInstance.reset();
    release_os_viewports();
}

// Each step uses handles stored by the ones before it, so the order cannot change freely. The
// checked steps log and return false, while a Vulkan call that fails throws and is not caught
// here.
bool VulkanRenderer::initialize()
{
    log_printf("Initializing Vulkan graphics device at %ix%i with %i-bit color...\n", gr_screen.width,
        gr_screen.height, gr_screen.bits_per_pixel);

    if (!initDisplayDevice()) {
        return false;
    }
    if (!initializeInstance()) {
        log_printf("Failed to create Vulkan instance!\n");
        return false;
    }
    if (!initializeSurface()) {
        log_printf("Failed to create Vulkan surface!\n");
        return false;
    }

    // Filled by pickPhysicalDevice and then only read: the later steps take the queue families,
    // surface capabilities and features of the chosen device from it.
    PhysicalDeviceValues deviceValues;
    if (!pickPhysicalDevice(deviceValues)) {
        log_printf("Could not find suitable physical Vulkan device.\n");
        return false;
    }
    if (!createLogicalDevice(deviceValues)) {
        log_printf("Failed to create logical device.\n");
        return false;
    }
    if (!createSwapChain(deviceValues)) {
        log_printf("Failed to create swap chain.\n");
        return false;
    }

    createRenderPass();
    createGraphicsPipeline();
    createFrameBuffers();
    createPresentSyncObjects();
    createCommandPool(deviceValues);

    // flip expects an image to be acquired already, so the first one is fetched here.
    acquireNextSwapChainImage();
    return true;
}

// The window has to be created for Vulkan before the instance, because SDL loads the Vulkan
// library along with such a window and the instance code asks SDL for the entry point and the
// extensions the window needs.
bool VulkanRenderer::initDisplayDevice()
{
    // The OpenGL window's properties, for Vulkan instead.
    os::ViewportProperties attrs = opengl_display_properties();
    attrs.enable_opengl = false;
    attrs.gl_attributes = os::OpenGLContextAttributes();
    attrs.enable_vulkan = true;
    attrs.pixel_format = os::PixelFormat();

    std::unique_ptr<os::Viewport> viewport = m_graphicsOps->createViewport(attrs);
    if (!viewport) {
        return false;
    }
    set_main_viewport(add_viewport(std::move(viewport)));
    return true;
}

// Gathers the extensions the window needs, adds debug reporting and the validation layer when they
// are present, and creates the instance. A machine lacking either of those two still gets an
// instance, only with fewer diagnostics.
bool VulkanRenderer::initializeInstance()
{
    auto getInstanceProcAddr = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    if (getInstanceProcAddr == nullptr) {
        log_printf("Could not find the Vulkan loader: %s\n", SDL_GetError());
        return false;
    }
    // First of three dispatcher set-ups. This one loads the functions callable without an
    // instance; the later ones, given the instance and then the device, load the rest. Calling a
    // function before its set-up would go through a null pointer.
    VULKAN_HPP_DEFAULT_DISPATCHER.init(getInstanceProcAddr);

    SDL_Window* window = main_sdl_window();
    unsigned int count = 0;
    // With a null array SDL only reports the count. The second call fills the names and may change
    // the count, hence the resize after it.
    if (!SDL_Vulkan_GetInstanceExtensions(window, &count, nullptr)) {
        log_printf("Error in first SDL_Vulkan_GetInstanceExtensions: %s\n", SDL_GetError());
        return false;
    }
    std::vector<const char*> extensions(count);
    if (!SDL_Vulkan_GetInstanceExtensions(window, &count, extensions.data())) {
        log_printf("Error in second SDL_Vulkan_GetInstanceExtensions: %s\n", SDL_GetError());
        return false;
    }
    extensions.resize(count);

    const uint32_t instanceVersion = vk::enumerateInstanceVersion();
    log_printf("Vulkan instance version %s\n", version_text(instanceVersion).c_str());
    if (instanceVersion < MINIMUM_VULKAN_VERSION) {
        log_printf("Vulkan version is less than the minimum which is %s.\n",
            version_text(MINIMUM_VULKAN_VERSION).c_str());
        return false;
    }

    log_printf("Instance extensions:\n");
    for (const vk::ExtensionProperties& ext : vk::enumerateInstanceExtensionProperties()) {
        log_printf("  Found support for %s version %u\n", ext.extensionName.data(), ext.specVersion);
        // The flag set here decides later whether the callback is chained and created, so it must
        // be true only if the extension is also requested from the instance.
        if (strcasecmp(ext.extensionName.data(), VK_EXT_DEBUG_REPORT_EXTENSION_NAME) == 0) {
            extensions.push_back(VK_EXT_DEBUG_REPORT_EXTENSION_NAME);
            m_debugReportEnabled = true;
        }
    }

    std::vector<const char*> layers;
    log_printf("Instance layers:\n");
    for (const vk::LayerProperties& layer : vk::enumerateInstanceLayerProperties()) {
        log_printf("  Found layer %s(%s). Spec version %d.%d.%d and implementation %u\n", layer.layerName.data(),
            layer.description.data(), VK_VERSION_MAJOR(layer.specVersion), VK_VERSION_MINOR(layer.specVersion),
            VK_VERSION_PATCH(layer.specVersion), layer.implementationVersion);
        if (std::strcmp(layer.layerName.data(), VALIDATION_LAYER_NAME) == 0) {
            layers.push_back(VALIDATION_LAYER_NAME);
        }
    }

    const vk::ApplicationInfo appInfo(Window_title.c_str(), 1, "MorvaneOpen", 1, VK_API_VERSION_1_1);
    vk::InstanceCreateInfo createInfo(vk::InstanceCreateFlags(), &appInfo, layers, extensions);

    // Chained to the creation, so that creating the instance is reported too.
    const vk::DebugReportCallbackCreateInfoEXT debugInfo(vk::DebugReportFlagBitsEXT::eWarning |
                                                             vk::DebugReportFlagBitsEXT::ePerformanceWarning |
                                                             vk::DebugReportFlagBitsEXT::eError,
        debugReportCallback);
    // The instance reads pNext only during creation, so debugInfo just has to live until then. The
    // chained callback covers instance creation and destruction; the lasting one is made
    // separately below.
    if (m_debugReportEnabled) {
        createInfo.pNext = &debugInfo;
    }

    m_vkInstance = vk::createInstanceUnique(createInfo);
    // Needed before the debug callback is created, as that is an extension function resolved
    // through the instance.
    VULKAN_HPP_DEFAULT_DISPATCHER.init(m_vkInstance.get());

    if (m_debugReportEnabled) {
        m_debugReport = m_vkInstance->createDebugReportCallbackEXTUnique(debugInfo);
    }
    return true;
}

// SDL creates the surface through its C interface. The raw handle is then wrapped with a deleter
// bound to the instance, so it is destroyed with vkDestroySurfaceKHR and must be released before
// the instance.
bool VulkanRenderer::initializeSurface()
{
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    if (!SDL_Vulkan_CreateSurface(main_sdl_window(), static_cast<VkInstance>(m_vkInstance.get()), &surface)) {
        log_printf("Failed to create vulkan surface: %s\n", SDL_GetError());
        return false;
    }
    m_vkSurface = vk::UniqueSurfaceKHR(vk::SurfaceKHR(surface),
        vk::ObjectDestroy<vk::Instance, VULKAN_HPP_DEFAULT_DISPATCHER_TYPE>(m_vkInstance.get()));
    return true;
}

// Queries every device, logs them all with their scores and lets select_device choose. A negative
// index means none was suitable; the output parameter and m_physicalDevice are then left
// untouched.
bool VulkanRenderer::pickPhysicalDevice(PhysicalDeviceValues& deviceValues)
{
    std::vector<PhysicalDeviceValues> candidates;
    for (vk::PhysicalDevice device : m_vkInstance->enumeratePhysicalDevices()) {
        candidates.push_back(gather_device_values(device, m_vkSurface.get()));
    }

    log_printf("Physical Vulkan devices:\n");
    for (const PhysicalDeviceValues& values : candidates) {
        const vk::PhysicalDeviceProperties& props = values.properties;
        log_printf("  Found %s (%d) of type %s. API version %d.%d.%d, Driver version %d.%d.%d. Scored as %d\n",
            props.deviceName.data(), static_cast<int>(props.deviceID), device_type_name(props.deviceType),
            VK_VERSION_MAJOR(props.apiVersion), VK_VERSION_MINOR(props.apiVersion), VK_VERSION_PATCH(props.apiVersion),
            VK_VERSION_MAJOR(props.driverVersion), VK_VERSION_MINOR(props.driverVersion),
            VK_VERSION_PATCH(props.driverVersion), device_score(values));
    }

    std::vector<std::string> rejections;
    const int selected = select_device(candidates, m_admitCpuDevices, rejections);
    for (const std::string& rejection : rejections) {
        log_printf("%s", rejection.c_str());
    }
    if (selected < 0) {
        return false;
    }
    // Copied only after selection, because createLogicalDevice and createSwapChain read queue
    // family indices from this copy and gather_device_values does not set them.
    deviceValues = candidates[static_cast<size_t>(selected)];
    m_physicalDevice = deviceValues.device;

    log_printf("Selected device %s (%d) as the primary Vulkan device.\n", deviceValues.properties.deviceName.data(),
        static_cast<int>(deviceValues.properties.deviceID));
    log_printf("Device extensions:\n");
    log_device_extensions(deviceValues.extensions);
    return true;
}

bool VulkanRenderer::createLogicalDevice(const PhysicalDeviceValues& deviceValues)
{
    const float queuePriority = 1.0f;
    // Vulkan forbids listing a queue family twice in device creation, and the set removes repeats.
    // With graphics and transfer in family 0 and present in family 2, it holds {0, 2}: two queues
    // are created, and the graphics and transfer handles name the same one.
    const std::set<uint32_t> families = {deviceValues.graphicsQueueIndex.index,
        deviceValues.transferQueueIndex.index, deviceValues.presentQueueIndex.index};
    std::vector<vk::DeviceQueueCreateInfo> queueInfos;
    for (uint32_t family : families) {
        queueInfos.emplace_back(vk::DeviceQueueCreateFlags(), family, 1, &queuePriority);
    }

    // Passes the whole queried feature set, so every feature the device reports is enabled. The
    // queue infos point at queuePriority, which must stay alive until the device exists.
    const vk::DeviceCreateInfo deviceInfo(vk::DeviceCreateFlags(), queueInfos, {}, RequiredDeviceExtensions,
        &deviceValues.features);
    m_device = m_physicalDevice.createDeviceUnique(deviceInfo);
    // Reloads the function pointers for this device, so device calls skip the loader's dispatch.
    // This also ties the default dispatcher to this single device.
    VULKAN_HPP_DEFAULT_DISPATCHER.init(m_device.get());

    m_graphicsQueue = m_device->getQueue(deviceValues.graphicsQueueIndex.index, 0);
    m_transferQueue = m_device->getQueue(deviceValues.transferQueueIndex.index, 0);
    m_presentQueue = m_device->getQueue(deviceValues.presentQueueIndex.index, 0);
    return true;
}

// Stores the format, extent, images and views that the render pass, pipeline and framebuffers are
// built from. Those objects depend on these values, so a new swapchain would need them rebuilt as
// well.
bool VulkanRenderer::createSwapChain(const PhysicalDeviceValues& deviceValues)
{
    const vk::SurfaceFormatKHR surfaceFormat = choose_surface_format(deviceValues.surfaceFormats);
    m_presentMode = choose_present_mode(deviceValues.presentModes, Gr_vsync_enabled);
    m_swapChainExtent = choose_extent(deviceValues.surfaceCapabilities, static_cast<uint32_t>(gr_screen.width),
        static_cast<uint32_t>(gr_screen.height));
    m_swapChainImageFormat = surfaceFormat.format;

    vk::SwapchainCreateInfoKHR createInfo;
    createInfo.surface = m_vkSurface.get();
    createInfo.minImageCount = choose_image_count(deviceValues.surfaceCapabilities);
    createInfo.imageFormat = surfaceFormat.format;
    createInfo.imageColorSpace = surfaceFormat.colorSpace;
    createInfo.imageExtent = m_swapChainExtent;
    createInfo.imageArrayLayers = 1;
    createInfo.imageUsage = vk::ImageUsageFlagBits::eColorAttachment;

    const uint32_t sharedFamilies[] = {deviceValues.graphicsQueueIndex.index, deviceValues.presentQueueIndex.index};
    // One family can own the images exclusively. With two different families, concurrent sharing
    // lets the present queue use an image drawn by the graphics queue without an explicit
    // ownership transfer. sharedFamilies is declared outside the branch because createInfo keeps a
    // pointer to it until creation.
    if (deviceValues.graphicsQueueIndex.index == deviceValues.presentQueueIndex.index) {
        createInfo.imageSharingMode = vk::SharingMode::eExclusive;
    } else {
        createInfo.imageSharingMode = vk::SharingMode::eConcurrent;
        createInfo.queueFamilyIndexCount = 2;
        createInfo.pQueueFamilyIndices = sharedFamilies;
    }
    createInfo.preTransform = deviceValues.surfaceCapabilities.currentTransform;
    createInfo.compositeAlpha = vk::CompositeAlphaFlagBitsKHR::eOpaque;
    createInfo.presentMode = m_presentMode;
    createInfo.clipped = VK_TRUE;

    m_swapChain = m_device->createSwapchainKHRUnique(createInfo);
    // The driver may create more images than the requested minimum, so later code sizes its arrays
    // from this list. The images belong to the swapchain and are not destroyed separately; only
    // the views are owned.
    m_swapChainImages = m_device->getSwapchainImagesKHR(m_swapChain.get());

    for (vk::Image image : m_swapChainImages) {
        vk::ImageViewCreateInfo viewInfo;
        viewInfo.image = image;
        viewInfo.viewType = vk::ImageViewType::e2D;
        viewInfo.format = m_swapChainImageFormat;
        viewInfo.subresourceRange = vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 0, 1, 0, 1);
        m_swapChainImageViews.push_back(m_device->createImageViewUnique(viewInfo));
    }
    return true;
}

// Describes one colour attachment that is cleared at the start and stored at the end, since its
// contents are to be presented.
void VulkanRenderer::createRenderPass()
{
    vk::AttachmentDescription colorAttachment;
    colorAttachment.format = m_swapChainImageFormat;
    colorAttachment.samples = vk::SampleCountFlagBits::e1;
    colorAttachment.loadOp = vk::AttachmentLoadOp::eClear;
    colorAttachment.storeOp = vk::AttachmentStoreOp::eStore;
    colorAttachment.stencilLoadOp = vk::AttachmentLoadOp::eDontCare;
    colorAttachment.stencilStoreOp = vk::AttachmentStoreOp::eDontCare;
    // An undefined initial layout lets the driver discard the old pixels, which costs nothing as
    // the attachment is cleared anyway. The final layout is the one presenting requires, so flip
    // needs no barrier of its own.
    colorAttachment.initialLayout = vk::ImageLayout::eUndefined;
    colorAttachment.finalLayout = vk::ImageLayout::ePresentSrcKHR;

    const vk::AttachmentReference colorRef(0, vk::ImageLayout::eColorAttachmentOptimal);
    vk::SubpassDescription subpass;
    subpass.pipelineBindPoint = vk::PipelineBindPoint::eGraphics;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = &colorRef;

    // The submit waits for the image at the colour output stage. This dependency starts from the
    // same stage, so the layout transition at the beginning of the pass also waits; otherwise it
    // could touch the image before it was available.
    vk::SubpassDependency dependency;
    dependency.srcSubpass = VK_SUBPASS_EXTERNAL;
    dependency.dstSubpass = 0;
    dependency.srcStageMask = vk::PipelineStageFlagBits::eColorAttachmentOutput;
    dependency.dstStageMask = vk::PipelineStageFlagBits::eColorAttachmentOutput;
    dependency.dstAccessMask = vk::AccessFlagBits::eColorAttachmentWrite;

    const vk::RenderPassCreateInfo renderPassInfo(vk::RenderPassCreateFlags(), colorAttachment, subpass, dependency);
    m_renderPass = m_device->createRenderPassUnique(renderPassInfo);
}

vk::UniqueShaderModule VulkanRenderer::loadShader(const char* name)
{
    const builtin_file file = builtin_file_lookup(name);
    // SPIR-V is read as 32-bit words.
    std::vector<uint32_t> code((file.size + 3) / 4);
    if (file.size > 0) {
        std::memcpy(code.data(), file.contents, file.size);
    }
    const vk::ShaderModuleCreateInfo moduleInfo(vk::ShaderModuleCreateFlags(), file.size, code.data());
    return m_device->createShaderModuleUnique(moduleInfo);
}

// Builds the single pipeline that flip binds. The many create-info structures refer to each other
// and to local arrays by pointer, so all of them must live until the creation call. The shader
// modules are released on return, as the finished pipeline no longer needs them.
void VulkanRenderer::createGraphicsPipeline()
{
    const vk::UniqueShaderModule vertModule = loadShader("vulkan.vert.spv");
    const vk::UniqueShaderModule fragModule = loadShader("vulkan.frag.spv");
    const std::array<vk::PipelineShaderStageCreateInfo, 2> stages = {
        vk::PipelineShaderStageCreateInfo(vk::PipelineShaderStageCreateFlags(), vk::ShaderStageFlagBits::eVertex,
            vertModule.get(), "main"),
        vk::PipelineShaderStageCreateInfo(vk::PipelineShaderStageCreateFlags(), vk::ShaderStageFlagBits::eFragment,
            fragModule.get(), "main"),
    };

    // No vertex buffers are described, so the vertex shader has to produce its positions without
    // vertex attributes.
    const vk::PipelineVertexInputStateCreateInfo vertexInput;
    const vk::PipelineInputAssemblyStateCreateInfo inputAssembly(vk::PipelineInputAssemblyStateCreateFlags(),
        vk::PrimitiveTopology::eTriangleList, VK_FALSE);

    // Viewport and scissor are baked in, with no dynamic state, so the pipeline fits only this
    // swapchain extent.
    const vk::Viewport viewport(0.0f, 0.0f, static_cast<float>(m_swapChainExtent.width),
        static_cast<float>(m_swapChainExtent.height), 0.0f, 1.0f);
    const vk::Rect2D scissor(vk::Offset2D(0, 0), m_swapChainExtent);
    const vk::PipelineViewportStateCreateInfo viewportState(vk::PipelineViewportStateCreateFlags(), viewport,
        scissor);

    vk::PipelineRasterizationStateCreateInfo rasterizer;
    rasterizer.polygonMode = vk::PolygonMode::eFill;
    rasterizer.cullMode = vk::CullModeFlagBits::eBack;
    rasterizer.frontFace = vk::FrontFace::eClockwise;
    rasterizer.lineWidth = 1.0f;

    vk::PipelineMultisampleStateCreateInfo multisampling;
    multisampling.rasterizationSamples = vk::SampleCountFlagBits::e1;

    vk::PipelineColorBlendAttachmentState blendAttachment;
    blendAttachment.blendEnable = VK_FALSE;
    blendAttachment.colorWriteMask = vk::ColorComponentFlagBits::eR | vk::ColorComponentFlagBits::eG |
                                     vk::ColorComponentFlagBits::eB | vk::ColorComponentFlagBits::eA;
    vk::PipelineColorBlendStateCreateInfo colorBlending;
    colorBlending.attachmentCount = 1;
    colorBlending.pAttachments = &blendAttachment;

    // An empty layout: the shaders can use no descriptor sets or push constants until it is
    // extended.
    m_pipelineLayout = m_device->createPipelineLayoutUnique(vk::PipelineLayoutCreateInfo());

    vk::GraphicsPipelineCreateInfo pipelineInfo;
    pipelineInfo.stageCount = static_cast<uint32_t>(stages.size());
    pipelineInfo.pStages = stages.data();
    pipelineInfo.pVertexInputState = &vertexInput;
    pipelineInfo.pInputAssemblyState = &inputAssembly;
    pipelineInfo.pViewportState = &viewportState;
    pipelineInfo.pRasterizationState = &rasterizer;
    pipelineInfo.pMultisampleState = &multisampling;
    pipelineInfo.pColorBlendState = &colorBlending;
    pipelineInfo.layout = m_pipelineLayout.get();
    pipelineInfo.renderPass = m_renderPass.get();
    pipelineInfo.subpass = 0;

    m_graphicsPipeline = m_device->createGraphicsPipelineUnique(vk::PipelineCache(), pipelineInfo).value;
}

// Makes one framebuffer per view in the same order, so the index returned by acquiring an image
// also selects its framebuffer.
void VulkanRenderer::createFrameBuffers()
{
    for (const vk::UniqueImageView& view : m_swapChainImageViews) {
        const vk::ImageView attachments[] = {view.get()};
        const vk::FramebufferCreateInfo framebufferInfo(vk::FramebufferCreateFlags(), m_renderPass.get(), attachments,
            m_swapChainExtent.width, m_swapChainExtent.height, 1);
        m_swapChainFramebuffers.push_back(m_device->createFramebufferUnique(framebufferInfo));
    }
}

// The frames receive raw queue and swapchain handles, so device and swapchain must exist first and
// outlive them.
void VulkanRenderer::createPresentSyncObjects()
{
    for (uint32_t i = 0; i < MAX_FRAMES_IN_FLIGHT; ++i) {
        m_frames.push_back(
            std::make_unique<RenderFrame>(m_device.get(), m_graphicsQueue, m_presentQueue, m_swapChain.get()));
    }
    // One entry per swapchain image, not per frame, naming the frame that last drew into it. Null
    // means the image has not been used yet.
    m_swapChainImageRenderImage.assign(m_swapChainImages.size(), nullptr);
}

// The transient flag suits buffers that are recorded once and soon freed. Buffers from this pool
// may be submitted only to queues of the graphics family.
void VulkanRenderer::createCommandPool(const PhysicalDeviceValues& deviceValues)
{
    const vk::CommandPoolCreateInfo poolInfo(vk::CommandPoolCreateFlagBits::eTransient,
        deviceValues.graphicsQueueIndex.index);
    m_graphicsCommandPool = m_device->createCommandPoolUnique(poolInfo);
}

// Waits for the frame's previous use first: this runs its callbacks, makes its semaphore reusable
// and satisfies the assertion that it is not in flight.
void VulkanRenderer::acquireNextSwapChainImage()
{
    RenderFrame* frame = m_frames[m_currentFrame].get();
    frame->waitForFinished();
    m_currentSwapChainImage = frame->acquireSwapchainImage();

    // Another frame still drawing into this image must finish first.
    RenderFrame*& lastUser = m_swapChainImageRenderImage[m_currentSwapChainImage];
    // Images may come back in any order and their number can differ from the number of frames, so
    // a different frame may have used this one last. If it was the same frame, the wait above
    // already covered it.
    if (lastUser != nullptr && lastUser != frame) {
        lastUser->waitForFinished();
    }
    lastUser = frame;
}

// Records and submits one frame for the image acquired earlier, then moves on to the next frame.
// It can block there, because acquiring waits for the GPU to finish with that frame and for an
// image to be available.
void VulkanRenderer::flip()
{
    const vk::CommandBufferAllocateInfo allocInfo(m_graphicsCommandPool.get(), vk::CommandBufferLevel::ePrimary, 1);
    const std::vector<vk::CommandBuffer> cmdBuffers = m_device->allocateCommandBuffers(allocInfo);
    const vk::CommandBuffer cmd = cmdBuffers.front();

    cmd.begin(vk::CommandBufferBeginInfo(vk::CommandBufferUsageFlagBits::eOneTimeSubmit));
    const vk::ClearValue clearColor(vk::ClearColorValue(std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}));
    const vk::RenderPassBeginInfo renderPassBegin(m_renderPass.get(),
        m_swapChainFramebuffers[m_currentSwapChainImage].get(), vk::Rect2D(vk::Offset2D(0, 0), m_swapChainExtent),
        clearColor);
    cmd.beginRenderPass(renderPassBegin, vk::SubpassContents::eInline);
    cmd.bindPipeline(vk::PipelineBindPoint::eGraphics, m_graphicsPipeline.get());
    // Three vertices and one instance, with no buffer bound; the vertex shader can tell them apart
    // only by vertex index, 0 to 2.
    cmd.draw(3, 1, 0, 0);
    cmd.endRenderPass();
    cmd.end();

    RenderFrame* frame = m_frames[m_currentFrame].get();
    const vk::Device device = m_device.get();
    const vk::CommandPool pool = m_graphicsCommandPool.get();
    // Command buffers may not be freed while the GPU is executing them, so freeing is left to the
    // frame's next wait. The handles are captured by value because the locals are gone by then.
    frame->onFrameFinished([device, pool, cmdBuffers]() { device.freeCommandBuffers(pool, cmdBuffers); });
    frame->submitAndPresent(cmdBuffers);

    // Advances only after the submit, so recording, callback and submit all used the same frame.
    // If the limit were 2, the index would run 0, 1, 0, 1.
    m_currentFrame = (m_currentFrame + 1) % MAX_FRAMES_IN_FLIGHT;
    acquireNextSwapChainImage();
}

// Waiting on each frame also runs its callbacks, which returns the command buffers while the pool
// still exists. The frame fences cover only the draws, so waitIdle then drains the queues as a
// whole. If initialization stopped before a device was made, there are no frames and the check
// skips the rest.
void VulkanRenderer::shutdown()
{
    for (const std::unique_ptr<RenderFrame>& frame : m_frames) {
        frame->waitForFinished();
    }
    if (m_device) {
        m_device->waitIdle();
    }
}

} // namespace vulkan
} // namespace graphics
