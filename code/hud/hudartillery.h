// Artillery strikes: volleys of weapons that arrive through warp-in effects
// around a point near a target. Their types come from "ssm.tbl" and its
// modular parts; launching a strike settles its shots (how many, when each is
// due and where it arrives), announces it on the HUD, sounds its alarm and
// keeps the strike record. Main thread only.
#pragma once

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"

#include <cstddef>
#include <vector>

constexpr int SSM_SHAPE_POINT = 0;
constexpr int SSM_SHAPE_CIRCLE = 1;
constexpr int SSM_SHAPE_SPHERE = 2;

struct ssm_info {
    char name[NAME_LENGTH] = {};
    int count = 1;
    int max_count = -1; // -1: no range
    int weapon_info_index = -1;
    int fireball_type = 1; // the warp effect
    float warp_radius = 0.0f;
    float warp_time = 4.0f; // seconds
    float radius = 0.0f;
    float max_radius = -1.0f; // -1: no range
    float offset = 0.0f;
    float max_offset = -1.0f; // -1: no range
    char message[NAME_LENGTH] = {};
    bool use_custom_message = false;
    bool send_message = true;
    gamesnd_id sound_index;
    int shape = SSM_SHAPE_CIRCLE;
};

// In table order.
extern std::vector<ssm_info> Ssm_strike_types;

class object;

// A launched strike: per shot its fireball (-1 until it warps in), whether it
// was fired, when it is due and where it arrives.
struct ssm_strike {
    std::vector<int> fireballs;
    std::vector<bool> done_flags;
    std::vector<stamp> sstamp;
    std::vector<vec3d> start_pos;
    int n_strikes = 0;
    int ssm_index = -1;
    object* target = nullptr;
    int ssm_team = -1;
    float warp_fraction = 0.5f;
};
// Newest last.
extern std::vector<ssm_strike> Ssm_strikes;

// Reads "ssm.tbl" when it exists and then every "*-ssm.tbm".
void ssm_init();
// Reads one strike table; a parse failure is logged and keeps what was read.
void ssm_parse_table(const char* filename);

// Index of the strike type of that name (without regard to case), -1 when none.
int ssm_info_lookup(const char* name);

// Launches the strike of type index around start at target for the team; an
// index past the strike types does nothing.
void ssm_strike_launch(object* target, const vec3d* start, int index, int team);
// One shot position of the strike type around center in the orientation.
void ssm_random_shot_position(vec3d* out, const vec3d* center, const matrix* orient, std::size_t index);

// One strike asked for, as it was asked (every call to ssm_strike_launch).
struct ssm_strike_request {
    int target_objnum = -1;
    vec3d start{};
    int index = -1;
    int team = -1;
};
// The last SSM_STRIKE_REQUESTS_MAX requests, oldest first.
constexpr std::size_t SSM_STRIKE_REQUESTS_MAX = 16;
extern std::vector<ssm_strike_request> Ssm_strike_requests;
