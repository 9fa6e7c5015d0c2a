/*
 * Works on copies of the editor's shield settings, held in two vectors indexed by team and by ship
 * class. Selecting a team or class chooses the element that the state getters read and the state
 * setters change, and the selection is refused when it lies outside the vector. The ships are not
 * touched before commit, which hands both vectors to the editor.
 */
#include "mission/dialogs/ShieldSystemDialogModel.h"

#include "mission/Editor.h"

#include "globalincs/pstypes.h"
#include "iff_defs/iff_defs.h"
#include "ship/ship.h"

namespace mvo {
namespace kest {
namespace dialogs {

ShieldSystemDialogModel::ShieldSystemDialogModel(QObject* parent, EditorViewport* viewport)
    : AbstractDialogModel(parent, viewport)
{
    initializeData();
}

void ShieldSystemDialogModel::initializeData()
{
    m_currentTeam = 0;
    m_currentClass = 0;
    // The editor has to work out its settings before they are copied, or the copies would hold an
    // earlier state.
    _editor->computeShieldSystem();
    _editor->getShieldSystem(m_teams, m_types);

    m_classNames.clear();
    for (const ship_info& info : Ship_info) {
        m_classNames.emplace_back(info.name);
    }
    m_teamNames.clear();
    for (int team = 0; team < Num_iffs; ++team) {
        m_teamNames.emplace_back(Iff_teams[team].iff_name);
    }
    emit modelChanged();
}

int ShieldSystemDialogModel::getTeamState() const
{
    return m_teams[m_currentTeam];
}

int ShieldSystemDialogModel::getClassState() const
{
    return m_types[m_currentClass];
}

void ShieldSystemDialogModel::selectTeam(int team)
{
    // Qt's item widgets use -1 for "no current item"; such an index leaves the shown team as it
    // is.
    if (team < 0) {
        return;
    }
    Assertion(team < static_cast<int>(m_teams.size()), "team >= 0 && team < MAX_IFFS");
    if (team >= static_cast<int>(m_teams.size())) {
        return;
    }
    updateValue(m_currentTeam, team);
}

void ShieldSystemDialogModel::selectShipClass(int type)
{
    if (type < 0) {
        return;
    }
    Assertion(type < static_cast<int>(m_types.size()), "type >= 0 && type < MAX_SHIP_CLASSES");
    if (type >= static_cast<int>(m_types.size())) {
        return;
    }
    updateValue(m_currentClass, type);
}

void ShieldSystemDialogModel::setTeamShieldState(int value)
{
    Assertion(value == ShieldsOn || value == ShieldsOff, "value == 0 || value == 1");
    if (value != ShieldsOn && value != ShieldsOff) {
        return;
    }
    updateValue(m_teams[m_currentTeam], value);
}

void ShieldSystemDialogModel::setClassShieldState(int value)
{
    Assertion(value == ShieldsOn || value == ShieldsOff, "value == 0 || value == 1");
    if (value != ShieldsOn && value != ShieldsOff) {
        return;
    }
    updateValue(m_types[m_currentClass], value);
}

bool ShieldSystemDialogModel::hasPendingChanges() const
{
    return !_editor->shieldSystemEquals(m_teams, m_types);
}

bool ShieldSystemDialogModel::commit()
{
    // Equal settings end here, so an untouched dialog neither applies anything to the ships nor
    // reports a change.
    if (!_editor->shieldSystemEquals(m_teams, m_types)) {
        _editor->applyShieldSystem(m_teams, m_types);
        emit _editor->missionChanged();
    }
    return true;
}

void ShieldSystemDialogModel::discard() {}

} // namespace dialogs
} // namespace kest
} // namespace mvo
