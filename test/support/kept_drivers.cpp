// The sanitizer build keeps the software drivers loaded for the whole run.
#include "kest_testing.h"

#if defined(KEST_KEEP_LOADED)
#include <dlfcn.h>

#include <sstream>
#include <string>
#endif

namespace kest {
namespace testing {

void keep_drivers_loaded()
{
#if defined(KEST_KEEP_LOADED)
    // The listed libraries (':' between paths) are opened never to be
    // unloaded; a missing one is skipped.
    std::istringstream list(KEST_KEEP_LOADED);
    std::string path;
    while (std::getline(list, path, ':')) {
        if (!path.empty()) {
            dlopen(path.c_str(), RTLD_LAZY | RTLD_NODELETE);
        }
    }
#endif
}

} // namespace testing
} // namespace kest
