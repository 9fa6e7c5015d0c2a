// The warp parameter table through the warp blocks of class entries.
#include "ship_test_fixture.h"

#include "ship/ship_instance.h"
#include "ship/shipfx.h"
#include "ship/warp_params.h"

#include "object/object.h"

#include <memory>
#include <string>

using kest::testing::LogCapture;
using ship_testing::ShipTableTest;

namespace {

// Wraps class entries in the section's header and end marker, so that each test writes out just
// the entries.
std::string classes_section(const std::string& entries)
{
    return "#Ship Classes\n" + entries + "#End\n";
}

class WarpParamsTest : public ShipTableTest {
protected:
    void SetUp() override
    {
        ShipTableTest::SetUp();
        // The table is global, and its records would otherwise carry over from one test to the
        // next and shift the indices.
        Warp_param_table.clear();
    }
    void TearDown() override
    {
        Warp_param_table.clear();
        ShipTableTest::TearDown();
    }

    // Classes hold indices into the table, not records. ASSERT_GE cannot be used in a function
    // that returns a value, so a negative index is noted as a failure and record 0 is read
    // instead; at() throws if the index is past the end.
    static const warp_params& params(int index)
    {
        EXPECT_GE(index, 0);
        return Warp_param_table.at(static_cast<std::size_t>(index < 0 ? 0 : index));
    }
};

} // namespace

TEST_F(WarpParamsTest, IdenticalBlocksShareOneRecord)
{
    const std::string block = "$Warpin type: Hyperspace\n$Warpin speed: 200\n$Warpin radius: 40\n";
    // A and B have the same warp-in block, while C differs in the radius alone, 41 against 40.
    // That one field must be enough to give C a record of its own.
    put_table("ships.tbl", classes_section("$Name: A\n" + block + "$Name: B\n" + block +
                                           "$Name: C\n$Warpin type: Hyperspace\n$Warpin speed: 200\n"
                                           "$Warpin radius: 41\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();

    const ship_info& a = ship_class("A");
    EXPECT_EQ(a.warp_in_params, ship_class("B").warp_in_params);
    EXPECT_NE(a.warp_in_params, ship_class("C").warp_in_params);
    // The block never states a direction; the record gets it from the $Warpin prefix.
    EXPECT_EQ(params(a.warp_in_params).direction, WD_WARP_IN);
    EXPECT_EQ(params(a.warp_in_params).warp_type, WT_HYPERSPACE);
    EXPECT_FLOAT_EQ(params(ship_class("C").warp_in_params).radius, 41.0f);
    // Every class without a warp-out block shares the default record.
    EXPECT_EQ(a.warp_out_params, ship_class("C").warp_out_params);
    // An engage time of -1 means that none was given, since 0 could be a real time.
    EXPECT_EQ(params(a.warp_out_params).warpout_engage_time, -1);
    EXPECT_FLOAT_EQ(params(a.warp_out_params).accel_exp, 1.0f);
}

TEST_F(WarpParamsTest, StylesAndRejectedValues)
{
    // Times are written in seconds and stored in milliseconds: 2.5 becomes 2500 and 1.2 becomes
    // 1200.
    put_table("ships.tbl", classes_section("$Name: Jumper\n$Warpin time: 2.5\n$Warpout type: hyperspace\n"
                                           "$Warpout engage time: 1.2\n$Warpout accel exp: -1\n"
                                           "$Player warpout speed: 30\n"
                                           "$Name: Odd\n$Warpout type: sideways\n"));
    put_table("x-shp.tbm", classes_section("$Name: Jumper\n$Warpin time: 0\n$Warpin decel exp: 2\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    const ship_info& jumper = ship_class("Jumper");
    const warp_params& in = params(jumper.warp_in_params);
    // The modular block starts from the class's own settings.
    EXPECT_EQ(in.time, 2500);
    // The warp-in "decel exp" is stored in accel_exp, the same field that the warp-out "accel exp"
    // sets.
    EXPECT_FLOAT_EQ(in.accel_exp, 2.0f);
    EXPECT_TRUE(contains(text, "$Warpin time: specified as 0 or less on Ship Class 'Jumper'; value ignored"));
    const warp_params& out = params(jumper.warp_out_params);
    EXPECT_EQ(out.warp_type, WT_HYPERSPACE);
    EXPECT_EQ(out.warpout_engage_time, 1200);
    // The refused -1 leaves the default of 1 in place.
    EXPECT_FLOAT_EQ(out.accel_exp, 1.0f);
    EXPECT_TRUE(contains(text, "$Warpout accel exp: specified as less than 0 on Ship Class 'Jumper'; value ignored"));
    EXPECT_FLOAT_EQ(out.warpout_player_speed, 30.0f);

    // An unknown type name leaves the default type, and the class is still read.
    EXPECT_EQ(params(ship_class("Odd").warp_out_params).warp_type, WT_DEFAULT);
    EXPECT_TRUE(contains(text, "Invalid $Warpout type: 'sideways' specified for Ship Class 'Odd'"));
    // One warning for each refused value: the time of 0, the exponent of -1 and the type
    // "sideways".
    EXPECT_EQ(warnings_in(text), 3) << text;
}

TEST_F(WarpParamsTest, LongAnimationNameIsCut)
{
    const std::string name(40, 'w');
    put_table("ships.tbl", classes_section("$Name: Long\n$Warpin animation: " + name + "\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    LogCapture log;
    read_ship_tables();
    const std::string text = log.text();

    // Building a string from anim stops at its terminator, so this also shows that the cut name is
    // terminated after 31 characters.
    EXPECT_EQ(std::string(params(ship_class("Long").warp_in_params).anim), name.substr(0, 31));
    EXPECT_TRUE(contains(text, "is longer than 31 characters; it is cut."));
}

// The effect objects of a ship are released through the base; a bound
// effect reaches its ship, class and warp settings.
TEST_F(WarpParamsTest, WarpEffectBindsToShipsOnly)
{
    put_table("ships.tbl", classes_section("$Name: Jumper\n$Warpin speed: 90\n$Warpout speed: 70\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    read_ship_tables();

    object ship_object;
    ship_object.type = OBJ_SHIP;
    // The chain to follow is object to ship to class: instance 3 selects Ships[3], whose
    // ship_info_index 0 selects Ship_info[0].
    ship_object.instance = 3;
    ship_object.pos = {1.0f, 2.0f, 3.0f};
    ship& jumper = Ships[3];
    jumper.ship_info_index = 0;
    // The ship has warp indices of its own, so they are filled in here from the class by hand.
    jumper.warpin_params = Ship_info[0].warp_in_params;
    jumper.warpout_params = Ship_info[0].warp_out_params;

    WarpEffect out(&ship_object, WD_WARP_OUT);
    ASSERT_TRUE(out.is_valid());
    EXPECT_EQ(out.sip, &Ship_info[0]);
    ASSERT_NE(out.params, nullptr);
    // The direction picks the settings: 70 is the warp-out speed, and 90 would mean that the
    // warp-in record was taken.
    EXPECT_FLOAT_EQ(out.params->speed, 70.0f);
    EXPECT_EQ(out.warp_start(), 1);
    vec3d position;
    EXPECT_EQ(out.warp_position(&position), 1);
    EXPECT_FLOAT_EQ(position.z, 3.0f);
    // After clear() the effect is no longer bound, and warp_start() reports 0 instead of 1.
    out.clear();
    EXPECT_FALSE(out.is_valid());
    EXPECT_EQ(out.warp_start(), 0);

    // Being a ship object is not enough: without a class index the effect stays invalid, as it
    // does for a null object.
    jumper.ship_info_index = -1;
    EXPECT_FALSE(WarpEffect(&ship_object, WD_WARP_IN).is_valid());
    EXPECT_FALSE(WarpEffect(nullptr, WD_WARP_IN).is_valid());
    // Ships is global too, so the slot goes back to a default ship.
    jumper = ship();

    struct Counted : WarpEffect {
        explicit Counted(int* count) : m_count(count) {}
        ~Counted() override { ++*m_count; }
        int* m_count;
    };
    int released = 0;
    // The pointer has the base type, so the count rises only if deleting through the base runs the
    // derived destructor, which needs a virtual one in WarpEffect.
    std::unique_ptr<WarpEffect> effect = std::make_unique<Counted>(&released);
    effect.reset();
    EXPECT_EQ(released, 1);
}
