#include "hud/hudcommands.h"

#include "hud/hudets.h"
#include "localization/localize.h"

#include <cstring>


void hud_target_next_object(bool /*next*/) {}

bool hud_target_closest_matching(int /*team_mask*/, int /*attacked_objnum*/, int /*play_fail_sound*/, int /*filter*/,
    bool /*turret*/)
{
    return false;
}

void hud_target_in_reticle_by_angle() {}
void hud_target_last_sender() {}
void hud_target_subsystem_ahead() {}
void hud_target_subsystem_cycle(bool /*next*/) {}
void hud_stop_targeting_ship(bool /*by_player*/) {}
void hud_cancel_subsystem_targeting(bool /*message*/) {}
void hud_target_targets_target() {}

bool hud_target_nearest_support_ship(int /*objnum*/)
{
    return false;
}

void hud_target_uninspected_cycle(bool /*next*/) {}
void hud_target_most_recent_arrival() {}
void hud_target_turret_cycle(bool /*next*/, bool /*automatic*/, bool /*only_player_attackers*/) {}
void hud_target_bomb_cycle(bool /*next*/) {}

void ets_transfer_weapons_to_shields(object* /*objp*/) {}
void ets_transfer_shields_to_weapons(object* /*objp*/) {}

const char* radar_range_name(int range, char* result)
{
    const char* text = nullptr;
    switch (range) {
    case 0:
        text = XSTR("2000 M", 246);
        break;
    case 1:
        text = XSTR("10,000 M", 247);
        break;
    default:
        text = XSTR("infinity", 248);
        break;
    }
    if (result != nullptr) {
        std::strcpy(result, text);
    }
    return text;
}
