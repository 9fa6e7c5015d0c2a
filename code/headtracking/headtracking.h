// Head tracking: the player's head position and orientation as an external
// tracking system reports them through one provider. Scripts read the one
// status record. No provider is created on this platform, so every query
// fails and the status stays zero. Main thread only.
#pragma once

#include <memory>

struct HeadTrackingStatus {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    float yaw = 0.0f;
};

namespace headtracking {
namespace internal {

class HeadTrackingProvider {
public:
    virtual ~HeadTrackingProvider() = default;
    // Fills the record in place; false when the system gave no data (the
    // record is then left alone).
    virtual bool query(HeadTrackingStatus* status) = 0;
};

// Makes the provider current, replacing (and releasing) the one there was;
// null leaves none. Providers are made by the device code, and by tests.
void set_provider(std::unique_ptr<HeadTrackingProvider> provider);

} // namespace internal

// A current provider exists.
bool provider_active();
// False without a current provider; otherwise the provider's query on the
// status record.
bool query_provider();
const HeadTrackingStatus& get_status();

// Releases the current provider and its library (program exit).
void shutdown();

} // namespace headtracking
