#include "headtracking/headtracking.h"

#include <utility>

namespace headtracking {

namespace {

HeadTrackingStatus Status;
// Nothing in the program sets a provider, so this stays empty and every
// query fails; the providers are what a caller that sets one relies on.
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
