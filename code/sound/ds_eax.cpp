// Sound environments: one EAX-reverb effect in one auxiliary effect slot, to
// which every started channel sends, set from a table of named presets.
#include "sound/ds.h"

#include "sound/ds_local.h"
#include "sound/openal.h"

#include "parse/string_utils.h"

#include <AL/efx.h>

#include <algorithm>

// Turned on only by the last steps of ds_eax_init, once every entry point is loaded and the effect
// and slot exist. The setters and the live query test it first, so none of them calls a null
// function pointer or uses a zero handle.
bool Ds_use_eax = false;
ALuint Ds_eax_slot = 0;
ALuint Ds_eax_effect = 0;

namespace {

// The order is part of the data: an entry's position is the environment id that the rest of the
// code uses, so "Cave" is 8 and "Hangar" is 10. Inserting, removing or sorting entries would
// change what existing ids mean.
std::vector<efx_preset> ds_builtin_presets()
{
    return {
        {"Generic", EFX_REVERB_PRESET_GENERIC},
        {"Padded cell", EFX_REVERB_PRESET_PADDEDCELL},
        {"Room", EFX_REVERB_PRESET_ROOM},
        {"Bathroom", EFX_REVERB_PRESET_BATHROOM},
        {"Living room", EFX_REVERB_PRESET_LIVINGROOM},
        {"Stone room", EFX_REVERB_PRESET_STONEROOM},
        {"Auditorium", EFX_REVERB_PRESET_AUDITORIUM},
        {"Concert hall", EFX_REVERB_PRESET_CONCERTHALL},
        {"Cave", EFX_REVERB_PRESET_CAVE},
        {"Arena", EFX_REVERB_PRESET_ARENA},
        {"Hangar", EFX_REVERB_PRESET_HANGAR},
        {"Carpeted hallway", EFX_REVERB_PRESET_CARPETEDHALLWAY},
        {"Hallway", EFX_REVERB_PRESET_HALLWAY},
        {"Stone corridor", EFX_REVERB_PRESET_STONECORRIDOR},
        {"Alley", EFX_REVERB_PRESET_ALLEY},
        {"Forest", EFX_REVERB_PRESET_FOREST},
        {"City", EFX_REVERB_PRESET_CITY},
        {"Mountains", EFX_REVERB_PRESET_MOUNTAINS},
        {"Quarry", EFX_REVERB_PRESET_QUARRY},
        {"Plain", EFX_REVERB_PRESET_PLAIN},
        {"Parking lot", EFX_REVERB_PRESET_PARKINGLOT},
        {"Sewer pipe", EFX_REVERB_PRESET_SEWERPIPE},
        {"Underwater", EFX_REVERB_PRESET_UNDERWATER},
        {"Drugged", EFX_REVERB_PRESET_DRUGGED},
        {"Dizzy", EFX_REVERB_PRESET_DIZZY},
        {"Psychotic", EFX_REVERB_PRESET_PSYCHOTIC},
    };
}

// A preset the tables define without a template.
constexpr EFXEAXREVERBPROPERTIES Ds_default_preset = {1.0f, 1.0f, 0.32f, 0.89f, 0.0f, 1.49f, 0.83f, 1.0f, 0.05f,
    0.007f, {0.0f, 0.0f, 0.0f}, 1.26f, 0.011f, {0.0f, 0.0f, 0.0f}, 0.25f, 0.0f, 0.25f, 0.0f, 0.994f, 5000.0f, 250.0f,
    0.0f, 1};

// The preset last written by ds_eax_set_preset. The separate flag is needed because 0 is itself a
// real preset, "Generic", and so cannot stand for "no environment".
int Ds_eax_environment = 0;
bool Ds_eax_environment_set = false;

// EFX is an extension, so its entry points are fetched at run time and stay null until
// ds_eax_load_functions has run.
LPALGENFILTERS v_alGenFilters = nullptr;
LPALDELETEFILTERS v_alDeleteFilters = nullptr;
LPALFILTERI v_alFilteri = nullptr;
LPALGENEFFECTS v_alGenEffects = nullptr;
LPALDELETEEFFECTS v_alDeleteEffects = nullptr;
LPALEFFECTI v_alEffecti = nullptr;
LPALEFFECTF v_alEffectf = nullptr;
LPALEFFECTFV v_alEffectfv = nullptr;
LPALGETEFFECTF v_alGetEffectf = nullptr;
LPALGENAUXILIARYEFFECTSLOTS v_alGenAuxiliaryEffectSlots = nullptr;
LPALDELETEAUXILIARYEFFECTSLOTS v_alDeleteAuxiliaryEffectSlots = nullptr;
LPALISAUXILIARYEFFECTSLOT v_alIsAuxiliaryEffectSlot = nullptr;
LPALAUXILIARYEFFECTSLOTI v_alAuxiliaryEffectSloti = nullptr;
LPALAUXILIARYEFFECTSLOTIV v_alAuxiliaryEffectSlotiv = nullptr;
LPALAUXILIARYEFFECTSLOTF v_alAuxiliaryEffectSlotf = nullptr;
LPALAUXILIARYEFFECTSLOTFV v_alAuxiliaryEffectSlotfv = nullptr;

// The pointer type is deduced from the variable passed in, which keeps the cast in one place. A
// missing function is logged by name, so the log shows which one stopped EFX.
template <typename Fn>
bool ds_load_function(Fn& fn, const char* name)
{
    fn = reinterpret_cast<Fn>(alGetProcAddress(name));
    if (fn == nullptr) {
        log_printf("\n  EFX:  Unable to load function: %s()\n", name);
        return false;
    }
    return true;
}

// The chain stops at the first function that cannot be found and leaves the later pointers null.
// No EFX call may be made unless this returned true.
bool ds_eax_load_functions()
{
    return ds_load_function(v_alGenFilters, "alGenFilters") && ds_load_function(v_alDeleteFilters, "alDeleteFilters") &&
           ds_load_function(v_alFilteri, "alFilteri") && ds_load_function(v_alGenEffects, "alGenEffects") &&
           ds_load_function(v_alDeleteEffects, "alDeleteEffects") && ds_load_function(v_alEffecti, "alEffecti") &&
           ds_load_function(v_alEffectf, "alEffectf") && ds_load_function(v_alEffectfv, "alEffectfv") &&
           ds_load_function(v_alGetEffectf, "alGetEffectf") &&
           ds_load_function(v_alGenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots") &&
           ds_load_function(v_alDeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots") &&
           ds_load_function(v_alIsAuxiliaryEffectSlot, "alIsAuxiliaryEffectSlot") &&
           ds_load_function(v_alAuxiliaryEffectSloti, "alAuxiliaryEffectSloti") &&
           ds_load_function(v_alAuxiliaryEffectSlotiv, "alAuxiliaryEffectSlotiv") &&
           ds_load_function(v_alAuxiliaryEffectSlotf, "alAuxiliaryEffectSlotf") &&
           ds_load_function(v_alAuxiliaryEffectSlotfv, "alAuxiliaryEffectSlotfv");
}

// Releases what a failed ds_eax_init created.
int ds_eax_init_failed(const char* message)
{
    log_printf("%s", message);
    // A handle that is not 0 marks an object that exists. The caller sets a handle back to 0 when
    // its creation failed, so only real objects are deleted here.
    if (Ds_eax_effect != 0) {
        v_alDeleteEffects(1, &Ds_eax_effect);
        Ds_eax_effect = 0;
    }
    if (Ds_eax_slot != 0) {
        v_alDeleteAuxiliaryEffectSlots(1, &Ds_eax_slot);
        Ds_eax_slot = 0;
    }
    // Discards the error that led here, and any raised by the deletions, so that the next OpenAL
    // check elsewhere does not report it as its own.
    alGetError();
    Ds_use_eax = false;
    return -1;
}

// The slot takes a copy of the effect's parameters when it is attached.
int ds_eax_attach_effect()
{
    OpenAL_ErrorCheck(v_alAuxiliaryEffectSloti(Ds_eax_slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(Ds_eax_effect)),
        return -1);
    return 0;
}

// Sets one value of the effect and attaches it again: 0, or -1 when EFX is
// not in use or the attach fails.
int ds_eax_set_effect_value(ALenum param, float value)
{
    if (!Ds_use_eax) {
        return -1;
    }
    // A rejected value does not end the function; the result depends on the attach alone. The
    // attach must follow the change, since until then the slot keeps playing its earlier copy.
    OpenAL_ErrorPrint(v_alEffectf(Ds_eax_effect, param, value));
    return ds_eax_attach_effect();
}

} // namespace

// The editor resolves environment names without a sound device, so the
// standard presets are there from the start.
std::vector<efx_preset> EFX_presets = ds_builtin_presets();

void ds_eax_add_builtin_presets()
{
    // A table that already has entries is left alone, which keeps presets added by the sound
    // tables and their ids.
    if (EFX_presets.empty()) {
        EFX_presets = ds_builtin_presets();
    }
}

int ds_eax_init()
{
    // A second call keeps the existing effect and slot instead of creating another pair.
    if (Ds_use_eax) {
        return 0;
    }
    // Nothing has been created yet, so this failure needs no cleanup and does not go through
    // ds_eax_init_failed, which itself calls EFX functions.
    if (!ds_eax_load_functions()) {
        Ds_use_eax = false;
        return -1;
    }

    // OpenAL holds an error until it is read. Without this, one left by earlier code would be
    // taken for a failure to create the slot.
    alGetError();
    v_alGenAuxiliaryEffectSlots(1, &Ds_eax_slot);
    if (alGetError() != AL_NO_ERROR) {
        Ds_eax_slot = 0;
        return ds_eax_init_failed("\n  EFX:  Unable to create Aux effect!\n");
    }
    v_alGenEffects(1, &Ds_eax_effect);
    if (alGetError() != AL_NO_ERROR) {
        Ds_eax_effect = 0;
        return ds_eax_init_failed("\n  EFX:  Unable to create effect!\n");
    }
    // Creating an effect succeeds without regard to its type; a device that lacks the EAX reverb
    // shows it here, when the type is set.
    v_alEffecti(Ds_eax_effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    if (alGetError() != AL_NO_ERROR) {
        return ds_eax_init_failed("\n  EFX:  EAXReverb not supported!\n");
    }
    v_alAuxiliaryEffectSloti(Ds_eax_slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(Ds_eax_effect));
    if (alGetError() != AL_NO_ERROR) {
        return ds_eax_init_failed("\n  EFX:  Couldn't load effect!\n");
    }

    EFX_presets.reserve(26);
    ds_eax_add_builtin_presets();

    // The flag has to be set before the call below, because ds_eax_set_all returns -1 while it is
    // clear. Its four zeros empty the slot again, so a fresh device starts without reverb although
    // the effect was attached above as a test.
    Ds_use_eax = true;
    ds_eax_set_all(0, 0.0f, 0.0f, 0.0f);
    return 0;
}

// EFX_presets is left as it is, so names still resolve and ids stay the same after the device is
// closed. OpenAL refuses to delete a slot that a source still sends to, so sources must have let
// go of it before this runs.
void ds_eax_close()
{
    if (!Ds_use_eax) {
        return;
    }
    v_alAuxiliaryEffectSloti(Ds_eax_slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
    v_alDeleteEffects(1, &Ds_eax_effect);
    Ds_eax_effect = 0;
    v_alDeleteAuxiliaryEffectSlots(1, &Ds_eax_slot);
    Ds_eax_slot = 0;
    alGetError();
    Ds_use_eax = false;
    Ds_eax_environment = 0;
    Ds_eax_environment_set = false;
}

bool ds_eax_is_inited()
{
    return Ds_use_eax;
}

int ds_eax_get_preset_id(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    return find_index_by_name(EFX_presets, name, [](const efx_preset& preset) { return preset.name.c_str(); });
}

int ds_eax_get_prop(EFXEAXREVERBPROPERTIES** props, const char* name, const char* template_name)
{
    Assertion(props != nullptr, "ds_eax_get_prop needs somewhere to put the preset");
    if (props == nullptr || name == nullptr || name[0] == '\0') {
        return -1;
    }
    // An existing name wins and the template is then ignored: asking for "cave" with template
    // "Room" returns the "Cave" values unchanged.
    const int id = ds_eax_get_preset_id(name);
    if (id >= 0) {
        *props = &EFX_presets[static_cast<std::size_t>(id)].values;
        return 0;
    }

    // Built as a separate object, so the template's values are copied out before push_back can
    // move the table. An unknown template name is not an error; the default values simply stay.
    efx_preset preset{name, Ds_default_preset};
    if (template_name != nullptr && template_name[0] != '\0') {
        const int template_id = ds_eax_get_preset_id(template_name);
        if (template_id >= 0) {
            preset.values = EFX_presets[static_cast<std::size_t>(template_id)].values;
        }
    }
    // The new id is the old table size: with just the 26 standard presets present, the first one
    // added becomes 26.
    EFX_presets.push_back(preset);
    *props = &EFX_presets.back().values;
    return 0;
}

// Writes to the effect object only. Nothing is heard until the effect is attached to the slot,
// which ds_eax_set_all does after its own changes. With EFX off or an id outside the table, effect
// and recorded environment stay as they were.
void ds_eax_set_preset(int id)
{
    if (!Ds_use_eax || id < 0 || id >= static_cast<int>(EFX_presets.size())) {
        return;
    }
    const EFXEAXREVERBPROPERTIES& p = EFX_presets[static_cast<std::size_t>(id)].values;
    const ALuint e = Ds_eax_effect;
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_DENSITY, p.flDensity));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_DIFFUSION, p.flDiffusion));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_GAIN, p.flGain));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_GAINHF, p.flGainHF));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_GAINLF, p.flGainLF));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_DECAY_TIME, p.flDecayTime));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_DECAY_HFRATIO, p.flDecayHFRatio));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_DECAY_LFRATIO, p.flDecayLFRatio));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, p.flReflectionsGain));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, p.flReflectionsDelay));
    // The two pan values are vectors of three floats and need the fv call; the decay limit at the
    // end is an integer switch and needs the i call.
    OpenAL_ErrorPrint(v_alEffectfv(e, AL_EAXREVERB_REFLECTIONS_PAN, p.flReflectionsPan));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, p.flLateReverbGain));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, p.flLateReverbDelay));
    OpenAL_ErrorPrint(v_alEffectfv(e, AL_EAXREVERB_LATE_REVERB_PAN, p.flLateReverbPan));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_ECHO_TIME, p.flEchoTime));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_ECHO_DEPTH, p.flEchoDepth));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_MODULATION_TIME, p.flModulationTime));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_MODULATION_DEPTH, p.flModulationDepth));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_HFREFERENCE, p.flHFReference));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_LFREFERENCE, p.flLFReference));
    OpenAL_ErrorPrint(v_alEffectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor));
    OpenAL_ErrorPrint(v_alEffecti(e, AL_EAXREVERB_DECAY_HFLIMIT, p.iDecayHFLimit));

    // Remembered for ds_query_environment, which cannot get a preset id back from OpenAL.
    Ds_eax_environment = id;
    Ds_eax_environment_set = true;
}

int ds_eax_set_all(int id, float volume, float damping, float decay)
{
    if (!Ds_use_eax) {
        return -1;
    }
    // All four values must be zero. Id 0 with a volume of 0.5 is not "off" but the "Generic"
    // preset at half gain.
    if (id == 0 && volume == 0.0f && damping == 0.0f && decay == 0.0f) {
        // Emptying the slot silences the reverb while the effect object stays alive for the next
        // environment.
        OpenAL_ErrorPrint(v_alAuxiliaryEffectSloti(Ds_eax_slot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL));
        Ds_eax_environment = 0;
        Ds_eax_environment_set = false;
        return 0;
    }
    // The preset comes first because it also writes gain, decay time and damping; in the other
    // order it would overwrite the caller's three values.
    ds_eax_set_preset(id);
    // Out-of-range values are clamped, since OpenAL would reject them and keep the preset's. A
    // volume of 1.7 becomes 1.0, a decay of 0 becomes 0.1 and a damping of 3 becomes 2.
    OpenAL_ErrorPrint(v_alEffectf(Ds_eax_effect, AL_EAXREVERB_GAIN, std::max(0.0f, std::min(1.0f, volume))));
    OpenAL_ErrorPrint(v_alEffectf(Ds_eax_effect, AL_EAXREVERB_DECAY_TIME, std::max(0.1f, std::min(20.0f, decay))));
    OpenAL_ErrorPrint(
        v_alEffectf(Ds_eax_effect, AL_EAXREVERB_DECAY_HFRATIO, std::max(0.1f, std::min(2.0f, damping))));
    // One attach at the end passes the preset and the three overrides to the slot together.
    return ds_eax_attach_effect();
}

int ds_eax_set_volume(float volume)
{
    return ds_eax_set_effect_value(AL_EAXREVERB_GAIN, std::max(0.0f, std::min(1.0f, volume)));
}

// A request for 35 seconds gives 20, and one for 0 gives 0.1.
int ds_eax_set_decay_time(float seconds)
{
    return ds_eax_set_effect_value(AL_EAXREVERB_DECAY_TIME, std::max(0.1f, std::min(20.0f, seconds)));
}

int ds_eax_set_damping(float damp)
{
    return ds_eax_set_effect_value(AL_EAXREVERB_DECAY_HFRATIO, std::max(0.1f, std::min(2.0f, damp)));
}

int ds_query_environment(sound_env* env, int id)
{
    // Answered from the table alone, so it works without a sound device. A preset made from the
    // default values reads as volume 0.32, damping 0.83 and decay 1.49.
    if (id >= 0) {
        if (id >= static_cast<int>(EFX_presets.size())) {
            return -1;
        }
        const EFXEAXREVERBPROPERTIES& values = EFX_presets[static_cast<std::size_t>(id)].values;
        env->id = id;
        env->volume = values.flGain;
        env->damping = values.flDecayHFRatio;
        env->decay = values.flDecayTime;
        return 0;
    }
    // Checked before anything is written, which keeps *env unchanged on failure.
    if (!Ds_eax_environment_set || !Ds_use_eax) {
        return -1;
    }
    ALfloat gain = 0.0f;
    ALfloat damping = 0.0f;
    ALfloat decay = 0.0f;
    // Read from the effect and not from the preset, because overrides exist only there. After an
    // environment was set with volume 1.7, this gives the clamped 1.0.
    OpenAL_ErrorPrint(v_alGetEffectf(Ds_eax_effect, AL_EAXREVERB_GAIN, &gain));
    OpenAL_ErrorPrint(v_alGetEffectf(Ds_eax_effect, AL_EAXREVERB_DECAY_HFRATIO, &damping));
    OpenAL_ErrorPrint(v_alGetEffectf(Ds_eax_effect, AL_EAXREVERB_DECAY_TIME, &decay));
    env->id = Ds_eax_environment;
    env->volume = gain;
    env->damping = damping;
    env->decay = decay;
    return 0;
}

int ds_eax_get_all(sound_env* env, int id)
{
    return ds_query_environment(env, id);
}
