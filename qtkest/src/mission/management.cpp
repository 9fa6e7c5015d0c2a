#include "mission/management.h"

#include "graphics/2d.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"

namespace mvo {
namespace kest {

void shutdown()
{
    // No audio stream and no sound device is opened by the editor yet, so the
    // first two steps (closing the streams, stopping sound) have nothing to do.
    gr_shutdown();
    config_profile_free();
    close_debug_log();
}

} // namespace kest
} // namespace mvo
