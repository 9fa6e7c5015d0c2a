// The host's messages whose packets are still to come, as the game code asks
// for them: each request is kept here instead, the last MULTI_SENT_MAX of
// them, oldest first.
#pragma once

#include "math/vecmat.h"

#include <cstddef>
#include <string>
#include <vector>

enum class Multi_sent_kind { Respawn_note, Chat_text };

struct multi_sent_record {
    Multi_sent_kind kind = Multi_sent_kind::Chat_text;
    int ship_objnum = -1;        // the ship's object, -1 none
    int killer_objnum = -1;      // a kill's killer, -1 none
    int subsystem_index = -1;    // the destroyed subsystem's index in the ship's list
    vec3d local_hitpos{};        // where it was hit, in the ship's frame
    float percent_killed = 0.0f;
    int self_destruct = 0;
    std::string text;            // a chat line
    int code = 0;                // a variable's index; the kind of statistics sent
    int player_index = -1;       // the participant whose statistics were sent
};

constexpr std::size_t MULTI_SENT_MAX = 32;
extern std::vector<multi_sent_record> Multi_sent;
