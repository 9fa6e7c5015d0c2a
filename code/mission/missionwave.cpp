// A wing's waves: when the next one may come, and its members made from the
// parse objects waiting on the arrival list, renamed for their wave.

#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/held_int.h"
#include "hud/hudwingmanstatus.h"
#include "globalincs/switches.h"
#include "io/timer.h"
#include "math/random.h"
#include "network/multi.h"
#include "network/multi_msgs_objects.h"
#include "object/object.h"
#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using POF = Mission::Parse_Object_Flags;

constexpr int MULTI_WAVE_EXTRA_DELAY_S = 7;

bool stamp_is_due(int s)
{
    return s == 1 || s == 2 || (s > 2 && stamp_passed(s));
}

bool cue_true_now(int cue)
{
    if (cue < 0)
        return false;
    const int result = eval_sexp(cue);
    return result == SEXP_TRUE || result == SEXP_KNOWN_TRUE;
}

// The name of a wave member, "Alpha 4" or "Alpha 4#North" (shown "Alpha 4");
// false, with the parse object's name kept and a warning, when it would not fit.
bool wave_member_name(const wing& w, int n, parse_object& p)
{
    const char* hash = std::strchr(w.name, '#');
    const std::size_t wing_len = std::strlen(w.name);
    char name[64];
    if (hash != nullptr && hash != w.name && hash[1] != '\0') {
        std::snprintf(name, sizeof(name), "%.*s %d%s", static_cast<int>(hash - w.name), w.name, n, hash);
    } else {
        hash = nullptr;
        std::snprintf(name, sizeof(name), "%s %d", w.name, n);
    }
    if (std::strlen(name) >= NAME_LENGTH) {
        report_warning(LOCATION, "The name of ship %d of wing %s would be longer than %d characters; ship %s keeps its name",
            n, w.name, NAME_LENGTH - 1, p.name);
        (void)wing_len;
        return false;
    }
    std::strcpy(p.name, name);
    if (hash != nullptr) {
        p.display_name.assign(name, std::strchr(name, '#') - name);
        p.flags.set(POF::SF_Display_name_set);
    }
    return true;
}

// The anchor of a bay arrival is gone for good: the wing never comes.
void wing_anchor_gone(wing& w, const char* anchor_name)
{
    w.flags |= WF_WING_GONE;
    const int n = (w.num_waves - w.current_wave) * w.wave_count;
    w.current_wave = w.num_waves;
    w.total_arrived_count += n;
    if (mission_log_get_time(LOG_SHIP_DESTROYED, anchor_name, nullptr, nullptr) ||
        mission_log_get_time(LOG_SELF_DESTRUCTED, anchor_name, nullptr, nullptr))
        w.total_destroyed += n;
    else if (mission_log_get_time(LOG_SHIP_DEPARTED, anchor_name, nullptr, nullptr))
        w.total_departed += n;
    else
        w.total_vanished += n;
    mission_mark_wing_cannot_arrive(static_cast<int>(&w - Wings));
}

bool fighterbays_all_destroyed(int shipnum)
{
    ship* shipp = &Ships[shipnum];
    int bays = 0;
    int destroyed = 0;
    for (ship_subsys* ss = shipp->subsys_list.next; ss != &shipp->subsys_list; ss = ss->next) {
        if (ss->system_info == nullptr || strnicmp_ascii(ss->system_info->subobj_name, "fighter", 7) != 0)
            continue;
        bays++;
        if (ss->current_hits <= 0.0f)
            destroyed++;
    }
    return bays > 0 && bays == destroyed;
}

// Whether a wave's arrival is due: its cue holds, its arrival delay and
// the delay between waves have passed, and a bay it comes from still
// launches. Starts the delays when their time comes.
bool wave_may_arrive_now(wing& w, int num_to_create)
{
    if (!cue_true_now(w.arrival_cue))
        return false;
    if (w.arrival_delay <= 0) {
        const int delay_ms = int_held_product(w.arrival_delay, -1000);
        w.arrival_delay = delay_ms == 0 ? 1 : stamp_from_now(delay_ms);
        if (w.arrival_delay == 0)
            return false;
    }
    if (!stamp_is_due(w.arrival_delay))
        return false;

    if (w.arrival_location == ARRIVE_FROM_DOCK_BAY && w.arrival_anchor >= 0 &&
        !(w.arrival_anchor & SPECIAL_ARRIVAL_ANCHOR_FLAG) && w.arrival_anchor < Num_anchor_names) {
        const char* anchor_name = Anchor_names[w.arrival_anchor];
        const int anchor_ship = ship_name_lookup(anchor_name);
        if (anchor_ship < 0) {
            if (!parse_object_yet_to_arrive(anchor_name))
                wing_anchor_gone(w, anchor_name);
            return false;
        }
        if (fighterbays_all_destroyed(anchor_ship))
            return false;
    }
    if (num_to_create == 0)
        return false;

    if (w.wave_delay_timestamp == 0) {
        if (w.wave_delay_min > 0 || w.wave_delay_max > 0) {
            int delay = w.wave_delay_min;
            if (w.wave_delay_max > w.wave_delay_min)
                delay = int_held(delay + static_cast<long long>(
                                             rand_float01() * (static_cast<double>(w.wave_delay_max) - w.wave_delay_min)));
            if (Game_mode & GM_MULTIPLAYER)
                delay = int_held_sum(delay, MULTI_WAVE_EXTRA_DELAY_S);
            w.wave_delay_timestamp = stamp_from_now(int_held_product(delay, 1000));
            return false;
        }
        w.wave_delay_timestamp = (Game_mode & GM_MULTIPLAYER) ? stamp_from_now(MULTI_WAVE_EXTRA_DELAY_S * 1000) : 1;
    }
    if (!stamp_is_due(w.wave_delay_timestamp))
        return false;
    return true;
}

// The wing's orders, and its ban on goals of a member's own choosing, are
// each new member's too.
void give_wing_orders_to_member(const wing& w, int shipnum)
{
    const int ai_index = Ships[shipnum].ai_index;
    if (ai_index >= 0 && ai_index < MAX_AI_INFO) {
        ai_info& aip = Ai_info[ai_index];
        for (const ai_goal& goal : w.ai_goals) {
            if (goal.goal_code != AI_GOAL_NONE)
                ai_goal_copy_wing_goal_to_ship(&goal, &aip);
        }
        if (w.flags & WF_NO_DYNAMIC)
            aip.ai_flags.set(AI::AI_Flags::Ignore_attackers);
    }
}

// Creates up to num_to_create members of the wave from the arrival list;
// the number made. Members marked to be skipped count towards the wave
// (skipped).
int create_wave_members(wing& w, int wingnum, int num_to_create, int& skipped)
{
    int created = 0;
    for (parse_object& p : Parse_object_list) {
        if (num_to_create <= 0)
            break;
        if (p.wingnum != wingnum || p.pos_in_wing < 0 || p.pos_in_wing >= MAX_SHIPS_PER_WING ||
            !parse_object_in_arrival_list(&p))
            continue;
        if (p.flags[POF::SF_Skip_creation]) {
            num_to_create--;
            skipped++;
            w.skipped_count++;
            p.flags.remove(POF::SF_Skip_creation);
            continue;
        }
        if (p.flags[POF::SF_Cannot_arrive] || w.current_count >= MAX_SHIPS_PER_WING)
            continue;

        w.total_arrived_count++;
        if (w.num_waves > 1 && wave_member_name(w, w.skipped_count + w.total_arrived_count, p) &&
            ship_registry_find(p.name) == nullptr) {
            ship_registry_record record;
            std::strcpy(record.name, p.name);
            record.p_objp = &p;
            ship_registry_add(record);
        }
        if (Game_mode & GM_MULTIPLAYER)
            p.net_signature = static_cast<ushort>(w.net_signature + w.total_arrived_count);

        const int objnum = create_parse_object(p);
        if (objnum < 0) {
            num_to_create--;
            continue;
        }
        const int shipnum = Objects[objnum].instance;
        give_wing_orders_to_member(w, shipnum);
        const int slot = w.current_wave == 1 ? p.pos_in_wing : w.current_count;
        w.ship_index[slot] = shipnum;
        w.current_count++;
        created++;
        // The ship's place on the wingman status gauge, kept by its parse
        // object too.
        hud_wingman_assign_slot(&w, &Ships[shipnum], &p);
        p.wingman_gauge_column = Ships[shipnum].wingman_status_wing;
        p.wingman_gauge_row = Ships[shipnum].wingman_status_position;

        if (w.current_wave == w.num_waves && !p.flags[POF::SF_Player_start]) {
            arrival_list_remove(&p);
            if (p.ai_goals >= 0) {
                sexp_free_formula(p.ai_goals);
                p.ai_goals = -1;
            }
        }
        num_to_create--;
    }
    return created;
}

// The present ships first, in order; the special ship follows its ship.
void pack_wing_ship_indices(wing& w)
{
    int to = 0;
    for (int from = 0; from < MAX_SHIPS_PER_WING; from++) {
        if (w.ship_index[from] < 0)
            continue;
        if (from == w.special_ship)
            w.special_ship = to;
        w.ship_index[to++] = w.ship_index[from];
    }
    for (; to < MAX_SHIPS_PER_WING; to++)
        w.ship_index[to] = -1;
}

// The log entry, the arrival music and the arrival places of a wave.
void announce_wave_arrival(const wing& w, int wingnum, int created)
{
    mission_log_append_entry(LOG_WING_ARRIVED, w.name, nullptr, w.current_wave);
    const ship& first = Ships[w.ship_index[0]];
    if (!first.flags[Ship::Ship_Flags::No_arrival_music] && !(w.flags & WF_NO_ARRIVAL_MUSIC) &&
        stamp_is_due(Wave_arrival_music_timestamp)) {
        Wave_arrival_music_timestamp = stamp_from_now(WAVE_ARRIVAL_MUSIC_DELAY_MS);
        event_music_arrival(first.team);
    }
    mission_place_wing_arrivals(wingnum, created);
}

} // namespace

int create_wing_wave(wing& w, int num_to_create, bool force)
{
    const int wingnum = static_cast<int>(&w - Wings);
    if (!force && !wave_may_arrive_now(w, num_to_create))
        return 0;

    if (num_to_create == 0)
        return 0;
    w.current_wave++;
    if (MULTIPLAYER_MASTER)
        multi_send_wing_create(&w, num_to_create, w.total_arrived_count);

    const int requested = num_to_create;
    int skipped = 0;
    const int created = create_wave_members(w, wingnum, num_to_create, skipped);
    pack_wing_ship_indices(w);

    // A wave of which no ship came (its members could not arrive, or their
    // ships could not be made) has not arrived.
    if (created == 0) {
        w.wave_delay_timestamp = 0;
        return 0;
    }
    if ((Game_mode & GM_IN_MISSION) && !Kest_running)
        announce_wave_arrival(w, wingnum, created);

    w.wave_delay_timestamp = 0;
    return requested - skipped;
}
