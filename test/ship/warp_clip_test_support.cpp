// Reads the clip plane a warp effect sets: kept apart from the ship headers,
// which define their own replacement texture limit.
#include "model/modelrender.h"
#include "ship/shipfx.h"

int warp_clip_plane(WarpEffect* effect, vec3d* position, vec3d* normal)
{
    model_draw_params params;
    const int result = effect->warp_clip(&params);
    if (!params.is_clip_plane_set()) {
        return 0;
    }
    *position = params.get_clip_plane_pos();
    *normal = params.get_clip_plane_normal();
    return result;
}
