/*
 * Works straight on the engine's global tables (Objects, Ships, Wings, The_mission); its only
 * state of its own is the text buffer in object_name. A change to an object's place is complete
 * only once object_after_move has carried it to the waypoint or the docked group, so
 * turn_marked_with_leader moves first and completes afterwards. Geometry runs through the
 * double-precision Place functions and returns to float as its last step. Weapon counts flow from
 * team to wing to ship bank into an array the caller owns. The text helpers check or change
 * strings without touching the mission.
 */
#include "mission/util.h"

#include "mission/places.h"

#include "globalincs/pstypes.h"
#include "iff_defs/iff_defs.h"
#include "math/vecmat.h"
#include "mission/missionbriefstages.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "render/3d.h"
#include "sexp/sexp.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "weapon/weapon.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>
#include <vector>

namespace {

// The longest user name the editor keeps.
constexpr std::size_t USER_NAME_MAX = 255;

} // namespace

bool query_valid_object(int obj)
{
    // The range tests must come first, as they guard the table access: -1 or MAX_OBJECTS would
    // index outside it.
    if (obj < 0 || obj >= MAX_OBJECTS || Objects[obj].type == OBJ_NONE) {
        return false;
    }

    // Read only by the Assert below, so a build where Assert expands to nothing leaves it unused.
    [[maybe_unused]] bool obj_found = false;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        Assert(ptr->type != OBJ_NONE);
        if (OBJ_INDEX(ptr) == obj) {
            obj_found = true;
        }
    }
    // A slot in use that is missing from the list is a broken table; the
    // slot is still reported as valid.
    Assert(obj_found);
    return true;
}

int object_ship_index(int obj)
{
    Assertion(query_valid_object(obj), "Invalid object index detected!");
    const object& objp = Objects[obj];
    // Both types keep their Ships index in instance, so a player start resolves like any other
    // ship.
    if (objp.type == OBJ_SHIP || objp.type == OBJ_START) {
        return objp.instance;
    }
    Int3();
    return -1;
}

const char* object_name(int obj)
{
    // Static, so that the returned pointer outlives the call. The 16 extra characters leave room
    // for the colon, the number and the terminator; snprintf cuts anything longer.
    static char text[NAME_LENGTH + 16];

    if (!query_valid_object(obj)) {
        return "*none*";
    }

    const object& objp = Objects[obj];
    switch (objp.type) {
    case OBJ_SHIP:
    case OBJ_START:
        return Ships[objp.instance].ship_name;

    case OBJ_WAYPOINT: {
        int index = -1;
        waypoint_list* wp_list = find_waypoint_list_with_instance(objp.instance, &index);
        Assert(wp_list != nullptr);
        if (wp_list == nullptr) {
            return "*none*";
        }
        Assert(index >= 0 && index < static_cast<int>(wp_list->get_waypoints().size()));
        // The index counts from zero, the shown name from one: the first waypoint of a path
        // "Alpha" reads "Alpha:1".
        std::snprintf(text, sizeof(text), "%s:%d", wp_list->get_name(), index + 1);
        return text;
    }

    case OBJ_POINT:
        return "Briefing icon";

    default:
        return "*unknown*";
    }
}

void object_after_move(object* objp)
{
    if (objp->type == OBJ_WAYPOINT) {
        waypoint* wpt = waypoint_by_packed_index(objp->instance);
        Assert(wpt != nullptr);
        if (wpt != nullptr) {
            wpt->set_pos(&objp->pos);
        }
    } else if (objp->type == OBJ_SHIP || objp->type == OBJ_START) {
        // Cleared in every slot, whatever its type, so that the group move starts with no object
        // already marked as visited.
        for (object& other : Objects) {
            other.flags.remove(Object::Object_Flags::Dock_walk_visited);
        }
        dock_move_group(objp);
    }
}

// Call this after lead has taken its new place, with old_pos and old_orient saved from before: the
// offsets are measured against the old values and laid out from the new place. The rotation is
// applied to the others only, so lead must already have its own.
void turn_marked_with_leader(const object& lead, const vec3d& old_pos, const matrix& old_orient,
    const matrix& rotation, bool about_leader, const vec3d* delta)
{
    using mvo::kest::Place;
    using mvo::kest::toPlace;
    // Swinging round the leader needs its places and frame as numbers; a
    // place or orientation that is no number stays as it is, and one that
    // would leave the float range is not taken.
    const bool swing = vm_vec_is_finite(&old_pos) && vm_vec_is_finite(&lead.pos) && is_valid_matrix(&old_orient);
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        // The leader is recognised by address, so lead must refer to the entry in Objects itself;
        // with a copy, a marked leader would be turned a second time.
        if (ptr == &lead || !ptr->flags[Object::Object_Flags::Marked]) {
            continue;
        }
        // Kept in a temporary so that a product that is no valid matrix can be dropped. Place and
        // orientation are judged apart: one may change while the other stays.
        matrix turned;
        vm_matrix_multiply(&turned, &ptr->orient, &rotation);
        const bool turns = is_valid_matrix(&turned);
        if (about_leader) {
            if (swing && vm_vec_is_finite(&ptr->pos)) {
                // Example: old_pos (0,0,0), an identity old_orient, lead now at (10,0,0), the
                // object at (5,0,0), and a rotation whose rvec is (0,0,1). The local offset
                // (5,0,0) turns into (0,0,5), and the object lands at (10,0,5).
                const Place local = mvo::kest::inFrame(toPlace(ptr->pos) - toPlace(old_pos), old_orient);
                const Place localTurned = mvo::kest::fromFrame(local, rotation);
                const Place world = mvo::kest::fromFrame(localTurned, old_orient);
                // The result needs no test, because toFloat leaves the position untouched when it
                // fails.
                mvo::kest::toFloat(toPlace(lead.pos) + world, &ptr->pos);
            }
            if (turns) {
                ptr->orient = turned;
                vm_matrix_orthonormalize(&ptr->orient);
            }
        } else {
            if (delta != nullptr && vm_vec_is_finite(&ptr->pos)) {
                mvo::kest::toFloat(toPlace(ptr->pos) + toPlace(*delta), &ptr->pos);
            }
            if (turns) {
                ptr->orient = turned;
            }
        }
    }
    // A separate pass, because completing one move can shift docked objects; inside the first loop
    // that could displace a marked object before its own turn was worked out.
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (ptr->flags[Object::Object_Flags::Marked]) {
            object_after_move(ptr);
        }
    }
}

// sx and sy are written only on success, so a caller must not read them after false.
bool project_to_screen(const vec3d* pos, float* sx, float* sy)
{
    // In double: the difference of a far place from the eye may be no float.
    const mvo::kest::Place p = mvo::kest::viewPoint(*pos);
    // Behind the eye, in its plane, or no number: no screen point.
    if (!(p.z > 0.0)) {
        return false;
    }
    const double w = 1.0 / p.z;
    const double width = Canvas_width;
    const double height = Canvas_height;
    // On a canvas 1000 wide, p.x = 0.5 at p.z = 1 gives (1000 + 500) * 0.5 = 750; p.x = 0 is the
    // middle and p.x = p.z the right edge. y subtracts instead, since screen rows count downwards.
    const double x = (width + p.x * width * w) * 0.5;
    const double y = (height - p.y * height * w) * 0.5;
    // A point this far off the canvas has no screen place a caller could
    // take as a whole pixel.
    constexpr double limit = 16777216.0;
    // The negated comparison also rejects a coordinate that is no number, which a plain >= test
    // would let through.
    if (!(std::fabs(x) < limit && std::fabs(y) < limit)) {
        return false;
    }
    *sx = static_cast<float>(x);
    *sy = static_cast<float>(y);
    return true;
}

void ensure_trailing_newline(std::string& text)
{
    // An empty text becomes a single line break. 1022 characters without one grow to 1023; 1023
    // stay as they are.
    if (!text.empty() && (text.back() == '\n' || text.size() > 1022)) {
        return;
    }
    text += '\n';
}

void strip_double_quotes(std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (c != '"') {
            kept += c;
        }
    }
    text.swap(kept);
}

// The tests run in a fixed order and the first hit is returned, so a name with both a quote and a
// semicolon reports the quote only.
std::string name_file_problem(const std::string& name)
{
    if (name.find('"') != std::string::npos) {
        return "a double quote (\")";
    }
    if (name.find(';') != std::string::npos) {
        return "a semicolon (;)";
    }
    if (name.find_first_of("\r\n") != std::string::npos) {
        return "a line break";
    }
    for (const char* opener : {"/*", "!*"}) {
        if (name.find(opener) != std::string::npos) {
            return std::string("\"") + opener + "\"";
        }
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // The emptiness test guards front() and back(), which are undefined on an empty string. An
    // empty name therefore counts as no problem here.
    if (!name.empty() && (blank(name.front()) || blank(name.back()))) {
        return "a blank at the start or end";
    }
    return {};
}

std::string os_user_name()
{
    std::string name;

    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A lookup without a match also returns 0 but leaves found null, hence both tests. pw_name
    // points into buffer, so it is copied into name while buffer lives.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr) {
        name = found->pw_name;
    } else if (const char* user = std::getenv("USER")) {
        name = user;
    }

    if (name.size() > USER_NAME_MAX) {
        name.resize(USER_NAME_MAX);
    }
    return name;
}

// Adds to counts without clearing it, so several wings can be summed. counts needs a slot for
// every class below weapon_info_size(), and the caller vouches for the upper end of wing.
void count_wing_weapons(int* counts, int wing)
{
    if (wing < 0) {
        return;
    }

    const int num_classes = weapon_info_size();
    const ::wing& wingp = Wings[wing];
    for (int k = wingp.wave_count - 1; k >= 0; --k) {
        const int shipnum = wingp.ship_index[k];
        if (shipnum < 0 || shipnum >= MAX_SHIPS) {
            continue;
        }
        const ship_weapon_state& weapons = Ships[shipnum].weapons;
        for (int bank = 0; bank < weapons.num_primary_banks; ++bank) {
            const int cls = weapons.primary_bank_weapons[bank];
            if (cls >= 0 && cls < num_classes) {
                ++counts[cls];
            }
        }
        for (int bank = 0; bank < weapons.num_secondary_banks; ++bank) {
            const int cls = weapons.secondary_bank_weapons[bank];
            if (cls >= 0 && cls < num_classes) {
                // The editor keeps a secondary bank's load as a percentage.
                const double load = static_cast<double>(weapons.secondary_bank_ammo[bank]) *
                                    weapons.secondary_bank_capacity[bank] / 100.0 / Weapon_info[cls].cargo_size;
                // A load a table makes huge (a tiny cargo size) counts as
                // many as an int holds, never past it.
                const double room = static_cast<double>(std::numeric_limits<int>::max() - counts[cls]);
                // A 50 percent load of capacity 80 at cargo size 4 gives 50 * 80 / 100 / 4 = 10. A
                // zero cargo size yields infinity, which takes all the room, or no number for an
                // empty bank, which fails both comparisons and adds 0.
                counts[cls] += load >= room ? static_cast<int>(room) : load > 0.0 ? static_cast<int>(load + 0.5) : 0;
            }
        }
    }
}

void count_team_weapons(int team, int* counts)
{
    // Needed because count_wing_weapons only adds. It also means that a team out of range ends
    // with all counts zero.
    std::fill(counts, counts + WEAPON_COUNT_SLOTS, 0);
    if (!(The_mission.game_type & MISSION_TYPE_MULTI_TEAMS)) {
        for (int wing : Starting_wings) {
            count_wing_weapons(counts, wing);
        }
    } else {
        Assert(team >= 0 && team < MAX_TVT_TEAMS);
        if (team >= 0 && team < MAX_TVT_TEAMS) {
            count_wing_weapons(counts, TVT_wings[team]);
        }
    }
}

void special_arrival_anchor_name(char* buffer, int team, bool players_only, bool retail)
{
    // A team outside the table gets an empty name, which makes the text "<any >".
    const char* team_name = (team >= 0 && team < Num_iffs) ? Iff_teams[team].iff_name : "";
    if (retail && !players_only && strcasecmp(team_name, "hostile") == 0) {
        team_name = "enemy";
    }

    if (players_only) {
        std::snprintf(buffer, SPECIAL_ANCHOR_NAME_LENGTH, "<any %s player>", team_name);
    } else {
        std::snprintf(buffer, SPECIAL_ANCHOR_NAME_LENGTH, "<any %s>", team_name);
    }
    // Lowered after formatting, so the table's spelling of the team does not matter. The cast to
    // unsigned char is required, as tolower is undefined for negative char values.
    for (char* c = buffer; *c != '\0'; ++c) {
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
}

void special_arrival_anchor_name_from_value(int anchor, char* buffer, bool retail)
{
    // Both flag bits are removed to leave the team: 0x1102 gives team 2 with players only, 0x1002
    // team 2 with any ship.
    const int team = anchor & ~(0x1000 | 0x100);
    const bool players_only = (anchor & 0x100) != 0;
    special_arrival_anchor_name(buffer, team, players_only, retail);
}

void take_wing_arrival_and_departure(ship& shipp, const wing& w)
{
    shipp.arrival_location = w.arrival_location;
    shipp.arrival_distance = w.arrival_distance;
    shipp.arrival_anchor = w.arrival_anchor;
    // A negative path mask becomes 0 here, as does the departure mask below.
    shipp.arrival_path_mask = std::max(w.arrival_paths, 0);
    shipp.arrival_delay = w.arrival_delay;
    shipp.departure_location = w.departure_location;
    shipp.departure_anchor = w.departure_anchor;
    shipp.departure_path_mask = std::max(w.departure_paths, 0);
    shipp.departure_delay = w.departure_delay;
    // Freed before being overwritten, or the old trees would be lost. They must not be the wing's
    // own trees, which are copied only after this.
    if (shipp.arrival_cue >= 0) {
        sexp_free_formula(shipp.arrival_cue);
    }
    if (shipp.departure_cue >= 0) {
        sexp_free_formula(shipp.departure_cue);
    }
    shipp.arrival_cue = sexp_copy_tree(w.arrival_cue);
    shipp.departure_cue = sexp_copy_tree(w.departure_cue);
}
