#include "ai/ai.h"

#include "object/object.h"
#include "parse/parse_services.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "parse/string_utils.h"

int All_teams_attack_mode = 0;
ai_info Ai_info[MAX_AI_INFO];
int Player_ai_control = 0;

void ai_object_init(object* objp, int ai_index)
{
    ai_info* aip = &Ai_info[ai_index];
    const int shipnum = aip->shipnum;
    *aip = ai_info();
    aip->shipnum = shipnum;
    aip->objnum = OBJ_INDEX(objp);
}

void ai_goals_clear_all(ai_info* aip)
{
    for (ai_goal& goal : aip->goals) {
        goal = ai_goal();
    }
    aip->active_goal = -1;
}

void ai_update_danger_weapon(int target_objnum, int weapon_objnum)
{
    (void)target_objnum;
    (void)weapon_objnum;
}

void ai_ship_hit(object* objp_ship, object* hit_objp, const vec3d* hit_normal)
{
    (void)objp_ship;
    (void)hit_objp;
    (void)hit_normal;
}

void ai_update_threat_level(object* objp_ship, object* other_obj, float damage)
{
    (void)objp_ship;
    (void)other_obj;
    (void)damage;
}

void ai_notify_ship_dying(int shipnum)
{
    (void)shipnum;
}

void ai_start_death_roll(int shipnum)
{
    (void)shipnum;
}

void ai_object_setup(object* objp)
{
    if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    const ship& shipr = Ships[objp->instance];
    if (shipr.ai_index < 0 || shipr.ai_index >= MAX_AI_INFO) {
        return;
    }
    ai_info* aip = &Ai_info[shipr.ai_index];
    if (shipr.ship_info_index >= 0 && shipr.ship_info_index < ship_info_size()) {
        aip->ai_class = Ship_info[shipr.ship_info_index].ai_class;
    }
    ai_goals_clear_all(aip);
}

std::vector<QRT_string> Ai_class_names;

namespace {

// The parser's view of the AI class names: pointers into Ai_class_names,
// refreshed on every call (the names may change between calls).
std::vector<const char*> Ai_class_name_pointers;

const char* const* ai_class_names_hook(int* count)
{
    Ai_class_name_pointers.clear();
    for (const QRT_string& name : Ai_class_names) {
        Ai_class_name_pointers.push_back(name.c_str());
    }
    *count = static_cast<int>(Ai_class_name_pointers.size());
    return Ai_class_name_pointers.data();
}

// The readers find AI classes by name through this.
struct ai_services_hookup {
    ai_services_hookup() { Parse_services.ai_class_names = ai_class_names_hook; }
};
const ai_services_hookup Ai_services_hookup;

} // namespace

int ai_class_lookup(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (int i = static_cast<int>(Ai_class_names.size()) - 1; i >= 0; --i) {
        if (stricmp_ascii(Ai_class_names[i].c_str(), name) == 0) {
            return i;
        }
    }
    return -1;
}

const char* skill_level_name(int level)
{
    static const char* const names[] = {"Very Easy", "Easy", "Medium", "Hard", "Insane"};
    if (level < 0 || level >= static_cast<int>(sizeof(names) / sizeof(names[0]))) {
        return nullptr;
    }
    return names[level];
}
