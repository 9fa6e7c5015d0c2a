#include "scripting/api/objs/model.h"

#include "scripting/ade_args.h"

#include "model/model.h"

model_h::model_h(polygon_model* pm) : m_model_num(pm != nullptr ? pm->id : -1), m_model(pm) {}

polygon_model* model_lookup_loaded(int model_num)
{
    if (model_num < 0) {
        return nullptr;
    }
    const std::unique_ptr<polygon_model>& slot = Polygon_models[model_num % MAX_POLYGON_MODELS];
    return slot != nullptr && slot->id == model_num ? slot.get() : nullptr;
}

bool model_h::is_valid() const
{
    // The stored address is only compared, never followed: the record it
    // named may be gone.
    return m_model != nullptr && m_model_num >= 0 && model_lookup_loaded(m_model_num) == m_model;
}

polygon_model* model_h::get() const
{
    return is_valid() ? m_model : nullptr;
}

int model_h::get_id() const
{
    return is_valid() ? m_model_num : -1;
}

const ade_obj<model_h>& l_Model()
{
    static const ade_obj<model_h> type("model", "3D Model (POF) handle");
    return type;
}

namespace {

int model_is_valid(lua_State* L)
{
    model_h model;
    if (!ade_args_read(L, "o", l_Model().value_target(&model))) {
        return 0;
    }
    return ade_args_push(L, "b", model.is_valid());
}

const ade_function_registrar Model_is_valid("isValid", &model_is_valid, l_Model(), nullptr,
    "True if valid, false or nil if not", "boolean", "Detects whether handle is valid");

} // namespace
