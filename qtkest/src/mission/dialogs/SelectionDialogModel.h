// The model of the object selection dialog: the mission's player starts,
// ships and waypoints, filtered by kind and team, with wings and waypoint
// paths through which whole groups are selected. The selection works in the
// objects' temporary marks and becomes the editor's marking on commit.
#pragma once

#include "mission/dialogs/AbstractDialogModel.h"

#include "iff_defs/iff_defs.h"

#include <string>
#include <vector>

namespace mvo {
namespace kest {
namespace dialogs {

struct SelectionListEntry {
    std::string name;
    // Object number, wing index or path index, by list.
    int id = -1;
    bool selected = false;
};

class SelectionDialogModel : public AbstractDialogModel {
    Q_OBJECT

public:
    SelectionDialogModel(QObject* parent, EditorViewport* viewport);

    // The objects' temporary marks take the editor's marks and the lists are
    // built afresh.
    void initializeData();

    // The marking becomes the selection; always true.
    bool commit() override;
    void discard() override;

    const std::vector<SelectionListEntry>& getObjectList() const { return _obj_list; }
    const std::vector<SelectionListEntry>& getWingList() const { return m_wingList; }
    const std::vector<SelectionListEntry>& getWaypointList() const { return m_pathList; }

    bool isFilterShips() const { return m_filterShips; }
    bool isFilterPlayerStarts() const { return m_filterPlayerStarts; }
    bool isFilterWaypoints() const { return m_filterWaypoints; }
    // team lies in 0 .. Num_iffs - 1.
    bool isFilterIFFTeam(int team) const;

    void setFilterShips(bool on);
    void setFilterPlayerStarts(bool on);
    void setFilterWaypoints(bool on);
    void setFilterIFFTeam(int team, bool on);

    // Selects exactly the members of one wing or the waypoints of one path.
    void selectWing(int wing);
    void selectWaypointPath(int path);
    // newSelection holds the object list's entries in the same order; only
    // their selected states are taken.
    void updateSelection(const std::vector<SelectionListEntry>& newSelection);

    void selectAll();
    void clearSelection();
    void invertSelection();

signals:
    void selectionUpdated();

private:
    void updateObjectFlags(bool skipStatus);
    // The list's selection goes into the temporary marks, then the list is
    // built again from them under the filters.
    void updateObjectList();
    void buildObjectList();
    void updateListStatus();
    void propagateListSelection();
    SelectionListEntry* findObjectEntry(int objnum);

    std::vector<SelectionListEntry> _obj_list;
    std::vector<SelectionListEntry> m_wingList;
    std::vector<SelectionListEntry> m_pathList;

    bool m_filterShips = true;
    bool m_filterPlayerStarts = true;
    bool m_filterWaypoints = true;
    bool m_filterTeams[MAX_IFFS];
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
