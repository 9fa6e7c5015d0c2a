#include "mission/missionbriefcommon.h"

#include "alphacolors/alphacolors.h"

gr_color Brief_color_friendly;
gr_color Brief_color_hostile;
gr_color Brief_color_neutral;

std::vector<briefing_icon_info> Briefing_icon_info;

namespace {

// The colour table's tags point at these records from its start, whether or
// not the colours were made yet.
struct brief_colors_hookup {
    brief_colors_hookup()
    {
        alpha_colors_set_briefing_colors(&Brief_color_friendly, &Brief_color_hostile, &Brief_color_neutral);
    }
};

const brief_colors_hookup Brief_colors_hookup;

} // namespace

void brief_init_colors(int iff_dim_brightness)
{
    gr_color_init_alpha(&Brief_color_friendly, 50, 100, 50, 255, 1);
    gr_color_init_alpha(&Brief_color_hostile, 140, 20, 20, 255, 1);
    int neutral_alpha = (15 - iff_dim_brightness) * 16;
    neutral_alpha = neutral_alpha < 0 ? 0 : (neutral_alpha > 255 ? 255 : neutral_alpha);
    gr_color_init_alpha(&Brief_color_neutral, 255, 0, 0, neutral_alpha, 1);
}
