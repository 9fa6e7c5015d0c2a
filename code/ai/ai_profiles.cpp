#include "ai/ai_profiles.h"

#include "mission/missionparse.h"
#include "parse/string_utils.h"

namespace {

ai_profile built_in_profile()
{
    ai_profile profile;
    const char name[] = "MV2 RETAIL";
    for (std::size_t i = 0; i < sizeof(name); ++i) {
        profile.profile_name[i] = name[i];
    }
    const float multipliers[] = {0.125f, 0.25f, 1.0f, 4.0f, 8.0f};
    for (int i = 0; i < 5; ++i) {
        profile.detail_distance_mult[i] = multipliers[i];
    }
    const float cmeasure_life[] = {3.0f, 2.0f, 1.5f, 1.25f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        profile.cmeasure_life_scale[i] = cmeasure_life[i];
    }
    const float player_damage[] = {0.25f, 0.5f, 0.65f, 0.85f, 1.0f};
    const float subsys_damage[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        profile.player_damage_scale[i] = player_damage[i];
        profile.subsys_damage_scale[i] = subsys_damage[i];
    }
    return profile;
}

} // namespace

ai_profile Ai_profile_table[MAX_AI_PROFILES] = {built_in_profile()};
int Ai_profile_count = 1;
int Ai_profile_default_index = 0;

const ai_profile* ai_profile_current()
{
    if (The_mission.ai_profile != nullptr) {
        return The_mission.ai_profile;
    }
    return &Ai_profile_table[Ai_profile_default_index];
}

const ai_profile* ai_profile_lookup(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < Ai_profile_count; ++i) {
        if (stricmp_ascii(Ai_profile_table[i].profile_name, name) == 0) {
            return &Ai_profile_table[i];
        }
    }
    return nullptr;
}

const ai_profile* ai_profile_default()
{
    return &Ai_profile_table[Ai_profile_default_index];
}
