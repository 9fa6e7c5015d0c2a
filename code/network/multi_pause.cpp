#include "network/multi_pause.h"

#include "network/multi.h"
#include "network/multi_msgs.h"

#include "globalincs/pstypes.h"
#include "io/controlsconfig.h"
#include "io/key.h"
#include "io/timer.h"

float Multi_pause_eat_keys_stamp = -1.0f;
bool Multi_pause_active = false;
net_player_record* Multi_pause_pauser = nullptr;

namespace {

constexpr float Eat_keys_seconds = 1.0f;

float timer_now_seconds()
{
    return static_cast<float>(timer_fixed_seconds()) / 65536.0f;
}

} // namespace

void multi_pause_eat_keys()
{
    Multi_pause_eat_keys_stamp = timer_now_seconds();
}

bool multi_pause_swallow_keys()
{
    if (Multi_pause_eat_keys_stamp < 0.0f) {
        return false;
    }
    if (timer_now_seconds() - Multi_pause_eat_keys_stamp >= Eat_keys_seconds) {
        Multi_pause_eat_keys_stamp = -1.0f;
        return false;
    }
    log_printf_category("Network", "PAUSE EATING KEYS\n");
    control_config_clear_used();
    keyboard_flush();
    return true;
}

void multi_pause_init()
{
    // Only a network game holds the controls back.
    control_network_hooks hooks;
    hooks.text_mode = [] { return (Game_mode & GM_MULTIPLAYER) != 0 && multi_msg_text_mode(); };
    hooks.swallow_keys = [] { return (Game_mode & GM_MULTIPLAYER) != 0 && multi_pause_swallow_keys(); };
    control_set_network_hooks(hooks);
}

// The multiplayer pause fills this.
void multi_pause_enter() {}

// The multiplayer pause fills this.
void multi_pause_leave() {}

// The pause itself fills the rest of this.
void multi_pause_reset()
{
    Multi_pause_eat_keys_stamp = -1.0f;
}
