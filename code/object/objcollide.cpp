#include "object/objcollide.h"

#include "object/object.h"

std::vector<int> Collider_list;

void obj_collision_list_add(int objnum)
{
    object* objp = &Objects[objnum];
    object_flags recorded = objp->flags;
    recorded.remove(Object::Object_Flags::Not_in_collision_list);

    object_check_record& record = Obj_check_records[objnum];
    record.type = objp->type;
    record.signature = objp->signature;
    record.flags = static_cast<int>(recorded.to_u64());
    record.parent_sig = objp->parent_signature;
    record.parent_type = objp->parent_type;

    if (objp->flags[Object::Object_Flags::Not_in_collision_list]) {
        Collider_list.push_back(objnum);
        objp->flags.remove(Object::Object_Flags::Not_in_collision_list);
    }
}

void obj_collision_list_remove(int objnum)
{
    object* objp = &Objects[objnum];
    object_flags recorded = object_flags::from_u64(static_cast<unsigned>(Obj_check_records[objnum].flags));
    recorded.set(Object::Object_Flags::Not_in_collision_list);
    Obj_check_records[objnum].flags = static_cast<int>(recorded.to_u64());
    objp->flags.set(Object::Object_Flags::Not_in_collision_list);

    for (std::size_t i = 0; i < Collider_list.size(); ++i) {
        if (Collider_list[i] == objnum) {
            Collider_list[i] = Collider_list.back();
            Collider_list.pop_back();
            break;
        }
    }
}

void obj_collision_reset()
{
    // The pair cache arrives with the collision pass; until then only the
    // list itself exists.
    Collider_list.clear();
}

int collision_free_weapon_slots()
{
    // Every weapon counts as taking part in no collision pair: the pair cache
    // that would single out weapons to drop first arrives with the collision
    // pass. So one pass over all weapons decides.
    const auto life_left = Object_kind_hooks[OBJ_WEAPON].life_left;
    if (life_left == nullptr) {
        return 0;
    }
    int deleted = 0;
    for (int round = 0; round < 4; ++round) {
        int shortest = -1;
        float shortest_life = 1000.0f;
        for (int objnum = 0; objnum <= Highest_object_index; ++objnum) {
            const object* objp = &Objects[objnum];
            if (objp->type != OBJ_WEAPON || objp->instance < 0) {
                continue;
            }
            const float life = life_left(objp);
            if (life < shortest_life) {
                shortest_life = life;
                shortest = objnum;
            }
        }
        if (shortest < 0) {
            break;
        }
        obj_delete(shortest);
        ++deleted;
    }
    return deleted;
}
