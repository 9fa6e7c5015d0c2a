// The provider that reads a TrackIR client library: an update call, then one
// value function per axis. The client library exists only for Windows; here
// create() reports it unavailable, and the provider is built from entry points
// given directly (tests).
#pragma once

#include "headtracking/headtracking.h"

#include <memory>

namespace headtracking {
namespace trackir {

// The library's entry points, each of which may be missing (null).
struct TrackIRFunctions {
    // Exported by the library, never called here.
    void (*init)() = nullptr;
    void (*shutdown)() = nullptr;
    void (*update)() = nullptr;
    float (*x)() = nullptr;
    float (*y)() = nullptr;
    float (*z)() = nullptr;
    float (*pitch)() = nullptr;
    float (*roll)() = nullptr;
    float (*yaw)() = nullptr;
};

class TrackIRProvider : public internal::HeadTrackingProvider {
public:
    explicit TrackIRProvider(const TrackIRFunctions& functions);

    // Null: no TrackIR client library can be loaded on this platform.
    static std::unique_ptr<TrackIRProvider> create();

    // Updates, then reads every value (0 for a missing function); always true.
    bool query(HeadTrackingStatus* status) override;

private:
    TrackIRFunctions m_functions;
};

} // namespace trackir
} // namespace headtracking
