#include "headtracking/headtracking.h"

namespace headtracking {

namespace {

HeadTrackingStatus Status;
// Stays empty: providers need client libraries this platform does not have
// (see each provider's create()).
std::unique_ptr<internal::HeadTrackingProvider> Current_provider;

} // namespace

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
