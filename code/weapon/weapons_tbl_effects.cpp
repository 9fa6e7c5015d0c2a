// The weapon entry's effect tokens: impact, piercing and in-flight particle
// effects, the muzzle flash, EMP, recoil and leech values, corkscrew and
// electronics settings, child weapon parameters, the local subspace missile
// and the countermeasure block.
#include "weapon/weapon_local.h"

#include "weapon/muzzleflash.h"

#include "bmpman/bmpman.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "particle/ParticleManager.h"
#include "particle/effects/ParticleEmitterEffect.h"
#include "particle/effects/SingleParticleEffect.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

using WIF = Weapon::Info_Flags;

// The distance scale of the piercing bursts.
constexpr float PIERCING_EMITTER_RANGE = 10.0f;
// Spawn intervals below this are refused.
constexpr float MIN_SPAWN_INTERVAL = 0.1f;

// A legacy impact explosion: an animation and a radius (1.0 when absent),
// made into a single-particle effect when both are usable. The beam section
// draws its impacts larger. -1 when no effect was made.
ParticleEffectHandle weapon_parse_legacy_explosion(const weapon_entry& entry, const char* name_token,
    const char* radius_token, bool* given)
{
    // Stays -1 unless an animation really loads, and the final test reads it as "no effect".
    int bitmap = -1;
    *given = accept_token(name_token) != 0;
    // Tells the caller only that the token was present, not that loading worked. The dinky parsing
    // needs the difference: an absent token may inherit the main impact effect, while a present
    // but unusable one may not.
    if (*given) {
        char animation[NAME_LENGTH];
        weapon_read_name(animation);
        // A name refused here leaves the bitmap at -1 without a warning. Only a name that is
        // accepted and then fails to load is reported.
        if (is_valid_filename_text(animation)) {
            bitmap = weapon_load_effect_animation(animation);
            if (bitmap < 0) {
                report_warning(LOCATION, "Couldn't load effect '%s' for weapon '%s'.", animation, entry.wi().name);
            }
        }
    }
    float radius = 1.0f;
    // Read even when the animation was missing or failed, so that the token is consumed before the
    // parser moves on.
    if (accept_token(radius_token)) {
        read_float_token(&radius);
    }
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (bitmap < 0 || !(radius > 0.0f)) {
        return -1;
    }
    // A beam gets a size range instead of a fixed size: a radius of 10 gives 12 to 19, where other
    // sections get exactly 10.
    if (entry.section == WP_BEAM) {
        return weapon_add_single_particle_effect(bitmap, radius * 1.2f, radius * 1.9f);
    }
    return weapon_add_single_particle_effect(bitmap, radius, radius);
}

// Reads the main impact first because both later parts fall back on it: the shield radius is taken
// from its effect, and the dinky impact may share its handle. In each part the reference form is
// tried before the legacy animation and radius.
void weapon_parse_impact_effects(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    if (accept_token("$Impact Effect:")) {
        wi.impact_weapon_expl_effect = particle_effect_parse_reference(wi.name);
    } else {
        bool given = false;
        const ParticleEffectHandle effect =
            weapon_parse_legacy_explosion(entry, "$Impact Explosion:", "$Impact Explosion Radius:", &given);
        // A legacy explosion that is absent or unusable leaves the handle as it was, so an entry
        // that modifies an earlier weapon keeps that weapon's effect.
        if (effect >= 0) {
            wi.impact_weapon_expl_effect = effect;
        }
    }

    if (accept_token("$Shield Impact Explosion Radius:")) {
        read_float_token(&wi.shield_impact_explosion_radius);
    } else if (entry.first_time) {
        // Defaults apply only the first time an entry is parsed; a later pass without the token
        // keeps the stored radius. The 1.0 stands unless the impact effect is a single particle,
        // whose own radius then replaces it.
        wi.shield_impact_explosion_radius = 1.0f;
        if (wi.impact_weapon_expl_effect >= 0) {
            auto* effect = particle::ParticleManager::get()->getEffect(wi.impact_weapon_expl_effect);
            // The static_cast below is valid only for this type. Other effect types have no single
            // radius to take, so they keep the default.
            if (effect->getType() == particle::EffectType::Single) {
                auto* single = static_cast<particle::effects::SingleParticleEffect*>(effect);
                // One value is drawn from the effect's radius here and stored, so it stays the
                // same for every shield hit of this weapon.
                wi.shield_impact_explosion_radius = single->getProperties().m_radius.next();
            }
        }
    }

    if (accept_token("$Dinky Impact Effect:")) {
        wi.dinky_impact_weapon_expl_effect = particle_effect_parse_reference(wi.name);
    } else {
        bool given = false;
        const ParticleEffectHandle effect = weapon_parse_legacy_explosion(entry, "$Dinky Impact Explosion:",
            "$Dinky Impact Explosion Radius:", &given);
        // Three cases: no animation token, where a new entry shares the main impact's handle; a
        // usable animation, which replaces the handle; and a named but unusable one, which changes
        // nothing, even for a new entry.
        if (!given) {
            if (entry.first_time) {
                wi.dinky_impact_weapon_expl_effect = wi.impact_weapon_expl_effect;
            }
        } else if (effect >= 0) {
            wi.dinky_impact_weapon_expl_effect = effect;
        }
    }
    // The legacy branch has already tried this token, but the reference form has not. A radius
    // that follows a reference is consumed and dropped here, since the referenced effect brings
    // its own size.
    if (accept_token("$Dinky Impact Explosion Radius:")) {
        float ignored = 0.0f;
        read_float_token(&ignored);
    }
}

// Either takes a referenced effect and returns, or gathers the legacy values and builds up to two
// emitters from them: the main burst and an optional splash.
void weapon_parse_piercing_effect(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    if (accept_token("$Piercing Impact Effect:")) {
        wi.piercing_impact_effect = particle_effect_parse_reference(wi.name);
        // A reference describes the main burst only, so a new entry starts with no splash. A
        // modifying entry keeps the splash handle it already had.
        if (entry.first_time) {
            wi.piercing_impact_secondary_effect = -1;
        }
        return;
    }

    int bitmap = -1;
    float radius = 0.0f;
    float velocity = 0.0f;
    float splash_velocity = 0.0f;
    float variance = 0.0f;
    float life = 0.0f;
    int count = 0;
    if (accept_token("$Piercing Impact Explosion:")) {
        char animation[NAME_LENGTH];
        weapon_read_name(animation);
        bitmap = weapon_load_effect_animation(animation);
        if (bitmap < 0) {
            report_warning(LOCATION, "Failed to load effect '%s' for weapon %s!", animation, wi.name);
        }
    }
    if (accept_token("$Piercing Impact Radius:")) {
        read_float_token(&radius);
    }
    if (accept_token("$Piercing Impact Velocity:")) {
        read_float_token(&velocity);
    }
    if (accept_token("$Piercing Impact Splash Velocity:")) {
        read_float_token(&splash_velocity);
    }
    if (accept_token("$Piercing Impact Variance:")) {
        read_float_token(&variance);
    }
    if (accept_token("$Piercing Impact Life:")) {
        read_float_token(&life);
    }
    if (accept_token("$Piercing Impact Particles:")) {
        read_int_token(&count);
    }
    // Tested only after all the legacy tokens have been consumed. Without an animation or with a
    // zero radius no emitter is built, and both handles keep their earlier values.
    if (bitmap < 0 || radius == 0.0f) {
        return;
    }

    // Counts beyond the int range cannot be doubled; such a table asks for
    // more particles than can exist anyway.
    count = std::max(std::min(count, INT_MAX / 2), INT_MIN / 2);
    // The table gives middle values and the emitter wants ranges. With 10 particles, life 1,
    // velocity 20 and radius 2, this makes 5 to 20 particles living 0.25 to 2 seconds, at speeds
    // of 10 to 40 and radii of 1 to 4.
    particle_emitter emitter;
    emitter.num_low = count / 2;
    emitter.num_high = count * 2;
    emitter.min_life = life * 0.25f;
    emitter.max_life = life * 2.0f;
    emitter.min_vel = velocity * 0.5f;
    emitter.max_vel = velocity * 2.0f;
    emitter.min_rad = radius * 0.5f;
    emitter.max_rad = radius * 2.0f;
    emitter.normal_variance = variance;

    auto primary = std::make_shared<particle::effects::ParticleEmitterEffect>();
    primary->setValues(PIERCING_EMITTER_RANGE, emitter, bitmap);
    wi.piercing_impact_effect = particle::ParticleManager::get()->addEffect(std::move(primary));

    // The splash reuses the emitter with half the particles and its own speed; life, radius and
    // variance carry over. Integer division rounds down, so 5 to 20 particles become 2 to 10. A
    // zero splash velocity leaves the secondary handle untouched.
    if (splash_velocity != 0.0f) {
        emitter.num_low /= 2;
        emitter.num_high /= 2;
        emitter.min_vel = splash_velocity * 0.5f;
        emitter.max_vel = splash_velocity * 2.0f;
        auto splash = std::make_shared<particle::effects::ParticleEmitterEffect>();
        splash->setValues(PIERCING_EMITTER_RANGE, emitter, bitmap);
        wi.piercing_impact_secondary_effect = particle::ParticleManager::get()->addEffect(std::move(splash));
    }
}

// An effect for a flight state; a state that has one keeps it.
void weapon_parse_state_effect(weapon_info& wi, const char* token, WeaponState state)
{
    if (accept_token(token)) {
        // The reference is parsed even if the state already has an effect, because its text has to
        // be consumed either way.
        const ParticleEffectHandle effect = particle_effect_parse_reference(wi.name);
        wi.state_effects.emplace(state, effect);
    }
}

void weapon_parse_state_effects(weapon_info& wi)
{
    weapon_parse_state_effect(wi, "$Inflight Effect:", WeaponState::InFlight);
    // Only missiles have the remaining states. For other subtypes their tokens are not even tried,
    // so the subtype must be settled before this runs.
    if (wi.subtype != WP_MISSILE) {
        return;
    }
    weapon_parse_state_effect(wi, "$Freeflight Effect:", WeaponState::FreeFlight);
    weapon_parse_state_effect(wi, "$Ignition Effect:", WeaponState::Ignition);
    weapon_parse_state_effect(wi, "$Homed Flight Effect:", WeaponState::HomedFlight);
    weapon_parse_state_effect(wi, "$Unhomed Flight Effect:", WeaponState::UnhomedFlight);
}

// The "+" tokens are tried only after their "$" heading, in the order written here. A missing one
// leaves its field unchanged, which lets a modifying entry set just the values it names.
void weapon_parse_corkscrew_and_electronics(weapon_info& wi)
{
    if (accept_token("$Corkscrew:")) {
        if (accept_token("+Num Fired:")) {
            read_int_token(&wi.cs_num_fired);
        }
        if (accept_token("+Radius:")) {
            read_float_token(&wi.cs_radius);
        }
        if (accept_token("+Fire Delay:")) {
            read_int_token(&wi.cs_delay);
        }
        if (accept_token("+Counter rotate:")) {
            // The field is an int but the reader fills a bool, so the value goes through a local.
            // Starting from the current setting keeps it if the reader stores nothing.
            bool counter = wi.cs_crotate != 0;
            read_bool_token(&counter);
            wi.cs_crotate = counter ? 1 : 0;
        }
        if (accept_token("+Twist:")) {
            read_float_token(&wi.cs_twist);
        }
    }

    if (!accept_token("$Electronics:")) {
        return;
    }
    // Read before the multipliers because their warning depends on the style. With neither token
    // the earlier style stays in force.
    if (accept_token("+New Style:")) {
        wi.elec_use_new_style = 1;
    } else if (accept_token("+Old Style:")) {
        wi.elec_use_new_style = 0;
    }
    if (accept_token("+Area Of Effect")) {
        wi.wi_flags.set(WIF::Aoe_electronics);
    }
    // The value is still read, though unused, so that older tables parse on past it.
    if (accept_token("+Intensity:")) {
        float ignored = 0.0f;
        read_float_token(&ignored);
        report_warning(LOCATION, "+Intensity is deprecated");
    }
    if (accept_token("+Lifetime:")) {
        read_int_token(&wi.elec_time);
    }
    // Pairs each token with the field it fills, through a pointer to member, and with its warning.
    // The array order is also the order in which the tokens are tried, so a new multiplier must go
    // where tables will write it.
    const struct {
        const char* token;
        float weapon_info::*value;
        const char* old_style_warning;
    } multipliers[] = {
        {"+Engine Multiplier:", &weapon_info::elec_eng_mult,
            "+Engine multiplier may only be used with new style electronics"},
        {"+Weapon Multiplier:", &weapon_info::elec_weap_mult,
            "+Weapon multiplier may only be used with new style electronics"},
        {"+Beam Turret Multiplier:", &weapon_info::elec_beam_mult,
            "+Beam turret multiplier may only be used with new style electronics"},
        {"+Sensors Multiplier:", &weapon_info::elec_sensors_mult,
            "+Sensors multiplier may only be used with new style electronics"},
    };
    for (const auto& multiplier : multipliers) {
        if (accept_token(multiplier.token)) {
            read_float_token(&(wi.*multiplier.value));
            // The warning does not discard the value: the multiplier has already been stored.
            if (wi.elec_use_new_style == 0) {
                report_warning(LOCATION, "%s", multiplier.old_style_warning);
            }
        }
    }
    if (accept_token("+Randomness Time:")) {
        read_int_token(&wi.elec_randomness);
    }
}

// How many children interval spawning adds over the weapon's life, as an
// int however large the table's values.
int weapon_interval_children(const weapon_info& wi, const weapon_spawn_info& spawn)
{
    // Spawns that fit in the time after the delay, times the children per spawn. A lifetime of 10,
    // delay of 2, interval of 0.5 and count of 3 give 8 / 0.5 * 3 = 48. Doubles keep large table
    // values from overflowing on the way.
    const double count = (static_cast<double>(wi.lifetime) - static_cast<double>(spawn.spawn_interval_delay)) /
                         static_cast<double>(spawn.spawn_interval) * static_cast<double>(spawn.spawn_count);
    // Infinity and NaN count as no children. NaN has to be caught before the clamp, which would
    // not reliably remove it.
    if (!std::isfinite(count)) {
        return 0;
    }
    // Clamped before the cast, since converting an out-of-range double to int is undefined. The
    // cast then drops any fraction, so 2.5 children count as 2.
    return static_cast<int>(std::max(std::min(count, double(INT_MAX)), double(INT_MIN)));
}

void weapon_add_children(weapon_info& wi, int children)
{
    // Added in 64 bits and clamped, so the total sticks at the int limits instead of overflowing.
    const long long total = static_cast<long long>(wi.total_children_spawned) + children;
    wi.total_children_spawned = static_cast<int>(std::max<long long>(std::min<long long>(total, INT_MAX), INT_MIN));
}

// Each spawn token may repeat; its n-th occurrence fills spawn record n, and
// occurrences past the records are read and dropped.
void weapon_parse_spawn_parameters(weapon_info& wi)
{
    // Each loop has its own counter, which ends at the first token that does not match. All
    // occurrences of one token must therefore stand together, and the second "$Spawn Angle:" and
    // second "$Spawn Chance:" meet in the same record.
    for (int n = 0; accept_token("$Spawn Angle:"); ++n) {
        float angle = 0.0f;
        read_float_token(&angle);
        if (n < MAX_WEAPON_SPAWN_TYPES) {
            wi.spawn_info[n].spawn_angle = angle;
        }
    }
    for (int n = 0; accept_token("$Spawn Minimum Angle:"); ++n) {
        float angle = 0.0f;
        read_float_token(&angle);
        if (n < MAX_WEAPON_SPAWN_TYPES) {
            wi.spawn_info[n].spawn_min_angle = angle;
        }
    }
    for (int n = 0; accept_token("$Spawn Interval:"); ++n) {
        float interval = 0.0f;
        read_float_token(&interval);
        if (n >= MAX_WEAPON_SPAWN_TYPES) {
            continue;
        }
        weapon_spawn_info& spawn = wi.spawn_info[n];
        // The delay has to be stored before the children are counted below, because the count
        // subtracts it from the lifetime. The lifetime and the record's spawn count must be known
        // by then too.
        if (accept_token("+Delay:")) {
            read_float_token(&spawn.spawn_interval_delay);
        }
        // An accepted interval also adds its children to the weapon's total. One such as 0.05 is
        // warned about and dropped, while zero or a negative value is dropped silently; in both
        // cases the record keeps its earlier interval.
        if (interval >= MIN_SPAWN_INTERVAL) {
            spawn.spawn_interval = interval;
            weapon_add_children(wi, weapon_interval_children(wi, spawn));
        } else if (interval > 0.0f) {
            report_warning(LOCATION, "Weapon '%s' spawn interval must be greater than %1.1f seconds.\n", wi.name,
                static_cast<double>(MIN_SPAWN_INTERVAL));
        }
    }
    for (int n = 0; accept_token("$Spawn Chance:"); ++n) {
        float chance = 0.0f;
        read_float_token(&chance);
        if (n >= MAX_WEAPON_SPAWN_TYPES) {
            continue;
        }
        // Both ends are allowed. A refused chance, NaN included, leaves the record's earlier value
        // in place.
        if (chance >= 0.0f && chance <= 1.0f) {
            wi.spawn_info[n].spawn_chance = chance;
        } else {
            report_warning(LOCATION, "Weapon '%s' spawn chance is invalid. Only 0 - 1 is valid.\n", wi.name);
        }
    }
    for (int n = 0; accept_token("$Spawn Effect:"); ++n) {
        // Parsed before the index is checked, so that surplus references are consumed as well.
        const ParticleEffectHandle effect = particle_effect_parse_reference(wi.name);
        if (n < MAX_WEAPON_SPAWN_TYPES) {
            wi.spawn_info[n].spawn_effect = effect;
        }
    }
}

void weapon_parse_ssm_and_countermeasure(weapon_info& wi)
{
    // The flag is tested first, so without it the block's heading is not consumed here. The
    // weapon's flags must have been parsed before this point.
    if (wi.wi_flags[WIF::Local_ssm] && accept_token("$Local SSM:")) {
        if (accept_token("+Warpout Delay:")) {
            read_int_token(&wi.lssm_warpout_delay);
        }
        if (accept_token("+Warpin Delay:")) {
            read_int_token(&wi.lssm_warpin_delay);
        }
        if (accept_token("+Stage 5 Velocity:")) {
            read_float_token(&wi.lssm_stage5_vel);
        }
        if (accept_token("+Warpin Radius:")) {
            read_float_token(&wi.lssm_warpin_radius);
        }
        if (accept_token("+Lock Range:")) {
            read_float_token(&wi.lssm_lock_range);
        }
    }

    if (!accept_token("$Countermeasure:")) {
        return;
    }
    // Only a warning: the values are still read and stored, and the flag stays unset.
    if (!wi.wi_flags[WIF::Cmeasure]) {
        report_warning(LOCATION, "Weapon '%s' has countermeasure information defined, but the \"countermeasure\" flag "
                                 "wasn't found in the '$Flags:' field.\n",
            wi.name);
    }
    if (accept_token("+Heat Effectiveness:")) {
        read_float_token(&wi.cm_heat_effectiveness);
    }
    if (accept_token("+Aspect Effectiveness:")) {
        read_float_token(&wi.cm_aspect_effectiveness);
    }
    if (accept_token("+Effective Radius:")) {
        read_float_token(&wi.cm_effective_rad);
    }
    if (accept_token("+Missile Detonation Radius:")) {
        read_float_token(&wi.cm_detonation_rad);
    }
    if (accept_token("+Single Missile Kill:")) {
        read_bool_token(&wi.cm_kill_single);
    }
    if (accept_token("+Pulse Interval:")) {
        read_int_token(&wi.cmeasure_timer_interval);
    }
}

} // namespace

// The callers above treat a negative handle as a failed load and make no effect from it.
int weapon_load_effect_animation(const char* filename)
{
    return bm_load_animation(filename);
}

// Wraps the bitmap in a new effect, hands it to the particle manager and returns the handle by
// which weapons refer to it. Equal sizes give a fixed size. The calls above leave the lifetime to
// its declared default.
ParticleEffectHandle weapon_add_single_particle_effect(int bitmap, float min_size, float max_size, float lifetime)
{
    std::shared_ptr<particle::ParticleEffect> effect =
        particle::effects::SingleParticleEffect::createInstance(bitmap, min_size, max_size, lifetime);
    return particle::ParticleManager::get()->addEffect(std::move(effect));
}

// Runs the groups in a fixed order and never returns to an earlier one. Subtype, flags, lifetime
// and spawn counts are used here but not read here, so they must already be in the entry.
void weapon_parse_effects(weapon_entry& entry)
{
    weapon_info& wi = entry.wi();

    weapon_parse_impact_effects(entry);
    weapon_parse_piercing_effect(entry);
    weapon_parse_state_effects(wi);

    if (accept_token("$Muzzleflash:")) {
        char flash[NAME_LENGTH];
        weapon_read_name(flash);
        wi.muzzle_flash = mflash_lookup(flash);
    }

    if (accept_token("$EMP Intensity:")) {
        read_float_token(&wi.emp_intensity);
    }
    if (accept_token("$EMP Time:")) {
        read_float_token(&wi.emp_time);
    }

    if (accept_token("$Recoil Modifier:")) {
        read_float_token(&wi.recoil_modifier);
        // Unlike the countermeasure block, which only warns, this sets the missing flag, so that
        // weapon and modifier agree.
        if (!wi.wi_flags[WIF::Apply_recoil]) {
            report_warning(LOCATION, "$Recoil Modifier specified for weapon %s but this weapon does not have the "
                                     "\"apply recoil\" weapon flag set. Automatically setting the flag",
                wi.name);
            wi.wi_flags.set(WIF::Apply_recoil);
        }
    }

    if (accept_token("$Leech Weapon:")) {
        read_float_token(&wi.weapon_reduce);
    }
    if (accept_token("$Leech Afterburner:")) {
        read_float_token(&wi.afterburner_reduce);
    }

    // Electronics, spawning and the last two blocks follow the single-value tokens; moving a call
    // changes the order in which tables may list them.
    weapon_parse_corkscrew_and_electronics(wi);
    weapon_parse_spawn_parameters(wi);
    weapon_parse_ssm_and_countermeasure(wi);
}
