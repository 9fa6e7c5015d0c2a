/*
 * Builds a ship in a free record and fills it from its class. ship_create drives the work: it
 * loads the models, creates the object, gives the default weapons, applies the class, and then
 * adds sounds, trails, registry entry and creation time. The order matters, since later steps read
 * the model number, bank capacities, object number and subsystem list that earlier ones stored.
 * The class and the model are changed as well as the ship, because bank counts, detail distances
 * and path turret indices are corrected in the shared records. When Kest_running is set, strengths
 * and the ammunition that is filled in take flat values of 100.
 */
#include "ship/ship_create.h"

#include "ship/ship.h"
#include "ship/ship_local.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "ship/shiptype.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/string_copy.h"
#include "globalincs/switches.h"
#include "hud/hudets.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "model/modelanim.h"
#include "network/multi.h"
#include "network/multi_obj.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "weapon/weapon.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The game sounds of subsystems named "enginelarge" and "enginehuge".
constexpr int Sound_engine_large = 71;
constexpr int Sound_engine_huge = 75;

// The last timer value seen and the last creation time handed out, so that
// ships created within one timer millisecond get times of their own.
int last_base = -1;
int last_assigned = -1;

// An empty bank holds -1, so the range is tested before the table is read and such a bank counts
// as not ballistic.
bool weapon_is_ballistic(int weapon_class)
{
    return weapon_class >= 0 && weapon_class < weapon_info_size() &&
           Weapon_info[weapon_class].wi_flags[Weapon::Info_Flags::Ballistic];
}

// Gives 0 for an empty bank or an index outside the table. Callers test for a size above 0 before
// they divide by it.
float weapon_cargo_size(int weapon_class)
{
    return weapon_class >= 0 && weapon_class < weapon_info_size() ? Weapon_info[weapon_class].cargo_size : 0.0f;
}

// Rounds to the nearest whole round, with halves going up for positive amounts: a capacity of 50
// and a size of 20 give 2.5, and so 3. The size must not be zero.
int rounded_ammo(int capacity, float cargo_size)
{
    return static_cast<int>(std::lround(static_cast<float>(capacity) / cargo_size));
}

// The first weapon of the player precedence list of that subtype (and, for
// primaries, beams too); -1 when none.
int precedence_weapon(bool primary)
{
    // The order of the list decides, so the first entry of a fitting subtype wins even if later
    // ones fit too.
    for (int weapon_class : Player_weapon_precedence) {
        Assertion(weapon_class >= 0,
            "Error reading player weapon precedence list. Check weapons.tbl for $Player Weapon Precedence entry, "
            "and correct as necessary.\n");
        // Passes over a bad entry if the run goes on after the assertion, and also covers indices
        // past the end of the table.
        if (weapon_class < 0 || weapon_class >= weapon_info_size()) {
            continue;
        }
        const int subtype = Weapon_info[weapon_class].subtype;
        if (primary ? (subtype == WP_LASER || subtype == WP_BEAM) : subtype == WP_MISSILE) {
            return weapon_class;
        }
    }
    return -1;
}

// Returns a time that no ship in the object list has, starting from the timer and moving upwards
// on a collision. For example, with 1000 to 1002 handed out during millisecond 1000, another call
// in that millisecond finds 1000 taken, jumps to 1003 and returns it. Before the timer is started,
// counting begins at 0.
int unique_creation_time()
{
    const int now = Timer_inited ? timer_milliseconds() : 0;
    int candidate = now;
    int tries = 0;
    bool collided = true;
    while (collided) {
        collided = false;
        for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
            const object& obj = Objects[so->objnum];
            if (obj.type != OBJ_SHIP || Ships[obj.instance].creation_time != candidate) {
                continue;
            }
            collided = true;
            // The first collision within the same millisecond as the last call jumps past the last
            // time given out, instead of stepping over each ship already created in it. Later
            // collisions go up by one.
            if (tries == 0 && last_base == now) {
                candidate = last_assigned + 1;
                tries = 1;
            } else {
                ++candidate;
                ++tries;
            }
            Assertion(tries <= MAX_SHIPS + 1, "Unable to find a unique creation time");
            // The scan starts again from the head of the list after each change, because the new
            // candidate may belong to a ship that was already passed.
            break;
        }
    }
    // Both values are kept together for the next call: the timer value shows whether the shortcut
    // applies, and the assigned time shows where it leads.
    last_base = now;
    last_assigned = candidate;
    return candidate;
}

// A present ship of that name (a record whose object is a ship).
bool present_ship_named(const char* name)
{
    for (const ship& shipr : Ships) {
        // The object number is tested first because a free record holds -1, which must not index
        // Objects. Names are compared without regard to case.
        if (shipr.objnum >= 0 && Objects[shipr.objnum].type == OBJ_SHIP && stricmp_ascii(shipr.ship_name, name) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// Lets classes that use the same model share subsystem data, copying from whichever list is
// filled. It needs the class's model number, so ship_create calls it after loading the model and
// before it looks at Path_fixup.
void ship_copy_subsystem_fixup(ship_info* sip)
{
    // Without subsystems no turret reference could be matched, so the class is marked as done and
    // the fix-up, which would warn for each reference, is skipped.
    if (sip->n_subsystems <= 0) {
        sip->flags.set(Ship::Class_Flags::Path_fixup);
        return;
    }
    for (ship_info& other : Ship_info) {
        if (&other == sip || other.model_num != sip->model_num) {
            continue;
        }
        // Classes of one model may list different subsystems (a variant without
        // any); only lists of the same length are shared.
        if (other.n_subsystems != sip->n_subsystems || other.n_subsystems <= 0) {
            continue;
        }
        // A model number of -1 in the first entry marks a list that is not filled yet. The other
        // class's list is preferred as the source; if neither is filled, the search goes on to the
        // next class.
        if (other.subsystems[0].model_num != -1) {
            model_subsystem_copy(sip->n_subsystems, sip->subsystems, other.subsystems);
        } else if (sip->subsystems[0].model_num != -1) {
            model_subsystem_copy(other.n_subsystems, other.subsystems, sip->subsystems);
        } else {
            continue;
        }
        sip->flags.set(Ship::Class_Flags::Path_fixup);
        break;
    }
}

namespace {

// Turret references of the model's paths hold submodel numbers until the
// first ship of a class makes them subsystem indices.
void ship_fixup_path_turrets(ship* shipp, ship_info* sip, polygon_model* pm)
{
    for (model_path& path : pm->paths) {
        for (std::size_t v = 0; v < path.verts.size(); ++v) {
            for (int& turret : path.verts[v].turret_ids) {
                int index = 0;
                int found = -1;
                for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next, ++index) {
                    if (ss->system_info->subobj_num == turret) {
                        found = index;
                        break;
                    }
                }
                // A reference without a matching subsystem keeps its submodel number, and the
                // remaining ones are still converted.
                if (found < 0) {
                    report_warning(LOCATION,
                        "Couldn't fix up turret indices in spline path\n\nModel: %s\nPath: %s\nVertex: %d\nTurret "
                        "model id:%d\n\nThis probably means that the turret was not specified in the ship table(s).",
                        sip->name, path.name, static_cast<int>(v), turret);
                } else {
                    turret = found;
                }
            }
        }
    }
    sip->flags.set(Ship::Class_Flags::Path_fixup);
}

// Says that the pool gave no subsystems: a box in the editor, an error in the
// game.
void ship_subsystems_allocation_failed(const ship* shipp)
{
    char text[256];
    std::snprintf(text, sizeof(text),
        "Unable to allocate ship subsystems, which shouldn't be possible anymore. Current allocation is %d (%d in "
        "use). No subsystems have been assigned to %s.",
        Ship_subsystems_allocated, Ship_subsystems_in_use, shipp->ship_name);
    if (Kest_running) {
        show_message_box(os::dialogs::MESSAGEBOX_ERROR, text);
    } else {
        report_error(LOCATION, "%s", text);
    }
}

} // namespace

// Forgets the last times, so that the shortcut in unique_creation_time does not build on a time
// assigned before the reset.
void ship_creation_times_reset()
{
    last_base = -1;
    last_assigned = -1;
}

// Returns the index of the new record in Ships, or -1 when no ship was made. A null name, or one
// that a present ship already bears, is replaced by a name made from the class and the slot
// number.
int ship_create(const matrix* orient, const vec3d* pos, int ship_type, const char* ship_name)
{
    if (ship_count() >= MAX_SHIPS) {
        if (!Kest_running) {
            report_error(LOCATION,
                "There is a limit of %d ships in the mission at once.  Please be sure that you do not have more "
                "than %d ships present in the mission at the same time.",
                MAX_SHIPS, MAX_SHIPS);
        }
        return -1;
    }
    int n = 0;
    // A record is free when its object number is -1, and the lowest free one is taken.
    while (n < MAX_SHIPS && Ships[n].objnum != -1) {
        ++n;
    }
    if (n == MAX_SHIPS) {
        return -1;
    }
    Assertion(ship_type >= 0 && ship_type < ship_info_size(),
        "Invalid ship_type %d passed to ship_create() (expected value in the range 0-%d)\n", ship_type,
        ship_info_size() - 1);
    // Repeats the assertion as a real test, so that a bad class index is not used on Ship_info if
    // the run continues.
    if (ship_type < 0 || ship_type >= ship_info_size()) {
        return -1;
    }

    ship* shipp = &Ships[n];
    ship_info* sip = &Ship_info[ship_type];
    // Clears what an earlier ship left in the slot. It has to come before the first field is
    // written, since everything below adds to the cleared record.
    ship_record_clear(shipp);

    // The model; a class whose model does not load makes no ship.
    sip->model_num = model_load_file(sip->pof_file, sip->n_subsystems, sip->subsystems);
    if (sip->model_num < 0) {
        report_warning(LOCATION, "Ship class %s has no model that loads ('%s'); no ship is created.", sip->name,
            sip->pof_file);
        return -1;
    }
    if (sip->cockpit_pof_file[0] != '\0') {
        sip->cockpit_model_num = model_load_file(sip->cockpit_pof_file);
    }
    if (sip->pof_target_file[0] != '\0') {
        // Classes whose own model is the target file are loaded first, together with their
        // subsystem lists, which the plain load after the loop does not pass.
        for (ship_info& other : Ship_info) {
            if (stricmp_ascii(other.pof_file, sip->pof_target_file) == 0) {
                other.model_num = model_load_file(other.pof_file, other.n_subsystems, other.subsystems);
            }
        }
        sip->target_model_num = model_load_file(sip->pof_target_file);
    }
    polygon_model* pm = model_get_by_id(sip->model_num);
    // The instance exists before the object does, so the failure branch after obj_create has to
    // delete it.
    shipp->model_instance_num = model_instance_create(true, sip->model_num);

    ship_copy_subsystem_fixup(sip);
    ship_check_detail_levels(sip, pm);

    object_flags obj_flags{Object::Object_Flags::Renders, Object::Object_Flags::Physics};
    if (!sip->flags[Ship::Class_Flags::No_collide]) {
        obj_flags.set(Object::Object_Flags::Collides);
    }
    // The object stores the slot number as its instance, which is how code that starts from an
    // object finds the ship record.
    const int objnum = obj_create(OBJ_SHIP, -1, n, orient, pos, pm->radius, obj_flags);
    Assertion(objnum >= 0, "objnum >= 0");
    if (objnum < 0) {
        // The record does not have its object number yet, as ship_set_from_class stores it later,
        // so the model instance is the resource to give back here.
        model_instance_delete(shipp->model_instance_num);
        shipp->model_instance_num = -1;
        return -1;
    }
    object* objp = &Objects[objnum];

    // The index can be negative if the run goes on after the assertion, which is why later uses of
    // it are guarded.
    shipp->ai_index = ai_get_slot(n);
    Assertion(shipp->ai_index >= 0, "shipp->ai_index >= 0");

    if (ship_name != nullptr && !present_ship_named(ship_name)) {
        // Only warns, and only outside multiplayer; the name of an exited ship is still given to
        // the new one.
        if (exited_ship_index_by_name(ship_name) >= 0 && !(Game_mode & GM_MULTIPLAYER)) {
            report_warning(LOCATION,
                "Newly-arrived ship %s has been given the same name as a ship previously destroyed in-mission. "
                "This can cause unpredictable SEXP behavior. Correct your mission file or scripts to prevent "
                "duplicates.",
                ship_name);
        }
        string_copy_cut(shipp->ship_name, ship_name);
    } else {
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), " %d", n);
        // The class name is shortened so that the number fits whole. If NAME_LENGTH were 32, the
        // suffix " 12" would leave 31 - 3 = 28 characters for it. A class called Scout in slot 12
        // gives "Scout 12".
        const int name_len = std::min(NAME_LENGTH - 1 - static_cast<int>(std::strlen(suffix)),
            static_cast<int>(std::strlen(sip->name)));
        Assertion(name_len > 0, "name_len > 0");
        std::snprintf(shipp->ship_name, NAME_LENGTH, "%.*s%s", std::max(name_len, 0), sip->name, suffix);
    }

    // The weapons come first because ship_set_from_class works out ammunition from the weapons and
    // capacities stored here, and uses bank counts that may have been corrected against the model.
    ship_set_default_weapons(shipp, sip);
    ship_set_from_class(n, objnum, ship_type);
    ai_object_setup(objnum);
    if (shipp->ai_index >= 0) {
        ai_goals_clear_all(&Ai_info[shipp->ai_index]);
    }

    // The object was created with the model's radius, and the spread distance is added on top of
    // it.
    if (sip->flags[Ship::Class_Flags::Auto_spread_shields]) {
        objp->radius += sip->shield_auto_spread;
    }
    if (pm->num_glow_point_banks > 0) {
        shipp->glow_bank_on.assign(static_cast<std::size_t>(pm->num_glow_point_banks), true);
    }
    // Needs the ship's subsystem list, which ship_set_from_class has just had set up.
    if (!sip->flags[Ship::Class_Flags::Path_fixup]) {
        ship_fixup_path_turrets(shipp, sip, pm);
    }
    if (!Kest_running) {
        // Runs after the class has been applied, since the sounds need the object number, the
        // class index and the subsystems.
        ship_attach_sounds(shipp);
    }
    ship_init_afterburner_trails(shipp);
    // The call above only works out where trails belong. The trails themselves start as null, so
    // the ship begins with none in being.
    for (int i = 0; i < SHIP_CONTRAILS; ++i) {
        shipp->contrail_trails[i] = nullptr;
        shipp->afterburner_trails[i] = nullptr;
    }
    model_anim_set_initial_states(shipp);

    shipp->object_list_node = ship_obj_list_add(objnum);

    // A record already held under this name is taken over and marked present, so a second one is
    // not added for the same name.
    if (ship_registry_record* record = ship_registry_find(shipp->ship_name)) {
        record->status = Registry_present;
        record->objp = objp;
        record->shipp = shipp;
    } else {
        ship_registry_record entry;
        entry.status = Registry_present;
        std::strcpy(entry.name, shipp->ship_name);
        entry.objp = objp;
        entry.shipp = shipp;
        ship_registry_add(entry);
    }

    if (Game_mode & GM_MULTIPLAYER) {
        multi_ship_record_register(objnum);
    }

    // Taken once the ship is in the object list, which is the list searched for times already in
    // use.
    shipp->creation_time = unique_creation_time();
    shipp->created_mission_time = Missiontime;
    return n;
}

// Reports a mismatch between table and model, then goes on and writes the table's distances into
// the model. As the model record is changed, classes that share a model also share the distances
// of the last call.
void ship_check_detail_levels(const ship_info* sip, polygon_model* pm)
{
    if (sip->detail_level_count != pm->n_detail_levels) {
        if (Game_mode & GM_STANDALONE_SERVER) {
            log_printf_category("Warning", "For ship '%s', detail level mismatch. Table has %d, POF has %d.",
                sip->name, sip->detail_level_count, pm->n_detail_levels);
        } else {
            report_warning(LOCATION, "For ship '%s', detail level\nmismatch. Table has %d,\nPOF has %d.", sip->name,
                sip->detail_level_count, pm->n_detail_levels);
        }
    }
    // Levels that the table does not cover get a distance of 0: with two in the table and four in
    // the model, levels 2 and 3 are set to 0.
    for (int i = 0; i < pm->n_detail_levels && i < MAX_MODEL_DETAIL_LEVELS; ++i) {
        pm->detail_distance[i] = i < sip->detail_level_count && i < MAX_SHIP_DETAIL_LEVELS
                                     ? static_cast<float>(sip->detail_distance[i])
                                     : 0.0f;
    }
}

// Fills the weapon banks from the class and brings the class's bank counts into line with the
// model. The corrected counts stay in the class, so the next ship of that class finds them
// matching.
void ship_set_default_weapons(ship* shipp, ship_info* sip)
{
    ship_weapon_state* swp = &shipp->weapons;
    // Every slot is copied, including those beyond the class's bank count, so num_primary_banks
    // decides which of them are in use.
    for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
        swp->primary_bank_weapons[i] = sip->default_primary_banks[i];
        swp->primary_slot_count[i] = 1;
    }
    for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
        swp->secondary_bank_weapons[i] = sip->default_secondary_banks[i];
    }

    // With no model there is nothing to compare with, and the table's bank counts stand.
    const polygon_model* pm = sip->model_num >= 0 ? model_get_by_id(sip->model_num) : nullptr;
    if (pm != nullptr) {
        Assertion(pm->n_guns <= MAX_SHIP_PRIMARY_BANKS, "pm->n_guns <= MAX_SHIP_PRIMARY_BANKS");
        // Capped at the size of the bank arrays, so the loops below stay inside them even when the
        // model has more.
        const int model_guns = std::min(pm->n_guns, MAX_SHIP_PRIMARY_BANKS);
        if (model_guns > sip->primary_bank_count) {
            report_error(LOCATION,
                "There are %d primary banks in the model file,\nbut only %d primary banks specified for %s.\nThis "
                "must be fixed, as it will cause crashes.\n",
                pm->n_guns, sip->primary_bank_count, sip->name);
            // Only the banks missing from the table are given a weapon. With one bank in the table
            // and three in the model, banks 1 and 2 get the first laser or beam of the precedence
            // list and bank 0 keeps its default. The count is raised after the loop because the
            // loop starts from the old one.
            for (int i = sip->primary_bank_count; i < model_guns; ++i) {
                swp->primary_bank_weapons[i] = precedence_weapon(true);
                Assertion(swp->primary_bank_weapons[i] >= 0, "swp->primary_bank_weapons[i] >= 0");
            }
            sip->primary_bank_count = model_guns;
        } else if (model_guns < sip->primary_bank_count) {
            report_warning(LOCATION,
                "There are %d primary banks specified for %s\nbut only %d primary banks in the model\n",
                sip->primary_bank_count, sip->name, pm->n_guns);
            // Surplus banks of the table are dropped by lowering the count: four in the table and
            // two in the model leave two in use.
            sip->primary_bank_count = model_guns;
        }
        Assertion(pm->n_missiles <= MAX_SHIP_SECONDARY_BANKS, "pm->n_missiles <= MAX_SHIP_SECONDARY_BANKS");
        const int model_missiles = std::min(pm->n_missiles, MAX_SHIP_SECONDARY_BANKS);
        // Secondary banks are matched in the same way, with a missile from the precedence list for
        // each bank that the table lacks.
        if (model_missiles > sip->secondary_bank_count) {
            report_error(LOCATION,
                "There are %d secondary banks in the model file,\nbut only %d secondary banks specified for "
                "%s.\nThis must be fixed, as it will cause crashes.\n",
                pm->n_missiles, sip->secondary_bank_count, sip->name);
            for (int i = sip->secondary_bank_count; i < model_missiles; ++i) {
                swp->secondary_bank_weapons[i] = precedence_weapon(false);
                Assertion(swp->secondary_bank_weapons[i] >= 0, "swp->secondary_bank_weapons[i] >= 0");
            }
            sip->secondary_bank_count = model_missiles;
        } else if (model_missiles < sip->secondary_bank_count) {
            report_warning(LOCATION,
                "There are %d secondary banks specified for %s,\n but only %d secondary banks in the model.\n",
                sip->secondary_bank_count, sip->name, pm->n_missiles);
            sip->secondary_bank_count = model_missiles;
        }
    }

    // Taken only now, so that the ship gets the corrected count.
    swp->num_primary_banks = sip->primary_bank_count;
    for (int i = 0; i < swp->num_primary_banks; ++i) {
        const int weapon_class = swp->primary_bank_weapons[i];
        // Other primaries get no ammunition here, though their bank's capacity is still copied
        // below. A ballistic weapon of no size gets 0 rounds, which avoids a division by zero.
        if (weapon_is_ballistic(weapon_class)) {
            if (Kest_running) {
                swp->primary_bank_ammo[i] = 100;
            } else {
                const float size = weapon_cargo_size(weapon_class);
                const int ammo = size > 0.0f ? rounded_ammo(sip->primary_bank_capacity[i], size) : 0;
                swp->primary_bank_ammo[i] = ammo;
                swp->primary_bank_start_ammo[i] = ammo;
            }
        }
        swp->primary_bank_capacity[i] = sip->primary_bank_capacity[i];
    }

    swp->num_secondary_banks = sip->secondary_bank_count;
    for (int i = 0; i < swp->num_secondary_banks; ++i) {
        if (Kest_running) {
            swp->secondary_bank_ammo[i] = 100;
        } else {
            // Unlike the primaries, each secondary bank is given ammunition whatever its weapon;
            // an empty bank has size 0 and so receives none.
            const float size = weapon_cargo_size(swp->secondary_bank_weapons[i]);
            const int ammo = size > 0.0f ? static_cast<int>(static_cast<float>(sip->secondary_bank_capacity[i]) / size)
                                         : 0;
            swp->secondary_bank_ammo[i] = ammo;
            swp->secondary_bank_start_ammo[i] = ammo;
        }
        swp->secondary_bank_capacity[i] = sip->secondary_bank_capacity[i];
    }

    // One stamp serves all banks, so they become due at the same moment, with no delay. A last
    // fire stamp of -1 means that the bank has not fired yet.
    const stamp due = stamp_from_now(0);
    for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
        swp->next_primary_fire_stamp[i] = due;
        swp->last_primary_fire_stamp[i] = -1;
        swp->primary_burst_counter[i] = 0;
        swp->primary_sound_stamp[i] = due;
        // Drawn separately for each bank, so banks do not take over one another's seed.
        swp->primary_burst_seed[i] = ship_new_burst_seed();
    }
    for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
        swp->next_secondary_fire_stamp[i] = due;
        swp->last_secondary_fire_stamp[i] = -1;
        swp->secondary_burst_counter[i] = 0;
        swp->secondary_burst_seed[i] = ship_new_burst_seed();
    }
    shipp->current_cmeasure = sip->countermeasure_type;
}

// Applies a class to a record that already has its object and its weapon banks. The class index
// and object number are stored first, because the calls below are given only the object or its
// number and need the link.
void ship_set_from_class(int shipnum, int objnum, int ship_type)
{
    ship* shipp = &Ships[shipnum];
    ship_info* sip = &Ship_info[ship_type];
    object* objp = &Objects[objnum];
    Assertion(std::strlen(shipp->ship_name) <= NAME_LENGTH - 1, "strlen(shipp->ship_name) <= NAME_LENGTH - 1");
    shipp->ship_info_index = ship_type;
    shipp->objnum = objnum;
    shipp->score = sip->score;

    if (shipp->ai_index >= 0) {
        ai_record_new_ship(objp, shipp->ai_index);
    }
    ship_set_physics_from_class(objp);

    shipp->ship_max_hull_strength = Kest_running ? 100.0f : sip->max_hull_strength;
    // The ship starts with a full hull, so the maximum has to be set before this line.
    objp->hull_strength = shipp->ship_max_hull_strength;
    shipp->max_shield_recharge = sip->max_shield_recharge;

    const polygon_model* pm = model_get_by_id(sip->model_num);
    // Such a class has one shield quadrant for each shield point of the model. The quadrants are
    // resized before any strength is set, so that the strength goes into the final layout.
    if (sip->flags[Ship::Class_Flags::Model_point_shields] && pm != nullptr) {
        shipp->shield_points = pm->shield_points;
        objp->n_quadrants = static_cast<int>(pm->shield_points.size());
        objp->shield_quadrant.resize(pm->shield_points.size());
    }
    if (Kest_running) {
        shipp->ship_max_shield_strength = 100.0f;
        if (!objp->shield_quadrant.empty()) {
            objp->shield_quadrant[0] = 100.0f;
        }
    } else {
        shipp->ship_max_shield_strength = sip->shield_strength;
        shield_set_total_strength(objp, shipp->ship_max_shield_strength);
    }

    shipp->accepted_orders = ship_class_default_orders(sip);

    // A failed set-up is reported and the rest of the class is still applied.
    if (!ship_subsystems_setup(objnum)) {
        ship_subsystems_allocation_failed(shipp);
    }

    ets_init_ship(objp);
    shipp->current_max_speed = sip->max_forward_speed;

    using SF = Ship::Ship_Flags;
    using SCF = Ship::Class_Flags;
    shipp->flags.set(SF::Created);
    if (sip->flags[SCF::Stealth]) {
        shipp->flags.set(SF::Stealth);
    }
    if (sip->flags[SCF::Ship_class_dont_collide_invis]) {
        shipp->flags.set(SF::Dont_collide_invis);
    }
    object_flags new_flags = objp->flags;
    // Set in both directions, so a class that may collide turns the flag back on. The stealth,
    // invisible-collision and energy-transfer flags nearby are only ever set here and not cleared.
    new_flags.set(Object::Object_Flags::Collides, !sip->flags[SCF::No_collide]);
    obj_set_flags(objp, new_flags);
    if (sip->flags[SCF::No_ets]) {
        shipp->flags.set(SF::No_ets);
    }

    shipp->afterburner_fuel = sip->aburn_fuel;
    shipp->countermeasures_left = sip->countermeasure_count;
    shipp->current_cmeasure = sip->countermeasure_type;

    ship_weapon_state* swp = &shipp->weapons;
    // With no banks, or an empty first bank in the class, nothing is selected. Otherwise the
    // selection is left as the record had it.
    if (sip->primary_bank_count == 0 || sip->default_primary_banks[0] < 0) {
        swp->current_primary_bank = -1;
        swp->previous_primary_bank = -1;
    }
    if (sip->secondary_bank_count == 0 || sip->default_secondary_banks[0] < 0) {
        swp->current_secondary_bank = -1;
        swp->previous_secondary_bank = -1;
    }
    swp->current_tertiary_bank = -1;
    // Reads the AI record that ai_record_new_ship was given this ship for above, so it has to stay
    // after that call.
    if (shipp->ai_index >= 0) {
        swp->ai_class = Ai_info[shipp->ai_index].ai_class;
    }

    // Works from the capacity stored in the ship's own bank, for any primary whose weapon has a
    // size: a capacity of 120 and a size of 8 give 15 rounds. A weapon of size 0 keeps the count
    // it had.
    for (int i = 0; i < sip->primary_bank_count && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
        const float size = weapon_cargo_size(swp->primary_bank_weapons[i]);
        if (size > 0.0f) {
            swp->primary_bank_ammo[i] = Kest_running ? 100 : rounded_ammo(swp->primary_bank_capacity[i], size);
        }
    }
    for (int i = 0; i < sip->secondary_bank_count && i < MAX_SHIP_SECONDARY_BANKS; ++i) {
        const int weapon_class = swp->secondary_bank_weapons[i];
        const float size = weapon_cargo_size(weapon_class);
        if (Kest_running) {
            swp->secondary_bank_ammo[i] = 100;
            continue;
        }
        // An empty bank or a weapon of no size carries nothing.
        if (!(size > 0.0f)) {
            // An empty bank is normal and gets no warning; only a bank that holds a weapon is
            // reported.
            if (weapon_class >= 0) {
                report_warning(LOCATION, "Cargo size for secondary weapon %s is invalid, must be greater than 0.\n",
                    Weapon_info[weapon_class].name);
            }
            swp->secondary_bank_ammo[i] = 0;
            continue;
        }
        swp->secondary_bank_ammo[i] = rounded_ammo(swp->secondary_bank_capacity[i], size);
    }

    shipp->hull_armor_type = sip->hull_armor_type;
    shipp->shield_armor_type = sip->shield_armor_type;
    shipp->collision_damage_type = sip->impact_damage_type;
    shipp->debris_damage_type = sip->debris_damage_type;
    shipp->warpin_params = sip->warp_in_params;
    shipp->warpout_params = sip->warp_out_params;

    // The first eye of the model becomes the viewpoint, and -1 says that the model has none.
    if (pm != nullptr && pm->num_eyes > 0) {
        shipp->current_viewpoint = 0;
    } else {
        shipp->current_viewpoint = -1;
    }

    sip->shockwave.damage_type_idx = sip->shockwave.damage_type_as_read;

    shipp->team_color = "none";
    shipp->autoaim_fov = sip->autoaim_fov;
    shipp->max_shield_regen_rate = sip->shield_regen_rate;
    shipp->max_weapon_regen_rate = sip->weapon_regen_rate;
}


// Attaches the engine sound, the sounds for large and huge engines, and those of each subsystem.
// The object number and class index must already be stored in the ship, and the subsystem list
// must be built.
void ship_attach_sounds(ship* shipp)
{
    Assertion(shipp->objnum >= 0, "sp->objnum >= 0");
    if (shipp->objnum < 0 || shipp->ship_info_index < 0) {
        return;
    }
    const ship_info* sip = &Ship_info[shipp->ship_info_index];
    const int objnum = shipp->objnum;

    // Placed at the zero vector, the ship's own origin, and tied to no subsystem, unlike the
    // engine sounds below, which use the subsystem's position.
    ship_attach_held_sound(objnum, sip->engine_sound, &vmd_zero_vector, true, 0, nullptr);

    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        subsystem_definition* def = ss->system_info;
        if (def == nullptr) {
            continue;
        }
        // Matches any part of the name without regard to case, so "EngineLarge01" qualifies. The
        // two name tests are independent of each other.
        if (find_substring_nocase(def->subobj_name, "enginelarge") != nullptr) {
            ship_attach_held_sound(objnum, gamesnd_id(Sound_engine_large), &def->pnt, false, 0, ss);
        }
        if (find_substring_nocase(def->subobj_name, "enginehuge") != nullptr) {
            ship_attach_held_sound(objnum, gamesnd_id(Sound_engine_huge), &def->pnt, false, 0, ss);
        }

        // The subsystems' own sounds came with their set-up (the totals'
        // recompute); only those not attached yet are added.
        ship_subsystem_update_sounds(shipp, ss);
    }
}

// The count is reset before the early returns, so a ship whose class has no afterburner or no
// trail bitmap ends up with no trail points.
void ship_init_afterburner_trails(ship* shipp)
{
    Assertion(shipp != nullptr, "shipp");
    shipp->ab_count = 0;
    Assertion(shipp->ship_info_index >= 0, "shipp->ship_info_index >= 0");
    if (shipp->ship_info_index < 0) {
        return;
    }
    const ship_info* sip = &Ship_info[shipp->ship_info_index];
    if (!sip->flags[Ship::Class_Flags::Afterburner] || sip->trails_bitmap.bitmap_id < 0) {
        return;
    }
    ship_build_afterburner_trails(shipp);
}

// Makes one trail point for each thruster point that faces backwards, in the order of the model's
// banks. It resets the count itself, so calling it again replaces the points instead of adding to
// them.
void ship_build_afterburner_trails(ship* shipp)
{
    const ship_info* sip = &Ship_info[shipp->ship_info_index];
    const polygon_model* pm = model_get_by_id(sip->model_num);
    if (pm == nullptr) {
        return;
    }
    shipp->ab_count = 0;
    for (const thruster_bank& bank : pm->thrusters) {
        for (const glow_point& point : bank.points) {
            // The point array is full, so this leaves both loops, and the thruster points that
            // remain get no trail.
            if (shipp->ab_count >= SHIP_CONTRAILS) {
                return;
            }
            // Keeps only points whose normal leans clearly towards negative z. For a unit normal,
            // -0.5 is 60 degrees away from that axis: -0.9 is kept and -0.3 is skipped, so
            // sideways and forward thrusters leave no trail.
            if (point.norm.z > -0.5f) {
                continue;
            }
            afterburner_trail_point& trail = shipp->afterburner_trail_points[shipp->ab_count];
            trail.pos = point.pnt;
            // The class value is a factor on the thruster's radius: a radius of 2 with a
            // trails_width of 1.5 gives a width of 3.
            trail.width = point.radius * sip->trails_width;
            trail.alpha = sip->trails_alpha;
            trail.life = sip->trails_life;
            trail.spread = sip->trails_spread;
            trail.faded_out_sections = sip->trails_faded_out_sections;
            trail.bitmap = sip->trails_bitmap.bitmap_id;
            log_printf_category("AB TRAIL", "AB trail point #%d made for '%s'\n", shipp->ab_count, shipp->ship_name);
            // Raised only after the point is filled and logged, so the number in the log is the
            // point's index, counted from 0.
            shipp->ab_count++;
        }
    }
}
