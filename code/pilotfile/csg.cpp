// The campaign save: one binary file of sections per pilot and campaign.
// Class tables may change between runs, so the save stores the names of every
// ship class, weapon class, intelligence entry and medal once, and every later
// reference is an index into those names, mapped back to the current tables
// when read. Every count read from the file is checked against the bytes left
// before it drives a loop or an allocation.
#include "pilotfile/pilotfile.h"

#include "pilotfile/FileHandler.h"
#include "pilotfile/pilot_binary_io.h"
#include "pilotfile/pilotfile_local.h"

#include "cfile/cfile.h"
#include "cutscene/cutscenes.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "io/controlsconfig.h"
#include "menuui/medals.h"
#include "menuui/redalert.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "missionui/loadout.h"
#include "network/multi.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace pilotfile_detail;
using pilot::pilot_count_fits;
using pilot::pilot_read_text;
using pilot::pilot_read_text_into;

namespace {

// The bytes of a save being written; sizes are filled in when a section ends.
std::vector<unsigned char> Csg_out;

void put_bytes(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    Csg_out.insert(Csg_out.end(), bytes, bytes + size);
}

void put_u8(std::uint8_t value)
{
    Csg_out.push_back(value);
}

void put_u16(std::uint16_t value)
{
    put_u8(static_cast<std::uint8_t>(value));
    put_u8(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        put_u8(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void put_i32(std::int32_t value)
{
    put_u32(static_cast<std::uint32_t>(value));
}

void put_float(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    put_u32(bits);
}

void put_text(const char* text)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    put_u32(static_cast<std::uint32_t>(length));
    put_bytes(text, length);
}

constexpr std::size_t CSG_NAME_LEN = 32;

// The save's file name: the callsign, a dot, the campaign's base name and
// ".csg"; empty when either part would name a file elsewhere.
std::string save_name(const char* callsign, const char* campaign_filename)
{
    if (!pilotfile_name_is_plain(callsign, "callsign") || !pilotfile_name_is_plain(campaign_filename, "campaign name")) {
        return std::string();
    }
    std::string base = campaign_filename;
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) {
        base.erase(dot);
    }
    if (base.empty()) {
        return std::string();
    }
    return std::string(callsign) + "." + base + ".csg";
}

int ship_count()
{
    return std::min(ship_info_size(), MAX_SHIP_CLASSES);
}

int medal_count()
{
    return std::min(Num_medals, static_cast<int>(Medals.size()));
}

void read_counters(scoring_struct& s, cfile_stream* cfp, bool with_time)
{
    s.score = cfile_read_int(cfp);
    s.rank = cfile_read_int(cfp);
    s.assists = cfile_read_int(cfp);
    s.kill_count = cfile_read_int(cfp);
    s.kill_count_ok = cfile_read_int(cfp);
    s.bonehead_kills = cfile_read_int(cfp);
    s.p_shots_fired = cfile_read_uint(cfp);
    s.p_shots_hit = cfile_read_uint(cfp);
    s.p_bonehead_hits = cfile_read_uint(cfp);
    s.s_shots_fired = cfile_read_uint(cfp);
    s.s_shots_hit = cfile_read_uint(cfp);
    s.s_bonehead_hits = cfile_read_uint(cfp);
    if (with_time) {
        s.flight_time = cfile_read_uint(cfp);
        s.missions_flown = cfile_read_uint(cfp);
        s.last_flown = cfile_read_int(cfp);
        s.last_backup = cfile_read_int(cfp);
    }
    // The rank indexes the rank table.
    if (s.rank < 0 || s.rank >= NUM_RANKS) {
        log_printf("CSG => Rank %d is not one of 0 to %d, using 0!\n", s.rank, NUM_RANKS - 1);
        s.rank = 0;
    }
}

void write_counters(const scoring_struct& s, bool with_time)
{
    put_i32(s.score);
    put_i32(s.rank);
    put_i32(s.assists);
    put_i32(s.kill_count);
    put_i32(s.kill_count_ok);
    put_i32(s.bonehead_kills);
    put_i32(static_cast<std::int32_t>(s.p_shots_fired));
    put_i32(static_cast<std::int32_t>(s.p_shots_hit));
    put_i32(static_cast<std::int32_t>(s.p_bonehead_hits));
    put_i32(static_cast<std::int32_t>(s.s_shots_fired));
    put_i32(static_cast<std::int32_t>(s.s_shots_hit));
    put_i32(static_cast<std::int32_t>(s.s_bonehead_hits));
    if (with_time) {
        put_i32(static_cast<std::int32_t>(s.flight_time));
        put_i32(static_cast<std::int32_t>(s.missions_flown));
        put_i32(s.last_flown);
        put_i32(s.last_backup);
    }
}

void write_kills_and_medals(const scoring_struct& s)
{
    for (int i = 0; i < ship_count(); ++i) {
        put_i32(s.kills[i]);
    }
    for (int i = 0; i < medal_count(); ++i) {
        put_i32(static_cast<std::size_t>(i) < s.medal_counts.size() ? s.medal_counts[static_cast<std::size_t>(i)] : 0);
    }
}

void write_variable(const sexp_variable& v)
{
    put_i32(v.type);
    put_text(v.text);
    put_text(v.variable_name);
}

} // namespace

// ---- Section framing of the writer ----

void PilotSaveFile::begin_section(int id)
{
    put_u16(static_cast<std::uint16_t>(id));
    put_u32(0);
    m_size_offset = static_cast<int>(Csg_out.size());
}

void PilotSaveFile::end_section()
{
    Assertion(m_size_offset > 0, "m_size_offset > 0");
    const std::size_t cur = Csg_out.size();
    Assertion(cur >= static_cast<std::size_t>(m_size_offset), "cur >= m_size_offset");
    if (m_size_offset <= 0 || cur <= static_cast<std::size_t>(m_size_offset)) {
        return;
    }
    const auto size = static_cast<std::uint32_t>(cur - static_cast<std::size_t>(m_size_offset));
    for (int i = 0; i < 4; ++i) {
        Csg_out[static_cast<std::size_t>(m_size_offset - 4 + i)] = static_cast<unsigned char>(size >> (8 * i));
    }
}

std::uint32_t PilotSaveFile::csg_read_count(const char* what, std::size_t entry_bytes)
{
    const std::uint32_t count = cfile_read_uint(cfp);
    if (!pilot_count_fits(cfp, count, entry_bytes) ||
        (m_section_end >= 0 && static_cast<std::uint64_t>(count) * entry_bytes >
                                   static_cast<std::uint64_t>(std::max(0, m_section_end - cftell(cfp))))) {
        throw cfile::max_read_length("Count " + std::to_string(count) + " of " + what +
                                     " does not fit in what is left of the section");
    }
    return count;
}

int PilotSaveFile::csg_class_index(const std::vector<name_index_entry>& list, int stored) const
{
    if (stored < 0 || static_cast<std::size_t>(stored) >= list.size()) {
        return -1;
    }
    return list[static_cast<std::size_t>(stored)].index;
}

// ---- Reading ----

void PilotSaveFile::csg_read_flags()
{
    m_flags_read = true;
    p->tips = cfile_read_ubyte(cfp);
    if (csg_ver >= 5) {
        p->stats.rank = cfile_read_int(cfp);
        if (p->stats.rank < 0 || p->stats.rank >= NUM_RANKS) {
            log_printf("CSG => Rank %d is not one of 0 to %d, using 0!\n", p->stats.rank, NUM_RANKS - 1);
            p->stats.rank = 0;
        }
    }
}

void PilotSaveFile::csg_read_info()
{
    if (!m_flags_read) {
        throw std::runtime_error("Info before Flags!");
    }
    m_info_read = true;

    char name[CSG_NAME_LEN];
    std::uint32_t count = csg_read_count("ship classes", 4);
    ship_list.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        pilot_read_text_into(name, sizeof(name), cfp, "CSG", "ship class");
        ship_list.push_back({name, ship_info_lookup(name), 0});
    }
    count = csg_read_count("weapon classes", 4);
    weapon_list.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        pilot_read_text_into(name, sizeof(name), cfp, "CSG", "weapon class");
        weapon_list.push_back({name, weapon_index_by_name(name), 0});
    }
    count = csg_read_count("intel entries", 4);
    intel_list.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        pilot_read_text_into(name, sizeof(name), cfp, "CSG", "intel entry");
        intel_list.push_back({name, intel_entry_lookup(name), 0});
    }
    count = csg_read_count("medals", 4);
    medals_list.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        pilot_read_text_into(name, sizeof(name), cfp, "CSG", "medal");
        medals_list.push_back({name, medal_index_by_name(name), 0});
    }

    const int last_ship = cfile_read_int(cfp);
    if (last_ship >= -1 && last_ship < static_cast<int>(ship_list.size())) {
        p->last_flown_ship_class = last_ship < 0 ? -1 : ship_list[static_cast<std::size_t>(last_ship)].index;
    } else {
        report_release_warning(__FILE__, __LINE__,
            "Campaign file contains an incorrect value for the last flown ship class. No data in ship_list for ship "
            "number %d.",
            last_ship);
    }

    Campaign.prev_mission = cfile_read_int(cfp);
    Campaign.next_mission = cfile_read_int(cfp);
    Campaign.loop_reentry = cfile_read_int(cfp);
    Campaign.loop_enabled = cfile_read_int(cfp);
    Campaign.num_missions_completed = cfile_read_int(cfp);

    for (const name_index_entry& entry : ship_list) {
        if (cfile_read_ubyte(cfp) != 0) {
            if (entry.index >= 0 && entry.index < CAMPAIGN_SHIP_SLOTS) {
                Campaign.ships_allowed[entry.index] = 1;
            } else {
                log_printf("Found invalid ship \"%s\" in campaign save file. Skipping...\n", entry.name.c_str());
            }
        }
    }
    for (const name_index_entry& entry : weapon_list) {
        if (cfile_read_ubyte(cfp) != 0) {
            if (entry.index >= 0 && entry.index < CAMPAIGN_WEAPON_SLOTS) {
                Campaign.weapons_allowed[entry.index] = 1;
            } else {
                log_printf("Found invalid weapon \"%s\" in campaign save file. Skipping...\n", entry.name.c_str());
            }
        }
    }
    if (csg_ver >= 2) {
        pilot_read_text_into(p->s_squad_name, CSG_NAME_LEN, cfp, "CSG", "squad name");
        pilot_read_text_into(p->s_squad_filename, CSG_NAME_LEN, cfp, "CSG", "squad image");
    }
}

void PilotSaveFile::csg_read_missions()
{
    if (!m_info_read) {
        throw std::runtime_error("Missions before Info!");
    }
    // A record takes at least its index, flags, three counts, the twelve
    // counters and the kills and medals of every stored class and medal.
    const std::size_t record_bytes = 4 * (5 + 12 + ship_list.size() + medals_list.size());
    const int completed = Campaign.num_missions_completed;
    if (completed < 0 || !pilot_count_fits(cfp, static_cast<std::uint64_t>(completed), record_bytes)) {
        throw cfile::max_read_length(
            "Count " + std::to_string(completed) + " of missions does not fit in what is left of the section");
    }
    for (int m = 0; m < completed; ++m) {
        const int index = cfile_read_int(cfp);
        campaign_mission scratch;
        // The scratch record of a dropped index frees what it read, also when
        // the section's end stops the read part way.
        struct scratch_release {
            campaign_mission& record;
            ~scratch_release()
            {
                delete[] record.goals;
                delete[] record.events;
                delete[] record.variables;
            }
        } release{scratch};
        const bool stored = index >= 0 && index < MAX_CAMPAIGN_MISSIONS;
        if (!stored) {
            log_printf("CSG => Warning: mission index %d is not one of 0 to %d, its record is dropped!\n", index,
                MAX_CAMPAIGN_MISSIONS - 1);
        }
        campaign_mission& mission = stored ? Campaign.missions[index] : scratch;
        mission.completed = 1;
        mission.flags = cfile_read_int(cfp);

        // Goals and events alike: a count, then each name and status.
        auto read_statuses = [this](const char* what, const char* one, mgoal*& list, int& num) {
            const std::uint32_t count = csg_read_count(what, 5);
            delete[] list;
            list = count > 0 ? new mgoal[count] : nullptr;
            num = static_cast<int>(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                pilot_read_text_into(list[i].name, sizeof(list[i].name), cfp, "CSG", one);
                list[i].status = static_cast<char>(cfile_read_ubyte(cfp));
            }
        };
        read_statuses("goals", "goal", mission.goals, mission.num_goals);
        read_statuses("events", "event", mission.events, mission.num_events);
        const std::uint32_t variables = csg_read_count("variables", 12);
        delete[] mission.variables;
        mission.variables = variables > 0 ? new sexp_variable[variables] : nullptr;
        mission.num_variables = static_cast<int>(variables);
        for (std::uint32_t i = 0; i < variables; ++i) {
            sexp_variable& v = mission.variables[i];
            v.type = cfile_read_int(cfp);
            pilot_read_text_into(v.text, sizeof(v.text), cfp, "CSG", "variable value");
            pilot_read_text_into(v.variable_name, sizeof(v.variable_name), cfp, "CSG", "variable name");
        }

        mission.stats.clear();
        read_counters(mission.stats, cfp, false);
        for (const name_index_entry& entry : ship_list) {
            const int kills = cfile_read_int(cfp);
            if (entry.index >= 0 && entry.index < MAX_SHIP_CLASSES) {
                mission.stats.kills[entry.index] = kills;
            }
        }
        for (const name_index_entry& entry : medals_list) {
            const int count = cfile_read_int(cfp);
            if (entry.index >= 0 && static_cast<std::size_t>(entry.index) < mission.stats.medal_counts.size()) {
                mission.stats.medal_counts[static_cast<std::size_t>(entry.index)] = count;
            }
        }
    }
}

void PilotSaveFile::csg_read_techroom()
{
    if (!m_info_read) {
        throw std::runtime_error("Techroom before Info!");
    }
    auto report_state = [](int state) { log_printf("Unrecognized techroom state: %d\n", state); };
    for (const name_index_entry& entry : ship_list) {
        const int state = cfile_read_ubyte(cfp);
        if (state == 0) {
            continue;
        }
        if (entry.index < 0) {
            log_printf("Found invalid ship \"%s\" in campaign save file. Skipping...\n", entry.name.c_str());
        } else if (state == 1 || state == 2) {
            Ship_info[static_cast<std::size_t>(entry.index)].flags.set(Ship::Class_Flags::In_tech_database, state == 1);
        } else {
            report_state(state);
        }
    }
    for (const name_index_entry& entry : weapon_list) {
        const int state = cfile_read_ubyte(cfp);
        if (state == 0) {
            continue;
        }
        if (entry.index < 0) {
            log_printf("Found invalid weapon \"%s\" in campaign save file. Skipping...\n", entry.name.c_str());
        } else if (state == 1 || state == 2) {
            Weapon_info[static_cast<std::size_t>(entry.index)].wi_flags.set(
                Weapon::Info_Flags::In_tech_database, state == 1);
        } else {
            report_state(state);
        }
    }
    for (const name_index_entry& entry : intel_list) {
        const int state = cfile_read_ubyte(cfp);
        if (state == 0) {
            continue;
        }
        if (entry.index < 0) {
            log_printf("Found invalid intel entry \"%s\" in campaign save file. Skipping...\n", entry.name.c_str());
        } else if (state == 1) {
            Intel_entries[static_cast<std::size_t>(entry.index)].flags |= IIF_IN_TECH_DATABASE;
        } else if (state == 2) {
            Intel_entries[static_cast<std::size_t>(entry.index)].flags &= ~IIF_IN_TECH_DATABASE;
        } else {
            report_state(state);
        }
    }
}

void PilotSaveFile::csg_read_loadout()
{
    if (!m_info_read) {
        throw std::runtime_error("Loadout before Info!");
    }
    pilot_read_text_into(Loadout_mission_name, sizeof(Loadout_mission_name), cfp, "CSG", "loadout name");
    pilot_read_text_into(
        Player_loadout.last_modified, sizeof(Player_loadout.last_modified), cfp, "CSG", "loadout stamp");
    for (const name_index_entry& entry : ship_list) {
        const int count = cfile_read_int(cfp);
        if (entry.index >= 0 && entry.index < LOADOUT_POOL_SIZE) {
            Player_loadout.ship_pool[entry.index] = count;
        }
    }
    for (const name_index_entry& entry : weapon_list) {
        const int count = cfile_read_int(cfp);
        if (entry.index >= 0 && entry.index < LOADOUT_POOL_SIZE) {
            Player_loadout.weapon_pool[entry.index] = count;
        }
    }

    const std::uint16_t slots = cfile_read_ushort(cfp);
    if (!pilot_count_fits(cfp, slots, 12)) {
        throw cfile::max_read_length(
            "Count " + std::to_string(slots) + " of loadout slots does not fit in what is left of the section");
    }
    const int ships = static_cast<int>(ship_list.size());
    const int weapons = static_cast<int>(weapon_list.size());
    for (int i = 0; i < slots; ++i) {
        loadout_slot scratch{};
        loadout_slot& slot = i < MAX_WSS_SLOTS ? Player_loadout.slots[i] : scratch;
        int ship = cfile_read_int(cfp);
        if (ship < -1 || ship >= ships) {
            log_printf("CSG => Parse Warning: Invalid value for ship index (%d), emptying slot.\n", ship);
            ship = -1;
        }
        slot.ship_class = csg_class_index(ship_list, ship);

        const std::uint32_t primaries = csg_read_count("primary banks", 8);
        for (std::uint32_t j = 0; j < primaries; ++j) {
            int weapon = cfile_read_int(cfp);
            const int count = cfile_read_int(cfp);
            if (weapon < -1 || weapon >= weapons) {
                log_printf("CSG => Parse Warning: Invalid value for primary weapon index (%d), emptying slot.\n",
                    weapon);
                weapon = -1;
            }
            if (j < static_cast<std::uint32_t>(MAX_SHIP_PRIMARY_BANKS)) {
                slot.wep[j] = csg_class_index(weapon_list, weapon);
                slot.wep_count[j] = count;
            }
        }
        const std::uint32_t secondaries = csg_read_count("secondary banks", 8);
        for (std::uint32_t j = 0; j < secondaries; ++j) {
            int weapon = cfile_read_int(cfp);
            const int count = cfile_read_int(cfp);
            if (weapon < -1 || weapon >= weapons) {
                log_printf("CSG => Parse Warning: Invalid value for secondary weapon index (%d), emptying slot.\n",
                    weapon);
                weapon = -1;
            }
            if (j < static_cast<std::uint32_t>(MAX_SHIP_SECONDARY_BANKS)) {
                slot.wep[MAX_SHIP_PRIMARY_BANKS + j] = csg_class_index(weapon_list, weapon);
                slot.wep_count[MAX_SHIP_PRIMARY_BANKS + j] = count;
            }
        }
    }
}

void PilotSaveFile::csg_read_stats()
{
    if (!m_info_read) {
        throw std::runtime_error("Stats before Info!");
    }
    read_counters(p->stats, cfp, true);
    for (const name_index_entry& entry : ship_list) {
        const int kills = cfile_read_int(cfp);
        if (entry.index >= 0 && entry.index < MAX_SHIP_CLASSES) {
            p->stats.kills[entry.index] = kills;
        }
    }
    for (const name_index_entry& entry : medals_list) {
        const int count = cfile_read_int(cfp);
        if (entry.index >= 0) {
            if (static_cast<std::size_t>(entry.index) >= p->stats.medal_counts.size()) {
                p->stats.medal_counts.resize(static_cast<std::size_t>(entry.index) + 1, 0);
            }
            p->stats.medal_counts[static_cast<std::size_t>(entry.index)] = count;
        }
    }
}

void PilotSaveFile::csg_read_redalert()
{
    if (!m_info_read) {
        throw std::runtime_error("RedAlert before Info!");
    }
    // An entry takes at least its name, hull, class and four counts.
    const std::uint32_t count = csg_read_count("red-alert entries", 28);
    if (count > static_cast<std::uint32_t>(MAX_SHIPS)) {
        throw cfile::max_read_length("Count " + std::to_string(count) + " of red-alert entries is above " +
                                     std::to_string(MAX_SHIPS));
    }
    if (count == 0) {
        return;
    }
    char name[CSG_NAME_LEN];
    pilot_read_text_into(name, sizeof(name), cfp, "CSG", "red-alert mission");
    Red_alert_precursor_mission = name;

    const int ships = static_cast<int>(ship_list.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        red_alert_ship_status status;
        pilot_read_text_into(name, sizeof(name), cfp, "CSG", "red-alert ship");
        status.name = name;
        status.hull = cfile_read_float(cfp);
        const int ship = cfile_read_int(cfp);
        if (ship < RED_ALERT_PLAYER_DEL_SHIP_CLASS || ship >= ships) {
            log_printf("CSG => Parse Warning: Invalid value for red alert ship index (%d), emptying slot.\n", ship);
            status.ship_class = RED_ALERT_DESTROYED_SHIP_CLASS;
        } else if (ship < 0) {
            status.ship_class = ship;
        } else {
            status.ship_class = ship_list[static_cast<std::size_t>(ship)].index;
        }

        std::uint32_t n = csg_read_count("subsystem hits", 4);
        for (std::uint32_t j = 0; j < n; ++j) {
            status.subsys_current_hits.push_back(cfile_read_float(cfp));
        }
        n = csg_read_count("aggregate subsystem hits", 4);
        for (std::uint32_t j = 0; j < n; ++j) {
            status.subsys_aggregate_current_hits.push_back(cfile_read_float(cfp));
        }
        for (auto* banks : {&status.primary_weapons, &status.secondary_weapons}) {
            n = csg_read_count("red-alert weapons", 8);
            for (std::uint32_t j = 0; j < n; ++j) {
                const int weapon = cfile_read_int(cfp);
                const int ammo = cfile_read_int(cfp);
                if (weapon < 0 || weapon >= static_cast<int>(weapon_list.size())) {
                    log_printf("CSG => Parse Warning: Invalid value for red alert weapon index (%d), dropping it.\n",
                        weapon);
                    continue;
                }
                const int mapped = weapon_list[static_cast<std::size_t>(weapon)].index;
                if (mapped >= 0) {
                    banks->push_back({mapped, ammo});
                }
            }
        }
        Red_alert_wingman_status.push_back(std::move(status));
    }
}

void PilotSaveFile::csg_read_hud()
{
    hud_gauge_config.show_flags = cfile_read_uint(cfp);
    hud_gauge_config.show_flags2 = cfile_read_uint(cfp);
    hud_gauge_config.popup_flags = cfile_read_uint(cfp);
    hud_gauge_config.popup_flags2 = cfile_read_uint(cfp);
    hud_gauge_config.num_msg_window_lines = cfile_read_ubyte(cfp);
    hud_gauge_config.rp_flags = cfile_read_int(cfp);

    read_hud_choices("Campaign file", [this] { return cfile_read_int(cfp); });

    const std::uint32_t gauges = csg_read_count("HUD gauges", 4);
    for (std::uint32_t i = 0; i < gauges; ++i) {
        const int red = cfile_read_ubyte(cfp);
        const int green = cfile_read_ubyte(cfp);
        const int blue = cfile_read_ubyte(cfp);
        const int alpha = cfile_read_ubyte(cfp);
        if (i < static_cast<std::uint32_t>(NUM_HUD_GAUGES)) {
            gr_color_init_alpha(&hud_gauge_config.colors[i], red, green, blue, alpha, AC_TYPE_HUD);
        }
    }
}

void PilotSaveFile::csg_read_variables()
{
    auto read_list = [this](std::vector<sexp_variable>& list) {
        const std::uint32_t count = csg_read_count("variables", 12);
        for (std::uint32_t i = 0; i < count; ++i) {
            sexp_variable v;
            v.type = cfile_read_int(cfp);
            pilot_read_text_into(v.text, sizeof(v.text), cfp, "CSG", "variable value");
            pilot_read_text_into(v.variable_name, sizeof(v.variable_name), cfp, "CSG", "variable name");
            list.push_back(v);
        }
    };
    read_list(Campaign.persistent_variables);
    Campaign.red_alert_variables.clear();
    if (csg_ver < 4) {
        Campaign.red_alert_variables = Campaign.persistent_variables;
    } else {
        read_list(Campaign.red_alert_variables);
    }
}

void PilotSaveFile::csg_read_settings()
{
    pilot_settings s;
    s.sound_volume = cfile_read_float(cfp);
    s.music_volume = cfile_read_float(cfp);
    s.voice_volume = cfile_read_float(cfp);
    s.briefing_voice = cfile_read_int(cfp);
    s.skill = cfile_read_int(cfp);
    s.mouse_to_fly = cfile_read_int(cfp);
    s.mouse_sensitivity = cfile_read_int(cfp);
    s.joy_sensitivity = cfile_read_int(cfp);
    s.joy_dead_zone = cfile_read_int(cfp);
    if (csg_ver < 3) {
        for (int i = 0; i < 12; ++i) {
            cfile_read_int(cfp);
        }
    }
    apply_settings(s, "CSG");
}

void PilotSaveFile::csg_read_controls()
{
    const std::uint16_t count = cfile_read_ushort(cfp);
    if (!pilot_count_fits(cfp, count, 6)) {
        throw cfile::max_read_length(
            "Count " + std::to_string(count) + " of controls does not fit in what is left of the section");
    }
    for (int i = 0; i < count; ++i) {
        const auto key = static_cast<std::int16_t>(cfile_read_ushort(cfp));
        const auto joy = static_cast<std::int16_t>(cfile_read_ushort(cfp));
        cfile_read_ushort(cfp);
        if (i < CCFG_MAX) {
            Control_actions[static_cast<std::size_t>(i)].key = key;
            Control_actions[static_cast<std::size_t>(i)].joy_button = checked_joy_binding(joy, "CSG");
        }
    }
}

void PilotSaveFile::csg_read_cutscenes()
{
    const std::uint32_t count = csg_read_count("cutscenes", 4);
    char name[CSG_NAME_LEN];
    for (std::uint32_t i = 0; i < count; ++i) {
        pilot_read_text_into(name, sizeof(name), cfp, "CSG", "cutscene");
        cutscene_mark_viewable(name);
    }
}

void PilotSaveFile::csg_read_lastmissions()
{
    const std::uint32_t count = csg_read_count("recent missions", 4);
    char name[CSG_NAME_LEN];
    Num_recent_missions = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        pilot_read_text_into(name, sizeof(name), cfp, "CSG", "recent mission");
        if (i >= static_cast<std::uint32_t>(MAX_RECENT_MISSIONS)) {
            continue;
        }
        char* dot = std::strchr(name, '.');
        if (dot != nullptr) {
            *dot = '\0';
        }
        std::snprintf(Recent_mission_list[i], sizeof(Recent_mission_list[i]), "%s", name);
        Num_recent_missions = static_cast<int>(i) + 1;
    }
    if (count > static_cast<std::uint32_t>(MAX_RECENT_MISSIONS)) {
        log_printf("CSG => Warning: %u recent missions, keeping the first %d!\n", count, MAX_RECENT_MISSIONS);
    }
}

void PilotSaveFile::reset_campaign_data()
{
    m_flags_read = false;
    m_info_read = false;
    if (p != nullptr) {
        p->stats.clear();
    }
    std::memset(Campaign.ships_allowed, 0, sizeof(Campaign.ships_allowed));
    std::memset(Campaign.weapons_allowed, 0, sizeof(Campaign.weapons_allowed));
    Campaign.prev_mission = -1;
    Campaign.next_mission = -1;
    Campaign.num_missions_completed = 0;
    tech_database_reset_defaults();
    Campaign.persistent_variables.clear();
    Campaign.red_alert_variables.clear();
    red_alert_clear();
    for (campaign_mission& mission : Campaign.missions) {
        delete[] mission.goals;
        mission.goals = nullptr;
        mission.num_goals = 0;
        delete[] mission.events;
        mission.events = nullptr;
        mission.num_events = 0;
        delete[] mission.variables;
        mission.variables = nullptr;
        mission.num_variables = 0;
        mission.stats.clear();
    }
}

void PilotSaveFile::close_campaign_save()
{
    if (cfp != nullptr) {
        cfile_close(cfp);
        cfp = nullptr;
    }
    p = nullptr;
    filename.clear();
    ship_list.clear();
    weapon_list.clear();
    intel_list.clear();
    medals_list.clear();
    m_flags_read = false;
    m_info_read = false;
    m_section_end = -1;
}

bool PilotSaveFile::read_campaign_save(player* record, const char* campaign_filename)
{
    if ((Game_mode & GM_MULTIPLAYER) || campaign_filename == nullptr || campaign_filename[0] == '\0') {
        return false;
    }
    p = record_or_local(record);
    if (p == nullptr) {
        return false;
    }
    filename = save_name(p->callsign, campaign_filename);
    if (filename.empty()) {
        close_campaign_save();
        return false;
    }
    std::string base = campaign_filename;
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) {
        base.erase(dot);
    }
    if (!cfile_exists((base + ".mc2").c_str(), CF_TYPE_MISSIONS)) {
        log_printf("CSG => Unable to find campaign file '%s'!\n", (base + ".mc2").c_str());
        close_campaign_save();
        return false;
    }
    cfp = cfile_open(__FILE__, __LINE__, filename.c_str(), "rb", CFILE_NORMAL, CF_TYPE_PLAYERS, false,
        CF_LOCATION_PILOT_FILES);
    if (cfp == nullptr) {
        log_printf("CSG => Unable to open '%s' for reading!\n", filename.c_str());
        close_campaign_save();
        return false;
    }
    if (cfile_read_uint(cfp) != CSG_FILE_ID) {
        log_printf("CSG => Invalid header id for '%s'!\n", filename.c_str());
        close_campaign_save();
        return false;
    }
    csg_ver = cfile_read_ubyte(cfp);
    log_printf("CSG => Loading '%s' with version %d...\n", filename.c_str(), csg_ver);
    reset_campaign_data();

    struct reader {
        pilot::Section id;
        const char* line;
        void (PilotSaveFile::*read)();
    };
    static const reader readers[] = {
        {pilot::Section::Flags, "CSG => Parsing:  Flags...\n", &PilotSaveFile::csg_read_flags},
        {pilot::Section::Info, "CSG => Parsing:  Info...\n", &PilotSaveFile::csg_read_info},
        {pilot::Section::Variables, "CSG => Parsing:  Variables...\n", &PilotSaveFile::csg_read_variables},
        {pilot::Section::HUD, "CSG => Parsing:  HUD...\n", &PilotSaveFile::csg_read_hud},
        {pilot::Section::RedAlert, "CSG => Parsing:  RedAlert...\n", &PilotSaveFile::csg_read_redalert},
        {pilot::Section::Scoring, "CSG => Parsing:  Scoring...\n", &PilotSaveFile::csg_read_stats},
        {pilot::Section::Loadout, "CSG => Parsing:  Loadout...\n", &PilotSaveFile::csg_read_loadout},
        {pilot::Section::Techroom, "CSG => Parsing:  Techroom...\n", &PilotSaveFile::csg_read_techroom},
        {pilot::Section::Missions, "CSG => Parsing:  Missions...\n", &PilotSaveFile::csg_read_missions},
        {pilot::Section::Settings, "CSG => Parsing:  Settings...\n", &PilotSaveFile::csg_read_settings},
        {pilot::Section::Controls, "CSG => Parsing:  Controls...\n", &PilotSaveFile::csg_read_controls},
        {pilot::Section::Cutscenes, "CSG => Parsing:  Cutscenes...\n", &PilotSaveFile::csg_read_cutscenes},
        {pilot::Section::LastMissions, "CSG => Parsing:  Last Missions...\n", &PilotSaveFile::csg_read_lastmissions},
    };

    while (cftell(cfp) < cfilelength(cfp)) {
        std::uint16_t raw_id = 0;
        std::uint32_t size = 0;
        if (!pilot::pilot_read_section_header(cfp, &raw_id, &size)) {
            break;
        }
        const int start = cftell(cfp);
        const std::size_t left = pilot::pilot_bytes_left(cfp);
        const std::uint32_t kept = size < left ? size : static_cast<std::uint32_t>(left);
        m_section_end = size > 0 ? start + static_cast<int>(kept) : -1;
        if (size > 0) {
            cfile_set_read_limit(cfp, kept);
        }
        try {
            const reader* found = nullptr;
            for (const reader& r : readers) {
                if (static_cast<int>(r.id) == raw_id) {
                    found = &r;
                }
            }
            if (found != nullptr) {
                log_printf("%s", found->line);
                (this->*found->read)();
            } else {
                log_printf("CSG => Skipping unknown section 0x%04x!\n", raw_id);
            }
        } catch (const cfile::max_read_length& e) {
            log_printf("CSG => Warning: (0x%04x) %s\n", raw_id, e.what());
        } catch (const std::exception& e) {
            log_printf("CSG => ERROR: %s\n", e.what());
            cfile_set_read_limit(cfp, 0);
            close_campaign_save();
            return false;
        }
        cfile_set_read_limit(cfp, 0);
        m_section_end = -1;
        const long long wanted = static_cast<long long>(start) + size;
        const int position = cftell(cfp);
        if (position != wanted) {
            log_printf("CSG => Warning: (0x%04x) Short read, information may have been lost!\n", raw_id);
            const long long target = std::min<long long>(wanted, cfilelength(cfp));
            cfile_seek(cfp, static_cast<int>(target - position), CF_SEEK_CUR);
        }
    }

    if (p->s_squad_filename[0] == '\0') {
        std::snprintf(p->s_squad_filename, sizeof(p->s_squad_filename), "%s", p->m_squad_filename);
    }
    pilot_set_squad_image(p, p->s_squad_filename, false);
    log_printf("CSG => Loading complete!\n");
    close_campaign_save();
    return true;
}

bool PilotSaveFile::read_rank_only(int* rank)
{
    player temporary;
    p = &temporary;
    if (filename.empty() || !pilotfile_name_is_plain(filename.c_str(), "campaign save")) {
        p = nullptr;
        return false;
    }
    cfp = cfile_open(__FILE__, __LINE__, filename.c_str(), "rb", CFILE_NORMAL, CF_TYPE_PLAYERS, false,
        CF_LOCATION_PILOT_FILES);
    if (cfp == nullptr) {
        log_printf("CSG => Unable to open '%s'!\n", filename.c_str());
        p = nullptr;
        return false;
    }
    if (cfile_read_uint(cfp) != CSG_FILE_ID) {
        log_printf("CSG => Invalid header id for '%s'!\n", filename.c_str());
        cfile_close(cfp);
        cfp = nullptr;
        p = nullptr;
        return false;
    }
    csg_ver = cfile_read_ubyte(cfp);
    log_printf("CSG => Get Rank from '%s' with version %d...\n", filename.c_str(), csg_ver);

    m_flags_read = false;
    while (!m_flags_read && cftell(cfp) < cfilelength(cfp)) {
        std::uint16_t raw_id = 0;
        std::uint32_t size = 0;
        if (!pilot::pilot_read_section_header(cfp, &raw_id, &size)) {
            break;
        }
        const int start = cftell(cfp);
        const std::size_t left = pilot::pilot_bytes_left(cfp);
        if (size > 0) {
            cfile_set_read_limit(cfp, size < left ? size : left);
        }
        if (raw_id == static_cast<int>(pilot::Section::Flags)) {
            try {
                log_printf("CSG => Parsing:  Flags...\n");
                csg_read_flags();
            } catch (const cfile::max_read_length& e) {
                log_printf("CSG => (0x%04x) %s\n", raw_id, e.what());
            }
        }
        cfile_set_read_limit(cfp, 0);
        const long long wanted = static_cast<long long>(start) + size;
        const int position = cftell(cfp);
        if (position != wanted) {
            log_printf("CSG => Warning: (0x%04x) Short read, information may have been lost!\n", raw_id);
            const long long target = std::min<long long>(wanted, cfilelength(cfp));
            cfile_seek(cfp, static_cast<int>(target - position), CF_SEEK_CUR);
        }
    }
    if (rank != nullptr) {
        *rank = temporary.stats.rank;
    }
    log_printf("CSG => Get Rank complete!\n");
    cfile_close(cfp);
    cfp = nullptr;
    p = nullptr;
    m_flags_read = false;
    return true;
}

// ---- Writing ----

void PilotSaveFile::csg_write_flags()
{
    put_u8(static_cast<std::uint8_t>(p->tips));
    put_i32(p->stats.rank);
}

void PilotSaveFile::csg_write_info()
{
    put_u32(static_cast<std::uint32_t>(ship_count()));
    for (int i = 0; i < ship_count(); ++i) {
        put_text(Ship_info[static_cast<std::size_t>(i)].name);
    }
    put_u32(static_cast<std::uint32_t>(Weapon_info.size()));
    for (const weapon_info& wi : Weapon_info) {
        put_text(wi.name);
    }
    put_u32(static_cast<std::uint32_t>(Intel_entries.size()));
    for (const intel_entry& entry : Intel_entries) {
        put_text(entry.name);
    }
    put_u32(static_cast<std::uint32_t>(medal_count()));
    for (int i = 0; i < medal_count(); ++i) {
        put_text(Medals[static_cast<std::size_t>(i)].name);
    }
    put_i32(p->last_flown_ship_class >= 0 && p->last_flown_ship_class < ship_count() ? p->last_flown_ship_class : -1);
    put_i32(Campaign.prev_mission);
    put_i32(Campaign.next_mission);
    put_i32(Campaign.loop_reentry);
    put_i32(Campaign.loop_enabled);
    int completed = 0;
    for (const campaign_mission& mission : Campaign.missions) {
        completed += mission.completed ? 1 : 0;
    }
    put_i32(completed);
    for (int i = 0; i < ship_count(); ++i) {
        put_u8(i < CAMPAIGN_SHIP_SLOTS && Campaign.ships_allowed[i] ? 1 : 0);
    }
    for (std::size_t i = 0; i < Weapon_info.size(); ++i) {
        put_u8(i < static_cast<std::size_t>(CAMPAIGN_WEAPON_SLOTS) && Campaign.weapons_allowed[i] ? 1 : 0);
    }
    put_text(p->s_squad_name);
    put_text(p->s_squad_filename);
}

void PilotSaveFile::csg_write_missions()
{
    for (int i = 0; i < MAX_CAMPAIGN_MISSIONS; ++i) {
        const campaign_mission& mission = Campaign.missions[i];
        if (!mission.completed) {
            continue;
        }
        put_i32(i);
        put_i32(mission.flags);
        put_i32(mission.goals != nullptr ? mission.num_goals : 0);
        for (int g = 0; mission.goals != nullptr && g < mission.num_goals; ++g) {
            put_text(mission.goals[g].name);
            put_u8(static_cast<std::uint8_t>(mission.goals[g].status));
        }
        put_i32(mission.events != nullptr ? mission.num_events : 0);
        for (int e = 0; mission.events != nullptr && e < mission.num_events; ++e) {
            put_text(mission.events[e].name);
            put_u8(static_cast<std::uint8_t>(mission.events[e].status));
        }
        put_i32(mission.variables != nullptr ? mission.num_variables : 0);
        for (int v = 0; mission.variables != nullptr && v < mission.num_variables; ++v) {
            write_variable(mission.variables[v]);
        }
        write_counters(mission.stats, false);
        write_kills_and_medals(mission.stats);
    }
}

void PilotSaveFile::csg_write_techroom()
{
    auto state = [](bool now, bool by_default) -> std::uint8_t {
        if (now == by_default) {
            return 0;
        }
        return now ? 1 : 2;
    };
    for (int i = 0; i < ship_count(); ++i) {
        const auto& flags = Ship_info[static_cast<std::size_t>(i)].flags;
        put_u8(state(flags[Ship::Class_Flags::In_tech_database], flags[Ship::Class_Flags::Default_in_tech_database]));
    }
    for (const weapon_info& wi : Weapon_info) {
        put_u8(state(wi.wi_flags[Weapon::Info_Flags::In_tech_database],
            wi.wi_flags[Weapon::Info_Flags::Default_in_tech_database]));
    }
    for (const intel_entry& entry : Intel_entries) {
        put_u8(state((entry.flags & IIF_IN_TECH_DATABASE) != 0, (entry.flags & IIF_DEFAULT_IN_TECH_DATABASE) != 0));
    }
}

void PilotSaveFile::csg_write_loadout()
{
    put_text(Loadout_mission_name);
    put_text(Player_loadout.last_modified);
    for (int i = 0; i < ship_count(); ++i) {
        put_i32(i < LOADOUT_POOL_SIZE ? Player_loadout.ship_pool[i] : 0);
    }
    for (std::size_t i = 0; i < Weapon_info.size(); ++i) {
        put_i32(i < static_cast<std::size_t>(LOADOUT_POOL_SIZE) ? Player_loadout.weapon_pool[i] : 0);
    }
    put_u16(MAX_WSS_SLOTS);
    const int weapons = static_cast<int>(Weapon_info.size());
    auto weapon_or_none = [weapons](int w) { return w >= 0 && w < weapons ? w : -1; };
    for (const loadout_slot& slot : Player_loadout.slots) {
        put_i32(slot.ship_class >= 0 && slot.ship_class < ship_count() ? slot.ship_class : -1);
        put_i32(MAX_SHIP_PRIMARY_BANKS);
        for (int j = 0; j < MAX_SHIP_PRIMARY_BANKS; ++j) {
            put_i32(weapon_or_none(slot.wep[j]));
            put_i32(slot.wep_count[j]);
        }
        put_i32(MAX_SHIP_SECONDARY_BANKS);
        for (int j = 0; j < MAX_SHIP_SECONDARY_BANKS; ++j) {
            put_i32(weapon_or_none(slot.wep[MAX_SHIP_PRIMARY_BANKS + j]));
            put_i32(slot.wep_count[MAX_SHIP_PRIMARY_BANKS + j]);
        }
    }
}

void PilotSaveFile::csg_write_stats()
{
    write_counters(p->stats, true);
    write_kills_and_medals(p->stats);
}

void PilotSaveFile::csg_write_redalert()
{
    put_u32(static_cast<std::uint32_t>(Red_alert_wingman_status.size()));
    if (Red_alert_wingman_status.empty()) {
        return;
    }
    put_text(Red_alert_precursor_mission.c_str());
    const int weapons = static_cast<int>(Weapon_info.size());
    for (const red_alert_ship_status& status : Red_alert_wingman_status) {
        put_text(status.name.c_str());
        put_float(status.hull);
        put_i32(status.ship_class >= ship_count() ? RED_ALERT_DESTROYED_SHIP_CLASS : status.ship_class);
        put_u32(static_cast<std::uint32_t>(status.subsys_current_hits.size()));
        for (const float hits : status.subsys_current_hits) {
            put_float(hits);
        }
        put_u32(static_cast<std::uint32_t>(status.subsys_aggregate_current_hits.size()));
        for (const float hits : status.subsys_aggregate_current_hits) {
            put_float(hits);
        }
        for (const auto* banks : {&status.primary_weapons, &status.secondary_weapons}) {
            put_u32(static_cast<std::uint32_t>(banks->size()));
            for (const red_alert_weapon& bank : *banks) {
                put_i32(bank.weapon_class >= 0 && bank.weapon_class < weapons ? bank.weapon_class : -1);
                put_i32(bank.count);
            }
        }
    }
}

void PilotSaveFile::csg_write_hud()
{
    put_i32(static_cast<std::int32_t>(hud_gauge_config.show_flags));
    put_i32(static_cast<std::int32_t>(hud_gauge_config.show_flags2));
    put_i32(static_cast<std::int32_t>(hud_gauge_config.popup_flags));
    put_i32(static_cast<std::int32_t>(hud_gauge_config.popup_flags2));
    put_u8(hud_gauge_config.num_msg_window_lines);
    put_i32(hud_gauge_config.rp_flags);
    put_i32(hud_gauge_config.rp_dist);
    put_i32(hud_gauge_config.main_color);
    put_i32(HUD_color_alpha);
    put_i32(NUM_HUD_GAUGES);
    for (const gr_color& color : hud_gauge_config.colors) {
        put_u8(color.red);
        put_u8(color.green);
        put_u8(color.blue);
        put_u8(color.alpha);
    }
}

void PilotSaveFile::csg_write_variables()
{
    // Eternal variables live in the player file.
    std::uint32_t kept = 0;
    for (const sexp_variable& v : Campaign.persistent_variables) {
        kept += (v.type & SEXP_VARIABLE_ETERNAL) ? 0 : 1;
    }
    put_u32(kept);
    for (const sexp_variable& v : Campaign.persistent_variables) {
        if (!(v.type & SEXP_VARIABLE_ETERNAL)) {
            write_variable(v);
        }
    }
    put_u32(static_cast<std::uint32_t>(Campaign.red_alert_variables.size()));
    for (const sexp_variable& v : Campaign.red_alert_variables) {
        write_variable(v);
    }
}

void PilotSaveFile::csg_write_settings()
{
    const pilot_settings s = current_settings();
    put_float(s.sound_volume);
    put_float(s.music_volume);
    put_float(s.voice_volume);
    put_i32(s.briefing_voice);
    put_i32(s.skill);
    put_i32(s.mouse_to_fly);
    put_i32(s.mouse_sensitivity);
    put_i32(s.joy_sensitivity);
    put_i32(s.joy_dead_zone);
}

void PilotSaveFile::csg_write_controls()
{
    put_u16(static_cast<std::uint16_t>(CCFG_MAX));
    for (int i = 0; i < CCFG_MAX; ++i) {
        put_u16(static_cast<std::uint16_t>(Control_actions[static_cast<std::size_t>(i)].key));
        put_u16(static_cast<std::uint16_t>(Control_actions[static_cast<std::size_t>(i)].joy_button));
        put_u16(0xFFFF);
    }
}

void PilotSaveFile::csg_write_cutscenes()
{
    std::uint32_t viewable = 0;
    for (const cutscene_info& cutscene : Cutscenes) {
        viewable += (cutscene.flags & CUTSCENE_VIEWABLE) ? 1 : 0;
    }
    put_u32(viewable);
    for (const cutscene_info& cutscene : Cutscenes) {
        if (cutscene.flags & CUTSCENE_VIEWABLE) {
            put_text(cutscene.filename);
        }
    }
}

void PilotSaveFile::csg_write_lastmissions()
{
    const int count = std::max(0, std::min(Num_recent_missions, MAX_RECENT_MISSIONS));
    put_u32(static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        put_text(Recent_mission_list[i]);
    }
}

bool PilotSaveFile::write_campaign_save()
{
    if (Game_mode & GM_MULTIPLAYER) {
        return false;
    }
    p = record_or_local(nullptr);
    if (p == nullptr || Campaign.filename[0] == '\0') {
        p = nullptr;
        return false;
    }
    filename = save_name(p->callsign, Campaign.filename);
    if (filename.empty()) {
        close_campaign_save();
        return false;
    }
    Assertion(Red_alert_wingman_status.size() <= static_cast<std::size_t>(MAX_SHIPS),
        "Invalid number of Red_alert_wingman_status entries: %zu\n", Red_alert_wingman_status.size());
    if (Red_alert_wingman_status.size() > static_cast<std::size_t>(MAX_SHIPS)) {
        Red_alert_wingman_status.resize(static_cast<std::size_t>(MAX_SHIPS));
    }

    Csg_out.clear();
    put_u32(CSG_FILE_ID);
    put_u8(CSG_VERSION);
    log_printf("CSG => Saving '%s' with version %d...\n", filename.c_str(), CSG_VERSION);

    struct writer {
        pilot::Section id;
        const char* line;
        void (PilotSaveFile::*write)();
    };
    static const writer writers[] = {
        {pilot::Section::Flags, "CSG => Saving:  Flags...\n", &PilotSaveFile::csg_write_flags},
        {pilot::Section::Info, "CSG => Saving:  Info...\n", &PilotSaveFile::csg_write_info},
        {pilot::Section::Missions, "CSG => Saving:  Missions...\n", &PilotSaveFile::csg_write_missions},
        {pilot::Section::Techroom, "CSG => Saving:  Techroom...\n", &PilotSaveFile::csg_write_techroom},
        {pilot::Section::Loadout, "CSG => Saving:  Loadout...\n", &PilotSaveFile::csg_write_loadout},
        {pilot::Section::Scoring, "CSG => Saving:  Scoring...\n", &PilotSaveFile::csg_write_stats},
        {pilot::Section::RedAlert, "CSG => Saving:  RedAlert...\n", &PilotSaveFile::csg_write_redalert},
        {pilot::Section::HUD, "CSG => Saving:  HUD...\n", &PilotSaveFile::csg_write_hud},
        {pilot::Section::Variables, "CSG => Saving:  Variables...\n", &PilotSaveFile::csg_write_variables},
        {pilot::Section::Settings, "CSG => Saving:  Settings...\n", &PilotSaveFile::csg_write_settings},
        {pilot::Section::Controls, "CSG => Saving:  Controls...\n", &PilotSaveFile::csg_write_controls},
        {pilot::Section::Cutscenes, "CSG => Saving:  Cutscenes...\n", &PilotSaveFile::csg_write_cutscenes},
        {pilot::Section::LastMissions, "CSG => Saving:  Last Missions...\n",
            &PilotSaveFile::csg_write_lastmissions},
    };
    for (const writer& w : writers) {
        log_printf("%s", w.line);
        begin_section(static_cast<int>(w.id));
        (this->*w.write)();
        end_section();
    }
    m_size_offset = 0;

    const bool ok =
        cfile_write_whole(filename.c_str(), Csg_out.data(), Csg_out.size(), CF_TYPE_PLAYERS, CF_LOCATION_PILOT_FILES);
    Csg_out.clear();
    Csg_out.shrink_to_fit();
    if (!ok) {
        log_printf("CSG => Unable to open '%s' for saving!\n", filename.c_str());
        close_campaign_save();
        return false;
    }
    log_printf("CSG => Saving complete!\n");
    close_campaign_save();
    return true;
}
