/*
 * Feeds made-up client data to the two head tracking providers and checks the HeadTrackingStatus
 * that a query fills in. For FreeTrack a plain function writes floats at fixed byte offsets into a
 * raw record, which the provider reads and scales. For TrackIR a table of lambdas returns a
 * constant for each axis. The first test installs no provider and expects failure and zeros.
 */
#include "headtracking/freetrack.h"
#include "headtracking/headtracking.h"
#include "headtracking/trackir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Stores the bits lowest byte first whatever the host's byte order: 1.0f, 0x3F800000, becomes 00
// 00 80 3F. The memcpy gets at the bits without breaking the aliasing rules.
void put_float(std::uint8_t* data, std::size_t offset, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i) {
        data[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

bool freetrack_data(std::uint8_t* data)
{
    put_float(data, 12, 0.25f);  // yaw
    put_float(data, 16, -0.5f);  // pitch
    put_float(data, 20, 0.75f);  // roll
    // The three positions come back divided by 1000: 1500 is read as 1.5, -250 as -0.25 and 20 as
    // 0.02. The angles above are not scaled.
    put_float(data, 24, 1500.0f);
    put_float(data, 28, -250.0f);
    put_float(data, 32, 20.0f);
    return true;
}

bool freetrack_no_data(std::uint8_t*)
{
    return false;
}

// At namespace scope so that the update lambda can count its calls without a capture.
int Trackir_updates = 0;

} // namespace

TEST(HeadTracking, WithoutProviderQueriesFailAndStatusStaysZero)
{
    EXPECT_FALSE(headtracking::provider_active());
    EXPECT_FALSE(headtracking::query_provider());
    const HeadTrackingStatus& status = headtracking::get_status();
    for (float value : {status.x, status.y, status.z, status.pitch, status.roll, status.yaw}) {
        EXPECT_EQ(value, 0.0f);
    }
    // No client library exists on this platform.
    EXPECT_EQ(headtracking::trackir::TrackIRProvider::create(), nullptr);
    EXPECT_EQ(headtracking::freetrack::FreeTrackProvider::create(), nullptr);
}

TEST(HeadTracking, FreeTrackReadsRecordFieldsAndScalesPositions)
{
    headtracking::freetrack::FreeTrackProvider provider(freetrack_data);
    HeadTrackingStatus status;
    ASSERT_TRUE(provider.query(&status));
    EXPECT_FLOAT_EQ(status.x, 1.5f);
    EXPECT_FLOAT_EQ(status.y, -0.25f);
    EXPECT_FLOAT_EQ(status.z, 0.02f);
    EXPECT_FLOAT_EQ(status.yaw, 0.25f);
    EXPECT_FLOAT_EQ(status.pitch, -0.5f);
    EXPECT_FLOAT_EQ(status.roll, 0.75f);

    // No data, or no data function: the query fails and the record is kept.
    headtracking::freetrack::FreeTrackProvider silent(freetrack_no_data);
    EXPECT_FALSE(silent.query(&status));
    headtracking::freetrack::FreeTrackProvider missing(nullptr);
    EXPECT_FALSE(missing.query(&status));
    EXPECT_FLOAT_EQ(status.x, 1.5f);
}

TEST(HeadTracking, TrackIRWithoutRollFunctionReportsRollZero)
{
    headtracking::trackir::TrackIRFunctions functions;
    functions.update = [] { ++Trackir_updates; };
    functions.x = [] { return 1.0f; };
    functions.y = [] { return 2.0f; };
    functions.z = [] { return 3.0f; };
    functions.pitch = [] { return 4.0f; };
    functions.yaw = [] { return 6.0f; };
    headtracking::trackir::TrackIRProvider provider(functions);
    HeadTrackingStatus status;
    // A stale roll: the zero expected below shows that the query overwrites it although no roll
    // function is set.
    status.roll = 9.0f;
    Trackir_updates = 0;
    EXPECT_TRUE(provider.query(&status));
    EXPECT_EQ(Trackir_updates, 1);
    EXPECT_EQ(status.x, 1.0f);
    EXPECT_EQ(status.y, 2.0f);
    EXPECT_EQ(status.z, 3.0f);
    EXPECT_EQ(status.pitch, 4.0f);
    EXPECT_EQ(status.roll, 0.0f);
    EXPECT_EQ(status.yaw, 6.0f);
}
