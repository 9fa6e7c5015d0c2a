/*
 * Turns the raw output of two head-tracking interfaces into one HeadTrackingStatus. Each provider
 * works through function pointers given to its constructor, because both create() functions here
 * just log and return null. A query fills the caller's status in place: TrackIR asks one function
 * per axis, while FreeTrack fetches a binary record and picks its floats out by byte offset.
 */
#include "headtracking/freetrack.h"
#include "headtracking/trackir.h"

#include "globalincs/pstypes.h"

#include <cstring>

namespace headtracking {

namespace trackir {

TrackIRProvider::TrackIRProvider(const TrackIRFunctions& functions) : m_functions(functions) {}

std::unique_ptr<TrackIRProvider> TrackIRProvider::create()
{
    log_printf("Head tracking: TrackIR is not available on this platform.\n");
    return nullptr;
}

bool TrackIRProvider::query(HeadTrackingStatus* status)
{
    if (m_functions.update != nullptr) {
        m_functions.update();
    }
    auto value = [](float (*fn)()) { return fn != nullptr ? fn() : 0.0f; };
    status->pitch = value(m_functions.pitch);
    status->roll = value(m_functions.roll);
    status->yaw = value(m_functions.yaw);
    status->x = value(m_functions.x);
    status->y = value(m_functions.y);
    status->z = value(m_functions.z);
    return true;
}

} // namespace trackir

namespace freetrack {

namespace {

// A little-endian 32-bit float of the record.
float record_float(const std::uint8_t* data, std::size_t offset)
{
    // Joining the bytes by shifts gives the same result on a host of either byte order and needs
    // no alignment. The bytes 00 00 80 3F give 0x3F800000, which is 1.0.
    const std::uint32_t bits = static_cast<std::uint32_t>(data[offset]) |
                               (static_cast<std::uint32_t>(data[offset + 1]) << 8) |
                               (static_cast<std::uint32_t>(data[offset + 2]) << 16) |
                               (static_cast<std::uint32_t>(data[offset + 3]) << 24);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace

FreeTrackProvider::FreeTrackProvider(FreeTrackGetData get_data) : m_get_data(get_data) {}

std::unique_ptr<FreeTrackProvider> FreeTrackProvider::create()
{
    log_printf("Head tracking: FreeTrack is not available on this platform.\n");
    return nullptr;
}

bool FreeTrackProvider::query(HeadTrackingStatus* status)
{
    if (m_get_data == nullptr) {
        return false;
    }
    // Nothing is written to status before the fetch succeeds, so after a false return the caller
    // still has its old values.
    std::uint8_t data[FREETRACK_DATA_SIZE] = {};
    if (!m_get_data(data)) {
        return false;
    }
    status->yaw = record_float(data, 12);
    status->pitch = record_float(data, 16);
    status->roll = record_float(data, 20);
    // Positions are scaled down by 1000, so a raw 250 becomes 0.25; the angles above pass through
    // unchanged.
    status->x = record_float(data, 24) / 1000.0f;
    status->y = record_float(data, 28) / 1000.0f;
    status->z = record_float(data, 32) / 1000.0f;
    return true;
}

} // namespace freetrack

} // namespace headtracking
