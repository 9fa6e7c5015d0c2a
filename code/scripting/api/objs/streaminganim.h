// The "streaminganim" handle, an animation file a script steps and draws frame
// by frame, and "movie_player", a movie being decoded whose frames a script
// draws. Both values own what they hold and release it when Lua collects them.
#pragma once

#include "scripting/ade.h"

#include "graphics/generic/generic.h"

#include <memory>

namespace cutscene {
namespace player {
class MoviePlayer;
}
} // namespace cutscene

// An animation a script opened. It owns the animation's records, so it moves
// and is never copied; entries read it in place. Unloading its frames comes
// with the entries that load them.
struct streaminganim_h {
    generic_animation ga;

    streaminganim_h() = default;
    streaminganim_h(streaminganim_h&&) noexcept = default;
    streaminganim_h& operator=(streaminganim_h&&) noexcept = default;
    ~streaminganim_h();
};

// A movie player a script made; empty once stopped.
struct movie_player_h {
    std::shared_ptr<cutscene::player::MoviePlayer> player;

    bool isValid() const { return player != nullptr; }
};

const ade_obj<streaminganim_h>& l_Streaminganim();
const ade_obj<movie_player_h>& l_MoviePlayer();
