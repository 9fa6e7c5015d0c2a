#include "ship/shipfx.h"

#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/warp_params.h"

#include "object/object.h"

WarpEffect::WarpEffect(object* object_ptr, int warp_direction)
{
    if (object_ptr == nullptr || object_ptr->type != OBJ_SHIP || object_ptr->instance < 0 ||
        object_ptr->instance >= MAX_SHIPS) {
        return;
    }
    ship* ship_ptr = &Ships[object_ptr->instance];
    if (ship_ptr->ship_info_index < 0 || ship_ptr->ship_info_index >= ship_info_size()) {
        return;
    }
    objp = object_ptr;
    direction = warp_direction;
    shipp = ship_ptr;
    sip = &Ship_info[static_cast<std::size_t>(ship_ptr->ship_info_index)];
    const int index = warp_direction == WD_WARP_IN ? ship_ptr->warpin_params : ship_ptr->warpout_params;
    if (index >= 0 && index < static_cast<int>(Warp_param_table.size())) {
        params = &Warp_param_table[static_cast<std::size_t>(index)];
    }
}

void WarpEffect::clear()
{
    objp = nullptr;
    direction = 0;
    shipp = nullptr;
    sip = nullptr;
}

int WarpEffect::warp_start()
{
    return is_valid() ? 1 : 0;
}

int WarpEffect::warp_frame(float frametime)
{
    (void)frametime;
    return 0;
}

int WarpEffect::warp_clip(model_draw_params* draw_params)
{
    (void)draw_params;
    return 0;
}

int WarpEffect::warp_render()
{
    return 0;
}

int WarpEffect::warp_end()
{
    return is_valid() ? 1 : 0;
}

int WarpEffect::warp_position(vec3d* out)
{
    if (!is_valid()) {
        return 0;
    }
    *out = objp->pos;
    return 1;
}

int WarpEffect::warp_orientation(matrix* out)
{
    if (!is_valid()) {
        return 0;
    }
    *out = objp->orient;
    return 1;
}

WarpEffect* ship_current_warp_effect(const ship* shipp)
{
    if (shipp->is_arriving() && shipp->warpin_effect) {
        return shipp->warpin_effect.get();
    }
    if (shipp->flags[Ship::Ship_Flags::Depart_warp] && shipp->warpout_effect) {
        return shipp->warpout_effect.get();
    }
    return nullptr;
}

bool warp_effect_point_behind_plane(const vec3d* point, WarpEffect* effect)
{
    if (effect == nullptr) {
        return false;
    }
    vec3d position = vmd_zero_vector;
    matrix orient = vmd_identity_matrix;
    effect->warp_position(&position);
    effect->warp_orientation(&orient);
    vec3d offset;
    vm_vec_sub(&offset, point, &position);
    return vm_vec_dot_product(&offset, &orient.fvec) < 0.0f;
}
