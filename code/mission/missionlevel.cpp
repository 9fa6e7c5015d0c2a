#include "mission/missionlevel.h"

#include "mission/missionlog.h"
#include "mission/missionparse.h"

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "camera/camera.h"
#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "jumpnode/jumpnode.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "object/waypoint.h"
#include "observer/observer.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

mission_level_services Mission_level_services;

void mission_level_reset()
{
    if (Mission_level_services.sexp_sounds_close != nullptr) {
        Mission_level_services.sexp_sounds_close();
    }
    if (Mission_level_services.hud_reset != nullptr) {
        Mission_level_services.hud_reset();
    }
    if (Mission_level_services.network_reset != nullptr) {
        Mission_level_services.network_reset();
    }

    // Events, goals, messages, ships, wings and formulas first: they refer
    // to the objects that go next.
    mission_reset();
    // The object sounds of the mission before go with its objects: left in
    // use, they would point at objects and subsystems that are gone and fill
    // the table for the missions that follow. A table never set up (no sound
    // attached yet) is left alone, as object sounds start with the sound
    // system.
    if (Obj_snd_level_inited) {
        object_sound_stop_all();
        object_sound_level_init();
    }
    obj_init();
    Player_obj = nullptr;
    Player_ship = nullptr;
    Player_ai = nullptr;
    model_instance_delete_all();
    observer_level_init();
    waypoint_clear_all();
    jump_node_clear_all();
    camera_clear_all();
    subtitles_clear();
    weapon_level_reset();
    ai_level_init();
    mission_log_init();
    fireball_level_init();
    debris_level_init();
    asteroid_level_init();

    // The formula pre-load of the next mission says again whether a nebula
    // may come on.
    Nebula_may_switch_on = false;
    ship_class_restore_mission_changes();
}
