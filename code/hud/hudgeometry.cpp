/*
 * Hands the object's orientation and position to the model renderer's box distance query.
 */
#include "hud/hudgeometry.h"

#include "model/modelrender.h"
#include "object/object.h"

float hud_model_box_distance(int model_num, const object* objp, const vec3d* point)
{
    return model_bbox_point_distance(nullptr, model_num, &objp->orient, &objp->pos, point);
}
