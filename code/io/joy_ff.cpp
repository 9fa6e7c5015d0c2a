/*
 * Drives eight SDL haptic effects from game events once ff_enable has handed over a device and a
 * table of calls. Each effect keeps its parameters in a global ff_effect. An operation changes
 * those fields, sends them to the device with ff_update and then starts the effect with
 * ff_effect_run. The recoil functions also remember the last force sent, so that repeated shots of
 * equal strength skip the update. The device calls go through the Calls table, which ff_disable
 * sets back to SDL's own functions.
 */
#include "io/joy_ff.h"

#include "globalincs/pstypes.h"
#include "math/floating.h"
#include "math/vecmat.h"
#include "options/OptionBuilder.h"

#include <SDL_error.h>

#include <algorithm>
#include <cmath>

ff_effect pHitEffect1;
ff_effect pHitEffect2;
ff_effect pAfterburn1;
ff_effect pAfterburn2;
ff_effect pShootEffect;
ff_effect pSecShootEffect;
ff_effect pDeathEffect1;
ff_effect pDeathEffect2;

int Ff_player_death_calls = 0;

namespace {

// Both remembered forces start here, so a first shot at exactly this force runs the effect with
// the parameters it already holds.
constexpr int Ff_start_force = 10000;

int Joy_ff_enabled = 0;
SDL_Haptic* Haptic = nullptr;
ff_haptic_calls Calls;
bool Joy_ff_afterburning = false;
int Joy_ff_last_primary = Ff_start_force;
int Joy_ff_last_secondary = Ff_start_force;

// The order matters: ff_enable numbers the effects by their position in this array.
ff_effect* const All_effects[] = {&pHitEffect1, &pHitEffect2, &pAfterburn1, &pAfterburn2, &pShootEffect,
    &pSecShootEffect, &pDeathEffect1, &pDeathEffect2};

// A strength of 0 to 10000 as SDL's 16-bit level.
Sint16 ff_level(int strength)
{
    // The cast truncates: 10000 gives 32767 and 5000 gives 16383. Callers clamp to 10000 first,
    // because a larger strength would not fit 16 bits.
    return static_cast<Sint16>(static_cast<float>(strength) / 10000.0f * 32767.0f);
}

void ff_stop(ff_effect& effect)
{
    if (effect.loaded) {
        Calls.stop(Haptic, effect.id);
    }
}

// A failed update is only logged under the given name; the caller still runs the effect.
void ff_update(ff_effect& effect, const char* name)
{
    if (effect.loaded && Calls.update(Haptic, effect.id, &effect.eff) < 0) {
        log_printf("HapticERROR:  Unable to update %s:\n  %s\n", name, SDL_GetError());
    }
}

// Reached only through the registry's option list: no operation reads them.
const auto Ff_options_init = []() {
    options::OptionSpec<bool>("Input.ForceFeedback", "Force Feedback", "Enable or disable force feedback.")
        .category("Input")
        .default_value(false)
        .importance(0)
        .finish();
    options::OptionSpec<bool>("Input.HitEffect", "Directional Hit", "Enable or disable the directional hit effect.")
        .category("Input")
        .default_value(false)
        .importance(0)
        .finish();
    options::OptionSpec<float>("Input.FFStrength", "Force Feedback Strength",
        "The relative strength of Force Feedback effects.")
        .category("Input")
        .range(0.0f, 100.0f)
        .default_value(100.0f)
        .importance(0)
        .finish();
    return 0;
}();

} // namespace

void ff_enable(SDL_Haptic* haptic, const ff_haptic_calls& calls)
{
    Haptic = haptic;
    // The table is copied, so the caller's object need not outlive this call.
    Calls = calls;
    int id = 0;
    for (ff_effect* effect : All_effects) {
        effect->id = id++;
        effect->loaded = 1;
    }
    Joy_ff_afterburning = false;
    Joy_ff_last_primary = Ff_start_force;
    Joy_ff_last_secondary = Ff_start_force;
    Joy_ff_enabled = 1;
}

void ff_disable()
{
    Joy_ff_enabled = 0;
    Haptic = nullptr;
    // A default-constructed table points at SDL's own functions again. The device itself is not
    // closed here.
    Calls = ff_haptic_calls();
    for (ff_effect* effect : All_effects) {
        *effect = ff_effect();
    }
    Joy_ff_afterburning = false;
    Joy_ff_last_primary = Ff_start_force;
    Joy_ff_last_secondary = Ff_start_force;
}

bool ff_effect_playing(const ff_effect& effect)
{
    // SDL reports 1 for playing, 0 for stopped and a negative value for an error, so an error
    // counts as not playing.
    return Joy_ff_enabled && effect.loaded && Calls.status(Haptic, effect.id) > 0;
}

void ff_effect_run(ff_effect& effect)
{
    if (Joy_ff_enabled && effect.loaded) {
        Calls.run(Haptic, effect.id, 1);
    }
}

// Flattens the vector to two axes: x is negated, while y and z merge into one length whose sign is
// opposite to that of y + z. A scaled (2, 3, -4) has length 5 and sum -1, so it is passed on as
// (-2, 5).
void ff_hit_from_vector(const vec3d* v, float scale)
{
    if (!Joy_ff_enabled || v == nullptr) {
        return;
    }
    vec3d w = *v;
    vm_vec_scale(&w, scale);
    const float m = std::sqrt(w.y * w.y + w.z * w.z);
    const float y = (w.z + w.y < 0.0f) ? m : -m;
    ff_hit_from_direction(-w.x, y);
}

void ff_hit_from_direction(float x, float y)
{
    if (!Joy_ff_enabled) {
        return;
    }
    // A hit during a running jolt is dropped, not queued, so neither effect is changed while it
    // plays.
    if (ff_effect_playing(pHitEffect1) || ff_effect_playing(pHitEffect2)) {
        log_printf_category("Joystick", "FF: HitEffect already playing.  Skipping\n");
        return;
    }

    x = std::max(-8000.0f, std::min(8000.0f, x));
    y = std::max(-8000.0f, std::min(8000.0f, y));
    // Two components at the 8000 limit would give about 11313, hence the second cap at 10000.
    const int magnitude = std::min(static_cast<int>(std::sqrt(x * x + y * y)), 10000);

    // SDL's polar directions run in hundredths of a degree; the offset of the
    // first effect is 90 of them, as the stored effects were tuned with.
    const int angle = static_cast<int>(std::atan2(x, y) * -18000.0f / PI);
    // The remainder keeps the sign of its left side, so a negative result is moved up into 0 to
    // 35999. For x = -1000 and y = 0 the angle is about 9000, 90 - 9000 is -8910, and the
    // direction becomes 27090.
    int direction = (90 - angle) % 36000;
    if (direction < 0) {
        direction += 36000;
    }

    pHitEffect1.eff.constant.direction.dir[0] = direction;
    pHitEffect1.eff.constant.level = ff_level(magnitude);
    ff_update(pHitEffect1, "pHitEffect1");

    // The periodic effect points a quarter turn further on, wrapped the same way: 27090 + 9000 =
    // 36090 becomes 90.
    int second = direction + 9000;
    if (second >= 36000) {
        second -= 36000;
    }
    pHitEffect2.eff.periodic.direction.dir[0] = second;
    pHitEffect2.eff.periodic.magnitude = ff_level(magnitude);
    ff_update(pHitEffect2, "pHitEffect2");

    ff_effect_run(pHitEffect1);
    ff_effect_run(pHitEffect2);
}

void ff_primary_recoil(int strength)
{
    if (!Joy_ff_enabled || !pShootEffect.loaded) {
        return;
    }
    strength = std::max(1, std::min(10000, strength));
    // The effect is stopped first so that a rapid second shot restarts it. Two shots at 4000 send
    // one update at most; the second only stops and runs.
    ff_stop(pShootEffect);
    if (strength != Joy_ff_last_primary) {
        pShootEffect.eff.periodic.magnitude = ff_level(strength);
        ff_update(pShootEffect, "pShootEffect");
        Joy_ff_last_primary = strength;
    }
    ff_effect_run(pShootEffect);
}

void ff_secondary_recoil(int strength)
{
    if (!Joy_ff_enabled || !pSecShootEffect.loaded) {
        return;
    }
    // Strengths from -24 to 75 map to 100 to 10000, and values outside end at 1 or 10000. A
    // strength of 50 gives 7500.
    const int force = std::max(1, std::min(10000, (strength + 25) * 100));
    ff_stop(pSecShootEffect);
    if (force != Joy_ff_last_secondary) {
        pSecShootEffect.eff.constant.level = ff_level(force);
        // The length in milliseconds grows with the force: 7500 gives 337, and the limits 1 and
        // 10000 give 150 and 400.
        pSecShootEffect.eff.constant.length = static_cast<Uint32>((force + 6000) * 25 / 1000);
        ff_update(pSecShootEffect, "pSecShootEffect");
        Joy_ff_last_secondary = force;
        log_printf_category("Joystick", "FF: Secondary force = 0x%04x\n",
            static_cast<unsigned>(static_cast<Uint16>(pSecShootEffect.eff.constant.level)));
    }
    ff_effect_run(pSecShootEffect);
}

void ff_afterburner_start()
{
    if (!Joy_ff_enabled) {
        return;
    }
    ff_stop(pAfterburn1);
    // An endless effect does not run out by itself; ff_afterburner_stop has to end it.
    pAfterburn1.eff.periodic.length = SDL_HAPTIC_INFINITY;
    pAfterburn1.eff.periodic.magnitude = 13106;
    ff_update(pAfterburn1, "pAfterburn1");

    ff_stop(pAfterburn2);
    pAfterburn2.eff.periodic.length = SDL_HAPTIC_INFINITY;
    pAfterburn2.eff.periodic.magnitude = 6553;
    ff_update(pAfterburn2, "pAfterburn2");

    ff_effect_run(pAfterburn1);
    ff_effect_run(pAfterburn2);
    Joy_ff_afterburning = true;
}

void ff_afterburner_stop()
{
    // The flag makes a stop without a preceding start do nothing.
    if (!Joy_ff_enabled || !Joy_ff_afterburning) {
        return;
    }
    ff_stop(pAfterburn1);
    ff_stop(pAfterburn2);
    Joy_ff_afterburning = false;
}

void ff_player_death()
{
    // Counted before the enabled check, so the count rises without a device too.
    ++Ff_player_death_calls;
    if (!Joy_ff_enabled) {
        return;
    }
    ff_stop(pDeathEffect1);
    ff_stop(pDeathEffect2);
    ff_effect_run(pDeathEffect1);
    ff_effect_run(pDeathEffect2);
}

int Ff_jolt_calls = 0;

void force_feedback_jolt(const vec3d* direction, float strength)
{
    (void)direction;
    (void)strength;
    ++Ff_jolt_calls;
}
