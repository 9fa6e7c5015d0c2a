// The model of the custom wing names dialog: a working copy of the mission's
// starting (3), squadron (5) and team-versus-team (2) wing names. The commit
// checks the lists, writes them into the mission's tables and recomputes the
// wing slots they name. Main thread only.
#pragma once

#include "mission/dialogs/AbstractDialogModel.h"

#include "mission/missionparse.h"

#include <array>
#include <cstddef>
#include <string>

namespace mvo {
namespace kest {
namespace dialogs {

class CustomWingNamesDialogModel : public AbstractDialogModel {
public:
    // Copies the three tables at once.
    CustomWingNamesDialogModel(QObject* parent, EditorViewport* viewport);

    // Copies the three tables again; no signal.
    void initializeData();

    // Positions: starting 0-2, squadron 0-4, team-versus-team 0-1; the
    // caller keeps within them. Names are UTF-8.
    std::string getStartingWing(std::size_t index) const { return m_starting[index]; }
    std::string getSquadronWing(std::size_t index) const { return m_squadron[index]; }
    std::string getTvTWing(std::size_t index) const { return m_tvt[index]; }
    void setStartingWing(const std::string& name, std::size_t index);
    void setSquadronWing(const std::string& name, std::size_t index);
    void setTvTWing(const std::string& name, std::size_t index);

    // Whether any working name differs from its table entry (with case).
    bool hasPendingChanges() const;

    // Drops the double quotes from every name, then refuses (after an error
    // box) a first starting name other than the first team-versus-team name,
    // and a name twice in one list (without case); otherwise writes every
    // name, cut to 31 bytes on a character boundary, and answers true.
    bool commit() override;
    void discard() override;

private:
    std::array<std::string, MAX_STARTING_WINGS> m_starting;
    std::array<std::string, MAX_SQUADRON_WINGS> m_squadron;
    std::array<std::string, MAX_TVT_WINGS> m_tvt;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
