#include "sound/sound.h"

bool Sound_enabled = false;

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
