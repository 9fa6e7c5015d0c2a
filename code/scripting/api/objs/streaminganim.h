// The "streaminganim" handle, an animation file a script steps and draws frame
// by frame, and "movie_player", a movie being decoded whose frames a script
// draws. Both values own what they hold and release it when Lua collects them.
#pragma once

#include "scripting/ade.h"

#include "graphics/generic/generic.h"

#include <memory>

namespace cutscene {
class MoviePlayer;
} // namespace cutscene

// An animation a script opened. It owns the animation's records, so it moves
// and is never copied; entries read it in place. The animation is unloaded
// when the value goes.
struct streaminganim_h {
    generic_animation ga;

    streaminganim_h() = default;
    // A record for the file (a name of at most 31 characters), not loaded.
    explicit streaminganim_h(const char* filename);
    // The source is left an empty record, so only one of the two unloads.
    streaminganim_h(streaminganim_h&& other) noexcept;
    streaminganim_h& operator=(streaminganim_h&& other) noexcept;
    ~streaminganim_h();

    // The animation was loaded: it has frames.
    bool isValid() const { return ga.num_frames > 0; }
};

// A movie player a script made. The one owner of its player: moving the
// value leaves the source empty, and the player stops when the value goes.
struct movie_player_h {
    std::unique_ptr<cutscene::MoviePlayer> player;

    movie_player_h();
    explicit movie_player_h(std::unique_ptr<cutscene::MoviePlayer>&& p);
    movie_player_h(movie_player_h&&) noexcept;
    movie_player_h& operator=(movie_player_h&&) noexcept;
    ~movie_player_h();

    bool isValid() const { return player != nullptr; }
};

const ade_obj<streaminganim_h>& l_Streaminganim();
const ade_obj<movie_player_h>& l_MoviePlayer();
