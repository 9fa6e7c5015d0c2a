// The model of the mission specs dialog: a working copy of the mission's
// header (title, designer, texts, game type, respawns, support ships, trails,
// flags, squadron reassignment, loading screens, AI profile, music and the
// sender of built-in command messages), written back only by commit.
// Main thread only.
#pragma once

#include "mission/dialogs/AbstractDialogModel.h"

#include "globalincs/flagset.h"
#include "mission/missionparse.h"

#include <string>

namespace mvo {
namespace kest {
namespace dialogs {

using MissionSpecFlags = flagset<Mission::Spec_Flags, 32>;

class MissionSpecDialogModel : public AbstractDialogModel {
public:
    // Copies the mission at once (initializeData).
    MissionSpecDialogModel(QObject* parent, EditorViewport* viewport);

    // Copies the mission's values again and emits modelChanged; the modified
    // flag stays as it is.
    void initializeData();

    const std::string& getMissionTitle() const { return m_title; }
    const std::string& getDesigner() const { return m_designer; }
    const std::string& getCreatedDate() const { return m_created; }
    const std::string& getModifiedDate() const { return m_modifiedDate; }
    const std::string& getDesignerNotes() const { return m_notes; }
    const std::string& getMissionDescription() const { return m_description; }
    // "<none>" when the mission reassigns no squadron.
    const std::string& getSquadronName() const { return m_squadronName; }
    const std::string& getSquadronLogo() const { return m_squadronLogo; }
    const std::string& getLowResLoadingScreen() const { return m_lowResScreen; }
    const std::string& getHighResLoadingScreen() const { return m_highResScreen; }
    // The index into the AI profile table; -1 when the mission's profile is
    // none of the table's.
    int getAIProfileIndex() const { return m_aiProfile; }
    // The soundtrack index plus one; 0 for none.
    int getEventMusic() const { return m_eventMusic; }
    const std::string& getSubstituteMusic() const { return m_substituteMusic; }
    int getCommandPersona() const { return m_commandPersona; }
    const std::string& getCommandSender() const { return m_commandSender; }
    bool getAllTeamsAtWar() const { return m_allTeamsAttack; }
    int getNumRespawns() const { return m_numRespawns; }
    int getMaxRespawnDelay() const { return m_maxRespawnDelay; }
    bool getDisallowSupport() const { return m_disallowSupport; }
    float getHullRepairCeiling() const { return m_hullRepairCeiling; }
    float getSubsystemRepairCeiling() const { return m_subsysRepairCeiling; }
    bool getTrailThresholdEnabled() const { return m_trailThresholdEnabled; }
    int getTrailThreshold() const { return m_trailThreshold; }
    const MissionSpecFlags& getMissionFlags() const { return m_flags; }
    int getMissionType() const { return m_gameType; }

    // Texts are UTF-8. The description keeps its first 512 bytes and the
    // notes their first 1024, cut on a character boundary.
    void setMissionTitle(const std::string& title);
    void setDesigner(const std::string& designer);
    void setDesignerNotes(const std::string& notes);
    void setMissionDescription(const std::string& description);
    void setSquadronName(const std::string& name);
    void setSquadronLogo(const std::string& logo);
    void setLowResLoadingScreen(const std::string& name);
    void setHighResLoadingScreen(const std::string& name);
    void setCommandSender(const std::string& sender);
    void setAIProfileIndex(int index);
    void setCommandPersona(int persona);
    void setNumRespawns(int respawns);
    void setMaxRespawnDelay(int delay);
    void setTrailThreshold(int threshold);
    void setTrailThresholdEnabled(bool enabled);
    void setDisallowSupport(bool disallow);
    void setHullRepairCeiling(float percent);
    void setSubsystemRepairCeiling(float percent);
    // Also sets or clears the all-teams-at-war bit of the flag word.
    void setAllTeamsAtWar(bool on);
    // Bit 0 to 31 of the flag word.
    void setMissionFlag(int bit, bool on);
    // A value without any of the six game type bits is refused with an error
    // box and kept out; otherwise modelChanged follows even when the value
    // was already the working one.
    void setMissionType(int type);

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // Refuses a game type of 0 (after the error box); otherwise writes the
    // working copy into the mission, emits the editor's missionChanged and
    // answers true.
    bool commit() override;
    void discard() override;

private:
    MessageButton showInvalidTypeBox() const;

    bool m_modified = false;

    std::string m_created;
    std::string m_modifiedDate;
    std::string m_notes;
    std::string m_designer;
    std::string m_title;
    std::string m_description;
    std::string m_squadronLogo;
    std::string m_squadronName;
    std::string m_lowResScreen;
    std::string m_highResScreen;
    std::string m_substituteMusic;
    std::string m_commandSender;

    int m_aiProfile = -1;
    int m_eventMusic = 0;
    int m_commandPersona = 0;
    bool m_allTeamsAttack = false;
    int m_numRespawns = 0;
    int m_maxRespawnDelay = -1;
    bool m_disallowSupport = false;
    float m_hullRepairCeiling = 0.0f;
    float m_subsysRepairCeiling = 0.0f;
    bool m_trailThresholdEnabled = false;
    int m_trailThreshold = 45;
    MissionSpecFlags m_flags;
    int m_gameType = 0;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
