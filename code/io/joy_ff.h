// Force feedback on the joystick through SDL's haptic interface: a directional
// hit jolt, an afterburner rumble, weapon recoil and the player-death pair.
// Every operation first checks the module's enabled flag and the effect's
// loaded flag. Nothing in this program opens a haptic device or creates the
// effects, so every operation returns at once; the game code's calls still
// have a defined meaning. Main thread only.
#pragma once

#include <SDL_haptic.h>

struct vec3d;

// One effect: SDL's description, the id SDL gave it and whether it exists.
struct ff_effect {
    SDL_HapticEffect eff{};
    int id = -1;
    int loaded = 0;
};

// The effects the operations touch.
extern ff_effect pHitEffect1;     // constant force: direction, level
extern ff_effect pHitEffect2;     // periodic: direction, magnitude
extern ff_effect pAfterburn1;     // periodic: length, magnitude
extern ff_effect pAfterburn2;     // periodic: length, magnitude
extern ff_effect pShootEffect;    // periodic: magnitude
extern ff_effect pSecShootEffect; // constant force: length, level
extern ff_effect pDeathEffect1;
extern ff_effect pDeathEffect2;

// A hit from the direction of v (in the ship's frame), scaled.
void ff_hit_from_vector(const vec3d* v, float scale);
void ff_hit_from_direction(float x, float y);
// Recoil of a primary shot (strength 1 to 10000) and a secondary shot.
void ff_primary_recoil(int strength);
void ff_secondary_recoil(int strength);
void ff_afterburner_start();
void ff_afterburner_stop();
// The player's ship was destroyed: both effects of the player-death pair are
// stopped and run once.
void ff_player_death();
// Whether SDL reports the effect as playing.
bool ff_effect_playing(const ff_effect& effect);
// Runs the effect once when it is loaded.
void ff_effect_run(ff_effect& effect);

// How often the game code asked for the player-death effects.
extern int Ff_player_death_calls;

// The haptic calls the module makes; SDL's own unless replaced. A stand-in
// lets the operations run without a device.
struct ff_haptic_calls {
    int (*update)(SDL_Haptic* haptic, int effect, SDL_HapticEffect* data) = SDL_HapticUpdateEffect;
    int (*run)(SDL_Haptic* haptic, int effect, Uint32 iterations) = SDL_HapticRunEffect;
    int (*stop)(SDL_Haptic* haptic, int effect) = SDL_HapticStopEffect;
    int (*status)(SDL_Haptic* haptic, int effect) = SDL_HapticGetEffectStatus;
};

// Enables the module over the haptic device and the calls, with every effect
// loaded (ids 0 to 7 in the order above) and the remembered forces reset.
// Whoever opens a device (nothing in this program does) creates the effects
// and calls this; ff_disable puts the module back to its start state.
void ff_enable(SDL_Haptic* haptic, const ff_haptic_calls& calls);
void ff_disable();
// A jolt along direction (world) with the strength; only counted.
void force_feedback_jolt(const vec3d* direction, float strength);
extern int Ff_jolt_calls;
