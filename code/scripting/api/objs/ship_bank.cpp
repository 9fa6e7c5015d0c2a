#include "scripting/api/objs/ship_bank.h"

#include "object/object.h"

bool ship_banktype_is_valid(const ship_banktype_h* handle)
{
    return handle != nullptr && handle->objp != nullptr && handle->sig == handle->objp->signature &&
           handle->sig > 0 && handle->sw != nullptr;
}

const ade_obj<ship_banktype_h>& l_WeaponBankType()
{
    static const ade_obj<ship_banktype_h> type("weaponbanktype", "Ship/subsystem weapons bank type handle");
    return type;
}

namespace {

struct bank_types_registration {
    bank_types_registration() { l_WeaponBankType(); }
} Bank_types_registration;

} // namespace
