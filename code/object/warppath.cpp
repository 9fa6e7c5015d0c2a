#include "object/warppath.h"

#include "ai/ai.h"
#include "object/objcollide.h"
#include "object/object.h"

bool warp_path_collision_predicted(const object* ship_obj, float distance)
{
    if (ship_obj == nullptr || ship_obj->type != OBJ_SHIP) {
        return false;
    }
    // The AI's look-ahead for a large ship in the way, asked for this ship.
    object* const current = Ai_current_object;
    Ai_current_object = const_cast<object*>(ship_obj);
    const bool predicted = collision_predict_large_ship(distance) != 0;
    Ai_current_object = current;
    return predicted;
}
