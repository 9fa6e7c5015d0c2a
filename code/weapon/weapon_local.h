// Shared by the weapon module's own sources only.
#pragma once

#include "weapon/weapon.h"

#include "particle/ParticleEffect.h"
#include "parse/parselo.h"

#include <map>
#include <string>
#include <vector>

// Lets the model table tell the weapon classes when a model they name goes
// away. Run-time registration (the model table's hook list is an ordinary
// global); registering again does nothing.
void weapon_register_model_unload_hook();

// The hook: a model being unloaded is no longer any class's model or
// launcher model.
void weapon_model_unloaded(int model_id);

// What one entry's tokens share: the record (by index, as the table may move
// records), whether this entry created it, the kind of its section, and the
// flags its tokens set, which "+override" keeps.
struct weapon_entry {
    int index = -1;
    bool first_time = false;
    int section = WP_LASER;
    weapon_info_flagset preset;
    bool homing_given = false;
    bool rearm_rate_given = false;

    weapon_info& wi() const { return Weapon_info[index]; }

    void set_flag(Weapon::Info_Flags flag, bool in_preset)
    {
        wi().wi_flags.set(flag);
        if (in_preset) {
            preset.set(flag);
        }
    }
};

inline void weapon_read_name(char* buffer)
{
    stuff_string(buffer, F_NAME, NAME_LENGTH);
}

// The entry's tokens after "$Anim:": impact and flight effects, electronics,
// children, the local subspace missile and countermeasure blocks.
void weapon_parse_effects(weapon_entry& entry);
// The rest: beams, particle spewers, tags, strikes and the remaining tokens.
void weapon_parse_beams_and_remaining(weapon_entry& entry, const char* filename);

// A legacy effect of one animation: the animation is loaded by name (-1 when
// it cannot be), and a particle effect of one particle is built from it.
int weapon_load_effect_animation(const char* filename);
ParticleEffectHandle weapon_add_single_particle_effect(int bitmap, float min_size, float max_size,
    float lifetime = -1.0f);

// Where a "$SSM:" reference was given, kept until the strike table is read and
// the references are checked.
struct ssm_reference_location {
    QRT_string strike_name; // empty for a number
    QRT_string filename;
    int line = 0;
};
// Weapon names in the order their first reference was recorded, and their
// latest references: one pair for strike names, one for numbers.
extern std::vector<QRT_string> Ssm_name_reference_weapons;
extern std::map<QRT_string, ssm_reference_location> Ssm_name_references;
extern std::vector<QRT_string> Ssm_number_reference_weapons;
extern std::map<QRT_string, ssm_reference_location> Ssm_number_references;

// The weapon explosion table's level counts, in file order with unique names;
// start-up loads their explosions and then empties the list.
struct weapon_expl_lod_count {
    char name[NAME_LENGTH] = {};
    int lod_count = 0;
};
extern std::vector<weapon_expl_lod_count> Weapon_expl_lod_counts;

// Whether the weapon tables were read in this run.
extern bool Weapon_tables_read;

// Turns the lock restriction names of every class into ship type, class,
// species and team indices, once the ship classes exist.
void weapon_resolve_lock_restrictions();
