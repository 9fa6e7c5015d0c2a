// The provider that reads a FreeTrack client library through its one data
// function, which fills a 92-byte record. The library exists only for
// Windows; here create() reports it unavailable, and the provider is built
// from a data function given directly (tests).
#pragma once

#include "headtracking/headtracking.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace headtracking {
namespace freetrack {

constexpr std::size_t FREETRACK_DATA_SIZE = 92;

// Fills the record (FREETRACK_DATA_SIZE bytes); false when no data came.
using FreeTrackGetData = bool (*)(std::uint8_t* data);

class FreeTrackProvider : public internal::HeadTrackingProvider {
public:
    explicit FreeTrackProvider(FreeTrackGetData get_data);

    // Null: no FreeTrack client library can be loaded on this platform.
    static std::unique_ptr<FreeTrackProvider> create();

    // False without a data function or when it gives no data. Angles are
    // taken as they come; positions are divided by 1000.
    bool query(HeadTrackingStatus* status) override;

private:
    FreeTrackGetData m_get_data = nullptr;
};

} // namespace freetrack
} // namespace headtracking
