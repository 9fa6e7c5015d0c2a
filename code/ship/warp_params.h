// Warp parameters: how a ship arrives or departs by warp (style, speed, time,
// sounds, size), shared in one table by every class and ship that uses the
// same settings. Main thread only.
#pragma once

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"

#include <cstdint>
#include <vector>

// warp_params::direction
constexpr int WD_WARP_IN = 1;
constexpr int WD_WARP_OUT = 2;

// warp_params::warp_type styles; a fireball type index with bit 31 set names
// the default style drawn with that fireball.
constexpr int WT_DEFAULT = 0;
constexpr int WT_AUREST = 1;
constexpr int WT_OSTREL5 = 2;
constexpr int WT_VELMORA = 3;
constexpr int WT_DRAVIK = 4;
constexpr int WT_HYPERSPACE = 5;
constexpr int WT_DEFAULT_WITH_FIREBALL = static_cast<int>(0x80000000u);

// One set of warp settings; identical records are shared.
struct warp_params {
    int direction = 0;
    char anim[32] = {};
    float radius = 0.0f;
    gamesnd_id snd_start;
    gamesnd_id snd_end;
    float speed = 0.0f;
    int time = 0; // ms
    float accel_exp = 1.0f;
    int warp_type = WT_DEFAULT;
    int warpout_engage_time = -1; // ms; warp-out only
    float warpout_player_speed = 0.0f; // warp-out only

    bool operator==(const warp_params& other) const;
    bool operator!=(const warp_params& other) const { return !(*this == other); }
};

// Grows only: an index handed out stays valid for the run.
extern std::vector<warp_params> Warp_param_table;

// The milliseconds the reader takes a warp time given in seconds as (the
// float read times 1000, cut): one rule for the reader and for the writers
// that give it a time back.
int warp_milliseconds(float seconds);

// Reads one warp-in (direction 1) or warp-out (2) block at the parse
// position, starting from base (may be null: the defaults), and returns the
// index of the identical record in Warp_param_table, adding it when new.
// info_type_name and info_name name the entry in messages.
int warp_settings_read(const warp_params* base, int direction, const char* info_type_name, const char* info_name);
