// The old-style nebula file: versions, the point and brightness conversion,
// files that do not fit the tables, and the console command.
#include "starfield_fixture.h"

#include "game_harness.h"

#include "nebula/neb.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace starfield_test {
namespace {

using kest::testing::LogCapture;

// One record of the point section. The loader turns u and v into a place on a sphere of radius 10:
// at v 0.5, u 0.5 gives x = 10 and u 0.0 gives x = -10, while v 1.0 lands on z = 10. A brightness
// l of 31 is full.
struct NebPoint {
    float u, v;
    int l;
};

void put32(std::string& out, std::uint32_t value)
{
    // Low byte first whatever the host's byte order, so 100 goes out as 64 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void put_float(std::string& out, float value)
{
    std::uint32_t bits = 0;
    // Copies the bit pattern instead of converting the number; 0.5f must reach the file as
    // 3F000000 and not as the integer 0.
    std::memcpy(&bits, &value, 4);
    put32(out, bits);
}

// Stands for "use the real size". It cannot be -1 or 0, because a test passes -1 as a count that
// must really end up in the file.
constexpr int AUTO = 1 << 30;

// A nebula file; counts default to the records given.
std::string neb_file(int version, const std::vector<NebPoint>& points, const std::vector<nebula_triangle>& tris,
    int point_count = AUTO, int tri_count = AUTO, const char* magic = "NEBU")
{
    // Takes exactly four characters and no terminator, so magic must be at least that long.
    std::string out(magic, 4);
    put32(out, static_cast<std::uint32_t>(version));
    put32(out, static_cast<std::uint32_t>(point_count != AUTO ? point_count : static_cast<int>(points.size())));
    put32(out, static_cast<std::uint32_t>(tri_count != AUTO ? tri_count : static_cast<int>(tris.size())));
    for (const NebPoint& p : points) {
        put_float(out, p.u);
        put_float(out, p.v);
        put32(out, static_cast<std::uint32_t>(p.l));
    }
    for (const nebula_triangle& t : tris) {
        put32(out, static_cast<std::uint32_t>(t.a));
        put32(out, static_cast<std::uint32_t>(t.b));
        put32(out, static_cast<std::uint32_t>(t.c));
    }
    return out;
}

// The loader's tables are globals that outlive a test, so the counts and the loaded flag are
// cleared before the base class takes its own state down.
class NebulaFileTest : public StarfieldTest {
protected:
    void TearDown() override
    {
        num_pts = 0;
        num_tris = 0;
        Nebula_loaded = 0;
        StarfieldTest::TearDown();
    }
};

TEST_F(NebulaFileTest, CurrentVersionsReadTheirPointsAndTriangles)
{
    const std::vector<NebPoint> points = {{0.5f, 0.5f, 31}, {0.0f, 0.5f, 16}, {0.3f, 1.0f, 0x7FFFFFFF}};
    const std::vector<nebula_triangle> tris = {{0, 1, 2}};
    // The two accepted versions with their rejected neighbours: 100 to 199 load, 99 and 200 do
    // not.
    for (int version : {99, 100, 199, 200}) {
        put_file("data/effects/v" + std::to_string(version) + ".neb", neb_file(version, points, tris));
    }
    put_file("data/effects/magic.neb", neb_file(100, points, tris, AUTO, AUTO, "NEBX"));
    // The header promises 300 points while three follow; the next two files declare -1 triangles,
    // and two where one is present.
    put_file("data/effects/many.neb", neb_file(100, points, tris, 300));
    put_file("data/effects/negative.neb", neb_file(100, points, tris, 3, -1));
    put_file("data/effects/short.neb", neb_file(100, points, tris, 3, 2));
    ASSERT_NO_FATAL_FAILURE(start_all());

    for (const char* name : {"v99.neb", "v200.neb"}) {
        LogCapture log;
        EXPECT_EQ(nebula_load_file(name), 0) << name;
        EXPECT_TRUE(contains(log.text(), "An out of date nebula file.\n")) << name;
    }
    for (const char* name : {"v100.neb", "v199.neb"}) {
        // Cleared so that the count of 3 below comes from this load and not from the file before
        // it.
        num_pts = 0;
        EXPECT_EQ(nebula_load_file(name), 1) << name;
        EXPECT_EQ(num_pts, 3);
    }
    EXPECT_NEAR(Nebula_points[0].x, 10.0f, 1e-4f);
    EXPECT_NEAR(Nebula_points[0].y, 0.0f, 1e-4f);
    EXPECT_NEAR(Nebula_points[0].z, 0.0f, 1e-4f);
    EXPECT_NEAR(Nebula_points[1].x, -10.0f, 1e-4f);
    EXPECT_NEAR(Nebula_points[1].y, 0.0f, 1e-3f);
    EXPECT_NEAR(Nebula_points[2].x, 0.0f, 1e-3f);
    EXPECT_NEAR(Nebula_points[2].z, 10.0f, 1e-4f);
    EXPECT_EQ(Nebula_point_brightness[0], 255);
    // Brightness is l * 255 / 31 rounded down: 16 * 255 / 31 = 131.6 gives 131. For 0x7FFFFFFF the
    // quotient is 17664784838, whose low byte is 198.
    EXPECT_EQ(Nebula_point_brightness[1], 131);
    // Beyond 31 the brightness keeps its low 8 bits.
    EXPECT_EQ(Nebula_point_brightness[2], 198);
    ASSERT_EQ(num_tris, 1);
    EXPECT_EQ(Nebula_triangles[0].c, 2);

    // Files the tables cannot hold are refused like a bad magic, and what
    // was read before stays.
    for (const char* name : {"magic.neb", "many.neb", "negative.neb", "short.neb", "absent.neb"}) {
        EXPECT_EQ(nebula_load_file(name), 0) << name;
        EXPECT_EQ(num_pts, 3) << name;
        EXPECT_EQ(num_tris, 1) << name;
    }
}

TEST_F(NebulaFileTest, InitAndTheConsoleCommand)
{
    put_file("data/effects/Shell.neb", neb_file(100, {{0.5f, 0.5f, 1}}, {}));
    ASSERT_NO_FATAL_FAILURE(start_all());
    const angles a = {0.5f, 0.0f, 0.0f};
    nebula_init("Shell", &a);
    EXPECT_EQ(Nebula_loaded, 1);
    EXPECT_FLOAT_EQ(Nebula_angles.p, 0.5f);
    // A pitch of 0.5 tilts the up vector by that angle, so its z part has the size sin(0.5) =
    // 0.479; the sign is left open.
    EXPECT_NEAR(std::fabs(Nebula_orientation.uvec.z), std::sin(0.5f), 1e-5f);

    kest::testing::GameHarness::run_console("nebula");
    EXPECT_EQ(Nebula_loaded, 0);
    // The bare command turns the nebula off by its flag alone; the point read earlier stays in the
    // table.
    EXPECT_EQ(num_pts, 1);

    kest::testing::GameHarness::run_console("nebula Shell");
    EXPECT_EQ(Nebula_loaded, 1);
    // Loading from the console starts with zero angles instead of keeping the pitch of 0.5 set by
    // nebula_init.
    EXPECT_FLOAT_EQ(Nebula_angles.p, 0.0f);
    kest::testing::GameHarness::run_console("nebula Missing");
    EXPECT_EQ(Nebula_loaded, 0);

    // Mission angles are whole degrees and are stored as radians, so 90 becomes about 1.5708.
    nebula_init_with_mission_angles("Shell", 90, 0, 0);
    EXPECT_EQ(Nebula_loaded, 1);
    EXPECT_FLOAT_EQ(Nebula_angles.p, 90.0f * 0.017453292f);
}

} // namespace
} // namespace starfield_test
