// The pilot's files: the player file (the callsign with ".json": flags,
// identity, statistics, HUD, controls and settings) and one campaign save per
// pilot and campaign (the callsign, the campaign's base name and ".csg":
// progress, allowed classes, tech room, loadout, red-alert carry-over). Both
// live in the players' folder and are written beside the old file, which is
// replaced only once the new one is whole. Main thread only.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class player;
struct cfile_stream;

namespace pilot {
class FileHandler;
}

// A name stored in a file with its index in the current table (-1 when the
// table no longer has it) and a count.
struct name_index_entry {
    QRT_string name;
    int index = -1;
    int val = 0;
};

// A pilot's statistics as the player file stores them: the counters, then
// the kills per ship class and the medals by name (entries of classes or
// medals no longer in the tables are kept and written back).
struct saved_stats {
    std::int32_t score = 0;
    std::int32_t rank = 0;
    std::int32_t assists = 0;
    std::int32_t kill_count = 0;
    std::int32_t kill_count_ok = 0;
    std::int32_t bonehead_kills = 0;
    std::uint32_t p_shots_fired = 0;
    std::uint32_t p_shots_hit = 0;
    std::uint32_t p_bonehead_hits = 0;
    std::uint32_t s_shots_fired = 0;
    std::uint32_t s_shots_hit = 0;
    std::uint32_t s_bonehead_hits = 0;
    std::uint32_t missions_flown = 0;
    std::uint32_t flight_time = 0;
    std::int32_t last_flown = 0;
    std::int32_t last_backup = 0;
    std::vector<name_index_entry> ship_kills;
    std::vector<name_index_entry> medals_earned;
};

class PilotSaveFile {
public:
    PilotSaveFile();
    ~PilotSaveFile();
    PilotSaveFile(const PilotSaveFile&) = delete;
    PilotSaveFile& operator=(const PilotSaveFile&) = delete;

    // ---- The player file ----
    // Loads the callsign's player file into the record (null: the local
    // player's); true on success. A damaged file fails with a "PLR => " line.
    bool read_player_file(const char* callsign, player* p = nullptr);
    // Writes the record (null: the local player's); true once the file is
    // whole on disk.
    bool write_player_file(player* p = nullptr);
    // Reads only the flags and info of the file (name with extension) and
    // gives the pilot's rank (from the current campaign's save when there is
    // one) and language (at least 33 bytes); true for a readable player file.
    bool verify_player_file(const char* filename, int* rank = nullptr, char* valid_language = nullptr);
    void close_player_file();

    // ---- The campaign save ----
    // Loads the record's save of the campaign (file name, extension optional)
    // into the record and the campaign; true on success.
    bool read_campaign_save(player* p, const char* campaign_filename);
    // Writes the local player's save of the current campaign; true once the
    // file is whole on disk.
    bool write_campaign_save();
    // With the file name set by verify_player_file: the rank of the save's
    // flags (0 before version 5).
    bool read_rank_only(int* rank);
    void close_campaign_save();

    void reset_player_data(bool full = true);
    void reset_campaign_data();
    // Zeroes both statistics copies.
    void clear_saved_stats();

    // The statistics as last read from or to be written to the player file.
    const saved_stats& all_time_stats() const { return m_all_time_stats; }
    const saved_stats& multi_stats() const { return m_multi_stats; }
    // The player file through the binary encoding of the same sections
    // instead of JSON; the game itself writes none (tests and tools do).
    void set_binary_player_files(bool binary) { m_binary_player_files = binary; }

    // The campaign-save version read last.
    int campaign_save_version() const { return csg_ver; }

private:
    // Player file sections.
    void plr_read_flags();
    void plr_read_info();
    void plr_read_stats(saved_stats& stats);
    void plr_read_stats_multi();
    void plr_read_stats_single();
    void plr_read_hud();
    void plr_read_variables();
    void plr_read_multiplayer();
    void plr_read_controls();
    void plr_read_settings();
    void plr_write_flags();
    void plr_write_info();
    void plr_write_stats(const saved_stats& stats);
    void plr_write_hud();
    void plr_write_variables();
    void plr_write_multiplayer();
    void plr_write_controls();
    void plr_write_settings();
    // Writes a text that the reader takes into a field of field_size bytes,
    // cut so that it fits there once encoded.
    void plr_write_field_text(const char* key, const char* text, std::size_t field_size);
    bool plr_read_sections(bool flags_and_info_only);

    // Campaign save sections.
    void csg_read_flags();
    void csg_read_info();
    void csg_read_missions();
    void csg_read_techroom();
    void csg_read_loadout();
    void csg_read_stats();
    void csg_read_redalert();
    void csg_read_hud();
    void csg_read_variables();
    void csg_read_settings();
    void csg_read_controls();
    void csg_read_cutscenes();
    void csg_read_lastmissions();
    void csg_write_flags();
    void csg_write_info();
    void csg_write_missions();
    void csg_write_techroom();
    void csg_write_loadout();
    void csg_write_stats();
    void csg_write_redalert();
    void csg_write_hud();
    void csg_write_variables();
    void csg_write_settings();
    void csg_write_controls();
    void csg_write_cutscenes();
    void csg_write_lastmissions();
    void begin_section(int id);
    void end_section();
    // Reads a list count and checks that count entries of entry_bytes each
    // still fit in the file; throws a text (failing the load) when not.
    std::uint32_t csg_read_count(const char* what, std::size_t entry_bytes);
    int csg_class_index(const std::vector<name_index_entry>& list, int stored) const;

    cfile_stream* cfp = nullptr;
    std::unique_ptr<pilot::FileHandler> handler;
    QRT_string filename;
    player* p = nullptr;
    int version = 0;
    std::uint8_t csg_ver = 0;
    bool m_flags_read = false;
    bool m_info_read = false;
    std::vector<name_index_entry> ship_list;
    std::vector<name_index_entry> weapon_list;
    std::vector<name_index_entry> intel_list;
    std::vector<name_index_entry> medals_list;
    saved_stats m_all_time_stats;
    saved_stats m_multi_stats;
    int m_size_offset = 0;
    // End of the campaign-save section being read; -1 without a read limit.
    int m_section_end = -1;
    bool m_binary_player_files = false;
};

// The one reader and writer of the current pilot's files.
extern PilotSaveFile Pilot_file;

// Player files and campaign saves.
constexpr std::uint32_t PLR_FILE_ID = 0x5F524C50; // "PLR_"
constexpr std::uint8_t PLR_VERSION = 2;
constexpr std::uint32_t CSG_FILE_ID = 0x5F475343; // "CSG_"
constexpr std::uint8_t CSG_VERSION = 5;

// Whether a callsign or campaign name can make up a file name of the players'
// folder (no folder separator or drive mark); logs the refusal otherwise.
bool pilotfile_name_is_plain(const char* name, const char* what);

// Installs the pilot files into the lower modules that save and reset them
// (the campaign progress, the player records). Called once at start-up.
void pilotfile_init();
