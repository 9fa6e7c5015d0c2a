#include "hud/hudshield.h"

#include "ai/ai.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "hud/hud.h"
#include "hud/hudescort.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "sound/sound.h"

#include <cmath>

shield_hit_info Shield_hit_data[2];
const int Quadrant_display_order[4] = {1, 0, 2, 3};

namespace {

constexpr int Shield_hit_ms = 300;
constexpr int Mini_popup_ms = 4000;
constexpr int Shield_penalty_ms = 1000;
constexpr float Shield_penalty = 0.02f;
constexpr float Shield_augment_rate = 0.083f;
constexpr int Game_sound_shield_equalize = 43;

bool point_shields(const object* objp)
{
    if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return false;
    }
    const int sclass = Ships[objp->instance].ship_info_index;
    return sclass >= 0 && sclass < static_cast<int>(Ship_info.size()) &&
           Ship_info[sclass].flags[Ship::Class_Flags::Model_point_shields];
}

} // namespace

void hud_shield_hit_reset(const object* objp, shield_hit_info* shi)
{
    shi->hull_hit_index = objp != nullptr ? objp->n_quadrants : 0;
    if (shi->hull_hit_index < 0) {
        shi->hull_hit_index = 0;
    }
    shi->slot_count = shi->hull_hit_index + 1;
    shi->hit_until.assign(static_cast<std::size_t>(shi->slot_count), stamp_from_now(0));
    shi->next_flash.assign(static_cast<std::size_t>(shi->slot_count), stamp_from_now(0));
    shi->show_bright = 0;
}

void hud_shield_hit_timers_reset(const object* objp)
{
    hud_shield_hit_reset(objp, &Shield_hit_data[SHIELD_HIT_TARGET]);
}

void hud_shield_quadrant_hit(object* objp, int quadrant)
{
    if ((Game_mode & GM_STANDALONE_SERVER) != 0) {
        return;
    }
    Assertion(objp != nullptr, "hud_shield_quadrant_hit() called with a NULL objp; get a coder!\n");
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    if ((Game_mode & GM_MULTIPLAYER) == 0 || (Netgame.type_flags & NG_TYPE_DOGFIGHT) == 0) {
        escort_flash_on_hit(OBJ_INDEX(objp));
    }
    hud_gauge_popup_start(HUD_TARGET_MINI_ICON, Mini_popup_ms);

    shield_hit_info* shi = nullptr;
    if (Player_ai != nullptr && Player_ai->target_objnum == OBJ_INDEX(objp)) {
        shi = &Shield_hit_data[SHIELD_HIT_TARGET];
    } else if (objp == Player_obj) {
        shi = &Shield_hit_data[SHIELD_HIT_PLAYER];
    } else {
        return;
    }
    const char* name = Ships[objp->instance].ship_name;
    Assertion(!shi->hit_until.empty(), "Shield hit info object for object '%s' has a size %zu shield_hit_timers; get a coder!\n",
        name, shi->hit_until.size());
    Assertion(shi->hull_hit_index < static_cast<int>(shi->hit_until.size()),
        "Shield hit info object for object '%s' has a hull_hit_index of %d (should be between 0 and %zu); get a coder!\n",
        name, shi->hull_hit_index, shi->hit_until.size());
    // A record not sized for this ship (its quadrants changed, or nothing
    // reset it) takes the hit on nothing rather than outside its slots.
    if (shi->hull_hit_index < 0 || shi->hull_hit_index >= static_cast<int>(shi->hit_until.size())) {
        return;
    }

    if (quadrant >= 0) {
        int slot = quadrant;
        if (!point_shields(objp)) {
            slot = quadrant < 4 ? Quadrant_display_order[quadrant] : quadrant;
        }
        Assertion(slot < shi->hull_hit_index,
            "Shield hit info object for object '%s' hit on quadrant #%d, despite having a hull_hit_index of %d; get a coder!\n",
            name, slot, shi->hull_hit_index);
        if (slot < shi->hull_hit_index) {
            shi->hit_until[static_cast<std::size_t>(slot)] = stamp_from_now(Shield_hit_ms);
        }
    } else {
        hud_targetbox_flash_hull();
        shi->hit_until[static_cast<std::size_t>(shi->hull_hit_index)] = stamp_from_now(Shield_hit_ms);
    }
}

void hud_shield_equalize(object* objp, player* pl)
{
    Assertion(objp != nullptr, "objp != NULL");
    Assertion(pl != nullptr, "pl != NULL");
    if (objp == nullptr || pl == nullptr || objp->type != OBJ_SHIP) {
        return;
    }
    if (objp->flags[Object::Object_Flags::No_shields]) {
        return;
    }
    const bool client = (Game_mode & GM_MULTIPLAYER) != 0 && Net_player != nullptr &&
                        (Net_player->flags & NETINFO_FLAG_AM_MASTER) == 0;
    float penalty = 0.0f;
    if (!client && (pl->shield_penalty_stamp < 0 || stamp_passed_safe(pl->shield_penalty_stamp, Shield_penalty_ms))) {
        penalty = Shield_penalty;
        pl->shield_penalty_stamp = stamp_from_now(Shield_penalty_ms);
    }
    shield_equalize(objp, 1.0f, penalty);
    if (objp == Player_obj) {
        const gamesnd_id id = gamesnd_get_by_number(Game_sound_shield_equalize);
        if (gamesnd_game_sound_valid(id)) {
            snd_play_2d(gamesnd_entry_for_handle(id));
        }
    }
}

void hud_augment_shield_quadrant(object* objp, int direction)
{
    Assertion(direction >= 0 && direction < 4, "Invalid quadrant index %i!", direction);
    if (objp == nullptr || direction < 0 || direction >= 4) {
        return;
    }
    // Classes with model point shields name the quadrant of each direction
    // in their table; none of this program's tables does, so they keep their
    // shields as they are.
    if (point_shields(objp)) {
        return;
    }
    shield_transfer(objp, direction, Shield_augment_rate);
}

int hud_shield_hull_number(float hull_fraction, int* digits)
{
    int percent = static_cast<int>(std::lround(hull_fraction * 100.0f));
    if (percent > 100) {
        percent = 100;
    }
    if (percent == 0 && hull_fraction > 0.0f) {
        percent = 1;
    }
    if (digits != nullptr) {
        *digits = percent >= 100 ? 3 : percent >= 10 ? 2 : 1;
    }
    return percent;
}
