// The pilot handles: "player", a pilot record; "scoring_stats", a copy of a
// pilot's statistics taken at one moment; "control_info", the control inputs
// of this machine's player ship. Also the word of script control modes that
// the Base library's mode switches and these handles share.
#pragma once

#include "scripting/ade.h"

#include "stats/scoring.h"

class player;

// Bits of lua_control_flags.
constexpr int LUA_CF_NORMAL_CONTROLS = 0x1;
constexpr int LUA_CF_STEERING_CONTROLS = 0x2;
constexpr int LUA_CF_FULL_CONTROLS = 0x4;
constexpr int LUA_CF_NORMAL_BUTTONS = 0x8;
constexpr int LUA_CF_OVERRIDE_BUTTONS = 0x10;
constexpr int LUA_CF_ADDITIVE_BUTTONS = 0x20;
constexpr int LUA_CF_ALL_BUTTON_POLLING = 0x40;

// The script control modes: 0 until a script sets one. Only the scripting
// interface reads or writes it.
extern int lua_control_flags;

// Handles on the engine's own pilots (entries of Players) do not own them; a
// pilot loaded only for a script is a heap record owned by its handle and
// freed with it. A handle moves into Lua with its ownership and is never
// copied, so an owned record has exactly one owner: read handles through
// pointer_target.
struct player_h {
    bool owned = false;
    player* plr = nullptr;

    player_h() = default;
    player_h(player* record, bool owns) : owned(owns), plr(record) {}
    player_h(player_h&& other) noexcept;
    player_h& operator=(player_h&& other) noexcept;
    player_h(const player_h&) = delete;
    player_h& operator=(const player_h&) = delete;
    ~player_h();

    bool isValid() const { return plr != nullptr; }
};

// A copy: later changes to the pilot's statistics do not show in it.
struct scoring_stats_h {
    scoring_struct stats;
    bool valid = false;
};

// Every entry acts on the local player whatever the handle holds.
struct control_info_h {
    int unused = 1;
};

const ade_obj<player_h>& l_Player();
const ade_obj<scoring_stats_h>& l_ScoringStats();
const ade_obj<control_info_h>& l_ControlInfo();
