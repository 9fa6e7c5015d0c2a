// The model of the shield system dialog: one shield setting per ship class
// and per team, worked out from the mission's ships, and the class and team
// the dialog shows. The commit sets or clears every ship's "no shields" flag
// by them and tells the editor. Main thread only.
#pragma once

#include "mission/dialogs/AbstractDialogModel.h"

#include <string>
#include <vector>

namespace mvo {
namespace kest {
namespace dialogs {

class ShieldSystemDialogModel : public AbstractDialogModel {
    Q_OBJECT

public:
    // Runs initializeData.
    ShieldSystemDialogModel(QObject* parent, EditorViewport* viewport);

    // Shows class 0 and team 0, has the editor work out its settings from
    // the ships and copies them with the class and team names; signals.
    void initializeData();

    const std::vector<std::string>& getClassNames() const { return m_classNames; }
    const std::vector<std::string>& getTeamNames() const { return m_teamNames; }
    int getCurrentTeam() const { return m_currentTeam; }
    int getCurrentClass() const { return m_currentClass; }
    // The shown team's and class's settings (ShieldSystemState).
    int getTeamState() const;
    int getClassState() const;

    // A negative index is ignored; one past the settings is a broken caller.
    void selectTeam(int team);
    void selectShipClass(int type);
    // 0 (shields) or 1 (no shields) for the shown team or class.
    void setTeamShieldState(int value);
    void setClassShieldState(int value);

    // Whether the working settings differ from the editor's.
    bool hasPendingChanges() const;

    // Applies the settings to every ship when they differ from the editor's;
    // always true.
    bool commit() override;
    void discard() override;

private:
    std::vector<std::string> m_classNames;
    std::vector<std::string> m_teamNames;
    std::vector<int> m_teams;
    std::vector<int> m_types;
    int m_currentTeam = 0;
    int m_currentClass = 0;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
