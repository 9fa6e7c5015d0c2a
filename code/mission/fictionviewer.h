// The story texts a mission may show before its briefing: the stages the
// mission reader collects, the stage chosen to be shown, and its loaded text
// and voice. Main thread only.
#pragma once

#include "cfile/cfile.h"

#include <vector>

struct fiction_viewer_stage {
    char story_file[MAX_FILENAME_LEN] = {}; // never empty in the list
    char font_file[MAX_FILENAME_LEN] = {};
    char voice_file[MAX_FILENAME_LEN] = {};
    char ui_layout[NAME_LENGTH] = {};
    // The 640 and the 1024 interface.
    char backgrounds[2][MAX_FILENAME_LEN] = {};
    int formula = -1; // s-expression node: the stage is shown when true
};

extern std::vector<fiction_viewer_stage> Fiction_viewer_stages;
// The stage chosen to be shown, -1 none.
extern int Fiction_viewer_active_stage;
// The loaded story text (owned) or null.
extern char* Fiction_viewer_text;
// The audio stream of the loaded stage's voice, -1 none.
extern int Fiction_viewer_voice;
// The first line of the text shown.
extern int Fiction_viewer_scroll_offset;

// Index of the interface layout of that name (without regard to case):
// 0 "MV2", 1 "TRV"; -1 none.
int fiction_viewer_ui_index(const char* ui_name);
// Frees the text, closes the voice, empties the stage list and forgets the
// chosen stage.
void fiction_viewer_clear();
// Loads the stage's story text and opens its voice. A text still loaded is
// never replaced.
void fiction_viewer_load_stage(int stage);
// In the editor: whether a stage was read; otherwise whether a text is loaded.
bool fiction_viewer_has_content();
