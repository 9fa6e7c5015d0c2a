#include "network/multi_voice.h"

#include "network/multi.h"
#include "network/multi_options.h"

ubyte Multi_voice_playback_buffer[MULTI_VOICE_MAX_BUFFER_SIZE];
ubyte* Multi_voice_record_buffer = nullptr;

// The voice chat fills this.
void multi_voice_do_frame() {}

// The voice chat fills this.
void multi_voice_init() {}

// The voice chat fills the rest of this: so far voice stays off and only the
// values are kept.
bool Multi_voice_inited = false;
int Multi_voice_qos = 10;
int Multi_voice_max_time = 5000;

void multi_voice_set_vars(int qos, int duration)
{
    const bool master = MULTIPLAYER_MASTER;
    bool changed = false;
    if (qos >= 1 && qos <= 10) {
        log_printf_category("Network", "MULTI VOICE : SETTING QOS %d\n", qos);
        Multi_voice_qos = qos;
        if (master) {
            Netgame.options.voice_qos = static_cast<ubyte>(qos);
            changed = true;
        }
    }
    if (duration >= 1 && duration <= 5000) {
        log_printf_category("Network", "MULTI VOICE : SETTING MAX RECORD TIME %d\n", duration);
        Multi_voice_max_time = duration;
        if (master) {
            Netgame.options.voice_record_time = duration;
            changed = true;
        }
    }
    if (changed && !(Game_mode & GM_STANDALONE_SERVER) && (Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
        multi_options_send_server();
    }
}

void multi_voice_maybe_update_vars(int qos, int duration)
{
    if (qos != Multi_voice_qos || duration != Multi_voice_max_time) {
        multi_voice_set_vars(qos, duration);
    }
}
