// Small helpers the editor's mission model, views, dialog models and mission
// writer share: testing and naming objects, finishing a move, turning a
// marked group with its leader, projecting a point to the screen, two text
// clean-ups, the check of a name the designer gives, the user's name and the
// text of a team arrival anchor.
// Main thread only.
#pragma once

#include "globalincs/string_copy.h"

#include <cstddef>
#include <cstring>
#include <string>

class object;
class ship;
struct matrix;
struct vec3d;
struct wing;

// A bounded copy that always ends the text; a longer text is cut.
template <std::size_t N>
void copy_text(char (&dest)[N], const char* text)
{
    string_copy_cut(dest, text);
}

// True when obj is a slot in use on obj_used_list.
bool query_valid_object(int obj);

// The ship index of a ship or player start; any other object is a program
// error.
int object_ship_index(int obj);

// Display name of an object: the ship's name, "Path:n" for a waypoint,
// "*none*" for an index that names no object. The text of a waypoint lives
// in a buffer that the next call overwrites.
const char* object_name(int obj);

// Completes a move that changed an object's position or orientation: a
// waypoint keeps its new position, a ship's docked group follows it.
void object_after_move(object* objp);

// Turns every marked object except lead by rotation, applied after each
// one's own orientation. With about_leader each also swings round the
// leader: its offset from old_pos, taken in the leader's old_orient, turns
// by rotation and is laid out again from the leader's present position.
// Otherwise each moves by delta, when given. Worked out in double; a place
// or orientation that is no finite number stays as it is, and a result no
// float holds is not taken (the object keeps that place or orientation).
// Then completes the move of every marked object, lead included.
void turn_marked_with_leader(const object& lead, const vec3d& old_pos, const matrix& old_orient,
    const matrix& rotation, bool about_leader, const vec3d* delta);

// The screen position of a world point under the current 3D frame, worked
// out in double; false when it is behind the eye, is no number, or lies so
// far off the canvas (2^24 pixels) that no whole pixel holds it.
bool project_to_screen(const vec3d* pos, float* sx, float* sy);

// Appends a line break unless the text ends with one or is longer than 1022
// characters (the limit of the text fields that take it).
void ensure_trailing_newline(std::string& text);

void strip_double_quotes(std::string& text);

// What a name the designer gives a ship, wing, waypoint path, jump node,
// event, goal or message holds that a mission file cannot keep in a name, in
// words that follow "may not hold": "a double quote (\")". A name goes raw on
// a line of its own, which a line break or ";" ends, "/*" and "!*" turn into
// a comment and the reader takes without blanks at either end; formulas and
// a wing's list of ships give it in double quotes. Empty when the file keeps
// the name as it stands.
std::string name_file_problem(const std::string& name);

// The effective user's name, at most 255 characters; empty when none can be
// had.
std::string os_user_name();

// A ship leaving a wing that is dissolved, or reformed without it, arrives
// and departs as the wing did: while it was a member its own cues were the
// locked false node and its saved locations were cleared, so without this it
// would never arrive. The cues are copies of its own.
void take_wing_arrival_and_departure(ship& shipp, const wing& w);

// One count per weapon class slot.
constexpr int WEAPON_COUNT_SLOTS = 500;

// Adds the weapons a wing's ships carry to counts (per weapon class): one per
// primary bank, and a secondary bank's load in weapons (the bank's percentage
// of its capacity over the class's cargo size, rounded). Nothing for a wing
// below 0.
void count_wing_weapons(int* counts, int wing);
// Fills counts with what a team's starting wings carry: the three starting
// wings, or in a team-versus-team mission the team's own wing.
void count_team_weapons(int team, int* counts);

// The text of an arrival anchor that stands for any ship (or any player ship)
// of a team, in lower case: "<any friendly>", "<any hostile player>". The
// retail format calls the hostile team "enemy" unless only players count.
// buffer holds at least SPECIAL_ANCHOR_NAME_LENGTH characters.
constexpr int SPECIAL_ANCHOR_NAME_LENGTH = 48;
void special_arrival_anchor_name(char* buffer, int team, bool players_only, bool retail);
// The same from an anchor value with the team bit (0x1000) set.
void special_arrival_anchor_name_from_value(int anchor, char* buffer, bool retail);
