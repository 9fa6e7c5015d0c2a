// Helpers of the fiction viewer tests, on the model and on the dialog: a
// story stage, and the music list with the fiction viewer's score saved and
// put back around a test.
#pragma once

#include "gamesnd/eventmusic.h"
#include "mission/fictionviewer.h"
#include "sexp/sexp.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace editor_test {

// A story stage shown always, with the given story, font and voice files.
inline fiction_viewer_stage make_stage(const char* story, const char* font = "", const char* voice = "")
{
    fiction_viewer_stage stage;
    std::strcpy(stage.story_file, story);
    std::strcpy(stage.font_file, font);
    std::strcpy(stage.voice_file, voice);
    stage.formula = Locked_sexp_true;
    return stage;
}

// The music list and the fiction viewer's score, saved; while it lives the
// list holds three valid pieces, "Calm", "Tense" and "Dark". Put back when
// it goes.
class SavedFictionMusic {
public:
    SavedFictionMusic()
    {
        Num_music_files = 0;
        for (const char* name : {"Calm", "Tense", "Dark"}) {
            menu_music entry;
            entry.flags = EMF_VALID;
            std::strcpy(entry.name, name);
            Spooled_music[Num_music_files++] = entry;
        }
    }
    ~SavedFictionMusic()
    {
        std::copy(m_music.begin(), m_music.end(), std::begin(Spooled_music));
        Num_music_files = m_count;
        Mission_music[SCORE_FICTION_VIEWER] = m_score;
    }
    SavedFictionMusic(const SavedFictionMusic&) = delete;
    SavedFictionMusic& operator=(const SavedFictionMusic&) = delete;

private:
    const std::vector<menu_music> m_music{std::begin(Spooled_music), std::end(Spooled_music)};
    const int m_count = Num_music_files;
    const int m_score = Mission_music[SCORE_FICTION_VIEWER];
};

} // namespace editor_test
