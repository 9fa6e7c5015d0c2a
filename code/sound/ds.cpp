#include "sound/ds.h"

#include "parse/string_utils.h"

namespace {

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

} // namespace

// The editor resolves environment names without a sound device, so the
// standard presets are there from the start.
std::vector<efx_preset> EFX_presets = ds_builtin_presets();

int ds_eax_get_preset_id(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    return find_index_by_name(EFX_presets, name, [](const efx_preset& preset) { return preset.name.c_str(); });
}

int ds_query_environment(sound_env* env, int id)
{
    if (id < 0 || id >= static_cast<int>(EFX_presets.size())) {
        return -1;
    }
    const EFXEAXREVERBPROPERTIES& values = EFX_presets[static_cast<std::size_t>(id)].values;
    env->id = id;
    env->volume = values.flGain;
    env->damping = values.flDecayHFRatio;
    env->decay = values.flDecayTime;
    return 0;
}
