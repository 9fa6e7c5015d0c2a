#include "headtracking/headtracking.h"

#include <utility>

namespace headtracking {

namespace {

HeadTrackingStatus Status;
// No device code fills it: providers need client libraries this platform
// does not have (see each provider's create()).
std::unique_ptr<internal::HeadTrackingProvider> Current_provider;

} // namespace

namespace internal {

void set_provider(std::unique_ptr<HeadTrackingProvider> provider)
{
    Current_provider = std::move(provider);
}

} // namespace internal

bool provider_active()
{
    return Current_provider != nullptr;
}

bool query_provider()
{
    if (!Current_provider) {
        return false;
    }
    return Current_provider->query(&Status);
}

const HeadTrackingStatus& get_status()
{
    return Status;
}

void shutdown()
{
    Current_provider.reset();
}

} // namespace headtracking
