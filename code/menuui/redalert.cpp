/*
 * Empties the ship state carried between missions, and arms the red alert by guarding the player's
 * ship, setting Red_alert_status and then sounding the alarm.
 */
#include "menuui/redalert.h"

#include "gamesnd/gamesnd.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "sound/sound.h"

std::vector<red_alert_ship_status> Red_alert_wingman_status;
QRT_string Red_alert_precursor_mission;

void red_alert_clear()
{
    Red_alert_wingman_status.clear();
    Red_alert_precursor_mission.clear();
}

void red_alert_trigger()
{
    if (!(Game_mode & GM_MULTIPLAYER)) {
        // The null tests come first because the later ones read through both pointers.
        if (Player_obj == nullptr || Player_ship == nullptr || Player_ship->flags[Ship::Ship_Flags::Dying] ||
            Player_obj->hull_strength <= 0.0f) {
            return;
        }
    }
    // Tested again because a multiplayer game skips the check above and may have no ship here.
    if (Player_ship != nullptr) {
        Player_ship->ship_guardian_threshold = 1;
    }
    Red_alert_status = RED_ALERT_WAIT_INCOMING;
    const gamesnd_id sound = gamesnd_get_by_number(RED_ALERT_SOUND);
    if (gamesnd_game_sound_valid(sound)) {
        snd_play_2d(gamesnd_entry_for_handle(sound));
    }
}
