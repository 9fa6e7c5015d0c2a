// Tech room data: the intelligence entries read from "species.tbl", their
// lookup by name, the reset of what the tech room shows to its defaults, and
// the state of the tech room screen's lists (the screen itself is not part of
// this program). Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "graphics/generic/generic.h"

#include <vector>

// intel_entry::flags
constexpr int IIF_IN_TECH_DATABASE = 1 << 0;         // shown in the tech room now
constexpr int IIF_DEFAULT_IN_TECH_DATABASE = 1 << 1; // shown by default

struct intel_entry {
    char name[NAME_LENGTH] = {};
    QRT_string description;
    char anim_filename[NAME_LENGTH] = {};
    int flags = 0;
};

// In file order; names are unique without regard to case.
extern std::vector<intel_entry> Intel_entries;
// Set once "species.tbl" was read without a parse failure.
extern bool Intel_entries_loaded;

// Reads the intelligence entries of "species.tbl" unless they are loaded.
void intel_table_read();

// Index of the entry of that name (without regard to case); -1 none or for a
// null name.
int intel_entry_lookup(const char* name);

// Puts what the tech room shows back to its defaults: every ship class (in
// single and network games), weapon class and intelligence entry is shown
// exactly when it is shown by default.
void tech_database_reset_defaults();

// ---- The tech room screen's lists ----

// The lines a selected entry's description is split into.
constexpr int MAX_TEXT_LINES = 150;

// One entry of a tech room list: its animation and its still picture.
struct tech_list_entry {
    generic_animation animation;
    int bitmap = -1; // -1 none
};

// The weapon tab's and the intelligence tab's entries.
extern std::vector<tech_list_entry> Tech_weapon_list;
extern std::vector<tech_list_entry> Tech_intel_list;
// The list of the tab shown (not owned); null while no tab is shown.
extern std::vector<tech_list_entry>* Current_list;
// The selected position in Current_list and the selected entry's index; -1
// while nothing is selected.
extern int Cur_entry;
extern int Cur_entry_index;
// The selected entry's description: Text_size lines shown from line
// Text_offset, line i starting at Text_lines[i] (inside the wrapped text,
// which the caller keeps) with Text_line_size[i] bytes.
extern const char* Text_lines[MAX_TEXT_LINES];
extern int Text_line_size[MAX_TEXT_LINES];
extern int Text_size;
extern int Text_offset;
// The first entry of Current_list shown, 0 at the top.
extern int List_offset;

// Gives back the animation and the picture of every entry of both lists.
void techroom_unload_animations();
// techroom_unload_animations, then: with no entry in Current_list nothing is
// selected and the description is empty; otherwise the selection stays.
void techroom_close_lists();
// Splits the description into lines no wider than width in the current font,
// at most MAX_TEXT_LINES (the rest is not shown), shown from the first line;
// a null text leaves no line.
void techroom_wrap_description(const char* text, int width);
// Move the list by one entry: interface sound 9 when it moved, 10 when it
// could not (the last entry already shows, or the first).
void techroom_list_scroll_down();
void techroom_list_scroll_up();
