// Game sounds by meaning: the typed handle that names an entry of the game
// sound table. The table and its readers are not built yet; records that
// refer to sounds hold this handle, which stays invalid until they are.
#pragma once

#include "globalincs/id.h"

struct gamesnd_id_tag {};
// Index into the game sound table; -1 none.
using gamesnd_id = util::ID<gamesnd_id_tag, int, -1>;
