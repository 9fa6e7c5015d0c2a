#include "mission/KestRenderer.h"

namespace mvo {
namespace kest {

KestRenderer::KestRenderer(os::Viewport* window) : m_window(window) {}

KestRenderer::~KestRenderer() = default;

} // namespace kest
} // namespace mvo
