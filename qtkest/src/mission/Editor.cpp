/*
 * Keeps track of which object is current, which are marked and which subsystem is highlighted, on
 * top of the engine's own object, ship and waypoint tables. A marking or selection call first
 * changes the flags and fields here, then emits a signal; since connections are direct, listeners
 * run inside that call and may call back. missionLoaded is passed on as missionChanged, which in
 * turn asks the views to redraw. Marks live as flags in the engine's objects, with numMarked as
 * their running count, so both have to change together. The subsystem highlight belongs to one
 * ship and is dropped when a step finds another object current.
 */
#include "mission/Editor.h"

#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"
#include "mission/util.h"

#include "KestApplication.h"

#include "globalincs/pstypes.h"
#include "mission/missionparse.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <QPointer>

#include <algorithm>
#include <iterator>

namespace mvo {
namespace kest {

namespace {

constexpr int NUM_SHIELD_TEAMS = 10;
constexpr int NUM_SHIELD_CLASSES = 500;

// Only subsystems that stand for a submodel can be highlighted.
bool subsystem_counts(const ship_subsys* sub)
{
    return sub->system_info != nullptr && sub->system_info->subobj_num != -1;
}

} // namespace

// Every team and class entry starts at 0, which is ShieldsOn. Without an application object
// neither the idle updates nor initialSetup are hooked up.
Editor::Editor() : Shield_sys_teams(NUM_SHIELD_TEAMS, 0), Shield_sys_types(NUM_SHIELD_CLASSES, 0)
{
    qRegisterMetaType<std::string>("std::string");

    if (auto* app = KestApplication::instance()) {
        connect(app, &KestApplication::onIdle, this, &Editor::update);
    }
    connect(this, &Editor::missionChanged, this, &Editor::updateAllViewports);
    connect(this, &Editor::missionLoaded, this, [this](const std::string&) { emit missionChanged(); });
    // No ship class is known before the engine is up, so no mission exists
    // until then.
    if (auto* app = KestApplication::instance()) {
        // The pointer turns null when the editor is destroyed, so a callback that runs later does
        // nothing instead of touching a dead object.
        QPointer<Editor> self(this);
        app->runAfterInit([self] {
            if (self) {
                self->initialSetup();
            }
        });
    }
}

// Defined here, where EditorViewport is a complete type: the header only declares it, and
// destroying the unique_ptrs needs its definition.
Editor::~Editor() = default;

void Editor::update()
{
    for (auto& viewport : viewports) {
        viewport->idleUpdate(currentObject);
    }
}

// The returned pointer is borrowed; the editor's list keeps ownership. It stays good when the list
// grows, because the list moves unique_ptrs and not the views.
EditorViewport* Editor::createEditorViewport(os::Viewport* window)
{
    auto renderer = std::make_unique<KestRenderer>(window);
    viewports.push_back(std::make_unique<EditorViewport>(this, std::move(renderer)));
    return viewports.back().get();
}

void Editor::setActiveViewport(EditorViewport* viewport)
{
    activeViewport = viewport;
}

IDialogProvider* Editor::dialogProvider() const
{
    // An active view decides alone: its provider is returned even when null, and the other views
    // are not tried.
    if (activeViewport != nullptr) {
        return activeViewport->dialog_provider;
    }
    for (auto& viewport : viewports) {
        if (viewport->dialog_provider != nullptr) {
            return viewport->dialog_provider;
        }
    }
    return nullptr;
}

// With no provider a Yes/No question is answered Cancel although it offers no such button, so
// callers must be ready for that answer.
MessageButton Editor::showButtonDialog(DialogType type, const std::string& title, const std::string& message,
    const MessageButtons& buttons)
{
    IDialogProvider* provider = dialogProvider();
    if (provider != nullptr) {
        return provider->showButtonDialog(type, title, message, buttons);
    }

    log_printf("%s: %s\n", title.c_str(), message.c_str());
    // Closing a box without pressing a button: a lone Ok counts as Ok.
    const bool onlyOk = buttons[MessageButton::Ok] && !buttons[MessageButton::Yes] &&
                        !buttons[MessageButton::No] && !buttons[MessageButton::Cancel];
    return onlyOk ? MessageButton::Ok : MessageButton::Cancel;
}

bool Editor::isPlayerWing(int wing) const
{
    // -1 stands for no wing (see cur_wing) and is answered before the search, whatever unfilled
    // places of the tables hold.
    if (wing < 0) {
        return false;
    }
    if (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) {
        return std::find(std::begin(TVT_wings), std::end(TVT_wings), wing) != std::end(TVT_wings);
    }
    return std::find(std::begin(Starting_wings), std::end(Starting_wings), wing) != std::end(Starting_wings);
}

// The leading :: picks the engine's function; the bare name would find this member and call
// itself.
void Editor::count_wing_weapons(int* counts, int wing) const
{
    ::count_wing_weapons(counts, wing);
}

void Editor::count_team_weapons(int team, int* counts) const
{
    ::count_team_weapons(team, counts);
}

void Editor::updateAllViewports()
{
    for (auto& viewport : viewports) {
        emit viewport->renderer->scheduleUpdate();
    }
}

// obj must be a valid index, as it is used unchecked. Everything is cleared first so that nothing
// of the former selection survives, such as a waypoint after a ship is picked. cur_wing_index is
// not cleared and means something only while cur_wing is not negative.
void Editor::setCurrentObjectFields(int obj)
{
    currentObject = obj;
    cur_wing = -1;
    cur_ship = -1;
    cur_waypoint = nullptr;
    cur_waypoint_list = nullptr;

    const object& objp = Objects[obj];
    if (objp.type == OBJ_SHIP || objp.type == OBJ_START) {
        cur_ship = objp.instance;
        cur_wing = Ships[cur_ship].wingnum;
        if (cur_wing >= 0) {
            for (int k = 0; k < 6; ++k) {
                if (Wing_objects[cur_wing][k] == obj) {
                    cur_wing_index = k;
                    break;
                }
            }
        }
    } else if (objp.type == OBJ_WAYPOINT) {
        cur_waypoint = waypoint_by_packed_index(objp.instance);
        Assert(cur_waypoint != nullptr);
        cur_waypoint_list = cur_waypoint != nullptr ? cur_waypoint->get_parent_list() : nullptr;
    }
}

// A valid index is taken as it is, and -1 or an empty object table clears the selection. Another
// index moves on to the object after the current one: with 7 current and 9 next in the used list,
// asking for a deleted 12 selects 9. Listeners are told in each case, even when the selection
// stays the same.
void Editor::selectCurrentObject(int obj)
{
    if (query_valid_object(obj)) {
        setCurrentObjectFields(obj);
    } else if (obj == -1 || Num_objects == 0) {
        currentObject = -1;
        cur_wing = -1;
        cur_ship = -1;
        cur_waypoint = nullptr;
        cur_waypoint_list = nullptr;
    } else {
        object* ptr;
        // The current object may itself be gone; its links are then not followed and the walk
        // starts at the head of the list.
        if (currentObject >= 0 && currentObject < MAX_OBJECTS && Objects[currentObject].type != OBJ_NONE) {
            ptr = GET_NEXT(&Objects[currentObject]);
        } else {
            ptr = GET_FIRST(&obj_used_list);
        }
        // The list is a ring whose end is no object, so a step past the last one wraps to the
        // first. Num_objects was checked above, so there is one to find.
        if (ptr == END_OF_LIST(&obj_used_list)) {
            ptr = GET_FIRST(&obj_used_list);
        }
        Assert(ptr != END_OF_LIST(&obj_used_list));
        Assert(ptr->type != OBJ_NONE);
        setCurrentObjectFields(OBJ_INDEX(ptr));
    }

    tellCurrentObject();
}

// editsTold is a count and not a flag because a listener may cause another telling: it then goes
// 1, 2, 1, 0, and tellingEdit stays true until the outermost emit returns.
void Editor::tellCurrentObject()
{
    ++editsTold;
    emit currentObjectChanged(currentObject);
    --editsTold;
}

void Editor::tellMarking(int obj, bool marked)
{
    ++editsTold;
    emit objectMarkingChanged(obj, marked);
    --editsTold;
}

void Editor::tellEdit()
{
    ++editsTold;
    emit missionChanged();
    --editsTold;
}

void Editor::setObjectMarked(int obj)
{
    Assert(query_valid_object(obj));
    object& objp = Objects[obj];
    // An object already marked is left alone, without a signal, so that numMarked counts it once.
    if (objp.flags[Object::Object_Flags::Marked]) {
        return;
    }

    objp.flags.set(Object::Object_Flags::Marked);
    // Listeners see the flag already set but numMarked still without this object.
    tellMarking(obj, true);
    ++numMarked;
    if (currentObject == -1) {
        selectCurrentObject(obj);
    }
    updateAllViewports();
}

void Editor::unmarkObject(int obj)
{
    Assert(query_valid_object(obj));
    object& objp = Objects[obj];
    if (!objp.flags[Object::Object_Flags::Marked]) {
        return;
    }

    objp.flags.remove(Object::Object_Flags::Marked);
    tellMarking(obj, false);
    --numMarked;

    // The current object passes to the first one still marked in list order, or to none. The flag
    // was removed above, so the search cannot find obj again.
    if (obj == currentObject) {
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            if (ptr->flags[Object::Object_Flags::Marked]) {
                selectCurrentObject(OBJ_INDEX(ptr));
                return;
            }
        }
        selectCurrentObject(-1);
    }
    emit missionChanged();
}

void Editor::clearAllMarks()
{
    if (numMarked <= 0) {
        return;
    }

    for (int i = 0; i < MAX_OBJECTS; ++i) {
        Objects[i].flags.remove(Object::Object_Flags::Marked);
    }
    // A second pass, so that no listener runs while some marks are still set. It reports every
    // object in use, marked before or not; numMarked keeps its old value until the pass ends.
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        if (Objects[i].type != OBJ_NONE) {
            tellMarking(i, false);
        }
    }
    numMarked = 0;
    selectCurrentObject(-1);
    emit missionChanged();
}

// Adds obj to the marks and makes it current; marks on other objects stay.
void Editor::selectObject(int obj)
{
    if (obj == -1) {
        clearAllMarks();
    } else {
        setObjectMarked(obj);
    }
    // Needed for -1 too, since clearAllMarks returns early when nothing is marked and would leave
    // the current object in place.
    selectCurrentObject(obj);
    emit missionChanged();
}

void Editor::hideMarkedObjects()
{
    object* ptr = GET_FIRST(&obj_used_list);
    while (ptr != END_OF_LIST(&obj_used_list)) {
        // Taken before unmarkObject, whose signals run other code.
        object* next = GET_NEXT(ptr);
        if (ptr->flags[Object::Object_Flags::Marked]) {
            ptr->flags.set(Object::Object_Flags::Hidden);
            unmarkObject(OBJ_INDEX(ptr));
        }
        ptr = next;
    }
    updateAllViewports();
}

// Objects come back unmarked, as hiding took their marks away.
void Editor::showHiddenObjects()
{
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        ptr->flags.remove(Object::Object_Flags::Hidden);
    }
    updateAllViewports();
}

void Editor::resetSubsystemHighlight()
{
    subsystemHighlightOn = false;
    subsystemHighlightObject = nullptr;
    subsystemHighlight = nullptr;
}

// subsystemHighlightObject must be a ship. Its subsystems form a ring through head, which is no
// subsystem itself. With A, x, B, where x has no submodel, the step goes from A to B, and from B
// past head back to A; a lone A yields itself.
ship_subsys* Editor::nextHighlightSubsystem() const
{
    ship& shipp = Ships[subsystemHighlightObject->instance];
    ship_subsys* head = &shipp.subsys_list;

    ship_subsys* first = nullptr;
    for (ship_subsys* sub = head->next; sub != head; sub = sub->next) {
        if (subsystem_counts(sub)) {
            first = sub;
            break;
        }
    }
    if (first == nullptr) {
        return nullptr;
    }

    ship_subsys* start = subsystemHighlight != nullptr ? subsystemHighlight->next : head->next;
    for (ship_subsys* sub = start; sub != head; sub = sub->next) {
        if (subsystem_counts(sub)) {
            return sub;
        }
    }
    return first;
}

ship_subsys* Editor::previousHighlightSubsystem() const
{
    ship& shipp = Ships[subsystemHighlightObject->instance];
    ship_subsys* head = &shipp.subsys_list;

    ship_subsys* start = subsystemHighlight != nullptr ? subsystemHighlight->prev : head->prev;
    for (ship_subsys* sub = start; sub != head; sub = sub->prev) {
        if (subsystem_counts(sub)) {
            return sub;
        }
    }
    // Nothing counts before the highlighted one, so the search starts again from the end of the
    // ring; this also finds the highlighted one when it is the only one.
    for (ship_subsys* sub = head->prev; sub != head; sub = sub->prev) {
        if (subsystem_counts(sub)) {
            return sub;
        }
    }
    return nullptr;
}

bool Editor::selectNextSubsystem()
{
    if (currentObject == -1 || Objects[currentObject].type != OBJ_SHIP) {
        cancelSubsystemHighlight();
        return false;
    }

    object* current = &Objects[currentObject];
    // The highlight of another object is dropped first, so that stepping begins at this ship's
    // first counting subsystem and does not follow links of the other ship's list.
    if (subsystemHighlightObject != current) {
        cancelSubsystemHighlight();
        subsystemHighlightOn = true;
        subsystemHighlightObject = current;
    }

    ship_subsys* next = nextHighlightSubsystem();
    if (next == nullptr) {
        cancelSubsystemHighlight();
        return false;
    }
    subsystemHighlight = next;
    updateAllViewports();
    return true;
}

// Moves a highlight that is already on but does not start one, unlike selectNextSubsystem. When
// the current object has changed, the highlight is cancelled and not carried over.
void Editor::advanceSubsystemHighlight()
{
    if (!subsystemHighlightOn) {
        return;
    }
    if (currentObject != -1 && subsystemHighlightObject == &Objects[currentObject]) {
        Assert(subsystemHighlight != nullptr);
        ship_subsys* next = nextHighlightSubsystem();
        if (next != nullptr) {
            subsystemHighlight = next;
            updateAllViewports();
            return;
        }
    }
    cancelSubsystemHighlight();
}

void Editor::selectPreviousSubsystem()
{
    if (!subsystemHighlightOn) {
        return;
    }
    if (currentObject != -1 && subsystemHighlightObject == &Objects[currentObject]) {
        ship_subsys* previous = previousHighlightSubsystem();
        if (previous != nullptr) {
            subsystemHighlight = previous;
            updateAllViewports();
            return;
        }
    }
    cancelSubsystemHighlight();
}

void Editor::cancelSubsystemHighlight()
{
    resetSubsystemHighlight();
    updateAllViewports();
}

} // namespace kest
} // namespace mvo
