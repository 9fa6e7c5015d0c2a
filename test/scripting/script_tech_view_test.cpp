// The tech room's view of a ship class: the orientation its percentages make
// and the draw parameters of the view.
#include "scripting/api/objs/shipclass.h"

#include "model/modelrender.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool same(const matrix& a, const matrix& b)
{
    for (int i = 0; i < 9; ++i) {
        if (std::fabs(a.a1d[i] - b.a1d[i]) > 1e-5f) {
            return false;
        }
    }
    return true;
}

TEST(TechView, PercentagesAreClampedToAFullTurn)
{
    EXPECT_TRUE(same(shipclass_tech_orientation(150.0f, -10.0f, 40.0f), shipclass_tech_orientation(100.0f, 0.0f, 40.0f)));
    EXPECT_TRUE(same(shipclass_tech_orientation(-5.0f, 250.0f, 0.0f), shipclass_tech_orientation(0.0f, 100.0f, 0.0f)));
    EXPECT_FALSE(same(shipclass_tech_orientation(50.0f, 0.0f, 0.0f), shipclass_tech_orientation(0.0f, 0.0f, 0.0f)));

    // No turn leaves the forward tilt of 0.6 radians.
    matrix tilt;
    const euler_angles start = {-0.6f, 0.0f, 0.0f};
    vm_matrix_from_angles(&tilt, &start);
    EXPECT_TRUE(same(shipclass_tech_orientation(0.0f, 0.0f, 0.0f), tilt));
}

TEST(TechView, DrawsTheMostDetailedLevelCentredWithoutFog)
{
    shipclass_tech_view view;
    model_draw_params params;
    shipclass_tech_draw_params(view, &params);
    EXPECT_EQ(params.get_detail_level_lock(), 0);
    EXPECT_EQ(params.get_model_flags(), MR_AUTOCENTER | MR_NO_FOGGING);
    EXPECT_FALSE(params.is_team_color_set());

    view.no_lighting = true;
    shipclass_tech_draw_params(view, &params);
    EXPECT_EQ(params.get_model_flags(), MR_AUTOCENTER | MR_NO_FOGGING | MR_NO_LIGHTING);
}

} // namespace
