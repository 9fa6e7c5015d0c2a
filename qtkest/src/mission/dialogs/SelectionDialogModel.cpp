/*
 * Tracks which objects are picked in two forms: the selected state of the list entries and the
 * objects' Temp_marked flag. The flag carries the picks across a rebuild of the object list: a
 * filter setter writes the entries into the flags, and the list is then built again from them.
 * Wing and path entries are groups over the object list; picking a group pushes its state down to
 * its members, and editing objects works the group states out anew. The editor's own marks are
 * read by initializeData and replaced by commit.
 */
#include "mission/dialogs/SelectionDialogModel.h"

#include "mission/Editor.h"

#include "globalincs/pstypes.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship_instance.h"

#include <algorithm>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// Walks a circular list whose head serves as the end marker. The next link is read after f
// returns, so f may change an object's flags but must not take the object off the list.
template <typename F>
void for_each_used_object(F&& f)
{
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        f(objp);
    }
}

void set_temp_mark(object* objp, bool on)
{
    objp->flags.set(Object::Object_Flags::Temp_marked, on);
}

} // namespace

SelectionDialogModel::SelectionDialogModel(QObject* parent, EditorViewport* viewport)
    : AbstractDialogModel(parent, viewport)
{
    // The array has no initializer in the class, so its values would be indeterminate without
    // this. It must run before initializeData, whose list building reads the team filters.
    std::fill(std::begin(m_filterTeams), std::end(m_filterTeams), true);
    initializeData();
}

void SelectionDialogModel::initializeData()
{
    // The list is built straight from the marks: syncing them from the list
    // first would wipe them with the previous (or empty) list's selection.
    for_each_used_object([](object* objp) { set_temp_mark(objp, objp->flags[Object::Object_Flags::Marked]); });
    buildObjectList();

    // An entry's id is the index in Wings, not the place in this list: with slots 0 and 2 in use,
    // the second entry has id 2.
    m_wingList.clear();
    for (int i = 0; i < MAX_WINGS; ++i) {
        if (Wings[i].wave_count > 0) {
            m_wingList.push_back({Wings[i].name, i, false});
        }
    }

    m_pathList.clear();
    // Path ids are positions in Mission_waypoint_lists, which waypoint_list_by_index later turns
    // back into paths, so this list goes stale when paths are added or removed.
    int index = 0;
    for (const waypoint_list& path : Mission_waypoint_lists) {
        m_pathList.push_back({path.get_name(), index++, false});
    }
}

void SelectionDialogModel::updateObjectFlags(bool skipStatus)
{
    // Objects hidden by the filters have no entry that would reset their flag. Without this pass
    // an old temporary mark on them would reach the editor at commit.
    for_each_used_object([](object* objp) { set_temp_mark(objp, false); });
    for (const SelectionListEntry& entry : _obj_list) {
        set_temp_mark(&Objects[entry.id], entry.selected);
    }
    if (!skipStatus) {
        updateListStatus();
    }
}

void SelectionDialogModel::updateObjectList()
{
    updateObjectFlags(true);
    buildObjectList();
}

// Player starts come first, then ships, then waypoints, each in the order of the used list. The
// team filters apply to ships alone, so a player start is listed whatever its team.
void SelectionDialogModel::buildObjectList()
{
    _obj_list.clear();

    auto tempMarked = [](const object* objp) { return objp->flags[Object::Object_Flags::Temp_marked]; };
    if (m_filterPlayerStarts) {
        for_each_used_object([&](object* objp) {
            if (objp->type == OBJ_START) {
                _obj_list.push_back({Ships[objp->instance].ship_name, OBJ_INDEX(objp), tempMarked(objp)});
            }
        });
    }
    if (m_filterShips) {
        for_each_used_object([&](object* objp) {
            if (objp->type == OBJ_SHIP && m_filterTeams[Ships[objp->instance].team]) {
                _obj_list.push_back({Ships[objp->instance].ship_name, OBJ_INDEX(objp), tempMarked(objp)});
            }
        });
    }
    if (m_filterWaypoints) {
        for_each_used_object([&](object* objp) {
            if (objp->type != OBJ_WAYPOINT) {
                return;
            }
            // A waypoint is labelled by its path's name and its place counted from 1, so index 0
            // of the path "Patrol" reads "Patrol:1".
            int index = -1;
            const waypoint_list* wp_list = find_waypoint_list_with_instance(objp->instance, &index);
            Assertion(wp_list != nullptr, "wp_list != NULL");
            Assertion(index >= 0 && static_cast<std::size_t>(index) < wp_list->get_waypoints().size(),
                "*waypoint_index >= 0 && (uint) *waypoint_index < wp_list->get_waypoints().size()");
            _obj_list.push_back(
                {std::string(wp_list->get_name()) + ":" + std::to_string(index + 1), OBJ_INDEX(objp), tempMarked(objp)});
        });
    }
}

// Gives null for an object that the filters hide, which callers have to expect. The pointer leads
// into _obj_list and is good until the list is next rebuilt.
SelectionListEntry* SelectionDialogModel::findObjectEntry(int objnum)
{
    for (SelectionListEntry& entry : _obj_list) {
        if (entry.id == objnum) {
            return &entry;
        }
    }
    return nullptr;
}

// A group is selected when each member is listed and selected. A hidden member has no entry and
// counts as not selected, so a wing of three with two picked and one filtered out is unselected.
void SelectionDialogModel::updateListStatus()
{
    for (SelectionListEntry& wingEntry : m_wingList) {
        bool all = true;
        for (int pos = 0; pos < Wings[wingEntry.id].wave_count && all; ++pos) {
            const int objnum = _editor->Wing_objects[wingEntry.id][pos];
            const SelectionListEntry* entry = objnum >= 0 ? findObjectEntry(objnum) : nullptr;
            all = entry != nullptr && entry->selected;
        }
        wingEntry.selected = all;
    }
    for (SelectionListEntry& pathEntry : m_pathList) {
        waypoint_list* wp_list = waypoint_list_by_index(pathEntry.id);
        bool all = wp_list != nullptr;
        if (all) {
            for (const waypoint& wpt : wp_list->get_waypoints()) {
                const SelectionListEntry* entry = findObjectEntry(wpt.get_objnum());
                if (entry == nullptr || !entry->selected) {
                    all = false;
                    break;
                }
            }
        }
        pathEntry.selected = all;
    }
}

// Pushes false as well as true, so members of a group that is not picked are deselected. Hidden
// members are passed over.
void SelectionDialogModel::propagateListSelection()
{
    for (const SelectionListEntry& wingEntry : m_wingList) {
        for (int pos = 0; pos < Wings[wingEntry.id].wave_count; ++pos) {
            const int objnum = _editor->Wing_objects[wingEntry.id][pos];
            if (SelectionListEntry* entry = objnum >= 0 ? findObjectEntry(objnum) : nullptr) {
                entry->selected = wingEntry.selected;
            }
        }
    }
    for (const SelectionListEntry& pathEntry : m_pathList) {
        waypoint_list* wp_list = waypoint_list_by_index(pathEntry.id);
        Assertion(wp_list != nullptr, "wp_list != NULL");
        for (const waypoint& wpt : wp_list->get_waypoints()) {
            if (SelectionListEntry* entry = findObjectEntry(wpt.get_objnum())) {
                entry->selected = pathEntry.selected;
            }
        }
    }
}

bool SelectionDialogModel::isFilterIFFTeam(int team) const
{
    Assertion(team >= 0 && team < Num_iffs, "Team index %d is invalid!", team);
    return m_filterTeams[team];
}

void SelectionDialogModel::setFilterShips(bool on)
{
    // An unchanged filter causes neither a rebuild nor a signal. The new value has to be stored
    // before the rebuild, which reads it.
    if (m_filterShips != on) {
        m_filterShips = on;
        updateObjectList();
        emit modelChanged();
    }
}

void SelectionDialogModel::setFilterPlayerStarts(bool on)
{
    if (m_filterPlayerStarts != on) {
        m_filterPlayerStarts = on;
        updateObjectList();
        emit modelChanged();
    }
}

void SelectionDialogModel::setFilterWaypoints(bool on)
{
    if (m_filterWaypoints != on) {
        m_filterWaypoints = on;
        updateObjectList();
        emit modelChanged();
    }
}

void SelectionDialogModel::setFilterIFFTeam(int team, bool on)
{
    Assertion(team >= 0 && team < Num_iffs, "Team index %d is invalid!", team);
    if (m_filterTeams[team] != on) {
        m_filterTeams[team] = on;
        updateObjectList();
        emit modelChanged();
    }
}

void SelectionDialogModel::selectWing(int wing)
{
    for (SelectionListEntry& entry : m_wingList) {
        entry.selected = entry.id == wing;
    }
    for (SelectionListEntry& entry : m_pathList) {
        entry.selected = false;
    }
    propagateListSelection();
    emit selectionUpdated();
}

void SelectionDialogModel::selectWaypointPath(int path)
{
    for (SelectionListEntry& entry : m_wingList) {
        entry.selected = false;
    }
    for (SelectionListEntry& entry : m_pathList) {
        entry.selected = entry.id == path;
    }
    propagateListSelection();
    emit selectionUpdated();
}

void SelectionDialogModel::updateSelection(const std::vector<SelectionListEntry>& newSelection)
{
    Assertion(_obj_list.size() == newSelection.size(), "Current and new selection size differs!");
    bool changed = false;
    // Both sizes bound the loop, so lists of different length are read just over their common
    // part.
    for (std::size_t i = 0; i < _obj_list.size() && i < newSelection.size(); ++i) {
        Assertion(_obj_list[i].id == newSelection[i].id, "List entry mismatch detected!");
        if (_obj_list[i].selected != newSelection[i].selected) {
            _obj_list[i].selected = newSelection[i].selected;
            changed = true;
        }
    }
    // Handing back the same selection sends no signal, so an exchange between the model and a view
    // that echoes each update comes to an end.
    if (changed) {
        updateListStatus();
        emit selectionUpdated();
    }
}

void SelectionDialogModel::selectAll()
{
    for (SelectionListEntry& entry : _obj_list) {
        entry.selected = true;
        set_temp_mark(&Objects[entry.id], true);
    }
    for (SelectionListEntry& entry : m_wingList) {
        entry.selected = true;
    }
    for (SelectionListEntry& entry : m_pathList) {
        entry.selected = true;
    }
    emit modelChanged();
}

void SelectionDialogModel::clearSelection()
{
    // Reaches hidden objects too, whereas selectAll and invertSelection change the temporary marks
    // of listed objects.
    for_each_used_object([](object* objp) { set_temp_mark(objp, false); });
    for (auto* list : {&_obj_list, &m_wingList, &m_pathList}) {
        for (SelectionListEntry& entry : *list) {
            entry.selected = false;
        }
    }
    emit modelChanged();
}

void SelectionDialogModel::invertSelection()
{
    for (SelectionListEntry& entry : _obj_list) {
        entry.selected = !entry.selected;
        set_temp_mark(&Objects[entry.id], entry.selected);
    }
    // Group states cannot simply be flipped: a wing with one of two members picked is unselected
    // before and after the inversion.
    updateListStatus();
    emit modelChanged();
}

bool SelectionDialogModel::commit()
{
    // Clearing first takes the mark from objects that are no longer picked. The temporary marks
    // must be brought up to date before the loop below, which marks by them.
    _editor->clearAllMarks();
    updateObjectFlags(false);
    for_each_used_object([this](object* objp) {
        if (objp->flags[Object::Object_Flags::Temp_marked]) {
            _editor->setObjectMarked(OBJ_INDEX(objp));
        }
    });
    return true;
}

void SelectionDialogModel::discard() {}

} // namespace dialogs
} // namespace kest
} // namespace mvo
