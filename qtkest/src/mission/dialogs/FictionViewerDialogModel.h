// The model of the fiction viewer dialog: a working copy of the first story
// stage's text, font and voice file names and of the mission's fiction viewer
// music, written back only by commit. A mission without story has no stage;
// the working copy then starts empty and a stage is made only when a story
// file is committed. Main thread only.
#pragma once

#include "mission/dialogs/AbstractDialogModel.h"

#include <string>
#include <utility>
#include <vector>

namespace mvo {
namespace kest {
namespace dialogs {

class FictionViewerDialogModel : public AbstractDialogModel {
    Q_OBJECT

public:
    // (name, id): "None" is 0, the spooled music entries 1, 2, ... in order.
    using MusicOption = std::pair<std::string, int>;

    // Copies the mission at once (initializeData).
    FictionViewerDialogModel(QObject* parent, EditorViewport* viewport);

    // Builds the music choices, copies the first stage (empty names without
    // one) and the music, and emits modelChanged.
    void initializeData();

    const std::string& getStoryFile() const { return m_storyFile; }
    const std::string& getFontFile() const { return m_fontFile; }
    const std::string& getVoiceFile() const { return m_voiceFile; }
    // 0 for no music, else the spooled music index plus 1.
    int getFictionMusic() const { return m_fictionMusic; }
    const std::vector<MusicOption>& getMusicOptions() const { return m_musicOptions; }
    // In characters; commit cuts a longer UTF-8 name to the stage's field.
    int getMaxStoryFileLength() const { return m_maxStoryFileLength; }
    int getMaxFontFileLength() const { return m_maxFontFileLength; }
    int getMaxVoiceFileLength() const { return m_maxVoiceFileLength; }

    // UTF-8 names; an equal one changes nothing.
    void setStoryFile(const std::string& storyFile);
    void setFontFile(const std::string& fontFile);
    void setVoiceFile(const std::string& voiceFile);
    // 0 to the number of spooled music entries (asserted).
    void setFictionMusic(int fictionMusic);

    // The mission holds more stages than the one edited here.
    bool hasMultipleStages() const;
    // Whether a name (exact bytes) or the music differs from the mission's
    // first stage and music; without a stage, from empty names.
    bool hasPendingChanges() const;

    // An empty story file removes the first stage (if any) and the music;
    // otherwise the names go into the first stage (made for a mission without
    // one, shown always) and the music is stored. An edited name that a
    // mission file cannot keep as typed (see name_file_problem) or that is
    // longer than 31 bytes is refused with a box, the mission unchanged.
    bool commit() override;
    void discard() override;

private:
    std::string m_storyFile;
    std::string m_fontFile;
    std::string m_voiceFile;
    int m_fictionMusic = 0;
    std::vector<MusicOption> m_musicOptions;
    int m_maxStoryFileLength = 0;
    int m_maxFontFileLength = 0;
    int m_maxVoiceFileLength = 0;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
