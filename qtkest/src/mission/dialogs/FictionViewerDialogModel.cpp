/*
 * Edits the first fiction viewer stage and the fiction music through a working copy that reaches
 * the mission only in commit. Music has two numberings: the mission holds an index with -1 for
 * none, the model holds that index plus 1, and the shift is made on loading, comparing and
 * storing. Commit checks the edited names first, then works out whether anything will change, and
 * only then writes. The story file decides the outcome: without one the stage and the music go,
 * with one a missing stage is made.
 */
#include "mission/dialogs/FictionViewerDialogModel.h"

#include "mission/Editor.h"
#include "mission/dialogs/reference_names.h"
#include "mission/util.h"

#include "cfile/cfile.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/pstypes.h"
#include "mission/fictionviewer.h"
#include "sexp/sexp.h"

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// The stage's fields hold 31 bytes and the terminator.
constexpr int MAX_STAGE_NAME_LENGTH = MAX_FILENAME_LEN - 1;

// Also the highest valid music choice, since the choices are numbered from 1 with 0 for none.
int spooled_music_count()
{
    return Num_music_files;
}

} // namespace

FictionViewerDialogModel::FictionViewerDialogModel(QObject* parent, EditorViewport* viewport)
    : AbstractDialogModel(parent, viewport)
{
    initializeData();
}

void FictionViewerDialogModel::initializeData()
{
    // The mission is left as it is: a stage made here would stay behind when
    // the dialog is cancelled, and be saved with an empty story file.
    m_musicOptions.clear();
    m_musicOptions.emplace_back("None", 0);
    for (int i = 0; i < spooled_music_count(); ++i) {
        // The id is one above the index, keeping 0 free for "None": the entry at index 4 is
        // offered as 5.
        m_musicOptions.emplace_back(Spooled_music[static_cast<std::size_t>(i)].name, i + 1);
    }

    if (Fiction_viewer_stages.empty()) {
        m_storyFile.clear();
        m_fontFile.clear();
        m_voiceFile.clear();
    } else {
        const fiction_viewer_stage& stage = Fiction_viewer_stages.front();
        m_storyFile = stage.story_file;
        m_fontFile = stage.font_file;
        m_voiceFile = stage.voice_file;
    }
    // No music, -1, becomes choice 0.
    m_fictionMusic = Mission_music[SCORE_FICTION_VIEWER] + 1;

    m_maxStoryFileLength = MAX_STAGE_NAME_LENGTH;
    m_maxFontFileLength = MAX_STAGE_NAME_LENGTH;
    m_maxVoiceFileLength = MAX_STAGE_NAME_LENGTH;

    // Emitted last, so that a listener reading the getters finds every value already refreshed.
    emit modelChanged();
}

void FictionViewerDialogModel::setStoryFile(const std::string& storyFile)
{
    updateString(m_storyFile, storyFile);
}

void FictionViewerDialogModel::setFontFile(const std::string& fontFile)
{
    updateString(m_fontFile, fontFile);
}

void FictionViewerDialogModel::setVoiceFile(const std::string& voiceFile)
{
    updateString(m_voiceFile, voiceFile);
}

void FictionViewerDialogModel::setFictionMusic(int fictionMusic)
{
    // Commit stores this value less 1, so the range keeps the mission's index between -1 and the
    // last spooled entry.
    Assertion(fictionMusic >= 0, "fictionMusic >= 0");
    Assertion(fictionMusic <= spooled_music_count(), "fictionMusic <= Num_music_files");
    updateValue(m_fictionMusic, fictionMusic);
}

bool FictionViewerDialogModel::hasMultipleStages() const
{
    // Later stages are not edited here, but one moves to the front when a commit removes the
    // first.
    return Fiction_viewer_stages.size() > 1;
}

bool FictionViewerDialogModel::hasPendingChanges() const
{
    // Without a stage, against empty names: the mission has no story.
    static const fiction_viewer_stage no_stage;
    const fiction_viewer_stage& stage = Fiction_viewer_stages.empty() ? no_stage : Fiction_viewer_stages.front();
    return m_storyFile != stage.story_file || m_fontFile != stage.font_file ||
           m_voiceFile != stage.voice_file || m_fictionMusic != Mission_music[SCORE_FICTION_VIEWER] + 1;
}

bool FictionViewerDialogModel::commit()
{
    // A typed name the mission file would not give back, or one longer than
    // the stage keeps, is refused here rather than changed on the way.
    static const fiction_viewer_stage no_stage;
    const fiction_viewer_stage& held = Fiction_viewer_stages.empty() ? no_stage : Fiction_viewer_stages.front();
    // The entries refer to the working strings and to the stage's own arrays without copying them,
    // so the stage list must not change while the loop runs.
    const struct {
        const char* label;
        const std::string& typed;
        const char* held;
    } names[] = {{"story file", m_storyFile, held.story_file}, {"font file", m_fontFile, held.font_file},
        {"voice file", m_voiceFile, held.voice_file}};
    for (const auto& name : names) {
        // A name left as loaded skips the checks, so a mission that already holds an unusual name
        // can still be committed after other edits.
        if (name.typed == name.held) {
            continue;
        }
        std::string problem = name_file_problem(name.typed);
        // size() counts bytes, not characters: 20 characters of two bytes each make 40 and are
        // refused.
        if (problem.empty() && name.typed.size() > static_cast<std::size_t>(MAX_STAGE_NAME_LENGTH)) {
            problem = "more than " + std::to_string(MAX_STAGE_NAME_LENGTH) + " bytes";
        }
        if (!problem.empty()) {
            showButtonDialog(DialogType::Error, "Invalid File Name",
                std::string("The ") + name.label + " name \"" + name.typed + "\" may not hold " + problem +
                    ", which a mission file cannot keep in a file name.",
                MessageButtons({MessageButton::Ok}));
            return false;
        }
    }

    // Worked out before the writes below, which would make the two sides equal. With no story file
    // only the removal counts: in a mission with neither stage nor music, a typed font name or a
    // chosen track is dropped and nothing is marked as changed.
    const bool changed = m_storyFile.empty()
                             ? !Fiction_viewer_stages.empty() || Mission_music[SCORE_FICTION_VIEWER] != -1
                             : hasPendingChanges();
    if (m_storyFile.empty()) {
        // Only the first stage is taken out; any others stay in their order.
        if (!Fiction_viewer_stages.empty()) {
            Fiction_viewer_stages.erase(Fiction_viewer_stages.begin());
        }
        Mission_music[SCORE_FICTION_VIEWER] = -1;
    } else {
        if (Fiction_viewer_stages.empty()) {
            // The new stage gets its formula here and its names below, through the same path as an
            // existing stage.
            fiction_viewer_stage stage;
            stage.formula = Locked_sexp_true;
            Fiction_viewer_stages.push_back(stage);
        }
        // Cut on a character boundary: a name of 31 characters can take more
        // than the field's 31 bytes.
        fiction_viewer_stage& stage = Fiction_viewer_stages.front();
        copy_utf8_field(stage.story_file, sizeof(stage.story_file), m_storyFile);
        copy_utf8_field(stage.font_file, sizeof(stage.font_file), m_fontFile);
        copy_utf8_field(stage.voice_file, sizeof(stage.voice_file), m_voiceFile);
        // Undoes the shift made on loading: choice 0 stores -1, choice 5 stores index 4.
        Mission_music[SCORE_FICTION_VIEWER] = m_fictionMusic - 1;
    }
    if (changed) {
        emit _editor->missionChanged();
    }
    return true;
}

void FictionViewerDialogModel::discard() {}

} // namespace dialogs
} // namespace kest
} // namespace mvo
