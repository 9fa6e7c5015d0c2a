// The Editor's wing operations: marking a whole wing, forming a wing from the
// marked ships, taking ships out of wings with the rest renumbered, deleting
// wings, and the special wing indices that follow the wing names.
#include "mission/Editor.h"

#include "mission/dialogs/FormWingDialogModel.h"
#include "mission/util.h"

#include "globalincs/pstypes.h"
#include "mission/missionparse.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "object/object.h"
#include "sexp/sexp.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace mvo {
namespace kest {

namespace {

// The range test comes first, so the -1 that marks an empty Wing_objects entry gives false instead
// of indexing Objects. Player starts count as ships here.
bool is_ship_object(int obj)
{
    return obj >= 0 && obj < MAX_OBJECTS && (Objects[obj].type == OBJ_SHIP || Objects[obj].type == OBJ_START);
}

// Whether ships of the class may be wing members.
bool class_can_form_wing(int shipClass)
{
    // The type index is checked at both ends before Ship_types is read, so a class without a known
    // type simply may not join a wing.
    const int type = ship_class_type_of(shipClass);
    return type >= 0 && type < static_cast<int>(Ship_types.size()) &&
           (Ship_types[type].flags & STI_AI_CAN_FORM_WING) != 0;
}

// A free wing record made ready for a new wing.
void init_new_wing(wing& w)
{
    // A slot can still hold the values of a deleted wing, because deletion resets only a few
    // fields, so the defaults are written out here. The name is not touched; newWingSlot copies it
    // in last, once nothing can call the formation off.
    w.arrival_cue = Locked_sexp_true;
    w.departure_cue = Locked_sexp_false;
    w.num_waves = 1;
    w.threshold = 0;
    w.hotkey = -1;
    w.arrival_location = 0;
    w.arrival_distance = 0;
    w.arrival_anchor = -1;
    w.arrival_delay = 0;
    w.departure_location = 0;
    w.departure_anchor = -1;
    w.departure_delay = 0;
    w.wave_delay_min = 0;
    w.wave_delay_max = 0;
    w.flags = 0;
    w.arrival_paths = -1;
    w.departure_paths = -1;
    w.special_ship = 0;
    for (ai_goal& goal : w.ai_goals) {
        goal = ai_goal();
    }
}

// The marked ships and player starts: how many, the wing they share (-1
// none, -2 several) and those whose class may be in a wing.
struct MarkedForWing {
    // Counts marked ships and player starts of whatever class, so it can be larger than the size
    // of members. Waypoints are not in it.
    int count = 0;
    int commonWing = -1;
    std::vector<int> members; // ship numbers
};

// Reads the marks and changes nothing, which lets formWing refuse or ask before the mission is
// touched. The members come out in the order of the used object list.
MarkedForWing marked_for_wing()
{
    MarkedForWing marked;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (!ptr->flags[Object::Object_Flags::Marked] || (ptr->type != OBJ_SHIP && ptr->type != OBJ_START)) {
            continue;
        }
        ++marked.count;
        const int shipWing = Ships[ptr->instance].wingnum;
        if (shipWing >= 0) {
            // Ships without a wing do not disturb the result: wings 3, none, 3 give 3, while 3, 5
            // give -2. From there it stays -2, since a real wing number never equals it.
            if (marked.commonWing == -1) {
                marked.commonWing = shipWing;
            } else if (marked.commonWing != shipWing) {
                marked.commonWing = -2;
            }
        }
        if (class_can_form_wing(Ships[ptr->instance].ship_info_index)) {
            marked.members.push_back(ptr->instance);
        }
    }
    return marked;
}

// Marked objects that cannot join a wing, unmarked.
struct IgnoredMarks {
    int waypoints = 0;
    int disallowedShips = 0;
};

// Run before placeMarkedMembers, which puts each ship that is still marked into the wing. The
// counts let formWing tell the user afterwards what was left out.
IgnoredMarks unmark_non_members(Editor& editor)
{
    IgnoredMarks ignored;
    object* ptr = GET_FIRST(&obj_used_list);
    while (ptr != END_OF_LIST(&obj_used_list)) {
        object* next = GET_NEXT(ptr);
        if (ptr->flags[Object::Object_Flags::Marked]) {
            if (ptr->type == OBJ_WAYPOINT) {
                ++ignored.waypoints;
                editor.unmarkObject(OBJ_INDEX(ptr));
            } else if ((ptr->type == OBJ_SHIP || ptr->type == OBJ_START) &&
                       !class_can_form_wing(Ships[ptr->instance].ship_info_index)) {
                ++ignored.disallowedShips;
                editor.unmarkObject(OBJ_INDEX(ptr));
            }
        }
        ptr = next;
    }
    return ignored;
}

// A wing named like a starting wing gets that wing's index as its hotkey.
void take_starting_wing_hotkey(wing& w)
{
    // The comparison ignores case and the first match wins, so the third starting name gives
    // hotkey 2. Without a match the hotkey stays as it was: -1 for a new wing, the earlier value
    // for a reformed one.
    for (int i = 0; i < MAX_STARTING_WINGS; ++i) {
        if (strcasecmp(Player_start_wing_names[i], w.name) == 0) {
            w.hotkey = i;
            break;
        }
    }
}

// A new member arrives and departs with its wing: its own cues give way to
// the locked false node.
void join_wing_with_locked_cues(ship& shipp, int wingnum)
{
    shipp.wingnum = wingnum;
    // The old formulas are freed before their indices are overwritten, as nothing in the ship
    // would lead to those nodes afterwards. A negative index means there is no formula to free.
    if (shipp.arrival_cue >= 0) {
        sexp_free_formula(shipp.arrival_cue);
    }
    if (shipp.departure_cue >= 0) {
        sexp_free_formula(shipp.departure_cue);
    }
    shipp.arrival_cue = Locked_sexp_false;
    shipp.departure_cue = Locked_sexp_false;
}

// Compares each member with the team of the special ship, so special_ship must already be a valid
// position. One warning is enough however many ships differ, and the wing is kept as formed.
void warn_of_mixed_teams(Editor& editor, const wing& w)
{
    const int specialTeam = Ships[w.ship_index[w.special_ship]].team;
    for (int k = 0; k < w.wave_count; ++k) {
        if (Ships[w.ship_index[k]].team != specialTeam) {
            editor.showButtonDialog(DialogType::Warning, "Warning", "Wing contains ships on different teams",
                MessageButtons{MessageButton::Ok});
            break;
        }
    }
}

} // namespace

// A slot is free exactly when its wave_count is 0. A slot handed out here therefore stays free
// until formWing stores the number of placed ships, and an abandoned formation has nothing to give
// back.
int find_free_wing_slot()
{
    for (int i = 0; i < MAX_WINGS; ++i) {
        if (Wings[i].wave_count == 0) {
            return i;
        }
    }
    return -1;
}

// These arrays hold wing indices found by name, so they go stale when a wing appears or
// disappears. formWing and deleteWingChecked both call this once the wing record is in its final
// state.
void update_custom_wing_indices()
{
    for (int i = 0; i < MAX_STARTING_WING_SLOTS; ++i) {
        Starting_wings[i] = wing_name_lookup(Player_start_wing_names[i], true);
    }
    for (int i = 0; i < MAX_SQUADRON_WING_SLOTS; ++i) {
        Squadron_wings[i] = wing_name_lookup(Squadron_wing_name_list[i], true);
    }
    for (int i = 0; i < MAX_TVT_WING_SLOTS; ++i) {
        TVT_wings[i] = wing_name_lookup(Team_vs_team_wing_names[i], true);
    }
}

// True only if the marked objects are exactly the ships of the current wing. The count is compared
// first: with equal numbers and each member marked, nothing outside the wing can be marked too.
bool Editor::isWholeWingMarked() const
{
    if (!query_valid_object(currentObject) || cur_wing < 0) {
        return false;
    }
    const wing& w = Wings[cur_wing];
    if (numMarked != w.wave_count) {
        return false;
    }
    for (int k = std::min(w.wave_count, MAX_SHIPS_PER_WING) - 1; k >= 0; --k) {
        const int obj = Wing_objects[cur_wing][k];
        if (!is_ship_object(obj)) {
            report_error(LOCATION, "Invalid objects detected in wing \"%s\"", w.name);
            return false;
        }
        Assertion(Ships[Objects[obj].instance].wingnum == cur_wing,
            "Ships[Objects[obj].instance].wingnum == cur_wing");
        if (!Objects[obj].flags[Object::Object_Flags::Marked]) {
            return false;
        }
    }
    return true;
}

// Replaces the present marking. The special ship becomes the current object and the valid members
// are marked; the range is tested again after the assertion, so a bad special_ship skips the
// selection rather than reading outside the wing.
void Editor::markWing(int wing)
{
    clearAllMarks();
    const ::wing& w = Wings[wing];
    Assertion(w.special_ship >= 0 && w.special_ship < w.wave_count,
        "Wings[wing].special_ship >= 0 && Wings[wing].special_ship < Wings[wing].wave_count");
    if (w.special_ship >= 0 && w.special_ship < w.wave_count) {
        selectCurrentObject(Wing_objects[wing][w.special_ship]);
    }
    for (int k = 0; k < w.wave_count && k < MAX_SHIPS_PER_WING; ++k) {
        if (query_valid_object(Wing_objects[wing][k])) {
            setObjectMarked(Wing_objects[wing][k]);
        }
    }
}

// Returns 0 when a wing was formed and -1 otherwise. The size checks and questions come first;
// then the marks are reduced to ships that may join, the ships are placed, and only then are the
// wing count and the record's wave_count set.
int Editor::formWing()
{
    if (!query_valid_object(currentObject)) {
        return -1;
    }
    // Kept because the selection is cleared below, while placeMarkedMembers needs this object to
    // choose the special ship.
    const int remembered = currentObject;
    const MarkedForWing marked = marked_for_wing();
    if (marked.count > MAX_SHIPS_PER_WING) {
        char text[256];
        std::snprintf(text, sizeof(text), "You have too many ships marked!\nA wing is limited to %d ships total",
            MAX_SHIPS_PER_WING);
        showFormWingError(text);
        return -1;
    }
    if (marked.members.empty()) {
        showFormWingError("No valid ships were selected to form wing from");
        return -1;
    }

    const int slot = takeWingSlotForFormation(marked.commonWing, marked.members);
    if (slot < 0) {
        return -1;
    }
    wing& w = Wings[slot];

    selectCurrentObject(-1);
    const IgnoredMarks ignored = unmark_non_members(*this);
    take_starting_wing_hotkey(w);

    const int placed = placeMarkedMembers(slot, remembered);
    if (placed == 0) {
        showFormWingError("No valid ships were selected to form wing from");
        return -1;
    }
    // Balances the decrement in emptyWingForReform when a wing is reformed, so the total ends
    // unchanged; for a new wing it goes up by one.
    ++Num_wings;
    w.wave_count = placed;
    // If the formerly current object was not placed, for instance because it was a waypoint,
    // special_ship keeps its earlier value. It has to lie below placed before the team check and
    // markWing use it as an index.
    if (w.special_ship < 0 || w.special_ship >= placed) {
        w.special_ship = 0;
    }

    if (ignored.waypoints > 0) {
        showFormWingError("Waypoints can't be part of a wing!\nAll marked waypoints were ignored");
    }
    if (ignored.disallowedShips > 0) {
        showFormWingError(
            "Some ship types aren't allowed to be in a wing.\nAll marked ships of these types were ignored");
    }
    warn_of_mixed_teams(*this, w);

    markWing(slot);
    update_custom_wing_indices();
    // An edit, though the marking changed with it.
    tellEdit();
    return 0;
}

void Editor::showFormWingError(const std::string& text)
{
    showButtonDialog(DialogType::Error, "Error", text, MessageButtons{MessageButton::Ok});
}

// Tests the name one number past the last member, so four ships are checked with number 5. The
// length must be below NAME_LENGTH to leave room for the terminating zero. The user is told here,
// so callers just give up on false.
bool Editor::wingMemberNamesFit(const char* name, int memberCount)
{
    const std::string longest = wing_member_name(name, memberCount + 1);
    if (longest.size() < static_cast<std::size_t>(NAME_LENGTH)) {
        return true;
    }
    char text[256];
    std::snprintf(text, sizeof(text),
        "The ships of wing \"%s\" would get names longer than %d characters.\nPlease choose a shorter name.", name,
        NAME_LENGTH - 1);
    showFormWingError(text);
    return false;
}

// Returns the slot to fill, or -1 to abandon. Only when the marked ships share a single wing is
// the user asked: Yes empties and reuses that wing, No makes a new one, and another answer, such
// as Cancel, stops the formation.
int Editor::takeWingSlotForFormation(int commonWing, const std::vector<int>& members)
{
    if (commonWing >= 0) {
        char text[256];
        std::snprintf(text, sizeof(text), "Do you want to reform wing \"%s\"?", Wings[commonWing].name);
        const MessageButton answer = showButtonDialog(DialogType::Question, "Query", text,
            MessageButtons{MessageButton::Yes, MessageButton::No, MessageButton::Cancel});
        if (answer == MessageButton::Yes) {
            return emptyWingForReform(commonWing, members);
        }
        if (answer != MessageButton::No) {
            return -1;
        }
    }
    return newWingSlot(members);
}

// Keeps the wing's record and name but takes out its ships, so that the marked ones can be placed
// afresh. No other wing can lose ships in this case, because the marked ships share this one, so
// emptiedWingsMayGo is not needed.
int Editor::emptyWingForReform(int wing, const std::vector<int>& members)
{
    if (!wingMemberNamesFit(Wings[wing].name, static_cast<int>(members.size()))) {
        return -1;
    }
    // Going from the back, the ship that leaves is normally the last, so no other member has to
    // move into its place and be renamed.
    for (int k = std::min(Wings[wing].wave_count, MAX_SHIPS_PER_WING) - 1; k >= 0; --k) {
        const int obj = Wing_objects[wing][k];
        if (!is_ship_object(obj)) {
            continue;
        }
        const int shipnum = Objects[obj].instance;
        // Joining replaced each member's own cues with the locked false node. Ships that will not
        // rejoin are dealt with here, while they still belong to the wing; those in members get
        // the locked cues again when placed.
        if (std::find(members.begin(), members.end(), shipnum) == members.end()) {
            take_wing_arrival_and_departure(Ships[shipnum], Wings[wing]);
        }
        // Count 0 never matches a wing that still has ships, so even the last one leaves without
        // the wing being deleted.
        removeShipFromWing(shipnum, 0);
    }
    Assertion(!Wings[wing].wave_count, "!Wings[wing].wave_count");
    Wings[wing].wave_count = 0;
    // The wing is not counted while it is empty; formWing counts it again after placing the ships.
    --Num_wings;
    return wing;
}

// The free slot is found before the user is asked for a name. Each way out with -1 leaves its
// wave_count at 0 and Num_wings untouched, so the slot can be handed out again.
int Editor::newWingSlot(const std::vector<int>& members)
{
    const int slot = find_free_wing_slot();
    if (slot < 0) {
        showFormWingError("Too many wings, can't create more!");
        return -1;
    }
    init_new_wing(Wings[slot]);

    IDialogProvider* provider = dialogProvider();
    auto dialog = provider != nullptr ? provider->createFormWingDialog() : nullptr;
    if (!dialog || !provider->showModalDialog(dialog.get())) {
        return -1;
    }
    const std::string name = dialog->getModel()->getName();
    if (!wingMemberNamesFit(name.c_str(), static_cast<int>(members.size()))) {
        return -1;
    }
    if (!emptiedWingsMayGo(members)) {
        return -1;
    }
    copy_text(Wings[slot].name, name.c_str());
    return slot;
}

bool Editor::emptiedWingsMayGo(const std::vector<int>& members)
{
    // Wings that lose their last ship are deleted: their questions come now,
    // before anything changes, and a refusal abandons the formation.
    std::set<int> emptied;
    for (int shipnum : members) {
        const int old = Ships[shipnum].wingnum;
        if (old < 0 || emptied.count(old) != 0) {
            continue;
        }
        // A wing goes only if all its ships are among the members. With two of its three ships
        // marked it stays; with all three it is asked about, once, because the set remembers it
        // for the other two.
        const auto inWing =
            std::count_if(members.begin(), members.end(), [old](int s) { return Ships[s].wingnum == old; });
        if (inWing == Wings[old].wave_count) {
            emptied.insert(old);
            if (checkWingReferences(old) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Expects that only ships allowed in a wing are still marked. It fills the slot's positions and
// returns how many ships were placed, but leaves wave_count to formWing.
int Editor::placeMarkedMembers(int slot, int remembered)
{
    wing& w = Wings[slot];
    const object* playerStart = Player_start_shipnum >= 0 && Player_start_shipnum < MAX_SHIPS &&
                                        query_valid_object(Ships[Player_start_shipnum].objnum)
                                    ? &Objects[Ships[Player_start_shipnum].objnum]
                                    : nullptr;
    const bool playerMarked = playerStart != nullptr && playerStart->flags[Object::Object_Flags::Marked];
    // Position 0 is held for a marked player start wherever it comes in the object list. For a
    // list of A, player, B the positions are A 1, player 0, B 2; without the player A gets 0 and B
    // gets 1.
    int next = playerMarked ? 1 : 0;
    int placed = 0;
    // emptiedWingsMayGo has already put the questions for wings that lose their last ship here.
    // The flag stops removeShipFromWing from asking again, when a refusal would leave the new wing
    // half built.
    wingReferencesAsked = true;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (!ptr->flags[Object::Object_Flags::Marked]) {
            continue;
        }
        Assertion((ptr->type == OBJ_SHIP) || (ptr->type == OBJ_START), "(ptr->type == OBJ_SHIP) || (ptr->type == OBJ_START)");
        if (ptr->type != OBJ_SHIP && ptr->type != OBJ_START) {
            continue;
        }
        const int position = ptr == playerStart ? 0 : next++;
        const int shipnum = ptr->instance;
        if (Ships[shipnum].wingnum >= 0) {
            // Leaving comes before renaming and joining, since it gives the ship a name of its own
            // and sets its wingnum to -1, which would undo both. Count 1 deletes the old wing
            // along with its last ship's departure.
            removeShipFromWing(shipnum, 1);
        }
        renameShip(shipnum, wing_member_name(w.name, position + 1).c_str());
        w.ship_index[position] = shipnum;
        Wing_objects[slot][position] = OBJ_INDEX(ptr);
        join_wing_with_locked_cues(Ships[shipnum], slot);
        if (OBJ_INDEX(ptr) == remembered) {
            w.special_ship = position;
        }
        ++placed;
    }
    wingReferencesAsked = false;
    return placed;
}

// The count is the wave_count at which the wing itself is deleted: 1 when the last ship should
// take the wing with it, 0 when the record must survive empty. Otherwise the last member fills the
// gap, so positions stay contiguous. A ship without a wing is only renamed.
void Editor::removeShipFromWing(int ship, int count)
{
    // The ship leaves with a name of its own, made of its class name and
    // ship number; a long class name is cut so that the number fits.
    const int shipClass = Ships[ship].ship_info_index;
    char ownName[NAME_LENGTH + 16];
    // The class name gets at most NAME_LENGTH - 5 characters; with the space, a number of up to
    // three digits and the terminating zero that is exactly NAME_LENGTH.
    std::snprintf(ownName, sizeof(ownName), "%.*s %d", NAME_LENGTH - 5,
        shipClass >= 0 && shipClass < static_cast<int>(Ship_info.size()) ? Ship_info[shipClass].name : "Ship", ship);
    ownName[NAME_LENGTH - 1] = '\0';
    bool renamed = false;

    const int wingnum = Ships[ship].wingnum;
    if (wingnum >= 0) {
        wing& w = Wings[wingnum];
        if (w.wave_count == count) {
            // The wing goes: its question comes before anything changes, and
            // a refusal keeps the ship in it.
            if (!wingReferencesAsked && !wingDeleteInProgress && checkWingReferences(wingnum) != 0) {
                return;
            }
            // wave_count has to be 0 before the deletion below. That call passes false for
            // keepShips and would otherwise delete the ship that is only leaving; with no members
            // counted it clears just the wing.
            w.wave_count = 0;
            w.squad_logo_file[0] = '\0';
            w.wing_insignia_texture = -1;
            std::fill(std::begin(Wing_objects[wingnum]), std::end(Wing_objects[wingnum]), -1);
            std::fill(std::begin(w.ship_index), std::end(w.ship_index), -1);
            deleteWingChecked(wingnum, false, false);
        } else {
            const int objnum = Ships[ship].objnum;
            int i = -1;
            for (int k = 0; k < w.wave_count && k < MAX_SHIPS_PER_WING; ++k) {
                if (Wing_objects[wingnum][k] == objnum) {
                    i = k;
                    break;
                }
            }
            Assertion(i != -1, "i != -1");
            if (i != -1) {
                const int last = w.wave_count - 1;
                // If the special ship itself leaves, position 0 takes over the role. Otherwise
                // only the last position changes: in a wing of four with the special ship at 3,
                // removing position 1 moves that ship to 1, and special_ship follows.
                if (w.special_ship == i) {
                    w.special_ship = 0;
                } else if (w.special_ship == last) {
                    // The leader keeps its role in its new place.
                    w.special_ship = i;
                }
                if (i != last) {
                    // The leaving ship gives up its member name before the
                    // last member takes it: the references that name it
                    // follow it, and those of the moved member follow that
                    // one, instead of both ending on one ship.
                    renameShip(ship, ownName);
                    renamed = true;
                    Wing_objects[wingnum][i] = Wing_objects[wingnum][last];
                    w.ship_index[i] = w.ship_index[last];
                    const int moved = Wing_objects[wingnum][i];
                    if (moved >= 0 && Objects[moved].type == OBJ_SHIP) {
                        renameWingMember(Objects[moved].instance, wingnum, i);
                    }
                }
                Wing_objects[wingnum][last] = -1;
                w.ship_index[last] = -1;
                --w.wave_count;
                // The threshold is kept below the number of ships: a wing of four with threshold 3
                // that loses one has three left, and the threshold becomes 2.
                if (w.wave_count != 0 && w.wave_count <= w.threshold) {
                    w.threshold = w.wave_count - 1;
                }
            }
        }
        Ships[ship].wingnum = -1;
    }

    emit missionChanged();
    if (!renamed) {
        renameShip(ship, ownName);
    }
}

int Editor::deleteWing(int wing, bool keepShips)
{
    return deleteWingChecked(wing, keepShips, !wingReferencesAsked);
}

// Returns 0 when the wing is gone, or the nonzero result of the reference check, in which case
// nothing has changed. A call made while another deletion is running returns 0 at once.
int Editor::deleteWingChecked(int wing, bool keepShips, bool askReferences)
{
    if (wingDeleteInProgress) {
        return 0;
    }
    if (askReferences) {
        const int result = checkWingReferences(wing);
        if (result != 0) {
            return result;
        }
    }

    ::wing& w = Wings[wing];
    char name[NAME_LENGTH];
    copy_text(name, w.name);
    // While this is set, removeShipFromWing asks no questions and a nested wing deletion does
    // nothing, so deleting the members below cannot start the work a second time.
    wingDeleteInProgress = true;
    dropWingReinforcement(wing);
    invalidateReferences(name, REF_TYPE_WING);

    int members[MAX_SHIPS_PER_WING];
    const int count = std::max(0, std::min(w.wave_count, MAX_SHIPS_PER_WING));
    // The loop works from this copy because it clears the wing's own entries before it handles
    // each ship.
    std::copy(Wing_objects[wing], Wing_objects[wing] + count, members);
    for (int k = 0; k < count; ++k) {
        Wing_objects[wing][k] = -1;
        w.ship_index[k] = -1;
        if (!is_ship_object(members[k])) {
            continue;
        }
        // Members leave the wing first, so deleting one renumbers nothing.
        Ships[Objects[members[k]].instance].wingnum = -1;
        if (!keepShips) {
            deleteObject(members[k]);
        }
    }
    wingDeleteInProgress = false;

    // Only now is the slot free for find_free_wing_slot; the number of members above was read from
    // this field.
    w.wave_count = 0;
    w.squad_logo_file[0] = '\0';
    w.wing_insignia_texture = -1;
    if (cur_wing == wing) {
        forgetCurrentWing();
    }
    freeWingCues(wing);
    --Num_wings;
    emit missionChanged();
    update_custom_wing_indices();
    return 0;
}

// The entry is found by the wing's name, ignoring case, so the name must still be in the record.
// The loop stops at the first match and does not go on through a list it has just changed. The
// flag is cleared even if there was no entry.
void Editor::dropWingReinforcement(int wing)
{
    for (int i = 0; i < Num_reinforcements; ++i) {
        if (strcasecmp(Reinforcements[i].name, Wings[wing].name) == 0) {
            removeReinforcementAt(i);
            break;
        }
    }
    Wings[wing].flags &= ~WF_REINFORCEMENT;
}

void Editor::forgetCurrentWing()
{
    cur_wing = -1;
    updateAllViewports();
}

} // namespace kest
} // namespace mvo
