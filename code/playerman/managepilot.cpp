/*
 * Gives a pilot record its starting values, deletes a pilot's files, and matches names read back
 * from a pilot file with the names they came from. The two picture lists must be refreshed before
 * pilot_init_defaults runs with reset, because the random picks draw from them and give empty
 * names while they are empty. Its last step chooses a start campaign, for which a listing filter
 * and pilot_pick_start_campaign share two file-level vectors. The name matching is layered: a text
 * is cut to its field, turned into UTF-8, compared, and then searched for in a list or among
 * files.
 */
#include "playerman/managepilot.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "gamesnd/eventmusic.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "hud/hudconfig.h"
#include "io/controlsconfig.h"
#include "io/joy.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "mission/missioncampaign.h"
#include "missionui/loadout.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "playerman/pilotfile.h"
#include "cutscene/cutscenes.h"
#include "sound/sound.h"
#include "systemvars/systemvars.h"
#include "utils/unicode.h"

#include <utf8.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Entries from Num_pilot_images on are not part of the list and may hold leftovers of an earlier
// refresh, so readers must stay below the count. The squad list works the same way.
char Pilot_images_arr[MAX_PILOT_IMAGES][MAX_FILENAME_LEN];
int Num_pilot_images = 0;
char Pilot_squad_images_arr[MAX_PILOT_IMAGES][MAX_FILENAME_LEN];
int Num_pilot_squad_images = 0;

namespace {

constexpr int Max_start_campaigns = 128;
constexpr int Callsign_fit_width = 80;

// The campaign names campaign_list_filter_single keeps, in listing order.
std::vector<std::string> Start_campaign_names;
// Runs parallel to Start_campaign_names, without extensions, and serves to spot duplicates during
// one listing. Both vectors are emptied before and after that listing.
std::vector<std::string> Start_campaign_files;

// Sorts by way of string copies, since the slots are plain char arrays that cannot be assigned to
// each other. The order ignores case, and the return value is the number of slots in use.
int image_list_refresh(char (*slots)[MAX_FILENAME_LEN], int path_type)
{
    const int count = cfile_list_into_slots(slots, nullptr, path_type, "*.pcx");
    std::vector<std::string> names(slots, slots + count);
    std::sort(names.begin(), names.end(),
        [](const std::string& a, const std::string& b) { return stricmp_ascii(a.c_str(), b.c_str()) < 0; });
    for (int i = 0; i < count; ++i) {
        std::strncpy(slots[i], names[static_cast<std::size_t>(i)].c_str(), MAX_FILENAME_LEN - 1);
        // strncpy writes no terminator when the name fills all the bytes it may copy.
        slots[i][MAX_FILENAME_LEN - 1] = '\0';
    }
    return count;
}

// The squad name of a new pilot.
const char* unassigned_squad()
{
    return XSTR("Unassigned", 1255);
}

} // namespace

void pilot_image_list_refresh()
{
    Num_pilot_images = image_list_refresh(Pilot_images_arr, CF_TYPE_PLAYER_IMAGES);
}

void squad_image_list_refresh()
{
    Num_pilot_squad_images = image_list_refresh(Pilot_squad_images_arr, CF_TYPE_SQUAD_IMAGES);
}

// Leaves an empty file name when the picture list is empty, which also keeps the modulo below from
// dividing by zero. With 5 pictures, a random value of 17 picks index 2.
void pilot_assign_random_image(player* p)
{
    if (p == nullptr) {
        return;
    }
    if (Num_pilot_images <= 0) {
        p->image_filename[0] = '\0';
        return;
    }
    const int random_index = random_int31() % Num_pilot_images;
    Assertion((random_index >= 0) && (random_index < Num_pilot_images),
        "(random_index >= 0) && (random_index < Num_pilot_images)");
    safe_string_copy(LOCATION, p->image_filename, sizeof(p->image_filename), Pilot_images_arr[random_index]);
}

// Gives the single-player and multiplayer fields the same picture. With an empty list both names
// become empty and the pilot ends up with no insignia texture.
void pilot_assign_random_squad_image(player* p)
{
    if (p == nullptr) {
        return;
    }
    const char* name = "";
    if (Num_pilot_squad_images > 0) {
        const int random_index = random_int31() % Num_pilot_squad_images;
        Assertion((random_index >= 0) && (random_index < Num_pilot_squad_images),
            "(random_index >= 0) && (random_index < Num_pilot_squad_images)");
        name = Pilot_squad_images_arr[random_index];
    }
    // The single-player picture is the one left loaded.
    pilot_set_squad_image(p, name, true);
    pilot_set_squad_image(p, name, false);
}

// Stores the name in the field for the chosen mode and swaps the one texture both modes share. A
// null or empty name clears the insignia. If loading fails, the name stays stored while
// insignia_texture remains -1, so a filled name does not prove that a texture exists.
void pilot_set_squad_image(player* p, const char* filename, bool multi)
{
    if (p == nullptr) {
        return;
    }
    if (p->insignia_texture > 0) {
        bm_release(p->insignia_texture);
    }
    p->insignia_texture = -1;

    char* field = multi ? p->m_squad_filename : p->s_squad_filename;
    safe_string_copy(LOCATION, field, PLAYER_FILENAME_LEN, filename != nullptr ? filename : "");
    if (field[0] == '\0') {
        return;
    }
    // A bitmap of its own even when the file is loaded already, paged in at
    // once.
    const int handle = bm_load_duplicate(field);
    if (handle < 0) {
        return;
    }
    p->insignia_texture = handle;
    // Locking is done only for its effect of bringing the pixels in, so the lock is given back at
    // once. A failed lock has nothing to release, and the handle is kept either way.
    if (bm_lock(handle, 16, BMP_TEX_XPARENT) != nullptr) {
        bm_release_lock(handle);
    }
}

// Writes only the field of the current game mode, in the record Player points to; null clears the
// name.
void pilot_set_squad_name(const char* name)
{
    if (Player == nullptr) {
        return;
    }
    char* field = (Game_mode & GM_MULTIPLAYER) ? Player->m_squad_name : Player->s_squad_name;
    safe_string_copy(LOCATION, field, PLAYER_FILENAME_LEN, name != nullptr ? name : "");
}

// With reset the player's settings, such as controls, detail level and volumes, go back to
// defaults too. Without it those stay, but squad names and pictures, statistics, multiplayer
// options and the start campaign are still set anew.
void pilot_init_defaults(bool reset)
{
    if (Player == nullptr) {
        return;
    }
    player* p = Player;

    if (reset) {
        hud_config_set_defaults();
        control_config_reset_defaults();

        p->flags |= PLAYER_FLAGS_AUTO_TARGETING;
        p->save_flags |= PLAYER_FLAGS_AUTO_TARGETING;
        p->auto_advance = 1;

        detail_level_set(Default_detail_level);
        log_printf("Setting detail level to %d because of new pilot\n", Default_detail_level);

        Game_skill_level = 0;

        Use_mouse_to_fly = true;
        Mouse_sensitivity = 4;
        // The joystick values are left alone while the in-game options are in use; the mouse
        // values above are set in both cases.
        if (!Using_in_game_options) {
            Joy_sensitivity = 9;
            Joy_dead_zone_size = 10;
        }

        snd_set_effects_volume(1.0f);
        event_music_apply_volume(0.5f);
        snd_set_voice_volume(0.7f);

        p->persistent_variables.clear();
    }

    safe_string_copy(LOCATION, p->s_squad_name, sizeof(p->s_squad_name), unassigned_squad());
    safe_string_copy(LOCATION, p->m_squad_name, sizeof(p->m_squad_name), unassigned_squad());
    // These must be emptied before the random pick further down, or they would wipe its result.
    // Without reset they stay empty.
    p->s_squad_filename[0] = '\0';
    p->m_squad_filename[0] = '\0';

    p->flags &= ~PLAYER_FLAGS_IS_MULTI;
    Campaign.filename[0] = '\0';

    if (reset) {
        pilot_assign_random_image(p);
        // -1 stands for no texture, so the first pilot_set_squad_image call made below finds
        // nothing to release.
        p->insignia_texture = -1;
        pilot_assign_random_squad_image(p);
    }

    p->stats.clear();
    pilot_file_stats_reset();
    p->stats.score = 0;
    p->stats.rank = 0;

    p->tips = 1;
    lcl_current_language_name(p->language);

    Multi_options_g.protocol = NET_TCP;
    // A freshly constructed record supplies the defaults. Copying single fields from it, rather
    // than the whole record, keeps the callsign and everything set above.
    const player cleared;
    p->squad_set = cleared.squad_set;
    p->endgame_set = cleared.endgame_set;
    p->server_flags = cleared.server_flags;
    p->respawn = cleared.respawn;
    p->max_observers = cleared.max_observers;
    p->skill_level = cleared.skill_level;
    p->voice_qos = cleared.voice_qos;
    p->voice_token_wait = cleared.voice_token_wait;
    p->voice_record_time = cleared.voice_record_time;
    p->mission_time_limit = cleared.mission_time_limit;
    p->kill_limit = cleared.kill_limit;
    p->local_flags = cleared.local_flags;
    p->obj_update_level = cleared.obj_update_level;

    saved_loadout_clear();

    if (reset) {
        // The movies a pilot may watch start from the table's defaults.
        cutscenes_read_table();
    }

    pilot_pick_start_campaign(p);
}

// Returns 1 to keep a file and 0 to drop it, and records each kept file as a side effect. Only the
// last extension is removed, so "alpha.v2.mc2" is remembered as "alpha.v2". A file is recorded
// only after it proves to be a single-player campaign, so a rejected one does not block a later
// file of the same name.
int campaign_list_filter_single(const char* filename)
{
    if (filename == nullptr) {
        return 0;
    }
    std::string bare = filename;
    const std::size_t dot = bare.rfind('.');
    if (dot != std::string::npos) {
        bare.erase(dot);
    }
    // One campaign in several data folders is listed once.
    for (const std::string& kept : Start_campaign_files) {
        if (stricmp_ascii(kept.c_str(), bare.c_str()) == 0) {
            return 0;
        }
    }
    char name[NAME_LENGTH] = {};
    int type = -1;
    int max_players = 0;
    if (!campaign_read_info(filename, name, &type, &max_players) || type != CAMPAIGN_TYPE_SINGLE) {
        return 0;
    }
    Start_campaign_files.push_back(bare);
    Start_campaign_names.push_back(name);
    return 1;
}

void pilot_pick_start_campaign(player* p)
{
    if (p == nullptr) {
        return;
    }
    Start_campaign_names.clear();
    Start_campaign_files.clear();

    const std::string pattern = std::string("*") + ".mc2";
    if (!cfile_list_filter) {
        cfile_list_filter = [](const char* filename) { return campaign_list_filter_single(filename) != 0; };
    }
    char* listed[Max_start_campaigns] = {};
    const int count = cfile_list_into_array(Max_start_campaigns, listed, pattern.c_str());

    struct kept_campaign {
        std::string file;
        std::string name;
    };
    std::vector<kept_campaign> kept;
    for (int i = 0; i < count; ++i) {
        // Pairing by index relies on the filter having recorded one name for each listed file, in
        // the same order. If the assertion lets execution go on, a missing name becomes an empty
        // string.
        Assertion(static_cast<std::size_t>(i) < Start_campaign_names.size(), "Campaign name missing");
        const std::string name =
            static_cast<std::size_t>(i) < Start_campaign_names.size() ? Start_campaign_names[static_cast<std::size_t>(i)] : "";
        kept.push_back({listed[i], name});
        // The listing hands over allocated strings, so each is freed here, after its text has been
        // copied into kept.
        std::free(listed[i]);
    }
    Start_campaign_names.clear();
    Start_campaign_files.clear();

    for (const kept_campaign& campaign : kept) {
        if (stricmp_ascii(campaign.file.c_str(), Default_campaign_file_name) == 0) {
            safe_string_copy(LOCATION, p->current_campaign, sizeof(p->current_campaign), campaign.file.c_str());
            return;
        }
    }

    const int n = static_cast<int>(kept.size());
    // A shell sort: 10 campaigns are passed over with gaps 5, 2 and 1, and the last pass is a
    // plain insertion sort that settles the order. With fewer than two entries the gap starts at 0
    // and nothing runs.
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < n; ++i) {
            for (int j = i - gap; j >= 0; j -= gap) {
                if (campaign_name_compare(kept[static_cast<std::size_t>(j)].name.c_str(),
                        kept[static_cast<std::size_t>(j + gap)].name.c_str()) <= 0) {
                    break;
                }
                std::swap(kept[static_cast<std::size_t>(j)], kept[static_cast<std::size_t>(j + gap)]);
            }
        }
    }
    safe_string_copy(LOCATION, p->current_campaign, sizeof(p->current_campaign),
        kept.empty() ? "<none>" : kept.front().file.c_str());
}

// Shortens a copy, so the callsign itself stays whole, and returns the fitted width, or 0 for a
// null record.
int pilot_update_callsign_fitted(player* p)
{
    if (p == nullptr) {
        return 0;
    }
    safe_string_copy(LOCATION, p->callsign_fitted, sizeof(p->callsign_fitted), p->callsign);
    Assertion(font::FontManager::fontCount() > 0, "Invalid font index %d given!", 0);
    // The width depends on the current font, so font 0 is selected before measuring. It is still
    // the current font on return.
    if (font::FontManager::fontCount() > 0) {
        font::FontManager::setCurrentFontByIndex(0);
    }
    // Room for 26 characters: the cut leaves three for "...".
    p->callsign_fitted_width = font_truncate_to_width(p->callsign_fitted, CALLSIGN_LEN - 1, Callsign_fit_width);
    return p->callsign_fitted_width;
}

// Returns true only if the .json file was deleted. The result for the .plr file is ignored, and
// the campaign saves go last, so they survive when the .json deletion fails.
bool pilot_file_delete(const char* callsign)
{
    if (callsign == nullptr) {
        return false;
    }
    // The base name: no folder, no extension. The names are built in strings
    // that hold any callsign the record allows.
    std::string base = callsign;
    // The folder has to go before the extension: searching for the dot first would turn
    // "my.dir/Ace" into "my".
    const std::size_t slash = base.find_last_of("/\\:");
    if (slash != std::string::npos) {
        base.erase(0, slash + 1);
    }
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) {
        base.erase(dot);
    }
    // No pilot has a longer callsign, and the file layer's paths would not
    // hold one much longer.
    if (base.empty() || base.size() >= static_cast<std::size_t>(CALLSIGN_LEN)) {
        return false;
    }

    cfile_delete((base + ".plr").c_str(), CF_TYPE_PLAYERS, CF_LOCATION_PILOT_FILES);
    if (!cfile_delete((base + ".json").c_str(), CF_TYPE_PLAYERS, CF_LOCATION_PILOT_FILES)) {
        return false;
    }
    campaign_delete_all_saves(base.c_str());
    return true;
}

// Cuts text to what a field of field_size bytes, terminator included, can hold once the text is
// UTF-8. Text that is not valid UTF-8 is returned cut but not converted. Unless PILOT_KEPT_WHOLE
// is passed, field_size must be at least 1, as the unsigned subtraction below would wrap.
std::string pilot_fitted_text(const char* text, std::size_t field_size)
{
    std::string value = text != nullptr ? text : "";
    if (field_size == PILOT_KEPT_WHOLE) {
        return value;
    }
    const std::size_t room = field_size - 1;
    if (utf8::is_valid(value.begin(), value.end())) {
        unicode::truncate_to_bytes(value, room);
        return value;
    }
    // Read as ISO-8859-1, each byte above 0x7F takes two.
    std::size_t encoded = 0;
    std::size_t kept = 0;
    // For a field of 5 bytes the room is 4: the bytes 'a', 'b', 0xE9, 0xE9 count 1, 1, 2 and 2, so
    // the first three are kept and the last is dropped.
    for (; kept < value.size(); ++kept) {
        const std::size_t width = static_cast<unsigned char>(value[kept]) < 0x80 ? 1 : 2;
        if (encoded + width > room) {
            break;
        }
        encoded += width;
    }
    value.resize(kept);
    return value;
}

// Cutting comes first because it already allows for the growth in conversion; cutting the UTF-8
// result by bytes could split a character.
std::string pilot_kept_form(const char* text, std::size_t field_size)
{
    return text_as_utf8(pilot_fitted_text(text, field_size));
}

// Puts both names through the same cut and conversion, so a long name equals its shortened copy:
// with a field of 5 bytes, "Alphabet" and "Alph" match exactly. Names that differ only past the
// cut cannot be told apart.
pilot_kept_match pilot_kept_name_match(const char* name, const char* kept, std::size_t field_size)
{
    if (name == nullptr || kept == nullptr) {
        return pilot_kept_match::none;
    }
    // A name the file gave back is in its kept form already.
    const std::string a = pilot_kept_form(name, field_size);
    const std::string b = pilot_kept_form(kept, field_size);
    if (a == b) {
        return pilot_kept_match::exact;
    }
    return stricmp_ascii(a.c_str(), b.c_str()) == 0 ? pilot_kept_match::case_aside : pilot_kept_match::none;
}

// Returns an index into names, or -1. An exact match wins even after an earlier match by case: in
// {"ALPHA", "Alpha"}, "Alpha" gives 1, while "alpha" gives 0, the first of the two.
int pilot_find_kept_name(const std::vector<std::string>& names, const char* kept, std::size_t field_size)
{
    int case_aside = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const pilot_kept_match match = pilot_kept_name_match(names[i].c_str(), kept, field_size);
        if (match == pilot_kept_match::exact) {
            return static_cast<int>(i);
        }
        if (match == pilot_kept_match::case_aside && case_aside < 0) {
            case_aside = static_cast<int>(i);
        }
    }
    return case_aside;
}

// Rewrites name in place, and leaves it as it was if no step finds a file. A name that exists as
// it stands is settled first, so it is never exchanged for a similar one.
void pilot_find_kept_file_name(char* name, std::size_t size, bool (*exists)(const std::string& file), int path_type,
    const char* const* extensions, std::size_t extension_count)
{
    if (name == nullptr || size == 0 || name[0] == '\0' || exists == nullptr) {
        return;
    }
    if (exists(name)) {
        return;
    }
    // A name the file cut, or gave back as UTF-8: the file whose name it
    // keeps alike. Only a name that fits the field can have been kept there.
    std::vector<std::string> candidates;
    for (std::size_t e = 0; extensions != nullptr && e < extension_count; ++e) {
        std::vector<std::string> files;
        cf_get_file_list(files, path_type, (std::string("*") + extensions[e]).c_str());
        for (const std::string& file : files) {
            // The kept name may or may not carry its extension, so both spellings are candidates.
            // Earlier extensions come first in the list and win between equal matches.
            for (const std::string& candidate : {file, file + extensions[e]}) {
                if (candidate.size() < size) {
                    candidates.push_back(candidate);
                }
            }
        }
    }
    const int found = pilot_find_kept_name(candidates, name, size);
    if (found >= 0) {
        std::snprintf(name, size, "%s", candidates[static_cast<std::size_t>(found)].c_str());
        return;
    }
    std::string latin1;
    if (!text_latin1_alike(name, latin1) || !exists(latin1)) {
        return;
    }
    // Shorter than the kept name: each of its characters above U+007F took
    // two bytes there.
    std::snprintf(name, size, "%s", latin1.c_str());
}

void pilot_find_kept_picture(char* name, std::size_t size, int path_type)
{
    // The lambda must stay without captures, since the parameter is a plain function pointer.
    pilot_find_kept_file_name(name, size, [](const std::string& file) { return bm_file_exists(file.c_str()); },
        path_type, bm_ext_list, BM_NUM_TYPES);
}
