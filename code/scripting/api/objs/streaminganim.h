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

// An animation a script opened; the animation's own release (unloading its
// frames) comes with the entries that load it.
struct streaminganim_h {
    generic_animation ga;

    streaminganim_h() = default;
    streaminganim_h(const streaminganim_h&) = default;
    streaminganim_h& operator=(const streaminganim_h&) = default;
    ~streaminganim_h();
};

// A movie player a script made; empty once stopped.
struct movie_player_h {
    std::shared_ptr<cutscene::player::MoviePlayer> player;

    bool isValid() const { return player != nullptr; }
};

const ade_obj<streaminganim_h>& l_Streaminganim();
const ade_obj<movie_player_h>& l_MoviePlayer();
