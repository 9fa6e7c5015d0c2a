// The warp plane as a clip plane of the ship's drawing: kept apart from the
// ship records, since the model renderer's header and the ship class header
// each define their own replacement texture limit.
#include "ship/shipfx.h"

#include "model/modelrender.h"
#include "object/object.h"
#include "ship/warp_params.h"

int WE_Default::warp_clip(model_draw_params* draw_params)
{
    if (!is_valid()) {
        return 0;
    }
    draw_params->set_clip_plane(position, normal);
    return 1;
}

int WE_Dravik::warp_clip(model_draw_params* draw_params)
{
    if (!is_valid()) {
        return 0;
    }
    draw_params->set_clip_plane(position, normal);
    return 1;
}

int WE_RVX::warp_clip(model_draw_params* draw_params)
{
    if (!is_valid() || direction != WD_WARP_OUT || stage <= 0) {
        return 0;
    }
    vec3d point;
    vm_vec_scale_add(&point, &objp->pos, &objp->orient.fvec, objp->radius);
    draw_params->set_clip_plane(point, objp->orient.fvec);
    return 1;
}
