#include "hud/hudtarget.h"

#include "globalincs/pstypes.h"
#include "object/object.h"
#include "playerman/player.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<htarget_entry> Hotkey_sets[MAX_KEYED_TARGETS];

bool hotkey_set_valid(int set)
{
    return set >= 0 && set < MAX_KEYED_TARGETS;
}

} // namespace

int hud_target_hotkey_count(int set)
{
    return hotkey_set_valid(set) ? static_cast<int>(Hotkey_sets[set].size()) : 0;
}

const htarget_entry* hud_target_hotkey_entry(int set, int index)
{
    if (!hotkey_set_valid(set) || index < 0 || index >= static_cast<int>(Hotkey_sets[set].size()))
        return nullptr;
    return &Hotkey_sets[set][index];
}

bool hud_target_hotkey_has(int set, const object* objp)
{
    if (!hotkey_set_valid(set))
        return false;
    const auto& entries = Hotkey_sets[set];
    return std::any_of(entries.begin(), entries.end(), [objp](const htarget_entry& e) { return e.objp == objp; });
}

void hud_target_hotkey_add_remove(int set, object* objp, int how_to_add)
{
    if (set < 0 || set >= MAX_KEYED_TARGETS) {
        log_printf("Bogus hotkey %d sent to hud_target_hotkey_add_remove\n", set);
        return;
    }
    if (objp == nullptr || objp == Player_obj)
        return;
    auto& entries = Hotkey_sets[set];
    if (how_to_add == HOTKEY_MISSION_FILE_ADDED &&
        std::any_of(entries.begin(), entries.end(),
            [](const htarget_entry& e) { return e.how_added == HOTKEY_USER_ADDED; }))
        return;
    auto it = std::find_if(entries.begin(), entries.end(), [objp](const htarget_entry& e) { return e.objp == objp; });
    if (it != entries.end()) {
        entries.erase(it);
        return;
    }
    entries.push_back({objp, how_to_add});
}

void hud_target_hotkey_clear_set(int set)
{
    if (hotkey_set_valid(set))
        Hotkey_sets[set].clear();
}

bool hud_target_is_obscured(const object*)
{
    return false;
}

void polish_predicted_target_pos(const weapon_info*, const object*, const vec3d*, vec3d* predicted_enemy_pos,
    vec3d* pos_change, const object* reference)
{
    Assertion(reference != nullptr,
        "polish_predicted_target_pos received a nullptr for its reference ship, this is a coder mistake, please "
        "report!");
    (void)predicted_enemy_pos;
    if (pos_change != nullptr) {
        *pos_change = vmd_zero_vector;
    }
}
