/*
 * Manages the subsystem records of ships: a shared pool, their set-up from the ship class, their
 * sounds and totals, and lookups. Records come in batches and move between a free list and the
 * ring list in each ship, with a running count of those in use. Set-up reserves records, links
 * them to the ship, fills them from the class definitions and finally recomputes the totals per
 * type. The recomputation also brings sounds and the disabled state up to date, so it has to
 * follow changes to hit points; the strength queries read the totals rather than adding up afresh.
 */
#include "ship/ship_subsystems.h"

#include "ship/ship.h"
#include "ship/ship_geometry.h"
#include "ship/ship_local.h"

#include "gamesnd/gamesnd.h"
#include "globalincs/string_copy.h"
#include "globalincs/switches.h"
#include "math/random.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "model/modelanim.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "parse/string_utils.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

// Holds the start of each batch, for `delete[]`. Batches are separate arrays that stay where they
// are, so pointers to records remain valid while the pool grows.
std::vector<ship_subsys*> Ship_subsystems;
int Ship_subsystems_allocated = 0;
int Ship_subsystems_in_use = 0;

namespace {

constexpr int SUBSYS_BATCH = 200;

// Flags of the object sounds that tell a subsystem's sounds apart; the
// rotation sound takes the flag the rotation operators attach it with.
constexpr int Attached_turret_gun_rotation = 0x8;
constexpr int Attached_turret_base_rotation = 0x10;
constexpr int Attached_alive = 0x20;
constexpr int Attached_dead = 0x40;
constexpr int Attached_rotation = OS_SUBSYS_ROTATION;

// The free list of the pool; its links are the only fields used.
ship_subsys_list_head Subsys_free_list;

// Inserts before the head, which is the end of the ring. The list head is itself a node, so an
// empty list points to itself and no null checks are needed, but the ring must have been closed
// first.
void free_list_append(ship_subsys* ss)
{
    ss->prev = Subsys_free_list.prev;
    ss->next = &Subsys_free_list;
    Subsys_free_list.prev->next = ss;
    Subsys_free_list.prev = ss;
}

// Works for the free list and for a ship's list alike. The record keeps its old links, so it must
// be appended somewhere before it is walked from again, and a loop has to fetch `next` beforehand.
void list_unlink(ship_subsys* ss)
{
    ss->prev->next = ss->next;
    ss->next->prev = ss->prev;
}

// A class index out of range gives 0, which the ammunition set-up treats as a weapon without a
// size.
float weapon_size_of(int weapon_class)
{
    return weapon_class >= 0 && weapon_class < weapon_info_size() ? Weapon_info[weapon_class].cargo_size : 0.0f;
}

// The instance flags a definition's flags give.
void subsys_flags_from_definition(ship_subsys* ss, const subsystem_definition* def)
{
    using MF = Model::Subsystem_Flags;
    using SSF = Ship::Subsystem_Flags;
    static const struct {
        MF from;
        SSF to;
    } Map[] = {
        {MF::Untargetable, SSF::Untargetable},
        {MF::No_ss_targeting, SSF::No_subsystem_targeting},
        {MF::Fov_required, SSF::Fov_required},
        {MF::Fov_edge_check, SSF::Fov_edge_check},
        {MF::No_replace, SSF::No_replace},
        {MF::No_live_debris, SSF::No_live_debris},
        {MF::Allow_vanishing, SSF::Allow_vanishing},
        {MF::Ignore_if_dead, SSF::Ignore_if_dead},
        {MF::Rotates, SSF::Rotates_with_sound},
        {MF::Damage_as_hull, SSF::Damage_as_hull},
        {MF::No_aggregate, SSF::No_aggregate},
        {MF::Play_sound_for_player, SSF::Play_sound_for_player},
        {MF::No_disappear, SSF::No_disappear},
        {MF::Autorepair_if_disabled, SSF::Autorepair_if_disabled},
        {MF::No_autorepair_if_disabled, SSF::No_autorepair_if_disabled},
    };
    // Flags are only set here, not cleared, so the record has to come fresh from
    // `ship_subsys_clear`; otherwise flags of its former owner would remain.
    for (const auto& entry : Map) {
        if (def->flags[entry.from]) {
            ss->flags.set(entry.to);
        }
    }
}

// The flag checks of a turret definition; they change the class, so each is
// reported once per class.
void turret_flag_checks(subsystem_definition* def, const ship_subsys* ss, const char* class_name)
{
    using MF = Model::Subsystem_Flags;
    const int points = def->turret_num_firing_points;
    const int banks = ss->weapons.num_primary_banks + ss->weapons.num_secondary_banks;
    if (def->flags[MF::Salvo] && def->flags[MF::Fixed_firingpoints]) {
        report_warning(LOCATION,
            "\"salvo mode\" flag used with \"fixed firingpoints\" flag\nsubsystem '%s' on ship type '%s'.\n\"salvo "
            "mode\" flag is ignored\n",
            def->subobj_name, class_name);
        def->flags.remove(MF::Salvo);
    }
    if (def->flags[MF::Salvo] && points < 2) {
        report_warning(LOCATION,
            "\"salvo mode\" flag used with turret which has less than two firingpoints\nsubsystem '%s' on ship type "
            "'%s'.\n\"salvo mode\" flag is ignored\n",
            def->subobj_name, class_name);
        def->flags.remove(MF::Salvo);
    }
    if (def->flags[MF::Fixed_firingpoints] && points < 2) {
        report_warning(LOCATION,
            "\"fixed firingpoints\" flag used with turret which has less than two firingpoints\nsubsystem '%s' on "
            "ship type '%s'.\n\"fixed firingpoints\" flag is ignored\n",
            def->subobj_name, class_name);
        def->flags.remove(MF::Fixed_firingpoints);
    }
    if (def->flags[MF::Salvo] && def->flags[MF::Use_multiple_guns]) {
        report_warning(LOCATION,
            "\"salvo mode\" flag used with \"use multiple guns\" flag\nsubsystem '%s' on ship type '%s'.\n\"use "
            "multiple guns\" flag is ignored\n",
            def->subobj_name, class_name);
        def->flags.remove(MF::Use_multiple_guns);
    }
    // From here on, fixed firing points imply multiple guns, which is what the check of the share
    // flag at the end relies on.
    if (def->flags[MF::Fixed_firingpoints] && !def->flags[MF::Use_multiple_guns]) {
        report_warning(LOCATION,
            "\"fixed firingpoints\" flag used without \"use multiple guns\" flag\nsubsystem '%s' on ship type "
            "'%s'.\n\"use multiple guns\" guns added by default\n",
            def->subobj_name, class_name);
        def->flags.set(MF::Use_multiple_guns);
    }
    if (def->flags[MF::Salvo] && banks > 1) {
        log_printf("\"salvo mode\" flag used with turret which has more than one weapon defined for it\nsubsystem "
                   "'%s' on ship type '%s'.\nonly single weapon will be used\n",
            def->subobj_name, class_name);
    }
    if (def->flags[MF::Fixed_firingpoints] && points < banks) {
        log_printf("\"fixed firingpoint\" flag used with turret which has more weapons defined for it than it has "
                   "firingpoints\nsubsystem '%s' on ship type '%s'.\nweapons will share firingpoints\n",
            def->subobj_name, class_name);
    }
    if (def->flags[MF::Fixed_firingpoints] && points > banks) {
        log_printf("\"fixed firingpoint\" flag used with turret which has less weapons defined for it than it has "
                   "firingpoints\nsubsystem '%s' on ship type '%s'.\nsome of the firingpoints will be left unused",
            def->subobj_name, class_name);
    }
    if (def->flags[MF::Share_fire_direction] && !def->flags[MF::Salvo] && !def->flags[MF::Use_multiple_guns]) {
        report_warning(LOCATION,
            "\"share fire direction\" flag used with turret which does not have the \"salvo mode\" or \"use "
            "multiple guns\" flag set\nsubsystem '%s' on ship type '%s'.\n\"share fire direction\" flag is "
            "ignored\n",
            def->subobj_name, class_name);
        def->flags.remove(MF::Share_fire_direction);
    }
}

} // namespace

// ---- The pool ----

bool ship_allocate_subsystems(int count)
{
    Assertion(count >= 0, "num_so >= 0");
    if (count < 0) {
        return false;
    }
    // The head starts out zeroed, so the first call closes the ring before anything is appended.
    if (Subsys_free_list.next == nullptr) {
        Subsys_free_list.next = Subsys_free_list.prev = &Subsys_free_list;
    }
    Ship_subsystems_in_use += count;
    // The pool is kept strictly larger than the number in use, so a spare record remains.
    // Reserving 200 from an empty pool adds one batch, finds 200 equal to 200 and adds a second,
    // for 400 in total.
    if (Ship_subsystems_in_use >= Ship_subsystems_allocated) {
        log_printf("Allocating space for at least %i new ship subsystems ... ", count);
        while (Ship_subsystems_in_use > Ship_subsystems_allocated ||
               Ship_subsystems_in_use == Ship_subsystems_allocated) {
            auto* batch = new ship_subsys[SUBSYS_BATCH];
            for (int i = 0; i < SUBSYS_BATCH; ++i) {
                free_list_append(&batch[i]);
            }
            Ship_subsystems.push_back(batch);
            Ship_subsystems_allocated += SUBSYS_BATCH;
            if (Ship_subsystems_in_use < Ship_subsystems_allocated) {
                break;
            }
        }
        log_printf(" a total of %i is now available (%i in-use).\n", Ship_subsystems_allocated,
            Ship_subsystems_in_use);
    }
    return true;
}

// Deletes the records themselves, so no ship's list may be walked afterwards until it has been set
// up again. The triggered rotations go too, since the records hold indices into them.
void ship_subsystems_free_all()
{
    for (ship_subsys* batch : Ship_subsystems) {
        delete[] batch;
    }
    Ship_subsystems.clear();
    Ship_subsystems_allocated = 0;
    Ship_subsystems_in_use = 0;
    Subsys_free_list.next = Subsys_free_list.prev = &Subsys_free_list;
    Triggered_rotations.clear();
}

// Moves the ship's records back to the free list one by one and lowers the count to match. Nothing
// is deleted, so an old pointer to a record still points to memory that the next ship may take
// over.
void ship_subsystems_release(ship* shipp)
{
    ship_subsys* ss = shipp->subsys_list.next;
    while (ss != &shipp->subsys_list) {
        ship_subsys* next = ss->next;
        list_unlink(ss);
        free_list_append(ss);
        --Ship_subsystems_in_use;
        ss = next;
    }
    ship_subsys_list_clear(shipp);
}

// ---- Set-up ----

namespace {

// Links the subsystem to its submodels and takes its values from the class.
void subsystem_values_setup(ship_subsys* ss, subsystem_definition* def, int objnum, polygon_model_instance* pmi,
    const polygon_model* pm)
{
    ss->system_info = def;
    ss->parent_objnum = objnum;
    const int submodel_count = pm != nullptr ? static_cast<int>(pm->submodel.size()) : 0;
    // The link is made only for an index inside the model's submodel list; with no model the count
    // is 0 and neither pointer is set.
    if (pmi != nullptr && pmi->submodel && def->subobj_num >= 0 && def->subobj_num < submodel_count) {
        ss->submodel_instance_1 = &pmi->submodel[def->subobj_num];
    }
    // The second link is for a gun that is a separate submodel from the turret's base. A turret in
    // one piece gets just the first.
    if (pmi != nullptr && pmi->submodel && def->turret_gun_submodel >= 0 &&
        def->turret_gun_submodel != def->subobj_num && def->turret_gun_submodel < submodel_count) {
        ss->submodel_instance_2 = &pmi->submodel[def->turret_gun_submodel];
    }

    string_copy_cut(ss->sub_name, def->alt_subsystem_name);
    std::copy(std::begin(def->target_priority), std::end(def->target_priority), std::begin(ss->target_priorities));
    ss->num_target_priorities = def->num_target_priorities;
    ss->rof_scale = def->rof_multiplier;
    ss->optimum_range = def->optimum_range;
    ss->favor_current_facing = def->direction_preference;
    ss->turn_rate = static_cast<int>(def->turn_rate);

    subsys_flags_from_definition(ss, def);

    ss->max_hits = def->max_hits;
    // The editor keeps a damage percentage in this field, so 0 stands for undamaged there, while
    // the game starts at full hit points.
    ss->current_hits = Kest_running ? 0.0f : def->max_hits;
    ss->armor_type = def->armor_type;
    ss->turret_normal = def->turret_norm;

    ss->next_aim_stamp = stamp_from_now(0);
    int draw = kest_rand();
    // Drawing again on the maximum is meant to keep `r` below 1. The first fire check then falls
    // within about half a second, spread out so that turrets set up together don't check at the
    // same moment; `r` of 0.5 gives 250 ms.
    while (draw == KEST_RAND_MAX) {
        draw = kest_rand();
    }
    const float r = static_cast<float>(draw) / static_cast<float>(KEST_RAND_MAX);
    ss->next_fire_check_stamp = stamp_from_now(static_cast<int>(1.0f + 499.0f * r));
    ss->max_turrets_per_bomb = def->max_turrets_per_bomb;
    ss->max_turrets_per_target = def->max_turrets_per_target;
    ss->turret_stamp = stamp_from_now(0);
    // A stamp is needed here because `ship_subsys_disrupted` reads 0 as disrupted.
    ss->disruption_stamp = stamp_from_now(0);
}

// The turret's banks, packed: the class's unused banks leave no gap.
void subsystem_banks_setup(ship_subsys* ss, const subsystem_definition* def)
{
    ship_weapon_state* swp = &ss->weapons;
    const stamp now = stamp_from_now(0);
    int packed = 0;
    for (int bank = 0; bank < MAX_SHIP_PRIMARY_BANKS; ++bank) {
        if (def->primary_banks[bank] == -1) {
            continue;
        }
        swp->primary_bank_weapons[packed] = def->primary_banks[bank];
        swp->primary_bank_capacity[packed] = def->primary_bank_capacity[bank];
        swp->next_primary_fire_stamp[packed] = now;
        swp->last_primary_fire_stamp[packed] = -1;
        ++packed;
    }
    swp->num_primary_banks = packed;
    packed = 0;
    for (int bank = 0; bank < MAX_SHIP_SECONDARY_BANKS; ++bank) {
        if (def->secondary_banks[bank] == -1) {
            continue;
        }
        swp->secondary_bank_weapons[packed] = def->secondary_banks[bank];
        swp->secondary_bank_capacity[packed] = def->secondary_bank_capacity[bank];
        swp->next_secondary_fire_stamp[packed] = now;
        swp->last_secondary_fire_stamp[packed] = -1;
        ++packed;
    }
    swp->num_secondary_banks = packed;
    swp->current_primary_bank = -1;
    swp->current_secondary_bank = -1;
}

// Turret ammunition: the banks' capacity in weapons of their size; a weapon
// of no size carries nothing. The editor shows full banks.
void subsystem_ammo_setup(ship_subsys* ss)
{
    ship_weapon_state* swp = &ss->weapons;
    for (int bank = 0; bank < swp->num_secondary_banks; ++bank) {
        const float size = weapon_size_of(swp->secondary_bank_weapons[bank]);
        // Written as a negation so that a size that is not a number is caught as well. An invalid
        // weapon index also lands here, hence the range test before its name is read.
        if (!(size > 0.0f)) {
            report_warning(LOCATION, "Cargo size for secondary weapon %s is invalid, must be greater than 0.\n",
                swp->secondary_bank_weapons[bank] >= 0 && swp->secondary_bank_weapons[bank] < weapon_info_size()
                    ? Weapon_info[swp->secondary_bank_weapons[bank]].name
                    : "<none>");
            swp->secondary_bank_ammo[bank] = 0;
        } else {
            // Rounds to the nearest whole weapon, halves upwards: a capacity of 50 at size 20 is
            // 2.5 and gives 3.
            swp->secondary_bank_ammo[bank] =
                Kest_running
                    ? 100
                    : static_cast<int>(std::lround(static_cast<float>(swp->secondary_bank_capacity[bank]) / size));
        }
        swp->secondary_next_slot[bank] = 0;
    }
    for (int bank = 0; bank < swp->num_primary_banks; ++bank) {
        const float size = weapon_size_of(swp->primary_bank_weapons[bank]);
        // Unlike the secondary banks, a primary weapon without a size is passed over silently, and
        // its ammunition stays as the cleared record had it.
        if (size > 0.0f) {
            swp->primary_bank_ammo[bank] =
                Kest_running
                    ? 100
                    : static_cast<int>(std::lround(static_cast<float>(swp->primary_bank_capacity[bank]) / size));
            swp->primary_next_slot[bank] = 0;
        }
    }
}

// AI class, sensor range, the submodel's turning and triggered rotations.
void subsystem_motion_setup(ship_subsys* ss, subsystem_definition* def, const ship_info* sip)
{
    ss->subsystem_ai_class = sip->ai_class;
    ss->awacs_intensity = def->awacs_intensity;
    ss->awacs_radius = def->awacs_radius;
    if (def->awacs_intensity > 0.0f) {
        // This writes to the class definition, which all ships of the class share, as does the
        // removal of the `Turret_matrix` flag below.
        def->flags.set(Model::Subsystem_Flags::Model_reserved_5);
    }

    if (ss->submodel_instance_1 != nullptr) {
        // The submodel starts at angle 0 and already at its full turn rate, with no run-up.
        ss->submodel_instance_1->cur_angle = 0.0f;
        ss->submodel_instance_1->desired_turn_rate = def->turn_rate;
        ss->submodel_instance_1->current_turn_rate = def->turn_rate;
        ss->submodel_instance_1->turn_accel = 0.5f;
    }

    def->flags.remove(Model::Subsystem_Flags::Turret_matrix);
    if (def->flags[Model::Subsystem_Flags::Triggered]) {
        // The record stores an index rather than a pointer, so it stays correct when the container
        // grows.
        Triggered_rotations.emplace_back();
        ss->animation_record = static_cast<int>(Triggered_rotations.size()) - 1;
    }
}

// Triggered animations name the subsystems they turn; a name the class lacks
// is reported.
void check_animation_trigger_names(const ship_info* sip)
{
    for (int i = 0; i < sip->n_subsystems; ++i) {
        const subsystem_definition* def = &sip->subsystems[i];
        for (int t = 0; t < def->n_triggers; ++t) {
            const queued_animation& trigger = def->triggers[t];
            if (stricmp_ascii(trigger.sub_name, "<none>") == 0) {
                continue;
            }
            bool found = false;
            for (int j = 0; j < sip->n_subsystems; ++j) {
                if (subsystem_name_equal(sip->subsystems[j].subobj_name, trigger.sub_name) &&
                    sip->subsystems[j].subobj_num != -1) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                report_extra_warning(LOCATION,
                    "Could not find subobject %s in ship class %s. Animation triggers will not work correctly.\n",
                    trigger.sub_name, sip->name);
            }
        }
    }
}

} // namespace

// The ship's object number, class and model instance must be in place before the call. Records
// from an earlier set-up have to go back through `ship_subsystems_release` first, because the list
// is cleared here without lowering the count in use. Returns false only if the reservation fails.
bool ship_subsystems_setup(int objnum)
{
    object* objp = &Objects[objnum];
    ship* shipp = &Ships[objp->instance];
    ship_info* sip = &Ship_info[shipp->ship_info_index];
    ship_subsys_list_clear(shipp);
    if (!ship_allocate_subsystems(sip->n_subsystems)) {
        return false;
    }
    // The records counted above that end up unused go back.
    int unused = sip->n_subsystems;

    Assertion(shipp->model_instance_num >= 0, "shipp->model_instance_num >= 0");
    polygon_model_instance* pmi = model_instance_get(shipp->model_instance_num);
    Assertion(pmi != nullptr && pmi->model_num == sip->model_num, "pmi->model_num == sinfo->model_num");
    const polygon_model* pm = model_get_by_id(sip->model_num);

    for (int i = 0; i < sip->n_subsystems; ++i) {
        subsystem_definition* def = &sip->subsystems[i];
        if (def->model_num < 0) {
            report_warning(LOCATION,
                "Invalid subobj_num or model_num in subsystem '%s' on ship type '%s'.\nNot linking into "
                "ship!\n\n(This warning means that a subsystem was present in the table entry and not present in "
                "the model\nit should probably be removed from the table or added to the model.)\n",
                def->subobj_name, sip->name);
            // A skipped definition gets no record, so a position in the ship's list is not
            // necessarily the position in the class's table.
            continue;
        }
        ship_subsys* ss = Subsys_free_list.next;
        Assertion(ss != &Subsys_free_list, "ship_system != &ship_subsys_free_list");
        if (ss == &Subsys_free_list) {
            break;
        }
        list_unlink(ss);
        ship_subsys_list_append(shipp, ss);
        // The record is already in the ship's list at this point, so clearing it has to leave its
        // links intact.
        ship_subsys_clear(ss);
        --unused;

        subsystem_values_setup(ss, def, objnum, pmi, pm);
        // The banks come before the flag checks and the ammunition, as both read the packed
        // counts.
        subsystem_banks_setup(ss, def);
        if (def->type == SUBSYSTEM_TURRET) {
            turret_flag_checks(def, ss, sip->name);
        }
        subsystem_ammo_setup(ss);
        subsystem_motion_setup(ss, def, sip);
    }
    Ship_subsystems_in_use -= unused;

    // Runs once all records are linked, since it walks the finished list; it also attaches the
    // first sounds.
    ship_recompute_subsystem_totals(shipp);
    check_animation_trigger_names(sip);
    return true;
}

// True means that a sound was really attached. The callers set their bit in `sound_flags` only
// then, so a failed attempt is repeated at the next update.
bool ship_attach_held_sound(int objnum, gamesnd_id sound, const vec3d* offset, bool main, int flags, ship_subsys* ss)
{
    return gamesnd_game_sound_valid(sound) && object_sound_attach(objnum, offset, sound.value(), main, flags, ss) >= 0;
}

// Removes the alive, turret and rotation sounds according to their bits and leaves the dead sound
// alone. The record's `system_info` must be set.
void ship_subsystem_detach_live_sounds(int objnum, ship_subsys* ss)
{
    const subsystem_definition* def = ss->system_info;
    const auto detach = [&](gamesnd_id sound) {
        if (sound.isValid()) {
            object_sound_detach(objnum, ss, sound.value());
        }
    };
    if (ss->sound_flags & SSSF_ALIVE) {
        detach(def->alive_sound);
        ss->sound_flags &= ~SSSF_ALIVE;
    }
    if (ss->sound_flags & SSSF_TURRET_ROTATION) {
        // One bit stands for both turret sounds, so both are detached even if only one had been
        // attached.
        detach(def->turret_base_rotation_sound);
        detach(def->turret_gun_rotation_sound);
        ss->sound_flags &= ~SSSF_TURRET_ROTATION;
    }
    if (ss->sound_flags & SSSF_ROTATE) {
        detach(def->rotation_sound);
        ss->sound_flags &= ~SSSF_ROTATE;
    }
}

// Can be called repeatedly: the bits keep a sound from being attached twice, and the switch
// between alive and dead detaches the sounds of the other state first.
void ship_subsystem_update_sounds(ship* shipp, ship_subsys* ss)
{
    const subsystem_definition* def = ss->system_info;
    if (Kest_running || def == nullptr || shipp->objnum < 0) {
        return;
    }
    const int objnum = shipp->objnum;
    const auto attach = [&](gamesnd_id sound, int flags) {
        return ship_attach_held_sound(objnum, sound, &def->pnt, false, flags, ss);
    };

    // The bits are those the subsystem's death and the rotation operators
    // read: the rotation sound has its own and plays only while the
    // subsystem may rotate (the operators lock and free it), both turret
    // rotation sounds share one. A sound whose bit is set is attached.
    if (ss->current_hits <= 0.0f) {
        ship_subsystem_detach_live_sounds(objnum, ss);
        if (!(ss->sound_flags & SSSF_DEAD) && attach(def->dead_sound, Attached_dead)) {
            ss->sound_flags |= SSSF_DEAD;
        }
        return;
    }

    if (ss->sound_flags & SSSF_DEAD) {
        if (def->dead_sound.isValid()) {
            object_sound_detach(objnum, ss, def->dead_sound.value());
        }
        ss->sound_flags &= ~SSSF_DEAD;
    }
    if (!(ss->sound_flags & SSSF_ALIVE) && attach(def->alive_sound, Attached_alive)) {
        ss->sound_flags |= SSSF_ALIVE;
    }
    if (!(ss->sound_flags & SSSF_TURRET_ROTATION)) {
        // Both calls are made before the results are combined; joined directly with `||`, a
        // successful gun sound would keep the base sound from being attached.
        const bool gun = attach(def->turret_gun_rotation_sound, Attached_turret_gun_rotation);
        const bool base = attach(def->turret_base_rotation_sound, Attached_turret_base_rotation);
        if (gun || base) {
            ss->sound_flags |= SSSF_TURRET_ROTATION;
        }
    }
    if (!(ss->sound_flags & SSSF_ROTATE) && ss->flags[Ship::Subsystem_Flags::Rotates_with_sound] &&
        attach(def->rotation_sound, Attached_rotation)) {
        ss->sound_flags |= SSSF_ROTATE;
    }
}

// Rebuilds the totals from zero, so repeated calls don't add up. Call it after hit points change,
// or the type queries and the disabled flag work with old figures.
void ship_recompute_subsystem_totals(ship* shipp)
{
    for (ship_subsys_type_total& total : shipp->subsystem_type_totals) {
        total = ship_subsys_type_total();
    }
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        // Such a subsystem is left out of the totals but still gets its sounds in the second loop.
        if (ss->flags[Ship::Subsystem_Flags::No_aggregate]) {
            continue;
        }
        const int type = ss->system_info->type;
        Assertion(type >= 0 && type < SUBSYSTEM_MAX, "(type >= 0) && (type < SUBSYSTEM_MAX)");
        if (type < 0 || type >= SUBSYSTEM_MAX) {
            continue;
        }
        shipp->subsystem_type_totals[type].count++;
        shipp->subsystem_type_totals[type].max_hits += ss->max_hits;
        shipp->subsystem_type_totals[type].current_hits += ss->current_hits;
    }

    // In the editor current_hits is a damage percentage and ships carry no
    // sounds, so the sounds and the disabled state belong to the game only.
    if (Kest_running) {
        return;
    }
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        ship_subsystem_update_sounds(shipp, ss);
    }
    const ship_subsys_type_total& engines = shipp->subsystem_type_totals[SUBSYSTEM_ENGINE];
    // A ship with no counted engine is not disabled; it takes at least one, with no hit points
    // left among them. Engines of 0 and 30 points keep the ship running.
    if (engines.count > 0 && engines.current_hits <= 0.0f) {
        shipp->flags.set(Ship::Ship_Flags::Disabled);
        return;
    }
    shipp->flags.remove(Ship::Ship_Flags::Disabled);
    Assertion(shipp->objnum >= 0, "objp != NULL");
    if (shipp->objnum >= 0) {
        object* objp = &Objects[shipp->objnum];
        // Takes back the damping of a disabled ship and restores the class's rotation damping. It
        // runs at each recomputation with the ship not disabled, not just when the engines return.
        objp->phys_info.flags &= ~(Physics::Reduced_damp | Physics::Dead_damp);
        if (shipp->ship_info_index >= 0) {
            objp->phys_info.rotdamp = Ship_info[shipp->ship_info_index].rotdamp;
        }
    }
}

// ---- Queries ----

ship_subsys* ship_get_indexed_subsys(ship* shipp, int index, const vec3d* attacker_pos)
{
    if (index >= 0) {
        int count = 0;
        for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next, ++count) {
            if (count == index) {
                return ss;
            }
        }
        report_warning(LOCATION,
            "In ship_get_indexed_subsys, unable to get a subsystem of index %d on ship %s, due to a broken subsystem "
            "reference!  This is most likely due to a table/model mismatch.",
            index, shipp->ship_name);
        return nullptr;
    }
    const int type = -index;
    // The totals settle quickly that nothing of this type is alive. They leave out the subsystems
    // flagged `No_aggregate`, so a type made up of those alone gives null.
    if (type >= SUBSYSTEM_MAX || shipp->subsystem_type_totals[type].current_hits <= 0.0f) {
        return nullptr;
    }
    if (attacker_pos != nullptr) {
        return ship_least_targeted_subsys(shipp, type, attacker_pos);
    }
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        if (ss->system_info->type == type && ss->current_hits > 0.0f) {
            return ss;
        }
    }
    // Reached only when the totals show hit points but no record of the type has any, that is,
    // when the two have drifted apart.
    report_warning(LOCATION, "Unable to get a nonspecific subsystem of index %d on ship %s!", index, shipp->ship_name);
    return nullptr;
}

// The reverse of the position lookup in `ship_get_indexed_subsys`. It compares addresses, so a
// null pointer or a record of another ship gives -1.
int ship_subsystem_index(const ship_subsys* ss, int objnum)
{
    Assertion(objnum >= 0, "objnum >= 0");
    if (ss == nullptr || objnum < 0) {
        return -1;
    }
    Assertion(Objects[objnum].instance >= 0, "Objects[objnum].instance >= 0");
    ship* shipp = &Ships[Objects[objnum].instance];
    int index = 0;
    for (const ship_subsys* it = shipp->subsys_list.next; it != &shipp->subsys_list; it = it->next, ++index) {
        if (it == ss) {
            return index;
        }
    }
    return -1;
}

// Ignores case and one trailing "s" on either side: "Turrets" and "turret" both shrink to six
// letters and match. Just one letter is dropped, so "Glass" becomes "Glas" and does not equal
// "glas", which becomes "gla".
bool subsystem_name_equal(const char* str1, const char* str2)
{
    Assertion(str1 && str2, "str1 && str2");
    if (str1 == nullptr || str2 == nullptr) {
        return false;
    }
    // Empty strings are dealt with first because the code below reads the last character at length
    // minus one.
    if (*str1 == '\0' || *str2 == '\0') {
        return stricmp_ascii(str1, str2) == 0;
    }
    std::size_t len1 = std::strlen(str1);
    std::size_t len2 = std::strlen(str2);
    if (str1[len1 - 1] == 's' || str1[len1 - 1] == 'S') {
        --len1;
    }
    if (str2[len2 - 1] == 's' || str2[len2 - 1] == 'S') {
        --len2;
    }
    return len1 == len2 && strnicmp_ascii(str1, str2, len1) == 0;
}

// Returns the first match in list order, so of two names that differ only by a final "s" the later
// one can't be found this way.
ship_subsys* ship_subsystem_by_name(ship* shipp, const char* name)
{
    if (shipp == nullptr || name == nullptr) {
        return nullptr;
    }
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        if (subsystem_name_equal(ss->system_info->subobj_name, name)) {
            return ss;
        }
    }
    return nullptr;
}

// Gives a position that fits `ship_get_indexed_subsys`, or -1. The ship must not be null here;
// there is no check as in `ship_subsystem_by_name`.
int ship_subsystem_index_by_name(ship* shipp, const char* name)
{
    int index = 0;
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next, ++index) {
        if (subsystem_name_equal(ss->system_info->subobj_name, name)) {
            return index;
        }
    }
    return -1;
}

// Replaces the AI class that set-up copied from the ship's class, for this one ship. An unknown
// name or a negative class leaves everything as it was.
void ship_subsystem_set_ai_class_by_name(ship* shipp, const char* name, int ai_class)
{
    Assertion(shipp, "shipp");
    Assertion(ai_class >= 0, "new_ai_class >= 0");
    ship_subsys* ss = ship_subsystem_by_name(shipp, name);
    Assertion(ss, "subsystem");
    if (ss != nullptr && ai_class >= 0) {
        ss->subsystem_ai_class = ai_class;
    }
}

ship_subsys* ship_subsystem_by_submodel(ship* shipp, int submodel)
{
    // Without this test, -1 would match the first subsystem that has no submodel.
    if (submodel == -1) {
        return nullptr;
    }
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        if (ss->system_info->subobj_num == submodel) {
            return ss;
        }
    }
    return nullptr;
}

bool ship_subsys_takes_damage(const ship_subsys* ss)
{
    Assertion(ss, "ss");
    // Tests the maximum, not the current hit points, so a destroyed subsystem still counts as one
    // that takes damage.
    return ss->max_hits > 0.01f;
}

bool ship_subsys_is_fighterbay(const ship_subsys* ss)
{
    Assertion(ss, "ss");
    // Goes by the first seven letters of the definition's name, in either case, and not by the
    // subsystem type; a renamed record doesn't affect it.
    return ss->system_info != nullptr && strnicmp_ascii(ss->system_info->name, "fighter", 7) == 0;
}

bool ship_subsys_disrupted(const ship_subsys* ss)
{
    Assertion(ss != nullptr, "ss != nullptr");
    return ss->disruption_stamp == 0 || !stamp_passed(ss->disruption_stamp);
}

// Adds to a disruption still running: 2000 ms left plus 3000 ms gives 5000 ms. The lower bound of
// 0 keeps a stamp long past from eating into the new time.
void ship_subsys_set_disrupted(ship_subsys* ss, int ms)
{
    Assertion(ss != nullptr, "ss != nullptr");
    const int remaining = std::max(0, ss->disruption_stamp - stamp_now());
    ss->disruption_stamp = stamp_from_now(remaining + ms);
}

// A name too long for the field is cut. An empty name removes the ship's own one, and
// `ship_subsys_name` falls back to the definition's name.
void ship_subsys_set_name(ship_subsys* ss, const char* name)
{
    string_copy_cut(ss->sub_name, name);
}

bool ship_subsys_has_own_name(const ship_subsys* ss)
{
    return ss->sub_name[0] != '\0';
}

const char* ship_subsys_name(const ship_subsys* ss)
{
    return ship_subsys_has_own_name(ss) ? ss->sub_name : ss->system_info->name;
}

// Returns a share from 0 to 1. A ship without hull strength gives 0 unless `ignore_hull_loss` is
// set, and a type with no hit points in the totals counts as intact with 1.
float ship_subsystem_type_strength(const ship* shipp, int type, bool ignore_hull_loss)
{
    Assertion(type >= 0 && type < SUBSYSTEM_MAX, "(type >= 0) && (type < SUBSYSTEM_MAX)");
    if (type < 0 || type >= SUBSYSTEM_MAX) {
        return 1.0f;
    }
    if (shipp->objnum >= 0 && Objects[shipp->objnum].hull_strength <= 0.0f && !ignore_hull_loss) {
        return 0.0f;
    }
    const ship_subsys_type_total& total = shipp->subsystem_type_totals[type];
    if (total.max_hits <= 0.0f) {
        return 1.0f;
    }
    if (total.current_hits <= 0.0f) {
        return 0.0f;
    }
    float strength = total.current_hits / total.max_hits;
    Assertion(strength != 0.0f, "strength != 0.0f");
    if (type == SUBSYSTEM_ENGINE && strength < 1.0f && total.count > 0) {
        // Each engine counts at least 15 %; engines that take no part in the
        // totals take none here either, so the result stays within 0..1.
        float sum = 0.0f;
        // Engines at 100 of 100 and 0 of 100 give (1.0 + 0.15) / 2 = 0.575 instead of 0.5. The
        // floor doesn't revive a ship whose engines are all gone, as that case has already
        // returned 0.
        for (const ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
            if (ss->system_info->type != SUBSYSTEM_ENGINE || ss->flags[Ship::Subsystem_Flags::No_aggregate]) {
                continue;
            }
            const float fraction = ss->max_hits > 0.0f ? ss->current_hits / ss->max_hits : 0.0f;
            sum += std::max(0.15f, fraction);
        }
        // The divisor fits because the loop skips the same engines that the totals leave out.
        strength = sum / static_cast<float>(total.count);
    }
    return strength;
}

// Bit number `type` of the mask holds the state, so type 3 is tested with 8. The type must be in
// range, since the shift depends on it.
bool ship_subsystem_type_disrupted(const ship* shipp, int type)
{
    Assertion(shipp != nullptr, "sp != NULL");
    Assertion(type >= 0 && type < SUBSYSTEM_MAX, "type >= 0 && type < SUBSYSTEM_MAX");
    return (shipp->subsys_disrupted_flags & (1 << type)) != 0;
}
