#include "scripting/api/objs/model.h"

#include "scripting/ade_args.h"

#include "model/model.h"

model_handle::model_handle(polygon_model* pm) : model_num(pm != nullptr ? pm->id : -1), model(pm) {}

bool model_handle::isValid() const
{
    return model != nullptr && model_num >= 0 && model_get_by_id(model_num) == model;
}

int model_handle::GetID() const
{
    return isValid() ? model_num : -1;
}

const ade_obj<model_handle>& l_Model()
{
    static const ade_obj<model_handle> type("model", "3D Model (POF) handle");
    return type;
}

namespace {

int model_is_valid(lua_State* L)
{
    model_handle handle;
    if (!ade_args_read(L, "o", l_Model().value_target(&handle))) {
        return 0;
    }
    return ade_args_push(L, "b", handle.isValid());
}

const ade_function_registrar Model_is_valid("isValid", &model_is_valid, l_Model(), nullptr,
    "True if valid, false or nil if not", "boolean", "Detects whether handle is valid");

} // namespace
