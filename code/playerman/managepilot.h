// Pilot management: the defaults of a new pilot, the pilot and squad image
// lists with the random choice among them, squad images and names, the
// campaign a new pilot starts, the callsign as the interface shows it, the
// names the player file keeps found again, and the deletion of a pilot's
// files from the players folder. Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "playerman/player.h"

#include <cstddef>
#include <string>
#include <vector>

// The image lists hold at most this many names of up to 31 characters.
constexpr int MAX_PILOT_IMAGES = 64;

// The pilot pictures ("data\players\images") and the squad pictures
// ("data\players\squads"): names of "*.pcx" files without extension, sorted
// without regard to case; rebuilt on request and kept until the next one.
extern char Pilot_images_arr[MAX_PILOT_IMAGES][MAX_FILENAME_LEN];
extern int Num_pilot_images;
extern char Pilot_squad_images_arr[MAX_PILOT_IMAGES][MAX_FILENAME_LEN];
extern int Num_pilot_squad_images;

void pilot_image_list_refresh();
void squad_image_list_refresh();

// A random pilot picture ("" when there is none).
void pilot_assign_random_image(player* p);
// A random squad picture for network games and then for single-player games;
// nothing for a null record.
void pilot_assign_random_squad_image(player* p);
// Sets the squad picture of network games (multi) or of single-player games
// and loads it into a bitmap of its own (-1 in insignia_texture when there is
// no name or it does not load); nothing for a null record.
void pilot_set_squad_image(player* p, const char* filename, bool multi);
// Sets the local pilot's squad name for the current game mode; nothing
// without a local pilot.
void pilot_set_squad_name(const char* name);

// Gives the local pilot the defaults of a new pilot: with reset a brand-new
// pilot, without it a copy of another pilot that keeps its picture, controls
// and settings.
void pilot_init_defaults(bool reset);

// Fills current_campaign: the game settings' default campaign when it is a
// single-player campaign, else the first single-player campaign by name, or
// "<none>".
void pilot_pick_start_campaign(player* p);
// The campaign file list's filter of pilot_pick_start_campaign: 1 keeps a
// single-player campaign whose header reads (remembering its name), 0 drops
// the file.
int campaign_list_filter_single(const char* filename);

// Cuts the callsign to 80 pixels of the first font (at most 26 characters,
// ending in "...") into callsign_fitted; returns and stores its width (16
// without a font).
int pilot_update_callsign_fitted(player* p);

// Deletes the pilot's files from the players folder: the pilot file
// (callsign + ".json"), an old pilot file (".plr") and the campaign saves
// (callsign + "." + campaign + ".csg"). A folder or extension on the callsign
// is dropped first. False when the pilot file could not be deleted; the
// campaign saves are then left alone.
bool pilot_file_delete(const char* callsign);

// The player file keeps its texts as UTF-8, a text of other bytes read as
// ISO-8859-1 (text_as_utf8), and most of them in fields of a fixed size, cut
// to fit: a name comes back other than it was written, 8-bit text as UTF-8
// and a name cut. Every lookup of a name the file kept compares in the form
// the file keeps it in, through pilot_kept_name_match.

// The field size of a text the file keeps whole.
constexpr std::size_t PILOT_KEPT_WHOLE = 0;

// What the file writes of a text for a field of field_size bytes with the
// terminator (PILOT_KEPT_WHOLE: the whole text): its start, cut between two
// characters so that its UTF-8 form fits the field as well.
std::string pilot_fitted_text(const char* text, std::size_t field_size);
// The form the file gives that text back in: fitted, as UTF-8.
std::string pilot_kept_form(const char* text, std::size_t field_size);

// How a name is one the file kept in a field of field_size bytes: both in
// their kept forms, the same (exact) or the same ASCII case aside.
enum class pilot_kept_match { none, case_aside, exact };
pilot_kept_match pilot_kept_name_match(const char* name, const char* kept, std::size_t field_size);
// The name that a kept name names among names: the first kept exactly alike,
// else the first alike ASCII case aside, so that names that differ only by
// case each find their own; -1 for none.
int pilot_find_kept_name(const std::vector<std::string>& names, const char* kept, std::size_t field_size);

// Turns a file name the player file kept (no folder; name holds size bytes,
// the field it was kept in) into the name of the file it names: unchanged
// when exists() finds a file of the name; else the name of a file of the path
// type with one of the extensions, with or without the extension, that the
// file keeps alike (pilot_find_kept_name), which fits the field; else its one
// 8-bit form of the same stored form (text_latin1_alike) when exists() finds
// that; unchanged when none is found. exists() is given the whole name,
// whatever dots it holds.
void pilot_find_kept_file_name(char* name, std::size_t size, bool (*exists)(const std::string& file), int path_type,
    const char* const* extensions, std::size_t extension_count);
// The same for a picture of the path type's folder, found as bm_load finds
// it (an extension on the name is dropped).
void pilot_find_kept_picture(char* name, std::size_t size, int path_type);
