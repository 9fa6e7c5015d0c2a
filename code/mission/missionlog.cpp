/*
 * Keeps a fixed array of mission events and answers questions about it. An append first culls,
 * then fills the next free slot, asks Mission_log_services for teams and display names, stamps the
 * mission time and, on the network host, sends the finished entry out; a client gets its entries
 * through mission_log_add_entry_multi. Lookups scan from the oldest entry and mark the one they
 * return as essential, which the cull respects. The cull moves entries, so an index or reference
 * into the log must not be kept across an append.
 */
#include "mission/missionlog.h"

#include "mission/missionparse.h"

#include "network/multi.h"
#include "network/multi_msgs_events.h"
#include "parse/string_utils.h"

#include <cstring>

log_entry Log_entries[MAX_LOG_ENTRIES];
// The first Log_num_entries slots of Log_entries are in use, oldest first; mission_log_init and
// the cull reset the slots behind them to default entries.
int Log_num_entries = 0;
mission_log_services Mission_log_services;

namespace {

// Culling keeps the log below this many entries.
constexpr int LOG_CULL_MARK = 666;
constexpr int LOG_CULL_DOORSTOP = 693;
constexpr int LOG_LAST_DITCH_CULL_NUM = 140;
constexpr int LOG_HALFWAY_REPORT_NUM = 350;

// dest must hold NAME_LENGTH characters, since the last one is written to. A null name gives an
// empty string.
void log_copy_name(char* dest, const char* name)
{
    dest[0] = '\0';
    if (name == nullptr) {
        return;
    }
    Assertion(std::strlen(name) < NAME_LENGTH, "strlen(pname) < NAME_LENGTH");
    std::strncpy(dest, name, NAME_LENGTH - 1);
    dest[NAME_LENGTH - 1] = '\0';
}

QRT_string log_display_name(const char* name)
{
    QRT_string text = name;
    cut_at_hash(text);
    return text;
}

// Packs the kept entries to the front in their old order. With entries 0 to 4, of which 1 and 3
// are obsolete, 2 moves to 1 and 4 to 2, slots 3 and 4 are reset and the count becomes 3. An entry
// that is both obsolete and essential stays.
void log_cull_obsolete_entries()
{
    log_printf_category("missionlog", "culling obsolete entries.  starting last entry %d.\n", Log_num_entries);
    int kept = 0;
    for (int i = 0; i < Log_num_entries; ++i) {
        const log_entry& entry = Log_entries[i];
        if ((entry.flags & MLF_OBSOLETE) && !(entry.flags & MLF_ESSENTIAL)) {
            continue;
        }
        if (kept != i) {
            Log_entries[kept] = Log_entries[i];
        }
        ++kept;
    }
    for (int i = kept; i < Log_num_entries; ++i) {
        Log_entries[i] = log_entry();
    }
    Log_num_entries = kept;
    log_printf_category("missionlog", "Ending entry: %d.\n", Log_num_entries);
}

void log_cull(int type, const char* pname)
{
    // The loss of a ship makes its earlier subsystem, disabled and disarmed entries obsolete. They
    // are just marked here and can still be found until the log reaches LOG_CULL_MARK.
    if ((type == LOG_SHIP_DESTROYED || type == LOG_SELF_DESTRUCTED) && pname != nullptr) {
        for (int i = 0; i < Log_num_entries; ++i) {
            log_entry& entry = Log_entries[i];
            if ((entry.type == LOG_SHIP_SUBSYS_DESTROYED || entry.type == LOG_SHIP_DISABLED ||
                    entry.type == LOG_SHIP_DISARMED) &&
                stricmp_ascii(entry.pname, pname) == 0) {
                entry.flags |= MLF_OBSOLETE;
            }
        }
    }

    if (Log_num_entries < LOG_CULL_MARK) {
        return;
    }
    log_cull_obsolete_entries();
    if (Log_num_entries < LOG_CULL_MARK) {
        return;
    }

    // Dropping obsolete entries was not enough, so the oldest part goes too. With 666 entries,
    // none of them essential, the first 140 are dropped and 526 remain; with 40 essential ones
    // among those 140, 100 go and 566 remain.
    log_printf_category("missionlog", "marking the first %d non-essential log entries as obsolete\n",
        LOG_LAST_DITCH_CULL_NUM);
    for (int i = 0; i < LOG_LAST_DITCH_CULL_NUM && i < Log_num_entries; ++i) {
        if (!(Log_entries[i].flags & MLF_ESSENTIAL)) {
            Log_entries[i].flags |= MLF_OBSOLETE;
        }
    }
    log_cull_obsolete_entries();

    if (Log_num_entries > LOG_CULL_DOORSTOP) {
        log_printf_category("missionlog", "removing the first %d entries in the mission log!!!!\n",
            LOG_LAST_DITCH_CULL_NUM);
        for (int i = 0; i < LOG_LAST_DITCH_CULL_NUM; ++i) {
            Log_entries[i].flags |= MLF_OBSOLETE;
        }
        log_cull_obsolete_entries();
    }
}

bool log_ship_info(const char* name, mission_log_ship_info* info)
{
    return Mission_log_services.ship_by_name != nullptr && name != nullptr &&
           Mission_log_services.ship_by_name(name, info);
}

} // namespace

void mission_log_init()
{
    for (auto& entry : Log_entries) {
        entry = log_entry();
    }
    Log_num_entries = 0;
}

void mission_log_append_entry(int type, const char* pname, const char* sname, int info_index)
{
    if (MULTIPLAYER_CLIENT) {
        return;
    }

    const int old_count = Log_num_entries;
    // The cull comes before the slot is chosen, because it can lower Log_num_entries and move
    // entries.
    log_cull(type, pname);
    if (Log_num_entries >= MAX_LOG_ENTRIES) {
        return;
    }

    log_entry& entry = Log_entries[Log_num_entries];
    entry = log_entry();
    entry.type = type;
    log_copy_name(entry.pname, pname);
    log_copy_name(entry.sname, sname);
    entry.index = info_index;
    // Fallback display names, made from the names passed in; the ship kinds below replace them
    // when a service knows the ship.
    entry.pname_display = log_display_name(entry.pname);
    entry.sname_display = log_display_name(entry.sname);

    switch (type) {
    case LOG_WING_DESTROYED:
    case LOG_WING_ARRIVED:
    case LOG_WING_DEPARTED: {
        Assertion(info_index != -1, "info_index != -1");
        int first_team = -1;
        const bool found = Mission_log_services.wing_team_by_name != nullptr &&
                           Mission_log_services.wing_team_by_name(entry.pname, &first_team);
        Assertion(found, "index != -1");
        // For a destroyed or departed wing info_index is the team; for an arriving one the team
        // comes from its first present ship.
        entry.primary_team = type == LOG_WING_ARRIVED ? first_team : info_index;
        break;
    }
    case LOG_WAYPOINTS_DONE:
        // Hidden from the display only: mission_log_find_nth does not look at this flag and still
        // finds the entry.
        entry.flags |= MLF_HIDDEN;
        break;
    // These kinds look up no ship, so both teams stay at -1 and the display names stay as set
    // above.
    case LOG_PLAYER_CALLED_FOR_REARM:
    case LOG_PLAYER_CALLED_FOR_REINFORCEMENT:
    case LOG_GOAL_SATISFIED:
    case LOG_GOAL_FAILED:
    case LOG_PLAYER_ABORTED_REARM:
    case LOG_CARGO_REVEALED:
    case LOG_CAP_SUBSYS_CARGO_REVEALED:
        break;
    // The remaining kinds take pname as a ship's name. If the ship is not found, the team stays at
    // -1 and the fallback name is shown.
    default: {
        mission_log_ship_info primary;
        const bool found = log_ship_info(entry.pname, &primary);
        Assertion(found, "index >= 0");
        if (found) {
            entry.primary_team = primary.team;
            entry.pname_display = log_display_name(primary.display_name.c_str());
        }
        switch (type) {
        case LOG_SHIP_DESTROYED: {
            if (sname == nullptr) {
                log_printf_category("missionlog", "No secondary name for ship destroyed log entry!\n");
                break;
            }
            mission_log_ship_info secondary;
            // The second ship may be gone by now, so the registry is asked when no present ship
            // has the name.
            if (log_ship_info(entry.sname, &secondary) ||
                (Mission_log_services.registry_ship_by_name != nullptr &&
                    Mission_log_services.registry_ship_by_name(entry.sname, &secondary))) {
                entry.secondary_team = secondary.team;
                entry.sname_display = log_display_name(secondary.display_name.c_str());
            }
            break;
        }
        case LOG_SHIP_ARRIVED:
            if (found && primary.in_wing) {
                entry.flags |= MLF_HIDDEN;
            }
            break;
        case LOG_SHIP_DOCKED:
        case LOG_SHIP_UNDOCKED: {
            mission_log_ship_info secondary;
            const bool other = log_ship_info(entry.sname, &secondary);
            Assertion(other, "index >= 0");
            if (other) {
                entry.secondary_team = secondary.team;
                entry.sname_display = log_display_name(secondary.display_name.c_str());
            }
            break;
        }
        case LOG_SHIP_SUBSYS_DESTROYED:
            if (found && primary.small_class) {
                entry.flags |= MLF_HIDDEN;
            }
            break;
        default:
            break;
        }
        break;
    }
    }

    // Must be set before the send below, which passes on the finished entry.
    entry.timestamp = Missiontime;
    ++Log_num_entries;
    if (MULTIPLAYER_MASTER) {
        multi_send_mission_log_entry(&entry);
    }

    // Reports at 360, 370 and so on. Comparing with old_count silences the report after a cull:
    // going from 666 to 359 and adding one gives 360, which is no new high.
    if (Log_num_entries % 10 == 0 && Log_num_entries > LOG_HALFWAY_REPORT_NUM && Log_num_entries > old_count) {
        log_printf_category("missionlog", "new highwater point reached for mission log (%d entries).\n",
            Log_num_entries);
    }
}

// Time and flags are taken from the host, no service is asked, and both teams stay at -1. The
// local cull still runs first, as for an append.
void mission_log_add_entry_multi(int type, const char* pname, const char* sname, int index, int timestamp, int flags)
{
    Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
    Assertion(!(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER)),
        "!(Net_player->flags & NETINFO_FLAG_AM_MASTER)");

    log_cull(type, pname);
    if (Log_num_entries >= MAX_LOG_ENTRIES) {
        return;
    }
    log_entry& entry = Log_entries[Log_num_entries];
    entry = log_entry();
    entry.type = type;
    log_copy_name(entry.pname, pname);
    log_copy_name(entry.sname, sname);
    entry.index = index;
    entry.timestamp = timestamp;
    entry.flags = flags;
    entry.pname_display = entry.pname;
    entry.sname_display = entry.sname;
    ++Log_num_entries;
}

bool mission_log_find_nth(int type, const char* pname, const char* sname, int count, int* time)
{
    Assertion(count > 0, "The count parameter is %d; it should be greater than 0!", count);
    if (pname == nullptr) {
        return false;
    }

    // Counts matches from the oldest entry on: with count 2 the first match only raises found to 1
    // and the second one is returned. A null sname accepts any second name, except for docking and
    // undocking, which then match nothing.
    int found = 0;
    for (int i = 0; i < Log_num_entries; ++i) {
        log_entry& entry = Log_entries[i];
        if (entry.type != type) {
            continue;
        }
        bool match;
        if (type == LOG_SHIP_DOCKED || type == LOG_SHIP_UNDOCKED) {
            if (sname == nullptr) {
                continue;
            }
            match = (stricmp_ascii(entry.pname, pname) == 0 && stricmp_ascii(entry.sname, sname) == 0) ||
                    (stricmp_ascii(entry.pname, sname) == 0 && stricmp_ascii(entry.sname, pname) == 0);
        } else {
            match = stricmp_ascii(entry.pname, pname) == 0;
            if (match && sname != nullptr) {
                // Subsystem names may differ in singular and plural between the entry and the
                // question, so these two kinds compare more loosely.
                if (type == LOG_SHIP_SUBSYS_DESTROYED || type == LOG_CAP_SUBSYS_CARGO_REVEALED) {
                    match = compare_ignoring_plural(entry.sname, sname) == 0;
                } else {
                    match = stricmp_ascii(entry.sname, sname) == 0;
                }
            }
        }
        if (match && ++found == count) {
            entry.flags |= MLF_ESSENTIAL;
            if (time != nullptr) {
                *time = entry.timestamp;
            }
            return true;
        }
    }
    return false;
}

bool mission_log_get_time(int type, const char* pname, const char* sname, int* time)
{
    return mission_log_find_nth(type, pname, sname, 1, time);
}

// Leaves the flags alone, so unlike mission_log_find_nth it does not protect entries from the
// cull. A null pname gives 0.
int mission_log_count(int type, const char* pname)
{
    int count = 0;
    for (int i = 0; i < Log_num_entries; ++i) {
        if (Log_entries[i].type == type && pname != nullptr && stricmp_ascii(Log_entries[i].pname, pname) == 0) {
            ++count;
        }
    }
    return count;
}
