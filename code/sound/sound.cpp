#include "sound/sound.h"

#include "sound/ds.h"

bool Sound_enabled = false;
std::size_t Snd_loaded_bytes = 0;

EnhancedSoundData::EnhancedSoundData(int priority_in, unsigned int limit_in) : priority(priority_in), limit(limit_in)
{
    if (priority_in < SND_ENHANCED_PRIORITY_MUST_PLAY || priority_in > SND_ENHANCED_PRIORITY_LOW) {
        report_warning(LOCATION, "EnhancedSoundData ctor given invalid priority %d", priority_in);
    }
    if (limit_in == 0) {
        report_warning(LOCATION, "EnhancedSoundData ctor given invalid limit %d", static_cast<int>(limit_in));
    }
}

bool snd_is_running()
{
    return Sound_enabled;
}

bool snd_enhanced_disabled()
{
    return false;
}

int snd_play_2d(game_snd* gs, float pan, float vol_scale, int priority, bool voice_message)
{
    (void)pan;
    (void)vol_scale;
    (void)priority;
    (void)voice_message;
    // No device layer is opened in this build, so no instance can start.
    (void)gs;
    return -1;
}

void snd_stop_instance(int instance)
{
    (void)instance;
}

int snd_set_sound_env(sound_env* se)
{
    return ds_eax_set_all(se->id, se->volume, se->damping, se->decay);
}

int snd_sound_env_off()
{
    ds_eax_set_all(0, 0.0f, 0.0f, 0.0f);
    return 0;
}
